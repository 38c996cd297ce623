// The dictionary, table and segment choosers shown modally with scripted answers, and applying
// the form-rights rows to the controls of a real form.

#include "base/dictforms/FDictionaryB.h"
#include "base/dictforms/FSegmentB.h"
#include "base/dictforms/FTableB.h"
#include "base/dictforms/FormRightsApply.h"
#include "base/forms/ProfileMgr.h"
#include "base/forms/UiServices.h"
#include "base/records/QKData.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/schema/SSQLCpl.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

#include <memory>

namespace {

QStringList Captions(QTreeWidget* list, int column = 0)
{
    QStringList r;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        r << list->topLevelItem(i)->text(column);
    return r;
}

// Two open dictionaries; "Daten" has an own table, a table with and one without record class.
class Choosers : public ::testing::Test {
protected:
    void SetUp() override
    {
        alpha.reset(TDictionary::CreateEmpty(QStringLiteral("Alpha"), QStringLiteral("/db/alpha"), 0));
        daten.reset(TDictionary::CreateEmpty(QStringLiteral("Daten"), QStringLiteral("/db/daten"), 0));
        // The last argument marks X$File as the dictionary's own table; the tables added after it
        // leave it out.
        daten->AddTable(new TTable(1, QStringLiteral("X$File"), QStringLiteral("File.ddf"), true));
        konto = daten->AddTable(new TTable(20, QStringLiteral("Konto"), QStringLiteral("Konto.dat")));
        konto->fRecordClass = TFormRights::StaticClass();
        daten->AddTable(new TTable(21, QStringLiteral("Kasse"), QStringLiteral("Kasse.dat")));
        index = new TIndex(konto, 0, QString(), 0x100);
        konto->AddIndex(index);
        for (const char* name : {"Nr", "Name"}) {
            // The field number is the count so far plus 1, so Nr becomes 1 and Name 2; both also
            // become segments in that order.
            auto* f = new TField(int16_t(konto->GetFieldCount() + 1), QString::fromLatin1(name), 1, 0, 4);
            konto->AddField(f);
            index->AddSegment(f, 0x100);
        }
        // A clone of Konto under another name: the same file, never offered on its own.
        clonedInto = daten.get();
        // db takes the address of a dictionary pointer, hence the member clonedInto, which lives
        // on after the setup.
        cloneDescription.db = &clonedInto;
        new TClonedTable(konto, &cloneDescription);
    }

    std::unique_ptr<TDictionary> alpha, daten;
    TDictionary* clonedInto = nullptr;
    TTableInfo cloneDescription {QStringLiteral("KontoKlon"), {}, nullptr};
    TTable* konto = nullptr;
    TIndex* index = nullptr;
};

} // namespace

TEST_F(Choosers, DictionaryChooserPreselectsByPrefixAndAnswersTheName)
{
    TScriptedUiScope ui;
    auto* f = TFormBase::CreateForm<TfmDictionaryB>();
    // Da is only the start of Daten; the chooser has to find the dictionary from it.
    f->SetSelectedText(QStringLiteral("Da"));
    ui.services.ExpectModal(QStringLiteral("fmDictionaryB"), [&](TFormBase*) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Datenbanken"));
        EXPECT_EQ(Captions(f->lvData), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Daten")}));
        // The second column shows the paths with a slash at the end, though they were given
        // without one.
        EXPECT_EQ(Captions(f->lvData, 1), (QStringList{QStringLiteral("/db/alpha/"), QStringLiteral("/db/daten/")}));
        EXPECT_EQ(f->lvData->currentItem()->text(0), QStringLiteral("Daten"));
        f->miAuswaehlen->trigger();
    });
    EXPECT_EQ(f->ShowModal(), mrOk);
    // The form is still alive after ShowModal, so its answer can be read; the test deletes it
    // itself at the end.
    EXPECT_EQ(f->GetSelectedText(), QStringLiteral("Daten"));
    EXPECT_EQ(f->dictionary(), daten.get());
    // Validation wants the whole name: Alpha passes and Alp fails, although a prefix is enough to
    // preselect. Variables are needed because ValidateText takes a non-const reference.
    QString exact = QStringLiteral("Alpha"), prefix = QStringLiteral("Alp");
    EXPECT_TRUE(TfmDictionaryB::ValidateText(exact));
    EXPECT_FALSE(TfmDictionaryB::ValidateText(prefix));
    delete f;
}

