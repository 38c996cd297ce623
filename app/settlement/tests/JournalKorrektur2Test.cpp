/*
 * Plants errors in posted vouchers and verifies what the journal checker reports, converts or
 * leaves alone. Vouchers are posted through the fixture, single stored fields are then changed,
 * and the entry is loaded by its id and handed to StartOne, while Start walks the journal from a
 * start id. Check mode yields messages grouped by entry; conversion mode rewrites movements and
 * raises the entry's version from 0 to 1, which is why conversion tests first put the version back
 * to 0. Results are read from the database again, never from the records used for planting. The
 * last two tests turn the checker into a yardstick for the open-item tools: no errors before them,
 * none after.
 */
#include "SaldenNeuFixture.h"

#include "app/settlement/JournalKorrektur2.h"
#include "app/services/HBBase.h"
#include "app/masterdata/SachkontoOPWerkzeuge.h"

#include "datamodel/records/DMandantKlJournal.h"

namespace {

class JournalKorrektur2Test : public SaldenNeuFixture {
protected:
    // Reads a fresh copy on each call, so a test sees what the checker has written since. A failed
    // read is reported but still returns an object, because a fatal assertion can't be used in a
    // function that returns a value.
    static std::unique_ptr<TBaseKontoBewegung> jk2Bewegung(int32_t id)
    {
        auto b = std::make_unique<TBaseKontoBewegung>();
        b->SetKeyID(id);
        b->GetPB()->Curr();
        EXPECT_EQ(b->GetPB()->status(), 0);
        return b;
    }
    static void jk2BewegungAendern(int32_t id, const std::function<void(TBaseKontoBewegung&)>& f)
    {
        beschaedigen<TBaseKontoBewegung>(id, f);
    }
    // A further movement written into the line of movement nebenID (a tax or personal posting).
    static int32_t jk2Dazu(int32_t nebenID, bool soll, TBuchtyp typ, int32_t kto, int32_t detail)
    {
        // Entry, line, fiscal year and date are taken from the neighbour, so the new movement is
        // loaded as part of the same line. No amounts are set: the tests using this look at tax
        // kinds, VAT ids and delivery kinds.
        const auto n = jk2Bewegung(nebenID);
        return qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& r) {
            r.fJouHead_ID = n->fJouHead_ID;
            r.fJouZeile_ID = n->fJouZeile_ID;
            r.fBuchungsjahr_ID = n->fBuchungsjahr_ID;
            r.SBelegdatum(n->LBelegdatum());
            r.fSollbuchung = soll;
            r.SBuchungstyp_Nr(typ);
            r.fKonto_ID = kto;
            r.SKontoart_Nr(kaSachkonto);
            r.SMwst_Art_Nr(maKeine);
            r.fUVA_Detail_ID = detail;
        })->fID;
    }
    // Creates the tax detail that movements refer to by id. The tax kind decides which twin a tax
    // line needs, the code which delivery kind the conversion sets.
    int32_t jk2Detail(TSteuerkontoart art, int code)
    {
        return qktest::MandantTestDb::Insert<TBaseUVADetail>([&](TBaseUVADetail& r) {
            r.SSteuer_Art_Nr(art);
            r.fCode = code;
        })->fID;
    }
    static int32_t jk2Kopf(int32_t bewegungID) { return jk2Bewegung(bewegungID)->fJouHead_ID; }
    // New vouchers are written at the current data version; an old one is at version 0.
    static void jk2Version0(int32_t kopfID)
    {
        beschaedigen<TBaseJournalHeader>(kopfID, [](TBaseJournalHeader& r) { r.fConvVersion = 0; });
    }

    // Checks the one entry with the checker given (in its mode); the checker keeps what it found.
    static void jk2PruefeMit(TJournalKorrektur2& pruefer, int32_t kopfID, bool always = false)
    {
        // The header lives only for this call, while tests read the entry from the errors
        // afterwards. The checker must therefore not hold on to this object by reference.
        TJournalHeader h;
        h.SetKeyID(kopfID);
        h.GetPB()->Curr();
        ASSERT_EQ(h.GetPB()->status(), 0);
        pruefer.StartOne(h, always);
    }
    // Sets the mode on every call, so a check that follows a conversion in the same test doesn't
    // inherit the conversion mode.
    void jk2Pruefe(int32_t kopfID, TJK2RepairMode mode = jk2Check, bool always = false)
    {
        checker.SetRepairMode(mode);
        jk2PruefeMit(checker, kopfID, always);
    }
    QStringList jk2Meldungen(int fehler = 0)
    {
        QStringList r;
        // An index beyond the errors found gives an empty list, so a missing error shows up as a
        // failed comparison and not as an access out of bounds.
        if (fehler < int(checker.Errors().size()))
            for (const auto& m : checker.Errors()[size_t(fehler)]->Messages())
                r << m->Text();
        return r;
    }

    // Shared by the calls within one test, and the test framework builds a new fixture for each
    // test. Tests that loop over cases create a checker per case, since otherwise one case would
    // count the findings of the case before.
    TJournalKorrektur2 checker;
};

