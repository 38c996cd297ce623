/*
 * Opens, converts and closes the client database and holds the state that lives as long as an open
 * client. OpenDB hands the unit description to the shared open routine, which gets the conversion
 * function with it and a callback that builds the client objects, runs the pending third pass,
 * starts replication and checks log-in and password. If the callback fails, the same close steps
 * run that CloseDB uses, so they must cope with a half-finished open. Other subsystems plug in
 * through global services and the function members of Dienste and AnmeldeKontext, which are tested
 * before use. The state is plain globals without a lock.
 */
#include "datamodel/core/DMandant.h"

#include "datamodel/core/DMandantCustomKL.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/core/DataModelUnits.h"
#include "datamodel/layouts/DFibuBase.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/layouts/DSystemBase.h"

#include "base/records/SSMkAccAttrib.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccErrorInfo.h"
#include "base/records/SSMkAccPB.h"
#include "base/schema/DBInfo.h"
#include "base/schema/DBUtils.h"
#include "base/utils/PhoneUtils.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>

#include <algorithm>
#include <map>

// Both services are optional: while a pointer is null, the steps of open and close that need it
// are passed over.
std::shared_ptr<IBenutzerTaetigkeitService> BenutzerTaetigkeit;
std::shared_ptr<IJournalKorrekturService> JournalKorrektur;

