#pragma once
// The financial plan: a weekly liquidity view around a start date. Every account that moves
// money has a plan line with three rows of weekly sums: what was booked or budgeted per month
// (B), what open items let expect (G) and what was paid (Z); the lines "UST" and "VST" carry the
// expected VAT payments. Each line also learns its payment delays (a distribution over day
// offsets) from the payments of its open items, and spreads expected amounts along them.

#include "base/utils/Rtl.h"

#include <QtCore/QDate>
#include <QtCore/QString>

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class TFinanzPlanMgr;

// Where a contribution came from.
class TFPInfo {
public:
    virtual ~TFPInfo();
    QString FKonto;
    int32_t FRefID = 0;
    int FKontoart = 2; // 0 customer, 1 vendor, 2 other
    QString FInfoText;
};
class TFPOPInfo : public TFPInfo {
public:
    QString FOP_Nummer;
    QDate FOP_Datum;
    int FNetto_Tage = 0;
    int FSkonto_Tage = 0;
};
class TFPKBInfo : public TFPInfo {
public:
    QDate FKB_Datum;
    QDate FUVA_Datum;
};
class TFPSaldoInfo : public TFPInfo {
public:
    bool FBudget = false;
    QDate FMonat;
};

template <class T>
class TFPInfoList {
public:
    T* GetOrCreate(int32_t id)
    {
        auto& p = fListe[id];
        if (!p) {
            p = std::make_unique<T>();
            p->FRefID = id;
        }
        return p.get();
    }
    int Count() const { return int(fListe.size()); }

private:
    std::map<int32_t, std::unique_ptr<T>> fListe;
};

class TFPOPInfos : public TFPInfoList<TFPOPInfo> {
public:
    void AddSkontoSumme(int kontoart, Currency skonto, Currency zahlung);
    // The discount rate of the kind in percent, to 2 decimals; 0 without payments.
    Currency GetSkontoRate(int kontoart) const;

private:
    std::array<Currency, 3> FSkontoSumme {}, FRechnungSumme {};
};
using TFPKBInfos = TFPInfoList<TFPKBInfo>;
using TFPSaldoInfos = TFPInfoList<TFPSaldoInfo>;

struct TFPDetailInfo {
    const TFPInfo* FInfo = nullptr;
    Currency FBetrag;
    Currency FProzentsatz;
};

struct TFPWoche {
    Currency FBetrag;
    std::vector<TFPDetailInfo> FDetailInfos;
};

// A distribution over the day offsets -300 .. 300.
class TFPTagesWerte {
public:
    static constexpr int kMin = -300, kMax = 300;
    void AddTag(int offset, Currency betrag);
    Currency GetTag(int offset) const;
    void SetTag(int offset, Currency betrag);
    Currency Summe() const { return FSumme; }
    int First() const { return FFirst; }
    int Last() const { return FLast; }
    bool Leer() const { return FSumme == Currency(); }

private:
    std::array<Currency, kMax - kMin + 1> FTag {};
    Currency FSumme;
    int FFirst = kMax, FLast = kMin;
};

// One row of a plan line: the weeks -60 .. 60 around the start date's week.
class TFPWochenListe {
public:
    static constexpr int kMin = -60, kMax = 60;
    explicit TFPWochenListe(const TFinanzPlanMgr& mgr) : FMgr(mgr) { }
    // The week of the index, made on first access (an index outside the grid: none).
    TFPWoche* GetWoche(int index);
    Currency Betrag(int index) const;
    // Adds the amount to the week of the day and records where it came from; days outside the
    // grid are dropped.
    void AddTag(const TFPInfo* info, QDate tag, Currency betrag, Currency prozent);
    // Splits the amount along the distribution so that the parts add up to it exactly.
    void AddWertVerteilt(const TFPTagesWerte& verteilung, const TFPInfo* info, Currency betrag, QDate tag);
    // Spreads the amount over the days of the month, the last day taking the rest.
    void AddMonat(const TFPInfo* info, Currency betrag, QDate monat);

private:
    const TFinanzPlanMgr& FMgr;
    std::array<std::unique_ptr<TFPWoche>, kMax - kMin + 1> FWoche;
};

