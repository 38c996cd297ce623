// The shell's runs over the databases: the check of an unfinished program update before the
// start, the opening of every client after an update, the reorganisation of all databases, and
// the company check of a newly opened client.

#include "app/shell/FMainSharedDatenbanken.h"

#include "app/services/ProtokollBroadcast.h"
#include "app/shell/FMainShared.h"
#include "app/shell/ComFibuApp.h"
#include "app/shell/FibuParams.h"

#include "datamodel/core/DFibu.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystem.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/VeltaraConst.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/schema/DBUtils.h"
#include "base/utils/UpdateUtils.h"
#include "base/values/Validators.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>

TDatenbankenHooks& DatenbankenHooks()
{
    static TDatenbankenHooks hooks;
    return hooks;
}

namespace FMainSharedDatenbanken {

QString FrageKonvertierungGescheitert(const QString& product)
{
    return QStringLiteral("Eine Aktualisierung der ") + product + QStringLiteral(" Finanzbuchhaltung")
        + QStringLiteral(" scheiterte beim Konvertieren der Mandantendaten.\n"
                         "Soll nochmals versucht werden alle Mandantendaten zu konvertieren?\n"
                         "(Zum Wiederherstellen des Ursprungszustandes \"Abbrechen\" auswählen!)");
}

QString FrageUrsprungszustand(const QString& product, const QString& zeitpunkt, bool reparierbar)
{
    const QString kopf = QStringLiteral("Eine Aktualisierung der ") + product + QStringLiteral(" Finanzbuchhaltung")
        + QStringLiteral(" wurde nicht vollständig abgeschlossen.\n");
    if (reparierbar)
        return kopf + QStringLiteral("Soll der Ursprungszustand vom ") + zeitpunkt + QStringLiteral(" wiederhergestellt werden?");
    return kopf + QStringLiteral("Der Ursprungszustand vom ") + zeitpunkt + QStringLiteral(" kann nicht wiederhergestellt werden.")
        + QStringLiteral("Soll trotzdem versucht werden alle Mandantendaten zu konvertieren?");
}

} // namespace FMainSharedDatenbanken

namespace {

QString fmDatenbankenProgOrdner()
{
    QString dir = ProgOrdnerINST.isEmpty() ? QCoreApplication::applicationDirPath() : ProgOrdnerINST;
    if (!dir.endsWith(u'/'))
        dir += u'/';
    return dir;
}

void fmDatenbankenRepairMeldung(const QString& text)
{
    if (DatenbankenHooks().RepairMeldung) {
        DatenbankenHooks().RepairMeldung(Application().Title(), text);
        return;
    }
    UiServices().MessageDlg(text, mtError, mbOKOnly, 0);
}

// The repair program is a program of its own; without it the start stops with a plain message.
void fmDatenbankenRepairStarten()
{
    if (!DatenbankenHooks().RepairStarten) {
        UiServices().MessageDlg(QStringLiteral("Das Reparaturprogramm ist in dieser Version noch nicht verfügbar."),
                                mtError, mbOKOnly, 0);
        return;
    }
    DatenbankenHooks().RepairStarten();
}

} // namespace

// ------------------------------------------------------------------------------ update state

