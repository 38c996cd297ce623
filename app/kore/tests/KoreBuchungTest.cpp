// The cost-posting interface as the program installs it: a booking typed in the booking dialog
// on an account with a three-way cost split, the discount of a clearing carrying the invoice's
// split, and the request protocol's amounts, remainders, re-allocations and replacements.

#include "app/kore/FKontoBewegungB.h"
#include "app/kore/FKoreJournalD.h"
#include "app/kore/tests/KoreFixture.h"
#include "app/booking/ZFlowBuchung.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlProfitcenter.h"
#include "datamodel/records/DMandantKlSpender.h"
#include "app/masterdata/FKostenart.h"
#include "app/services/HBBase.h"
#include "app/settlement/tests/OPAusgleichFixture.h"
#include "app/shell/FMainShared.h"
#include "base/records/SSMkAccNotify.h"
#include "base/utils/IniFiles.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QScopeGuard>

#include <stdexcept>

#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>

namespace {

// The rows of the cost booking form as "cost centre amount" texts.
std::vector<QString> formZeilen(TfmKoreJournalD* f)
{
    // Reads the texts as the form displays them. Amounts therefore carry the program's decimal
    // format, and expected values have to be built with dez.
    std::vector<QString> r;
    for (int i = 0; i < f->lvZeilen->rowCount(); ++i)
        r.push_back(f->lvZeilen->item(i, TfmKoreJournalD::spKostenstelle)->text() + u' '
                    + f->lvZeilen->item(i, TfmKoreJournalD::spBetrag)->text());
    return r;
}

} // namespace

// Each case gets a ledger account of its own with its own distribution, is typed like a user would
// do it, and is then compared with the stored cost movements.
TEST_F(KoreBuchung, AnExpenseTypedInTheBookingDialogCarriesItsThreeWayCostSplitToTheCent)
{
    ASSERT_TRUE(bool(BuchenDDialoge().KoreErfassen)) << "installed by the program's start";
    // Stored shares with four decimals: the old two-decimal rounding never reached 100 percent.
    const struct {
        // In the first case 33.33 + 33.33 leaves 33.34. In the second the shares add up to only
        // 99.9999: 1000.01 gives 333.34 twice and the rest of 333.33. In the third 0.05 gives 0.03
        // (from 0.025) and 0.02 (from 0.0167), which leaves 0.
        std::initializer_list<const char*> werte;
        const char *nr, *ktonr, *betrag;
        std::vector<const char*> erwartet;
    } faelle[] = {
        {{"33.3333", "33.3333", "33.3334"}, "1", "6000", "100,00", {"33.33", "33.33", "33.34"}},
        {{"33.3333", "33.3333", "33.3333"}, "2", "6100", "1000,01", {"333.34", "333.34", "333.33"}},
        {{"50", "33.3333", "16.6667"}, "3", "6200", "0,05", {"0.03", "0.02", "0"}},
    };
    // Has to exist before the first booking, as it collects only what is logged during its
    // lifetime.
    TSammelBroadcastRecv log(TLogMessage::Klasse, TLogMessage::StandardLevel);
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.ktonr);
        const int32_t konto = kontoVon(sachkonto(f.ktonr, saAufwand));
        koreVerteilung(konto, f.werte);
        // The dialog is opened in the first pass only and then reused. Later passes type their
        // line into the same dialog.
        if (!dialog)
            oeffnen();
        tippen({"15032024", "1", QStringLiteral("B") + QLatin1String(f.nr), QString::fromLatin1(f.ktonr), "2800",
                QString::fromLatin1(f.betrag), "Aufwand"});
        // The 0 stands for movements of any voucher. One is enough to expect, since no other case
        // books on this account.
        const auto kbs = kontoBewegungen(konto, 0);
        ASSERT_EQ(kbs.size(), 1u);
        const auto z = bewegungen(kbs[0]);
        ASSERT_EQ(z.size(), 3u);
        const char* codes[] = {"K1", "K2", "K3"};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(z[i].kst, QLatin1String(codes[i]));
            EXPECT_EQ(z[i].betrag, C(f.erwartet[i])) << i;
        }
        // The typed amount has a decimal comma while C reads a point. The copy is needed because
        // replace changes the string in place.
        QString b = QString::fromLatin1(f.betrag);
        EXPECT_EQ(summe(z), C(b.replace(u',', u'.').toLatin1().constData())) << "the line's amount to the cent";
    }
    // The balances must add up to all three cases together: 100.00 + 1000.01 + 0.05 = 1100.06.
    EXPECT_EQ(monatsSalden(), C("1100.06")) << "the cost balances follow the movements";
    EXPECT_TRUE(log.Texte().filter(QStringLiteral("Kore-Buchung:")).isEmpty()) << "a complete split stays closed and logs nothing";
}

namespace {

// Adds the shared way to a discount movement. The distribution of the revenue account has to be
// set before skontoGenommen is called, because the invoice's split is posted from it there.
class KoreSkonto : public KoreBuchung {
protected:
    // An invoice of 120 on the revenue account, split by its distribution, paid with 110 and a
    // discount of 10 taken in the clearing: the discount's movement on the revenue account.
    int32_t skontoGenommen();
};

} // namespace

TEST_F(KoreSkonto, ADiscountTakenInTheClearingCarriesTheInvoicesCostSplit)
{
    // The discount of 10 must be divided like the invoice: 33.3333 percent gives 3.33 twice, and
    // the last line gets 3.34.
    koreVerteilung(erloes, {"33.3333", "33.3333", "33.3334"});
    const auto z = bewegungen(skontoGenommen());
    ASSERT_EQ(z.size(), 3u);
    EXPECT_EQ(z[0].betrag, C("3.33"));
    EXPECT_EQ(z[1].betrag, C("3.33"));
    EXPECT_EQ(z[2].betrag, C("3.34")) << "the last line takes the rest";
    EXPECT_EQ(z[2].kst, QStringLiteral("K3"));
    EXPECT_EQ(summe(z), C("10"));
}

// The correction run (which sets the correction mode around its re-posting) gives a discount
// line whose distribution names no cost centre the cost centre of the invoice's first cost line;
// outside it such a line is refused.
TEST_F(KoreSkonto, InCorrectionModeADiscountWithoutCostCentreTakesTheInvoicesFirstCostCentre)
{
    koreVerteilung(erloes, {"60", "40"});
    const int32_t skonto = skontoGenommen();
    // 0 is how skontoGenommen reports a failure. Going on with it would only produce misleading
    // follow-up errors.
    ASSERT_NE(skonto, 0);
    ASSERT_EQ(aufteilung(skonto), (std::vector<QString> {QStringLiteral("K1 6"), QStringLiteral("K2 4")}));
    // Now the account's distribution names no cost centre.
    gebucht([&] {
        TBaseSachkontoKst a;
        a.GetPB()->SetStatusFilter({4, 9});
        // Removes the distribution rows of all accounts, not just those of the revenue account.
        // The loop runs as long as status is 0, which means that a record was found.
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            a.GetPB()->Remove();
    });
    qktest::MandantTestDb::Insert<TBaseSachkontoKst>([&](TBaseSachkontoKst& a) {
        // Distribution rows refer to the ledger account's ID and not to the account ID that the
        // tests pass around, so the account record is read to translate one into the other.
        TBaseKonto k;
        k.SetKeyKonto_ID(erloes);
        k.GetPB()->Curr();
        a.fSachkonto_ID = k.fSachkonto_ID;
        a.fKostenart_ID = koart;
        a.fProfitcenter_ID = pc;
        a.SAufteilungsart_Nr(atProzent);
        // The new row is complete at 100 percent and has a cost type and a profit centre, so the
        // missing cost centre is the only thing that the posting can object to.
        a.fWert = C("100");
    });
    auto kb = kbLesen(skonto);
    try {
        // Written with try and catch instead of EXPECT_THROW, because the beginning of the message
        // is checked as well. A different error would otherwise pass for the expected refusal.
        gebucht([&] { Kore::RemoteKoreBuchung2(*kb, true); });
        ADD_FAILURE() << "outside the correction mode the line lacks its cost centre";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Korebuchung: Kostenstelle fehlt!"))) << e.Message().toStdString();
    }
    glbKoreKorrModus = true;
    // The mode is global. The guard resets it on leaving the test, also when the posting below
    // throws.
    const auto aus = qScopeGuard([] { glbKoreKorrModus = false; });
    gebucht([&] { Kore::RemoteKoreBuchung2(*kb, true); });
    // The invoice was split with K1 first, so the whole discount of 10 goes there instead of being
    // divided 6 to 4 as before.
    EXPECT_EQ(aufteilung(skonto), (std::vector<QString> {QStringLiteral("K1 10")}));
}

