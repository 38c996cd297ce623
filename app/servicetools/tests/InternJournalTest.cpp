// The service tools that repair and search the journal, chosen in the main menu of the service
// mode on crafted vouchers, lines, movements and balances: what each repairs, what it leaves
// alone, and what it reports.

#include "app/servicetools/tests/InternWerkzeugeFixture.h"

#include "app/exchange/forms/FImpExporter.h"
#include "app/services/FProtokollD.h"
#include "app/services/ProtokollBroadcast.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/services/SharedMandantKl.h"
#include "tests/Zahlen.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QPlainTextEdit>


namespace {

// The builders insert one record each and return its ID, which the tests later use to look up what
// a tool did to it. They write whatever they are given, without checking that a voucher, line or
// account of that ID exists; several tests rely on this to build broken data.
class InternJournal_ : public InternWerkzeuge_ {
protected:
    // A voucher of the document type "ER" (made on the first call).
    static int32_t kopf(int32_t bj, TDateTime datum, int32_t id = 0, bool verarbeitet = false)
    {
        static int32_t er = 0;
        // The type is looked up by its matchcode on every call and made only if missing. The
        // static variable is overwritten each time, so an ID left over from an earlier test is
        // never used.
        TBaseBelegart art;
        art.GetPB()->SetStatusFilter({4, 9});
        art.SetKeyMatchcode(QStringLiteral("ER"));
        art.GetPB()->Get(5);
        if (art.GetPB()->status() != 0) {
            art.Init();
            art.fCode = 71;
            art.SBezeichnung(QStringLiteral("ER"));
            // Statuses 4 and 9 were tolerated for the lookup only; the insert runs without that
            // filter.
            art.GetPB()->SetStatusFilter({});
            art.GetPB()->Insert();
        }
        er = art.fID;
        TBaseJournalHeader h;
        h.Init();
        h.fBelegart_ID = er;
        // With 0 the record keeps the ID state that Init gave it, and the caller gets the ID it
        // holds after the insert.
        if (id)
            h.fID = id;
        h.fBuchungsjahr_ID = bj;
        h.SBelegdatum(datum);
        h.fVerarbeitet = verarbeitet;
        h.fBenutzer_ID = 1;
        h.GetPB()->Insert();
        EXPECT_EQ(h.GetPB()->status(), 0);
        return h.fID;
    }
    static int32_t zeile(int32_t kopfID, const QString& text = QString(), bool verarbeitet = false)
    {
        TBaseJournalZeile z;
        z.Init();
        z.fJouHead_ID = kopfID;
        // Differs on purpose from user 1 of the vouchers: a rebuilt voucher with user 3 shows that
        // the user came from the line.
        z.fBenutzer_ID = 3;
        z.SBuchungstext(text);
        z.fVerarbeitet = verarbeitet;
        // An unprocessed line gets no processing date, so flag and date agree in the test data.
        if (verarbeitet) {
            z.SVerarbeitungsdatum(TDateTime::EncodeDate(2024, 4, 2));
        }
        z.GetPB()->Insert();
        EXPECT_EQ(z.GetPB()->status(), 0);
        return z.fID;
    }
    // The defaults make a main posting of 0 on a G/L account without an account ID. A test names
    // only what its tool looks at, such as the side, the amount or the posting type.
    static int32_t bewegung(int32_t kopfID, int32_t zeileID, bool soll, TDateTime datum, const char* belegnr = "", int32_t konto = 0,
                            TKontoart art = kaSachkonto, const char* netto = "0", TBuchtyp typ = btHaupt)
    {
        TBaseKontoBewegung kb;
        kb.Init();
        kb.fJouHead_ID = kopfID;
        kb.fJouZeile_ID = zeileID;
        kb.fSollbuchung = soll;
        kb.SBelegdatum(datum);
        kb.SBelegnummer_Alt(QString::fromLatin1(belegnr));
        kb.fKonto_ID = konto;
        // Read at the time of the call: movements inserted before euro() carry currency 0.
        kb.fWaehrung_1_ID = waehrung;
        kb.SKontoart_Nr(art);
        kb.SBuchungstyp_Nr(typ);
        kb.SBetragstyp_Nr(btNetto);
        // The same amount goes into all three fields, so a test's sums hold whichever of them the
        // tool adds up.
        kb.fNetto_KB = Currency::FromString(QString::fromLatin1(netto));
        kb.fNetto_KB_Euro = Currency::FromString(QString::fromLatin1(netto));
        kb.fNetto_KB_Fremd = Currency::FromString(QString::fromLatin1(netto));
        kb.GetPB()->Insert();
        EXPECT_EQ(kb.GetPB()->status(), 0);
        return kb.fID;
    }
    // The currency of the movements made afterwards (none before).
    static void euro()
    {
        // Has to run before the movements of the same test. A failed ASSERT in here leaves only
        // this function, not the test that called it.
        TBaseWaehrung eur;
        eur.Init();
        eur.SBezeichnung(QStringLiteral("Euro"));
        eur.fCode = 978;
        eur.GetPB()->Insert();
        ASSERT_EQ(eur.GetPB()->status(), 0);
        waehrung = eur.fID;
        // the company keeps its books in euros
        TBaseFirma firma;
        firma.Init();
        // Set after Init, so that the company record really has ID 0.
        firma.fID = 0;
        firma.fWaehrung_Pri_ID = firma.fWaehrung_Sek_ID = waehrung;
        firma.GetPB()->Insert();
        ASSERT_EQ(firma.GetPB()->status(), 0);
    }
    // Static, hence shared by all tests of one process. The ID belongs to the data of a single
    // test, which is why TearDown sets it back to 0.
    static inline int32_t waehrung = 0;
    void TearDown() override
    {
        waehrung = 0;
        InternWerkzeuge_::TearDown();
    }
    // Tolerates statuses 4 and 9, so a missing record is an answer and not an error.
    template <class R>
    static bool da(int32_t id)
    {
        R r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyID(id);
        r.GetPB()->Get(5);
        return r.GetPB()->status() == 0;
    }
    // Sets no status filter and checks no status, so it is meant for records the test expects to
    // exist; ask da where that is in doubt.
    template <class R>
    static std::unique_ptr<R> gelesen(int32_t id)
    {
        auto r = std::make_unique<R>();
        r->SetKeyID(id);
        r->GetPB()->Get(5);
        return r;
    }
};

// Lines whose voucher is gone get it back from their movement; a voucher whose processed flag
// differs from its line's takes the line's; a line of no voucher and a line without movement stay.
TEST_F(InternJournal_, LinesWithoutTheirVoucherGetItBackAndTheReportNamesThem)
{
    int32_t bj = 0, ohneKopf = 0, ohneBewegung = 0, keinKopf = 0, unverarbeitet = 0, baID = 0;
    gebucht([&] {
        bj = buchungsjahr(2024);
        // The only type here with this name and code. The rebuilt voucher is expected to have it,
        // and not the "ER" that kopf uses.
        TBaseBelegart ba;
        ba.Init();
        ba.fCode = 99;
        ba.SBezeichnung(QStringLiteral("BA"));
        ba.GetPB()->Insert();
        baID = ba.fID;
        // No voucher 900 is ever inserted. The line supplies user and processed flag, its movement
        // the date and the number "R1".
        ohneKopf = zeile(900, QStringLiteral("Miete"), true);
        bewegung(900, ohneKopf, true, TDateTime::EncodeDate(2024, 3, 5), "R1");
        // Voucher 901 is missing as well, but without a movement there is no date or number to
        // rebuild it from.
        ohneBewegung = zeile(901);
        keinKopf = zeile(0);
        unverarbeitet = kopf(bj, TDateTime::EncodeDate(2024, 2, 1));
        zeile(unverarbeitet, QString(), true);
    });
    // Counted after the test data is in place, so the one unprocessed voucher is included and the
    // later plus one can only be voucher 900.
    const int koepfe = anzahl<TBaseJournalHeader>();
    QString bericht;
    // Has to be registered before the command is chosen, because the report opens while the
    // command runs. Its text is copied inside the callback, while the form still exists.
    ui.services.ExpectModal(QStringLiteral("fmErrorView"), [&](TFormBase* f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Imp-/Export Log"));
        bericht = static_cast<TfmErrorView*>(f)->edLog->toPlainText();
        f->SetModalResult(mrOk);
    });
    waehlen("miJZohneJH");
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(anzahl<TBaseJournalHeader>(), koepfe + 1) << "only the voucher with a movement comes back";
    ASSERT_TRUE(da<TBaseJournalHeader>(900));
    const auto h = gelesen<TBaseJournalHeader>(900);
    EXPECT_EQ(h->fBuchungsjahr_ID, bj);
    EXPECT_EQ(h->LBelegdatum(), TDateTime::EncodeDate(2024, 3, 5));
    EXPECT_EQ(h->LBelegnummer_Alt(), QStringLiteral("R1"));
    EXPECT_EQ(h->fBelegart_ID, baID);
    EXPECT_EQ(h->fBenutzer_ID, 3);
    EXPECT_TRUE(h->fVerarbeitet);
    EXPECT_EQ(h->fVerarbeitet_Von_ID, 3);
    EXPECT_FALSE(da<TBaseJournalHeader>(901));
    // One entry means one rebuilt voucher; a second would show that 901 or the line without a
    // voucher had been reported too.
    EXPECT_EQ(bericht.count(QStringLiteral(" -- ")), 1) << bericht.toStdString();
    EXPECT_TRUE(gelesen<TBaseJournalHeader>(unverarbeitet)->fVerarbeitet);
    EXPECT_EQ(gelesen<TBaseJournalZeile>(keinKopf)->fJouHead_ID, 0);
}

TEST_F(InternJournal_, AVoucherOutsideItsYearMovesIntoTheYearOfItsDateAndOneOfNoYearStays)
{
    int32_t j23 = 0, j24 = 0, falsch = 0, ohne = 0, keinJahr = 0, richtig = 0;
    gebucht([&] {
        j23 = buchungsjahr(2023);
        j24 = buchungsjahr(2024);
        // Filed under 2023 but dated 1 March 2024, so it moves to 2024. The next voucher has no
        // year and gets 2023 from its date of 1 May 2023.
        falsch = kopf(j23, TDateTime::EncodeDate(2024, 3, 1));
        ohne = kopf(0, TDateTime::EncodeDate(2023, 5, 1));
        // No financial year covers 2030, so the voucher keeps the wrong one it has.
        keinJahr = kopf(j23, TDateTime::EncodeDate(2030, 1, 1));
        // The last day of the year still belongs to it; a comparison that left out the end date
        // would fail here.
        richtig = kopf(j24, TDateTime::EncodeDate(2024, 12, 31));
    });
    waehlen("miBuchunginfalschemBJ");
    EXPECT_EQ(gelesen<TBaseJournalHeader>(falsch)->fBuchungsjahr_ID, j24);
    EXPECT_EQ(gelesen<TBaseJournalHeader>(ohne)->fBuchungsjahr_ID, j23);
    EXPECT_EQ(gelesen<TBaseJournalHeader>(keinJahr)->fBuchungsjahr_ID, j23);
    EXPECT_EQ(gelesen<TBaseJournalHeader>(richtig)->fBuchungsjahr_ID, j24);
}

TEST_F(InternJournal_, MovementsOfNoLineGoAndTheInternalAdministratorIsAsBefore)
{
    int32_t a = 0, b = 0, c = 0;
    gebucht([&] {
        buchungsjahr(2024);
        const int32_t h = kopf(0, TDateTime::EncodeDate(2024, 1, 1));
        a = bewegung(h, 0, true, TDateTime::EncodeDate(2024, 1, 1));
        b = bewegung(h, 0, false, TDateTime::EncodeDate(2024, 1, 1));
        c = bewegung(h, zeile(h), true, TDateTime::EncodeDate(2024, 1, 1));
    });
    // Gives the flag a known value, whatever an earlier test left behind; the last check would
    // otherwise prove nothing.
    InternerAdmin = false;
    waehlen("mikbohnejz");
    EXPECT_FALSE(da<TBaseKontoBewegung>(a));
    EXPECT_FALSE(da<TBaseKontoBewegung>(b));
    EXPECT_TRUE(da<TBaseKontoBewegung>(c));
    EXPECT_FALSE(InternerAdmin);
}

TEST_F(InternJournal_, ABookingTextOfJustALineBreakBecomesEmpty)
{
    int32_t nurUmbruch = 0, mitText = 0;
    gebucht([&] {
        nurUmbruch = zeile(0, QStringLiteral("\r\n"));
        // Its trailing line break must stay. The tool may compare the whole text with a line
        // break, but must not trim.
        mitText = zeile(0, QStringLiteral("Miete\r\n"));
    });
    waehlen("miBuchungstextCRLF");
    EXPECT_EQ(gelesen<TBaseJournalZeile>(nurUmbruch)->LBuchungstext(), QString());
    EXPECT_EQ(gelesen<TBaseJournalZeile>(mitText)->LBuchungstext(), QStringLiteral("Miete\r\n"));
}

// Year balances of accounts that do not exist go; with amounts among them the tool says "Alles
// OK" and leaves the balances, else it recomputes them.
struct TOhneKontoFall {
    // Becomes the suffix of the test's name, so it may hold only letters and digits.
    const char* name;
    const char* eb;   // the opening balance of the orphan; null: no orphan
    // The message decides between the two outcomes: recomputing is announced, otherwise "Alles OK"
    // appears.
    const char* meldung;
};

class SaldoOhneKonto : public InternJournal_, public ::testing::WithParamInterface<TOhneKontoFall> { };

TEST_P(SaldoOhneKonto, OrphanedYearBalancesGoAndTheBalancesAreRecomputedUnlessAnyHadAmounts)
{
    const TOhneKontoFall& f = GetParam();
    int32_t waise = 0;
    gebucht([&] {
        const int32_t bj = buchungsjahr(2024);
        if (f.eb) {
            TBaseSaldoJahr s;
            s.Init();
            s.fBuchungsjahr_ID = bj;
            // The test makes no account with this ID, which is what orphans the balance.
            s.fKonto_ID = 987654;
            s.fEB = Currency::FromString(QString::fromLatin1(f.eb));
            s.GetPB()->Insert();
            ASSERT_EQ(s.GetPB()->status(), 0);
            waise = s.fID;
        }
    });
    ui.services.ExpectMessage(QString::fromUtf8(f.meldung), mrOk);
    waehlen("miSaldoohneKonto");
    EXPECT_EQ(ui.services.Pending(), 0);
    // The orphan is gone in both outcomes; an amount in it changes the message, not the removal.
    // Without an orphan there is nothing to look up.
    if (waise)
        EXPECT_FALSE(da<TBaseSaldoJahr>(waise));
}

// Null and "0" are separate cases: no orphan at all, and an orphan without an amount. Both lead to
// recomputing; only 12.50 does not.
INSTANTIATE_TEST_SUITE_P(Faelle, SaldoOhneKonto,
                         ::testing::Values(TOhneKontoFall {"keine", nullptr, "Salden werden neu berechnet!!!"},
                                           TOhneKontoFall {"leer", "0", "Salden werden neu berechnet!!!"},
                                           TOhneKontoFall {"mitBetrag", "12.50", "Alles OK"}),
                         [](const auto& i) { return std::string(i.param.name); });

// Each voucher whose G/L debit and credit differ is an error line of the protocol with its ID
// and the difference; a balanced voucher is not.
TEST_F(InternJournal_, TheSearchListsEveryVoucherWhoseDebitAndCreditDiffer)
{
    int32_t schief = 0, ausgeglichen = 0;
    gebucht([&] {
        const int32_t bj = buchungsjahr(2024);
        euro();
        const TDateTime d = TDateTime::EncodeDate(2024, 6, 1);
        schief = kopf(bj, d);
        const int32_t z1 = zeile(schief, QStringLiteral("schief"));
        // Debit 100 against credit 90 leaves 10.00, the difference the protocol must show. The
        // second voucher has 50 on both sides.
        bewegung(schief, z1, true, d, "S1", 0, kaSachkonto, "100");
        bewegung(schief, z1, false, d, "S1", 0, kaSachkonto, "90");
        ausgeglichen = kopf(bj, d);
        const int32_t z2 = zeile(ausgeglichen, QStringLiteral("gerade"));
        bewegung(ausgeglichen, z2, true, d, "A1", 0, kaSachkonto, "50");
        bewegung(ausgeglichen, z2, false, d, "A1", 0, kaSachkonto, "50");
    });
    // euro() has just inserted the company and its currency, so the client object is loaded again
    // before the tool works with it.
    mandantInland->NeuLaden();
    QStringList zeilen;
    // Has to exist before the command runs, since it only collects lines sent during its lifetime.
    TZeilenBroadcastRecv mithoeren(7, [&zeilen](const QString& z) { zeilen << z; });
    // Hides the fixture's counting function of the same name for the rest of this test.
    QString anzahl;
    ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* p) {
        anzahl = static_cast<TfmProtokollD*>(p)->edAnz->text();
        p->SetModalResult(mrOk);
    });
    waehlen("miSucheSaldendiff");
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(anzahl, QStringLiteral("1"));
    const QString protokoll = zeilen.join(u'\n');
    // The word boundary keeps a short ID from matching the end of a longer one: 5 is not found in
    // "15 ". The blank after it does the same for "51".
    EXPECT_EQ(zeilen.filter(QRegularExpression(QStringLiteral("\\b%1 .* # ").arg(schief))).size(), 1) << protokoll.toStdString();
    EXPECT_TRUE(zeilen.filter(QRegularExpression(QStringLiteral("\\b%1 .* # ").arg(ausgeglichen))).isEmpty()) << protokoll.toStdString();
    EXPECT_TRUE(protokoll.contains(QStringLiteral(" # ") + qktest::Zahl("10.00 10.00") + QStringLiteral(" : "))) << protokoll.toStdString();
}

