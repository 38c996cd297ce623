// Balance confirmations of vendors: the letters of the range with the balance at the key date
// (a vendor's credit balance shows positive), the open items and sums per currency, the texts of
// the vendors' level and the e-mail subject with the vendor's own customer number.

#include "app/balances/Saldenbestaetigung.h"
#include "app/balances/tests/BilanzFixture.h"

#include "datamodel/records/DMandantKlTexte.h"
#include "report/ReportPipeline.h"

#include "base/records/Filters.h"
#include "base/values/Values.h"

#include <QtCore/QRegularExpression>

namespace {

class Saldenbestaetigung_ : public BilanzFixture {
protected:
    void SetUp() override
    {
        BilanzFixture::SetUp();
        if (HasFatalFailure())
            return;
        aufwand = konto("5000", saAufwand);
        l1 = lieferant("30001");
        l2 = lieferant("30002");
        // Without any booking.
        l3 = lieferant("30003");
        const int32_t sprache = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& r) {
                                    r.SSprache(QStringLiteral("D"));
                                    r.SBezeichnung(QStringLiteral("Deutsch"));
                                })->fID;
        for (int32_t l : {l1, l2, l3}) {
            lieferantBereich(l);
            TBaseKonto k;
            ASSERT_TRUE(OPLiesID(k, l));
            aendern<TBaseAdresse>(k.fLieferant_Adresse_ID, [&](TBaseAdresse& a) { a.fSprache_ID = sprache; });
        }
        lieferantAendern(l1, [](TBaseLieferant& l) { l.SEig_Kundennummer(QStringLiteral("K-77")); });
        // 80 on account of the first vendor in May, paid 30 in June; 5 of the second in June.
        belegBuchen(rechnungArt, "E1", tag(2024, 5, 3), 0, {{aufwand, l1, "80"}});
        belegBuchen(rechnungArt, "Z1", tag(2024, 6, 3), 0, {{l1, bank, "30"}});
        belegBuchen(rechnungArt, "E2", tag(2024, 6, 5), 0, {{aufwand, l2, "5"}});
        const int32_t e1 = op(l1, "E1", tag(2024, 5, 3));
        bew(e1, Bew(C("-80"), bvOhneZahlung, opBildung, zsGebucht, "E1", tag(2024, 5, 3)));
        bew(e1, Bew(C("30"), bvZahlung, opAusgleich, zsGebucht, "Z1", tag(2024, 6, 3)));
        const int32_t mahnart = qktest::MandantTestDb::Insert<TBaseMahnart>([](TBaseMahnart& r) {
                                    r.fCode = 1;
                                    r.fFuer_Kunde = true;
                                })->fID;
        for (const auto& [stufe, t] : {std::pair {kBriefStufeSaldenbestaetigungLieferant, "Lieferantentext"},
                                       std::pair {kBriefStufeSaldenbestaetigungKunde, "Kundentext"}})
            qktest::MandantTestDb::Insert<TBaseMahnungText>([&](TBaseMahnungText& r) {
                r.fMahnart_ID = mahnart;
                r.fMahnstufe = stufe;
                r.SSprache_Code(QStringLiteral("D"));
                r.SMahntext_Art_Nr(maKopf);
                r.SText_Unf(QString::fromLatin1(t));
            });
    }
    // The letters of the vendor range at the key date.
    void laden(const QDate& stichtag, const char* von = "30001", const char* bis = "30002")
    {
        laden(TSaldenbestaetigungAuswahl {kaLieferantenkonto, QString::fromLatin1(von), QString::fromLatin1(bis), stichtag});
    }
    void laden(const TSaldenbestaetigungAuswahl& a)
    {
        auto p = std::make_unique<TMassMessageDataProviderSaldenbestaetigung>();
        p->SetAuswahl(a);
        mm.SetDataProvider(std::move(p));
        mm.DataProvider()->LoadMessages();
    }
    QStringList kontenDerBriefe()
    {
        QStringList r;
        for (TMassMessage* m : mm.Messages().Alle())
            r << dynamic_cast<TMassMessageCustomOptionsSaldenbestaetigung*>(m->CustomOptions())->Konto().LKtonr().trimmed();
        r.sort();
        return r;
    }
    // A fresh selection of all three vendors at the key date.
    TSaldenbestaetigungAuswahl alleDrei(const QDate& stichtag, bool alleOP)
    {
        mm.Messages().Clear();
        TSaldenbestaetigungAuswahl a {kaLieferantenkonto, QStringLiteral("30001"), QStringLiteral("30003"), stichtag};
        a.AlleOP = alleOP;
        return a;
    }
    TMassMessageCustomOptionsSaldenbestaetigung& brief(size_t i)
    {
        return *dynamic_cast<TMassMessageCustomOptionsSaldenbestaetigung*>(mm.Messages().Alle().at(i)->CustomOptions());
    }
    int32_t aufwand = 0, l1 = 0, l2 = 0, l3 = 0;
    TMassMessenger mm;
};

