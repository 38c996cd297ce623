// The editors of the balance cache's manual values, opened from the menu and worked by keys: an
// override typed into the grid and saved shows in the next P&L computed by the evaluation engine,
// in the euro and in the book-currency half; Del resets it and the booked figure returns;
// budgets likewise; an invalid amount and a close without saving store nothing.

#include "app/extendedreports/FSaldoCacheEditor.h"
#include "app/extendedreports/FSaldoCacheUmbuchung.h"
#include "app/extendedreports/NumericEditLink.h"
#include "base/records/SSMkAccEngine.h"

#include "app/balancecache/cache/SaldoCacheMgr.h"
#include "app/evaluation/EAGldAuswResult.h"
#include "app/structures/StdGliederungen.h"

#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/extendedreports/tests/ErwFensterHost.h"
#include "base/controls/MkCtrlsSpeed.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlSaldoCache.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>
#include <QtTest/QTest>

namespace {

// Every check goes through storage: the tests type into an editor window, close it, and then read
// the result with cache managers and an evaluation built for that one call, so a value held only
// by the window cannot pass. The tests share the accounts and fiscal years of the base fixture,
// the window host, and the pointer to the editor opened last.
class SaldoCacheEditor : public BuchenD {
protected:
    // Two invoices of 1000 and 200 on the revenue account in March 2024 give the booked figure of
    // 1200 that the tests start from and return to.
    void SetUp() override
    {
        BuchenD::SetUp();
        // A failed ASSERT in the base SetUp only leaves that function, so without this check the
        // bookings would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        belegBuchen(rechnungArt, "V1", datum(2024, 3, 10), j2024, {{bank, erloes, "1000"}});
        belegBuchen(rechnungArt, "V2", datum(2024, 3, 20), j2024, {{bank, erloes, "200"}});
        // This folder lives outside the fixture. It is set before the standard structures are
        // updated and cleared again in TearDown, so it does not carry over into other tests.
        ProgImportOrdnerSTD = QCoreApplication::applicationDirPath() + QStringLiteral("/Import/");
        ASSERT_GT(StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard), 0);
        // The editors open as children of the main window's client area.
        host = ErwFensterHost();
    }
    // The order matters: first a window a failed test left open, then deletions still queued, then
    // the application's reference to the main form, and only then the form itself. The base
    // fixture goes last because the windows were opened on top of it.
    void TearDown() override
    {
        // The pointer is null once the editor has been closed and destroyed, and deleting null
        // does nothing, so this works after both a passed and an aborted test.
        delete editor.data();
        // Windows closed through deleteLater are destroyed only when this event is delivered. It
        // is forced here, while the host still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Application().SetMainForm(nullptr);
        host.reset();
        ProgImportOrdnerSTD.clear();
        BuchenD::TearDown();
    }

    // The revenue of March 2024 in the P&L and its budget, computed afresh by the engine (credit
    // shows positive).
    std::pair<Currency, Currency> umsatzMaerz()
    {
        TEAGliederungEx guv;
        // EXPECT is used here because the ASSERT macros return without a value and do not compile
        // in a function that returns one.
        EXPECT_TRUE(guv.Laden(gtGuV, 1));
        std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten;
        for (const char* art : {"", "B"}) {
            auto s = std::make_unique<TEAGldAuswSpalteEx>();
            s->Rec.SBezeichnung(QString::fromLatin1(*art ? "BUDGET" : "MONAT"));
            s->Rec.SMatchcode(s->Rec.LBezeichnung());
            s->Rec.SZeitModus_Von_Nr(easRelBisMonat);
            s->Rec.SDatenArt(QString::fromLatin1(art));
            // The order of the columns fixes the item index used at the end: 0 is the booked
            // month, 1 the budget.
            spalten.push_back(std::move(s));
        }
        TEAGldAuswResultMgr mgr;
        mgr.LoadGliederung(guv, std::move(spalten));
        mgr.LoadFromAuswertung();
        mgr.SetAktuelles_Datum(QDate(2024, 3, 15));
        mgr.ReCalc();
        // The deepest row that takes the revenue account.
        TEAGldAuswResultRow* tiefste = nullptr;
        // The lambda calls itself to go down the tree, which is why it is held in a std::function
        // and captured by reference.
        std::function<void(TEAGldAuswResultRow*)> suche = [&](TEAGldAuswResultRow* r) {
            for (int i = 0; i < r->SubRows().Count(); ++i) {
                TEAGldAuswResultRow* z = r->SubRows().GetItem(i);
                // Of nested rows that list the account, the one with the highest level wins. With
                // equal levels the first one found stays, because the comparison is strict.
                if (z->gld()->KontoIDListe().contains(QString::number(erloes)) && (!tiefste || z->Level > tiefste->Level))
                    tiefste = z;
                suche(z);
            }
        };
        if (mgr.Root())
            suche(mgr.Root());
        EXPECT_NE(tiefste, nullptr);
        // Without a matching row the test has already failed above; the zeros only avoid reading
        // through a null pointer.
        return tiefste ? std::pair {tiefste->Item(0)->Wert, tiefste->Item(1)->Wert} : std::pair {Currency(), Currency()};
    }

