// Open-item movements of a booking step over a real client database: an invoice posted through the
// journal line becomes the origin of its item, a payment settles it, and the kinds, the processing
// mark, the grouping number and the document data of every row written.

#include "datamodel/posting/OPUtils.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/tests/OPFixture.h"

#include <optional>

namespace {

class OPUtils : public OPFixture {
protected:
    void SetUp() override
    {
        OPFixture::SetUp();
        if (HasFatalFailure())
            return;
        erloes = konto("4000", saAufwand);
        bank = konto("2800");
        rechnungArt = belegart(1, "AR", opBildung);
        zahlungArt = belegart(2, "BA", opAusgleich);
        weh = WehForBetragRec(eur)->Daten();
    }

    static int32_t belegart(int32_t code, const char* name, TOPBearbeitung b)
    {
        return qktest::MandantTestDb::Insert<TBaseBelegart>([&](TBaseBelegart& r) {
            r.fCode = code;
            r.SBezeichnung(QString::fromLatin1(name));
            r.SOP_Bearbeitung_Nr(b);
        })->fID;
    }

    TbetragRec betrag(const char* text) { return TbetragRec(&weh, C(text), C(text), C(text), aeNicht); }

    std::unique_ptr<TBaseKontoBewegung> seite(int32_t kontoID, Currency b)
    {
        auto m = JournalBewegungKopie(*std::make_unique<TBaseKontoBewegung>());
        m->Init();
        m->fKonto_ID = kontoID;
        m->fWaehrung_1_ID = eur;
        m->SBetragstyp_Nr(btBrutto);
        m->SWaehrung_Auto_Nr(aeNicht);
        m->fNetto_KB = m->fNetto_KB_Euro = m->fNetto_KB_Fremd = b;
        return m;
    }

    // Posts one voucher "soll / haben" and returns the stored account movement of the customer.
    std::unique_ptr<TKontoBewegung> buchen(
        int32_t sollKto, int32_t habenKto, const char* b, int32_t art, const char* nr, TDateTime d)
    {
        int32_t kundeBewID = 0;
        gebucht([&] {
            TJournalHeader kopf;
            kopf.Init();
            kopf.SJournalart_Nr(jaFibu);
            kopf.fBelegart_ID = art;
            kopf.fBuchungsjahr_ID = j2024;
            kopf.SBelegdatum(d);
            kopf.SBelegnummer(QString::fromLatin1(nr));
            kopf.GetPB()->Insert();
            ASSERT_EQ(kopf.GetPB()->status(), 0);
            auto soll = seite(sollKto, C(b));
            auto haben = seite(habenKto, C(b));
            TJournalZeile zeile;
            zeile.Init();
            zeile.SJournal_Header(&kopf);
            zeile.fhauptZeileSort = 1;
            zeile.finSplitt_Nummer = 1;
            zeile.SUST_Entrichtdatum(d);
            zeile.DoAdd(soll.get(), haben.get(), true);
            kundeBewID = sollKto == kundeKto ? soll->fID : haben->fID;
        });
        auto kb = std::make_unique<TKontoBewegung>();
        EXPECT_TRUE(OPLiesID(*kb, kundeBewID));
        return kb;
    }

    static std::unique_ptr<TBaseOPBewegung> bewegung(int32_t id)
    {
        auto b = std::make_unique<TBaseOPBewegung>();
        EXPECT_TRUE(OPLiesID(*b, id)) << id;
        return b;
    }

    // The item with an invoice of 120 booked as its origin; rechnung holds the customer side.
    // An invoice of gebucht posted on kto and its item of 120 (number nr) with the origin written;
    // rechnung receives the customer side.
    int32_t rechnungMitOP(int32_t kto, const char* nr, const char* gebucht, std::unique_ptr<TKontoBewegung>& rechnung)
    {
        rechnung = buchen(kto, erloes, gebucht, rechnungArt, nr, datum(2024, 3, 1));
        const int32_t id = op(kto, nr, datum(2024, 3, 1));
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        auto b = betrag("120");
        EXPECT_NE(ErstelleOPBewegungenDirekt(o, rechnung.get(), &b, nullptr, nullptr, nullptr), 0);
        return id;
    }
    int32_t offenerOP(std::unique_ptr<TKontoBewegung>& rechnung)
    {
        const QByteArray nr = "R" + QByteArray::number(100 + ++rechnungen);
        return rechnungMitOP(kundeKto, nr.constData(), "120", rechnung);
    }

