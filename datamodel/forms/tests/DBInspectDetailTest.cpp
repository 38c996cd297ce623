// The inspector's detail form over a table with an enumeration field and a relation: the
// selection edits open the enumeration list and the related table's inspector, a typed key the
// related table does not know opens the selection, and the choices are stored with OK.

#include "datamodel/forms/FDBInspectD.h"
#include "datamodel/forms/tests/DBInspectFixture.h"

#include "datamodel/layouts/DFibuBase.h"

#include "base/controls/FEnumB.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/FormUtils.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccSchema.h"

#include <QtWidgets/QComboBox>

#include <cstring>

namespace {

// A lookup browse of the users of the program-global database, as a later package registers one.
class DBInspectPBenutzerWahl : public TFormCustomBrowse {
public:
    // A column refers to the data source by field name, so the dictionary and record class are
    // bound before AddColumn, and Loaded comes last, when the list is complete.
    explicit DBInspectPBenutzerWahl(QWidget* owner = nullptr) : TFormCustomBrowse(owner)
    {
        // This is the name under which the test's ExpectModal waits for the form; both strings
        // have to change together.
        setObjectName(QStringLiteral("fmPBenutzerWahl"));
        dsDataSource->SetDictionary(DFibuBase::dbFibu);
        dsDataSource->SetRecClass(DFibuBase::TBasePBenutzer::StaticClass());
        lvData->AddColumn(QStringLiteral("Benutzer"), 70, taRightJustify, QStringLiteral("SBenutzer_ID"), dsDataSource);
        lvData->Loaded();
    }
    // An empty class means the list has no detail form to open. It serves for choosing a row only.
    TFormClass GetDetailClass() override { return {}; }
};

// The tests share one activity row and three users, inserted once for the suite. A choice stored
// with OK stays in the database for the next test, so a test must not count on the row's first
// values unless it runs first. Each test scripts the dialogs it expects, then works the real forms
// with keys, and where it stores something it reads the record back.
class DBInspectDetail : public qktest::DBInspectFixture {
protected:
    // The fixture deletes the form first, while the registered lookup is still in place. The
    // lookup is program-wide and is then replaced by an empty one, or it would serve the relation
    // in the following tests too.
    void TearDown() override
    {
        DBInspectFixture::TearDown();
        SetDBInspectLookupBrowse({});
    }
    static void SetUpTestSuite()
    {
        OpenDatabases();
        // User 41 is the one the activity row starts with, 42 and 43 are there to be chosen. The
        // tests type 999 and 777 as keys that no user has.
        for (int32_t id : {41, 42, 43}) {
            DFibuBase::TBasePBenutzer p;
            p.Init();
            p.fSBenutzer_ID = id;
            p.GetPB()->Insert();
        }
        DFibuBase::TBasePBenutzerTaetigkeit t;
        t.Init();
        t.fPBenutzer_ID = 41;
        // The field holds the enumeration's base plus the member, not the member alone; the tests
        // compare with the same sum.
        t.fTaetigkeit_ID = DFibuBase::EIDTPTaetigkeit + DFibuBase::taPActiveUser;
        t.fAny_ID = 5;
        t.GetPB()->Insert();
        // The key is taken after the insert and kept for the whole suite, since stored() and the
        // properties test find the row by it.
        taetigkeitId = t.fID;
    }

