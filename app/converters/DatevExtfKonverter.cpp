// "DATEV EXTF CSV": DATEV booking batches (format category 21) and master data of personal
// accounts (category 16) into Journal.txt, Kunde.txt and Lieferant.txt. The options are those of
// the DATEV options form; "EXTFImport.cfg" beside the input adds cards, branches, document types
// by account and the default nation. A slot file beginning with "@" converts every
// "EXTF_*.csv" of its folder that this client has not converted yet, without the options form.

#include "app/converters/FDatevOptionen.h"
#include "app/converters/Konverter.h"
#include "app/converters/Kostenzeilen.h"
#include "app/converters/MappeText.h"
#include "app/converters/framework/DatevDatei.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/Transitkonto.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "app/bookingimport/KoreImportZeile.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/utils/IniFiles.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QSet>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QLabel>
#include <QtWidgets/QFormLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

using DatevDatei::Betrag;
using DatevDatei::Feld;
using VtlImportConverter::Melden;

// What a conversion reads of the options form.
struct TOptionen {
    // An options set is filled by optionenLesen and stays fixed while one slot is converted. The
    // text lists are tested with InKommaListe; the numbers here are what an empty or unreadable
    // edit field falls back to.
    QString belegartKA, belegartER, belegartAR, belegartBA, kundenKreis;
    QString baKonten, kaKonten, ebKonten, ggNstb, filterKonten;
    int sachkontoLen = 4, satz19 = 19, satz7 = 7;
    bool alleDateien = false, steuerIgnorieren = false, keineNullen = false, sachkontoInit = false;
};

TOptionen optionenLesen(const TfmVtlImportConverter_DATEV_KNE& f)
{
    // The document types are trimmed and put in upper case because the conversion compares them
    // with fixed codes such as "BA", "KA" and "BB"; a lower-case "ba" from the form would miss
    // those tests.
    TOptionen o;
    o.belegartKA = f.edBelegart->text().trimmed().toUpper();
    o.belegartER = f.edBelegartER->text().trimmed().toUpper();
    o.belegartAR = f.edBelegartAR->text().trimmed().toUpper();
    o.belegartBA = f.edBelegartBA->text().trimmed().toUpper();
    o.kundenKreis = f.edKundeKontokreis->text().trimmed();
    o.baKonten = f.edBAKonten->text();
    o.kaKonten = f.edKAKonten->text();
    o.ebKonten = f.edEBKonten->text();
    o.ggNstb = f.edggNstb->text();
    o.filterKonten = f.edFilterKOnten->text();
    bool ok = false;
    // toInt answers 0 for text that is not a number, and a length of 0 would turn every non-empty
    // account into a personal account. Hence the ok flag and the fallback to 4. The two rates
    // below follow the same pattern, since a rate of 0 would mean tax-free.
    o.sachkontoLen = f.edSachkontoLen->text().trimmed().toInt(&ok);
    if (!ok)
        o.sachkontoLen = 4;
    o.satz19 = f.ed19Prozent->text().trimmed().toInt(&ok);
    if (!ok)
        o.satz19 = 19;
    o.satz7 = f.ed7Prozent->text().trimmed().toInt(&ok);
    if (!ok)
        o.satz7 = 7;
    o.alleDateien = f.cbAllFiles->isChecked();
    o.steuerIgnorieren = f.cbSteuerschluesselIgnorieren->isChecked();
    o.keineNullen = f.cbKeineFuehrendeNull->isChecked();
    o.sachkontoInit = f.cbSachkontoSteuerInit->isChecked();
    return o;
}

// VAT of a gross amount at rate per cent, to the cent, half away from zero.
Currency mwstAusBrutto(Currency brutto, Currency satz)
{
    // The product of two raw values can exceed 64 bits, so it is formed in 128. A cent is 100 raw
    // units, which is why d carries the extra factor 100. Example: 119.00 at 19 % gives 1190000 x
    // 190000 / (1190000 x 100) = 1900 cents, that is 19.00.
    const __int128 n = __int128(brutto.Raw()) * satz.Raw();
    const __int128 d = (__int128(Currency(100).Raw()) + satz.Raw()) * 100;
    if (d == 0)
        return Currency();
    // Rounding works on the absolute value and the sign comes back at the end, so a reversal of
    // -119.00 yields exactly -19.00 and cancels its original booking.
    const __int128 betrag = n < 0 ? -n : n;
    const __int128 cent = (betrag + d / 2) / d;
    return Currency::FromRaw(int64_t((n < 0 ? -cent : cent) * 100));
}

// Conversion and import are separate phases: ConvertFiles only writes text files and attaches an
// importer to each, StartImport then runs them. The two payroll and CRM converters below derive
// from this class and replace single steps, so changes to the shared helpers reach all three.
class TVtlImportConverter_DATEV_EXTF : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("DATEV EXTF CSV"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }

    void InitImportFileConfigs() override
    {
        // The order of these calls fixes the slot numbers: 0 is the booking file and 1 the
        // master-data file everywhere in this class.
        SlotAnhaengen("Bewegungsdaten-Datei:", "CSV-Datei|*.csv;*.ASC");
        SlotAnhaengen("Kunden-Datei:", "CSV-Datei|*.csv;*.ASC");
    }

    void ConvertFiles() override
    {
        // The form has to be saved before anything is converted, because each conversion loads the
        // options afresh instead of taking them from here.
        ShowOptions();
        if (!GetInputFileName(1).isEmpty()) {
            // The conversion is a statement of its own because it may strip a leading "@" from the
            // slot's name. The file name handed to the importer has to be read after that.
            const QString kunden = DoStammConvert();
            ImporterAnhaengen(QStringLiteral("VTL_KUNDE"), kunden, GetInputFileName(1));
            if (MitLieferanten())
                ImporterAnhaengen(QStringLiteral("VTL_LIEFERANT"), GetTmpOutputDir() + QStringLiteral("Lieferant.txt"));
        }
        // Master data is attached ahead of the bookings, so the importer of the accounts stands
        // before the importer of the lines that use them. An empty slot adds no importer.
        if (!GetInputFileName(0).isEmpty()) {
            const QString journal = DoBewConvert();
            ImporterAnhaengen(QStringLiteral("VTL_BEW"), journal, GetInputFileName(0));
        }
    }

    void StartImport() override
    {
        // The base class has to import first: both the clean-up of the transit account and the
        // balance comparison work on what the client holds after the bookings have arrived.
        TVtlImportConverter_VELTARA_BASE::StartImport();
        if (InternerAdmin) {
            const Transitkonto::TBereinigung r = Transitkonto::CleanUp999(false);
            Melden(6, QStringLiteral("Transitkonto %1 bereinigt: %2 Zeilenpaare zusammengeführt, %3 Belege mit mehreren Zeilen zusammengefasst")
                          .arg(Transitkonto::Kontonummer)
                          .arg(r.Paare)
                          .arg(r.Folgen));
            SaldoDiffPruefen();
        }
    }

    // The source's balance list "SVListe.csv" beside the booking file against the client:
    // every account whose opening or closing balance differs goes into "SaldoDiff.txt".
    void SaldoDiffPruefen()
    {
        // Without a booking file there is no folder to look in, so a run with master data alone
        // leaves no report.
        const QString bew = GetInputFileName(0);
        if (bew.isEmpty())
            return;
        const QDir ordner = QFileInfo(bew).absoluteDir();
        TVtlTextWriter w(ordner.filePath(QStringLiteral("SaldoDiff.txt")), true);
        const QString liste = ordner.filePath(QStringLiteral("SVListe.csv"));
        // The report is opened before this test. With no balance list it is closed without a line,
        // so a report with a heading shows that a comparison took place.
        if (!QFileInfo::exists(liste)) {
            w.Close();
            return;
        }
        w.WriteLine(QStringLiteral("KTONR\tSWS-EB\tQxr-EB\tEB-DIFF\tSWS-Saldo\tQxr-Saldo\t\tSaldo-DIFF"));
        TCSVHelper h;
        h.SetSeperator(u';');
        // These names serve a list that has no heading line. A line starting with "Ktonr", in any
        // case, passes its own column names to the helper instead, wherever it stands in the file.
        h.AddHeader(QStringLiteral("Ktonr;Art;Jahr;M;EB;SOLL;S1;S2;S3;S4;S5;S6;S7;S8;S9;S10;S11;S12;H1;H2;H3;H4;H5;H6;H7;H8;H9;H10;H11;H12"));
        TVtlTextReader r(liste);
        QString z;
        // An amount that is missing or cannot be read counts as zero, so one bad cell shows up as
        // a difference in the report instead of ending the comparison.
        const auto betrag = [&h](const QString& spalte) {
            Currency c;
            return DezimalKommaBetrag(h.GetField(spalte), c) ? c : Currency();
        };
        const auto text = [](Currency c) { return TVtlImportBaseLine::BetragText(c); };
        while (r.ReadLine(z)) {
            if (z.left(5).toUpper() == QLatin1String("KTONR")) {
                h.AddHeader(z);
                continue;
            }
            if (z.trimmed().isEmpty())
                continue;
            h.AddDetail(z);
            QString ktonr = h.GetField(QStringLiteral("Ktonr")).trimmed();
            // A G/L account is padded to four digits, never cut: 12345 stays 12345.
            if (h.GetField(QStringLiteral("Art")).trimmed() == QLatin1String("S") && ktonr.size() < 4)
                ktonr = QString(4 - ktonr.size(), u'0') + ktonr;
            // The lookup uses the padded number. Any status other than 0 is treated as an account
            // the client does not have; it gets a "Fehlt" line and no comparison.
            TKonto k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyKtonr(ktonr);
            k.GetPB()->Curr();
            if (k.GetPB()->status() != 0) {
                w.WriteLine(QStringLiteral("Fehlt: ") + ktonr);
                continue;
            }
            const Currency eb = k.LEB(), saldo = k.LSaldo();
            // The list gives the opening balance without regard to side. Only the word SOLL in its
            // column leaves the sign alone: 100,00 with SOLL is 100.00, with anything else it
            // becomes -100.00.
            Currency quelleEB = betrag(QStringLiteral("EB"));
            if (h.GetField(QStringLiteral("SOLL")).trimmed() != QLatin1String("SOLL"))
                quelleEB = -quelleEB;
            // The closing balance is the opening balance plus all twelve debit and credit columns.
            // Both are added, so the credit columns are expected to bring their own sign: 100.00
            // with S1 = 50,00 and H1 = -30,00 gives 120.00.
            Currency quelleSaldo = quelleEB;
            for (int m = 1; m <= 12; ++m)
                quelleSaldo += betrag(QStringLiteral("S%1").arg(m)) + betrag(QStringLiteral("H%1").arg(m));
            // Both differences are client minus source, so a positive figure means the client
            // holds more. The empty cell matches the doubled tab in the heading and keeps the
            // columns aligned.
            if (quelleEB != eb || quelleSaldo != saldo)
                w.WriteLine(QStringList({ktonr, text(quelleEB), text(eb), text(eb - quelleEB), text(quelleSaldo), text(saldo), QString(), text(saldo - quelleSaldo)})
                                .join(u'\t'));
        }
        w.Close();
    }

    QString GetKontoArt(const QString& konto) const
    {
        // The length alone separates G/L from personal accounts, and an empty number counts as
        // G/L. With length 4 and customer circle "1", 1200 is "S", 10000 is "K" and 70000 is "L":
        // a long number outside the customer circle is a vendor.
        if (konto.size() <= fOpt.sachkontoLen)
            return QStringLiteral("S");
        return InKommaListe(fOpt.kundenKreis, konto.left(1)) ? QStringLiteral("K") : QStringLiteral("L");
    }

