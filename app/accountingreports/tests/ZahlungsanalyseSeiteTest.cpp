// The payment-analysis page of the evaluations window as a user meets it: the analysis of how a
// customer paid, the due-date overview per account and the forecast as one total per account
// kind, each chosen in the main menu, set by keys and printed to a PDF read back.

#include "app/accountingreports/AuswertungZahlungsanalyse.h"
#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/accountingreports/tests/AuswertungFenster.h"
#include "app/balancecache/lists/tests/ZahlungsanalyseFixture.h"

#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/controls/CCtrls.h"
#include "base/records/SSMkAccSchema.h"
#include "report/ReportFormFile.h"
#include "report/ReportPipeline.h"
#include "report/ReportText.h"
#include "tests/TestSupport.h"
#include "tests/Zahlen.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QStackedWidget>

#include <algorithm>

namespace {

class ZahlungsanalyseSeite : public TAuswertungFenster<ZahlungsanalyseVorschau> {
protected:
    void SetUp() override
    {
        ZahlungsanalyseVorschau::SetUp();
        if (HasFatalFailure())
            return;
        hauptfenster();
    }
    static void klick(QAbstractButton* b)
    {
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
    }
    QString drucken(TfmBuchhaltungAuswertung* f, const QString& name) { return druckeNachPdf(f, tmp.file(name)); }
    static bool enthaelt(const QString& s, const QString& muster) { return s.contains(QRegularExpression(muster)); }
    qktest::TempFolder tmp;
};

TEST_F(ZahlungsanalyseSeite, TheAnalysisPrintsTheDaysToPaymentAndTheInterestLostPerCustomer)
{
    // Due on 31 March; paid on 10 April: 40 days, 10 of them after the due date.
    const int32_t r1 = posten("R1", 30, 0, "0");
    zahlen(r1, "120", datum(2024, 4, 10));
    // Paid on 11 March: 10 days, before the due date.
    const int32_t r2 = posten("R2", 30, 0, "0");
    zahlen(r2, "120", datum(2024, 3, 11));
    // An open item takes no part in the analysis.
    posten("R3", 30, 0, "0");

    waehlen({"&Auswertungen", "Kunden", "&Zahlungsanalyse..."});
    TfmBuchhaltungAuswertung* f = fenster(70);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->nbAll->currentWidget(), f->tsZahlungsanalyse);
    // The analysis runs over every day: the day axis and the due-date rules are not asked for.
    EXPECT_EQ(f->edZAMinTag->text(), QStringLiteral("99999"));
    EXPECT_FALSE(f->edZAMinTag->isVisibleTo(f));
    EXPECT_FALSE(f->gbZAKunde->isVisibleTo(f));
    EXPECT_TRUE(f->edProzent->isVisibleTo(f));
    EXPECT_TRUE(f->cbZAnurVerlusteNachFaellig->isVisibleTo(f));
    EXPECT_TRUE(f->cbZAMaxOPs->isChecked());
    EXPECT_EQ(f->edZAMaxOPs->text(), QStringLiteral("5"));

