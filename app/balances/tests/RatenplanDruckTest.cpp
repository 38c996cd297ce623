// The instalment plan printed from the instalment calculator: the printer the program's start
// registers enables "Drucken", the plan's settings and instalments reach the standard form of
// list 101, and a cancelled print dialog prints nothing.

#include "app/balances/RatenplanDruck.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FRaten.h"
#include "app/masterdata/tests/StammMdiHost.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/StapelDruck.h"

#include "datamodel/posting/RatenMgr.h"
#include "report/ReportDevice.h"
#include "report/ReportEngine.h"
#include "app/printing/ListenDaten.h"
#include "report/ReportPipeline.h"

namespace {

// An amount as the print shows it: decimal comma and thousands point.
QString druckBetrag(Currency c) { return QLocale(QLocale::German).toString(c.ToDouble(), 'f', 2); }

class RatenplanDruck : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        if (HasFatalFailure())
            return;
        // The calculator is a child window of the main window's client area.
        host = new stammtest::StammMdiHost(QStringLiteral("fmRatenHost"));
        Application().SetMainForm(host);
        host->show();
    }
    void TearDown() override
    {
        ListenDruck::SetVorschauHook({});
        ListenDruck::SetDruckDialogHook({});
        for (QWidget* w : QApplication::allWidgets())
            if (auto* r = qobject_cast<TfmRaten*>(w))
                r->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Application().SetMainForm(nullptr);
        delete host;
        BuchenD::TearDown();
    }
    TfmRaten* rechner()
    {
        const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miExtrasSonstigesRatenBarwertrechner"));
        EXPECT_TRUE(befehl);
        if (!befehl)
            return nullptr;
        befehl(nullptr);
        QApplication::processEvents();
        for (QWidget* w : QApplication::allWidgets())
            if (auto* r = qobject_cast<TfmRaten*>(w); r && r->isVisible())
                return r;
        return nullptr;
    }
    // Every text of the preview's pages; the count of previews shown.
    void vorschauMitschreiben()
    {
        ListenDruck::SetVorschauHook([this](TReportEngine& e, const QString&, QWidget*) {
            ++vorschauen;
            TMemoryDevice mem;
            if (!e.Print(mem).ok)
                return false;
            for (const auto& p : mem.pages)
                for (const auto& c : p.commands)
                    texte << c.text;
            return true;
        });
    }
    stammtest::StammMdiHost* host = nullptr;
    QStringList texte;
    int vorschauen = 0;
};

TEST_F(RatenplanDruck, TheCalculatorPrintsItsPlanOnTheStandardForm)
{
    TfmRaten* r = rechner();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->nbDrucken->isEnabled()) << "the program's start registers the printer";
    TRatenMgr& m = *r->RatenMgr();
    ASSERT_GT(m.RatenListe.Count(), 1);
    m.Bezeichnung = QStringLiteral("Plan Huber");

    // The user cancels the print dialog: no preview.
    vorschauMitschreiben();
    ListenDruck::SetDruckDialogHook([](TfmDruckenD&) { return false; });
    buchenDKlick(r->nbDrucken);
    EXPECT_EQ(vorschauen, 0);

    ListenDruck::SetDruckDialogHook([](TfmDruckenD&) { return true; });
    buchenDKlick(r->nbDrucken);
    ASSERT_EQ(vorschauen, 1);
    const QString alles = texte.join(u'|');
    EXPECT_TRUE(texte.contains(QStringLiteral("Plan Huber"))) << alles.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("Ratenplan")));
    // Every instalment with its number, amount and running sum; the total is the invoice.
    Currency summe;
    for (int i = 0; i < m.RatenListe.Count(); ++i) {
        const TRate* rate = m.RatenListe.GetItem(i);
        summe += rate->Betrag;
        SCOPED_TRACE(i);
        EXPECT_TRUE(texte.contains(QString::number(i + 1)));
        EXPECT_TRUE(texte.contains(druckBetrag(rate->Betrag))) << alles.toStdString();
        EXPECT_TRUE(texte.contains(druckBetrag(summe))) << alles.toStdString();
    }
    EXPECT_EQ(summe, m.Rechnungsbetrag);
    EXPECT_TRUE(texte.contains(druckBetrag(m.Rechnungsbetrag)));
}

TEST_F(RatenplanDruck, TheDesignerGetsTheFieldsWithoutRows)
{
    // The form designer asks without options: both pipelines carry their fields and no rows.
    std::unique_ptr<TPipelineMgr> mgr = ListenDruck::LadePipelineMgrMitVorlage(nullptr, Ratenplan::kListe, nullptr);
    ASSERT_NE(mgr, nullptr);
    for (const char* name : {"Konfig", "Rate"}) {
        SCOPED_TRACE(name);
        auto* p = dynamic_cast<TObjectListPipeline*>(mgr->PipelineByName(QString::fromLatin1(name)));
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(p->FieldNames().isEmpty());
        EXPECT_EQ(p->RecordCount(), 0);
    }
    EXPECT_TRUE(mgr->PipelineByName(QStringLiteral("Rate"))->FieldNames().contains(QStringLiteral("Summe")));

    // The list's own manager: the plan of the class the designer shows, its instalments below it,
    // and the class of the options standing in for them; so the designer asks for no data.
    const std::unique_ptr<TPipelineMgr> eigen(TPipelineFactory::CreatePipelineMgr(nullptr, Ratenplan::kListe, nullptr));
    ASSERT_NE(eigen, nullptr);
    EXPECT_EQ(eigen->Name(), QStringLiteral("Ratenuebersicht"));
    EXPECT_EQ(eigen->CustomPrintOptionsClass(), QStringLiteral("TRatenplanCustomPrintOptions"));
    ASSERT_EQ(eigen->GetPipelineCount(), 3);
    auto* konfig = dynamic_cast<TObjectPipeline*>(eigen->GetPipeline(1));
    ASSERT_NE(konfig, nullptr);
    EXPECT_EQ(konfig->Name(), QStringLiteral("Konfig"));
    EXPECT_EQ(konfig->InstanceClass(), QStringLiteral("TRatenMgrRecOP"));
    EXPECT_EQ(konfig->RecordCount(), 0);
    EXPECT_EQ(eigen->GetPipeline(2)->Name(), QStringLiteral("Rate"));
    EXPECT_EQ(eigen->GetPipeline(2)->RefTarget(QStringLiteral("MasterPipeline")), konfig);
    EXPECT_TRUE(eigen->GetPipeline(2)->FieldNames().contains(QStringLiteral("Summe")));
}

} // namespace
