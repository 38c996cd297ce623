// The dialog's line save rebooks a down-payment invoice onto the client's liability account.

#include "BuchenDFixture.h"

#include "app/booking/BuchenAutoOP.h"
#include "app/booking/FTeilrechnungAuswahl.h"
#include "base/controls/CCtrlsLists.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "datamodel/records/DMandantKlEinst.h"

#include <QtGui/QStandardItemModel>
#include <gtest/gtest.h>

namespace {

// Adds the two rebooking accounts to the booking dialog fixture. SetUp stores only the accounts; a
// test that needs the rebooking switches it on itself, and TearDown switches it off again.
class BuchenDAutoOP : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be
        // checked here before the settings are used.
        if (HasFatalFailure())
            return;
        autoOPPassiv = konto("3520");
        autoOPAufwand = konto("5020", saAufwand);
        MandantDivEinstellung2->SetAkontoRechUmbPassivKto_ID(autoOPPassiv);
        MandantDivEinstellung2->SetAkontoRechUmbAufwKto_ID(autoOPAufwand);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed SetUp, when the settings may not exist. The switch is
        // reset before the base class takes its own state down.
        if (MandantDivEinstellung2)
            MandantDivEinstellung2->SetAkontoRechUmbuchung(false);
        BuchenD::TearDown();
    }

    // The booking lines of the only voucher with their text, and the rebooking movements' sides.
    static QStringList autoOPZeilenTexte()
    {
        QStringList r;
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        // Status 0 means a record was read; the first other status ends the walk.
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next()) {
            QString t = z.LBuchungstext();
            // The text may carry a NUL and what follows it; cutting there lets it compare equal to
            // a plain literal such as "Anzahlung".
            if (const qsizetype e = t.indexOf(QChar(0)); e >= 0)
                t.truncate(e);
            r << t;
        }
        return r;
    }

    int32_t autoOPPassiv = 0, autoOPAufwand = 0;
};

TEST_F(BuchenDAutoOP, AnInvoiceAddedToADownPaymentItemIsRebookedWithItsLine)
{
    MandantDivEinstellung2->SetAkontoRechUmbuchung(true);
    // The down-payment item the bookkeeper adds the invoice to.
    op(kundeKto, "R8", tag(2024, 4, 1), [](TOPHeader& o) { o.fIstAkontoRechnung = true; });
    // Only a down-payment invoice is added to a down-payment item: the document type books one.
    gebucht([&] {
        TBaseBelegart art;
        art.SetKeyID(rechnungArt);
        art.GetPB()->Curr();
        art.fAkontoRechnung = true;
        art.GetPB()->Update();
    });
    oeffnen();
    // The answer is queued before typing, because the message comes up while the line is being
    // saved.
    ui.services.ExpectMessage(QStringLiteral("Neuer OP für 20001 konnte NICHT angelegt werden!"), mrYes);
    tippen({"01042024", "1", "R8", "20001", "4000", "240", "Anzahlung"});
    // One typed line must leave two booking lines: the invoice itself and the automatic rebooking
    // after it.
    EXPECT_EQ(autoOPZeilenTexte(), QStringList({QStringLiteral("Anzahlung"), QStringLiteral("autom. Umbuchung")}));
    int gefunden = 0;
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
        // The rebooking posts the full 240 twice: in credit on the liability account 3520 and in
        // debit on the expense account 5020.
        if (m.fKonto_ID == autoOPPassiv) {
            ++gefunden;
            EXPECT_FALSE(bool(m.fSollbuchung)) << "the side of the revenue";
            EXPECT_EQ(Currency(m.fNetto_KB), C("240"));
        } else if (m.fKonto_ID == autoOPAufwand) {
            ++gefunden;
            EXPECT_TRUE(bool(m.fSollbuchung));
            EXPECT_EQ(Currency(m.fNetto_KB), C("240"));
        }
    }
    // The checks in the loop pass silently when no movement matches, so the count proves that both
    // sides exist, once each.
    EXPECT_EQ(gefunden, 2);
}

TEST_F(BuchenDAutoOP, AnOrdinaryInvoiceIsNotRebooked)
{
    // The switch is on here too, so the missing second line comes from the invoice, which has no
    // down-payment item behind it.
    MandantDivEinstellung2->SetAkontoRechUmbuchung(true);
    oeffnen();
    tippen({"01042024", "1", "R9", "20001", "4000", "240", "Rechnung"});
    EXPECT_EQ(autoOPZeilenTexte(), QStringList({QStringLiteral("Rechnung")}));
}