// Posts the invoice and its cost split, books the payment, assigns both to each other in the
// clearing and returns the movement that the clearing created for the discount. It returns 0 after
// a failure.
int32_t KoreSkonto::skontoGenommen()
{
    // The discount stays on the invoice's own accounts within its fiscal year.
    {
        TBaseKunde kd;
        kundeVon(kundeKto, kd);
        TBaseBereich b;
        EXPECT_TRUE(OPLiesID(b, kd.fBereich_ID));
        // A discount account is entered for the customer's area on purpose. A discount posted to
        // 8800 would not be found in the search on the revenue account at the end, and the helper
        // would fail.
        b.fSkontokonto_ID = sachkonto("8800", saAufwand);
        gebucht([&] { b.GetPB()->Update(); });
    }
    std::unique_ptr<TKontoBewegung> rechnung;
    // Returns the ID of the open item and fills rechnung with the invoice's movement, whose
    // voucher ID then leads to the revenue side.
    const int32_t op = rechnungMitOP(kundeKto, "R1", "120", rechnung);
    const auto erl = kontoBewegungen(erloes, rechnung->fJouHead_ID);
    // ASSERT macros return without a value and so cannot be used in a function that returns an
    // int. The failure is recorded by hand instead.
    if (erl.size() != 1u) {
        ADD_FAILURE() << "one revenue movement";
        return 0;
    }
    // The discount takes over the split of the invoice, so that split must be stored before the
    // clearing runs.
    gebucht([&] { ExtRemoteKoreBuchung2(kbLesen(erl[0]).get(), true); });
    EXPECT_EQ(summe(bewegungen(erl[0])), C("-120")) << "a credit on a cost-centre account counts negated";

    auto zahlung = buchen(bank, kundeKto, "110", zahlungArt, "Z1", datum(2024, 3, 10));
    TOPZusammenfuehrung opz;
    opz.SZahlungsKB(zahlung.get());
    opz.OPListeErstellen(0, TDateTime(), nullptr);
    // The clearing may list further open items. Only the one that belongs to this invoice is
    // filled in.
    for (int i = 0; i < opz.OPCount(); ++i) {
        TOPBerechnungItem* e = opz.LOPItem(i);
        if (int32_t(e->LOPHeader()->fID) != op)
            continue;
        // The setters take pointers, so the amounts need named variables. 110 paid and 10 discount
        // together settle the 120 of the invoice.
        auto z = betrag("110");
        auto s = betrag("10");
        e->SZahlbetrag(&z);
        e->SSkontoBetrag(&s);
        e->SInZahlungsvorschlag(true);
    }
    opz.ErstelleBuchungen(false, false);
    // The discount is booked within the payment's voucher, so the revenue movement is looked up
    // there and not under the invoice's voucher.
    const auto skonto = kontoBewegungen(erloes, zahlung->fJouHead_ID);
    EXPECT_EQ(skonto.size(), 1u);
    return skonto.empty() ? 0 : skonto[0];
}

// Sends the text request straight to the posting interface, without a form or a stored account
// movement, to test the rounding alone.
TEST_F(KoreBuchung, PercentLinesRoundHalfAwayFromZeroAndTheLineCompleting100TakesTheRest)
{
    // 50 percent of 0.05 is 0.025 and becomes 0.03. The second line reaches 100 percent and takes
    // the remaining 0.02, and the negative amount mirrors this. Three times 33.3333 stops at
    // 99.9999 percent, so no line takes a rest and the total stays at 99.99.
    const struct {
        const char* gesamt;
        std::vector<const char*> prozent;
        std::vector<const char*> erwartet;
    } faelle[] = {
        {"100", {"33.33", "33.33", "33.34"}, {"33.33", "33.33", "33.34"}},
        {"0.05", {"50", "50"}, {"0.03", "0.02"}},
        {"-0.05", {"50", "50"}, {"-0.03", "-0.02"}},
        {"100", {"33.3333", "33.3333", "33.3333"}, {"33.33", "33.33", "33.33"}},
    };
    for (const auto& f : faelle) {
        // The request has two parts: von describes the booking as a list of key=value items, and
        // nach holds one text per target line, itself a packed list of such items.
        QStringList von {QStringLiteral("Datum=15.03.2024"), QStringLiteral("Buchungsart=H"),
                         QStringLiteral("Gesamtbetrag=") + Kore::BetragText(C(f.gesamt))};
        QStringList nach;
        for (const char* p : f.prozent)
            nach << Kore::KommaText({QStringLiteral("nachKst=P1\\K1"), QStringLiteral("nachKoart=KA1"),
                                     QStringLiteral("Datum=15.03.2024"), QStringLiteral("Prozent=") + Kore::BetragText(C(p))});
        gebucht([&] { Kore::RemoteKoreBuchung(von, nach, true, true); });
        // The posting adds the ID of the new journal entry to von, which is why that list is not
        // const. A missing item would read as 0.
        const int32_t jh = Kore::Wert(von, QStringLiteral("JouHeadID")).toInt();
        ASSERT_NE(jh, 0) << "a new journal entry is written back";
        // These cost movements belong to no account movement, so they are looked up by the journal
        // entry.
        const auto z = bewegungen(0, jh);
        ASSERT_EQ(z.size(), f.erwartet.size());
        for (size_t i = 0; i < z.size(); ++i)
            EXPECT_EQ(z[i].betrag, C(f.erwartet[i])) << f.gesamt << " " << i;
    }
}

TEST_F(KoreBuchung, AReallocationWritesItsSourceAndAChargeOffNegatesTheTargets)
{
    // The same request is sent twice and differs only in Waelzen, so the sign of the targets can
    // depend on nothing else.
    for (const char* waelzen : {"nein", "ja"}) {
        QStringList von {QStringLiteral("Datum=15.03.2024"), QStringLiteral("Buchungsart=U"), QStringLiteral("Umbuchen=Ja"),
                         QStringLiteral("Waelzen=") + QLatin1String(waelzen), QStringLiteral("vonKst=P1\\K1"),
                         QStringLiteral("vonKoart=KA1"), QStringLiteral("Gesamtbetrag=100")};
        const QStringList nach {Kore::KommaText({QStringLiteral("nachKst=P1\\K2"), QStringLiteral("nachKoart=KA1"),
                                                 QStringLiteral("Datum=15.03.2024"), QStringLiteral("Prozent=60")}),
                                Kore::KommaText({QStringLiteral("nachKst=P1\\K3"), QStringLiteral("nachKoart=KA1"),
                                                 QStringLiteral("Datum=15.03.2024"), QStringLiteral("Prozent=40")})};
        gebucht([&] { Kore::RemoteKoreBuchung(von, nach, false, true); });
        const auto z = bewegungen(0, Kore::Wert(von, QStringLiteral("JouHeadID")).toInt());
        // The source line is stored as a movement too, ahead of the two targets.
        ASSERT_EQ(z.size(), 3u);
        // A plain re-allocation balances out: -100 + 60 + 40 = 0. With a charge-off the targets
        // are negative as well, -60 and -40, beside the source's -100.
        const int s = QLatin1String(waelzen) == QLatin1String("ja") ? -1 : 1;
        EXPECT_TRUE(z[0].von);
        EXPECT_EQ(z[0].betrag, C("-100"));
        EXPECT_EQ(z[1].betrag, C("60") * s);
        EXPECT_EQ(z[2].betrag, C("40") * s);
    }
}

