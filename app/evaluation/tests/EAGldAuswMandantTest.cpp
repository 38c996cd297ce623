// The evaluation engine on a client with a quarter of vouchers typed in the booking dialog: a
// P&L evaluated by month, cumulated, against the previous year and the budget agrees to the cent
// with independent sums of the same periods; a zero row is filtered, formula columns compute
// between columns, a broken one shows its error, and a booking made afterwards shows in the next
// computation. An evaluation stored as records is computed with its formula rows.

#include "app/evaluation/EAGldAuswResult.h"

#include "app/structures/EAGldFormeln.h"
#include "app/structures/StdGliederungen.h"

#include "app/balancecache/cache/tests/KoreMonatTestdaten.h"
#include "app/balances/tests/SaldenlisteSalden.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/evaluation/tests/AuswertungsBelege.h"
#include "app/evaluation/tests/Zeilenauswahlen.h"

#include "datamodel/records/DMandantKlEAGldAuswertung.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QCoreApplication>

#include <algorithm>
#include <functional>
#include <map>

namespace {

// Debit minus credit of the account's movements dated in [von, bis].
Currency bewegungen(int32_t konto, const QDate& von, const QDate& bis)
{
    // Reads the movement records themselves, so the result does not pass through the evaluation
    // under test. Both range ends count, and an account without a matching movement gives 0. A
    // credit of 9.99 on the revenue account comes back as -9.99, which is why the P&L checks
    // negate the sum.
    Currency r;
    TBaseKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
        const QDate d = b.LBelegdatum().ToDate();
        if (int32_t(b.fKonto_ID) == konto && d >= von && d <= bis)
            b.fSollbuchung ? r += buchenDBetragVon(b) : r -= buchenDBetragVon(b);
    }
    return r;
}

// Builds a column in memory without storing a record. Name and matchcode get the same text; column
// formulas such as "=KUM - BUDGET" find their operands by the matchcode. relJahr shifts the whole
// period: with the evaluation at 31.3.2024, easRelMonat1 and -1 give January to March 2023. The
// formula goes into Formel, not into the record, since no loading step would carry it over.
std::unique_ptr<TEAGldAuswSpalteEx> spalte(const char* name, TEAGliederungSpalteZeit von, int relVon, int relBis, int relJahr = 0,
                                           const char* formel = "", const char* datenArt = "")
{
    auto s = std::make_unique<TEAGldAuswSpalteEx>();
    s->Rec.SBezeichnung(QString::fromLatin1(name));
    s->Rec.SMatchcode(QString::fromLatin1(name));
    s->Rec.SZeitModus_Von_Nr(von);
    s->Rec.fRelMonat_Von = relVon;
    s->Rec.fRelMonat_Bis = relBis;
    s->Rec.fRelJahr = relJahr;
    s->Rec.SDatenArt(QString::fromLatin1(datenArt));
    s->Formel = QString::fromLatin1(formel);
    return s;
}

// Appends parents before their children, depth first, and leaves r itself out. The pointers belong
// to the result tree: they go stale when LoadFromAuswertung builds a new tree, and a filtered
// ReCalc can drop rows, so collect them after that.
void alleZeilen(TEAGldAuswResultRow* r, std::vector<TEAGldAuswResultRow*>& out)
{
    for (int i = 0; i < r->SubRows().Count(); ++i) {
        out.push_back(r->SubRows().GetItem(i));
        alleZeilen(r->SubRows().GetItem(i), out);
    }
}

// A key-figure line with its formula below root.
TEAGliederungEx* formelLinie(TEAGliederungEx* root, const char* bez, const QString& formel)
{
    // The constructor argument places the line below root, and nothing here deletes it. Callers
    // add their lines before root->Speichern(), so that the stored structure contains them.
    auto* n = new TEAGliederungEx(root);
    n->InitAsNewSumme(gtKennzahlen);
    n->Rec().SBezeichnung(QString::fromLatin1(bez));
    n->Formel = formel;
    return n;
}

// A stored evaluation with the structure as its one row; its id.
int32_t auswertungMitZeile(int32_t code, const char* bez, int32_t gliederungID)
{
    // The head record comes first because the row needs its id. gliederungID must belong to a
    // structure that is already stored, so callers run Speichern() before reading fID.
    const int32_t auswID = qktest::MandantTestDb::Insert<TEAGldAuswertung>([&](TEAGldAuswertung& a) {
                               a.fCode = code;
                               a.SBezeichnung(QString::fromUtf8(bez));
                           })->fID;
    qktest::MandantTestDb::Insert<TEAGldAuswZeile>([&](TEAGldAuswZeile& z) {
        z.fEAGldAuswertung_ID = auswID;
        z.fPosIndex = 1;
        z.fEAGliederung_ID = gliederungID;
    });
    return auswID;
}