protected:
    // This is filled by dateienVorbereiten. GetKontoArt, inListen and the line conversions depend
    // on it, so they may be used only after that call.
    TOptionen fOpt;
    // Whether DoStammConvert writes a vendor file too.
    virtual bool MitLieferanten() const { return true; }

    // The card and branch rule of a booking text: "KARTE rest" with KARTE in the configured
    // "Karten" puts the branch of "rest" before the document number of the open item.
    static void textRegeln(TVtlBewImportLine& l, const QString& text, const QString& nr, const QString& karten, const TIniFile& cfg)
    {
        // The test asks for more than 0, so a text that begins with a blank has no card word and
        // is left alone.
        const qsizetype blank = text.indexOf(u' ');
        if (blank > 0 && InKommaListe(karten, text.left(blank))) {
            const QString rest = text.mid(blank + 1);
            // A branch without an entry stands for itself. With Karten = KARTE and the entry
            // Mitte=01, "KARTE Mitte" and number 4711 give "01-4711"; without the entry they give
            // "Mitte-4711". An entry that is left empty gives the plain number.
            const QString filiale = cfg.ReadString(QStringLiteral("Filialen"), rest, rest);
            l.Set(QStringLiteral("Rechnungsnummer"), filiale.isEmpty() ? nr : filiale + u'-' + nr);
        }
    }

    void ShowOptions()
    {
        // The booking slot decides when both are filled: its name tells whether the form appears.
        // The master-data slot counts only if there is no booking file.
        QString datei = GetInputFileName(0);
        if (datei.isEmpty())
            datei = GetInputFileName(1);
        if (datei.isEmpty())
            return;
        TfmVtlImportConverter_DATEV_KNE f(Application().MainForm());
        f.Laden();
        // The "@" test stands first so that the form is not even opened in an unattended run.
        // Cancelling raises a silent exception, which ends ConvertFiles before a file has been
        // written.
        if (!datei.startsWith(u'@') && f.ShowModal() != mrOk)
            throw ESilentRIViolation(QStringLiteral("Abbruch"));
        // Saving is the hand-over: dateienVorbereiten builds a second form, loads these settings
        // into it and reads the options there.
        f.Speichern();
    }

    // The work folder's list of converted files of the open client.
    static QString bereitsDatei()
    {
        // The list is kept per client, since the same file may rightly be converted for several.
        // With no client open the code is 0 and a list without a number is used.
        const int32_t m = FibuInfo && FibuInfo->Mandant() ? int32_t(FibuInfo->Mandant()->fCode) : 0;
        const QString ordner = QDir(ProgImportOrdnerUSR).filePath(QStringLiteral("DATEV EXTF CSV"));
        QDir().mkpath(ordner);
        return QDir(ordner).filePath(m != 0 ? QStringLiteral("already_%1.txt").arg(m) : QStringLiteral("already.txt"));
    }

    // The files a slot names, with the options and the list of converted files brought up to
    // date. In all-files mode a file this client converted already is passed over (and said so).
    QStringList dateienVorbereiten(int slot, bool& alleDateien, std::unique_ptr<TIniFile>& cfg, const QString& muster = QStringLiteral("EXTF_*.csv"))
    {
        QString datei = GetInputFileName(slot);
        // This form is never shown. It serves only to load the saved settings, which also makes
        // the method work for a slot whose options were confirmed earlier.
        TfmVtlImportConverter_DATEV_KNE f;
        f.Laden();
        fOpt = optionenLesen(f);
        alleDateien = datei.startsWith(u'@') || fOpt.alleDateien;
        if (datei.startsWith(u'@')) {
            // The "@" is a marker and not part of the path. It is removed from the slot too,
            // because later readers of the slot's name, such as the importer, need the real file.
            datei = datei.mid(1);
            SetInputFileName(slot, datei);
        }
        f.Speichern();
        const QFileInfo fi(datei);
        // The configuration is created on each way out of this method, so callers may dereference
        // it without a test even when the list of files comes back empty.
        cfg = std::make_unique<TIniFile>(QDir(fi.absolutePath()).filePath(QStringLiteral("EXTFImport.cfg")));
        // A single file that the user picked is converted whether or not it is on the list of
        // converted files; converting it again is then a deliberate choice.
        if (!alleDateien)
            return {fi.absoluteFilePath()};
        QStringList bereits;
        if (QFileInfo::exists(bereitsDatei())) {
            TVtlTextReader r(bereitsDatei());
            QString z;
            while (r.ReadLine(z))
                if (!z.trimmed().isEmpty())
                    bereits << z.trimmed();
        }
        QStringList r;
        QDir ordner(fi.absolutePath());
        // In all-files mode the slot's name only supplies the folder. The files come from the
        // pattern in name order, ignoring case, so the same folder gives the same sequence of
        // bookings on each run.
        const QStringList gefunden = ordner.entryList({muster}, QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QString& n : gefunden) {
            const QString voll = ordner.absoluteFilePath(n);
            // Paths are compared in their absolute form and without regard to case.
            // alsUebernommenMerken has to receive the same form, or the file would be offered
            // again.
            if (bereits.contains(voll, Qt::CaseInsensitive)) {
                Melden(6, QStringLiteral("%1 wurde bereits übernommen und wird übersprungen").arg(voll));
                continue;
            }
            r << voll;
        }
        return r;
    }

    void alsUebernommenMerken(const QString& datei)
    {
        // The list is read anew for each file and written back whole and sorted. That keeps
        // entries from earlier runs, while a path already present leaves the file untouched.
        QStringList bereits;
        if (QFileInfo::exists(bereitsDatei())) {
            TVtlTextReader r(bereitsDatei());
            QString z;
            while (r.ReadLine(z))
                if (!z.trimmed().isEmpty())
                    bereits << z.trimmed();
        }
        if (bereits.contains(datei, Qt::CaseInsensitive))
            return;
        bereits << datei;
        bereits.sort(Qt::CaseInsensitive);
        TVtlTextWriter w(bereitsDatei(), true);
        for (const QString& z : bereits)
            w.WriteLine(z);
        w.Close();
    }

    // A file's accepted header, or none (said so in the protocol).
    static std::optional<DatevDatei::TKopf> kopf(TVtlTextReader& r, const QString& datei, bool alleDateien, const char* kategorie)
    {
        QString z;
        // An empty optional tells the caller to pass over this file only. The reason is already in
        // the protocol, and the remaining files are still converted.
        if (!r.ReadLine(z)) {
            Melden(7, QStringLiteral("%1: Die Datei ist leer").arg(datei));
            return std::nullopt;
        }
        const DatevDatei::TKopf k = DatevDatei::KopfPruefen(z);
        if (!k.gueltig) {
            Melden(7, QStringLiteral("%1 Zeile 1: Keine DATEV-EXTF-Datei (Kopfzeile \"EXTF\" mit mindestens 22 Feldern erwartet)").arg(datei));
            return std::nullopt;
        }
        // The category matters only when a folder is swept, because booking batches and master
        // data share the "EXTF_" pattern there. A file chosen singly is read in whatever category
        // its header states.
        if (alleDateien && k.kategorie != QLatin1String(kategorie)) {
            Melden(6, QStringLiteral("%1: Formatkategorie %2 wird hier nicht gelesen").arg(datei, k.kategorie));
            return std::nullopt;
        }
        return k;
    }

    // The fields of a record; none for an empty line and for one with fewer than 40 fields,
    // which is named with its file and line.
    static QStringList felder(const QString& z, const TVtlTextReader& r, const char* was)
    {
        // An empty list is the signal to skip the record. Blank lines are passed over silently,
        // while a short record is reported, since it may be a booking that got cut off.
        if (z.trimmed().isEmpty())
            return {};
        const QStringList f = CsvTeilen(z, u';', u'"');
        if (f.size() >= 40)
            return f;
        Melden(7, QStringLiteral("%1 Zeile %2: %3 hat %4 statt mindestens 40 Felder (abgeschnitten?) und wird nicht übernommen")
                      .arg(r.Datei()).arg(r.Zeile()).arg(QString::fromUtf8(was)).arg(f.size()));
        return {};
    }

    // A record that spans lines inside quotes is joined with blanks.
    static bool datensatz(TVtlTextReader& r, QString& z)
    {
        if (!r.ReadLine(z))
            return false;
        QString weiter;
        // An odd number of quotes means that a quoted field is still open at the end of the line.
        // A doubled quote inside a field adds two and so does not disturb the count. Example:
        // "Haus and A";1 on two lines become "Haus A";1. If the file ends first, the record is
        // returned as far as it was read.
        while (z.count(u'"') % 2 == 1 && r.ReadLine(weiter))
            z += u' ' + weiter;
        return true;
    }

    // The master-data file of slot 1 into Kunde.txt (and Lieferant.txt); answers the customer file.
    virtual QString DoStammConvert()
    {
        const QString kunde = GetTmpOutputDir() + QStringLiteral("Kunde.txt");
        const QString lieferant = GetTmpOutputDir() + QStringLiteral("Lieferant.txt");
        TVtlTextWriter wk(kunde, true), wl(lieferant, true);
        // Both files get their first line from an untouched line object before any record is read,
        // so they exist with that line even if no account follows.
        wk.WriteLine(TVtlStammKundeImpLine().GetasString());
        wl.WriteLine(TVtlStammLieferantenImpLine().GetasString());
        bool alle = false;
        std::unique_ptr<TIniFile> cfg;
        // This call comes before the loop because it supplies three things at once: the files, the
        // configuration for the default nation and the options that GetKontoArt needs.
        const QStringList dateien = dateienVorbereiten(1, alle, cfg);
        const QString nation = cfg->ReadString(QStringLiteral("Default"), QStringLiteral("Nation"), QStringLiteral("DE"));
        for (const QString& datei : dateien) {
            TVtlTextReader r(datei);
            if (alle)
                alsUebernommenMerken(datei);
            if (!kopf(r, datei, alle, "16"))
                continue;
            QString z;
            bool erste = true;
            while (true) {
                try {
                    // A record the reader rejects is reported and the loop asks for the next one.
                    // The flag for the first record stays set in that case, so a heading that
                    // follows is still recognised.
                    if (!datensatz(r, z))
                        break;
                } catch (const EConvertError& e) {
                    Melden(7, QString::fromUtf8(e.what()));
                    continue;
                }
                // The heading is optional. Only the first record is tested for it, with and
                // without quotes; if it does not begin with "Konto" it is converted as data.
                if (erste) {
                    erste = false;
                    if (z.left(5).toUpper() == QLatin1String("KONTO") || z.left(7).toUpper() == QLatin1String("\"KONTO\""))
                        continue;
                }
                const QStringList f = felder(z, r, "Der Stammdatensatz");
                if (f.isEmpty())
                    continue;
                const QString konto = Feld(f, 1).trimmed();
                const QString art = GetKontoArt(konto);
                // Master data is taken for personal accounts only; a number short enough to be a
                // G/L account is passed over without a message.
                if (art == QLatin1String("S"))
                    continue;
                const bool istKunde = art == QLatin1String("K");
                QString name1, name2;
                bool ok = false;
                // A missing type counts as 2, a company, and text that is not a number becomes 0.
                // A type above 2 collects no name here and later leaves the names restored from
                // the client as they are.
                const int typ = Feld(f, 7).trimmed().isEmpty() ? 2 : Feld(f, 7).trimmed().toInt(&ok);
                if (typ == 0)
                    name1 = Feld(f, 6);
                else if (typ == 1)
                    name1 = QStringList({Feld(f, 4), Feld(f, 5)}).filter(QRegularExpression(QStringLiteral("\\S"))).join(u' ');
                else if (typ == 2) {
                    name1 = Feld(f, 2);
                    name2 = Feld(f, 3);
                }
                const QString matchcode = Feld(f, 8);
                const QString anrede = Feld(f, 11).trimmed().toUpper();
                // Code 0 means that the form of address is unknown. It is not written further
                // down, so a code the client already holds survives.
                const int anredeCode = anrede == QLatin1String("FRAU") ? 1 : (anrede == QLatin1String("HERR") || anrede == QLatin1String("HERRN")) ? 2
                                                                       : anrede == QLatin1String("FIRMA")                                          ? 3
                                                                                                                                                    : 0;
                // The nation is taken from the address, then from the first two letters of the VAT
                // id's country field, then from the configuration. "Nation" in the configuration
                // defaults to DE.
                QString nat = Feld(f, 20).trimmed();
                if (nat.isEmpty())
                    nat = Feld(f, 9).left(2);
                if (nat.isEmpty())
                    nat = nation;
                TVtlStammKundeImpLine kl;
                TVtlStammLieferantenImpLine ll;
                // Both line objects exist, but only the one matching the account kind is filled
                // and written. The reference allows one sequence of Set calls for both, with n()
                // choosing the field name.
                TVtlImportBaseLine& l = istKunde ? static_cast<TVtlImportBaseLine&>(kl) : ll;
                // The field names of the two line classes, customer first.
                const auto n = [istKunde](const char* kunde, const char* lieferant) { return QLatin1String(istKunde ? kunde : lieferant); };
                // The number has to be set before the stored record is fetched, as it says which
                // account to restore. The file's values come after that; restoring later would put
                // old data over them.
                l.Set(n("Kontonummer", "KTONR"), konto);
                if (istKunde)
                    kl.RestoreFromDB();
                else
                    ll.RestoreFromDB();
                // Unlike a vendor's, a customer's name the file leaves empty comes back from the client.
                const QString alt = istKunde ? l.Get(n("Name1", "NAM1")) : QString();
                if (typ <= 2) {
                    l.Set(n("Name1", "NAM1"), name1);
                    if (typ == 2)
                        l.Set(n("Name2", "NAM2"), name2);
                }
                l.Set(n("Matchcode", "MATCHCODE"), matchcode);
                // The name must not stay empty. The order is the customer's stored name, then the
                // matchcode, then "*": a new account with no name but the matchcode MUELLER is
                // called MUELLER.
                if (l.Get(n("Name1", "NAM1")).isEmpty())
                    l.Set(n("Name1", "NAM1"), !alt.isEmpty() ? alt : !matchcode.isEmpty() ? matchcode : QStringLiteral("*"));
                // The file splits the VAT id into country and number, and the line wants it in one
                // piece: "DE" and "123456789" become "DE123456789".
                l.Set(n("UID_Nummer", "UIDNR"), Feld(f, 9) + Feld(f, 10));
                if (anredeCode)
                    l.SetInt(n("AnredeCode", "ANREDE_Code"), anredeCode);
                l.Set(n("Strasse", "STRA"), Feld(f, 16));
                l.Set(n("Plz", "PLZ"), Feld(f, 18));
                l.Set(n("Ort", "ORT"), Feld(f, 19));
                l.Set(n("Nation_Code", "NAT_KZ"), nat);
                l.Set(n("Telefon1", "TELEFON"), Feld(f, 29));
                l.Set(n("Email", "EMAIL"), Feld(f, 33));
                l.Set(n("Fax", "TELEFAX"), Feld(f, 37));
                // Only customer lines have this field. An empty cell is skipped so that the
                // payment terms kept by the client are not replaced by 0.
                if (istKunde && !Feld(f, 109).isEmpty())
                    l.SetInt(QStringLiteral("Zahlungsbedingung_Code"), Feld(f, 109).trimmed().toInt());
                (istKunde ? wk : wl).WriteLine(l.GetasString());
            }
        }
        wk.Close();
        wl.Close();
        return kunde;
    }

    bool inListen(const QString& k) const
    {
        // The accounts in these three lists get special treatment: they count as money or balance
        // accounts, so no tax rule or tax set-up is applied to them as ordinary G/L accounts.
        return InKommaListe(fOpt.baKonten, k) || InKommaListe(fOpt.kaKonten, k) || InKommaListe(fOpt.ebKonten, k);
    }
    // A plain account: a G/L account outside the bank, cash and opening-balance lists.
    bool schlicht(const QString& k) const { return k.size() <= fOpt.sachkontoLen && !inListen(k); }

    // The VAT nation (ISO code) and VAT id of a customer or vendor account of the client, once per
    // account and run; a G/L or unknown account gives neither. An id's own nation wins.
    struct TEUPartner {
        QString nation, uid;
    };
    TEUPartner euPartner(const QString& konto) const
    {
        // The cache also holds accounts for which nothing was found. That spares G/L accounts,
        // which occur in many lines, two fruitless lookups each time.
        if (auto it = fEUPartner.constFind(konto); it != fEUPartner.constEnd())
            return *it;
        TEUPartner p;
        int32_t nationID = 0, uidID = 0;
        bool gefunden = false;
        // The account is looked up as a customer first and as a vendor only if that fails, so a
        // number used by both answers with the customer's data.
        TKunde k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKtonr(konto);
        k.GetPB()->Curr();
        if (k.GetPB()->status() == 0) {
            gefunden = true;
            nationID = k.fMwst_Nation_ID;
            uidID = k.fAdresse_UIDNR_ID;
        } else {
            TLieferant li;
            li.GetPB()->SetStatusFilter({4, 9});
            li.SetKeyKtonr(konto);
            li.GetPB()->Curr();
            if (li.GetPB()->status() == 0) {
                gefunden = true;
                nationID = li.fMwst_Nation_ID;
                uidID = li.fAdresse_UIDNR_ID;
            }
        }
        if (gefunden) {
            TBaseNation n;
            if (nationID != 0 && LiesID(n, nationID))
                p.nation = n.LISO_Code().trimmed();
            TBaseAdresseUIDNR u;
            if (uidID != 0 && LiesID(u, uidID)) {
                p.uid = u.LUID_Nummer().trimmed();
                // The first two letters of the id replace the nation when they differ: a partner
                // kept under DE with an id starting ATU ends up as AT. The word KEINE stands for
                // "no id" and must not be cut to a nation "KE".
                if (!p.uid.isEmpty() && p.uid.toUpper() != QLatin1String("KEINE") && p.uid.left(2) != p.nation)
                    p.nation = p.uid.left(2);
            }
        }
        fEUPartner.insert(konto, p);
        return p;
    }

    // "Sachkonten Seuerbar Init": a G/L account without VAT kind outside the bank, cash and
    // opening-balance lists takes the tax set-up of its booking: the key's VAT kind, the
    // company's home tax office, tax area 2 up to 10 % (else 1) and the rate record of the
    // office's nation that has the booking's rate (else the nation's first).
    void sachkontoSteuerInit(const QString& nr, TMwstart art, Currency satz) const
    {
        // Each account is handled at most once per run, so the first booking that brings a rate
        // decides its set-up and later bookings with another rate do not change it.
        if (nr.isEmpty() || nr.size() > fOpt.sachkontoLen || inListen(nr) || fSteuerInit.contains(nr))
            return;
        // The number is noted before the lookups. An account that fails one of the tests below is
        // therefore not tried again, and its message appears once instead of with each booking.
        fSteuerInit.insert(nr);
        TSachkonto sk;
        sk.GetPB()->SetStatusFilter({4, 9});
        sk.SetKeyKontonummer(nr);
        sk.GetPB()->Curr();
        // An account that already has a VAT kind was set up by someone and keeps it; only accounts
        // still at maKeine are completed.
        if (sk.GetPB()->status() != 0 || sk.LMwst_Art_Nr() != maKeine)
            return;
        TBaseHausfinanzamt amt;
        if (!firmenStamm || firmenStamm->fHausfinanzamt_ID == 0 || !LiesID(amt, firmenStamm->fHausfinanzamt_ID)) {
            Melden(7, QStringLiteral("Sachkonto %1: die Firma hat kein Hausfinanzamt, die Steuer wird nicht eingerichtet.").arg(nr));
            return;
        }
        TBaseMwstBereich bereich;
        bereich.GetPB()->SetStatusFilter({4, 9});
        // The comparison includes 10 itself: 7 % and 10 % select area 2, while 19 % and 20 %
        // select area 1.
        bereich.SetKeyCode(satz <= Currency(10) ? 2 : 1);
        bereich.GetPB()->Get(5);
        const QString nation = amt.LNation_Code().trimmed();
        int32_t prozent = 0;
        TBaseMwstProzent p;
        p.GetPB()->SetStatusFilter({4, 9});
        p.SetKeyNation(nation, 0);
        for (p.GetPB()->Get(9); p.GetPB()->status() == 0; p.GetPB()->Next()) {
            if (prozent == 0)
                prozent = p.fID;
            if (p.LNation_Code().trimmed() != nation)
                break;
            if (Currency(p.fProzentsatz) == satz) {
                prozent = p.fID;
                break;
            }
        }
        // This writes to the client while the files are still being converted, ahead of the
        // import. All fields change in one transaction, so a failure does not leave the account
        // half set up.
        RunInTransaction([&] {
            sk.GetPB()->SetStatusFilter({});
            sk.SMwst_Art_Nr(art);
            sk.fHausfinanzamt_ID = amt.fID;
            // If the area is not found, the account keeps the area it had; the VAT kind, the tax
            // office and the rate are written all the same.
            if (bereich.GetPB()->status() == 0)
                sk.fMwst_Bereich_ID = bereich.fID;
            sk.fMwst_Prozent_ID = prozent;
            sk.GetPB()->Update();
        });
        Melden(6, QStringLiteral("Sachkonto %1: Steuer eingerichtet (%2 %).").arg(nr, TVtlImportBaseLine::BetragText(satz)));
    }

    // An account of the client that is a collective account of personal accounts.
    // Looked up once per account and run: a batch names the same accounts again and again.
    bool sammelkonto(const QString& k) const
    {
        // An entry is kept for both answers, so "not a collective account" is remembered too.
        if (auto it = fSammelkonten.constFind(k); it != fSammelkonten.constEnd())
            return *it;
        const bool r = sammelkontoLesen(k);
        fSammelkonten.insert(k, r);
        return r;
    }
    static bool sammelkontoLesen(const QString& k)
    {
        TSachkonto s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyKontonummer(k);
        s.GetPB()->Curr();
        // Either of the two collective-account flags is enough. An account missing in the client
        // is treated as an ordinary one.
        return s.GetPB()->status() == 0 && (s.LIstPersSammelkonto() || s.LIstPersSammelkonto2());
    }

    // The number of the company's opening-balance account, read once per run; without one the
    // source's account stays and the protocol says so once.
    QString ebKontoDerFirma() const
    {
        // The optional has two kinds of empty: without a value the account has not been read yet,
        // while an empty string means it was read and the company has none. That difference keeps
        // the message to one per run.
        if (!fEbKonto) {
            TBaseSachkonto sk;
            fEbKonto = firmenStamm && firmenStamm->fEB_Konto_ID != 0 && LiesID(sk, firmenStamm->fEB_Konto_ID) ? sk.LKtonr().trimmed() : QString();
            if (fEbKonto->isEmpty())
                Melden(7, QStringLiteral("Die Firma hat kein EB-Konto: die Eröffnungsbilanzkonten der Datei bleiben stehen."));
        }
        return *fEbKonto;
    }

    QString DoBewConvert()
    {
        const QString journal = GetTmpOutputDir() + QStringLiteral("Journal.txt");
        TVtlTextWriter w(journal, true);
        bool alle = false;
        std::unique_ptr<TIniFile> cfg;
        // The options, the configuration and the list of files are all set by this call, so it has
        // to stand before the first use of cfg and fOpt.
        const QStringList dateien = dateienVorbereiten(0, alle, cfg);
        const QString karten = cfg->ReadString(QStringLiteral("Default"), QStringLiteral("Karten"), QString());
        const bool info1 = cfg->ReadString(QStringLiteral("Default"), QStringLiteral("Beleginfo1"), QString()) == QLatin1String("J");
        const bool info2 = cfg->ReadString(QStringLiteral("Default"), QStringLiteral("Beleginfo2"), QString()) == QLatin1String("J");
        // The document type waiting for its second line lives here and not in zeileUmsetzen,
        // because it has to survive from one line to the next.
        QString wartend;
        // Bank and cash bookings are held back until all files are read, so they follow the
        // invoices and other bookings, even those from a later file.
        QStringList nachher;
        for (const QString& datei : dateien) {
            TVtlTextReader r(datei);
            if (alle)
                alsUebernommenMerken(datei);
            const auto k = kopf(r, datei, alle, "21");
            if (!k)
                continue;
            QString z;
            try {
                // The second line is dropped unread by content. If reading it raises an error,
                // that is reported and the bookings are still converted.
                r.ReadLine(z); // the column headings
            } catch (const EConvertError& e) {
                Melden(7, QString::fromUtf8(e.what()));
            }
            while (true) {
                try {
                    if (!r.ReadLine(z))
                        break;
                    const QStringList f = felder(z, r, "Die Buchungszeile");
                    if (f.isEmpty())
                        continue;
                    // A fresh line and a fresh cost part for each record keep values of the
                    // previous booking, such as a VAT id, from carrying over into one that leaves
                    // them empty.
                    TVtlBewImportLine l;
                    TKostenanteil kosten;
                    if (!zeileUmsetzen(f, *k, *cfg, karten, info1, info2, wartend, l, kosten))
                        continue;
                    // The type is read back from the finished line, because account entries in the
                    // configuration and the tax rules may have changed it since the accounts were
                    // classified.
                    const QString belegart = l.Get(QStringLiteral("Belegart"));
                    // A booking may give several lines. They are written or held back together,
                    // since a cost line belongs to the booking directly before it.
                    const QStringList zeilen = Kostenzeilen::Zeilen(l, kosten);
                    if (belegart == QLatin1String("BA") || belegart == QLatin1String("KA"))
                        nachher << zeilen;
                    else
                        for (const QString& z : zeilen)
                            w.WriteLine(z);
                } catch (const EConvertError& e) {
                    // The line is left out and named; the other bookings still come.
                    Melden(7, QStringLiteral("%1 Zeile %2: %3").arg(datei).arg(r.Zeile()).arg(QString::fromUtf8(e.what())));
                }
            }
        }
        for (const QString& n : nachher)
            w.WriteLine(n);
        w.Close();
        return journal;
    }

    // Fills one booking line from one record and answers false if it is to be left out. The
    // account numbers exist twice: konto and gegen as the file has them, soll and haben after
    // padding and replacement. Rules on either side of that step therefore see different numbers,
    // and moving one across changes what it matches.
    bool zeileUmsetzen(const QStringList& f, const DatevDatei::TKopf& kopf, TIniFile& cfg, const QString& karten, bool info1, bool info2,
                       QString& wartend, TVtlBewImportLine& l, TKostenanteil& kosten) const
    {
        const QString konto = Feld(f, 7).trimmed(), gegen = Feld(f, 8).trimmed();
        // Despite its name, this is true as soon as one of the two accounts is in the list.
        const auto beide = [&](const QString& liste) { return InKommaListe(liste, konto) || InKommaListe(liste, gegen); };
        l.SetInt(QStringLiteral("Lfnd_Nr"), 0);
        l.SetDatum(QStringLiteral("Belegdatum"), DatevDatei::Datum(Feld(f, 10), kopf.jahr));
        // The first match wins, so the order is a ranking: closing batches, opening balance, bank,
        // cash, vendor, customer, then the rest. A customer's payment, 10000 against a bank
        // account 1200, thus gets the bank type and not the invoice type.
        QString belegart;
        if (kopf.abschluss || beide(fOpt.ggNstb))
            belegart = QStringLiteral("BB");
        else if (beide(fOpt.ebKonten))
            belegart = QStringLiteral("EB");
        else if (beide(fOpt.baKonten))
            belegart = fOpt.belegartBA;
        else if (beide(fOpt.kaKonten))
            belegart = QStringLiteral("KA");
        else if (GetKontoArt(konto) == QLatin1String("L") || GetKontoArt(gegen) == QLatin1String("L"))
            belegart = fOpt.belegartER;
        else if (GetKontoArt(konto) == QLatin1String("K") || GetKontoArt(gegen) == QLatin1String("K"))
            belegart = fOpt.belegartAR;
        else
            belegart = fOpt.belegartKA;
        // The credit-note mark of either field outranks the type found from the accounts, but the
        // configuration's entries by account can still replace it below.
        if (Feld(f, 26) == QLatin1String("G") || Feld(f, 101) == QLatin1String("GU"))
            belegart = QStringLiteral("GU");
        const QString nr = Feld(f, 11).trimmed();
        // The document number must have a value, so "1" stands in for an empty one. The invoice
        // number stays empty, since a made-up one would name an open item that does not exist.
        l.Set(QStringLiteral("Belegnummer"), nr.isEmpty() ? QStringLiteral("1") : nr);
        l.Set(QStringLiteral("Rechnungsnummer"), nr);
        const QString f12 = Feld(f, 12).trimmed();
        // Six digits in this field are read as a due date; anything else is an ordinary reference.
        // A document of 1 March due on 31 March gives 30 net days. A date of 0 means it could not
        // be read, and then no days are set.
        if (f12.size() == 6 && std::all_of(f12.begin(), f12.end(), [](QChar c) { return c.isDigit(); })) {
            const TDateTime faellig = DatevDatei::Datum(f12, kopf.jahr);
            if (double(faellig) != 0)
                l.SetInt(QStringLiteral("Nettotage"), int64_t(std::llround(double(faellig) - double(l.GetDatum(QStringLiteral("Belegdatum"))))));
        }
        // For cash bookings this field carries the document number and replaces the one set above.
        if (!f12.isEmpty() && belegart == QLatin1String("KA"))
            l.Set(QStringLiteral("Belegnummer"), f12);
        QString text = Feld(f, 14);
        if (Feld(f, 15) == QLatin1String("1"))
            l.Set(QStringLiteral("Mahnsperre_Short"), QStringLiteral("J"));
        // The card rule has to run after the invoice number was set, because it overwrites it, and
        // before the extra texts are added, because it takes everything after the first blank as
        // the branch.
        textRegeln(l, text, nr, karten, cfg);
        // The line break is placed only between two non-empty parts, so a missing text leaves no
        // blank line.
        const auto anhaengen = [](const QString& a, const QString& b) { return a.isEmpty() ? b : b.isEmpty() ? a : a + QStringLiteral("\r\n") + b; };
        if (info1)
            text = anhaengen(text, Feld(f, 22));
        if (info2)
            text = anhaengen(text, Feld(f, 24));
        l.Set(QStringLiteral("Buchungstext"), text);
        // Cost centre, quantity and a branch's profit centre ("Fil. <code> ..." in the text); the
        // booking line holds only the cost centre, so the others come with a cost line.
        kosten.kostenstelle = Feld(f, 37);
        // An empty quantity stays unset instead of becoming "0,00".
        if (!Feld(f, 39).trimmed().isEmpty())
            kosten.menge = TVtlImportBaseLine::BetragText(Betrag(f, 39));
        if (const qsizetype fil = text.indexOf(QLatin1String("Fil. ")); fil >= 0) {
            // The code runs from behind the marker to the next blank: "Fil. 012 Mitte" gives 012.
            // If no blank follows, the profit centre stays empty. The search covers the added
            // document texts as well.
            const qsizetype von = fil + 5, leer = text.indexOf(u' ', von);
            kosten.profitcenter = leer < 0 ? QString() : text.mid(von, leer - von);
        }
        l.Set(QStringLiteral("Waehrung"), Feld(f, 3).isEmpty() ? kopf.waehrung : Feld(f, 3));
        // Contra accounts that are collective accounts of personal accounts go through 9999, and
        // two such lines in a row share the first one's document type.
        QString gk = gegen;
        // Example: two collective-account lines in a row are found to be ER and KA. The first
        // stores ER, the second takes ER and clears the store, and a third would begin a new pair.
        // Any line in between whose contra account is not a collective one breaks the pair.
        if (!gk.isEmpty() && gk.size() <= fOpt.sachkontoLen && sammelkonto(gk)) {
            gk = QStringLiteral("9999");
            if (wartend.isEmpty())
                wartend = belegart;
            else {
                belegart = wartend;
                wartend.clear();
            }
        } else {
            wartend.clear();
        }
        QString soll, haben;
        const QString uid = Feld(f, 40).trimmed();
        // The mark says on which side the main account stands; everything other than S is credit.
        // The VAT id follows the main account to its side, and its first two letters give that
        // side's nation.
        if (Feld(f, 2).trimmed().toUpper() == QLatin1String("S")) {
            soll = konto;
            haben = gk;
            l.Set(QStringLiteral("Soll_UIDNummer"), uid);
            if (!uid.isEmpty())
                l.Set(QStringLiteral("Soll_Mwst_Nation"), uid.left(2));
        } else {
            soll = gk;
            haben = konto;
            l.Set(QStringLiteral("Haben_UIDNummer"), uid);
            if (!uid.isEmpty())
                l.Set(QStringLiteral("Haben_Mwst_Nation"), uid.left(2));
        }
        // Zeros are removed first and the number is then padded to the length from the file's
        // header. With length 4, 0001200 becomes 1200 if the option is set, and 12 becomes 0012.
        // An empty number is not padded, so a missing account does not turn into 0000.
        for (QString* k : {&soll, &haben}) {
            if (fOpt.keineNullen)
                while (k->startsWith(u'0'))
                    k->remove(0, 1);
            if (!k->isEmpty() && k->size() < kopf.kontolaenge)
                *k = QString(kopf.kontolaenge - k->size(), u'0') + *k;
        }
        // The source's opening-balance accounts become the company's own.
        for (QString* k : {&haben, &soll})
            if (InKommaListe(fOpt.ebKonten, *k)) {
                // The comparison above uses the padded number, so the list has to hold the
                // accounts in that form to be matched here.
                const QString eb = ebKontoDerFirma();
                if (!eb.isEmpty())
                    *k = eb;
            }
        // The keys in the configuration are the final account numbers, after padding and
        // replacement. Each lookup has the previous result as its default, so an entry for the
        // credit account wins over one for the debit account.
        belegart = cfg.ReadString(QStringLiteral("Belegart"), soll, belegart);
        belegart = cfg.ReadString(QStringLiteral("Belegart"), haben, belegart);
        l.Set(QStringLiteral("Soll_Konto"), soll);
        l.Set(QStringLiteral("Haben_Konto"), haben);
        const Currency brutto = Betrag(f, 1);
        l.SetBetrag(QStringLiteral("Brutto"), brutto);
        // An empty rate of exchange is left unset, as a rate of 0 would be a statement of its own.
        if (!Feld(f, 4).isEmpty())
            l.SetBetrag(QStringLiteral("Kurs"), Betrag(f, 4));
        // The value -1 means that no rate has been decided, which differs from 0, a booking known
        // to be tax-free. The steps below test for it before computing any tax.
        Currency satz(-1);
        bool eu = false;
        const Currency s19(fOpt.satz19), s7(fOpt.satz7);
        // If neither side is a plain G/L account, for instance customer 10000 against bank 1200,
        // the booking only moves money and the key's rate is set to 0. Otherwise, with the option
        // on, both accounts are offered for the tax set-up.
        const auto kontoRegel = [&](TMwstart art) {
            if (!schlicht(soll) && (inListen(haben) || haben.size() > fOpt.sachkontoLen))
                satz = Currency();
            if (fOpt.sachkontoInit && satz != Currency())
                for (const QString* k : {&soll, &haben})
                    sachkontoSteuerInit(*k, art, satz);
        };
        const auto bereich2 = [&] {
            l.SetInt(QStringLiteral("Soll_Mwst_Bereich_Code"), 2);
            l.SetInt(QStringLiteral("Haben_Mwst_Bereich_Code"), 2);
        };
        // Both sides receive the same code, because at this point it is not known which of them is
        // the partner's account.
        const auto lieferart = [&](const char* soll, const char* haben, const char* wert) {
            l.Set(QLatin1String(soll), QLatin1String(wert));
            l.Set(QLatin1String(haben), QLatin1String(wert));
        };
        if (belegart != QLatin1String("EB") && !fOpt.steuerIgnorieren) {
            // An empty or unreadable key becomes 0 and falls to the default branch, which leaves
            // the rate undecided. Opening balances and runs that ignore tax keys get there by
            // skipping the switch.
            switch (Feld(f, 9).trimmed().toInt()) {
            case 1: case 40: satz = Currency(); break;
            // The area has to be set along with the reduced rate. The rate comes from the options,
            // so it need not be 7.
            case 2: satz = s7; bereich2(); kontoRegel(maUmsatzsteuer); break;
            case 3: satz = s19; kontoRegel(maUmsatzsteuer); break;
            case 5: case 7: satz = Currency(16); break;
            case 8: case 91: case 92: case 98: satz = s7; bereich2(); kontoRegel(maVorsteuer); break;
            case 9: case 99: satz = s19; kontoRegel(maVorsteuer); break;
            // Keys marked as EU set no rate. The flag keeps the rate open below, where it would
            // otherwise be turned into 0, and has the partner's nation and id looked up.
            case 19: lieferart("Soll_LI_UID_Lieferart_Short", "Haben_LI_UID_Lieferart_Short", "E"); eu = true; break;
            case 29:
                if (belegart == QLatin1String("BB"))
                    belegart = QStringLiteral("BBS");
                satz = s19;
                break;
            case 34: case 94: lieferart("Soll_LI_UID_Lieferart_Short", "Haben_LI_UID_Lieferart_Short", "R"); eu = true; break;
            case 46: lieferart("Soll_KU_UID_Lieferart_Short", "Haben_KU_UID_Lieferart_Short", "B"); break;
            // A cent is 100 raw units, so a raw value of 65000 is 6.5 per cent. The raw form is
            // needed because the whole-number constructor used for the other rates cannot express
            // the half.
            case 96: satz = Currency::FromRaw(65000); break;
            case 97: satz = Currency(16); kontoRegel(maVorsteuer); break;
            default: break;
            }
        }
        // This has to come before the step that forces BB to rate 0 and VAT kind K. Renamed to
        // BBS, a closing entry with tax escapes that step and keeps its rate.
        if (belegart == QLatin1String("BB") && (eu || satz > Currency()))
            belegart = QStringLiteral("BBS");
        if (eu) {
            // The partner's VAT nation and id as the client keeps them, the debit side first;
            // without an id the home nation's code stands for it.
            TEUPartner p = euPartner(soll);
            if (p.nation.isEmpty())
                p = euPartner(haben);
            QString nation = p.nation;
            const QString id = p.uid.isEmpty() ? QStringLiteral("AT") : p.uid;
            // A configured standard rate of 20 is taken as the sign of an Austrian company. The
            // partner's nation must differ from the home nation: with 20, AT or nothing becomes
            // DE; with any other rate, DE or nothing becomes AT.
            if (fOpt.satz19 == 20) {
                if (nation == QLatin1String("AT") || nation.isEmpty())
                    nation = QStringLiteral("DE");
            } else if (nation == QLatin1String("DE") || nation.isEmpty()) {
                nation = QStringLiteral("AT");
            }
            // Both sides are written, which also replaces the id and nation taken from the
            // record's own field further up.
            for (const char* s : {"Soll", "Haben"}) {
                l.Set(QLatin1String(s) + QStringLiteral("_Mwst_Nation"), nation);
                l.Set(QLatin1String(s) + QStringLiteral("_UIDNummer"), id);
            }
        }
        // A rate stated in the record outranks the one from the tax key. "0" and "0,00" count as
        // not stated, since otherwise they would wipe out the key's rate.
        const QString f41 = Feld(f, 41).trimmed();
        if (!f41.isEmpty() && f41 != QLatin1String("0,00") && f41 != QLatin1String("0"))
            satz = Betrag(f, 41);
        Currency mwst;
        if (!Feld(f, 6).isEmpty()) {
            l.Set(QStringLiteral("Waehrung_Inland"), Feld(f, 6));
            const Currency inland = Betrag(f, 5);
            l.SetBetrag(QStringLiteral("Brutto_Inland"), inland);
            if (satz != Currency(-1))
                l.SetBetrag(QStringLiteral("Mwst_Inland"), mwstAusBrutto(inland, satz));
        }
        if (!Feld(f, 13).isEmpty()) {
            Currency skonto = Betrag(f, 13);
            // A discount on a vendor account with the main account in debit changes its sign: 5,00
            // is written as -5.00. The test works on the final accounts, the side on the original
            // mark.
            if ((GetKontoArt(soll) == QLatin1String("L") || GetKontoArt(haben) == QLatin1String("L")) && Feld(f, 2).trimmed().toUpper() == QLatin1String("S"))
                skonto = -skonto;
            l.SetBetrag(QStringLiteral("Skonto"), skonto);
        }
        // Opening and untaxed closing entries, and lines locked against automatic tax by the "K"
        // mark, are tax-free whatever was found before. Both sides get VAT kind K.
        if (Feld(f, 42) == QLatin1String("K") || belegart == QLatin1String("EB") || belegart == QLatin1String("BB")) {
            satz = Currency();
            l.Set(QStringLiteral("Soll_Mwst_Art_Short"), QStringLiteral("K"));
            l.Set(QStringLiteral("Haben_Mwst_Art_Short"), QStringLiteral("K"));
        }
        // A booking still without a rate is declared tax-free unless one of its accounts starts
        // with 4 or it is an EU case. Those go out with -1 and no VAT amount, so the question
        // stays visibly open in the line.
        if (satz == Currency(-1) && !soll.startsWith(u'4') && !haben.startsWith(u'4') && !eu)
            satz = Currency();
        // VAT is computed only now, after the last rule that can change the rate; earlier it could
        // contradict the percentage in the same line.
        if (satz != Currency(-1))
            mwst = mwstAusBrutto(brutto, satz);
        l.SetMwstProzent(satz);
        if (satz != Currency(-1))
            l.SetBetrag(QStringLiteral("Mwst"), mwst);
        l.Set(QStringLiteral("Belegart"), belegart);
        // The filter compares the numbers as the file has them, before padding or replacement. One
        // match on either side is enough to leave the line out.
        return !(beide(fOpt.filterKonten));
    }

