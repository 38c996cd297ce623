#pragma once
// The in-memory model of one fixed asset: the asset record with one manager per depreciation
// category, each holding the asset's fiscal-year depreciation records, partial disposals,
// subsidies and hidden reserves. The model tracks what changed since loading, validates,
// recomputes the depreciation year by year and writes everything in one transaction.

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlAnlageBeweg.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include <QtCore/QString>

#include <array>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

enum TAfaAnlagegutMgrDataMode { dmNothing, dmInsert, dmUpdate, dmRemove };
enum TAfterLoadState { alUninteresting, alUnchanged, alNewAndChanged, alChanged, alRemoved };
enum TAfaAnlagegutChange { acNix, acNixWichtiges, acInbetriebname, acAnschaffung };
enum TAfaKategChange { kcNix, kcNixWichtiges, kcBetrag, kcDatum };
enum TAfaAbgangsArt { aaOhne, aaTeilwert, aaTotalabgang };
enum TAfaStateStep { stSaveIsSaved = 0, stRestoreIsSaved = 1, stAfterLoad = 2, stMakeModel = 3, stReleaseRecords = 4 };

class TAfaManager;
class TAfaAnlagegutKategMgr;
class TAfaZusatzinvestitionMgr;
class TAfaSummenMgr;
class TAfaKoreMgr;
class TBaseSachkonto;

// One fiscal-year depreciation record of an asset in one category.
class TAfaAnlagegutBewMgr {
public:
    explicit TAfaAnlagegutBewMgr(TAfaAnlagegutKategMgr* owner);
    ~TAfaAnlagegutBewMgr();

    TAnlagegutBeweg* AnlagegutBewegung() const { return fAnlagegutBewegung.get(); }
    void SAnlagegutBewegung(const TAnlagegutBeweg* value);
    TBuchungsjahr* Buchungsjahr() const { return fBuchungsjahr.get(); }
    void SBuchungsjahr(const TBaseBuchungsjahr* value);
    void SetAfterLoadBewegung(const TAnlagegutBeweg* value);

    TAfaAnlagegutKategMgr* Owner() const { return fOwner; }
    // The year moves to another category of the transfer chain.
    void SOwner(TAfaAnlagegutKategMgr* owner) { fOwner = owner; }
    TAnlagegutBeweg* AfterLoadBewegung() const { return fAfterLoadBewegung.get(); }
    TAfaAnlagegutMgrDataMode DataMode = dmNothing;
    // The year records of the other asset when the asset moved to another account in this year.
    TAfaAnlagegutBewMgr* UmbuchungNachfolger = nullptr;
    TAfaAnlagegutBewMgr* UmbuchungVorgaenger = nullptr;
    bool IstUmbuchenWeg() const { return fAnlagegutBewegung && fAnlagegutBewegung->istUmbuchenWeg; }
    bool IstUmbuchenZu() const { return fAnlagegutBewegung && fAnlagegutBewegung->istUmbuchenZu; }
    // A fiscal year of the client; false for the projected years of a preview.
    bool RealBj = false;
    TAfaAbgangsArt AbgangsArt = aaOhne;
    int MyIndex = 0;

    TAfterLoadState AfterLoadState();
    // The first live year of an asset taken over from before the first fiscal year.
    bool istAnfangAenderbar();
    // The fiscal year ends on or before the register's closing date.
    bool Locked();
    TAfaAnlagegutBewMgr* VorjahresBewegung();
    TAfaAnlagegutBewMgr* NaechstesJahrBewegung();
    // Recomputes this year only.
    void Neuberechnung();
    // Reduces every stored amount but the write-ups to the share of the asset's print cost line
    // (the last line of the split takes the rounding remainder); nothing without a chosen line,
    // with a split of one line, or when the year already holds that line's share.
    void KoreAufteilen();
    // The sale proceeds of the year's partial disposals in the client's secondary currency, and
    // the date of its latest total disposal (of a low-value item written off at once without
    // one: the year's end; else none); built on first use and then kept.
    const TbetragRec* SummeErloese();
    TDateTime AbgangDatum();
    // Adds the other year's proceeds and disposal date to this one's, as a sum of years holds
    // them (this one's own disposals are not looked at when it has no sum yet).
    void AdditionErloese(TAfaAnlagegutBewMgr& andere);
    bool AfaValidate();
    void DoStateAction(TAfaStateStep step);
    void WriteToDB();
    // Removes the stored record and this manager from its owner (which frees it).
    void Delete();

private:
    TAfaAnlagegutKategMgr* fOwner;
    std::unique_ptr<TAnlagegutBeweg> fAnlagegutBewegung;
    std::unique_ptr<TAnlagegutBeweg> fAfterLoadBewegung;
    std::unique_ptr<TBuchungsjahr> fBuchungsjahr;
    TAfaAnlagegutMgrDataMode fOldDataMode = dmNothing;
    const TAfaKoreMgr* fKoreAufgeteilt = nullptr;
    std::unique_ptr<TbetragRec> fSummeErloese;
    TDateTime fAbgangDatum;
};

