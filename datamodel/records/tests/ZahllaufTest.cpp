// Payment runs, their lines and details: booking and unbooking, the frozen bank connection and
// the line numbers it moves, the text record, the removal of proposal movements and the signs.

#include "datamodel/records/DMandantKlZahllauf.h"

#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"

#include "datamodel/records/tests/MandantFixture.h"
#include "datamodel/records/tests/SaldoFixture.h"

#include "base/records/SSMkAccEngine.h"

#include <QtCore/QStringList>

#include <vector>

namespace {

// Reads the stored record again into the same object, by the ID it holds. Needed wherever another
// object may have written the record, since the fields in hand do not follow by themselves.
template <class T>
void neuLesen(T& rec)
{
    rec.SetKeyID(rec.fID);
    rec.GetPB()->Curr();
}

// Looks a record up by ID in an object of its own, so the caller's object may belong to a record
// already removed.
template <class T>
bool gibtEs(int32_t id)
{
    T rec;
    rec.SetKeyID(id);
    // A missing record is an expected answer here, so the filter is set before the read and the
    // result is taken from the status: 0 means found.
    rec.GetPB()->SetStatusFilter({4});
    rec.GetPB()->Curr();
    return rec.GetPB()->status() == 0;
}

// The open items the runs name keep their paid state: the client's currencies are set up.
class ZahllaufTest : public SaldoFixture {
protected:
    void SetUp() override
    {
        SaldoFixture::SetUp();
        // Collects the run messages as level, blank and text, so a test can compare wording and
        // order. The hook lives outside the fixture and holds its address, which is why TearDown
        // has to clear it.
        ZahllaufLogMeldung = [this](int32_t level, const QString& text) { meldungen << QString::number(level) + QLatin1Char(' ') + text; };
        at = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) {
            n.SCode(QStringLiteral("A"));
            n.SISO_Code(QStringLiteral("AT"));
        });
        de = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) {
            n.SCode(QStringLiteral("D"));
            n.SISO_Code(QStringLiteral("DE"));
        });
        // The bank lies in Austria, as does the connection made below. A line is refused when the
        // two nations differ.
        bank = qktest::MandantTestDb::Insert<TBaseBank>([&](TBaseBank& b) {
            b.fNation_ID = at->fID;
            b.SNation_Code(QStringLiteral("A"));
            // Code, bank number and SWIFT code are looked for again in the frozen fields of a
            // booked line.
            b.fCode = 17;
            b.SBlz(QStringLiteral("20111"));
            b.SSwiftcode(QStringLiteral("GIBAATWWXXX"));
        });
        adresse = qktest::MandantTestDb::Insert<TBaseAdresse>([](TBaseAdresse& a) {
            a.SNummer(QStringLiteral("4711"));
            a.SFirmenname_1(QStringLiteral("Bau GmbH"));
            a.SMatchcode(QStringLiteral("BAU"));
        });
        // Made after address and bank, because bankverbindung() reads the IDs of both.
        verbindung = bankverbindung(1, at.get(), QStringLiteral("AT611904300234573201"));
        konto = qktest::MandantTestDb::Insert<TBaseKonto>([&](TBaseKonto& k) {
            k.SKtonr(QStringLiteral("330001"));
            k.SKontoart_Nr(kaLieferantenkonto);
            // Account and bank connection share this address; its number and company name return
            // in the texts of messages.
            k.fAdresse_ID = adresse->fID;
        });
    }
    void TearDown() override
    {
        // Cleared before the base class tears down, so that no later message reaches a fixture
        // that is going away.
        ZahllaufLogMeldung = nullptr;
        SaldoFixture::TearDown();
    }

    // The bank is the Austrian one whatever nation is passed, so a call with the German nation
    // yields a connection that contradicts its bank.
    std::unique_ptr<TBaseAdresseBank> bankverbindung(int32_t code, TBaseNation* nation, const QString& iban)
    {
        return qktest::MandantTestDb::Insert<TBaseAdresseBank>([&](TBaseAdresseBank& v) {
            v.fAdresse_ID = adresse->fID;
            v.fCode = code;
            v.fNation_ID = nation->fID;
            v.fBank_ID = bank->fID;
            v.SBankkonto(iban);
            v.SKontoverbindung_Nr(kvSwift);
            v.SBankkontoeingabeart_Nr(beIBAN);
        });
    }

    // Name and date together form the text 'Lauf 18.12.2026' that the messages quote. The default
    // status is printed, which lets a test see whether unbooking restores it and not simply the
    // proposal state.
    std::unique_ptr<TZahlungsverkehr> lauf(TZVModus modus = zvZahlung, TZahlungstatus status = zsGedruckt)
    {
        return qktest::MandantTestDb::Insert<TZahlungsverkehr>([&](TZahlungsverkehr& z) {
            z.SBezeichnung(QStringLiteral("Lauf"));
            z.SDatum(datum(2026, 12, 18));
            z.SZahlungsverkehrModus_Nr(modus);
            z.SZV_Zahlart_Nr(zzSEPAUeberw);
            z.SStatus_Nr(status);
        });
    }

    // The caller chooses the line number. An adresseBankID of 0 stores a line without a link to a
    // connection, as a frozen line has none.
    std::unique_ptr<TZahlungsverkehrZeile> zeile(TZahlungsverkehr& z, int32_t nummer, int32_t adresseBankID)
    {
        return qktest::MandantTestDb::Insert<TZahlungsverkehrZeile>([&](TZahlungsverkehrZeile& l) {
            l.fZahlungsverkehr_ID = z.fID;
            l.fKonto_ID = konto->fID;
            l.fWaehrung_ID = eur;
            l.fAdresse_Bank_ID = adresseBankID;
            l.fZeilennummer = nummer;
        });
    }

    // The account is the vendor account for either kind of item, so differences between customer
    // and vendor items come from the kind stored in the item itself.
    std::unique_ptr<TBaseOPHeader> posten(TKontoart art)
    {
        return qktest::MandantTestDb::Insert<TBaseOPHeader>([&](TBaseOPHeader& op) {
            op.fKonto_ID = konto->fID;
            op.SKontoart_Nr(art);
            op.SOP_Nummer(QStringLiteral("R%1").arg(++opNummer));
        });
    }

    // Inserts a movement without an amount, as these tests turn on its status. A movement without
    // payment is the item's origin and opens it; payments and discounts settle it.
    std::unique_ptr<TBaseOPBewegung> bewegung(TBaseOPHeader& op, TZahlungstatus status, TBuchvorgang vorgang = bvZahlung)
    {
        return qktest::MandantTestDb::Insert<TBaseOPBewegung>([&](TBaseOPBewegung& mv) {
            mv.fFindIt = ++findIt;
            mv.fOPHeader_ID = op.fID;
            mv.SZahlungsstatus_Nr(status);
            mv.SBuchvorgang_Nr(vorgang);
            mv.SOP_Bearbeitung_Nr(vorgang == bvOhneZahlung ? opBildung : opAusgleich);
            mv.SBelegdatum(datum(2026, 11, 1));
        });
    }

    // A null item and movement IDs of 0 are allowed and leave the relation empty. The record stays
    // stored when the caller drops the returned object.
    static std::unique_ptr<TZahlungsZeileDetail> detail(TZahlungsverkehrZeile& l, TBaseOPHeader* op, int32_t zahlung, int32_t skonto = 0)
    {
        return qktest::MandantTestDb::Insert<TZahlungsZeileDetail>([&](TZahlungsZeileDetail& d) {
            d.fZahlungsZeile_ID = l.fID;
            d.SOP_Header(op);
            d.fOP_Bewegung_ID = zahlung;
            d.fOP_Bew_Skonto_ID = skonto;
        });
    }

    // Changes the movement alone. The tests call CheckAlleGebucht afterwards, on the line and then
    // on the run, to carry the change upwards.
    static void setzeStatus(TBaseOPBewegung& mv, TZahlungstatus status)
    {
        mv.SZahlungsstatus_Nr(status);
        mv.GetPB()->Update();
    }

    QStringList meldungen;
    // Count from 0 in each test, since the test framework builds a new fixture object every time.
    int32_t findIt = 0, opNummer = 0;
    std::unique_ptr<TBaseNation> at, de;
    std::unique_ptr<TBaseBank> bank;
    std::unique_ptr<TBaseAdresse> adresse;
    std::unique_ptr<TBaseAdresseBank> verbindung;
    std::unique_ptr<TBaseKonto> konto;
};