protected:
    // These caches are mutable because the const conversion methods fill them. They live as long
    // as the converter, so changes to the client's accounts during a run are not noticed by them.
    // The last one is used by the payroll converter only.
    mutable std::optional<QString> fEbKonto;
    mutable QHash<QString, TEUPartner> fEUPartner;
    mutable QSet<QString> fSteuerInit;
    mutable QHash<QString, bool> fSammelkonten;
    mutable QHash<QString, std::optional<Currency>> fKoreKonten;
};

// "julitec": DATEV EXTF bookings with the contacts of the CRM's export (";"-separated, or the
// workbook itself) as customers 220000 + their customer number. A workbook is read as the text
// its first sheet saves as, in a file of the converter's temporary folder that goes afterwards.
class TVtlImportConverter_DATEV_EXTF_CRM : public TVtlImportConverter_DATEV_EXTF {
public:
    QString GetFriendlyName() const override { return QStringLiteral("julitec"); }
    void InitImportFileConfigs() override
    {
        SlotAnhaengen("Bewegungsdaten-Datei:", "CSV-Datei|*.csv;*.ASC");
        SlotAnhaengen("Kunden-Datei:", "CSV-Datei|*.csv;*.xlsx");
    }

protected:
    // This keeps ConvertFiles from attaching a vendor importer for a file that the override below
    // does not write.
    bool MitLieferanten() const override { return false; }

