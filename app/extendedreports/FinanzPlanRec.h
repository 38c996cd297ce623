#pragma once
// The financial plan filled from the books: the payment history of open items (actual payments
// and each account's payment delays), the open items still to be paid, the bookings on the money
// accounts of the basis structure, and the monthly balances and budgets of every account these
// flows touch. Everything is read inside one read snapshot.

#include "app/extendedreports/FinanzPlan.h"
#include "app/extendedreports/RecordCache.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

class TBaseKontoBewegung;
class TBuchungsjahr;
class TKonto;
class TOPHeader;

class TFinanzPlanMgrRec : public TFinanzPlanMgr {
public:
    TFinanzPlanMgrRec();
    ~TFinanzPlanMgrRec() override;

    void SetFilterKST(const QString& kst) { FFilterKST = kst; }
    // Progress texts of the wait window ("Zahlungen 12", ...).
    std::function<void(const QString&)> Fortschritt;
    // Sources left out because a share of them would divide by 0, one line each.
    const QStringList& Protokoll() const { return FProtokoll; }

    TKonto* CachedKonto(int32_t id);
    TBuchungsjahr* BuchungsjahrZuDatum(QDate d);

    // The basis-structure lines that list the money accounts: the standard line, and the cash
    // and bank lines of the program's own Austrian and German bases.
    static const QStringList& GeldkontenZeilen();

protected:
    void BeforeStart() override;

private:
    struct TSplitEintrag {
        int32_t kontoID;
        Currency betrag;
        Currency mwst;
        bool mitGegenUVADetail;
    };
    void ladeOffenePosten();
    void ladeOPUmsatzDetails();
    void addOPUmsatzDetail(TOPHeader& op);
    // The open items whose date lies from von to bis.
    static std::vector<int32_t> opImZeitraum(const QDate& von, const QDate& bis);
    // Reads each open item of the list with its computation and hands it to f, reporting progress.
    void fuerJedesOP(const std::vector<int32_t>& ids, const QString& text, void (TFinanzPlanMgrRec::*f)(TOPHeader&));
    void ladeGeldkonten();
    void ladeMonatswerte();
    TFPOPInfo* opInfo(TOPHeader& op, Currency offen, Currency entstehung);
    bool split(TOPHeader& op, std::vector<TSplitEintrag>& eintraege, Currency& entstehung);
    // The item's open amount in home currency, computed once per plan.
    Currency offenInland(TOPHeader& op);
    void vstUst(const TSplitEintrag& e, bool lieferant, Currency anteilBetrag, Currency& vst, Currency& ust) const;
    void addOPZahlungen(TOPHeader& op);
    void addOPOffen(TOPHeader& op);
    void addGeldkontoBewegungen(TKonto& konto);
    void addMonatswerteKonto(int32_t kontoID);
    bool hatBudget(int32_t kontoID, QDate d);
    void melde(const QString& text);
    QString ktonr(int32_t kontoID);
    int planKontoart(int32_t kontoID);

    ErwAuswertung::TRecordCacheMgr Frc;
    QSet<int32_t> FDoneKBList;
    // What a plan learnt of an item, kept for the item's later passes (payments, open amounts,
    // turnover details): the plan reads one snapshot, so it stays the same.
    struct TOPGelesen {
        std::optional<bool> splitOK;
        std::vector<TSplitEintrag> eintraege;
        Currency entstehung;
        std::optional<Currency> offen;
    };
    std::unordered_map<int32_t, TOPGelesen> FOPGelesen;
    std::vector<int32_t> FBudgetKontoListe;
    QSet<int32_t> FBudgetKontoSet;
    QHash<QString, bool> FHasBudgetList;
    QString FFilterKST;
    QStringList FProtokoll;
};
