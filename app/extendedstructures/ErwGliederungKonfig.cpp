// The export configurations of extended structures: the predefined columns and the configuration
// stream of ".zge" files and of the configuration records.

#include "app/extendedstructures/ErwGliederungExport.h"

#include "datamodel/records/DMandantKlSegment.h"

#include "base/forms/WaitProxy.h"
#include "base/records/BaseRecords.h"
#include "base/records/SSMkAccEngine.h"
#include "base/utils/PelkitIOUtils.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QtEndian>

#include <array>

namespace {

// One row of the table of predefined columns. The texts are UTF-16 literals, and a QString is
// built only when ApplyPredefined or ErwGldExpPredefinedBeschreibung reads a row. Both look a row
// up by its array position and not by Idx, so a row has to stand at the position its Idx names.
struct TErwGldExpPredefinded {
    int Idx;
    const char16_t* Beschreibung;
    const char16_t* Formula;
    const char16_t* FormulaSumme;
    const char16_t* Ueberschrift;
    // Width of the column as a raw Currency value; the Word export divides it by Currency::Scale
    // to get centimetres. A negative width asks for the space the other columns leave, and a width
    // of zero keeps a column out of the Word table.
    Currency Breite;
    const char16_t* FormatString;
    const char16_t* TabellenUebersch;
    // KeineNull has the opposite sense of the two fields it feeds: ApplyPredefined negates it into
    // NullWerteBeiDetails and NullWerteBeiSummen.
    bool Unterstreichen, KeineNull, BigTextSpalte;
};

// The position in this table is what SaveToStream writes as a column's index, so inserting,
// removing or reordering rows changes the meaning of configurations already saved; new rows belong
// at the end. Two positions have a fixed role in the code: 0 is the column whose formulas are
// stored with the configuration, and 1 is the column that SaveToStream cuts off at the end of the
// list.
const TErwGldExpPredefinded kPredefined[] = {
    {0, u"Benutzerdefiniert", u"", u"", u"", Currency::FromRaw(0), u"", u"", false, false, false},
    {1, u"Keine", u"", u"", u"", Currency::FromRaw(0), u"", u"", false, false, false},
    {2, u"Saldo", u"Daten.Saldo.Betrag_Inland", u"Daten.Saldo.Betrag_Inland", u"", Currency::FromRaw(22000), u"#,##0.00", u"= \"Saldo\" + Zeilenwechsel + FormatDatumZeit(\"mm.yyyy\", Konfiguration.VonDatum) + \" - \" +  FormatDatumZeit(\"mm.yyyy\", Konfiguration.BisDatum)", true, false, false},
    {3, u"Saldo VJ", u"Daten.SaldoVorjahr.Betrag_Inland", u"Daten.SaldoVorjahr.Betrag_Inland", u"", Currency::FromRaw(22000), u"#,##0.00", u"= \"Saldo\" + Zeilenwechsel + FormatDatumZeit(\"mm.yyyy\", Konfiguration.VonVorjahrDatum) + \" - \" +  FormatDatumZeit(\"mm.yyyy\", Konfiguration.BisVorjahrDatum)", true, false, false},
    {4, u"Saldo NJ", u"Daten.SaldoNaechstesjahr.Betrag_Inland", u"Daten.SaldoNaechstesjahr.Betrag_Inland", u"", Currency::FromRaw(22000), u"#,##0.00", u"= \"Saldo\" + Zeilenwechsel + FormatDatumZeit(\"mm.yyyy\", Konfiguration.VonNaechstesjahrDatum) + \" - \" +  FormatDatumZeit(\"mm.yyyy\", Konfiguration.BisNaechstesjahrDatum)", true, false, false},
    {5, u"Budget", u"Daten.Budget.Betrag_Inland", u"Daten.Budget.Betrag_Inland", u"", Currency::FromRaw(22000), u"#,##0.00", u"=\"Budget\" + Zeilenwechsel + FormatDatumZeit(\"mm.yyyy\", Konfiguration.VonDatum) + \" - \" +  FormatDatumZeit(\"mm.yyyy\", Konfiguration.BisDatum)", true, false, false},
    {6, u"Budget VJ", u"Daten.BudgetVorjahr.Betrag_Inland", u"Daten.BudgetVorjahr.Betrag_Inland", u"", Currency::FromRaw(22000), u"#,##0.00", u"=\"Budget\" + Zeilenwechsel + FormatDatumZeit(\"mm.yyyy\", Konfiguration.VonVorjahrDatum) + \" - \" +  FormatDatumZeit(\"mm.yyyy\", Konfiguration.BisVorjahrDatum)", true, false, false},
    {7, u"Budget NJ", u"Daten.BudgetNaechstesjahr.Betrag_Inland", u"Daten.BudgetNaechstesjahr.Betrag_Inland", u"", Currency::FromRaw(22000), u"#,##0.00", u"=\"Budget\" + Zeilenwechsel + FormatDatumZeit(\"mm.yyyy\", Konfiguration.VonNaechstesJahrDatum) + \" - \" +  FormatDatumZeit(\"mm.yyyy\", Konfiguration.BisNaechstesJahrDatum)", true, false, false},
    {8, u"Budgetabw. %", u"= AenderungInProzent(Daten.Saldo.Betrag_Inland, Daten.Budget.Betrag_Inland)", u"= AenderungInProzent(Daten.Saldo.Betrag_Inland, Daten.Budget.Betrag_Inland)", u"", Currency::FromRaw(12000), u"#,##0.00", u"=\"Proz\"", false, true, false},
    {9, u"Budgetabw. % VJ", u"= AenderungInProzent(Daten.SaldoVorjahr.Betrag_Inland, Daten.BudgetVorjahr.Betrag_Inland)", u"= AenderungInProzent(Daten.SaldoVorjahr.Betrag_Inland, Daten.BudgetVorjahr.Betrag_Inland)", u"", Currency::FromRaw(12000), u"#,##0.00", u"=\"Proz\"", false, true, false},
    {10, u"Budgetabw. % NJ", u"= AenderungInProzent(Daten.SaldoNaechstesjahr.Betrag_Inland, Daten.BudgetNaechstesjahr.Betrag_Inland)", u"= AenderungInProzent(Daten.SaldoNaechstesjahr.Betrag_Inland, Daten.BudgetNaechstesjahr.Betrag_Inland)", u"", Currency::FromRaw(12000), u"#,##0.00", u"=\"Proz\"", false, true, false},
    {11, u"Budgetabw. Abs.", u"= (Daten.Budget.Betrag_Inland - Daten.Saldo.Betrag_Inland) * -1", u"= (Daten.Budget.Betrag_Inland - Daten.Saldo.Betrag_Inland) * -1", u"", Currency::FromRaw(22000), u"#,##0.00", u"=\"Abw\"", false, true, false},
    {12, u"Budgetabw. Abs. VJ", u"= (Daten.BudgetVorjahr.Betrag_Inland - Daten.SaldoVorjahr.Betrag_Inland) * -1", u"= (Daten.BudgetVorjahr.Betrag_Inland - Daten.SaldoVorjahr.Betrag_Inland) * -1", u"", Currency::FromRaw(22000), u"#,##0.00", u"=\"Abw VJ\"", false, true, false},
    {13, u"Budgetabw. Abs. NJ", u"= (Daten.BudgetNaechstesjahr.Betrag_Inland - Daten.SaldoNaechstesjahr.Betrag_Inland) * -1", u"= (Daten.BudgetNaechstesjahr.Betrag_Inland - Daten.SaldoNaechstesjahr.Betrag_Inland) * -1", u"", Currency::FromRaw(22000), u"#,##0.00", u"=\"Abw NJ\"", false, true, false},
    {14, u"Basis1% Saldo", u"= QuotientEx(Daten.Saldo.Betrag_Inland, Basis_1.Saldo.Betrag_Inland, 0)", u"= QuotientEx(Daten.Saldo.Betrag_Inland, Basis_1.Saldo.Betrag_Inland, 0)", u"", Currency::FromRaw(12000), u"#,##0.00", u"=\"Basis-%\"", false, true, false},
    {15, u"Basis1% Saldo VJ", u"= QuotientEx(Daten.SaldoVorjahr.Betrag_Inland, Basis_1.SaldoVorjahr.Betrag_Inland, 0)", u"= QuotientEx(Daten.SaldoVorjahr.Betrag_Inland, Basis_1.SaldoVorjahr.Betrag_Inland, 0)", u"", Currency::FromRaw(12000), u"#,##0.00", u"=\"Basis-%\"", false, true, false},
    {16, u"Basis1% Saldo NJ", u"= QuotientEx(Daten.SaldoNaechstesjahr.Betrag_Inland, Basis_1.SaldoNaechstesjahr.Betrag_Inland, 0)", u"= QuotientEx(Daten.SaldoNaechstesjahr.Betrag_Inland, Basis_1.SaldoNaechstesjahr.Betrag_Inland, 0)", u"", Currency::FromRaw(12000), u"#,##0.00", u"=\"Basis-%\"", false, true, false},
    {17, u"Monatssaldo", u"= Daten.Monatssaldo.Betrag_Inland", u"= Daten.Monatssaldo.Betrag_Inland", u"", Currency::FromRaw(22000), u"#,##0.00", u"=\"Saldo\" + Zeilenwechsel + FormatDatumZeit(\"mm.yyyy\", Konfiguration.BisDatum)", true, false, false},
    {18, u"Monatssaldo VJ", u"= Daten.MonatsSaldoVorjahr.Betrag_Inland", u"= Daten.MonatsSaldoVorjahr.Betrag_Inland", u"", Currency::FromRaw(22000), u"#,##0.00", u"=\"Saldo\" + Zeilenwechsel + FormatDatumZeit(\"mm.yyyy\", Konfiguration.BisVorjahrDatum)", true, false, false},
    {19, u"Monatssaldo NJ", u"= Daten.MonatsSaldoNaechstesjahr.Betrag_Inland", u"= Daten.MonatsSaldoNaechstesjahr.Betrag_Inland", u"", Currency::FromRaw(22000), u"#,##0.00", u"=\"Saldo\" + Zeilenwechsel + FormatDatumZeit(\"mm.yyyy\", Konfiguration.BisNaechstesJahrDatum)", true, false, false},
    {20, u"Basis1% Monatssaldo", u"= QuotientEx(Daten.Monatssaldo.Betrag_Inland, Basis_1.Monatssaldo.Betrag_Inland, 0)", u"= QuotientEx(Daten.Monatssaldo.Betrag_Inland, Basis_1.Monatssaldo.Betrag_Inland, 0)", u"", Currency::FromRaw(12000), u"#,##0.00", u"=\"Basis-%\"", false, true, false},
    {21, u"Basis1% Monatssaldo VJ", u"= QuotientEx(Daten.MonatsSaldoVorjahr.Betrag_Inland, Basis_1.MonatsSaldoVorjahr.Betrag_Inland, 0)", u"= QuotientEx(Daten.MonatsSaldoVorjahr.Betrag_Inland, Basis_1.MonatsSaldoVorjahr.Betrag_Inland, 0)", u"", Currency::FromRaw(12000), u"#,##0.00", u"=\"Basis-%\"", false, true, false},
    {22, u"Basis1% Monatssaldo NJ", u"= QuotientEx(Daten.MonatsSaldoNaechstesjahr.Betrag_Inland, Basis_1.MonatsSaldoNaechstesjahr.Betrag_Inland, 0)", u"= QuotientEx(Daten.MonatsSaldoNaechstesjahr.Betrag_Inland, Basis_1.MonatsSaldoNaechstesjahr.Betrag_Inland, 0)", u"", Currency::FromRaw(12000), u"#,##0.00", u"=\"Basis-%\"", false, true, false},
    {23, u"Monatsbudget", u"= Daten.Monatsbudget.Betrag_Inland", u"= Daten.Monatsbudget.Betrag_Inland", u"", Currency::FromRaw(22000), u"#,##0.00", u"=\"Budget\" + Zeilenwechsel + FormatDatumZeit(\"mm.yyyy\", Konfiguration.BisDatum)", true, false, false},
    {24, u"Monatsbudget VJ", u"= Daten.MonatsbudgetVorjahr.Betrag_Inland", u"= Daten.MonatsbudgetVorjahr.Betrag_Inland", u"", Currency::FromRaw(22000), u"#,##0.00", u"=\"Budget\" + Zeilenwechsel + FormatDatumZeit(\"mm.yyyy\", Konfiguration.BisVorjahrDatum)", true, false, false},
    {25, u"Monatsbudget NJ", u"= Daten.MonatsbudgetNaechstesJahr.Betrag_Inland", u"= Daten.MonatsbudgetNaechstesJahr.Betrag_Inland", u"", Currency::FromRaw(22000), u"#,##0.00", u"=\"Budget\" + Zeilenwechsel + FormatDatumZeit(\"mm.yyyy\", Konfiguration.BisNaechstesJahrDatum)", true, false, false},
    {26, u"Monatsbudgetabw. %", u"= AenderungInProzent(Daten.Monatssaldo.Betrag_Inland, Daten.Monatsbudget.Betrag_Inland)", u"= AenderungInProzent(Daten.Monatssaldo.Betrag_Inland, Daten.Monatsbudget.Betrag_Inland)", u"", Currency::FromRaw(12000), u"#,##0.00", u"=\"Proz\"", false, true, false},
    {27, u"Monatsbudgetabw. % VJ", u"= AenderungInProzent(Daten.MonatssaldoVorjahr.Betrag_Inland, Daten.MonatsbudgetVorjahr.Betrag_Inland)", u"= AenderungInProzent(Daten.MonatssaldoVorjahr.Betrag_Inland, Daten.MonatsbudgetVorjahr.Betrag_Inland)", u"", Currency::FromRaw(12000), u"#,##0.00", u"=\"Proz VJ\"", false, true, false},
    {28, u"Monatsbudgetabw. % NJ", u"= AenderungInProzent(Daten.MonatssaldoNaechstesJahr.Betrag_Inland, Daten.MonatsbudgetNaechstesjahr.Betrag_Inland)", u"= AenderungInProzent(Daten.MonatssaldoNaechstesjahr.Betrag_Inland, Daten.MonatsbudgetNaechstesjahr.Betrag_Inland)", u"", Currency::FromRaw(12000), u"#,##0.00", u"=\"Proz NJ\"", false, true, false},
    {29, u"Saldoabw. zum VJ %", u"= AenderungInProzent(Daten.Saldo.Betrag_Inland, Daten.SaldoVorjahr.Betrag_Inland)", u"= AenderungInProzent(Daten.Saldo.Betrag_Inland, Daten.SaldoVorjahr.Betrag_Inland)", u"", Currency::FromRaw(12000), u"#,##0.00", u"=\"+/- %\"", false, true, false},
    {30, u"Budgetabw. zum VJ %", u"= AenderungInProzent(Daten.Budget.Betrag_Inland, Daten.BudgetVorjahr.Betrag_Inland)", u"= AenderungInProzent(Daten.Budget.Betrag_Inland, Daten.BudgetVorjahr.Betrag_Inland)", u"", Currency::FromRaw(12000), u"#,##0.00", u"=\"+/- %\"", false, true, false},
    {31, u"Monatssaldoabw. zum VJ %", u"= AenderungInProzent(Daten.Monatssaldo.Betrag_Inland, Daten.MonatssaldoVorjahr.Betrag_Inland)", u"= AenderungInProzent(Daten.Monatssaldo.Betrag_Inland, Daten.MonatssaldoVorjahr.Betrag_Inland)", u"", Currency::FromRaw(12000), u"#,##0.00", u"=\"+/- %\"", false, true, false},
    {32, u"Monatsbudgetabw. zum VJ %", u"= AenderungInProzent(Daten.Monatsbudget.Betrag_Inland, Daten.MonatsbudgetVorjahr.Betrag_Inland)", u"= AenderungInProzent(Daten.Monatsbudget.Betrag_Inland, Daten.MonatsbudgetVorjahr.Betrag_Inland)", u"", Currency::FromRaw(12000), u"#,##0.00", u"=\"+/- %\"", false, true, false},
    {33, u"Leer", u"", u"", u"", Currency::FromRaw(22000), u"", u"", false, false, false},
    {34, u"Zwischenraum", u"", u"", u"", Currency::FromRaw(1000), u"", u"", false, false, false},
    {35, u"Bezeichnung", u"= Daten.Konto.Ktonr + \"     \" + Daten.Konto.Kurztext", u"Daten.Gliederschluessel.Bezeichnung", u"= Daten.Nummerierung | Daten.Gliederschluessel.Bezeichnung", Currency::FromRaw(-10000), u"", u"", false, false, true},

};
// The range checks compare with ErwGldExpPredefinedAnzahl and not with the table's size, so the
// two must agree, or a valid index could read past the last row.
static_assert(std::size(kPredefined) == ErwGldExpPredefinedAnzahl);

// Every stream starts with exactly these bytes, the closing control byte included, and
// LoadFromStream refuses anything else. Changing the text would therefore shut out all existing
// files; a new layout is announced through kVersion, which follows the header as a number of its
// own.
const QByteArray kKopf = QByteArrayLiteral("Veltara Erweiterte Gliederungen Exportkonfiguration V1.0\x1a");
// Written into every stream as the highest layout the loader knows. Lower numbers are accepted and
// read with the same layout, higher ones are refused.
constexpr int32_t kVersion = 100;
// No text of a configuration comes near this; a longer one marks a damaged or foreign file.
constexpr int64_t kMaxText = 1 << 20;
// The smallest column record: index, four flags and the width.
constexpr int64_t kMinSpalte = 4 + 4 + 8;

// Reads the little-endian values that the schreibe functions write, in the same order. Each value
// goes through bytes(), so a stream that ends too early raises EReadError at the point where the
// data runs out.
class TLeser {
public:
    // Only a reference is kept: the device must be open already and must outlive the reader.
    explicit TLeser(QIODevice& d) : fD(d) { }
    QByteArray bytes(int64_t n)
    {
        // QIODevice::read returns a shorter array at the end of the data, and the number
        // conversions would then read beyond it. The length is therefore compared with the
        // remaining bytes first; n = 0 is allowed and gives an empty array.
        if (n < 0 || n > fD.bytesAvailable())
            throw EReadError(QStringLiteral("Die Exportkonfiguration ist unvollständig."));
        return fD.read(n);
    }
    // The temporary array lives until the end of the full expression, so the pointer from
    // constData() is still valid during the conversion.
    int32_t i32() { return qFromLittleEndian<int32_t>(bytes(4).constData()); }
    int64_t i64() { return qFromLittleEndian<int64_t>(bytes(8).constData()); }
    // Any byte other than 0 counts as true; the writer produces only 0 and 1.
    bool b() { return bytes(1).at(0) != 0; }
    // Reads a text as its length followed by its ANSI bytes. The length counts bytes and not
    // characters, matching schreibeText.
    QString text()
    {
        const int32_t n = i32();
        // The length comes from the data and is tested before anything is read with it. With 50
        // bytes left, a stated length of 60 is refused here, and the message names the 60; a
        // length of 0 passes and gives an empty text.
        if (n < 0 || n > kMaxText || n > fD.bytesAvailable())
            throw EReadError(QStringLiteral("Die Exportkonfiguration enthält einen Text von ungültiger Länge (%1 Bytes).").arg(n));
        return TTextEncoding::Ansi()->GetString(bytes(n));
    }
    int64_t rest() const { return fD.bytesAvailable(); }

private:
    QIODevice& fD;
};

// The byte order is fixed as little-endian whatever the machine, so files can be exchanged: 100
// becomes the bytes 64 00 00 00.
void schreibeI32(QByteArray& o, int32_t v)
{
    char b[4];
    qToLittleEndian(v, b);
    o.append(b, 4);
}
// Used for the raw column width, which may be negative: -10000 is written in two's complement as
// F0 D8 FF FF FF FF FF FF.
void schreibeI64(QByteArray& o, int64_t v)
{
    char b[8];
    qToLittleEndian(v, b);
    o.append(b, 8);
}
// The text is encoded first, because the length written before it must be the number of encoded
// bytes that TLeser::text() will take.
void schreibeText(QByteArray& o, const QString& s)
{
    const QByteArray b = TTextEncoding::Ansi()->GetBytes(s);
    schreibeI32(o, int32_t(b.size()));
    o.append(b);
}

} // namespace

