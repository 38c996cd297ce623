// The evaluations window as a user meets it: opened from the main menu's entries, one window per
// list, the user's stored settings per list back on reopening, the trial balance, the account
// sheet and the customers' trial balance printed to the preview and to PDF with their figures
// to the cent, and the print state restored after a failed print.

#include "tests/ZweiteWaehrung.h"
#include "app/accountingreports/AuswertungDatum.h"
#include "app/accountingreports/AuswertungDruckRahmen.h"
#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/accountingreports/FUmsatzlisteFilter.h"
#include "app/accountingreports/AuswertungFilter.h"
#include "app/accountingreports/AuswertungJournal.h"
#include "app/masterdata/JournalDruckDaten.h"
#include "app/settlement/JournalVerarbeiten.h"
#include "bench/BenchAufrufe.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "app/balances/SaldenListeIndexB.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccSchema.h"
#include "app/accountingreports/tests/AuswertungFenster.h"
#include "tests/ArchivDokumente.h"
#include "app/balances/FGuvBilanzDatenauswahl.h"
#include "app/balances/Kontoblatt.h"
#include "app/balances/KontoblattBriefe.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "base/controls/FCustBrowse.h"
#include "datamodel/records/DMandantKlDiverse.h"
#include "app/balances/Saldenbestaetigung.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/messenger/FMassMessenger.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/mainwindow/tests/HauptMenueWaehlen.h"
#include "app/printing/FDruckenD.h"
#include "app/services/ProtokollBroadcast.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/tests/EntwurfPipelines.h"
#include "app/printing/StapelDruck.h"
#include "app/printing/forms/FFormular.h"
#include "app/printing/forms/tests/FormularBrowseZeigen.h"

#include "datamodel/services/PropCollector.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlRatenKonf.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlTexte.h"
#include "datamodel/services/ListenIDs.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "report/ReportDevice.h"
#include "report/ReportEngine.h"
#include "report/ReportFormFile.h"
#include "report/ReportText.h"
#include "report/forms/StandardForms.h"

#include "base/controls/CCtrls.h"
#include "base/utils/IniFiles.h"
#include "base/values/CTypInfo.h"
#include "base/values/Validators.h"
#include "tests/MandantTestDb.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "tests/TestSupport.h"
#include "tests/Zahlen.h"

#include <QtCore/QFile>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QStackedWidget>
#include <QtWidgets/QTreeWidget>

#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace {

QDate datumIn(TDateEdit* e)
{
    const TDateTime d = e->GetAsDateTime();
    return d.DatePart() == 0 ? QDate() : d.ToDate();
}

class Auswertungen : public TAuswertungFenster<BuchenD> {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        if (HasFatalFailure())
            return;
        benutzer("BUCHHALTER");
        kasse = konto("2700");
        oeffnen();
        // Three vouchers typed as the bookkeeper types them, one in April.
        alleTippen({{"15032024", "1", "R100", "2800", "4000", "120,50", "Miete"},
                    {"16032024", "1", "R101", "2700", "4000", "80", "Barverkauf"},
                    {"20042024", "1", "R102", "4000", "2800", "30,25", "Gutschrift"}});
        weitereBelege();
        if (HasFatalFailure())
            return;
        dialog->close();
        // An invoice to the customer.
        belegBuchen(rechnungArt, "R200", tag(2024, 5, 2), 0, {{kundeKto, erloes, "240.10"}});
        hauptfenster();
    }

    // Further vouchers a case types in the open booking dialog.
    virtual void weitereBelege() {}

    // A second customer "20002", on the first customer's area and so on its collective account.
    int32_t zweiterKunde() { return buchbarerKunde("20002"); }

    // The log-in of a user: the program's log-in hands it to the system database too.
    static void benutzer(const char* name)
    {
        anmelden(name);
        ASSERT_EQ(int32_t(systemInfo->Benutzer()->fID), benutzerID(name));
    }

    // The print dialog confirms the preview; the preview's texts are kept, and dabei runs while
    // the print is still on.
    void inVorschau(std::function<void()> dabei = {})
    {
        ListenDruck::SetDruckDialogHook([](TfmDruckenD&) { return true; });
        ListenDruck::SetVorschauHook([this, dabei](TReportEngine& e, const QString&, QWidget*) {
            TMemoryDevice mem;
            if (!e.Print(mem).ok)
                return false;
            vorschau.clear();
            vorschauSeiten = int(mem.pages.size());
            for (const auto& p : mem.pages)
                for (const auto& c : p.commands)
                    vorschau << c.text;
            if (dabei)
                dabei();
            return true;
        });
    }

    // The account sheet of the cash and the bank account typed into the window and printed to the
    // preview by F12, with "eigene Seite pro Konto" as asked: its pages (both accounts shown).
    // The box is left as the user had it.
    int kassaUndBankSeiten(TfmBuchhaltungAuswertung* f, bool eigeneSeite)
    {
        const bool vorher = f->cbKBNewPage->isChecked();
        auto setzen = [f](bool an) {
            if (f->cbKBNewPage->isChecked() != an) {
                f->cbKBNewPage->setFocus();
                QTest::keyClick(f->cbKBNewPage, Qt::Key_Space);
            }
        };
        setzen(eigeneSeite);
        const auto zurueck = qScopeGuard([&] { setzen(vorher); });
        EXPECT_EQ(f->cbKBNewPage->isChecked(), eigeneSeite);
        tippen(f, f->edKBKontoVon, QStringLiteral("2700"));
        tippen(f, f->edKBKontoBis, QStringLiteral("2800"));
        inVorschau();
        vorschauSeiten = 0;
        buchenDTaste(f, Qt::Key_F12);
        fenster(f->InternalMode);
        EXPECT_TRUE(vorschau.contains(QStringLiteral("Barverkauf"))) << vorschau.join(u'|').toStdString();
        EXPECT_TRUE(vorschau.contains(QStringLiteral("Gutschrift")));
        return vorschauSeiten;
    }

    // The list's window opened from the main menu with the client's form of that code typed in
    // (its description checked).
    TfmBuchhaltungAuswertung* mitFormular(std::initializer_list<const char*> pfad, int16_t liste, const char* code,
                                          const char* bezeichnung)
    {
        waehlen(pfad);
        TfmBuchhaltungAuswertung* f = fenster(liste);
        EXPECT_NE(f, nullptr);
        if (!f)
            return nullptr;
        tippen(f, f->edFormular, QString::fromLatin1(code));
        QTest::keyClick(f->edFormular, Qt::Key_Tab);
        EXPECT_EQ(f->edFormularBez->text(), QString::fromUtf8(bezeichnung));
        return f->edFormularBez->text() == QString::fromUtf8(bezeichnung) ? f : nullptr;
    }

    // The standard forms' detail band, and one that prints below each record a sub-report over
    // that pipeline: the label, then the fields from left to right ({field, amount}).
    static QString detailBand() { return QStringLiteral("    object Detail: TRDetailBand\n      Height = 5.0\n"); }
    static QString detailMitUnterbericht(const char* pipeline, const char* label, std::initializer_list<std::pair<const char*, bool>> felder)
    {
        const QString p = QString::fromLatin1(pipeline);
        QString t = QStringLiteral("    object Detail: TRDetailBand\n      Height = 10.0\n"
                                   "      object Unter: TRSubReport\n        Top = 5.0\n        Width = 185.0\n        Height = 5.0\n"
                                   "        PrintBehavior = pbChild\n"
                                   "        object UnterBericht: TMkReport\n          DataPipeline = %1\n"
                                   "          object UnterDetail: TRDetailBand\n            Height = 5.0\n"
                                   "            object LUnter: TRLabel\n              Left = 10.0\n              Width = 20.0\n"
                                   "              Caption = '%2'\n            end\n")
                        .arg(p, QString::fromLatin1(label));
        int links = 35;
        for (const auto& [feld, betrag] : felder) {
            t += QStringLiteral("            object U%1: TCppDBText\n              Left = %2.0\n              Width = 30.0\n"
                                "              DataPipeline = %3\n              DataField = '%1'\n")
                     .arg(QString::fromLatin1(feld))
                     .arg(links)
                     .arg(p);
            if (betrag)
                t += QStringLiteral("              Alignment = taRightJustify\n              DisplayFormat = '#,##0.00'\n");
            t += QStringLiteral("            end\n");
            links += 35;
        }
        return t + QStringLiteral("          end\n        end\n      end\n");
    }
    // The account sheet's detail band (its carry-over above the line), and the same band with the
    // sub-report of detailMitUnterbericht below the line.
    static QString kontoblattDetail() { return QStringLiteral("    object Detail: TRDetailBand\n      Height = 15.0\n"); }
    static QString kontoblattMitUnterbericht(const char* pipeline, const char* label, std::initializer_list<std::pair<const char*, bool>> felder)
    {
        return detailMitUnterbericht(pipeline, label, felder)
            .replace(QStringLiteral("Height = 10.0\n      object Unter: TRSubReport\n        Top = 5.0\n"),
                     QStringLiteral("Height = 20.0\n      object Unter: TRSubReport\n        Top = 15.0\n"));
    }
    // The G/L trial balance to the to date (ddMMyyyy) printed to PDF from its window with a
    // client's form of code 2: the standard form with the changes; the PDF's text.
    QString saldenlisteMitFormular(const char* variante, const std::vector<std::pair<QString, QString>>& aenderungen, const char* bis)
    {
        const QByteArray body = geaendertesFormular(43, aenderungen);
        EXPECT_FALSE(body.isEmpty());
        if (body.isEmpty())
            return {};
        formular(43, 2, variante, fhSpezifisch, 0, 0, body);
        TfmBuchhaltungAuswertung* f = mitFormular({"&Auswertungen", "&Sachkonten", "S&aldenliste..."}, 43, "2",
                                                  (QStringLiteral("spz. ") + QString::fromLatin1(variante)).toUtf8().constData());
        EXPECT_NE(f, nullptr);
        if (!f)
            return {};
        tippen(f, f->edSLBis, QString::fromLatin1(bis));
        return druckeNachPdf(f, tmp.file(QString::fromLatin1(variante) + QStringLiteral(".pdf")));
    }
    // The G/L account sheet of an account range printed to PDF from its window with a client's
    // form of code 9 (the standard form with the changes); the PDF's text.
    QString kontoblattMitFormular(const char* variante, const std::vector<std::pair<QString, QString>>& aenderungen, const char* von,
                                  const char* bis)
    {
        const QByteArray body = geaendertesFormular(17, aenderungen);
        EXPECT_FALSE(body.isEmpty());
        if (body.isEmpty())
            return {};
        formular(17, 9, variante, fhSpezifisch, 0, 17, body);
        TfmBuchhaltungAuswertung* f = mitFormular({"&Auswertungen", "&Sachkonten", "&Kontoblätter..."}, 17, "9",
                                                  (QStringLiteral("spz. ") + QString::fromLatin1(variante)).toUtf8().constData());
        EXPECT_NE(f, nullptr);
        if (!f)
            return {};
        tippen(f, f->edKBKontoVon, QString::fromLatin1(von));
        tippen(f, f->edKBKontoBis, QString::fromLatin1(bis));
        return druckeNachPdf(f, tmp.file(QString::fromLatin1(variante) + QStringLiteral(".pdf")));
    }
    static QString kontenPipeline() { return QStringLiteral("  object Konten: TObjectListPipeline\n    UserName = 'Saldenliste'\n  end\n"); }

    // A stored filter typed into the editor ({} per page: cleared), "Filter &verwenden" checked or
    // not, then printed: the texts the print holds and those it leaves out.
    struct TFilterFall {
        const char* name;
        std::vector<std::vector<TValFilterBedingung>> filter;
        bool verwenden;
        std::vector<const char*> mit, ohne;
    };
    template <size_t N>
    void filterFaelle(const TFilterFall (&faelle)[N], QPushButton* knopf, QCheckBox* box, const std::function<QString()>& drucken)
    {
        for (const TFilterFall& fall : faelle) {
            SCOPED_TRACE(fall.name);
            filterTippen(ui, knopf, fall.filter);
            ASSERT_TRUE(box->isEnabled());
            ankreuzen(box, fall.verwenden);
            const QString t = drucken();
            for (const char* m : fall.mit)
                EXPECT_TRUE(t.contains(QString::fromLatin1(m))) << m << "\n" << t.toStdString();
            for (const char* o : fall.ohne)
                EXPECT_FALSE(t.contains(QString::fromLatin1(o))) << o << "\n" << t.toStdString();
        }
    }

    // A customer's voucher of February filed in the archive as "BA-01" (two pages); while the
    // value lives the archive prints documents and links PDFs, and the user works with it.
    std::unique_ptr<TArchivMitBelegen> kundenbelegImArchiv()
    {
        const auto b = belegBuchen(rechnungArt, "R1", tag(2024, 2, 1), 0, {{kundeKto, erloes, "1"}});
        TBaseKontoBewegung m;
        TBaseJournalHeader h;
        if (!OPLiesID(m, b[0].first) || !OPLiesID(h, m.fJouHead_ID))
            return nullptr;
        h.SExterneUID(QStringLiteral("BA-01"));
        gebucht([&] { h.GetPB()->Update(); });
        auto r = std::make_unique<TArchivMitBelegen>();
        r->Beleg(QStringLiteral("BA-01"), 2);
        return r;
    }

    int32_t kasse = 0;
    QStringList vorschau;
    int vorschauSeiten = 0;
    qktest::TempFolder tmp;
};

TEST_F(Auswertungen, EachMenuEntryOpensTheWindowOfItsListOnce)
{
    const struct {
        std::initializer_list<const char*> pfad;
        int16_t liste;
        bool einKonto;
        const char* caption;
        const char* seite;
    } faelle[] = {
        {{"&Auswertungen", "&Sachkonten", "S&aldenliste..."}, 43, false, "Saldenliste (Sachkonten)", "SaldenListe"},
        {{"&Auswertungen", "&Sachkonten", "Saldenliste &Vermögenskonten..."}, 253, false, "Saldenliste (Sachkonten)", "SaldenListe"},
        {{"&Auswertungen", "Kunden", "Sal&denliste..."}, 44, false, "Saldenliste (Kundenkonten)", "SaldenListe"},
        {{"&Auswertungen", "&Lieferanten", "Sal&denliste..."}, 45, false, "Saldenliste (Lieferantenkonten)", "SaldenListe"},
        {{"&Auswertungen", "&Sachkonten", "&Kontoblätter..."}, 17, false, "Kontoblatt (Sachkonten)", "Kontoblatt"},
        {{"&Auswertungen", "&Journale", "&Kontoblatt..."}, 17, true, "Kontoblatt", "Kontoblatt"},
        {{"&Auswertungen", "Kunden", "&Kontoblätter..."}, 46, false, "Kontoblatt (Kundenkonten)", "Kontoblatt"},
        {{"&Auswertungen", "&Sachkonten", "K&assabericht..."}, 87, false, "Kassabericht", "Kontoblatt"},
        {{"&Auswertungen", "&Journale", "&Buchungsjournal..."}, 62, false, "Buchungsjournal", "Erfassungsjournal"},
        {{"&Auswertungen", "&G.u.V./Bilanz", "&G.u.V./Budget..."}, 21, false, "GuV", "GUV"},
        {{"&Auswertungen", "Kunden", "&Offene Posten..."}, 50, false, "OP-Liste (Kundenkonten)", "OP_nach_Konto"},
        {{"&Auswertungen", "&Lieferanten", "&Offene Posten..."}, 51, false, "OP-Liste (Lieferantenkonten)", "OP_nach_Konto"},
        {{"Steuern und &Meldungen", "Steuermeldungen", "&UVA (U30/AS30/AS31/AS32) ..."}, 40, false, "UVA", "UVA"},
        {{"&Auswertungen", "&Lieferanten", "&Dienstgebernummern..."}, 109, false, "Dienstgebernummern", "Dienstgebernummern"},
        {{"&Auswertungen", "Kunden", "&Zahlungsanalyse..."}, 70, false, "Zahlungsanalyse - Kunden", "Zahlungsanalyse"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.caption);
        waehlen(f.pfad);
        TfmBuchhaltungAuswertung* w = TfmBuchhaltungAuswertung::Offen(f.liste, f.einKonto);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(f.caption));
        EXPECT_EQ(w->nbAll->currentWidget()->objectName(), QString::fromUtf8(f.seite));
        EXPECT_EQ(w->InternalMode, f.liste);
        // The same entry again brings this window to the front instead of a second one.
        waehlen(f.pfad);
        EXPECT_EQ(TfmBuchhaltungAuswertung::Offen(f.liste, f.einKonto), w);
    }
    EXPECT_NE(TfmBuchhaltungAuswertung::Offen(17, true), TfmBuchhaltungAuswertung::Offen(17, false))
        << "the journals' account sheet is a window of its own";

    // The employer-number list has its own page now, no slot of a later part.
    TfmBuchhaltungAuswertung* dgn = fenster(109);
    ASSERT_NE(dgn, nullptr);
    EXPECT_EQ(dgn->nbAll->currentWidget(), dgn->tsDienstgebernummern);

    // The windows open in a cascade, 14 pixels right and 30 down of the one before.
    EXPECT_EQ(TfmBuchhaltungAuswertung::Offen(43, false)->pos(), QPoint(0, 0));
    EXPECT_EQ(TfmBuchhaltungAuswertung::Offen(253, false)->pos(), QPoint(14, 30));
    EXPECT_EQ(TfmBuchhaltungAuswertung::Offen(44, false)->pos(), QPoint(28, 60));

    // A closed window leaves its slot: the entry makes a new one.
    TfmBuchhaltungAuswertung* alt = fenster(43);
    ASSERT_NE(alt, nullptr);
    buchenDTaste(alt, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TfmBuchhaltungAuswertung::Offen(43, false), nullptr);
    waehlen({"&Auswertungen", "&Sachkonten", "S&aldenliste..."});
    EXPECT_NE(TfmBuchhaltungAuswertung::Offen(43, false), nullptr);

    // With every window closed the cascade starts again at the corner.
    TfmBuchhaltungAuswertung::AlleSchliessen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    waehlen({"&Auswertungen", "Kunden", "Sal&denliste..."});
    ASSERT_NE(TfmBuchhaltungAuswertung::Offen(44, false), nullptr);
    EXPECT_EQ(TfmBuchhaltungAuswertung::Offen(44, false)->pos(), QPoint(0, 0));
}

TEST_F(Auswertungen, TheTrialBalancePrintsToThePreviewAndToPdfToTheCent)
{
    waehlen({"&Auswertungen", "&Sachkonten", "S&aldenliste..."});
    TfmBuchhaltungAuswertung* f = fenster(43);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->edFormular->text(), QStringLiteral("1")) << "the program's standard form is proposed";
    EXPECT_EQ(f->edFormularBez->text(), QStringLiteral("Saldenliste"));
    EXPECT_EQ(f->edSLBuchungsjahr->currentText(), QStringLiteral("01.01.2024 - 31.12.2024"));

    inVorschau();
    buchenDTaste(f, Qt::Key_F12);
    EXPECT_TRUE(vorschau.contains(QStringLiteral("2800"))) << vorschau.join(u'|').toStdString();
    EXPECT_TRUE(vorschau.contains(QStringLiteral("4000")));

    // Up to March only: the April credit note stays out.
    tippen(f, f->edSLBis, QStringLiteral("31032024"));
    const QString pdf = tmp.file(QStringLiteral("salden.pdf"));
    nachPdf(pdf);
    buchenDTaste(f, Qt::Key_F12);
    const QString s = pdfText(pdf);
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("2800 .* 120[.,]50 +0[.,]00 +120[.,]50")))) << s.toStdString();
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("4000 .* 0[.,]00 +200[.,]50 +-200[.,]50")))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("30,25")) || s.contains(QStringLiteral("30.25")));
}

TEST_F(Auswertungen, F4ChoosesAFormOfTheListInAnyLanguageAndItPrints)
{
    const int32_t englisch = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& r) {
                                 r.SSprache(QStringLiteral("E"));
                                 r.SBezeichnung(QStringLiteral("Englisch"));
                             })->fID;
    formular(43, 2, "Saldenliste englisch", fhSpezifisch, englisch);
    formular(45, 3, "Lieferanten", fhSpezifisch, 0, 43);
    waehlen({"&Auswertungen", "&Sachkonten", "S&aldenliste..."});
    TfmBuchhaltungAuswertung* f = fenster(43);
    ASSERT_NE(f, nullptr);
    QStringList gelistet;
    ui.services.ExpectModal(QStringLiteral("fmFormularB"), [&](TFormBase* form) {
        auto* b = static_cast<TfmFormularB*>(form);
        gelistet = qktest::FormularBrowseZeigen(form);
        EXPECT_EQ(b->findChild<QAction*>(QStringLiteral("miGUVBILANZDatenauswahl")), nullptr) << "only for the structure lists";
        b->lvData->setCurrentItem(b->lvData->findItems(QStringLiteral("Saldenliste englisch"), Qt::MatchExactly, 3).value(0));
        QTest::keyClick(b->lvData, Qt::Key_Return);
    });
    f->edFormular->setFocus();
    QTest::keyClick(f->edFormular, Qt::Key_F4);
    EXPECT_EQ(ui.services.Pending(), 0) << "the browse was opened";
    EXPECT_EQ(gelistet, QStringList {QStringLiteral("Saldenliste englisch")}) << "only the forms of the window's list";
    EXPECT_EQ(f->edFormular->text(), QStringLiteral("2"));
    EXPECT_EQ(f->edFormularBez->text(), QStringLiteral("spz. Saldenliste englisch"));
    // Leaving the edit keeps the chosen form, and the list prints with it.
    ASSERT_EQ(fenster(43), f);
    f->edFormular->setFocus();
    QTest::keyClick(f->edFormular, Qt::Key_Tab);
    EXPECT_EQ(f->edFormularBez->text(), QStringLiteral("spz. Saldenliste englisch"));
    const QString s = druckeNachPdf(f, tmp.file(QStringLiteral("englisch.pdf")));
    EXPECT_TRUE(s.contains(QStringLiteral("2800")) && s.contains(QStringLiteral("4000"))) << s.toStdString();
}

// F4 opens the form browse on the form the edit names: the one typed and not yet taken, else the
// chosen one.
TEST_F(Auswertungen, F4OpensTheFormBrowseOnTheTypedFormElseOnTheChosenOne)
{
    formular(43, 2, "Saldenliste kurz");
    formular(43, 7, "Saldenliste lang");
    waehlen({"&Auswertungen", "&Sachkonten", "S&aldenliste..."});
    TfmBuchhaltungAuswertung* f = fenster(43);
    ASSERT_NE(f, nullptr);
    const auto oeffnen = [&](const char* getippt) {
        QString aktuell;
        ui.services.ExpectModal(QStringLiteral("fmFormularB"), [&](TFormBase* form) {
            auto* b = static_cast<TfmFormularB*>(form);
            qktest::FormularBrowseZeigen(form);
            if (QTreeWidgetItem* i = b->lvData->currentItem())
                aktuell = i->text(3);
            QTest::keyClick(b->lvData, Qt::Key_Escape);
        });
        f->edFormular->setFocus();
        if (getippt) {
            QTest::keyClick(f->edFormular, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(f->edFormular, QString::fromLatin1(getippt));
        }
        QTest::keyClick(f->edFormular, Qt::Key_F4);
        EXPECT_EQ(ui.services.Pending(), 0) << "the browse was opened";
        return aktuell;
    };
    f->edFormular->setFocus();
    QTest::keyClick(f->edFormular, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(f->edFormular, QStringLiteral("2"));
    QTest::keyClick(f->edFormular, Qt::Key_Tab);
    ASSERT_EQ(f->edFormularBez->text(), QStringLiteral("spz. Saldenliste kurz"));
    EXPECT_EQ(oeffnen(nullptr), QStringLiteral("Saldenliste kurz"));
    ASSERT_EQ(fenster(43), f);
    EXPECT_EQ(oeffnen("7"), QStringLiteral("Saldenliste lang")) << "typed, not yet left";
}

TEST_F(Auswertungen, TheFormBrowseOfTheBalanceSheetEditsTheFormsDataSelectionByAltG)
{
    const int32_t formID = formular(22, 2, "Bilanz kurz");
    ASSERT_TRUE(GuvBilanzDatenauswahlLesen(TfmFormularB::Lies(formID).get()).DruckenSaldoVJ);
    waehlen({"&Auswertungen", "&G.u.V./Bilanz", "&Bilanz..."});
    TfmBuchhaltungAuswertung* f = fenster(22);
    ASSERT_NE(f, nullptr);
    QString menue;
    ui.services.ExpectModal(QStringLiteral("fmFormularB"), [&](TFormBase* fb) {
        auto* b = static_cast<TfmFormularB*>(fb);
        qktest::FormularBrowseZeigen(fb);
        if (QAction* a = b->pmCommand->actions().value(0))
            menue = a->objectName() + u'=' + a->text();
        b->lvData->setCurrentItem(b->lvData->findItems(QStringLiteral("Bilanz kurz"), Qt::MatchExactly, 3).value(0));
        ui.services.ExpectModal(QStringLiteral("fmGuvBilanzDatenauswahl"), [](TFormBase* d) {
            auto* w = static_cast<TfmGuvBilanzDatenauswahl*>(d);
            EXPECT_TRUE(w->cbSaldoVJ->isEnabled()) << "a form of the client can be changed";
            w->cbSaldoVJ->setChecked(false);
            QTest::mouseClick(w->nbOk, Qt::LeftButton);
        });
        QTest::keyClick(b->lvData, Qt::Key_G, Qt::AltModifier);
        QApplication::processEvents();
        QTest::keyClick(b->lvData, Qt::Key_Escape);
    });
    f->edFormular->setFocus();
    QTest::keyClick(f->edFormular, Qt::Key_F4);
    EXPECT_EQ(ui.services.Pending(), 0) << "the browse and the data selection were opened";
    EXPECT_EQ(menue, QStringLiteral("miGUVBILANZDatenauswahl=&Giederungen Datenauswahl...")) << "first in the browse's menu";
    std::unique_ptr<TFormular> neu = TfmFormularB::Lies(formID);
    ASSERT_NE(neu, nullptr);
    EXPECT_FALSE(GuvBilanzDatenauswahlLesen(neu.get()).DruckenSaldoVJ) << "the selection was stored in the form";
    EXPECT_TRUE(GuvBilanzDatenauswahlLesen(neu.get()).DruckenSaldoLJ);
}

TEST_F(Auswertungen, TheCustomersTrialBalanceShowsTheCustomerAccounts)
{
    waehlen({"&Auswertungen", "Kunden", "Sal&denliste..."});
    TfmBuchhaltungAuswertung* f = fenster(44);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->cbSLBestandsKto->isVisibleTo(f)) << "customers have no balance-sheet accounts";
    const QString pdf = tmp.file(QStringLiteral("kunden.pdf"));
    nachPdf(pdf);
    buchenDTaste(f, Qt::Key_F12);
    const QString s = pdfText(pdf);
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("20001 .* 240[.,]10 +0[.,]00 +240[.,]10")))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("2800"))) << "no G/L account in the customers' list";
}

// "Budget" turns the trial balance's period into whole months.
TEST_F(Auswertungen, TheBudgetBoxMakesThePeriodWholeMonths)
{
    waehlen({"&Auswertungen", "&Sachkonten", "S&aldenliste..."});
    TfmBuchhaltungAuswertung* f = fenster(43);
    ASSERT_NE(f, nullptr);
    tippen(f, f->edSLVon, QStringLiteral("15032024"));
    tippen(f, f->edSLBis, QStringLiteral("20042024"));
    f->cbSLBudget->setFocus();
    ASSERT_TRUE(f->cbSLBudget->isEnabled());
    QTest::keyClick(f->cbSLBudget, Qt::Key_Space);
    EXPECT_EQ(datumIn(f->edSLVon), QDate(2024, 3, 1));
    EXPECT_EQ(datumIn(f->edSLBis), QDate(2024, 4, 30));
    // The stored choice back as the other cases expect it.
    QTest::keyClick(f->cbSLBudget, Qt::Key_Space);
}

// A client's form of the trial balance reads every amount of a line, the ten kind sums
// ("EASumme") and the options object ("SaldenListKopf"): every published property, each path
// through the sums and the fiscal year, also in a formula.
TEST_F(Auswertungen, TheClientsTrialBalanceFormReadsTheMonthTheKindSumsAndTheOptions)
{
    const QString pipelines = kontenPipeline();
    const QString kopf = QStringLiteral("    object Kopf: TRHeaderBand\n      Height = 18.0\n");
    const QString s = saldenlisteMitFormular(
        "Saldenliste Monat",
        {{pipelines, pipelines + pipelineText("EASumme") + pipelineText("SaldenListKopf")},
         {kopf, QStringLiteral("    object Kopf: TRHeaderBand\n      Height = 85.0\n")
                    + felderText({{"SaldenListKopf", "VonDatum", ""},
                                  {"SaldenListKopf", "BisDatum", ""},
                                  {"SaldenListKopf", "EndsummeErlaubt", ""},
                                  {"SaldenListKopf", "Summe_Undefiniert.Soll", "#,##0.00"},
                                  {"SaldenListKopf", "Summe_Undefiniert.Haben", "#,##0.00"},
                                  {"SaldenListKopf", "Summe_Undefiniert.SachkontoEAArt_Text", ""},
                                  {"SaldenListKopf", "Buchungsjahr.Bis_Datum", ""},
                                  {"EASumme", "SachkontoEAArt_Text", ""},
                                  {"SaldenListKopf", "Summe_Passiva.SachkontoEAArt", ""},
                                  {"SaldenListKopf", "Sortierung", ""},
                                  {"SaldenListKopf", "Summe_Undefiniert.Soll + Summe_Undefiniert.Haben", ""}},
                                 20)},
         // The opening column shows the credit of the to date's month.
         {QStringLiteral("DataField = 'EB'"), QStringLiteral("DataField = 'HabenMonat'")}},
        "30042024");
    if (HasFailure())
        return;
    // Up to April: the cash 80.00, the bank 120.50 less the April credit 30.25, the revenue
    // 200.50 less the April debit 30.25.
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("2800 .* 30[.,]25 +120[.,]50 +30[.,]25 +90[.,]25")))) << s.toStdString();
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("4000 .* 0[.,]00 +30[.,]25 +200[.,]50 +-170[.,]25")))) << s.toStdString();
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("VonDatum +01[.]01[.]2024")))) << s.toStdString();
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("BisDatum +30[.]04[.]2024"))));
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("EndsummeErlaubt +1")))) << "the whole range";
    // Every account of this client is of kind 0: its sum is the whole list, debit equal to credit.
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Summe_Undefiniert[.]Soll +230[.,]75")))) << s.toStdString();
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Summe_Undefiniert[.]Haben +230[.,]75"))));
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("SachkontoEAArt_Text +Undefiniert"))));
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Summe_Undefiniert[.]SachkontoEAArt_Text\\s+Undefiniert")))) << s.toStdString();
    // The header's fiscal year is the run's.
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Buchungsjahr[.]Bis_Datum +31[.]12[.]2024")))) << s.toStdString();
    // Sum k is of kind k; the window's sort order; both sides of the sum in one formula.
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Summe_Passiva[.]SachkontoEAArt\\s+9\\b")))) << s.toStdString();
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Sortierung\\s+1\\b")))) << s.toStdString();
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Summe_Undefiniert[.]Haben\\s+461[.,]50?\\b")))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("#Fehler"))) << s.toStdString();
}

// The customers' turnover list, chosen on the trial-balance page, with its options dialog: the
// revenue of revenue-relevant invoices by contra account, the cash masked out, kept for every user.
TEST_F(Auswertungen, TheCustomersTurnoverListCountsTheRevenueWithItsOptions)
{
    {
        TBaseBelegart b;
        b.SetKeyID(rechnungArt);
        b.GetPB()->Curr();
        b.fKU_Umsatzrelevant = true;
        gebucht([&] { b.GetPB()->Update(); });
    }
    belegBuchen(rechnungArt, "R201", tag(2024, 5, 3), 0, {{kundeKto, kasse, "7"}});
    // A payment is no turnover.
    belegBuchen(zahlungArt, "Z201", tag(2024, 5, 4), 0, {{kasse, kundeKto, "50"}});
    // The client's form of the list prints the turnover columns.
    // The customers' list prints with the trial balance's standard form.
    std::vector<std::pair<QString, QString>> umsatzFelder;
    for (const char* feld : {"Soll", "Haben", "Saldo"})
        umsatzFelder.emplace_back(QStringLiteral("DataField = '%1'").arg(QLatin1String(feld)),
                                  QStringLiteral("DataField = 'Umsatz_%1'").arg(QLatin1String(feld)));
    const QByteArray body = geaendertesFormular(43, umsatzFelder);
    ASSERT_FALSE(body.isEmpty());
    formular(44, 2, "Umsatzliste", fhSpezifisch, 0, 0, body);

    waehlen({"&Auswertungen", "Kunden", "Sal&denliste..."});
    TfmBuchhaltungAuswertung* f = fenster(44);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->cbUmsatzliste->isVisibleTo(f));
    EXPECT_FALSE(f->cbPersSammel->isVisibleTo(f)) << "a G/L list's option";
    EXPECT_FALSE(f->nbUmsatzlisteFilter->isVisibleTo(f)) << "only while the turnover list is chosen";
    tippen(f, f->edFormular, QStringLiteral("2"));
    QTest::keyClick(f->edFormular, Qt::Key_Tab);
    ASSERT_EQ(f->edFormularBez->text(), QStringLiteral("spz. Umsatzliste"));
    // The adjustment values and the turnover list exclude each other.
    f->cbSaldenBilanz->setFocus();
    QTest::keyClick(f->cbSaldenBilanz, Qt::Key_Space);
    ASSERT_TRUE(f->cbSaldenBilanz->isChecked());
    f->cbUmsatzliste->setFocus();
    QTest::keyClick(f->cbUmsatzliste, Qt::Key_Space);
    ASSERT_TRUE(f->cbUmsatzliste->isChecked());
    EXPECT_FALSE(f->cbSaldenBilanz->isChecked());
    EXPECT_TRUE(f->nbUmsatzlisteFilter->isVisibleTo(f));

    const QString alle = druckeNachPdf(f, tmp.file(QStringLiteral("umsatz.pdf")));
    EXPECT_TRUE(alle.contains(QRegularExpression(QStringLiteral("20001 .* 247[.,]10 +0[.,]00 +247[.,]10")))) << alle.toStdString();

    // The options: a change cancelled is taken back, the cash masked by OK.
    auto optionen = [&](const std::function<void(TfmUmsatzlisteFilter&)>& tun) {
        f->nbUmsatzlisteFilter->setFocus();
        QTest::keyClick(f->nbUmsatzlisteFilter, Qt::Key_Space);
        TfmUmsatzlisteFilter* d = f->findChild<TfmUmsatzlisteFilter*>();
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(d->isVisible());
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Für Kundenumsatzliste"));
        QApplication::setActiveWindow(d);
        tun(*d);
        EXPECT_FALSE(d->isVisible());
    };
    optionen([](TfmUmsatzlisteFilter& d) {
        d.cbSkonto->setFocus();
        QTest::keyClick(d.cbSkonto, Qt::Key_Space);
        d.meKonten->setFocus();
        QTest::keyClicks(d.meKonten, QStringLiteral("27*"));
        QTest::keyClick(d.meKonten, Qt::Key_Escape);
    });
    optionen([](TfmUmsatzlisteFilter& d) {
        EXPECT_FALSE(d.cbSkonto->isChecked()) << "cancelled";
        EXPECT_EQ(d.meKonten->toPlainText(), QString());
        d.meKonten->setFocus();
        QTest::keyClicks(d.meKonten, QStringLiteral("27*"));
        QTest::keyClick(d.meKonten, Qt::Key_F12);
    });
    fenster(44);
    const QString ohneKasse = druckeNachPdf(f, tmp.file(QStringLiteral("ohnekasse.pdf")));
    EXPECT_TRUE(ohneKasse.contains(QRegularExpression(QStringLiteral("20001 .* 240[.,]10 +0[.,]00 +240[.,]10"))))
        << ohneKasse.toStdString();

    // Every user of the client finds the mask again (the box back as the other cases expect it).
    f->cbUmsatzliste->setFocus();
    QTest::keyClick(f->cbUmsatzliste, Qt::Key_Space);
    EXPECT_FALSE(f->nbUmsatzlisteFilter->isVisibleTo(f));
    TfmBuchhaltungAuswertung::AlleSchliessen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    benutzer("GAST");
    const auto zurueck = qScopeGuard([] { benutzer("BUCHHALTER"); });
    waehlen({"&Auswertungen", "Kunden", "Sal&denliste..."});
    f = fenster(44);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->UmsatzlisteFilter()->Konten(), QStringList {QStringLiteral("27*")});
}

