#pragma once
// The balance cache manager: every year item of one balance cache (G/L balances, budgets and
// fixed-asset values of all fiscal years, the cost items of the cost centres and cost objects in
// a code range, and the cost-type sums), its pre-loads, the date arithmetic over fiscal years and
// the register of cost items known to be empty.

#include "app/balancecache/cache/SaldoCacheBJ.h"

#include <QtCore/QHash>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// A fiscal year as the manager keeps it.
struct TSCBuchungsjahr {
    int32_t ID = 0;
    TDateTime Von, Bis;
    QString Text() const;
};

// A cost type as the rebuild and the sums need it.
struct TSCKostenart {
    int32_t ID = 0;
    QString Code;
    int32_t Mengeneinheit_ID = 0;
};

// A cost movement of a rebooking document, as the cost rebuild moves it into period 13.
struct TSCKoreUmbBewegung {
    int32_t Profitcenter_ID = 0, Kostenstelle_ID = 0, Kostenart_ID = 0, Kostentraeger_ID = 0;
    int32_t UmlageVonKst_ID = 0, UmlageVonKoart_ID = 0, UmlageVonProfit_ID = 0, WaelzenVonKoart_ID = 0, WaelzenVonProfit_ID = 0;
    int Buchungsart = 0;
    bool Fix = true;
    bool Vormerkbuchung = false;
    TDateTime Datum;
    Currency Betrag, Betrag_Euro;
};

class TSaldoCacheBJList {
public:
    explicit TSaldoCacheBJList(TSaldoCacheMgr* aParent) : fParent(aParent) { }
    virtual ~TSaldoCacheBJList() = default;
    TSaldoCacheBJBase* Add(std::unique_ptr<TSaldoCacheBJBase> item);
    void Clear();
    int Count() const { return int(fItems.size()); }
    TSaldoCacheBJBase* Items(int i) const { return fItems[size_t(i)].get(); }
    TSaldoCacheBJBase* SearchItemByBJIDArt(int32_t BJ_ID, TSaldoCacheArt Art) const;
    TSaldoCacheBJBase* SearchItemByDateArt(TDateTime datum, TSaldoCacheArt Art) const;
    void DateTimeToRelMonat(TDateTime datum, TSaldoCacheArt art, TSaldoCacheBJBase*& bjItm, int& relMonat) const;
    // The column simulator: moves the in-memory year boundaries of the balance items so that the
    // year holding OrigDate ends rel months later, its neighbours following on.
    void _SimulateVonBis(TDateTime OrigDate, int rel);

    TSaldoCacheMgr* fParent;

private:
    std::vector<std::unique_ptr<TSaldoCacheBJBase>> fItems;
    QHash<QString, TSaldoCacheBJBase*> fIndex;
};

// The year items of one cost centre (Kst_ID) or cost object (Ktr_ID); the cost-type sums have -1
// in both.
class TSaldoCacheBJListKore : public TSaldoCacheBJList {
public:
    using TSaldoCacheBJList::TSaldoCacheBJList;
    QString LadeCode() const { return SaldoCacheKoreLadeCode(Kst_ID, Ktr_ID); }
    QString KoreText;
    int32_t Kst_ID = 0;
    int32_t Ktr_ID = 0;
};

class TSaldoCacheKoreBJLists {
public:
    TSaldoCacheBJListKore* Add(std::unique_ptr<TSaldoCacheBJListKore> list);
    void Clear();
    int Count() const { return int(fItems.size()); }
    TSaldoCacheBJListKore* Items(int i) const { return fItems[size_t(i)].get(); }
    TSaldoCacheBJListKore* GetByID(int32_t Kst_ID, int32_t Ktr_ID) const;

private:
    std::vector<std::unique_ptr<TSaldoCacheBJListKore>> fItems;
    QHash<QString, TSaldoCacheBJListKore*> fIndex;
};

// The register of empty cost items of one fiscal year, persisted under EMPTY_KST/EMPTY_KTR (the
// keys, compressed) and NOT_EMPTY_KST/NOT_EMPTY_KTR (lines "~key" that the cost writers append).
class TKoreEmptyListBJItm {
public:
    explicit TKoreEmptyListBJItm(TSaldoCacheMgr* parent) : fParent(parent) { }
    void LoadFromDB();
    void SaveToDB();
    void AddToEmptyList(const TSaldoCacheBJKoreBase& bjKore);
    bool KSTisEmpty(int32_t KST_ID, TSaldoCacheArt sca);
    bool KTRisEmpty(int32_t KTR_ID, TSaldoCacheArt sca);

    int32_t BJ_ID = 0;
    QStringList KSTList, KTRList;
    bool Loaded = false;
    bool hasChanged = false;
    TSaldoCacheMgr* fParent;
};

class TKoreEmptyListBJ {
public:
    explicit TKoreEmptyListBJ(TSaldoCacheMgr* parent) : fParent(parent) { }
    TKoreEmptyListBJItm* GetItemByID(int32_t BJ_ID);
    bool Has(int32_t BJ_ID) const;
    void ClearAll();
    void SaveAllToDB();
    bool KSTisEmpty(TDateTime von, TDateTime bis, int32_t KST_ID, TSaldoCacheArt sca);
    bool KTRisEmpty(TDateTime von, TDateTime bis, int32_t KTR_ID, TSaldoCacheArt sca);