bool TfmMainShared::UpdateStatusPruefen()
{
    const QString dir = fmDatenbankenProgOrdner();
    if (!TUpdateState::Exists(dir))
        return false;
    std::unique_ptr<TUpdateState> st;
    try {
        st = std::make_unique<TUpdateState>(dir);
        st->Read();
    } catch (std::exception& e) {
        SetRunExitCode(3);
        if (TSystemProxy::GetNoErrMsg())
            Application().ShowException(e);
        else
            fmDatenbankenRepairMeldung(QString::fromUtf8(e.what()));
        return true;
    }
    if (TSystemProxy::GetNoErrMsg() && st->state() != usFine)
        throw EValidationViolation(QStringLiteral("Die Anwendung wird gerade aktualisiert oder zurückgerollt!"));

    const QString product = VeltaraConst::ProductName();
    if (st->state() == usFinalizing) {
        const int answer = UiServices().MessageDlg(FMainSharedDatenbanken::FrageKonvertierungGescheitert(product),
                                                   mtConfirmation, MsgBtn(mbYes) | MsgBtn(mbNo) | MsgBtn(mbAbort), 0);
        if (answer == mrYes) {
            st->StartFinalize();
            st->Commit();
        } else if (answer == mrNo) {
            st->StartFinalize();
            st->Commit();
            st->Finalize();
            st->Commit();
            st->Fine();
            st->Commit();
        }
    }

    // Finishing converts every client once more and marks the update done whatever happens,
    // so that a failing client does not block every later start.
    auto abschliessen = [&] {
        const TUpdateStateKind vorher = st->state();
        auto aufraeumen = [&] {
            AbortAnyTransaction();
            fImmerAnmelden = false;
            if (FibuInfo)
                FibuInfo->SetimmerAnmelden(false);
            // A state the finishing cannot pass through (a forced repair) is set fine directly.
            if (st->state() == usFinalizing)
                st->Fine();
            else
                st->ForceFine();
            st->Commit();
            ShutdownInt();
        };
        try {
            if (vorher == usUpdating || vorher == usStartFinalize || vorher == usFinalizing) {
                st->StartFinalize();
                st->Commit();
                st->Finalize();
                st->Commit();
            }
            if (Startup()) {
                fImmerAnmelden = true;
                if (FibuInfo)
                    FibuInfo->SetimmerAnmelden(true);
                AlleDatenbankenOeffnen(!st->AlleMandantenOeffnen(), false, -1);
            }
        } catch (...) {
            aufraeumen();
            throw;
        }
        aufraeumen();
    };
    auto reparieren = [&] {
        st.reset();
        fmDatenbankenRepairStarten();
    };

    switch (st->state()) {
    case usFine:
        return false;
    case usPreparing:
        st->Repair();
        FibuParams().Update = true;
        return false;
    case usStartFinalize:
        abschliessen();
        if (DatenbankenHooks().UpdateAbgeschlossen)
            DatenbankenHooks().UpdateAbgeschlossen();
        return false;
    default:
        break;
    }
    if (st->state() == usUpdating && FibuParams().UpdContinue) {
        abschliessen();
        if (DatenbankenHooks().UpdateAbgeschlossen)
            DatenbankenHooks().UpdateAbgeschlossen();
        return false;
    }
    if (st->state() == usForceRepair && st->canRepair()) {
        reparieren();
        return true;
    }
    const QString zeitpunkt = st->timestamp().ToDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    if (st->canRepair()) {
        const int answer = UiServices().MessageDlg(FMainSharedDatenbanken::FrageUrsprungszustand(product, zeitpunkt, true),
                                                   mtConfirmation, MsgBtn(mbYes) | MsgBtn(mbNo) | MsgBtn(mbAbort), 0);
        if (answer == mrYes) {
            reparieren();
            return true;
        }
        if (answer != mrNo)
            return true;
        abschliessen();
        return false;
    }
    const int answer = UiServices().MessageDlg(FMainSharedDatenbanken::FrageUrsprungszustand(product, zeitpunkt, false),
                                               mtConfirmation, mbYesNo, 0);
    if (answer != mrYes)
        return true;
    abschliessen();
    return false;
}

// ------------------------------------------------------------------------------ all clients

bool TfmMainShared::WartungsBenutzer(QString& anmeldename, QString& passwort)
{
    auto geeignet = [](const TSBenutzer& u) { return u.fAdministrator && u.fInteraktiv_Anmelden && !u.fGeloescht; };
    TSBenutzer u;
    u.GetPB()->SetStatusFilter({4, 9});
    bool gefunden = false;
    if (!anmeldename.isEmpty()) {
        u.SetKeyAnmeldename(anmeldename);
        u.GetPB()->Get(5);
        gefunden = u.GetPB()->status() == 0 && geeignet(u);
    }
    if (!gefunden) {
        u.GetPB()->SetKeyNo(0);
        for (u.GetPB()->First(); u.GetPB()->status() == 0; u.GetPB()->Next())
            if (geeignet(u)) {
                gefunden = true;
                break;
            }
        if (!gefunden)
            u.GetPB()->First();
    }
    if (u.GetPB()->status() != 0) {
        anmeldename.clear();
        passwort.clear();
        return false;
    }
    anmeldename = u.LAnmeldename();
    // Passwords are kept as hashes only: the run can use the password of its own session, never
    // another user's.
    passwort = anmeldename.compare(fAnmeldename, Qt::CaseInsensitive) == 0 ? fAnmeldePasswort : QString();
    return u.fAdministrator;
}

void TfmMainShared::AnmeldenUndOeffnen(const QString& anmeldename, const QString& passwort, const QString& bezeichnung,
                                       int mandant)
{
    if (StdAnmelden(anmeldename, passwort, false, amErsteAnmeldung, mandant) != 1)
        throw EValidationViolation(QStringLiteral("Anmeldung gescheitert.\nBenutzer: ") + anmeldename
                                   + QStringLiteral("\nMandant: ") + QString::number(mandant) + u' ' + bezeichnung);
    ComOpenMandant();
}

void TfmMainShared::AutomationOpenMandant(const QString& anmeldename, const QString& passwort, int mandant)
{
    if (StdAnmelden(anmeldename, passwort, false, amOhneDialog, mandant) != 1)
        throw EValidationViolation(ComFibuApp::AnmeldungGescheitert(anmeldename, mandant));
    ComOpenMandant();
}

void TfmMainShared::ComOpenMandant()
{
    TitelAktualisieren();
    ReOpenMandant(false);
}

