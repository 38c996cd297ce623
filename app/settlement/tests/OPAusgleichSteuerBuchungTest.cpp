// The tax a payment triggers, posted through the real engine: VAT of an on-account payment (twice
// for tax owed by the recipient), its reversal when an invoice uses the on-account payment up,
// cash-basis VAT into the return of its tax office, and the global cash-basis test that lists the
// interim-account movements no item accounts for.

#include "app/settlement/tests/OPAusgleichFixture.h"

#include "app/services/tests/ScriptedVtlMessages.h"

#include "base/forms/UiServices.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlUVAKopf.h"
#include "datamodel/services/SharedMandantKl.h"

#include <map>

namespace {

// Adds the tax master data to the settlement fixture: a tax office with interim accounts, a 20 %
// rate, and helpers for collective accounts and return details. All of it shares one nation, and
// the tests read the posted result back from the journal lines.
class OPSteuerBuchungFix : public OPAusgleichFixture {
protected:
    void SetUp() override
    {
        OPAusgleichFixture::SetUp();
        // A fatal failure in the base setup returns only from that function, so it has to be asked
        // for here before anything is built on the missing data.
        if (HasFatalFailure())
            return;
        // This ui hides the base fixture's member of the same name. The previous services are
        // remembered, because the replacement is a global setting that TearDown has to undo.
        vorherUi = SetUiServices(&ui);
        ScriptedVtlMessagesZeigen();
        // These are ids of general ledger accounts, as the tax office record expects. Tests that
        // need the posting account have to go through kontoVon.
        ustZwischenSach = sachkonto("3509");
        vstZwischenSach = sachkonto("2509");
        hfaID = qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
                    h.fNation_ID = nation;
                    h.fUST_Zwischenkonto_ID = ustZwischenSach;
                    h.fVST_Zwischenkonto_ID = vstZwischenSach;
                })->fID;
        qktest::MandantTestDb::Insert<TBaseMwstProzent>([&](TBaseMwstProzent& p) {
            p.fNation_ID = nation;
            p.fProzentsatz = C("20");
        });
    }
    void TearDown() override
    {
        // Put back before the member ui is destroyed together with the fixture, so the global
        // setting does not outlive the object it points to.
        SetUiServices(vorherUi);
        OPAusgleichFixture::TearDown();
    }

    // Creates the general ledger account nr as well, so each call within a test uses a number of
    // its own.
    std::unique_ptr<TBaseMwstSammelkonto> sammelkonto(const char* nr, TSteuerkontoart art, TMwstart mwst)
    {
        const int32_t sach = sachkonto(nr);
        return qktest::MandantTestDb::Insert<TBaseMwstSammelkonto>([&](TBaseMwstSammelkonto& s) {
            s.fNation_ID = nation;
            s.fSachkonto_ID = sach;
            s.fSteuer_Art_ID = qklayout::SEnum(int32_t(art), EIDTSteuerkontoart);
            s.fMwst_Art_ID = qklayout::SEnum(int32_t(mwst), EIDTMwstart);
        });
    }
    std::unique_ptr<TBaseUVADetail> detail(TSteuerkontoart art)
    {
        return qktest::MandantTestDb::Insert<TBaseUVADetail>([&](TBaseUVADetail& d) {
            d.fNation_ID = nation;
            // Counting up gives each detail of a test its own code; the count starts again with
            // each test, since a new fixture object is made for it.
            d.fCode = ++detailCode;
            d.fSteuer_Art_ID = qklayout::SEnum(int32_t(art), EIDTSteuerkontoart);
        });
    }

    // The customer pays 120.00 on 2 April as an on-account payment with 20 % VAT on the collective
    // account; returns the new on-account item.
    int32_t akontoZahlung(const char* nr, TBaseMwstSammelkonto& sammel, TBaseUVADetail& uvaDetail)
    {
        auto zahlung = buchen(bank, kundeKto, "120", zahlungArt, nr, datum(2024, 4, 2));
        auto opz = zahlungsAusgleich(*zahlung);
        TOPBerechnungItem* neu = neuerOP(*opz, nr, datum(2024, 4, 2), opZahlung);
        neu->SistMitAkonto(true);
        neu->SAkontoMwstProzent(C("20"));
        neu->SAkontoMwstSammelkonto(&sammel);
        neu->SAkontoUvaDetail(&uvaDetail);
        // Picks the return from the on-account settings made above, so it comes after them; the
        // role checked next is its result.
        neu->FillSelectedJHUVA();
        // The on-account role takes the April return of the collective account's tax office.
        TOPBerechnungJHItem* jh = neu->LSelectedJHAkontoZahlung();
        // The helper returns a value, so a fatal ASSERT is not possible here. EXPECT records the
        // failure and the if below keeps a null role from being dereferenced.
        EXPECT_NE(jh, nullptr);
        if (jh)
            EXPECT_EQ(jh->MwstPeriodeFuerBuchung(2), 202404);
        auto b = betrag("120");
        neu->SZahlbetrag(&b);
        neu->SInZahlungsvorschlag(true);
        opz->ErstelleBuchungen(false, false);
        EXPECT_FALSE(TransactionActive());
        // Read only after the posting, because the item is new and gets stored there.
        return neu->LOPHeader()->fID;
    }

    // Effect (debit positive) of the lines whose text starts with text, per account: tax and net.
    std::map<int32_t, std::pair<Currency, Currency>> wirkung(const QString& text)
    {
        // Debits count positive and credits negative, summed per account: a credit with tax 20 and
        // net 100 gives -20 and -100. Entries that cancel out leave the account in the map with
        // zeros, so a present key alone does not prove an effect.
        std::map<int32_t, std::pair<Currency, Currency>> r;
        for (const Seite& s : zeilenSeiten(text)) {
            const int64_t v = s.soll ? 1 : -1;
            r[s.konto].first += s.steuer * v;
            r[s.konto].second += s.netto * v;
        }
        return r;
    }

    static constexpr int32_t nation = 41;
    int32_t ustZwischenSach = 0, vstZwischenSach = 0, hfaID = 0, detailCode = 0;
    TScriptedUiServices ui;
    TUiServices* vorherUi = nullptr;
};

