// Open items of imported lines: the debit and credit parts of an item number, the match by number
// or by the origin's document number, the payment terms of a code, and an imported payment that
// settles an item with discount, the tolerance taking what would stay open.

#include "app/bookingimport/ImportOP.h"
#include "app/bookingimport/tests/ImportOPFixture.h"

#include "datamodel/records/DMandantKlRatenKonf.h"
#include "datamodel/services/ImpExpMsg.h"

TEST(ImportOPNummer, TheDebitAndCreditPartsOfANumber)
{
    const struct {
        const char *nummer, *soll, *haben;
        bool nachBeleg;
    } faelle[] = {
        {"R100|Z7", "R100", "Z7", false},
        {"R100", "R100", "R100", false},
        {"@R100|Z7", "R100", "Z7", true},
        {"R1|Z|3", "R1", "Z|3", false}, // only the first "|" divides
        {"|Z7", "", "Z7", false},
        {"@E_", "@E_", "@E_", false}, // the empty value stays what it is
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.nummer);
        EXPECT_EQ(ImportOP::OPNummerSollTeil(QString::fromLatin1(f.nummer)), QLatin1String(f.soll));
        EXPECT_EQ(ImportOP::OPNummerHabenTeil(QString::fromLatin1(f.nummer)), QLatin1String(f.haben));
        EXPECT_EQ(ImportOP::NummerNachBeleg(QString::fromLatin1(f.nummer)), f.nachBeleg);
    }
}

class ImportOPAusgleich : public ImportOPFixture {
protected:
    // The discount movement of an item (999999 without one).
    Currency skontoVon(int32_t ophID)
    {
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyKonto(ophID, 0, 0);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == ophID; b.GetPB()->Next())
            if (b.LBuchvorgang_Nr() == bvSkonto)
                return Currency(b.fBetrag);
        return Currency(999999);
    }
};

TEST_F(ImportOPAusgleich, APaymentWithDiscountSettlesTheItemWhenTheToleranceCoversTheRest)
{
    const struct {
        const char *nr, *zahlung, *skonto, *toleranz;
        bool bezahlt;
        const char *skontoGebucht, *offen;
    } faelle[] = {
        // 120.00 - 117.97 - 2.00 = 0.03 within 0.05: the discount takes it.
        {"R1", "117.97", "2.00", "0.05", true, "-2.03", "0"},
        // Without tolerance the 0.03 stay open.
        {"R2", "117.97", "2.00", "0", false, "-2", "0.03"},
        // A tolerance below the rest leaves it open too.
        {"R3", "117.90", "2.00", "0.05", false, "-2", "0.10"},
    };
    int tag = 10;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.nr);
        const int32_t id = splitRechnung(f.nr, datum(2024, 3, 1), j2024, {{erloes, "120"}});
        auto zahlung = buchen(bank, kundeKto, f.zahlung, zahlungArt, f.nr, datum(2024, 3, tag++));
        TOPHeader op;
        ASSERT_TRUE(lies(op, id));
        gebucht([&] { ImportOP::AusgleichBuchen(op, *zahlung, C(f.skonto), C(f.toleranz)); });
        EXPECT_EQ(bezahlt(id), f.bezahlt);
        EXPECT_EQ(skontoVon(id), C(f.skontoGebucht));
        // Independent of the code: invoice less payment less the discount posted.
        EXPECT_EQ(offen(id), C("120") - C(f.zahlung) + C(f.skontoGebucht));
        EXPECT_EQ(offen(id), C(f.offen));
    }
}

TEST_F(ImportOPAusgleich, ThePaymentTermsOfACodeOrItsMessage)
{
    qktest::MandantTestDb::Insert<TBaseZahlungsbedingung>([](TBaseZahlungsbedingung& z) {
        z.fCode = 7;
        z.fFuer_Kunde = true;
        z.fNettotage = 45;
        z.fSkontotage_1 = 10;
        z.fSkontoprozent_1 = C("3");
    });
    const int32_t id = splitRechnung("R9", datum(2024, 3, 1), j2024, {{erloes, "120"}});
    TOPHeader op;
    ASSERT_TRUE(lies(op, id));
    ImportOP::ZahlungsbedingungAnwenden(op, QStringLiteral("7"));
    EXPECT_EQ(op.fNettotage, 45);
    EXPECT_EQ(op.fSkontotage_1, 10);
    EXPECT_EQ(Currency(op.fSkontoprozent_1), C("3"));
    for (const char* code : {"8", "x"}) {
        try {
            ImportOP::ZahlungsbedingungAnwenden(op, QString::fromLatin1(code));
            ADD_FAILURE() << "no error for " << code;
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().endsWith(QStringLiteral(" Zahlungsbedingung ") + QLatin1String(code) + QStringLiteral(" nicht gefunden!")))
                << e.Message().toStdString();
        }
    }
    EXPECT_EQ(op.fNettotage, 45) << "a failed code leaves the terms";
}

