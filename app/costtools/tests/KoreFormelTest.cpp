// Cost formulas: the sums of their variables per cost centre computed through the formula
// language and posted on the target cost type before the allocations, replaced by every recompute
// and removed with the period; a broken formula stops the run with its position and leaves the
// period as it was.

#include "app/costtools/FKoreFormel.h"
#include "app/costtools/KoreBeleg.h"
#include "app/costtools/KoreDetailLeiste.h"
#include "app/costtools/KoreFormelMgr.h"
#include "app/costtools/KoreStrukturFeld.h"
#include "app/costtools/tests/FensterTippen.h"
#include "app/costtools/tests/UmlageFixture.h"

#include "app/mainwindow/FMainFibu.h"
#include "app/mainwindow/FMainFibuBJ.h"
#include "app/shell/FMainShared.h"
#include "app/structures/EAGliederungEx.h"
#include "app/structures/FEAGldAuswahl.h"

#include "datamodel/records/DMandantKlKoreFormel.h"
#include "datamodel/services/IGenericBelegArchiv.h"

#include "base/controls/CCtrlsSpeed.h"
#include "base/controls/FCustBrowse.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/dialogs/FormelEditor.h"
#include "base/values/Validators.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QTreeWidget>

#include <QtCore/QFile>

#include <algorithm>
#include <functional>
#include <limits>
#include <tuple>

namespace {

// One variable row for formel(). Both months default to March 2024, so {"A", koart} reads March
// alone while {"A", koart, 2, 3} reads February and March. A koart of 0 stores a variable without
// cost type.
struct VarDef {
    const char* name;
    int32_t koart;
    int vonMonat = 3, bisMonat = 3;
};

} // namespace

// Fixture for the formula tests. The target cost type is kept apart from koart, the cost type the
// variables read, so kalk() shows what formulas posted while saldo() on the same cost centre
// contains both. A test that wants the formula to feed on its own result has to redirect the
// target itself.
class KoreFormel_ : public UmlageLauf_ {
protected:
    void SetUp() override
    {
        UmlageLauf_::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the derived one
        // has to look for it before it touches the database.
        if (HasFatalFailure())
            return;
        // The code KALK is what the editor tests type into the target cost type field, so renaming
        // it here breaks them.
        ziel = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) { r.SCode(QStringLiteral("KALK")); })->fID;
    }

    // Writes a formula for March 2024 and its variables straight to the database, past the checks
    // of the editor, which is how the tests get broken formulas stored. A null stelle stores cost
    // centre 0, meaning no selection. The month, profit centre and target cost type are fixed, so
    // tests that need others update the record afterwards.
    int32_t formel(const QString& text, std::initializer_list<VarDef> vars, const char* stelle = "K1", int sortierung = 1,
                   const char* name = "Kalk. Zinsen", int32_t umbuchenVon = 0)
    {
        auto f = qktest::MandantTestDb::Insert<TKoreFormel>([&](TKoreFormel& r) {
            r.SBezeichnung(QString::fromUtf8(name));
            r.fJahr = 2024;
            r.fMonat = 3;
            r.fSortierung = sortierung;
            r.fKostenstelle_ID = stelle ? kst[stelle] : 0;
            r.fProfitcenter_ID = pc;
            r.fZielKostenart_ID = ziel;
            r.fUmbKostenstelle_ID = umbuchenVon;
            r.SKoartTyp_Nr(ka2Beides);
            r.SetFormel(text);
        });
        // The variables refer to the formula by its ID, so the formula must have been inserted
        // before this loop runs.
        for (const VarDef& v : vars)
            qktest::MandantTestDb::Insert<TBaseKoreFormelVariable>([&](TBaseKoreFormelVariable& r) {
                r.fKore_Formel_ID = f->fID;
                r.SVariablenname(QString::fromLatin1(v.name));
                r.fKostenart_ID = v.koart;
                r.SVonDatum(datum(2024, v.vonMonat, 1));
                // The to-date is stored as the first of its month, not the last. The tests
                // therefore depend on the formula run extending it: bisMonat 3 is stored as 1
                // March and still has to cover a cost dated later in March.
                r.SBisDatum(datum(2024, v.bisMonat, 1));
            });
        return f->fID;
    }

    // The formula bookings: document number, cost centre and amount of every movement.
    static std::vector<std::tuple<QString, QString, Currency>> formelBuchungen(int32_t formelID)
    {
        // Walks the whole movement table and keeps the rows carrying the formula's ID, fetching
        // the document number from the journal header. The result is sorted by document number so
        // that expectations don't depend on the read order. The sort is textual: a counter of 10
        // would come before 2, which matters to a test with more than nine bookings.
        std::vector<std::tuple<QString, QString, Currency>> r;
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            if (k.fKoreFormel_ID == formelID) {
                TJournalHeader h;
                Kore::LiesID(h, k.fJouHead_ID);
                // Checked for every booking found, so each test that calls this helper also
                // verifies the booking kind. It is an EXPECT because a function returning a value
                // can't use the fatal ASSERT macros.
                EXPECT_EQ(k.LBuchungsart_Nr(), kbHaendisch);
                r.emplace_back(h.LBelegnummer().trimmed(), k.LKst_Code().trimmed(), Currency(k.fBetrag));
            }
        std::sort(r.begin(), r.end());
        return r;
    }

    // The balance of one cost type on a cost centre in March.
    Currency kalk(const char* stelle, int32_t art = 0)
    {
        // Adds up the balance lines of one cost centre and one cost type, read back through the
        // balance manager instead of the formula code. An art of 0 stands for the target cost
        // type. The period is fixed to March, so bookings of other months don't show here.
        Kore::TKoreSaldoAusBewegungMgr m;
        m.VonDatum = datum(2024, 3, 1);
        m.BisDatum = datum(2024, 3, 31);
        m.MitUmlage = m.MitWaelzen = m.FixKosten = m.VarKosten = true;
        m.KostenstelleEinzeln = m.KostenartEinzeln = true;
        m.Auswertungsart = Kore::ksaKst;
        m.AddAll();
        Currency s;
        // Several lines may match the same centre and cost type, so they are summed. With no match
        // the sum keeps its start value, which the tests compare with C("0").
        for (const auto& z : m.Zeilen())
            if (z->Kostenstelle == kst[stelle] && z->Kostenart == (art ? art : ziel))
                s += z->Betrag;
        return s;
    }

    static QString fehlerVon(const std::function<void()>& f)
    {
        // Returns the message of an Exception, or an empty string when nothing was thrown. Callers
        // test the message with startsWith on a non-empty text, so a run that fails to stop shows
        // up as a failed expectation. Exceptions of other types pass through to the test
        // framework.
        try {
            f();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    }

    // The formula window on a formula (0: a new one) as the user meets it, worked by driver;
    // left open, it is cancelled.
    void formelFenster(int32_t id, const std::function<void(TfmKoreFormelD*)>& driver)
    {
        std::unique_ptr<TfmKoreFormelD> form(TFormBase::CreateForm<TfmKoreFormelD>());
        form->Laden(id);
        // The handler has to be registered before ShowModal, which doesn't return until the form
        // has a modal result; the driver runs inside that call.
        ui.services.ExpectModal(QStringLiteral("fmKoreFormelD"), [&](TFormBase*) {
            aktivieren(form.get());
            driver(form.get());
            // Without a result the modal call would not end. A fatal assertion inside driver
            // leaves only driver, so this line is still reached and closes the form.
            if (form->ModalResult() == mrNone)
                form->SetModalResult(mrCancel);
        });
        form->ShowModal();
    }

    // The formula list as the main menu opens it; it closes with the test.
    QPointer<TfmKoreFormelB> formelListe()
    {
        // Takes the command from the table of main menu commands instead of creating the window,
        // so the registration is tested along with it. If the command is absent the returned
        // pointer may be null, which is why callers assert on it before use.
        auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miKostenrechnungKostenerfassungKalkBuchungsregeln"));
        EXPECT_TRUE(bool(befehl)) << "installed by the program's start";
        if (befehl)
            befehl(nullptr);
        fListe = TfmKoreFormelB::Offen();
        return fListe;
    }
    void TearDown() override
    {
        // Closes the list before the base class takes down what it set up, the reverse of the
        // order in SetUp. The QPointer becomes null when the window has been destroyed, so a list
        // already deleted by then is skipped.
        if (fListe)
            fListe->close();
        UmlageLauf_::TearDown();
    }

    int32_t ziel = 0;
    QPointer<TfmKoreFormelB> fListe;
};

// Follows one formula through posting, recompute and removal. 1000.01 x 0.1 is 100.001, posted as
// 100.00; together with the overheads the cost centre then stands at 1100.01.
TEST_F(KoreFormel_, AFormulaPostsItsResultOnTheTargetCostTypeAndARecomputeReplacesIt)
{
    gemeinkosten("1", "1000,01");
    // The text is stored with a leading "=", which most other formulas here leave out. Both
    // spellings have to compute.
    const int32_t id = formel(QStringLiteral("=A * 0.1"), {{"A", koart}});

    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    using B = std::tuple<QString, QString, Currency>;
    EXPECT_EQ(formelBuchungen(id), (std::vector<B> {{"KF03.1.1.1", "K1", C("100")}})) << "1000.01 x 0.1 rounds to cents";
    EXPECT_EQ(kalk("K1"), C("100"));
    EXPECT_EQ(saldo("K1"), C("1100.01")) << "the calculatory costs count on the cost centre";

    // The second run sees the same input because the variable reads koart while the first result
    // lies on the target cost type. Only a leftover booking could change the count.
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    EXPECT_EQ(formelBuchungen(id).size(), 1u) << "a recompute replaces, never adds";

    Umlage::NurLoeschen(datum(2024, 3, 1), datum(2024, 3, 31));
    EXPECT_TRUE(formelBuchungen(id).empty());
    EXPECT_EQ(kalk("K1"), C("0"));
    EXPECT_EQ(journale(QStringLiteral("KF")), 0) << "the formula's documents go with their movements";
    EXPECT_EQ(saldo("K1"), C("1000.01"));
}

