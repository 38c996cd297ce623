// The inspector's detail form over a table with an enumeration field and a relation: the
// selection edits open the enumeration list and the related table's inspector, a typed key the
// related table does not know opens the selection, and the choices are stored with OK.

#include "datamodel/forms/FDBInspectD.h"
#include "datamodel/forms/tests/DBInspectFixture.h"

#include "datamodel/layouts/DFibuBase.h"

#include "base/controls/FEnumB.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/FormUtils.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccSchema.h"

#include <cstring>

namespace {

class DBInspectDetail : public qktest::DBInspectFixture {
protected:
    static void SetUpTestSuite()
    {
        OpenDatabases();
        for (int32_t id : {41, 42, 43}) {
            DFibuBase::TBasePBenutzer p;
            p.Init();
            p.fSBenutzer_ID = id;
            p.GetPB()->Insert();
        }
        DFibuBase::TBasePBenutzerTaetigkeit t;
        t.Init();
        t.fPBenutzer_ID = 41;
        t.fTaetigkeit_ID = DFibuBase::EIDTPTaetigkeit + DFibuBase::taPActiveUser;
        t.fAny_ID = 5;
        t.GetPB()->Insert();
        taetigkeitId = t.fID;
    }

    // Opens the detail of the one activity row; the driver works the detail form.
    void detail(const std::function<void(TfmDBInspectD*)>& driver)
    {
        open();
        enter(browse->edDatenbank, QStringLiteral("Fibu"));
        enter(browse->edTabelle, QStringLiteral("PBenutzer_Taetigkeit"));
        ASSERT_NE(browse->table, nullptr);
        ASSERT_EQ(browse->lvData->Scroll()->GetRecordCount(), 1);
        QApplication::setActiveWindow(browse);
        browse->lvData->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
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
        auto* e = dynamic_cast<TMkSpeedEdit*>(d->EditorOf(QString::fromLatin1(field)));
        if (!e)
            return nullptr;
        QApplication::setActiveWindow(d);
        e->setFocus();
        return QApplication::focusWidget() == e ? e : nullptr;
    }
    static DFibuBase::TBasePBenutzerTaetigkeitRow stored()
    {
        DFibuBase::TBasePBenutzerTaetigkeit t;
        t.GetPB()->SetStatusFilter({4});
        t.SetKeyID(taetigkeitId);
        t.GetPB()->Curr();
        EXPECT_EQ(t.GetPB()->status(), 0);
        DFibuBase::TBasePBenutzerTaetigkeitRow row;
        std::memcpy(&row, t.GetDataPtr(), sizeof row);
        return row;
    }
    // In a modal list: moves to the row for which pick holds and chooses it with Enter.
    static void pickRow(TFormCustomBrowse* list, const std::function<bool(TRecord*)>& pick)
    {
        QApplication::setActiveWindow(list);
        list->lvData->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < 50 && !pick(list->lvData->GetSelectedRec()); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        ASSERT_TRUE(pick(list->lvData->GetSelectedRec()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    static int32_t intField(TRecord* rec, const char* field)
    {
        return rec ? rec->CreateValueOfField(QString::fromLatin1(field))->GetAsString().trimmed().toInt() : 0;
    }

    static inline int32_t taetigkeitId = 0;
};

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
        QTest::keyClick(e, Qt::Key_F4);
        EXPECT_EQ(benutzer->text().trimmed(), QStringLiteral("43"));

        // a key the related table does not know opens the selection; Escape keeps the record's value
        ui.ExpectModal(QStringLiteral("fmDBInspectB"), [&](TFormBase* f) {
            QApplication::setActiveWindow(f);
            static_cast<TfmDBInspectB*>(f)->lvData->setFocus();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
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
                auto* en = dynamic_cast<TDDEnum*>(r);
                return en && en->d.Id == DFibuBase::EIDTPTaetigkeit + DFibuBase::taQuestion;
            });
        });
        e = speedEdit(d, "Taetigkeit");
        ASSERT_NE(e, nullptr);
        QTest::keyClick(e, Qt::Key_F4);
        EXPECT_EQ(taetigkeit->text().trimmed(), QString::number(DFibuBase::EIDTPTaetigkeit + DFibuBase::taQuestion));
        EXPECT_TRUE(d->dirtyData());
        d->nbOk->click();
    });
    const DFibuBase::TBasePBenutzerTaetigkeitRow t = stored();
    EXPECT_EQ(t.fPBenutzer_ID, 42);
    EXPECT_EQ(t.fTaetigkeit_ID, DFibuBase::EIDTPTaetigkeit + DFibuBase::taQuestion);
    EXPECT_EQ(t.fAny_ID, 5);
}

TEST_F(DBInspectDetail, OnlyASingleFieldRelationKeyMakesARelationEdit)
{
    TTable* t = DFibuBase::dbFibu->GetTable(QStringLiteral("PBenutzer_Taetigkeit"));
    ASSERT_NE(t, nullptr);
    struct Case {
        const char* field;
        const char* parent; // none: no relation edit
    } cases[] = {{"PBenutzer_ID", "PBenutzer"}, {"Any_ID", nullptr}, {"ID", nullptr}, {"ProcessUID", nullptr}};
    for (const Case& c : cases) {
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
    EXPECT_EQ(TfmDBInspectD::RelationOf(parent, parent->GetFieldByName(QStringLiteral("SBenutzer_ID"))), nullptr);
}

} // namespace