TEST_F(KoreBuchung, ReplacingASplitIsOneWriteAndAFailureKeepsTheOldSplit)
{
    const int32_t konto = kontoVon(sachkonto("6000", saAufwand));
    koreVerteilung(konto, {"60", "40"});
    const auto ids = belegBuchen(rechnungArt, "X1", datum(2024, 3, 5), 0, {{konto, bank, "50"}});
    ASSERT_FALSE(ids.empty());
    auto kb = kbLesen(ids[0].first);
    // Twice leaves one set.
    for (int i = 0; i < 2; ++i)
        gebucht([&] { ExtRemoteKoreBuchung2(kb.get(), true); });
    // Two rows and not four: the second posting replaces the first. 60 and 40 percent of 50 add up
    // to 50 again.
    EXPECT_EQ(bewegungen(kb->fID).size(), 2u);
    EXPECT_EQ(summe(bewegungen(kb->fID)), C("50"));
    // A distribution that no longer adds up is refused and the stored split stays.
    gebucht([&] {
        TBaseSachkontoKst a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (Currency(a.fWert) == C("40")) {
                // 60 + 30 makes only 90 percent. Just the first matching row is changed, and the
                // loop ends there because its job is done.
                a.fWert = C("30");
                a.GetPB()->Update();
                break;
            }
    });
    try {
        // Called without a surrounding write, unlike the postings before, so the posting has to
        // open its own transaction and close it again when it refuses.
        Kore::RemoteKoreBuchung2(*kb, true);
        ADD_FAILURE() << "an incomplete split is refused";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Koreaufteilung nicht 100%! Konto: 6000"))) << e.Message().toStdString();
    }
    // An open transaction left behind by the refusal would swallow whatever is written next.
    EXPECT_FALSE(TransactionActive());
    EXPECT_EQ(summe(bewegungen(kb->fID)), C("50")) << "the old split is kept";
}

TEST_F(KoreBuchung, TheRequestTextsSurviveQuotesBlanksAndTheProgramsDecimalComma)
{
    // The items hold what the packed text itself uses as syntax: quotes, a comma and blanks. The
    // empty last item must come back as an item and not vanish.
    const QStringList items {QStringLiteral("Buchungstext=Miete \"März\", Büro"), QStringLiteral("nachKst=P1\\K1"), QString()};
    EXPECT_EQ(Kore::KommaTextLesen(Kore::KommaText(items)), items);
    // Without quotes a blank separates items just like a comma does.
    EXPECT_EQ(Kore::KommaTextLesen(QStringLiteral("a=1 b=2,c=3")), (QStringList {"a=1", "b=2", "c=3"}));
    for (const char* b : {"0", "-0.05", "1234.5678", "33.3333"})
        EXPECT_EQ(Kore::BetragLesen(Kore::BetragText(C(b))), C(b)) << b;
    EXPECT_EQ(Kore::BetragLesen(QStringLiteral("1000.50")), C("1000.5")) << "a point is a decimal point, never dropped";
    // Unreadable text gives 0 and raises no error.
    EXPECT_EQ(Kore::BetragLesen(QStringLiteral("xyz")), Currency());
    // Keys are compared without regard to case, and the first match wins: the second item, x, is
    // not returned.
    EXPECT_EQ(Kore::Wert({QStringLiteral("datum=01.02.2024"), QStringLiteral("Datum=x")}, QStringLiteral("DATUM")),
              QStringLiteral("01.02.2024"));
}

TEST_F(KoreBuchung, AskedToShowTheCostWindowTheBookingDialogOpensTheFormOnTheWrittenSplit)
{
    const int32_t konto = kontoVon(sachkonto("6400", saAufwand));
    koreVerteilung(konto, {"60", "40"});
    oeffnen();
    // A split of 60 and 40 percent is complete and would be posted without showing the form. This
    // option makes the form open all the same.
    dialog->miKoreImmerAnzeigen->setChecked(true);
    std::vector<QString> gezeigt;
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
        auto* f = static_cast<TfmKoreJournalD*>(form);
        // The rows are copied out while the form is open and compared after the typing has
        // returned, when the form is already closed.
        gezeigt = formZeilen(f);
        f->nbOk->click();
    });
    // Typing must start in the document date, so the click and the Home key put the cursor at the
    // beginning of that field after the menu option was changed.
    QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_Home);
    tippen({"15032024", "1", "C2", "6400", "2800", "10,00", "Aufwand"});
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(gezeigt, (std::vector<QString> {QStringLiteral("K1 ") + dez("6,00"), QStringLiteral("K2 ") + dez("4,00")})) << "the split from the distribution";
    const auto kbs = kontoBewegungen(konto, 0);
    ASSERT_EQ(kbs.size(), 1u);
    EXPECT_EQ(summe(bewegungen(kbs[0])), C("10"));
}

// A distribution short of 100 percent leaves the written split open: the log says so before the
// form opens on it, and "auf 100% aufteilen" completes it.
TEST_F(KoreBuchung, AnIncompleteSplitIsLoggedAndOpensTheForm)
{
    const int32_t konto = kontoVon(sachkonto("6600", saAufwand));
    // A single share of 60 percent: of the 10 typed below 6 are posted and 4 stay open.
    koreVerteilung(konto, {"60"});
    oeffnen();
    TSammelBroadcastRecv log(TLogMessage::Klasse, TLogMessage::StandardLevel);
    QStringList vorher;
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
        auto* f = static_cast<TfmKoreJournalD*>(form);
        // The log is read inside the handler. That proves that the message was written before the
        // form appeared and not when it was closed.
        vorher = log.Texte().filter(QStringLiteral("Kore-Buchung:"));
        EXPECT_EQ(f->NochOffen(), C("4"));
        // Distributes the open 4, after which NochOffen is 0 and the form can be confirmed.
        f->nbRestAufteilen->click();
        EXPECT_EQ(f->NochOffen(), C("0"));
        f->nbOk->click();
    });
    tippen({"15032024", "1", "E5", "6600", "2800", "10,00", "Aufwand"});
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(vorher, QStringList {QStringLiteral("Kore-Buchung: Betrag nicht vollständig aufgeteilt!")});
    const auto kbs = kontoBewegungen(konto, 0);
    ASSERT_EQ(kbs.size(), 1u);
    EXPECT_EQ(summe(bewegungen(kbs[0])), C("10"));
}

