// The voucher header: its document numbers, entry numbers, checks, balance and removal.

#include "SaldoFixture.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlJournal.h"

#include "base/utils/MinMax.h"

#include "datamodel/records/tests/RelationenHelfer.h"

#include <vector>

namespace {

// Builds vouchers in a test database and checks how the header numbers, validates, balances, reads
// and removes them. The helpers work from the top down: belegart stores a document type, kopf a
// header of that type, zeile a line under the header and bewegung a movement under the line, with
// the returned IDs linking the steps; ausgabe runs the whole chain. Headers are normally written
// inside gebucht, because an insert outside a transaction is refused. Results are mostly read back
// through lesen, so that the stored record is judged and not the object that wrote it. Some tests
// swap global hooks and switches, which have to be back in place before the next test.
class JournalHeaderTest : public SaldoFixture {
protected:
    void TearDown() override
    {
        // These hooks are globals, and the lock test fills them with lambdas that capture its
        // local vectors by reference. Left in place, a later test would write into vectors that no
        // longer exist.
        JournalLogMeldung = nullptr;
        JournalBelegSperre = nullptr;
        // Switched on by the removal test; it is global too and would otherwise make later
        // removals run the balance check.
        SaldenPruefungEingeschaltet = false;
        SaldoFixture::TearDown();
    }

    // Stores a document type and returns its ID. The code also serves as the description, and
    // tests that need several types give each one its own code.
    int32_t belegart(int32_t code, bool numerisch, bool umUndNach = false, TBelegtyp art = btStandard)
    {
        TBelegart b;
        b.Init();
        b.fCode = code;
        b.SBezeichnung(QString::number(code));
        b.fBelegnummerNumerisch = numerisch;
        b.fUm_Und_Nachbuchungen = umUndNach;
        b.SArt_Nr(art);
        // An EXPECT and not an ASSERT, because the fatal form returns without a value and does not
        // compile in a function that returns one. The same holds for kopf and bewegung.
        EXPECT_EQ(einfuegen(b), 0);
        return b.fID;
    }

    // A header of a document type stored the way the booking window does: inside a transaction.
    int32_t kopf(int32_t art, const QString& nummer, TDateTime beleg, int32_t benutzer = 1)
    {
        // An empty number on a numeric type makes the insert take the next free one; a given
        // number is kept. The fiscal year is fixed to 2024, so a date outside it makes the insert
        // throw.
        TJournalHeader h;
        h.Init();
        h.fBelegart_ID = art;
        h.fBuchungsjahr_ID = j2024;
        h.fBenutzer_ID = benutzer;
        h.SBelegdatum(beleg);
        h.SBelegnummer(nummer);
        // A refused insert throws EValidationViolation out of this helper. The lock date test
        // relies on that and catches it around the call.
        gebucht([&] { h.GetPB()->Insert(); });
        EXPECT_EQ(h.GetPB()->status(), 0);
        return h.fID;
    }
    // Loads a header by its ID into a fresh object, so nothing cached or changed in an earlier
    // object can hide what is stored. The status is not checked here; an ID that does not exist
    // shows in the values the caller compares.
    static std::unique_ptr<TJournalHeader> lesen(int32_t id)
    {
        auto h = std::make_unique<TJournalHeader>();
        h->SetKeyID(id);
        h->GetPB()->Curr();
        return h;
    }