    // Runs the command registered under the menu item's name, takes the window from the host's
    // children and puts the focus on its grid, so that later keys arrive there. T has to be the
    // balance editor or derive from it, since it is stored in `editor`. It can return null, so
    // callers assert the result before using it.
    template <class T>
    T* oeffnen(const char* befehlName)
    {
        const auto befehl = FMainFibuModulBefehle().value(QString::fromLatin1(befehlName));
        EXPECT_TRUE(befehl) << "installed by the program's start";
        if (!befehl)
            return nullptr;
        befehl(nullptr);
        // findChild returns the first match, so a window of the same type left open earlier would
        // be found again.
        T* f = host->findChild<T*>();
        EXPECT_NE(f, nullptr);
        if (!f)
            return nullptr;
        // From here on the QPointer tells whether the window still exists; the tests read it as
        // "closed" after F12 or Esc.
        editor = f;
        ErwFensterFokus(host.get(), f->vtDaten);
        return f;
    }
    // Walks the grid's cursor by arrow keys to the row whose first column reads `konto` and to
    // the column.
    void gehe(TfmSaldoCacheEditor* f, const QString& konto, int spalte)
    {
        int ziel = -1;
        for (int r = 0; r < f->vtDaten->rowCount(); ++r)
            if (f->vtDaten->item(r, 0)->text() == konto)
                ziel = r;
        ASSERT_GE(ziel, 0) << konto.toStdString();
        // Home brings the cursor to the first column, so the Right key can then be counted from
        // zero: for March, four presses.
        buchenDTaste(host.get(), Qt::Key_Home);
        // The limit of 200 ends the loop if Up does not move the cursor; the check on the row
        // below then reports it.
        for (int i = 0; i < 200 && f->vtDaten->currentRow() > 0; ++i)
            buchenDTaste(host.get(), Qt::Key_Up);
        for (int r = 0; r < ziel; ++r)
            buchenDTaste(host.get(), Qt::Key_Down);
        for (int c = 0; c < spalte; ++c)
            buchenDTaste(host.get(), Qt::Key_Right);
        ASSERT_EQ(f->vtDaten->currentRow(), ziel);
        ASSERT_EQ(f->vtDaten->currentColumn(), spalte);
    }
    // Types the amount into the current cell and ends the edit with Enter.
    void eingeben(TfmSaldoCacheEditor* f, const QString& text)
    {
        buchenDTippen(host.get(), text);
        buchenDTaste(host.get(), Qt::Key_Return);
    }
    // Looks at the row of the cursor, not at a row passed in, so it is meaningful only while the
    // cursor stays in the row under test. After an entry this also requires that Enter has not
    // moved it to another row.
    static bool rot(TfmSaldoCacheEditor* f, int spalte)
    {
        return f->vtDaten->item(f->vtDaten->currentRow(), spalte)->foreground().color() == QColor(Qt::red);
    }
    QString ktonrBank() const
    {
        TBaseKonto k;
        k.SetKeyKonto_ID(bank);
        k.GetPB()->Curr();
        return k.LKtonr().trimmed();
    }
    // The number is read from the account record instead of being written into the tests. It is
    // trimmed because it is compared with the cell text as a whole.
    QString ktonr() const
    {
        TBaseKonto k;
        k.SetKeyKonto_ID(erloes);
        k.GetPB()->Curr();
        return k.LKtonr().trimmed();
    }
    // The stored override of the revenue account's March credit, read by a cache of its own.
    std::optional<std::pair<Currency, Currency>> gespeichert(TSaldoCacheArt art, bool soll)
    {
        TSaldoCacheMgr m;
        m.PreLoad(false);
        // A dynamic_cast of null yields null, so a missing entry and one of another type both end
        // in the check below.
        auto* bj = dynamic_cast<TSaldoCacheBJKonto*>(m.BJList.SearchItemByBJIDArt(j2024, art));
        if (!bj)
            return std::nullopt;
        bj->CheckData();
        const TSaldoCacheKonto* o = bj->OverrideKonto ? bj->OverrideKonto->KontoList.SearchItemByKontoID(erloes) : nullptr;
        // Period 3 is March because the fiscal year 2024 starts in January; in the grid the same
        // month is column 4, after the account and the opening balance.
        if (!o || IstKeinOverride(o->GetWert(false, 3, soll)))
            return std::nullopt;
        return std::pair {o->GetWert(false, 3, soll), o->GetWert(true, 3, soll)};
    }

    // Does not own the window; it turns null when the window is destroyed.
    QPointer<TfmSaldoCacheEditor> editor;
    // Owns the main form under which the command opens the windows. TearDown releases it after the
    // editor.
    std::unique_ptr<TFormBase> host;
};

// March is the fourth month column: "Konto", "EB", then 01.2024 ...
constexpr int kMaerz = 4;

TEST_F(SaldoCacheEditor, AnOverriddenBalanceShowsInTheNextEvaluationAndItsResetRestoresTheBookedFigure)
{
    ASSERT_EQ(umsatzMaerz().first, C("1200"));
    auto* f = oeffnen<TfmSaldoCacheEditor>("miBWASammDatenTestDatenSalden");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->windowTitle().startsWith(QStringLiteral("Editor"))) << f->windowTitle().toStdString();
    EXPECT_EQ(f->vtDaten->horizontalHeaderItem(kMaerz)->text(), QStringLiteral("03.2024"));
    EXPECT_EQ(f->vtDaten->horizontalHeaderItem(14)->text(), QStringLiteral("Summe"));
    FMainFibuModulBefehle().value(QStringLiteral("miBWASammDatenTestDatenSalden"))(nullptr);
    EXPECT_EQ(host->findChildren<TfmSaldoCacheEditor*>().size(), 1) << "a second command brings the open window to the front";
    // The balance grid has its credit row under the account number with " (H)" added; the budget
    // and fixed-asset grids are searched by the bare number.
    gehe(f, ktonr() + QStringLiteral(" (H)"), kMaerz);
    if (HasFatalFailure())
        return;
    // Kept as text, not as an amount, so that after the reset the cell must also show the same
    // formatting.
    const QString gebuchtText = f->vtDaten->currentItem()->text();
    EXPECT_EQ(BetragToFloat(gebuchtText), C("-1200")) << "the credit row shows the booked credit of March";
    EXPECT_FALSE(rot(f, kMaerz));

    // The credit row takes the amount as it shows it: -1500 is a credit of 1500.
    eingeben(f, QStringLiteral("-1500"));
    EXPECT_TRUE(rot(f, kMaerz)) << "an overridden cell is red";
    EXPECT_FALSE(rot(f, kMaerz + 1));
    EXPECT_EQ(umsatzMaerz().first, C("1200")) << "nothing is stored before the window is saved";
    buchenDTaste(host.get(), Qt::Key_F12);
    EXPECT_FALSE(editor) << "OK saves and closes without a question";
    // `false` asks for the credit side. The grid shows credits as negative, the cache holds this
    // one as positive 1500.
    const auto o = gespeichert(scaSaldo, false);
    ASSERT_TRUE(o.has_value());
    EXPECT_EQ(o->first, C("1500"));
    EXPECT_EQ(o->second, C("1500")) << "the book-currency half carries the override too";
    // The override replaces the month's booked figure and is not added to it: 1500, not 1200 +
    // 1500.
    EXPECT_EQ(umsatzMaerz().first, C("1500"));

    // Opened again, the override is red; Del resets it to the booked value.
    f = oeffnen<TfmSaldoCacheEditor>("miBWASammDatenTestDatenSalden");
    ASSERT_NE(f, nullptr);
    gehe(f, ktonr() + QStringLiteral(" (H)"), kMaerz);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(rot(f, kMaerz));
    buchenDTaste(host.get(), Qt::Key_Delete);
    EXPECT_FALSE(rot(f, kMaerz));
    EXPECT_EQ(f->vtDaten->currentItem()->text(), gebuchtText) << "the booked value shows again";
    buchenDTaste(host.get(), Qt::Key_F12);
    // The second save has to remove the stored override; a cell that merely looks reset would
    // still give 1500 in the evaluation.
    EXPECT_FALSE(gespeichert(scaSaldo, false).has_value());
    EXPECT_EQ(umsatzMaerz().first, C("1200"));
}

