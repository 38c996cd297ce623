// Posting a cash-basis invoice into the journal on a real client database: booking groups, the
// sides of the personal and G/L movements, the open item, the cost booking per G/L movement, a
// second posting over the first, and a failure that leaves nothing behind.

#include "datamodel/posting/EARecordExJournal.h"

#include "datamodel/posting/StKumuliert.h"
#include "datamodel/posting/tests/EAFixture.h"

#include <array>
#include <map>

namespace {

// Amounts are written as decimal text, so no binary floating-point literal takes part in an
// expected value.
Currency ebC(const char* text)
{
    return Currency::FromString(QString::fromLatin1(text));
}


// Adds a second revenue account, an expense account and a recorder for cost bookings to the shared
// fixture. A typical test builds and saves a document with beleg, posts it through buchen, takes
// the voucher id from the header and reads the stored lines, movements and open items back by that
// id or by account.
class EABuchung : public EAFixture {
protected:
    void SetUp() override
    {
        EAFixture::SetUp();
        // A fatal assertion in the base SetUp merely returns from that function, so it has to be
        // asked for here before the accounts are created.
        if (HasFatalFailure())
            return;
        erloes2 = konto("4010", saAufwand);
        aufwand = konto("5000", saAufwand);
        // The recorder takes the place of cost accounting: it notes what the posting hands over,
        // one call at a time, and can be told to fail at a chosen call.
        ExtRemoteKoreBuchung3Ext = [this](TBaseKontoBewegung* kb, TBaseKostenstelle* kst, TBaseKostentraeger* ktr,
                                       TBaseKostenart* koart, TBaseProfitcenter* pc, TBaseKoreZusatzfeld1*,
                                       TBaseKoreZusatzfeld2*, TBaseKostenstelle*, bool, bool bjCheck, Extended,
                                       TDateTime) {
            EXPECT_TRUE(bjCheck);
            // A missing cost centre is noted as 0, as are a missing cost type, cost object or
            // profit centre below, which matches the 0 that a document line holds for none.
            koreBuchungen.push_back({ int32_t(kb->fKonto_ID), kst ? int32_t(kst->fID) : 0 });
            koreCodes.push_back({ Currency(kb->fNetto_KB), { koart ? int32_t(koart->fID) : 0,
                                                            ktr ? int32_t(ktr->fID) : 0, pc ? int32_t(pc->fID) : 0 } });
            // The call is noted before it may throw, so the failing one counts as well: with
            // koreFehlerBei = 2 the first call passes and the second raises.
            if (koreFehlerBei != 0 && int(koreBuchungen.size()) == koreFehlerBei)
                throw EValidationViolation(QStringLiteral("Kostenrechnung gescheitert"));
        };
    }
    void TearDown() override
    {
        // The lambda captured this fixture object, so the hook is emptied here; left in place it
        // would write into the lists of a destroyed test.
        ExtRemoteKoreBuchung3Ext = nullptr;
        EAFixture::TearDown();
    }

    // One document line for beleg: the G/L account id, the net as text, the cost centre id and the
    // VAT rate in percent as text. With the defaults, { erloes, "10.00" } is a line without cost
    // centre and without VAT.
    struct Zeile {
        int32_t konto;
        const char* netto;
        int32_t kst = 0;
        const char* satz = "0";
    };

    // A saved invoice of 2024 on the customer (or the vendor) with one line per entry.
    void beleg(TEAOPHeaderEx& doc, const std::vector<Zeile>& zeilen, int32_t personenKonto = 0,
        TKontoart art = kaKundenkonto)
    {
        // The counter gives the documents of one test their own numbers, R-1, R-2 and so on, by
        // which an open item can be told from the next. Without a personenKonto the tests find the
        // posting on kundeKto.
        belegKopf(doc, QStringLiteral("R-%1").arg(++nummern), personenKonto, art);
        TEAOPHeader& r = doc.GetRec();
        r.SBuchungstext_1(QStringLiteral("Rechnung"));
        r.SBuchungstext_2(QStringLiteral("März"));
        r.fNettoTage = 30;
        int pos = 0;
        for (const Zeile& z : zeilen) {
            TEAOPBewegungEx& b = doc.AddBewegung();
            b.GetRec().SEAOPBewegungArt_Nr(oaRechnung);
            // Positions start at 1, as the counter is raised before it is used.
            b.GetRec().fPosIndex = ++pos;
            b.GetRec().fHauptkonto_ID = z.konto;
            b.GetRec().fKostenstelle_ID = z.kst;
            b.GetRec().fPreisPro = Currency(1);
            b.GetRec().SBelegdatum(datum(2024, 3, 5));
            b.SetMwstProzent(ebC(z.satz));
            b.SetNetto_Einzelpreis(ebC(z.netto));
        }
        // The document is stored unposted; a test that wants the journal entries calls buchen
        // afterwards.
        gebucht([&] { doc.Save(); });
    }

