// The G/L account over a real client database: its account row, its VAT guards, the accounts
// that must stay tax-free, its cost-accounting assignments and their removal.

#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/values/CTypInfo.h"

#include "EnumHelfer.h"
#include "MandantFixture.h"
#include "SchillingMandant.h"

#include <functional>
#include <memory>

namespace {

// Builds accounts in a client database and checks what a write does around them: the account row
// it creates, the message it is refused with and the assignments a removal takes along. The helper
// neu supplies an inserted tax-free account, meldung turns a refusal into its text, and kst and
// bereich add rows that refer to accounts. A derived fixture adds currencies for the amount, limit
// and settings tests. Globals such as firmenStamm and AktBuchungsJahr are read by the record
// classes, so a test sets them and TearDown puts them back.
class Sachkonto : public MandantFixture {
protected:
    void TearDown() override
    {
        // One test points this global at a local TFirma, which is gone by now; the next test must
        // not follow it.
        firmenStamm = nullptr;
        // Account snapshots are dropped before the base class tears down, so that a later test
        // does not find accounts of this one.
        ClearKtoSnapshotList();
        MandantFixture::TearDown();
    }

    // The caller owns the record and can go on to Update or Remove it directly, as it stands on
    // the inserted row. A failed insert is reported but the record is returned all the same.
    static std::unique_ptr<TSachkonto> neu(const QString& nr, TSachkontoart art = saBestand)
    {
        auto sk = std::make_unique<TSachkonto>();
        sk->Init();
        sk->SKtonr(nr);
        sk->SBezeichnung(QStringLiteral("Konto ") + nr);
        sk->SArt_Nr(art);
        // Without VAT the account needs no tax office, area or percentage, so the insert passes
        // the guards tested below.
        sk->SMwst_Art_Nr(maKeine);
        sk->GetPB()->Insert();
        EXPECT_EQ(sk->GetPB()->status(), 0);
        return sk;
    }
    // Gives the text of the exception that refused the write, or an empty string when none was
    // thrown. With update false it removes the record instead of updating it.
    static QString meldung(TRecord& r, bool update = true)
    {
        try {
            update ? r.GetPB()->Update() : r.GetPB()->Remove();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    }
    // Takes the value as text, so a fraction such as 39.99 does not pass through a floating-point
    // number.
    static void kst(int32_t sachkontoID, const char* wert)
    {
        qktest::MandantTestDb::Insert<TBaseSachkontoKst>([&](TBaseSachkontoKst& k) {
            k.fSachkonto_ID = sachkontoID;
            k.fWert = Currency::FromString(QString::fromLatin1(wert));
        });
    }
    // Inserts a customer area naming the three accounts.
    static void bereich(TBereich& b, int32_t code, int32_t sammel, int32_t ueber, int32_t kursdiff)
    {
        b.Init();
        b.fCode = code;
        // Marks the area as one for customers; the role test below expects 1 for its collective
        // account because of this.
        b.fFuer_Kunde = true;
        b.SBezeichnung(QStringLiteral("Inland"));
        b.fSammelkonto_ID = sammel;
        b.fUeberzahlkonto_ID = ueber;
        b.fKursdiffkonto_ID = kursdiff;
        b.GetPB()->Insert();
        // A failed assertion leaves only this helper, and the calling test runs on.
        ASSERT_EQ(b.GetPB()->status(), 0);
    }
    static int kstZeilen(int32_t sachkontoID)
    {
        TBaseSachkontoKst k;
        k.GetPB()->SetStatusFilter({4, 9});
        // Starts at the lowest key of the account. The loop ends at the first row of another
        // account or when no row is left, so an account without assignments gives 0.
        k.SetKeySachkonto(sachkontoID, 0);
        int n = 0;
        for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fSachkonto_ID == sachkontoID; k.GetPB()->Next())
            ++n;
        return n;
    }
};

TEST_F(Sachkonto, NewGLAccountGetsItsAccountRow)
{
    auto sk = neu(QStringLiteral("2800"));
    // The test never inserts this row itself; it comes from the Insert inside neu.
    TKonto* k = sk->LKontoWoPB();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->LKontoart_Nr(), kaSachkonto);
    EXPECT_EQ(k->LKtonr(), QStringLiteral("2800"));
    EXPECT_EQ(int32_t(k->fSachkonto_ID), int32_t(sk->fID));
    // The short text is taken from the description that neu composed, not from the number alone.
    EXPECT_EQ(k->LKurztext(), QStringLiteral("Konto 2800"));
}

