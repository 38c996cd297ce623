// The E1a window as the bookkeeper meets it: opened from the main menu's "&E1a...", it shows the
// basis structure it prints, checks it before printing and sends the lines with an E1a code and
// their amounts of the fiscal year to the preview.

#include "app/bwa/FDruckenEAGliederungD.h"

#include "app/bwa/tests/BWAFensterFixture.h"
#include "app/mainwindow/tests/HauptMenueWaehlen.h"
#include "app/printing/FDruckenD.h"
#include "app/printing/ListenDruckLauf.h"
#include "app/printing/StapelDruck.h"
#include "app/printing/tests/KundenlistenFormular.h"
#include "app/evaluation/EAGliederungValidator.h"
#include "app/mainwindow/FMainFibuBJ.h"
#include "app/masterdata/FBuchungsjahrB.h"
#include "app/services/FProtokollD.h"
#include "app/structures/EAGldSaldoAbfrage.h"
#include "app/structures/EAGliederungEx.h"

#include "report/ReportDevice.h"
#include "report/ReportEngine.h"

#include "base/controls/CCtrls.h"

#include <QtCore/QLocale>
#include <QtCore/QScopeGuard>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

namespace {

class DruckenE1A : public BWAFenster {
protected:
    void SetUp() override
    {
        BWAFenster::SetUp();
        if (HasFatalFailure())
            return;
        oeffnen();
        alleTippen({{"15032024", "1", "R1", "2800", "4000", "120,50", "Verkauf"}, {"20042024", "1", "R2", "2800", "4000", "1000", "Verkauf"}});
        dialog->close();
        // The preview's texts are recorded; the medium is never asked for.
        ListenDruck::SetVorschauHook([this](TReportEngine& e, const QString&, QWidget*) {
            ++vorschauen;
            jahrImDruck = AktBuchungsJahr ? int32_t(AktBuchungsJahr->fID) : 0;
            TMemoryDevice mem;
            if (!e.Print(mem).ok)
                return false;
            for (const auto& seite : mem.pages)
                for (const auto& c : seite.commands)
                    vorschau << c.text;
            return true;
        });
        ListenDruck::SetDruckDialogHook([this](TfmDruckenD&) {
            ++druckDialoge;
            return false;
        });
    }
    void TearDown() override
    {
        if (TfmDruckenE1AD* f = TfmDruckenE1AD::Aktuell())
            f->close();
        ListenDruck::SetVorschauHook({});
        ListenDruck::SetDruckDialogHook({});
        BWAFenster::TearDown();
    }

    // The basis structure with every account in a sum of its own below the five top sums (so
    // that the check passes unless ordnen is false), the sums of revenue and bank carrying E1a codes.
    std::unique_ptr<TEAGliederungEx> basis(bool ordnen)
    {
        auto b = std::make_unique<TEAGliederungEx>();
        b->InitAsNewSumme(gtBasis);
        b->Rec().SBezeichnung(QStringLiteral("Basis E/A"));
        b->SucheFehlendeKonten();
        if (ordnen)
            for (TEAGliederungEx* oben : b->Lebende()) {
                auto* unter = new TEAGliederungEx(oben);
                unter->InitAsNewSumme(gtBasis);
                unter->Rec().SBezeichnung(oben->Rec().LBezeichnung() + QStringLiteral(" Summe"));
                for (TEAGliederungEx* z : oben->Lebende())
                    if (z != unter && z->Rec().fIstDaten)
                        z->TransferTo(unter);
            }
        // The form reads the codes of sum lines: those of the accounts' sums.
        b->SearchByKontoID(erloes)->Vorgaenger()->Rec().SE1Code(QStringLiteral("9040"));
        b->SearchByKontoID(bank)->Vorgaenger()->Rec().SE1Code(QStringLiteral("9050"));
        b->Speichern();
        return b;
    }

    TfmDruckenE1AD* e1a()
    {
        hauptMenueWaehlen(main, {"Steuern und &Meldungen", "Steuermeldungen", "&E1a..."});
        TfmDruckenE1AD* f = TfmDruckenE1AD::Aktuell();
        EXPECT_NE(f, nullptr);
        return f;
    }

    // The amount of a line for 2024 as the report shows it.
    QString betrag(TEAGliederungEx& zeile) const
    {
        TEAGldSaldoAbfrage jahr;
        jahr.SetPeriode(QDate(2024, 1, 1), QDate(2024, 12, 31));
        return QLocale(QLocale::German).toString(double(jahr.Saldo(zeile)) / 10000.0, 'f', 2);
    }

