/*
 * Drives the form helper routines against a live form and reads the result back from the controls
 * themselves. QxrControlsForm supplies the controls, and the fixture builds a fresh, shown and
 * active form for each test, because key strokes go to whatever holds the focus. The tests change
 * the form through a routine, a setter or keys, and then compare. Folder choices are answered by
 * the scripted ui scope, so an answer has to be queued before the call that opens the dialog.
 */
#include "app/services/QxrLibControls.h"

#include "base/controls/CCtrls.h"
#include "base/forms/FBaseDetail.h"
#include "base/forms/UiServices.h"
#include "base/records/SSTypes.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTextEdit>
#include <QtWidgets/QVBoxLayout>

#include <memory>

// A small form with one control of each kind the routines know.
class QxrControlsForm : public TFormBaseDetail {
public:
    explicit QxrControlsForm(QWidget* owner = nullptr) : TFormBaseDetail(owner)
    {
        setObjectName("fmQxrControls");
        auto* l = new QVBoxLayout(this);
        edName = add<QLineEdit>("edName");
        edBetrag = add<TNumericEdit>("edBetrag");
        edDatum = add<TDateEdit>("edDatum");
        // Lets the field hold no date at all, which the emptying test relies on when it expects
        // NullDateTime.
        edDatum->SetEmptyDate(true);
        cbAktiv = add<QCheckBox>("cbAktiv");
        rbA = add<QRadioButton>("rbA");
        rbB = add<QRadioButton>("rbB");
        reText = add<QTextEdit>("reText");
        lbInfo = add<QLabel>("lbInfo");
        nbOk = add<QPushButton>("nbOk");
        edIntern = add<QLineEdit>("edIntern");
        // A tag other than 0 takes the field out of the snapshot; the snapshot test changes it and
        // expects no difference.
        edIntern->setProperty("tag", 1);
        list = add<QListWidget>("list");
        // In the default single selection, marking all three entries would leave just one marked.
        list->setSelectionMode(QAbstractItemView::MultiSelection);
        list->addItems({ "a", "b", "c" });
        // Picks up all controls created so far in their order of creation. The action created
        // below is no widget and stays out of the layout.
        for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            l->addWidget(w);
        miEintrag = new QAction("Eintrag", this);
    }
    // Passing the form as parent makes it the owner, so the pointers below are never deleted by
    // hand and are valid only as long as the form.
    template <class T>
    T* add(const char* name)
    {
        auto* w = new T(this);
        w->setObjectName(name);
        return w;
    }
    QLineEdit* edName;
    TNumericEdit* edBetrag;
    TDateEdit* edDatum;
    QCheckBox* cbAktiv;
    QRadioButton* rbA;
    QRadioButton* rbB;
    QTextEdit* reText;
    QLabel* lbInfo;
    QPushButton* nbOk;
    QLineEdit* edIntern;
    QListWidget* list;
    QAction* miEintrag;
};

// fm is declared after ui and is therefore destroyed first, while the scripted services still
// exist.
class QxrLibControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fm.reset(TFormBase::CreateForm<QxrControlsForm>());
        fm->show();
        fm->activateWindow();
        QApplication::setActiveWindow(fm.get());
    }
    TScriptedUiScope ui;
    std::unique_ptr<QxrControlsForm> fm;
};

TEST_F(QxrLibControlsTest, CaptionsFlagsAndEmptying)
{
    // The list is of QObject because an action is no widget. The list box has no caption, so
    // BeschriftungSetzen has to pass over it without failing.
    const QList<QObject*> all{ fm->edName, fm->nbOk, fm->lbInfo, fm->miEintrag, fm->list };
    BeschriftungSetzen(all, "Neu");
    EXPECT_EQ(fm->edName->text(), "Neu");
    EXPECT_EQ(fm->nbOk->text(), "Neu");
    EXPECT_EQ(fm->lbInfo->text(), "Neu");
    EXPECT_EQ(fm->miEintrag->text(), "Neu");

    AktivSetzen(all, false);
    EXPECT_FALSE(fm->edName->isEnabled());
    EXPECT_FALSE(fm->miEintrag->isEnabled());
    EXPECT_FALSE(fm->list->isEnabled());
    AktivSetzen(all, true);
    EXPECT_TRUE(fm->nbOk->isEnabled());
    SichtbarSetzen(all, false);
    // isHidden tells the control's own state, whereas isVisible would also depend on the form.
    EXPECT_TRUE(fm->nbOk->isHidden());
    EXPECT_FALSE(fm->miEintrag->isVisible());
    SichtbarSetzen(all, true);
    EXPECT_FALSE(fm->nbOk->isHidden());

    fm->edBetrag->SetAsLongint(12);
    fm->edDatum->SetAsDateTime(TDateTime::EncodeDate(2024, 3, 5));
    fm->cbAktiv->setChecked(true);
    fm->rbB->setChecked(true);
    // Two kinds behave differently here: the label counts as a field and loses its text, the
    // button keeps its caption "Neu".
    FelderLeeren({ fm->edName, fm->edBetrag, fm->edDatum, fm->cbAktiv, fm->rbB, fm->lbInfo, fm->nbOk });
    EXPECT_EQ(fm->edName->text(), "");
    EXPECT_EQ(fm->edBetrag->GetAsLongint(), 0);
    EXPECT_EQ(double(fm->edDatum->GetAsDateTime()), NullDateTime);
    EXPECT_FALSE(fm->cbAktiv->isChecked());
    EXPECT_FALSE(fm->rbB->isChecked());
    // Qt refuses to uncheck the checked button of an exclusive group, so emptying has to lift
    // autoExclusive for a moment. This checks that it is switched on again.
    EXPECT_TRUE(fm->rbB->autoExclusive());
    EXPECT_EQ(fm->lbInfo->text(), "");
    EXPECT_EQ(fm->nbOk->text(), "Neu");
}