// "nur aktuelle Personensammelk." leaves the G/L trial balance to the collective accounts that
// carry personal accounts this year.
TEST_F(Auswertungen, TheGLTrialBalanceCanListOnlyTheCurrentPersonalCollectiveAccounts)
{
    TBaseSaldoJahr sj;
    ASSERT_TRUE(jahrSaldo(sj, j2024, kundeKto));
    sj.fPers_EBKonto_ID = debitoren;
    gebucht([&] { sj.GetPB()->Update(); });
    TKonto d;
    ASSERT_TRUE(OPLiesID(d, debitoren));
    const QString sammel = d.LKtonr().trimmed();
    waehlen({"&Auswertungen", "&Sachkonten", "S&aldenliste..."});
    TfmBuchhaltungAuswertung* f = fenster(43);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->cbUmsatzliste->isVisibleTo(f)) << "a customers' and vendors' option";
    ASSERT_TRUE(f->cbPersSammel->isVisibleTo(f));
    f->cbMitNull->setFocus();
    QTest::keyClick(f->cbMitNull, Qt::Key_Space);
    f->cbPersSammel->setFocus();
    QTest::keyClick(f->cbPersSammel, Qt::Key_Space);
    const QString s = druckeNachPdf(f, tmp.file(QStringLiteral("sammel.pdf")));
    EXPECT_TRUE(s.contains(sammel)) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("2800")) || s.contains(QStringLiteral("4000"))) << s.toStdString();
    // The user's stored choice back as the other cases expect it.
    f->cbMitNull->setFocus();
    QTest::keyClick(f->cbMitNull, Qt::Key_Space);
}

TEST_F(Auswertungen, TheAccountSheetPrintsTheAccountsMovementsWithItsBalance)
{
    EXPECT_FALSE(KontoClearCache) << "the program starts with the report formulas' setting of the account cache";
    waehlen({"&Auswertungen", "&Sachkonten", "&Kontoblätter..."});
    TfmBuchhaltungAuswertung* f = fenster(17);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->edFormularBez->text(), QStringLiteral("Kontoblatt"));
    // The old cash-report form of the account sheet points to the cash report's own entry; the
    // sheet keeps its proposed form.
    tippen(f, f->edFormular, QStringLiteral("5"));
    ui.services.ExpectMessage(QStringLiteral("Der Kassabericht kann jetzt direkt über den Menüpunkt "
                                             "\"Auswertungen->Sachkonten->Kassabericht...\" gedruckt werden!"),
                              mrOk);
    QTest::keyClick(f->edFormular, Qt::Key_Tab);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(f->edFormular->text(), QStringLiteral("1"));
    tippen(f, f->edKBKontoVon, QStringLiteral("2800"));
    tippen(f, f->edKBKontoBis, QStringLiteral("2800"));
    const QString pdf = tmp.file(QStringLiteral("blatt.pdf"));
    nachPdf(pdf);
    buchenDTaste(f, Qt::Key_F12);
    const QString k = pdfText(pdf);
    EXPECT_TRUE(KontoClearCache) << "the sheet reads its accounts fresh";
    EXPECT_TRUE(k.contains(QStringLiteral("Miete"))) << k.toStdString();
    EXPECT_TRUE(k.contains(QStringLiteral("Gutschrift")));
    EXPECT_TRUE(k.contains(QRegularExpression(QStringLiteral("Gutschrift .* 30[.,]25 +90[.,]25")))) << k.toStdString();
    EXPECT_FALSE(k.contains(QStringLiteral("Barverkauf"))) << "only the bank's own movements";
    EXPECT_TRUE(f->edKBKontoVon->text().isEmpty()) << "a printed sheet empties the account edits";

    // The journals' single-account sheet prints the account's kind: the customer's sheet.
    waehlen({"&Auswertungen", "&Journale", "&Kontoblatt..."});
    TfmBuchhaltungAuswertung* einzeln = fenster(17, true);
    ASSERT_NE(einzeln, nullptr);
    EXPECT_FALSE(einzeln->edKBKontoBis->isVisibleTo(einzeln));
    tippen(einzeln, einzeln->edKBKontoVon, QStringLiteral("20001"));
    const QString kunde = tmp.file(QStringLiteral("kunde.pdf"));
    nachPdf(kunde);
    buchenDTaste(einzeln, Qt::Key_F12);
    EXPECT_EQ(einzeln->InternalMode, 46);
    EXPECT_TRUE(pdfText(kunde).contains(QRegularExpression(QStringLiteral("R200 .* 240[.,]10")))) << pdfText(kunde).toStdString();

    // An account that does not exist is not printed.
    ASSERT_EQ(fenster(17, true), einzeln);
    tippen(einzeln, einzeln->edKBKontoVon, QStringLiteral("4711"));
    ui.services.ExpectMessage(QStringLiteral("Bitte ein Konto auswählen!"), mrOk);
    buchenDTaste(einzeln, Qt::Key_F12);
}

// In the single account's window F6, F7 and F8 in the account edit open the account search over
// the customers, the vendors or the G/L accounts; the account chosen goes into the edit.
TEST_F(Auswertungen, TheSingleAccountsF6F7AndF8SearchCustomersVendorsOrGLAccounts)
{
    lieferant("30001");
    TKontosuche::McAlleErneuern();
    waehlen({"&Auswertungen", "&Journale", "&Kontoblatt..."});
    TfmBuchhaltungAuswertung* f = fenster(17, true);
    ASSERT_NE(f, nullptr);
    const struct {
        Qt::Key taste;
        int art;
    } faelle[] = {{Qt::Key_F6, 0}, {Qt::Key_F7, 1}, {Qt::Key_F8, 2}};
    for (const auto& c : faelle) {
        SCOPED_TRACE(c.art);
        f->edKBKontoVon->clear();
        QString gewaehlt;
        ui.services.ExpectModal(QStringLiteral("fmKontoSucheB"), [&](TFormBase* form) {
            auto* b = dynamic_cast<TFormCustomBrowse*>(form);
            ASSERT_NE(b, nullptr);
            QApplication::setActiveWindow(b);
            b->lvData->setFocus();
            auto* z = dynamic_cast<TKontosuche*>(b->lvData->GetSelectedRec());
            ASSERT_NE(z, nullptr);
            EXPECT_EQ(int(z->fKontoart), c.art) << "the search of the key's kind";
            gewaehlt = z->LKtonr().trimmed();
            QTest::keyClick(b->lvData, Qt::Key_Return);
        });
        f->edKBKontoVon->setFocus();
        QTest::keyClick(f->edKBKontoVon, c.taste);
        EXPECT_EQ(ui.services.Pending(), 0);
        ASSERT_FALSE(gewaehlt.isEmpty());
        EXPECT_EQ(f->edKBKontoVon->text(), gewaehlt);
    }
}

// "eigene Seite pro Konto" decides whether each account of the sheet starts a page of its own.
TEST_F(Auswertungen, EachAccountStartsAPageOnlyWithItsOwnPagePerAccount)
{
    waehlen({"&Auswertungen", "&Sachkonten", "&Kontoblätter..."});
    TfmBuchhaltungAuswertung* f = fenster(17);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(kassaUndBankSeiten(f, false), 1) << "both accounts on one page";
    EXPECT_EQ(kassaUndBankSeiten(f, true), 2) << "the bank account on a page of its own";
}

// A form's stored event names become the routines the program offers; a name the program does
// not know is a read error of the form, which still loads and prints.
TEST_F(Auswertungen, AFormsStoredEventNamesBecomeTheProgramsRoutines)
{
    const QByteArray body = geaendertesFormular(
        17, {{QStringLiteral(": TPipelineMgr\n"),
              QStringLiteral(": TPipelineMgr\n  OnBeforePrint = TStaticKontoData.OnBeforePrint\n  OnAfterPrint = KeineRoutine\n")}});
    ASSERT_FALSE(body.isEmpty());
    const int32_t id = formular(17, 7, "Kontoblatt benannt", fhSpezifisch, 0, 17, body);
    TFormular form;
    form.SetKeyID(id);
    form.GetPB()->Get(5);
    ASSERT_EQ(form.GetPB()->status(), 0);
    QStringList fehler;
    std::unique_ptr<TPipelineMgr> m = ListenDruck::LadePipelineMgr(&form, 17, nullptr, &fehler);
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(bool(m->onBeforePrint)) << "the account sheet's routine by its name";
    EXPECT_FALSE(bool(m->onAfterPrint));
    EXPECT_EQ(fehler, QStringList {QStringLiteral("OnAfterPrint = KeineRoutine: Diese Routine gibt es im Programm nicht.")});

    // The form with a name the program does not know still prints from the window.
    TfmBuchhaltungAuswertung* f = mitFormular({"&Auswertungen", "&Sachkonten", "&Kontoblätter..."}, 17, "7", "spz. Kontoblatt benannt");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(kassaUndBankSeiten(f, false), 1);
}

// A before-print routine the form names itself runs at every output, and the account sheet's own
// page per account runs beside it.
TEST_F(Auswertungen, AFormsOwnBeforePrintRoutineRunsBesideThePagePerAccount)
{
    int gelaufen = 0;
    bool seiteSchonGesetzt = false;
    ReportRoutines::RegisterPrintRoutine(QStringLiteral("EigeneVorDruck"), [&](TPipelineMgr& m) {
        ++gelaufen;
        const std::vector<TRGroup*> g = m.Report() ? m.Report()->Groups() : std::vector<TRGroup*> {};
        seiteSchonGesetzt = !g.empty() && g.front()->Bool(QStringLiteral("NewPage"));
    });
    const auto weg = qScopeGuard([] { ReportRoutines::Unregister(QStringLiteral("EigeneVorDruck")); });
    const QByteArray body = geaendertesFormular(
        17, {{QStringLiteral(": TPipelineMgr\n"), QStringLiteral(": TPipelineMgr\n  OnBeforePrint = EigeneVorDruck\n")}});
    ASSERT_FALSE(body.isEmpty());
    formular(17, 8, "Kontoblatt eigene Routine", fhSpezifisch, 0, 17, body);

    TfmBuchhaltungAuswertung* f = mitFormular({"&Auswertungen", "&Sachkonten", "&Kontoblätter..."}, 17, "8", "spz. Kontoblatt eigene Routine");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(kassaUndBankSeiten(f, true), 2) << "the page per account still applies";
    EXPECT_EQ(gelaufen, 1) << "the form's routine";
    EXPECT_TRUE(seiteSchonGesetzt) << "after the page per account was set";
    EXPECT_EQ(kassaUndBankSeiten(f, false), 1);
    EXPECT_EQ(gelaufen, 2);
    EXPECT_FALSE(seiteSchonGesetzt);
}

// The customer is kept in dollars: beside the invoice in euro a dollar invoice is typed in the
// booking dialog, 100 dollars at 1.25, booked at 80 euro.
class FremdwaehrungsKontoblatt : public Auswertungen {
protected:
    void weitereBelege() override
    {
        kursSaetze(usd, 1.25, 1.25);
        buchenDKundeAendern([&](TBaseKunde& ku) { ku.fWaehrung_1_ID = usd; });
        Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), dialog->edBelegdatum);
        for (const char* f : {"10062024", "1", "D1", "20001", "4000"}) {
            buchenDTippen(dialog, QString::fromLatin1(f));
            buchenDTaste(dialog, Qt::Key_Return);
        }
        ASSERT_TRUE(dialog->isMitFremdWaehrung);
        buchenDUeberschreiben(dialog, TfmBuchenD::ZweiteZeile(dialog->beBrutto), QStringLiteral("100"));
        QTest::mouseClick(dialog->edText, Qt::LeftButton);
        buchenDTippen(dialog, QStringLiteral("Dollar"));
        buchenDTaste(dialog, Qt::Key_Return);
    }
    // Prints the sheet of one account from the window to the preview; the lines the run computed
    // for it are kept.
    std::vector<TKontoBlattDetailData> blatt(TfmBuchhaltungAuswertung* f, const char* nr)
    {
        std::vector<TKontoBlattDetailData> zeilen;
        inVorschau([&] {
            TKontoBlattBerechnung* b = glbKontoBlattBerechnung();
            EXPECT_NE(b, nullptr) << "the run's computation";
            if (b && !b->Konten().empty())
                zeilen = b->Konto(b->Konten().front()).Zeilen;
        });
        tippen(f, f->edKBKontoVon, QString::fromLatin1(nr));
        if (f->edKBKontoBis->isVisibleTo(f))
            tippen(f, f->edKBKontoBis, QString::fromLatin1(nr));
        f->cbVorschau->setChecked(true);
        buchenDTaste(f, Qt::Key_F12);
        return zeilen;
    }
    static std::vector<QString> arten(const std::vector<TKontoBlattDetailData>& zeilen)
    {
        std::vector<QString> r;
        for (const auto& z : zeilen)
            r.push_back(z.DatenTyp + (z.WaehrungID != 0 ? z.Waehrung : QString()));
        return r;
    }
};

TEST_F(FremdwaehrungsKontoblatt, ForeignCurrenciesApartSumEachCurrencyAndKeepTheBalanceInEuro)
{
    waehlen({"&Auswertungen", "Kunden", "&Kontoblätter..."});
    TfmBuchhaltungAuswertung* f = fenster(46);
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->cbKBMitFW, nullptr);
    EXPECT_EQ(f->cbKBMitFW->text(), QStringLiteral("mit F&remdwährung"));
    EXPECT_FALSE(f->cbKBMitFW->isChecked());

    // In euro only: the dollar invoice at its 80 euro, one closing sum, the plain total.
    auto z = blatt(f, "20001");
    EXPECT_EQ(arten(z), (std::vector<QString> {"D", "D", "S", "G"}));
    ASSERT_EQ(z.size(), 4u);
    EXPECT_EQ(z[1].Soll, C("80"));
    EXPECT_EQ(z[1].Saldo, C("320.10"));

    // Currencies apart: the dollar line in dollars, the balance in euro, a sum per currency.
    f->cbKBMitFW->setFocus();
    QTest::keyClick(f->cbKBMitFW, Qt::Key_Space);
    ASSERT_TRUE(f->cbKBMitFW->isChecked());
    z = blatt(f, "20001");
    EXPECT_EQ(arten(z), (std::vector<QString> {"D", "DUSD", "S", "SUSD", "G"}));
    ASSERT_EQ(z.size(), 5u);
    EXPECT_EQ(z[0].Soll, C("240.10"));
    EXPECT_EQ(z[1].Soll, C("100"));
    EXPECT_EQ(z[1].Saldo, C("320.10")) << "the running balance stays in euro";
    EXPECT_EQ(z[1].SollUmsatz, C("320.10"));
    EXPECT_EQ(z[2].Soll, C("240.10"));
    EXPECT_TRUE(z[2].ErsterUmsatz);
    EXPECT_EQ(z[3].Soll, C("100"));
    EXPECT_EQ(z[3].Saldo, C("100"));
    EXPECT_FALSE(z[3].ErsterUmsatz);
    EXPECT_EQ(z[4].Soll, C("320.10"));
    EXPECT_EQ(z[4].Saldo, C("320.10"));
    // The print names the dollar amounts and sums the account in euro.
    const QString text = vorschau.join(u'|');
    EXPECT_TRUE(vorschau.contains(QStringLiteral("USD"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Dollar.*USD.*100[.,]00.*320[.,]10")))) << text.toStdString();
    EXPECT_TRUE(vorschau.contains(QStringLiteral("Summe Konto")));
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("340[.,]10")))) << "no sum mixes dollars into euro";

    // An account in euro alone: its single closing sum says no more than the total line.
    waehlen({"&Auswertungen", "&Sachkonten", "&Kontoblätter..."});
    TfmBuchhaltungAuswertung* s = fenster(17);
    ASSERT_NE(s, nullptr);
    s->cbKBMitFW->setFocus();
    QTest::keyClick(s->cbKBMitFW, Qt::Key_Space);
    z = blatt(s, "2800");
    EXPECT_EQ(arten(z), (std::vector<QString> {"D", "D", "U"}));
    ASSERT_FALSE(z.empty());
    EXPECT_EQ(z.back().Saldo, C("90.25"));

    // The box is kept with the page's settings: the reopened customers' sheet keeps the
    // currencies apart.
    QPointer<TfmBuchhaltungAuswertung> alt = f;
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(alt.isNull()) << "the window was closed";
    waehlen({"&Auswertungen", "Kunden", "&Kontoblätter..."});
    f = fenster(46);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->cbKBMitFW->isChecked());
    EXPECT_EQ(arten(blatt(f, "20001")), (std::vector<QString> {"D", "DUSD", "S", "SUSD", "G"}));
}

// A form for the foreign currencies alone ("nur FW" or "nur Fremdwährung" in its name) keeps the
// currencies apart without the box, and only lines in the account's own currency (the dollar)
// carry the marks of the account's first line; another form in euro alone.
TEST_F(FremdwaehrungsKontoblatt, AFormForTheForeignCurrencyAloneMarksOnlyTheAccountsCurrency)
{
    formular(46, 5, "Kontoblatt nur FW", fhSpezifisch, 0, 17);
    formular(46, 6, "Kontoblatt nur Fremdwährung", fhSpezifisch, 0, 17);
    formular(46, 7, "Kontoblatt Kunden", fhSpezifisch, 0, 17);
    waehlen({"&Auswertungen", "Kunden", "&Kontoblätter..."});
    TfmBuchhaltungAuswertung* f = fenster(46);
    ASSERT_NE(f, nullptr);
    // Whatever the user kept: the box is off.
    ankreuzen(f->cbKBMitFW, false);
    const struct {
        const char* code;
        std::vector<QString> arten;
        // The line that starts the account.
        size_t erste;
    } faelle[] = {
        {"5", {"D", "DUSD", "S", "SUSD", "G"}, 1},
        {"6", {"D", "DUSD", "S", "SUSD", "G"}, 1},
        {"7", {"D", "D", "S", "G"}, 0},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.code);
        tippen(f, f->edFormular, QString::fromLatin1(fall.code));
        QTest::keyClick(f->edFormular, Qt::Key_Tab);
        const std::vector<TKontoBlattDetailData> z = blatt(f, "20001");
        fenster(46);
        EXPECT_EQ(arten(z), fall.arten);
        for (size_t i = 0; i < z.size(); ++i)
            EXPECT_EQ(z[i].ErsteZeileAufKonto, i == fall.erste) << i;
    }
}

// A form reads each path through a line's movement below "KontoBewegung.", also in a formula: the
// bank's rent and credit note by their movements' amounts.
TEST_F(Auswertungen, TheSheetsFormReadsThePathsThroughEachLinesMovement)
{
    const QString pdf = kontoblattMitFormular(
        "Kontoblatt Pfade",
        {{QStringLiteral("DataField = 'Beleg'\n"), QStringLiteral("DataField = 'KontoBewegung.Konto_Betrag.Betrag_Primaer * 10'\n")},
         {QStringLiteral("DataField = 'Gegenkonto'\n"),
          QStringLiteral("DataField = 'KontoBewegung.Konto_Betrag.Betrag_Primaer'\n        DisplayFormat = '#,##0.000'\n")}},
        "2800", "2800");
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(pdf.contains(QRegularExpression(QStringLiteral("1[.,]?205[.,]00 +Miete +120[.,]500 +120[.,]50")))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QRegularExpression(QStringLiteral("302[.,]50 +Gutschrift +30[.,]250")))) << pdf.toStdString();
    EXPECT_FALSE(pdf.contains(QStringLiteral("#Fehler"))) << pdf.toStdString();
}

// A form reads the movement of each line through "KontoBewegung.": printed with contra lines, the
// rent's gross bank movement answers with its revenue side's VAT rate and the tax in its net.
TEST_F(Auswertungen, TheSheetsFormReadsEachLinesMovementAsTheSheetShowsIt)
{
    // The rent: 100.42 net and 20.08 tax on the bank, its revenue side at 20 %.
    const int32_t detail = qktest::MandantTestDb::Insert<TBaseUVADetail>([](TBaseUVADetail& d) {
        d.fCode = 62;
        d.SMwst_Art_Nr(maUmsatzsteuer);
    })->fID;
    std::vector<int32_t> miete;
    {
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            if (m.LBelegnummer_Alt().trimmed() == QLatin1String("R100"))
                miete.push_back(int32_t(m.fID));
    }
    int geaendert = 0;
    for (int32_t id : miete)
        gebucht([&] {
            TBaseKontoBewegung m;
            ASSERT_TRUE(OPLiesID(m, id));
            if (int32_t(m.fKonto_ID) == bank) {
                m.SBetragstyp_Nr(btBrutto);
                m.fNetto_KB = m.fNetto_KB_Euro = m.fNetto_KB_Fremd = C("100.42");
                m.fMwst_KB = m.fMwst_KB_Euro = m.fMwst_KB_Fremd = C("20.08");
            } else {
                m.fUVA_Detail_ID = detail;
                m.SMwst_Art_Nr(maUmsatzsteuer);
                m.fMwst_Prozent = C("20");
            }
            m.GetPB()->Update();
            ASSERT_EQ(m.GetPB()->status(), 0);
            ++geaendert;
        });
    ASSERT_EQ(geaendert, 2);
    // The voucher column shows the movement's VAT rate, the contra column its net amount.
    const QByteArray body = geaendertesFormular(
        17, {{QStringLiteral("DataField = 'Beleg'\n"), QStringLiteral("DataField = 'KontoBewegung.Mwst_Prozent'\n        DisplayFormat = '#0.0'\n")},
             {QStringLiteral("DataField = 'Gegenkonto'\n"), QStringLiteral("DataField = 'KontoBewegung.Netto_KB'\n        DisplayFormat = '#,##0.00'\n")}});
    ASSERT_FALSE(body.isEmpty());
    formular(17, 9, "Kontoblatt Bewegung", fhSpezifisch, 0, 17, body);
    TfmBuchhaltungAuswertung* f = mitFormular({"&Auswertungen", "&Sachkonten", "&Kontoblätter..."}, 17, "9", "spz. Kontoblatt Bewegung");
    ASSERT_NE(f, nullptr);
    const struct {
        bool zeilen;
        const char* erwartet;
    } faelle[] = {
        {false, "15[.]03[.]2024 +0[.,]0 +Miete +100[.,]42 +120[.,]50 +120[.,]50"},
        {true, "15[.]03[.]2024 +20[.,]0 +Miete +120[.,]50 +120[.,]50 +120[.,]50"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.zeilen);
        ankreuzen(f->cbGegenkonten, fall.zeilen);
        if (fall.zeilen)
            ankreuzen(f->cbGegenkontenAlsZeile, true);
        tippen(f, f->edKBKontoVon, QStringLiteral("2800"));
        tippen(f, f->edKBKontoBis, QStringLiteral("2800"));
        const QString pdf = druckeNachPdf(f, tmp.file(QStringLiteral("bewegung%1.pdf").arg(int(fall.zeilen))));
        EXPECT_TRUE(pdf.contains(QRegularExpression(QString::fromLatin1(fall.erwartet)))) << pdf.toStdString();
        EXPECT_TRUE(pdf.contains(QRegularExpression(QStringLiteral("Gutschrift .*30[.,]25 +90[.,]25")))) << pdf.toStdString();
    }
    // The stored rent movement is as it was.
    TKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
        if (m.LBelegnummer_Alt().trimmed() == QLatin1String("R100") && int32_t(m.fKonto_ID) == bank) {
            EXPECT_EQ(m.LBetragstyp_Nr(), btBrutto);
            EXPECT_EQ(Currency(m.fMwst_KB), C("20.08"));
        }
}

// The carry-forward of a sheet that starts within the year, typed as the from date: per currency
// what was booked before that day, the dollars of the invoice's own day listed, not carried.
TEST_F(FremdwaehrungsKontoblatt, ASheetFromWithinTheYearCarriesEachCurrencyForward)
{
    waehlen({"&Auswertungen", "Kunden", "&Kontoblätter..."});
    TfmBuchhaltungAuswertung* f = fenster(46);
    ASSERT_NE(f, nullptr);
    ankreuzen(f->cbKBMitFW, true);
    const struct {
        const char* von;
        std::vector<QString> arten;
        // The carry-forward lines in their currency.
        std::vector<Currency> vortraege;
    } faelle[] = {
        {"10062024", {"V", "DUSD", "S", "SUSD", "G"}, {C("240.10")}},
        {"11062024", {"V", "VUSD", "S", "SUSD", "G"}, {C("240.10"), C("100")}},
        {"01072024", {"V", "VUSD", "S", "SUSD", "G"}, {C("240.10"), C("100")}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.von);
        tippen(f, f->edKBVon, QString::fromLatin1(fall.von));
        const std::vector<TKontoBlattDetailData> z = blatt(f, "20001");
        fenster(46);
        EXPECT_EQ(arten(z), fall.arten);
        std::vector<Currency> vortraege;
        for (const auto& l : z)
            if (l.DatenTyp == QLatin1String("V"))
                vortraege.push_back(l.Soll - l.Haben);
        EXPECT_EQ(vortraege, fall.vortraege);
        ASSERT_FALSE(z.empty());
        EXPECT_EQ(z.back().Saldo, C("320.10")) << "240.10 and the dollars' 80 euro";
    }
    // The same sheet to PDF: both carry-forwards and the balance in euro.
    tippen(f, f->edKBVon, QStringLiteral("11062024"));
    tippen(f, f->edKBKontoVon, QStringLiteral("20001"));
    tippen(f, f->edKBKontoBis, QStringLiteral("20001"));
    const QString pdf = druckeNachPdf(f, tmp.file(QStringLiteral("vortrag.pdf")));
    EXPECT_TRUE(pdf.contains(QRegularExpression(QStringLiteral("Übertrag.* 240[.,]10 +240[.,]10")))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QRegularExpression(QStringLiteral("Übertrag.*USD.* 100[.,]00 +320[.,]10")))) << pdf.toStdString();
}

// A schilling client whose bank account changes over to the euro now: the opening balance that
// 2023 left in schilling opens the euro column of the sheet kept apart by currency.
class UmstellungsKontoblatt : public Auswertungen {
protected:
    UmstellungsKontoblatt() { schillingBuch = true; }
    void weitereBelege() override
    {
        // 1,376.03 schilling, 100.00 euro, booked in 2023.
        belegBuchen(rechnungArt, "A23", tag(2023, 12, 1), j2023, {{bank, erloes, "1376.03"}}, [](TBaseKontoBewegung& m) {
            m.fNetto_KB_Euro = C("100.00");
        });
        sachkontoAendern(bank, [](TBaseSachkonto& sk) { sk.SWaehrung_Auto_Nr(aeJetzt); });
    }
};

TEST_F(UmstellungsKontoblatt, TheOpeningInTheAccountsOldCurrencyIsShownInTheNewOne)
{
    waehlen({"&Auswertungen", "&Sachkonten", "&Kontoblätter..."});
    TfmBuchhaltungAuswertung* f = fenster(17);
    ASSERT_NE(f, nullptr);
    tippen(f, f->edKBVon, QStringLiteral("01012024"));
    auto blatt = [&](bool fw) {
        ankreuzen(f->cbKBMitFW, fw);
        std::vector<TKontoBlattDetailData> zeilen;
        inVorschau([&] {
            if (TKontoBlattBerechnung* b = glbKontoBlattBerechnung(); b && !b->Konten().empty())
                zeilen = b->Konto(b->Konten().front()).Zeilen;
        });
        tippen(f, f->edKBKontoVon, QStringLiteral("2800"));
        tippen(f, f->edKBKontoBis, QStringLiteral("2800"));
        buchenDTaste(f, Qt::Key_F12);
        fenster(17);
        std::vector<QString> r;
        for (const auto& z : zeilen)
            r.push_back(z.DatenTyp + (z.WaehrungID != 0 ? z.Waehrung : QString()) + u' '
                        + QString::number((z.Soll - z.Haben).ToDouble(), 'f', 2) + u' ' + QString::number(z.Saldo.ToDouble(), 'f', 2));
        return r;
    };
    // Currencies apart: the opening in euro, its schilling in the running balance; the euro
    // closing sum holds it, the schilling sum the year's movements.
    EXPECT_EQ(blatt(true), (std::vector<QString> {"EEUR 100.00 1376.03", "D 120.50 1496.53", "D -30.25 1466.28", "S 90.25 90.25",
                                                  "SEUR 100.00 100.00", "G 1466.28 1466.28"}));
    // In the book currency alone it is the schilling opening.
    EXPECT_EQ(blatt(false), (std::vector<QString> {"E 1376.03 1376.03", "D 120.50 1496.53", "D -30.25 1466.28", "S 1466.28 1466.28",
                                                   "G 1466.28 1466.28"}));
    ankreuzen(f->cbKBMitFW, true);
    tippen(f, f->edKBKontoVon, QStringLiteral("2800"));
    tippen(f, f->edKBKontoBis, QStringLiteral("2800"));
    const QString pdf = druckeNachPdf(f, tmp.file(QStringLiteral("umstellung.pdf")));
    EXPECT_TRUE(pdf.contains(QRegularExpression(QStringLiteral("Eröffnungsbilanz +EUR +") + QRegularExpression::escape(qktest::Zahl("100.00")) + QStringLiteral(" +")
                                                   + QRegularExpression::escape(qktest::Zahl("1,376.03"))))) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QRegularExpression(QStringLiteral("Gutschrift .* ") + QRegularExpression::escape(qktest::Zahl("30.25")) + QStringLiteral(" +")
                                                   + QRegularExpression::escape(qktest::Zahl("1,466.28"))))) << pdf.toStdString();
}

// The customers' sheet of items with a delivery block proposes the last week; another form
// brings the fiscal year back.
TEST_F(Auswertungen, TheDeliveryBlockSheetProposesTheLastWeek)
{
    formular(46, 5, "Kontoblatt - Kunden mit OP (Liefersperre)", fhSpezifisch, 0, 17);
    formular(46, 6, "Kontoblatt Kunden", fhSpezifisch, 0, 17);
    waehlen({"&Auswertungen", "Kunden", "&Kontoblätter..."});
    TfmBuchhaltungAuswertung* f = fenster(46);
    ASSERT_NE(f, nullptr);
    const auto nehmen = [&](const char* code) {
        tippen(f, f->edFormular, QString::fromLatin1(code));
        QTest::keyClick(f->edFormular, Qt::Key_Tab);
    };
    nehmen("5");
    EXPECT_EQ(datumIn(f->edKBBis), QDate::currentDate());
    EXPECT_EQ(datumIn(f->edKBVon), QDate::currentDate().addDays(-7));
    // Changed by hand, the dates stay while the same form is left again.
    tippen(f, f->edKBVon, QStringLiteral("01012024"));
    nehmen("5");
    EXPECT_EQ(datumIn(f->edKBVon), QDate(2024, 1, 1));
    nehmen("6");
    EXPECT_EQ(f->edFormularBez->text(), QStringLiteral("spz. Kontoblatt Kunden"));
    EXPECT_EQ(datumIn(f->edKBVon), QDate(2024, 1, 1));
    EXPECT_EQ(datumIn(f->edKBBis), QDate(2024, 12, 31));
}

// "nur Zahlungen" on a customer's sheet lists the settlements alone; "nur &Um-/Nachbuchungen"
// has no day or month sums.
TEST_F(Auswertungen, TheAccountSheetCanListOnlyPaymentsOrOnlyAdjustments)
{
    const auto zahlung = belegBuchen(zahlungArt, "Z201", tag(2024, 5, 10), 0, {{kasse, kundeKto, "100"}});
    // The payment settles the invoice's item.
    const int32_t posten = op(kundeKto, "R200", tag(2024, 5, 2));
    qktest::MandantTestDb::Insert<TBaseOPBewegung>([&](TBaseOPBewegung& m) {
        m.fOPHeader_ID = posten;
        m.fKontoBew_ID = zahlung[0].second;
        m.fFindIt = ++findIt;
    });
    waehlen({"&Auswertungen", "Kunden", "&Kontoblätter..."});
    TfmBuchhaltungAuswertung* f = fenster(46);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->cbNurZahlungen->isVisibleTo(f));
    tippen(f, f->edKBKontoVon, QStringLiteral("20001"));
    tippen(f, f->edKBKontoBis, QStringLiteral("20001"));
    const QString alle = druckeNachPdf(f, tmp.file(QStringLiteral("alle.pdf")));
    EXPECT_TRUE(alle.contains(QStringLiteral("R200")) && alle.contains(QStringLiteral("Z201"))) << alle.toStdString();
    tippen(f, f->edKBKontoVon, QStringLiteral("20001"));
    tippen(f, f->edKBKontoBis, QStringLiteral("20001"));
    f->cbNurZahlungen->setFocus();
    QTest::keyClick(f->cbNurZahlungen, Qt::Key_Space);
    const QString zahlungen = druckeNachPdf(f, tmp.file(QStringLiteral("zahlungen.pdf")));
    EXPECT_TRUE(zahlungen.contains(QStringLiteral("Z201"))) << zahlungen.toStdString();
    EXPECT_FALSE(zahlungen.contains(QStringLiteral("R200"))) << "the invoice is no settlement";

    // The G/L sheet has no settlements to choose; its adjustment view takes the sums off.
    waehlen({"&Auswertungen", "&Sachkonten", "&Kontoblätter..."});
    TfmBuchhaltungAuswertung* g = fenster(17);
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->cbNurZahlungen->isVisibleTo(g));
    ASSERT_TRUE(g->cbTagMonatsSummen->isChecked());
    g->cbUmNachbuchung->setFocus();
    QTest::keyClick(g->cbUmNachbuchung, Qt::Key_Space);
    EXPECT_FALSE(g->cbTagMonatsSummen->isChecked());
    EXPECT_FALSE(g->cbTagMonatsSummen->isEnabled());
    // No adjustment movement on the cash: nothing to print.
    tippen(g, g->edKBKontoVon, QStringLiteral("2700"));
    tippen(g, g->edKBKontoBis, QStringLiteral("2700"));
    const QString um = druckeNachPdf(g, tmp.file(QStringLiteral("um.pdf")));
    EXPECT_FALSE(um.contains(QStringLiteral("R101"))) << um.toStdString();
    g->cbUmNachbuchung->setFocus();
    QTest::keyClick(g->cbUmNachbuchung, Qt::Key_Space);
    EXPECT_TRUE(g->cbTagMonatsSummen->isEnabled());
    g->cbTagMonatsSummen->setFocus();
    QTest::keyClick(g->cbTagMonatsSummen, Qt::Key_Space);
}

TEST_F(Auswertungen, TheAccountSheetAddsThePaymentPurposeWhenChecked)
{
    // The rent voucher carries a payment purpose and reference.
    const int32_t zweck = qktest::MandantTestDb::Insert<TBaseVerwendungszweck>([](TBaseVerwendungszweck& v) {
                              v.SVerwendungszweck(QStringLiteral("Zweck Quartal 1"));
                              v.SZahlungsreferenz(QStringLiteral("RF18 4711"));
                          })->fID;
    bool gefunden = false;
    gebucht([&] {
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0 && !gefunden; h.GetPB()->Next())
            if (h.LBelegnummer_Alt().trimmed() == QLatin1String("R100")) {
                h.fVerwendungszweck_ID = zweck;
                h.GetPB()->Update();
                gefunden = true;
            }
    });
    ASSERT_TRUE(gefunden);

    waehlen({"&Auswertungen", "&Sachkonten", "&Kontoblätter..."});
    TfmBuchhaltungAuswertung* f = fenster(17);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->cbVerwendungszweck->text(), QStringLiteral("mit Verwendungszweck"));
    EXPECT_FALSE(f->cbVerwendungszweck->isChecked());
    const auto blatt = [&](const char* name) {
        tippen(f, f->edKBKontoVon, QStringLiteral("2800"));
        tippen(f, f->edKBKontoBis, QStringLiteral("2800"));
        return druckeNachPdf(f, tmp.file(QString::fromLatin1(name)));
    };
    QString k = blatt("ohne.pdf");
    EXPECT_TRUE(k.contains(QStringLiteral("Miete"))) << k.toStdString();
    EXPECT_FALSE(k.contains(QStringLiteral("Zweck Quartal 1")));
    f->cbVerwendungszweck->setFocus();
    QTest::keyClick(f->cbVerwendungszweck, Qt::Key_Space);
    k = blatt("mit.pdf");
    EXPECT_TRUE(k.contains(QStringLiteral("Zweck Quartal 1"))) << k.toStdString();
    EXPECT_TRUE(k.contains(QStringLiteral("RF18 4711")));
    EXPECT_FALSE(k.contains(QStringLiteral("Barverkauf"))) << "only the bank's own movements";
}

// The entry protocol with "Filter &verwenden": the stored movement filter of the list picks the
// vouchers.
TEST_F(Auswertungen, TheEntryProtocolsStoredFilterPicksTheVouchers)
{
    waehlen({"&Auswertungen", "&Journale", "&Erfassungsprotokoll..."});
    TfmBuchhaltungAuswertung* f = fenster(42);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->cbUseJFilter->isEnabled());
    QStringList seiten;
    filterTippen(ui, f->nbJFilter, {}, &seiten);
    EXPECT_EQ(seiten, QStringList({QStringLiteral("Erfassugnsprotokoll-Filter_JH"), QStringLiteral("Erfassugnsprotokoll-Filter_JZ"),
                                   QStringLiteral("Erfassugnsprotokoll-Filter_KB")}));
    const TValFilterBedingung r101 {QStringLiteral("Belegnummer_Alt"), QStringLiteral("R101"), QStringLiteral("R101")};
    const TFilterFall faelle[] = {
        {"movements", {{}, {}, {r101}}, true, {"R101"}, {"R100", "R102"}},
        {"stored but not used", {{}, {}, {r101}}, false, {"R100", "R101", "R102"}, {}},
    };
    filterFaelle(faelle, f->nbJFilter, f->cbUseJFilter, [&] { return druckeNachPdf(f, tmp.file(QStringLiteral("journal-filter.pdf"))); });
}

