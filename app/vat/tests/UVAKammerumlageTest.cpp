// The chamber levy: degressive bands over the year's base less what was already self-assessed,
// each band as wide as the step between its thresholds, and the per-mille rate of a quarter.
#include "app/vat/tests/UVAFixture.h"

#include "app/printing/FDruckenD.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/vat/UVADruck.h"
#include "app/vat/forms/FUVASelbstbemessung.h"

#include "base/controls/CCtrls.h"

#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

class UVAKammerumlageTest : public UVAFixture {
protected:
    // The tax office's settings of 2024 for the band method.
    void baender(const char* prozent, std::initializer_list<const char*> schwellen, std::initializer_list<const char*> reduzierungen)
    {
        jahresdatenAendern([&](TBaseHausfinanzamtBJ& bj) {
            bj.fKammerumlage_Prozent = C(prozent);
            TCurrencyField* s[] = {&bj.fSchwellenwert_1, &bj.fSchwellenwert_2, &bj.fSchwellenwert_3, &bj.fSchwellenwert_4, &bj.fSchwellenwert_5};
            TCurrencyField* r[] = {&bj.fReduzierung_1, &bj.fReduzierung_2, &bj.fReduzierung_3, &bj.fReduzierung_4, &bj.fReduzierung_5};
            int i = 0;
            for (const char* w : schwellen)
                *s[i++] = C(w);
            i = 0;
            for (const char* w : reduzierungen)
                *r[i++] = C(w);
        });
    }
    // 4 per mille with no percentage of the year (the single rate), the levy printed, and
    // 1234.56 input tax booked in February and processed; returns the input-tax line.
    int32_t promilleMitFebruarbuchung()
    {
        baender("0", {}, {});
        gebucht([&] {
            TBaseHausfinanzamt hf;
            hf.SetKeyID(finanzamt);
            hf.GetPB()->Curr();
            hf.fKammerumlage_Drucken = true;
            hf.fKammerumlage_Prozent = C("4");
            hf.GetPB()->Update();
        });
        bereichMitKammerumlage();
        const int32_t v1 = detail(maVorsteuer, svVorsteuer, 1);
        buchen("1", tag(2024, 2, 6), {{vst, v1, "20", "6172.80", "1234.56"}});
        verarbeiten(tag(2024, 3, 31));
        return v1;
    }
    // A print job of March's list of that mode into the export folder's file.
    TUVADruck maerzDruck(uint16_t modus, const char* datei)
    {
        TUVADruck j;
        j.InternalMode = modus;
        j.von = tag(2024, 3, 1);
        j.bis = tag(2024, 3, 31);
        j.Hausfinanzamt = QStringLiteral("A");
        j.DateiName = export_.filePath(QString::fromLatin1(datei));
        return j;
    }
    // A self-assessed chamber levy in the return record of a month.
    void kuSelbstbemessen(int32_t periode, const char* betrag)
    {
        const int32_t ku = qktest::MandantTestDb::Insert<TBaseSelbstbemkennzeichen>([](TBaseSelbstbemkennzeichen& k) {
                               k.SShort(QStringLiteral("KU"));
                           })->fID;
        qktest::MandantTestDb::Insert<TBaseUVA>([&](TBaseUVA& u) {
            u.fHausfinanzamt_ID = finanzamt;
            u.fMwst_Periode = periode;
            u.fWaehrung_1_ID = eur;
            u.fSelbstbemKennz1_ID = ku;
            u.fSelbstbem1 = C(betrag);
        });
    }
};

TEST_F(UVAKammerumlageTest, BandsOverTheYearsBaseLessWhatWasPaid)
{
    baender("0.29", {"3600000"}, {"5"});
    kuSelbstbemessen(202401, "5000");
    auto b = uva(202403, 202403);
    TUVAData& d = b->UVARecord();
    EXPECT_EQ(b->BerechneKUNeu(C("4000000"), true), C("11542"));
    EXPECT_EQ(d.KUNeuInfo_BisherBezahl, C("5000"));
    EXPECT_EQ(d.KUNeuInfo_Bemessung[0], C("3600000"));
    EXPECT_EQ(d.KUNeuInfo_Betrag[0], C("10440"));
    EXPECT_EQ(d.KUNeuInfo_Bemessung[1], C("400000"));
    EXPECT_EQ(d.KUNeuInfo_Prozent[1], C("0.2755"));
    EXPECT_EQ(d.KUNeuInfo_Betrag[1], C("1102"));
}

TEST_F(UVAKammerumlageTest, EachBandIsAsWideAsTheStepBetweenItsThresholds)
{
    baender("1", {"100", "200", "300"}, {"10", "20", "30"});
    auto b = uva(202403, 202403);
    TUVAData& d = b->UVARecord();
    b->BerechneKUNeu(C("350"), true);
    const char* basen[] = {"100", "100", "100", "50"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d.KUNeuInfo_Bemessung[size_t(i)], C(basen[i])) << "band " << i + 1;
    EXPECT_EQ(d.KUNeuInfo_Prozent[3], C("0.7")) << "the fourth band has the third reduction";
}