TEST_F(SaldoCacheEditor, ABudgetOverrideShowsInTheBudgetColumn)
{
    auto* f = oeffnen<TfmSaldoCacheBudgetEditor>("miBWASammDatenTestDatenBudget");
    ASSERT_NE(f, nullptr);
    gehe(f, ktonr(), kMaerz);
    if (HasFatalFailure())
        return;
    // The sign is reversed on the way to the report: -250 is stored as typed, on the debit side,
    // and the P&L shows it as 250 because credits count as positive there.
    eingeben(f, QStringLiteral("-250"));
    EXPECT_TRUE(rot(f, kMaerz));
    buchenDTaste(host.get(), Qt::Key_F12);
    // A missing override becomes a pair of zeros here, so the test fails on the comparison instead
    // of reading an empty optional.
    EXPECT_EQ(gespeichert(scaBudget, true).value_or(std::pair {Currency(), Currency()}).first, C("-250"));
    // Both columns are compared, so a budget entry that also changed the booked 1200 would be
    // noticed.
    EXPECT_EQ(umsatzMaerz(), (std::pair {C("1200"), C("250")}));
}

TEST_F(SaldoCacheEditor, AnInvalidAmountAndAClosingWithoutSavingStoreNothing)
{
    auto* f = oeffnen<TfmSaldoCacheEditor>("miBWASammDatenTestDatenSalden");
    ASSERT_NE(f, nullptr);
    gehe(f, ktonr() + QStringLiteral(" (H)"), kMaerz);
    if (HasFatalFailure())
        return;
    const QString vorher = f->vtDaten->currentItem()->text();
    // The expected message and its answer are registered before the key that triggers it, because
    // the dialog comes up while that key is being handled.
    ui.services.ExpectMessage(QStringLiteral("ist kein gültiger Gleitkommawert"), mrOk);
    eingeben(f, QStringLiteral("x1"));
    EXPECT_EQ(f->vtDaten->currentItem()->text(), vorher) << "the cell keeps its value";
    EXPECT_FALSE(rot(f, kMaerz));

    // A valid amount after the rejected one shows that the cell still accepts input, and gives the
    // window a change to ask about.
    eingeben(f, QStringLiteral("-900"));
    EXPECT_TRUE(rot(f, kMaerz));
    // Esc, unlike F12, asks before closing. With No, the -900 shown in red must reach neither the
    // cache nor the evaluation.
    ui.services.ExpectMessage(QStringLiteral("Sollen die Änderungen gespeichert werden?"), mrNo);
    buchenDTaste(host.get(), Qt::Key_Escape);
    EXPECT_FALSE(editor) << "No closes the window";
    EXPECT_FALSE(gespeichert(scaSaldo, false).has_value());
    EXPECT_EQ(umsatzMaerz().first, C("1200"));

    // Answered with Yes, the same question saves.
    f = oeffnen<TfmSaldoCacheEditor>("miBWASammDatenTestDatenSalden");
    ASSERT_NE(f, nullptr);
    gehe(f, ktonr() + QStringLiteral(" (H)"), kMaerz);
    if (HasFatalFailure())
        return;
    eingeben(f, QStringLiteral("-700"));
    ui.services.ExpectMessage(QStringLiteral("Sollen die Änderungen gespeichert werden?"), mrYes);
    buchenDTaste(host.get(), Qt::Key_Escape);
    EXPECT_FALSE(editor);
    EXPECT_EQ(umsatzMaerz().first, C("700"));
}