// Books single formulas through the manager without a full recompute, so no allocation takes part
// and each case can be removed on its own.
TEST_F(KoreFormel_, ResultsFollowTheExpressionOverTheVariablesOfTheirPeriods)
{
    gemeinkosten("1", "600,00", 2);
    gemeinkosten("2", "300,00", 3);
    // With 600 in February and 300 in March, the second case gives 900 and "A + B" gives 300 +
    // 600. "(A + 100) / 3" is 400 / 3, cut to 133.33, and "A * 0.00001" is 0.003, which rounds to
    // zero and posts nothing. "A + 1" without cost type also posts nothing, although the constant
    // alone would give 1.
    const struct {
        const char* text;
        // The lists stay valid because the table is initialised as an aggregate, which ties their
        // backing arrays to the lifetime of faelle. An entry copied out of the table and kept
        // longer would point at dead memory.
        std::initializer_list<VarDef> vars;
        const char* erwartet; // on K1, "0" posts nothing
    } faelle[] = {
        {"A", {{"A", koart}}, "300"},
        // The variable's period runs from the month of its from-date to the end of its to-date's month.
        {"A", {{"A", koart, 2, 3}}, "900"},
        // Two variables over one cost type each receive the whole amount.
        {"A + B", {{"A", koart}, {"B", koart, 2, 2}}, "900"},
        {"A - B", {{"A", koart}, {"B", koart}}, "0"},
        // A variable without cost type contributes nothing.
        {"A + 1", {{"A", 0}}, "0"},
        {"(A + 100) / 3", {{"A", koart}}, "133.33"},
        {"-A / 8", {{"A", koart}}, "-37.5"},
        {"A * 0.00001", {{"A", koart}}, "0"},
    };
    int sortierung = 0;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        const int32_t id = formel(QString::fromLatin1(f.text), f.vars, "K1", ++sortierung);
        // A new manager per case keeps state from one formula out of the next. The month is set
        // before booking, as BucheFormel is handed only the formula.
        Umlage::TKoreFormelMgr mgr;
        mgr.SetMonat(datum(2024, 3, 1));
        TBaseKoreFormel kf;
        ASSERT_TRUE(Kore::LiesID(kf, id));
        // The return value counts the bookings made. It is compared with the table separately, so
        // a zero result has to be reported as nothing booked as well as leave no movement.
        const int gebucht = mgr.BucheFormel(kf);
        const auto b = formelBuchungen(id);
        if (QByteArray(f.erwartet) == "0") {
            EXPECT_EQ(gebucht, 0);
            EXPECT_TRUE(b.empty());
        } else {
            ASSERT_EQ(b.size(), 1u);
            // The number is the same in every posting case although sortierung keeps growing, so
            // with BucheFormel called directly its second part isn't the formula's sort position.
            EXPECT_EQ(std::get<0>(b[0]), QStringLiteral("KF03.1.1.1"));
            EXPECT_EQ(std::get<2>(b[0]), C(f.erwartet));
        }
        // Removes this formula's bookings only. The formulas of earlier cases stay in the table
        // but don't interfere, since each case books one formula by its record.
        mgr.LoescheFormelBuchungen(kf);
        EXPECT_TRUE(formelBuchungen(id).empty());
    }
}

// Covers a formula without cost centre twice: in March it runs before the allocation of its own
// month, in May it reads April, whose allocation is already posted.
TEST_F(KoreFormel_, WithoutCostCentreEveryCentreWithCostsIsBookedUnderItsOwnCounter)
{
    // K1 gets the overheads; K2 and K3 get part of them by an allocation typed by hand.
    gemeinkosten("1", "1000,00");
    schluessel(true, beProzent, {{"K2", "20"}, {"K3", "30"}});
    // Run before the formula exists, to prove that the key works: 20 % of 1000 puts 200 on K2.
    // Without this the single booking expected below could just as well come from a key that
    // distributes nothing.
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    ASSERT_EQ(saldo("K2"), C("200"));
    const int32_t id = formel(QStringLiteral("A / 10"), {{"A", koart}}, nullptr);

    // The allocation of the previous run has to be gone when the formula reads its variable. If it
    // were still there, K1, K2 and K3 would hold 500, 200 and 300, and three bookings of 50, 20
    // and 30 would appear instead of one of 100.
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    // The formula runs before the allocation, so it sees only the overheads on K1.
    const auto b = formelBuchungen(id);
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0], std::make_tuple(QStringLiteral("KF03.1.1.1"), QStringLiteral("K1"), C("100")));

    // With the allocation posted by an earlier key month, the next month's formula sees all three.
    gemeinkosten("2", "500,00", 4);
    schluessel(true, beProzent, {{"K2", "20"}, {"K3", "30"}}, 4);
    Umlage::NeuBerechnen(datum(2024, 4, 1), datum(2024, 4, 30));
    // Inserted by hand because formel() is fixed to March. The formula belongs to May but its
    // variable covers April only, so the March amounts stay out: 500 less 20 % and 30 % leaves 250
    // on K1, 100 on K2 and 150 on K3.
    auto f = qktest::MandantTestDb::Insert<TKoreFormel>([&](TKoreFormel& r) {
        r.SBezeichnung(QStringLiteral("April"));
        r.fJahr = 2024;
        r.fMonat = 5;
        r.fSortierung = 1;
        r.fZielKostenart_ID = ziel;
        r.SKoartTyp_Nr(ka2Fix);
        r.SetFormel(QStringLiteral("A"));
    });
    qktest::MandantTestDb::Insert<TBaseKoreFormelVariable>([&](TBaseKoreFormelVariable& r) {
        r.fKore_Formel_ID = f->fID;
        r.SVariablenname(QStringLiteral("A"));
        r.fKostenart_ID = koart;
        r.SVonDatum(datum(2024, 4, 1));
        r.SBisDatum(datum(2024, 4, 1));
    });
    Umlage::NeuBerechnen(datum(2024, 5, 1), datum(2024, 5, 31));
    std::map<QString, Currency> jeKst;
    QStringList nummern;
    // formelBuchungen() returns the rows by document number, so nummern can be compared as an
    // ordered list, while the amounts are gathered by cost centre.
    for (const auto& [nr, stelle, betrag] : formelBuchungen(f->fID)) {
        jeKst[stelle] += betrag;
        nummern << nr;
    }
    EXPECT_EQ(nummern, (QStringList {"KF05.1.1.1", "KF05.1.1.2", "KF05.1.1.3"})) << "one counter runs over the cost centres";
    EXPECT_EQ(jeKst[QStringLiteral("K1")], C("250"));
    EXPECT_EQ(jeKst[QStringLiteral("K2")], C("100"));
    EXPECT_EQ(jeKst[QStringLiteral("K3")], C("150"));
}

// The formula reads and writes the same cost type here, which makes both the order of formula and
// allocation and the removal of old bookings visible in the amounts. 1000 + 100 is moved in full
// to K2.
TEST_F(KoreFormel_, FormulaBookingsComeBeforeTheAllocationsThatDistributeThem)
{
    gemeinkosten("1", "1000,00");
    // The formula adds 10 % on the overheads' own cost type; the key then allocates both.
    auto f = formel(QStringLiteral("A * 0.1"), {{"A", koart}});
    {
        TKoreFormel kf;
        ASSERT_TRUE(Kore::LiesID(kf, f));
        // formel() sets the separate target cost type, so it is redirected to the overheads' own
        // type after the insert.
        kf.fZielKostenart_ID = koart;
        kf.GetPB()->Update();
    }
    schluessel(true, beProzent, {{"K2", "100"}});
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    EXPECT_EQ(saldo("K2"), C("1100"));
    EXPECT_EQ(saldo("K1"), C("0"));
    // A booking left over from the first run would be read by the variable: A would be 1100 and
    // the new result 110, ending at 1210 instead of 1100.
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    EXPECT_EQ(saldo("K2"), C("1100")) << "the recompute removes the formula booking before it posts again";
    Umlage::NurLoeschen(datum(2024, 3, 1), datum(2024, 3, 31));
    EXPECT_EQ(saldo("K1"), C("1000"));
    EXPECT_EQ(saldo("K2"), C("0"));
}

// 400 / 4 puts 100 on K1 and takes the same 100 from K3, so the rebooking leaves the total over
// the cost centres unchanged. K3 has no costs of its own and goes negative.
TEST_F(KoreFormel_, ARebookingFormulaMovesTheResultFromItsCostCentre)
{
    gemeinkosten("1", "400,00");
    const int32_t id = formel(QStringLiteral("A / 4"), {{"A", koart}}, "K1", 1, "Miete", kst["K3"]);
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    EXPECT_EQ(kalk("K1"), C("100"));
    EXPECT_EQ(kalk("K3"), C("-100")) << "the rebooking cost centre gives what the target receives";
    EXPECT_FALSE(formelBuchungen(id).empty());
}