    int32_t erloes = 0, bank = 0, rechnungArt = 0, zahlungArt = 0, rechnungen = 0;
    TWaehrungDaten weh;
};

TEST_F(OPUtils, InvoiceBecomesTheOriginAndAPaymentSettlesTheItem)
{
    auto rechnung = buchen(kundeKto, erloes, "120", rechnungArt, "R100", datum(2024, 3, 1));
    const int32_t id = op(kundeKto, "R100", datum(2024, 3, 1));
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    ASSERT_EQ(int32_t(o.fBelegart_ID), 0);

    auto b = betrag("120");
    const int32_t f1 = ErstelleOPBewegungenDirekt(o, rechnung.get(), &b, nullptr, nullptr, nullptr);
    ASSERT_NE(f1, 0);
    ASSERT_TRUE(lies(o, id));
    EXPECT_FALSE(o.fBezahlt);
    EXPECT_EQ(int32_t(o.fBelegart_ID), rechnungArt);
    EXPECT_EQ(o.LArt_Nr(), opRechnung);
    TOPBewegung* entstehung = o.LEntstehung();
    ASSERT_NE(entstehung, nullptr);
    EXPECT_EQ(entstehung->LBuchvorgang_Nr(), bvOhneZahlung);
    EXPECT_EQ(entstehung->LOP_Bearbeitung_Nr(), opBildung);
    EXPECT_EQ(entstehung->LZahlungsstatus_Nr(), zsGebucht);
    EXPECT_EQ(int32_t(entstehung->fKontoBew_ID), rechnung->fID);
    EXPECT_EQ(int32_t(entstehung->fBelegart_ID), rechnungArt);
    EXPECT_EQ(entstehung->LBelegnummer(), QStringLiteral("R100"));
    EXPECT_EQ(Currency(entstehung->fBetrag), C("120"));
    EXPECT_EQ(int32_t(entstehung->fFindIt), f1);

    auto zahlung = buchen(bank, kundeKto, "120", zahlungArt, "Z7", datum(2024, 3, 20));
    auto z = betrag("-120");
    int32_t i1 = 0, i2 = -1, i3 = -1, i4 = -1;
    const int32_t f2 = ErstelleOPBewegungen(o, &z, nullptr, nullptr, nullptr, datum(2024, 3, 20), QString(), nullptr,
        zahlung.get(), i1, i2, i3, i4, false, false);
    EXPECT_EQ(f2, f1 + 1);
    EXPECT_EQ(i2, 0);
    EXPECT_EQ(i3, 0);
    EXPECT_EQ(i4, 0);
    const auto zb = bewegung(i1);
    EXPECT_EQ(zb->LBuchvorgang_Nr(), bvZahlung);
    EXPECT_EQ(zb->LOP_Bearbeitung_Nr(), opAusgleich);
    EXPECT_EQ(int32_t(zb->fFindIt), f2);
    EXPECT_TRUE(bezahlt(id));

    // The movement hooks reopen the item when the payment goes again.
    bewEntfernen(i1);
    EXPECT_FALSE(bezahlt(id));
}

TEST_F(OPUtils, NoAmountWritesNothingButStillRefreshesTheItem)
{
    const int32_t id
        = op(kundeKto, "R1", datum(2024, 3, 1), [](TOPHeader& o) { o.SLetzte_Aenderung(datum(2020, 1, 1)); });
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    int32_t i1 = -1, i2 = -1, i3 = -1, i4 = -1;
    EXPECT_EQ(ErstelleOPBewegungen(o, nullptr, nullptr, nullptr, nullptr, datum(2024, 3, 1), QStringLiteral("R1"),
                  nullptr, nullptr, i1, i2, i3, i4, false, false),
        0);
    EXPECT_EQ(i1 + i2 + i3 + i4, 0);
    ASSERT_TRUE(lies(o, id));
    EXPECT_EQ(o.LAnzBewegungen(), 0);
    EXPECT_EQ(o.LLetzte_Aenderung(), TDateTime::Today());
}

TEST_F(OPUtils, AZeroMainAmountIsWrittenAZeroDiscountIsNot)
{
    const int32_t id = op(kundeKto, "R1", datum(2024, 3, 1));
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    auto null = betrag("0");
    int32_t i1 = 0, i2 = -1, i3 = -1, i4 = -1;
    EXPECT_NE(ErstelleOPBewegungen(o, &null, &null, &null, &null, datum(2024, 3, 1), QStringLiteral("R1"), nullptr,
                  nullptr, i1, i2, i3, i4, false, false),
        0);
    EXPECT_NE(i1, 0);
    EXPECT_EQ(i2, 0);
    EXPECT_EQ(i3, 0);
    EXPECT_EQ(i4, 0);
    // Without a document type a main amount that is not above zero counts as payment.
    EXPECT_EQ(bewegung(i1)->LBuchvorgang_Nr(), bvZahlung);
}

TEST_F(OPUtils, KindsAndProcessingMarksOfTheFourAmounts)
{
    struct Fall {
        const char* haupt;
        const char* skonto;
        bool vorschlag;
        TBuchvorgang skontoArt;
        TOPBearbeitung bearbeitung;
    };
    // The item has its origin of 120 open; the processing mark follows the signs of open sum and
    // main amount.
    const Fall faelle[] = {
        {"-100", "-20", false, bvSkonto, opAusgleich},
        {"-100", "5", false, bvUeberzahlung, opAusgleich},
        {"30", "2", false, bvSkonto, opErweiterung},
        {"30", "-2", false, bvUeberzahlung, opErweiterung},
        {"30", "2", true, bvSkonto, opAusgleich},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.haupt) + " / " + f.skonto + (f.vorschlag ? " proposal" : ""));
        std::unique_ptr<TKontoBewegung> rechnung;
        const int32_t id = offenerOP(rechnung);
        TOPHeader o;
        ASSERT_TRUE(lies(o, id));
        auto h = betrag(f.haupt);
        auto s = betrag(f.skonto);
        auto k = betrag("0.5");
        auto sz = betrag("1");
        int32_t i1 = 0, i2 = 0, i3 = 0, i4 = 0;
        const int32_t findIt = ErstelleOPBewegungen(o, &h, &s, &k, &sz, datum(2024, 4, 1), QStringLiteral("X1"),
            nullptr, nullptr, i1, i2, i3, i4, f.vorschlag, false);
        ASSERT_NE(findIt, 0);
        const int32_t ids[] = {i1, i2, i3, i4};
        const TBuchvorgang arten[] = {h.InternBetragPri() > Currency() ? bvOhneZahlung : bvZahlung, f.skontoArt,
            bvKursdifferenz, bvSonderZahlung};
        for (int i = 0; i < 4; ++i) {
            ASSERT_NE(ids[i], 0) << i;
            const auto b = bewegung(ids[i]);
            EXPECT_EQ(b->LBuchvorgang_Nr(), arten[i]) << i;
            EXPECT_EQ(b->LOP_Bearbeitung_Nr(), f.bearbeitung) << i;
            EXPECT_EQ(b->LZahlungsstatus_Nr(), f.vorschlag ? zsVorschlag : zsGebucht) << i;
            EXPECT_EQ(int32_t(b->fFindIt), findIt) << i;
            EXPECT_EQ(int32_t(b->fKontoBew_ID), 0) << i;
            EXPECT_EQ(b->LBelegnummer(), QStringLiteral("X1")) << i;
        }
    }
}