// The fixed-asset values of a year: the cache builds them from the register's answer (a book
// without assets opens an empty grid); on a year the cache holds, an override is typed, saved,
// shown in red and reset.
TEST_F(SaldoCacheEditor, FixedAssetValuesAreOverriddenSavedAndResetWhereTheCacheHoldsThem)
{
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miBWASammDatenTestDatenAfa"));
    ASSERT_TRUE(befehl) << "installed by the program's start";
    {
        auto* leer = oeffnen<TfmSaldoCacheAfAEditor>("miBWASammDatenTestDatenAfa");
        ASSERT_NE(leer, nullptr) << "the register's answer is there";
        EXPECT_EQ(leer->vtDaten->rowCount(), 0) << "no assets, no rows";
        EXPECT_EQ(leer->vtDaten->columnCount(), 16);
        // The question is expected here too, although no cell was typed in.
        ui.services.ExpectMessage(QStringLiteral("Sollen die Änderungen gespeichert werden?"), mrNo);
        buchenDTaste(host.get(), Qt::Key_Escape);
        EXPECT_FALSE(editor);
    }
    // A year whose fixed-asset values the cache holds: the bank account with an addition of 2400.
    constexpr int kZugang = 15;
    {
        // This manager lives only inside the block. The editor opened further down has to find the
        // row through what Save() stored.
        TSaldoCacheMgr m;
        m.PreLoad(false);
        auto* a = dynamic_cast<TSaldoCacheBJAfa*>(m.BJList.SearchItemByBJIDArt(j2024, scaAfA));
        ASSERT_NE(a, nullptr);
        auto row = std::make_unique<TSaldoCacheAfAKonto>(&a->AfAList);
        row->Konto_ID = bank;
        row->Ktonr = ktonrBank();
        // Both currency halves get the amount, because the override is later compared in both of
        // them.
        for (bool prim : {true, false})
            row->SetWert(prim, kZugang - 1, C("2400"));
        a->AfAList.Add(std::move(row));
        // The row was put into the list by hand and not built from the register, so the entry is
        // marked as loaded before it is saved.
        a->Loaded = true;
        a->Save();
    }
    // The counterpart of gespeichert() for fixed assets, with a manager of its own for each call.
    // `override` is an ordinary name here; the language gives it a special meaning only in member
    // function and class declarations.
    const auto override = [&]() -> std::optional<Currency> {
        TSaldoCacheMgr m;
        m.PreLoad(false);
        auto* a = dynamic_cast<TSaldoCacheBJAfa*>(m.BJList.SearchItemByBJIDArt(j2024, scaAfA));
        if (!a)
            return std::nullopt;
        // The code is set before CheckData(), and the override list is looked at only after that
        // call.
        a->OverrideCode = QStringLiteral("1");
        a->CheckData();
        const TSaldoCacheAfAKonto* o = a->OverrideAfa ? a->OverrideAfa->AfAList.SearchItemByKontoID(bank) : nullptr;
        if (!o || IstKeinOverride(o->GetWert(false, kZugang - 1)))
            return std::nullopt;
        EXPECT_EQ(o->GetWert(true, kZugang - 1), o->GetWert(false, kZugang - 1)) << "both currency halves";
        return o->GetWert(false, kZugang - 1);
    };

    auto* f = oeffnen<TfmSaldoCacheAfAEditor>("miBWASammDatenTestDatenAfa");
    ASSERT_NE(f, nullptr);
    EXPECT_TRUE(f->windowTitle().startsWith(QStringLiteral("Editor"))) << f->windowTitle().toStdString();
    ASSERT_EQ(f->vtDaten->columnCount(), 16);
    EXPECT_EQ(f->vtDaten->horizontalHeaderItem(1)->text(), QStringLiteral("Abgang"));
    EXPECT_EQ(f->vtDaten->horizontalHeaderItem(kZugang)->text(), QStringLiteral("Zugang"));
    ASSERT_EQ(f->vtDaten->rowCount(), 1);
    gehe(f, ktonrBank(), kZugang);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(BetragToFloat(f->vtDaten->currentItem()->text()), C("2400"));
    EXPECT_FALSE(rot(f, kZugang));
    eingeben(f, QStringLiteral("2500"));
    EXPECT_TRUE(rot(f, kZugang));
    EXPECT_EQ(BetragToFloat(f->vtDaten->currentItem()->text()), C("2500")) << "the override shows as typed";
    buchenDTaste(host.get(), Qt::Key_F12);
    EXPECT_FALSE(editor) << "OK saves and closes";
    // Comparing with a filled optional also fails when nothing was stored, so no separate
    // has_value() check is needed.
    EXPECT_EQ(override(), std::optional<Currency>(C("2500")));

    // Del resets the cell to the computed value; saved, no override is left.
    f = oeffnen<TfmSaldoCacheAfAEditor>("miBWASammDatenTestDatenAfa");
    ASSERT_NE(f, nullptr);
    gehe(f, ktonrBank(), kZugang);
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(rot(f, kZugang)) << "the stored override is red again";
    // Del inside a running cell edit belongs to the editor and resets nothing.
    buchenDTaste(host.get(), Qt::Key_F2);
    // If no line edit had the focus, the Del below would reach the grid and reset the override,
    // and the test would check the wrong thing.
    ASSERT_NE(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr) << "the cell is being edited";
    // End puts the caret behind the last character and drops any selection, so Del finds nothing
    // to delete and the text stays at 2500.
    buchenDTaste(host.get(), Qt::Key_End);
    buchenDTaste(host.get(), Qt::Key_Delete);
    EXPECT_TRUE(rot(f, kZugang));
    // Enter takes over the unchanged text. The cell stays an override, still red and still 2500.
    buchenDTaste(host.get(), Qt::Key_Return);
    EXPECT_TRUE(rot(f, kZugang));
    EXPECT_EQ(BetragToFloat(f->vtDaten->currentItem()->text()), C("2500"));
    // The same key now reaches the grid itself and brings back the computed 2400.
    buchenDTaste(host.get(), Qt::Key_Delete);
    EXPECT_FALSE(rot(f, kZugang));
    EXPECT_EQ(BetragToFloat(f->vtDaten->currentItem()->text()), C("2400"));
    buchenDTaste(host.get(), Qt::Key_F12);
    EXPECT_FALSE(override().has_value());
}

} // namespace

