#pragma once
// The process-wide index of the client's telephone numbers, used to name an incoming caller.
// Numbers are kept in one canonical digit form ("00" + country + area + subscriber) and searched
// by binary search; a caller number that extends a stored number finds it by its prefix.

#include <QtCore/QString>

#include <memory>
#include <utility>
#include <vector>

class TPhoneLookupItem {
public:
    QString AdresseNummer() const { return FAdresseNummer; }
    QString anyNumber() const { return FanyNumber; }
    QString DisplayName() const { return FDisplayName; }
    QString Firmenname() const { return FFirmenname; }
    QString id() const { return Fid; }
    QString Info1() const { return FInfo1; }
    QString Info2() const { return FInfo2; }
    QString Nachname() const { return FNachname; }
    QString normNumber() const { return FnormNumber; }
    QString Vorname() const { return FVorname; }

    void SetAdresseNummer(const QString& v) { FAdresseNummer = v; }
    void SetanyNumber(const QString& v) { FanyNumber = v; }
    void SetDisplayName(const QString& v) { FDisplayName = v; }
    void SetFirmenname(const QString& v) { FFirmenname = v; }
    void Setid(const QString& v) { Fid = v; }
    void SetInfo1(const QString& v) { FInfo1 = v; }
    void SetInfo2(const QString& v) { FInfo2 = v; }
    void SetNachname(const QString& v) { FNachname = v; }
    void SetnormNumber(const QString& v) { FnormNumber = v; }
    void SetVorname(const QString& v) { FVorname = v; }

private:
    QString FAdresseNummer, FanyNumber, FDisplayName, FFirmenname, Fid, FInfo1, FInfo2, FNachname,
        FnormNumber, FVorname;
};

// Owns its items.
class TPhoneLookupList {
public:
    int Count() const { return int(FItems.size()); }
    TPhoneLookupItem* Items(int index) const { return FItems.at(size_t(index)).get(); }
    TPhoneLookupItem* Add(std::unique_ptr<TPhoneLookupItem> item);
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TPhoneLookupItem>> FItems;
};

class TPhoneLookup {
public:
    TPhoneLookup() = default;
    TPhoneLookup(const TPhoneLookup&) = delete;
    TPhoneLookup& operator=(const TPhoneLookup&) = delete;

    // The process-wide instance, created on first use.
    static TPhoneLookup* glbPhoneLookup();
    // Frees the process-wide instance (package unload, tests).
    static void FreeGlbPhoneLookup();

    // The canonical digit form of a number in any notation.
    static QString NormalizeNumber(const QString& anyNumber);

    void AddEx(const QString& anyNumber, const QString& info1, const QString& info2, const QString& vorname,
               const QString& nachname, const QString& firmenname, const QString& displayName,
               const QString& adresseNummer, const QString& id);
    void Add(const QString& anyNumber, const QString& info1, const QString& info2);
    // The best entry for a calling number, or null; exactHit tells whether the whole number matched.
    TPhoneLookupItem* FindNumber(const QString& anyNumber, bool& exactHit) const;
    bool HasNumberAdresse(const QString& anyNumber) const;
    bool HasNumberAnsp(const QString& anyNumber) const;
    int GetCount() const { return FPhoneLookupItems.Count(); }
    void Clear();

private:
    // Sorted by canonical number, duplicates accepted (stable: equal numbers keep their order).
    using TSortedList = std::vector<std::pair<QString, TPhoneLookupItem*>>;
    static void Insert(TSortedList& list, const QString& key, TPhoneLookupItem* item);
    // Index of the first entry not below key; found tells whether it equals key.
    static size_t Find(const TSortedList& list, const QString& key, bool& found);
    static bool Has(const TSortedList& list, const QString& anyNumber);

    TSortedList FPhoneLookupSl;
    TSortedList FPhoneLookupSlAdresse;
    TSortedList FPhoneLookupSlAnsp;
    TPhoneLookupList FPhoneLookupItems;
};

inline TPhoneLookup* glbPhoneLookup() { return TPhoneLookup::glbPhoneLookup(); }
