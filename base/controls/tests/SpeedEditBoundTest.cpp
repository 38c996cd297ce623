/*
 * Runs database-bound edits against a real data source and checks three things after each step:
 * the customer record, the text shown and the record selected. The base fixture stores four
 * accounts and opens the data source; the derived fixtures and tests put a control on its host
 * widget and bind it before calling Loaded. A test then sets text, calls an update, validate or
 * select method, and compares. Where a modal browse will open, its script has to be queued with
 * ui.ExpectModal beforehand, because the call under test returns only after the browse has closed;
 * ui.Pending() being 0 shows that the script was used.
 */
#include "ExampleForms.h"

#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/FBaseSimpleB.h"

namespace {

// A new customer in a data source over the real engine.
class SpeedEditBoundBase : public ExampleFormsTest {
protected:
    void SetUp() override
    {
        ExampleFormsTest::SetUp();
        // The names overlap on purpose: "Hub" begins both Huber and Hubmann, while "Hubm" and
        // "Mei" each begin one name only. Graz belongs to account 2000 alone, which the
        // translation test depends on. Changing a name or place here changes the expected results
        // further down.
        InsertKonto(1000, "Meier", "Wien");
        InsertKonto(2000, "Huber", "Graz");
        InsertKonto(2100, "Hubmann", "Salzburg");
        InsertKonto(3000, "Gruber", "Linz");
        // Turns typed text into a search key: a scratch account gets the text as its name, and key
        // 1 is extracted from it. The number 0 and the empty place only fill the other arguments.
        RegisterSpeedSelectKey(TFormClass::Of<TExKontoBrowse>(), [](const QString& text, int8_t& keyNo, TKeyBuffer& key) {
            TExKonto k;
            k.Set(0, text, QString());
            keyNo = 1;
            key = k.ExtractToKeyBuffer(1);
        });
        host = std::make_unique<QWidget>();
        ds = new TMkDataSource(host.get());
        ds->SetDictionary(dict);
        ds->SetRecClass(TExKunde::StaticClass());
        ds->Init();
    }
    void TearDown() override
    {
        // The host goes before the base fixture is torn down, so the data source and the controls
        // created on it are gone while the data they were opened on still exists.
        host.reset();
        ExampleFormsTest::TearDown();
    }
    // Gives direct access to the data source's current record, so a test can preset Konto and read
    // back what a control wrote. The unchecked cast holds because SetUp names TExKunde as the
    // record class.
    TExKunde* Kunde() { return static_cast<TExKunde*>(ds->GetDataRec()); }