// The journals show the document-archive panel above "Weiter", without documents; a form reads
// the archive's state and the panel's options under "Statisch", and "PDF mit Verknüpfung
// erzeugen" prints through the PDF device with links for that print only.
TEST_F(Auswertungen, TheJournalsShowTheArchivePanelAndAFormReadsItsOptions)
{
    belegBuchen(rechnungArt, "R1", tag(2024, 2, 1), 0, {{kundeKto, erloes, "1"}});
    const TArchivMitLinks archiv;
    const QByteArray body = formularMitStatisch(Auswertung::kErfassungsprotokoll, "Journal",
                                                {{"Statisch", "BelegArchivAktiv", ""},
                                                 {"Statisch", "BelegArchivPDFMitLinks", ""},
                                                 {"Statisch", "BelegArchivVertraulicheDrucken", ""}});
    ASSERT_FALSE(body.isEmpty());
    for (const int16_t liste : {Auswertung::kErfassungsprotokoll, Auswertung::kBuchungsjournal})
        formular(liste, 7, "Archiv", fhSpezifisch, 0, 0, body);
    struct Fall {
        int16_t liste;
        const char* menue;
        bool archiv, mitLinks;
    };
    int gedruckt = 0;
    for (const Fall c : {Fall {Auswertung::kErfassungsprotokoll, "&Erfassungsprotokoll...", false, false},
                         Fall {Auswertung::kErfassungsprotokoll, "&Erfassungsprotokoll...", true, true},
                         Fall {Auswertung::kBuchungsjournal, "&Buchungsjournal...", true, false}}) {
        SCOPED_TRACE(testing::Message() << c.liste << c.archiv << c.mitLinks);
        glbBelegArchivAktiv = c.archiv;
        waehlen({"&Auswertungen", "&Journale", c.menue});
        TfmBuchhaltungAuswertung* f = fenster(c.liste);
        ASSERT_NE(f, nullptr);
        tippen(f, f->edFormular, QStringLiteral("7"));
        QTest::keyClick(f->edFormular, Qt::Key_Tab);
        archivPanelPruefen(f, c.archiv, f->tsErfassungsjournal, f->nbJournalDruck, c.mitLinks);
        const QString s = druckeMitLinks(f, tmp.file(QStringLiteral("journal-archiv%1.pdf").arg(++gedruckt)), c.mitLinks);
        EXPECT_TRUE(zeigtWert(s, "BelegArchivAktiv", c.archiv)) << s.toStdString();
        EXPECT_TRUE(zeigtWert(s, "BelegArchivPDFMitLinks", c.mitLinks)) << s.toStdString();
        EXPECT_TRUE(zeigtWert(s, "BelegArchivVertraulicheDrucken", false)) << s.toStdString();
        // The box is kept for the user: left as it was found.
        if (c.mitLinks)
            f->cbBelegArchivPDFMitLinks->setChecked(false);
        TfmBuchhaltungAuswertung::AlleSchliessen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The open items' cached sums are read only by the customers' and vendors' lists printed with
// the client's form 2; another form, and the G/L accounts' list with form 2, compute the items
// from their movements. After the print, cancelled here in its dialog, they are read again.
TEST_F(Auswertungen, OnlyForm2OfTheCustomersAndVendorsOpenItemListsReadsTheCachedSums)
{
    const struct {
        std::initializer_list<const char*> pfad;
        int16_t liste;
        int32_t code;
        bool gecacht;
    } faelle[] = {
        {{"&Auswertungen", "Kunden", "&Offene Posten..."}, 50, 2, true},
        {{"&Auswertungen", "Kunden", "&Offene Posten..."}, 50, 3, false},
        {{"&Auswertungen", "&Lieferanten", "&Offene Posten..."}, 51, 2, true},
        {{"&Auswertungen", "&Sachkonten", "&Offene Posten..."}, 14, 2, false},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(std::to_string(fall.liste) + " form " + std::to_string(fall.code));
        const QString variante = QStringLiteral("OP %1").arg(fall.code);
        formular(fall.liste, fall.code, variante.toUtf8().constData(), fhSpezifisch, 0, 43); // the dialog is cancelled: any body
        TfmBuchhaltungAuswertung* f = mitFormular(fall.pfad, fall.liste, QByteArray::number(fall.code).constData(),
                                                  (QStringLiteral("spz. ") + variante).toUtf8().constData());
        ASSERT_NE(f, nullptr);
        int beimDruck = -1;
        ListenDruck::SetDruckDialogHook([&beimDruck](TfmDruckenD&) {
            beimDruck = DoUseOPCachedValue;
            return false;
        });
        buchenDTaste(f, Qt::Key_F12);
        EXPECT_EQ(beimDruck, int(fall.gecacht));
        EXPECT_TRUE(DoUseOPCachedValue) << "on again after the print";
        f->close();
        QApplication::processEvents();
    }
}

// The booking journal sorted by document type holds the vouchers of the type typed beside it; the
// type waits disabled while another order is chosen and comes back with its order.
TEST_F(Auswertungen, TheBookingJournalByDocumentTypeHoldsThatTypeAlone)
{
    belegBuchen(zahlungArt, "Z900", tag(2024, 5, 3), 0, {{bank, kundeKto, "40.00"}});
    gebucht([] {
        TJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next()) {
            h.fVerarbeitet = true;
            h.GetPB()->Update();
        }
    });
    waehlen({"&Auswertungen", "&Journale", "&Buchungsjournal..."});
    TfmBuchhaltungAuswertung* f = fenster(Auswertung::kBuchungsjournal);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->edBelegart->isEnabled());
    f->cbBelegartJournal->setFocus();
    QTest::keyClick(f->cbBelegartJournal, Qt::Key_Space);
    ASSERT_TRUE(f->cbBelegartJournal->isChecked());
    ASSERT_TRUE(f->edBelegart->isEnabled());
    int gedruckt = 0;
    const auto drucken = [&](const char* art) {
        tippen(f, f->edBelegart, QString::fromLatin1(art));
        QTest::keyClick(f->edBelegart, Qt::Key_Tab);
        const QString pdf = tmp.file(QStringLiteral("buchungsjournal%1.pdf").arg(++gedruckt));
        nachPdf(pdf);
        buchenDTaste(f, Qt::Key_F12);
        fenster(Auswertung::kBuchungsjournal);
        return pdfText(pdf);
    };
    QString s = drucken("2");
    EXPECT_EQ(f->lbBelegartName->text(), QStringLiteral("BA"));
    EXPECT_TRUE(s.contains(QStringLiteral("Z900"))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("R200"))) << s.toStdString();
    s = drucken("AR");
    EXPECT_EQ(f->edBelegart->text(), QStringLiteral("1")) << "the matchcode names the type";
    EXPECT_TRUE(s.contains(QStringLiteral("R200"))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("Z900"))) << s.toStdString();

    f->cbBelegdatumjournal->setFocus();
    QTest::keyClick(f->cbBelegdatumjournal, Qt::Key_Space);
    ASSERT_TRUE(f->cbBelegdatumjournal->isChecked());
    EXPECT_FALSE(f->edBelegart->isEnabled());
    EXPECT_TRUE(f->edBelegart->text().isEmpty());
    s = drucken("");
    EXPECT_TRUE(s.contains(QStringLiteral("R200")) && s.contains(QStringLiteral("Z900"))) << s.toStdString();
    f->cbBelegartJournal->setFocus();
    QTest::keyClick(f->cbBelegartJournal, Qt::Key_Space);
    EXPECT_EQ(f->edBelegart->text(), QStringLiteral("1"));
    EXPECT_EQ(f->lbBelegartName->text(), QStringLiteral("AR"));
}

// The account sheets show the document-archive panel above "Weiter" with documents: a user who
// works with the archive checks "Belege mit drucken" and the sheet prints the archive documents
// of its lines through the PDF device with links; unchecked, the archive is not asked.
TEST_F(Auswertungen, TheAccountSheetPrintsItsLinesArchiveDocumentsWhenChosenOnItsPanel)
{
    const std::unique_ptr<TArchivMitBelegen> archiv = kundenbelegImArchiv();
    ASSERT_NE(archiv, nullptr);
    qktest::TArchivFunktionen& dokumente = archiv->dokumente;
    // A form that reads the archive documents below each account (the standard form has the
    // archive's pipelines).
    const QString ende = QStringLiteral("    UserName = 'Kontoblatt'\n  end\n");
    const QByteArray body = geaendertesFormular(
        17, {{ende, ende + QStringLiteral("  object Basis: TObjectListPipeline\n    UserName = 'Basis'\n  end\n")},
             {QStringLiteral("    object Kopf: TRHeaderBand\n      Height = 18.0\n"),
              QStringLiteral("    object Kopf: TRHeaderBand\n      Height = 26.0\n") + felderText({{"ArchivBelege", "BelegID", ""}}, 19)}});
    ASSERT_FALSE(body.isEmpty());
    formular(46, 7, "Archiv", fhSpezifisch, 0, 17, body);
    struct Fall {
        bool archiv, belege, mitLinks;
    };
    int gedruckt = 0;
    for (const Fall c : {Fall {true, true, true}, Fall {true, false, false}, Fall {true, false, true}, Fall {false, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.archiv << c.belege << c.mitLinks);
        glbBelegArchivAktiv = c.archiv;
        dokumente.vorgeladen.clear();
        waehlen({"&Auswertungen", "Kunden", "&Kontoblätter..."});
        TfmBuchhaltungAuswertung* f = fenster(46);
        ASSERT_NE(f, nullptr);
        tippen(f, f->edFormular, QStringLiteral("7"));
        QTest::keyClick(f->edFormular, Qt::Key_Tab);
        EXPECT_EQ(f->pnBelegarchiv->isVisibleTo(f), c.archiv);
        if (c.archiv) {
            EXPECT_TRUE(f->tsKontoblatt->isAncestorOf(f->pnBelegarchiv));
            EXPECT_LT(f->pnBelegarchiv->geometry().bottom(), f->nbKontoblattdruck->geometry().top());
            ASSERT_TRUE(f->cbBelegArchivBelegeDrucken->isEnabled()) << "documents on an account sheet";
            if (f->cbBelegArchivBelegeDrucken->isChecked() != c.belege) {
                f->cbBelegArchivBelegeDrucken->setFocus(Qt::TabFocusReason);
                QTest::keyClick(f->cbBelegArchivBelegeDrucken, Qt::Key_Space);
            }
            // Documents print as a PDF with links; without them the user chooses.
            if (c.belege)
                EXPECT_TRUE(f->cbBelegArchivPDFMitLinks->isChecked() && !f->cbBelegArchivPDFMitLinks->isEnabled());
            else
                mitLinksSetzen(f, c.mitLinks);
        }
        tippen(f, f->edKBKontoVon, QStringLiteral("20001"));
        tippen(f, f->edKBKontoBis, QStringLiteral("20001"));
        const QString s = druckeMitLinks(f, tmp.file(QStringLiteral("kontoblatt-archiv%1.pdf").arg(++gedruckt)), c.mitLinks);
        EXPECT_EQ(!dokumente.vorgeladen.isEmpty(), c.belege) << dokumente.vorgeladen.join(u';').toStdString();
        EXPECT_EQ(s.contains(QStringLiteral("BA-01")), c.belege) << s.toStdString();
        // The boxes are kept for the user: left as they were found.
        if (c.belege)
            f->cbBelegArchivBelegeDrucken->click();
        if (c.archiv)
            f->cbBelegArchivPDFMitLinks->setChecked(false);
        TfmBuchhaltungAuswertung::AlleSchliessen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The archive panel's options (group 9) come back for the user with a journal, an analysis list
// and an account sheet, as far as the list and the archive offer them: documents and their
// journal heads on the sheet that prints documents, the in-house documents and the linked PDF on
// each.
TEST_F(Auswertungen, TheArchiveOptionsComeBackWithTheJournalTheAnalysisAndTheAccountSheet)
{
    const TArchivMitBelegen archiv;
    glbBelegArchivAktiv = true;
    const struct {
        std::array<const char*, 3> pfad;
        int16_t liste;
        bool belege;
    } listen[] = {
        {{"&Auswertungen", "&Journale", "&Erfassungsprotokoll..."}, 42, false},
        {{"&Auswertungen", "Kunden", "&Zahlungsanalyse..."}, 70, false},
        {{"&Auswertungen", "Kunden", "&Kontoblätter..."}, 46, true},
    };
    const auto oeffnen = [&](const auto& l) {
        hauptMenueWaehlen(main, {l.pfad[0], l.pfad[1], l.pfad[2]});
        return fenster(l.liste);
    };
    const auto schliessen = [&](TfmBuchhaltungAuswertung* f) {
        buchenDTaste(f, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    for (const auto& l : listen) {
        SCOPED_TRACE(l.liste);
        for (const bool an : {true, false}) {
            SCOPED_TRACE(an);
            TfmBuchhaltungAuswertung* f = oeffnen(l);
            ASSERT_NE(f, nullptr);
            ASSERT_TRUE(f->pnBelegarchiv->isVisibleTo(f));
            ASSERT_EQ(f->cbBelegArchivBelegeDrucken->isEnabled(), l.belege);
            std::vector<QCheckBox*> boxen {f->cbBelegArchivVertraulicheDrucken};
            if (l.belege) {
                // With documents the linked PDF follows them; the journal heads come with them.
                ankreuzen(f->cbBelegArchivBelegeDrucken, an);
                ankreuzen(f->cbBelegArchivBuchungskopfDrucken, an);
                // Without documents the linked PDF stays the user's to clear.
                if (!an)
                    mitLinksSetzen(f, false);
                boxen.insert(boxen.end(), {f->cbBelegArchivBelegeDrucken, f->cbBelegArchivBuchungskopfDrucken});
            } else {
                mitLinksSetzen(f, an);
                boxen.push_back(f->cbBelegArchivPDFMitLinks);
            }
            ankreuzen(f->cbBelegArchivVertraulicheDrucken, an);
            for (QCheckBox* cb : boxen)
                ASSERT_EQ(cb->isChecked(), an) << cb->objectName().toStdString();
            schliessen(f);
            f = oeffnen(l);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->cbBelegArchivVertraulicheDrucken->isChecked(), an);
            EXPECT_EQ(f->cbBelegArchivPDFMitLinks->isChecked(), an);
            if (l.belege) {
                EXPECT_EQ(f->cbBelegArchivBelegeDrucken->isChecked(), an);
                EXPECT_EQ(f->cbBelegArchivBuchungskopfDrucken->isChecked(), an);
                EXPECT_EQ(f->cbBelegArchivPDFMitLinks->isEnabled(), !an) << "documents print as a linked PDF";
            }
            schliessen(f);
        }
    }
}

// The account sheet hands its options to the form as "KontoBlattDruckInfo": the archive panel's
// choices reach it as the user made them, and a form that hides its sheet while
// "Kontoblatt nicht drucken" is checked prints the documents alone.
TEST_F(Auswertungen, TheAccountSheetsFormReadsTheArchiveOptionsAndCanPrintTheDocumentsAlone)
{
    const std::unique_ptr<TArchivMitBelegen> archiv = kundenbelegImArchiv();
    ASSERT_NE(archiv, nullptr);
    qktest::TArchivFunktionen& dokumente = archiv->dokumente;
    // The sheet's bands print only while the sheet is wanted; the head shows the options and the
    // first document of the account on every page, also without the sheet.
    const QString ende = QStringLiteral("    UserName = 'Kontoblatt'\n  end\n");
    const QString ohneBlatt = QStringLiteral("VisibleExpr = 'WennText(BelegArchivKontoblattNichtDrucken = 1, \"0\", \"1\")'\n");
    const QByteArray body = geaendertesFormular(
        17, {{ende, ende + QStringLiteral("  object Basis: TObjectListPipeline\n    UserName = 'Basis'\n  end\n")},
             {QStringLiteral("    object Kopf: TRHeaderBand\n      Height = 18.0\n      VisibleExpr = 'KontoblattDrucken'\n"),
              QStringLiteral("    object Kopf: TRHeaderBand\n      Height = 90.0\n")
                  + felderText({{"KontoBlattDruckInfo", "BelegArchivAktiv", ""},
                                {"KontoBlattDruckInfo", "BelegArchivBelegeDrucken", ""},
                                {"KontoBlattDruckInfo", "BelegArchivBuchungskopfDrucken", ""},
                                {"KontoBlattDruckInfo", "BelegArchivKontoblattNichtDrucken", ""},
                                {"KontoBlattDruckInfo", "BelegArchivPDFMitLinks", ""},
                                {"KontoBlattDruckInfo", "BelegArchivVertraulicheDrucken", ""},
                                {"KontoBlattDruckInfo", "AktuelleAnzahlBelege", ""},
                                {"KontoBlattDruckInfo", "DebugOutput", ""},
                                {"KontoBlattDruckInfo", "KontoArt", ""},
                                {"KontoBlattDruckInfo", "vonDatum", ""},
                                {"ArchivBelege", "BelegID", ""}},
                               19)},
             {QStringLiteral("object KontoKopf: TRGroupHeaderBand\n        Height = 8.0\n        VisibleExpr = 'KontoblattDrucken'\n"),
              QStringLiteral("object KontoKopf: TRGroupHeaderBand\n        Height = 8.0\n        ") + ohneBlatt},
             {QStringLiteral("object KontoFuss: TRGroupFooterBand\n        Height = 7.0\n        VisibleExpr = '(KontoblattDrucken = 1) oder (AktuelleAnzahlBelege > 0)'\n"),
              QStringLiteral("object KontoFuss: TRGroupFooterBand\n        Height = 7.0\n        ") + ohneBlatt},
             {QStringLiteral("object Detail: TRDetailBand\n      Height = 15.0\n      VisibleExpr = 'KontoblattDrucken'\n"),
              QStringLiteral("object Detail: TRDetailBand\n      Height = 15.0\n      ") + ohneBlatt}});
    ASSERT_FALSE(body.isEmpty());
    formular(46, 7, "Archiv ohne Blatt", fhSpezifisch, 0, 17, body);
    struct Fall {
        bool archiv, belege, ohneBlatt, mitLinks;
    };
    int gedruckt = 0;
    for (const Fall c : {Fall {true, true, false, false}, Fall {true, true, true, false}, Fall {true, false, false, true},
                         Fall {false, false, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.archiv << c.belege << c.ohneBlatt << c.mitLinks);
        glbBelegArchivAktiv = c.archiv;
        waehlen({"&Auswertungen", "Kunden", "&Kontoblätter..."});
        TfmBuchhaltungAuswertung* f = fenster(46);
        ASSERT_NE(f, nullptr);
        tippen(f, f->edFormular, QStringLiteral("7"));
        QTest::keyClick(f->edFormular, Qt::Key_Tab);
        if (c.archiv) {
            ankreuzen(f->cbBelegArchivBelegeDrucken, c.belege);
            ankreuzen(f->cbBelegArchivVertraulicheDrucken, true);
            if (c.belege) {
                ASSERT_TRUE(f->cbBelegArchivBuchungskopfDrucken->isEnabled() && f->cbBelegArchivKontoblattNichtDrucken->isEnabled());
                ankreuzen(f->cbBelegArchivBuchungskopfDrucken, true);
                ankreuzen(f->cbBelegArchivKontoblattNichtDrucken, c.ohneBlatt);
                // The documents alone come without links to them; the box is not the user's then.
                EXPECT_EQ(f->cbBelegArchivPDFMitLinks->isChecked(), !c.ohneBlatt);
                EXPECT_FALSE(f->cbBelegArchivPDFMitLinks->isEnabled());
            } else {
                mitLinksSetzen(f, c.mitLinks);
            }
        }
        tippen(f, f->edKBKontoVon, QStringLiteral("20001"));
        tippen(f, f->edKBKontoBis, QStringLiteral("20001"));
        const QString s = druckeMitLinks(f, tmp.file(QStringLiteral("kontoblatt-ohne-blatt%1.pdf").arg(++gedruckt)), c.belege || c.mitLinks);
        // A long name may wrap above its value.
        const auto zeigt = [&s](const char* feld, const QString& wert) {
            return s.contains(QRegularExpression(QString::fromLatin1(feld) + QStringLiteral("\\s*") + QRegularExpression::escape(wert) + u'\n'));
        };
        EXPECT_TRUE(zeigt("BelegArchivAktiv", QString::number(int(c.archiv)))) << s.toStdString();
        EXPECT_TRUE(zeigt("BelegArchivBelegeDrucken", QString::number(int(c.belege))));
        EXPECT_TRUE(zeigt("BelegArchivBuchungskopfDrucken", QString::number(int(c.belege))));
        EXPECT_TRUE(zeigt("BelegArchivKontoblattNichtDrucken", QString::number(int(c.ohneBlatt))));
        // Only the user's own choice: with documents the box is checked for them, not by the user.
        EXPECT_TRUE(zeigt("BelegArchivPDFMitLinks", QString::number(int(c.mitLinks))));
        EXPECT_TRUE(zeigt("BelegArchivVertraulicheDrucken", QString::number(int(c.archiv))));
        EXPECT_TRUE(zeigt("AktuelleAnzahlBelege", QString::number(int(c.archiv))));
        EXPECT_TRUE(zeigt("DebugOutput", QStringLiteral("0")));
        EXPECT_TRUE(zeigt("KontoArt", QStringLiteral("K")));
        EXPECT_TRUE(zeigt("vonDatum", QStringLiteral("01.01.2024")));
        EXPECT_EQ(s.contains(QStringLiteral("BA-01")), c.belege);
        // The sheet: the customer's line and its sum, unless the documents print alone.
        EXPECT_EQ(s.contains(QStringLiteral("01.02.2024")), !c.ohneBlatt);
        EXPECT_EQ(s.contains(QStringLiteral("Summe Konto")), !c.ohneBlatt);
        // The boxes are kept for the user: left as they were found.
        if (c.archiv) {
            ankreuzen(f->cbBelegArchivKontoblattNichtDrucken, false);
            ankreuzen(f->cbBelegArchivVertraulicheDrucken, false);
            ankreuzen(f->cbBelegArchivBuchungskopfDrucken, false);
            ankreuzen(f->cbBelegArchivBelegeDrucken, false);
            f->cbBelegArchivPDFMitLinks->setChecked(false);
        }
        TfmBuchhaltungAuswertung::AlleSchliessen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The standard account-sheet form prints the archive documents of an account's lines after its
// sheet, each page of a document on a page of its own; with "Kontoblatt nicht drucken" the
// documents alone, without a page of the sheet.
TEST_F(Auswertungen, TheStandardAccountSheetPrintsTheDocumentsAfterTheSheetOrAlone)
{
    const std::unique_ptr<TArchivMitBelegen> archiv = kundenbelegImArchiv();
    ASSERT_NE(archiv, nullptr);
    glbBelegArchivAktiv = true;
    struct Fall {
        bool belege, ohneBlatt;
        // Per page: the sheet ("Summe Konto") or the document's page number.
        QStringList seiten;
    } const faelle[] = {
        {false, false, {QStringLiteral("Blatt")}},
        {true, false, {QStringLiteral("Blatt"), QStringLiteral("1"), QStringLiteral("2")}},
        {true, true, {QStringLiteral("1"), QStringLiteral("2")}},
    };
    int gedruckt = 0;
    for (const Fall& c : faelle) {
        SCOPED_TRACE(testing::Message() << c.belege << c.ohneBlatt);
        waehlen({"&Auswertungen", "&Sachkonten", "&Kontoblätter..."});
        TfmBuchhaltungAuswertung* f = fenster(17);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->edFormular->text(), QStringLiteral("1")) << "the standard form";
        ankreuzen(f->cbBelegArchivBelegeDrucken, c.belege);
        if (c.belege)
            ankreuzen(f->cbBelegArchivKontoblattNichtDrucken, c.ohneBlatt);
        else
            mitLinksSetzen(f, false);
        tippen(f, f->edKBKontoVon, QStringLiteral("4000"));
        tippen(f, f->edKBKontoBis, QStringLiteral("4000"));
        const QString s = druckeMitLinks(f, tmp.file(QStringLiteral("standard-belege%1.pdf").arg(++gedruckt)), c.belege);
        QStringList seiten;
        // Each page ends with a form feed; an empty page counts as one.
        QStringList texte = s.split(u'\f');
        if (!texte.isEmpty() && texte.back().trimmed().isEmpty())
            texte.removeLast();
        for (const QString& seite : texte) {
            if (seite.trimmed().isEmpty()) {
                seiten << QStringLiteral("leer");
                continue;
            }
            const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("BA-01 +R1 +Seite +(\\d) +von +2")).match(seite);
            if (seite.contains(QStringLiteral("Summe Konto"))) {
                EXPECT_FALSE(m.hasMatch()) << "a document on a page of its own";
                seiten << QStringLiteral("Blatt");
            } else {
                EXPECT_TRUE(m.hasMatch()) << seite.toStdString();
                seiten << m.captured(1);
                EXPECT_FALSE(seite.contains(QStringLiteral("Kontoblatt"))) << "no head of the sheet: " << seite.toStdString();
            }
        }
        EXPECT_EQ(seiten, c.seiten) << s.toStdString();
        ankreuzen(f->cbBelegArchivKontoblattNichtDrucken, false);
        ankreuzen(f->cbBelegArchivBelegeDrucken, false);
        f->cbBelegArchivPDFMitLinks->setChecked(false);
        TfmBuchhaltungAuswertung::AlleSchliessen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Auswertungen, TheEntryProtocolListsTheTypedVouchersWithTheirSum)
{
    waehlen({"&Auswertungen", "&Journale", "&Erfassungsprotokoll..."});
    TfmBuchhaltungAuswertung* f = fenster(42);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->nbAll->currentWidget(), f->tsErfassungsjournal);
    EXPECT_TRUE(f->pnErfassung->isVisibleTo(f));
    EXPECT_FALSE(f->pnBuchjournal->isVisibleTo(f));
    EXPECT_EQ(f->edFormularBez->text(), QStringLiteral("Journal"));
    EXPECT_TRUE(f->cbErfassugnAktBenutzer->isChecked());
    const struct {
        const char* name;
        bool nurEigene;
        const char* von;
        std::vector<const char*> drin, nichtDrin;
        const char* summe;
    } faelle[] = {
        {"own vouchers", true, "", {"R100", "R101", "R102"}, {"R200"}, "230[.,]75"},
        // The invoice posted without a user is everybody's.
        {"all users", false, "", {"R100", "R101", "R102", "R200"}, {}, "470[.,]85"},
        {"from April", false, "01042024", {"R102", "R200"}, {"R100", "R101"}, "270[.,]35"},
    };
    int n = 0;
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        ASSERT_EQ(fenster(42), f);
        if (f->cbErfassugnAktBenutzer->isChecked() != fall.nurEigene) {
            f->cbErfassugnAktBenutzer->setFocus();
            QTest::keyClick(f->cbErfassugnAktBenutzer, Qt::Key_Space);
        }
        if (*fall.von)
            tippen(f, f->edVJVon, QString::fromLatin1(fall.von));
        const QString pdf = tmp.file(QStringLiteral("journal%1.pdf").arg(++n));
        nachPdf(pdf);
        buchenDTaste(f, Qt::Key_F12);
        const QString s = pdfText(pdf);
        EXPECT_TRUE(s.contains(QStringLiteral("Erfassungsprotokoll"))) << s.toStdString();
        for (const char* beleg : fall.drin)
            EXPECT_TRUE(s.contains(QString::fromLatin1(beleg))) << beleg;
        for (const char* beleg : fall.nichtDrin)
            EXPECT_FALSE(s.contains(QString::fromLatin1(beleg))) << beleg;
        EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("R100 +2800 +4000 +Miete +120[.,]50"))) || !fall.nichtDrin.empty())
            << s.toStdString();
        EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Summe +") + QString::fromLatin1(fall.summe)))) << s.toStdString();
    }
}

// The journals read their dates as key ranges: a series of vouchers dated before the range, or
// processed on an earlier day, is not read, and the lines come as a read of the whole year
// gives them, in the same order.
TEST_F(Auswertungen, TheJournalsReadOnlyTheVouchersOfTheirDates)
{
    // Vouchers of February, posted without a user.
    constexpr int serie = 40;
    const auto serieBuchen = [&](const QString& praefix) {
        for (int i = 0; i < serie; ++i)
            belegBuchen(rechnungArt, qPrintable(praefix + QString::number(i)), tag(2024, 2, 1 + i % 28), 0, {{kundeKto, erloes, "1"}});
    };
    serieBuchen(QStringLiteral("S"));
    using Zeilen = std::vector<Auswertung::TJournalDruckZeile>;
    const auto texte = [](const Zeilen& zeilen) {
        QStringList out;
        for (const Auswertung::TJournalDruckZeile& z : zeilen)
            out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(z.datum.toString(Qt::ISODate), z.beleg, z.soll, z.haben, z.text)
                       .arg(z.betrag, 0, 'f', 2);
        return out;
    };
    const auto belege = [](const Zeilen& zeilen) {
        QStringList out;
        for (const Auswertung::TJournalDruckZeile& z : zeilen)
            out << z.beleg;
        return out;
    };
    // The lines of the whole year's read that fall into the dates.
    const auto imBereich = [](Zeilen zeilen, QDate von, QDate bis) {
        std::erase_if(zeilen, [&](const Auswertung::TJournalDruckZeile& z) { return z.datum < von || z.datum > bis; });
        return zeilen;
    };
    int64_t aufrufe = 0;
    const auto lesen = [&](int16_t liste) {
        TBenchAufrufe zaehler;
        Zeilen z = Auswertung::JournalZeilen(liste, j2024);
        aufrufe = zaehler.Anzahl();
        return z;
    };
    TErfJournalStaticData o;
    TBuchungsjournalStatic b;
    AktErfJournalStaticData() = &o;
    AktBuchungsjournalStatic() = &b;
    const auto zurueck = qScopeGuard([] {
        AktErfJournalStaticData() = nullptr;
        AktBuchungsjournalStatic() = nullptr;
    });

    // The entry protocol from the typed vouchers of March to the credit note of April.
    const Zeilen ganz = lesen(Auswertung::kErfassungsprotokoll);
    ASSERT_EQ(ganz.size(), size_t(serie + 4));
    o.VonDatum = QDate(2024, 3, 15);
    o.BisDatum = QDate(2024, 4, 20);
    Zeilen z = lesen(Auswertung::kErfassungsprotokoll);
    EXPECT_EQ(belege(z), QStringList({QStringLiteral("R100"), QStringLiteral("R101"), QStringLiteral("R102")}));
    EXPECT_EQ(texte(z), texte(imBereich(ganz, o.VonDatum, o.BisDatum)));
    // A longer series before the range costs the read nothing more.
    const int64_t imBereichGelesen = aufrufe;
    serieBuchen(QStringLiteral("T"));
    EXPECT_EQ(belege(lesen(Auswertung::kErfassungsprotokoll)), belege(z));
    EXPECT_EQ(aufrufe, imBereichGelesen) << "the series before the range is not read";

    // The series is processed on an earlier day, the vouchers of March to May in a run of today.
    std::unique_ptr<TBuchungsjahr> jahr = TBuchungsjahr::CreateByDate(tag(2024, 6, 1));
    ASSERT_NE(jahr, nullptr);
    TMBenutzer ohneBenutzer;
    ohneBenutzer.Init();
    ohneBenutzer.fSBenutzer_ID = 0;
    const QDate vortag = QDate::currentDate().addDays(-1);
    const TDateTime gestern = TDateTime::EncodeDate(vortag.year(), vortag.month(), vortag.day());
    const auto gesternVerarbeiten = [&] {
        JournalVerarbeiten(*jahr, &ohneBenutzer, false, false, tag(2024, 2, 29));
        std::vector<int32_t> verarbeitet;
        {
            TJournalZeile l;
            l.GetPB()->SetStatusFilter({9});
            for (l.GetPB()->First(); l.GetPB()->status() == 0; l.GetPB()->Next())
                if (l.fVerarbeitet && l.LVerarbeitungsdatum().ToDate() != vortag && l.LJournal_Header()
                    && l.LJournal_Header()->LBelegdatum().ToDate().month() == 2)
                    verarbeitet.push_back(l.fID);
        }
        gebucht([&] {
            for (int32_t id : verarbeitet) {
                TJournalZeile l;
                ASSERT_TRUE(OPLiesID(l, id));
                l.SVerarbeitungsdatum(gestern);
                l.GetPB()->Update();
                ASSERT_EQ(l.GetPB()->status(), 0);
            }
        });
        return verarbeitet.size();
    };
    ASSERT_EQ(gesternVerarbeiten(), size_t(2 * serie));
    // Today's run: the bookkeeper's vouchers, then the invoice posted without a user.
    TMBenutzer buchhalter;
    buchhalter.Init();
    buchhalter.fSBenutzer_ID = benutzerID("BUCHHALTER");
    const TDateTime lauf = JournalVerarbeiten(*jahr, &buchhalter, false, false, tag(2024, 12, 31));
    const TDateTime laufOhne = JournalVerarbeiten(*jahr, &ohneBenutzer, false, false, tag(2024, 12, 31));

    // The processing protocol of today's runs, as the rebooking journal of a VAT return asks, and
    // the booking journal of the document dates from the cash sale to the invoice, in each order.
    TErfJournalStaticData v;
    v.Verarbeitet = true;
    const auto verarbeitungsprotokoll = [&](bool heute) {
        AktErfJournalStaticData() = &v;
        AktBuchungsjournalStatic() = nullptr;
        v.VerarbeitetVon = heute ? Auswertung::VerarbeitungsMoment(lauf, lauf) : QDateTime();
        v.VerarbeitetBis = heute ? Auswertung::VerarbeitungsMoment(laufOhne, laufOhne) : QDateTime();
        return lesen(Auswertung::kVerarbeitungsprotokoll);
    };
    const auto buchungsjournal = [&](int order, bool bereich) {
        AktErfJournalStaticData() = nullptr;
        AktBuchungsjournalStatic() = &b;
        b.IndexNo = order;
        b.Belegdatum_Von = bereich ? QDate(2024, 3, 16) : QDate();
        b.Belegdatum_Bis = bereich ? QDate(2024, 5, 2) : QDate();
        return lesen(Auswertung::kBuchungsjournal);
    };
    const Zeilen alleVerarbeitet = verarbeitungsprotokoll(false);
    ASSERT_EQ(alleVerarbeitet.size(), size_t(2 * serie + 4));
    z = verarbeitungsprotokoll(true);
    const int64_t heuteGelesen = aufrufe;
    EXPECT_EQ(belege(z), QStringList({QStringLiteral("R100"), QStringLiteral("R101"), QStringLiteral("R102"), QStringLiteral("R200")}));
    EXPECT_EQ(texte(z), texte(imBereich(alleVerarbeitet, QDate(2024, 3, 1), QDate(2024, 12, 31))));
    std::array<int64_t, 3> journalGelesen {};
    std::array<Zeilen, 3> journale;
    for (int order : {1, 2, 3}) {
        SCOPED_TRACE(order);
        const Zeilen journal = buchungsjournal(order, false);
        ASSERT_EQ(journal.size(), size_t(2 * serie + 4));
        journale[order - 1] = buchungsjournal(order, true);
        journalGelesen[order - 1] = aufrufe;
        QStringList nummern = belege(journale[order - 1]);
        nummern.sort();
        EXPECT_EQ(nummern, QStringList({QStringLiteral("R101"), QStringLiteral("R102"), QStringLiteral("R200")}));
        EXPECT_EQ(texte(journale[order - 1]), texte(imBereich(journal, QDate(2024, 3, 16), QDate(2024, 5, 2))));
    }

    // A further series, dated before the range and processed yesterday, costs no read more.
    serieBuchen(QStringLiteral("U"));
    ASSERT_EQ(gesternVerarbeiten(), size_t(serie));
    EXPECT_EQ(texte(verarbeitungsprotokoll(true)), texte(z));
    EXPECT_EQ(aufrufe, heuteGelesen) << "the lines processed on the earlier day are not read";
    for (int order : {1, 2, 3}) {
        SCOPED_TRACE(order);
        EXPECT_EQ(texte(buchungsjournal(order, true)), texte(journale[order - 1]));
        EXPECT_EQ(aufrufe, journalGelesen[order - 1]) << "the series dated before the range is not read";
    }
}

// A cash-basis client's entry protocol leaves out the lines that move only evidence accounts (a
// transfer between two customers) unless "mit "autom. Evidenz" Buchungen" is checked; the switch is
// off again after the print.
TEST_F(Auswertungen, ACashBasisClientsJournalShowsTheEvidenceLinesOnlyWhenAskedFor)
{
    ASSERT_NE(firmenStamm, nullptr);
    const auto zurueck = qScopeGuard([alt = bool(firmenStamm->fEinAus_Modus)] { firmenStamm->fEinAus_Modus = alt; });
    belegBuchen(rechnungArt, "U300", tag(2024, 5, 3), 0, {{zweiterKunde(), kundeKto, "55.00"}});
    struct Fall {
        const char* name;
        bool kassabasis, mitEvidenz, u300;
    };
    const Fall faelle[] = {
        {"accrual client", false, false, true},
        {"cash basis without evidence lines", true, false, false},
        {"cash basis with evidence lines", true, true, true},
    };
    int n = 0;
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.name);
        firmenStamm->fEinAus_Modus = c.kassabasis;
        waehlen({"&Auswertungen", "&Journale", "&Erfassungsprotokoll..."});
        TfmBuchhaltungAuswertung* f = fenster(42);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->cbMitEAIntern->isVisibleTo(f), c.kassabasis);
        EXPECT_FALSE(f->cbMitEAIntern->isChecked());
        // The transfer is posted without a user.
        if (f->cbErfassugnAktBenutzer->isChecked()) {
            f->cbErfassugnAktBenutzer->setFocus();
            QTest::keyClick(f->cbErfassugnAktBenutzer, Qt::Key_Space);
        }
        if (c.mitEvidenz) {
            f->cbMitEAIntern->setFocus();
            QTest::keyClick(f->cbMitEAIntern, Qt::Key_Space);
        }
        const QString pdf = tmp.file(QStringLiteral("evidenz%1.pdf").arg(++n));
        nachPdf(pdf);
        buchenDTaste(f, Qt::Key_F12);
        EXPECT_FALSE(glbKeineEAInternenKB);
        const QString s = pdfText(pdf);
        EXPECT_TRUE(s.contains(QStringLiteral("R200"))) << s.toStdString();
        EXPECT_EQ(s.contains(QStringLiteral("U300")), c.u300) << s.toStdString();
        ASSERT_EQ(fenster(42), f);
        buchenDTaste(f, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Auswertungen, TheCustomersOpenItemListShowsWhatIsOpenAtTheKeyDate)
{
    std::unique_ptr<TKontoBewegung> rechnung;
    rechnungMitOP(kundeKto, "OP7", "120", rechnung);
    waehlen({"&Auswertungen", "Kunden", "&Offene Posten..."});
    TfmBuchhaltungAuswertung* f = fenster(50);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->nbAll->currentWidget(), f->tsOPNachKonto);
    EXPECT_EQ(f->edFormularBez->text(), QStringLiteral("OP-Liste"));
    EXPECT_FALSE(f->edOPAm->isEnabled()) << "the key date waits for \"OP am:\"";

    const QString offen = tmp.file(QStringLiteral("op.pdf"));
    nachPdf(offen);
    buchenDTaste(f, Qt::Key_F12);
    const QString s = pdfText(offen);
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("OP7 +01[.]03[.]2024 +120[.,]00 +0[.,]00 +120[.,]00")))) << s.toStdString();
    EXPECT_TRUE(s.contains(QStringLiteral("20001")));
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Summe +120[.,]00 +0[.,]00 +120[.,]00")))) << s.toStdString();

    // On a key date before the invoice nothing was open yet.
    ASSERT_EQ(fenster(50), f);
    f->cbAlleOP->setFocus();
    QTest::keyClick(f->cbAlleOP, Qt::Key_Space);
    ASSERT_TRUE(f->edOPAm->isEnabled());
    tippen(f, f->edOPAm, QStringLiteral("28022024"));
    const QString vorher = tmp.file(QStringLiteral("op-vorher.pdf"));
    nachPdf(vorher);
    buchenDTaste(f, Qt::Key_F12);
    const QString v = pdfText(vorher);
    EXPECT_TRUE(v.contains(QStringLiteral("Offene Posten"))) << v.toStdString();
    EXPECT_FALSE(v.contains(QStringLiteral("OP7"))) << v.toStdString();
}