    // 36.5 % a year is 0.1 % a day: 120 for 40 days and 120 for 10 days.
    tippen(f, f->edProzent, qktest::Zahl("36.5"));
    QString s = drucken(f, QStringLiteral("analyse.pdf"));
    TBaseKonto k;
    ASSERT_TRUE(OPLiesID(k, kundeKto));
    const QString ktonr = QRegularExpression::escape(k.LKtonr().trimmed());
    EXPECT_TRUE(enthaelt(s, ktonr + QStringLiteral(".* 2 +240[.,]00 +0[.,]00 +10 +40 +25[.,]0 +6[.,]00"))) << s.toStdString();
    EXPECT_TRUE(enthaelt(s, QStringLiteral("R1 .*120[.,]00 +0[.,]00 +40 +4[.,]80"))) << s.toStdString();
    EXPECT_TRUE(enthaelt(s, QStringLiteral("R2 .*120[.,]00 +0[.,]00 +10 +1[.,]20"))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("R3"))) << s.toStdString();

    // Only the losses after the net due date: the accounts go by loss, and R1 lost 10 days.
    klick(f->cbZAnurVerlusteNachFaellig);
    EXPECT_EQ(f->edZAIndex->text(), QStringLiteral("V"));
    s = drucken(f, QStringLiteral("abfaellig.pdf"));
    EXPECT_TRUE(enthaelt(s, ktonr + QStringLiteral(".* 2 +240[.,]00 +0[.,]00 +10 +40 +25[.,]0 +1[.,]20"))) << s.toStdString();
    EXPECT_TRUE(enthaelt(s, QStringLiteral("R2 .*120[.,]00 +0[.,]00 +10 +0[.,]00"))) << s.toStdString();

    // At most one item: the account stops after the first it counted.
    tippen(f, f->edZAMaxOPs, QStringLiteral("1"));
    s = drucken(f, QStringLiteral("eins.pdf"));
    EXPECT_TRUE(enthaelt(s, ktonr + QStringLiteral(".* 1 +120[.,]00"))) << s.toStdString();

    // By the payment date in April: only R1.
    tippen(f, f->edZAMaxOPs, QStringLiteral("5"));
    klick(f->cbZAZahldatum);
    EXPECT_EQ(f->lbZAOPDatumVon->text(), QStringLiteral("&Zahlungsdatum von:"));
    tippen(f, f->edZAOPDatumVon, QStringLiteral("01042024"));
    tippen(f, f->edZAOPDatumBis, QStringLiteral("30042024"));
    s = drucken(f, QStringLiteral("april.pdf"));
    EXPECT_TRUE(s.contains(QStringLiteral("R1"))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("R2"))) << s.toStdString();
}

// The order typed into "Sortierung:" is named beside it: the analysis's own orders by their
// letter, an index of the customers by its name; a number that names no index is chosen again.
TEST_F(ZahlungsanalyseSeite, TheSortOrderIsNamedBesideItsEdit)
{
    waehlen({"&Auswertungen", "Kunden", "&Zahlungsanalyse..."});
    TfmBuchhaltungAuswertung* f = fenster(70);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->lbZAIndexName->isVisibleTo(f));
    TKunde kunde;
    TIndex* eins = kunde.GetTable()->GetIndexByNo(1);
    ASSERT_NE(eins, nullptr);
    const struct {
        const char* getippt;
        const char* steht;
        QString name;
    } faelle[] = {
        {"m", "M", QStringLiteral("Maximum Zahltage")},
        {"d", "D", QStringLiteral("Durchschnitt Zahltage")},
        {"v", "V", QStringLiteral("Verlust (gesamt)")},
        {"1", "1", eins->GetFriendlyName()},
    };
    // The order the window opens with (proposed or stored by an earlier print) is named too.
    const auto offen = std::find_if(std::begin(faelle), std::end(faelle),
                                    [&](const auto& fall) { return f->edZAIndex->text() == QString::fromLatin1(fall.steht); });
    ASSERT_NE(offen, std::end(faelle)) << f->edZAIndex->text().toStdString();
    EXPECT_EQ(f->lbZAIndexName->text(), offen->name) << "named on opening";
    for (const auto& fall : faelle) {
        tippen(f, f->edZAIndex, QString::fromLatin1(fall.getippt));
        QTest::keyClick(f->edZAIndex, Qt::Key_Tab);
        EXPECT_EQ(f->edZAIndex->text(), QString::fromLatin1(fall.steht)) << fall.getippt;
        EXPECT_EQ(f->lbZAIndexName->text(), fall.name) << fall.getippt;
    }
    // F4 offers the analysis's three orders before the customers' indexes; one chosen is named.
    ausListeWaehlen(ui, f, "fmSaldenListeIndexB", "Durchschnitt", f->edZAIndex, [](QTreeWidget* lv) {
        QStringList z;
        for (int i = 0; i < lv->topLevelItemCount(); ++i)
            z << lv->topLevelItem(i)->text(0);
        ASSERT_GT(z.size(), 3);
        EXPECT_EQ(z.mid(0, 3), QStringList({QStringLiteral("Maximum"), QStringLiteral("Durchschnitt"), QStringLiteral("Verlust")}));
    });
    EXPECT_EQ(f->edZAIndex->text(), QStringLiteral("D"));
    EXPECT_EQ(f->lbZAIndexName->text(), QStringLiteral("Durchschnitt Zahltage"));
    // A number that names no index opens the browse; cancelled, edit and name are emptied.
    tippen(f, f->edZAIndex, QStringLiteral("999"));
    ausListeWaehlen(ui, f, "fmSaldenListeIndexB", nullptr, f->edZAIndex, {}, Qt::Key_Tab);
    EXPECT_EQ(f->edZAIndex->text(), QString());
    EXPECT_EQ(f->lbZAIndexName->text(), QString());

    // Only the losses after the due date set the order by loss, and its name with it.
    if (f->cbZAnurVerlusteNachFaellig->isChecked())
        klick(f->cbZAnurVerlusteNachFaellig);
    tippen(f, f->edZAIndex, QStringLiteral("1"));
    QTest::keyClick(f->edZAIndex, Qt::Key_Tab);
    klick(f->cbZAnurVerlusteNachFaellig);
    EXPECT_EQ(f->lbZAIndexName->text(), QStringLiteral("Verlust (gesamt)"));
}

