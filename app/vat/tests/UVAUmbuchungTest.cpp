// The tax of an issued return moved to the payment-liability account, with its rounding lines,
// the manual rebookings it replaces, and the one transaction with the mark of the period.
#include "app/vat/tests/UVAFixture.h"

#include "datamodel/records/DMandantKlKoreBewegung.h"

// Each test issues a return with UVAAbschliessen and then reads the result back from the database
// with record objects of its own, so the checks see what was stored and not what the calculation
// still holds in memory.
class UVAUmbuchungTest : public UVAFixture {
protected:
    // The rebooking headers the month's record names (output, input tax) and its printed flag.
    struct Stand {
        int32_t ust = 0, vst = 0;
        bool gedruckt = false;
        // The defaulted comparison covers all three members, so comparing with Stand() asks at
        // once for no output-tax header, no input-tax header and no printed flag.
        bool operator==(const Stand&) const = default;
    };
    Stand stand(int32_t periode)
    {
        TBaseUVA u;
        u.GetPB()->SetStatusFilter({4, 9});
        // The key of office and period must be set before Curr() looks the record up. If the month
        // has no record, the result equals Stand(), the same as for a record that carries no mark.
        u.SetKeyPeriode(finanzamt, periode);
        u.GetPB()->Curr();
        if (u.GetPB()->status() != 0)
            return {};
        return {int32_t(u.fUst_Umb_JouHead_ID), int32_t(u.fVst_Umb_JouHead_ID), bool(u.fGedruckt)};
    }
    // The lines of a voucher: text and amount of the debit side.
    static std::vector<std::pair<QString, Currency>> zeilen(int32_t kopf)
    {
        std::vector<std::pair<QString, Currency>> out;
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        // Every journal line is read and filtered by its header, so the lines come in reading
        // order, and an unknown or deleted header gives an empty list.
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
            if (int32_t(z.fJouHead_ID) == kopf) {
                TBaseKontoBewegung m;
                m.GetPB()->SetStatusFilter({4, 9});
                m.SetKeyRJournal_Zeile(z.fID);
                Currency betrag;
                // Starts at the first movement of the journal line and goes on while the key still
                // matches; without the second condition the loop would run on into the movements
                // of other lines. Credit movements are passed over, so the amount is the one in
                // debit.
                for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouZeile_ID == z.fID; m.GetPB()->Next())
                    if (m.fSollbuchung)
                        betrag = Currency(m.fNetto_KB);
                out.emplace_back(z.LBuchungstext().trimmed(), betrag);
            }
        return out;
    }
};

TEST_F(UVAUmbuchungTest, BookedTaxMovesToTheLiabilityAndTheRoundingToTheEuroDifference)
{
    const int32_t u1 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
    const int32_t v1 = detail(maVorsteuer, svVorsteuer, 1);
    // Two rates of one line on one tax account become one line of the rebooking.
    buchen("1", tag(2024, 3, 5), {{ust, u1, "20", "1000", "199.99"}, {ust, u1, "10", "100", "10"}});
    buchen("2", tag(2024, 3, 7), {{vst, v1, "20", "300", "60"}});
    verarbeiten(tag(2024, 3, 31));
    auto b = uva(202403, 202403);
    // Tax of 20 percent is computed from the base of 1000 and gives 200.00, one cent above the
    // booked 199.99. The balance is 200 + 10 - 60 = 150.
    EXPECT_EQ(b->UVARecord().Summe()->InternBetragPri(), C("150")) << "199.99 computed as 200.00, plus 10, less 60";
    // Issuing writes the rebooking entries as well as the printed flag; before this call the month
    // has neither.
    b->UVAAbschliessen();
    const Stand s = stand(202403);
    EXPECT_TRUE(s.gedruckt);
    ASSERT_NE(s.ust, 0);
    ASSERT_NE(s.vst, 0);
    // Booked tax and rounding are separate lines: 199.99 + 10 = 209.99 clears the tax account, and
    // 0.01 brings the liability to the computed 210.
    const std::vector<std::pair<QString, Currency>> ust = {{QStringLiteral("autom. Zahllastumb. U 1"), C("209.99")},
                                                          {QStringLiteral("autom. Zahllastumb. Rundung U 1"), C("0.01")}};
    EXPECT_EQ(zeilen(s.ust), ust);
    // The 60 booked is exactly 20 percent of 300, and no rounding line appears beside it.
    const std::vector<std::pair<QString, Currency>> vst = {{QStringLiteral("autom. Zahllastumb. V 1"), C("60")}};
    EXPECT_EQ(zeilen(s.vst), vst);
    // The liability takes -209.99 and -0.01 from the output tax and +60 from the input tax, which
    // makes -150.
    EXPECT_EQ(saldo(zahllast), C("-150")) << "the liability is the return's balance";
    EXPECT_EQ(saldo(sammel[suUmsatzsteuer]), C("0")) << "nothing stays on the output-tax account";
    EXPECT_EQ(saldo(sammel[svVorsteuer]), C("0"));
    EXPECT_EQ(saldo(euroDiv == 0 ? 0 : kontoVon(euroDiv)), C("0.01"));
}

