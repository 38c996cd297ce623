// The database inspector's choosers behind its two fields, the raw mode over a database folder
// with the generic record classes, and the browse-only use; keys go through the application to
// the focused field of a real inspector form.

#include "datamodel/forms/FDBInspectB.h"
#include "datamodel/forms/FDBInspectD.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/forms/UIProgStrDB.h"
#include "datamodel/layouts/DFibuBase.h"

#include "base/dictforms/FDictionaryB.h"
#include "base/dictforms/FTableB.h"
#include "base/forms/FormStates.h"
#include "base/forms/FormUtils.h"
#include "base/forms/ProfileMgr.h"
#include "base/forms/UiServices.h"
#include "base/records/Filters.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccSchema.h"
#include "base/values/Values.h"
#include "tests/MemoryFilterProfiles.h"
#include "datamodel/forms/tests/DBInspectFixture.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

namespace {

QStringList DBInspectAuswahlRows(QTreeWidget* list)
{
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << list->topLevelItem(i)->text(0);
    return rows;
}

// Selects the chooser's row of that caption and chooses it with Enter.
void DBInspectAuswahlChoose(TFormChooserB* chooser, QTreeWidget* list, const QString& caption)
{
    const QList<QTreeWidgetItem*> found = list->findItems(caption, Qt::MatchExactly, 0);
    ASSERT_EQ(found.size(), 1) << caption.toStdString();
    list->setCurrentItem(found.first());
    QApplication::setActiveWindow(chooser);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
}

class DBInspectAuswahl : public qktest::DBInspectFixture {
protected:
    static void SetUpTestSuite()
    {
        OpenDatabases();
        for (const char* name : {"Erster", "Zweiter", "Dritter"}) {
            DFibuKl::TBFilter f;
            f.Init();
            f.fSBenutzer_ID = 3;
            f.fArt = 2;
            f.SHerkunft(QStringLiteral("FLieferantenB"));
            f.SName(QString::fromLatin1(name));
            f.GetPB()->Insert();
        }
    }
    void TearDown() override
    {
        // the filter test's profile store goes with the form that used it
        DBInspectFixture::TearDown();
        SetFilterProfileClass(nullptr);
        qktest::MemFilterStore().clear();
    }
    // Opens the raw mode and unlocks its database field with the response.
    void openRaw()
    {
        ::DBInspect = true;
        SetDBInspectSchluessel(QStringLiteral("Prüfstand"));
        open();
        enter(browse->edPasswort, DBInspectAntwort(browse->Challenge()));
        ASSERT_TRUE(browse->edDatenbank->isEnabled());
    }
    QString basisordner() const { return systemInfo->Basisordner(); }
};

TEST_F(DBInspectAuswahl, TheChoosersOfferTheOpenDatabasesAndTheTablesWithRecordClass)
{
    open();
    ui.ExpectModal(QStringLiteral("fmDictionaryB"), [&](TFormBase* f) {
        auto* chooser = static_cast<TfmDictionaryB*>(f);
        const QStringList rows = DBInspectAuswahlRows(chooser->lvData);
        EXPECT_TRUE(rows.contains(QStringLiteral("Fibu")));
        EXPECT_TRUE(rows.contains(QStringLiteral("System")));
        DBInspectAuswahlChoose(chooser, chooser->lvData, QStringLiteral("Fibu"));
    });
    choose(browse->edDatenbank);
    EXPECT_EQ(browse->edDatenbank->text(), QStringLiteral("Fibu"));
    EXPECT_EQ(browse->dictionary, DFibuBase::dbFibu);

    ui.ExpectModal(QStringLiteral("fmTableB"), [&](TFormBase* f) {
        auto* chooser = static_cast<TfmTableB*>(f);
        EXPECT_EQ(chooser->dictionary(), DFibuBase::dbFibu);
        const QStringList rows = DBInspectAuswahlRows(chooser->lvData);
        EXPECT_TRUE(rows.contains(QStringLiteral("BFilterdaten")));
        for (const QString& row : rows) {
            TTable* t = DFibuBase::dbFibu->GetTable(row);
            ASSERT_NE(t, nullptr) << row.toStdString();
            EXPECT_NE(t->fRecordClass, nullptr) << row.toStdString();
        }
        DBInspectAuswahlChoose(chooser, chooser->lvData, QStringLiteral("BFilter"));
    });
    choose(browse->edTabelle);
    EXPECT_EQ(browse->edTabelle->text(), QStringLiteral("BFilter"));
    ASSERT_NE(browse->table, nullptr);
    EXPECT_EQ(browse->table->fName, QStringLiteral("BFilter"));
    EXPECT_EQ(browse->lvData->Scroll()->GetRecordCount(), 3);
    EXPECT_TRUE(browse->bbIndex->isEnabled());

    // a chooser left with Escape changes nothing
    ui.ExpectModal(QStringLiteral("fmTableB"), [&](TFormBase* f) {
        auto* chooser = static_cast<TfmTableB*>(f);
        QApplication::setActiveWindow(chooser);
        chooser->lvData->setFocus();
        QTest::keyClick(chooser->lvData, Qt::Key_Escape);
    });
    choose(browse->edTabelle);
    EXPECT_EQ(browse->edTabelle->text(), QStringLiteral("BFilter"));
    EXPECT_EQ(browse->lvData->Scroll()->GetRecordCount(), 3);
}

TEST_F(DBInspectAuswahl, TheTableChooserWaitsForADatabase)
{
    open();
    // no database: nothing to choose from, so no chooser opens (an unexpected one would fail)
    choose(browse->edTabelle);
    EXPECT_TRUE(browse->edTabelle->text().isEmpty());
    EXPECT_EQ(browse->table, nullptr);
}

TEST_F(DBInspectAuswahl, RawModeOpensTheFolderChosenBelowTheBaseFolder)
{
    openRaw();
    EXPECT_TRUE(browse->GetIsCentered());
    ui.ExpectFileDialog(QDir(basisordner()).filePath(QStringLiteral("fibu")));
    choose(browse->edDatenbank);
    EXPECT_EQ(ui.Log().filter(SDatenbankAuswahl).size(), 1) << ui.Log().join("\n").toStdString();
    EXPECT_EQ(browse->edDatenbank->text(), QStringLiteral("fibu"));
    ASSERT_NE(browse->dictionary, nullptr);
    // a dictionary of its own on the folder, beside the open program-global database
    EXPECT_NE(browse->dictionary, DFibuBase::dbFibu);
    EXPECT_EQ(QDir(browse->dictionary->fLocation).canonicalPath(),
              QDir(DFibuBase::dbFibu->fLocation).canonicalPath());

    // the raw table chooser offers every table, with or without record class
    ui.ExpectModal(QStringLiteral("fmTableB"), [&](TFormBase* f) {
        auto* chooser = static_cast<TfmTableB*>(f);
        EXPECT_TRUE(chooser->allTables());
        EXPECT_EQ(chooser->dictionary(), browse->dictionary);
        DBInspectAuswahlChoose(chooser, chooser->lvData, QStringLiteral("BFilter"));
    });
    choose(browse->edTabelle);
    ASSERT_NE(browse->table, nullptr);
    EXPECT_EQ(browse->dictionary->GetTable(QStringLiteral("BFilter")), browse->table);
    EXPECT_EQ(browse->RecordClass(), TCustomRecord::StaticClass());
    EXPECT_EQ(browse->lvData->Scroll()->GetRecordCount(), 3);

    // the rows are read by the dictionary alone
    QApplication::setActiveWindow(browse);
    browse->lvData->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
    TRecord* rec = browse->lvData->GetSelectedRec();
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->ClassType(), TCustomRecord::StaticClass());
    EXPECT_EQ(rec->GetTable(), browse->table);
    QStringList names;
    std::unique_ptr<TValue> name = rec->CreateValueOfField(QStringLiteral("Name"));
    ASSERT_NE(name, nullptr);
    for (int i = 0; i < 3; ++i) {
        names << name->GetAsString().trimmed();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        rec = browse->lvData->GetSelectedRec();
        name = rec->CreateValueOfField(QStringLiteral("Name"));
    }
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("Dritter"), QStringLiteral("Erster"), QStringLiteral("Zweiter")}));
    // and the list shows them
    int nameColumn = -1;
    const std::vector<TListColumn> columns = browse->lvData->ListColumns();
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].Caption == QLatin1String("Name"))
            nameColumn = int(i);
    ASSERT_GE(nameColumn, 0);
    QStringList shown;
    for (int i = 0; i < browse->lvData->ItemCount(); ++i)
        shown << browse->lvData->Item(i)->text(nameColumn).trimmed();
    EXPECT_TRUE(shown.contains(QStringLiteral("Zweiter"))) << shown.join(u',').toStdString();

    // another folder clears the table; the raw dictionary closes with the form
    const QString rawName = browse->dictionary->fName;
    delete browse.data();
    EXPECT_EQ(Dictionaries()->GetDictByName(rawName), nullptr);
    EXPECT_EQ(TCustomRecord::StaticClass()->GetTable(), nullptr);
}