TEST_F(OPUtils, TheFirstMovementOfAnItemIsItsOriginWhateverItsKind)
{
    const int32_t id = op(kundeKto, "G1", datum(2024, 3, 1));
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    std::optional<TBaseBelegart> gutschrift(std::in_place);
    ASSERT_TRUE(OPLiesID(*gutschrift, belegart(3, "GU", opErweiterung)));
    auto h = betrag("-50");
    auto s = betrag("-3");
    int32_t i1 = 0, i2 = 0, i3 = 0, i4 = 0;
    ASSERT_NE(ErstelleOPBewegungen(o, &h, &s, nullptr, nullptr, datum(2024, 3, 2), QStringLiteral("G1"), &*gutschrift,
                  nullptr, i1, i2, i3, i4, false, false),
        0);
    EXPECT_EQ(bewegung(i1)->LOP_Bearbeitung_Nr(), opBildung);
    EXPECT_EQ(bewegung(i1)->LBuchvorgang_Nr(), bvOhneZahlung);
    // The second row of the step finds the item with a movement already.
    EXPECT_EQ(bewegung(i2)->LOP_Bearbeitung_Nr(), opBildung);
    ASSERT_TRUE(lies(o, id));
    EXPECT_EQ(int32_t(o.fBelegart_ID), gutschrift->fID);
    EXPECT_EQ(o.LArt_Nr(), opGutschrift);
}

