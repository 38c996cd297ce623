#pragma once
// A client with posted vouchers (customer, revenue and bank accounts) on which the settlement's
// item is the data model's open-item computation.

#include "app/settlement/OPAusgleich.h"

#include "datamodel/posting/tests/OPUtilsFixture.h"

#include "base/records/SSMkAccNotify.h"

#include <stdexcept>

// Fails the n-th write (insert, update or removal) of the record layer; -1 only counts them.
class OPSchreibFehler : public IDBChangeNotification {
public:
    explicit OPSchreibFehler(int n) : fehlerBei(n) { }
    void Notification(TDBChangeOp op, TRecord*) override
    {
        if ((op == coBeforeInsert || op == coBeforeUpdate || op == coBeforeRemove) && ++schreibvorgaenge == fehlerBei)
            throw std::runtime_error("injected write failure");
    }
    void BeginTransaction() override { }
    void EndTransaction() override { }
    void PrepareEndTransaction() override { }
    void AfterEndTransaction() override { }
    void AbortTransaction() override { }
    void PrepareAbortTransaction() override { }

    int fehlerBei;
    int schreibvorgaenge = 0;
};

class OPAusgleichFixture : public OPUtilsFixture {
protected:
    void SetUp() override
    {
        OPUtilsFixture::SetUp();
        OPAusgleichRegistrieren();
    }
    void TearDown() override
    {
        RegisterBaseOPBerechnung(nullptr);
        OPUtilsFixture::TearDown();
    }

    // A settlement of account kontoID over the total, dated beleg (the null date: none).
    std::unique_ptr<TOPZusammenfuehrung> ausgleichAuf(int32_t kontoID, const char* gesamt, TDateTime beleg = TDateTime())
    {
        auto opz = std::make_unique<TOPZusammenfuehrung>();
        TKonto konto;
        EXPECT_TRUE(OPLiesID(konto, kontoID));
        opz->SKonto(&konto);
        auto g = betrag(gesamt);
        opz->SGesamtBetrag(&g);
        opz->SBelegDatum(beleg);
        return opz;
    }
    std::unique_ptr<TOPZusammenfuehrung> kundenAusgleich(const char* gesamt, TDateTime beleg = TDateTime())
    {
        return ausgleichAuf(kundeKto, gesamt, beleg);
    }

    // A settlement that starts from the stored item hauptID, with its candidates.
    std::unique_ptr<TOPZusammenfuehrung> hauptAusgleich(int32_t hauptID)
    {
        TOPHeader oph;
        EXPECT_TRUE(lies(oph, hauptID));
        auto opz = std::make_unique<TOPZusammenfuehrung>();
        opz->SHauptOP(&oph);
        opz->OPListeErstellen(0, TDateTime(), nullptr);
        return opz;
    }

    // The primary amount, or a marker that no test expects for a missing record.
    static Currency pri(const TbetragRec* b) { return b ? b->LBetragPrimaer() : Currency(999999); }
};
