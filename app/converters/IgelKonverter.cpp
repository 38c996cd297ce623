// "IGEL Schnittstelle": an IGEL booking export with the exports beside it taken over into the
// open client in two phases through the intermediate files: first G/L accounts, customers and
// vendors, then the collective-account check and the bookings (with discount and redirection
// lines), the transit-account clean-up and the balance-difference reports per account kind.

#include "app/converters/IgelKonverter.h"

#include "app/balances/BilanzHilfen.h"
#include "app/bookingimport/BuchungsImport.h"
#include "app/converters/Konverter.h"
#include "app/converters/KonverterSuche.h"
#include "app/converters/SwsKonverter.h"
#include "app/converters/framework/Transitkonto.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"
#include "app/journalcheck/Personensammelkonten.h"
#include "app/services/SicherungsPflicht.h"

#include "base/forms/Application.h"
#include "base/utils/IniFiles.h"
#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlDiverse.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlUstBereich.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>

namespace Igel {

// The three companion exports are found by rewriting the journal's own file name, so the names
// depend on each other: "Journal_2020.txt" leads to "Journal_2020_All.txt", "Konto_2020.txt" and
// "saldo2020.dat". QString::replace matches case here, so the parts ".txt", "Journal" and
// "Journal_" have to be spelled as shown. Nothing checks that the files exist; that is left to the
// users of the names.
TDateien Dateien(const QString& journal)
{
    const QFileInfo fi(journal);
    const QString ordner = fi.path() + u'/';
    QString alle = fi.fileName(), konto = fi.fileName(), saldo = fi.fileName();
    alle.replace(QStringLiteral(".txt"), QStringLiteral("_All.txt"));
    konto.replace(QStringLiteral("Journal"), QStringLiteral("Konto"));
    saldo.replace(QStringLiteral("Journal_"), QStringLiteral("saldo"));
    // The balance name still carries the journal's extension here ("saldo2020.txt"), so it is cut
    // at the last dot before ".dat" goes on. A name without a dot just gets ".dat" appended.
    if (const int punkt = saldo.lastIndexOf(u'.'); punkt >= 0)
        saldo.truncate(punkt);
    saldo += QStringLiteral(".dat");
    return {ordner + alle, ordner + konto, ordner + saldo};
}

// The first existing file wins: the one named after the export in its own folder
// ("Journal_2020.cfg" for "Journal_2020.txt"), then "IGEL.cfg" one folder up, then "IGEL.cfg" in
// the program folder. The last path is returned without an existence test, so a caller may receive
// the name of a file that is not there.
QString KonfigDatei(const QString& datei)
{
    const QFileInfo fi(datei);
    const QString eigene = fi.path() + u'/' + fi.completeBaseName() + QStringLiteral(".cfg");
    if (QFileInfo::exists(eigene))
        return eigene;
    const QString oben = Sws::DateiIn(fi.absolutePath() + QStringLiteral("/.."), QStringLiteral("IGEL.cfg"));
    if (QFileInfo::exists(oben))
        return oben;
    return Sws::DateiIn(ProgOrdnerINST, QStringLiteral("IGEL.cfg"));
}

// The column names come from the caller, not from the file's first line, and are registered before
// any detail line is read. A missing file leaves fReader null, so Naechste answers false at once
// and a missing export behaves like an empty one.
TLeser::TLeser(const QString& datei, const QString& kopf)
{
    fH.SetSeperator(u',');
    fH.SetEnclosingChar(u'^');
    fH.AddHeader(kopf);
    if (QFileInfo::exists(datei))
        fReader = std::make_unique<TVtlTextReader>(datei);
}

// Moves on to the next line with content and hands it to the field splitter; F then answers from
// that line until the next call. Callers therefore have to fetch what they need before they
// advance.
bool TLeser::Naechste()
{
    if (!fReader)
        return false;
    while (fReader->ReadLine(fZeile)) {
        // Tabs go first, so that a line made of nothing but tabs and blanks counts as blank and is
        // skipped instead of becoming a row of empty fields.
        fZeile.remove(u'\t');
        if (fZeile.trimmed().isEmpty())
            continue;
        fH.AddDetail(fZeile);
        return true;
    }
    return false;
}

// The name is decoded as UTF-8 because some columns have umlauts or "ß" in their names, such as
// "Straße". The value is trimmed here, so callers can compare it directly with codes like "S" or
// "6".
QString TLeser::F(const char* name) const { return fH.GetField(QString::fromUtf8(name)).trimmed(); }

// Pads short account numbers to four places, so "27" becomes "0027"; four or more characters stay
// as they are. An empty number stays empty on purpose: the booking conversion tells a missing
// account by that and puts the transit account in its place. Numbers have to pass through here
// before they are compared or looked up.
QString NormKtonr(const QString& t)
{
    const QString k = t.trimmed();
    return !k.isEmpty() && k.size() < 4 ? k.rightJustified(4, u'0') : k;
}

// Drops the zero in the third place of a four-character type, so "ER01" becomes "ER1". Texts of
// another length or with another third character come back unchanged.
QString NormBelegart(const QString& t)
{
    if (t.size() == 4 && t[2] == u'0')
        return t.left(2) + t.mid(3);
    return t;
}

namespace {
// Whole hundredths as IGEL writes them: an optional sign and digits, nothing else, whatever the
// process's number format is.
bool hundertstelLesen(QString t, Currency& c)
{
    // An empty field reads as zero and counts as success, while any other text that is not a whole
    // number fails and leaves c untouched. Both public readers, Betrag and BetragMinusHinten,
    // build on this and differ in what they make of a failure.
    t = t.trimmed();
    if (t.isEmpty()) {
        c = Currency();
        return true;
    }
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    // The range is tested before the multiplication below, so an oversized number is refused as
    // unreadable instead of being scaled.
    if (!ok || n > 900000000000000LL || n < -900000000000000LL)
        return false;
    // The raw value counts in steps of 1/Scale, so one hundredth is Scale / 100 of them: the text
    // "12345" becomes 123.45 without passing through floating point.
    c = Currency::FromRaw(int64_t(n) * (Currency::Scale / 100));
    return true;
}
} // namespace

// The strict reader for booking amounts: an unreadable text ends the conversion with a message
// naming text and field, so that a damaged row cannot enter the bookings as zero.
Currency Betrag(const QString& text, const QString& feld)
{
    Currency c;
    if (!hundertstelLesen(text, c))
        throw EConvertError(QStringLiteral("\"%1\" ist kein gültiger Betrag (Feld %2)").arg(text, feld));
    return c;
}

// Reads balances whose minus sign stands behind the digits: "12345-" is turned into "-12345" and
// gives -123.45. A leading sign works too. Unlike Betrag, it answers zero for a text that does not
// read and raises no error.
Currency BetragMinusHinten(const QString& text)
{
    QString t = text.trimmed();
    if (t.endsWith(u'-'))
        t = u'-' + t.chopped(1);
    Currency c;
    return hundertstelLesen(t, c) ? c : Currency();
}

namespace {
// An empty text gives an empty date, which is not an error. Otherwise the text must have exactly
// eight characters and form a real calendar day in the given order; "1022020" fails for its length
// and "31022020" for its day. The message names the field as the caller passed it.
TDateTime datumLesen(const QString& text, const QString& feld, const char* format)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return TDateTime();
    const QDate d = t.size() == 8 ? QDate::fromString(t, QLatin1String(format)) : QDate();
    if (!d.isValid())
        throw EConvertError(QStringLiteral("\"%1\" ist kein gültiges Datum (Feld %2)").arg(text, feld));
    return TDateTime::FromDate(d);
}
} // namespace

// The two exports write the same field in different orders: the full export has the day first
// ("01022020"), the journal the year first ("20200201"). The reader must be chosen by the file a
// row comes from, not by the field's name.
TDateTime DatumTTMMJJJJ(const QString& text, const QString& feld) { return datumLesen(text, feld, "ddMMyyyy"); }
TDateTime DatumJJJJMMTT(const QString& text, const QString& feld) { return datumLesen(text, feld, "yyyyMMdd"); }

QString CleanText(const QString& t) { return TextEntquoten(t); }

// Looks up how a tax code is to be booked: the rate, the tax nation, the delivery kinds for the
// customer and vendor fields, and whether nation "A" is to be set. Code "61", for example, means 0
// %, nation "DE" and the kinds "W" and "E". A code not in the table gives a default entry, which
// steuerCodes recognises by bekannt. Code "81" carries 81 as its rate until satzEntscheiden
// settles it.
TSteuerCode SteuerCode(const QString& code)
{
    static const std::map<QString, TSteuerCode> tabelle = {
        {QStringLiteral("5"), {true, 5, {}, {}, {}, false}},
        {QStringLiteral("10"), {true, 10, {}, {}, {}, false}},
        {QStringLiteral("13"), {true, 13, {}, {}, {}, false}},
        {QStringLiteral("20"), {true, 20, {}, {}, {}, true}},
        {QStringLiteral("15"), {true, 15, {}, {}, {}, false}},
        {QStringLiteral("61"), {true, 0, QStringLiteral("DE"), QStringLiteral("W"), QStringLiteral("E"), false}},
        {QStringLiteral("65"), {true, 0, QStringLiteral("AT"), QStringLiteral("X"), QStringLiteral("X"), false}},
        {QStringLiteral("67"), {true, 0, QStringLiteral("AT"), QStringLiteral("B"), QStringLiteral("B"), false}},
        {QStringLiteral("66"), {true, 0, QStringLiteral("AT"), QStringLiteral("B"), QStringLiteral("B"), false}},
        {QStringLiteral("69"), {true, 0, QStringLiteral("AT"), {}, {}, false}},
        {QStringLiteral("0N"), {true, 0, QStringLiteral("DE"), QStringLiteral("D"), QStringLiteral("D"), false}},
        {QStringLiteral("0U"), {true, 0, QStringLiteral("DE"), {}, {}, false}},
        {QStringLiteral("70"), {true, 0, QStringLiteral("AT"), {}, {}, false}},
        {QStringLiteral("81"), {true, 81, {}, {}, {}, false}},
    };
    const auto it = tabelle.find(code.trimmed());
    return it == tabelle.end() ? TSteuerCode() : it->second;
}