// Shared steps of the tests. buchen() has to come first: budget() changes month balances that
// exist because something was booked, and the evaluations read the same bookings. The helpers use
// ASSERT, which leaves the helper alone, so a test has to ask HasFatalFailure() before it goes on.
class EAGldAuswMandant : public AuswertungsBuchenD {
protected:
    void TearDown() override
    {
        // The import folder is program-wide state that stdGliederungen() sets. Emptied here, it
        // does not carry over into a later test of the same process.
        ProgImportOrdnerSTD.clear();
        BuchenD::TearDown();
    }
    void buchen()
    {
        // The voucher added after the common ones lies in May 2023, outside January to March 2023.
        // A previous-year column that took in the whole year would show 1007 for the revenue
        // instead of 1000.
        auswertungsBelegeBuchen();
        belegBuchen(rechnungArt, "V3", datum(2023, 5, 1), j2023, {{bank, erloes, "7"}});
    }
    // The program's standard structures, brought in from its import folder.
    void stdGliederungen()
    {
        // Must be set before the update, which reads the structures from this folder. The path is
        // relative to the test executable, so the import files have to lie beside it. A result of
        // 0 means nothing was brought in, and the tests would then have no structure to load.
        ProgImportOrdnerSTD = QCoreApplication::applicationDirPath() + QStringLiteral("/Import/");
        ASSERT_GT(StdGliederungen::UpdateStdGliederungen(StdGliederungen::kBasisStandard), 0);
    }
    // Budgets of the month balances, written through the record class like every budget editor.
    void budget(int32_t konto, int monat, const char* betrag)
    {
        // Stays false if the loop finds no balance. Nothing is inserted here, so an account can
        // get a budget just in a month for which it already has a balance record.
        bool gefunden = false;
        gebucht([&] {
            TSaldoMonat m;
            m.GetPB()->SetStatusFilter({4, 9});
            for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
                if (int32_t(m.fKonto_ID) == konto && m.fJahr == 2024 && m.fMonat == monat && m.fFremdwaehrung_ID == 0) {
                    // The amount replaces the stored budget, while the map below adds up. The two
                    // agree as long as an account gets at most one budget per month.
                    m.fBudget_1 = C(betrag);
                    m.GetPB()->Update();
                    gefunden = true;
                    // Leaves the lambda after the first hit, so one record is changed and the loop
                    // does not step on after its own update.
                    return;
                }
        });
        ASSERT_TRUE(gefunden) << "a month balance of the account in month " << monat;
        // Kept per account without the month. The budget column covers January to March, so the
        // sum fits as long as the tests budget months of that quarter: -90 and -200 make -290 for
        // the revenue.
        budgets[konto] += C(betrag);
    }
    // A voucher typed into a fresh booking dialog after the evaluation was computed.
    void nachtragTippen(const Beleg& beleg)
    {
        // The dialog is opened and reset before typing, so no earlier input gets into the voucher,
        // and pending events are processed so that the fields have settled when the keys arrive.
        oeffnen();
        Application().Guard(dialog, [&] { dialog->nbResetClick(true); });
        QApplication::processEvents();
        tippen(beleg);
        dialog->close();
    }
    // Expected budgets by account id, debit positive like the stored ones. An account missing here
    // counts as 0.
    std::map<int32_t, Currency> budgets;
};