    // Stores a line through the base record, with sort and split number exactly as given. Tests
    // can therefore choose gaps, a split number of 0 or an order that differs from the order of
    // insertion.
    int32_t zeile(int32_t kopfID, int32_t sort, int16_t split = 1)
    {
        return qktest::MandantTestDb::Insert<TBaseJournalZeile>([&](TBaseJournalZeile& z) {
                   z.fJouHead_ID = kopfID;
                   z.fBuchungsjahr_ID = j2024;
                   z.SJournalart_Nr(jaFibu);
                   z.fhauptZeileSort = sort;
                   z.finSplitt_Nummer = split;
               })
            ->fID;
    }
public:
    // Public and static because journalRoheBewegung, a free function outside the class, shares it
    // with bewegung. It fills the fields only: inserting is up to the caller, and so are the
    // fiscal year and the document date, which are not set here.
    static void bewegungFuellen(TBaseKontoBewegung& m, int32_t kopfID, int32_t zeileID, int32_t konto, int32_t waehrung,
                                bool soll, TKontoart art, TBuchtyp typ, TBetragstyp betragstyp, Currency netto, Currency mwst)
    {
        m.fJouHead_ID = kopfID;
        m.fJouZeile_ID = zeileID;
        m.fKonto_ID = konto;
        m.SKontoart_Nr(art);
        m.fSollbuchung = soll;
        m.SBuchungstyp_Nr(typ);
        m.SBetragstyp_Nr(betragstyp);
        m.fWaehrung_1_ID = waehrung;
        m.SWaehrung_Auto_Nr(aeNicht);
        // One amount goes into all three currency fields, so a test gets the same figure whichever
        // of them a reader uses.
        m.fNetto_KB = m.fNetto_KB_Euro = m.fNetto_KB_Fremd = netto;
        m.fMwst_KB = m.fMwst_KB_Euro = m.fMwst_KB_Fremd = mwst;
    }

protected:
    // A movement written as a posting writes it: with its balances, inside a transaction.
    int32_t bewegung(int32_t kopfID, int32_t zeileID, int32_t konto, const char* betrag, bool soll)
    {
        // Uses the full record class, whose insert also carries the amount into the month
        // balances. The fixed date of 1 February 2024 is the reason why the tests ask MonatsSaldo
        // for month 2 of 2024. The whole amount is booked as net with no VAT.
        TKontoBewegung m;
        m.Init();
        bewegungFuellen(m, kopfID, zeileID, konto, eur, soll, kaSachkonto, btHaupt, btBrutto, C(betrag), Currency());
        m.fBuchungsjahr_ID = j2024;
        m.SBelegdatum(datum(2024, 2, 1));
        gebucht([&] { m.GetPB()->Insert(); });
        EXPECT_EQ(m.GetPB()->status(), 0);
        return m.fID;
    }
    // A voucher of one line: expense 7000 on the debit side, bank 2800 on the credit side.
    struct Ausgabe {
        // Tests unpack these IDs by position as header, line, expense and bank. All four have the
        // same type, so a changed order would still compile and silently mix them up.
        int32_t kopf, zeile, aufwand, bank;
    };
    // The two sides are given separately so that a voucher can be left unbalanced: "120" and "100"
    // leave 20 open on the debit side. The document type takes code 1, so tests that add further
    // types use other codes.
    Ausgabe ausgabe(const char* soll, const char* haben)
    {
        Ausgabe a;
        a.aufwand = kontoVon(sachkonto("7000"));
        a.bank = kontoVon(sachkonto("2800"));
        a.kopf = kopf(belegart(1, false), QStringLiteral("1"), datum(2024, 2, 1));
        a.zeile = zeile(a.kopf, 1);
        bewegung(a.kopf, a.zeile, a.aufwand, soll, true);
        bewegung(a.kopf, a.zeile, a.bank, haben, false);
        return a;
    }
    // Counts the records of one voucher by walking the header key from the position found for it.
    // The comparison of the header ID ends the walk at the next voucher's records, which would
    // otherwise be counted as well.
    template <class R>
    static int anzahl(int32_t kopfID)
    {
        R r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyRJournal_Header(kopfID);
        int n = 0;
        for (r.GetPB()->Get(9); r.GetPB()->status() == 0 && r.fJouHead_ID == kopfID; r.GetPB()->Next())
            ++n;
        return n;
    }
};

TEST_F(JournalHeaderTest, DocumentNumbersAreStoredPaddedForNumericTypesAndShownPlain)
{
    // Types with the second flag set are padded with the first character of MaxACSString instead
    // of '#'.
    const QChar h = MaxACSString().at(0);
    struct Fall {
        bool numerisch, umUndNach;
        QString eingabe, gespeichert;
    };
    // Padding fills up to 20 characters: "42" gets 18 fill characters in front. An entry of 21
    // digits loses its first digit and keeps the last 20. A type that is not numeric stores the
    // entry unchanged.
    const std::vector<Fall> faelle {
        {true, false, "42", QString(18, '#') + "42"},
        {true, true, "42", QString(18, h) + "42"},
        {false, false, "R-42", "R-42"},
        {true, false, "123456789012345678901", "23456789012345678901"},
    };
    int32_t code = 10;
    for (const Fall& f : faelle) {
        TJournalHeader k;
        k.Init();
        k.fBelegart_ID = belegart(++code, f.numerisch, f.umUndNach);
        k.SBelegnummer(f.eingabe);
        EXPECT_EQ(k.LBelegnummer_Alt(), f.gespeichert) << f.eingabe.toStdString();
        // The shown number is the entry again once the padding is gone. Only the 21-digit case
        // differs: the cut digit cannot come back, so the 20 stored digits are shown.
        EXPECT_EQ(k.LBelegnummer(), f.gespeichert.size() == 20 && f.eingabe.size() > 20 ? f.gespeichert : f.eingabe);
    }
}

TEST_F(JournalHeaderTest, NextDocumentNumberCountsOnOrSharesTheBankDay)
{
    const int32_t bank = belegart(1, false, false, btBank);
    // This header is never stored; it only asks for the next number, which is derived from the
    // vouchers already in the database.
    TJournalHeader h;
    TBelegart art;
    art.SetKeyID(bank);
    art.GetPB()->Curr();
    EXPECT_EQ(h.NextBelegNr(nullptr, true, datum(2024, 3, 1), 0), QStringLiteral("1")) << "no document type";
    EXPECT_EQ(h.NextBelegNr(&art, true, datum(2024, 3, 1), 0), QStringLiteral("1")) << "no voucher of the type yet";
    // The leading zero matters: counting on from "0815" has to give "0816" and not "816".
    kopf(bank, QStringLiteral("0815"), datum(2024, 3, 1));
    EXPECT_EQ(h.NextBelegNr(&art, true, datum(2024, 3, 1), 0), QStringLiteral("0815")) << "same bank day";
    EXPECT_EQ(h.NextBelegNr(&art, true, datum(2024, 3, 2), 0), QStringLiteral("0816"));
    // With the second argument false the shared bank day does not apply, so even the same date
    // counts on.
    EXPECT_EQ(h.NextBelegNr(&art, false, datum(2024, 3, 1), 0), QStringLiteral("0816")) << "by number, not by day";
    EXPECT_EQ(h.NextBelegNr(&art, true, datum(2025, 3, 1), 0), QStringLiteral("1")) << "another fiscal year";
}

TEST_F(JournalHeaderTest, EntryAndDocumentNumbersAreTakenInsideTheInsertTransaction)
{
    const int32_t er = belegart(1, true);
    // Complete apart from the surrounding transaction, so the missing transaction is what makes
    // the insert fail. The ID must stay 0, as for a header that was never stored.
    TJournalHeader ausserhalb;
    ausserhalb.Init();
    ausserhalb.fBelegart_ID = er;
    ausserhalb.fBuchungsjahr_ID = j2024;
    ausserhalb.SBelegdatum(datum(2024, 2, 1));
    EXPECT_THROW(ausserhalb.GetPB()->Insert(), EValidationViolation);
    EXPECT_EQ(ausserhalb.fID, 0);

    // All three headers come without a number, so the insert has to assign one. The third belongs
    // to user 2, whose entry numbers start at 1 again although user 1 has already reached 2.
    const int32_t a = kopf(er, QString(), datum(2024, 2, 1));
    const int32_t b = kopf(er, QString(), datum(2024, 2, 2));
    const int32_t c = kopf(er, QString(), datum(2024, 2, 2), 2);
    EXPECT_EQ(lesen(a)->LBelegnummer(), QStringLiteral("1"));
    EXPECT_EQ(lesen(b)->LBelegnummer(), QStringLiteral("2")) << "a second voucher never gets the same number";
    EXPECT_EQ(int32_t(lesen(a)->fZeilennummer), 1);
    EXPECT_EQ(int32_t(lesen(b)->fZeilennummer), 2);
    EXPECT_EQ(int32_t(lesen(c)->fZeilennummer), 1) << "entry numbers count per user";
    EXPECT_EQ(int32_t(lesen(a)->fConvVersion), 1);
    EXPECT_NE(lesen(a)->LErstellungsdatum(), TDateTime(NullDateTime));
}

// The numbering right after the insert leaves the cost movements alone; a later change of the
// number on the same header still carries it into them.
TEST_F(JournalHeaderTest, AChangedDocumentNumberReachesTheCostMovementsOfTheVoucher)
{
    TJournalHeader h;
    h.Init();
    h.fBelegart_ID = belegart(1, true);
    h.fBuchungsjahr_ID = j2024;
    h.SBelegdatum(datum(2024, 2, 1));
    gebucht([&] { h.GetPB()->Insert(); });
    ASSERT_EQ(h.GetPB()->status(), 0);
    EXPECT_EQ(lesen(h.fID)->LBelegnummer(), QStringLiteral("1"));
    // Stored after the header's own numbering and with a different number, so that only the later
    // update can turn "alt" into "7".
    const int32_t kore = qktest::MandantTestDb::Insert<TBaseKoreBewegung>([&](TBaseKoreBewegung& k) {
                             k.fJouHead_ID = h.fID;
                             k.SBelegnummer(QStringLiteral("alt"));
                         })->fID;
    // The change is made on the object that did the insert, not on one read again, because the
    // header must notice a new number after its own insert as well.
    h.SBelegnummer(QStringLiteral("7"));
    gebucht([&] { h.GetPB()->Update(); });
    TBaseKoreBewegung k;
    k.SetKeyID(kore);
    k.GetPB()->Curr();
    EXPECT_EQ(k.LBelegnummer(), QStringLiteral("7"));
}

TEST_F(JournalHeaderTest, MissingDocumentTypeAndDocumentDateLockAreRefused)
{
    TJournalHeader ohne;
    ohne.Init();
    ohne.fBuchungsjahr_ID = j2024;
    // The transaction is opened by hand and aborted after the exception. Without one the insert
    // would throw the same exception type for another reason, which is also why the message is
    // checked and not just the type.
    BeginTransaction();
    try {
        ohne.GetPB()->Insert();
        ADD_FAILURE() << "a voucher without document type was stored";
    } catch (const EValidationViolation& e) {
        // Only the beginning and the end of the message are compared; what stands between them is
        // left open.
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Belegart in Buchungskopf"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral(" fehlt!")));
    }
    AbortTransaction();

    // From here on the fiscal year 2024 is locked up to and including 31 March, and the rest of
    // the test builds on that.
    gebucht([&] {
        TBuchungsjahr bj;
        bj.SetKeyID(j2024);
        bj.GetPB()->Curr();
        bj.SBelegdatum_Sperre(datum(2024, 3, 31));
        bj.GetPB()->Update();
    });
    const int32_t er = belegart(1, false);
    try {
        // The lock date itself still counts as locked: 31 March is refused, while 1 April is
        // accepted below.
        kopf(er, QStringLiteral("1"), datum(2024, 3, 31));
        ADD_FAILURE() << "a voucher on the lock date was stored";
    } catch (const EValidationViolation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Belegdatum vor 31.03.2024 (Belegdatumssperre) nicht möglich!"));
    }
    EXPECT_NE(kopf(er, QStringLiteral("2"), datum(2024, 4, 1)), 0);

    // The header naming another, unlocked year does not carry the date past the lock of its own
    // year: a date outside the header's year is refused before any lock is looked at.
    TJournalHeader anderesJahr;
    // Names 2025 but is dated 1 February 2024. The expected message is the one about the fiscal
    // year and not the one about the lock, which shows which check comes first.
    anderesJahr.Init();
    anderesJahr.fBelegart_ID = er;
    anderesJahr.fBuchungsjahr_ID = j2025;
    anderesJahr.fBenutzer_ID = 1;
    anderesJahr.SBelegdatum(datum(2024, 2, 1));
    anderesJahr.SBelegnummer(QStringLiteral("3"));
    try {
        gebucht([&] { anderesJahr.GetPB()->Insert(); });
        ADD_FAILURE() << "a voucher dated into the locked period was stored under another year";
    } catch (const EValidationViolation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Belegdatum 01.02.2024 liegt nicht im Buchungsjahr 01.01.2025 - 31.12.2025!"));
    }
    // The refused object is used again with nothing but the date changed. A failed insert must
    // leave it fit for another try, and the lock of 2024 must not reach a voucher of 2025.
    anderesJahr.SBelegdatum(datum(2025, 2, 1));
    EXPECT_NO_THROW(gebucht([&] { anderesJahr.GetPB()->Insert(); }));
}

// A voucher's movements count in the year its header names: a document date outside that year,
// also one no lock covers, is refused on insert and on a later change, and nothing is written.
TEST_F(JournalHeaderTest, AVoucherDatedOutsideTheFiscalYearItsHeaderNamesIsRefused)
{
    const int32_t er = belegart(1, false);
    // The first and the last day of the year belong to it; the neighbouring days on both sides do
    // not. The last case lies well inside another year.
    const struct {
        TDateTime datum;
        bool erlaubt;
    } faelle[] = {
        {datum(2024, 1, 1), true},
        {datum(2024, 12, 31), true},
        {datum(2023, 12, 31), false},
        {datum(2025, 1, 1), false},
        {datum(2025, 6, 15), false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(FormatDateTime(QStringLiteral("dd.mm.yyyy"), f.datum).toStdString());
        TJournalHeader h;
        h.Init();
        h.fBelegart_ID = er;
        h.fBuchungsjahr_ID = j2024;
        h.fBenutzer_ID = 1;
        h.SBelegdatum(f.datum);
        h.SBelegnummer(QStringLiteral("7"));
        // Stays empty when nothing is thrown, so one string tells both outcomes apart: empty for
        // an accepted date, the full message for a refused one.
        QString fehler;
        try {
            gebucht([&] { h.GetPB()->Insert(); });
        } catch (const EValidationViolation& e) {
            fehler = e.Message();
        }
        if (f.erlaubt) {
            EXPECT_TRUE(fehler.isEmpty()) << fehler.toStdString();
        } else {
            EXPECT_EQ(fehler, QStringLiteral("Belegdatum %1 liegt nicht im Buchungsjahr 01.01.2024 - 31.12.2024!")
                                  .arg(FormatDateTime(QStringLiteral("dd.mm.yyyy"), f.datum)));
        }
    }
    // A stored voucher moved out of its year by a change.
    const int32_t k = kopf(er, QStringLiteral("8"), datum(2024, 5, 2));
    auto h = lesen(k);
    h->SBelegdatum(datum(2025, 5, 2));
    EXPECT_THROW(gebucht([&] { h->GetPB()->Update(); }), EValidationViolation);
    // Has to be read again, because the object h still holds the refused date in memory.
    EXPECT_EQ(lesen(k)->LBelegdatum(), datum(2024, 5, 2)) << "the stored date stays";
}

TEST_F(JournalHeaderTest, LastSortAndSplitNumbersOfTheVoucher)
{
    const int32_t er = belegart(1, false);
    const int32_t k = kopf(er, QStringLiteral("1"), datum(2024, 2, 1));
    const int32_t anderer = kopf(er, QStringLiteral("2"), datum(2024, 2, 1));
    // A voucher without lines gives 0 for both numbers.
    EXPECT_EQ(lesen(k)->LastHauptZeileSort(), 0);
    EXPECT_EQ(lesen(k)->LastInSplitNr(), 0);
    // The highest sort number (3) and the highest split number (4) sit on different lines, and the
    // line stored last does not have the highest sort number. Taking both values from one line, or
    // from the newest one, would fail.
    zeile(k, 1, 1);
    zeile(k, 3, 2);
    zeile(k, 2, 4);
    // Higher than everything in the first voucher, so a search that is not limited to its own
    // header would return 9.
    zeile(anderer, 9, 9);
    EXPECT_EQ(lesen(k)->LastHauptZeileSort(), 3);
    EXPECT_EQ(lesen(k)->LastInSplitNr(), 4);
}

TEST_F(JournalHeaderTest, AVoucherWhoseSidesDifferIsRefused)
{
    const auto [k, z, aufwand, bankK] = ausgabe("120", "100");
    auto h = lesen(k);
    // The balance record holds debit minus credit: 120 - 100 = 20.
    EXPECT_EQ(h->CreateSaldoRec()->LBetragPrimaer(), C("20"));
    EXPECT_THROW(h->PruefeAusgeglichen(), EBelegNichtAusgeglichen);
    // Brings the credit side to 100 + 20 = 120. The header object stays the same, so the balance
    // has to be computed anew on each call and not be remembered from the first one.
    bewegung(k, z, bankK, "20", false);
    EXPECT_TRUE(h->CreateSaldoRec()->CompareAllZero());
    EXPECT_NO_THROW(h->PruefeAusgeglichen());
    EXPECT_EQ(h->LSollKonto(), QStringLiteral("7000"));
    // The account list has one entry for each movement and not for each account, so the bank with
    // its two credit movements appears twice.
    EXPECT_EQ(h->LHabenKonto(), QStringLiteral("2800, 2800"));
}

TEST_F(JournalHeaderTest, RemovingAVoucherLeavesEveryOtherVoucherWhole)
{
    const int32_t er = belegart(1, false);
    const int32_t konto = kontoVon(sachkonto("7000"));
    const int32_t a = kopf(er, QStringLiteral("1"), datum(2024, 2, 1));
    const int32_t b = kopf(er, QStringLiteral("2"), datum(2024, 2, 1));
    const int32_t c = kopf(er, QStringLiteral("3"), datum(2024, 2, 1));
    // Each voucher adds 10 - 10 + 5 = 5 to the account's month balance, so the three come to 15
    // and removing one must leave 10.
    for (int32_t k : {a, b, c}) {
        const int32_t z = zeile(k, 1);
        bewegung(k, z, konto, "10", true);
        bewegung(k, z, konto, "10", false);
        // Line ID 0 means that this movement cannot be reached through a line. Removal has to find
        // it through the header, or it would stay behind.
        bewegung(k, 0, konto, "5", true);  // a movement without line
    }
    // The voucher stored between the other two is removed, so that a walk running past either end
    // of its records would show in the counts of a or c.
    gebucht([&] { lesen(b)->GetPB()->Remove(); });
    for (int32_t k : {a, c}) {
        EXPECT_EQ(anzahl<TBaseJournalZeile>(k), 1) << k;
        EXPECT_EQ(anzahl<TBaseKontoBewegung>(k), 3) << k;
    }
    EXPECT_EQ(anzahl<TBaseJournalZeile>(b), 0);
    EXPECT_EQ(anzahl<TBaseKontoBewegung>(b), 0);
    EXPECT_EQ(TSaldoMonat::MonatsSaldo(konto, 2024, 2), C("10")) << "the month keeps the other two vouchers' 5 each";
}

TEST_F(JournalHeaderTest, RemovalChecksTheBalancesOfEveryTouchedAccount)
{
    const auto [k, z, aufwand, bankK] = ausgabe("10", "10");
    // The bank is now touched by two movements. The voucher has three movements but only two
    // accounts, and each account is expected to be checked once.
    bewegung(k, z, bankK, "10", false);
    std::vector<int32_t> geprueft;
    SaldenPruefungEingeschaltet = true;
    // Kept so that it can be put back by hand: TearDown does not reset this hook, and the
    // replacement refers to a vector local to this test.
    const auto standard = JournalKontoSaldoPruefen;
    JournalKontoSaldoPruefen = [&](TKonto& konto) { geprueft.push_back(konto.fID); };
    auto h = lesen(k);
    gebucht([&] { h->GetPB()->Remove(); });
    JournalKontoSaldoPruefen = standard;
    // Neither the order of the checks nor which account has the lower ID is fixed, so both sides
    // of the comparison are brought into ascending order.
    std::sort(geprueft.begin(), geprueft.end());
    EXPECT_EQ(geprueft, (std::vector<int32_t> {std::min(aufwand, bankK), std::max(aufwand, bankK)}));
}

TEST_F(JournalHeaderTest, StartAndEndHoldTheVoucherLockOutsideTransactions)
{
    const int32_t er = belegart(1, false);
    auto h = lesen(kopf(er, QStringLiteral("1"), datum(2024, 2, 1)));
    std::vector<std::pair<int32_t, bool>> sperren;
    std::vector<std::pair<QString, int>> log;
    JournalBelegSperre = [&](int32_t id, bool s) { sperren.emplace_back(id, s); };
    // Level and nesting are packed into one number to keep the comparison short. Level 4 with
    // nesting 1 gives 41, and level 4 with nesting -1 gives 39.
    JournalLogMeldung = [&](const QString& t, int level, int nesting) { log.emplace_back(t, level * 10 + nesting); };
    BeginTransaction();
    // Inside a transaction the start must fail before it takes the lock. The vector still being
    // empty afterwards proves that order.
    EXPECT_THROW(h->DoStart(), EAssertionFailed);
    AbortTransaction();
    EXPECT_TRUE(sperren.empty());
    h->DoStart();
    h->DoEnd(true);
    // The same voucher ID comes twice, first taken and then released. DoEnd has to give back the
    // lock that DoStart took.
    EXPECT_EQ(sperren, (std::vector<std::pair<int32_t, bool>> {{h->fID, true}, {h->fID, false}}));
    const QString id = QString::number(h->fID);
    EXPECT_EQ(log, (std::vector<std::pair<QString, int>> {{"Starte: Buchungsvorgang (" + id + ")", 41},
                                                          {"Beendet: Buchungsvorgang (" + id + ")", 39}}));
}

TEST_F(JournalHeaderTest, TheDocumentTypesRenumberThroughTheHeadersWriter)
{
    const int32_t er = belegart(1, true);
    // A plain base header that is never stored: the function has to pad the number by itself,
    // going by the document type. "7" becomes 19 fill characters and one digit.
    TBaseJournalHeader h;
    h.Init();
    h.fBelegart_ID = er;
    JournalBelegnummerSchreiben(h, QStringLiteral("7"));
    EXPECT_EQ(h.LBelegnummer_Alt(), QString(19, '#') + "7");
}


// A movement stored without the record class's hooks: a kind the balances do not know, or a
// side of a voucher whose amounts only the readers look at.
int32_t journalRoheBewegung(int32_t kopfID, int32_t zeileID, int32_t konto, int32_t eur, bool soll, TKontoart art,
                            TBuchtyp typ, TBetragstyp betragstyp, Currency netto, Currency mwst)
{
    // Inserts the base record and leaves the fiscal year and the document date unset. It suits
    // tests of the readers, not tests that compare month balances.
    return qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& m) {
               JournalHeaderTest::bewegungFuellen(m, kopfID, zeileID, konto, eur, soll, art, typ, betragstyp, netto, mwst);
           })
        ->fID;
}

