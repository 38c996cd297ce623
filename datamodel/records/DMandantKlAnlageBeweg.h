#pragma once
// The year values of one asset in one depreciation category: the fixed-asset register's opening
// values and half-year movements of asset value, book value, depreciation, tax reliefs, the
// allowance for invested profits, the valuation reserves, hidden reserves and subsidies, with the
// sums, half-year and year-end values derived from them, and the presentation of assets that were
// transferred during the year on the printed register.

#include "datamodel/layouts/DMandantBase.h"

#include <array>
#include <functional>
#include <memory>

class TbetragRec;
class TAnlagegutKateg;
class TBuchungsjahr;
class TAFAKategorie;
class TDDEnum;

// Every amount of a movement, in the order of its published names: name, S stored (with the
// field prefix it reads) or D derived.
#define AFA_BEWEG_BETRAEGE(S, D)                                                                                      \
    S(Anlagewert_Anfang, Anlagewert_Anfang) S(Anlagewert_Zugang1, Anlagewert_Zugang1)                                  \
    S(Anlagewert_Abgang0, Anlagewert_Abgang0) S(Anlagewert_Abgang1, Anlagewert_Abgang1)                                \
    S(Anlagewert_Zugang2, Anlagewert_Zugang2) S(Anlagewert_Abgang2, Anlagewert_Abgang2)                                \
    D(Anlagewert_Zugang) D(Anlagewert_Abgang) D(Anlagewert_Ende) D(Anlagewert_Halbjahr)                                \
    D(Anlagewert_Zinsen_Anfang) D(Anlagewert_Zinsen_Zugang1) D(Anlagewert_Zinsen_Abgang1)                              \
    D(Anlagewert_Zinsen_Zugang2) D(Anlagewert_Zinsen_Abgang2) D(Anlagewert_Zinsen_Zugang)                              \
    D(Anlagewert_Zinsen_Abgang) D(Anlagewert_Zinsen_Ende) D(Anlagewert_Zinsen_Halbjahr)                                \
    S(Buchwert_Anfang, Buchwert_Anfang) D(Buchwert_AnfangMitZuschr) S(Buchwert_Zugang1, Buchwert_Zugang1)              \
    S(Buchwert_Abgang0, Buchwert_Abgang0) S(Buchwert_Abgang1, Buchwert_Abgang1)                                        \
    S(Buchwert_Zugang2, Buchwert_Zugang2) S(Buchwert_Abgang2, Buchwert_Abgang2)                                        \
    D(Buchwert_Zugang) D(Buchwert_Abgang) D(Buchwert_Ende) D(Buchwert_Halbjahr)                                        \
    S(Abschr_Anfang, Abschr_Anfang) D(Abschr_AnfangMitZuschr) S(Abschr_Korr1, Abschr_Korr1)                            \
    S(Abschr_Zuschr1, Abschr_Zuschr1) S(Abschr_Abgang0, Abschr_Abgang0) S(Abschr_Abgang1, Abschr_Abgang1)              \
    D(Abschr_Aktuell1) S(Abschr_Aktuell1_Alleine, Abschr_Aktuell1) S(Abschr_Korr2, Abschr_Korr2)                       \
    S(Abschr_Zuschr2, Abschr_Zuschr2) S(Abschr_Abgang2, Abschr_Abgang2) D(Abschr_Aktuell2)                             \
    S(Abschr_Aktuell2_Alleine, Abschr_Aktuell2) D(Abschr_Korr) D(Abschr_Zuschr) D(Abschr_Abgang)                       \
    D(Abschr_Aktuell) D(Abschr_Aktuell_Alleine) D(Abschr_Ende) D(Abschr_Halbjahr)                                      \
    AFA_EINFACHE_GRUPPE(S, D, Steuerbeg, Steuerbeg_, Zugang1, Abgang1, Zugang2, Abgang2)                               \
    AFA_EINFACHE_GRUPPE(S, D, FbIGBetrag, FbIGBetrag_, Zugang1, Abgang1, Zugang2, Abgang2)                             \
    AFA_RESERVE_GRUPPE(S, D, BewResGwg, BewResGwg_)                                                                    \
    AFA_RESERVE_GRUPPE(S, D, BewResSubv, BewResSubv_)                                                                  \
    AFA_RESERVE_GRUPPE(S, D, BewResInvP, BewResInvP_)                                                                  \
    AFA_RESERVE_GRUPPE(S, D, BewResSteuerbeg, BResSteur_)                                                              \
    AFA_RESERVE_GRUPPE(S, D, BewResStille, BResStill_)                                                                 \
    AFA_EINFACHE_GRUPPE(S, D, Stille_Rueck, StilleRueck_, Zug1, Abg1, Zug2, Abg2)                                      \
    AFA_EINFACHE_GRUPPE(S, D, Subventionen, Subvention_, Zug1, Abg1, Zug2, Abg2)                                       \
    AFA_EINFACHE_GRUPPE(S, D, SubventionenInvP, SubventInvP_, Zug1, Abg1, Zug2, Abg2)                                  \
    D(BewRes_Anfang) D(BewRes_Zugang1) D(BewRes_Abgang1) D(BewRes_Verbrauch1) D(BewRes_Zugang2) D(BewRes_Abgang2)      \
    D(BewRes_Verbrauch2) D(BewRes_Zugang) D(BewRes_Abgang) D(BewRes_Verbrauch) D(BewRes_Ende) D(BewRes_Halbjahr)