    TSaldoCacheMgr* fParent;

private:
    bool istLeer(TDateTime von, TDateTime bis, int32_t id, TSaldoCacheArt sca, bool kst);
    std::vector<std::unique_ptr<TKoreEmptyListBJItm>> fItems;
};

class TSaldoCacheMgr {
public:
    TSaldoCacheMgr();
    ~TSaldoCacheMgr();
    TSaldoCacheMgr(const TSaldoCacheMgr&) = delete;
    TSaldoCacheMgr& operator=(const TSaldoCacheMgr&) = delete;

    // Frees every year item.
    void Deactivate();
    // Before a computation that must show the books as they are: keeps the loaded G/L, budget and
    // fixed-asset years whose persisted record is unchanged and valid, unloads the others (they
    // load or rebuild on their next read) and frees the cost lists.
    void DropChanged();
    // Builds the G/L, budget and fixed-asset items of every fiscal year (once), and with mitKore
    // the cost lists and their items.
    void PreLoad(bool mitKore);
    // Loads the items of the fiscal years that contain vonDatum or bisDatum.
    void PreLoadBJ(TDateTime vonDatum, TDateTime bisDatum, bool mitBudget);
    void PreLoadBJ(int32_t bj_ID, bool mitBudget);
    // Loads the cost items that feed the cost-type sums of the year, when not done yet.
    void PreLoadBJKoreAll(TDateTime vonDatum, TDateTime bisDatum, bool mitBudget);
    void PreLoadBJKoreAll(int32_t bj_ID, bool mitBudget);
    TSaldoCacheBJListKore* SearchOrCreateBJListByKoreID(int32_t Kst_ID, int32_t Ktr_ID);
    bool KSTisEmpty(TDateTime von, TDateTime bis, int32_t KST_ID, TSaldoCacheArt sca) { return KoreEmptyList.KSTisEmpty(von, bis, KST_ID, sca); }
    bool KTRisEmpty(TDateTime von, TDateTime bis, int32_t KTR_ID, TSaldoCacheArt sca) { return KoreEmptyList.KTRisEmpty(von, bis, KTR_ID, sca); }
    // A date relJahr years away: calendar years, or with NachBuchungsjahr the same relative
    // month of the fiscal year relJahr years away (first or last day of that month).
    TDateTime CalcRelDatum(TDateTime Datum, int relJahr, bool NachBuchungsjahr, bool istVonDatum);
    // Removes every persisted balance cache; each rebuilds on its next load.
    static void UnCacheAll();

    // The document types whose journal entries are rebookings and post-closing bookings.
    static std::vector<int32_t> UmbBelegarten();
    // The cost movements of the year's journal entries of rebooking document types, read once.
    const std::vector<TSCKoreUmbBewegung>& KoreUmbList(int32_t BJ_ID);
    // Adds a row of a loaded cost item into the cost-type sum of its year and kind.
    void AddToKoartSumme(const TSaldoCacheBJKoreBase& item, const TSaldoCacheKore& row);

    // The fiscal years, newest first (by descending end date), and the cost types by id.
    const std::vector<TSCBuchungsjahr>& Jahre();
    const TSCBuchungsjahr* JahrByID(int32_t id);
    const TSCBuchungsjahr* JahrByDate(TDateTime datum);
    const TSCKostenart* Kostenart(int32_t id);

    TSaldoCacheBJList BJList {this};
    TSaldoCacheKoreBJLists KoreBJLists;
    TSaldoCacheBJListKore* KoreKoartSummeBJList = nullptr;
    // Replacement-structure sums of the evaluation engine: account id -> comma-separated ids.
    QHash<QString, QString> ErsatzGldSummenListe;
    bool InPreload = false;
    TKoreEmptyListBJ KoreEmptyList {this};
    QString VonKst, BisKst, VonKtr, BisKtr;

private:
    void baueGldItems();
    void baueKoreListen();
    void ladeStammdaten();
    // Owns the cost-type sums list (KoreKoartSummeBJList).
    std::unique_ptr<TSaldoCacheBJListKore> KoreSummenListe;
    bool fStammGeladen = false;
    std::vector<TSCBuchungsjahr> fJahre;
    QHash<int32_t, TSCKostenart> fKostenarten;
    QHash<int32_t, QString> fProfitcenterCodes;
    QHash<int32_t, std::vector<TSCKoreUmbBewegung>> fKoreUmb;

public:
    const QString ProfitcenterCode(int32_t id) { ladeStammdaten(); return fProfitcenterCodes.value(id); }
};

// The hooks of the balance cache into parts of the program that come later; each answers "not
// available yet" until its part installs it.
struct TSaldoCacheHooks {
    // The fixed-asset movements of the fiscal year ending on the date ("yyyymmdd"), one line per
    // asset account and relative year, fields separated by ";".
    std::function<QString(const QString& bisDatum)> Anlagebewegungen;
    // Copies the cost-accounting budgets of a fiscal year into its G/L budgets.
    std::function<void(int32_t BJ_ID)> BudgetAusKoreKopieren;
    // The terms of the basis structure: account id -> term of the line above the account's
    // line; none when the client has no basis structure.
    std::function<std::optional<QHash<int32_t, TFristigkeit>>()> BasisFristigkeiten;
};
TSaldoCacheHooks& SaldoCacheHooks();
