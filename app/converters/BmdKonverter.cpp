// "BMD Schnittstelle" (and "BMD Schnittstelle FIBU", the same under another name): BMD's master
// data (STAMMERF) into Sachkonto.txt, Kunde.txt and Lieferant.txt, its booking file (BUERF, also
// zipped) and the cash book's (BUERFKA) into Journal.txt and Journal_KA.txt, with the split lines
// of a receipt balanced against its collective line and the cost lines as K lines. "BMD.cfg"
// beside the input (or in the program folder) holds the options.

#include "app/converters/BmdKonfig.h"
#include "base/records/MkDBAPIW.h"
#include "app/converters/Einzieher.h"
#include "app/converters/FDatevOptionen.h"
#include "app/converters/Konverter.h"
#include "app/converters/KonverterRechnen.h"
#include "app/converters/KonverterSuche.h"
#include "app/converters/framework/BmdSatz.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "app/bookingimport/ImportOP.h"
#include "app/bookingimport/KoreImportZeile.h"

#include "base/forms/UiServices.h"
#include "base/utils/IniFiles.h"
#include "base/utils/Ziputils.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/LiesID.h"
#include "platform/DesktopLauncher.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>

#include <cmath>
#include <memory>
#include <optional>

namespace {

namespace F = BuerfFeld;
using VtlImportConverter::Melden;
using Bmd::Auffuellen;
using Bmd::OhneNullen;

// Account 0 means no account and becomes empty, which the tests for one-sided bookings rely on.
// Leading zeros are lost by the detour through a number; TranslateKonto puts them back where the
// client has them.
QString kontoText(int64_t n) { return n == 0 ? QString() : QString::number(n); }

QString entquoten(const QString& t) { return TextEntquoten(t); }

Currency absBetrag(Currency c) { return c < Currency() ? -c : c; }


// A Currency counts ten-thousandths, so the amount is rounded to whole cents and multiplied by
// 100: 12.346 becomes 1235 cents and raw 123500, which is 12.35.
Currency aufCent(double v) { return Currency::FromRaw(int64_t(std::llround(v * 100.0)) * 100); }

// Meant for comparisons with a tolerance and for ratios. Amounts worked out this way return
// through aufCent, so no fraction of a cent enters a booking.
double alsDouble(Currency c) { return double(c.Raw()) / 10000.0; }

// A header-layout file; the fixed layout's positions are not known here, so such a file is
// refused rather than read wrongly.
void festesFormatAblehnen(const QString& datei)
{
    throw EConvertError(QStringLiteral("%1: Die Datei hat das feste BMD-Satzformat ohne Kopfzeile; eingelesen werden BMD-Dateien mit Kopfzeile (Spaltennamen).")
                            .arg(datei));
}

// Runs up to three input files through one pass each: the master data become three partner and
// account files, the two booking files one journal each. ConvertFiles queues every result for its
// importer. For bookings each record goes through zeileBauen, which makes the line, and ausgeben,
// which holds, balances or writes it. Both work on the same TLauf, the open remainder of the
// current collective receipt. The account cache, the "LG" account and the direct-debit collection
// are members because several steps need them.
class TVtlImportConverter_BMD : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("BMD Schnittstelle"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(1), QString()); }
    // The direct-debit customers the master-data conversion found.
    const QSet<QString>& EinzugsKunden() { return fEinzieher.Kundenliste(); }

    void InitImportFileConfigs() override
    {
        // The order of these calls fixes the slot numbers used everywhere else: 0 master data, 1
        // bookings, 2 cash book.
        SlotAnhaengen("Stammdaten-Datei:", "BMD-Datei|STAMMERF;*.fix;*.dat;*.txt|TXT-Datei|*.Txt|Alle Dateien|*.*");
        SlotAnhaengen("Bewegungsdaten-Datei:", "BMD-Datei|BUERF;*.fix;*.dat;*.txt;*.zip|TXT-Datei|*.Txt|Alle Dateien|*.*");
        SlotAnhaengen("Bewegungsdaten-Datei 2:", "BMD-Datei|BUERFKA;*.fix;*.dat;*.txt|TXT-Datei|*.Txt|Alle Dateien|*.*");
    }

    void StartImport() override
    {
        // The unpacked archive goes whatever becomes of the run.
        struct TAufraeumen {
            std::unique_ptr<QTemporaryDir>& d;
            // Resetting the pointer deletes the temporary folder with its contents. Being a
            // destructor, it also runs when the import ends by exception.
            ~TAufraeumen() { d.reset(); }
        } aufraeumen {fUnZipDir};
        // A fresh collector for each start, so customers found in an earlier run do not get into
        // this one.
        fEinzieher = TVtlImpEinzieherMgr();
        fEinzieher.SetSource(QStringLiteral("BMD Import"));
        TVtlImportConverter_VELTARA_BASE::StartImport();
        // Asked only after the base class has finished, because the flag is raised while the files
        // are converted.
        if (fEinzieherGewuenscht)
            fEinzieher.EinzieherAnlegenMelden();
    }

    void ConvertFiles() override
    {
        // the look-ups of a long file read one snapshot, not a lock per read
        const TEngineReadScope einSchnappschuss;
        // The name the user chose is kept, since the slot is about to point to the unpacked file.
        // The importer is given both: the journal to read and this original name.
        const QString bewOriginal = GetInputFileName(1);
        if (!bewOriginal.isEmpty() && QFileInfo(bewOriginal).suffix().toUpper() == QLatin1String("ZIP"))
            SetInputFileName(1, zipEntpacken(bewOriginal));
        if (!GetInputFileName(0).isEmpty()) {
            // Master data are queued ahead of the bookings, so accounts and partners from the same
            // run are imported before the journal that refers to them.
            const QString ordner = ConvertStammdaten();
            ImporterAnhaengen(QStringLiteral("VTL_SACHKONTO"), ordner + QStringLiteral("Sachkonto.txt"));
            ImporterAnhaengen(QStringLiteral("VTL_KUNDE"), ordner + QStringLiteral("Kunde.txt"));
            ImporterAnhaengen(QStringLiteral("VTL_LIEFERANT"), ordner + QStringLiteral("Lieferant.txt"), GetInputFileName(0));
        }
        // The slot is tested again here because unpacking may have left it empty; an archive
        // without a usable file then adds no booking import.
        if (!GetInputFileName(1).isEmpty())
            ImporterAnhaengen(QStringLiteral("VTL_BEW"), ConvertBuchungen(GetInputFileName(1), QString()), bewOriginal);
        if (!GetInputFileName(2).isEmpty())
            ImporterAnhaengen(QStringLiteral("VTL_BEW"), ConvertBuchungen(GetInputFileName(2), QStringLiteral("_KA")), GetInputFileName(2));
    }

    // An account as read, as the client spells it: itself, else with one or two leading zeros
    // when only that exists; computed once per account and conversion.
    QString TranslateKonto(const QString& a)
    {
        if (a.isEmpty())
            return a;
        if (auto it = fTranslate.constFind(a); it != fTranslate.constEnd())
            return *it;
        // Stays as read when no spelling exists, so a missing account shows up under the number
        // from the file. That outcome is cached too. With only "02800" in the client, "2800" is
        // returned as "02800".
        QString r = a;
        for (const QString& k : {a, u'0' + a, QStringLiteral("00") + a})
            if (KontoVorhanden(k)) {
                r = k;
                break;
            }
        fTranslate.insert(a, r);
        return r;
    }