void TfmMainShared::AlleDatenbankenOeffnen(bool nurVorlage, bool leereFormulareLoeschen, int niedrigsteNummer)
{
    // The logged-in user goes first when he qualifies: only his password is at hand.
    QString name = AngemeldeterBenutzer(), passwort;
    WartungsBenutzer(name, passwort);
    QStringList protokoll;
    const QString basis = systemInfo ? systemInfo->MandantBasisOrdner() : ProgBasisOrdnerINST;

    auto oeffnen = [&](int code, const QString& ordner, const QString& bezeichnung) {
        QString pfad = ordner.trimmed();
        pfad.replace(u'\\', u'/');
        if (!QFileInfo(QDir(basis).absoluteFilePath(pfad)).isDir())
            return;
        protokoll << QStringLiteral("Mandant %1:").arg(code);
        try {
            AnmeldenUndOeffnen(name, passwort, bezeichnung, code);
            if (DatenbankenHooks().MandantAbgleichen)
                DatenbankenHooks().MandantAbgleichen(leereFormulareLoeschen);
        } catch (std::exception& e) {
            // One client that fails does not stop the others; the protocol names it.
            AbortAnyTransaction();
            protokoll << QString::fromUtf8(e.what());
        }
        protokoll << QString();
    };

    struct Eintrag {
        int code;
        QString ordner, bezeichnung;
        bool aktiv;
    };
    QList<Eintrag> mandanten;
    {
        DFibuKl::TMandant m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.GetPB()->SetKeyNo(0);
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            mandanten.append({int(m.fCode), m.LOrdner(), m.LBezeichnung().trimmed(), bool(m.fAktiv)});
    }
    for (const Eintrag& e : mandanten)
        if (e.code == 999)
            oeffnen(e.code, e.ordner, e.bezeichnung);
    if (!nurVorlage)
        for (const Eintrag& e : mandanten)
            if (e.code != 999 && e.code > niedrigsteNummer && (e.aktiv || InternerAdmin))
                oeffnen(e.code, e.ordner, e.bezeichnung);

    if (!TSystemProxy::GetNoErrMsg() && !protokoll.isEmpty())
        UiServices().MessageDlg(QStringLiteral("Öffne alle Datenbanken\n\n") + protokoll.join(u'\n'), mtInformation,
                                mbOKOnly, 0);
}

void TfmMainShared::DatenbankenReorganisieren()
{
    const QList<TDictionary*> dicts = {dbMandant, *DFibu::Unit().global, *DSystem::Unit().global};
    for (TDictionary* dict : dicts) {
        if (!dict)
            continue;
        TDBState state(dict->fLocation);
        state.Read();
        // Only tables with a file: a table never written has nothing to rebuild.
        for (int i = 0; i < dict->GetTableCount(); ++i)
            if (const QString datei = dict->GetTableI(i)->fLocation; QFileInfo(dict->fLocation + datei).isFile())
                state.AddToReorg(datei);
        state.Lock();
        state.Write();
    }
    const QString name = fAnmeldename;
    const QString passwort = fAnmeldePasswort;
    const int mandant = fMandant;
    ShutdownInt();
    if (!Startup())
        return;
    if (StdAnmelden(name, passwort, true, amErsteAnmeldung, mandant) == 1)
        ReOpenMandant(true);
}

// ------------------------------------------------------------------------------ new client

bool TfmMainShared::MandantInitialisieren() { return FirmaPruefen(); }

bool TfmMainShared::FirmaPruefen()
{
    TBaseFirma f;
    f.SetKeyID(0);
    f.GetPB()->SetStatusFilter({4});
    f.GetPB()->Get(5);
    if (f.GetPB()->status() == 0)
        return true;
    // The setting and the company record stand or fall together.
    BeginTransaction();
    try {
        if (MandantDivEinstellung2) {
            // Read again first: the steps of the set-up before wrote the row through other objects.
            MandantDivEinstellung2->SetKey();
            MandantDivEinstellung2->GetPB()->SetStatusFilter({4});
            MandantDivEinstellung2->GetPB()->Get(5);
            MandantDivEinstellung2->SBuchungOhneBetragImportieren(true);
            MandantDivEinstellung2->GetPB()->Update();
        }
        const bool ok = FirmeneinstellungenZeigen(1) == mrOk;
        if (ok)
            EndTransaction();
        else
            AbortTransaction();
        return ok;
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

int TfmMainShared::FirmeneinstellungenZeigen(int modus)
{
    if (!DatenbankenHooks().FirmaDialog) {
        UiServices().MessageDlg(QStringLiteral("Die Firmeneinstellungen sind in dieser Version noch nicht verfügbar."),
                                mtInformation, mbOKOnly, 0);
        return mrCancel;
    }
    return DatenbankenHooks().FirmaDialog(modus);
}

void TfmMainShared::StandardDatenImportieren()
{
    if (!DatenbankenHooks().StandardDatenImportieren) {
        // A step of the set-up, not one the user asked for: the protocol says that it did not run,
        // as information (nothing is wrong with the books).
        ProtokollLogMeldung(QStringLiteral("Der Import der Standarddaten ist in dieser Version noch nicht verfügbar."),
                            ProtokollStufeStandard);
        return;
    }
    // The definitions are read file by file under the wait window; it goes also when one fails.
    WaitStart();
    const auto stop = qScopeGuard([] { WaitStop(); });
    DatenbankenHooks().StandardDatenImportieren();
}
