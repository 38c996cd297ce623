#include "app/services/FAlleMandantenJobsD.h"

#include "app/services/AlleProgsBeenden.h"
#include "app/services/FAlleProgsBeendenD.h"
#include "app/services/FernoxSperre.h"
#include "app/services/FProtokollD.h"

#include "base/forms/Application.h"
#include "base/forms/FormStates.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccStatus.h"
#include "base/utils/LogUtils.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/layouts/DFibuBase.h"
#include "datamodel/services/VeltaraConst.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

TMandantenJobMandantInfo::TMandantenJobMandantInfo(TMandantenJobMgr* mgr, int code, const QString& matchcode,
                                                   const QString& bezeichnung, const QString& ordner, bool aktiv)
    : Aktiv(aktiv), FMgr(mgr), FCode(code), FMatchcode(matchcode), FBezeichnung(bezeichnung), FOrdner(ordner)
{
}

QString TMandantenJobMandantInfo::InfoText() const { return QStringLiteral("%1 %2").arg(FCode).arg(FMatchcode); }

QString TMandantenJobMandantInfo::Ordner() const
{
    // Stored folders are written with backslashes, relative to the client base folder or absolute.
    QString o = FOrdner.trimmed();
    o.replace(u'\\', u'/');
    return QDir::cleanPath(QDir(FMgr->MandantBasisOrdner()).absoluteFilePath(o)) + u'/';
}

TMandantenJobMgr::TMandantenJobMgr() = default;

// A lock left behind would keep every remote-controlled instance out for good: the proxy lock
// goes with the manager.
TMandantenJobMgr::~TMandantenJobMgr() = default;

void TMandantenJobMgr::Init(const QString& mandantBasisOrdner)
{
    FMandantBasisOrdner = mandantBasisOrdner;
    FMandantInfos.clear();
    DFibuKl::TMandant m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.GetPB()->SetKeyNo(0);
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
        const int code = int(m.fCode);
        auto info = std::make_unique<TMandantenJobMandantInfo>(this, code, m.LMatchcode().trimmed(), m.LBezeichnung().trimmed(),
                                                               m.LOrdner(), bool(m.fAktiv) && code != 999);
        if (QFileInfo(info->Ordner() + QStringLiteral("File.ddf")).isFile())
            FMandantInfos.push_back(std::move(info));
    }
}

void TMandantenJobMgr::AddJob(std::unique_ptr<TMandantenJob> job) { FJobs.push_back(std::move(job)); }

void TMandantenJobMgr::SetAborted(bool value)
{
    if (FAborted == value)
        return;
    FAborted = value;
    for (auto& j : FJobs)
        j->SetAborted(value);
}

void TMandantenJobMgr::Prepare()
{
    bool noetig = false;
    for (auto& j : FJobs)
        noetig = noetig || j->GetExclusiv();
    if (!noetig || FExclusiv)
        return;
    if (!TfmAlleProgsBeendenD::DoAlleProgsBeenden())
        throw Exception(VeltaraConst::ProductName() + QStringLiteral(" konnte nicht gesperrt werden!"));
    FFernoxs = std::make_unique<TFernoxSperre>(QString(), true);
    FExclusiv = true;
}

void TMandantenJobMgr::Finish()
{
    FFernoxs.reset();
    if (FExclusiv && DFibuBase::dbFibu)
        TAlleProgsBeenden::ZeitpunktLoeschen();
    FExclusiv = false;
}

void TMandantenJobMgr::mandantBearbeiten(TMandantenJobMandantInfo& info)
{
    const std::shared_ptr<IDBStateMgr> mgr = StdDBStateMgr();
    // The client is closed again whatever its jobs did.
    const auto schliessen = qScopeGuard([&mgr] {
        if (mgr && mgr->MandantIsOpen())
            mgr->CloseMandant(false);
    });
    if (mgr)
        mgr->TempOpenDB(info.Code());
    for (auto& job : FJobs) {
        if (OnBeforeStartJob)
            OnBeforeStartJob(job.get());
        const auto nachher = qScopeGuard([this, &job] {
            if (OnAfterStartJob)
                OnAfterStartJob(job.get());
        });
        job->Start();
        if (FAborted)
            break;
    }
}