// The analysis shows the document-archive panel above "Weiter", without documents; a form reads
// the archive's state and "PDF mit Verknüpfung erzeugen" under "Statisch", and that option prints
// through the PDF device with links for that print only.
TEST_F(ZahlungsanalyseSeite, TheAnalysisShowsTheArchivePanelAndAFormReadsItsOptions)
{
    const TArchivMitLinks archiv;
    const QByteArray body =
        geaendertesFormular(70, {{QStringLiteral("    object Kopf: TRHeaderBand\n      Height = 24.0\n"),
                                  QStringLiteral("    object Kopf: TRHeaderBand\n      Height = 40.0\n")
                                      + felderText({{"Statisch", "BelegArchivAktiv", ""}, {"Statisch", "BelegArchivPDFMitLinks", ""}}, 25)}});
    ASSERT_FALSE(body.isEmpty());
    formular(70, 7, "Archiv", fhSpezifisch, 0, 0, body);
    struct Fall {
        bool archiv, mitLinks;
    };
    int gedruckt = 0;
    for (const Fall c : {Fall {false, false}, Fall {true, false}, Fall {true, true}}) {
        SCOPED_TRACE(testing::Message() << c.archiv << c.mitLinks);
        glbBelegArchivAktiv = c.archiv;
        waehlen({"&Auswertungen", "Kunden", "&Zahlungsanalyse..."});
        TfmBuchhaltungAuswertung* f = fenster(70);
        ASSERT_NE(f, nullptr);
        tippen(f, f->edFormular, QStringLiteral("7"));
        QTest::keyClick(f->edFormular, Qt::Key_Tab);
        archivPanelPruefen(f, c.archiv, f->tsZahlungsanalyse, f->nbZahlungsanalyseDruck, c.mitLinks);
        const QString s = druckeMitLinks(f, tmp.file(QStringLiteral("analyse-archiv%1.pdf").arg(++gedruckt)), c.mitLinks);
        EXPECT_TRUE(zeigtWert(s, "BelegArchivAktiv", c.archiv)) << s.toStdString();
        EXPECT_TRUE(zeigtWert(s, "BelegArchivPDFMitLinks", c.mitLinks)) << s.toStdString();
        // The box is kept for the user: left as it was found.
        if (c.mitLinks)
            f->cbBelegArchivPDFMitLinks->setChecked(false);
        TfmBuchhaltungAuswertung::AlleSchliessen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ZahlungsanalyseSeite, TheDueDateListsPrintPerAccountOrAsTotalsPerKind)
{
    // Due on 15 March and 31 March.
    posten("R1", 14, 0, "0");
    posten("R2", 30, 10, "2");

    // The overview per customer, in runs of seven days from 1 March.
    waehlen({"&Auswertungen", "Kunden", "Fälligkeitsü&bersicht..."});
    TfmBuchhaltungAuswertung* f = fenster(72);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->nbAll->currentWidget(), f->tsZahlungsanalyse);
    EXPECT_FALSE(f->gbZALieferant->isVisibleTo(f)) << "customers only";
    EXPECT_TRUE(f->gbZAKunde->isVisibleTo(f));
    EXPECT_FALSE(f->edProzent->isVisibleTo(f));
    EXPECT_TRUE(f->pnZAInTagen->isVisibleTo(f));
    tippen(f, f->edZABasisTag, QStringLiteral("01032024"));
    QString s = drucken(f, QStringLiteral("netto.pdf"));
    // Runs 14 (15 March) and 35 (5 April).
    EXPECT_TRUE(enthaelt(s, QStringLiteral("15[.]03[.]2024 +1 +120[.,]00 +0[.,]00"))) << s.toStdString();
    EXPECT_TRUE(enthaelt(s, QStringLiteral("R1 +15[.]03[.]2024 +120[.,]00"))) << s.toStdString();
    EXPECT_TRUE(enthaelt(s, QStringLiteral("R2 +31[.]03[.]2024 +120[.,]00"))) << s.toStdString();

    // Due on the discount date: R2 falls into the first run with its 2 % still to take.
    klick(f->rbZAKunde[1]);
    s = drucken(f, QStringLiteral("skonto.pdf"));
    EXPECT_TRUE(enthaelt(s, QStringLiteral("R2 +11[.]03[.]2024 +117[.,]60 +2[.,]40"))) << s.toStdString();
    f->close();

    // The forecast as one total per account kind: the runs of customers and vendors side by side.
    waehlen({"&Auswertungen", "Kunden", "O&P - Fälligkeiten..."});
    TfmBuchhaltungAuswertung* t = fenster(71);
    ASSERT_NE(t, nullptr);
    EXPECT_FALSE(t->edZAIndex->isVisibleTo(t));
    EXPECT_FALSE(t->cbZAMaxOPs->isVisibleTo(t));
    EXPECT_TRUE(t->pnZAKontoAuswahl->isVisibleTo(t));
    tippen(t, t->edZABasisTag, QStringLiteral("01032024"));
    tippen(t, t->edZASummeUeberTage, QStringLiteral("7"));
    s = drucken(t, QStringLiteral("summen.pdf"));
    // Customers: runs 14 to 35, the weeks between them empty; the vendors' total has the same runs.
    for (const char* tag : {"15[.]03[.]2024 +1 +120[.,]00", "22[.]03[.]2024 +0 +0[.,]00", "29[.]03[.]2024 +0 +0[.,]00", "05[.]04[.]2024 +1 +120[.,]00"})
        EXPECT_TRUE(enthaelt(s, QString::fromUtf8(tag))) << tag << s.toStdString();
    EXPECT_EQ(s.count(QRegularExpression(QStringLiteral("05[.]04[.]2024"))), 2) << "customers and vendors" << s.toStdString();
    // The customers alone.
    klick(t->rbZAKunden);
    s = drucken(t, QStringLiteral("kunden.pdf"));
    EXPECT_EQ(s.count(QRegularExpression(QStringLiteral("05[.]04[.]2024"))), 1) << s.toStdString();

    // Bad runs of days are refused with the check's message.
    tippen(t, t->edZASummeUeberTage, QStringLiteral("0"));
    ui.services.ExpectMessage(QStringLiteral("Summe über x Tage muss größer 0 sein!"), mrOk);
    buchenDTaste(t, Qt::Key_F12);
    t->close();

    // The payment list: what a collection proposal would take on the base date, R1 due since
    // 15 March, R2 not before 31 March.
    waehlen({"&Auswertungen", "Kunden", "Zah&lungsvorschau..."});
    TfmBuchhaltungAuswertung* l = fenster(76);
    ASSERT_NE(l, nullptr);
    EXPECT_FALSE(l->rbZAKunde[1]->isVisibleTo(l));
    EXPECT_FALSE(l->rbZAKunde[3]->isVisibleTo(l));
    EXPECT_TRUE(l->cbZAUseFilter->isVisibleTo(l));
    tippen(l, l->edZABasisTag, QStringLiteral("15032024"));
    s = drucken(l, QStringLiteral("liste.pdf"));
    EXPECT_TRUE(enthaelt(s, QStringLiteral("R1 +15[.]03[.]2024 +120[.,]00"))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("R2"))) << "not yet due" << s.toStdString();
    EXPECT_EQ(Auswertung::AktZahlungsanalyse(), nullptr);
}

