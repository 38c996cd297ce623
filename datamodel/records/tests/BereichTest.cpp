// The area over a real client database: the accounts it may name, the guarded open-item switch
// and collective account, and its default cash-discount settings row.

#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlKonto.h"

#include "MandantFixture.h"

#include <memory>

namespace {

// Fixture that gives each test three stored G/L accounts; a test fills an area with bereich(),
// which stores nothing, and writes it with meldung(), which turns a refusal into comparable text.
class Bereich : public MandantFixture {
protected:
    void SetUp() override
    {
        MandantFixture::SetUp();
        sammel = sachkonto(QStringLiteral("2000"));
        ueber = sachkonto(QStringLiteral("2001"));
        kursdiff = sachkonto(QStringLiteral("7800"), saAufwand);
    }
    void TearDown() override
    {
        // The flag is global and outlives the test, so it is reset here even when the test that
        // set it ends early.
        DMandantConvert2Lauft = false;
        MandantFixture::TearDown();
    }

    // Stores the G/L account and a TKonto row pointing to it, and returns the ID of the G/L
    // account, not that of the TKonto. The defaults, a tax-free balance account, are what a
    // collective account must be.
    static int32_t sachkonto(const QString& nr, TSachkontoart art = saBestand, TMwstart mwst = maKeine)
    {
        auto sk = qktest::MandantTestDb::Insert<TBaseSachkonto>([&](TBaseSachkonto& s) {
            s.SKtonr(nr);
            s.SArt_Nr(art);
            s.SMwst_Art_Nr(mwst);
        });
        TKonto k;
        k.Init();
        k.SKtonr(nr);
        k.SKontoart_Nr(kaSachkonto);
        k.fSachkonto_ID = sk->fID;
        k.GetPB()->Insert();
        return sk->fID;
    }

    // A customer area with all mandatory accounts; change adjusts it before the insert.
    template <class F>
    void bereich(TBereich& b, F change)
    {
        b.Init();
        b.fCode = 1;
        b.fFuer_Kunde = true;
        b.SBezeichnung(QStringLiteral("Inland"));
        b.fSammelkonto_ID = sammel;
        b.fUeberzahlkonto_ID = ueber;
        b.fKursdiffkonto_ID = kursdiff;
        // Runs last so that it can override any default above, for example set fKursdiffkonto_ID
        // back to 0.
        change(b);
    }