TEST_F(UVAUmbuchungTest, ALineOnAnAccountWithCostAccountingCarriesItsCostSplit)
{
    // The euro-difference account books its costs on one cost centre.
    const int32_t koart = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) { r.SCode(QStringLiteral("KA1")); })->fID;
    const int32_t pc = qktest::MandantTestDb::Insert<TBaseProfitcenter>([](TBaseProfitcenter& r) { r.SCode(QStringLiteral("P1")); })->fID;
    const int32_t kst = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SCode(QStringLiteral("K1")); })->fID;
    // Two IDs are in play: euroDiv is what the cost split refers to as its ledger account, while
    // the movements carry the ID that kontoVon returns for it.
    const int32_t konto = kontoVon(euroDiv);
    // Cost accounting is switched on for this account alone, so the movements on the tax and
    // liability accounts must not produce cost entries.
    sachkontoAendern(konto, [](TBaseSachkonto& sk) { sk.SKostenrechnung_Nr(kkKostenstellen); });
    qktest::MandantTestDb::Insert<TBaseSachkontoKst>([&](TBaseSachkontoKst& a) {
        a.fSachkonto_ID = euroDiv;
        a.fKostenstelle_ID = kst;
        a.fKostenart_ID = koart;
        a.fProfitcenter_ID = pc;
        a.SAufteilungsart_Nr(atProzent);
        // A single share of 100 percent puts the whole amount on one cost centre, so one cost
        // movement is expected.
        a.fWert = C("100");
    });
    const int32_t u1 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
    // The missing cent against 200.00 is needed here: it creates the rounding line, the one line
    // that touches the euro-difference account.
    buchen("1", tag(2024, 3, 5), {{ust, u1, "20", "1000", "199.99"}});
    verarbeiten(tag(2024, 3, 31));
    uva(202403, 202403)->UVAAbschliessen();
    // The rounding line's movement on that account, and the cost movements written for it.
    std::vector<int32_t> bewegungen;
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    // Filtering by account and by the header of the output-tax entry leaves the one movement of
    // the rounding line.
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
        if (m.fKonto_ID == konto && m.fJouHead_ID == stand(202403).ust)
            bewegungen.push_back(m.fID);
    // This must stop the test on failure, because the first element is used at the end.
    ASSERT_EQ(bewegungen.size(), 1u);
    std::vector<std::pair<QString, Currency>> kore;
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    // The whole table is read without a filter, so a cost movement written for any other account
    // would also be counted.
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        kore.emplace_back(k.LKst_Code().trimmed(), Currency(k.fBetrag));
    ASSERT_EQ(kore.size(), 1u) << "only the account that asks for it";
    EXPECT_EQ(kore[0].first, QStringLiteral("K1"));
    EXPECT_EQ(kore[0].second, C("0.01")) << "the debit of the rounding line";
    // The loop above has run past the last record, so a fresh object reads the single cost
    // movement again to check that it refers to the rounding line's movement.
    TBaseKoreBewegung zu;
    zu.GetPB()->SetStatusFilter({4, 9});
    zu.GetPB()->First();
    EXPECT_EQ(int32_t(zu.fKontoBew_ID), bewegungen[0]);
}

