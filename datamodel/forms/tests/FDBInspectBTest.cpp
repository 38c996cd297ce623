// The database inspector on a real form over real system and program-global databases, its
// fields filled with keys sent through the application.

#include "datamodel/forms/FDBInspectB.h"
#include "datamodel/forms/FDBInspectD.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/forms/UIProgStrDB.h"
#include "datamodel/layouts/DFibuBase.h"
#include "datamodel/layouts/DSystemBase.h"

#include "base/forms/FormStates.h"
#include "base/forms/FormUtils.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccAttrib.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccSchema.h"
#include "datamodel/forms/tests/DBInspectFixture.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

namespace {

// Three filters of one user are inserted for the suite, and the tests count on exactly these rows
// in BFilter. BFilterdaten stays empty. A test that adds rows puts them into other tables, so the
// counts hold in any order of the tests.
class DBInspector : public qktest::DBInspectFixture {
protected:
    static void SetUpTestSuite()
    {
        OpenDatabases();
        // All three share user, kind and origin and differ in name only.
        for (const char* name : {"Offen", "Erledigt", "Alle"}) {
            DFibuKl::TBFilter f;
            f.Init();
            f.fSBenutzer_ID = 7;
            f.fArt = 1;
            f.SHerkunft(QStringLiteral("FKundenB"));
            f.SName(QString::fromLatin1(name));
            f.GetPB()->Insert();
        }
    }
};

TEST_F(DBInspector, ChoosingDatabaseAndTableShowsEveryFieldAndRow)
{
    // The steps build on each other in one form: database, table, another table, a wrong table, no
    // database. Each checks that the list and the index button follow the entry.
    open();
    EXPECT_EQ(browse->windowTitle(), QStringLiteral("Datenbank Inspector"));
    // There is no index to choose from before a table is set, so the button is off; it goes off
    // again when the table is cleared.
    EXPECT_FALSE(browse->bbIndex->isEnabled());
    enter(browse->edDatenbank, QStringLiteral("Fibu"));
    EXPECT_EQ(browse->dictionary, DFibuBase::dbFibu);
    enter(browse->edTabelle, QStringLiteral("BFilter"));
    ASSERT_NE(browse->table, nullptr);
    EXPECT_EQ(browse->table->fName, QStringLiteral("BFilter"));
    EXPECT_TRUE(browse->bbIndex->isEnabled());

    QStringList captions;
    for (const TListColumn& c : browse->lvData->ListColumns())
        captions << c.Caption;
    for (const char* field : {"ID", "SBenutzer_ID", "Art", "Herkunft", "Name", "Aktiv", "Aktuell", "Temporaer"})
        EXPECT_TRUE(captions.contains(QString::fromLatin1(field))) << field;
    EXPECT_EQ(browse->lvData->Scroll()->GetRecordCount(), 3);

    // another table of the same database: its own columns and rows
    enter(browse->edTabelle, QStringLiteral("BFilterdaten"));
    QStringList other;
    for (const TListColumn& c : browse->lvData->ListColumns())
        other << c.Caption;
    EXPECT_TRUE(other.contains(QStringLiteral("Segment")));
    EXPECT_FALSE(other.contains(QStringLiteral("Herkunft")));
    // The empty table proves that the rows of the table before are gone, not just its columns.
    EXPECT_EQ(browse->lvData->Scroll()->GetRecordCount(), 0);
    enter(browse->edTabelle, QStringLiteral("BFilter"));
    EXPECT_EQ(browse->lvData->Scroll()->GetRecordCount(), 3);

    // an unknown table keeps the one shown
    enter(browse->edTabelle, QStringLiteral("Keine"));
    // The edit goes back to the name of the table still shown, so the text and the list cannot
    // disagree.
    EXPECT_EQ(browse->edTabelle->text(), QStringLiteral("BFilter"));
    EXPECT_EQ(browse->lvData->Scroll()->GetRecordCount(), 3);

    // another database clears the table and the list
    enter(browse->edDatenbank, QString());
    EXPECT_EQ(browse->table, nullptr);
    EXPECT_TRUE(browse->edTabelle->text().isEmpty());
    EXPECT_EQ(browse->lvData->Scroll()->GetRecordCount(), 0);
    EXPECT_FALSE(browse->bbIndex->isEnabled());
}

TEST_F(DBInspector, TheDetailEditsAFieldOfTheSelectedRecord)
{
    // The record used for the insert ends with the block below; only its key is kept, to recognise
    // the selected row and to read it back.
    int32_t id = 0;
    {
        DSystemBase::TBaseSBenutzer u;
        u.Init();
        u.SName(QStringLiteral("Inspiziert"));
        u.SAnmeldename(QStringLiteral("INSP"));
        u.SAbteilung(QStringLiteral("Buchhaltung"));
        u.GetPB()->Insert();
        id = u.fID;
    }
    // Without this the form would refuse the system database. The fixture's TearDown takes the
    // answer back.
    SetDBInspectIstAdministrator([] { return true; });
    open();
    enter(browse->edDatenbank, QStringLiteral("System"));
    enter(browse->edTabelle, QStringLiteral("SBenutzer"));
    browse->lvData->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
    // the user is the one added last
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    // For a table the program has a class for, the list holds records of that class, so the cast
    // succeeds.
    auto* selected = dynamic_cast<DSystemBase::TBaseSBenutzer*>(browse->lvData->GetSelectedRec());
    ASSERT_NE(selected, nullptr);
    // The key check makes sure that the detail opens on the user added above and not on another
    // one.
    ASSERT_EQ(selected->fID, id);
    // Queued before DoChange, which opens the detail; the checks inside run while that form is
    // open.
    ui.ExpectModal(QStringLiteral("fmDBInspectD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmDBInspectD*>(f);
        EXPECT_EQ(d->windowTitle().left(12), QStringLiteral("DB Inspector"));
        for (const char* field : {"ID", "Name", "Anmeldename", "Administrator", "Geloescht", "Abteilung"})
            EXPECT_NE(d->EditorOf(QString::fromLatin1(field)), nullptr) << field;
        auto* abteilung = qobject_cast<QLineEdit*>(d->EditorOf(QStringLiteral("Abteilung")));
        ASSERT_NE(abteilung, nullptr);
        EXPECT_EQ(abteilung->text(), QStringLiteral("Buchhaltung"));
        // The hint is compared with the form's own text for the type and size, so the wording is
        // not repeated here.
        EXPECT_EQ(abteilung->toolTip(), TfmDBInspectD::DataTypeText(0, 30));
        // the primary key cannot be changed
        EXPECT_TRUE(qobject_cast<QLineEdit*>(d->EditorOf(QStringLiteral("ID")))->isReadOnly());
        QApplication::setActiveWindow(d);
        abteilung->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), abteilung);
        // With everything selected, the first letter typed replaces the old text; the Tab after it
        // leaves the edit, and the record takes the value over.
        QTest::keyClick(abteilung, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Revision"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(d->dirtyData());
        d->nbOk->click();
    });
    browse->DoChange();
    // A new record reads the row from the database, so the check does not depend on what the list
    // still holds.
    DSystemBase::TBaseSBenutzer stored;
    stored.GetPB()->SetStatusFilter({4});
    stored.SetKeyID(id);
    stored.GetPB()->Curr();
    ASSERT_EQ(stored.GetPB()->status(), 0);
    EXPECT_EQ(stored.LAbteilung(), QStringLiteral("Revision"));
    // The name was not touched and must come through the update as it was.
    EXPECT_EQ(stored.LName(), QStringLiteral("Inspiziert"));
}