// Turns the item into predefined column `index` by overwriting all settings that the table row
// supplies. The index is tested before the first assignment, so an ERangeError leaves the item as
// it was. For index 8, for example, both NullWerte fields become false, the raw width 12000 and
// the format "#,##0.00".
void TErwGliederungExportColumnConfigItem::ApplyPredefined(int index)
{
    if (index < 0 || index >= ErwGldExpPredefinedAnzahl)
        throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
    const TErwGldExpPredefinded& p = kPredefined[index];
    PredefinedIndex = index;
    NullWerteBeiDetails = !p.KeineNull;
    NullWerteBeiSummen = !p.KeineNull;
    TextSpalte = p.BigTextSpalte;
    Unterstreichen = p.Unterstreichen;
    TabellenueberschriftFormel = QString::fromUtf16(p.TabellenUebersch);
    UeberschriftFormel = QString::fromUtf16(p.Ueberschrift);
    DetailFormel = QString::fromUtf16(p.Formula);
    SummenFormel = QString::fromUtf16(p.FormulaSumme);
    Formatierung = QString::fromUtf16(p.FormatString);
    Breite = p.Breite;
}

// Unlike ApplyPredefined, an index outside the table is no error here and gives an empty text.
QString ErwGldExpPredefinedBeschreibung(int index)
{
    return index >= 0 && index < ErwGldExpPredefinedAnzahl ? QString::fromUtf16(kPredefined[index].Beschreibung) : QString();
}