// A voucher that does not balance takes the following ones until their differences make it
// balance (their lines and movements move into it, they go); a balanced voucher on the way ends
// the collecting; at the end of the journal nothing is merged and the last voucher is reported.
TEST_F(InternJournal_, VouchersThatDoNotBalanceAreMergedUntilTheyDo)
{
    int32_t a = 0, b = 0, c = 0, d = 0, bZeile = 0, bSoll = 0;
    gebucht([&] {
        const int32_t bj = buchungsjahr(2024);
        euro();
        const TDateTime t = TDateTime::EncodeDate(2024, 6, 1);
        a = kopf(bj, t);
        const int32_t za = zeile(a);
        // The first voucher is 100 - 90 = 10 in debit and the second 10 in credit, so together
        // they make 0 and collecting stops there. The third and fourth have 5 and 7 in debit;
        // their sum of 12 never reaches 0 before the journal ends.
        bewegung(a, za, true, t, "A", 0, kaSachkonto, "100");
        bewegung(a, za, false, t, "A", 0, kaSachkonto, "90");
        b = kopf(bj, t);
        bZeile = zeile(b);
        bSoll = bewegung(b, bZeile, false, t, "B", 0, kaSachkonto, "10");
        c = kopf(bj, t);
        const int32_t zc = zeile(c);
        bewegung(c, zc, true, t, "C", 0, kaSachkonto, "5");
        d = kopf(bj, t);
        bewegung(d, zeile(d), true, t, "D", 0, kaSachkonto, "7");
    });
    mandantInland->NeuLaden();
    QStringList zeilen;
    TZeilenBroadcastRecv mithoeren(7, [&zeilen](const QString& z) { zeilen << z; });
    ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* p) { p->SetModalResult(mrOk); });
    waehlen("miBelegezusammenfuehren");
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_FALSE(da<TBaseJournalHeader>(b)) << "merged into the first";
    EXPECT_EQ(gelesen<TBaseJournalZeile>(bZeile)->fJouHead_ID, a);
    EXPECT_EQ(gelesen<TBaseKontoBewegung>(bSoll)->fJouHead_ID, a) << "its movements went along";
    // Read as TJournalHeader because the balance is built from it: 100 - 90 - 10 leaves zero in
    // every amount, so the movement really counts in its new voucher.
    TJournalHeader ha;
    ha.SetKeyID(a);
    ha.GetPB()->Get(5);
    EXPECT_TRUE(ha.CreateSaldoRec()->CompareAllZero());
    // c does not balance and only d follows, which does not make it balance: both stay
    EXPECT_TRUE(da<TBaseJournalHeader>(c));
    EXPECT_TRUE(da<TBaseJournalHeader>(d));
    ASSERT_FALSE(zeilen.isEmpty());
    // The collecting that began with the third voucher found no balance, so the protocol ends with
    // a voucher line.
    EXPECT_TRUE(zeilen.last().contains(QStringLiteral("#Buchungskopf"))) << zeilen.join(u'\n').toStdString();
}