// Compares each cell of the standard P&L with sums taken from the trial balance, the movements and
// the budgets map, then pins a few figures by hand so that an error common to both ways would
// still show.
TEST_F(EAGldAuswMandant, AProfitAndLossByMonthCumulatedPreviousYearAndBudgetAgreesWithIndependentSums)
{
    buchen();
    // A failed ASSERT inside buchen() returns from buchen() alone. Without this check the test
    // would go on with missing vouchers and report misleading differences.
    if (HasFatalFailure())
        return;
    // Revenue budgets are entered as credits, hence negative. The P&L turns the sign, so -90 and
    // -200 appear as 290.
    budget(erloes, 1, "-90");
    budget(erloes, 3, "-200");
    budget(miete, 3, "25");
    stdGliederungen();
    if (HasFatalFailure())
        return;
    TEAGliederungEx guv;
    ASSERT_TRUE(guv.Laden(gtGuV, 1));

    // The position in this list is the index used with Item() below: 0 is the month, 3 the budget,
    // 5 and 6 the two formulas that must fail, 7 the last one. Inserting a column means
    // renumbering the checks.
    std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten;
    spalten.push_back(spalte("MONAT", easRelBisMonat, 0, 0));
    spalten.push_back(spalte("KUM", easRelMonat1, 0, 0));
    spalten.push_back(spalte("VJ", easRelMonat1, 0, 0, -1));
    spalten.push_back(spalte("BUDGET", easRelMonat1, 0, 0, 0, "", "B"));
    spalten.push_back(spalte("ABW", easRelMonat1, 0, 0, 0, "=KUM - BUDGET"));
    spalten.push_back(spalte("KAPUTT", easRelMonat1, 0, 0, 0, "=VJ +* 2"));
    // Names a column to its right, whose value is not there yet when the columns are worked off
    // from left to right. That must give an error, not a silent 0.
    spalten.push_back(spalte("RECHTS", easRelMonat1, 0, 0, 0, "=SPAETER"));
    // Wert is the cell's own balance before the formula. The period equals that of KUM, so both
    // columns must show the same amount.
    spalten.push_back(spalte("SPAETER", easRelMonat1, 0, 0, 0, "=Wert"));
    for (auto& s : spalten)
        s->Rec.fDatumDrucken = true;
    TEAGldAuswResultMgr mgr;
    // The columns move into the manager and are reached through Auswertung().Spalten from here on.
    // The structure is used in place, not copied (the top lines still have &guv as their parent),
    // so guv has to outlive mgr.
    mgr.LoadGliederung(guv, std::move(spalten));
    mgr.LoadFromAuswertung();
    // A day inside the month is enough: the 15th becomes 31 March, and the relative periods count
    // from that month.
    mgr.SetAktuelles_Datum(QDate(2024, 3, 15));
    EXPECT_EQ(mgr.Aktuelles_Datum(), QDate(2024, 3, 31));
    QStringList fortschritt;
    mgr.OnNewWaitText = [&](TEAGldAuswResultMgr& m) { fortschritt << m.CurrWaitText; };
    mgr.ReCalc();
    // One row with eight columns gives eight messages. The third reads "0/1 3/8", so the columns
    // are counted from 1 while the row count starts at 0.
    EXPECT_EQ(fortschritt.size(), 8);
    EXPECT_EQ(fortschritt.value(2), QStringLiteral("0/1 3/8"));
    EXPECT_EQ(mgr.Auswertung().Spalten[0]->BezeichnungDatum, QStringLiteral("3.2024"));
    EXPECT_EQ(mgr.Auswertung().Spalten[2]->BezeichnungDatum, QStringLiteral("1.-3.2023"));

    TEAGldAuswResultRow* root = mgr.Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->RowType, ertKoreInfo) << "one row without heading 4: the root stands for it";
    EXPECT_EQ(root->FormatLevel(), 97);
    ASSERT_GT(root->SubRows().Count(), 0);
    EXPECT_EQ(root->SubRows().GetItem(0)->gld()->Vorgaenger(), &guv) << "the structure's top lines hang under the root";

    // Maps from account id to balance. Accounts may be missing from them, so the loop asks count()
    // before at().
    const auto monat = saldenliste(QDate(2024, 3, 1), QDate(2024, 3, 31));
    const auto kum = saldenliste(QDate(2024, 1, 1), QDate(2024, 3, 31));
    std::vector<TEAGldAuswResultRow*> zeilen;
    alleZeilen(root, zeilen);
    int gefiltert = 0, mitWert = 0;
    for (TEAGldAuswResultRow* r : zeilen) {
        SCOPED_TRACE(r->gld()->BezeichnungEff().toStdString());
        // Has to stop the test on failure, because the checks below reach up to Item(7).
        ASSERT_EQ(r->Items().size(), 8u);
        Currency m, k, vj, b;
        // The list holds the accounts the row stands for, so one and the same sum serves for
        // single lines and for subtotals.
        for (const QString& id : r->gld()->KontoIDListe()) {
            const int32_t konto = id.toInt();
            m += monat.count(konto) ? monat.at(konto) : Currency();
            k += kum.count(konto) ? kum.at(konto) : Currency();
            vj += bewegungen(konto, QDate(2023, 1, 1), QDate(2023, 3, 31));
            b += budgets.count(konto) ? budgets.at(konto) : Currency();
        }
        // The P&L shows credit balances positive.
        EXPECT_EQ(r->Item(0)->Wert, -m);
        EXPECT_EQ(r->Item(1)->Wert, -k);
        EXPECT_EQ(r->Item(2)->Wert, -vj);
        EXPECT_EQ(r->Item(3)->Wert, -b);
        // In the revenue row this is 220.50 - 290 = -69.50. Comparing the cells with each other
        // also covers rows in which one side is 0.
        EXPECT_EQ(r->Item(4)->Wert, r->Item(1)->Wert - r->Item(3)->Wert);
        EXPECT_TRUE(r->Item(4)->Fehler.isEmpty());
        for (int broken : {5, 6}) {
            EXPECT_FALSE(r->Item(broken)->Fehler.isEmpty()) << "a broken column formula shows as an error, column " << broken;
            // A cell with an error holds 0 as its value, so a broken formula cannot keep a zero
            // row from being filtered.
            EXPECT_EQ(r->Item(broken)->Wert, Currency());
        }
        EXPECT_EQ(r->Item(7)->Wert, r->Item(1)->Wert);
        bool nichtNull = false;
        for (int c = 0; c < 8; ++c)
            nichtNull = nichtNull || r->Item(c)->Wert != Currency();
        EXPECT_EQ(r->Filtered, !nichtNull) << "the zero filter marks exactly the rows whose cells are all 0";
        gefiltert += r->Filtered ? 1 : 0;
        mitWert += nichtNull ? 1 : 0;
        EXPECT_FALSE(r->Bezeichnung.isEmpty());
    }
    // Both kinds of row must occur. If all rows were filtered, or none, the comparison in the loop
    // would prove little.
    EXPECT_GT(gefiltert, 0);
    EXPECT_GT(mitWert, 0);
    EXPECT_FALSE(mgr.Fehler().isEmpty());
    EXPECT_TRUE(mgr.Fehler().front().startsWith(QStringLiteral("Formelfehler in Spalte \"KAPUTT\"")));

    // Checked against hand figures too: the revenue of March and of the quarter, last year's
    // quarter, and the budget.
    // The deepest row that takes the revenue account (the only booked account it holds).
    const auto zeileVon = [&](int32_t konto) -> TEAGldAuswResultRow* {
        // Subtotals list the account too, so the first match could be a sum over several accounts.
        // The highest Level wins, and among equals the row met first stays. nullptr means no row
        // takes the account.
        TEAGldAuswResultRow* tiefste = nullptr;
        for (TEAGldAuswResultRow* r : zeilen)
            if (r->gld()->KontoIDListe().contains(QString::number(konto)) && (!tiefste || r->Level > tiefste->Level))
                tiefste = r;
        return tiefste;
    };
    TEAGldAuswResultRow* umsatz = zeileVon(erloes);
    ASSERT_NE(umsatz, nullptr);
    EXPECT_EQ(umsatz->Item(0)->Wert, C("120.50"));
    EXPECT_EQ(umsatz->Item(1)->Wert, C("220.50"));
    EXPECT_EQ(umsatz->Item(2)->Wert, C("1000"));
    EXPECT_EQ(umsatz->Item(3)->Wert, C("290"));
    // The largest amount of the previous-year column, counted from 0 as with Item().
    EXPECT_EQ(mgr.MaxValue(2), C("1000"));

    // A booking typed afterwards shows in the next computation.
    nachtragTippen({"25032024", "1", "R104", "2800", "4000", "9,99", "Nachtrag"});
    // Makes sure the typed voucher really was booked, so that a later mismatch points to the
    // evaluation and not to the dialog.
    ASSERT_EQ(bewegungen(erloes, QDate(2024, 3, 25), QDate(2024, 3, 25)), C("-9.99"));
    // Computes into the existing tree, so umsatz is still valid. March goes from 120.50 to 130.49
    // and the quarter from 220.50 to 230.49, both by 9.99.
    mgr.ReCalc();
    EXPECT_EQ(umsatz->Item(0)->Wert, C("130.49"));
    EXPECT_EQ(umsatz->Item(1)->Wert, C("230.49"));
}

