#pragma once
// The rows of the asset list "AfA nach Anlagegütern": per selected asset of a depreciation run
// its values in the run's fiscal year and category, in the order of account and code.

#include "app/assets/AfaGruppensummen.h"

#include "datamodel/records/DMandantKlAnlage.h"

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class TAfaManager;
class TAnlageGruppe;
class TBaseKostenstelle;
class TBaseProfitcenter;
class TManyAfaManager;

// One cost-split line of an asset: the codes of its cost centre, cost type, cost object and
// profit centre (empty where it names none) and its value (a percentage or a part).
struct TAfaKoreZeile {
    QString Kostenstelle, Kostenart, Kostentraeger, Profitcenter;
    Currency Wert;
};

struct TAfaListenZeile {
    int32_t AnlagegutID = 0;
    QString Sachkonto;
    int32_t Code = 0;
    // The number of an additional investment (0 for the asset itself).
    int32_t Zusatzinvestition = 0;
    QString Bezeichnung;
    TDateTime Anschaffungsdatum;
    Currency AnlagewertAnfang, Zugang, Abgang, AnlagewertEnde;
    Currency AfaJahr, AfaKumuliert;
    Currency BuchwertAnfang, BuchwertEnde;
    // The end of the row's fiscal year; in a preview a row per year from the run's year on, each
    // projected year (one the client has not opened) marked.
    TDateTime Jahresende;
    bool Vorschaujahr = false;
    // The valuation reserve the run's mode selects (all reserves added without one): opening,
    // additions, disposals and use of the year, end.
    Currency BewResAnfang, BewResZugang, BewResAbgang, BewResVerbrauch, BewResEnde;
    // The sale proceeds of the year's partial disposals and the date of its latest total disposal
    // (none: the null date).
    Currency SummeErloese;
    TDateTime AbgangDatum;
    // The category holds an investment premium, an ordinary subsidy (its additional investments' too).
    bool HatInvP = false, HatSubV = false;
    // The cost centre (and profit centre) of a list split by cost centre, whose share the values are.
    QString Kostenstelle, Profitcenter;
    // The row's group levels in the list (keys holding the levels above, captions), as the
    // asset's manager computes them for the run's sort key and balance-sheet structure.
    std::array<QString, 5> DruckGruppierung, DruckGruppierung_Bez;
    int GruppierungTiefe = 0;
    // The asset's additional investments with their values in the same year and category (each
    // without investments or cost lines of its own), and its cost-split lines.
    std::vector<TAfaListenZeile> Zusatzinvestitionen;
    std::vector<TAfaKoreZeile> Kore;
};

// Additional investments are left out; an asset without a year record in the run's category
// gives no row, and a run without a fiscal year none at all. A preview gives a row per asset
// and year from the run's year on. A run split by cost centre gives a
// row per asset and cost centre of its split (only the run's cost centre when it names one),
// each with that centre's share, in the order of the cost-split list.
std::vector<TAfaListenZeile> AfaAnlagenliste(TManyAfaManager& lauf);

// Hands each asset the run selects (additional investments count with their main asset) in the
// order of the asset index keyNo (of the run's balance-sheet structure when it names one) to fn, loaded into a manager for the run's fiscal year; the
// wait window shows `warteText` and how far the walk got.
void AfaAnlagenBesuchen(const TManyAfaManager& lauf, int keyNo, const std::function<void(std::unique_ptr<TAfaManager>)>& fn,
                        const QString& warteText = QStringLiteral("Berechne Daten..."));
// The IDs of the assets the run selects in the order of its balance-sheet structure: depth first,
// a node's children before its own accounts, each account's assets by code. Sort keys 5-8
// bring the assets of a top-level group (of the key's hierarchy) together, 9-12 do so inside
// each account; the structure's order holds within. Empty without a structure.
std::vector<int32_t> BerechneAnlNachBilanzListe(const TManyAfaManager& lauf, int index);
// The asset of that ID loaded as AfaAnlagenBesuchen loads it.
std::unique_ptr<TAfaManager> AfaAnlageLaden(const TManyAfaManager& lauf, int32_t anlagegutID);
// The root of the asset-group hierarchy that the sort key groups by (hierarchy 1 for keys 5 and
// 9 up to 4 for 8 and 12): the stored root, else a new unsaved one; none for the other keys.
std::unique_ptr<TAnlageGruppe> AfaRootGruppe(int keyNo);

// The asset record an asset list hands to the report: it stands for its manager in the run in
// progress.
class TManagedAnlagegut : public TAnlagegut {
public:
    // The run's manager of this asset (GetAfaManager of glbManyAfaManager, owned by the run); none
    // outside a run or for a record without ID.
    virtual TAfaManager* AfaManager();
};

// A summary entry of the group-sum list: a copy of the asset record of the manager that holds a
// group's sums (in its AfaSumme), which it owns.
class TManagedAnlagegut2 : public TManagedAnlagegut {
public:
    explicit TManagedAnlagegut2(std::unique_ptr<TAfaManager> summe);
    ~TManagedAnlagegut2() override;
    TAfaManager* AfaManager() override { return fAfaManager.get(); }

private:
    std::unique_ptr<TAfaManager> fAfaManager;
};

// The entries of a run's asset list in print order, read only as far as they are asked for: the
// cost-split list when the run splits by cost centre (the client keeping its depreciation's cost
// split), else the list in the order of the run's balance-sheet structure, else the assets of the
// index KeyNo over the run's account range. Each entry's asset passed the run's selection.
class TAfaListenQuelle {
public:
    explicit TAfaListenQuelle(TManyAfaManager& lauf);
    ~TAfaListenQuelle();
    TAfaListenQuelle(const TAfaListenQuelle&) = delete;
    TAfaListenQuelle& operator=(const TAfaListenQuelle&) = delete;
    // The list's kind for the run's options: 1 split by cost centre, 2 in balance-sheet order, 3
    // in the order of the asset index.
    static int Fall(const TManyAfaManager& lauf);
    TManyAfaManager& Lauf() const { return fLauf; }
    // Entry i; none past the last.
    const TAnlagegutIDObject* Eintrag(int i);
    // How far the reading got, for a wait window: of the entries (of the records of the asset
    // index when it is read as the entries are asked for).
    int32_t Umfang() const;
    int32_t Gelesen(int eintrag) const;
    // The entry's asset record, the one the report reads (valid until the next call).
    TManagedAnlagegut* Satz(const TAnlagegutIDObject& e);
    // The entry's rows (its run's year, in a preview every year from it on), from the run's
    // manager of its asset. In a list split by cost centre the run's cost centre and profit centre
    // become the entry's first, and a change of either empties the run's cache of managers.
    std::vector<TAfaListenZeile> Zeilen(const TAnlagegutIDObject& e);

private:
    // The run's cost centre and profit centre as the entry names them.
    void druckKostenstelle(const TAnlagegutIDObject& e);
    TManyAfaManager& fLauf;
    const TBaseKostenstelle* fKostenstelleVorher;
    const TBaseProfitcenter* fProfitcenterVorher;
    std::vector<TAnlagegutIDObject> fEintraege;
    struct TCursor;
    std::unique_ptr<TCursor> fCursor;
    TManagedAnlagegut fSatz;
    std::unique_ptr<TBaseKostenstelle> fKostenstelle;
    std::unique_ptr<TBaseProfitcenter> fProfitcenter;
    bool fAufgeteilt = false;
    int32_t fNurKostenstelle = 0;
};
