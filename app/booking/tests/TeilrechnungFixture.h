#pragma once
// Invoices of a customer with their open items, each with a project and the down-payment flag, for
// the choice of the down-payment invoices of a final invoice.

#include "app/booking/TeilrechnungsMgr.h"

#include "datamodel/posting/tests/OPUtilsFixture.h"

#include <QtCore/QStringList>

class TeilrechnungFixture : public OPUtilsFixture {
protected:
    // An invoice of betrag posted on kto with its item (number nr, on day tag of March 2024).
    int32_t rechnung(int32_t kto, const char* nr, int tag, const char* betragText, const char* projekt, bool akonto,
                     int32_t waehrung = 0)
    {
        const TDateTime d = datum(2024, 3, tag);
        auto kb = buchen(kto, erloes, betragText, rechnungArt, nr, d);
        const int32_t id = op(kto, nr, d, [&](TOPHeader& o) {
            o.SProjektnummer(QString::fromLatin1(projekt));
            o.fIstAkontoRechnung = akonto;
            o.fBelegart_ID = rechnungArt;
            if (waehrung != 0)
                o.fWaehrung_ID = waehrung;
        });
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        auto b = betrag(betragText);
        gebucht([&] { EXPECT_NE(ErstelleOPBewegungenDirekt(o, kb.get(), &b, nullptr, nullptr, nullptr), 0); });
        return id;
    }

    // The journal line behind the item's origin.
    static void ursprungsZeile(int32_t opID, TBaseJournalZeile& zeile)
    {
        TOPHeader o;
        ASSERT_TRUE(lies(o, opID));
        TOPBewegung* ent = o.LEntstehung();
        ASSERT_NE(ent, nullptr);
        TBaseKontoBewegung kb;
        ASSERT_TRUE(OPLiesID(kb, ent->fKontoBew_ID));
        ASSERT_TRUE(OPLiesID(zeile, kb.fJouZeile_ID));
    }

    // Gives the journal line behind the item's origin a booking text.
    static void buchungstextSetzen(int32_t opID, const char* text)
    {
        TBaseJournalZeile zeile;
        ursprungsZeile(opID, zeile);
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        zeile.SBuchungstext(QString::fromUtf8(text));
        gebucht([&] { zeile.GetPB()->Update(); });
    }

    void suche(TTeilrechnungsMgr& mgr, int32_t schlussID)
    {
        TOPHeader s;
        ASSERT_TRUE(lies(s, schlussID));
        mgr.SSchlussrechnung(&s);
        mgr.SucheTeilrechnungen();
    }

    static QStringList nummern(TTeilrechnungsMgr& mgr)
    {
        QStringList l;
        for (int i = 0; i < mgr.TeilrechnungListe().Count(); ++i)
            l << mgr.TeilrechnungListe().Items(i)->LOP()->LOP_Nummer();
        return l;
    }
};
