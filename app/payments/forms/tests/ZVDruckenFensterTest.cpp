// Printing runs as the user meets it: the output menu of the run list names the form of the
// run's payment kind, its print dialog prints the transfer form with the print dialog of the
// chain, and only a print that went out freezes the lines' bank data and marks the run printed.

#include "app/accountingreports/FBuchhaltungAuswertung.h"
#include "app/payments/forms/FZVDrucken.h"
#include "app/payments/forms/ZVBriefe.h"
#include "app/payments/forms/ZVBriefeRahmen.h"
#include "app/payments/forms/ZVFormularDruck.h"
#include "app/messenger/FMassMessenger.h"
#include "app/payments/forms/tests/BriefAusgabe.h"
#include "app/payments/forms/tests/ZahlungsvorschlagFenster.h"

#include "app/printing/FDruckenD.h"
#include "app/printing/StapelDruck.h"

#include "app/printing/ListenDruckLauf.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlZahlung.h"
#include "report/ReportFormFile.h"
#include "report/forms/StandardForms.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QMenu>

#include <map>
#include "tests/PdfText.h"

namespace {

// Fixture for driving the run list's output menu by keyboard. listeMit opens the list and makes a
// run current, ausgeben pops up the menu, waehle picks an entry, and mitteilungenVon chains the
// three to reach the mailing window. zeilenVon and statusVon read the stored records instead of
// the window, so a test can compare what was saved with what is shown. The two fixtures for
// payment advices further down build on it.
class ZVDruckenFenster : public ZahlungsvorschlagFenster {
protected:
    void TearDown() override
    {
        // The print dialog hook is static, so it outlives the test that set it, while the lambdas
        // used here capture that test's locals by reference. Clearing it keeps a later print from
        // calling into variables that no longer exist.
        ListenDruck::SetDruckDialogHook({});
        ZahlungsvorschlagFenster::TearDown();
    }
    // "&Ausgeben..." pressed: the output menu that pops up.
    QMenu* ausgeben(TfmZahlungsverkehrB* b)
    {
        // The button leaves the menu open and the call returns at once, so the menu is picked up
        // as the active popup. It is still open when the caller gets it; waehle expects it in that
        // state. Null comes back when no menu popped up.
        taste(b->nbDrucken, Qt::Key_Space);
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_NE(m, nullptr);
        return m;
    }
    // The entry chosen in the open menu with the arrow keys and Enter.
    static void waehle(QMenu* m, QAction* a)
    {
        // Ten steps are the upper limit: an entry that the arrow keys cannot reach ends in the
        // failed check below instead of an endless loop.
        for (int i = 0; i < 10 && m->activeAction() != a; ++i)
            QTest::keyClick(m, Qt::Key_Down);
        // A fatal check returns from this helper alone; the calling test goes on, which is why the
        // tests check the outcome of the choice themselves.
        ASSERT_EQ(m->activeAction(), a);
        QTest::keyClick(m, Qt::Key_Return);
        QApplication::processEvents();
    }
    // The texts come in menu order and hidden entries are left out, so comparing the list checks
    // wording, order and visibility at once. The ampersands of the shortcuts are part of the
    // texts.
    static QStringList sichtbareTexte(QMenu* m)
    {
        QStringList r;
        for (QAction* a : m->actions())
            if (a->isVisible())
                r << a->text();
        return r;
    }
    // The run list with the run of the kind current.
    TfmZahlungsverkehrB* listeMit(int32_t lauf, const char* befehl = "miAuswertungenLieferantenZahlungsvorschlaege")
    {
        TfmZahlungsverkehrB* b = menue(befehl);
        if (!b)
            return nullptr;
        // Column 0 of a row carries the run's ID under Qt::UserRole. A run that is not in the list
        // leaves the current row as it was and the list is returned all the same, so a wrong ID
        // shows up only in later checks.
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
            if (b->lvData->topLevelItem(i)->data(0, Qt::UserRole).toInt() == lauf)
                b->lvData->setCurrentItem(b->lvData->topLevelItem(i));
        return b;
    }
    // The advices' window opened from the run list's output menu.
    TfmMassMessenger* mitteilungenVon(int32_t lauf, const char* befehl = "miAuswertungenLieferantenZahlungsvorschlaege")
    {
        TfmZahlungsverkehrB* b = listeMit(lauf, befehl);
        if (!b)
            return nullptr;
        QMenu* m = ausgeben(b);
        if (!m)
            return nullptr;
        waehle(m, b->miMitteilung);
        // The mailing window is looked up among the children of host and the last one found is
        // taken. A window left from an earlier call could be returned in its place, so tests that
        // want a fresh one delete the old one first.
        const auto fenster = host->findChildren<TfmMassMessenger*>();
        return fenster.isEmpty() ? nullptr : fenster.back();
    }
    // Walks the whole line table and compares the run ID on each record, because no key is set
    // here. The loop ends at the first status other than 0; a run without lines gives an empty
    // vector.
    std::vector<int32_t> zeilenVon(int32_t lauf)
    {
        std::vector<int32_t> ids;
        TZahlungsverkehrZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
            if (z.fZahlungsverkehr_ID == lauf)
                ids.push_back(z.fID);
        return ids;
    }
    static QString pdfText(const QString& pdf) { return qktest::PdfText(pdf); }
    // Reads the run anew on each call, so it shows what is stored and not what the list displays.
    // The check is not fatal: for a missing run the status of an unread record is returned along
    // with the failure.
    static TZahlungstatus statusVon(int32_t lauf)
    {
        TZahlungsverkehr zv;
        EXPECT_TRUE(OPLiesID(zv, lauf));
        return zv.LStatus_Nr();
    }
};

// One dialog session covers both outcomes: the first press of the print button is cancelled in the
// print dialog, the second goes through. The stored line and run are checked after each, so the
// change can be pinned to the successful print.
TEST_F(ZVDruckenFenster, TheTransferFormPrintsFromTheOutputMenuAndFreezesTheLinesOnlyWhenItWentOut)
{
    const int32_t lauf = neuerLauf(fensterTag(3, 10));
    hinzufuegen(lauf, rechnung("R1", "100", fensterTag(2, 1)));
    const std::vector<int32_t> zeilen = zeilenVon(lauf);
    ASSERT_EQ(zeilen.size(), 1u);
    TZahlungsverkehrZeile vorher;
    ASSERT_TRUE(OPLiesID(vorher, zeilen[0]));
    // These values are the starting point for the checks at the end: the line still refers to the
    // vendor's bank connection, and its number lies below 1000. After the print the reference is 0
    // and the number is 1000 or more.
    ASSERT_EQ(vorher.fAdresse_Bank_ID, verbindung);
    ASSERT_LT(vorher.fZeilennummer, 1000);

    TfmZahlungsverkehrB* b = listeMit(lauf);
    ASSERT_NE(b, nullptr);
    QMenu* m = ausgeben(b);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(sichtbareTexte(m), (QStringList {QStringLiteral("Zahlungsvorschlags&liste..."), QStringLiteral("SEPA-Überweisung drucken..."),
                                               QStringLiteral("&Überweisungsmitteilung...")}));

    qktest::TempFolder ordner;
    const QString pdf = ordner.path() + QStringLiteral("/Ueberweisung.pdf");
    // The hook reads this flag by reference, so one hook plays both the cancelled and the accepted
    // print dialog.
    bool abbrechen = true;
    // The file target is filled in even when the dialog is cancelled. That the PDF is missing
    // after the first press therefore comes from the cancel and not from an incomplete target.
    ListenDruck::SetDruckDialogHook([&](TfmDruckenD& d) {
        d.rbDatei->click();
        d.rbPDF->click();
        d.edAdressierung->setText(pdf);
        return !abbrechen;
    });
    // The handler has to be registered before the menu entry is chosen, because the dialog is
    // modal and runs inside that call. For the same reason the locals captured by reference are
    // still alive when the handler runs.
    ui.services.ExpectModal(QStringLiteral("fmZVDrucken"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZVDrucken*>(f);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Zahlungsvorschläge - Drucken"));
        EXPECT_EQ(d->nbSeiten->currentWidget(), d->tsZahlung);
        TfmZVDrucken::TFormularZeile* z = d->Zeile(37);
        ASSERT_NE(z, nullptr);
        // Only the row of the run's kind; without a form of the client the program's own.
        for (const auto& r : d->fZahlung)
            EXPECT_EQ(r.drucken->isVisible(), r.listenId == 37) << r.listenId;
        EXPECT_EQ(z->label->text(), QStringLiteral("I&nlandsüberweisung:"));
        EXPECT_EQ(z->edit->text(), QStringLiteral("1"));
        EXPECT_EQ(z->name->text(), QStringLiteral("Überweisungen"));

        // The print dialog cancelled: nothing printed, nothing changed.
        taste(z->drucken, Qt::Key_Space);
        // This has to be checked while the dialog is still open, between the two presses;
        // afterwards the second print has already changed both the line and the run.
        EXPECT_FALSE(QFile::exists(pdf));
        TZahlungsverkehrZeile zeile;
        ASSERT_TRUE(OPLiesID(zeile, zeilen[0]));
        EXPECT_EQ(zeile.fAdresse_Bank_ID, verbindung);
        EXPECT_EQ(statusVon(lauf), zsVorschlag);

        abbrechen = false;
        taste(z->drucken, Qt::Key_Space);
        EXPECT_TRUE(QFile::exists(pdf));
        // Escape closes the dialog, which lets the modal call return to the test.
        taste(z->drucken, Qt::Key_Escape);
    });
    waehle(m, b->miAuswertung);
    EXPECT_EQ(ui.services.Pending(), 0);

    // The gaps between the columns depend on how the text is extracted from the PDF, so the
    // pattern accepts one or more blanks. Account number and short name are escaped because they
    // come from the data and may hold characters with a meaning in a pattern.
    const QString text = pdfText(pdf);
    TKonto konto;
    ASSERT_TRUE(OPLiesID(konto, lief));
    // One transfer: the vendor, its IBAN and BIC, the amount (either separator), the invoice as purpose.
    EXPECT_TRUE(text.contains(QRegularExpression(QRegularExpression::escape(konto.LKtonr().trimmed()) + QStringLiteral(" +")
                                                 + QRegularExpression::escape(konto.LKurztext().trimmed())
                                                 + QStringLiteral(" +AT483200000012345864 +GIBAATWWXXX +100[.,]00"))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("R1"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("AT611904300234573201"))) << "the house bank: " << text.toStdString();

    // The line keeps the bank data it was printed with; the run counts as printed.
    TZahlungsverkehrZeile zeile;
    ASSERT_TRUE(OPLiesID(zeile, zeilen[0]));
    // The reference to the bank connection is gone and account and BIC now stand in the line
    // itself, so the line no longer depends on the vendor's record for them.
    EXPECT_EQ(zeile.fAdresse_Bank_ID, 0);
    EXPECT_GE(zeile.fZeilennummer, 1000);
    EXPECT_EQ(zeile.LAB_Bankkonto().trimmed(), QStringLiteral("AT483200000012345864"));
    EXPECT_EQ(zeile.LAB_BANK_Swiftcode().trimmed(), QStringLiteral("GIBAATWWXXX"));
    EXPECT_EQ(zeile.fAB_Code, 1);
    EXPECT_EQ(statusVon(lauf), zsGedruckt);
    // The list was opened before the print and is not opened again here, so the new status in
    // column 4 shows that it refreshed its row. The reset button becomes available with it.
    EXPECT_EQ(spalte(b->lvData, 4), QStringList {QStringLiteral("Gedruckt")});
    EXPECT_TRUE(b->nbZuruecksetzen->isEnabled());
}

// The form row takes the code typed: the client's form of that code, else the program's own of
// that code, else none (both fields empty, nothing printed), never another form of the list.
TEST_F(ZVDruckenFenster, ATypedFormCodeTakesThatFormOrNoneAndOnlyAFormPrints)
{
    // The client gets a form under code 5 alone. Code 1 is thus left to the program's own form and
    // code 77 to nobody, which gives the three cases of the table below.
    BriefFormularAnlegen(ZVFormularDruck::kInlandsueberweisung, 5, fkZV, QStringLiteral("Hausformular"), false);
    const int32_t lauf = neuerLauf(fensterTag(3, 10));
    hinzufuegen(lauf, rechnung("R1", "100", fensterTag(2, 1)));
    TfmZahlungsverkehrB* b = listeMit(lauf);
    ASSERT_NE(b, nullptr);
    QMenu* m = ausgeben(b);
    ASSERT_NE(m, nullptr);
    qktest::TempFolder ordner;
    const QString pdf = ordner.path() + QStringLiteral("/Ueberweisung.pdf");
    // The counter tells how many print dialogs came up. It separates a print that was never
    // started from one that started but wrote no file.
    int dialoge = 0;
    const TDruckInPdf datei(pdf, &dialoge);
    ui.services.ExpectModal(QStringLiteral("fmZVDrucken"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZVDrucken*>(f);
        // Qt gives keyboard focus only within the active window. Without this the typed code and
        // the Tab that leaves the field might not reach the row.
        QApplication::setActiveWindow(d->window());
        TfmZVDrucken::TFormularZeile* z = d->Zeile(ZVFormularDruck::kInlandsueberweisung);
        ASSERT_NE(z, nullptr);
        // The order of the cases matters. 77 follows 1, so the fields must really be emptied and
        // not just left alone; 5 then fills them again. The empty code comes last and leaves the
        // row without a form for the print attempt after the loop.
        const struct {
            const char* code;
            const char* edit;
            const char* name;
        } faelle[] = {{"1", "1", "Überweisungen"}, {"77", "", ""}, {"5", "5", "Hausformular"}, {"", "", ""}};
        for (const auto& fall : faelle) {
            SCOPED_TRACE(fall.code);
            z->edit->setFocus(Qt::OtherFocusReason);
            // The old code is selected and deleted first, since typing alone would add to it: 1
            // followed by 77 would read 177. In the case of the empty code this deletion is the
            // whole input. Tab then leaves the field, and the fields are compared after that.
            QTest::keyClick(z->edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(z->edit, Qt::Key_Delete);
            QTest::keyClicks(z->edit, QString::fromLatin1(fall.code));
            QTest::keyClick(z->edit, Qt::Key_Tab);
            EXPECT_EQ(z->edit->text(), QString::fromLatin1(fall.edit));
            EXPECT_EQ(z->name->text(), QString::fromUtf8(fall.name));
        }
        // Without a form "&Drucken" prints nothing and the run stays a proposal.
        taste(z->drucken, Qt::Key_Space);
        EXPECT_EQ(dialoge, 0);
        EXPECT_EQ(statusVon(lauf), zsVorschlag);
        // The same button in the same dialog now has a form to print with, so the counter goes
        // from 0 to 1.
        tippe(z->edit, QStringLiteral("5"));
        taste(z->drucken, Qt::Key_Space);
        EXPECT_EQ(dialoge, 1);
        EXPECT_TRUE(QFile::exists(pdf));
        taste(z->drucken, Qt::Key_Escape);
    });
    waehle(m, b->miAuswertung);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(statusVon(lauf), zsGedruckt);
}

// The cheque and foreign kinds run through the same steps as the transfer, each with its own list
// number. The form's name is looked for twice, in the dialog row and in the printed text, to show
// that the form offered is also the one printed.
TEST_F(ZVDruckenFenster, ChequeAndForeignTransferRunsPrintOnTheProgramsOwnFormOfTheirList)
{
    const struct {
        TZV_Zahlart art;
        uint16_t liste;
        const char* variante;
    } faelle[] = {
        {zzInlandScheck, 38, "Inlandsschecks"},
        {zzAuslandueb, 39, "Auslandsüberweisungen"},
        {zzAuslandscheck, 79, "Auslandsschecks"},
    };
    qktest::TempFolder ordner;
    TKonto konto;
    ASSERT_TRUE(OPLiesID(konto, lief));
    // Numbers the invoices S1, S2 and S3 across the passes, so a PDF printed from the wrong run
    // would show the wrong invoice.
    int n = 0;
    // The runs of earlier passes stay in the database, so from the second pass on the list holds
    // several and listeMit has to select by ID.
    for (const auto& f : faelle) {
        SCOPED_TRACE(int(f.art));
        const int32_t lauf = neuerLauf(fensterTag(3, 10), zvZahlung, f.art);
        const int32_t op = rechnung(QStringLiteral("S%1").arg(++n).toLatin1().constData(), "250", fensterTag(2, 1));
        // The vendor pays by SEPA transfer: added to this run all the same.
        ui.services.ExpectMessage(QStringLiteral("unterscheidet sich von der des Zahlungsvorschlag"), stammtest::kNein);
        hinzufuegen(lauf, op);
        // The invoice must have become a line although the question was answered with No. A run
        // without lines prints nothing, and the later checks would then fail for a misleading
        // reason.
        ASSERT_FALSE(zeilenVon(lauf).empty());
        const QString pdf = ordner.path() + QStringLiteral("/Liste%1.pdf").arg(f.liste);
        // The hook refers to this pass's pdf variable, which ends with the pass. It is therefore
        // set anew in each pass before anything prints, and the last one is cleared in TearDown.
        ListenDruck::SetDruckDialogHook([&](TfmDruckenD& d) {
            d.rbDatei->click();
            d.rbPDF->click();
            d.edAdressierung->setText(pdf);
            return true;
        });
        TfmZahlungsverkehrB* b = listeMit(lauf);
        ASSERT_NE(b, nullptr);
        QMenu* m = ausgeben(b);
        ASSERT_NE(m, nullptr);
        ui.services.ExpectModal(QStringLiteral("fmZVDrucken"), [&](TFormBase* fm) {
            auto* d = static_cast<TfmZVDrucken*>(fm);
            TfmZVDrucken::TFormularZeile* z = d->Zeile(f.liste);
            ASSERT_NE(z, nullptr);
            EXPECT_TRUE(z->drucken->isVisible());
            EXPECT_EQ(z->edit->text(), QStringLiteral("1"));
            EXPECT_EQ(z->name->text(), QString::fromUtf8(f.variante));
            taste(z->drucken, Qt::Key_Space);
            taste(z->drucken, Qt::Key_Escape);
        });
        waehle(m, b->miAuswertung);
        EXPECT_EQ(ui.services.Pending(), 0);
        ASSERT_TRUE(QFile::exists(pdf));
        const QString text = pdfText(pdf);
        EXPECT_TRUE(text.contains(QString::fromUtf8(f.variante))) << text.toStdString();
        // A dot does not match a line break here, so vendor name and amount must stand on the same
        // printed line. The blank before 250 keeps an amount such as 1250 from matching.
        EXPECT_TRUE(text.contains(QRegularExpression(QRegularExpression::escape(konto.LKurztext().trimmed()) + QStringLiteral(".* 250[.,]00"))))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("S%1").arg(n))) << text.toStdString();
        EXPECT_EQ(statusVon(lauf), zsGedruckt);
    }
}

// Checks two things for each payment kind: the caption of the menu entry and the form row the
// dialog shows. Several kinds share list 37, and the collection kinds have no row at all.
TEST_F(ZVDruckenFenster, EachPaymentKindShowsTheRowOfItsFormListOrNone)
{
    // The first kind has no text of its own and keeps the entry's caption.
    const struct {
        // A liste of 0 means that no row may be visible, since the loop below expects a row to
        // show exactly when its list ID equals this value.
        TZV_Zahlart art;
        const char* eintrag;
        int liste;
    } faelle[] = {
        {zzOhne, "Drucken...", 0},
        {zzBankeinzug, "Bankeinzug drucken...", 0},
        {zzPosteinzug, "Posteinzug drucken...", 0},
        {zzInlandUeberw, "Inlandsüberweisung drucken...", 37},
        {zzInlandScheck, "Inlandsscheck drucken...", 38},
        {zzAuslandueb, "Auslandsüberweisung drucken...", 39},
        {zzAuslandscheck, "Auslandsscheck drucken...", 79},
        {zzSEPAUeberw, "SEPA-Überweisung drucken...", 37},
        {zzSEPAEinzug, "SEPA-Bankeinzug drucken...", 0},
        {zzSEPAUeberw2, "SEPA-Überweisung drucken...", 37},
        {zzSEPAEinzug2, "SEPA-Bankeinzug drucken...", 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(int(f.art));
        const int32_t lauf = neuerLauf(fensterTag(3, 10), zvZahlung, f.art);
        TfmZahlungsverkehrB* b = listeMit(lauf);
        ASSERT_NE(b, nullptr);
        QMenu* m = ausgeben(b);
        ASSERT_NE(m, nullptr);
        // The caption is read while the menu is open, because it depends on the run that was
        // current when the menu came up.
        EXPECT_EQ(b->miAuswertung->text(), QString::fromUtf8(f.eintrag));
        ui.services.ExpectModal(QStringLiteral("fmZVDrucken"), [&](TFormBase* fm) {
            auto* d = static_cast<TfmZVDrucken*>(fm);
            for (const auto& r : d->fZahlung) {
                // Field and label are checked for every row of the dialog, so a row left over from
                // another kind is caught as well as a missing one.
                EXPECT_EQ(r.edit->isVisible(), int(r.listenId) == f.liste) << r.listenId;
                EXPECT_EQ(r.label->isVisible(), int(r.listenId) == f.liste) << r.listenId;
            }
            taste(d->nbSchliessen, Qt::Key_Space);
        });
        waehle(m, b->miAuswertung);
        EXPECT_EQ(ui.services.Pending(), 0);
        // A run without lines prints nothing and stays a proposal.
        EXPECT_EQ(statusVon(lauf), zsVorschlag);
    }
}

TEST_F(ZVDruckenFenster, ACollectionRunOffersItsListAndItsAdvicesByMassMailing)
{
    const int32_t lauf = neuerLauf(fensterTag(3, 10), zvEinziehung, zzSEPAEinzug);
    TfmZahlungsverkehrB* b = listeMit(lauf, "miAuswertungenKundenEinziehungsvorschlaege");
    ASSERT_NE(b, nullptr);
    QMenu* m = ausgeben(b);
    ASSERT_NE(m, nullptr);
    // Collection runs print no form from the list.
    EXPECT_EQ(sichtbareTexte(m), (QStringList {QStringLiteral("Einziehungsvorschlags&liste..."), QStringLiteral("&Einziehungsmitteilung...")}));
    waehle(m, b->miMitteilung);
    // A run without lines: the collection advices' mass mailing without letters.
    {
        // The list has exactly one mailing at this point, so front is the one the menu entry just
        // opened.
        const auto fenster = host->findChildren<TfmMassMessenger*>();
        ASSERT_EQ(fenster.size(), 1);
        EXPECT_EQ(fenster.front()->mm()->Basis_ListenID, kEinziehungsmitteilung);
        EXPECT_EQ(fenster.front()->mm()->Messages().Count(), 0);
        // The window must be gone before the menu is used again: while a mailing is open, the
        // list's other commands answer with a message and bring the mailing to the front.
        delete fenster.front();
    }
    // Choosing an entry closed the first menu, so it has to be popped up again and the old pointer
    // must not be used for it.
    m = ausgeben(b);
    ASSERT_NE(m, nullptr);
    // The collection list of the run in the evaluations window, closed again.
    ui.services.ExpectModal(QStringLiteral("fmBuchhaltungsauswertung35"), [&](TFormBase* f) {
        auto* w = static_cast<TfmBuchhaltungAuswertung*>(f);
        // The evaluations window is handed the run's ID and opens on the page of open items by
        // account, so the user lands on this run's list without choosing anything.
        EXPECT_EQ(w->fChangeToZV, lauf);
        EXPECT_EQ(w->nbAll->currentWidget(), w->tsOPNachKonto);
        taste(w->btSchliessen, Qt::Key_Space);
    });
    waehle(m, b->miListe);
    EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
}

} // namespace

namespace {

// The payment advices of a run by mass mailing: one letter per line of the run, to the contact
// person whose output of the list is active, else to the vendor's address; each letter lists the
// line's paid items and their sum, and the letters' settings stay with the lines.
class ZVMitteilungen : public ZVDruckenFenster {
protected:
    // The order of the steps counts: medium and sprache must be filled before adresseVon and
    // ansprechpartner run, because both helpers write these members into the records they store.
    // The addresses in turn must exist before bank connection and contacts can refer to them.
    void SetUp() override
    {
        ZVDruckenFenster::SetUp();
        // A fatal check in the base SetUp leaves just that function. Without this test the code
        // would go on with accounts and a window that may not exist.
        if (HasFatalFailure())
            return;
        // The placeholders in the path give the two vendors' letters separate files; with a fixed
        // name the second letter would land on the first one's path.
        medium = BriefDateiAusgabeAnlegen(kUeberweisungsmitteilung, ordner.path() + QStringLiteral("/%KONTO%%EXT%"));
        BriefFormularAnlegen(kUeberweisungsmitteilung, 1, fkZV, QStringLiteral("Mitteilung"), true);

        sprache = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& r) {
                      r.SSprache(QStringLiteral("D"));
                      r.SBezeichnung(QStringLiteral("Deutsch"));
                  })->fID;
        zweiter = weitererLieferant("33002");
        alpha = adresseVon(lief, "Alpha Bau");
        beta = adresseVon(zweiter, "Beta Holz");
        // The second vendor gets paid to a bank connection of its own.
        const int32_t v = bankverbindung(beta, "AT023200000000011111");
        TBaseLieferant l;
        // The vendor record is reached through its address ID as key. The status has to be 0
        // before the update, otherwise the fields would be set on a record that was not found.
        l.SetKeyAdresseID(beta);
        l.GetPB()->Curr();
        ASSERT_EQ(l.GetPB()->status(), 0);
        l.fAdresse_Bank_ID = v;
        l.SEig_Kundennummer(QStringLiteral("K-9"));
        gebucht([&] { l.GetPB()->Update(); });
        // At the first vendor Huber receives the advices, Maier does not.
        huber = ansprechpartner(alpha, 1, "Huber", true);
        ansprechpartner(alpha, 2, "Maier", false);
    }
    // The mailing windows are children of host, which the base class set up, so they go first.
    // findChildren returns a list of its own, so deleting windows inside the loop does not disturb
    // it.
    void TearDown() override
    {
        for (TfmMassMessenger* m : host->findChildren<TfmMassMessenger*>())
            delete m;
        ZVDruckenFenster::TearDown();
    }
    // The vendor's address named name (its letters' file too); its own output of the advices: the file.
    int32_t adresseVon(int32_t kto, const char* name)
    {
        TBaseKonto k;
        EXPECT_TRUE(OPLiesID(k, kto));
        TBaseAdresse a;
        EXPECT_TRUE(OPLiesID(a, k.fLieferant_Adresse_ID));
        a.SFirmenname_1(QString::fromLatin1(name));
        a.fSprache_ID = sprache;
        gebucht([&] { a.GetPB()->Update(); });
        // This output names no contact person and so belongs to the address itself. It is what a
        // letter falls back to when no contact is active, as with the second vendor.
        qktest::MandantTestDb::Insert<TBaseAusgabe>([&](TBaseAusgabe& r) {
            r.fListen_ID = kUeberweisungsmitteilung;
            r.fAusgabemedium_ID = medium;
            r.fAusgabemedium_Code = 4;
            r.fAdresse_ID = a.fID;
            r.SDruckmedium_Nr(dmDatei);
        });
        return a.fID;
    }
    // Stores two records: the contact person and an output of the advices that points to both
    // address and contact. The active flag sits on the output, not on the person, so a contact can
    // exist without receiving this list.
    int32_t ansprechpartner(int32_t adresse, int32_t code, const char* name, bool aktiv)
    {
        const int32_t ap = qktest::MandantTestDb::Insert<TBaseAnsprechpartner>([&](TBaseAnsprechpartner& r) {
                               r.fAdresse_ID = adresse;
                               r.fCode = code;
                               r.SNachname(QString::fromLatin1(name));
                           })->fID;
        qktest::MandantTestDb::Insert<TBaseAusgabe>([&](TBaseAusgabe& r) {
            r.fListen_ID = kUeberweisungsmitteilung;
            r.fAusgabemedium_ID = medium;
            r.fAusgabemedium_Code = 4;
            r.fAdresse_ID = adresse;
            r.fAnsprechpartner_ID = ap;
            r.SDruckmedium_Nr(dmDatei);
            r.fAnsprechpartnerAktiv = aktiv;
        });
        return ap;
    }
    TfmMassMessenger* mitteilungen(int32_t lauf) { return mitteilungenVon(lauf); }
    // Returns the first letter to the address, or null if there is none. It fits these tests
    // because each vendor has one line and so one letter; a letter without an address is passed
    // over.
    static TMassMessage* briefAn(TfmMassMessenger* f, int32_t adresse)
    {
        for (TMassMessage* m : f->mm()->Messages().Alle())
            if (m->Adresse() && int32_t(m->Adresse()->fID) == adresse)
                return m;
        return nullptr;
    }
    int32_t medium = 0, sprache = 0, zweiter = 0, alpha = 0, beta = 0, huber = 0;
    qktest::TempFolder ordner;
};