// A group with an opening and additions and disposals per half-year (fields named z1 ... a2).
#define AFA_EINFACHE_GRUPPE(S, D, G, F, z1, a1, z2, a2)                                                               \
    S(G##_Anfang, F##Anfang) S(G##_Zugang1, F##z1) S(G##_Abgang1, F##a1) S(G##_Zugang2, F##z2)                         \
    S(G##_Abgang2, F##a2) D(G##_Zugang) D(G##_Abgang) D(G##_Ende) D(G##_Halbjahr)
// A valuation-reserve group: the same plus the use of the reserve per half-year.
#define AFA_RESERVE_GRUPPE(S, D, G, F)                                                                                \
    S(G##_Anfang, F##Anfang) S(G##_Zugang1, F##Zugang1) S(G##_Abgang1, F##Abgang1) S(G##_Verbrauch1, F##Verbr1)        \
    S(G##_Zugang2, F##Zugang2) S(G##_Abgang2, F##Abgang2) S(G##_Verbrauch2, F##Verbr2) D(G##_Zugang)                   \
    D(G##_Abgang) D(G##_Verbrauch) D(G##_Ende) D(G##_Halbjahr)

#define AFA_ENUM_S(N, F) ab##N,
#define AFA_ENUM_D(N) ab##N,
enum TAfaBewegBetrag : int { AFA_BEWEG_BETRAEGE(AFA_ENUM_S, AFA_ENUM_D) abAnzahl };
#undef AFA_ENUM_S
#undef AFA_ENUM_D

class TAnlagegutBeweg : public TBaseAnlagegutBeweg {
    QK_OBJECT(TAnlagegutBeweg, TBaseAnlagegutBeweg, TRecordClassInfo)
public:
    ~TAnlagegutBeweg() override;

    // The amount's published name ("Buchwert_Ende"), its field prefix ("" when derived).
    static const char* BetragName(TAfaBewegBetrag b);
    static const char* BetragFeld(TAfaBewegBetrag b);
    static bool BetragGespeichert(TAfaBewegBetrag b) { return *BetragFeld(b) != 0; }

    // The amount as the register shows it: owned by the record, valid until the next setter,
    // whole-movement operation or move of the record to another row.
    TbetragRec* Betrag(TAfaBewegBetrag b);
    // Writes a stored amount's book and secondary parts; derived amounts raise.
    void SetzeBetrag(TAfaBewegBetrag b, const TbetragRec* value);

#define AFA_GETTER_S(N, F)                                                                                            \
    TbetragRec* L##N() { return Betrag(ab##N); }                                                                       \
    void S##N(const TbetragRec* value) { SetzeBetrag(ab##N, value); }
#define AFA_GETTER_D(N)                                                                                               \
    TbetragRec* L##N() { return Betrag(ab##N); }
    AFA_BEWEG_BETRAEGE(AFA_GETTER_S, AFA_GETTER_D)
#undef AFA_GETTER_S
#undef AFA_GETTER_D

    // Asset value that came in by a transfer in the first (second) half-year; added up.
    void AddAnlagewert_ZugangNachUmbuchung1(const TbetragRec* value);
    void AddAnlagewert_ZugangNachUmbuchung2(const TbetragRec* value);
    // Builds the twelve sums of all valuation reserves (once per cache lifetime).
    void CalcBewResSum();

    bool printing = false;
    bool istUmbuchenWeg = false;
    bool istUmbuchenZu = false;
    void SPrinting(bool v) { printing = v; }
    void SIstUmbuchenWeg(bool v) { istUmbuchenWeg = v; }
    void SIstUmbuchenZu(bool v) { istUmbuchenZu = v; }
    // 0 sum of all reserves, 1 hidden, 2 low-value items, 3 tax reliefs, 4 subsidies, 5 (and any
    // other) investment premium, 6 subsidies plus investment premium.
    int BewResModus = 0;
    // Whether the asset counts for interest; without it the asset's own flag is asked.
    std::function<bool()> OnGetIstZinsen;
    // The one zero amount in the book currency that blanked amounts return.
    TbetragRec* EmptyResult();

    bool GetIstZinsen();
    void ClearCache();

    // Relations.
    TDDEnum* LAbschreibungsart();
    void SAbschreibungsart(TDDEnum* value);
    TAnlagegutKateg* LAnlagegut_Kateg();
    void SAnlagegut_Kateg(TBaseAnlagegutKateg* value);
    TBuchungsjahr* LBuchungsjahr();
    void SBuchungsjahr(TBaseBuchungsjahr* value);

    // Whole-movement operations on the record buffer (nothing is written to the table).
    void AdditionBetraege(TAnlagegutBeweg& afaBew);
    bool EqualsBetraege(TAnlagegutBeweg& afaBew);
    bool EqualsBetraegeKateg(TBaseAFAKategorie& afaKategorie);
    // Anfang: only the openings; otherwise the second half-year's movements and, unless nurHJ2,
    // the first half-year's.
    void NulleBetraege(bool Anfang, bool nurHJ2);

    void Init() override;
    void CleanUp() override;
    void BeforeStateChange() override;
    void AssignTo(TPersistent* dest) override;
    void AfterInsert(int16_t status) override;
    void AfterUpdate(int16_t status) override;
    void AfterRemove(int16_t status) override;

private:
    TbetragRec* roh(TAfaBewegBetrag b);
    TbetragRec* berechne(TAfaBewegBetrag b);
    TbetragRec* zugangNachUmbuchung(int halbjahr);
    void addZugangNachUmbuchung(std::unique_ptr<TbetragRec>& halbjahr, const TbetragRec* value);
    TbetragRec* bewRes(TAfaBewegBetrag b);
    void dropZinsenUndUmbuchung(bool mitUmbuchung);

    std::array<std::unique_ptr<TbetragRec>, abAnzahl> fCache;
    std::array<std::unique_ptr<TbetragRec>, 12> fBewResSum;
    std::unique_ptr<TbetragRec> fEmptyResult;
    std::unique_ptr<TbetragRec> fAnlagewert_ZugangNachUmbuchung1;
    std::unique_ptr<TbetragRec> fAnlagewert_ZugangNachUmbuchung2;
    std::unique_ptr<TbetragRec> fAnlagewert_ZugangNachUmbuchung;
    std::unique_ptr<TbetragRec> fAnlagewert_HalbjahrNachUmbuchung;
    bool fInAssign = false;
    // The interest amounts hold sums added in, or were computed with the flag (-1: not yet).
    bool fZinsenAddiert = false;
    int8_t fZinsenMit = -1;
};
