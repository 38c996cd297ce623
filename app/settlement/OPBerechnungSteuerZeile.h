#pragma once
// The on-account and cash-basis tax rows an open item of a settlement merges and reverses, and
// the discount split rows grouped by account.

#include "app/settlement/OPBerechnungZeile.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"

#include <memory>
#include <vector>

// One on-account tax row: the tax and its base with the debit and credit movement of the transfer.
class TOPBerechnungAkontoZeile {
public:
    TOPBerechnungAkontoZeile();
    virtual ~TOPBerechnungAkontoZeile();

    // Own copies; none frees them.
    const TbetragRec* LBetrag() const { return fBetrag.get(); }
    void SBetrag(const TbetragRec* value);
    const TbetragRec* LBasisBetrag() const { return fBasisBetrag.get(); }
    void SBasisBetrag(const TbetragRec* value);
    TKontoBewegung* LSollKB() const { return fSollKB.get(); }
    void SSollKB(TBaseKontoBewegung* value);
    TKontoBewegung* LHabenKB() const { return fHabenKB.get(); }
    void SHabenKB(TBaseKontoBewegung* value);
    Currency LProzent() const { return FProzent; }
    void SProzent(Currency value) { FProzent = value; }

    // The same transfer: same accounts and VAT-return accounts on each side, same rate.
    virtual bool IstGleich(const TOPBerechnungAkontoZeile& other) const;
    // The reversing transfer: the sides crossed, same rate.
    virtual bool IstGegenteil(const TOPBerechnungAkontoZeile& other) const;
    virtual void DebugPrint() const;

protected:
    QString kontenText() const;

private:
    std::unique_ptr<TbetragRec> fBetrag, fBasisBetrag;
    std::unique_ptr<TKontoBewegung> fSollKB, fHabenKB;
    Currency FProzent;
};

// One cash-basis tax row: as an on-account row, and the VAT-id periods of the movements must
// match side by side.
class TOPBerechnungVereinnahmtZeile : public TOPBerechnungAkontoZeile {
public:
    bool IstGleich(const TOPBerechnungAkontoZeile& other) const override;
    bool IstGegenteil(const TOPBerechnungAkontoZeile& other) const override;
    void DebugPrint() const override;
};

// The discount split rows of one account with the sum of their amounts.
class TOPBerechnungItemG2Item {
public:
    TOPBerechnungItemG2Item();
    ~TOPBerechnungItemG2Item();

    int LListe2Count() const { return int(FListe2.size()); }
    const TOPBerechnungItemSkontoAufteilung& LListe2(int index) const { return *FListe2.at(size_t(index)); }
    // Adds a copy of the row.
    TOPBerechnungItemSkontoAufteilung& Hinzufuegen(const TOPBerechnungItemSkontoAufteilung& zeile);
    Currency LSumme() const { return FSumme; }
    void SSumme(Currency value) { FSumme = value; }
    int32_t LKonto_ID() const { return FKonto_ID; }
    void SKonto_ID(int32_t value) { FKonto_ID = value; }

private:
    std::vector<std::unique_ptr<TOPBerechnungItemSkontoAufteilung>> FListe2;
    Currency FSumme;
    int32_t FKonto_ID = 0;
};

class TOPBerechnungItemG2List {
public:
    // The group of the account, appended empty when there is none yet.
    TOPBerechnungItemG2Item& GetItemByKontoID(int32_t Konto_ID);
    int Count() const { return int(fItems.size()); }
    TOPBerechnungItemG2Item& Items(int index) const { return *fItems.at(size_t(index)); }

private:
    std::vector<std::unique_ptr<TOPBerechnungItemG2Item>> fItems;
};

// One income/expense posting an income/expense takeover expects, read from its exchange file.
struct TCentInfo {
    QString Belegart; // name of the document type
    TDateTime Belegdatum;
    QString Belegnummer;
    QString BankKtonr;
    QString Ktonr; // the personal account
    TDateTime OPHeaderDatum;
    QString OPHeaderNummer;
    QString HauptkontoKtonr;
    Currency Brutto, Mwst, MwstProzent;
    QString line;
};

// The expected postings while a takeover runs (none otherwise): the income/expense lines of a
// settlement take their cents from the matching entry and use it up.
extern std::unique_ptr<std::vector<TCentInfo>> OPCentInfoListe;
