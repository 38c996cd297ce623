/*
 * Six vouchers booked through the base fixture feed the tests, each with one bank and one revenue
 * movement. The service marks are not part of booking, so SetUp writes them afterwards onto the
 * revenue movement. Tests compare against the ids kept in the members, which are valid once SetUp
 * has run without a fatal failure.
 */
#pragma once
// The payment balance's tests: nations, national-bank service types (one valid only to the end
// of 2023) and revenue movements of 2024 marked with a service nation, type and side.

#include "app/booking/dialog/tests/BuchenDFixture.h"

class ZahlungsbilanzFixture : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        // A fatal assertion in the base only leaves the base's own SetUp, so it has to be asked
        // for here before anything is booked.
        if (HasFatalFailure())
            return;
        at = nation("XA", "AT", lrOesterreich);
        de = nation("XD", "DE", lrDeutschland);
        us = nation("XU", "US", lrKeine);
        a210 = leistungsart(210, TDateTime(0));
        a300 = leistungsart(300, datum(2023, 12, 31));
        // The row for at and the one of 20 December are there to be left out by a period that ends
        // on 30 November.
        const struct {
            int m, d;
            bool erloesSoll;
            const char* betrag;
            int32_t nation, art;
            bool export_;
        } belege[] = {
            {2, 10, false, "100", de, a210, true}, {5, 10, true, "40", de, a210, false}, {5, 11, false, "7", at, a210, false},
            {8, 1, false, "10", us, a300, false},  {8, 2, false, "10", us, a300, false}, {12, 20, false, "999", de, a210, false},
        };
        int n = 0;
        for (const auto& b : belege) {
            const QByteArray nr = "Z" + QByteArray::number(++n);
            const auto ids = b.erloesSoll ? belegBuchen(rechnungArt, nr.constData(), datum(2024, b.m, b.d), 0, {{erloes, bank, b.betrag}})
                                          : belegBuchen(rechnungArt, nr.constData(), datum(2024, b.m, b.d), 0, {{bank, erloes, b.betrag}});
            ASSERT_EQ(ids.size(), 1u);
            gebucht([&] {
                TBaseKontoBewegung kb;
                // The pair holds the debit movement first: with revenue debited its movement is
                // first, otherwise second.
                kb.SetKeyID(b.erloesSoll ? ids[0].first : ids[0].second);
                kb.GetPB()->Curr();
                kb.fOeNB_Leist_Nation_ID = b.nation;
                kb.fOeNB_Leistungsart_ID = b.art;
                kb.fOeNB_IstExport = b.export_;
                kb.GetPB()->Update();
            });
        }
    }
    static int32_t nation(const char* code, const char* iso, TLandesregel regel)
    {
        return qktest::MandantTestDb::Insert<TBaseNation>([&](TBaseNation& r) {
                   r.SCode(QString::fromLatin1(code));
                   r.SISO_Code(QString::fromLatin1(iso));
                   r.SInterne_Zuordnung_Nr(regel);
               })->fID;
    }
    static int32_t leistungsart(int code, TDateTime gueltigBis)
    {
        return qktest::MandantTestDb::Insert<TBaseOeNBLeistungsart>([&](TBaseOeNBLeistungsart& r) {
                   r.fCode = code;
                   // A zero date leaves the field unset, which gives a type without an end of
                   // validity, as for 210.
                   if (gueltigBis.Value() != 0)
                       r.SGueltigBis(gueltigBis);
               })->fID;
    }
    int32_t at = 0, de = 0, us = 0, a210 = 0, a300 = 0;
};