// Attribute values entered for a record but not yet written go with a copy of it (a plain
// Assign drops them); a record whose values were never touched gives nothing.
void AfaMerkmaleMitnehmen(TRecord& ziel, TRecord& quelle);
// The values touched on rec equal vergleich's (read as stored where it holds none in memory).
bool AfaMerkmaleGleich(TRecord& rec, TRecord& vergleich);
// Writes the values touched on rec under its key; nothing for untouched ones.
void AfaMerkmaleSpeichern(TRecord& rec);

// A record below an asset or a category: an own copy, what writing must do with it, and its
// state against the copy taken after loading or writing. elternLoesen clears the reference to
// the parent when the record becomes a template for a new one.
template <class R>
class TAfaSatzMgr {
public:
    R* Record() const { return fRecord.get(); }
    TAfaAnlagegutMgrDataMode DataMode = dmNothing;
    bool Live() const { return DataMode == dmInsert || DataMode == dmUpdate; }
    TAfterLoadState AfterLoadState();
    void DoStateAction(TAfaStateStep step);
    // Removes the stored record (a record never written has nothing to remove).
    void Delete();

protected:
    void setzeRecord(const R* value);
    virtual void elternLoesen(R& r) = 0;
    virtual ~TAfaSatzMgr() = default;
    std::unique_ptr<R> fRecord;
    std::unique_ptr<R> fAfterLoad;
    TAfaAnlagegutMgrDataMode fOldDataMode = dmNothing;
};

// A partial disposal, subsidy or hidden reserve of a category.
template <class R>
class TAfaUnterMgr : public TAfaSatzMgr<R> {
public:
    explicit TAfaUnterMgr(TAfaAnlagegutKategMgr* owner) : fOwner(owner) { }
    void SRecord(const R* value) { this->setzeRecord(value); }
    TAfaAnlagegutKategMgr* Owner() const { return fOwner; }
    void SOwner(TAfaAnlagegutKategMgr* owner) { fOwner = owner; }
    bool AfaValidate();
    void WriteToDB();
    // Moves the record to the asset of the transfer chain whose years hold its date; true when
    // it left its category's list.
    bool UpdateOwner()
        requires(!std::is_same_v<R, TStilleRuecklage>);
    // Raises when another live record of this kind in the category has the code.
    void CheckNewCode(int32_t code) const { CheckNewCode(*fOwner, this, code); }
    // The same in any category; ausser is the record the code may replace there (or none).
    static void CheckNewCode(TAfaAnlagegutKategMgr& k, const TAfaUnterMgr* ausser, int32_t code);
    // Raises when a total disposal exists already, or a total disposal would precede another one.
    void CheckOthers() const
        requires std::is_same_v<R, TTeilwertAbgang>;
    // The text of the record's node in the asset's overview tree.
    QString KnotenText() const;

private:
    void elternLoesen(R& r) override { r.fAnlagegut_Kateg_ID = 0; }
    TAfaAnlagegutKategMgr* fOwner;
};