    // Returns the text of the refusal, or an empty string when the write went through. Only
    // Exception is turned into text; any other type leaves the helper.
    static QString meldung(TBereich& b, bool update = false)
    {
        try {
            update ? b.GetPB()->Update() : b.GetPB()->Insert();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    }

    int32_t sammel = 0, ueber = 0, kursdiff = 0;
};

TEST_F(Bereich, AccountsItNamesAreChecked)
{
    // The first case clears two accounts yet expects the overpayment message, so it also pins the
    // order of the checks. The lambdas capture nothing, which lets them convert to plain function
    // pointers.
    const struct {
        void (*change)(TBereich&);
        const char* meldung;
    } faelle[] = {
        {[](TBereich& b) { b.fUeberzahlkonto_ID = 0; b.fKursdiffkonto_ID = 0; }, "Überzahlungskonto fehlt!"},
        {[](TBereich& b) { b.fKursdiffkonto_ID = 0; }, "Kursdifferenzkonto fehlt!"},
        {[](TBereich& b) { b.fSammelkonto_ID = sachkonto(QStringLiteral("4000"), saAufwand); },
         "Sammelkonto 4000 muss ein Bestandskonto sein!"},
        {[](TBereich& b) { b.fSammelkonto_ID = sachkonto(QStringLiteral("2500"), saBestand, maVorsteuer); },
         "Sammelkonto 2500 muss Steuerfrei sein!"},
        {[](TBereich& b) { b.fKursdiffkonto_ID = sachkonto(QStringLiteral("7810"), saAufwand, maUmsatzsteuer); },
         "Kursdifferenzkonto 7810 muss Steuerfrei sein!"},
    };
    for (const auto& f : faelle) {
        TBereich b;
        bereich(b, f.change);
        EXPECT_EQ(meldung(b), QString::fromUtf8(f.meldung));
    }
}

TEST_F(Bereich, ConversionStoresAnAreaWithoutExchangeDifferenceAccount)
{
    // The missing account set below gives "Kursdifferenzkonto fehlt!" while this flag is off.
    DMandantConvert2Lauft = true;
    TBereich b;
    bereich(b, [](TBereich& b) { b.fKursdiffkonto_ID = 0; });
    EXPECT_EQ(meldung(b), QString());
}

TEST_F(Bereich, NewAreaGetsItsDefaultDiscountRow)
{
    TBereich b;
    bereich(b, [](TBereich&) {});
    ASSERT_EQ(meldung(b), QString());
    // The test never writes this row: finding it shows that inserting the area created it.
    TBaseBereichSkontoeinst e;
    e.GetPB()->SetStatusFilter({4});
    e.SetKeyCode(b.fID, 1);
    e.GetPB()->Curr();
    ASSERT_EQ(e.GetPB()->status(), 0);
    EXPECT_EQ(e.LSkonto_auf_Sammelk_Nr(), sasBuchungsjahr);
    EXPECT_EQ(int32_t(e.fSkontokonto_ID), 0);
}

TEST_F(Bereich, CollectiveAccountWithBookingsOrOpeningBalanceIsRefused)
{
    TBereich b;
    bereich(b, [](TBereich&) {});
    ASSERT_EQ(meldung(b), QString());
    const int32_t neu = sachkonto(QStringLiteral("2010"));
    // The yearly balance hangs on the TKonto row while the area stores the G/L account ID, so the
    // TKonto is looked up first.
    TKonto k;
    k.SetKeyRSachkonto(neu);
    k.GetPB()->Curr();
    qktest::MandantTestDb::Insert<TBaseSaldoJahr>([&](TBaseSaldoJahr& s) {
        s.fKonto_ID = k.fID;
        s.fBuchungsjahr_ID = 1;
        // An opening balance of 3 without any turnover is enough for the refusal.
        s.fEB = Currency(3);
    });
    b.fSammelkonto_ID = neu;
    EXPECT_TRUE(meldung(b, true).endsWith(QStringLiteral(") muss der EB 0,00 sein!")));
    // The object still carries the new collective account, so the second update repeats the
    // refused change and differs only in this switch.
    b.SBereichaenderungErlaubtNichtPruefen(true);
    EXPECT_EQ(meldung(b, true), QString()) << "the caller took the check upon itself";
}

TEST_F(Bereich, OpenItemSwitchNeedsBalancedCustomers)
{
    TBereich b;
    bereich(b, [](TBereich&) {});
    ASSERT_EQ(meldung(b), QString());
    auto bj = qktest::MandantTestDb::Insert<TBaseBuchungsjahr>([](TBaseBuchungsjahr& j) {
        j.SVon_Datum(TDateTime::EncodeDate(2026, 1, 1));
        j.SBis_Datum(TDateTime::EncodeDate(2026, 12, 31));
    });
    auto kunde = qktest::MandantTestDb::Insert<TBaseKunde>([&](TBaseKunde& c) {
        c.fAdresse_ID = 501;
        c.fBereich_ID = b.fID;
    });
    TKonto k;
    k.Init();
    k.SKtonr(QStringLiteral("10000"));
    k.SKontoart_Nr(kaKundenkonto);
    k.fKunde_Adresse_ID = 501;
    k.GetPB()->Insert();
    auto sj = qktest::MandantTestDb::Insert<TBaseSaldoJahr>([&](TBaseSaldoJahr& s) {
        s.fKonto_ID = k.fID;
        s.fBuchungsjahr_ID = bj->fID;
        // Debit 0.01 with no credit leaves the customer one cent out of balance, the smallest
        // amount that must block the switch.
        s.fSoll_Umsatz = Currency::FromString(QStringLiteral("0.01"));
    });
    // Toggling makes this a change whatever the default is. The object keeps the new value after
    // the refusal, so the last update attempts the same change.
    b.fOP_Aktiv = !b.fOP_Aktiv;
    EXPECT_TRUE(meldung(b, true).startsWith(QStringLiteral("Saldo von Kunde "))) << meldung(b, true).toStdString();
    // Credit 0.01 against debit 0.01 brings the balance to zero.
    sj->fHaben_Umsatz = Currency::FromString(QStringLiteral("0.01"));
    sj->GetPB()->Update();
    EXPECT_EQ(meldung(b, true), QString());
}

} // namespace