// Serialises the configuration in the layout that LoadFromStream reads back; any change of order
// or field width has to be made in both. A name of 6 bytes with two predefined columns takes 57
// bytes for the header, 4 + 4 + 1 + 4 for version, count, flag and code, 4 + 6 for the name and 2
// * 16 for the columns, 112 in all.
QByteArray TErwGliederungExportMgr::SaveToStream()
{
    // Trailing columns of index 1 are removed from ColumnConfig itself, not just from the output.
    // Those between other columns stay, as they hold a position: the indexes 2, 1, 5, 1, 1 become
    // 2, 1, 5.
    while (!ColumnConfig.empty() && ColumnConfig.back().PredefinedIndex == 1)
        ColumnConfig.pop_back();
    QByteArray o = kKopf;
    schreibeI32(o, kVersion);
    // The count has to be taken after the trimming above, since the loop below writes just the
    // columns that are left.
    schreibeI32(o, int32_t(ColumnConfig.size()));
    o.append(char(Standard ? 1 : 0));
    schreibeI32(o, Code);
    schreibeText(o, Bezeichnung);
    for (const TErwGliederungExportColumnConfigItem& c : ColumnConfig) {
        schreibeI32(o, c.PredefinedIndex);
        o.append(char(c.NullWerteBeiDetails ? 1 : 0));
        o.append(char(c.NullWerteBeiSummen ? 1 : 0));
        o.append(char(c.TextSpalte ? 1 : 0));
        o.append(char(c.Unterstreichen ? 1 : 0));
        schreibeI64(o, c.Breite.Raw());
        // Only a column of index 0 carries its texts. For the others the loader takes them from
        // kPredefined, so a changed formula in the table also reaches saved configurations, while
        // a formula altered on such a column without setting its index to 0 is not stored. Flags
        // and width are stored for both kinds.
        if (c.PredefinedIndex == 0) {
            schreibeText(o, c.TabellenueberschriftFormel);
            schreibeText(o, c.UeberschriftFormel);
            schreibeText(o, c.DetailFormel);
            schreibeText(o, c.SummenFormel);
            schreibeText(o, c.Formatierung);
        }
    }
    return o;
}

