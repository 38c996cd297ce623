// "Futura Schnittstelle KU", "… LI", "… Zielkauf", "… LI Zielkauf": the futura invoice export
// as customer or vendor invoices, the counter account of each position from the file or the
// fixed credit-purchase account ([Config] "Zielkaufkonto" of "FuturaImport.cfg" beside the file).
// Vendors come with the run; customers must exist (found by their customer matchcode): one that
// does not stops the journal. "Futura Schnittstelle IWB" books the goods transfers that leave or
// reach the open client's branch against the other branch's clearing account.

#include "app/converters/FuturaKonverter.h"

#include "app/converters/CsvFelder.h"
#include "app/converters/JournalKonverter.h"
#include "app/converters/Konverter.h"
#include "app/converters/Kostenzeilen.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/IniFiles.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlKunde.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <algorithm>
#include <memory>

namespace futura {

// Callers pass "01.01.0001" as the default of a date column, and the year test turns it into
// TDateTime(), which they then compare against as "no date". An empty text is something else: it
// matches no layout and raises.
TDateTime Datum(const QString& text)
{
    if (text.contains(u'.')) {
        const TDateTime d = ParseConverterDate(text);
        return d.ToDate().year() <= 1 ? TDateTime() : d;
    }
    int jahr = 0, monat = 0, tag = 0;
    // The length is tested before the character is read, which keeps the index in range. The
    // position of the first "-" decides the order: "31-12-2024" has it at index 2 and is read day
    // first, "2024-12-31" at index 4 and is read year first.
    if (text.size() == 10 && text[2] == u'-') {
        tag = text.mid(0, 2).toInt();
        monat = text.mid(3, 2).toInt();
        jahr = text.mid(6, 4).toInt();
    } else if (text.size() == 10 && text[4] == u'-') {
        jahr = text.mid(0, 4).toInt();
        monat = text.mid(5, 2).toInt();
        tag = text.mid(8, 2).toInt();
    } else if (text.size() == 8) {
        jahr = text.mid(0, 4).toInt();
        monat = text.mid(4, 2).toInt();
        tag = text.mid(6, 2).toInt();
    } else {
        throw EConvertError(QStringLiteral("Fehler: %1 ist kein Datum!").arg(text));
    }
    // A part that is no number counts as 0, which no date has.
    TDateTime d;
    // Eight characters are enough to get here, so impossible dates are caught at this point:
    // "20240230" splits into 2024, 2 and 30 and is refused.
    if (!TDateTime::TryEncodeDate(jahr, monat, tag, d))
        throw EConvertError(QStringLiteral("\"%1\" ist kein gültiges Datum").arg(text));
    return d;
}

// "A-1010 Wien" gives the prefix "A", the postcode "1010" and the town " Wien". "Baden-Baden" has
// its "-" at index 5, beyond the limit of 3, so it stays whole as the town.
TOrt OrtTeilen(const QString& text)
{
    TOrt r;
    QString rest = text;
    const qsizetype strich = text.indexOf(u'-');
    if (strich >= 1 && strich <= 3) {
        r.mitPraefix = true;
        r.praefix = text.left(strich);
        rest = text.mid(strich + 1);
    }
    // The postcode candidate is the text up to the first blank, or all of it when there is no
    // blank. It counts only if every character is a digit 0 to 9; otherwise plz stays empty and
    // the candidate remains part of the town.
    const QString plz = rest.left(rest.indexOf(u' ') < 0 ? rest.size() : rest.indexOf(u' '));
    if (!plz.isEmpty() && std::all_of(plz.begin(), plz.end(), [](QChar c) { return c >= u'0' && c <= u'9'; })) {
        r.plz = plz;
        rest = rest.mid(plz.size());
    }
    r.ort = rest;
    return r;
}

namespace {

const QString kEinstellungen = QStringLiteral("FuturaImport.cfg");

// Accepts a null ini, so callers need not care whether the settings file exists: they get their
// default.
QString wert(const TIniFile* ini, const char* abschnitt, const QString& schluessel, const QString& standard)
{
    return ini ? ini->ReadString(QLatin1String(abschnitt), schluessel, standard) : standard;
}
// Returns null when the file does not exist; wert then answers with the defaults.
std::unique_ptr<TIniFile> einstellungen(const QString& cfg)
{
    return QFileInfo::exists(cfg) ? std::make_unique<TIniFile>(cfg, TIniFile::TLesen::Einmal) : nullptr;
}
// [Config] "FieldSeparator": "TAB" a tab, its first character, empty a tab; without it TAB for
// ".txt" (as written), else ";".
QChar trenner(const TIniFile* ini, const QString& ein)
{
    QString sep = wert(ini, "Config", QStringLiteral("FieldSeparator"), QFileInfo(ein).suffix() == QLatin1String("txt") ? QStringLiteral("\t") : QStringLiteral(";"));
    sep.replace(QStringLiteral("TAB"), QStringLiteral("\t"));
    return sep.isEmpty() ? QChar(u'\t') : sep[0];
}

bool kopf(TKonfigurierteZeile& z) { return z.GetConfiguredField(QStringLiteral("TYP")).toUpper() == QLatin1String("KOPF"); }
// The whole trimmed text must be a number: " 30 " gives 30, while "30 Tage" gives the default.
int ganzzahl(const QString& t, int standard)
{
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    return ok ? n : standard;
}

// One class serves four registered variants. fLI selects vendors instead of customers and with
// them other column names; fZiel replaces the counter account by the fixed one. The input is read
// twice, first by stammdaten for the partners and then by buchungen for the journal.
class TVtlImportConverter_Futura : public TVtlImportConverter_VELTARA_BASE {
public:
    TVtlImportConverter_Futura(const char* name, bool li, bool ziel) : fName(QString::fromLatin1(name)), fLI(li), fZiel(ziel) { }
    QString GetFriendlyName() const override { return fName; }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }
    void InitImportFileConfigs() override { SlotAnhaengen("Bewegungsdaten-Datei:", "Futura-Datei|*.Futura;*.txt|TXT-Datei|*.Txt|Alle Dateien|*.*", false); }
    void ConvertFiles() override
    {
        const QString ein = GetInputFileName(0);
        if (ein.isEmpty())
            return;
        // Reset at the start, so that a customer missing in an earlier run of the same object does
        // not suppress this journal.
        fKUMissing = false;
        const QString cfg = QDir(QFileInfo(ein).absolutePath()).filePath(kEinstellungen);
        const std::unique_ptr<TIniFile> ini = einstellungen(cfg);
        // This pass must be finished before fKUMissing is tested below, because stammdaten sets
        // it. For customers the file holds nothing but the header line, since that branch checks
        // and writes no records.
        const QString stamm = ZwischendateiSchreiben(*this, fLI ? QStringLiteral("Lieferant.txt") : QStringLiteral("Kunde.txt"),
                                                     [&](TVtlTextWriter& w) { stammdaten(ein, cfg, ini.get(), w); });
        ImporterAnhaengen(fLI ? QStringLiteral("VTL_LIEFERANT") : QStringLiteral("VTL_KUNDE"), stamm);
        // With a customer missing, no journal is made and the input file is not handed to an
        // importer for deletion.
        if (fKUMissing)
            return;
        const QString journal = ZwischendateiSchreiben(*this, QStringLiteral("Journal.txt"), [&](TVtlTextWriter& w) { buchungen(ein, cfg, ini.get(), w); });
        // The journal is appended after the master data, so vendors precede the bookings that use
        // them. The input's name goes along only when the user asked for deletion.
        ImporterAnhaengen(QStringLiteral("VTL_BEW"), journal, GetDeleteFiles() ? ein : QString());
    }

private:
    // The customer's account number, found by its customer matchcode; "Futura-<nr>" when none has it.
    static QString kundeNachMatchcode(const QString& nr, bool& gefunden)
    {
        // A customer that does not exist is an expected result, told to the caller through
        // gefunden and not by an error.
        TKunde k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKunde_Matchcode(nr);
        k.GetPB()->Curr();
        // A successful status alone is not enough: the matchcode of the record read must equal nr
        // once both are trimmed, so a record with another matchcode is not taken. An empty nr
        // finds nobody. An unknown "4711" yields "Futura-4711".
        gefunden = !nr.isEmpty() && k.GetPB()->status() == 0 && k.LKunde_Matchcode().trimmed() == nr.trimmed();
        return gefunden ? k.LKtonr().trimmed() : QStringLiteral("Futura-") + nr;
    }