// Goes once up and down again: proposal, booked, proposal. The line is checked before the run each
// time, because the run judges by the status of its lines.
TEST_F(ZahllaufTest, BookingTheProposalsBooksLinesAndRunAndFreezesTheBankData)
{
    auto z = lauf();
    auto l = zeile(*z, 3, verbindung->fID);
    auto op = posten(kaLieferantenkonto);
    auto zahlung = bewegung(*op, zsVorschlag);
    auto skonto = bewegung(*op, zsVorschlag, bvSkonto);
    detail(*l, op.get(), zahlung->fID, skonto->fID);

    // Nothing booked yet: the line stays a proposal, and so does the run.
    l->CheckAlleGebucht();
    z->CheckAlleGebucht();
    EXPECT_EQ(l->LStatus_Nr(), zsVorschlag);
    EXPECT_EQ(z->LStatus_Nr(), zsGedruckt);
    // A check that changes no status writes no message.
    EXPECT_TRUE(meldungen.isEmpty());

    // Only the payment is booked and the discount stays a proposal; the line counts as booked all
    // the same.
    setzeStatus(*zahlung, zsGebucht);
    l->CheckAlleGebucht();
    z->CheckAlleGebucht();

    neuLesen(*l);
    EXPECT_EQ(l->LStatus_Nr(), zsGebucht);
    // Freezing drops the link to the connection and copies its data into the line. The number
    // moves up by 1000, from 3 to 1003, out of the way of proposal lines.
    EXPECT_EQ(int32_t(l->fAdresse_Bank_ID), 0);
    EXPECT_EQ(int32_t(l->fZeilennummer), 1003);
    EXPECT_EQ(int32_t(l->fAB_Code), 1);
    EXPECT_EQ(l->LAB_Nation_ISO_Code(), QStringLiteral("AT"));
    EXPECT_EQ(int32_t(l->fAB_BANK_Code), 17);
    EXPECT_EQ(l->LAB_BANK_Blz(), QStringLiteral("20111"));
    EXPECT_EQ(l->LAB_BANK_Swiftcode(), QStringLiteral("GIBAATWWXXX"));
    EXPECT_EQ(l->LAB_Bankkonto(), QStringLiteral("AT611904300234573201"));
    EXPECT_EQ(l->LAB_Kontoverbindung_Nr(), kvSwift);
    EXPECT_EQ(l->LAB_Bankkontoeingart_Nr(), beIBAN);
    // The connection has not changed since, so the frozen copy still agrees with it.
    EXPECT_TRUE(l->VergleicheABmitAdresseBankAktuell());

    neuLesen(*z);
    EXPECT_EQ(z->LStatus_Nr(), zsGebucht);
    // The status before the booking is kept in the run; unbooking reads it from here.
    EXPECT_EQ(z->LUNDO_Status_Nr(), zsGedruckt);
    EXPECT_TRUE(bool(z->fGebucht));
    const QString laufText = QStringLiteral("SEPA Überweisung: 'Lauf 18.12.2026'");
    // ASSERT, because the entries are accessed by index next: the line's message comes first, then
    // the run's.
    ASSERT_EQ(meldungen.size(), 2);
    EXPECT_EQ(meldungen[0], QStringLiteral("5 Zeile in ") + laufText + QStringLiteral(" Konto(Lieferant) '330001 Bau GmbH'")
                                + QStringLiteral(" wurde auf \"Gebucht\" gesetzt."));
    EXPECT_EQ(meldungen[1], QStringLiteral("5 ") + laufText + QStringLiteral(" wurde auf \"Gebucht\" gesetzt."));

    // Taking the booking back returns the line to its connection and number, the run to the
    // status it had.
    meldungen.clear();
    setzeStatus(*zahlung, zsVorschlag);
    l->CheckAlleGebucht();
    z->CheckAlleGebucht();
    neuLesen(*l);
    EXPECT_EQ(l->LStatus_Nr(), zsVorschlag);
    // The line is linked to the stored connection again and its number goes back from 1003 to 3.
    EXPECT_EQ(int32_t(l->fAdresse_Bank_ID), verbindung->fID);
    EXPECT_EQ(int32_t(l->fZeilennummer), 3);
    neuLesen(*z);
    // Back to printed, the status noted at booking, while the line returns to proposal.
    EXPECT_EQ(z->LStatus_Nr(), zsGedruckt);
    EXPECT_FALSE(bool(z->fGebucht));
    ASSERT_EQ(meldungen.size(), 2);
    EXPECT_TRUE(meldungen[0].endsWith(QStringLiteral(" wurde auf \"Vorschlag\" gesetzt.")));
    EXPECT_EQ(meldungen[1], QStringLiteral("5 ") + laufText + QStringLiteral(" wurde auf \"Gedruckt\" gesetzt."));
}

TEST_F(ZahllaufTest, ARunIsBookedOnlyWhenEveryLineIs)
{
    // Starts as a proposal, so that the status noted at booking differs from the printed one of
    // the test before.
    auto z = lauf(zvZahlung, zsVorschlag);
    auto l1 = zeile(*z, 1, verbindung->fID);
    auto l2 = zeile(*z, 2, verbindung->fID);
    auto op = posten(kaLieferantenkonto);
    // Two payments of the same item on different lines: the lines are judged by their own
    // movements, not by the item.
    auto b1 = bewegung(*op, zsGebucht);
    auto b2 = bewegung(*op, zsVorschlag);
    detail(*l1, op.get(), b1->fID);
    detail(*l2, op.get(), b2->fID);
    l1->CheckAlleGebucht();
    l2->CheckAlleGebucht();
    z->CheckAlleGebucht();
    neuLesen(*z);
    // One line is booked and the other still a proposal, which is enough to hold the run back.
    EXPECT_EQ(z->LStatus_Nr(), zsVorschlag);
    setzeStatus(*b2, zsInaktiv);
    // Only inactive payments left on the second line: it counts as booked.
    l2->CheckAlleGebucht();
    z->CheckAlleGebucht();
    neuLesen(*z);
    EXPECT_EQ(z->LStatus_Nr(), zsGebucht);
    EXPECT_EQ(z->LUNDO_Status_Nr(), zsVorschlag);
}

