// The VAT page of the evaluations window as a user meets it: opened from the main menu's VAT
// return entry with the own tax office and its first unprinted month, the period following the
// office's return kind and the options, a trial print that marks and books nothing, and the real
// run that prints to PDF, marks the month and rebooks the tax.

#include "app/accountingreports/AuswertungUVA.h"
#include "app/accountingreports/tests/AuswertungFenster.h"
#include "app/vat/UVAFinanzOnline.h"
#include "app/vat/forms/FMultiUVADruckauswahl.h"
#include "app/vat/forms/FUVASelbstbemessung.h"
#include "app/vat/forms/FUVAVerprobungNeu.h"
#include "app/booking/FJournalSucheD.h"
#include "app/vat/tests/UVAFixture.h"

#include "base/controls/CCtrls.h"
#include "base/values/SysFormat.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/services/PropCollector.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/ListenWahl.h"
#include "tests/RecordingDesktop.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QStackedWidget>

namespace {

class UVASeite : public TAuswertungFenster<UVAFixture> {
protected:
    void SetUp() override
    {
        UVAFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The pages' saved choices live beside the client, in the program's user settings:
        // each test starts from the presets, whatever an earlier one left there.
        for (int liste : {40, 41, 53, 54, 60})
            TPropCollector(QStringLiteral("PropColl %1").arg(liste), true).Save();
        u20 = detail(maUmsatzsteuer, suUmsatzsteuer, 1);
        v20 = detail(maVorsteuer, svVorsteuer, 1);
        finanzamtZuordnen();
        hausfinanzamtAendern([](TBaseHausfinanzamt& h) {
            h.fFON_Webservice = false;
            h.fUVA_Steuer_Umbuchen = true;
        });
        // January: sales of 100 at 20 % and purchases of 40 at 20 %, processed.
        buchen("R1", tag(2024, 1, 5), {{ust, u20, "20", "100", "20"}});
        buchen("E1", tag(2024, 1, 9), {{vst, v20, "20", "40", "8"}});
        verarbeiten(tag(2024, 1, 31));
        hauptfenster();
    }

    TfmBuchhaltungAuswertung* uvaOeffnen()
    {
        waehlen({"Steuern und &Meldungen", "Steuermeldungen", "&UVA (U30/AS30/AS31/AS32) ..."});
        return fenster(40);
    }
    static void taste(QWidget* w, Qt::Key k = Qt::Key_Space)
    {
        w->setFocus();
        QTest::keyClick(w, k);
    }
    // A month typed over the month edit's mask from its start, then left.
    static void monatTippen(TDateEdit* e, const char* ziffern)
    {
        e->setFocus();
        QApplication::processEvents();
        QTest::keyClick(e, Qt::Key_Home);
        QTest::keyClicks(e, QString::fromLatin1(ziffern));
        QTest::keyClick(e, Qt::Key_Tab);
    }
    static QString monat(TDateEdit* e) { return e->GetAsDateTime().ToDate().toString(QStringLiteral("MM.yyyy")); }
    // The office's record of the period (status not 0 when there is none).
    std::unique_ptr<TBaseUVA> periodeLesen(int32_t periode)
    {
        auto u = std::make_unique<TBaseUVA>();
        u->GetPB()->SetStatusFilter({4, 9});
        u->SetKeyPeriode(finanzamt, periode);
        u->GetPB()->Curr();
        return u;
    }
    bool gedruckt(int32_t periode)
    {
        auto u = periodeLesen(periode);
        return u->GetPB()->status() == 0 && u->fGedruckt;
    }
    // The document numbers of the automatic rebookings of the tax.
    static QStringList umbuchungsbelege()
    {
        QStringList r;
        TJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (h.LQuelle().trimmed() == QLatin1String("UVA Umb."))
                r << h.LBelegnummer().trimmed();
        r.removeDuplicates();
        return r;
    }

    // The self-assessment dialog of a run, worked by the driver, then left with its key.
    void selbstbemessung(std::function<void(TfmUvaSelbstbemessungD&)> arbeit, Qt::Key ende = Qt::Key_F12)
    {
        dialog<TfmUvaSelbstbemessungD>("fmUvaSelbstbemessungD", arbeit, ende);
    }
    // A modal dialog of the run, active while the driver works it, then left with its key.
    template <class D>
    void dialog(const char* name, std::function<void(D&)> arbeit, Qt::Key ende)
    {
        ui.services.ExpectModal(QString::fromLatin1(name), [name, arbeit, ende](TFormBase* form) {
            auto* d = static_cast<D*>(form);
            QApplication::setActiveWindow(d);
            QApplication::processEvents();
            if (arbeit)
                arbeit(*d);
            buchenDTaste(d, ende);
            if (d->ModalResult() == mrNone) {
                ADD_FAILURE() << name << " stayed open";
                d->SetModalResult(mrCancel);
            }
        });
    }
    static int32_t kennzeichen(const char* kurz)
    {
        return qktest::MandantTestDb::Insert<TBaseSelbstbemkennzeichen>([&](TBaseSelbstbemkennzeichen& k) {
                   k.SShort(QString::fromLatin1(kurz));
                   k.SText(QStringLiteral("Abgabe ") + QString::fromLatin1(kurz));
                   k.SXMLCode(QStringLiteral("030"));
               })->fID;
    }
    // A field typed over as the user does: the old content selected and replaced, then left.
    static void feld(QWidget* w, const QString& text)
    {
        w->setFocus();
        QApplication::processEvents();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w, Qt::Key_Delete);
        QTest::keyClicks(w, text);
        QTest::keyClick(w, Qt::Key_Tab);
    }
    static Currency betrag(TCustomNumericEdit* e) { return e->GetAsCurrency(); }

    qktest::TempFolder tmp;
    int32_t u20 = 0, v20 = 0;
};

TEST_F(UVASeite, TheMenuEntryRunsTheMonthFromATrialPrintToThePrintedAndRebookedReturn)
{
    TfmBuchhaltungAuswertung* f = uvaOeffnen();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->nbAll->currentWidget(), f->tsUVA);
    EXPECT_EQ(f->nbUVA->currentWidget(), f->tsUVAUmb);
    // The own tax office with its authority and the first month not yet printed.
    EXPECT_EQ(f->edHausf->text(), QStringLiteral("A"));
    EXPECT_TRUE(f->edUVAHausfBez->text().startsWith(QStringLiteral("Wien 3/6/7/11/15 Schwechat"))) << f->edUVAHausfBez->text().toStdString();
    EXPECT_EQ(monat(f->edVon), QStringLiteral("01.2024"));
    EXPECT_EQ(monat(f->edBis), QStringLiteral("01.2024"));
    EXPECT_FALSE(f->edBis->isEnabled());
    EXPECT_TRUE(f->cbUmbuchen->isChecked()) << "the office rebooks its tax";
    EXPECT_EQ(f->edUVAUmbBelegart->text(), QStringLiteral("UVA"));
    EXPECT_EQ(f->edUVAUmbBelegnummer->text(), QStringLiteral("202401"));
    EXPECT_FALSE(f->cbMonatssumme->isVisibleTo(f));
    EXPECT_EQ(f->edFormularBez->text(), QStringLiteral("UVA")) << "without a form of the year the list's own form";

    // A trial print: no rebooking, no document number; printed, nothing marked or booked.
    const BuchenDBestand vorher = buchenDBestand();
    taste(f->cbUVAProbedruck);
    EXPECT_FALSE(f->cbUmbuchen->isChecked());
    EXPECT_FALSE(f->edUVAUmbBelegnummer->isEnabled());
    const QString probe = tmp.file(QStringLiteral("probe.pdf"));
    nachPdf(probe);
    selbstbemessung(nullptr);
    buchenDTaste(f, Qt::Key_F12);
    EXPECT_TRUE(pdfText(probe).contains(QStringLiteral("Umsatzsteuervoranmeldung"))) << pdfText(probe).toStdString();
    EXPECT_FALSE(gedruckt(202401));
    EXPECT_EQ(buchenDBestand(), vorher);
    EXPECT_TRUE(umbuchungsbelege().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(UVAFinanzOnlineOrdner() + QStringLiteral("UV202401.xml"))) << "a trial print writes no file";
    EXPECT_TRUE(f->lbXMLExport->text().isEmpty());

    // The return itself, rebooked as a voucher of the document type "UM".
    ASSERT_EQ(fenster(40), f);
    taste(f->cbUVAProbedruck);
    EXPECT_TRUE(f->cbUmbuchen->isChecked());
    EXPECT_TRUE(f->edUVAUmbBelegnummer->isEnabled());
    // The document type by its code.
    tippen(f, f->edUVAUmbBelegart, QStringLiteral("9"));
    monatTippen(f->edVon, "012024");
    EXPECT_EQ(f->edUVAUmbBelegart->text(), QStringLiteral("UM"));
    const QString pdf = tmp.file(QStringLiteral("uva.pdf"));
    nachPdf(pdf);
    selbstbemessung(nullptr);
    buchenDTaste(f, Qt::Key_F12);
    const QString s = pdfText(pdf);
    EXPECT_TRUE(s.contains(QStringLiteral("01/2024"))) << s.toStdString();
    EXPECT_TRUE(gedruckt(202401));
    EXPECT_FALSE(gedruckt(202402));
    EXPECT_EQ(saldo(zahllast), C("-12")) << "20 output tax less 8 input tax on the liability";
    EXPECT_EQ(saldo(sammel[suUmsatzsteuer]), C("0"));
    EXPECT_EQ(umbuchungsbelege(), QStringList {QStringLiteral("202401")});
    // The return's file for the tax office is listed, its path ready to paste.
    EXPECT_EQ(f->lbXMLExport->text(), QStringLiteral("Vorhandene FINANZOnline-Dateien:"));
    EXPECT_EQ(f->edXMLExport2->text(), QDir::toNativeSeparators(UVAFinanzOnlineOrdner() + QStringLiteral("UV202401.xml")));
    EXPECT_TRUE(QFileInfo::exists(f->edXMLExport2->text()));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), f->edXMLExport2->text());
    EXPECT_TRUE(f->edXMLSBExport->text().isEmpty());
}