TEST_F(ZVMitteilungen, OneAdvicePerLineToTheActiveContactOrTheAddressWithTheLinesPaidItems)
{
    const int32_t lauf = neuerLauf(fensterTag(3, 10));
    hinzufuegen(lauf, rechnung("R1", "100.00", fensterTag(2, 1)));
    hinzufuegen(lauf, rechnung("R2", "50.25", fensterTag(2, 3)));
    hinzufuegen(lauf, rechnung("R3", "70.10", fensterTag(2, 5), "0", 0, zweiter));
    // Three invoices make two lines: R1 and R2 are owed to the same vendor and share one, R3 has
    // its own. The number of letters below follows from this.
    ASSERT_EQ(zeilenVon(lauf).size(), 2u);

    // The QPointer turns null when the window is deleted, so a stale window cannot be taken for a
    // live one after the delete further down.
    QPointer<TfmMassMessenger> f = mitteilungen(lauf);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->mm()->Basis_ListenID, kUeberweisungsmitteilung);
    ASSERT_EQ(f->vtvData->topLevelItemCount(), 2);
    EXPECT_EQ(f->vtvData->headerItem()->text(f->vtvData->columnCount() - 1), QStringLiteral("Betrag"));
    TMassMessage* a = briefAn(f, alpha);
    TMassMessage* b = briefAn(f, beta);
    ASSERT_TRUE(a && b);
    ASSERT_NE(a->OrigAnsprechpartner(), nullptr) << "Huber's output of the list is active";
    // Both contacts of this vendor have an output of the list. Huber is chosen because his is
    // flagged active, while Maier's is not.
    EXPECT_EQ(int32_t(a->OrigAnsprechpartner()->fID), huber);
    EXPECT_EQ(a->CustomOptions()->GetcoEmpfaengerID(), QString::number(huber));
    EXPECT_EQ(b->OrigAnsprechpartner(), nullptr) << "no contact person: to the address";
    EXPECT_EQ(a->CustomOptions()->GetDruckDokumentname(), QStringLiteral("Überweisungsmitteilung 10.03.2024"));
    EXPECT_TRUE(a->CustomOptions()->GetValue(0).isEmpty());

    // The subject names the second vendor by the customer number it gave us; the first has none.
    auto po = f->mm()->DataProvider()->CreateCustomPrintOptions(nullptr);
    QString betreff, text;
    // The options object serves one letter at a time, so UpdateTo has to come before the texts are
    // asked for. The result is false for a missing body, yet the subject is filled in all the
    // same.
    po->UpdateTo(b, nullptr, nullptr);
    EXPECT_FALSE(po->GetEmailTextEx(nullptr, betreff, text)) << "no body text";
    EXPECT_EQ(betreff, QStringLiteral("Überweisungsmitteilung, 10.03.2024 (Ku-Nr: K-9, Beta Holz)"));
    po->UpdateTo(a, nullptr, nullptr);
    po->GetEmailTextEx(nullptr, betreff, text);
    // Without a customer number the subject keeps its label and leaves the place empty, so the
    // blank before the comma is expected.
    EXPECT_EQ(betreff, QStringLiteral("Überweisungsmitteilung, 10.03.2024 (Ku-Nr: , Alpha Bau)"));

    for (TMassMessage* x : f->mm()->Messages().Alle())
        EXPECT_TRUE(x->Valid()) << x->ValidationError().toStdString();
    // The messages are registered in the order they come up: first the question with the number of
    // letters still open, then the report at the end. Both must be used up, which the check of
    // Pending confirms.
    ui.services.ExpectMessage(QStringLiteral("Alle 2 noch nicht erledigten drucken?"), mrYes);
    ui.services.ExpectMessage(QStringLiteral("Alle Überweisungsmitteilungen wurden ausgegeben."), mrOk);
    f->miAlleDrucken->trigger();
    EXPECT_EQ(ui.services.Pending(), 0);
    const QStringList pdfs = QDir(ordner.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 2) << pdfs.join(u',').toStdString();
    QString textA, textB;
    // File names are not relied on to tell the letters apart. The text decides: a PDF that names
    // Alpha Bau goes to textA, any other to textB.
    for (const QString& name : pdfs) {
        const QString t = pdfText(ordner.file(name));
        (t.contains(QStringLiteral("Alpha Bau")) ? textA : textB) = t;
    }
    // The first vendor's letter: its two items and their sum 150.25; the second's item alone.
    EXPECT_TRUE(textA.contains(QRegularExpression(QStringLiteral("R1 .* 100[.,]00")))) << textA.toStdString();
    EXPECT_TRUE(textA.contains(QRegularExpression(QStringLiteral("R2 .* 50[.,]25")))) << textA.toStdString();
    // The sum has to cover both items of the line: 100.00 + 50.25 = 150.25. The checks for R3 here
    // and R1 below make sure that no item slipped into the other vendor's letter.
    EXPECT_TRUE(textA.contains(QRegularExpression(QStringLiteral("Summe .* 150[.,]25")))) << textA.toStdString();
    EXPECT_FALSE(textA.contains(QStringLiteral("R3")));
    EXPECT_TRUE(textB.contains(QStringLiteral("Beta Holz"))) << textB.toStdString();
    EXPECT_TRUE(textB.contains(QRegularExpression(QStringLiteral("Summe .* 70[.,]10")))) << textB.toStdString();
    EXPECT_FALSE(textB.contains(QStringLiteral("R1")));

    // The letters' settings are kept with the lines: opened again, both letters come back done.
    for (int32_t id : zeilenVon(lauf)) {
        TZahlungsverkehrZeile z;
        ASSERT_TRUE(OPLiesID(z, id));
        EXPECT_TRUE(z.LZahlZeileDaten_Text().startsWith("G2")) << z.LZahlZeileDaten_Text().constData();
    }
    // The old window is removed so that the next call has to build a new one. The done marks found
    // there can then only come from the text stored with the lines.
    delete f.data();
    f = mitteilungen(lauf);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->mm()->Messages().Count(), 2);
    for (TMassMessage* x : f->mm()->Messages().Alle())
        EXPECT_TRUE(x->Erledigt);
    // A second call brings the open window to the front instead of opening another.
    EXPECT_EQ(mitteilungen(lauf), f.data());
    // The same pointer alone would not rule out a second window that was opened beside it, so the
    // windows are counted too.
    EXPECT_EQ(host->findChildren<TfmMassMessenger*>().size(), 1);
}

