// The column period simulator as the menu opens it, worked by keys: the fiscal years around the
// current date, the period of the column for that date as its date frame sets it (presets and
// custom fields), the comparison dates by fiscal or by calendar year, and a year made a month
// shorter in the cache's memory only, which the column's period follows.

#include "app/extendedreports/FEAGldSpaltenSimulator.h"

#include "app/balancecache/cache/SaldoCacheMgr.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/extendedreports/tests/ErwFensterHost.h"
#include "app/structureeditors/FEAGldSpaltenDatum.h"

#include "base/controls/CCtrls.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>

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
    TfrmEAGldSpaltenDatum* frame() const { return fenster->frmEAGldSpaltenDatum; }
    // A radio button pressed by the space bar, as after tabbing to it.
    void druecken(QAbstractButton* b)
    {
        ErwFensterFokus(fenster.data(), b);
        taste(Qt::Key_Space);
    }
    // The frame's outer page, changed through its tab bar by the arrow keys.
    void seite(QWidget* ziel)
    {
        QTabWidget* pc = frame()->pcDatum;
        ErwFensterFokus(fenster.data(), pc->tabBar());
        while (pc->currentWidget() != ziel) {
            const int vorher = pc->currentIndex();
            taste(pc->indexOf(ziel) > vorher ? Qt::Key_Right : Qt::Key_Left);
            if (pc->currentIndex() == vorher)
                break;
        }
    }
    // Replaces the text of a numeric field by typing.
    void feldTippen(QLineEdit* e, const QString& text)
    {
        ErwFensterFokus(fenster.data(), e);
        e->selectAll();
        taste(Qt::Key_Delete);
        buchenDTippen(fenster.data(), text);
    }
    // The checked button of each preset group and the option page shown, "range/split/option".
    QString vorgaben() const
    {
        const auto nr = [](const auto& knoepfe) {
            for (size_t i = 0; i < knoepfe.size(); ++i)
                if (knoepfe[i] && knoepfe[i]->isChecked())
                    return QString::number(i);
            return QStringLiteral("-");
        };
        const TfrmEAGldSpaltenDatum* d = frame();
        const int range = d->pcOptionen->currentIndex();
        const QString option = range < 4 ? QString::number(nr(d->rbOption[size_t(range)]).toInt() + 1) : QStringLiteral("0");
        return nr(d->rbZeitraum) + u'/' + nr(d->rbAutoSpalten) + u'/' + option;
    }
    // Which splits are offered, "1" enabled and "0" not, in their order.
    QString freieSpalten() const
    {
        QString r;
        for (QRadioButton* b : frame()->rbAutoSpalten)
            r += b->isEnabled() ? u'1' : u'0';
        return r;
    }

    QPointer<TfmEAGldSpaltenSimulator> fenster;
    // A column bound to the frame from outside, as a column dialog binds its own.
    TEAGldAuswSpalteEx fremdeSpalte;
};

TEST_F(SpaltenSimulator, TheYearsAroundTheCurrentDateAndTheColumnsPeriodShowAndFollowTheFrame)
{
    auto* f = oeffnen();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("SpaltenSimulator"));
    EXPECT_EQ(oeffnen(), f) << "one window at a time";
    EXPECT_EQ(jahre(), (QStringList {"01.2025|12.2025|12.2025", "01.2024|12.2024|12.2024", "01.2023|12.2023|12.2023", "||"}));
    EXPECT_EQ(ergebnis(), QStringLiteral("01.01.2024 - 31.12.2024")) << "the whole fiscal year is chosen at the start";

    EXPECT_TRUE(frame()->rbGesamtesJahr->isChecked());
    EXPECT_EQ(vorgaben(), QStringLiteral("0/0/1"));

    // The previous year among the options of the whole year: the period follows at once.
    ErwFensterFokus(f, frame()->rbOption[0][0]);
    taste(Qt::Key_Down);
    EXPECT_EQ(vorgaben(), QStringLiteral("0/0/2"));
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