// A sales representative with its number and matchcode.
int32_t vertreter(int code, const char* matchcode)
{
    return qktest::MandantTestDb::Insert<TBaseVertreter>([&](TBaseVertreter& v) {
               v.fCode = code;
               v.SMatchcode(QString::fromLatin1(matchcode));
           })->fID;
}

// "Vertreter:" takes a representative by number and shows its matchcode; the open-item list then
// holds only the items that name it as first or second representative.
TEST_F(Auswertungen, TheOpenItemListOfARepresentativeHoldsOnlyTheItemsThatNameIt)
{
    const int32_t anna = vertreter(1, "ANNA"), bruno = vertreter(2, "BRUNO");
    std::unique_ptr<TKontoBewegung> rechnung;
    for (const auto& [nr, erster, zweiter] : {std::tuple {"OP7", anna, 0}, std::tuple {"OP8", bruno, anna}, std::tuple {"OP9", 0, 0}}) {
        TOPHeader o;
        ASSERT_TRUE(lies(o, rechnungMitOP(kundeKto, nr, "120", rechnung)));
        o.fVertreter_1_ID = erster;
        o.fVertreter_2_ID = zweiter;
        gebucht([&] { o.GetPB()->Update(); });
    }
    waehlen({"&Auswertungen", "Kunden", "&Offene Posten..."});
    TfmBuchhaltungAuswertung* f = fenster(50);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->edVertreter1->isVisible());
    struct Fall {
        const char *code, *matchcode;
        std::vector<const char*> gelistet;
    };
    const Fall faelle[] = {
        {"1", "ANNA", {"OP7", "OP8"}},
        {"2", "BRUNO", {"OP8"}},
        {"", "", {"OP7", "OP8", "OP9"}},
    };
    int n = 0;
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.code);
        QApplication::setActiveWindow(f->window());
        tippen(f, f->edVertreter1, QString::fromLatin1(c.code));
        QTest::keyClick(f->edVertreter1, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(f->lbVertreter1Matchcode->text(), QString::fromLatin1(c.matchcode));
        const QString pdf = tmp.file(QStringLiteral("op-vertreter%1.pdf").arg(++n));
        nachPdf(pdf);
        buchenDTaste(f, Qt::Key_F12);
        const QString s = pdfText(pdf);
        for (const char* nr : {"OP7", "OP8", "OP9"}) {
            const bool erwartet = std::find_if(c.gelistet.begin(), c.gelistet.end(), [nr](const char* g) { return qstrcmp(g, nr) == 0; })
                                  != c.gelistet.end();
            EXPECT_EQ(s.contains(QString::fromLatin1(nr)), erwartet) << nr << "\n" << s.toStdString();
        }
    }
}

TEST_F(Auswertungen, TheBalanceSheetPrintsTheProposedStructureOfItsYear)
{
    // A balance sheet with the bank and the cash on the assets side.
    int32_t kopf = 0, aktiva = 0;
    kopf = strukturKopf(gkBilanz, 7, "Bilanz");
    aktiva = strukturSchluessel(gkBilanz, kopf, kopf, 1, "Aktiva");
    gebucht([&] {
        int sort = 0;
        for (int32_t konto : {kasse, bank}) {
            TBaseKonto k;
            k.SetKeyKonto_ID(konto);
            k.GetPB()->Curr();
            TBaseSachkontoGliederung sg;
            sg.Init();
            sg.fGliederschl_ID = aktiva;
            sg.fGliederschl_Root = kopf;
            sg.fGliederschl_SubRoot = aktiva;
            sg.fSachkonto_ID = k.fSachkonto_ID;
            sg.fSachkGSort = ++sort;
            sg.SGliederschl_Art_Nr(gsNormal);
            sg.GetPB()->Insert();
        }
    });
    waehlen({"&Auswertungen", "&G.u.V./Bilanz", "&Bilanz..."});
    TfmBuchhaltungAuswertung* f = fenster(22);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->nbAll->currentWidget(), f->tsGUV);
    EXPECT_EQ(f->edGliederung->text(), QStringLiteral("7")) << "the first balance-sheet structure is proposed";
    EXPECT_EQ(f->lbGliederungName->text(), QStringLiteral("Bilanz"));
    EXPECT_FALSE(f->edKoartGlVon->isEnabled()) << "the balance sheet runs from the year's start";

    // Up to the 15th of March is the whole of March: the April credit note of the bank stays out.
    // The columns: previous, current and next fiscal year.
    tippen(f, f->edKoartGlBis, QStringLiteral("15032024"));
    const QString pdf = tmp.file(QStringLiteral("bilanz.pdf"));
    nachPdf(pdf);
    buchenDTaste(f, Qt::Key_F12);
    const QString s = pdfText(pdf);
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Aktiva +0[.,]00 +200[.,]50")))) << s.toStdString();
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("2800 .* 0[.,]00 +120[.,]50")))) << s.toStdString();

    // A to-date in the next fiscal year is refused.
    ASSERT_EQ(fenster(22), f);
    tippen(f, f->edKoartGlBis, QStringLiteral("31012025"));
    nachPdf(tmp.file(QStringLiteral("nie.pdf")));
    ui.services.ExpectMessage(QStringLiteral("Das Bis-Datum liegt nicht im aktuellen Buchungsjahr!"), mrOk);
    buchenDTaste(f, Qt::Key_F12);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("nie.pdf"))));
}

// The internal menu's "EinAus Saldo 0,00 Test" shows the days on which the total of the personal
// collective, VAT clearing and evidence accounts changes, and leaves the text on the clipboard:
// here the customer's invoice on its collective account.
TEST_F(Auswertungen, TheInternalBalanceTestShowsTheDaysTheTotalChangesAndCopiesThem)
{
    QMenu* intern = main->HauptMenue(QStringLiteral("Intern"));
    ASSERT_NE(intern, nullptr);
    // Hidden again afterwards, as the service mode left it for the other cases.
    const std::function<void(QMenu*)> verbergen = [&](QMenu* m) {
        m->menuAction()->setVisible(false);
        m->menuAction()->setEnabled(false);
        for (QAction* a : m->actions()) {
            a->setVisible(false);
            a->setEnabled(false);
            if (a->menu())
                verbergen(a->menu());
        }
    };
    const auto zurueck = qScopeGuard([&] { verbergen(intern); });
    TfmMainFibu::EnableMenu(intern);
    const QString komma = QLocale().decimalPoint();
    const QString erwartet = QStringLiteral("02.05.2024 240") + komma + QStringLiteral("10\r\n");
    QGuiApplication::clipboard()->clear();
    ui.services.ExpectMessage(erwartet, mrOk);
    waehlen({"Intern", "Diverse", "EinAus Saldo 0,00 Test"});
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), erwartet);
}

TEST_F(Auswertungen, TheBookingCounterCountsAndPricesTheBookingsOfItsPeriod)
{
    waehlen({"&Auswertungen", "&Journale", "&Buchungszähler..."});
    TfmBuchhaltungAuswertung* f = fenster(78);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->nbAll->currentWidget(), f->tsBuchungszaehler);
    EXPECT_TRUE(f->rbKontobewegungen->isChecked());
    EXPECT_EQ(f->edBuchungszaehlerKosten->text(), qktest::Zahl("0.58"));
    // March holds two vouchers of one line each, that is four movements (bank, cash, revenue),
    // priced at 1 per booking.
    const struct {
        const char* name;
        QRadioButton* TfmBuchhaltungAuswertung::*art;
        const char *buchungen, *kosten;
    } faelle[] = {
        {"movements", &TfmBuchhaltungAuswertung::rbKontobewegungen, "4", "4[.,]00"},
        {"lines", &TfmBuchhaltungAuswertung::rbBuchungszeilen, "2", "2[.,]00"},
    };
    tippen(f, f->edBuchungszaehlerVon, QStringLiteral("01032024"));
    tippen(f, f->edBuchungszaehlerBis, QStringLiteral("31032024"));
    tippen(f, f->edBuchungszaehlerKosten, QStringLiteral("1"));
    int n = 0;
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        ASSERT_EQ(fenster(78), f);
        (f->*fall.art)->setFocus();
        QTest::keyClick(f->*fall.art, Qt::Key_Space);
        ASSERT_TRUE((f->*fall.art)->isChecked());
        const QString pdf = tmp.file(QStringLiteral("zaehler%1.pdf").arg(++n));
        nachPdf(pdf);
        buchenDTaste(f, Qt::Key_F12);
        const QString s = pdfText(pdf);
        EXPECT_TRUE(s.contains(QStringLiteral("01.03.2024 - 31.03.2024"))) << s.toStdString();
        EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Buchungen +") + QString::fromLatin1(fall.buchungen) + u'\n')))
            << s.toStdString();
        EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("Kosten +") + QString::fromLatin1(fall.kosten)))) << s.toStdString();
    }
}

TEST_F(Auswertungen, AnEmptyAccountRangeEndsTheSheetWithTheReason)
{
    waehlen({"&Auswertungen", "&Sachkonten", "&Kontoblätter..."});
    TfmBuchhaltungAuswertung* f = fenster(17);
    ASSERT_NE(f, nullptr);
    ListenDruck::SetDruckDialogHook([](TfmDruckenD&) {
        ADD_FAILURE() << "nothing to print, no print dialog";
        return false;
    });
    const struct {
        const char *von, *bis, *meldung;
    } faelle[] = {
        {"4711", "4711", "Sachkonto \"4711\" existiert nicht!"},
        {"8000", "9000", "Von \"8000\" bis \"9000\" existiert kein Sachkonto!"},
        // A reversed range is the same range.
        {"9000", "8000", "Von \"8000\" bis \"9000\" existiert kein Sachkonto!"},
        // An open upper bound reads as "*".
        {"Z", "", "Von \"Z\" bis \"*\" existiert kein Sachkonto!"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.meldung);
        tippen(f, f->edKBKontoVon, QString::fromLatin1(fall.von));
        tippen(f, f->edKBKontoBis, QString::fromLatin1(fall.bis));
        ui.services.ExpectMessage(QString::fromUtf8(fall.meldung), mrOk);
        buchenDTaste(f, Qt::Key_F12);
        EXPECT_EQ(ui.services.Pending(), 0);
    }
}

TEST_F(Auswertungen, AFailedPrintRestoresTheYearTheCurrencyAndTheSecondPassAndEndsItsSnapshot)
{
    waehlen({"&Auswertungen", "&Sachkonten", "S&aldenliste..."});
    TfmBuchhaltungAuswertung* f = fenster(43);
    ASSERT_NE(f, nullptr);
    TBuchungsjahr* vorher = AktBuchungsJahr;
    ASSERT_NE(vorher, nullptr);
    // The program starts with the second pass on; off here, the checked box must not stay behind.
    Auswertung::PassTwoEinstellung() = false;
    const auto passZurueck = qScopeGuard([] { Auswertung::PassTwoEinstellung() = true; });
    // The 2023 year with a date of 2024 typed into its range.
    f->edSLBuchungsjahr->setFocus();
    const int i2023 = f->edSLBuchungsjahr->findText(QStringLiteral("01.01.2023 - 31.12.2023"));
    ASSERT_GE(i2023, 0);
    f->edSLBuchungsjahr->setCurrentIndex(i2023);
    EXPECT_EQ(datumIn(f->edSLVon), QDate(2023, 1, 1)) << "the year sets its dates";
    tippen(f, f->edSLBis, QStringLiteral("31032024"));
    f->cbPassTwo->setFocus();
    QTest::keyClick(f->cbPassTwo, Qt::Key_Space);
    ASSERT_TRUE(f->cbPassTwo->isChecked());
    bool dialog = false, gleicherStand = false;
    ListenDruck::SetDruckDialogHook([&](TfmDruckenD&) {
        dialog = true;
        // The print reads the books in one snapshot.
        gleicherStand = SnapshotActive() && !TransactionActive();
        return false;
    });
    ASSERT_FALSE(SnapshotActive());
    ui.services.ExpectMessage(QStringLiteral("Datum nicht innerhalb des Buchungsjahres"), mrOk);
    buchenDTaste(f, Qt::Key_F12);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(dialog) << "nothing asked before the dates are right";
    EXPECT_FALSE(SnapshotActive()) << "the failed print's snapshot ends with it";
    EXPECT_EQ(AktBuchungsJahr, vorher) << "the fiscal year is the one before the print";
    EXPECT_FALSE(Auswertung::PassTwoEinstellung()) << "the second pass is the one before the print";
    EXPECT_EQ(Auswertung::DruckWaehrung(), Auswertung::TDruckWaehrung::keine);

    // A print that the user cancels in the dialog also restores them.
    tippen(f, f->edSLBis, QStringLiteral("31122023"));
    buchenDTaste(f, Qt::Key_F12);
    EXPECT_TRUE(dialog);
    EXPECT_TRUE(gleicherStand);
    EXPECT_FALSE(SnapshotActive());
    EXPECT_EQ(AktBuchungsJahr, vorher);
    EXPECT_FALSE(Auswertung::PassTwoEinstellung());
    EXPECT_EQ(Auswertung::DruckWaehrung(), Auswertung::TDruckWaehrung::keine);
}

TEST_F(Auswertungen, StoredSettingsComeBackPerUserAndPerList)
{
    auto oeffnenUndPruefen = [&](int16_t liste, std::initializer_list<const char*> pfad, bool mitNull, bool vorjahr) {
        waehlen(pfad);
        TfmBuchhaltungAuswertung* f = fenster(liste);
        EXPECT_NE(f, nullptr);
        if (!f)
            return static_cast<TfmBuchhaltungAuswertung*>(nullptr);
        EXPECT_EQ(f->cbMitNull->isChecked(), mitNull);
        EXPECT_EQ(f->cbSLVorjahr->isChecked(), vorjahr);
        return f;
    };
    const std::initializer_list<const char*> sachkonten = {"&Auswertungen", "&Sachkonten", "S&aldenliste..."};
    const std::initializer_list<const char*> kunden = {"&Auswertungen", "Kunden", "Sal&denliste..."};
    TfmBuchhaltungAuswertung* f = oeffnenUndPruefen(43, sachkonten, false, false);
    ASSERT_NE(f, nullptr);
    for (QCheckBox* cb : {f->cbMitNull, f->cbSLVorjahr}) {
        cb->setFocus();
        QTest::keyClick(cb, Qt::Key_Space);
    }
    EXPECT_FALSE(f->cbOhneNullsaldo->isEnabled()) << "accounts without turnover exclude the zero-balance choice";
    tippen(f, f->edSaldoIndex, QStringLiteral("w"));
    QTest::keyClick(f->edSaldoIndex, Qt::Key_Tab);
    EXPECT_EQ(f->lbSaldoIndexName->text(), QStringLiteral("Wert"));
    buchenDTaste(f, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    f = oeffnenUndPruefen(43, sachkonten, true, true);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->edSaldoIndex->text(), QStringLiteral("W"));
    EXPECT_EQ(f->lbSaldoIndexName->text(), QStringLiteral("Wert"));
    // The customers' list keeps its own values.
    oeffnenUndPruefen(44, kunden, false, false);
    // Each list keeps its window state under a name of its own.
    EXPECT_EQ(f->objectName(), QStringLiteral("fmBuchhaltungsauswertung43"));
    TfmBuchhaltungAuswertung* k = fenster(44);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->objectName(), QStringLiteral("fmBuchhaltungsauswertung44"));
    TfmBuchhaltungAuswertung::AlleSchliessen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Another user keeps the defaults.
    benutzer("GAST");
    oeffnenUndPruefen(43, sachkonten, false, false);
    TfmBuchhaltungAuswertung::AlleSchliessen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    benutzer("BUCHHALTER");
    oeffnenUndPruefen(43, sachkonten, true, true);
}