TEST_F(JournalKorrektur2Test, PlantedTaxDataOnNonTaxableMovementsAreReportedPerLine)
{
    // The untouched voucher is the control: if plain posting already caused findings, the messages
    // expected below would prove nothing about the planted fields.
    const auto sauber = zeileBuchen(bank, erloes, "100", datum(2024, 3, 5));
    jk2Pruefe(jk2Kopf(sauber.first));
    EXPECT_TRUE(checker.Errors().empty());

    // s is the debit movement on the bank (2800), h the credit movement on the revenue account
    // (4000).
    const auto [s, h] = zeileBuchen(bank, erloes, "80", datum(2024, 3, 6));
    jk2BewegungAendern(h, [](TBaseKontoBewegung& r) {
        r.fMwst_Hausf_ID = 3;
        r.fMwst_Prozent = Currency(20);
    });
    jk2BewegungAendern(s, [](TBaseKontoBewegung& r) { r.fUVA_Konto_ID = 9; });
    // Must exist before the check, because it collects the log messages sent while the check runs.
    TSammelBroadcastRecv log(TLogMessage::Klasse, 6);

    jk2Pruefe(jk2Kopf(h));

    ASSERT_EQ(checker.Errors().size(), 1u);
    // The order is part of the expectation: the credit side's two findings come before the debit
    // side's one, although the debit account was named first when posting.
    EXPECT_EQ(jk2Meldungen(), (QStringList {QStringLiteral("1 4000 Hausfinanzamt nicht Leer trotz nicht steuerbarer Buchung!"),
                                            QStringLiteral("1 4000 Mwst_Prozent nicht Leer trotz nicht steuerbarer Buchung!"),
                                            QStringLiteral("1 2800 UVA_Konto nicht Leer trotz nicht steuerbarer Buchung!")}));
    EXPECT_EQ(log.Texte(), jk2Meldungen());
    // The error keeps the entry it was found in.
    ASSERT_NE(checker.Errors()[0]->Header(), nullptr);
    EXPECT_EQ(int32_t(checker.Errors()[0]->Header()->Rec()->fID), jk2Kopf(h));
}

// Against a VAT collective account with a tax-free detail only the percentage must be empty: the
// VAT amounts are not asked for.
TEST_F(JournalKorrektur2Test, TaxFreeCollectiveContraAccountAsksOnlyForThePercentage)
{
    const int32_t steuerfrei = jk2Detail(suSteuerfrei, 80);
    const QString prozent = QStringLiteral("1 2800 Mwst_Prozent nicht Leer trotz nicht steuerbarer Buchung!");
    const QStringList alle {prozent, QStringLiteral("1 2800 Mwst Betrag nicht Leer trotz nicht steuerbarer Buchung!"),
                            QStringLiteral("1 2800 Mwst Betrag EUR nicht Leer trotz nicht steuerbarer Buchung!"),
                            QStringLiteral("1 2800 Mwst Betrag FW nicht Leer trotz nicht steuerbarer Buchung!")};
    // The order of the two rounds matters. The collective account inserted in the second round
    // stays in the database, so the round without it has to come first.
    for (const bool sammelkonto : {false, true}) {
        SCOPED_TRACE(sammelkonto);
        if (sammelkonto) {
            // The collective record refers to the G/L account and not to the account that is
            // posted on, so the G/L account's id is looked up first.
            TBaseKonto k;
            k.SetKeyKonto_ID(erloes);
            k.GetPB()->Curr();
            const int32_t sach = k.fSachkonto_ID;
            qktest::MandantTestDb::Insert<TBaseMwstSammelkonto>([&](TBaseMwstSammelkonto& r) { r.fSachkonto_ID = sach; });
        }
        TJournalKorrektur2 eigener;
        const auto [s, h] = zeileBuchen(bank, erloes, "100", datum(2024, 5, 1));
        // A percentage and all three VAT amounts are planted, which gives four messages in the
        // plain case. With the collective account only the percentage message may remain.
        jk2BewegungAendern(s, [](TBaseKontoBewegung& r) {
            r.SKontoart_Nr(kaSachkonto);
            r.fMwst_Prozent = Currency(10);
            r.fMwst_KB = r.fMwst_KB_Euro = r.fMwst_KB_Fremd = C("5");
        });
        // The contra side clean itself, so that only the bank side has findings.
        jk2BewegungAendern(h, [&](TBaseKontoBewegung& r) {
            r.SKontoart_Nr(kaSachkonto);
            r.SMwst_Art_Nr(maKeine);
            r.fUVA_Detail_ID = steuerfrei;
            r.fUVA_Konto_ID = 0;
            r.fMwst_Hausf_ID = r.fMwst_Bereich_ID = 0;
            r.fMwst_Prozent = r.fMwst_KB = r.fMwst_KB_Euro = r.fMwst_KB_Fremd = Currency();
        });
        jk2PruefeMit(eigener, jk2Kopf(s));
        QStringList texte;
        for (const auto& f : eigener.Errors())
            for (const auto& m : f->Messages())
                texte << m->Text();
        EXPECT_EQ(texte, sammelkonto ? QStringList {prozent} : alle);
    }
}