    std::unique_ptr<QWidget> host;
    TMkDataSource* ds = nullptr;
};

// A customer's account chosen in a selection edit: by typed name (key 1 of the accounts) or
// in the account browse.
class SpeedEditBound : public SpeedEditBoundBase {
protected:
    // Completes the binding before Loaded, which is called by hand because the edit is built in
    // code. Field Konto supplies the text shown and KontoRel the relation that a chosen account is
    // written through.
    void SetUp() override
    {
        SpeedEditBoundBase::SetUp();
        ed = new TMkSpeedEdit(host.get());
        ed->Data()->SetDataSource(ds);
        ed->Data()->SetFieldName(QStringLiteral("Konto"));
        ed->Data()->SetRelPropName(QStringLiteral("KontoRel"));
        ed->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TFormClass::Of<TExKontoBrowse>(); };
        ed->Loaded();
        // Start value for telling "left alone" from "written": a test that chooses another account
        // must change it, and a rejected text must leave it at 3000.
        Kunde()->d.Konto = 3000;
    }
    // Returns 0 for "no record selected", which is unambiguous because no stored account has that
    // number.
    int32_t SelectedNr() const
    {
        return ed->SelectedRecord() ? static_cast<TExKonto*>(ed->SelectedRecord())->KontoNr() : 0;
    }
    // Picks the account in the browse shown and confirms, or cancels with nr 0.
    void ExpectBrowse(int32_t nr)
    {
        // Only queues the script. The lambda runs later, inside the modal browse that the next
        // call on the edit opens, so nr is captured by value: this method has returned by then.
        ui.ExpectModal("fmKontoBrowse", [nr](TFormBase* f) {
            auto* b = static_cast<TExKontoBrowse*>(f);
            if (nr == 0) {
                b->SetModalResult(mrCancel);
                return;
            }
            b->Select(nr);
            // Confirms with the Return key on the list, so the choice takes the browse's own
            // keyboard path instead of setting the modal result directly.
            QKeyEvent ev(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(b->lvData, &ev);
        });
    }

    TMkSpeedEdit* ed = nullptr;
};

// Resolves typed names without a browse. On success the text changes from name to number, since
// the edit is bound to Konto: "Mei" finds only Meier, so Konto becomes 1000 and the edit shows
// "1000". When no single account results, the edit empties and nothing is selected, yet Konto
// keeps its 3000.
TEST_F(SpeedEditBound, TypedKeyWithoutBrowseSetsTheRelationOrLeavesItEmpty)
{
    struct Case {
        QString typed;
        bool clearNotFound;
        int32_t konto;     // the customer's account afterwards
        QString text;      // the edit's text afterwards
        int32_t selected;  // the selected record
    };
    const Case cases[] = {
        {"Meier", false, 1000, "1000", 1000},  // the complete key
        {"Mei", false, 1000, "1000", 1000},    // the beginning only one account has
        {"Hubm", false, 2100, "2100", 2100},   // only one account, although others follow it
        {"Huber", false, 2000, "2000", 2000},  // complete, although another key begins the same
        {"Hub", false, 3000, "", 0},           // shared: the mandatory relation stays, the edit empties
        {"Xaver", true, 3000, "", 0},          // no such account
        {"   ", false, 3000, "", 0},           // blanks only: the relation is cleared
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // Each case needs its own start value. Without this line "Hub" would find the 2000 stored
        // by the "Huber" case before it, and the check for an untouched 3000 would fail.
        Kunde()->d.Konto = 3000;
        ed->setText(c.typed);
        ed->UpdateRecordWoBClear(c.clearNotFound);
        EXPECT_EQ(Kunde()->d.Konto, c.konto);
        EXPECT_EQ(ed->text().trimmed(), c.text);
        EXPECT_EQ(SelectedNr(), c.selected);
    }
}

// UpdateRecord tries the typed text first and opens the browse only if that gives no single
// account. The three steps build on each other: an ambiguous text settled in the browse, an
// unknown one cancelled, and a valid one that needs no browse.
TEST_F(SpeedEditBound, UpdateRecordFallsBackToTheBrowse)
{
    ed->setText("Hub");  // ambiguous
    ExpectBrowse(2100);
    ed->UpdateRecord(srSelectCombo);
    EXPECT_EQ(ui.Pending(), 0) << ui.Failures().join("; ").toStdString();
    EXPECT_EQ(Kunde()->d.Konto, 2100);
    EXPECT_EQ(ed->text().trimmed(), "2100");
    EXPECT_EQ(SelectedNr(), 2100);

    ed->setText("Zorro");  // no such account: the browse opens, escape empties the edit
    ExpectBrowse(0);
    ed->UpdateRecord(srSelectCombo);
    EXPECT_EQ(ui.Pending(), 0) << ui.Failures().join("; ").toStdString();
    EXPECT_EQ(ed->text(), "");
    EXPECT_EQ(ed->SelectedRecord(), nullptr);

    ed->setText("Gruber");  // valid: no browse
    ed->UpdateRecord(srSelectCombo);
    EXPECT_EQ(ui.Pending(), 0) << ui.Failures().join("; ").toStdString();
    // Konto was last seen as 2100, so 3000 here comes from this update and not from the fixture's
    // start value.
    EXPECT_EQ(Kunde()->d.Konto, 3000);
    EXPECT_EQ(SelectedNr(), 3000);
}

// Cancelling has a different effect here than in UpdateRecord: SelectRecord returns false and
// keeps text, relation and selected record, whereas UpdateRecord empties the edit after a
// cancelled browse.
TEST_F(SpeedEditBound, EscapeInSelectRecordLeavesEditAndRelation)
{
    ed->setText("Meier");
    // Resolves the name first, so there is a complete state (text, relation and record) that the
    // cancelled browse could damage. The ASSERT stops the test if that state was not reached.
    ed->UpdateRecordWoB();
    ASSERT_EQ(Kunde()->d.Konto, 1000);
    ExpectBrowse(0);
    EXPECT_FALSE(ed->SelectRecord(srSelect));
    EXPECT_EQ(ui.Pending(), 0) << ui.Failures().join("; ").toStdString();
    EXPECT_EQ(ed->text().trimmed(), "1000");
    EXPECT_EQ(Kunde()->d.Konto, 1000);
    EXPECT_EQ(SelectedNr(), 1000);

    ExpectBrowse(2000);
    EXPECT_TRUE(ed->SelectRecord(srSelect));
    EXPECT_EQ(Kunde()->d.Konto, 2000);
    EXPECT_EQ(ed->text().trimmed(), "2000");
    EXPECT_TRUE(ed->isModified());
}

TEST_F(SpeedEditBound, F4OpensTheBrowseAndAnOwnSelectHandlerReplacesIt)
{
    ExpectBrowse(2100);
    QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
    // sendEvent delivers directly, so the whole browse opens, runs its script and closes before
    // this line returns; the result can be checked at once.
    QApplication::sendEvent(ed, &f4);
    EXPECT_EQ(ui.Pending(), 0) << ui.Failures().join("; ").toStdString();
    EXPECT_EQ(Kunde()->d.Konto, 2100);

    int selects = 0;
    // With a handler assigned, Select() calls it and opens no browse, which is why no script is
    // queued for this half of the test.
    ed->onSelect = TNotifyEvent(this, this, [&](QObject*) { ++selects; });
    ed->Select();
    EXPECT_EQ(selects, 1);
    EXPECT_EQ(ui.Pending(), 0) << ui.Failures().join("; ").toStdString();
}

// Validate reports an unresolved text by throwing and opens no browse. "Hub" fits two accounts and
// raises EValidationViolation with the text quoted in the message; "Meier" fits one and passes.
TEST_F(SpeedEditBound, MandatoryRelationReportsAMissingAccount)
{
    ed->setText("Hub");
    try {
        ed->Data()->Validate();
        FAIL() << "no error for an ambiguous key";
    } catch (const EValidationViolation& e) {
        EXPECT_EQ(e.Message(), " 'Hub' existiert nicht.");
    }
    ed->setText("Meier");
    EXPECT_NO_THROW(ed->Data()->Validate());
}

TEST_F(SpeedEditBound, KeyEventAndLeavingTheEdit)
{
    // the form builds the key itself: the account number
    ed->onGetKey = [](QObject* sender, int8_t& keyNo, TKeyBuffer& key) {
        // Replaces the registered name lookup for this edit: the text is read as a number and
        // searched through key 0. Text that is no number becomes 0 through toInt, which matches no
        // stored account.
        TExKonto k;
        k.d.Nummer = static_cast<TMkSpeedEdit*>(sender)->text().toInt();
        keyNo = 0;
        key = k.ExtractToKeyBuffer(0);
    };
    ed->setText("2000");
    ed->DoExit();  // without an exit handler leaving updates the record
    EXPECT_EQ(Kunde()->d.Konto, 2000);
    // Differs from the stored 2000 on purpose. If DoExit still updated the record besides calling
    // the handler, Konto would turn into 1000.
    ed->setText("1000");
    int exits = 0;
    ed->OnExit = TNotifyEvent(this, this, [&](QObject*) { ++exits; });
    ed->DoExit();  // the handler decides
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(Kunde()->d.Konto, 2000);
}

// Leaving the edit by clicking the form's cancel button neither checks nor reads the text;
// leaving it for another control opens the browse for a text no account has alone.
TEST_F(SpeedEditBound, LeavingByTheCancelButtonSkipsTheCheck)
{
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), host.get());
    // These two dynamic properties mark the button as the form's cancel button. The test ends by
    // checking that a real detail form sets the same pair on nbCancel and leaves "cancel" unset on
    // nbOk.
    cancel->setProperty("cancel", true);
    cancel->setProperty("modalResult", int(mrCancel));
    auto* other = new QPushButton(QStringLiteral("Weiter"), host.get());
    host->show();
    struct Case {
        QPushButton* target;
        Qt::FocusReason reason;
        bool browse;
    };
    // Both conditions must hold for the check to be skipped: the focus goes to the cancel button,
    // and it goes there by mouse. Changing either one, as the second and third case do, brings the
    // browse back.
    const Case cases[] = {
        {cancel, Qt::MouseFocusReason, false},
        {cancel, Qt::TabFocusReason, true},  // tabbing onto it is leaving like any other
        {other, Qt::MouseFocusReason, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target->text().toStdString() + " " + std::to_string(int(c.reason)));
        Kunde()->d.Konto = 3000;
        ed->setText("Hub");
        QApplication::setActiveWindow(host.get());  // the browse of the case before took it
        ed->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(ed->hasFocus());
        // Queued before the focus moves, because the change of focus itself triggers the check
        // that opens the browse.
        if (c.browse)
            ExpectBrowse(0);
        c.target->setFocus(c.reason);
        QApplication::processEvents();
        EXPECT_EQ(ui.Pending(), 0) << ui.Failures().join("; ").toStdString();
        // Shows which path was taken: a skipped check leaves "Hub" as typed, while the cancelled
        // browse empties the edit. Konto stays 3000 either way.
        EXPECT_EQ(ed->text(), c.browse ? "" : "Hub");
        EXPECT_EQ(Kunde()->d.Konto, 3000);
    }
    // the detail form's cancel button is such a button
    QPointer<TExKontoDetail> detail = TFormBase::CreateForm<TExKontoDetail>();
    EXPECT_TRUE(detail->nbCancel->property("cancel").toBool());
    EXPECT_EQ(detail->nbCancel->property("modalResult").toInt(), int(mrCancel));
    EXPECT_FALSE(detail->nbOk->property("cancel").toBool());
    delete detail.data();
}

