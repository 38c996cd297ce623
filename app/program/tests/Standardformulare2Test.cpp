// The standard forms of the runs and returns, printed as a user prints them on a client the
// program's first start made: the month's partners and vouchers typed, the run made in its list,
// its lists and letters printed from the list's "Ausgeben" menu (the letters through the mass
// mailing's trial print and its preview's "Drucken..."), each into a PDF read back as an outside
// reader sees it. Every checked row is a pattern of what the test typed.

#include "ErsterMonat.h"

#include "app/accountingreports/AuswertungDatum.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/mainwindow/tests/HauptMenueWaehlen.h"
#include "app/messenger/FMassMessenger.h"
#include "app/payments/forms/FZahlungsverkehrB.h"
#include "app/payments/forms/FZahlungsverkehrD.h"
#include "app/masterdata/FBuchenKontoEinst.h"
#include "app/masterdata/FCodeTabellen.h"
#include "app/masterdata/FRaten.h"
#include "report/preview/ReportPreview.h"

#include <QtCore/QTimer>
#include <QtWidgets/QMenu>

namespace erstermonat {
namespace {

void zeilenEnthalten(const QString& text, const QStringList& muster)
{
    for (const QString& z : muster)
        EXPECT_TRUE(text.contains(QRegularExpression(z, QRegularExpression::MultilineOption))) << z.toStdString() << "\n" << text.toStdString();
}

// The date n days from the computer's today as the date fields show it.
QString inTagen(int n) { return QDate::currentDate().addDays(n).toString(QStringLiteral("dd.MM.yyyy")); }

} // namespace

class Laeufe : public ErsterMonat {
protected:
    // The run's list: its page of the evaluations (the dialog of that name) printed with F12
    // into a PDF; the PDF's text.
    QString listeDrucken(TfmZahlungsverkehrB* b, const QString& seite, const QString& name)
    {
        const QString pdf = tmp.file(name);
        ui.services.ExpectModal(seite, [&](TFormBase* f) {
            auto* w = qobject_cast<TfmBuchhaltungAuswertung*>(f);
            ASSERT_NE(w, nullptr);
            aktiv(w);
            nachPdf(pdf);
            taste(Qt::Key_F12);
            QApplication::processEvents();
            ListenDruck::SetDruckDialogHook({});
            w->close();
        });
        ausgeben(b, b->miListe);
        EXPECT_EQ(ui.services.Pending(), 0) << "the list's page";
        EXPECT_TRUE(QFileInfo::exists(pdf)) << "the list printed nothing";
        return qktest::PdfText(pdf);
    }
    // What ausloesen starts shows previews: each printed with its "Drucken..." into a PDF (the
    // print dialog answered with a file) and closed with "Schließen". The PDFs' texts.
    QStringList vorschauenDrucken(const std::function<void()>& ausloesen, const QString& name)
    {
        QStringList texte;
        QTimer warten;
        warten.setInterval(20);
        QObject::connect(&warten, &QTimer::timeout, [&] {
            auto* v = qobject_cast<TfmPreview*>(QApplication::activeModalWidget());
            if (!v)
                return;
            const QString pdf = tmp.file(QStringLiteral("%1-%2.pdf").arg(name).arg(texte.size() + 1));
            nachPdf(pdf);
            for (QPushButton* k : v->findChildren<QPushButton*>())
                if (k->text() == QStringLiteral("Drucken..."))
                    QTest::mouseClick(k, Qt::LeftButton);
            QApplication::processEvents();
            ListenDruck::SetDruckDialogHook({});
            EXPECT_TRUE(QFileInfo::exists(pdf)) << "the preview printed nothing";
            texte << qktest::PdfText(pdf);
            for (QPushButton* k : v->findChildren<QPushButton*>())
                if (k->text() == QStringLiteral("Schließen"))
                    QTest::mouseClick(k, Qt::LeftButton);
        });
        warten.start();
        ausloesen();
        QApplication::processEvents();
        warten.stop();
        return texte;
    }
    // The mass mailing that stands open: its letters all selected and trial-printed ("Ausw.
    // Probedruck"), each preview printed into a PDF; then closed. The letters' texts, and their
    // count in the mailing.
    QStringList massenversandDrucken(const QString& name, int& briefe)
    {
        briefe = -1;
        TfmMassMessenger* mm = nullptr;
        for (QWidget* w : QApplication::allWidgets())
            if (auto* m = qobject_cast<TfmMassMessenger*>(w); m && m->isVisible())
                mm = m;
        EXPECT_NE(mm, nullptr) << "no mass mailing opened";
        if (!mm)
            return {};
        QApplication::processEvents();
        aktiv(mm);
        briefe = mm->vtvData->topLevelItemCount();
        for (TMassMessage* x : mm->mm()->Messages().Alle())
            EXPECT_TRUE(x->Valid()) << x->ValidationError().toStdString();
        setzeFokus(mm->vtvData);
        taste(Qt::Key_A, Qt::ControlModifier);
        const QStringList texte = vorschauenDrucken([mm] { QTest::mouseClick(mm->nbProbedruck, Qt::LeftButton); }, name);
        EXPECT_EQ(texte.size(), briefe) << "a preview for each letter";
        mm->close();
        zurueckInDerHauptschleife();
        return texte;
    }
    // The run's letters: the mass mailing the run list's menu entry opens, printed.
    QStringList briefeDrucken(TfmZahlungsverkehrB* b, QAction* eintrag, const QString& name, int& briefe)
    {
        ausgeben(b, eintrag);
        return massenversandDrucken(name, briefe);
    }
    const TBeleg& beleg(const char* nummer) const
    {
        for (const TBeleg& b : m().belege)
            if (QByteArray(b.nummer) == nummer)
                return b;
        return m().belege.front();
    }
    // An open item's row as the lists and letters print it: its number, then its amount.
    QString postenZeile(const char* nummer) const
    {
        return QString::fromLatin1(nummer) + QStringLiteral("\\s.*") + gedruckt(geld(QString::fromLatin1(beleg(nummer).brutto))).pattern();
    }
    Currency summe(const QStringList& nummern) const
    {
        Currency s;
        for (const QString& n : nummern)
            s += geld(QString::fromLatin1(beleg(n.toLatin1().constData()).brutto));
        return s;
    }
};

// The Austrian month's customer has two invoices long overdue: the dunning proposal takes them;
// its list ("Mahnliste") names the customer and both, and the dunning letter of the mass
// mailing names the customer and each invoice with its amount. The vendor's invoice goes into
// a payment run whose advice names the vendor, the invoice and its amount.
TEST_P(Laeufe, TheDunningListTheLetterAndThePaymentAdvicePrintFromTheirRunLists)
{
    const int rc = monatGetippt([&](TfmMainFibu& main) {
        ASSERT_FALSE(hausbankAnlegen(main).isEmpty());
        const QStringList offen {QStringLiteral("AR26002"), QStringLiteral("AR26003")};
        TfmZahlungsverkehrB* b = laufAnlegen(main, {QStringLiteral("&Auswertungen"), QStringLiteral("Kunden"), QStringLiteral("&Mahnwesen...")},
                                             QStringLiteral("fmZahlungsverkehrMahnungD"), QStringLiteral("Lauf der Ersten"), inTagen(0), offen);
        ASSERT_NE(b, nullptr);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        // The list shows what each invoice and the run dunn, the run's sum below its lines.
        const QString liste = listeDrucken(b, QStringLiteral("fmBuchhaltungsauswertung59"), QStringLiteral("mahnliste.pdf"));
        seitenOhneFehler(liste, QStringLiteral("Mahnliste"));
        zeilenEnthalten(liste, {kunde + QStringLiteral("\\s+Huber KG\\s.*") + gedruckt(summe(offen)).pattern(), postenZeile("AR26002"),
                                postenZeile("AR26003") + QStringLiteral(".*\\n.*Summe des Laufs\\s+") + gedruckt(summe(offen)).pattern()});
        int briefe = 0;
        const QStringList texte = briefeDrucken(b, b->miAuswertung, QStringLiteral("mahnung"), briefe);
        EXPECT_EQ(briefe, 1) << "one letter to the customer";
        for (const QString& t : texte) {
            ohneFehler(t, "Mahnung");
            zeilenEnthalten(t, {QStringLiteral("^Huber KG$"), QStringLiteral("Mahnstufe\\s+1"), postenZeile("AR26002"), postenZeile("AR26003"),
                                QStringLiteral("Summe\\s+EUR\\s+") + gedruckt(summe(offen)).pattern()});
        }
        listeSchliessen(b);

        // The vendor's invoice in a payment run; its advice to the vendor.
        b = laufAnlegen(main, {QStringLiteral("&Auswertungen"), QStringLiteral("&Lieferanten"), QStringLiteral("&Zahlungsvorschläge...")},
                        QStringLiteral("fmZahlungsverkehrD"), QStringLiteral("Lauf der Ersten"), inTagen(5), {QStringLiteral("ER26001")});
        ASSERT_NE(b, nullptr);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        const QStringList mitteilungen = briefeDrucken(b, b->miMitteilung, QStringLiteral("mitteilung"), briefe);
        EXPECT_EQ(briefe, 1) << "one advice to the vendor";
        for (const QString& t : mitteilungen) {
            ohneFehler(t, "Überweisungsmitteilung");
            zeilenEnthalten(t, {QStringLiteral("^Maier Handel$"), postenZeile("ER26001"), QStringLiteral("Summe.*") + gedruckt(summe({QStringLiteral("ER26001")})).pattern()});
        }
        listeSchliessen(b);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The German customer pays by SEPA direct debit: its two open invoices are drawn in one
// collection run, whose list ("Einziehungsvorschlagsliste") names both with the run's sum and
// whose advice tells the customer what is drawn.
class EinzugsLaeufe : public Laeufe { };

TEST_P(EinzugsLaeufe, TheCollectionListAndItsAdvicePrintFromTheRunList)
{
    const int rc = monatGetippt([&](TfmMainFibu& main) {
        ASSERT_FALSE(hausbankAnlegen(main).isEmpty());
        const QStringList offen {QStringLiteral("AR26002"), QStringLiteral("AR26003")};
        TfmZahlungsverkehrB* b = laufAnlegen(main, {QStringLiteral("&Auswertungen"), QStringLiteral("Kunden"), QStringLiteral("&Einziehungsvorschläge...")},
                                             QStringLiteral("fmZahlungsverkehrEinziehungD"), QStringLiteral("Lauf der Ersten"), inTagen(5), offen);
        ASSERT_NE(b, nullptr);
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        const QString liste = listeDrucken(b, QStringLiteral("fmBuchhaltungsauswertung35"), QStringLiteral("einzugsliste.pdf"));
        seitenOhneFehler(liste, QStringLiteral("Einziehungsvorschlagsliste"));
        zeilenEnthalten(liste, {kunde + QStringLiteral("\\s+Huber KG\\s+") + QString::fromLatin1(m().ibanKunde) + QStringLiteral("\\s.*") + gedruckt(summe(offen)).pattern(),
                                postenZeile("AR26002"), postenZeile("AR26003"), QStringLiteral("Summe des Laufs\\s+") + gedruckt(summe(offen)).pattern()});
        int briefe = 0;
        const QStringList texte = briefeDrucken(b, b->miMitteilung, QStringLiteral("einzug"), briefe);
        EXPECT_EQ(briefe, 1) << "one advice to the customer";
        for (const QString& t : texte) {
            ohneFehler(t, "Einziehungsmitteilung");
            zeilenEnthalten(t, {QStringLiteral("^Huber KG$"), postenZeile("AR26002"), postenZeile("AR26003"),
                                QStringLiteral("Summe.*") + gedruckt(summe(offen)).pattern()});
        }
        listeSchliessen(b);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// An Austrian client delivers goods to a German company: the customer typed with its nation and
// VAT id as a company, the invoice booked on the revenue account, which the customer's VAT id in
// another member state makes a tax-free intra-community delivery. The EU sales list of the month
// prints the customer's VAT id, the delivery's mark and period and its amount.
class EUMeldung : public Laeufe { };

TEST_P(EUMeldung, TheEuSalesListPrintsTheDeliveryToTheCustomersVatId)
{
    const int rc = monatGetippt([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(finanzamtEinrichten(main));
        const TAusland berlin {"D", "10115", "Berlin", "DE123456788"};
        const QString eu = partnerAnlegen(main, true, QStringLiteral("KRAUSE"), QStringLiteral("Krause Werkzeug GmbH"), &berlin);
        ASSERT_FALSE(eu.isEmpty());
        TfmBuchenD* d = buchungserfassungOeffnen(main);
        ASSERT_NE(d, nullptr);
        belegTippen(d, {QStringLiteral("19012026"), QStringLiteral("1"), QStringLiteral("AR26004"), eu, QStringLiteral("4000"),
                        QStringLiteral("2345,67"), QString(), QStringLiteral("ig Lieferung")});
        ASSERT_FALSE(testing::Test::HasFatalFailure());
        EXPECT_EQ(ui.services.Pending(), 0);
        d->close();
        zurueckInDerHauptschleife();
        menue(main, {QStringLiteral("Steuern und &Meldungen"), QStringLiteral("Steuermeldungen"), QStringLiteral("&ZM (U13)...")});
        QApplication::processEvents();
        auto* f = qobject_cast<TfmBuchhaltungAuswertung*>(QApplication::activeWindow());
        ASSERT_NE(f, nullptr) << "no evaluation window opened";
        aktiv(f);
        EXPECT_EQ(f->edFormularBez->text(), QStringLiteral("ZM")) << "the standard form is proposed";
        // The online check of the VAT ids needs the tax authority's service, which this
        // workplace does not reach: the user leaves it out.
        setzeFokus(f->cbUIDBatchCheck);
        if (f->cbUIDBatchCheck->isChecked())
            taste(Qt::Key_Space);
        EXPECT_FALSE(f->cbUIDBatchCheck->isChecked());
        const QString text = mitF12(f, QStringLiteral("zm.pdf"));
        EXPECT_EQ(ui.services.Pending(), 0);
        seitenOhneFehler(text, QStringLiteral("ZM"));
        zeilenEnthalten(text, {QStringLiteral("DE123456788\\s+") + eu + QStringLiteral("\\s+L\\s+01/2026\\s.*") + gedruckt(geld(QStringLiteral("2345,67"))).pattern()});
        schliessen(f);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

INSTANTIATE_TEST_SUITE_P(Nationen, EUMeldung, ::testing::Values(oesterreich()), [](const auto& info) { return std::string(info.param.nation); });

// An invoice agreed in instalments: typed into the booking entry up to its amount, its account
// settings (Ctrl+Alt+K) make a new plan ("Raten: Neu") on the customer's side, whose "Drucken"
// prints the plan: the invoice's amount and date, each instalment with its due date and the
// instalments summing to the invoice.
class Ratenplan : public Laeufe { };

TEST_P(Ratenplan, TheInstalmentPlanOfABookingPrintsItsInstalments)
{
    const QString pdf = tmp.file(QStringLiteral("ratenplan.pdf"));
    const int rc = monatGetippt([&](TfmMainFibu& main) {
        TfmBuchenD* d = buchungserfassungOeffnen(main);
        ASSERT_NE(d, nullptr);
        ASSERT_NO_FATAL_FAILURE(belegTippen(d, {QStringLiteral("23012026"), QStringLiteral("1"), QStringLiteral("AR26005"), kunde,
                                                QStringLiteral("4000"), QStringLiteral("1200")}));
        int raten = 0;
        ui.services.ExpectModal(QStringLiteral("fmBuchenKontoEinst"), [&](TFormBase* f) {
            auto* e = static_cast<TfmBuchenKontoEinst*>(f);
            aktiv(e);
            ui.services.ExpectModal(QStringLiteral("fmRaten"), [&](TFormBase* rf) {
                auto* r = static_cast<TfmRaten*>(rf);
                aktiv(r);
                raten = r->vtvRaten->topLevelItemCount();
                nachPdf(pdf);
                QTest::mouseClick(r->nbDrucken, Qt::LeftButton);
                QApplication::processEvents();
                ListenDruck::SetDruckDialogHook({});
                QTest::mouseClick(r->nbCancel, Qt::LeftButton);
            });
            ASSERT_TRUE(e->S.nbRaten->isVisible() && e->S.nbRaten->isEnabled()) << "the customer's side offers a plan";
            EXPECT_EQ(e->S.nbRaten->text(), QStringLiteral("Neu"));
            QTest::mouseClick(e->S.nbRaten, Qt::LeftButton);
            QApplication::processEvents();
            QTest::mouseClick(e->nbCancel, Qt::LeftButton);
        });
        setzeFokus(d->edText);
        taste(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0) << "the account settings and the plan";
        EXPECT_EQ(raten, 12) << "the plan's instalments";
        d->close();
        zurueckInDerHauptschleife();
    });
    EXPECT_EQ(rc, 0);
    ASSERT_TRUE(QFileInfo::exists(pdf)) << "the plan printed nothing";
    const QString text = qktest::PdfText(pdf);
    seitenOhneFehler(text, QStringLiteral("Ratenplan"));
    // Twelve equal instalments, the first due after the customer's 30 days net, then monthly;
    // each row with the sum so far, the last at the invoice's amount.
    const Currency rate = geld(QStringLiteral("100"));
    QStringList zeilen {QStringLiteral("Rechnungsbetrag\\s+") + gedruckt(geld(QStringLiteral("1200"))).pattern() + QStringLiteral("EUR\\s+Rechnungsdatum\\s+23\\.01\\.2026")};
    Currency summe;
    for (int i = 1; i <= 12; ++i) {
        summe += rate;
        zeilen << QStringLiteral("^%1\\s+%2\\s+").arg(i).arg(QDate(2026, 1, 23).addDays(30).addMonths(i - 1).toString(QStringLiteral("dd\\.MM\\.yyyy")))
                      + gedruckt(rate).pattern() + QStringLiteral("\\s*") + gedruckt(summe).pattern();
    }
    zeilenEnthalten(text, zeilen);
}

INSTANTIATE_TEST_SUITE_P(Nationen, Ratenplan, ::testing::Values(oesterreich()), [](const auto& info) { return std::string(info.param.nation); });

// The account sheets by letter from "Kontoblätter Massenversand...": one letter to the customer on
// the program's standard form of the list, naming the customer and each of the month's vouchers
// on its account.
class KontoblattBriefe : public Laeufe { };

TEST_P(KontoblattBriefe, TheAccountSheetLetterPrintsOnTheStandardForm)
{
    const int rc = monatGetippt([&](TfmMainFibu& main) {
        menue(main, {QStringLiteral("&Auswertungen"), QStringLiteral("Kunden"), QStringLiteral("&Kontoblätter Massenversand...")});
        QApplication::processEvents();
        auto* f = qobject_cast<TfmBuchhaltungAuswertung*>(QApplication::activeWindow());
        ASSERT_NE(f, nullptr) << "no evaluation window opened";
        aktiv(f);
        setzeFokus(f->edKBKontoVon);
        taste(Qt::Key_F12);
        QApplication::processEvents();
        int briefe = 0;
        const QStringList texte = massenversandDrucken(QStringLiteral("kontoblatt"), briefe);
        EXPECT_EQ(briefe, 1) << "one letter to the customer";
        for (const QString& t : texte) {
            ohneFehler(t, "Kontoblatt");
            const QStringList rechnungen {QStringLiteral("AR26001"), QStringLiteral("AR26002"), QStringLiteral("AR26003")};
            QStringList zeilen {QStringLiteral("^Huber KG$"), QStringLiteral("^") + kunde + QStringLiteral("$"),
                                QStringLiteral("Summe\\s+") + gedruckt(summe(rechnungen)).pattern()};
            for (const QString& nummer : rechnungen)
                zeilen << postenZeile(nummer.toLatin1().constData());
            zeilenEnthalten(t, zeilen);
        }
        schliessen(f);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

INSTANTIATE_TEST_SUITE_P(Nationen, KontoblattBriefe, ::testing::Values(oesterreich()), [](const auto& info) { return std::string(info.param.nation); });

// The balance confirmations of the customers and of the vendors, from their evaluation windows
// through the mass mailing: one letter to each partner with an open balance, naming the partner
// and the balance the month left it; and the E1a, which goes to the preview at once.
class Bestaetigungen : public Laeufe { };

TEST_P(Bestaetigungen, TheBalanceConfirmationsAndTheE1aPrint)
{
    const int rc = monatGetippt([&](TfmMainFibu& main) {
        const TSummen s = summen();
        const struct {
            QStringList pfad;
            const char* name;
            Currency saldo;
            std::vector<const char*> posten;
        } faelle[] = {
            {{QStringLiteral("&Auswertungen"), QStringLiteral("Kunden"), QStringLiteral("&Saldenbestätigung...")}, "Huber KG", s.offenKunde, {"AR26002", "AR26003"}},
            {{QStringLiteral("&Auswertungen"), QStringLiteral("&Lieferanten"), QStringLiteral("&Saldenbestätigung...")}, "Maier Handel", -s.lieferant, {"ER26001"}},
        };
        for (const auto& fall : faelle) {
            SCOPED_TRACE(fall.pfad.join(u'>').toStdString());
            menue(main, fall.pfad);
            QApplication::processEvents();
            auto* f = qobject_cast<TfmBuchhaltungAuswertung*>(QApplication::activeWindow());
            ASSERT_NE(f, nullptr) << "no evaluation window opened";
            aktiv(f);
            // the key date: the month's end, which the user types over the last year's end
            // the window proposes
            EXPECT_EQ(Auswertung::datum(f->edOPAm), QDate(2025, 12, 31));
            datumTippen(f->edOPAm, "31012026");
            setzeFokus(f->edOPAm);
            taste(Qt::Key_F12);
            QApplication::processEvents();
            int briefe = 0;
            const QStringList texte = massenversandDrucken(QStringLiteral("saldenbestaetigung"), briefe);
            EXPECT_EQ(briefe, 1) << "one letter to the partner";
            for (const QString& t : texte) {
                ohneFehler(t, "Saldenbestätigung");
                QStringList zeilen {QStringLiteral("^") + QString::fromUtf8(fall.name) + QStringLiteral("$"),
                                    QStringLiteral("Saldo per\\s+31\\.01\\.2026\\s.*") + gedruckt(fall.saldo).pattern(),
                                    QStringLiteral("Offene Summen\\s+EUR") + gedruckt(fall.saldo).pattern()};
                for (const char* nummer : fall.posten)
                    zeilen << postenZeile(nummer);
                zeilenEnthalten(t, zeilen);
            }
            schliessen(f);
        }
        // The E1a codes come from the tax adviser's file of accounts and codes, read through
        // "E1 Import": each code goes to the group of its account.
        const QString codes = tmp.file(QStringLiteral("e1a-codes.txt"));
        {
            QFile f(codes);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("Ktonr\tE1a\r\n4000\t9040\r\n5000\t9100\r\n7600\t9230\r\n");
        }
        ui.services.ExpectFileDialog(codes);
        ui.services.ExpectMessage(QString(), mrOk);
        // (clicked: its access key is the booking menu's too)
        hauptMenueWaehlen(&main, {"&Betriebswirtschaftliche Auswertungen", "Stammdaten", "test sonstiges", "E1 Import"});
        ASSERT_EQ(ui.services.Pending(), 0) << "the code file was not asked for";

        menue(main, {QStringLiteral("Steuern und &Meldungen"), QStringLiteral("Steuermeldungen"), QStringLiteral("&E1a...")});
        QApplication::processEvents();
        auto* e = qobject_cast<TFormBase*>(QApplication::activeWindow());
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->objectName(), QStringLiteral("fmDruckenE1AD"));
        const QStringList e1a = vorschauenDrucken([] { taste(Qt::Key_F12); }, QStringLiteral("e1a"));
        ASSERT_EQ(e1a.size(), 1) << "the E1a's preview";
        seitenOhneFehler(e1a.front(), QStringLiteral("E1a"));
        EXPECT_TRUE(e1a.front().contains(QRegularExpression(QStringLiteral("^E1a\\s+Seite 1 von 1"), QRegularExpression::MultilineOption)));
        // One row per coded group with the month's net amounts as the test typed them: the
        // revenue after the discount, the goods bought, the paper (net of 20 % tax); the revenue
        // code reaches the other revenue groups too, which hold nothing this month.
        const Currency waren = geld(QStringLiteral("500")), papier = geld(QStringLiteral("50"));
        zeilenEnthalten(e1a.front(), {QStringLiteral("^9040\\s+1\\. Umsatzerlöse\\s+-?") + gedruckt(s.netto()).pattern(),
                                      QStringLiteral("^9100\\s+5\\. Aufwendungen für Material.*\\s-?") + gedruckt(waren).pattern(),
                                      QStringLiteral("^9230\\s+8\\. Sonstige betriebliche Aufwendungen\\s+-?") + gedruckt(papier).pattern()});
        EXPECT_FALSE(e1a.front().contains(QRegularExpression(QStringLiteral("^\\s*6\\. Personalaufwand"), QRegularExpression::MultilineOption)))
            << "an uncoded group is no row of the form";
        schliessen(e);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

INSTANTIATE_TEST_SUITE_P(Nationen, Bestaetigungen, ::testing::Values(oesterreich()), [](const auto& info) { return std::string(info.param.nation); });

INSTANTIATE_TEST_SUITE_P(Lastschrift, EinzugsLaeufe, ::testing::Values(deutschland()), [](const auto& info) { return std::string(info.param.nation); });

INSTANTIATE_TEST_SUITE_P(Nationen, Laeufe, ::testing::Values(oesterreich()), [](const auto& info) { return std::string(info.param.nation); });

} // namespace erstermonat