TEST_F(SpaltenSimulator, PresetsSetTheColumnsPeriodAndOfferOnlyTheSplitsOfTheirRange)
{
    auto* f = oeffnen();
    ASSERT_NE(f, nullptr);
    aktuellTippen(QStringLiteral("06.2024"));
    TfrmEAGldSpaltenDatum* d = frame();

    // The whole year in quarters: quarter offsets 0 to 3 from the first month of the year.
    druecken(d->rbAutoSpalten[szeQuartale]);
    EXPECT_EQ(vorgaben(), QStringLiteral("0/1/1"));
    EXPECT_EQ(ergebnis(), QStringLiteral("01.01.2024 - 31.12.2024"));
    EXPECT_EQ(d->lbRelMonatVon->text(), QStringLiteral("Quartal Von:"));
    EXPECT_EQ(d->edRelMonatBis->text(), QStringLiteral("3"));
    EXPECT_TRUE(d->rbZeitModusVon[easRelMonat1]->isChecked());
    EXPECT_TRUE(d->rbZeitModusBis[easRelMonat1]->isChecked());
    EXPECT_TRUE(d->cbEinzelnDrucken->isChecked());
    EXPECT_EQ(d->cbEinzelnDrucken->text(), QStringLiteral("Quartale einzeln"));
    EXPECT_EQ(freieSpalten(), QStringLiteral("11111"));

    // A quarter cannot be split into quarters: the split falls back to one column.
    druecken(d->rbZeitraum[szrQuartal]);
    EXPECT_EQ(vorgaben(), QStringLiteral("2/0/1"));
    EXPECT_EQ(freieSpalten(), QStringLiteral("10101"));
    EXPECT_EQ(ergebnis(), QStringLiteral("01.04.2024 - 30.06.2024"));
    EXPECT_FALSE(d->cbEinzelnDrucken->isChecked());
    const struct {
        int option;
        const char* periode;
    } quartale[] = {{2, "01.01.2024 - 31.03.2024"}, {3, "01.04.2023 - 30.06.2023"}, {4, "01.01.2023 - 31.03.2023"}, {1, "01.04.2024 - 30.06.2024"}};
    for (const auto& q : quartale) {
        druecken(d->rbOption[szrQuartal][size_t(q.option - 1)]);
        EXPECT_EQ(ergebnis(), QString::fromLatin1(q.periode)) << "quarter option " << q.option;
    }
    druecken(d->rbAutoSpalten[szeMonateMitSumme]);
    EXPECT_EQ(vorgaben(), QStringLiteral("2/4/1"));
    EXPECT_TRUE(d->cbEinzelnDrucken->isChecked());
    EXPECT_TRUE(d->cbEinzelnMitSumme->isChecked());
    EXPECT_TRUE(d->cbEinzelnMitSumme->isEnabled());

    // A month: one column only, the option back at the current month.
    druecken(d->rbOption[szrQuartal][1]);
    druecken(d->rbZeitraum[szrMonat]);
    EXPECT_EQ(vorgaben(), QStringLiteral("3/0/1"));
    EXPECT_EQ(freieSpalten(), QStringLiteral("10000"));
    EXPECT_EQ(ergebnis(), QStringLiteral("01.06.2024 - 30.06.2024"));
    druecken(d->rbOption[szrMonat][3]);
    EXPECT_EQ(ergebnis(), QStringLiteral("01.05.2023 - 31.05.2023"));

    // The extended settings keep the column's fields and show an empty option page.
    druecken(d->rbZeitraum[szrCustom]);
    EXPECT_EQ(vorgaben(), QStringLiteral("4/0/0"));
    EXPECT_EQ(d->pcOptionen->currentWidget()->objectName(), QStringLiteral("tsC"));
    EXPECT_EQ(freieSpalten(), QStringLiteral("10000"));
    EXPECT_EQ(ergebnis(), QStringLiteral("01.05.2023 - 31.05.2023"));
    EXPECT_EQ(d->edRelJahr->text(), QStringLiteral("-1"));
}