TEST_F(DBInspector, TheChoiceIsRememberedWithTheFormState)
{
    // The store belongs to this test alone, and it is set before the first form opens. TearDown
    // puts the former one back, so the other tests start without this choice.
    PersistentFormStates = &states;
    open();
    enter(browse->edDatenbank, QStringLiteral("Fibu"));
    enter(browse->edTabelle, QStringLiteral("BFilterdaten"));
    // Nothing else is called between the entry and the second open(), so the choice must have been
    // saved by the time the form is destroyed.
    delete browse.data();
    open();
    EXPECT_EQ(browse->edDatenbank->text(), QStringLiteral("Fibu"));
    EXPECT_EQ(browse->edTabelle->text(), QStringLiteral("BFilterdaten"));
    ASSERT_NE(browse->table, nullptr);
    EXPECT_EQ(browse->table->fName, QStringLiteral("BFilterdaten"));

    // the raw mode opens only to the response
    delete browse.data();
    ::DBInspect = true;
    // The store still holds Fibu and BFilterdaten, but a form in raw mode must not fill them in
    // while it is locked.
    open();
    EXPECT_TRUE(browse->edDatenbank->text().isEmpty());
    EXPECT_EQ(browse->table, nullptr);
}

// Before a table is chosen the list has no record to make: "Neu" and its keys do nothing (they
// crashed the program on the missing record).
TEST_F(DBInspector, NewBeforeATableIsChosenDoesNothing)
{
    open();
    QApplication::setActiveWindow(browse);
    browse->lvData->setFocus();
    // The keys go straight to the list, whatever has the focus.
    for (auto taste : {Qt::Key_Insert, Qt::Key_N})
        QTest::keyClick(browse->lvData, taste);
    browse->nbNeu->click();
    // Lets waiting events run, so that a detail form opened with a delay would be there for the
    // check that follows.
    QApplication::processEvents();
    EXPECT_EQ(browse->detailForm(), nullptr);
    EXPECT_EQ(browse->table, nullptr);
}