TEST_F(OPUtils, TheAccountMovementGivesNumberAndTypeButNotTheDate)
{
    std::unique_ptr<TKontoBewegung> rechnung;
    const int32_t id = offenerOP(rechnung);
    auto zahlung = buchen(bank, kundeKto, "20", zahlungArt, "Z9", datum(2024, 3, 20));
    std::optional<TBaseBelegart> fremd(std::in_place);
    ASSERT_TRUE(OPLiesID(*fremd, rechnungArt));
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    auto z = betrag("-20");
    int32_t i1 = 0, i2 = 0, i3 = 0, i4 = 0;
    ErstelleOPBewegungen(o, &z, nullptr, nullptr, nullptr, datum(2024, 5, 5), QStringLiteral("ANDERS"), &*fremd,
        zahlung.get(), i1, i2, i3, i4, false, false);
    const auto b = bewegung(i1);
    EXPECT_EQ(b->LBelegnummer(), QStringLiteral("Z9"));
    EXPECT_EQ(int32_t(b->fBelegart_ID), zahlungArt);
    EXPECT_EQ(b->LBuchvorgang_Nr(), bvZahlung);
    EXPECT_EQ(b->LBelegdatum(), datum(2024, 5, 5));
    EXPECT_EQ(int32_t(b->fKontoBew_ID), zahlung->fID);
}

TEST_F(OPUtils, DirectWithoutAccountMovementTakesTheItemsOwnData)
{
    const int32_t id = op(kundeKto, "R55", datum(2024, 2, 3));
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    auto b = betrag("70");
    ASSERT_NE(ErstelleOPBewegungenDirekt(o, nullptr, &b, nullptr, nullptr, nullptr), 0);
    TOPBewegung* e = o.LEntstehung();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->LBelegnummer(), QStringLiteral("R55"));
    EXPECT_EQ(e->LBelegdatum(), datum(2024, 2, 3));
    EXPECT_EQ(int32_t(e->fBelegart_ID), 0);
    EXPECT_EQ(int32_t(e->fKontoBew_ID), 0);
}

