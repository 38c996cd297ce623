// The standard print of a browse window: the overview form that matches the text (the picker
// "Formular drucken" chosen by keys when several do) and the rows, only the marked records when
// any are marked.

#include "app/printing/FFormularDruckB.h"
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
        SetFormularWahlHook({});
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

TEST_F(Uebersicht, OneMatchingFormPrintsWithoutPickerSeveralOpenItSortedByCode)
{
    formular(2, QStringLiteral("Kunden lang"));
    formular(1, QStringLiteral("Kunden kurz"));
    formular(3, QStringLiteral("Lieferanten"));
    formular(4, QStringLiteral("Kunden englisch"), 7);
    int gezeigt = 0;
    QStringList zeilen;
    SetFormularWahlHook([&](TfmFormularDruckB& dlg) {
        ++gezeigt;
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Formular drucken"));
        for (int i = 0; i < dlg.lvFormulare->topLevelItemCount(); ++i)
            zeilen << dlg.lvFormulare->topLevelItem(i)->text(0) + QLatin1Char(' ') + dlg.lvFormulare->topLevelItem(i)->text(1);
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        dlg.lvFormulare->setFocus();
        QTest::keyClick(dlg.lvFormulare, Qt::Key_Down);
        QTest::keyClick(dlg.lvFormulare, Qt::Key_Return);
        return dlg.result() == QDialog::Accepted;
    });
    bool abgebrochen = true;
    std::unique_ptr<TFormular> f = ListenDruck::SucheUebersichtsformular(QStringLiteral("Lief"), abgebrochen);
    ASSERT_TRUE(f);
    EXPECT_EQ(int(f->fCode), 3);
    EXPECT_FALSE(abgebrochen);
    EXPECT_EQ(gezeigt, 0) << "one form: no picker";

    f = ListenDruck::SucheUebersichtsformular(QStringLiteral("kunden"), abgebrochen);
    EXPECT_EQ(gezeigt, 1);
    EXPECT_EQ(zeilen, (QStringList {QStringLiteral("1 Kunden kurz"), QStringLiteral("2 Kunden lang")}))
        << "lowest code first, forms of a language left out";
    ASSERT_TRUE(f);
    EXPECT_EQ(int(f->fCode), 2) << "Down and Enter chose the second";

    SetFormularWahlHook([](TfmFormularDruckB& dlg) {
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        QTest::keyClick(dlg.lvFormulare, Qt::Key_Escape);
        return dlg.result() == QDialog::Accepted;
    });
    f = ListenDruck::SucheUebersichtsformular(QStringLiteral("Kunden"), abgebrochen);
    EXPECT_FALSE(f);
    EXPECT_TRUE(abgebrochen) << "cancelled: nothing prints";

    f = ListenDruck::SucheUebersichtsformular(QStringLiteral("Anlagen"), abgebrochen);
    EXPECT_FALSE(f);
    EXPECT_FALSE(abgebrochen) << "none: the list's standard form prints";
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