TEST_F(BuchenDAutoOP, AFinalInvoiceOfAProjectReversesItsDownPaymentInvoicesForTheAdministrator)
{
    // The down-payment invoice A1 of project P1.
    auto kb = buchen(kundeKto, erloes, "1000", rechnungArt, "A1", tag(2024, 3, 2));
    const int32_t a1 = op(kundeKto, "A1", tag(2024, 3, 2), [this](TOPHeader& o) {
        o.SProjektnummer(QStringLiteral("P1"));
        o.fIstAkontoRechnung = true;
        o.fBelegart_ID = rechnungArt;
    });
    {
        TOPHeader o;
        ASSERT_TRUE(lies(o, a1));
        auto b = betrag("1000");
        // Ties the booked movement to item A1 with the full 1000; a result of 0 means nothing was
        // created.
        gebucht([&] { ASSERT_NE(ErstelleOPBewegungenDirekt(o, kb.get(), &b, nullptr, nullptr, nullptr), 0); });
    }
    // The dialog has no project entry yet: the saved invoice's item is given its project here.
    BuchenDDialoge().NachSpeichern = [](TJournalHeader&, TJournalZeile& zeile) {
        zeile.ClearCache();
        TBaseOPBewegung b;
        TOPHeader o;
        if (TBaseKontoBewegung* k = zeile.FastSollKontoRec(); k && TBuchenAutoOP::ErsteOPBewegung(k->fID, b) && lies(o, b.fOPHeader_ID)) {
            o.SProjektnummer(QStringLiteral("P1"));
            gebucht([&] { o.GetPB()->Update(); });
        }
        return true;
    };
    // A failed ASSERT leaves the test early, so the global flag and the hook are reset by a
    // destructor and cannot leak into later tests.
    struct Zurueck {
        ~Zurueck()
        {
            InternerAdmin = false;
            BuchenDDialoge().NachSpeichern = nullptr;
        }
    } zurueck;
    // Finds the reversal voucher by its source text and returns its ID, or 0 when none has been
    // booked.
    auto storno = [] {
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (h.LQuelle() == QStringLiteral("Teilrechnung"))
                return int32_t(h.fID);
        return 0;
    };
    oeffnen();
    // Only the administrator is offered the reversal.
    tippen({"31032024", "1", "S0", "20001", "4000", "5000", "Schluss"});
    EXPECT_EQ(storno(), 0);

    InternerAdmin = true;
    QApplication::setActiveWindow(dialog);
    QApplication::processEvents();
    // The handler is registered before typing, since the selection opens during the save and
    // blocks it until it is answered. A window shortcut only fires in the active window, hence the
    // activation before F12 is sent.
    ui.services.ExpectModal(QStringLiteral("fmTeilrechnungAuswahl"), [](TFormBase* f) {
        auto* d = static_cast<TfmTeilrechnungAuswahl*>(f);
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
        // Only A1 may be offered, not the invoice S0 booked just before.
        ASSERT_EQ(d->fModel->rowCount(), 1);
        EXPECT_EQ(d->fModel->item(0, TfmTeilrechnungAuswahl::spNummer)->text(), QStringLiteral("A1"));
        QTest::keyClick(d->vtTeilrechnungen, Qt::Key_F12);
    });
    tippen({"01042024", "1", "S1", "20001", "4000", "5000", "Schluss"});
    // Nothing pending means the selection really was opened.
    EXPECT_EQ(ui.services.Pending(), 0);
    TJournalHeader kopf;
    ASSERT_TRUE(OPLiesID(kopf, storno())) << "the down payment is reversed into the final invoice";
    EXPECT_EQ(kopf.LBelegnummer().trimmed(), QStringLiteral("S1"));
    EXPECT_EQ(kopf.LBelegdatum().Value(), tag(2024, 4, 1).Value());
    // Sums what the reversal voucher alone posts on the customer account: the 1000 of A1 comes
    // back as -1000, while the final invoice's 5000 stands in another voucher and is left out.
    Currency kunde;
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
        if (m.fJouHead_ID == kopf.fID && m.fKonto_ID == kundeKto)
            kunde += Currency(m.fNetto_KB);
    EXPECT_EQ(kunde, C("-1000"));
    EXPECT_FALSE(TransactionActive());
}

} // namespace
