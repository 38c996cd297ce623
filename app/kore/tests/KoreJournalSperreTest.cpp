// A voucher another workstation is booking or correcting holds its cost booking too: the cost
// booking form, and the movement browse's posting data, do not open on it and say who holds it;
// released, they open.

#include "app/kore/FKontoBewegungB.h"
#include "app/kore/FKoreJournalD.h"
#include "app/kore/tests/KoreFixture.h"
#include "app/masterdata/FKoreJournalB.h"
#include "app/services/Taetigkeit.h"
#include "app/services/tests/ZweiterPlatz.h"
#include "app/services/tests/ZweiterPlatzMandant.h"

#include "datamodel/core/DataModelUnits.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "tests/MandantTestDb.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>

namespace {

// The second workstation: opens the parent's client database and takes or releases the booking
// lock of a voucher on command ("sperren:<voucher>:<text>", "entsperren:<voucher>", "ende").
class KorePlatz : public ZweiterPlatzMandant {
protected:
    // ZweiterPlatzStarten is given this same name together with the location of the client
    // database, so both sides have to agree on it.
    const char* OrdnerVariable() const override { return "QK_KORE_ORDNER"; }
};

TEST_F(KorePlatz, Befehle)
{
    // Commands arrive split at the colons: "sperren:12:Beleg G2" gives w = {"sperren", "12",
    // "Beleg G2"}. The returned string is the answer that ZweiterPlatzBefehl hands back to the
    // parent, so the tests wait for "ok" before they go on. A missing word reads as an empty
    // string, and a missing or unreadable number as 0.
    ZweiterPlatzBefehle([](const QStringList& w) {
        if (w.value(0) == QLatin1String("sperren"))
            GlbTaetigkeitsMgr().StdSperren(false, taBuchen, nullptr, w.value(1).toInt(), w.value(2));
        else if (w.value(0) == QLatin1String("entsperren"))
            GlbTaetigkeitsMgr().StdEntsperren(false, taBuchen, nullptr, w.value(1).toInt());
        else
            return QStringLiteral("unbekannt");
        return QStringLiteral("ok");
    });
}

class KoreJournalSperre : public KoreBuchung {
protected:
    void TearDown() override
    {
        // The second process works in the database the base fixture set up, so it is ended before
        // that fixture is torn down. This also runs when a failed ASSERT has left the test before
        // its release command.
        ZweiterPlatzBeenden(platz);
        KoreBuchung::TearDown();
    }
    // Empty until ZweiterPlatzStarten fills it, so the teardown also meets it empty when a test
    // stops early.
    std::unique_ptr<QProcess> platz;
};

TEST_F(KoreJournalSperre, TheFormDoesNotOpenOnAVoucherAnotherWorkstationHolds)
{
    // Without an installed function the calls below would have nothing to run, hence ASSERT and
    // not EXPECT.
    ASSERT_TRUE(bool(TfmKoreJournalB::Detail())) << "installed by the program's start";
    const int32_t aufwand = konto("6000", saAufwand);
    koreVerteilung(aufwand, {"100"});
    const auto ids = belegBuchen(rechnungArt, "G2", datum(2024, 3, 5), 0, {{aufwand, bank, "80"}});
    gebucht([&] { ExtRemoteKoreBuchung2(kbLesen(ids[0].first).get(), true); });
    // Two different IDs are in play: the lock is taken on the voucher head (jh), while the form is
    // opened by the ID of a cost movement (koreID). The refusal therefore shows that the form gets
    // from the movement to its voucher before it opens.
    const int32_t jh = kbLesen(ids[0].first)->fJouHead_ID;
    const int32_t koreID = ersteKoreBewegung(ids[0].first);
    ASSERT_NE(koreID, 0);

    // Started only after the voucher and its cost booking exist, so that the lock names a voucher
    // already in the shared database.
    ASSERT_TRUE(ZweiterPlatzStarten(platz, QStringLiteral("KorePlatz.*"), QStringLiteral("QK_KORE_ORDNER"), dbMandant->fLocation));
    ASSERT_EQ(ZweiterPlatzBefehl(*platz, QStringLiteral("sperren:%1:Beleg G2").arg(jh)), QStringLiteral("ok"));
    try {
        TfmKoreJournalB::Detail()(koreID);
        ADD_FAILURE() << "the form opened on a held voucher";
    } catch (const EBenutzerTaetigkeitException& e) {
        // The whole message is compared: its last line is the text sent with the lock command,
        // which shows that the holder's own words cross from one process to the other.
        EXPECT_EQ(e.Message(), QStringLiteral("Datensatz wird bearbeitet durch:\r\n??\r\nBeleg G2"));
    }
    EXPECT_EQ(ui.services.Pending(), 0);

    ASSERT_EQ(ZweiterPlatzBefehl(*platz, QStringLiteral("entsperren:%1").arg(jh)), QStringLiteral("ok"));
    bool gezeigt = false;
    // Registered before the call, because the form runs modally inside it and the handler has to
    // close it. The flag proves that the handler ran, and the click on OK ends the form.
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
        gezeigt = true;
        qobject_cast<TfmKoreJournalD*>(form)->nbOk->click();
    });
    TfmKoreJournalB::Detail()(koreID);
    EXPECT_TRUE(gezeigt) << "released, the voucher opens";
}