TEST_F(ZVMitteilungen, WhileTheMailingIsOpenTheListsCommandsBringItToTheFront)
{
    const int32_t lauf = neuerLauf(fensterTag(3, 10));
    hinzufuegen(lauf, rechnung("R5", "80.00", fensterTag(3, 1)));
    QPointer<TfmMassMessenger> f = mitteilungen(lauf);
    ASSERT_TRUE(f);
    TfmZahlungsverkehrB* b = listeMit(lauf);
    ASSERT_NE(b, nullptr);
    const QString offen = QStringLiteral("Der Mahndruck muss zuerst abgeschlossen werden!");
    // The list's basic commands come from the shared helper, and the two output entries that open
    // a modal window are added to them. The advices' own entry is left out, because it brings the
    // open mailing forward without a message.
    std::vector<TListenBefehl> befehle = grundbefehle(b);
    for (QAction* a : {b->miListe, b->miAuswertung})
        befehle.push_back({"Ausgeben", [&, a] {
                               // The action is captured by value because the loop variable is gone
                               // by the time the command runs; the list is still in scope and can
                               // be captured by reference.
                               QMenu* m = ausgeben(b);
                               ASSERT_NE(m, nullptr);
                               waehle(m, a);
                           }});
    for (const TListenBefehl& c : befehle) {
        SCOPED_TRACE(c.was);
        ui.services.ExpectMessage(offen, mrOk);
        c.tun();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(f && f->isVisible());
        // The mailing must still be visible and the list must still hold its single run, so a
        // command that showed the message but added or deleted a run anyway would be noticed.
        EXPECT_EQ(b->lvData->topLevelItemCount(), 1);
    }
    // Closed, the list works again.
    delete f.data();
    // With the mailing deleted, Return on the list opens the run's edit dialog as usual instead of
    // the message. Escape leaves it without changing the run.
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrD"), [&](TFormBase* e) {
        taste(static_cast<TfmZahlungsverkehrD*>(e)->edBezeichnung, Qt::Key_Escape);
    });
    taste(b->lvData, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
}

