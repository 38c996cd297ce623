#include "SaldenNeuFixture.h"

#include "app/settlement/JournalKorrektur2.h"
#include "app/services/HBBase.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"

namespace {

class JournalReparaturTest : public SaldenNeuFixture {
protected:
    void SetUp() override
    {
        SaldenNeuFixture::SetUp();
        if (HasFatalFailure())
            return;
        repEU = repNation("QA", "Qaland", true);
        repDritt = repNation("QB", "Qbland", false);
        repJahr = TBuchungsjahr::CreateByDate(datum(2024, 6, 1));
        AktBuchungsJahr = repJahr.get();
    }
    static int32_t repNation(const char* iso, const char* name, bool eu)
    {
        return qktest::MandantTestDb::Insert<TBaseNation>([&](TBaseNation& n) {
            n.SCode(QString::fromLatin1(iso));
            n.SISO_Code(QString::fromLatin1(iso));
            n.SBezeichnung(QString::fromLatin1(name));
            n.fEU_Land = eu;
        })->fID;
    }
    // A customer invoice in the month with VAT id uid and VAT nation nation; the customer movement's id.
    int32_t repRechnung(TDateTime d, const char* uid, int32_t nation, int32_t finanzamt = 0)
    {
        const auto ids = zeileBuchen(kundeKto, erloes, "100", d);
        beschaedigen<TBaseKontoBewegung>(ids.first, [&](TBaseKontoBewegung& r) {
            r.SUIDNR(QString::fromLatin1(uid));
            r.fMwst_Nation_ID = nation;
            r.fMwst_Hausf_ID = finanzamt;
        });
        return ids.first;
    }
    static int32_t repNationVon(int32_t bewegung)
    {
        TBaseKontoBewegung b;
        b.SetKeyID(bewegung);
        b.GetPB()->Curr();
        return b.fMwst_Nation_ID;
    }

    int32_t repEU = 0, repDritt = 0;
    std::unique_ptr<TBuchungsjahr> repJahr;
};

TEST_F(JournalReparaturTest, VatNationFollowsTheVatIdPrefix)
{
    const int32_t finanzamt = qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
        h.fNation_ID = repDritt;
    })->fID;
    const int32_t falsch = repRechnung(datum(2024, 5, 3), "QA123456", repDritt);
    const int32_t mitFA = repRechnung(datum(2024, 5, 4), "QA123456", repDritt, finanzamt);
    const int32_t unbekannt = repRechnung(datum(2024, 5, 5), "ZZ99", repDritt);
    const int32_t keine = repRechnung(datum(2024, 5, 6), "KEINE", repDritt);
    const int32_t andererMonat = repRechnung(datum(2024, 6, 1), "QA123456", repDritt);
    const auto salden = saldenMonate();
    TSammelBroadcastRecv log(TLogMessage::Klasse, 6);

    TJournalKorrektur2::MwstNationAufUIDNRIsoCode(datum(2024, 5, 20));

    EXPECT_EQ(repNationVon(falsch), repEU);
    EXPECT_EQ(repNationVon(mitFA), repDritt);
    EXPECT_EQ(repNationVon(unbekannt), repDritt);
    EXPECT_EQ(repNationVon(keine), repDritt);
    EXPECT_EQ(repNationVon(andererMonat), repDritt);
    ASSERT_EQ(log.Texte().size(), 1);
    EXPECT_TRUE(log.Texte()[0].endsWith(QStringLiteral(" Qbland auf Qaland QA123456"))) << log.Texte()[0].toStdString();
    EXPECT_EQ(saldenMonate(), salden);
}

TEST_F(JournalReparaturTest, EmptyDeliveryKindsOfVatIdsAreFilled)
{
    struct Fall {
        TKUUIDLieferart ku;
        TLIUIDLieferart li;
        TKUUIDLieferart kuNachher;
        TLIUIDLieferart liNachher;
    };
    const std::vector<Fall> faelle = {{lkOhne, llOhne, lkWarenlieferung, llErwerb},
                                      {lkReverseCharge, llOhne, lkReverseCharge, llErwerb},
                                      {lkOhne, llBauleistung, lkWarenlieferung, llBauleistung},
                                      {lkDreiecksgeschaeft, llEmpfaenger, lkDreiecksgeschaeft, llEmpfaenger}};
    std::vector<int32_t> ids;
    for (const Fall& f : faelle)
        ids.push_back(qktest::MandantTestDb::Insert<TBaseAdresseUIDNR>([&](TBaseAdresseUIDNR& r) {
            r.SUID_Nummer(QStringLiteral("ATU%1").arg(ids.size()));
            r.SKunde_Lieferart_Nr(f.ku);
            r.SLieferant_Lieferart_Nr(f.li);
        })->fID);

    TJournalKorrektur2::StammdatenOaufE();

    for (size_t i = 0; i < faelle.size(); ++i) {
        TBaseAdresseUIDNR r;
        r.SetKeyID(ids[i]);
        r.GetPB()->Curr();
        EXPECT_EQ(r.LKunde_Lieferart_Nr(), faelle[i].kuNachher) << i;
        EXPECT_EQ(r.LLieferant_Lieferart_Nr(), faelle[i].liNachher) << i;
    }
}

} // namespace