// Tests which rate explains the tax contained in a gross amount. With 119.00 gross and 19.00 tax,
// 119 * 19 / 119 gives 19.00, so the answer is 19. With 116.00 and 16.00 the 19 % test expects
// about 18.52 and fails, then the 16 % test fits. The difference must stay below half a currency
// unit. 19 is tried first and wins where both fit; 81 comes back when neither does.
int Satz81(Currency brutto, Currency mwst)
{
    const auto passt = [&](int satz) {
        const Currency erwartet = brutto * Currency(satz) / Currency(100 + satz);
        Currency d = erwartet - mwst;
        if (d < Currency())
            d = -d;
        return d < Currency::FromRaw(Currency::Scale / 2);
    };
    return passt(19) ? 19 : passt(16) ? 16 : 81;
}

} // namespace Igel

namespace IgelIntern {

using VtlImportConverter::Melden;

// The order of the names is the order of the columns in the file, and each name is the key that
// TLeser::F is asked for. Inserting or removing a name shifts the columns behind it, and a renamed
// one has to be renamed in the F calls as well.
const QString kJournalKopf = QStringLiteral(
    "^Firma^,^Mandant^,^Jahr^,^ZeilenNr^,^Perode^,^B1^,^Belegart^,^BuchDatum^,^B3^,^BelegDatum^,^Belegnummer^,^Leer^,^Betrag^,"
    "^SHCode^,^KontoNummer^,^KontoArt^,^S1^,^GegenkontoNummer^,^ggKtoArt^,^E^,^MwstArt^,^MwstProz^,^MwstBetrag^,^Skonto^,^B^,"
    "^JHID^,^LL^,^L2^,^Text^");
// The document-type pass reads the booking export under its own, older column list.
const QString kBelegartKopf = QStringLiteral(
    "^Firma^,^Mandant^,^Jahr^,^ZeilenNr^,^Perode^,^BuchDatum^,^Belegart^,^B2^,^B3^,^Belegnummer^,^BelegDatum^,^SHCode^,^Betrag^,"
    "^KontoNummer^,^KontoArt^,^GegenkontoNummer^,^ggKtoArt^,^MwstProz^,^MwstArt^,^MwstBetrag^,^Skonto^,^Text^,^^,^^,^^,^JHID^,^LL^");
// The same keys stand at other positions than in the journal; here, for instance, KontoArt comes
// before KontoNummer. A reader therefore has to be opened with the list that belongs to its file.
const QString kAlleKopf = QStringLiteral(
    "^Firma^,^Mandant^,^Jahr^,^ZeilenNr^,^Perode^,^B1^,^Datum1^,^??^,^Art1^,^Belegart^,^Art2^,^BelegDatum^,^Belegnummer^,^Betrag^,"
    "^SHCode^,^KontoArt^,^KontoNummer^,^B3^,^S2^,^S1^,^GegenkontoNummer^,^ggKtoArt^,^E^,^^,^^,^^,^MwstArt^,^MwstProz^,^^,^MwstBetrag^,"
    "^Skonto^,^B^,^A1^,^A2^,^A3^,^A4^,^A5^,^A6^,^A7^,^Text^");
const QString kKontoKopf = QStringLiteral(
    "^Firma^,^Mandant^,^Jahr^,^Ktonr^,^Art^,^Matchcode^,^ABC^,^14^,^Name1^,^Name2^,^Name3^,^Name4^,^Straße^,^PLZ^,^Ort^,^Nation^,"
    "^Art2^,^Sammelk^,^L1^,^Zahlbed^,^L2^,^L3^,^KontoKl^,^L5^,^L6^,^MwstArt^,^MwstProz^,^L7^,^L8^");
// The account export is read with two lists: the short one for G/L accounts and this longer one
// for customers and vendors, which need the UIDNummer column. It is built from kKontoKopf at
// program start, and constants of one source file are initialised in their written order, so it
// has to stay below that one.
const QString kPersonKopf = kKontoKopf
                            + QStringLiteral(",^L9^,^L10^,^L11^,^L12^,^L13^,^L14^,^L15^,^L16^,^L17^,^L18^,^L19^,^L20^,^UIDNummer^");
const QString kSaldoKopf = QStringLiteral("^Firma^,^Mandant^,^Jahr^,^Konto^,^KontoArt^,^Monat^,^WÄHRUNG^,^Soll^,^Haben^");

QString joinBlank(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return b;
    return b.isEmpty() ? a : a + u' ' + b;
}

// Text that is not a plain number counts as 0. That matters for tax codes such as "0N", which give
// 0 here, and for an empty account class, which is then treated as class 0.
int alsInt(const QString& t)
{
    bool ok = false;
    const int i = t.trimmed().toInt(&ok);
    return ok ? i : 0;
}

// What the conversion asks of an account of the client, read once per number and run.
struct TKontoInfo {
    // An unknown number is remembered too, as an entry with existiert false. Since art starts out
    // as kaSachkonto, the kind means nothing on its own; the queries below test existiert first.
    bool existiert = false;
    TKontoart art = kaSachkonto;
    bool persSammel = false, mwstSammel = false, kursdiff = false;
    bool personal() const { return existiert && (art == kaKundenkonto || art == kaLieferantenkonto); }
};

// One run passes through the base class's import twice. fStammdaten tells ConvertFiles which half
// is due: master data while it is true, bookings while it is false. The account cache fKonten
// serves both halves and has to be emptied between them.
class TVtlImportConverter_IGEL : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return Igel::FriendlyName; }
    // The user picks just the booking export; the other files are derived from its name by
    // Igel::Dateien.
    void InitImportFileConfigs() override { SlotAnhaengen("Bewegungsdaten-Datei:", "TXT-Datei|*.Txt|Alle Dateien|*.*"); }
    TVtlConfigFormFactory GetConfigFormClass() const override;

    bool AskJournalImportOrig() override
    {
        // The target is the same intermediate file that ConvertJournal writes, so the two file
        // names have to be changed together.
        GetVtlImportList().clear();
        return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), GetTmpOutputDir() + QStringLiteral("JournalIGEL.txt"));
    }

    // The client is backed up before the run's wait window opens (or the user goes without).
    bool VorDemLauf() override
    {
        fSicherung = SicherungVorLauf(Application().MainForm(), QStringLiteral("IGEL-Übernahme"));
        // Records that the question was put, whatever the answer, so that StartImport does not ask
        // a second time. Whether to go on is told by the return value alone.
        fGefragt = true;
        return fSicherung.Entscheid != TSicherungsEntscheid::Abgebrochen;
    }

    // The order of the steps matters: the bookings need the accounts created by the first pass,
    // the check of the collective accounts sits between the two passes, and the balance reports
    // come last so that they compare the client after the transit account has been cleaned up.
    void StartImport() override
    {
        if (GetInputFileName(0).isEmpty())
            throw EValidationViolation(QStringLiteral("Bewegungsdaten-Datei: Eine Datei muss ausgewählt werden!"));
        // When StartImport is called without VorDemLauf, the backup question is made up for here.
        // A user who cancels it ends the run before anything is converted.
        if (!fGefragt && !VorDemLauf())
            throw ESilentRIViolation(QStringLiteral("Abbruch"));
        Melden(6, fSicherung.ProtokollZeile);
        // IGEL's input-tax lines may differ from their rate by more than the import allows.
        BuchungsImport::ImportMwstToleranz() = true;
        // The tolerance is a program-wide switch, not a member of this object. The scope guard
        // turns it off on every way out, exceptions included, so that later imports are not run
        // with it by accident. The guard below does the same for fStammdaten.
        const auto toleranzAus = qScopeGuard([] { BuchungsImport::ImportMwstToleranz() = false; });
        const auto stammdatenAus = qScopeGuard([this] { fStammdaten = false; });
        MitRuecknahme(fSicherung.Archiv, QStringLiteral("IGEL-Übernahme"), [&] {
            // Account details from an earlier run of this object may be out of date, so the run
            // starts with an empty cache.
            fKonten.clear();
            fStammdaten = true;
            TVtlImportConverter_VELTARA_BASE::StartImport();
            fStammdaten = false;
            // The first pass asks for accounts that it is only about to create, and these were
            // cached as not existing. Without this second clearing the booking pass would take new
            // customers and vendors for unknown numbers and give their lines the wrong partner,
            // nation and tax data.
            fKonten.clear();
            if (AktBuchungsJahr)
                DMandantConvert::PersonensammelkontenPruefen(*AktBuchungsJahr, false, AktBuchungsJahr, false);
            TVtlImportConverter_VELTARA_BASE::StartImport();
            const Transitkonto::TBereinigung b = Transitkonto::CleanUp999(true);
            Melden(6, QStringLiteral("Transitkonto %1 bereinigt: %2 Zeilenpaare, %3 Belege").arg(Transitkonto::Kontonummer).arg(b.Paare).arg(b.Folgen));
            // The number is an index into the two tables in SaldoDiffReport: 0 for customers, 1
            // for vendors, 2 for G/L accounts.
            for (int art : {0, 1, 2})
                SaldoDiffReport(art);
        });
    }

    void ConvertFiles() override
    {
        if (GetInputFileName(0).isEmpty())
            return;
        // The import list still holds the entries of the previous pass; without the clearing the
        // master data files would be queued again together with the bookings.
        GetVtlImportList().clear();
        if (fStammdaten) {
            const QString tmp = GetTmpOutputDir();
            ConvertSachkonten();
            ConvertPersonen(true);
            ConvertPersonen(false);
            // G/L accounts are queued ahead of customers and vendors. A file is queued if it
            // exists, because the converters return without writing one when the account export is
            // missing.
            for (const auto& [datei, art] : {std::pair{"Sachkonto.txt", "VTL_SACHKONTO"}, std::pair{"Kunde.txt", "VTL_KUNDE"},
                                             std::pair{"Lieferant.txt", "VTL_LIEFERANT"}})
                if (QFileInfo::exists(tmp + QLatin1String(datei)))
                    ImporterAnhaengen(QLatin1String(art), tmp + QLatin1String(datei));
        } else {
            // Has to come before the journal is converted, since it stops the run when it had to
            // create a document type.
            CreateBelegarten();
            ImporterAnhaengen(QStringLiteral("VTL_BEW"), ConvertJournal());
        }
    }