TEST_F(JournalKorrektur2Test, PersonalAccountMovementsUseTheirOwnWording)
{
    const auto [s, h] = zeileBuchen(kundeKto, erloes, "120", datum(2024, 4, 1));
    // Only fMwst_KB gets an amount, so the EUR and foreign-currency messages stay away. The area
    // is reported before the amount, although it is planted after it: the sequence is the
    // checker's own.
    jk2BewegungAendern(s, [](TBaseKontoBewegung& r) { r.fMwst_KB = C("20"); r.fMwst_Bereich_ID = 2; });

    jk2Pruefe(jk2Kopf(s));

    EXPECT_EQ(jk2Meldungen(), (QStringList {QStringLiteral("1 20001 Mwst_Bereich nicht Leer trotz Buchung auf Personenkonto!"),
                                            QStringLiteral("1 20001 Mwst Betrag nicht Leer trotz Buchung auf Personenkonto!")}));
}

// Whole-journal run from a start id: every later entry once, each with its own error.
TEST_F(JournalKorrektur2Test, StartChecksEveryEntryFromTheStartId)
{
    const auto a = zeileBuchen(bank, erloes, "1", datum(2024, 3, 1));
    const auto b = zeileBuchen(bank, erloes, "2", datum(2024, 3, 2));
    const auto c = zeileBuchen(bank, erloes, "3", datum(2024, 3, 3));
    for (const auto& p : {a, b, c})
        jk2BewegungAendern(p.first, [](TBaseKontoBewegung& r) { r.fMwst_Hausf_ID = 1; });

    // All three entries are damaged and the start id is the second one's. Two errors therefore
    // mean that the start entry is included and the earlier one skipped.
    checker.SetStartID(jk2Kopf(b.first));
    checker.Start();

    ASSERT_EQ(checker.Errors().size(), 2u);
    EXPECT_EQ(int32_t(checker.Errors()[0]->Header()->Rec()->fID), jk2Kopf(b.first));
    EXPECT_EQ(int32_t(checker.Errors()[1]->Header()->Rec()->fID), jk2Kopf(c.first));
    // One message in the second error shows that the findings of the entry before were not carried
    // over.
    EXPECT_EQ(jk2Meldungen(1).size(), 1);
}