TEST_F(DBInspectAuswahl, RawModeRefusesAFolderWithoutDatabase)
{
    QDir(basisordner()).mkpath(QStringLiteral("leer"));
    openRaw();
    struct Case {
        QString typed;
    } cases[] = {{QStringLiteral("leer")}, {QStringLiteral("gibtsnicht")}, {QStringLiteral("../fibu")},
                 {QDir(DFibuBase::dbFibu->fLocation).absolutePath() + QStringLiteral("/../../..")}};
    for (const Case& c : cases) {
        ui.ExpectMessage(SImOrdnerBefindetSichKeineDatenbank.arg(c.typed), mrOk);
        enter(browse->edDatenbank, c.typed);
        EXPECT_EQ(ui.Pending(), 0) << c.typed.toStdString();
        EXPECT_EQ(browse->dictionary, nullptr) << c.typed.toStdString();
        EXPECT_FALSE(browse->bbIndex->isEnabled());
    }
    // the same folder typed by hand opens
    enter(browse->edDatenbank, QStringLiteral("fibu"));
    ASSERT_NE(browse->dictionary, nullptr);
    // and a refused one afterwards closes it again
    ui.ExpectMessage(SImOrdnerBefindetSichKeineDatenbank.arg(QStringLiteral("leer")), mrOk);
    enter(browse->edDatenbank, QStringLiteral("leer"));
    EXPECT_EQ(browse->dictionary, nullptr);
}

