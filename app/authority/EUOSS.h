#pragma once
// The client's set-up for the EU one-stop shop: per EU country a placeholder home tax office
// (tax number "EUOSS"), the shared payment-liability account, the output-tax and optionally the
// input-tax collective account, the standard and reduced tax rates and the general delivery
// types. "EU-OSS" is the dialog of "Extras > Sonstiges > EU-OSS Hausfinanzämter anlegen...".

#include "base/forms/FBaseDetail.h"
#include "base/utils/Rtl.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class TMkEdit;
class TNation;
class TMwstProzent;
class TSachkonto;

struct TEUOSSMgrSteuersatz {
    const char* NatBez;
    const char* NatISO;
    Currency HauptProz;
    Currency ReduProz; // -1: the country has no reduced rate
};

class TEUOSSMgr {
public:
    TEUOSSMgr();
    ~TEUOSSMgr();

    // The countries in the order they are set up, with the rates in force when the one-stop shop
    // began (1 July 2021); a rate changed since is edited in the tax rates afterwards.
    static const std::vector<TEUOSSMgrSteuersatz>& Laender();

    // Empty: no input-tax collective accounts are created.
    void SetVSTStartKtonr(const QString& v) { FVSTStartKtonr = v; }
    void SetUSTStartKtonr(const QString& v) { FUSTStartKtonr = v; }
    void SetZahllastKtonr(const QString& v) { FZahllastKtonr = v; }
    // Engine errors end the run with their exception; the countries done so far stay.
    void Start();

    // What the run could not do (delivery types without their standard import), one line each.
    const QStringList& Hinweise() const { return FHinweise; }

    // The code of the nation's first rate with that percentage in code order, or -1.
    static int32_t ProzentsatzCode(const QString& nationCode, Currency prozent);

private:
    enum TKontoArt { kaZahllast = 0, kaVorsteuer = 1, kaUmsatzsteuer = 2 };
    // The new (or, for the payment liability, the found) account; none when the country already
    // has the collective account.
    std::unique_ptr<TSachkonto> KontoAnlegen(const TEUOSSMgrSteuersatz& land, TKontoArt art, const QString& startKtonr);
    std::unique_ptr<TMwstProzent> ProzentsatzSichern(const TEUOSSMgrSteuersatz& land, int32_t code, Currency prozent);
    void HausfinanzamtAnlegen(TSachkonto& zahllast, TMwstProzent* fuehrend);

    QString FVSTStartKtonr;
    QString FUSTStartKtonr;
    QString FZahllastKtonr;
    std::unique_ptr<TNation> FAktNation;
    QStringList FHinweise;
};

class TfmEUOSS : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmEUOSS(QWidget* owner = nullptr);
    void FormShow() override;
    void Save() override;

    QLabel* lbText1 = nullptr;
    QLabel* lbText2 = nullptr;
    TMkEdit* edVstKtonr = nullptr;
    TMkEdit* edUSTKtonr = nullptr;
    TMkEdit* edZahllastKtonr = nullptr;
    QCheckBox* cbKeineVSTKonten = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;
};

namespace EUOSS {
// The main menu's entry opens the dialog modally.
void Installieren();
} // namespace EUOSS