TEST_F(Sachkonto, TaxableAccountNeedsOfficeAreaAndPercentageInThatOrder)
{
    auto sk = neu(QStringLiteral("2500"));
    // Only one missing field is filled in between two attempts, so each message shows which guard
    // comes next: office, then area, then percentage. The refused record stays usable for the
    // following attempt.
    sk->SMwst_Art_Nr(maVorsteuer);
    EXPECT_TRUE(meldung(*sk).startsWith(QStringLiteral("Hausfinanzamt in ")));
    sk->fHausfinanzamt_ID = 1;
    EXPECT_TRUE(meldung(*sk).startsWith(QStringLiteral("Mwst-Bereich in ")));
    sk->fMwst_Bereich_ID = 1;
    const QString m = meldung(*sk);
    EXPECT_TRUE(m.startsWith(QStringLiteral("Mwst-Prozent in ")) && m.endsWith(QStringLiteral(" fehlt!"))) << m.toStdString();
}

TEST_F(Sachkonto, AccountsThatMustStayTaxFree)
{
    auto guv = neu(QStringLiteral("9890"), saAufwand);
    TFirma firma;
    firma.Init();
    firma.fGuV_Konto_ID = guv->fID;
    // The company record is never inserted; the guard reaches it through this pointer alone.
    firmenStamm = &firma;
    guv->SMwst_Art_Nr(maUmsatzsteuer);
    // The office, area and percentage are filled so that the update gets past those guards and
    // reaches the tax-free check.
    guv->fHausfinanzamt_ID = 1;
    guv->fMwst_Bereich_ID = 1;
    guv->fMwst_Prozent_ID = 1;
    EXPECT_EQ(meldung(*guv), QStringLiteral("GuV-Konto muss Steuerfrei sein!"));
    // The account is still the company's GuV account, but tax-free it may be written.
    guv->SMwst_Art_Nr(maKeine);
    EXPECT_EQ(meldung(*guv), QString());

    auto sammel = neu(QStringLiteral("2000"));
    auto ueber = neu(QStringLiteral("2001"));
    auto kursdiff = neu(QStringLiteral("7800"), saAufwand);
    TBereich b;
    bereich(b, 3, sammel->fID, ueber->fID, kursdiff->fID);
    // Only the exchange difference account is made taxable. The message must name its role and the
    // area that refers to it.
    kursdiff->SMwst_Art_Nr(maVorsteuer);
    kursdiff->fHausfinanzamt_ID = 1;
    kursdiff->fMwst_Bereich_ID = 1;
    kursdiff->fMwst_Prozent_ID = 1;
    // Checks the identity text on its own first, because the expected message below is built from
    // it.
    EXPECT_TRUE(b.IdText().startsWith(QStringLiteral("Bereich 3 "))) << b.IdText().toStdString();
    EXPECT_EQ(meldung(*kursdiff), QStringLiteral("Kursdifferenzkonto in ") + b.IdText() + QStringLiteral(" muss Steuerfrei sein!"));
}

TEST_F(Sachkonto, CostAssignmentsSumToExactlyHundred)
{
    // The sum must be exact: 60 + 39.99 = 99.99 is not enough, and an account without assignments
    // does not count as complete either.
    const struct {
        std::vector<const char*> werte;
        bool hundert;
    } faelle[] = {{{"60", "40"}, true}, {{"60", "39.99"}, false}, {{}, false}, {{"100"}, true}};
    int n = 0;
    for (const auto& f : faelle) {
        // Each case gets its own account, 6000 to 6003, so the values of one case are not added to
        // the next.
        auto sk = neu(QString::number(6000 + n++));
        for (const char* w : f.werte)
            kst(sk->fID, w);
        EXPECT_EQ(sk->LIstKore100(), f.hundert) << f.werte.size();
    }
}

TEST_F(Sachkonto, RemovalTakesTheAssignmentsOnlyWhenTheAccountMayGo)
{
    auto sk = neu(QStringLiteral("4000"), saAufwand);
    kst(sk->fID, "100");
    auto ueber = neu(QStringLiteral("2001"));
    auto sammel = neu(QStringLiteral("2000"));
    TBereich b;
    // The account to be removed is named here as the exchange difference account, which is enough
    // to refuse the removal.
    bereich(b, 1, sammel->fID, ueber->fID, sk->fID);
    EXPECT_FALSE(meldung(*sk, false).isEmpty()) << "an area still names the account";
    // The check for references has to take effect before assignments are deleted; otherwise a
    // refused removal would leave an account stripped of them.
    EXPECT_EQ(kstZeilen(sk->fID), 1) << "the refused removal keeps the assignments";

    auto frei = neu(QStringLiteral("4100"), saAufwand);
    kst(frei->fID, "100");
    EXPECT_EQ(meldung(*frei, false), QString());
    // The record object still holds its ID after the removal, so it can be used to look for
    // leftover rows.
    EXPECT_EQ(kstZeilen(frei->fID), 0);
    EXPECT_EQ(KontoWoPB(QStringLiteral("4100")), nullptr) << "the account row goes with it";
}