// The class delivered by onGetBrowseClass is checked when it is fetched: a detail form raises
// EAssertionFailed. With no callback there is nothing to check a text against, so IsValid accepts
// it and SelectRecord returns false.
TEST_F(SpeedEditBound, BrowseClassMustBeABrowse)
{
    ed->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TFormClass::Of<TExKontoDetail>(); };
    try {
        ed->GetBrowseClass();
        FAIL();
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), "MkCtrls.TMkSpeedEdit.GetBrowseClass");
    }
    ed->onGetBrowseClass = nullptr;
    EXPECT_TRUE(ed->IsValid()) << "without browse class every text is valid";
    EXPECT_FALSE(ed->SelectRecord(srSelect));
}

TEST_F(SpeedEditBound, EnumBaseMakesInputUpperCase)
{
    ed->SetEnumBase(7);
    ed->setFocus();
    // The events carry the lower-case letter as text and the upper-case code as key, as Qt reports
    // a letter typed without Shift. The "AB" must therefore come from the edit's own conversion.
    for (QChar c : QStringLiteral("ab")) {
        QKeyEvent ev(QEvent::KeyPress, Qt::Key(c.toUpper().unicode()), Qt::NoModifier, QString(c));
        QApplication::sendEvent(ed, &ev);
    }
    EXPECT_EQ(ed->text(), "AB");
}

