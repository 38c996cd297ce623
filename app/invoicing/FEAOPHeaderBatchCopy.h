#pragma once
// The batch copy of the invoice lists: templates from invoices or invoices from templates, for
// one date, twelve months or four quarters. Opened modally from a list, which hands over its
// kinds and itself (its marked rows are the sources).

#include "base/forms/FBaseDetail.h"

#include "datamodel/layouts/DMandantBase.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TDateEdit;
class TfmEAOPHeaderB;

class TfmEAOPHeaderBatchCopy : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmEAOPHeaderBatchCopy(QWidget* owner = nullptr);

    void SetArt(TFakturierungArt art);
    void SetKontoart(TKontoart art) { fKontoart = art; }
    void Setbrowser(TfmEAOPHeaderB* browse) { fBrowser = browse; }

    void DoLoad() override { }
    void DoSave() override;
    int ShowData(TDetailMode mode) override;

    // The header ids the run copies, in order, as the last OK collected them.
    const std::vector<int32_t>& Quellen() const { return fQuellen; }

    QGroupBox* gbQuelle;
    QTabWidget* pcQuelle;
    TDateEdit* edVonDatum;
    TDateEdit* edBisDatum;
    QSpinBox* edVonMonat;
    QSpinBox* edBisMonat;
    QComboBox* edQuelleArt;
    QGroupBox* gbZiel;
    TDateEdit* edZielDatum;
    QCheckBox* cbTagBeibehalten;
    QComboBox* edZielArt;
    QCheckBox* cb12Monate;
    QCheckBox* cb4Quartale;
    QPushButton* nbOk;
    QPushButton* nbCancel;

private:
    void artenFuellen(QComboBox* box, TFakturierungArt fakturierungArt);
    void quellenSammeln();

    TFakturierungArt fArt = faRechnung;
    TFakturierungArt fZielArt = faVorlage;
    TKontoart fKontoart = kaKundenkonto;
    TfmEAOPHeaderB* fBrowser = nullptr;
    std::vector<int32_t> fQuellen;
};