TEST_F(QxrLibControlsTest, SnapshotNoticesWhatTheUserTyped)
{
    fm->edName->setText("Muster");
    fm->reText->setPlainText("Zeile");
    QStringList snapshot;
    FeldwerteMerken(fm.get(), &snapshot);
    EXPECT_TRUE(snapshot.contains("Muster"));
    EXPECT_TRUE(snapshot.contains("Zeile"));
    EXPECT_FALSE(FeldwerteGeaendert(fm.get(), snapshot));

    // Typed into the focused field, the change shows; typing it back away does not count.
    fm->edName->setFocus();
    // End puts the cursor behind "Muster", so "x" is appended and Backspace removes exactly that
    // character.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClicks(QApplication::focusWidget(), "x");
    EXPECT_TRUE(FeldwerteGeaendert(fm.get(), snapshot));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    // The comparison goes by value and not by a modified mark: "Musterx" differs, "Muster" again
    // does not.
    EXPECT_FALSE(FeldwerteGeaendert(fm.get(), snapshot));
    // A control with a tag of its own is not watched.
    fm->edIntern->setText("egal");
    EXPECT_FALSE(FeldwerteGeaendert(fm.get(), snapshot));
    fm->cbAktiv->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(FeldwerteGeaendert(fm.get(), snapshot));

    // Now the snapshot has one entry fewer than the form has watched fields. The check box is put
    // back first, so that no differing value can end the comparison before it meets the missing
    // entry.
    snapshot.removeLast();
    fm->cbAktiv->setChecked(false);
    EXPECT_THROW(FeldwerteGeaendert(fm.get(), snapshot), EListError);
    // Null for the list is allowed; the call merely has to return.
    FeldwerteMerken(fm.get(), nullptr);
}

TEST_F(QxrLibControlsTest, TabOrderFollowsTheNumbers)
{
    // The numbers belong to the controls by position: cbAktiv has 0, nbOk 1 and edName 2, so Tab
    // leads from cbAktiv to nbOk to edName.
    TabReihenfolgeSetzen({ fm->edName, fm->cbAktiv, fm->nbOk }, { 2, 0, 1 });
    fm->cbAktiv->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), fm->nbOk);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), fm->edName);
    // Two controls with one number: lists of unequal length are refused.
    EXPECT_THROW(TabReihenfolgeSetzen({ fm->edName, fm->nbOk }, { 1 }), ERangeError);
}

TEST_F(QxrLibControlsTest, ListSelection)
{
    // -1 stands for no selection, since 0 is a valid row.
    EXPECT_EQ(ErsterMarkierter(fm->list), -1);
    fm->list->item(2)->setSelected(true);
    EXPECT_EQ(ErsterMarkierter(fm->list), 2);
    AlleMarkieren(fm->list, true);
    EXPECT_EQ(fm->list->selectedItems().size(), 3);
    // With all rows marked the lowest one counts, not the one marked first, which was row 2.
    EXPECT_EQ(ErsterMarkierter(fm->list), 0);
    AlleMarkieren(fm->list, false);
    EXPECT_EQ(ErsterMarkierter(fm->list), -1);
}

TEST_F(QxrLibControlsTest, FormPositions)
{
    const QRect screen = fm->screen()->geometry();
    const QSize s = fm->frameGeometry().size();
    struct Case {
        int code;
        QPoint expected;
    } cases[] = {
        { 1, screen.topLeft() },
        { 2, QPoint(screen.right() + 1 - s.width(), screen.top()) },
        { 0, screen.center() - QPoint(s.width() / 2, s.height() / 2) },
    };
    for (const Case& c : cases) {
        FormularPositionieren(fm.get(), c.code);
        EXPECT_EQ(fm->pos(), c.expected) << c.code;
    }
    const QPoint before = fm->pos();
    // An unknown code leaves the form where the last case put it, in the centre.
    FormularPositionieren(fm.get(), 5);
    EXPECT_EQ(fm->pos(), before);
}

// The folder goes in and out through the last argument. A valid choice comes back with a trailing
// slash, while a cancelled or refused one returns the start folder without it: "a/" becomes "a".
TEST_F(QxrLibControlsTest, VerzeichnisWaehlenStaysInsideItsRoot)
{
    qktest::TempFolder tmp;
    QDir().mkpath(tmp.file("a/b"));
    struct Case {
        QString start;     // folder going in
        QString answer;    // what the user picks; empty: cancels
        bool chosen;
        QString folder;    // folder coming out
    } cases[] = {
        { tmp.file("a") + "/", tmp.file("a/b"), true, tmp.file("a/b") + "/" },
        { tmp.file("a") + "/", "", false, tmp.file("a") },
        // Outside the root the choice does not count.
        { tmp.file("a/b"), tmp.file("a"), false, tmp.file("a/b") },
        { "", tmp.file("a"), true, tmp.file("a") + "/" },
    };
    // The answer "a" lies below tmp in both of the last cases. It is refused when the start is
    // "a/b" and accepted when the start is empty, so a given start folder narrows the choice
    // further than the root passed in.
    for (const Case& c : cases) {
        ui.services.ExpectFileDialog(c.answer, !c.answer.isEmpty());
        QString folder = c.start;
        EXPECT_EQ(VerzeichnisWaehlen("Ordner wählen", tmp.path(), true, false, folder), c.chosen) << c.start.toStdString();
        EXPECT_EQ(folder, c.folder);
    }
}