void SendEnter(QWidget* w)
{
    QKeyEvent ev(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w, &ev);
}

// Keeps the order of the list, so callers can compare marking order. The records must be accounts,
// as the cast is unchecked.
std::vector<int32_t> Numbers(const std::vector<std::unique_ptr<TRecord>>& records)
{
    std::vector<int32_t> v;
    for (const auto& r : records)
        v.push_back(static_cast<TExKonto*>(r.get())->KontoNr());
    return v;
}

TEST_F(SpeedEditBound, MarkedRowsAreCopiedAndTheFocusedOneIsSelected)
{
    // Three marked rows, then the focused one chosen with Enter on the list.
    ui.ExpectModal("fmKontoBrowse", [](TFormBase* f) {
        auto* b = static_cast<TExKontoBrowse*>(f);
        // Lets events still waiting from the opening of the browse run first, so they cannot
        // disturb the selection made next.
        QApplication::processEvents();
        // This order is neither that of the numbers nor that of the names (Gruber, Hubmann, Meier
        // would be 3000, 2100, 1000), so a result list built in sorted order would fail the check.
        for (int32_t nr : {3000, 1000, 2100}) {
            b->Select(nr);
            b->miMarkierenClick();
        }
        // The focused row stays unmarked. It becomes the selected record and the relation, 2000,
        // but does not join the list of marked rows.
        b->Select(2000);
        b->lvData->setFocus();
        SendEnter(b->lvData);
    });
    EXPECT_TRUE(ed->SelectRecord(srSelect));
    EXPECT_EQ(ui.Pending(), 0) << ui.Failures().join("; ").toStdString();
    EXPECT_EQ(SelectedNr(), 2000);
    EXPECT_EQ(Kunde()->d.Konto, 2000);
    EXPECT_EQ(Numbers(ed->SelectedRecords()), (std::vector<int32_t> {3000, 1000, 2100})) << "in marking order";
    for (const auto& r : ed->SelectedRecords())
        EXPECT_FALSE(static_cast<TExKonto*>(r.get())->Name().isEmpty()) << "copies outlive the browse";

    // without marks the list holds the chosen row; Escape empties it
    ExpectBrowse(1000);
    EXPECT_TRUE(ed->SelectRecord(srSelect));
    EXPECT_EQ(Numbers(ed->SelectedRecords()), (std::vector<int32_t> {1000}));
    ExpectBrowse(0);
    EXPECT_FALSE(ed->SelectRecord(srSelect));
    // The list and the single selected record follow different rules on Escape: the list is
    // emptied, while account 1000 from the step before stays selected.
    EXPECT_TRUE(ed->SelectedRecords().empty());
    EXPECT_EQ(SelectedNr(), 1000) << "Escape in SelectRecord keeps the selected record";
    EXPECT_EQ(ui.Pending(), 0) << ui.Failures().join("; ").toStdString();
}

