// The stored rights on form components: rows of table FormRights written, read back, cleared and
// applied to a real form of the framework, in the real system databases.

#include "app/program/Programm.h"
#include "app/shell/SharedProfiles.h"
#include "app/shell/tests/ShellDatabases.h"

#include "base/forms/FBase.h"
#include "base/forms/FormStates.h"
#include "base/forms/ProfileMgr.h"

#include <QtGui/QAction>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

// Runs TFormRightsMgr against real tables and compares three views of a restriction: the stored
// row, the answer to a query and the state of the controls after applying. Rights are stored for
// RightsUserID and applied for CurrentUserID, and the tests switch these globals to separate the
// users. The fixture saves the globals, installs the program's rights manager and puts everything
// back afterwards. The two tests at the end do without the fixture and cover a table that has no
// dictionary.
class FormRights : public shelltest::ShellDatabases {
protected:
    void SetUp() override
    {
        ShellDatabases::SetUp();
        // Saved before Installieren, because that call sets both the table's database and the
        // global manager.
        savedDb = TblInfoFormRights.db;
        savedMgr = RightsMgr;
        // The rights manager as the program's start registers it.
        Programm::Installieren();
        savedRightsUser = RightsUserID;
        savedCurrentUser = CurrentUserID;
        // Both roles start as the same user, so what a test stores also applies to the form until
        // it changes one of them.
        RightsUserID = 7;
        CurrentUserID = 7;
    }
    void TearDown() override
    {
        // Undoes SetUp backwards: the user ids go back before Entfernen, and the saved database
        // and manager follow it, so that Entfernen can't overwrite them.
        RightsUserID = savedRightsUser;
        CurrentUserID = savedCurrentUser;
        Programm::Entfernen();
        TblInfoFormRights.db = savedDb;
        RightsMgr = savedMgr;
        ShellDatabases::TearDown();
    }

    // A form of the framework named like a second instance ("_2"), with an edit, a button and a
    // menu entry.
    std::unique_ptr<TFormBase> NewForm(const char* name = "fmRechte_2")
    {
        // The object names matter because they are the keys of the stored rows. The form owns its
        // children, so the pointers the tests look up are valid only as long as the returned form
        // lives.
        std::unique_ptr<TFormBase> f(TFormBase::CreateForm<TFormBase>());
        f->setObjectName(QString::fromLatin1(name));
        auto* ed = new QLineEdit(f.get());
        ed->setObjectName(QStringLiteral("edBetrag"));
        auto* nb = new QPushButton(QStringLiteral("Löschen"), f.get());
        nb->setObjectName(QStringLiteral("nbLoeschen"));
        auto* ac = new QAction(QStringLiteral("Drucken"), f.get());
        ac->setObjectName(QStringLiteral("acDrucken"));
        return f;
    }

    // The rows stored for a user and form name, as "component=restriction flag".
    static QStringList Rows(int user, const QString& form)
    {
        QStringList rows;
        TFormRights r;
        TMkPB* pb = r.GetPB();
        pb->SetStatusFilter({4, 9});
        // With an empty component name the search starts ahead of the form's first component. Rows
        // arrive in key order, not in the order of writing, so acDrucken comes before edBetrag
        // although it was added second.
        r.SetKeyBenutzerIDFormularnameKomponentenname(user, form, QString());
        pb->Get(9);
        // User and form name are compared on each step, because Next would otherwise run on into
        // the rows of the next form or user.
        while (pb->status() == 0 && r.benutzer_ID() == user && r.Formularname() == form) {
            rows << r.Komponentenname() + u'=' + QString::number(int(r.Beschraenkung()));
            pb->Next();
        }
        return rows;
    }

    TFormRightsMgr mgr;
    // Points to a dictionary pointer, so it can be set while the dictionary behind it is null.
    TDictionary** savedDb = nullptr;
    IFormRights* savedMgr = nullptr;
    int savedRightsUser = 0;
    int savedCurrentUser = 0;
};

TEST_F(FormRights, StoredRestrictionsReadBackPerUserUnderTheCleanFormName)
{
    auto f = NewForm();
    QObject* ed = f->findChild<QObject*>(QStringLiteral("edBetrag"));
    QObject* ac = f->findChild<QObject*>(QStringLiteral("acDrucken"));
    // The form is called fmRechte_2 but its rows stand under fmRechte, so all instances numbered
    // this way share one set of rights.
    mgr.AddRight(f.get(), ed, crHidden);
    mgr.AddRight(f.get(), ac, crDisabled);
    EXPECT_EQ(Rows(7, QStringLiteral("fmRechte")), (QStringList {"acDrucken=0", "edBetrag=1"}));

    struct Case {
        QObject* component;
        int user;
        TRightRestriction expected;
    } cases[] = {
        {ed, 7, crHidden},
        {ac, 7, crDisabled},
        {f->findChild<QObject*>(QStringLiteral("nbLoeschen")), 7, crNone},
        {ed, 8, crNone},
    };
    // A component without a row and a user without rows both give crNone, which is an answer and
    // not an error.
    for (const Case& c : cases)
        EXPECT_EQ(mgr.QueryRightByUserID(f.get(), c.component, c.user), c.expected)
            << c.component->objectName().toStdString() << " user " << c.user;
    EXPECT_EQ(mgr.QueryRight(f.get(), ed), crHidden);

    // A change of kind updates the row, none removes it.
    mgr.AddRight(f.get(), ed, crDisabled);
    EXPECT_EQ(mgr.QueryRight(f.get(), ed), crDisabled);
    // crNone is not stored as a value: it deletes the row, and the row of acDrucken stays.
    mgr.AddRight(f.get(), ed, crNone);
    EXPECT_EQ(mgr.QueryRight(f.get(), ed), crNone);
    EXPECT_EQ(Rows(7, QStringLiteral("fmRechte")), QStringList {"acDrucken=0"});
}