    QString DoStammConvert() override
    {
        const QString kunde = GetTmpOutputDir() + QStringLiteral("Kunde.txt");
        TVtlTextWriter wk(kunde, true);
        wk.WriteLine(TVtlStammKundeImpLine().GetasString());
        bool alle = false;
        std::unique_ptr<TIniFile> cfg;
        const QStringList dateien = dateienVorbereiten(1, alle, cfg);
        for (const QString& datei : dateien) {
            if (alle)
                alsUebernommenMerken(datei);
            QString lesen = datei;
            // A value here marks the workbook case. It decides the encoding of the reader and
            // tells the guard which file to remove; the user's own export is not touched.
            std::optional<QString> tabelle;
            if (QFileInfo(datei).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0) {
                tabelle = GetTmpOutputDir() + QFileInfo(datei).completeBaseName() + QStringLiteral("_.csv");
                TVtlTextWriter t(*tabelle, true, TTextKodierung::Utf8);
                for (const QString& z : MappeText::ErstesBlattAlsText(datei))
                    t.WriteLine(z);
                // The file has to be closed here so that its text is complete before the reader
                // opens it.
                t.Close();
                lesen = *tabelle;
            }
            // The guard covers the early "continue" and exceptions as well. It is declared before
            // the reader and therefore runs after the reader is gone; Windows would refuse to
            // delete a file that is still open.
            const auto weg = qScopeGuard([&tabelle] {
                if (tabelle)
                    QFile::remove(*tabelle);
            });
            TVtlTextReader r(lesen, tabelle ? TTextKodierung::Utf8 : TTextKodierung::Ansi);
            QString z;
            // The heading is the only proof that this is the right export: the columns are read by
            // position, so another layout would fill the wrong fields. A file that fails is named
            // and passed over.
            if (!r.ReadLine(z) || CsvTeilen(z, u';', u'"').size() < 57 || Feld(CsvTeilen(z, u';', u'"'), 1) != QLatin1String("Link")) {
                Melden(7, QStringLiteral("%1 Zeile 1: Kein julitec-Kontaktexport (Kopfzeile \"Link\" mit mindestens 57 Feldern erwartet)").arg(datei));
                continue;
            }
            while (datensatz(r, z)) {
                const QStringList f = felder(z, r, "Der Kontakt");
                // Contacts of other kinds are passed over silently. The comparison is exact,
                // including case.
                if (f.isEmpty() || Feld(f, 5) != QLatin1String("Kunde"))
                    continue;
                TVtlStammKundeImpLine l;
                // The fixed offset moves the CRM's numbers into the customer range: customer 123
                // becomes account 220123. The same contact thus reaches the same account on each
                // run.
                const QString konto = QString::number(Feld(f, 8).trimmed().toLongLong() + 220000);
                l.Set(QStringLiteral("Kontonummer"), konto);
                // As in the DATEV conversion, the stored record is fetched once the number is
                // known, and the fields of the export are laid over it.
                l.RestoreFromDB();
                l.SetInt(QStringLiteral("AnzeigeKennzeichen"), 1);
                l.Set(QStringLiteral("Name1"), Feld(f, 19));
                l.Set(QStringLiteral("Name2"), Feld(f, 20));
                l.Set(QStringLiteral("Name3"), Feld(f, 21));
                l.Set(QStringLiteral("Matchcode"), Feld(f, 2));
                // A contact without a first name line is shown under its account number, so the
                // record does not go out nameless.
                if (l.Get(QStringLiteral("Name1")).isEmpty())
                    l.Set(QStringLiteral("Name1"), !konto.isEmpty() ? konto : !Feld(f, 2).isEmpty() ? Feld(f, 2) : QStringLiteral("*"));
                l.Set(QStringLiteral("UID_Nummer"), Feld(f, 30));
                // If none of the cases fits, the code restored from the client stays. The literal
                // with the umlaut is a QStringLiteral because QLatin1String would take its UTF-8
                // bytes as two characters.
                const QString geschlecht = Feld(f, 52);
                if (geschlecht == QLatin1String("Weiblich"))
                    l.SetInt(QStringLiteral("AnredeCode"), 1);
                else if (geschlecht == QStringLiteral("Männlich") || Feld(f, 11).toUpper() == QLatin1String("HERRN"))
                    l.SetInt(QStringLiteral("AnredeCode"), 2);
                else if (geschlecht == QLatin1String("Organisation"))
                    l.SetInt(QStringLiteral("AnredeCode"), 3);
                l.Set(QStringLiteral("Strasse"), Feld(f, 25));
                l.Set(QStringLiteral("Plz"), Feld(f, 26));
                l.Set(QStringLiteral("Ort"), Feld(f, 27));
                l.Set(QStringLiteral("Telefon1"), Feld(f, 33));
                l.Set(QStringLiteral("Email"), Feld(f, 3));
                wk.WriteLine(l.GetasString());
            }
        }
        wk.Close();
        return kunde;
    }
};