// A good formula is posted first, then each broken one is added behind it and the month
// recomputed. The run has to fail as a whole, so the good formula's earlier booking must survive
// although its own turn comes before the error.
TEST_F(KoreFormel_, ABrokenFormulaStopsTheRunWithItsPositionAndLeavesThePeriodAsItWas)
{
    gemeinkosten("1", "1000,00");
    const int32_t gut = formel(QStringLiteral("A * 0.1"), {{"A", koart}});
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    const auto vorher = formelBuchungen(gut);
    ASSERT_EQ(vorher.size(), 1u);

    const struct {
        const char* text;
        const char* meldung; // the start of the message
    } faelle[] = {
        {"A * (2 + ", "Fehler in der Formel an Position "},
        {"A * Unbekannt", "Fehler in der Formel an Position 5: Syntax Error: Unbekannte Variable: Unbekannt"},
        {"\"Text\"", "Das Ergebnis der Formel muss ein Zahl sein!"},
        {"A / 0", "Fehler in der Formel von "},
        {"", "Formel leer bei "},
    };
    int sortierung = 1;
    // Positions in the messages count from 1: in "A * Unbekannt" the unknown name starts at the
    // fifth character. Where only the start of a message is listed, the rest isn't tested.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.text);
        const int32_t schlecht = formel(QString::fromLatin1(f.text), {{"A", koart}}, "K1", ++sortierung);
        // New costs in every round make a silent recompute visible. After the first round the good
        // formula would give 101 from 1010 instead of 100, so the comparison with vorher fails if
        // anything was posted again.
        gemeinkosten("2", "10,00");
        const QString m = fehlerVon([] { Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31)); });
        EXPECT_TRUE(m.startsWith(QString::fromLatin1(f.meldung))) << m.toStdString();
        EXPECT_EQ(formelBuchungen(gut), vorher) << "the earlier formula booking is still in place, not recomputed";
        EXPECT_TRUE(formelBuchungen(schlecht).empty());
        // The broken formula has to go before the next round. It has the lower sort position, so
        // it would stop the next run first and its message would be checked against the wrong
        // case.
        gebucht([&] {
            TKoreFormel kf;
            ASSERT_TRUE(Kore::LiesID(kf, schlecht));
            kf.GetPB()->Remove();
        });
    }
    // Without a target cost type the formula names itself.
    const int32_t ohneZiel = formel(QStringLiteral("A"), {{"A", koart}}, "K1", 99);
    // formel() fills in a target, so it is cleared afterwards. Position 99 keeps this formula
    // behind the good one.
    gebucht([&] {
        TKoreFormel kf;
        ASSERT_TRUE(Kore::LiesID(kf, ohneZiel));
        kf.fZielKostenart_ID = 0;
        kf.GetPB()->Update();
    });
    EXPECT_TRUE(fehlerVon([] { Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31)); })
                    .startsWith(QLatin1String("Ziel-Kostenart leer bei ")));
}

// The trace run writes its protocol to a file and returns the path. It also posts the result, 250
// x 2 = 500 on K1, like a normal run.
TEST_F(KoreFormel_, TheTraceRunListsEveryBalanceLineItMet)
{
    gemeinkosten("1", "250,00");
    const int32_t id = formel(QStringLiteral("A * 2"), {{"A", koart}}, nullptr);
    Umlage::TKoreFormelMgr mgr;
    TBaseKoreFormel kf;
    ASSERT_TRUE(Kore::LiesID(kf, id));
    // No month is set on the manager here, unlike the direct call of BucheFormel, so DebugRun has
    // to manage with the formula alone.
    const QString datei = mgr.DebugRun(kf);
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << datei.toStdString();
    const QString text = QString::fromLatin1(f.readAll());
    f.close();
    QFile::remove(datei);
    EXPECT_TRUE(text.contains(QLatin1String("+++ Koart: KA1; Kst: K1; Prf: P1 Bet: 250.00"))) << text.toStdString();
    EXPECT_EQ(formelBuchungen(id).size(), 1u) << "the trace run posts the formula";
    EXPECT_EQ(kalk("K1"), C("500"));
    // The second run must replace the first booking. The amount isn't affected by the earlier
    // result, because that lies on the target cost type and the variable reads koart.
    mgr.DebugRun(kf);
    EXPECT_EQ(formelBuchungen(id).size(), 1u) << "and removes what it posted before";
}

// Checks the conversion from the computed value to an amount by itself, without any database
// record.
TEST_F(KoreFormel_, ResultsAreRoundedHalfAwayFromZeroAndMustBeAmounts)
{
    const struct {
        long double wert;
        // 0.125 and 0.375 are exact in binary, so they are true ties. Rounding half to even would
        // give 0.12 for the first. 1234.5649 must give 1234.56: rounding first to three places
        // would make it 1234.565 and then 1234.57.
        const char* erwartet;
    } faelle[] = {{0.125L, "0.13"}, {-0.125L, "-0.13"}, {0.375L, "0.38"}, {1234.5649L, "1234.56"}, {0.0049L, "0"}};
    for (const auto& f : faelle)
        EXPECT_EQ(Umlage::FormelErgebnisBetrag(f.wert), C(f.erwartet)) << double(f.wert);
    // Division by zero and similar steps may yield infinity or NaN instead of an error, and 1.0e20
    // is finite but too large for an amount. These must throw and not end up as some number in a
    // booking.
    for (long double w : {std::numeric_limits<long double>::infinity(), std::numeric_limits<long double>::quiet_NaN(), 1.0e20L})
        EXPECT_THROW(Umlage::FormelErgebnisBetrag(w), Exception);
}

namespace {

// Types the texts into consecutive fields, leaving each with Tab so that the checks run on leaving
// the field. It starts at the field that has the focus and an empty text passes over a field
// unchanged. The lists in the tests thus mirror the tab order of the forms and have to follow when
// that changes.
void eingabe(QWidget* w, std::initializer_list<const char*> felder)
{
    for (const char* f : felder) {
        buchenDTippen(w, QString::fromUtf8(f));
        buchenDTaste(w, Qt::Key_Tab);
    }
}

} // namespace

// Goes through the whole path by keyboard: list, formula window, variable window, expression
// editor, then the recompute. The handlers are nested the way the windows open on top of each
// other.
TEST_F(KoreFormel_, AFormulaTypedInItsEditorWithAVariableIsSavedAndPosted)
{
    gemeinkosten("1", "800,00");
    QPointer<TfmKoreFormelB> liste = formelListe();
    ASSERT_NE(liste.data(), nullptr);
    aktivieren(liste);
    // Only registers the handler. Its body runs later, inside the Insert key press on the list,
    // because the window opened there is modal and blocks until it has a result.
    ui.services.ExpectModal(QStringLiteral("fmKoreFormelD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmKoreFormelD*>(form);
        aktivieren(d);
        // The typing that follows goes to whatever has the focus, so a wrong first field would
        // shift every entry. The fatal assertion leaves just this handler.
        ASSERT_EQ(QApplication::focusWidget(), d->edBezeichnung);
        // Name, month (13 is taken as 12, then corrected), year, kind, target cost type.
        eingabe(d, {"Kalk. Miete", "13"});
        EXPECT_EQ(d->edMonat->text(), QStringLiteral("12"));
        d->edMonat->setFocus();
        // Selecting the text makes the next key replace the corrected 12 instead of adding to it.
        d->edMonat->selectAll();
        // Profit centre and its structure stay empty (the line field is passed over too).
        eingabe(d, {"3", "2024", "B", "KALK", "", "", "", "K1"});
        ui.services.ExpectModal(QStringLiteral("fmKoreFormelVariable"), [&](TFormBase* vf) {
            auto* v = static_cast<TfmKoreFormelVariable*>(vf);
            aktivieren(v);
            eingabe(v, {"Ge mein/kosten"});
            EXPECT_EQ(v->edVariablenname->text(), QStringLiteral("Gemeinkosten")) << "blanks and slashes removed";
            EXPECT_EQ(v->edVonDatum->GetAsDateTime(), datum(2024, 3, 1)) << "the formula's month";
            // Jumps over the date fields, which keep the month taken over from the formula.
            v->edKoart->setFocus();
            eingabe(v, {"KA1"});
            buchenDTaste(v, Qt::Key_F12);
            EXPECT_EQ(v->ModalResult(), mrOk);
        });
        d->nbNeu->click();
        ASSERT_EQ(d->lvVariablen->rowCount(), 1);
        EXPECT_EQ(d->lvVariablen->item(0, 2)->text(), QStringLiteral("03.2024"));
        ui.services.ExpectModal(QStringLiteral("fmExprEd"), [&](TFormBase* ef) {
            auto* e = static_cast<TfmExprEd*>(ef);
            // The editor offers the formula's variables; the text is taken on OK.
            e->meExpression->setPlainText(QStringLiteral("Gemeinkosten / 4"));
            e->btOk->click();
        });
        d->btFormel->click();
        // The equals sign is removed before comparing because the field may show the expression
        // with one.
        EXPECT_EQ(d->edFormel->text().remove(u'=').trimmed(), QStringLiteral("Gemeinkosten / 4"));
        // The form has to be made the active window again after the editor on top of it has
        // closed, otherwise the F12 that saves it may not arrive.
        aktivieren(d);
        buchenDTaste(d, Qt::Key_F12);
        EXPECT_EQ(d->ModalResult(), mrOk) << ui.services.Log().join(u'\n').toStdString();
    });
    liste->lvData->setFocus();
    buchenDTaste(liste, Qt::Key_Insert);
    ASSERT_EQ(liste->lvData->rowCount(), 1) << "the list shows the new formula";
    // The list writes the month without a leading zero, while the variable list in the formula
    // window shows 03.2024.
    EXPECT_EQ(liste->lvData->item(0, 0)->text(), QStringLiteral("3.2024"));
    EXPECT_EQ(liste->lvData->item(0, 3)->text(), QStringLiteral("K1"));

    // Computes the formula exactly as the windows saved it: 800 / 4 = 200.
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    EXPECT_EQ(kalk("K1"), C("200"));
    liste->close();
}