// A line taken back for correction keeps its cost split: the new movements follow it, moved to
// the new date and scaled to the new amount, though the account's distribution changed meanwhile;
// "laut korrgierter KB" posts the kept split again, the next new line takes the distribution.
TEST_F(KoreBuchung, ACorrectedLineKeepsItsCostSplitScaledToTheNewAmountAndDate)
{
    const int32_t konto = kontoVon(sachkonto("6700", saAufwand));
    koreVerteilung(konto, {"60", "40"});
    oeffnen();
    tippen({"15032024", "1", "K7", "6700", "2800", "100,00", "Aufwand"});
    // at throws if there is no movement, where an index operator would read past the end of an
    // empty vector.
    ASSERT_EQ(summe(bewegungen(kontoBewegungen(konto, 0).at(0))), C("100"));
    {
        TBaseKonto k;
        k.SetKeyKonto_ID(konto);
        k.GetPB()->Curr();
        TBaseSachkontoKst a;
        a.GetPB()->SetStatusFilter({4, 9});
        // Only rows of this ledger account are changed, K1 to 20 and the other to 80. The result
        // below can thus be told apart: 60 to 40 comes from the kept split, 20 to 80 from the
        // distribution.
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (a.fSachkonto_ID == k.fSachkonto_ID) {
                a.fWert = Currency(a.fKostenstelle_ID == kst["K1"] ? 20 : 80);
                gebucht([&] { a.GetPB()->Update(); });
            }
    }
    const auto zeilen = formZeilen;
    // Starting the correction asks this question, so the answer has to be registered before the
    // double click. Yes deletes the old booking together with its cost lines.
    ui.services.ExpectMessage(QStringLiteral("Buchungsvorgänge werden vor der Korrektur (inkl. OP und Korezeilen) gelöscht!\r\n"
                                             "Buchung korrigieren?"),
                              mrYes);
    std::vector<QString> gezeigt, erneut, skaliert;
    bool korrAktiv = false;
    // Takes three readings in one visit. On opening, the kept 60 and 40 of the old 100 are scaled
    // to 200, giving 120 and 80. The correction button posts the kept 60 and 40 unscaled, and
    // filling up to 100 percent brings 120 and 80 back.
    ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
        auto* f = static_cast<TfmKoreJournalD*>(form);
        gezeigt = zeilen(f);
        korrAktiv = f->nbLautKorrBuchung->isEnabled();
        QTest::mouseClick(f->nbLautKorrBuchung, Qt::LeftButton);
        erneut = zeilen(f);
        QTest::mouseClick(f->nbRestAufteilen, Qt::LeftButton);
        skaliert = zeilen(f);
        f->nbOk->click();
    });
    {
        QTreeWidget* lv = dialog->lvJournal;
        ASSERT_EQ(lv->topLevelItemCount(), 1);
        const QPoint p = lv->visualItemRect(lv->topLevelItem(0)).center();
        // The single click selects the row first, then the double click takes it back for
        // correction.
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(lv->viewport(), Qt::LeftButton, {}, p);
        // Lets pending events run before the dialog is asked whether it is in a correction.
        QApplication::processEvents();
    }
    ASSERT_TRUE(dialog->IstKorrektur());
    buchenDUeberschreiben(dialog, dialog->edBelegdatum, QStringLiteral("20032024"));
    buchenDUeberschreiben(dialog, buchenDZeile(dialog->beBrutto), QStringLiteral("200,00"));
    // Return moves through the remaining fields. Posting the line puts the focus back into the
    // document date, which ends the loop. The limit of six keeps a line that is not posted from
    // looping forever.
    for (int i = 0; i < 6 && QApplication::focusWidget() != dialog->edBelegdatum; ++i)
        buchenDTaste(dialog, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(korrAktiv) << "a kept split enables its button";
    EXPECT_EQ(gezeigt, (std::vector<QString> {QStringLiteral("K1 ") + dez("120,00"), QStringLiteral("K2 ") + dez("80,00")}))
        << "the kept split scaled to the new amount, not the distribution's 20/80";
    EXPECT_EQ(erneut, (std::vector<QString> {QStringLiteral("K1 ") + dez("60,00"), QStringLiteral("K2 ") + dez("40,00")}))
        << "posted again as kept";
    EXPECT_EQ(skaliert, gezeigt);
    const auto kbs = kontoBewegungen(konto, 0);
    // Still a single movement: the corrected line replaces the old one and is not added beside it.
    ASSERT_EQ(kbs.size(), 1u);
    EXPECT_EQ(aufteilung(kbs[0]), (std::vector<QString> {QStringLiteral("K1 ") + C("120").ToString(), QStringLiteral("K2 ") + C("80").ToString()}));
    {
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        // The cost rows are found by scanning for their movement ID. Both must carry the new
        // document date.
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            if (k.fKontoBew_ID == kbs[0])
                EXPECT_EQ(FormatDateTime(QStringLiteral("dd.mm.yyyy"), k.LDatum()), QStringLiteral("20.03.2024"));
    }

    // The kept split ends with the corrected line. The closed form leaves the dialog to activate.
    QApplication::setActiveWindow(dialog);
    QApplication::processEvents();
    QTest::mouseClick(dialog->edBelegdatum, Qt::LeftButton);
    buchenDTaste(dialog, Qt::Key_Home);
    tippen({"20032024", "1", "K8", "6700", "2800", "10,00", "Aufwand"});
    const auto neu = kontoBewegungen(konto, 0);
    ASSERT_EQ(neu.size(), 2u);
    // The second movement is the new line. Its 10 are divided by the changed distribution, 20
    // percent to K1 and 80 percent to K2, so nothing of the kept split is left.
    EXPECT_EQ(aufteilung(neu[1]), (std::vector<QString> {QStringLiteral("K1 ") + C("2").ToString(), QStringLiteral("K2 ") + C("8").ToString()}))
        << "from the distribution";
}

