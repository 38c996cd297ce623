#pragma once
// The depreciation run over many assets: the posting dates of a fiscal year, the depreciation
// of every asset grouped by account triple and split over its cost-accounting lines, the period
// share of the rest, and the journal entries (source "Afa", number "yyyymm") with their cost
// parts. Posting a date again books only the difference to what that month already carries.

#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include <QtCore/QString>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class TAnlagegut;
class TAfaManager;
class TSachkonto;
class TBaseKostenstelle;
class TBaseProfitcenter;
class TBaseAFAKategorie;
class TAFAKategorie;
class TAnlageGruppe;
class TManagedAnlagegut2;

enum TAfaBuchenModus { abmJaehrlich = 0, abmHalbjaehrlich = 1, abmQuartal = 2, abmMonatlich = 3 };

// One posting date of the run: always the last day of a month.
struct TAfaBuchenConfig {
    TDateTime Belegdatum;
    bool Buchen = false;
    // Depreciation postings with this document date exist already.
    bool Buchungen = false;
    // Delete the existing postings of this date first.
    bool Loeschen = false;
};

// An amount of the run: book-currency and euro part.
struct TAfaBetrag {
    Currency p, e;
    bool zero() const { return p == Currency() && e == Currency(); }
    TAfaBetrag& operator+=(TAfaBetrag o) { p += o.p; e += o.e; return *this; }
    TAfaBetrag& operator-=(TAfaBetrag o) { p -= o.p; e -= o.e; return *this; }
};

// The cost part of a posting for one combination of cost-accounting dimensions.
struct TAfaBuchungsDatenKore {
    int32_t Profitcenter = 0, Kostenstelle = 0, Kostenart = 0, Kostentraeger = 0, Zusatzfeld1 = 0, Zusatzfeld2 = 0;
    TAfaBetrag Betrag;
};

// One depreciation posting of an account triple on one date with its cost parts.
class TAfaBuchungsDaten {
public:
    TDateTime Datum;
    // GL accounts (IDs): credited posting account, debited depreciation account, the asset's
    // account before a transfer.
    int32_t Sachkonto = 0, AfaSachkonto = 0, OrigSachkonto = 0;
    TAfaBetrag Betrag;
    std::vector<TAfaBuchungsDatenKore> KoreDaten;

    // The part of a combination, added when missing; no profit centre is the company's default.
    TAfaBuchungsDatenKore& GetItemByKore(int32_t profit, int32_t kst, int32_t ktr, int32_t koart, int32_t z1, int32_t z2);
    // Takes off what one journal entry already posted on this triple.
    void Subtraktion(int32_t jouHeadID);
    // Takes off the postings of the run's year before the month of Datum (teil1), or of that month.
    void SubtraktionAlle(bool teil1, const TBaseBuchungsjahr& bj);
    // Scales the posting and its parts by num/den; a posting that is the exact sum of its parts
    // stays so.
    void Multiplikation(int64_t num, int64_t den);
};

class TManyAfaManager {
public:
    TManyAfaManager();
    ~TManyAfaManager();

    // The run's own fiscal year (a copy); every period share and selection uses it.
    void SBuchungsjahr(const TBaseBuchungsjahr* value);
    TBuchungsjahr* Buchungsjahr() const { return fBuchungsjahr.get(); }
    // The first fiscal year of the asset register, read once per run; the assets loaded while
    // the run lasts take it from here.
    TBuchungsjahr* FirstBJ();
    int32_t Belegart_ID = 0;
    TAfaBuchenModus AfaBuchenModus = abmMonatlich;
    bool KostenstellenAufteilung = true;
    // A list split by cost centre groups by account first, the cost centre inside.
    bool KstAufteilungNachSachkonto = false;
    // The cost-split list orders by acquisition date inside the account, and splits by the
    // rows' profit centres (the company's default for a row without one).
    bool KstAufteilungNachAnlagedatum = false, KstAufteilungNachProfitcenter = false;
    // The asset index that orders the list (1 account and code, 5-8 group before account, 9-12
    // account before group), the root code of a balance-sheet structure grouping it (0 none),
    // and that grouping without the account level.
    int KeyNo = 1;
    int32_t BilanzGliederung = 0;
    bool KeineSachkontoGruppensummen = false;
    // The cost centres and profit centres the cost-split list and the posting take (a row
    // without profit centre has the company's default); none set: every one.
    std::optional<std::set<int32_t>> FilterKostenstelle, FilterProfitcenter;

