// The definition of evaluations and column definitions as the user meets it: opened from their
// lists, columns made, changed, copied and moved in the column dialog, the data selection of the
// row, the cost-accounting page, and what is written when the definition is saved.

#include "app/bwa/FEAGldAuswSpalteD.h"
#include "app/bwa/EAGldAuswVorbild.h"
#include "app/bwa/FEAGldAuswertungD.h"
#include "app/structureeditors/FEAGldAuswZeilenD.h"

#include "app/bwa/tests/EAGldAuswertungFixture.h"
#include "app/evaluation/tests/FormatSaetze.h"
#include "tests/ZweiteWaehrung.h"
#include "app/printing/forms/FFormular.h"
#include "app/structureeditors/FEAFormatOptionFrames.h"
#include "app/structureeditors/EAFormatVorbild.h"
#include "app/structureeditors/FEAFormatierungD.h"
#include "app/structureeditors/FEAGldExprEd.h"
#include "app/structureeditors/FEAGldSpaltenDatum.h"
#include "app/structures/EAFormatVerweis.h"
#include "app/structures/FEAGldSyncAuswahl.h"
#include "app/structures/StdGliederungen.h"
#include "app/mainwindow/tests/HauptMenueWaehlen.h"
#include "app/program/Programm.h"

#include "app/masterdata/FBaseStamm.h"

#include "datamodel/records/DMandantKlEAFormat.h"
#include "datamodel/services/DMandantExMerkmale.h"

#include "base/controls/FCustBrowse.h"
#include "base/utils/MinMax.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/Zahlen.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QSlider>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>

