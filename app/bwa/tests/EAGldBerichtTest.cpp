// The reports of evaluation selections as the user keeps them: a report entered with its lines
// picked in the selection dialog, moved and removed, stored in list order; stored again after
// more moves, the lines never collide in their unique order.

#include "app/bwa/FEAGldBericht.h"

#include "app/bwa/tests/BWAFensterFixture.h"

#include "datamodel/records/DMandantKlEAGldAuswertung.h"
#include "tests/MandantTestDb.h"

#include "base/controls/MkCtrlsEdits.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeWidget>

namespace {

class EAGldBerichte : public BWAFenster {
protected:
    void SetUp() override
    {
        BWAFenster::SetUp();
        if (HasFatalFailure())
            return;
        for (const auto& [code, bez] : {std::pair {1, "Erfolg"}, std::pair {2, "Vermögen"}, std::pair {3, "Liquidität"}})
            ids.push_back(qktest::MandantTestDb::Insert<TEAGldAuswertung>([&](TEAGldAuswertung& a) {
                              a.fCode = code;
                              a.SBezeichnung(QString::fromUtf8(bez));
                              a.fAktiv = true;
                          })->fID);
    }
    void TearDown() override
    {
        if (TFormBaseBrowse* b = TFormBaseBrowse::GetMDIChild(TFormClass::Of<TfmEAGldBerichtB>()))
            b->close();
        BWAFenster::TearDown();
    }

    // A line picked in the selection dialog by the evaluation's code.
    void zeileNeu(TfmEAGldBerichtD* d, const char* code)
    {
        ui.services.ExpectModal(QStringLiteral("fmEAGldBerichtZeileD"), [code](TFormBase* form) {
            auto* z = static_cast<TfmEAGldBerichtZeileD*>(form);
            QApplication::setActiveWindow(z);
            z->edAuswertung->setFocus();
            QApplication::processEvents();
            QTest::keyClicks(z->edAuswertung, QString::fromLatin1(code));
            QTest::keyClick(z->nbOk, Qt::Key_Space);
        });
        taste(d->nbNeu, Qt::Key_Space);
    }
    static QStringList liste(TfmEAGldBerichtD* d)
    {
        QStringList t;
        for (int i = 0; i < d->vtKennzahlen->topLevelItemCount(); ++i)
            t << d->vtKennzahlen->topLevelItem(i)->text(0);
        return t;
    }
    // The stored lines of the report: (order, evaluation).
    static std::vector<std::pair<int, int32_t>> gespeichert(int32_t bericht)
    {
        std::vector<std::pair<int, int32_t>> r;
        TBaseEAGldBerichtZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
            if (z.fEAGldBericht_ID == bericht)
                r.emplace_back(int(z.fSortierung), int32_t(z.fEAGldAuswertung_ID));
        std::sort(r.begin(), r.end());
        return r;
    }
    static int32_t bericht(int32_t code)
    {
        TBaseEAGldBericht b;
        b.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            if (b.fCode == code)
                return b.fID;
        return 0;
    }

    // The list from the menu, and the first report opened from it with Enter.
    TfmEAGldBerichtD* ersterBericht()
    {
        FMainFibuModulBefehle().value(QStringLiteral("miBWASammFormulargestaltungBerichte"))(main);
        QApplication::processEvents();
        auto* b = qobject_cast<TfmEAGldBerichtB*>(TFormBaseBrowse::GetMDIChild(TFormClass::Of<TfmEAGldBerichtB>()));
        if (!b || b->lvData->topLevelItemCount() == 0)
            return nullptr;
        b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
        taste(b->lvData, Qt::Key_Return);
        return qobject_cast<TfmEAGldBerichtD*>(b->detailForm());
    }

    std::vector<int32_t> ids;
};

TEST_F(EAGldBerichte, LinesAreStoredInListOrderAndRenumberedWithoutCollisions)
{
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miBWASammFormulargestaltungBerichte"));
    ASSERT_TRUE(befehl);
    befehl(main);
    QApplication::processEvents();
    auto* b = qobject_cast<TfmEAGldBerichtB*>(TFormBaseBrowse::GetMDIChild(TFormClass::Of<TfmEAGldBerichtB>()));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Bericht"));

    taste(b->lvData, Qt::Key_Insert);
    auto* d = qobject_cast<TfmEAGldBerichtD*>(b->detailForm());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edCode->GetAsLongint(), 1) << "the first report";
    EXPECT_FALSE(d->nbAendern->isEnabled()) << "no lines yet";
    d->edBezeichnung->setFocus();
    QTest::keyClicks(d->edBezeichnung, QStringLiteral("Monatsbericht"));
    zeileNeu(d, "1");
    zeileNeu(d, "2");
    zeileNeu(d, "3");
    EXPECT_EQ(liste(d), (QStringList {QStringLiteral("Erfolg"), QStringLiteral("Vermögen"), QStringLiteral("Liquidität")}));
    EXPECT_TRUE(d->nbLoeschen->isEnabled());
    // The last line moves up one place, the first goes.
    taste(d->nbHoch, Qt::Key_Space);
    EXPECT_EQ(d->vtKennzahlen->indexOfTopLevelItem(d->vtKennzahlen->currentItem()), 1);
    d->vtKennzahlen->setCurrentItem(d->vtKennzahlen->topLevelItem(0));
    taste(d->nbLoeschen, Qt::Key_Space);
    EXPECT_EQ(liste(d), (QStringList {QStringLiteral("Liquidität"), QStringLiteral("Vermögen")}));
    EXPECT_EQ(d->vtKennzahlen->indexOfTopLevelItem(d->vtKennzahlen->currentItem()), 0) << "the next line";
    taste(d->edBezeichnung, Qt::Key_F12);
    const int32_t id = bericht(1);
    ASSERT_NE(id, 0);
    EXPECT_EQ(gespeichert(id), (std::vector<std::pair<int, int32_t>> {{1, ids[2]}, {2, ids[1]}}));