    // The selection of assets: a GL-account range (either end may be open; the records belong
    // to the caller) and the restricting options, all off by default.
    const TSachkonto* Sachkonto = nullptr;
    const TSachkonto* Sachkonto_Bis = nullptr;
    bool NurZugaenge = false, NurAbgaenge = false, NurDegrAfa = false, NurIVB = false, OhneIVB = false, NurSubv = false,
         NurIFB = false, NurFIG = false;
    // Only assets transferred to or from another account in the run's year.
    bool NurUmbuchungen = false;
    // The depreciation category the selection reads (the client's main one when none) and one
    // to compare it with: only assets whose year differs between the two. Own copies.
    void SKategorie(const TBaseAFAKategorie* value);
    TAFAKategorie* Kategorie() const { return fKategorie.get(); }
    void SVergleichsKategorie(const TBaseAFAKategorie* value);
    TAFAKategorie* VergleichsKategorie() const { return fVergleichsKategorie.get(); }
    // Only assets with a cost-split row of this cost centre (the caller's record). While a list
    // split by cost centre computes its rows, it and the profit centre are those of the row.
    const TBaseKostenstelle* Kostenstelle = nullptr;
    const TBaseProfitcenter* Profitcenter = nullptr;
    // Valuation-reserve list 1 to 6 (hidden reserves, low-value items, early depreciation,
    // subsidies, investment premiums, both): only transfer chains with such a reserve; 0 none.
    int BewResModus = 0;
    // The list shows only the first half of the run's year, or the coming years' depreciation;
    // the assets' managers read both through the run in progress.
    bool HJ1 = false, MitVorschau = false;
    // Switches off the test for a year record of the run.
    bool BMDModus = false;
    // Report options: the list shows each asset's additional investments in detail, prints no
    // column headings, starts a new page at each group of its first level.
    bool ZusatzinvestitionDrucken = false, KeineUeberschriften = false, SeitenwechselBeiGruppenwechsel = false;
    // Report option: the list prints its group sums without the assets' rows.
    bool NurGruppensummen = false;
    // Report options of the document archive (the external document number instead of the
    // document number, a PDF with links to the documents) and of the audit export.
    bool BelegArchivExterneUIDStattBelegnummerDrucken = false, BelegArchivPDFMitLinks = false, GDPdU = false;
    // The root of the asset-group hierarchy the sort key groups by (the templates read it); own
    // copy, none for a key that groups by no hierarchy.
    void SRootGruppe(const TAnlageGruppe* value);
    // Sort keys 9 to 12 group inside the account (2), 5 to 8 outside it (1), the others not (0).
    static int GruppierungsArt(int keyNo);
    TAnlageGruppe* RootGruppe() const { return fRootGruppe.get(); }
    // Clears keep when the asset falls outside the selection; `verwaltet` is the asset's loaded
    // manager when the caller holds one (otherwise one is loaded for the run's year if needed).
    void AnlagegutFilter(TAnlagegut& anlage, bool& keep, TAfaManager* verwaltet = nullptr) const;