    // A vendor account whose area books on the vendors' collective account.
    int32_t lieferantMitSammelkonto(const char* nr)
    {
        // The area is kept on the vendor record and not on the account, so the way leads from the
        // account through its fLieferant_Adresse_ID to the vendor, which is then changed and
        // written back.
        const int32_t kto = lieferant(nr);
        auto b = qktest::MandantTestDb::Insert<TBaseBereich>([&](TBaseBereich& r) {
            r.fCode = ++codes;
            r.fSammelkonto_ID = kreditoren;
        });
        // The local konto hides the fixture's konto() that SetUp uses.
        TBaseKonto konto;
        EXPECT_TRUE(OPLiesID(konto, kto));
        TBaseLieferant l;
        l.SetKeyAdresseID(konto.fLieferant_Adresse_ID);
        l.GetPB()->Curr();
        // Set after Curr, which reads the stored vendor by its key; a value set earlier would be
        // lost to that read.
        l.fBereich_ID = b->fID;
        gebucht([&] { l.GetPB()->Update(); });
        return kto;
    }

    // Posting and saving share one gebucht block, so the voucher and the links to it in the
    // document header are stored together.
    static void buchen(TEAOPHeaderEx& doc)
    {
        gebucht([&] {
            doc.ErstelleBuchung();
            doc.Save();
        });
    }

    // Finds the journal lines by the voucher they belong to, so lines of other vouchers in the
    // database do not disturb the counts.
    static std::vector<std::unique_ptr<TBaseJournalZeile>> zeilenVon(int32_t jh)
    {
        return alle<TBaseJournalZeile>([&](TBaseJournalZeile& z) { return z.fJouHead_ID == jh; });
    }
    // Filters by voucher and account together: the same accounts are used by several postings of
    // one test.
    static std::vector<std::unique_ptr<TBaseKontoBewegung>> bewegungenVon(int32_t jh, int32_t konto)
    {
        return alle<TBaseKontoBewegung>(
            [&](TBaseKontoBewegung& b) { return b.fJouHead_ID == jh && b.fKonto_ID == konto; });
    }
    // Asks by account alone, so the result grows with every posted invoice of that customer. The
    // first test takes the last element as the newest.
    static std::vector<std::unique_ptr<TBaseOPHeader>> opsVon(int32_t konto)
    {
        return alle<TBaseOPHeader>([&](TBaseOPHeader& o) { return o.fKonto_ID == konto; });
    }