// A collective personal posting goes where the same line has a G/L main posting on its side;
// one on the other side stays.
TEST_F(InternJournal_, ACollectivePostingBesideAGLPostingOnItsSideGoes)
{
    int32_t gleicheSeite = 0, andereSeite = 0, sachkonto = 0;
    gebucht([&] {
        buchungsjahr(2024);
        const TDateTime t = TDateTime::EncodeDate(2024, 6, 1);
        const int32_t h = kopf(0, t);
        const int32_t z = zeile(h);
        // The three movements share line, account type and number. The two collective ones differ
        // from each other only in their side, so nothing else can explain why one goes and the
        // other stays.
        sachkonto = bewegung(h, z, true, t, "P", 0, kaSachkonto, "10");
        gleicheSeite = bewegung(h, z, true, t, "P", 0, kaSachkonto, "0", btPersonen);
        andereSeite = bewegung(h, z, false, t, "P", 0, kaSachkonto, "0", btPersonen);
    });
    waehlen("miPerssamBuchungbeiSachkontoloeschen");
    EXPECT_FALSE(da<TBaseKontoBewegung>(gleicheSeite));
    EXPECT_TRUE(da<TBaseKontoBewegung>(andereSeite));
    EXPECT_TRUE(da<TBaseKontoBewegung>(sachkonto));
}

