#pragma once
// The vendors checked for contractor liability: per vendor its entry in the query client's list
// (TSVAGHDAWS) and, for a payment run, its paid construction-service invoices with the choice of
// the 20 % and the 5 % part. The list of all vendors with an employer number feeds the
// employer-number evaluation.

#include "app/payments/SVAGHDAWS.h"

#include <QtCore/QString>

#include <cstdint>
#include <memory>
#include <vector>

class TLieferant;
class TSVAGHDARecMgr;
class TZahlungsZeileDetail;

// One paid invoice of the run (an own copy of the payment-line detail).
class TSVAGHDARecZVZDItm {
public:
    TSVAGHDARecZVZDItm();
    ~TSVAGHDARecZVZDItm();
    TZahlungsZeileDetail* zvzd() const { return Fzvzd.get(); }
    void Szvzd(TZahlungsZeileDetail* d);
    // The user's choice departs from the state before the form.
    bool Geaendert() const { return FGKKZahlung20 != FGKKOrigZahlung20 || FGKKZahlung5 != FGKKOrigZahlung5; }
    bool HatTeil() const { return FGKKZahlung20 || FGKKZahlung5; }

    std::unique_ptr<TZahlungsZeileDetail> Fzvzd;
    bool FGKKZahlung20 = false;
    bool FGKKZahlung5 = false;
    bool FGKKOrigZahlung20 = false;
    bool FGKKOrigZahlung5 = false;
    bool FGKKUserEdit = false;
    // Who changed the split earlier and when; empty without an earlier change.
    QString FGKKOrigUserEdit;
};

class TSVAGHDARecZVZDList {
public:
    TSVAGHDARecZVZDItm* Add(std::unique_ptr<TSVAGHDARecZVZDItm> i);
    int32_t Count() const { return int32_t(fItems.size()); }
    TSVAGHDARecZVZDItm* Items(int32_t n) const { return fItems.at(size_t(n)).get(); }

private:
    std::vector<std::unique_ptr<TSVAGHDARecZVZDItm>> fItems;
};

// One vendor with its entry in the query client's list.
class TSVAGHDARecItm {
public:
    explicit TSVAGHDARecItm(TSVAGHDARecMgr* parent) : FParent(parent) { }
    ~TSVAGHDARecItm();
    TSVAGHDARecMgr* Parent() const { return FParent; }
    int32_t LieferantID() const { return FLieferantID; }
    // The vendor through the manager's cache of the two records read last; none when it is gone.
    TLieferant* Lieferant();
    // Another vendor registers its employer number with the query client; none clears the id.
    void SLieferant(TLieferant* l);
    TDienstgebernummernItem* Info() const { return FInfo; }
    TSVAGHDARecZVZDList& zvzd();
    bool HatRechnungen() const { return FZvzdList && FZvzdList->Count() > 0; }
    // Both parts wanted by the rule: not on the exempt list and an employer number to have.
    bool Gewuenscht();

private:
    TSVAGHDARecMgr* FParent;
    int32_t FLieferantID = 0;
    TDienstgebernummernItem* FInfo = nullptr;
    std::unique_ptr<TSVAGHDARecZVZDList> FZvzdList;
};

class TSVAGHDARecList {
public:
    TSVAGHDARecItm* Add(std::unique_ptr<TSVAGHDARecItm> i);
    TSVAGHDARecItm* GetItemByID(int32_t lieferantID) const;
    int32_t Count() const { return int32_t(fItems.size()); }
    TSVAGHDARecItm* Items(int32_t n) const { return fItems.at(size_t(n)).get(); }
    void Clear() { fItems.clear(); }

private:
    std::vector<std::unique_ptr<TSVAGHDARecItm>> fItems;
};

class TSVAGHDARecMgr {
public:
    TSVAGHDARecMgr();
    ~TSVAGHDARecMgr();
    TSVAGHDARecList& Liste() { return FListe; }
    TSVAGHDAWS& Mgr() { return *FMgr; }
    // ZVModus false: every vendor with an employer number, in the order of that number; true:
    // the vendors already added. Then the query, with the company's own employer number.
    void Start(bool ZVModus);
    // The vendor record of the cache (read into the first place when neither holds it).
    TLieferant* LieferantLesen(int32_t id);

private:
    TSVAGHDARecList FListe;
    std::unique_ptr<TSVAGHDAWS> FMgr;
    std::unique_ptr<TLieferant> FLieferant1, FLieferant2;
};

