// The G/L account over a real client database: its account row, its VAT guards, the accounts
// that must stay tax-free, its cost-accounting assignments and their removal.

#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include "MandantFixture.h"

#include <memory>

namespace {

class Sachkonto : public MandantFixture {
protected:
    void TearDown() override
    {
        firmenStamm = nullptr;
        ClearKtoSnapshotList();
        MandantFixture::TearDown();
    }

    static std::unique_ptr<TSachkonto> neu(const QString& nr, TSachkontoart art = saBestand)
    {
        auto sk = std::make_unique<TSachkonto>();
        sk->Init();
        sk->SKtonr(nr);
        sk->SBezeichnung(QStringLiteral("Konto ") + nr);
        sk->SArt_Nr(art);
        sk->SMwst_Art_Nr(maKeine);
        sk->GetPB()->Insert();
        EXPECT_EQ(sk->GetPB()->status(), 0);
        return sk;
    }
    static QString meldung(TRecord& r, bool update = true)
    {
        try {
            update ? r.GetPB()->Update() : r.GetPB()->Remove();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    }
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
        b.fFuer_Kunde = true;
        b.SBezeichnung(QStringLiteral("Inland"));
        b.fSammelkonto_ID = sammel;
        b.fUeberzahlkonto_ID = ueber;
        b.fKursdiffkonto_ID = kursdiff;
        b.GetPB()->Insert();
        ASSERT_EQ(b.GetPB()->status(), 0);
    }
    static int kstZeilen(int32_t sachkontoID)
    {
        TBaseSachkontoKst k;
        k.GetPB()->SetStatusFilter({4, 9});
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
    TKonto* k = sk->LKontoWoPB();
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->LKontoart_Nr(), kaSachkonto);
    EXPECT_EQ(k->LKtonr(), QStringLiteral("2800"));
    EXPECT_EQ(int32_t(k->fSachkonto_ID), int32_t(sk->fID));
    EXPECT_EQ(k->LKurztext(), QStringLiteral("Konto 2800"));
}

TEST_F(Sachkonto, TaxableAccountNeedsOfficeAreaAndPercentageInThatOrder)
{
    auto sk = neu(QStringLiteral("2500"));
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
    firmenStamm = &firma;
    guv->SMwst_Art_Nr(maUmsatzsteuer);
    guv->fHausfinanzamt_ID = 1;
    guv->fMwst_Bereich_ID = 1;
    guv->fMwst_Prozent_ID = 1;
    EXPECT_EQ(meldung(*guv), QStringLiteral("GuV-Konto muss Steuerfrei sein!"));
    guv->SMwst_Art_Nr(maKeine);
    EXPECT_EQ(meldung(*guv), QString());

    auto sammel = neu(QStringLiteral("2000"));
    auto ueber = neu(QStringLiteral("2001"));
    auto kursdiff = neu(QStringLiteral("7800"), saAufwand);
    TBereich b;
    bereich(b, 3, sammel->fID, ueber->fID, kursdiff->fID);
    kursdiff->SMwst_Art_Nr(maVorsteuer);
    kursdiff->fHausfinanzamt_ID = 1;
    kursdiff->fMwst_Bereich_ID = 1;
    kursdiff->fMwst_Prozent_ID = 1;
    EXPECT_TRUE(b.IdText().startsWith(QStringLiteral("Bereich 3 "))) << b.IdText().toStdString();
    EXPECT_EQ(meldung(*kursdiff), QStringLiteral("Kursdifferenzkonto in ") + b.IdText() + QStringLiteral(" muss Steuerfrei sein!"));
}

TEST_F(Sachkonto, CostAssignmentsSumToExactlyHundred)
{
    const struct {
        std::vector<const char*> werte;
        bool hundert;
    } faelle[] = {{{"60", "40"}, true}, {{"60", "39.99"}, false}, {{}, false}, {{"100"}, true}};
    int n = 0;
    for (const auto& f : faelle) {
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
    bereich(b, 1, sammel->fID, ueber->fID, sk->fID);
    EXPECT_FALSE(meldung(*sk, false).isEmpty()) << "an area still names the account";
    EXPECT_EQ(kstZeilen(sk->fID), 1) << "the refused removal keeps the assignments";

    auto frei = neu(QStringLiteral("4100"), saAufwand);
    kst(frei->fID, "100");
    EXPECT_EQ(meldung(*frei, false), QString());
    EXPECT_EQ(kstZeilen(frei->fID), 0);
    EXPECT_EQ(KontoWoPB(QStringLiteral("4100")), nullptr) << "the account row goes with it";
}

TEST_F(Sachkonto, CollectiveAccountRolesTellCustomersFromVendors)
{
    auto sk = neu(QStringLiteral("2000"));
    auto ueber = neu(QStringLiteral("2001"));
    auto kursdiff = neu(QStringLiteral("7800"), saAufwand);
    EXPECT_EQ(sk->LIntIstPersSammelkonto(), 0);
    EXPECT_EQ(sk->LIntIstPersSammelkonto2(), 0);
    TKonto lief;
    lief.Init();
    lief.SKtonr(QStringLiteral("33000"));
    lief.SKontoart_Nr(kaLieferantenkonto);
    lief.GetPB()->Insert();
    qktest::MandantTestDb::Insert<TBaseSaldoJahr>([&](TBaseSaldoJahr& s) {
        s.fKonto_ID = lief.fID;
        s.fBuchungsjahr_ID = 1;
        s.fPers_EBKonto_ID = sk->fID;
    });
    EXPECT_EQ(sk->LIntIstPersSammelkonto(), 2);
    EXPECT_TRUE(sk->LIstPersSammelkonto());
    EXPECT_EQ(ueber->LIntIstPersSammelkonto(), 0);
    TBereich b;
    bereich(b, 1, sk->fID, ueber->fID, kursdiff->fID);
    EXPECT_EQ(sk->LIntIstPersSammelkonto2(), 1);
    EXPECT_EQ(ueber->LIntIstPersSammelkonto2(), 0);
}

} // namespace