TEST_F(UVAUmbuchungTest, ALiabilityAccountKeepingOpenItemsOpensOneItemThatTheInputTaxSettles)
{
    const int32_t u1 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
    const int32_t v1 = detail(maVorsteuer, svVorsteuer, 1);
    buchen("1", tag(2024, 3, 5), {{ust, u1, "20", "1000", "200"}});
    buchen("2", tag(2024, 3, 7), {{vst, v1, "20", "300", "60"}});
    verarbeiten(tag(2024, 3, 31));
    // The items are read from the database at each call, so every round of the loop sees the state
    // after its own issue.
    const auto posten = [this] {
        std::vector<int32_t> ids;
        TBaseOPHeader o;
        o.GetPB()->SetStatusFilter({4, 9});
        for (o.GetPB()->First(); o.GetPB()->status() == 0; o.GetPB()->Next())
            if (o.fKonto_ID == zahllast)
                ids.push_back(o.fID);
        return ids;
    };
    // Issued without, with, and once more with open items: the new issue replaces the old one.
    for (const bool mitOP : {false, true, true}) {
        SCOPED_TRACE(mitOP);
        // The setting has to be stored before the return is issued, since the rebooking decides by
        // it whether to open an item.
        sachkontoAendern(zahllast, [&](TBaseSachkonto& sk) { sk.fOP_Verwaltung = mitOP; });
        uva(202403, 202403)->UVAAbschliessen();
        const std::vector<int32_t> ids = posten();
        if (!mitOP) {
            EXPECT_TRUE(ids.empty()) << "an account without open items gets none";
            continue;
        }
        // The output-tax entry opens the item of the document number, the input-tax entry settles part of it.
        ASSERT_EQ(ids.size(), 1u);
        // The helper collects IDs alone; the item is read again by its ID for number, date and
        // open sum.
        TOPHeader o;
        o.GetPB()->SetStatusFilter({4, 9});
        o.SetKeyID(ids[0]);
        o.GetPB()->Curr();
        ASSERT_EQ(o.GetPB()->status(), 0);
        // The number is UVA followed by the month, 3 for March, and the item is dated on the last
        // day of the period.
        EXPECT_EQ(o.LOP_Nummer().trimmed(), QStringLiteral("UVA3"));
        EXPECT_EQ(o.LOP_Datum(), tag(2024, 3, 31));
        // Stops here on a null sum, because the next line uses the pointer.
        ASSERT_NE(o.LSummeOffen(), nullptr);
        EXPECT_EQ(o.LSummeOffen()->LBetragPrimaer(), C("-140")) << "200 owed less 60 input tax";
        EXPECT_FALSE(o.fBezahlt);
        // Checked in both rounds with open items. If the last issue had added to the earlier entry
        // instead of replacing it, the balance would be -280.
        EXPECT_EQ(saldo(zahllast), C("-140"));
    }
}

TEST_F(UVAUmbuchungTest, AnOpenItemOfTheNumberInAnotherCurrencyStopsTheIssueWithoutATrace)
{
    const int32_t u1 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
    buchen("1", tag(2024, 4, 5), {{ust, u1, "20", "1000", "200"}});
    verarbeiten(tag(2024, 4, 30));
    // Without this setting the rebooking would open no item, and the clash of currencies could not
    // arise.
    sachkontoAendern(zahllast, [](TBaseSachkonto& sk) { sk.fOP_Verwaltung = true; });
    TWaehrung chf;
    chf.Init();
    chf.fCode = 78;
    chf.SBezeichnung(QStringLiteral("CHF"));
    chf.fAnkaufskurs = chf.fVerkaufskurs = 1.0;
    chf.SFaktor_Nr(wfEins);
    chf.GetPB()->Insert();
    ASSERT_EQ(chf.GetPB()->status(), 0);
    // The liability already has an item of the rebooking's number, kept in francs.
    qktest::MandantTestDb::Insert<TBaseOPHeader>([&](TBaseOPHeader& h) {
        // Account and number match what the April rebooking will use, so it meets this item; just
        // the currency, francs instead of euro, differs.
        h.fKonto_ID = zahllast;
        h.SKontoart_Nr(kaSachkonto);
        h.SOP_Nummer(QStringLiteral("UVA4"));
        h.fWaehrung_ID = chf.fID;
    });
    // Taken after the bookings and the franc item are in place, so these belong to the state that
    // must be found again.
    const BuchenDBestand vorher = buchenDBestand();
    // A try block is used because the message text is compared too. If nothing is thrown,
    // ADD_FAILURE marks the test as failed and the checks below still run.
    try {
        uva(202404, 202404)->UVAAbschliessen();
        ADD_FAILURE() << "the currencies differ";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Währung von OP und Kontobewegung müssen Identisch sein!"));
    }
    // The issue fails as a whole: the period is not marked although the error arises in the
    // booking of the entry.
    EXPECT_EQ(stand(202404), Stand()) << "no mark and no header reference";
    EXPECT_EQ(buchenDBestand(), vorher);
    EXPECT_EQ(saldo(zahllast), C("0"));
}

