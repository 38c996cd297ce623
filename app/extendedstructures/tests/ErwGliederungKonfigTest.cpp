// Export configurations as files: the predefined columns, the stream written and read back byte
// for byte, and the damaged or foreign files that must be refused before they cost memory.

#include "app/extendedstructures/ErwGliederungExport.h"

#include "app/booking/dialog/tests/BuchenDFixture.h"

#include "datamodel/records/DMandantKlErwGliederung.h"

#include "tests/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QtEndian>

namespace {

// The bytes are in little-endian order on any host, so they can be compared with or patched into a
// stream. The explicit length 4 keeps zero bytes: i32(3) is 03 00 00 00 and would otherwise end
// after its first byte.
QByteArray i32(int32_t v)
{
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}

// 57 bytes including the closing 0x1a. The offsets in the tests below rest on this length: the
// version number follows at 57 and the column count at 61.
const QByteArray kKopf = QByteArrayLiteral("Veltara Erweiterte Gliederungen Exportkonfiguration V1.0\x1a");

TErwGliederungExportColumnConfigItem vordefiniert(int index)
{
    TErwGliederungExportColumnConfigItem c;
    c.ApplyPredefined(index);
    return c;
}

TEST(ErwGliederungKonfig, PredefinedColumnsCarryTheirFormulasWidthsAndFlags)
{
    // The single nullWerte value stands for both zero-value flags, the one for details and the one
    // for sums.
    struct Fall {
        int index;
        const char* beschreibung;
        const char* detail;
        Currency breite;
        bool nullWerte, text, unterstreichen;
    } const faelle[] = {
        {1, "Keine", "", Currency(), true, false, false},
        {2, "Saldo", "Daten.Saldo.Betrag_Inland", Currency::FromRaw(22000), true, false, true},
        {8, "Budgetabw. %", "= AenderungInProzent(Daten.Saldo.Betrag_Inland, Daten.Budget.Betrag_Inland)", Currency::FromRaw(12000), false,
         false, false},
        {34, "Zwischenraum", "", Currency::FromRaw(1000), true, false, false},
        {35, "Bezeichnung", "= Daten.Konto.Ktonr + \"     \" + Daten.Konto.Kurztext", Currency(-1), true, true, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.beschreibung);
        const TErwGliederungExportColumnConfigItem c = vordefiniert(f.index);
        EXPECT_EQ(ErwGldExpPredefinedBeschreibung(f.index), QString::fromUtf8(f.beschreibung));
        EXPECT_EQ(c.PredefinedIndex, f.index);
        EXPECT_EQ(c.DetailFormel, QString::fromUtf8(f.detail));
        EXPECT_EQ(c.Breite, f.breite);
        EXPECT_EQ(c.NullWerteBeiDetails, f.nullWerte);
        EXPECT_EQ(c.NullWerteBeiSummen, f.nullWerte);
        EXPECT_EQ(c.TextSpalte, f.text);
        EXPECT_EQ(c.Unterstreichen, f.unterstreichen);
    }
    EXPECT_EQ(vordefiniert(35).SummenFormel, QStringLiteral("Daten.Gliederschluessel.Bezeichnung"));
    EXPECT_EQ(vordefiniert(2).Formatierung, QStringLiteral("#,##0.00"));
    EXPECT_EQ(vordefiniert(33).Formatierung, QString());
    TErwGliederungExportColumnConfigItem c;
    // Index 35 is still filled above, 36 is the first one refused. Stream loading relies on the
    // same check for indexes it reads.
    EXPECT_THROW(c.ApplyPredefined(36), ERangeError);
    EXPECT_THROW(c.ApplyPredefined(-1), ERangeError);
}

TEST(ErwGliederungKonfig, StreamRoundTripKeepsUserColumnsAndChangedWidths)
{
    TErwGliederungExportMgr m;
    m.Bezeichnung = QStringLiteral("Bilanz mit Vorjahr, Größen");
    m.Code = 7;
    m.Standard = true;
    TErwGliederungExportColumnConfigItem saldo = vordefiniert(2);
    // The width of a predefined column is stored in the stream, so the changed value has to come
    // back.
    saldo.Breite = Currency::FromRaw(31234);
    saldo.DetailFormel = QStringLiteral("=0"); // not stored: the table's formula wins
    TErwGliederungExportColumnConfigItem eigene;
    // Index 0 marks a user column. No table entry can restore its formulas, format and flags, so
    // each of them has to travel in the stream.
    eigene.PredefinedIndex = 0;
    eigene.Breite = Currency(4);
    eigene.TabellenueberschriftFormel = QStringLiteral("=\"Änderung\"");
    eigene.UeberschriftFormel = QStringLiteral("Daten.Nummerierung");
    eigene.DetailFormel = QStringLiteral("=Daten.Saldo.Betrag_Inland * 2");
    eigene.SummenFormel = QStringLiteral("Daten.Summe");
    eigene.Formatierung = QStringLiteral("0.0");
    eigene.NullWerteBeiSummen = false;
    eigene.Unterstreichen = true;
    // A default-constructed item counts as "Keine", index 1. Of the five columns the last two are
    // dropped, while the one at position 1 stays because dropping it would move the user column to
    // the left.
    m.ColumnConfig = {saldo, TErwGliederungExportColumnConfigItem(), eigene, TErwGliederungExportColumnConfigItem(),
                      TErwGliederungExportColumnConfigItem()};

    // Saving also trims the manager's own column list, which is why m itself is checked next and
    // not just the bytes.
    const QByteArray b = m.SaveToStream();
    EXPECT_EQ(m.ColumnConfig.size(), 3u) << "trailing \"Keine\" columns are dropped, the one between others stays";
    EXPECT_TRUE(b.startsWith(kKopf));
    EXPECT_EQ(b.mid(57, 4), i32(100));
    EXPECT_EQ(b.mid(61, 4), i32(3));
    // The literal is split after \xdf because a hex escape takes in every hex digit that follows,
    // and the "e" of "en" is one.
    EXPECT_TRUE(b.contains("Gr\xf6\xdf" "en")) << "texts in Windows-1252";

    TErwGliederungExportMgr l;
    l.LoadFromStream(b);
    EXPECT_EQ(l.Bezeichnung, m.Bezeichnung);
    EXPECT_EQ(l.Code, 7);
    EXPECT_TRUE(l.Standard);
    ASSERT_EQ(l.ColumnConfig.size(), 3u);
    EXPECT_EQ(l.ColumnConfig[0].Breite, Currency::FromRaw(31234));
    EXPECT_EQ(l.ColumnConfig[0].DetailFormel, QStringLiteral("Daten.Saldo.Betrag_Inland"));
    EXPECT_EQ(l.ColumnConfig[1].PredefinedIndex, 1);
    const TErwGliederungExportColumnConfigItem& e = l.ColumnConfig[2];
    EXPECT_EQ(e.TabellenueberschriftFormel, eigene.TabellenueberschriftFormel);
    EXPECT_EQ(e.UeberschriftFormel, eigene.UeberschriftFormel);
    EXPECT_EQ(e.DetailFormel, eigene.DetailFormel);
    EXPECT_EQ(e.SummenFormel, eigene.SummenFormel);
    EXPECT_EQ(e.Formatierung, eigene.Formatierung);
    EXPECT_TRUE(e.NullWerteBeiDetails);
    EXPECT_FALSE(e.NullWerteBeiSummen);
    EXPECT_TRUE(e.Unterstreichen);
    EXPECT_EQ(e.Breite, Currency(4));
    // Nothing was lost or normalised on the way in. This also covers fields that have no
    // expectation of their own above.
    EXPECT_EQ(l.SaveToStream(), b) << "written again, byte for byte the same";

    // Older versions read the same way; an empty stream is an empty configuration.
    QByteArray alt = b;
    // Version 100 becomes 99 in place. The replacement has the same four bytes, so the positions
    // after it do not move.
    alt.replace(57, 4, i32(99));
    TErwGliederungExportMgr a;
    a.LoadFromStream(alt);
    EXPECT_EQ(a.ColumnConfig.size(), 3u);
    // The manager still holds three columns here. The empty stream clears them but leaves the
    // other fields alone, so Code keeps its 7.
    a.LoadFromStream(QByteArray());
    EXPECT_TRUE(a.ColumnConfig.empty());
    EXPECT_EQ(a.Code, 7);
}

TEST(ErwGliederungKonfig, DamagedAndForeignStreamsAreRefused)
{
    TErwGliederungExportMgr m;
    m.Bezeichnung = QStringLiteral("Kurz");
    m.ColumnConfig = {vordefiniert(2), vordefiniert(35)};
    const QByteArray gut = m.SaveToStream();
    // The count sits behind the 57 header bytes and the 4 version bytes. Behind the count come a
    // one-byte and a four-byte field, so the length of the first text, "Kurz", is at 70.
    const qsizetype anzahlPos = 61, textPos = 57 + 4 + 4 + 1 + 4;

    struct Fall {
        const char* name;
        QByteArray daten;
        const char* meldung;
    };
    // Each variant starts as a copy of the good stream and gets one change, so the message it
    // causes belongs to that change. QByteArray detaches on writing, gut itself stays as it is.
    QByteArray fremd = gut;
    fremd[3] = 'X';
    QByteArray neu = gut;
    // One above the version 100 that SaveToStream writes.
    neu.replace(57, 4, i32(101));
    QByteArray viele = gut;
    // 0x7fffffff is the 2147483647 that the message has to name. The refusal must come from
    // comparing the count with the bytes present, before a list of that size is set up.
    viele.replace(anzahlPos, 4, i32(0x7fffffff));
    QByteArray negativ = gut;
    negativ.replace(anzahlPos, 4, i32(-1));
    QByteArray langerText = gut;
    // 0x7ffffff0 is 2147483632. Added to a read position behind offset 70 it no longer fits into
    // 32 signed bits, so a bounds check written as such a sum would wrap around.
    langerText.replace(textPos, 4, i32(0x7ffffff0));
    QByteArray falscherIndex = gut;
    // Four bytes of length and the four letters of "Kurz" lead from 70 to 78, where the index of
    // the first column is stored. 99 lies beyond the predefined columns, so the range check of
    // ApplyPredefined answers.
    falscherIndex.replace(textPos + 4 + 4, 4, i32(99));
    const Fall faelle[] = {
        {"another file", fremd, "Die Datei ist keine Exportkonfiguration für erweiterte Gliederungen."},
        {"a newer version", neu, "Konfigurationsfile hat eine Unbekante Versionsnumer!"},
        {"a count beyond the bytes", viele, "Die Exportkonfiguration nennt 2147483647 Spalten, hat aber nicht so viele."},
        {"a negative count", negativ, "Die Exportkonfiguration nennt -1 Spalten, hat aber nicht so viele."},
        {"a text longer than the file", langerText, "Die Exportkonfiguration enthält einen Text von ungültiger Länge (2147483632 Bytes)."},
        {"a cut-off file", gut.left(gut.size() - 3), "Die Exportkonfiguration nennt 2 Spalten, hat aber nicht so viele."},
        {"a cut-off header", gut.left(20), "Die Exportkonfiguration ist unvollständig."},
        {"an unknown predefined column", falscherIndex, "Fehler bei Bereichsprüfung"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TErwGliederungExportMgr l;
        try {
            l.LoadFromStream(f.daten);
            // Reached when the load returns normally, which would mean that the damaged stream was
            // accepted.
            ADD_FAILURE() << "read";
        } catch (const Exception& e) {
            // The text is compared because every refusal arrives as an Exception; the type alone
            // would not show whether the right check had stopped the load.
            EXPECT_EQ(e.Message(), QString::fromUtf8(f.meldung));
        }
    }
}

TEST(ErwGliederungKonfig, EditEnvironmentsCheckFormulasAsTheyAreTyped)
{
    TErwGliederungExportMgr m;
    struct Fall {
        const char* formel;
        // Whether the formula is valid in a cell and in a heading. A heading knows no Daten, and
        // it refuses DatumAddition too, although that formula reads nothing but the configuration.
        bool zelle, kopf;
    } const faelle[] = {
        {"=QuotientEx(Daten.Saldo.Betrag_Inland, Basis_1.SaldoVorjahr.Betrag_Inland, 0)", true, false},
        {"=AenderungInProzent(Daten.MonatsBudget.Betrag_Inland, MonatsWert(Konfiguration.VonDatum, Wahr, 2))", true, false},
        {"Daten.Gliederschluessel.Bezeichnung", true, false},
        {"=\"Saldo\" + Zeilenwechsel + FormatDatumZeit(\"mm.yyyy\", Konfiguration.VonVorjahrDatum)", true, true},
        {"=DatumAddition(Konfiguration.BisDatum, 1, 0, 0)", true, false},
        {"=Daten.Nichts", false, false},
        {"=QuotientEx(1, 2)", false, false},
        {"=Basis_4.Saldo.Betrag_Inland", false, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.formel);
        // Both environments are reused for all formulas, so a refused formula must not spoil the
        // one that is set after it.
        for (auto [formel, erwartet] : {std::pair{&m.EditFormula(), f.zelle}, {&m.HeaderEditFormula(), f.kopf}}) {
            bool ok = true;
            try {
                // Either call may raise the error, hence both are inside the try. Any other
                // exception type is not taken for a refusal and fails the test.
                formel->SetPropPathOrExpr(QString::fromUtf8(f.formel));
                formel->Parse();
            } catch (const EFormulaError&) {
                ok = false;
            }
            EXPECT_EQ(ok, erwartet);
        }
    }
}

class ErwGliederungKonfigDB : public BuchenD {
protected:
    // Opening for writing truncates, so a second call with the same path delivers the file anew.
    // The QFile closes on return, and the bytes are complete before an import reads them. The
    // function returns void because ASSERT_TRUE needs that.
    static void datei(const QString& pfad, bool standard, int code, const QString& bez, int spalte)
    {
        TErwGliederungExportMgr m;
        m.Standard = standard;
        m.Code = code;
        m.Bezeichnung = bez;
        m.ColumnConfig = {vordefiniert(35), vordefiniert(spalte)};
        QFile f(pfad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(m.SaveToStream());
    }
    // The key is the pair of standard flag and code. A record that is not found yields a null
    // pointer, which callers have to check before they use it.
    static std::unique_ptr<TErwGliederungExportMgr> geladen(bool standard, int code)
    {
        TErwGliederungExport r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyCode(standard, code);
        r.GetPB()->Curr();
        if (r.GetPB()->status() != 0)
            return nullptr;
        auto m = std::make_unique<TErwGliederungExportMgr>();
        m->LoadFromRecord(r);
        return m;
    }
    // Counts standard and user records together; the walk ends at the first status other than 0.
    static int anzahl()
    {
        int n = 0;
        TErwGliederungExport r;
        r.GetPB()->SetStatusFilter({4, 9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            ++n;
        return n;
    }
};

TEST_F(ErwGliederungKonfigDB, StandardConfigurationsAreImportedAndReplaceThemselves)
{
    // A missing directory is no error: nothing is thrown and nothing is stored.
    TErwGliederungExportMgr::ImportiereStandardExporte(QStringLiteral("/nicht/vorhanden/"));
    EXPECT_EQ(anzahl(), 0);

    // A user's own configuration under the same code is another record.
    gebucht([] {
        TErwGliederungExport r;
        r.Init();
        r.fCode = 1;
        r.fStandard = false;
        r.SBezeichnung(QStringLiteral("Eigene"));
        // The record is inserted first, then the manager saves its columns to it. The manager has
        // no Bezeichnung of its own, yet "Eigene" is read back below.
        r.GetPB()->Insert();
        TErwGliederungExportMgr m;
        m.ColumnConfig = {vordefiniert(5)};
        m.SaveToRecord(r);
    });

    QTemporaryDir dir;
    datei(dir.filePath(QStringLiteral("bilanz.zge")), true, 1, QStringLiteral("Bilanz Vorjahr"), 3);
    datei(dir.filePath(QStringLiteral("guv.zge")), true, 2, QStringLiteral("GuV Budget"), 5);
    datei(dir.filePath(QStringLiteral("anderes.txt")), true, 3, QStringLiteral("keine Konfiguration"), 5);
    TErwGliederungExportMgr::ImportiereStandardExporte(dir.path() + QLatin1Char('/'));
    // Two .zge files and the user's own record make three. The .txt file holds a valid
    // configuration but is passed over because of its name.
    EXPECT_EQ(anzahl(), 3);
    auto b = geladen(true, 1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Bezeichnung, QStringLiteral("Bilanz Vorjahr"));
    ASSERT_EQ(b->ColumnConfig.size(), 2u);
    EXPECT_EQ(b->ColumnConfig[1].DetailFormel, QStringLiteral("Daten.SaldoVorjahr.Betrag_Inland"));
    auto eigene = geladen(false, 1);
    ASSERT_NE(eigene, nullptr);
    EXPECT_EQ(eigene->Bezeichnung, QStringLiteral("Eigene"));
    ASSERT_EQ(eigene->ColumnConfig.size(), 1u);
    EXPECT_EQ(eigene->ColumnConfig[0].PredefinedIndex, 5);

    // Delivered again with another column: the standard configuration replaces itself.
    datei(dir.filePath(QStringLiteral("bilanz.zge")), true, 1, QStringLiteral("Bilanz Vorjahr neu"), 17);
    TErwGliederungExportMgr::ImportiereStandardExporte(dir.path() + QLatin1Char('/'));
    // Both .zge files were imported a second time, and still no record was added.
    EXPECT_EQ(anzahl(), 3);
    b = geladen(true, 1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Bezeichnung, QStringLiteral("Bilanz Vorjahr neu"));
    ASSERT_EQ(b->ColumnConfig.size(), 2u);
    EXPECT_EQ(b->ColumnConfig[1].PredefinedIndex, 17);

    // A damaged file stops the import with its message.
    QTemporaryDir kaputt;
    QFile f(kaputt.filePath(QStringLiteral("kaputt.zge")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A header with version 101 and nothing after it, refused as a newer version.
    f.write(kKopf + i32(101));
    // QFile buffers its writes; without the close the import could find an empty file, and an
    // empty stream is a valid empty configuration.
    f.close();
    EXPECT_THROW(TErwGliederungExportMgr::ImportiereStandardExporte(kaputt.path() + QLatin1Char('/')), Exception);
    EXPECT_EQ(anzahl(), 3);
}

} // namespace