namespace {

// One column as a test writes it down, filled by position: {"A", "Wert"} gives a value column on
// G/L accounts, {"C", "Wert", eskAusZeile, essWerte, true} sets all five. The tests rely on this
// order of the fields, so a new field belongs at the end with a default. Both strings go through
// fromLatin1, so matchcodes and formulas here stay plain ASCII.
struct TSpalteDaten {
    const char* matchcode;
    const char* formel;
    // Where the column's cost-accounting data comes from; spalten() writes it to
    // SExtKoreAusZeile_Nr. eskAusZeile leaves the choice to the row.
    TEAGldSpalteMitKstKtr quelle = eskSachkonto;
    // An essBezeichnung entry counts as the description column. Without one among the stored
    // columns, the dialog puts a BEZEICHNUNG column in front of the list, which shifts the row
    // numbers the tests navigate by.
    TEAGliederungSpezialSpalte spezial = essWerte;
    // True when the column reads its profit centre from the row, the counterpart of eskAusZeile
    // for profit centres.
    bool prfAusZeile = false;
};

// Helpers of three kinds: spalten, zeile and ausDerZeile write records directly, imBrowseWaehlen
// and vorlageWaehlen prepare the answer to a modal window, and gespeichert, liste and ausgewaehlt
// read results. A prepared answer has to be registered before the key or click that opens its
// window, because that call does not return until the window is closed.
class EAGldAuswertungDefinition : public EAGldAuswertungListen {
protected:
    // The selection browse that opens next: the row whose column `spalte` reads `wert` taken with
    // Enter. What the browse stood on when it opened and what that column lists go to steht and
    // gelistet when given.
    void imBrowseWaehlen(const char* name, int spalte, const QString& wert, QString* steht = nullptr, QStringList* gelistet = nullptr)
    {
        // Nothing is selected yet at this point; the handler runs when the browse opens. It
        // therefore takes its own copy of wert and of the two pointers, and the objects behind
        // steht and gelistet have to live until the browse is closed again.
        ui.services.ExpectModal(QString::fromLatin1(name), [=](TFormBase* f) {
            auto* b = static_cast<TFormCustomBrowse*>(f);
            // Has to be read before the loop, which moves the current item.
            if (steht)
                *steht = b->lvData->currentItem() ? b->lvData->currentItem()->text(spalte).trimmed() : QString();
            for (int i = 0; i < b->lvData->topLevelItemCount(); ++i) {
                // The loop goes on after a match, so gelistet receives the complete column. If two
                // rows read the same, the last of them ends up current; if none matches, Enter
                // falls on the row the browse opened with.
                const QString t = b->lvData->topLevelItem(i)->text(spalte).trimmed();
                if (gelistet)
                    *gelistet << t;
                if (t == wert)
                    b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
            }
            QTest::keyClick(b->lvData, Qt::Key_Return);
            // Enter may leave the browse open, for instance on an empty list. Cancelling then ends
            // the modal loop, so the test fails in its expectations instead of hanging.
            if (b->ModalResult() == mrNone)
                b->SetModalResult(mrCancel);
        });
    }
    // Columns under an evaluation, in this order.
    static void spalten(int32_t auswertung, std::initializer_list<TSpalteDaten> liste)
    {
        // Positions start at 1 for each call, because pos is raised before it is stored. A second
        // call for the same evaluation would hand out 1, 2, 3 again, so a test passes all columns
        // of an evaluation in one call.
        int pos = 0;
        for (const TSpalteDaten& d : liste)
            qktest::MandantTestDb::Insert<TEAGldAuswSpalte>([&](TEAGldAuswSpalte& s) {
                s.fEAGldAuswertung_ID = auswertung;
                s.fPosIndex = ++pos;
                s.SMatchcode(QString::fromLatin1(d.matchcode));
                // The description is the matchcode in lower case, "UMS1" becoming "ums1", which
                // keeps it from being empty; the column dialog refuses an empty one.
                s.SBezeichnung(QString::fromLatin1(d.matchcode).toLower());
                s.SFormel(QString::fromLatin1(d.formel));
                // Data kind of a plain balance: the info panel shows "Saldo" for columns written
                // this way.
                s.SDatenArt(QStringLiteral("S"));
                s.SExtKoreAusZeile_Nr(d.quelle);
                s.SSpezialspalte_Nr(d.spezial);
                s.fExtPrfAusZeile = d.prfAusZeile;
            });
    }
    // The first row of an evaluation, on a structure.
    static void zeile(int32_t auswertung, int32_t gliederung)
    {
        // The position is fixed at 1, so this serves for one row per evaluation. A test that needs
        // a second row inserts it itself with position 2.
        qktest::MandantTestDb::Insert<TEAGldAuswZeile>([&](TEAGldAuswZeile& r) {
            r.fEAGldAuswertung_ID = auswertung;
            r.fPosIndex = 1;
            r.fEAGliederung_ID = gliederung;
        });
    }
    // An evaluation of the P&L layout whose column takes cost accounting and profit centre from
    // its row.
    int32_t ausDerZeile()
    {
        const int32_t acht = auswertung(8, "Acht", true, false, 91, guv);
        // These two settings together open the choices in the data selection of the row. With
        // columns that bring their own cost accounting and profit centre, the same dialog shows
        // its radio buttons locked.
        spalten(acht, {{"C", "Wert", eskAusZeile, essWerte, true}});
        zeile(acht, guv);
        return acht;
    }
    // The stored columns of an evaluation in their order: matchcode=formula.
    static QStringList gespeichert(int32_t auswertung)
    {
        // The position is kept beside the text so that the result can be put in column order,
        // whatever order the table delivers its records in.
        std::vector<std::pair<int32_t, QString>> z;
        TEAGldAuswSpalte s;
        s.GetPB()->SetStatusFilter({4, 9});
        // Goes through the whole table, as the data selections of rows are stored in it as well.
        // Those carry the ID of their evaluation too and are told apart by a row ID other than 0,
        // which is why the condition also asks for 0 there.
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
            if (int32_t(s.fEAGldAuswertung_ID) == auswertung && s.fEAGldAuswZeile_ID == 0)
                z.emplace_back(int32_t(s.fPosIndex), s.LMatchcode() + u'=' + s.LFormel());
        // Pairs compare by position first and by text only when two positions are equal.
        std::sort(z.begin(), z.end());
        QStringList t;
        for (const auto& [pos, text] : z)
            t << text;
        return t;
    }
    // What the open dialog shows at the moment, in contrast to gespeichert, which reads the
    // records. Comparing the two tells a change in the window from a change that was written.
    static QStringList liste(TfmEAGldAuswertungD* d) { return spalte(d->vtSpalten, 0); }
    // The template choice that opens next picks the template of that GUID.
    void vorlageWaehlen(const QString& guid)
    {
        // The GUID is captured by value, because the handler runs long after this method has
        // returned.
        ui.services.ExpectModal(QStringLiteral("fmEAGldSyncAuswahl"), [guid](TFormBase* f) {
            auto* w = static_cast<TfmEAGldSyncAuswahl*>(f);
            // Relies on the rows of vtData standing in the order of Liste(), as the index of the
            // match is used for both. When no entry has the GUID, OK is pressed on whatever row is
            // current, and the test notices it by the wrong columns.
            for (size_t i = 0; i < w->Liste().size(); ++i)
                if (w->Liste()[i].GUID == guid)
                    w->vtData->setCurrentItem(w->vtData->topLevelItem(int(i)));
            w->nbOk->click();
        });
    }
    static QStringList ausgewaehlt(TfmEAGldAuswertungD* d)
    {
        // Walks the rows from the top, so the result is in list order no matter in which direction
        // the selection was extended.
        QStringList t;
        for (int i = 0; i < d->vtSpalten->topLevelItemCount(); ++i)
            if (d->vtSpalten->topLevelItem(i)->isSelected())
                t << d->vtSpalten->topLevelItem(i)->text(0);
        return t;
    }
    // The definition of the list entry, in the mode, shown.
    std::unique_ptr<TfmEAGldAuswertungD> oeffnen(int32_t id, TEAGldAuswDetailModus modus = eadAendern, bool spaltendefinition = false)
    {
        // The dialog is shown without a modal loop, so the test keeps control and can look at
        // ModalResult() after F12 or Esc. The caller owns the window and closes it by letting go
        // of the pointer.
        auto d = std::make_unique<TfmEAGldAuswertungD>();
        // Set before LoadData, which depends on it: for a new column definition the template
        // choice already opens while the data is loaded. Such a test registers its answer before
        // calling oeffnen.
        d->IstSpaltendefinition = spaltendefinition;
        d->LoadData(modus, id);
        d->show();
        // Key events and focus changes need an active window; processEvents then lets the pending
        // show and focus events arrive before the test types.
        QApplication::setActiveWindow(d.get());
        QApplication::processEvents();
        return d;
    }
    // Works by the keyboard: Space is a click for every QAbstractButton, so the same helper serves
    // push buttons, check boxes and radio buttons.
    static void klick(QAbstractButton* b) { taste(b, Qt::Key_Space); }
};

// Drives the whole way by hand, from the main menu over the list and the definition dialog to the
// column dialog, and then checks the three kinds of records the save has to leave behind: the
// evaluation, its columns and one row on the structure.
TEST_F(EAGldAuswertungDefinition, ANewEvaluationWithAColumnIsWrittenWithItsRowAndColumn)
{
    hauptMenueWaehlen(main, {"&Betriebswirtschaftliche Auswertungen", "Stammdaten", "test sonstiges", "Kennzahlenauswertungen..."});
    auto* b = offen<TfmEAGldAuswertungB>();
    ASSERT_NE(b, nullptr);
    taste(b->rbAlle, Qt::Key_Space);
    int32_t neu = 0;
    // The block is only registered here and runs during the click on nbNeu further down. The
    // handlers nest the same way: the one for the column dialog is registered inside this one,
    // just before the button that opens it.
    fenster<TfmEAGldAuswertungD>("fmEAGldAuswertungD", [&](TfmEAGldAuswertungD* d) {
        EXPECT_EQ(d->edCode->text(), QStringLiteral("3")) << "one past the compilation's codes";
        EXPECT_FALSE(d->cbAktiv->isChecked());
        tippe(d->edBezeichnung, QStringLiteral("Jahresvergleich"));
        EXPECT_EQ(d->edDruckBezeichnung->text(), QStringLiteral("Jahresvergleich")) << "the print description follows";
        EXPECT_EQ(d->pcSpalten->currentWidget(), d->tsSpaltendefinition) << "only the description column: a column definition is proposed";
        EXPECT_EQ(liste(d), QStringList {QStringLiteral("BEZEICHNUNG")});
        d->pcSpalten->setCurrentWidget(d->tsSpaltenDefinieren);
        // A column: its matchcode follows its description until typed by hand.
        fenster<TfmEAGldAuswSpalteD>("fmEAGldAuswSpalteD", [](TfmEAGldAuswSpalteD* s) {
            EXPECT_EQ(s->edFormel->text(), QStringLiteral("Wert"));
            EXPECT_TRUE(s->rbLautDatenauswahl->isChecked()) << "a new column takes its data from the row";
            tippe(s->edBezeichnung, QStringLiteral("Umsatz/Vorjahr"));
            EXPECT_EQ(s->edMatchcode->text(), QStringLiteral("UMSATZ_VORJAHR"));
            taste(s->edBezeichnung, Qt::Key_F12);
        });
        klick(d->nbSpalteNew);
        EXPECT_EQ(liste(d), (QStringList {QStringLiteral("BEZEICHNUNG"), QStringLiteral("UMSATZ_VORJAHR")}));
        taste(d->edBezeichnung, Qt::Key_F12);
        // Read after F12, because an evaluation that has not been written yet has the ID 0. The
        // dialog object still exists here; it goes away only after the handler has returned.
        neu = d->Auswertung().ID();
    });
    klick(b->nbNeu);
    // A zero ID would make the record checks below search for nothing, so the test stops here
    // instead.
    ASSERT_NE(neu, 0);
    EXPECT_EQ(aktuell(b->lvData), QStringLiteral("3")) << "the list stands on the new evaluation";

    TEAGldAuswertung a;
    a.GetPB()->SetStatusFilter({4, 9});
    // Read by key: the ID is set first, Curr() then fetches the record, and status 0 says that it
    // was found.
    a.SetKeyID(neu);
    a.GetPB()->Curr();
    ASSERT_EQ(a.GetPB()->status(), 0);
    EXPECT_EQ(a.LBezeichnung(), QStringLiteral("Jahresvergleich"));
    // Neither the structure nor its code was typed in the dialog, yet both have to be in the
    // stored record.
    EXPECT_EQ(a.fEAGliederung_ID, guv);
    EXPECT_EQ(a.fEAGliederung_Code, 91);
    // The description column has no formula, hence nothing after its equals sign.
    EXPECT_EQ(gespeichert(neu), (QStringList {QStringLiteral("BEZEICHNUNG="), QStringLiteral("UMSATZ_VORJAHR=Wert")}));
    TEAGldAuswZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    // Counted, so that the test also fails when no row, or a second one, was written; the
    // expectations inside the loop alone would pass on an empty table.
    int zeilen = 0;
    for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
        if (int32_t(z.fEAGldAuswertung_ID) == neu) {
            ++zeilen;
            EXPECT_EQ(z.fEAGliederung_ID, guv);
            EXPECT_EQ(z.fPosIndex, 1);
        }
    EXPECT_EQ(zeilen, 1);
}

// Opens the same evaluation twice, once to view and once as a model, and compares which names a
// column formula is offered. At the end the stored columns of both evaluations show that the copy
// was written and the model was not touched.
TEST_F(EAGldAuswertungDefinition, AModelBecomesANewEvaluationAndAViewChangesNothing)
{
    // Stored without a description column on purpose. The dialog shows BEZEICHNUNG in front of A,
    // B and C all the same, and the last check proves that this addition is not written back to
    // the model.
    spalten(monat, {{"A", "Wert"}, {"B", "A * 2"}, {"C", "B"}});
    hauptMenueWaehlen(main, {"&Betriebswirtschaftliche Auswertungen", "Stammdaten", "test sonstiges", "Kennzahlenauswertungen..."});
    auto* b = offen<TfmEAGldAuswertungB>();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(aktuell(b->lvData), QStringLiteral("1"));
    // The formula of a changed column may name the columns before it; a new one all of them.
    QStringList namen;
    fenster<TfmEAGldAuswertungD>("fmEAGldAuswertungD", [&](TfmEAGldAuswertungD* d) {
        EXPECT_EQ(d->Modus(), eadAnsehen);
        EXPECT_FALSE(d->nbOk->isEnabled());
        EXPECT_FALSE(d->edBezeichnung->isEnabled());
        // End makes C the current column, which the click and double click below then hit.
        taste(d->vtSpalten, Qt::Key_End);
        fenster<TfmEAGldAuswSpalteD>("fmEAGldAuswSpalteD", [&](TfmEAGldAuswSpalteD* s) {
            namen = s->FormelVariablen();
            taste(s, Qt::Key_Escape);
        });
        // visualItemRect gives coordinates of the viewport, so the mouse events have to go to
        // viewport() and not to the tree widget itself.
        const QPoint p = d->vtSpalten->visualItemRect(d->vtSpalten->currentItem()).center();
        QTest::mouseClick(d->vtSpalten->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(d->vtSpalten->viewport(), Qt::LeftButton, {}, p);
        // OK is disabled in a view, which leaves Esc as the way out.
        taste(d, Qt::Key_Escape);
    });
    klick(b->nbAnsehen);
    // The first three names are values every formula can read. After them come the columns in
    // front of C; C itself is missing, so a formula cannot refer to its own column.
    EXPECT_EQ(namen, (QStringList {QStringLiteral("Wert"), QStringLiteral("Wert2"), QStringLiteral("ErgebnisSumme"), QStringLiteral("BEZEICHNUNG"),
                                   QStringLiteral("A"), QStringLiteral("B")}));
    fenster<TfmEAGldAuswertungD>("fmEAGldAuswertungD", [&](TfmEAGldAuswertungD* d) {
        EXPECT_EQ(d->Modus(), eadVorbild);
        EXPECT_EQ(d->edCode->text(), QStringLiteral("3"));
        EXPECT_EQ(d->edBezeichnung->text(), QStringLiteral("Monat"));
        EXPECT_EQ(liste(d), (QStringList {QStringLiteral("BEZEICHNUNG"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
        // A new column is added at the end, so all four existing columns stand before it and C is
        // offered too.
        fenster<TfmEAGldAuswSpalteD>("fmEAGldAuswSpalteD", [&](TfmEAGldAuswSpalteD* s) {
            namen = s->FormelVariablen();
            taste(s, Qt::Key_Escape);
        });
        klick(d->nbSpalteNew);
        // The description already reads "Monat" from the model; selecting it makes the typed text
        // replace it instead of being added to it.
        d->edBezeichnung->selectAll();
        tippe(d->edBezeichnung, QStringLiteral("Monat Kopie"));
        taste(d->edBezeichnung, Qt::Key_F12);
    });
    klick(b->nbVorbild);
    // mid(3) skips the three general values and leaves the column names.
    EXPECT_EQ(namen.mid(3), (QStringList {QStringLiteral("BEZEICHNUNG"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_EQ(aktuell(b->lvData), QStringLiteral("3")) << "the list stands on the copy";
    const int32_t kopie = b->Auswahl();
    ASSERT_NE(kopie, monat);
    // The formulas are taken over unchanged. B may go on naming A, as the copy is an evaluation of
    // its own with an A of its own; new matchcodes are needed only for copies inside the same
    // evaluation.
    EXPECT_EQ(gespeichert(kopie), (QStringList {QStringLiteral("BEZEICHNUNG="), QStringLiteral("A=Wert"), QStringLiteral("B=A * 2"), QStringLiteral("C=B")}));
    EXPECT_EQ(gespeichert(monat), (QStringList {QStringLiteral("A=Wert"), QStringLiteral("B=A * 2"), QStringLiteral("C=B")}))
        << "the model keeps its columns";
}

// Three copies in a row on one dialog, each changing the list the next one navigates in. They
// cover a formula that follows its copied column, a name ending in a number, and a name that is
// the beginning of another one.
TEST_F(EAGldAuswertungDefinition, CopiedColumnsGetMatchcodesOfTheirOwnAndReferToEachOther)
{
    // UMS is the beginning of UMS1 and of UMSATZ. UMSATZ is no column here and stands in the
    // formula of X only to show that a replacement inside a longer name does not happen.
    spalten(spalten4, {{"A", "Wert"}, {"B", "A * 2"}, {"UMS1", "Wert"}, {"UMS", "Wert"}, {"X", "UMS + UMSATZ + A"}});
    auto d = oeffnen(spalten4, eadAendern, true);
    ASSERT_EQ(liste(d.get()), (QStringList {QStringLiteral("BEZEICHNUNG"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("UMS1"), QStringLiteral("UMS"), QStringLiteral("X")}));

    // A and B: the copies follow B; B_2 refers to A_2.
    taste(d->vtSpalten, Qt::Key_Home);
    // Home stands on BEZEICHNUNG, the first Down on A, and Down with Shift extends the selection
    // to B.
    QTest::keyClick(d->vtSpalten, Qt::Key_Down);
    QTest::keyClick(d->vtSpalten, Qt::Key_Down, Qt::ShiftModifier);
    klick(d->nbCopy);
    EXPECT_EQ(liste(d.get()), (QStringList {QStringLiteral("BEZEICHNUNG"), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A_2"), QStringLiteral("B_2"),
                                            QStringLiteral("UMS1"), QStringLiteral("UMS"), QStringLiteral("X")}));
    EXPECT_EQ(ausgewaehlt(d.get()), (QStringList {QStringLiteral("A_2"), QStringLiteral("B_2")})) << "exactly the copies";
    // The last copy becomes current, so a further key press starts from there.
    EXPECT_EQ(d->vtSpalten->currentItem()->text(0), QStringLiteral("B_2"));

    // A number at the end is counted up.
    taste(d->vtSpalten, Qt::Key_Home);
    // Five steps down from BEZEICHNUNG: A, B, A_2, B_2, UMS1. The two copies made before are
    // counted here.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(d->vtSpalten, Qt::Key_Down);
    klick(d->nbCopy);
    // UMS1 becomes UMS2 and not UMS1_2, as its last character is already a number.
    EXPECT_EQ(ausgewaehlt(d.get()), QStringList {QStringLiteral("UMS2")});

    // Whole names only: the copy of X names UMS_2, never UMS_2ATZ.
    taste(d->vtSpalten, Qt::Key_End);
    // End stands on X, Shift and Up add UMS above it, so both are copied together.
    QTest::keyClick(d->vtSpalten, Qt::Key_Up, Qt::ShiftModifier);
    klick(d->nbCopy);
    // UMS has no number at its end and gets the suffix _2. That UMS2 exists already does not
    // matter, the two names differ.
    EXPECT_EQ(ausgewaehlt(d.get()), (QStringList {QStringLiteral("UMS_2"), QStringLiteral("X_2")}));

    taste(d->edBezeichnung, Qt::Key_F12);
    // In X_2 the name UMS was exchanged because UMS was copied along with X. A stays A, although
    // there is an A_2 by now: only the columns of the same copy step refer to each other. The
    // copies of the last step stand behind X, the last selected column.
    EXPECT_EQ(gespeichert(spalten4),
              (QStringList {QStringLiteral("BEZEICHNUNG="), QStringLiteral("A=Wert"), QStringLiteral("B=A * 2"), QStringLiteral("A_2=Wert"), QStringLiteral("B_2=A_2 * 2"),
                            QStringLiteral("UMS1=Wert"), QStringLiteral("UMS2=Wert"), QStringLiteral("UMS=Wert"),
                            QStringLiteral("X=UMS + UMSATZ + A"), QStringLiteral("UMS_2=Wert"), QStringLiteral("X_2=UMS_2 + UMSATZ + A")}));
}

// Goes through the list with the keys and looks at the info panel, then moves and deletes until
// one column is left. It checks after each step which column is selected, since the next button
// acts on that one.
TEST_F(EAGldAuswertungDefinition, ColumnsAreMovedDeletedAndDescribedInTheInfoPanel)
{
    // C is a description column, so the dialog adds none of its own and the list begins with A.
    // Each column has a different source or kind, which the panel has to name.
    spalten(spalten4, {{"A", "Wert"}, {"B", "Wert", eskKst}, {"C", "Wert", eskSachkonto, essBezeichnung}});
    auto d = oeffnen(spalten4, eadAendern, true);
    taste(d->vtSpalten, Qt::Key_Home);
    QTest::keyClick(d->vtSpalten, Qt::Key_Down);
    EXPECT_TRUE(d->pnInfo->isVisible());
    QStringList info;
    // B is the current column here. Its source eskKst shows up in the fourth label as cost
    // accounting by cost centre.
    for (QLabel* l : d->lbInfo)
        info << l->text();
    EXPECT_EQ(info, (QStringList {QStringLiteral("Monat"), QStringLiteral("Aktelles Monat"), QStringLiteral("Eine Spalte"),
                                  QStringLiteral("Kore-Saldo Kst"), QStringLiteral("Saldo")}))
        << "the record's own period is the current month";
    QTest::keyClick(d->vtSpalten, Qt::Key_Down);
    EXPECT_EQ(d->lbInfo[0]->text(), QStringLiteral("Bezeichnungsspalte"));
    EXPECT_TRUE(d->lbInfo[1]->text().isEmpty());

    // Moves C, which the last Down made current, in front of B.
    klick(d->nbSpalteUp);
    EXPECT_EQ(liste(d.get()), (QStringList {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B")}));
    EXPECT_EQ(ausgewaehlt(d.get()), QStringList {QStringLiteral("C")}) << "the selection follows";
    // C stands between A and B now, so B takes over the selection. After the next delete B was the
    // last row and the selection falls back to A.
    klick(d->nbSpalteDelete);
    EXPECT_EQ(liste(d.get()), (QStringList {QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(ausgewaehlt(d.get()), QStringList {QStringLiteral("B")}) << "the next one is selected";
    klick(d->nbSpalteDelete);
    EXPECT_EQ(ausgewaehlt(d.get()), QStringList {QStringLiteral("A")}) << "else the previous one";
    taste(d->edBezeichnung, Qt::Key_F12);
    // C was the description column and is gone. The save does not put another one in its place.
    EXPECT_EQ(gespeichert(spalten4), QStringList {QStringLiteral("A=Wert")});
}

// Follows one preset, the previous quarter, from the radio button through the info panel and the
// stored fields back to the radio button of a reopened dialog.
TEST_F(EAGldAuswertungDefinition, ThePeriodPageStoresItsPresetWhichTheInfoPanelNames)
{
    auto d = oeffnen(spalten4, eadAendern, true);
    fenster<TfmEAGldAuswSpalteD>("fmEAGldAuswSpalteD", [&](TfmEAGldAuswSpalteD* s) {
        EXPECT_EQ(s->pcSeiten->currentWidget(), s->tsZeitraum) << "the dialog opens on the period";
        EXPECT_TRUE(s->frDatum->rbZeitraum[1]->isChecked()) << "a new column runs from the from-month to the to-month";
        tippe(s->edBezeichnung, QStringLiteral("Vorquartal"));
        klick(s->frDatum->rbZeitraum[2]);
        // The first index is the period, the second the choice within it: 2 is the quarter and
        // [2][1] the previous quarter, as the panel texts below confirm.
        klick(s->frDatum->rbOption[2][1]);
        taste(s->edBezeichnung, Qt::Key_F12);
    });
    klick(d->nbSpalteNew);
    // The new column was added at the end of the list.
    taste(d->vtSpalten, Qt::Key_End);
    QStringList info;
    for (QLabel* l : d->lbInfo)
        info << l->text();
    // Fourth comes the source: a new column takes its data from the row, which the panel words as
    // the evaluation's choice.
    EXPECT_EQ(info, (QStringList {QStringLiteral("Quartal"), QStringLiteral("Vorquartal"), QStringLiteral("Eine Spalte"),
                                  QStringLiteral("laut. Auswertung"), QStringLiteral("Saldo")}));
    taste(d->edBezeichnung, Qt::Key_F12);
    TEAGldAuswSpalte r;
    r.GetPB()->SetStatusFilter({4, 9});
    int gefunden = 0;
    // The description column is passed over, as it has no period to check; gefunden makes sure
    // that the new column was really met.
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        if (int32_t(r.fEAGldAuswertung_ID) == spalten4 && r.LSpezialspalte_Nr() != essBezeichnung) {
            ++gefunden;
            // The previous quarter is stored as the quarter flag with an offset of -1 at both ends
            // and no offset in the year.
            EXPECT_TRUE(r.fQuartalsweise);
            EXPECT_EQ(r.fRelMonat_Von, -1);
            EXPECT_EQ(r.fRelMonat_Bis, -1);
            EXPECT_EQ(r.fRelJahr, 0);
        }
    EXPECT_EQ(gefunden, 1);

    // Opened again, the frame shows the preset.
    d = oeffnen(spalten4, eadAendern, true);
    taste(d->vtSpalten, Qt::Key_End);
    fenster<TfmEAGldAuswSpalteD>("fmEAGldAuswSpalteD", [&](TfmEAGldAuswSpalteD* s) {
        EXPECT_TRUE(s->frDatum->rbZeitraum[2]->isChecked());
        EXPECT_TRUE(s->frDatum->rbOption[2][1]->isChecked());
        taste(s, Qt::Key_Escape);
    });
    klick(d->nbSpalteEdit);
}

// The first part collects the proposals for four descriptions, cancelling each time; the second
// part types a matchcode by hand and goes on typing in the description to see that it is left
// alone.
TEST_F(EAGldAuswertungDefinition, TheMatchcodeFollowsTheDescriptionUntilTypedByHand)
{
    // Both the plain proposal and the one with _1 are taken, so the next free number is 2.
    spalten(spalten4, {{"UMSATZ_VORJAHR", "Wert"}, {"UMSATZ_VORJAHR_1", "Wert"}});
    auto d = oeffnen(spalten4, eadAendern, true);
    // The rules by example: "ab" is filled up with underscores to four characters, AB__. "1x" may
    // not begin with a digit, becomes _1X and then _1X_. In "Kosten (fix)" the blank and the
    // bracket together give one underscore, the closing bracket gives the last one.
    const struct {
        const char* bezeichnung;
        const char* matchcode;
    } faelle[] = {{"Umsatz/Vorjahr", "UMSATZ_VORJAHR_2"}, {"ab", "AB__"}, {"1x", "_1X_"}, {"Kosten (fix)", "KOSTEN_FIX_"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.bezeichnung);
        QString vorschlag;
        fenster<TfmEAGldAuswSpalteD>("fmEAGldAuswSpalteD", [&](TfmEAGldAuswSpalteD* s) {
            tippe(s->edBezeichnung, QString::fromUtf8(f.bezeichnung));
            vorschlag = s->edMatchcode->text();
            // Left with Esc, so the proposal is not added and the names taken stay the same for
            // the next case.
            taste(s->edBezeichnung, Qt::Key_Escape);
        });
        klick(d->nbSpalteNew);
        EXPECT_EQ(vorschlag, QString::fromLatin1(f.matchcode));
    }
    // A matchcode typed by hand stays, normalised when it is left.
    QString matchcode;
    fenster<TfmEAGldAuswSpalteD>("fmEAGldAuswSpalteD", [&](TfmEAGldAuswSpalteD* s) {
        tippe(s->edBezeichnung, QStringLiteral("Umsatz"));
        s->edMatchcode->selectAll();
        tippe(s->edMatchcode, QStringLiteral("eigen-1"));
        // Leaving the field is what normalises the entry: "eigen-1" turns into EIGEN_1.
        QTest::keyClick(s->edMatchcode, Qt::Key_Tab);
        // Typing goes on in the description after the matchcode was set by hand. Without the
        // protection the proposal would replace EIGEN_1 at this point.
        tippe(s->edBezeichnung, QStringLiteral(" neu"));
        matchcode = s->edMatchcode->text();
        taste(s->edBezeichnung, Qt::Key_F12);
    });
    klick(d->nbSpalteNew);
    EXPECT_EQ(matchcode, QStringLiteral("EIGEN_1"));
    EXPECT_EQ(liste(d.get()).last(), QStringLiteral("EIGEN_1"));
}

// Each refused entry has to bring its own message, leave the dialog open and add nothing to the
// list. The last part is the counter-check with an entry that looks like a duplicate but is the
// column itself.
TEST_F(EAGldAuswertungDefinition, TheColumnDialogRefusesWhatCannotBeStored)
{
    spalten(spalten4, {{"ALPHA", "Wert"}, {"BETA", "Wert"}});
    auto d = oeffnen(spalten4, eadAendern, true);
    // The first case leaves both fields empty and expects the message about the matchcode, which
    // fixes the order of the checks. In the third, "alpha" collides with ALPHA, so upper and lower
    // case make no difference.
    const struct {
        const char* bezeichnung;
        const char* matchcode;
        const char* meldung;
    } faelle[] = {{"", "", "Matchcode darf nicht leer sein!"},
                  {"", "NEU", "Bezeichnung darf nicht leer sein!"},
                  {"Zweite", "alpha", "Es gibt bereits eine Spalte mit diesem Matchcode!"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.meldung);
        bool offenNachOK = false;
        fenster<TfmEAGldAuswSpalteD>("fmEAGldAuswSpalteD", [&](TfmEAGldAuswSpalteD* s) {
            tippe(s->edBezeichnung, QString::fromUtf8(f.bezeichnung));
            // The description comes first because typing it also fills the matchcode. The proposal
            // is then cleared, so that the matchcode holds just what the case asks for.
            s->edMatchcode->clear();
            tippe(s->edMatchcode, QString::fromLatin1(f.matchcode));
            ui.services.ExpectMessage(QString::fromUtf8(f.meldung), mrOk);
            taste(s->edBezeichnung, Qt::Key_F12);
            // Taken between F12 and Esc: mrNone means that OK was refused. After Esc the result
            // would no longer tell.
            offenNachOK = s->ModalResult() == mrNone;
            taste(s->edBezeichnung, Qt::Key_Escape);
        });
        klick(d->nbSpalteNew);
        EXPECT_TRUE(offenNachOK) << "the dialog stays open";
        // Nothing pending means that the expected message really appeared.
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    EXPECT_EQ(liste(d.get()), (QStringList {QStringLiteral("BEZEICHNUNG"), QStringLiteral("ALPHA"), QStringLiteral("BETA")})) << "nothing came back";

    // A changed column's own matchcode is no conflict.
    taste(d->vtSpalten, Qt::Key_End);
    fenster<TfmEAGldAuswSpalteD>("fmEAGldAuswSpalteD", [&](TfmEAGldAuswSpalteD* s) {
        taste(s->edBezeichnung, Qt::Key_F12);
        EXPECT_EQ(s->ModalResult(), mrOk) << "BETA keeps BETA";
    });
    klick(d->nbSpalteEdit);
}

// The choice of data exists on the G/L page and on the cost-accounting page. The test switches on
// one page and reads the other, then checks how budget and quantity end up in one letter of the
// stored column.
TEST_F(EAGldAuswertungDefinition, DataKindsOfBothPagesMirrorEachOther)
{
    auto d = oeffnen(spalten4, eadAendern, true);
    QString datenArt;
    fenster<TfmEAGldAuswSpalteD>("fmEAGldAuswSpalteD", [&](TfmEAGldAuswSpalteD* s) {
        tippe(s->edBezeichnung, QStringLiteral("Budget"));
        s->pcSeiten->setCurrentWidget(s->tsFibu);
        klick(s->rbBudget);
        // Under a budget all four boxes are shown ticked and locked; going back to the balance
        // unlocks them with the ticks kept.
        for (QCheckBox* b : {s->cbEBSoll, s->cbEBHaben, s->cbSoll, s->cbHaben}) {
            EXPECT_TRUE(b->isChecked()) << b->text().toStdString();
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        }
        EXPECT_TRUE(s->rbBudgetKore->isChecked()) << "the twin on the cost-accounting page";
        klick(s->rbSaldo);
        for (QCheckBox* b : {s->cbEBSoll, s->cbEBHaben, s->cbSoll, s->cbHaben}) {
            EXPECT_TRUE(b->isChecked()) << b->text().toStdString();
            EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
        }
        // Debit is unticked on purpose before the budget is chosen again. The stored column must
        // have it set all the same, which the check of fSoll at the end proves.
        klick(s->cbSoll);
        // Budget and quantity on the cost-accounting page.
        s->pcSeiten->setCurrentWidget(s->tsKore);
        klick(s->rbBudgetKore);
        klick(s->cbKoreMenge);
        EXPECT_TRUE(s->rbBudget->isChecked());
        EXPECT_TRUE(s->cbMenge->isChecked());
        taste(s->edBezeichnung, Qt::Key_F12);
        // Read while the dialog still exists, after F12 has taken the entries into the item. T is
        // the budget with quantity, B further down the budget alone.
        datenArt = s->Itm().Rec->LDatenArt();
    });
    klick(d->nbSpalteNew);
    EXPECT_EQ(datenArt, QStringLiteral("T"));

    // Unchecking the quantity leaves the budget; the column reopens as it was stored.
    taste(d->vtSpalten, Qt::Key_End);
    fenster<TfmEAGldAuswSpalteD>("fmEAGldAuswSpalteD", [&](TfmEAGldAuswSpalteD* s) {
        EXPECT_TRUE(s->rbBudgetKore->isChecked());
        EXPECT_TRUE(s->cbKoreMenge->isChecked());
        s->pcSeiten->setCurrentWidget(s->tsKore);
        // Unticks the quantity on the cost-accounting page; the box on the G/L page has to follow.
        klick(s->cbKoreMenge);
        EXPECT_FALSE(s->cbMenge->isChecked());
        taste(s->edBezeichnung, Qt::Key_F12);
        datenArt = s->Itm().Rec->LDatenArt();
    });
    klick(d->nbSpalteEdit);
    EXPECT_EQ(datenArt, QStringLiteral("B"));
    taste(d->edBezeichnung, Qt::Key_F12);
    TEAGldAuswSpalte s;
    s.GetPB()->SetStatusFilter({4, 9});
    // Skips the description column the dialog added and looks at the one column made here.
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
        if (int32_t(s.fEAGldAuswertung_ID) == spalten4 && s.LSpezialspalte_Nr() != essBezeichnung) {
            EXPECT_EQ(s.LDatenArt(), QStringLiteral("B"));
            EXPECT_TRUE(s.fSoll) << "a budget has no debit/credit split";
        }
}

// Fills in the display page, with the format set looked up by code, by a code that does not exist
// and by the browse. The result is checked on a copy of the column and once more in the reopened
// dialog.
TEST_F(EAGldAuswertungDefinition, TheDisplayPageStoresWidthFormatAndMedia)
{
    // The ID is kept because the column stores the ID of the set, while the dialog shows and
    // accepts its code 3.
    const int32_t fett = qktest::MandantTestDb::Insert<TEAFormatierung>([](TEAFormatierung& f) {
        f.SFormatGruppe_Nr(eafSpalte);
        f.fCode = 3;
        f.SBezeichnung(QStringLiteral("Fett"));
    })->fID;
    qktest::MandantTestDb::Insert<TEAFormatierung>([](TEAFormatierung& f) {
        f.SFormatGruppe_Nr(eafSpalte);
        f.fCode = 5;
        f.SBezeichnung(QStringLiteral("Kursiv"));
    });
    // A line format of another group is no column format.
    qktest::MandantTestDb::Insert<TEAFormatierung>([](TEAFormatierung& f) {
        f.SFormatGruppe_Nr(eafReihe);
        f.fCode = 7;
        f.SBezeichnung(QStringLiteral("Zeile"));
    });
    auto d = oeffnen(spalten4, eadAendern, true);
    // A copy made inside the handler, as the dialog's own item goes away with the dialog.
    TEAGldAuswDefinition::TSpalte neu;
    fenster<TfmEAGldAuswSpalteD>("fmEAGldAuswSpalteD", [&](TfmEAGldAuswSpalteD* s) {
        tippe(s->edBezeichnung, QStringLiteral("Breit"));
        s->pcSeiten->setCurrentWidget(s->tsAnzeige);
        EXPECT_TRUE(s->edSpaltenbreiteDruck->text().isEmpty()) << "no width shows empty";
        tippe(s->edSpaltenbreiteDruck, qktest::Zahl("25.5"));
        // Code 4 does not exist among the column formats. Leaving the field looks it up, finds
        // nothing and empties the field.
        tippe(s->edFormatierung, QStringLiteral("4"));
        QTest::keyClick(s->edFormatierung, Qt::Key_Tab);
        EXPECT_TRUE(s->edFormatierung->text().isEmpty()) << "no column format 4";
        // F4 lists the column format sets only, standing on the typed one; the chosen one is
        // looked up.
        tippe(s->edFormatierung, QStringLiteral("5"));
        // Declared inside the handler and passed on by pointer. That is sound because F4 below
        // opens and closes the browse before this scope ends.
        QStringList gelistet;
        QString steht;
        // Column 1 of the list holds the code.
        imBrowseWaehlen("fmEAFormatierungSpaltenB", 1, QStringLiteral("3"), &steht, &gelistet);
        taste(s->edFormatierung, Qt::Key_F4);
        // The browse was the active window; the column dialog has to become active again before
        // further keys are sent to it.
        QApplication::setActiveWindow(s);
        EXPECT_EQ(ui.services.Pending(), 0);
        // The browse opened on 5, the code typed before, and the handler then moved to 3.
        EXPECT_EQ(steht, QStringLiteral("5"));
        EXPECT_TRUE(gelistet.contains(QStringLiteral("3")) && !gelistet.contains(QStringLiteral("7"))) << gelistet.join(u',').toStdString();
        EXPECT_EQ(s->edFormatierung->text(), QStringLiteral("3"));
        EXPECT_EQ(s->lbFormatierung->text(), QStringLiteral("Fett"));
        // The export box is ticked in a new column, so this click turns it off. The print box is
        // not touched and stays on, while the click on the main-column box turns that one on.
        klick(s->cbFuerExport);
        klick(s->cbHauptSpalte);
        taste(s->edBezeichnung, Qt::Key_F12);
        neu.Assign(s->Itm());
    });
    klick(d->nbSpalteNew);
    EXPECT_EQ(neu.Rec->fSpaltenbreiteDruck, Currency::FromDouble(25.5));
    EXPECT_EQ(neu.Rec->fEAFormatierung_ID, fett);
    EXPECT_FALSE(neu.Rec->fFuerExport);
    EXPECT_TRUE(neu.Rec->fFuerDruck);
    EXPECT_TRUE(neu.Rec->fHauptSpalte);
    // Opened again the page shows what was stored.
    taste(d->vtSpalten, Qt::Key_End);
    fenster<TfmEAGldAuswSpalteD>("fmEAGldAuswSpalteD", [&](TfmEAGldAuswSpalteD* s) {
        // Typed as 25.5, shown with two decimals.
        EXPECT_EQ(s->edSpaltenbreiteDruck->text(), qktest::Zahl("25.50"));
        EXPECT_EQ(s->edFormatierung->text(), QStringLiteral("3"));
        EXPECT_EQ(s->lbFormatierung->text(), QStringLiteral("Fett"));
        EXPECT_FALSE(s->cbFuerExport->isChecked());
        taste(s, Qt::Key_Escape);
    });
    klick(d->nbSpalteEdit);
}

// Opens columns of different kinds and confirms them, with or without a click on the description
// box. Formula and info columns have no box of their own on the page, so their kind could get lost
// on OK without any message.
TEST_F(EAGldAuswertungDefinition, ASpecialColumnKeepsItsKindUnlessTheBoxSaysOtherwise)
{
    spalten(spalten4, {{"F", "Wert", eskSachkonto, essFormel}, {"I", "Wert", eskSachkonto, essInfo}, {"W", "Wert"}});
    auto d = oeffnen(spalten4, eadAendern, true);
    // The numbers are rows of the list, where row 0 is the added BEZEICHNUNG. The order counts:
    // the third case makes W a description column and the fourth, on the same row, takes it back
    // to a value column.
    const struct {
        int zeile;
        bool bezeichnung;
        TEAGliederungSpezialSpalte danach;
    } faelle[] = {{1, false, essFormel}, {2, false, essInfo}, {3, true, essBezeichnung}, {3, true, essWerte}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.zeile);
        taste(d->vtSpalten, Qt::Key_Home);
        for (int i = 0; i < f.zeile; ++i)
            QTest::keyClick(d->vtSpalten, Qt::Key_Down);
        fenster<TfmEAGldAuswSpalteD>("fmEAGldAuswSpalteD", [&](TfmEAGldAuswSpalteD* s) {
            s->pcSeiten->setCurrentWidget(s->tsAnzeige);
            if (f.bezeichnung)
                klick(s->cbBezeichnungsspalte);
            taste(s->edBezeichnung, Qt::Key_F12);
        });
        klick(d->nbSpalteEdit);
        // Read from the evaluation in memory, which counts from 0 including BEZEICHNUNG just like
        // the list. Nothing has to be saved for this check.
        EXPECT_EQ(d->Auswertung().GetItemAlive(f.zeile)->Rec->LSpezialspalte_Nr(), f.danach);
    }
}

// Works through the cost-accounting page from top to bottom in one dialog: which choices switch
// each other, how the sum cost centre and the line below it are picked, and what the slider means.
// The tail calls SubSelectGld directly for a case the page does not reach here.
TEST_F(EAGldAuswertungDefinition, TheCostAccountingPageSetsAllocationsProfitCentreAndSumLines)
{
    // Writes one line of a structure tree. A root has root 0 and is found in the dialog by its
    // position as code; daten marks a line for single accounts or units instead of a sum.
    const auto summe = [](TEAGliederungArt art, int32_t code, const char* bez, int32_t root, int32_t vorgaenger, bool daten, const char* sort) {
        return qktest::MandantTestDb::Insert<TEAGliederung>([&](TEAGliederung& g) {
            g.SArt_Nr(art);
            g.fPosIndex = code;
            g.fIstRoot = root == 0;
            g.fRoot_ID = root;
            g.fVorgaenger_ID = vorgaenger;
            g.fIstDaten = daten;
            g.SLinearSort(QString::fromLatin1(sort));
            g.SBezeichnung(QString::fromUtf8(bez));
        })->fID;
    };
    // The tree: root 1 has the sum line "Verwaltung", which has the data line "Kostenstelle 100".
    // Root 2 has nothing below it.
    const int32_t kst1 = summe(gtSuKst, 1, "Alle Kostenstellen", 0, 0, false, "1");
    const int32_t kst2 = summe(gtSuKst, 2, "Werk Süd", 0, 0, false, "2");
    const int32_t verwaltung = summe(gtSuKst, 0, "Verwaltung", kst1, kst1, false, "1.1");
    summe(gtSuKst, 0, "Kostenstelle 100", kst1, verwaltung, true, "1.1.1");
    auto d = oeffnen(spalten4, eadAendern, true);
    // Hides the fixture's method of the same name within this test, so the stored columns cannot
    // be listed here by that name.
    TEAGldAuswDefinition::TSpalte gespeichert;
    fenster<TfmEAGldAuswSpalteD>("fmEAGldAuswSpalteD", [&](TfmEAGldAuswSpalteD* s) {
        tippe(s->edBezeichnung, QStringLiteral("Kosten"));
        klick(s->rbKostenrechnung);
        // With cost accounting as the source the G/L page has nothing to set and its tab
        // disappears.
        EXPECT_FALSE(s->pcSeiten->isTabVisible(s->pcSeiten->indexOf(s->tsFibu)));
        EXPECT_TRUE(s->rbKoart->isChecked()) << "cost types when nothing was chosen";
        s->pcSeiten->setCurrentWidget(s->tsKore);
        QApplication::processEvents();
        // A profit centre with single cost centres moves to the row's profit centre; cost
        // centres allocate without charging off, cost objects do both.
        klick(s->rbPrf);
        EXPECT_TRUE(s->edPrfRoot->isVisible());
        klick(s->rbKst);
        EXPECT_TRUE(s->rbPrfLautDatenauswahl->isChecked());
        EXPECT_TRUE(s->cbUmlegen->isChecked());
        EXPECT_FALSE(s->cbWaelzen->isChecked());
        klick(s->rbKtr);
        EXPECT_TRUE(s->cbUmlegen->isChecked());
        EXPECT_TRUE(s->cbWaelzen->isChecked());
        // The two boxes depend on each other. Clearing the allocation clears the charge-off too,
        // and ticking the charge-off brings the allocation back, so both are ticked after this
        // passage.
        klick(s->cbUmlegen);
        EXPECT_FALSE(s->cbWaelzen->isChecked()) << "no charge-off without allocation";
        klick(s->cbWaelzen);
        EXPECT_TRUE(s->cbUmlegen->isChecked());
        // Going back to cost centres sets their defaults again, allocation on and charge-off off.
        // These are the values expected in the stored column.
        klick(s->rbKst);
        EXPECT_TRUE(s->edKstRoot->isVisible());
        EXPECT_FALSE(s->edKtrRoot->isVisible());

        // Without a sum cost centre the column is refused.
        ui.services.ExpectMessage(QStringLiteral("Bitte eine Summenkostenstelle auswählen!"), mrOk);
        taste(s->edBezeichnung, Qt::Key_F12);
        EXPECT_EQ(s->ModalResult(), mrNone) << "the dialog stays open";

        // The root by its code, then a sum line below it; data lines are never offered.
        tippe(s->edKstRoot, QStringLiteral("1"));
        // Tab leaves the field, and that looks the code up and shows its description.
        QTest::keyClick(s->edKstRoot, Qt::Key_Tab);
        EXPECT_EQ(s->lbKstRoot->text(), QStringLiteral("Alle Kostenstellen"));
        EXPECT_TRUE(s->edSubKst->text().isEmpty());
        QStringList angeboten;
        // The button opens the choice as a modal window; the handler notes what the tree offers
        // before it picks the first line. The root is missing as well, so "Verwaltung" is the one
        // entry.
        mitModalem<QDialog>(s->nbSubKst, [&angeboten](QDialog* w) {
            auto* tree = w->findChild<QTreeWidget*>(QStringLiteral("vtGliederung"));
            // ASSERT returns from the enclosing function, here from the handler and not from the
            // test. This needs a handler without a return value.
            ASSERT_NE(tree, nullptr);
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                angeboten << (*it)->text(0);
            tree->setCurrentItem(tree->topLevelItem(0));
            QTest::keyClick(tree, Qt::Key_Return);
        });
        EXPECT_EQ(angeboten, QStringList {QStringLiteral("Verwaltung")});
        EXPECT_EQ(s->edSubKst->text(), QStringLiteral("Verwaltung"));
        // The code of the current root keeps the sub-line; another root replaces it.
        s->edKstRoot->selectAll();
        tippe(s->edKstRoot, QStringLiteral("1"));
        QTest::keyClick(s->edKstRoot, Qt::Key_Tab);
        EXPECT_EQ(s->edSubKst->text(), QStringLiteral("Verwaltung"));
        // Another root, picked from the list of the sum cost centres.
        QStringList roots;
        mitModalem<QDialog>(s->nbKstRoot, [&roots](QDialog* w) {
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Summenkostenstellen"));
            auto* lv = w->findChild<QTreeWidget*>(QStringLiteral("lvData"));
            ASSERT_NE(lv, nullptr);
            roots = spalte(lv, 1);
            EXPECT_EQ(aktuell(lv), QStringLiteral("1")) << "on the current root";
            // The list stands on root 1, so Down reaches root 2. With it the old sub-line is
            // dropped, as it belongs to the other tree.
            QTest::keyClick(lv, Qt::Key_Down);
            QTest::keyClick(lv, Qt::Key_Return);
        });
        EXPECT_EQ(roots, (QStringList {QStringLiteral("Alle Kostenstellen"), QStringLiteral("Werk Süd")}));
        EXPECT_EQ(s->edKstRoot->text(), QStringLiteral("2"));
        EXPECT_EQ(s->lbKstRoot->text(), QStringLiteral("Werk Süd"));
        EXPECT_TRUE(s->edSubKst->text().isEmpty());
        // The same field holds either the root or a line below it. An empty sub-line therefore
        // means that the ID of the root itself is stored.
        EXPECT_EQ(s->Itm().Rec->fExtKstGliederung_ID, kst2);
        // The levels are named.
        s->tbKstLevel->setValue(-1);
        EXPECT_EQ(s->lbKstLevel->text(), QStringLiteral("Alle Kostenstellen einzeln"));
        s->tbKstLevel->setValue(2);
        EXPECT_EQ(s->lbKstLevel->text(), QStringLiteral("Untersummen: 2 Hierarchiestufen"));
        s->tbKstLevel->setValue(0);
        EXPECT_EQ(s->lbKstLevel->text(), QStringLiteral("Ausgewählte Summe"));
        // Set once more, because 0 was the last value tried; the record is expected to hold 2.
        s->tbKstLevel->setValue(2);
        taste(s->edBezeichnung, Qt::Key_F12);
        gespeichert.Assign(s->Itm());
    });
    klick(d->nbSpalteNew);
    const TEAGldAuswSpalte& r = *gespeichert.Rec;
    EXPECT_EQ(r.LExtKoreAusZeile_Nr(), eskKst);
    EXPECT_EQ(r.fExtKstGliederung_ID, kst2);
    EXPECT_EQ(r.fExtKstDatenLevel, 2);
    EXPECT_TRUE(r.fExtPrfAusZeile);
    // No structure of its own, since the profit centre comes from the row.
    EXPECT_EQ(r.fExtPrfGliederung_ID, 0);
    EXPECT_TRUE(r.fKore_Umlegen);
    EXPECT_FALSE(r.fKore_Waelzen);

    // Confirming the sub-line choice without a line sets the root again.
    TEAGldAuswSpalte spalte;
    spalte.Init();
    spalte.fExtKstGliederung_ID = verwaltung;
    // Queued before the call below, which blocks in its own event loop. The timer fires inside
    // that loop, when the choice is the active modal window.
    QTimer::singleShot(0, [] {
        auto* w = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(w, nullptr);
        auto* tree = w->findChild<QTreeWidget*>(QStringLiteral("vtGliederung"));
        tree->clearSelection();
        w->accept();
    });
    // OK without a line counts as a choice: the result is true, and "Verwaltung" is replaced by
    // its root kst1.
    EXPECT_TRUE(TfmEAGldAuswSpalteD::SubSelectGld(nullptr, gtSuKst, spalte));
    EXPECT_EQ(spalte.fExtKstGliederung_ID, kst1);
}

// The data selection of a row uses the column dialog in a reduced form. The first half has columns
// that leave nothing to the row, the second one evaluation whose column leaves both choices to it;
// the records in between show how such a selection is stored.
TEST_F(EAGldAuswertungDefinition, TheRowDataSelectionOffersOnlyWhatAColumnTakesFromTheRow)
{
    // Every column has its own cost-accounting selection and profit centre.
    spalten(monat, {{"A", "Wert", eskSachkonto}, {"B", "Wert", eskKoart}});
    zeile(monat, guv);
    auto d = oeffnen(monat);
    fenster<TfmEAGldAuswSpalteD>("fmEAGldAuswSpalteD", [&](TfmEAGldAuswSpalteD* s) {
        // A row has neither a matchcode nor a period, so both are hidden.
        EXPECT_FALSE(s->pnMatchcode->isVisible());
        EXPECT_FALSE(s->pcSeiten->isTabVisible(s->pcSeiten->indexOf(s->tsZeitraum)));
        EXPECT_TRUE(s->rbKostenrechnung->isChecked());
        // The locked page still shows a valid state, and confirming it stores exactly this: cost
        // types, with the profit centre from the row.
        EXPECT_TRUE(s->rbKoart->isChecked());
        EXPECT_FALSE(s->rbSachkonto->isEnabled());
        for (QWidget* w : std::initializer_list<QWidget*> {s->rbKst, s->rbKtr, s->rbKostenrechnung, s->rbPrf})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        // An empty matchcode and description are accepted here.
        taste(s->rbKoart, Qt::Key_F12);
    });
    klick(d->nbDatenauswahl);
    // The first OK only takes the selection into the evaluation; the record is written with this
    // one.
    taste(d->edBezeichnung, Qt::Key_F12);
    EXPECT_EQ(d->ModalResult(), mrOk);

    TEAGldAuswZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    // The helper zeile() does not hand back the ID of its row, so it is looked up here. The
    // variable hides that helper for the rest of the test.
    int32_t zeile = 0;
    for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
        if (int32_t(z.fEAGldAuswertung_ID) == monat)
            zeile = z.fID;
    ASSERT_NE(zeile, 0);
    TEAGldAuswSpalte s;
    s.GetPB()->SetStatusFilter({4, 9});
    int daten = 0;
    // Data selections lie in the same table as columns; the row ID is what makes them one.
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
        if (int32_t(s.fEAGldAuswZeile_ID) == zeile) {
            ++daten;
            EXPECT_EQ(s.fEAGldAuswertung_ID, monat) << "linked to the evaluation and its row";
            EXPECT_EQ(s.fPosIndex, 0) << "outside the evaluation's columns";
            EXPECT_EQ(s.LExtKoreAusZeile_Nr(), eskKoart);
            EXPECT_TRUE(s.fExtPrfAusZeile);
        }
    EXPECT_EQ(daten, 1);
    // The new record must not turn up among the columns of the evaluation.
    EXPECT_EQ(gespeichert(monat), (QStringList {QStringLiteral("BEZEICHNUNG="), QStringLiteral("A=Wert"), QStringLiteral("B=Wert")}));

    // With a column taking its cost accounting from the row the choices open up.
    const int32_t acht = ausDerZeile();
    d = oeffnen(acht);
    fenster<TfmEAGldAuswSpalteD>("fmEAGldAuswSpalteD", [&](TfmEAGldAuswSpalteD* s) {
        // The column of this evaluation leaves both choices to the row, so the buttons that were
        // locked before are available.
        EXPECT_TRUE(s->rbSachkonto->isEnabled());
        EXPECT_TRUE(s->rbSachkonto->isChecked()) << "a new row data selection reads G/L accounts";
        EXPECT_TRUE(s->rbKostenrechnung->isEnabled());
        EXPECT_TRUE(s->rbPrf->isEnabled());
        taste(s->rbSachkonto, Qt::Key_Escape);
    });
    klick(d->nbDatenauswahl);
}

// Two rules for the row selection. First, a chosen profit-centre line is kept or dropped on OK
// depending on the source of the data; then a structure restricted to cost accounting settles the
// source itself.
TEST_F(EAGldAuswertungDefinition, AProfitCentreLineAndACostOnlyStructureDecideTheRowSelection)
{
    // Position 1 is the code typed into the profit-centre field below, and the ID is what the row
    // selection has to store.
    const int32_t prf = qktest::MandantTestDb::Insert<TEAGliederung>([](TEAGliederung& g) {
        g.SArt_Nr(gtSuPrf);
        g.fPosIndex = 1;
        g.fIstRoot = true;
        g.SLinearSort(QStringLiteral("1"));
        g.SBezeichnung(QStringLiteral("Alle Profitcenter"));
    })->fID;
    // Only cost accounting may be read from this structure.
    const int32_t nurKore = qktest::MandantTestDb::Insert<TEAGliederung>([](TEAGliederung& g) {
        g.SArt_Nr(gtKennzahlen);
        g.fPosIndex = 5;
        g.fIstRoot = true;
        g.SLinearSort(QStringLiteral("5"));
        g.SBezeichnung(QStringLiteral("Kore-Kennzahlen"));
        // The restriction is stored in the structure, not in the evaluation; a row is bound by it
        // as soon as it points to this structure.
        g.fDatenEinschraenkung_ID = qklayout::SEnum(int32_t(gdKore), EIDTEAGliederungDatenEinschraenkung);
    })->fID;
    const int32_t acht = ausDerZeile();
    auto d = oeffnen(acht);
    // A profit-centre line stays only with "Profitcenter:" and data from cost accounting.
    const struct {
        QRadioButton* TfmEAGldAuswSpalteD::*quelle;
        bool bleibt;
    } faelle[] = {{&TfmEAGldAuswSpalteD::rbKostenrechnung, true}, {&TfmEAGldAuswSpalteD::rbSachkonto, false}};
    for (const auto& f : faelle) {
        // Starts at -1, so the 0 expected in the second case cannot come from a handler that never
        // ran.
        int32_t gespeichert = -1;
        fenster<TfmEAGldAuswSpalteD>("fmEAGldAuswSpalteD", [&](TfmEAGldAuswSpalteD* s) {
            klick(s->rbKostenrechnung);
            s->pcSeiten->setCurrentWidget(s->tsKore);
            klick(s->rbPrf);
            // The second pass opens with the selection the first one confirmed, so an existing
            // code has to be typed over.
            s->edPrfRoot->selectAll();
            tippe(s->edPrfRoot, QStringLiteral("1"));
            QTest::keyClick(s->edPrfRoot, Qt::Key_Tab);
            EXPECT_EQ(s->lbPrfRoot->text(), QStringLiteral("Alle Profitcenter"));
            // Pressed last, after the line was chosen with cost accounting as the source. In the
            // second case this switches to G/L accounts while the line is still entered.
            klick(s->*f.quelle);
            taste(s->rbPrf, Qt::Key_F12);
            // Read after F12, when the dialog has settled what it stores: the line's ID with cost
            // accounting, 0 with G/L accounts.
            gespeichert = s->Itm().Rec->fExtPrfGliederung_ID;
        });
        klick(d->nbDatenauswahl);
        EXPECT_EQ(gespeichert, f.bleibt ? prf : 0);
    }

    // On a structure for cost accounting only the row reads cost accounting; its choices stay open.
    d.reset();
    {
        // The structure is exchanged in the record behind the dialog's back, which is why the old
        // dialog was let go before and a new one is opened after it.
        TEAGldAuswZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
            if (int32_t(z.fEAGldAuswertung_ID) == acht) {
                z.fEAGliederung_ID = nurKore;
                z.GetPB()->Update();
                break;
            }
    }
    d = oeffnen(acht);
    fenster<TfmEAGldAuswSpalteD>("fmEAGldAuswSpalteD", [&](TfmEAGldAuswSpalteD* s) {
        // Cost accounting is preset and G/L accounts are locked by the structure, while the column
        // still leaves cost centre and profit centre to the row.
        EXPECT_TRUE(s->rbKostenrechnung->isChecked());
        EXPECT_FALSE(s->rbSachkonto->isEnabled());
        EXPECT_TRUE(s->rbKst->isEnabled());
        EXPECT_TRUE(s->rbPrf->isEnabled());
        taste(s, Qt::Key_Escape);
    });
    klick(d->nbDatenauswahl);
}

// Opens the column dialog directly, in the variant for the result window, twice on the same data.
// The first round enters a range of cost centres open at its upper end, the second reopens it,
// closes the range and adds profit centres.
TEST_F(EAGldAuswertungDefinition, FromTheResultWindowTheRowSelectionTakesRangesOfSingleUnits)
{
    qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& k) {
        k.SCode(QStringLiteral("100"));
        k.SBezeichnung(QStringLiteral("Verwaltung"));
    });
    qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& k) {
        k.SCode(QStringLiteral("200"));
        k.SBezeichnung(QStringLiteral("Vertrieb"));
    });
    const int32_t acht = ausDerZeile();
    // Serves the dialog as its manager through a plain pointer, so it has to outlive each dialog
    // opened below.
    TEAGldAuswDefinition def;
    ASSERT_TRUE(def.Load(acht));
    // One round of the dialog. The three settings are made before SetItm hands over the data, and
    // daten is changed only after OK, so a cancelled round would leave it as it was. As it is
    // passed by reference, the second round goes on from the result of the first.
    const auto bearbeiten = [&](TEAGldAuswDefinition::TSpalte& daten, auto treiber) {
        TfmEAGldAuswSpalteD d;
        d.mgr = &def;
        d.IstZeilenDaten = true;
        d.IstBeiKennzahlenanzeige = true;
        d.SetItm(&daten);
        // Has to be registered before ShowModal, which blocks until the handler has closed the
        // window.
        fenster<TfmEAGldAuswSpalteD>("fmEAGldAuswSpalteD", treiber);
        if (d.ShowModal() == mrOk)
            daten.Assign(d.Itm());
    };
    TEAGldAuswDefinition::TSpalte daten;
    daten.SetMeToSimple(szrJahr, szeNicht, 1);
    bearbeiten(daten, [](TfmEAGldAuswSpalteD* s) {
        klick(s->rbKostenrechnung);
        s->pcSeiten->setCurrentWidget(s->tsKore);
        klick(s->rbKst);
        // Without a sum line a range of single cost centres, split into them.
        EXPECT_TRUE(s->cbKstKtrVonBis->isChecked());
        EXPECT_TRUE(s->cbKstEinzeln->isChecked());
        EXPECT_TRUE(s->pnKstVonBis->isVisible());
        EXPECT_FALSE(s->edKstRoot->isVisible());
        EXPECT_FALSE(s->pnKoartVonBis->isVisible()) << "the structure reads no cost types";
        tippe(s->edKstVon, QStringLiteral("100"));
        QTest::keyClick(s->edKstVon, Qt::Key_Tab);
        EXPECT_EQ(s->lbKstVon->text(), QStringLiteral("Verwaltung"));
        // No cost centre has this code. It is cleared on leaving the field, which leaves the upper
        // end open.
        tippe(s->edKstBis, QStringLiteral("999"));
        QTest::keyClick(s->edKstBis, Qt::Key_Tab);
        EXPECT_TRUE(s->edKstBis->text().isEmpty()) << "an unknown code is cleared";
        taste(s->edKstVon, Qt::Key_F12);
        EXPECT_EQ(s->ModalResult(), mrOk) << "a range needs no sum cost centre";
    });
    EXPECT_EQ(daten.Auswahl[eacKstVon], QStringLiteral("100"));
    // An open end is stored as the greatest possible string and not as an empty one, so a
    // comparison from 100 to the end covers all higher codes. MinString does the same for the
    // lower end.
    EXPECT_EQ(daten.Auswahl[eacKstBis], MaxString()) << "an open upper end";
    EXPECT_EQ(daten.Rec->fExtKstDatenLevel, -1);
    EXPECT_EQ(daten.Rec->LExtKoreAusZeile_Nr(), eskKst);

    // Reopened, the range shows as entered; one sum instead of single cost centres; profit
    // centres by an open range.
    bearbeiten(daten, [this](TfmEAGldAuswSpalteD* s) {
        s->pcSeiten->setCurrentWidget(s->tsKore);
        EXPECT_TRUE(s->cbKstKtrVonBis->isChecked());
        EXPECT_EQ(s->edKstVon->text(), QStringLiteral("100"));
        // The stored greatest string is turned back into an empty field and not shown.
        EXPECT_TRUE(s->edKstBis->text().isEmpty());
        // F4 in the upper end browses the cost centres; the chosen one is looked up.
        imBrowseWaehlen("fmKostenstelleB", 0, QStringLiteral("200"));
        taste(s->edKstBis, Qt::Key_F4);
        QApplication::setActiveWindow(s);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(s->edKstBis->text(), QStringLiteral("200"));
        EXPECT_EQ(s->lbKstBis->text(), QStringLiteral("Vertrieb"));
        // Taking the tick away asks for one sum over the range, level 0 instead of -1.
        klick(s->cbKstEinzeln);
        // No end of the profit-centre range is filled in, so the smallest and the greatest string
        // are expected below.
        klick(s->rbPrf);
        EXPECT_TRUE(s->cbPrfVonBis->isChecked());
        EXPECT_TRUE(s->pnPrfVonBis->isVisible());
        taste(s->rbPrf, Qt::Key_F12);
    });
    EXPECT_EQ(daten.Rec->fExtKstDatenLevel, 0);
    EXPECT_EQ(daten.Auswahl[eacKstVon], QStringLiteral("100"));
    EXPECT_EQ(daten.Auswahl[eacKstBis], QStringLiteral("200"));
    EXPECT_EQ(daten.Auswahl[eacPrfVon], MinString());
    EXPECT_EQ(daten.Auswahl[eacPrfBis], MaxString());
    EXPECT_EQ(daten.Rec->fExtPrfGliederung_ID, 0);
}

// An evaluation either names a column definition or has columns of its own. The test takes one
// evaluation through both states and back and checks each time that the other kind is gone from
// the records.
TEST_F(EAGldAuswertungDefinition, AnEvaluationUsesTheColumnsOfItsColumnDefinitionOrItsOwn)
{
    // The evaluation has a column of its own and names definition 12 as well. The dialog goes by
    // the reference, and OWN is the column that has to vanish on saving.
    spalten(spalten12, {{"J", "Wert"}, {"V", "Wert"}});
    spalten(stichtag, {{"OWN", "Wert"}});
    auto d = oeffnen(stichtag);
    EXPECT_EQ(d->pcSpalten->currentWidget(), d->tsSpaltendefinition) << "it names column definition 12";
    EXPECT_EQ(d->edExtSpalten->text(), QStringLiteral("12"));
    EXPECT_EQ(d->lbExtSpalten->text(), QStringLiteral("Zwölf Spalten"));

    // An empty choice is refused on this page.
    d->edExtSpalten->clear();
    // The empty field is refused in two places with different texts, first by the copy button and
    // then by F12. Each message is registered right before its trigger.
    ui.services.ExpectMessage(QStringLiteral("Eine Spaltendefinition muss ausgewäht sein!"), mrOk);
    klick(d->nbCopySpaltendef);
    ui.services.ExpectMessage(QStringLiteral("Es muss eine Spaltendefinition ausgewählt sein!"), mrOk);
    taste(d->edBezeichnung, Qt::Key_F12);
    EXPECT_EQ(d->ModalResult(), mrNone) << "the dialog stays open";
    EXPECT_EQ(ui.services.Pending(), 0);

    // Chosen from the list of column definitions and saved: the own columns go.
    mitModalem<TfmEAGldSpaltendefinitionB>(d->nbExtSpalten, [](TfmEAGldSpaltendefinitionB* b) {
        tippe(b->edFind, QStringLiteral("15"));
        QTest::keyClick(b->edFind, Qt::Key_Return);
    });
    EXPECT_EQ(d->edExtSpalten->text(), QStringLiteral("15"));
    taste(d->edBezeichnung, Qt::Key_F12);
    EXPECT_EQ(d->ModalResult(), mrOk);
    // OWN was deleted from the table and not just ignored.
    EXPECT_TRUE(gespeichert(stichtag).isEmpty());
    TEAGldAuswertung a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyID(stichtag);
    a.GetPB()->Curr();
    EXPECT_EQ(a.fSpaltenAusGldAusw_ID, spalten15);

    // Copying the columns of column definition 12, then a new column: the evaluation defines
    // its own columns again.
    d = oeffnen(stichtag);
    d->edExtSpalten->selectAll();
    tippe(d->edExtSpalten, QStringLiteral("12"));
    klick(d->nbCopySpaltendef);
    d->pcSpalten->setCurrentWidget(d->tsSpaltenDefinieren);
    // Definition 12 has no description column in its records, so the dialog puts BEZEICHNUNG in
    // front here too.
    EXPECT_EQ(liste(d.get()), (QStringList {QStringLiteral("BEZEICHNUNG"), QStringLiteral("J"), QStringLiteral("V")}));
    fenster<TfmEAGldAuswSpalteD>("fmEAGldAuswSpalteD", [](TfmEAGldAuswSpalteD* s) {
        tippe(s->edBezeichnung, QStringLiteral("Abw"));
        taste(s->edBezeichnung, Qt::Key_F12);
    });
    klick(d->nbSpalteNew);
    // Adding a column of its own clears the reference, as the two exclude each other.
    EXPECT_TRUE(d->edExtSpalten->text().isEmpty());
    taste(d->edBezeichnung, Qt::Key_F12);
    // "Abw" was filled up to ABW_ in the column dialog. J and V were copied without going through
    // it and keep their short names.
    EXPECT_EQ(gespeichert(stichtag), (QStringList {QStringLiteral("BEZEICHNUNG="), QStringLiteral("J=Wert"), QStringLiteral("V=Wert"), QStringLiteral("ABW_=Wert")}));
    EXPECT_EQ(gespeichert(spalten12), (QStringList {QStringLiteral("J=Wert"), QStringLiteral("V=Wert")})) << "the definition keeps its own";
    // The record object still holds the values of the earlier read, so it has to be fetched again.
    a.SetKeyID(stichtag);
    a.GetPB()->Curr();
    EXPECT_EQ(a.fSpaltenAusGldAusw_ID, 0);
}

// Starts from an empty new definition and repairs one point after the other, so each F12 gets as
// far as the next check: code, description, columns, and last a code that is in use.
TEST_F(EAGldAuswertungDefinition, TheDefinitionRefusesAnEmptyCodeDescriptionOrColumnList)
{
    // A new column definition starts from the template choice; "Kein Vorbild" starts it empty.
    ui.services.ExpectModal(QStringLiteral("fmEAGldSyncAuswahl"), [](TFormBase* f) {
        static_cast<TfmEAGldSyncAuswahl*>(f)->nbKeinVorbild->click();
    });
    auto d = oeffnen(0, eadNeu, true);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Spaltendefinition"));
    EXPECT_EQ(d->edCode->text(), QStringLiteral("16")) << "one past the column definitions";
    EXPECT_FALSE(d->pcSpalten->isTabVisible(d->pcSpalten->indexOf(d->tsSpaltendefinition)));
    EXPECT_TRUE(d->nbExport->isVisible()) << "a column definition can become a template";
    d->edCode->clear();
    ui.services.ExpectMessage(QStringLiteral("Code darf nicht leer sein!"), mrOk);
    taste(d->edBezeichnung, Qt::Key_F12);
    tippe(d->edCode, QStringLiteral("16"));
    ui.services.ExpectMessage(QStringLiteral("Bezeichnung darf nicht leer sein!"), mrOk);
    taste(d->edBezeichnung, Qt::Key_F12);
    tippe(d->edBezeichnung, QStringLiteral("Neu"));
    // Without the description column it starts with.
    taste(d->vtSpalten, Qt::Key_Home);
    // BEZEICHNUNG is the one column of a new definition; without it the list is empty.
    klick(d->nbSpalteDelete);
    ui.services.ExpectMessage(QStringLiteral("Es muss mindestens eine Spalte definiert sein!"), mrOk);
    taste(d->edBezeichnung, Qt::Key_F12);
    // A code another column definition holds.
    fenster<TfmEAGldAuswSpalteD>("fmEAGldAuswSpalteD", [](TfmEAGldAuswSpalteD* s) {
        tippe(s->edBezeichnung, QStringLiteral("Wert"));
        taste(s->edBezeichnung, Qt::Key_F12);
    });
    klick(d->nbSpalteNew);
    d->edCode->selectAll();
    tippe(d->edCode, QStringLiteral("12"));
    ui.services.ExpectMessage(QStringLiteral("Code 12 existiert bereits."), mrOk);
    taste(d->edBezeichnung, Qt::Key_F12);
    EXPECT_EQ(d->ModalResult(), mrNone) << "the dialog stays open";
    EXPECT_EQ(ui.services.Pending(), 0);
    // The ID is given on writing, so 0 proves that none of the refused attempts reached the table.
    EXPECT_EQ(d->Auswertung().ID(), 0) << "nothing written";
}

// Three forms are stored, of which one fits. The other two differ from it in one point each, the
// language or the list, so the test shows that both are filtered.
TEST_F(EAGldAuswertungDefinition, ThePrintFormIsChosenAmongTheFormsOfTheEvaluationList)
{
    // The code is what the user sees and types, the returned ID what an evaluation stores. The
    // parameter liste hides the helper of that name inside this function.
    const auto formular = [](int16_t liste, int32_t code, int32_t sprache, const char* variante) {
        return qktest::MandantTestDb::Insert<TBaseFormular>([&](TBaseFormular& f) {
            f.SKategorie_Nr(fkGLD);
            f.fListen_ID = liste;
            f.fCode = code;
            f.fSprache_ID = sprache;
            f.SVariante(QString::fromUtf8(variante));
        })->fID;
    };
    const int32_t quer = formular(108, 7, 0, "Querformat BWA");
    formular(108, 8, 3, "Englisch BWA");
    formular(93, 9, 0, "Anlagenspiegel");
    spalten(monat, {{"A", "Wert"}});
    auto d = oeffnen(monat);
    QStringList gelistet;
    ui.services.ExpectModal(QStringLiteral("fmFormularB"), [&gelistet](TFormBase* form) {
        auto* b = static_cast<TfmFormularB*>(form);
        // The handler gets the form before it is shown and brings it up itself, since the key
        // press below needs a visible and active window with the focus in the list.
        form->show();
        QApplication::setActiveWindow(b);
        b->lvData->setFocus();
        QApplication::processEvents();
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
            gelistet << b->lvData->topLevelItem(i)->text(3);
        // Column 3 holds the variant. When nothing is found, value(0) gives a null pointer instead
        // of reading past an empty list, and the expectations below fail.
        b->lvData->setCurrentItem(b->lvData->findItems(QStringLiteral("Querformat BWA"), Qt::MatchExactly, 3).value(0));
        QTest::keyClick(b->lvData, Qt::Key_Return);
    });
    klick(d->nbDruckformular);
    EXPECT_TRUE(gelistet.contains(QStringLiteral("Querformat BWA"))) << gelistet.join(u'|').toStdString();
    EXPECT_FALSE(gelistet.contains(QStringLiteral("Englisch BWA"))) << "no form of a language";
    EXPECT_FALSE(gelistet.contains(QStringLiteral("Anlagenspiegel"))) << "no form of another list";
    EXPECT_EQ(d->edDruckformular->text(), QStringLiteral("7"));
    EXPECT_EQ(d->lbDruckformular->text(), QStringLiteral("Querformat BWA"));
    taste(d->edBezeichnung, Qt::Key_F12);
    TEAGldAuswertung a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyID(monat);
    a.GetPB()->Curr();
    // The field shows code 7, the record has the ID of the form.
    EXPECT_EQ(a.fDruck_Formular_ID, quer);
}

// An evaluation with the GUID of a template counts as derived. The test sets this mark directly in
// the record and then tries the ways into the data: buttons, a double click on a column and the
// text editor.
TEST_F(EAGldAuswertungDefinition, ADerivedEvaluationShowsItsColumnsReadOnly)
{
    spalten(monat, {{"A", "Wert"}});
    {
        // Its own block, so that the record is written and released before the dialog loads it.
        TEAGldAuswertung a;
        a.GetPB()->SetStatusFilter({4, 9});
        a.SetKeyID(monat);
        a.GetPB()->Curr();
        a.SBase_GUID(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
        a.SBase_Info(QStringLiteral("Monats-BWA"));
        a.GetPB()->Update();
    }
    auto d = oeffnen(monat);
    EXPECT_TRUE(d->lbAbgeleitet->isVisible());
    EXPECT_EQ(d->lbVorlage->text(), QStringLiteral("Vorlage: Monats-BWA"));
    for (QWidget* w : std::initializer_list<QWidget*> {d->nbSpalteEdit, d->nbSpalteDelete, d->nbSpalteNew, d->edCode, d->edBezeichnung, d->nbCopy})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    // A double click shows the column without letting it change.
    bool gesperrt = false;
    fenster<TfmEAGldAuswSpalteD>("fmEAGldAuswSpalteD", [&](TfmEAGldAuswSpalteD* s) {
        gesperrt = !s->edBezeichnung->isEnabled() && !s->rbSaldo->isEnabled();
        taste(s, Qt::Key_Escape);
    });
    const QPoint p = d->vtSpalten->visualItemRect(d->vtSpalten->topLevelItem(0)).center();
    QTest::mouseClick(d->vtSpalten->viewport(), Qt::LeftButton, {}, p);
    QTest::mouseDClick(d->vtSpalten->viewport(), Qt::LeftButton, {}, p);
    EXPECT_TRUE(gesperrt);
    // Its texts are shown, not edited.
    bool nurLesen = false;
    ui.services.ExpectModal(QStringLiteral("fmEAGldExprEd"), [&nurLesen](TFormBase* form) {
        auto* e = static_cast<TfmEAGldExprEd*>(form);
        e->show();
        QApplication::processEvents();
        nurLesen = !e->meExpression->isEnabled();
        e->btAbbrechen->click();
    });
    // Opens the editor for one of the evaluation's texts; the button stays usable because the text
    // may be read.
    QTest::mouseClick(d->nbTexte[1], Qt::LeftButton);
    EXPECT_TRUE(nurLesen);
}

// The attribute "Mandant" of an evaluation as the client stores it; empty without one.
static QString merkmal(int32_t auswertung)
{
    // Reads the stored state, independent of open dialogs. A missing record and a missing
    // attribute description return texts of their own, so neither can be taken for an empty value.
    TEAGldAuswertung a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyID(auswertung);
    a.GetPB()->Curr();
    if (a.GetPB()->status() != 0)
        return QStringLiteral("(none)");
    const TMandantMerkmalBeschreibung* mb = MandantMerkmale()->LMB(&a, QStringLiteral("Mandant"));
    return mb ? MandantMerkmale()->LMerkmal(&a, *mb).trimmed() : QStringLiteral("(no description)");
}

// The value passes two windows before it is stored: the attributes window and the definition
// dialog. The table of cases cancels in each of them once, and the end checks that a new
// evaluation does not share the value of another.
TEST_F(EAGldAuswertungDefinition, TheEvaluationsAttributesAreEnteredByMerkmAndStoredWhenItIsSaved)
{
    // The client's attribute descriptions, loaded as the client's opening loads them.
    CreateMandantMerkmale();
    // Frees the global attribute descriptions even when an ASSERT leaves the test early.
    const auto freigeben = qScopeGuard([] { FreeMandantMerkmale(); });
    hauptMenueWaehlen(main, {"&Betriebswirtschaftliche Auswertungen", "Stammdaten", "test sonstiges", "Kennzahlenauswertungen..."});
    auto* b = offen<TfmEAGldAuswertungB>();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(aktuell(b->lvData), QStringLiteral("1"));
    fenster<TfmEAGldAuswertungD>("fmEAGldAuswertungD", [](TfmEAGldAuswertungD* d) {
        EXPECT_FALSE(d->nbMerkmale->isVisible()) << "the table has no attributes yet";
        taste(d, Qt::Key_Escape);
    });
    klick(b->nbAendern);
    // Inserted only after the first dialog has shown that the button stays hidden while the table
    // has no attribute.
    qktest::MandantTestDb::Insert<TBaseMerkmalBeschreibung>([](TBaseMerkmalBeschreibung& m) {
        m.STableName(TMandantMerkmale::MBTabellenname(TEAGldAuswertung::StaticClass()));
        m.SBezeichnung(QStringLiteral("Mandant"));
        m.STyp_Nr(mtText);
        m.fOrdnung = 1;
    });
    // The descriptions were loaded at the start of the test, so the new one is unknown until they
    // are read again.
    MandantMerkmale()->NeuLaden();
    spalten(monat, {{"A", "Wert"}});
    // The attributes window that opens next: the value typed over the shown one, then the key.
    const auto imMerkmalFenster = [this](const QString& wert, Qt::Key ende, QString* vorher) {
        ui.services.ExpectModal(QStringLiteral("fmMerkmalD"), [=](TFormBase* m) {
            m->show();
            QApplication::processEvents();
            // The input field is made for each attribute and carries the attribute's description
            // in its object name.
            auto* e = static_cast<TfmMerkmalD*>(m)->sbMerkmale()->findChild<QLineEdit*>(QStringLiteral("edMerkmal_Mandant"));
            ASSERT_NE(e, nullptr);
            if (vorher)
                *vorher = e->text().trimmed();
            e->selectAll();
            tippe(e, wert);
            QTest::keyClick(e, ende);
        });
    };
    // Typed in the attributes window: Esc there, or Esc in the definition, keeps nothing; OK in
    // both stores the value with the evaluation.
    const struct {
        const char* wert;
        bool uebernehmen, speichern;
        const char* gespeichert;
    } faelle[] = {{"Huber", false, true, ""}, {"Maier", true, false, ""}, {"Gruber", true, true, "Gruber"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.wert);
        fenster<TfmEAGldAuswertungD>("fmEAGldAuswertungD", [&](TfmEAGldAuswertungD* d) {
            ASSERT_TRUE(d->nbMerkmale->isVisible());
            ASSERT_TRUE(d->nbMerkmale->isEnabled());
            imMerkmalFenster(QString::fromLatin1(f.wert), f.uebernehmen ? Qt::Key_F12 : Qt::Key_Escape, nullptr);
            // Alt+M as typed: the button's mnemonic clicks it after its short animation.
            QApplication::setActiveWindow(d);
            // Puts the focus in the column list, so the shortcut is tried from a widget other than
            // the button itself.
            d->vtSpalten->setFocus();
            qt_handleKeyEvent(d->windowHandle(), QEvent::KeyPress, Qt::Key_M, Qt::AltModifier);
            qt_handleKeyEvent(d->windowHandle(), QEvent::KeyRelease, Qt::Key_M, Qt::AltModifier);
            // The click that follows the mnemonic comes with a delay, so the event loop has to run
            // for a while before the result is checked.
            QTest::qWait(250);
            EXPECT_EQ(ui.services.Pending(), 0);
            taste(d->edBezeichnung, f.speichern ? Qt::Key_F12 : Qt::Key_Escape);
        });
        klick(b->nbAendern);
        EXPECT_EQ(merkmal(monat), QString::fromLatin1(f.gespeichert));
    }
    // Shown in a view, the value cannot be changed there.
    fenster<TfmEAGldAuswertungD>("fmEAGldAuswertungD", [](TfmEAGldAuswertungD* d) {
        EXPECT_TRUE(d->nbMerkmale->isVisible());
        EXPECT_FALSE(d->nbMerkmale->isEnabled());
        taste(d, Qt::Key_Escape);
    });
    klick(b->nbAnsehen);
    // A new evaluation stores its value under its own record; the other keeps its own.
    int32_t neu = 0;
    // A text no window would show. Had the attributes window not opened, the comparison with the
    // empty string would fail.
    QString vorher = QStringLiteral("(not shown)");
    fenster<TfmEAGldAuswertungD>("fmEAGldAuswertungD", [&](TfmEAGldAuswertungD* d) {
        tippe(d->edBezeichnung, QStringLiteral("Mit Merkmal"));
        d->pcSpalten->setCurrentWidget(d->tsSpaltenDefinieren);
        imMerkmalFenster(QStringLiteral("Neu"), Qt::Key_F12, &vorher);
        klick(d->nbMerkmale);
        taste(d->edBezeichnung, Qt::Key_F12);
        // The ID exists only after F12. The attribute was entered before that, so the save has to
        // attach it to the record it has just made.
        neu = d->Auswertung().ID();
    });
    klick(b->nbNeu);
    ASSERT_NE(neu, 0);
    EXPECT_EQ(vorher, QString()) << "a new evaluation starts without the value of another";
    EXPECT_EQ(merkmal(neu), QStringLiteral("Neu"));
    EXPECT_EQ(merkmal(monat), QStringLiteral("Gruber"));
}

// The formula collection of the client with one line, UMSATZ.
static void formelsammlung()
{
    // Builds a small tree in memory, a root and one line with the matchcode UMSATZ. The line gets
    // its parent in the constructor, and the single Speichern on the root writes both.
    TEAGliederungEx formeln;
    formeln.InitAsNewSumme(gtFormeln);
    formeln.Rec().SBezeichnung(QStringLiteral("Formelsammlung"));
    formeln.Rec().fPosIndex = 1;
    auto* umsatz = new TEAGliederungEx(&formeln);
    umsatz->InitAsNewSumme(gtFormeln);
    umsatz->Rec().SBezeichnung(QStringLiteral("Umsatz"));
    umsatz->Rec().SMatchcode(QStringLiteral("UMSATZ"));
    formeln.Speichern();
}

// Uses the expression editor in three places, for a column formula, a column heading and the texts
// of the evaluation. A name that cannot be read is tried first, then the accepted texts are
// followed into the records.
TEST_F(EAGldAuswertungDefinition, FormulasHeadingsAndTextsAreWrittenInTheExpressionEditor)
{
    // UMSATZ is neither a column of this evaluation nor a general value. It is this collection
    // that makes the formula below readable, while UMSATX stays unknown.
    formelsammlung();
    spalten(monat, {{"A", "Wert"}, {"B", "A * 2"}});
    auto d = oeffnen(monat);
    // In the expression editor: the variables offered, then the text typed and confirmed.
    const auto editor = [this](const QString& text, QStringList* variablen = nullptr) {
        ui.services.ExpectModal(QStringLiteral("fmEAGldExprEd"), [text, variablen](TFormBase* form) {
            auto* e = static_cast<TfmEAGldExprEd*>(form);
            e->show();
            QApplication::setActiveWindow(e);
            QApplication::processEvents();
            if (variablen)
                for (int i = 0; i < e->lvProps->topLevelItemCount(); ++i)
                    *variablen << e->lvProps->topLevelItem(i)->text(0);
            e->meExpression->setFocus();
            // Ctrl+A selects the present text, so the typing replaces it.
            QTest::keyClick(e->meExpression, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(e->meExpression, text);
            QTest::keyClick(e->meExpression, Qt::Key_F12);
        });
    };
    QStringList variablen;
    fenster<TfmEAGldAuswSpalteD>("fmEAGldAuswSpalteD", [&](TfmEAGldAuswSpalteD* s) {
        EXPECT_EQ(s->edFormel->text(), QStringLiteral("A * 2"));
        // A name the formula cannot read is refused and the editor stays open.
        ui.services.ExpectModal(QStringLiteral("fmEAGldExprEd"), [this](TFormBase* form) {
            auto* e = static_cast<TfmEAGldExprEd*>(form);
            e->show();
            QApplication::setActiveWindow(e);
            QApplication::processEvents();
            e->meExpression->setFocus();
            QTest::keyClick(e->meExpression, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(e->meExpression, QStringLiteral("= A + UMSATX"));
            ui.services.ExpectMessage(QString(), mrOk);
            QTest::keyClick(e->meExpression, Qt::Key_F12);
            EXPECT_TRUE(e->isVisible());
            EXPECT_EQ(e->meExpression->textCursor().selectedText(), QStringLiteral("UMSATX"));
            QTest::keyClick(e->meExpression, Qt::Key_Escape);
        });
        QTest::mouseClick(s->nbFormel, Qt::LeftButton);
        EXPECT_EQ(s->edFormel->text(), QStringLiteral("A * 2")) << "cancelled: the formula stays";
        editor(QStringLiteral("= A * 2 + UMSATZ + Wert2"), &variablen);
        QTest::mouseClick(s->nbFormel, Qt::LeftButton);
        EXPECT_EQ(s->edFormel->text(), QStringLiteral("= A * 2 + UMSATZ + Wert2"));
        s->pcSeiten->setCurrentWidget(s->tsUeberschriften);
        editor(QStringLiteral("= \"Vorjahr\""));
        // Index 1 is the second heading. Buttons and fields count from 0, the record fields from
        // 1, so the text is found in LUeberschrift2 below.
        QTest::mouseClick(s->nbUeberschrift[1], Qt::LeftButton);
        EXPECT_EQ(s->edUeberschrift[1]->text(), QStringLiteral("= \"Vorjahr\""));
        taste(s->edBezeichnung, Qt::Key_F12);
    });
    const auto b = d->vtSpalten->findItems(QStringLiteral("B"), Qt::MatchExactly);
    ASSERT_EQ(b.size(), 1);
    // B has to be current before the edit button is pressed, which works on the current column.
    d->vtSpalten->setCurrentItem(b.front());
    klick(d->nbSpalteEdit);
    // The column formula reads the columns before it, not itself.
    EXPECT_TRUE(variablen.contains(QStringLiteral("A"))) << variablen.join(u',').toStdString();
    EXPECT_TRUE(variablen.contains(QStringLiteral("ErgebnisSumme"))) << variablen.join(u',').toStdString();
    EXPECT_FALSE(variablen.contains(QStringLiteral("B"))) << variablen.join(u',').toStdString();
    // The six texts of the evaluation.
    editor(QStringLiteral("= \"Summe \" + System.AuswertungInfo.Bezeichnung"));
    // The button with index 3 belongs to the text of the grand total, the one with index 0 to the
    // first heading. The second heading is not touched and is expected to be empty.
    QTest::mouseClick(d->nbTexte[3], Qt::LeftButton);
    editor(QStringLiteral("= \"Seite\""));
    QTest::mouseClick(d->nbTexte[0], Qt::LeftButton);
    taste(d->edBezeichnung, Qt::Key_F12);

    // Saved, the short matchcode is padded like every matchcode a formula names.
    EXPECT_TRUE(gespeichert(monat).contains(QStringLiteral("B___== A * 2 + UMSATZ + Wert2"))) << gespeichert(monat).join(u'|').toStdString();
    TEAGldAuswertung a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyID(monat);
    a.GetPB()->Curr();
    ASSERT_EQ(a.GetPB()->status(), 0);
    EXPECT_EQ(a.LGesamtsummeText(), QStringLiteral("= \"Summe \" + System.AuswertungInfo.Bezeichnung"));
    EXPECT_EQ(a.LUeberschrift1(), QStringLiteral("= \"Seite\""));
    EXPECT_EQ(a.LUeberschrift2(), QString());
    TEAGldAuswSpalte sp;
    sp.GetPB()->SetStatusFilter({4, 9});
    for (sp.GetPB()->First(); sp.GetPB()->status() == 0; sp.GetPB()->Next())
        if (int32_t(sp.fEAGldAuswertung_ID) == monat && sp.LMatchcode() == QStringLiteral("B___"))
            EXPECT_EQ(sp.LUeberschrift2(), QStringLiteral("= \"Vorjahr\""));
}


// A format set passes three stages: the format dialog, the column dialog and the evaluation. The
// test cancels at the first two in turn before it confirms all of them, reads the stored set and
// finally empties it again. The bold font of the button shows each time whether the column has a
// set of its own.
TEST_F(EAGldAuswertungDefinition, AColumnsOwnFormatsAreEditedAsACopyAndSavedWithTheEvaluation)
{
    spalten(monat, {{"A", "Wert"}, {"B", "A * 2"}});
    auto d = oeffnen(monat);
    // Called before every opening of the column, as the edit button works on the current one. It
    // looks for both spellings and insists on exactly one hit.
    const auto spalteB = [&] {
        // Saved, the matchcode is padded.
        auto b = d->vtSpalten->findItems(QStringLiteral("B"), Qt::MatchExactly);
        b += d->vtSpalten->findItems(QStringLiteral("B___"), Qt::MatchExactly);
        ASSERT_EQ(b.size(), 1);
        d->vtSpalten->setCurrentItem(b.front());
    };
    // The manager's list can have empty places, which are left out here. The pointers belong to
    // the format dialog, so they are fetched again after each change.
    const auto optionFrames = [](TfmEAFormatierungD* f) {
        std::vector<TfrmEAFormatOption*> r;
        for (const auto& o : f->GUIMgr->Frames())
            if (o)
                r.push_back(o);
        return r;
    };
    // The format dialog on the column's set: `aendern` works on its first level, then OK or Esc
    // (a change cancelled is not kept when the dialog asks).
    const auto formate = [&](bool ok, const std::function<void(TfmEAFormatierungD*)>& aendern) {
        // ok and aendern are copied, because they are parameters of a call that has returned by
        // the time the dialog opens. The rest is captured by reference and lives in the test
        // itself.
        ui.services.ExpectModal(QStringLiteral("fmEAFormatierungD"), [&, ok, aendern](TFormBase* form) {
            auto* f = static_cast<TfmEAFormatierungD*>(form);
            f->show();
            QApplication::setActiveWindow(f);
            QApplication::processEvents();
            aendern(f);
            // The question whether to save comes only after a change. Registering it without one
            // would leave an expected message that never appears.
            if (!ok && f->dirtyData())
                ui.services.ExpectMessage(QStringLiteral("speichern?"), mrNo);
            f->vtLevel->setFocus();
            QTest::keyClick(f->vtLevel, ok ? Qt::Key_F12 : Qt::Key_Escape);
        });
    };
    const auto fett = [&](TfmEAFormatierungD* f) {
        EXPECT_FALSE(f->edCode->isVisible()) << "the column's set has no code";
        EXPECT_EQ(f->GUIMgr->Zusatzvariablen, QStringLiteral("BEZEICHNUNG,A")) << "conditions name the columns before it";
        EXPECT_EQ(f->vtLevel->currentItem()->text(0), QStringLiteral("Werte"));
        // Makes fett a check as well: it can be used a second time only if the set of the
        // cancelled round is really gone.
        EXPECT_TRUE(optionFrames(f).empty());
        QToolButton* neu = nullptr;
        // The buttons for adding an option carry the type of the option in the property "tag", so
        // the one for bold is found without relying on its text or place.
        for (QToolButton* b : f->AddButtons)
            if (b->property("tag").toInt() == eaftFont_Bold)
                neu = b;
        ASSERT_NE(neu, nullptr);
        taste(neu, Qt::Key_Space);
        QApplication::processEvents();
        const auto fs = optionFrames(f);
        ASSERT_EQ(fs.size(), 1u);
        taste(static_cast<TfrmEAFormatOptionBoolean*>(fs[0])->rbYES, Qt::Key_Space);
    };
    // Opens the format dialog from the display page and returns when it is closed. One call of
    // formate has to precede it; afterwards the column dialog is made active again for the next
    // keys.
    const auto ben = [](TfmEAGldAuswSpalteD* s) {
        s->pcSeiten->setCurrentWidget(s->tsAnzeige);
        QApplication::processEvents();
        taste(s->nbCustomEAFormat, Qt::Key_Space);
        QApplication::processEvents();
        QApplication::setActiveWindow(s);
    };

    // A set confirmed in the format dialog is dropped with the column dialog's Esc.
    spalteB();
    fenster<TfmEAGldAuswSpalteD>("fmEAGldAuswSpalteD", [&](TfmEAGldAuswSpalteD* s) {
        EXPECT_FALSE(s->nbCustomEAFormat->font().bold());
        formate(true, fett);
        ben(s);
        EXPECT_TRUE(s->nbCustomEAFormat->font().bold());
        taste(s->edBezeichnung, Qt::Key_Escape);
    });
    klick(d->nbSpalteEdit);
    // A set cancelled in the format dialog changes nothing; confirmed, OK takes it into the column.
    spalteB();
    fenster<TfmEAGldAuswSpalteD>("fmEAGldAuswSpalteD", [&](TfmEAGldAuswSpalteD* s) {
        EXPECT_FALSE(s->nbCustomEAFormat->font().bold()) << "the cancelled column kept no set";
        // Cancelled after a change, so formate also answers the question about saving with no, and
        // the button stays in normal type.
        formate(false, fett);
        ben(s);
        EXPECT_FALSE(s->nbCustomEAFormat->font().bold());
        formate(true, fett);
        ben(s);
        EXPECT_TRUE(s->nbCustomEAFormat->font().bold());
        taste(s->edBezeichnung, Qt::Key_F12);
    });
    klick(d->nbSpalteEdit);
    // Opened again, the dialog shows the column's set.
    spalteB();
    fenster<TfmEAGldAuswSpalteD>("fmEAGldAuswSpalteD", [&](TfmEAGldAuswSpalteD* s) {
        EXPECT_TRUE(s->nbCustomEAFormat->font().bold());
        // Only looks and leaves with Esc. As nothing is changed, no question appears.
        formate(false, [&](TfmEAFormatierungD* f) {
            const auto fs = optionFrames(f);
            ASSERT_EQ(fs.size(), 1u);
            EXPECT_EQ(fs[0]->formatOptionType(), eaftFont_Bold);
            EXPECT_TRUE(static_cast<TfrmEAFormatOptionBoolean*>(fs[0])->rbYES->isChecked());
        });
        ben(s);
        taste(s->edBezeichnung, Qt::Key_Escape);
    });
    klick(d->nbSpalteEdit);
    taste(d->edBezeichnung, Qt::Key_F12);

    // Saved with the evaluation: the column names its own set, which holds the bold values.
    const auto eigenesFormat = [this](const QString& matchcode) -> std::unique_ptr<TEAFormatMgr> {
        TEAGldAuswSpalte sp;
        sp.GetPB()->SetStatusFilter({4, 9});
        for (sp.GetPB()->First(); sp.GetPB()->status() == 0; sp.GetPB()->Next())
            if (int32_t(sp.fEAGldAuswertung_ID) == monat && sp.LMatchcode().startsWith(matchcode) && sp.fEACstFormatierung_ID != 0) {
                EXPECT_TRUE(sp.LHasCustomEAFormatierung());
                auto m = std::make_unique<TEAFormatMgr>(efgiCustomSpalte, QStringLiteral("Test"));
                m->LoadFromDB(sp.fEACstFormatierung_ID);
                return m;
            }
        return nullptr;
    };
    EXPECT_EQ(eigenesFormat(QStringLiteral("A")), nullptr);
    auto m = eigenesFormat(QStringLiteral("B"));
    ASSERT_NE(m, nullptr);
    TEAFormatOptionList* werte = m->Level().FindByLevel(1);
    ASSERT_NE(werte, nullptr);
    ASSERT_EQ(werte->Count(), 1);
    EXPECT_EQ(werte->Items(0)->formatOptionType(), eaftFont_Bold);
    // J is the stored form of the option's yes button.
    EXPECT_EQ(werte->Items(0)->WertAsString(), QStringLiteral("J"));

    // Its last option removed, the column has no set of its own any more.
    d = oeffnen(monat);
    spalteB();
    fenster<TfmEAGldAuswSpalteD>("fmEAGldAuswSpalteD", [&](TfmEAGldAuswSpalteD* s) {
        EXPECT_TRUE(s->nbCustomEAFormat->font().bold()) << "read back from the stored evaluation";
        // Removing the last option and confirming must clear the reference of the column, not
        // leave an empty set behind.
        formate(true, [&](TfmEAFormatierungD* f) {
            const auto fs = optionFrames(f);
            ASSERT_EQ(fs.size(), 1u);
            taste(fs[0]->nbDelete, Qt::Key_Space);
            // The removed frame is deleted with deleteLater, and processEvents alone does not
            // carry out such deferred deletions here. Sending them explicitly lets the next look
            // at the frames find none.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
            EXPECT_TRUE(optionFrames(f).empty());
        });
        ben(s);
        EXPECT_FALSE(s->nbCustomEAFormat->font().bold());
        taste(s->edBezeichnung, Qt::Key_F12);
    });
    klick(d->nbSpalteEdit);
    taste(d->edBezeichnung, Qt::Key_F12);
    EXPECT_EQ(eigenesFormat(QStringLiteral("B")), nullptr);
}

namespace {

// Finds a menu command of a window by its text. If it is missing, the failure is noted and a new
// action without effect is returned, owned by the window, so the caller can still trigger it and
// the test goes on to its next expectation.
QAction* aktion(QWidget* w, const char* text)
{
    for (QAction* a : w->actions())
        if (a->text() == QString::fromUtf8(text))
            return a;
    ADD_FAILURE() << "no command " << text;
    return new QAction(w);
}

} // namespace

// One definition takes two ways to another: as a template, which a new definition is derived from
// and stays bound to, and as a file, whose columns are read into an existing definition that stays
// editable.
TEST_F(EAGldAuswertungDefinition, AColumnDefinitionBecomesATemplateGoesToAFileAndComesBack)
{
    QTemporaryDir vorlagen, tmp;
    const QString vorherUSR = ProgImportOrdnerUSR;
    // The folder of the templates is a global setting and is pointed at a temporary directory. The
    // guard below is declared last and so runs first, putting the setting back before the
    // directory is deleted.
    ProgImportOrdnerUSR = vorlagen.path() + u'/';
    const auto zurueck = qScopeGuard([vorherUSR] { ProgImportOrdnerUSR = vorherUSR; });
    // Brings its own description column, so the dialog adds none and the columns can be compared
    // as they are.
    spalten(spalten12, {{"BEZ", "", eskSachkonto, essBezeichnung}, {"UMS", "Wert"}, {"DOPPELT", "UMS * 2"}});
    spalten(spalten15, {{"X", "Wert"}});
    const QStringList zwoelf {QStringLiteral("BEZ="), QStringLiteral("UMS=Wert"), QStringLiteral("DOPPELT=UMS * 2")};
    const QString datei = tmp.filePath(QStringLiteral("SP012.zbw"));
    hauptMenueWaehlen(main, {"&Betriebswirtschaftliche Auswertungen", "Stammdaten", "Formulargestaltung", "Spaltendefinitionen..."});
    auto* b = offen<TfmEAGldSpaltendefinitionB>();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(spalte(b->lvData, 0), (QStringList {QStringLiteral("4"), QStringLiteral("12"), QStringLiteral("15")}));

    // "als Vorbild" stores the saved columns; the file command writes them to the file.
    QString guid, vorher, nachher;
    // Starts as true, the opposite of what is expected, so that a handler that did not run is
    // noticed.
    bool nochEinmal = true;
    // Row 1 of the list is code 12, as the check above has fixed the order 4, 12, 15.
    b->lvData->setCurrentItem(b->lvData->topLevelItem(1));
    fenster<TfmEAGldAuswertungD>("fmEAGldAuswertungD", [&](TfmEAGldAuswertungD* d) {
        vorher = d->nbExport->text();
        klick(d->nbExport);
        nachher = d->nbExport->text();
        nochEinmal = d->nbExport->isEnabled();
        // Read after the export, as this is the GUID the template is found by from now on.
        guid = d->Auswertung().Rec().LGUID();
        ui.services.ExpectFileDialog(datei);
        aktion(d, "in Datei Speichern...")->trigger();
        // Left with Esc although template and file are to exist: both commands write at once and
        // do not wait for the dialog's OK.
        taste(d->edBezeichnung, Qt::Key_Escape);
    });
    taste(b->lvData, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(vorher, QStringLiteral("als Vorbild"));
    EXPECT_EQ(nachher, QStringLiteral("ist Vorbild"));
    EXPECT_FALSE(nochEinmal);
    {
        const TEAGliederungSyncMgr mgr;
        const TEAGldSyncItem* item = mgr.FindItemByGUID(guid, QString(), false);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Art, egsSpaltendefinition);
        EXPECT_EQ(item->Version, 2) << "stored as template, then again when the file command saved it";
        EXPECT_EQ(item->OrigRootCode, 12);
        EXPECT_EQ(item->Bezeichnung, QStringLiteral("Zwölf Spalten"));
    }
    EXPECT_TRUE(QFileInfo::exists(datei));

    // A new column definition: cancelling the template choice opens nothing; the template gives
    // the columns of the new one, which it shows read-only.
    ui.services.ExpectModal(QStringLiteral("fmEAGldSyncAuswahl"), [](TFormBase* f) { f->SetModalResult(mrCancel); });
    taste(b->nbNeu, Qt::Key_Space);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(b->lvData->topLevelItemCount(), 3);
    // Two windows follow each other on the next press of "Neu": first the template choice, then
    // the definition. Both answers are registered before the button is pressed.
    vorlageWaehlen(guid);
    QStringList gezeigt;
    QString vorlage, code;
    bool aendern = true;
    fenster<TfmEAGldAuswertungD>("fmEAGldAuswertungD", [&](TfmEAGldAuswertungD* d) {
        gezeigt = liste(d);
        vorlage = d->lbVorlage->text();
        aendern = d->nbSpalteEdit->isEnabled();
        code = d->edCode->text();
        // Sent to the column list, since the description field is disabled in a derived
        // definition.
        taste(d->vtSpalten, Qt::Key_F12);
    });
    taste(b->nbNeu, Qt::Key_Space);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(gezeigt, (QStringList {QStringLiteral("BEZ"), QStringLiteral("UMS"), QStringLiteral("DOPPELT")}));
    EXPECT_TRUE(vorlage.startsWith(QStringLiteral("Vorlage: Mandant: "))) << vorlage.toStdString();
    EXPECT_FALSE(aendern);
    EXPECT_EQ(code, QStringLiteral("16"));
    int32_t abgeleitet = 0;
    {
        TBaseEAGldAuswertung a;
        a.GetPB()->SetStatusFilter({4, 9});
        // The new definition is found by the GUID of its template, which it keeps as its base.
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (a.LBase_GUID() == guid)
                abgeleitet = a.fID;
    }
    ASSERT_NE(abgeleitet, 0);
    EXPECT_EQ(gespeichert(abgeleitet), zwoelf);

    // The file read into another column definition: a file of no columns changes nothing, the
    // file brings its columns and code; the code taken by the source is refused on saving.
    QFile kaputt(tmp.filePath(QStringLiteral("kaputt.zbw")));
    ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
    // Closed before the dialog reads it, so that the text is really in the file.
    kaputt.write("keine Spalten");
    kaputt.close();
    QStringList nachKaputt, nachDatei;
    QString codeAusDatei;
    b->lvData->setCurrentItem(b->lvData->topLevelItem(2));
    ASSERT_EQ(aktuell(b->lvData), QStringLiteral("15"));
    fenster<TfmEAGldAuswertungD>("fmEAGldAuswertungD", [&](TfmEAGldAuswertungD* d) {
        // Each attempt needs its file dialog answered, the first also the message. The list is
        // noted after each one to tell the refused file from the accepted one.
        ui.services.ExpectFileDialog(kaputt.fileName());
        ui.services.ExpectMessage(QStringLiteral("nicht gefunden oder unbekanntes Dateiformat!"), mrOk);
        aktion(d, "aus Datei Laden...")->trigger();
        nachKaputt = liste(d);
        ui.services.ExpectFileDialog(datei);
        aktion(d, "aus Datei Laden...")->trigger();
        nachDatei = liste(d);
        codeAusDatei = d->edCode->text();
        // The file brought code 12 along, which its source still has. The save is refused until 15
        // is typed over it.
        ui.services.ExpectMessage(QStringLiteral("Code 12 existiert bereits."), mrOk);
        taste(d->edBezeichnung, Qt::Key_F12);
        d->edCode->selectAll();
        tippe(d->edCode, QStringLiteral("15"));
        taste(d->edBezeichnung, Qt::Key_F12);
    });
    taste(b->lvData, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(nachKaputt, (QStringList {QStringLiteral("BEZEICHNUNG"), QStringLiteral("X")}));
    EXPECT_EQ(nachDatei, (QStringList {QStringLiteral("BEZ"), QStringLiteral("UMS"), QStringLiteral("DOPPELT")}));
    EXPECT_EQ(codeAusDatei, QStringLiteral("12"));
    // X is gone: reading the file replaces the columns and does not add to them.
    EXPECT_EQ(gespeichert(spalten15), zwoelf);
    EXPECT_EQ(gespeichert(spalten12), zwoelf) << "the source stays";
}

// The version number of the template drives this test. Each save of definition 12 raises it by
// one, and a follower behind the current version is brought up to date as soon as it is opened,
// loaded by the engine or used by another evaluation.
TEST_F(EAGldAuswertungDefinition, AColumnDefinitionFollowsItsTemplateAndAMissingOneIsImportedFromIt)
{
    QTemporaryDir vorlagen;
    const QString vorherUSR = ProgImportOrdnerUSR;
    ProgImportOrdnerUSR = vorlagen.path() + u'/';
    const auto zurueck = qScopeGuard([vorherUSR] { ProgImportOrdnerUSR = vorherUSR; });
    spalten(spalten12, {{"BEZ", "", eskSachkonto, essBezeichnung}, {"UMS", "Wert"}});
    hauptMenueWaehlen(main, {"&Betriebswirtschaftliche Auswertungen", "Stammdaten", "Formulargestaltung", "Spaltendefinitionen..."});
    auto* b = offen<TfmEAGldSpaltendefinitionB>();
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(aktuell(b->lvData), QStringLiteral("4"));
    // Opens the column definition of that list row; F12 saves it, which stores a template again.
    const auto oeffnen = [&](int zeile, int key, const std::function<void(TfmEAGldAuswertungD*)>& f = {}) {
        b->lvData->setCurrentItem(b->lvData->topLevelItem(zeile));
        fenster<TfmEAGldAuswertungD>("fmEAGldAuswertungD", [&](TfmEAGldAuswertungD* d) {
            if (f)
                f(d);
            taste(d->edBezeichnung, key);
        });
        taste(b->lvData, Qt::Key_Return);
        EXPECT_EQ(ui.services.Pending(), 0);
    };
    // Writes the column straight into the table. The template does not know of it until definition
    // 12 is opened and saved again.
    const auto neueSpalte = [&](int pos, const char* matchcode, const char* formel) {
        qktest::MandantTestDb::Insert<TEAGldAuswSpalte>([&](TEAGldAuswSpalte& s) {
            s.fEAGldAuswertung_ID = spalten12;
            s.fPosIndex = pos;
            s.SMatchcode(QString::fromLatin1(matchcode));
            s.SFormel(QString::fromLatin1(formel));
        });
    };
    // Returns whether the record was found, the version of its template, its code and whether it
    // is a column definition, so std::get<1> is the version and std::get<2> the code.
    const auto auswertungRec = [](int32_t id) {
        TBaseEAGldAuswertung a;
        a.GetPB()->SetStatusFilter({4, 9});
        a.SetKeyID(id);
        a.GetPB()->Curr();
        return std::make_tuple(a.GetPB()->status() == 0, int(a.fBase_Version), int(a.fCode), bool(a.fSpaltendefinition));
    };

    // Column definition 12 becomes a template; another definition follows it.
    QString guid;
    // Row 1 is code 12. The export stores the template by itself as version 1, therefore Esc is
    // enough.
    oeffnen(1, Qt::Key_Escape, [&](TfmEAGldAuswertungD* d) {
        klick(d->nbExport);
        guid = d->Auswertung().Rec().LGUID();
    });
    ASSERT_FALSE(guid.isEmpty());
    vorlageWaehlen(guid);
    fenster<TfmEAGldAuswertungD>("fmEAGldAuswertungD", [&](TfmEAGldAuswertungD* d) { taste(d->vtSpalten, Qt::Key_F12); });
    taste(b->nbNeu, Qt::Key_Space);
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_EQ(spalte(b->lvData, 0).last(), QStringLiteral("16"));
    int32_t folgt = 0;
    {
        TBaseEAGldAuswertung a;
        a.GetPB()->SetStatusFilter({4, 9});
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            if (a.LBase_GUID() == guid)
                folgt = a.fID;
    }
    ASSERT_NE(folgt, 0);
    EXPECT_EQ(std::get<1>(auswertungRec(folgt)), 1);
    EXPECT_EQ(gespeichert(folgt), (QStringList {QStringLiteral("BEZ="), QStringLiteral("UMS=Wert")}));

    // The template gets a column; opening the follower shows it and keeps it at once.
    neueSpalte(3, "DOPPELT", "UMS * 2");
    // Saving makes version 2 of the template, with the three columns.
    oeffnen(1, Qt::Key_F12);
    QStringList gezeigt;
    // The follower has code 16 and stands last in the list.
    oeffnen(b->lvData->topLevelItemCount() - 1, Qt::Key_Escape, [&](TfmEAGldAuswertungD* d) { gezeigt = liste(d); });
    const QStringList drei {QStringLiteral("BEZ="), QStringLiteral("UMS=Wert"), QStringLiteral("DOPPELT=UMS * 2")};
    EXPECT_EQ(gezeigt, (QStringList {QStringLiteral("BEZ"), QStringLiteral("UMS"), QStringLiteral("DOPPELT")}));
    EXPECT_EQ(gespeichert(folgt), drei) << "kept although the window was left with Esc";
    EXPECT_EQ(std::get<1>(auswertungRec(folgt)), 2);

    // A newer template reaches the evaluation engine too.
    neueSpalte(4, "VIER", "4");
    oeffnen(1, Qt::Key_F12);
    TEAGldAuswertungEx ex;
    ASSERT_TRUE(ex.Load(folgt));
    QStringList engine;
    for (const auto& s : ex.Spalten)
        engine << s->Rec.LMatchcode();
    EXPECT_EQ(engine, (QStringList {QStringLiteral("BEZ"), QStringLiteral("UMS"), QStringLiteral("DOPPELT"), QStringLiteral("VIER")}));
    EXPECT_EQ(std::get<1>(auswertungRec(folgt)), 3);
    EXPECT_EQ(std::get<2>(auswertungRec(folgt)), 16) << "the follower keeps its code";

    // A client without the template's definition imports it, under the next code when the
    // template's is taken; a second request finds the import; an unknown template makes none.
    {
        TBaseEAGldAuswertung a;
        a.SetKeyID(folgt);
        a.GetPB()->Curr();
        // The follower is deleted, otherwise the import would find it by its base GUID and have
        // nothing to do. This also sets its code 16 free again.
        a.GetPB()->Remove();
        // The template's source stands for another client's: here a definition of its own.
        a.SetKeyID(spalten12);
        a.GetPB()->Curr();
        a.SGUID(QStringLiteral("{00000000-0000-0000-0000-000000000C12}"));
        a.GetPB()->Update();
    }
    const int32_t importiert = TEAGldAuswDefinition::ImportItSpaltenDef(guid);
    ASSERT_NE(importiert, 0);
    EXPECT_NE(importiert, spalten12);
    // Found, at template version 3, under code 16 and marked as a column definition.
    EXPECT_EQ(auswertungRec(importiert), std::make_tuple(true, 3, 16, true)) << "12 is taken, 16 free again";
    EXPECT_EQ(gespeichert(importiert), (QStringList {drei[0], drei[1], drei[2], QStringLiteral("VIER=4")}));
    // The same ID comes back, so a repeated request does not make a second record.
    EXPECT_EQ(TEAGldAuswDefinition::ImportItSpaltenDef(guid), importiert);
    EXPECT_EQ(TEAGldAuswDefinition::ImportItSpaltenDef(QStringLiteral("{00000000-0000-0000-0000-00000000DEAD}")), 0);
    TBaseEAGldAuswertung a;
    a.GetPB()->SetStatusFilter({4, 9});
    int n = 0;
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
        n += a.fSpaltendefinition ? 1 : 0;
    EXPECT_EQ(n, 5) << "4, 7, 12, 15 and the import";

    // An evaluation that takes its columns from a follower brings the follower up to a newer
    // template when the engine loads it, and the follower keeps it.
    {
        // Makes version 4 of the template without a dialog: the import is loaded, given the GUID
        // of the template and one more column, and written to the template's folder. The record of
        // the import itself is not saved and remains at version 3.
        TEAGldAuswDefinition neuer;
        ASSERT_TRUE(neuer.Load(importiert));
        neuer.Rec().SGUID(guid);
        TEAGldAuswDefinition::TSpalte s;
        s.InitNeueSpalte();
        s.Rec->SMatchcode(QStringLiteral("FUENF"));
        s.Rec->SFormel(QStringLiteral("5"));
        neuer.Add(s);
        const QString ordner = EAGldAuswVorlagenOrdner(QString(), guid);
        ASSERT_FALSE(ordner.isEmpty());
        const QString ini = QDir(ordner).filePath(QStringLiteral("Info.ini"));
        ASSERT_TRUE(QFile::exists(ini));
        // Puts a foreign key into the file before the save, so the check after it can tell whether
        // the file was updated or written anew.
        EAFormatDateiSchreiben(ini, EAFormatDateiLesen(ini) << QStringLiteral("Kennung=7"));
        EAGldAuswVorbild::AuswertungSchreiben(neuer, ordner);
        EXPECT_TRUE(EAFormatDateiLesen(ini).contains(QStringLiteral("Kennung=7"))) << "the save keeps the keys it does not write";
    }
    // Has no columns of its own, just the reference to the import, so whatever Load delivers must
    // come from there.
    const int32_t nutzt = qktest::MandantTestDb::Insert<TEAGldAuswertung>([&](TEAGldAuswertung& r) {
                              r.fSpaltenAusGldAusw_ID = importiert;
                              r.fCode = 98;
                              r.SBezeichnung(QStringLiteral("Spalten des Folgers"));
                          })->fID;
    TEAGldAuswertungEx mit;
    ASSERT_TRUE(mit.Load(nutzt));
    QStringList uebernommen;
    for (const auto& sp : mit.Spalten)
        uebernommen << sp->Rec.LMatchcode();
    EXPECT_EQ(uebernommen, (QStringList {QStringLiteral("BEZ"), QStringLiteral("UMS"), QStringLiteral("DOPPELT"), QStringLiteral("VIER"),
                                         QStringLiteral("FUENF")}));
    // Loading the evaluation that uses the columns has moved the follower from version 3 to 4 and
    // stored the fifth column with it.
    EXPECT_EQ(std::get<1>(auswertungRec(importiert)), 4);
    EXPECT_EQ(gespeichert(importiert).size(), 5) << "the follower keeps the template's version";
}

// A column written as text names its format set by GUID. The test writes such a line, moves the
// set from the client to the template store, and reads the line three times: with the set missing,
// with it imported, and with an unknown GUID.
TEST_F(EAGldAuswertungDefinition, AColumnLineNamingAFormatSetTheClientLacksImportsItFromTheTemplateStore)
{
    QTemporaryDir vorlagen;
    const QString vorherUSR = ProgImportOrdnerUSR;
    ProgImportOrdnerUSR = vorlagen.path() + u'/';
    const auto zurueck = qScopeGuard([vorherUSR] { ProgImportOrdnerUSR = vorherUSR; });
    // A column format set with one option, a column line naming it, the set stored as template
    // and then removed from the client.
    TEAFormatierungEx f;
    f.New(eafSpalte);
    f.Rec()->SBezeichnung(QStringLiteral("Fett"));
    TEAFormatOptionEx* o = f.FormatOption().Add();
    o->New();
    o->Rec()->fOption = eaftFont_Bold;
    o->Rec()->SWert(QStringLiteral("J"));
    f.Save();
    // Taken after Save, and kept as a string because it is needed when the record no longer
    // exists.
    const QString guid = f.Rec()->LGUID();
    TEAGldAuswSpalte quelle;
    quelle.Init();
    quelle.SMatchcode(QStringLiteral("FETT"));
    quelle.fEAFormatierung_ID = f.Rec()->fID;
    // The line is made while the set still exists, since the reference in it has to be turned from
    // the ID into the GUID.
    const QString zeile = TEAGldAuswDefinition::SpalteAlsText(quelle, 0);
    {
        // First stored as a template, then removed; in the other order there would be nothing left
        // to store.
        TEAFormatMgr mgr(efgiSpalte, QStringLiteral("Spalte"));
        mgr.LoadFromDB(f.Rec()->fID);
        EAFormatAlsVorbildSpeichern(mgr);
        TEAFormatierung r;
        r.SetKeyID(f.Rec()->fID);
        r.GetPB()->Curr();
        r.GetPB()->Remove();
    }
    // Confirms the starting point: the client no longer knows a set with this GUID.
    ASSERT_EQ(EAFormatVerweisID(guid), 0);

    // Reading the line brings the set back from its template, once.
    TEAGldAuswSpalte s;
    s.Init();
    TEAGldAuswDefinition::SpalteAusText(s, zeile);
    // A new ID, as the set is a new record. Its tie to the template is the base GUID and the
    // version checked below.
    const int32_t importiert = s.fEAFormatierung_ID;
    ASSERT_NE(importiert, 0);
    TEAFormatierung r;
    r.SetKeyID(importiert);
    r.GetPB()->Curr();
    ASSERT_EQ(r.GetPB()->status(), 0);
    EXPECT_EQ(r.LBase_GUID(), guid);
    EXPECT_EQ(r.LFormatGruppe_Nr(), eafSpalte);
    EXPECT_EQ(+r.fBase_Version, 1);
    EXPECT_EQ(optionenVon(importiert), 1);
    TEAGldAuswSpalte wieder;
    wieder.Init();
    TEAGldAuswDefinition::SpalteAusText(wieder, zeile);
    // The second reading finds the set imported by the first one and uses it again.
    EXPECT_EQ(+wieder.fEAFormatierung_ID, importiert);

    // A set neither the client nor the store knows leaves the reference empty.
    TEAGldAuswSpalte fremd;
    fremd.Init();
    // Works on a copy, as replace changes the string it is called on.
    TEAGldAuswDefinition::SpalteAusText(fremd, QString(zeile).replace(guid, QStringLiteral("{00000000-0000-0000-0000-00000000BEEF}")));
    EXPECT_EQ(+fremd.fEAFormatierung_ID, 0);
}

// The box is for one situation: a book currency from outside the EU, a second currency that
// differs from it, and the data selection of a row. Four cases meet all conditions or miss one of
// them, and each is also confirmed to see what gets stored.
TEST_F(EAGldAuswertungDefinition, ThePrimaryCurrencyBoxOnlyForAForeignBookCurrencyOfItsOwnInTheRowSelection)
{
    const int32_t acht = ausDerZeile();
    TEAGldAuswDefinition def;
    ASSERT_TRUE(def.Load(acht));
    const qktest::ZweiteWaehrung zurueck;
    // Only the second case shows the box. The first has an EU currency, the third has the same
    // currency twice, and the fourth opens the dialog for a column instead of a row.
    const struct {
        const char* primaer;
        bool eu, gleicheZweite, zeile, sichtbar;
    } faelle[] = {{"EUR", true, false, true, false}, {"CHF", false, false, true, true}, {"CHF", false, true, true, false},
                  {"CHF", false, false, false, false}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(std::string(fall.primaer) + (fall.gleicheZweite ? " = second" : "") + (fall.zeile ? " row" : " column"));
        TWaehrungDaten buch = zurueck.buch;
        buch.Bezeichnung = QString::fromLatin1(fall.primaer);
        buch.EU_Waehrung = fall.eu;
        // Begins as a copy with the same ID, which is the case of one currency in both places. For
        // two different ones it gets another ID and name.
        TWaehrungDaten zweite = buch;
        if (!fall.gleicheZweite) {
            zweite.ID = buch.ID + 100;
            zweite.Bezeichnung = QStringLiteral("USD");
        }
        TFirmaDaten firma;
        firma.Waehrung_Primaer = buch;
        firma.Waehrung_Sekundaer = zweite;
        // The currencies are read from the client's data, so this has to happen before the dialog
        // of this pass is set up.
        mandantInland->Init(&firma);
        TEAGldAuswDefinition::TSpalte daten;
        daten.SetMeToSimple(szrJahr, szeNicht, 1);
        // The case for a column is confirmed with OK too, which needs a matchcode and a
        // description; a row would do without.
        daten.Rec->SMatchcode(QStringLiteral("W"));
        daten.Rec->SBezeichnung(QStringLiteral("Wert"));
        TfmEAGldAuswSpalteD d;
        d.mgr = &def;
        d.IstZeilenDaten = fall.zeile;
        d.IstBeiKennzahlenanzeige = true;
        d.SetItm(&daten);
        fenster<TfmEAGldAuswSpalteD>("fmEAGldAuswSpalteD", [&](TfmEAGldAuswSpalteD* s) {
            s->pcSeiten->setCurrentWidget(s->tsFibu);
            EXPECT_EQ(s->cbWaehrungPrimaer->isVisible(), fall.sichtbar);
            if (fall.sichtbar) {
                EXPECT_EQ(s->cbWaehrungPrimaer->text(), QStringLiteral("Währung CHF verwenden"));
                EXPECT_FALSE(s->cbWaehrungPrimaer->isChecked());
                // Ticked only where it can be seen. In the other cases the column must come back
                // without the setting.
                taste(s->cbWaehrungPrimaer, Qt::Key_Space);
            }
            taste(s->nbOk, Qt::Key_Space);
        });
        ASSERT_EQ(d.ShowModal(), mrOk);
        daten.Assign(d.Itm());
        EXPECT_EQ(daten.Rec->LWaehrung_Primaer(), fall.sichtbar) << "only a box the user sees is stored";
        // The setting goes along with the data kind as a "$" in storage, and must be separated
        // from it again when it is read.
        EXPECT_FALSE(daten.Rec->LDatenArt().contains(u'$')) << "the marker is no data kind";
    }
}

// The rows of an evaluation through the row dialog: "Neu" adds the form layout typed by its
// number, "Ändern" works on a copy that Esc drops, rows move and go, and the save writes them in
// their order. The panel stays hidden, as an evaluation is made for its structure.
TEST_F(EAGldAuswertungDefinition, TheRowDialogAddsChangesMovesAndRemovesTheRowsOfAnEvaluation)
{
    zeile(monat, guv);
    // The structures of the stored rows in order of position, the counterpart of gespeichert for
    // rows. The position serves for sorting and is then dropped.
    const auto gespeicherteZeilen = [this] {
        std::vector<std::pair<int32_t, int32_t>> z;
        TEAGldAuswZeile r;
        r.GetPB()->SetStatusFilter({4, 9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            if (int32_t(r.fEAGldAuswertung_ID) == monat)
                z.emplace_back(int32_t(r.fPosIndex), int32_t(r.fEAGliederung_ID));
        std::sort(z.begin(), z.end());
        std::vector<int32_t> ids;
        for (const auto& [pos, id] : z)
            ids.push_back(id);
        return ids;
    };
    // Registers one visit to the row dialog: the number expected on opening, the one typed over it
    // and the key that ends it. An empty number just clears the field. Tab looks the number up and
    // moves the focus on, so the last key goes to the widget that has it then.
    const auto dialog = [this](const char* erwartet, const char* nummer, Qt::Key ende) {
        ui.services.ExpectModal(QStringLiteral("fmEAGldAuswZeilenD"), [=](TFormBase* f) {
            auto* z = static_cast<TfmEAGldAuswZeilenD*>(f);
            QApplication::setActiveWindow(z);
            EXPECT_EQ(QApplication::focusWidget(), z->edKennzahl);
            EXPECT_EQ(z->edKennzahl->text(), QString::fromLatin1(erwartet));
            z->edKennzahl->selectAll();
            QTest::keyClick(z->edKennzahl, Qt::Key_Delete);
            QTest::keyClicks(z->edKennzahl, QString::fromLatin1(nummer));
            QTest::keyClick(z->edKennzahl, Qt::Key_Tab);
            QTest::keyClick(QApplication::focusWidget(), ende);
        });
    };
    {
        auto d = oeffnen(monat);
        EXPECT_FALSE(d->pnKennzahlen->isVisible());
        EXPECT_EQ(spalte(d->vtKennzahlen, 0), QStringList {QStringLiteral("GuV-Layout")});
        dialog("", "92", Qt::Key_F12);
        // Pressed by click() and not by the keyboard, as the panel with these buttons is hidden
        // and hidden widgets cannot take the focus.
        d->nbZeileNew->click();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(spalte(d->vtKennzahlen, 0), (QStringList {QStringLiteral("GuV-Layout"), QStringLiteral("Bilanz-Layout")}));
        // The new row is current after adding, so the dialog opens with 92. The 91 typed there is
        // lost with Esc.
        dialog("92", "91", Qt::Key_Escape);
        d->nbZeileEdit->click();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(spalte(d->vtKennzahlen, 0), (QStringList {QStringLiteral("GuV-Layout"), QStringLiteral("Bilanz-Layout")})) << "Esc keeps the row";
        // Moves the current row, the new one, above the first.
        d->nbKennzUp->click();
        EXPECT_EQ(spalte(d->vtKennzahlen, 0), (QStringList {QStringLiteral("Bilanz-Layout"), QStringLiteral("GuV-Layout")}));
        d->nbOkClick();
    }
    EXPECT_EQ(gespeicherteZeilen(), (std::vector<int32_t> {bilanz, guv}));
    {
        auto d = oeffnen(monat);
        EXPECT_EQ(spalte(d->vtKennzahlen, 0), (QStringList {QStringLiteral("Bilanz-Layout"), QStringLiteral("GuV-Layout")}));
        d->vtKennzahlen->setCurrentItem(d->vtKennzahlen->topLevelItem(1));
        // Clearing the number is allowed and leaves a row without a structure. It is shown as
        // "---" and stored with the ID 0.
        dialog("91", "", Qt::Key_F12);
        d->nbZeileEdit->click();
        EXPECT_EQ(spalte(d->vtKennzahlen, 0), (QStringList {QStringLiteral("Bilanz-Layout"), QStringLiteral("---")})) << "a row without layout";
        d->vtKennzahlen->setCurrentItem(d->vtKennzahlen->topLevelItem(0));
        d->nbZeileDelete->click();
        EXPECT_EQ(spalte(d->vtKennzahlen, 0), QStringList {QStringLiteral("---")});
        d->nbOkClick();
    }
    // The row without a structure is still a row and is saved as one.
    EXPECT_EQ(gespeicherteZeilen(), std::vector<int32_t> {0});
}

// Two rows with one data selection each; the first row is removed in the dialog. The selections
// are records of the column table, so the test also makes sure that the columns of the evaluation
// survive.
TEST_F(EAGldAuswertungDefinition, ARemovedRowTakesItsDataSelectionAlongAndTheOtherRowsKeepTheirs)
{
    const int32_t acht = ausDerZeile();
    // Written by hand, as zeile() knows only position 1.
    qktest::MandantTestDb::Insert<TEAGldAuswZeile>([&](TEAGldAuswZeile& r) {
        r.fEAGldAuswertung_ID = acht;
        r.fPosIndex = 2;
        r.fEAGliederung_ID = bilanz;
    });
    // Each row's data selection, as the row dialog stores it.
    std::vector<int32_t> zeilen;
    {
        TEAGldAuswZeile r;
        r.GetPB()->SetStatusFilter({4, 9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            if (int32_t(r.fEAGldAuswertung_ID) == acht)
                zeilen.push_back(r.fID);
    }
    ASSERT_EQ(zeilen.size(), 2u);
    // Links each selection to both the evaluation and its row. The row ID is what the clean-up
    // after removing a row has to go by.
    for (int32_t zid : zeilen)
        qktest::MandantTestDb::Insert<TEAGldAuswSpalte>([&](TEAGldAuswSpalte& s) {
            s.fEAGldAuswertung_ID = acht;
            s.fEAGldAuswZeile_ID = zid;
            s.SBezeichnung(QStringLiteral("Datenauswahl für Zeile"));
        });
    const auto datenauswahl = [acht] {
        std::vector<int32_t> z;
        TEAGldAuswSpalte s;
        s.GetPB()->SetStatusFilter({4, 9});
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
            if (int32_t(s.fEAGldAuswertung_ID) == acht && s.fEAGldAuswZeile_ID != 0)
                z.push_back(s.fEAGldAuswZeile_ID);
        return z;
    };
    // Checks the preparation: one selection for each row, in the order of the rows, so that
    // zeilen[1] can stand for the remaining one below.
    ASSERT_EQ(datenauswahl(), zeilen);
    {
        auto d = oeffnen(acht);
        ASSERT_EQ(spalte(d->vtKennzahlen, 0), (QStringList {QStringLiteral("GuV-Layout"), QStringLiteral("Bilanz-Layout")}));
        d->vtKennzahlen->setCurrentItem(d->vtKennzahlen->topLevelItem(0));
        d->nbZeileDelete->click();
        d->nbOkClick();
    }
    EXPECT_EQ(datenauswahl(), std::vector<int32_t> {zeilen[1]}) << "the removed row's selection is gone, the other one stays";
    EXPECT_TRUE(gespeichert(acht).contains(QStringLiteral("C=Wert"))) << "the columns stay";
}

} // namespace
