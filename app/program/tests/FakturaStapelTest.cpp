// The invoicing's work on many documents in the shipped program, on a client its first start
// made: the templates of the template list copied as invoices for twelve months through
// "&Massenkopie (als Rechnungen)...", each copy numbered and posted, and the goods-receipt book
// from "Auswertungen > Lieferanten > Wareneingangsbuch...", which numbers the chosen months and
// prints them.

#include "ErsterMonat.h"

#include "app/invoicing/FDruckenWareneingangsbuchD.h"
#include "app/invoicing/FEAOPHeaderB.h"
#include "app/invoicing/FEAOPHeaderBatchCopy.h"
#include "app/invoicing/RechnungSpeichern.h"
#include "datamodel/posting/EARecordExJournal.h"
#include "datamodel/records/DMandantKlEAOP.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlOP.h"

#include <QtWidgets/QComboBox>

#include <set>

namespace {

using namespace erstermonat;

// Documents are saved straight through the record layer by beleg(), the program's lists and
// dialogs are then worked with keys and clicks, and alle() reads the stored records back for the
// checks. The set-up helpers return void and use fatal assertions, which end just the helper
// itself, so a caller wraps them in ASSERT_NO_FATAL_FAILURE to stop as well.
class FakturaStapel : public ErsterMonat {
protected:
    static int32_t kontoID(const QString& ktonr) { return kontoIdVon(ktonr); }
    static int32_t rechnungsArt() { return rechnungsBelegart(true); }
    // A document saved as the editor saves it: one line of that price at 20 %.
    static int32_t beleg(TFakturierungArt art, TKontoart ka, int32_t konto, int32_t belegart, TDateTime datum, const char* preis,
                         int32_t sachkonto, int32_t warengruppe = 0)
    {
        // Builds the document in memory in the order header, line, totals and then stores it once.
        // The account, the type and both dates are set before BelegdatumChanged(), the line's
        // amounts before the totals. The price is text with a decimal point, so "10.005" reaches
        // the document with its half cent.
        TEAOPHeaderEx doc;
        doc.New();
        TEAOPHeader& r = doc.GetRec();
        r.SArt_Nr(art);
        r.SKontoart_Nr(ka);
        r.fKonto_ID = konto;
        r.fBelegart_ID = belegart;
        // A goods group given puts the document into the goods-receipt book. With the default 0
        // the flag stays off and the line has no group.
        r.fWareneingangsbuch = warengruppe != 0;
        // Customer documents leave the number to the program through "AUTO". Vendor documents
        // carry one made from the price, for example "L-200", so two vendor documents of a test
        // have different numbers as long as their prices differ.
        r.SNummer(ka == kaKundenkonto ? QStringLiteral("AUTO") : QStringLiteral("L-") + QString::fromLatin1(preis));
        r.SDatum(datum);
        r.SValuta(datum);
        doc.BelegdatumChanged();
        TEAOPBewegungEx& b = doc.AddBewegung();
        b.New();
        b.GetRec().SEAOPBewegungArt_Nr(oaRechnung);
        b.GetRec().fPosIndex = doc.NextPosIndex(0);
        b.GetRec().fHauptkonto_ID = sachkonto;
        b.GetRec().fWarengruppe_ID = warengruppe;
        b.GetRec().fPreisPro = Currency(1);
        b.GetRec().fMenge = Currency(1);
        b.GetRec().SBelegdatum(datum);
        b.SetMwstProzent(Currency(20));
        b.SetNetto_Einzelpreis(Currency::FromString(QString::fromLatin1(preis)));
        // These steps work on the finished line and so come after its price: renumbering, the VAT
        // rounding difference, then the denormalised fields. The loop takes the lines from the
        // document instead of using b, so it covers whatever lines the document holds at that
        // point.
        doc.ReNummerieren();
        doc.UpdateMwstRundungsdiff();
        for (TEAOPBewegungEx* z : doc.GetEAOPBewegungen())
            z->UpdateDenormalisierung();
        // The ID is read from the document after the save. The goods-receipt test needs it to find
        // the stored header, and through that the open item, again.
        Faktura::Speichern(doc);
        return doc.GetRec().fID;
    }
    // The vendor side of the first-day client: partners, the invoice type, the vendor's and the
    // expense account, the fiscal year's first day.
    struct Lieferseite {
        // Zero stands for "not found"; the last assertion of lieferseite() relies on it for the
        // two accounts. From beginn the tests derive their document dates.
        int32_t art = 0, li = 0, aufwand = 0;
        QDate beginn;
    };
    void lieferseite(TfmMainFibu& main, Lieferseite& l)
    {
        // The partners must exist before the vendor's account can be looked up by its number. A
        // failure in either call ends this helper, and the caller has to check for it, because l
        // is then left with its zeros.
        ASSERT_NO_FATAL_FAILURE(bankverzeichnisEinlesen(main));
        ASSERT_NO_FATAL_FAILURE(partnerAnlegen(main));
        l.art = rechnungsArt();
        ASSERT_NE(AktBuchungsJahr, nullptr);
        l.beginn = AktBuchungsJahr->LVon_Datum().ToDate();
        l.li = kontoID(lieferant);
        l.aufwand = kontoID(QStringLiteral("5000"));
        ASSERT_TRUE(l.li && l.aufwand);
    }
    template <class T, class Pred>
    static std::vector<std::unique_ptr<T>> alle(Pred pred)
    {
        // One record object walks the whole table and is overwritten by each read, so a match is
        // copied into an object of its own, which the caller owns through the returned list. The
        // first non-zero status ends the loop; a table without a match gives an empty list.
        std::vector<std::unique_ptr<T>> liste;
        T r;
        r.GetPB()->SetStatusFilter({4, 9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            if (pred(r)) {
                auto kopie = std::make_unique<T>();
                kopie->Assign(&r);
                liste.push_back(std::move(kopie));
            }
        return liste;
    }
};

// The figures to keep in step when changing this test: 2 marked templates times 12 months give 24
// invoices, two of them in each month. The third template exists to show that the marks, not the
// list's whole content, decide what is copied.
TEST_P(FakturaStapel, TwoMarkedTemplatesCopiedAsInvoicesForTwelveMonthsGiveTwentyFourPostedInvoices)
{
    mandantAngelegt(QString::fromLatin1(m().nation));
    ASSERT_FALSE(HasFatalFailure());
    wiederAnmeldenErwarten();
    // The lambda runs inside the started program. A fatal assertion in it leaves just the lambda,
    // and the test goes on to the checks of rc and of the pending expectations below.
    const int rc = starten([&](TfmMainFibu& main) {
        ASSERT_NO_FATAL_FAILURE(bankverzeichnisEinlesen(main));
        ASSERT_NO_FATAL_FAILURE(partnerAnlegen(main));
        const int32_t art = rechnungsArt();
        ASSERT_NE(AktBuchungsJahr, nullptr);
        const QDate beginn = AktBuchungsJahr->LVon_Datum().ToDate();
        const int32_t kd = kontoID(kunde), erloes = kontoID(QString::fromLatin1(m().erloese.at(20)));
        ASSERT_TRUE(kd && erloes);
        // Two templates of 10,005 and 40 net (the first on a half cent); a third one not marked.
        const TDateTime vorlagenDatum = TDateTime::EncodeDate(beginn.year(), beginn.month(), 5);
        beleg(faVorlage, kaKundenkonto, kd, art, vorlagenDatum, "10.005", erloes);
        beleg(faVorlage, kaKundenkonto, kd, art, vorlagenDatum, "40", erloes);
        beleg(faVorlage, kaKundenkonto, kd, art, vorlagenDatum, "7", erloes);
        // Gross amounts worked out by hand: 10,005 net becomes 10,01, its 20 % is 2,002 and so
        // 2,00, together 12,01; 40 net with 8 VAT is 48. A month with both copies must therefore
        // add up to 60,01.
        const Currency brutto1 = Currency::FromString(QStringLiteral("10.01")) + Currency::FromString(QStringLiteral("2.00"));
        const Currency brutto2 = Currency::FromString(QStringLiteral("48"));

        auto* b = qobject_cast<TfmEAOPHeaderKuVorlageB*>(menueListe(main, "miFakturierungKundenVorlagen"));
        ASSERT_NE(b, nullptr);
        aktiv(b);
        EXPECT_EQ(b->miMassenkopie->text(), QStringLiteral("&Massenkopie (als Rechnungen)..."));
        // Finds a template's row by its gross amount as the list prints it. This needs amounts
        // that differ between the templates, here 12,01, 48,00 and 8,40. Ctrl+Space marks the row
        // and leaves the earlier mark in place, which the count of 2 below confirms.
        const auto markieren = [&](const Currency& summe) {
            QTreeWidgetItem* z = zeileMit(b->lvData, FormatCurr(QStringLiteral("#,##0.00"), summe));
            ASSERT_NE(z, nullptr);
            ASSERT_NO_FATAL_FAILURE(zeileWaehlen(b->lvData, [&](QTreeWidgetItem* x) { return x == z; }));
            setzeFokus(b->lvData);
            taste(Qt::Key_Space, Qt::ControlModifier);
        };
        ASSERT_NO_FATAL_FAILURE(markieren(brutto1));
        ASSERT_NO_FATAL_FAILURE(markieren(brutto2));
        ASSERT_EQ(b->lvData->LMarkers()->GetCount(), 2);

        // The target date is the last day of the year's first month. The copies have to stay at
        // month ends although the months differ in length, so 31 January is followed by the end of
        // February and not by a day in March.
        const QDate ziel(beginn.year(), beginn.month(), beginn.daysInMonth());
        bool gezeigt = false;
        // Expectations are registered before the menu item is triggered, since the modal dialog
        // opens and is worked while trigger() is still running. The flag gezeigt proves afterwards
        // that the handler was really entered.
        ui.services.ExpectModal(QStringLiteral("fmEAOPHeaderBatchCopy"), [&](TFormBase* f) {
            auto* d = static_cast<TfmEAOPHeaderBatchCopy*>(f);
            gezeigt = true;
            aktiv(d);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Rechnungen aus Vorlagen erstellen"));
            EXPECT_EQ(d->gbQuelle->title(), QStringLiteral("Vorlagen filtern:"));
            feld(d->edZielDatum, ziel.toString(QStringLiteral("ddMMyyyy")));
            const int i = d->edZielArt->findData(art);
            EXPECT_GT(i, 0);
            d->edZielArt->setCurrentIndex(i);
            // The quarters are ticked first and the months second, so the second click has to
            // clear the first choice. The click goes five pixels from the left edge at half height
            // to hit the box itself and not the empty middle of a wide widget.
            QTest::mouseClick(d->cb4Quartale, Qt::LeftButton, {}, QPoint(5, d->cb4Quartale->height() / 2));
            QTest::mouseClick(d->cb12Monate, Qt::LeftButton, {}, QPoint(5, d->cb12Monate->height() / 2));
            EXPECT_FALSE(d->cb4Quartale->isChecked()) << "twelve months and four quarters exclude each other";
            setzeFokus(d->edZielDatum);
            taste(Qt::Key_F12);
        });
        ui.services.ExpectMessage(QStringLiteral("2 Datensätze kopieren und daraus 24 Rechnungen erzeugen?"), mrYes);
        b->miMassenkopie->trigger();
        QApplication::processEvents();
        ASSERT_TRUE(gezeigt);
        EXPECT_EQ(ui.services.Pending(), 0);

        const auto rechnungen = alle<TBaseEAOPHeader>([](TBaseEAOPHeader& h) { return h.LArt_Nr() == faRechnung; });
        ASSERT_EQ(rechnungen.size(), 24u);
        // The set drops equal numbers, so 24 entries prove that no number was given twice. The map
        // adds the invoices up by date; 12 keys prove that the copies are spread over twelve
        // different month ends.
        std::set<QString> nummern;
        std::map<QDate, Currency> proMonat;
        for (const auto& r : rechnungen) {
            const QDate d = r->LDatum().ToDate();
            EXPECT_EQ(d.day(), d.daysInMonth()) << "at the end of each month";
            EXPECT_NE(r->fJouHead_ID, 0) << "posted";
            EXPECT_NE(r->fOPHeader_ID, 0) << "with its open item";
            nummern.insert(r->LNummer().trimmed());
            proMonat[d] += Currency(r->fSummeRechnung);
        }
        EXPECT_EQ(nummern.size(), 24u);
        ASSERT_EQ(proMonat.size(), 12u);
        for (const auto& [monat, summe] : proMonat)
            EXPECT_EQ(summe, brutto1 + brutto2) << monat.toString(Qt::ISODate).toStdString();
        listeSchliessen(b);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// Two templates times four quarters give 8 invoices. Beyond the amounts, this test checks the
// exact numbers: they must follow the document type's counter without gap, and the open items must
// carry the same ones.
TEST_P(FakturaStapel, VendorTemplatesCopiedAsInvoicesForFourQuartersAreNumberedFromTheirDocumentType)
{
    mandantAngelegt(QString::fromLatin1(m().nation));
    ASSERT_FALSE(HasFatalFailure());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        Lieferseite l;
        ASSERT_NO_FATAL_FAILURE(lieferseite(main, l));
        const int32_t art = l.art, li = l.li, aufwand = l.aufwand;
        const QDate beginn = l.beginn;
        const TDateTime vorlagenDatum = TDateTime::EncodeDate(beginn.year(), beginn.month(), 5);
        beleg(faVorlage, kaLieferantenkonto, li, art, vorlagenDatum, "10.005", aufwand);
        beleg(faVorlage, kaLieferantenkonto, li, art, vorlagenDatum, "40", aufwand);
        const Currency brutto = Currency::FromString(QStringLiteral("12.01")) + Currency::FromString(QStringLiteral("48"));
        // The type's invoice counter before the run: the copies continue it (or start the year's range).
        TBaseBelegart typ;
        ASSERT_TRUE(OPLiesID(typ, art));
        const QString zaehler = typ.LLetzteBelegnummer().trimmed();
        // An empty counter starts the year's range: for 2024 this is 2000000000 + 202400000 + 1 =
        // 2202400001, the digits "2", the year and "00001". The value is larger than a 32-bit
        // integer holds, hence qlonglong. A counter already in use is continued with its next
        // number.
        const qlonglong erste = zaehler.isEmpty() ? 2000000000LL + qlonglong(beginn.year()) * 100000 + 1 : zaehler.toLongLong() + 1;

        auto* b = qobject_cast<TfmEAOPHeaderLiVorlageB*>(menueListe(main, "miFakturierungLieferantenVorlagen"));
        ASSERT_NE(b, nullptr);
        aktiv(b);
        EXPECT_EQ(b->miMassenkopie->text(), QStringLiteral("&Massenkopie (als Rechnungen)..."));
        const QDate ziel(beginn.year(), beginn.month(), beginn.daysInMonth());
        bool gezeigt = false;
        ui.services.ExpectModal(QStringLiteral("fmEAOPHeaderBatchCopy"), [&](TFormBase* f) {
            auto* d = static_cast<TfmEAOPHeaderBatchCopy*>(f);
            gezeigt = true;
            aktiv(d);
            feld(d->edZielDatum, ziel.toString(QStringLiteral("ddMMyyyy")));
            const int i = d->edZielArt->findData(art);
            EXPECT_GT(i, 0);
            d->edZielArt->setCurrentIndex(i);
            QTest::mouseClick(d->cb4Quartale, Qt::LeftButton, {}, QPoint(5, d->cb4Quartale->height() / 2));
            setzeFokus(d->edZielDatum);
            taste(Qt::Key_F12);
        });
        ui.services.ExpectMessage(QStringLiteral("2 Datensätze kopieren und daraus 8 Rechnungen erzeugen?"), mrYes);
        b->miMassenkopie->trigger();
        QApplication::processEvents();
        ASSERT_TRUE(gezeigt);
        EXPECT_EQ(ui.services.Pending(), 0);

        // The templates have the same account kind, so the document kind has to be tested too;
        // otherwise the two templates would be counted with the eight copies.
        const auto rechnungen = alle<TBaseEAOPHeader>([](TBaseEAOPHeader& h) {
            return h.LArt_Nr() == faRechnung && h.LKontoart_Nr() == kaLieferantenkonto;
        });
        ASSERT_EQ(rechnungen.size(), 8u);
        std::set<qlonglong> nummern;
        std::map<QDate, Currency> proQuartal;
        for (const auto& r : rechnungen) {
            EXPECT_NE(r->fJouHead_ID, 0) << "posted";
            EXPECT_NE(r->fOPHeader_ID, 0) << "with its open item";
            bool zahl = false;
            // A text that is no number gives 0 and sets zahl to false. The flag is what tells an
            // invoice still called "AUTO" from a numbered one.
            nummern.insert(r->LNummer().trimmed().toLongLong(&zahl));
            EXPECT_TRUE(zahl) << "numbered, not \"" << r->LNummer().toStdString() << "\"";
            proQuartal[r->LDatum().ToDate()] += Currency(r->fSummeRechnung);
        }
        std::set<qlonglong> erwartet;
        for (qlonglong n = erste; n < erste + 8; ++n)
            erwartet.insert(n);
        EXPECT_EQ(nummern, erwartet);
        ASSERT_EQ(proQuartal.size(), 4u);
        int q = 0;
        for (const auto& [datum, summe] : proQuartal) {
            // The map is ordered by date, so q counts the quarters in step with it. The month is
            // advanced from its first day and its last day taken afterwards; from January this
            // gives 31 January, 30 April, 31 July and 31 October.
            const QDate soll = QDate(ziel.year(), ziel.month(), 1).addMonths(3 * q++);
            EXPECT_EQ(datum, QDate(soll.year(), soll.month(), soll.daysInMonth()));
            EXPECT_EQ(summe, brutto) << datum.toString(Qt::ISODate).toStdString();
        }
        // The open items carry the numbers the invoices got.
        for (const auto& r : rechnungen) {
            TBaseOPHeader op;
            ASSERT_TRUE(OPLiesID(op, r->fOPHeader_ID));
            EXPECT_EQ(op.LOP_Nummer().trimmed(), r->LNummer().trimmed());
        }
        listeSchliessen(b);
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

TEST_P(FakturaStapel, TheGoodsReceiptBookNumbersTheChosenMonthAndPrintsIt)
{
    mandantAngelegt(QString::fromLatin1(m().nation));
    ASSERT_FALSE(HasFatalFailure());
    wiederAnmeldenErwarten();
    const int rc = starten([&](TfmMainFibu& main) {
        Lieferseite l;
        ASSERT_NO_FATAL_FAILURE(lieferseite(main, l));
        const int32_t art = l.art, li = l.li, aufwand = l.aufwand;
        const QDate beginn = l.beginn;
        const int32_t gruppe = qktest::MandantTestDb::Insert<TBaseWarengruppe>([&](TBaseWarengruppe& g) {
                                   g.fCode = 1;
                                   g.SBezeichnung(QStringLiteral("Handelsware"));
                                   g.fFuerLieferanten = true;
                                   g.fWareneingangsbuch = true;
                                   g.fBuchKontoLI_ID = aufwand;
                               })->fID;
        // Two goods receipts in the year's second month, the later one entered first.
        const QDate monat = beginn.addMonths(1);
        // Entering the 20th before the 3rd makes the order of entry the opposite of the order of
        // dates, so the numbers and the printed order show which of the two the book follows.
        const int32_t spaeter
            = beleg(faRechnung, kaLieferantenkonto, li, art, TDateTime::EncodeDate(monat.year(), monat.month(), 20), "200", aufwand, gruppe);
        beleg(faRechnung, kaLieferantenkonto, li, art, TDateTime::EncodeDate(monat.year(), monat.month(), 3), "50.25", aufwand, gruppe);
        // The open item of the later invoice renumbered afterwards: the book shows the open item's
        // number beside the movement's own document number.
        {
            TBaseEAOPHeader h;
            ASSERT_TRUE(OPLiesID(h, spaeter));
            TBaseOPHeader op;
            ASSERT_TRUE(OPLiesID(op, h.fOPHeader_ID));
            op.SOP_Nummer(QStringLiteral("OP-4711"));
            BeginTransaction();
            op.GetPB()->Update();
            EndTransaction();
        }

        menue(main, {QStringLiteral("&Auswertungen"), QStringLiteral("&Lieferanten"), QStringLiteral("Wareneingangsbuch...")});
        QApplication::processEvents();
        // This dialog is fetched as an open window and worked directly, without an ExpectModal
        // handler, so d stays usable for the overview, the print and the second overview.
        TfmDruckenWareneingangsbuchD* d = Wareneingangsbuch::Offen();
        ASSERT_NE(d, nullptr);
        aktiv(d);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Wareneingangsbuch"));
        EXPECT_EQ(d->edVonDatum->text(), monat.toString(QStringLiteral("MM.yyyy"))) << "the month with new receipts is proposed";
        EXPECT_EQ(d->edBisDatum->text(), monat.toString(QStringLiteral("MM.yyyy")));
        ui.services.ExpectMessage(monat.toString(QStringLiteral("MM.yyyy")) + QStringLiteral(" noch nicht nummeriert"), mrOk);
        QTest::mouseClick(d->nbUebersicht, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);

        const QString pdf = tmp.file(QStringLiteral("web.pdf"));
        nachPdf(pdf);
        QTest::mouseClick(d->nbWeiter, Qt::LeftButton);
        QApplication::processEvents();
        ListenDruck::SetDruckDialogHook({});
        ASSERT_TRUE(QFileInfo::exists(pdf));
        const QString text = qktest::PdfText(pdf);
        // Numbered in document-date order: the receipt of the 3rd is the first.
        const QString m1 = QString::number(monat.month() * 10000 + 1), m2 = QString::number(monat.month() * 10000 + 2);
        EXPECT_TRUE(text.contains(m1) && text.contains(m2)) << text.toStdString();
        EXPECT_LT(text.indexOf(QStringLiteral("50,25")), text.indexOf(QStringLiteral("200,00"))) << text.toStdString();
        // The sums computed apart: 250,25 net, 50,05 VAT, 300,30 gross.
        EXPECT_TRUE(text.contains(QStringLiteral("250,25"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("300,30"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Maier Handel"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("OP-4711"))) << text.toStdString();
        // Movements without a book number hold 0 and are passed over. Several movements may share
        // one number, so a set is compared: exactly the two expected numbers and no third.
        const auto gebucht = alle<TBaseKontoBewegung>([](TBaseKontoBewegung& x) { return x.fWEB_Nummer != 0; });
        std::set<int32_t> nummern;
        for (const auto& x : gebucht)
            nummern.insert(x->fWEB_Nummer);
        EXPECT_EQ(nummern, (std::set<int32_t> {monat.month() * 10000 + 1, monat.month() * 10000 + 2}));
        // Afterwards the month counts as numbered.
        ui.services.ExpectMessage(monat.toString(QStringLiteral("MM.yyyy")) + QStringLiteral(" alle nummeriert"), mrOk);
        QTest::mouseClick(d->nbUebersicht, Qt::LeftButton);
        QApplication::processEvents();
        d->close();
        QApplication::processEvents();
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The suite runs once per value listed, here for one nation. Its nation text becomes the end of
// the test's name, which GoogleTest allows to consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Nationen, FakturaStapel, ::testing::Values(oesterreich()),
                         [](const testing::TestParamInfo<TMonat>& i) { return std::string(i.param.nation); });

} // namespace
