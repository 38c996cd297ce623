// The cost split of a ledger account kept consistent with its cost-accounting setting when it is
// stored, and a copied account taking over the model's cost rows and its places in the report
// structures, each place once.

#include "StammFenster.h"

#include <QtGui/QScreen>

#include "app/masterdata/FSachkontoB.h"
#include "app/masterdata/FSachkontoD.h"
#include "app/masterdata/FSachkontoKstD.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlDiverse.h"
#include "datamodel/records/DMandantKlEAGliederung.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKore.h"
#include "tests/MandantTestDb.h"
#include "tests/Zahlen.h"

#include <QtWidgets/QComboBox>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QTreeWidget>

#include <map>

namespace {

using stammtest::StammFenster;
using stammtest::kJa;
using stammtest::kNein;


// Fixture for the cost-split tests. The helpers write accounts and cost rows straight into the
// tables, bypassing the forms, and read them back the same way, so the checks look at stored
// records and not only at what a window displays.
class SachkontoKore : public StammFenster {
protected:
    void SetUp() override
    {
        StammFenster::SetUp();
        // The ID is kept because aufwandskonto() puts it into every account it prepares as the
        // account's first currency.
        waehrung = qktest::MandantTestDb::Insert<TBaseWaehrung>([](TBaseWaehrung& w) {
                       w.fCode = 999;
                       w.SBezeichnung(QStringLiteral("EUR"));
                   })->fID;
        // The code 100 is what the first test expects to read in column 1 of the cost list.
        kst = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& k) { k.SCode(QStringLiteral("100")); })->fID;
    }
    void koartIstSachkonto() { firma([](TFirma& f) { f.fKoartIstSachkonto = true; }); }
    void einAusModus() { firma([](TFirma& f) { f.fEinAus_Modus = true; }); }
    // Changes the client's company record, or creates it: a non-zero status after the Get means
    // there is no record to change, so the fields are initialised and the record is inserted. On
    // an existing record only what setzen touches changes, so two calls with different settings
    // add up. The ASSERT returns from this helper only; the calling test runs on.
    void firma(const std::function<void(TFirma&)>& setzen)
    {
        TFirma f;
        f.GetPB()->SetStatusFilter({4, 9});
        f.GetPB()->Get(12);
        const bool neu = f.GetPB()->status() != 0;
        if (neu)
            f.Init();
        setzen(f);
        neu ? f.GetPB()->Insert() : f.GetPB()->Update();
        ASSERT_EQ(f.GetPB()->status(), 0);
        // Called after the record is stored, so that it meets the new settings and not the old
        // ones.
        CreateFirmenStamm();
    }
    // A P&L account with cost accounting kore, in the client's currency.
    int32_t aufwandskonto(const char* nr, TKoreKonto kore, int32_t* kontoID = nullptr)
    {
        // The base helper creates the account; the record is then fetched again by its ID and
        // given the fields these tests depend on. kontoID is passed through for callers that also
        // need the ID of the account's TKonto, which differs from the returned one.
        const int32_t id = Sachkonto(nr, kontoID);
        TSachkonto s;
        s.SetKeyID(id);
        s.GetPB()->Curr();
        s.SArt_Nr(saAufwand);
        s.SKostenrechnung_Nr(kore);
        s.fWaehrung_1_ID = waehrung;
        s.GetPB()->Update();
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_EQ(s.GetPB()->status(), 0);
        return id;
    }
    // Stores one cost row; wert is in whole percent, and a kostenstelle of 0 makes a row without a
    // cost centre. The sum over an account's rows is not checked here, so a test can also set up a
    // split such as 70 + 50.
    static int32_t zeile(int32_t sachkonto, int32_t kostenart, int32_t kostenstelle, int wert)
    {
        return qktest::MandantTestDb::Insert<TBaseSachkontoKst>([&](TBaseSachkontoKst& r) {
                   r.fSachkonto_ID = sachkonto;
                   r.fKostenart_ID = kostenart;
                   r.fKostenstelle_ID = kostenstelle;
                   r.fWert = Currency(wert);
               })->fID;
    }
    static int32_t kostenart(const char* code)
    {
        return qktest::MandantTestDb::Insert<TBaseKostenart>([&](TBaseKostenart& k) { k.SCode(QString::fromLatin1(code)); })->fID;
    }
    struct Zeile {
        int32_t fKostenart_ID, fKostenstelle_ID;
        int64_t fWert; // whole percent
    };
    // Reads an account's rows in key order, starting at the lowest second key part. An account
    // without rows gives an empty vector.
    static std::vector<Zeile> zeilen(int32_t sachkonto)
    {
        std::vector<Zeile> v;
        TBaseSachkontoKst r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeySachkonto(sachkonto, 0);
        // The key runs on into the next account's rows, so the loop has to compare the account as
        // well as the status. Dividing by the raw value of 1 removes the currency type's scaling:
        // a stored 60 comes back as 60, and a fraction of a percent would be cut off.
        for (r.GetPB()->Get(9); r.GetPB()->status() == 0 && r.fSachkonto_ID == sachkonto; r.GetPB()->Next())
            v.push_back({r.fKostenart_ID, r.fKostenstelle_ID, Currency(r.fWert).Raw() / Currency(1).Raw()});
        return v;
    }
    // The percentages of an account's rows, in their order.
    static std::vector<int64_t> werte(int32_t sachkonto)
    {
        std::vector<int64_t> v;
        for (const Zeile& z : zeilen(sachkonto))
            v.push_back(z.fWert);
        return v;
    }
    // A key in the cost list; the driver works the row's form, which is then stored with F12.
    void zeilenForm(TfmSachkontoD* d, Qt::Key taste, Qt::KeyboardModifiers mods,
                           const std::function<void(TfmSachkontoKstD*)>& driver)
    {
        // The callback must be registered before the key is sent, because a modal form holds up
        // its caller until it closes. The driver's checks therefore run inside Taste() below,
        // while the locals it captured by reference still exist.
        ui.services.ExpectModal(QStringLiteral("fmSachkontoKstD"), [driver](TFormBase* f) {
            // focusWidget() only reports a widget of the active window, so without this F12 could
            // miss the form.
            QApplication::setActiveWindow(f);
            QApplication::processEvents();
            // The cast is unchecked; the class name given to ExpectModal is what justifies it.
            auto* k = static_cast<TfmSachkontoKstD*>(f);
            driver(k);
            // F12 goes to whichever field the driver left focused, so that field takes part in the
            // storing as it would for a user; the form itself is the fallback.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : f, Qt::Key_F12);
        });
        Taste(d->lvKostenstellen, taste, mods);
        QApplication::processEvents();
    }
    // The detail of the list's n-th account.
    TfmSachkontoD* oeffnenAn(TfmSachkontoB* b, size_t n)
    {
        // The list stays open between cases with its cursor on the previous account; without Home
        // the Down steps would count from there.
        Taste(b->lvData, Qt::Key_Home);
        for (size_t i = 0; i < n; ++i)
            Taste(b->lvData, Qt::Key_Down);
        Taste(b->lvData, Qt::Key_Return);
        return Detail<TfmSachkontoD>(b);
    }
    // Opens the account list by its menu command and then its first entry, which is why the tests
    // using this create a single account. Returns null if the list does not open, so callers
    // assert on the result.
    TfmSachkontoD* oeffnen()
    {
        auto* b = Befehl<TfmSachkontoB>("miStammdatenSachkontenSachkontenstamm");
        if (!b)
            return nullptr;
        Taste(b->lvData, Qt::Key_Home);
        Taste(b->lvData, Qt::Key_Return);
        return Detail<TfmSachkontoD>(b);
    }
    int32_t waehrung = 0, kst = 0;
};