    // Uses the "KOPF" records alone; positions carry no partner data that is needed here.
    // Customers are looked up and reported if missing, vendors are written as import lines.
    void stammdaten(const QString& ein, const QString& cfg, const TIniFile* ini, TVtlTextWriter& w)
    {
        // The header line the master-data import reads its columns by.
        w.WriteLine(fLI ? TVtlStammLieferantenImpLine().GetasString() : TVtlStammKundeImpLine().GetasString());
        KonfigurierteDateiLesen(ein, TKonfigurierteDatei {cfg, QChar(), {}}, [&](TKonfigurierteZeile& z) {
            if (!kopf(z))
                return;
            const auto f = [&](const char* name) { return z.GetConfiguredField(QString::fromUtf8(name).toUpper()); };
            if (!fLI) {
                bool gefunden = false;
                kundeNachMatchcode(f("Kunden-Nr"), gefunden);
                if (!gefunden) {
                    // Reading goes on after a miss, so one run reports all missing customers. A
                    // customer with several invoices is reported for each of its headers.
                    fKUMissing = true;
                    QString text = QStringLiteral("Kunde ");
                    for (const char* feld : {"Kunden-Nr", "Name", "Vorname", "Strasse", "Ort"})
                        text += f(feld) + u' ';
                    VtlImportConverter::Melden(7, text + QStringLiteral("existiert nicht!"));
                }
                return;
            }
            TVtlStammLieferantenImpLine l;
            // The vendor keeps the number from the file as its account. buchungen posts to the
            // same column "RgSteller-Nr", so the two must stay in step.
            l.Set(QStringLiteral("KTONR"), f("RgSteller-Nr"));
            const QString name = f("RgSteller");
            // A vendor without a name gets "-", and the matchcode below is copied from NAM1 so
            // that it is filled too.
            l.Set(QStringLiteral("NAM1"), name.isEmpty() ? QStringLiteral("-") : name);
            l.Set(QStringLiteral("MATCHCODE"), l.Get(QStringLiteral("NAM1")));
            l.Set(QStringLiteral("STRA"), f("Strasse"));
            // A header without a place yields no vendor line at all, even though the fields above
            // are already set.
            const QString ort = f("Ort");
            if (ort.isEmpty())
                return;
            const TOrt o = OrtTeilen(ort);
            // [Nation] translates the prefix of the place and falls back to the prefix itself: "A"
            // stays "A" unless the settings have an entry for it.
            l.Set(QStringLiteral("NATION"), wert(ini, "Nation", o.praefix, o.praefix));
            l.Set(QStringLiteral("PLZ"), o.plz);
            l.Set(QStringLiteral("ORT"), o.ort);
            // A missing or non-numeric payment condition becomes code 1.
            l.SetInt(QStringLiteral("ZAHL_KOND_Code"), ganzzahl(f("Zahlungskond"), 1));
            w.WriteLine(l.GetasString());
        });
    }