TEST_F(UVAKammerumlageTest, APerMilleRateOverTheQuarterOnlyAtItsEnd)
{
    promilleMitFebruarbuchung();
    auto februar = uva(202402, 202402);
    EXPECT_EQ(februar->UVARecord().KammerumlageFuerUVA_Berechnet()->InternBetragPri(), C("0")) << "no quarter's end";
    auto maerz = uva(202403, 202403);
    EXPECT_EQ(maerz->UVARecord().KammerumlageFuerUVA()->InternBetragPri(), C("1234.56")) << "the quarter's input tax";
    EXPECT_EQ(maerz->UVARecord().KammerumlageFuerUVA_Berechnet()->InternBetragPri(), C("5")) << "4 per mille in whole units";
    EXPECT_FALSE(maerz->UVARecord().IstKUNeu);
    // Issued, the levy moves from its account to the liability in an entry of its own.
    const int32_t kuSach = sachkonto("7710");
    gebucht([&] {
        TBaseHausfinanzamt hf;
        hf.SetKeyID(finanzamt);
        hf.GetPB()->Curr();
        hf.fKammerumlage_Kto_ID = kuSach;
        hf.GetPB()->Update();
    });
    auto ausgeben = uva(202403, 202403);
    ausgeben->UVAAbschliessen();
    EXPECT_EQ(saldo(kontoVon(kuSach)), C("5"));
    EXPECT_EQ(saldo(zahllast), C("-5")) << "no tax of March, the levy only";
    // With the year's percentage the bands apply: 0.29 % of 1234.56.
    baender("0.29", {"3600000"}, {"5"});
    auto baenderMaerz = uva(202403, 202403);
    EXPECT_TRUE(baenderMaerz->UVARecord().IstKUNeu);
    EXPECT_EQ(baenderMaerz->UVARecord().KammerumlageFuerUVA_Berechnet()->InternBetragPri(), C("3.58"));
}

TEST_F(UVAKammerumlageTest, InTheTaxOfficesOwnCurrencyTheLevyIsComputedOnTheBaseInThatCurrency)
{
    // The books keep euro, the office's nation CZK at 26 today: 1234.56 are 32098.56, and 4 per
    // mille of that in whole units is 128 (the euro levy would be 5, or 130 converted).
    nationMitEigenerWaehrung();
    promilleMitFebruarbuchung();
    auto maerz = uva(202403, 202403);
    TUVAData& d = maerz->UVARecord();
    EXPECT_EQ(UVAWert(d.KammerumlageFuerUVA()), C("32098.56"));
    EXPECT_EQ(UVAWert(d.KammerumlageFuerUVA_Berechnet()), C("128"));
    EXPECT_EQ(d.KammerumlageFuerUVA_Berechnet()->InternBetragPri(), C("4.92")) << "its book part at today's rate";
}

TEST_F(UVAKammerumlageTest, WhatWasPaidIsTheLevyLinesPartInTheTaxOfficesOwnCurrency)
{
    // January's levy entered as 520 CZK (book part 20 at today's rate 26); another code's line
    // and a line of the month being computed do not count.
    const int32_t czk = nationMitEigenerWaehrung();
    kuSelbstbemessen(202401, "0");
    const int32_t db = qktest::MandantTestDb::Insert<TBaseSelbstbemkennzeichen>([](TBaseSelbstbemkennzeichen& k) {
                           k.SShort(QStringLiteral("DB"));
                       })->fID;
    gebucht([&] {
        TUVA u;
        u.GetPB()->SetStatusFilter({4, 9});
        u.SetKeyPeriode(finanzamt, 202401);
        u.GetPB()->Curr();
        ASSERT_EQ(u.GetPB()->status(), 0);
        UVASatzWaehrungSetzen(u, czk);
        UVASatzBetragSchreiben(u, UVASatzGruppe(0), C("520"));
        u.fSelbstbemKennz2_ID = db;
        UVASatzBetragSchreiben(u, UVASatzGruppe(1), C("78"));
        u.GetPB()->Update();
        ASSERT_EQ(u.GetPB()->status(), 0);
    });
    auto b = uva(202403, 202403);
    b->BerechneKUBisherBezahlt();
    EXPECT_EQ(b->UVARecord().KUNeuInfo_BisherBezahl, C("520")) << "not the book part 20";
}

TEST_F(UVAKammerumlageTest, AnEarlierMonthsMovementWithoutVatAreaGetsTheFirstAreaAndCountsForTheLevy)
{
    const int32_t v1 = promilleMitFebruarbuchung();
    // Older data: the February movements came without their VAT area.
    gebucht([&] {
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        kb.SetKeyAlle_Mwst_Buchungen(finanzamt, maVorsteuer, v1, 0, 0, Currency(), 0, 0);
        for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && int32_t(kb.fUVA_Detail_ID) == v1; kb.GetPB()->Next()) {
            kb.fMwst_Bereich_ID = 0;
            kb.GetPB()->NCCUpdate();
        }
    });
    auto maerz = uva(202403, 202403);
    EXPECT_EQ(maerz->UVARecord().KammerumlageFuerUVA()->InternBetragPri(), C("1234.56"));
    EXPECT_EQ(maerz->UVARecord().KammerumlageFuerUVA_Berechnet()->InternBetragPri(), C("5"));
}