// A client that shows its secondary currency as the primary one opens its lists in that currency;
// otherwise they open in the domestic currency.
TEST_F(Auswertungen, AClientThatSwapsItsCurrenciesOpensItsListsInTheSecondOne)
{
    qktest::ZweiteWaehrung zweite;
    zweite.setzen("Euro", true);
    const auto zurueck = qScopeGuard([] { mandantInland->Prim_Sek_tauschen_Override = poStd; });
    for (const auto& [tauschen, euro] : {std::pair {poTrue, true}, std::pair {poFalse, false}}) {
        SCOPED_TRACE(euro ? "swapped" : "not swapped");
        mandantInland->Prim_Sek_tauschen_Override = tauschen;
        waehlen({"&Auswertungen", "&Sachkonten", "S&aldenliste..."});
        TfmBuchhaltungAuswertung* f = fenster(43);
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(f->rbEuro->isEnabled()) << "the client keeps two currencies";
        EXPECT_EQ(f->rbEuro->isChecked(), euro);
        EXPECT_EQ(f->rbATS->isChecked(), !euro);
        // Either currency by a click of its own; the page's own choices stay as they are.
        ASSERT_TRUE(f->rbSLnachKtonr->isChecked());
        for (QRadioButton* r : {f->rbEuro, f->rbATS, f->rbEuro}) {
            QTest::mouseClick(r, Qt::LeftButton);
            EXPECT_TRUE(r->isChecked()) << r->objectName().toStdString();
            EXPECT_NE(f->rbEuro->isChecked(), f->rbATS->isChecked()) << "one currency at a time";
            EXPECT_TRUE(f->rbSLnachKtonr->isChecked()) << "the sort by number stays";
        }
        buchenDTaste(f, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The structure page keeps its options of group 1 per user; the previous-year question, "Keine EB",
// "Alle Details drucken" and the conversion to euro are asked each time and come back unchecked.
TEST_F(Auswertungen, TheStructurePageKeepsItsStoredOptionsAndAsksTheOthersAnew)
{
    const auto oeffnen = [&] {
        waehlen({"&Auswertungen", "&G.u.V./Bilanz", "&Bilanz..."});
        return fenster(22);
    };
    TfmBuchhaltungAuswertung* f = oeffnen();
    ASSERT_NE(f, nullptr);
    const auto boxen = [](TfmBuchhaltungAuswertung* w) {
        return std::vector<std::pair<QCheckBox*, bool>> {{w->cbOhneUeberschriften, true}, {w->cbOhneSummentexte, true},
                                                          {w->cbVorjahrEingeben, false}, {w->cbOhneEB, false},
                                                          {w->cbAlleDetails, false}, {w->cbEuroUmrechnung, false}};
    };
    for (const auto& [cb, bleibt] : boxen(f)) {
        ASSERT_TRUE(cb->isVisible() && cb->isEnabled()) << cb->objectName().toStdString();
        const bool vorher = cb->isChecked();
        cb->setFocus();
        QTest::keyClick(cb, Qt::Key_Space);
        ASSERT_NE(cb->isChecked(), vorher) << cb->objectName().toStdString();
        if (!bleibt)
            ASSERT_TRUE(cb->isChecked()) << cb->objectName().toStdString();
    }
    std::vector<bool> gesetzt;
    for (const auto& [cb, bleibt] : boxen(f))
        gesetzt.push_back(cb->isChecked());
    buchenDTaste(f, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    f = oeffnen();
    ASSERT_NE(f, nullptr);
    size_t i = 0;
    for (const auto& [cb, bleibt] : boxen(f))
        EXPECT_EQ(cb->isChecked(), bleibt && gesetzt[i++]) << cb->objectName().toStdString();
}

// A print form of the trial balance keeps option values and flags of its own: the internal
// administration fixes them with "Admin", the user then keeps what the form leaves open.
TEST_F(Auswertungen, AFormKeepsItsFlaggedOptionsAndTheUserKeepsTheOthers)
{
    const int32_t standardID = formular(43, 7, "Saldenliste Vorgabe", fhStandard);
    formular(43, 8, "Saldenliste frei");
    const auto aktion = [](TfmBuchhaltungAuswertung* f, const char* name) {
        for (QAction* a : f->nbAll->actions())
            if (a->objectName() == QLatin1String(name))
                return a;
        return static_cast<QAction*>(nullptr);
    };
    const auto oeffnenMit = [&](const char* code) {
        waehlen({"&Auswertungen", "&Sachkonten", "S&aldenliste..."});
        TfmBuchhaltungAuswertung* f = fenster(43);
        EXPECT_NE(f, nullptr);
        if (!f)
            return f;
        tippen(f, f->edFormular, QString::fromLatin1(code));
        QTest::keyClick(f->edFormular, Qt::Key_Tab);
        return f;
    };
    const auto schliessen = [&](TfmBuchhaltungAuswertung* f) {
        fenster(43);
        buchenDTaste(f, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    const auto formularText = [&] {
        const std::unique_ptr<TFormular> form = TfmFormularB::Lies(standardID);
        return ListenDruck::LadePipelineMgr(form.get(), 43, nullptr)->Prop(QStringLiteral("CustomData")).toString();
    };

    // The user's own values with the standard form.
    TfmBuchhaltungAuswertung* f = oeffnenMit("7");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->edFormularBez->text(), QStringLiteral("Saldenliste Vorgabe"));
    EXPECT_FALSE(aktion(f, "miAdmin")->isVisible()) << "only in the internal administration";
    tippen(f, f->edSaldoIndex, QStringLiteral("w"));
    QTest::keyClick(f->edSaldoIndex, Qt::Key_Tab);
    // (the user's profile may hold it from an earlier list)
    f->cbSLVorjahr->setFocus();
    if (!f->cbSLVorjahr->isChecked())
        QTest::keyClick(f->cbSLVorjahr, Qt::Key_Space);
    ASSERT_TRUE(f->cbSLVorjahr->isChecked());
    schliessen(f);

    // The internal administration fixes the order in the form and leaves the previous year open.
    InternerAdmin = true;
    auto zurueck = qScopeGuard([] { InternerAdmin = false; });
    f = oeffnenMit("7");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->edSaldoIndex->text(), QStringLiteral("W")) << "the user's value";
    QAction* admin = aktion(f, "miAdmin");
    ASSERT_TRUE(admin && admin->isVisible() && admin->isEnabled());
    admin->trigger();
    ASSERT_TRUE(f->cbAdminSort->isVisibleTo(f)) << "the flags are shown";
    EXPECT_FALSE(f->cbSLVorjahr->isChecked()) << "the form's values start without the user's";
    tippen(f, f->edSaldoIndex, QStringLiteral("2"));
    QTest::keyClick(f->edSaldoIndex, Qt::Key_Tab);
    f->cbAdminSort->setFocus();
    QTest::keyClick(f->cbAdminSort, Qt::Key_Space);
    EXPECT_FALSE(f->edSaldoIndex->isEnabled()) << "the flag closes the order to the user";
    schliessen(f);
    const QString gespeichert = formularText();
    EXPECT_TRUE(gespeichert.contains(QStringLiteral("cbAdminSort.Checked=0"))) << gespeichert.toStdString();
    EXPECT_TRUE(gespeichert.contains(QStringLiteral("edSaldoIndex.Text=2"))) << gespeichert.toStdString();
    zurueck.dismiss();
    InternerAdmin = false;

    // The user gets the form's order, disabled, and the own previous-year choice; the list prints.
    f = oeffnenMit("7");
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->cbAdminSort->isVisibleTo(f));
    EXPECT_EQ(f->edSaldoIndex->text(), QStringLiteral("2"));
    EXPECT_FALSE(f->edSaldoIndex->isEnabled());
    EXPECT_TRUE(f->cbSLVorjahr->isChecked()) << "the user's value where the form leaves it open";
    EXPECT_TRUE(f->cbSLVorjahr->isEnabled());
    const QString s = druckeNachPdf(f, tmp.file(QStringLiteral("vorgabe.pdf")));
    EXPECT_TRUE(s.contains(QStringLiteral("2800")) && s.contains(QStringLiteral("4000"))) << s.toStdString();
    // Another form: an own form keeps no flags, so the user's order comes back.
    tippen(f, f->edFormular, QStringLiteral("8"));
    QTest::keyClick(f->edFormular, Qt::Key_Tab);
    EXPECT_EQ(f->edFormularBez->text(), QStringLiteral("spz. Saldenliste frei"));
    EXPECT_TRUE(f->edSaldoIndex->isEnabled());
    EXPECT_EQ(f->edSaldoIndex->text(), QStringLiteral("W")) << "the disabled order did not overwrite the user's";
    schliessen(f);

    // "Einstellungen Zurücksetzen" empties the form's values: the order is open again.
    InternerAdmin = true;
    const auto wieder = qScopeGuard([] { InternerAdmin = false; });
    f = oeffnenMit("7");
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->edSaldoIndex->isEnabled());
    QAction* reset = aktion(f, "miEinstellungenZuruecksetzen");
    ASSERT_TRUE(reset && reset->isVisible() && reset->isEnabled());
    reset->trigger();
    EXPECT_TRUE(f->edSaldoIndex->isEnabled());
    EXPECT_EQ(f->edSaldoIndex->text(), QStringLiteral("W"));
    EXPECT_FALSE(formularText().contains(QStringLiteral("cbAdminSort"))) << formularText().toStdString();
    schliessen(f);
}

// A stored sort index comes back when the list's accounts have it; else the list starts with
// index 1.
// F4 in the trial balance's sort edit: the list's own orders before the account table's indexes.
TEST_F(Auswertungen, F4InTheSortEditChoosesTheValueTheSpecialOrAnIndexOrder)
{
    waehlen({"&Auswertungen", "Kunden", "Sal&denliste..."});
    TfmBuchhaltungAuswertung* f = fenster(44);
    ASSERT_NE(f, nullptr);
    // Each browse: the rows it offers, the preselected one, and the keys that choose.
    auto waehle = [&](const std::function<void(TfmSaldenListeIndexB&)>& tun) {
        bool gezeigt = false;
        ui.services.ExpectModal(QStringLiteral("fmSaldenListeIndexB"), [&](TFormBase* form) {
            gezeigt = true;
            // The browse's keys are window shortcuts: it is the active window.
            QApplication::setActiveWindow(form);
            for (int i = 0; i < 50 && !form->isActiveWindow(); ++i)
                QApplication::processEvents(QEventLoop::AllEvents, 10);
            tun(*static_cast<TfmSaldenListeIndexB*>(form));
        });
        fenster(44);
        f->edSaldoIndex->setFocus();
        QTest::keyClick(f->edSaldoIndex, Qt::Key_F4);
        EXPECT_TRUE(gezeigt);
    };
    // The row of the customers' index number.
    auto zeile = [](TfmSaldenListeIndexB& b, int nr) -> QTreeWidgetItem* {
        for (int i = 0; i < b.lvData->topLevelItemCount(); ++i)
            if (static_cast<TIndex*>(b.lvData->topLevelItem(i)->data(0, Qt::UserRole).value<void*>())
                == TKunde::StaticClass()->GetTable()->GetIndexByNo(nr))
                return b.lvData->topLevelItem(i);
        return nullptr;
    };
    auto zeilen = [](TfmSaldenListeIndexB& b) {
        QStringList t;
        for (int i = 0; i < b.lvData->topLevelItemCount(); ++i)
            t << b.lvData->topLevelItem(i)->text(0) + u'=' + b.lvData->topLevelItem(i)->text(1);
        return t;
    };
    waehle([&](TfmSaldenListeIndexB& b) {
        const QStringList z = zeilen(b);
        ASSERT_GE(z.size(), 3);
        EXPECT_EQ(z[0], QStringLiteral("Wert=Saldo/Budget/Umsatz"));
        EXPECT_EQ(z[1], QStringLiteral("Spezial=Gebiet/Branche/Gruppe/Nation/Plz/Matchcode"));
        EXPECT_EQ(b.lvData->currentItem(), zeile(b, 1)) << "index 1, the edit's, is preselected";
        b.lvData->setCurrentItem(b.lvData->topLevelItem(0));
        QTest::keyClick(b.lvData, Qt::Key_Down);
        QTest::keyClick(b.lvData, Qt::Key_Return);
    });
    EXPECT_EQ(f->edSaldoIndex->text(), QStringLiteral("S"));
    EXPECT_EQ(f->lbSaldoIndexName->text(), QStringLiteral("Spezial"));
    waehle([&](TfmSaldenListeIndexB& b) {
        EXPECT_EQ(b.lvData->currentItem(), b.lvData->topLevelItem(1)) << "the special order chosen before";
        QTest::keyClick(b.lvData, Qt::Key_Up);
        QTest::keyClick(b.lvData, Qt::Key_Return);
    });
    EXPECT_EQ(f->edSaldoIndex->text(), QStringLiteral("W"));
    EXPECT_EQ(f->lbSaldoIndexName->text(), QStringLiteral("Wert"));
    // An index row gives its number, and the matchcode order checks "Matchcode".
    f->rbSLnachKtonr->setChecked(true);
    waehle([&](TfmSaldenListeIndexB& b) {
        b.lvData->setCurrentItem(zeile(b, 2));
        QTest::keyClick(b.lvData, Qt::Key_Return);
    });
    EXPECT_EQ(f->edSaldoIndex->text(), QStringLiteral("2"));
    EXPECT_TRUE(f->rbSLnachMatchcode->isChecked());
    EXPECT_EQ(f->lbSaldoIndexName->text(), TKunde::StaticClass()->GetTable()->GetIndexByNo(2)->GetFriendlyName());
    // Escape leaves the edit as it was.
    waehle([](TfmSaldenListeIndexB& b) { QTest::keyClick(b.lvData, Qt::Key_Escape); });
    EXPECT_EQ(f->edSaldoIndex->text(), QStringLiteral("2"));
    tippen(f, f->edSaldoIndex, QStringLiteral("1"));
    QTest::keyClick(f->edSaldoIndex, Qt::Key_Tab);
}

// The sort edits of the trial balance, the account sheet and the open items name the order beside
// them; a number that names no unique index of the list's accounts opens the browse again, and
// cancelled it empties the edit; typed or chosen, index 1 checks "Kontonummer" and 2 "Matchcode".
TEST_F(Auswertungen, TheSortEditsNameTheirIndexAndAnUnknownOneIsChosenFromTheBrowse)
{
    struct Fall {
        int16_t liste;
        std::initializer_list<const char*> pfad;
        const char* browse;
        TTable* tabelle;
        QLineEdit* TfmBuchhaltungAuswertung::* ed;
        QLabel* TfmBuchhaltungAuswertung::* name;
        QRadioButton *TfmBuchhaltungAuswertung::* nachNummer, *TfmBuchhaltungAuswertung::* nachMatchcode;
    };
    using F = TfmBuchhaltungAuswertung;
    const Fall faelle[] = {
        {44, {"&Auswertungen", "Kunden", "Sal&denliste..."}, "fmSaldenListeIndexB", TKunde::StaticClass()->GetTable(), &F::edSaldoIndex,
         &F::lbSaldoIndexName, &F::rbSLnachKtonr, &F::rbSLnachMatchcode},
        {17, {"&Auswertungen", "&Sachkonten", "&Kontoblätter..."}, "fmIndexB", TKonto::StaticClass()->GetTable(), &F::edKBIndex,
         &F::lbKBIndexName, &F::rbKBnachKtonr, &F::rbKBnachMatchcode},
        {50, {"&Auswertungen", "Kunden", "&Offene Posten..."}, "fmIndexB", TKunde::StaticClass()->GetTable(), &F::edOPIndex,
         &F::lbOPIndexName, &F::rbOPnachKtonr, &F::rbOPnachMatchcode},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE("list " + std::to_string(c.liste));
        ASSERT_NE(c.tabelle, nullptr);
        ASSERT_NE(c.tabelle->GetIndexByNo(2), nullptr);
        ASSERT_EQ(c.tabelle->GetIndexByNo(99), nullptr);
        const QString eins = c.tabelle->GetIndexByNo(1)->GetFriendlyName(), zwei = c.tabelle->GetIndexByNo(2)->GetFriendlyName();
        waehlen(c.pfad);
        TfmBuchhaltungAuswertung* f = fenster(c.liste);
        ASSERT_NE(f, nullptr);
        QLineEdit* ed = f->*c.ed;
        QLabel* name = f->*c.name;
        QRadioButton *nachNummer = f->*c.nachNummer, *nachMatchcode = f->*c.nachMatchcode;
        EXPECT_EQ(ed->text(), QStringLiteral("1"));
        EXPECT_EQ(name->text(), eins) << "named on opening";
        EXPECT_TRUE(name->isVisibleTo(f));
        // The browse the edit opens on Tab or F4: the account table's unique indexes, the one
        // named chosen (none: cancelled).
        const auto browse = [&](const QString& index, Qt::Key taste) {
            const QByteArray n = index.toLatin1();
            ausListeWaehlen(ui, f, c.browse, index.isEmpty() ? nullptr : n.constData(), ed, {}, taste);
        };
        const auto tippeTab = [&](const char* t) {
            tippen(f, ed, QString::fromLatin1(t));
            QTest::keyClick(ed, Qt::Key_Tab);
        };
        tippeTab("2");
        EXPECT_EQ(name->text(), zwei);
        EXPECT_TRUE(nachMatchcode->isChecked());
        tippeTab("1");
        EXPECT_EQ(name->text(), eins);
        EXPECT_TRUE(nachNummer->isChecked());
        // 99 names no index: the browse, cancelled, leaves edit and name empty.
        tippen(f, ed, QStringLiteral("99"));
        browse(QString(), Qt::Key_Tab);
        EXPECT_EQ(ed->text(), QString());
        EXPECT_EQ(name->text(), QString());
        // Chosen there, the index is taken as if typed.
        tippen(f, ed, QStringLiteral("99"));
        browse(zwei, Qt::Key_Tab);
        EXPECT_EQ(ed->text(), QStringLiteral("2"));
        EXPECT_EQ(name->text(), zwei);
        EXPECT_TRUE(nachMatchcode->isChecked());
        // F4 opens the same browse.
        browse(eins, Qt::Key_F4);
        EXPECT_EQ(ed->text(), QStringLiteral("1"));
        EXPECT_EQ(name->text(), eins);
        EXPECT_TRUE(nachNummer->isChecked());
        TfmBuchhaltungAuswertung::AlleSchliessen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Auswertungen, AStoredSortIndexTheAccountsLackLoadsAsOne)
{
    struct Fall {
        int16_t liste;
        std::initializer_list<const char*> pfad;
        const char* getippt;
        const char* geladen;
    };
    const Fall faelle[] = {
        {43, {"&Auswertungen", "&Sachkonten", "S&aldenliste..."}, "99", "1"},
        {43, {"&Auswertungen", "&Sachkonten", "S&aldenliste..."}, "2", "2"},
        {43, {"&Auswertungen", "&Sachkonten", "S&aldenliste..."}, "w", "W"},
        {50, {"&Auswertungen", "Kunden", "&Offene Posten..."}, "99", "1"},
        {50, {"&Auswertungen", "Kunden", "&Offene Posten..."}, "2", "2"},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(std::string(c.getippt) + " in list " + std::to_string(c.liste));
        waehlen(c.pfad);
        TfmBuchhaltungAuswertung* f = fenster(c.liste);
        ASSERT_NE(f, nullptr);
        QLineEdit* index = c.liste == 43 ? f->edSaldoIndex : f->edOPIndex;
        // An order that names no index is stored as it stands (typed, it would open the browse).
        if (QByteArray(c.getippt) == "99") {
            index->setText(QString::fromLatin1(c.getippt));
        } else {
            tippen(f, index, QString::fromLatin1(c.getippt));
            QTest::keyClick(index, Qt::Key_Tab);
        }
        buchenDTaste(f, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        waehlen(c.pfad);
        f = fenster(c.liste);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ((c.liste == 43 ? f->edSaldoIndex : f->edOPIndex)->text(), QString::fromLatin1(c.geladen));
        buchenDTaste(f, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A cash-basis client's trial balances keep their account kinds: the asset accounts' list the
// asset accounts, the others the income and expense accounts, whatever the user stored.
TEST_F(Auswertungen, ACashBasisClientsTrialBalancesKeepTheirAccountKinds)
{
    ASSERT_NE(firmenStamm, nullptr);
    const auto zurueck = qScopeGuard([alt = bool(firmenStamm->fEinAus_Modus)] { firmenStamm->fEinAus_Modus = alt; });
    firmenStamm->fEinAus_Modus = true;
    struct Fall {
        int16_t liste;
        std::initializer_list<const char*> pfad;
        bool bestand, erfolg;
    };
    const Fall faelle[] = {
        {253, {"&Auswertungen", "&Sachkonten", "Saldenliste &Vermögenskonten..."}, true, false},
        {43, {"&Auswertungen", "&Sachkonten", "S&aldenliste..."}, false, true},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.liste);
        waehlen(c.pfad);
        TfmBuchhaltungAuswertung* f = fenster(c.liste);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->cbSLBestandsKto->text(), QStringLiteral("Vermögenskonten"));
        EXPECT_EQ(f->cbSLBestandsKto->isChecked(), c.bestand);
        EXPECT_EQ(f->cbSLAufwandsKto->isChecked(), c.erfolg);
        EXPECT_FALSE(f->cbSLBestandsKto->isEnabled());
        EXPECT_FALSE(f->cbSLAufwandsKto->isEnabled());
        buchenDTaste(f, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(Auswertungen, TheDepreciationListKeepsItsBalanceSheetStructurePerUser)
{
    auto root = qktest::MandantTestDb::Insert<TBaseGliederschluessel>([](TBaseGliederschluessel& g) {
        g.SArt_Nr(gkBilanz);
        g.fIstRoot = true;
        g.fRootCode = 7;
        g.SBezeichnung(QStringLiteral("Bilanz 2024"));
    });
    root->fRoot = root->fSubRoot = root->fID;
    root->GetPB()->Update();
    const std::initializer_list<const char*> afa = {"A&nlagenbuchhaltung", "A&uswertungen", "AfA nach Anlagegütern..."};
    waehlen(afa);
    TfmBuchhaltungAuswertung* f = fenster(81);
    ASSERT_NE(f, nullptr);
    tippen(f, f->edAfaBilanz, QStringLiteral("7"));
    QTest::keyClick(f->edAfaBilanz, Qt::Key_Tab);
    ASSERT_TRUE(f->cbBilanzGruppenOhneSachkonto->isVisibleTo(f));
    f->cbBilanzGruppenOhneSachkonto->setFocus();
    QTest::keyClick(f->cbBilanzGruppenOhneSachkonto, Qt::Key_Space);
    ASSERT_TRUE(f->cbBilanzGruppenOhneSachkonto->isChecked());
    buchenDTaste(f, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    waehlen(afa);
    f = fenster(81);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->edAfaBilanz->text(), QStringLiteral("7"));
    EXPECT_EQ(f->lbAfaBilanzBez->text(), QStringLiteral("Bilanz 2024")) << "the stored number shows its structure";
    EXPECT_TRUE(f->cbBilanzGruppenOhneSachkonto->isVisibleTo(f));
    EXPECT_TRUE(f->cbBilanzGruppenOhneSachkonto->isChecked());
    TfmBuchhaltungAuswertung::AlleSchliessen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Another user starts without a structure.
    benutzer("GAST");
    waehlen(afa);
    f = fenster(81);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->edAfaBilanz->text().isEmpty());
    EXPECT_FALSE(f->cbBilanzGruppenOhneSachkonto->isVisibleTo(f));
}

} // namespace

// The customers' account sheets by letter: the evaluations window hands its selection to the mass
// mailing, which lists one letter per customer with the balance and writes one PDF per customer
// with that customer's movements only.
class KontoblattBriefe_ : public Auswertungen {
protected:
    // The letters' list, and the standard form whose layout the client's form of it takes.
    virtual int16_t liste() const { return kKontoblattBriefe; }
    virtual int16_t vorlage() const { return 17; }
    void SetUp() override
    {
        Auswertungen::SetUp();
        if (HasFatalFailure())
            return;
        // The window's settings live in the program-global database: each case starts without
        // what an earlier one stored (the letters' minimum among them).
        TPropCollector(QStringLiteral("PropColl ") + QString::number(liste()), true).Save();
        // The mass mailing opens inside the main window, as in the program.
        Application().SetMainForm(main);
        zweiter = zweiterKunde();
        belegBuchen(rechnungArt, "R300", tag(2024, 6, 10), 0, {{zweiter, erloes, "150.00"}});
        belegBuchen(zahlungArt, "Z300", tag(2024, 6, 20), 0, {{bank, zweiter, "50.00"}});
        const int32_t sprache = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& r) {
                                    r.SSprache(QStringLiteral("D"));
                                    r.SBezeichnung(QStringLiteral("Deutsch"));
                                })->fID;
        // Every letter goes into a PDF file named after the addressee.
        medium = qktest::MandantTestDb::Insert<TBaseAusgabemedium>([](TBaseAusgabemedium& r) {
                                   r.fCode = 4;
                                   r.SBezeichnung(QStringLiteral("Datei"));
                               })->fID;
        qktest::MandantTestDb::Insert<TBaseAusgabe>([&](TBaseAusgabe& r) {
            r.fListen_ID = liste();
            r.fAusgabemedium_ID = medium;
            r.fAusgabemedium_Code = 4;
            r.SDruckmedium_Nr(dmDatei);
            r.SDateiname(ordner.path() + QStringLiteral("/%KONTO%%EXT%"));
            r.fDruckDateiFormat = dfPDF;
        });
        adresseSetzen(kundeKto, "Alpha Handel", sprache);
        adresseSetzen(zweiter, "Beta Bau", sprache);
        // A form of the letters' list, laid out as the account sheet.
        TFormular form;
        form.Init();
        form.fListen_ID = liste();
        form.fCode = 1;
        form.SHerkunft_Nr(fhSpezifisch);
        form.SKategorie_Nr(fkMA);
        form.SVariante(QStringLiteral("Kontoblatt Brief"));
        form.fVorschlag = true;
        form.GetPB()->Insert();
        ASSERT_EQ(form.GetPB()->status(), 0);
        ListenDruck::SpeichereFormularBody(form, ReadFormFile(FindStandardForm(vorlage())->file).body);
        formularID = int32_t(form.fID);
    }
    // The client's form of the letters: the standard form with these changes of its textual form
    // (each text must occur).
    void formularAendern(const std::vector<std::pair<QString, QString>>& aenderungen)
    {
        const QByteArray body = geaendertesFormular(vorlage(), aenderungen);
        if (body.isEmpty())
            return;
        TFormular form;
        ASSERT_TRUE(OPLiesID(form, formularID));
        ListenDruck::SpeichereFormularBody(form, body);
    }
    void adresseSetzen(int32_t kontoID, const char* name, int32_t sprache)
    {
        TBaseKonto k;
        k.SetKeyKonto_ID(kontoID);
        k.GetPB()->Curr();
        TBaseAdresse a;
        a.SetKeyID(k.fKunde_Adresse_ID);
        a.GetPB()->Get(5);
        ASSERT_EQ(a.GetPB()->status(), 0);
        a.SFirmenname_1(QString::fromLatin1(name));
        a.SNummer(QString::fromLatin1(name).left(4));
        a.fSprache_ID = sprache;
        gebucht([&] { a.GetPB()->Update(); });
        // The customer's own output of the letters: the file.
        qktest::MandantTestDb::Insert<TBaseAusgabe>([&](TBaseAusgabe& r) {
            r.fListen_ID = liste();
            r.fAusgabemedium_ID = medium;
            r.fAusgabemedium_Code = 4;
            r.fAdresse_ID = a.fID;
            r.SDruckmedium_Nr(dmDatei);
        });
    }
    void TearDown() override
    {
        // Its letters hold records of the client, which closes after the test.
        while (TfmMassMessenger* m = messenger())
            delete m;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Application().SetMainForm(nullptr);
        Auswertungen::TearDown();
    }
    static TfmMassMessenger* messenger()
    {
        const auto alle = main->findChildren<TfmMassMessenger*>();
        return alle.isEmpty() ? nullptr : alle.back();
    }
    // The letters' texts: the customers' dunning type 1, and its German text of a level and kind.
    void mahnartAnlegen()
    {
        mahnart = qktest::MandantTestDb::Insert<TBaseMahnart>([](TBaseMahnart& r) {
                      r.fCode = 1;
                      r.fFuer_Kunde = true;
                  })->fID;
    }
    void text(TMahntextArt art, const char* t, int16_t stufe)
    {
        qktest::MandantTestDb::Insert<TBaseMahnungText>([&](TBaseMahnungText& r) {
            r.fMahnart_ID = mahnart;
            r.fMahnstufe = stufe;
            r.SSprache_Code(QStringLiteral("D"));
            r.SMahntext_Art_Nr(art);
            r.SText_Unf(QString::fromUtf8(t));
        });
    }
    int32_t mahnart = 0;
    // The list-120 form's lines pipeline and page head, as the standard form has them.
    static QString buchungenPipeline() { return QStringLiteral("  object Buchungen: TObjectListPipeline\n    UserName = 'Kontoblatt'\n  end\n"); }
    static QString kopfBand() { return QStringLiteral("    object Kopf: TRHeaderBand\n      Height = 18.0\n"); }
    // The account-sheet letters of the customers from 20001 to bis, all printed (anzahl letters).
    void briefeDrucken(const char* bis, int anzahl)
    {
        waehlen({"&Auswertungen", "Kunden", "&Kontoblätter Massenversand..."});
        TfmBuchhaltungAuswertung* f = fenster(kKontoblattBriefe);
        ASSERT_NE(f, nullptr);
        tippen(f, f->edKBKontoVon, QStringLiteral("20001"));
        tippen(f, f->edKBKontoBis, QString::fromLatin1(bis));
        alleDrucken(f, anzahl);
    }
    // F12 in the window, then every one of the anzahl letters printed.
    void alleDrucken(TfmBuchhaltungAuswertung* f, int anzahl)
    {
        QPointer<TfmMassMessenger> m = nachF12(f);
        ASSERT_TRUE(m);
        ASSERT_EQ(m->vtvData->topLevelItemCount(), anzahl);
        ui.services.ExpectMessage(QStringLiteral("Alle %1 noch nicht erledigten drucken?").arg(anzahl), mrYes);
        m->miAlleDrucken->trigger();
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    // F12 in the window hands the selection to the mass mailing; its window, once it lists them.
    static TfmMassMessenger* nachF12(TfmBuchhaltungAuswertung* f)
    {
        buchenDTaste(f, Qt::Key_F12);
        QApplication::processEvents();
        TfmMassMessenger* m = messenger();
        for (int i = 0; m && i < 20 && m->vtvData->topLevelItemCount() == 0; ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        return m;
    }
    // The addressees' firms of a fresh mass mailing by F12, sorted.
    static QStringList firmenNachF12(TfmBuchhaltungAuswertung* f)
    {
        while (TfmMassMessenger* alt = messenger())
            delete alt;
        QStringList r;
        if (QPointer<TfmMassMessenger> m = nachF12(f))
            for (TMassMessage* x : m->mm()->Messages().Alle())
                r << x->Adresse()->LFirmenname_1().trimmed();
        r.sort();
        return r;
    }
    // The next print dialog notes the recipient it proposes (its address id, 0: none) and prints
    // into the PDF file pdf.
    static void empfaengerNotieren(int32_t& vorgeschlagen, const QString& pdf)
    {
        vorgeschlagen = -1;
        ListenDruck::SetDruckDialogHook([&vorgeschlagen, pdf](TfmDruckenD& d) {
            vorgeschlagen = d.empfaenger() ? int32_t(d.empfaenger()->fID) : 0;
            d.rbDatei->click();
            d.rbPDF->click();
            d.edAdressierung->setText(pdf);
            return true;
        });
    }
    // Gives the customer's address the matchcode; the address's id.
    int32_t adressMatchcode(int32_t kto, const char* mc)
    {
        TBaseKunde k;
        kundeVon(kto, k);
        TBaseAdresse a;
        a.SetKeyID(int32_t(k.fAdresse_ID));
        a.GetPB()->Get(5);
        EXPECT_EQ(a.GetPB()->status(), 0);
        a.SMatchcode(QString::fromLatin1(mc));
        gebucht([&] { a.GetPB()->Update(); });
        return int32_t(k.fAdresse_ID);
    }

    // A child sub-report over the pipeline whose lines show the label and the field, with darin
    // (another sub-report) below each line.
    static QString unterbericht(const char* name, const char* pipeline, const char* label, const char* feld, const QString& darin = {})
    {
        return QStringLiteral("object %1: TRSubReport\n Top = 5.0\n Width = 185.0\n Height = 5.0\n PrintBehavior = pbChild\n"
                              " object %1Bericht: TMkReport\n  DataPipeline = %2\n"
                              "  object %1Zeile: TRDetailBand\n   Height = %5.0\n"
                              "   object %1Label: TRLabel\n    Left = 10.0\n    Width = 20.0\n    Caption = '%3'\n   end\n"
                              "   object %1Feld: TCppDBText\n    Left = 35.0\n    Width = 30.0\n    DataPipeline = %2\n    DataField = '%4'\n   end\n")
                   .arg(QString::fromLatin1(name), QString::fromLatin1(pipeline), QString::fromLatin1(label), QString::fromLatin1(feld))
                   .arg(darin.isEmpty() ? 5 : 10)
               + darin + QStringLiteral("  end\n end\nend\n");
    }
    // The client's form of the letters: a report over the letters (brief) printing each letter's
    // account and the sub-report below it.
    void formularUeberBriefe(const char* manager, const char* brief, std::initializer_list<const char*> pipelines, const QString& unter)
    {
        QString text = QStringLiteral("object %1: TPipelineMgr\nobject PrintSystem: TPrintSystemPipeline\nend\n").arg(QString::fromLatin1(manager));
        for (const char* name : pipelines)
            text += pipelineText(name);
        text += QStringLiteral("object Report: TMkReport\n DataPipeline = %1\n object Detail: TRDetailBand\n  Height = 10.0\n"
                               "  object BriefKonto: TCppDBText\n   Width = 30.0\n   DataPipeline = %1\n   DataField = 'Konto'\n  end\n")
                    .arg(QString::fromLatin1(brief))
                + unter + QStringLiteral(" end\nend\nend\n");
        const std::unique_ptr<TRComponent> gelesen = ParseObjectText(text);
        auto* mgr = dynamic_cast<TPipelineMgr*>(gelesen.get());
        ASSERT_NE(mgr, nullptr) << text.toStdString();
        TFormular form;
        ASSERT_TRUE(OPLiesID(form, formularID));
        ListenDruck::SpeichereFormularBody(form, WriteFormBody(*mgr));
    }
    // The messenger's test print of all its letters (one job) into the preview: the texts that
    // are account numbers or document numbers, in the order printed.
    QString probedruckAller(TfmMassMessenger* m)
    {
        inVorschau();
        m->vtvData->setFocus();
        QTest::keyClick(m->vtvData, Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(m->vtvData->selectedItems().size(), m->vtvData->topLevelItemCount());
        QTest::keyClick(m->nbProbedruck, Qt::Key_Space);
        EXPECT_EQ(ui.services.Pending(), 0);
        QStringList gedruckt;
        for (const QString& t : vorschau)
            if (QRegularExpression(QStringLiteral("^(2000[12]|R\\d+|Z\\d+)$")).match(t.trimmed()).hasMatch())
                gedruckt << t.trimmed();
        return gedruckt.join(u' ');
    }

    int32_t zweiter = 0, medium = 0, formularID = 0;
    qktest::TempFolder ordner;
};

// A client's form that prints the sheets over the letters ("Basis") with the lines in a sub-report
// below each letter: in the messenger's test print of both letters (one job) each letter lists
// its own account's lines alone.
TEST_F(KontoblattBriefe_, AFormOverTheLettersListsEachLettersOwnLinesBelowIt)
{
    formularUeberBriefe("Kontoblatt", "Basis", {"Basis", "KontoBewegung"}, unterbericht("Zeilen", "KontoBewegung", "Zeile", "Beleg"));
    if (HasFatalFailure())
        return;
    waehlen({"&Auswertungen", "Kunden", "&Kontoblätter Massenversand..."});
    TfmBuchhaltungAuswertung* f = fenster(kKontoblattBriefe);
    ASSERT_NE(f, nullptr);
    tippen(f, f->edKBKontoVon, QStringLiteral("20001"));
    tippen(f, f->edKBKontoBis, QStringLiteral("20002"));
    QPointer<TfmMassMessenger> m = nachF12(f);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->vtvData->topLevelItemCount(), 2);
    const QString gedruckt = probedruckAller(m);
    EXPECT_EQ(gedruckt.toStdString(), "20001 R200 20002 R300 Z300") << vorschau.join(u'|').toStdString();
    EXPECT_EQ(glbKontoBlattBerechnung(), nullptr);
}

TEST_F(KontoblattBriefe_, TheLettersListEachCustomerWithItsBalanceAndPrintOnePdfPerCustomer)
{
    waehlen({"&Auswertungen", "Kunden", "&Kontoblätter Massenversand..."});
    TfmBuchhaltungAuswertung* f = fenster(kKontoblattBriefe);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->nbAll->currentWidget(), f->tsKontoblatt);
    EXPECT_EQ(f->edFormularBez->text(), QStringLiteral("spz. Kontoblatt Brief"));
    tippen(f, f->edKBKontoVon, QStringLiteral("20001"));
    tippen(f, f->edKBKontoBis, QStringLiteral("20002"));
    QPointer<TfmMassMessenger> m = nachF12(f);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->windowTitle(), QStringLiteral("Massenversand Kontoblatt"));
    ASSERT_EQ(m->vtvData->topLevelItemCount(), 2);
    const int saldo = m->vtvData->columnCount() - 1;
    EXPECT_EQ(m->vtvData->headerItem()->text(saldo), QStringLiteral("Saldo"));
    // Invoices less payments, as posted above: 240.10; 150.00 - 50.00.
    const QRegularExpression erster(QStringLiteral("^240[.,]10$")), zweiterSaldo(QStringLiteral("^100[.,]00$"));
    for (int i = 0; i < 2; ++i) {
        QTreeWidgetItem* z = m->vtvData->topLevelItem(i);
        const QString zeile = [&] {
            QStringList t;
            for (int s = 0; s < m->vtvData->columnCount(); ++s)
                t << z->text(s);
            return t.join(QLatin1Char('|'));
        }();
        if (zeile.contains(QStringLiteral("Alpha Handel")))
            EXPECT_TRUE(erster.match(z->text(saldo)).hasMatch()) << zeile.toStdString();
        else if (zeile.contains(QStringLiteral("Beta Bau")))
            EXPECT_TRUE(zweiterSaldo.match(z->text(saldo)).hasMatch()) << zeile.toStdString();
        else
            ADD_FAILURE() << "an addressee of no selected customer: " << zeile.toStdString();
    }

    ui.services.ExpectMessage(QStringLiteral("Alle 2 noch nicht erledigten drucken?"), mrYes);
    // The window's command (F12), as the main window is not shown here (it would ask for a log-in).
    for (TMassMessage* x : m->mm()->Messages().Alle())
        EXPECT_TRUE(x->Valid()) << x->ValidationError().toStdString();
    m->miAlleDrucken->trigger();
    EXPECT_EQ(ui.services.Pending(), 0);
    const QString alpha = pdfText(ordner.file(QStringLiteral("Alpha Handel.pdf")));
    const QString beta = pdfText(ordner.file(QStringLiteral("Beta Bau.pdf")));
    EXPECT_TRUE(alpha.contains(QRegularExpression(QStringLiteral("R200 .* 240[.,]10 +240[.,]10")))) << alpha.toStdString();
    EXPECT_FALSE(alpha.contains(QStringLiteral("R300"))) << "only the letter's own account";
    EXPECT_TRUE(beta.contains(QRegularExpression(QStringLiteral("R300 .* 150[.,]00 +150[.,]00")))) << beta.toStdString();
    EXPECT_TRUE(beta.contains(QRegularExpression(QStringLiteral("Z300 .* 50[.,]00 +100[.,]00")))) << beta.toStdString();
    EXPECT_FALSE(beta.contains(QStringLiteral("R200")));
    EXPECT_EQ(QDir(ordner.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 2);
    EXPECT_EQ(glbKontoBlattBerechnung(), nullptr) << "the computation is the print's only while it runs";
}

// The customers' sheets by letter take their minimum balance and area from "KassaB.ini" in the
// program folder (the user's section, else "Default"); the minimum and the area decide which
// customers get a letter.
TEST_F(KontoblattBriefe_, TheCashReportSettingsPresetTheMinimumAndTheAreaOfTheLetters)
{
    QTemporaryDir progOrdner;
    const QString vorher = ProgOrdnerINST;
    ProgOrdnerINST = progOrdner.path() + u'/';
    const auto zurueck = qScopeGuard([&] { ProgOrdnerINST = vorher; });
    // Both customers on area 76, as the customer form copies the area's code.
    auto bereich = [&](int32_t kto, int32_t code) {
        TBaseKunde k;
        kundeVon(kto, k);
        k.fBereich_Code = code;
        gebucht([&] { k.GetPB()->Update(); });
    };
    bereich(kundeKto, 76);
    bereich(zweiter, 76);

    waehlen({"&Auswertungen", "Kunden", "&Kontoblätter..."});
    TfmBuchhaltungAuswertung* blatt = fenster(46);
    ASSERT_NE(blatt, nullptr);
    EXPECT_FALSE(blatt->edKontoblattMindestbetrag->isVisibleTo(blatt)) << "only the letters have a minimum";
    TfmBuchhaltungAuswertung::AlleSchliessen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    struct Fall {
        const char* name;
        QList<std::pair<const char*, const char*>> standard, eigen;
        const char* mindestbetrag;
        const char* bereich;
    };
    const Fall faelle[] = {
        {"no file", {}, {}, "0", ""},
        {"the default section", {{"Mahnbetrag", "200"}, {"Bereich", "76"}}, {}, "200", "76"},
        {"the user's minimum before the default's area", {{"Mahnbetrag", "200"}, {"Bereich", "76"}}, {{"Mahnbetrag", "150"}}, "150", "76"},
        {"an area without any minimum is not read; the minimum stays the one stored on closing", {{"Bereich", "77"}}, {}, "150", ""},
    };
    const QString datei = ProgOrdnerINST + QStringLiteral("KassaB.ini");
    TfmBuchhaltungAuswertung* f = nullptr;
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        QFile::remove(datei);
        {
            TIniFile ini(datei);
            for (const auto& [abschnitt, werte] : {std::pair {QStringLiteral("Default"), fall.standard}, std::pair {QStringLiteral("BUCHHALTER"), fall.eigen}})
                for (const auto& [schluessel, wert] : werte)
                    ini.WriteString(abschnitt, QString::fromLatin1(schluessel), QString::fromLatin1(wert));
        }
        TfmBuchhaltungAuswertung::AlleSchliessen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        waehlen({"&Auswertungen", "Kunden", "&Kontoblätter Massenversand..."});
        f = fenster(kKontoblattBriefe);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->edKontoblattMindestbetrag->isVisibleTo(f));
        EXPECT_FALSE(f->edKontoblattBereich->isVisibleTo(f));
        EXPECT_EQ(f->edKontoblattMindestbetrag->GetAsCurrency(), C(fall.mindestbetrag));
        EXPECT_EQ(f->edKontoblattBereich->text(), QString::fromLatin1(fall.bereich));
    }

    // Alpha owes 240.10, Beta 100.00 at the year's end.
    QFile::remove(datei);
    {
        TIniFile ini(datei);
        ini.WriteString(QStringLiteral("BUCHHALTER"), QStringLiteral("Mahnbetrag"), QStringLiteral("150"));
        ini.WriteString(QStringLiteral("BUCHHALTER"), QStringLiteral("Bereich"), QStringLiteral("76"));
    }
    // The letters' window opened anew (it reads the file on opening) for the customers to bis.
    auto neuOeffnen = [&](const char* bis) {
        TfmBuchhaltungAuswertung::AlleSchliessen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        waehlen({"&Auswertungen", "Kunden", "&Kontoblätter Massenversand..."});
        f = fenster(kKontoblattBriefe);
        if (!f)
            return;
        tippen(f, f->edKBKontoVon, QStringLiteral("20001"));
        tippen(f, f->edKBKontoBis, QString::fromLatin1(bis));
    };
    neuOeffnen("20002");
    ASSERT_NE(f, nullptr);
    auto firmen = [&] { return firmenNachF12(f); };
    EXPECT_EQ(firmen(), QStringList {QStringLiteral("Alpha Handel")});
    tippen(f, f->edKontoblattMindestbetrag, QStringLiteral("50"));
    QTest::keyClick(f->edKontoblattMindestbetrag, Qt::Key_Tab);
    EXPECT_EQ(firmen(), (QStringList {QStringLiteral("Alpha Handel"), QStringLiteral("Beta Bau")}));
    bereich(zweiter, 77);
    EXPECT_EQ(firmen(), QStringList {QStringLiteral("Alpha Handel")}) << "Beta is on another area";

    // Alpha reports to a statistics customer: a run for one area writes to that one's e-mail and fax.
    auto kontakt = [&](int32_t adresseID, const char* mail, const char* fax) {
        TBaseAdresse a;
        a.SetKeyID(adresseID);
        a.GetPB()->Get(5);
        ASSERT_EQ(a.GetPB()->status(), 0);
        a.SE_Mail(QString::fromLatin1(mail));
        a.SFax(QString::fromLatin1(fax));
        gebucht([&] { a.GetPB()->Update(); });
    };
    TBaseKunde alpha, statistik;
    kundeVon(kundeKto, alpha);
    kundeVon(kundeMitAdresse("20009"), statistik);
    kontakt(alpha.fAdresse_ID, "alpha@example.at", "01 111");
    kontakt(statistik.fAdresse_ID, "zentrale@example.at", "01 999");
    alpha.fStatistik_Adresse_ID = statistik.fAdresse_ID;
    gebucht([&] { alpha.GetPB()->Update(); });
    auto empfaenger = [&] {
        while (TfmMassMessenger* alt = messenger())
            delete alt;
        QPointer<TfmMassMessenger> m = nachF12(f);
        if (!m || m->mm()->Messages().Alle().empty())
            return QString();
        TMassMessage* x = m->mm()->Messages().Alle().front();
        return x->Empfaenger_EMail + u'|' + x->Empfaenger_Fax;
    };
    EXPECT_EQ(empfaenger(), QStringLiteral("zentrale@example.at|01 999"));
    // Without an area the letter goes to the customer itself.
    QFile::remove(datei);
    neuOeffnen("20001");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(empfaenger(), QStringLiteral("alpha@example.at|01 111"));
}

// The hidden area comes from "KassaB.ini" at each print: a later print of the same window takes
// the file as it stands then, and none filters once the file names no area.
TEST_F(KontoblattBriefe_, EachPrintOfTheLettersTakesTheAreaTheFileNamesThen)
{
    QTemporaryDir progOrdner;
    const QString vorher = ProgOrdnerINST;
    ProgOrdnerINST = progOrdner.path() + u'/';
    const auto zurueck = qScopeGuard([&] { ProgOrdnerINST = vorher; });
    for (const auto& [kto, code] : {std::pair {kundeKto, 76}, std::pair {zweiter, 77}}) {
        TBaseKunde k;
        kundeVon(kto, k);
        k.fBereich_Code = code;
        gebucht([&] { k.GetPB()->Update(); });
    }
    const QString datei = ProgOrdnerINST + QStringLiteral("KassaB.ini");
    auto schreiben = [&](const char* bereich) {
        QFile::remove(datei);
        TIniFile ini(datei);
        ini.WriteString(QStringLiteral("BUCHHALTER"), QStringLiteral("Mahnbetrag"), QStringLiteral("50"));
        if (bereich)
            ini.WriteString(QStringLiteral("BUCHHALTER"), QStringLiteral("Bereich"), QString::fromLatin1(bereich));
    };
    schreiben("76");
    waehlen({"&Auswertungen", "Kunden", "&Kontoblätter Massenversand..."});
    TfmBuchhaltungAuswertung* f = fenster(kKontoblattBriefe);
    ASSERT_NE(f, nullptr);
    tippen(f, f->edKBKontoVon, QStringLiteral("20001"));
    tippen(f, f->edKBKontoBis, QStringLiteral("20002"));
    const struct {
        const char* bereich;
        QStringList firmen;
    } faelle[] = {
        {"76", {QStringLiteral("Alpha Handel")}},
        {"77", {QStringLiteral("Beta Bau")}},
        {nullptr, {QStringLiteral("Alpha Handel"), QStringLiteral("Beta Bau")}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.bereich ? fall.bereich : "no area");
        schreiben(fall.bereich);
        EXPECT_EQ(firmenNachF12(f), fall.firmen);
    }
    EXPECT_EQ(f->edKontoblattMindestbetrag->GetAsCurrency(), C("50")) << "the minimum stays as the window showed it";
}

// The letters' minimum is the user's stored value of the window, unless "KassaB.ini" names one.
TEST_F(KontoblattBriefe_, TheMinimumIsStoredWithTheWindowAndTheFileComesFirst)
{
    QTemporaryDir progOrdner;
    const QString vorher = ProgOrdnerINST;
    ProgOrdnerINST = progOrdner.path() + u'/';
    const auto zurueck = qScopeGuard([&] { ProgOrdnerINST = vorher; });
    auto oeffnen = [&] {
        TfmBuchhaltungAuswertung::AlleSchliessen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        waehlen({"&Auswertungen", "Kunden", "&Kontoblätter Massenversand..."});
        return fenster(kKontoblattBriefe);
    };
    TfmBuchhaltungAuswertung* f = oeffnen();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->edKontoblattMindestbetrag->GetAsCurrency(), C("0"));
    tippen(f, f->edKontoblattMindestbetrag, QStringLiteral("75,1234"));
    QTest::keyClick(f->edKontoblattMindestbetrag, Qt::Key_Tab);
    ASSERT_EQ(f->edKontoblattMindestbetrag->GetAsCurrency(), C("75.1234"));
    f = oeffnen();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->edKontoblattMindestbetrag->GetAsCurrency(), C("75.1234")) << "closing stored it";
    // The stored minimum decides, as a typed one does: Alpha owes 240.10, Beta 100.00.
    tippen(f, f->edKBKontoVon, QStringLiteral("20001"));
    tippen(f, f->edKBKontoBis, QStringLiteral("20002"));
    EXPECT_EQ(firmenNachF12(f), (QStringList {QStringLiteral("Alpha Handel"), QStringLiteral("Beta Bau")}));
    {
        TIniFile ini(ProgOrdnerINST + QStringLiteral("KassaB.ini"));
        ini.WriteString(QStringLiteral("Default"), QStringLiteral("Mahnbetrag"), QStringLiteral("150"));
    }
    f = oeffnen();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->edKontoblattMindestbetrag->GetAsCurrency(), C("150"));
    // The sheets of list 46 do not show the letters' minimum.
    waehlen({"&Auswertungen", "Kunden", "&Kontoblätter..."});
    TfmBuchhaltungAuswertung* blatt = fenster(46);
    ASSERT_NE(blatt, nullptr);
    EXPECT_FALSE(blatt->edKontoblattMindestbetrag->isVisibleTo(blatt));
}

// The customers' sheets of a range of matchcodes (the addresses'), chosen by "Matchcode"; the
// single-account sheet has no range to choose.
TEST_F(KontoblattBriefe_, TheSheetsRangeCanBeOneOfMatchcodes)
{
    adressMatchcode(kundeKto, "ZULETZT");
    adressMatchcode(zweiter, "ANFANG");
    waehlen({"&Auswertungen", "Kunden", "&Kontoblätter..."});
    TfmBuchhaltungAuswertung* f = fenster(46);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->rbKBnachKtonr->isChecked());
    struct Fall {
        QRadioButton* TfmBuchhaltungAuswertung::* nach;
        const char *von, *bis;
        bool alpha, beta;
    } const faelle[] = {
        {&TfmBuchhaltungAuswertung::rbKBnachMatchcode, "a", "b", false, true},
        {&TfmBuchhaltungAuswertung::rbKBnachMatchcode, "Y", "", true, false},
        {&TfmBuchhaltungAuswertung::rbKBnachKtonr, "20001", "20001", true, false},
    };
    int n = 0;
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(std::string(fall.von) + ".." + fall.bis);
        QRadioButton* rb = f->*fall.nach;
        rb->setFocus();
        QTest::keyClick(rb, Qt::Key_Space);
        ASSERT_TRUE(rb->isChecked());
        tippen(f, f->edKBKontoVon, QString::fromLatin1(fall.von));
        tippen(f, f->edKBKontoBis, QString::fromLatin1(fall.bis));
        const QString text = druckeNachPdf(f, tmp.file(QStringLiteral("mc%1.pdf").arg(++n)));
        EXPECT_EQ(text.contains(QStringLiteral("R200")), fall.alpha) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("R300")), fall.beta) << text.toStdString();
    }
    waehlen({"&Auswertungen", "&Journale", "&Kontoblatt..."});
    TfmBuchhaltungAuswertung* einzeln = fenster(17, true);
    ASSERT_NE(einzeln, nullptr);
    EXPECT_FALSE(einzeln->rbKBnachMatchcode->isVisibleTo(einzeln));
}

// The number/matchcode radios turn the range's texts into the other representation of the
// account they lead to; a text that leads to none of the list's accounts stays.
TEST_F(KontoblattBriefe_, TheRadiosTurnTheRangeIntoMatchcodesAndBack)
{
    adressMatchcode(kundeKto, "ZULETZT");
    adressMatchcode(zweiter, "ANFANG");
    // The account search learns the new matchcodes as a saved address tells it.
    for (int32_t konto : {kundeKto, zweiter}) {
        TKonto k;
        ASSERT_TRUE(OPLiesID(k, konto));
        gebucht([&] { k.McUpdate(true); });
    }
    waehlen({"&Auswertungen", "Kunden", "&Kontoblätter..."});
    TfmBuchhaltungAuswertung* f = fenster(46);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->rbKBnachKtonr->isChecked());
    const QString zweiteNummer = [&] {
        TKonto k;
        EXPECT_TRUE(OPLiesID(k, zweiter));
        return k.LKtonr().trimmed();
    }();
    struct Fall {
        const char* name;
        QRadioButton* TfmBuchhaltungAuswertung::* nach;
        QString von, bis, vonDanach, bisDanach;
    } const faelle[] = {
        {"number to matchcode", &TfmBuchhaltungAuswertung::rbKBnachMatchcode, QStringLiteral("20001"), QStringLiteral("99999"),
         QStringLiteral("ZULETZT"), QStringLiteral("99999")},
        {"matchcode prefix to number", &TfmBuchhaltungAuswertung::rbKBnachKtonr, QStringLiteral("zul"), QStringLiteral("ANF"),
         QStringLiteral("20001"), zweiteNummer},
        // A G/L account's number is no customer: it stays.
        {"another kind's number", &TfmBuchhaltungAuswertung::rbKBnachMatchcode, QStringLiteral("2800"), QString(), QStringLiteral("2800"),
         QString()},
        {"a text before every matchcode", &TfmBuchhaltungAuswertung::rbKBnachKtonr, QStringLiteral("AAA"), QStringLiteral("ZZZ"),
         QStringLiteral("AAA"), QStringLiteral("ZZZ")},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        ASSERT_EQ(fenster(46), f);
        tippen(f, f->edKBKontoVon, fall.von);
        tippen(f, f->edKBKontoBis, fall.bis);
        QRadioButton* rb = f->*fall.nach;
        rb->setFocus();
        QTest::keyClick(rb, Qt::Key_Space);
        ASSERT_TRUE(rb->isChecked());
        EXPECT_EQ(f->edKBKontoVon->text(), fall.vonDanach);
        EXPECT_EQ(f->edKBKontoBis->text(), fall.bisDanach);
    }
}