// "SWS Lohn": payroll postings of the SWS payroll system (";"-separated, in all-files mode every
// "DEV_*.txt" of the folder), sorted by account pair and cost centre, a cost line (cost centre and
// net amount at the account's rate) after each line on a cost-accounting account, and then merged
// like the grouping converter does. It shares the
// options, "EXTFImport.cfg", the work folder and the list of converted files with DATEV EXTF.
class TVtlImportConverter_DATEV_SWS_LOHN : public TVtlImportConverter_DATEV_EXTF {
public:
    QString GetFriendlyName() const override { return QStringLiteral("SWS Lohn"); }
    void InitImportFileConfigs() override { SlotAnhaengen("Bewegungsdaten-Datei:", "TXT-Datei|*.txt;*.ASC"); }
    void ConvertFiles() override
    {
        // There is only one slot, and ShowOptions is not called: DoLohnConvert brings up its own
        // variant of the form.
        if (GetInputFileName(0).isEmpty())
            return;
        ImporterAnhaengen(QStringLiteral("VTL_BEW"), DoLohnConvert(), GetInputFileName(0));
    }
    // Neither the transit clean-up nor the balance comparison of DATEV EXTF.
    void StartImport() override { TVtlImportConverter_VELTARA_BASE::StartImport(); }

private:
    QString DoLohnConvert()
    {
        {
            // The block ends the form's life before dateienVorbereiten loads another one from the
            // saved settings.
            TfmVtlImportConverter_DATEV_KNE f(Application().MainForm());
            f.Laden();
            // Payroll lines use a single document type, the one for G/L postings. The invoice
            // types are hidden together with their labels, and the remaining label loses its
            // distinction.
            for (QLineEdit* e : {f.edBelegartER, f.edBelegartAR})
                e->setVisible(false);
            if (auto* form = f.findChild<QFormLayout*>()) {
                for (QLineEdit* e : {f.edBelegartER, f.edBelegartAR})
                    if (QWidget* l = form->labelForField(e))
                        l->setVisible(false);
                if (auto* l = qobject_cast<QLabel*>(form->labelForField(f.edBelegart)))
                    l->setText(QStringLiteral("Belegart"));
            }
            if (!GetInputFileName(0).startsWith(u'@') && f.ShowModal() != mrOk)
                throw ESilentRIViolation(QStringLiteral("Abbruch"));
            // Without saving, the choices just made would be lost, as the options are read from
            // the saved settings in the next step.
            f.Speichern();
        }
        bool alle = false;
        std::unique_ptr<TIniFile> cfg;
        const QStringList dateien = dateienVorbereiten(0, alle, cfg, QStringLiteral("DEV_*.txt"));
        const QString karten = cfg->ReadString(QStringLiteral("Default"), QStringLiteral("Karten"), QString());
        const QString journal = GetTmpOutputDir() + QStringLiteral("Journal.txt");
        TVtlTextWriter w(journal, true);
        // Account pairs are numbered in the order in which they first appear. The list stands
        // outside the loop, so a pair keeps its number in all files of the run.
        QStringList schluessel;
        for (const QString& datei : dateien) {
            struct TEintrag {
                QStringList f;
                QString sortierung;
            };
            std::vector<TEintrag> eintraege;
            {
                TVtlTextReader r(datei);
                QString z;
                while (r.ReadLine(z)) {
                    QStringList f = CsvTeilen(z, u';', u'"');
                    // Lines with fewer than 14 fields are dropped without a message. The direct
                    // index accesses below rely on this test.
                    if (f.size() < 14)
                        continue;
                    const QString s = f[8] + u'#' + f[4];
                    if (!schluessel.contains(s))
                        schluessel << s;
                    // The sort key is text, so the pair's number is padded to seven digits;
                    // unpadded, 10 would sort before 9. The third pair with cost centre 200 gives
                    // "0000002200".
                    eintraege.push_back({f, QStringLiteral("%1").arg(schluessel.indexOf(s), 7, 10, QLatin1Char('0')) + f[9]});
                }
            }
            // A stable sort keeps lines with the same pair and cost centre in file order. Each
            // file is sorted for itself and written before the next one is read.
            std::stable_sort(eintraege.begin(), eintraege.end(), [](const TEintrag& a, const TEintrag& b) { return a.sortierung < b.sortierung; });
            for (const TEintrag& e : eintraege)
                lohnZeile(w, e.f, *cfg, karten, datei);
            // The file is noted after its lines are written. If a line ends the conversion with an
            // exception, the file stays off the list and can be converted again.
            if (alle)
                alsUebernommenMerken(datei);
        }
        w.Close();
        // The grouping step gets its input under another name because its result goes to the same
        // folder.
        const QString tmp = journal + QStringLiteral(".tmp");
        // QFile::rename does not overwrite an existing target, so a leftover from an earlier run
        // has to go first.
        QFile::remove(tmp);
        if (!QFile::rename(journal, tmp))
            throw EInOutError(QStringLiteral("Die Datei %1 kann nicht nach %2 umbenannt werden").arg(journal, tmp));
        return Konverter::VeltaraGruppieren(tmp, GetTmpOutputDir());
    }