TEST_F(Choosers, DictionaryChooserWithEveryDictionaryExcludedIsEmpty)
{
    TScriptedUiScope ui;
    auto* f = TFormBase::CreateForm<TfmDictionaryB>();
    // With both names excluded the list is empty and there is no row to choose.
    f->ExcludeDictionary(QStringLiteral("Daten"));
    f->ExcludeDictionary(QStringLiteral("Alpha"));
    ui.services.ExpectModal(QStringLiteral("fmDictionaryB"), [&](TFormBase*) {
        EXPECT_EQ(f->lvData->topLevelItemCount(), 0);
        f->miAuswaehlen->trigger(); // nothing to choose: stays open
        EXPECT_EQ(f->ModalResult(), mrNone);
        f->miSchliessen->trigger();
    });
    EXPECT_EQ(f->ShowModal(), mrCancel);
    EXPECT_TRUE(f->GetSelectedText().isEmpty());
    delete f;
}

TEST_F(Choosers, TableChooserNeverListsTheDictionarysOwnTables)
{
    struct Case {
        bool all;
        bool withFilter;
        QStringList expected;
    } cases[] = {
        {false, false, {QStringLiteral("Konto")}},
        {true, false, {QStringLiteral("Konto"), QStringLiteral("Kasse")}},
        {false, true, {QStringLiteral("Kasse")}},
    };
    // By default only Konto qualifies, as it has a record class; with all tables Kasse joins it. A
    // filter takes the place of the record-class rule, and as this one accepts just a null class,
    // Kasse alone remains. The clone and X$File appear in none of the cases.
    for (const Case& c : cases) {
        TScriptedUiScope ui;
        auto* f = TFormBase::CreateForm<TfmTableB>();
        f->SetDictionary(daten.get());
        f->SetAllTables(c.all);
        if (c.withFilter)
            f->SetOnRecordClassFilter([](TRecordClass cls) { return cls == nullptr; });
        f->SetSelectedText(QStringLiteral("Ka"));
        ui.services.ExpectModal(QStringLiteral("fmTableB"), [&](TFormBase*) {
            EXPECT_EQ(Captions(f->lvData), c.expected);
            // Calling the signal stands in for a double click on the current row, which chooses
            // it.
            f->lvData->itemDoubleClicked(f->lvData->currentItem(), 0);
        });
        EXPECT_EQ(f->ShowModal(), mrOk);
        // the preselection holds where it is listed, else the top entry is chosen
        EXPECT_EQ(f->GetSelectedText(), c.expected.contains(QStringLiteral("Kasse")) ? QStringLiteral("Kasse")
                                                                                      : c.expected.first());
        // Even the name of an existing table is refused, as this ValidateText answers false to any
        // text.
        QString text = QStringLiteral("Konto");
        EXPECT_FALSE(TfmTableB::ValidateText(text));
        delete f;
    }
}

