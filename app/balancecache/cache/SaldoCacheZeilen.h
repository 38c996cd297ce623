#pragma once
// Rows of the balance cache: one G/L account, one cost type (optionally per profit centre) or one
// fixed-asset account of one year item, their lists with look-up indexes, and their fixed-size
// data strings as they are persisted in the segments of a SaldoCache record.

#include "datamodel/layouts/DMandantBase.h"

#include "base/utils/Rtl.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

enum TSaldoCacheArt : int32_t { scaSaldo = 0, scaBudget = 1, scaAfA = 2, scaMenge = 3, scaMengeBudget = 4 };

enum TSaldoCacheAfABetragArt : int32_t {
    scfAbgang,
    scfAFA_GWG,
    scfAnschaffungswert_Anfang,
    scfAnschaffungswert_Ende,
    scfAusserordentliche_AfA,
    scfBuchwert_Abgang,
    scfKumulierte_AfA_Abgang,
    scfAfA_kumuliert_Anfang,
    scfAfA_kumuliert_Ende,
    scfAbschreibung,
    scfBuchwert_Anfang,
    scfBuchwert_Ende,
    scfUmbuchung_Abgang,
    scfUmbuchung_Zugang,
    scfZugang,
};
constexpr int SaldoCacheAfABetragArten = 15;
// The names of the fixed-asset value kinds in their order, and the formula function of each.
extern const char* const SaldoCacheAfABetragArtNamen[SaldoCacheAfABetragArten];
QString SaldoCacheAfAFunktionsname(TSaldoCacheAfABetragArt art);


// The value that stands for "no override" in an override row: the real value applies.
constexpr Currency SaldoCacheKeinOverride = Currency::FromRaw(int64_t(0x8000000000000001ULL));
inline bool IstKeinOverride(Currency c) { return c == SaldoCacheKeinOverride; }

// Period indexes: 0 opening balance, 1..12 months of the fiscal year, 13 rebookings and
// post-closing bookings, and for cost rows 14 the total of 0..13.
constexpr int SaldoCacheKontoPerioden = 14;
constexpr int SaldoCacheKorePerioden = 15;
constexpr int SaldoCacheKontoDatenGroesse = 1811;
constexpr int SaldoCacheKoreDatenGroesse = 1689;
constexpr int SaldoCacheAfADatenGroesse = 257;

class TSaldoCacheKontoList;
class TSaldoCacheKoreList;
class TSaldoCacheAfaKontoList;

class TSaldoCacheKonto {
public:
    using TWerte = std::array<std::array<Currency, SaldoCacheKontoPerioden>, 2>; // [euro?][period]
    explicit TSaldoCacheKonto(TSaldoCacheKontoList* aParent = nullptr) : fParent(aParent) { }

    // soll true addresses the debit values; prim false the euro half.
    Currency GetWert(bool prim, int Index, bool soll) const;
    void SetWert(bool prim, int Index, bool soll, Currency Value);
    void AddWert(bool prim, int Index, bool soll, Currency Value) { SetWert(prim, Index, soll, GetWert(prim, Index, soll) + Value); }
    // The parts explicitly assigned to a term (1 short, 2 medium, 3 long); frAlle reads 0.
    Currency GetWert_F(bool prim, int Index, bool soll, TFristigkeit fristigkeit) const;
    void SetWert_F(bool prim, int Index, bool soll, TFristigkeit fristigkeit, Currency Value);
    // The value that belongs to a term: its explicit part, plus the unassigned part for the
    // default term; frAlle gives everything. An override marker comes back unchanged.
    Currency GetWert_Eff(bool prim, int Index, bool soll, TFristigkeit fristigkeit) const;

    QByteArray asDataString() const;
    // Raises ERangeError for a short string; a string without the end marker is ignored.
    void SetDataString(const QByteArray& s);

    int32_t Konto_ID = 0;
    QString Ktonr;
    TSachkontoart SachkontoArt = saBestand;
    TFristigkeit DefaultFristigkeit = frAlle;
    TSaldoCacheKontoList* fParent = nullptr;

private:
    TWerte& seite(bool soll) { return soll ? fWerte_S : fWerte_H; }
    const TWerte& seite(bool soll) const { return soll ? fWerte_S : fWerte_H; }
    TWerte* teil(bool soll, TFristigkeit f);
    const TWerte* teil(bool soll, TFristigkeit f) const;
    TWerte fWerte_S {}, fWerte_H {};
    TWerte fWerte_S_K {}, fWerte_S_M {}, fWerte_S_L {};
    TWerte fWerte_H_K {}, fWerte_H_M {}, fWerte_H_L {};
};

class TSaldoCacheKore {
public:
    // [euro?][art 0 bookkeeping, 1 manual, 2 charge-offs, 3 allocations][period 0..14]
    using TWerte = std::array<std::array<std::array<Currency, SaldoCacheKorePerioden>, 4>, 2>;
    explicit TSaldoCacheKore(TSaldoCacheKoreList* aParent = nullptr) : fParent(aParent) { }

    Currency GetWert(bool prim, int Index, int art, bool fix) const;
    void SetWert(bool prim, int Index, int art, bool fix, Currency Value);
    void AddWert(bool prim, int Index, int art, bool fix, Currency Value) { SetWert(prim, Index, art, fix, GetWert(prim, Index, art, fix) + Value); }
    // Adds every value of another row (both halves, fixed and variable, all origins and periods).
    void AddAlle(const TSaldoCacheKore& other);
    // Period 14 of every block becomes the sum of its periods 0..13; IsEmpty says whether any of
    // them is not 0.
    void SummenBilden();