// Calls Speichern directly, so that a refusal reaches the test as an exception and its text can be
// compared.
TEST_F(KoreFormel_, TheEditorRefusesWhatCannotBePostedAndMovesVariablesWithTheMonth)
{
    const int32_t id = formel(QStringLiteral("A"), {{"A", koart, 2, 3}});
    std::unique_ptr<TfmKoreFormelD> form(TFormBase::CreateForm<TfmKoreFormelD>());
    form->Laden(id);
    ui.services.ExpectModal(QStringLiteral("fmKoreFormelD"), [&](TFormBase*) {
    TfmKoreFormelD* d = form.get();
    aktivieren(d);
    const struct {
        const char* feld;
        const char* text;
        const char* meldung;
    } faelle[] = {
        {"edZielKostenart", "", "Ziel-Kostenart darf nicht Leer sein!"},
        {"edZielKostenart", "XX", "Kostenart \"XX\" nicht gefunden!"},
        {"edJahr", "1990", "Datum muss in einem Buchungsjahr liegen!"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.meldung);
        // Reloading puts the stored values back, so that the wrong entry of one case isn't
        // reported again in the next.
        d->Laden(id);
        // Only the year case changes the formula's period and so brings up the question about the
        // variables. Registered for the other cases, the expectation would remain unanswered.
        if (QByteArray(f.feld) == "edJahr")
            ui.services.ExpectMessage(QStringLiteral("Datumsänderungen auf Variablen übernehmen?"), mrNo);
        auto* e = d->findChild<QLineEdit*>(QString::fromLatin1(f.feld));
        e->setText(QString::fromLatin1(f.text));
        try {
            d->Speichern();
            ADD_FAILURE() << "refused";
        } catch (const EValidationViolation& v) {
            EXPECT_EQ(v.Message(), QString::fromUtf8(f.meldung));
        }
    }
    // A formula result must be a number; the text is checked over the formula's variables.
    d->Laden(id);
    d->Formel = QStringLiteral("\"Text\"");
    EXPECT_THROW(d->Speichern(), EValidationViolation);
    // B isn't a variable of this formula. It stands at the fifth character, and the check has to
    // name that position before anything is saved.
    d->Formel = QStringLiteral("A * B");
    try {
        d->Speichern();
        ADD_FAILURE() << "unknown variable";
    } catch (const EValidationViolation& v) {
        EXPECT_TRUE(v.Message().startsWith(QLatin1String("Fehler in der Formel an Position 5"))) << v.Message().toStdString();
    }

    // March to May, accepted: the variable's months move two months later.
    d->Laden(id);
    ui.services.ExpectMessage(QStringLiteral("Datumsänderungen auf Variablen übernehmen?"), mrYes);
    // The month is typed and left with Tab, as it is leaving the field that triggers the question
    // about the variables.
    d->edMonat->setFocus();
    d->edMonat->selectAll();
    eingabe(d, {"5"});
    TBaseKoreFormelVariable v;
    v.SetKeyVariablenname(id, QStringLiteral("A"));
    // Read before Speichern is called, so accepting the question must already have written the
    // variables. Going from March to May is a shift of two months: February to March becomes April
    // to May, and the to-date is now the last day of its month, 31 May.
    v.GetPB()->Get(5);
    ASSERT_EQ(v.GetPB()->status(), 0);
    EXPECT_EQ(v.LVonDatum(), datum(2024, 4, 1));
    EXPECT_EQ(v.LBisDatum(), datum(2024, 5, 31));
    d->Speichern();
    // The window is cancelled after saving. The month read back as 5 below shows that Speichern
    // wrote the record, whatever the modal result.
    d->SetModalResult(mrCancel);
    });
    form->ShowModal();
    TBaseKoreFormel kf;
    ASSERT_TRUE(Kore::LiesID(kf, id));
    EXPECT_EQ(kf.fMonat, 5);
}