// With no line that could still be open, the check books the run at once.
TEST_F(ZahllaufTest, ARunWithoutLinesIsBookedAndFindItCountsUp)
{
    auto z1 = lauf();
    auto z2 = lauf();
    // The number is given on insert, starting at 1 in an empty table; the helper does not set it.
    EXPECT_EQ(int32_t(z1->fFindIt), 1);
    EXPECT_EQ(int32_t(z2->fFindIt), 2);
    z1->CheckAlleGebucht();
    neuLesen(*z1);
    EXPECT_EQ(z1->LStatus_Nr(), zsGebucht);
    EXPECT_TRUE(bool(z1->fGebucht));
}

TEST_F(ZahllaufTest, FrozenLinesMoveToFreeNumbers)
{
    // One freeze and one return: the line's number, the numbers already in use on either side, and
    // the numbers expected after each step.
    struct Fall {
        int32_t nummer;
        std::vector<int32_t> belegtGebucht;   // numbers of frozen lines (no connection)
        std::vector<int32_t> belegtVorschlag; // numbers of proposal lines on the connection
        int32_t gebucht, zurueck;
    };
    // Freezing adds 1000 until a number is free: with 1003 and 2003 in use, 3 becomes 3003. The
    // way back starts from the old number and takes the next free one: 3 when only 4 is in use, 4
    // when 3 is.
    const Fall faelle[] = {
        {3, {}, {}, 1003, 3},
        {3, {1003}, {}, 2003, 3},
        {3, {1003, 2003}, {4}, 3003, 3},
        {3, {}, {3}, 1003, 4},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.nummer);
        auto z = lauf();
        // Inserted before the freeze, so that their numbers are in use when the line looks for
        // one.
        for (int32_t n : f.belegtGebucht)
            zeile(*z, n, 0);
        auto l = zeile(*z, f.nummer, verbindung->fID);
        l->FreezeAdresseBank();
        l->GetPB()->Update();
        EXPECT_EQ(int32_t(l->fZeilennummer), f.gebucht);
        // Inserted only after the freeze, when the line has left its number; until then it holds 3
        // itself, and the last case could not be set up.
        for (int32_t n : f.belegtVorschlag)
            zeile(*z, n, verbindung->fID);
        l->ReCreateAdresseBankAktuell();
        l->GetPB()->Update();
        EXPECT_EQ(int32_t(l->fAdresse_Bank_ID), verbindung->fID);
        EXPECT_EQ(int32_t(l->fZeilennummer), f.zurueck);
    }
}

// The same accessor has two sources: the stored connection as long as the line has a link, and an
// object built from the frozen fields afterwards.
TEST_F(ZahllaufTest, TheEffectiveConnectionOfAFrozenLineComesFromItsFrozenData)
{
    auto z = lauf();
    auto l = zeile(*z, 3, verbindung->fID);
    ASSERT_NE(l->LAdresse_Bank(), nullptr);
    EXPECT_EQ(int32_t(l->LAdresse_Bank()->fID), int32_t(verbindung->fID));
    l->FreezeAdresseBank();
    l->GetPB()->Update();
    // Asked again after the freeze, since the pointer from before stood for the linked record.
    TAdresseBank* ab = l->LAdresse_Bank();
    ASSERT_NE(ab, nullptr);
    EXPECT_EQ(int32_t(ab->fID), 0) << "built, not read";
    EXPECT_EQ(int32_t(ab->fAdresse_ID), int32_t(adresse->fID));
    EXPECT_EQ(int32_t(ab->fCode), 1);
    // The booking test shows the nation frozen as an ISO code and the bank by its code and
    // numbers; here they must lead back to the IDs of the records.
    EXPECT_EQ(int32_t(ab->fNation_ID), int32_t(at->fID));
    EXPECT_EQ(int32_t(ab->fBank_ID), int32_t(bank->fID));
    EXPECT_EQ(ab->LBankkonto(), QStringLiteral("AT611904300234573201"));
    EXPECT_EQ(ab->LKontoverbindung_Nr(), kvSwift);

    // No link and nothing frozen either: the answer is null, which callers must expect for lines
    // of a dunning run.
    auto mahnung = lauf(zvMahnung);
    auto ohne = zeile(*mahnung, 1, 0);
    EXPECT_EQ(ohne->LAdresse_Bank(), nullptr);
}

TEST_F(ZahllaufTest, RunTexts)
{
    // A run kind and payment kind with the text they give.
    struct Fall {
        TZVModus modus;
        TZV_Zahlart art;
        const char* text;
    };
    // The second SEPA kinds read like plain transfer or collection. In a dunning run the payment
    // kind does not show: the last case has a transfer kind and still reads "Mahnung".
    const Fall faelle[] = {
        {zvZahlung, zzSEPAUeberw2, "SEPA Überweisung: 'Lauf 18.12.2026'"},
        {zvEinziehung, zzSEPAEinzug2, "SEPA Einzug: 'Lauf 18.12.2026'"},
        {zvZahlung, zzInlandUeberw, "Inlandsüberweisung: 'Lauf 18.12.2026'"},
        {zvMahnung, zzSEPAUeberw2, "Mahnung: 'Lauf 18.12.2026'"},
    };
    for (const Fall& f : faelle) {
        auto z = lauf(f.modus);
        // Set in the object without an update; the text is built from the fields in hand.
        z->SZV_Zahlart_Nr(f.art);
        EXPECT_EQ(z->IdText(), QString::fromUtf8(f.text));
    }
}

TEST_F(ZahllaufTest, AConnectionInAnotherNationThanItsBankIsRefused)
{
    // German nation, Austrian bank. Storing the connection itself raises nothing; the refusal
    // comes when a line is to use it.
    auto falsch = bankverbindung(2, de.get(), QStringLiteral("DE89370400440532013000"));
    auto z = lauf();
    try {
        zeile(*z, 1, falsch->fID);
        // FAIL returns from the test and throws nothing, so the catch below does not swallow it.
        FAIL() << "the line was stored";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Nation der Bankverbindung stimmt nicht mit Nation der Bank überein!\r\n")))
            << e.Message().toStdString();
        // The text after the first line names the address number, by which the user can find the
        // connection.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("4711")));
    }
    // The insert was broken off by an exception, so a transaction it may have left open is ended
    // before the table is read.
    AbortAnyTransaction();
    TBaseZahlungsverkehrZeile alle;
    alle.GetPB()->SetStatusFilter({9});
    alle.GetPB()->First();
    // The test has stored no other line, so a table without a first record proves that nothing of
    // the refused one was kept.
    EXPECT_NE(alle.GetPB()->status(), 0);
}