TEST_F(ZVMitteilungen, ADiscountedItemShowsPaymentAndDiscountAndTheLineKeepsTheLettersSettings)
{
    // 200 with 2 % discount within 10 days, paid inside them: 196 and 4 discount.
    const int32_t lauf = neuerLauf(fensterTag(3, 10));
    // The invoice is dated 5 March and its 10 days reach to 15 March, so the run of 10 March still
    // earns the discount: 2 % of 200.00 is 4.00, which leaves 196.00 to pay.
    hinzufuegen(lauf, rechnung("R4", "200.00", fensterTag(3, 5), "2", 10, zweiter));
    const std::vector<int32_t> zeilen = zeilenVon(lauf);
    ASSERT_EQ(zeilen.size(), 1u);
    QPointer<TfmMassMessenger> f = mitteilungen(lauf);
    ASSERT_TRUE(f);
    ASSERT_EQ(f->mm()->Messages().Count(), 1);
    // The mailing belongs to the run list, which reads its rows again once the letters went out.
    TfmZahlungsverkehrB* liste = listeMit(lauf);
    ASSERT_NE(liste, nullptr);
    // Being among the list's dependents ties the mailing to it; the refresh after the print is
    // checked below through the run's name.
    EXPECT_TRUE(liste->Dependents().contains(f.data()));
    {
        TZahlungsverkehr zv;
        ASSERT_TRUE(OPLiesID(zv, lauf));
        // The run is renamed directly in the database, behind the list's back. The list still
        // shows the old name just after, so the new name seen after the print proves that the rows
        // were read again.
        zv.SBezeichnung(QStringLiteral("KW 10 avisiert"));
        gebucht([&] { zv.GetPB()->Update(); });
    }
    ASSERT_EQ(spalte(liste->lvData, 1), QStringList {QStringLiteral("KW 10")});
    // The advices' own options: letterhead and footer of the selected letter, set by keys (before
    // "&Alle drucken", which closes the window and empties its list).
    {
        auto* rahmen = f->findChild<TfrmZVBriefOptionen*>();
        ASSERT_NE(rahmen, nullptr);
        EXPECT_TRUE(rahmen->objectName().startsWith(QStringLiteral("frmMassMessengerZVMitteilungCOFrame")));
        // The row is made both current and selected, and pending events are handled before the
        // boxes are read, so that the frame has taken over this letter's options.
        f->vtvData->setCurrentItem(f->vtvData->topLevelItem(0));
        f->vtvData->topLevelItem(0)->setSelected(true);
        QApplication::processEvents();
        auto* o = dynamic_cast<TMassMessageCustomOptionsZVZ*>(f->mm()->Messages().Item(0)->CustomOptions());
        ASSERT_NE(o, nullptr);
        // Pairs each check box with the option it stands for through a pointer to member, so one
        // loop body tests both and a swapped assignment would fail.
        for (const auto& [name, feld] : {std::pair {"cbBriefkopf", &TMassMessageCustomOptionsZVZ::MitBriefkopf},
                                         std::pair {"cbBrieffuss", &TMassMessageCustomOptionsZVZ::MitBrieffuss}}) {
            SCOPED_TRACE(name);
            QCheckBox* box = rahmen->Box(QString::fromLatin1(name));
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(box->isEnabled());
            // Box and option are compared before the key press, then the option is expected to be
            // the opposite of its earlier value. The test thus holds for either default setting.
            EXPECT_EQ(box->isChecked(), o->*feld);
            const bool vorher = o->*feld;
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Space);
            EXPECT_EQ(o->*feld, !vorher);
        }
    }

    ui.services.ExpectMessage(QStringLiteral("Alle 1 noch nicht erledigten drucken?"), mrYes);
    ui.services.ExpectMessage(QStringLiteral("Alle Überweisungsmitteilungen wurden ausgegeben."), mrOk);
    f->miAlleDrucken->trigger();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(spalte(liste->lvData, 1), QStringList {QStringLiteral("KW 10 avisiert")});
    const QStringList pdfs = QDir(ordner.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files);
    ASSERT_EQ(pdfs.size(), 1);
    const QString t = pdfText(ordner.file(pdfs.front()));
    // Payment and discount must follow each other on the item's line, and the sum line has to
    // repeat both, since this line has a single item.
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("R4 .* 196[.,]00 +4[.,]00")))) << t.toStdString();
    EXPECT_TRUE(t.contains(QRegularExpression(QStringLiteral("Summe .* 196[.,]00 +4[.,]00")))) << t.toStdString();

    // The stored text comes back after the inherited part; a line gone since is skipped.
    auto* p = dynamic_cast<TMassMessageDataProviderZV*>(f->mm()->DataProvider());
    ASSERT_NE(p, nullptr);
    const QString id = QString::number(zeilen[0]);
    // The key is the ID of the run's line as text, and what was saved comes back unchanged.
    p->SaveChanges(id, QStringLiteral("G2;x"));
    EXPECT_EQ(p->LoadChanges(id), QStringLiteral("G2;x"));
    p->SaveChanges(QStringLiteral("999999"), QStringLiteral("G2;y"));
    EXPECT_TRUE(p->LoadChanges(QStringLiteral("999999")).isEmpty());
    // Saving under an ID without a line must not spill over into another record, so the existing
    // line still has to hold its own text.
    EXPECT_EQ(p->LoadChanges(id), QStringLiteral("G2;x"));
}

} // namespace

