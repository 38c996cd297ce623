#pragma once
// The discount settings of a business area: per range of account classes where the discount of
// a payment is posted and where its cost type comes from. Code 1 is the area's basic setting,
// whose accounts are always the area's own.

#include "app/masterdata/FBaseStamm.h"
#include "datamodel/layouts/DMandantBase.h"

#include <array>
#include <memory>

class QRadioButton;
class TBereich;
class TKontoselector;
struct TBereichKontoFeld;
class TMkCheckBox;
class TMkNumericEdit;
class TMkEdit;

// The next free code of an area's settings: its highest code plus 1, or 1 for none.
int32_t NaechsterSkontoeinstCode(int32_t bereichID);
// Copies every setting of the source area into the target area, code by code: a setting the
// target has under the same code is overwritten, one it lacks is added, its others stay.
// nurBuchungsfelder: only the posting fields (an area made from a model), not the area's
// dunning accounts. Runs inside the caller's transaction.
void SkontoeinstellungenKopieren(int32_t vonBereichID, int32_t nachBereichID, bool nurBuchungsfelder);

class TfmBereichSkontoeinstD : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TfmBereichSkontoeinstD(QWidget* owner = nullptr);
    ~TfmBereichSkontoeinstD() override;

    void SetFuerBereich(const TBaseBereich* bereich);
    const TBaseBereich* FuerBereich() const { return fBereich.get(); }
    TBaseBereichSkontoeinst* Einstellung() const;
    void Validate() override;
    // The enable rules of the posting choices; also after every click in them.
    void Regeln();

    TMkNumericEdit* edCode = nullptr;
    TMkEdit* edVon = nullptr;
    TMkEdit* edBis = nullptr;
    // Discount, second discount and overpayment account.
    std::array<std::unique_ptr<TBereichKontoFeld>, 3> edKonten {};
    QRadioButton *rbSammelkonto = nullptr, *rbBuchungsjahr = nullptr, *rbRechnung = nullptr;
    TMkCheckBox* cbKoreLautRechnung = nullptr;
    QRadioButton *rbKoartFest = nullptr, *rbKoartRechnung = nullptr, *rbKoartBuchungsjahr = nullptr;
    TStammVerweis* edKostenart = nullptr;
    TMkCheckBox* cbEAErloesVermindert = nullptr;
    TMkCheckBox* cbUeberzahlWieSkonto = nullptr;

protected:
    void CodeVorschlagen() override;

private:
    void nachAnzeige(QObject*);
    void vorRestore(QObject*);
    bool grundeinstellung() const;
    std::unique_ptr<TBaseBereich> fBereich;
    int fRegelTiefe = 0;
    int fAnzeige = 0;
};

class TfmBereichSkontoeinstB : public TFormEigentuemerB {
    Q_OBJECT
public:
    explicit TfmBereichSkontoeinstB(QWidget* owner = nullptr);
    ~TfmBereichSkontoeinstB() override;

    TFormClass GetDetailClass() override { return TFormClass::Of<TfmBereichSkontoeinstD>(); }
    void SetFuerBereich(const TBaseBereich* bereich);
    const TBaseBereich* FuerBereich() const { return fBereich.get(); }
    TFormBaseDetail* CreateDetail() override;
    void ValidateDelete(TRecord* record) override;
    void nbUebernehmenClick();

    TMkSpeedEdit* edUebernehmen = nullptr;
    QPushButton* nbUebernehmen = nullptr;

private:
    std::unique_ptr<TBaseBereich> fBereich;
};