// Replaces the column list with the one in `daten`. Empty data is a valid case and leaves no
// columns, with Standard, Code and Bezeichnung untouched. As the list is cleared first, a stream
// that is refused does not leave the former columns standing either.
void TErwGliederungExportMgr::LoadFromStream(const QByteArray& daten)
{
    ColumnConfig.clear();
    if (daten.isEmpty())
        return;
    QBuffer puffer;
    // The data must be set before the buffer is opened, because QBuffer ignores setData while it
    // is open.
    puffer.setData(daten);
    puffer.open(QIODevice::ReadOnly);
    TLeser l(puffer);
    // Only a configuration is read: another file would be taken apart as one.
    if (l.bytes(kKopf.size()) != kKopf)
        throw EReadError(QStringLiteral("Die Datei ist keine Exportkonfiguration für erweiterte Gliederungen."));
    const int32_t version = l.i32();
    if (version > kVersion)
        throw Exception(QStringLiteral("Konfigurationsfile hat eine Unbekante Versionsnumer!"));
    // The column count stands before flag, code and name, but can be judged only after these are
    // read, when the rest of the stream consists of columns alone. Until then everything goes into
    // local variables.
    const int32_t n = l.i32();
    const bool standard = l.b();
    const int32_t code = l.i32();
    const QString bezeichnung = l.text();
    // Each column takes at least kMinSpalte = 16 bytes. If the stream states 1000 columns and 320
    // bytes are left, at most 20 can follow, so it is refused before the loop starts. Columns of
    // index 0 need more than that, and their reads still test the length themselves.
    if (n < 0 || n > l.rest() / kMinSpalte)
        throw EReadError(QStringLiteral("Die Exportkonfiguration nennt %1 Spalten, hat aber nicht so viele.").arg(n));
    Standard = standard;
    Code = code;
    Bezeichnung = bezeichnung;
    for (int32_t i = 0; i < n; ++i) {
        TErwGliederungExportColumnConfigItem c;
        const int32_t index = l.i32();
        // The table row has to be applied before the flags and the width are read, as it sets
        // these too and would overwrite the stored values. An index outside the table ends the
        // load with ERangeError.
        if (index != 0)
            c.ApplyPredefined(index);
        else
            c.PredefinedIndex = 0;
        c.NullWerteBeiDetails = l.b();
        c.NullWerteBeiSummen = l.b();
        c.TextSpalte = l.b();
        c.Unterstreichen = l.b();
        c.Breite = Currency::FromRaw(l.i64());
        // The same condition as in SaveToStream; reading texts for another index would shift
        // everything that follows.
        if (index == 0) {
            c.TabellenueberschriftFormel = l.text();
            c.UeberschriftFormel = l.text();
            c.DetailFormel = l.text();
            c.SummenFormel = l.text();
            c.Formatierung = l.text();
        }
        ColumnConfig.push_back(std::move(c));
    }
}