TEST_F(UVAKammerumlageTest, ThePrintOfTheLevyShowsItsBaseWhatWasPaidAndEachBand)
{
    baender("0.29", {"3600000"}, {"5"});
    kuSelbstbemessen(202401, "1");
    bereichMitKammerumlage();
    const int32_t v1 = detail(maVorsteuer, svVorsteuer, 1);
    buchen("1", tag(2024, 2, 6), {{vst, v1, "20", "6172.80", "1234.56"}});
    verarbeiten(tag(2024, 3, 31));
    // The evaluations page's trial print of March, to a text file (one line a row, its columns
    // separated by ";"): the bands take the year's base, February's part booked before the month.
    TUVADruck j = maerzDruck(UVAListe::kKammerumlage, "KU.txt");
    j.Probedruck = true;
    j.StapelDruck = true;
    j.Drucken();
    QFile f(j.DateiName);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(f.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Kammerumlage"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("01.03.2024"))) << "the return's period";
    EXPECT_TRUE(text.contains(QStringLiteral("31.03.2024")));
    const struct {
        const char *zeile, *betrag;
    } erwartet[] = {{"Bemessungsgrundlage", "1_234_56"}, {"davon vor dem ersten Monat", "1_234_56"},
                    {"Kammerumlage gesamt", "3_58"},      {"Bisher selbst bemessen", "1_00"},
                    {"Kammerumlage", "2_58"},             {"Stufe 1", "1_234_56;0_2900;3_58"}};
    for (const auto& e : erwartet) {
        QString muster = QRegularExpression::escape(QString::fromLatin1(e.betrag));
        muster.replace(u'_', QStringLiteral("[.,]?"));
        const QRegularExpression re(QStringLiteral("(^|\\n)") + QString::fromLatin1(e.zeile) + u';' + muster + QStringLiteral("\\r?\\n"));
        EXPECT_TRUE(re.match(text).hasMatch()) << e.zeile << "\n" << text.toStdString();
    }
}

TEST_F(UVAKammerumlageTest, InTheTaxOfficesOwnCurrencyTheLevyHandedToTheSelfAssessmentIsShownAndStoredInThatCurrency)
{
    // 128 CZK (4.92 euro at today's 26) as above, handed to the levies of the March print.
    const int32_t czk = nationMitEigenerWaehrung();
    promilleMitFebruarbuchung();
    finanzamtZuordnen();
    hausfinanzamtAendern([](TBaseHausfinanzamt& h) { h.fFON_Webservice = false; });
    qktest::MandantTestDb::Insert<TBaseSelbstbemkennzeichen>([](TBaseSelbstbemkennzeichen& k) {
        k.SShort(QStringLiteral("KU"));
        k.SXMLCode(QStringLiteral("030"));
    });
    for (int32_t p : {202401, 202402})
        qktest::MandantTestDb::Insert<TBaseUVA>([&](TBaseUVA& u) {
            u.fHausfinanzamt_ID = finanzamt;
            u.fMwst_Periode = p;
            u.fGedruckt = true;
        });
    ListenDruck::SetDruckDialogHook([](TfmDruckenD&) { return true; });
    const auto ohneHook = qScopeGuard([] { ListenDruck::SetDruckDialogHook({}); });
    std::vector<Currency> gezeigt;
    ui.services.ExpectModal(QStringLiteral("fmUvaSelbstbemessungD"), [&gezeigt](TFormBase* form) {
        auto* d = static_cast<TfmUvaSelbstbemessungD*>(form);
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
        gezeigt = {d->zeilen[0].edBetrag->GetAsCurrency(), d->SummeAS30()};
        EXPECT_EQ(d->zeilen[0].edKennz->text(), QStringLiteral("KU"));
        EXPECT_FALSE(d->zeilen[0].edBetrag->isEnabled()) << "the computed levy stays as it is";
        buchenDTaste(d, Qt::Key_F12);
    });
    TUVADruck j = maerzDruck(UVAListe::kUVA, "UVA3.pdf");
    j.StapelDruck = false;
    j.Drucken();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(gezeigt, (std::vector<Currency> {C("128"), C("128")}));
    TBaseUVA u;
    u.GetPB()->SetStatusFilter({4, 9});
    u.SetKeyPeriode(finanzamt, 202403);
    u.GetPB()->Curr();
    ASSERT_EQ(u.GetPB()->status(), 0);
    EXPECT_EQ(int32_t(u.fWaehrung_1_ID), czk);
    EXPECT_EQ(Currency(u.fSelbstbem1_Fremd), C("128"));
    EXPECT_EQ(Currency(u.fSelbstbem1), C("4.92")) << "the book part at today's rate";
}