// Without cost accounting the rows must go, with cost objects only their cost centres; refused,
// the form stays open (or falls back to cost centres) and the rows are untouched.
TEST_F(SachkontoKore, TheCostSplitFollowsTheCostAccountingSettingWhenStored)
{
    // One case: the key typed into the cost accounting field, part of the question it raises and
    // the answer given, then the setting expected in the table, the number of rows left and how
    // many of those still carry a cost centre.
    struct Fall {
        const char* name;
        Qt::Key wahl;
        const char* frage;
        int antwort;
        TKoreKonto gespeichert;
        size_t zeilen;
        int mitKst;
    };
    // Each account starts with 60 % on cost centre 100 and 40 % on none. In the second case both
    // rows stay but the 60 % row loses its centre, hence 2 and 0; in the third the refusal puts
    // the setting back, hence 2 and 1.
    const Fall faelle[] = {
        {"without cost accounting, rows removed", Qt::Key_O, "alle Kostenstellen/-träger löschen", kJa, kkOhne, 0, 0},
        {"cost objects only, cost centres removed", Qt::Key_T, "Alle Kostenstellen Löschen?", kJa, kkKostentraeger, 2, 0},
        {"cost objects only refused: cost centres kept", Qt::Key_T, "Alle Kostenstellen Löschen?", kNein, kkKostenstellen, 2, 1},
    };
    std::vector<int32_t> ids;
    for (size_t i = 0; i < std::size(faelle); ++i) {
        // Gives 460, 461 and 462, so the accounts stand in the list in the order of the cases.
        const QByteArray nr = QByteArray("46") + QByteArray::number(qulonglong(i));
        ids.push_back(aufwandskonto(nr.constData(), kkKostenstellen));
        const int32_t ka = kostenart(nr.constData());
        zeile(ids.back(), ka, kst, 60);
        zeile(ids.back(), ka, 0, 40);
    }
    auto* b = Befehl<TfmSachkontoB>("miStammdatenSachkontenSachkontenstamm");
    ASSERT_NE(b, nullptr);
    for (size_t n = 0; n < std::size(faelle); ++n) {
        const Fall& f = faelle[n];
        SCOPED_TRACE(f.name);
        const QString nr = QStringLiteral("46%1").arg(n);
        const int32_t id = ids[n];
        Taste(b->lvData, Qt::Key_Home);
        for (size_t i = 0; i < n; ++i)
            Taste(b->lvData, Qt::Key_Down);
        Taste(b->lvData, Qt::Key_Return);
        auto* d = Detail<TfmSachkontoD>(b);
        ASSERT_NE(d, nullptr);
        // Makes sure the key steps landed on the intended account before anything on it is
        // changed.
        ASSERT_EQ(d->edKtonr->text().trimmed(), nr);
        EXPECT_EQ(d->lvKostenstellen->topLevelItemCount(), 2);
        EXPECT_EQ(d->lvKostenstellen->topLevelItem(0)->text(1), QStringLiteral("100"));
        EXPECT_EQ(d->lvKostenstellen->topLevelItem(0)->text(5), qktest::Zahl("60.00") + QStringLiteral(" %"));
        // Choosing the setting asks at once; OK finds the rows consistent and asks nothing more.
        ui.services.ExpectMessage(QString::fromUtf8(f.frage), f.antwort);
        Taste(d->cbKore, f.wahl);
        EXPECT_EQ(ui.services.Pending(), 0) << "asked when chosen";
        Ok();
        QApplication::processEvents();
        // Read back from the table, as the form's own fields would not show whether the record was
        // stored.
        auto s = SachkontoNr(nr);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->LKostenrechnung_Nr(), f.gespeichert);
        const auto z = zeilen(id);
        EXPECT_EQ(z.size(), f.zeilen);
        EXPECT_EQ(std::count_if(z.begin(), z.end(), [](const auto& r) { return r.fKostenstelle_ID != 0; }), f.mitKst);
    }
}