TEST_F(SpaltenSimulator, CustomFieldsTakeEffectByCalculationAndReappearAsTheirPreset)
{
    auto* f = oeffnen();
    ASSERT_NE(f, nullptr);
    TfrmEAGldSpaltenDatum* d = frame();
    seite(d->tsBenutzerdefiniert);
    ASSERT_EQ(d->pcDatum->currentWidget(), d->tsBenutzerdefiniert);
    EXPECT_EQ(d->edRelJahr->text(), QString()) << "a year offset of 0 shows empty";
    EXPECT_EQ(d->edRelMonatBis->text(), QStringLiteral("11"));
    EXPECT_EQ(d->lbRelMonatVon->text(), QStringLiteral("Monat Von:"));
    EXPECT_TRUE(d->cbVorjahrRelJahresanf->isChecked());
    EXPECT_FALSE(d->cbVorjahrRelJahresanf->isEnabled()) << "only for an earlier year";

    feldTippen(d->edRelJahr, QStringLiteral("-1"));
    EXPECT_TRUE(d->cbVorjahrRelJahresanf->isEnabled());
    EXPECT_EQ(ergebnis(), QStringLiteral("01.01.2024 - 31.12.2024")) << "typed fields wait for the calculation";
    feldTippen(d->edRelJahr, QStringLiteral("0"));
    EXPECT_FALSE(d->cbVorjahrRelJahresanf->isEnabled());
    feldTippen(d->edRelJahr, QStringLiteral("-1"));

    // Back on the presets the fields show as the previous whole year.
    seite(d->tsVorgaben);
    EXPECT_EQ(vorgaben(), QStringLiteral("0/0/2"));
    EXPECT_EQ(ergebnis(), QStringLiteral("01.01.2023 - 31.12.2023"));

    // The sum column only goes with single columns, and is cleared without them.
    seite(d->tsBenutzerdefiniert);
    EXPECT_FALSE(d->cbEinzelnMitSumme->isEnabled());
    druecken(d->cbEinzelnDrucken);
    ASSERT_TRUE(d->cbEinzelnDrucken->isChecked());
    EXPECT_EQ(d->cbEinzelnDrucken->text(), QStringLiteral("Monate einzeln"));
    EXPECT_TRUE(d->cbEinzelnMitSumme->isEnabled());
    druecken(d->cbEinzelnMitSumme);
    EXPECT_TRUE(d->cbEinzelnMitSumme->isChecked());
    druecken(d->cbEinzelnDrucken);
    EXPECT_FALSE(d->cbEinzelnMitSumme->isChecked());
    EXPECT_FALSE(d->cbEinzelnMitSumme->isEnabled());
    druecken(d->cbQuartalsweise);
    EXPECT_EQ(d->lbRelMonatBis->text(), QStringLiteral("Quartal Bis:"));
    druecken(d->cbQuartalsweise);

    // Fields matching no preset: the extended settings; "Berechnen" computes the typed year.
    druecken(d->cbZeitAusserhalbJahr);
    feldTippen(d->edRelJahr, QStringLiteral("1"));
    druecken(f->nbCalc);
    EXPECT_EQ(ergebnis(), QStringLiteral("01.01.2025 - 31.12.2025"));
    EXPECT_EQ(vorgaben(), QStringLiteral("4/0/0"));
    EXPECT_EQ(d->pcDatum->currentWidget(), d->tsBenutzerdefiniert) << "the calculation leaves the page as it is";
    seite(d->tsVorgaben);
    EXPECT_TRUE(d->rbZeitraum[szrCustom]->isChecked());

    // A preset chosen from the year range reads back as itself from its fields.
    druecken(d->rbZeitraum[szrJahr]);
    EXPECT_EQ(vorgaben(), QStringLiteral("1/0/1")) << "a new range starts at its current period";
    druecken(d->rbOption[szrJahr][4]);
    seite(d->tsBenutzerdefiniert);
    EXPECT_EQ(d->edRelJahr->text(), QStringLiteral("1"));
    EXPECT_TRUE(d->rbZeitModusVon[easRelVonMonat]->isChecked());
    EXPECT_TRUE(d->rbZeitModusBis[easRelBisMonat]->isChecked());
    seite(d->tsVorgaben);
    EXPECT_EQ(vorgaben(), QStringLiteral("1/0/5"));
}

