/*
 * Runs the action registry from the outside: lists offer named functions, calls go in through the
 * shared manager, and a small menu bar shows where entries land. Items are filled through lists
 * local to a test, which leave the registry again when they are destroyed. The manager, its check
 * for outside calls and its main menu outlive a single test, so a test that changes the check or
 * the menu puts it back before it ends. Log tests work with ini and log files in the fixture's
 * temporary folder.
 */
#include "plugins/actions/ActionMgr.h"

#include "base/utils/Rtl.h"
#include "tests/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>

#include <gtest/gtest.h>

#include <utility>

namespace {

// Each test gets its own program file name in a fresh folder, so the log switch is read anew.
class ActionMgrTest : public ::testing::Test {
protected:
    void SetUp() override { TActionMgr::SetProgramFile(tmp.file("prog")); }
    void TearDown() override { TActionMgr::SetProgramFile(QString()); }

    // An item with a name and a public function that records its calls.
    TCustomActionExItm* addFunction(TCustomActionListEx& list, const QString& name, const QString& rights = {})
    {
        // The rights go in first because they decide whether the item may be registered at all.
        // Name and function follow; the item enters the registry once it has both.
        TCustomActionExItm* item = list.AddAction();
        item->SetUserRights(rights);
        item->SetName(name);
        // Doubles the first parameter, so {21} gives 42 and a call without parameters gives 0,
        // since value(0) then yields an invalid QVariant. The lambda writes to the fixture's
        // calls, which outlives the lists that test bodies keep as locals.
        item->SetPublicFunction([this, name](const QVariantList& p, QVariant& r) {
            calls << name;
            r = p.value(0).toInt() * 2;
        });
        return item;
    }