// The key date of the internal administration: the items as they stood on it.
TEST_F(ZahlungsanalyseSeite, OnTheKeyDateAnItemPaidLaterIsStillDue)
{
    posten("R1", 14, 0, "0");
    const int32_t r2 = posten("R2", 30, 0, "0");
    zahlen(r2, "120", datum(2024, 4, 10));
    waehlen({"&Auswertungen", "Kunden", "Fälligkeitsü&bersicht..."});
    TfmBuchhaltungAuswertung* f = fenster(72);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->edZAOPStichtag->isVisibleTo(f)) << "outside the internal administration";
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    InternerAdmin = true;
    const auto zurueck = qScopeGuard([] { InternerAdmin = false; });
    waehlen({"&Auswertungen", "Kunden", "Fälligkeitsü&bersicht..."});
    f = fenster(72);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->edZAOPStichtag->isVisibleTo(f));
    tippen(f, f->edZABasisTag, QStringLiteral("01032024"));
    QString s = drucken(f, QStringLiteral("heute.pdf"));
    EXPECT_TRUE(s.contains(QStringLiteral("R1"))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("R2"))) << "paid" << s.toStdString();
    tippen(f, f->edZAOPStichtag, QStringLiteral("31032024"));
    s = drucken(f, QStringLiteral("stichtag.pdf"));
    EXPECT_TRUE(s.contains(QStringLiteral("31.03.2024"))) << "the key date in the head" << s.toStdString();
    EXPECT_TRUE(enthaelt(s, QStringLiteral("R2 +31[.]03[.]2024 +120[.,]00"))) << s.toStdString();
    EXPECT_EQ(OPListeDatum.Value(), 0.0) << "the key date is reset after the print";
}

} // namespace

