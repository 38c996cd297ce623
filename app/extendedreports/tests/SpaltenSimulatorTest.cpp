// The column period simulator as the menu opens it, worked by keys: the fiscal years around the
// current date, the period of the column for that date, the comparison dates by fiscal or by
// calendar year, and a year made a month shorter in the cache's memory only.

#include "app/extendedreports/FEAGldSpaltenSimulator.h"

#include "app/balancecache/cache/SaldoCacheMgr.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/extendedreports/tests/ErwFensterHost.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QSpinBox>

namespace {

class SpaltenSimulator : public BuchenD {
protected:
    void TearDown() override
    {
        delete fenster.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BuchenD::TearDown();
    }
    TfmEAGldSpaltenSimulator* oeffnen()
    {
        const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miBWASammToolsSpaltensimulator"));
        EXPECT_TRUE(befehl) << "installed by the program's start";
        if (!befehl)
            return nullptr;
        befehl(nullptr);
        QApplication::processEvents();
        TfmEAGldSpaltenSimulator* f = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<TfmEAGldSpaltenSimulator*>(w); s && s->isVisible())
                f = s;
        fenster = f;
        return f;
    }
    void taste(int key) { buchenDTaste(fenster.data(), key); }
    // Replaces the current date by typing, as the user would.
    void aktuellTippen(const QString& monat)
    {
        ErwFensterFokus(fenster.data(), fenster->edAktBJBis);
        fenster->edAktBJBis->selectAll();
        taste(Qt::Key_Delete);
        buchenDTippen(fenster.data(), monat);
    }
    // The years as shown: next, current, previous, the one before; each "from|compare|end".
    QStringList jahre() const
    {
        const auto z = [](QLineEdit* a, QLineEdit* b, QLineEdit* c) { return a->text() + u'|' + b->text() + u'|' + c->text(); };
        auto* f = fenster.data();
        return {z(f->edNJVon, f->edNJBis, f->edNJBisGes), z(f->edAktBJVon, f->edAktBJBis, f->edAktBJBisGes),
                z(f->edVJ1Von, f->edVJ1Bis, f->edVJ1BisGes), z(f->edVJ2Von, f->edVJ2Bis, f->edVJ2BisGes)};
    }
    QString ergebnis() const { return fenster->edResultVon->text() + QStringLiteral(" - ") + fenster->edResultBis->text(); }

    QPointer<TfmEAGldSpaltenSimulator> fenster;
};

TEST_F(SpaltenSimulator, TheYearsAroundTheCurrentDateAndTheColumnsPeriodShowAndFollowTheFrame)
{
    auto* f = oeffnen();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("SpaltenSimulator"));
    EXPECT_EQ(oeffnen(), f) << "one window at a time";
    EXPECT_EQ(jahre(), (QStringList {"01.2025|12.2025|12.2025", "01.2024|12.2024|12.2024", "01.2023|12.2023|12.2023", "||"}));
    EXPECT_EQ(ergebnis(), QStringLiteral("01.01.2024 - 31.12.2024")) << "the whole fiscal year is chosen at the start";

    // One year back in the column's settings: the period follows at once.
    ErwFensterFokus(f, f->frmEAGldSpaltenDatum->edRelJahr);
    taste(Qt::Key_Down);
    EXPECT_EQ(ergebnis(), QStringLiteral("01.01.2023 - 31.12.2023"));
    taste(Qt::Key_Up);
    EXPECT_EQ(ergebnis(), QStringLiteral("01.01.2024 - 31.12.2024"));

    // A date in the client's first fiscal year has no previous years.
    aktuellTippen(QStringLiteral("03.2023"));
    EXPECT_EQ(jahre(), (QStringList {"01.2024|03.2024|12.2024", "01.2023|03.2023|12.2023", "||", "||"}));
    EXPECT_EQ(ergebnis(), QStringLiteral("01.01.2023 - 31.12.2023"));
}

TEST_F(SpaltenSimulator, ComparisonDatesByCalendarYearAndAShorterYearMoveTheNextYearsStart)
{
    auto* f = oeffnen();
    ASSERT_NE(f, nullptr);
    aktuellTippen(QStringLiteral("06.2024"));
    ErwFensterFokus(f, f->cbKalenderjahr);
    taste(Qt::Key_Space);
    ASSERT_TRUE(f->cbKalenderjahr->isChecked());
    EXPECT_EQ(f->edNJBis->text(), QStringLiteral("06.2025"));
    EXPECT_EQ(f->edVJ1Bis->text(), QStringLiteral("06.2023"));
    taste(Qt::Key_Space);

    // The current year one month shorter: it ends in November, the next begins in December.
    ErwFensterFokus(f, f->edAktuellPlusMinus);
    taste(Qt::Key_Down);
    EXPECT_EQ(f->edAktuellPlusMinus->value(), 100) << "the control returns to its middle";
    EXPECT_EQ(f->edAktBJBisGes->text(), QStringLiteral("11.2024"));
    EXPECT_EQ(f->edNJVon->text(), QStringLiteral("12.2024"));
    EXPECT_EQ(f->edAktBJBis->text(), QStringLiteral("06.2024")) << "a date inside the year stays";
    // At the year's last month the date follows the end when the year shrinks again.
    aktuellTippen(QStringLiteral("11.2024"));
    taste(Qt::Key_Tab);
    ErwFensterFokus(f, f->edAktuellPlusMinus);
    taste(Qt::Key_Down);
    EXPECT_EQ(f->edAktBJBisGes->text(), QStringLiteral("10.2024"));
    EXPECT_EQ(f->edAktBJBis->text(), QStringLiteral("10.2024"));
    taste(Qt::Key_Up);
    EXPECT_EQ(f->edAktBJBisGes->text(), QStringLiteral("11.2024"));

    // Nothing is stored: a cache of its own still knows the calendar year.
    TSaldoCacheMgr m;
    m.PreLoad(false);
    TSaldoCacheBJBase* bj = m.BJList.SearchItemByBJIDArt(j2024, scaSaldo);
    ASSERT_NE(bj, nullptr);
    EXPECT_EQ(bj->BJ_Bis_Datum.ToDate(), QDate(2024, 12, 31));
}

} // namespace