    QByteArray asDataString() const;
    void SetDataString(const QByteArray& s);
    // The row's key in its list: cost type, then the profit centre when there is one.
    QString Schluessel() const { return Key(Koart_ID, Profitcenter_ID); }
    static QString Key(int32_t koart, int32_t profit);

    QString Code;
    int32_t Koart_ID = 0;
    int32_t Profitcenter_ID = 0;
    QString Profitcenter_Code;
    bool IsEmpty = true;
    int32_t Mengeneinheit_ID = 0;
    TSaldoCacheKoreList* fParent = nullptr;

private:
    TWerte fWerte_F {}, fWerte_V {};
};

class TSaldoCacheAfAKonto {
public:
    explicit TSaldoCacheAfAKonto(TSaldoCacheAfaKontoList* aParent = nullptr) : fParent(aParent) { }
    Currency GetWert(bool prim, int Index) const;
    void SetWert(bool prim, int Index, Currency Value);
    QByteArray asDataString() const;
    void SetDataString(const QByteArray& s);

    int32_t Konto_ID = 0;
    QString Ktonr;
    TSaldoCacheAfaKontoList* fParent = nullptr;

private:
    std::array<std::array<Currency, SaldoCacheAfABetragArten>, 2> fWerte {};
};

// An owning list of rows with hash indexes in place of the sorted string indexes; the lists below
// add their look-ups. Index entries are made when a row is added and removed with it.
template <class Row>
class TSaldoCacheRowList {
public:
    int Count() const { return int(fItems.size()); }
    Row* Items(int i) const { return fItems[size_t(i)].get(); }
    int IndexOf(const Row* r) const
    {
        for (size_t i = 0; i < fItems.size(); ++i)
            if (fItems[i].get() == r)
                return int(i);
        return -1;
    }
    auto begin() const { return fItems.begin(); }
    auto end() const { return fItems.end(); }
    void Clear()
    {
        fItems.clear();
        Reindex();
    }
    // Rebuilds the indexes after keys of rows changed.
    virtual void Reindex() = 0;
    virtual ~TSaldoCacheRowList() = default;

protected:
    std::vector<std::unique_ptr<Row>> fItems;
};

class TSaldoCacheKontoList : public TSaldoCacheRowList<TSaldoCacheKonto> {
public:
    explicit TSaldoCacheKontoList(void* aParent = nullptr) : fParent(aParent) { }
    void Reindex() override;
    TSaldoCacheKonto* Add(std::unique_ptr<TSaldoCacheKonto> row);
    void Remove(TSaldoCacheKonto* row);
    TSaldoCacheKonto* SearchItemByKontoID(int32_t Konto_ID) const;
    TSaldoCacheKonto* SearchItemByKtonr(const QString& Ktonr) const;
    // A new row gets the id and the short term as its default term.
    TSaldoCacheKonto* SearchOrCreateItemByKontoID(int32_t Konto_ID);
    void* fParent;

private:
    QHash<int32_t, TSaldoCacheKonto*> fNachID;
    QHash<QString, TSaldoCacheKonto*> fNachKtonr;
    mutable int32_t fLetzteID = 0;
    mutable TSaldoCacheKonto* fLetzte = nullptr;
};

class TSaldoCacheKoreList : public TSaldoCacheRowList<TSaldoCacheKore> {
public:
    explicit TSaldoCacheKoreList(void* aParent = nullptr) : fParent(aParent) { }
    void Reindex() override;
    TSaldoCacheKore* Add(std::unique_ptr<TSaldoCacheKore> row);
    void Remove(TSaldoCacheKore* row);
    // Never creates a row.
    TSaldoCacheKore* SearchItemByKoartID(int32_t Koart_ID, int32_t Profitcenter_ID) const;
    // Appends "@K<id>" for every row with that unit of measure.
    void FillKoartIDListByMengeneinheit(int32_t Mengeneinheit_ID, QStringList& KoartIDList) const;
    void* fParent;

private:
    QHash<QString, TSaldoCacheKore*> fNachKey;
    mutable int32_t fLetzteKoart = -2, fLetzteProfit = -2;
    mutable TSaldoCacheKore* fLetzte = nullptr;
};

class TSaldoCacheAfaKontoList : public TSaldoCacheRowList<TSaldoCacheAfAKonto> {
public:
    explicit TSaldoCacheAfaKontoList(void* aParent = nullptr) : fParent(aParent) { }
    void Reindex() override;
    TSaldoCacheAfAKonto* Add(std::unique_ptr<TSaldoCacheAfAKonto> row);
    void Remove(TSaldoCacheAfAKonto* row);
    TSaldoCacheAfAKonto* SearchItemByKontoID(int32_t Konto_ID) const;
    TSaldoCacheAfAKonto* SearchOrCreateItemByKontoID(int32_t Konto_ID);
    void* fParent;

private:
    QHash<int32_t, TSaldoCacheAfAKonto*> fNachID;
};

// The data-kind key of a year item: kind letter, layer suffix (the override code, or "+" and the
// override code for rebookings), and for cost items "S"/"T" with the cost centre or cost object.
QChar SaldoCacheArtBuchstabe(TSaldoCacheArt art);
QString SaldoCacheArtName(TSaldoCacheArt art);
QString SaldoCacheKoreLadeCode(int32_t Kst_ID, int32_t Ktr_ID);
QString SaldoCacheDatenArtKey(TSaldoCacheArt art, int ebene, const QString& overrideCode, const QString& koreLadeCode);
