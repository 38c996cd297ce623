#pragma once
// "Factoring-Bank Export": the settings of the factoring export per format and client, the run
// started with OK, its result shown in a message.

#include "base/forms/FBaseDetail.h"

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TDateEdit;
class TFactoringExportMgr;
class TPropCollector;

class TfmIntermarketBankExport : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmIntermarketBankExport(QWidget* owner = nullptr);
    ~TfmIntermarketBankExport() override;

    // The one window of the main menu: created and shown, or the open one brought to the front.
    static TfmIntermarketBankExport* Oeffnen();
    static TfmIntermarketBankExport* Offen();

    void Validate() override;
    void Save() override;
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;
    QLineEdit* edZiel = nullptr;
    QPushButton* nbZiel = nullptr;
    QLineEdit* edStartID = nullptr;
    QLabel* lbStartID = nullptr;
    QGroupBox* gxFormat = nullptr;
    QRadioButton* rbFormatRaiffeisen = nullptr;
    QRadioButton* rbIntermarket = nullptr;
    QRadioButton* rbErstexport = nullptr;
    QRadioButton* rbFolgeexport = nullptr;
    QCheckBox* cbStammdaten = nullptr;
    QLineEdit* edKtonrBeiBank = nullptr;
    QCheckBox* cbFileWithDate = nullptr;
    QCheckBox* cbZessionsbank = nullptr;
    QCheckBox* cbNurVerarbeitete = nullptr;
    TDateEdit* edNeuAb = nullptr;
    QLineEdit* edHausbank = nullptr;
    QLineEdit* edHausbankBez = nullptr;
    QCheckBox* cbFremdwaehrung = nullptr;

    TFactoringExportMgr& Manager() { return *fMgr; }

private:
    void load();
    void adjust();
    void zielWaehlen();
    void hausbankWaehlen();
    void hausbankAnzeigen();
    std::unique_ptr<TFactoringExportMgr> fMgr;
    std::unique_ptr<TPropCollector> fProfil;
    int fSperre = 0;
};