TEST_F(Sachkonto, CollectiveAccountRolesTellCustomersFromVendors)
{
    auto sk = neu(QStringLiteral("2000"));
    auto ueber = neu(QStringLiteral("2001"));
    auto kursdiff = neu(QStringLiteral("7800"), saAufwand);
    // Nothing refers to the account yet, so both role queries give 0.
    EXPECT_EQ(sk->LIntIstPersSammelkonto(), 0);
    EXPECT_EQ(sk->LIntIstPersSammelkonto2(), 0);
    TKonto lief;
    lief.Init();
    lief.SKtonr(QStringLiteral("33000"));
    lief.SKontoart_Nr(kaLieferantenkonto);
    lief.GetPB()->Insert();
    // This year balance belongs to a vendor account and names the G/L account as its collective
    // account, which yields 2, the vendor answer.
    qktest::MandantTestDb::Insert<TBaseSaldoJahr>([&](TBaseSaldoJahr& s) {
        s.fKonto_ID = lief.fID;
        s.fBuchungsjahr_ID = 1;
        s.fPers_EBKonto_ID = sk->fID;
    });
    EXPECT_EQ(sk->LIntIstPersSammelkonto(), 2);
    EXPECT_TRUE(sk->LIstPersSammelkonto());
    EXPECT_EQ(ueber->LIntIstPersSammelkonto(), 0);
    TBereich b;
    // The customer area names the account as collective, which makes the second query give 1. The
    // overpayment account of the same area stays at 0, so being named by an area is not enough;
    // the role matters.
    bereich(b, 1, sk->fID, ueber->fID, kursdiff->fID);
    EXPECT_EQ(sk->LIntIstPersSammelkonto2(), 1);
    EXPECT_EQ(ueber->LIntIstPersSammelkonto2(), 0);
}

// The account currency views over a client whose books run in ATS with the euro beside it.
class SachkontoWaehrung : public Sachkonto, protected SchillingMandant {
protected:
    // Keeps the global hook as it was when the fixture was constructed, before a test replaces it.
    const std::function<void(TKonto&)> sachkontoSaldoPruefenStandard = SachkontoSaldoPruefen;
    void SetUp() override { waehrungenAnlegen(); }
    void TearDown() override
    {
        // The currencies are taken down first, while the base fixture still stands.
        waehrungenAbbauen();
        // The year it points to belongs to a test body that has already ended.
        AktBuchungsJahr = nullptr;
        // A test may have installed a lambda that captures its local variables by reference. Left
        // in place, it would be called later with those variables gone.
        SachkontoSaldoPruefen = sachkontoSaldoPruefenStandard;
        Sachkonto::TearDown();
    }
};

TEST_F(SachkontoWaehrung, TheAccountCurrencyFollowsTheChangeoverMode)
{
    for (const UmstellungsFall& f : umstellungsFaelle()) {
        SCOPED_TRACE(f.name);
        umgestellt(f.mandantUmgestellt);
        TSachkonto sk;
        sk.Init();
        sk.fWaehrung_1_ID = *f.waehrung;
        sk.SWaehrung_Auto_Nr(f.modus);
        // Each part has its own value, so a result tells which field a view has read. After the
        // changeover the primary minimum is the euro part 2 and the alternative the foreign part
        // 3; before it the two are exchanged.
        sk.fMinSaldo = Currency(1);
        sk.fMinSaldo_Euro = Currency(2);
        sk.fMinSaldo_Fremd = Currency(3);
        sk.fMaxSaldo = Currency(10);
        sk.fMaxSaldo_Euro = Currency(20);
        sk.fMaxSaldo_Fremd = Currency(30);
        EXPECT_EQ(sk.LWaehrung_Auto_Umstellung(), f.umstellung);
        EXPECT_EQ(id(sk.LWaehrung()), *f.primaer);
        EXPECT_EQ(id(sk.LWaehrung_Alternativ()), *f.alternativ);
        EXPECT_EQ(sk.LMinSaldo_Primaer(), Currency(f.umstellung ? 2 : 3));
        EXPECT_EQ(sk.LMinSaldo_Alternativ(), Currency(f.umstellung ? 3 : 2));
        EXPECT_EQ(sk.LMaxSaldo_Primaer(), Currency(f.umstellung ? 20 : 30));
        EXPECT_EQ(sk.LMaxSaldo_Alternativ(), Currency(f.umstellung ? 30 : 20));
        // Home-currency views follow the client alone.
        EXPECT_EQ(id(sk.LWaehrung_Inland()), f.mandantUmgestellt ? eur : ats);
        EXPECT_EQ(id(sk.LWaehrung_Inland_Alternativ()), f.mandantUmgestellt ? ats : eur);
        // These views choose between the home part and the euro part. The foreign values 3 and 30
        // appear in none of the four.
        EXPECT_EQ(sk.LMinSaldo_Inland(), Currency(f.mandantUmgestellt ? 2 : 1));
        EXPECT_EQ(sk.LMinSaldo_Inland_Alternativ(), Currency(f.mandantUmgestellt ? 1 : 2));
        EXPECT_EQ(sk.LMaxSaldo_Inland(), Currency(f.mandantUmgestellt ? 20 : 10));
        EXPECT_EQ(sk.LMaxSaldo_Inland_Alternativ(), Currency(f.mandantUmgestellt ? 10 : 20));
    }
}