// One cost-accounting line of an asset: its share of the depreciation for a cost centre, cost
// type, cost object, profit centre and two additional fields.
class TAfaKoreMgr : public TAfaSatzMgr<TAnlagegutKst> {
public:
    explicit TAfaKoreMgr(TAfaManager* owner) : fOwner(owner) { }
    TAnlagegutKst* KoreBew() const { return Record(); }
    void SKoreBew(const TAnlagegutKst* value) { setzeRecord(value); }
    TAfaManager* Owner() const { return fOwner; }
    void WriteToDB();

private:
    void elternLoesen(TAnlagegutKst& r) override { r.fAnlagegut_ID = 0; }
    TAfaManager* fOwner;
};

using TAfaTeilwertabgangMgr = TAfaUnterMgr<TTeilwertAbgang>;
using TAfaSubventionMgr = TAfaUnterMgr<TSubvention>;
using TAfaStilleRueckMgr = TAfaUnterMgr<TStilleRuecklage>;

// One fixed asset in one depreciation category with everything stored below it.
class TAfaAnlagegutKategMgr {
public:
    explicit TAfaAnlagegutKategMgr(TAfaManager* owner);
    ~TAfaAnlagegutKategMgr();

    TAfaManager* Owner() const { return fOwner; }
    TAnlagegutKateg* AnlagegutKategorie() const { return fAnlagegutKateg.get(); }
    // Takes a copy of the record and loads what is stored below it.
    void SAnlagegutKategorie(const TAnlagegutKateg* value);
    TAFAKategorie* AFA_Kategorie() const { return fAFA_Kategorie.get(); }
    bool isSaved = false;

    // The category record of a new category.
    void NeuAnlage(const TBaseAFAKategorie* afaKategorie);
    // The first year records of a newly entered asset, computed from its first year on.
    void ErstanlageBewegungen();
    // A category added to an existing asset starts as the main category stands: copies of its
    // real years, partial disposals, subsidies and hidden reserves (without a main category,
    // or as the main category itself: its first years).
    void BewegungenVonHauptkategorie();
    // The text of the category's node in the asset's overview tree.
    QString KnotenText() const;

    int AnlagegutBewegungCount() const { return int(fBewListe.size()); }
    TAfaAnlagegutBewMgr* LAnlagegutBewegung(int i) const { return fBewListe[size_t(i)].get(); }
    std::vector<std::unique_ptr<TAfaAnlagegutBewMgr>>& AnlagegutBewListe() { return fBewListe; }
    std::vector<std::unique_ptr<TAfaTeilwertabgangMgr>>& TeilwertabgangListe() { return fTeilwertListe; }
    std::vector<std::unique_ptr<TAfaSubventionMgr>>& SubventionListe() { return fSubventionListe; }
    std::vector<std::unique_ptr<TAfaStilleRueckMgr>>& StilleRueckListe() { return fStilleListe; }
    // A subsidy of the category is an investment premium (HatInvP) or an ordinary subsidy
    // (HatSubV); for a main asset also one of the first category of an additional investment.
    bool HatInvP() const { return hatSubvention(true); }
    bool HatSubV() const { return hatSubvention(false); }

    TAfaAnlagegutBewMgr* GetAnlagegutBewegungBj(const TBaseBuchungsjahr* bj) const;
    TAfaAnlagegutBewMgr* GetAnlagegutBewegungDatum(TDateTime datum) const;
    TAfaAnlagegutBewMgr* GetErsteBewegung() const;
    TAfaAnlagegutBewMgr* GetLetzteBewegung() const;
    // The asset value of the category at a date (book and euro part).
    std::pair<Currency, Currency> AnlagewertAm(TDateTime datum) const;
    int GetNextTeilwertabgangCode() const;
    int GetNextSubventionCode() const;
    int GetNextStilleRueckCode() const;
    TAfaTeilwertabgangMgr* GetTeilwertabgangByCode(int code) const;
    TAfaSubventionMgr* GetSubventionByCode(int code) const;
    TAfaStilleRueckMgr* GetStilleRueckByCode(int code) const;
    // New sub-records (mode dmInsert) with the next free code; owned by the lists.
    TAfaTeilwertabgangMgr* NeuerTeilwertabgang(TDateTime datum, Currency betrag, bool total);
    TAfaSubventionMgr* NeueSubvention(TDateTime datum, Currency betrag, bool invPraemie);
    TAfaStilleRueckMgr* NeueStilleRuecklage(Currency betrag);
    void MarkiereAbgangsArt(const TTeilwertAbgang& abgang);
    bool Locked() const;