TEST_F(ZahllaufTest, UnbookingAVanishedConnectionRaises)
{
    auto z = lauf();
    auto l = zeile(*z, 3, verbindung->fID);
    // Frozen first, so the line keeps its own copy of the data when the connection is removed.
    l->FreezeAdresseBank();
    l->GetPB()->Update();
    verbindung->GetPB()->Remove();
    // Comparing with a connection that is gone answers false; only the attempt to return to it
    // raises.
    EXPECT_FALSE(l->VergleicheABmitAdresseBankAktuell());
    try {
        l->ReCreateAdresseBankAktuell();
        FAIL() << "no exception";
    } catch (const Exception& e) {
        // The message takes the code from the frozen data, since the connection can no longer be
        // read.
        EXPECT_EQ(e.Message(), QStringLiteral("Bankverbindung mit Code 1 von Konto(Lieferant) '330001 Bau GmbH' existiert nicht mehr!"));
    }
}

// Follows the text record through its life: created with the first text, doubled for a copy,
// removed when the text is emptied or the line goes.
TEST_F(ZahllaufTest, TheLineTextLivesInARecordOfItsOwn)
{
    auto z = lauf();
    auto l = zeile(*z, 1, verbindung->fID);
    EXPECT_EQ(int32_t(l->fZahlZeileDaten_ID), 0);
    l->SZahlZeileDaten_Text("Rechnung 17 und 18");
    l->GetPB()->Update();
    // Kept aside, because emptying the text later sets the link in the line to 0.
    const int32_t textID = l->fZahlZeileDaten_ID;
    ASSERT_NE(textID, 0);
    neuLesen(*l);
    EXPECT_EQ(l->LZahlZeileDaten_Text(), QByteArray("Rechnung 17 und 18"));

    // A copy gets a record of its own.
    TZahlungsverkehrZeile kopie;
    kopie.Init();
    // The copy takes over the line's fields and its text; only on insert must it get a text record
    // of its own.
    l->AssignTo(&kopie);
    // Number 1 is in use by the line copied from, in the same run.
    kopie.fZeilennummer = 2;
    ASSERT_EQ(einfuegen(kopie), 0);
    EXPECT_NE(int32_t(kopie.fZahlZeileDaten_ID), 0);
    // If both lines shared one record, emptying the text of one would take it from the other.
    EXPECT_NE(int32_t(kopie.fZahlZeileDaten_ID), textID);
    neuLesen(kopie);
    EXPECT_EQ(kopie.LZahlZeileDaten_Text(), QByteArray("Rechnung 17 und 18"));

    // An empty text is not stored as an empty record: the update removes the record and resets the
    // link to 0.
    l->SZahlZeileDaten_Text(QByteArray());
    l->GetPB()->Update();
    EXPECT_EQ(int32_t(l->fZahlZeileDaten_ID), 0);
    EXPECT_FALSE(gibtEs<TBaseZahlungsZeileDaten>(textID));

    // Noted before the removal, to ask for the record afterwards.
    const int32_t kopieText = kopie.fZahlZeileDaten_ID;
    kopie.GetPB()->Remove();
    EXPECT_FALSE(gibtEs<TBaseZahlungsZeileDaten>(kopieText));
}

TEST_F(ZahllaufTest, RemovingADetailRemovesOnlyItsProposals)
{
    auto z = lauf();
    auto l = zeile(*z, 1, verbindung->fID);
    auto op = posten(kaLieferantenkonto);
    // One movement of either state under the same detail, so a removal that ignores the status
    // would show at once.
    auto zahlung = bewegung(*op, zsGebucht);
    auto skonto = bewegung(*op, zsVorschlag, bvSkonto);
    auto d = detail(*l, op.get(), zahlung->fID, skonto->fID);
    d->GetPB()->Remove();
    EXPECT_TRUE(gibtEs<TBaseOPBewegung>(zahlung->fID));
    EXPECT_FALSE(gibtEs<TBaseOPBewegung>(skonto->fID));
    // The item's paid state follows its movements: nothing is open after the booked payment.
    neuLesen(*op);
    EXPECT_TRUE(bool(op->fBezahlt));
}

// One removal at the top has to reach lines, details, text records and proposals. Booked movements
// belong to the item's history and stay.
TEST_F(ZahllaufTest, RemovingARunRemovesLinesDetailsTextsAndProposals)
{
    auto z = lauf();
    auto l = zeile(*z, 1, verbindung->fID);
    l->SZahlZeileDaten_Text("Text");
    l->GetPB()->Update();
    const int32_t textID = l->fZahlZeileDaten_ID;
    auto op = posten(kaLieferantenkonto);
    auto zahlung = bewegung(*op, zsVorschlag);
    // Has a detail of its own, so the movement is seen to outlast the detail that named it.
    auto gebucht = bewegung(*op, zsGebucht);
    auto d1 = detail(*l, op.get(), zahlung->fID);
    auto d2 = detail(*l, op.get(), gebucht->fID);
    z->GetPB()->Remove();
    // The objects still hold their IDs although their records are gone.
    EXPECT_FALSE(gibtEs<TBaseZahlungsverkehrZeile>(l->fID));
    EXPECT_FALSE(gibtEs<TBaseZahlungsZeileDetail>(d1->fID));
    EXPECT_FALSE(gibtEs<TBaseZahlungsZeileDetail>(d2->fID));
    EXPECT_FALSE(gibtEs<TBaseZahlungsZeileDaten>(textID));
    EXPECT_FALSE(gibtEs<TBaseOPBewegung>(zahlung->fID));
    EXPECT_TRUE(gibtEs<TBaseOPBewegung>(gebucht->fID));
}

TEST_F(ZahllaufTest, TheSignOfADetailFollowsRunAndItemKind)
{
    // A run kind and item kind with the sign m expected for them.
    struct Fall {
        TZVModus modus;
        TKontoart art;
        int32_t m;
    };
    // Customer items count positive when collecting or dunning and negative when paying; vendor
    // items the other way round.
    const Fall faelle[] = {
        {zvZahlung, kaKundenkonto, -1},     {zvZahlung, kaLieferantenkonto, 1},
        {zvEinziehung, kaKundenkonto, 1},   {zvEinziehung, kaLieferantenkonto, -1},
        {zvMahnung, kaKundenkonto, 1},      {zvMahnung, kaLieferantenkonto, -1},
    };
    for (const Fall& f : faelle) {
        // Joins both kinds into one number, so a failure shows which pair it was.
        SCOPED_TRACE(int(f.modus) * 10 + int(f.art));
        auto z = lauf(f.modus);
        auto l = zeile(*z, 1, verbindung->fID);
        auto op = posten(f.art);
        // The payment ID is 0: the sign needs no movement, only run and item.
        EXPECT_EQ(detail(*l, op.get(), 0)->Multiplikator(), f.m);
    }
    auto z = lauf(zvZahlung);
    auto l = zeile(*z, 1, verbindung->fID);
    // Without an item the detail of a payment run gets the sign of a vendor item.
    EXPECT_EQ(detail(*l, nullptr, 0)->Multiplikator(), 1);
}