private:
    TSicherungsErgebnis fSicherung;
    bool fGefragt = false;
    bool fStammdaten = false;
    QHash<QString, TKontoInfo> fKonten;

    Igel::TDateien dateien() const { return Igel::Dateien(GetInputFileName(0)); }

    // ---- the client's accounts
    const TKontoInfo& konto(const QString& nr)
    {
        // Answers from the cache and reads the database just for a new number. The reference
        // points into fKonten, and a later call may insert and move the entries, so it should be
        // used up before konto is asked again.
        if (const auto it = fKonten.constFind(nr); it != fKonten.constEnd())
            return *it;
        TKontoInfo i;
        TKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKtonr(nr);
        k.GetPB()->Curr();
        // An empty number counts as not existing whatever the lookup found. The flags for
        // collective and exchange-difference accounts are worked out for G/L accounts and stay
        // false for others.
        if (!nr.isEmpty() && k.GetPB()->status() == 0) {
            i.existiert = true;
            i.art = k.LKontoart_Nr();
            TSachkonto s;
            if (i.art == kaSachkonto && LiesID(s, k.fSachkonto_ID)) {
                i.persSammel = s.LIstPersSammelkonto() || s.LIstPersSammelkonto2();
                TBaseMwstSammelkonto m;
                m.GetPB()->SetStatusFilter({4, 9});
                m.SetKeyRSachkonto(s.fID);
                m.GetPB()->Get(9);
                // The record found is compared with the account once more: a zero status alone is
                // not taken as proof that it belongs to this account.
                i.mwstSammel = m.GetPB()->status() == 0 && m.fSachkonto_ID == s.fID;
                TBereich b;
                b.GetPB()->SetStatusFilter({4, 9});
                // Goes through the areas and stops at the first one that uses the account for
                // exchange differences.
                for (b.GetPB()->First(); b.GetPB()->status() == 0 && !i.kursdiff; b.GetPB()->Next())
                    i.kursdiff = b.fKursdiffkonto_ID == s.fID;
            }
        }
        return *fKonten.insert(nr, i);
    }
    bool IstPersonenkonto(const QString& nr) { return konto(nr).personal(); }
    bool IstPersonenSammelkonto(const QString& nr)
    {
        const TKontoInfo& k = konto(nr);
        return k.existiert && k.art == kaSachkonto && k.persSammel;
    }
    // An account that is both a collective account for persons and one for tax counts as the
    // former, so its lines do not have their whole amount turned into tax.
    bool IstSteuerSammelkonto(const QString& nr)
    {
        const TKontoInfo& k = konto(nr);
        return k.existiert && k.art == kaSachkonto && !k.persSammel && k.mwstSammel;
    }
    // Tells the accounts whose lines must not carry a tax kind. steuerCodes and ConvertSachkonten
    // clear the kind when this answers true.
    bool IstOhneSteuerKonto(const QString& nr, bool mitKursdiff)
    {
        const TKontoInfo& k = konto(nr);
        return k.existiert && k.art == kaSachkonto && (k.persSammel || k.mwstSammel || (mitKursdiff && k.kursdiff));
    }

    // The VAT nation and VAT id of a customer or vendor account; empty for any other account.
    std::pair<QString, QString> PersonNationUID(const QString& nr)
    {
        // The nation starts as the ISO code of the person's VAT nation, but the first two
        // characters of the VAT id take precedence: nation "AT" with an id beginning "DE" gives
        // "DE". The id "KEINE" and ids shorter than two characters leave the nation alone.
        const TKontoInfo& k = konto(nr);
        if (!k.personal())
            return {};
        QString nation, uid;
        // A generic lambda, because customers and vendors are separate record types whose members
        // used here have the same names.
        const auto lesen = [&](auto& p) {
            p.GetPB()->SetStatusFilter({4, 9});
            p.SetKeyKtonr(nr);
            p.GetPB()->Curr();
            if (p.GetPB()->status() != 0)
                return;
            if (TBaseNation* n = p.LMwst_Nation())
                nation = n->LISO_Code().trimmed();
            if (TBaseAdresseUIDNR* u = p.LUIDNR()) {
                uid = u->LUID_Nummer().trimmed();
                if (uid != QLatin1String("KEINE") && uid.size() >= 2 && nation != uid.left(2))
                    nation = uid.left(2);
            }
        };
        if (k.art == kaKundenkonto) {
            TKunde p;
            lesen(p);
        } else {
            TLieferant p;
            lesen(p);
        }
        // An id without a letter prefix leaves digits as the nation: "123456789" first gives "12".
        // Such a nation is replaced by "DE".
        if (!nation.isEmpty() && std::all_of(nation.begin(), nation.end(), [](QChar c) { return c.isDigit(); }))
            nation = QStringLiteral("DE");
        return {nation, uid};
    }

    // The cash-discount account of the partner's area; konto itself when the partner is none.
    QString SkontoKontoVonPerson(const QString& kontoNr, const QString& partner)
    {
        // Each step that fails falls back to kontoNr: a partner that is no customer or vendor, one
        // that cannot be read, one without an area, or an area without a discount account. The
        // caller can use the answer without testing it.
        const TKontoInfo& k = konto(partner);
        if (!k.personal())
            return kontoNr;
        const auto bereichKonto = [&](auto& p) -> QString {
            p.GetPB()->SetStatusFilter({4, 9});
            p.SetKeyKtonr(partner);
            p.GetPB()->Curr();
            if (p.GetPB()->status() != 0)
                return kontoNr;
            TBaseBereich* b = p.LBereich();
            TSachkonto s;
            return b && LiesID(s, b->fSkontokonto_ID) ? s.LKtonr().trimmed() : kontoNr;
        };
        if (k.art == kaKundenkonto) {
            TKunde p;
            return bereichKonto(p);
        }
        TLieferant p;
        return bereichKonto(p);
    }

    // This is the client's own nation code ("A"), which goes into the tax office and VAT nation
    // fields, whereas eigeneNationISO gives the ISO code ("AT"). The two are not interchangeable.
    // Both have a fallback for a client without company data.
    QString eigeneNationCode() const { return firmenStamm ? firmenStamm->LNation_Code().trimmed() : QStringLiteral("A"); }
    QString eigeneNationISO() const
    {
        if (firmenStamm)
            if (TBaseNation* n = firmenStamm->LNation())
                return n->LISO_Code().trimmed();
        return QStringLiteral("AT");
    }
    // May be empty. ConvertJournal then puts the transit account on that side, whereas
    // finanzamtKonto below supplies that fallback itself.
    QString ebKonto() const
    {
        TBaseSachkonto* s = firmenStamm ? firmenStamm->LEB_Konto() : nullptr;
        return s ? s->LKtonr().trimmed() : QString();
    }
    QString finanzamtKonto() const
    {
        TBaseHausfinanzamt* h = firmenStamm ? firmenStamm->LHausfinanzamt() : nullptr;
        TSachkonto s;
        return h && LiesID(s, h->fSachkonto_ID) ? s.LKtonr().trimmed() : Transitkonto::Kontonummer;
    }

    // ---- document types
    static bool belegartAnlegen(const QString& code)
    {
        if (!KonverterSuche::BelegartAnlegen(code))
            return false;
        Melden(6, QStringLiteral("Belegart %1 angelegt").arg(code));
        return true;
    }

    // Creates the document types that the bookings will use and stops the run with an exception if
    // at least one was new. A run that finds them all in place passes through.
    void CreateBelegarten()
    {
        bool angelegt = false;
        Igel::TLeser r(GetInputFileName(0), kBelegartKopf);
        // The |= evaluates the call on every row, even once angelegt is true. A short-circuiting
        // || would stop creating after the first new type, and the user would be halted again for
        // the next one.
        while (r.Naechste())
            angelegt |= belegartAnlegen(Igel::NormBelegart(r.F("Belegart")).left(2));
        // These types need not occur in the export's rows: "SK" and "E_" are assigned by the
        // conversion itself, and "EB" is the type it treats specially.
        for (const char* c : {"SK", "EB", "E_"})
            angelegt |= belegartAnlegen(QLatin1String(c));
        if (angelegt)
            throw EUebernahmeHalt(QStringLiteral("Belegarten wurden angelegt!"));
    }

    // ---- bookings
    struct TZeilenLauf {
        TIniFile cfg;
        // An entry in section "Skonto_Konv" redirects an account to another, for example
        // 4000=4001. The key is normalised first, so the file has to list short numbers with four
        // places. An empty answer means that the account is not redirected.
        QString skontoKonv(const QString& k) const { return cfg.ReadString(QStringLiteral("Skonto_Konv"), Igel::NormKtonr(k), QString()); }
    };

    // The tax codes of a row; answers the tax nation N. MwstArt may be cleared.
    QString steuerCodes(TVtlBewImportLine& l, QString& mwstArt, const QString& code, const QString& konto, bool immerA)
    {
        // The steps build on each other. Kind "E" is turned into "V" with nation "DE", then an
        // account without tax clears the kind, and then the code's entry supplies the rate and may
        // replace nation and delivery kinds. Code "20" with kind "V" gives 20 %, an empty nation
        // and "A" on both sides; code "61" gives 0 %, "DE", "W" and "E".
        QString n;
        if (mwstArt == QLatin1String("E")) {
            mwstArt = QStringLiteral("V");
            n = QStringLiteral("DE");
            for (const char* s : {"Soll_", "Haben_"}) {
                l.Set(QLatin1String(s) + QStringLiteral("KU_UID_Lieferart_Short"), QStringLiteral("W"));
                l.Set(QLatin1String(s) + QStringLiteral("LI_UID_Lieferart_Short"), QStringLiteral("E"));
            }
        }
        // The kind is cleared through the reference, which the callers take as the sign to write
        // no tax side. A nation found above is still returned, and ConvertJournal uses it to
        // decide whether the tax is added to the amount.
        if (IstOhneSteuerKonto(konto, true)) {
            mwstArt.clear();
            return n;
        }
        const Igel::TSteuerCode c = Igel::SteuerCode(code);
        if (!c.bekannt)
            return n;
        l.SetMwstProzent(Currency(c.prozent));
        if (!c.nation.isEmpty())
            n = c.nation;
        if (!c.kuLief.isEmpty())
            for (const char* s : {"Soll_", "Haben_"}) {
                l.Set(QLatin1String(s) + QStringLiteral("KU_UID_Lieferart_Short"), c.kuLief);
                l.Set(QLatin1String(s) + QStringLiteral("LI_UID_Lieferart_Short"), c.liLief);
            }
        // Nation "A" is set if no other nation was found. The full-export pass forces it through
        // immerA, and there the caller may still overwrite it.
        if (c.nationA && (n.isEmpty() || immerA)) {
            l.Set(QStringLiteral("Soll_Mwst_Nation"), QStringLiteral("A"));
            l.Set(QStringLiteral("Haben_Mwst_Nation"), QStringLiteral("A"));
        }
        return n;
    }

    // Gives the tax the sign of the amount: -120.00 with a tax of 20.00 yields -20.00, and
    // matching signs leave it alone. Zero counts with the negative amounts in this comparison.
    static Currency mwstMitVorzeichen(Currency brutto, Currency m)
    {
        if (m != Currency() && ((brutto <= Currency()) != (m <= Currency())))
            return -m;
        return m;
    }

    // Code 81 decided by the amounts, a VAT amount without rate at 20 %, and the whole amount as
    // tax on a tax collective account.
    void satzEntscheiden(TVtlBewImportLine& l, bool ganzSteuer)
    {
        // Needs both amounts, the rate and both accounts set on the line before it is called. Code
        // 81 is settled first, from the row's own tax amount; replacing that amount by the whole
        // gross comes last, because the rate test could not work with it.
        const Currency brutto = l.GetBetrag(QStringLiteral("Brutto")), mwst = l.GetBetrag(QStringLiteral("Mwst"));
        if (l.GetMwstProzent() == Currency(81))
            l.SetMwstProzent(Currency(Igel::Satz81(brutto, mwst)));
        if (mwst != Currency() && l.GetMwstProzent() == Currency())
            l.SetMwstProzent(Currency(20));
        if (ganzSteuer && (IstSteuerSammelkonto(l.Get(QStringLiteral("Soll_Konto"))) || IstSteuerSammelkonto(l.Get(QStringLiteral("Haben_Konto")))))
            l.SetBetrag(QStringLiteral("Mwst"), brutto);
    }

    QString ConvertJournal()
    {
        const QString ziel = GetTmpOutputDir() + QStringLiteral("JournalIGEL.txt");
        TVtlTextWriter w(ziel, true);
        const TZeilenLauf lauf{TIniFile(Igel::KonfigDatei(GetInputFileName(0)), TIniFile::TLesen::Einmal)};
        // The second-earliest fiscal year (the only one in a client with one year).
        std::vector<std::pair<TDateTime, TDateTime>> jahre;
        {
            TBuchungsjahr bj;
            bj.GetPB()->SetStatusFilter({4, 9});
            for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
                jahre.emplace_back(bj.LVon_Datum(), bj.LBis_Datum());
            // Sorted by the end of the year, because the database delivers the years in an order
            // that is not relied on here. The second entry is then the year used for the opening
            // balances below.
            std::sort(jahre.begin(), jahre.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        }
        const std::optional<std::pair<TDateTime, TDateTime>> y2 =
            jahre.size() >= 2 ? std::optional(jahre[1]) : jahre.empty() ? std::nullopt : std::optional(jahre[0]);
        const QString eb = ebKonto(), nationCode = eigeneNationCode(), finanzamt = finanzamtKonto();
        // Lines held back until a row with the text "SKONTO" or the end of the file, so that
        // discount and redirection lines follow the bookings they belong to.
        QStringList offen;
        // ersterKonto keeps the first account of the current document, a document being
        // consecutive rows with the same number and date. steuerSeite uses it to find the partner
        // of rows that are booked against the transit account.
        QString vorherKey, ersterKonto;
        const auto ausschreiben = [&] {
            for (const QString& z : offen)
                w.WriteLine(z);
            offen.clear();
        };
        // Takes a line's amount off a redirected account and puts it on its target. For 100.00
        // debit 4000, credit 2000 and the entry 4000=4001, the extra line is -100.00 debit 4000,
        // credit 4001: account 4000 ends at zero and 4001 has the 100.00 as a debit. Both sides
        // are tested, so a line can produce two of these.
        const auto skontoKonvZeilen = [&](const TVtlBewImportLine& l) {
            for (const auto& [seite, gegen] : {std::pair{"Soll_Konto", "Haben_Konto"}, std::pair{"Haben_Konto", "Soll_Konto"}}) {
                const QString ziel = lauf.skontoKonv(l.Get(QLatin1String(seite)));
                if (ziel.isEmpty())
                    continue;
                TVtlBewImportLine s = l;
                s.Set(QLatin1String(gegen), ziel);
                s.SetBetrag(QStringLiteral("Brutto"), -l.GetBetrag(QStringLiteral("Brutto")));
                s.SetBetrag(QStringLiteral("Mwst"), -l.GetBetrag(QStringLiteral("Mwst")));
                s.Set(QStringLiteral("Buchungstext"), l.Get(QStringLiteral("Buchungstext")) + QStringLiteral(" st."));
                offen << s.GetasString();
            }
        };
        Igel::TLeser r(GetInputFileName(0), kJournalKopf);
        while (!fStammdaten && r.Naechste()) {
            const QString kto = Igel::NormKtonr(r.F("KontoNummer")), gkto = Igel::NormKtonr(r.F("GegenkontoNummer"));
            const QString rohText = r.F("Text");
            // The test covers the row's own account, not the counter account.
            if (IstPersonenSammelkonto(kto))
                continue;
            // The markers are searched in the raw text, anywhere in it and with matching case,
            // before CleanText gets to change it.
            if (rohText.contains(QLatin1String("ERWERBSTEUER")) || rohText.contains(QLatin1String("ENTSTEUERUNG"))
                || rohText.contains(QLatin1String("SAMMELBU.")))
                continue;
            TVtlBewImportLine l;
            l.SetInt(QStringLiteral("Lfnd_Nr"), 0);
            const QString belegart = r.F("Belegart").toUpper().left(2);
            l.Set(QStringLiteral("Belegart"), belegart);
            const QString sh = r.F("SHCode");
            // Opening-balance rows take the company's opening account as their counter account,
            // whatever the export names there.
            const QString gegen = belegart == QLatin1String("EB") ? eb : gkto;
            const auto oder9999 = [](const QString& k) { return k.isEmpty() ? Transitkonto::Kontonummer : k; };
            // With an account present, "S" puts it on the debit side and any other code on the
            // credit side. With an empty account the code is read as that of the counter account:
            // "S" then puts the counter account on the debit side and the transit account on the
            // credit side.
            if (sh != (kto.isEmpty() ? QLatin1String("H") : QLatin1String("S"))) {
                l.Set(QStringLiteral("Haben_Konto"), oder9999(kto));
                l.Set(QStringLiteral("Soll_Konto"), oder9999(gegen));
            } else {
                l.Set(QStringLiteral("Soll_Konto"), oder9999(kto));
                l.Set(QStringLiteral("Haben_Konto"), oder9999(gegen));
            }
            const QString key = r.F("Belegnummer") + u'#' + r.F("BelegDatum");
            // Must run before steuerSeite, which needs the first account of the current document
            // and not that of the one before.
            if (key != vorherKey) {
                vorherKey = key;
                ersterKonto = kto;
            }
            const QString text0 = Igel::CleanText(rohText);
            // For "BB" rows that touch a tax collective account, the side opposite to the row's
            // own account becomes the tax office account: code "H" replaces the debit side, "S"
            // the credit side. Texts about input tax on charges are left out of this.
            if ((IstSteuerSammelkonto(kto) || IstSteuerSammelkonto(gkto)) && belegart == QLatin1String("BB")
                && !text0.contains(QLatin1String("Vst zu Spesen")) && !text0.contains(QLatin1String("VSt zu Spesen")))
                l.Set(sh != QLatin1String("S") ? QStringLiteral("Soll_Konto") : QStringLiteral("Haben_Konto"), finanzamt);
            l.Set(QStringLiteral("Belegnummer"), r.F("Belegnummer"));
            l.SetDatum(QStringLiteral("Belegdatum"), Igel::DatumJJJJMMTT(r.F("BelegDatum"), QStringLiteral("BelegDatum")));
            // A copy, because steuerCodes rewrites it: "E" becomes "V", and an account without tax
            // leaves it empty, in which case no tax side is written.
            QString mwstArt = r.F("MwstArt");
            const QString n = steuerCodes(l, mwstArt, r.F("MwstProz"), kto, false);
            const int satzCode = alsInt(r.F("MwstProz"));
            if (!mwstArt.isEmpty())
                steuerSeite(l, mwstArt, n, kto, gkto, ersterKonto, sh, nationCode, satzCode == 20 && Igel::SteuerCode(r.F("MwstProz")).nationA);
            Currency brutto = Igel::Betrag(r.F("Betrag"), QStringLiteral("Betrag"));
            const Currency mwst = mwstMitVorzeichen(brutto, Igel::Betrag(r.F("MwstBetrag"), QStringLiteral("MwstBetrag")));
            // In these cases the amount is taken as net and the tax is added: Betrag "10000" and
            // MwstBetrag "2000" give 120.00 gross. In other rows Betrag is used as it stands. The
            // tax has received the amount's sign before, so that adding it enlarges a negative
            // amount too.
            if (!n.isEmpty() || (r.F("JHID") == QLatin1String("+") && r.F("B") == QLatin1String("N")))
                brutto += mwst;
            l.SetBetrag(QStringLiteral("Brutto"), brutto);
            l.SetBetrag(QStringLiteral("Mwst"), mwst);
            satzEntscheiden(l, belegart != QLatin1String("UM"));
            // Opening balances of customers and vendors are moved to the day before the second
            // year and get type "E_". If that year runs from 1 January to 31 December 2020, a row
            // of 1 January 2020 is dated 31 December 2019, while one of 1 January 2021 stays "EB"
            // with its amounts set to zero.
            if (belegart == QLatin1String("EB") && y2
                && (IstPersonenkonto(l.Get(QStringLiteral("Soll_Konto"))) || IstPersonenkonto(l.Get(QStringLiteral("Haben_Konto"))))) {
                if (l.GetDatum(QStringLiteral("Belegdatum")) > y2->second) {
                    l.SetBetrag(QStringLiteral("Brutto"), Currency());
                    l.SetBetrag(QStringLiteral("Mwst"), Currency());
                } else {
                    l.Set(QStringLiteral("Belegart"), QStringLiteral("E_"));
                    l.SetDatum(QStringLiteral("Belegdatum"), TDateTime::FromDate(y2->first.ToDate().addDays(-1)));
                }
            }
            QString text = text0 == QLatin1String("0") ? QString() : text0;
            // A leading number of at least five digits followed by a blank is marked with "#", so
            // "12345 Miete" becomes "#12345 Miete" and the code below finds the invoice number in
            // it. "1234 Miete" stays as it is.
            if (const int blank = text.indexOf(u' '); blank > 4) {
                const QString vorn = text.left(blank);
                if (std::all_of(vorn.begin(), vorn.end(), [](QChar c) { return c.isDigit(); }))
                    text.prepend(u'#');
            }
            // The blank must go before the number is cut out: "RE- 123 Holz" would otherwise yield
            // just "RE- ", since the search stops at the first blank.
            text.replace(QStringLiteral("RE- "), QStringLiteral("RE-"));
            const auto bisBlank = [&](int von) {
                const int b = text.indexOf(u' ', von);
                return b < 0 ? text.mid(von) : text.mid(von, b - von + 1);
            };
            // "RE-" may stand anywhere in the text and takes precedence over a leading "#". The
            // "RE-" stays part of the number, the "#" does not, and the blank that ends the number
            // is included in both cases.
            if (const int re = text.indexOf(QLatin1String("RE-")); re >= 0)
                l.Set(QStringLiteral("Rechnungsnummer"), bisBlank(re));
            else if (text.startsWith(u'#'))
                l.Set(QStringLiteral("Rechnungsnummer"), bisBlank(1));
            l.Set(QStringLiteral("Buchungstext"), text);
            const Currency skonto = Igel::Betrag(r.F("Skonto"), QStringLiteral("Skonto"));
            // A discount row becomes two bookings: the payment without tax, written at once, and
            // the discount, held back in offen. Both are made from the same line object, so the
            // payment and its redirection lines have to be out before the amount and the accounts
            // are overwritten.
            if (skonto != Currency()) {
                l.SetBetrag(QStringLiteral("Mwst"), Currency());
                l.Set(QStringLiteral("Soll_Mwst_Art_Short"), QStringLiteral("K"));
                l.Set(QStringLiteral("Haben_Mwst_Art_Short"), QStringLiteral("K"));
                w.WriteLine(l.GetasString());
                skontoKonvZeilen(l);
                l.SetBetrag(QStringLiteral("Brutto"), skonto);
                const QString soll = l.Get(QStringLiteral("Soll_Konto")), haben = l.Get(QStringLiteral("Haben_Konto"));
                // The side facing the customer or vendor becomes the discount account of that
                // person's area. With debit bank and credit customer, the debit turns into the
                // discount account and the customer stays. The second call gets neuSoll instead of
                // soll: once the debit side has been replaced, the credit side is left alone.
                const QString neuSoll = SkontoKontoVonPerson(soll, haben);
                const QString neuHaben = SkontoKontoVonPerson(haben, neuSoll);
                // The discount account may itself be redirected, so the "Skonto_Konv" entry is
                // applied last and the line is booked straight to the target.
                l.Set(QStringLiteral("Soll_Konto"), lauf.skontoKonv(neuSoll).isEmpty() ? neuSoll : lauf.skontoKonv(neuSoll));
                l.Set(QStringLiteral("Haben_Konto"), lauf.skontoKonv(neuHaben).isEmpty() ? neuHaben : lauf.skontoKonv(neuHaben));
                // The backslashes are doubled, so the text gets the four characters of an escape
                // and no real line break, which would split the record in the intermediate file.
                l.Set(QStringLiteral("Buchungstext"), text.isEmpty() ? QStringLiteral(" *Skonto") : text + QStringLiteral("\\r\\n *Skonto"));
                offen << l.GetasString();
            } else {
                skontoKonvZeilen(l);
                w.WriteLine(l.GetasString());
                if (text == QLatin1String("SKONTO"))
                    ausschreiben();
            }
        }
        // Lines still waiting at the end of the journal are written before the "SK" lines of the
        // full export follow.
        ausschreiben();
        ConvertSkontoKonv(w, lauf);
        w.Close();
        return ziel;
    }

    // The tax side of a line: the credit side for "H", else the debit side; p is the partner
    // whose nation and VAT id the line carries.
    void steuerSeite(TVtlBewImportLine& l, const QString& mwstArt, const QString& n, const QString& kto, const QString& gkto,
                     const QString& erster, const QString& sh, const QString& nationCode, bool satz20U)
    {
        // Rows against the transit account do not show who the document is for. If neither side
        // names a customer or vendor but the document's first account is one, that person is
        // taken; otherwise it is the counter account if it is a person, else the row's own
        // account.
        const QString soll = l.Get(QStringLiteral("Soll_Konto")), haben = l.Get(QStringLiteral("Haben_Konto"));
        QString p;
        if (soll == Transitkonto::Kontonummer && !IstPersonenkonto(haben) && IstPersonenkonto(erster))
            p = erster;
        else if (haben == Transitkonto::Kontonummer && !IstPersonenkonto(soll) && IstPersonenkonto(erster))
            p = erster;
        else
            p = IstPersonenkonto(gkto) ? gkto : kto;
        const bool habenSeite = sh != QLatin1String("S");
        const QString s = habenSeite ? QStringLiteral("Haben_") : QStringLiteral("Soll_");
        l.Set(s + QStringLiteral("Hausfinanzamt_Code"), nationCode);
        l.Set(s + QStringLiteral("Mwst_Art_Short"), mwstArt == QLatin1String("U") ? QStringLiteral("U") : QStringLiteral("V"));
        l.SetInt(s + QStringLiteral("Mwst_Bereich_Code"), 1);
        // With a tax nation given, the partner's nation and VAT id are used; a partner without an
        // id gets n for both. A partner in "AT" on a "DE" line is set to "DE". Without a nation,
        // the own nation is used for 20 % sales tax on the credit side, and otherwise that of the
        // partner, which replaces an "A" set by steuerCodes.
        if (!n.isEmpty()) {
            auto [nation, uid] = PersonNationUID(p);
            if (uid.isEmpty())
                nation = uid = n;
            if (n == QLatin1String("DE") && nation == QLatin1String("AT"))
                nation = n;
            l.Set(s + QStringLiteral("Mwst_Nation"), nation);
            l.Set(s + QStringLiteral("UIDNummer"), uid);
        } else if (habenSeite && satz20U && mwstArt == QLatin1String("U")) {
            l.Set(s + QStringLiteral("Mwst_Nation"), nationCode);
        } else if (IstPersonenkonto(p)) {
            l.Set(s + QStringLiteral("Mwst_Nation"), PersonNationUID(p).first);
        }
        // Must come after the nation is set. The kinds "X" and "B" are kept on the debit side just
        // for nation "AT": a row with code "65" and a partner whose VAT id begins with "IT" gets
        // "R" in all four fields.
        if (!habenSeite) {
            const QString ku = l.Get(QStringLiteral("Soll_KU_UID_Lieferart_Short"));
            if ((ku == QLatin1String("X") || ku == QLatin1String("B")) && l.Get(QStringLiteral("Soll_Mwst_Nation")) != QLatin1String("AT"))
                for (const char* f : {"Soll_KU_UID_Lieferart_Short", "Soll_LI_UID_Lieferart_Short", "Haben_KU_UID_Lieferart_Short",
                                      "Haben_LI_UID_Lieferart_Short"})
                    l.Set(QLatin1String(f), QStringLiteral("R"));
        }
    }

    // "SK" lines that move every full-export amount of a redirected account to its target.
    void ConvertSkontoKonv(TVtlTextWriter& w, const TZeilenLauf& lauf)
    {
        const QString nationCode = eigeneNationCode();
        Igel::TLeser r(dateien().alle, kAlleKopf);
        while (!fStammdaten && r.Naechste()) {
            // The comparison tool SachkontoCompareBuchungen filters the same export by the same
            // company number, so both look at the same rows.
            if (r.F("Firma") != QLatin1String("6"))
                continue;
            const QString kto = Igel::NormKtonr(r.F("KontoNummer")), gkto = Igel::NormKtonr(r.F("GegenkontoNummer"));
            if (lauf.skontoKonv(kto).isEmpty())
                continue;
            TVtlBewImportLine l;
            l.SetInt(QStringLiteral("Lfnd_Nr"), 0);
            l.Set(QStringLiteral("Belegart"), QStringLiteral("SK"));
            const QString sh = r.F("SHCode");
            const auto ziel = [&](const QString& k) {
                const QString z = lauf.cfg.ReadString(QStringLiteral("Skonto_Konv"), k, QStringLiteral("---"));
                return z.isEmpty() ? Transitkonto::Kontonummer : z;
            };
            const QString eigen = kto.isEmpty() ? Transitkonto::Kontonummer : kto;
            // The row's own account takes the side its code names and the redirection target the
            // opposite one; the counter account of the export serves below just to find the
            // partner's nation and VAT id.
            if (sh != (kto.isEmpty() ? QLatin1String("H") : QLatin1String("S"))) {
                l.Set(QStringLiteral("Haben_Konto"), eigen);
                l.Set(QStringLiteral("Soll_Konto"), ziel(eigen));
            } else {
                l.Set(QStringLiteral("Soll_Konto"), eigen);
                l.Set(QStringLiteral("Haben_Konto"), ziel(eigen));
            }
            l.Set(QStringLiteral("Belegnummer"), r.F("Belegnummer"));
            l.SetDatum(QStringLiteral("Belegdatum"), Igel::DatumTTMMJJJJ(r.F("BelegDatum"), QStringLiteral("BelegDatum")));
            QString mwstArt = r.F("MwstArt");
            const QString n = steuerCodes(l, mwstArt, r.F("MwstProz"), kto, true);
            if (!mwstArt.isEmpty()) {
                const bool habenSeite = sh != QLatin1String("S");
                const QString s = habenSeite ? QStringLiteral("Haben_") : QStringLiteral("Soll_");
                l.Set(s + QStringLiteral("Hausfinanzamt_Code"), nationCode);
                l.Set(s + QStringLiteral("Mwst_Art_Short"), mwstArt == QLatin1String("U") ? QStringLiteral("U") : QStringLiteral("V"));
                l.SetInt(s + QStringLiteral("Mwst_Bereich_Code"), 1);
                // Starts from what steuerCodes left on the line, which is "A" for a code with
                // nationA and otherwise empty. Unlike in steuerSeite, the nation "AT" prevails
                // over a different nation of the partner.
                QString nation = l.Get(s + QStringLiteral("Mwst_Nation"));
                if (!n.isEmpty()) {
                    auto [pn, uid] = PersonNationUID(gkto);
                    if (uid.isEmpty())
                        pn = uid = n;
                    nation = pn;
                    l.Set(s + QStringLiteral("UIDNummer"), uid);
                } else if (habenSeite && Igel::SteuerCode(r.F("MwstProz")).nationA && mwstArt == QLatin1String("U")) {
                    nation = nationCode;
                }
                if (n == QLatin1String("DE") && nation == QLatin1String("AT"))
                    nation = n;
                else if (n == QLatin1String("AT") && nation != QLatin1String("AT"))
                    nation = n;
                l.Set(s + QStringLiteral("Mwst_Nation"), nation);
                if (!habenSeite) {
                    const QString ku = l.Get(QStringLiteral("Soll_KU_UID_Lieferart_Short"));
                    if ((ku == QLatin1String("X") || ku == QLatin1String("B")) && nation != QLatin1String("AT"))
                        for (const char* f : {"Soll_KU_UID_Lieferart_Short", "Soll_LI_UID_Lieferart_Short", "Haben_KU_UID_Lieferart_Short",
                                              "Haben_LI_UID_Lieferart_Short"})
                            l.Set(QLatin1String(f), QStringLiteral("R"));
                }
            }
            Currency brutto = Igel::Betrag(r.F("Betrag"), QStringLiteral("Betrag"));
            const Currency mwst = mwstMitVorzeichen(brutto, Igel::Betrag(r.F("MwstBetrag"), QStringLiteral("MwstBetrag")));
            // The tax is added without a condition here, because the amounts of this export are
            // taken as net: 100.00 and 20.00 give 120.00 gross.
            l.SetBetrag(QStringLiteral("Brutto"), brutto + mwst);
            l.SetBetrag(QStringLiteral("Mwst"), mwst);
            // Has to be remembered before satzEntscheiden, which replaces 81 by 19 or 16. Lines
            // that came with this code are assigned to tax office "D", on the sides that carry a
            // tax kind.
            const bool war81 = l.GetMwstProzent() == Currency(81);
            satzEntscheiden(l, true);
            if (war81)
                for (const char* s : {"Soll_", "Haben_"})
                    if (!l.Get(QLatin1String(s) + QStringLiteral("Mwst_Art_Short")).isEmpty())
                        l.Set(QLatin1String(s) + QStringLiteral("Hausfinanzamt_Code"), QStringLiteral("D"));
            const QString text = Igel::CleanText(r.F("Text"));
            l.Set(QStringLiteral("Buchungstext"), text == QLatin1String("0") ? QString() : text);
            w.WriteLine(l.GetasString());
        }
    }

    // ---- master data
    void ConvertSachkonten()
    {
        const QString quelle = dateien().konto;
        if (!QFileInfo::exists(quelle))
            return;
        TVtlTextWriter w(GetTmpOutputDir() + QStringLiteral("Sachkonto.txt"), true);
        TVtlSachImpLine l;
        w.WriteLine(l.GetasString());
        const QString nationCode = eigeneNationCode();
        Igel::TLeser r(quelle, kKontoKopf);
        while (fStammdaten && r.Naechste()) {
            if (r.F("Art") != QLatin1String("1"))
                continue;
            // One line object serves all rows, and the tax fields below are set just for accounts
            // with a tax kind. Without the reset an account could take over the tax settings of
            // the one before it.
            l.Clean0();
            const QString nr = Igel::NormKtonr(r.F("Ktonr"));
            l.Set(QStringLiteral("Kontonummer"), nr);
            const QString bez = joinBlank(r.F("Matchcode"), r.F("Name1"));
            l.Set(QStringLiteral("Bezeichnung"), bez.isEmpty() ? QStringLiteral("*") : bez);
            l.Set(QStringLiteral("Matchcode"), r.F("Matchcode"));
            const int klasse = alsInt(r.F("KontoKl"));
            // Classes 0 to 3 and 9 get kind "0", the others "1". An empty or unreadable class
            // counts as 0 and so gets "0" as well.
            l.Set(QStringLiteral("Kontoart_short"), klasse < 4 || klasse == 9 ? QStringLiteral("0") : QStringLiteral("1"));
            l.Set(QStringLiteral("Waehrung"), QStringLiteral("EUR"));
            QString mwstArt = r.F("MwstArt");
            // Asks the client as it is before this import. An account that does not exist there
            // yet is not recognised as a tax or collective account and keeps its tax kind.
            if (IstOhneSteuerKonto(nr, true))
                mwstArt.clear();
            int code = 0;
            QString finanzamt;
            if (!mwstArt.isEmpty()) {
                const QString p = r.F("MwstProz");
                if (p == QLatin1String("10"))
                    code = 2;
                else if (p == QLatin1String("20"))
                    code = 3;
                else if (QStringList({"61", "65", "66", "69", "0N", "0U", "70"}).contains(p))
                    code = 1;
                else if (QStringList({"81", "83", "35"}).contains(p)) {
                    code = 3;
                    finanzamt = QStringLiteral("D");
                }
                // Codes without a mapping above fall back to 1, the same value the listed
                // zero-rate codes get. The codes that set finanzamt to "D" replace the client's
                // own nation as tax office.
                l.SetInt(QStringLiteral("Mwst_Prozent_Code"), code == 0 ? 1 : code);
                l.Set(QStringLiteral("Hausfinanzamt_Nation"), finanzamt.isEmpty() ? nationCode : finanzamt);
                l.Set(QStringLiteral("MwSt_Art_short"), mwstArt == QLatin1String("U") ? QStringLiteral("maUmsatzsteuer") : QStringLiteral("maVorsteuer"));
                l.SetInt(QStringLiteral("Mwst_Bereich_Code"), 1);
            }
            w.WriteLine(l.GetasString());
        }
        w.Close();
    }

    // Finds the area whose collective account has this number. The customer flag has to match too,
    // as an area serves either customers or vendors here. The comparison is literal, so the number
    // must be normalised by the caller; -1 means that no area fits.
    static int BereichVonSammelkonto(const QString& ktonr, bool kunde)
    {
        TBereich b;
        b.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
            TSachkonto s;
            if (bool(b.fFuer_Kunde) == kunde && LiesID(s, b.fSammelkonto_ID) && s.LKtonr().trimmed() == ktonr)
                return b.fCode;
        }
        return -1;
    }

    // Takes the first two characters of a VAT id. Two letters are already the nation and come back
    // unchanged, as does a shorter text. Otherwise the id has no prefix and the ISO code of the
    // person's nation is looked up; an unknown nation gives an empty text.
    QString UIDNationISO(const QString& nationCode, const QString& text)
    {
        if (text.size() < 2 || (text[0].isLetter() && text[1].isLetter()))
            return text;
        TBaseNation n;
        n.GetPB()->SetStatusFilter({4, 9});
        n.SetKeyAlle_Nationen(nationCode);
        n.GetPB()->Get(9);
        return n.GetPB()->status() == 0 && n.LCode().trimmed() == nationCode ? n.LISO_Code().trimmed() : QString();
    }

    // Customers ("Art" 2) or vendors ("Art" 3) of the account export.
    void ConvertPersonen(bool kunde)
    {
        const QString quelle = dateien().konto;
        if (!QFileInfo::exists(quelle))
            return;
        TVtlTextWriter w(GetTmpOutputDir() + (kunde ? QStringLiteral("Kunde.txt") : QStringLiteral("Lieferant.txt")), true);
        TVtlStammKundeImpLine lk;
        TVtlStammLieferantenImpLine ll;
        // Customers and vendors share this loop through the base class. The lambda f picks the
        // field name of the layout in use, because the two layouts name the same thing
        // differently, for example "Plz" and "PLZ" or "Name1" and "NAM1".
        TVtlImportBaseLine& l = kunde ? static_cast<TVtlImportBaseLine&>(lk) : static_cast<TVtlImportBaseLine&>(ll);
        w.WriteLine(l.GetasString());
        const auto f = [kunde](const char* ku, const char* li) { return QLatin1String(kunde ? ku : li); };
        const QString eigenISO = eigeneNationISO();
        Igel::TLeser r(quelle, kPersonKopf);
        while (fStammdaten && r.Naechste()) {
            if (r.F("Art") != QLatin1String(kunde ? "2" : "3"))
                continue;
            l.Clean0();
            // The account number is set before RestoreFromDB is called, and the export's values
            // after it, so that they have the last word over what the client already holds.
            l.Set(f("Kontonummer", "KTONR"), r.F("Ktonr"));
            if (kunde)
                lk.RestoreFromDB();
            else
                ll.RestoreFromDB();
            l.Set(f("Matchcode", "MATCHCODE"), r.F("Matchcode"));
            l.SetInt(f("Bereich_Code", "BEREICH_CODE"), BereichVonSammelkonto(Igel::NormKtonr(r.F("Sammelk")), kunde));
            l.Set(f("Waehrung", "FW_CODE"), QStringLiteral("EUR"));
            // IGEL's account export names no salutation column; a text found there is matched as
            // the user wrote it, ignoring case.
            l.SetInt(f("AnredeCode", "ANREDE_Code"), KonverterSuche::AnredeErmitteln(r.F("Anrede"), true));
            l.SetInt(f("AnzeigeKennzeichen", "ANZKZ"), 1);
            // The name must not stay empty: the match code stands in for it, and "*" if that is
            // empty too.
            const QString name1 = !r.F("Name1").isEmpty() ? r.F("Name1") : !r.F("Matchcode").isEmpty() ? r.F("Matchcode") : QStringLiteral("*");
            l.Set(f("Name1", "NAM1"), name1);
            l.Set(f("Name2", "NAM2"), r.F("Name2"));
            l.Set(f("Name3", "NAM3"), r.F("Name3"));
            l.Set(f("Strasse", "STRA"), r.F("Straße"));
            const QString nation = r.F("Nation").isEmpty() ? eigenISO : r.F("Nation");
            l.Set(f("Nation_Code", "NAT_KZ"), nation);
            l.Set(f("Plz", "PLZ"), r.F("PLZ"));
            l.Set(f("Ort", "ORT"), r.F("Ort"));
            QString uid = r.F("UIDNummer").toUpper();
            QString uidNation = UIDNationISO(nation, uid.left(2)).left(2);
            const QString bestimmung = uidNation;
            if (!uid.isEmpty()) {
                // Austrian ids are brought to the form "ATU" plus digits. "12345678" first gets
                // its "U" and then, further down, the nation in front; "AT12345678" has the
                // missing "U" inserted. Both end as "ATU12345678".
                if (uidNation == QLatin1String("AT") && !uid.isEmpty() && uid[0].isDigit())
                    uid.prepend(u'U');
                else if (uidNation == QLatin1String("AT") && uid.startsWith(QLatin1String("AT")) && uid.mid(2, 1) != QLatin1String("U"))
                    uid = QStringLiteral("ATU") + uid.mid(2);
                if (!uid.startsWith(uidNation))
                    uid.prepend(uidNation);
            } else if (!bestimmung.isEmpty() && bestimmung != QLatin1String("AT")) {
                uid = bestimmung;
            } else {
                uidNation.clear();
            }
            l.Set(f("UID_Nation_ISO", "UIDNRNATION"), uidNation);
            l.Set(f("Bestimmungsland_ISO", "NATION_BESTIMMUNGSLAND"), bestimmung);
            l.Set(f("UID_Nummer", "UIDNR"), uid);
            w.WriteLine(l.GetasString());
        }
        w.Close();
    }

    // ---- "SaldoDiff<kind>.txt": IGEL's balances against the client's at the current year
    void SaldoDiffReport(int art)
    {
        // The vendors' report keeps the file name users and their scripts already know.
        static const char* const namen[] = {"Debitoren", "Krediioren", "Sachkonten"};
        // The report goes into the folder of the booking export, not into the temporary folder of
        // the intermediate files.
        const QString datei = QFileInfo(GetInputFileName(0)).absoluteDir().filePath(QStringLiteral("SaldoDiff%1.txt").arg(QLatin1String(namen[art])));
        TSaldoDiffBericht w(datei, QStringLiteral("IGEL"));
        struct TSaldo {
            Currency eb, soll, haben;
        };
        QHash<QString, TSaldo> igel;
        Igel::TLeser r(dateien().saldo, kSaldoKopf);
        while (r.Naechste()) {
            TSaldo& s = igel[Igel::NormKtonr(r.F("Konto"))];
            // Month 0 holds the opening balance, taken from the Soll column, where a trailing
            // minus marks a credit. The rows of the other months add up as debits and credits.
            if (r.F("Monat") == QLatin1String("0")) {
                s.eb += Igel::BetragMinusHinten(r.F("Soll"));
            } else {
                s.soll += Igel::BetragMinusHinten(r.F("Soll"));
                s.haben += Igel::BetragMinusHinten(r.F("Haben"));
            }
        }
        static const TKontoart arten[] = {kaKundenkonto, kaLieferantenkonto, kaSachkonto};
        TKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyRKontoart(arten[art]);
        // Walks the accounts of one kind in key order and ends at the first account of another
        // kind. The client's accounts lead the comparison: one without rows in IGEL's file is
        // compared with zero, and a number known just to IGEL does not appear.
        for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.LKontoart_Nr() == arten[art]; k.GetPB()->Next()) {
            const QString nr = k.LKtonr().trimmed();
            const TSaldo s = igel.value(nr);
            // The balance is the opening balance with the debits less the credits.
            const Currency igelEB = s.eb, igelSaldo = s.eb + s.soll - s.haben;
            // The account is read again into its own record, so that the position of the loop's
            // record k stays as it is.
            TKonto einzeln;
            einzeln.GetPB()->SetStatusFilter({4, 9});
            einzeln.SetKeyKonto_ID(k.fID);
            einzeln.GetPB()->Curr();
            if (einzeln.GetPB()->status() != 0)
                continue;
            w.Vergleichen(nr, igelEB, igelSaldo, einzeln.LEB(), einzeln.LSaldo());
        }
        w.Close();
    }
};