TEST_F(JournalKorrektur2Test, LinesAreGroupedIntoSplitsAndFindTheirContraMovement)
{
    const auto erste = zeileBuchen(bank, erloes, "10", datum(2024, 3, 5));
    const int32_t kopf = jk2Kopf(erste.first);
    const auto e = jk2Bewegung(erste.first);
    // Two more lines of the voucher with split numbers 2 and 1; the third has no credit side.
    std::vector<int32_t> zeilen;
    // zeilen.size() is read before push_back appends, so the sort values are 0 + 2 = 2 and 1 + 2 =
    // 3. The voucher then has, in line order, split numbers 1, 2 and 1, with the two lines of
    // split 1 not adjacent.
    for (int16_t nr : {int16_t(2), int16_t(1)}) {
        zeilen.push_back(qktest::MandantTestDb::Insert<TBaseJournalZeile>([&](TBaseJournalZeile& z) {
            z.fJouHead_ID = kopf;
            z.finSplitt_Nummer = nr;
            z.fhauptZeileSort = int16_t(zeilen.size() + 2);
        })->fID);
        // Each added line gets a debit main movement and no credit one, so a contra movement can
        // only come from another line of its split.
        qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& r) {
            r.fJouHead_ID = kopf;
            r.fJouZeile_ID = zeilen.back();
            r.SBelegdatum(e->LBelegdatum());
            r.fSollbuchung = true;
            r.SBuchungstyp_Nr(btHaupt);
            r.fKonto_ID = bank;
            r.SKontoart_Nr(kaSachkonto);
            r.SMwst_Art_Nr(maKeine);
        });
    }
    TJournalHeader h;
    h.SetKeyID(kopf);
    h.GetPB()->Curr();
    // The tree is loaded directly, without a checker, to test grouping and contra lookup by
    // themselves.
    TJK2JournalHeader baum;
    baum.Load(h);

    ASSERT_EQ(baum.Zeilen()->Count(), 3);
    ASSERT_EQ(baum.Split().size(), 2u);
    // The splits point to the same line objects that Zeilen() holds, hence the comparison of
    // addresses. Split 1 has the lines at index 0 and 2, split 2 the one at index 1.
    const auto& eins = baum.Split()[0]->Zeilen();
    ASSERT_EQ(eins.size(), 2u);
    EXPECT_EQ(eins[0], baum.Zeilen()->Items(0));
    EXPECT_EQ(eins[1], baum.Zeilen()->Items(2));
    EXPECT_EQ(baum.Split()[1]->Zeilen(), std::vector<TJK2Zeile*> {baum.Zeilen()->Items(1)});
    TJK2Zeile* dritte = baum.Zeilen()->Items(2);
    EXPECT_EQ(dritte->Split(), baum.Split()[0].get());
    // The third line has no credit side, so the lookup falls back to the first line of its split.
    // Gegenkonto_InZeile looks only within the line and therefore stays null.
    EXPECT_EQ(dritte->Haben_Haupt(), nullptr);
    EXPECT_EQ(dritte->Gegenkonto_im_Haben(), eins[0]->Haben_Haupt());
    EXPECT_EQ(dritte->Soll_Haupt()->Gegenkonto(), eins[0]->Haben_Haupt());
    EXPECT_EQ(dritte->Soll_Haupt()->Gegenkonto_InZeile(), nullptr);
    // The first line of a split has no contra movement but its own.
    TJK2Zeile* zweite = baum.Zeilen()->Items(1);
    // This line also lacks a credit side, but it opens split 2, so there is no earlier line to
    // fall back to and the result is null. It must not borrow from split 1.
    EXPECT_TRUE(zweite->IstErsteZeile());
    EXPECT_EQ(zweite->Gegenkonto_im_Haben(), nullptr);
}

// A tax line without a taxable movement of its own side is self-assessed tax: a correctly taxed
// reverse-charge voucher reports nothing, a wrong input-tax twin is reported.
TEST_F(JournalKorrektur2Test, ReverseChargeTaxLinesNeedTheirInputTaxTwin)
{
    // art goes on the debit tax movement and gegen on the credit one. svVorsteuer appears twice,
    // wrong against suErwerb and accepted against suUmsatzsteuer, so it is the pairing that is
    // judged and not the kind alone.
    const struct {
        TSteuerkontoart art, gegen;
        const char* meldung; // null: no error
    } faelle[] = {
        {suErwerb, svErwerb, nullptr},
        {suLeistung, svLeistung, nullptr},
        {suErwerb, svVorsteuer, "1 4000 Gegen-Steuer NS (UST) Vorsteuer falsch bei Ust. Innergem. Erwerb!"},
        {suUmsatzsteuer, svVorsteuer, nullptr},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(int(f.art) * 100 + int(f.gegen));
        TJournalKorrektur2 eigener;
        const auto [s, h] = zeileBuchen(bank, erloes, "100", datum(2024, 5, 1));
        // No main movement on the debit side, so its tax movement is checked.
        jk2BewegungAendern(s, [](TBaseKontoBewegung& r) { r.SBuchungstyp_Nr(btPersonen); });
        // The running counter gives each tax detail a code of its own; the code's value plays no
        // part in this test.
        jk2Dazu(s, true, btSteuer, erloes, jk2Detail(f.art, ++saldenBelege));
        jk2Dazu(s, false, btSteuer, bank, jk2Detail(f.gegen, ++saldenBelege));
        jk2PruefeMit(eigener, jk2Kopf(s));
        if (!f.meldung) {
            EXPECT_TRUE(eigener.Errors().empty());
            continue;
        }
        ASSERT_EQ(eigener.Errors().size(), 1u);
        const auto& m = eigener.Errors()[0]->Messages();
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0]->Text(), QString::fromUtf8(f.meldung));
    }
}