// Counts every record of a table, whichever voucher it belongs to, whereas anzahl stays within one
// header.
template <class R>
int journalZeilenDerTabelle()
{
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    int n = 0;
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        ++n;
    return n;
}

TEST_F(JournalHeaderTest, EmptyingTheMovementsLeavesNoMovementAndNoBalanceBehind)
{
    const auto a = ausgabe("100", "100");
    // Posts to the same two accounts as the first voucher, so the expense account stands at 100 +
    // 30 = 130 before the deletion.
    const int32_t zweiter = kopf(belegart(2, false), QStringLiteral("2"), datum(2024, 2, 1));
    const int32_t zweiteZeile = zeile(zweiter, 1);
    bewegung(zweiter, zweiteZeile, a.aufwand, "30", true);
    bewegung(zweiter, zweiteZeile, a.bank, "30", false);
    const int32_t kore = qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
                             h.fBuchungsjahr_ID = j2024;
                             h.SJournalart_Nr(jaKore);
                         })->fID;
    qktest::MandantTestDb::Insert<TBaseKoreBewegung>([&](TBaseKoreBewegung& k) { k.fJouHead_ID = kore; });
    // These records stay empty on purpose; they are there so that the table has something to lose.
    qktest::MandantTestDb::Insert<TBaseOPHeader>([](TBaseOPHeader&) {});
    qktest::MandantTestDb::Insert<TBaseUVA>([](TBaseUVA&) {});
    // Makes sure that there is a balance to clear. Without it the zero expected below would also
    // hold if nothing had ever been posted.
    ASSERT_EQ(TSaldoMonat::MonatsSaldo(a.aufwand, 2024, 2), C("130"));

    // Called on a header that has no voucher loaded: the call clears the movement tables as a
    // whole and does not depend on a current record.
    TJournalHeader().BewegungenLoeschen();

    EXPECT_EQ(journalZeilenDerTabelle<TBaseJournalHeader>(), 0);
    EXPECT_EQ(journalZeilenDerTabelle<TBaseJournalZeile>(), 0);
    EXPECT_EQ(journalZeilenDerTabelle<TBaseKontoBewegung>(), 0);
    EXPECT_EQ(journalZeilenDerTabelle<TBaseKoreBewegung>(), 0);
    EXPECT_EQ(journalZeilenDerTabelle<TBaseOPHeader>(), 0);
    EXPECT_EQ(journalZeilenDerTabelle<TBaseUVA>(), 0);
    EXPECT_EQ(TSaldoMonat::MonatsSaldo(a.aufwand, 2024, 2), Currency()) << "the month balances follow the movements";
    EXPECT_EQ(TSaldoMonat::MonatsSaldo(a.bank, 2024, 2), Currency());
    EXPECT_GT(journalZeilenDerTabelle<TBaseKonto>(), 0) << "master data stays";
}