TEST_F(UVAUmbuchungTest, AManualRebookingOfTheLastDayIsReplacedOnlyWithConsent)
{
    const int32_t u1 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
    buchen("1", tag(2024, 3, 5), {{ust, u1, "20", "100", "20"}});
    verarbeiten(tag(2024, 3, 31));
    // By hand: the output tax moved on the last day, and once the day before.
    belegBuchen(rechnungArt, "H1", tag(2024, 3, 31), 0, {{sammel[suUmsatzsteuer], zahllast, "20"}});
    // This entry lies one day before the end of the period. The question names 31.03.2024 alone,
    // so the 5 must stay whatever the answer.
    belegBuchen(rechnungArt, "H2", tag(2024, 3, 30), 0, {{sammel[suUmsatzsteuer], zahllast, "5"}});
    // Counted with both manual entries in place, so the number includes the one that will be
    // replaced.
    const int koepfe = buchenDZahl<TBaseJournalHeader>();
    auto b = uva(202403, 202403);
    const QString frage = QStringLiteral("Es existieren bereits händische Umbuchungen auf das Zahllastkonto am 31.03.2024!\r\n"
                                         "Sollen diese gelöscht werden?");
    // Declining ends the check with ESilentRIViolation, which a caller can use to stop before
    // anything is issued.
    ui.services.ExpectMessage(frage, mrCancel);
    EXPECT_THROW(b->CheckUmbuchung(), ESilentRIViolation);
    EXPECT_EQ(buchenDZahl<TBaseJournalHeader>(), koepfe) << "declined: nothing removed";
    ui.services.ExpectMessage(frage, mrYes);
    // The question belongs to this call, which therefore comes before the issue. UVAAbschliessen
    // asks nothing itself, as the next test shows by calling it directly.
    b->CheckUmbuchung();
    b->UVAAbschliessen();
    // One header goes and one comes: H1 is removed and the output-tax rebooking added. There is no
    // input tax, so no second entry is written.
    EXPECT_EQ(buchenDZahl<TBaseJournalHeader>(), koepfe) << "the last day's manual entry replaced by the automatic one";
    EXPECT_EQ(saldo(zahllast), C("-25")) << "20 rebooked, the 5 of the day before stay";
}

TEST_F(UVAUmbuchungTest, AFailureDuringTheRebookingLeavesNeitherMarkNorEntries)
{
    const int32_t u1 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
    const int32_t ve = detail(maVorsteuer, svErwerb, 10);
    // Booked 20 equals 20 percent of 100, so the output-tax entry needs no rounding line and can
    // be written before the second entry fails.
    buchen("1", tag(2024, 3, 5), {{ust, u1, "20", "100", "20"}});
    // Acquisition tax is computed, so its booked 19.99 needs a rounding line of the input-tax entry.
    buchen("2", tag(2024, 3, 6), {{vst, ve, "20", "100", "19.99"}});
    verarbeiten(tag(2024, 3, 31));
    // This is an entry of the last day, which the issue replaces. It is here to show that its
    // removal is undone as well when a later step fails.
    belegBuchen(rechnungArt, "H1", tag(2024, 3, 31), 0, {{sammel[suUmsatzsteuer], zahllast, "20"}});
    const BuchenDBestand vorher = buchenDBestand();
    const Currency liabilityVorher = saldo(zahllast);
    auto b = uva(202403, 202403);
    // The company names no euro-difference account: the rounding line of the second entry fails.
    const int32_t euroDivVorher = firmenStamm->fEuroDiv_Konto_ID;
    // Just the member of the loaded company record is changed. The check below is an EXPECT and
    // not an ASSERT, so the line that restores the value is reached even when the check fails.
    firmenStamm->fEuroDiv_Konto_ID = 0;
    EXPECT_THROW(b->UVAAbschliessen(), Exception);
    firmenStamm->fEuroDiv_Konto_ID = euroDivVorher;
    EXPECT_EQ(stand(202403), Stand()) << "no mark and no header reference";
    // Removing the manual entry, writing both rebookings and marking the period stand or fall
    // together.
    EXPECT_EQ(buchenDBestand(), vorher) << "the output-tax entry is gone and the manual one kept";
    EXPECT_EQ(saldo(zahllast), liabilityVorher);
    // With the account the same issue goes through.
    b->UVAAbschliessen();
    EXPECT_TRUE(stand(202403).gedruckt);
    // The manual 20 has been replaced, so the liability holds -20 from the output tax and 19.99 +
    // 0.01 from the input tax.
    EXPECT_EQ(saldo(zahllast), C("0")) << "20 output tax against 20.00 computed acquisition tax (19.99 booked + 0.01)";
    // The rounding of input tax falls on the opposite side from that of output tax, where a
    // missing cent gave +0.01.
    EXPECT_EQ(saldo(kontoVon(euroDiv)), C("-0.01")) << "the input-tax rounding line";
}