// Takes the route through stored records: the structure is saved, the evaluation and its columns
// are inserted, and Load() reads them back. It then builds the tree a second time, and finally
// loads with an extra structure handed in.
TEST_F(EAGldAuswMandant, AStoredEvaluationComputesItsFormulaRowsAndFiltersItsZeroRows)
{
    buchen();
    if (HasFatalFailure())
        return;
    auto kennz = std::make_unique<TEAGliederungEx>();
    kennz->InitAsNewSumme(gtKennzahlen);
    kennz->Rec().SBezeichnung(QStringLiteral("Kennzahlen"));
    const auto linie = [&](const char* bez, const QString& formel) { return formelLinie(kennz.get(), bez, formel); };
    // The minus makes the credit balance of the revenue positive. "@" followed by the id names the
    // account inside the formula.
    TEAGliederungEx* umsatz = linie("Umsatz", QStringLiteral("=-Saldo(\"@%1\")").arg(erloes));
    // Refers to the line above by its GUID, not by its caption, and doubles it: 120.50 becomes
    // 241.
    linie("Doppelt", QStringLiteral("=%1 * 2").arg(EAGldGUIDIdentifier(umsatz->MyGUID())));
    linie("Nichts", QStringLiteral("=0"));
    kennz->Speichern();

    const int32_t auswID = auswertungMitZeile(7, "Kennzahlen März", kennz->Rec().fID);
    // The records get no time mode, so the defaults apply; with the date at 31 March they give the
    // month alone, 120.50 and not the 220.50 of the quarter.
    const struct {
        int pos;
        const char* mc;
        const char* formel;
    } spalten[] = {{1, "MONAT", ""}, {2, "HAELFTE", "=MONAT / 2"}};
    for (const auto& s : spalten)
        qktest::MandantTestDb::Insert<TEAGldAuswSpalte>([&](TEAGldAuswSpalte& r) {
            r.fEAGldAuswertung_ID = auswID;
            r.fPosIndex = s.pos;
            r.SMatchcode(QString::fromLatin1(s.mc));
            r.SFormel(QString::fromLatin1(s.formel));
            r.fFilterSpalte = true;
        });

    TEAGldAuswResultMgr mgr;
    ASSERT_TRUE(mgr.Load(auswID));
    // An unknown id must be reported as false. The evaluation is loaded again afterwards, so
    // nothing below depends on what a failed Load() leaves in the manager.
    EXPECT_FALSE(mgr.Load(auswID + 100));
    ASSERT_TRUE(mgr.Load(auswID));
    ASSERT_EQ(mgr.Auswertung().Spalten.size(), 2u);
    EXPECT_EQ(mgr.Auswertung().Spalten[1]->Formel, QStringLiteral("=MONAT / 2"));
    mgr.LoadFromAuswertung();
    mgr.SetAktuelles_Datum(QDate(2024, 3, 31));
    mgr.ReCalc();
    TEAGldAuswResultRow* root = mgr.Root();
    // The three lines hang directly under the root, since a single row gets no level of its own.
    ASSERT_EQ(root->SubRows().Count(), 3);
    const struct {
        const char* bez;
        const char* monat;
        bool gefiltert;
    } erwartet[] = {{"Umsatz", "120.50", false}, {"Doppelt", "241", false}, {"Nichts", "0", true}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(erwartet[i].bez);
        const TEAGldAuswResultRow* r = root->SubRows().GetItem(i);
        EXPECT_EQ(r->Bezeichnung, QString::fromLatin1(erwartet[i].bez));
        EXPECT_EQ(r->Item(0)->Wert, C(erwartet[i].monat));
        // Doubles the computed half instead of halving the expected text, so one figure serves
        // both columns: 60.25 * 2 is 120.50.
        EXPECT_EQ(r->Item(1)->Wert * 2, C(erwartet[i].monat));
        EXPECT_EQ(r->Filtered, erwartet[i].gefiltert);
    }
    EXPECT_TRUE(mgr.Fehler().isEmpty()) << mgr.Fehler().join(u'\n').toStdString();
    // The filtered row still counts in Count(), because AusgabeUsesFilter is not set here.
    // GetVisibleCount() leaves it out.
    EXPECT_EQ(root->SubRows().GetVisibleCount(), 2);

    // Built again, the tree reads its structure anew and computes the same.
    mgr.LoadFromAuswertung();
    mgr.ReCalc();
    // Root() is asked again, because the pointer fetched before belongs to the tree that has just
    // been replaced.
    ASSERT_EQ(mgr.Root()->SubRows().Count(), 3);
    EXPECT_EQ(mgr.Root()->SubRows().GetItem(1)->Item(0)->Wert, C("241"));
    // Still one structure after two builds: the rebuild replaces the entry and does not add
    // another.
    EXPECT_EQ(mgr.KennzListe().size(), 1u);

    // A structure handed in becomes a second row under the grand total and heads the print title.
    auto zweite = std::make_unique<TEAGliederungEx>();
    // This structure is never stored and stays owned by the test, which passes a plain pointer. It
    // has to live as long as mgr works with it.
    zweite->InitAsNewSumme(gtKennzahlen);
    zweite->Rec().SBezeichnung(QStringLiteral("Zweite"));
    auto* z = new TEAGliederungEx(zweite.get());
    z->InitAsNewSumme(gtKennzahlen);
    z->Rec().SBezeichnung(QStringLiteral("Fix"));
    z->Formel = QStringLiteral("=1000");
    TEAGldAuswSpalteEx auswahl;
    // Must arrive in the stored row as the primary currency setting, which is checked after
    // loading.
    auswahl.Rec.SDatenArt(QStringLiteral("$"));
    ASSERT_TRUE(mgr.Load(auswID, zweite.get(), &auswahl));
    // The trailing blank belongs to the expected text.
    EXPECT_EQ(mgr.Auswertung().DruckBezeichnung, QStringLiteral("Zweite "));
    ASSERT_EQ(mgr.Auswertung().Zeilen.size(), 2u);
    // Stops on null because the next check reads through the pointer.
    ASSERT_NE(mgr.Auswertung().Zeilen[0]->ZeilenDaten, nullptr);
    EXPECT_TRUE(mgr.Auswertung().Zeilen[0]->ZeilenDaten->Rec.LWaehrung_Primaer());
    mgr.LoadFromAuswertung();
    mgr.ReCalc();
    // The grand total appears as soon as there are two rows. It becomes the root's first child,
    // with the rows one level deeper than before.
    ASSERT_TRUE(mgr.KoreGesamtsummeVorhanden());
    const TEAGldAuswResultRow* gesamt = mgr.Root()->SubRows().GetItem(0);
    ASSERT_EQ(gesamt->SubRows().Count(), 2);
    // 1120.50. The further lines do not enter: adding "Doppelt" with its 241 as well would give
    // 1361.50.
    EXPECT_EQ(gesamt->Item(0)->Wert, C("120.50") + C("1000")) << "the first line of each row";
}

