#pragma once
// "Lurek Portside Export": month, base folder and optionally one aircraft cost centre, then the
// monthly cost statement for Portside with OK.

#include "base/forms/FBaseDetail.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TDateEdit;
class TPropCollector;

class TfmLurekExport : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmLurekExport(QWidget* owner = nullptr);
    ~TfmLurekExport() override;

    void Validate() override;
    void Save() override;
    void FormShow() override;

    TDateEdit* edMonat = nullptr;
    QLineEdit* edBaseDir = nullptr;
    QPushButton* nbBaseDir = nullptr;
    QLineEdit* edKst = nullptr;
    QLineEdit* edKstBez = nullptr;
    QLineEdit* edKstText1 = nullptr;
    QCheckBox* cbDummyPDF = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;

private:
    void kstWaehlen();
    void kstAnzeigen();
    std::unique_ptr<TPropCollector> pcAll;
};