// The main movement is the credit one unless that is a G/L movement; the counter movement is the
// other side's main movement.
TEST_F(JournalHeaderTest, MainAndCounterMovementOfTheVoucher)
{
    struct Fall {
        const char* name;
        TKontoart habenArt;
        bool hauptIstSoll;
    };
    // Each round uses its own accounts and its own document type, because the data of the first
    // round is still there in the second.
    for (const Fall& f : {Fall {"credit on G/L", kaSachkonto, true}, Fall {"credit on vendor", kaLieferantenkonto, false}}) {
        SCOPED_TRACE(f.name);
        const int32_t aufwand = kontoVon(sachkonto(f.hauptIstSoll ? "7000" : "7001"));
        const int32_t gegen = kontoVon(sachkonto(f.hauptIstSoll ? "2800" : "3300"));
        const int32_t k = kopf(belegart(f.hauptIstSoll ? 1 : 2, false), QStringLiteral("1"), datum(2024, 2, 1));
        const int32_t z = zeile(k, 1);
        const int32_t soll = journalRoheBewegung(k, z, aufwand, eur, true, kaSachkonto, btHaupt, btBrutto, C("50"), Currency());
        // The kind is set on the movement and not taken from the account: 3300 is created as a G/L
        // account, yet its movement counts as a vendor movement. The choice of the main movement
        // therefore rests on the movement's own kind.
        const int32_t haben = journalRoheBewegung(k, z, gegen, eur, false, f.habenArt, btHaupt, btBrutto, C("50"), Currency());
        auto h = lesen(k);
        auto haupt = h->CreateHauptKtoBew();
        ASSERT_TRUE(haupt);
        EXPECT_EQ(int32_t(haupt->fID), f.hauptIstSoll ? soll : haben);
        ASSERT_TRUE(h->LGegenkontobew());
        EXPECT_EQ(int32_t(h->LGegenkontobew()->fID), f.hauptIstSoll ? haben : soll);
        // Compares pointers: repeated calls must return the same object. The next line compares
        // IDs instead, because CreateHauptKtoBew delivers an object apart from the kept one.
        EXPECT_EQ(h->LHauptkontobew(), h->LHauptkontobew()) << "kept by the header";
        EXPECT_EQ(int32_t(h->LHauptkontobew()->fID), int32_t(haupt->fID));
    }
    // Without movements there is neither a main nor a counter movement, so callers have to expect
    // null from both.
    const int32_t leer = kopf(belegart(3, false), QStringLiteral("1"), datum(2024, 2, 1));
    EXPECT_FALSE(lesen(leer)->CreateHauptKtoBew());
    EXPECT_FALSE(lesen(leer)->LGegenkontobew());
}