TEST_F(ZahllaufTest, ProposalsGoInactiveUpToTheFirstMissingOne)
{
    auto z = lauf();
    auto l = zeile(*z, 1, verbindung->fID);
    auto op = posten(kaLieferantenkonto);
    auto zahlung = bewegung(*op, zsVorschlag);
    auto skonto = bewegung(*op, zsVorschlag, bvSkonto);
    // Any value but 0 will do: the test wants to see the link to the account movement cleared.
    zahlung->fKontoBew_ID = 77;
    zahlung->GetPB()->Update();
    auto d = detail(*l, op.get(), zahlung->fID, skonto->fID);
    // Takes the payment first and then the discount; both are proposals here, so both go inactive.
    d->SetZVVorschlaegeInaktiv();
    neuLesen(*zahlung);
    neuLesen(*skonto);
    EXPECT_EQ(zahlung->LZahlungsstatus_Nr(), zsInaktiv);
    EXPECT_EQ(int32_t(zahlung->fKontoBew_ID), 0);
    EXPECT_EQ(skonto->LZahlungsstatus_Nr(), zsInaktiv);
    // An item with inactive proposals only counts as settled.
    neuLesen(*op);
    EXPECT_TRUE(bool(op->fBezahlt));
    // The payment is inactive already: the discount is not touched again.
    setzeStatus(*skonto, zsVorschlag);
    // The payment comes first and is no longer a proposal, so the work ends there, and the
    // discount just made a proposal again keeps its status.
    d->SetZVVorschlaegeInaktiv();
    neuLesen(*skonto);
    EXPECT_EQ(skonto->LZahlungsstatus_Nr(), zsVorschlag);
}

// An item's proposals set inactive by hand take their run's line and the run along: with nothing
// left to book both count as booked; the proposals made active again make the line a proposal
// with the current bank connection and give the run its former status. The run's sums are
// recomputed each time.
TEST_F(ZahllaufTest, SwitchingAnItemsProposalsTakesTheirLineAndRunAlong)
{
    auto z = lauf();
    auto l = zeile(*z, 2, verbindung->fID);
    // A line the switched item has no part in. It is booked below, so the run's status hangs on
    // the first line alone.
    auto andereZeile = zeile(*z, 3, verbindung->fID);
    auto op = posten(kaLieferantenkonto);
    auto zahlung = bewegung(*op, zsVorschlag);
    // The payment of a different item, already booked; its detail is stored without naming an
    // item.
    auto gebuchteZahlung = bewegung(*posten(kaLieferantenkonto), zsGebucht);
    detail(*l, op.get(), zahlung->fID);
    detail(*andereZeile, nullptr, gebuchteZahlung->fID);
    andereZeile->CheckAlleGebucht();
    // A made-up sum that fits no movement: reading zero later proves that the stored sums were
    // cleared.
    z->fSummeZahlung_1 = C("100");
    z->GetPB()->Update();

    TOPHeader oph;
    ASSERT_TRUE(OPLiesID(oph, op->fID));
    oph.SetZVVorschlaegeInaktiv(true, 0, 0);
    // The item works on objects of its own, so movement, line and run have to be read again before
    // they are compared.
    neuLesen(*zahlung);
    neuLesen(*l);
    neuLesen(*z);
    EXPECT_EQ(zahlung->LZahlungsstatus_Nr(), zsInaktiv);
    EXPECT_EQ(l->LStatus_Nr(), zsGebucht);
    EXPECT_EQ(int32_t(l->fAdresse_Bank_ID), 0) << "the booked line keeps its frozen bank data";
    EXPECT_EQ(z->LStatus_Nr(), zsGebucht);
    EXPECT_EQ(z->LSummeZahlung(), Currency()) << "the sums are cleared, to be counted again";

    // The run was read again above, so this update writes the marker without putting back the
    // status from before the switch.
    z->fSummeZahlung_1 = C("100");
    z->GetPB()->Update();
    // Drops the messages of the first switch, so the list compared below holds those of the second
    // alone.
    meldungen.clear();
    ASSERT_TRUE(OPLiesID(oph, op->fID));
    oph.SetZVVorschlaegeInaktiv(false, 0, 0);
    neuLesen(*zahlung);
    neuLesen(*l);
    neuLesen(*z);
    neuLesen(*andereZeile);
    EXPECT_EQ(zahlung->LZahlungsstatus_Nr(), zsVorschlag);
    EXPECT_EQ(l->LStatus_Nr(), zsVorschlag);
    EXPECT_EQ(int32_t(l->fAdresse_Bank_ID), int32_t(verbindung->fID));
    EXPECT_EQ(andereZeile->LStatus_Nr(), zsGebucht) << "another line is not touched";
    EXPECT_EQ(z->LStatus_Nr(), zsGedruckt);
    EXPECT_EQ(z->LSummeZahlung(), Currency());
    // The whole list is compared: one message for the line, then one for the run, and none for the
    // other line.
    EXPECT_EQ(meldungen, (QStringList {QStringLiteral("5 ") + l->IdText() + QStringLiteral(" in ") + z->IdText()
                                           + QStringLiteral(" wurde auf \"Vorschlag\" gesetzt."),
                                       QStringLiteral("5 ") + z->IdText() + QStringLiteral(" wurde auf \"Gedruckt\" gesetzt.")}));
}