TEST_F(DBInspector, TheSystemDatabaseIsForAdministratorsOnly)
{
    // No administrator check is set here, so the program counts the user as none. A valid choice
    // is made first to show that the refusal clears it and does not fall back to it.
    open();
    enter(browse->edDatenbank, QStringLiteral("Fibu"));
    enter(browse->edTabelle, QStringLiteral("BFilter"));
    // Scripted before the entry, because the message comes up while Tab is leaving the edit.
    ui.ExpectMessage(SDieSystemdatenbankKannNurVomAdministratorInspiziertWerden, mrOk);
    enter(browse->edDatenbank, QStringLiteral("System"));
    EXPECT_TRUE(browse->edDatenbank->text().isEmpty());
    EXPECT_TRUE(browse->edTabelle->text().isEmpty());
    EXPECT_EQ(browse->dictionary, nullptr);

    // The right is asked for at each entry, so the form already open accepts the database now.
    SetDBInspectIstAdministrator([] { return true; });
    enter(browse->edDatenbank, QStringLiteral("System"));
    enter(browse->edTabelle, QStringLiteral("SBenutzer"));
    EXPECT_NE(browse->table, nullptr);
}

TEST_F(DBInspector, RawModeStaysLockedWithoutTheRightResponse)
{
    ::DBInspect = true;
    SetDBInspectSchluessel(QStringLiteral("Werkstatt-Schlüssel"));
    open();
    EXPECT_TRUE(ControlVisible(browse->edPasswort));
    EXPECT_FALSE(browse->edDatenbank->isEnabled());
    // Taken once from the open form; the label and the expected response must both belong to this
    // number.
    const int challenge = browse->Challenge();
    EXPECT_GE(challenge, 1000);
    EXPECT_LE(challenge, 9999);
    EXPECT_EQ(browse->lbChallenge->text(), QString::number(challenge));
    const QString right = DBInspectAntwort(challenge);
    ASSERT_EQ(right.size(), 4);
    // The next number, kept to four digits, is sure to differ from the right one: 0041 gives 0042,
    // and 9999 wraps round to 0000.
    const QString wrong = QStringLiteral("%1").arg((right.toInt() + 1) % 10000, 4, 10, QLatin1Char('0'));
    enter(browse->edPasswort, wrong);
    EXPECT_FALSE(browse->edDatenbank->isEnabled());
    enter(browse->edPasswort, right);
    EXPECT_TRUE(browse->edDatenbank->isEnabled());
    // the response is no fixed code: another key, another response
    SetDBInspectSchluessel(QStringLiteral("anderer"));
    // The same challenge is used on purpose, so the difference can only come from the key.
    EXPECT_NE(DBInspectAntwort(challenge), right);
}