TEST_F(SachkontoWaehrung, ACurrencyOutsideTheEuroZoneNeverSwitches)
{
    TSachkonto sk;
    sk.Init();
    sk.fWaehrung_1_ID = ats;
    sk.SWaehrung_Auto_Nr(aeJetzt);
    // The stored currency is ATS, yet the mode aeJetzt makes the account read as euro.
    EXPECT_EQ(id(sk.LWaehrung()), eur);
    // Assigning a currency outside the euro zone also resets the mode. Otherwise this account
    // would go on reading as euro.
    sk.SWaehrung(WehForBetragRec(usd));
    EXPECT_EQ(sk.LWaehrung_Auto_Nr(), aeNicht);
    EXPECT_EQ(id(sk.LWaehrung()), usd);
    // The mode is switched on again before ATS is assigned, so the check shows that the setter
    // leaves it alone for this currency.
    sk.SWaehrung_Auto_Nr(aeJetzt);
    sk.SWaehrung(WehForBetragRec(ats));
    EXPECT_EQ(sk.LWaehrung_Auto_Nr(), aeJetzt) << "a euro-zone currency keeps the mode";
    sk.SWaehrung(nullptr);
    EXPECT_EQ(int32_t(sk.fWaehrung_1_ID), 0);

    FreeMandantInland();
    // With the home currencies released, the view throws rather than returning a null or default
    // currency.
    EXPECT_THROW(sk.LWaehrung_Inland(), EAssertionFailed) << "no client context, no guess";
}

TEST_F(SachkontoWaehrung, LimitsAreSplitIntoTheirThreeParts)
{
    TSachkonto sk;
    sk.Init();
    sk.fWaehrung_1_ID = ats;
    sk.SWaehrung_Auto_Nr(aeNicht);
    double kurs = 0;
    // At the fixed rate of 13.7603 ATS per euro, 1376.03 ATS are 100 euro. ATS is both the home
    // and the account currency here, so the home and foreign parts are equal.
    sk.SchreibeMinSaldo(WehForBetragRec(ats), nullptr, Currency::FromString(QStringLiteral("1376.03")), Currency(),
                        kurs, true);
    EXPECT_EQ(Currency(sk.fMinSaldo), Currency::FromString(QStringLiteral("1376.03")));
    EXPECT_EQ(Currency(sk.fMinSaldo_Euro), Currency(100));
    EXPECT_EQ(Currency(sk.fMinSaldo_Fremd), Currency::FromString(QStringLiteral("1376.03")));
    EXPECT_EQ(Currency(sk.fMaxSaldo), Currency()) << "the other limit stays";
    // The amount may be given in a currency other than the account's: 200 euro x 13.7603 = 2752.06
    // ATS.
    sk.SchreibeMaxSaldo(WehForBetragRec(eur), nullptr, Currency(200), Currency(), kurs, true);
    EXPECT_EQ(Currency(sk.fMaxSaldo_Euro), Currency(200));
    EXPECT_EQ(Currency(sk.fMaxSaldo), Currency::FromString(QStringLiteral("2752.06")));
    // Writing the maximum has left the minimum untouched.
    EXPECT_EQ(Currency(sk.fMinSaldo_Euro), Currency(100));
}