namespace {

// The rebookings behind "Umbuchen...": entered by keys in the detail window opened from the list,
// refused while unbalanced, seen by the next evaluation, and removed whole from the list.
class SaldoCacheUmbuchen : public SaldoCacheEditor {
protected:
    // Reads the number for any account ID, where the base fixture has one function for each of its
    // two accounts.
    QString ktonrVon(int32_t id) const
    {
        TBaseKonto k;
        k.SetKeyKonto_ID(id);
        k.GetPB()->Curr();
        return k.LKtonr().trimmed();
    }
    void taste(int key, int mal = 1)
    {
        for (int i = 0; i < mal; ++i)
            buchenDTaste(host.get(), key);
    }
    void tippen(const QString& text) { buchenDTippen(host.get(), text); }
    // The widget with the keyboard focus, or null if there is none. The tests compare it with a
    // field of the window to check where Tab and Enter have led.
    QWidget* fokus() const { return QApplication::focusWidget(); }
};

TEST_F(SaldoCacheUmbuchen, ABalancedRebookingShowsInTheNextEvaluationAndDeletingItRestoresTheBookedFigure)
{
    ASSERT_EQ(umsatzMaerz().first, C("1200"));
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miBWASammDatenTestUmbuchen"));
    ASSERT_TRUE(befehl) << "installed by the program's start";
    befehl(nullptr);
    auto* liste = host->findChild<TfmSaldoCacheUmbuchungB*>();
    ASSERT_NE(liste, nullptr);
    EXPECT_EQ(liste->windowTitle(), QStringLiteral("Bilanzumbuchungen"));
    EXPECT_EQ(liste->lvData->rowCount(), 0);
    ErwFensterFokus(host.get(), liste->lvData);

    taste(Qt::Key_Insert);
    auto* d = host->findChild<TfmSaldoCachUmbuchungD*>();
    ASSERT_NE(d, nullptr);
    // Tracks the window across F12: it has to survive both the refused and the accepted save here,
    // while a changed rebooking closes its window.
    const QPointer<TfmSaldoCachUmbuchungD> detail(d);
    EXPECT_TRUE(d->windowTitle().startsWith(QStringLiteral("Bilanzumbuchung"))) << d->windowTitle().toStdString();
    ASSERT_EQ(fokus(), d->edMonat) << "a new rebooking starts at its period";
    // The index in the list equals the period number: 0 is the opening, 1 to 12 are the months, 13
    // is the year end. Two Down keys from index 1 therefore lead to 3.2024.
    EXPECT_EQ(d->edMonat->itemText(0), QStringLiteral("EB"));
    EXPECT_EQ(d->edMonat->itemText(13), QStringLiteral("Bil."));
    EXPECT_EQ(d->edMonat->currentText(), QStringLiteral("1.2024"));
    taste(Qt::Key_Down, 2);
    EXPECT_EQ(d->edMonat->currentText(), QStringLiteral("3.2024"));
    taste(Qt::Key_Tab);
    tippen(QStringLiteral("Korrektur"));
    taste(Qt::Key_Tab);
    ASSERT_EQ(fokus(), d->edKonto);

    // Revenue debit 300: Enter after a non-zero debit goes on to the line text.
    tippen(ktonrVon(erloes));
    taste(Qt::Key_Tab);
    tippen(QStringLiteral("300"));
    taste(Qt::Key_Return);
    ASSERT_EQ(fokus(), d->edText);
    tippen(QStringLiteral("Abgrenzung"));
    taste(Qt::Key_Return);
    ASSERT_EQ(fokus(), d->edKonto) << "Enter in the line text starts a new line";
    EXPECT_EQ(d->vtvZeilen->rowCount(), 2);

    // Bank: a debit typed first, then credit: the line turns into a credit line and the debit clears.
    tippen(ktonrVon(bank));
    taste(Qt::Key_Tab);
    tippen(QStringLiteral("5"));
    taste(Qt::Key_Tab);
    tippen(QStringLiteral("299"));
    EXPECT_EQ(BetragToFloat(d->edSollBetrag->text()), Currency());
    EXPECT_EQ(d->vtvZeilen->item(1, 1)->text(), QString());
    EXPECT_EQ(BetragToFloat(d->vtvZeilen->item(1, 2)->text()), C("299"));
    EXPECT_EQ(BetragToFloat(d->edSumme->text()), C("1"));

    ui.services.ExpectMessage(QStringLiteral("Soll- und Habensumme muss identisch sein!"), mrOk);
    taste(Qt::Key_F12);
    EXPECT_TRUE(detail) << "the window stays open with its data";
    EXPECT_EQ(liste->lvData->rowCount(), 0) << "nothing is stored";
    EXPECT_EQ(umsatzMaerz().first, C("1200"));

    ASSERT_EQ(fokus(), d->edHabenBetrag);
    taste(Qt::Key_End);
    // Three Backspaces remove exactly "299", so the field still has to hold the text as typed
    // after the refused save.
    taste(Qt::Key_Backspace, 3);
    tippen(QStringLiteral("300"));
    EXPECT_EQ(BetragToFloat(d->edSumme->text()), Currency());
    taste(Qt::Key_F12);
    // The list has one row per line, not per rebooking, so a rebooking of two lines gives two
    // rows.
    ASSERT_EQ(liste->lvData->rowCount(), 2) << "the list shows both lines of the rebooking";
    EXPECT_EQ(liste->lvData->item(0, 0)->text(), QStringLiteral("3.2024"));
    EXPECT_EQ(umsatzMaerz().first, C("900")) << "a debit of 300 on the revenue of 1200";
    EXPECT_EQ(d->vtvZeilen->rowCount(), 1) << "OK starts the next new rebooking";
    // After storing a new rebooking the window stays open for the next one, so the test closes it
    // itself.
    delete detail.data();

    // Deleting one line removes the whole rebooking; No keeps it.
    liste->lvData->setFocus();
    // The focus moves back to the list once the events have been handled; only then does Del reach
    // the list.
    QApplication::processEvents();
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrNo);
    taste(Qt::Key_Delete);
    EXPECT_EQ(liste->lvData->rowCount(), 2);
    ui.services.ExpectMessage(QStringLiteral("wirklich löschen?"), mrYes);
    taste(Qt::Key_Delete);
    EXPECT_EQ(liste->lvData->rowCount(), 0);
    EXPECT_EQ(umsatzMaerz().first, C("1200"));
    // TearDown deletes only the window held in `editor`, and this list was not opened through
    // oeffnen().
    delete liste;
}

TEST_F(SaldoCacheUmbuchen, ARebookingIsStoredInATransactionOfItsOwnAndAnUnbalancedOneIsRefused)
{
    // Each line holds the account's ID, its number, the amount and the debit flag; `true` books to
    // the debit side.
    const std::vector<TSaldoCacheUmbZeile> ausgeglichen {{erloes, ktonrVon(erloes), C("10"), true}, {bank, ktonrVon(bank), C("10"), false}};
    BeginTransaction();
    SaldoCacheUmbuchungen::Speichern(j2024, 3, QStringLiteral("Korrektur"), ausgeglichen);
    // A count of 1 shows that saving neither closed the caller's transaction nor left one of its
    // own open.
    EXPECT_EQ(MkDBEngine()->fTransactionCnt, 1) << "the caller's transaction stays open";
    AbortTransaction();
    // The debit of 10 lowers the revenue from 1200 to 1190, and it is still there after the abort.
    EXPECT_EQ(umsatzMaerz().first, C("1190")) << "the caller's abort does not take the rebooking back";

    struct Fall {
        std::vector<TSaldoCacheUmbZeile> zeilen;
        const char* meldung;
    };
    // One case without lines and one that is off by a single cent, 10 against 9.99: the sums must
    // match exactly, with no tolerance.
    const Fall faelle[] = {
        {{}, "Keine Buchungszeilen vorhanden!"},
        {{{erloes, ktonrVon(erloes), C("10"), true}, {bank, ktonrVon(bank), C("9.99"), false}}, "Soll- und Habensumme muss identisch sein!"},
    };
    for (const Fall& f : faelle) {
        try {
            SaldoCacheUmbuchungen::Speichern(j2024, 3, QString(), f.zeilen);
            // Reached only when Speichern() returns without an exception, that is, when it
            // accepted lines it has to refuse.
            ADD_FAILURE() << "stored: " << f.meldung;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(f.meldung));
        }
    }
    // Still 1190: the refused calls have added nothing to the one rebooking stored before.
    EXPECT_EQ(umsatzMaerz().first, C("1190"));
}

