#pragma once
// Year items of the balance cache: the rows of one fiscal year and data kind, loaded from their
// SaldoCache record while it is valid, otherwise rebuilt from the client data and saved. A
// real-data item carries an override layer (manual values) and, for balances, a rebooking layer;
// a value read from it combines the three.

#include "app/balancecache/cache/SaldoCacheZeilen.h"


#include <memory>

class TSaldoCacheMgr;
class TSaldoCacheBJListKore;
class TSaldoCache;
class TMultiRecStream;

// Raised by a rebuild that a later part of the program would supply; the item stays unloaded and
// unsaved.
QK_DECLARE_EXCEPTION(ESaldoCacheNichtVerfuegbar, Exception);

class TSaldoCacheBJBase {
public:
    explicit TSaldoCacheBJBase(TSaldoCacheMgr* aParent) : fParent(aParent) { }
    virtual ~TSaldoCacheBJBase() = default;
    TSaldoCacheBJBase(const TSaldoCacheBJBase&) = delete;
    TSaldoCacheBJBase& operator=(const TSaldoCacheBJBase&) = delete;

    // The fiscal year: its id and dates (0 clears the id).
    void SBuchungsjahr(int32_t id, TDateTime von, TDateTime bis);

    virtual QString GetInfoText() const;
    virtual int DatenEbene() const { return 0; }
    virtual QString DatenArtKey() const;
    virtual void AddFromDataString(const QByteArray& s) = 0;
    // Whether the persisted record no longer shows the client data.
    virtual bool OrigDataHasChanged(const TSaldoCache& cacheData) const;
    // The persisted stream: a 4-byte row count, then every row's data string.
    virtual QByteArray WriteRows() const = 0;
    virtual int DataStringSize() const = 0;
    virtual bool HasData() const { return true; }
    void CheckData();
    virtual void Load();
    // Whether the loaded rows still show the persisted year: the record they were read from or
    // saved to is there with the same stamp and still valid (a writer since marks it invalid or
    // stamps the fiscal year). Without a persisted record the item always loads again.
    virtual bool Unveraendert() const;
    // Drops the rows; the next read loads the year again.
    void Entladen();
    virtual void ReCache() = 0;
    virtual void Save();

    // Relative month of a date or month: 1 is the fiscal year's first month.
    int DateToRel(TDateTime datum) const;
    int DateToRel(int jahr, int monat) const;
    // First or last day of the fiscal quarter that holds the date; the empty date outside the year.
    TDateTime Quartal(TDateTime datum, bool anfang) const;
    TSaldoCacheBJBase* NextBJ() const;
    TSaldoCacheBJBase* PrevBJ() const;

    TSaldoCacheArt Art = scaSaldo;
    int32_t Buchungsjahr_ID = 0;
    bool Loaded = false;
    QString OverrideCode;
    TSaldoCacheMgr* fParent;
    TDateTime BJ_Von_Datum, BJ_Bis_Datum;
    // A cost item's list of its cost centre or cost object; none for the others.
    TSaldoCacheBJListKore* bjList = nullptr;

protected:
    // Reads the rows from the record's stream: a row count, then that many data strings; false
    // (and no rows) when the stream is shorter than its count says.
    bool ReadRows(const QByteArray& daten);
    virtual void ClearRows() = 0;
    // Reads the rebuilt layers of this item after its own rows (the override classes refresh
    // against the real rows).
    virtual void LoadLayers() { }
    // The moment the rebuild began to read, stamped on the saved record instead of the save time:
    // a change committed after the read is then newer than the cache.
    TDateTime fLesezeit;

private:
    // Whether the persisted record of the year may be loaded as it stands.
    bool gueltig(const TSaldoCache& c) const;
    // Positions c on the persisted record of the year; false without one.
    bool zumSatz(TSaldoCache& c) const;
    void standMerken(const TSaldoCache& c);
    // The record the rows came from or went to: its id and stamp; 0 without one.
    int32_t fStandID = 0;
    double fStandZeit = 0;
};

class TSaldoCacheBJKontoBase : public TSaldoCacheBJBase {
public:
    using TSaldoCacheBJBase::TSaldoCacheBJBase;
    void AddFromDataString(const QByteArray& s) override;
    QByteArray WriteRows() const override;
    int DataStringSize() const override { return SaldoCacheKontoDatenGroesse; }
    void ClearRows() override { KontoList.Clear(); }
    // The value of the account's row (made when missing) over periods von..bis.
    virtual Currency Wert(int32_t Konto_ID, int von, int bis, bool prim, bool eb_soll, bool eb_haben, bool soll, bool haben,
                          TEAGldSpalteUmNachbuchungen umnach, TFristigkeit Fristigkeit);
    // The composition of a row's value with the override and rebooking layers: debit minus
    // credit; overridden says whether an override value entered it.
    Currency WertVonBis(const TSaldoCacheKonto& row, int von, int bis, bool prim, bool eb_soll, bool eb_haben, bool soll,
                        bool haben, TEAGldSpalteUmNachbuchungen umnach, TFristigkeit Fristigkeit, bool* overridden = nullptr) const;

    TSaldoCacheKontoList KontoList {this};
};

class TSaldoCacheBJOverrideKonto : public TSaldoCacheBJKontoBase {
public:
    using TSaldoCacheBJKontoBase::TSaldoCacheBJKontoBase;
    int DatenEbene() const override { return 1; }
    bool OrigDataHasChanged(const TSaldoCache&) const override { return false; }
    void ReCache() override { }
};

