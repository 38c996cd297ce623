/*
 * Publishes the archive manager to the rest of the program as named actions: the registered
 * lambdas unpack a QVariantList, call the one TArchivistaMgr owned by TfmArchivFunctions and put
 * an answer, if there is one, into the result variant. Missing trailing arguments fall back to the
 * defaults of QList::value, so short lists work. Documents leave as integers made from
 * IGenericBeleg pointers; such a number owns nothing and holds while the manager's small cache, or
 * another owner, keeps the document. The constructor also builds two menu entries that follow the
 * configuration read from the file. The document choice is a slot filled by another module.
 */
#include "app/services/archive/ArchivFunctions.h"
#include "app/services/archive/BelegarchivAbgleich.h"

#include "app/services/archive/ArchivDokumentStatus.h"
#include "app/services/archive/FArchivSystemDiagnose.h"
#include "app/services/archive/FBelegarchivAccessTest.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/values/SysFormat.h"
#include "plugins/actions/ActionMgr.h"

#include <QtGui/QAction>
#include <QtCore/QUrl>
#include <QtWidgets/QLineEdit>

namespace {

QString archivInfoJaNein(bool b) { return b ? QStringLiteral("Ja") : QStringLiteral("Nein"); }

QString archivInfoDatum(TDateTime d) { return d.ToDateTime().toString(QStringLiteral("dd.MM.yyyy")); }

// The tools of the archive that this version does not offer yet refuse clearly.
[[noreturn]] void archivNochNichtVerfuegbar(const QString& was)
{
    throw Exception(was + QStringLiteral(" ist in dieser Version noch nicht verfügbar."));
}

} // namespace

TArchivBelegAuswahl& ArchivBelegAuswahl()
{
    // Built on the first call, so a module can fill the slot at program start without depending on
    // the order in which global objects are constructed. Until it is filled the std::function is
    // empty and tests false.
    static TArchivBelegAuswahl auswahl;
    return auswahl;
}

QString ArchivBelegInfoText(const TArchivistaBeleg& b)
{
    // Names and values stand side by side in one table, so a further field needs one more entry
    // here and no change to the loop. The order of the entries is the order of the lines shown.
    const std::pair<const char*, QString> felder[] = {
        {"AkteNr", b.AkteNr()},
        {"Barcode", b.Barcode()},
        {"EVDokSubTyp1", b.EVDokSubTyp1()},
        {"EVDokSubTyp2", b.EVDokSubTyp2()},
        {"EVDokTyp", b.EVDokTyp()},
        {"EVKnr", b.EVKnr()},
        {"FIBUBelegart", b.FIBUBelegart()},
        {"FIBUBelegdatum", archivInfoDatum(b.FIBUBelegdatum())},
        {"FIBUBelegnummer", b.FIBUBelegnummer()},
        {"FIBUBruttobetrag", FormatCurr(QStringLiteral("0.####"), b.FIBUBruttobetrag())},
        {"FIBUBuchungstext", b.FIBUBuchungstext()},
        {"FIBUgebucht", archivInfoJaNein(b.FIBUgebucht())},
        {"FIBUbezahlt", archivInfoJaNein(b.FIBUbezahlt())},
        {"FIBUGegenkonto", b.FIBUGegenkonto()},
        {"FIBUKonto", b.FIBUKonto()},
        {"FIBUMandant", QString::number(b.FIBUMandant())},
        {"FIBUmultiuse", QString::number(b.FIBUmultiuse())},
        {"Loeschbar", archivInfoJaNein(b.Loeschbar())},
        {"SeitenAnzahl", QString::number(b.SeitenAnzahl())},
        {"ScanDatum", archivInfoDatum(b.ScanDatum())},
        {"VersionenAnzahl", QString::number(b.VersionenAnzahl())},
        {"Zuordenbar", archivInfoJaNein(b.Zuordenbar())},
        {"ZuordenbarGrund", b.ZuordenbarGrund()},
        {"LoeschsperreWorkflow", archivInfoJaNein(b.LoeschsperreWorkflow())},
    };
    QString text;
    for (const auto& [name, wert] : felder) {
        const QString label = QString::fromLatin1(name);
        // The line break comes first, so the text starts with an empty line. Values line up at
        // column 17: "Barcode" gets ten blanks, while "LoeschsperreWorkflow" with its 20 letters
        // is too long to pad and gets a single blank.
        text += QStringLiteral("\r\n") + (label.size() < 17 ? label.leftJustified(17) : label + u' ') + wert;
    }
    return text;
}

