// The group-account turnover page of the evaluations window as a user meets it: the turnover of
// the group's customer against each counter account in the period and its last month, narrowed
// by the kinds of counter account, their number range and the turnover-relevant document types.

#include "app/accountingreports/AuswertungKonzernUmsatz.h"
#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/accountingreports/tests/AuswertungFenster.h"

#include "app/printing/ListenDruckLauf.h"
#include "base/controls/CCtrls.h"
#include "report/ReportPipeline.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QRegularExpression>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QStackedWidget>

namespace {

class KonzernUmsatzSeite : public TAuswertungFenster<BuchenD> {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        if (HasFatalFailure())
            return;
        const int32_t erloes2 = konto("4100", saAufwand);
        // Invoices and a credit note of the customer, and a payment booked with the payment type.
        belegBuchen(rechnungArt, "R1", datum(2024, 3, 5), 0, {{kundeKto, erloes, "240"}});
        belegBuchen(rechnungArt, "R2", datum(2024, 12, 10), 0, {{kundeKto, erloes2, "60"}});
        belegBuchen(rechnungArt, "G1", datum(2024, 3, 20), 0, {{erloes, kundeKto, "40"}});
        belegBuchen(zahlungArt, "Z1", datum(2024, 4, 2), 0, {{bank, kundeKto, "100"}});
        qktest::MandantTestDb::Insert<TBaseKonzernkontoUmsatz>([&](TBaseKonzernkontoUmsatz& g) {
            g.fKonto_ID = kundeKto;
            g.SKtonr(QStringLiteral("20001"));
            g.SKontoart_Nr(kaKundenkonto);
        });
        hauptfenster();
    }
    TfmBuchhaltungAuswertung* oeffnen()
    {
        waehlen({"&Auswertungen", "Kunden", "Konzern-&Umsatz..."});
        return fenster(Auswertung::kKonzernkundenUmsatz);
    }
    static void klick(QAbstractButton* b)
    {
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
    }
    QString drucken(TfmBuchhaltungAuswertung* f, const QString& name) { return druckeNachPdf(f, tmp.file(name)); }
    // Both kinds of counter account without a number range; the document-type box as given.
    void alleGegenkonten(TfmBuchhaltungAuswertung* f, bool nurUmsatzrelevante)
    {
        tippen(f, f->edKonzUmKontoVon, QString());
        tippen(f, f->edKonzUmKontoBis, QString());
        f->cbKonzUmBestandskonten->setChecked(true);
        f->cbKonzUmErfolgskonten->setChecked(true);
        f->cbKonzUmNurUmsatzrelevante->setChecked(nurUmsatzrelevante);
    }
    // The row of a counter account: its number, its description, the period's and the last
    // month's turnover.
    static QRegularExpression zeile(const char* gegen, const char* betrag, const char* monat)
    {
        return QRegularExpression(QStringLiteral("20001 .*") + QString::fromLatin1(gegen) + QStringLiteral(" .* ") + QString::fromLatin1(betrag)
                                  + QStringLiteral(" +") + QString::fromLatin1(monat) + u'\n');
    }
    qktest::TempFolder tmp;
};