TEST_F(SachkontoKore, RefusingToRemoveTheRowsKeepsTheAccountUnsaved)
{
    const int32_t id = aufwandskonto("4700", kkKostenstellen);
    zeile(id, kostenart("4700"), kst, 100);
    auto* d = oeffnen();
    ASSERT_NE(d, nullptr);
    // Asked when chosen and again on OK; refused both times.
    ui.services.ExpectMessage(QStringLiteral("alle Kostenstellen/-träger löschen"), kNein);
    Taste(d->cbKore, Qt::Key_O);
    // Checked between the two expectations; otherwise a question missing at the choice could go
    // unnoticed until after OK.
    EXPECT_EQ(ui.services.Pending(), 0);
    ui.services.ExpectMessage(QStringLiteral("alle Kostenstellen/-träger löschen"), kNein);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(d->isVisible()) << "OK stopped";
    // The focus returns to the field that stopped the storing, so the user can correct it at once.
    EXPECT_EQ(QApplication::focusWidget(), d->cbKore);
    EXPECT_EQ(zeilen(id).size(), 1u);
    EXPECT_EQ(SachkontoNr(QStringLiteral("4700"))->LKostenrechnung_Nr(), kkKostenstellen) << "nothing saved";
    // The record is still unsaved, so closing asks once more; mrNo drops the change and lets the
    // window go.
    ui.services.ExpectMessage(QStringLiteral("speichern?"), mrNo);
    d->close();
    QApplication::processEvents();
}