TEST_F(OPUtils, DiscountLikeMovementsMoveToAnotherAccountMovement)
{
    std::unique_ptr<TKontoBewegung> r1, r2;
    const int32_t a = offenerOP(r1);
    const int32_t b = offenerOP(r2);
    auto zahlung = buchen(bank, kundeKto, "200", zahlungArt, "Z1", datum(2024, 3, 20));
    auto ziel = buchen(bank, kundeKto, "1", zahlungArt, "Z2", datum(2024, 3, 21));
    auto schritt = [&](int32_t opID, int32_t(&ids)[4]) {
        TOPHeader o;
        ASSERT_TRUE(lies(o, opID));
        auto h = betrag("-100");
        auto s = betrag("-15");
        auto k = betrag("-5");
        ErstelleOPBewegungen(o, &h, &s, &k, nullptr, datum(2024, 3, 20), QString(), nullptr, zahlung.get(), ids[0],
            ids[1], ids[2], ids[3], false, false);
    };
    int32_t ia[4] = {}, ib[4] = {};
    schritt(a, ia);
    schritt(b, ib);

    SkontoOPsAufteilen(*zahlung, *zahlung, 0);
    EXPECT_EQ(int32_t(bewegung(ia[1])->fKontoBew_ID), zahlung->fID);

    SkontoOPsAufteilen(*zahlung, *ziel, b);
    EXPECT_EQ(int32_t(bewegung(ia[1])->fKontoBew_ID), zahlung->fID);
    EXPECT_EQ(int32_t(bewegung(ib[1])->fKontoBew_ID), ziel->fID);
    EXPECT_EQ(int32_t(bewegung(ib[2])->fKontoBew_ID), ziel->fID);
    EXPECT_EQ(int32_t(bewegung(ib[0])->fKontoBew_ID), zahlung->fID);

    SkontoOPsAufteilen(*zahlung, *ziel, 0);
    for (const int32_t* ids : {ia, ib}) {
        EXPECT_EQ(int32_t(bewegung(ids[0])->fKontoBew_ID), zahlung->fID);
        EXPECT_EQ(int32_t(bewegung(ids[1])->fKontoBew_ID), ziel->fID);
        EXPECT_EQ(int32_t(bewegung(ids[2])->fKontoBew_ID), ziel->fID);
    }
    EXPECT_EQ(bewegung(ia[1])->LBuchvorgang_Nr(), bvSkonto);
}

TEST_F(OPUtils, PaidStateOfTheItemsOfAnAccountMovementIsRefreshed)
{
    std::unique_ptr<TKontoBewegung> rechnung;
    const int32_t id = offenerOP(rechnung);
    // A stale flag, as an older program version could leave it.
    TBaseOPHeader roh;
    ASSERT_TRUE(OPLiesID(roh, id));
    roh.fBezahlt = true;
    gebucht([&] { roh.GetPB()->Update(); });
    ASSERT_TRUE(bezahlt(id));

    UpdateOPBezahltFlag(*rechnung);
    EXPECT_FALSE(bezahlt(id));
}

} // namespace

namespace {

// An item of 120 on a customer whose posted invoice says soll: the gap goes into the opening
// balance of the earliest year, and only for accounts that keep open items.
class OPUtilsSyncEB : public OPUtils {
protected:
    void SetUp() override
    {
        OPUtils::SetUp();
        if (!HasFatalFailure())
            adresseNummerieren(kundeKto);
    }
    // The customer helper leaves the address without a number, which is unique: one more
    // customer would collide.
    void adresseNummerieren(int32_t kto)
    {
        TBaseKonto konto;
        ASSERT_TRUE(OPLiesID(konto, kto));
        TBaseAdresse a;
        ASSERT_TRUE(OPLiesID(a, konto.fKunde_Adresse_ID));
        a.SNummer(QStringLiteral("K%1").arg(++codes));
        a.GetPB()->Update();
    }
    int32_t kundeMitOP(const char* nr, bool opAktiv, const char* gebuchterBetrag)
    {
        const int32_t kto = kunde(nr, debitoren);
        adresseNummerieren(kto);
        bereichAendern(kto, [&](TBaseBereich& b) { b.fOP_Aktiv = opAktiv; });
        std::unique_ptr<TKontoBewegung> rechnung;
        rechnungMitOP(kto, nr, gebuchterBetrag, rechnung);
        return kto;
    }
    static bool hatJahrSaldo(int32_t bj, int32_t kto)
    {
        TBaseSaldoJahr r;
        return jahrSaldo(r, bj, kto);
    }
};

TEST_F(OPUtilsSyncEB, OnlyTheGapOfAnAccountWithOpenItemsGoesIntoTheEarliestYear)
{
    const int32_t stimmt = kundeMitOP("20010", true, "120");
    const int32_t luecke = kundeMitOP("20011", true, "100");
    const int32_t ohneOP = kundeMitOP("20012", false, "100");

    SyncAllOPSaldoWithKontoSaldoChangeEB();

    EXPECT_FALSE(hatJahrSaldo(j2023, stimmt));
    EXPECT_FALSE(hatJahrSaldo(j2023, ohneOP));
    ASSERT_TRUE(hatJahrSaldo(j2023, luecke));
    EXPECT_EQ(eb(j2023, luecke), C("20"));
    EXPECT_EQ(eb(j2024, stimmt), Currency());

    // Carried forward, the books agree now: a second run changes nothing.
    SyncAllOPSaldoWithKontoSaldoChangeEB();
    EXPECT_EQ(eb(j2023, luecke), C("20"));
    EXPECT_EQ(eb(j2025, luecke), C("120"));
}

} // namespace