// The two formulas give 100 and 200. These unequal amounts tell later which formula's bookings
// were kept and which were removed.
TEST_F(KoreFormel_, TheListOrdersAMonthsFormulasAndDeletesThemKeepingOrRemovingTheirBookings)
{
    gemeinkosten("1", "1000,00");
    const int32_t erste = formel(QStringLiteral("A * 0.1"), {{"A", koart}}, "K1", 1, "Erste");
    const int32_t zweite = formel(QStringLiteral("A * 0.2"), {{"A", koart}}, "K1", 2, "Zweite");
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    ASSERT_EQ(kalk("K1"), C("300"));
    TfmKoreFormelB* liste = TfmKoreFormelB::Zeigen();
    aktivieren(liste);
    ASSERT_EQ(liste->lvData->rowCount(), 2);
    EXPECT_EQ(liste->lvData->item(0, 1)->text(), QStringLiteral("Erste"));
    liste->lvData->setFocus();
    liste->lvData->selectRow(0);
    // Ctrl+O moves the selected formula up, Ctrl+U moves it down. The selection stays on "Erste",
    // so the second key works on the same formula without selecting it again.
    QTest::keyClick(liste->lvData, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(liste->lvData->item(0, 1)->text(), QStringLiteral("Erste")) << "the first of its month stays first";
    QTest::keyClick(liste->lvData, Qt::Key_U, Qt::ControlModifier);
    EXPECT_EQ(liste->lvData->item(0, 1)->text(), QStringLiteral("Zweite"));
    // Checks the stored order in which the month's formulas are returned, not just the display of
    // the list.
    EXPECT_EQ(Umlage::FormelnDesMonats(QDate(2024, 3, 1)), (std::vector<int32_t> {zweite, erste}));

    // "Alle anzeigen" and a change of the fiscal year show the formulas of other years too.
    const int32_t spaeter = qktest::MandantTestDb::Insert<TKoreFormel>([&](TKoreFormel& r) {
                                r.SBezeichnung(QStringLiteral("Folgejahr"));
                                // Lies outside the open fiscal year 2024, so the list should leave
                                // it out until all formulas are asked for.
                                r.fJahr = 2025;
                                r.fMonat = 1;
                                r.fZielKostenart_ID = ziel;
                            })->fID;
    TShellMessageEvent frage(FMainFibuBJ::WM_BJWECHSELANFRAGE, 0, 0);
    // sendEvent delivers the event before it returns, so an event on the stack is enough and the
    // answer can be read from Result right away.
    QCoreApplication::sendEvent(liste, &frage);
    EXPECT_EQ(frage.Result, 1) << "no objection";
    TShellMessageEvent gewechselt(FMainFibuBJ::WM_BJGEWECHSELT, 0, 0);
    // Only the notification is sent, the fiscal year itself isn't changed. The list therefore
    // reloads with the same filter and still shows two rows.
    QCoreApplication::sendEvent(liste, &gewechselt);
    EXPECT_EQ(liste->lvData->rowCount(), 2) << "the open fiscal year is still 2024";
    liste->cbAlleAnzeigen->click();
    EXPECT_EQ(liste->lvData->rowCount(), 3);
    liste->cbAlleAnzeigen->click();
    gebucht([&] {
        TKoreFormel kf;
        ASSERT_TRUE(Kore::LiesID(kf, spaeter));
        kf.GetPB()->Remove();
    });
    // The formula was deleted behind the list's back, so the list has to read its rows again.
    liste->RefreshData();
    liste->lvData->selectRow(0);

    // No: the documents stay as manual bookings.
    liste->lvData->selectRow(1);
    // A part of the question is enough for the expectation. Row 1 is "Erste" after the reordering,
    // the formula that posted 100.
    ui.services.ExpectMessage(QStringLiteral("Sollen eventuell bereits erstellte Kore-Buchungen gelöscht"), mrNo);
    buchenDTaste(liste, Qt::Key_Delete);
    ASSERT_EQ(liste->lvData->rowCount(), 1);
    EXPECT_EQ(journale(QStringLiteral("MF03.1.1.1")), 1) << "the leading K becomes an M";
    {
        // Besides the number, the booking text has to mark the document as manual. That such a
        // document exists at all is ensured by the count above, since this loop alone would also
        // pass without one.
        TJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (h.LBelegnummer().trimmed().startsWith(u'M'))
                EXPECT_TRUE(h.LKore_Buchungstext().startsWith(QLatin1String("(Manuell)"))) << h.LKore_Buchungstext().toStdString();
    }
    EXPECT_EQ(kalk("K1"), C("300")) << "the manual booking stays";
    // Yes: the formula's bookings go with it.
    liste->lvData->selectRow(0);
    ui.services.ExpectMessage(QStringLiteral("Sollen eventuell bereits erstellte Kore-Buchungen gelöscht"), mrYes);
    buchenDTaste(liste, Qt::Key_Delete);
    EXPECT_EQ(liste->lvData->rowCount(), 0);
    // "Zweite" takes its 200 along, while the 100 of the formula deleted before remain as a manual
    // booking.
    EXPECT_EQ(kalk("K1"), C("100"));
    EXPECT_EQ(journale(QStringLiteral("KF")), 0);
    liste->close();
}

// The sign @ in the formula's name switches the computation to cost objects. For T1 the result is
// 80 / 2 = 40, booked as -40; T2 would give -15 if the selection of the cost object were ignored.
TEST_F(KoreFormel_, AnAtInTheNameComputesPerCostObjectAndBooksWithTheOppositeSign)
{
    const int32_t t1 = qktest::MandantTestDb::Insert<TBaseKostentraeger>([](TBaseKostentraeger& r) { r.SCode(QStringLiteral("T1")); })->fID;
    const int32_t t2 = qktest::MandantTestDb::Insert<TBaseKostentraeger>([](TBaseKostentraeger& r) { r.SCode(QStringLiteral("T2")); })->fID;
    // Costs typed straight onto cost objects, without cost centre.
    handBewegung(kbHaendisch, 0, t1, "80");
    handBewegung(kbHaendisch, 0, t2, "30");
    const int32_t id = formel(QStringLiteral("A / 2"), {{"A", koart}}, nullptr, 1, "Zuschlag @");
    {
        TKoreFormel kf;
        ASSERT_TRUE(Kore::LiesID(kf, id));
        // formel() has no argument for the cost object, so it is added to the stored record.
        kf.fKostentraeger_ID = t1;
        kf.GetPB()->Update();
    }
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    // Collected here and not with formelBuchungen(), because the cost object has to be compared
    // and the booking is expected without a cost centre.
    std::vector<std::tuple<int32_t, int32_t, Currency>> b;
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        if (k.fKoreFormel_ID == id) {
            b.emplace_back(k.fKostenstelle_ID, k.fKostentraeger_ID, Currency(k.fBetrag));
        }
    // Only the chosen cost object, the result booked against it.
    EXPECT_EQ(b, (std::vector<std::tuple<int32_t, int32_t, Currency>> {{0, t1, C("-40")}}));
}

// K1 carries the largest amount but lies outside the chosen line, so a selection that is ignored
// would show at once.
TEST_F(KoreFormel_, ACostCentreStructureLineSelectsTheCentresBookedUnderTheirOwnPositions)
{
    handBewegung(kbHaendisch, kst["K2"], 0, "40");
    handBewegung(kbHaendisch, kst["K3"], 0, "60");
    gemeinkosten("1", "500,00");
    // A sum cost-centre structure: its group holds K3 and K2, K1 stays outside.
    TEAGliederungEx baum;
    baum.InitAsNewSumme(gtSuKst);
    baum.Rec().SBezeichnung(QStringLiteral("Verwaltung"));
    auto* gruppe = new TEAGliederungEx(&baum);
    gruppe->InitAsNewSumme(gtSuKst);
    gruppe->Rec().SBezeichnung(QStringLiteral("Dienste"));
    // K3 is put before K2, against the order of the cost centres, so that the numbering shows
    // which of the two orders is used.
    for (const char* stelle : {"K3", "K2"}) {
        auto* d = new TEAGliederungEx(gruppe);
        d->InitAsNewSumme(gtSuKst);
        d->Rec().fIstDaten = true;
        d->Rec().fKostenstelle_ID = kst[stelle];
        d->Rec().SBezeichnung(QString::fromLatin1(stelle));
    }
    baum.Speichern();
    // The IDs are read after saving, since the formula can only refer to stored records. The
    // assertion below catches a line that was left without one.
    const int32_t root = baum.Rec().fID, zeile = gruppe->Rec().fID;
    ASSERT_NE(zeile, 0);
    EXPECT_EQ(Umlage::TKoreFormelMgr::CreateDatenIDListe(root, zeile),
              (QStringList {QString::number(kst["K3"]), QString::number(kst["K2"])}));

    const int32_t id = formel(QStringLiteral("A"), {{"A", koart}}, nullptr);
    auto struktur = [&](int32_t sub) {
        gebucht([&] {
            TKoreFormel kf;
            ASSERT_TRUE(Kore::LiesID(kf, id));
            // A selection needs both IDs: the structure and the line within it.
            kf.fExtEAGld_Kst_ID = root;
            kf.fExtSubEAGld_Kst_ID = sub;
            kf.GetPB()->Update();
        });
    };
    struktur(zeile);
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    using B = std::tuple<QString, QString, Currency>;
    EXPECT_EQ(formelBuchungen(id), (std::vector<B> {{"KF03.1.1.1", "K3", C("60")}, {"KF03.1.2.1", "K2", C("40")}}))
        << "one position per cost centre of the line, in the structure's order";

    // A line no longer in its structure selects nothing.
    struktur(zeile + 1000);
    // The recompute also has to remove the two bookings of the previous run, so an empty result
    // shows both that nothing was selected and that nothing was left behind.
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    EXPECT_TRUE(formelBuchungen(id).empty());
}

// Without a cost-centre selection every cost centre with lines is booked under the same position,
// the counter running in the order of the cost centres (the movements are read by cost centre),
// not in the order of their dates.
TEST_F(KoreFormel_, WithoutACostCentreSelectionTheCounterRunsInCostCentreOrder)
{
    handBewegung(kbHaendisch, kst["K3"], 0, "60");
    gebucht([&] {
        // The third cost centre's movement is the earliest of the month.
        TKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            if (k.fKostenstelle_ID == kst["K3"]) {
                // K3 is now first by entry as well as by date. If it still comes out last, the
                // counter follows the cost centres.
                k.SDatum(datum(2024, 3, 2));
                k.GetPB()->Update();
                // K3 has a single movement at this point, so the walk can end here; going on after
                // changing the record isn't needed.
                break;
            }
    });
    handBewegung(kbHaendisch, kst["K2"], 0, "40");
    handBewegung(kbHaendisch, kst["K1"], 0, "100");
    const int32_t id = formel(QStringLiteral("A"), {{"A", koart}}, nullptr);
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    using B = std::tuple<QString, QString, Currency>;
    EXPECT_EQ(formelBuchungen(id), (std::vector<B> {{"KF03.1.1.1", "K1", C("100")}, {"KF03.1.1.2", "K2", C("40")}, {"KF03.1.1.3", "K3", C("60")}}));
}

// A single cost centre and a structure exclude each other in the formula. The test switches from
// one to the other in both directions and checks the stored record in between.
TEST_F(KoreFormel_, TheStructureFieldsChooseASumLineBeneathThemAndExcludeTheSingleRecord)
{
    const Struktur st = struktur(gtSuKst, 7, "Dienste", {kst["K3"], kst["K2"]});
    const int32_t id = formel(QStringLiteral("A"), {{"A", koart}});
    formelFenster(id, [&](TfmKoreFormelD* d) {
        EXPECT_EQ(d->edKostenstelle->text(), QStringLiteral("K1"));
        // Without direct charge-offs the cost-object structure is closed too.
        EXPECT_FALSE(d->stKtr->edGliederung->isEnabled());
        d->cbMitDirektWaelzen->click();
        EXPECT_TRUE(d->stKtr->edGliederung->isEnabled());
        // Switched back, so that the save further down changes only the cost centre selection.
        d->cbMitDirektWaelzen->click();

        // The structure's number takes the place of the single cost centre.
        d->stKst->edGliederung->setFocus();
        eingabe(d, {"7"});
        EXPECT_TRUE(d->edKostenstelle->text().isEmpty());
        // Prepares the window for choosing a line, which opens with F4 below. The checks in the
        // function run only then.
        linieWaehlen(
            [&](QTreeWidgetItem* root) {
                ASSERT_EQ(root->childCount(), 1) << "the group of deleted lines is not offered";
                QTreeWidgetItem* g = root->child(0);
                EXPECT_EQ(g->text(0), QStringLiteral(" Dienste"));
                ASSERT_EQ(g->childCount(), 2) << "the assigned cost centres are shown";
                EXPECT_EQ(g->child(0)->foreground(0).color(), QColor(Qt::red)) << "but cannot be chosen";
            },
            QStringLiteral("Dienste"));
        d->stKst->edSubGliederung->setFocus();
        buchenDTaste(d, Qt::Key_F4);
        // Shows that the window really was opened. Otherwise the checks registered for it would be
        // skipped without a failure.
        EXPECT_EQ(ui.services.Pending(), 0);
        aktivieren(d);
        EXPECT_EQ(d->stKst->edSubGliederung->text(), QStringLiteral("Dienste"));
        // The line is chosen, not typed.
        buchenDTippen(d, QStringLiteral("x"));
        EXPECT_EQ(d->stKst->edSubGliederung->text(), QStringLiteral("Dienste"));
        d->Speichern();
        TBaseKoreFormel kf;
        ASSERT_TRUE(Kore::LiesID(kf, id));
        EXPECT_EQ(kf.fKostenstelle_ID, 0);
        EXPECT_EQ(kf.fExtEAGld_Kst_ID, st.root);
        EXPECT_EQ(kf.fExtSubEAGld_Kst_ID, st.gruppe);

        // Read again, then a cost centre typed: structure and line go.
        d->Laden(id);
        EXPECT_EQ(d->stKst->edGliederung->text(), QStringLiteral("7"));
        EXPECT_EQ(d->stKst->edSubGliederung->text(), QStringLiteral("Dienste"));
        d->edKostenstelle->setFocus();
        eingabe(d, {"K2"});
        EXPECT_TRUE(d->stKst->edGliederung->text().isEmpty());
        EXPECT_TRUE(d->stKst->edSubGliederung->text().isEmpty());
        // Another structure number drops the chosen line; an unknown one is refused on saving.
        d->Laden(id);
        d->stKst->edGliederung->setFocus();
        d->stKst->edGliederung->selectAll();
        eingabe(d, {"8"});
        EXPECT_TRUE(d->stKst->edSubGliederung->text().isEmpty());
        try {
            d->Speichern();
            ADD_FAILURE() << "refused";
        } catch (const EValidationViolation& v) {
            // Only the end of the message is compared, the number typed and the refusal. The
            // number 8 is accepted while typing and the line is cleared; the error comes on
            // saving.
            EXPECT_TRUE(v.Message().endsWith(QLatin1String("\"8\" nicht gefunden!"))) << v.Message().toStdString();
        }
    });
    // The list names the chosen line.
    TfmKoreFormelB* liste = TfmKoreFormelB::Zeigen();
    // The refused save must not have touched the record, so the list still shows the line saved
    // before. The column is the one that shows K1 for a formula with a single cost centre.
    ASSERT_EQ(liste->lvData->rowCount(), 1);
    EXPECT_EQ(liste->lvData->item(0, 3)->text(), QStringLiteral("Dienste"));
    liste->close();
}

TEST_F(KoreFormel_, AVariableSumsEitherACostTypeOrASumLineOfACostTypeStructure)
{
    const Struktur st = struktur(gtKoart, 3, "Personal", {koart});
    const int32_t id = formel(QStringLiteral("A"), {});
    std::unique_ptr<TfmKoreFormelVariable> form(TFormBase::CreateForm<TfmKoreFormelVariable>());
    // The second argument is the variable, with 0 for a new one.
    form->Laden(id, 0);
    ui.services.ExpectModal(QStringLiteral("fmKoreFormelVariable"), [&](TFormBase*) {
        TfmKoreFormelVariable* v = form.get();
        aktivieren(v);
        // The two empty texts pass over the from-date and the to-date, so that KA1 lands in the
        // cost type field.
        eingabe(v, {"Lohn", "", "", "KA1"});
        EXPECT_EQ(v->edKoart->text(), QStringLiteral("KA1"));
        // A structure clears the cost type; without its line it is refused.
        v->stKoart->edGliederung->setFocus();
        eingabe(v, {"3"});
        EXPECT_TRUE(v->edKoart->text().isEmpty());
        try {
            // Called directly instead of through a click, so the exception comes straight back to
            // this try block.
            v->nbOkClick();
            ADD_FAILURE() << "refused";
        } catch (const EValidationViolation& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Es muss eine Untersumme der Kostenartengliederung ausgewählt werden!"));
        }
        linieWaehlen(
            [&](QTreeWidgetItem* root) {
                ASSERT_EQ(root->childCount(), 1);
                EXPECT_EQ(root->child(0)->childCount(), 0) << "a variable is offered no assignment lines";
            },
            QStringLiteral("Personal"));
        v->stKoart->edSubGliederung->setFocus();
        buchenDTaste(v, Qt::Key_F4);
        aktivieren(v);
        EXPECT_EQ(v->stKoart->edSubGliederung->text(), QStringLiteral("Personal"));

        // The base structure: number 1, locked; the cost type and the line go either way.
        v->cbBasisgliederung->click();
        EXPECT_EQ(v->stKoart->edGliederung->text(), QStringLiteral("1"));
        EXPECT_TRUE(v->stKoart->edGliederung->isReadOnly());
        EXPECT_TRUE(v->stKoart->edSubGliederung->text().isEmpty());
        v->cbBasisgliederung->click();
        EXPECT_TRUE(v->stKoart->edGliederung->text().isEmpty());
        EXPECT_FALSE(v->stKoart->edGliederung->isReadOnly());
        // Neither a cost type nor a structure.
        try {
            v->nbOkClick();
            ADD_FAILURE() << "refused";
        } catch (const EValidationViolation& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Es muss entweder eine Kostenart oder eine Kostenartengliederung ausgewählt werden!"));
        }
        // Sets the structure by its ID without a line; the line is then picked in the window
        // again.
        v->stKoart->Setzen(st.root, 0);
        linieWaehlen([](QTreeWidgetItem*) {}, QStringLiteral("Personal"));
        v->stKoart->edSubGliederung->setFocus();
        buchenDTaste(v, Qt::Key_F4);
        aktivieren(v);
        buchenDTaste(v, Qt::Key_F12);
        EXPECT_EQ(v->ModalResult(), mrOk);
    });
    form->ShowModal();
    TBaseKoreFormelVariable var;
    // Looks the variable up by its key of formula ID and name. The record must hold the structure
    // and its line, with the cost type at 0.
    var.SetKeyVariablenname(id, QStringLiteral("Lohn"));
    var.GetPB()->Get(5);
    ASSERT_EQ(var.GetPB()->status(), 0);
    EXPECT_EQ(var.fKostenart_ID, 0);
    EXPECT_EQ(var.fExtEAGld_Koart_ID, st.root);
    EXPECT_EQ(var.fExtSubEAGld_Koart_ID, st.gruppe);
    // The formula over the structure line sums the cost type assigned beneath it.
    gemeinkosten("1", "800,00");
    gebucht([&] {
        TKoreFormel kf;
        ASSERT_TRUE(Kore::LiesID(kf, id));
        // The formula was created with the text "A", but its only variable is named Lohn. Left as
        // it was, the unknown name would stop the recompute. With the new text the result is 800 /
        // 4 = 200.
        kf.SetFormel(QStringLiteral("Lohn / 4"));
        kf.GetPB()->Update();
    });
    Umlage::NeuBerechnen(datum(2024, 3, 1), datum(2024, 3, 31));
    EXPECT_EQ(kalk("K1"), C("200"));
}

// A new formula has no ID until it is written, but its variables are stored under that ID. The
// test pins down when the formula is written: on the variable's OK, not on opening its window.
TEST_F(KoreFormel_, ANewFormulaIsWrittenWithItsFirstVariableAndNotBefore)
{
    // Counts the formulas in the table, not those in the window, so that a record written too
    // early is noticed.
    auto formeln = [] {
        int n = 0;
        TBaseKoreFormel f;
        f.GetPB()->SetStatusFilter({4, 9});
        for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->Next())
            ++n;
        return n;
    };
    formelFenster(0, [&](TfmKoreFormelD* d) {
        d->edMonat->setText(QStringLiteral("4"));
        d->edJahr->setText(QStringLiteral("2024"));
        d->edZielKostenart->setText(QStringLiteral("KALK"));
        // The fields are checked before the variable window opens.
        d->edKostenstelle->setText(QStringLiteral("XX"));
        // No window is expected at this point; the wrong cost centre has to be refused before one
        // opens.
        EXPECT_THROW(d->VariableNeu(), EValidationViolation);
        d->edKostenstelle->setText(QStringLiteral("K1"));
        // A cancelled variable leaves no formula behind.
        ui.services.ExpectModal(QStringLiteral("fmKoreFormelVariable"), [&](TFormBase* vf) {
            auto* v = static_cast<TfmKoreFormelVariable*>(vf);
            EXPECT_EQ(formeln(), 0) << "nothing written yet";
            EXPECT_EQ(v->edVonDatum->GetAsDateTime(), datum(2024, 4, 1)) << "the month typed in the formula";
            v->nbCancel->click();
        });
        d->nbNeu->click();
        EXPECT_EQ(formeln(), 0);
        // After the cancel the window still holds an unsaved formula, so the next attempt goes
        // through the same first-time path.
        EXPECT_EQ(d->FormelID, 0);
        ui.services.ExpectModal(QStringLiteral("fmKoreFormelVariable"), [&](TFormBase* vf) {
            auto* v = static_cast<TfmKoreFormelVariable*>(vf);
            aktivieren(v);
            eingabe(v, {"A"});
            v->edKoart->setFocus();
            eingabe(v, {"KA1"});
            buchenDTaste(v, Qt::Key_F12);
            EXPECT_EQ(v->ModalResult(), mrOk);
        });
        d->nbNeu->click();
        EXPECT_EQ(formeln(), 1) << "the variable's OK wrote the formula first";
        EXPECT_NE(d->FormelID, 0);
        ASSERT_EQ(d->lvVariablen->rowCount(), 1);
        TBaseKoreFormelVariable var;
        var.SetKeyVariablenname(d->FormelID, QStringLiteral("A"));
        var.GetPB()->Get(5);
        EXPECT_EQ(var.GetPB()->status(), 0) << "the variable belongs to the new formula";
    });
}