// "IGEL Import" keeps no settings; its one tool compares an account day by day.
class TfmVtlImportConverterConfigIGEL : public TfmVtlImportConverterConfigKlein {
public:
    explicit TfmVtlImportConverterConfigIGEL(QWidget* owner)
        : TfmVtlImportConverterConfigKlein(owner, QStringLiteral("fmVtlImportConverterConfigIGEL"), QStringLiteral("IGEL Import"))
    {
        // The widgets have the form as parent, so Qt deletes them with it and the plain pointers
        // need no clean-up.
        nbSachkontoComp = new QPushButton(QStringLiteral("Sachkonten prüfen"), this);
        nbSachkontoComp->setObjectName(QStringLiteral("nbSachkontoComp"));
        nbSachkontoComp->setGeometry(10, 11, 127, 25);
        edKtonr = new QLineEdit(QStringLiteral("edKtonr"), this);
        edKtonr->setObjectName(QStringLiteral("edKtonr"));
        edKtonr->setGeometry(145, 13, 121, 21);
        setTabOrder(nbSachkontoComp, edKtonr);
        setTabOrder(edKtonr, nbOk);
        ConnectGuarded(nbSachkontoComp, &QPushButton::clicked, [this] { nbSachkontoCompClick(); });
    }

    void nbSachkontoCompClick()
    {
        const QString ordner = QFileInfo(fDatei).absoluteDir().absolutePath() + u'/';
        // An empty answer means that the full export of the open year is missing, and the message
        // then names the expected file. A fiscal year that is not open is reported by an exception
        // from the call instead.
        const QString bericht = Igel::SachkontoCompareBuchungen(ordner, edKtonr->text().trimmed());
        if (bericht.isEmpty())
            Melden(7, QStringLiteral("Sachkonten prüfen: Die Datei %1 fehlt.")
                          .arg(QDir::cleanPath(ordner + QStringLiteral("Journal_%1_All.txt").arg(AktBuchungsJahr ? AktBuchungsJahr->LVon_Datum().ToDate().year() : 0))));
        else
            Melden(6, QStringLiteral("Sachkonten geprüft: %1").arg(QDir::cleanPath(bericht)));
    }