TEST_F(SpaltenSimulator, ABoundColumnShowsItsPresetOrOpensOnTheCustomPage)
{
    auto* f = oeffnen();
    ASSERT_NE(f, nullptr);
    TfrmEAGldSpaltenDatum* d = frame();
    int berechnet = 0;
    d->SetOnBerechneVonBis([&](TfrmEAGldSpaltenDatum& rahmen) {
        EXPECT_EQ(&rahmen, d);
        ++berechnet;
    });

    fremdeSpalte.SetMeToSimple(szrJahr, szeMonate, 5);
    d->SetSpalte(&fremdeSpalte);
    EXPECT_EQ(vorgaben(), QStringLiteral("1/2/5"));
    EXPECT_EQ(d->pcDatum->currentWidget(), d->tsVorgaben);
    EXPECT_EQ(berechnet, 1);

    fremdeSpalte.Rec.fRelMonat_Bis = 5;
    fremdeSpalte.Rec.SZeitModus_Bis_Nr(easRelJaenner);
    d->SetSpalte(&fremdeSpalte);
    EXPECT_EQ(d->pcDatum->currentWidget(), d->tsBenutzerdefiniert);
    EXPECT_EQ(vorgaben(), QStringLiteral("4/0/0"));
    EXPECT_EQ(d->edRelMonatBis->text(), QStringLiteral("5"));
    EXPECT_TRUE(d->rbZeitModusBis[easRelJaenner]->isChecked());
    EXPECT_EQ(berechnet, 2);

    // Typed fields reach the bound column by the presets' page.
    feldTippen(d->edRelMonatVon, QStringLiteral("-2"));
    EXPECT_EQ(fremdeSpalte.Rec.fRelMonat_Von, 0);
    seite(d->tsVorgaben);
    EXPECT_EQ(fremdeSpalte.Rec.fRelMonat_Von, -2);
    EXPECT_EQ(fremdeSpalte.Rec.fRelMonat_Bis, 5);
    EXPECT_EQ(berechnet, 3);
}

TEST_F(SpaltenSimulator, TheColumnsPeriodFollowsTheSimulatedYearLimits)
{
    auto* f = oeffnen();
    ASSERT_NE(f, nullptr);
    aktuellTippen(QStringLiteral("06.2024"));
    EXPECT_EQ(ergebnis(), QStringLiteral("01.01.2024 - 31.12.2024"));

    // The current year a month shorter: the whole year ends with November.
    ErwFensterFokus(f, f->edAktuellPlusMinus);
    taste(Qt::Key_Down);
    EXPECT_EQ(ergebnis(), QStringLiteral("01.01.2024 - 30.11.2024"));

    // The previous year a month shorter too: the current year starts in December before.
    ErwFensterFokus(f, f->edVorjahrPlusMinus);
    taste(Qt::Key_Down);
    ASSERT_EQ(f->edAktBJVon->text(), QStringLiteral("12.2023"));
    EXPECT_EQ(ergebnis(), QStringLiteral("01.12.2023 - 30.11.2024"));
    ErwFensterFokus(f, frame()->rbOption[szrGesamtJahr][0]);
    taste(Qt::Key_Down);
    EXPECT_EQ(ergebnis(), QStringLiteral("01.01.2023 - 30.11.2023"));
}

} // namespace