// An automatic euro rounding line of 0.00 goes, unless an open item of its movements carries an
// amount; a line of another text stays.
TEST_F(InternJournal_, ZeroEuroRoundingLinesGoUnlessAnOpenItemCarriesAnAmount)
{
    int32_t leer = 0, mitOP = 0, anderer = 0;
    gebucht([&] {
        buchungsjahr(2024);
        const TDateTime t = TDateTime::EncodeDate(2024, 6, 1);
        const int32_t h = kopf(0, t);
        leer = zeile(h, QStringLiteral("Autobuchung: (Euro Rundung)"));
        // A movement of 0 without an open item, which does not keep its line alive.
        bewegung(h, leer, true, t);
        mitOP = zeile(h, QStringLiteral("Autobuchung: (Euro Rundung)"));
        const int32_t kb = bewegung(h, mitOP, true, t);
        TBaseOPBewegung op;
        op.Init();
        // The open item hangs on the movement, not on the line, so the tool has to go through the
        // line's movements to find it. A single cent is enough to keep the line.
        op.fKontoBew_ID = kb;
        op.fBetrag_Euro = Currency::FromString(QStringLiteral("0.01"));
        op.GetPB()->Insert();
        // Its movement is just as empty as that of the first line; only the text protects it.
        anderer = zeile(h, QStringLiteral("Autobuchung: Kursdifferenz"));
        bewegung(h, anderer, true, t);
    });
    waehlen("miLoesche000EURRundungsdiffZeilen");
    EXPECT_FALSE(da<TBaseJournalZeile>(leer));
    EXPECT_TRUE(da<TBaseJournalZeile>(mitOP));
    EXPECT_TRUE(da<TBaseJournalZeile>(anderer));
}

