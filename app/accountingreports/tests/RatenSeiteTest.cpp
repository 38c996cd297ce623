// The instalment page of the evaluations window as a user meets it: the instalments of a
// customer's item with their paid mark, only the unpaid ones, a date range, and the customer and
// vendor boxes of which one always stays checked.

#include "app/accountingreports/AuswertungRaten.h"
#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/accountingreports/tests/AuswertungFenster.h"

#include "app/balancecache/lists/tests/RatenPostenFixture.h"

#include "base/controls/CCtrls.h"
#include "tests/TestSupport.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QStackedWidget>

namespace {

class RatenSeite : public TAuswertungFenster<TRatenPosten<BuchenD>> {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        if (HasFatalFailure())
            return;
        // An invoice of 1200 in three instalments of 400, of which a payment of 800 covers two.
        const int32_t a = ratenPosten("R9");
        bew(a, Bew(C("-800"), bvZahlung, opAusgleich, zsGebucht, "Z1", datum(2024, 5, 10)));
        // The item's sums, as the posting keeps them.
        TOPHeader o;
        ASSERT_TRUE(lies(o, a));
        o.UpdateBezahlt(true, false);
        gebucht([&] { o.GetPB()->Update(); });
        hauptfenster();
    }
    static void klick(QAbstractButton* b)
    {
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
    }
    QString drucken(TfmBuchhaltungAuswertung* f, const QString& name) { return druckeNachPdf(f, tmp.file(name)); }
    static QRegularExpression rate(int monat, const char* bezahlt)
    {
        return QRegularExpression(QStringLiteral("01.%1.2024 +R9 +20001 +400[.,]00 +%2").arg(monat, 2, 10, QLatin1Char('0')).arg(QLatin1String(bezahlt)));
    }
    qktest::TempFolder tmp;
};

TEST_F(RatenSeite, TheInstalmentsOfTheItemPrintWithTheirPaidMark)
{
    waehlen({"&Auswertungen", "Kunden", "&Ratenübersicht..."});
    TfmBuchhaltungAuswertung* f = fenster(Auswertung::kRatenuebersicht);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->nbAll->currentWidget(), f->tsRaten);
    EXPECT_TRUE(f->cbRatenKunden->isChecked());
    EXPECT_FALSE(f->cbRatenLieferanten->isChecked());
    EXPECT_FALSE(f->cnRatenNurOffene->isChecked());

    QString s = drucken(f, QStringLiteral("alle.pdf"));
    EXPECT_TRUE(s.contains(QStringLiteral("Ratenübersicht"))) << s.toStdString();
    EXPECT_TRUE(s.contains(rate(4, "J"))) << s.toStdString();
    EXPECT_TRUE(s.contains(rate(5, "J"))) << s.toStdString();
    EXPECT_TRUE(s.contains(rate(6, "N"))) << s.toStdString();

    // Only the unpaid instalment.
    klick(f->cnRatenNurOffene);
    s = drucken(f, QStringLiteral("offen.pdf"));
    EXPECT_TRUE(s.contains(rate(6, "N"))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("01.04.2024")) || s.contains(QStringLiteral("01.05.2024"))) << s.toStdString();

    // May alone.
    klick(f->cnRatenNurOffene);
    tippen(f, f->edRatenVon, QStringLiteral("01052024"));
    tippen(f, f->edRatenBis, QStringLiteral("31052024"));
    s = drucken(f, QStringLiteral("mai.pdf"));
    EXPECT_TRUE(s.contains(rate(5, "J"))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("01.04.2024")) || s.contains(QStringLiteral("01.06.2024"))) << s.toStdString();

    // Unchecking the customers checks the vendors: the customer's item is left out.
    klick(f->cbRatenKunden);
    EXPECT_TRUE(f->cbRatenLieferanten->isChecked()) << "one side stays chosen";
    tippen(f, f->edRatenVon, QString());
    tippen(f, f->edRatenBis, QString());
    s = drucken(f, QStringLiteral("lieferanten.pdf"));
    EXPECT_FALSE(s.contains(QStringLiteral("R9"))) << s.toStdString();
    klick(f->cbRatenLieferanten);
    EXPECT_TRUE(f->cbRatenKunden->isChecked()) << "one side stays chosen";
}

} // namespace