TEST_F(SaldoCacheUmbuchen, AStoredRebookingIsChangedFromTheListAndMarkedLinesTakeTheirWholeRebookings)
{
    SaldoCacheUmbuchungen::Speichern(j2024, 3, QStringLiteral("Erste"), {{erloes, ktonrVon(erloes), C("100"), true}, {bank, ktonrVon(bank), C("100"), false}});
    SaldoCacheUmbuchungen::Speichern(j2024, 3, QStringLiteral("Zweite"), {{erloes, ktonrVon(erloes), C("50"), true}, {bank, ktonrVon(bank), C("50"), false}});
    // Both rebookings count together: 1200 - 100 - 50 = 1050.
    ASSERT_EQ(umsatzMaerz().first, C("1050"));
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miBWASammDatenTestUmbuchen"));
    ASSERT_TRUE(befehl);
    befehl(nullptr);
    auto* liste = host->findChild<TfmSaldoCacheUmbuchungB*>();
    ASSERT_NE(liste, nullptr);
    ASSERT_EQ(liste->lvData->rowCount(), 4);
    ErwFensterFokus(host.get(), liste->lvData);
    // Column 0 carries the ID of the rebooking its line belongs to. Either of the two may be under
    // the cursor, so the test reads the stored amount instead of assuming the order of the list.
    const int32_t id = liste->lvData->item(liste->lvData->currentRow(), 0)->data(Qt::UserRole).toInt();
    SaldoCacheUmbuchungen::TGespeichert vorher;
    ASSERT_TRUE(SaldoCacheUmbuchungen::Laden(id, vorher));
    const Currency alt = vorher.zeilen.front().Betrag;

    // Enter opens the line's rebooking with all its lines, at the account of its first line.
    taste(Qt::Key_Return);
    auto* d = host->findChild<TfmSaldoCachUmbuchungD*>();
    ASSERT_NE(d, nullptr);
    const QPointer<TfmSaldoCachUmbuchungD> detail(d);
    ASSERT_EQ(fokus(), d->edKonto) << "a change starts at the account";
    EXPECT_EQ(d->edMemo->toPlainText(), vorher.text);
    EXPECT_EQ(d->edMonat->currentText(), QStringLiteral("3.2024"));
    ASSERT_EQ(d->vtvZeilen->rowCount(), 2);
    EXPECT_EQ(d->edKonto->text(), ktonrVon(erloes));
    EXPECT_FALSE(d->edKontoBez->text().isEmpty());
    EXPECT_EQ(BetragToFloat(d->edSollBetrag->text()), alt);

    taste(Qt::Key_Tab);
    taste(Qt::Key_End);
    // Twelve Backspaces are more than the amount has characters; the surplus ones at the start of
    // the field do nothing.
    taste(Qt::Key_Backspace, 12);
    tippen(QStringLiteral("400"));
    d->vtvZeilen->setFocus();
    QApplication::processEvents();
    // Moving to the other line loads its account and amounts into the fields above, so the input
    // that follows changes line two and not line one.
    taste(Qt::Key_Down);
    EXPECT_EQ(d->edKonto->text(), ktonrVon(bank)) << "the second line is current";
    d->edHabenBetrag->setFocus();
    QApplication::processEvents();
    taste(Qt::Key_End);
    taste(Qt::Key_Backspace, 12);
    tippen(QStringLiteral("400"));
    taste(Qt::Key_F12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The window may be destroyed already or only hidden; both count as closed.
    EXPECT_FALSE(detail && detail->isVisible()) << "a change closes with OK";
    SaldoCacheUmbuchungen::TGespeichert nachher;
    ASSERT_TRUE(SaldoCacheUmbuchungen::Laden(id, nachher)) << "the rebooking keeps its identity";
    ASSERT_EQ(nachher.zeilen.size(), 2u);
    EXPECT_EQ(nachher.zeilen[0].Betrag, C("400"));
    EXPECT_EQ(nachher.zeilen[1].Betrag, C("400"));
    EXPECT_EQ(nachher.text, vorher.text);
    EXPECT_EQ(liste->lvData->rowCount(), 4);
    EXPECT_EQ(liste->lvData->item(liste->lvData->currentRow(), 0)->data(Qt::UserRole).toInt(), id) << "the list follows the rebooking";
    // Only the opened rebooking changes to 400, the other keeps its amount. If 100 was opened:
    // 1200 - 400 - 50 = 750; if 50 was opened: 1200 - 400 - 100 = 700.
    EXPECT_EQ(umsatzMaerz().first, C("1200") - C("400") - (alt == C("100") ? C("50") : C("100")));

    // A rebooking deleted meanwhile is reported, not opened or deleted again.
    SaldoCacheUmbuchungen::Loeschen(id);
    liste->lvData->setFocus();
    QApplication::processEvents();
    ui.services.ExpectMessage(QStringLiteral("Bilanzumbuchung wurde bereits gelöscht."), mrOk);
    taste(Qt::Key_Return);
    ui.services.ExpectMessage(QStringLiteral("Bilanzumbuchung wirklich löschen?"), mrYes);
    // Two messages are expected for one key: first the question, then, after Yes, the notice that
    // the rebooking is already gone.
    ui.services.ExpectMessage(QStringLiteral("Bilanzumbuchung wurde bereits gelöscht."), mrOk);
    taste(Qt::Key_Delete);
    ASSERT_EQ(liste->lvData->rowCount(), 2) << "the list shows what is left";

    // Marked lines: every rebooking among them goes, each in its own transaction.
    SaldoCacheUmbuchungen::Speichern(j2024, 0, QStringLiteral("Dritte"), {{erloes, ktonrVon(erloes), C("7"), false}, {bank, ktonrVon(bank), C("7"), true}});
    // The rebooking was stored directly and not through the detail window, so the list is told to
    // read again.
    liste->Aktualisieren();
    ASSERT_EQ(liste->lvData->rowCount(), 4);
    liste->lvData->setFocus();
    QApplication::processEvents();
    buchenDTasteMit(host.get(), Qt::Key_A, Qt::ControlModifier);
    ui.services.ExpectMessage(QStringLiteral("Alle markierten Zeilen wirklich löschen?"), mrNo);
    taste(Qt::Key_Delete);
    EXPECT_EQ(liste->lvData->rowCount(), 4);
    // The lines are marked anew before the second attempt, so it does not depend on the selection
    // surviving the No.
    buchenDTasteMit(host.get(), Qt::Key_A, Qt::ControlModifier);
    ui.services.ExpectMessage(QStringLiteral("Alle markierten Zeilen wirklich löschen?"), mrYes);
    taste(Qt::Key_Delete);
    EXPECT_EQ(liste->lvData->rowCount(), 0);
    // Counts the stored rebookings themselves, so one that the list merely no longer shows would
    // be found.
    EXPECT_EQ(buchenDZahl<TBaseSaldoCacheUmbHeader>(), 0);
    EXPECT_EQ(umsatzMaerz().first, C("1200"));
    delete detail.data();
    delete liste;
}

TEST_F(SaldoCacheUmbuchen, AChangedFiscalYearShowsTheNewYearsLinesFromTheFirst)
{
    SaldoCacheUmbuchungen::Speichern(j2024, 3, QStringLiteral("Dieses Jahr"), {{erloes, ktonrVon(erloes), C("100"), true}, {bank, ktonrVon(bank), C("100"), false}});
    SaldoCacheUmbuchungen::Speichern(j2023, 5, QStringLiteral("Vorjahr"), {{erloes, ktonrVon(erloes), C("30"), true}, {bank, ktonrVon(bank), C("30"), false}});
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miBWASammDatenTestUmbuchen"));
    ASSERT_TRUE(befehl);
    befehl(nullptr);
    auto* liste = host->findChild<TfmSaldoCacheUmbuchungB*>();
    ASSERT_NE(liste, nullptr);
    ASSERT_EQ(liste->lvData->rowCount(), 2);
    EXPECT_EQ(liste->lvData->item(0, 0)->text(), QStringLiteral("3.2024"));
    // The cursor is first moved to the second line. Otherwise it would be on the first line
    // anyway, and the last check would prove nothing.
    liste->lvData->setCurrentCell(1, 0);
    ErwJahrWechsel vorjahr(j2023);
    ASSERT_TRUE(vorjahr.Gelesen());
    EXPECT_TRUE(vorjahr.Wechseln(liste)) << "the list lets the year change";
    ASSERT_EQ(liste->lvData->rowCount(), 2);
    EXPECT_EQ(liste->lvData->item(0, 0)->text(), QStringLiteral("5.2023"));
    // Each line fills either column 2 or column 3 and leaves the other empty, so joining both
    // texts gives the amount whichever side it is on.
    for (int r = 0; r < 2; ++r)
        EXPECT_EQ(BetragToFloat(liste->lvData->item(r, 2)->text() + liste->lvData->item(r, 3)->text()), C("30")) << "line " << r;
    EXPECT_EQ(liste->lvData->currentRow(), 0) << "at the first line";
}

TEST_F(SaldoCacheUmbuchen, AnAccountNumberTypedLastCountsWhenTheRebookingIsSaved)
{
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miBWASammDatenTestUmbuchen"));
    ASSERT_TRUE(befehl);
    befehl(nullptr);
    auto* liste = host->findChild<TfmSaldoCacheUmbuchungB*>();
    ASSERT_NE(liste, nullptr);
    ErwFensterFokus(host.get(), liste->lvData);
    taste(Qt::Key_Insert);
    auto* d = host->findChild<TfmSaldoCachUmbuchungD*>();
    ASSERT_NE(d, nullptr);
    const QPointer<TfmSaldoCachUmbuchungD> detail(d);
    // Period and text are left as they come up, so this is a rebooking for January.
    taste(Qt::Key_Tab, 2);
    ASSERT_EQ(fokus(), d->edKonto);
    tippen(ktonrVon(erloes));
    taste(Qt::Key_Tab);
    EXPECT_FALSE(d->edKontoBez->text().isEmpty()) << "the chosen account's name shows beside its number";
    tippen(QStringLiteral("25"));
    taste(Qt::Key_Return);
    // The first Enter goes from the debit to the line text, the second from the empty text to a
    // new line.
    taste(Qt::Key_Return);
    ASSERT_EQ(fokus(), d->edKonto);
    // The second line: its credit first, then its account, and OK at once from the account field.
    taste(Qt::Key_Tab, 2);
    ASSERT_EQ(fokus(), d->edHabenBetrag);
    tippen(QStringLiteral("25"));
    // Back from credit over debit to account, so that the account number is the last thing typed.
    buchenDTasteMit(host.get(), Qt::Key_Tab, Qt::ShiftModifier);
    buchenDTasteMit(host.get(), Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(fokus(), d->edKonto);
    tippen(ktonrVon(bank));
    // F12 comes while the account field still has the focus. No change of field has taken over the
    // number, so saving has to do it.
    taste(Qt::Key_F12);
    ASSERT_EQ(liste->lvData->rowCount(), 2) << "saved with the account typed last";
    const int32_t id = liste->lvData->item(0, 0)->data(Qt::UserRole).toInt();
    SaldoCacheUmbuchungen::TGespeichert g;
    ASSERT_TRUE(SaldoCacheUmbuchungen::Laden(id, g));
    ASSERT_EQ(g.zeilen.size(), 2u);
    EXPECT_EQ(g.zeilen[1].Konto_ID, bank);
    EXPECT_FALSE(g.zeilen[1].Sollbuchung);
    EXPECT_EQ(umsatzMaerz().first, C("1200")) << "a January rebooking leaves March alone";
    delete detail.data();
    delete liste;
}

// Needs no bookings and no windows, hence a plain TEST without the fixture. Periods are counted
// from the start of the fiscal year, not by calendar month: April 2024 is 1, December is 9,
// January 2025 is 10. With opening and year end, twelve months make 14 entries.
TEST(SaldoCacheUmbuchungPerioden, AYearFromAprilGivesTheOpeningItsMonthsAndTheYearEnd)
{
    const auto p = SaldoCacheUmbuchungen::Perioden(QDate(2024, 4, 1), QDate(2025, 3, 31));
    ASSERT_EQ(p.size(), 14u);
    const std::pair<QString, int> erwartet[] = {{QStringLiteral("EB"), 0},      {QStringLiteral("4.2024"), 1},
                                                {QStringLiteral("12.2024"), 9}, {QStringLiteral("1.2025"), 10},
                                                {QStringLiteral("3.2025"), 12}, {QStringLiteral("Bil."), 13}};
    // The search compares text and number together, so the right label with the wrong period
    // number fails.
    for (const auto& e : erwartet)
        EXPECT_NE(std::find(p.begin(), p.end(), e), p.end()) << e.first.toStdString();
    EXPECT_EQ(p.front().first, QStringLiteral("EB"));
    EXPECT_EQ(p.back().first, QStringLiteral("Bil."));
}

} // namespace

namespace {

// The numeric cell editor a grid column takes by class name from the program's start: bold 9
// point, Up and Down move the caret like Left and Right, Enter hands the edit's text to the cell
// unchanged and ends the edit; a read-only one takes no input.
TEST_F(SaldoCacheEditor, TheNumericCellEditorIsTakenByItsClassNameAndMovesTheCaretWithUpAndDown)
{
    EXPECT_EQ(CreateEditLink(QStringLiteral("TKeinEditLink"), nullptr), nullptr);
    QTableWidget grid(1, 1);
    grid.setItem(0, 0, new QTableWidgetItem(QStringLiteral("1234")));
    // The grid is passed as parent because setItemDelegate() does not take ownership; the delegate
    // then goes with the grid.
    QStyledItemDelegate* link = CreateEditLink(QStringLiteral("TNumericEditLink"), &grid);
    ASSERT_NE(link, nullptr) << "registered by the program's start";
    grid.setItemDelegate(link);
    grid.show();
    // The grid is a window of its own, outside the host, and has to be active for its cells to
    // take the focus.
    QApplication::setActiveWindow(&grid);
    // Starts an edit on the only cell and finds the editor by its object name. Used for both the
    // normal and the read-only delegate.
    const auto bearbeiten = [&]() -> QLineEdit* {
        grid.setFocus();
        grid.setCurrentCell(0, 0);
        grid.editItem(grid.item(0, 0));
        auto* e = grid.findChild<QLineEdit*>(QStringLiteral("NumericEditLink"));
        EXPECT_NE(e, nullptr) << "the cell is being edited";
        return e;
    };
    QPointer<QLineEdit> edit = bearbeiten();
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->font().bold());
    EXPECT_EQ(edit->font().pointSize(), 9);
    EXPECT_TRUE(edit->text().startsWith(QStringLiteral("1234"))) << edit->text().toStdString();
    QTest::keyClick(edit, Qt::Key_Home);
    ASSERT_TRUE(edit) << "the edit keeps the key";
    // The position after Home is the reference for the steps below. The next check makes sure that
    // two steps fit into the text, since the caret would otherwise stop at its end.
    const int anfang = edit->cursorPosition();
    ASSERT_LE(anfang + 2, edit->text().size()) << edit->text().toStdString();
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(edit->cursorPosition(), anfang + 2);
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(edit->cursorPosition(), anfang + 1);
    // Read before Enter, because the edit is destroyed when the editing ends.
    const QString text = edit->text();
    QTest::keyClick(edit, Qt::Key_Return);
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(edit) << "Enter ended the edit";
    EXPECT_EQ(grid.item(0, 0)->text(), text);

    grid.setItemDelegate(new TNumericEditLink(true, &grid));
    edit = bearbeiten();
    ASSERT_NE(edit, nullptr);
    const QString vorher = edit->text();
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClick(edit, Qt::Key_7);
    EXPECT_EQ(edit->text(), vorher) << "read-only";
    // Ends the edit before the grid on the stack is destroyed.
    QTest::keyClick(edit, Qt::Key_Escape);
}

// The list goes as every list goes: Esc or the window's close button closes it for good (not
// minimised); a rebooking being typed in it asks first, and Yes keeps both open.
TEST_F(SaldoCacheUmbuchen, EscOrTheCloseButtonClosesTheListAndARebookingBeingTypedAsksFirst)
{
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miBWASammDatenTestUmbuchen"));
    ASSERT_TRUE(befehl);
    befehl(nullptr);
    QPointer<TfmSaldoCacheUmbuchungB> liste = host->findChild<TfmSaldoCacheUmbuchungB*>();
    ASSERT_NE(liste, nullptr);
    ErwFensterFokus(host.get(), liste->lvData);
    taste(Qt::Key_Escape);
    // Closing alone may only queue the deletion. It has to be carried out before the pointer can
    // show that the list is gone and not just hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(liste) << "Esc closes the list";
    // The frame in the client area has to go as well, not only the list inside it.
    EXPECT_TRUE(host->MdiClient()->subWindowList().isEmpty());

    befehl(nullptr);
    liste = host->findChild<TfmSaldoCacheUmbuchungB*>();
    ASSERT_NE(liste, nullptr);
    ErwFensterFokus(host.get(), liste->lvData);
    taste(Qt::Key_Insert);
    const QPointer<TfmSaldoCachUmbuchungD> detail = host->findChild<TfmSaldoCachUmbuchungD*>();
    ASSERT_NE(detail, nullptr);
    // From the period over text and account to the debit, leaving the account empty. The 40 typed
    // there is the unsaved input that the question is about.
    taste(Qt::Key_Tab, 3);
    ASSERT_EQ(fokus(), detail->edSollBetrag);
    tippen(QStringLiteral("40"));
    // The list sits in a frame of the client area. Closing that frame takes the same way as its
    // close button.
    auto* rahmen = qobject_cast<QMdiSubWindow*>(liste->parentWidget());
    ASSERT_NE(rahmen, nullptr);
    ui.services.ExpectMessage(QStringLiteral("speichern?"), mrYes);
    rahmen->close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(liste) << "the user wants to keep what he typed";
    EXPECT_TRUE(liste->isVisible());
    ASSERT_TRUE(detail);
    EXPECT_TRUE(detail->isVisible());
    ui.services.ExpectMessage(QStringLiteral("speichern?"), mrNo);
    rahmen->close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(liste) << "the close button closes the list";
    EXPECT_FALSE(detail) << "and its rebooking with it";
    // Neither answer has stored anything: Yes kept the windows open, No dropped the input.
    EXPECT_EQ(buchenDZahl<TBaseSaldoCacheUmbHeader>(), 0);
    EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
}

} // namespace