// A vendor invoice posted on the vendor account (credit) against a G/L booking (debit) whose
// delivery kind, tax office and VAT nation are varied case by case.
TEST_F(ZahllaufTest, AContractorLiabilitySplitNeedsAnUnsplitPaymentOfAConstructionInvoice)
{
    // The country rule hangs on this assignment of the nation, and tax office and VAT nation of a
    // booking each lead to a nation. Both nations get theirs before the cases run.
    at->SInterne_Zuordnung_Nr(lrOesterreich);
    at->GetPB()->Update();
    de->SInterne_Zuordnung_Nr(lrDeutschland);
    de->GetPB()->Update();
    // Creates a tax office in the given nation, one per country, so a case can choose between
    // them.
    auto finanzamt = [](TBaseNation& n) {
        return qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
            h.fNation_ID = n.fID;
            h.SNation_Code(n.LCode());
        });
    };
    auto hfAT = finanzamt(*at);
    auto hfDE = finanzamt(*de);
    auto sachkonto = qktest::MandantTestDb::Insert<TBaseKonto>([](TBaseKonto& k) {
        k.SKtonr(QStringLiteral("5000"));
        k.SKontoart_Nr(kaSachkonto);
    });

    // The defaults describe an Austrian construction invoice that meets every condition, but
    // expect a refusal. A case therefore names just what it changes, and the cases that are to
    // succeed set erwartet.
    struct Fall {
        const char* name;
        TLandesregel regel = lrOesterreich;
        TLIUIDLieferart lieferart = llBauleistung;
        bool gegenSeite = true;
        bool sachkontoArt = true;
        bool deutschesFinanzamt = false;
        bool deutscheNation = false;
        bool ohneNation = false;
        bool ohneZahlung = false;
        bool geteilt = false;
        bool erwartet = false;
    };
    // Asking for the German rule fails while tax office and nation are Austrian, and succeeds when
    // both are German. In the other cases one condition is broken at a time, so a refusal points
    // to that condition.
    const std::vector<Fall> faelle = {
        {.name = "Austrian construction invoice", .erwartet = true},
        {.name = "German rule asked", .regel = lrDeutschland},
        {.name = "German rule, all German", .regel = lrDeutschland, .deutschesFinanzamt = true, .deutscheNation = true, .erwartet = true},
        {.name = "tax office under another rule", .deutschesFinanzamt = true},
        {.name = "VAT nation under another rule", .deutscheNation = true},
        {.name = "no VAT nation", .ohneNation = true},
        {.name = "other delivery kind", .lieferart = llErwerb},
        {.name = "G/L booking on the vendor's side", .gegenSeite = false},
        {.name = "counter booking not on a G/L account", .sachkontoArt = false},
        {.name = "no payment movement", .ohneZahlung = true},
        {.name = "already a split", .geteilt = true},
    };
    auto z = lauf();
    auto l = zeile(*z, 1, verbindung->fID);
    // Counted up per case: the two bookings of a case share a journal head, and no case may find
    // the counter booking of another.
    int32_t kopf = 9000;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ++kopf;
        auto op = posten(kaLieferantenkonto);
        auto lieferant = qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& k) {
            k.fJouHead_ID = kopf;
            k.fKonto_ID = konto->fID;
            k.SKontoart_Nr(kaLieferantenkonto);
            k.SBuchungstyp_Nr(btHaupt);
            // The vendor side is a credit, as for an invoice received; the counter booking must
            // then be a debit.
            k.fSollbuchung = false;
        });
        qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& k) {
            k.fJouHead_ID = kopf;
            // The case without a G/L account puts the counter booking on the vendor's account ID
            // but gives it the customer kind.
            k.fKonto_ID = f.sachkontoArt ? sachkonto->fID : konto->fID;
            k.SKontoart_Nr(f.sachkontoArt ? kaSachkonto : kaKundenkonto);
            k.SBuchungstyp_Nr(btHaupt);
            // True makes a debit, opposite the vendor's credit; false puts both bookings on the
            // same side.
            k.fSollbuchung = f.gegenSeite;
            k.SLI_UID_Lieferart_Nr(f.lieferart);
            k.fMwst_Hausf_ID = f.deutschesFinanzamt ? hfDE->fID : hfAT->fID;
            k.fMwst_Nation_ID = f.ohneNation ? 0 : (f.deutscheNation ? de->fID : at->fID);
        });
        auto rechnung = bewegung(*op, zsGebucht, bvOhneZahlung);
        // Ties the item to its booking: from the origin movement to the vendor's account movement
        // and, by the shared journal head, to the counter booking.
        rechnung->fKontoBew_ID = lieferant->fID;
        rechnung->GetPB()->Update();
        auto zahlung = bewegung(*op, zsVorschlag);
        auto d = detail(*l, op.get(), f.ohneZahlung ? 0 : int32_t(zahlung->fID));
        if (f.geteilt) {
            auto original = detail(*l, op.get(), zahlung->fID);
            // A detail that names another one here is already part of a split and may not be split
            // again.
            d->fGKKOrigZVZD_ID = original->fID;
            d->GetPB()->Update();
        }
        EXPECT_EQ(d->GKKZahlungMoeglichEx(f.regel), f.erwartet);
        // The form without a parameter is compared only in the cases for the Austrian rule, where
        // both forms must agree.
        if (f.regel == lrOesterreich)
            EXPECT_EQ(d->GKKZahlungMoeglich(), f.erwartet);
    }
    // An item without origin movement: never possible.
    auto op = posten(kaLieferantenkonto);
    // The item has just a payment proposal, so no way leads from it to an invoice booking.
    auto d = detail(*l, op.get(), bewegung(*op, zsVorschlag)->fID);
    EXPECT_FALSE(d->GKKZahlungMoeglich());
}

TEST_F(ZahllaufTest, ImportingWithoutAnItemLeavesTheRunAlone)
{
    auto z = lauf();
    // A line without details next to the one imported to: the import must not clear it away, nor
    // the run with it.
    auto leer = zeile(*z, 1, verbindung->fID);
    auto l = zeile(*z, 2, verbindung->fID);
    auto d = detail(*l, nullptr, 0);
    d->SImportBetrag(Currency(100));
    d->SImportSkonto(Currency(2));
    EXPECT_TRUE(gibtEs<TBaseZahlungsverkehr>(z->fID));
    EXPECT_TRUE(gibtEs<TBaseZahlungsverkehrZeile>(leer->fID));
    EXPECT_TRUE(gibtEs<TBaseZahlungsverkehrZeile>(l->fID));
    // Without an item there is nothing to pay, so no movement is written and the link stays 0.
    EXPECT_EQ(int32_t(d->fOP_Bewegung_ID), 0);

    // An importer's detail not stored yet, on the run's only line.
    auto z2 = lauf();
    auto l2 = zeile(*z2, 1, verbindung->fID);
    // Initialised but not inserted; it knows its line only by ID when the import values are set.
    TZahlungsZeileDetail neu;
    neu.Init();
    neu.fZahlungsZeile_ID = l2->fID;
    neu.SImportBetrag(Currency(100));
    neu.SImportSkonto(Currency());
    // The line has no stored detail at this moment and is the run's only one, yet neither line nor
    // run may be removed as empty.
    EXPECT_TRUE(gibtEs<TBaseZahlungsverkehr>(z2->fID));
    EXPECT_TRUE(gibtEs<TBaseZahlungsverkehrZeile>(l2->fID));
}