// An office without the web service: the user uploads by hand, so the page offers the portal, now
// or after the print; a trial print hides the offer and opens nothing.
TEST_F(UVASeite, TheFinanzOnlinePortalOpensAtOnceOrAfterThePrintWhereTheReturnGoesUpByHand)
{
    qktest::RecordingDesktop desktop;
    TDesktopLauncher* vorher = SetDesktopLauncher(&desktop);
    const auto zurueck = qScopeGuard([vorher] { SetDesktopLauncher(vorher); });
    const QStringList portal {QStringLiteral("xdg-open"), QStringLiteral("https://finanzonline.bmf.gv.at/")};
    // The print to PDF opens its file as well: only the portal's calls count.
    const auto portale = [&] { return desktop.calls.count(portal); };
    TfmBuchhaltungAuswertung* f = uvaOeffnen();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->nbUVAFinanzoeffnen->text(), QStringLiteral("Webseite jetzt öffnen"));
    EXPECT_TRUE(f->cbFinanz->isVisibleTo(f));
    EXPECT_FALSE(f->cbFinanz->isChecked());
    taste(f->nbUVAFinanzoeffnen);
    ASSERT_EQ(portale(), 1);

    taste(f->cbFinanz);
    taste(f->cbUVAProbedruck);
    EXPECT_FALSE(f->cbFinanz->isVisibleTo(f)) << "a trial print uploads nothing";
    nachPdf(tmp.file(QStringLiteral("probe.pdf")));
    selbstbemessung(nullptr);
    buchenDTaste(f, Qt::Key_F12);
    EXPECT_EQ(portale(), 1);

    ASSERT_EQ(fenster(40), f);
    taste(f->cbUVAProbedruck);
    tippen(f, f->edUVAUmbBelegart, QStringLiteral("9"));
    monatTippen(f->edVon, "012024");
    ASSERT_TRUE(f->cbFinanz->isVisibleTo(f));
    ASSERT_TRUE(f->cbFinanz->isChecked());
    // A print cancelled in its dialog prints nothing and opens nothing.
    ListenDruck::SetDruckDialogHook([](TfmDruckenD&) { return false; });
    buchenDTaste(f, Qt::Key_F12);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(gedruckt(202401));
    EXPECT_EQ(portale(), 1) << "no portal after a cancelled print";
    ASSERT_EQ(fenster(40), f);
    nachPdf(tmp.file(QStringLiteral("uva.pdf")));
    selbstbemessung(nullptr);
    buchenDTaste(f, Qt::Key_F12);
    EXPECT_TRUE(gedruckt(202401));
    EXPECT_EQ(portale(), 2) << "the portal after the print";
}

TEST_F(UVASeite, ThePeriodFollowsTheOfficesReturnKindAndTheOptions)
{
    jahresdatenAendern([](TBaseHausfinanzamtBJ& bj) { bj.SUVA_Art_Nr(uaVierteljj); });
    TfmBuchhaltungAuswertung* f = uvaOeffnen();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(monat(f->edVon), QStringLiteral("01.2024"));
    EXPECT_EQ(monat(f->edBis), QStringLiteral("03.2024")) << "a quarterly office returns whole quarters";

    // A month in May is the second quarter, numbered by its last month.
    monatTippen(f->edVon, "052024");
    EXPECT_EQ(monat(f->edVon), QStringLiteral("04.2024"));
    EXPECT_EQ(monat(f->edBis), QStringLiteral("06.2024"));
    EXPECT_EQ(f->edUVAUmbBelegnummer->text(), QStringLiteral("202406"));

    // The year declaration takes the calendar year and rebooks nothing.
    EXPECT_FALSE(f->cbnachBuchungsjahr->isEnabled());
    taste(f->cbUvaJahreserklaerung);
    EXPECT_EQ(monat(f->edVon), QStringLiteral("01.2024"));
    EXPECT_EQ(monat(f->edBis), QStringLiteral("12.2024"));
    EXPECT_FALSE(f->cbUmbuchen->isChecked());
    EXPECT_TRUE(f->edUVAUmbBelegart->isEnabled()) << "the declaration may still name its document type";
    EXPECT_FALSE(f->edUVAUmbBelegnummer->isEnabled());
    EXPECT_TRUE(f->cbnachBuchungsjahr->isEnabled());
    taste(f->cbnachBuchungsjahr);
    EXPECT_EQ(monat(f->edVon), QStringLiteral("01.2024"));
    EXPECT_EQ(monat(f->edBis), QStringLiteral("12.2024"));
    // Back to the period return: the quarter again, rebooked as the office wants.
    taste(f->cbUvaJahreserklaerung);
    EXPECT_FALSE(f->cbnachBuchungsjahr->isEnabled());
    EXPECT_FALSE(f->cbnachBuchungsjahr->isChecked());
    EXPECT_TRUE(f->cbUmbuchen->isChecked());
    EXPECT_EQ(monat(f->edBis), QStringLiteral("03.2024"));
}