TEST_F(JournalHeaderTest, AmountReadersSumTheSidesAndSkipPersonalCollectiveMovements)
{
    const int32_t aufwand = kontoVon(sachkonto("7000"));
    const int32_t vst = kontoVon(sachkonto("2500"));
    const int32_t bankK = kontoVon(sachkonto("2800"));
    const int32_t k = kopf(belegart(1, false), QStringLiteral("1"), datum(2024, 2, 1));
    const int32_t z = zeile(k, 1);
    // The debit side adds up like this: gross is 100 + 20 from this movement plus 20 from the VAT
    // movement, 140 in all; net is 100 from this one alone; VAT is 20 + 20 = 40. The 100 in the
    // VAT movement's net field is its base and must not be added.
    journalRoheBewegung(k, z, aufwand, eur, true, kaSachkonto, btHaupt, btBrutto, C("100"), C("20"));
    journalRoheBewegung(k, z, vst, eur, true, kaSachkonto, btSteuer, btMwst, C("100"), C("20"));
    journalRoheBewegung(k, z, bankK, eur, false, kaSachkonto, btHaupt, btNetto, C("140"), Currency());
    // Must be left out completely. If it were counted, the debit gross would be 1140 and the
    // voucher would no longer balance.
    journalRoheBewegung(k, z, bankK, eur, true, kaSachkonto, btPersonen, btBrutto, C("999"), C("1"));
    auto h = lesen(k);
    EXPECT_EQ(h->LSollBruttoBetrag(), C("140")) << "120 gross plus the 20 VAT movement";
    EXPECT_EQ(h->LSollNettoBetrag(), C("100"));
    EXPECT_EQ(h->LSollMwstBetrag(), C("40"));
    EXPECT_EQ(h->LHabenBruttoBetrag(), C("140"));
    EXPECT_EQ(h->LHabenNettoBetrag(), C("140"));
    EXPECT_EQ(h->LHabenMwstBetrag(), Currency());
    EXPECT_EQ(h->LSaldoBetrag(), Currency());
}

