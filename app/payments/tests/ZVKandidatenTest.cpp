// The candidate list of a proposal: which open items each mode lists, the key and area ranges,
// blocks, kinds, sort orders, the display texts and the display filter.

#include "app/payments/ZVKandidaten.h"

#include "app/settlement/tests/OPAusgleichFixture.h"

#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlZahllauf.h"

#include "base/values/SysFormat.h"

#include <gtest/gtest.h>

namespace {

// Builds candidate lists for a payment run and compares the item ids they return, in order, with
// the expected ones. Each test posts its own accounts and invoices through the helpers, sets a
// filter, and lets a TZVKandidatenListe read the data back. A list has to be built with
// BerechneOPListe before its rows or texts are read, and LoescheOPListe empties it again. The run
// in lauf is shared by the lists of a test, so a test that needs another date or house bank
// changes it before building.
class ZVKandidatenTest : public OPAusgleichFixture {
protected:
    void SetUp() override
    {
        OPAusgleichFixture::SetUp();
        lauf.Init();
        // The future-item test counts days from this date; the dunning test moves it to the end of
        // May.
        lauf.SDatum(datum(2024, 3, 31));
    }
    // An invoice of betrag on the account, dated d, with the partner kind.
    int32_t rechnung(int32_t kto, const char* betrag, TDateTime d, int32_t zahlart,
                     const std::function<void(TOPHeader&)>& extra = {})
    {
        // The counter is raised before use, so the first invoice of a test is R101. The array is
        // held in a local because constData() is passed on twice below.
        const QByteArray nr = "R" + QByteArray::number(100 + ++nummern);
        // The callback fills the header with defaults first and runs extra last, so a test can
        // override any of them, for instance the house bank or a block.
        const int32_t id = op(kto, nr.constData(), d, [&](TOPHeader& o) {
            o.SValuta(d);
            o.fNettotage = 30;
            // The plain number is read as a customer or a vendor payment kind depending on the
            // account. Customers other than kundeKto are recognised only through kunden, so they
            // must come from weitererKunde.
            if (kto == kundeKto || kunden.contains(kto))
                o.SKU_Zahlart_Nr(TKUZahlart(zahlart));
            else
                o.SLI_Zahlart_Nr(TLIZahlart(zahlart));
            if (extra)
                extra(o);
        });
        // The booked opening movement gives the item its posted amount. Without it the header
        // alone would have nothing open and nothing posted.
        bew(id, Bew(C(betrag), bvOhneZahlung, opBildung, zsGebucht, nr.constData(), d));
        return id;
    }
    TZVKandidatenFilter zahlungsFilter()
    {
        // The house bank scope is set to buAlle so that it hides nothing, and the four kinds cover
        // transfers and cheques. Cash payment is not among them.
        TZVKandidatenFilter f;
        f.modus = zvZahlung;
        f.bankUmfang = buAlle;
        f.zahlarten = {zzInlandUeberw, zzAuslandueb, zzInlandScheck, zzAuslandscheck};
        return f;
    }
    std::vector<int32_t> liste(const TZVKandidatenFilter& f, TZVKandidatenSortierung s = ksKontoNr)
    {
        TZVKandidatenListe l(lauf, f);
        // A full build: -1 in the second place names no single item. Tests that want one item pass
        // its id there.
        l.BerechneOPListe(0, -1, -1);
        // The ids are copied out before the rows are deleted, since the list returns nothing
        // afterwards.
        auto r = l.Zeilen(s);
        l.LoescheOPListe();
        return r;
    }
    int32_t weitererKunde(const char* nr)
    {
        const int32_t k = kundeMitAdresse(nr);
        // Registering the account must precede the first rechnung on it, or its payment kind would
        // be stored in the vendor field.
        kunden << k;
        return k;
    }
    TZahlungsverkehr lauf;
    QList<int32_t> kunden;
    int32_t nummern = 0;
};

TEST_F(ZVKandidatenTest, PaymentListsVendorItemsInTheAccountRangeWithTheChosenKinds)
{
    const int32_t l1 = lieferant("30001"), l2 = lieferant("30002"), l3 = lieferant("30003");
    const int32_t a = rechnung(l1, "100", datum(2024, 3, 1), zlUeberweisung);
    const int32_t b = rechnung(l2, "200", datum(2024, 3, 2), zlUeberweisung);
    const int32_t c = rechnung(l3, "300", datum(2024, 3, 3), zlScheck);
    // Cash is outside the default kinds, so this item appears only once zzOhne is added to the
    // filter.
    const int32_t bar = rechnung(l3, "50", datum(2024, 3, 4), zlBarzahlung);
    // A customer's item is no candidate of a normal payment list.
    rechnung(kundeKto, "400", datum(2024, 3, 1), zkEinzug);
    // Proposed for payment in full already, and one of proposals only.
    const int32_t vorgeschlagen = rechnung(l1, "70", datum(2024, 3, 5), zlUeberweisung);
    // The proposed -70 cancels the invoice's 70, so nothing is left open although no payment has
    // been posted.
    bew(vorgeschlagen, Bew(C("-70"), bvZahlung, opAusgleich, zsVorschlag, "Z1", datum(2024, 3, 6)));
    const int32_t vorschlag = op(l2, "V1", datum(2024, 3, 1), [](TOPHeader& o) { o.SLI_Zahlart_Nr(zlUeberweisung); });
    // Its only movement has the status zsVorschlag, so the item has no posted amount and stays out
    // of all the lists below, even the one built without optimisation.
    bew(vorschlag, Bew(C("80"), bvOhneZahlung, opBildung, zsVorschlag, "V1"));

    TZVKandidatenFilter f = zahlungsFilter();
    EXPECT_EQ(liste(f), (std::vector<int32_t>{a, b, c}));
    // A reversed range is taken in order; the upper bound takes every number it begins.
    f.vonKonto = QStringLiteral("30003");
    f.bisKonto = QStringLiteral("30002");
    EXPECT_EQ(liste(f), (std::vector<int32_t>{b, c}));
    f.vonKonto.clear();
    // As a plain text bound "3000" would sort before "30001" and the list would be empty. All
    // three vendors are expected because their numbers begin with it.
    f.bisKonto = QStringLiteral("3000");
    EXPECT_EQ(liste(f), (std::vector<int32_t>{a, b, c}));
    f.bisKonto.clear();
    f.zahlarten = {zzInlandUeberw, zzAuslandueb};
    EXPECT_EQ(liste(f), (std::vector<int32_t>{a, b}));
    // zzOhne lets in the cash item of the third vendor, while the cheque on the same account stays
    // out because its kind is still not chosen.
    f.zahlarten << zzOhne;
    EXPECT_EQ(liste(f), (std::vector<int32_t>{a, b, bar}));
    // Without the optimised build an item left without open amount is listed too.
    f = zahlungsFilter();
    f.optimiert = false;
    // The fully proposed item comes right after a, as both belong to account 30001 and it has the
    // later date.
    EXPECT_EQ(liste(f), (std::vector<int32_t>{a, vorgeschlagen, b, c}));
}

// Whether an item has a booked movement is answered by its valid cached sums when they saw only
// proposals, else by its movements: both ways leave an item of proposals only out, in payment
// and in collection lists.
TEST_F(ZVKandidatenTest, AnItemOfProposalsOnlyStaysOutWithValidOrStaleCachedSums)
{
    const int32_t l1 = lieferant("30001");
    const int32_t gebuchtL = rechnung(l1, "100", datum(2024, 3, 1), zlUeberweisung);
    const int32_t gebuchtK = rechnung(kundeKto, "100", datum(2024, 3, 1), zkEinzug);
    // The status is a parameter so that the same item can be made with a proposed or a printed
    // movement. The payment kind matches the account's side, so the kind filter is not what keeps
    // the item out.
    const auto nurVorschlag = [&](int32_t kto, bool kunde, TZahlungstatus status = zsVorschlag) {
        const QByteArray nr = "V" + QByteArray::number(++nummern);
        const int32_t id = op(kto, nr.constData(), datum(2024, 3, 1), [&](TOPHeader& o) {
            if (kunde)
                o.SKU_Zahlart_Nr(zkEinzug);
            else
                o.SLI_Zahlart_Nr(zlUeberweisung);
        });
        bew(id, Bew(C("80"), bvOhneZahlung, opBildung, status, nr.constData()));
        return id;
    };
    const int32_t vorschlagL = nurVorschlag(l1, false), vorschlagK = nurVorschlag(kundeKto, true);
    // Printed, not posted: its cached sums see more than proposals and still no posted amount.
    const int32_t gedrucktL = nurVorschlag(l1, false, zsGedruckt);
    // Brings the cached sums of the five items into a known state. The header is read afresh
    // before each write, and the count is set to -1 only after UpdateBezahlt, which would
    // otherwise replace the stale mark with a real count.
    const auto cacheSetzen = [&](bool gueltig) {
        for (const int32_t id : {gebuchtL, gebuchtK, vorschlagL, vorschlagK, gedrucktL}) {
            TOPHeader o;
            ASSERT_TRUE(lies(o, id));
            o.UpdateBezahlt(false, false);
            if (!gueltig)
                o.fCAnzBewegungen = -1;
            gebucht([&] { o.GetPB()->Update(); });
        }
    };
    TZVKandidatenFilter zahlung = zahlungsFilter();
    // The optimised build drops items without an open amount. Switching it off here and for
    // collection leaves the question of posted movements to decide.
    zahlung.optimiert = false;
    TZVKandidatenFilter einzug;
    einzug.modus = zvEinziehung;
    einzug.bankUmfang = buAlle;
    einzug.zahlarten = {zkEinzug};
    einzug.optimiert = false;
    // The same items are listed twice, once per cache state, and both passes must give the same
    // result.
    for (const bool gueltig : {true, false}) {
        SCOPED_TRACE(gueltig ? "valid cached sums" : "stale cached sums");
        cacheSetzen(gueltig);
        TOPHeader v;
        ASSERT_TRUE(lies(v, vorschlagL));
        // Confirms the setup before the lists are trusted: with valid sums both conditions hold,
        // with stale ones the count is -1 and the whole expression is false.
        EXPECT_EQ(v.fCAnzBewegungen > 0 && v.fCNurVorschlaege, gueltig);
        ASSERT_TRUE(lies(v, gedrucktL));
        // A printed movement is more than a proposal, so this flag is false in both passes. The
        // item must therefore be left out for lack of a posted amount, not because of the flag.
        EXPECT_FALSE(v.fCNurVorschlaege);
        EXPECT_EQ(liste(zahlung), std::vector<int32_t> {gebuchtL});
        EXPECT_EQ(liste(einzug), std::vector<int32_t> {gebuchtK});
    }
}

TEST_F(ZVKandidatenTest, BlocksFutureItemsGroupsAndAreasLeaveVendorItemsOut)
{
    const int32_t l1 = lieferant("30001"), l2 = lieferant("30002");
    const int32_t a = rechnung(l1, "100", datum(2024, 3, 1), zlUeberweisung);
    const int32_t gesperrt = rechnung(l1, "100", datum(2024, 3, 2), zlUeberweisung, [](TOPHeader& o) { o.fUeberweisungssperre = true; });
    // 20 April lies exactly 20 days after the run's date of 31 March, which the limits below rely
    // on.
    const int32_t spaet = rechnung(l2, "100", datum(2024, 4, 20), zlUeberweisung);
    TZVKandidatenFilter f = zahlungsFilter();
    EXPECT_EQ(liste(f), (std::vector<int32_t>{a, gesperrt, spaet}));
    f.mitSperre = false;
    EXPECT_EQ(liste(f), (std::vector<int32_t>{a, spaet}));
    // 20 days after the run's date are more than 14.
    f.keineOPinZukunft = true;
    EXPECT_EQ(liste(f), (std::vector<int32_t>{a}));
    // The limit is inclusive: an item 20 days ahead passes a limit of 20.
    f.tageInZukunft = 20;
    EXPECT_EQ(liste(f), (std::vector<int32_t>{a, spaet}));

    // The vendor's own block, its payment group and its area.
    auto gruppe = qktest::MandantTestDb::Insert<TBaseMahnart>([](TBaseMahnart& m) { m.fCode = 4; });
    // The area hangs on the creditors' collective account, and its code 70 is what the area ranges
    // below are compared with.
    auto bereich = qktest::MandantTestDb::Insert<TBaseBereich>([&](TBaseBereich& r) {
        r.fCode = 70;
        r.fSammelkonto_ID = kreditoren;
    });
    TBaseKonto k;
    // The vendor record is reached through the account. Only the second vendor gets the group and
    // the area, so only the item spaet can match them.
    ASSERT_TRUE(OPLiesID(k, l2));
    TBaseLieferant v;
    ASSERT_TRUE(OPLiesID(v, k.fLieferant_Adresse_ID));
    v.fMahnart_ID = gruppe->fID;
    v.fBereich_ID = bereich->fID;
    gebucht([&] { v.GetPB()->Update(); });
    // A fresh filter drops the block and future settings made above; otherwise they would still
    // take part in the result.
    f = zahlungsFilter();
    f.zahlgruppe = 4;
    EXPECT_EQ(liste(f), (std::vector<int32_t>{spaet}));
    // Zero switches the group test off, so the next lists depend on the area alone.
    f.zahlgruppe = 0;
    // A reversed range again: 80 to 60 is taken as 60 to 80 and contains area 70.
    f.bereichVon = 80;
    f.bereichBis = 60;
    EXPECT_EQ(liste(f), (std::vector<int32_t>{spaet}));
    f.bereichVon = 71;
    // Zero means no upper bound. Taken as a number and put in order, the range would be 0 to 71,
    // would contain area 70 and would list spaet.
    f.bereichBis = 0;
    EXPECT_EQ(liste(f), (std::vector<int32_t>{}));
    // The item spaet has no block of its own, yet it goes out with its vendor's block, while
    // gesperrt goes out by the block on the item. Only a remains.
    v.fUeberweisungssperre = true;
    gebucht([&] { v.GetPB()->Update(); });
    f = zahlungsFilter();
    f.mitSperre = false;
    EXPECT_EQ(liste(f), (std::vector<int32_t>{a}));
}

TEST_F(ZVKandidatenTest, CollectionListsCustomerItemsByCollectionKindAndBlock)
{
    const int32_t k2 = weitererKunde("20002");
    const int32_t einzug = rechnung(kundeKto, "100", datum(2024, 3, 1), zkEinzug);
    const int32_t abbuchung = rechnung(k2, "100", datum(2024, 3, 2), zkAbbuchung);
    const int32_t nachnahme = rechnung(k2, "100", datum(2024, 3, 3), zkNachnahme);
    // Here the collection block is set on the item; the payment tests use the transfer block
    // instead.
    const int32_t gesperrt = rechnung(k2, "100", datum(2024, 3, 4), zkEinzug, [](TOPHeader& o) { o.fEinziehungssperre = true; });
    // A vendor's item is never collected.
    rechnung(lieferant("30001"), "100", datum(2024, 3, 1), zkEinzug);
    TZVKandidatenFilter f;
    f.modus = zvEinziehung;
    f.bankUmfang = buAlle;
    // Cash on delivery is not among these kinds, so nachnahme is expected in none of the lists.
    f.zahlarten = {zkAbbuchung, zkEinzug, zkPosteinzug};
    EXPECT_EQ(liste(f), (std::vector<int32_t>{einzug, abbuchung, gesperrt}));
    f.mitSperre = false;
    EXPECT_EQ(liste(f), (std::vector<int32_t>{einzug, abbuchung}));
    f.zahlarten = {zkEinzug};
    // With only a lower bound the range runs on from 20002. That removes the first customer's
    // item, the kind removes abbuchung, and the blocked item is back because blocks are allowed
    // again.
    f.vonKonto = QStringLiteral("20002");
    f.mitSperre = true;
    EXPECT_EQ(liste(f), (std::vector<int32_t>{gesperrt}));
    Q_UNUSED(nachnahme);
}

TEST_F(ZVKandidatenTest, DunningTakesInvoiceNumbersAndLeavesCollectedItemsOut)
{
    const int32_t ohne = rechnung(kundeKto, "100", datum(2024, 3, 1), zkOhne);
    // An item to be collected is left out of dunning until einzieherMahnen is set.
    const int32_t einzug = rechnung(kundeKto, "100", datum(2024, 3, 2), zkEinzug);
    const int32_t dritte = rechnung(kundeKto, "100", datum(2024, 3, 3), zkBarzahlung);
    TZVKandidatenFilter f;
    f.modus = zvMahnung;
    EXPECT_EQ(liste(f), (std::vector<int32_t>{ohne, dritte}));
    f.einzieherMahnen = true;
    EXPECT_EQ(liste(f), (std::vector<int32_t>{ohne, einzug, dritte}));
    // Invoice numbers R101 to R103; the range takes R102 and R103.
    f.rechnungVon = QStringLiteral("R102");
    f.rechnungBis = QStringLiteral("R103");
    EXPECT_EQ(liste(f), (std::vector<int32_t>{einzug, dritte}));
    f.rechnungVon.clear();
    // An upper bound alone takes the numbers up to and including R101.
    f.rechnungBis = QStringLiteral("R101");
    EXPECT_EQ(liste(f), (std::vector<int32_t>{ohne}));
}

TEST_F(ZVKandidatenTest, OnlyItemsDueForDunningAndCreditsOfAccountsThatOweSomething)
{
    // Dunning intervals: 10 days after the net date, 14 before the second letter.
    auto art = qktest::MandantTestDb::Insert<TBaseMahnart>([](TBaseMahnart& m) {
        m.fCode = 5;
        m.fFuer_Kunde = true;
        m.fMahnintervall_1 = 10;
        m.fMahnintervall_2 = 14;
    });
    TBaseKunde k;
    kundeVon(kundeKto, k);
    k.fMahnart_ID = art->fID;
    // The customer's own dunning block is lifted so that only the items' dates and blocks decide.
    k.SMahnsperre_Nr(msKeineSperre);
    gebucht([&] { k.GetPB()->Update(); });
    // Net date 1 May (1 April plus 30 days), plus the 10 days of the first interval gives 11 May,
    // which is before the dunning date of 31 May.
    const int32_t faellig = rechnung(kundeKto, "100", datum(2024, 4, 1), zkOhne);
    // 30 days after 10 May is 9 June, so this invoice is not yet due and must be missing from the
    // list.
    rechnung(kundeKto, "100", datum(2024, 5, 10), zkOhne);
    // The credit has the same late date as the invoice above but is still listed, because its
    // account owes something that is due.
    const int32_t gutschrift = rechnung(kundeKto, "-20", datum(2024, 5, 10), zkOhne);
    // Blocks written after the item, as the item's form sets them.
    const auto sperren = [&](int32_t id, TDateTime bis) {
        TOPHeader o;
        ASSERT_TRUE(lies(o, id));
        o.SMahnsperre_Nr(msAllgSperre);
        o.SMahnsperreBis(bis);
        gebucht([&] { o.GetPB()->Update(); });
    };
    const int32_t abgelaufen = rechnung(kundeKto, "100", datum(2024, 4, 2), zkOhne);
    // Due on 12 May by the same sum, and the block ended on 1 May, so it no longer counts on 31
    // May.
    sperren(abgelaufen, datum(2024, 5, 1));
    // An empty end date makes the block open-ended, so this item stays out although its dates are
    // due.
    sperren(rechnung(kundeKto, "100", datum(2024, 4, 3), zkOhne), TDateTime());
    // A second customer who is owed money is not dunned at all.
    const int32_t k2 = weitererKunde("20002");
    const int32_t guthaben = rechnung(k2, "-50", datum(2024, 4, 1), zkOhne);
    TBaseKunde zweiter;
    kundeVon(k2, zweiter);
    zweiter.fMahnart_ID = art->fID;
    zweiter.SMahnsperre_Nr(msKeineSperre);
    gebucht([&] { zweiter.GetPB()->Update(); });

    lauf.SDatum(datum(2024, 5, 31));
    TZVKandidatenFilter f;
    f.modus = zvMahnung;
    f.nurZuMahnende = true;
    f.mahnFilterDatum = datum(2024, 5, 31);
    // By date: 1 April, 2 April, 10 May. The second customer's credit of 1 April would come near
    // the front if it were listed.
    EXPECT_EQ(liste(f, ksDatum), (std::vector<int32_t>{faellig, abgelaufen, gutschrift}));
    // Without the due test every unblocked item is listed, the second customer's credit too.
    f.nurZuMahnende = false;
    const std::vector<int32_t> alle = liste(f, ksDatum);
    EXPECT_NE(std::find(alle.begin(), alle.end(), guthaben), alle.end());
    f.nurZuMahnende = true;

    // After a first letter the next is due 14 days after the customer's last dunning date.
    TOPHeader o;
    ASSERT_TRUE(lies(o, faellig));
    o.fMahnstufe = 1;
    gebucht([&] { o.GetPB()->Update(); });
    kundeVon(kundeKto, k);
    // 20 May plus 14 days is 3 June, after the dunning date, so the second letter is not due yet.
    k.SLetztes_Mahndatum(datum(2024, 5, 20));
    gebucht([&] { k.GetPB()->Update(); });
    TZVKandidatenListe l(lauf, f);
    ASSERT_TRUE(lies(o, faellig));
    EXPECT_FALSE(l.IstMahnfaellig(o));
    // 17 May plus 14 days is exactly 31 May, and the day itself already counts as due.
    k.SLetztes_Mahndatum(datum(2024, 5, 17));
    gebucht([&] { k.GetPB()->Update(); });
    // A second list is made after the customer has changed, so the answer cannot rest on anything
    // the first one read. IstMahnfaellig needs no build beforehand.
    TZVKandidatenListe spaeter(lauf, f);
    EXPECT_TRUE(spaeter.IstMahnfaellig(o));
}

TEST_F(ZVKandidatenTest, SortOrdersAndRowsOfOneModeOnly)
{
    const int32_t l1 = lieferant("30001"), l2 = lieferant("30002");
    // The lower account number has the later date, so sorting by account and by date must give
    // opposite orders.
    const int32_t spaeter = rechnung(l1, "100", datum(2024, 3, 20), zlUeberweisung);
    const int32_t frueher = rechnung(l2, "100", datum(2024, 3, 2), zlUeberweisung);
    TZVKandidatenListe zahlung(lauf, zahlungsFilter());
    zahlung.BerechneOPListe(0, -1, -1);
    EXPECT_EQ(zahlung.Zeilen(ksKontoNr), (std::vector<int32_t>{spaeter, frueher}));
    EXPECT_EQ(zahlung.Zeilen(ksDatum), (std::vector<int32_t>{frueher, spaeter}));
    EXPECT_EQ(zahlung.MaxOPs(), 2);

    // A dunning list beside it keeps its own rows.
    const int32_t kundenOP = rechnung(kundeKto, "100", datum(2024, 3, 1), zkOhne);
    TZVKandidatenFilter mf;
    mf.modus = zvMahnung;
    TZVKandidatenListe mahnung(lauf, mf);
    mahnung.BerechneOPListe(0, -1, -1);
    EXPECT_EQ(mahnung.Zeilen(ksKontoNr), (std::vector<int32_t>{kundenOP}));
    // Deleting the payment rows must leave the dunning list as it was, which the last check of
    // this block confirms.
    zahlung.LoescheOPListe();
    EXPECT_TRUE(zahlung.Zeilen(ksKontoNr).empty());
    EXPECT_EQ(zahlung.MaxOPs(), 0);
    EXPECT_EQ(mahnung.Zeilen(ksKontoNr), (std::vector<int32_t>{kundenOP}));

    // The net due date as sort date; rebuilding one item replaces its row only.
    TZVKandidatenFilter netto = zahlungsFilter();
    netto.datumsSortierung = 2;
    TZVKandidatenListe n(lauf, netto);
    n.BerechneOPListe(0, -1, -1);
    // Naming an item rebuilds that one alone. Its old row has to go first, or the count below
    // would be 3 instead of 2.
    n.BerechneOPListe(0, frueher, -1);
    EXPECT_EQ(n.Zeilen(ksKontoNr), (std::vector<int32_t>{spaeter, frueher}));
    EXPECT_EQ(n.MaxOPs(), 2);
    n.LoescheOPListe();
    mahnung.LoescheOPListe();
}

TEST_F(ZVKandidatenTest, TheBankMarkerFollowsTheSEPAAreaAtTheRowsDate)
{
    // A Polish IBAN connection with BIC: SEPA only since Poland joined the EU in May 2004.
    const int32_t pl = qktest::MandantTestDb::Insert<TBaseNation>([&](TBaseNation& n) {
                           n.SCode(QStringLiteral("PL"));
                           n.SISO_Code(QStringLiteral("PL"));
                           n.fWaehrung_ID = eur;
                           n.fEU_Land = true;
                           n.fAktiv = true;
                       })->fID;
    const int32_t bank = qktest::MandantTestDb::Insert<TBaseBank>([&](TBaseBank& b) {
                             b.fCode = 7;
                             b.fNation_ID = pl;
                             b.SSwiftcode(QStringLiteral("PKOPPLPWXXX"));
                         })->fID;
    const int32_t l1 = lieferant("30001");
    TBaseKonto k;
    ASSERT_TRUE(OPLiesID(k, l1));
    TBaseLieferant li;
    ASSERT_TRUE(OPLiesID(li, k.fLieferant_Adresse_ID));
    // The connection is tied to the vendor's address and entered as an IBAN with a bank that has a
    // BIC, so only the date is left to decide on the marker.
    li.fAdresse_Bank_ID = qktest::MandantTestDb::Insert<TBaseAdresseBank>([&](TBaseAdresseBank& v) {
                              v.fAdresse_ID = li.fAdresse_ID;
                              v.fCode = 1;
                              v.fNation_ID = pl;
                              v.fBank_ID = bank;
                              v.SBankkonto(QStringLiteral("PL61109010140000071219812874"));
                              v.SKontoverbindung_Nr(kvSwift);
                              v.SBankkontoeingabeart_Nr(beIBAN);
                          })->fID;
    gebucht([&] { li.GetPB()->Update(); });
    // The same connection on both items: the marker is read once, the date decides apart.
    const int32_t alt = rechnung(l1, "100", datum(2003, 6, 1), zlUeberweisung);
    const int32_t neu = rechnung(l1, "200", datum(2024, 3, 1), zlUeberweisung);
    TZVKandidatenListe l(lauf, zahlungsFilter());
    l.BerechneOPListe(0, -1, -1);
    // The fifth text is the bank marker: empty for the row of June 2003, before Poland's
    // accession, and a star for the row of 2024. A vendor without a connection gets a dash, as the
    // next test shows.
    EXPECT_EQ(l.Texte(alt).value(4), QString());
    EXPECT_EQ(l.Texte(neu).value(4), QStringLiteral("*"));
    l.LoescheOPListe();
}

TEST_F(ZVKandidatenTest, DisplayTextsAndTheDisplayFilter)
{
    const int32_t l1 = lieferant("30001");
    const int32_t id = rechnung(l1, "1234.5", datum(2024, 3, 1), zlUeberweisung, [](TOPHeader& o) {
        o.fSkontotage_1 = 14;
        o.fSkontoprozent_1 = C("2");
    });
    TZVKandidatenListe l(lauf, zahlungsFilter());
    l.BerechneOPListe(0, -1, -1);
    const QStringList t = l.Texte(id);
    // A fatal check, because the lines below index all eight texts directly.
    ASSERT_EQ(t.size(), 8);
    // The amount is shown in full; the 2 percent discount is not taken off.
    EXPECT_EQ(t[0], FormatCurr(QStringLiteral("#,##0.00"), C("1234.5")));
    EXPECT_EQ(t[1], QStringLiteral("EUR"));
    EXPECT_EQ(t[2], QStringLiteral("0"));
    EXPECT_EQ(t[3], QString());
    // No bank connection.
    EXPECT_EQ(t[4], QStringLiteral("-"));
    EXPECT_FALSE(t[5].contains(QStringLiteral("Kond.")));
    // The discount date is 1 March plus 14 days, and the next text is the net date, 1 March plus
    // 30 days.
    EXPECT_EQ(t[6], QStringLiteral("15.03.2024"));
    EXPECT_EQ(t[7], QStringLiteral("31.03.2024"));
    EXPECT_EQ(l.SichtbareZeilen(ksKontoNr), (std::vector<int32_t>{id}));

    // Paid in the meantime: gone at the next paint once its texts are recomputed.
    bew(id, Bew(C("-1234.5"), bvZahlung, opAusgleich, zsGebucht, "Z1", datum(2024, 3, 10)));
    // The row is still visible after the payment because the list goes on using the texts it has
    // already worked out. TexteVergessen discards them, and the next call finds nothing open.
    EXPECT_EQ(l.SichtbareZeilen(ksKontoNr), (std::vector<int32_t>{id}));
    l.TexteVergessen(id);
    EXPECT_TRUE(l.SichtbareZeilen(ksKontoNr).empty());
    l.LoescheOPListe();
}

// A full build reads the plans in one pass: the planned item shows its instalment date, the
// plain one beside it its net date, as the same items do when each is added on its own.
TEST_F(ZVKandidatenTest, InstalmentPlansInAFullBuildAsForASingleItem)
{
    const int32_t l1 = lieferant("30001");
    const int32_t mitPlan = rechnung(l1, "300", datum(2024, 3, 1), zlUeberweisung);
    const int32_t ohnePlan = rechnung(l1, "200", datum(2024, 3, 2), zlUeberweisung);
    ratenplan(mitPlan, 3, 2024, "100");
    TZVKandidatenListe voll(lauf, zahlungsFilter());
    voll.BerechneOPListe(0, -1, -1);
    const QStringList geplant = voll.Texte(mitPlan), plain = voll.Texte(ohnePlan);
    voll.LoescheOPListe();
    EXPECT_TRUE(geplant.value(7).startsWith(QStringLiteral("R "))) << geplant.value(7).toStdString();
    // 2 March plus 30 net days. The plan of the item beside it must not spill over into this row.
    EXPECT_EQ(plain.value(7), QStringLiteral("01.04.2024"));
    EXPECT_EQ(plain.value(3), QString());
    for (const int32_t id : {mitPlan, ohnePlan}) {
        TZVKandidatenListe einzeln(lauf, zahlungsFilter());
        einzeln.BerechneOPListe(1, id, -1);
        // All texts are compared, not just the date, so reading the plans in one pass may not
        // change any column.
        EXPECT_EQ(einzeln.Texte(id), id == mitPlan ? geplant : plain);
        einzeln.LoescheOPListe();
    }
}

TEST_F(ZVKandidatenTest, HouseBankScopeOfTheDisplayFilter)
{
    // Both house banks below point to this one bank and so share its bank code; they differ only
    // as house bank records.
    const auto bank = qktest::MandantTestDb::Insert<TBaseBank>([](TBaseBank& b) { b.fCode = 1; b.SBlz(QStringLiteral("12000")); });
    const int32_t eigene = qktest::MandantTestDb::Insert<TBaseHausbank>([&](TBaseHausbank& h) { h.fCode = 1; h.fBank_ID = bank->fID; })->fID;
    const int32_t andere = qktest::MandantTestDb::Insert<TBaseHausbank>([&](TBaseHausbank& h) { h.fCode = 2; h.fBank_ID = bank->fID; })->fID;
    // The run's own house bank is the one the items are compared with, so it is set before the
    // lists are made.
    lauf.fHausbank_ID = eigene;
    const int32_t l1 = lieferant("30001");
    const int32_t ohne = rechnung(l1, "100", datum(2024, 3, 1), zlUeberweisung);
    const int32_t mitEigener = rechnung(l1, "100", datum(2024, 3, 2), zlUeberweisung, [&](TOPHeader& o) { o.fHausbank_ID = eigene; });
    const int32_t mitAnderer = rechnung(l1, "100", datum(2024, 3, 3), zlUeberweisung, [&](TOPHeader& o) { o.fHausbank_ID = andere; });
    // Each case pairs a scope with the rows that remain visible out of the same three items: no
    // house bank, the run's own, and another one.
    const struct {
        TZVBankUmfang umfang;
        std::vector<int32_t> sichtbar;
    } faelle[] = {
        {buAlle, {ohne, mitEigener, mitAnderer}},
        {buAuchOhneHausbank, {ohne, mitEigener}},
        {buNurGleicheHausbank, {mitEigener}},
        // Without bank connections no item shares the house bank's bank code.
        {buNurGleicheBLZ, {}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(int(fall.umfang));
        TZVKandidatenFilter f = zahlungsFilter();
        f.bankUmfang = fall.umfang;
        TZVKandidatenListe l(lauf, f);
        l.BerechneOPListe(0, -1, -1);
        // The scope acts only on display: all three rows are built in every case, and
        // SichtbareZeilen then leaves out those that do not fit.
        EXPECT_EQ(l.Zeilen(ksKontoNr).size(), 3u);
        EXPECT_EQ(l.SichtbareZeilen(ksKontoNr), fall.sichtbar);
        l.LoescheOPListe();
    }
}

} // namespace