// An exchange-difference line beyond 1.00 moves into the opening balance of its account in the
// earliest year when it is its voucher's only large one; a voucher with two large ones keeps both,
// as does every small one (all of them with the limit 0).
TEST_F(InternJournal_, ALargeExchangeDifferenceMovesIntoTheFirstYearsOpeningBalanceWhenItIsItsVouchersOnlyOne)
{
    // Balance and customer movements share this ID, and that alone links them; the test makes no
    // account record.
    constexpr int32_t kunde = 4711;
    int32_t saldo = 0, gross = 0, klein = 0, zweiA = 0, zweiB = 0;
    gebucht([&] {
        const int32_t j23 = buchungsjahr(2023);
        const int32_t j24 = buchungsjahr(2024);
        euro();
        TBaseSaldoJahr s;
        s.Init();
        // The balance belongs to 2023 while the vouchers lie in 2024, so a tool that used the
        // voucher's own year would not find it.
        s.fBuchungsjahr_ID = j23;
        s.fKonto_ID = kunde;
        s.fEB = Currency(100);
        s.GetPB()->Insert();
        saldo = s.fID;
        const TDateTime t = TDateTime::EncodeDate(2024, 6, 1);
        // Builds a line that balances in itself: the amount in debit on the customer and in credit
        // on a G/L movement without an account. Only the debit can therefore reach the customer's
        // opening balance.
        const auto kursdiff = [&](int32_t h, const char* betrag) {
            const int32_t z = zeile(h, QStringLiteral("Autobuchung: Kursdifferenz"));
            bewegung(h, z, true, t, "K", kunde, kaKundenkonto, betrag);
            bewegung(h, z, false, t, "K", 0, kaSachkonto, betrag);
            return z;
        };
        const int32_t v1 = kopf(j24, t);
        // 5 lies beyond the limit and 0.50 below it, so this voucher has exactly one large line.
        // The other voucher has 3 and 4, both large, and is left alone.
        gross = kursdiff(v1, "5");
        klein = kursdiff(v1, "0.50");
        const int32_t v2 = kopf(j24, t);
        zweiA = kursdiff(v2, "3");
        zweiB = kursdiff(v2, "4");
    });
    mandantInland->NeuLaden();
    ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* p) { p->SetModalResult(mrOk); });
    waehlen("miKursdiffnachBJ1");
    EXPECT_FALSE(da<TBaseJournalZeile>(gross));
    EXPECT_TRUE(da<TBaseJournalZeile>(klein));
    EXPECT_TRUE(da<TBaseJournalZeile>(zweiA));
    EXPECT_TRUE(da<TBaseJournalZeile>(zweiB));
    // 100 + 5. With the small line it would be 105.50, with those of the second voucher 112.
    EXPECT_EQ(Currency(gelesen<TBaseSaldoJahr>(saldo)->fEB), Currency(105)) << "the debit added to the opening balance";
}