void TMandantenJobMgr::Start()
{
    TLogHeader& log = TLogHeader::GlobalLog();
    log.Clear();
    log.setZeitpunkt(TDateTime::FromDateTime(UiServices().Now()));
    log.setBezeichnung(QStringLiteral("Mandanten Jobs ausführen"));
    FFehler = 0;
    for (auto& j : FJobs)
        j->InitJob();
    const std::shared_ptr<IDBStateMgr> mgr = StdDBStateMgr();
    if (mgr && mgr->MandantIsOpen()) {
        mgr->CloseMandant(false);
        if (mgr->MandantIsOpen())
            throw Exception(QStringLiteral("Der Mandant konnte nicht geschlossen werden; es wurde nichts bearbeitet."));
    }
    const auto wiederOeffnen = qScopeGuard([this, &mgr] {
        FCurrMandantInfo = nullptr;
        if (!mgr)
            return;
        // The client of the start that does not open again goes into the protocol; the main
        // window logs in anew afterwards.
        try {
            mgr->OpenMandant();
        } catch (const std::exception& e) {
            AbortAnyTransaction();
            ++FFehler;
            FProtokollD::GlobalLogZeile(QString::fromUtf8(e.what()));
        }
    });
    for (auto& info : FMandantInfos) {
        if (!info->Aktiv)
            continue;
        FCurrMandantInfo = info.get();
        try {
            mandantBearbeiten(*info);
        } catch (const EAbort&) {
            throw;
        } catch (const EAbortWithTransaction&) {
            AbortAnyTransaction();
            throw;
        } catch (const std::exception& e) {
            // One client that fails (a backup that cannot be written, a client the user may not
            // open) is logged and skipped: the clients after it still get their run.
            AbortAnyTransaction();
            ++FFehler;
            FProtokollD::GlobalLogZeile(QStringLiteral("Mandant %1: %2").arg(info->InfoText(), QString::fromUtf8(e.what())));
        }
        if (FAborted)
            break;
    }
}