TEST_F(Saldenbestaetigung_, VendorLettersCarryTheBalanceAndOpenItemsAtTheKeyDate)
{
    // Before the payment: 80 owed to the first vendor; the second has nothing yet.
    laden(QDate(2024, 5, 31));
    ASSERT_EQ(mm.Messages().Alle().size(), 2u);
    EXPECT_EQ(brief(0).Konto().LKtonr().trimmed(), QStringLiteral("30001"));
    EXPECT_EQ(brief(0).Saldo, C("80")) << "a vendor's credit balance shows positive";
    EXPECT_EQ(brief(0).GetValue(0).remove(QRegularExpression(QStringLiteral("[.,]"))), QStringLiteral("8000"));
    EXPECT_EQ(brief(1).Saldo, C("0"));
    // Each letter holds its own copy of the account's vendor, and no customer.
    for (size_t i : {0u, 1u}) {
        ASSERT_NE(brief(i).Lieferant(), nullptr);
        EXPECT_EQ(brief(i).Lieferant()->LKtonr().trimmed(), brief(i).Konto().LKtonr().trimmed());
        EXPECT_EQ(brief(i).Kunde(), nullptr);
        EXPECT_EQ(brief(i).Partner().get(), brief(i).Lieferant());
    }
    EXPECT_EQ(brief(0).Lieferant()->LEig_Kundennummer().trimmed(), QStringLiteral("K-77"));
    ASSERT_EQ(brief(0).Posten().size(), 1u);
    EXPECT_EQ(brief(0).Posten()[0].Nummer, QStringLiteral("E1"));
    EXPECT_EQ(brief(0).Posten()[0].Offen, C("-80"));
    ASSERT_EQ(brief(0).Summen().size(), 1u);
    EXPECT_EQ(brief(0).SummeBetrag(1), C("-80"));
    EXPECT_FALSE(brief(0).SummeWEH(1).isEmpty());
    EXPECT_TRUE(brief(0).SummeWEH(2).isEmpty());
    EXPECT_EQ(brief(0).Saldenbestaetigung_Kopftext(), QStringLiteral("Lieferantentext")) << "the vendors' level";
    EXPECT_TRUE(brief(0).Saldenbestaetigung_Fusstext().isEmpty());

    // The e-mail subject names the vendor by the customer number it gave us.
    auto po = mm.DataProvider()->CreateCustomPrintOptions(nullptr);
    po->UpdateTo(mm.Messages().Alle().at(0), nullptr, nullptr);
    QString betreff, text;
    EXPECT_FALSE(po->GetEmailTextEx(nullptr, betreff, text)) << "no body text";
    EXPECT_EQ(betreff, QStringLiteral("Saldenbestätigung, 31.05.2024 (Ku-Nr: K-77, Lieferant)"));

    // After the payment 50 remain, on the item too; the second vendor's invoice counts.
    mm.Messages().Clear();
    laden(QDate(2024, 6, 30));
    ASSERT_EQ(mm.Messages().Alle().size(), 2u);
    EXPECT_EQ(brief(0).Saldo, C("50"));
    ASSERT_EQ(brief(0).Posten().size(), 1u);
    EXPECT_EQ(brief(0).Posten()[0].Offen, C("-50"));
    EXPECT_EQ(brief(1).Saldo, C("5"));

    // The range ends are kept: the second vendor alone.
    mm.Messages().Clear();
    laden(QDate(2024, 6, 30), "30002", "30002");
    ASSERT_EQ(mm.Messages().Alle().size(), 1u);
    EXPECT_EQ(brief(0).Konto().LKtonr().trimmed(), QStringLiteral("30002"));
}