TEST_F(SpeedEditBound, TranslatedRecordReplacesTheChosenOne)
{
    // The form books every account of Graz on the main account 1000.
    QStringList calls;
    // Called once for a chosen record, before it is written to the relation. browser is null when
    // the account was found from typed text. Because rec is a reference to the owning pointer, the
    // handler can exchange the record or leave it by just returning.
    ed->onTranslateSelectedRec = [&](QObject* sender, TFormBaseBrowse* browser, std::unique_ptr<TRecord>& rec) {
        auto* k = static_cast<TExKonto*>(rec.get());
        // Logs one line per call: whether the sender is the edit, the browse's name or "-", and
        // the account chosen. Typing "Huber" gives "1 - 2000".
        calls << QStringLiteral("%1 %2 %3").arg(sender == ed).arg(browser ? browser->objectName() : "-").arg(k->KontoNr());
        if (k->Ort() != "Graz")
            return;
        auto main = std::make_unique<TExKonto>();
        // A failed assertion returns from the handler at this point, so rec still holds the chosen
        // account.
        ASSERT_TRUE(ReadKonto(1000, *main));
        // Releases the account k points to, so k must not be used after this line.
        rec = std::move(main);
    };
    struct Case {
        QString typed;   // empty: chosen in the browse
        int32_t chosen;  // browse row (typed: 0)
        QString call;
        int32_t konto;
    };
    // In the first case row 2000 lies in Graz, so the handler puts account 1000 in its place;
    // Konto, selected record and text then all show 1000. Row 2100 lies in Salzburg and passes
    // through unchanged.
    const Case cases[] = {
        {"", 2000, "1 fmKontoBrowse 2000", 1000},  // chosen in the browse, translated
        {"", 2100, "1 fmKontoBrowse 2100", 2100},  // chosen, left as it is
        {"Huber", 0, "1 - 2000", 1000},            // typed, translated without a browse
        {"Gruber", 0, "1 - 3000", 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call.toStdString());
        calls.clear();
        // No case expects 0, so each expected number must have been written during its own case.
        Kunde()->d.Konto = 0;
        if (c.typed.isEmpty()) {
            ExpectBrowse(c.chosen);
            EXPECT_TRUE(ed->SelectRecord(srSelect));
        } else {
            ed->setText(c.typed);
            ed->UpdateRecord(srSelectCombo);
        }
        EXPECT_EQ(ui.Pending(), 0) << ui.Failures().join("; ").toStdString();
        EXPECT_EQ(calls, QStringList {c.call});
        EXPECT_EQ(Kunde()->d.Konto, c.konto);
        EXPECT_EQ(SelectedNr(), c.konto);
        EXPECT_EQ(ed->text().trimmed(), QString::number(c.konto));
    }
}

} // namespace