namespace {

// The key-date basis is a flag of the form: the program's standard form keeps it closed, an own
// form of the client opens it to the user.
TEST_F(ZahlungsanalyseSeite, AnOwnFormOffersTheKeyDateBasisTheStandardFormKeepsItClosed)
{
    waehlen({"&Auswertungen", "Kunden", "Fälligkeitsü&bersicht..."});
    TfmBuchhaltungAuswertung* f = fenster(72);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->cbZABasisStichtag->isVisibleTo(f)) << "the standard form";
    EXPECT_FALSE(f->cbZAAdminBasisStichtag->isVisibleTo(f));
    formular(72, 5, "Fälligkeiten eigen", fhSpezifisch, 0, 70);
    tippen(f, f->edFormular, QStringLiteral("5"));
    QTest::keyClick(f->edFormular, Qt::Key_Tab);
    EXPECT_EQ(f->edFormularBez->text(), QStringLiteral("spz. Fälligkeiten eigen"));
    EXPECT_TRUE(f->cbZABasisStichtag->isVisibleTo(f)) << "an own form";
    EXPECT_FALSE(f->cbZAAdminBasisStichtag->isVisibleTo(f)) << "the flag itself stays hidden";
    // The user's choice is kept with the form's list and comes back with it.
    f->cbZABasisStichtag->setFocus();
    QTest::keyClick(f->cbZABasisStichtag, Qt::Key_Space);
    ASSERT_TRUE(f->cbZABasisStichtag->isChecked());
    buchenDTaste(f, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    waehlen({"&Auswertungen", "Kunden", "Fälligkeitsü&bersicht..."});
    f = fenster(72);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->edFormularBez->text(), QStringLiteral("spz. Fälligkeiten eigen")) << "the client's form is proposed";
    EXPECT_TRUE(f->cbZABasisStichtag->isVisibleTo(f));
    EXPECT_TRUE(f->cbZABasisStichtag->isChecked());
    EXPECT_EQ(f->lbZABasisTag->text(), QStringLiteral("&Stichtag:"));
}

