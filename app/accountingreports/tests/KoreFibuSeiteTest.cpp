// The mixed-balance page of the evaluations window as a user meets it: its presets, the coupled
// "Umlegen" and "Wälzen" boxes, and F12 printing the list of the chosen grouping columns, with
// its totals checked against the cost movements summed by hand.

#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/accountingreports/AuswertungDatum.h"
#include "app/accountingreports/tests/AuswertungFenster.h"
#include "app/balances/BilanzHilfen.h"

#include "base/controls/CCtrls.h"
#include "tests/TestSupport.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QStackedWidget>

namespace {

class KoreFibuSeite : public TAuswertungFenster<BuchenD> {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        if (HasFatalFailure())
            return;
        const int32_t aufwand = konto("6000", saAufwand);
        const int32_t ka = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) { r.SCode(QStringLiteral("KA1")); })->fID;
        const int32_t k1 = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) {
                               r.SCode(QStringLiteral("K1"));
                               r.SBezeichnung(QStringLiteral("Verwaltung"));
                           })->fID;
        const int32_t k2 = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) {
                               r.SCode(QStringLiteral("K2"));
                               r.SBezeichnung(QStringLiteral("Vertrieb"));
                           })->fID;
        // 100,40 on 6000 in February, split 70,15 / 30,25 on K1 / K2; an allocation of 12,60 to K2
        // in March; a charge-off of 5 in March.
        const auto v = belegBuchen(rechnungArt, "V1", tag(2024, 2, 10), 0, {{aufwand, bank, "100.40"}});
        auto kore = [&](int32_t bew, TKorebuchart art, TDateTime d, int32_t kst, const char* betrag) {
            qktest::MandantTestDb::Insert<TBaseKoreBewegung>([&](TBaseKoreBewegung& k) {
                k.fKontoBew_ID = bew;
                k.SBuchungsart_Nr(art);
                k.SDatum(d);
                k.fKostenstelle_ID = kst;
                k.fKostenart_ID = ka;
                k.fBetrag = C(betrag);
            });
        };
        kore(v[0].first, kbBuchhaltung, tag(2024, 2, 10), k1, "70.15");
        kore(v[0].first, kbBuchhaltung, tag(2024, 2, 10), k2, "30.25");
        kore(0, kbUmlegen, tag(2024, 3, 5), k2, "12.60");
        kore(0, kbWaelzen, tag(2024, 3, 6), k1, "5");
        hauptfenster();
    }
    static void klick(QAbstractButton* b)
    {
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
    }
    // The cost movements of the range summed by hand, of the chosen booking kinds.
    static Currency summe(std::initializer_list<TKorebuchart> arten)
    {
        Currency s;
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            if (std::find(arten.begin(), arten.end(), k.LBuchungsart_Nr()) != arten.end())
                s += Currency(k.fBetrag);
        return s;
    }
    static QString betrag(Currency c) { return QString::number(c.ToDouble(), 'f', 2).replace(u'.', QStringLiteral("[.,]")); }
    qktest::TempFolder tmp;
};

TEST_F(KoreFibuSeite, ThePagePrintsTheChosenGroupsWithTheirTotals)
{
    // The hidden entry "Sachkontosalden..." opens the window through the main window's list call.
    ASSERT_TRUE(FMainFibuListenDruck());
    FMainFibuListenDruck()(main, 105, false);
    TfmBuchhaltungAuswertung* f = fenster(105);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Kore/Fibu Salden"));
    EXPECT_EQ(f->nbAll->currentWidget(), f->tsKoreFibuMixedSaldo);
    const QStringList erwartet = {"Sachkonto", "Kostenstelle", "Keine", "Keine", "Keine"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(f->edMixGruppe[size_t(i)]->count(), 11);
        EXPECT_EQ(f->edMixGruppe[size_t(i)]->currentText(), erwartet[i]) << i;
    }
    for (QCheckBox* cb : {f->cbMixHaendisch, f->cbMixBuchhaltung, f->cbMixUmlegen, f->cbMixWaelzen})
        EXPECT_TRUE(cb->isChecked()) << cb->objectName().toStdString();
    EXPECT_FALSE(f->cbMixOneMonth->isChecked());
    EXPECT_FALSE(f->cbMixLeereFiltern->isChecked());
    EXPECT_EQ(Auswertung::datum(f->edMixVonDatum), QDate(2024, 1, 1)) << "the current fiscal year";

    // February to March, every source: the account's group and the allocation and charge-off
    // without account. The period is March, the range February and March.
    tippen(f, f->edMixVonDatum, QStringLiteral("01022024"));
    tippen(f, f->edMixBisDatum, QStringLiteral("31032024"));
    QString s = druckeNachPdf(f, tmp.file(QStringLiteral("alle.pdf")));
    const Currency alles = summe({kbBuchhaltung, kbUmlegen, kbWaelzen});
    ASSERT_EQ(alles, C("118"));
    EXPECT_TRUE(s.contains(QStringLiteral("Kore/Fibu Salden"))) << s.toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("Verwaltung")));
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Summe +0[.,]00 +0[.,]00 +0[.,]00 +100[.,]40")))) << s.toStdString();
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Gesamtsumme +%1 +0[.,]00 +%1 +%2").arg(betrag(C("17.60")), betrag(alles)))))
        << s.toStdString();

    // "Umlegen" off takes "Wälzen" along; "Wälzen" on again brings "Umlegen" back.
    klick(f->cbMixUmlegen);
    EXPECT_FALSE(f->cbMixWaelzen->isChecked());
    klick(f->cbMixWaelzen);
    EXPECT_TRUE(f->cbMixUmlegen->isChecked());
    klick(f->cbMixWaelzen);
    klick(f->cbMixUmlegen);
    // Grouped by cost centre alone, without the pure cost bookings.
    f->edMixGruppe[0]->setFocus();
    QTest::keyClick(f->edMixGruppe[0], Qt::Key_Home);
    EXPECT_EQ(f->edMixGruppe[0]->currentText(), QStringLiteral("Keine"));
    s = druckeNachPdf(f, tmp.file(QStringLiteral("kst.pdf")));
    EXPECT_FALSE(s.contains(QStringLiteral("6000"))) << s.toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("Vertrieb"))) << s.toStdString();
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Gesamtsumme +0[.,]00 +0[.,]00 +0[.,]00 +%1").arg(betrag(summe({kbBuchhaltung}))))))
        << s.toStdString();
}

} // namespace
