// The lists of evaluations and of column definitions as the user meets them: opened from the
// main menu, filtered by "Aktive"/"Alle", the evaluations by the compilation chosen beside
// them, the column definitions found by their typed code; and as the lookups of the selection
// dialog's manual page.

#include "app/bwa/FEAGldAuswertungB.h"
#include "app/bwa/FEAGldAuswertungD.h"
#include "app/bwa/FEAGldBerichtZeileD.h"

#include "app/bwa/tests/EAGldAuswertungFixture.h"
#include "app/mainwindow/tests/HauptMenueWaehlen.h"

#include "datamodel/records/DMandantKlEAGldAuswertung.h"
#include "datamodel/records/DMandantKlEAGliederung.h"
#include "tests/MandantTestDb.h"

#include <QtCore/QTimer>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTreeWidget>

namespace {

TEST_F(EAGldAuswertungListen, EvaluationsFromTheMenuFollowTheCompilationAndTheActiveFilter)
{
    hauptMenueWaehlen(main, {"&Betriebswirtschaftliche Auswertungen", "Stammdaten", "test sonstiges", "Kennzahlenauswertungen..."});
    auto* b = offen<TfmEAGldAuswertungB>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Auswertungen"));
    EXPECT_TRUE(b->lvSelect->isVisible());
    EXPECT_EQ(spalte(b->lvSelect, 0), (QStringList {QStringLiteral("91"), QStringLiteral("92")}));
    EXPECT_EQ(spalte(b->lvSelect, 1), (QStringList {QStringLiteral("GuV-Layout"), QStringLiteral("Bilanz-Layout")}));

    // "Aktive" hides the inactive evaluation, "Alle" shows it; the column definition 12 of
    // compilation 91 is never an evaluation.
    EXPECT_TRUE(b->rbAktive->isChecked());
    EXPECT_EQ(spalte(b->lvData, 1), QStringList {QStringLiteral("Monat")});
    taste(b->rbAlle, Qt::Key_Space);
    ASSERT_TRUE(b->rbAlle->isChecked());
    EXPECT_EQ(spalte(b->lvData, 1), (QStringList {QStringLiteral("Monat"), QStringLiteral("Quartal")}));
    taste(b->rbAktive, Qt::Key_Space);
    EXPECT_EQ(spalte(b->lvData, 1), QStringList {QStringLiteral("Monat")});

    // The next compilation lists its own evaluations; one taking its columns from a column
    // definition names it after its description.
    taste(b->lvSelect, Qt::Key_Down);
    EXPECT_EQ(spalte(b->lvData, 0), QStringList {QStringLiteral("5")});
    EXPECT_EQ(spalte(b->lvData, 1), QStringList {QStringLiteral("Stichtag Zwölf Spalten")});

    // Enter on an evaluation opens its definition to change; "Neu" a new one of this compilation.
    QString gezeigt;
    fenster<TfmEAGldAuswertungD>("fmEAGldAuswertungD", [&gezeigt](TfmEAGldAuswertungD* d) {
        gezeigt = d->windowTitle() + u'|' + d->edCode->text() + u'|' + d->edBezeichnung->text();
        EXPECT_EQ(d->Modus(), eadAendern);
        taste(d->edBezeichnung, Qt::Key_Escape);
    });
    taste(b->lvData, Qt::Key_Return);
    EXPECT_EQ(gezeigt, QStringLiteral("Auswertung|5|Stichtag"));
    EXPECT_TRUE(b->isVisible()) << "the window stays";
    int32_t neueGld = 0;
    fenster<TfmEAGldAuswertungD>("fmEAGldAuswertungD", [&](TfmEAGldAuswertungD* d) {
        gezeigt = d->edCode->text() + u'|' + d->edBezeichnung->text();
        ASSERT_EQ(d->Auswertung().CountZeilenAlive(), 1);
        neueGld = d->Auswertung().GetZeileAlive(0)->Rec->fEAGliederung_ID;
        taste(d->edBezeichnung, Qt::Key_Escape);
    });
    taste(b->nbNeu, Qt::Key_Space);
    EXPECT_EQ(gezeigt, QStringLiteral("6|")) << "the next code of the compilation";
    EXPECT_EQ(neueGld, bilanz) << "a first row on the compilation beside the list";

    // The menu again brings the open window to the front.
    hauptMenueWaehlen(main, {"&Betriebswirtschaftliche Auswertungen", "Stammdaten", "test sonstiges", "Kennzahlenauswertungen..."});
    EXPECT_EQ(offen<TfmEAGldAuswertungB>(), b);
}

TEST_F(EAGldAuswertungListen, ColumnDefinitionsAreFoundByTheirTypedCode)
{
    hauptMenueWaehlen(main, {"&Betriebswirtschaftliche Auswertungen", "Stammdaten", "Formulargestaltung", "Spaltendefinitionen..."});
    auto* b = offen<TfmEAGldSpaltendefinitionB>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Spaltendefinitionen"));
    EXPECT_FALSE(b->lvSelect->isVisible()) << "no compilations beside the column definitions";
    EXPECT_EQ(spalte(b->lvData, 0), (QStringList {QStringLiteral("4"), QStringLiteral("12"), QStringLiteral("15")}));
    taste(b->rbAlle, Qt::Key_Space);
    EXPECT_EQ(spalte(b->lvData, 0), (QStringList {QStringLiteral("4"), QStringLiteral("7"), QStringLiteral("12"), QStringLiteral("15")}));
    taste(b->rbAktive, Qt::Key_Space);

    // The typed text is a code: the entry at it or the next after it; not a number, code 0.
    const struct {
        const char* text;
        const char* steht;
    } faelle[] = {{"12", "12"}, {"13", "15"}, {"x", "4"}, {"5", "12"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        b->edFind->clear();
        tippe(b->edFind, QString::fromLatin1(f.text));
        EXPECT_EQ(aktuell(b->lvData), QString::fromLatin1(f.steht));
    }
    // Down in the search field moves in the list.
    taste(b->edFind, Qt::Key_Down);
    EXPECT_EQ(aktuell(b->lvData), QStringLiteral("15"));
    QString gezeigt;
    fenster<TfmEAGldAuswertungD>("fmEAGldAuswertungD", [&gezeigt](TfmEAGldAuswertungD* d) {
        gezeigt = d->windowTitle() + u'|' + d->edCode->text() + u'|' + QString::number(d->pcSpalten->currentIndex());
        taste(d->edBezeichnung, Qt::Key_Escape);
    });
    taste(b->lvData, Qt::Key_Return);
    EXPECT_EQ(gezeigt, QStringLiteral("Spaltendefinition|15|0")) << "a column definition defines its columns";
}

TEST_F(EAGldAuswertungListen, AsSelectionTheListStandsOnTheEvaluationOrKeepsToOneCompilation)
{
    {
        TfmEAGldAuswertungB b;
        b.SetSelectAuswertung(stichtag);
        EXPECT_EQ(aktuell(b.lvSelect), QStringLiteral("92")) << "on the evaluation's compilation";
        EXPECT_EQ(b.Auswahl(), stichtag);
    }
    {
        TfmEAGldAuswertungB b;
        b.SetFuerGliederung(guv);
        b.show();
        QApplication::processEvents();
        EXPECT_FALSE(b.lvSelect->isVisible());
        EXPECT_EQ(spalte(b.lvData, 1), QStringList {QStringLiteral("Monat")});
        // Only this compilation's evaluations, whatever the side list would stand on.
        b.SetSelectAuswertung(stichtag);
        EXPECT_EQ(b.Auswahl(), monat);
    }
}

TEST_F(EAGldAuswertungListen, TheManualPagePicksColumnDefinitionAndCompilationFromTheirLists)
{
    TfmEAGldBerichtZeileD d;
    TEAGldBerichtZeileWahl wahl;
    wahl.EAGldAuswertung_ID = spalten4;
    wahl.EAGliederung_ID = guv;
    d.SetItm(wahl);
    d.show();
    QApplication::processEvents();
    ASSERT_EQ(d.pcSeiten->currentIndex(), 1);
    EXPECT_EQ(d.edSpalten->text(), QStringLiteral("4"));

    // The column definitions: 12 typed and taken with Enter.
    mitModalem<TfmEAGldSpaltendefinitionB>(d.nbSpalten, [](TfmEAGldSpaltendefinitionB* b) {
        EXPECT_EQ(aktuell(b->lvData), QStringLiteral("4")) << "on the line's column definition";
        tippe(b->edFind, QStringLiteral("12"));
        QTest::keyClick(b->edFind, Qt::Key_Return);
    });
    EXPECT_EQ(d.edSpalten->text(), QStringLiteral("12"));
    EXPECT_EQ(d.lbSpalten->text(), QStringLiteral("Zwölf Spalten"));

    // Cancelled, the column definition stays.
    mitModalem<TfmEAGldSpaltendefinitionB>(d.nbSpalten, [](TfmEAGldSpaltendefinitionB* b) { taste(b->lvData, Qt::Key_Escape); });
    EXPECT_EQ(d.edSpalten->text(), QStringLiteral("12"));

    // The compilations: the next one brings column definition 4 along.
    QStringList gelistet;
    mitModalem<QDialog>(d.nbZusammenstellung, [&gelistet](QDialog* l) {
        EXPECT_EQ(l->windowTitle(), QStringLiteral("Formularlayout"));
        auto* lv = l->findChild<QTreeWidget*>(QStringLiteral("lvData"));
        ASSERT_NE(lv, nullptr);
        gelistet = spalte(lv, 0);
        EXPECT_EQ(aktuell(lv), QStringLiteral("91")) << "on the line's compilation";
        QTest::keyClick(lv, Qt::Key_Down);
        QTest::keyClick(lv, Qt::Key_Return);
    });
    EXPECT_EQ(gelistet, (QStringList {QStringLiteral("91"), QStringLiteral("92")}));
    EXPECT_EQ(d.edZusammenstellung->text(), QStringLiteral("92"));
    EXPECT_EQ(d.lbZusammenstellung->text(), QStringLiteral("Bilanz-Layout"));
    EXPECT_EQ(d.edSpalten->text(), QStringLiteral("4"));
    EXPECT_EQ(d.lbSpalten->text(), QStringLiteral("Vier Spalten"));
    taste(d.nbOk, Qt::Key_Space);
    EXPECT_EQ(d.Itm().EAGliederung_ID, bilanz);
    EXPECT_EQ(d.Itm().EAGldAuswertung_ID, spalten4);
}

TEST_F(EAGldAuswertungListen, EachListOpensWideEnoughForItsColumnsAndTheSideList)
{
    hauptMenueWaehlen(main, {"&Betriebswirtschaftliche Auswertungen", "Stammdaten", "test sonstiges", "Kennzahlenauswertungen..."});
    auto* a = offen<TfmEAGldAuswertungB>();
    ASSERT_NE(a, nullptr);
    hauptMenueWaehlen(main, {"&Betriebswirtschaftliche Auswertungen", "Stammdaten", "Formulargestaltung", "Spaltendefinitionen..."});
    auto* s = offen<TfmEAGldSpaltendefinitionB>();
    ASSERT_NE(s, nullptr);
    QApplication::processEvents();
    // The lists' columns as they open: code 100, description 250 and template 200 pixels; the
    // side list's code and description 100 and 200.
    for (TfmEAGldAuswertungB* b : {a, static_cast<TfmEAGldAuswertungB*>(s)}) {
        SCOPED_TRACE(b->windowTitle().toStdString());
        EXPECT_EQ(b->width(), std::max(b->AdjustedClientWidth(), b->minimumSizeHint().width()));
        EXPECT_GE(b->lvData->viewport()->width(), 550) << "every column of the list is seen whole";
    }
    EXPECT_TRUE(a->lvSelect->isVisible());
    EXPECT_GE(a->lvSelect->viewport()->width(), 300);
    EXPECT_FALSE(s->lvSelect->isVisible());
    EXPECT_GE(a->AdjustedClientWidth() - s->AdjustedClientWidth(), 300 + 10) << "the side list's width and 10 pixels";
}

} // namespace