TEST_F(OPSteuerBuchungFix, AnOnAccountPaymentPostsItsVATOnceOrTwiceForTaxOwedByTheRecipient)
{
    struct Fall {
        TSteuerkontoart detailArt, sammelArt;
        TMwstart mwst;
        const char* steuer;
        const char* netto;
        size_t seiten;
    };
    // The payment is 120 both times. Output tax is contained in it, 100 net plus 20. Tax owed by
    // the recipient comes on top, 20 % of the full 120 is 24, and its counter entry doubles the
    // sides from 2 to 4.
    const Fall faelle[] = {
        {suUmsatzsteuer, suUmsatzsteuer, maUmsatzsteuer, "20", "100", 2},
        {svErwerb, svErwerb, maVorsteuer, "24", "120", 4},
    };
    // The output-tax collective account of acquisitions takes the recipient's counter entry.
    auto gegen = sammelkonto("3530", suErwerb, maUmsatzsteuer);
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(n);
        const QByteArray nr = "AK" + QByteArray::number(++n);
        // A separate collective account per case, 3521 and 3522, keeps the sums apart: wirkung
        // adds up the lines of both cases, since they share one database.
        const QByteArray sammelNr = "352" + QByteArray::number(n);
        auto sammel = sammelkonto(sammelNr.constData(), f.sammelArt, f.mwst);
        auto d = detail(f.detailArt);
        // Lines of the earlier case are still there, so only the growth in sides is compared.
        const auto vorher = zeilenSeiten(QStringLiteral("autom. Steuer für Akontozahlung")).size();
        const int32_t akonto = akontoZahlung(nr.constData(), *sammel, *d);
        ASSERT_NE(akonto, 0);
        EXPECT_EQ(zeilenSeiten(QStringLiteral("autom. Steuer für Akontozahlung")).size() - vorher, f.seiten);
        const auto w = wirkung(QStringLiteral("autom. Steuer für Akontozahlung"));
        const int32_t sammelKto = kontoVon(sammel->fSachkonto_ID);
        // The customer's payment owes the tax: the collective account is credited.
        EXPECT_EQ(w.at(sammelKto).first, -C(f.steuer));
        EXPECT_EQ(w.at(sammelKto).second, -C(f.netto));
        if (f.seiten == 4) {
            // The recipient's counter entry lands on the output-tax collective account of the kind.
            const int32_t gegenKto = kontoVon(gegen->fSachkonto_ID);
            ASSERT_TRUE(w.count(gegenKto));
            // A debit of 24 against the credit of 24 on the other collective account: the
            // recipient's tax cancels out.
            EXPECT_EQ(w.at(gegenKto).first, C(f.steuer));
        }
        // Recomputed, the item carries its on-account tax.
        TOPHeader oph;
        // Header and item are built anew, so the on-account tax must be found from the stored
        // bookings and not from the state left by the posting.
        ASSERT_TRUE(lies(oph, akonto));
        TOPBerechnungItem neu;
        neu.SOPHeader(&oph);
        neu.StarteBerechnung(false, false);
        EXPECT_GT(neu.LAkontoZeilenCount(), 0);
        EXPECT_TRUE(neu.ListAkontoZahlung());
    }
}