TEST_F(UVASeite, EachVatListOpensItsInnerPageWithItsPresets)
{
    const char* meldungen = "Steuermeldungen";
    const char* protokolle = "&Steuerprotokolle";
    const struct {
        const char *menue, *eintrag;
        int16_t liste;
        QWidget* TfmBuchhaltungAuswertung::*seite;
        bool probedruck, bisFrei, monatssummen, passTwo;
    } faelle[] = {
        {meldungen, "&UVA (U30/AS30/AS31/AS32) ...", 40, &TfmBuchhaltungAuswertung::tsUVAUmb, false, false, false, false},
        {protokolle, "&Verprobung...", 41, &TfmBuchhaltungAuswertung::tsUVADetails, true, true, true, false},
        {meldungen, "&ZM (U13)...", 53, &TfmBuchhaltungAuswertung::tsZM, true, false, false, true},
        {protokolle, "&Kammerumlage...", 54, &TfmBuchhaltungAuswertung::tsLeer, true, false, true, false},
        {protokolle, "ZM &Protokoll...", 60, &TfmBuchhaltungAuswertung::tsZMProt, true, true, false, false},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.liste);
        waehlen({"Steuern und &Meldungen", fall.menue, fall.eintrag});
        TfmBuchhaltungAuswertung* f = fenster(fall.liste);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->nbUVA->currentWidget(), f->*fall.seite);
        EXPECT_EQ(f->cbUVAProbedruck->isChecked(), fall.probedruck);
        EXPECT_EQ(f->cbUVAProbedruck->isVisibleTo(f), fall.liste == 40);
        EXPECT_EQ(f->edBis->isEnabled(), fall.bisFrei);
        EXPECT_EQ(f->cbMonatssumme->isVisibleTo(f), fall.monatssummen);
        EXPECT_EQ(f->cbBisFreischalten->isVisibleTo(f), fall.liste == 54);
        EXPECT_EQ(f->cbPassTwo->isChecked(), fall.passTwo);
        EXPECT_EQ(f->edHausf->text(), QStringLiteral("A"));
    }
    // The chamber levy lets the user choose any to-date once asked to.
    TfmBuchhaltungAuswertung* kammer = fenster(54);
    ASSERT_NE(kammer, nullptr);
    taste(kammer->cbBisFreischalten);
    EXPECT_TRUE(kammer->edBis->isEnabled());
    taste(kammer->cbBisFreischalten);
    EXPECT_FALSE(kammer->edBis->isEnabled());
}

TEST_F(UVASeite, WithTheProcessingProtocolTheRebookingsJournalFollowsTheReturnOnTheScreen)
{
    TfmBuchhaltungAuswertung* f = uvaOeffnen();
    ASSERT_NE(f, nullptr);
    vorschauMitschreiben();
    tippen(f, f->edUVAUmbBelegart, QStringLiteral("9"));
    taste(f->cbUmbDrucken);
    ASSERT_TRUE(f->cbUmbDrucken->isChecked());
    if (!f->cbVorschau->isChecked())
        taste(f->cbVorschau);
    const QString pdf = tmp.file(QStringLiteral("uva.pdf"));
    nachPdf(pdf);
    selbstbemessung(nullptr);
    buchenDTaste(f, Qt::Key_F12);
    EXPECT_TRUE(pdfText(pdf).contains(QStringLiteral("Umsatzsteuervoranmeldung"))) << "the return to its file";
    EXPECT_TRUE(gedruckt(202401));
    ASSERT_EQ(vorschauen.size(), 1u) << "the journal on the screen";
    const QString text = vorschauen[0].join(u'|');
    EXPECT_TRUE(text.contains(QStringLiteral("Verarbeitungsprotokoll"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("autom. Zahllastumb."))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("R1"))) << "processed before, at another moment";
    // The window keeps its choices for the next return: the journal is switched off again.
    ASSERT_EQ(fenster(40), f);
    taste(f->cbUmbDrucken);
    EXPECT_FALSE(f->cbUmbDrucken->isChecked());
}

TEST_F(UVASeite, TheReconciliationPrintsEachEntryWithItsMovementsByMonthOrOverThePeriod)
{
    buchen("R2", tag(2024, 2, 6), {{ust, u20, "20", "50", "10"}});
    verarbeiten(tag(2024, 2, 29));
    waehlen({"Steuern und &Meldungen", "&Steuerprotokolle", "&Verprobung..."});
    TfmBuchhaltungAuswertung* f = fenster(41);
    ASSERT_NE(f, nullptr);
    monatTippen(f->edBis, "022024");
    ASSERT_EQ(monat(f->edBis), QStringLiteral("02.2024"));
    if (!f->cbMonatssumme->isChecked())
        taste(f->cbMonatssumme);
    auto drucken = [&](const char* name) { return druckeNachPdf(f, tmp.file(QString::fromLatin1(name))); };
    auto hat = [](const QString& text, const char* muster) {
        return QRegularExpression(QString::fromLatin1(muster).replace(u'_', QStringLiteral("[.,]"))).match(text).hasMatch();
    };
    // By month: January's and February's sales stand apart, each with its voucher's date.
    const QString monate = drucken("monate.pdf");
    EXPECT_TRUE(monate.contains(QStringLiteral("Umsatzsteuer Verprobung"))) << monate.toStdString();
    for (const char* m : {"202401", "202402", "05\\.01\\.2024", "06\\.02\\.2024", "09\\.01\\.2024"})
        EXPECT_TRUE(hat(monate, m)) << m << "\n" << monate.toStdString();
    EXPECT_FALSE(hat(monate, "150_00"));
    // Over the period: one entry of the sales with both movements.
    taste(f->cbMonatssumme);
    EXPECT_FALSE(f->cbMonatssumme->isChecked());
    const QString summe = drucken("summe.pdf");
    EXPECT_TRUE(hat(summe, "150_00")) << summe.toStdString();
    EXPECT_FALSE(hat(summe, "202402")) << summe.toStdString();
    EXPECT_FALSE(gedruckt(202401)) << "the reconciliation marks no month";
    EXPECT_TRUE(umbuchungsbelege().isEmpty());
}