namespace {

// Items kept in schilling (1 EUR = 13.7603 ATS) moved to euro; a movement's own-currency part
// becomes its euro part.
class OPUtilsNachEuro : public OPFixture {
protected:
    int32_t opIn(int32_t waehrungID, const char* nr)
    {
        return op(kundeKto, nr, datum(2024, 3, 1), [&](TOPHeader& o) { o.fWaehrung_ID = waehrungID; });
    }
    int32_t bewIn(int32_t ophID, int32_t waehrungID, const char* euro, const char* fremd, int32_t umbuchung = 0)
    {
        TOPBewegung b;
        bewFuellen(b, ophID, Bew(C(euro)));
        b.fWaehrung_1_ID = waehrungID;
        b.fBetrag_Fremd = C(fremd);
        b.fUmbuchungs_OPBew_ID = umbuchung;
        gebucht([&] { b.GetPB()->Insert(); });
        return b.fID;
    }
    static void pruefeEuro(int32_t ophID, int32_t bewID, int32_t eurID, Currency euro)
    {
        TOPHeader o;
        ASSERT_TRUE(lies(o, ophID));
        EXPECT_EQ(int32_t(o.fWaehrung_ID), eurID);
        TBaseOPBewegung b;
        ASSERT_TRUE(OPLiesID(b, bewID));
        EXPECT_EQ(int32_t(b.fWaehrung_1_ID), eurID);
        EXPECT_EQ(Currency(b.fBetrag_Fremd), euro);
        EXPECT_EQ(Currency(b.fBetrag_Euro), euro);
    }
};

TEST_F(OPUtilsNachEuro, ASchillingItemAndTheItemItsRebookingLinksBecomeEuro)
{
    const int32_t a = opIn(ats, "S1");
    const int32_t b = opIn(ats, "S2");
    const int32_t bewB = bewIn(b, ats, "50", "688.02");
    const int32_t bewA = bewIn(a, ats, "100", "1376.03", bewB);
    TOPHeader o;
    ASSERT_TRUE(lies(o, a));
    AlleOffenenOPNachEuroOneOP(false, o, true);
    pruefeEuro(a, bewA, eur, C("100"));
    pruefeEuro(b, bewB, eur, C("50"));
}

TEST_F(OPUtilsNachEuro, AnItemOutsideTheEuroZoneStaysAsItIs)
{
    const int32_t u = opIn(usd, "U1");
    const int32_t bew = bewIn(u, usd, "80", "100");
    TOPHeader o;
    ASSERT_TRUE(lies(o, u));
    AlleOffenenOPNachEuroOneOP(false, o, true);
    ASSERT_TRUE(lies(o, u));
    EXPECT_EQ(int32_t(o.fWaehrung_ID), usd);
    TBaseOPBewegung b;
    ASSERT_TRUE(OPLiesID(b, bew));
    EXPECT_EQ(Currency(b.fBetrag_Fremd), C("100"));
}

} // namespace
