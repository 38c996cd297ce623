#pragma once
// The backup of all clients: every chosen client is backed up in turn, without a dialog, into
// one target folder, each into its own archive named by its number.

#include "app/services/DBSichern.h"
#include "app/services/FAlleMandantenJobsD.h"

class QLabel;
class QLineEdit;

class TMandantenJobSicher : public TMandantenJob {
public:
    explicit TMandantenJobSicher(TMandantenJobMgr* mgr) : TMandantenJob(mgr) { }

    void SetDstPath(const QString& pfad) { FDstPath = pfad; }
    void SetPassword(const QString& text) { FPassword = text; }
    void SetAborted(bool value) override;
    bool GetExclusiv() override { return true; }
    // Progress of the running backup (percent, file).
    std::function<void(int, const QString&)> OnFortschritt;

protected:
    void DoStart() override;

private:
    QString FDstPath;
    TDBSichernMgr* mgr = nullptr;
    QString FPassword;
};

class TfmAlleMandantenJobsSichernD : public TfmAlleMandantenJobsD {
    Q_OBJECT
public:
    explicit TfmAlleMandantenJobsSichernD(QWidget* owner = nullptr);

    void Create() override;

    QLineEdit* edZiel = nullptr;
    QLineEdit* edPassword = nullptr;
    QLabel* lbPasswortInfo = nullptr;
    QLabel* lbHinweis = nullptr;

protected:
    void StatePreparing() override;
    void StateReady() override;
    void StateRunning() override;
    void ProcessAll() override;
    void ProfilSchreiben(QStringList& zeilen) override;
    void ProfilGelesen(const QString& schluessel, const QString& wert) override;

private:
    QString absolutesZiel() const;
    TMandantenJobSicher* FJob = nullptr;
};