    // gross x 100 / (100 + rate) to four decimals, written "#0.00" with a decimal comma; each
    // step rounds half away from zero.
    static QString nettoText(Currency brutto, Currency satz)
    {
        // Doubling both sides avoids a fraction for the half: 5 / 2 becomes (10 + 2) / 4 = 3. The
        // sign is handled apart, so -5 / 2 gives -3.
        const auto runden = [](__int128 n, __int128 d) {
            const __int128 a = n < 0 ? -n : n;
            const __int128 q = (2 * a + d) / (2 * d);
            return n < 0 ? -q : q;
        };
        // Example: 100.00 at 19 % is 1000000 x 1000000 / 1190000 = 840336 raw units, then 8403
        // cents, written "84,03". The intermediate rounding is part of the result and can differ
        // in the last cent from rounding once.
        const __int128 netto = runden(__int128(brutto.Raw()) * Currency(100).Raw(), (Currency(100) + satz).Raw());
        const __int128 cent = runden(netto, Currency::Scale / 100);
        // The sign is written separately because whole and cents are split by division: -0.50
        // would otherwise lose its minus, as its whole part is 0.
        const long long c = (long long)(cent < 0 ? -cent : cent);
        return QStringLiteral("%1%2,%3").arg(cent < 0 ? QStringLiteral("-") : QString()).arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0'));
    }