TEST_F(JournalKorrektur2Test, ConversionFillsDeliveryKindsAndRaisesTheVersionOnce)
{
    const auto [s, h] = zeileBuchen(kundeKto, erloes, "120", datum(2024, 4, 1));
    jk2BewegungAendern(s, [](TBaseKontoBewegung& r) {
        r.SKU_UID_Lieferart_Nr(lkOhne);
        r.SLI_UID_Lieferart_Nr(llOhne);
        r.fMwst_Hausf_ID = 4; // a finding the conversion must not report
    });
    const int32_t kopf = jk2Kopf(s);
    jk2Version0(kopf);
    // Taken after planting and before the conversion, which rewrites stored movements and must
    // leave the monthly balances as they are.
    const auto saldenVorher = saldenMonate();

    jk2Pruefe(kopf, jk2From0To1);

    EXPECT_TRUE(checker.Errors().empty());
    // Both delivery kinds were set to none on the customer's movement, and the conversion fills
    // each with its default, goods delivery and acquisition.
    EXPECT_EQ(jk2Bewegung(s)->LKU_UID_Lieferart_Nr(), lkWarenlieferung);
    EXPECT_EQ(jk2Bewegung(s)->LLI_UID_Lieferart_Nr(), llErwerb);
    TBaseJournalHeader gelesen;
    gelesen.SetKeyID(kopf);
    gelesen.GetPB()->Curr();
    EXPECT_EQ(int(gelesen.fConvVersion), 1);
    EXPECT_EQ(saldenMonate(), saldenVorher);

    // At version 1 nothing is converted again, unless asked to.
    jk2BewegungAendern(s, [](TBaseKontoBewegung& r) { r.SKU_UID_Lieferart_Nr(lkOhne); });
    // The entry is now at version 1, so this run passes over it and the emptied delivery kind
    // stays empty.
    jk2Pruefe(kopf, jk2From0To1);
    EXPECT_EQ(jk2Bewegung(s)->LKU_UID_Lieferart_Nr(), lkOhne);
    // The last argument makes StartOne convert regardless of the version, and the same field is
    // filled again.
    jk2Pruefe(kopf, jk2From0To1, true);
    EXPECT_EQ(jk2Bewegung(s)->LKU_UID_Lieferart_Nr(), lkWarenlieferung);
}

TEST_F(JournalKorrektur2Test, CheckModeConvertsNothingAndAnEntryWithoutLinesIsStillRaised)
{
    const auto [s, h] = zeileBuchen(kundeKto, erloes, "120", datum(2024, 4, 1));
    jk2BewegungAendern(s, [](TBaseKontoBewegung& r) { r.SKU_UID_Lieferart_Nr(lkOhne); });
    // At version 0 the entry is due for conversion, so only the check mode can be what keeps the
    // field unchanged.
    jk2Version0(jk2Kopf(s));
    jk2Pruefe(jk2Kopf(s), jk2Check);
    EXPECT_EQ(jk2Bewegung(s)->LKU_UID_Lieferart_Nr(), lkOhne);

    // An entry with no lines offers nothing to convert, yet its version must rise; otherwise each
    // later conversion run would take it up again.
    const int32_t leer = qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& k) {
        k.fBuchungsjahr_ID = j2024;
        k.fBelegart_ID = rechnungArt;
        k.SBelegdatum(datum(2024, 4, 2));
    })->fID;
    jk2Pruefe(leer, jk2From0To1);
    EXPECT_TRUE(checker.Errors().empty());
    TBaseJournalHeader gelesen;
    gelesen.SetKeyID(leer);
    gelesen.GetPB()->Curr();
    EXPECT_EQ(int(gelesen.fConvVersion), 1);
}

TEST_F(JournalKorrektur2Test, OutputAndInputTaxDeliveryKindsFollowTheDetailCode)
{
    // Output tax uses the KU kind and clears the LI kind, input tax the reverse: code 50 turns (0,
    // 3) into (4, 0), code 60 turns (2, 0) into (0, 1). Codes 36 and 30 reset a kind that was set,
    // to 0. In each row at least one value has to change, so a run that converts nothing fails
    // them all.
    const struct {
        TMwstart art;
        int code;
        int kuVorher, liVorher;
        int kuNachher, liNachher;
    } faelle[] = {
        {maUmsatzsteuer, 50, 0, 3, 4, 0},
        {maUmsatzsteuer, 36, 1, 0, 0, 0},
        {maUmsatzsteuer, 22, 0, 0, 1, 0},
        {maVorsteuer, 60, 2, 0, 0, 1},
        {maVorsteuer, 30, 0, 1, 0, 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.code);
        TJournalKorrektur2 eigener;
        // jk2PruefeMit leaves the mode alone, so a checker created by the test has to be switched
        // to conversion here.
        eigener.SetRepairMode(jk2From0To1);
        const auto [s, h] = zeileBuchen(bank, erloes, "100", datum(2024, 5, 1));
        // The detail's tax kind has to match the movement's, so it is chosen from the row's art
        // while the code stays the tested variable.
        const int32_t detail = jk2Detail(f.art == maUmsatzsteuer ? suUmsatzsteuer : svVorsteuer, f.code);
        jk2BewegungAendern(h, [&](TBaseKontoBewegung& r) {
            r.SMwst_Art_Nr(f.art);
            r.fUVA_Detail_ID = detail;
            r.SKU_UID_Lieferart_Nr(TKUUIDLieferart(f.kuVorher));
            r.SLI_UID_Lieferart_Nr(TLIUIDLieferart(f.liVorher));
        });
        jk2Version0(jk2Kopf(s));
        jk2PruefeMit(eigener, jk2Kopf(s));
        EXPECT_EQ(int(jk2Bewegung(h)->LKU_UID_Lieferart_Nr()), f.kuNachher);
        EXPECT_EQ(int(jk2Bewegung(h)->LLI_UID_Lieferart_Nr()), f.liNachher);
    }
}