namespace {

// The collection advices of a customer without an active contact person: a dunning type that
// prints to the invoice contact sends the letter there, otherwise it goes to the address; an
// active contact person always takes it.
class ZVRechnungsAnsprechpartner : public ZVDruckenFenster {
protected:
    // Builds a customer with two contacts, neither active, of whom Kern is the invoice contact,
    // and a collection run with one line. adresse must be set before the contacts are stored,
    // because ansprechpartner writes that member into its records.
    void SetUp() override
    {
        ZVDruckenFenster::SetUp();
        if (HasFatalFailure())
            return;
        TBaseKonto k;
        ASSERT_TRUE(OPLiesID(k, kundeKto));
        adresse = k.fKunde_Adresse_ID;
        TBaseAdresse a;
        ASSERT_TRUE(OPLiesID(a, adresse));
        a.fSprache_ID = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& r) {
                            r.SSprache(QStringLiteral("D"));
                            r.SBezeichnung(QStringLiteral("Deutsch"));
                        })->fID;
        gebucht([&] { a.GetPB()->Update(); });
        mahnart = qktest::MandantTestDb::Insert<TBaseMahnart>([](TBaseMahnart& r) {
                      r.fCode = 7;
                      r.fFuer_Kunde = true;
                  })->fID;
        berger = ansprechpartner(1, "Berger");
        kern = ansprechpartner(2, "Kern");
        // The customer is tied to the dunning type, to Kern as invoice contact and to a bank
        // connection. The tests then vary the flag on the dunning type and the invoice contact on
        // this record.
        TBaseKunde kunde;
        kundeVon(kundeKto, kunde);
        kunde.fMahnart_ID = mahnart;
        kunde.fRechnungAnsprechp_ID = kern;
        kunde.fAdresse_Bank_ID = bankverbindung(adresse, "AT023200000000022222");
        gebucht([&] { kunde.GetPB()->Update(); });
        // One collection line on the customer's account.
        lauf = neuerLauf(fensterTag(3, 10), zvEinziehung, zzBankeinzug);
        const int32_t op = kundenPosten("E1", "120");
        TZahlungsverkehr zv;
        ASSERT_TRUE(OPLiesID(zv, lauf));
        auto b = betrag("120");
        gebucht([&] { ZVLauf::AddZVZeileDetail(zv, op, &b, nullptr, faNetto, ZVLauf::zaErweitern, true); });
        // One line means one letter, which is why the tests can compare empfaenger with a vector
        // of a single ID.
        ASSERT_EQ(zeilenVon(lauf).size(), 1u);
    }
    void TearDown() override
    {
        for (TfmMassMessenger* m : host->findChildren<TfmMassMessenger*>())
            delete m;
        ZVDruckenFenster::TearDown();
    }
    int32_t kundenPosten(const char* nr, const char* betragText)
    {
        const int32_t id = op(kundeKto, nr, fensterTag(2, 1), [&](TOPHeader& o) {
            o.SValuta(fensterTag(2, 1));
            o.fNettotage = 30;
        });
        // The header made above is given no amount; the 120 comes in with this opening movement.
        bew(id, Bew(C(betragText), bvOhneZahlung, opBildung, zsGebucht, nr, fensterTag(2, 1)));
        return id;
    }
    // A contact person of the customer with an output of the collection advices, not active.
    int32_t ansprechpartner(int32_t code, const char* name, int32_t abteilung = 0)
    {
        const int32_t ap = qktest::MandantTestDb::Insert<TBaseAnsprechpartner>([&](TBaseAnsprechpartner& r) {
                               r.fAdresse_ID = adresse;
                               r.fCode = code;
                               r.fAbteilung_Code = abteilung;
                               r.SNachname(QString::fromLatin1(name));
                           })->fID;
        // The ID of the output is kept under the contact's ID so that setze can find it again. No
        // output medium is set, as these tests look at the recipients and print nothing.
        ausgaben[ap] = qktest::MandantTestDb::Insert<TBaseAusgabe>([&](TBaseAusgabe& r) {
                           r.fListen_ID = kEinziehungsmitteilung;
                           r.fAdresse_ID = adresse;
                           r.fAnsprechpartner_ID = ap;
                           r.SDruckmedium_Nr(dmDatei);
                       })->fID;
        return ap;
    }
    // Sets both conditions explicitly on each call, so a case never inherits a flag from the one
    // before. Only Berger's output is switched; Kern's stays inactive and he can be reached solely
    // as invoice contact.
    void setze(bool anRechnungsAnsprechpartner, bool bergerAktiv)
    {
        TBaseMahnart m;
        ASSERT_TRUE(OPLiesID(m, mahnart));
        m.fDruckAnRechnungAnsp = anRechnungsAnsprechpartner;
        gebucht([&] { m.GetPB()->Update(); });
        TBaseAusgabe a;
        ASSERT_TRUE(OPLiesID(a, ausgaben[berger]));
        a.fAnsprechpartnerAktiv = bergerAktiv;
        gebucht([&] { a.GetPB()->Update(); });
    }
    // The contact persons the letters of the run's advices go to (0: the address), opened from
    // the collection run list's output menu.
    std::vector<int32_t> empfaenger()
    {
        // Opens a new mailing on each call, since the recipients are settled when its letters are
        // built. The vector has one entry per letter and is empty if no window came up.
        std::vector<int32_t> r;
        TfmMassMessenger* f = mitteilungenVon(lauf, "miAuswertungenKundenEinziehungsvorschlaege");
        EXPECT_NE(f, nullptr);
        if (!f)
            return r;
        for (TMassMessage* msg : f->mm()->Messages().Alle())
            r.push_back(msg->OrigAnsprechpartner() ? int32_t(msg->OrigAnsprechpartner()->fID) : 0);
        // Without this delete the next call would meet the open window and report the recipients
        // from before the settings were changed.
        delete f;
        return r;
    }
    int32_t adresse = 0, mahnart = 0, berger = 0, kern = 0, lauf = 0;
    // Maps a contact person's ID to the ID of that person's output record.
    std::map<int32_t, int32_t> ausgaben;
};