    // A header record writes no booking; it sets the account, names, counter account and amount
    // that the positions after it draw on. The records must therefore come in file order, each
    // header before its positions.
    void buchungen(const QString& ein, const QString& cfg, const TIniFile* ini, TVtlTextWriter& w)
    {
        const QString nrFeld = fLI ? QStringLiteral("RGSTELLER-NR") : QStringLiteral("KUNDEN-NR");
        // Counts records, starting at 1 and raised before a record is evaluated, so the first
        // record is number 2.
        int zeile = 1;
        QString kopfKonto, kopfVorname, kopfName, kopfSachkonto;
        Currency differenz;
        // differenz starts as the header's amount and loses the gross of each position. A header
        // of 120.00 with positions of 100.00 and 20.00 ends at zero; with 100.00 and 10.00 it ends
        // at 10.00 and a message appears. The bookings are written either way. Before the first
        // header differenz is zero, so nothing is reported then.
        const auto pruefen = [&] {
            if (differenz != Currency())
                VtlImportConverter::Melden(6, QStringLiteral("Soll/Haben-Differenz? Bitte überprüfen Sie die Buchung Zeile %1 %2").arg(zeile).arg(kopfKonto));
        };
        KonfigurierteDateiLesen(ein, TKonfigurierteDatei {cfg, trenner(ini, ein), {}}, [&](TKonfigurierteZeile& z) {
            // fromUtf8 matters for names such as "Währung", whose umlaut takes two bytes in the
            // literal. The names are raised to upper case for the lookup.
            const auto f = [&](const char* name, const char* standard = "") {
                return z.GetConfiguredField(QString::fromUtf8(name).toUpper(), QString::fromUtf8(standard));
            };
            if (kopf(z)) {
                // The previous document is checked before anything of it is overwritten: the
                // message needs the old kopfKonto and a zeile that still points to its last
                // record.
                pruefen();
                ++zeile;
                kopfVorname = f("Vorname");
                kopfName = f("Name");
                kopfSachkonto = f("Konto");
                bool gefunden = false;
                // Vendors are posted under the number in the file, customers under the account
                // found by matchcode.
                kopfKonto = fLI ? z.GetConfiguredField(nrFeld) : kundeNachMatchcode(z.GetConfiguredField(nrFeld), gefunden);
                // Assigned, not added, so a difference already reported does not carry over into
                // the next document.
                differenz = ParseConverterAmount(fLI ? f("Betrag FW", "0") : f("KopfBetragFW", "0"));
                return;
            }
            ++zeile;
            TKonfigurierteBuchung b;
            // The document number comes from the first of three columns that is filled, in the
            // order written here.
            b.belegnummer = f("Rechn.Nr");
            if (b.belegnummer.isEmpty())
                b.belegnummer = f("ExterneBelegnummer");
            if (b.belegnummer.isEmpty())
                b.belegnummer = f("RechnungsNr.");
            const TDateTime rechnung = Datum(f("Rechnungsdat", "01.01.0001")), datum = Datum(f("Datum", "01.01.0001"));
            TDateTime rechnungsdatum;
            // With one date alone, that date becomes the booking date and the invoice date stays
            // empty. With both, "Datum" is the booking date and "Rechnungsdat" the invoice date.
            // With neither, the booking date is empty.
            if (rechnung == TDateTime())
                b.datum = datum;
            else if (datum == TDateTime())
                b.datum = rechnung;
            else {
                rechnungsdatum = rechnung;
                b.datum = datum;
            }
            // Read before the gross, because the fallback below adds the tax to the net amount.
            b.mwst = ParseConverterAmount(fLI ? f("MwSt-Betrag", "0") : f("MwSt-BetragBW", "0"));
            const char* bruttoFeld = fLI ? "PosBetrag FW" : "PosBetragFW.";
            // "@" stands for "no value", which "0" could not, being a possible amount. Without a
            // gross column the gross is built from the net: 100.00 plus 20.00 tax gives 120.00.
            if (f(bruttoFeld, "@") != QLatin1String("@"))
                b.brutto = ParseConverterAmount(f(bruttoFeld, "0"));
            else
                b.brutto = ParseConverterAmount(f("NETTOBETRAG", "0")) + b.mwst;
            b.satz = ParseConverterAmount(f("MwSt-Satz", "0").remove(u'%'));
            b.waehrung = f("Währung", "EUR");
            b.belegart = f("BELEGART", fLI ? "ER" : "AR");
            const QString vorname = f("Vorname"), name = f("Name");
            // A position without its own first or last name takes the header's, with one more
            // blank in front.
            b.text = f("RechnungsNr.") + u' ' + z.GetConfiguredField(nrFeld) + u' ' + (vorname.isEmpty() ? u' ' + kopfVorname : vorname) + u' ' +
                     (name.isEmpty() ? u' ' + kopfName : name);
            b.kosten.kostenstelle = f("KST1");
            b.kosten.kostentraeger = f("KST2");
            b.kosten.kostenart = f("KOSTENART");
            b.kosten.profitcenter = f("PROFITCENTER");
            // The accounts are derived here only if PartnerKonten returns false; otherwise soll
            // and haben stay as it left them, also in the Zielkauf variants. The small lambda
            // reduces f, which has a second parameter, to a function of the name.
            if (!PartnerKonten([&](const char* name) { return f(name); }, b.soll, b.haben)) {
                b.soll = kopfKonto;
                if (fZiel) {
                    // Without the setting the header's "Konto" is used. Tax amount and rate are
                    // cleared after the gross was computed, so the gross still includes the tax
                    // when it was built from the net.
                    b.haben = wert(ini, "Config", QStringLiteral("Zielkaufkonto"), kopfSachkonto);
                    b.mwst = Currency();
                    b.satz = Currency();
                } else {
                    // A position's own account goes before the one of its header.
                    const QString konto = f("Konto");
                    b.haben = konto.isEmpty() ? kopfSachkonto : konto;
                }
            }
            // Done before the test for discarded records, so a discarded position still counts
            // towards the header's amount even though no booking is written for it.
            differenz -= b.brutto;
            TVtlBewImportLine l = b.Zeile();
            l.SetDatum(QStringLiteral("Rechnungsdatum"), rechnungsdatum);
            l.SetDatum(QStringLiteral("Valuta"), Datum(f("Valutadatum", "01.01.0001")));
            if (!z.Verworfen())
                Kostenzeilen::BuchungMitKosten(w, l, b.kosten);
        });
        // The file's last document is checked as well.
        pruefen();
    }

