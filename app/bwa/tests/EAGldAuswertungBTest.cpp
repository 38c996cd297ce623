// The lists of evaluations and of column definitions as the user meets them: opened from the
// main menu, filtered by "Aktive"/"Alle", the evaluations by the compilation chosen beside
// them, the column definitions found by their typed code; and as the lookups of the selection
// dialog's manual page.

#include "app/bwa/FEAGldAuswertungB.h"
#include "app/bwa/FEAGldBerichtZeileD.h"

#include "app/bwa/tests/BWAFensterFixture.h"
#include "app/mainwindow/tests/HauptMenueWaehlen.h"
#include "app/program/Programm.h"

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

class EAGldAuswertungListen : public BWAFenster {
protected:
    void SetUp() override
    {
        BWAFenster::SetUp();
        if (HasFatalFailure())
            return;
        guv = layout(91, "GuV-Layout");
        bilanz = layout(92, "Bilanz-Layout");
        spalten4 = auswertung(4, "Vier Spalten", true, true, 0);
        spalten12 = auswertung(12, "Zwölf Spalten", true, true, 91);
        auswertung(7, "Alte Spalten", false, true, 0);
        spalten15 = auswertung(15, "Fünfzehn Spalten", true, true, 0);
        monat = auswertung(1, "Monat", true, false, 91, guv);
        auswertung(2, "Quartal", false, false, 91, guv);
        stichtag = auswertung(5, "Stichtag", true, false, 92, bilanz, spalten12);
    }
    void TearDown() override
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TfmEAGldAuswertungB*>(w))
                w->close();
        BWAFenster::TearDown();
    }

    static int32_t layout(int32_t code, const char* bez)
    {
        return qktest::MandantTestDb::Insert<TEAGliederung>([&](TEAGliederung& g) {
            g.SArt_Nr(gtAuswertung);
            g.fPosIndex = code;
            g.fIstRoot = true;
            g.SLinearSort(QString::number(code));
            g.SBezeichnung(QString::fromUtf8(bez));
        })->fID;
    }
    static int32_t auswertung(int32_t code, const char* bez, bool aktiv, bool spaltendefinition, int32_t gldCode, int32_t gldID = 0, int32_t spaltenAus = 0)
    {
        return qktest::MandantTestDb::Insert<TEAGldAuswertung>([&](TEAGldAuswertung& a) {
            a.fCode = code;
            a.SBezeichnung(QString::fromUtf8(bez));
            a.fAktiv = aktiv;
            a.fSpaltendefinition = spaltendefinition;
            a.fEAGliederung_Code = gldCode;
            a.fEAGliederung_ID = gldID;
            a.fSpaltenAusGldAusw_ID = spaltenAus;
        })->fID;
    }
    static QStringList spalte(QTreeWidget* l, int col)
    {
        QStringList t;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            t << l->topLevelItem(i)->text(col);
        return t;
    }
    static QString aktuell(QTreeWidget* l) { return l->currentItem() ? l->currentItem()->text(0) : QString(); }
    static void tippe(QWidget* w, const QString& text)
    {
        QApplication::setActiveWindow(w->window());
        w->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(w, text);
        QApplication::processEvents();
    }
    // Runs `f` on the modal window that opens next; without one of type T the window is
    // cancelled so the test goes on.
    template <class T, class F>
    static void imModalen(F f)
    {
        QTimer::singleShot(0, [f] {
            QWidget* w = QApplication::activeModalWidget();
            T* t = qobject_cast<T*>(w);
            if (!t) {
                ADD_FAILURE() << "no modal window of the expected class";
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->reject();
                return;
            }
            f(t);
        });
    }
    // Presses Space on a button whose click opens a modal window, handled by `f`.
    template <class T, class F>
    static void mitModalem(QPushButton* b, F f)
    {
        QApplication::setActiveWindow(b->window());
        b->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        imModalen<T>(f);
        QTest::keyClick(b, Qt::Key_Space);
        QApplication::processEvents();
    }
    template <class T>
    static T* offen()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* t = qobject_cast<T*>(w); t && t->isVisible() && t->metaObject() == &T::staticMetaObject)
                return t;
        return nullptr;
    }

    int32_t guv = 0, bilanz = 0, spalten4 = 0, spalten12 = 0, spalten15 = 0, monat = 0, stichtag = 0;
};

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

    // Enter on an evaluation opens the definition dialog, which is not there yet.
    ui.services.ExpectMessage(Programm::NichtVerfuegbarText(QStringLiteral("Der Dialog der Auswertungen")), mrOk);
    taste(b->lvData, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0) << "Enter answered";
    EXPECT_TRUE(b->isVisible()) << "the window stays";
    ui.services.ExpectMessage(Programm::NichtVerfuegbarText(QStringLiteral("Der Dialog der Auswertungen")), mrOk);
    taste(b->nbNeu, Qt::Key_Space);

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
    ui.services.ExpectMessage(Programm::NichtVerfuegbarText(QStringLiteral("Der Dialog der Spaltendefinitionen")), mrOk);
    taste(b->lvData, Qt::Key_Return);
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
    mitModalem<TfmEAGldSpaltendefinitionB>(d.nbSpalten, [](TfmEAGldSpaltendefinitionB* b) { QTest::keyClick(b->lvData, Qt::Key_Escape); });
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

} // namespace