// With the export each voucher that does not balance goes into both transfer files of the export
// folder, the second as reversal re-dated to the day before the year's end; a second run writes
// the files anew instead of adding the vouchers again.
TEST_F(InternJournal_, TheSearchWithExportWritesEachUnbalancedVoucherIntoBothFilesOfTheExportFolder)
{
    int32_t bj = 0, schief = 0;
    gebucht([&] {
        bj = buchungsjahr(2024);
        euro();
        const TDateTime t = TDateTime::EncodeDate(2024, 6, 1);
        schief = kopf(bj, t);
        const int32_t z = zeile(schief, QStringLiteral("schief"));
        bewegung(schief, z, true, t, "S1", 0, kaSachkonto, "100");
        bewegung(schief, z, false, t, "S1", 0, kaSachkonto, "90");
        const int32_t gerade = kopf(bj, t);
        const int32_t z2 = zeile(gerade, QStringLiteral("gerade"));
        bewegung(gerade, z2, true, t, "A1", 0, kaSachkonto, "50");
        bewegung(gerade, z2, false, t, "A1", 0, kaSachkonto, "50");
    });
    // Opens the client again so that the new year becomes the current one, which the next two
    // checks confirm. The macro ends the test if reopening fails, instead of going on with a
    // half-opened client.
    ASSERT_NO_FATAL_FAILURE(wiederOeffnen());
    ASSERT_NE(AktBuchungsJahr, nullptr);
    ASSERT_EQ(AktBuchungsJahr->fID, bj);
    QMap<QString, QByteArray> inhalt;
    // Both runs see the same journal, so any growth of the files comes from the writing alone.
    for (int lauf = 0; lauf < 2; ++lauf) {
        SCOPED_TRACE(lauf);
        // One expectation serves one dialog, so each run registers its own.
        ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* p) { p->SetModalResult(mrOk); });
        waehlen("misuchesaldendifundexport");
        EXPECT_EQ(ui.services.Pending(), 0);
        for (const QString& name : {QStringLiteral("saldendiff.txt"), QStringLiteral("saldendiffK.txt")}) {
            // Lives only for one pass of the loop and closes the file at its end, so that the
            // second run can write it again.
            QFile f(QDir(ProgExportOrdner).filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
            const QByteArray text = f.readAll();
            EXPECT_TRUE(text.contains("S1")) << name.toStdString();
            EXPECT_FALSE(text.contains("A1")) << name.toStdString();
            // The first run supplies the measure. Had the second one appended, "S1" would occur
            // twice as often.
            if (lauf == 0)
                inhalt[name] = text;
            else
                EXPECT_EQ(text.count("S1"), inhalt[name].count("S1")) << "the second run added the voucher again";
        }
    }
    // Both files hold the same voucher, but one as reversal with another date; equal contents
    // would mean that the reversal was not made.
    EXPECT_NE(inhalt[QStringLiteral("saldendiff.txt")], inhalt[QStringLiteral("saldendiffK.txt")]);
}

} // namespace
