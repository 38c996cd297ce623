// The reports of evaluation selections as the user keeps them: a report entered with its lines
// picked in the selection dialog, moved and removed, stored in list order; stored again after
// more moves, the lines never collide in their unique order.

#include "app/bwa/FEAGldBericht.h"

#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/masterdata/tests/StammMdiHost.h"

#include "datamodel/records/DMandantKlEAGldAuswertung.h"
#include "tests/MandantTestDb.h"

#include "base/controls/MkCtrlsEdits.h"

#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeWidget>

namespace {

// Needs two main objects: `main`, shared by the suite and handed to the menu command, and `host`,
// made afresh for each test as the application's main form.
class EAGldBerichte : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        if (HasFatalFailure())
            return;
        // Created by the first test that gets here and kept in a static member; later tests find
        // it set.
        if (!main)
            main = new TfmMainFibu;
        host = new stammtest::StammMdiHost;
        Application().SetMainForm(host);
        host->show();
        // The IDs are stored in code order, so `ids[0]` is "Erfolg", `ids[1]` "Vermögen" and
        // `ids[2]` "Liquidität". The expected lines below rely on these positions.
        for (const auto& [code, bez] : {std::pair {1, "Erfolg"}, std::pair {2, "Vermögen"}, std::pair {3, "Liquidität"}})
            ids.push_back(qktest::MandantTestDb::Insert<TEAGldAuswertung>([&](TEAGldAuswertung& a) {
                              a.fCode = code;
                              a.SBezeichnung(QString::fromUtf8(bez));
                              a.fAktiv = true;
                          })->fID);
    }
    static void TearDownTestSuite()
    {
        delete main;
        main = nullptr;
        BuchenD::TearDownTestSuite();
    }
    void TearDown() override
    {
        if (TFormBaseBrowse* b = TFormBaseBrowse::GetMDIChild(TFormClass::Of<TfmEAGldBerichtB>()))
            b->close();
        // Windows waiting for a deferred delete are destroyed now, while the host still exists;
        // the host is deleted just after.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Application().SetMainForm(nullptr);
        delete host;
        host = nullptr;
        BuchenD::TearDown();
    }

    static void taste(QWidget* w, int key)
    {
        QApplication::setActiveWindow(w->window());
        w->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        QTest::keyClick(w, Qt::Key(key));
        QApplication::processEvents();
    }
    // A line picked in the selection dialog by the evaluation's code.
    void zeileNeu(TfmEAGldBerichtD* d, const char* code)
    {
        // The handler is registered first, because the key press on `nbNeu` returns only after the
        // dialog has been dealt with. Inside, the code is typed and Space on OK accepts it.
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
        // A status other than 0 ends the walk, at the end of the table as well as on an error.
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
            if (z.fEAGldBericht_ID == bericht)
                r.emplace_back(int(z.fSortierung), int32_t(z.fEAGldAuswertung_ID));
        // Sorting by the pair puts the order number first, so the result does not depend on the
        // order in which the records were read.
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
        // 0 stands for "not found"; the test asserts against it before it uses the ID.
        return 0;
    }

    std::vector<int32_t> ids;
    stammtest::StammMdiHost* host = nullptr;
    static inline TfmMainFibu* main = nullptr;
};

TEST_F(EAGldBerichte, LinesAreStoredInListOrderAndRenumberedWithoutCollisions)
{
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miBWASammFormulargestaltungBerichte"));
    // `value` gives an empty function for an unknown command name, and calling that would throw.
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
    // The line added last is the current one, so it moved from index 2 to 1 and the list reads
    // Erfolg, Liquidität, Vermögen. The selection travels with the line.
    EXPECT_EQ(d->vtKennzahlen->indexOfTopLevelItem(d->vtKennzahlen->currentItem()), 1);
    d->vtKennzahlen->setCurrentItem(d->vtKennzahlen->topLevelItem(0));
    taste(d->nbLoeschen, Qt::Key_Space);
    EXPECT_EQ(liste(d), (QStringList {QStringLiteral("Liquidität"), QStringLiteral("Vermögen")}));
    EXPECT_EQ(d->vtKennzahlen->indexOfTopLevelItem(d->vtKennzahlen->currentItem()), 0) << "the next line";
    taste(d->edBezeichnung, Qt::Key_F12);
    const int32_t id = bericht(1);
    ASSERT_NE(id, 0);
    // The numbers start at 1 and have no gap, although the line that stood first was removed
    // before storing.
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
    // The new "Erfolg" was appended at index 2; moving it up twice takes it over 1 to 0.
    d->vtKennzahlen->setCurrentItem(d->vtKennzahlen->topLevelItem(2));
    taste(d->nbHoch, Qt::Key_Space);
    taste(d->nbHoch, Qt::Key_Space);
    EXPECT_EQ(liste(d), (QStringList {QStringLiteral("Erfolg"), QStringLiteral("Vermögen"), QStringLiteral("Liquidität")}));
    taste(d->edBezeichnung, Qt::Key_F12);
    // "Liquidität" goes from 1 to 3, "Vermögen" keeps 2, and the new "Erfolg" takes the 1 that
    // "Liquidität" held in the database until now. Written line by line without care, that 1 would
    // exist twice for a moment.
    EXPECT_EQ(gespeichert(id), (std::vector<std::pair<int, int32_t>> {{1, ids[0]}, {2, ids[1]}, {3, ids[2]}}));
    // Storing must leave no transaction open, whichever way the lines were renumbered.
    EXPECT_FALSE(TransactionActive());

    // A line without evaluation reads "---".
    EXPECT_EQ(TEABerichtZeilen::Text(TEAGldBerichtZeileWahl()), QStringLiteral("---"));
}

} // namespace