// The accounts read in an index of the customers name their group of that index.
TEST_F(ZahlungsanalyseSeite, TheOverviewPerCustomerNamesTheGroupOfTheIndexItIsReadIn)
{
    const int32_t gruppe = qktest::MandantTestDb::Insert<TBaseGruppe>([](TBaseGruppe& g) {
                               g.fCode = 5;
                               g.SBezeichnung(QStringLiteral("Großhandel"));
                               g.fFuer_Kunde = true;
                           })->fID;
    const int32_t tour = qktest::MandantTestDb::Insert<TBaseTour>([](TBaseTour& t) {
                             t.fCode = 7;
                             t.SBezeichnung(QStringLiteral("Nord"));
                         })->fID;
    const int32_t vertreter = qktest::MandantTestDb::Insert<TBaseVertreter>([](TBaseVertreter& v) {
                                  v.fCode = 3;
                                  v.SName1(QStringLiteral("Meier"));
                              })->fID;
    const int32_t gebiet = qktest::MandantTestDb::Insert<TBaseGebiet>([](TBaseGebiet& g) {
                               g.fCode = 8;
                               g.SBezeichnung(QStringLiteral("Süd"));
                               g.fFuer_Kunde = true;
                           })->fID;
    const int32_t zweiter = kundeMitAdresse("20002");
    auto ausland = qktest::MandantTestDb::Insert<TBaseBereich>([&](TBaseBereich& r) {
        r.fCode = 90;
        r.fFuer_Kunde = true;
        r.fSammelkonto_ID = debitoren;
    });
    stammAendern<TBaseKunde>(zweiter, [&](TBaseKunde& ku) {
        ku.fGruppe_ID = gruppe;
        ku.fGruppe_Code = 5;
        ku.fTour_ID = tour;
        ku.fTour_Code = 7;
        ku.fVertreter_1_ID = vertreter;
        ku.fVertreter_1_Code = 3;
        ku.fGebiet_ID = gebiet;
        ku.fGebiet_Code = 8;
        ku.fBereich_ID = ausland->fID;
        ku.fBereich_Code = 90;
    });
    TBaseBereich bereich;
    ASSERT_TRUE(OPLiesID(bereich, bereichAendern(kundeKto, [](TBaseBereich& b) { b.SBezeichnung(QStringLiteral("Inland")); })));
    buchenDKundeAendern([&](TBaseKunde& k) { k.fBereich_Code = bereich.fCode; });
    posten("R1", 14, 0, "0");
    std::unique_ptr<TKontoBewegung> rechnung;
    rechnungMitOP(zweiter, "R2", "120", rechnung);

    const QString text = QStringLiteral(R"(
object Gruppen: TPipelineMgr
  object KontoListe: TObjectListPipeline
    UserName = 'KontoListe'
  end
  object Report: TMkReport
    DataPipeline = KontoListe
    object Detail: TRDetailBand
      Height = 5.0
      object Ktonr: TCppDBText
        Width = 20.0
        DataPipeline = KontoListe
        DataField = 'Ktonr'
      end
      object Code: TCppDBText
        Left = 25.0
        Width = 25.0
        DataPipeline = KontoListe
        DataField = 'GruppenCode'
      end
      object Name: TCppDBText
        Left = 55.0
        Width = 90.0
        DataPipeline = KontoListe
        DataField = 'GruppenBezeichnung'
      end
    end
  end
end
)");
    auto root = ParseObjectText(text);
    formular(72, 1, "Gruppen", fhSpezifisch, 0, 0, WriteFormBody(*static_cast<TPipelineMgr*>(root.get())));
    waehlen({"&Auswertungen", "Kunden", "Fälligkeitsü&bersicht..."});
    TfmBuchhaltungAuswertung* f = fenster(72);
    ASSERT_NE(f, nullptr);
    tippen(f, f->edFormular, QStringLiteral("1"));
    QTest::keyClick(f->edFormular, Qt::Key_Tab);
    tippen(f, f->edZABasisTag, QStringLiteral("01032024"));
    const QString b = QString::number(int32_t(bereich.fCode)), b2 = QStringLiteral("90");
    const QString ohne = QStringLiteral("(^|\\n)20001 *(\\n|$)");
    const struct {
        const char* index;
        QString erster, zweiter;
    } faelle[] = {
        {"1", ohne, QStringLiteral("(^|\\n)20002 *(\\n|$)")},
        {"6", QString(), QStringLiteral("20002 +00005 +Gruppe: +5 +Großhandel")},
        {"8", QString(), QStringLiteral("20002 +00008 +Gebiet: +8 +Süd")},
        {"9", QString(), QStringLiteral("20002 +00007 +Tour: +7 +Nord")},
        {"10", QString(), QStringLiteral("20002 +00003 +Vertreter: +3 +Meier")},
        {"11", QString(), QStringLiteral("20002 +00003, +00007 +Vertreter: +3 +Meier +Tour: +7 +Nord")},
        {"12", QString(), QStringLiteral("20002 +00003, +00008 +Vertreter: +3 +Meier +Gebiet: +8 +Süd")},
        {"13", QStringLiteral("20001 +%1 +Bereich: +%2 +Inland").arg(b.rightJustified(5, u'0'), b),
         QStringLiteral("20002 +%1 +Bereich: +%2").arg(b2.rightJustified(5, u'0'), b2)},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.index);
        tippen(f, f->edZAIndex, QString::fromLatin1(fall.index));
        const QString s = drucken(f, QStringLiteral("gruppen%1.pdf").arg(QString::fromLatin1(fall.index)));
        // The customers' list names the customers' index.
        EXPECT_EQ(f->lbZAIndexName->text(), TKunde::StaticClass()->GetTable()->GetIndexByNo(QByteArray(fall.index).toInt())->GetFriendlyName());
        const auto z = QRegularExpression(fall.zweiter).match(s);
        EXPECT_TRUE(z.hasMatch()) << s.toStdString();
        // The index of a group holds only the customers that have one; the others, in order.
        if (fall.erster.isEmpty()) {
            EXPECT_FALSE(s.contains(QStringLiteral("20001"))) << s.toStdString();
            continue;
        }
        const auto e = QRegularExpression(fall.erster).match(s);
        EXPECT_TRUE(e.hasMatch()) << s.toStdString();
        EXPECT_LT(e.capturedStart(), z.capturedStart()) << s.toStdString();
    }
}