    qktest::TempFolder tmp;
    // Holds the names as they were registered, in call order, whatever spelling the caller used.
    QStringList calls;
};

TEST_F(ActionMgrTest, PublicFunctionsAreFoundAndCalledByNameIgnoringCase)
{
    TCustomActionListEx list;
    addFunction(list, QStringLiteral("OpenJournal"));
    addFunction(list, QStringLiteral("PrintBalance"));

    EXPECT_EQ(glbActionMgr()->CallPublicFunction(QStringLiteral("openjournal"), { 21 }).toInt(), 42);
    EXPECT_EQ(glbActionMgr()->CallPublicFunction(QStringLiteral("PRINTBALANCE"), { 5 }).toInt(), 10);
    // The calls asked for "openjournal" and "PRINTBALANCE"; the recorded names show the registered
    // spelling because the lambda captured it.
    EXPECT_EQ(calls, (QStringList { QStringLiteral("OpenJournal"), QStringLiteral("PrintBalance") }));
    EXPECT_EQ(glbActionMgr()->FindActionByName(QStringLiteral("OPENJOURNAL"))->Name(), QStringLiteral("OpenJournal"));

    // Unknown names call nothing and give an empty result, no error.
    EXPECT_FALSE(glbActionMgr()->CallPublicFunction(QStringLiteral("Missing"), { 1 }).isValid());
    EXPECT_EQ(glbActionMgr()->FindActionByName(QStringLiteral("Missing")), nullptr);
    // Still the two calls from above: looking up or calling an unknown name has reached no
    // function.
    EXPECT_EQ(calls.size(), 2);
}

// A call from outside the program runs only after the host's check of the item, which sees the
// rights of the item's menu command; without a check every such call is refused, and a refusal
// calls nothing. The program's own calls go on unchecked.
TEST_F(ActionMgrTest, ACallFromOutsideRunsOnlyAfterTheHostsCheck)
{
    // Two items with opposite settings: Loeschen carries rights 16 and keeps the default of
    // changing data, Drucken has rights 0 and is marked as changing nothing.
    TCustomActionListEx list;
    addFunction(list, QStringLiteral("Loeschen"))->SetMenueRechte(QStringLiteral("miLoeschen"), 16);
    addFunction(list, QStringLiteral("Drucken"))->SetAendertDaten(false);
    // The check is one static slot for the whole process. It is taken out and left empty for the
    // refusal case, and the last line of the test puts it back.
    const TActionMgr::TAufrufPruefung vorher = std::exchange(TActionMgr::AufrufPruefung(), {});
    // The function exists and changes no data, yet without a check the call is refused before it
    // runs.
    EXPECT_THROW(glbActionMgr()->AufrufVonAussen(QStringLiteral("drucken"), {1}), Exception);
    EXPECT_TRUE(calls.isEmpty());
    QStringList geprueft;
    // Captures geprueft by reference, so this check must not stay installed after the test ends.
    TActionMgr::AufrufPruefung() = [&](const TCustomActionExItm& i) {
        // Builds one line per checked item: name, menu command, rights and a suffix for functions
        // that change data. Drucken has no menu command, which leaves two spaces in "Drucken  0".
        geprueft << QStringLiteral("%1 %2 %3").arg(i.Name(), i.Menuebefehl()).arg(i.MenueRechte()) + (i.AendertDaten() ? " aendert" : "");
        // For Loeschen 16 & 16 is not zero, so the call is refused; for Drucken 0 & 16 is zero and
        // the function runs, giving 4 * 2 = 8.
        if (i.MenueRechte() & 16)
            throw Exception(QStringLiteral("keine Berechtigung"));
    };
    EXPECT_THROW(glbActionMgr()->AufrufVonAussen(QStringLiteral("LOESCHEN"), {1}), Exception);
    EXPECT_EQ(glbActionMgr()->AufrufVonAussen(QStringLiteral("Drucken"), {4}).toInt(), 8);
    EXPECT_FALSE(glbActionMgr()->AufrufVonAussen(QStringLiteral("GibtEsNicht")).isValid());
    // Two entries for three calls: the unknown name has no item to check, so it ends with an empty
    // result before the check is asked.
    EXPECT_EQ(geprueft, (QStringList {QStringLiteral("Loeschen miLoeschen 16 aendert"), QStringLiteral("Drucken  0")}));
    EXPECT_EQ(calls, QStringList {QStringLiteral("Drucken")});
    // The throwing check is still installed here, so the result 2 proves that the program's own
    // call does not pass through it.
    EXPECT_EQ(glbActionMgr()->CallPublicFunction(QStringLiteral("Loeschen"), {1}).toInt(), 2) << "the program's own call";
    TActionMgr::AufrufPruefung() = vorher;
}

TEST_F(ActionMgrTest, ListsOfSeveralModulesShareOneRegistryUntilDestroyed)
{
    TCustomActionListEx first;
    addFunction(first, QStringLiteral("A"));
    {
        // The inner scope destroys the second list while the first one lives on, which must take B
        // out of the registry and leave A in it.
        TCustomActionListEx second;
        addFunction(second, QStringLiteral("B"));
        EXPECT_EQ(glbActionMgr()->CallPublicFunction(QStringLiteral("b"), { 1 }).toInt(), 2);
        // Exact counts hold only while no other list is registered, so lists of earlier tests must
        // be gone by now.
        EXPECT_EQ(glbActionMgr()->GetActionListExList().size(), 2u);
    }
    EXPECT_EQ(glbActionMgr()->FindActionByName(QStringLiteral("B")), nullptr);
    EXPECT_NE(glbActionMgr()->FindActionByName(QStringLiteral("A")), nullptr);
    EXPECT_EQ(glbActionMgr()->GetActionListExList().size(), 1u);
}

TEST_F(ActionMgrTest, NameWithoutFunctionDoesNotEnterAndRenamingMovesTheEntry)
{
    TCustomActionListEx list;
    TCustomActionExItm* item = list.AddAction();
    item->SetName(QStringLiteral("NoFunction"));
    EXPECT_EQ(glbActionMgr()->FindActionByName(QStringLiteral("NoFunction")), nullptr);

    // The item is already registered as Old when it gets its second name, so the registry entry
    // has to move with it, function included.
    addFunction(list, QStringLiteral("Old"))->SetName(QStringLiteral("New"));
    EXPECT_EQ(glbActionMgr()->FindActionByName(QStringLiteral("Old")), nullptr);
    EXPECT_EQ(glbActionMgr()->CallPublicFunction(QStringLiteral("new"), { 3 }).toInt(), 6);
}

TEST_F(ActionMgrTest, NamesHeldBackWhileLoadingApplyAtLoaded)
{
    TCustomActionListEx list;
    // Must come before the name is set; from here on SetName only keeps the name for later, and
    // Name() stays empty.
    list.BeginLoading();
    TCustomActionExItm* item = list.AddAction();
    item->SetPublicFunction([](const QVariantList&, QVariant& r) { r = 7; });
    item->SetName(QStringLiteral("Streamed"));
    EXPECT_TRUE(item->Name().isEmpty());
    EXPECT_FALSE(glbActionMgr()->CallPublicFunction(QStringLiteral("Streamed")).isValid());
    // Applies the held-back name. The function has been there since before the name, so this is
    // the step that registers the item.
    list.Loaded();
    EXPECT_EQ(glbActionMgr()->CallPublicFunction(QStringLiteral("Streamed")).toInt(), 7);
}

TEST_F(ActionMgrTest, DuplicateNameRaisesTheListError)
{
    TCustomActionListEx list;
    addFunction(list, QStringLiteral("Twice"));
    // The names differ only in case and count as the same. The error comes when the second item
    // gets its function, because a name alone does not enter the registry.
    EXPECT_THROW(addFunction(list, QStringLiteral("TWICE")), EListError);
}

TEST_F(ActionMgrTest, FunctionExceptionsReachTheCaller)
{
    TCustomActionListEx list;
    TCustomActionExItm* item = list.AddAction();
    item->SetName(QStringLiteral("Fails"));
    item->SetPublicFunction([](const QVariantList&, QVariant&) { throw Exception(QStringLiteral("kaputt")); });
    EXPECT_THROW(glbActionMgr()->CallPublicFunction(QStringLiteral("Fails")), Exception);
}

TEST_F(ActionMgrTest, ResultIsClearedBeforeTheCall)
{
    TCustomActionListEx list;
    // Starts with a valid value, so the final check proves two things: the function did run, and
    // the result it was handed was empty.
    QVariant seen = QStringLiteral("not called");
    TCustomActionExItm* item = list.AddAction();
    item->SetName(QStringLiteral("Peek"));
    item->SetPublicFunction([&](const QVariantList&, QVariant& r) { seen = r; });
    EXPECT_FALSE(glbActionMgr()->CallPublicFunction(QStringLiteral("Peek")).isValid());
    EXPECT_FALSE(seen.isValid());
}

TEST_F(ActionMgrTest, UserRightsDecideRegistration)
{
    struct Case {
        QString required;
        QString granted;
        bool handler;
        bool registered;
    };
    // The order of the letters and extra ones do not matter (AB against BXA), a missing one blocks
    // (AB against A), and a repeated one needs to be granted just once (AA against A). Without a
    // handler an item that requires nothing is registered, one that requires A is not.
    const Case cases[] = {
        { QStringLiteral("AB"), QStringLiteral("BXA"), true, true },
        { QStringLiteral("AB"), QStringLiteral("A"), true, false },
        { QStringLiteral("AA"), QStringLiteral("A"), true, true },
        { QString(), QString(), false, true },
        { QStringLiteral("A"), QString(), false, false },
    };
    for (const Case& c : cases) {
        // A fresh list per case takes the previous "Guarded" out of the registry, which would
        // otherwise raise as a duplicate. The handler is set before the item is added because the
        // rights are asked for on registering.
        TCustomActionListEx list;
        if (c.handler)
            list.OnGetUserRights = [&](TCustomActionExItm*, QString& rights) { rights = c.granted; };
        addFunction(list, QStringLiteral("Guarded"), c.required);
        EXPECT_EQ(glbActionMgr()->FindActionByName(QStringLiteral("Guarded")) != nullptr, c.registered)
            << c.required.toStdString() << " / " << c.granted.toStdString();
    }
}

// A main menu with File (Open, Close) and Extras, the way a main window builds it.
struct MainMenu {
    MainMenu()
    {
        file = bar.addMenu(QStringLiteral("&Datei"));
        // Locations are matched against the objectName of an action, so a submenu is named through
        // its menuAction and not through the QMenu.
        file->menuAction()->setObjectName(QStringLiteral("miFile"));
        open = file->addAction(QStringLiteral("Öffnen"));
        open->setObjectName(QStringLiteral("miOpen"));
        close = file->addAction(QStringLiteral("Schließen"));
        close->setObjectName(QStringLiteral("miClose"));
        extras = bar.addMenu(QStringLiteral("&Extras"));
        extras->menuAction()->setObjectName(QStringLiteral("miExtras"));
    }
    QStringList names(QMenu* m) const
    {
        QStringList r;
        for (QAction* a : m->actions())
            r << a->objectName();
        return r;
    }
    // Owns both submenus and, through them, their actions; the pointers below are valid as long as
    // the bar.
    QMenuBar bar;
    QMenu* file;
    QMenu* extras;
    QAction* open;
    QAction* close;
};

TEST_F(ActionMgrTest, MenuEntriesArePlacedByLocationAndRemovedWithNil)
{
    MainMenu menu;
    // Declared before the list, so it is destroyed after the items that refer to it.
    QAction run(QStringLiteral("Ausführen"));
    int runs = 0;
    QObject::connect(&run, &QAction::triggered, [&] { ++runs; });
    run.setShortcut(QKeySequence(QStringLiteral("Ctrl+R")));

    TCustomActionListEx list;
    const struct {
        const char* name;
        const char* location;
        TActionExLocationOption option;
    } items[] = {
        { "miBefore", "miClose", loBefore },
        { "miAfter", "miOpen", loAfter },
        { "miLast", "miExtras", loLastChild },
        { "miFirst", "miExtras", loFirstChild },
        { "miExact", "miClose", loExact },
    };
    // No menu is set yet, so the items just keep their settings; SetMainMenu below places all five
    // in this order.
    for (const auto& i : items) {
        TCustomActionExItm* item = list.AddAction();
        item->SetName(QString::fromLatin1(i.name));
        item->SetLocation(QString::fromLatin1(i.location));
        item->SetLocationOption(i.option);
        item->SetAction(&run);
    }
    glbActionMgr()->SetMainMenu(&menu.bar);

    // From miOpen, miClose the first item gives miOpen, miBefore, miClose; the second then goes
    // directly behind miOpen, ahead of miBefore.
    EXPECT_EQ(menu.names(menu.file), (QStringList { QStringLiteral("miOpen"), QStringLiteral("miAfter"),
                                          QStringLiteral("miBefore"), QStringLiteral("miClose") }));
    // The first-child option appends, as the last-child one does.
    EXPECT_EQ(menu.names(menu.extras), (QStringList { QStringLiteral("miLast"), QStringLiteral("miFirst") }));
    // The exact option adds no entry: the existing miClose takes over the caption and shortcut of
    // the action and runs it.
    EXPECT_EQ(menu.close->text(), QStringLiteral("Ausführen"));
    EXPECT_EQ(menu.close->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
    menu.close->trigger();
    menu.extras->actions().at(0)->trigger();
    EXPECT_EQ(runs, 2);

    glbActionMgr()->SetMainMenu(nullptr);
    // Added entries disappear, while miClose belongs to the menu itself and stays in it, hidden
    // and disabled.
    EXPECT_EQ(menu.names(menu.file), (QStringList { QStringLiteral("miOpen"), QStringLiteral("miClose") }));
    EXPECT_TRUE(menu.extras->actions().isEmpty());
    EXPECT_FALSE(menu.close->isVisible());
    EXPECT_FALSE(menu.close->isEnabled());
    // A disabled QAction does not emit triggered, so the count stays at 2.
    menu.close->trigger();
    EXPECT_EQ(runs, 2);
}

TEST_F(ActionMgrTest, LaterItemsBuildSubmenusBelowEarlierOnesAndHeadsStayVisible)
{
    MainMenu menu;
    QAction head(QStringLiteral("Erweiterungen"));
    head.setEnabled(false);
    QAction leaf(QStringLiteral("Blatt"));
    // Gives the leaf a receiver for triggered, which the head deliberately lacks.
    QObject::connect(&leaf, &QAction::triggered, [] { });
    TCustomActionListEx list;
    TCustomActionExItm* h = list.AddAction();
    h->SetName(QStringLiteral("miPlug"));
    h->SetLocation(QStringLiteral("miExtras"));
    h->SetLocationOption(loLastChild);
    h->SetAction(&head);
    // Has to come after miPlug: its location is the entry that the first item creates during the
    // same pass over the list.
    TCustomActionExItm* l = list.AddAction();
    l->SetName(QStringLiteral("miLeaf"));
    l->SetLocation(QStringLiteral("miPlug"));
    l->SetLocationOption(loLastChild);
    l->SetAction(&leaf);
    glbActionMgr()->SetMainMenu(&menu.bar);

    QAction* plugEntry = menu.extras->actions().value(0);
    ASSERT_NE(plugEntry, nullptr);
    EXPECT_EQ(plugEntry->text(), QStringLiteral("Erweiterungen"));
    EXPECT_TRUE(plugEntry->isEnabled());  // a submenu head without handler stays usable
    ASSERT_NE(plugEntry->menu<QMenu*>(), nullptr);
    EXPECT_EQ(plugEntry->menu<QMenu*>()->actions().value(0)->text(), QStringLiteral("Blatt"));
    glbActionMgr()->SetMainMenu(nullptr);
}

TEST_F(ActionMgrTest, UnknownLocationRaisesFromSetMainMenu)
{
    MainMenu menu;
    QAction a(QStringLiteral("x"));
    TCustomActionListEx list;
    TCustomActionExItm* item = list.AddAction();
    item->SetLocation(QStringLiteral("miNowhere"));
    item->SetAction(&a);
    // Catches by hand to compare the message, which must name the location that was not found.
    try {
        glbActionMgr()->SetMainMenu(&menu.bar);
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Position miNowhere nicht gefunden!"));
    }
    // The manager outlives this test, so the menu is taken back even after the failed placing.
    glbActionMgr()->SetMainMenu(nullptr);
}

TEST_F(ActionMgrTest, DestroyedActionIsForgotten)
{
    MainMenu menu;
    TCustomActionListEx list;
    TCustomActionExItm* item = list.AddAction();
    item->SetLocation(QStringLiteral("miOpen"));
    {
        // Dies before a menu is set. The item holds its action in a QPointer, which turns null by
        // itself.
        QAction gone(QStringLiteral("weg"));
        item->SetAction(&gone);
    }
    EXPECT_EQ(item->Action(), nullptr);
    glbActionMgr()->SetMainMenu(&menu.bar);  // nothing to place, no crash
    // The default option is loExact, so a live action would have replaced this caption.
    EXPECT_EQ(menu.open->text(), QStringLiteral("Öffnen"));
    glbActionMgr()->SetMainMenu(nullptr);
}

TEST_F(ActionMgrTest, LogIsWrittenOnlyWhenSwitchedOn)
{
    // The empty value writes no ini file at all, so the first round covers a missing file and the
    // other two cover values other than 1.
    for (const char* value : { "", "0", "2" }) {
        TActionMgr::SetProgramFile(tmp.file("prog"));
        if (*value)
            qktest::writeAll(tmp.file("prog.ini"), QByteArray("[Default]\nActionLog=") + value + "\n");
        TCustomActionListEx list;
        addFunction(list, QStringLiteral("Quiet"));
        glbActionMgr()->FindActionByName(QStringLiteral("Quiet"));
        EXPECT_FALSE(QFile::exists(tmp.file("prog.action.log"))) << value;
    }
    // Section and key are in lower case here, unlike above, and must still be found. The file is
    // written before SetProgramFile, which has the switch read anew.
    qktest::writeAll(tmp.file("prog.ini"), "[default]\nactionlog=1\n");
    TActionMgr::SetProgramFile(tmp.file("prog"));
    TCustomActionListEx list;
    addFunction(list, QStringLiteral("Loud"));
    glbActionMgr()->FindActionByName(QStringLiteral("loud"));
    glbActionMgr()->FindActionByName(QStringLiteral("Nobody"));
    TActionMgr::SetProgramFile(tmp.file("prog"));  // closes the writer
    const QString log = QString::fromUtf8(qktest::readAll(tmp.file("prog.action.log")));
    // The lookup lines carry the name as it was asked for (loud), the Add line the name as
    // registered (Loud).
    EXPECT_TRUE(log.contains(QStringLiteral(" FindActionByName OK - loud\n"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(" FindActionByName nOK - Nobody\n")));
    EXPECT_TRUE(log.contains(QStringLiteral(" intSetName - Add Loud ")));
    // Without the multiline option ^ matches only at the start of the text, so this checks the
    // time stamp of the first log line.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d "))
                    .match(log).hasMatch());
}

}  // namespace

namespace {

TEST_F(ActionMgrTest, RenamingNeverDropsAnotherItemsEntry)
{
    TCustomActionListEx list;
    addFunction(list, QStringLiteral("Shared"));
    TCustomActionExItm* other = list.AddAction();
    // Equal to the first item's name when case is ignored, but it raises nothing because this item
    // has no function.
    other->SetName(QStringLiteral("SHARED"));  // no function yet: not registered
    // Renaming away from SHARED must not remove the entry of that name, since it belongs to the
    // first item; the call below still reaches it and gives 2 * 2 = 4.
    other->SetName(QStringLiteral("Elsewhere"));
    EXPECT_EQ(glbActionMgr()->CallPublicFunction(QStringLiteral("shared"), { 2 }).toInt(), 4);
}

}  // namespace