// Amounts need the client's currencies: book currency EUR.
class ZahllaufSummenTest : public SaldoFixture {
protected:
    void SetUp() override
    {
        SaldoFixture::SetUp();
        lieferant = konto("330001");
    }
    // The run date matters in two places: the proposals take it as document date, and default
    // interest runs up to it.
    std::unique_ptr<TZahlungsverkehr> lauf(TZVModus modus)
    {
        return qktest::MandantTestDb::Insert<TZahlungsverkehr>([&](TZahlungsverkehr& z) {
            z.SBezeichnung(QStringLiteral("Lauf"));
            z.SDatum(datum(2025, 3, 20));
            z.SZahlungsverkehrModus_Nr(modus);
        });
    }
    std::unique_ptr<TZahlungsverkehrZeile> zeile(TZahlungsverkehr& z)
    {
        return qktest::MandantTestDb::Insert<TZahlungsverkehrZeile>([&](TZahlungsverkehrZeile& l) {
            l.fZahlungsverkehr_ID = z.fID;
            l.fKonto_ID = lieferant;
            l.fWaehrung_ID = eur;
            // Lines and items draw on the same counter, so numbers are unique within a test but
            // need not be consecutive for either.
            l.fZeilennummer = ++nummer;
        });
    }
    std::unique_ptr<TBaseOPHeader> posten(TKontoart art)
    {
        return qktest::MandantTestDb::Insert<TBaseOPHeader>([&](TBaseOPHeader& op) {
            op.fKonto_ID = lieferant;
            op.SKontoart_Nr(art);
            op.fWaehrung_ID = eur;
            op.SOP_Nummer(QStringLiteral("R%1").arg(++nummer));
        });
    }
    // The movements of an item with their amounts (book part), in id order.
    static std::vector<std::unique_ptr<TBaseOPBewegung>> bewegungen(const TBaseOPHeader& op)
    {
        // Walks the whole movement table and keeps the records of the one item.
        std::vector<std::unique_ptr<TBaseOPBewegung>> alle;
        auto mv = std::make_unique<TBaseOPBewegung>();
        // The end of the table is expected and ends the loop by its status; the filter is set
        // before the first read for that reason.
        mv->GetPB()->SetStatusFilter({9});
        for (mv->GetPB()->First(); mv->GetPB()->status() == 0; mv->GetPB()->Next())
            if (mv->fOPHeader_ID == op.fID) {
                // A copy per hit, because the object read with moves on to the next record.
                auto kopie = std::make_unique<TBaseOPBewegung>();
                kopie->Init();
                kopie->CopyDataFrom(mv.get());
                alle.push_back(std::move(kopie));
            }
        return alle;
    }
    static Currency betrag(const TBaseOPBewegung& mv) { return Currency(mv.fBetrag); }

    int32_t lieferant = 0;
    int32_t nummer = 0;
};

TEST_F(ZahllaufSummenTest, ImportWritesProposalsUnderOneNewFindIt)
{
    auto z = lauf(zvZahlung);
    auto l = zeile(*z);
    auto alt = posten(kaLieferantenkonto);
    // A movement of another item with the number 41. The import must go on from the highest number
    // in the table: 42 for the first detail, 43 for the second.
    qktest::MandantTestDb::Insert<TBaseOPBewegung>([&](TBaseOPBewegung& mv) {
        mv.fOPHeader_ID = alt->fID;
        mv.fFindIt = 41;
    });
    auto op = posten(kaLieferantenkonto);
    auto mitSkonto = qktest::MandantTestDb::Insert<TZahlungsZeileDetail>([&](TZahlungsZeileDetail& d) {
        d.fZahlungsZeile_ID = l->fID;
        d.SOP_Header(op.get());
    });
    // Amount first, then discount: the payment movement has the lower ID and stands first in the
    // list read back.
    mitSkonto->SImportBetrag(C("98.50"));
    mitSkonto->SImportSkonto(C("1.50"));
    auto mv = bewegungen(*op);
    ASSERT_EQ(mv.size(), 2u);
    EXPECT_EQ(int32_t(mv[0]->fID), int32_t(mitSkonto->fOP_Bewegung_ID));
    EXPECT_EQ(int32_t(mv[1]->fID), int32_t(mitSkonto->fOP_Bew_Skonto_ID));
    // Imported amounts are positive, while the proposals are stored with a minus because they
    // reduce the vendor item.
    EXPECT_EQ(betrag(*mv[0]), C("-98.50"));
    EXPECT_EQ(betrag(*mv[1]), C("-1.50"));
    EXPECT_EQ(mv[0]->LBuchvorgang_Nr(), bvZahlung);
    EXPECT_EQ(mv[1]->LBuchvorgang_Nr(), bvSkonto);
    for (const auto& m : mv) {
        // Payment and discount of one import share the number, which marks them as belonging
        // together.
        EXPECT_EQ(int32_t(m->fFindIt), 42);
        EXPECT_EQ(m->LZahlungsstatus_Nr(), zsVorschlag);
    }

    auto op2 = posten(kaLieferantenkonto);
    auto ohneSkonto = qktest::MandantTestDb::Insert<TZahlungsZeileDetail>([&](TZahlungsZeileDetail& d) {
        d.fZahlungsZeile_ID = l->fID;
        d.SOP_Header(op2.get());
    });
    ohneSkonto->SImportBetrag(C("10"));
    // A discount of zero is passed on all the same, but no movement is written for it: one record,
    // and the link stays 0.
    ohneSkonto->SImportSkonto(Currency());
    mv = bewegungen(*op2);
    ASSERT_EQ(mv.size(), 1u);
    EXPECT_EQ(int32_t(mv[0]->fFindIt), 43);
    EXPECT_EQ(int32_t(ohneSkonto->fOP_Bew_Skonto_ID), 0);
}

TEST_F(ZahllaufSummenTest, RunSumsCarryTheSignOfTheRunKind)
{
    auto z = lauf(zvZahlung);
    auto l = zeile(*z);
    auto rechnung = posten(kaLieferantenkonto);
    // A customer item inside a payment run, so its sign is opposite to that of the invoice.
    auto gutschrift = posten(kaKundenkonto);
    auto d1 = qktest::MandantTestDb::Insert<TZahlungsZeileDetail>([&](TZahlungsZeileDetail& d) {
        d.fZahlungsZeile_ID = l->fID;
        d.SOP_Header(rechnung.get());
    });
    d1->SImportBetrag(C("100"));
    d1->SImportSkonto(C("3"));
    auto d2 = qktest::MandantTestDb::Insert<TZahlungsZeileDetail>([&](TZahlungsZeileDetail& d) {
        d.fZahlungsZeile_ID = l->fID;
        d.SOP_Header(gutschrift.get());
    });
    d2->SImportBetrag(C("20"));
    d2->SImportSkonto(Currency());

    // A customer's credit in a payment run counts against the vendor's invoice.
    EXPECT_EQ(l->LSummeBetragRec()->LBetragPrimaer(), C("-80"));
    // Only the invoice carries a discount, so its 3 remain unreduced.
    EXPECT_EQ(l->LSummeSkontoRec()->LBetragPrimaer(), C("-3"));
    EXPECT_EQ(l->LSummeBuchBetragRec()->LBetragPrimaer(), C("-80"));
    EXPECT_EQ(l->LDetailZeilenCount(), 2);
    // No level was set on either detail; the lowest answer is 1, not 0.
    EXPECT_EQ(l->LHoechsteMahnstufe(), 1);

    neuLesen(*z);
    // The line holds -100 + 20 = -80. The run shows the same sum with the sign turned, so that
    // money paid out reads as a positive 80.
    EXPECT_EQ(z->LSummeZahlung(), C("80"));
    EXPECT_EQ(z->LSummeSkonto(), C("3"));
    EXPECT_EQ(z->LSummeGebucht(), Currency());
    EXPECT_EQ(int32_t(z->fAnz_Zeilen), 1);
    // The proposals carry the run's date.
    for (const auto& m : bewegungen(*rechnung))
        EXPECT_EQ(m->LBelegdatum(), datum(2025, 3, 20));

    // The stored sum is a cache: kept until cleared.
    TBaseOPBewegung zahlung;
    zahlung.SetKeyID(d1->fOP_Bewegung_ID);
    zahlung.GetPB()->Curr();
    zahlung.SZahlungsstatus_Nr(zsGebucht);
    zahlung.GetPB()->Update();
    // False as the result says that nothing was counted: the sums are still there and are kept.
    EXPECT_FALSE(z->RecalcSummen(false));
    EXPECT_EQ(z->LSummeGebucht(), Currency());
    // Called with true it discards the stored sums; the next call with false then finds none and
    // counts again.
    EXPECT_TRUE(z->RecalcSummen(true));
    EXPECT_TRUE(z->RecalcSummen(false));
    // The vendor payment alone is booked, so this is 100, while the total still sets the credit of
    // 20 against it: 80.
    EXPECT_EQ(z->LSummeGebucht(), C("100"));
    EXPECT_EQ(z->LSummeZahlung(), C("80"));
}