TEST_F(JournalHeaderTest, BalanceInfoListsEveryGLMovementSigned)
{
    const auto [k, z, aufwand, bankK] = ausgabe("120", "100");
    // A customer movement of 7 that must not appear in the list, which is limited to G/L
    // movements.
    journalRoheBewegung(k, z, aufwand, eur, true, kaKundenkonto, btHaupt, btBrutto, C("7"), Currency());
    // Every G/L movement contributes two figures, and credit amounts carry a minus sign. One debit
    // of 120 and one credit of 100 therefore give four entries.
    const QStringList erwartet {BetragString(C("120")), BetragString(C("120")), BetragString(C("-100")), BetragString(C("-100"))};
    EXPECT_EQ(lesen(k)->CreateSaldoInfo(), erwartet.join(QLatin1Char(' ')));
}

TEST_F(JournalHeaderTest, AnInsertedHeaderKeepsItsArchiveIdentifierAndCostText)
{
    // Filled after Init, filled without it (Init runs on the first write), copied from a stored
    // header; numbered and free document types (the numbered one is written again after its insert).
    enum class Weg { NachInit, OhneInit, Kopie };
    // Takes code 29 so that it stays clear of the loop, whose three ways with two kinds each use
    // the codes 30 to 35.
    const int32_t vorlage = kopf(belegart(29, false), QStringLiteral("1"), datum(2024, 3, 1));
    int code = 30;
    for (const Weg weg : {Weg::NachInit, Weg::OhneInit, Weg::Kopie}) {
        for (const bool numerisch : {true, false}) {
            SCOPED_TRACE(testing::Message() << "way " << int(weg) << " numeric " << numerisch);
            TJournalHeader h;
            if (weg == Weg::NachInit)
                h.Init();
            else if (weg == Weg::Kopie) {
                lesen(vorlage)->AssignTo(&h);
                // The copy brings the ID of the stored header along. It has to be 0 for the copy
                // to be stored as a voucher of its own.
                h.fID = 0;
            }
            h.fBelegart_ID = belegart(code++, numerisch);
            h.fBuchungsjahr_ID = j2024;
            h.fBenutzer_ID = 1;
            h.SBelegdatum(datum(2024, 3, 1));
            h.SBelegnummer(QStringLiteral("5"));
            h.SExterneUID(QStringLiteral("ARCH42"));
            h.SKore_Buchungstext(QStringLiteral("Umlage März"));
            gebucht([&] { h.GetPB()->Insert(); });
            ASSERT_EQ(h.GetPB()->status(), 0);
            // Looks at the object first and at the stored record afterwards, since the insert
            // could lose the text in either place.
            EXPECT_EQ(h.LExterneUID(), QStringLiteral("ARCH42"));
            const auto gelesen = lesen(h.fID);
            EXPECT_EQ(gelesen->LExterneUID(), QStringLiteral("ARCH42"));
            EXPECT_EQ(gelesen->LKore_Buchungstext(), QStringLiteral("Umlage März"));
        }
    }
}

TEST_F(JournalHeaderTest, AnArchiveIdentifierIsInUseWhileAnotherVoucherHasContent)
{
    const int32_t er = belegart(1, false);
    // Stores a header, sets the identifier in a second step and adds a line only on request. That
    // line is what makes a voucher count as having content.
    auto mitUid = [&](const QString& uid, bool inhalt) {
        const int32_t k = kopf(er, QStringLiteral("1"), datum(2024, 2, 1));
        gebucht([&] {
            auto h = lesen(k);
            h->SExterneUID(uid);
            h->GetPB()->Update();
        });
        if (inhalt)
            zeile(k, 1);
        return k;
    };
    const int32_t selbst = mitUid(QStringLiteral("DOC1"), false);
    const int32_t leer = mitUid(QStringLiteral("DOC1"), false);
    const int32_t fremd = mitUid(QStringLiteral("DOC2"), false);
    // Reads by key and takes status 0 as found. It is needed because the query under test can
    // remove vouchers.
    auto existiert = [&](int32_t id) {
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4});
        h.SetKeyID(id);
        h.GetPB()->Curr();
        return h.GetPB()->status() == 0;
    };

    EXPECT_FALSE(lesen(selbst)->GetUID_still_in_use(QString()));
    // The question has a side effect: an empty voucher with the same identifier is deleted on the
    // way. The existence checks must therefore come after this call. The asking voucher carries
    // DOC1 too, but neither counts as a user nor gets deleted.
    EXPECT_FALSE(lesen(selbst)->GetUID_still_in_use(QStringLiteral("DOC1"))) << "only an empty voucher carries it";
    EXPECT_FALSE(existiert(leer)) << "the empty voucher is removed";
    EXPECT_TRUE(existiert(selbst));
    EXPECT_TRUE(existiert(fremd)) << "another identifier is not touched";

    // The same question now gives true, because this voucher has a line, and for the same reason
    // it is not removed.
    const int32_t benutzt = mitUid(QStringLiteral("DOC1"), true);
    EXPECT_TRUE(lesen(selbst)->GetUID_still_in_use(QStringLiteral("DOC1")));
    EXPECT_TRUE(existiert(benutzt));
}