// A letter pipeline reads its own fields from the rows and any other from the letter's vendor,
// whose record its value filter tests.
TEST_F(Saldenbestaetigung_, ALetterPipelineReadsAndFiltersTheLettersVendor)
{
    laden(QDate(2024, 5, 31));
    ASSERT_EQ(mm.Messages().Alle().size(), 2u);
    auto zeilen = std::make_shared<std::vector<KontoBriefe::TBriefZeile>>();
    for (size_t i : {0u, 1u})
        zeilen->push_back({{QStringLiteral("eigen %1").arg(i)}, brief(i).Partner()});
    TObjectListPipeline p;
    KontoBriefe::BriefeBinden(p, kaLieferantenkonto, {QStringLiteral("Ktonr")}, [zeilen] { return zeilen.get(); });
    EXPECT_EQ(p.RecordClass(), TLieferant::StaticClass());
    EXPECT_TRUE(p.SupportField(QStringLiteral("Eig_Kundennummer")));
    p.First();
    ASSERT_FALSE(p.Eof());
    EXPECT_EQ(p.FieldValue(QStringLiteral("ktonr")).toString(), QStringLiteral("eigen 0")) << "the row's own field first";
    EXPECT_EQ(p.FieldValue(QStringLiteral("Eig_Kundennummer")).toString().trimmed(), QStringLiteral("K-77"));
    EXPECT_FALSE(p.FieldValue(QStringLiteral("KeinFeld")).isValid());
    // Only the second vendor passes.
    p.ValueFilterObj()->AddRange(QStringLiteral("Ktonr"), TValueString::StaticClass()->CreateFromStr(QStringLiteral("30002")).release(),
                                 TValueString::StaticClass()->CreateFromStr(QStringLiteral("30002")).release(), false);
    p.First();
    ASSERT_FALSE(p.Eof());
    EXPECT_EQ(p.FieldValue(QStringLiteral("Ktonr")).toString(), QStringLiteral("eigen 1"));
    p.Next();
    EXPECT_TRUE(p.Eof());
}

TEST_F(Saldenbestaetigung_, OpenItemsInFiveCurrenciesKeepEverySum)
{
    // Five items of the second vendor, each in a currency of its own, the last two in one.
    const char* namen[] = {"AAA", "BBB", "CCC", "DDD", "EEE"};
    for (int i = 0; i < 5; ++i) {
        const int32_t w = qktest::MandantTestDb::Insert<TBaseWaehrung>([&](TBaseWaehrung& r) {
                              r.fCode = 900 + i;
                              r.SBezeichnung(QString::fromLatin1(namen[i]));
                          })->fID;
        for (int n = 0; n < (i == 4 ? 2 : 1); ++n) {
            const QByteArray nr = QByteArray("F") + QByteArray::number(i) + QByteArray::number(n);
            const int32_t o = op(l2, nr.constData(), tag(2024, 4, 1 + i), [&](TOPHeader& h) { h.fWaehrung_ID = w; });
            bew(o, Bew(C("-10"), bvOhneZahlung, opBildung, zsGebucht, nr.constData(), tag(2024, 4, 1 + i)));
        }
    }
    laden(QDate(2024, 4, 30), "30002", "30002");
    ASSERT_EQ(mm.Messages().Alle().size(), 1u);
    TMassMessageCustomOptionsSaldenbestaetigung& b = brief(0);
    EXPECT_EQ(b.Posten().size(), 6u);
    ASSERT_EQ(b.Summen().size(), 5u) << "no currency is dropped";
    EXPECT_EQ(b.Summen()[4], std::make_pair(QStringLiteral("EEE"), C("-20")));
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(b.SummeWEH(i), QString::fromLatin1(namen[i - 1]));
        EXPECT_EQ(b.SummeBetrag(i), C("-10"));
    }
    EXPECT_TRUE(b.SummeWEH(5).isEmpty()) << "the forms' four slots";
}

// "OP nach Nummer sortiert" lists a letter's items by number, else by date.
TEST_F(Saldenbestaetigung_, TheItemsOfALetterGoByDateOrByNumber)
{
    for (const auto& [nummer, tagImApril] : {std::pair {"B2", 1}, std::pair {"A1", 2}}) {
        const int32_t o = op(l2, nummer, tag(2024, 4, tagImApril));
        bew(o, Bew(C("-10"), bvOhneZahlung, opBildung, zsGebucht, nummer, tag(2024, 4, tagImApril)));
    }
    for (bool nachNummer : {false, true}) {
        SCOPED_TRACE(nachNummer ? "by number" : "by date");
        mm.Messages().Clear();
        TSaldenbestaetigungAuswahl a {kaLieferantenkonto, QStringLiteral("30002"), QStringLiteral("30002"), QDate(2024, 4, 30)};
        a.OPNachNummerSortiert = nachNummer;
        laden(a);
        ASSERT_EQ(mm.Messages().Alle().size(), 1u);
        QStringList nummern;
        for (const TSaldenbestaetigungPosten& p : brief(0).Posten())
            nummern << p.Nummer;
        const QStringList erwartet = nachNummer ? QStringList {QStringLiteral("A1"), QStringLiteral("B2")}
                                                : QStringList {QStringLiteral("B2"), QStringLiteral("A1")};
        EXPECT_EQ(nummern, erwartet);
    }
}

