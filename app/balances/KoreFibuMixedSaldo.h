#pragma once
// The mixed cost-accounting and ledger balance list: cost movements of the ledger postings and the
// pure cost bookings (manual, charge-offs, allocations) summed along up to five chosen grouping
// columns, each entry with its period amount, its amount over the whole range and the totals of
// its groups. Nothing is written to the database.

#include "datamodel/posting/EinAusBaseDruckOptionen.h"
#include "datamodel/layouts/DMandantBase.h"

#include "base/utils/Rtl.h"

#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QString>

#include <array>
#include <map>
#include <memory>
#include <set>
#include <vector>

enum TKoreFibuMixedSaldoDatentyp : int {
    kfOhne = 0,
    kfSachkonto,
    kfKostenstelle,
    kfKostentraeger,
    kfKostenart,
    kfSachkontoLand,
    kfKostenstelleLand,
    kfKostentraegerLand,
    kfMonat,
    kfFixVariabel,
    kfBuchungsart,
};
inline constexpr int kKoreFibuDatentypen = kfBuchungsart + 1;
// The text of each kind, also the value of the "as text" accessors.
QString KoreFibuDatentypText(TKoreFibuMixedSaldoDatentyp t);

class TKoreFibuMixedSaldoMgr;

// The options of one list; the print run's custom print options of list 105.
class TKoreFibuMixedSaldoCfg : public TBaseDruckOptionen {
    QK_OBJECT(TKoreFibuMixedSaldoCfg, TBaseDruckOptionen, TClassInfo)
public:
    explicit TKoreFibuMixedSaldoCfg(TKoreFibuMixedSaldoMgr* parent = nullptr);
    ~TKoreFibuMixedSaldoCfg() override;

    TKoreFibuMixedSaldoMgr* Parent() const { return fParent; }

    QDate Von_Datum;
    QDate Bis_Datum() const { return fBis_Datum; }
    // Also decides JahreswerteImmer from the range and the columns set so far.
    void SetBis_Datum(const QDate& d);

    // Columns 1 to 6; other indexes read kfOhne and are not written.
    TKoreFibuMixedSaldoDatentyp GetDatentyp_Spalte(int index) const;
    void SetDatentyp_Spalte(int index, TKoreFibuMixedSaldoDatentyp t);
    QString GetDatentyp_SpalteAsText(int index) const;
    // An unknown text leaves the column as it was.
    void SetDatentyp_SpalteAsText(int index, const QString& text);

    int32_t Konto_ID = 0;
    int MaxLevel() const { return fMaxLevel; }
    bool Waelzen = true, Umlegen = true, Haendisch = true, Buchhaltung = true;
    bool KstAuswertung() const;
    bool KtrAuswertung() const;
    bool MonateEinzeln() const;
    QDate Von_DatumEff() const;
    QDate BJ_Von_Datum() const { return Von_Datum; }
    bool JahreswerteImmer = true;
    QString VonProfit, BisProfit;
    bool LeereFiltern = false;

private:
    friend class TKoreFibuMixedSaldoMgr;
    TKoreFibuMixedSaldoMgr* fParent = nullptr;
    QDate fBis_Datum;
    std::array<TKoreFibuMixedSaldoDatentyp, 7> fSpalten {};
    int fMaxLevel = 0;
};

// One entry of the list. Levels and columns count from 1.
struct TKoreFibuMixedSaldo {
    Currency Betrag, Betrag_Soll, Betrag_Haben, BetragJahr;
    int32_t Konto_ID = 0, Sachkonto_ID = 0, Kostenart_ID = 0, Kostenstelle_ID = 0, Kostentraeger_ID = 0;
    QString Konto, Sachkonto, Kostenart, Kostenstelle, Kostentraeger;
    // The last day of the movement's month.
    QDate Monat;
    bool Fix = false;
    TKorebuchart Buchungsart = kbBuchhaltung;