TEST_F(DBInspector, WithoutAKeyNoEntryUnlocksTheRawMode)
{
    ::DBInspect = true;
    open();
    // The response is empty, not some fixed text, so the form has nothing that an entry could
    // match.
    EXPECT_TRUE(DBInspectAntwort(browse->Challenge()).isEmpty());
    for (int i = 0; i < 10; ++i) {
        // Tries 0000, 1111 and so on up to 9999, padded to four digits like a real response.
        enter(browse->edPasswort, QStringLiteral("%1").arg(i * 1111, 4, 10, QLatin1Char('0')));
        EXPECT_FALSE(browse->edDatenbank->isEnabled());
    }
}

// The hint starts with the data type and adds a line per value. Sets of 3, 40 and 41 values test
// it below, at and above the limit.
TEST_F(DBInspector, EnumerationHintsEndAfterTheFortiethValue)
{
    // The values of one set get consecutive numbers from its base; the sets lie 1000 apart and
    // cannot overlap.
    auto add = [](int32_t base, int count) {
        for (int i = 0; i < count; ++i) {
            TDDEnum e;
            e.SetDictionary(DFibuBase::dbFibu);
            e.d.Base = base;
            e.d.Id = base + i;
            e.SetShort(QString::number(i));
            e.SetText(QStringLiteral("Wert %1").arg(i));
            e.GetPB()->Insert();
        }
    };
    add(990000, 3);
    add(991000, 40);
    add(992000, 41);
    TEnumIDAttrib attrib;
    attrib.fBase = 990000;
    EXPECT_EQ(HintEnum(DFibuBase::dbFibu, &attrib, QStringLiteral("Integer (4)")),
              QStringLiteral("Integer (4)\r\n990000=Wert 0\r\n990001=Wert 1\r\n990002=Wert 2"));
    for (int32_t base : {991000, 992000}) {
        attrib.fBase = base;
        const QStringList lines = HintEnum(DFibuBase::dbFibu, &attrib, QStringLiteral("T")).split(QStringLiteral("\r\n"));
        // The type, 40 values and the closing dots make 42 lines. The dots come with exactly 40
        // values as well as with 41.
        ASSERT_EQ(lines.size(), 42) << base;
        EXPECT_EQ(lines[40], QStringLiteral("%1=Wert 39").arg(base + 39));
        EXPECT_EQ(lines[41], QStringLiteral("..."));
    }
    // A field without an enumeration has no attribute, and its hint is the data type alone.
    EXPECT_EQ(HintEnum(DFibuBase::dbFibu, nullptr, QStringLiteral("T")), QStringLiteral("T"));
}

TEST(DBInspectColumns, WidthsFollowTheDataType)
{
    struct Case {
        uint8_t type;
        int size;
        int width;
    };
    // Each row is data type, size in bytes and expected width. The size matters for some types
    // only: type 0 goes from 40 at size 2 to 80 at size 10. No width is below 40 or above 200,
    // even at size 1000.
    const Case cases[] = {
        {0, 2, 40},   {0, 10, 80},  {0, 199, 200}, {11, 30, 200}, {12, 4, 40},
        {1, 1, 40},   {1, 4, 64},   {1, 8, 80},    {15, 4, 64},   {14, 2, 40},
        {3, 4, 70},   {4, 4, 70},   {7, 1, 60},    {8, 5, 60},    {21, 8, 60},
        {13, 1000, 200}, {16, 1, 40}, {20, 8, 100}, {2, 8, 80},   {19, 8, 80}, {6, 8, 80},
    };
    // The type is printed as a number, since a uint8_t would otherwise come out as a character.
    for (const Case& c : cases)
        EXPECT_EQ(TfmDBInspectB::ColumnWidth(c.type, c.size), c.width) << int(c.type) << "/" << c.size;
}

} // namespace