// A text browse: the places of the accounts as a plain list, chosen by their beginning.
class TExOrtBrowse : public TFormBaseSimpleB {
    Q_OBJECT
public:
    explicit TExOrtBrowse(QWidget* owner = nullptr) : TFormBaseSimpleB(owner)
    {
        // ui.ExpectModal finds the browse by this name, and the recorded init lines contain it, so
        // it must match the strings used in the tests.
        setObjectName(QStringLiteral("fmOrtBrowse"));
        lvData->setColumnCount(1);
        for (const char* ort : {"Graz", "Linz", "Salzburg", "Wien"})
            new QTreeWidgetItem(lvData, QStringList {QString::fromLatin1(ort)});
        // Confirms only with a valid selection; otherwise the browse stays open, so mrOk implies
        // that there is a text to fetch.
        ConnectGuarded(miAuswaehlen, &QAction::triggered, [this] {
            if (ValidSelection())
                SetModalResult(mrOk);
        });
    }
    // The one place the text begins, selected; none when no place or several do.
    void SetSelectedText(const QString& text) override
    {
        // Noted before any matching, so the tests also see texts that select nothing.
        given << text;
        lvData->clearSelection();
        QList<QTreeWidgetItem*> found;
        for (int i = 0; i < lvData->topLevelItemCount(); ++i) {
            // "L" begins only Linz, which gets selected. An empty text begins all four places, so
            // found holds four entries and nothing is selected; that is how empty input counts as
            // invalid.
            if (lvData->topLevelItem(i)->text(0).startsWith(text.trimmed(), Qt::CaseInsensitive))
                found << lvData->topLevelItem(i);
        }
        if (found.size() == 1)
            found.front()->setSelected(true);
    }
    // An empty result means that no place is selected.
    QString GetSelectedText() override
    {
        const QList<QTreeWidgetItem*> sel = lvData->selectedItems();
        return sel.isEmpty() ? QString() : sel.front()->text(0);
    }
    // Takes the full spelling of a listed place; front() needs at least one hit.
    void SelectPlace(const QString& place)
    {
        lvData->clearSelection();
        lvData->findItems(place, Qt::MatchExactly).front()->setSelected(true);
    }
    // Static because the edit creates the browses from their class and the tests hold no instance
    // to ask. It is shared by all tests of the process, so SetUp clears it.
    static QStringList given;
};

QStringList TExOrtBrowse::given;