    QStringList vorschau;
    int vorschauen = 0, druckDialoge = 0;
    int32_t jahrImDruck = 0;
};

TEST_F(DruckenE1A, TheMenuEntryPrintsTheBasisStructuresE1aLinesWithTheirAmountsToThePreview)
{
    std::unique_ptr<TEAGliederungEx> b = basis(true);
    TfmDruckenE1AD* f = e1a();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("E1a"));
    EXPECT_EQ(e1a(), f) << "a second call brings the same window to the front";

    // The structure is the basis and cannot be changed; only the fiscal year is offered.
    EXPECT_FALSE(f->edEAGliederung->isEnabled());
    EXPECT_EQ(f->edEAGliederung->text(), QString::number(b->Rec().fPosIndex));
    EXPECT_EQ(f->edEAGliederungBez->text(), QStringLiteral("Basis E/A"));
    EXPECT_TRUE(f->edBuchungsjahr->isVisible());
    EXPECT_FALSE(f->edVonDatum->isVisible());
    EXPECT_FALSE(f->cbNettomethode->isVisible());
    EXPECT_EQ(f->edFormular->text(), QStringLiteral("1")) << "the program's form of the list";
    EXPECT_EQ(f->edFormularBez->text(), QStringLiteral("E1a"));

    taste(f->nbWeiter, Qt::Key_Space);
    EXPECT_EQ(druckDialoge, 0) << "the tax form goes to the preview without asking for the medium";
    ASSERT_EQ(vorschauen, 1);
    const QString alles = vorschau.join(u'|');
    const QString umsatz = betrag(*b->SearchByKontoID(erloes)->Vorgaenger());
    const QString geld = betrag(*b->SearchByKontoID(bank)->Vorgaenger());
    for (const QString& text : {QStringLiteral("9040"), QStringLiteral("9050"), umsatz, geld})
        EXPECT_TRUE(vorschau.contains(text)) << text.toStdString() << "\n" << alles.toStdString();
    EXPECT_EQ(geld, QStringLiteral("1.120,50")) << "the year's bookings on the bank account";
    EXPECT_EQ(umsatz, QStringLiteral("-1.120,50"));

    taste(f->nbAbbruch, Qt::Key_Space);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TfmDruckenE1AD::Aktuell(), nullptr);
}

TEST_F(DruckenE1A, WithoutABasisStructureNothingIsShownAndThePrintIsRefused)
{
    TfmDruckenE1AD* f = e1a();
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->edEAGliederung->text().isEmpty());
    EXPECT_TRUE(f->edEAGliederungBez->text().isEmpty());
    EXPECT_EQ(f->FormEAGliederung(), nullptr);
    ui.services.ExpectMessage(QStringLiteral("Sie müssen ein EARechnung auswählen!"), mrOk);
    taste(f->nbWeiter, Qt::Key_Space);
    EXPECT_EQ(vorschauen, 0);
    EXPECT_TRUE(f->isVisible()) << "the window stays for another try";
}

TEST_F(DruckenE1A, ABasisStructureWithCheckErrorsShowsTheLogAndPrintsNothing)
{
    std::unique_ptr<TEAGliederungEx> b = basis(false);
    TEAGliederungValidator pruefung;
    pruefung.EAGliederung = b.get();
    pruefung.Validate();
    ASSERT_GT(pruefung.LogCount(), 0) << "accounts directly under the top sums";
    TfmDruckenE1AD* f = e1a();
    ASSERT_NE(f, nullptr);
    ASSERT_NE(f->FormEAGliederung(), nullptr);
    QString anzahl;
    ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* form) {
        auto* p = qobject_cast<TfmProtokollD*>(form);
        ASSERT_NE(p, nullptr);
        anzahl = p->edAnz->text();
        QTest::keyClick(p->nbCancel, Qt::Key_Space);
        if (p->ModalResult() == mrNone)
            p->SetModalResult(mrCancel);
    });
    taste(f->nbWeiter, Qt::Key_Space);
    EXPECT_EQ(anzahl, QString::number(pruefung.LogCount())) << "the check's findings";
    EXPECT_EQ(vorschauen, 0);
    EXPECT_EQ(druckDialoge, 0);
}