// A customer's sheet whose from-account is the customer's number or its address's matchcode goes
// to that address: the print dialog proposes it. A range that starts elsewhere and a G/L sheet
// propose none.
TEST_F(KontoblattBriefe_, TheSheetOfTheFromCustomerGoesToItsAddress)
{
    const int32_t erste = adressMatchcode(kundeKto, "ZULETZT");
    const int32_t zweite = adressMatchcode(zweiter, "ANFANG");
    int32_t vorgeschlagen = -1;
    const auto drucken = [&](TfmBuchhaltungAuswertung* f, const char* von, const char* bis) {
        tippen(f, f->edKBKontoVon, QString::fromLatin1(von));
        tippen(f, f->edKBKontoBis, QString::fromLatin1(bis));
        const QString pdf = tmp.file(QStringLiteral("empfaenger.pdf"));
        empfaengerNotieren(vorgeschlagen, pdf);
        buchenDTaste(f, Qt::Key_F12);
        fenster(f->InternalMode);
        return pdfText(pdf);
    };
    waehlen({"&Auswertungen", "Kunden", "&Kontoblätter..."});
    TfmBuchhaltungAuswertung* f = fenster(46);
    ASSERT_NE(f, nullptr);
    const struct {
        QRadioButton* TfmBuchhaltungAuswertung::* nach;
        const char *von, *bis;
        int32_t empfaenger;
        const char* beleg;
    } faelle[] = {
        {&TfmBuchhaltungAuswertung::rbKBnachKtonr, "20001", "20001", erste, "R200"},
        {&TfmBuchhaltungAuswertung::rbKBnachKtonr, "20001", "20002", erste, "R300"},
        {&TfmBuchhaltungAuswertung::rbKBnachKtonr, "20000", "20002", 0, "R200"},
        {&TfmBuchhaltungAuswertung::rbKBnachMatchcode, "anfang", "ZZ", zweite, "R200"},
        {&TfmBuchhaltungAuswertung::rbKBnachMatchcode, "A", "Z", 0, "R300"},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(std::string(fall.von) + ".." + fall.bis);
        QRadioButton* rb = f->*fall.nach;
        rb->setFocus();
        QTest::keyClick(rb, Qt::Key_Space);
        ASSERT_TRUE(rb->isChecked());
        const QString text = drucken(f, fall.von, fall.bis);
        EXPECT_EQ(vorgeschlagen, fall.empfaenger);
        EXPECT_TRUE(text.contains(QString::fromLatin1(fall.beleg))) << text.toStdString();
    }
    waehlen({"&Auswertungen", "&Sachkonten", "&Kontoblätter..."});
    TfmBuchhaltungAuswertung* sachkonten = fenster(17);
    ASSERT_NE(sachkonten, nullptr);
    EXPECT_TRUE(drucken(sachkonten, "2800", "2800").contains(QStringLiteral("Miete")));
    EXPECT_EQ(vorgeschlagen, 0);
}

// The open items of one customer, by number or by a matchcode only its address has, go to that
// address; a range, or a matchcode two customers share, proposes none.
TEST_F(KontoblattBriefe_, TheOpenItemsOfOneCustomerGoToItsAddress)
{
    const int32_t erste = adressMatchcode(kundeKto, "ZULETZT");
    const int32_t zweite = adressMatchcode(zweiter, "ANFANG");
    waehlen({"&Auswertungen", "Kunden", "&Offene Posten..."});
    TfmBuchhaltungAuswertung* f = fenster(50);
    ASSERT_NE(f, nullptr);
    int32_t vorgeschlagen = -1;
    const auto drucken = [&](QRadioButton* nach, const char* von, const char* bis) {
        nach->setFocus();
        QTest::keyClick(nach, Qt::Key_Space);
        EXPECT_TRUE(nach->isChecked());
        tippen(f, f->edOPVonKto, QString::fromLatin1(von));
        tippen(f, f->edOPBisKto, QString::fromLatin1(bis));
        const QString pdf = tmp.file(QStringLiteral("op-empfaenger.pdf"));
        empfaengerNotieren(vorgeschlagen, pdf);
        buchenDTaste(f, Qt::Key_F12);
        ASSERT_EQ(fenster(50), f);
    };
    const struct {
        bool matchcode;
        const char *von, *bis;
        int32_t empfaenger;
    } faelle[] = {
        {false, "20001", "20001", erste},
        {false, "20001", "20002", 0},
        {true, "ANFANG", "ANFANG", zweite},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(std::string(fall.von) + ".." + fall.bis);
        drucken(fall.matchcode ? f->rbOPnachMatchcode : f->rbOPnachKtonr, fall.von, fall.bis);
        EXPECT_EQ(vorgeschlagen, fall.empfaenger);
    }
    adressMatchcode(kundeKto, "ANFANG");
    drucken(f->rbOPnachMatchcode, "ANFANG", "ANFANG");
    EXPECT_EQ(vorgeschlagen, 0) << "two customers share the matchcode";
}

// From the fiscal year's first day a customer without movements and without opening balance gets
// no letter; from a later day it gets one unless only accounts with movements are asked for.
TEST_F(KontoblattBriefe_, ACustomerWithoutMovementsGetsALetterOnlyWhereItsBalanceCounts)
{
    const int32_t dritter = kundeMitAdresse("20003");
    TBaseSprache sprache;
    sprache.GetPB()->First();
    ASSERT_EQ(sprache.GetPB()->status(), 0);
    adresseSetzen(dritter, "Gamma Dienste", sprache.fID);
    waehlen({"&Auswertungen", "Kunden", "&Kontoblätter Massenversand..."});
    TfmBuchhaltungAuswertung* f = fenster(kKontoblattBriefe);
    ASSERT_NE(f, nullptr);
    struct Fall {
        const char* von;
        bool nurMitBewegungen;
        bool mitGamma;
    } const faelle[] = {{"01012024", false, false}, {"01022024", false, true}, {"01022024", true, false}};
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(std::string(fall.von) + (fall.nurMitBewegungen ? " only with movements" : ""));
        while (TfmMassMessenger* alt = messenger())
            delete alt;
        tippen(f, f->edKBVon, QString::fromLatin1(fall.von));
        tippen(f, f->edKBBis, QStringLiteral("31122024"));
        if (f->cbNurMitBuchung->isChecked() != fall.nurMitBewegungen) {
            f->cbNurMitBuchung->setFocus();
            QTest::keyClick(f->cbNurMitBuchung, Qt::Key_Space);
        }
        tippen(f, f->edKBKontoVon, QStringLiteral("20001"));
        tippen(f, f->edKBKontoBis, QStringLiteral("20003"));
        QStringList firmen;
        if (QPointer<TfmMassMessenger> m = nachF12(f))
            for (TMassMessage* x : m->mm()->Messages().Alle())
                firmen << x->Adresse()->LFirmenname_1().trimmed();
        firmen.sort();
        QStringList erwartet = {QStringLiteral("Alpha Handel"), QStringLiteral("Beta Bau")};
        if (fall.mitGamma)
            erwartet << QStringLiteral("Gamma Dienste");
        EXPECT_EQ(firmen, erwartet);
    }
}

// A client's form of the account-sheet letters prints below each line the open-item movements of
// its movement ("OPBewegung"): the invoice line its invoice's, the payment line its payment's, a
// line without open item none.
TEST_F(KontoblattBriefe_, EachLinePrintsTheOpenItemMovementsOfItsMovement)
{
    formularAendern({{buchungenPipeline(), buchungenPipeline() + pipelineText("OPBewegung")},
                     {kontoblattDetail(), kontoblattMitUnterbericht("OPBewegung", "OPB", {{"Belegnummer", false}, {"Betrag", true}})}});
    if (HasFatalFailure())
        return;
    // Beta's customer movements of the invoice and of the payment.
    auto bewegung = [&](const char* beleg) {
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            if (int32_t(m.fKonto_ID) == zweiter && m.LBelegnummer_Alt().trimmed() == QLatin1String(beleg))
                return int32_t(m.fID);
        return 0;
    };
    const int32_t rechnung = bewegung("R300"), zahlung = bewegung("Z300");
    ASSERT_NE(rechnung, 0);
    ASSERT_NE(zahlung, 0);
    const int32_t r300 = op(zweiter, "R300", tag(2024, 6, 10));
    const auto verbinden = [&](int32_t opBew, int32_t kontoBew) {
        TBaseOPBewegung b;
        ASSERT_TRUE(OPLiesID(b, opBew));
        b.fKontoBew_ID = kontoBew;
        gebucht([&] { b.GetPB()->Update(); });
    };
    verbinden(bew(r300, Bew(C("150.00"), bvOhneZahlung, opBildung, zsGebucht, "OPR300", tag(2024, 6, 10))), rechnung);
    verbinden(bew(r300, Bew(C("-50.00"), bvZahlung, opAusgleich, zsGebucht, "OPZ300", tag(2024, 6, 20))), zahlung);
    briefeDrucken("20002", 2);
    if (HasFatalFailure())
        return;
    const QString beta = pdfText(ordner.file(QStringLiteral("Beta Bau.pdf")));
    // Each movement's own open-item movement follows its line, to the cent.
    EXPECT_TRUE(beta.contains(QRegularExpression(QStringLiteral("R300[^\\n]*\\n[^\\n]*OPB +OPR300 +150[.,]00")))) << beta.toStdString();
    EXPECT_TRUE(beta.contains(QRegularExpression(QStringLiteral("Z300[^\\n]*\\n[^\\n]*OPB +OPZ300 +-50[.,]00")))) << beta.toStdString();
    EXPECT_EQ(beta.count(QRegularExpression(QStringLiteral("OPB +OP"))), 2) << beta.toStdString();
    const QString alpha = pdfText(ordner.file(QStringLiteral("Alpha Handel.pdf")));
    EXPECT_TRUE(alpha.contains(QStringLiteral("R200"))) << alpha.toStdString();
    EXPECT_FALSE(alpha.contains(QRegularExpression(QStringLiteral("OPB +OP")))) << "Alpha's invoice has no open-item movement: " << alpha.toStdString();
}

// A client's form of the account-sheet letters reads the job's options through "SO".
TEST_F(KontoblattBriefe_, TheClientsFormReadsTheJobsOptions)
{
    formularAendern({{buchungenPipeline(), buchungenPipeline() + pipelineText("SO") + pipelineText("KontoBlattDruckInfo")},
                     {kopfBand(), QStringLiteral("    object Kopf: TRHeaderBand\n      Height = 56.0\n")
                                + felderText({{"SO", "Kontoart", ""}, {"SO", "Probedruck", ""}, {"SO", "Optimiert", ""}, {"SO", "OPNachProjekten", ""},
                                              {"KontoBlattDruckInfo", "KontoArt", ""}, {"KontoBlattDruckInfo", "NurKontenMitBewegungen", ""}},
                                             18)}});
    if (HasFatalFailure())
        return;
    ASSERT_NE(MandantDivEinstellung2, nullptr);
    const bool vorher = MandantDivEinstellung2->LOPHeaderSindNichtOptimiert();
    const auto zurueck = qScopeGuard([vorher] { MandantDivEinstellung2->SOPHeaderSindNichtOptimiert(vorher); });
    // "Optimiert" says whether the client's open items are optimised.
    for (const auto& [nichtOptimiert, optimiert] : {std::pair {false, "1"}, std::pair {true, "0"}}) {
        SCOPED_TRACE(nichtOptimiert ? "not optimised" : "optimised");
        MandantDivEinstellung2->SOPHeaderSindNichtOptimiert(nichtOptimiert);
        while (TfmMassMessenger* alt = messenger())
            delete alt;
        briefeDrucken("20001", 1);
        if (HasFatalFailure())
            return;
        const QString alpha = pdfText(ordner.file(QStringLiteral("Alpha Handel.pdf")));
        EXPECT_TRUE(alpha.contains(QStringLiteral("R200"))) << alpha.toStdString();
        EXPECT_TRUE(alpha.contains(QRegularExpression(QStringLiteral("Kontoart +0")))) << "customers: " << alpha.toStdString();
        EXPECT_TRUE(alpha.contains(QRegularExpression(QStringLiteral("Probedruck +0")))) << alpha.toStdString();
        EXPECT_TRUE(alpha.contains(QRegularExpression(QStringLiteral("Optimiert +") + QString::fromLatin1(optimiert)))) << alpha.toStdString();
        EXPECT_TRUE(alpha.contains(QRegularExpression(QStringLiteral("OPNachProjekten +0")))) << "the sheet has no projects: " << alpha.toStdString();
        // The sheet's own options beside the job's.
        EXPECT_TRUE(alpha.contains(QRegularExpression(QStringLiteral("KontoArt +K")))) << alpha.toStdString();
        EXPECT_TRUE(alpha.contains(QRegularExpression(QStringLiteral("NurKontenMitBewegungen +[01]\n")))) << alpha.toStdString();
    }
}

// A client's form of the account-sheet letters prints each letter's balance, its head and foot
// texts (the customers' dunning type 1 at level 995) and its customer's fields through "Basis",
// and the letter's own options with the job's through "Optionen": the second letter prints
// nothing of the first.
TEST_F(KontoblattBriefe_, EachLetterPrintsItsBalanceAndItsHeadAndFootTexts)
{
    for (const auto& [kontoID, mc] : {std::pair {kundeKto, "ALPHAMC"}, std::pair {zweiter, "BETAMC"}}) {
        TBaseKunde k;
        kundeVon(kontoID, k);
        k.SAdresse_Matchcode(QString::fromLatin1(mc));
        gebucht([&] { k.GetPB()->Update(); });
    }
    mahnartAnlegen();
    text(maKopf, "Anbei Ihr Kontoblatt.", kBriefStufeKontoblatt);
    text(maFuss, "Freundliche Grüße", kBriefStufeKontoblatt);
    formularAendern({{buchungenPipeline(), buchungenPipeline() + pipelineText("Basis") + pipelineText("Optionen")},
                     {kopfBand(), QStringLiteral("    object Kopf: TRHeaderBand\n      Height = 74.0\n")
                                + felderText({{"Basis", "Konto", ""},
                                              {"Basis", "Saldo", "#,##0.00"},
                                              {"Basis", "Kontoblatt_Kopftext", ""},
                                              {"Basis", "Kontoblatt_Fusstext", ""},
                                              {"Basis", "Adresse_Matchcode", ""},
                                              {"Optionen", "co.Saldo", "#,##0.00"},
                                              {"Optionen", "co.Konto.Ktonr", ""},
                                              {"Optionen", "co.Kontoblatt_Kopftext", ""},
                                              {"Optionen", "Kontoart", ""}},
                                             18)}});
    if (HasFatalFailure())
        return;
    briefeDrucken("20002", 2);
    if (HasFatalFailure())
        return;
    // Alpha owes 240.10, Beta 100.00.
    for (const auto& [firma, konto, saldo, mc] : {std::tuple {"Alpha Handel", "20001", "240[.,]10", "ALPHAMC"},
                                                   std::tuple {"Beta Bau", "20002", "100[.,]00", "BETAMC"}}) {
        SCOPED_TRACE(firma);
        const QString text = pdfText(ordner.file(QString::fromLatin1(firma) + QStringLiteral(".pdf")));
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Adresse_Matchcode +") + QString::fromLatin1(mc)))) << text.toStdString();
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Konto +") + QString::fromLatin1(konto)))) << text.toStdString();
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Saldo +") + QString::fromLatin1(saldo)))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Anbei Ihr Kontoblatt."))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Freundliche Grüße"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("co[.]Saldo +") + QString::fromLatin1(saldo)))) << text.toStdString();
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("co[.]Konto[.]Ktonr +") + QString::fromLatin1(konto)))) << text.toStdString();
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("co[.]Kontoblatt_Kopftext +Anbei Ihr Kontoblatt[.]")))) << text.toStdString();
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Kontoart +0")))) << text.toStdString();
    }
}

// The customers' balance confirmations by letter: the open-item page hands its range and key date
// to the mass mailing, which lists one letter per customer with the balance at that date and
// writes one PDF per customer with its own open items.
class Saldenbestaetigungen : public KontoblattBriefe_ {
protected:
    int16_t liste() const override { return kSaldenbestaetigungKunden; }
    int16_t vorlage() const override { return kSaldenbestaetigungKunden; }
    void SetUp() override
    {
        KontoblattBriefe_::SetUp();
        if (HasFatalFailure())
            return;
        // The open items of the two invoices; the second is paid down by 50 on 20.06.
        r200 = op(kundeKto, "R200", tag(2024, 5, 2));
        r200Bew = bew(r200, Bew(C("240.10"), bvOhneZahlung, opBildung, zsGebucht, "R200", tag(2024, 5, 2)));
        r300 = op(zweiter, "R300", tag(2024, 6, 10));
        bew(r300, Bew(C("150.00"), bvOhneZahlung, opBildung, zsGebucht, "R300", tag(2024, 6, 10)));
        bew(r300, Bew(C("-50.00"), bvZahlung, opAusgleich, zsGebucht, "Z300", tag(2024, 6, 20)));
        // The letters' texts: the customers' dunning type 1 at level 999, in German.
        mahnartAnlegen();
        text(maKopf, "Wir bitten Sie, den Saldo zu bestätigen.", kBriefStufeSaldenbestaetigungKunde);
        text(maFuss, "Mit freundlichen Grüßen", kBriefStufeSaldenbestaetigungKunde);
        text(maEMailPDF, "Anbei Ihre Saldenbestätigung.", kBriefStufeSaldenbestaetigungKunde);
    }
    // The e-mail subject and body of the letter to that company, as a print job gives them.
    static std::pair<QString, QString> email(TfmMassMessenger& m, const char* firma)
    {
        auto po = m.mm()->DataProvider()->CreateCustomPrintOptions(nullptr);
        for (TMassMessage* x : m.mm()->Messages().Alle())
            if (x->Adresse() && x->Adresse()->LFirmenname_1().trimmed() == QString::fromUtf8(firma)) {
                po->UpdateTo(x, nullptr, nullptr);
                QString betreff, text;
                po->GetEmailTextEx(nullptr, betreff, text);
                return {betreff, text};
            }
        ADD_FAILURE() << firma;
        return {};
    }
    int32_t r200 = 0, r200Bew = 0, r300 = 0;
    // Debit less credit of the account's movements up to the date, summed from the rows.
    static Currency saldoBis(int32_t kontoID, const QDate& bis)
    {
        Currency s;
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            if (int32_t(b.fKonto_ID) == kontoID && b.LBelegdatum().ToDate() <= bis)
                s += b.fSollbuchung ? buchenDBetragVon(b) : -buchenDBetragVon(b);
        return s;
    }
    static QString betrag(Currency c) { return QString::number(c.ToDouble(), 'f', 2).replace(u'.', QStringLiteral("[.,]")); }
    // The customers' window, open already, chosen again from the menu after a print run.
    TfmBuchhaltungAuswertung* wieder()
    {
        waehlen({"&Auswertungen", "Kunden", "&Saldenbestätigung..."});
        return fenster(kSaldenbestaetigungKunden);
    }
    // The key date typed into "OP am:", which the window checks itself (ddMMyyyy).
    static void stichtag(TfmBuchhaltungAuswertung* f, const QString& datum)
    {
        EXPECT_TRUE(f->cbAlleOP->isChecked());
        tippen(f, f->edOPAm, datum);
    }
    // The customers' window over both customers with "OP am:" at that date (ddMMyyyy).
    TfmBuchhaltungAuswertung* beideKundenAm(const char* datum)
    {
        waehlen({"&Auswertungen", "Kunden", "&Saldenbestätigung..."});
        TfmBuchhaltungAuswertung* f = fenster(kSaldenbestaetigungKunden);
        EXPECT_NE(f, nullptr);
        if (!f)
            return nullptr;
        tippen(f, f->edOPVonKto, QStringLiteral("20001"));
        tippen(f, f->edOPBisKto, QStringLiteral("20002"));
        stichtag(f, QString::fromLatin1(datum));
        return f;
    }
    // The letters of both customers at that date printed into the folder, the text of one's file;
    // empty (with the failure recorded) when they could not be printed.
    QString gedrucktAm(const char* datum, const char* firma)
    {
        TfmBuchhaltungAuswertung* f = beideKundenAm(datum);
        if (!f)
            return {};
        alleDrucken(f, 2);
        return HasFatalFailure() ? QString() : pdfText(ordner.file(QString::fromLatin1(firma) + QStringLiteral(".pdf")));
    }
};

// The page's sort index and account display choose how the range is read: over the number or
// the matchcode index it bounds the letters, over any other index all accounts get one.
// The form designer asks the letters' factory without options: the letters' own manager with the
// class of the options, its pipelines with their fields and no rows, also once the standard form
// of customers or vendors is read into it; a print run reads its form as stored.
TEST_F(Saldenbestaetigungen, TheDesignerGetsTheFieldsWithoutRows)
{
    const char* const namen[] = {"Base", "SO", "OP_Header", "OP_Bewegungen", "Rate", "Statisch"};
    for (const int16_t liste : {kSaldenbestaetigungKunden, kSaldenbestaetigungLieferanten}) {
        SCOPED_TRACE(liste);
        const std::unique_ptr<TPipelineMgr> eigen(TPipelineFactory::CreatePipelineMgr(nullptr, uint16_t(liste), nullptr));
        ASSERT_NE(eigen, nullptr);
        EXPECT_EQ(eigen->Name(), QStringLiteral("OPListe"));
        EXPECT_EQ(eigen->CustomPrintOptionsClass(), QStringLiteral("TMassMessengerSaldenbestaetigungCustomPrintOptions"));
        ASSERT_EQ(eigen->GetPipelineCount(), int(std::size(namen)) + 1) << "the print system first";
        for (size_t i = 0; i < std::size(namen); ++i) {
            SCOPED_TRACE(namen[i]);
            TDataPipeline* p = eigen->GetPipeline(int(i) + 1);
            EXPECT_EQ(p->Name(), QLatin1String(namen[i]));
            EXPECT_FALSE(p->FieldNames().isEmpty());
            EXPECT_EQ(p->RecordCount(), 0);
        }
        EXPECT_TRUE(eigen->PipelineByName(QStringLiteral("Base"))->SkipWhenNoRecords());
        EXPECT_TRUE(eigen->PipelineByName(QStringLiteral("OP_Header"))->FieldNames().contains(QStringLiteral("Offen")));
        EXPECT_TRUE(eigen->PipelineByName(QStringLiteral("Statisch"))->FieldNames().contains(QStringLiteral("EchteBewegungen")));

        const std::unique_ptr<TPipelineMgr> mgr = ListenDruck::LadePipelineMgrMitVorlage(nullptr, uint16_t(liste), nullptr);
        ASSERT_NE(mgr, nullptr);
        qktest::FelderOhneZeilen(*mgr, {"Base", "SO", "OP_Header", "OP_Bewegungen", "Rate", "Statisch"});
        TMassMessengerSaldenbestaetigungCustomPrintOptions optionen;
        EXPECT_EQ(TPipelineFactory::CreatePipelineMgr(nullptr, uint16_t(liste), &optionen), nullptr);
    }
}

TEST_F(Saldenbestaetigungen, TheSortIndexAndMatchcodeChooseTheAccountsOfTheRange)
{
    // Matchcodes in the opposite order of the numbers.
    for (const auto& [kontoID, mc] : {std::pair {kundeKto, "ZETA"}, std::pair {zweiter, "ALPHA"}}) {
        TBaseKunde k;
        kundeVon(kontoID, k);
        k.SAdresse_Matchcode(QString::fromLatin1(mc));
        gebucht([&] { k.GetPB()->Update(); });
        TBaseKunde zurueck;
        kundeVon(kontoID, zurueck);
        ASSERT_EQ(zurueck.LAdresse_Matchcode().trimmed(), QString::fromLatin1(mc));
    }
    struct Fall {
        const char *index, *von, *bis;
        bool matchcode;
        QStringList firmen;
    };
    const Fall faelle[] = {
        {"1", "20002", "20002", false, {QStringLiteral("Beta Bau")}},
        {"2", "ALPHA", "BETA", true, {QStringLiteral("Beta Bau")}},
        {"2", "Z", "", true, {QStringLiteral("Alpha Handel")}},
        // The range is on numbers, the index on matchcodes: every customer.
        {"2", "20002", "20002", false, {QStringLiteral("Alpha Handel"), QStringLiteral("Beta Bau")}},
        // The range is on matchcodes, the index on numbers: every customer.
        {"1", "ALPHA", "ALPHA", true, {QStringLiteral("Alpha Handel"), QStringLiteral("Beta Bau")}},
    };
    waehlen({"&Auswertungen", "Kunden", "&Saldenbestätigung..."});
    TfmBuchhaltungAuswertung* f = fenster(kSaldenbestaetigungKunden);
    ASSERT_NE(f, nullptr);
    stichtag(f, QStringLiteral("15062024"));
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(std::string(fall.index) + " " + fall.von + "-" + fall.bis + (fall.matchcode ? " matchcode" : " number"));
        while (TfmMassMessenger* alt = messenger())
            delete alt;
        tippen(f, f->edOPIndex, QString::fromLatin1(fall.index));
        tippen(f, f->edOPVonKto, QString::fromLatin1(fall.von));
        tippen(f, f->edOPBisKto, QString::fromLatin1(fall.bis));
        QRadioButton* anzeige = fall.matchcode ? f->rbOPnachMatchcode : f->rbOPnachKtonr;
        anzeige->setFocus();
        QTest::keyClick(anzeige, Qt::Key_Space);
        ASSERT_TRUE(anzeige->isChecked());
        QPointer<TfmMassMessenger> m = nachF12(f);
        ASSERT_TRUE(m);
        QStringList firmen;
        for (TMassMessage* x : m->mm()->Messages().Alle())
            firmen << x->Adresse()->LFirmenname_1().trimmed();
        firmen.sort();
        EXPECT_EQ(firmen, fall.firmen);
    }
}

// With a representative chosen, a letter lists only the items that name it.
TEST_F(Saldenbestaetigungen, ALetterOfARepresentativeListsOnlyTheItemsThatNameIt)
{
    const int32_t anna = vertreter(1, "ANNA");
    vertreter(2, "BRUNO");
    {
        TOPHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (h.LOP_Nummer().trimmed() == QLatin1String("R200"))
                break;
        ASSERT_EQ(h.GetPB()->status(), 0);
        h.fVertreter_2_ID = anna;
        gebucht([&] { h.GetPB()->Update(); });
    }
    waehlen({"&Auswertungen", "Kunden", "&Saldenbestätigung..."});
    TfmBuchhaltungAuswertung* f = fenster(kSaldenbestaetigungKunden);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->edVertreter1->isVisible());
    stichtag(f, QStringLiteral("15062024"));
    for (const auto& [code, posten] : {std::pair {"1", QStringList {QStringLiteral("R200")}}, std::pair {"2", QStringList {}},
                                       std::pair {"", QStringList {QStringLiteral("R200")}}}) {
        SCOPED_TRACE(code);
        while (TfmMassMessenger* alt = messenger())
            delete alt;
        QApplication::setActiveWindow(f->window());
        tippen(f, f->edVertreter1, QString::fromLatin1(code));
        QTest::keyClick(f->edVertreter1, Qt::Key_Tab);
        QApplication::processEvents();
        QPointer<TfmMassMessenger> m = nachF12(f);
        ASSERT_TRUE(m);
        QStringList gelistet;
        for (TMassMessage* x : m->mm()->Messages().Alle())
            if (x->Adresse() && x->Adresse()->LFirmenname_1().trimmed() == QLatin1String("Alpha Handel")) {
                auto* o = dynamic_cast<TMassMessageCustomOptionsSaldenbestaetigung*>(x->CustomOptions());
                ASSERT_NE(o, nullptr);
                for (const TSaldenbestaetigungPosten& p : o->Posten())
                    gelistet << p.Nummer;
            }
        EXPECT_EQ(gelistet, posten);
    }
}

// Typing the sort index chooses the matching account display; an empty index falls back to 1.
TEST_F(Saldenbestaetigungen, TheTypedSortIndexChoosesTheAccountDisplay)
{
    waehlen({"&Auswertungen", "Kunden", "&Saldenbestätigung..."});
    TfmBuchhaltungAuswertung* f = fenster(kSaldenbestaetigungKunden);
    ASSERT_NE(f, nullptr);
    const auto index = [&](const QString& text) {
        tippen(f, f->edOPIndex, text);
        QTest::keyClick(f->edOPIndex, Qt::Key_Tab);
    };
    index(QStringLiteral("1"));
    EXPECT_TRUE(f->rbOPnachKtonr->isChecked());
    index(QStringLiteral("2"));
    EXPECT_TRUE(f->rbOPnachMatchcode->isChecked());
    index(QStringLiteral("1"));
    EXPECT_TRUE(f->rbOPnachKtonr->isChecked());
    index(QStringLiteral("2"));
    index(QString());
    EXPECT_EQ(f->edOPIndex->text(), QStringLiteral("1"));
    EXPECT_TRUE(f->rbOPnachMatchcode->isChecked()) << "only a typed 1 or 2 moves the display";
}

// Both windows of the balance confirmations open at the close of the previous fiscal year, without
// the paid items' choices; the letters are made only at a key date.
TEST_F(Saldenbestaetigungen, TheLettersAreMadeAtAKeyDateTheCloseOfThePreviousYearByDefault)
{
    const QString meldung = QStringLiteral("Es muss eine Stichtagsbezogene OP-Liste gedruckt werden!");
    TfmBuchhaltungAuswertung* kunden = nullptr;
    for (const auto& [pfad, liste] : {std::pair {"Kunden", kSaldenbestaetigungKunden}, std::pair {"&Lieferanten", kSaldenbestaetigungLieferanten}}) {
        SCOPED_TRACE(pfad);
        waehlen({"&Auswertungen", pfad, "&Saldenbestätigung..."});
        TfmBuchhaltungAuswertung* f = fenster(liste);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->cbAlleOP->isVisibleTo(f));
        EXPECT_TRUE(f->cbAlleOP->isChecked());
        EXPECT_TRUE(f->edOPAm->isEnabled());
        EXPECT_EQ(Auswertung::datum(f->edOPAm), QDate(2023, 12, 31));
        for (QWidget* w : std::initializer_list<QWidget*> {f->cbOPAuchBezahlte, f->edBezahlteOPAb, f->edOPDatumBis})
            EXPECT_FALSE(w->isVisibleTo(f)) << w->objectName().toStdString();
        if (liste == kSaldenbestaetigungKunden)
            kunden = f;
    }
    waehlen({"&Auswertungen", "Kunden", "&Offene Posten..."});
    TfmBuchhaltungAuswertung* op = fenster(50);
    ASSERT_NE(op, nullptr);
    EXPECT_FALSE(op->cbAlleOP->isChecked()) << "an open-item list is of today by default";
    EXPECT_TRUE(op->cbOPAuchBezahlte->isVisibleTo(op));

    ASSERT_NE(kunden, nullptr);
    ASSERT_EQ(wieder(), kunden);
    TfmBuchhaltungAuswertung* f = kunden;
    tippen(f, f->edOPVonKto, QStringLiteral("20001"));
    tippen(f, f->edOPBisKto, QStringLiteral("20002"));
    f->rbSaldenbestaetigungAlleKunden->setFocus();
    QTest::keyClick(f->rbSaldenbestaetigungAlleKunden, Qt::Key_Space);
    // Unchecked, and checked without a date: no letters.
    f->cbAlleOP->setFocus();
    QTest::keyClick(f->cbAlleOP, Qt::Key_Space);
    ASSERT_FALSE(f->cbAlleOP->isChecked());
    EXPECT_FALSE(f->edOPAm->isEnabled());
    for (bool mitHaken : {false, true}) {
        SCOPED_TRACE(mitHaken ? "no date" : "unchecked");
        if (mitHaken) {
            f->cbAlleOP->setFocus();
            QTest::keyClick(f->cbAlleOP, Qt::Key_Space);
            ASSERT_TRUE(f->cbAlleOP->isChecked());
            tippen(f, f->edOPAm, QString());
            ASSERT_FALSE(Auswertung::datum(f->edOPAm).isValid());
        }
        ui.services.ExpectMessage(meldung, mrOk);
        EXPECT_EQ(nachF12(f), nullptr);
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    // The preset date again: each letter is of the 31.12.2023.
    ASSERT_EQ(wieder(), f);
    tippen(f, f->edOPAm, QStringLiteral("31122023"));
    QPointer<TfmMassMessenger> m = nachF12(f);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->vtvData->topLevelItemCount(), 2);
    EXPECT_EQ(email(*m, "Beta Bau").first, QStringLiteral("Saldenbestätigung, 31.12.2023 (Ku-Nr: 20002, Beta Bau)"));
    ui.services.ExpectMessage(QStringLiteral("Alle 2 noch nicht erledigten drucken?"), mrYes);
    m->miAlleDrucken->trigger();
    EXPECT_EQ(ui.services.Pending(), 0);
    // Both invoices are of 2024: nothing was owed then.
    const QString beta = pdfText(ordner.file(QStringLiteral("Beta Bau.pdf")));
    EXPECT_TRUE(beta.contains(QRegularExpression(QStringLiteral("Saldo per +31.12.2023 +0[.,]00")))) << beta.toStdString();
    EXPECT_FALSE(beta.contains(QStringLiteral("R300"))) << beta.toStdString();
}

// On a client whose open items are not optimised yet, the first key-date run over all accounts
// tells the user and optimises them once; a run over a range of accounts leaves them as they are.
TEST_F(Saldenbestaetigungen, TheFirstKeyDateRunOverAllAccountsOptimisesTheOpenItemsOnce)
{
    ASSERT_NE(MandantDivEinstellung2, nullptr);
    const auto optimiert = [] {
        MandantDivEinstellung2->GetPB()->Curr();
        return !MandantDivEinstellung2->LOPHeaderSindNichtOptimiert();
    };
    gebucht([] {
        MandantDivEinstellung2->GetPB()->Curr();
        MandantDivEinstellung2->SOPHeaderSindNichtOptimiert(true);
        MandantDivEinstellung2->GetPB()->Update();
    });
    ASSERT_FALSE(optimiert());
    waehlen({"&Auswertungen", "Kunden", "&Saldenbestätigung..."});
    TfmBuchhaltungAuswertung* f = fenster(kSaldenbestaetigungKunden);
    ASSERT_NE(f, nullptr);
    stichtag(f, QStringLiteral("15062024"));
    tippen(f, f->edOPVonKto, QStringLiteral("20001"));
    QPointer<TfmMassMessenger> m = nachF12(f);
    ASSERT_TRUE(m);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(optimiert()) << "a range of accounts";
    delete m;

    ASSERT_EQ(wieder(), f);
    tippen(f, f->edOPVonKto, QString());
    ui.services.ExpectMessage(QStringLiteral("Es wird einmalig eine Optimierung des Datenstandes durchgeführt."), mrOk);
    m = nachF12(f);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(optimiert());
    EXPECT_FALSE(ThirdPassRunning) << "the switch goes off again";
    ASSERT_TRUE(m) << "the letters follow";
    EXPECT_EQ(m->vtvData->topLevelItemCount(), 2);
    delete m;

    // Optimised: no message again.
    ASSERT_EQ(wieder(), f);
    m = nachF12(f);
    ASSERT_TRUE(m);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The page's minimum and its choice of accounts, shown for the balance confirmations only, decide
// which customers get a letter.
TEST_F(Saldenbestaetigungen, TheMinimumAndTheChosenAccountsDecideWhichCustomersGetALetter)
{
    waehlen({"&Auswertungen", "Kunden", "&Offene Posten..."});
    TfmBuchhaltungAuswertung* op = fenster(50);
    ASSERT_NE(op, nullptr);
    EXPECT_TRUE(op->pnSaldenbestaetigung->isHidden()) << "an open-item list has no letters";
    EXPECT_TRUE(op->cbSaldenbestaetigungEigenenAdresse->isHidden());

    waehlen({"&Auswertungen", "Kunden", "&Saldenbestätigung..."});
    TfmBuchhaltungAuswertung* f = fenster(kSaldenbestaetigungKunden);
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->pnSaldenbestaetigung->isHidden());
    EXPECT_FALSE(f->cbSaldenbestaetigungEigenenAdresse->isHidden());
    EXPECT_TRUE(f->cbSaldenbestaetigungEigenenAdresse->isChecked());
    EXPECT_TRUE(f->rbSaldenbestaetigungKundenNurMitOP->isChecked());
    EXPECT_EQ(f->lbSaldenbestWaehrung->text(), mandantInland->Waehrung_Primaer()->Bezeichnung);
    stichtag(f, QStringLiteral("15062024"));
    // On 15.06 the first owes 240.10, the second 150.00.
    struct Fall {
        QRadioButton* TfmBuchhaltungAuswertung::*auswahl;
        const char* mindestbetrag;
        QStringList firmen;
    };
    const Fall faelle[] = {
        {&TfmBuchhaltungAuswertung::rbSaldenbestaetigungKundenNurMitOP, "200", {QStringLiteral("Alpha Handel")}},
        {&TfmBuchhaltungAuswertung::rbSaldenbestaetigungKundenNurMitOP, "300", {}},
        {&TfmBuchhaltungAuswertung::rbSaldenbestaetigungAlleKunden, "300", {QStringLiteral("Alpha Handel"), QStringLiteral("Beta Bau")}},
        {&TfmBuchhaltungAuswertung::rbSaldenbestaetigungKundenNurMitOPOderSaldo, "0", {QStringLiteral("Alpha Handel"), QStringLiteral("Beta Bau")}},
        {&TfmBuchhaltungAuswertung::rbSaldenbestaetigungKundenNurMitOPOderSaldo, "150", {QStringLiteral("Alpha Handel"), QStringLiteral("Beta Bau")}},
        {&TfmBuchhaltungAuswertung::rbSaldenbestaetigungKundenNurMitOPOderSaldo, "151", {QStringLiteral("Alpha Handel")}},
    };
    // The account display, as stored with the page, stays apart from these radios.
    const bool nachKtonr = f->rbOPnachKtonr->isChecked();
    ASSERT_NE(nachKtonr, f->rbOPnachMatchcode->isChecked());
    for (const Fall& fall : faelle) {
        QRadioButton* r = f->*fall.auswahl;
        SCOPED_TRACE(r->text().toStdString() + " " + fall.mindestbetrag);
        while (TfmMassMessenger* alt = messenger())
            delete alt;
        tippen(f, f->edSaldenbestMindestbetrag, QString::fromLatin1(fall.mindestbetrag));
        QTest::keyClick(f->edSaldenbestMindestbetrag, Qt::Key_Tab);
        ASSERT_EQ(f->edSaldenbestMindestbetrag->GetAsCurrency(), C(fall.mindestbetrag));
        r->setFocus();
        QTest::keyClick(r, Qt::Key_Space);
        ASSERT_TRUE(r->isChecked());
        EXPECT_EQ(f->rbOPnachKtonr->isChecked(), nachKtonr);
        EXPECT_NE(f->rbOPnachMatchcode->isChecked(), nachKtonr);
        QPointer<TfmMassMessenger> m = nachF12(f);
        QStringList firmen;
        if (m)
            for (TMassMessage* x : m->mm()->Messages().Alle())
                firmen << x->Adresse()->LFirmenname_1().trimmed();
        firmen.sort();
        EXPECT_EQ(firmen, fall.firmen);
    }
}

