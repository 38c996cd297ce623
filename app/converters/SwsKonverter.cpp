// "SWS Schnittstelle": an SWS export (one folder of tab-separated files per fiscal year) taken
// over into an empty client. Per year, oldest first: company and fiscal year, a master-data pass
// (G/L accounts, customers, vendors through the intermediate files), the collective-account check
// and the opening balances, a booking pass (document types, the journal with its payments split
// over their invoices), the transit-account clean-up, the open items' terms with the zero-sum
// settlement and the balance comparison "SaldoDiff.txt". The client is backed up first; a run
// that fails is undone from that backup.

#include "app/converters/SwsKonverter.h"

#include "app/bookingimport/BuchungsImport.h"
#include "app/converters/Konverter.h"
#include "app/converters/KonverterSuche.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/Transitkonto.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"
#include "app/journalcheck/Personensammelkonten.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FEB.h"
#include "app/services/SicherungsPflicht.h"
#include "app/yearendtools/NullOPAusgleich.h"

#include "base/forms/Application.h"
#include "base/utils/IniFiles.h"
#include "base/utils/Rtl.h"
#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlDiverse.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlUstBereich.h"
#include "datamodel/records/DMandantKlZahlung.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKlVorbild.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QFrame>
#include <QtWidgets/QPushButton>

#include <memory>
#include <optional>

namespace {

using VtlImportConverter::Melden;

// Where the year being taken over stands in the run. Erstes sets up what later years build on:
// defaults, tax rates, the fiscal year before it and the opening items. Letztes builds the
// balance-sheet and P&L structures, Mitte does neither.
enum class TBJ1Modus { Erstes, Mitte, Letztes };

// A tab-separated SWS file read by the names of its first line.
struct TSwsLeser {
    // Public because some callers go past F(): they read a field untrimmed or under a composed
    // name through h, or take the raw columns with Felder() for a log.
    TCSVHelper h;
    // Tells a missing file from an empty one. Naechste() answers false for both, so a caller for
    // whom the file is mandatory, such as FirmaUndJahr, has to test this itself.
    bool vorhanden = false;
    explicit TSwsLeser(const QString& datei)
    {
        vorhanden = QFileInfo::exists(datei);
        // The separator is set before the file is attached, so it is already in force for the line
        // that holds the column names.
        h.SetSeperator(u'\t');
        if (vorhanden)
            h.UseFile(datei);
    }
    // Moves to the next line that is not blank; the fields are then read from h, and z serves only
    // for the blank test. False at the end of the file or without a file, so optional files need
    // no check of their own.
    bool Naechste()
    {
        if (!vorhanden)
            return false;
        QString z;
        while (h.NextLine(z))
            if (!z.trimmed().isEmpty())
                return true;
        return false;
    }
    QString F(const char* name, const QString& def = QString()) const { return h.GetField(QLatin1String(name), def).trimmed(); }
};

// Zero for empty, non-numeric or overflowing text, so the result cannot tell a real 0 from an
// unreadable value: " 14 " gives 14, "14,5" gives 0. Code that must tell them apart calls toInt
// with its own flag, as uvaArt does.
int alsInt(const QString& t)
{
    bool ok = false;
    const int i = t.trimmed().toInt(&ok);
    return ok ? i : 0;
}

QString datumText(TDateTime d) { return d.ToDate().toString(QStringLiteral("dd.MM.yyyy")); }

// What the journal conversion asks of an account, read once per number.
struct TKontoInfo {
    // When this is false the other fields keep their defaults, and art then reads kaSachkonto. The
    // predicates below therefore test existiert first, and code that looks at art directly has to
    // do the same.
    bool existiert = false;
    TKontoart art = kaSachkonto;
    bool persSammel = false;
    // Set when a VAT collective entry names the account; steuerArt then holds that entry's tax
    // kind. Without such an entry steuerArt is only its default and says nothing.
    bool mwstSammel = false;
    TSteuerkontoart steuerArt = svVorsteuer;
    TMwstart mwstArt = maKeine;
    int32_t id = 0;
    bool personal() const { return existiert && art != kaSachkonto; }
    bool sammel() const { return existiert && art == kaSachkonto && (persSammel || mwstSammel); }
    // Narrower than sammel(): an account that is both a VAT account and the collective account of
    // customers or vendors counts as the latter and is no VAT account here.
    bool mwstKonto() const { return existiert && art == kaSachkonto && !persSammel && mwstSammel; }
};

// The VAT-return kind of an SWS "UVACode".
struct TUvaArt {
    // False means the code adds nothing, and steuerFelder leaves the letter, detail code and
    // country of the line alone. True with an empty letter still makes it write those fields, as
    // empty text and 0.
    bool hat = false;
    QString buchstabe;
    int code = 0;
    QString nation;
};

// An account that "Sachkonten.txt" does not list, or whose code is not a number, has no kind, and
// neither have the codes of the first case group. Code 21, for example, gives letter "B", detail
// code 16 and country "AT".
TUvaArt uvaArt(const QString& codeText, bool imVerzeichnis)
{
    bool ok = false;
    const int c = codeText.trimmed().toInt(&ok);
    if (!imVerzeichnis || !ok)
        return {};
    switch (c) {
    case 0: case 22: case 25: case 29: case 48: case 57: case 60: case 65: case 66: case 72: case 73:
    case 922: case 929: case 972: case 973:
        return {};
    case 11: return {true, QStringLiteral("W"), 5, QStringLiteral("CH")};
    case 12: return {true, QStringLiteral("R"), 6, QStringLiteral("CH")};
    case 15: return {true, QStringLiteral("R"), 7, QStringLiteral("CH")};
    case 17: return {true, QStringLiteral("W"), 10, QStringLiteral("DE")};
    case 20: return {true, QStringLiteral("O"), 4, QStringLiteral("DE")};
    case 21: return {true, QStringLiteral("B"), 16, QStringLiteral("AT")};
    case 61: return {true, QString(), 5, QString()};
    // A code without a row of its own still counts as having a kind. The country stays empty here
    // and steuerFelder can fill it from the partner on the other side.
    default: return {true, QString(), 0, QString()};
    }
}

// SWS's country numbers.
QString swsLandZuISO(const QString& t)
{
    static const char* const iso[] = {"AT", "AT", "BE", "DK", "DE", "EL", "ES", "FI", "FR", "IE", "IT", "LU", "NL",
                                      "PT", "SE", "GB", "EE", "LV", "LT", "MT", "PL", "SK", "SI", "CZ", "HU", "CY"};
    // Number 4 gives "DE", 25 gives "CY", 26 and above or a negative one give an empty string.
    // Empty text reads as 0 and therefore gives "AT", so a caller that wants "no country" must
    // test the text itself, as nationISO does.
    const int n = alsInt(t);
    return n >= 0 && n < int(std::size(iso)) ? QLatin1String(iso[n]) : QString();
}

// Text cleaning of booking texts: the enclosing quotes go, doubled quotes become one, quotes
// become apostrophes; "0" is no text.
QString textSauber(const QString& roh)
{
    const QString t = TextEntquoten(roh);
    return t == QLatin1String("0") ? QString() : t;
}

// Empty parts are dropped before joining, so no blank lines arise: "Miete", "" and "Mai" become
// two lines. With nothing but empty parts the result is empty.
QString verbinden(const QStringList& teile)
{
    QStringList r;
    for (const QString& t : teile)
        if (!t.isEmpty())
            r << t;
    return r.join(QStringLiteral("\r\n"));
}

// A group of SWS's balance-sheet and P&L grouping: account kinds (level 0), upper groups (1),
// main groups (2), sub-groups (3) and their accounts (4), children in ascending key order.
struct TFBTextItem {
    // The root is level -1 and a child gets its parent's level plus one, so the first AddOrCreate
    // below the root yields an account kind at level 0. The number is unique only within its
    // parent.
    int level = -1, nummer = 0;
    QString text;
    // The parent owns its children. The ascending order of the keys matters, because
    // GliederungsknotenAnlegen turns it into the sort positions of the finished structure.
    std::map<int, std::unique_ptr<TFBTextItem>> subItems;

    // The child for a group number (an account below a sub-group); a group without its text in
    // "FBTEXTE.txt" stops the run.
    TFBTextItem& AddOrCreate(const QString& wert, const QHash<QString, QString>& texte)
    {
        // Below a sub-group wert is an account number, not a group number. Accounts are appended
        // under 1, 2, 3 in file order and are not checked for duplicates; SachkontenKonvertieren
        // has refused those before it gets here.
        if (level >= 3) {
            auto neu = std::make_unique<TFBTextItem>();
            neu->level = level + 1;
            neu->nummer = int(subItems.size()) + 1;
            neu->text = wert;
            return *subItems.emplace(neu->nummer, std::move(neu)).first->second;
        }
        const int key = alsInt(wert.isEmpty() ? QStringLiteral("0") : wert);
        // Built in the same form as the keys of GruppenTexteLesen, "level&number". For the number
        // "015" below an upper group (level 1) this is "2&15"; an empty group field counts as
        // group 0.
        const QString schluessel = QStringLiteral("%1&%2").arg(level + 1).arg(key);
        const auto t = texte.constFind(schluessel);
        if (t == texte.constEnd())
            throw EValidationViolation(QStringLiteral("FBTEXTE.txt: die Gruppe %1 der Ebene %2 hat keinen Text.").arg(key).arg(level + 1));
        // Operator [] leaves a null entry for a new key, which is filled at once. The text is
        // looked up before this line, so a missing text throws without leaving a null child in the
        // tree.
        auto& kind = subItems[key];
        if (!kind) {
            kind = std::make_unique<TFBTextItem>();
            kind->level = level + 1;
            kind->nummer = key;
            kind->text = *t;
        }
        return *kind;
    }
};

// Converts and imports one year in two passes of the base class's StartImport. ConvertFiles looks
// at fStammdaten to decide which intermediate files a pass produces, so jahrUebernehmen must set
// that flag before each of the two calls.
class TVtlImportConverter_SWS : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return Sws::FriendlyName; }
    void InitImportFileConfigs() override { SlotAnhaengen("Bewegungsdaten-Datei:", "TXT-Datei|*.Txt|Alle Dateien|*.*"); }
    TVtlConfigFormFactory GetConfigFormClass() const override;

    // Queues the "JournalSWS.txt" lying in the temporary folder without converting anything. The
    // list is emptied first so no other importer runs with it; the name must match the one
    // JournalKonvertieren writes.
    bool AskJournalImportOrig() override
    {
        GetVtlImportList().clear();
        return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), GetTmpOutputDir() + QStringLiteral("JournalSWS.txt"));
    }

    // Before the run's wait window: the export must have year folders, the client no bookings,
    // and the client is backed up (or the user chose to go without).
    bool VorDemLauf() override
    {
        // Called only for its exceptions, the list itself is not needed yet. Both checks come
        // before the backup, so a run that cannot start costs the user no backup.
        jahreSuchen();
        leererMandantPruefen();
        fSicherung = SicherungVorLauf(Application().MainForm(), QStringLiteral("SWS-Übernahme"));
        // Tells StartImport that the question has been put and fSicherung holds the answer;
        // without it the user would be asked a second time.
        fGefragt = true;
        return fSicherung.Entscheid != TSicherungsEntscheid::Abgebrochen;
    }

    // Takes the year folders in the order of jahreSuchen. For each it points the input file at
    // that year's "Journal.txt", sets fModus and fJahr and calls jahrUebernehmen; the later years
    // continue the accounts, tax areas and fiscal year the earlier ones left behind.
    void StartImport() override
    {
        const QString gewaehlt = GetInputFileName(0);
        const QStringList jahre = jahreSuchen();
        // Repeated here although VorDemLauf checks it too, so bookings made between the question
        // and the run still stop it.
        leererMandantPruefen();
        if (!fGefragt && !VorDemLauf())
            throw ESilentRIViolation(QStringLiteral("Abbruch"));
        const TSicherungsErgebnis sicherung = fSicherung;
        Melden(6, sicherung.ProtokollZeile);
        // SWS's input-tax lines may differ from their rate by more than the import allows.
        BuchungsImport::ImportMwstToleranz() = true;
        // The tolerance is a switch outside this class, reached through a reference. The guard
        // turns it off on every way out, exceptions included, so later imports of other kinds are
        // not treated with it.
        const auto toleranzAus = qScopeGuard([] { BuchungsImport::ImportMwstToleranz() = false; });
        // The loop overwrites the chosen file name and fJahr. Both are put back on success and on
        // failure; with an empty fJahr, jahrDatei again takes the folder of the chosen file.
        const auto zurueck = qScopeGuard([&] {
            SetInputFileName(0, gewaehlt);
            fJahr.clear();
        });
        // All years run inside this one call, so an exception in the third year reaches the undo
        // step with the first two already written, and they belong to the same run.
        MitRuecknahme(sicherung.Archiv, QStringLiteral("SWS-Übernahme"), [&] {
            for (int i = 0; i < jahre.size(); ++i) {
                // ConvertFiles does nothing without an input file name, and JournalKonvertieren
                // derives its log names from it, so the logs land beside the journal of the year
                // in hand.
                SetInputFileName(0, Sws::DateiIn(jahre[i], QStringLiteral("Journal.txt")));
                // Three folders give Erstes, Mitte, Letztes; two give Erstes and Letztes. The
                // first test wins, so index 0 is Erstes whatever the number of folders.
                fModus = i == 0 ? TBJ1Modus::Erstes : i == jahre.size() - 1 ? TBJ1Modus::Letztes : TBJ1Modus::Mitte;
                fJahr = jahre[i];
                Melden(6, QStringLiteral("SWS-Jahr %1").arg(QFileInfo(jahre[i]).fileName()));
                jahrUebernehmen();
            }
        });
    }

    // A converter answers an empty name when its source file does not exist, and then no importer
    // is queued for it. A year without "Kreditoren.txt", for example, simply brings no vendors.
    void ConvertFiles() override
    {
        if (GetInputFileName(0).isEmpty())
            return;
        if (fStammdaten) {
            fFehlendeNationen.clear();
            if (const QString d = SachkontenKonvertieren(); !d.isEmpty())
                ImporterAnhaengen(QStringLiteral("VTL_SACHKONTO"), d);
            if (const QString d = PersonenKonvertieren(true); !d.isEmpty())
                ImporterAnhaengen(QStringLiteral("VTL_KUNDE"), d);
            if (const QString d = PersonenKonvertieren(false); !d.isEmpty())
                ImporterAnhaengen(QStringLiteral("VTL_LIEFERANT"), d);
            // The nations are collected over customers and vendors so the user gets one complete
            // list instead of one error per partner. The import list is emptied before the throw,
            // so none of the converted files stays queued.
            if (!fFehlendeNationen.isEmpty()) {
                GetVtlImportList().clear();
                throw EValidationViolation(QStringLiteral("Fehlende Nationen:\n") + fFehlendeNationen.values().join(u'\n'));
            }
        } else {
            // The document types have to exist before the journal is converted, because it looks
            // up the name of an "AUTO" symbol through BelegartNachCode. The descriptions come
            // second and may add types the journal does not use.
            BelegartenAusJournal();
            BelegartTexteLesen();
            ImporterAnhaengen(QStringLiteral("VTL_BEW"), JournalKonvertieren());
        }
    }