TEST_F(DruckenE1A, PriorYearAndBudgetFollowTheFormsDescriptionCaseSensitively)
{
    basis(true);
    TfmDruckenE1AD* f = e1a();
    ASSERT_NE(f, nullptr);
    const struct {
        int32_t code;
        const char* variante;
        bool vorjahr, budget;
    } faelle[] = {{2, "E1a mit Vorjahr und Budget", true, true}, {3, "E1a vorjahr budget", false, false}, {4, "Budget E1a", false, true},
                  {5, "Vorjahr", true, false}};
    for (const auto& fall : faelle)
        qktest::MandantTestDb::Insert<TBaseFormular>([&](TBaseFormular& r) {
            r.fListen_ID = 118;
            r.fCode = fall.code;
            r.SHerkunft_Nr(fhSpezifisch);
            r.SVariante(QString::fromUtf8(fall.variante));
        });
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.variante);
        f->edFormular->setFocus();
        QApplication::processEvents();
        f->edFormular->selectAll();
        QTest::keyClicks(f->edFormular, QString::number(fall.code));
        QTest::keyClick(f->edFormular, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(f->edFormularBez->text(), QString::fromUtf8(fall.variante));
        std::unique_ptr<TEAGliederungDruckOptionen> o = f->GliederungOptionen();
        EXPECT_EQ(o->MitVorjahr, fall.vorjahr);
        EXPECT_EQ(o->MitBudget, fall.budget);
        EXPECT_EQ(o->RootEA(), f->FormEAGliederung()->fID);
        ASSERT_NE(o->GetBuchungsjahr(), nullptr);
        EXPECT_EQ(o->GetBis_Datum().ToDate(), QDate(2024, 12, 31)) << "the fiscal year's period";
    }
}

TEST_F(DruckenE1A, TheWindowFollowsTheProgramsYearAndPrintsInTheYearPickedThenGivesTheProgramItsYearBack)
{
    basis(true);
    TfmDruckenE1AD* f = e1a();
    ASSERT_NE(f, nullptr);
    const QString text2024 = f->edBuchungsjahr->text();
    EXPECT_TRUE(text2024.contains(QStringLiteral("2024"))) << text2024.toStdString();

    // The main window switches to 2025 and tells its windows.
    TBuchungsjahr programmJahr;
    programmJahr.SetKeyID(j2025);
    programmJahr.GetPB()->Curr();
    ASSERT_EQ(programmJahr.GetPB()->status(), 0);
    TBuchungsjahr* const fixtureJahr = AktBuchungsJahr;
    const auto zurueck = qScopeGuard([fixtureJahr] { AktBuchungsJahr = fixtureJahr; });
    AktBuchungsJahr = &programmJahr;
    TShellMessageEvent gewechselt(FMainFibuBJ::WM_BJGEWECHSELT, j2024, 0);
    QCoreApplication::sendEvent(f, &gewechselt);
    EXPECT_TRUE(f->edBuchungsjahr->text().contains(QStringLiteral("2025"))) << f->edBuchungsjahr->text().toStdString();
    EXPECT_EQ(f->GliederungOptionen()->GetBis_Datum().ToDate(), QDate(2025, 12, 31));

    // The bookkeeper picks 2024 again in the window's own list; the program stays in 2025.
    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrB"), [](TFormBase* form) {
        auto* l = qobject_cast<TfmBuchungsjahrB*>(form);
        ASSERT_NE(l, nullptr);
        for (int i = 0; i < l->lvData->topLevelItemCount(); ++i)
            if (l->lvData->topLevelItem(i)->text(1).contains(QStringLiteral("2024")))
                l->lvData->setCurrentItem(l->lvData->topLevelItem(i));
        QTest::keyClick(l->lvData, Qt::Key_Return);
    });
    taste(f->nbBuchungsjahr, Qt::Key_Space);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(f->edBuchungsjahr->text(), text2024);
    EXPECT_EQ(AktBuchungsJahr, &programmJahr);

    taste(f->nbWeiter, Qt::Key_Space);
    ASSERT_EQ(vorschauen, 1);
    EXPECT_EQ(jahrImDruck, j2024) << "the list computes and prints in the window's year";
    EXPECT_TRUE(vorschau.contains(QStringLiteral("1.120,50"))) << vorschau.join(u'|').toStdString();
    EXPECT_EQ(AktBuchungsJahr, &programmJahr) << "the program's year is back after the print";

    // Also when the print stops at the check.
    ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* form) {
        if (form->ModalResult() == mrNone)
            form->SetModalResult(mrCancel);
    });
    TEAGliederungEx kaputt;
    ASSERT_TRUE(kaputt.LadenID(f->FormEAGliederung()->fID));
    // An account straight under a top sum is a finding of the check.
    kaputt.SearchByKontoID(bank)->TransferTo(kaputt.Lebende().front());
    kaputt.Speichern();
    taste(f->nbWeiter, Qt::Key_Space);
    EXPECT_EQ(ui.services.Pending(), 0) << "the check's log was shown";
    EXPECT_EQ(vorschauen, 1) << "nothing printed";
    EXPECT_EQ(AktBuchungsJahr, &programmJahr);
}

