#pragma once
// The check of the open databases ("Daten prüfen"): every open database, one database or one
// table, read physically and through its keys with the record layer's check; the errors are
// counted and collected in the global log. The dialog is the wait window while the check runs,
// so its progress shows here and "Abbrechen" stops it.

#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccSchema.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class TSpeedEdit;
class QProgressBar;
class QPushButton;
class TDictionary;
class TTable;
class TRecord;

class TfmDBPruefenD : public TWaitProxy {
    Q_OBJECT
public:
    explicit TfmDBPruefenD(QWidget* owner = nullptr);

    void Create() override;
    void FormShow() override;
    bool FormShortCut(QKeyEvent* key) override;
    // Minimising minimises the whole program; the window cannot be closed while the check runs.
    void SysCommand(int command) override;

    // The wait window's face while the check runs.
    void Start() override { }
    void Stop() override { }
    void Init(int32_t min, int32_t max, const QString& text) override;
    void Info(int32_t position, const QString& text) override;
    void StepIt() override { }
    void EnableAbort() override { ++fEnableCount; }
    void DisableAbort() override { --fEnableCount; }
    void CheckAbort() override;

    TCheckOptions Optionen() const;
    void nbOkClick();
    void nbCancelClick();
    int Fehler() const { return fDBErrorCount; }

    QCheckBox* cxAlleDB = nullptr;
    TSpeedEdit* edDictionary = nullptr;
    QCheckBox* cxAlleTabellen = nullptr;
    TSpeedEdit* edTable = nullptr;
    QCheckBox* cxPhysical = nullptr;
    QCheckBox* cxAttribs = nullptr;
    QCheckBox* cxPrimary = nullptr;
    QCheckBox* cxRI = nullptr;
    QCheckBox* cxDenorm = nullptr;
    QCheckBox* cxSecondary = nullptr;
    QCheckBox* cbLog = nullptr;
    QLabel* lbTitel = nullptr;
    QLabel* lbInfo = nullptr;
    QLabel* lbFehler = nullptr;
    QProgressBar* pbWait = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;

protected:
    virtual void Pruefen(TCheckOptions optionen, const TCheckEvent& fehler);
    virtual void StatusSetzen();
    void FehlerLoggen(Exception& e);

    TDictionary* fDictionary = nullptr;
    TTable* fTable = nullptr;
    bool fAborted = false;
    int fEnableCount = 0;
    int fErrorCount = 0;
    int fDBErrorCount = 0;
    int32_t FValueRange = 0;
    int32_t FValueMin = 0;
    qint64 FLastCheck = 0;

private:
    void dictionaryWaehlen();
    void tabelleWaehlen();
    void dictionaryAuswaehlen();
    void tabelleAuswaehlen();
};