TfmAlleMandantenJobsD::TfmAlleMandantenJobsD(QWidget* owner) : TWaitProxy(owner), FMgr(std::make_unique<TMandantenJobMgr>())
{
    setObjectName(QStringLiteral("fmAlleMandantenJobsD"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    auto named = [](QWidget* w, const char* name) { w->setObjectName(QString::fromLatin1(name)); };
    auto* box = new QVBoxLayout(this);
    lbTitel = new QLabel(this);
    named(lbTitel, "lbTitel");
    lvMandanten = new QTreeWidget(this);
    named(lvMandanten, "lvMandanten");
    lvMandanten->setHeaderLabels({QStringLiteral("Code"), QStringLiteral("Bezeichnung")});
    lvMandanten->setColumnWidth(0, 70);
    lvMandanten->setRootIsDecorated(false);
    Zusatz = new QWidget(this);
    named(Zusatz, "pnZusatz");
    lbInfo = new QLabel(this);
    named(lbInfo, "lbInfo");
    lbStatus = new QLabel(this);
    named(lbStatus, "lbStatus");
    lbFehler = new QLabel(this);
    named(lbFehler, "lbFehler");
    pbWait = new QProgressBar(this);
    named(pbWait, "pbWait");
    pbWait->setRange(0, 100);
    nbStart = new QPushButton(QStringLiteral("Starten"), this);
    named(nbStart, "nbStart");
    nbStart->setDefault(true);
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    named(nbCancel, "nbCancel");
    box->addWidget(lbTitel);
    box->addWidget(lvMandanten, 1);
    box->addWidget(Zusatz);
    box->addWidget(lbStatus);
    box->addWidget(lbInfo);
    box->addWidget(pbWait);
    box->addWidget(lbFehler);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(nbStart);
    knoepfe->addWidget(nbCancel);
    box->addLayout(knoepfe);
    ConnectGuarded(nbStart, &QPushButton::clicked, [this] { nbStartClick(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { nbCancelClick(); });
    FMgr->OnBeforeStartJob = [this](TMandantenJob*) {
        if (TMandantenJobMandantInfo* info = FMgr->CurrMandantInfo())
            lbStatus->setText(info->InfoText());
        ++fEnableCount;
        Fortschritt(-1, QString());
        PlugInWaitForm(this);
        WaitStart();
    };
    FMgr->OnAfterStartJob = [this](TMandantenJob*) {
        lbStatus->clear();
        --fEnableCount;
        WaitStop();
        PlugOutWaitForm(this);
    };
    resize(520, 460);
}

TfmAlleMandantenJobsD::~TfmAlleMandantenJobsD()
{
    // A dialog closed without a run gives the installation back to the other users at once.
    try {
        FMgr->Finish();
    } catch (...) {
    }
}

void TfmAlleMandantenJobsD::Create()
{
    TFormBase::Create();
    SetCaption(QStringLiteral("Alle Mandanten Jobs"));
    FMgr->Init(systemInfo ? systemInfo->MandantBasisOrdner() : QString());
}

QString TfmAlleMandantenJobsD::profilName() const { return QStringLiteral("MandantJobs_") + FMgr->JobName; }

void TfmAlleMandantenJobsD::FormShow()
{
    TFormBase::FormShow();
    if (FDidShow)
        return;
    FDidShow = true;
    StatePreparing();
    // The list fills and the installation is locked once the dialog stands.
    QMetaObject::invokeMethod(this, [this] { TApplication::Instance().Guard(this, [this] { vorbereiten(); }); }, Qt::QueuedConnection);
}

void TfmAlleMandantenJobsD::vorbereiten()
{
    if (ModalResult() != mrNone || !isVisible())
        return;
    lvMandanten->clear();
    for (const auto& info : FMgr->MandantInfos()) {
        auto* item = new QTreeWidgetItem(lvMandanten, {QString::number(info->Code()), info->Bezeichnung()});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, info->Aktiv ? Qt::Checked : Qt::Unchecked);
    }
    if (lvMandanten->topLevelItemCount() > 0)
        lvMandanten->setCurrentItem(lvMandanten->topLevelItem(0));
    auswahlLaden();
    StateReady();
    Fortschritt(-1, QString());
}

void TfmAlleMandantenJobsD::StatePreparing()
{
    lvMandanten->setEnabled(false);
    nbStart->setEnabled(false);
    nbCancel->setText(QStringLiteral("Schließen"));
}

void TfmAlleMandantenJobsD::StateReady()
{
    lvMandanten->setEnabled(true);
    nbStart->setEnabled(true);
    nbCancel->setText(QStringLiteral("Schließen"));
    lvMandanten->setFocus();
}

void TfmAlleMandantenJobsD::StateRunning()
{
    lvMandanten->setEnabled(false);
    nbStart->setEnabled(false);
    nbCancel->setText(QStringLiteral("Abbrechen"));
    nbCancel->setFocus();
}

void TfmAlleMandantenJobsD::auswahlLaden()
{
    if (!PersistentFormStates)
        return;
    TFormState* st = PersistentFormStates->Find(profilName());
    if (!st)
        return;
    const QStringList zeilen = QString::fromUtf8(st->GetCustomInfo().data()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (const QString& z : zeilen) {
        const QString code = z.section(u'=', 0, 0).trimmed();
        const QString wert = z.section(u'=', 1).trimmed();
        bool mandant = false;
        for (int i = 0; i < lvMandanten->topLevelItemCount(); ++i)
            if (QTreeWidgetItem* item = lvMandanten->topLevelItem(i); item->text(0) == code) {
                item->setCheckState(0, wert == QLatin1String("1") ? Qt::Checked : Qt::Unchecked);
                mandant = true;
            }
        if (!mandant)
            ProfilGelesen(code, z.section(u'=', 1));
    }
}

void TfmAlleMandantenJobsD::auswahlSpeichern()
{
    if (!PersistentFormStates)
        return;
    QStringList zeilen;
    for (int i = 0; i < lvMandanten->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lvMandanten->topLevelItem(i);
        zeilen << item->text(0) + (item->checkState(0) == Qt::Checked ? QStringLiteral("=1") : QStringLiteral("=0"));
    }
    ProfilSchreiben(zeilen);
    PersistentFormStates->GetFormState(profilName())->GetCustomInfo().buffer() = zeilen.join(QStringLiteral("\r\n")).toUtf8();
}

void TfmAlleMandantenJobsD::nbStartClick()
{
    if (!nbStart->isEnabled())
        return;
    StateRunning();
    fAborted = false;
    FMgr->SetAborted(false);
    auswahlSpeichern();
    const auto ende = qScopeGuard([this] {
        fEnableCount = 0;
        lbFehler->setText(FMgr->FehlerAnzahl() > 0 ? QStringLiteral("Anzahl Fehler: %1").arg(FMgr->FehlerAnzahl()) : QString());
        StateReady();
        lbStatus->clear();
        nbCancel->setFocus();
    });
    ProcessAll();
    TLogHeader& log = TLogHeader::GlobalLog();
    Fortschritt(-1, fAborted ? QStringLiteral("Abgebrochen.") : QStringLiteral("Beendet."));
    if (log.empty())
        UiServices().MessageDlg(QStringLiteral("Erfolgreich beendet."), mtInformation, mbOKOnly, 0);
    else
        FProtokollD::ProtokollAnzeigen(log);
}

void TfmAlleMandantenJobsD::ProcessAll()
{
    const auto& infos = FMgr->MandantInfos();
    for (int i = 0; i < lvMandanten->topLevelItemCount() && i < int(infos.size()); ++i)
        infos[size_t(i)]->Aktiv = lvMandanten->topLevelItem(i)->checkState(0) == Qt::Checked;
    const auto fertig = qScopeGuard([this] { FMgr->Finish(); });
    // The other users are asked to leave only when the run starts, not when the dialog opens.
    FMgr->Prepare();
    FMgr->Start();
}

void TfmAlleMandantenJobsD::Fortschritt(int prozent, const QString& info)
{
    pbWait->setVisible(prozent >= 0);
    if (prozent >= 0)
        pbWait->setValue(std::clamp(prozent, 0, 100));
    // Repainted at most once a second, except at the start and the end of a step.
    const qint64 jetzt = UiServices().TickCount();
    if (jetzt - FLastCheck >= 1000 || prozent <= 0 || prozent >= 100 || info != lbInfo->text()) {
        FLastCheck = jetzt;
        lbInfo->setText(info);
    }
    UiServices().ProcessMessages();
    if (fEnableCount > 0 && (fAborted || Application().Terminated())) {
        FMgr->SetAborted(true);
    }
}

void TfmAlleMandantenJobsD::Init(int32_t min, int32_t max, const QString& text)
{
    // A new step: its title, no information yet.
    FValueMin = min;
    FValueRange = max;
    FpbWaitValue = min;
    lbTitel->setText(text);
    lbInfo->clear();
    FLastCheck = 0;
    Fortschritt(max == -1 ? -1 : 0, QString());
}

void TfmAlleMandantenJobsD::Info(int32_t position, const QString& text)
{
    FpbWaitValue = position;
    const int32_t spanne = FValueRange == FValueMin ? 1 : FValueRange - FValueMin;
    const int prozent = FValueRange == -1 ? -1 : int(std::clamp<int64_t>(int64_t(position - FValueMin) * 100 / spanne, 0, 100));
    Fortschritt(prozent, text);
    CheckAbort();
}

void TfmAlleMandantenJobsD::CheckAbort()
{
    if (fEnableCount > 0 && (fAborted || Application().Terminated()))
        throw EAbortWithTransaction(QStringLiteral("TfmAlleMandantenJobsD.CheckAbort"));
}

void TfmAlleMandantenJobsD::SysCommand(int command)
{
    TWaitProxy::SysCommand(command);
    if ((command & 0xFFF0) == SC_MINIMIZE)
        Application().Minimize();
}

bool TfmAlleMandantenJobsD::FormShortCut(QKeyEvent* key)
{
    if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_F12) {
        if (nbStart->isEnabled())
            nbStart->click();
        return true;
    }
    if (key->modifiers() == Qt::NoModifier && key->key() == Qt::Key_Escape) {
        nbCancel->click();
        return true;
    }
    return TFormBase::FormShortCut(key);
}

void TfmAlleMandantenJobsD::nbCancelClick()
{
    if (fEnableCount <= 0 || fAborted) {
        SetModalResult(TModalResult(2));
        return;
    }
    if (!TLogHeader::GlobalLog().empty())
        FProtokollD::GlobalLogZeile(QStringLiteral("Job durch Benutzer abgebrochen!"));
    fAborted = true;
    FMgr->SetAborted(true);
}
