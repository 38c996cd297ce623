#pragma once
// "zugeordneter Beleg": one archive document related to a master record, chosen by its barcode,
// with its short information, category and note.

#include "app/masterdata/FBaseStamm.h"

class QPushButton;
class QPlainTextEdit;
class TMkEdit;

class TfmBelegrelationD : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TfmBelegrelationD(QWidget* owner = nullptr);

    void Init() override;
    void FormShow() override;
    void edtExtBelegnummerSelect();
    void btnShowBelegClick();

    // The master record the relation belongs to; set by the opener.
    QString fTabellen_Name;
    int32_t fTabellen_ID = 0;
    QString OrigCurrExtUIDNr;

    QLineEdit* edtExtBelegnummer = nullptr;
    QPushButton* btnSelectBeleg = nullptr;
    QPushButton* btnShowBeleg = nullptr;
    TMkEdit* edtInformation_1 = nullptr;
    TStammVerweis* edtKategorie = nullptr;
    QPlainTextEdit* edtInformation_2 = nullptr;
    QWidget* pnlDebug = nullptr;

private:
    void vorDemSchreiben();
    bool AntiRekursExtBelegnummer = false;
};