TEST_F(KoreFormel_, TheDocumentLinkShowsOnlyWithTheArchiveAndIsCheckedOnSaving)
{
    const int32_t id = formel(QStringLiteral("A"), {{"A", koart}});
    const bool archivVorher = glbBelegArchivAktiv;
    // The flag is global and would otherwise leak into later tests. The guard restores it on every
    // way out, including a failed assertion.
    const auto zurueck = qScopeGuard([archivVorher] { glbBelegArchivAktiv = archivVorher; });
    glbBelegArchivAktiv = false;
    {
        // This form is loaded but not shown, so isVisible() would be false in any case. isHidden()
        // tells whether the fields were hidden explicitly. The second part works on a shown form
        // and can use isVisible().
        std::unique_ptr<TfmKoreFormelD> d(TFormBase::CreateForm<TfmKoreFormelD>());
        d->Laden(id);
        EXPECT_TRUE(d->Beleg->edtExtBelegnummer->isHidden());
        EXPECT_TRUE(d->Beleg->btShowBeleg->isHidden());
    }
    glbBelegArchivAktiv = true;
    formelFenster(id, [&](TfmKoreFormelD* d) {
        EXPECT_TRUE(d->Beleg->edtExtBelegnummer->isVisible());
        ui.services.ExpectMessage(QStringLiteral("Es wurde kein Beleg ausgewählt."), mrOk);
        d->Beleg->btShowBeleg->click();
        // Without the archive's functions every step says so instead of passing silently.
        ui.services.ExpectMessage(QStringLiteral("Die Belegauswahl ist in dieser Version noch nicht verfügbar."), mrOk);
        d->Beleg->edtExtBelegnummer->setFocus();
        buchenDTaste(d, Qt::Key_F4);
        buchenDTippen(d, QStringLiteral("4711"));
        ui.services.ExpectMessage(QStringLiteral("Die Belegansicht ist in dieser Version noch nicht verfügbar."), mrOk);
        d->Beleg->btShowBeleg->click();
        ui.services.ExpectMessage(QStringLiteral("Die Prüfung der Belegnummer im Belegarchiv ist in dieser Version noch nicht verfügbar."), mrOk);
        // The message about the check doesn't prevent saving, as the number read back below shows.
        d->Speichern();
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
    });
    TBaseKoreFormel kf;
    ASSERT_TRUE(Kore::LiesID(kf, id));
    EXPECT_EQ(kf.LExterneUID().trimmed(), QStringLiteral("4711"));
}