// The line functions beyond the balance reach an evaluation's rows: the terms of a line, the
// client data; a broken call shows as an error, never as 0.
TEST_F(EAGldAuswMandant, KeyFigureRowsReadTheTermsOfTheirAccountsAndTheClientData)
{
    buchen();
    if (HasFatalFailure())
        return;
    auto kennz = std::make_unique<TEAGliederungEx>();
    kennz->InitAsNewSumme(gtKennzahlen);
    kennz->Rec().SBezeichnung(QStringLiteral("Fristen"));
    const auto linie = [&](const char* bez, const QString& formel) { return formelLinie(kennz.get(), bez, formel); };
    // The account reference with its quotes, ready to be put into the formulas.
    const QString bankText = QStringLiteral("\"@%1\"").arg(bank);
    linie("Bank", QStringLiteral("=Saldo(%1)").arg(bankText));
    // Without a basis every account is short-term.
    linie("Kurz", QStringLiteral("=Kurzfristig(%1)").arg(bankText));
    // Both places take the same account, as arg() replaces every %1. All of the balance being
    // short-term, the two terms together must give 0.
    linie("Lang", QStringLiteral("=Langfristig(%1) + Mittelfristig(%1)").arg(bankText));
    // Turns the comparison of texts into a number that a cell can show: 1 if the client's name
    // matches, 2 if not.
    linie("Firma", QStringLiteral("=Wenn(System.FirmenStamm.Name_1 = \"%1\", 1, 2)").arg(firmenStamm->LName_1()));
    // Called with a single argument, unlike the two-argument call for a cost centre and a cost
    // type in the next test. It has to end up in the error list.
    linie("Falsch", QStringLiteral("=KstSaldo(\"x\")"));
    kennz->Speichern();

    const int32_t auswID = auswertungMitZeile(8, "Fristen", kennz->Rec().fID);
    qktest::MandantTestDb::Insert<TEAGldAuswSpalte>([&](TEAGldAuswSpalte& r) {
        r.fEAGldAuswertung_ID = auswID;
        r.fPosIndex = 1;
        r.SMatchcode(QStringLiteral("MONAT"));
    });
    TEAGldAuswResultMgr mgr;
    ASSERT_TRUE(mgr.Load(auswID));
    mgr.LoadFromAuswertung();
    mgr.SetAktuelles_Datum(QDate(2024, 3, 31));
    mgr.ReCalc();
    TEAGldAuswResultRow* root = mgr.Root();
    ASSERT_EQ(root->SubRows().Count(), 5);
    const Currency bankWert = root->SubRows().GetItem(0)->Item(0)->Wert;
    // Without this check the next one could pass as 0 = 0 and say nothing about the short-term
    // part.
    EXPECT_NE(bankWert, Currency());
    EXPECT_EQ(root->SubRows().GetItem(1)->Item(0)->Wert, bankWert);
    EXPECT_EQ(root->SubRows().GetItem(2)->Item(0)->Wert, Currency());
    EXPECT_EQ(root->SubRows().GetItem(3)->Item(0)->Wert, C("1"));
    // One broken line and one column make one message. The other four lines must compute in spite
    // of it, and the message names the line.
    ASSERT_EQ(mgr.Fehler().size(), 1) << mgr.Fehler().join(u'\n').toStdString();
    EXPECT_TRUE(mgr.Fehler().front().contains(QStringLiteral("Falsch"))) << mgr.Fehler().front().toStdString();
}

// Cost quantities are kept in the euro half of the balance cache alone; a stored evaluation shows
// them in a column by cost type whichever currency half its row selection reads: none stored (the
// primary half), the plain selection (euros) and the primary currency box; so does a quantity
// column.
TEST_F(EAGldAuswMandant, CostQuantitiesShowInAColumnByCostTypeWhateverCurrencyHalfTheRowReads)
{
    const int32_t material = KostenartInStueck();
    const int32_t buero = KoreStammAnlegen<TBaseKostenstelle>("K1", "Büro");
    const int32_t zentrale = KoreStammAnlegen<TBaseProfitcenter>("P1", "Zentrale");
    const auto c = [](const char* t) { return Currency::FromString(QString::fromLatin1(t)); };
    // Two months of the same cost centre and cost type: values of 50 and 25 make 75, quantities of
    // 4 and 3 make 7.
    TKoreMonatTestdaten {buero, 0, material, zentrale, 2024, 2, c("50"), Currency(), Currency(), c("4")}.Einfuegen();
    TKoreMonatTestdaten {buero, 0, material, zentrale, 2024, 3, c("25"), Currency(), Currency(), c("3")}.Einfuegen();

    auto kennz = std::make_unique<TEAGliederungEx>();
    kennz->InitAsNewSumme(gtKennzahlen);
    kennz->Rec().SBezeichnung(QStringLiteral("Mengen"));
    const auto linie = [&](const char* bez, const QString& formel) { return formelLinie(kennz.get(), bez, formel); };
    // The first line asks for the pieces of this cost type, the second for those of all, the third
    // for the cost centre's value. With one cost type booked, the first two agree.
    linie("Stück", QStringLiteral("=MengeGld(\"@K%1\", \"Stk\")").arg(material));
    linie("Alle Stück", QStringLiteral("=Menge(\"Stk\")"));
    linie("Kosten", QStringLiteral("=KstSaldo(%1, \"@K%2\")").arg(buero).arg(material));
    kennz->Speichern();
    const int32_t auswID = auswertungMitZeile(9, "Mengen", kennz->Rec().fID);
    // The second column reads the quantities where the first reads the values.
    for (const char* datenArt : {"", "M"})
        qktest::MandantTestDb::Insert<TEAGldAuswSpalte>([&](TEAGldAuswSpalte& r) {
            // An empty datenArt makes the first column, "M" the second. Testing the first
            // character tells them apart.
            r.fEAGldAuswertung_ID = auswID;
            r.fPosIndex = *datenArt ? 2 : 1;
            r.SMatchcode(QString::fromLatin1(*datenArt ? "MENGE" : "JAHR"));
            // Starts the period in January, so that February and March are both inside. The month
            // alone would show 3 pieces and 25.
            r.SZeitModus_Von_Nr(easRelJaenner);
            r.SExtKoreAusZeile_Nr(eskKoart);
            r.SDatenArt(QString::fromLatin1(datenArt));
        });

    // The callback runs for the row selections named above and expects the same figures from all
    // of them. A quantity looked up in the wrong currency half would show up as 0.
    JeZeilenauswahlBerechnen(auswID, QDate(2024, 3, 31), [](TEAGldAuswResultRow& root) {
        ASSERT_EQ(root.SubRows().Count(), 3);
        // February's and March's pieces and costs of the cost centre; its pieces in the quantity column.
        const char* erwartet[] = {"7", "7", "75"};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            ASSERT_GE(root.SubRows().GetItem(i)->Items().size(), 2u);
            EXPECT_EQ(root.SubRows().GetItem(i)->Item(0)->Wert, C(erwartet[i]));
            // Even the line that gives 75 as a value shows 7 here, because the column's data kind
            // decides what the cost centre call reads.
            EXPECT_EQ(root.SubRows().GetItem(i)->Item(1)->Wert, C("7"));
        }
    });
}