TEST_F(JournalHeaderTest, ConfidentialArchiveIdentifiersAreHiddenInPrintMode)
{
    struct Fall {
        bool vertraulich, druckModus, sichtbar;
    };
    int code = 10;
    // All four combinations are covered; the identifier disappears only when the type is
    // confidential and print mode is on.
    for (const Fall& f : {Fall {false, false, true}, Fall {true, false, true}, Fall {false, true, true}, Fall {true, true, false}}) {
        SCOPED_TRACE(testing::Message() << "confidential " << f.vertraulich << " print mode " << f.druckModus);
        const int32_t art = belegart(code++, false);
        {
            // Confidentiality is a property of the document type and not of the voucher, so it is
            // set there before the header is created.
            TBelegart b;
            b.SetKeyID(art);
            b.GetPB()->Curr();
            b.fBelArchVertraulich = f.vertraulich;
            b.GetPB()->Update();
            ASSERT_EQ(b.GetPB()->status(), 0);
        }
        const int32_t k = kopf(art, QStringLiteral("1"), datum(2024, 2, 1));
        gebucht([&] {
            auto h = lesen(k);
            h->SExterneUID(QStringLiteral("ARCH7"));
            h->GetPB()->Update();
        });
        // The global switch is on only while the identifier is read. It goes back before the
        // expectation, so the next round starts without it.
        BelegarchivDruckModusOhneVertraulich = f.druckModus;
        const QString uid = lesen(k)->LExterneUID();
        BelegarchivDruckModusOhneVertraulich = false;
        EXPECT_EQ(uid, f.sichtbar ? QStringLiteral("ARCH7") : QString());
    }
}

TEST_F(JournalHeaderTest, BankAutomationTextJoinsTheFilledPartsOfThePaymentPurpose)
{
    const int32_t vz = qktest::MandantTestDb::Insert<TBaseVerwendungszweck>([](TBaseVerwendungszweck& v) {
                           v.SAdresse(QStringLiteral("Muster GmbH"));
                           v.SZahlungsreferenz(QStringLiteral("RF18 5390 0754 7034"));
                       })->fID;
    const int32_t k = kopf(belegart(1, false), QStringLiteral("1"), datum(2024, 2, 1));
    // A header that refers to no payment purpose gives an empty text.
    EXPECT_EQ(lesen(k)->LBankautomatikText(), QString());
    gebucht([&] {
        auto h = lesen(k);
        h->fVerwendungszweck_ID = vz;
        h->GetPB()->Update();
    });
    // The two filled fields are joined by a line break; fields left empty add neither text nor a
    // blank line.
    EXPECT_EQ(lesen(k)->LBankautomatikText(), QStringLiteral("Muster GmbH\r\nRF18 5390 0754 7034"));
}

// A copy of a voucher is another voucher: it does not share the payment purpose, which the
// removal of either would take along. The stored voucher read again keeps it.
TEST_F(JournalHeaderTest, ACopiedVoucherLeavesThePaymentPurposeToItsVoucher)
{
    const int32_t vz = qktest::MandantTestDb::Insert<TBaseVerwendungszweck>([](TBaseVerwendungszweck& v) {
                           v.SAdresse(QStringLiteral("Muster GmbH"));
                       })->fID;
    const int32_t art = belegart(1, false);
    const int32_t k = kopf(art, QStringLiteral("1"), datum(2024, 2, 1));
    gebucht([&] {
        auto h = lesen(k);
        h->fVerwendungszweck_ID = vz;
        h->GetPB()->Update();
    });
    auto original = lesen(k);
    TJournalHeader kopie;
    // Assign makes a copy that is to become another voucher and drops the reference to the payment
    // purpose. CopyDataFrom further down takes the same record over unchanged and keeps it.
    kopie.Assign(original.get());
    TBaseJournalHeader layoutKopie;
    layoutKopie.Assign(original.get());
    // The rule has to hold for the full class as well as for the plain base record, so both copies
    // pass through the same checks. The cast gives both list entries one common pointer type.
    for (TBaseJournalHeader* h : {static_cast<TBaseJournalHeader*>(&kopie), &layoutKopie}) {
        EXPECT_EQ(h->fVerwendungszweck_ID, 0);
        EXPECT_EQ(h->fID, k) << "everything else is copied";
        EXPECT_EQ(h->LBelegnummer_Alt(), original->LBelegnummer_Alt());
    }
    EXPECT_EQ(original->fVerwendungszweck_ID, vz);
    TJournalHeader wieder;
    wieder.CopyDataFrom(original.get());
    EXPECT_EQ(wieder.fVerwendungszweck_ID, vz);

    // The copy stored as a new voucher and removed leaves the original's payment purpose.
    gebucht([&] {
        // The copy still has the original's ID at this point, so it must be cleared before the
        // insert.
        kopie.fID = 0;
        kopie.SBelegnummer(QStringLiteral("2"));
        kopie.GetPB()->Insert();
    });
    gebucht([&] { lesen(kopie.fID)->GetPB()->Remove(); });
    EXPECT_EQ(lesen(k)->fVerwendungszweck_ID, vz);
    // The ID in the header alone would not prove much, as it could point to a deleted record.
    // Reading the text shows that the payment purpose itself still exists.
    EXPECT_EQ(lesen(k)->LBankautomatikText(), QStringLiteral("Muster GmbH"));
}