// The VAT nation comes from the partner, else the VAT id's prefix, else the movement's own; a
// prefix no nation has ends with the company's home nation.
TEST_F(JournalKorrektur2Test, ConversionSetsTheVatNationFromTheFirstSourceThatGivesOne)
{
    // Stores the same text as code and ISO code, so a VAT id starting with it can be matched to
    // this nation.
    auto nation = [&](const char* iso) {
        return qktest::MandantTestDb::Insert<TBaseNation>([&](TBaseNation& n) {
            n.SCode(QString::fromLatin1(iso));
            n.SISO_Code(QString::fromLatin1(iso));
        })->fID;
    };
    const int32_t partner = nation("QP"), prefix = nation("QU"), eigene = nation("QE"), heimat = nation("QH");
    TBaseFirma f;
    f.GetPB()->SetStatusFilter({4, 9});
    f.GetPB()->First();
    f.fInlandNation_ID = heimat;
    gebucht([&] { f.GetPB()->Update(); });
    // The company data is discarded and built again after the update, so that the conversion works
    // with the new home nation and not with the one loaded earlier.
    FreeFirmenStamm();
    CreateFirmenStamm();
    const int32_t detail = jk2Detail(suUmsatzsteuer, 22);
    // Going down, each row takes away the source that won in the row before: first the partner's
    // nation, then the VAT id, then the movement's own. The last row also has the prefix ZZ, which
    // matches no nation, so only the home nation is left. A nation id of 0 means none.
    const struct {
        int32_t partnerNation;
        const char* uid;
        int32_t eigeneNation;
        int32_t erwartet;
    } faelle[] = {{partner, "QU1", eigene, partner}, {0, "QU1", eigene, prefix}, {0, "", eigene, eigene}, {0, "ZZ1", 0, heimat}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.uid);
        const auto [s, h] = zeileBuchen(kundeKto, erloes, "100", datum(2024, 5, 1));
        // The partner's VAT id is emptied, so the prefix can only come from the other movement,
        // and the partner side contributes nothing but its nation.
        jk2BewegungAendern(s, [&](TBaseKontoBewegung& r) {
            r.SKontoart_Nr(kaKundenkonto);
            r.SKU_UID_Lieferart_Nr(lkOhne);
            r.SUIDNR(QString());
            r.fMwst_Nation_ID = fall.partnerNation;
        });
        jk2BewegungAendern(h, [&](TBaseKontoBewegung& r) {
            r.SKontoart_Nr(kaSachkonto);
            r.SMwst_Art_Nr(maUmsatzsteuer);
            r.fUVA_Detail_ID = detail;
            r.SUIDNR(QString::fromLatin1(fall.uid));
            r.fMwst_Nation_ID = fall.eigeneNation;
        });
        jk2Version0(jk2Kopf(s));
        TJournalKorrektur2 eigener;
        eigener.SetRepairMode(jk2From0To1);
        jk2PruefeMit(eigener, jk2Kopf(s));
        EXPECT_EQ(int32_t(jk2Bewegung(h)->fMwst_Nation_ID), fall.erwartet);
    }
}

