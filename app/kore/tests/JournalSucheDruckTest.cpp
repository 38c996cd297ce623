// The journal search's result printed with "&Drucken": the voucher list on the criteria window's
// print form (else the list's own form, else the standard one), cost and open-item rows as the
// boxes say when printing, also when they changed after the rows were built; a cancelled print
// dialog prints nothing.

#include "app/booking/FJournalSuche.h"
#include "app/booking/FJournalSucheD.h"
#include "app/booking/tests/BuchenTasten.h"
#include "app/kore/JournalSucheDruck.h"
#include "app/kore/tests/KoreFixture.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/printing/ListenDruck.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/StapelDruck.h"
#include "app/printing/forms/tests/FormularBrowseZeigen.h"
#include "app/printing/tests/DruckDialogDatei.h"

#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/ListenIDs.h"

#include "report/ReportDevice.h"
#include "report/ReportEngine.h"
#include "report/ReportFormFile.h"
#include "report/ReportPipeline.h"
#include "report/ReportText.h"
#include "report/forms/StandardForms.h"

#include "base/controls/CCtrlsSpeed.h"

#include "tests/PdfText.h"

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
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

    // A client form of the search list: the standard form with its title changed.
    static void formular(int32_t code, const char* variante, const char* titel, bool vorschlag)
    {
        QString text = WriteObjectText(*ReadFormBody(ReadFormFile(FindStandardForm(JournalSucheDruck::kListe)->file).body));
        const QString alt = QStringLiteral("Caption = 'Journalsuche'");
        ASSERT_TRUE(text.contains(alt));
        text.replace(alt, QStringLiteral("Caption = '%1'").arg(QString::fromLatin1(titel)));
        const std::unique_ptr<TRComponent> neu = ParseObjectText(text);
        auto* mgr = dynamic_cast<TPipelineMgr*>(neu.get());
        ASSERT_NE(mgr, nullptr);
        TFormularKategorie kategorie;
        ASSERT_TRUE(ListenKategorie(JournalSucheDruck::kListe, kategorie));
        TFormular form;
        form.Init();
        form.fListen_ID = JournalSucheDruck::kListe;
        form.fCode = code;
        form.SHerkunft_Nr(fhSpezifisch);
        form.SKategorie_Nr(kategorie);
        form.SVariante(QString::fromLatin1(variante));
        form.fVorschlag = vorschlag;
        form.GetPB()->Insert();
        ASSERT_EQ(form.GetPB()->status(), 0);
        ListenDruck::SpeichereFormularBody(form, WriteFormBody(*mgr));
    }
    // Prints with the focused window's "&Drucken" (Space on the button) into a PDF; its text.
    QString drucken(QPushButton* knopf)
    {
        const QString pdf = QDir(ordner.path()).filePath(QStringLiteral("druck%1.pdf").arg(++drucke));
        ListenDruck::SetDruckDialogHook([pdf](TfmDruckenD& dlg) { return qktest::DruckDialogInDatei(dlg, pdf); });
        QApplication::setActiveWindow(knopf->window());
        knopf->setFocus();
        QTest::keyClick(knopf, Qt::Key_Space);
        QApplication::processEvents();
        EXPECT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
        return qktest::PdfText(pdf);
    }
    static void taste(QWidget* w, int key, const QString& text = QString())
    {
        QApplication::setActiveWindow(w->window());
        w->setFocus();
        QTest::keyClick(w, Qt::Key(key), Qt::NoModifier);
        if (!text.isEmpty())
            QTest::keyClicks(w, text);
    }
    QTemporaryDir ordner;
    int drucke = 0;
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