// The reconciliation shows the document-archive panel above "Weiter", without documents; its
// form reads the archive's state and "PDF mit Verknüpfung erzeugen" with the return's data.
TEST_F(UVASeite, TheReconciliationShowsTheArchivePanelAndItsFormReadsTheLinkedPdf)
{
    buchen("R2", tag(2024, 2, 6), {{ust, u20, "20", "50", "10"}});
    const TArchivMitLinks archiv;
    // The return's data under "UVA".
    const QByteArray body = formularMitStatisch(UVAListe::kVerprobung, "UVA_Verprobung",
                                                {{"UVA", "BelegArchivAktiv", ""}, {"UVA", "BelegArchivPDFMitLinks", ""}}, "UVA");
    ASSERT_FALSE(body.isEmpty());
    formular(UVAListe::kVerprobung, 7, "Archiv", fhSpezifisch, 0, 0, body);
    for (const bool mitLinks : {false, true}) {
        SCOPED_TRACE(mitLinks);
        glbBelegArchivAktiv = true;
        waehlen({"Steuern und &Meldungen", "&Steuerprotokolle", "&Verprobung..."});
        TfmBuchhaltungAuswertung* f = fenster(41);
        ASSERT_NE(f, nullptr);
        monatTippen(f->edBis, "022024");
        tippen(f, f->edFormular, QStringLiteral("7"));
        QTest::keyClick(f->edFormular, Qt::Key_Tab);
        archivPanelPruefen(f, true, f->tsUVA, f->nbUVADruck, mitLinks);
        const QString s = druckeNachPdf(f, tmp.file(QStringLiteral("verprobung-archiv%1.pdf").arg(int(mitLinks))));
        EXPECT_TRUE(zeigtWert(s, "BelegArchivAktiv", true)) << s.toStdString();
        EXPECT_TRUE(zeigtWert(s, "BelegArchivPDFMitLinks", mitLinks)) << s.toStdString();
        if (mitLinks)
            f->cbBelegArchivPDFMitLinks->setChecked(false);
        TfmBuchhaltungAuswertung::AlleSchliessen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The texts of one row of the reconciliation tree, column by column.
QStringList zeile(const QAbstractItemModel& m, const QModelIndex& i)
{
    QStringList r;
    for (int c = 0; c < m.columnCount(i.parent()); ++c)
        r << m.index(i.row(), c, i.parent()).data().toString();
    return r;
}

// The row whose first column reads so, below the parent.
QModelIndex kind(const QAbstractItemModel& m, const QModelIndex& parent, const QString& text)
{
    for (int r = 0; r < m.rowCount(parent); ++r)
        if (m.index(r, 0, parent).data().toString() == text)
            return m.index(r, 0, parent);
    return {};
}

TEST_F(UVASeite, TheNewReconciliationShowsEachFieldsRatesAndMovementsAndLeadsToTheirVouchers)
{
    // One cent too much tax on a second sale, and a credit note on the debit side.
    buchen("R2", tag(2024, 1, 10), {{ust, u20, "20", "10", "2.01"}});
    buchen("G1", tag(2024, 1, 12), {{ust, u20, "20", "30", "6", true}});
    verarbeiten(tag(2024, 1, 31));
    // The button is the internal administrator's only.
    waehlen({"Steuern und &Meldungen", "&Steuerprotokolle", "&Verprobung..."});
    TfmBuchhaltungAuswertung* f = fenster(41);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->nbUVADruckNeueVerprobung->isVisibleTo(f));
    f->close();
    QApplication::processEvents();
    InternerAdmin = true;
    const auto zurueck = qScopeGuard([] { InternerAdmin = false; });
    waehlen({"Steuern und &Meldungen", "&Steuerprotokolle", "&Verprobung..."});
    f = fenster(41);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->nbUVA->currentWidget(), f->tsUVADetails);
    ASSERT_TRUE(f->nbUVADruckNeueVerprobung->isVisibleTo(f));
    monatTippen(f->edBis, "012024");

    bool gesehen = false;
    std::vector<int32_t> belege;
    ui.services.ExpectModal(QStringLiteral("fmUVAVerprobungNeu"), [&](TFormBase* form) {
        auto* v = static_cast<TfmUVAVerprobungNeu*>(form);
        gesehen = true;
        // Whatever fails below, the window goes.
        const auto schliessen = qScopeGuard([v] {
            if (v->ModalResult() == mrNone)
                v->SetModalResult(mrCancel);
        });
        QApplication::setActiveWindow(v);
        EXPECT_EQ(v->windowTitle(), QStringLiteral("UVA Verprobung"));
        // The rows come once the window stands.
        for (int i = 0; i < 20 && !v->tvVerprobung->isEnabled(); ++i)
            QApplication::processEvents();
        ASSERT_TRUE(v->tvVerprobung->isEnabled());
        const QAbstractItemModel& m = *v->tvVerprobung->model();
        // Amounts as the user's number format writes them.
        const auto z = [](QString t) { return t.replace(u',', FormatSettings().DecimalSeparator); };
        QStringList kopf;
        for (int c = 0; c < m.columnCount(); ++c)
            kopf << m.headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(kopf.join(u'|'), QStringLiteral("Kennzeichen|Basis|Steuer|Prozentsatz|Abweichung|Belegdatum|Belegnummer|Mwst-Periode|Konto"));
        const QModelIndex basis = kind(m, {}, QStringLiteral("022 Ba"));
        const QModelIndex steuer = kind(m, {}, QStringLiteral("060 St"));
        QStringList felder;
        for (int r = 0; r < m.rowCount(); ++r)
            felder << m.index(r, 0).data().toString();
        ASSERT_TRUE(basis.isValid() && steuer.isValid()) << felder.join(u',').toStdString();
        // The sales stand also under the total of field 000; the purchase's tax under 060.
        EXPECT_TRUE(felder.contains(QStringLiteral("000 Ba"))) << felder.join(u',').toStdString();
        const QModelIndex vst = kind(m, steuer, QStringLiteral("div"));
        ASSERT_TRUE(vst.isValid()) << "field 060 over all rates";
        EXPECT_EQ(zeile(m, vst).mid(0, 5), (QStringList {"div", z("40,00"), z("8,00"), "div", ""}));
        EXPECT_EQ(zeile(m, basis).mid(1).join(QString()), QString()) << "a field row shows only its field";
        EXPECT_TRUE(v->tvVerprobung->isExpanded(basis)) << "fields stand open";
        const QModelIndex satz = kind(m, basis, QStringLiteral("20%"));
        ASSERT_TRUE(satz.isValid());
        EXPECT_FALSE(v->tvVerprobung->isExpanded(satz)) << "rate groups stand closed";
        EXPECT_EQ(zeile(m, satz).mid(0, 5), (QStringList {"20%", z("80,00"), z("16,01"), "20%", z("0,01")}));
        EXPECT_EQ(v->Modell()->GeleseneBewegungen(), 0u) << "no movement read before one is shown";
        // The rate group opened by key: its three movements, signed as the field counts them.
        v->tvVerprobung->setCurrentIndex(satz);
        QTest::keyClick(v->tvVerprobung, Qt::Key_Right);
        ASSERT_TRUE(v->tvVerprobung->isExpanded(satz));
        ASSERT_EQ(m.rowCount(satz), 3);
        QStringList zeilen;
        for (int r = 0; r < m.rowCount(satz); ++r)
            zeilen << zeile(m, m.index(r, 0, satz)).join(u'|');
        const QString konto = zeile(m, m.index(0, 0, satz)).value(8);
        EXPECT_FALSE(konto.isEmpty());
        const QStringList erwartet = {
            z(QStringLiteral("U1|100,00|20,00|20%|-|")) + QStringLiteral("05.01.2024|R1|01.2024|") + konto,
            z(QStringLiteral("U1|10,00|2,01|20%|0,01|")) + QStringLiteral("10.01.2024|R2|01.2024|") + konto,
            z(QStringLiteral("U1|-30,00|-6,00|20%|-|")) + QStringLiteral("12.01.2024|G1|01.2024|") + konto,
        };
        EXPECT_EQ(zeilen, erwartet);
        // Sorted by the base by a click on its header; a second click turns the direction.
        QHeaderView* h = v->tvVerprobung->header();
        auto klick = [&](int spalte) {
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(spalte) + 5, h->height() / 2));
        };
        auto nummern = [&] {
            QStringList n;
            for (int r = 0; r < m.rowCount(satz); ++r)
                n << m.index(r, 6, satz).data().toString();
            return n.join(u',');
        };
        klick(1);
        EXPECT_EQ(nummern(), QStringLiteral("G1,R2,R1"));
        klick(1);
        EXPECT_EQ(nummern(), QStringLiteral("R1,R2,G1"));
        // By date the base becomes the second column.
        klick(5);
        EXPECT_EQ(nummern(), QStringLiteral("R1,R2,G1"));
        EXPECT_EQ(h->sortIndicatorSection(), 5);
        // The rate group's movements in the journal search, by Ctrl+J.
        v->tvVerprobung->setCurrentIndex(satz);
        v->tvVerprobung->selectionModel()->select(satz, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        ui.services.ExpectModal(QStringLiteral("fmJournalSucheD"), [&](TFormBase* w) {
            auto* d = static_cast<TfmJournalSucheD*>(w);
            belege = d->Belege();
            QTest::keyClick(d->bxDaten, Qt::Key_Escape);
        });
        QTest::keyClick(v->tvVerprobung, Qt::Key_J, Qt::ControlModifier);
        EXPECT_EQ(ui.services.Pending(), 0) << "the journal search opened";
        // Esc closes the window.
        QApplication::setActiveWindow(v);
        QTest::keyClick(v->tvVerprobung, Qt::Key_Escape);
        if (v->ModalResult() == mrNone) {
            ADD_FAILURE() << "Esc left the window open";
            v->SetModalResult(mrCancel);
        }
    });
    taste(f->nbUVADruckNeueVerprobung);
    EXPECT_TRUE(gesehen) << "the reconciliation window opened";
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(belege.size(), 3u) << "the vouchers of R1, R2 and G1";
    EXPECT_FALSE(gedruckt(202401));
    EXPECT_TRUE(umbuchungsbelege().isEmpty());
}

