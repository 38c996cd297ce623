// The standard print of a browse window: the overview forms that match the text and the rows,
// only the marked records when any are marked.

#include "app/printing/ListenDruck.h"
#include "app/printing/StapelDruck.h"

#include "report/ReportDevice.h"
#include "report/ReportEngine.h"
#include "report/ReportFormFile.h"
#include "report/ReportPipeline.h"

#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlKore.h"

#include "base/controls/MkMarkers.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/Validators.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Each test gets its own database in its own temporary folder. tmp is declared before db, so C++
// destroys it after db, and TearDown has closed the database before its folder goes.
class Uebersicht : public ::testing::Test {
protected:
    void SetUp() override { db.Open(tmp.path(), true); }
    void TearDown() override
    {
        db.Close();
    }
    // Inserts one overview form of list 9, the list number the pipeline test below also loads
    // with. With sprache left at 0 the form belongs to no language. Insert is static and is given
    // no database, so this may be called only once SetUp has opened one.
    static void formular(int32_t code, const QString& variante, int32_t sprache = 0)
    {
        qktest::MandantTestDb::Insert<TBaseFormular>([&](TBaseFormular& f) {
            f.fListen_ID = 9;
            f.SKategorie_Nr(fkUEL);
            f.fCode = code;
            f.fSprache_ID = sprache;
            f.SHerkunft_Nr(fhSpezifisch);
            f.SVariante(variante);
        });
    }
    qktest::TempFolder tmp;
    qktest::MandantGlobalTestDb db;
};

TEST_F(Uebersicht, TheFormsWhoseVariantBeginsWithTheTextByCodeWithoutLanguage)
{
    // Code 2 goes in before code 1 on purpose: the expected order 1, 2 then can't come from the
    // order of insertion.
    formular(2, QStringLiteral("Kunden lang"));
    formular(1, QStringLiteral("Kunden kurz"));
    formular(3, QStringLiteral("Lieferanten"));
    // The variant begins with "Kunden" like the two others, so its language 7 is the one thing
    // that can keep it out of the result.
    formular(4, QStringLiteral("Kunden englisch"), 7);
    // Reduces the forms found to their codes and keeps their order, so one comparison checks both
    // the choice and the sorting.
    auto codes = [](const QString& text) {
        QList<int> c;
        for (const auto& f : ListenDruck::SucheUebersichtsformulare(text))
            c << int(f->fCode);
        return c;
    };
    EXPECT_EQ(codes(QStringLiteral("Lief")), (QList<int> {3}));
    // The text is in lower case while the variants are stored with a capital K: the comparison
    // must ignore case.
    EXPECT_EQ(codes(QStringLiteral("kunden")), (QList<int> {1, 2})) << "lowest code first, forms of a language left out";
    // One letter more separates "Kunden lang" from "Kunden kurz": the whole text counts as the
    // beginning, not just its first word.
    EXPECT_EQ(codes(QStringLiteral("Kunden l")), (QList<int> {2}));
    EXPECT_TRUE(codes(QStringLiteral("Anlagen")).isEmpty()) << "none: the list's standard form prints";
    // By a plain prefix rule an empty text would begin each variant and find forms 1, 2 and 3. It
    // has to find none.
    EXPECT_TRUE(codes(QString()).isEmpty());
}

TEST_F(Uebersicht, MarkedRecordsAloneOrAllInKeyOrder)
{
    // The inserted records are kept because the marks and the removal further down work on these
    // very objects.
    std::vector<std::unique_ptr<TBaseSprache>> sprachen;
    for (const char* c : {"D", "E", "F"})
        sprachen.push_back(qktest::MandantTestDb::Insert<TBaseSprache>([&](TBaseSprache& s) {
            s.SSprache(QString::fromLatin1(c));
            s.SBezeichnung(QStringLiteral("Sprache %1").arg(QString::fromLatin1(c)));
        }));
    TBaseSprache vorlage;
    vorlage.Init();
    ListenDruck::TUebersichtsDaten alle;
    // Without markers the whole table is read. The blank vorlage has no key and is not inserted,
    // so three rows come back and not four.
    ListenDruck::UebersichtsZeilen(vorlage, 0, nullptr, alle);
    ASSERT_EQ(alle.zeilen.size(), 3u);
    // A row holds its cells in the order of felder, so the column is looked up by name. The check
    // for -1 must stop the test, as at(-1) would read outside the row. The same index serves the
    // marked rows too, since both calls read the same kind of record.
    const qsizetype bez = alle.felder.indexOf(QStringLiteral("Bezeichnung"));
    ASSERT_GE(bez, 0);

    TMarkers markiert(TBaseSprache::StaticClass());
    // The third record is marked before the first, so marking order (F, D) and key order (D, F)
    // differ and the result shows which one applies.
    markiert.Mark(sprachen[2].get());
    markiert.Mark(sprachen[0].get());
    ListenDruck::TUebersichtsDaten nur;
    ListenDruck::UebersichtsZeilen(vorlage, 0, &markiert, nur);
    ASSERT_EQ(nur.zeilen.size(), 2u);
    EXPECT_EQ(nur.zeilen[0].at(bez).toString(), QStringLiteral("Sprache F")) << "in the order of marking";
    EXPECT_EQ(nur.zeilen[1].at(bez).toString(), QStringLiteral("Sprache D"));

    // The row goes from the database while its mark stays in markiert. The next call reuses nur,
    // still filled with two rows, so a size of 1 also shows that old rows are replaced and not
    // added to.
    sprachen[2]->GetPB()->Remove();
    ListenDruck::UebersichtsZeilen(vorlage, 0, &markiert, nur);
    ASSERT_EQ(nur.zeilen.size(), 1u) << "a record gone meanwhile is left out";
    EXPECT_EQ(nur.zeilen[0].at(bez).toString(), QStringLiteral("Sprache D"));
}