    TAfterLoadState AfterLoadState();
    TAfterLoadState AfterLoadStateAll();
    void SBeforeChangeKateg(const TAnlagegutKateg* value);
    TAfaKategChange ChangeState();
    // The useful life differs from the before-change copy (false without one).
    bool ChangeStateNutzungsdauer() const;
    // The FbIG (percentage or amount) differs from the before-change copy (false without one).
    bool ChangeStateFBIG() const;
    void DoStateAction(TAfaStateStep step);
    bool AfaValidate();
    void WriteToDB(bool withSub);
    void Delete();
    // Deletes every year record, first to last, in one transaction.
    void DeleteBewegungen();
    void SetdmRemoveAlleBewegungen();
    // Removes a year manager from the list (freeing it) and renumbers the rest.
    void EntferneBewegung(TAfaAnlagegutBewMgr* mgr);
    void Renumber();

    // Recomputes the year records from the given one on (the depreciation engine).
    void NeuberechnungAb(TAfaAnlagegutBewMgr* start, bool softMode, bool onlyOne, bool woCurr, bool woFuture);

    // The memo value in the sign of the acquisition value.
    Currency GetErinnerungsCent() const;

private:
    bool hatSubvention(bool praemie) const;
    // The category (and, once written, the asset's record of it) still exists; else an error
    // message says it was removed.
    bool kategorieBesteht(TAnlagegut& a);
    void LadeBewegungen();
    TAfaManager* fOwner;
    std::unique_ptr<TAnlagegutKateg> fAnlagegutKateg;
    std::unique_ptr<TAnlagegutKateg> fAfterLoadKateg;
    std::unique_ptr<TAnlagegutKateg> fBeforeChangeKateg;
    std::unique_ptr<TAFAKategorie> fAFA_Kategorie;
    std::vector<std::unique_ptr<TAfaAnlagegutBewMgr>> fBewListe;
    std::vector<std::unique_ptr<TAfaTeilwertabgangMgr>> fTeilwertListe;
    std::vector<std::unique_ptr<TAfaSubventionMgr>> fSubventionListe;
    std::vector<std::unique_ptr<TAfaStilleRueckMgr>> fStilleListe;
    bool fOldIsSaved = false;
};

// One fixed asset with its categories.
class TAfaManager {
public:
    TAfaManager();
    virtual ~TAfaManager();
    TAfaManager(const TAfaManager&) = delete;
    TAfaManager& operator=(const TAfaManager&) = delete;

    // Loads the asset (a record of ID 0 is a new asset) with everything below it, and the other
    // records of its transfer chain.
    virtual void SetAnlagegut(const TAnlagegut* value);
    TAnlagegut* Anlagegut() const { return fAnlagegut.get(); }
    bool isSaved = false;
    // The manager serves an editing dialog: only then is the edit lock taken.
    bool EditMode = false;
    bool IstImport = false;
    // A preview run: five projected years instead of ten.
    bool MitVorschau = false;
    // The print mode: a run over many assets is in progress (glbManyAfaManager). A preview is
    // the manager's own flag or the run's unless the run shows only the first half-year.
    bool Printing() const;
    bool HJ1() const;
    int BewResModus() const;
    bool Vorschau() const;
    // A run for one fiscal year (a copy): loading recomputes no other year and projects none.
    void SFuerBuchungsjahr(const TBaseBuchungsjahr* value);
    TBuchungsjahr* FuerBuchungsjahr() const { return fFuerBuchungsjahr.get(); }
    // A run over one depreciation category (a copy): only that category is loaded; nil loads all.
    void SFuerKategorie(const TBaseAFAKategorie* value);
    TAFAKategorie* FuerKategorie() const { return fFuerKategorie.get(); }