// An acquisition from another EU country: the vendor's VAT id and delivery kind reach the
// expense movement and both tax movements of the line.
TEST_F(JournalKorrektur2Test, ReverseChargeInputTakesTheVendorsVatIdIntoTheWholeLine)
{
    // The fixture's revenue and customer accounts stand in for expense and vendor. That works
    // because the account kind is stored in the movement, where the two changes below set it.
    const auto [s, h] = zeileBuchen(erloes, kundeKto, "100", datum(2024, 5, 1));
    const int32_t erwerb = jk2Detail(svErwerb, 70);
    jk2BewegungAendern(s, [&](TBaseKontoBewegung& r) {
        r.SKontoart_Nr(kaSachkonto);
        r.SMwst_Art_Nr(maVorsteuer);
        r.fUVA_Detail_ID = erwerb;
    });
    jk2BewegungAendern(h, [&](TBaseKontoBewegung& r) {
        r.SKontoart_Nr(kaLieferantenkonto);
        r.SLI_UID_Lieferart_Nr(llBauleistung);
        r.SUIDNR(QStringLiteral("DE123456789"));
    });
    // Both tax movements are created without VAT id and delivery kind, so whatever they hold
    // afterwards was brought in by the conversion.
    const int32_t vst = jk2Dazu(s, true, btSteuer, bank, jk2Detail(svErwerb, 71));
    const int32_t ust = jk2Dazu(s, false, btSteuer, bank, jk2Detail(suErwerb, 72));
    jk2Version0(jk2Kopf(s));

    jk2Pruefe(jk2Kopf(s), jk2From0To1);

    // The vendor's own movement is left out, since it is the source of the values.
    for (const int32_t id : {s, vst, ust}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(jk2Bewegung(id)->LLI_UID_Lieferart_Nr(), llBauleistung);
        EXPECT_EQ(jk2Bewegung(id)->LUIDNR(), QStringLiteral("DE123456789"));
        EXPECT_TRUE(jk2Bewegung(id)->fMitGegenUVADetail);
    }
    // The input side fills the LI kind only; the KU kind must not be touched by the vendor's data.
    EXPECT_EQ(jk2Bewegung(s)->LKU_UID_Lieferart_Nr(), lkOhne);
}

} // namespace