// "Filter &verwenden" on the balance confirmations: the stored account filter decides which
// customers get a letter.
TEST_F(Saldenbestaetigungen, TheStoredAccountFilterDecidesWhichCustomersGetALetter)
{
    waehlen({"&Auswertungen", "Kunden", "&Saldenbestätigung..."});
    TfmBuchhaltungAuswertung* f = fenster(kSaldenbestaetigungKunden);
    ASSERT_NE(f, nullptr);
    stichtag(f, QStringLiteral("15062024"));
    tippen(f, f->edSaldenbestMindestbetrag, QStringLiteral("0"));
    f->rbSaldenbestaetigungAlleKunden->setFocus();
    QTest::keyClick(f->rbSaldenbestaetigungAlleKunden, Qt::Key_Space);
    filterTippen(ui, f->nbOPFilter, {{{QStringLiteral("Ktonr"), QStringLiteral("20002"), QStringLiteral("20002")}}, {}});
    fenster(kSaldenbestaetigungKunden);
    for (const bool verwenden : {false, true}) {
        SCOPED_TRACE(verwenden);
        ankreuzen(f->cbOPUseFilter, verwenden);
        const QStringList firmen = firmenNachF12(f);
        const QStringList erwartet = verwenden ? QStringList {QStringLiteral("Beta Bau")}
                                               : QStringList {QStringLiteral("Alpha Handel"), QStringLiteral("Beta Bau")};
        EXPECT_EQ(firmen, erwartet);
    }
}

// The stored item filter thins the items a letter lists; the open sums it confirms stay those of
// all the account's items.
TEST_F(Saldenbestaetigungen, TheStoredItemFilterThinsTheListedItemsNotTheConfirmedSums)
{
    waehlen({"&Auswertungen", "Kunden", "&Saldenbestätigung..."});
    TfmBuchhaltungAuswertung* f = fenster(kSaldenbestaetigungKunden);
    ASSERT_NE(f, nullptr);
    stichtag(f, QStringLiteral("15062024"));
    // A filter no item of the customer passes.
    filterTippen(ui, f->nbOPFilter, {{}, {{QStringLiteral("OP_Nummer"), QStringLiteral("X"), QStringLiteral("X")}}});
    fenster(kSaldenbestaetigungKunden);
    struct Brief {
        QStringList posten;
        std::vector<std::pair<QString, Currency>> summen;
    };
    const auto alpha = [&](bool verwenden) {
        while (TfmMassMessenger* alt = messenger())
            delete alt;
        QApplication::setActiveWindow(f->window());
        ankreuzen(f->cbOPUseFilter, verwenden);
        Brief b;
        QPointer<TfmMassMessenger> m = nachF12(f);
        EXPECT_TRUE(m);
        if (m)
            for (TMassMessage* x : m->mm()->Messages().Alle())
                if (x->Adresse() && x->Adresse()->LFirmenname_1().trimmed() == QLatin1String("Alpha Handel"))
                    if (auto* o = dynamic_cast<TMassMessageCustomOptionsSaldenbestaetigung*>(x->CustomOptions())) {
                        for (const TSaldenbestaetigungPosten& p : o->Posten())
                            b.posten << p.Nummer;
                        b.summen = o->Summen();
                    }
        return b;
    };
    const Brief alle = alpha(false);
    ASSERT_EQ(alle.posten, QStringList {QStringLiteral("R200")});
    ASSERT_FALSE(alle.summen.empty());
    const Brief gefiltert = alpha(true);
    EXPECT_TRUE(gefiltert.posten.isEmpty()) << gefiltert.posten.join(u' ').toStdString();
    EXPECT_EQ(gefiltert.summen, alle.summen);
}

// Below each item of a letter its instalments: what the payments up to the key date cover of
// each, and what is due and unpaid by then.
TEST_F(Saldenbestaetigungen, ALetterShowsEachItemsInstalmentsWithTheirPaidAndDueParts)
{
    TOPHeader h;
    ASSERT_TRUE(OPLiesID(h, r300));
    const int32_t plan = qktest::MandantTestDb::Insert<TBaseRatenkonfigurationOP>([&](TBaseRatenkonfigurationOP& r) {
                             r.fOPHeader_ID = r300;
                             r.fWaehrung_1_ID = h.fWaehrung_ID;
                             r.SWaehrung_Auto_Nr(aeNicht);
                             r.SBezeichnung(QStringLiteral("Drei Raten"));
                             r.fAnzahlRaten = 3;
                             r.fRateAlleXMonate = 1;
                         })->fID;
    int sortierung = 0;
    for (const auto& [datum, betrag] :
         {std::pair {tag(2024, 6, 10), "40"}, std::pair {tag(2024, 6, 25), "40"}, std::pair {tag(2024, 8, 10), "70"}})
        qktest::MandantTestDb::Insert<TBaseRatenkonfOPDetail>([&](TBaseRatenkonfOPDetail& d) {
            d.fRatenOP_ID = plan;
            d.fSortierung = ++sortierung;
            d.SDatum(datum);
            d.fWaehrung_1_ID = h.fWaehrung_ID;
            d.SWaehrung_Auto_Nr(aeNicht);
            d.fRate = C(betrag);
            d.fRate_Euro = C(betrag);
            d.fRate_Fremd = C(betrag);
            d.fFixiert = true;
        });
    const QString pipelines = pipelineText("OP_Header");
    formularAendern({{pipelines, pipelines + pipelineText("Rate")},
                     {detailBand(), detailMitUnterbericht("Rate", "Rate", {{"Datum", false}, {"Betrag", true}, {"Bezahlt", true}, {"Faellig", true}})}});
    if (HasFatalFailure())
        return;
    // On 30.06 the payment of 50.00 of 20.06 covers the first instalment and 10.00 of the second.
    TfmBuchhaltungAuswertung* f = beideKundenAm("30062024");
    ASSERT_NE(f, nullptr);
    alleDrucken(f, 2);
    if (HasFatalFailure())
        return;
    const QString beta = pdfText(ordner.file(QStringLiteral("Beta Bau.pdf")));
    for (const char* zeile : {"Rate +10.06.2024 +40[.,]00 +40[.,]00 +0[.,]00", "Rate +25.06.2024 +40[.,]00 +10[.,]00 +30[.,]00",
                              "Rate +10.08.2024 +70[.,]00 +0[.,]00 +0[.,]00"})
        EXPECT_TRUE(beta.contains(QRegularExpression(QString::fromLatin1(zeile)))) << zeile << "\n" << beta.toStdString();
    const QString alpha = pdfText(ordner.file(QStringLiteral("Alpha Handel.pdf")));
    EXPECT_TRUE(alpha.contains(QStringLiteral("R200"))) << alpha.toStdString();
    EXPECT_FALSE(alpha.contains(QStringLiteral("Rate"))) << "an item without a plan has no instalments: " << alpha.toStdString();
}

// The choice of accounts and "Briefkopf andrucken" come back with the window, per list: the
// vendors' letters keep their own.
TEST_F(Saldenbestaetigungen, TheChoiceOfAccountsAndTheLetterHeadAreStoredPerList)
{
    // The vendors' window starts from its defaults, as the customers' does in every case.
    TPropCollector(QStringLiteral("PropColl ") + QString::number(kSaldenbestaetigungLieferanten), true).Save();
    const std::initializer_list<const char*> kunden = {"&Auswertungen", "Kunden", "&Saldenbestätigung..."};
    auto oeffnen = [&](std::initializer_list<const char*> pfad, int16_t liste) {
        TfmBuchhaltungAuswertung::AlleSchliessen();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        waehlen(pfad);
        return fenster(liste);
    };
    TfmBuchhaltungAuswertung* f = oeffnen(kunden, kSaldenbestaetigungKunden);
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->rbSaldenbestaetigungKundenNurMitOP->isChecked());
    ASSERT_TRUE(f->cbSaldenbestaetigungEigenenAdresse->isChecked());
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*> {f->rbSaldenbestaetigungAlleKunden, f->cbSaldenbestaetigungEigenenAdresse}) {
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Space);
    }
    ASSERT_TRUE(f->rbSaldenbestaetigungAlleKunden->isChecked());
    ASSERT_FALSE(f->cbSaldenbestaetigungEigenenAdresse->isChecked());

    f = oeffnen(kunden, kSaldenbestaetigungKunden);
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->rbSaldenbestaetigungAlleKunden->isChecked()) << "closing stored it";
    EXPECT_FALSE(f->rbSaldenbestaetigungKundenNurMitOP->isChecked());
    EXPECT_FALSE(f->rbSaldenbestaetigungKundenNurMitOPOderSaldo->isChecked());
    EXPECT_FALSE(f->cbSaldenbestaetigungEigenenAdresse->isChecked());
    // The stored choice decides: with a minimum of 300 only "Alle Konten" keeps both customers.
    stichtag(f, QStringLiteral("15062024"));
    tippen(f, f->edSaldenbestMindestbetrag, QStringLiteral("300"));
    QTest::keyClick(f->edSaldenbestMindestbetrag, Qt::Key_Tab);
    QPointer<TfmMassMessenger> m = nachF12(f);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->vtvData->topLevelItemCount(), 2);
    delete m;

    TfmBuchhaltungAuswertung* l = oeffnen({"&Auswertungen", "&Lieferanten", "&Saldenbestätigung..."}, kSaldenbestaetigungLieferanten);
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->rbSaldenbestaetigungKundenNurMitOP->isChecked()) << "the vendors' list keeps its own";
    EXPECT_TRUE(l->cbSaldenbestaetigungEigenenAdresse->isChecked());
}

// A client's form reads the job's options ("SO"), the letters' selection ("Statisch") and each
// letter's customer ("Base").
TEST_F(Saldenbestaetigungen, TheClientsFormReadsTheJobsOptionsAndTheSelection)
{
    for (const auto& [kontoID, mc] : {std::pair {kundeKto, "ALPHAMC"}, std::pair {zweiter, "BETAMC"}}) {
        TBaseKunde k;
        kundeVon(kontoID, k);
        k.SAdresse_Matchcode(QString::fromLatin1(mc));
        gebucht([&] { k.GetPB()->Update(); });
    }
    const QString pipelines = pipelineText("OP_Header");
    const QString kopf = QStringLiteral("      object BriefKopf: TRGroupHeaderBand\n        Height = 52.0\n");
    // Below each item its movements.
    formularAendern(
        {{pipelines, pipelines + pipelineText("SO") + pipelineText("Statisch") + pipelineText("OP_Bewegungen")},
         {kopf, kopf
                    + felderText({{"SO", "Probedruck", ""},
                                  {"SO", "Optimiert", ""},
                                  {"SO", "OPNachProjekten", ""},
                                  {"Statisch", "EigeneAdresseDrucken", ""},
                                  {"Statisch", "Mindestbetrag", "#,##0.00"},
                                  {"Statisch", "SaldenbestaetigungNurMitOP", ""},
                                  {"Statisch", "AuchBezahlteOP", ""},
                                  {"Base", "Adresse_Matchcode", ""}})},
         {detailBand(), detailMitUnterbericht("OP_Bewegungen", "Bewegung", {{"Belegnummer", false}, {"Belegdatum", false}, {"Betrag", true}})}});
    if (HasFatalFailure())
        return;
    // An inactive payment proposal on the first invoice before the key date.
    bew(r200, Bew(C("-40.10"), bvZahlung, opAusgleich, zsInaktiv, "X200", tag(2024, 6, 1)));
    TfmBuchhaltungAuswertung* f = beideKundenAm("15062024");
    ASSERT_NE(f, nullptr);
    f->cbSaldenbestaetigungEigenenAdresse->setFocus();
    QTest::keyClick(f->cbSaldenbestaetigungEigenenAdresse, Qt::Key_Space);
    ASSERT_FALSE(f->cbSaldenbestaetigungEigenenAdresse->isChecked());
    tippen(f, f->edSaldenbestMindestbetrag, QStringLiteral("100"));
    f->rbSaldenbestaetigungAlleKunden->setFocus();
    QTest::keyClick(f->rbSaldenbestaetigungAlleKunden, Qt::Key_Space);
    alleDrucken(f, 2);
    if (HasFatalFailure())
        return;
    const QString alpha = pdfText(ordner.file(QStringLiteral("Alpha Handel.pdf")));
    EXPECT_TRUE(alpha.contains(QStringLiteral("R200"))) << alpha.toStdString();
    EXPECT_TRUE(alpha.contains(QRegularExpression(QStringLiteral("Probedruck +0")))) << "no test print: " << alpha.toStdString();
    EXPECT_TRUE(alpha.contains(QRegularExpression(QStringLiteral("Optimiert +1")))) << "the client's items are optimised: " << alpha.toStdString();
    EXPECT_TRUE(alpha.contains(QRegularExpression(QStringLiteral("OPNachProjekten +0")))) << "the page groups no projects: " << alpha.toStdString();
    EXPECT_TRUE(alpha.contains(QRegularExpression(QStringLiteral("EigeneAdresseDrucken +0")))) << alpha.toStdString();
    EXPECT_TRUE(alpha.contains(QRegularExpression(QStringLiteral("Mindestbetrag +100[.,]00")))) << alpha.toStdString();
    EXPECT_TRUE(alpha.contains(QRegularExpression(QStringLiteral("SaldenbestaetigungNurMitOP +2")))) << alpha.toStdString();
    EXPECT_TRUE(alpha.contains(QRegularExpression(QStringLiteral("Bewegung +R200 +02.05.2024 +240[.,]10")))) << alpha.toStdString();
    // The page offers no paid items for these letters: none, and no inactive movement.
    EXPECT_TRUE(alpha.contains(QRegularExpression(QStringLiteral("AuchBezahlteOP +0")))) << alpha.toStdString();
    EXPECT_FALSE(alpha.contains(QStringLiteral("X200"))) << alpha.toStdString();
    const QString beta = pdfText(ordner.file(QStringLiteral("Beta Bau.pdf")));
    EXPECT_TRUE(alpha.contains(QRegularExpression(QStringLiteral("Adresse_Matchcode +ALPHAMC")))) << alpha.toStdString();
    EXPECT_TRUE(beta.contains(QRegularExpression(QStringLiteral("Adresse_Matchcode +BETAMC")))) << beta.toStdString();
    EXPECT_TRUE(beta.contains(QRegularExpression(QStringLiteral("Bewegung +R300 +10.06.2024 +150[.,]00")))) << beta.toStdString();
    EXPECT_FALSE(beta.contains(QStringLiteral("Z300"))) << "the payment came after the key date";
    EXPECT_FALSE(beta.contains(QStringLiteral("R200"))) << "only the item's own movements";
}

// The balance confirmations' form reads each letter's options through "Optionen", the letter of
// the current "Base" row: its balance, its account and its open sum per currency.
TEST_F(Saldenbestaetigungen, EachLettersOptionsPrintThroughOptionen)
{
    const QString pipelines = pipelineText("OP_Header");
    const QString kopf = QStringLiteral("      object BriefKopf: TRGroupHeaderBand\n        Height = 52.0\n");
    formularAendern({{pipelines, pipelines + pipelineText("Optionen")},
                     {kopf, kopf
                                + felderText({{"Optionen", "co.Saldo", "#,##0.00"},
                                              {"Optionen", "co.Konto.Ktonr", ""},
                                              {"Optionen", "co.SummeBetrag1", "#,##0.00"},
                                              {"Optionen", "Kontoart", ""}})}});
    if (HasFatalFailure())
        return;
    TfmBuchhaltungAuswertung* f = beideKundenAm("15062024");
    ASSERT_NE(f, nullptr);
    alleDrucken(f, 2);
    if (HasFatalFailure())
        return;
    for (const auto& [firma, konto, saldo] : {std::tuple {"Alpha Handel", "20001", "240[.,]10"}, std::tuple {"Beta Bau", "20002", "150[.,]00"}}) {
        SCOPED_TRACE(firma);
        const QString t = pdfText(ordner.file(QString::fromLatin1(firma) + QStringLiteral(".pdf")));
        EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("co[.]Saldo +") + QString::fromLatin1(saldo)))) << t.toStdString();
        EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("co[.]Konto[.]Ktonr +") + QString::fromLatin1(konto)))) << t.toStdString();
        EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("co[.]SummeBetrag1 +") + QString::fromLatin1(saldo)))) << t.toStdString();
        EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("Kontoart +0")))) << t.toStdString();
    }
}

// The items of a balance confirmation and their movements offer every field of their open-item
// records beside the letter's own: the dunning level stored on the first customer's invoice
// prints on its line, the note on its movement below it.
TEST_F(Saldenbestaetigungen, EachItemLineReadsTheFieldsOfItsOpenItem)
{
    QString detail = QStringLiteral("    object Detail: TRDetailBand\n      Height = 12.0\n")
                     + felderText({{"OP_Header", "Mahnstufe", ""}}, 0);
    detail += detailMitUnterbericht("OP_Bewegungen", "Bewegung", {{"Belegnummer", false}, {"AGHInfo", false}})
                  .mid(QStringLiteral("    object Detail: TRDetailBand\n      Height = 10.0\n").size());
    formularAendern({{pipelineText("OP_Header"), pipelineText("OP_Header") + pipelineText("OP_Bewegungen")}, {detailBand(), detail}});
    if (HasFatalFailure())
        return;
    {
        TOPHeader h;
        ASSERT_TRUE(OPLiesID(h, r200));
        h.fMahnstufe = 3;
        gebucht([&] { h.GetPB()->Update(); });
        TOPBewegung b;
        ASSERT_TRUE(OPLiesID(b, r200Bew));
        b.SAGHInfo(QStringLiteral("Notiz"));
        gebucht([&] { b.GetPB()->Update(); });
    }
    TfmBuchhaltungAuswertung* f = beideKundenAm("15062024");
    ASSERT_NE(f, nullptr);
    alleDrucken(f, 2);
    if (HasFatalFailure())
        return;
    const QString alpha = pdfText(ordner.file(QStringLiteral("Alpha Handel.pdf")));
    EXPECT_TRUE(alpha.contains(QRegularExpression(QStringLiteral("Mahnstufe +3")))) << alpha.toStdString();
    EXPECT_TRUE(alpha.contains(QRegularExpression(QStringLiteral("Bewegung +R200 +Notiz")))) << alpha.toStdString();
    const QString beta = pdfText(ordner.file(QStringLiteral("Beta Bau.pdf")));
    EXPECT_TRUE(beta.contains(QRegularExpression(QStringLiteral("Mahnstufe +0")))) << beta.toStdString();
}

// An item line reads a field of its record's amount ("SummeOffenAm.Betrag_Primaer"), the amount
// itself as its value and the path in a formula: the invoice of the second customer has 150.00
// open at the key date.
TEST_F(Saldenbestaetigungen, AnItemLineReadsTheFieldsOfItsRecordsAmounts)
{
    const QString detail = QStringLiteral("    object Detail: TRDetailBand\n      Height = 18.0\n")
                           + felderText({{"OP_Header", "OP_Nummer", ""},
                                         {"OP_Header", "SummeOffenAm.Betrag_Primaer", "#,##0.00"},
                                         {"OP_Header", "SummeOffenAm", "#,##0.00"},
                                         {"OP_Header", "SummeOffenAm.Betrag_Primaer * 2", ""},
                                         {"OP_Header", "BetragAlsText(SummeOffenAm.Betrag_Primaer)", ""}},
                                        0);
    formularAendern({{detailBand(), detail}});
    if (HasFatalFailure())
        return;
    const QString beta = gedrucktAm("15062024", "Beta Bau");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(beta.contains(QRegularExpression(QStringLiteral("SummeOffenAm[.]Betrag_Primaer *150[.,]00")))) << beta.toStdString();
    EXPECT_TRUE(beta.contains(QRegularExpression(QStringLiteral("SummeOffenAm +150[.,]00")))) << beta.toStdString();
    EXPECT_TRUE(beta.contains(QRegularExpression(QStringLiteral("SummeOffenAm[.]Betrag_Primaer *300[.,]00")))) << beta.toStdString();
    // The mailing's letters know the report functions.
    EXPECT_TRUE(beta.contains(QStringLiteral("Einhundertfünfzig"))) << beta.toStdString();
    EXPECT_FALSE(beta.contains(QStringLiteral("#Fehler"))) << beta.toStdString();
}

// A letter at a key date reads its items' records as they stood at that date: the invoice paid
// down after the key date has one movement then.
TEST_F(Saldenbestaetigungen, AnItemsRecordIsReadAsOfTheKeyDate)
{
    const QString detail = QStringLiteral("    object Detail: TRDetailBand\n      Height = 12.0\n")
                           + felderText({{"OP_Header", "OP_Nummer", ""}, {"OP_Header", "AnzBewegungenAm", ""}}, 0);
    formularAendern({{detailBand(), detail}});
    if (HasFatalFailure())
        return;
    for (const auto& [datum, anzahl] : {std::pair {"15062024", "1"}, std::pair {"25062024", "2"}}) {
        SCOPED_TRACE(datum);
        TfmBuchhaltungAuswertung* f = beideKundenAm(datum);
        ASSERT_NE(f, nullptr);
        alleDrucken(f, 2);
        if (HasFatalFailure())
            return;
        const QString beta = pdfText(ordner.file(QStringLiteral("Beta Bau.pdf")));
        EXPECT_TRUE(beta.contains(QRegularExpression(QStringLiteral("AnzBewegungenAm\\s+") + QString::fromLatin1(anzahl) + u'\n')))
            << beta.toStdString();
        EXPECT_EQ(OPListeDatum.Value(), TDateTime().Value()) << "the key date belongs to the print alone";
    }
}

// A client's form that prints the letters over "Base" with the items in a sub-report below each
// letter and each item's movements below it: in the messenger's test print of both letters (one
// job) every letter lists its own items and their movements alone.
TEST_F(Saldenbestaetigungen, AFormOverTheLettersListsEachLettersOwnItemsBelowIt)
{
    formularUeberBriefe("OPListe", "Base", {"Base", "OP_Header", "OP_Bewegungen"},
                        unterbericht("Posten", "OP_Header", "Posten", "OP_Nummer", unterbericht("Bewegungen", "OP_Bewegungen", "Bewegung", "Belegnummer")));
    if (HasFatalFailure())
        return;
    // A second item on the first customer's account.
    const int32_t r210 = op(kundeKto, "R210", tag(2024, 5, 20));
    bew(r210, Bew(C("10.00"), bvOhneZahlung, opBildung, zsGebucht, "R210", tag(2024, 5, 20)));
    TfmBuchhaltungAuswertung* f = beideKundenAm("15062024");
    ASSERT_NE(f, nullptr);
    QPointer<TfmMassMessenger> m = nachF12(f);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->vtvData->topLevelItemCount(), 2);
    // Each letter's account, then its items, each followed by its movements; Beta's payment of
    // 20.06 came after the key date.
    const QString gedruckt = probedruckAller(m);
    EXPECT_EQ(gedruckt.toStdString(), "20001 R200 R200 R210 R210 20002 R300 R300") << vorschau.join(u'|').toStdString();
}

// The flags of a standard form of the letters, set by the internal administration with "Admin":
// the items' tax filters pick the items each letter lists, and "Echte" bewegungen lists each
// item's movements as stored instead of as the item's computation lists them for print, where a
// payment rebooked to a payment item shows in the parts of that item's movements.
TEST_F(Saldenbestaetigungen, TheStandardFormsFlagsPickTheItemsByTheirVatAndTheirMovements)
{
    const QString detail = detailMitUnterbericht("OP_Bewegungen", "Bewegung", {{"Belegnummer", false}, {"Betrag", true}});
    const QByteArray body = geaendertesFormular(
        kSaldenbestaetigungKunden,
        {{pipelineText("OP_Header"), pipelineText("OP_Header") + pipelineText("OP_Bewegungen")}, {detailBand(), detail}});
    ASSERT_FALSE(body.isEmpty());
    formular(kSaldenbestaetigungKunden, 7, "SB Vorgabe", fhStandard, 0, 0, body);
    // Alpha's payment item of 100.00 in three movements; its invoice R1 of 30.00 is paid 10.00 by
    // the payment OPZ1, rebooked as a share of 10.00 onto the payment item.
    const int32_t z1 = op(kundeKto, "Z1", tag(2024, 5, 1), [](TOPHeader& o) { o.SArt_Nr(opZahlung); });
    bew(z1, Bew(C("-33.33"), bvZahlung, opBildung, zsGebucht, "Z1", tag(2024, 5, 1)));
    bew(z1, Bew(C("-33.33"), bvZahlung, opErweiterung, zsGebucht, "Z1", tag(2024, 5, 1)));
    bew(z1, Bew(C("-33.34"), bvZahlung, opErweiterung, zsGebucht, "Z1", tag(2024, 5, 1)));
    const int32_t r1 = op(kundeKto, "R1", tag(2024, 5, 3));
    bew(r1, Bew(C("30"), bvOhneZahlung, opBildung, zsGebucht, "R1", tag(2024, 5, 3)));
    const int32_t zahlung = bew(r1, Bew(C("-10"), bvZahlung, opAusgleich, zsGebucht, "OPZ1", tag(2024, 5, 5)));
    {
        TOPBewegung anteil;
        bewFuellen(anteil, z1, Bew(C("10"), bvOhneZahlung, opAusgleich, zsGebucht, "OPZ1", tag(2024, 5, 5)));
        anteil.fUmbuchungs_OPBew_ID = zahlung;
        gebucht([&] { anteil.GetPB()->Insert(); });
    }
    // Beta's invoice R2 is a down payment: the revenue side of its voucher names it.
    anzahlungMitOP(zweiter, "R2", tag(2024, 6, 1));
    using TFlag = TOPFormularflag;
    const auto oeffnen = [&] {
        waehlen({"&Auswertungen", "Kunden", "&Saldenbestätigung..."});
        TfmBuchhaltungAuswertung* f = fenster(kSaldenbestaetigungKunden);
        EXPECT_NE(f, nullptr);
        if (!f)
            return f;
        tippen(f, f->edFormular, QStringLiteral("7"));
        QTest::keyClick(f->edFormular, Qt::Key_Tab);
        return f;
    };
    const auto schliessen = [&](TfmBuchhaltungAuswertung* f) {
        fenster(kSaldenbestaetigungKunden);
        buchenDTaste(f, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // Each item of the letter with its movements (document number and amount) as printed.
    const auto posten = [](const QString& pdf) {
        QStringList r;
        for (const QString& zeile : pdf.split(u'\n')) {
            const QStringList t = zeile.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            if (t.size() >= 3 && t[0] == QLatin1String("Bewegung"))
                r.back() += (r.back().endsWith(u'[') ? QString() : QStringLiteral(", ")) + t[1] + u' ' + t.back();
            else if (!t.isEmpty() && QRegularExpression(QStringLiteral("^[RZ]\\d+$")).match(t[0]).hasMatch())
                r << t[0] + u'[';
        }
        for (QString& p : r)
            p += u']';
        return r.join(u' ');
    };
    // As the computation lists them, the invoice's payment stands in the parts of the payment
    // item's movements it came from, the payment item's share as one entry of its own.
    const char* const berechnet = "Z1[Z1 -33.33, Z1 -33.33, Z1 -33.34, Z1 10.00] R200[R200 240.10] R1[R1 30.00, Z1 -3.34, Z1 -3.33, Z1 -3.33]";
    struct Fall {
        const char* name;
        TFlag flag; // the one flag set; none: all off
        const char* alpha; // the items and movements of each letter, as printed
        const char* beta;
    };
    const Fall faelle[] = {
        {"no flag", nullptr, berechnet, "R2[R2 120.00] R300[R300 150.00]"},
        {"only with down-payment VAT", &TfmBuchhaltungAuswertung::cbOPUstAkonto, "", "R2[R2 120.00]"},
        {"only without down-payment VAT", &TfmBuchhaltungAuswertung::cbOPUstOhneAkonto, berechnet, "R300[R300 150.00]"},
        {"stored movements", &TfmBuchhaltungAuswertung::cbRealOne,
         "Z1[Z1 -33.33, Z1 -33.33, Z1 -33.34, OPZ1 10.00] R200[R200 240.10] R1[R1 30.00, OPZ1 -10.00]", "R2[R2 120.00] R300[R300 150.00]"},
    };
    for (const Fall& c : faelle) {
        SCOPED_TRACE(c.name);
        opFormularflagSetzen(oeffnen, schliessen, c.flag);
        if (HasFatalFailure())
            return;
        TfmBuchhaltungAuswertung* f = oeffnen();
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(f->cbRealOne->isVisibleTo(f));
        EXPECT_EQ(f->cbRealOne->isChecked(), c.flag == &TfmBuchhaltungAuswertung::cbRealOne);
        tippen(f, f->edOPVonKto, QStringLiteral("20001"));
        tippen(f, f->edOPBisKto, QStringLiteral("20002"));
        stichtag(f, QStringLiteral("15062024"));
        // Every account gets its letter, also one whose items the filters leave out.
        f->rbSaldenbestaetigungAlleKunden->setFocus();
        QTest::keyClick(f->rbSaldenbestaetigungAlleKunden, Qt::Key_Space);
        ASSERT_TRUE(f->rbSaldenbestaetigungAlleKunden->isChecked());
        alleDrucken(f, 2);
        if (HasFatalFailure())
            return;
        const QString alpha = pdfText(ordner.file(QStringLiteral("Alpha Handel.pdf")));
        const QString beta = pdfText(ordner.file(QStringLiteral("Beta Bau.pdf")));
        EXPECT_EQ(posten(alpha), qktest::ZahlenIn(c.alpha)) << alpha.toStdString();
        EXPECT_EQ(posten(beta), qktest::ZahlenIn(c.beta)) << beta.toStdString();
        // The sums confirm every open item, whatever the letter lists.
        EXPECT_TRUE(alpha.contains(QRegularExpression(QStringLiteral("Offene Summen +EUR 170[.,]10")))) << alpha.toStdString();
        EXPECT_TRUE(beta.contains(QRegularExpression(QStringLiteral("Offene Summen +EUR 270[.,]00")))) << beta.toStdString();
        while (TfmMassMessenger* m = messenger())
            delete m;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        schliessen(f);
    }
}

TEST_F(Saldenbestaetigungen, OneLetterPerCustomerWithItsBalanceAndOpenItemsAtTheKeyDate)
{
    waehlen({"&Auswertungen", "Kunden", "&Saldenbestätigung..."});
    TfmBuchhaltungAuswertung* f = fenster(kSaldenbestaetigungKunden);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->nbAll->currentWidget(), f->tsOPNachKonto);
    tippen(f, f->edOPVonKto, QStringLiteral("20001"));
    tippen(f, f->edOPBisKto, QStringLiteral("20002"));
    // Before the second customer's payment of 20.06.
    stichtag(f, QStringLiteral("15062024"));
    QPointer<TfmMassMessenger> m = nachF12(f);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->windowTitle(), QStringLiteral("Massenversand Saldenbestätigung"));
    ASSERT_EQ(m->vtvData->topLevelItemCount(), 2);
    const QDate stichtag(2024, 6, 15);
    const Currency alphaSaldo = saldoBis(kundeKto, stichtag), betaSaldo = saldoBis(zweiter, stichtag);
    ASSERT_EQ(alphaSaldo, C("240.10"));
    ASSERT_EQ(betaSaldo, C("150.00"));
    const int saldo = m->vtvData->columnCount() - 1;
    EXPECT_EQ(m->vtvData->headerItem()->text(saldo), QStringLiteral("Saldo"));
    for (int i = 0; i < 2; ++i) {
        QTreeWidgetItem* z = m->vtvData->topLevelItem(i);
        QStringList t;
        for (int s = 0; s < m->vtvData->columnCount(); ++s)
            t << z->text(s);
        const QString zeile = t.join(QLatin1Char('|'));
        const Currency erwartet = zeile.contains(QStringLiteral("Alpha Handel")) ? alphaSaldo : betaSaldo;
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^") + betrag(erwartet) + QStringLiteral("$")).match(z->text(saldo)).hasMatch())
            << zeile.toStdString();
    }

    // Without a subject text the subject names the key date, the account and the company.
    EXPECT_EQ(email(*m, "Alpha Handel"),
              std::make_pair(QStringLiteral("Saldenbestätigung, 15.06.2024 (Ku-Nr: 20001, Alpha Handel)"),
                             QStringLiteral("Anbei Ihre Saldenbestätigung.")));
    text(maEMailBetreff, "Saldo zum %DATUM%", kBriefStufeSaldenbestaetigungKunde);
    EXPECT_EQ(email(*m, "Beta Bau").first, QStringLiteral("Saldo zum 15.06.2024"));

    ui.services.ExpectMessage(QStringLiteral("Alle 2 noch nicht erledigten drucken?"), mrYes);
    m->miAlleDrucken->trigger();
    EXPECT_EQ(ui.services.Pending(), 0);
    const QString alpha = pdfText(ordner.file(QStringLiteral("Alpha Handel.pdf")));
    const QString beta = pdfText(ordner.file(QStringLiteral("Beta Bau.pdf")));
    EXPECT_TRUE(alpha.contains(QStringLiteral("Saldenbestätigung"))) << alpha.toStdString();
    for (const QString& brief : {alpha, beta}) {
        EXPECT_TRUE(brief.contains(QStringLiteral("Wir bitten Sie, den Saldo zu bestätigen."))) << brief.toStdString();
        EXPECT_TRUE(brief.contains(QStringLiteral("Mit freundlichen Grüßen")));
    }
    EXPECT_TRUE(alpha.contains(QRegularExpression(QStringLiteral("Saldo per +15.06.2024 +") + betrag(alphaSaldo)))) << alpha.toStdString();
    EXPECT_TRUE(alpha.contains(QRegularExpression(QStringLiteral("R200 +02.05.2024 .* 240[.,]10")))) << alpha.toStdString();
    EXPECT_FALSE(alpha.contains(QStringLiteral("R300"))) << "only the letter's own account";
    EXPECT_TRUE(alpha.contains(QRegularExpression(QStringLiteral("Offene Summen +\\S+ 240[.,]10")))) << alpha.toStdString();
    EXPECT_TRUE(beta.contains(QRegularExpression(QStringLiteral("Saldo per +15.06.2024 +") + betrag(betaSaldo)))) << beta.toStdString();
    EXPECT_TRUE(beta.contains(QRegularExpression(QStringLiteral("R300 +10.06.2024 .* 150[.,]00")))) << beta.toStdString();
    EXPECT_FALSE(beta.contains(QStringLiteral("Z300"))) << "paid after the key date";
    EXPECT_FALSE(beta.contains(QStringLiteral("R200")));
    EXPECT_EQ(QDir(ordner.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 2);
}

// The messages the run sends to its protocol.
class LaufProtokoll : public TProtokollEmpfaengerBasis {
public:
    LaufProtokoll() : TProtokollEmpfaengerBasis(7) { }
    void Empfangen(TDateTime, const QString& text, int) override { zeilen << text; }
    QStringList zeilen;
};

// With "Nur Konten mit offenem Saldo" a letter whose account has no open item at the key date
// prints nothing: a job of such letters alone makes no empty page and the protocol says so;
// with "Alle Konten" the same letter prints its balance.
TEST_F(Saldenbestaetigungen, ALetterWithoutOpenItemsPrintsNothingAndTheUserIsTold)
{
    // Beta's item is settled on 12.06 by an offset outside the books; its account still shows
    // 150.00 on 15.06.
    bew(r300, Bew(C("-150.00"), bvZahlung, opAusgleich, zsGebucht, "Z301", tag(2024, 6, 12)));
    struct Fall {
        QRadioButton* TfmBuchhaltungAuswertung::*auswahl;
        bool betaGedruckt;
    };
    TfmBuchhaltungAuswertung* f = beideKundenAm("15062024");
    ASSERT_NE(f, nullptr);
    for (const Fall& fall : {Fall {&TfmBuchhaltungAuswertung::rbSaldenbestaetigungKundenNurMitOP, false},
                             Fall {&TfmBuchhaltungAuswertung::rbSaldenbestaetigungAlleKunden, true}}) {
        ASSERT_EQ(wieder(), f);
        QRadioButton* r = f->*fall.auswahl;
        SCOPED_TRACE(r->text().toStdString());
        r->setFocus();
        QTest::keyClick(r, Qt::Key_Space);
        ASSERT_TRUE(r->isChecked());
        // Beta alone: a one-letter job.
        tippen(f, f->edOPVonKto, QStringLiteral("20002"));
        while (TfmMassMessenger* alt = messenger())
            delete alt;
        QFile::remove(ordner.file(QStringLiteral("Beta Bau.pdf")));
        QPointer<TfmMassMessenger> m = nachF12(f);
        ASSERT_TRUE(m);
        ASSERT_EQ(m->vtvData->topLevelItemCount(), 1) << "the account's balance is not 0";
        LaufProtokoll protokoll;
        QString anzahl;
        ui.services.ExpectMessage(QStringLiteral("Alle 1 noch nicht erledigten drucken?"), mrYes);
        if (!fall.betaGedruckt)
            ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* p) {
                anzahl = p->findChild<QLineEdit*>(QStringLiteral("edAnz"))->text();
                p->SetModalResult(mrCancel);
            });
        m->miAlleDrucken->trigger();
        EXPECT_EQ(ui.services.Pending(), 0);
        const QString pdf = ordner.file(QStringLiteral("Beta Bau.pdf"));
        EXPECT_EQ(QFileInfo::exists(pdf), fall.betaGedruckt);
        if (fall.betaGedruckt) {
            EXPECT_TRUE(protokoll.zeilen.isEmpty()) << protokoll.zeilen.join(u'\n').toStdString();
            const QString beta = pdfText(pdf);
            EXPECT_TRUE(beta.contains(QRegularExpression(QStringLiteral("Saldo per +15.06.2024 +150[.,]00")))) << beta.toStdString();
            EXPECT_FALSE(beta.contains(QStringLiteral("R300"))) << "no open item";
        } else {
            EXPECT_EQ(anzahl, QStringLiteral("1"));
            EXPECT_EQ(protokoll.zeilen,
                      QStringList {QStringLiteral("Saldenbestätigung 20002 Beta Bau nicht gedruckt: keine offenen Posten am 15.06.2024.")});
        }
        if (m) {
            EXPECT_EQ(m->mm()->Messages().CountErledigt(), 1) << "the letter is done";
            EXPECT_EQ(m->mm()->Messages().Alle().front()->DruckAnzahl, fall.betaGedruckt ? 1 : 0) << "counted as printed only when it was";
        }
    }

    // Both customers in one run: Alpha's letter prints, Beta's is passed over.
    ASSERT_EQ(wieder(), f);
    tippen(f, f->edOPVonKto, QStringLiteral("20001"));
    f->rbSaldenbestaetigungKundenNurMitOP->setFocus();
    QTest::keyClick(f->rbSaldenbestaetigungKundenNurMitOP, Qt::Key_Space);
    while (TfmMassMessenger* alt = messenger())
        delete alt;
    QFile::remove(ordner.file(QStringLiteral("Beta Bau.pdf")));
    QPointer<TfmMassMessenger> m = nachF12(f);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->vtvData->topLevelItemCount(), 2);
    ui.services.ExpectMessage(QStringLiteral("Alle 2 noch nicht erledigten drucken?"), mrYes);
    ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* p) { p->SetModalResult(mrCancel); });
    m->miAlleDrucken->trigger();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(pdfText(ordner.file(QStringLiteral("Alpha Handel.pdf"))).contains(QStringLiteral("R200")));
    EXPECT_FALSE(QFileInfo::exists(ordner.file(QStringLiteral("Beta Bau.pdf"))));
}