    int AnlagegutKategCount() const { return int(fKategListe.size()); }
    TAfaAnlagegutKategMgr* AnlagegutKateg(int i) const { return fKategListe[size_t(i)].get(); }
    std::vector<std::unique_ptr<TAfaAnlagegutKategMgr>>& AnlagegutKategorieListe() { return fKategListe; }
    TAfaAnlagegutKategMgr* GetAnlagegutKategMgr(const TBaseAFAKategorie* afaKategorie, bool neuanlage);
    TAfaAnlagegutKategMgr* GetAnlagegutKategMgrID(int32_t afaKategorieID) const;
    TAfaAnlagegutKategMgr* HauptKategorie() const;
    // The cost-accounting split of the asset.
    std::vector<std::unique_ptr<TAfaKoreMgr>>& KoreListe() { return fKoreListe; }
    int KoreCount() const { return int(fKoreListe.size()); }
    // A new line (mode dmInsert), owned by the list.
    TAfaKoreMgr* NeueKoreZeile(int32_t kostenstelle, int32_t kostenart, int32_t profitcenter, Currency prozent);
    // The cost line printed for a cost centre (none: the whole asset), chosen by SetDruckKostenstelle.
    TAfaKoreMgr* DruckAnlagegutKstMgr() const { return fDruckAnlagegutKstMgr; }
    // On every link of the chain, and first on each of its additional investments: chooses the
    // live line of the cost centre (of the profit centre unless 0; of the cost object, 0 for none,
    // unless alleKtr), merging lines that differ in nothing but their share, and reduces the
    // first six years of the first category to that line's share. Two such lines of different
    // cost types make the print impossible.
    void SetDruckKostenstelle(int32_t kst, int32_t prf, int32_t ktr, bool alleKtr);
    // The group levels of the asset in a printed list sorted by index (the run's key number),
    // outermost first: keys a report compares to see a change of group (each one holds the keys
    // of the levels above it) and captions it prints as group headers. Sort key 1 groups by
    // account (and by the run's cost centre of a list split by cost centre), 5 to 12 by the
    // asset's group path with the account behind (5-8) or in front (9-12). Lists in the order of
    // a balance-sheet structure are not grouped yet.
    void BerechnugGruppen(int index, int32_t bilanzgliederung);
    QString DruckGruppierung(int level) const { return level >= 1 && level <= 5 ? fDruckGruppierung[size_t(level - 1)] : QString(); }
    QString DruckGruppierung_Bez(int level) const { return level >= 1 && level <= 5 ? fDruckGruppierung_Bez[size_t(level - 1)] : QString(); }
    int GruppierungTiefe() const { return fGruppierungTiefe; }
    QString DruckGruppierung_1() const { return DruckGruppierung(1); }
    QString DruckGruppierung_2() const { return DruckGruppierung(2); }
    QString DruckGruppierung_3() const { return DruckGruppierung(3); }
    QString DruckGruppierung_4() const { return DruckGruppierung(4); }
    QString DruckGruppierung_5() const { return DruckGruppierung(5); }
    QString DruckGruppierung_Bez_1() const { return DruckGruppierung_Bez(1); }
    QString DruckGruppierung_Bez_2() const { return DruckGruppierung_Bez(2); }
    QString DruckGruppierung_Bez_3() const { return DruckGruppierung_Bez(3); }
    QString DruckGruppierung_Bez_4() const { return DruckGruppierung_Bez(4); }
    QString DruckGruppierung_Bez_5() const { return DruckGruppierung_Bez(5); }
    // The lines the print splits by: the asset's, or its main asset's for an additional investment.
    std::vector<std::unique_ptr<TAfaKoreMgr>>& DruckKoreListe();
    // The first line with the same dimensions; no profit centre counts as the company's default.
    TAfaKoreMgr* FindMatchingKoreListItem(const TAnlagegutKst& koreBew);
    bool HauptKategAngelegt() const { return HauptKategorie() != nullptr; }
    // Every depreciation category the asset lacks, filled from the main category with its first
    // years computed.
    void AlleKategorienAnlegen();
    // On every link of the chain from the first, and on each link's additional investments: the
    // depreciation category where it is missing, filled from the main category.
    void AnlageKategNeuanlage(const TBaseAFAKategorie* afaKategorie);
    // Recomputes the main category from the year of bj on (its first year when none).
    void HauptKategNeuBerechnen(const TBaseBuchungsjahr* bj);
    // The same recomputation on every link of the transfer chain (only the first without bj).
    void HauptKategNeuBerechnenKette(const TBaseBuchungsjahr* bj);
    virtual void UnCacheAfaSumme() { fAfaSummeCached = false; }
    virtual bool istZusatzinvestition() const { return false; }
    // The text of the asset's node in its overview tree; an additional investment's is marked.
    QString KnotenText() const;