TEST_F(ImportOPAusgleich, AnItemMatchesByItsNumberOrByItsOriginsDocumentNumber)
{
    const int32_t id = splitRechnung("B55", datum(2024, 3, 1), j2024, {{erloes, "120"}});
    TOPHeader op;
    ASSERT_TRUE(lies(op, id));
    EXPECT_TRUE(ImportOP::NummerPasst(op, QStringLiteral("B55"), false));
    EXPECT_FALSE(ImportOP::NummerPasst(op, QStringLiteral("B56"), true));
    // The origin's document number is the voucher's.
    TOPBewegung* e = op.LEntstehung();
    ASSERT_NE(e, nullptr);
    const QString beleg = e->LBelegnummer().trimmed();
    ASSERT_FALSE(beleg.isEmpty());
    gebucht([&] {
        op.SOP_Nummer(QStringLiteral("ANDERS"));
        op.GetPB()->Update();
    });
    EXPECT_FALSE(ImportOP::NummerPasst(op, beleg, false));
    EXPECT_TRUE(ImportOP::NummerPasst(op, beleg, true));
}

namespace {

class ImportOPPosten : public ImportOPAusgleich {
protected:
    void SetUp() override
    {
        ImportOPAusgleich::SetUp();
        if (HasFatalFailure())
            return;
        alteSenke = SetIEMsgSink([this](const TIEMsg& m) { meldungen << m.Text(); });
    }
    void TearDown() override
    {
        SetIEMsgSink(alteSenke);
        ImportOPAusgleich::TearDown();
    }
    int32_t importieren(TKontoBewegung& m, ImportOP::TOPImportVorlage v)
    {
        int32_t id = 0;
        gebucht([&] { id = ImportOP::OffenenPostenBuchen(m, v, QStringLiteral("Beleg")); });
        return id;
    }
    QStringList meldungen;
    TIEMsgSink alteSenke;
};

} // namespace

TEST_F(ImportOPPosten, AnImportedInvoiceMakesItsItemAndItsPaymentSettlesItWithDiscount)
{
    auto rechnung = buchen(kundeKto, erloes, "120", rechnungArt, "R5", datum(2024, 3, 1));
    ImportOP::TOPImportVorlage v;
    // The customer is the debit side: the invoice number before "|".
    v.OPNummer = QStringLiteral("R5|Z5");
    const int32_t id = importieren(*rechnung, v);
    ASSERT_NE(id, 0);
    TOPHeader op;
    ASSERT_TRUE(lies(op, id));
    EXPECT_EQ(op.LOP_Nummer().trimmed(), QStringLiteral("R5"));
    EXPECT_EQ(op.LOP_Datum(), datum(2024, 3, 1));
    EXPECT_EQ(offen(id), C("120"));
    EXPECT_FALSE(bezahlt(id));
    EXPECT_TRUE(meldungen.filter(QStringLiteral("existierte bereits")).isEmpty());

    // The bank line of the payment (a settling document type) on the same item: 117.97 paid,
    // 2.00 discount, the 0.03 left within the tolerance of 0.05.
    auto zahlung = buchen(bank, kundeKto, "117.97", zahlungArt, "R5", datum(2024, 3, 12));
    ImportOP::TOPImportVorlage z;
    z.OPNummer = QStringLiteral("R5");
    z.HabenOPDatum = datum(2024, 3, 1);
    z.Skonto = C("2.00");
    z.Toleranz = C("0.05");
    EXPECT_EQ(importieren(*zahlung, z), id) << "the payment finds the invoice's item";
    EXPECT_TRUE(bezahlt(id));
    EXPECT_EQ(offen(id), C("0"));
    EXPECT_EQ(skontoVon(id), C("-2.03")) << "120.00 - 117.97";
    EXPECT_TRUE(meldungen.filter(QStringLiteral("existierte bereits")).isEmpty()) << "a settlement finds its item quietly";
}