TEST_F(UVAUmbuchungTest, IssuingAgainReplacesTheEarlierAutomaticRebooking)
{
    const int32_t u1 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
    buchen("1", tag(2024, 3, 5), {{ust, u1, "20", "100", "20"}});
    verarbeiten(tag(2024, 3, 31));
    uva(202403, 202403)->UVAAbschliessen();
    // The header IDs are kept before the second issue, which writes new ones into the month's
    // record.
    const Stand erst = stand(202403);
    // A later booking in a month already issued changes its tax from 20 to 30, so the second
    // rebooking must differ from the first.
    buchen("2", tag(2024, 3, 8), {{ust, u1, "20", "50", "10"}});
    verarbeiten(tag(2024, 3, 31));
    uva(202403, 202403)->UVAAbschliessen();
    const Stand dann = stand(202403);
    EXPECT_NE(dann.ust, erst.ust);
    EXPECT_TRUE(zeilen(erst.ust).empty()) << "the first rebooking is removed";
    // The new entry covers the whole 20 + 10. If the first one were still there, the balance would
    // be -50.
    EXPECT_EQ(saldo(zahllast), C("-30"));
}

TEST_F(UVAUmbuchungTest, TheYearsAutomaticRebookingsMoveFromTheLiabilityToTheInterimAccounts)
{
    const int32_t u1 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
    const int32_t v1 = detail(maVorsteuer, svVorsteuer, 1);
    // The tax is booked on the collective accounts, so the rebooking moves it from there.
    buchen("1", tag(2024, 3, 5), {{sammel[suUmsatzsteuer], u1, "20", "100", "20"}});
    // Input tax follows the same pattern with the opposite sign, so the run has one rebooking in
    // each direction to move.
    buchen("2", tag(2024, 3, 6), {{sammel[svVorsteuer], v1, "20", "50", "10"}});
    verarbeiten(tag(2024, 3, 31));
    uva(202403, 202403)->UVAAbschliessen();
    // A manual entry of the liability against a collective account is no automatic one.
    belegBuchen(rechnungArt, "H1", tag(2024, 3, 20), 0, {{sammel[suUmsatzsteuer], zahllast, "5"}});
    // The parts are -20 + 10 - 5 = -15. This must hold before the move, as the later figures are
    // built on it.
    ASSERT_EQ(saldo(zahllast), C("-15")) << "20 output less 10 input tax, 5 by hand";
    const int32_t ustZw = sachkonto("3530"), vstZw = sachkonto("3531");
    // Without interim accounts nothing moves.
    EXPECT_EQ(UVAZwischenkontenUmbuchen(finanzamt), 0);
    // Both accounts are stored with the tax office, where the function finds them by the office ID
    // it is given.
    hausfinanzamtAendern([&](TBaseHausfinanzamt& h) {
        h.fUST_Zwischenkonto_ID = ustZw;
        h.fVST_Zwischenkonto_ID = vstZw;
    });
    // The result counts what was moved: the output tax of 20 and the input tax of 10.
    EXPECT_EQ(UVAZwischenkontenUmbuchen(finanzamt), 2);
    EXPECT_EQ(saldo(kontoVon(ustZw)), C("-20"));
    EXPECT_EQ(saldo(kontoVon(vstZw)), C("10"));
    // Moving takes +20 and -10 on the liability: -15 + 20 - 10 = -5. The manual entry uses the
    // same two accounts as the automatic one, so the accounts alone do not mark an entry as
    // automatic.
    EXPECT_EQ(saldo(zahllast), C("-5")) << "only the manual entry stays";
    // Repeating the run is harmless because what has been moved no longer counts as a rebooking on
    // the liability.
    EXPECT_EQ(UVAZwischenkontenUmbuchen(finanzamt), 0) << "a second run finds nothing left";
}