namespace {

// The bulk tools of the G/L account list run on posted books: the journal checker finds nothing
// before and nothing after them.
TEST_F(JournalKorrektur2Test, TheAccountToolsLeaveTheJournalAsTheCheckerExpectsIt)
{
    // An account kept with open items. R1 puts +120 on it, and the credit note G1 below puts -120,
    // so the tools find one pair that cancels out.
    const int32_t opKto = sachkontoMitOP("3600");
    std::unique_ptr<TKontoBewegung> rechnung;
    const int32_t plus = rechnungMitOP(opKto, "R1", "120", rechnung);
    const int32_t minus = op(opKto, "G1", datum(2024, 3, 2));
    {
        TOPHeader o;
        ASSERT_TRUE(lies(o, minus));
        // Posted with the accounts the other way round from an invoice, so that the journal's
        // direction agrees with the negative amount on the item. The block releases the item and
        // the voucher before the tools run.
        auto gutschrift = buchen(erloes, opKto, "120", rechnungArt, "G1", datum(2024, 3, 2));
        auto b = betrag("-120");
        ASSERT_NE(ErstelleOPBewegungenDirekt(o, gutschrift.get(), &b, nullptr, nullptr, nullptr), 0);
    }
    // Two plain vouchers in opposite directions that don't touch opKto, so the checker also passes
    // over entries the tools have no reason to change.
    zeileBuchen(bank, erloes, "50", datum(2024, 3, 3));
    zeileBuchen(erloes, bank, "20", datum(2024, 3, 4));
    // Walks the whole journal from id 0 with a new checker each time, so the second run can't
    // report findings of the first.
    const auto pruefen = [&](const char* wann) {
        TJournalKorrektur2 c;
        c.SetRepairMode(jk2Check);
        c.SetStartID(0);
        c.Start();
        EXPECT_TRUE(c.Errors().empty()) << wann << ": " << c.Errors().size();
    };
    // Shows that the planted books are correct, so an error found later must stem from the tools.
    pruefen("planted");

    // The calls depend on their order, because each works on what the one before has left. The
    // pair of +120 and -120 is what the first call counts as 1.
    EXPECT_EQ(GleicherBetragLoeschen(opKto), 1);
    EXPECT_EQ(OPNummernLautBelegnummer(opKto, datum(2024, 3, 1)), 0) << "the items carry their numbers";
    EXPECT_EQ(VerwaisteOPLoeschen(opKto), TVerwaisteOP::keine);
    EXPECT_EQ(OPZusammenfuehrungRueckgaengig(opKto, datum(2024, 1, 1)), 2);
    (void)plus;
    pruefen("after the open-item tools");
}

// An item settled in its transaction currency whose home-currency amounts still differ: the
// repair by document numbers posts the rest as an exchange difference on the item's last
// movement with a document type, and the journal stays as the checker expects it.
TEST_F(JournalKorrektur2Test, TheRepairByDocumentNumbersPostsAnExchangeDifferenceForAForeignCurrencyRest)
{
    const int32_t kursSach = sachkonto("7860");
    const int32_t kursKto = kontoVon(kursSach);
    // The area stores the id of the G/L account, while the movements are later searched by
    // kursKto, the account belonging to it. The two ids must not be mixed up.
    bereichAendern(kundeKto, [&](TBaseBereich& b) { b.fKursdiffkonto_ID = kursSach; });
    // Kept in a local variable because both amount records below receive its address, so it has to
    // live as long as they are used.
    const TWaehrungDaten usdWeh = WehForBetragRec(usd)->Daten();
    // 150 USD invoiced at 120 EUR and paid at 118 EUR, both before the repair's date.
    auto rechnung = buchen(kundeKto, erloes, "120", rechnungArt, "U1", datum(2024, 3, 1));
    auto zahlung = buchen(bank, kundeKto, "118", zahlungArt, "U1", datum(2024, 3, 10));
    const int32_t id = op(kundeKto, "U1", datum(2024, 3, 1), [&](TOPHeader& o) { o.fWaehrung_ID = usd; });
    {
        TOPHeader o;
        ASSERT_TRUE(lies(o, id));
        TbetragRec b(&usdWeh, C("120"), C("120"), C("150"), aeNicht);
        ASSERT_NE(ErstelleOPBewegungenDirekt(o, rechnung.get(), &b, nullptr, nullptr, nullptr), 0);
        // Read again, so that the payment is applied to the item as the invoice has left it in the
        // database and not to the earlier copy.
        ASSERT_TRUE(lies(o, id));
        TbetragRec z(&usdWeh, C("-118"), C("-118"), C("-150"), aeNicht);
        ASSERT_NE(ErstelleOPBewegungenDirekt(o, zahlung.get(), &z, nullptr, nullptr, nullptr), 0);
    }
    // Adds up the item's movements in home and foreign currency and counts the exchange
    // differences. The loop starts at the item's lowest key and ends at the first record of
    // another item; proposals are skipped because they are not yet settled amounts.
    const auto summen = [&] {
        Currency pri, fremd;
        int kurs = 0;
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyKonto(id, 0, 0);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == id; b.GetPB()->Next()) {
            if (b.LZahlungsstatus_Nr() == zsVorschlag)
                continue;
            pri += Currency(b.fBetrag);
            fremd += Currency(b.fBetrag_Fremd);
            kurs += b.LBuchvorgang_Nr() == bvKursdifferenz ? 1 : 0;
        }
        return std::tuple {pri, fremd, kurs};
    };
    // 120 - 118 leaves 2 in home currency, 150 - 150 leaves 0 in USD. This is the starting
    // position the repair is meant for.
    ASSERT_EQ(summen(), std::tuple(C("2"), C("0"), 0));
    // Counts the movements on the exchange-difference account and sums their net amounts, debit as
    // plus and credit as minus, so the sign tells expense from income.
    const auto aufKurs = [&] {
        Currency netto;
        int n = 0;
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyKonto(kursKto, TDateTime(), QString(), 0, 0);
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fKonto_ID == kursKto; m.GetPB()->Next()) {
            netto += m.fSollbuchung ? Currency(m.fNetto_KB) : Currency() - Currency(m.fNetto_KB);
            ++n;
        }
        return std::pair {n, netto};
    };
    ASSERT_EQ(aufKurs().first, 0);
    const auto fehler = [] {
        TJournalKorrektur2 c;
        c.SetRepairMode(jk2Check);
        c.SetStartID(0);
        c.Start();
        return c.Errors().size();
    };
    // Has to be 0 before the repair; otherwise the final count couldn't be put down to it.
    ASSERT_EQ(fehler(), 0u) << "planted";

    // The date lies after both movements, of 1 and 10 March. The return value is not looked at,
    // because the effect is measured on the item, the account and the journal.
    OPNummernLautBelegnummer(kundeKto, datum(2024, 4, 1));

    // The new movement carries -2 in home currency and 0 in USD: 2 - 2 = 0, with one exchange
    // difference counted.
    EXPECT_EQ(summen(), std::tuple(C("0"), C("0"), 1)) << "the rest went out as an exchange difference";
    EXPECT_TRUE(bezahlt(id));
    const auto [n, netto] = aufKurs();
    EXPECT_EQ(n, 1) << "one posting on the area's exchange-difference account";
    // A positive sum means a debit posting. With a rate gain, the payment being higher than the
    // invoice, the sign would be reversed.
    EXPECT_EQ(netto, C("2")) << "the customer's lost 2.00 EUR are an expense";
    EXPECT_EQ(fehler(), 0u) << "after the repair";
}

} // namespace