TEST_F(UVASeite, TheChamberLevyPrintsItsBaseAndItsBandsFromTheMenu)
{
    // The bands of 2024 and input tax subject to the levy in January and February.
    jahresdatenAendern([](TBaseHausfinanzamtBJ& bj) {
        bj.fKammerumlage_Prozent = C("0.29");
        bj.fSchwellenwert_1 = C("3600000");
        bj.fReduzierung_1 = C("5");
    });
    bereichMitKammerumlage();
    buchen("E2", tag(2024, 2, 6), {{vst, v20, "20", "6172.80", "1234.56"}});
    verarbeiten(tag(2024, 2, 29));
    waehlen({"Steuern und &Meldungen", "&Steuerprotokolle", "&Kammerumlage..."});
    TfmBuchhaltungAuswertung* f = fenster(54);
    ASSERT_NE(f, nullptr);
    monatTippen(f->edVon, "032024");
    ASSERT_EQ(monat(f->edBis), QStringLiteral("03.2024"));
    const QString text = druckeNachPdf(f, tmp.file(QStringLiteral("ku.pdf")));
    EXPECT_EQ(ui.services.Pending(), 0);
    // The year's base of 8.00 and 1,234.56, 0.29 % of it in the first band.
    for (const char* muster : {"Kammerumlage", "Bemessungsgrundlage\\s+1[.,]?242[.,]56", "Kammerumlage gesamt\\s+3[.,]60",
                               "Stufe 1\\s+1[.,]?242[.,]56\\s+0[.,]2900\\s+3[.,]60"})
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(muster)).match(text).hasMatch()) << muster << "\n" << text.toStdString();
    EXPECT_FALSE(gedruckt(202403)) << "the levy's print marks no month";
}

TEST_F(UVASeite, AMonthAfterAnUnprintedOneIsRefusedWithTheMonthToPrintFirst)
{
    TfmBuchhaltungAuswertung* f = uvaOeffnen();
    ASSERT_NE(f, nullptr);
    tippen(f, f->edUVAUmbBelegart, QStringLiteral("UM"));
    monatTippen(f->edVon, "032024");
    EXPECT_EQ(f->edUVAUmbBelegnummer->text(), QStringLiteral("202403"));
    const BuchenDBestand vorher = buchenDBestand();
    ListenDruck::SetDruckDialogHook([](TfmDruckenD&) {
        ADD_FAILURE() << "refused before the print dialog";
        return false;
    });
    ui.services.ExpectMessage(QStringLiteral("Bitte zuerst UVA 1.2024 drucken."), mrOk);
    buchenDTaste(f, Qt::Key_F12);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(gedruckt(202403));
    EXPECT_EQ(buchenDBestand(), vorher);
}

TEST_F(UVASeite, TheSalesListPeriodOfTheOfficesMovementsIsSetBackToTheirVatPeriod)
{
    // An intra-Community acquisition (input tax, code 5) keeps a sales-list period of its own.
    const int32_t erwerb = detail(maVorsteuer, svErwerb, 5);
    buchen("E5", tag(2024, 1, 12), {{vst, erwerb, "20", "10", "2"}});
    verarbeiten(tag(2024, 1, 31));
    // Every VAT movement of the office with the sales-list period of February.
    auto bewegungen = [&](const std::function<void(TKontoBewegung&)>& je) {
        TKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
            if (int32_t(kb.fMwst_Hausf_ID) == finanzamt && int32_t(kb.fMwst_Periode) == 202401)
                je(kb);
    };
    gebucht([&] {
        bewegungen([](TKontoBewegung& kb) {
            kb.fUID_Periode = 202402;
            kb.GetPB()->Update();
        });
    });
    TfmBuchhaltungAuswertung* f = uvaOeffnen();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->nbAll->actions().contains(f->miZMUIDPeriode)) << "offered in the page's menu";
    f->miZMUIDPeriode->trigger();
    int korrigiert = 0, eigene = 0, erwerbe = 0;
    bewegungen([&](TKontoBewegung& kb) {
        if (int32_t(kb.fUVA_Detail_ID) == erwerb) {
            ++erwerbe;
            eigene += int32_t(kb.fUID_Periode) == 202402;
        } else {
            korrigiert += int32_t(kb.fUID_Periode) == 202401;
        }
    });
    EXPECT_EQ(korrigiert, 2) << "the sale and the purchase of January";
    EXPECT_GT(erwerbe, 0);
    EXPECT_EQ(eigene, erwerbe) << "the acquisition's movements keep theirs";
}

TEST_F(UVASeite, TheRunAsksTheMonthsSelfAssessedLeviesAndWhereACreditGoes)
{
    const int32_t db = kennzeichen("DB");
    TfmBuchhaltungAuswertung* f = uvaOeffnen();
    ASSERT_NE(f, nullptr);
    // the rebooking's document type typed here, not taken over from an earlier test's settings
    tippen(f, f->edUVAUmbBelegart, QStringLiteral("UM"));
    ASSERT_FALSE(f->cbUVAProbedruck->isChecked());
    const QString pdf = tmp.file(QStringLiteral("uva.pdf"));
    nachPdf(pdf);
    selbstbemessung([&](TfmUvaSelbstbemessungD& d) {
        ASSERT_EQ(d.PeriodenAnzahl(), 1);
        EXPECT_EQ(d.cbPeriode->currentText(), QStringLiteral("1.2024"));
        // The return alone: 12 payable, nothing to refund, so no credit instruction.
        EXPECT_EQ(d.lbU30->text(), QStringLiteral("Summe U30: Vorauszahlung "));
        EXPECT_EQ(betrag(d.edU30), C("12"));
        EXPECT_FALSE(d.cbU31->isEnabled());
        EXPECT_FALSE(d.cbUmbuchung->isEnabled());
        EXPECT_FALSE(d.cbRueckzahlung->isEnabled());
        EXPECT_FALSE(d.edGuthaben->isEnabled());

        // A levy by its code, typed in lower case.
        feld(d.zeilen[1].edKennz, QStringLiteral("db"));
        EXPECT_EQ(d.zeilen[1].edKennz->text(), QStringLiteral("DB"));
        EXPECT_EQ(d.zeilen[1].lbText->text(), QStringLiteral("Abgabe DB"));
        feld(d.zeilen[1].edBetrag, QStringLiteral("30"));
        EXPECT_EQ(betrag(d.edSumme), C("30"));
        feld(d.zeilen[2].edKennz, QStringLiteral("DB"));
        feld(d.zeilen[2].edBetrag, QStringLiteral("5"));
        EXPECT_EQ(betrag(d.edSumme), C("35"));
        // Clearing a code clears its line and takes it out of the sum.
        feld(d.zeilen[2].edKennz, QString());
        EXPECT_EQ(betrag(d.zeilen[2].edBetrag), C("0"));
        EXPECT_EQ(betrag(d.edSumme), C("30"));
        EXPECT_EQ(d.lbGesamt->text(), QStringLiteral("Gesamt U30 + AS30: Vorauszahlung "));
        EXPECT_EQ(betrag(d.edGesamt), C("42"));

        // A credit of 100 on the office's account leaves 58 to refund.
        taste(d.cbGuthaben);
        EXPECT_TRUE(d.edGuthaben->isEnabled());
        feld(d.edGuthaben, QStringLiteral("100"));
        EXPECT_EQ(d.Rueckzahlungsbetrag(), C("58"));
        EXPECT_EQ(betrag(d.edRueckBetrag), C("58"));
        ASSERT_TRUE(d.cbRueckzahlung->isEnabled());
        taste(d.cbRueckzahlung);
        EXPECT_TRUE(d.edRueckIBAN->isEnabled());
        EXPECT_FALSE(d.edUmbFANummer->isEnabled());
        ui.services.ExpectMessage(QStringLiteral("Die BIC-/Swiftcode der Rückzahlungsbank darf nicht leer sein!"), mrOk);
        buchenDTaste(&d, Qt::Key_F12);
        EXPECT_EQ(d.ModalResult(), mrNone) << "a refund needs its bank";
        feld(d.edRueckBIC, QStringLiteral("BKAUATWW"));
        feld(d.edRueckIBAN, QStringLiteral("AT611904300234573201"));
        feld(d.edRueckName, QStringLiteral("Muster GmbH"));
        // A date sixteen years before the return's year is refused with its line.
        monatTippen(d.zeilen[1].edVon, "01012008");
        ui.services.ExpectMessage(QStringLiteral("Zeile 2: Das Datum liegt zu weit in der Zukunft oder Vergangenheit!"), mrOk);
        buchenDTaste(&d, Qt::Key_F12);
        EXPECT_EQ(d.ModalResult(), mrNone);
        monatTippen(d.zeilen[1].edVon, "01012024");
        monatTippen(d.zeilen[1].edBis, "01012024");
    });
    buchenDTaste(f, Qt::Key_F12);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(gedruckt(202401));
    auto gelesen = periodeLesen(202401);
    TBaseUVA& u = *gelesen;
    ASSERT_EQ(u.GetPB()->status(), 0);
    EXPECT_EQ(int32_t(u.fSelbstbemKennz2_ID), db);
    EXPECT_EQ(Currency(u.fSelbstbem2), C("30"));
    EXPECT_EQ(int32_t(u.fSelbstbemKennz3_ID), 0);
    EXPECT_EQ(u.LSelbstbem2_Von().ToDate(), QDate(2024, 1, 1));
    // The refund goes to the tax office in a file of its own.
    QFile rz(UVAFinanzOnlineOrdner() + QStringLiteral("RZ202401.xml"));
    ASSERT_TRUE(rz.open(QIODevice::ReadOnly)) << rz.fileName().toStdString();
    const QString xml = QString::fromUtf8(rz.readAll());
    EXPECT_TRUE(xml.contains(QStringLiteral("AT611904300234573201"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("Muster GmbH"))) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("58"))) << xml.toStdString();
}

