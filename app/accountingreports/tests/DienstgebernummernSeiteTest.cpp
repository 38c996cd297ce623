// The employer-number page of the evaluations window as a user meets it: every vendor with an
// employer number is listed with the social insurance's answer (a loopback service named in the
// program's ini) whether it is on the list of contractors exempt from contractor liability.

#include "app/accountingreports/AuswertungDienstgebernummern.h"
#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/accountingreports/tests/AuswertungFenster.h"

#include "app/payments/SVAGHDARec.h"
#include "app/payments/tests/HFUDienst.h"
#include "app/printing/ListenDruckLauf.h"
#include "report/ReportPipeline.h"

#include "datamodel/records/DMandantKlFirma.h"
#include "tests/MandantTestDb.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QStackedWidget>

namespace {

class DienstgebernummernSeite : public TAuswertungFenster<BuchenD> {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        if (HasFatalFailure())
            return;
        dienst = std::make_unique<THFUDienst>();
        TBaseFirma f;
        f.GetPB()->SetStatusFilter({4, 9});
        f.GetPB()->First();
        ASSERT_EQ(f.GetPB()->status(), 0);
        f.SDienstgebernummer(QStringLiteral("987654321"));
        gebucht([&] { f.GetPB()->Update(); });
        FreeFirmenStamm();
        CreateFirmenStamm();
        hauptfenster();
    }
    void TearDown() override
    {
        dienst.reset();
        TAuswertungFenster<BuchenD>::TearDown();
    }
    void nummer(int32_t kto, const char* nr)
    {
        TBaseKonto k;
        TBaseLieferant l;
        ASSERT_TRUE(OPLiesID(k, kto) && OPLiesID(l, k.fLieferant_Adresse_ID));
        l.SDienstgebernummer(QString::fromLatin1(nr));
        gebucht([&] { l.GetPB()->Update(); });
    }
    qktest::TempFolder tmp;
    std::unique_ptr<THFUDienst> dienst;
};

TEST_F(DienstgebernummernSeite, EveryVendorWithANumberIsListedWithTheAnswer)
{
    nummer(lieferant("33002"), "234567890");
    nummer(lieferant("33001"), "123456789");
    lieferant("33003");
    waehlen({"&Auswertungen", "&Lieferanten", "&Dienstgebernummern..."});
    TfmBuchhaltungAuswertung* f = fenster(Auswertung::kDienstgebernummern);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->nbAll->currentWidget(), f->tsDienstgebernummern);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Dienstgebernummern"));
    const QString s = druckeNachPdf(f, tmp.file(QStringLiteral("dgn.pdf")));
    // In the order of the employer number, the vendor without one left out.
    const QRegularExpression zeilen(QStringLiteral("33001 .*123456789 +Ja +Nein +Bau 123456789 .*geprueft\n(.*\n)*33002 .*234567890 +Nein +Nein +Bau 234567890"));
    EXPECT_TRUE(s.contains(zeilen)) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("33003"))) << s.toStdString();
    ASSERT_EQ(dienst->server->requests().size(), 1);
    EXPECT_TRUE(dienst->server->requests()[0].body.contains("<dgnrAuftraggeber>987654321</dgnrAuftraggeber>"));
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The list's manager and its list read the vendors the print job's options carry; without
// options (the form designer) there are none and the manager names the options class; options
// of another list are refused.
TEST_F(DienstgebernummernSeite, TheListReadsTheVendorsOfItsPrintOptions)
{
    nummer(lieferant("33001"), "123456789");
    Auswertung::TDienstgebernummernCustomPrintOptions o;
    o.mgr().Start(false);
    const auto zeilen = [](TObject* optionen) {
        std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(nullptr, Auswertung::kDienstgebernummern, optionen);
        TDataPipeline* p = m->PipelineByName(QStringLiteral("Dienstgebernummern"));
        QStringList r;
        if (!p)
            return QStringList {QStringLiteral("<keine Pipeline>")};
        for (p->First(); !p->Eof(); p->Next())
            r << p->FieldValue(QStringLiteral("Ktonr")).toString() + u' ' + p->FieldValue(QStringLiteral("HFUListe")).toString();
        return r;
    };
    EXPECT_EQ(zeilen(&o), QStringList {QStringLiteral("33001 Ja")});
    EXPECT_TRUE(zeilen(nullptr).isEmpty());
    TObject fremd;
    EXPECT_THROW(zeilen(&fremd), EConvertError);
    // The factory's manager: the options it was given, else their class for the print dialog.
    for (TObject* optionen : {static_cast<TObject*>(&o), static_cast<TObject*>(nullptr)}) {
        std::unique_ptr<TPipelineMgr> m(TPipelineFactory::CreatePipelineMgr(nullptr, Auswertung::kDienstgebernummern, optionen));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->Name(), QStringLiteral("DienstgebernummernPipelinMgr"));
        auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Dienstgebernummern")));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->UserName(), QStringLiteral("Dienstgebernummern"));
        EXPECT_EQ(m->customPrintOptions, optionen);
        EXPECT_EQ(m->CustomPrintOptionsClass(), optionen ? QString() : QStringLiteral("TDienstgebernummernCustomPrintOptions"));
    }
    EXPECT_THROW(std::unique_ptr<TPipelineMgr>(TPipelineFactory::CreatePipelineMgr(nullptr, Auswertung::kDienstgebernummern, &fremd)),
                 EConvertError);
}

} // namespace