// An overview of a whole table stops at its bound: a table with one row more is refused with the
// reason instead of printing its first 100,000 rows as if they were all; exactly the bound prints
// whole, and the marked rows of the large table still print.
TEST_F(Uebersicht, ATableOverTheOverviewsBoundIsRefusedAndItsMarkedRowsPrint)
{
    // One transaction around the whole loop spares a commit for each of the many inserts.
    BeginTransaction();
    for (int i = 0; i < ListenDruck::kMaxUebersichtsZeilen; ++i) {
        TBaseKostenart k;
        k.Init();
        // The number is padded to six digits, so i = 42 gives "A000042". Each row thus gets a code
        // of its own, and the codes sort like their numbers.
        k.SCode(QStringLiteral("A%1").arg(i, 6, 10, QChar(u'0')));
        k.GetPB()->Insert();
    }
    EndTransaction();
    TBaseKostenart vorlage;
    vorlage.Init();
    ListenDruck::TUebersichtsDaten daten;
    ListenDruck::UebersichtsZeilen(vorlage, 0, nullptr, daten);
    EXPECT_EQ(daten.zeilen.size(), size_t(ListenDruck::kMaxUebersichtsZeilen)) << "the bound itself prints whole";

    // This is the one row beyond the bound. The record is kept because it is the one marked below.
    const auto letzte = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& k) { k.SCode(QStringLiteral("Z")); });
    QString meldung;
    // If nothing is thrown, meldung stays empty and the comparison after the block fails, so a
    // missing refusal can't go unnoticed.
    try {
        ListenDruck::UebersichtsZeilen(vorlage, 0, nullptr, daten);
    } catch (const EValidationViolation& e) {
        meldung = e.Message();
    }
    EXPECT_EQ(meldung, QStringLiteral("Die Übersicht umfasst mehr als 100000 Datensätze und wird nicht gedruckt. "
                                      "Bitte die gewünschten Datensätze markieren."));
    TMarkers markiert(TBaseKostenart::StaticClass());
    // The bound applies to the rows to be printed and not to the size of the table: one marked row
    // out of 100,001 passes.
    markiert.Mark(letzte.get());
    ListenDruck::TUebersichtsDaten nur;
    ListenDruck::UebersichtsZeilen(vorlage, 0, &markiert, nur);
    EXPECT_EQ(nur.zeilen.size(), 1u);
}