    // The transfer chain: one manager per asset record, linked in the order of the transfers.
    // Freeing any link of the main chain frees the whole chain.
    TAfaManager* Vorgaenger() const { return fVorgaenger; }
    TAfaManager* Nachfolger() const { return fNachfolger; }
    TAfaManager* GetFirstAfaManager();
    // Unlinks m from its neighbours (they stay) and frees it.
    static void DestroyOneOnly(TAfaManager* m);
    // Transfers the asset from fiscal year bj on to the account; false for an additional
    // investment acquired later, which moves to its owner's successor instead.
    bool Umbuchen(const TBaseBuchungsjahr* bj, const TBaseSachkonto* sachkonto);
    // Undoes the transfer that created the successor; a stored successor is removed at the next write.
    void NachfolgerToKillList();
    int KillListCount() const { return int(fKillList.size()); }

    // Additional investments of this link, owned.
    std::vector<std::unique_ptr<TAfaZusatzinvestitionMgr>>& Zusatzinvestitionsliste() { return fZusatzListe; }
    int ZusatzinvestitionCount() const { return int(fZusatzListe.size()); }
    TAfaZusatzinvestitionMgr* GetZusatzinvestitionMgr(int32_t zusatzNr, bool neuanlage);
    int32_t GetNextZusatzinvestitionNummer();
    void SyncHauptDaten();
    // Recomputes every additional investment from the year of bew on (after the main asset).
    void SyncZusatzinvestitionnenAb(TAfaAnlagegutBewMgr* bew, bool softMode);
    Currency GetZusatzGesamtnutzungsdauerForInit();
    void UpdateZusatzGesamtnutzungsdauer(TAfaAnlagegutKategMgr* kategorie);
    // The sums of the asset with its additional investments, brought up to date.
    TAfaSummenMgr* AfaSumme();
    // Unique asset number an additional investment had before a write gave it a provisional one.
    int32_t OrigAnlagegut_UID = 0;

    // Start values of an asset taken over from before the register's first fiscal year. The
    // setters keep an own copy; an amount never set (null) leaves the first year's field as it is.
    enum TStartBetrag { sbBuchwert, sbSteuerbeg, sbBewResGWG, sbBewResSteuer, sbBewResStille, sbBewResSub, sbBewResInvP, sbAnzahl };
#define AFA_STARTBETRAG(N, I)                                                                                         \
    TbetragRec* N() const { return fStartBetrag[I].get(); }                                                            \
    void S##N(const TbetragRec* value) { setzeStartBetrag(I, value); }
    AFA_STARTBETRAG(BuchwertAnfang, sbBuchwert)
    AFA_STARTBETRAG(Steuerbeguenstigung, sbSteuerbeg)
    AFA_STARTBETRAG(BewResGWGAnfang, sbBewResGWG)
    AFA_STARTBETRAG(BewResSteuerAnfang, sbBewResSteuer)
    AFA_STARTBETRAG(BewResStilleAnfang, sbBewResStille)
    AFA_STARTBETRAG(BewResSubAnfang, sbBewResSub)
    AFA_STARTBETRAG(BewResInvPAnfang, sbBewResInvP)
#undef AFA_STARTBETRAG
    Currency RestnutzungsdauerAnfang;
    Currency GesamtnutzungsdauerAnfang;
    Currency AbschreibungsprozentAnfang;
    // Reads the start values back from the first live year of the main category.
    void ReadBuchwertAnfang();
    // A hidden reserve or subsidy of an import added to the start values of a taken-over asset.
    void AddStilleRueckAnfang(TAfaStilleRueckMgr* value);
    void AddSubvetionAnfang(TAfaSubventionMgr* value);