TEST_F(KonzernUmsatzSeite, TheGroupsTurnoverPerCounterAccountFollowsTheKindsAndTheRange)
{
    TfmBuchhaltungAuswertung* f = oeffnen();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->nbAll->currentWidget(), f->tsKonzernkontoUmsatz);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Konzernkunden-Umsatz"));
    EXPECT_EQ(f->cbKonzUmAlleKonten->text(), QStringLiteral("Alle Kunden"));
    EXPECT_EQ(f->edKonzUmDatumVon->GetAsDateTime().ToDate(), QDate(2024, 1, 1));
    EXPECT_EQ(f->edKonzUmDatumBis->GetAsDateTime().ToDate(), QDate(2024, 12, 31));
    // The user's stored choices of an earlier run left aside: both kinds, every counter account.
    alleGegenkonten(f, true);

    // Every document type: the revenue net of the credit note, the payment against the bank,
    // December's invoice in the last month as well.
    klick(f->cbKonzUmNurUmsatzrelevante);
    ASSERT_FALSE(f->cbKonzUmNurUmsatzrelevante->isChecked());
    QString s = drucken(f, QStringLiteral("alle.pdf"));
    EXPECT_TRUE(s.contains(zeile("2800", "-100[.,]00", "0[.,]00"))) << s.toStdString();
    EXPECT_TRUE(s.contains(zeile("4000", "200[.,]00", "0[.,]00"))) << s.toStdString();
    EXPECT_TRUE(s.contains(zeile("4100", "60[.,]00", "60[.,]00"))) << s.toStdString();

    // Income accounts only; the last kind unchecked checks the other again.
    klick(f->cbKonzUmBestandskonten);
    s = drucken(f, QStringLiteral("erfolg.pdf"));
    EXPECT_FALSE(s.contains(QStringLiteral("2800"))) << s.toStdString();
    EXPECT_TRUE(s.contains(zeile("4000", "200[.,]00", "0[.,]00"))) << s.toStdString();
    klick(f->cbKonzUmErfolgskonten);
    EXPECT_TRUE(f->cbKonzUmBestandskonten->isChecked()) << "one kind of counter account stays chosen";
    EXPECT_FALSE(f->cbKonzUmErfolgskonten->isChecked());
    s = drucken(f, QStringLiteral("bestand.pdf"));
    EXPECT_TRUE(s.contains(zeile("2800", "-100[.,]00", "0[.,]00"))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("4000"))) << s.toStdString();

    // Both kinds again and a range of one counter account.
    klick(f->cbKonzUmErfolgskonten);
    tippen(f, f->edKonzUmKontoVon, QStringLiteral("4100"));
    tippen(f, f->edKonzUmKontoBis, QStringLiteral("4100"));
    s = drucken(f, QStringLiteral("bereich.pdf"));
    EXPECT_TRUE(s.contains(zeile("4100", "60[.,]00", "60[.,]00"))) << s.toStdString();
    for (const char* fehlt : {"2800", "4000 "})
        EXPECT_FALSE(s.contains(QString::fromLatin1(fehlt))) << fehlt << "\n" << s.toStdString();
}

// The lists' manager and its list read the turnovers the print job's options carry; without
// options (the form designer) there are none and the manager names the options class; options
// of another list are refused.
TEST_F(KonzernUmsatzSeite, TheListReadsTheTurnoversOfItsPrintOptions)
{
    Auswertung::TKonzernkontoUmsatzCustomPrintOptions o;
    o.mgr().Von_Datum = QDate(2024, 1, 1);
    o.mgr().Bis_Datum = QDate(2024, 12, 31);
    o.mgr().NurUmsatzBelegarten = false;
    o.mgr().Start();
    ASSERT_EQ(o.mgr().AlleUmsaetze().size(), 3u);
    const auto zeilen = [](TObject* optionen) {
        std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(nullptr, Auswertung::kKonzernkundenUmsatz, optionen);
        TDataPipeline* p = m->PipelineByName(QStringLiteral("KonzernkontoUmsatzItem"));
        QStringList r;
        if (!p)
            return QStringList {QStringLiteral("<keine Pipeline>")};
        for (p->First(); !p->Eof(); p->Next())
            r << p->FieldValue(QStringLiteral("Gegenkonto")).toString() + u' ' + p->FieldValue(QStringLiteral("Betrag")).toString();
        return r;
    };
    EXPECT_EQ(zeilen(&o), (QStringList {QStringLiteral("2800 -100"), QStringLiteral("4000 200"), QStringLiteral("4100 60")}));
    EXPECT_TRUE(zeilen(nullptr).isEmpty());
    TObject fremd;
    EXPECT_THROW(zeilen(&fremd), EConvertError);
    // The factory's manager of both lists: the options it was given, else their class for the
    // print dialog.
    for (int16_t liste : {Auswertung::kKonzernkundenUmsatz, Auswertung::kKonzernlieferantenUmsatz}) {
        SCOPED_TRACE(liste);
        for (TObject* optionen : {static_cast<TObject*>(&o), static_cast<TObject*>(nullptr)}) {
            std::unique_ptr<TPipelineMgr> m(TPipelineFactory::CreatePipelineMgr(nullptr, uint16_t(liste), optionen));
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m->Name(), QStringLiteral("KonzernkontoUmsatz"));
            auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("KonzernkontoUmsatzItem")));
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->UserName(), QStringLiteral("Umsatz"));
            EXPECT_EQ(m->customPrintOptions, optionen);
            EXPECT_EQ(m->CustomPrintOptionsClass(), optionen ? QString() : QStringLiteral("TKonzernkontoUmsatzCustomPrintOptions"));
        }
        EXPECT_THROW(std::unique_ptr<TPipelineMgr>(TPipelineFactory::CreatePipelineMgr(nullptr, uint16_t(liste), &fremd)), EConvertError);
    }
}