// A workflow document booked in the booking entry, as the statement window hands one over: the
// cost lines of its line are the split, not the account's distribution, each with its sign and
// amount. The program's ini decides whether the information text names the cost object and
// whether the cost line's date and text go to the extra date and text fields;
// "&Zurücksetzen laut Stamm" posts the document's lines again.
TEST_F(KoreBuchung, AWorkflowDocumentsCostLinesAreTheSplitOfItsBookingAsTheProgramsIniDirects)
{
    const int32_t aufwand = kontoVon(sachkonto("6800", saAufwand));
    // The distribution puts everything on K1, while the document names only K2 and K3. Any K1 in
    // the result would show that the distribution was used.
    koreVerteilung(aufwand, {"100"});
    const int32_t ertrag = kontoVon(sachkonto("4800", saAufwand));
    koreVerteilung(ertrag, {"100"});
    // Sets or removes the three switches and then resets the program's shared settings for the
    // extra fields, so that the next booking works with the changed ini and not with values read
    // earlier.
    auto ini = [](bool setzen) {
        std::unique_ptr<TIniFile> i = CreateProgIni(TfmMainShared::ShellIniName());
        for (const char* key : {"infotextIstKostentraeger", "extraDatumVerwenden", "extraTextVerwenden"})
            if (setzen)
                i->WriteString(QStringLiteral("Zusatzfelder"), QLatin1String(key), QStringLiteral("1"));
            else
                i->DeleteKey(QStringLiteral("Zusatzfelder"), QLatin1String(key));
        GlbZusatzfeldBeschriftung().Zuruecksetzen();
    };
    // Removes the keys on every way out of the test, since the ini would otherwise carry them into
    // later tests.
    const auto aufraeumen = qScopeGuard([&] { ini(false); });
    struct Zeile {
        // The values expected in the stored cost movement, with amounts in their stored sign. An
        // empty text means that the field must be empty.
        const char *kst, *betrag, *datum, *datum1, *datum2, *text3, *ktr;
        TKoarttyp typ;
    };
    // An expense on the debit side; a revenue on the credit side of a cost-centre account, whose
    // movements are stored negated while the form shows them as the document gives them.
    const struct Fall {
        const char* name;
        bool mitIni;
        // person is the name of the JSON field that takes the 2800, either a supplier number or a
        // debit account. It thereby decides on which side the ledger account ends up.
        const char *ktonr, *person;
        int32_t konto;
        std::vector<Zeile> zeilen;
    } faelle[] = {
        {"the cost line's own date, no cost object", false, "6800", "lieferantenNummer", aufwand,
         {{"K2", "30", "02.04.2024", "", "", "", "", kaVariabel}, {"K3", "60", "15.03.2024", "", "", "", "", kaFix}}},
        {"dates and text to the extra fields, the information text a new cost object", true, "6800", "lieferantenNummer", aufwand,
         {{"K2", "30", "15.03.2024", "02.04.2024", "30.04.2024", "Teil A", "AUFTRAG7", kaVariabel},
          {"K3", "60", "15.03.2024", "", "", "", "", kaFix}}},
        {"a revenue on the credit side", false, "4800", "sollKonto", ertrag,
         {{"K2", "-30", "02.04.2024", "", "", "", "", kaVariabel}, {"K3", "-60", "15.03.2024", "", "", "", "", kaFix}}},
    };
    // Placeholders: %1 the voucher number, %2 the field name from person, %3 the ledger account.
    // Only the first cost line has its own dates, texts and type. The second has none of them and
    // so falls back to the document's date.
    const QString dok = QStringLiteral(
        R"({"belegDatum":"2024-03-15","belegNummer":"%1","%2":"2800","nettoBetrag":false,"waehrung":"EUR",)"
        R"("sachkontoBewegungen":[{"sachkontoCode":"%3","betrag":"90","buchungstext":"Ware"}],"bewegungen":[)"
        R"({"betrag":30,"kostenstelleCode":"K2","kostenartCode":"KA1","profitcenterCode":"P1","koreDatum":"2024-04-02",)"
        R"("extraDatum":"2024-04-30","buchungstext":"Teil A","infotext":"AUFTRAG7","alternativerLieferant":"Fa. X","koreTyp":"V"},)"
        R"({"betrag":60,"kostenstelleCode":"K3","kostenartCode":"KA1","profitcenterCode":"P1"}]})");
    int nr = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Must run before the document is loaded and the dialog created. Without the switches, 2
        // April becomes the movement's date. With them, the movement keeps 15 March, 2 April goes
        // to the first extra date and 30 April to the second.
        ini(f.mitIni);
        auto vorlage = std::make_unique<TZFlowBuchung>();
        vorlage->LoadFromString(dok.arg(QStringLiteral("W%1").arg(++nr), QLatin1String(f.person), QLatin1String(f.ktonr)));
        std::unique_ptr<TfmBuchenD> d(TFormBase::CreateForm<TfmBuchenD>(nullptr));
        // The dialog takes over the document and must have it before LoadData, which fills the
        // fields from it.
        d->SetExtVorlage(std::move(vorlage));
        d->LoadData(dmNewAndGoBack);
        std::vector<QString> gezeigt, zurueckgesetzt;
        // Both handlers are registered before ShowModal. The cost form opens while this handler is
        // still sending keys, so the two calls are nested: the second handler runs within the last
        // Return of the first.
        ui.services.ExpectModal(QStringLiteral("fmBuchenD"), [&](TFormBase* form) {
            auto* b = static_cast<TfmBuchenD*>(form);
            // The expense account is entered as debit and the revenue account as credit.
            EXPECT_EQ((f.konto == aufwand ? b->edSoll : b->edHaben)->text(), QLatin1String(f.ktonr));
            b->miKoreImmerAnzeigen->setChecked(true);
            b->activateWindow();
            QApplication::setActiveWindow(b);
            QApplication::processEvents();
            buchenDUeberschreiben(b, b->edBelegart, QStringLiteral("1"));
            // Moves on with Return until the text field has the focus, twelve steps at most. The
            // Return sent in the text field itself then posts the line and opens the cost form.
            for (int i = 0; i < 12 && QApplication::focusWidget() != b->edText; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            ASSERT_EQ(QApplication::focusWidget(), b->edText);
            QTest::keyClick(b->edText, Qt::Key_Return);
            QApplication::processEvents();
        });
        ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* form) {
            auto* k = static_cast<TfmKoreJournalD*>(form);
            gezeigt = formZeilen(k);
            // The reset must lead to the document's lines again, so both readings are compared
            // with the same expected rows.
            QTest::mouseClick(k->nbReset, Qt::LeftButton);
            zurueckgesetzt = formZeilen(k);
            k->nbOk->click();
            // The option is kept in the user's profile when the dialog closes: not for the next test.
            d->miKoreImmerAnzeigen->setChecked(false);
        });
        d->ShowModal();
        EXPECT_EQ(ui.services.Pending(), 0);
        // Positive in all three cases, also for the revenue, since the form shows the document's
        // amounts. The stored movements of that case are checked further down with -30 and -60.
        const std::vector<QString> erwartet {QStringLiteral("K2 ") + dez("30,00"), QStringLiteral("K3 ") + dez("60,00")};
        EXPECT_EQ(gezeigt, erwartet) << "the document's cost lines, not the distribution's K1";
        EXPECT_EQ(zurueckgesetzt, erwartet) << "posted again from the document's line";

        const auto kbs = kontoBewegungen(f.konto, 0);
        // Two cases book on 6800, so the account has two movements by the second one. back() takes
        // the latest, the one made by this pass.
        ASSERT_FALSE(kbs.empty());
        std::vector<int32_t> ids;
        {
            TBaseKoreBewegung k;
            k.GetPB()->SetStatusFilter({4, 9});
            for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
                if (k.fKontoBew_ID == kbs.back())
                    ids.push_back(k.fID);
        }
        // The stored rows are compared by position with the expected ones, so their number has to
        // agree first.
        ASSERT_EQ(ids.size(), f.zeilen.size());
        // An empty date field reads back as the record layer's null date.
        auto datum = [](TDateTime t) {
            return double(t) == 0 || t.ToDate().year() < 1900 ? std::string() : FormatDateTime(QStringLiteral("dd.mm.yyyy"), t).toStdString();
        };
        for (size_t i = 0; i < ids.size(); ++i) {
            SCOPED_TRACE(i);
            TKoreBewegung k;
            ASSERT_TRUE(OPLiesID(k, ids[i]));
            const Zeile& z = f.zeilen[i];
            EXPECT_EQ(k.LKst_Code().trimmed(), QLatin1String(z.kst));
            EXPECT_EQ(Currency(k.fBetrag), C(z.betrag));
            EXPECT_EQ(Currency(k.fBetrag_Euro), C(z.betrag));
            EXPECT_EQ(datum(k.LDatum()), std::string(z.datum));
            EXPECT_EQ(datum(k.LDatum_1()), std::string(z.datum1));
            EXPECT_EQ(datum(k.LDatum_2()), std::string(z.datum2));
            EXPECT_EQ(k.LText_3().trimmed().toStdString(), z.text3);
            // The alternative supplier goes to the first text whatever the ini says. Only the
            // first cost line of the document names one.
            EXPECT_EQ(k.LText_1().trimmed(), i == 0 ? QStringLiteral("Fa. X") : QString());
            EXPECT_EQ(k.LKoartTyp_Nr(), z.typ);
            TBaseKostentraeger ktr;
            // An ID of 0 means no cost object, and then no record is read.
            const bool mitKtr = k.fKostentraeger_ID != 0 && OPLiesID(ktr, k.fKostentraeger_ID);
            EXPECT_EQ(mitKtr ? ktr.LCode().trimmed().toStdString() : std::string(), z.ktr);
        }
    }
}

namespace {

// Fails the first insert of a cost movement.
class KoreSchreibFehler : public OPSchreibFehler {
public:
    KoreSchreibFehler() : OPSchreibFehler(-1) { }
    // Throws a standard exception and not the program's own Exception type, so the tests also
    // cover errors that come from outside the program's error classes.
    void Notification(TDBChangeOp op, TRecord* r) override
    {
        if (op == coBeforeInsert && dynamic_cast<TBaseKoreBewegung*>(r) && !ausgeloest) {
            // Set before the throw, so that only one insert fails and later ones go through.
            ausgeloest = true;
            throw std::runtime_error("Schreibfehler Korebewegung");
        }
    }
    // Lets a test make sure that the error really occurred and that the write did not simply go
    // without one.
    bool ausgeloest = false;
};

} // namespace

