#pragma once
// Contractor liability of a payment run: per paid construction-service invoice of an Austrian
// subcontractor, whether the 20 % and the 5 % part go to the social-insurance vendor instead.
// The subcontractors are checked against the exempt list (TSVAGHDAWS), the user may change the
// choice in "AGH GKK Zahlungen Auswahl", and saving creates or undoes the rebookings in one
// transaction and notes the answer in each payment movement.

#include "app/payments/SVAGHDAWS.h"

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <cstdint>
#include <memory>
#include <vector>

class TfmZahlungsverkehrD;
class TLieferant;
class TSVAGHDARecMgr;
class TZahlungsverkehr;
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

// The check of one payment run.
class TSVAGHDAZV {
public:
    TSVAGHDAZV();
    ~TSVAGHDAZV();
    TZahlungsverkehr* ZV() const { return FZV.get(); }
    // Keeps an own copy of the run; none frees it.
    void SZV(TZahlungsverkehr* zv);
    void SZVFm(TfmZahlungsverkehrD* fm) { FZVFm = fm; }
    TSVAGHDARecMgr& Lieferanten() { return FLieferanten; }

    // The run's construction-service invoices per vendor with their earlier choice; unless
    // nurListeErstellen the query and the proposal.
    void Start(bool nurListeErstellen);
    // Both parts for every invoice without an earlier manual change, unless its vendor is exempt.
    void GKKVorschlagBerechnen();
    // Raises before anything is written when an employer number needed for a new payment is
    // missing or not of 9 characters.
    void DienstgebernummernPruefen();
    // Creates and undoes the rebookings of the choice and notes it in the payment movements, in
    // one transaction; sets the run copy's contractor-list time. The caller stores its run.
    void Speichern();

private:
    void speichernMit(TfmZahlungsverkehrD& fm);
    std::unique_ptr<TZahlungsverkehr> FZV;
    TSVAGHDARecMgr FLieferanten;
    TfmZahlungsverkehrD* FZVFm = nullptr;
};

// Starts the check under the wait indicator and shows the selection form centred on the main
// window: false when the run pays no construction services; anything but OK aborts silently
// ("Abbruch durch Benutzer!"). The caller saves after true.
bool HFUAuswahl(TSVAGHDAZV& mgr);

// The check of a payment run before it is issued: for a proposal without contractor-list time,
// the selection form when the run pays construction services; its choice saved and the time
// stored with the run. Cancelling the form aborts silently ("Abbruch durch Benutzer!").
void PruefeHFUListe(int32_t laufID);
