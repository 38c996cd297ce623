#pragma once
// One cost-accounting row of a ledger account: which profit centre, cost centre, cost object and
// cost type take what percentage of the account's postings, with the cost behaviour and the two
// additional cost fields. Opened from the cost list of the account's detail only.

#include "app/masterdata/FBaseStamm.h"

#include <memory>

class QComboBox;
class TMkEdit;
class TMkNumericEdit;
class TSachkonto;

class TfmSachkontoKstD : public TFormCustomMerkmalDetail {
    Q_OBJECT
public:
    explicit TfmSachkontoKstD(QWidget* owner = nullptr);
    ~TfmSachkontoKstD() override;

    // The account the rows belong to; a new row is created for it.
    void SetSachkonto(TSachkonto* sachkonto);
    // Record steps stay within the account's rows (index Sachkonto).
    void SetupFilter() override;
    void FormShow() override;

    TMkEdit *edSachkonto = nullptr, *edSachkontoBez = nullptr;
    TStammVerweis *edProfitcenter = nullptr, *edKostenstelle = nullptr, *edKostentraeger = nullptr, *edKostenart = nullptr,
                  *edZusatzfeld1 = nullptr, *edZusatzfeld2 = nullptr;
    QComboBox *cbArt = nullptr, *cbAufteilungsart = nullptr;
    TMkNumericEdit* edProzent = nullptr;

private:
    void nachInit(QObject*);
    void vorRefresh(QObject*);
    void nachRefresh(QObject*);
    void vorRestore(QObject*);
    // The account's cost-accounting kind: 0 "O" to 3 "B".
    int koreArt() const;

    std::unique_ptr<TSachkonto> FSachkonto;
    TMkFilter* fiSachkontoKst = nullptr;
};

// A reference to a cost-accounting master table (cost centre, profit centre, ...): looked up by
// its code, shown with its name beside it.
template <class R>
TStammVerweis::TDef KoreCodeVerweis(std::function<TFormClass()> browse)
{
    return {R::StaticClass(), std::move(browse),
            [](const QString& t, int8_t& k, TKeyBuffer& key) { R::MakeKeyCode(k, key, t); },
            [](TRecord* r) { return static_cast<R*>(r)->LCode().trimmed(); },
            [](TRecord* r) { return static_cast<R*>(r)->LBezeichnung(); }};
}

// The cost behaviour of a cost-accounting row with its short code, in the order of the kinds.
extern const char* const KoreArtTexte[3];

// The proposal of a new row: what is left of 100 % after the account's rows.
Currency SachkontoKstRest(int32_t sachkontoID);