// The search opened from the main menu proposes the list's form and takes the code typed; its
// result prints on that form, with the open-item and cost rows the boxes ask for when printing.
// A voucher shown on its own has no criteria window: it prints on the list's proposed form.
TEST_F(ErgebnisDruck, TheSearchFromTheMenuPrintsOnTheFormChosenInItsCriteriaWindowWithTheRowsItsBoxesAsk)
{
    formular(1, "Journalsuche Alpha", "Suche Alpha", true);
    formular(2, "Journalsuche Beta", "Suche Beta", false);
    const int32_t aufwand = konto("6000", saAufwand);
    koreVerteilung(aufwand, {"40", "60"});
    const auto ids = belegBuchen(rechnungArt, "D1", datum(2024, 3, 5), 0, {{aufwand, bank, "100"}});
    gebucht([&] { ExtRemoteKoreBuchung2(kbLesen(ids[0].first).get(), true); });
    std::unique_ptr<TKontoBewegung> rechnung;
    offenerOP(rechnung);
    const QString opNummer = QStringLiteral("R%1").arg(100 + rechnungen);

    // The search window opens inside the main window, as in the program, by the menu's command.
    std::unique_ptr<BuchenHauptform> main(TFormBase::CreateForm<BuchenHauptform>());
    Application().SetMainForm(main.get());
    const auto zu = qScopeGuard([] {
        if (TfmJournalSuche* s = TfmJournalSuche::Instanz())
            s->Close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Application().SetMainForm(nullptr);
    });
    main->Show();
    BuchenAktivieren(main.get());
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miAuswertungenJournaleJournalsuche"));
    ASSERT_TRUE(bool(befehl)) << "the menu's \"&Journalsuche...\" is installed by the program's start";
    befehl(nullptr);
    TfmJournalSuche* w = TfmJournalSuche::Instanz();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->edFormular->text(), QStringLiteral("1")) << "the list's proposed form";
    EXPECT_EQ(w->edFormularBez->text(), QStringLiteral("spz. Journalsuche Alpha"));
    // Code 2 typed is taken, an unknown code gives the proposed form back.
    for (const auto& [code, bez] : {std::pair {"2", "spz. Journalsuche Beta"}, std::pair {"9", "spz. Journalsuche Alpha"}}) {
        taste(w->edFormular, Qt::Key_End);
        QTest::keyClick(w->edFormular, Qt::Key_Backspace);
        QTest::keyClicks(w->edFormular, QString::fromLatin1(code));
        QTest::keyClick(w->edFormular, Qt::Key_Tab);
        EXPECT_EQ(w->edFormularBez->text(), QString::fromLatin1(bez)) << code;
    }
    // F4 lists the forms of the search list; the one chosen is taken.
    QStringList gelistet;
    ui.services.ExpectModal(QStringLiteral("fmFormularB"), [&](TFormBase* form) {
        auto* b = static_cast<TfmFormularB*>(form);
        gelistet = qktest::FormularBrowseZeigen(form);
        b->lvData->setCurrentItem(b->lvData->findItems(QStringLiteral("Journalsuche Beta"), Qt::MatchExactly, 3).value(0));
        QTest::keyClick(b->lvData, Qt::Key_Return);
    });
    taste(w->edFormular, Qt::Key_F4);
    EXPECT_EQ(ui.services.Pending(), 0) << "the browse was opened";
    EXPECT_EQ(gelistet, (QStringList {QStringLiteral("Journalsuche Alpha"), QStringLiteral("Journalsuche Beta")}));
    EXPECT_EQ(w->edFormular->text(), QStringLiteral("2"));
    EXPECT_EQ(w->edFormularBez->text(), QStringLiteral("spz. Journalsuche Beta"));
    taste(w->edBelegdatumVon, Qt::Key_End, QStringLiteral("01.03.2024"));
    QTest::keyClick(w->edBelegdatumVon, Qt::Key_Tab);
    EXPECT_EQ(w->edBelegdatumBis->text(), QStringLiteral("31.03.2024"));
    // F12 as the window system delivers it: the window's shortcut.
    BuchenTaste(main.get(), Qt::Key_F12);
    TfmJournalSucheD* d = TfmJournalSucheD::Instanz();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->Belege().size(), 2u);

    // The boxes as ticked when printing, not as when the rows were built.
    const struct {
        bool op, kore;
    } faelle[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(testing::Message() << "OP " << f.op << " Kore " << f.kore);
        for (const auto& [box, an] : {std::pair {d->cbOPAnzeigen, f.op}, std::pair {d->cbKoreAnzeigen, f.kore}})
            if (box->isChecked() != an)
                taste(box, Qt::Key_Space);
        ASSERT_EQ(d->cbOPAnzeigen->isChecked(), f.op);
        ASSERT_EQ(d->cbKoreAnzeigen->isChecked(), f.kore);
        const QString text = drucken(d->nbDrucken);
        EXPECT_TRUE(text.contains(QStringLiteral("Suche Beta"))) << "the criteria window's form\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Suche Alpha")));
        EXPECT_TRUE(text.contains(QStringLiteral("2 Buchungsvorgänge gefunden."))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("D1")) && text.contains(opNummer)) << "both vouchers";
        EXPECT_EQ(text.contains(QStringLiteral("OP-Kopf")), f.op) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("Kore")), f.kore) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("K1")) && text.contains(QStringLiteral("K2")), f.kore);
    }

    // Without a criteria window the list's proposed form prints.
    TJournalHeader h;
    ASSERT_TRUE(OPLiesID(h, kbLesen(ids[0].first)->fJouHead_ID));
    QString allein;
    ui.services.ExpectModal(QStringLiteral("fmJournalSucheD"), [&](TFormBase* f) {
        auto* fenster = static_cast<TfmJournalSucheD*>(f);
        allein = drucken(fenster->nbDrucken);
        QTest::keyClick(fenster->bxDaten, Qt::Key_Escape);
    });
    TfmJournalSucheD::ShowSingleJH(h);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(allein.contains(QStringLiteral("Suche Alpha"))) << allein.toStdString();
    EXPECT_TRUE(allein.contains(QStringLiteral("1 Buchungsvorgang gefunden.")));
}

} // namespace