    // A G/L account with cost accounting, and its VAT rate (0 without one).
    bool koreKonto(const QString& nr, Currency& satz) const
    {
        // An entry without a value records that the account has no cost accounting. In that case
        // satz is left as the caller set it, which lets the caller ask for the second account with
        // the same variable.
        auto it = fKoreKonten.constFind(nr);
        if (it == fKoreKonten.constEnd()) {
            Currency c;
            it = fKoreKonten.insert(nr, koreKontoLesen(nr, c) ? std::optional<Currency>(c) : std::nullopt);
        }
        if (*it)
            satz = **it;
        return it->has_value();
    }
    static bool koreKontoLesen(const QString& nr, Currency& satz)
    {
        TSachkonto s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyKontonummer(nr);
        s.GetPB()->Curr();
        if (s.GetPB()->status() != 0 || s.LKostenrechnung_Nr() == kkOhne)
            return false;
        TBaseMwstProzent p;
        // An account with cost accounting but no rate record counts as rate 0, so its net amount
        // equals the gross amount.
        satz = LiesID(p, s.fMwst_Prozent_ID) ? Currency(p.fProzentsatz) : Currency();
        return true;
    }

    void lohnZeile(TVtlTextWriter& w, const QStringList& roh, const TIniFile& cfg, const QString& karten, const QString& datei) const
    {
        // Fields are counted from 1 here, while the list starts at 0. A missing field gives an
        // empty string, and enclosing quotes are removed only as a pair.
        const auto feld = [&](int n) {
            QString v = roh.value(n - 1);
            if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"'))
                v = v.mid(1, v.size() - 2);
            return v;
        };
        TVtlBewImportLine l;
        l.SetInt(QStringLiteral("Lfnd_Nr"), 1);
        const QString d = feld(8).trimmed();
        TDateTime datum(0);
        if (!d.isEmpty()) {
            // The date must be eight digits, day first: 31012025 is 31 January 2025. An empty
            // field leaves the date at 0, while an invalid one raises an error that DoLohnConvert
            // does not catch, so it ends the whole conversion.
            const QDate q = QDate::fromString(d.left(8), QStringLiteral("ddMMyyyy"));
            if (!q.isValid())
                throw EConvertError(QStringLiteral("%1: \"%2\" ist kein Datum").arg(datei, d));
            datum = TDateTime::FromDate(q);
        }
        l.SetDatum(QStringLiteral("Belegdatum"), datum);
        QString belegart = fOpt.belegartKA;
        // Without a document number the posting month takes its place: 31 January 2025 gives
        // "202501", which puts the postings of one month under one number. With no date either, it
        // stays empty.
        const QString nr = feld(6).trimmed().isEmpty() && double(datum) != 0 ? datum.ToDate().toString(QStringLiteral("yyyyMM")) : feld(6).trimmed();
        l.Set(QStringLiteral("Belegnummer"), nr);
        const QString text = feld(14);
        l.Set(QStringLiteral("Buchungstext"), text);
        textRegeln(l, text, nr, karten, cfg);
        l.Set(QStringLiteral("Waehrung"), feld(1));
        const bool s = feld(2).trimmed() == QLatin1String("S");
        // With S the account in field 9 is the debit side and the one in field 5 the credit side;
        // any other mark swaps them.
        const QString soll = (s ? feld(9) : feld(5)).trimmed(), haben = (s ? feld(5) : feld(9)).trimmed();
        l.Set(QStringLiteral("Soll_Konto"), soll);
        l.Set(QStringLiteral("Haben_Konto"), haben);
        belegart = cfg.ReadString(QStringLiteral("Belegart"), soll, belegart);
        // The credit account's entry is read last and wins, as in the DATEV conversion.
        belegart = cfg.ReadString(QStringLiteral("Belegart"), haben, belegart);
        l.Set(QStringLiteral("Belegart"), belegart);
        Currency brutto;
        if (!DezimalKommaBetrag(feld(3), brutto))
            brutto = Currency();
        Currency satz;
        // The debit account is asked first, and the credit account only if the debit one has no
        // cost accounting. So a booking gets one cost line at most, at the rate of the account
        // that was found.
        const bool sollKore = koreKonto(soll, satz);
        const bool habenKore = !sollKore && koreKonto(haben, satz);
        const QString kst = feld(10).trimmed();
        QString kore;
        if ((sollKore || habenKore) && !kst.isEmpty()) {
            // In the cost-line form of our booking import: cost centre and net amount;
            QStringList k(KoreImportZeile::AnzahlFelder);
            // The constants of the cost-line form count from 1, hence the -1 for the list index.
            // Fields not set here stay empty but keep their tabs, as the form depends on position.
            k[KoreImportZeile::Satzart - 1] = QStringLiteral("K");
            k[KoreImportZeile::Kostenstelle - 1] = kst;
            k[KoreImportZeile::Betrag - 1] = nettoText(brutto, satz);
            // no side: the cost line belongs to the line's G/L movement
            kore = k.join(u'\t') + u'\t';
            // The mark must be set before the booking line is written, since it announces the cost
            // line that comes next.
            l.Set(QStringLiteral("Kore_Zeilen"), QStringLiteral("J"));
        }
        l.SetBetrag(QStringLiteral("Brutto"), brutto);
        // The rate goes out as undecided (-1) although satz may be known: that rate was read only
        // to find the net amount of the cost line.
        l.SetMwstProzent(Currency(-1));
        w.WriteLine(l.GetasString());
        if (!kore.isEmpty())
            w.WriteLine(kore);
    }
};

} // namespace

namespace Konverter {
void DatevExtfRegistrieren()
{
    // The factory makes a new converter on each call, so options and caches start out empty. The
    // name is the same text that GetFriendlyName returns and has to be changed in both places.
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("DATEV EXTF CSV"), [] { return std::make_unique<TVtlImportConverter_DATEV_EXTF>(); });
}
void JulitecRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("julitec"), [] { return std::make_unique<TVtlImportConverter_DATEV_EXTF_CRM>(); });
}
void SwsLohnRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("SWS Lohn"), [] { return std::make_unique<TVtlImportConverter_DATEV_SWS_LOHN>(); });
}
} // namespace Konverter