    // The manager of an asset of the list in print: loaded for the run's fiscal year and category,
    // restricted to the run's cost centre and profit centre in a list split by cost centre, with
    // the run's grouping. The last two stay cached, owned by the run.
    TAfaManager* GetAfaManager(const TAnlagegut& anlage);
    // Frees both cached managers.
    void UnCache();
    // The group sums of the run (built on the first call, then kept): for each group of the
    // run's grouping, in the order of KeyNo or of the balance-sheet structure, a summary entry for
    // the assets without transfers, one for those transferred in, one for those transferred away
    // and one for those with both, in that order (none where the group has no such asset). An
    // asset whose years differ in their transfers or low-value flag from an entry's opens another
    // entry of its kind. Additional investments count with their asset.
    const std::vector<std::unique_ptr<TManagedAnlagegut2>>& BerechneGruppensummenliste();

    // One configuration per month end of the fiscal year, built on first use.
    std::vector<TAfaBuchenConfig>& BuchenConfigList();
    // Posts every configuration marked Buchen; deletes the postings of one marked only Loeschen.
    void BerechneKstAufteilungslisteZumBuchen();
    // Checks the cost split of every asset of the client's current year before a posting: each
    // finding is an error message, and any finding raises at the end. Nothing without cost
    // accounting of assets.
    static void CheckKore();
    // Gives every partial disposal the unique number of its asset, in one transaction: the
    // numbers move out of the way of the unique index first, then take their true values.
    static void CheckAnlagegutUIDTeilwertabgang();
    // The period share of the rest posted at a date: num/den (1/1 the whole rest).
    std::pair<int64_t, int64_t> Periodenanteil(TDateTime datum) const;

private:
    // The asset's main category holds a reserve of the kind of BewResModus.
    bool hatBewertungsreserve(int32_t anlagegutID) const;
    void filterNurOptionen(TAnlagegut& anlage, bool& keep, TAfaManager* verwaltet) const;
    void bucheBuchenConfig(TAfaBuchenConfig& c);
    void loescheAfaBuchungen(TDateTime datum);
    void bucheKorrekturbuchungen(TDateTime d, const std::map<QString, TAfaBuchungsDaten>& gebucht, TDateTime ts);
    void bucheDaten(TAfaBuchungsDaten& d, bool korrektur, TDateTime ts);
    int32_t kategorieID() const;
    std::unique_ptr<TBuchungsjahr> fBuchungsjahr;
    std::unique_ptr<TAFAKategorie> fKategorie;
    std::unique_ptr<TAFAKategorie> fVergleichsKategorie;
    std::unique_ptr<TAnlageGruppe> fRootGruppe;
    std::unique_ptr<std::vector<TAfaBuchenConfig>> fConfigs;
    std::unique_ptr<TBuchungsjahr> fFirstBJ;
    bool fFirstBJGelesen = false;
    std::unique_ptr<TAfaManager> fAfaMgr1, fAfaMgr2;
    std::unique_ptr<std::vector<std::unique_ptr<TManagedAnlagegut2>>> fAnlList;
};

// The run of the print, posting or export in progress; none outside one.
extern TManyAfaManager* glbManyAfaManager;

// The accounts a depreciation of the asset is posted on: credited posting account, debited
// depreciation account (by method) and the asset's own account (IDs of GL accounts).
struct TAfaKonten {
    int32_t Sachkonto = 0, AfaSachkonto = 0, OrigSachkonto = 0;
};
// With the client's account for intra-year depreciation, a date outside the last month of the
// fiscal year (its end `jahresende`) credits the asset account's calculated-depreciation account,
// else that account; the source stays the asset's.
TAfaKonten ErmittleBuchungskonten(const TAnlagegut& anlage, bool degressiv, TDateTime datum = TDateTime(),
                                  TDateTime jahresende = TDateTime());
// The date lies outside the month the fiscal year ends in.
bool AfaUnterjaehrig(TDateTime datum, TDateTime jahresende);
// The fiscal year is still kept in the old national currency: the client's book currency is not
// its second one, and no euro changeover is set or the changeover year begins after the year ends.
bool IstVorEuroUmstellung(const TBaseBuchungsjahr& bj);