// Stores the configuration under a record. Flag, code and name are taken from the record first, so
// the header of the stream agrees with the record it hangs on. The manager keeps these values and,
// through SaveToStream, also loses its trailing columns of index 1.
void TErwGliederungExportMgr::SaveToRecord(TBaseErwGliederungExport& master)
{
    Standard = master.fStandard;
    Code = master.fCode;
    Bezeichnung = master.LBezeichnung().trimmed();
    const QByteArray b = SaveToStream();
    std::unique_ptr<TMultiRecStream> s(TMultiRecStream::CreateEmpty(&master, TErwGldExportDaten::StaticClass(), true));
    s->Write(b.constData(), int(b.size()));
    s->Save();
}

// Counterpart of SaveToRecord. The inner block ends the life of the record stream before its bytes
// are taken apart. A record without stored data gives an empty array, which LoadFromStream
// accepts.
void TErwGliederungExportMgr::LoadFromRecord(TBaseErwGliederungExport& master)
{
    QByteArray b;
    {
        TMultiRecStream s(&master, TErwGldExportDaten::StaticClass(), true);
        b.resize(s.GetSize());
        s.Read(b.data(), int(b.size()));
    }
    LoadFromStream(b);
    // Set after the load, so that the record's values win over those in the stream, and set even
    // when the stream was empty and brought none.
    Standard = master.fStandard;
    Code = master.fCode;
    Bezeichnung = master.LBezeichnung().trimmed();
}