// A copy of 4000 with its places: cost rows taken over (its own cost type re-pointed to the copy's),
// behind the model in its structure key and in the income/expense structure, the copy's cost type
// placed once behind a cost type that two of the model's rows share.
TEST_F(SachkontoKore, ACopiedAccountTakesItsPlacesOncePerDistinctCostType)
{
    koartIstSachkonto();
    int32_t konto4000 = 0;
    // Two different IDs are needed: the structure key refers to the account by vorbild, the
    // income/expense structure by konto4000.
    const int32_t vorbild = aufwandskonto("4000", kkKostenstellen, &konto4000);
    // Same code as the account, which makes it the account's own cost type; the copy must not
    // share it but get one with its own number.
    const int32_t eigene = kostenart("4000");
    const int32_t geteilt = kostenart("5000");
    // These two rows share a cost type and differ only in the cost centre. If places were taken
    // per row, the copy's cost type would be inserted behind 5000 twice.
    zeile(vorbild, geteilt, kst, 30);
    zeile(vorbild, geteilt, 0, 30);
    zeile(vorbild, eigene, 0, 40);
    std::map<int, int32_t> gliederung; // position -> row
    // Nine places under structure key 7 with the model in the middle; the others hold made-up
    // account IDs such as 9006 at position 6, so each can be recognised after it has moved.
    for (int pos = 1; pos <= 9; ++pos)
        gliederung[pos] = qktest::MandantTestDb::Insert<TBaseSachkontoGliederung>([&](TBaseSachkontoGliederung& g) {
                              g.fGliederschl_ID = 7;
                              g.fSachkonto_ID = pos == 5 ? vorbild : 9000 + pos;
                              g.fSachkGSort = pos;
                          })->fID;
    const int32_t eltern = qktest::MandantTestDb::Insert<TBaseEAGliederung>([](TBaseEAGliederung& e) {
                               e.fPosIndex = 0;
                               e.SLinearSort(QStringLiteral("A"));
                           })->fID;
    std::map<int, int32_t> knoten;
    // Four children: a plain one at 0, the shared cost type at 1, the model's account at 2 and a
    // plain one at 3. The plain ones show that places before the insertion stay and places after
    // it move.
    for (int pos = 0; pos < 4; ++pos)
        knoten[pos] = qktest::MandantTestDb::Insert<TBaseEAGliederung>([&](TBaseEAGliederung& e) {
                          e.fVorgaenger_ID = eltern;
                          e.fPosIndex = pos;
                          e.SLinearSort(QStringLiteral("A0") + QString::number(pos));
                          if (pos == 1)
                              e.fKostenart_ID = geteilt;
                          if (pos == 2)
                              e.fKonto_ID = konto4000;
                      })->fID;

    auto* b = Befehl<TfmSachkontoB>("miStammdatenSachkontenSachkontenstamm");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Home);
    // Shift+Insert copies the selected account, here the first in the list, which is the model
    // 4000.
    Taste(b->lvData, Qt::Key_Insert, Qt::ShiftModifier);
    auto* d = Detail<TfmSachkontoD>(b);
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edKtonr, QStringLiteral("4010"));
    // The question comes while the copy is stored; only with Yes does it take the model's places.
    ui.services.ExpectMessage(QStringLiteral("Soll das kopierte Sachkonto den selben Summen"), mrYes);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    auto neu = SachkontoNr(QStringLiteral("4010"));
    ASSERT_NE(neu, nullptr);
    TKonto* neuKonto = neu->LKontoWoPB();
    ASSERT_NE(neuKonto, nullptr);

    // The test never creates a cost type 4010, so finding one by its code proves that storing the
    // copy created it.
    TBaseKostenart k4010;
    k4010.GetPB()->SetStatusFilter({4});
    k4010.SetKeyCode(QStringLiteral("4010"));
    k4010.GetPB()->Get(5);
    ASSERT_EQ(k4010.GetPB()->status(), 0) << "the copy's own cost type";
    std::vector<int32_t> arten;
    for (const auto& r : zeilen(neu->fID))
        arten.push_back(r.fKostenart_ID);
    EXPECT_EQ(arten, (std::vector<int32_t> {geteilt, geteilt, int32_t(k4010.fID)})) << "the rows copied, its own cost type re-pointed";
    EXPECT_EQ(zeilen(vorbild).size(), 3u) << "the model keeps its rows";

    // Structure key 7: the rows behind the model moved on, the copy at 6.
    std::map<int, int32_t> sorte; // account -> position
    TBaseSachkontoGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyNach_Gliederung(7, 0);
    std::vector<int> positionen;
    // Walks the structure in position order and stops at the first row of another structure key.
    for (g.GetPB()->Get(9); g.GetPB()->status() == 0 && g.fGliederschl_ID == 7; g.GetPB()->Next()) {
        positionen.push_back(g.fSachkGSort);
        sorte[g.fSachkonto_ID] = g.fSachkGSort;
    }
    // Ten places without gap or duplicate: the copy is put in at 6, so 9006 goes from 6 to 7 and
    // 9009 from 9 to 10.
    EXPECT_EQ(positionen, (std::vector<int> {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(sorte[vorbild], 5);
    EXPECT_EQ(sorte[neu->fID], 6);
    EXPECT_EQ(sorte[9006], 7);
    EXPECT_EQ(sorte[9009], 10);

    // The parent's children: the copy's cost type once behind 5000, the copy's account behind the model's.
    std::vector<QString> reihe;
    TBaseEAGliederung e;
    e.GetPB()->SetStatusFilter({4, 9});
    e.SetKeyVorgaengerIDPosIndexID(eltern, 0, 0);
    for (e.GetPB()->Get(9); e.GetPB()->status() == 0 && e.fVorgaenger_ID == eltern; e.GetPB()->Next()) {
        // Turns each child into a readable name; a child with neither of the two cost types nor
        // the two accounts becomes "-".
        const QString was = e.fKostenart_ID == geteilt ? QStringLiteral("5000")
                            : e.fKostenart_ID == k4010.fID ? QStringLiteral("ka4010")
                            : e.fKonto_ID == konto4000 ? QStringLiteral("4000")
                            : e.fKonto_ID == neuKonto->fID ? QStringLiteral("4010")
                                                            : QStringLiteral("-");
        // Position, name and sort text are joined so that one comparison also catches a child that
        // was moved without its sort text, as in "3:4000:A02".
        reihe.push_back(QString::number(e.fPosIndex) + u':' + was + u':' + e.LLinearSort().trimmed());
        if (e.fKostenart_ID == k4010.fID || e.fKonto_ID == neuKonto->fID)
            EXPECT_TRUE(bool(e.fIstEnduser));
    }
    // Two insertions: ka4010 goes behind 5000 at 2 and pushes 4000 from 2 to 3, then 4010 goes
    // behind 4000 at 4. The last plain child has moved twice, from 3 to 5, and its sort text from
    // A03 to A05.
    EXPECT_EQ(reihe, (std::vector<QString> {QStringLiteral("0:-:A00"), QStringLiteral("1:5000:A01"), QStringLiteral("2:ka4010:A02"),
                                            QStringLiteral("3:4000:A03"), QStringLiteral("4:4010:A04"), QStringLiteral("5:-:A05")}));
}

// "Neu" in the cost list: the row's form proposes what is left up to 100 % and stores the row;
// the cost centre is open only to accounts with cost centres.
TEST_F(SachkontoKore, ANewRowProposesTheRestAndOpensTheAccountsDimensions)
{
    // rest is 100 minus the rows already there: 100 - 60 - 30 = 10, and 100 with no rows. An
    // overbooked split is not cut off at zero: 70 + 50 gives a proposal of -20.
    const struct {
        const char* nr;
        TKoreKonto kore;
        std::vector<int> vorher;
        int rest;
        bool kostenstelle;
    } faelle[] = {
        {"4801", kkKostenstellen, {60, 30}, 10, true},
        {"4802", kkKostenstellen, {70, 50}, -20, true},
        {"4803", kkKostentraeger, {50}, 50, false},
        {"4804", kkKstUndKtr, {}, 100, true},
    };
    std::vector<int32_t> ids;
    for (const auto& f : faelle) {
        ids.push_back(aufwandskonto(f.nr, f.kore));
        const int32_t ka = kostenart(f.nr);
        for (int w : f.vorher)
            zeile(ids.back(), ka, 0, w);
    }
    auto* b = Befehl<TfmSachkontoB>("miStammdatenSachkontenSachkontenstamm");
    ASSERT_NE(b, nullptr);
    for (size_t n = 0; n < std::size(faelle); ++n) {
        const auto& f = faelle[n];
        SCOPED_TRACE(f.nr);
        auto* d = oeffnenAn(b, n);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->edKtonr->text().trimmed(), QString::fromLatin1(f.nr));
        zeilenForm(d, Qt::Key_Insert, Qt::NoModifier, [&](TfmSachkontoKstD* k) {
            EXPECT_EQ(k->mode(), dmNewAndGoBack);
            const QPoint mitte = host->screen()->availableGeometry().center();
            // within the few pixels the window's frame adds once it is shown
            EXPECT_LE((k->frameGeometry().center() - mitte).manhattanLength(), 8) << "centred on the main window's monitor";
            EXPECT_EQ(k->edSachkonto->text(), QString::fromLatin1(f.nr));
            // A row not yet stored cannot be deleted, and the button says so.
            EXPECT_EQ(k->nbDelete->text(), QStringLiteral("Löschen n/a"));
            EXPECT_EQ(k->edKostenstelle->edit->isEnabled(), f.kostenstelle);
            EXPECT_TRUE(k->edKostentraeger->edit->isEnabled());
            EXPECT_FALSE(k->cbAufteilungsart->isEnabled());
            // Only the cost type is typed. The percentage is left alone, so the value stored
            // afterwards is the form's own proposal.
            FeldTippe(k->edKostenart->edit, QString::fromLatin1(f.nr));
        });
        // Proves that the form really opened; otherwise none of the checks in the driver would
        // have run.
        EXPECT_EQ(ui.services.Pending(), 0);
        std::vector<int64_t> erwartet(f.vorher.begin(), f.vorher.end());
        // The new row is expected last, behind the earlier ones in their old order.
        erwartet.push_back(f.rest);
        EXPECT_EQ(werte(ids[n]), erwartet);
        EXPECT_EQ(d->lvKostenstellen->topLevelItemCount(), int(erwartet.size())) << "the list shows the new row";
        // The detail has to be closed before the next case opens its account from the same list.
        Taste(d->lvKostenstellen, Qt::Key_F12);
        QApplication::processEvents();
    }
}

// "Ändern" opens the selected row in its own form and stores what the user changed; "Löschen"
// removes the selected row without asking.
TEST_F(SachkontoKore, TheSelectedRowIsChangedAndRemovedFromTheList)
{
    const int32_t id = aufwandskonto("4950", kkKostenstellen);
    const int32_t ka = kostenart("4950");
    zeile(id, ka, kst, 60);
    zeile(id, ka, 0, 40);
    auto* d = oeffnen();
    ASSERT_NE(d, nullptr);
    Taste(d->lvKostenstellen, Qt::Key_Down);
    Taste(d->lvKostenstellen, Qt::Key_Down);
    // The change below acts on the selected row, so the test stops here if the selection is not on
    // the 40 % row.
    ASSERT_EQ(d->lvKostenstellen->currentItem(), d->lvKostenstellen->topLevelItem(1));
    zeilenForm(d, Qt::Key_Adiaeresis, Qt::ControlModifier, [&](TfmSachkontoKstD* k) {
        EXPECT_EQ(k->mode(), dmChange);
        // Only the digits before the decimal separator are compared, which keeps the check
        // independent of the number format.
        EXPECT_EQ(k->edProzent->text().trimmed().left(2), QStringLiteral("40"));
        FeldTippe(k->edProzent, QStringLiteral("25"));
    });
    EXPECT_EQ(ui.services.Pending(), 0);
    // The split now adds up to 85; a row's form stores it without insisting on 100.
    EXPECT_EQ(werte(id), (std::vector<int64_t> {60, 25}));
    EXPECT_EQ(d->lvKostenstellen->topLevelItem(1)->text(5), qktest::Zahl("25.00") + QStringLiteral(" %"));

    Taste(d->lvKostenstellen, Qt::Key_Home);
    Taste(d->lvKostenstellen, Qt::Key_Delete);
    QApplication::processEvents();
    // No message is expected and the form itself is not stored yet: the row leaves the table with
    // the key press.
    EXPECT_EQ(werte(id), (std::vector<int64_t> {25}));
    EXPECT_EQ(d->lvKostenstellen->topLevelItemCount(), 1);
    Taste(d->lvKostenstellen, Qt::Key_F12);
    QApplication::processEvents();
}

// In a client that posts only receipts and expenses "B" left in "&Kore-Konto:" ends as "K".
TEST_F(SachkontoKore, ACashBasisClientKeepsCostCentresOnlyWhenTheFieldIsLeft)
{
    // Set before the detail is opened, so the form works with the cash-basis setting from the
    // start.
    einAusModus();
    aufwandskonto("4960", kkKostenstellen);
    auto* d = oeffnen();
    ASSERT_NE(d, nullptr);
    Taste(d->cbKore, Qt::Key_B);
    // Index and enum value are compared directly, so the entries of the field must keep the order
    // of TKoreKonto.
    EXPECT_EQ(d->cbKore->currentIndex(), int(kkKstUndKtr)) << "chosen";
    // The correction is tied to leaving the field, so the focus has to move; the choice alone
    // still shows both dimensions.
    QTest::keyClick(d->cbKore, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(d->cbKore->currentIndex(), int(kkKostenstellen)) << "left";
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(SachkontoNr(QStringLiteral("4960"))->LKostenrechnung_Nr(), kkKostenstellen);
}

// With cost types kept as accounts a new row of 4711 carries the cost type 4711, created for it.
TEST_F(SachkontoKore, ANewRowOfAnAccountTakesTheAccountsOwnCostType)
{
    koartIstSachkonto();
    const int32_t id = aufwandskonto("4711", kkKostenstellen);
    // The existing row uses another cost type, so 4711 in the new row cannot have been taken over
    // from it. Its 50 % leave 50 for the new row.
    zeile(id, kostenart("5000"), 0, 50);
    auto* d = oeffnen();
    ASSERT_NE(d, nullptr);
    // The driver types nothing: both the cost type and the percentage stored below come from the
    // form's proposals.
    zeilenForm(d, Qt::Key_Insert, Qt::NoModifier, [&](TfmSachkontoKstD* k) { EXPECT_EQ(k->edKostenart->edit->text(), QStringLiteral("4711")); });
    EXPECT_EQ(ui.services.Pending(), 0);
    TBaseKostenart k4711;
    k4711.GetPB()->SetStatusFilter({4});
    k4711.SetKeyCode(QStringLiteral("4711"));
    k4711.GetPB()->Get(5);
    ASSERT_EQ(k4711.GetPB()->status(), 0) << "created";
    const auto z = zeilen(id);
    ASSERT_EQ(z.size(), 2u);
    EXPECT_EQ(z[1].fKostenart_ID, k4711.fID);
    EXPECT_EQ(werte(id), (std::vector<int64_t> {50, 50}));
    Taste(d->lvKostenstellen, Qt::Key_F12);
    QApplication::processEvents();
}

// The field items start the editor of one column over the selected row; Enter and Tab go on to
// the next field, Shift+Tab back, the arrows to the same field of the next row; each left editor
// stores its value into the row.
TEST_F(SachkontoKore, TheCellsAreEditedInPlaceFromFieldToFieldAndRowToRow)
{
    const int32_t id = aufwandskonto("4970", kkKostenstellen);
    // Two cost types, so that a change of the field can be told from a value merely written back.
    const int32_t ka1 = kostenart("KA1");
    const int32_t ka2 = kostenart("KA2");
    zeile(id, ka1, kst, 60);
    zeile(id, ka1, 0, 40);
    auto* d = oeffnen();
    ASSERT_NE(d, nullptr);
    auto* lv = d->lvKostenstellen;
    Taste(lv, Qt::Key_Home);
    Taste(lv, Qt::Key_3, Qt::ControlModifier);
    ASSERT_EQ(d->KstEditor(), int(TfmSachkontoD::kfKostenart));
    EXPECT_TRUE(d->edLinkKoart->isVisible());
    EXPECT_FALSE(d->sbNext->isEnabled()) << "no record steps while editing";
    // Ctrl+A selects the old content so that typing replaces it. An empty text sends just the key,
    // which passes over the field without touching its value.
    auto tippe = [](QWidget* w, const QString& text, Qt::Key taste, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        if (!text.isEmpty()) {
            QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(w, text);
        }
        QTest::keyClick(w, taste, mods);
        QApplication::processEvents();
    };
    tippe(d->edLinkKoart, QStringLiteral("KA2"), Qt::Key_Return);
    // Read from the table while the account's form is still open: leaving the editor is enough to
    // store the row.
    EXPECT_EQ(zeilen(id)[0].fKostenart_ID, ka2) << "stored when left";
    EXPECT_EQ(d->KstEditor(), int(TfmSachkontoD::kfTyp));
    tippe(d->edLinkedTyp, QString(), Qt::Key_Tab);
    ASSERT_EQ(d->KstEditor(), int(TfmSachkontoD::kfProzentsatz));
    // The percentage is the last field of a row, so Return goes on to the next row.
    tippe(d->edLinkProzent, QStringLiteral("55"), Qt::Key_Return);
    EXPECT_EQ(werte(id), (std::vector<int64_t> {55, 40}));
    EXPECT_EQ(lv->currentItem(), lv->topLevelItem(1)) << "on to the next row";
    EXPECT_EQ(d->KstEditor(), int(TfmSachkontoD::kfKostenstelle));
    // Going forward enters a row at the cost centre, but the profit centre lies before it and is
    // reached going back.
    tippe(d->edLinkKst, QString(), Qt::Key_Backtab);
    EXPECT_EQ(d->KstEditor(), int(TfmSachkontoD::kfProfitcenter));
    tippe(d->edLinkedProfit, QString(), Qt::Key_Up);
    EXPECT_EQ(lv->currentItem(), lv->topLevelItem(0));
    EXPECT_EQ(d->KstEditor(), int(TfmSachkontoD::kfProfitcenter)) << "the same field a row up";
    // From the first field of the first row there is nothing further back, so the editor closes,
    // the list gets the focus and the record buttons are released.
    tippe(d->edLinkedProfit, QString(), Qt::Key_Backtab);
    EXPECT_EQ(d->KstEditor(), -1) << "no row before the first: the editing ends";
    EXPECT_EQ(QApplication::focusWidget(), lv);
    EXPECT_TRUE(d->sbNext->isEnabled());

    Taste(lv, Qt::Key_End);
    Taste(lv, Qt::Key_5, Qt::ControlModifier);
    ASSERT_EQ(d->KstEditor(), int(TfmSachkontoD::kfProzentsatz));
    // The same at the other end: Return in the last field of the last row stores the 45 and ends
    // the editing, with the selection staying on that row.
    tippe(d->edLinkProzent, QStringLiteral("45"), Qt::Key_Return);
    EXPECT_EQ(d->KstEditor(), -1) << "no row after the last";
    EXPECT_EQ(lv->currentItem(), lv->topLevelItem(1));
    EXPECT_EQ(werte(id), (std::vector<int64_t> {55, 45}));
    EXPECT_EQ(zeilen(id)[0].fKostenstelle_ID, kst) << "fields passed over keep their values";
    Taste(lv, Qt::Key_F12);
    QApplication::processEvents();
}

// Which editor a field item starts follows the account's cost accounting and a cash-basis client.
TEST_F(SachkontoKore, TheFieldItemsStartTheEditorOfTheDimensionTheClientKeeps)
{
    // The same key leads to different editors: Ctrl+2 gives the cost object for 4983 but the cost
    // type for the cash-basis 4985, and Ctrl+1 gives the cost type once a cash-basis account has
    // no cost accounting, as 4986.
    const struct {
        const char* nr;
        TKoreKonto kore;
        bool einAus;
        Qt::Key taste;
        TfmSachkontoD::TKstFeld editor;
    } faelle[] = {
        {"4981", kkKostenstellen, false, Qt::Key_1, TfmSachkontoD::kfKostenstelle},
        {"4982", kkKostentraeger, false, Qt::Key_1, TfmSachkontoD::kfKostentraeger},
        {"4983", kkKostentraeger, false, Qt::Key_2, TfmSachkontoD::kfKostentraeger},
        {"4984", kkKostenstellen, true, Qt::Key_1, TfmSachkontoD::kfKostenstelle},
        {"4985", kkKostenstellen, true, Qt::Key_2, TfmSachkontoD::kfKostenart},
        {"4986", kkOhne, true, Qt::Key_1, TfmSachkontoD::kfKostenart},
    };
    std::vector<int32_t> ids;
    for (const auto& f : faelle)
        ids.push_back(aufwandskonto(f.nr, f.kore));
    auto* b = Befehl<TfmSachkontoB>("miStammdatenSachkontenSachkontenstamm");
    ASSERT_NE(b, nullptr);
    for (size_t n = 0; n < std::size(faelle); ++n) {
        const auto& f = faelle[n];
        SCOPED_TRACE(f.nr);
        // Set in every case, also back to false, because the company record outlives the case; and
        // before the detail opens, so the form meets the right setting.
        firma([&](TFirma& fi) { fi.fEinAus_Modus = f.einAus; });
        auto* d = oeffnenAn(b, n);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->edKtonr->text().trimmed(), QString::fromLatin1(f.nr));
        // The row is planted behind the check on opening, which would remove it without cost accounting.
        zeile(ids[n], kostenart(f.nr), 0, 100);
        // The form filled its list on opening, so the planted row only appears after loading
        // again.
        d->KstListeLaden();
        Taste(d->lvKostenstellen, Qt::Key_Home);
        Taste(d->lvKostenstellen, f.taste, Qt::ControlModifier);
        EXPECT_EQ(d->KstEditor(), int(f.editor));
        QTest::keyClick(d->editorWidget(f.editor), Qt::Key_Escape);
        EXPECT_EQ(d->KstEditor(), -1);
        // Closed and not stored: storing 4986, an account without cost accounting that now has a
        // row, would raise the question about deleting it.
        d->close();
        QApplication::processEvents();
    }
}

// A double-click edits the column under the mouse; on column 0's left edge or a border between
// two columns nothing starts.
TEST_F(SachkontoKore, ADoubleClickEditsTheColumnUnderTheMouse)
{
    const int32_t id = aufwandskonto("4990", kkKostenstellen);
    zeile(id, kostenart("4990"), 0, 100);
    auto* d = oeffnen();
    ASSERT_NE(d, nullptr);
    auto* lv = d->lvKostenstellen;
    // The widths are taken from the header, so the points follow the real layout. With widths of
    // 100, 80 and 60 the border would be at 102, the middle of column 0 at 52 and the point in
    // column 3 at 245.
    const int b0 = lv->header()->sectionSize(0), b1 = lv->header()->sectionSize(1), b2 = lv->header()->sectionSize(2);
    const int y = lv->visualItemRect(lv->topLevelItem(0)).center().y();
    const struct {
        const char* name;
        int x, editor;
    } faelle[] = {
        {"left edge", 2, -1},
        {"border of columns 0 and 1", 2 + b0, -1},
        {"inside column 0", 2 + b0 / 2, TfmSachkontoD::kfProfitcenter},
        {"inside column 3", 2 + b0 + b1 + b2 + 5, TfmSachkontoD::kfKostenart},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // The column lookup is checked on its own first, so a failure shows whether the lookup or
        // the mouse handling is wrong.
        EXPECT_EQ(d->KstSpalteBei(f.x), f.editor);
        // Sent to the viewport, because that is the widget which receives an item view's mouse
        // events.
        QTest::mouseDClick(lv->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(f.x, y));
        QApplication::processEvents();
        EXPECT_EQ(d->KstEditor(), f.editor);
        // An editor left open would carry over into the next case; where none was started there is
        // nothing to end.
        if (d->KstEditor() >= 0)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    }
    Taste(lv, Qt::Key_F12);
    QApplication::processEvents();
}

} // namespace
