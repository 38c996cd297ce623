// The settlement-reference look-up from the main menu: the sums by the words of the booking texts
// and the removal of an account's tiny open items, which compares amounts of either sign, asks
// first and leaves processed vouchers alone.

#include "app/kore/FSixSuche.h"
#include "app/kore/tests/KoreFixture.h"

#include "base/controls/MkCtrlsSpeed.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

// Every test works on one clearing account, "1600". The usual path is to post vouchers with
// posten, drive the dialog through oeffnen, then ask gibt which vouchers are left.
class SixSuche : public KoreBuchung {
protected:
    void SetUp() override
    {
        KoreBuchung::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so it is checked here
        // before an account is added to a half-built fixture.
        if (HasFatalFailure())
            return;
        verrechnung = sachkontoMitOP("1600");
    }
    // A voucher on the clearing account with its open item of the amount (negative: a credit).
    int32_t posten(const char* nr, const char* betragText, const char* text = "Gebühr", int tag = 1)
    {
        // The sign chooses the side and is then cut off: "-0.04" posts 0.04 with the bank account
        // first and the clearing account second, while "0.05" posts the other way round.
        const bool haben = betragText[0] == '-';
        const char* b = haben ? betragText + 1 : betragText;
        const auto ids = belegBuchen(rechnungArt, nr, datum(2024, 3, tag), 0, {{haben ? bank : verrechnung, haben ? verrechnung : bank, b}});
        // The clearing account's own line is needed, which is the second id of the pair for a
        // credit and the first otherwise.
        auto kb = kbLesen(haben ? ids[0].second : ids[0].first);
        // The text goes onto the journal line afterwards, because the posting call takes none and
        // the look-up groups by these words.
        gebucht([&] {
            TJournalZeile z;
            ASSERT_TRUE(OPLiesID(z, kb->fJouZeile_ID));
            z.SBuchungstext(QString::fromUtf8(text));
            z.GetPB()->Update();
        });
        const int32_t id = op(verrechnung, nr, datum(2024, 3, tag));
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        // The local variable hides the member function of the same name, hence the explicit this.
        // The amount carries no sign, since the side posted already expresses it.
        auto betrag = this->betrag(b);
        EXPECT_NE(ErstelleOPBewegungenDirekt(o, kb.get(), &betrag, nullptr, nullptr, nullptr), 0);
        // The journal header is the voucher itself, so its id lets a test check later whether the
        // voucher was deleted.
        return kb->fJouHead_ID;
    }
    static bool gibt(int32_t jh)
    {
        TJournalHeader h;
        return OPLiesID(h, jh);
    }
    void oeffnen(const std::function<void(TfmSixSuche*)>& tun)
    {
        const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miExtrasSonstigesSixSuche"));
        ASSERT_TRUE(bool(befehl)) << "installed by the program's start";
        // The handler has to be registered before the command runs, because the dialog opens
        // inside that call. It closes the dialog itself once the test's steps are done.
        ui.services.ExpectModal(QStringLiteral("fmSixSuche"), [&](TFormBase* f) {
            auto* d = static_cast<TfmSixSuche*>(f);
            tun(d);
            d->close();
        });
        befehl(nullptr);
    }
    int32_t verrechnung = 0;
};

// The limit is probed from both sides: 0.05 and -0.04 must go, 50 must stay, and so must -5, which
// a signed comparison would take for smaller than any limit.
TEST_F(SixSuche, TinyOpenItemsOfEitherSignLoseTheirVouchersAfterTheQuestion)
{
    const int32_t klein = posten("C1", "0.05");
    const int32_t kleinHaben = posten("C2", "-0.04");
    const int32_t negativ = posten("C3", "-5");
    const int32_t gross = posten("C4", "50");
    const int32_t verarbeitet = posten("C5", "0.03");
    // The mark is set after posting, so C5 differs from the deletable C1 only in being processed,
    // not in having a large amount.
    gebucht([&] {
        TJournalHeader h;
        ASSERT_TRUE(OPLiesID(h, verarbeitet));
        h.fVerarbeitet = true;
        h.GetPB()->Update();
    });
    oeffnen([&](TfmSixSuche* d) {
        QApplication::setActiveWindow(d);
        // The account is typed and left with Tab, so it passes through the edit's own key and
        // focus handling as it would for a user.
        d->edKonto->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        QTest::keyClicks(d->edKonto, QStringLiteral("1600"));
        QTest::keyClick(d->edKonto, Qt::Key_Tab);
        QApplication::processEvents();
        // Answered No first: nothing goes.
        ui.services.ExpectMessage(QStringLiteral("Die Buchungen dieser offenen Posten löschen?"), mrNo);
        d->Button1->click();
        EXPECT_TRUE(gibt(klein));
        ui.services.ExpectMessage(QStringLiteral("Die Buchungen dieser offenen Posten löschen?"), mrYes);
        d->Button1->click();
        EXPECT_TRUE(d->edResult->toPlainText().contains(QStringLiteral("ist verarbeitet")));
    });
    EXPECT_FALSE(gibt(klein));
    EXPECT_FALSE(gibt(kleinHaben)) << "a tiny credit item qualifies by its absolute amount";
    EXPECT_TRUE(gibt(negativ)) << "a negative open sum of 5.00 is no tiny item";
    EXPECT_TRUE(gibt(gross));
    EXPECT_TRUE(gibt(verarbeitet)) << "a processed voucher stays";
}

// The postings on days 1 and 2 add up to 10 + 2 = 12 under G123, and the two identical ones on
// days 3 and 4 to 7 + 7 = 14 under Visa.
TEST_F(SixSuche, TheLookUpSumsTheAmountsOfAReferenceByTheWordsOfTheirTexts)
{
    // One open item per posting: the same reference on different days.
    posten("S100", "10", "Six G123 Zahlung", 1);
    posten("S100", "2", "Six G123 Zahlung Spesen", 2);
    posten("S100", "7", "Six Karte Visa Zahlung", 3);
    posten("S100", "7", "Six Karte Visa Zahlung", 4);
    posten("S100", "1", "kurz", 5);
    oeffnen([&](TfmSixSuche* d) {
        d->edSixNummer->setText(QStringLiteral("S100"));
        d->nbOK->click();
        const QString r = d->edResult->toPlainText();
        EXPECT_TRUE(r.contains(QStringLiteral("\nG123 12") + FormatSettings().DecimalSeparator + QStringLiteral("00\n")))
            << "a charge folds into its base line under the G1 word: " << r.toStdString();
        EXPECT_TRUE(r.contains(QStringLiteral("\nVisa 14"))) << "otherwise the third word";
        EXPECT_TRUE(r.contains(QStringLiteral("\nSix Karte Visa Zahlung 7"))) << "the second identical posting is listed as repeated";
        EXPECT_TRUE(r.contains(QStringLiteral("\n-\n")));
        // The prefix matches any day from 1 to 9 of March 2024. Five postings less the "Spesen"
        // one on the 2nd leave four dates.
        EXPECT_EQ(r.count(QStringLiteral("2024030")), 4) << "every posting but the charge is dated";
    });
}