class TFPWochenWerte {
public:
    TFPWochenWerte(const TFinanzPlanMgr& mgr, QString name);
    QString FBezeichnung;
    TFPWochenListe FBudget, FGeplant, FBezahlt;
    TFPTagesWerte FVerteilung;
};

class TFPWerte {
public:
    explicit TFPWerte(const TFinanzPlanMgr& mgr) : FMgr(mgr) { }
    TFPWochenWerte* AddOrCreate(const QString& name);
    TFPWochenWerte* Find(const QString& name) const;
    const std::vector<std::unique_ptr<TFPWochenWerte>>& Zeilen() const { return FZeilen; }

private:
    const TFinanzPlanMgr& FMgr;
    std::vector<std::unique_ptr<TFPWochenWerte>> FZeilen;
};

enum TFinanzPlanMgrDaten { fpLiquiditaet, fpOPUmsatzDetails };

class TFinanzPlanMgr {
public:
    TFinanzPlanMgr();
    virtual ~TFinanzPlanMgr();
    TFinanzPlanMgr(const TFinanzPlanMgr&) = delete;
    TFinanzPlanMgr& operator=(const TFinanzPlanMgr&) = delete;

    void SetStartDatum(QDate d);
    QDate StartDatum() const { return FStartDatum; }
    // The Monday of the start date's week.
    QDate Tag0() const { return FTag0; }
    // The week index of a day: whole weeks from day 0, rounded down.
    int WocheVon(QDate tag) const;
    void SetFinanzPlanDaten(std::set<TFinanzPlanMgrDaten> d) { FFinanzPlanDaten = std::move(d); }
    const std::set<TFinanzPlanMgrDaten>& FinanzPlanDaten() const { return FFinanzPlanDaten; }

    void Start();

    TFPWerte& Werte() { return FWerte; }
    const TFPWerte& Werte() const { return FWerte; }
    TFPOPInfos FOPInfos;
    TFPKBInfos FKBInfos;
    TFPSaldoInfos FBudgetInfos;

    // The VAT of a document is due on the 15th of the second month after it (plus a day: the
    // first of its month, two months on, 15 days later).
    static QDate UVAFaellig(QDate beleg);

    // A payment of an open item: its delay is learnt, row Z gets it, the VAT lines their shares.
    void AddZahlung(const TFPOPInfo* info, const QString& zeile, Currency betrag, Currency ust, Currency vst, QDate zahlung);
    // A booking on a money account outside the open items: row Z at its document date.
    void AddKontoBewegung(const TFPKBInfo* info, const QString& zeile, Currency betrag, Currency ust, Currency vst);
    // A month's value: spread over its days, along the line's payment delays when it has some.
    void AddMonatswert(const TFPSaldoInfo* info, const QString& zeile, Currency betrag, QDate monat);
    // An open item still to be paid: expected less the kind's discount rate, along the delays.
    void AddOffenenPosten(const TFPOPInfo* info, const QString& zeile, Currency vst, Currency ust, Currency offen);

protected:
    virtual void BeforeStart() { }
    virtual void AfterStart() { }

private:
    void ustEintraege(const TFPInfo* info, QDate faellig, Currency ust, Currency vst);

    QDate FStartDatum, FTag0;
    TFPWerte FWerte;
    std::set<TFinanzPlanMgrDaten> FFinanzPlanDaten {fpLiquiditaet};
};

// Writes a plan as semicolon-separated text: a header line, then per plan line and week three
// lines (B, G, Z) with week index, the week's Monday, line name, row letter and amount.
class TFinanzPlanMgrExport {
public:
    void SetFileName(const QString& name) { FFileName = name; }
    void SetMgr(const TFinanzPlanMgr* mgr) { Fmgr = mgr; }
    void Start();

private:
    QString FFileName;
    const TFinanzPlanMgr* Fmgr = nullptr;
};