    int32_t erloes2 = 0, aufwand = 0, nummern = 0;
    // Number of the cost booking call that raises, counted from 1; 0 lets all calls pass.
    int koreFehlerBei = 0;
    // G/L account and cost centre of each recorded call, in the order of the calls.
    std::vector<std::pair<int32_t, int32_t>> koreBuchungen;
    // Net of each cost booking's G/L movement with its cost type, cost object and profit centre.
    std::vector<std::pair<Currency, std::array<int32_t, 3>>> koreCodes;
};

// Lines of one account form one group wherever they stand in the document: 90.00 and 5.00 on the
// first account with 25.00 on the second between them give two groups of 95.00 and 25.00. One
// group is expected as a single journal line, two groups as three.
TEST_F(EABuchung, GroupsSidesOpenItemAndCostBookings)
{
    struct Fall {
        const char* name;
        // The account of a line is an index into konten here, 0 or 1, because the account ids are
        // known only once SetUp has created them.
        std::vector<Zeile> zeilen;
        int journalzeilen;
        std::map<int32_t, const char*> sachBetraege; // G/L account -> its movement's net
    };
    // The lines of each case add up to 120.00, so the checks of the customer's movement and of the
    // open item hold for all three.
    const std::vector<Fall> faelle = {
        { "one account, one group", { { 0, "100.00" }, { 0, "20.00" } }, 1, { { 0, "120.00" } } },
        { "two accounts, two groups", { { 0, "95.00" }, { 1, "25.00" } }, 3, { { 0, "95.00" }, { 1, "25.00" } } },
        { "accounts alternating", { { 0, "90.00" }, { 1, "25.00" }, { 0, "5.00" } }, 3, { { 0, "95.00" }, { 1, "25.00" } } },
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // The count of cost bookings is compared per case, so what the former case recorded has to
        // go first.
        koreBuchungen.clear();
        const int32_t konten[] = { erloes, erloes2 };
        std::vector<Zeile> zeilen;
        // Taken by value: the index is replaced by the account id in the copy, and the case table
        // stays as it is.
        for (Zeile z : f.zeilen) {
            z.konto = konten[z.konto];
            zeilen.push_back(z);
        }
        TEAOPHeaderEx doc;
        beleg(doc, zeilen);
        buchen(doc);

        const int32_t jh = doc.GetRec().fJouHead_ID;
        // Without a voucher id the queries below would look for movements of voucher 0, so the
        // test stops here.
        ASSERT_NE(jh, 0);
        EXPECT_EQ(int(zeilenVon(jh).size()), f.journalzeilen);
        const auto pers = bewegungenVon(jh, kundeKto);
        ASSERT_EQ(pers.size(), 1u);
        EXPECT_TRUE(pers[0]->fSollbuchung) << "a customer invoice debits the customer";
        EXPECT_EQ(Currency(pers[0]->fNetto_KB), ebC("120.00"));
        int sachBewegungen = 0;
        for (const auto& [k, netto] : f.sachBetraege) {
            const auto s = bewegungenVon(jh, konten[k]);
            ASSERT_FALSE(s.empty());
            Currency summe;
            for (const auto& b : s) {
                EXPECT_FALSE(b->fSollbuchung);
                summe += Currency(b->fNetto_KB);
            }
            EXPECT_EQ(summe, ebC(netto));
            EXPECT_EQ(s.size(), 1u) << "one G/L movement per group";
            sachBewegungen += int(s.size());
        }
        EXPECT_EQ(int(koreBuchungen.size()), sachBewegungen) << "one cost booking per G/L movement";
        const auto ops = opsVon(kundeKto);
        ASSERT_FALSE(ops.empty());
        // The open items of the earlier cases are still there, as all cases post to the same
        // customer; only the newest belongs to this document.
        EXPECT_EQ(int32_t(ops.back()->fID), int32_t(doc.GetRec().fOPHeader_ID));
        EXPECT_EQ(ops.back()->LOP_Nummer(), doc.GetRec().LNummer());
        EXPECT_EQ(int32_t(ops.back()->fNettotage), 30);
        const auto opb = alle<TBaseOPBewegung>([&](TBaseOPBewegung& b) { return b.fOPHeader_ID == ops.back()->fID; });
        ASSERT_EQ(opb.size(), 1u);
        EXPECT_EQ(Currency(opb[0]->fBetrag), ebC("120.00"));
        EXPECT_FALSE(doc.GetChangeStateSimple()) << "the posting's own links count as saved";
    }
}

// Lines of one account and cost centre that differ in cost type, cost object or profit centre:
// each code reaches cost accounting with its own lines' net, none is lost to another line's.
TEST_F(EABuchung, LinesOfOtherCostCodesPostTheirOwnCostBookings)
{
    // The argument muster merely carries the layout type, which decltype takes from it; its
    // contents are not read.
    const auto mitCode = [](auto muster, const char* code) {
        using Layout = decltype(muster);
        return qktest::MandantTestDb::Insert<Layout>([&](Layout& r) { r.SCode(QString::fromLatin1(code)); })->fID;
    };
    const int32_t ka1 = mitCode(TBaseKostenart {}, "KA1"), ka2 = mitCode(TBaseKostenart {}, "KA2");
    const int32_t kt2 = mitCode(TBaseKostentraeger {}, "KT2");
    const int32_t pc2 = mitCode(TBaseProfitcenter {}, "PC2");
    struct Code {
        const char* netto;
        std::array<int32_t, 3> codes;
    };
    // Five lines with four combinations of codes: the first and third share KA1 alone and come to
    // 10.00 + 0.01 = 10.01, while 20.00, 30.00 and 40.00 stay by themselves. The odd cent shows
    // whether the third line was added to the right booking.
    const std::vector<Code> zeilen = { { "10.00", { ka1, 0, 0 } }, { "20.00", { ka2, 0, 0 } },
        { "0.01", { ka1, 0, 0 } }, { "30.00", { ka1, kt2, 0 } }, { "40.00", { ka1, 0, pc2 } } };
    TEAOPHeaderEx doc;
    // Built by hand, since the lines of beleg have no cost type, cost object or profit centre.
    belegKopf(doc, QStringLiteral("R-KORE"), 0, kaKundenkonto);
    int pos = 0;
    for (const Code& z : zeilen) {
        TEAOPBewegungEx& b = doc.AddBewegung();
        b.GetRec().SEAOPBewegungArt_Nr(oaRechnung);
        b.GetRec().fPosIndex = ++pos;
        b.GetRec().fHauptkonto_ID = erloes;
        b.GetRec().fKostenart_ID = z.codes[0];
        b.GetRec().fKostentraeger_ID = z.codes[1];
        b.GetRec().fProfitcenter_ID = z.codes[2];
        b.GetRec().fPreisPro = Currency(1);
        b.GetRec().SBelegdatum(datum(2024, 3, 5));
        b.SetMwstProzent(ebC("0"));
        b.SetNetto_Einzelpreis(ebC(z.netto));
    }
    gebucht([&] { doc.Save(); });
    buchen(doc);

    // Summed by combination of codes, so the order in which the bookings arrive does not matter.
    std::map<std::array<int32_t, 3>, Currency> erwartet, gebuchtJeCode;
    for (const Code& z : zeilen)
        erwartet[z.codes] += ebC(z.netto);
    for (const auto& [netto, codes] : koreCodes)
        gebuchtJeCode[codes] += netto;
    // The sums alone would also agree if one combination were booked in two parts; the number of
    // calls rules that out.
    EXPECT_EQ(koreCodes.size(), erwartet.size()) << "one cost booking per combination of codes";
    EXPECT_EQ(gebuchtJeCode, erwartet);
}

// 3 x 10.01 at 20 % (line VAT 2.00 each, 6.01 on the total) and 2 x 3.33 at 10 % (0.33 each,
// 0.67 on the total): each rate's pennies reach the journal, the open item takes the gross.
TEST_F(EABuchung, SeveralRatesPostTheirRoundedVatInOneVoucher)
{
    TEAOPHeaderEx doc;
    beleg(doc, { { erloes, "10.01", 0, "20" }, { erloes, "3.33", 0, "10" }, { erloes, "10.01", 0, "20" },
                   { erloes, "3.33", 0, "10" }, { erloes, "10.01", 0, "20" } });
    // As the invoice form does after every change of amounts.
    doc.UpdateMwstRundungsdiff();
    // Saved a second time, as beleg stored the lines before the rounding difference was spread
    // over them.
    gebucht([&] { doc.Save(); });
    Currency mwst;
    // Without the correction the lines would give 3 x 2.00 + 2 x 0.33 = 6.66, two cents short.
    for (TEAOPBewegungEx* z : doc.GetEAOPBewegungen())
        mwst += z->GetMwst_Buchungsbetrag();
    EXPECT_EQ(mwst, ebC("6.68")) << "the line VATs add up to the VAT on each rate's total";

    buchen(doc);
    const int32_t jh = doc.GetRec().fJouHead_ID;
    ASSERT_NE(jh, 0);
    const auto pers = bewegungenVon(jh, kundeKto);
    ASSERT_EQ(pers.size(), 1u);
    // Net 30.03 + 6.66 = 36.69 and VAT 6.68 make the gross of 43.37.
    EXPECT_EQ(Currency(pers[0]->fNetto_KB) + Currency(pers[0]->fMwst_KB), ebC("43.37"));
    // Keyed by the rate, since both rates post to the same revenue account and can be told apart
    // by nothing else there.
    std::map<Currency, Currency> mwstJeSatz;
    for (const auto& b : bewegungenVon(jh, erloes)) {
        EXPECT_FALSE(b->fSollbuchung);
        mwstJeSatz[Currency(b->fMwst_Prozent)] += Currency(b->fMwst_KB);
    }
    EXPECT_EQ(mwstJeSatz, (std::map<Currency, Currency> { { ebC("10"), ebC("0.67") }, { ebC("20"), ebC("6.01") } }));
    EXPECT_EQ(koreBuchungen.size(), 2u) << "one G/L movement and cost booking per rate";
    const auto ops = opsVon(kundeKto);
    ASSERT_EQ(ops.size(), 1u);
    const auto opb = alle<TBaseOPBewegung>([&](TBaseOPBewegung& b) { return b.fOPHeader_ID == ops[0]->fID; });
    ASSERT_EQ(opb.size(), 1u);
    EXPECT_EQ(Currency(opb[0]->fBetrag), ebC("43.37"));
}

// The sides are the reverse of a customer invoice: the vendor stands in credit and the expense
// account in debit.
TEST_F(EABuchung, VendorInvoiceDebitsTheExpenseAndCreditsTheVendor)
{
    const int32_t lief = lieferantMitSammelkonto("33001");
    TEAOPHeaderEx doc;
    beleg(doc, { { aufwand, "80.00" } }, lief, kaLieferantenkonto);
    buchen(doc);
    const int32_t jh = doc.GetRec().fJouHead_ID;
    const auto pers = bewegungenVon(jh, lief);
    const auto sach = bewegungenVon(jh, aufwand);
    ASSERT_EQ(pers.size(), 1u);
    ASSERT_EQ(sach.size(), 1u);
    EXPECT_FALSE(pers[0]->fSollbuchung);
    EXPECT_TRUE(sach[0]->fSollbuchung);
    EXPECT_EQ(Currency(sach[0]->fNetto_KB), ebC("80.00"));
    ASSERT_EQ(opsVon(lief).size(), 1u);
}

TEST_F(EABuchung, VoucherCarriesTheDocumentDataAndTheJournalTextNoMarker)
{
    for (const bool uebernahme : { false, true }) {
        SCOPED_TRACE(uebernahme ? "takeover" : "ordinary");
        TEAOPHeaderEx doc;
        // Set before the document is filled and saved, so the mode holds for the whole course up
        // to the posting.
        doc.SetUebernahmeModus(uebernahme);
        beleg(doc, { { erloes, "10.00" } });
        // The marker is put in after beleg has saved the plain text. The journal text joins both
        // posting texts with a line break and ends at "März", without "@@DE".
        doc.GetRec().SBuchungstext_2(QStringLiteral("März @@DE"));
        buchen(doc);
        TJournalHeader jh;
        ASSERT_TRUE(OPLiesID(jh, doc.GetRec().fJouHead_ID));
        EXPECT_EQ(jh.LQuelle(), uebernahme ? QStringLiteral("EAOP_Ueb") : QStringLiteral("EAOP"));
        EXPECT_EQ(jh.LBelegnummer(), doc.GetRec().LNummer());
        EXPECT_EQ(jh.LBelegdatum(), datum(2024, 3, 5));
        EXPECT_EQ(int32_t(jh.fBelegart_ID), rechnungArt);
        EXPECT_EQ(int32_t(jh.fBuchungsjahr_ID), j2024);
        EXPECT_FALSE(jh.fVerarbeitet);
        const auto zeilen = zeilenVon(jh.fID);
        ASSERT_EQ(zeilen.size(), 1u);
        // the stored text drops the blank the marker leaves behind
        EXPECT_EQ(zeilen[0]->LBuchungstext(), QStringLiteral("Rechnung\r\nMärz"));
    }
}

TEST_F(EABuchung, PostingAgainReusesTheVoucherAndRebuildsTheOpenItem)
{
    TEAOPHeaderEx doc;
    beleg(doc, { { erloes, "100.00" }, { erloes2, "20.00" } });
    buchen(doc);
    const int32_t jh = doc.GetRec().fJouHead_ID;
    // Raises the second line from 20.00 to 30.00, so the rebuilt voucher must come to 130.00 and a
    // leftover of the first posting would show in the sums.
    doc.GetEAOPBewegungen()[1]->SetNetto_Einzelpreis(ebC("30.00"));
    gebucht([&] { doc.Save(); });
    buchen(doc);
    EXPECT_EQ(int32_t(doc.GetRec().fJouHead_ID), jh) << "the voucher is reused";
    // Two accounts give three lines, as in the grouping test; lines kept from the first posting
    // would make it six.
    EXPECT_EQ(zeilenVon(jh).size(), 3u) << "the former lines are gone";
    const auto pers = bewegungenVon(jh, kundeKto);
    ASSERT_EQ(pers.size(), 1u);
    EXPECT_EQ(Currency(pers[0]->fNetto_KB), ebC("130.00"));
    const auto ops = opsVon(kundeKto);
    ASSERT_EQ(ops.size(), 1u) << "no second open item beside the rebuilt one";
    EXPECT_EQ(int32_t(ops[0]->fID), int32_t(doc.GetRec().fOPHeader_ID));
    const auto opb = alle<TBaseOPBewegung>([&](TBaseOPBewegung& b) { return b.fOPHeader_ID == ops[0]->fID; });
    ASSERT_EQ(opb.size(), 1u);
    EXPECT_EQ(Currency(opb[0]->fBetrag), ebC("130.00"));
    // Read afresh, so that the link to the rebuilt open item is proved in the database and not
    // just in the document at hand.
    TEAOPHeader gespeichert;
    ASSERT_TRUE(OPLiesID(gespeichert, doc.GetRec().fID));
    EXPECT_EQ(int32_t(gespeichert.fOPHeader_ID), int32_t(ops[0]->fID));
}

TEST_F(EABuchung, AFailingPostingLeavesNothingOnceTheCallerAborts)
{
    TEAOPHeaderEx doc;
    beleg(doc, { { erloes, "100.00" }, { erloes2, "20.00" } });
    // Counted over the whole table after the document is saved, because records of other origin
    // may be present.
    const int journale = int(alle<TBaseJournalHeader>([](TBaseJournalHeader&) { return true; }).size());
    const int bewegungen = int(alle<TBaseKontoBewegung>([](TBaseKontoBewegung&) { return true; }).size());
    // Two revenue accounts mean two cost bookings, so the failure comes when part of the posting
    // has already been done.
    koreFehlerBei = 2;
    // The transaction is opened here instead of through buchen, since the test itself plays the
    // caller who catches the error and aborts.
    BeginTransaction();
    EXPECT_THROW(doc.ErstelleBuchung(), EValidationViolation);
    AbortAnyTransaction();
    EXPECT_EQ(int(alle<TBaseJournalHeader>([](TBaseJournalHeader&) { return true; }).size()), journale);
    EXPECT_EQ(int(alle<TBaseKontoBewegung>([](TBaseKontoBewegung&) { return true; }).size()), bewegungen);
    EXPECT_TRUE(opsVon(kundeKto).empty());
    // The stored header is asked, as the abort takes back the database but not necessarily the
    // values in doc.
    TEAOPHeader gespeichert;
    ASSERT_TRUE(OPLiesID(gespeichert, doc.GetRec().fID));
    EXPECT_EQ(int32_t(gespeichert.fJouHead_ID), 0);
}

TEST_F(EABuchung, OnlyInvoicesArePosted)
{
    for (const TFakturierungArt art : { faVorlage, faAngebot, faLieferschein, faAuftrag, faKeine }) {
        SCOPED_TRACE(int(art));
        TEAOPHeaderEx doc;
        beleg(doc, { { erloes, "10.00" } });
        // Changed after beleg, so the documents are alike except for their kind.
        doc.GetRec().SArt_Nr(art);
        buchen(doc);
        EXPECT_EQ(int32_t(doc.GetRec().fJouHead_ID), 0);
        // The list is not emptied between the kinds: one cost booking would fail this and every
        // later pass.
        EXPECT_TRUE(koreBuchungen.empty());
    }
    EXPECT_TRUE(opsVon(kundeKto).empty());
}

TEST_F(EABuchung, AnImportedDocumentIsCompletedInOneCall)
{
    TEAOPHeaderEx doc;
    beleg(doc, { { erloes, "40.00" } });
    // The hook gets a plain record read from the database, without the document model that beleg
    // used.
    TEAOPHeader gespeichert;
    ASSERT_TRUE(OPLiesID(gespeichert, doc.GetRec().fID));
    ASSERT_TRUE(TEAOPHeader::ImportCompleteHook);
    gebucht([&] { TEAOPHeader::ImportCompleteHook(gespeichert); });
    // The hook must leave no transaction of its own open.
    EXPECT_EQ(TransactionCount(), 0);
    // A third object is read, so both links are seen as stored.
    TEAOPHeader danach;
    ASSERT_TRUE(OPLiesID(danach, doc.GetRec().fID));
    EXPECT_NE(int32_t(danach.fJouHead_ID), 0);
    EXPECT_NE(int32_t(danach.fOPHeader_ID), 0);
    EXPECT_EQ(bewegungenVon(danach.fJouHead_ID, erloes).size(), 1u);
}

} // namespace