TEST_F(SachkontoWaehrung, BalanceLimitMessages)
{
    auto sk = neu(QStringLiteral("2700"));
    sk->fWaehrung_1_ID = ats;
    sk->SWaehrung_Auto_Nr(aeNicht);
    double kurs = 0;
    // The allowed range for the messages below runs from 100 to 120 ATS.
    sk->SchreibeMinSaldo(WehForBetragRec(ats), nullptr, Currency(100), Currency(), kurs, true);
    sk->SchreibeMaxSaldo(WehForBetragRec(ats), nullptr, Currency(120), Currency(), kurs, true);
    const TWaehrungDaten schilling = WehForBetragRec(ats)->Daten();
    const TWaehrungDaten dollar = WehForBetragRec(usd)->Daten();
    // Takes the home, euro and foreign parts separately. They need not agree at any rate, which
    // lets a case show which part is compared.
    auto saldo = [&](const TWaehrungDaten& w, int pri, int euro, int f) {
        return TbetragRec(&w, Currency(pri), Currency(euro), Currency(f), aeNicht);
    };

    // A balance of 50 lies below the minimum, but neither check is switched on yet.
    EXPECT_EQ(sk->SaldoGrenzenMeldung(saldo(schilling, 50, 3, 50)), QString()) << "no limit checked";
    sk->fPruefe_MinSaldo = true;
    sk->fPruefe_Maxsaldo = true;
    EXPECT_EQ(sk->SaldoGrenzenMeldung(saldo(schilling, 110, 8, 110)), QString());
    // Both ends belong to the range: 100 and 120 pass, and only values beyond them give a message.
    EXPECT_EQ(sk->SaldoGrenzenMeldung(saldo(schilling, 100, 7, 100)), QString()) << "the limits themselves are allowed";
    EXPECT_EQ(sk->SaldoGrenzenMeldung(saldo(schilling, 120, 9, 120)), QString());
    const QString unter = sk->SaldoGrenzenMeldung(saldo(schilling, 50, 3, 50));
    EXPECT_TRUE(unter.startsWith(sk->IdText() + QStringLiteral(": Aktueller Saldo (50"))) << unter.toStdString();
    // The decimal separator may be a comma or a point, so both forms are accepted.
    EXPECT_TRUE(unter.endsWith(QStringLiteral(" ATS) unterschreitet minimalen Saldo (100,00 ATS)!"))
                || unter.endsWith(QStringLiteral(" ATS) unterschreitet minimalen Saldo (100.00 ATS)!")))
        << unter.toStdString();
    const QString ueber = sk->SaldoGrenzenMeldung(saldo(schilling, 130, 9, 130));
    EXPECT_TRUE(ueber.contains(QStringLiteral("überschreitet maximalen Saldo (120"))) << ueber.toStdString();
    // A balance in another primary currency is compared in the home currency (ATS 99 < 100).
    const QString fremd = sk->SaldoGrenzenMeldung(saldo(dollar, 99, 7, 80));
    EXPECT_TRUE(fremd.contains(QStringLiteral("unterschreitet minimalen Saldo (100"))) << fremd.toStdString();
    EXPECT_TRUE(fremd.contains(QStringLiteral("(99"))) << fremd.toStdString();
    // The home part 101 lies within 100 to 120. If the dollar part 5 were compared, this would
    // report a balance below the minimum.
    EXPECT_EQ(sk->SaldoGrenzenMeldung(saldo(dollar, 101, 7, 5)), QString()) << "its own part of 5 is not compared";
}

TEST_F(SachkontoWaehrung, ChangedDescriptionsAreNotedInTheSettingsAndUpdatesAreChecked)
{
    CreateMandantEinstellungen();
    const TDateTime alt = TDateTime::EncodeDate(2000, 1, 1);
    // Creates the settings again before reading the stamp, instead of relying on the object
    // already in memory.
    auto notiz = [] {
        CreateMandantEinstellungen();
        return MandantDivEinstellung->LLetzteAenderung_SachkontoBez().Value();
    };
    // Puts the stamp back to the old date and stores it, so that a later change can be credited to
    // the next write alone.
    auto zuruecksetzen = [&] {
        MandantDivEinstellung->SLetzteAenderung_SachkontoBez(alt);
        MandantDivEinstellung->GetPB()->Update();
    };
    zuruecksetzen();
    auto sk = neu(QStringLiteral("3100"));
    // TDateTime counts days, so the bound is 1000 days after 1 January 2000, in September 2002. A
    // current stamp lies well beyond it, while the old value cannot reach it.
    EXPECT_GT(notiz(), alt.Value() + 1000) << "a new account";

    std::vector<int32_t> geprueft;
    // Installed only after the insert in neu, so the list records the updates alone.
    SachkontoSaldoPruefen = [&](TKonto& k) { geprueft.push_back(k.fID); };
    zuruecksetzen();
    // A changed match code must leave the stamp alone, but the update still runs the balance check
    // exactly once, on the account row belonging to this G/L account.
    sk->SMatchcode(QStringLiteral("anders"));
    sk->GetPB()->Update();
    EXPECT_DOUBLE_EQ(notiz(), alt.Value()) << "the description did not change";
    ASSERT_EQ(geprueft.size(), 1u);
    EXPECT_EQ(geprueft[0], int32_t(sk->LKontoWoPB()->fID));
    sk->SBezeichnung(QStringLiteral("Neue Bezeichnung"));
    sk->GetPB()->Update();
    EXPECT_GT(notiz(), alt.Value() + 1000);
}