namespace DMandant {

std::shared_ptr<IDBConvert> ConvertService;
// The current step numbers of the journal corrections. A client without fiscal years gets them
// written directly, so that it counts as corrected up to date.
int32_t DMandantConver2Count = 0;
int32_t DMandantConver2Count2013 = 0;
int32_t DMandantConver2CountEA = 0;
int32_t DMandantConver2Count2019 = 0;
std::function<void()> InitAktBuchungsjahr;
std::function<void(const QString& dir, int build)> VorKonvertierungSichern;
std::function<void()> UnInitAktBuchungsjahr;
bool QuickCloseMode = false;
QString BetragEingabeWaehrung;
TAnmeldeKontext AnmeldeKontext;
TMandantDienste Dienste;

namespace {

constexpr int16_t DMandantStEndOfFile = 9;
constexpr int16_t DMandantStKeyNotFound = 4;

QString DMandantTemplateDir;
// The build from which a third conversion pass is still due, -1 for none. The conversion sets it
// and DMandantRunThirdPass consumes it; OpenDB resets it on failure so that it cannot reach
// another client.
int DMandantPendingThirdPass = -1;
// Tells the start of replication, later in the same open, that a third pass was due and the
// program files need an update.
bool DMandantThirdPassRan = false;
// Set while a client is opened only to be read (OpenDBNurLesen).
bool DMandantNurLesen = false;
bool DMandantIsReplica = false;
std::shared_ptr<IMirraxService> DMandantRepService;
std::shared_ptr<ISubcriberSupport> DMandantSubcriberSupport;

// The last successful log-in: the password only as its hash, each part compared on its own.
struct TDMandantLoginKey {
    QString anmeldename;
    int32_t mandantCode = 0;
    QString passwortHash;
    // Separates "nobody yet" from a real log-in. A key made by DMandantCurrentLogin has it set, so
    // the first comparison of a run is unequal even if the other parts are empty or 0.
    bool gesetzt = false;
    bool operator==(const TDMandantLoginKey& o) const
    {
        return gesetzt == o.gesetzt && anmeldename == o.anmeldename && mandantCode == o.mandantCode
            && passwortHash == o.passwortHash;
    }
};
TDMandantLoginKey DMandantLastLogin;

// Declared ahead because OpenDB calls it, while its body follows further down in the same unnamed
// namespace.
void DMandantOpenUnit(const QString& dir);

// The created flag records that create returned without raising. Only such objects are freed,
// which lets the close run after an open that stopped halfway.
struct TDMandantObjekt {
    std::function<void()> create;
    std::function<void()> free;
    bool created = false;
};

// Holds the same names as MandantObjektNamen in another order. A name added there must be added
// here too, or its object would be created and never freed.
const QStringList& DMandantFreeOrder()
{
    static const QStringList order {
        QStringLiteral("mandantInfo"),        QStringLiteral("mandantVorbild"),
        QStringLiteral("firmenStamm"),        QStringLiteral("mandantBenutzerEinstOutlook"),
        QStringLiteral("mandantInland"),      QStringLiteral("MandantSkontoEinstellung"),
        QStringLiteral("MandantDivEinstellung"), QStringLiteral("MandantDivEinstellung2"),
        QStringLiteral("mandantSystemeinstellung"), QStringLiteral("mandantMerkmale"),
        QStringLiteral("mandantFarben")};
    return order;
}

// A function-local static, so that registrations made during static initialisation of other units
// find the map already built.
std::map<QString, TDMandantObjekt>& DMandantObjekte()
{
    static std::map<QString, TDMandantObjekt> objekte;
    return objekte;
}

void DMandantCreateObjects()
{
    for (const QString& name : MandantObjektNamen()) {
        auto it = DMandantObjekte().find(name);
        // A name nobody registered is passed over, so a program can run with only some of the
        // client objects.
        if (it == DMandantObjekte().end() || !it->second.create)
            continue;
        it->second.create();
        it->second.created = true;
    }
}

// Frees what the open created, in the designed order; a failing free does not keep the others.
void DMandantFreeObjects()
{
    std::exception_ptr first;
    for (const QString& name : DMandantFreeOrder()) {
        auto it = DMandantObjekte().find(name);
        if (it == DMandantObjekte().end() || !it->second.created)
            continue;
        // Cleared before the call, so that a free that raises is not tried a second time by a
        // later close.
        it->second.created = false;
        try {
            if (it->second.free)
                it->second.free();
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

bool DMandantNoErrMsg() { return Dienste.noErrMsg && Dienste.noErrMsg(); }

DSystemBase::TBaseSBenutzer* DMandantSBenutzer()
{
    return AnmeldeKontext.sBenutzer ? AnmeldeKontext.sBenutzer() : nullptr;
}

DFibuBase::TBaseMandant* DMandantFibuMandant()
{
    return AnmeldeKontext.mandant ? AnmeldeKontext.mandant() : nullptr;
}

// A folder that holds a database must hold a client's before it is converted: the conversion
// drops every table the client schema does not know, so the program-global or system database
// (or any other) would lose its files.
void DMandantNurMandantKonvertieren(const QString& dir)
{
    if (!TDBState::HasDB(dir))
        return;
    QStringList tabellen;
    {
        // The inner scope closes this dictionary again before the conversion touches the files of
        // the folder.
        std::unique_ptr<TDictionary> vorhanden(
            TDictionary::CreateWithBuild(QStringLiteral("Vorhanden"), dir, -2, GetBuildCountInt(dir)));
        for (int i = 0; i < vorhanden->GetTableCount(); ++i)
            tabellen << vorhanden->GetTableI(i)->fName;
    }
    const auto hat = [&tabellen](const char* name) { return tabellen.contains(QLatin1String(name), Qt::CaseInsensitive); };
    // A client is recognised by having Buchungsjahr and lacking both Mandant and SBenutzer. A
    // folder with Buchungsjahr and SBenutzer, for example, is refused.
    if (hat("Buchungsjahr") && !hat("Mandant") && !hat("SBenutzer"))
        return;
    throw EInOutError(QStringLiteral("Der Ordner %1 enthält keine Mandanten-Datenbank, sondern eine andere Datenbank.\r\n"
                                     "Sie wird weder konvertiert noch verändert; bitte den Ordner des Mandanten "
                                     "prüfen.")
                          .arg(dir));
}

// Creates the database in an empty folder or brings an older one up to Build. The refusals for a
// foreign database, a server folder and a missing service come first, before the backup hook and
// the first change to the folder. The build passed in is not used; the folder is asked instead.
void DMandantCreateOrConvert(const QString& dir, int /*foundBuild*/)
{
    DMandantNurMandantKonvertieren(dir);
    const bool alteDatenbank = TDBState::HasDB(dir);
    // The conversion copies and rewrites table files; a server's folder holds only placeholders.
    if (alteDatenbank && IsServerFolder(dir))
        throw EInOutError(QStringLiteral("Die Datenbank Mandant in %1 liegt auf einem Datenbankserver und hat einen älteren "
                                         "Stand (%2). Sie kann dort nicht konvertiert werden; bitte den Mandanten als "
                                         "Dateien holen, konvertieren und wieder auf den Server stellen.")
                              .arg(dir)
                              .arg(GetBuildCountInt(dir)));
    if (!ConvertService)
        throw EInOutError(QStringLiteral("Die Datenbank Mandant in %1 kann ohne Konvertierungsdienst weder erstellt "
                                         "noch konvertiert werden!")
                              .arg(dir));
    if (!QDir().mkpath(dir))
        throw EInOutError(QStringLiteral("Verzeichnis %1 kann nicht erstellt werden!").arg(dir));
    // Reading the build of a folder that does not exist would create it.
    const QString tdir = DMandantTemplateDir.isEmpty() ? QString() : DatabaseFolder(DMandantTemplateDir);
    // The template serves only if its build equals Build. Without a template folder the value is
    // -1, and the tables are then created from the unit's record classes.
    const int templateBuild = !tdir.isEmpty() && QDir(tdir).exists() ? GetBuildCount(tdir) : -1;
    // The backup hook runs only for an existing database, and before the proxy exists, so a backup
    // that raises leaves the old files as they were.
    if (alteDatenbank && VorKonvertierungSichern)
        VorKonvertierungSichern(dir, GetBuildCountInt(dir));
    std::unique_ptr<TConvertProxy> proxy = ConvertService->CreateConvertProxy();
    try {
        if (templateBuild == Build && TDBState::HasDB(tdir)) {
            MakeDictTemplate(DataModelSchemaModule, QStringLiteral("Mandant"), dir, tdir, proxy.get());
            SetBuildCount(dir, Build);
        } else {
            CreateDatabase(Unit(), dir, proxy.get());
        }
    } catch (...) {
        // The old files are back; no transaction of the failed conversion stays open.
        AbortAnyTransaction();
        throw;
    }
    // oldBuild stays -1 unless the proxy reports one, and then no pass is pending. With 5, for
    // example, both the global and the folder's marker hold 5 until the pass has run.
    if (proxy->getOldBuild) {
        int oldBuild = -1;
        proxy->getOldBuild(oldBuild);
        DMandantPendingThirdPass = oldBuild;
        // The folder keeps the pass from here on: an open that fails before it runs must
        // neither lose it nor leave it pending for the next client opened.
        if (oldBuild >= 0)
            SetThirdPass(dir, oldBuild);
    }
}

// ---------------------------------------------------------------- replication

class TSubcriberSupport : public ISubcriberSupport {
public:
    // Opens a second dictionary each for the system and the program-global database under the
    // names that MapDictionaryName returns. Without the hooks the pointers stay null.
    TSubcriberSupport()
    {
        if (Dienste.openSystemShadow)
            fSystemShadow.reset(Dienste.openSystemShadow(QStringLiteral("_Rep_System")));
        if (Dienste.openFibuShadow)
            fVoziShadow.reset(Dienste.openFibuShadow(QStringLiteral("_Rep_Fibu")));
    }
    ~TSubcriberSupport() override
    {
        fVoziShadow.reset();
        fSystemShadow.reset();
    }
    QString MapDictionaryName(const QString& name) override
    {
        if (name == QLatin1String("System"))
            return QStringLiteral("_Rep_System");
        if (name == QLatin1String("Fibu"))
            return QStringLiteral("_Rep_Fibu");
        return name;
    }
    bool IsLocalTable(TDictionary* dictionary, TTable* table) override
    {
        // The test for a null dictionary is needed: a shadow that was not opened is null as well,
        // and null would otherwise compare equal to it and count as local.
        if (dictionary && (dictionary == fSystemShadow.get() || dictionary == fVoziShadow.get()))
            return true;
        static const QStringList local {QStringLiteral("Benutzereinst"), QStringLiteral("Benutzerdaten"),
                                        QStringLiteral("Formular"),      QStringLiteral("Formulardaten"),
                                        QStringLiteral("Export"),        QStringLiteral("Exportdaten"),
                                        QStringLiteral("Import"),        QStringLiteral("Importdaten"),
                                        QStringLiteral("BFilter")};
        return table && dictionary == dbMandant && local.contains(table->fName, Qt::CaseInsensitive);
    }
    bool IsNotReplica() override { return !DMandantIsReplica; }

private:
    std::unique_ptr<TDictionary> fSystemShadow;
    std::unique_ptr<TDictionary> fVoziShadow;
};

// The layout class of a client table (or of the program-global activities) by its record class
// name without the leading T.
const TRecordClassInfo* DMandantLayoutClass(const QString& name)
{
    // "SaldoJahr" is looked up as "TBaseSaldoJahr". The client's classes are searched first, then
    // the program-global ones, and the first match wins.
    const QString wanted = QStringLiteral("TBase") + name;
    for (const auto* classes : {&DMandantBaseClasses(), &DFibuBase::DFibuBaseClasses()})
        for (const TRecordClassInfo* cls : *classes)
            if (cls->ClassName().compare(wanted, Qt::CaseInsensitive) == 0)
                return cls;
    return nullptr;
}

// A name without a layout class is skipped in silence, so a misspelt entry in one of the lists
// below leaves its table with the default treatment.
void DMandantConfigure(IMirraxService& rep, const QStringList& names, bool exclude, bool excludeBootStrap)
{
    for (const QString& n : names)
        if (const TRecordClassInfo* cls = DMandantLayoutClass(n))
            rep.ConfigureTable(cls, exclude, excludeBootStrap);
}

void DMandantStopReplication()
{
    if (DMandantRepService) {
        // The global is emptied before recording stops, so GetDBRepActive already answers false if
        // that raises. The local reference is dropped before the unload, since the object must not
        // outlive the code that implements it.
        std::shared_ptr<IMirraxService> rep = std::move(DMandantRepService);
        DMandantRepService.reset();
        rep->StopRecording();
        rep.reset();
        if (Dienste.unloadMirrax)
            Dienste.unloadMirrax();
    }
    DMandantSubcriberSupport.reset();
}

// Chooses what is replicated by level: the client alone, or with rsKomplett and rsHotbackup the
// system and program-global databases too. The table exclusions must be set before StartRecording,
// so that recording begins with them in force.
void DMandantStartReplication(TReplikationsStufe stufe)
{
    std::shared_ptr<IMirraxService> rep = GetDBRepService();
    if (!rep)
        return; // no plug-in provides replication: the client runs without it
    rep->AddTrackedDictionary(dbMandant);
    if (stufe == rsKomplett || stufe == rsHotbackup)
        for (TDictionary* d : {DSystemBase::dbSystem, DFibuBase::dbFibu})
            if (d)
                rep->AddTrackedDictionary(d);
    if (stufe == rsStammdaten)
        DMandantConfigure(*rep,
                          {"AfaBuchung",        "AnlageGruppe",        "Anlagegut",        "AnlagegutBeweg",
                           "AnlagegutKateg",    "AnlagegutKst",        "Artikel",          "Artikelsuche",
                           "ArtikelZusatztext", "VOZera",              "BARelationKategorie", "BelegArchivRelation",
                           "EAOPBewegung",      "EAOPBewZusatztext",   "EAOPHeader",       "GeloeschteDaten",
                           "JournalHeader",     "JournalZeile",        "KontoBewegung",    "KoreBewegung",
                           "OPBewegung",        "OPBewegungLog",       "OPHeader",         "Ratenkonfiguration",
                           "RatenkonfigurationOP", "RatenkonfOPDetail", "RechnungText",    "StilleRuecklage",
                           "Subvention",        "TeilwertAbgang",      "Zahlungseingang",  "ZahlungseingangOP"},
                          true, true);
    if (stufe >= rsStammdaten && stufe <= rsHotbackup) {
        DMandantConfigure(*rep,
                          {"PBenutzerTaetigkeit", "BenutzerTaetigkeit", "Druckerzuordnung", "Export", "Exportdaten",
                           "Formular", "FormularBedingung", "Formulardaten", "Import", "ImportRueck",
                           "Importaenderung", "Importdaten", "Tabellenvalidierung", "TmpLieferantOP"},
                          true, true);
        // Balances are excluded from tracking but, unlike the tables above, not from the
        // bootstrap.
        DMandantConfigure(*rep, {"KoreSaldoMonat", "SaldoJahr", "SaldoMonat"}, true, false);
    }
    DMandantConfigure(*rep, {"SaldoCache", "SaldoCacheDaten", "SaldoCacheUmbHeader", "SaldoCacheUmbuchung"}, true,
                      true);
    rep->StartRecording();
    // The program files go along when a third pass was due in this open or the service asks for
    // them.
    if (DMandantThirdPassRan || rep->BinariesRequested())
        rep->UpdateBinaries(Dienste.programmDateien ? Dienste.programmDateien() : QStringList());
}

// ---------------------------------------------------------------- steps of the open

void DMandantApplyTelephone()
{
    if (Dienste.waehlPraefix && Dienste.setSystemWaehlPraefix)
        Dienste.setSystemWaehlPraefix(Dienste.waehlPraefix());
    TBaseFirma* firma = Dienste.firmenStamm ? Dienste.firmenStamm() : nullptr;
    if (!firma || !Dienste.setTapiStandort)
        return;
    QString country, area, local;
    ParseAnyNumber(firma->LTelefon(), country, area, local);
    // The country of the firm's nation fills in only when the firm's own number has none. The area
    // code still comes from the firm's number; a and l merely take up the parts not needed.
    if (country.isEmpty() && firma->fNation_ID != 0) {
        TBaseNation nation;
        nation.Init();
        nation.SetKeyID(firma->fNation_ID);
        nation.GetPB()->SetStatusFilter({DMandantStKeyNotFound});
        nation.GetPB()->Curr();
        if (nation.GetPB()->status() == 0) {
            QString a, l;
            ParseAnyNumber(nation.LInt_Telefonvorwahl(), country, a, l);
        }
    }
    Dienste.setTapiStandort(country, area);
}

void DMandantRunThirdPass(const QString& dir)
{
    // A pass left by a conversion in this same open takes precedence; otherwise the folder's
    // marker tells whether an earlier open left one unfinished.
    if (DMandantPendingThirdPass < 0)
        DMandantPendingThirdPass = GetThirdPass(dir);
    DMandantThirdPassRan = DMandantPendingThirdPass >= 0;
    if (!DMandantThirdPassRan)
        return;
    // The marker makes an interrupted pass run again at the next open of the folder.
    SetThirdPass(dir, DMandantPendingThirdPass);
    const int oldBuild = DMandantPendingThirdPass;
    // Cleared before the pass runs. If the pass raises, the folder's marker alone keeps it due.
    DMandantPendingThirdPass = -1;
    if (ConvertService) {
        try {
            ConvertService->ThirdPass(oldBuild);
        } catch (const EThirdPassPending&) {
            // A step whose work this version lacks: the pass stays due for the next open, the
            // client opens with what is done.
            return;
        }
    }
    SetThirdPass(dir, -1);
}

// Runs work between begin and commit. EndTransaction lies inside the try, so a failing commit is
// rolled back as well, and the exception goes on to the caller.
template <class F>
void DMandantInTransaction(F&& work)
{
    BeginTransaction();
    try {
        work();
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

// The standard VAT-return forms got new numbers; their printer assignments move along once.
void DMandantMigrateUVAPrinters()
{
    // The stored year works as a "done" mark: at 2016 or below the move runs and the year becomes
    // 2017, so the next open returns here at once.
    if (!Dienste.uvaDruckerJahr || Dienste.uvaDruckerJahr() > 2016)
        return;
    if (Dienste.setUvaDruckerJahr)
        Dienste.setUvaDruckerJahr(2017);
    const auto form = [](int32_t code, TBaseFormular& f) {
        f.Init();
        f.SetKeyCode(fkUVA, 0, 40, code, fhStandard);
        f.GetPB()->SetStatusFilter({DMandantStKeyNotFound});
        f.GetPB()->Curr();
        return f.GetPB()->status() == 0;
    };
    TBaseFormular f1, f17;
    // Both the old form (code 1) and the new one (code 17) must exist; without either there is
    // nothing to copy from or to.
    if (!form(1, f1) || !form(17, f17))
        return;
    DMandantInTransaction([&] {
        TBaseDruckerzuordnung z;
        z.Init();
        z.SetKeyRFormular(f1.fID);
        z.GetPB()->SetStatusFilter({DMandantStEndOfFile, DMandantStKeyNotFound});
        // Walks the assignments of the old form in index order and stops at the first row of
        // another form. The old rows stay as they are.
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fFormular_ID == f1.fID; z.GetPB()->Next()) {
            TBaseDruckerzuordnung n;
            n.Init();
            n.SetKeyFormularIDBenutzerID(f17.fID, z.fBenutzer_ID);
            n.GetPB()->SetStatusFilter({DMandantStKeyNotFound});
            n.GetPB()->Curr();
            // The user may already have an assignment for the new form. It is then overwritten
            // with the old form's printer and trays; otherwise a new row is inserted. This avoids
            // a second row for the same form and user.
            const bool exists = n.GetPB()->status() == 0;
            if (!exists) {
                n.ReInit();
                n.fFormular_ID = f17.fID;
                n.fBenutzer_ID = z.fBenutzer_ID;
            }
            n.SFormulardrucker(z.LFormulardrucker());
            n.fSchacht_Erste_Seite = z.fSchacht_Erste_Seite;
            n.fSchacht_Folgeseite = z.fSchacht_Folgeseite;
            n.GetPB()->SetStatusFilter({});
            if (exists)
                n.GetPB()->Update();
            else
                n.GetPB()->Insert();
        }
    });
}

// The log-in checks of the user-activity service.
void DMandantLoginChecks(IBenutzerTaetigkeitService& bt)
{
    // Check and registration lie in one critical section, so that nobody else can log in or start
    // between the two. It must be left on both paths, or other log-ins would stay blocked.
    bt.SetCritical(true);
    try {
        bt.DBSperrePruefen();
        if (bt.GetLockedMandantUserCount() > 0) {
            const QString head = QStringLiteral(
                "Sie können sich nicht erneut anmelden, weil folgende Tätigkeiten gerade ausgeführt werden:");
            QString text = head;
            bt.GetAfterTransactionInfo(text, true, false);
            if (!text.isEmpty())
                throw Exception(text);
        }
        bt.BenutzerAnmelden(false);
    } catch (...) {
        bt.SetCritical(false);
        throw;
    }
    bt.SetCritical(false);
    const QString head = QStringLiteral("Aufgrund eines Absturzes werden nur folgende Tätigkeiten ausgeführt:\r\n");
    QString crashed = head;
    bt.GetAfterTransactionInfo(crashed, true, true);
    // The heading alone, or nothing at all, tells of nothing.
    if (!crashed.isEmpty() && crashed != head && !DMandantNoErrMsg())
        VtlMessageBox(crashed, QStringLiteral("Hinweis"), 0);
    // Finishes the logged work only after the message above has told the user about it.
    bt.ExecuteLoggedAfterTransaction(true);
    if (JournalKorrektur) {
        JournalKorrektur->CheckForLockedTaetigkeit();
        const QString list = JournalKorrektur->LoescheCrashedBuchungen();
        if (!list.isEmpty())
            VtlMessageBox(QStringLiteral("Folgende unvollständigen Buchungen wurden gelöscht:\r\n") + list,
                          QStringLiteral("Hinweis"), 0);
    }
}

// The current log-in; unlesbar receives the message when the client's password cannot be read.
TDMandantLoginKey DMandantCurrentLogin(QString& unlesbar)
{
    // Built afresh from the current user, client and password at each open. A missing user leaves
    // the name empty, a missing client the code at 0.
    TDMandantLoginKey key;
    key.gesetzt = true;
    if (DSystemBase::TBaseSBenutzer* u = DMandantSBenutzer())
        key.anmeldename = u->LAnmeldename();
    if (DFibuBase::TBaseMandant* m = DMandantFibuMandant())
        key.mandantCode = m->fCode;
    QString passwort;
    try {
        // A password that cannot be read does not raise here; the caller decides, because an
        // administrator may still open the client and set a new one.
        passwort = Dienste.mandantPasswort ? Dienste.mandantPasswort() : QString();
    } catch (const Exception& e) {
        unlesbar = e.Message();
    }
    // No hash is "?": an unreadable password is never taken for none.
    key.passwortHash = !unlesbar.isEmpty() ? QStringLiteral("?") : passwort.isEmpty() ? QString() : PasswortHash(passwort);
    return key;
}

void DMandantCheckPassword()
{
    QString unlesbar;
    const TDMandantLoginKey key = DMandantCurrentLogin(unlesbar);
    DSystemBase::TBaseSBenutzer* u = DMandantSBenutzer();
    const bool admin = u && u->fAdministrator;
    // An administrator is never asked. Anyone else meets a password that cannot be read as a
    // wrong one: the client stays closed until an administrator gives it again.
    if (!admin && !unlesbar.isEmpty())
        throw Exception(unlesbar + QStringLiteral("\r\nDer Mandant wird ohne sein Mandantenpasswort nicht geöffnet; ein "
                                                  "Administrator vergibt es in den Firmeneinstellungen neu."));
    // Opening the same client again as the same user gives an equal key and no question. If the
    // password was changed in between, the hash differs and the dialog comes up. An empty hash
    // means no password is set.
    if (!(key == DMandantLastLogin) && !admin && !key.passwortHash.isEmpty()) {
        // A run without dialogs cannot confirm the password either: it does not open the client.
        if (DMandantNoErrMsg())
            throw Exception(QStringLiteral("Der Mandant ist durch ein Mandantenpasswort geschützt, das ohne Dialog nicht "
                                           "abgefragt werden kann.\r\nMandantenpasswort falsch!"));
        if (!Dienste.passwortDialog || !Dienste.passwortDialog(key.passwortHash))
            throw Exception(QStringLiteral("Mandantenpasswort falsch!"));
    }
    // Reached only after every check has passed, so a failed attempt is not remembered as a
    // log-in.
    DMandantLastLogin = key;
}

// Writes the kind of the client into its program-global row: "DEMO" for client number 999, else
// "EA" or "FIBU" by the firm's mode. The number is tested first, so client 999 is "DEMO" in either
// mode. An unchanged kind writes nothing.
void DMandantRecordKind()
{
    TBaseFirma* firma = Dienste.firmenStamm ? Dienste.firmenStamm() : nullptr;
    DFibuBase::TBaseMandant* m = DMandantFibuMandant();
    QString art;
    if (firma) {
        if (m && m->fCode == 999)
            art = QStringLiteral("DEMO");
        else if (firma->fEinAus_Modus)
            art = QStringLiteral("EA");
        else
            art = QStringLiteral("FIBU");
    }
    if (!m || m->LArt() == art)
        return;
    std::unique_ptr<DFibuBase::TBaseMandant> copy;
    DMandantInTransaction([&] {
        // The change is made on a copy read again by its key. The context receives the copy only
        // after the commit, so a rolled-back update never shows in the logged-in client.
        copy.reset(static_cast<DFibuBase::TBaseMandant*>(m->CreateCopy()));
        copy->GetPB()->SetKeyNo(0);
        copy->GetPB()->ExtractToKeyBuffer();
        copy->GetPB()->Curr();
        copy->SArt(art);
        copy->GetPB()->Update();
    });
    if (AnmeldeKontext.setMandant)
        AnmeldeKontext.setMandant(std::move(copy));
}

// Users the automation created for one run and left behind.
void DMandantRemoveAutoUsers()
{
    if (!DSystemBase::dbSystem || !DFibuBase::dbFibu)
        return;
    try {
        // Looks at the last row each time and removes it, so the loop works backwards from the
        // end. It stops at the first row that is not such a leftover; others lying before that row
        // stay.
        for (;;) {
            TBaseMBenutzer mb;
            mb.Init();
            mb.GetPB()->SetStatusFilter({DMandantStEndOfFile});
            mb.GetPB()->Last();
            if (mb.GetPB()->status() != 0 || mb.fAktbuchungsjahr_ID != 0)
                return;
            TSBenutzerEx su;
            su.Init();
            su.SetKeyID(mb.fSBenutzer_ID);
            su.GetPB()->SetStatusFilter({DMandantStKeyNotFound});
            su.GetPB()->Curr();
            // Three things must hold before anything is deleted: the user exists, the name starts
            // with "AUTO", and the financial accounting right is missing. With that right the user
            // is kept.
            if (su.GetPB()->status() != 0 || !su.LAnmeldename().startsWith(QLatin1String("AUTO")) || su.fFibu)
                return;
            // The client's row, the program user and the system user go in one transaction, so
            // that no half-deleted user remains.
            DMandantInTransaction([&] {
                mb.GetPB()->SetStatusFilter({});
                mb.GetPB()->Remove();
                DFibuBase::TBasePBenutzer pb;
                pb.Init();
                pb.SetKeySBenutzerID(su.fID);
                pb.GetPB()->SetStatusFilter({DMandantStKeyNotFound});
                pb.GetPB()->Curr();
                if (pb.GetPB()->status() == 0) {
                    pb.GetPB()->SetStatusFilter({});
                    pb.GetPB()->Remove();
                }
                su.GetPB()->SetStatusFilter({});
                su.GetPB()->Remove();
            });
        }
    } catch (...) {
        // A user that cannot go stays; the open goes on.
    }
}

void DMandantOpenSteps(const QString& dir)
{
    // The enumeration table of the client database.
    TDEnum::StaticClass()->GetTable();
    // The order of these steps matters: the client objects must exist before the steps that ask
    // for the firm's record, and the third pass runs before replication starts and before the
    // corrections.
    DMandantCustomKL::InitCustomKL();
    DMandantCreateObjects();
    if (Dienste.serialRec) {
        SetSerialRec(Dienste.serialRec());
        SetSerialWaitBias(100);
    }
    // Whether the client has any fiscal year at all. A new client has none, and
    // InitAktBuchungsjahr is then not called.
    bool hatBuchungsjahr = false;
    {
        TBaseBuchungsjahr bj;
        bj.GetPB()->SetStatusFilter({DMandantStEndOfFile});
        bj.GetPB()->First();
        hatBuchungsjahr = bj.GetPB()->status() == 0;
    }
    if (InitAktBuchungsjahr && hatBuchungsjahr)
        InitAktBuchungsjahr();
    DMandantApplyTelephone();
    DMandantRunThirdPass(dir);
    const TReplikationsStufe stufe = Dienste.replikationsStufe ? Dienste.replikationsStufe() : rsKeine;
    if (!DMandantIsReplica && stufe != rsKeine)
        DMandantStartReplication(stufe);
    // The position is taken before the broadcast, because listeners may open further dictionaries
    // in response. With the client at index 2, for example, those at 3 and 4 are the later ones
    // and are added to replication below.
    const int ownIndex = [] {
        TDictList* list = Dictionaries();
        for (int i = 0; i < list->GetDictCount(); ++i)
            if (list->GetDictionary(i) == dbMandant)
                return i;
        return -1;
    }();
    dbMandant->BroadCastAfterOpen();
    // The service is tested again, since the start returns without one when no plug-in provides
    // it.
    if (!DMandantIsReplica && (stufe == rsHotbackup || stufe == rsKomplett) && DMandantRepService) {
        TDictList* list = Dictionaries();
        for (int i = ownIndex + 1; i < list->GetDictCount(); ++i)
            if (list->GetDictionary(i)->fName != QLatin1String("Replication"))
                DMandantRepService->AddTrackedDictionary(list->GetDictionary(i));
    }
    const bool aktBuchungsjahr =
        Dienste.aktBuchungsjahrVorhanden ? Dienste.aktBuchungsjahrVorhanden() : hatBuchungsjahr;
    if (DMandantNurLesen) {
        // A client opened to be read is not repaired: its owner's next open does that.
    } else if (aktBuchungsjahr) {
        if (JournalKorrektur)
            JournalKorrektur->DoDMandantConvert2(false);
    } else if (Dienste.setKorrekturCounts) {
        // A client without fiscal years has nothing to correct.
        Dienste.setKorrekturCounts(DMandantConver2Count, DMandantConver2Count2013, DMandantConver2CountEA,
                                   DMandantConver2Count2019);
    }
    if (!DMandantNurLesen) {
        DMandantMigrateUVAPrinters();
        if (Dienste.glbFormulareSynchronisieren)
            Dienste.glbFormulareSynchronisieren();
    }
    if (BenutzerTaetigkeit)
        DMandantLoginChecks(*BenutzerTaetigkeit);
    // Comes after the user was registered as active. A wrong password raises, and the close steps
    // that follow take that registration back.
    DMandantCheckPassword();
    if (BenutzerTaetigkeit)
        BenutzerTaetigkeit->RegisterDBChangeNotification();
    DMandantRecordKind();
    if (!DMandantNurLesen)
        DMandantRemoveAutoUsers();
    const QString sek = Dienste.sekundaerWaehrung ? Dienste.sekundaerWaehrung() : QString();
    BetragEingabeWaehrung = sek.isEmpty() ? QStringLiteral("EUR") : sek;
    // Payment lines without a bank code pass validation.
    if (TTable* t = dbMandant->GetTable(QStringLiteral("ZahlungsverkehrZeile")))
        for (const char* field : {"AB_Code", "AB_BANK_Code"})
            if (TField* f = t->GetFieldByUpcaseName(QString::fromLatin1(field).toUpper()))
                f->RemoveFlag(afNotNull);
}

// The close of what the open built besides the dictionary.
void DMandantCloseSteps()
{
    // Each step runs even if an earlier one failed, and the first exception is raised at the end.
    // Without this, one failing step would leave objects, notifications or replication behind for
    // the next client.
    std::exception_ptr first;
    const auto step = [&first](const std::function<void()>& fn) {
        try {
            fn();
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    };
    // The log-out stands first, while the client objects still exist and replication still
    // records.
    step([] {
        if (BenutzerTaetigkeit)
            BenutzerTaetigkeit->BenutzerAbmelden(false);
    });
    step([] {
        if (Dienste.freeClientCaches)
            Dienste.freeClientCaches();
    });
    step([] { SetSerialRec(nullptr); });
    step(DMandantFreeObjects);
    step([] {
        if (UnInitAktBuchungsjahr)
            UnInitAktBuchungsjahr();
    });
    step([] {
        if (Dienste.clearSnapshotLists)
            Dienste.clearSnapshotLists();
    });
    step([] {
        if (BenutzerTaetigkeit)
            BenutzerTaetigkeit->UnRegisterDBChangeNotification();
    });
    step(DMandantStopReplication);
    step(DMandantCustomKL::DoneCustomKL);
    if (first)
        std::rethrow_exception(first);
}

} // namespace

// Gives 64 lower-case hex digits, also for an empty text. DMandantCurrentLogin therefore tests for
// an empty password itself, and its "?" can never equal a real hash.
QString PasswortHash(const QString& passwort)
{
    return QString::fromLatin1(QCryptographicHash::hash(passwort.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The names allowed for registration, in the order of creation. An object that needs another one
// while it is created must stand after it.
const QStringList& MandantObjektNamen()
{
    static const QStringList names {
        QStringLiteral("firmenStamm"),      QStringLiteral("mandantBenutzerEinstOutlook"),
        QStringLiteral("mandantInland"),    QStringLiteral("mandantVorbild"),
        QStringLiteral("mandantMerkmale"),  QStringLiteral("mandantFarben"),
        QStringLiteral("mandantInfo"),      QStringLiteral("MandantSkontoEinstellung"),
        QStringLiteral("MandantDivEinstellung"), QStringLiteral("MandantDivEinstellung2"),
        QStringLiteral("mandantSystemeinstellung")};
    return names;
}

// Registering a name again replaces its two functions but keeps the created flag, so an object
// already made is then freed by the new function.
void RegisterMandantObjekt(const QString& name, std::function<void()> create, std::function<void()> free)
{
    Assert(MandantObjektNamen().contains(name), QStringLiteral("DMandant.RegisterMandantObjekt: ") + name);
    TDMandantObjekt& o = DMandantObjekte()[name];
    o.create = std::move(create);
    o.free = std::move(free);
}

// While the object exists the entry stays, because the close still needs its free function.
void UnregisterMandantObjekt(const QString& name)
{
    auto it = DMandantObjekte().find(name);
    if (it != DMandantObjekte().end() && !it->second.created)
        DMandantObjekte().erase(it);
}

// The one description that open, conversion and close all use. It holds the address of dbMandant,
// not its value, so it can be built before a client is open.
const TDatabaseUnit& Unit()
{
    static const TDatabaseUnit unit {"Mandant", Build, "8406", &dbMandant, &DMandantBaseClasses,
                                     DMandantCreateOrConvert};
    return unit;
}

void OpenDB(const QString& Directory)
{
    DMandantStopReplication();
    if (Dienste.setReadOnlyMode) {
        DSystemBase::TBaseSBenutzer* u = DMandantSBenutzer();
        // Any one of the three rights is enough for writing: a user with only fKore set works
        // normally. Nobody logged in, or a user with none of them, gets read-only mode.
        Dienste.setReadOnlyMode(!(u && (u->fFibu || u->fKore || u->fAfa)));
    }
    if (AnmeldeKontext.neuLaden)
        AnmeldeKontext.neuLaden();
    DMandantThirdPassRan = false;
    const QString dir = DatabaseFolder(Directory);
    try {
        DMandantOpenUnit(dir);
    } catch (...) {
        // A pass not run yet stays with its folder only, never with the next client opened.
        DMandantPendingThirdPass = -1;
        throw;
    }
}

// The flag skips the journal correction, the printer move, the form synchronisation and the
// removal of automation users. The guard clears it even when the open raises, so the next ordinary
// open is not affected.
void OpenDBNurLesen(const QString& Directory)
{
    DMandantNurLesen = true;
    const auto zurueck = qScopeGuard([] { DMandantNurLesen = false; });
    OpenDB(Directory);
}

namespace {

void DMandantOpenUnit(const QString& dir)
{
    // The steps run as a callback once the dictionary is open. A second failure while closing is
    // swallowed, so that the caller sees the reason why the open failed.
    OpenDatabaseUnit(Unit(), dir, [dir] {
        try {
            DMandantOpenSteps(dir);
        } catch (...) {
            // A failed open closes what it opened; the dictionary goes with the caller.
            try {
                DMandantCloseSteps();
            } catch (...) {
            }
            throw;
        }
    });
}

} // namespace

void CloseDB()
{
    // Without an open client this does nothing, so Finalize can call it unconditionally.
    if (!dbMandant)
        return;
    CloseDatabaseUnitAndWait(Unit(), dbMandant,
                             {QStringLiteral("Adresse"), QStringLiteral("MBenutzer"), QStringLiteral("ZahlungsZeileDaten")},
                             DMandantCloseSteps);
}

void SetTemplateDir(const QString& Dir) { DMandantTemplateDir = Dir; }
QString GetTemplateDir() { return DMandantTemplateDir; }
void SetIsReplica(bool Value) { DMandantIsReplica = Value; }
bool GetIsReplica() { return DMandantIsReplica; }

std::shared_ptr<IMirraxService> GetDBRepService()
{
    // Loads the service on first demand. If loading yields nothing, the next call tries again;
    // GetDBRepActive only looks and never loads.
    if (!DMandantRepService && Dienste.loadMirrax)
        DMandantRepService = Dienste.loadMirrax();
    return DMandantRepService;
}

void SetDBRepService(std::shared_ptr<IMirraxService> Service) { DMandantRepService = std::move(Service); }
bool GetDBRepActive() { return DMandantRepService != nullptr; }

std::shared_ptr<ISubcriberSupport> GetSubcriberSupport()
{
    // Made on first use, which also opens its shadow dictionaries, and released when replication
    // stops.
    if (!DMandantSubcriberSupport)
        DMandantSubcriberSupport = std::make_shared<TSubcriberSupport>();
    return DMandantSubcriberSupport;
}

// Passes the address of the global, so the table information is not tied to the client open at
// this moment.
PTableInfo TDEnum::GetTableInfo() { return &UnitEnumTableInfo(&dbMandant); }

void Initialize()
{
    std::vector<std::pair<const char*, int32_t>> ids = DMandantBaseEnumIds();
    // The names are C strings, so strcmp is needed; comparing the pointers would order them by
    // address.
    std::sort(ids.begin(), ids.end(), [](const auto& a, const auto& b) { return std::strcmp(a.first, b.first) < 0; });
    for (const auto& [name, base] : ids)
        AddEnumIDMapping(base, QString::fromLatin1(name));
    SetCloseClientDatabase(&CloseDB);
}

void Finalize()
{
    // The close comes first, because its steps still use the services and settings cleared below.
    CloseDB();
    for (const auto& [name, base] : DMandantBaseEnumIds())
        RemoveEnumIDMapping(QString::fromLatin1(name));
    ConvertService.reset();
    BetragEingabeWaehrung.clear();
    DMandantTemplateDir.clear();
    DMandantRepService.reset();
    DMandantSubcriberSupport.reset();
    // After this the next open of a protected client asks for the password again.
    DMandantLastLogin = {};
    DMandantPendingThirdPass = -1;
}

} // namespace DMandant

QK_DEFINE_CLASS(DMandant::TSBenutzerEx, "DMandant")
QK_DEFINE_CLASS_EX(DMandant::TDEnum, "DMandant", [](auto& m) { SetupUnitEnumClass(m, &dbMandant); })
