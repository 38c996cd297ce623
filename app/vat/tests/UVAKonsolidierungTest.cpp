// A consolidation client: its VAT return and self-assessment added up from the lists its member
// clients write when they print, refused while a member's month is corrected or not printed.
#include "app/vat/tests/UVAFixture.h"

#include "app/settlement/OPBerechnungJH.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

// Writes the lists of member clients 7 and 8 into the export folder and has the consolidation
// client read them: UV lists for the return's figures, SB lists for the self-assessment. The file
// name carries a month's state: the plain name means printed, the suffix _berichtigt with no plain
// list beside it means corrected, and neither means not printed. The lists have to be written
// before the calculation runs, because it reads them and throws if one is missing. Two tests turn
// the roles round and check that a change to this client's own month moves its list to the
// corrected name.
class UVAKonsolidierungTest : public UVAFixture {
protected:
    void SetUp() override
    {
        UVAFixture::SetUp();
        // A fatal assertion in the base set-up leaves only that function, so without this check
        // the inserts below would still run on a half-built client.
        if (HasFatalFailure())
            return;
        detail(maUmsatzsteuer, suUmsatzsteuer, 1);
        detail(maVorsteuer, svVorsteuer, 1);
        // These codes have to match the folders the tests fill through datei; a member without a
        // list makes the calculation throw.
        for (int32_t code : {7, 8})
            qktest::MandantTestDb::Insert<TBaseKonsolidierung>([&](TBaseKonsolidierung& k) { k.fMandant_Code = code; });
    }
    // The file is closed, and so fully written, when f goes out of scope at the end. A failed
    // ASSERT here leaves only this helper; the calling test carries on without the list.
    static void datei(int code, const QString& name, const QByteArray& text)
    {
        const QString ordner = ProgExportOrdner + QStringLiteral("FBFON/%1/").arg(code);
        QDir().mkpath(ordner);
        QFile f(ordner + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // The client's return record of a month.
    void uvaSatz(int32_t periode, bool gedruckt)
    {
        gebucht([&] {
            TBaseUVA r;
            r.Init();
            r.fHausfinanzamt_ID = finanzamt;
            r.fMwst_Periode = periode;
            r.fWaehrung_1_ID = eur;
            r.fGedruckt = gedruckt;
            r.GetPB()->Insert();
        });
    }
    // Gives the text of a thrown Exception, or an empty string if f ran through, so a comparison
    // with a message also fails when nothing was refused. Other exception types are not caught.
    static QString meldung(const std::function<void()>& f)
    {
        try {
            f();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    }
};

TEST_F(UVAKonsolidierungTest, TheReturnAddsUpTheMembersFiguresAndRefusesAMonthAMemberHasNotPrinted)
{
    hausfinanzamtAendern([](TBaseHausfinanzamt& h) {
        h.fKammerumlage_Drucken = true;
        h.fKammerumlage_Prozent = C("4");
    });
    // A year's percentage of zero selects the single rate, which is why IstKUNeu is expected false
    // below.
    jahresdatenAendern([](TBaseHausfinanzamtBJ& bj) { bj.fKammerumlage_Prozent = C("0"); }); // the single rate
    const QByteArray kopf = "Mwst_Art;UVA_Detail_Code;Basis;Steuer;Ktonr;Prozent\r\n";
    datei(7, QStringLiteral("UV202403.csv"), kopf + "U;1;1000;200;3504;20\r\nV;1;400;80;3501;20\r\nX;0;1000;0;;0\r\n");
    EXPECT_EQ(meldung([&] { uva(202403, 202403); }), QStringLiteral("UVA im zu konsolidierenden Mandanten 8 muss gedruckt werden!"));
    // Member 8 now has a corrected list but no plain one, which gives a different message from
    // having no list at all.
    datei(8, QStringLiteral("UV202403_berichtigt.csv"), kopf);
    EXPECT_EQ(meldung([&] { uva(202403, 202403); }),
              QStringLiteral("UVA im zu konsolidierenden Mandanten 8 wurde berichtigt und muss gedruck werden!"));

    // The corrected list is still there, but the plain one beside it lifts the refusal. The row
    // with two columns adds nothing: output tax is 200 + 100.10 - 20 = 280.10, and less 80 input
    // tax 200.10 remain.
    datei(8, QStringLiteral("UV202403.csv"), kopf + "U;1;500.5;100.1;3504;20\r\nU;1;-100;-20;3504;20\r\nkurz;1\r\nX;0;200;0;;0\r\n");
    auto b = uva(202403, 202403);
    TUVAData& d = b->UVARecord();
    EXPECT_EQ(d.SummeU()->InternBetragPri(), C("280.10"));
    EXPECT_EQ(d.SummeV()->InternBetragPri(), C("80"));
    EXPECT_EQ(d.Summe()->InternBetragPri(), C("200.10"));
    EXPECT_EQ(d.BerechneUVAKennzeichen(true, 22), C("1400.50")) << "both members' sales at 20 %";
    // The X rows carry only a base for the levy: 1000 from member 7 and 200 from member 8.
    EXPECT_EQ(d.KammerumlageFuerUVA()->InternBetragPri(), C("1200"));
    EXPECT_EQ(d.KammerumlageFuerUVA_Berechnet()->InternBetragPri(), C("0")) << "the single rate computes no levy here";
    EXPECT_FALSE(d.IstKUNeu);
    ASSERT_EQ(b->UmbuchungList(ulaAlle, maUmsatzsteuer).size(), 1u) << "one item per account number, line and rate";
    EXPECT_EQ(b->UmbuchungList(ulaNegativ, maUmsatzsteuer)[0]->Basis.InternBetragPri(), C("-100"));
    EXPECT_EQ(b->UmbuchungList(ulaPositiv, maUmsatzsteuer)[0]->Basis.InternBetragPri(), C("1500.50"));

    // A member whose printed month changes marks its list corrected; the client then refuses it.
    TBaseUVA u;
    u.fMwst_Periode = 202403;
    const QString eigen = ProgExportOrdner + QStringLiteral("FBFON/") + mandantCode() + u'/';
    QDir().mkpath(eigen);
    QFile f(eigen + QStringLiteral("UV202403.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kopf);
    // f is still in scope, so it is closed by hand to have its content written and the file
    // released before its name changes.
    f.close();
    TUVAData::KonsolidierteUVABerichtigung(u);
    EXPECT_FALSE(QFile::exists(eigen + QStringLiteral("UV202403.csv")));
    EXPECT_TRUE(QFile::exists(eigen + QStringLiteral("UV202403_berichtigt.csv")));
}

TEST_F(UVAKonsolidierungTest, TheSelfAssessmentIsStoredFromTheMembersLists)
{
    const int32_t ku = qktest::MandantTestDb::Insert<TBaseSelbstbemkennzeichen>([](TBaseSelbstbemkennzeichen& k) {
                           k.SShort(QStringLiteral("KU"));
                           k.SXMLCode(QStringLiteral("030"));
                       })->fID;
    // The return record of the month exists beforehand, not yet printed; the stored assessment is
    // read back from it below.
    uvaSatz(202403, false);
    const QByteArray kopf = "XMLCODE;CODE;VON;BIS;BETRAG\r\n";
    datei(7, QStringLiteral("SB202403.csv"), kopf + "030;KU;01.01.2024;31.03.2024;12.50\r\n");
    TUVABerechnung b;
    TBaseHausfinanzamt hf;
    hf.GetPB()->SetStatusFilter({4, 9});
    hf.SetKeyID(finanzamt);
    hf.GetPB()->Curr();
    b.UVARecord().SHausfinanzamt(&hf);
    b.UVARecord().von = b.UVARecord().bis = 202403;
    EXPECT_EQ(meldung([&] { b.UVARecord().BerechneKonsolidierteSelbstbemessung(202403); }),
              QStringLiteral("UVA (SB) im zu konsolidierenden Mandanten 8 noch nicht gedruckt!"));
    datei(8, QStringLiteral("SB202403.csv"), kopf + "030;KU;01.01.2024;31.03.2024;7.50\r\n");
    // A second calculation, so that nothing the refused one had already taken in from member 7 can
    // count twice.
    TUVABerechnung k;
    k.UVARecord().SHausfinanzamt(&hf);
    k.UVARecord().von = k.UVARecord().bis = 202403;
    ASSERT_TRUE(k.UVARecord().BerechneKonsolidierteSelbstbemessung(202403));
    TBaseUVA r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyPeriode(finanzamt, 202403);
    r.GetPB()->Curr();
    ASSERT_EQ(r.GetPB()->status(), 0);
    EXPECT_EQ(r.fSelbstbemKennz1_ID, ku);
    // 12.50 + 7.50: rows with the same code and the same dates are added into the first slot, and
    // the second stays empty.
    EXPECT_EQ(Currency(r.fSelbstbem1), C("20")) << "one line of the code and period";
    EXPECT_EQ(r.fSelbstbemKennz2_ID, 0);
    EXPECT_EQ(qklayout::LDate(r.fSelbstbem1_Von), tag(2024, 1, 1));
    EXPECT_EQ(k.UVARecord().KammerumlageFuerUVA_Berechnet()->InternBetragPri(), C("20"));
}

TEST_F(UVAKonsolidierungTest, AMonthAMemberCorrectedIsMarkedCorrectedAndNoLongerPrinted)
{
    uvaSatz(202402, true);
    const QByteArray kopf = "Mwst_Art;UVA_Detail_Code;Basis;Steuer;Ktonr;Prozent\r\n";
    datei(7, QStringLiteral("UV202402_berichtigt.csv"), kopf);
    datei(8, QStringLiteral("UV202405_berichtigt.csv"), kopf);
    datei(8, QStringLiteral("UV202406_berichtigt.csv"), kopf);
    datei(8, QStringLiteral("UV202406.csv"), kopf); // printed again since
    TBaseHausfinanzamt hf;
    hf.GetPB()->SetStatusFilter({4, 9});
    hf.SetKeyID(finanzamt);
    hf.GetPB()->Curr();
    // Covers four cases: February has a printed record that must change, May has none and gets
    // one, June's plain list outweighs its corrected one, and January has no lists at all.
    TUVABerechnung::UpdateKonsolidierungBerichtigteUVA(AktBuchungsJahr, &hf);
    struct Fall {
        int32_t periode;
        bool da, berichtigt, gedruckt;
    };
    for (const Fall& f : {Fall {202402, true, true, false}, Fall {202405, true, true, false}, Fall {202406, false, false, false},
                          Fall {202401, false, false, false}}) {
        SCOPED_TRACE(f.periode);
        TBaseUVA r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyPeriode(finanzamt, f.periode);
        r.GetPB()->Curr();
        ASSERT_EQ(r.GetPB()->status() == 0, f.da);
        // Where no record is expected there is nothing to compare, so the two flags of those cases
        // are not looked at.
        if (f.da) {
            EXPECT_EQ(bool(r.fBerichtigung), f.berichtigt);
            EXPECT_EQ(bool(r.fGedruckt), f.gedruckt);
        }
    }
}

TEST_F(UVAKonsolidierungTest, WithBandsTheLevyComesFromTheMembersBaseAlone)
{
    hausfinanzamtAendern([](TBaseHausfinanzamt& h) { h.fKammerumlage_Drucken = true; });
    jahresdatenAendern([](TBaseHausfinanzamtBJ& bj) {
        // A percentage other than zero switches to the bands. Each reduction lowers the rate of
        // the band after its threshold, giving 1, 0.9, 0.8 and 0.7 %.
        bj.fKammerumlage_Prozent = C("1");
        bj.fSchwellenwert_1 = C("100");
        bj.fSchwellenwert_2 = C("200");
        bj.fSchwellenwert_3 = C("300");
        bj.fReduzierung_1 = C("10");
        bj.fReduzierung_2 = C("20");
        bj.fReduzierung_3 = C("30");
    });
    const QByteArray kopf = "Mwst_Art;UVA_Detail_Code;Basis;Steuer;Ktonr;Prozent\r\n";
    datei(7, QStringLiteral("UV202403.csv"), kopf + "X;0;1000;0;;0\r\n");
    datei(8, QStringLiteral("UV202403.csv"), kopf + "X;0;200;0;;0\r\n");
    auto b = uva(202403, 202403);
    TUVAData& d = b->UVARecord();
    EXPECT_TRUE(d.IstKUNeu);
    // The bases add up to 1000 + 200 = 1200, and the last band takes all that lies above 300. The
    // levy is then 1 + 0.90 + 0.80 + 6.30 = 9.
    const char* basen[] = {"100", "100", "100", "900"};
    Currency summe;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(d.KUNeuInfo_Bemessung[size_t(i)], C(basen[i])) << "band " << i + 1;
        summe += d.KUNeuInfo_Betrag[size_t(i)];
    }
    // Without this the two comparisons below would also hold if no levy had been computed at all.
    EXPECT_NE(summe, Currency());
    EXPECT_EQ(d.KammerumlageFuerUVA_Berechnet_Orig, summe);
    EXPECT_EQ(d.KammerumlageFuerUVA_Berechnet()->InternBetragPri(), summe);
}

TEST_F(UVAKonsolidierungTest, InTheTaxOfficesOwnCurrencyTheMembersFiguresAreTakenInThatCurrency)
{
    // The members write their lists in the office's currency; the client's books keep euro.
    nationMitEigenerWaehrung();
    const QByteArray kopf = "Mwst_Art;UVA_Detail_Code;Basis;Steuer;Ktonr;Prozent\r\n";
    datei(7, QStringLiteral("UV202403.csv"), kopf + "U;1;1000.03;200.01;3504;20\r\n");
    datei(8, QStringLiteral("UV202403.csv"), kopf + "V;1;400;80;3501;20\r\n");
    auto b = uva(202403, 202403);
    TUVAData& d = b->UVARecord();
    // The odd cents show a detour through euro: at 26, 1000.03 would become 38.46 and come back as
    // 999.96.
    EXPECT_EQ(d.BerechneUVAKennzeichen(true, 22), C("1000.03"));
    EXPECT_EQ(d.BerechneUVAKennzeichen(false, 22), C("200.01")) << "1000.03 at 20 % rounds to 200.01";
    EXPECT_EQ(d.BerechneUVAKennzeichen(false, 60), C("80"));
    // What is left to pay: 200.01 from member 7 less 80 from member 8, each of whose lists holds
    // only one kind of tax.
    EXPECT_EQ(d.BerechneUVAKennzeichen(false, 95), C("120.01"));
}

TEST_F(UVAKonsolidierungTest, ASettlementThatChangesAPrintedMonthMarksTheMembersListOfThatMonthCorrected)
{
    // Through the settlement of open items as the program's start wires it.
    const QByteArray kopf = "Mwst_Art;UVA_Detail_Code;Basis;Steuer;Ktonr;Prozent\r\n";
    // The folder of this client's own code, because here it is the member whose list others would
    // read.
    const QString eigen = ProgExportOrdner + QStringLiteral("FBFON/") + mandantCode() + u'/';
    QDir().mkpath(eigen);
    QFile f(eigen + QStringLiteral("UV202403.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kopf);
    f.close();
    uvaSatz(202403, true);
    TUVA u;
    u.GetPB()->SetStatusFilter({4, 9});
    u.SetKeyPeriode(finanzamt, 202403);
    u.GetPB()->Curr();
    ASSERT_EQ(u.GetPB()->status(), 0);
    TOPBerechnungJHItem jh;
    // The item needs the return record before it can mark it; the list to rename is that of the
    // record's month, 202403.
    jh.SUVAVereinnahmt(&u);
    jh.MarkiereUVABerichtigung(4);
    EXPECT_TRUE(bool(jh.LUVAVereinnahmt()->fBerichtigung));
    EXPECT_FALSE(QFile::exists(eigen + QStringLiteral("UV202403.csv")));
    EXPECT_TRUE(QFile::exists(eigen + QStringLiteral("UV202403_berichtigt.csv")));
}