TEST_F(SachkontoWaehrung, WritingAnAccountKeepsASettingChangedButNotSaved)
{
    CreateMandantEinstellungen();
    // Each write that stamps the settings: a new account, then a changed description.
    const std::vector<std::pair<const char*, std::function<void()>>> schreiben = {
        {"a new account", [] { neu(QStringLiteral("3200")); }},
        {"a changed description", [] {
             auto sk = neu(QStringLiteral("3300"));
             sk->SBezeichnung(QStringLiteral("Anders benannt"));
             sk->GetPB()->Update();
             // A failure here leaves only the lambda; the checks in the loop below still run.
             ASSERT_EQ(sk->GetPB()->status(), 0);
         }},
    };
    for (const auto& [fall, schreibe] : schreiben) {
        SCOPED_TRACE(fall);
        const TDateTime alt = TDateTime::EncodeDate(2000, 1, 1);
        // Stores a known starting state for each round, since the previous one ended with the
        // setting saved as true and a new stamp.
        MandantDivEinstellung->SAFA_Kostenstelle(false);
        MandantDivEinstellung->SLetzteAenderung_SachkontoBez(alt);
        MandantDivEinstellung->GetPB()->Update();
        ASSERT_EQ(MandantDivEinstellung->GetPB()->status(), 0);
        // Changed in the open client's settings, not saved yet.
        MandantDivEinstellung->SAFA_Kostenstelle(true);
        schreibe();
        EXPECT_TRUE(MandantDivEinstellung->LAFA_Kostenstelle()) << "the unsaved setting stays";
        EXPECT_GT(MandantDivEinstellung->LLetzteAenderung_SachkontoBez().Value(), alt.Value() + 1000);
        // A second settings object, read separately, shows what is stored, while the global one
        // still carries the unsaved change.
        auto gespeichert = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
        EXPECT_FALSE(gespeichert->LAFA_Kostenstelle()) << "the stamp saves nothing else";
        EXPECT_GT(gespeichert->LLetzteAenderung_SachkontoBez().Value(), alt.Value() + 1000);
        // Saving the settings afterwards is not refused as a stale write, and keeps the stamp.
        MandantDivEinstellung->GetPB()->Update();
        ASSERT_EQ(MandantDivEinstellung->GetPB()->status(), 0);
        // Read again, because the object from before the save holds the former values.
        gespeichert = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
        EXPECT_TRUE(gespeichert->LAFA_Kostenstelle());
        EXPECT_GT(gespeichert->LLetzteAenderung_SachkontoBez().Value(), alt.Value() + 1000);
    }
}

TEST_F(SachkontoWaehrung, OpeningBalanceRolesOfTheCurrentYear)
{
    auto bj = qktest::MandantTestDb::Insert<TBuchungsjahr>([&](TBuchungsjahr& j) {
        j.SVon_Datum(datum(2024, 1, 1));
        j.SBis_Datum(datum(2024, 12, 31));
    });
    auto sk = neu(QStringLiteral("2900"));
    auto sammel = neu(QStringLiteral("2910"));
    EXPECT_FALSE(sk->LEBHaendisch()) << "no current year";
    // The pointer is only borrowed; bj keeps ownership, and TearDown sets the global back to null.
    AktBuchungsJahr = bj.get();
    const int32_t konto = sk->LKontoWoPB()->fID;
    ClearKtoSnapshotList();
    EXPECT_FALSE(sk->LEBHaendisch()) << "no year balance";
    EXPECT_FALSE(sammel->LIstPersSammelkontoAktuell());
    // One row serves both queries. It is the year balance of the first account, and it names the
    // second as collective account, so each query must answer true for one account and false for
    // the other.
    auto saldo = qktest::MandantTestDb::Insert<TBaseSaldoJahr>([&](TBaseSaldoJahr& s) {
        s.fBuchungsjahr_ID = bj->fID;
        s.fKonto_ID = konto;
        s.fEB_Automatisch = true;
        s.fPers_EBKonto_ID = sammel->fID;
    });
    EXPECT_FALSE(sk->LEBHaendisch());
    EXPECT_TRUE(sammel->LIstPersSammelkontoAktuell());
    EXPECT_FALSE(sk->LIstPersSammelkontoAktuell());
    // Only this flag changes, so the switch to a manual opening balance can come from nothing
    // else.
    saldo->fEB_Automatisch = false;
    saldo->GetPB()->Update();
    EXPECT_TRUE(sk->LEBHaendisch());
    // The collective account is merely named in the row and has no year balance of its own.
    EXPECT_FALSE(sammel->LEBHaendisch());
}