    // Opens the detail of the one activity row (on a form already open, else on a new one); the
    // driver works the detail form.
    void detail(const std::function<void(TfmDBInspectD*)>& driver, const QString& datenbank = QStringLiteral("Fibu"))
    {
        // The raw mode test opens and unlocks its form before it comes here. A second form would
        // have its own challenge and start locked.
        if (!browse)
            open();
        // The database has to be entered before the table, because a change of database clears the
        // table.
        enter(browse->edDatenbank, datenbank);
        enter(browse->edTabelle, QStringLiteral("PBenutzer_Taetigkeit"));
        // A failed ASSERT leaves only this helper. The calling test goes on, and its driver has
        // then not run.
        ASSERT_NE(browse->table, nullptr);
        ASSERT_EQ(browse->lvData->Scroll()->GetRecordCount(), 1);
        QApplication::setActiveWindow(browse);
        browse->lvData->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
        // The driver is queued before DoChange opens the detail and runs while the detail is open.
        // The lambda may capture by reference because detail() does not return before DoChange
        // does.
        ui.ExpectModal(QStringLiteral("fmDBInspectD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmDBInspectD*>(f);
            QApplication::setActiveWindow(d);
            driver(d);
        });
        browse->DoChange();
    }
    // The edit of the field, focused, in its active detail window.
    TMkSpeedEdit* speedEdit(TfmDBInspectD* d, const char* field)
    {
        // The result is null when the field has no selection edit or when the edit did not get the
        // focus, so callers check it before they send F4.
        auto* e = dynamic_cast<TMkSpeedEdit*>(d->EditorOf(QString::fromLatin1(field)));
        if (!e)
            return nullptr;
        QApplication::setActiveWindow(d);
        e->setFocus();
        return QApplication::focusWidget() == e ? e : nullptr;
    }
    // Reads the row from the database by its key, independent of any open form, and hands it back
    // by value.
    static DFibuBase::TBasePBenutzerTaetigkeitRow stored()
    {
        DFibuBase::TBasePBenutzerTaetigkeit t;
        t.GetPB()->SetStatusFilter({4});
        t.SetKeyID(taetigkeitId);
        t.GetPB()->Curr();
        // EXPECT is used because ASSERT needs a function without a result. After a failed read the
        // test is marked as failed and still gets a row to compare.
        EXPECT_EQ(t.GetPB()->status(), 0);
        DFibuBase::TBasePBenutzerTaetigkeitRow row;
        // The record and its buffer end with this function, so the bytes are copied into a row
        // that outlives it.
        std::memcpy(&row, t.GetDataPtr(), sizeof row);
        return row;
    }
    // In a modal list: moves to the row for which pick holds and chooses it with Enter.
    static void pickRow(TFormCustomBrowse* list, const std::function<bool(TRecord*)>& pick)
    {
        QApplication::setActiveWindow(list);
        list->lvData->setFocus();
        // The list may open at any row. Starting from the top lets the downward search below reach
        // rows above the one selected.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
        // At most 50 steps, so a row that is missing ends the loop instead of hanging the test.
        // The predicate also sees the result of GetSelectedRec unchecked and therefore has to cope
        // with null.
        for (int i = 0; i < 50 && !pick(list->lvData->GetSelectedRec()); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        // Stops before Return is sent, so that a wrong row is never chosen when the search found
        // nothing.
        ASSERT_TRUE(pick(list->lvData->GetSelectedRec()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    static int32_t intField(TRecord* rec, const char* field)
    {
        // Null and text that is not a number both give 0. That is no match for the users looked
        // for, whose keys are 41 to 43.
        return rec ? rec->CreateValueOfField(QString::fromLatin1(field))->GetAsString().trimmed().toInt() : 0;
    }

    // Static because the suite's set-up, which fills it, is static and runs once before the tests.
    static inline int32_t taetigkeitId = 0;
};

// The user goes from 41 to 43 by the list, stays 43 after the unknown 999, and becomes 42 by
// typing. The activity goes from its first value to the question by the list. Nothing reaches the
// database before OK, so the stored row shows only the last value of each. The test relies on the
// row as the suite's set-up inserted it.
TEST_F(DBInspectDetail, SelectionEditsServeTheEnumerationAndTheRelation)
{
    detail([&](TfmDBInspectD* d) {
        // an enumeration and a relation get selection edits, the other fields their own editors
        auto* taetigkeit = dynamic_cast<TMkSpeedEdit*>(d->EditorOf(QStringLiteral("Taetigkeit")));
        auto* benutzer = dynamic_cast<TMkSpeedEdit*>(d->EditorOf(QStringLiteral("PBenutzer_ID")));
        ASSERT_NE(taetigkeit, nullptr);
        ASSERT_NE(benutzer, nullptr);
        EXPECT_EQ(taetigkeit->width(), 200);
        EXPECT_EQ(benutzer->width(), 200);
        // Any_ID is a plain number without a relation, the counterpart to the two selection edits
        // above.
        EXPECT_EQ(dynamic_cast<TMkSpeedEdit*>(d->EditorOf(QStringLiteral("Any_ID"))), nullptr);
        EXPECT_EQ(benutzer->text().trimmed(), QStringLiteral("41"));
        // the enumeration's hint lists its values
        EXPECT_TRUE(taetigkeit->toolTip().contains(
            QStringLiteral("\r\n%1=Question").arg(DFibuBase::EIDTPTaetigkeit + DFibuBase::taQuestion)))
            << taetigkeit->toolTip().toStdString();

        // the related table's inspector opens browse-only at the current key; the third user is chosen
        ui.ExpectModal(QStringLiteral("fmDBInspectB"), [&](TFormBase* f) {
            auto* related = static_cast<TfmDBInspectB*>(f);
            EXPECT_FALSE(ControlVisible(related->pnTop));
            EXPECT_EQ(related->table->fName, QStringLiteral("PBenutzer"));
            EXPECT_EQ(intField(related->lvData->GetSelectedRec(), "SBenutzer_ID"), 41);
            pickRow(related, [](TRecord* r) { return intField(r, "SBenutzer_ID") == 43; });
        });
        TMkSpeedEdit* e = speedEdit(d, "PBenutzer_ID");
        ASSERT_NE(e, nullptr);
        // The list runs modally inside the key press. When keyClick returns the choice is already
        // made, and the text can be checked at once.
        QTest::keyClick(e, Qt::Key_F4);
        EXPECT_EQ(benutzer->text().trimmed(), QStringLiteral("43"));

        // a key the related table does not know opens the selection; Escape keeps the record's value
        ui.ExpectModal(QStringLiteral("fmDBInspectB"), [&](TFormBase* f) {
            QApplication::setActiveWindow(f);
            static_cast<TfmDBInspectB*>(f)->lvData->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        // The look-up happens when Tab leaves the edit. The value kept is 43, the one chosen
        // before and not yet stored, and not the 41 from the database.
        enter(benutzer, QStringLiteral("999"));
        EXPECT_EQ(benutzer->text().trimmed(), QStringLiteral("43"));
        // a known key is taken without asking
        enter(benutzer, QStringLiteral("42"));
        EXPECT_EQ(benutzer->text().trimmed(), QStringLiteral("42"));

        // the enumeration's list over the dictionary's enumeration table
        ui.ExpectModal(QStringLiteral("fmEnumB"), [&](TFormBase* f) {
            auto* list = static_cast<TfmEnumB*>(f);
            EXPECT_EQ(list->enumBase(), DFibuBase::EIDTPTaetigkeit);
            pickRow(list, [](TRecord* r) {
                // The cast gives null both for a missing row and for another record class, so the
                // predicate is simply false for them.
                auto* en = dynamic_cast<TDDEnum*>(r);
                return en && en->d.Id == DFibuBase::EIDTPTaetigkeit + DFibuBase::taQuestion;
            });
        });
        e = speedEdit(d, "Taetigkeit");
        ASSERT_NE(e, nullptr);
        QTest::keyClick(e, Qt::Key_F4);
        // The edit shows the full identifier, base plus member, which is also what is stored.
        EXPECT_EQ(taetigkeit->text().trimmed(), QString::number(DFibuBase::EIDTPTaetigkeit + DFibuBase::taQuestion));
        EXPECT_TRUE(d->dirtyData());
        d->nbOk->click();
    });
    const DFibuBase::TBasePBenutzerTaetigkeitRow t = stored();
    EXPECT_EQ(t.fPBenutzer_ID, 42);
    EXPECT_EQ(t.fTaetigkeit_ID, DFibuBase::EIDTPTaetigkeit + DFibuBase::taQuestion);
    // Any_ID was not edited; saving the two other fields must leave its 5 alone.
    EXPECT_EQ(t.fAny_ID, 5);
}

TEST_F(DBInspectDetail, ARegisteredLookupBrowseServesTheRelation)
{
    // Only the users' class gets the registered browse; every other class gets an empty answer.
    SetDBInspectLookupBrowse([](TRecordClass cls) {
        return cls == DFibuBase::TBasePBenutzer::StaticClass() ? TFormClass::Of<DBInspectPBenutzerWahl>() : TFormClass();
    });
    // Declared outside the driver because the stored row is compared with it after the detail has
    // closed.
    int32_t before = 0;
    detail([&](TfmDBInspectD* d) {
        auto* benutzer = dynamic_cast<TMkSpeedEdit*>(d->EditorOf(QStringLiteral("PBenutzer_ID")));
        ASSERT_NE(benutzer, nullptr);
        before = benutzer->text().trimmed().toInt();
        // The new user must differ from the present one, or the check would pass without any
        // choice. After the first test the row holds 42, so 43 is wanted; with this test run alone
        // it holds 41, and 42 is wanted.
        const int32_t wanted = before == 42 ? 43 : 42;
        ui.ExpectModal(QStringLiteral("fmPBenutzerWahl"), [&](TFormBase* f) {
            auto* lookup = static_cast<TFormCustomBrowse*>(f);
            // it opens at the user the field refers to
            EXPECT_EQ(intField(lookup->lvData->GetSelectedRec(), "SBenutzer_ID"), before);
            pickRow(lookup, [wanted](TRecord* r) { return intField(r, "SBenutzer_ID") == wanted; });
        });
        TMkSpeedEdit* e = speedEdit(d, "PBenutzer_ID");
        ASSERT_NE(e, nullptr);
        QTest::keyClick(e, Qt::Key_F4);
        EXPECT_EQ(benutzer->text().trimmed(), QString::number(wanted));
        d->nbOk->click();
    });
    // The wanted user is worked out again from the old one, since the driver's own variable is
    // gone by now.
    EXPECT_EQ(stored().fPBenutzer_ID, before == 42 ? 43 : 42);
}

TEST_F(DBInspectDetail, ThePropertiesPageHasAnEditorPerSimplePropertyKeptInStepWithTheFields)
{
    detail([&](TfmDBInspectD* d) {
        EXPECT_TRUE(d->pcSeiten->isTabVisible(d->pcSeiten->indexOf(d->tsProperties)));
        TRecordClass cls = d->dsDataSource->RecClass();
        ASSERT_NE(cls, nullptr);
        // Counts the properties that have an editor. Without the check after the loop, a class
        // with no simple property would pass unnoticed.
        int rows = 0;
        for (const TPropInfo* pi : cls->PropList()) {
            QWidget* editor = d->PropertyEditorOf(pi->Name);
            const TTypeKind kind = pi->PropType->Kind;
            // Properties of these kinds can be shown as one value in one editor. Any other kind
            // must have no editor at all.
            const bool simple = InKinds(kind, TypeKindSet({tkInteger, tkChar, tkEnumeration, tkFloat, tkString, tkSet,
                                                           tkVariant, tkWChar, tkLString, tkLWString, tkUString}));
            if (!simple) {
                EXPECT_EQ(editor, nullptr) << pi->Name.toStdString();
                continue;
            }
            ++rows;
            ASSERT_NE(editor, nullptr) << pi->Name.toStdString();
            EXPECT_EQ(editor->toolTip(), pi->PropType->Name) << pi->Name.toStdString();
            if (kind == tkEnumeration) {
                auto* box = qobject_cast<QComboBox*>(editor);
                ASSERT_NE(box, nullptr) << pi->Name.toStdString();
                QStringList items;
                for (int i = 0; i < box->count(); ++i)
                    items << box->itemText(i);
                // Only as many names as the type has values are compared, counted from the first.
                // A range from 0 to 1 gives mid(0, 2), so names in the list beyond that are not
                // expected in the box.
                EXPECT_EQ(items, pi->PropType->NameList.mid(0, int(pi->PropType->MaxValue - pi->PropType->MinValue + 1)));
            } else if (kind == tkInteger && !dynamic_cast<TMkSpeedEdit*>(editor)) {
                // An integer has either a selection edit, as the relation's field does, or a
                // numeric edit.
                EXPECT_NE(dynamic_cast<TMkNumericEdit*>(editor), nullptr) << pi->Name.toStdString();
            }
        }
        EXPECT_GT(rows, 0);
        // the relation's field is a relation edit on this page too
        EXPECT_NE(dynamic_cast<TMkSpeedEdit*>(d->PropertyEditorOf(QStringLiteral("PBenutzer_ID"))), nullptr);

        // leaving the field's editor shows the new value in the property's editor, and back
        auto* field = qobject_cast<QLineEdit*>(d->EditorOf(QStringLiteral("Any_Text")));
        auto* prop = qobject_cast<QLineEdit*>(d->PropertyEditorOf(QStringLiteral("Any_Text")));
        ASSERT_NE(field, nullptr);
        ASSERT_NE(prop, nullptr);
        enter(field, QStringLiteral("Erster Text"));
        EXPECT_EQ(prop->text().trimmed(), QStringLiteral("Erster Text"));
        // An edit on a hidden page cannot take the focus, and enter() insists on it. The page is
        // therefore brought to the front first.
        d->pcSeiten->setCurrentWidget(d->tsProperties);
        enter(prop, QStringLiteral("Zweiter Text"));
        EXPECT_EQ(field->text().trimmed(), QStringLiteral("Zweiter Text"));
        d->nbOk->click();
    });
    // The text is read through the record's own accessor, so the record itself is loaded here
    // instead of the copied row that stored() gives.
    DFibuBase::TBasePBenutzerTaetigkeit t;
    t.GetPB()->SetStatusFilter({4});
    t.SetKeyID(taetigkeitId);
    t.GetPB()->Curr();
    ASSERT_EQ(t.GetPB()->status(), 0);
    EXPECT_EQ(t.LAny_Text().trimmed(), QStringLiteral("Zweiter Text"));
}

TEST_F(DBInspectDetail, TheRawModeShowsTheFieldsOnly)
{
    ::DBInspect = true;
    // The response is computed from this key and the form's challenge; without a key it would be
    // empty and the form would stay locked. The fixture's TearDown clears the key and the mode
    // again.
    SetDBInspectSchluessel(QStringLiteral("Werkbank"));
    open();
    enter(browse->edPasswort, DBInspectAntwort(browse->Challenge()));
    // The form unlocked above is used again. The database name is passed in small letters at the
    // end of this call and is still found.
    detail([&](TfmDBInspectD* d) {
        EXPECT_FALSE(d->pcSeiten->isTabVisible(d->pcSeiten->indexOf(d->tsProperties)));
        EXPECT_EQ(d->PropertyEditorOf(QStringLiteral("Any_Text")), nullptr);
        // The records are of the general class, not the table's own, so there are no properties to
        // show and the second page stays hidden.
        EXPECT_EQ(d->dsDataSource->RecClass(), TCustomRecord::StaticClass());
        // the hints give the data type alone, and the relation edit stays
        auto* taetigkeit = d->EditorOf(QStringLiteral("Taetigkeit"));
        ASSERT_NE(taetigkeit, nullptr);
        // Enumeration values would appear in the hint as number=text, so a missing equals sign
        // shows that none are listed.
        EXPECT_FALSE(taetigkeit->toolTip().contains(u'='));
        EXPECT_NE(dynamic_cast<TMkSpeedEdit*>(d->EditorOf(QStringLiteral("PBenutzer_ID"))), nullptr);
        auto* any = qobject_cast<QLineEdit*>(d->EditorOf(QStringLiteral("Any_ID")));
        ASSERT_NE(any, nullptr);
        EXPECT_EQ(any->text().trimmed(), QStringLiteral("5"));
        // a typed key is looked up in the related table by its dictionary alone
        auto* benutzer = qobject_cast<QLineEdit*>(d->EditorOf(QStringLiteral("PBenutzer_ID")));
        // One selection is scripted, for the unknown 777. The known 43 must be taken without a
        // second one.
        ui.ExpectModal(QStringLiteral("fmDBInspectB"), [&](TFormBase* f) {
            auto* related = static_cast<TfmDBInspectB*>(f);
            EXPECT_EQ(related->RecordClass(), TCustomRecordD::StaticClass());
            QApplication::setActiveWindow(f);
            related->lvData->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        // Earlier tests may have changed the user, so the present value is read instead of
        // assumed.
        const QString before = benutzer->text().trimmed();
        enter(benutzer, QStringLiteral("777"));
        EXPECT_EQ(benutzer->text().trimmed(), before);
        enter(benutzer, QStringLiteral("43"));
        EXPECT_EQ(benutzer->text().trimmed(), QStringLiteral("43"));
        // Zero means that 777 did open the scripted selection. An unused expectation would still
        // be counted here.
        EXPECT_EQ(ui.Pending(), 0);
        // the look-up leaves the related table's class unbound
        EXPECT_EQ(TCustomRecordD::StaticClass()->GetTable(), nullptr);
        // the change is not kept
        ui.ExpectMessage(QStringLiteral("speichern?"), mrNo);
        d->nbCancel->click();
    }, QStringLiteral("fibu"));
}

// RelationOf is static and works on the dictionary alone, so the test needs no form and no rows.
TEST_F(DBInspectDetail, OnlyASingleFieldRelationKeyMakesARelationEdit)
{
    TTable* t = DFibuBase::dbFibu->GetTable(QStringLiteral("PBenutzer_Taetigkeit"));
    ASSERT_NE(t, nullptr);
    struct Case {
        const char* field;
        const char* parent; // none: no relation edit
    } cases[] = {{"PBenutzer_ID", "PBenutzer"}, {"Any_ID", nullptr}, {"ID", nullptr}, {"ProcessUID", nullptr}};
    for (const Case& c : cases) {
        // Only PBenutzer_ID leads to a parent table. The row's own key and the two plain fields
        // must give null.
        TRelate* r = TfmDBInspectD::RelationOf(t, t->GetFieldByName(QString::fromLatin1(c.field)));
        if (!c.parent) {
            EXPECT_EQ(r, nullptr) << c.field;
            continue;
        }
        ASSERT_NE(r, nullptr) << c.field;
        EXPECT_EQ(r->fPTable->fName, QString::fromLatin1(c.parent));
    }
    // the parent's side of a relation is no relation edit
    TTable* parent = DFibuBase::dbFibu->GetTable(QStringLiteral("PBenutzer"));
    // SBenutzer_ID is the key that the activities refer to. Seen from the users' table it points
    // to no parent, so the answer is null.
    EXPECT_EQ(TfmDBInspectD::RelationOf(parent, parent->GetFieldByName(QStringLiteral("SBenutzer_ID"))), nullptr);
}

} // namespace