    TAfterLoadState AfterLoadState();
    TAfterLoadState AfterLoadStateAll();
    void SBeforeChangeAnlagegut(const TAnlagegut* value);
    TAnlagegut* BeforeChangeAnlagegut() const { return fBeforeChangeAnlagegut.get(); }
    TAfaAnlagegutChange ChangeState();
    void SetStateAll(TAfaStateStep step);
    // Validation findings go to the broadcaster (level 6 warnings, 7 errors); false on an error.
    virtual bool AfaValidate();
    // Writes the whole chain with everything below it in one transaction; a failure leaves the
    // database and the saved flags as they were.
    virtual void WriteToDB(bool withSub);
    // Writes this link, then its successor, then its additional investments.
    virtual void IntWriteToDB(bool withSub);
    void CheckCanDelete();
    // A main asset deletes its whole chain, an additional investment only itself.
    virtual void Delete();
    int32_t GetNextCode();
    int32_t GetNextUIDNummer();

    // The first fiscal year of the register.
    TBuchungsjahr* FirstBJ();
    int DiffInMonaten(TDateTime d1, TDateTime d2) const;
    Currency DiffInJahren(TDateTime d1, TDateTime d2);
    TDateTime SubventDatum(TDateTime datum) const;
    static bool IstBisHalbjahr(const TBaseBuchungsjahr& bj, TDateTime datum);
    static bool IstImErstenHalbjahr(const TBaseBuchungsjahr& bj, TDateTime datum);
    static bool IstImZweitenHalbjahr(const TBaseBuchungsjahr& bj, TDateTime datum);

    // Edit lock on the asset (kind asset entry of the user activities).
    int32_t LockedID() const { return fLockedID; }

protected:
    friend class TAfaZusatzinvestitionMgr;
    friend class TAfaSummenMgr;
    void loadAnlagegut(const TAnlagegut* rec);
    void loadNachfolger();
    void loadVorgaenger();
    void kopiereEinstellungen(TAfaManager& ziel) const;
    void sperrenKette();
    void deleteOne();
    void nachfolgerAnlegen();
    void processKillList(bool final);
    int32_t nextTempNummer() { return --fLastIntUID; }
    void doStateAction(TAfaStateStep step);
    void buildAfaSumme();
    // The link of the main chain and the additional investments.
    bool fHauptglied = true;
    TAfaManager* fVorgaenger = nullptr;
    TAfaManager* fNachfolger = nullptr;
    std::vector<std::unique_ptr<TAfaManager>> fKillList;
    int32_t fLastIntUID = 998999;
    std::vector<std::unique_ptr<TAfaZusatzinvestitionMgr>> fZusatzListe;
    std::unique_ptr<TAfaSummenMgr> fAfaSumme;
    bool fAfaSummeCached = false;

    void loadSubData();
    void validateAnlagegut(bool& ok);
    bool validiereGlied();
    void pruefeCode(const QString& ktonr, int32_t code, int32_t ownID);
    void pruefeInventarnummer(const QString& nummer, int32_t ownID);
    QString neueInventarnummer();
    void sperren(int32_t id);
    void entsperren();
    void setzeStartBetrag(int i, const TbetragRec* value);
    // The first live year of the category of a reserve or subsidy when its openings may be entered.
    TAfaAnlagegutBewMgr* anfangsBewegung(TAfaAnlagegutKategMgr* von);

    std::unique_ptr<TAnlagegut> fAnlagegut;
    std::unique_ptr<TAnlagegut> fOrigAnlagegut;
    std::unique_ptr<TAnlagegut> fAfterLoadAnlagegut;
    std::unique_ptr<TAnlagegut> fBeforeChangeAnlagegut;
    std::vector<std::unique_ptr<TAfaAnlagegutKategMgr>> fKategListe;
    std::vector<std::unique_ptr<TAfaKoreMgr>> fKoreListe;
    TAfaKoreMgr* fDruckAnlagegutKstMgr = nullptr;
    std::array<QString, 5> fDruckGruppierung, fDruckGruppierung_Bez;
    int fGruppierungTiefe = 0;
    void druckKostenstelleWaehlen(int32_t kst, int32_t prf, int32_t ktr, bool alleKtr);
    std::unique_ptr<TBuchungsjahr> fFirstBJ;
    std::unique_ptr<TBuchungsjahr> fFuerBuchungsjahr;
    std::unique_ptr<TAFAKategorie> fFuerKategorie;
    bool fFirstBJGelesen = false;
    bool fOldIsSaved = false;
    int32_t fLockedID = 0;
    std::array<std::unique_ptr<TbetragRec>, sbAnzahl> fStartBetrag;
};