namespace {

// A selection edit for the customer's name that proposes places: text in, text out, no relation.
class SpeedEditText : public SpeedEditBoundBase {
protected:
    // Builds the edit without a relation name: the chosen place goes into field Name, and Konto is
    // preset only to show that it is never touched.
    void SetUp() override
    {
        SpeedEditBoundBase::SetUp();
        // The static initialiser runs once per process although SetUp runs for each test, so the
        // function is registered a single time.
        static const bool registered = [] {
            // A place typed exactly is valid, in the list's spelling.
            RegisterValidateText(TFormClass::Of<TExOrtBrowse>(), [](QString& text) {
                for (const QString& ort : {QStringLiteral("Graz"), QStringLiteral("Linz"), QStringLiteral("Salzburg"),
                                           QStringLiteral("Wien")}) {
                    // Compares the whole text, not its beginning: "wien" is accepted and rewritten
                    // as "Wien", while "Sal" is refused here and left to the hidden list.
                    if (ort.compare(text.trimmed(), Qt::CaseInsensitive) == 0) {
                        text = ort;
                        return true;
                    }
                }
                return false;
            });
            return true;
        }();
        (void)registered;
        TExOrtBrowse::given.clear();
        ed = new TMkSpeedEdit(host.get());
        ed->Data()->SetDataSource(ds);
        ed->Data()->SetFieldName(QStringLiteral("Name"));
        ed->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TFormClass::Of<TExOrtBrowse>(); };
        // Records name and style of each browse as it is set up, which tells a hidden list
        // (bsSelectOnlyCombo) from one that is shown (bsSelect).
        ed->onInitBrowser = [this](QObject*, TFormBaseBrowse* b) { inits << QStringLiteral("%1 %2").arg(b->objectName()).arg(int(b->style())); };
        ed->Loaded();
        Kunde()->d.Konto = 3000;
    }

    TMkSpeedEdit* ed = nullptr;
    QStringList inits;
};

// Follows the two stages of IsValid. The registered function is asked first, and its yes ends the
// matter; after a no, a hidden browse gets the typed text and its selected place, if there is one,
// becomes the edit's text. "wien" stops at stage one, "Sal" needs stage two, and "Zürich" fails
// both and stays as typed.
TEST_F(SpeedEditText, TheBrowseClassOrItsHiddenListDecidesTheText)
{
    struct Case {
        QString typed;
        bool valid;
        QString text;      // the edit's text afterwards
        bool hiddenList;   // the list was asked
    };
    const Case cases[] = {
        {"wien", true, "Wien", false},        // the class function corrects the spelling
        {"Sal", true, "Salzburg", true},      // the hidden list knows the one place it begins
        {"L", true, "Linz", true},
        {"Zürich", false, "Zürich", true},    // no place
        {"", false, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        inits.clear();
        TExOrtBrowse::given.clear();
        ed->setText(c.typed);
        // Starts unmodified, so the flag afterwards shows whether IsValid put a corrected text
        // into the edit.
        ed->setModified(false);
        EXPECT_EQ(ed->IsValid(), c.valid);
        EXPECT_EQ(ed->text(), c.text);
        EXPECT_EQ(ed->isModified(), c.valid);
        // For the empty text the expected list holds one empty string, which differs from an empty
        // list: the hidden browse was asked, with nothing typed.
        EXPECT_EQ(TExOrtBrowse::given, c.hiddenList ? QStringList {c.typed} : QStringList {});
        EXPECT_EQ(inits, c.hiddenList ? QStringList {QStringLiteral("fmOrtBrowse %1").arg(int(bsSelectOnlyCombo))} : QStringList {});
    }
    EXPECT_EQ(ui.Pending(), 0) << "the hidden list is never shown";
}

TEST_F(SpeedEditText, TheTextBrowseIsShownWithTheTextAndGivesItsChoice)
{
    ed->setText("G");
    ed->setModified(false);
    QString offered;
    ui.ExpectModal("fmOrtBrowse", [&](TFormBase* f) {
        auto* b = static_cast<TExOrtBrowse*>(f);
        // Read before SelectPlace changes the selection: the "G" handed over by the edit has
        // already selected Graz.
        offered = b->GetSelectedText();
        b->SelectPlace("Salzburg");
        b->miAuswaehlen->trigger();
    });
    EXPECT_TRUE(ed->SelectRecord(srSelect));
    EXPECT_EQ(ui.Pending(), 0) << ui.Failures().join("; ").toStdString();
    EXPECT_EQ(offered, "Graz") << "the browse receives the edit's text";
    // Exactly one entry, so SelectRecord went straight to the visible browse without setting up a
    // hidden list first.
    EXPECT_EQ(inits, QStringList {QStringLiteral("fmOrtBrowse %1").arg(int(bsSelect))});
    EXPECT_EQ(ed->text(), "Salzburg");
    EXPECT_TRUE(ed->isModified());
    EXPECT_EQ(Kunde()->d.Konto, 3000) << "a text browse writes no relation";

    // Escape: SelectRecord keeps the text, UpdateRecord (a text no place has) empties it
    ui.ExpectModal("fmOrtBrowse", [](TFormBase* f) { static_cast<TExOrtBrowse*>(f)->miSchliessen->trigger(); });
    EXPECT_FALSE(ed->SelectRecord(srSelect));
    EXPECT_EQ(ed->text(), "Salzburg");
    ed->setText("Zürich");
    ui.ExpectModal("fmOrtBrowse", [](TFormBase* f) { static_cast<TExOrtBrowse*>(f)->miSchliessen->trigger(); });
    ed->UpdateRecord(srSelectCombo);
    EXPECT_EQ(ui.Pending(), 0) << ui.Failures().join("; ").toStdString();
    EXPECT_EQ(ed->text(), "");
    EXPECT_EQ(ed->SelectedRecord(), nullptr);
}

// Confirming also corrects the spelling, both through UpdateRecord, which could open a browse, and
// through UpdateRecordWoB.
TEST_F(SpeedEditText, AValidTextStaysWhenConfirmed)
{
    ed->setText("linz");
    ed->UpdateRecord(srSelectCombo);
    EXPECT_EQ(ui.Pending(), 0) << "a valid text opens no browse";
    EXPECT_EQ(ed->text(), "Linz");
    ed->setText("wien");
    ed->UpdateRecordWoB();
    EXPECT_EQ(ed->text(), "Wien");
    EXPECT_EQ(Kunde()->d.Konto, 3000);
}

} // namespace

