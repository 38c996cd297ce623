// The depreciation categories as the main menu opens them and the depreciation settings: the
// main category's code is fixed, and once assets exist changing the DATEV rounding or the yearly
// rounding asks and recomputes every asset after the save.

#include "app/assets/tests/AfaFixture.h"
#include "app/assets/forms/tests/AfaFensterHilfen.h"

#include "app/assets/forms/FAFAKategorie.h"
#include "app/assets/forms/FAfaEinstellungenD.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/services/AfterTransaction.h"
#include "app/services/FStdWait.h"
#include "base/forms/WaitProxy.h"

#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/MandantTestDb.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QProgressBar>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

namespace {

// Drives the category windows through the menu command and key presses, then reads the records
// again from the database to see what was really stored.
class AFAKategorie : public AfaFensterFixture {
protected:
    void SetUp() override
    {
        AfaFensterFixture::SetUp();
        // As when the program opens a client: follow-up tasks run after their transaction.
        GlbAfterTransactionMgr().RegisterDBChangeNotification();
    }
    void TearDown() override
    {
        // Checked before unregistering: a task still queued would mean that a recomputation or
        // another follow-up promised by a save did not happen.
        EXPECT_EQ(GlbAfterTransactionMgr().QueuedCount(), 0) << "every queued follow-up task ran";
        GlbAfterTransactionMgr().UnRegisterDBChangeNotification();
        AfaFensterFixture::TearDown();
    }
    TfmAFAKategorieB* liste()
    {
        // An unknown command name gives an empty function. EXPECT is used with a return because
        // the ASSERT macros cannot be used in a function that returns a value.
        const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miAnlagenbuchhaltungStammdatenKategorien"));
        EXPECT_TRUE(befehl);
        if (!befehl)
            return nullptr;
        befehl(nullptr);
        QApplication::processEvents();
        auto* b = qobject_cast<TfmAFAKategorieB*>(TFormBaseBrowse::GetMDIChild(TFormClass::Of<TfmAFAKategorieB>()));
        EXPECT_NE(b, nullptr);
        if (b)
            b->RefreshDataFirst();
        return b;
    }
    // Short name for the shared key helper, with the modifiers optional.
    static void taste(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) { afaTaste(w, key, mods); }
    // An asset of 1,000 a half-year whose first (or last) stored year no longer agrees with the
    // engine: only a recomputation mends it. Answers that year's first-half depreciation.
    std::function<Currency()> verdorbenesJahr(bool letztes)
    {
        // 10,000 over five years gives 2,000 a year and so 1,000 for a half-year, the figure the
        // tests expect after a recomputation.
        neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"})->WriteToDB(true);
        TAnlagegutBeweg j;
        j.GetPB()->SetStatusFilter({4, 9});
        if (letztes)
            j.GetPB()->Last();
        else
            j.GetPB()->First();
        EXPECT_EQ(j.GetPB()->status(), 0);
        // Only the ID is kept, because j ends with this function while the returned function lives
        // on in the test.
        const int32_t jahrID = j.fID;
        // The value 1 is far from the correct 1,000, so a year left alone and a year recomputed
        // cannot be confused.
        setze(j, abAbschr_Aktuell1_Alleine, "1");
        j.GetPB()->Update();
        return [jahrID] {
            // A new record is read on each call, so the answer is what the database holds at that
            // moment and not an earlier copy.
            TAnlagegutBeweg b;
            b.SetKeyID(jahrID);
            b.GetPB()->Curr();
            return pri(b, abAbschr_Aktuell1_Alleine);
        };
    }
    // The detail the list opens on Enter, as a child window beside it.
    TfmAFAKategorieD* oeffnen(TfmAFAKategorieB* b)
    {
        // Takes the first row, which the tests treat as the main category; the list must therefore
        // have at least one row.
        b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
        taste(b->lvData, Qt::Key_Return);
        auto* d = qobject_cast<TfmAFAKategorieD*>(b->detailForm());
        EXPECT_NE(d, nullptr);
        return d;
    }
};

TEST_F(AFAKategorie, WithAssetsTheRoundingAsksAndYesRecomputesEveryAssetAfterTheSave)
{
    // The year is spoilt before the window opens, so that nothing but the recomputation under test
    // can put it right.
    const auto afa1 = verdorbenesJahr(false);

    TfmAFAKategorieB* b = liste();
    ASSERT_NE(b, nullptr);
    ASSERT_GE(b->lvData->topLevelItemCount(), 1);
    // No has to come before Yes: the first round must leave the wrong value in place, otherwise
    // the second would have nothing to mend.
    for (int antwort : {mrNo, mrYes}) {
        SCOPED_TRACE(antwort);
        TfmAFAKategorieD* d = oeffnen(b);
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->edCode->isEnabled()) << "the main category keeps its code";
        EXPECT_FALSE(d->cbMonatsgenau->isEnabled()) << "the month-exact rule is fixed once assets exist";
        // Read anew in each round. No leaves the stored setting as it was, so both rounds start
        // from the same state.
        const bool vorher = d->cbDATEVRunden->isChecked();
        taste(d->cbDATEVRunden, Qt::Key_Space);
        ASSERT_NE(d->cbDATEVRunden->isChecked(), vorher);
        // The answer must be lined up before F12, because the question appears while that key is
        // being handled.
        ui.services.ExpectMessage(QStringLiteral("DATEV Runden wurde geändert"), antwort);
        taste(d->cbDATEVRunden, Qt::Key_F12);
        // processEvents alone does not carry out deferred deletions started at this level. Without
        // this line the closed detail could still be found when the list opens the next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        TAFAKategorie k;
        k.SetKeyID(hauptKategorie);
        k.GetPB()->Curr();
        // If the box was clear before, No must leave it clear in the database and Yes must store
        // it ticked.
        EXPECT_EQ(bool(k.fDATEV_Runden), antwort == mrNo ? vorher : !vorher);
        if (antwort == mrNo)
            EXPECT_EQ(afa1(), C("1")) << "nothing recomputed";
    }
    // Stands after the loop because the last round answered Yes; by now the follow-up task must
    // have run.
    EXPECT_EQ(afa1(), C("1000")) << "the recomputation after the save mended the year";
}