// A schilling book with the euro as its second currency: the window's currency radios decide
// whether a letter shows each open item in its own currency with a sum per currency, or
// balance, items and open sums in euro.
class SaldenbestaetigungenSchilling : public Saldenbestaetigungen {
protected:
    SaldenbestaetigungenSchilling() { schillingBuch = true; }
    void SetUp() override
    {
        Saldenbestaetigungen::SetUp();
        if (HasFatalFailure())
            return;
        // A dollar invoice of Alpha, booked and open: 100.00 dollars, 80.00 euro, 1,100.82 schilling.
        belegBuchen(rechnungArt, "R400", tag(2024, 6, 1), 0, {{kundeKto, erloes, "1100.82"}}, [&](TBaseKontoBewegung& m) {
            m.fWaehrung_1_ID = usd;
            m.fNetto_KB_Euro = C("80.00");
            m.fNetto_KB_Fremd = C("100.00");
        });
        const int32_t r400 = op(kundeKto, "R400", tag(2024, 6, 1), [&](TOPHeader& h) { h.fWaehrung_ID = usd; });
        TOPBewegung b;
        bewFuellen(b, r400, Bew(C("1100.82"), bvOhneZahlung, opBildung, zsGebucht, "R400", tag(2024, 6, 1)));
        b.fWaehrung_1_ID = usd;
        b.fBetrag_Euro = C("80.00");
        b.fBetrag_Fremd = C("100.00");
        gebucht([&] { b.GetPB()->Insert(); });
    }
};

TEST_F(SaldenbestaetigungenSchilling, TheCurrencyRadiosShowTheOpenSumsPerCurrencyOrInEuro)
{
    // Alpha's two invoices: 240.10 schilling (and as many euro, as the fixture books them) and
    // the dollar invoice of 1,100.82 schilling, 80.00 euro.
    ASSERT_EQ(saldoBis(kundeKto, QDate(2024, 6, 15)), C("1340.92"));
    struct Fall {
        bool euro;
        const char* saldo;
        std::vector<const char*> zeilen;
    };
    const Fall faelle[] = {
        {false, "1[.,]340[.,]92", {"R200 +02.05.2024 +EUR +240[.,]10", "R400 +01.06.2024 +USD +100[.,]00", "Offene Summen +EUR 240[.,]10", "USD 100[.,]00"}},
        {true, "320[.,]10", {"R200 +02.05.2024 +EUR +240[.,]10", "R400 +01.06.2024 +EUR +80[.,]00", "Offene Summen +EUR 320[.,]10"}},
    };
    TfmBuchhaltungAuswertung* f = beideKundenAm("15062024");
    ASSERT_NE(f, nullptr);
    tippen(f, f->edOPBisKto, QStringLiteral("20001"));
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.euro ? "in euro" : "per currency");
        ASSERT_EQ(wieder(), f);
        ASSERT_TRUE(f->rbEuro->isVisibleTo(f)) << "the schilling book offers the euro";
        QRadioButton* r = fall.euro ? f->rbEuro : f->rbATS;
        if (!r->isChecked()) {
            r->setFocus();
            QTest::keyClick(r, Qt::Key_Space);
        }
        ASSERT_TRUE(r->isChecked()) << "the home currency by default";
        while (TfmMassMessenger* alt = messenger())
            delete alt;
        alleDrucken(f, 1);
        if (HasFatalFailure())
            return;
        const QString alpha = pdfText(ordner.file(QStringLiteral("Alpha Handel.pdf")));
        EXPECT_TRUE(alpha.contains(QRegularExpression(QStringLiteral("Saldo per +15.06.2024 +") + QString::fromLatin1(fall.saldo))))
            << alpha.toStdString();
        for (const char* zeile : fall.zeilen)
            EXPECT_TRUE(alpha.contains(QRegularExpression(QString::fromLatin1(zeile)))) << zeile << "\n" << alpha.toStdString();
        if (fall.euro) {
            EXPECT_FALSE(alpha.contains(QStringLiteral("USD"))) << alpha.toStdString();
        }
    }
}

// A client's form may spell the lines' fields in any case: they print as the standard form's.
TEST_F(Auswertungen, TheClientsTrialBalanceFormReadsTheLinesFieldsInAnyCase)
{
    const QString s = saldenlisteMitFormular("Saldenliste klein",
                                             {{QStringLiteral("DataField = 'Konto'"), QStringLiteral("DataField = 'konto'")},
                                              {QStringLiteral("DataField = 'EB'"), QStringLiteral("DataField = 'habenmonat'")},
                                              {QStringLiteral("DataField = 'Soll'"), QStringLiteral("DataField = 'SOLL'")}},
                                             "30042024");
    if (HasFailure())
        return;
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("2800 .* 30[.,]25 +120[.,]50 +30[.,]25 +90[.,]25")))) << s.toStdString();
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("4000 .* 0[.,]00 +30[.,]25 +200[.,]50 +-170[.,]25")))) << s.toStdString();
}

// The trial balance's lines are objects to the form: a field that is no column of the list reads
// the line's published path, here the matchcode of its account.
TEST_F(Auswertungen, TheClientsTrialBalanceFormReadsTheLinesAccountByItsPath)
{
    sachkontoAendern(bank, [](TBaseSachkonto& sk) { sk.SMatchcode(QStringLiteral("GIROHAUSBANK")); });
    const QString s = saldenlisteMitFormular("Saldenliste Pfad", {{QStringLiteral("DataField = 'Bezeichnung'"), QStringLiteral("DataField = 'konto.matchcode'")}},
                                             "30042024");
    if (HasFailure())
        return;
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("2800 +GIROHAUSBANK .* 30[.,]25 +90[.,]25")))) << s.toStdString();
}

// A client's form of the G/L account sheet prints below each line the cost movements of its
// movement ("KoreBewegung"), read through the line's movement: the split revenue shows both
// cost centres, a line without cost movements none.
TEST_F(Auswertungen, TheSheetPrintsTheCostMovementsOfEachLine)
{
    auto kst = [](const char* code) {
        return qktest::MandantTestDb::Insert<TBaseKostenstelle>([&](TBaseKostenstelle& r) {
                   r.SCode(QString::fromLatin1(code));
                   r.SBezeichnung(QString::fromLatin1(code));
               })->fID;
    };
    const int32_t k1 = kst("K1"), k2 = kst("K2");
    const int32_t erloesBew = belegBuchen(rechnungArt, "K200", tag(2024, 2, 12), 0, {{bank, erloes, "30.00"}})[0].second;
    for (const auto& [stelle, code, betrag] : {std::tuple {k1, "K1", "20.00"}, std::tuple {k2, "K2", "10.00"}})
        qktest::MandantTestDb::Insert<TBaseKoreBewegung>([&](TBaseKoreBewegung& k) {
            k.fKontoBew_ID = erloesBew;
            k.SBuchungsart_Nr(kbBuchhaltung);
            k.SDatum(tag(2024, 2, 12));
            k.fKostenstelle_ID = stelle;
            k.SKst_Code(QString::fromLatin1(code));
            k.fBetrag = C(betrag);
            k.SKoartTyp_Nr(kaFix);
        });
    const QString pdf = kontoblattMitFormular(
        "Kontoblatt Kore",
        {{QStringLiteral("  object Buchungen: TObjectListPipeline\n    UserName = 'Kontoblatt'\n  end\n"),
          QStringLiteral("  object Buchungen: TObjectListPipeline\n    UserName = 'Kontoblatt'\n  end\n") + pipelineText("KoreBewegung")},
         {kontoblattDetail(), kontoblattMitUnterbericht("KoreBewegung", "Kore", {{"Kst_Code", false}, {"Betrag", true}})}},
        "4000", "4000");
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_TRUE(pdf.contains(QRegularExpression(QStringLiteral("Kore +K1 +20[.,]00\\s+Kore +K2 +10[.,]00")))) << pdf.toStdString();
    EXPECT_EQ(pdf.count(QRegularExpression(QStringLiteral("Kore +K"))), 2) << "only the K200 line has cost movements: " << pdf.toStdString();
    EXPECT_TRUE(pdf.contains(QStringLiteral("Barverkauf"))) << pdf.toStdString();
}

// A client's form of the customers' sheet laid out over the accounts: the master "Basis" lists the
// customers, and below each its own lines ("KontoBewegung") with their running balance, to the cent.
TEST_F(Auswertungen, AFormOverTheAccountsPrintsEachAccountsOwnLinesBelowIt)
{
    const int32_t zweiter = zweiterKunde();
    belegBuchen(rechnungArt, "R300", tag(2024, 6, 10), 0, {{zweiter, erloes, "150.00"}});
    belegBuchen(zahlungArt, "Z300", tag(2024, 6, 20), 0, {{bank, zweiter, "50.00"}});
    for (const auto& [kontoID, mc] : {std::pair {kundeKto, "ALPHAMC"}, std::pair {zweiter, "BETAMC"}}) {
        TBaseKunde k;
        kundeVon(kontoID, k);
        k.SAdresse_Matchcode(QString::fromLatin1(mc));
        gebucht([&] { k.GetPB()->Update(); });
    }
    const QString text = QStringLiteral("object Kontoblatt: TPipelineMgr\n  object PrintSystem: TPrintSystemPipeline\n  end\n")
                         + pipelineText("Basis") + pipelineText("KontoBewegung")
                         + QStringLiteral("  object Report: TMkReport\n    DataPipeline = Basis\n")
                         + detailMitUnterbericht("KontoBewegung", "Zeile", {{"Beleg", false}, {"Soll", true}, {"Haben", true}, {"Saldo", true}})
                         + QStringLiteral("      object Kunde: TCppDBText\n        Width = 40.0\n        DataPipeline = Basis\n"
                                          "        DataField = 'Adresse_Matchcode'\n      end\n    end\n  end\nend\n");
    const std::unique_ptr<TRComponent> form = ParseObjectText(text);
    auto* mgr = dynamic_cast<TPipelineMgr*>(form.get());
    ASSERT_NE(mgr, nullptr);
    formular(46, 9, "Kontoblatt Basis", fhSpezifisch, 0, 0, WriteFormBody(*mgr));
    TfmBuchhaltungAuswertung* f = mitFormular({"&Auswertungen", "Kunden", "&Kontoblätter..."}, 46, "9", "spz. Kontoblatt Basis");
    ASSERT_NE(f, nullptr);
    tippen(f, f->edKBKontoVon, QStringLiteral("20001"));
    tippen(f, f->edKBKontoBis, QStringLiteral("20002"));
    const QString pdf = druckeNachPdf(f, tmp.file(QStringLiteral("basis.pdf")));
    EXPECT_TRUE(pdf.contains(QRegularExpression(QStringLiteral(" *ALPHAMC *\\n *Zeile +R200 +240[.,]10 +0[.,]00 +240[.,]10 *\\n"
                                                               " *BETAMC *\\n *Zeile +R300 +150[.,]00 +0[.,]00 +150[.,]00 *\\n"
                                                               " *Zeile +Z300 +0[.,]00 +50[.,]00 +100[.,]00"))))
        << pdf.toStdString();
    // The typed sort index of the customers' table orders the accounts: by name (index 3) the
    // second customer comes first.
    for (const auto& [kontoID, name] : {std::pair {kundeKto, "Zeta"}, std::pair {zweiter, "Alpha"}}) {
        TBaseKunde k;
        kundeVon(kontoID, k);
        k.SAdresse_Name_1(QString::fromLatin1(name));
        gebucht([&] { k.GetPB()->Update(); });
    }
    tippen(f, f->edKBIndex, QStringLiteral("3"));
    const QString nachName = druckeNachPdf(f, tmp.file(QStringLiteral("basis-name.pdf")));
    EXPECT_TRUE(nachName.contains(QRegularExpression(QStringLiteral(" *BETAMC *\\n *Zeile +R300 .*\\n.*\\n *ALPHAMC *\\n *Zeile +R200"))))
        << nachName.toStdString();
}

// A client's form of the G/L trial balance prints below each profit-and-loss line its cost detail
// ("KoreSumme") and reads the number of its entries ("AnzahlKorezeilen"); a balance-sheet line has
// none.
TEST_F(Auswertungen, TheTrialBalanceShowsTheCostDetailOfAProfitAndLossLine)
{
    const int32_t kst = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) {
                            r.SCode(QStringLiteral("K1"));
                            r.SBezeichnung(QStringLiteral("Verwaltung"));
                        })->fID;
    auto kore = [&](int32_t kontoBew, const QDate& datum, const char* betrag) {
        qktest::MandantTestDb::Insert<TBaseKoreBewegung>([&](TBaseKoreBewegung& k) {
            k.fKontoBew_ID = kontoBew;
            k.SBuchungsart_Nr(kbBuchhaltung);
            k.SDatum(TDateTime::EncodeDate(datum.year(), datum.month(), datum.day()));
            k.fKostenstelle_ID = kst;
            k.fBetrag = C(betrag);
            k.SKoartTyp_Nr(kaFix);
        });
    };
    // Revenue on the cost centre: 30.00 in February, 90.00 in March.
    kore(belegBuchen(rechnungArt, "K200", tag(2024, 2, 12), 0, {{bank, erloes, "30.00"}})[0].second, QDate(2024, 2, 12), "30.00");
    kore(belegBuchen(rechnungArt, "K300", tag(2024, 3, 20), 0, {{bank, erloes, "90.00"}})[0].second, QDate(2024, 3, 20), "90.00");
    // To 15.03: the detail runs to the end of March.
    const QString s = saldenlisteMitFormular(
        "Saldenliste Kore",
        {{kontenPipeline(), kontenPipeline() + pipelineText("KoreSumme")},
         {detailBand(), detailMitUnterbericht("KoreSumme", "Kore", {{"Betrag", true}, {"BetragJahr", true}})},
         // The opening column shows the number of the line's cost entries.
         {QStringLiteral("DataField = 'EB'"), QStringLiteral("DataField = 'AnzahlKorezeilen'")}},
        "15032024");
    if (HasFailure())
        return;
    // The revenue's line, then its one entry: March and the year up to March.
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("4000 [^\n]* 1[.,]00 [^\n]*\n *Kore +90[.,]00 +120[.,]00")))) << s.toStdString();
    EXPECT_EQ(s.count(QStringLiteral("Kore ")), 1) << "only the profit-and-loss line has a detail: " << s.toStdString();
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("2800 [^\n]* 0[.,]00 ")))) << s.toStdString();
}

// "Filter &verwenden" waits for a stored filter of the list that is not empty; "&Filter..." opens
// the editor over every filter of the list, and afterwards the box follows what was stored.
TEST_F(Auswertungen, TheFilterBoxWaitsForAStoredFilterOfTheList)
{
    const struct {
        std::initializer_list<const char*> pfad;
        int16_t liste;
        QCheckBox* TfmBuchhaltungAuswertung::*box;
        QPushButton* TfmBuchhaltungAuswertung::*knopf;
        QStringList seiten;
        TValFilterBedingung bedingung;
    } faelle[] = {
        {{"&Auswertungen", "&Sachkonten", "S&aldenliste..."}, 43, &TfmBuchhaltungAuswertung::cbUseSLFilter,
         &TfmBuchhaltungAuswertung::nbSLFilter, {QStringLiteral("Saldenliste-Sachkonten-Filter")},
         {QStringLiteral("Konto.Ktonr"), QStringLiteral("2800"), QStringLiteral("2800")}},
        {{"&Auswertungen", "&Sachkonten", "&Kontoblätter..."}, 17, &TfmBuchhaltungAuswertung::cbKBUseFilter,
         &TfmBuchhaltungAuswertung::nbKBFilter,
         {QStringLiteral("Kontoblatt-Sachkonto-Filter"), QStringLiteral("Kontoblatt-SachkontoBew-Filter")},
         {QStringLiteral("Ktonr"), QStringLiteral("2800"), QStringLiteral("2800")}},
        {{"&Auswertungen", "Kunden", "&Offene Posten..."}, 50, &TfmBuchhaltungAuswertung::cbOPUseFilter,
         &TfmBuchhaltungAuswertung::nbOPFilter,
         {QStringLiteral("OPListe-Kundenkonto-Filter"), QStringLiteral("OPListe-Kundenkonto-OP-Filter")},
         {QStringLiteral("Ktonr"), QStringLiteral("20001"), QStringLiteral("20001")}},
        {{"&Auswertungen", "Kunden", "&Zahlungsanalyse..."}, 70, &TfmBuchhaltungAuswertung::cbZAUseFilter,
         &TfmBuchhaltungAuswertung::nbZAFilter,
         {QStringLiteral("Zahlungsanalyse-Kundenkonten-Filter"), QStringLiteral("Zahlungsanalyse-Kundenkonten-OP-Filter")},
         {QStringLiteral("Ktonr"), QStringLiteral("20001"), QStringLiteral("20001")}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.liste);
        waehlen(fall.pfad);
        TfmBuchhaltungAuswertung* f = fenster(fall.liste);
        ASSERT_NE(f, nullptr);
        QCheckBox* box = f->*fall.box;
        QPushButton* knopf = f->*fall.knopf;
        EXPECT_TRUE(box->isVisibleTo(f));
        EXPECT_EQ(box->text(), QStringLiteral("Filter &verwenden"));
        EXPECT_EQ(knopf->text(), QStringLiteral("&Filter..."));
        EXPECT_FALSE(box->isEnabled()) << "no stored filter yet";
        // Cancelled: nothing stored, still disabled.
        QStringList seiten;
        filterTippen(ui, knopf, {}, &seiten);
        EXPECT_EQ(seiten, fall.seiten);
        EXPECT_FALSE(box->isEnabled());
        filterTippen(ui, knopf, {{fall.bedingung}});
        EXPECT_TRUE(box->isEnabled());
        // A new window of the list reads the stored filter too.
        buchenDTaste(f, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        waehlen(fall.pfad);
        f = fenster(fall.liste);
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE((f->*fall.box)->isEnabled());
        // Emptied again: disabled again.
        filterTippen(ui, f->*fall.knopf, {{}});
        EXPECT_FALSE((f->*fall.box)->isEnabled());
    }
    // The journals' single-account sheet and the cash report offer no filter.
    waehlen({"&Auswertungen", "&Journale", "&Kontoblatt..."});
    TfmBuchhaltungAuswertung* einzeln = fenster(17, true);
    ASSERT_NE(einzeln, nullptr);
    EXPECT_FALSE(einzeln->cbKBUseFilter->isVisibleTo(einzeln));
    EXPECT_FALSE(einzeln->nbKBFilter->isVisibleTo(einzeln));
    waehlen({"&Auswertungen", "&Sachkonten", "K&assabericht..."});
    TfmBuchhaltungAuswertung* kassa = fenster(87);
    ASSERT_NE(kassa, nullptr);
    EXPECT_FALSE(kassa->cbKBUseFilter->isVisibleTo(kassa));
}

// A from-date in the previous fiscal year: the account sheet asks whether to print across the
// years (No prints nothing), the cash report refuses it.
TEST_F(Auswertungen, ASheetFromThePreviousYearIsAskedForAndTheCashReportRefusesIt)
{
    ListenDruck::SetDruckDialogHook([](TfmDruckenD&) {
        ADD_FAILURE() << "nothing to print, no print dialog";
        return false;
    });
    const struct {
        std::initializer_list<const char*> pfad;
        int liste;
        const char* meldung;
        int antwort;
    } faelle[] = {
        {{"&Auswertungen", "&Sachkonten", "&Kontoblätter..."}, 17, "soll die Auswertung Buchungsjahrübergreifend erstellt werden?", mrNo},
        {{"&Auswertungen", "&Sachkonten", "K&assabericht..."}, 87, "Von- und Bis-Datum müssen im aktuellen Buchungsjahr liegen!", mrOk},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.liste);
        waehlen(fall.pfad);
        TfmBuchhaltungAuswertung* f = fenster(fall.liste);
        ASSERT_NE(f, nullptr);
        tippen(f, f->edKBKontoVon, QStringLiteral("2800"));
        if (f->edKBKontoBis->isVisibleTo(f))
            tippen(f, f->edKBKontoBis, QStringLiteral("2800"));
        tippen(f, f->edKBVon, QStringLiteral("01122023"));
        ui.services.ExpectMessage(QString::fromUtf8(fall.meldung), fall.antwort);
        buchenDTaste(f, Qt::Key_F12);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_FALSE(f->cbKontoVieleJahre->isChecked());
    }
}

// The account sheet with "Filter &verwenden": the account filter picks the sheets, the movement
// filter the lines; a filter that lets no account through ends the print with the reason, and
// unchecked the stored filter changes nothing.
TEST_F(Auswertungen, TheAccountSheetsStoredFiltersPickTheAccountsAndTheMovements)
{
    waehlen({"&Auswertungen", "&Sachkonten", "&Kontoblätter..."});
    TfmBuchhaltungAuswertung* f = fenster(17);
    ASSERT_NE(f, nullptr);
    const auto drucken = [&](const char* name) {
        tippen(f, f->edKBKontoVon, QStringLiteral("2700"));
        tippen(f, f->edKBKontoBis, QStringLiteral("2800"));
        return druckeNachPdf(f, tmp.file(QString::fromLatin1(name)));
    };
    const TValFilterBedingung nurBank {QStringLiteral("Ktonr"), QStringLiteral("2800"), QStringLiteral("2800")};
    const TValFilterBedingung gutschrift {QStringLiteral("Belegnummer_Alt"), QStringLiteral("R102"), QStringLiteral("R102")};
    const TFilterFall faelle[] = {
        {"accounts", {{nurBank}, {}}, true, {"Miete", "Gutschrift"}, {"Barverkauf"}},
        {"accounts and movements", {{nurBank}, {gutschrift}}, true, {"Gutschrift"}, {"Miete", "Barverkauf"}},
        {"movements alone", {{}, {gutschrift}}, true, {"Gutschrift"}, {"Miete", "Barverkauf"}},
        {"stored but not used", {{nurBank}, {gutschrift}}, false, {"Miete", "Gutschrift", "Barverkauf"}, {}},
    };
    filterFaelle(faelle, f->nbKBFilter, f->cbKBUseFilter, [&] { return drucken("filter.pdf"); });
    // With "nur Konten mit Bewegungen " the filtered movements decide which accounts have any.
    ankreuzen(f->cbNurMitBuchung, true);
    const TFilterFall nurMitBewegungen[] = {
        {"only accounts with filtered movements", {{}, {gutschrift}}, true, {"Gutschrift", "Konto 2800"}, {"Konto 2700"}},
        {"only accounts with movements, unfiltered", {{}, {gutschrift}}, false, {"Konto 2700", "Konto 2800"}, {}},
    };
    filterFaelle(nurMitBewegungen, f->nbKBFilter, f->cbKBUseFilter, [&] { return drucken("bewegungen.pdf"); });
    // The print ends with its reason, no print dialog.
    ListenDruck::SetDruckDialogHook([](TfmDruckenD&) {
        ADD_FAILURE() << "nothing to print, no print dialog";
        return false;
    });
    const auto abbruch = [&](const char* von, const char* bis, const QString& meldung) {
        SCOPED_TRACE(meldung.toStdString());
        tippen(f, f->edKBKontoVon, QString::fromLatin1(von));
        tippen(f, f->edKBKontoBis, QString::fromLatin1(bis));
        ui.services.ExpectMessage(meldung, mrOk);
        buchenDTaste(f, Qt::Key_F12);
        EXPECT_EQ(ui.services.Pending(), 0);
        fenster(17);
    };
    // One account whose movements the filter all leaves out: the reason instead of an empty print.
    ankreuzen(f->cbKBUseFilter, true);
    abbruch("2700", "2700", QStringLiteral("Für Sachkonto \"2700\" unter Verwendung des Filtes existieren keine Bewegungen!"));
    // Unfiltered, the account's own movements give it a sheet.
    ankreuzen(f->cbKBUseFilter, false);
    tippen(f, f->edKBKontoVon, QStringLiteral("2700"));
    tippen(f, f->edKBKontoBis, QStringLiteral("2700"));
    EXPECT_TRUE(druckeNachPdf(f, tmp.file(QStringLiteral("einzeln.pdf"))).contains(QStringLiteral("Konto 2700")));
    ankreuzen(f->cbNurMitBuchung, false);

    // No account of the range passes: the reason, and no print dialog.
    filterTippen(ui, f->nbKBFilter, {{{QStringLiteral("Ktonr"), QStringLiteral("9999"), QStringLiteral("9999")}}, {}});
    ankreuzen(f->cbKBUseFilter, true);
    ListenDruck::SetDruckDialogHook([](TfmDruckenD&) {
        ADD_FAILURE() << "nothing to print, no print dialog";
        return false;
    });
    abbruch("2700", "2800", QStringLiteral("Von \"2700\" bis \"2800\" unter Verwendung des Filtes existiert kein Sachkonto!"));
    abbruch("2800", "2800", QStringLiteral("Sachkonto \"2800\" unter Verwendung des Filtes existiert nicht!"));
    // By matchcode the message says so.
    f->rbKBnachMatchcode->setFocus();
    QTest::keyClick(f->rbKBnachMatchcode, Qt::Key_Space);
    ASSERT_TRUE(f->rbKBnachMatchcode->isChecked());
    abbruch("A", "Z", QStringLiteral("Von \"A\" bis \"Z\" mit Matchcode unter Verwendung des Filtes existiert kein Sachkonto!"));
}

// The customers' open items with "Filter &verwenden": the account filter and the item filter of
// the list; an item filter that lets nothing through leaves every customer out.
TEST_F(Auswertungen, TheOpenItemListsStoredFiltersPickTheAccountsAndTheItems)
{
    std::unique_ptr<TKontoBewegung> rechnung;
    rechnungMitOP(kundeKto, "OP7", "120", rechnung);
    std::unique_ptr<TKontoBewegung> zweite;
    rechnungMitOP(zweiterKunde(), "OP8", "75", zweite);
    waehlen({"&Auswertungen", "Kunden", "&Offene Posten..."});
    TfmBuchhaltungAuswertung* f = fenster(50);
    ASSERT_NE(f, nullptr);
    const TValFilterBedingung ersterKunde {QStringLiteral("Ktonr"), QStringLiteral("20001"), QStringLiteral("20001")};
    const TFilterFall faelle[] = {
        {"accounts", {{ersterKunde}, {}}, true, {"OP7", "20001"}, {"OP8", "20002"}},
        {"items", {{}, {{QStringLiteral("OP_Nummer"), QStringLiteral("OP8"), QStringLiteral("OP8")}}}, true, {"OP8", "20002"}, {"OP7", "20001"}},
        {"no item passes", {{}, {{QStringLiteral("OP_Nummer"), QStringLiteral("X"), QStringLiteral("X")}}}, true, {}, {"OP7", "OP8", "20001", "20002"}},
        {"stored but not used", {{ersterKunde}, {}}, false, {"OP7", "OP8"}, {}},
    };
    filterFaelle(faelle, f->nbOPFilter, f->cbOPUseFilter, [&] {
        const QString s = druckeNachPdf(f, tmp.file(QStringLiteral("op-filter.pdf")));
        EXPECT_TRUE(s.contains(QStringLiteral("Offene Posten"))) << s.toStdString();
        return s;
    });
}

// A stored trial-balance filter may hold more than the editor's ranges (a filter kept from
// elsewhere): a formula condition tests each line, a list of values on the line's account picks
// the accounts.
TEST_F(Auswertungen, TheTrialBalancesStoredFilterTestsEveryKindOfCondition)
{
    const auto werte = [](const char* pfad, std::initializer_list<const char*> liste) {
        auto f = std::make_unique<TValueFilter>();
        auto* v = new TValueValidator;
        for (const char* w : liste) {
            std::unique_ptr<TValueStringWildCard> t = TValueStringWildCard::CreateAsCopy(QString::fromLatin1(w));
            t->fWildcard = false;
            v->AddValue(t.release());
        }
        auto* l = new TValidatorList;
        l->AddValidator(v);
        f->AddPropValidatorList(TCPropInfoChain(TSaldoJahr::StaticClass(), QString::fromLatin1(pfad)), l);
        return f;
    };
    auto formel = std::make_unique<TValueFilter>();
    formel->SetExpression(QStringLiteral("=Saldo_Jahr.Soll_Umsatz > 100"));
    const struct {
        const char* name;
        std::unique_ptr<TValueFilter> filter;
        std::vector<const char*> mit, ohne;
    } faelle[] = {
        {"a formula on the line", std::move(formel), {"2000", "2800"}, {"2700", "4000"}},
        {"values of the account", werte("Konto.Ktonr", {"2700", "4000"}), {"2700", "4000"}, {"2000", "2800"}},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        SaveValFilterToDB(Auswertung::FilterBenutzer(), QStringLiteral("Saldenliste-Sachkonten-Filter"), fall.filter.get());
        waehlen({"&Auswertungen", "&Sachkonten", "S&aldenliste..."});
        TfmBuchhaltungAuswertung* f = fenster(43);
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(f->cbUseSLFilter->isEnabled());
        ankreuzen(f->cbUseSLFilter, true);
        tippen(f, f->edSLBis, QStringLiteral("31122024"));
        const QString s = druckeNachPdf(f, tmp.file(QStringLiteral("sl-arten.pdf")));
        for (const char* nr : fall.mit)
            EXPECT_TRUE(s.contains(QRegularExpression(u'\n' + QString::fromLatin1(nr) + u' '))) << nr << '\n' << s.toStdString();
        for (const char* nr : fall.ohne)
            EXPECT_FALSE(s.contains(QRegularExpression(u'\n' + QString::fromLatin1(nr) + u' '))) << nr << '\n' << s.toStdString();
        buchenDTaste(f, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The G/L trial balance with "Filter &verwenden": the stored filter's account range picks the
// lines; without the form's filter flag neither the box nor the button can be used.
// A client's trial-balance form whose head pipeline goes by the user name "SaldenListeKopf"
// reads the options there, with the stored filter the user prints with.
TEST_F(Auswertungen, TheTrialBalancesHeadByItsUserNameShowsTheFilterInUse)
{
    const QString pipelines = kontenPipeline();
    const QString kopf = QStringLiteral("    object Kopf: TRHeaderBand\n      Height = 18.0\n");
    const QByteArray body = geaendertesFormular(
        43, {{pipelines, pipelines + QStringLiteral("  object Kopfdaten: TObjectListPipeline\n    UserName = 'SaldenListeKopf'\n  end\n")},
             {kopf, QStringLiteral("    object Kopf: TRHeaderBand\n      Height = 40.0\n")
                        + felderText({{"Kopfdaten", "VonDatum", ""}, {"Kopfdaten", "Filter", ""}}, 20)}});
    ASSERT_FALSE(body.isEmpty());
    formular(43, 2, "Kopf mit Filter", fhSpezifisch, 0, 0, body);
    TfmBuchhaltungAuswertung* f = mitFormular({"&Auswertungen", "&Sachkonten", "S&aldenliste..."}, 43, "2", "spz. Kopf mit Filter");
    ASSERT_NE(f, nullptr);
    filterTippen(ui, f->nbSLFilter, {{{QStringLiteral("Konto.Ktonr"), QStringLiteral("2800"), QStringLiteral("2800")}}});
    tippen(f, f->edSLBis, QStringLiteral("31122024"));
    for (const bool mitFilter : {true, false}) {
        SCOPED_TRACE(mitFilter);
        ankreuzen(f->cbUseSLFilter, mitFilter);
        const QString s = druckeNachPdf(f, tmp.file(QStringLiteral("sl-kopf%1.pdf").arg(int(mitFilter))));
        EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("VonDatum +01[.]01[.]2024")))) << s.toStdString();
        EXPECT_EQ(s.contains(QStringLiteral("\"2800\"")), mitFilter) << s.toStdString();
    }
}

TEST_F(Auswertungen, TheTrialBalancesStoredFilterPicksTheAccounts)
{
    waehlen({"&Auswertungen", "&Sachkonten", "S&aldenliste..."});
    TfmBuchhaltungAuswertung* f = fenster(43);
    ASSERT_NE(f, nullptr);
    filterTippen(ui, f->nbSLFilter, {{{QStringLiteral("Konto.Ktonr"), QStringLiteral("2800"), QStringLiteral("2800")}}});
    ASSERT_TRUE(f->cbUseSLFilter->isEnabled());
    tippen(f, f->edSLBis, QStringLiteral("31122024"));
    const QString alle = druckeNachPdf(f, tmp.file(QStringLiteral("sl-alle.pdf")));
    EXPECT_TRUE(alle.contains(QStringLiteral("2700"))) << alle.toStdString();
    EXPECT_TRUE(alle.contains(QStringLiteral("2800")));
    ankreuzen(f->cbUseSLFilter, true);
    const QString bank = druckeNachPdf(f, tmp.file(QStringLiteral("sl-bank.pdf")));
    EXPECT_TRUE(bank.contains(QRegularExpression(QStringLiteral("2800.*90[.,]25")))) << bank.toStdString();
    EXPECT_FALSE(bank.contains(QStringLiteral("2700"))) << bank.toStdString();
    EXPECT_FALSE(bank.contains(QStringLiteral("4000"))) << bank.toStdString();
    // Conditions on the balance row's own fields test each line's figures.
    const TValFilterBedingung soll100 {QStringLiteral("Soll_Umsatz"), QStringLiteral("100"), QStringLiteral("999")};
    const struct {
        const char* name;
        std::vector<TValFilterBedingung> bedingungen;
        std::vector<const char*> mit, ohne;
    } zeilen[] = {
        {"debit", {soll100}, {"2000", "2800"}, {"2700", "4000"}},
        {"no credit", {{QStringLiteral("Haben_Umsatz"), QStringLiteral("0"), QStringLiteral("0")}}, {"2000", "2700"}, {"2800", "4000"}},
        {"debit and account", {soll100, {QStringLiteral("Konto.Ktonr"), QStringLiteral("2000"), QStringLiteral("2700")}}, {"2000"},
         {"2700", "2800", "4000"}},
    };
    for (const auto& fall : zeilen) {
        SCOPED_TRACE(fall.name);
        filterTippen(ui, f->nbSLFilter, {fall.bedingungen});
        ankreuzen(f->cbUseSLFilter, true);
        const QString s = druckeNachPdf(f, tmp.file(QStringLiteral("sl-zeilen.pdf")));
        for (const char* nr : fall.mit)
            EXPECT_TRUE(s.contains(QRegularExpression(u'\n' + QString::fromLatin1(nr) + u' '))) << nr << '\n' << s.toStdString();
        for (const char* nr : fall.ohne)
            EXPECT_FALSE(s.contains(QRegularExpression(u'\n' + QString::fromLatin1(nr) + u' '))) << nr << '\n' << s.toStdString();
    }

    // The form's flag takes the filter away.
    f->cbAdminFilter->setChecked(false);
    EXPECT_FALSE(f->cbUseSLFilter->isEnabled());
    EXPECT_FALSE(f->nbSLFilter->isEnabled());
    f->cbAdminFilter->setChecked(true);
    EXPECT_TRUE(f->cbUseSLFilter->isEnabled());
}