private:
    // The outcome of the backup question, kept from VorDemLauf until StartImport passes its
    // archive to the undo step.
    TSicherungsErgebnis fSicherung;
    bool fGefragt = false;

    // The chosen file is expected inside a year folder, and the folder above is the export: for
    // ".../Export/2020/Journal.txt" that is ".../Export". Which year was chosen makes no
    // difference, since all of them are returned. Throws when no file is chosen or no year folder
    // is found.
    QStringList jahreSuchen() const
    {
        const QString gewaehlt = GetInputFileName(0);
        if (gewaehlt.isEmpty())
            throw EValidationViolation(QStringLiteral("Bewegungsdaten-Datei: Eine Datei muss ausgewählt werden!"));
        const QString exportOrdner = QFileInfo(gewaehlt).absoluteDir().absolutePath() + QStringLiteral("/..");
        const QStringList jahre = Sws::JahresOrdner(exportOrdner);
        if (jahre.isEmpty())
            throw EValidationViolation(QStringLiteral("Im SWS-Export %1 gibt es keinen Jahresordner (vier Ziffern).")
                                           .arg(QDir::cleanPath(exportOrdner)));
        return jahre;
    }

    TBJ1Modus fModus = TBJ1Modus::Erstes;
    // The folder of the year in hand, empty outside the year run.
    QString fJahr;
    // True during the master-data pass, false during the booking pass.
    bool fStammdaten = false;
    // A set, so a nation used by hundreds of partners is named once.
    QSet<QString> fFehlendeNationen;
    // Handed to each Sws::BelegartKurzErmitteln call, from the journal, "BUSYMBOL.txt" and
    // "OP.txt" alike, and not cleared between the years. All of them must share this one list to
    // arrive at the same document type for a symbol.
    QHash<QString, QString> baKurzList;
    // The cache behind konto(). It also keeps numbers that were not found, so it has to be emptied
    // after every step that may create or change accounts; jahrUebernehmen does that around its
    // imports.
    QHash<QString, std::optional<TKontoInfo>> fKonten;
    // Group texts by "level&number", read for the last year only.
    QHash<QString, QString> FFBTextLin;
    // The VAT area of each tax table and index ("AT#1"), and the discount accounts of the tax table.
    QHash<QString, int> steuerIndexToBereich;
    // One discount account of the tax table with the index it belongs to. An empty lieferart means
    // that the account is known but does not change a journal line's tax fields.
    struct TSkontokontoInfo {
        Currency prozentsatz;
        QString lieferart, steuertabelle;
        int steuerindex = 0;
    };
    // Like steuerIndexToBereich this is filled in the first year by SteuersaetzeAnlegen and then
    // used for the journals of all years.
    QHash<QString, TSkontokontoInfo> skontoKontenInfos;
    // Grown while the last year's accounts are converted and read after their import by
    // GliederungenAnlegen; GruppenTexteLesen empties it beforehand.
    TFBTextItem FFBTextRoot;

    // A conversion on its own (outside the year run) takes the folder of the chosen file as its year.
    QString jahrDatei(const QString& name) const
    {
        return Sws::DateiIn(fJahr.isEmpty() ? QFileInfo(GetInputFileName(0)).absolutePath() : fJahr, name);
    }
    // The SWS settings of a data file: its own ".cfg", else "SWS.cfg" of the export folder, else
    // the one of the program folder.
    QString konfigDatei(const QString& datei) const
    {
        // For "Sachkonten.txt" the file of its own is "Sachkonten.cfg" in the same folder. The
        // first file that exists is used whole, settings from several are not merged.
        const QFileInfo fi(datei);
        const QString eigene = Sws::DateiIn(fi.absolutePath(), fi.completeBaseName() + QStringLiteral(".cfg"));
        if (QFileInfo::exists(eigene))
            return eigene;
        const QString export_ = Sws::DateiIn(fi.absolutePath() + QStringLiteral("/.."), QStringLiteral("SWS.cfg"));
        if (QFileInfo::exists(export_))
            return export_;
        return Sws::DateiIn(ProgOrdnerINST, QStringLiteral("SWS.cfg"));
    }

    // The takeover builds a client's books from nothing: a client with bookings is refused
    // before anything changes, its journal would be mixed with SWS's.
    static void leererMandantPruefen()
    {
        // Status 0 after First means that a journal header was read, so a single booking is enough
        // for the refusal.
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.GetPB()->First();
        if (h.GetPB()->status() == 0)
            throw EValidationViolation(QStringLiteral("Die SWS-Übernahme braucht einen Mandanten ohne Buchungen; "
                                                      "dieser Mandant hat schon Buchungen."));
    }

    void jahrUebernehmen()
    {
        // Must come first: it makes the export's fiscal year the current one, and the steps below
        // work on AktBuchungsJahr.
        FirmaUndJahr();
        if (fModus == TBJ1Modus::Erstes)
            VorbildSetzen();
        // Answers kept from before belong to an older state of the accounts and would hide what
        // the previous steps created.
        fKonten.clear();
        fStammdaten = true;
        // The texts have to be loaded before the import starts, because SachkontenKonvertieren
        // builds the group tree during that call and throws for a group without text.
        if (fModus == TBJ1Modus::Letztes)
            GruppenTexteLesen();
        TVtlImportConverter_VELTARA_BASE::StartImport();
        // Only after the import, since each account of the tree must exist in the client by then;
        // a missing one stops the run.
        if (fModus == TBJ1Modus::Letztes)
            GliederungenAnlegen();
        // Switches ConvertFiles over to the journal for the second StartImport.
        fStammdaten = false;
        if (AktBuchungsJahr) {
            // Between the two passes: the accounts of the year exist by now and its journal has
            // not yet been booked, so the bookings meet collective accounts that have been
            // checked.
            DMandantConvert::PersonensammelkontenPruefen(*AktBuchungsJahr, false, AktBuchungsJahr, false);
            TfmEBB::EBAutomaticAendern(AktBuchungsJahr->fID, ebAutomatisch);
        }
        // The master-data import has created accounts since konto() filled the cache. With stale
        // entries they would still count as missing and the journal lines would be built wrongly.
        fKonten.clear();
        TVtlImportConverter_VELTARA_BASE::StartImport();
        // JournalKonvertieren books the lines of a split document against the transit account.
        // Their pairs can be removed only when the whole journal of the year is in.
        const Transitkonto::TBereinigung b = Transitkonto::CleanUp999(true);
        Melden(6, QStringLiteral("Transitkonto %1 bereinigt: %2 Zeilenpaare, %3 Belege").arg(Transitkonto::Kontonummer).arg(b.Paare).arg(b.Folgen));
        fKonten.clear();
        OPAusgleichen();
        SaldenVergleichen();
    }

    // ---- company and fiscal years ("FISTAINTERN.txt": pairs of "Feldname" and "Inhalt")
    void FirmaUndJahr()
    {
        // The names are stored in upper case, so the lookup does not depend on the spelling in the
        // file. If a name occurs twice the later line wins; lines without a name are skipped.
        QHash<QString, QString> werte;
        TSwsLeser l(jahrDatei(QStringLiteral("FISTAINTERN.txt")));
        if (!l.vorhanden)
            throw EValidationViolation(QStringLiteral("%1 fehlt.").arg(jahrDatei(QStringLiteral("FISTAINTERN.txt"))));
        while (l.Naechste())
            if (const QString n = l.F("Feldname"); !n.isEmpty())
                werte.insert(n.toUpper(), l.h.GetField(QStringLiteral("Inhalt")));
        // A name that is missing stops the run, while an empty content is accepted and empties the
        // client's field.
        const auto wert = [&](const char* n) {
            const auto it = werte.constFind(QString::fromLatin1(n).toUpper());
            if (it == werte.constEnd())
                throw EValidationViolation(QStringLiteral("FISTAINTERN.txt: \"%1\" fehlt.").arg(QLatin1String(n)));
            return it->trimmed();
        };
        if (!firmenStamm)
            throw EValidationViolation(QStringLiteral("Der Mandant hat keinen Firmenstamm."));
        RunInTransaction([&] {
            firmenStamm->SName_1(wert("Name1"));
            firmenStamm->SName_2(wert("Name2"));
            firmenStamm->SName_3(QString());
            firmenStamm->SPlz(wert("PLZ"));
            firmenStamm->SOrt(wert("Ort"));
            firmenStamm->STelefon(wert("Telefon1"));
            firmenStamm->SFax(wert("Fax"));
            firmenStamm->SE_Mail(wert("EMail"));
            firmenStamm->SDVR_Nummer(wert("DVRNR"));
            firmenStamm->GetPB()->Update();
        });
        const TDateTime von = Sws::Datum(wert("BUJahrVon"), QStringLiteral("BUJahrVon"));
        const TDateTime bis = Sws::Datum(wert("BUJahrBis"), QStringLiteral("BUJahrBis"));
        // An empty date counts as TDateTime(). A year of a single day passes, an end before the
        // start does not.
        if (von == TDateTime() || bis == TDateTime() || bis < von)
            throw EValidationViolation(QStringLiteral("FISTAINTERN.txt: das Buchungsjahr %1 - %2 ist ungültig.").arg(wert("BUJahrVon"), wert("BUJahrBis")));
        // The current year is needed as the record that is given new dates or serves as template
        // for new years.
        if (!AktBuchungsJahr)
            throw EValidationViolation(QStringLiteral("Kein aktuelles Buchungsjahr."));
        // Six calendar months before the end, the day cut to the month's length: 31.12.2020 gives
        // 30.06.2020.
        const auto halbjahr = [](TDateTime b) { return TDateTime::FromDate(b.ToDate().addMonths(-6)); };
        // A year that exists already with these dates (a run that stopped before its bookings)
        // is taken as it is; one that overlaps them otherwise stops the run.
        const auto vorhanden = [&](TDateTime v, TDateTime b) -> int32_t {
            // Looks for a year at the new start date, then at the new end date. If the client has
            // 01.01.2020 - 31.12.2020 and the export brings 01.07.2020 - 30.06.2021, the start
            // date finds that year, its dates differ and the run stops. Answers the id on an exact
            // match and 0 when neither date finds a year.
            std::unique_ptr<TBuchungsjahr> j = TBuchungsjahr::CreateByDate(v);
            if (!j)
                j = TBuchungsjahr::CreateByDate(b);
            if (!j)
                return 0;
            if (j->LVon_Datum() != v || j->LBis_Datum() != b)
                throw EValidationViolation(QStringLiteral("Das Buchungsjahr %1 überschneidet das Buchungsjahr %2 - %3 des Mandanten.")
                                               .arg(TBuchungsjahr::LBuchungsjahrVonBis(j.get()), datumText(v), datumText(b)));
            return j->fID;
        };
        // A new year as a copy of another with its own dates.
        const auto kopieEinfuegen = [&](TBuchungsjahr& vorlage, TDateTime v, TDateTime b) {
            TBuchungsjahr j;
            j.Assign(&vorlage);
            // The copy must not keep the template's own id; Insert gives it a new one, which is
            // returned below.
            j.ClearAutoIncs();
            j.SVon_Datum(v);
            j.SBis_Datum(b);
            j.SHalbjahresdatum(halbjahr(b));
            j.SatBJEditor(true);
            j.GetPB()->Insert();
            return int32_t(j.fID);
        };
        int32_t neuID = vorhanden(von, bis);
        RunInTransaction([&] {
            // Reads the year into a record of its own: the matching year if there is one, else the
            // current year. During the run the current year is the one of the export year before,
            // so each new year inherits the settings of its predecessor.
            TBuchungsjahr bj;
            bj.GetPB()->SetStatusFilter({4, 9});
            bj.SetKeyID(neuID ? neuID : int32_t(AktBuchungsJahr->fID));
            bj.GetPB()->Curr();
            if (bj.GetPB()->status() != 0)
                throw EValidationViolation(QStringLiteral("Das aktuelle Buchungsjahr ist nicht lesbar."));
            if (fModus == TBJ1Modus::Erstes) {
                // For the first export year the client's current year itself gets the new dates,
                // instead of a second one being added beside it. The id is kept, so whatever
                // refers to that year still does.
                if (!neuID) {
                    bj.SVon_Datum(von);
                    bj.SBis_Datum(bis);
                    bj.SHalbjahresdatum(halbjahr(bis));
                    bj.GetPB()->Update();
                    neuID = bj.fID;
                }
                // A year before the first one is needed because JournalKonvertieren moves the
                // opening items of customers and vendors to the oldest fiscal year. For 01.01.2020
                // - 31.12.2020 it runs from 01.01.2019 to 31.12.2019; if it exists with these
                // dates it is left alone.
                const TDateTime vv = TDateTime::FromDate(von.ToDate().addYears(-1)), vb = TDateTime::FromDate(bis.ToDate().addYears(-1));
                if (!vorhanden(vv, vb))
                    kopieEinfuegen(bj, vv, vb);
            } else if (!neuID) {
                neuID = kopieEinfuegen(bj, von, bis);
            }
        });
        // The main window performs the change of year itself. Without it the current year is only
        // read again, which is enough when that very record got the new dates; if neuID is another
        // year, the check below stops the run.
        if (auto* main = qobject_cast<TfmMainFibu*>(Application().MainForm()))
            main->ChangeBJTo(neuID);
        else
            AktBuchungsJahr->GetPB()->Curr();
        if (!AktBuchungsJahr || int32_t(AktBuchungsJahr->fID) != neuID)
            throw EValidationViolation(QStringLiteral("Das Buchungsjahr %1 - %2 konnte nicht gewählt werden.").arg(datumText(von), datumText(bis)));
    }

    // The defaults of new customers and vendors: price list, payment reminder kind and payment
    // terms of code 1. A record the client lacks is named in the protocol and left as it is.
    void VorbildSetzen()
    {
        auto v = TMandanteinstellungen::CreateAndInit<TMandantVorbildRec>();
        if (!v)
            return;
        QStringList fehlend;
        // Answers the id of the record whose key is set, or 0 after noting its name in fehlend.
        // The setters below are skipped for 0, so a default that exists is not overwritten with an
        // empty reference.
        const auto id = [&fehlend](auto& rec, const QString& was) -> int32_t {
            rec.GetPB()->SetStatusFilter({4, 9});
            rec.GetPB()->Curr();
            if (rec.GetPB()->status() == 0)
                return rec.fID;
            fehlend << was;
            return 0;
        };
        TBasePreisliste preis;
        preis.SetKeyCode(1);
        TBaseMahnart mk, ml;
        mk.SetKeyCode(true, 1);
        ml.SetKeyCode(false, 1);
        TZahlungsbedingung zk, zl;
        zk.SetKeyCode(true, 1);
        zl.SetKeyCode(false, 1);
        TBereich bk, bl;
        bk.SetKeyCode(true, 1);
        bl.SetKeyCode(false, 1);
        const int32_t preisID = id(preis, QStringLiteral("Preisliste 1")), mkID = id(mk, QStringLiteral("Mahnart 1 (Kunden)")),
                      mlID = id(ml, QStringLiteral("Mahnart 1 (Lieferanten)")), zkID = id(zk, QStringLiteral("Zahlungsbedingung 1 (Kunden)")),
                      zlID = id(zl, QStringLiteral("Zahlungsbedingung 1 (Lieferanten)"));
        // Looked up only so that a missing area is named in the protocol; no default is set from
        // it.
        id(bk, QStringLiteral("Kundenbereich 1"));
        id(bl, QStringLiteral("Lieferantenbereich 1"));
        RunInTransaction([&] {
            if (preisID)
                v->SKundePreisliste_ID(preisID);
            if (mkID)
                v->SKundeZahlungseingang_ID(mkID);
            if (zkID)
                v->SKundeZahlungsbed_ID(zkID);
            if (mlID)
                v->SLieferantZahlungsausgang_ID(mlID);
            if (zlID)
                v->SLieferantZahlungsbed_ID(zlID);
            v->SLieferantPreisliste(true);
            v->GetPB()->Update();
        });
        if (!fehlend.isEmpty())
            Melden(6, QStringLiteral("Vorbildeinstellungen: es fehlen %1").arg(fehlend.join(QStringLiteral(", "))));
    }

    // ---- accounts
    const TKontoInfo& konto(const QString& nr)
    {
        // The reference points into fKonten, and a later call for a new number may insert and move
        // the entries. Use it before the next konto() call or take a copy, as JournalKonvertieren
        // does for the account of its line.
        auto it = fKonten.find(nr);
        if (it != fKonten.end() && it->has_value())
            return **it;
        TKontoInfo i;
        TKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKtonr(nr);
        k.GetPB()->Curr();
        // An empty number counts as not existing, whatever the record read may answer.
        if (!nr.isEmpty() && k.GetPB()->status() == 0) {
            i.existiert = true;
            i.id = k.fID;
            i.art = k.LKontoart_Nr();
            if (i.art == kaSachkonto) {
                TSachkonto s;
                if (LiesID(s, k.fSachkonto_ID)) {
                    i.persSammel = s.LIstPersSammelkonto() || s.LIstPersSammelkonto2();
                    i.mwstArt = s.LMwst_Art_Nr();
                    TBaseMwstSammelkonto m;
                    m.GetPB()->SetStatusFilter({4, 9});
                    m.SetKeyRSachkonto(s.fID);
                    // Get(9) may land on the entry of another account when this one has none,
                    // hence the comparison of the ids after the status.
                    m.GetPB()->Get(9);
                    if (m.GetPB()->status() == 0 && m.fSachkonto_ID == s.fID) {
                        i.mwstSammel = true;
                        i.steuerArt = m.LSteuer_Art_Nr();
                    }
                }
            }
        }
        // Stored even when nothing was found, so a missing number is asked for only once per
        // filling of the cache.
        return **fKonten.insert(nr, i);
    }

    QString eigeneNationISO()
    {
        // "AT" serves when there is no company record or it has no nation. eigeneNationCode below
        // answers the client's own nation code instead, "A" without a company record; the two are
        // not interchangeable.
        if (!firmenStamm)
            return QStringLiteral("AT");
        if (TBaseNation* n = firmenStamm->LNation())
            return n->LISO_Code().trimmed();
        return QStringLiteral("AT");
    }
    QString eigeneNationCode()
    {
        return firmenStamm ? firmenStamm->LNation_Code().trimmed() : QStringLiteral("A");
    }

    // Accepts both spellings: the client's nation code is tried first, then the ISO code.
    // PersonenKonvertieren therefore can also pass the first two letters of an IBAN.
    bool nationBekannt(const QString& code)
    {
        TBaseNation n;
        n.GetPB()->SetStatusFilter({4, 9});
        n.SetKeyAlle_Nationen(code);
        n.GetPB()->Curr();
        if (n.GetPB()->status() == 0)
            return true;
        n.SetKeyISOCode(code);
        n.GetPB()->Curr();
        return n.GetPB()->status() == 0;
    }
    // Only collects; ConvertFiles throws once both partner files are through. An empty code is no
    // error.
    void nationPruefen(const QString& code)
    {
        if (!code.isEmpty() && !nationBekannt(code))
            fFehlendeNationen.insert(code);
    }
    // The ISO code of a partner's VAT country: SWS's country number first, else the nation code.
    QString nationISO(const QString& nation, const QString& uidLand)
    {
        // The test for an empty uidLand is needed because swsLandZuISO reads an empty text as
        // country 0 and would make every partner without a number Austrian. If no nation matches
        // either, the result is empty.
        if (const QString iso = swsLandZuISO(uidLand); !iso.isEmpty() && !uidLand.trimmed().isEmpty())
            return iso;
        TBaseNation n;
        n.GetPB()->SetStatusFilter({4, 9});
        n.SetKeyAlle_Nationen(nation);
        n.GetPB()->Curr();
        return n.GetPB()->status() == 0 ? n.LISO_Code().trimmed() : QString();
    }

    // The GL accounts: "Sachkonten.txt" into the intermediate "Sachkonto.txt".
    QString SachkontenKonvertieren()
    {
        const QString quelle = jahrDatei(QStringLiteral("Sachkonten.txt"));
        if (!QFileInfo::exists(quelle))
            return {};
        // Has to run before the first konto() call below. It creates the tax accounts, and konto()
        // must already see them as VAT accounts so that no tax kind is written for them.
        if (fModus == TBJ1Modus::Erstes)
            SteuersaetzeAnlegen();
        const QString ziel = GetTmpOutputDir() + QStringLiteral("Sachkonto.txt");
        TVtlTextWriter w(ziel, true);
        TVtlSachImpLine l;
        // The line object as constructed, before its first Clean0, supplies the first line of the
        // intermediate file.
        w.WriteLine(l.GetasString());
        TSwsLeser r(quelle);
        const TIniFile cfg(konfigDatei(quelle), TIniFile::TLesen::Einmal);
        QSet<QString> gesehen;
        while (r.Naechste()) {
            const QString nr = r.F("Kontonummer");
            if (gesehen.contains(nr))
                throw EValidationViolation(QStringLiteral("%1: das Konto %2 steht zweimal in der Datei.").arg(quelle, nr));
            gesehen.insert(nr);
            l.Clean0();
            l.Set(QStringLiteral("Kontonummer"), nr);
            // An intermediate record takes one line, so the two name parts are joined by a space.
            // The name may not stay empty and becomes "*" when both parts are.
            QString bez = verbinden({r.F("Bezeichnung1"), r.F("Bezeichnung2")}).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            l.Set(QStringLiteral("Bezeichnung"), bez.isEmpty() ? QStringLiteral("*") : bez);
            l.Set(QStringLiteral("Matchcode"), r.F("Matchcode"));
            const int klasse = alsInt(r.F("KontenKlasse"));
            // Classes up to 3 and class 9 give "0", classes 4 to 8 give "1". A missing or
            // unreadable class reads as 0 and so gives "0".
            l.Set(QStringLiteral("Kontoart_short"), klasse < 4 || klasse == 9 ? QStringLiteral("0") : QStringLiteral("1"));
            l.Set(QStringLiteral("Waehrung"), QStringLiteral("EUR"));
            int steuerArt = alsInt(r.F("SteuerArt"));
            const TKontoInfo& k = konto(nr);
            // A collective account gets no tax kind, even if the file gives one. Otherwise an
            // account without a kind but with a UVACode derives it from the code: 20 gives 1,
            // another non-zero code such as 21 gives 2.
            if (k.sammel())
                steuerArt = 0;
            else if (steuerArt == 0 && alsInt(r.F("UVACode", QStringLiteral("0"))) != 0)
                steuerArt = alsInt(r.F("UVACode")) == 20 ? 1 : 2;
            if (steuerArt != 0) {
                // The configuration translates SWS's tax index into a rate code. An index it does
                // not list yields 0 and becomes code 9, the zero rate that SteuersaetzeAnlegen
                // creates for this case.
                const int code = cfg.ReadInteger(QStringLiteral("SteuerIndex"), r.F("SteuerIndex"), 0);
                l.SetInt(QStringLiteral("Mwst_Prozent_Code"), code == 0 ? 9 : code);
                l.Set(QStringLiteral("Hausfinanzamt_Nation"), eigeneNationCode());
                l.Set(QStringLiteral("MwSt_Art_short"), steuerArt == 2 ? QStringLiteral("maUmsatzsteuer") : QStringLiteral("maVorsteuer"));
                l.SetInt(QStringLiteral("Mwst_Bereich_Code"), 1);
            }
            // Places the account in the tree for the last year: kind, upper group, main group,
            // sub-group, then the account itself. Each step needs its text in FFBTextLin, so an
            // unknown group number stops the conversion here.
            if (fModus == TBJ1Modus::Letztes)
                FFBTextRoot.AddOrCreate(r.F("BilanzKontenart001"), FFBTextLin)
                    .AddOrCreate(r.F("BilanzUeberGruppe001"), FFBTextLin)
                    .AddOrCreate(r.F("BilanzHauptGruppe001"), FFBTextLin)
                    .AddOrCreate(r.F("BilanzUnterGruppe001"), FFBTextLin)
                    .AddOrCreate(nr, FFBTextLin);
            w.WriteLine(l.GetasString());
        }
        w.Close();
        return ziel;
    }

    // The area of a collective account: the customer (vendor) area whose collective account has
    // that number, else a new one copied from the first area of its kind.
    int BereichErmitteln(const QString& sammel, bool kunde)
    {
        // Called for each partner and may write to the database during the conversion. The first
        // partner with a new collective account creates the area; the next one finds it in the
        // loop and gets the same code.
        TBereich b;
        b.GetPB()->SetStatusFilter({4, 9});
        int32_t vorlageID = 0;
        int hoechster = 0;
        b.SetKeyCode(kunde, 0);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && bool(b.fFuer_Kunde) == kunde; b.GetPB()->Next()) {
            TSachkonto s;
            if (LiesID(s, b.fSammelkonto_ID) && s.LKtonr().trimmed() == sammel)
                return b.fCode;
            if (!vorlageID)
                vorlageID = b.fID;
            // Only codes below 100 count towards the next free one. With the areas 1, 2 and 150
            // the new area gets 3.
            if (b.fCode < 100)
                hoechster = std::max<int>(hoechster, b.fCode);
        }
        // vorlageID is still 0 when the client has no area of this kind; nothing can be read then
        // and the run stops.
        TBereich vorlage;
        if (!LiesID(vorlage, vorlageID))
            throw EValidationViolation(QStringLiteral("Der Mandant hat keinen %1bereich als Vorlage.").arg(kunde ? QStringLiteral("Kunden") : QStringLiteral("Lieferanten")));
        int code = hoechster + 1;
        RunInTransaction([&] {
            // The collective account may be missing as well. It is then copied from the template
            // area's account under the new number, so s holds a valid id for the area in either
            // case.
            TSachkonto s;
            s.GetPB()->SetStatusFilter({4, 9});
            s.SetKeyKontonummer(sammel);
            s.GetPB()->Curr();
            if (s.GetPB()->status() != 0) {
                TSachkonto v;
                if (!LiesID(v, vorlage.fSammelkonto_ID))
                    throw EValidationViolation(QStringLiteral("Das Sammelkonto des Bereichs %1 fehlt.").arg(vorlage.fCode));
                s.Assign(&v);
                s.ClearAutoIncs();
                s.SKtonr(sammel);
                s.GetPB()->Insert();
            }
            TBereich n;
            n.Assign(&vorlage);
            n.ClearAutoIncs();
            n.fCode = code;
            n.fSammelkonto_ID = s.fID;
            n.SBezeichnung(QStringLiteral("Sammelkonto %1").arg(sammel));
            n.GetPB()->Insert();
        });
        Melden(6, QStringLiteral("%1bereich %2 mit dem Sammelkonto %3 angelegt").arg(kunde ? QStringLiteral("Kunden") : QStringLiteral("Lieferanten")).arg(code).arg(sammel));
        return code;
    }

    // The payment terms of net days, discount days and percent; made when missing, with the next
    // code that is free for its kind.
    int ZahlungsbedingungErmitteln(bool kunde, int netto, int skTage, int skProzent)
    {
        TZahlungsbedingung z;
        z.GetPB()->SetStatusFilter({4, 9});
        int hoechster = 0;
        z.SetKeyCode(kunde, 0);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && bool(z.fFuer_Kunde) == kunde; z.GetPB()->Next()) {
            hoechster = std::max<int>(hoechster, z.fCode);
            // The terms match only if their second discount is empty too. Otherwise terms with two
            // discount steps could be taken for a partner who has one. FromRaw of a number times
            // Scale is that whole number as a Currency.
            if (z.fNettotage == netto && z.fSkontotage_1 == skTage && Currency(z.fSkontoprozent_1) == Currency::FromRaw(int64_t(skProzent) * Currency::Scale)
                && Currency(z.fSkontoprozent_2) == Currency() && z.fSkontotage_2 == 0)
                return z.fCode;
        }
        TZahlungsbedingung n;
        n.Init();
        n.fFuer_Kunde = kunde;
        n.fCode = hoechster + 1;
        // The days are narrowed to 16 bits here without a check, so the caller must have passed
        // them through tageGueltig. With 14 days, 3 percent and 30 days net the name becomes "14
        // Tage 3%, 30 Tage netto".
        n.fNettotage = int16_t(netto);
        n.fSkontotage_1 = int16_t(skTage);
        n.fSkontoprozent_1 = Currency::FromRaw(int64_t(skProzent) * Currency::Scale);
        n.SBezeichnung(skProzent ? QStringLiteral("%1 Tage %2%, %3 Tage netto").arg(skTage).arg(skProzent).arg(netto)
                                 : QStringLiteral("%1 Tage netto").arg(netto));
        RunInTransaction([&] { n.GetPB()->Insert(); });
        return n.fCode;
    }

    // The range of the 16-bit day fields of the payment terms.
    static bool tageGueltig(int t) { return t >= -32768 && t <= 32767; }

    // Customers ("Debitoren.txt") or vendors ("Kreditoren.txt") into "Kunde.txt"/"Lieferant.txt".
    QString PersonenKonvertieren(bool kunde)
    {
        const QString quelle = jahrDatei(kunde ? QStringLiteral("Debitoren.txt") : QStringLiteral("Kreditoren.txt"));
        if (!QFileInfo::exists(quelle))
            return {};
        const QString ziel = GetTmpOutputDir() + (kunde ? QStringLiteral("Kunde.txt") : QStringLiteral("Lieferant.txt"));
        TVtlTextWriter w(ziel, true);
        TVtlStammKundeImpLine lk;
        TVtlStammLieferantenImpLine ll;
        // Both kinds are filled through the common base class, with f() choosing the field name.
        // Only RestoreFromDB needs the concrete object.
        TVtlImportBaseLine& l = kunde ? static_cast<TVtlImportBaseLine&>(lk) : static_cast<TVtlImportBaseLine&>(ll);
        w.WriteLine(l.GetasString());
        // The intermediate field names of the two kinds.
        const auto f = [kunde](const char* ku, const char* li) { return QLatin1String(kunde ? ku : li); };
        TSwsLeser r(quelle);
        while (r.Naechste()) {
            l.Clean0();
            l.Set(f("Kontonummer", "KTONR"), r.F("Kontonummer"));
            // The account number is set before this, because it names the partner to restore. The
            // fields taken from SWS follow after it, so they override the restored ones.
            if (kunde)
                lk.RestoreFromDB();
            else
                ll.RestoreFromDB();
            l.Set(f("Matchcode", "MATCHCODE"), r.F("Matchcode"));
            l.SetInt(f("Bereich_Code", "BEREICH_CODE"), BereichErmitteln(r.F("Sammelkonto"), kunde));
            l.Set(f("Waehrung", "FW_CODE"), r.F("Waehrung"));
            l.Set(f("Telefon1", "TELEFON"), r.F("Telefon1"));
            l.Set(f("Telefon2", "TELEFON_2"), r.F("Telefon2"));
            l.Set(f("Fax", "TELEFAX"), r.F("Fax"));
            l.SetBetrag(f("Kreditlimit", "KREDITLIMIT"), Sws::BetragOderNull(r.F("Kreditlimit001")));
            l.Set(f("Email", "EMAIL"), r.F("E_Mail"));
            l.SetInt(f("AnredeCode", "ANREDE_Code"), KonverterSuche::AnredeErmitteln(r.F("Anrede"), false));
            l.SetInt(f("AnzeigeKennzeichen", "ANZKZ"), 1);
            if (kunde)
                l.SetInt(QStringLiteral("Preisliste_Code"), 1);
            l.Set(f("Name1", "NAM1"), r.F("Name1").isEmpty() ? QStringLiteral("*") : r.F("Name1"));
            l.Set(f("Name2", "NAM2"), r.F("Name2"));
            l.Set(f("Strasse", "STRA"), r.F("Strasse"));
            const QString nation = r.F("Nation").isEmpty() ? eigeneNationCode() : r.F("Nation");
            l.Set(f("Nation_Code", "NAT_KZ"), nation);
            l.Set(f("Plz", "PLZ"), r.F("PLZ"));
            l.Set(f("Ort", "ORT"), r.F("Ort"));
            QString uidNation = nationISO(nation, r.F("UIDLand"));
            // A copy, because uidNation may be cleared further down while the country of
            // destination has to stay.
            const QString bestimmung = uidNation;
            l.Set(f("Bestimmungsland_ISO", "NATION_BESTIMMUNGSLAND"), bestimmung);
            QString uid = r.F("UIDNummer");
            if (!uid.isEmpty()) {
                // Brings the number into the form country code plus number. For "AT" the "U" is
                // added first: "12345678" becomes "U12345678" and then "ATU12345678". A German
                // "123456789" becomes "DE123456789", and a number that already starts with its
                // country is left as it is.
                if (uidNation == QLatin1String("AT") && !uid.startsWith(QLatin1String("AT")) && !uid.startsWith(u'U'))
                    uid.prepend(u'U');
                if (!uid.startsWith(uidNation))
                    uid.prepend(uidNation);
            } else if (!bestimmung.isEmpty() && bestimmung != QLatin1String("AT")) {
                // The country code serves as placeholder number, for vendors as for customers.
                uid = bestimmung;
            } else {
                // Without a number and without a foreign country there is nothing to state, so the
                // number's country is emptied too and the pair stays consistent.
                uidNation.clear();
            }
            l.Set(f("UID_Nation_ISO", "UIDNRNATION"), uidNation);
            l.Set(f("UID_Nummer", "UIDNR"), uid);
            nationPruefen(nation);
            nationPruefen(uidNation);
            nationPruefen(bestimmung);
            l.Set(f("EIgeneKundennummer", "LI_KTONR"), r.F("ExternKundenummer"));
            l.Set(f("Blz", "BANKLEITZAHL"), r.F("Bankleitzahl001"));
            const QString iban = r.F("BankIBAN001").remove(u' ');
            QString kontonr;
            if (!iban.isEmpty()) {
                // An IBAN whose country the client does not know is dropped: kontonr stays empty,
                // no bank address is set and the rest of the partner is still imported.
                if (nationBekannt(iban.left(2))) {
                    kontonr = iban;
                    l.Set(f("Bankkontoeingabeart_Short", "BANKKONTO_EINGABEART_Short"), QStringLiteral("I"));
                    l.Set(f("Bankverbindungsart_Short", "KONTOVERBINDUNG_Short"), QStringLiteral("S"));
                    l.Set(f("SwiftCode", "SWIFTCODE"), r.F("BankBIC001").isEmpty() ? QStringLiteral("OHNE") : r.F("BankBIC001"));
                }
            } else {
                kontonr = r.F("BankKontonummer001");
                l.Set(f("Banknation_Code", "BANKNATION"), nation);
                // An account number without a bank code is of no use and is cleared, which also
                // keeps AdresseBank_Code unset below.
                if (r.F("Bankleitzahl001").isEmpty())
                    kontonr.clear();
                l.Set(f("SwiftCode", "SWIFTCODE"), r.F("BankBIC001").isEmpty() ? r.F("SwiftCode") : r.F("BankBIC001"));
            }
            l.Set(f("Bankkontonummer", "BANKKONTONUMMER"), kontonr);
            if (!kontonr.isEmpty())
                l.SetInt(f("AdresseBank_Code", "ADRESSE_BANK_Code"), 1);
            // The first day count belongs to the discount and the second is the net term. Values
            // of 14, 30 and 3 percent therefore look for terms of 14 days 3% and 30 days net.
            const int netto = alsInt(r.F("Zahltage002")), skTage = alsInt(r.F("Zahltage001")), skProzent = alsInt(r.F("Skonto001"));
            if (!tageGueltig(netto) || !tageGueltig(skTage))
                throw EValidationViolation(QStringLiteral("%1: Zahltage außerhalb -32768..32767 (Konto %2)").arg(quelle, r.F("Kontonummer")));
            l.SetInt(f("Zahlungsbedingung_Code", "ZAHL_KOND_Code"), ZahlungsbedingungErmitteln(kunde, netto, skTage, skProzent));
            w.WriteLine(l.GetasString());
        }
        w.Close();
        return ziel;
    }

    // ---- tax rates, VAT areas and tax accounts ("Steuer.txt", first year)
    static int32_t bereichID(int code)
    {
        // Looks an area up by its code; 0 means there is none, so callers can test the id
        // directly.
        TMwstBereich b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyCode(code);
        b.GetPB()->Curr();
        return b.GetPB()->status() == 0 ? int32_t(b.fID) : 0;
    }
    static bool hatEintraege(int32_t bereich)
    {
        // True if at least one VAT collective entry belongs to the area. As the search may stop at
        // the next area's entry, the area id is compared as well.
        TMwstSammelkonto m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyRMwst_Bereich(bereich);
        m.GetPB()->Get(9);
        return m.GetPB()->status() == 0 && m.fMwst_Bereich_ID == bereich;
    }
    // A copy of the template area 101 under a new code; an area of that code is taken as it is.
    static int32_t bereichAnlegen(int code, int32_t vorlageID)
    {
        if (const int32_t id = bereichID(code))
            return id;
        TMwstBereich v;
        if (!LiesID(v, vorlageID))
            throw EValidationViolation(QStringLiteral("Die Vorlage des Umsatzsteuerbereichs %1 fehlt.").arg(code));
        TMwstBereich n;
        n.Assign(&v);
        n.ClearAutoIncs();
        n.fCode = code;
        n.GetPB()->Insert();
        return n.fID;
    }
    // One VAT collective entry of account k and tax kind s in an area, copied from the template
    // area's entry of that kind; false when k names no account.
    bool MwstSammelkontoAnlegen(const QString& k, TSteuerkontoart s, TMwstBereich& bereich, TBaseNation& nation, int32_t vorlageBereich)
    {
        // An empty field or the transit account means that the export names no account for this
        // tax kind.
        if (k.isEmpty() || k == Transitkonto::Kontonummer)
            return false;
        TMwstSammelkonto vorlage, m;
        vorlage.GetPB()->SetStatusFilter({4, 9});
        vorlage.SetKeyRMwst_Bereich(vorlageBereich);
        bool gefunden = false;
        // Remembered because a loop that finds no matching kind ends on an entry of another area
        // or past the last one; the record must then be read again by this id before it can serve
        // as template.
        int32_t ersteID = 0;
        for (vorlage.GetPB()->Get(9); vorlage.GetPB()->status() == 0 && vorlage.fMwst_Bereich_ID == vorlageBereich; vorlage.GetPB()->Next()) {
            if (!ersteID)
                ersteID = vorlage.fID;
            if (vorlage.LSteuer_Art_Nr() == s) {
                gefunden = true;
                break;
            }
        }
        // Without an entry of that kind the area's first entry serves, with the kind set.
        if (!gefunden && !LiesID(vorlage, ersteID))
            throw EValidationViolation(QStringLiteral("Der Umsatzsteuerbereich %1 hat keine Steuerkonten als Vorlage.").arg(bereich.fCode));
        // The template supplies all settings that the export does not know. Kind, area, country
        // and account are overwritten below, and the own id is cleared so the entry becomes a new
        // one.
        m.Assign(&vorlage);
        m.ClearAutoIncs();
        m.SSteuer_Art_Nr(s);
        m.SMwst_Bereich(&bereich);
        m.SNation(&nation);
        TSachkonto konto;
        konto.GetPB()->SetStatusFilter({4, 9});
        konto.SetKeyKontonummer(k);
        konto.GetPB()->Curr();
        if (konto.GetPB()->status() != 0) {
            TSachkonto v;
            if (!LiesID(v, vorlage.fSachkonto_ID))
                throw EValidationViolation(QStringLiteral("Das Steuerkonto der Vorlage für %1 fehlt.").arg(k));
            konto.Assign(&v);
            konto.ClearAutoIncs();
            konto.SKtonr(k);
            konto.GetPB()->Insert();
        }
        m.SSachkonto(&konto);
        // An entry of the same country, area, VAT kind and tax kind stays as it is.
        TMwstSammelkonto da;
        da.GetPB()->SetStatusFilter({4, 9});
        // The key is made from m, so this lookup has to follow the assignments above.
        da.SetKeyMwst_Nation(m.LNation_Code(), bereich.fCode, m.LMwst_Art_Nr(), s);
        da.GetPB()->Curr();
        if (da.GetPB()->status() != 0)
            m.GetPB()->Insert();
        // True means that the export names an account, not that an entry was inserted. The caller
        // decides by it whether the area is kept.
        return true;
    }

    void SteuersaetzeAnlegen()
    {
        // Only the first data line of the file is used; its columns carry the eight tax indexes
        // side by side. Without a file or a line nothing is changed and the client keeps its own
        // areas.
        TSwsLeser r(jahrDatei(QStringLiteral("Steuer.txt")));
        if (!r.Naechste())
            return;
        // Column names without their index suffix and the tax kind each stands for. "Mwst" with
        // index 1 is read from the column "Mwst001" and gives an entry of kind suUmsatzsteuer.
        static const struct {
            const char* feld;
            TSteuerkontoart art;
        } konten[] = {{"UIDVerbindlichkeit", suLeistung}, {"UIDForderung", svLeistung}, {"Mwst", suUmsatzsteuer}, {"VorSteuer", svVorsteuer},
                      {"ErwStVerbindlichkeit", suErwerb}, {"ErwStForderung", svErwerb}, {"Eust", svEinfuhr},
                      {"ErwStVb191A", suBauleistung}, {"ErwStFo191A", svBauleistung}, {"ErwStVb191B", suSicherungseigentum},
                      {"ErwStFo191B", svSicherungseigentum}, {"ErwStVb191D", suSchrott}, {"ErwStFo191D", svSchrott}};
        const QString iso = swsLandZuISO(r.F("UIDLand"));
        TNation nation;
        nation.GetPB()->SetStatusFilter({4, 9});
        nation.SetKeyISOCode(iso);
        nation.GetPB()->Curr();
        if (nation.GetPB()->status() != 0)
            throw EValidationViolation(QStringLiteral("Steuer.txt: das Land %1 (UIDLand %2) fehlt im Mandanten.").arg(iso, r.F("UIDLand")));
        const QString kurz = r.F("Kurzbezeichnung");
        // The accounts whose entries are removed in the transaction. They are dealt with after it,
        // when it is clear which of them another entry still names.
        QSet<int32_t> notiert;
        RunInTransaction([&] {
            // The client's areas make room: they serve as templates (area 1 as 101) and go at the
            // end; only those moved here are removed again.
            QList<int32_t> verschoben;
            TMwstBereich b;
            b.GetPB()->SetStatusFilter({4, 9});
            for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
                if (b.fCode < 100)
                    verschoben << b.fID;
            // The ids are collected first and the codes changed in this second loop, so the walk
            // above does not run over records it has just altered.
            for (int32_t id : verschoben) {
                TMwstBereich a;
                if (LiesID(a, id)) {
                    // Area 1 becomes 101 and area 20 becomes 120, which frees the codes below 100
                    // for the new areas.
                    a.fCode += 100;
                    a.GetPB()->Update();
                }
            }
            const int32_t vorlage = bereichID(101);
            if (!vorlage)
                throw EValidationViolation(QStringLiteral("Der Mandant hat keinen Umsatzsteuerbereich 1 als Vorlage."));
            // The tax office of the country gets the client's VAT number.
            if (const QString uid = r.F("UIDNummer"); !uid.isEmpty()) {
                TBaseHausfinanzamt h;
                h.GetPB()->SetStatusFilter({4, 9});
                h.SetKeyNationCode(nation.LCode());
                h.GetPB()->Curr();
                if (h.GetPB()->status() == 0) {
                    h.SUID_Nummer(iso + uid);
                    h.GetPB()->Update();
                }
            }
            // The last area code given out per whole percent, so two indexes with the same rate do
            // not share an area.
            QHash<int64_t, int> letzterCode;
            for (int i = 1; i <= 8; ++i) {
                const QString iii = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
                const auto feld = [&](const char* name, const QString& def = QString()) {
                    return r.h.GetField(QLatin1String(name) + iii, def).trimmed();
                };
                // Creates or updates the rate with this code for the country, so a repeated run
                // does not produce it twice.
                const auto satzLesen = [&](int code, Currency satz) {
                    TMwstProzent p;
                    p.GetPB()->SetStatusFilter({4, 9});
                    p.SetKeyNation(nation.LCode(), code);
                    p.GetPB()->Curr();
                    const bool neu = p.GetPB()->status() != 0;
                    if (neu)
                        p.Init();
                    p.fCode = code;
                    p.fNation_ID = nation.fID;
                    p.SNation_Code(nation.LCode());
                    p.fProzentsatz = satz;
                    if (neu)
                        p.GetPB()->Insert();
                    else
                        p.GetPB()->Update();
                };
                // Code 9 is the zero rate. SachkontenKonvertieren falls back on it for tax indexes
                // without a translation, so it must exist even if the table has no such rate.
                if (i == 1)
                    satzLesen(9, Currency());
                const QString satzText = feld("SteuerSatz", QStringLiteral("0.0000"));
                if (satzText == QLatin1String("0.0000"))
                    continue;
                const Currency satz = Sws::Betrag(satzText, QStringLiteral("SteuerSatz") + iii);
                satzLesen(i, satz);
                // The letter "W" is only a marker: it becomes "R" for index 4 and empty for the
                // other indexes. An account named for several indexes keeps the information of the
                // last one.
                for (const auto& [ziffer, buchstabe] : {std::pair{"1", "W"}, std::pair{"5", "X"}, std::pair{"8", "E"}}) {
                    const QString konto = r.h.GetField(QStringLiteral("SkontoErtrag") + QLatin1String(ziffer) + iii).trimmed();
                    if (konto.isEmpty() || konto == Transitkonto::Kontonummer)
                        continue;
                    QString l = QLatin1String(buchstabe);
                    if (l == QLatin1String("W"))
                        l = i == 4 ? QStringLiteral("R") : QString();
                    skontoKontenInfos.insert(konto, {satz, l, kurz, i});
                }
                // Only the whole percent enters the code: the first 20 percent rate gets 1020, a
                // second one 1021, a 10 percent rate 1010. A rate of 20.5 falls into the series of
                // 20.
                const int64_t ganz = satz.Raw() / Currency::Scale;
                const int code = letzterCode.contains(ganz) ? letzterCode[ganz] + 1 : int(1000 + ganz);
                letzterCode[ganz] = code;
                // Fills an area with the accounts of the current index and answers whether it was
                // kept. An area for which no account is named and which has no entries from before
                // is removed again.
                const auto steuerkonten = [&](int32_t bereich) {
                    TMwstBereich a;
                    LiesID(a, bereich);
                    bool genannt = false;
                    // The call stands left of the "||" so that it runs for each column. The other
                    // way round the first account found would end the creation of entries.
                    for (const auto& k : konten)
                        genannt = MwstSammelkontoAnlegen(feld(k.feld), k.art, a, nation, vorlage) || genannt;
                    if (!genannt && !hatEintraege(bereich)) {
                        a.GetPB()->Remove();
                        return false;
                    }
                    return true;
                };
                const int32_t bereich = bereichAnlegen(code, vorlage);
                if (steuerkonten(bereich))
                    steuerIndexToBereich.insert(kurz + u'#' + QString::number(i), code);
                // The 20 percent rate also provides the new area 1, copied from the area just
                // made. SachkontenKonvertieren assigns code 1 to its taxed accounts, and the
                // client's former area 1 is to be replaced by it.
                if (satz == Currency(20))
                    steuerkonten(bereichAnlegen(1, bereich));
            }
            // The accounts of the moved areas go to area 1; the moved areas go with their entries,
            // and so do tax accounts that no entry names any more.
            const int32_t eins = bereichID(1);
            TSachkonto sk;
            sk.GetPB()->SetStatusFilter({4, 9});
            // The walk uses sk while the change goes through a second record u, so the update does
            // not disturb the position of the walk. Without a new area 1 no account is reassigned.
            for (sk.GetPB()->First(); sk.GetPB()->status() == 0; sk.GetPB()->Next())
                if (eins && verschoben.contains(sk.fMwst_Bereich_ID)) {
                    TSachkonto u;
                    if (LiesID(u, sk.fID)) {
                        u.fMwst_Bereich_ID = eins;
                        u.GetPB()->Update();
                    }
                }
            for (int32_t id : verschoben) {
                TMwstSammelkonto m;
                m.GetPB()->SetStatusFilter({4, 9});
                m.SetKeyRMwst_Bereich(id);
                // Removing an entry takes away the current position, so each round sets the key
                // again and fetches the first entry that is left. The loop ends when the search
                // lands in another area.
                for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fMwst_Bereich_ID == id; m.SetKeyRMwst_Bereich(id), m.GetPB()->Get(9)) {
                    notiert.insert(m.fSachkonto_ID);
                    m.GetPB()->Remove();
                }
                TMwstBereich a;
                if (LiesID(a, id))
                    a.GetPB()->Remove();
            }
        });
        // Each in a transaction of its own: an account the record layer keeps stays, reported.
        for (int32_t id : notiert) {
            TSachkonto k;
            TMwstSammelkonto m;
            m.GetPB()->SetStatusFilter({4, 9});
            m.SetKeyRSachkonto(id);
            m.GetPB()->Get(9);
            // An account that some remaining entry still names is in use and stays, as does one
            // that is already gone.
            if (!LiesID(k, id) || (m.GetPB()->status() == 0 && m.fSachkonto_ID == id))
                continue;
            // A refusal affects this one account only; the tax set-up is already complete, so the
            // run goes on and the protocol names the reason.
            try {
                RunInTransaction([&] { k.GetPB()->Remove(); });
            } catch (const Exception& e) {
                Melden(6, QStringLiteral("Steuerkonto %1 bleibt: %2").arg(k.LKtonr().trimmed(), e.Message()));
            }
        }
        Melden(6, QStringLiteral("Steuersätze und Umsatzsteuerbereiche aus Steuer.txt angelegt: %1").arg(steuerIndexToBereich.size()));
    }

    // ---- balance-sheet and P&L structures
    void GruppenTexteLesen()
    {
        // The file supplies the levels 1 to 3 only; the account kinds, level 0, have fixed texts.
        // A line for one of those kinds in the file therefore counts as a duplicate and stops the
        // run.
        FFBTextLin = {{QStringLiteral("0&0"), QStringLiteral("keine Zuordnung")}, {QStringLiteral("0&1"), QStringLiteral("Aktiv")},
                      {QStringLiteral("0&2"), QStringLiteral("Passiv")}, {QStringLiteral("0&3"), QStringLiteral("Erträge")},
                      {QStringLiteral("0&4"), QStringLiteral("Aufwände")}};
        // Accounts are appended to the tree without a check, so what an earlier run left there
        // would appear twice.
        FFBTextRoot.subItems.clear();
        TSwsLeser r(jahrDatei(QStringLiteral("FBTEXTE.txt")));
        while (r.Naechste()) {
            const QString key = r.F("Satzart") + u'&' + r.F("Nummer");
            if (FFBTextLin.contains(key))
                throw EValidationViolation(QStringLiteral("FBTEXTE.txt: die Gruppe %1 steht zweimal in der Datei.").arg(key));
            FFBTextLin.insert(key, r.h.GetField(QStringLiteral("Bezeichnung")).trimmed());
        }
    }

    // What a node has to know of its ancestors. It is passed by value, so a subRoot set for one
    // account kind does not reach the kind beside it.
    struct TKnotenBezug {
        int32_t root = 0, subRoot = 0;
        QString rootText;
    };
    // One node of a structure and, below it, its groups or its accounts; answers its id.
    int32_t GliederungsknotenAnlegen(int32_t vorgaenger, const TFBTextItem& item, const QString& text, int tiefe, int position,
                                  TGliederkopfart art, TKnotenBezug bezug)
    {
        // The depth counts downwards: 10 for the head, 9 for an account kind, 8, 7 and 6 for the
        // three group levels. A depth of 10 is also what marks the root.
        TGliederschluessel g;
        g.Init();
        g.SKurzbezeichnung(text);
        g.SBezeichnung(text);
        g.SSummenBezeichnung(text);
        g.fVorgaenger = vorgaenger;
        g.SArt_Nr(art);
        g.fSumme = g.fUeberschrift = g.fDetails = g.fSummentext = g.fSumme_Pro_Einheit = true;
        g.fSortierung = position;
        g.SMengen_Bezeichnung(QString());
        g.fGliederungstiefe = tiefe;
        g.fIstRoot = tiefe == 10;
        if (tiefe == 10)
            g.fRootCode = 1;
        // Inserted before it is complete, because a head refers to itself as root and an account
        // kind to itself as sub-root; both need the id that Insert assigns. The Update below
        // stores these references.
        g.GetPB()->Insert();
        if (tiefe == 10)
            bezug = {int32_t(g.fID), 0, text};
        else if (item.level == 0)
            bezug.subRoot = g.fID;
        g.fRoot = bezug.root;
        g.SRootBezeichnung(bezug.rootText);
        g.fSubRoot = bezug.subRoot;
        g.GetPB()->Update();
        // The head ends here without children; GliederungenAnlegen hangs the two account kinds
        // below it.
        if (tiefe == 10)
            return g.fID;
        // Positions run without gaps instead of using SWS's numbers: the groups 3, 7 and 12 get
        // the positions 1, 2 and 3.
        int pos = 0;
        for (const auto& [key, kind] : item.subItems) {
            ++pos;
            // Children of a level below 3 are groups and become nodes of their own. At level 3
            // they are accounts and are only linked to the sub-group.
            if (item.level < 3) {
                GliederungsknotenAnlegen(g.fID, *kind, kind->text, tiefe - 1, pos, art, bezug);
                continue;
            }
            TSachkonto s;
            s.GetPB()->SetStatusFilter({4, 9});
            s.SetKeyKontonummer(kind->text);
            s.GetPB()->Curr();
            if (s.GetPB()->status() != 0)
                throw EValidationViolation(QStringLiteral("Gliederung aus SWS: das Sachkonto %1 fehlt.").arg(kind->text));
            TSachkontoGliederung z;
            z.Init();
            z.SGliederschl_Art_Nr(gsNormal);
            z.fGliederschl_ID = g.fID;
            z.fGliederschl_Root = bezug.root;
            z.fGliederschl_SubRoot = bezug.subRoot;
            z.SSachkonto(&s);
            z.fSachkGSort = pos;
            z.GetPB()->Insert();
        }
        return g.fID;
    }

    // "Bilanz aus SWS" with the account kinds 1 and 2, "GuV aus SWS" with 3 and 4.
    void GliederungenAnlegen()
    {
        // Kind 0, "keine Zuordnung", belongs to neither head, so accounts without an assignment
        // appear in neither structure.
        const struct {
            TGliederkopfart art;
            const char* name;
            int kinder[2];
        } koepfe[] = {{gkBilanz, "Bilanz aus SWS", {1, 2}}, {gkGuV, "GuV aus SWS", {3, 4}}};
        RunInTransaction([&] {
            for (const auto& k : koepfe) {
                const TFBTextItem kopf;
                const QString name = QString::fromUtf8(k.name);
                const int32_t kopfID = GliederungsknotenAnlegen(0, kopf, name, 10, 1, k.art, {});
                for (int i = 0; i < 2; ++i) {
                    // Both kinds of each head are required: if no account of the last year has one
                    // of the kinds 1 to 4, the run stops.
                    const auto it = FFBTextRoot.subItems.find(k.kinder[i]);
                    if (it == FFBTextRoot.subItems.end())
                        throw EValidationViolation(QStringLiteral("Gliederung aus SWS: die Kontenart %1 (%2) hat kein Konto.")
                                                       .arg(k.kinder[i])
                                                       .arg(FFBTextLin.value(QStringLiteral("0&%1").arg(k.kinder[i]))));
                    GliederungsknotenAnlegen(kopfID, *it->second, it->second->text, 9, i + 1, k.art, {kopfID, 0, name});
                }
            }
        });
        Melden(6, QStringLiteral("Gliederungen \"Bilanz aus SWS\" und \"GuV aus SWS\" angelegt"));
    }

    // ---- document types
    // True the first time a text is met in the set.
    static bool Einmal(QSet<QString>& gesehen, const QString& text)
    {
        // The size is compared because it grows only for a text that was not yet in the set. The
        // text is in the set after the call in any case.
        const auto vorher = gesehen.size();
        gesehen.insert(text);
        return gesehen.size() != vorher;
    }
    // Answers the id, 0 for a missing code, and leaves the record that was read in b, so the
    // caller can change it right away.
    static int32_t belegartNachMatchcode(const QString& code, TBelegart& b)
    {
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyMatchcode(code);
        b.GetPB()->Curr();
        return b.GetPB()->status() == 0 ? int32_t(b.fID) : 0;
    }
    // Creates the document type of a code when it is missing; false when it made one.
    static bool BelegartAnlegen(const QString& code) { return !KonverterSuche::BelegartAnlegen(code); }
    // The reverse of autoBelegartAnlegen: from the numeric symbol to the type's name. Without such
    // a type the result is empty.
    static QString BelegartNachCode(const QString& symbol)
    {
        TBelegart b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyCode(alsInt(symbol));
        b.GetPB()->Curr();
        return b.GetPB()->status() == 0 ? b.LBezeichnung().trimmed() : QString();
    }
    // Writes only if the setting differs, and a code without a document type is passed over.
    static void BelegartAusgleichSetzen(const QString& code)
    {
        TBelegart b;
        if (belegartNachMatchcode(code, b) && b.LOP_Bearbeitung_Nr() != opAusgleich)
            RunInTransaction([&] {
                b.SOP_Bearbeitung_Nr(opAusgleich);
                b.GetPB()->Update();
            });
    }
    // An "AUTO" symbol: a document type with that code, named "AUT", "AU1", "AU2", ...
    static void autoBelegartAnlegen(const QString& symbol)
    {
        if (symbol.isEmpty())
            return;
        // The symbol becomes the type's code, so it has to be a number; anything else stops the
        // run rather than being stored as code 0.
        bool ok = false;
        const int code = symbol.toInt(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("\"%1\" ist kein gültiger Belegsymbol-Code (AUTO)").arg(symbol));
        TBelegart b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyCode(code);
        b.GetPB()->Curr();
        if (b.GetPB()->status() == 0)
            return;
        // Tries the names until one is free: "AUT", then "AU1" to "AU9", then "AUA", "AUB" and so
        // on.
        QString text = QStringLiteral("AUT");
        for (int n = 0;; ++n) {
            TBelegart vorhanden;
            if (!belegartNachMatchcode(text, vorhanden))
                break;
            text = n < 9 ? QStringLiteral("AU%1").arg(n + 1) : QStringLiteral("AU") + QChar(u'A' + (n - 9));
        }
        RunInTransaction([&] {
            TBelegart n;
            n.Init();
            n.fCode = code;
            n.SBezeichnung(text);
            n.GetPB()->Insert();
        });
    }

    void BelegartenAusJournal()
    {
        // Each symbol looked up once, not once per journal line.
        QSet<QString> gesehen;
        for (const char* name : {"Journal.txt", "HJournal.txt"}) {
            TSwsLeser r(jahrDatei(QLatin1String(name)));
            while (r.Naechste()) {
                const QString kurz = r.F("BUSymbolKurz").toUpper();
                const bool automatisch = kurz == QLatin1String("AUTO");
                const QString symbol = automatisch ? r.F("BUSymbol") : kurz;
                // The prefix keeps the two kinds of symbol apart. An "AUTO" line with symbol 12
                // and a line with the short name "12" need different document types, and without
                // it the second one would be taken as done.
                if (!Einmal(gesehen, (automatisch ? QStringLiteral("AUTO#") : QString()) + symbol))
                    continue;
                if (automatisch)
                    autoBelegartAnlegen(symbol);
                else
                    BelegartAnlegen(Sws::BelegartKurzErmitteln(baKurzList, kurz));
            }
            // JournalKonvertieren assigns these two types to opening bookings itself, so they must
            // exist even if the journal names neither.
            BelegartAnlegen(QStringLiteral("EB"));
            BelegartAnlegen(QStringLiteral("E_"));
        }
    }

    void BelegartTexteLesen()
    {
        TSwsLeser r(jahrDatei(QStringLiteral("BUSYMBOL.txt")));
        while (r.Naechste()) {
            const QString kurz = r.F("Kurz").toUpper();
            // "AUTO" stands for many types, which are told apart by their code, so there is no
            // single record that could take its description.
            if (kurz == QLatin1String("AUTO"))
                continue;
            const QString code = Sws::BelegartKurzErmitteln(baKurzList, kurz);
            BelegartAnlegen(code);
            TBelegart b;
            if (belegartNachMatchcode(code, b))
                RunInTransaction([&] {
                    b.SBeschreibung(r.h.GetField(QStringLiteral("Bezeichnung")).trimmed());
                    b.GetPB()->Update();
                });
        }
    }

    // ---- journal
    struct TPartner {
        QString uid, nation;
    };
    // The VAT number and country of a customer or vendor, both empty for other accounts. The
    // country comes from the address, but a VAT number with another prefix wins: address "AT" with
    // number "DE123456789" gives "DE".
    TPartner partner(const QString& ktonr)
    {
        const TKontoInfo& k = konto(ktonr);
        if (!k.personal())
            return {};
        TPartner p;
        TKonto konto;
        konto.GetPB()->SetStatusFilter({4, 9});
        konto.SetKeyKonto_ID(k.id);
        konto.GetPB()->Curr();
        if (konto.GetPB()->status() != 0)
            return {};
        int32_t uidID = 0;
        QString nationCode;
        if (k.art == kaKundenkonto) {
            TBaseKunde ku;
            ku.GetPB()->SetStatusFilter({4, 9});
            ku.SetKeyAdresseID(konto.fKunde_Adresse_ID);
            ku.GetPB()->Curr();
            if (ku.GetPB()->status() == 0) {
                uidID = ku.fAdresse_UIDNR_ID;
                nationCode = ku.LAdresse_Nation_Code().trimmed();
            }
        } else {
            TBaseLieferant li;
            li.GetPB()->SetStatusFilter({4, 9});
            li.SetKeyAdresseID(konto.fLieferant_Adresse_ID);
            li.GetPB()->Curr();
            if (li.GetPB()->status() == 0) {
                uidID = li.fAdresse_UIDNR_ID;
                nationCode = li.LAdresse_Nation_Code().trimmed();
            }
        }
        p.nation = nationISO(nationCode, QString());
        TBaseAdresseUIDNR u;
        if (uidID && LiesID(u, uidID)) {
            p.uid = u.LUID_Nummer().trimmed();
            if (!p.uid.isEmpty() && p.uid != QLatin1String("KEINE") && !p.uid.startsWith(p.nation))
                p.nation = p.uid.left(2);
        }
        // A VAT number without a country prefix leaves two digits as country: "123456789" for a
        // partner from "FR" yields "12". Such a result is replaced by "DE".
        bool ziffern = !p.nation.isEmpty();
        for (QChar c : p.nation)
            ziffern = ziffern && c.isDigit();
        if (ziffern)
            p.nation = QStringLiteral("DE");
        return p;
    }

    // Empty when the company record names no such account; the journal conversion then recognises
    // no opening bookings by their account.
    QString ebKonto()
    {
        if (!firmenStamm)
            return {};
        TBaseSachkonto* s = firmenStamm->LEB_Konto();
        return s ? s->LKtonr().trimmed() : QString();
    }
    // The transit account stands in when no tax office or no account is set, so the caller gets a
    // usable number in any case.
    QString finanzamtKonto()
    {
        if (!firmenStamm)
            return Transitkonto::Kontonummer;
        TBaseHausfinanzamt* h = firmenStamm->LHausfinanzamt();
        TSachkonto s;
        if (h && LiesID(s, h->fSachkonto_ID))
            return s.LKtonr().trimmed();
        return Transitkonto::Kontonummer;
    }
    static TDateTime fruehestesJahrEnde() { return TBuchungsjahr::AeltestesBuchungsjahr(false); }

    // Turns the lines of both journal files into booking lines. A document is a main line "H"
    // followed by lines "G" and "S", and what the main line settles (text, tax kind, whether it
    // was written) is used for those after it. The lines must therefore be read in file order.
    // Lines whose amount is already contained in another booking are dropped.
    QString JournalKonvertieren()
    {
        const QString ziel = GetTmpOutputDir() + QStringLiteral("JournalSWS.txt");
        TVtlTextWriter w(ziel, true);
        // contains() on this hash also tells whether the account is in the file at all; uvaArt
        // treats an absent account and a code differently.
        QHash<QString, QString> uvaCodes;
        {
            TSwsLeser s(jahrDatei(QStringLiteral("Sachkonten.txt")));
            while (s.Naechste())
                uvaCodes.insert(s.F("Kontonummer"), s.F("UVACode", QStringLiteral("0")));
        }
        Sws::TZahlungsAufteilung aufteilung;
        aufteilung.ArchivLesen(jahrDatei(QStringLiteral("OPArchiv.txt")));
        QSet<QString> buchungsnummern, ausgleichGesetzt;
        QStringList ausserhalb;
        const TDateTime jahrVon = AktBuchungsJahr->LVon_Datum(), jahrBis = AktBuchungsJahr->LBis_Datum();
        const QString eb = ebKonto(), nationISOEigen = eigeneNationISO();
        // These variables carry state from line to line and are not reset between the two files; a
        // new main line or booking number sets or clears them.
        QString vorherArt, hauptText, steuerBuchung, steuerBuchstabe;
        // Whether the latest main line produced a booking line. If it did, the other lines book
        // against the transit account; if not, they book against the counter-account of their own
        // and take over the main line's text.
        bool hauptGeschrieben = false, mwstBuchung = false;
        int hauptSteuerArt = 0;
        Currency steuerBetrag;
        int lfnd = 0;
        for (const char* name : {"Journal.txt", "HJournal.txt"}) {
            TSwsLeser r(jahrDatei(QLatin1String(name)));
            while (r.Naechste()) {
                const QString bnr = r.F("Buchungsnummer"), ktonr = r.F("KontoNummer"), gkto = r.F("GegenkontoNummer");
                buchungsnummern.insert(bnr);
                QString art = r.F("ZeilenArt").toUpper();
                // A main line directly after a main line is an ordinary item of the same document.
                // As the changed kind is remembered, H H S becomes H G S, and a third H in a row
                // would be a main line again.
                if (art == QLatin1String("H") && vorherArt == QLatin1String("H"))
                    art = QStringLiteral("G");
                vorherArt = art;
                // A copy, not a reference: the konto() calls further down may insert into the
                // cache and move its entries.
                const TKontoInfo kk = konto(ktonr);
                const Currency nach = Sws::Betrag(r.F("NachkolonneLAND"), QStringLiteral("NachkolonneLAND"));
                if (art == QLatin1String("H")) {
                    steuerBetrag = Currency();
                    hauptSteuerArt = alsInt(r.F("SteuerArt"));
                    hauptText = verbinden({textSauber(r.F("BUText")), textSauber(r.F("Code1")), textSauber(r.F("Code2")), textSauber(r.F("Code3"))});
                    // A document counts as VAT booking when its main line has a VAT account on
                    // either side. It then writes nearly all its lines and chooses other
                    // counter-accounts.
                    mwstBuchung = konto(gkto).mwstKonto() || kk.mwstKonto();
                }
                // The remembered tax letter is valid only within one booking number; otherwise the
                // next booking would inherit its tax kind.
                if (bnr != steuerBuchung) {
                    steuerBuchung.clear();
                    steuerBuchstabe.clear();
                }
                static const QHash<int, QString> buchstaben = {{svErwerb, QStringLiteral("E")}, {svLeistung, QStringLiteral("R")},
                                                               {svDreieck, QStringLiteral("D")}, {svBauleistung, QStringLiteral("B")},
                                                               {svSchrott, QStringLiteral("X")}};
                // VAT accounts of the kinds where the buyer works out the tax. Their line is not
                // an expense of its own but supplies the tax amount for the item line that
                // follows.
                const bool selbst = kk.mwstKonto()
                                    && QList<TSteuerkontoart>({svErwerb, svLeistung, svDreieck, svBauleistung, svSchrott, svGasElektrizitaet,
                                                               svSicherungseigentum})
                                           .contains(kk.steuerArt);
                // Remembers amount and letter for the next "S" line without VAT. Kinds without a
                // letter in the table keep the one remembered so far.
                if (art == QLatin1String("S") && selbst) {
                    steuerBetrag = Sws::Betrag(r.F("BUBetragLAND"), QStringLiteral("BUBetragLAND"));
                    steuerBuchung = bnr;
                    steuerBuchstabe = buchstaben.value(kk.steuerArt, steuerBuchstabe);
                }
                // A main line is written only if it carries VAT itself and is not on a customer or
                // vendor. In VAT bookings and for "G" lines only the collective accounts of
                // customers and vendors are left out. "S" lines are written unless they are on a
                // collective account, whose amount the other bookings already produce.
                const bool schreiben = (art == QLatin1String("H") && nach != Currency() && !kk.personal())
                                       || (mwstBuchung && !(kk.existiert && kk.persSammel))
                                       || (art == QLatin1String("G") && !(kk.existiert && kk.persSammel))
                                       || (art == QLatin1String("S") && !kk.sammel());
                if (!schreiben) {
                    // Only a dropped main line resets the flag. Other dropped lines leave it,
                    // since the lines after them still belong to the same main line.
                    if (art == QLatin1String("H"))
                        hauptGeschrieben = false;
                    continue;
                }
                TVtlBewImportLine l;
                l.Set(QStringLiteral("Beleg_ID"), bnr);
                l.SetInt(QStringLiteral("Lfnd_Nr"), ++lfnd);
                if (art == QLatin1String("H"))
                    hauptGeschrieben = true;
                // The factor that makes amounts positive: 1 for debit lines, -1 for the others, so
                // a credit amount of -100.00 becomes 100.00.
                Currency sign = Currency::FromRaw(-Currency::Scale);
                QString belegart = r.F("BUSymbolKurz").toUpper();
                // The account decides before the symbol does: a line on the opening-balance
                // account is an opening booking whatever symbol SWS gave it.
                if (!eb.isEmpty() && ktonr == eb)
                    belegart = QStringLiteral("EB");
                else if (belegart == QLatin1String("AUTO"))
                    belegart = BelegartNachCode(r.F("BUSymbol"));
                else
                    belegart = Sws::BelegartKurzErmitteln(baKurzList, belegart);
                l.Set(QStringLiteral("Belegart"), belegart);
                // Chooses the other side of the booking. If the main line was not written the line
                // is complete with its own counter-account. If it was, both book against the
                // transit account, where they cancel out and are cleaned up after the import.
                const auto gegen = [&](const QString& geprueft) {
                    if (!hauptGeschrieben)
                        return gkto;
                    if (!mwstBuchung)
                        return Transitkonto::Kontonummer;
                    // VAT bookings of these two types go against the tax office instead, except
                    // when the account looked at is a VAT account of kind svEinfuhr.
                    if (belegart == QLatin1String("SB") || belegart == QLatin1String("UZ")) {
                        const TKontoInfo& g = konto(geprueft);
                        return g.mwstKonto() && g.steuerArt == svEinfuhr ? Transitkonto::Kontonummer : finanzamtKonto();
                    }
                    return Transitkonto::Kontonummer;
                };
                if (r.F("SHCode").toUpper() == QLatin1String("S")) {
                    l.Set(QStringLiteral("Soll_Konto"), ktonr);
                    l.Set(QStringLiteral("Haben_Konto"), gegen(ktonr));
                    sign = Currency::FromRaw(Currency::Scale);
                } else {
                    l.Set(QStringLiteral("Soll_Konto"), gegen(gkto));
                    l.Set(QStringLiteral("Haben_Konto"), ktonr);
                }
                const QString soll = l.Get(QStringLiteral("Soll_Konto")), haben = l.Get(QStringLiteral("Haben_Konto"));
                l.Set(QStringLiteral("Belegnummer"), r.F("Belegnummer"));
                const TDateTime datum = Sws::Datum(r.F("BelegDatum"), QStringLiteral("BelegDatum"));
                l.SetDatum(QStringLiteral("Belegdatum"), datum);
                // A date outside the fiscal year does not stop the line; it is converted all the
                // same and its raw text goes into the log written at the end.
                if (datum < jahrVon || datum > jahrBis)
                    ausserhalb << r.h.Felder().join(u'\t');
                Currency satz = Sws::Betrag(r.F("SteuerSatz"), QStringLiteral("SteuerSatz"));
                // A line without a tax kind takes over the one of its main line.
                int t = alsInt(r.F("SteuerArt"));
                if (t == 0)
                    t = hauptSteuerArt;
                // Discount accounts of the tax table: their delivery letter, and the credit
                // side's entry decides the line's tax kind and VAT area.
                const TSkontokontoInfo* skonto = nullptr;
                for (const QString& seite : {QStringLiteral("Soll_"), QStringLiteral("Haben_")}) {
                    const auto it = skontoKontenInfos.constFind(l.Get(seite + QStringLiteral("Konto")));
                    skonto = it == skontoKontenInfos.constEnd() ? nullptr : &*it;
                    if (skonto && !skonto->lieferart.isEmpty()) {
                        l.Set(seite + QStringLiteral("LI_UID_Lieferart_Short"), skonto->lieferart);
                        l.Set(seite + QStringLiteral("Mwst_Nation"), QStringLiteral("DE"));
                        l.Set(seite + QStringLiteral("UIDNummer"), QStringLiteral("DE"));
                    }
                }
                // The letter is translated back into the tax kind for which steuerFelder produces
                // it: 3 is "E", 4 is "R" and 7 is "X". A change there has to be repeated here.
                if (skonto && skonto->lieferart == QLatin1String("E"))
                    t = 3;
                else if (skonto && skonto->lieferart == QLatin1String("X"))
                    t = 7;
                else if (skonto && skonto->lieferart == QLatin1String("R"))
                    t = 4;
                Currency m = nach;
                // An item line without VAT after a line on one of the special tax accounts takes
                // that line's amount as its VAT. If the file gives no rate, 20 percent is assumed.
                if (steuerBetrag != Currency() && m == Currency() && art == QLatin1String("S") && !kk.sammel()) {
                    if (satz == Currency())
                        satz = Currency::FromRaw(20 * Currency::Scale);
                    m = steuerBetrag;
                    // Without a tax table on the line, the remembered letter names the tax kind;
                    // an unknown or empty letter leaves it unchanged.
                    if (r.F("SteuerTabelle").isEmpty() && bnr == steuerBuchung) {
                        static const QHash<QString, int> arten = {{QStringLiteral("E"), 3}, {QStringLiteral("B"), 5}, {QStringLiteral("X"), 7}, {QStringLiteral("R"), 4}};
                        t = arten.value(steuerBuchstabe, t);
                    }
                }
                steuerFelder(l, t, uvaCodes, nationISOEigen, satz);
                Currency brutto = Sws::Betrag(r.F("BUBetragLAND"), QStringLiteral("BUBetragLAND")) * sign;
                // The VAT takes the sign of the amount before the two are added, so the gross
                // grows by the tax. A credit line with -100.00 and VAT -20.00 gives 100.00 and
                // 20.00, hence 120.00 gross.
                if ((brutto > Currency()) != (m > Currency()) && m != Currency())
                    m = -m;
                brutto += m;
                if (m != Currency() && satz == Currency())
                    satz = Currency::FromRaw(20 * Currency::Scale);
                // A booking on a VAT account outside a VAT booking consists of nothing but tax, so
                // the whole gross amount is entered as VAT: 50.00 gross has 50.00 VAT.
                Currency mwst = m;
                if ((konto(soll).mwstKonto() || konto(haben).mwstKonto()) && !mwstBuchung)
                    mwst = brutto;
                l.SetBetrag(QStringLiteral("Brutto"), brutto);
                l.SetBetrag(QStringLiteral("Mwst"), mwst);
                l.SetMwstProzent(satz);
                // Opening items of customers and vendors count once. In the first year they are
                // booked as "E_" in the oldest fiscal year; in later years their amounts are set
                // to zero, because the years already imported carry these balances and would
                // double them.
                if (belegart == QLatin1String("EB") && (konto(soll).personal() || konto(haben).personal())) {
                    if (fModus == TBJ1Modus::Erstes) {
                        l.Set(QStringLiteral("Belegart"), QStringLiteral("E_"));
                        l.SetDatum(QStringLiteral("Belegdatum"), fruehestesJahrEnde());
                    } else {
                        l.SetBetrag(QStringLiteral("Brutto"), Currency());
                        l.SetBetrag(QStringLiteral("Mwst"), Currency());
                    }
                }
                // The main line's text would be lost if that line was not written, so it goes in
                // front of the item's text. If the text contains it already, or it is empty,
                // nothing is added.
                QString text = textSauber(r.F("BUText"));
                if (!hauptGeschrieben && !text.contains(hauptText))
                    text = verbinden({hauptText, text});
                // The VAT area of the tax index goes with the text; the journal line takes it off.
                const QString bereichKey = skonto && !skonto->lieferart.isEmpty()
                                               ? skonto->steuertabelle + u'#' + QString::number(skonto->steuerindex)
                                               : r.F("SteuerTabelle") + u'#' + r.F("SteuerIndex");
                // "#" alone means that the line names neither table nor index. Table "AT" with
                // index 1 leading to area 1020 appends "$§B1020" to the text.
                if (bereichKey != QLatin1String("#") && steuerIndexToBereich.contains(bereichKey))
                    text += QStringLiteral("$§B") + QString::number(steuerIndexToBereich.value(bereichKey));
                // Real line breaks would split the record in the intermediate file, so they are
                // written as the four characters \r\n.
                l.Set(QStringLiteral("Buchungstext"), text.replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n")));
                // A payment on a customer or vendor may become several lines, one for each part
                // that Aufteilen answers. Other lines go out as they are.
                if (aufteilung.IstZahlung(bnr) && (konto(soll).personal() || konto(haben).personal())) {
                    // The direction for the split: -1 with a customer on the debit or a vendor on
                    // the credit side, and 1 for the reverse, the usual direction of a payment.
                    const int q = konto(soll).art == kaKundenkonto && konto(soll).existiert ? -1
                                  : konto(haben).art == kaLieferantenkonto && konto(haben).existiert ? -1 : 1;
                    QString meldung;
                    for (const TVtlBewImportLine& teil : aufteilung.Aufteilen(bnr, l, q, meldung))
                        w.WriteLine(teil.GetasString());
                    if (!meldung.isEmpty())
                        Melden(6, meldung);
                    // The document types of payments must settle open items. This is set here,
                    // before the import reads the lines, and once per type.
                    if (Einmal(ausgleichGesetzt, l.Get(QStringLiteral("Belegart"))))
                        BelegartAusgleichSetzen(l.Get(QStringLiteral("Belegart")));
                } else {
                    w.WriteLine(l.GetasString());
                }
            }
        }
        w.Close();
        const QString gewaehlt = GetInputFileName(0);
        if (!ausserhalb.isEmpty()) {
            TVtlTextWriter log(gewaehlt + QStringLiteral(".Belegdatum.log"), true);
            for (const QString& z : ausserhalb)
                log.WriteLine(z);
            log.Close();
        }
        // The set holds the numbers of all lines read, dropped ones included, since it is filled
        // before the decision to write.
        aufteilung.LogSchreiben(gewaehlt + QStringLiteral(".log"), buchungsnummern);
        return ziel;
    }

    // The tax fields of a line by its tax kind t.
    void steuerFelder(TVtlBewImportLine& l, int t, const QHash<QString, QString>& uvaCodes, const QString& eigen, Currency satz)
    {
        // Debit and credit account must already be entered in l, because the fields are chosen by
        // what konto() says about them. Index 0 stands for the debit side throughout and 1 - s for
        // the opposite one.
        const QString soll = l.Get(QStringLiteral("Soll_Konto")), haben = l.Get(QStringLiteral("Haben_Konto"));
        const QString seiten[2] = {QStringLiteral("Soll_"), QStringLiteral("Haben_")};
        const QString konten[2] = {soll, haben};
        // The tax kinds 3 to 7 map to the letters in this order, so 4 gives "R" and 6 gives "I".
        if (t >= 3 && t <= 7) {
            static const char* const buchst[] = {"E", "R", "B", "I", "X"};
            const QString L = QLatin1String(buchst[t - 3]);
            for (int s = 0; s < 2; ++s) {
                const TKontoInfo& k = konto(konten[s]);
                // The VAT number and country of a customer or vendor are entered on the opposite
                // side, where the account with the tax is. The letter goes only to accounts that
                // carry input tax.
                const QString andere = seiten[1 - s];
                if (k.personal()) {
                    const TPartner p = partner(konten[s]);
                    l.Set(andere + QStringLiteral("UIDNummer"), p.uid);
                    l.Set(andere + QStringLiteral("Mwst_Nation"), p.nation);
                } else if (k.existiert && k.mwstArt == maVorsteuer) {
                    l.Set(seiten[s] + QStringLiteral("Mwst_Art_Short"), QStringLiteral("V"));
                    l.Set(seiten[s] + QStringLiteral("LI_UID_Lieferart_Short"), L);
                }
            }
            // The country used where no fitting VAT number is found: "AT" for the domestic kinds
            // "B", "I" and "X", "DE" for "E" and "R", which need a foreign partner.
            QString R = QStringLiteral("AT");
            if (L == QLatin1String("E") || L == QLatin1String("R")) {
                R = QStringLiteral("DE");
                // An Austrian number contradicts these two kinds and is emptied, so the loop below
                // replaces it: "ATU12345678" with letter "R" ends as number "DE" and country "DE".
                for (const QString& s : seiten)
                    if (l.Get(s + QStringLiteral("UIDNummer")).startsWith(QLatin1String("AT")))
                        l.Set(s + QStringLiteral("UIDNummer"), QString());
            }
            for (const QString& s : seiten)
                if (l.Get(s + QStringLiteral("LI_UID_Lieferart_Short")) == L) {
                    const QString uid = l.Get(s + QStringLiteral("UIDNummer"));
                    // For the kinds with "AT" a foreign number is replaced as well, not only an
                    // empty one.
                    if (uid.isEmpty() || (R == QLatin1String("AT") && !uid.startsWith(QLatin1String("AT")))) {
                        l.Set(s + QStringLiteral("UIDNummer"), R);
                        l.Set(s + QStringLiteral("Mwst_Nation"), R);
                    }
                }
        } else if (t == 2) {
            for (int s = 0; s < 2; ++s) {
                const TKontoInfo& k = konto(konten[s]);
                if (k.personal())
                    continue;
                l.Set(seiten[s] + QStringLiteral("Mwst_Art_Short"), QStringLiteral("U"));
                const TUvaArt u = uvaArt(uvaCodes.value(konten[s]), uvaCodes.contains(konten[s]));
                // Describes the opposite side and is empty unless that is a customer or vendor.
                const TPartner p = partner(konten[1 - s]);
                if (u.hat) {
                    l.Set(seiten[s] + QStringLiteral("KU_UID_Lieferart_Short"), u.buchstabe);
                    l.SetInt(seiten[s] + QStringLiteral("UVA_Details_Code"), u.code);
                    l.Set(seiten[s] + QStringLiteral("Mwst_Nation"), u.nation);
                    if (u.nation == QLatin1String("AT"))
                        l.Set(seiten[s] + QStringLiteral("UIDNummer"), p.uid.startsWith(QLatin1String("AT")) ? p.uid : QStringLiteral("AT"));
                    else if (!p.nation.isEmpty() && p.nation != QLatin1String("AT")) {
                        // A foreign partner's own country replaces the one of the code. Code 17
                        // proposes "DE"; for a Dutch customer without a VAT number both country
                        // and number become "NL".
                        l.Set(seiten[s] + QStringLiteral("Mwst_Nation"), p.nation);
                        l.Set(seiten[s] + QStringLiteral("UIDNummer"), p.uid.isEmpty() ? p.nation : p.uid);
                    }
                }
                // Comes last on purpose: a customer who is charged a rate is taxed at home, so the
                // client's own country overrides what the code or the partner has set.
                if (satz != Currency() && konto(konten[1 - s]).existiert && konto(konten[1 - s]).art == kaKundenkonto)
                    l.Set(seiten[s] + QStringLiteral("Mwst_Nation"), eigen);
            }
        } else if (t != 0) {
            // Kind 1 is tied to the client's own country. The mark "V" below goes to this and to
            // the other kinds not handled above.
            if (t == 1)
                for (const QString& s : seiten)
                    l.Set(s + QStringLiteral("Mwst_Nation"), eigen);
            for (int s = 0; s < 2; ++s)
                if (!konto(konten[s]).personal())
                    l.Set(seiten[s] + QStringLiteral("Mwst_Art_Short"), QStringLiteral("V"));
        }
    }

    // ---- open items still open in SWS, then the zero-sum settlement
    void OPAusgleichen()
    {
        // Collects one entry per open item for the settlement at the end, while the loop copies
        // dunning level, terms and value date from "OP.txt" to the client's items.
        TOPInfos infos;
        const QString datei = jahrDatei(QStringLiteral("OP.txt"));
        QStringList fehlend;
        TSwsLeser r(datei);
        while (r.Naechste()) {
            const QString ktonr = r.F("Kontonummer");
            const TKontoInfo& k = konto(ktonr);
            // A missing account stops the run, while a missing open item further down is only
            // noted in the log.
            if (!k.existiert)
                throw EValidationViolation(QStringLiteral("OP.txt: das Konto %1 fehlt im Mandanten.").arg(ktonr));
            const TDateTime datum = Sws::Datum(r.F("Belegdatum"), QStringLiteral("Belegdatum"));
            const QString kurz = r.F("BUSymbolKurz").toUpper();
            // Must derive the document type in the same way as JournalKonvertieren, so that item
            // and booking agree.
            const QString belegart = kurz == QLatin1String("AUTO") ? BelegartNachCode(r.F("BUSymbol")) : Sws::BelegartKurzErmitteln(baKurzList, kurz);
            int32_t waehrung = firmenStamm ? firmenStamm->fWaehrung_Pri_ID : 0;
            // Empty and "0" both stand for the client's own currency. Otherwise the field may hold
            // a numeric currency code or the currency's name, and an unknown one stops the run.
            if (const QString fw = r.F("Fremdwaehrung"); !fw.isEmpty() && fw != QLatin1String("0")) {
                TBaseWaehrung wa;
                wa.GetPB()->SetStatusFilter({4, 9});
                bool zahl = false;
                const int code = fw.toInt(&zahl);
                if (zahl)
                    wa.SetKeyCode(code);
                else
                    wa.SetKeyWaehrung(fw);
                wa.GetPB()->Curr();
                if (wa.GetPB()->status() != 0)
                    throw EValidationViolation(QStringLiteral("OP.txt: die Währung %1 fehlt im Mandanten.").arg(fw));
                waehrung = wa.fID;
            }
            const QString nummer = r.F("Belegnummer");
            TBaseOPHeader op;
            op.GetPB()->SetStatusFilter({4, 9});
            op.SetKeyOP_Konto_offen_nach_Datum(k.id, QString(), waehrung, datum, nummer, false);
            op.GetPB()->Curr();
            // An item not found under account, currency, date and number is logged and left out of
            // the settlement data.
            if (op.GetPB()->status() != 0) {
                fehlend << r.h.Felder().join(u'\t');
                continue;
            }
            const int mahn = alsInt(r.F("Mahnstufe"));
            const QString sk1 = r.F("Skonto001", QStringLiteral("0")), sk2 = r.F("Skonto002", QStringLiteral("0"));
            const auto prozent = [](const QString& t) { return Currency::FromRaw(int64_t(alsInt(t)) * Currency::Scale); };
            // Declared outside the transaction because the due date is calculated from it
            // afterwards.
            int netto = 0;
            RunInTransaction([&] {
                op.fMahnstufe = int16_t(mahn);
                // The day fields are used in order and the net term follows the last discount:
                // with two discounts it is in the third field, with one in the second, without any
                // in the first. Days of 14 and 30 with a single discount of 3 give 3% within 14
                // days and 30 net.
                if (!sk2.isEmpty() && sk2 != QLatin1String("0")) {
                    netto = alsInt(r.F("ZahlungsTage003"));
                    op.fSkontotage_2 = int16_t(alsInt(r.F("ZahlungsTage002")));
                    op.fSkontotage_1 = int16_t(alsInt(r.F("ZahlungsTage001")));
                    op.fSkontoprozent_2 = prozent(sk2);
                    op.fSkontoprozent_1 = prozent(sk1);
                } else if (!sk1.isEmpty() && sk1 != QLatin1String("0")) {
                    netto = alsInt(r.F("ZahlungsTage002"));
                    op.fSkontotage_1 = int16_t(alsInt(r.F("ZahlungsTage001")));
                    op.fSkontoprozent_1 = prozent(sk1);
                } else {
                    netto = alsInt(r.F("ZahlungsTage001"));
                }
                op.fNettotage = int16_t(netto);
                TDateTime valuta = datum;
                // 30.12.1899 is day zero of TDateTime and stands for "no value date". That and an
                // unreadable or empty date fall back on the document date, so the item always gets
                // one.
                if (const QString v = r.F("Valuta", QStringLiteral("30.12.1899")); v != QLatin1String("30.12.1899")) {
                    try {
                        valuta = Sws::Datum(v, QStringLiteral("Valuta"));
                    } catch (const EConvertError&) {
                        valuta = datum;
                    }
                    if (valuta == TDateTime())
                        valuta = datum;
                }
                op.SValuta(valuta);
                op.GetPB()->Update();
            });
            // Several lines of the file may share account, date and number. They fall into one
            // entry whose open amount is summed up; due date and document type come from the first
            // of them.
            const QString key = NullOPAusgleich::Schluessel(ktonr, datum, nummer);
            auto it = infos.find(key);
            if (it == infos.end()) {
                TOPInfo i;
                i.Nummer = nummer;
                i.Datum = datum;
                i.Faellig = TDateTime(double(datum) + netto);
                i.Ktonr = ktonr;
                i.Belegart = belegart;
                it = infos.emplace(key, i).first;
            }
            it->second.Offen += Sws::BetragOderNull(r.F("RestOPLand"));
        }
        // Written even if nothing is missing, so the log of an earlier run cannot be mistaken for
        // this one. Without "OP.txt" there is no log.
        if (r.vorhanden) {
            TVtlTextWriter log(datei + QStringLiteral(".log"), true);
            for (const QString& z : fehlend)
                log.WriteLine(z);
            log.Close();
        }
        // Runs after the terms are stored and also without an "OP.txt", then with no SWS data to
        // go by.
        const int n = NullOPAusgleich::OPSummeNullAusgleichen(&infos);
        Melden(6, QStringLiteral("%1 offene Posten mit Summe 0 ausgeglichen").arg(n));
    }

    // ---- "SaldoDiff.txt": SWS's balances against the client's at the end of the current year
    void SaldenVergleichen()
    {
        TSaldoDiffBericht w(QDir(fJahr).filePath(QStringLiteral("SaldoDiff.txt")), QStringLiteral("SWS"));
        TVtlTextWriter(GetTmpOutputDir() + QStringLiteral("Journal.txt"), true).Close();
        QSet<int32_t> verglichen;
        // Takes SWS's opening and closing balance, compares them with the client's own and marks
        // the account as done for the second pass.
        const auto vergleichen = [&](TKonto& k, Currency e, Currency b) {
            verglichen.insert(k.fID);
            w.Vergleichen(k.LKtonr().trimmed(), e, b, k.LEB(), k.LSaldo());
        };
        TSwsLeser r(jahrDatei(QStringLiteral("Salden.txt")));
        while (r.Naechste()) {
            TKonto k;
            k.GetPB()->SetStatusFilter({4, 9});
            k.SetKeyKtonr(r.F("Kontonummer"));
            k.GetPB()->Curr();
            // An account the client does not have has no balance to set against SWS's and is
            // passed over.
            if (k.GetPB()->status() != 0)
                continue;
            // The closing balance is the opening balance plus both turnovers; the credit turnover
            // carries its own sign: 100.00 + 50.00 + (-30.00) = 120.00.
            const Currency e = Sws::BetragOderNull(r.F("EBGesamtLAND"));
            vergleichen(k, e, e + Sws::BetragOderNull(r.F("SollGesamtLAND")) + Sws::BetragOderNull(r.F("HabenGesamtLAND")));
        }
        TKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        // The second pass takes the accounts without a line in "Salden.txt" and expects zero for
        // them, so a balance that exists only in the client shows up too.
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            if (!verglichen.contains(k.fID)) {
                // Read into a record of its own, since k keeps the position of the walk.
                TKonto einzeln;
                einzeln.GetPB()->SetStatusFilter({4, 9});
                einzeln.SetKeyKonto_ID(k.fID);
                einzeln.GetPB()->Curr();
                if (einzeln.GetPB()->status() == 0)
                    vergleichen(einzeln, Currency(), Currency());
            }
        w.Close();
    }
};