// The on-account payment and the invoice are both 120, so settling one with the other closes both
// and has to take the whole tax back.
TEST_F(OPSteuerBuchungFix, AnInvoiceThatUsesTheOnAccountPaymentUpReversesItsVAT)
{
    auto sammel = sammelkonto("3520", suUmsatzsteuer, maUmsatzsteuer);
    auto d = detail(suUmsatzsteuer);
    const int32_t akonto = akontoZahlung("AK1", *sammel, *d);
    std::unique_ptr<TKontoBewegung> r1;
    const int32_t rechnung = offenerOP(r1);

    // The on-account item is the main item here and the invoice a candidate to be paid from it,
    // the reverse of a settlement that starts from a payment movement.
    auto opz = hauptAusgleich(akonto);
    ASSERT_NE(opz->LHauptOPItem(), nullptr);
    ASSERT_TRUE(opz->LHauptOPItem()->ListAkontoZahlung());
    TOPBerechnungItem* e = eintrag(*opz, rechnung);
    ASSERT_NE(e, nullptr);
    // Without this property the settlement would have no on-account role to check, so the test
    // stops here instead of failing later on a null pointer.
    ASSERT_TRUE(e->ListMitAkontoAusgleich());
    // The on-account settlement role of the March invoice takes its tax office's March return.
    ASSERT_NE(e->LSelectedJHAkonto(), nullptr);
    EXPECT_EQ(e->LSelectedJHAkonto()->MwstPeriodeFuerBuchung(3), 202403);
    bezahlen(*opz, rechnung, "120");
    opz->ErstelleBuchungen(false, false);

    EXPECT_TRUE(bezahlt(rechnung));
    EXPECT_TRUE(bezahlt(akonto));
    // wirkung compares the start of the text, and "autom. Steuerausgleich" does not begin with
    // "autom. Steuer für". The original tax lines therefore stay out of this sum.
    const auto w = wirkung(QStringLiteral("autom. Steuerausgleich für Akontozahlung"));
    const int32_t sammelKto = kontoVon(sammel->fSachkonto_ID);
    ASSERT_TRUE(w.count(sammelKto));
    // The exact mirror of the -20 and -100 that the on-account payment posted, which brings the
    // collective account back to zero.
    EXPECT_EQ(w.at(sammelKto).first, C("20"));
    EXPECT_EQ(w.at(sammelKto).second, C("100"));
    // Nothing of the on-account tax is left on the item.
    TOPHeader oph;
    ASSERT_TRUE(lies(oph, akonto));
    TOPBerechnungItem neu;
    neu.SOPHeader(&oph);
    neu.StarteBerechnung(false, false);
    EXPECT_EQ(neu.LAkontoZeilenCount(), 0);
    EXPECT_EQ(pri(neu.LAkontoUstSteuerSumme()), C("0"));
    EXPECT_FALSE(TransactionActive());
}