private:
    // The archive unpacked into a folder of its own; the first ".csv" in listing order, a
    // subfolder searched before the next entry. Entries with absolute or ".." paths are refused
    // by the unzip itself. No ".csv" at all: the slot stays empty, and the protocol says so.
    QString zipEntpacken(const QString& archiv)
    {
        // Held as a member and not as a local, because the unpacked file is read long after this
        // method has returned.
        fUnZipDir = std::make_unique<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("BMDZIP-XXXXXX")));
        if (!fUnZipDir->isValid())
            throw EInOutError(QStringLiteral("Der temporäre Ordner für %1 kann nicht angelegt werden").arg(archiv));
        UnzipFile(archiv, fUnZipDir->path(), true);
        const QString gefunden = ersteCsv(QDir(fUnZipDir->path()));
        if (gefunden.isEmpty())
            Melden(7, QStringLiteral("%1: Das Archiv enthält keine CSV-Datei; es werden keine Buchungen daraus importiert.").arg(archiv));
        return gefunden;
    }

    static QString ersteCsv(const QDir& d)
    {
        // The sort flags put files by name ahead of folders, so a CSV on this level wins over one
        // in a subfolder, and folders are searched only when no file here fits.
        for (const QFileInfo& e : d.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::DirsLast)) {
            if (e.isDir()) {
                const QString t = ersteCsv(QDir(e.absoluteFilePath()));
                if (!t.isEmpty())
                    return t;
            } else if (e.suffix().toUpper() == QLatin1String("CSV")) {
                return e.absoluteFilePath();
            }
        }
        return {};
    }

    // ------------------------------------------------------------------ master data

    QString ConvertStammdaten()
    {
        // Works in two rounds. All records are parsed first, both to find the common width of the
        // G/L account numbers and to stop on a bad record before an output file is opened; the
        // second round sorts them into the three files.
        const QString datei = GetInputFileName(0);
        const TBmdKonfig cfg(datei);
        if (cfg.einzieher == 1)
            fEinzieherGewuenscht = true;
        QStringList zeilen = BmdZeilenLesen(datei, cfg.utf8, cfg.windows);
        // Dropped lines are added back in the error message further down, so the number shown is
        // the one in the user's file. Dropping more lines than there are leaves an empty list,
        // which is refused next.
        zeilen = zeilen.mid(cfg.headerIgnore);
        // A header starts with a column name. A digit in the first place therefore marks a file
        // without a header, and the columns could not be assigned.
        if (zeilen.isEmpty() || zeilen.first().isEmpty() || zeilen.first()[0].isDigit())
            festesFormatAblehnen(datei);
        const TBuerfBewVarSort layout(zeilen.first(), 99);
        std::vector<TBuerfBewBuchLine> saetze;
        int breite = 3;
        for (qsizetype i = 1; i < zeilen.size(); ++i) {
            if (zeilen[i].trimmed().isEmpty())
                continue;
            TBuerfBewBuchLine s;
            s.Parse(zeilen[i], layout);
            try {
                // One account column fills both numbers here, so only the records that become
                // G/L accounts (below 10000) set the width; personal accounts would widen it.
                const int64_t n = s.I(F::SKonto);
                if (n > 0 && n < 10000)
                    breite = std::max(breite, int(QString::number(n).size()));
            } catch (const EConvertError& e) {
                throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(datei).arg(i + 1 + cfg.headerIgnore).arg(QString::fromUtf8(e.what())));
            }
            saetze.push_back(std::move(s));
        }
        // The configured width replaces the measured one. Without it, records up to 9800 give
        // width 4 and account 27 is written as "0027"; the least width is 3.
        if (cfg.sachkontoStellen > 0)
            breite = cfg.sachkontoStellen;
        const QString ordner = GetTmpOutputDir();
        // All three files are created even when a group has no records, because ConvertFiles
        // queues all three in any case.
        TVtlTextWriter ws(ordner + QStringLiteral("Sachkonto.txt"), true);
        TVtlTextWriter wk(ordner + QStringLiteral("Kunde.txt"), true);
        TVtlTextWriter wl(ordner + QStringLiteral("Lieferant.txt"), true);
        ws.WriteLine(TVtlSachImpLine().GetasString());
        wk.WriteLine(TVtlStammKundeImpLine().GetasString());
        wl.WriteLine(TVtlStammLieferantenImpLine().GetasString());
        for (const TBuerfBewBuchLine& s : saetze) {
            // The number range decides the target: 1 to 9999 is a G/L account; a number with 5, 6
            // or 7 digits that starts with 3 is a vendor, such as 33001 or 330001; any other
            // number except 0 is a customer.
            const int64_t n = s.I(F::PKonto);
            if (n > 0 && n < 10000)
                ws.WriteLine(sachZeile(s, breite).GetasString());
            else if ((n >= 30000 && n < 40000) || (n >= 300000 && n < 400000) || (n >= 3000000 && n < 4000000))
                wl.WriteLine(lieferantZeile(s).GetasString());
            else if (n != 0)
                wk.WriteLine(kundeZeile(s, cfg).GetasString());
        }
        ws.Close();
        wk.Close();
        wl.Close();
        return ordner;
    }

    static TVtlSachImpLine sachZeile(const TBuerfBewBuchLine& s, int breite)
    {
        TVtlSachImpLine l;
        l.Set(QStringLiteral("Kontonummer"), Auffuellen(QString::number(s.I(F::SKonto)), breite));
        // Only the thousands digit of the classification counts: 4000 gives 4 and so "1", while
        // 12345 gives 2 and so "0".
        l.Set(QStringLiteral("Kontoart_short"), (s.I(F::Klassifizierung) / 1000) % 10 > 2 ? QStringLiteral("1") : QStringLiteral("0"));
        l.Set(QStringLiteral("Matchcode"), s.S(F::SMatchcode));
        l.Set(QStringLiteral("Bezeichnung"), QStringList({s.S(F::SName), s.S(F::SName2)}).join(u' ').trimmed());
        const Currency satz = s.B(F::SProzent);
        // Only the rates 10, 20 and 16 have a code here. With any other rate the code stays 0
        // while the percentage itself is still written.
        int code = 0;
        if (satz == Currency(10))
            code = 2;
        else if (satz == Currency(20))
            code = 3;
        else if (satz == Currency(16))
            code = 4;
        const int64_t art = s.I(F::Steuerart);
        // Type 0 counts as taxable as soon as a rate is given, and is then written like type 2.
        // Without a rate, or with another type, all tax fields are set to their zero values
        // explicitly.
        if (art == 2 || art == 1 || (art == 0 && satz != Currency())) {
            l.Set(QStringLiteral("MwSt_Art_short"), art == 1 ? QStringLiteral("2") : QStringLiteral("1"));
            l.SetInt(QStringLiteral("Mwst_Bereich_Code"), 1);
            l.SetInt(QStringLiteral("UVADetail_Code"), 1);
            l.Set(QStringLiteral("Hausfinanzamt_Nation"), code == 4 ? QStringLiteral("D") : QStringLiteral("A"));
            l.SetBetrag(QStringLiteral("Prozentsatz"), satz);
            l.SetInt(QStringLiteral("Mwst_Prozent_Code"), code);
        } else {
            l.Set(QStringLiteral("MwSt_Art_short"), QStringLiteral("0"));
            l.SetInt(QStringLiteral("Mwst_Bereich_Code"), 0);
            l.SetBetrag(QStringLiteral("Prozentsatz"), Currency());
            l.SetInt(QStringLiteral("Mwst_Prozent_Code"), 0);
        }
        l.Set(QStringLiteral("Waehrung"), QStringLiteral("EUR"));
        return l;
    }

    // Postcode "D-80331" or "A1010": the letter is the nation, the rest the postcode.
    static void plzNation(QString& plz, QString& nation)
    {
        // A postcode that starts with a digit leaves both arguments untouched, so a nation already
        // known survives.
        if (!plz.isEmpty() && !plz[0].isDigit()) {
            nation = plz.left(1);
            plz = plz.mid(1);
            if (plz.startsWith(u'-'))
                plz = plz.mid(1);
        }
    }

    // The fields customers and vendors share, by the line's own field names (n: name, mc:
    // matchcode, ...).
    struct TPartnerNamen {
        // The two tables below are filled by position. All members have the same type, so two
        // swapped names would compile and send a value to the wrong field; new members need an
        // entry in both tables at the same place.
        const char *name, *matchcode, *strasse, *plz, *ort, *telefon, *fax, *email, *homepage, *anrede, *bankkonto, *eingabeart,
            *blz, *bic, *banknation, *uid, *uidNation, *zahlart, *nation, *bestimmung;
    };

    // A vendor's empty matchcode takes the name; a customer's stays empty, and its name falls
    // back to the name field rather than the matchcode.
    static void partnerFuellen(TVtlImportBaseLine& l, const TBuerfBewBuchLine& s, const TPartnerNamen& n, bool lieferant, QString& nation)
    {
        // Writes only the fields the record has, which is what lets the values restored from the
        // client stand where the file offers nothing.
        const auto setze = [&](const char* name, int feld) {
            if (s.Has(feld))
                l.Set(QLatin1String(name), s.S(feld));
        };
        const QLatin1String name(n.name), mc(n.matchcode);
        setze(n.name, F::Name);
        setze(n.matchcode, F::Matchcode);
        if (lieferant && l.Get(mc).isEmpty())
            l.Set(mc, s.S(F::Name));
        // The second choice for the name is first name and surname joined; trimming removes the
        // blank when one of them is missing.
        if (l.Get(name).isEmpty())
            l.Set(name, QStringList({s.S(F::Vorname), s.S(F::Nachname)}).join(u' ').trimmed());
        if (l.Get(name).isEmpty())
            l.Set(name, lieferant ? l.Get(mc) : s.S(F::Name));
        nation = l.Get(QLatin1String(n.nation));
        if (s.Has(F::Anrede)) {
            bool zahl = false;
            // A salutation that is text and not a code becomes 0.
            const int code = s.S(F::Anrede).toInt(&zahl);
            l.SetInt(QLatin1String(n.anrede), zahl ? code : 0);
        }
        setze(n.strasse, F::Strasse);
        setze(n.ort, F::Ort);
        setze(n.telefon, F::Telefon);
        setze(n.fax, F::Fax);
        setze(n.email, F::Email);
        setze(n.homepage, F::Homepage);
        // The IBAN is entered first because the branch below tests the line and not the record: a
        // filled bank account gives input type "I", and only an empty one takes the plain account
        // column with type "B".
        if (s.Has(F::Iban))
            l.Set(QLatin1String(n.bankkonto), s.S(F::Iban));
        if (!l.Get(QLatin1String(n.bankkonto)).isEmpty()) {
            l.Set(QLatin1String(n.eingabeart), QStringLiteral("I"));
        } else {
            l.Set(QLatin1String(n.eingabeart), QStringLiteral("B"));
            setze(n.bankkonto, F::Bankkonto);
        }
        setze(n.blz, F::Blz);
        setze(n.bic, F::Bic);
        setze(n.banknation, F::Banknation);
        if (s.Has(F::Uid)) {
            l.Set(QLatin1String(n.uid), s.S(F::Uid));
            l.Set(QLatin1String(n.uidNation), s.S(F::Uid).left(2));
        }
        // The nation is settled by overwriting: the client's value, then the letter of the
        // postcode, then the first and at last the second nation column, the latter two only when
        // filled. The result goes back through the parameter because the callers still adjust it.
        QString plz = s.S(F::Plz);
        if (s.Has(F::Plz)) {
            plzNation(plz, nation);
            l.Set(QLatin1String(n.plz), plz);
        }
        if (s.Has(F::Nation) && !s.S(F::Nation).isEmpty())
            nation = s.S(F::Nation);
        if (s.Has(F::Nation2) && !s.S(F::Nation2).isEmpty())
            nation = s.S(F::Nation2);
    }

    // The partner of the record's account, filled from the client's partner of that number when
    // there is one; the file's fields override.
    template <class L>
    static L partnerBasis(const TBuerfBewBuchLine& s, const TPartnerNamen& n, const char* schluessel, bool lieferant, QString& nation)
    {
        L l;
        // The key must be set before the restore, which finds the partner by it. The file's fields
        // come last so that they win over the stored ones.
        l.Set(QLatin1String(schluessel), s.S(F::PKonto));
        l.RestoreFromDB();
        partnerFuellen(l, s, n, lieferant, nation);
        return l;
    }

    static TVtlStammLieferantenImpLine lieferantZeile(const TBuerfBewBuchLine& s)
    {
        static const TPartnerNamen n {"NAM1", "MATCHCODE", "STRA", "PLZ", "ORT", "TELEFON", "TELEFAX", "EMAIL", "HOMEPAGE",
                                      "ANREDE_Code", "BANKKONTONUMMER", "BANKKONTO_EINGABEART_Short", "BANKLEITZAHL", "SWIFTCODE",
                                      "BANKNATION", "UIDNR", "UIDNRNATION", "ZAHL_ART_Short", "NAT_KZ", "NATION_BESTIMMUNGSLAND"};
        QString nation;
        auto l = partnerBasis<TVtlStammLieferantenImpLine>(s, n, "KTONR", true, nation);
        // Only a value other than zero changes the payment method. A zero leaves whatever the
        // client had for this vendor.
        if (s.Has(F::Einzug) && s.I(F::Einzug) != 0)
            l.Set(QStringLiteral("ZAHL_ART_Short"), QStringLiteral("E"));
        l.Set(QStringLiteral("NAT_KZ"), nation);
        l.Set(QStringLiteral("NATION_BESTIMMUNGSLAND"), nation);
        l.SetInt(QStringLiteral("PREISLISTE_Code"), 1);
        return l;
    }

    // Unlike its vendor counterpart it cannot be static, as it also records the customer for the
    // direct-debit runs.
    TVtlStammKundeImpLine kundeZeile(const TBuerfBewBuchLine& s, const TBmdKonfig& cfg)
    {
        static const TPartnerNamen n {"Name1", "Matchcode", "Strasse", "Plz", "Ort", "Telefon1", "Fax", "Email", "Homepage",
                                      "AnredeCode", "Bankkontonummer", "Bankkontoeingabeart_Short", "Blz", "SwiftCode",
                                      "Banknation_Code", "UID_Nummer", "UID_Nation_ISO", "Zahlart_Short", "Nation_Code", "Bestimmungsland_ISO"};
        QString nation;
        auto l = partnerBasis<TVtlStammKundeImpLine>(s, n, "Kontonummer", false, nation);
        if (s.Has(F::Einzug)) {
            if (s.I(F::Einzug) != 0) {
                l.Set(QStringLiteral("Zahlart_Short"), QStringLiteral("E"));
                // The number is noted as the file spells it, while the line itself is marked "E".
                // A zero in the column takes the mark away, with "O", only when the runs are
                // wanted at all.
                fEinzieher.Kundenliste().insert(s.S(F::PKonto));
            } else if (cfg.einzieher == 1) {
                l.Set(QStringLiteral("Zahlart_Short"), QStringLiteral("O"));
            }
        }
        const QString art = l.Get(QStringLiteral("Bankkontoeingabeart_Short"));
        // An IBAN line always gets its bank details marked as present, with "OHNE" standing in for
        // an empty SWIFT code. An ordinary account needs both bank code and account number before
        // that mark is set.
        if (art == QLatin1String("I")) {
            l.Set(QStringLiteral("Bankverbindungsart_Short"), QStringLiteral("S"));
            if (l.Get(QStringLiteral("SwiftCode")).isEmpty())
                l.Set(QStringLiteral("SwiftCode"), QStringLiteral("OHNE"));
            l.SetInt(QStringLiteral("AdresseBank_Code"), 1);
        } else if (art == QLatin1String("B") && !l.Get(QStringLiteral("Blz")).isEmpty() && !l.Get(QStringLiteral("Bankkontonummer")).isEmpty()) {
            l.SetInt(QStringLiteral("AdresseBank_Code"), 1);
        }
        // This column has the last word on the nation, but only when the conversion yields exactly
        // two letters. Otherwise the value found so far stays, and if that is empty the nation of
        // the VAT number is used.
        if (s.Has(F::IsoNation) && !s.S(F::IsoNation).isEmpty()) {
            const QString iso2 = ISO3To2(s.S(F::IsoNation));
            if (iso2.size() == 2)
                nation = iso2;
        }
        if (nation.isEmpty())
            nation = l.Get(QStringLiteral("UID_Nation_ISO"));
        // "EL" is the prefix of Greek VAT numbers, whereas the ISO code of the country is "GR".
        if (nation == QLatin1String("EL"))
            nation = QStringLiteral("GR");
        l.Set(QStringLiteral("Nation_Code"), nation);
        l.Set(QStringLiteral("Bestimmungsland_ISO"), nation);
        return l;
    }

    // ------------------------------------------------------------------ bookings

    struct TLauf {
        // The first key identifies the receipt by document type, invoice number and receipt
        // number. The extended one adds both accounts, and tells a further collective line on the
        // same accounts from one on others.
        QString schluessel, erwSchluessel;
        // Net and tax are what the split lines still have to use up; both are zero when the
        // receipt is balanced. The tolerance grows with every tax the converter works out itself.
        Currency netto, steuer, toleranz;
        // Set from the collective line: whether its amount is tracked without tax, whether it had
        // no tax amount either, and which side it was booked on.
        bool ohneSteuer = false, nullSteuer = false, letzteSollSeite = true;
        std::vector<TVtlBewImportLine> gehalten;
        std::vector<QString> gehaltenKore;
    };

    QString ConvertBuchungen(const QString& datei, const QString& suffix)
    {
        const QString journal = GetTmpOutputDir() + QStringLiteral("Journal") + suffix + QStringLiteral(".txt");
        TVtlTextWriter w(journal, true);
        // The cache is emptied before and after, so accounts created between two conversions are
        // looked up afresh.
        fTranslate.clear();
        const TBmdKonfig cfg(datei);
        if (cfg.einzieher == 1)
            fEinzieherGewuenscht = true;
        fEinzieher.SetHB_Code(cfg.hausbank);
        // The runs need their house bank: refused before anything is imported.
        if (cfg.einzieher == 1)
            fEinzieher.HausbankPruefen();
        // The first reading is only certain to show the leading line, which may name the character
        // set. The position found here stays valid after a second reading, since that changes only
        // how characters are decoded.
        QStringList zeilen = BmdZeilenLesen(cfg.resort ? ResortBuchungen(datei, cfg) : datei, cfg.utf8, true);
        qsizetype i = 0;
        bool ansi = cfg.windows || cfg.utf8;
        if (!zeilen.isEmpty() && zeilen.first().startsWith(QLatin1String("bmdfibu-buerf"))) {
            // The export names its character set: "ansi" is Windows-1252 whatever the options say.
            ansi = ansi || zeilen.first().contains(QLatin1String("characterset=ansi"), Qt::CaseInsensitive);
            ++i;
        }
        // Neither the options nor the file asked for the first decoding, so the file is read
        // again. The regrouped file is addressed by its name here, as calling the regrouping once
        // more would do all its work twice.
        if (!ansi)
            zeilen = BmdZeilenLesen(cfg.resort ? datei + QStringLiteral(".rst") : datei, false, false);
        if (i >= zeilen.size() || zeilen[i].isEmpty() || zeilen[i][0].isDigit())
            festesFormatAblehnen(datei);
        const TBuerfBewVarSort layout(zeilen[i], 0);
        ++i;
        // Two separate flags: the exact capital name suppresses the cost centre of the booking
        // line, while the name in any case decides where the invoice number comes from and whether
        // open items are searched.
        const bool kassa = QFileInfo(datei).fileName() == QLatin1String("BUERFKA");
        const bool kassaGross = QFileInfo(datei).fileName().toUpper() == QLatin1String("BUERFKA");
        TLauf lauf;
        // zeileBauen reaches the open receipt through this pointer, while ausgeben gets the same
        // object as a parameter. It points to a local variable and is therefore cleared before the
        // method ends.
        fLauf = &lauf;
        fLgKonto.clear();
        fLgVersucht = false;
        // Goes up only when zeileBauen completes a one-sided line. The cost lines are built before
        // that happens, so they carry the same number as their booking.
        int lfnd = 1;
        while (i < zeilen.size()) {
            // Remembered before the index moves on. An error in a cost line is reported under the
            // number of the booking it belongs to.
            const qsizetype zeileNr = i + 1;
            if (zeilen[i].trimmed().isEmpty()) {
                ++i;
                continue;
            }
            TBuerfBewBuchLine v;
            v.Parse(zeilen[i++], layout);
            QStringList kore;
            try {
                // The cost lines that follow the record, up to the next booking record.
                while (i < zeilen.size()) {
                    if (zeilen[i].trimmed().isEmpty()) {
                        ++i;
                        continue;
                    }
                    TBuerfBewBuchLine k;
                    k.Parse(zeilen[i], layout);
                    const int64_t art = k.I(F::Satzart);
                    // A record of type 0 is the next booking. It is left in place without
                    // advancing the index, so the outer loop parses it again as its own record.
                    if (art == 0)
                        break;
                    ++i;
                    // Records of other types are passed over; only type 1 becomes a cost line.
                    if (art == 1)
                        kore << koreZeile(v, k, cfg, lfnd);
                }
                TVtlBewImportLine l;
                bool erledigt = false;
                zeileBauen(v, cfg, kassa, kassaGross, datei, lfnd, !kore.isEmpty(), l, erledigt);
                // Must follow for every record in file order, because the balance of a collective
                // receipt depends on the lines before it.
                ausgeben(v, l, kore, erledigt, cfg, lauf, w);
            } catch (const EConvertError& e) {
                throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(datei).arg(zeileNr).arg(QString::fromUtf8(e.what())));
            }
        }
        // Held lines are otherwise written when the next receipt opens. After the last record
        // nothing opens any more, so the rest is written here.
        gehalteneSchreiben(lauf, w);
        fLauf = nullptr;
        w.Close();
        fTranslate.clear();
        return journal;
    }

    // ------------------------------------------------------------------ regrouping

    using TSaetze = std::vector<std::unique_ptr<TBuerfBewBuchLine>>;

    // What the regrouping carries from receipt to receipt: the document type and account for
    // transfers, and the accounts found missing, each noted once.
    struct TUmgruppierung {
        const TBmdKonfig& cfg;
        QString belegartName, belegartKonto;
        QSet<QString> fehlend;
        std::unique_ptr<TVtlTextWriter> fehlendDatei;
    };

    // Main records never belong to a group. Index 0 stands for group 1 and index 1 for group 2,
    // and a range of 0 to 0 counts as not configured, so account 0 does not match by accident.
    static bool inGruppe(const TBuerfBewBuchLine& r, const TBmdKonfig& cfg, int g)
    {
        if (r.I(F::Hauptzeile) != 0)
            return false;
        const int64_t k = r.I(F::Konto);
        for (const auto& b : cfg.gruppen[g])
            if (k >= b[0] && k <= b[1] && !(b[0] == 0 && b[1] == 0))
                return true;
        return false;
    }

    static QString belegSchluessel(const TBuerfBewBuchLine& r)
    {
        // Number and day are joined by "#", with "#BON" added for till receipts, so that these
        // stay apart from other records of the same number and day. The "#" is turned into
        // readable text for messages.
        QString k = r.S(F::Belegnr) + u'#' + r.D(F::Belegdatum).ToDate().toString(QStringLiteral("yyyyMMdd"));
        if (r.S(F::Text).contains(QLatin1String("KA BonNr")))
            k += QStringLiteral("#BON");
        return k;
    }

    // The tax-collective accounts of the client and the rate of each G/L account, read once.
    struct TSteuerKonten {
        QSet<QString> sammel;
        QHash<QString, Currency> satz;
        bool gelesen = false;
    } fSteuer;

    void steuerKontenLesen()
    {
        if (fSteuer.gelesen)
            return;
        fSteuer.gelesen = true;
        // Two passes are needed because the tax table knows its accounts by ID, while the
        // regrouping compares account numbers. Accounts with a rate of zero are left out, so
        // finding an account in satz means that it is taxed.
        QSet<int32_t> sammelIDs;
        TBaseMwstSammelkonto m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            sammelIDs.insert(m.fSachkonto_ID);
        TSachkonto sk;
        sk.GetPB()->SetStatusFilter({4, 9});
        for (sk.GetPB()->First(); sk.GetPB()->status() == 0; sk.GetPB()->Next()) {
            const QString nr = sk.LKtonr().trimmed();
            if (sammelIDs.contains(sk.fID))
                fSteuer.sammel.insert(nr);
            TBaseMwstProzent p;
            if (sk.fMwst_Prozent_ID != 0 && LiesID(p, sk.fMwst_Prozent_ID) && Currency(p.fProzentsatz) != Currency())
                fSteuer.satz.insert(nr, Currency(p.fProzentsatz));
        }
    }

    void kontoPruefen(const QString& nr, TUmgruppierung& u)
    {
        // Missing accounts are collected and not thrown, so one run lists them all. The check uses
        // the translated number, but the list shows the number as it stands in the file.
        if (nr.isEmpty() || nr == QLatin1String("0"))
            return;
        if (KontoVorhanden(TranslateKonto(nr)) || u.fehlend.contains(nr))
            return;
        u.fehlend.insert(nr);
        u.fehlendDatei->WriteLine(QStringLiteral("Fehlendes Konto: ") + nr);
    }

    // Makes a record complete in itself: with "E" as counter-booking mark it is not taken for a
    // collective line later on, because that requires "O".
    static void umbuchungSetzen(TBuerfBewBuchLine& r, const QString& name, const QString& gegen)
    {
        r.Set(F::Buchsymbol, name);
        r.Set(F::GKonto, gegen);
        r.Set(F::Verbuchkz, QStringLiteral("A"));
        r.Set(F::Gegenbuchkz, QStringLiteral("E"));
    }

    // Turns the records of one receipt into bookings with two accounts each. Matching pairs and
    // group records are moved to o first; from the rest one main record is chosen, whose account
    // becomes the counter account of all others. The main record itself is not written. At the end
    // g is empty and ready for the next receipt.
    void umgruppieren(TSaetze& g, const QString& key, TUmgruppierung& u, const TBuerfBewVarSort& layout, TVtlTextWriter& ergebnis,
                      TVtlTextWriter& zweite)
    {
        if (g.empty())
            return;
        TSaetze o;
        // Pairs: a later group-2 record of the negated amount takes the first one's account as
        // counter account; the first one goes.
        for (size_t i = 0; i < g.size();) {
            bool treffer = false;
            if (g[i]->I(F::Hauptzeile) == 0)
                for (size_t j = i + 1; j < g.size(); ++j)
                    if (inGruppe(*g[j], u.cfg, 1) && g[j]->B(F::Betrag) == -g[i]->B(F::Betrag)) {
                        umbuchungSetzen(*g[j], u.belegartName, g[i]->S(F::Konto));
                        o.push_back(std::move(g[j]));
                        // The later element is erased first, otherwise the index i would no longer
                        // fit. After a hit i is not advanced, because the next record has moved
                        // into its place.
                        g.erase(g.begin() + qsizetype(j));
                        g.erase(g.begin() + qsizetype(i));
                        treffer = true;
                        break;
                    }
            if (!treffer)
                ++i;
        }
        // Exactly two remaining records already form a booking and its counterpart, so they are
        // left to the step below even if one lies in a group. In larger receipts the group records
        // are booked against the transfer account.
        if (g.size() != 2)
            for (size_t i = 0; i < g.size();) {
                if (inGruppe(*g[i], u.cfg, 0) || inGruppe(*g[i], u.cfg, 1)) {
                    umbuchungSetzen(*g[i], u.belegartName, u.belegartKonto);
                    o.push_back(std::move(g[i]));
                    g.erase(g.begin() + qsizetype(i));
                } else {
                    ++i;
                }
            }
        // Three choices in falling order: the last record flagged as main, the first whose account
        // number has more than six digits, the first with a positive amount.
        qsizetype haupt = -1;
        for (qsizetype i = qsizetype(g.size()) - 1; i >= 0 && haupt < 0; --i)
            if (g[size_t(i)]->I(F::Hauptzeile) != 0)
                haupt = i;
        for (size_t i = 0; i < g.size() && haupt < 0; ++i)
            if (g[i]->S(F::Konto).size() > 6)
                haupt = qsizetype(i);
        for (size_t i = 0; i < g.size() && haupt < 0; ++i)
            if (g[i]->B(F::Betrag) > Currency())
                haupt = qsizetype(i);
        const QString anzeige = QString(key).replace(u'#', QStringLiteral(" Datum: "));
        if (haupt < 0) {
            // Nothing left is the normal result when all records went into pairs or transfers, so
            // the message appears only for records without a main one.
            if (!g.empty())
                UiServices().MessageDlg(QStringLiteral("Warnung bei Nr. ") + anzeige + QStringLiteral(" Anzahl:") + QString::number(g.size()), mtWarning,
                                        MsgBtn(mbOK), 0);
        } else {
            steuerKontenLesen();
            const TBuerfBewBuchLine& m = *g[size_t(haupt)];
            const bool mSoll = m.I(F::Buchcode) == 1;
            // The sum runs over all records including the main one and should end at zero;
            // anything else is shown to the user. steuerDiff collects the gap between computed tax
            // and the tax the file contains.
            Currency summe = m.B(F::Betrag), steuerDiff;
            TSaetze vorne;
            TBuerfBewBuchLine* traeger = nullptr;
            TBuerfBewBuchLine* erster = nullptr;
            for (size_t i = 0; i < g.size(); ++i) {
                if (qsizetype(i) == haupt)
                    continue;
                TBuerfBewBuchLine& r = *g[i];
                r.Set(F::GKonto, m.S(F::Konto));
                r.Set(F::Verbuchkz, QStringLiteral("A"));
                r.Set(F::Gegenbuchkz, QStringLiteral("E"));
                r.Set(F::Zziel, m.S(F::Zziel));
                // A record on the same side as the main one is turned to the other side, since the
                // main account is now its counter account.
                if ((r.I(F::Buchcode) == 1) == mSoll)
                    r.Set(F::Buchcode, r.I(F::Buchcode) == 1 ? QStringLiteral("2") : QStringLiteral("1"));
                const Currency betrag = r.B(F::Betrag);
                summe += betrag;
                const QString konto = TranslateKonto(r.S(F::Konto));
                // A tax record is not written on its own. Its amount only enters the difference,
                // as the tax is carried by the taxed records.
                if (fSteuer.sammel.contains(konto)) {
                    steuerDiff -= betrag;
                    continue;
                }
                // The record's amount is net and becomes gross. With 100 at 20 percent the tax
                // field gets -20, the amount 120 and the difference +20; a tax record of 20 in the
                // same receipt brings the difference back to 0.
                if (fSteuer.satz.contains(konto)) {
                    const Currency satz = fSteuer.satz.value(konto);
                    const Currency steuer = -KonverterRechnen::SteuerAufNetto(betrag, satz);
                    r.Set(F::Prozent, TVtlImportBaseLine::BetragText(satz));
                    r.Set(F::Steuer, TVtlImportBaseLine::BetragText(steuer));
                    r.Set(F::Betrag, TVtlImportBaseLine::BetragText(betrag - steuer));
                    steuerDiff += -steuer;
                    traeger = &r;
                }
                if (!erster)
                    erster = &r;
                // Inserting at the front reverses the order of the split records. The pointers
                // traeger and erster stay valid, because only ownership moves and not the record
                // itself.
                vorne.insert(vorne.begin(), std::move(g[i]));
            }
            if (!traeger)
                traeger = erster;
            // The last taxed record, or the first record if none is taxed, absorbs the difference.
            // If the file has 20.01 and 20 was computed, the difference is -0.01: the tax becomes
            // -20.01 and the amount 120.01.
            if (traeger) {
                traeger->Set(F::Steuer, TVtlImportBaseLine::BetragText(traeger->B(F::Steuer) + steuerDiff));
                traeger->Set(F::Betrag, TVtlImportBaseLine::BetragText(traeger->B(F::Betrag) - steuerDiff));
            }
            if (summe != Currency())
                UiServices().MessageDlg(QStringLiteral("Problem bei Nr. ") + anzeige + QStringLiteral(" Summe:") + TVtlImportBaseLine::BetragText(summe),
                                        mtWarning, MsgBtn(mbOK), 0);
            for (auto& r : o)
                vorne.push_back(std::move(r));
            o = std::move(vorne);
        }
        // Only here do records reach a file. Those whose document type is listed in ResortFile2 go
        // to the second file, which is appended at the very end.
        for (const auto& r : o) {
            kontoPruefen(r->S(F::GKonto), u);
            kontoPruefen(r->S(F::Konto), u);
            (InKommaListe(u.cfg.resortFile2, r->S(F::Buchsymbol)) ? zweite : ergebnis).WriteLine(r->Zeile(layout));
        }
        g.clear();
    }

    // The booking file regrouped by receipt into "<input>.rst" (header layout, the records of
    // the document types of "ResortFile2" at its end); missing accounts are listed in
    // "<input>.rst_Konto.txt", shown, and end the run.
    QString ResortBuchungen(const QString& datei, const TBmdKonfig& cfg)
    {
        const QString rst = datei + QStringLiteral(".rst"), zweiteName = rst + u'2', fehlendName = rst + QStringLiteral("_Konto.txt");
        // A result of an earlier run is removed first, so it cannot be mistaken for this one if
        // the run stops early.
        QFile::remove(rst);
        TUmgruppierung u {cfg, {}, {}, {}, std::make_unique<TVtlTextWriter>(fehlendName, true)};
        if (!cfg.umbuchungsBelegart.isEmpty()) {
            TBelegart b;
            b.GetPB()->SetStatusFilter({4, 9});
            b.SetKeyMatchcode(cfg.umbuchungsBelegart.trimmed());
            b.GetPB()->Curr();
            if (b.GetPB()->status() == 0) {
                u.belegartName = b.LBezeichnung().trimmed();
                TSachkonto sk;
                if (b.fSachkonto_ID != 0 && LiesID(sk, b.fSachkonto_ID))
                    u.belegartKonto = sk.LKtonr().trimmed();
            }
        }
        // Transfers need both the name and the account of this document type, so the run is
        // refused before the input is read.
        if (u.belegartName.isEmpty() || u.belegartKonto.isEmpty())
            throw EConvertError(QStringLiteral("%1: Die Belegart \"%2\" (UmbuchungsBelegart) für die Umgruppierung fehlt oder hat kein Konto.")
                                    .arg(datei, cfg.umbuchungsBelegart));
        QStringList zeilen = BmdZeilenLesen(datei, cfg.utf8, true);
        qsizetype i = 0;
        // The character set is chosen as in ConvertBuchungen: the options first, then the leading
        // line, otherwise a second reading without the Windows setting.
        if (!zeilen.isEmpty() && zeilen.first().startsWith(QLatin1String("bmdfibu-buerf"))) {
            if (!cfg.windows && !cfg.utf8 && !zeilen.first().contains(QLatin1String("characterset=ansi"), Qt::CaseInsensitive))
                zeilen = BmdZeilenLesen(datei, false, false);
            ++i;
        } else if (!cfg.windows && !cfg.utf8) {
            zeilen = BmdZeilenLesen(datei, false, false);
        }
        if (i >= zeilen.size() || zeilen[i].isEmpty() || zeilen[i][0].isDigit())
            festesFormatAblehnen(datei);
        TBuerfBewVarSort layout(zeilen[i], 0);
        // The fields named are exactly the ones that the regrouping writes. A further Set in
        // umgruppieren or umbuchungSetzen needs its field in this list as well.
        const QString kopf = layout.Kopfzeile({F::GKonto, F::Prozent, F::Buchcode, F::Betrag, F::Steuer, F::Buchsymbol, F::Zziel, F::Gegenbuchkz, F::Verbuchkz});
        ++i;
        {
            TVtlTextWriter ergebnis(rst, true, cfg.utf8 ? TTextKodierung::Utf8 : TTextKodierung::Ansi);
            TVtlTextWriter zweite(zweiteName, true, cfg.utf8 ? TTextKodierung::Utf8 : TTextKodierung::Ansi);
            // The result names its character set, so the conversion reads it back as written.
            if (!cfg.utf8)
                ergebnis.WriteLine(QStringLiteral("bmdfibu-buerf characterset=ansi"));
            ergebnis.WriteLine(kopf);
            TSaetze g;
            QString key;
            for (; i < zeilen.size(); ++i) {
                if (zeilen[i].trimmed().isEmpty())
                    continue;
                try {
                    auto r = std::make_unique<TBuerfBewBuchLine>();
                    r->Parse(zeilen[i], layout);
                    // Cost lines stay with the booking before them.
                    if (r->I(F::Satzart) != 0 && !g.empty()) {
                        ergebnis.WriteLine(r->Zeile(layout));
                        continue;
                    }
                    const QString k = belegSchluessel(*r);
                    // Only neighbouring records form a receipt: the same key further down starts a
                    // new group. For the first record the group is still empty and the call
                    // returns at once.
                    if (k != key) {
                        umgruppieren(g, key, u, layout, ergebnis, zweite);
                        key = k;
                    }
                    g.push_back(std::move(r));
                } catch (const EConvertError& e) {
                    throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(datei).arg(i + 1).arg(QString::fromUtf8(e.what())));
                }
            }
            // The last receipt has no following key to trigger it and is handled after the loop.
            umgruppieren(g, key, u, layout, ergebnis, zweite);
            // Closed before it is read back, so that all of its lines are on disk when they are
            // appended.
            zweite.Close();
            for (const QString& z : BmdZeilenLesen(zweiteName, cfg.utf8, true))
                ergebnis.WriteLine(z);
            ergebnis.Close();
        }
        u.fehlendDatei->Close();
        // Checked only after the whole file, so the list opened for the user is complete. The
        // exception keeps the conversion from using the regrouped file.
        if (!u.fehlend.isEmpty()) {
            DesktopLauncher().StartDetached(QStringLiteral("xdg-open"), {fehlendName}, QFileInfo(fehlendName).absolutePath());
            throw EConvertError(QStringLiteral("Fehlende Konto müssen angelegt werden."));
        }
        return rst;
    }

    QString kst(const TBuerfBewBuchLine& v, QString wert, const TBmdKonfig& cfg) const
    {
        // "00007" with a width of 4 becomes "0007". The fixed cost centres below apply even when
        // the file's own are ignored.
        wert = cfg.kstIgnorieren ? QString() : Auffuellen(OhneNullen(wert), cfg.kstLaenge);
        const QString konto = OhneNullen(v.S(F::Konto)), gegen = OhneNullen(v.S(F::GKonto));
        // Keys are looked up without leading zeros, so they must be written that way in the
        // configuration. When both accounts have a fixed cost centre, the counter account wins
        // because it is tested last.
        if (cfg.kstFixiert.contains(konto))
            wert = cfg.kstFixiert.value(konto);
        if (cfg.kstFixiert.contains(gegen))
            wert = cfg.kstFixiert.value(gegen);
        return wert;
    }

    QString koreZeile(const TBuerfBewBuchLine& v, const TBuerfBewBuchLine& k, const TBmdKonfig& cfg, int lfnd) const
    {
        // Follows the debit or credit side of the booking and not of the cost record, as
        // zeileBauen does with the booking's amount, so the signs of both agree.
        const int vorzeichen = v.I(F::Buchcode) == 1 ? 1 : -1;
        QString kostenstelle = k.S(F::KoreKost);
        if (kostenstelle.isEmpty())
            kostenstelle = k.S(F::Kost);
        kostenstelle = kst(v, kostenstelle, cfg);
        QString prf;
        // The cost centre from the file moves to the profit centre, and the configured text takes
        // its place in every line.
        if (!cfg.kstIstPrf.isEmpty()) {
            prf = kostenstelle;
            kostenstelle = cfg.kstIstPrf;
        }
        QString ktr = cfg.ktrIgnorieren ? QString() : Auffuellen(OhneNullen(k.S(F::Kotraeger)), cfg.ktrLaenge);
        if (cfg.ktrIstPrf) {
            ktr.clear();
            // The cost unit fills the profit centre only if the cost centre has not done so
            // already. It is looked up with a "K" in front, so "12" needs the key "K12"; without
            // an entry it is used as it is.
            if (prf.isEmpty()) {
                const QString t = k.S(F::Kotraeger);
                prf = Auffuellen(cfg.ktrToPrf.value(u'K' + t, t), cfg.prfLaenge);
            }
        }
        const Currency betrag = k.Has(F::KoreBetrag) ? k.B(F::KoreBetrag) : k.B(F::Betrag);
        // The field constants count from 1, the list from 0, hence the -1 throughout. Fields not
        // named here stay empty but keep their tab, and the line also ends with one.
        QStringList f(KoreImportZeile::AnzahlFelder);
        f[KoreImportZeile::Satzart - 1] = QStringLiteral("K");
        f[KoreImportZeile::Lfnd_Nr - 1] = QString::number(lfnd);
        f[KoreImportZeile::Kostenstelle - 1] = kostenstelle;
        f[KoreImportZeile::Profitcenter - 1] = prf;
        f[KoreImportZeile::Kostentraeger - 1] = ktr;
        f[KoreImportZeile::Betrag - 1] = TVtlImportBaseLine::BetragText(vorzeichen > 0 ? betrag : -betrag);
        return f.join(u'\t') + u'\t';
    }

    // Fills the journal line from one record: accounts and cost centre first, then rate, amount
    // and tax, then invoice number, dates and terms. The tax steps build on each other and must
    // keep their order. It may change the open receipt through fLauf, and it sets erledigt when it
    // has supplied a missing account itself.
    void zeileBauen(const TBuerfBewBuchLine& v, const TBmdKonfig& cfg, bool kassa, bool kassaGross, const QString& datei, int& lfnd,
                    bool mitKore, TVtlBewImportLine& l, bool& erledigt)
    {
        const bool soll = v.I(F::Buchcode) == 1;
        l.Set(QStringLiteral("Satzart"), QStringLiteral("J"));
        l.SetInt(QStringLiteral("Lfnd_Nr"), lfnd);
        // Accounts are read as numbers, so an account made of zeros only becomes empty and counts
        // as missing.
        const QString konto = kontoText(v.I(F::Konto)), gegen = kontoText(v.I(F::GKonto));
        // Applied after the translation, so the length tested includes zeros that were added. With
        // a setting of 6, "400010" becomes "400+010".
        const auto kelm = [&](QString k) {
            if (cfg.kelmsprung != 0 && k.size() == cfg.kelmsprung)
                k.insert(3, u'+');
            return k;
        };
        const QString sollKonto = kelm(TranslateKonto(soll ? konto : gegen));
        const QString habenKonto = kelm(TranslateKonto(soll ? gegen : konto));
        l.Set(QStringLiteral("Soll_Konto"), sollKonto);
        l.Set(QStringLiteral("Haben_Konto"), habenKonto);
        const QString belegnr = cfg.belegOhneNull == 1 ? OhneNullen(v.S(F::Belegnr)) : v.S(F::Belegnr);
        l.Set(QStringLiteral("Belegnummer"), belegnr);
        l.SetDatum(QStringLiteral("Belegdatum"), v.D(F::Belegdatum));
        QString kostenstelle = kassa ? QString() : kst(v, v.S(F::Kost), cfg);
        if (mitKore)
            l.Set(QStringLiteral("Kore_Zeilen"), QStringLiteral("J"));
        QString prf;
        // Three sources for the profit centre, of which the first one configured is used. For the
        // second it is cut from the booking text, characters 9 to 12: "0012" at that place gives
        // "12".
        if (!cfg.kstIstPrf.isEmpty()) {
            prf = kostenstelle;
            kostenstelle = cfg.kstIstPrf;
        } else if (cfg.fibukreisIstPrf) {
            prf = OhneNullen(v.S(F::Text).mid(8, 4));
        } else if (cfg.ktrIstPrf) {
            const QString t = OhneNullen(v.S(F::Kotraeger));
            prf = cfg.ktrToPrf.value(u'K' + t, t);
        }
        l.Set(QStringLiteral("Kostenstelle"), kostenstelle);
        // The booking line has no profit centre of its own (its cost lines have); said once.
        if (!prf.isEmpty() && !mitKore && !fPrfGemeldet) {
            fPrfGemeldet = true;
            Melden(7, QStringLiteral("%1: Profitcenter ohne Kostenrechnungszeilen werden nicht übernommen (erstmals Beleg %2).").arg(datei, v.S(F::Belegnr)));
        }
        if (!cfg.ktrIstPrf)
            l.Set(QStringLiteral("Kostentraeger"), cfg.ktrIgnorieren ? QString() : Auffuellen(OhneNullen(v.S(F::Kotraeger)), cfg.ktrLaenge));

        Currency p = v.B(F::Prozent);
        // The order counts: 88 is turned into 0 first and can then become -1 through the
        // master-data option, while 99 is replaced afterwards and stays 0. A rate of -1 passes by
        // the tax calculation below.
        if (p == Currency(88))
            p = Currency();
        if (cfg.mwstAusStamm && p == Currency())
            p = Currency(-1);
        else if (p == Currency(99))
            p = Currency();
        Currency b = v.B(F::Betrag);
        // From here on a positive amount belongs to a record booked with its account on the debit
        // side; credit records are negated to match the swapped accounts.
        if (!soll)
            b = -b;
        Currency t = v.B(F::Steuer);
        // Brings the tax to the sign of the amount, so the comparisons below need to handle only
        // one case.
        if ((t > Currency()) != (b > Currency()))
            t = -t;

        QString belegart = v.S(F::Buchsymbol).toUpper();
        // BMD's own exports mark the invoice symbols "AR_" and "ER_"; a client without such a
        // document type books them on the type of the plain symbol.
        if (belegart.endsWith(u'_') && belegart.size() > 1 && !KonverterSuche::Belegart(belegart).gefunden
            && KonverterSuche::Belegart(belegart.chopped(1)).gefunden)
            belegart.chop(1);
        l.Set(QStringLiteral("Belegart"), belegart);
        // The first "LG"/"LV" line looks up that document type once; its account then completes
        // one-sided lines of the whole file.
        if (fLgKonto.isEmpty() && !fLgVersucht && (belegart == QLatin1String("LG") || belegart == QLatin1String("LV"))) {
            // Noted before the look-up, so a document type without an account is not searched
            // again for each further line.
            fLgVersucht = true;
            TBelegart b;
            b.GetPB()->SetStatusFilter({4, 9});
            b.SetKeyMatchcode(belegart);
            b.GetPB()->Curr();
            TSachkonto sk;
            if (b.GetPB()->status() == 0 && b.fSachkonto_ID != 0 && LiesID(sk, b.fSachkonto_ID))
                fLgKonto = sk.LKtonr().trimmed();
        }

        if (cfg.legacy != 1 && p >= Currency()) {
            const QString ersatz = fLgKonto.isEmpty() ? QStringLiteral("2800") : fLgKonto;
            const QString kt = TranslateKonto(konto.isEmpty() ? ersatz : konto);
            const QString gt = TranslateKonto(gegen.isEmpty() ? ersatz : gegen);
            const double pd = alsDouble(p), bd = alsDouble(b), td = alsDouble(t);
            // True for 120 at 20 percent with tax 20, since 120 * 20 / 120 is 20. For 100 with the
            // same tax the result is 16.67, so the tax is not yet included. The 0.06 allows for
            // rounding.
            const bool enthalten = std::fabs(td) > 0.05 && std::fabs(bd * pd / (pd + 100) - td) < 0.06;
            if (gt.size() >= kt.size()) {
                if (enthalten) {
                } else if (p == Currency() && b != Currency()) {
                    // Without a rate it is derived from the figures: tax 20 on 100 gives 20
                    // percent, and the amount stays as it is. If a rate is given, the tax is added
                    // instead.
                    p = aufCent(100 * td / bd);
                } else {
                    b = b + t;
                }
            } else if (!enthalten && std::fabs(td) > 0.05 && std::fabs(pd * bd / 100 - td) < 0.06) {
                b = b + t;
            }
        }
        // The record asks for tax by its rate but gives no amount. Non-taxable accounts, and
        // receipts whose collective line had neither tax nor rate, lose the rate.
        if (t == Currency() && p != Currency() && p != Currency(-1) && v.S(F::Verbuchkz) == QLatin1String("A")) {
            if (fLauf && (fLauf->nullSteuer || InKommaListe(cfg.nichtSteuerbar, sollKonto) || InKommaListe(cfg.nichtSteuerbar, habenKonto))) {
                p = Currency();
            } else if (fLauf && b != fLauf->netto + fLauf->steuer) {
                // Computed tax may differ from the file's by rounding, so the tolerance grows by a
                // thousandth of the amount, at least 0.02. For 100 at 20 percent the tax is 20,
                // the amount becomes 120 and the tolerance rises by 0.10.
                fLauf->toleranz += std::max(Currency::FromRaw(200), aufCent(alsDouble(absBetrag(b)) / 1000));
                t = KonverterRechnen::SteuerAufNetto(b, p);
                b = b + t;
            } else if (fLauf) {
                // The amount equals the entire open remainder, so nothing may be added to it. With
                // 100 net and 20 tax open, a line of 120 is booked without a rate, and the tax
                // remainder is moved to the net so that the line settles both.
                if (b != Currency())
                    p = Currency();
                fLauf->netto += fLauf->steuer;
                fLauf->steuer = Currency();
            }
        }
        if (cfg.trotzSteuer && t != Currency()) {
            p = Currency();
            b = b + t;
            t = Currency();
        }
        if (t != Currency() && b != Currency()) {
            // True when rate and tax share have the same size but opposite signs: -20 percent with
            // tax 20 on 100 gives tax -20 and amount 80.
            if (std::fabs(alsDouble(p) + 100 * alsDouble(t) / alsDouble(b)) < 0.5) {
                t = -t;
                b = b + t;
            }
        } else if (t == Currency()) {
            QString la = QStringLiteral("R");
            const int64_t code = v.I(F::Steuercode);
            // The first match wins, so the EU code is looked at only when the tax code lies in
            // none of the ranges. Lines with a tax amount do not get this letter at all.
            if (code >= 57 && code <= 69)
                la = QStringLiteral("X");
            else if (code == 48 || code == 49)
                la = QStringLiteral("I");
            else if (code >= 7 && code <= 9)
                la = QStringLiteral("W");
            else if (code == 17 || code == 28 || code == 29)
                la = QStringLiteral("B");
            else if (v.I(F::EuCode) == 3)
                la = QStringLiteral("D");
            else if (v.I(F::EuCode) == 2)
                la = QStringLiteral("W");
            l.Set(QStringLiteral("Soll_KU_UID_Lieferart_Short"), la);
            l.Set(QStringLiteral("Haben_KU_UID_Lieferart_Short"), la);
        }
        l.SetMwstProzent(p);
        l.SetBetrag(QStringLiteral("Brutto"), b);
        l.SetBetrag(QStringLiteral("Mwst"), t);
        if (!v.S(F::Uidnr).isEmpty()) {
            QString nation = v.S(F::Uidnr).left(2).toUpper();
            if (nation == QLatin1String("EL"))
                nation = QStringLiteral("GR");
            // The number is entered on both sides, as nothing here tells which of the two accounts
            // is the partner.
            for (const char* s : {"Soll", "Haben"}) {
                l.Set(QLatin1String(s) + QStringLiteral("_UIDNummer"), v.S(F::Uidnr));
                l.Set(QLatin1String(s) + QStringLiteral("_Mwst_Nation"), nation);
            }
        }
        l.Set(QStringLiteral("Buchungstext"), entquoten(v.S(F::Text)));
        QString re;
        // The cash book takes the external number whatever the option says. The last resort is the
        // invoice column with "@" added; schluessel recognises the mark and leaves such a number
        // out of the receipt key.
        if (kassaGross)
            re = v.S(F::Extbelegnr);
        else
            re = cfg.extBelegIgnorieren ? v.S(F::Belegnr) : v.S(F::Extbelegnr);
        if (re.isEmpty() && !v.S(F::Rechnungsnr).isEmpty())
            re = v.S(F::Rechnungsnr) + u'@';
        l.Set(QStringLiteral("Rechnungsnummer"), re);
        // A cash-book payment names the invoice it pays: its open item's number and date.
        const bool opGefunden = kassaGross && (Bmd::KassaOP(sollKonto, l) || Bmd::KassaOP(habenKonto, l));
        // Read again because a hit in KassaOP has replaced the number in the line.
        re = l.Get(QStringLiteral("Rechnungsnummer"));
        if (!v.S(F::Dokument).isEmpty()) {
            // Relative document paths start from the folder of the booking file, also for the cash
            // book when both are given. Backslashes are turned first, as they do not separate
            // folders on every platform.
            const QString basis = GetInputFileName(1).isEmpty() ? datei : GetInputFileName(1);
            l.Set(QStringLiteral("Beleg_ID"), QDir::cleanPath(QFileInfo(basis).absoluteDir().absoluteFilePath(QString(v.S(F::Dokument)).replace(u'\\', u'/'))));
        }
        // One column serves two fields: with an invoice number it is the invoice date, otherwise
        // the value date. A date already taken from an open item is replaced only when the column
        // is filled.
        if (cfg.valutaIstRechnung == 1 && !re.isEmpty()) {
            if (!opGefunden || !v.S(F::Valuta).isEmpty())
                l.SetDatum(QStringLiteral("Rechnungsdatum"), v.D(F::Valuta));
        }
        else
            l.SetDatum(QStringLiteral("Valuta"), v.D(F::Valuta));
        l.SetInt(QStringLiteral("Nettotage"), v.I(F::Zziel));
        l.SetBetrag(QStringLiteral("Skontoprozent_1"), v.B(F::Skontopz));
        l.SetInt(QStringLiteral("Skontotage_1"), v.I(F::Skontotage));
        l.SetBetrag(QStringLiteral("Skontoprozent_2"), v.B(F::Skontopz2));
        l.SetInt(QStringLiteral("Skontotage_2"), v.I(F::Skontotage2));
        if (cfg.einzieher == 1) {
            // The open item the booking import makes of the line: its number and date.
            const TDateTime rd = l.GetDatum(QStringLiteral("Rechnungsdatum"));
            // The invoice date counts only if it is really set; zero and the first day of year 1
            // both mean empty, and the receipt date is used then.
            const TDateTime opDatum = rd.Value() != 0 && rd.ToDate() != QDate(1, 1, 1) ? rd : l.GetDatum(QStringLiteral("Belegdatum"));
            const QString nr = re.isEmpty() ? l.Get(QStringLiteral("Belegnummer")) : re;
            // Both accounts are passed on, each with its own part of the item number, since the
            // line does not show which of them is the customer.
            fEinzieher.AddEinzieher(sollKonto, ImportOP::OPNummerSollTeil(nr), opDatum, Currency(1), QString());
            fEinzieher.AddEinzieher(habenKonto, ImportOP::OPNummerHabenTeil(nr), opDatum, Currency(1), QString());
        }
        // Effective from the first "LG" or "LV" line of the file onwards. The added account makes
        // the line complete, so ausgeben must not treat it as a collective line, and the next
        // record gets a new number.
        if (!fLgKonto.isEmpty()) {
            if (sollKonto.isEmpty() && !habenKonto.isEmpty()) {
                l.Set(QStringLiteral("Soll_Konto"), fLgKonto);
                erledigt = true;
            } else if (habenKonto.isEmpty() && !sollKonto.isEmpty()) {
                l.Set(QStringLiteral("Haben_Konto"), fLgKonto);
                erledigt = true;
            }
            if (erledigt)
                ++lfnd;
        }
    }

    static QString schluessel(const TVtlBewImportLine& l)
    {
        // An invoice number marked with "@" is left out, so lines of a receipt that differ only in
        // this substitute still get the same key. A key looks like "ER,R17,4711".
        QString re = l.Get(QStringLiteral("Rechnungsnummer"));
        if (re.contains(u'@'))
            re.clear();
        return QStringList({l.Get(QStringLiteral("Belegart")), re, l.Get(QStringLiteral("Belegnummer"))}).join(u',');
    }

    // Cost lines must follow their booking directly, so both go out in one call.
    static void schreiben(const TVtlBewImportLine& l, const QStringList& kore, TVtlTextWriter& w)
    {
        w.WriteLine(l.GetasString());
        for (const QString& k : kore)
            w.WriteLine(k);
    }

    static void gehalteneSchreiben(TLauf& lauf, TVtlTextWriter& w)
    {
        for (TVtlBewImportLine& l : lauf.gehalten) {
            const QString re = l.Get(QStringLiteral("Rechnungsnummer"));
            // The "_" keeps these items apart from the invoice itself: "R17" becomes "R17_", and
            // KassaOP passes such items over. The list is emptied afterwards, so each line is
            // written once.
            l.Set(QStringLiteral("Rechnungsnummer"), (re.isEmpty() ? l.Get(QStringLiteral("Belegnummer")) : re) + u'_');
            w.WriteLine(l.GetasString());
        }
        lauf.gehalten.clear();
    }

    // Sends a finished line one of four ways. Transfers are held back, collective lines only add
    // to the open remainder, lines of the open receipt are balanced against it and written, and
    // all others are written unchanged.
    void ausgeben(const TBuerfBewBuchLine& v, TVtlBewImportLine& l, const QStringList& kore, bool erledigt, const TBmdKonfig& cfg, TLauf& lauf,
                  TVtlTextWriter& w)
    {
        const bool soll = v.I(F::Buchcode) == 1;
        const Currency b = l.GetBetrag(QStringLiteral("Brutto")), t = l.GetBetrag(QStringLiteral("Mwst"));
        const QString key = schluessel(l);
        const QString erwKey = key + u',' + l.Get(QStringLiteral("Soll_Konto")) + u',' + l.Get(QStringLiteral("Haben_Konto"));
        // Held until the next receipt opens or the file ends. A regrouped file already has its
        // final order, so there the line goes out at once.
        if (InKommaListe(cfg.umbuchungsBelegart, l.Get(QStringLiteral("Belegart")))) {
            lauf.gehalten.push_back(l);
            if (cfg.resort)
                gehalteneSchreiben(lauf, w);
            return;
        }
        // A collective line is not written itself; its account reaches the journal through the
        // split lines. With ohneGegenKonto it may name a counter account, provided that it does
        // not belong to the receipt already open.
        if (v.S(F::Gegenbuchkz) == QLatin1String("O") && (v.I(F::GKonto) == 0 || (cfg.ohneGegenKonto && key != lauf.schluessel)) && !erledigt) {
            if (lauf.netto != Currency() && erwKey == lauf.erwSchluessel) {
                // A second line on the same accounts adds to the remainder when it is on the side
                // of the previous one, and reduces it otherwise.
                const int s = soll == lauf.letzteSollSeite ? 1 : -1;
                if (lauf.ohneSteuer) {
                    lauf.netto += s > 0 ? b : -b;
                } else {
                    lauf.steuer += s > 0 ? t : -t;
                    lauf.netto += s > 0 ? b - t : t - b;
                }
            } else if (lauf.netto == Currency() || key != lauf.schluessel) {
                // The previous receipt ends here, so this is the moment to report a remainder
                // above its tolerance. An empty key means that there was none or that it was
                // closed on purpose.
                if (lauf.toleranz < absBetrag(lauf.netto) && !lauf.schluessel.isEmpty())
                    Melden(6, QStringLiteral("Bitte überprüfen Sie die Buchung ") + lauf.schluessel + u'!');
                gehalteneSchreiben(lauf, w);
                lauf.toleranz = Currency();
                // The rate is taken from the record and not from the line, where 88 has already
                // been replaced. Such a receipt is tracked by its full amount.
                lauf.ohneSteuer = v.B(F::Prozent) == Currency(88);
                if (lauf.ohneSteuer) {
                    lauf.steuer = Currency();
                    lauf.netto = b;
                    lauf.nullSteuer = v.B(F::Steuer) == Currency();
                } else {
                    lauf.nullSteuer = false;
                    // For 120 with 20 tax the split lines have to use up 100 net and 20 tax.
                    lauf.steuer = t;
                    lauf.netto = b - t;
                }
                lauf.schluessel = key;
                lauf.erwSchluessel = erwKey;
            } else if (lauf.ohneSteuer) {
                // The same receipt on other accounts is added as it stands, without regard to the
                // side.
                lauf.netto += b;
            } else {
                lauf.steuer += t;
                lauf.netto += b - t;
            }
            lauf.letzteSollSeite = soll;
            return;
        }
        const QString sk = l.Get(QStringLiteral("Soll_Konto")), hk = l.Get(QStringLiteral("Haben_Konto"));
        // Comes after the collective lines, so these count towards the balance even when their
        // account is filtered.
        if (InKommaListe(cfg.kontoFilter, sk) || InKommaListe(cfg.kontoFilter, hk))
            return;
        if (key == lauf.schluessel) {
            Currency bb = b, tt = t;
            // A split line on the same side as its collective line is turned round: accounts
            // swapped and amounts negated leave its effect unchanged. Lines with cost lines are
            // left alone, because those were signed for the original direction.
            if (kore.isEmpty() && soll == lauf.letzteSollSeite && cfg.splitTauschen) {
                bb = -bb;
                tt = -tt;
                l.Set(QStringLiteral("Soll_Konto"), hk);
                l.Set(QStringLiteral("Haben_Konto"), sk);
            }
            if (!lauf.ohneSteuer) {
                lauf.steuer -= tt;
                // A tax remainder below 0.02 is rounding and goes onto this line. Tax and gross
                // change by the same amount, so the net stays as it was; lines without tax do not
                // take it.
                if (tt != Currency() && absBetrag(lauf.steuer) < Currency::FromRaw(200)) {
                    tt += lauf.steuer;
                    bb += lauf.steuer;
                    lauf.steuer = Currency();
                }
            }
            lauf.netto -= lauf.ohneSteuer ? bb : bb - tt;
            // Whatever is left within the tolerance is added to this line: with a tolerance of
            // 0.10 and 0.05 open, the line grows by 0.05 and the receipt is settled. Without any
            // computed tax the tolerance is zero and only an exact match closes it.
            if (lauf.toleranz >= absBetrag(lauf.netto)) {
                bb += lauf.netto;
                lauf.netto = Currency();
            }
            l.SetBetrag(QStringLiteral("Brutto"), bb);
            l.SetBetrag(QStringLiteral("Mwst"), tt);
            schreiben(l, kore, w);
            // Net and tax left over in equal amounts close the receipt by clearing its key. Later
            // lines are then written unbalanced, and no message follows for it.
            if (lauf.netto != Currency() && lauf.netto == lauf.steuer)
                lauf.schluessel.clear();
            return;
        }
        schreiben(l, kore, w);
    }

    std::unique_ptr<QTemporaryDir> fUnZipDir;
    QHash<QString, QString> fTranslate;
    TVtlImpEinzieherMgr fEinzieher;
    // Raised by either conversion when its configuration asks for the runs; StartImport reads it
    // once at the end.
    bool fEinzieherGewuenscht = false;
    // Applies to the converter object and not to a file, so the note appears once even when both
    // booking files have such lines.
    bool fPrfGemeldet = false;
    // Reset for each booking file together with its flag, so the cash book does not inherit the
    // account found in the first file.
    QString fLgKonto;
    bool fLgVersucht = false;
    TLauf* fLauf = nullptr;
};

// Differs in name only. As a subclass it is also recognised by the cast in BmdEinzugsKunden.
class TVtlImportConverter_BMD_FIBU : public TVtlImportConverter_BMD {
public:
    QString GetFriendlyName() const override { return QStringLiteral("BMD Schnittstelle FIBU"); }
};

} // namespace

namespace Konverter {

QSet<QString> BmdEinzugsKunden(TBaseVtlImportConverter& k)
{
    // Any other converter gives an empty set. The result is a copy, so it remains usable after the
    // converter is gone.
    auto* b = dynamic_cast<TVtlImportConverter_BMD*>(&k);
    return b ? b->EinzugsKunden() : QSet<QString>();
}

void BmdRegistrieren()
{
    // Each call of the factory makes a new object, so caches and collected customers are not
    // shared between two converters. The texts equal the friendly names of the classes.
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("BMD Schnittstelle"), [] { return std::make_unique<TVtlImportConverter_BMD>(); });
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("BMD Schnittstelle FIBU"), [] { return std::make_unique<TVtlImportConverter_BMD_FIBU>(); });
}

} // namespace Konverter
