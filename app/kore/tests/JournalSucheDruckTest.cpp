// The journal search's result printed with "&Drucken": the rows as the window shows them on the
// standard form of the search list, cost rows only while "Kore Anzeigen" is ticked, also when
// the box changed after the rows were built; a cancelled print dialog prints nothing.

#include "app/booking/FJournalSucheD.h"
#include "app/kore/JournalSucheDruck.h"
#include "app/kore/tests/KoreFixture.h"
#include "app/printing/ListenDruck.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/StapelDruck.h"

#include "datamodel/records/DMandantKlFormular.h"

#include "report/ReportDevice.h"
#include "report/ReportEngine.h"
#include "report/ReportPipeline.h"

#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

namespace {

class ErgebnisDruck : public KoreBuchung {
protected:
    void TearDown() override
    {
        ListenDruck::SetVorschauHook({});
        ListenDruck::SetDruckDialogHook({});
        KoreBuchung::TearDown();
    }
    // Every text of each preview's pages, one list per preview.
    void vorschauMitschreiben()
    {
        ListenDruck::SetVorschauHook([this](TReportEngine& e, const QString&, QWidget*) {
            TMemoryDevice mem;
            if (!e.Print(mem).ok)
                return false;
            QStringList t;
            for (const auto& p : mem.pages)
                for (const auto& c : p.commands)
                    t << c.text;
            vorschauen.push_back(t);
            return true;
        });
    }
    std::vector<QStringList> vorschauen;
};

TEST_F(ErgebnisDruck, TheResultPrintsItsRowsAsShownOnTheStandardForm)
{
    ASSERT_TRUE(bool(JournalSucheDrucken())) << "installed by the program's start";
    const int32_t aufwand = konto("6000", saAufwand);
    koreVerteilung(aufwand, {"40", "60"});
    const auto ids = belegBuchen(rechnungArt, "D1", datum(2024, 3, 5), 0, {{aufwand, bank, "100"}});
    gebucht([&] { ExtRemoteKoreBuchung2(kbLesen(ids[0].first).get(), true); });
    const int32_t jh = kbLesen(ids[0].first)->fJouHead_ID;
    TJournalHeader h;
    ASSERT_TRUE(OPLiesID(h, jh));
    vorschauMitschreiben();
    ui.services.ExpectModal(QStringLiteral("fmJournalSucheD"), [&](TFormBase* f) {
        auto* fenster = static_cast<TfmJournalSucheD*>(f);
        ASSERT_TRUE(fenster->cbKoreAnzeigen->isChecked());

        // The user cancels the print dialog: nothing goes out.
        ListenDruck::SetDruckDialogHook([](TfmDruckenD&) { return false; });
        buchenDKlick(fenster->nbDrucken);
        EXPECT_TRUE(vorschauen.empty());

        ListenDruck::SetDruckDialogHook([](TfmDruckenD&) { return true; });
        buchenDKlick(fenster->nbDrucken);
        // Without cost rows: the box unticked after the rows were built.
        QApplication::setActiveWindow(fenster);
        fenster->cbKoreAnzeigen->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(fenster->cbKoreAnzeigen, Qt::Key_Space);
        ASSERT_FALSE(fenster->cbKoreAnzeigen->isChecked());
        buchenDKlick(fenster->nbDrucken);
        QTest::keyClick(fenster->bxDaten, Qt::Key_Escape);
    });
    TfmJournalSucheD::ShowSingleJH(h);
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_EQ(vorschauen.size(), 2u);
    const QStringList& mit = vorschauen[0];
    const std::string alles = mit.join(u'|').toStdString();
    for (const char* text : {"Journalsuche", "1 Buchungsvorgang gefunden.", "Journal", "D1", "05.03.2024", "Zeile", "6000"})
        EXPECT_TRUE(mit.contains(QString::fromLatin1(text))) << text << " in " << alles;
    EXPECT_EQ(mit.count(QStringLiteral("Kore")), 2) << "one row per cost movement: " << alles;
    EXPECT_TRUE(mit.contains(QStringLiteral("K1")) && mit.contains(QStringLiteral("K2"))) << alles;
    const QStringList& ohne = vorschauen[1];
    EXPECT_FALSE(ohne.contains(QStringLiteral("Kore"))) << ohne.join(u'|').toStdString();
    EXPECT_FALSE(ohne.contains(QStringLiteral("K1")));
    EXPECT_TRUE(ohne.contains(QStringLiteral("D1")));
}

TEST_F(ErgebnisDruck, TheDesignerGetsTheFieldsWithoutRows)
{
    std::unique_ptr<TPipelineMgr> mgr = ListenDruck::LadePipelineMgrMitVorlage(nullptr, JournalSucheDruck::kListe, nullptr);
    ASSERT_NE(mgr, nullptr);
    for (const char* name : {"Statisch", "Zeilen"}) {
        SCOPED_TRACE(name);
        auto* p = dynamic_cast<TObjectListPipeline*>(mgr->PipelineByName(QString::fromLatin1(name)));
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(p->FieldNames().isEmpty());
        EXPECT_EQ(p->RecordCount(), 0);
    }
    EXPECT_EQ(mgr->PipelineByName(QStringLiteral("Zeilen"))->FieldNames().size(), 1 + JournalSucheDruck::kSpalten);
}

} // namespace
