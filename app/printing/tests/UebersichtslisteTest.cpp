// The standard print of a browse window: the overview forms that match the text and the rows,
// only the marked records when any are marked.

#include "app/printing/StapelDruck.h"

#include "datamodel/records/DMandantKlFormular.h"

#include "base/controls/MkMarkers.h"
#include "base/records/SSMkAccPB.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeWidget>

#include <gtest/gtest.h>

namespace {

class Uebersicht : public ::testing::Test {
protected:
    void SetUp() override { db.Open(tmp.path(), true); }
    void TearDown() override
    {
        db.Close();
    }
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
    formular(2, QStringLiteral("Kunden lang"));
    formular(1, QStringLiteral("Kunden kurz"));
    formular(3, QStringLiteral("Lieferanten"));
    formular(4, QStringLiteral("Kunden englisch"), 7);
    auto codes = [](const QString& text) {
        QList<int> c;
        for (const auto& f : ListenDruck::SucheUebersichtsformulare(text))
            c << int(f->fCode);
        return c;
    };
    EXPECT_EQ(codes(QStringLiteral("Lief")), (QList<int> {3}));
    EXPECT_EQ(codes(QStringLiteral("kunden")), (QList<int> {1, 2})) << "lowest code first, forms of a language left out";
    EXPECT_EQ(codes(QStringLiteral("Kunden l")), (QList<int> {2}));
    EXPECT_TRUE(codes(QStringLiteral("Anlagen")).isEmpty()) << "none: the list's standard form prints";
    EXPECT_TRUE(codes(QString()).isEmpty());
}

TEST_F(Uebersicht, MarkedRecordsAloneOrAllInKeyOrder)
{
    std::vector<std::unique_ptr<TBaseSprache>> sprachen;
    for (const char* c : {"D", "E", "F"})
        sprachen.push_back(qktest::MandantTestDb::Insert<TBaseSprache>([&](TBaseSprache& s) {
            s.SSprache(QString::fromLatin1(c));
            s.SBezeichnung(QStringLiteral("Sprache %1").arg(QString::fromLatin1(c)));
        }));
    TBaseSprache vorlage;
    vorlage.Init();
    ListenDruck::TUebersichtsDaten alle;
    ListenDruck::UebersichtsZeilen(vorlage, 0, nullptr, alle);
    ASSERT_EQ(alle.zeilen.size(), 3u);
    const qsizetype bez = alle.felder.indexOf(QStringLiteral("Bezeichnung"));
    ASSERT_GE(bez, 0);

    TMarkers markiert(TBaseSprache::StaticClass());
    markiert.Mark(sprachen[2].get());
    markiert.Mark(sprachen[0].get());
    ListenDruck::TUebersichtsDaten nur;
    ListenDruck::UebersichtsZeilen(vorlage, 0, &markiert, nur);
    ASSERT_EQ(nur.zeilen.size(), 2u);
    EXPECT_EQ(nur.zeilen[0].at(bez).toString(), QStringLiteral("Sprache F")) << "in the order of marking";
    EXPECT_EQ(nur.zeilen[1].at(bez).toString(), QStringLiteral("Sprache D"));

    sprachen[2]->GetPB()->Remove();
    ListenDruck::UebersichtsZeilen(vorlage, 0, &markiert, nur);
    ASSERT_EQ(nur.zeilen.size(), 1u) << "a record gone meanwhile is left out";
    EXPECT_EQ(nur.zeilen[0].at(bez).toString(), QStringLiteral("Sprache D"));
}

} // namespace