    QString fName;
    bool fLI, fZiel;
    // Set by stammdaten and read by ConvertFiles; it is the sole link between the check of the
    // customers and the decision to write the journal.
    bool fKUMissing = false;
};

// Works in a single pass without master data: ConvertFiles finds the branch and the settings, and
// IwbJournal does the conversion.
class TVtlImportConverter_Futura_IWB : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("Futura Schnittstelle IWB"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }
    void InitImportFileConfigs() override
    {
        SlotAnhaengen("Bewegungsdaten-Datei:", "Futura-Datei|*.Futura;*.txt;*.csv|TXT-Datei|*.Txt|Alle Dateien|*.*", false);
    }
    // The transfers of the open client's branch; the export stays where it is.
    void ConvertFiles() override
    {
        const QString ein = GetInputFileName(0);
        if (ein.isEmpty())
            return;
        // The client's code becomes plain decimal text and IwbJournal compares it as text: code 7
        // matches "7" but not "07". Without an open client it is empty.
        const QString eigene = FibuInfo && FibuInfo->Mandant() ? QString::number(FibuInfo->Mandant()->fCode) : QString();
        const QString cfg = QDir(QFileInfo(ein).absolutePath()).filePath(QStringLiteral("FuturaImportIWB.cfg"));
        const QString journal = ZwischendateiSchreiben(*this, QStringLiteral("Journal.txt"), [&](TVtlTextWriter& w) { IwbJournal(ein, cfg, eigene, w); });
        ImporterAnhaengen(QStringLiteral("VTL_BEW"), journal);
    }
};

} // namespace