// Imports each .zge file of a folder as a configuration record, overwriting the record with the
// same flag and code if there is one. A missing folder is passed over silently. Each file has its
// own transaction: an error ends the import, but the files before it remain imported. The listing
// is unsorted, so no order among the files may be relied on.
void TErwGliederungExportMgr::ImportiereStandardExporte(const QString& ordner)
{
    const QDir dir(ordner);
    if (!dir.exists())
        return;
    const QStringList dateien = dir.entryList({QStringLiteral("*.zge")}, QDir::Files, QDir::Unsorted);
    WaitStart();
    // The guard also ends the wait display when an exception leaves the loop.
    const auto ende = qScopeGuard([] { WaitStop(); });
    WaitInit(0, int32_t(dateien.size()), QStringLiteral("Importiere Standard-Gliederungsexporte:"));
    for (qsizetype i = 0; i < dateien.size(); ++i) {
        const QString& name = dateien[i];
        WaitInfo(int32_t(i), name);
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            throw EFOpenError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2").arg(f.fileName(), f.errorString()));
        // A fresh manager for each file, so nothing of one configuration carries over into the
        // next. Parsing is finished before the transaction begins, and a damaged file never opens
        // one.
        TErwGliederungExportMgr m;
        m.LoadFromStream(f.readAll());
        BeginTransaction();
        try {
            TBaseErwGliederungExport r;
            r.GetPB()->SetStatusFilter({4, 9});
            r.SetKeyCode(m.Standard, m.Code);
            r.GetPB()->Curr();
            // Only status 0 counts as found. The result is kept in a variable because it is needed
            // again further down, when the choice falls between Update and Insert.
            const bool vorhanden = r.GetPB()->status() == 0;
            // Just a new record is initialised; an existing one keeps the fields that are not
            // assigned below.
            if (!vorhanden)
                r.Init();
            r.fCode = m.Code;
            r.SBezeichnung(m.Bezeichnung);
            r.fStandard = m.Standard;
            vorhanden ? r.GetPB()->Update() : r.GetPB()->Insert();
            // The record is written before its stream, inside the same transaction, so neither is
            // kept without the other.
            m.SaveToRecord(r);
        } catch (...) {
            // Rolls this file back and passes the error on, which also ends the loop.
            AbortTransaction();
            throw;
        }
        EndTransaction();
    }
}