// The account test of the letters: the minimum balance, the chosen accounts (with a balance, with
// a balance or a movement in the fiscal year, all but deleted ones) and, without a key date, only
// accounts with an open item. On the year's last day the balance comes from the year's rows.
TEST_F(Saldenbestaetigung_, TheMinimumAndTheChosenAccountsDecideWhichVendorsGetALetter)
{
    // The third vendor is marked deleted.
    lieferantAendern(l3, [](TBaseLieferant& l) { l.fGeloescht = true; });
    struct Fall {
        const char* name;
        QDate stichtag;
        bool alleOP;
        TSaldenbestaetigungNurMitOP art;
        const char* mindestbetrag;
        QStringList konten;
    };
    const QDate mai(2024, 5, 31), jahresende(2024, 12, 31);
    // On 31.05: the first vendor owes 80, the second nothing yet (its invoice is of 05.06).
    const Fall faelle[] = {
        {"with a balance", mai, true, sbNurMitSaldo, "0", {QStringLiteral("30001")}},
        {"balance below the minimum", mai, true, sbNurMitSaldo, "100", {}},
        {"balance at the minimum", mai, true, sbNurMitSaldo, "80", {QStringLiteral("30001")}},
        {"a movement in the year", mai, true, sbSaldoOderBewegung, "0", {QStringLiteral("30001"), QStringLiteral("30002")}},
        {"a movement, minimum", mai, true, sbSaldoOderBewegung, "1", {QStringLiteral("30001")}},
        {"all", mai, true, sbAlle, "0", {QStringLiteral("30001"), QStringLiteral("30002"), QStringLiteral("30003")}},
        {"all but deleted below the minimum", mai, true, sbAlle, "100", {QStringLiteral("30001"), QStringLiteral("30002")}},
        {"year's end from the year's rows", jahresende, true, sbNurMitSaldo, "0", {QStringLiteral("30001"), QStringLiteral("30002")}},
        {"year's end, minimum", jahresende, true, sbNurMitSaldo, "10", {QStringLiteral("30001")}},
        // Without a key date only the first vendor has an open item.
        {"no key date", QDate(), false, sbAlle, "0", {QStringLiteral("30001")}},
        {"no key date, all items", QDate(), true, sbAlle, "0", {QStringLiteral("30001"), QStringLiteral("30002"), QStringLiteral("30003")}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TSaldenbestaetigungAuswahl a = alleDrei(f.stichtag, f.alleOP);
        a.NurMitOP = f.art;
        a.Mindestbetrag = C(f.mindestbetrag);
        laden(a);
        EXPECT_EQ(kontenDerBriefe(), f.konten);
    }
}

// With the paid items an account without open items gets a letter too and a letter lists its paid
// items; at a key date only the items still open then are listed either way.
TEST_F(Saldenbestaetigung_, PaidItemsAreListedOnlyWithThePaidItems)
{
    // The second vendor's invoice of 05.06, paid in full on 20.06: no open item today.
    const int32_t e2 = op(l2, "E2", tag(2024, 6, 5));
    bew(e2, Bew(C("-5"), bvOhneZahlung, opBildung, zsGebucht, "E2", tag(2024, 6, 5)));
    bew(e2, Bew(C("5"), bvZahlung, opAusgleich, zsGebucht, "Z2", tag(2024, 6, 20)));
    struct Fall {
        const char* name;
        QDate stichtag;
        bool alleOP, auchBezahlte;
        QStringList konten;
        // The items of the second vendor's letter.
        QStringList posten;
    };
    const Fall faelle[] = {
        {"open items of today", QDate(), false, false, {QStringLiteral("30001")}, {}},
        {"with the paid items", QDate(), false, true, {QStringLiteral("30001"), QStringLiteral("30002"), QStringLiteral("30003")},
         {QStringLiteral("E2")}},
        {"before the payment", QDate(2024, 6, 10), true, false, {QStringLiteral("30001"), QStringLiteral("30002"), QStringLiteral("30003")},
         {QStringLiteral("E2")}},
        {"after the payment", QDate(2024, 6, 30), true, false, {QStringLiteral("30001"), QStringLiteral("30002"), QStringLiteral("30003")}, {}},
        {"after the payment, with the paid items", QDate(2024, 6, 30), true, true,
         {QStringLiteral("30001"), QStringLiteral("30002"), QStringLiteral("30003")}, {}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TSaldenbestaetigungAuswahl a = alleDrei(f.stichtag, f.alleOP);
        a.AuchBezahlteOP = f.auchBezahlte;
        laden(a);
        ASSERT_EQ(kontenDerBriefe(), f.konten);
        QStringList posten;
        for (TMassMessage* m : mm.Messages().Alle()) {
            auto* o = dynamic_cast<TMassMessageCustomOptionsSaldenbestaetigung*>(m->CustomOptions());
            if (o->Konto().LKtonr().trimmed() != QLatin1String("30002"))
                continue;
            for (const TSaldenbestaetigungPosten& p : o->Posten())
                posten << p.Nummer;
            // A paid item adds nothing to the confirmed sums.
            for (const auto& [weh, betrag] : o->Summen())
                EXPECT_NE(betrag, C("0")) << weh.toStdString();
        }
        EXPECT_EQ(posten, f.posten);
    }
}

} // namespace