// The print-option dialog's frame as the E1a window shows it: "Weiter" prints and leaves the
// window open for the next print, F12 does the same, a cleared form field proposes the list's
// form again, a code without a form goes back to it, and a print dialog cancelled prints nothing.
TEST_F(DruckenE1A, WeiterAndF12PrintEachTimeAndTheFormFieldFallsBackToTheListsForm)
{
    basis(true);
    qktest::MandantTestDb::Insert<TBaseFormular>([](TBaseFormular& r) {
        r.fListen_ID = 118;
        r.fCode = 7;
        r.SHerkunft_Nr(fhSpezifisch);
        r.SVariante(QStringLiteral("E1a eigen"));
    });
    TfmDruckenE1AD* f = e1a();
    ASSERT_NE(f, nullptr);
    // The client's own form is the list's proposal now.
    EXPECT_EQ(f->edFormular->text(), QStringLiteral("7"));
    EXPECT_EQ(f->edFormularBez->text(), QStringLiteral("E1a eigen"));
    const auto codeTippen = [f](const QString& code) {
        f->edFormular->setFocus();
        QApplication::processEvents();
        f->edFormular->selectAll();
        QTest::keyClick(f->edFormular, Qt::Key_Delete);
        QTest::keyClicks(f->edFormular, code);
        QTest::keyClick(f->edFormular, Qt::Key_Tab);
        QApplication::processEvents();
    };
    codeTippen(QStringLiteral("1"));
    EXPECT_EQ(f->edFormularBez->text(), QStringLiteral("E1a")) << "the program's own form of code 1";
    codeTippen(QString());
    EXPECT_EQ(f->edFormular->text(), QStringLiteral("7")) << "an empty field proposes the list's form";
    EXPECT_EQ(f->edFormularBez->text(), QStringLiteral("E1a eigen"));
    codeTippen(QStringLiteral("99"));
    EXPECT_EQ(f->edFormular->text(), QStringLiteral("7")) << "a code without a form proposes it too";

    taste(f->nbWeiter, Qt::Key_Space);
    ASSERT_EQ(vorschauen, 1);
    EXPECT_TRUE(f->isVisible()) << "the window stays for the next print";
    EXPECT_EQ(f->ModalResult(), mrNone);
    qt_handleKeyEvent(f->windowHandle(), QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    qt_handleKeyEvent(f->windowHandle(), QEvent::KeyRelease, Qt::Key_F12, Qt::NoModifier);
    QApplication::processEvents();
    EXPECT_EQ(vorschauen, 2) << "F12 prints as \"Weiter\" does";

    // With the print dialog (a structure dialog asks for the medium), cancelling it prints nothing
    // and gives the program its year back.
    TBuchungsjahr* const vorher = AktBuchungsJahr;
    f->SetMitDruckenDialog(true);
    taste(f->nbWeiter, Qt::Key_Space);
    EXPECT_EQ(druckDialoge, 1);
    EXPECT_EQ(vorschauen, 2);
    EXPECT_EQ(AktBuchungsJahr, vorher);
}

// A period edit in month mode gives whole months: the first day of the from-month and the last
// day of the to-month; an empty edit no date.
TEST(DruckDatum, AMonthEditGivesTheFirstAndTheLastDayOfItsMonth)
{
    TDateEdit e;
    e.SetEmptyDate(true);
    e.SetAsDateTime(TDateTime::FromDate(QDate(2024, 3, 15)));
    EXPECT_EQ(DruckDatum(&e, false).ToDate(), QDate(2024, 3, 15)) << "a day edit keeps its day";
    e.SetMonthYear(true);
    e.SetAsDateTime(TDateTime::FromDate(QDate(2024, 3, 15)));
    EXPECT_EQ(DruckDatum(&e, false).ToDate(), QDate(2024, 3, 1));
    EXPECT_EQ(DruckDatum(&e, true).ToDate(), QDate(2024, 3, 31));
    e.SetAsDateTime(TDateTime::FromDate(QDate(2024, 2, 10)));
    EXPECT_EQ(DruckDatum(&e, true).ToDate(), QDate(2024, 2, 29)) << "a leap year's February";
    e.SetEmptyValue();
    EXPECT_EQ(DruckDatum(&e, true).DatePart(), TDateTime(NullDateTime).DatePart()) << "the options' empty date";
}

} // namespace