TfmArchivFunctions::TfmArchivFunctions(int majorVersion, const QString& iniFile, QObject* owner)
    : QObject(owner), FArchMgr(std::make_unique<TArchivistaMgr>(QStringLiteral("VADED") + QString::number(majorVersion), false, iniFile)),
      FActions(std::make_unique<TCustomActionListEx>())
{
    // The lambdas below keep this raw pointer. It holds for as long as they can be called, because
    // the destructor drops the action list before the manager goes.
    TArchivistaMgr* mgr = FArchMgr.get();
    // Does nothing and leaves the result as it was; the name is registered so that a call finds
    // something to run.
    Register(QStringLiteral("PPDokumentmanagmentStarten"), [](const QVariantList&, QVariant&) { });
    Register(QStringLiteral("BA_PPDokumentAnzeigen"), [mgr](const QVariantList& p, QVariant& result) {
        result = mgr->ShowBeleg(p.value(0).toString(), p.value(1).toBool(), p.value(2).toBool());
    });
    Register(QStringLiteral("PPNaechstesDokument"), nullptr);
    // Argument 0 is the voucher's journal header id: a number from outside is never taken as an
    // address.
    Register(QStringLiteral("PPDokumentStatusAendern"), [mgr](const QVariantList& p, QVariant&) {
        TArchivStatusOptionen opt;
        // An omitted barcode and an empty one are different cases: with two arguments the flag
        // stays false, while an empty string as third argument is a valid variant and sets it.
        opt.barcodeGegeben = p.size() > 2 && p.at(2).isValid();
        opt.barcode = p.value(2).toString();
        opt.ohneWarten = p.value(3).toBool();
        opt.ausCache = p.value(4).toBool();
        opt.mehrfachErzwingen = p.value(5).toBool();
        // Omitted arguments read as 0 or false. A call with the header id alone therefore passes
        // code 0, which is handled like a booking.
        ArchivDokumentStatusAendern(*mgr, p.value(0).toInt(), p.value(1).toInt(), opt);
    });
    Register(QStringLiteral("PPBelegarchivBuchungenSync"), [mgr](const QVariantList&, QVariant&) { ArchivBuchungenSynchronisieren(*mgr); });
    Register(QStringLiteral("PPClearBelegeCache"), [mgr](const QVariantList&, QVariant&) { mgr->ClearBelegeCache(); });
    Register(QStringLiteral("PPSetArchivDemoMode"), [mgr](const QVariantList& p, QVariant&) {
        // An empty list leaves the mode as it is instead of switching it off.
        if (!p.isEmpty())
            mgr->DemoModus = p.at(0).toBool();
    });
    Register(QStringLiteral("PPGetArchivConfigNiceString"), [mgr](const QVariantList&, QVariant& result) { result = mgr->Config().NiceString(); });
    Register(QStringLiteral("PPBelegeByExterneUIDIntoCache"), [mgr](const QVariantList& p, QVariant& result) {
        if (!p.isEmpty())
            mgr->BelegeByExterneUID(p.at(0).toString());
        // The answer is 0 whatever was found, as the loaded documents matter here through the
        // cache they fill. The cache holds five entries, so of seven different barcodes the last
        // five stay.
        result = 0;
    });
    Register(QStringLiteral("PPCloseBrowser"), [mgr](const QVariantList&, QVariant&) { mgr->CloseBrowser(); });
    Register(QStringLiteral("PPBelegSetZFlowProtokoll"), [mgr](const QVariantList& p, QVariant&) { mgr->ZFlowProtokoll = p.value(0).toBool(); });
    Register(QStringLiteral("PPBelegSetVerknuepfteMitDrucken"), [mgr](const QVariantList& p, QVariant&) {
        mgr->VerknuepfteMitDrucken = p.value(0).toString();
    });
    Register(QStringLiteral("PPBelegSucheZahlungsFreigabe"), [mgr](const QVariantList&, QVariant& result) {
        WaitStart();
        // Closes the wait window on every way out of the lambda, also when the search throws.
        struct Ende {
            ~Ende() { WaitStop(); }
        } ende;
        WaitInit(0, 100, QStringLiteral("Belegarchiv..."));
        WaitInfo(1, QStringLiteral("Beginne Suche"));
        // The result is one string of barcodes with a comma after each, empty when nothing waits
        // for release.
        result = mgr->BelegSucheQuick(zbsZahlungFreigabeJa, QString(), true);
    });
    Register(QStringLiteral("PPBelegarchivTools"), [mgr](const QVariantList&, QVariant&) {
        TfmBelegarchivTools tools(*mgr);
        tools.ShowModal();
    });
    Register(QStringLiteral("PPBelegArchivDiagnose"), [mgr](const QVariantList&, QVariant&) {
        TfrSystemDiagnose diagnose;
        diagnose.SetArchMgr(mgr);
        diagnose.ShowModal();
    });
    Register(QStringLiteral("CheckBelegarchivConnection"), [mgr](const QVariantList& p, QVariant& result) {
        TFBelegarchivAccessTest test(mgr->ProductID());
        test.SetArchiv(mgr->Config().Archiv());
        const QUrl basis(mgr->Config().BasisURL());
        // QUrl::port() gives -1 when the address names no port, so a port is added just when it is
        // written there: with port 8443 the text becomes "host:8443", without one it is the bare
        // host name.
        test.SetHost(basis.host() + (basis.port() > 0 ? QStringLiteral(":") + QString::number(basis.port()) : QString()));
        test.FIgnore_Ping = true;
        test.FAutoClose = p.value(0).toBool();
        // True when the window was closed with mrYes; any other way of closing it counts as no
        // connection.
        result = test.exec() == mrYes;
    });
    Register(QStringLiteral("PPBelegFTPUpload"), [](const QVariantList&, QVariant&) { archivNochNichtVerfuegbar(QStringLiteral("Das Hochladen ins Belegarchiv")); });
    Register(QStringLiteral("PPBelegByExterneUIDCached"), [mgr](const QVariantList& p, QVariant& result) {
        // Set before the first return, so that a missing argument and an unknown document both
        // answer 0.
        result = qulonglong(0);
        if (p.isEmpty())
            return;
        // The manager's cache keeps the document alive for the caller.
        TArchivistaBelegPtr beleg = mgr->BelegByExterneUIDCached(p.at(0).toString(), false);
        // The cast to IGenericBeleg comes before the conversion to a number, because the address
        // of a base can differ from that of the whole object. Whoever turns the number back must
        // use the same type.
        if (beleg)
            result = qulonglong(quintptr(static_cast<IGenericBeleg*>(beleg.get())));
    });
    Register(QStringLiteral("PPGetArchivInfo"), [mgr](const QVariantList&, QVariant& result) {
        IGenericArchivInfo* info = nullptr;
        // A failing constructor is answered with 0, so the caller tests the number and needs no
        // exception handling for this case.
        try {
            info = new TArchivistaArchivInfo(*mgr);
        } catch (const Exception&) {
            info = nullptr;
        }
        result = qulonglong(quintptr(info));
    });
    Register(QStringLiteral("PPBelegAnzeigeURLByBarcode"), [mgr](const QVariantList& p, QVariant& result) {
        // The address is put together without asking the server, so it says nothing about whether
        // the document exists. With D3_ARCHIV the result is a message text in place of an address.
        result = p.isEmpty() ? QString() : mgr->BelegURLQuick(p.at(0).toString(), false, QString());
    });
    Register(QStringLiteral("PPSetArchivConfig"), [mgr](const QVariantList& p, QVariant&) {
        auto* given = reinterpret_cast<IBelegarchivConfigurationBase*>(quintptr(p.value(0).toULongLong()));
        TBelegarchivConfiguration& config = mgr->Config();
        TBelegarchivConfiguration& ini = mgr->INIConfig();
        // The live configuration starts again from the file's values on each call, so that
        // overrides from an earlier call do not linger. Without a given object this reset is all
        // that happens.
        CopyBelegarchivConfig(ini, config, false);
        if (!given)
            return;
        // An empty string means "not given" and keeps the value from the file.
        const auto take = [](const QString& value, auto set) {
            if (!value.isEmpty())
                set(value);
        };
        take(given->GetBasisURL(), [&config](const QString& v) { config.SetBasisURL(v); });
        take(given->GetBelvu(), [&config](const QString& v) { config.SetBelvu(v); });
        take(given->GetArchiv(), [&config](const QString& v) { config.SetArchiv(v); });
        take(given->Getpf(), [&config](const QString& v) { config.Setpf(v); });
        take(given->GetFTPPasswort(), [&config](const QString& v) { config.SetFTPPasswort(v); });
        // A bool has no empty state, so the log switch is taken over as it stands, also when it is
        // false.
        config.SetLog(given->GetLog());
    });
    Register(QStringLiteral("PPFunktionErlaubt"), [mgr](const QVariantList& p, QVariant& result) {
        const int function = p.value(0).toInt();
        // With D3_ARCHIV function 2 is allowed and 4 is not, nor is the 0 of a missing argument.
        // With any other connection every number is allowed.
        result = mgr->Config().GetArchivAnbindung() != D3_ARCHIV || (function >= 1 && function <= 3);
    });
    // Does the same as "BA_PPDokumentAnzeigen"; a change to one of the two names belongs in the
    // other as well.
    Register(QStringLiteral("PPDokumentAnzeigen"), [mgr](const QVariantList& p, QVariant& result) {
        result = mgr->ShowBeleg(p.value(0).toString(), p.value(1).toBool(), p.value(2).toBool());
    });
    Register(QStringLiteral("PPDokumentAnzeigenByURL"), [mgr](const QVariantList& p, QVariant&) {
        mgr->ShowBelegByURL(p.value(0).toString(), p.value(1).toBool());
    });
    Register(QStringLiteral("PPBelegPreviewBuchenURLByBarcode"), [mgr](const QVariantList& p, QVariant& result) {
        TArchivistaBelegPtr beleg = mgr->BelegByExterneUIDCached(p.value(0).toString(), false);
        // The last argument selects the preview address. An unknown barcode gives an empty string
        // and shows no message.
        result = beleg ? mgr->BelegURL(*beleg, false, QString(), true) : QString();
    });
    Register(QStringLiteral("PPWFNextBeleg"), [mgr](const QVariantList& p, QVariant& result) {
        TArchivistaBelegPtr beleg = mgr->WFGetNextBeleg(p.value(0).toString());
        // Just the barcode leaves here. WFGetNextBeleg does not put the document into the cache,
        // so a later display loads it again by this barcode.
        result = beleg ? beleg->Barcode() : QString();
    });
    Register(QStringLiteral("PPWFResetUser"), [mgr](const QVariantList&, QVariant&) { mgr->WFResetUser(); });
    Register(QStringLiteral("PPWFResetBeleg"), [mgr](const QVariantList& p, QVariant&) { mgr->WFResetBeleg(p.value(0).toString()); });
    Register(QStringLiteral("PPShowBelegeAuswahl"), [mgr](const QVariantList& p, QVariant& result) {
        // The answer for the early returns below: no field object, or no choice registered yet.
        result = false;
        // Only a field object is taken: a number would be a raw address from outside.
        auto* edit = qobject_cast<QLineEdit*>(p.value(0).value<QObject*>());
        if (!edit)
            return;
        if (!ArchivBelegAuswahl()) {
            UiServices().MessageDlg(QStringLiteral("Die Belegauswahl ist in dieser Version noch nicht verfügbar."), mtInformation,
                                    mbOKOnly, 0);
            return;
        }
        // With a short list arguments 3 and 4 count as true and the remaining flags as false.
        result = ArchivBelegAuswahl()(edit, mgr, p.value(1).toString(), p.value(2).toBool(), p.value(3, true).toBool(),
                                      p.value(4, true).toBool(), p.value(5).toBool(), p.value(6).toBool());
    });
    // The document of an external id as an integer handle; 0 when the archive does not know it.
    Register(QStringLiteral("PPBelegByExterneUID"), [mgr](const QVariantList& p, QVariant& result) {
        // Unlike "PPBelegByExterneUIDCached", this asks the server on each call and replaces the
        // cached entry with the fresh document.
        result = qulonglong(0);
        if (p.isEmpty())
            return;
        // The manager's cache keeps the document alive for the caller.
        TArchivistaBelegPtr beleg = mgr->BelegByExterneUID(p.at(0).toString());
        if (beleg)
            result = qulonglong(quintptr(static_cast<IGenericBeleg*>(beleg.get())));
    });
    Register(QStringLiteral("PPBelegByExterneUIDShowInfo"), [mgr](const QVariantList& p, QVariant& result) {
        result = qulonglong(0);
        if (p.isEmpty())
            return;
        // The manager's cache keeps the document alive for the caller.
        TArchivistaBelegPtr beleg = mgr->BelegByExterneUID(p.at(0).toString());
        if (!beleg)
            return;
        UiServices().MessageDlg(ArchivBelegInfoText(*beleg), mtInformation, mbOKOnly, 0);
        result = qulonglong(quintptr(static_cast<IGenericBeleg*>(beleg.get())));
    });

    // The menu place: "&Belegarchiv" as the last entry below the extension modules, with the
    // configuration of the file below it; shown while the file's configuration is active.
    acBelegarchivRoot = new QAction(QStringLiteral("&Belegarchiv"), this);
    acBelegarchivRoot->setObjectName(QStringLiteral("acBelegarchivRoot"));
    acConfig = new QAction(QStringLiteral("&Konfiguration..."), this);
    acConfig->setObjectName(QStringLiteral("acConfig"));
    connect(acConfig, &QAction::triggered, this, [this] { TApplication::Instance().Guard(this, [this] { Konfiguration(); }); });
    // The rights come from the configuration of the file and not from the live one, so neither
    // "PPSetArchivConfig" nor a deactivation after a failed search changes the menu.
    FActions->OnGetUserRights = [mgr](TCustomActionExItm*, QString& rechte) {
        rechte = mgr->INIConfig().Aktiv() ? QStringLiteral("S") : QString();
    };
    const auto menue = [this](const char* name, const char* ort, QAction* aktion) {
        TCustomActionExItm* item = FActions->AddAction();
        item->SetName(QString::fromLatin1(name));
        item->SetLocation(QString::fromLatin1(ort));
        item->SetLocationOption(loLastChild);
        item->SetUserRights(QStringLiteral("S"));
        item->SetAction(aktion);
    };
    // The second entry names the first as its place, so the parent is added before its child.
    menue("miBelegarchivRoot", "miPlugins", acBelegarchivRoot);
    menue("miBelegarchivConfig", "miBelegarchivRoot", acConfig);
    // The menu is rebuilt here if an action manager and a main menu exist already; otherwise the
    // entries are merely registered in the list.
    if (FActions->GetActionMgr() && FActions->GetActionMgr()->GetMainMenu())
        FActions->UpdateAllMenuItems();
}

TfmArchivFunctions::~TfmArchivFunctions()
{
    // Closing means starting the browser program with a close command, which is skipped while the
    // archive is not active.
    if (glbBelegArchivAktiv)
        FArchMgr->CloseBrowser();
    // The registered functions hold the raw manager pointer, so they go first. Doing it by hand
    // keeps that order even if the members are declared differently one day. The two QActions are
    // children of this object and go later, with QObject's destructor.
    FActions.reset();
}

void TfmArchivFunctions::Register(const QString& name, std::function<void(const QVariantList&, QVariant&)> fn)
{
    TCustomActionExItm* item = FActions->AddAction();
    item->SetName(name);
    // The function is taken by value and moved on, so a lambda's captures are not copied a second
    // time.
    item->SetPublicFunction(std::move(fn));
}

void TfmArchivFunctions::Konfiguration()
{
    // The dialog works on the file's configuration, which the manager writes back when it is
    // destroyed. The live configuration takes the values over at the next "PPSetArchivConfig".
    FArchMgr->INIConfig().ShowConfigUI();
}