TEST_F(Sachkonto, TheStructure999NamesTheAccountsSumText)
{
    auto sk = neu(QStringLiteral("0100"));
    EXPECT_EQ(sk->LGld999Code(), QString()) << "no structure 999";
    // Two roots share the code 999 and differ in their kind. The balance sheet account must take
    // its text from this one, the expense account further down from the other.
    auto root = qktest::MandantTestDb::Insert<TBaseGliederschluessel>([](TBaseGliederschluessel& g) {
        g.SArt_Nr(gkBilanz);
        g.fRootCode = 999;
        g.fIstRoot = true;
        g.SSummenBezeichnung(QStringLiteral("Bilanzsumme"));
    });
    qktest::MandantTestDb::Insert<TBaseGliederschluessel>([](TBaseGliederschluessel& g) {
        g.SArt_Nr(gkGuV);
        g.fRootCode = 999;
        g.fIstRoot = true;
        g.SSummenBezeichnung(QStringLiteral("Ergebnis"));
    });
    EXPECT_EQ(sk->LGld999Code(), QStringLiteral("Bilanzsumme")) << "not assigned: the root's text";
    // A node below the root, linked to it both as predecessor and as root.
    auto knoten = qktest::MandantTestDb::Insert<TBaseGliederschluessel>([&](TBaseGliederschluessel& g) {
        g.SArt_Nr(gkBilanz);
        g.fVorgaenger = root->fID;
        g.fRoot = root->fID;
        g.SSummenBezeichnung(QStringLiteral("Anlagevermögen"));
    });
    // The assignment names the node and its root. From now on the node's text replaces the root's
    // for this account.
    qktest::MandantTestDb::Insert<TBaseSachkontoGliederung>([&](TBaseSachkontoGliederung& z) {
        z.fGliederschl_ID = knoten->fID;
        z.fGliederschl_Root = root->fID;
        z.fSachkonto_ID = sk->fID;
        z.SGliederschl_Art_Nr(gsPositiv);
    });
    EXPECT_EQ(sk->LGld999Code(), QStringLiteral("Anlagevermögen"));
    TBaseSachkontoGliederung* z = sk->LSachkonto_Gliederungen_GliederschlDaten();
    ASSERT_NE(z, nullptr) << "the range reaches every assignment kind";
    EXPECT_EQ(int32_t(z->fGliederschl_ID), int32_t(knoten->fID));
    // The account has a single assignment, so the next step must leave the range with a non-zero
    // status.
    z->GetPB()->Next();
    EXPECT_NE(z->GetPB()->status(), 0) << "and no other account's";
    // An expense account without an assignment falls back to the text of the GuV root.
    auto aufwand = neu(QStringLiteral("7200"), saAufwand);
    EXPECT_EQ(aufwand->LGld999Code(), QStringLiteral("Ergebnis"));
}

TEST_F(Sachkonto, CostAssignmentIdentityTextNamesWhatItCanRead)
{
    auto sk = neu(QStringLiteral("2800"));
    auto kst = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& k) { k.SCode(QStringLiteral("100")); });
    TSachkontoKst z;
    z.Init();
    z.fSachkonto_ID = sk->fID;
    z.fKostenstelle_ID = kst->fID;
    z.GetPB()->Insert();
    ASSERT_EQ(z.GetPB()->status(), 0);
    // References that were never set appear as empty quotes, so the text keeps the same layout
    // however many parts can be read.
    EXPECT_EQ(z.IdText(), QStringLiteral("Sachkonto-KST: für Sachkonto '2800' Kostenstelle: '100' Kostenträger: '' "
                                         "Kostenart: '' ID: '%1'")
                              .arg(int32_t(z.fID)));
    z.fKostenart_ID = 987654; // a broken reference leaves its part empty
    EXPECT_EQ(z.IdText(), QStringLiteral("Sachkonto-KST: für Sachkonto '2800' Kostenstelle: '100' Kostenträger: '' "
                                         "Kostenart: '' ID: '%1'")
                              .arg(int32_t(z.fID)));
}