TEST_F(ImportOPPosten, ASecondInvoiceOfTheSameNumberWarnsAndAnotherCurrencyFails)
{
    auto erste = buchen(kundeKto, erloes, "50", rechnungArt, "R6", datum(2024, 3, 1));
    ImportOP::TOPImportVorlage v;
    v.OPNummer = QStringLiteral("R6");
    const int32_t id = importieren(*erste, v);
    auto zweite = buchen(kundeKto, erloes, "30", rechnungArt, "R6", datum(2024, 3, 1));
    EXPECT_EQ(importieren(*zweite, v), id) << "the same customer, number and date: the same item";
    EXPECT_EQ(offen(id), C("80"));
    ASSERT_EQ(meldungen.filter(QStringLiteral("existierte bereits!")).size(), 1) << meldungen.join(u'\n').toStdString();
    EXPECT_TRUE(meldungen.filter(QStringLiteral("existierte bereits!"))[0].startsWith(QStringLiteral("Warnung:")));
    // A continuation of a split booking is no news.
    meldungen.clear();
    auto dritte = buchen(kundeKto, erloes, "5", rechnungArt, "R6", datum(2024, 3, 1));
    v.SplitFortsetzung = true;
    EXPECT_EQ(importieren(*dritte, v), id);
    EXPECT_TRUE(meldungen.filter(QStringLiteral("existierte bereits")).isEmpty());

    // The item stored in another currency refuses a line in euro.
    TOPHeader o;
    ASSERT_TRUE(lies(o, id));
    int32_t usd = 0;
    QString bez;
    TBaseWaehrung w;
    for (w.GetPB()->First(); w.GetPB()->status() == 0 && usd == 0; w.GetPB()->Next())
        if (w.fID != o.fWaehrung_ID) {
            usd = w.fID;
            bez = w.LBezeichnung().trimmed();
        }
    ASSERT_NE(usd, 0) << "the client has a second currency";
    gebucht([&] {
        o.fWaehrung_ID = usd;
        o.GetPB()->Update();
    });
    auto vierte = buchen(kundeKto, erloes, "7", rechnungArt, "R6", datum(2024, 3, 1));
    try {
        importieren(*vierte, v);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral(" existierte bereits in der Währung ") + bez)) << e.Message().toStdString();
    }
    EXPECT_FALSE(TransactionActive());
}

TEST_F(ImportOPPosten, PaymentTermsWithInstalmentsPlanTheItemOnItsInvoicesAndAFurtherInvoiceExtendsThePlan)
{
    const int32_t zb = qktest::MandantTestDb::Insert<TBaseZahlungsbedingung>([](TBaseZahlungsbedingung& z) {
                           z.fCode = 9;
                           z.fFuer_Kunde = true;
                           z.fNettotage = 30;
                       })->fID;
    qktest::MandantTestDb::Insert<TBaseRatenkonfiguration>([&](TBaseRatenkonfiguration& r) {
        r.fZahlungsbed_ID = zb;
        r.fAnzahlRaten = 7;
        r.fRateAlleXMonate = 1;
    });
    auto rechnung = buchen(kundeKto, erloes, "120", rechnungArt, "R30", datum(2024, 3, 1));
    ImportOP::TOPImportVorlage v;
    v.OPNummer = QStringLiteral("R30");
    v.Zahlungsbedingung = QStringLiteral("9");
    const int32_t id = importieren(*rechnung, v);
    ASSERT_NE(id, 0);
    // The plan's rows: 120.00 in seven, the last taking the rest; a second invoice of 10.01 on
    // the same item makes the plan cover 130.01.
    const auto raten = [&] {
        std::vector<Currency> r;
        TBaseRatenkonfigurationOP plan;
        plan.GetPB()->SetStatusFilter({4, 9});
        plan.SetKeyROP_Header(id);
        plan.GetPB()->Get(9);
        if (plan.GetPB()->status() != 0 || plan.fOPHeader_ID != id)
            return r;
        TRatenkonfOPDetail d;
        d.GetPB()->SetStatusFilter({4, 9});
        d.SetKeySortierung(plan.fID, 0);
        for (d.GetPB()->Get(9); d.GetPB()->status() == 0 && d.fRatenOP_ID == plan.fID; d.GetPB()->Next())
            r.push_back(d.LRate_Primaer());
        return r;
    };
    for (const int64_t summeCent : {12000, 13001}) {
        if (summeCent == 13001) {
            auto zweite = buchen(kundeKto, erloes, "10.01", rechnungArt, "R30", datum(2024, 3, 1));
            ImportOP::TOPImportVorlage w;
            w.OPNummer = QStringLiteral("R30");
            w.OhneOPWarnung = true;
            EXPECT_EQ(importieren(*zweite, w), id);
        }
        SCOPED_TRACE(summeCent);
        const std::vector<Currency> r = raten();
        ASSERT_EQ(r.size(), 7u);
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(r[i], Currency::FromRaw(summeCent / 7 * 100)) << i;
        EXPECT_EQ(r[6], Currency::FromRaw((summeCent - summeCent / 7 * 6) * 100));
    }
}