// A category entered in the list reaches every asset under its wait window; deleting it there
// takes it, with its years and sub-records, from every asset under the other wait window and
// leaves the other categories as they were. The main category refuses.
TEST_F(AFAKategorie, ANewCategoryReachesEveryAssetAndDeletingItTakesItFromEveryAssetAlone)
{
    // The first asset carries a subsidy, a reserve and a partial disposal, so creating and
    // deleting a category has sub-records to deal with and not just years.
    auto a = neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"});
    haupt(*a).NeueSubvention(datum(2023, 3, 15), C("1000"), false);
    haupt(*a).NeueStilleRuecklage(C("500"));
    haupt(*a).NeuerTeilwertabgang(datum(2024, 5, 1), C("2000"), false);
    // Recomputes from the first year on, so that the years written below already take the three
    // sub-records into account.
    haupt(*a).NeuberechnungAb(haupt(*a).GetErsteBewegung(), false, false, false, false);
    a->WriteToDB(true);
    // A second, plain asset makes the number of steps 2 and shows that the work does not stop
    // after the first one.
    neu({"4000", datum(2023, 4, 1), datum(2023, 4, 1), aaLinearAnlage, "4"})->WriteToDB(true);
    TfmAFAKategorieB* b = liste();
    ASSERT_NE(b, nullptr);
    // Searches every column for the trimmed text and answers null if no row has it, which the test
    // also uses to prove that a row is gone.
    const auto zeile = [b](const QString& text) -> QTreeWidgetItem* {
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
            for (int c = 0; c < b->lvData->columnCount(); ++c)
                if (b->lvData->topLevelItem(i)->text(c).trimmed() == text)
                    return b->lvData->topLevelItem(i);
        return nullptr;
    };
    // Answers the ID stored for a code, or 0 if the read finds no such category.
    const auto kategorie = [](int code) {
        TBaseAFAKategorie k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyCode(code);
        k.GetPB()->Curr();
        return k.GetPB()->status() == 0 ? int32_t(k.fID) : 0;
    };
    // Typed into the detail the list opens on Insert, saved with F12.
    const auto anlegen = [&](const char* code, const char* name) {
        afaTaste(b->lvData, Qt::Key_Insert);
        auto* d = qobject_cast<TfmAFAKategorieD*>(b->detailForm());
        // A failed ASSERT leaves just this lambda, not the test, so the checks after the call
        // still run.
        ASSERT_NE(d, nullptr);
        afaTippen(d->edCode, QString::fromLatin1(code));
        afaTippen(d->edBezeichnung, QString::fromUtf8(name));
        taste(d->edBezeichnung, Qt::Key_F12);
        // The detail is still there after saving and is closed with Escape; the deferred deletion
        // is then carried out so that the next Insert starts with a new window.
        afaTaste(d, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Rereads the list, since zeile looks at the rows shown and not at the database.
        b->RefreshDataFirst();
    };
    // The row chosen, Delete, and Yes to the question.
    const auto loeschen = [&](const QString& text, const QString& fehler = {}) {
        QTreeWidgetItem* z = zeile(text);
        ASSERT_NE(z, nullptr) << text.toStdString();
        b->lvData->setCurrentItem(z);
        // Both messages are lined up in the order they appear: first the question, then, for a
        // category that cannot be deleted, the refusal.
        ui.services.ExpectMessage(QStringLiteral(" wirklich löschen?"), mrYes);
        if (!fehler.isEmpty())
            ui.services.ExpectMessage(fehler, mrOk);
        taste(b->lvData, Qt::Key_Delete);
        QApplication::processEvents();
    };

    // The titles the visible wait window shows while the task runs, and its greatest range and
    // position under the task's title.
    struct Warten {
        QString aufgabe;
        QStringList titel;
        // Both stay at -1 if the task's title was not seen, so the checks on them fail in that
        // case too.
        int maximum = -1, position = -1;
    };
    const auto beobachten = [this](Warten& w) {
        // Looks at the wait window whenever messages are processed during the task. A title is
        // added when it differs from the last one, so repeated looks at the same step do not fill
        // the list.
        ui.services.OnProcessMessages = [&w] {
            if (auto* f = qobject_cast<TfmStdWait*>(GetWaitForm()); f && f->isVisible()) {
                if (w.titel.isEmpty() || w.titel.last() != f->lbTitle->text())
                    w.titel << f->lbTitle->text();
                if (f->lbTitle->text() == w.aufgabe) {
                    // The greatest values are kept, as the range and position at the last look may
                    // already belong to another state of the window.
                    w.maximum = std::max(w.maximum, f->pbWait->maximum());
                    w.position = std::max(w.position, f->pbWait->value());
                }
            }
        };
    };
    // Removes the hook at the end of the test, also when an ASSERT leaves it early.
    const auto ende = qScopeGuard([this] { ui.services.OnProcessMessages = nullptr; });

    // IFRS is created before the inventory is taken, so that a category besides the main one has
    // to survive the deletion of Steuerrecht.
    anlegen("3", "IFRS");
    const std::map<int32_t, QStringList> vorher = kategorieBestand();
    {
        Warten w {QStringLiteral("Afa-Kategorie anlegen")};
        beobachten(w);
        anlegen("2", "Steuerrecht");
        EXPECT_TRUE(w.titel.contains(w.aufgabe)) << w.titel.join(u'|').toStdString();
        EXPECT_EQ(w.maximum, 2) << "one step per asset";
        // Positions start at 0, so with two assets the highest one seen is 1.
        EXPECT_EQ(w.position, 1);
    }
    const int32_t steuer = kategorie(2);
    ASSERT_NE(steuer, 0);
    ASSERT_NE(zeile(QStringLiteral("Steuerrecht")), nullptr);
    // The inventory is a list of texts for each category ID; two entries beginning with Anlage
    // mean one for each asset.
    EXPECT_EQ(kategorieBestand().at(steuer).filter(QStringLiteral("Anlage ")).size(), 2) << "both assets";
    // The subsidy was entered in the main category alone, so finding one here shows that
    // sub-records are copied along.
    EXPECT_FALSE(kategorieBestand().at(steuer).filter(QStringLiteral("Subvention ")).isEmpty());
    {
        Warten w {QStringLiteral("Afa-Kategorie löschen")};
        beobachten(w);
        loeschen(QStringLiteral("Steuerrecht"));
        EXPECT_TRUE(w.titel.contains(w.aufgabe)) << w.titel.join(u'|').toStdString();
        // The assets now have three categories, yet the range is 2, as just the records of the
        // deleted category are visited.
        EXPECT_EQ(w.maximum, 2) << "one step per asset-category record";
        EXPECT_EQ(w.position, 1);
    }
    EXPECT_EQ(kategorie(2), 0);
    // Compares the complete inventory with the one taken before Steuerrecht existed, so a leftover
    // year or sub-record fails here, as does a loss in another category.
    EXPECT_EQ(kategorieBestand(), vorher) << "the assets lost that category and nothing else";
    EXPECT_EQ(zeile(QStringLiteral("Steuerrecht")), nullptr) << "the list no longer shows it";
    ASSERT_NE(zeile(QStringLiteral("IFRS")), nullptr);

    // The main category stays, with everything below it.
    TBaseAFAKategorie h;
    // The name is read from the database, because zeile finds the row by the text it shows.
    h.SetKeyID(hauptKategorie);
    h.GetPB()->Curr();
    // The user still gets the question and answers Yes; the refusal comes after it.
    loeschen(h.LBezeichnung().trimmed(), QStringLiteral("Afa-Kategorie mit Code 1 kann nicht gelöscht werden!"));
    EXPECT_EQ(kategorie(1), hauptKategorie);
    EXPECT_EQ(kategorieBestand(), vorher);
}

TEST_F(AFAKategorie, ChangingOnlyTheNameWhileAssetsExistAsksNothing)
{
    // An asset has to exist, since without one the rounding question and the locked month-exact
    // rule would not be put to the test.
    neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"})->WriteToDB(true);
    TfmAFAKategorieB* b = liste();
    ASSERT_NE(b, nullptr);
    {
        // The internal administrator may still change the month-exact rule.
        struct Admin {
            bool vorher = InternerAdmin;
            // Puts the global flag back when the block ends, even if an ASSERT leaves early, so
            // other tests do not run with administrator rights.
            ~Admin() { InternerAdmin = vorher; }
        } admin;
        InternerAdmin = true;
        TfmAFAKategorieD* d = oeffnen(b);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->cbMonatsgenau->isEnabled());
        // Escape closes the detail without saving, so this first look leaves the category
        // unchanged.
        taste(d->edBezeichnung, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    // Opened a second time because the flag is back at its old value, and the same box must now be
    // locked.
    TfmAFAKategorieD* d = oeffnen(b);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->cbMonatsgenau->isEnabled());
    d->edBezeichnung->setFocus();
    // With the old name selected, the typed text replaces it instead of being added to it.
    d->edBezeichnung->selectAll();
    QTest::keyClicks(d->edBezeichnung, QStringLiteral("Unternehmensrecht"));
    // No answer is lined up before this F12, because a new name alone must not raise a question.
    taste(d->edBezeichnung, Qt::Key_F12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TAFAKategorie k;
    k.SetKeyID(hauptKategorie);
    k.GetPB()->Curr();
    EXPECT_EQ(k.LBezeichnung().trimmed(), QStringLiteral("Unternehmensrecht"));
}

} // namespace

namespace {

// The settings as the asset list opens them: a changed yearly rounding asks from when to
// recompute; No only saves, Yes recomputes every asset after the save.
TEST_F(AFAKategorie, AChangedYearlyRoundingAsksAndYesRecomputesEveryAsset)
{
    // The last year is spoilt here, not the first: the recomputation starts on 01.01.2024, so an
    // error in 2023 would lie before its range.
    const auto afa1 = verdorbenesJahr(true);
    // The closing date sets the start of the recomputation to the following day, which is why the
    // question below names 01.01.2024.
    MandantDivEinstellung->SAFA_AbschlussDatum(datum(2023, 12, 31));
    for (int antwort : {mrNo, mrYes}) {
        SCOPED_TRACE(antwort);
        // The function given here acts as the user while the dialog is open, so it must be
        // registered before AfaEinstellungenBearbeiten is called.
        ui.services.ExpectModal(QStringLiteral("fmAfaEinstellungenD"), [this, antwort](TFormBase* f) {
            auto* e = qobject_cast<TfmAfaEinstellungenD*>(f);
            ASSERT_NE(e, nullptr);
            EXPECT_FALSE(e->edStartDatum->isEnabled()) << "assets exist: the start date is fixed";
            EXPECT_FALSE(e->edErinnerungswert->isVisible() && e->edErinnerungswert->GetAsCurrency() == Currency())
                << "a memo value of 0 stays hidden once assets exist";
            // Each round flips the box once more. The first round already stores its change, so
            // the second flips it back, which again counts as a change.
            taste(e->cbJahrRunden, Qt::Key_Space);
            ui.services.ExpectMessage(QStringLiteral(" hat sich geändert. Abschreibung ab 01.01.2024 neu Rechnen?"), antwort);
            QTest::mouseClick(e->nbOK, Qt::LeftButton);
        });
        // True in both rounds: No declines the recomputation but does not cancel the dialog.
        EXPECT_TRUE(AfaEinstellungenBearbeiten());
        if (antwort == mrNo)
            EXPECT_EQ(afa1(), C("1")) << "No only saves";
    }
    EXPECT_EQ(afa1(), C("1000")) << "every asset was recomputed";
}


// The settings' accounts are typed by number and the document type by code or short name, each
// shown with its description; F4 in a date takes a fiscal year's first or last day. With assets
// the start date is fixed but for the internal administrator.
TEST_F(AFAKategorie, TheSettingsLookUpAccountsAndDocumentTypeAndTakeTheirDatesFromAFiscalYear)
{
    neu({"10000", datum(2023, 3, 15), datum(2023, 3, 15), aaLinearAnlage, "5"})->WriteToDB(true);
    // The IDs are kept for the end of the test, where the settings must hold them, though the user
    // types numbers and short names.
    const int32_t afaKonto = sachkonto("7000", saAufwand);
    const int32_t belegart = qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& r) {
                                 r.fCode = 90;
                                 r.SBezeichnung(QStringLiteral("AF"));
                             })->fID;
    // Remembered because the second round picks other start dates and then cancels.
    const TDateTime startVorher = MandantDivEinstellung->LAFA_StartDatum();
    struct Admin {
        bool vorher = InternerAdmin;
        ~Admin() { InternerAdmin = vorher; }
    } admin;
    // In a fiscal-year list opened by F4, the year ending in `jahr` is chosen.
    const auto jahrWaehlen = [this](TMkDateEdit* e, int jahr) {
        // The list opened by F4 is a modal window of its own, so its handler is registered before
        // the key is sent, inside the handler of the settings dialog.
        ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrB"), [jahr](TFormBase* f) {
            auto* l = qobject_cast<TFormBaseBrowse*>(f);
            ASSERT_NE(l, nullptr);
            auto* lv = l->findChild<QTreeWidget*>();
            ASSERT_NE(lv, nullptr);
            // Looks for the year in the second column; if several rows contain it, the last one is
            // chosen.
            for (int i = 0; i < lv->topLevelItemCount(); ++i)
                if (lv->topLevelItem(i)->text(1).contains(QString::number(jahr)))
                    lv->setCurrentItem(lv->topLevelItem(i));
            afaTaste(lv, Qt::Key_Return);
        });
        afaTaste(e, Qt::Key_F4);
    };
    // The order matters: the round without administrator rights saves the account and document
    // type that the second round expects to find on opening.
    for (bool adminModus : {false, true}) {
        SCOPED_TRACE(adminModus);
        InternerAdmin = adminModus;
        ui.services.ExpectModal(QStringLiteral("fmAfaEinstellungenD"), [&](TFormBase* f) {
            auto* e = qobject_cast<TfmAfaEinstellungenD*>(f);
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->edStartDatum->isEnabled(), adminModus);
            if (adminModus) {
                EXPECT_EQ(e->lbAbschreibungsKonto->text(), QStringLiteral("Konto 7000")) << "the stored account with its name";
                EXPECT_EQ(e->lbBelegart->text(), QStringLiteral("AF"));
                // Two different years are picked in turn, so the second result cannot be a date
                // left over from before.
                jahrWaehlen(e->edStartDatum, 2024);
                EXPECT_EQ(e->edStartDatum->GetAsDateTime(), datum(2024, 1, 1));
                jahrWaehlen(e->edStartDatum, 2023);
                EXPECT_EQ(e->edStartDatum->GetAsDateTime(), datum(2023, 1, 1));
                taste(e->nbCancel, Qt::Key_Space);
                // Ends the administrator's round after the cancel; the entries below belong to the
                // round that saves.
                return;
            }
            afaTippen(e->edAbschreibungsKonto, QStringLiteral("7000"));
            EXPECT_EQ(e->lbAbschreibungsKonto->text(), QStringLiteral("Konto 7000"));
            // Typed in small letters although the stored name is AF, so the search must ignore
            // case; the field then shows the code instead of the name.
            afaTippen(e->edBelegart, QStringLiteral("af"));
            EXPECT_EQ(e->edBelegart->text(), QStringLiteral("90")) << "the short name finds the code";
            EXPECT_EQ(e->lbBelegart->text(), QStringLiteral("AF"));
            // The same list yields the last day of the year for this field, where the start date
            // takes the first.
            jahrWaehlen(e->edAbschlussDatum, 2024);
            EXPECT_EQ(e->edAbschlussDatum->GetAsDateTime(), datum(2024, 12, 31));
            taste(e->nbOK, Qt::Key_Space);
        });
        // The call answers true after OK and false after the cancelled round.
        EXPECT_EQ(AfaEinstellungenBearbeiten(), !adminModus);
    }
    // Read after both rounds, so these values also show that cancelling did not undo what the
    // first round had saved.
    EXPECT_EQ(MandantDivEinstellung->LDefaultAfaAbschreibungsKonto_ID(), afaKonto);
    EXPECT_EQ(MandantDivEinstellung->LAfaBuchungsBelegart_ID(), belegart);
    EXPECT_EQ(MandantDivEinstellung->LAFA_AbschlussDatum(), datum(2024, 12, 31));
    EXPECT_EQ(MandantDivEinstellung->LAFA_StartDatum(), startVorher) << "the cancelled start date was not saved";
}

} // namespace