TEST_F(KonzernUmsatzSeite, OnlyTurnoverRelevantDocumentTypesCountWhenChosen)
{
    {
        TBaseBelegart b;
        b.SetKeyID(rechnungArt);
        b.GetPB()->Curr();
        b.fKU_Umsatzrelevant = true;
        gebucht([&] { b.GetPB()->Update(); });
    }
    TfmBuchhaltungAuswertung* f = oeffnen();
    ASSERT_NE(f, nullptr);
    // The user's stored choices may differ: every counter account, the box clicked on.
    alleGegenkonten(f, false);
    klick(f->cbKonzUmNurUmsatzrelevante);
    ASSERT_TRUE(f->cbKonzUmNurUmsatzrelevante->isChecked());
    const QString s = drucken(f, QStringLiteral("relevant.pdf"));
    EXPECT_TRUE(s.contains(zeile("4000", "200[.,]00", "0[.,]00"))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("2800"))) << "the payment's type is not turnover-relevant\n" << s.toStdString();
}

TEST_F(KonzernUmsatzSeite, AGroupThatCannotBeCollectedIsNamedAndTheOthersStillPrint)
{
    // A group row whose account is gone.
    qktest::MandantTestDb::Insert<TBaseKonzernkontoUmsatz>([&](TBaseKonzernkontoUmsatz& g) {
        g.fKonto_ID = 987654;
        g.SKtonr(QStringLiteral("29999"));
        g.SKontoart_Nr(kaKundenkonto);
    });
    TfmBuchhaltungAuswertung* f = oeffnen();
    ASSERT_NE(f, nullptr);
    alleGegenkonten(f, false);
    ui.services.ExpectMessage(QStringLiteral("Folgende Konzernkonten fehlen in der Auswertung:\n29999: Das Konto existiert nicht."), mrOk);
    const QString s = drucken(f, QStringLiteral("fehler.pdf"));
    EXPECT_TRUE(s.contains(zeile("4000", "200[.,]00", "0[.,]00"))) << s.toStdString();
}

TEST_F(KonzernUmsatzSeite, TheVendorsListCaptionsItsAllAccountsBox)
{
    waehlen({"&Auswertungen", "&Lieferanten", "Konzern-&Umsatz..."});
    TfmBuchhaltungAuswertung* f = fenster(Auswertung::kKonzernlieferantenUmsatz);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->nbAll->currentWidget(), f->tsKonzernkontoUmsatz);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Konzernlieferanten-Umsatz"));
    EXPECT_EQ(f->cbKonzUmAlleKonten->text(), QStringLiteral("Alle Lieferanten"));
    EXPECT_EQ(f->edFormular->text(), QStringLiteral("1")) << "the vendors print on the customers' standard layout";
}

} // namespace