// The movement browse's "&Buchungsdaten ändern..." (Alt+B) does not open the line editor while
// another workstation holds the voucher, or its cost accounting, and names the holder's text.
TEST_F(KoreJournalSperre, ThePostingDataOfAHeldVoucherAreNotOpenedFromTheMovementBrowse)
{
    // Both accounts are posted without a cost distribution being set up here; this test needs only
    // a voucher with a movement on the bank account.
    const auto ids = belegBuchen(rechnungArt, "G3", datum(2024, 3, 5), 0, {{bank, erloes, "80"}});
    const int32_t jh = kbLesen(ids[0].first)->fJouHead_ID;
    TKonto k;
    ASSERT_TRUE(OPLiesID(k, bank));
    std::unique_ptr<TfmKontoBewegungB> b(TFormBase::CreateForm<TfmKontoBewegungB>());
    b->SetFuerKonto(&k);
    b->Show();
    // The key press is sent to the focus widget, so the window has to be active and the list
    // focused with its line selected. Without that, Alt+B would have no target or no current line.
    QApplication::setActiveWindow(b.get());
    ASSERT_EQ(b->lvData->ItemCount(), 1);
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    b->lvData->setFocus();
    ASSERT_TRUE(ZweiterPlatzStarten(platz, QStringLiteral("KorePlatz.*"), QStringLiteral("QK_KORE_ORDNER"), dbMandant->fLocation));
    // The sign of the ID separates the two locks: for voucher 12, "sperren:12" holds the voucher
    // and "sperren:-12" its cost accounting. Each has its own message.
    const struct {
        int32_t id;
        const char* meldung;
    } sperren[] = {{jh, "Datensatz wird bearbeitet durch:"}, {-jh, "Datensatz wird in der Kostenrechnung bearbeitet durch:"}};
    // Every round releases its lock before the next one starts, so the second message can come
    // only from the negative ID.
    for (const auto& s : sperren) {
        SCOPED_TRACE(s.meldung);
        ASSERT_EQ(ZweiterPlatzBefehl(*platz, QStringLiteral("sperren:%1:Beleg G3").arg(s.id)), QStringLiteral("ok"));
        // The expectation has to stand before the key press, which shows the message. Pending()
        // dropping to 0 afterwards means that it was shown.
        ui.services.ExpectMessage(QString::fromUtf8(s.meldung) + QStringLiteral("\r\nBeleg G3"), mrOk);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
        EXPECT_EQ(ui.services.Pending(), 0) << "the message, and no line editor";
        ASSERT_EQ(ZweiterPlatzBefehl(*platz, QStringLiteral("entsperren:%1").arg(s.id)), QStringLiteral("ok"));
    }
    // Released, the line editor opens.
    ui.services.ExpectModal(QStringLiteral("fmJournalZeileD"), [&](TFormBase* f) { f->SetModalResult(mrCancel); });
    // The same key on the same line as in the loop, now with no lock held. The dialog is
    // cancelled, so the posting stays as it was.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_B, Qt::AltModifier);
    EXPECT_EQ(ui.services.Pending(), 0);
}

} // namespace