// An error while the booking entry's cost split is written with the form is shown as it is;
// nothing of the split stays and the booking entry cancels its line.
TEST_F(KoreBuchung, AnErrorWritingTheSplitIsShownAndTheBookingEntryCancelsTheLine)
{
    const int32_t konto = kontoVon(sachkonto("6900", saAufwand));
    koreVerteilung(konto, {"60", "40"});
    oeffnen();
    auto fehler = std::make_shared<KoreSchreibFehler>();
    GetDBChangeMgr()->AddInterface(fehler, false, THooks::phNormal);
    // The change manager outlives the test. If the object stayed registered, it could disturb the
    // writes of later tests.
    const auto weg = qScopeGuard([&] { GetDBChangeMgr()->RemoveInterface(fehler); });
    // A snapshot taken before the line is typed, to be compared with the state after the
    // cancellation.
    const BuchenDBestand vorher = buchenDBestand();
    // Two messages in this order: first the original error text unchanged, then the booking
    // entry's notice that the line was not posted.
    ui.services.ExpectMessage(QStringLiteral("Schreibfehler Korebewegung"), mrOk);
    ui.services.ExpectMessage(QStringLiteral("Abbruch durch Kore-Buchung!\r\n\r\nBuchung nicht durchgeführt!"), mrOk);
    tippen({"15032024", "1", "F1", "6900", "2800", "10,00", "Aufwand"});
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(fehler->ausgeloest);
    EXPECT_EQ(buchenDBestand(), vorher) << "the line is taken back";
    EXPECT_TRUE(kontoBewegungen(konto, 0).empty());
    EXPECT_FALSE(TransactionActive());
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.GetPB()->First();
    // A status other than 0 on First means that no record was found at all.
    EXPECT_NE(k.GetPB()->status(), 0) << "no cost movement stays";
}

// A workflow line whose information text names a cost object not yet there makes it within the
// posting's write: when the posting then fails (a write error), the new cost object goes with
// it, the error is shown and the split written before stays.
TEST_F(KoreBuchung, ACostObjectAWorkflowLineNamesIsMadeOnlyWithThePostingThatTakesItBackOnAnError)
{
    const int32_t konto = kontoVon(sachkonto("6920", saAufwand));
    koreVerteilung(konto, {"100"});
    const auto ids = belegBuchen(rechnungArt, "W9", datum(2024, 3, 5), 0, {{konto, bank, "50"}});
    ASSERT_FALSE(ids.empty());
    auto kb = kbLesen(ids[0].first);
    // The old split is written while no fault is installed yet. It is what must survive the failed
    // posting.
    gebucht([&] { ExtRemoteKoreBuchung2(kb.get(), true); });
    const auto ini = [](bool setzen) {
        std::unique_ptr<TIniFile> i = CreateProgIni(TfmMainShared::ShellIniName());
        if (setzen)
            i->WriteString(QStringLiteral("Zusatzfelder"), QStringLiteral("infotextIstKostentraeger"), QStringLiteral("1"));
        else
            i->DeleteKey(QStringLiteral("Zusatzfelder"), QStringLiteral("infotextIstKostentraeger"));
        GlbZusatzfeldBeschriftung().Zuruecksetzen();
    };
    ini(true);
    const auto aufraeumen = qScopeGuard([&] { ini(false); });
    // Built by hand as a loaded document would deliver it: one line of 50 with one cost line of
    // 50. Declared before the form, which keeps a bare pointer to it, so it outlives the form.
    TZFlowZeileItem zeile;
    zeile.FSachkonto = QStringLiteral("6920");
    zeile.FBetrag = C("50");
    TZFlowKostenZeile k;
    k.FBetrag = C("50");
    k.FKostenstelle_Code = QStringLiteral("K1");
    // With the switch set above this text names a cost object. The books have no AUFTRAG9, so the
    // posting has to create it.
    k.Finfotext = QStringLiteral("AUFTRAG9");
    zeile.FKosten.Add(new TZFlowKostenZeile(k));
    std::unique_ptr<TfmKoreJournalD> form(TFormBase::CreateForm<TfmKoreJournalD>());
    form->FZFlowBuchungZeile = &zeile;
    // The cost type from the account's distribution.
    form->FZFlowKoartAusSachkonto = true;
    auto schreibFehler = std::make_shared<KoreSchreibFehler>();
    // Only inserts of cost movements fail. The cost object can therefore be created first, and the
    // test sees whether it is taken back together with the posting.
    GetDBChangeMgr()->AddInterface(schreibFehler, false, THooks::phNormal);
    const auto weg = qScopeGuard([&] { GetDBChangeMgr()->RemoveInterface(schreibFehler); });
    ui.services.ExpectMessage(QStringLiteral("Schreibfehler Korebewegung"), mrOk);
    // 3 is the answer after an error. The error itself is shown as a message and does not leave
    // the call as an exception.
    EXPECT_EQ(Kore::RemoteKoreBuchung3Formular(*form, *kb, Kore::TErsatz(), true), 3);
    EXPECT_TRUE(schreibFehler->ausgeloest);
    EXPECT_EQ(ui.services.Pending(), 0) << "the error was shown";
    EXPECT_FALSE(TransactionActive());
    TBaseKostentraeger ktr;
    ktr.GetPB()->SetStatusFilter({4, 9});
    ktr.SetKeyCode(QStringLiteral("AUFTRAG9"));
    // Looks the code up by key. A status other than 0 means that there is no such record.
    ktr.GetPB()->Get(5);
    EXPECT_NE(ktr.GetPB()->status(), 0) << "no cost object is left from the failed posting";
    EXPECT_EQ(summe(bewegungen(kb->fID)), C("50")) << "the split written before stays";

    // Asked for outside a write, the request makes nothing and says so.
    QStringList von, nach;
    // There is no write around this call. Creating a cost object here could not be rolled back
    // with a posting, so the request must refuse with an exception.
    EXPECT_THROW(Kore::AnfrageFuerBewegung(*kb, Kore::TErsatz(), 0, TDateTime(), nullptr, von, nach,
                                           Kore::TZFlowQuelle {&zeile, false}),
                 Exception);
    // The same key is looked up once more, as the refused request must not have left a record
    // either.
    ktr.GetPB()->Get(5);
    EXPECT_NE(ktr.GetPB()->status(), 0);
}