    // Opened again: the order is as stored; moved, extended and stored, the numbers follow the
    // list again although every stored line changes its number.
    QApplication::processEvents();
    b->RefreshData();
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    taste(b->lvData, Qt::Key_Return);
    d = qobject_cast<TfmEAGldBerichtD*>(b->detailForm());
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(liste(d), (QStringList {QStringLiteral("Liquidität"), QStringLiteral("Vermögen")}));
    taste(d->nbRunter, Qt::Key_Space);
    EXPECT_EQ(liste(d), (QStringList {QStringLiteral("Vermögen"), QStringLiteral("Liquidität")}));
    zeileNeu(d, "1");
    d->vtKennzahlen->setCurrentItem(d->vtKennzahlen->topLevelItem(2));
    taste(d->nbHoch, Qt::Key_Space);
    taste(d->nbHoch, Qt::Key_Space);
    EXPECT_EQ(liste(d), (QStringList {QStringLiteral("Erfolg"), QStringLiteral("Vermögen"), QStringLiteral("Liquidität")}));
    taste(d->edBezeichnung, Qt::Key_F12);
    EXPECT_EQ(gespeichert(id), (std::vector<std::pair<int, int32_t>> {{1, ids[0]}, {2, ids[1]}, {3, ids[2]}}));
    EXPECT_FALSE(TransactionActive());

    // A line without evaluation reads "---".
    EXPECT_EQ(TEABerichtZeilen::Text(TEAGldBerichtZeileWahl()), QStringLiteral("---"));
}

TEST_F(EAGldBerichte, MovingToTheNextReportStoresTheShownOne)
{
    const int32_t erster = qktest::MandantTestDb::Insert<TEAGldBericht>([](TEAGldBericht& r) {
                               r.fCode = 1;
                               r.SBezeichnung(QStringLiteral("Erster"));
                           })->fID;
    const int32_t zweiter = qktest::MandantTestDb::Insert<TEAGldBericht>([](TEAGldBericht& r) {
                                r.fCode = 2;
                                r.SBezeichnung(QStringLiteral("Zweiter"));
                            })->fID;
    qktest::MandantTestDb::Insert<TBaseEAGldBerichtZeile>([&](TBaseEAGldBerichtZeile& z) {
        z.fEAGldBericht_ID = zweiter;
        z.fSortierung = 1;
        z.fEAGldAuswertung_ID = ids[2];
    });
    TfmEAGldBerichtD* d = ersterBericht();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->edCode->GetAsLongint(), 1);
    zeileNeu(d, "2");

    // Ctrl+PgDn goes on to the second report, storing the first with its new line.
    QApplication::setActiveWindow(d->window());
    d->vtKennzahlen->setFocus();
    QTest::keyClick(d->vtKennzahlen, Qt::Key_PageDown, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(gespeichert(erster), (std::vector<std::pair<int, int32_t>> {{1, ids[1]}}));
    EXPECT_EQ(d->edCode->GetAsLongint(), 2);
    EXPECT_EQ(liste(d), QStringList {QStringLiteral("Liquidität")}) << "the second report's own lines";
    EXPECT_FALSE(TransactionActive());
}

TEST_F(EAGldBerichte, ARemovedLineTakesItsOwnDataSelectionAlong)
{
    const int32_t bericht = qktest::MandantTestDb::Insert<TEAGldBericht>([](TEAGldBericht& r) {
                                r.fCode = 1;
                                r.SBezeichnung(QStringLiteral("Mit Datenauswahl"));
                            })->fID;
    std::vector<int32_t> zeilen;
    for (int i = 0; i < 2; ++i)
        zeilen.push_back(qktest::MandantTestDb::Insert<TBaseEAGldBerichtZeile>([&](TBaseEAGldBerichtZeile& z) {
                             z.fEAGldBericht_ID = bericht;
                             z.fSortierung = i + 1;
                             z.fEAGldAuswertung_ID = ids[size_t(i)];
                         })->fID);
    // Each line's own data selection.
    for (int i = 0; i < 2; ++i)
        qktest::MandantTestDb::Insert<TEAGldAuswSpalte>([&](TEAGldAuswSpalte& s) {
            s.fEAGldAuswertung_ID = ids[size_t(i)];
            s.fPosIndex = 1;
            s.fEAGldBerichtZeile_ID = zeilen[size_t(i)];
        });
    const auto auswahlen = [] {
        std::vector<int32_t> r;
        TEAGldAuswSpalte s;
        s.GetPB()->SetStatusFilter({4, 9});
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
            if (s.fEAGldBerichtZeile_ID != 0)
                r.push_back(s.fEAGldBerichtZeile_ID);
        return r;
    };
    ASSERT_EQ(auswahlen().size(), 2u);

    TfmEAGldBerichtD* d = ersterBericht();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(liste(d), (QStringList {QStringLiteral("Erfolg"), QStringLiteral("Vermögen")}));
    d->vtKennzahlen->setCurrentItem(d->vtKennzahlen->topLevelItem(0));
    taste(d->nbLoeschen, Qt::Key_Space);
    taste(d->edBezeichnung, Qt::Key_F12);
    EXPECT_EQ(gespeichert(bericht), (std::vector<std::pair<int, int32_t>> {{1, ids[1]}}));
    EXPECT_EQ(auswahlen(), std::vector<int32_t> {zeilen[1]}) << "the remaining line keeps its own";
}

} // namespace