// F4 lists the levy codes, the banks and the tax offices of the own office's nation; what the
// user picks is what the period stores.
TEST_F(UVASeite, TheLevyCodeTheRefundBankAndTheTargetOfficeArePickedFromTheirListsByF4)
{
    const int32_t db = kennzeichen("DB");
    kennzeichen("KU");
    const int32_t deutschland = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) {
                                    n.SCode(QStringLiteral("D"));
                                    n.SISO_Code(QStringLiteral("DE"));
                                    n.SInterne_Zuordnung_Nr(lrDeutschland);
                                })->fID;
    const auto bank = [](int32_t nat, const char* code, const char* bic, const char* name) {
        return qktest::MandantTestDb::Insert<TBaseBank>([&](TBaseBank& b) {
                   b.fNation_ID = nat;
                   b.SNation_Code(QString::fromLatin1(code));
                   b.SSwiftcode(QString::fromLatin1(bic));
                   b.SBezeichnung_1(QString::fromUtf8(name));
               })->fID;
    };
    const int32_t bankAustria = bank(nation, "A", "BKAUATWW", "Bank Austria");
    bank(deutschland, "D", "DEUTDEFF", "Deutsche Bank");
    const auto amt = [](int32_t nat, const char* code, const char* nummer, const char* neu, const char* name) {
        return qktest::MandantTestDb::Insert<TBaseFinanzamt>([&](TBaseFinanzamt& f) {
                   f.fNation_ID = nat;
                   f.SNation_Code(QString::fromLatin1(code));
                   f.SFA_Nummer(QString::fromLatin1(nummer));
                   f.SFA_Nummer_Neu(QString::fromLatin1(neu));
                   f.SBezeichnung(QString::fromUtf8(name));
               })->fID;
    };
    amt(nation, "A", "09", "09", "Wien 9/18/19 Klosterneuburg");
    amt(deutschland, "D", "2801", "", "München");
    TfmBuchhaltungAuswertung* f = uvaOeffnen();
    ASSERT_NE(f, nullptr);
    tippen(f, f->edUVAUmbBelegart, QStringLiteral("UM"));
    nachPdf(tmp.file(QStringLiteral("uva.pdf")));
    selbstbemessung([&](TfmUvaSelbstbemessungD& d) {
        // The levy code from the list of codes.
        QStringList codes;
        ui.services.ExpectModal(QStringLiteral("fmSelbstbemB"), [&](TFormBase* l) { codes = qktest::InListeWaehlen(l, 0, QStringLiteral("DB")); });
        taste(d.zeilen[1].edKennz, Qt::Key_F4);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(codes, (QStringList {QStringLiteral("DB"), QStringLiteral("KU")}));
        EXPECT_EQ(d.zeilen[1].edKennz->text(), QStringLiteral("DB"));
        EXPECT_EQ(d.zeilen[1].lbText->text(), QStringLiteral("Abgabe DB"));
        feld(d.zeilen[1].edBetrag, QStringLiteral("2"));
        EXPECT_EQ(betrag(d.edSumme), C("2"));

        // A credit of 100 leaves 86 to transfer or refund.
        taste(d.cbGuthaben);
        feld(d.edGuthaben, QStringLiteral("100"));
        ASSERT_EQ(d.Rueckzahlungsbetrag(), C("86"));
        // The target office among the offices of the own office's nation.
        taste(d.cbUmbuchung);
        ASSERT_TRUE(d.edUmbFANummer->isEnabled());
        QStringList nationen;
        ui.services.ExpectModal(QStringLiteral("fmFinanzamtB"), [&](TFormBase* l) {
            nationen = qktest::InListeWaehlen(l, 0, QStringLiteral("A"));
        });
        taste(d.edUmbFANummer, Qt::Key_F4);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(nationen, QStringList {QStringLiteral("A")}) << "no office of another nation";
        EXPECT_EQ(d.edUmbFANummer->text(), QStringLiteral("09"));
        feld(d.edUmbSteuernummer, QStringLiteral("123/4567"));
        EXPECT_FALSE(d.lbUmbPruefung->text().isEmpty());
        EXPECT_NE(d.lbUmbPruefung->text(), QStringLiteral("Bitte ein Finanzamt auswählen"));

        // The refund bank among the banks of that nation, by its BIC.
        taste(d.cbRueckzahlung);
        ASSERT_TRUE(d.edRueckBIC->isEnabled());
        d.edRueckBIC->clear();
        d.edRueckBank->clear();
        d.edRueckIBAN->clear();
        QStringList bics;
        ui.services.ExpectModal(QStringLiteral("fmBankB"), [&](TFormBase* l) { bics = qktest::InListeWaehlen(l, 3, QStringLiteral("BKAUATWW")); });
        taste(d.edRueckBIC, Qt::Key_F4);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(bics, QStringList {QStringLiteral("BKAUATWW")}) << "no bank of another nation";
        EXPECT_EQ(d.edRueckBIC->text(), QStringLiteral("BKAUATWW"));
        EXPECT_EQ(d.edRueckBank->text(), QStringLiteral("Bank Austria"));
        feld(d.edRueckIBAN, QStringLiteral("AT611904300234573201"));
        // The offscreen platform does not give the dialog back its activation after a list.
        QApplication::setActiveWindow(&d);
        QApplication::processEvents();
        // A recipient FinanzOnline refuses is named before anything is stored or written.
        feld(d.edRueckName, QStringLiteral("Huber & Sohn"));
        ui.services.ExpectMessage(QStringLiteral("Der Empfängername bei der Rückzahlung (NAMEE) darf \"&\" nicht enthalten"), mrOk);
        buchenDTaste(&d, Qt::Key_F12);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(d.ModalResult(), mrNone);
        EXPECT_EQ(QApplication::focusWidget(), d.edRueckName);
        feld(d.edRueckName, QStringLiteral("Huber und Sohn"));
    });
    buchenDTaste(f, Qt::Key_F12);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(gedruckt(202401));
    auto gelesen = periodeLesen(202401);
    TBaseUVA& u = *gelesen;
    ASSERT_EQ(u.GetPB()->status(), 0);
    EXPECT_EQ(int32_t(u.fSelbstbemKennz2_ID), db);
    EXPECT_TRUE(bool(u.fRueckzahlung));
    EXPECT_EQ(int32_t(u.fRuechzahlung_Bank_ID), bankAustria) << "the chosen bank is kept by its record";
}