namespace {

// Adds nothing to the base fixture; it only gives the tests of the other bound controls a group of
// their own.
class ComboRichBound : public SpeedEditBoundBase {
};

TEST_F(ComboRichBound, ComboBoxShowsAndStoresTheOrdinalAsItsItem)
{
    auto* cb = new TMkOverComboBox(host.get());
    cb->addItems({"Herr", "Frau", "Firma"});
    cb->Data()->SetDataSource(ds);
    cb->Data()->SetFieldName(QStringLiteral("Anrede"));
    cb->Loaded();
    struct Case {
        int stored;
        QString shown;
    };
    // The stored number is the item's index. 7 lies beyond the three items and must show nothing;
    // it comes after "Herr", so a text left over from the case before would be noticed.
    for (const Case& c : {Case{2, "Firma"}, Case{0, "Herr"}, Case{7, ""}}) {
        Kunde()->d.Anrede = uint8_t(c.stored);
        // The record was changed behind the control's back, so Refresh is needed to bring the new
        // value to the screen.
        ds->Refresh();
        EXPECT_EQ(cb->currentText(), c.shown) << c.stored;
    }
    cb->setCurrentIndex(1);
    // The opposite direction: SetData takes the index of "Frau", 1, into the bound value.
    cb->Data()->SetData();
    EXPECT_EQ(cb->Data()->Value()->GetAsString().trimmed(), "1");
    cb->Data()->Clear();
    EXPECT_EQ(cb->currentIndex(), -1);
    // InitDefault selects by this index, so 2 gives "Firma" even though Clear has just left no
    // item chosen.
    cb->defaultItemIndex = 2;
    cb->Data()->InitDefault();
    EXPECT_EQ(cb->currentText(), "Firma");
}

TEST_F(ComboRichBound, RichEditorShowsTheStoredText)
{
    auto* re = new TMkCRichEditor(host.get());
    re->Data()->SetDataSource(ds);
    re->Data()->SetFieldName(QStringLiteral("Notiz"));
    re->Loaded();
    // In RTF \'fc is one character given by two hex digits, here ü; the letters after it are plain
    // text. The check thus covers decoding as well as display.
    StrToChar("{\\rtf1 Zahlt p\\'fcnktlich.}", Kunde()->d.Notiz, 120);
    ds->Refresh();
    EXPECT_EQ(re->ReEdit()->toPlainText().trimmed(), QString::fromUtf8("Zahlt pünktlich."));
    re->Data()->Clear();
    EXPECT_EQ(re->ReEdit()->toPlainText(), "");
}

} // namespace

#include "SpeedEditBoundTest.moc"