TEST_F(FormRights, NoRestrictionOnAComponentWithoutRowStoresNothing)
{
    auto f = NewForm();
    QObject* nb = f->findChild<QObject*>(QStringLiteral("nbLoeschen"));
    mgr.AddRight(f.get(), nb, crNone);
    EXPECT_TRUE(Rows(7, QStringLiteral("fmRechte")).isEmpty());
    EXPECT_EQ(mgr.QueryRight(f.get(), nb), crNone);
}

TEST_F(FormRights, ClearingRemovesOnlyTheRightsUsersRowsOfThatForm)
{
    auto f = NewForm();
    auto other = NewForm("fmAndere");
    QObject* ed = f->findChild<QObject*>(QStringLiteral("edBetrag"));
    mgr.AddRight(f.get(), ed, crHidden);
    mgr.AddRight(f.get(), f->findChild<QObject*>(QStringLiteral("nbLoeschen")), crDisabled);
    mgr.AddRight(other.get(), other->findChild<QObject*>(QStringLiteral("edBetrag")), crHidden);
    // Stores the same form and component for a second user. With the row of fmAndere there is now
    // one row that differs only by user and one that differs by form.
    RightsUserID = 9;
    mgr.AddRight(f.get(), ed, crDisabled);
    RightsUserID = 7;

    mgr.ClearRights(f.get());
    EXPECT_TRUE(Rows(7, QStringLiteral("fmRechte")).isEmpty());
    EXPECT_EQ(Rows(7, QStringLiteral("fmAndere")), QStringList {"edBetrag=1"});
    EXPECT_EQ(Rows(9, QStringLiteral("fmRechte")), QStringList {"edBetrag=0"});
}

TEST_F(FormRights, ApplyingDisablesOrHidesControlsAndMenuEntriesOfTheLoggedInUser)
{
    auto f = NewForm();
    auto* ed = f->findChild<QLineEdit*>(QStringLiteral("edBetrag"));
    auto* nb = f->findChild<QPushButton*>(QStringLiteral("nbLoeschen"));
    auto* ac = f->findChild<QAction*>(QStringLiteral("acDrucken"));
    mgr.AddRight(f.get(), ed, crHidden);
    mgr.AddRight(f.get(), ac, crDisabled);
    // Rows of another user do not touch this user's form.
    RightsUserID = 9;
    mgr.AddRight(f.get(), nb, crHidden);
    RightsUserID = 7;

    // Starts as true so that the false below proves ApplyRights writes the flag even when the form
    // isn't locked.
    bool locked = true;
    mgr.ApplyRights(f.get(), locked);
    EXPECT_FALSE(locked);
    EXPECT_FALSE(ed->isEnabled());
    // The form is never shown, so isVisible would be false for every child. isHidden reports only
    // an explicit hiding. A hidden control is disabled as well.
    EXPECT_TRUE(ed->isHidden());
    EXPECT_FALSE(ac->isEnabled());
    EXPECT_TRUE(ac->isVisible());
    EXPECT_TRUE(nb->isEnabled());
    EXPECT_FALSE(nb->isHidden());
}

TEST_F(FormRights, ARowNamingTheFormItselfLocksTheWholeForm)
{
    auto f = NewForm();
    // The form is passed as its own component, and its name is cleaned in that place too: the row
    // reads fmRechte, not fmRechte_2.
    mgr.AddRight(f.get(), f.get(), crDisabled);
    EXPECT_EQ(Rows(7, QStringLiteral("fmRechte")), QStringList {"fmRechte=0"});
    bool locked = false;
    mgr.ApplyRights(f.get(), locked);
    EXPECT_TRUE(locked);
    // Another user works with the form unrestricted.
    CurrentUserID = 8;
    // The flag still holds true from the call before, so this also shows that it is reset.
    mgr.ApplyRights(f.get(), locked);
    EXPECT_FALSE(locked);
}

TEST(FormRightsWithoutDatabase, EveryOperationDoesNothing)
{
    // The test means nothing if an earlier one left a database attached, so it stops here in that
    // case.
    ASSERT_FALSE(TblInfoFormRights.db && *TblInfoFormRights.db);
    std::unique_ptr<TFormBase> f(TFormBase::CreateForm<TFormBase>());
    auto* ed = new QLineEdit(f.get());
    ed->setObjectName(QStringLiteral("edBetrag"));
    TFormRightsMgr mgr;
    mgr.AddRight(f.get(), ed, crHidden);
    mgr.ClearRights(f.get());
    EXPECT_EQ(mgr.QueryRight(f.get(), ed), crNone);
    bool locked = true;
    mgr.ApplyRights(f.get(), locked);
    EXPECT_FALSE(locked);
    EXPECT_TRUE(ed->isEnabled());
}

TEST(FormRightsWithoutDatabase, InstalledAsTheFrameworksRightsManager)
{
    IFormRights* saved = RightsMgr;
    TDictionary** savedDb = TblInfoFormRights.db;
    // Emptied first, so that the manager found below can only come from Installieren.
    RightsMgr = nullptr;
    Programm::Installieren();
    EXPECT_NE(dynamic_cast<TFormRightsMgr*>(RightsMgr), nullptr);
    // The program-global database is closed: the table has no dictionary.
    ASSERT_NE(TblInfoFormRights.db, nullptr);
    EXPECT_EQ(*TblInfoFormRights.db, nullptr);
    // Entfernen runs before the saved values return, otherwise it would act on the restored state.
    Programm::Entfernen();
    RightsMgr = saved;
    TblInfoFormRights.db = savedDb;
}

} // namespace