// System.ZeileInfo describes the row being computed. The small tree has one sum with two account
// lines, so account number, id list, position and level can each be predicted.
TEST_F(EAGldAuswMandant, ColumnFormulasReadTheAccountsOfTheirRowThroughTheRowInfo)
{
    buchen();
    if (HasFatalFailure())
        return;
    TEAGliederungEx guv;
    guv.InitAsNewSumme(gtGuV);
    guv.Rec().SBezeichnung(QStringLiteral("GuV"));
    auto* summe = new TEAGliederungEx(&guv);
    summe->InitAsNewSumme(gtGuV);
    summe->Rec().SBezeichnung(QStringLiteral("Betrieb"));
    for (int32_t konto : {erloes, miete}) {
        auto* z = new TEAGliederungEx(summe);
        z->InitAsNewSumme(gtGuV);
        // Marks the line as one that stands for an account. The search below uses the same flag to
        // tell the two account rows from the sum.
        z->Rec().fIstDaten = true;
        z->Rec().fKonto_ID = konto;
    }
    std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten;
    spalten.push_back(spalte("WERT", easRelMonat1, 0, 0));
    spalten.push_back(spalte("KTO", easRelMonat1, 0, 0, 0, "=System.ZeileInfo.KontoCode"));
    spalten.push_back(spalte("IDS", easRelMonat1, 0, 0, 0, "=System.ZeileInfo.Konto_IDs"));
    // Packs two numbers into one: the second line on level 2 gives 2 + 2 * 10 = 22, the sum as the
    // first line on level 1 gives 11.
    spalten.push_back(spalte("POS", easRelMonat1, 0, 0, 0, "=System.ZeileInfo.Position + System.ZeileInfo.Level * 10"));
    TEAGldAuswResultMgr mgr;
    mgr.LoadGliederung(guv, std::move(spalten));
    mgr.LoadFromAuswertung();
    mgr.SetAktuelles_Datum(QDate(2024, 3, 31));
    const QString ids = QStringLiteral("%1,%2").arg(erloes).arg(miete);
    // Rows are computed children first; a row without account keeps the number of the last
    // account row before it.
    const struct {
        int32_t konto; // 0: the sum
        const char* ktonr;
        QString ids;
        const char* pos;
    } erwartet[] = {{erloes, "4000", QString::number(erloes), "21"}, {miete, "7400", QString::number(miete), "22"}, {0, "7400", ids, "11"}};
    // The second run starts with whatever row the first one left behind. The results must not
    // differ because of it.
    for (int lauf = 0; lauf < 2; ++lauf) {
        SCOPED_TRACE(lauf);
        mgr.ReCalc();
        EXPECT_TRUE(mgr.Fehler().isEmpty()) << mgr.Fehler().join(u'\n').toStdString();
        std::vector<TEAGldAuswResultRow*> zeilen;
        alleZeilen(mgr.Root(), zeilen);
        ASSERT_EQ(zeilen.size(), 3u);
        for (const auto& e : erwartet) {
            SCOPED_TRACE(e.ktonr);
            const auto it = std::find_if(zeilen.begin(), zeilen.end(), [&](TEAGldAuswResultRow* r) {
                return e.konto ? r->gld()->Rec().fIstDaten && r->gld()->Rec().fKonto_ID == e.konto : !r->gld()->Rec().fIstDaten;
            });
            ASSERT_NE(it, zeilen.end());
            // Account number and id list are text and arrive in StrWert, while the position is a
            // number in Wert.
            EXPECT_EQ((*it)->Item(1)->StrWert, QString::fromLatin1(e.ktonr));
            EXPECT_EQ((*it)->Item(2)->StrWert, e.ids);
            EXPECT_EQ((*it)->Item(3)->Wert, C(e.pos));
        }
    }
}