TEST_F(JournalHeaderTest, PseudoPropertiesInTheirOrderReachTheAccessors)
{
    const QStringList namen = relationentest::Namen(TJournalHeader::StaticClass());
    // Names and order are both compared exactly, so a property that is added, renamed or moved has
    // to be changed here too.
    const QStringList erwartet {
        "Journalart", "EinAusArt", "Anlagegueter", "EAOPHeader", "Abgrenzungsoptionen", "Abgrenzungsoptionen_inSplitt_Nummer",
        "AfaBuchungen", "Buchungsjahr", "Belegart", "Benutzer", "Verarbeitet_Von", "Verwendungszweck", "Ref_Journal_Header",
        "Sub_Journal_Header", "Journal_Zeilen", "Journal_Zeilen_inSplitt_Nummer_ID",
        "Journal_Zeilen_hauptZeileSort_inSplitt_Nummer_ID", "Konto_Bewegungen", "Konto_Bewegungen_Abgr", "Kore_Bewegungen",
        "Kore_Bewegungen_KontoBew_ID_ID", "Kore_Bewegungen_Von_Buchung", "UVAs_Vst_Umb", "UVAs_Ust_Umb", "UVAs_Kammmer_Umb",
        "SollKonto", "HabenKonto", "SaldoBetrag", "SollNettoBetrag", "SollMwstBetrag", "SollBruttoBetrag",
        "HabenNettoBetrag", "HabenMwstBetrag", "HabenBruttoBetrag", "Buchungstext", "VerarbeitungsDatumZeit",
        "AnzKoreZeilen", "Belegnummer", "ErstellungsDatumZeit", "KoreBewegungen_FuerExport", "Hauptkontobew",
        "Gegenkontobew"};
    EXPECT_EQ(namen, erwartet);

    // The users are kept by their system user ID.
    const auto benutzer = qktest::MandantTestDb::Insert<TBaseMBenutzer>([](TBaseMBenutzer& b) { b.fSBenutzer_ID = 4711; });
    const auto [k, z, aufwand, bankK] = ausgabe("10", "10");
    auto h = lesen(k);
    // Writing the relation must store the user's system ID 4711 and not the ID of the user record.
    // Reading goes the opposite way and finds the record by that system ID.
    relationentest::Schreiben(*h, QStringLiteral("Benutzer"), benutzer.get());
    EXPECT_EQ(int32_t(h->fBenutzer_ID), 4711);
    auto* gelesen = dynamic_cast<TBaseMBenutzer*>(relationentest::Objekt(*h, QStringLiteral("Benutzer")));
    ASSERT_TRUE(gelesen);
    EXPECT_EQ(int32_t(gelesen->fSBenutzer_ID), 4711);
    EXPECT_FALSE(relationentest::Schreibbar(*h, QStringLiteral("Journal_Zeilen")));

    // The lines in split order, limited to this voucher.
    const int32_t zweite = zeile(k, 2, 0);
    // A line of another voucher, also with split number 0, that must not turn up in the walk.
    zeile(kopf(belegart(2, false), QStringLiteral("9"), datum(2024, 2, 1)), 1, 0);
    TBaseJournalZeile* zeilen = h->LJournal_Zeilen_inSplitt_Nummer_ID();
    ASSERT_TRUE(zeilen);
    std::vector<int32_t> reihe;
    for (; zeilen->GetPB()->status() == 0; zeilen->GetPB()->Next())
        reihe.push_back(zeilen->fID);
    EXPECT_EQ(reihe, (std::vector<int32_t> {zweite, z}));
    // Access by name must hand out the very object that the accessor keeps, not a second one.
    EXPECT_EQ(relationentest::Objekt(*h, QStringLiteral("Hauptkontobew")), h->LHauptkontobew());
}

// The export view of a cost-accounting voucher: its own cost movements dated in the range, none for
// a financial voucher or an empty range.
TEST_F(JournalHeaderTest, TheCostExportViewListsTheVouchersCostMovementsWithinTheDates)
{
    auto koreKopf = [&](TJournalart art) {
        return qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
                   h.fBuchungsjahr_ID = j2024;
                   h.SJournalart_Nr(art);
               })->fID;
    };
    auto koreBew = [](int32_t kopfID, TDateTime d) {
        return qktest::MandantTestDb::Insert<TBaseKoreBewegung>([&](TBaseKoreBewegung& k) {
                   k.fJouHead_ID = kopfID;
                   k.SDatum(d);
               })->fID;
    };
    const int32_t kore = koreKopf(jaKore);
    const int32_t andere = koreKopf(jaKore);
    // The movements lie on both bounds of the range (1 February and 31 March) and on the day just
    // outside each of them. The one dated 10 February is inside the range but belongs to the other
    // voucher.
    koreBew(kore, datum(2024, 1, 31));
    const int32_t feb = koreBew(kore, datum(2024, 2, 1));
    koreBew(andere, datum(2024, 2, 10));
    const int32_t marz = koreBew(kore, datum(2024, 3, 31));
    koreBew(kore, datum(2024, 4, 1));

    auto h = lesen(kore);
    // The range is held in the header and has to be set before the view is requested.
    h->fKoreVon = datum(2024, 2, 1);
    h->fKoreBis = datum(2024, 3, 31);
    std::vector<int32_t> ids;
    TBaseKoreBewegung* k = h->LKoreBewegungen_FuerExport();
    ASSERT_TRUE(k);
    for (; k->GetPB()->status() == 0; k->GetPB()->Next())
        ids.push_back(k->fID);
    EXPECT_EQ(ids, (std::vector<int32_t> {feb, marz})) << "both bounds count, the other voucher's movement does not";
    EXPECT_NE(relationentest::Objekt(*h, QStringLiteral("KoreBewegungen_FuerExport")), nullptr);

    h->fKoreVon = datum(2024, 5, 1);
    h->fKoreBis = datum(2024, 5, 31);
    // An empty range gives null and not a view without records, so callers have to test the
    // pointer before they walk.
    EXPECT_EQ(h->LKoreBewegungen_FuerExport(), nullptr);

    const auto fibu = ausgabe("10", "10");
    auto f = lesen(fibu.kopf);
    // The range covers the whole year and the movement below lies within it, so neither can be the
    // cause of the null; that leaves the kind of the voucher.
    f->fKoreVon = datum(2024, 1, 1);
    f->fKoreBis = datum(2024, 12, 31);
    qktest::MandantTestDb::Insert<TBaseKoreBewegung>([&](TBaseKoreBewegung& r) {
        r.fJouHead_ID = fibu.kopf;
        r.SDatum(datum(2024, 2, 1));
    });
    EXPECT_EQ(f->LKoreBewegungen_FuerExport(), nullptr) << "only cost-accounting vouchers export";
}

TEST_F(JournalHeaderTest, ProcessingAndCreationTimeStampsJoinDateAndTime)
{
    TJournalHeader h;
    h.Init();
    // Date and time form one number, with the days before the point and the time of day behind it:
    // 13:45:10 is 49510 of 86400 seconds, about 0.573.
    const TDateTime t = datum(2024, 3, 5) + TDateTime::EncodeTime(13, 45, 10, 0);
    h.SVerarbeitungsDatumZeit(t);
    EXPECT_EQ(h.LVerarbeitungsdatum(), datum(2024, 3, 5));
    // The stamp is taken apart into date and time and put together again, which can cost the last
    // binary digits. The comparison therefore allows for rounding, while the date on its own is
    // compared exactly.
    EXPECT_DOUBLE_EQ(double(h.LVerarbeitungsDatumZeit()), double(t));
    h.SErstellungsDatumZeit(t);
    EXPECT_DOUBLE_EQ(double(h.LErstellungsDatumZeit()), double(t));
}

} // namespace