// A workflow cost line names its master records by code: each getter reads the record of its
// code into the line's own record, none for an empty or unknown code; a copy of the line reads
// into records of its own. The cost request takes each record's own code, and a code the books
// lack as the document gives it, so that the posting refuses it by name.
TEST_F(KoreBuchung, AWorkflowCostLineFindsItsMasterRecordsByCodeAndTheRequestTakesTheirCodes)
{
    const int32_t ktr = qktest::MandantTestDb::Insert<TBaseKostentraeger>([](TBaseKostentraeger& r) { r.SCode(QStringLiteral("T1")); })->fID;
    const int32_t z1 = qktest::MandantTestDb::Insert<TBaseKoreZusatzfeld1>([](TBaseKoreZusatzfeld1& r) { r.SCode(QStringLiteral("Z1")); })->fID;
    const int32_t z2 = qktest::MandantTestDb::Insert<TBaseKoreZusatzfeld2>([](TBaseKoreZusatzfeld2& r) { r.SCode(QStringLiteral("Z2")); })->fID;
    const int32_t z3 = qktest::MandantTestDb::Insert<TBaseKoreZusatzfeld3>([](TBaseKoreZusatzfeld3& r) { r.SCode(QStringLiteral("Z3")); })->fID;
    const int32_t z4 = qktest::MandantTestDb::Insert<TBaseKoreZusatzfeld4>([](TBaseKoreZusatzfeld4& r) { r.SCode(QStringLiteral("Z4")); })->fID;
    TZFlowKostenZeile k;
    k.FBetrag = C("50");
    k.FKostenart_Code = QStringLiteral("KA1");
    k.FKostenstelle_Code = QStringLiteral("K2");
    k.FKostentraeger_Code = QStringLiteral("T1");
    k.FProfitcenter_Code = QStringLiteral("P1");
    // Z1 to Z4 fill the array from index 0, so the number in the code is one higher than its
    // index.
    for (int i = 0; i < 4; ++i)
        k.FZusatzfeld_Code[i] = QStringLiteral("Z%1").arg(i + 1);
    k.FMassnahmeID_P1 = 7;
    k.FMassnahmeID_P2 = 9;
    // Per getter: the code field, the record's ID and the getter's answer as (ID, code, record).
    struct Feld {
        const char* name;
        // Points to the member that holds the code. It is null for the four extra fields, whose
        // codes are in an array and are picked by index instead.
        QString TZFlowKostenZeile::*code;
        int32_t id;
        std::function<std::tuple<int32_t, QString, const void*>(const TZFlowKostenZeile&)> lies;
    };
    // Adds the record's address to ID and code, so that the test can tell whether two reads used
    // the same record object. Null becomes 0, an empty code and a null address.
    const auto antwort = [](auto* r) {
        return r ? std::tuple<int32_t, QString, const void*>(int32_t(r->fID), r->LCode().trimmed(), r)
                 : std::tuple<int32_t, QString, const void*>(0, QString(), nullptr);
    };
    const Feld felder[] = {
        {"cost type", &TZFlowKostenZeile::FKostenart_Code, koart, [&](const TZFlowKostenZeile& z) { return antwort(z.GetKostenart()); }},
        {"cost centre", &TZFlowKostenZeile::FKostenstelle_Code, kst["K2"], [&](const TZFlowKostenZeile& z) { return antwort(z.GetKostenstelle()); }},
        {"cost object", &TZFlowKostenZeile::FKostentraeger_Code, ktr, [&](const TZFlowKostenZeile& z) { return antwort(z.GetKostentraeger()); }},
        {"profit centre", &TZFlowKostenZeile::FProfitcenter_Code, pc, [&](const TZFlowKostenZeile& z) { return antwort(z.GetProfitcenter()); }},
        {"field 1", nullptr, z1, [&](const TZFlowKostenZeile& z) { return antwort(z.GetZusatzfeld1()); }},
        {"field 2", nullptr, z2, [&](const TZFlowKostenZeile& z) { return antwort(z.GetZusatzfeld2()); }},
        {"field 3", nullptr, z3, [&](const TZFlowKostenZeile& z) { return antwort(z.GetZusatzfeld3()); }},
        {"field 4", nullptr, z4, [&](const TZFlowKostenZeile& z) { return antwort(z.GetZusatzfeld4()); }},
    };
    for (size_t i = 0; i < std::size(felder); ++i) {
        const Feld& f = felder[i];
        SCOPED_TRACE(f.name);
        // A reference into k, so the changes below reach the getter. The extra fields start at
        // position 4 of the table: entry 4 is array index 0, entry 7 is index 3.
        QString& code = f.code ? k.*f.code : k.FZusatzfeld_Code[i - 4];
        const QString vorher = code;
        const auto [id, gelesen, satz] = f.lies(k);
        EXPECT_EQ(id, f.id);
        EXPECT_EQ(gelesen, vorher);
        EXPECT_EQ(std::get<2>(f.lies(k)), satz) << "the same record again";
        // The copy must find the same ID at a different address. Sharing one record would let a
        // read through the copy change what the original line has read.
        const TZFlowKostenZeile kopie = k;
        EXPECT_EQ(std::get<0>(f.lies(kopie)), f.id);
        EXPECT_NE(std::get<2>(f.lies(kopie)), satz) << "a copy reads into a record of its own";
        for (const char* anderer : {"XX", ""}) {
            // An unknown code and an empty one both have to give null and not the record that was
            // found before.
            code = QString::fromLatin1(anderer);
            EXPECT_EQ(std::get<2>(f.lies(k)), nullptr) << anderer;
        }
        code = vorher;
        // The address is the same as at the start: the line keeps its record object through the
        // failed lookups and refills it.
        EXPECT_EQ(f.lies(k), std::make_tuple(f.id, vorher, satz)) << "read again into the same record";
    }

    // The request of a workflow line's cost lines.
    const int32_t konto = kontoVon(sachkonto("6930", saAufwand));
    koreVerteilung(konto, {"100"});
    const auto ids = belegBuchen(rechnungArt, "W8", datum(2024, 3, 5), 0, {{konto, bank, "50"}});
    ASSERT_FALSE(ids.empty());
    auto kb = kbLesen(ids[0].first);
    TZFlowZeileItem zeile;
    zeile.FSachkonto = QStringLiteral("6930");
    zeile.FBetrag = C("50");
    zeile.FKosten.Add(new TZFlowKostenZeile(k));
    QStringList von, nach;
    // Works outside a write, because all codes exist already and no cost object has to be created.
    Kore::AnfrageFuerBewegung(*kb, Kore::TErsatz(), 0, TDateTime(), nullptr, von, nach, Kore::TZFlowQuelle {&zeile, false});
    ASSERT_EQ(nach.size(), 1);
    for (const char* teil : {"nachKtr=T1", "nachKoart=KA1", "nachZusatzfeld1=Z1", "nachZusatzfeld2=Z2", "nachZusatzfeld3=Z3",
                             "nachZusatzfeld4=Z4", "nachMassnahmeID_P1=7", "nachMassnahmeID_P2=9"})
        EXPECT_TRUE(nach[0].contains(QLatin1String(teil))) << teil << " in " << nach[0].toStdString();
    EXPECT_TRUE(nach[0].contains(QStringLiteral("K2"))) << nach[0].toStdString();
    // The books have no K9. The request must neither drop the code nor fall back to K2, which the
    // line had before.
    zeile.FKosten[0]->FKostenstelle_Code = QStringLiteral("K9");
    zeile.FKosten[0]->FMassnahmeID_P1 = zeile.FKosten[0]->FMassnahmeID_P2 = 0;
    Kore::AnfrageFuerBewegung(*kb, Kore::TErsatz(), 0, TDateTime(), nullptr, von, nach, Kore::TZFlowQuelle {&zeile, false});
    // Still one line although nach is reused, so the request fills the list anew and does not
    // append to it.
    ASSERT_EQ(nach.size(), 1);
    EXPECT_TRUE(nach[0].contains(QStringLiteral("K9"))) << "a code the books lack goes as given: " << nach[0].toStdString();
    EXPECT_FALSE(nach[0].contains(QStringLiteral("K2")));
    EXPECT_FALSE(nach[0].contains(QStringLiteral("MassnahmeID"))) << "IDs of 0 are left out";
}