TEST_F(EAGldAuswMandant, APageHeadingReadingTheRowInfoKeepsTheAccountOfARowTheFilterRemoved)
{
    buchen();
    if (HasFatalFailure())
        return;
    // The last account line of the group has no balance: the filtered output drops its row, and
    // no row asked after that names it any more.
    const int32_t leer = konto("7999", saAufwand);
    TEAGliederungEx guv;
    guv.InitAsNewSumme(gtGuV);
    guv.Rec().SBezeichnung(QStringLiteral("GuV"));
    // A line without account that every pass visits first.
    auto* kennzahl = new TEAGliederungEx(&guv);
    kennzahl->InitAsNewSumme(gtGuV);
    kennzahl->Rec().SBezeichnung(QStringLiteral("Kennzahl"));
    // A constant other than 0 keeps the line in the filtered output. Being first, it shows what
    // the heading reads before any account row.
    kennzahl->Formel = QStringLiteral("=1");
    auto* summe = new TEAGliederungEx(&guv);
    summe->InitAsNewSumme(gtGuV);
    summe->Rec().SBezeichnung(QStringLiteral("Betrieb"));
    // Below the top level, where the filtered output removes rows.
    auto* gruppe = new TEAGliederungEx(summe);
    gruppe->InitAsNewSumme(gtGuV);
    gruppe->Rec().SBezeichnung(QStringLiteral("Gruppe"));
    // The empty account comes last on purpose. If its removed row still counted, the sums would be
    // headed 7999 instead of 7400.
    for (int32_t k : {erloes, miete, leer}) {
        auto* z = new TEAGliederungEx(gruppe);
        z->InitAsNewSumme(gtGuV);
        z->Rec().fIstDaten = true;
        z->Rec().fKonto_ID = k;
    }
    std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten;
    spalten.push_back(spalte("WERT", easRelMonat1, 0, 0));
    spalten.push_back(spalte("VJ", easRelMonat1, 0, 0, -1));
    for (auto& s : spalten)
        s->Rec.fFilterSpalte = true;
    TEAGldAuswResultMgr mgr;
    mgr.LoadGliederung(guv, std::move(spalten));
    // The leading "=" makes the heading a formula, evaluated per row. It is set before the tree is
    // built.
    mgr.Auswertung().SeitenUeberschrift[0] = QStringLiteral("=\"Konto \" + System.ZeileInfo.KontoCode");
    mgr.LoadFromAuswertung();
    mgr.SetAktuelles_Datum(QDate(2024, 3, 31));
    // Set before ReCalc(), so that the computation itself takes the filtered rows out of the tree
    // and does not merely mark them.
    mgr.AusgabeUsesFilter = true;
    mgr.ReCalc();
    EXPECT_TRUE(mgr.Fehler().isEmpty()) << mgr.Fehler().join(u'\n').toStdString();
    std::vector<TEAGldAuswResultRow*> zeilen;
    alleZeilen(mgr.Root(), zeilen);
    // Kennzahl, Betrieb, Gruppe, 4000 and 7400. The rows are collected after ReCalc(), as the one
    // for 7999 is gone by then.
    ASSERT_EQ(zeilen.size(), 5u) << "the line, the sums and the two accounts with a balance";
    for (const TEAGldAuswResultRow* r : zeilen) {
        SCOPED_TRACE(r->GldBezeichnung().toStdString());
        const int32_t k = r->gld()->Rec().fIstDaten ? r->gld()->Rec().fKonto_ID : 0;
        // The line visited first in each pass has no account before it; the sums keep the last
        // account that is still shown.
        const QString erwartet = k == erloes ? QStringLiteral("Konto 4000")
                                 : k == miete ? QStringLiteral("Konto 7400")
                                 : r->gld() == kennzahl ? QStringLiteral("Konto ")
                                                        : QStringLiteral("Konto 7400");
        EXPECT_EQ(r->SeitenUeberschrift[0], erwartet);
    }
}

// Runs the same check before and after a booking. The second pass shows that a new computation
// takes up new movements and keeps its rows.
TEST_F(EAGldAuswMandant, ABalanceSheetAgainstThePreviousYearAgreesWithTheTrialBalanceAndTheMovements)
{
    buchen();
    if (HasFatalFailure())
        return;
    stdGliederungen();
    if (HasFatalFailure())
        return;
    TEAGliederungEx bilanz;
    ASSERT_TRUE(bilanz.Laden(gtBilanz, 1));
    std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten;
    spalten.push_back(spalte("STAND", easRelMonat1, 0, 0));
    spalten.push_back(spalte("VJ", easRelMonat1, 0, 0, -1));
    spalten.push_back(spalte("DIFF", easRelMonat1, 0, 0, 0, "=STAND - VJ"));
    TEAGldAuswResultMgr mgr;
    mgr.LoadGliederung(bilanz, std::move(spalten));
    mgr.LoadFromAuswertung();
    mgr.SetAktuelles_Datum(QDate(2024, 3, 31));
    // Every row of both sides against the trial balance and last year's movements; returns the
    // rows that take the bank account.
    const auto pruefen = [&] {
        // Computes and reads the trial balance afresh on each call, so the lambda fits both before
        // and after the typed voucher. It uses EXPECT throughout, since ASSERT cannot leave a
        // function that returns a value.
        mgr.ReCalc();
        const auto stand = saldenliste(QDate(2024, 1, 1), QDate(2024, 3, 31));
        // The assets show debit balances positive, the liabilities credit balances.
        const std::pair<TEAGliederungEx*, int> seiten[] = {{bilanz.Lebende()[0], 1}, {bilanz.Lebende()[1], -1}};
        std::vector<TEAGldAuswResultRow*> zeilen, mitBank;
        alleZeilen(mgr.Root(), zeilen);
        int geprueft = 0;
        for (TEAGldAuswResultRow* r : zeilen) {
            // Climbs from the row's line to the top to find its side. 0 means it belongs to
            // neither, as with a line above both, and no sign could be given for it.
            int vorzeichen = 0;
            for (const auto& [seite, v] : seiten)
                for (const TEAGliederungEx* g = r->gld(); g; g = g->Vorgaenger())
                    if (g == seite)
                        vorzeichen = v;
            if (vorzeichen == 0)
                continue;
            SCOPED_TRACE(r->gld()->BezeichnungEff().toStdString());
            Currency jetzt, vorjahr;
            for (const QString& id : r->gld()->KontoIDListe()) {
                const int32_t konto = id.toInt();
                jetzt += stand.count(konto) ? stand.at(konto) : Currency();
                vorjahr += bewegungen(konto, QDate(2023, 1, 1), QDate(2023, 3, 31));
            }
            EXPECT_EQ(r->Item(0)->Wert, jetzt * vorzeichen);
            EXPECT_EQ(r->Item(1)->Wert, vorjahr * vorzeichen);
            EXPECT_EQ(r->Item(2)->Wert, r->Item(0)->Wert - r->Item(1)->Wert);
            if (r->gld()->KontoIDListe().contains(QString::number(bank)))
                mitBank.push_back(r);
            ++geprueft;
        }
        // Guards against a loop that skipped nearly everything and so had nothing to compare.
        EXPECT_GT(geprueft, 10);
        EXPECT_TRUE(mgr.Fehler().isEmpty()) << mgr.Fehler().join(u'\n').toStdString();
        return mitBank;
    };
    const std::vector<TEAGldAuswResultRow*> mitBank = pruefen();
    ASSERT_FALSE(mitBank.empty());
    // The amounts are copied because the next ReCalc() writes into the same cells.
    std::vector<Currency> vorher;
    for (const TEAGldAuswResultRow* r : mitBank)
        vorher.push_back(r->Item(0)->Wert);

    // A voucher typed afterwards: the next computation agrees again and the bank rows moved by it.
    nachtragTippen({"28032024", "1", "R105", "2800", "4000", "5,55", "Nachtrag Bilanz"});
    ASSERT_EQ(bewegungen(bank, QDate(2024, 3, 28), QDate(2024, 3, 28)), C("5.55"));
    const std::vector<TEAGldAuswResultRow*> danach = pruefen();
    // The same row objects in the same order. This is what allows the old and new amounts to be
    // paired by index below.
    ASSERT_EQ(danach, mitBank);
    for (size_t i = 0; i < mitBank.size(); ++i)
        EXPECT_EQ(mitBank[i]->Item(0)->Wert - vorher[i], C("5.55")) << mitBank[i]->gld()->BezeichnungEff().toStdString();
}