TEST_F(ZahllaufSummenTest, DunningSumsArePositive)
{
    auto z = lauf(zvMahnung);
    auto l = zeile(*z);
    // A customer item, which counts positive in a dunning run.
    auto op = posten(kaKundenkonto);
    for (int stufe : {2, 3})
        qktest::MandantTestDb::Insert<TZahlungsZeileDetail>([&](TZahlungsZeileDetail& d) {
            d.fZahlungsZeile_ID = l->fID;
            d.SOP_Header(op.get());
            d.fMahnbetrag = C("60.25");
            d.fMahnstufe = stufe;
        });
    EXPECT_EQ(l->LSummeMahnbetrag(), C("120.50"));
    // The line is in the book currency, so both sums agree: twice 60.25.
    EXPECT_EQ(l->LSummeMahnbetrag_Inl(), C("120.50"));
    EXPECT_EQ(l->LHoechsteMahnstufe(), 3);
    // Puts a level in place of the 3 found in the details, in this object.
    l->OverrideMahnstufeUndSprache(5, QString());
    EXPECT_EQ(l->LHoechsteMahnstufe(), 5);
    // True at once, since no sums have been stored for this run yet.
    EXPECT_TRUE(z->RecalcSummen(false));
    EXPECT_EQ(z->LSummeZahlung(), C("120.50"));
}

// The amounts fall due on 1 and 11 March and the run is of 20 March, whose day counts too. 10 days
// of 100 and 10 days of 200 give 10 + 20 = 30 interest numbers, and 30 * 3.65 / 365 = 0.30.
TEST_F(ZahllaufSummenTest, DefaultInterestRunsOverTheDetailsUpToTheRunDate)
{
    auto mahnart = qktest::MandantTestDb::Insert<TBaseMahnart>([](TBaseMahnart& m) {
        m.fCode = 1;
        m.fVerzugszinsen = C("3.65");
        // Both details stand at level 2, just enough for interest to be charged.
        m.fZinsen_ab_Mahnstufe = 2;
        // No days of grace, so interest runs from the due date itself.
        m.fVerzug_nach_Tagen = 0;
    });
    auto adresse = qktest::MandantTestDb::Insert<TBaseAdresse>([](TBaseAdresse& a) { a.SNummer(QStringLiteral("9")); });
    auto kunde = qktest::MandantTestDb::Insert<TBaseKunde>([&](TBaseKunde& k) {
        k.fAdresse_ID = adresse->fID;
        k.fMahnart_ID = mahnart->fID;
    });
    auto konto = qktest::MandantTestDb::Insert<TBaseKonto>([&](TBaseKonto& k) {
        k.SKtonr(QStringLiteral("200009"));
        k.SKontoart_Nr(kaKundenkonto);
        // The way to the dunning kind: the account names the customer by address, and the customer
        // names the kind.
        k.fKunde_Adresse_ID = adresse->fID;
        k.fAdresse_ID = adresse->fID;
    });
    auto z = lauf(zvMahnung);
    auto l = qktest::MandantTestDb::Insert<TZahlungsverkehrZeile>([&](TZahlungsverkehrZeile& r) {
        r.fZahlungsverkehr_ID = z->fID;
        r.fKonto_ID = konto->fID;
        r.fWaehrung_ID = eur;
    });
    // Without an item the due date is the interest date.
    for (int tag : {11, 1})
        qktest::MandantTestDb::Insert<TZahlungsZeileDetail>([&](TZahlungsZeileDetail& d) {
            d.fZahlungsZeile_ID = l->fID;
            d.fMahnbetrag = C("100");
            d.fMahnstufe = 2;
            // The later due date is stored first, so the result must not rest on the order in
            // which details were inserted.
            d.SFaellig_Am(datum(2025, 3, tag));
        });
    // 10 days of 100 and 10 days of 200: 30 interest numbers at 3.65 % a year.
    EXPECT_EQ(l->LVerzugszinsen(), C("0.30"));

    // Below the dunning level the kind charges interest from: none.
    mahnart->fZinsen_ab_Mahnstufe = 3;
    mahnart->GetPB()->Update();
    // A new object, because the first line keeps the interest it has already worked out.
    TZahlungsverkehrZeile neu;
    neu.SetKeyID(l->fID);
    neu.GetPB()->Curr();
    EXPECT_EQ(neu.LVerzugszinsen(), Currency());
    // Level 3 would now be enough, but the zero just worked out stays in the object.
    neu.OverrideMahnstufeUndSprache(3, QString());
    EXPECT_EQ(neu.LVerzugszinsen(), Currency()) << "cached until the next read";
    neu.GetPB()->Curr();
    // Reading the line again drops the kept interest and the level set by hand alike, so the level
    // has to be set once more before asking.
    neu.OverrideMahnstufeUndSprache(3, QString());
    EXPECT_EQ(neu.LVerzugszinsen(), C("0.30"));

    // The fee of the level reached, in the line's currency.
    mahnart->fWaehrung_MA_1_ID = eur;
    // Fees have a field per level, and only that of level 3 is filled.
    mahnart->fMahnspesen_3 = C("7.5");
    mahnart->fMahnspesen_3_Euro = C("7.5");
    mahnart->GetPB()->Update();
    EXPECT_EQ(neu.LMahnSpesen(), C("7.50"));
    // A level without a fee field gives zero, and so does level 2 below, whose field is empty.
    // Unlike the interest, the fee follows a changed level without a new read.
    neu.OverrideMahnstufeUndSprache(10, QString());
    EXPECT_EQ(neu.LMahnSpesen(), Currency());
    neu.OverrideMahnstufeUndSprache(2, QString());
    EXPECT_EQ(neu.LMahnSpesen(), Currency());
}

} // namespace