// "SWS Import": no settings of its own; its one tool compares the account names over the years.
class TfmVtlImportConverterConfigSWS : public TfmVtlImportConverterConfigKlein {
public:
    explicit TfmVtlImportConverterConfigSWS(QWidget* owner)
        : TfmVtlImportConverterConfigKlein(owner, QStringLiteral("fmVtlImportConverterConfigSWS"), QStringLiteral("SWS Import"))
    {
        // The form is the button's Qt parent and deletes it, so the plain pointer needs no
        // clean-up.
        nbSachkontoComp = new QPushButton(QStringLiteral("Sachkonten prüfen"), this);
        nbSachkontoComp->setObjectName(QStringLiteral("nbSachkontoComp"));
        nbSachkontoComp->setGeometry(10, 11, 127, 25);
        setTabOrder(nbSachkontoComp, nbOk);
        ConnectGuarded(nbSachkontoComp, &QPushButton::clicked, [this] { nbSachkontoCompClick(); });
    }

    void nbSachkontoCompClick()
    {
        // Starts from the export folder above the chosen file's year, so all years are compared
        // and not just the chosen one. The protocol shows the cleaned path, without the "/..".
        const QString datei = Sws::SachkontoCompare(QFileInfo(fDatei).absoluteDir().absolutePath() + QStringLiteral("/.."));
        Melden(6, QStringLiteral("Sachkonten geprüft: %1").arg(QDir::cleanPath(datei)));
    }

    QPushButton* nbSachkontoComp = nullptr;
};

// Defined down here because it creates the form, whose class is declared after the converter.
TVtlConfigFormFactory TVtlImportConverter_SWS::GetConfigFormClass() const
{
    return [](QWidget* owner) -> std::unique_ptr<TfmVtlImportConverterConfigBase> { return std::make_unique<TfmVtlImportConverterConfigSWS>(owner); };
}

} // namespace

namespace Konverter {

// Has to be called before the converter can be found under its name. The factory makes a new
// object each time, so tax areas, discount accounts and symbol lists start out empty.
void SwsRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(Sws::FriendlyName, [] { return std::make_unique<TVtlImportConverter_SWS>(); });
}

} // namespace Konverter