TEST_F(UVASeite, AQuarterlyOfficeOffersItsQuarterEndAndCancellingTheLeviesCancelsTheRun)
{
    jahresdatenAendern([](TBaseHausfinanzamtBJ& bj) { bj.SUVA_Art_Nr(uaVierteljj); });
    TfmBuchhaltungAuswertung* f = uvaOeffnen();
    ASSERT_NE(f, nullptr);
    tippen(f, f->edUVAUmbBelegart, QStringLiteral("UM"));
    ASSERT_FALSE(f->cbUVAProbedruck->isChecked()) << "the real run";
    ASSERT_EQ(monat(f->edBis), QStringLiteral("03.2024"));
    const BuchenDBestand vorher = buchenDBestand();
    nachPdf(tmp.file(QStringLiteral("q1.pdf")));
    selbstbemessung(
        [](TfmUvaSelbstbemessungD& d) {
            EXPECT_EQ(d.PeriodenAnzahl(), 1);
            EXPECT_EQ(d.cbPeriode->currentText(), QStringLiteral("3.2024"));
        },
        Qt::Key_Escape);
    buchenDTaste(f, Qt::Key_F12);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(gedruckt(202401));
    EXPECT_FALSE(gedruckt(202403));
    EXPECT_EQ(buchenDBestand(), vorher);
    EXPECT_TRUE(umbuchungsbelege().isEmpty());
}