// Checks the widening of columns twice: first the list of columns with their periods, then the
// computed amounts, where months and quarters must add up to the same year.
TEST_F(EAGldAuswMandant, ColumnsPrintedBySinglePeriodsBecomeOneColumnPerMonthOrQuarterOfTheirRange)
{
    buchen();
    if (HasFatalFailure())
        return;
    stdGliederungen();
    if (HasFatalFailure())
        return;
    TEAGliederungEx guv;
    ASSERT_TRUE(guv.Laden(gtGuV, 1));

    std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten;
    spalten.push_back(spalte("KUM", easRelMonat1, 0, 0));
    // Without fEinzelnMitSumme the column gives way to its months. The quarterly one sets that
    // flag too and therefore stays behind its quarters.
    spalten.back()->Rec.fEinzelnDrucken = true;
    spalten.push_back(spalte("Q", easRelMonat1, 0, 0));
    spalten.back()->Rec.fQuartalsweise = true;
    spalten.back()->Rec.fEinzelnDrucken = spalten.back()->Rec.fEinzelnMitSumme = true;
    spalten.push_back(spalte("VJ", easRelMonat1, 0, 0, -1));
    for (auto& s : spalten)
        s->Rec.fDatumDrucken = true;
    TEAGldAuswResultMgr mgr;
    mgr.LoadGliederung(guv, std::move(spalten));
    // Set before the tree is built, as the widening depends on the range: December yields twelve
    // months and four quarters, where March would yield three and one.
    mgr.SetAktuelles_Datum(QDate(2024, 12, 31));
    mgr.LoadFromAuswertung();
    mgr.LoadFromAuswertung(); // a second tree widens nothing again

    // January to December of the cumulated column in its place (the column itself goes), then
    // the four quarters followed by the quarterly column as their sum, then the untouched one.
    const auto& s = mgr.Auswertung().Spalten;
    ASSERT_EQ(s.size(), 12u + 4u + 1u + 1u);
    // Twelve months at 0 to 11 and four quarters at 12 to 15 put the kept sum column at 16 and the
    // previous year at 17.
    const TEAGldAuswSpalteEx* quartale = s[16].get();
    EXPECT_EQ(quartale->Rec.LMatchcode(), QStringLiteral("Q"));
    EXPECT_FALSE(quartale->NurEinQuartalBzwMonat);
    EXPECT_EQ(s[17]->Rec.LMatchcode(), QStringLiteral("VJ"));
    EXPECT_EQ(s[17]->ErweitertVonParent, nullptr);
    for (int m = 0; m < 12; ++m) {
        SCOPED_TRACE(m);
        EXPECT_TRUE(s[size_t(m)]->NurEinQuartalBzwMonat);
        EXPECT_EQ(s[size_t(m)]->ErweitertVonParent, nullptr) << "its column was removed";
        const QDate erster(2024, m + 1, 1);
        // One month on and one day back gives the month's end whatever its length: for February,
        // 1.3.2024 less a day is 29.2.2024.
        EXPECT_EQ(mgr.BerechneVonBisDatum(*s[size_t(m)]), std::make_pair(erster, erster.addMonths(1).addDays(-1)));
    }
    for (int q = 0; q < 4; ++q) {
        SCOPED_TRACE(q);
        EXPECT_EQ(s[size_t(12 + q)]->ErweitertVonParent, quartale);
        // The quarters start in months 1, 4, 7 and 10; the third runs from 1 July to 30 September.
        const QDate erster(2024, 3 * q + 1, 1);
        EXPECT_EQ(mgr.BerechneVonBisDatum(*s[size_t(12 + q)]), std::make_pair(erster, erster.addMonths(3).addDays(-1)));
    }

    mgr.ReCalc();
    std::vector<TEAGldAuswResultRow*> zeilen;
    alleZeilen(mgr.Root(), zeilen);
    bool erloesGesehen = false;
    for (TEAGldAuswResultRow* r : zeilen) {
        if (!r->gld()->KontoIDListe().contains(QString::number(erloes)))
            continue;
        SCOPED_TRACE(r->gld()->BezeichnungEff().toStdString());
        erloesGesehen = true;
        Currency summe;
        for (int q = 0; q < 4; ++q)
            summe += r->Item(12 + q)->Wert;
        EXPECT_EQ(r->Item(16)->Wert, summe) << "the quarterly column sums its quarters";
        Currency jahr;
        for (int m = 0; m < 12; ++m)
            jahr += r->Item(m)->Wert;
        // Twelve months and four quarters cover the same year, so a gap or an overlap between the
        // periods would make the two sums differ.
        EXPECT_EQ(jahr, summe);
        EXPECT_NE(summe, Currency()) << "the revenue was booked in 2024";
    }
    // If no row took the revenue account, the loop would have checked nothing and the test would
    // still pass.
    EXPECT_TRUE(erloesGesehen);
}

} // namespace