TEST_F(KoreFormel_, TheCodeFieldsLookTheirRecordsUpInTheBrowse)
{
    const int32_t id = formel(QStringLiteral("A"), {{"A", koart}});
    formelFenster(id, [&](TfmKoreFormelD* d) {
        // Pairs a field with the browse that F4 must open and the code to choose there. The table
        // is built inside the handler because it needs the fields of the open form.
        struct Fall {
            TMkSpeedEdit* feld;
            const char* browse;
            const char* wahl;
        };
        const Fall faelle[] = {
            {d->edKostenstelle, "fmKostenstelleB", "K2"},
            {d->edUmbuchungsKst, "fmKostenstelleB", "K3"},
            {d->edZielKostenart, "fmKostenartB", "KALK"},
            {d->edProfitcenter, "fmProfitcenterB", "P1"},
        };
        for (const Fall& c : faelle) {
            SCOPED_TRACE(c.browse);
            ui.services.ExpectModal(QString::fromLatin1(c.browse), [&](TFormBase* f) {
                auto* b = static_cast<TFormCustomBrowse*>(f);
                QTreeWidgetItem* zeile = nullptr;
                for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
                    if (b->lvData->topLevelItem(i)->text(0).trimmed() == QLatin1String(c.wahl))
                        zeile = b->lvData->topLevelItem(i);
                ASSERT_NE(zeile, nullptr);
                b->lvData->setCurrentItem(zeile);
                QTest::keyClick(b->lvData, Qt::Key_Return);
                // Closes the browse when Return didn't choose a row. The F4 call would otherwise
                // not return; the wrong field text then reports the failure.
                if (b->ModalResult() == mrNone)
                    b->SetModalResult(mrCancel);
            });
            c.feld->setFocus();
            buchenDTaste(d, Qt::Key_F4);
            aktivieren(d);
            // Confirms that the named browse was the one opened, before the field's text is looked
            // at.
            EXPECT_EQ(ui.services.Pending(), 0);
            EXPECT_EQ(c.feld->text(), QString::fromLatin1(c.wahl));
        }
        d->Speichern();
    });
    TBaseKoreFormel kf;
    ASSERT_TRUE(Kore::LiesID(kf, id));
    EXPECT_EQ(kf.fKostenstelle_ID, kst["K2"]);
    EXPECT_EQ(kf.fUmbKostenstelle_ID, kst["K3"]);
    EXPECT_EQ(kf.fZielKostenart_ID, ziel);
    EXPECT_EQ(kf.fProfitcenter_ID, pc);
}

// The number of a sum structure is chosen in the list of that kind's structures: F4 opens it at
// the number typed, listing no structure of another kind; the choice replaces the single record.
TEST_F(KoreFormel_, TheSumStructureNumbersAreChosenInTheListOfTheirKind)
{
    qktest::MandantTestDb::Insert<TBaseKostentraeger>([](TBaseKostentraeger& r) { r.SCode(QStringLiteral("T1")); });
    const int32_t id = formel(QStringLiteral("A"), {{"A", koart}});
    struct Fall {
        TEAGliederungArt art;
        const char* liste;
        // Pointers to members let the table exist before the form does. They are applied to the
        // form once it is open.
        CostTools::TStrukturFeld* TfmKoreFormelD::*feld;
        TMkSpeedEdit* TfmKoreFormelD::*einzel;
        const char* code;
    };
    const Fall faelle[] = {
        {gtSuPrf, "TfmEASummenProfitcenterB", &TfmKoreFormelD::stProfit, &TfmKoreFormelD::edProfitcenter, "P1"},
        {gtSuKst, "TfmEASummenKostenstellenB", &TfmKoreFormelD::stKst, &TfmKoreFormelD::edKostenstelle, "K1"},
        {gtSuKtr, "TfmEASummenKostentraegerB", &TfmKoreFormelD::stKtr, &TfmKoreFormelD::edKostentraeger, "T1"},
    };
    std::map<TEAGliederungArt, int32_t> gewaehlt;
    for (const Fall& c : faelle) {
        // Numbers 3 and 4 are used again for each of the three kinds. A list that ignored the kind
        // would show them several times and fail the comparison with exactly 3 and 4. Only the
        // root of number 4 is remembered, as that is the one chosen.
        struktur(c.art, 3, "Gruppe", {});
        gewaehlt[c.art] = struktur(c.art, 4, "Gruppe", {}).root;
    }
    // A cost-type structure with the same number stays out of every list.
    struktur(gtKoart, 7, "Personal", {koart});
    formelFenster(id, [&](TfmKoreFormelD* d) {
        // The cost-object fields are closed without direct charge-offs, so the box has to be
        // ticked before the third case can type into them.
        d->cbMitDirektWaelzen->setFocus();
        buchenDTaste(d, Qt::Key_Space);
        for (const Fall& c : faelle) {
            SCOPED_TRACE(c.liste);
            CostTools::TStrukturFeld* st = d->*c.feld;
            TMkSpeedEdit* einzel = d->*c.einzel;
            // The single record is filled in first, so that finding it empty afterwards proves it
            // was replaced.
            feldTippen(d, einzel, QString::fromLatin1(c.code));
            st->edGliederung->setFocus();
            buchenDTippen(d, QStringLiteral("3"));
            QStringList nummern;
            // The name of the expected window contains the kind as a number, and the class name is
            // compared as well, so a list of another kind can't pass.
            ui.services.ExpectModal(QStringLiteral("fmBaseEAGliederungB%1").arg(int(c.art)), [&](TFormBase* f) {
                auto* b = static_cast<TFormCustomBrowse*>(f);
                EXPECT_STREQ(f->metaObject()->className(), c.liste);
                QTreeWidgetItem* vier = nullptr;
                for (int i = 0; i < b->lvData->topLevelItemCount(); ++i) {
                    nummern << b->lvData->topLevelItem(i)->text(0).trimmed();
                    if (nummern.back() == QLatin1String("4"))
                        vier = b->lvData->topLevelItem(i);
                }
                EXPECT_EQ(b->lvData->currentItem() ? b->lvData->currentItem()->text(0).trimmed() : QString(), QStringLiteral("3"))
                    << "opened at the number typed";
                ASSERT_NE(vier, nullptr);
                b->lvData->setCurrentItem(vier);
                QTest::keyClick(b->lvData, Qt::Key_Return);
                if (b->ModalResult() == mrNone)
                    b->SetModalResult(mrCancel);
            });
            buchenDTaste(d, Qt::Key_F4);
            aktivieren(d);
            EXPECT_EQ(ui.services.Pending(), 0);
            EXPECT_EQ(nummern, (QStringList {QStringLiteral("3"), QStringLiteral("4")}));
            EXPECT_EQ(st->edGliederung->text(), QStringLiteral("4"));
            // The field shows just the number, which exists once per kind. The root ID tells
            // whether the right structure stands behind it.
            EXPECT_EQ(st->RootID(), gewaehlt[c.art]);
            EXPECT_TRUE(einzel->text().isEmpty()) << "the structure replaces the single record";
        }
        d->Speichern();
    });
    TBaseKoreFormel kf;
    ASSERT_TRUE(Kore::LiesID(kf, id));
    EXPECT_EQ(kf.fExtEAGld_Prof_ID, gewaehlt[gtSuPrf]);
    EXPECT_EQ(kf.fExtEAGld_Kst_ID, gewaehlt[gtSuKst]);
    EXPECT_EQ(kf.fExtEAGld_Ktr_ID, gewaehlt[gtSuKtr]);
    EXPECT_EQ(kf.fKostenstelle_ID, 0);
}