    QPushButton* nbSachkontoComp = nullptr;
    QLineEdit* edKtonr = nullptr;
};

// Defined down here because the factory creates the form, whose class has to be complete at this
// point.
TVtlConfigFormFactory TVtlImportConverter_IGEL::GetConfigFormClass() const
{
    return [](QWidget* owner) -> std::unique_ptr<TfmVtlImportConverterConfigBase> { return std::make_unique<TfmVtlImportConverterConfigIGEL>(owner); };
}

} // namespace IgelIntern

namespace Igel {

// Compares one account with the full export in two parts: first the sums of single days, then the
// running balances. It returns the report's path, or an empty text if the export is missing. The
// report is written even when there are no differences.
QString SachkontoCompareBuchungen(const QString& rootDir, const QString& ktonr)
{
    if (!AktBuchungsJahr)
        throw EValidationViolation(QStringLiteral("Sachkonten prüfen: Es ist kein Buchungsjahr geöffnet."));
    const QDate von = AktBuchungsJahr->LVon_Datum().ToDate(), bis = AktBuchungsJahr->LBis_Datum().ToDate();
    const QString alle = rootDir + QStringLiteral("Journal_%1_All.txt").arg(von.year());
    if (!QFileInfo::exists(alle))
        return {};
    const QString nr = NormKtonr(ktonr);
    const QString bericht = rootDir + QStringLiteral("SearchResult.txt");
    TVtlTextWriter w(bericht, true);

    // IGEL's day sums with the export lines of each day, then the client's.
    std::map<QDate, Currency> igel, client;
    std::map<QDate, QStringList> zeilen;
    TLeser r(alle, IgelIntern::kAlleKopf);
    while (r.Naechste()) {
        if (r.F("Firma") != QLatin1String("6") || NormKtonr(r.F("KontoNummer")) != nr)
            continue;
        const QDate tag = DatumTTMMJJJJ(r.F("BelegDatum"), QStringLiteral("BelegDatum")).ToDate();
        const Currency b = Betrag(r.F("Betrag"), QStringLiteral("Betrag"));
        // Debits count positive and credits negative, the same convention as for the client's
        // movements below; otherwise the day sums could not be compared.
        igel[tag] += r.F("SHCode") == QLatin1String("S") ? b : -b;
        zeilen[tag] << r.Zeile();
    }
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(nr);
    k.GetPB()->Curr();
    // An account that is missing in the client is not an error: its sums and balances count as
    // zero, so the export's amounts show up as differences.
    const bool kontoDa = !nr.isEmpty() && k.GetPB()->status() == 0;
    const TWaehrungDaten* heim = Bilanzlisten::HeimWaehrung();
    if (kontoDa) {
        TKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyKonto(k.fID, AktBuchungsJahr->LVon_Datum(), QString(), 0, 0);
        // Starts at the first day of the fiscal year and relies on the key order by account and
        // date: the loop may stop at the first record of another account or after the last day.
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && int32_t(b.fKonto_ID) == int32_t(k.fID) && b.LBelegdatum().ToDate() <= bis;
             b.GetPB()->Next()) {
            const Currency betrag = Bilanzlisten::BewegungsBetrag(b, heim);
            client[b.LBelegdatum().ToDate()] += b.fSollbuchung ? betrag : -betrag;
        }
    }
    const auto text = [](Currency c) { return c.ToString(2); };
    for (QDate tag = von; tag <= bis; tag = tag.addDays(1)) {
        // count is asked first because operator[] of a map inserts a missing day. The days outside
        // the fiscal year are not visited, even if the export has rows for them.
        const Currency i = igel.count(tag) ? igel[tag] : Currency(), d = client.count(tag) ? client[tag] : Currency();
        if (i == d)
            continue;
        w.WriteLine(nr + u' ' + tag.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(" Imp: ") + text(i) + QStringLiteral(" DB: ") + text(d));
        for (const QString& z : zeilen[tag])
            w.WriteLine(z);
        w.WriteLine(QString());
    }
    // The running balances: IGEL's day sums added up against the client's balance at each day.
    Currency lauf;
    // A single wrong booking shows differently in the two parts. If IGEL has 10.00 more on 3
    // January, the first part lists just that day, while this one lists 3 January and each later
    // day until something evens it out.
    for (QDate tag = von; tag <= bis; tag = tag.addDays(1)) {
        if (igel.count(tag))
            lauf += igel[tag];
        Currency saldo;
        if (kontoDa) {
            TbetragRec eb, soll, haben, budget, budgetJahr;
            k.Saldo_Am(TDateTime::FromDate(tag), 0, heim, eb, soll, haben, budget, budgetJahr, false, false);
            // The client's balance is the opening balance plus debits less credits, converted to
            // the home currency, so it can be set against IGEL's sums.
            saldo = eb.CurrencyFromWEH(heim) + soll.CurrencyFromWEH(heim) - haben.CurrencyFromWEH(heim);
        }
        if (lauf == saldo)
            continue;
        w.WriteLine(nr + u' ' + tag.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(" Imp:") + text(lauf) + QStringLiteral(" DB:") + text(saldo));
        w.WriteLine(QString());
    }
    w.Close();
    return bericht;
}

} // namespace Igel

namespace Konverter {

using IgelIntern::TVtlImportConverter_IGEL;

// Registers a factory under the name that GetFriendlyName also returns. A new converter is created
// per request, so the backup answer and the account cache start empty.
void IgelRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(Igel::FriendlyName, [] { return std::make_unique<TVtlImportConverter_IGEL>(); });
}

} // namespace Konverter