    QString Gruppe_Code(int level) const { return gueltig(level) ? fCode[level - 1] : QString(); }
    QString Gruppe_Bezeichnung(int level) const { return gueltig(level) ? fBezeichnung[level - 1] : QString(); }
    Currency Gruppe_Summe(int level) const { return gueltig(level) ? fSumme[level - 1] : Currency(); }
    Currency Gruppe_Summe_Soll(int level) const { return gueltig(level) ? fSoll[level - 1] : Currency(); }
    Currency Gruppe_Summe_Haben(int level) const { return gueltig(level) ? fHaben[level - 1] : Currency(); }
    Currency Gruppe_SummeJahr(int level) const { return gueltig(level) ? fJahr[level - 1] : Currency(); }

private:
    friend class TKoreFibuMixedSaldoMgr;
    static bool gueltig(int level) { return level >= 1 && level <= 5; }
    std::array<QString, 5> fCode, fBezeichnung;
    // The public-sector number of the account, the state codes of cost centre and cost object.
    QString fSachkontoLand, fKstLand, fKtrLand;
    std::array<Currency, 5> fSumme, fSoll, fHaben, fJahr;
};

class TKoreFibuMixedSaldoMgr {
public:
    TKoreFibuMixedSaldoMgr();
    ~TKoreFibuMixedSaldoMgr();
    TKoreFibuMixedSaldoMgr(const TKoreFibuMixedSaldoMgr&) = delete;
    TKoreFibuMixedSaldoMgr& operator=(const TKoreFibuMixedSaldoMgr&) = delete;

    TKoreFibuMixedSaldoCfg& Cfg() { return *fcfg; }
    const TKoreFibuMixedSaldoCfg& Cfg() const { return *fcfg; }
    // Computes the lists; a second run adds to them.
    void Start();
    bool IstMitKonto(int32_t kontoID) const { return fIstMitKontoList.count(kontoID) != 0; }
    // The period list, sorted after Start, and the range list.
    const std::vector<std::unique_ptr<TKoreFibuMixedSaldo>>& Saldo() const { return fSaldo.eintraege; }
    const std::vector<std::unique_ptr<TKoreFibuMixedSaldo>>& SaldoJahr() const { return fSaldoJahr.eintraege; }
    // The sort string of an entry in the period list (year mode: the range list's).
    QString SortString(const TKoreFibuMixedSaldo& e, bool jahrModus) const;

private:
    struct Liste {
        std::vector<std::unique_ptr<TKoreFibuMixedSaldo>> eintraege;
        QHash<QString, TKoreFibuMixedSaldo*> index;
    };
    struct Stamm {
        QString code, bezeichnung, land;
        int32_t sachkontoID = 0;
        TSachkontoart art = saBestand;
        std::array<int32_t, 4> landNr {};
        bool da = false;
    };
    void spaltenSchliessen();
    void kontoLesen(int32_t kontoID);
    void koreZuKontoBewegung(const TBaseKontoBewegung& m);
    bool filter(const TBaseKoreBewegung& k);
    void initFromRec(TKoreFibuMixedSaldo& e, const TBaseKontoBewegung* m, const TBaseKoreBewegung& k);
    void buchen(TKoreFibuMixedSaldo& scratch, bool periode);
    void gruppenSetzen(TKoreFibuMixedSaldo& e);
    QString teil(const TKoreFibuMixedSaldo& e, TKoreFibuMixedSaldoDatentyp t, bool jahrModus) const;
    void gruppenSummen();
    const Stamm& konto(int32_t id);
    const Stamm& sachkonto(int32_t id);
    const Stamm& stamm(std::map<int32_t, Stamm>& cache, int kind, int32_t id);

    std::unique_ptr<TKoreFibuMixedSaldoCfg> fcfg;
    Liste fSaldo, fSaldoJahr;
    std::set<int32_t> fIstMitKontoList;
    std::map<int32_t, Stamm> fKonten, fSachkonten, fKostenarten, fKostenstellen, fKostentraeger, fProfitcenter;
};