// An additional investment: an asset record of its own below the main asset of the same link of
// the chain, sharing its account, code and transfers.
class TAfaZusatzinvestitionMgr : public TAfaManager {
public:
    explicit TAfaZusatzinvestitionMgr(TAfaManager* owner);
    TAfaManager* Owner() const { return fOwner; }
    void SOwnerMgr(TAfaManager* owner) { fOwner = owner; }
    // A new additional investment with the number, on the owner's account and code.
    void NeuAnlage(int32_t zusatzInvNummer);
    bool istZusatzinvestition() const override { return true; }
    void UnCacheAfaSumme() override;
    bool AfaValidate() override;
    void Delete() override;

private:
    TAfaManager* fOwner;
};

// The sums of a main asset and its additional investments, category by category and year by
// year; never written.
class TAfaSummenMgr : public TAfaManager {
public:
    explicit TAfaSummenMgr(TAfaManager* owner);
    TAfaManager* Owner() const { return fOwner; }
    void SetAnlagegut(const TAnlagegut* value) override;
    void BuildSummen();
    // Adds the categories of another manager's sums (only its first one if asked), year by year:
    // a group's sums in a list.
    void AddSummen(TAfaSummenMgr& weitere, bool nurErsteKategorie = false) { addKategSummen(weitere, nurErsteKategorie); }
    // The partial value of the sums in their first year, during a print only (0 otherwise):
    // 75 % of the year's addition of a low-value item; on an ordinary account the book value at
    // the end, or 15 % of the value at the end when that is higher (then the 15 % flag is set);
    // 95 % of the value at the end of a security; 0 for other accounts.
    Currency Aktueller_Teilwert() const { return teilwert().first; }
    bool Aktueller_Teilwert_15Prozent() const { return teilwert().second; }

private:
    void addKategSummen(TAfaManager& part, bool nurErste = false);
    std::pair<Currency, bool> teilwert() const;
    TAfaManager* fOwner;
};

// Hooks of the user-activity manager the asset manager takes its edit lock through; the
// program's start installs them. Without them no lock is checked or taken.
struct TAfaSperrHooks {
    // Raises the user-activity exception when another process holds the lock on the asset.
    std::function<void(int32_t id, const QString& text)> Pruefen;
    std::function<void(int32_t id, const QString& text)> Sperren;
    std::function<void(int32_t id)> Entsperren;
};
TAfaSperrHooks& AfaSperrHooks();

// Recomputes every main asset of the client from its first year and writes it; with "J" as
// first parameter only assets with an investment premium acquired from 2020 on.
void AfaNeuRechnenAfa(const QStringList& parameter);
// A new depreciation category (its ID as first parameter) reaches every asset that is neither
// disposed nor deleted; nothing when the category does not exist.
void AfaKategorieAnlegen(const QStringList& parameter);
// A removed depreciation category (its ID as first parameter) leaves every asset with its
// years and sub-records in it, then goes itself; nothing when the category does not exist.
void AfaKategorieLoeschen(const QStringList& parameter);

// The register's closing date as the managers apply it: the stored client setting, or none while
// a run that may write into closed periods holds a TAfaAbschlussFreigabe. The permission lives
// with the run on this workstation only; the stored setting is never touched.
TDateTime AfaAbschlussDatum();
class TAfaAbschlussFreigabe {
public:
    TAfaAbschlussFreigabe();
    ~TAfaAbschlussFreigabe();
    TAfaAbschlussFreigabe(const TAfaAbschlussFreigabe&) = delete;
    TAfaAbschlussFreigabe& operator=(const TAfaAbschlussFreigabe&) = delete;
};
