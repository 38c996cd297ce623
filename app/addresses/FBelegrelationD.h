#pragma once
// "zugeordneter Beleg": one archive document related to a master record, chosen by its barcode,
// with its short information, category and note.

#include "app/masterdata/FBaseStamm.h"

#include <memory>

class QPushButton;
class QPlainTextEdit;
class TMkEdit;
class TOLEDropTargetHelper;
class TVOZeraMgrFileHLP;

class TfmBelegrelationD : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TfmBelegrelationD(QWidget* owner = nullptr);
    ~TfmBelegrelationD() override;

    void Init() override;
    void FormShow() override;
    void Save() override;
    void edtExtBelegnummerSelect();
    void btnShowBelegClick();
    // A file dropped on the form (contents without a file come with their name): into the
    // file-system archive, which the user may switch on first.
    void BelegDateiAbgelegt(const QString& datei, const QByteArray& daten);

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

    // The file helper of the file-system archive, made on first use.
    TVOZeraMgrFileHLP& DateiHelfer();
    std::unique_ptr<TVOZeraMgrFileHLP> FVOZeraMgrFileHLP;
    std::unique_ptr<TOLEDropTargetHelper> fDtHelper;

private:
    void vorDemSchreiben();
    bool AntiRekursExtBelegnummer = false;
};