// The analysis with "Filter &verwenden": the stored item filter picks the items, the account
// filter the customers; one that lets no account through prints no account.
TEST_F(ZahlungsanalyseSeite, TheStoredFiltersPickTheAnalysedItemsAndAccounts)
{
    zahlen(posten("R1", 30, 0, "0"), "120", datum(2024, 4, 10));
    zahlen(posten("R2", 30, 0, "0"), "120", datum(2024, 3, 11));
    waehlen({"&Auswertungen", "Kunden", "&Zahlungsanalyse..."});
    TfmBuchhaltungAuswertung* f = fenster(70);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->cbZAUseFilter->isEnabled());
    filterTippen(ui, f->nbZAFilter, {{}, {{QStringLiteral("OP_Nummer"), QStringLiteral("R2"), QStringLiteral("R2")}}});
    ASSERT_TRUE(f->cbZAUseFilter->isEnabled());
    QString s = drucken(f, QStringLiteral("ohne.pdf"));
    EXPECT_TRUE(s.contains(QStringLiteral("R1")) && s.contains(QStringLiteral("R2"))) << "stored, not used\n" << s.toStdString();
    klick(f->cbZAUseFilter);
    s = drucken(f, QStringLiteral("r2.pdf"));
    EXPECT_TRUE(s.contains(QStringLiteral("R2"))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("R1"))) << s.toStdString();

    TBaseKonto k;
    ASSERT_TRUE(OPLiesID(k, kundeKto));
    const QString ktonr = k.LKtonr().trimmed();
    filterTippen(ui, f->nbZAFilter, {{{QStringLiteral("Ktonr"), QStringLiteral("0"), QStringLiteral("0")}}, {}});
    ASSERT_TRUE(f->cbZAUseFilter->isChecked());
    s = drucken(f, QStringLiteral("keines.pdf"));
    EXPECT_FALSE(s.contains(ktonr)) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("R1")) || s.contains(QStringLiteral("R2"))) << s.toStdString();
}