// Each transfer is seen from the branch eigene: an outgoing one debits the clearing account, an
// incoming one credits it, and the other side comes from the file. Transfers between two other
// branches are skipped.
void IwbJournal(const QString& ein, const QString& cfg, const QString& eigene, TVtlTextWriter& w)
{
    const std::unique_ptr<TIniFile> ini = einstellungen(cfg);
    TKonfigurierteDatei art {cfg, trenner(ini.get(), ein), {}};
    // A quoted text may hold a line break, whatever the separator.
    art.mehrzeilig = true;
    KonfigurierteDateiLesen(ein, art, [&](TKonfigurierteZeile& z) {
        const auto f = [&](const char* name, const char* standard = "") {
            return z.GetConfiguredField(QString::fromUtf8(name).toUpper(), QString::fromUtf8(standard));
        };
        TKonfigurierteBuchung b;
        b.belegnummer = f("Belegnummer");
        // Dates and amounts are read before the branches are compared, so an unreadable date stops
        // the import even in a transfer that would be skipped.
        b.datum = Datum(f("BELEGDATUM", "01.01.0001"));
        b.mwst = ParseConverterAmount(f("Mwst", "0"));
        b.brutto = ParseConverterAmount(f("Betrag", "0"));
        b.satz = ParseConverterAmount(f("MWST_PROZENTSATZ", "0").remove(u'%'));
        b.waehrung = f("Währung", "EUR");
        b.belegart = f("ART", "IWB");
        b.text = f("Text");
        b.kosten.kostenstelle = f("KST1");
        b.kosten.kostentraeger = f("KST2");
        b.kosten.kostenart = f("KOSTENART");
        b.kosten.profitcenter = f("PROFITCENTER");
        const QString von = f("VON"), nach = f("NACH");
        // A transfer within one branch needs no clearing and is left out, even for the own branch.
        if (von == nach)
            return;
        if (von == eigene) {
            // The clearing account is looked up by the other branch: for a transfer from 7 to 12,
            // with 7 as eigene, it is the entry "12" of [NACH_IWB_KONTO]. Without an entry the
            // section's name itself stands in the account field.
            b.soll = wert(ini.get(), "NACH_IWB_KONTO", nach, QStringLiteral("NACH_IWB_KONTO"));
            b.haben = f("VON_Sachkonto");
            // Replaces the "PROFITCENTER" read above by the branch office on the own side of the
            // transfer.
            b.kosten.profitcenter = f("VON_FILIALE");
            b.text += QStringLiteral(" nach ") + nach + u'/' + f("NACH_FILIALE");
        } else if (nach == eigene) {
            // The mirror image of the outgoing case, with the sending branch as the key in
            // [VON_IWB_KONTO] and the clearing account on the credit side.
            b.haben = wert(ini.get(), "VON_IWB_KONTO", von, QStringLiteral("VON_IWB_KONTO"));
            b.soll = f("NACH_Sachkonto");
            b.kosten.profitcenter = f("NACH_FILIALE");
            b.text += QStringLiteral(" von ") + von + u'/' + f("VON_FILIALE");
        } else {
            return;
        }
        TVtlBewImportLine l = b.Zeile();
        l.SetDatum(QStringLiteral("Valuta"), Datum(f("Valutadatum", "01.01.0001")));
        if (!z.Verworfen())
            Kostenzeilen::BuchungMitKosten(w, l, b.kosten);
    });
}

} // namespace futura

namespace Konverter {
void FuturaRegistrieren()
{
    // The name is both the registration key and, through the constructor, the friendly name, so
    // the two agree for these four variants.
    static const struct {
        const char* name;
        bool li, ziel;
    } varianten[] = {{"Futura Schnittstelle KU", false, false},
                     {"Futura Schnittstelle LI", true, false},
                     {"Futura Schnittstelle Zielkauf", false, true},
                     {"Futura Schnittstelle LI Zielkauf", true, true}};
    // Each factory copies its entry v; the name pointer in it refers to a string literal and stays
    // valid for later calls.
    for (const auto& v : varianten)
        VtlImpCreatorMgr::RegisterImportConverter(QString::fromLatin1(v.name), [v] { return std::make_unique<futura::TVtlImportConverter_Futura>(v.name, v.li, v.ziel); });
    // This name is written a second time in GetFriendlyName of the IWB class; change both
    // together.
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("Futura Schnittstelle IWB"), [] { return std::make_unique<futura::TVtlImportConverter_Futura_IWB>(); });
}
} // namespace Konverter