TEST_F(ImportOPPosten, APaymentWithoutTheItemsDateFindsTheLatestUnpaidItemOfItsNumber)
{
    // Two invoices of one number on different days; the later one is the one still open.
    auto alt = buchen(kundeKto, erloes, "40", rechnungArt, "R40", datum(2024, 2, 1));
    auto neu = buchen(kundeKto, erloes, "60", rechnungArt, "R40", datum(2024, 3, 1));
    ImportOP::TOPImportVorlage v;
    v.OPNummer = QStringLiteral("R40");
    const int32_t erste = importieren(*alt, v);
    const int32_t zweite = importieren(*neu, v);
    ASSERT_NE(erste, zweite);
    auto z1 = buchen(bank, kundeKto, "60", zahlungArt, "Z40", datum(2024, 3, 20));
    ImportOP::TOPImportVorlage z;
    z.OPNummer = QStringLiteral("R40");
    z.RueckwaertsOhneDatum = true;
    EXPECT_EQ(importieren(*z1, z), zweite) << "the latest item of the number";
    EXPECT_TRUE(bezahlt(zweite));
    // The paid one is passed over: the next payment goes to the earlier item.
    auto z2 = buchen(bank, kundeKto, "40", zahlungArt, "Z41", datum(2024, 3, 21));
    EXPECT_EQ(importieren(*z2, z), erste);
    EXPECT_TRUE(bezahlt(erste));
    EXPECT_EQ(offen(erste), C("0"));
}

// An item number longer than the item's 20 characters is stored cut, so the search for the full
// number passes the stored item by: the insert of the second line of that number meets the stored
// item's key, and the line goes on that item, in its project, instead of failing.
TEST_F(ImportOPPosten, ASecondLineOfANumberLongerThanTheItemKeepsTakesTheStoredItem)
{
    const QString lang = QStringLiteral("RE-2024-0000000000077");
    ASSERT_GT(lang.size(), 20);
    for (const QString& projekt : {QString(), QStringLiteral("HALLE")}) {
        SCOPED_TRACE(projekt.toStdString());
        auto erste = buchen(kundeKto, erloes, "50", rechnungArt, "R7", datum(2024, 3, 1));
        auto zweite = buchen(kundeKto, erloes, "25.50", rechnungArt, "R7", datum(2024, 3, 1));
        ImportOP::TOPImportVorlage v;
        v.OPNummer = lang;
        v.SollOPDatum = datum(2024, projekt.isEmpty() ? 1 : 2, 1);
        v.Projektnummer = projekt;
        const int32_t id = importieren(*erste, v);
        ASSERT_NE(id, 0);
        TOPHeader op;
        ASSERT_TRUE(lies(op, id));
        EXPECT_EQ(op.LOP_Nummer().trimmed(), lang.left(20));
        EXPECT_EQ(op.LProjektnummer().trimmed(), projekt);
        int32_t zweiteID = 0;
        EXPECT_NO_THROW(zweiteID = importieren(*zweite, v));
        EXPECT_EQ(zweiteID, id) << "the stored item of that number, date and project";
        EXPECT_EQ(offen(id), C("50") + C("25.50"));
        EXPECT_FALSE(TransactionActive());
    }
}
