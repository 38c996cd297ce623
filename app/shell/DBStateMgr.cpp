#include "app/shell/DBStateMgr.h"

#include "app/services/AlleProgsBeenden.h"
#include "app/services/FibuProxyMgr.h"
#include "app/shell/FMainShared.h"

#include "base/forms/Application.h"
#include "base/records/SSMkAccEngine.h"
#include "datamodel/core/DFibuKlInfo.h"

#include <QtCore/QDir>

QString DBStateMgrKommaText(const QStringList& zeilen)
{
    QStringList teile;
    for (const QString& z : zeilen) {
        const bool quoten = z.isEmpty() || z.contains(u' ') || z.contains(u',') || z.contains(u'"');
        teile << (quoten ? u'"' + QString(z).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"' : z);
    }
    return teile.join(u',');
}

TDBStateMgr::TDBStateMgr(TfmMainShared* mainForm) : FMainForm(mainForm) { }

TDBStateMgr::~TDBStateMgr()
{
    FPassword.fill(u'\0');
    // A lock left behind would keep the client's remote-controlled instances out for good.
    if (hasLocked)
        proxyFreigebenStill();
}

TfmMainShared& TDBStateMgr::shell() const
{
    if (!FMainForm)
        throw Exception(QStringLiteral("Das Hauptfenster ist nicht mehr vorhanden."));
    return *FMainForm;
}

TFibuProxyMgr& TDBStateMgr::fernoxs()
{
    if (!FFernoxs)
        FFernoxs = std::make_unique<TFibuProxyMgr>();
    return *FFernoxs;
}

bool TDBStateMgr::MandantIsOpen() const
{
    return FMainForm && FMainForm->MandantIstOffen() && FibuInfo && FibuInfo->Mandant();
}

void TDBStateMgr::proxySperren(bool nurMandant)
{
    // The open client's instances, or every instance when no client is open or all must go.
    const QString mandant = nurMandant && MandantIsOpen() ? QString::number(FibuInfo->Mandant()->fCode) : QString();
    TFibuProxyMgr& p = fernoxs();
    if (!nurMandant) {
        if (hasLocked)
            proxyFreigeben();
        p.CloseProxies(false);
        hasLocked = true;
        return;
    }
    // Without a proxy folder no proxy runs (and a read-only program folder stays untouched).
    if (!QDir(TFibuProxyMgr::ProxyOrdner()).exists())
        return;
    // The manager removes only its last entry: an earlier one still held would stay for good.
    if (hasLocked)
        proxyFreigeben();
    p.Refresh();
    p.CloseProxies(true);
    for (int i = 0; i < 3 && p.GetActiveFibuCount(mandant) > 0; ++i) {
        TFibuProxyMgr::Warten()(1000);
        p.Refresh();
    }
    p.IncLock(mandant);
    hasLocked = true;
}

void TDBStateMgr::proxyFreigeben()
{
    if (!hasLocked && !FFernoxs)
        return;
    TFibuProxyMgr& p = fernoxs();
    p.DeleteCloseFile();
    p.DecLock(-1);
    hasLocked = false;
}

void TDBStateMgr::proxyFreigebenStill()
{
    // The error that brought us here is the one to report.
    try {
        proxyFreigeben();
    } catch (...) {
    }
}

void TDBStateMgr::anmeldungMerken()
{
    TfmMainShared& s = shell();
    FUserName = s.AngemeldeterBenutzer();
    FPassword.fill(u'\0');
    FPassword = s.fAnmeldePasswort;
    FMandantCode = s.Mandant();
    // The sample client's cash-basis copy is known by its folder only.
    if (FibuInfo && FibuInfo->Mandant()) {
        QStringList teile = FibuInfo->Mandant()->LOrdner().trimmed().replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
        if (!teile.isEmpty() && teile.last().compare(QLatin1String("999EA"), Qt::CaseInsensitive) == 0)
            FMandantCode = -std::abs(FMandantCode);
    }
}

void TDBStateMgr::AktiveBenutzerPruefen(bool nurMandant)
{
    QString liste;
    if (!TAlleProgsBeenden::AktiveBenutzer(liste, false, !nurMandant))
        return;
    throw Exception(QStringLiteral("Folgende Benutzer sind noch aktiv:") + QStringLiteral("\r\n")
                    + DBStateMgrKommaText(liste.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)));
}

bool TDBStateMgr::GetCanCloseMandant()
{
    return MandantIsOpen() && shell().CanCloseAllForms();
}

void TDBStateMgr::CloseMandant(bool andLockProxy)
{
    if (andLockProxy)
        proxySperren(true);
    if (!GetCanCloseMandant())
        return;
    try {
        // Nothing is closed while others still work in the client.
        AktiveBenutzerPruefen(true);
        TfmMainShared& s = shell();
        s.AlleFensterSchliessenUndFreigeben();
        if (FTempMandantCode != 0) {
            // a client opened only for a while leaves the remembered login and the profile alone
            FTempMandantCode = 0;
        } else {
            anmeldungMerken();
            for (const auto& hook : ShellHooks().VorShutdown)
                hook(s);
        }
        s.MandantSchliessen();
    } catch (...) {
        // The caller does not reopen a client whose closing failed: the lock taken for it would
        // keep the client's remote-controlled instances out as long as this program runs.
        if (andLockProxy)
            proxyFreigebenStill();
        throw;
    }
}

void TDBStateMgr::startup(bool freigeben)
{
    if (freigeben)
        proxyFreigeben();
    if (!FSystemIsOpen) {
        if (!shell().Startup())
            throw Exception(QStringLiteral("Das System konnte nicht wieder geöffnet werden."));
        FSystemIsOpen = true;
    }
}

void TDBStateMgr::Startup() { startup(true); }

void TDBStateMgr::OpenMandant()
{
    // A client opened for a while keeps the others' instances out until the run is over.
    startup(FTempMandantCode == 0);
    if (MandantIsOpen())
        return;
    TfmMainShared& s = shell();
    const int mandant = FTempMandantCode != 0 ? FTempMandantCode : FMandantCode;
    if (s.StdAnmelden(FUserName, FPassword, false, amErsteAnmeldung, mandant) != 1) {
        // A client of a run over all clients that refuses the log-in fails alone; the client
        // to come back to is still remembered.
        if (FTempMandantCode != 0) {
            FTempMandantCode = 0;
            throw Exception(QStringLiteral("Die Anmeldung an den Mandanten %1 ist nicht gelungen.").arg(mandant));
        }
        if (FAufruferMeldetAn)
            return;
        // The caller learns it and the user logs in again there; the program does not end.
        throw Exception(QStringLiteral("Die Anmeldung an den Mandanten %1 ist nicht gelungen.").arg(mandant));
    }
    try {
        s.ReOpenMandant(false);
    } catch (...) {
        AbortAnyTransaction();
        throw;
    }
}

void TDBStateMgr::Shutdown(bool andLockProxy)
{
    if (andLockProxy)
        proxySperren(false);
    if (!FSystemIsOpen)
        return;
    try {
        AktiveBenutzerPruefen(false);
        TfmMainShared& s = shell();
        if (MandantIsOpen() && s.CanCloseAllForms()) {
            s.AlleFensterSchliessenUndFreigeben();
            anmeldungMerken();
        }
        s.ShutdownInt();
    } catch (...) {
        // As for the client: a shutdown that failed is not followed by a start.
        if (andLockProxy)
            proxyFreigebenStill();
        throw;
    }
    FSystemIsOpen = false;
}

void TDBStateMgr::TempOpenDB(int mandantCode)
{
    FTempMandantCode = mandantCode;
    OpenMandant();
}