TEST_F(ZVRechnungsAnsprechpartner, TheInvoiceContactGetsTheLetterOnlyWhenNoContactIsActiveAndTheDunningTypeSaysSo)
{
    struct Fall {
        bool anRechnung, bergerAktiv;
        const char* erwartet;
    };
    // The four cases cover every combination of the two flags. Kern gets the letter in just one of
    // them, with the dunning type's flag on and Berger inactive; as soon as Berger is active he
    // takes it whatever the flag says.
    for (const Fall& f : {Fall {false, false, "address"}, Fall {true, false, "Kern"}, Fall {true, true, "Berger"},
                          Fall {false, true, "Berger"}}) {
        SCOPED_TRACE(std::string("invoice contact ") + (f.anRechnung ? "on" : "off") + ", Berger " + (f.bergerAktiv ? "active" : "inactive"));
        setze(f.anRechnung, f.bergerAktiv);
        // The expected name is turned into an ID here, because the contacts' IDs are known only at
        // run time; 0 stands for the address. The QByteArray compares the text itself, where two
        // plain char pointers would compare addresses.
        const int32_t id = QByteArray(f.erwartet) == "Kern" ? kern : QByteArray(f.erwartet) == "Berger" ? berger : 0;
        EXPECT_EQ(empfaenger(), std::vector<int32_t> {id});
    }
    // Without an invoice contact the customer's letter goes to the address.
    TBaseKunde kunde;
    kundeVon(kundeKto, kunde);
    // The flag is on and nobody is active, the same settings that led to Kern above. With the
    // reference cleared there is no one to send to, so the address is expected.
    kunde.fRechnungAnsprechp_ID = 0;
    gebucht([&] { kunde.GetPB()->Update(); });
    setze(true, false);
    EXPECT_EQ(empfaenger(), std::vector<int32_t> {0});
}