TEST_F(Choosers, SegmentChooserAnswersThePartNumberPlusOne)
{
    TScriptedUiScope ui;
    auto* f = TFormBase::CreateForm<TfmSegmentB>();
    f->SetIndex(index);
    // The text 2 means part number 1, which is the second segment, Name.
    f->SetSelectedText(QStringLiteral("2"));
    ui.services.ExpectModal(QStringLiteral("fmSegmentB"), [&](TFormBase*) {
        EXPECT_EQ(Captions(f->lvData), (QStringList{QStringLiteral("Nr"), QStringLiteral("Name")}));
        EXPECT_EQ(f->lvData->currentItem()->text(0), QStringLiteral("Name"));
        f->miAuswaehlen->trigger();
    });
    EXPECT_EQ(f->ShowModal(), mrOk);
    EXPECT_EQ(f->GetSelectedText(), QStringLiteral("2"));
    delete f;

    // An index without segments: closed without a selection the answer is "0".
    TIndex empty(konto, 5, QString(), 0x100);
    auto* g = TFormBase::CreateForm<TfmSegmentB>();
    g->SetIndex(&empty);
    // No segment answers to x, so nothing is preselected and segment() stays null, which is
    // written as 0.
    g->SetSelectedText(QStringLiteral("x"));
    ui.services.ExpectModal(QStringLiteral("fmSegmentB"), [&](TFormBase*) { g->miSchliessen->trigger(); });
    EXPECT_EQ(g->ShowModal(), mrCancel);
    EXPECT_EQ(g->GetSelectedText(), QStringLiteral("0"));
    delete g;
}

TEST(FormRightsOnForms, AUsersRowsDisableOrHideControlsOfTheForm)
{
    qktest::TempFolder tmp;
    const QString folder = tmp.path() + QStringLiteral("/db/");
    QDir().mkpath(folder);
    {
        // The dictionary has to be created in the folder before CreateEx opens it; the block also
        // ends the compiler's life before that.
        TSQLCompiler c(QStringLiteral("CREATE DICTIONARY USING '%1';").arg(folder));
        c.ExecuteSQL();
    }
    std::unique_ptr<TDictionary> dict(TDictionary::CreateEx(QStringLiteral("System"), folder, 0, false, true));
    // The table info keeps the address of the local d, so it is set back to null at the end of the
    // test, before d goes.
    TDictionary* d = dict.get();
    TblInfoFormRights.db = &d;
    // Three rows belong to user 1 and one to user 2; gibtEsNicht names no control of the form and
    // has to be passed over.
    struct Row {
        int user;
        const char* form;
        const char* component;
        TBeschraenkungsart r;
    } rows[] = {{1, "fmKonto", "edA", frGesperrt},     {1, "fmKonto", "edB", frUnsichtbar},
                {1, "fmKonto", "gibtEsNicht", frGesperrt}, {2, "fmKonto", "edC", frUnsichtbar}};
    for (const Row& r : rows) {
        TFormRights row;
        row.SetBenutzer_ID(r.user);
        row.SetFormularname(QString::fromLatin1(r.form));
        row.SetKomponentenname(QString::fromLatin1(r.component));
        row.SetBeschraenkung(r.r);
        row.GetPB()->Insert();
    }
    TFormBase form;
    // The rows say fmKonto while the form is called fmKonto_1: the rights have to reach a form
    // whose name carries such a suffix.
    form.setObjectName(QStringLiteral("fmKonto_1"));
    auto* layout = new QVBoxLayout(&form);
    QLineEdit* ed[3];
    for (int i = 0; i < 3; ++i) {
        ed[i] = new QLineEdit(&form);
        ed[i]->setObjectName(QStringLiteral("ed") + QChar(u'A' + i));
        layout->addWidget(ed[i]);
    }
    // Child widgets report isVisible as true only once their window is shown, so this comes before
    // the checks.
    form.show();
    // CurrentUserID is global; it is put back right after the call so that later tests see the old
    // value.
    const int saved = CurrentUserID;
    CurrentUserID = 1;
    // Starts as true, so the check for false shows that the call itself wrote it.
    bool locked = true;
    ApplyFormRights(&form, locked);
    CurrentUserID = saved;
    EXPECT_FALSE(locked);
    EXPECT_FALSE(ed[0]->isEnabled());
    EXPECT_TRUE(ed[0]->isVisible());
    // A hidden control is disabled as well, while the locked edA above stays visible.
    EXPECT_FALSE(ed[1]->isEnabled());
    EXPECT_FALSE(ed[1]->isVisible());
    EXPECT_TRUE(ed[2]->isEnabled()); // another user's row
    EXPECT_TRUE(ed[2]->isVisible());
    TblInfoFormRights.db = nullptr;
}