TEST_F(DBInspectAuswahl, BrowseOnlyHidesTheChoiceAndShowsTheTableAtOnce)
{
    browse = TFormBase::CreateForm<TfmDBInspectB>();
    browse->dictionary = DFibuBase::dbFibu;
    browse->table = DFibuBase::dbFibu->GetTable(QStringLiteral("BFilter"));
    browse->SetBrowserOnly(true);
    browse->Show();
    EXPECT_FALSE(ControlVisible(browse->pnTop));
    EXPECT_EQ(browse->lvData->Scroll()->GetRecordCount(), 3);
    EXPECT_FALSE(browse->GetIsCentered());
    delete browse.data();

    // a table without record class is not read outside the raw mode
    std::unique_ptr<TDictionary> leer(TDictionary::CreateEmpty(QStringLiteral("Leer"), QStringLiteral("/nirgends/"), 0));
    browse = TFormBase::CreateForm<TfmDBInspectB>();
    browse->dictionary = leer.get();
    browse->table = leer->AddTable(new TTable(20, QStringLiteral("Ohne"), QStringLiteral("Ohne.dat")));
    browse->table->AddField(new TField(1, QStringLiteral("Nr"), 1, 0, 4));
    browse->SetBrowserOnly(true);
    browse->Show();
    EXPECT_EQ(browse->RecordClass(), nullptr);
    EXPECT_TRUE(browse->lvData->ListColumns().empty());
    EXPECT_TRUE(ControlVisible(browse->pnTop));
    delete browse.data();

    // in raw mode the related table's browse uses the second generic class, so both stay bound
    openRaw();
    enter(browse->edDatenbank, QStringLiteral("fibu"));
    enter(browse->edTabelle, QStringLiteral("BFilterdaten"));
    ASSERT_EQ(browse->RecordClass(), TCustomRecord::StaticClass());
    QPointer<TfmDBInspectB> related = TFormBase::CreateForm<TfmDBInspectB>();
    related->dictionary = browse->dictionary;
    related->table = browse->dictionary->GetTable(QStringLiteral("BFilter"));
    related->SetBrowserOnly(true);
    related->Show();
    EXPECT_EQ(related->RecordClass(), TCustomRecordD::StaticClass());
    EXPECT_FALSE(related->GetIsCentered());
    EXPECT_EQ(related->lvData->Scroll()->GetRecordCount(), 3);
    EXPECT_EQ(TCustomRecord::StaticClass()->GetTable()->fName, QStringLiteral("BFilterdaten"));
    EXPECT_EQ(TCustomRecordD::StaticClass()->GetTable()->fName, QStringLiteral("BFilter"));
    delete related.data();
}