// An overview form of the user's own that reads a record pipeline prints the marked records:
// a list of them takes the pipeline's name and place, the record pipeline stays as "_ORIG".
TEST_F(Uebersicht, AFormsRecordPipelineGivesWayToTheMarkedRecords)
{
    ListenDruck::InstalliereDruckdienste();
    // The guard takes the services out again even when an ASSERT leaves the test early. They would
    // otherwise stay installed for the tests that follow.
    const auto weg = qScopeGuard([] { ListenDruck::EntferneDruckdienste(); });
    std::vector<std::unique_ptr<TBaseSprache>> sprachen;
    for (const char* c : {"D", "E", "F"})
        sprachen.push_back(qktest::MandantTestDb::Insert<TBaseSprache>([&](TBaseSprache& s) {
            s.SSprache(QString::fromLatin1(c));
            s.SBezeichnung(QStringLiteral("Sprache %1").arg(QString::fromLatin1(c)));
        }));
    formular(1, QStringLiteral("Sprachen"));
    auto form = ListenDruck::SucheUebersichtsformulare(QStringLiteral("Sprachen"));
    ASSERT_EQ(form.size(), 1u);
    {
        // Builds the layout in memory, a record pipeline and one text in the detail band, and
        // stores it as the body of the form inserted above. The manager ends with this block, so
        // what is checked later comes from the stored form.
        auto m = TPipelineMgr::CreateDefault(QStringLiteral("Uebersicht"));
        auto* p = m->Add<TMkPipeline>(QStringLiteral("Sprachen"));
        p->SetProp(QStringLiteral("UserName"), QStringLiteral("Sprachen"));
        // The report and the text below refer to their pipeline by name. A list that takes over
        // the name "Sprachen" can therefore step in without any change to the layout.
        m->Report()->SetProp(QStringLiteral("DataPipeline"), QStringLiteral("Sprachen"));
        auto* band = m->Report()->Add<TRDetailBand>(QStringLiteral("Detail"));
        band->SetProp(QStringLiteral("Height"), 6.0);
        auto* t = band->Add<TCppDBText>(QStringLiteral("Bez"));
        t->SetProp(QStringLiteral("DataPipeline"), QStringLiteral("Sprachen"));
        // The field is found by name as well, so the list of marked rows must offer a field
        // "Bezeichnung" just as the record pipeline does.
        t->SetProp(QStringLiteral("DataField"), QStringLiteral("Bezeichnung"));
        t->SetProp(QStringLiteral("Width"), 60.0);
        t->SetProp(QStringLiteral("Height"), 5.0);
        ListenDruck::SpeichereFormularBody(*form[0], WriteFormBody(*m));
    }
    // Prints into memory and returns the texts beginning with "Sprache" in print order, which are
    // the designations "Sprache D" and so on. It uses EXPECT because a gtest ASSERT can't stand in
    // a function that returns a value.
    auto gedruckt = [](TPipelineMgr& m) {
        TMemoryDevice mem;
        EXPECT_TRUE(TReportEngine(m).Print(mem).ok);
        QStringList texte;
        for (const auto& seite : mem.pages)
            for (const auto& c : seite.commands)
                if (c.text.startsWith(QStringLiteral("Sprache")))
                    texte << c.text;
        return texte;
    };
    TBaseSprache vorlage;
    vorlage.Init();
    TMarkers markiert(TBaseSprache::StaticClass());
    markiert.Mark(sprachen[2].get());
    markiert.Mark(sprachen[0].get());
    ListenDruck::TUebersichtsDaten daten;
    ListenDruck::UebersichtsZeilen(vorlage, 0, &markiert, daten);
    auto m = ListenDruck::LadePipelineMgr(form[0].get(), 9, &daten);
    ASSERT_TRUE(m);
    // The list must stand at index 1, where the record pipeline stands when nothing is marked. The
    // cast-free checks below rely on this place.
    ASSERT_TRUE(m->GetPipeline(1)->Is(TObjectListPipeline::StaticClass()));
    EXPECT_EQ(m->GetPipeline(1)->Name(), QStringLiteral("Sprachen"));
    EXPECT_EQ(m->GetPipeline(1)->UserName(), QStringLiteral("Sprachen"));
    ASSERT_NE(m->PipelineByName(QStringLiteral("Sprachen_ORIG")), nullptr);
    EXPECT_EQ(m->PipelineByName(QStringLiteral("Sprachen_ORIG"))->UserName(), QStringLiteral("Sprachen_ORIG"));
    EXPECT_EQ(m->Report()->DataPipeline(), m->GetPipeline(1)) << "the report reads the list";
    // The printed texts follow the marking order, and the unmarked "Sprache E" is missing, so the
    // rows really come from the list.
    EXPECT_EQ(gedruckt(*m), (QStringList {QStringLiteral("Sprache F"), QStringLiteral("Sprache D")}));

    // Without marks the form's record pipeline stays as it is.
    ListenDruck::UebersichtsZeilen(vorlage, 0, nullptr, daten);
    // daten now holds rows again but was filled without markers, and the record pipeline stays:
    // whether records were marked travels inside daten. The form is loaded afresh, which also
    // shows that the exchange above was not written back to it.
    auto ohne = ListenDruck::LadePipelineMgr(form[0].get(), 9, &daten);
    EXPECT_TRUE(ohne->GetPipeline(1)->Is(TMkPipeline::StaticClass()));
    EXPECT_EQ(ohne->PipelineByName(QStringLiteral("Sprachen_ORIG")), nullptr);
}

} // namespace