// A form hidden before that the posting interface showed starts over afterwards, also after an
// error: no new entry of its own (closing it removes nothing), empty, in new mode.
TEST_F(KoreBuchung, AFormShownByThePostingInterfaceIsLeftEmptyAndNoLongerANewEntry)
{
    const int32_t konto = kontoVon(sachkonto("6910", saAufwand));
    koreVerteilung(konto, {"60", "40"});
    const auto ids = belegBuchen(rechnungArt, "N1", datum(2024, 3, 5), 0, {{konto, bank, "50"}});
    ASSERT_FALSE(ids.empty());
    auto kb = kbLesen(ids[0].first);
    for (const bool fehler : {false, true}) {
        SCOPED_TRACE(fehler);
        std::unique_ptr<TfmKoreJournalD> form(TFormBase::CreateForm<TfmKoreJournalD>());
        // Puts the form into the state of a new entry of its own, the state that the posting
        // interface has to clear afterwards.
        form->NeuKalkulatorisch();
        ASSERT_TRUE(form->NeuerBeleg());
        auto schreibFehler = std::make_shared<KoreSchreibFehler>();
        // The fault is registered only in the second pass, and after the form was prepared, so it
        // strikes in the posting itself.
        if (fehler) {
            GetDBChangeMgr()->AddInterface(schreibFehler, false, THooks::phNormal);
            ui.services.ExpectMessage(QStringLiteral("Schreibfehler Korebewegung"), mrOk);
        }
        const auto weg = qScopeGuard([&] { GetDBChangeMgr()->RemoveInterface(schreibFehler); });
        std::vector<QString> gezeigt;
        // Only the pass without an error expects the form to be shown. When the write fails there
        // is a message instead and no form.
        if (!fehler)
            ui.services.ExpectModal(QStringLiteral("fmKoreJournalD"), [&](TFormBase* f) {
                gezeigt = formZeilen(static_cast<TfmKoreJournalD*>(f));
                static_cast<TfmKoreJournalD*>(f)->nbOk->click();
            });
        // The split of 60 and 40 is complete, so the form would stay closed if this were set.
        form->fBeiAllesOKNichtOeffnen = false;
        const uint8_t ergebnis = Kore::RemoteKoreBuchung3Formular(*form, *kb, Kore::TErsatz(), true);
        EXPECT_EQ(ui.services.Pending(), 0);
        // 1 after OK in the form, 3 after an error.
        EXPECT_EQ(ergebnis, fehler ? 3 : 1);
        if (!fehler)
            EXPECT_EQ(gezeigt.size(), 2u) << "shown on the written split";
        EXPECT_FALSE(form->NeuerBeleg());
        EXPECT_TRUE(form->Zeilen().empty());
        EXPECT_EQ(form->mode(), dmNew);
    }
    EXPECT_EQ(summe(bewegungen(kb->fID)), C("50")) << "the error kept the split written before";
}

// "&Liste Buchungen" (Page Up in an account field) of the booking entry lists the account's
// movements as a popup, the last one selected; the one chosen gives the line its text and amount.
// "&Liste Gegen-Buchungen" lists the other sides of the counter account's bookings, the newest
// at the bottom and selected, with their account in "Kto".
TEST_F(KoreBuchung, PageUpInAnAccountFieldListsTheAccountsMovementsAndTheChosenOneGivesTextAndAmount)
{
    ASSERT_TRUE(bool(BuchenDDialoge().BuchungAuswaehlen)) << "installed by the program's start";
    const int32_t konto = kontoVon(sachkonto("6950", saAufwand));
    oeffnen();
    tippen({"15032024", "1", "M1", "6950", "2800", "10,00", "Miete A"});
    tippen({"16032024", "1", "M2", "6950", "2800", "20,00", "Miete B"});
    const auto kbs = kontoBewegungen(konto, 0);
    ASSERT_EQ(kbs.size(), 2u);
    // Types only date, document type and number, so that the focus ends up in the debit field of
    // an unfinished line.
    for (const char* t : {"17032024", "1", "M3"}) {
        buchenDTippen(dialog, QString::fromLatin1(t));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    ASSERT_EQ(QApplication::focusWidget(), dialog->edSoll);
    // The account is typed without a Return, so the focus is still in the account field when Page
    // Up is pressed.
    buchenDTippen(dialog, QStringLiteral("6950"));
    int32_t vorgewaehlt = 0;
    int zeilen = 0;
    ui.services.ExpectModal(QStringLiteral("fmKontoBewegungB"), [&](TFormBase* s) {
        auto* b = static_cast<TfmKontoBewegungB*>(s);
        zeilen = b->lvData->ItemCount();
        // The preselection has to be read before the loop, which moves the selection itself.
        if (auto* kb = dynamic_cast<TBaseKontoBewegung*>(b->lvData->GetSelectedRec()))
            vorgewaehlt = kb->fID;
        for (int i = 0; i < b->lvData->ItemCount(); ++i) {
            b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
            auto* kb = dynamic_cast<TBaseKontoBewegung*>(b->lvData->GetSelectedRec());
            // Stops on the older movement M1. Choosing the one that was not preselected proves
            // that the choice counts and not the default.
            if (kb && kb->fID == kbs[0])
                break;
        }
        b->lvData->setFocus();
        QTest::keyClick(b->lvData, Qt::Key_Return);
    });
    // Returns only after the popup has closed, so everything the handler noted can be checked
    // right after it.
    buchenDTaste(dialog, Qt::Key_PageUp);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(zeilen, 2);
    EXPECT_EQ(vorgewaehlt, kbs[1]) << "the account's last movement";
    EXPECT_EQ(dialog->edText->text(), QStringLiteral("Miete A"));
    // 10 from M1, not the 20 of the preselected M2.
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("10"));

    // The counter bookings (Shift+Ctrl+Page Up) from the credit field. The closed popup leaves
    // the dialog to activate.
    dialog->activateWindow();
    QApplication::setActiveWindow(dialog);
    QApplication::processEvents();
    buchenDUeberschreiben(dialog, dialog->edHaben, QStringLiteral("2800"));
    // The other sides of the two bookings of 6950.
    std::vector<int32_t> gegen;
    for (int32_t id : kbs) {
        const int32_t jh = kbLesen(id)->fJouHead_ID;
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            if (m.fJouHead_ID == jh && m.fKonto_ID != konto)
                gegen.push_back(m.fID);
    }
    ASSERT_EQ(gegen.size(), 2u);
    std::vector<int32_t> reihe;
    QStringList kto;
    QString titel, kopf;
    vorgewaehlt = 0;
    ui.services.ExpectModal(QStringLiteral("fmGKontoBewegungBCustom"), [&](TFormBase* s) {
        auto* b = static_cast<TfmGKontoBewegungB*>(s);
        titel = b->windowTitle();
        kopf = b->lvData->headerItem()->text(5);
        // Read before the loop for the same reason as in the first popup.
        vorgewaehlt = b->SelektierteID();
        for (int i = 0; i < b->lvData->ItemCount(); ++i) {
            b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
            // SelektierteID answers for the current row, so every row is made current once to
            // collect the IDs in list order.
            reihe.push_back(b->SelektierteID());
            kto << b->lvData->topLevelItem(i)->text(5);
        }
        // The older one of the two.
        b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
        b->lvData->setFocus();
        QTest::keyClick(b->lvData, Qt::Key_Return);
    });
    buchenDTasteMit(dialog, Qt::Key_PageUp, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(ui.services.Pending(), 0);
    // The list is opened from the credit field but headed by 6950, the account in the debit field,
    // because it shows the other sides of that account's bookings.
    EXPECT_TRUE(titel.startsWith(QStringLiteral("Kontobewegungen 6950 "))) << titel.toStdString();
    EXPECT_EQ(kopf, QStringLiteral("Kto"));
    EXPECT_EQ(reihe, (std::vector<int32_t> {gegen[0], gegen[1]})) << "the newest counter booking sorts last";
    EXPECT_EQ(kto, (QStringList {QStringLiteral("2800"), QStringLiteral("2800")}));
    EXPECT_EQ(vorgewaehlt, gegen[1]);
    // The chosen row supplies text and amount. The account typed in the credit field must still be
    // there.
    EXPECT_EQ(dialog->edHaben->text(), QStringLiteral("2800"));
    EXPECT_EQ(dialog->edText->text(), QStringLiteral("Miete A"));
    EXPECT_EQ(buchenDFeld(buchenDZeile(dialog->beBrutto)), C("10"));
}