TEST_F(DBInspectAuswahl, ColumnLayoutsOfAnotherTableAreDropped)
{
    PersistentFormStates = &states;
    open();
    TFormState* state = browse->FormState();
    ASSERT_NE(state, nullptr);
    // a layout saved while another table was shown
    TMkCListViewInfo& saved = state->GetListViewInfos().Add();
    saved.GetColumns().resize(2);
    ASSERT_GT(state->GetListViewInfos().Count(), 0);
    enter(browse->edDatenbank, QStringLiteral("Fibu"));
    enter(browse->edTabelle, QStringLiteral("BFilterdaten"));
    EXPECT_EQ(state->GetListViewInfos().Count(), 0);
    EXPECT_EQ(browse->FindCustomizedListView(browse->lvData->objectName()), nullptr);
    EXPECT_EQ(browse->lvData->Scroll()->GetRecordCount(), 0);
    QStringList captions;
    for (const TListColumn& c : browse->lvData->ListColumns())
        captions << c.Caption;
    EXPECT_TRUE(captions.contains(QStringLiteral("Segment")));
}

// Each table offers the filters stored for it; the raw mode offers none.
TEST_F(DBInspectAuswahl, EachTableHasAFilterMenuOfItsOwn)
{
    SetFilterProfileClass(qktest::TMemFilterMgr::StaticClass());
    const auto menu = [this] {
        QStringList names;
        for (QAction* a : browse->miFilterSelect->actions())
            names << a->text();
        return names;
    };
    const auto store = [](const QString& herkunft, const QString& name) {
        qktest::TMemFilterStored p;
        TValueFilter none;
        QBuffer b(&p.data);
        b.open(QIODevice::WriteOnly);
        none.WriteData(b);
        p.empty = false;
        qktest::MemFilterStore()[QString::number(CurrentUserID) + u'|' + herkunft + u'|' + name] = p;
    };
    open();
    enter(browse->edDatenbank, QStringLiteral("Fibu"));
    enter(browse->edTabelle, QStringLiteral("BFilter"));
    const QString filterHerkunft = browse->FilterHerkunft();
    enter(browse->edTabelle, QStringLiteral("BFilterdaten"));
    const QString datenHerkunft = browse->FilterHerkunft();
    ASSERT_NE(filterHerkunft, datenHerkunft);
    store(filterHerkunft, QStringLiteral("Nur Kunden"));
    store(datenHerkunft, QStringLiteral("Erste Segmente"));

    enter(browse->edTabelle, QStringLiteral("BFilter"));
    EXPECT_EQ(menu(), QStringList {QStringLiteral("Nur Kunden")});
    EXPECT_TRUE(browse->miFilterSelect->menuAction()->isVisible());
    enter(browse->edTabelle, QStringLiteral("BFilterdaten"));
    EXPECT_EQ(menu(), QStringList {QStringLiteral("Erste Segmente")});
    // another database: no table, no filters
    enter(browse->edDatenbank, QString());
    EXPECT_TRUE(menu().isEmpty());
    delete browse.data();

    openRaw();
    enter(browse->edDatenbank, QStringLiteral("fibu"));
    enter(browse->edTabelle, QStringLiteral("BFilter"));
    EXPECT_EQ(browse->lvData->Scroll()->GetRecordCount(), 3);
    EXPECT_TRUE(menu().isEmpty());
}

} // namespace
