#pragma once
// The database check of the command line (CHECK=, the scheduled checks): instead of the main
// window this form checks the database of every listed folder with the record layer's check,
// writes everything to a log file and ends with exit code 0 (no problem) or 32767. While it runs
// it is the wait window, so the check's progress shows here and "Abbrechen" stops it.

#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccSchema.h"

#include <QtCore/QStringList>

class QComboBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QStatusBar;

class TfmCheckMain : public TWaitProxy {
    Q_OBJECT
public:
    enum TAbortProgress { apRunning, apAbortRequested, apAborted };
    enum { ExitFehler = 32767 };

    explicit TfmCheckMain(QWidget* owner = nullptr);

    // The whole run of the command line: shows the form, checks every folder, logs into
    // logDatei (empty: "DBCheck.log" in the program folder) and answers the exit code.
    // art: "" (physical, primary and secondary keys), "RI", "FAST" or "FULL".
    static int Ausfuehren(const QStringList& ordner, const QString& art, const QString& logDatei);

    // The check options of the kind at index (the drop-down's order) and the index of a
    // command-line value (upper case; unknown values give the default kind).
    static TCheckOptions ArtOptionen(int index);
    static int ArtIndex(const QString& wert);

    void Create() override;

    void Start() override;
    void Stop() override { }
    void Init(int32_t min, int32_t max, const QString& text) override;
    void Info(int32_t position, const QString& text) override;
    void StepIt() override;
    void EnableAbort() override { ++fEnableCount; }
    void DisableAbort() override;
    void CheckAbort() override;

    void nbCancelClick();
    int ExitCode() const { return fExitCode; }

    QLabel* lbTitle = nullptr;
    QLabel* lbInfo = nullptr;
    QProgressBar* pbWait = nullptr;
    QPushButton* nbCancel = nullptr;
    QListWidget* lxDBs = nullptr;
    QStatusBar* sbInfo = nullptr;
    QLabel* sbProgramm = nullptr;
    QLabel* sbTabellen = nullptr;
    QComboBox* cxDBCheckFlags = nullptr;

protected:
    void hideEvent(QHideEvent* e) override;

private:
    void pruefen();
    void ordnerPruefen(const QString& ordner);
    void log(const QString& text);
    void warten(int ms);

    QStringList fOrdner;
    QString fLogDatei;
    TAbortProgress FAbortProgress = apRunning;
    int fErrorCount = 0;
    int fEnableCount = 0;
    int FCurrDBIndex = -1;
    int fExitCode = 0;
};