TEST_F(ZVRechnungsAnsprechpartner, UnderTheInHouseAdministrationTheAccountingContactGetsTheLetterUnlessItRefusesEmail)
{
    // An open client numbered 10, the highest in-house client.
    ASSERT_EQ(FibuInfo, nullptr);
    // Declared before the guard and therefore destroyed after it: the information file is released
    // first and its folder removed afterwards.
    qktest::TempFolder fibu;
    DFibuKl::CreateFibuInfo(fibu.path() + QStringLiteral("/Fibu"));
    // The administration name and FibuInfo are global. The guard copies the old name before the
    // test changes it and restores both even when a fatal check ends the test early.
    const auto ohneFibu = qScopeGuard([alt = EigenverwaltungActiv] {
        EigenverwaltungActiv = alt;
        DFibuKl::FreeFibuInfo();
    });
    DFibuKl::TMandant mandant;
    mandant.Init();
    mandant.fCode = 10;
    FibuInfo->SMandant(&mandant);
    ASSERT_NE(FibuInfo->Mandant(), nullptr);
    TBaseKunde kunde;
    kundeVon(kundeKto, kunde);
    // Kern must not be the invoice contact here, as the flag set below would send the letter to
    // him and hide the effect of the accounting contact.
    kunde.fRechnungAnsprechp_ID = 0;
    gebucht([&] { kunde.GetPB()->Update(); });
    // Department 299 sets this contact apart from Berger and Kern, who have 0. The output is not
    // active, so the letter cannot reach the contact by way of the active flag.
    const int32_t buchhaltung = ansprechpartner(1, "Buchhaltung", 299);
    TBaseAnsprechpartner ap;
    setze(true, false);
    EigenverwaltungActiv.clear();
    EXPECT_EQ(empfaenger(), std::vector<int32_t> {0}) << "no in-house administration";
    // Nothing but the administration's name changes between the two calls, so the switch from the
    // address to the accounting contact comes from it alone.
    EigenverwaltungActiv = QStringLiteral("EV");
    EXPECT_EQ(empfaenger(), std::vector<int32_t> {buchhaltung});
    // The client number is changed through FibuInfo, the global the test set up. 10 still counts
    // as an in-house client and 11 does not, which checks the limit from both sides.
    FibuInfo->Mandant()->fCode = 11;
    EXPECT_EQ(empfaenger(), std::vector<int32_t> {0}) << "clients beyond 10 are no in-house clients";
    // The number goes back to 10 so that the last result, the address once more, can only come
    // from the refusal stored in the e-mail field.
    FibuInfo->Mandant()->fCode = 10;
    ASSERT_TRUE(OPLiesID(ap, buchhaltung));
    ap.SE_Mail(QStringLiteral("nein"));
    gebucht([&] { ap.GetPB()->Update(); });
    EXPECT_EQ(empfaenger(), std::vector<int32_t> {0}) << "the contact refuses e-mail";
}

} // namespace