// The filter box and its button belong to the analysis and the payment lists; the open-item due
// list and the due-date overviews have none, so a stored filter never narrows them unseen.
TEST_F(ZahlungsanalyseSeite, OnlyTheAnalysisAndThePaymentListsOfferTheStoredFilters)
{
    const struct {
        const char *art, *eintrag;
        int16_t liste;
        bool filter;
    } faelle[] = {
        {"Kunden", "&Zahlungsanalyse...", 70, true},
        {"Kunden", "O&P - Fälligkeiten...", 71, false},
        {"Kunden", "Fälligkeitsü&bersicht...", 72, false},
        {"&Lieferanten", "Fälligkeitsü&bersicht...", 73, false},
        {"&Lieferanten", "&Zahlungsanalyse...", 74, true},
        {"Kunden", "Zah&lungsvorschau...", 76, true},
        {"&Lieferanten", "Zah&lungsvorschau...", 77, true},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.liste);
        waehlen({"&Auswertungen", fall.art, fall.eintrag});
        TfmBuchhaltungAuswertung* f = fenster(fall.liste);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->nbAll->currentWidget(), f->tsZahlungsanalyse);
        EXPECT_EQ(f->cbZAUseFilter->isVisibleTo(f), fall.filter);
        EXPECT_EQ(f->nbZAFilter->isVisibleTo(f), fall.filter);
        f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The vendors' lists read the vendors: the overview of "Lieferanten" shows a vendor's item by its
// due date and none of the customers', and the vendors' analysis counts the days to payment.
TEST_F(ZahlungsanalyseSeite, TheVendorsOverviewAndAnalysisReadTheVendorsItems)
{
    posten("R1", 14, 0, "0");
    const int32_t kto = lieferant("30001");
    lieferantBereich(kto);
    postenAuf(kto, "E1", 20, 0, "0");

    waehlen({"&Auswertungen", "&Lieferanten", "Fälligkeitsü&bersicht..."});
    TfmBuchhaltungAuswertung* f = fenster(73);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->gbZALieferant->isVisibleTo(f)) << "vendors only";
    EXPECT_FALSE(f->gbZAKunde->isVisibleTo(f));
    tippen(f, f->edZABasisTag, QStringLiteral("01032024"));
    QString s = drucken(f, QStringLiteral("lieferanten.pdf"));
    EXPECT_TRUE(enthaelt(s, QStringLiteral("E1 +21[.]03[.]2024 +120[.,]00"))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("R1"))) << "a customer's item" << s.toStdString();
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Paid 25 days after its value date.
    const int32_t e2 = postenAuf(kto, "E2", 20, 0, "0");
    zahlen(e2, "120", datum(2024, 3, 26));
    waehlen({"&Auswertungen", "&Lieferanten", "&Zahlungsanalyse..."});
    f = fenster(74);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->edProzent->isVisibleTo(f));
    s = drucken(f, QStringLiteral("lieferanten-analyse.pdf"));
    EXPECT_TRUE(enthaelt(s, QStringLiteral("E2 .*120[.,]00 +0[.,]00 +25 "))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("E1"))) << "still open" << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("R1"))) << s.toStdString();
}

} // namespace