TEST_F(OPSteuerBuchungFix, CashBasisVATGoesIntoTheReturnOfItsTaxOfficeWithoutBeingChosen)
{
    const int32_t ust = konto("3500");
    const int32_t zwischen = kontoVon(ustZwischenSach);
    std::unique_ptr<TKontoBewegung> r1;
    const int32_t rechnung = offenerOP(r1);
    // Adds the cash-basis transfer to the invoice's own voucher and names the tax office, which is
    // what lets the settlement find the return by itself.
    vereinnahmtZeile(r1->fJouHead_ID, zwischen, ust, hfaID);
    auto zahlung = buchen(bank, kundeKto, "120", zahlungArt, "Z1", datum(2024, 5, 6));
    auto opz = zahlungsAusgleich(*zahlung);
    TOPBerechnungItem* e = eintrag(*opz, rechnung);
    ASSERT_NE(e, nullptr);
    ASSERT_TRUE(e->ListVereinnahmt());
    ASSERT_NE(e->LSelectedJHVereinnahmt(), nullptr);
    // The period follows the payment of 6 May, not the invoice. Unlike akontoZahlung, this test
    // does not call FillSelectedJHUVA.
    EXPECT_EQ(e->LSelectedJHVereinnahmt()->MwstPeriodeFuerBuchung(4), 202405);
    bezahlen(*opz, rechnung, "120");
    opz->ErstelleBuchungen(false, false);

    const auto seiten = zeilenSeiten(QStringLiteral("autom. Steuer nach verreinn. Entgelt"));
    // One line with a debit and a credit side, each carrying the full tax of 20 because the
    // invoice is paid in full.
    ASSERT_EQ(seiten.size(), 2u);
    for (const Seite& s : seiten)
        EXPECT_EQ(s.steuer, C("20"));
    EXPECT_TRUE(bezahlt(rechnung));
}

TEST_F(OPSteuerBuchungFix, TheGlobalCashBasisTestListsTheInterimMovementsNoItemAccountsFor)
{
    // Remembered before CreateMandantInfo, so that the end of the test frees the global object
    // only if it did not exist beforehand.
    const bool eigeneInfo = mandantInfo == nullptr;
    CreateMandantInfo();
    TBaseMBenutzer mb;
    mb.Init();
    mb.fAktbuchungsjahr_ID = j2024;
    mandantInfo->SBenutzer(&mb);
    ASSERT_NE(firmenStamm, nullptr);
    // Ties the company to the tax office from SetUp, whose interim accounts are the ones this test
    // works on.
    firmenStamm->fHausfinanzamt_ID = hfaID;

    const int32_t ust = konto("3500");
    const int32_t zwischen = kontoVon(ustZwischenSach);
    std::unique_ptr<TKontoBewegung> r1, r2;
    const int32_t rechnung = offenerOP(r1);
    const int32_t erfasst = vereinnahmtZeile(r1->fJouHead_ID, zwischen, ust);
    // A second voucher's transfer belongs to no item.
    auto fremd = buchen(kundeKto, erloes, "50", rechnungArt, "X1", datum(2024, 6, 1));
    const int32_t verwaist = vereinnahmtZeile(fremd->fJouHead_ID, zwischen, ust);

    // The test's state is static and shared by all settlements. The order matters: start, compute
    // the items, then list; items computed before the start are not counted.
    TOPZusammenfuehrung::StartGlbVereinnahmtTest();
    TOPHeader oph;
    ASSERT_TRUE(lies(oph, rechnung));
    TOPBerechnungItem item;
    item.SOPHeader(&oph);
    // Computing the item is what records its interim movement as accounted for; nothing is posted.
    item.StarteBerechnung(false, false);
    EXPECT_TRUE(TOPZusammenfuehrung::GlbVereinnahmtTestEnthaelt(erfasst));
    std::vector<int32_t> liste;
    TOPZusammenfuehrung::FillGlbVereinnahmtTestList(liste);
    // Comparing the whole list also proves that the recorded movement is absent, not only that the
    // orphan is present.
    EXPECT_EQ(liste, std::vector<int32_t> {verwaist});

    // A new test starts empty: then both are listed.
    TOPZusammenfuehrung::StartGlbVereinnahmtTest();
    // Emptied so that the count below covers the second run alone.
    liste.clear();
    TOPZusammenfuehrung::FillGlbVereinnahmtTestList(liste);
    EXPECT_EQ(liste.size(), 2u);
    // Leaves the shared state empty for whichever test runs next in the same process.
    TOPZusammenfuehrung::StartGlbVereinnahmtTest();
    if (eigeneInfo)
        FreeMandantInfo();
}

} // namespace