class TSaldoCacheBJKonto;

class TSaldoCacheBJUmbuchungenKonto : public TSaldoCacheBJKontoBase {
public:
    using TSaldoCacheBJKontoBase::TSaldoCacheBJKontoBase;
    int DatenEbene() const override { return 2; }
    void ReCache() override;
    TSaldoCacheBJKonto* OrigKonto = nullptr;
};

class TSaldoCacheBJKonto : public TSaldoCacheBJKontoBase {
public:
    using TSaldoCacheBJKontoBase::TSaldoCacheBJKontoBase;
    bool OrigDataHasChanged(const TSaldoCache& cacheData) const override;
    void ReCache() override;
    // An override row of the account with every debit and credit value at the marker.
    TSaldoCacheKonto* AddEmptyOverride(int32_t Konto_ID);
    // Marks every persisted real-data balance year invalid (a report structure was saved).
    static void InvalidateAlleUmbuchungen();

    std::unique_ptr<TSaldoCacheBJOverrideKonto> OverrideKonto;
    std::unique_ptr<TSaldoCacheBJUmbuchungenKonto> UmbuchungenKonto;
    bool Unveraendert() const override;

protected:
    void LoadLayers() override;
};

class TSaldoCacheBJAfaBase : public TSaldoCacheBJBase {
public:
    using TSaldoCacheBJBase::TSaldoCacheBJBase;
    void AddFromDataString(const QByteArray& s) override;
    QByteArray WriteRows() const override;
    int DataStringSize() const override { return SaldoCacheAfADatenGroesse; }
    void ClearRows() override { AfAList.Clear(); }
    // The real row's value; the override layer does not enter it.
    Currency AfAWert(int32_t Konto_ID, bool prim, TSaldoCacheAfABetragArt BetragArt);

    TSaldoCacheAfaKontoList AfAList {this};
};

class TSaldoCacheBJOverrideAfa : public TSaldoCacheBJAfaBase {
public:
    using TSaldoCacheBJAfaBase::TSaldoCacheBJAfaBase;
    int DatenEbene() const override { return 1; }
    bool OrigDataHasChanged(const TSaldoCache&) const override { return false; }
    void ReCache() override { }
};

class TSaldoCacheBJAfa : public TSaldoCacheBJAfaBase {
public:
    using TSaldoCacheBJAfaBase::TSaldoCacheBJAfaBase;
    bool OrigDataHasChanged(const TSaldoCache& cacheData) const override;
    void ReCache() override;
    TSaldoCacheAfAKonto* AddEmptyOverride(int32_t Konto_ID);
    bool hasOverride(const TSaldoCacheAfAKonto& row, bool prim, int Index) const;

    std::unique_ptr<TSaldoCacheBJOverrideAfa> OverrideAfa;
    bool Unveraendert() const override;

protected:
    void LoadLayers() override;
};

class TSaldoCacheBJKoreBase : public TSaldoCacheBJBase {
public:
    using TSaldoCacheBJBase::TSaldoCacheBJBase;
    QString DatenArtKey() const override;
    QString GetInfoText() const override;
    void AddFromDataString(const QByteArray& s) override;
    QByteArray WriteRows() const override;
    int DataStringSize() const override { return SaldoCacheKoreDatenGroesse; }
    void ClearRows() override { KoreList.Clear(); }
    bool HasData() const override { return KoreList.Count() > 0; }
    void Save() override;
    // The value of the row of cost type and profit centre, or 0 without one; the sign is the
    // opposite of the stored sum.
    Currency Wert(int32_t Koart_ID, int32_t Profitcenter_ID, int von, int bis, bool prim, bool Fixe, bool Variable,
                  bool Haendisch, bool Buchhaltung, bool Umlegen, bool Waelzen, TEAGldSpalteUmNachbuchungen umnach);
    Currency WertVonBis(const TSaldoCacheKore& row, int von, int bis, bool prim, bool Fixe, bool Variable, bool Haendisch,
                        bool Buchhaltung, bool Umlegen, bool Waelzen, TEAGldSpalteUmNachbuchungen umnach,
                        bool* overridden = nullptr) const;

    TSaldoCacheKoreList KoreList {this};
};

class TSaldoCacheBJOverrideKore : public TSaldoCacheBJKoreBase {
public:
    using TSaldoCacheBJKoreBase::TSaldoCacheBJKoreBase;
    int DatenEbene() const override { return 1; }
    bool OrigDataHasChanged(const TSaldoCache&) const override { return false; }
    void ReCache() override { }
    // Override rows do not feed the cost-type sums.
    void AddFromDataString(const QByteArray& s) override;
};

class TSaldoCacheBJKore : public TSaldoCacheBJKoreBase {
public:
    using TSaldoCacheBJKoreBase::TSaldoCacheBJKoreBase;
    void ReCache() override;
    // The cost-type sums are filled by the cost items that load; they never read or write a record.
    void Load() override;
    TSaldoCacheKore* AddEmptyOverride(int32_t Koart_ID, int32_t Profitcenter_ID);

    std::unique_ptr<TSaldoCacheBJOverrideKore> OverrideKore;

protected:
    void LoadLayers() override;

private:
    bool fNeuGebaut = false;
};