TEST_F(SachkontoWaehrung, PseudoPropertiesGoThroughTheViewsAndSetters)
{
    const TClassInfo* cls = TSachkonto::StaticClass();
    // Reports an unknown name and still returns the null pointer, so the failure is visible before
    // a caller uses it.
    auto prop = [&](const char* name) {
        const TPropInfo* p = TypInfoProxy::GetPropInfo(cls, QString::fromLatin1(name));
        EXPECT_NE(p, nullptr) << name;
        return p;
    };
    TSachkonto sk;
    sk.Init();
    sk.fWaehrung_1_ID = ats;
    sk.SWaehrung_Auto_Nr(aeJetzt);
    sk.fMinSaldo_Euro = Currency(5);
    // A Boolean property is read as an ordinal, so true arrives as 1.
    EXPECT_EQ(GetOrdProp(TInstance(&sk), prop("Waehrung_Auto_Umstellung")), 1);
    // The mode aeJetzt makes the euro part the primary one, hence 5.
    EXPECT_EQ(GetCurrPropRaw(TInstance(&sk), prop("MinSaldo_Primaer")), Currency(5));
    auto* w = static_cast<TWaehrung*>(GetObjProp(TInstance(&sk), prop("Waehrung")).AsObject());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(int32_t(w->fID), eur);
    // The mode changes only as a side effect of the setter, so the result below proves that the
    // property does not write the ID field directly.
    SetObjProp(TInstance(&sk), prop("Waehrung"), TInstance(WehForBetragRec(usd)));
    EXPECT_EQ(sk.LWaehrung_Auto_Nr(), aeNicht) << "the write goes through SWaehrung";

    auto konzern = qktest::MandantTestDb::Insert<TBaseKonzernSachkonto>([](TBaseKonzernSachkonto& k) {
        k.SKtonr(QStringLiteral("K4000"));
    });
    SetObjProp(TInstance(&sk), prop("KonzernSachkonto"), TInstance(konzern.get()));
    EXPECT_EQ(sk.LKonzern_Ktonr(), QStringLiteral("K4000"));
    // Null is a valid value for an enumeration property and is stored as -1.
    SetObjProp(TInstance(&sk), prop("Art"), TInstance(nullptr));
    EXPECT_EQ(int32_t(sk.fArt_ID), -1);
    for (const char* name : {"Waehrung_Inland_Alternativ", "MaxSaldo_Inland_Alternativ", "Bereiche_Sammel", "Konto",
                             "Sachkonto_Kst", "Hausfinanzamt", "IstKore100", "KontoWoPB", "Gld999Code", "LSEMerkmalInfo"})
        prop(name);
    // The home currency belongs to the client, so an account offers it for reading only.
    EXPECT_EQ(prop("Waehrung_Inland")->SetProc, nullptr);
    EXPECT_NE(TypInfoProxy::GetPropInfo(TSachkontoKst::StaticClass(), QStringLiteral("Zusatzfeld4")), nullptr);
}

TEST_F(Sachkonto, EnumerationAccessorsGiveTheStoredEntry)
{
    // Each case gives a property, its ID enumeration and value, and the text and code expected for
    // it. Art and Mwst_Art appear with two values each, so an accessor that returned a fixed entry
    // would fail.
    enumtest::PruefeAlle<TSachkonto>({
        QK_ENUM_FALL(TSachkonto, Art, EIDTSachkontoart, saBestand, "Bestandskonto", "B"),
        QK_ENUM_FALL(TSachkonto, Art, EIDTSachkontoart, saAufwand, "Aufwand/Ertrag", "A"),
        QK_ENUM_FALL(TSachkonto, Mwst_Art, EIDTMwstart, maVorsteuer, "Vorsteuer", "V"),
        QK_ENUM_FALL(TSachkonto, Mwst_Art, EIDTMwstart, maUmsatzsteuer, "Umsatzsteuer", "U"),
        QK_ENUM_FALL(TSachkonto, Summenbildung, EIDTDrucksumme, dsMonat, "Monatssummen", "M"),
        QK_ENUM_FALL(TSachkonto, Waehrung_Auto, EIDTAutoEuro, aeJetzt, "jetzt", "J"),
        QK_ENUM_FALL(TSachkonto, Kostenrechnung, EIDTKoreKonto, kkKstUndKtr, "Kst und Ktr", "B"),
        QK_ENUM_FALL(TSachkonto, Kore_Eingabeart, EIDTKoreeingabeart, sbEineZeile, "Eine Kostenrechungszeile", "E"),
        QK_ENUM_FALL(TSachkonto, Afa_Art, EIDTAfAArt, aaWertpapier, "Wertpapier", "W"),
    });
}

TEST_F(Sachkonto, CostAssignmentEnumerationAccessorsGiveTheStoredEntry)
{
    // The code of an entry is not limited to one letter: atBetragProzent expects BP.
    enumtest::PruefeAlle<TSachkontoKst>({
        QK_ENUM_FALL(TSachkontoKst, Art, EIDTKoartverw, kvStamm, "laut Koartstamm", "S"),
        QK_ENUM_FALL(TSachkontoKst, Art, EIDTKoartverw, kvVariabel, "Variable Kosten", "V"),
        QK_ENUM_FALL(TSachkontoKst, Aufteilungsart, EIDTAufteilung, atFaktor, "Faktor", "F"),
        QK_ENUM_FALL(TSachkontoKst, Aufteilungsart, EIDTAufteilung, atBetragProzent, "Betrag + Prozent", "BP"),
    });
}

} // namespace
