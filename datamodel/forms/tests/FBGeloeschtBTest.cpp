// The deleted-flag browse on a real form over the system users of a real system database, with
// keys sent through the application.

#include "datamodel/forms/FBGeloeschtB.h"

#include "datamodel/layouts/DSystemBase.h"

#include "base/forms/Application.h"
#include "base/forms/FormUtils.h"
#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "tests/DataModelDatabases.h"

#include <gtest/gtest.h>

#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

namespace {

// Users carry a deleted flag.
class TGeloeschtBTestUsers : public TFormBaseGeloeschtB {
    Q_OBJECT
public:
    // The source gets its dictionary and record class before the column that reads from it, and
    // Loaded closes the set-up of the list.
    explicit TGeloeschtBTestUsers(QWidget* owner = nullptr) : TFormBaseGeloeschtB(owner)
    {
        setObjectName(QStringLiteral("fmBenutzerB"));
        dsDataSource->SetDictionary(DSystemBase::dbSystem);
        dsDataSource->SetRecClass(DSystemBase::TBaseSBenutzer::StaticClass());
        lvData->AddColumn(QStringLiteral("Name"), 180, taLeftJustify, QStringLiteral("Name"), dsDataSource);
        lvData->Loaded();
        resize(560, 320);
    }
    // An empty class: the test list has no detail form.
    TFormClass GetDetailClass() override { return TFormClass(); }
    QStringList Names()
    {
        QStringList names;
        // Walks the rows the list holds at the moment, which need not start at the table's first
        // record. The cast relies on the record class set in the constructor.
        for (int i = 0; i < lvData->Scroll()->GetRecordCount(); ++i)
            names << static_cast<DSystemBase::TBaseSBenutzer*>(lvData->Scroll()->GetRecord(i))->LName();
        return names;
    }
};

// The users are inserted once for the suite and no test changes them. Every test gets a new form,
// which starts in the mode for active records, with the focus in the list so that keys reach it.
class GeloeschtB : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dbs = std::make_unique<qktest::GlobalDatabases>(false);
        // Active and deleted users alternate, so each mode has to leave out rows between the ones
        // it shows, and not just at one end.
        for (auto [name, login, deleted] : {std::tuple{"Anna", "ANNA", false}, std::tuple{"Bernd", "BERND", true},
                                            std::tuple{"Clara", "CLARA", false}, std::tuple{"Dora", "DORA", true}}) {
            DSystemBase::TBaseSBenutzer u;
            u.Init();
            u.SName(QString::fromLatin1(name));
            u.SAnmeldename(QString::fromLatin1(login));
            u.fGeloescht = deleted;
            u.GetPB()->Insert();
        }
    }
    static void TearDownTestSuite() { dbs.reset(); }
    void SetUp() override
    {
        // The scripted services go in before the form exists, so that a message from its creation
        // is caught too.
        previous = SetUiServices(&ui);
        browse = TFormBase::CreateForm<TGeloeschtBTestUsers>();
        browse->Show();
        QApplication::setActiveWindow(browse);
        browse->lvData->setFocus();
    }
    void TearDown() override
    {
        delete browse.data();
        // Objects waiting for deferred deletion are destroyed now, while the scripted services are
        // still installed and before their failures are read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(ui.Failures().isEmpty()) << ui.Failures().join("\n").toStdString();
        SetUiServices(previous);
    }

    static inline std::unique_ptr<qktest::GlobalDatabases> dbs;
    TScriptedUiServices ui;
    TUiServices* previous = nullptr;
    QPointer<TGeloeschtBTestUsers> browse;
};

TEST_F(GeloeschtB, TheModesShowActiveAllOrDeletedRecords)
{
    // The later key presses go to whatever has the focus, so the test stops here if that is not
    // the list.
    ASSERT_EQ(QApplication::focusWidget(), browse->lvData);
    // the list's own order is the primary key: the order of insertion
    EXPECT_EQ(browse->AnzeigeModus(), amUngeloescht);
    EXPECT_TRUE(browse->miAktiveAnzeigen->isChecked());
    EXPECT_EQ(browse->Names(), QStringList({QStringLiteral("Anna"), QStringLiteral("Clara")}));

    // The modes are switched by action here and by menu item further down; both ways must change
    // the mode and the check marks together.
    browse->acGeloeschteAnzeigen->trigger();
    EXPECT_EQ(browse->AnzeigeModus(), amGeloescht);
    EXPECT_TRUE(browse->miGeloeschteAnzeigen->isChecked());
    EXPECT_FALSE(browse->miAktiveAnzeigen->isChecked());
    EXPECT_EQ(browse->Names(), QStringList({QStringLiteral("Bernd"), QStringLiteral("Dora")}));

    // a refresh keeps the list at the selected record; Ctrl+Home shows it from the start
    browse->miAlleAnzeigen->trigger();
    EXPECT_EQ(browse->AnzeigeModus(), amAlle);
    // The selected record was a deleted one, Bernd or Dora, and the refresh keeps it in place.
    // Without the jump to the start Names() could miss the rows before it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(browse->Names(), QStringList({QStringLiteral("Anna"), QStringLiteral("Bernd"), QStringLiteral("Clara"),
                                            QStringLiteral("Dora")}));

    browse->acAktiveAnzeigen->trigger();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(browse->Names(), QStringList({QStringLiteral("Anna"), QStringLiteral("Clara")}));
    // the actions follow their menu items
    EXPECT_EQ(browse->acGeloeschteAnzeigen->text(), QStringLiteral("Gelöschte anzeigen"));
    // The category is a dynamic property of the action, so it is read by name.
    EXPECT_EQ(browse->acGeloeschteAnzeigen->property("Category").toString(), QStringLiteral("Evidenz"));
    EXPECT_TRUE(browse->acAlleAnzeigen->isEnabled());
}

TEST_F(GeloeschtB, KeysStepOverTheRecordsTheModeHides)
{
    // Home selects the first row shown, which makes the starting point certain.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
    auto* first = dynamic_cast<DSystemBase::TBaseSBenutzer*>(browse->lvData->GetSelectedRec());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->LName(), QStringLiteral("Anna"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    // The selected record is fetched again after the key, because the first pointer stands for the
    // old selection.
    auto* next = dynamic_cast<DSystemBase::TBaseSBenutzer*>(browse->lvData->GetSelectedRec());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->LName(), QStringLiteral("Clara")); // Bernd is deleted
}

TEST_F(GeloeschtB, ARecordWithoutTheFlagIsShownInEveryMode)
{
    // Neither record is inserted. ZeigeDatensatz decides from the record in hand and the current
    // mode, without the database.
    DSystemBase::TBaseSBenutzer user; // with the flag
    user.fGeloescht = true;
    TRecord plain;                    // without it
    browse->miGeloeschteAnzeigen->trigger();
    EXPECT_TRUE(browse->ZeigeDatensatz(&user));
    EXPECT_TRUE(browse->ZeigeDatensatz(&plain));
    browse->miAktiveAnzeigen->trigger();
    // The same record that the deleted mode has just shown is refused once the mode changes, while
    // the one without a flag passes both times.
    EXPECT_FALSE(browse->ZeigeDatensatz(&user));
    EXPECT_TRUE(browse->ZeigeDatensatz(&plain));
}

} // namespace

#include "FBGeloeschtBTest.moc"
