#pragma once
// Work done for every client of the installation in turn (backing each one up): the manager
// collects the clients, gets the installation to itself when a job needs it, opens one client
// after the other through the database-state manager, runs its jobs there and reopens the client
// that was open before. The dialog lets the user choose the clients, starts the run, shows its
// progress and can abort it.

#include "app/services/FernoxSperre.h"

#include "base/forms/FBase.h"
#include "base/forms/WaitProxy.h"

#include <QtCore/QString>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class TMandantenJobMgr;

class TMandantenJobMandantInfo {
public:
    TMandantenJobMandantInfo(TMandantenJobMgr* mgr, int code, const QString& matchcode, const QString& bezeichnung,
                             const QString& ordner, bool aktiv);

    int Code() const { return FCode; }
    QString Matchcode() const { return FMatchcode; }
    QString Bezeichnung() const { return FBezeichnung; }
    // "12 ERSTE": number and match code, as the client is named in progress and protocol.
    QString InfoText() const;
    // The client's folder, absolute against the manager's client base folder.
    QString Ordner() const;
    bool Aktiv = false;

private:
    TMandantenJobMgr* FMgr;
    int FCode;
    QString FMatchcode;
    QString FBezeichnung;
    QString FOrdner;
};

class TMandantenJob {
public:
    explicit TMandantenJob(TMandantenJobMgr* mgr) : FMgr(mgr) { }
    virtual ~TMandantenJob() = default;
    TMandantenJob(const TMandantenJob&) = delete;
    TMandantenJob& operator=(const TMandantenJob&) = delete;

    virtual void InitJob() { }
    virtual void SetAborted(bool value) { FAborted = value; }
    // The job needs the installation to itself.
    virtual bool GetExclusiv() = 0;
    void Start() { DoStart(); }

protected:
    // The work for the client the manager has opened.
    virtual void DoStart() = 0;
    TMandantenJobMgr* FMgr;
    bool FAborted = false;
};

class TMandantenJobMgr {
public:
    TMandantenJobMgr();
    ~TMandantenJobMgr();
    TMandantenJobMgr(const TMandantenJobMgr&) = delete;
    TMandantenJobMgr& operator=(const TMandantenJobMgr&) = delete;

    // Collects every client whose folder holds a database; active ones take part, the sample
    // client 999 does not.
    void Init(const QString& mandantBasisOrdner);
    void AddJob(std::unique_ptr<TMandantenJob> job);
    // Gets the installation to itself when a job needs it (the other users' programs end first).
    void Prepare();
    // Runs every job on every active client; a client that fails is written to the global log
    // and the run goes on with the next one. The client open before is open again afterwards.
    void Start();
    // Gives up the installation again.
    void Finish();

    QString MandantBasisOrdner() const { return FMandantBasisOrdner; }
    const std::vector<std::unique_ptr<TMandantenJobMandantInfo>>& MandantInfos() const { return FMandantInfos; }
    TMandantenJobMandantInfo* CurrMandantInfo() const { return FCurrMandantInfo; }
    QString JobName;
    std::function<void(TMandantenJob*)> OnBeforeStartJob;
    std::function<void(TMandantenJob*)> OnAfterStartJob;
    bool Aborted() const { return FAborted; }
    void SetAborted(bool value);
    bool Exclusiv() const { return FExclusiv; }
    // Clients that failed in the last run.
    int FehlerAnzahl() const { return FFehler; }

private:
    void mandantBearbeiten(TMandantenJobMandantInfo& info);

    std::vector<std::unique_ptr<TMandantenJobMandantInfo>> FMandantInfos;
    QString FMandantBasisOrdner;
    TMandantenJobMandantInfo* FCurrMandantInfo = nullptr;
    std::vector<std::unique_ptr<TMandantenJob>> FJobs;
    bool FExclusiv = false;
    std::unique_ptr<TFernoxSperre> FFernoxs;
    bool FAborted = false;
    int FFehler = 0;
};

// While a client's job runs the dialog is the wait window: what the job reports shows here and
// "Abbrechen" stops it.
class TfmAlleMandantenJobsD : public TWaitProxy {
    Q_OBJECT
public:
    explicit TfmAlleMandantenJobsD(QWidget* owner = nullptr);
    ~TfmAlleMandantenJobsD() override;

    void Create() override;
    void FormShow() override;
    // F12 starts, Escape aborts the run or closes the dialog.
    bool FormShortCut(QKeyEvent* key) override;
    // Minimising the dialog minimises the whole program.
    void SysCommand(int command) override;

    // The wait window's face while a job runs.
    void Start() override { }
    void Stop() override { }
    void Init(int32_t min, int32_t max, const QString& text) override;
    void Info(int32_t position, const QString& text) override;
    void StepIt() override { Info(FpbWaitValue + 1, lbInfo ? lbInfo->text() : QString()); }
    void EnableAbort() override { ++fEnableCount; }
    void DisableAbort() override { --fEnableCount; }
    void CheckAbort() override;
    // A question asked during a job shows above the dialog: hiding it would end its modal run.
    void WaitHide() override { }

    TMandantenJobMgr& Mgr() { return *FMgr; }
    void nbStartClick();
    void nbCancelClick();

    QLabel* lbTitel = nullptr;
    QLabel* lbInfo = nullptr;
    QLabel* lbStatus = nullptr;
    QLabel* lbFehler = nullptr;
    QProgressBar* pbWait = nullptr;
    QTreeWidget* lvMandanten = nullptr;
    QPushButton* nbStart = nullptr;
    QPushButton* nbCancel = nullptr;

protected:
    virtual void StatePreparing();
    virtual void StateReady();
    virtual void StateRunning();
    // Runs the jobs; derived dialogs hand their parameters to their job first.
    virtual void ProcessAll();
    // Progress of the running job: -1 hides the bar.
    void Fortschritt(int prozent, const QString& info);
    // Further lines of the user's profile of the choice ("key=value"), and each line read back
    // that names no client.
    virtual void ProfilSchreiben(QStringList& zeilen) { Q_UNUSED(zeilen); }
    virtual void ProfilGelesen(const QString& schluessel, const QString& wert)
    {
        Q_UNUSED(schluessel);
        Q_UNUSED(wert);
    }
    // Where derived dialogs put their own controls.
    QWidget* Zusatz = nullptr;

private:
    void vorbereiten();
    void auswahlLaden();
    void auswahlSpeichern();
    QString profilName() const;

    std::unique_ptr<TMandantenJobMgr> FMgr;
    bool fAborted = false;
    int fEnableCount = 0;
    bool FDidShow = false;
    qint64 FLastCheck = 0;
    int32_t FpbWaitValue = 0;
    int32_t FValueRange = -1;
    int32_t FValueMin = 0;
};