// "Kopieren..." in the list makes a new formula from the selected one: written, it goes behind
// the formulas of its month and takes the model's variables along, moved with a changed month
// when the user says so; the next new formula starts in the month saved last.
TEST_F(KoreFormel_, AModelCopyTakesTheVariablesAlongAndGoesBehindItsMonth)
{
    // Two variables with different periods, so that a shift has to move each by the same distance
    // and not set both to the new month.
    const int32_t vorbild = formel(QStringLiteral("A + B"), {{"A", koart, 2, 3}, {"B", koart}}, "K1", 1, "Erste");
    formel(QStringLiteral("1"), {}, "K1", 2, "Zweite");
    QPointer<TfmKoreFormelB> liste = formelListe();
    ASSERT_NE(liste.data(), nullptr);
    // Lists a formula's variables with their months, as "A 02-03". It positions on the formula ID
    // with an empty name, the start of that formula's variables in the key, and stops at the first
    // record of another formula.
    auto perioden = [](int32_t id) {
        QStringList r;
        TBaseKoreFormelVariable v;
        v.GetPB()->SetStatusFilter({4, 9});
        v.SetKeyVariablenname(id, QString());
        for (v.GetPB()->Get(9); v.GetPB()->status() == 0 && v.fKore_Formel_ID == id; v.GetPB()->Next())
            r << v.LVariablenname().trimmed() + u' ' + v.LVonDatum().ToDate().toString(QStringLiteral("MM")) + u'-'
                    + v.LBisDatum().ToDate().toString(QStringLiteral("MM"));
        return r;
    };
    auto kopieren = [&](const std::function<void(TfmKoreFormelD*)>& driver) {
        aktivieren(liste);
        liste->lvData->setFocus();
        // Row 0 stays the model in both calls: the copies go behind it in March or into May.
        liste->lvData->selectRow(0);
        ui.services.ExpectModal(QStringLiteral("fmKoreFormelD"), [&](TFormBase* form) {
            auto* d = static_cast<TfmKoreFormelD*>(form);
            aktivieren(d);
            EXPECT_EQ(d->FormelID, 0) << "a new formula";
            EXPECT_EQ(d->edBezeichnung->text(), QStringLiteral("Erste"));
            EXPECT_EQ(d->lvVariablen->rowCount(), 2) << "the model's variables";
            driver(d);
            buchenDTaste(d, Qt::Key_F12);
            EXPECT_EQ(d->ModalResult(), mrOk);
        });
        QTest::keyClick(liste->lvData, Qt::Key_Insert, Qt::ShiftModifier);
        EXPECT_EQ(ui.services.Pending(), 0);
        // Relies on the list standing on the new formula once the window has closed.
        return liste->AktuelleID();
    };

    const int32_t maerz = kopieren([&](TfmKoreFormelD* d) {
        d->edBezeichnung->selectAll();
        eingabe(d, {"Kopie"});
    });
    ASSERT_NE(maerz, vorbild);
    TKoreFormel f;
    ASSERT_TRUE(Kore::LiesID(f, maerz));
    EXPECT_EQ(f.LBezeichnung().trimmed(), QStringLiteral("Kopie"));
    EXPECT_EQ(f.fMonat, 3);
    EXPECT_EQ(f.fSortierung, 3) << "behind the month's formulas";
    EXPECT_EQ(f.GetFormel(), QStringLiteral("A + B"));
    EXPECT_EQ(perioden(maerz), (QStringList {"A 02-03", "B 03-03"}));
    EXPECT_EQ(perioden(vorbild), (QStringList {"A 02-03", "B 03-03"})) << "the model keeps its own";

    // Into May, the variables moving along.
    const int32_t mai = kopieren([&](TfmKoreFormelD* d) {
        ui.services.ExpectMessage(QStringLiteral("Datumsänderungen auf Variablen übernehmen?"), mrYes);
        d->edMonat->setFocus();
        d->edMonat->selectAll();
        eingabe(d, {"5"});
        // The shift works on stored variables, so the copy has to be written with its own ones
        // first. Moving them earlier could only reach the variables of the model.
        EXPECT_NE(d->FormelID, 0) << "written before its variables move";
    });
    ASSERT_TRUE(Kore::LiesID(f, mai));
    EXPECT_EQ(f.fMonat, 5);
    // May has no formula yet, so the copy starts at 1; in March it came third behind the two
    // existing ones. Both periods moved by two months, B from March to May.
    EXPECT_EQ(f.fSortierung, 1);
    EXPECT_EQ(perioden(mai), (QStringList {"A 04-05", "B 05-05"}));
    EXPECT_EQ(perioden(vorbild), (QStringList {"A 02-03", "B 03-03"}));

    // The next new formula starts in May.
    ui.services.ExpectModal(QStringLiteral("fmKoreFormelD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmKoreFormelD*>(form);
        EXPECT_EQ(d->edMonat->text(), QStringLiteral("5"));
        d->SetModalResult(mrCancel);
    });
    aktivieren(liste);
    liste->lvData->setFocus();
    buchenDTaste(liste, Qt::Key_Insert);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// The formula form opened from the list steps through it, writing the formula it leaves, and
// deletes the formula shown through the list's own question.
TEST_F(KoreFormel_, TheFormulaFormStepsThroughTheListAndDeletesTheFormulaShown)
{
    const int32_t erste = formel(QStringLiteral("A"), {{"A", koart}}, "K1", 1, "Erste");
    const int32_t zweite = formel(QStringLiteral("A"), {{"A", koart}}, "K1", 2, "Zweite");
    QPointer<TfmKoreFormelB> liste = formelListe();
    ASSERT_NE(liste.data(), nullptr);
    aktivieren(liste);
    liste->lvData->selectRow(0);
    liste->lvData->setFocus();
    ui.services.ExpectModal(QStringLiteral("fmKoreFormelD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmKoreFormelD*>(form);
        aktivieren(d);
        ASSERT_EQ(d->FormelID, erste);
        EXPECT_FALSE(d->Leiste->sbPrev->isEnabled());
        feldTippen(d, d->edBezeichnung, QStringLiteral("Erste neu"));
        // Stepping on has to save the changed name without a question. That is checked below in
        // the stored record, since the form already shows the next formula.
        d->Leiste->sbNext->click();
        EXPECT_EQ(d->FormelID, zweite);
        EXPECT_EQ(d->edBezeichnung->text(), QStringLiteral("Zweite"));
        EXPECT_FALSE(d->Leiste->sbNext->isEnabled());
        ui.services.ExpectMessage(
            QStringLiteral("Sollen eventuell bereits erstellte Kore-Buchungen gelöscht (JA) oder auf manuell gebucht (NEIN) umgestellt werden?"), mrYes);
        d->Leiste->nbDelete->click();
        EXPECT_EQ(d->ModalResult(), mrCancel) << "the form closes with its formula";
    });
    buchenDTaste(liste, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    TBaseKoreFormel f;
    ASSERT_TRUE(Kore::LiesID(f, erste));
    EXPECT_EQ(f.LBezeichnung().trimmed(), QStringLiteral("Erste neu")) << "the formula left is written";
    // LiesID returns false when there is no record with the ID, which shows the formula is deleted
    // and not merely gone from the list.
    EXPECT_FALSE(Kore::LiesID(f, zweite));
    EXPECT_EQ(liste->lvData->rowCount(), 1);
}

// Whether a formula is only looked at follows the formula stepped to: stepping from an open month
// onto a locked one closes the editor, stepping back opens it again.
TEST_F(KoreFormel_, StepsOpenOrCloseTheFormulaByTheLockOfItsMonth)
{
    const int32_t maerz = formel(QStringLiteral("A"), {{"A", koart}}, "K1", 1, "März");
    const int32_t april = formel(QStringLiteral("A"), {{"A", koart}}, "K1", 1, "April");
    gebucht([&] {
        TKoreFormel f;
        ASSERT_TRUE(Kore::LiesID(f, april));
        // formel() creates formulas in March, so this one is moved to April afterwards. The lock
        // up to 31 March then covers the first formula and leaves this one open.
        f.fMonat = 4;
        f.GetPB()->Update();
    });
    sperren(datum(2024, 3, 31));
    QPointer<TfmKoreFormelB> liste = formelListe();
    ASSERT_NE(liste.data(), nullptr);
    aktivieren(liste);
    ASSERT_EQ(liste->lvData->rowCount(), 2);
    liste->lvData->selectRow(1);
    liste->lvData->setFocus();
    ui.services.ExpectModal(QStringLiteral("fmKoreFormelD"), [&](TFormBase* form) {
        auto* d = static_cast<TfmKoreFormelD*>(form);
        aktivieren(d);
        // Compares the delete and OK buttons, the name field, the button for new variables and the
        // lock notice with one expected state, so that a control forgotten when stepping is
        // noticed.
        auto offen = [&](bool an, const char* wo) {
            EXPECT_EQ(d->Leiste->nbDelete->isEnabled(), an) << wo;
            EXPECT_EQ(d->nbOk->isEnabled(), an) << wo;
            EXPECT_EQ(d->edBezeichnung->isEnabled(), an) << wo;
            EXPECT_EQ(d->nbNeu->isEnabled(), an) << wo;
            EXPECT_EQ(d->lbBelegdatumssperre->isVisible(), !an) << wo;
        };
        ASSERT_EQ(d->FormelID, april);
        offen(true, "April, open");
        buchenDTasteMit(d, Qt::Key_PageUp, Qt::ControlModifier);
        ASSERT_EQ(d->FormelID, maerz);
        offen(false, "March, locked");
        // Stepping normally saves the formula that is left. For a locked one this must neither
        // fail nor hold the form on it.
        buchenDTasteMit(d, Qt::Key_PageDown, Qt::ControlModifier);
        ASSERT_EQ(d->FormelID, april) << "a locked formula does not hold the editor";
        offen(true, "April again");
        // Editing and saving prove that the form is really usable again, not just that its
        // controls look enabled.
        feldTippen(d, d->edBezeichnung, QStringLiteral("April neu"));
        d->nbOk->setFocus();
        buchenDTaste(d, Qt::Key_Space);
        EXPECT_EQ(d->ModalResult(), mrOk);
    });
    buchenDTaste(liste, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
    TBaseKoreFormel f;
    ASSERT_TRUE(Kore::LiesID(f, april));
    EXPECT_EQ(f.LBezeichnung().trimmed(), QStringLiteral("April neu"));
    ASSERT_TRUE(Kore::LiesID(f, maerz));
    EXPECT_EQ(f.LBezeichnung().trimmed(), QStringLiteral("März"));
}