// A month whose office has no period record yet (only a real print creates the year's records):
// the trial print goes on without the levies and stores nothing; a real print whose record went
// meanwhile says so instead of ending in silence.
TEST_F(UVASeite, ATrialPrintWithoutThePeriodRecordGoesOnWithoutTheLeviesAndARealPrintSaysWhatIsMissing)
{
    const auto perioden = [this] {
        int n = 0;
        TBaseUVA u;
        u.GetPB()->SetStatusFilter({4, 9});
        for (u.GetPB()->First(); u.GetPB()->status() == 0; u.GetPB()->Next())
            n += int32_t(u.fHausfinanzamt_ID) == finanzamt;
        return n;
    };
    const auto periodenLoeschen = [] {
        TBaseUVA u;
        u.GetPB()->SetStatusFilter({4, 9});
        for (u.GetPB()->First(); u.GetPB()->status() == 0; u.GetPB()->First())
            u.GetPB()->Remove();
    };
    TfmBuchhaltungAuswertung* f = uvaOeffnen();
    ASSERT_NE(f, nullptr);
    periodenLoeschen();
    ASSERT_EQ(perioden(), 0);
    const BuchenDBestand vorher = buchenDBestand();
    taste(f->cbUVAProbedruck);
    ASSERT_TRUE(f->cbUVAProbedruck->isChecked());
    const QString probe = tmp.file(QStringLiteral("probe.pdf"));
    nachPdf(probe);
    // No levies dialog is expected: it has no period to offer.
    buchenDTaste(f, Qt::Key_F12);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(pdfText(probe).contains(QStringLiteral("Umsatzsteuervoranmeldung"))) << pdfText(probe).toStdString();
    EXPECT_EQ(perioden(), 0) << "a trial print stores no period";
    EXPECT_EQ(buchenDBestand(), vorher);
    EXPECT_FALSE(QFileInfo::exists(UVAFinanzOnlineOrdner() + QStringLiteral("UV202401.xml")));

    // The real print creates the year's records; here they go while its print dialog is open.
    ASSERT_EQ(fenster(40), f);
    taste(f->cbUVAProbedruck);
    tippen(f, f->edUVAUmbBelegart, QStringLiteral("9"));
    monatTippen(f->edVon, "012024");
    const QString pdf = tmp.file(QStringLiteral("uva.pdf"));
    ListenDruck::SetDruckDialogHook([pdf, periodenLoeschen](TfmDruckenD& d) {
        d.rbDatei->click();
        d.rbPDF->click();
        d.edAdressierung->setText(pdf);
        periodenLoeschen();
        return true;
    });
    ui.services.ExpectMessage(QStringLiteral("Für die UVA 1.2024 gibt es keinen UVA-Zeitraum des Hausfinanzamts A: die "
                                             "Selbstbemessungsabgaben können nicht erfasst werden."),
                              mrOk);
    buchenDTaste(f, Qt::Key_F12);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(gedruckt(202401));
    EXPECT_EQ(buchenDBestand(), vorher);
    EXPECT_TRUE(umbuchungsbelege().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_FALSE(QFileInfo::exists(UVAFinanzOnlineOrdner() + QStringLiteral("UV202401.xml")));

    // With its records back the same run shows the levies and prints the month.
    ASSERT_EQ(fenster(40), f);
    nachPdf(pdf);
    selbstbemessung([](TfmUvaSelbstbemessungD& d) { EXPECT_EQ(d.cbPeriode->currentText(), QStringLiteral("1.2024")); });
    buchenDTaste(f, Qt::Key_F12);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(gedruckt(202401));
    EXPECT_EQ(umbuchungsbelege(), QStringList {QStringLiteral("202401")});
}

// The menu's several returns: the entry only for the year declaration; the dialog takes the
// page's year, the user's months and choices, and answers by its keys.
class MehrereUVAs : public UVASeite {
protected:
    void SetUp() override
    {
        UVASeite::SetUp();
        if (HasFatalFailure())
            return;
        for (int m : {2, 3}) {
            const QByteArray n = QByteArray::number(m);
            buchen(("R" + n).constData(), tag(2024, m, 5), {{ust, u20, "20", "100", "20"}});
            buchen(("E" + n).constData(), tag(2024, m, 9), {{vst, v20, "20", "40", "8"}});
        }
        verarbeiten(tag(2024, 3, 31));
    }
    // The list's year declaration, with the menu entry that comes with it.
    TfmBuchhaltungAuswertung* jahreserklaerung()
    {
        TfmBuchhaltungAuswertung* f = uvaOeffnen();
        if (!f)
            return nullptr;
        EXPECT_TRUE(f->nbAll->actions().contains(f->miMehrereUVAs)) << "on the command pop-up";
        EXPECT_FALSE(f->miMehrereUVAs->isVisible()) << "a period return has no range";
        taste(f->cbUvaJahreserklaerung);
        EXPECT_TRUE(f->cbUvaJahreserklaerung->isChecked());
        EXPECT_TRUE(f->miMehrereUVAs->isVisible());
        EXPECT_TRUE(f->miMehrereUVAs->isEnabled());
        EXPECT_EQ(monat(f->edVon), QStringLiteral("01.2024"));
        EXPECT_EQ(monat(f->edBis), QStringLiteral("12.2024"));
        return f;
    }
    // The dialog as the user works it: the months typed, the boxes toggled by Space, then a key.
    void auswahl(const char* von, const char* bis, std::function<void(TfmMultiUVADruckauswahl&)> boxen,
                 Qt::Key ende = Qt::Key_F12)
    {
        dialog<TfmMultiUVADruckauswahl>("fmMultiUVADruckauswahl", [=](TfmMultiUVADruckauswahl& d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("Mehrere UVAs umbuchen und drucken"));
            EXPECT_EQ(monat(d.edVon), QStringLiteral("01.2024")) << "the page's months";
            EXPECT_EQ(monat(d.edBis), QStringLiteral("12.2024"));
            EXPECT_TRUE(d.cbUmbuchen->isChecked());
            EXPECT_TRUE(d.cbDrucken->isChecked());
            monatTippen(d.edVon, von);
            if (*bis) {
                monatTippen(d.edBis, bis);
            } else {
                // The month wiped as the user does it.
                d.edBis->setFocus();
                QTest::keyClick(d.edBis, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(d.edBis, Qt::Key_Delete);
                QTest::keyClick(d.edBis, Qt::Key_Tab);
                EXPECT_FALSE(d.Bis().isValid()) << d.edBis->text().toStdString();
            }
            if (boxen)
                boxen(d);
        }, ende);
    }
};

TEST_F(MehrereUVAs, AnOfficeThatRebooksItselfRebooksAndPrintsEveryMonthOfTheRangeAsABatch)
{
    TfmBuchhaltungAuswertung* f = jahreserklaerung();
    ASSERT_NE(f, nullptr);
    feld(f->edUVAUmbBelegart, QStringLiteral("9"));
    ASSERT_EQ(f->edUVAUmbBelegart->text(), QStringLiteral("UM"));
    ASSERT_FALSE(f->cbUmbuchen->isChecked()) << "no rebooking of a year declaration";
    if (!f->cbVorschau->isChecked())
        taste(f->cbVorschau);
    vorschauMitschreiben();
    auswahl("012024", "032024", [](TfmMultiUVADruckauswahl& d) {
        EXPECT_FALSE(d.cbUmbuchen->isEnabled()) << "the office rebooks on its own";
    });
    ui.services.ExpectMessage(QStringLiteral("Wollen Sie das Drucken der UVAs und Umbuchen der Steuer auf das Zahllastkonto\r\n"
                                             "von 01.2024 bis 03.2024 durchführen?"),
                              mrYes);
    ui.services.ExpectMessage(QStringLiteral("Umbuchen bzw. Drucken abgeschlossen."), mrOk);
    f->miMehrereUVAs->trigger();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'|').toStdString();
    // No self-assessment asked: a batch; one return per month on the screen, each marked and rebooked.
    ASSERT_EQ(vorschauen.size(), 3u);
    for (int m = 1; m <= 3; ++m) {
        const QString text = vorschauen[size_t(m - 1)].join(u'|');
        EXPECT_TRUE(text.contains(QStringLiteral("Umsatzsteuervoranmeldung"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("%1/2024").arg(m, 2, 10, QLatin1Char('0')))) << m << text.toStdString();
        EXPECT_TRUE(gedruckt(202400 + m)) << m;
    }
    EXPECT_FALSE(gedruckt(202404));
    QStringList belege = umbuchungsbelege();
    belege.sort();
    EXPECT_EQ(belege, (QStringList {QStringLiteral("202401"), QStringLiteral("202402"), QStringLiteral("202403")}));
    EXPECT_EQ(saldo(zahllast), C("-36")) << "12 a month on the liability";
    // The page is the year declaration again, its rebooking box as it was, the entry still offered.
    ASSERT_EQ(fenster(40), f);
    EXPECT_TRUE(f->cbUvaJahreserklaerung->isChecked());
    EXPECT_FALSE(f->cbUmbuchen->isChecked());
    EXPECT_TRUE(f->miMehrereUVAs->isVisible());
    // A period return again: the entry goes.
    taste(f->cbUvaJahreserklaerung);
    EXPECT_FALSE(f->miMehrereUVAs->isVisible());
}

TEST_F(MehrereUVAs, OneOfRebookingAndPrintingStaysChosenAndEachRefusalBooksNothing)
{
    hausfinanzamtAendern([](TBaseHausfinanzamt& h) { h.fUVA_Steuer_Umbuchen = false; });
    TfmBuchhaltungAuswertung* f = jahreserklaerung();
    ASSERT_NE(f, nullptr);
    vorschauMitschreiben();
    const BuchenDBestand vorher = buchenDBestand();

    // Rebooking without a document type is refused before anything is asked.
    f->edUVAUmbBelegart->clear();
    auswahl("012024", "022024", [](TfmMultiUVADruckauswahl& d) {
        ASSERT_TRUE(d.cbUmbuchen->isEnabled());
        taste(d.cbUmbuchen);
        EXPECT_FALSE(d.cbUmbuchen->isChecked());
        EXPECT_TRUE(d.cbDrucken->isChecked());
        // Clearing the other one too brings the first back.
        taste(d.cbDrucken);
        EXPECT_FALSE(d.cbDrucken->isChecked());
        EXPECT_TRUE(d.cbUmbuchen->isChecked());
    });
    ui.services.ExpectMessage(QStringLiteral("Für die Umbuchungen muss eine Belegart \"UVA\" angelegt werden,\r\n"
                                             "oder die gewünschte Belegart ausgewählt werden!"),
                              mrOk);
    f->miMehrereUVAs->trigger();
    EXPECT_EQ(ui.services.Pending(), 0);

    // Cancelled dialog, a No to the question, an empty month, a reversed range: nothing happens.
    ASSERT_EQ(fenster(40), f);
    feld(f->edUVAUmbBelegart, QStringLiteral("9"));
    ASSERT_EQ(f->edUVAUmbBelegart->text(), QStringLiteral("UM"));
    auswahl("012024", "022024", nullptr, Qt::Key_Escape);
    f->miMehrereUVAs->trigger();
    auswahl("012024", "022024", [](TfmMultiUVADruckauswahl& d) { taste(d.cbDrucken); });
    ui.services.ExpectMessage(QStringLiteral("Wollen Sie das Umbuchen der Steuer auf das Zahllastkonto\r\nvon 01.2024 bis 02.2024"), mrNo);
    f->miMehrereUVAs->trigger();
    auswahl("012024", "", nullptr);
    ui.services.ExpectMessage(QStringLiteral("Bitte geben Sie den ersten und den letzten Monat an."), mrOk);
    f->miMehrereUVAs->trigger();
    auswahl("032024", "012024", nullptr);
    ui.services.ExpectMessage(QStringLiteral("Der letzte Monat liegt vor dem ersten."), mrOk);
    f->miMehrereUVAs->trigger();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(buchenDBestand(), vorher);
    EXPECT_FALSE(gedruckt(202401));
    EXPECT_TRUE(vorschauen.empty());

    // Rebooking alone: two months booked and marked, nothing printed.
    auswahl("012024", "022024", [](TfmMultiUVADruckauswahl& d) { taste(d.cbDrucken); });
    ui.services.ExpectMessage(QStringLiteral("Wollen Sie das Umbuchen der Steuer auf das Zahllastkonto\r\nvon 01.2024 bis 02.2024"), mrYes);
    ui.services.ExpectMessage(QStringLiteral("Umbuchen bzw. Drucken abgeschlossen."), mrOk);
    f->miMehrereUVAs->trigger();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(vorschauen.empty());
    EXPECT_TRUE(gedruckt(202401));
    EXPECT_TRUE(gedruckt(202402));
    EXPECT_FALSE(gedruckt(202403));
    EXPECT_EQ(saldo(zahllast), C("-24"));

    // Printing alone: March on the screen, its tax left where it is.
    auswahl("032024", "032024", [](TfmMultiUVADruckauswahl& d) { taste(d.cbUmbuchen); });
    ui.services.ExpectMessage(QStringLiteral("Wollen Sie das Drucken der UVAs\r\nvon 03.2024 bis 03.2024"), mrYes);
    ui.services.ExpectMessage(QStringLiteral("Umbuchen bzw. Drucken abgeschlossen."), mrOk);
    f->miMehrereUVAs->trigger();
    EXPECT_EQ(ui.services.Pending(), 0);
    ASSERT_EQ(vorschauen.size(), 1u);
    EXPECT_TRUE(vorschauen[0].join(u'|').contains(QStringLiteral("03/2024")));
    EXPECT_TRUE(gedruckt(202403));
    EXPECT_EQ(saldo(zahllast), C("-24")) << "March not rebooked";
    EXPECT_TRUE(f->cbUvaJahreserklaerung->isChecked());
}

TEST(UVAFormular, TheReturnsFormFollowsTheNationAndTheYear)
{
    const struct {
        int zuordnung, jahr, code;
    } faelle[] = {
        {2, 2018, 5}, {2, 2019, 6}, {2, 2020, 8}, {2, 2021, 30}, {2, 2022, 31}, {2, 2023, 32}, {2, 2030, 32},
        {3, 2010, 7}, {3, 2024, 7}, {1, 2011, 10}, {1, 2012, 11}, {1, 2013, 13}, {1, 2021, 21}, {1, 2022, 22},
        {1, 2023, 1}, {0, 2024, 1},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(Auswertung::UVAFormularCode(f.zuordnung, f.jahr), f.code) << f.zuordnung << " " << f.jahr;
    const struct {
        int jahr, code;
    } nachVon[] = {{2010, 10}, {2012, 11}, {2013, 13}, {2018, 18}, {2019, 1}, {2024, 1}};
    for (const auto& f : nachVon)
        EXPECT_EQ(Auswertung::UVAFormularCodeNachVonDatum(f.jahr), f.code) << f.jahr;
}

} // namespace
