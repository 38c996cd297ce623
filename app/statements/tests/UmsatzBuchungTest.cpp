// Posting matched turnovers: a G/L line books the tax of its rate and its costs, the voucher keeps
// the bank's texts and takes the next number for "99999", new open items of lines are opened,
// on-account data and cost defaults survive storing, and the duplicate check sends back a new
// item the books already hold.

#include "app/assets/forms/FAnlagegutBuchen.h"
#include "app/booking/openitems/FOPAusgleich4.h"
#include "app/statements/Aufteilung.h"
#include "app/statements/FZahlungseingangSachkonto.h"
#include "app/statements/Vorlagen.h"
#include "app/statements/tests/BankabgleichFixture.h"
#include "tests/AnlageGekauft.h"
#include "tests/MitGlobalerDatenbank.h"

#include "app/booking/dialog/FBuchenDKursEingabe.h"
#include "app/structures/EAGliederungEx.h"
#include "app/structures/EAGliederungHelper.h"

#include "base/controls/CCtrls.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlAnlage.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlProfitcenter.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlSpender.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/Zahlen.h"

#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <map>
#include <QtWidgets/QLabel>

namespace {

// Runs bank statement turnovers through the manager from search to posting and reads the result
// back from the journal, the account movements and the balances. A test first creates its
// accounts, then feeds a turnover with umsatz, lets StarteOPSuche build the lines or builds them
// by hand, and posts with buchenOhneRest. The tax records hang on the IDs that ustErloes leaves in
// the fields at the end of the class, so it has to run before vorsteuer and before aufwand with a
// tax kind.
class UmsatzBuchung : public BankabgleichFixture {
protected:
    void SetUp() override
    {
        BankabgleichFixture::SetUp();
        // A failed ASSERT in the base SetUp leaves just that function. Without this check the
        // opening balance would be posted onto a half-built database.
        if (HasFatalFailure())
            return;
        // The bank starts at 100, which is part of the balances expected below: a receipt of 120
        // leaves 220.
        anfangsbestand("100");
    }

    // A revenue account with output tax at 20 % on its collective account.
    int32_t ustErloes(const char* nr)
    {
        // The records are inserted in the order of their references: nation and tax area first,
        // then tax office and rate, which take the nation's ID, and last the collective account,
        // which takes the area's ID as well.
        nation = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) {
                                   n.SCode(QStringLiteral("XA"));
                                   n.SISO_Code(QStringLiteral("XA"));
                               })->fID;
        bereich = qktest::MandantTestDb::Insert<TBaseMwstBereich>([](TBaseMwstBereich& b) {
                                    b.fCode = 1;
                                    b.SBezeichnung(QStringLiteral("Normal"));
                                })->fID;
        const int32_t ustZwischen = sachkonto("3509");
        hfa = qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
                                h.fNation_ID = nation;
                                h.SNation_Code(QStringLiteral("XA"));
                                h.fUST_Zwischenkonto_ID = ustZwischen;
                                h.fVST_Zwischenkonto_ID = sachkonto("2509");
                            })->fID;
        satz = qktest::MandantTestDb::Insert<TBaseMwstProzent>([&](TBaseMwstProzent& p) {
                                 p.fNation_ID = nation;
                                 p.SNation_Code(QStringLiteral("XA"));
                                 p.fCode = 1;
                                 p.fProzentsatz = C("20");
                             })->fID;
        qktest::MandantTestDb::Insert<TBaseUVADetail>([&](TBaseUVADetail& d) {
            d.fNation_ID = nation;
            d.SNation_Code(QStringLiteral("XA"));
            d.fCode = 22;
            d.SMwst_Art_Nr(maUmsatzsteuer);
            d.SSteuer_Art_Nr(suUmsatzsteuer);
        });
        ustSach = sachkonto("3501");
        qktest::MandantTestDb::Insert<TBaseMwstSammelkonto>([&](TBaseMwstSammelkonto& s) {
                                   s.fNation_ID = nation;
                                   s.SNation_Code(QStringLiteral("XA"));
                                   s.fSachkonto_ID = ustSach;
                                   s.SMwst_Art_Nr(maUmsatzsteuer);
                                   s.SSteuer_Art_Nr(suUmsatzsteuer);
                                   s.fMwst_Bereich_ID = bereich;
                                   s.fMwst_Bereich_Code = 1;
                               });
        const int32_t sach = sachkonto(nr, saAufwand);
        TSachkonto sk;
        // EXPECT and not ASSERT, because the helper returns a value and ASSERT compiles only in
        // functions returning void. The record is read in full before the tax fields are changed,
        // so Update writes the other fields back as they were.
        EXPECT_TRUE(OPLiesID(sk, sach));
        sk.SMwst_Art_Nr(maUmsatzsteuer);
        sk.fMwst_Prozent_ID = satz;
        sk.fHausfinanzamt_ID = hfa;
        sk.fMwst_Bereich_ID = bereich;
        sk.GetPB()->Update();
        // The result is the ID of the account belonging to the G/L record, not sach itself.
        // Movements and turnover lines refer to this account ID, while settings such as
        // fEuroDiv_Konto_ID take the ID of the G/L record.
        return kontoVon(sach);
    }

    // The input-tax collective account of the rates ustErloes made.
    int32_t vorsteuer()
    {
        // nation and bereich must already be filled by ustErloes. Before that call they are 0, and
        // these records would belong to no nation and no tax area.
        qktest::MandantTestDb::Insert<TBaseUVADetail>([&](TBaseUVADetail& d) {
            d.fNation_ID = nation;
            d.SNation_Code(QStringLiteral("XA"));
            d.fCode = 60;
            d.SMwst_Art_Nr(maVorsteuer);
            d.SSteuer_Art_Nr(svVorsteuer);
        });
        const int32_t sach = sachkonto("2501");
        qktest::MandantTestDb::Insert<TBaseMwstSammelkonto>([&](TBaseMwstSammelkonto& s) {
            s.fNation_ID = nation;
            s.SNation_Code(QStringLiteral("XA"));
            s.fSachkonto_ID = sach;
            s.SMwst_Art_Nr(maVorsteuer);
            s.SSteuer_Art_Nr(svVorsteuer);
            s.fMwst_Bereich_ID = bereich;
            s.fMwst_Bereich_Code = 1;
        });
        return kontoVon(sach);
    }
    // An expense account of that tax kind at the rate of ustErloes.
    int32_t aufwand(const char* nr, TMwstart art, const QString& bezeichnung = QString())
    {
        const int32_t sach = sachkonto(nr, saAufwand);
        TSachkonto sk;
        EXPECT_TRUE(OPLiesID(sk, sach));
        sk.SMwst_Art_Nr(art);
        // With maKeine the three references are written as 0, so the account carries no rate at
        // all. With any other kind they come from ustErloes, which must have run before.
        sk.fHausfinanzamt_ID = art != maKeine ? hfa : 0;
        sk.fMwst_Bereich_ID = art != maKeine ? bereich : 0;
        sk.fMwst_Prozent_ID = art != maKeine ? satz : 0;
        // An empty name leaves the one sachkonto gave. A name is passed where the posting depends
        // on it, as with the partly deductible car account.
        if (!bezeichnung.isEmpty())
            sk.SBezeichnung(bezeichnung);
        sk.GetPB()->Update();
        return kontoVon(sach);
    }

    // Feeds one statement row through the same entry an import uses and returns the turnover at
    // the end of the list, so a second call on the same manager yields the second turnover. Posted
    // turnovers leave the list, so the reference is meant for the time before posting. The amount
    // is signed: positive is money received, negative is money paid out.
    TFibuUmsatz& umsatz(TZahlungseingangMgr& mgr, const char* betrag, const QString& zweck, int32_t belegnr = 7)
    {
        TEdifactUmsatz e;
        e.Betrag = C(betrag);
        e.LIN_Datum = datum(2014, 12, 31);
        e.Verwendungszweck = zweck;
        e.Kundendaten = QStringLiteral("RF18539007547034");
        e.Adresse = QStringLiteral("Muster GmbH");
        // The client's own IBAN tells the manager which house bank the row belongs to; the tests
        // that let the search run do not set the bank by hand.
        e.Eigene_BankKtonr = QString::fromLatin1(kIban);
        e.Eigene_Ist_IBAN_BIC = true;
        e.Belegnummer = belegnr;
        mgr.FillFromUmsatzListe({e});
        return *mgr.ResultList().GetItem(mgr.ResultList().Count() - 1);
    }

    // Net and tax the movements of the account's lines carry, debit positive.
    std::pair<Currency, Currency> wirkung(int32_t konto)
    {
        // Adds up the whole movement table for the account, not one voucher, so earlier postings
        // on the same account count too.
        Currency netto, steuer;
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next()) {
            // Taking just the btHaupt movements keeps other booking types of the same account out
            // of the sum. The tax is read from the main movement itself, in fMwst_KB.
            if (kb.fKonto_ID != konto || kb.LBuchungstyp_Nr() != btHaupt)
                continue;
            // Credits count negative: a revenue of 100 net and 20 tax on the credit side gives
            // {-100, -20}.
            const int64_t s = kb.fSollbuchung ? 1 : -1;
            netto += Currency(kb.fNetto_KB) * s;
            steuer += Currency(kb.fMwst_KB) * s;
        }
        return {netto, steuer};
    }

    // A line of the turnover on the account whose one sub-line pays the item with the parts given.
    TFibuUmsatzOPH& zeileMitPosten(TFibuUmsatz& u, int32_t konto, const char* betrag, int32_t posten, const TbetragRec& zahlung)
    {
        // Two levels are built: the line holds the account and its share of the turnover, the
        // sub-line below it names the open item being paid.
        TFibuUmsatzOPH& zeile = u.NeueZeile();
        zeile.Konto_ID = konto;
        zeile.Betrag = C(betrag);
        auto sub = std::make_unique<TFibuUmsatzOPH>(&u, &zeile);
        TOPHeader o;
        EXPECT_TRUE(lies(o, posten));
        sub->SOPHeader(&o);
        // Sets the sub-line's amount in the item's currency. For a record of 90.00 EUR and 112.50
        // USD the sub-line's Betrag becomes 112.50, while the line above keeps its 90.
        sub->SBetrag_Rec(&zahlung);
        // The line takes ownership of the sub-line, whose constructor was given both the turnover
        // and the line as its parents.
        zeile.SachkontoOP.push_back(std::move(sub));
        return zeile;
    }

    // A turnover that could not be posted stays in the result list with its reasons in BuchenLog,
    // so an empty list means success. The failure reported here is not fatal; the test goes on to
    // its own checks and shows what was posted.
    void buchenOhneRest(TZahlungseingangMgr& mgr)
    {
        mgr.StarteBuchen();
        for (const auto& rest : mgr.ResultList().items)
            ADD_FAILURE() << rest->BuchenLog.join(QStringLiteral(" | ")).toStdString();
    }

    // Zero until ustErloes fills them; afterwards vorsteuer, aufwand and the taxed dollar test
    // read them to attach further accounts to the same rate.
    int32_t ustSach = 0, hfa = 0, bereich = 0, nation = 0, satz = 0;
};

// The instruction in the purpose text makes the line: @@ names the account and @T its text. The
// 120 are gross, so at 20 % the tax is 120 * 20 / 120 = 20 and the net 100, both on the credit
// side and therefore negative in wirkung.
TEST_F(UmsatzBuchung, ASplitOntoATaxedRevenueAccountPostsNetAndTaxAndKeepsTheBankTextsWithTheVoucher)
{
    const int32_t erloes20 = ustErloes("4020");
    auto mgr = manager();
    TFibuUmsatz& u = umsatz(*mgr, "120", QStringLiteral("Miete Dezember @@4020 @TMiete "));
    mgr->StarteOPSuche();
    ASSERT_EQ(u.Status, fusUserOK) << u.StatusAlsText().toStdString();
    ASSERT_EQ(u.OPHeaderList.size(), 1u);
    // The line takes the account's rate.
    EXPECT_EQ(u.OPHeaderList[0]->Mwst_Prozent, C("20"));
    buchenOhneRest(*mgr);

    const auto [netto, steuer] = wirkung(erloes20);
    EXPECT_EQ(netto, -C("100"));
    EXPECT_EQ(steuer, -C("20"));
    EXPECT_EQ(bankSaldo(), C("220"));
    ASSERT_EQ(mgr->JournalKopfIDs.size(), 1u);
    TJournalHeader kopf;
    ASSERT_TRUE(OPLiesID(kopf, mgr->JournalKopfIDs.front()));
    EXPECT_EQ(kopf.LQuelle(), QStringLiteral("Bankautomatik"));
    TBaseVerwendungszweck zweck;
    // The bank's texts sit in a record of their own that the voucher header refers to. The payment
    // reference comes from the row's Kundendaten, the address from its Adresse.
    ASSERT_TRUE(OPLiesID(zweck, kopf.fVerwendungszweck_ID));
    EXPECT_EQ(zweck.LVerwendungszweck().trimmed(), QStringLiteral("Miete Dezember @@4020 @TMiete"));
    EXPECT_EQ(zweck.LZahlungsreferenz(), QStringLiteral("RF18539007547034"));
    EXPECT_EQ(zweck.LAdresse(), QStringLiteral("Muster GmbH"));
}

// An @@ instruction may carry an amount after a colon; one without takes what is left of the
// turnover, here 50 - 30 = 20. @T gives a line its text and @# the text of the whole turnover,
// which a line without @T falls back to, as the second case shows.
TEST_F(UmsatzBuchung, LinesKeepTheirOwnTextsAndOnlyAVoucherOfBothSidedLinesBeginsWithTheTurnoversText)
{
    struct Fall {
        const char* zweck;
        bool einzeln;
        QStringList texte;
    };
    const Fall faelle[] = {
        // The bank side of a voucher of counter lines is its first line, under the turnover's text.
        {"@@4000:30 @TZinsen @@4000 @TGebuehr @#Sammel", false, {QStringLiteral("Sammel"), QStringLiteral("Zinsen"), QStringLiteral("Gebuehr")}},
        {"@@4000:30 @TZinsen @@4000 @#Sammel", false, {QStringLiteral("Sammel"), QStringLiteral("Zinsen"), QStringLiteral("Sammel")}},
        {"@@4000:30 @TZinsen @@4000 @TGebuehr @#Sammel", true, {QStringLiteral("Sammel\nZinsen"), QStringLiteral("Gebuehr")}},
        {"@@4000 @TZinsen @#Sammel", false, {QStringLiteral("Sammel\nZinsen")}},
    };
    int32_t nr = 30;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.zweck);
        auto mgr = manager();
        // A fresh document number for each case keeps the vouchers of the loop apart, since the
        // cases share one database.
        TFibuUmsatz& u = umsatz(*mgr, "50", QString::fromUtf8(f.zweck), ++nr);
        mgr->StarteOPSuche();
        ASSERT_EQ(u.Status, fusUserOK) << u.StatusAlsText().toStdString();
        // Set after the search and before the posting: the flag decides whether the lines found go
        // into one voucher or into one voucher each.
        u.SplitEinzelnBuchen = f.einzeln;
        buchenOhneRest(*mgr);
        QStringList texte;
        for (int32_t kopf : mgr->JournalKopfIDs) {
            // Walks the journal once for each voucher the manager reports and keeps the lines of
            // that header. Line breaks are normalised first, because the stored text separates its
            // parts with CR LF.
            TBaseJournalZeile z;
            z.GetPB()->SetStatusFilter({4, 9});
            for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
                if (z.fJouHead_ID == kopf)
                    texte << z.LBuchungstext().trimmed().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        }
        EXPECT_EQ(texte, f.texte);
        // Posted one by one, each voucher has a single journal line and so a single text; the
        // number of texts is then the number of vouchers. Otherwise one voucher holds them all.
        EXPECT_EQ(mgr->JournalKopfIDs.size(), f.einzeln ? f.texte.size() : 1u);
    }
}

// In the voucher pictures S is debit and H credit; a slash separates journal lines and a comma the
// two sides within one line. Split lines thus show the bank alone in the first line, while a
// single line carries both sides.
TEST_F(UmsatzBuchung, SeveralLinesPostTheBankOnceAndTheirCounterSidesUnlessPostedOneByOne)
{
    // Called for its effect: the account has to exist before the search reads @@4410. Its ID is
    // not needed, because the lines name it by number.
    kontoVon(sachkonto("4410", saAufwand));
    struct Fall {
        const char* betrag;
        const char* zweck;
        bool einzeln;
        QStringList belege;
        const char* saldo;
    };
    // Each voucher's journal lines in order, each line's main movements as "account D/C net".
    const Fall faelle[] = {
        {"50", "@@4000:30 @TZinsen @@4410 @TGebuehr @#Sammel", false, {QStringLiteral("2810 S 50 / 4000 H 30 / 4410 H 20")}, "150"},
        {"-50", "@@4000:-30 @TZinsen @@4410 @TGebuehr @#Sammel", false, {QStringLiteral("2810 H 50 / 4000 S 30 / 4410 S 20")}, "50"},
        // A line of the other sign keeps its sign on the side of the others.
        {"50", "@@4000:60 @TZinsen @@4410 @TGebuehr @#Sammel", false, {QStringLiteral("2810 S 50 / 4000 H 60 / 4410 H -10")}, "150"},
        {"50", "@@4000:30 @TZinsen @@4410 @TGebuehr @#Sammel", true,
         {QStringLiteral("2810 S 30, 4000 H 30"), QStringLiteral("2810 S 20, 4410 H 20")}, "150"},
        {"50", "@@4000 @TZinsen @#Sammel", false, {QStringLiteral("2810 S 50, 4000 H 50")}, "150"},
    };
    int32_t nr = 60;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.zweck);
        // The cases post to the same bank account one after the other. Measuring the change and
        // adding 100 lets the table state each balance as if the case had started from the opening
        // balance: a receipt of 50 reads 150.
        const Currency vorher = bankSaldo();
        auto mgr = manager();
        TFibuUmsatz& u = umsatz(*mgr, f.betrag, QString::fromUtf8(f.zweck), ++nr);
        mgr->StarteOPSuche();
        ASSERT_EQ(u.Status, fusUserOK) << u.StatusAlsText().toStdString();
        u.SplitEinzelnBuchen = f.einzeln;
        buchenOhneRest(*mgr);
        QStringList belege;
        for (int32_t kopf : mgr->JournalKopfIDs)
            belege << belegBild(kopf);
        EXPECT_EQ(belege, f.belege);
        EXPECT_EQ(bankSaldo() - vorher + C("100"), C(f.saldo));
    }
}

// The account's side shows the net amount and the bank's side the gross: 12 at 20 % are 10 net and
// 2 tax, so the refund reads 7300 S -10 and 2810 H -12. A negative credit raises the bank just as
// a debit of 12 would.
TEST_F(UmsatzBuchung, ASingleExpenseOrRevenueLineTakesTheSideItsTaxKindAsks)
{
    // Must come first: vorsteuer and the account 7300 use the nation, tax area and rate created
    // here.
    ustErloes("4020");
    vorsteuer();
    aufwand("7300", maVorsteuer);
    aufwand("7310", maKeine);
    struct Fall {
        const char* betrag;
        const char* zweck;
        const char* beleg;
    };
    const Fall faelle[] = {
        // A refund on an input-tax account stays on its debit side, as a negative expense.
        {"12", "@@7300 @TRueckerstattung", "7300 S -10, 2810 H -12"},
        {"-12", "@@7300 @TEinkauf", "7300 S 10, 2810 H 12"},
        // An output-tax account stays on its credit side, a refund to a customer as negative revenue.
        {"-120", "@@4020 @TGutschrift", "2810 S -120, 4020 H -100"},
        // Without a tax kind the sign of the payment decides.
        {"-10", "@@7310 @TGebuehr", "7310 S 10, 2810 H 10"},
        {"10", "@@7310 @TGebuehr", "2810 S 10, 7310 H 10"},
    };
    int32_t nr = 80;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.zweck);
        const Currency vorher = bankSaldo();
        auto mgr = manager();
        TFibuUmsatz& u = umsatz(*mgr, f.betrag, QString::fromUtf8(f.zweck), ++nr);
        mgr->StarteOPSuche();
        ASSERT_EQ(u.Status, fusUserOK) << u.StatusAlsText().toStdString();
        buchenOhneRest(*mgr);
        ASSERT_EQ(mgr->JournalKopfIDs.size(), 1u);
        EXPECT_EQ(belegBild(mgr->JournalKopfIDs.front()), QString::fromLatin1(f.beleg));
        EXPECT_EQ(bankSaldo() - vorher, C(f.betrag));
    }
}

// The account has no tax kind, so its place in the basis structure decides the side. Each case
// pairs a group with a sign, which separates the effect of the group from that of the payment: for
// 10 received, group 2 gives a negative debit and group 3 an ordinary credit.
TEST_F(UmsatzBuchung, ASingleLineOnAnAccountOfTheBasisStructureTakesTheSideOfItsGroup)
{
    const int32_t gebuehr = kontoVon(sachkonto("7330", saAufwand));
    struct Fall {
        int gruppe;
        const char* betrag;
        const char* beleg;
    };
    // Group 2 holds the expenses, group 3 the revenue: a refund stays a negative expense, money
    // paid back a negative revenue.
    const Fall faelle[] = {
        {2, "10", "7330 S -10, 2810 H -10"},
        {2, "-10", "7330 S 10, 2810 H 10"},
        {3, "-10", "2810 S -10, 7330 H -10"},
        {3, "10", "2810 S 10, 7330 H 10"},
    };
    auto& hlp = EAGliederungHelper::GetEAGldSachkontoEAHlp();
    int32_t nr = 100;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.betrag);
        // A new structure for each case, since the account is moved into a different group each
        // time. SucheFehlendeKonten has to run before SearchByKontoID below, as it brings the
        // existing accounts into the empty structure; 7330 was created before the loop for that
        // reason.
        auto basis = std::make_unique<TEAGliederungEx>();
        basis->InitAsNewSumme(gtBasis);
        basis->SucheFehlendeKonten();
        // A sum line of its own: an account right in the group has no kind.
        TEAGliederungEx* gruppe = basis->Lebende()[f.gruppe];
        auto* gebuehren = new TEAGliederungEx(gruppe);
        // The new sum line takes over the kind of its group, and the account moved below it is
        // then judged by that kind.
        gebuehren->InitAsNewSumme(gruppe->Art());
        gebuehren->Rec().SBezeichnung(QStringLiteral("Gebühren"));
        basis->SearchByKontoID(gebuehr)->TransferTo(gebuehren);
        // The posting does not see the local structure; it reads this shared helper, so the
        // finished structure must be loaded after the account has been moved.
        hlp.Load(*basis);
        const Currency vorher = bankSaldo();
        auto mgr = manager();
        TFibuUmsatz& u = umsatz(*mgr, f.betrag, QStringLiteral("@@7330 @TGebuehr"), ++nr);
        mgr->StarteOPSuche();
        ASSERT_EQ(u.Status, fusUserOK) << u.StatusAlsText().toStdString();
        buchenOhneRest(*mgr);
        ASSERT_EQ(mgr->JournalKopfIDs.size(), 1u);
        EXPECT_EQ(belegBild(mgr->JournalKopfIDs.front()), QString::fromLatin1(f.beleg));
        EXPECT_EQ(bankSaldo() - vorher, C(f.betrag));
    }
    // The helper is reached through a static accessor and outlives the fixture. It is emptied so
    // that its groups do not decide the sides of accounts in later tests.
    hlp.Clear();
}

// Of 120 gross at 20 %, half is deductible: 50 net with 10 input tax. The other 60 go to the
// expense with their tax included, so the account carries 50 + 60 = 110 and the input tax account
// 10. The second case pays the same 120 again, and the expectations are running totals over both.
TEST_F(UmsatzBuchung, APaymentOnAPartlyTaxableAccountKeepsInputTaxOnlyForItsTaxableShare)
{
    ustErloes("4020");
    const int32_t vst = vorsteuer();
    // The 50 % share is given nowhere but in the account's name; in its other fields the account
    // is set up like a fully deductible one. Changing the text changes what is tested.
    const int32_t pkw = aufwand("7320", maVorsteuer, QStringLiteral("PKW twStb. 50%"));
    aufwand("7310", maKeine);
    struct Fall {
        const char* betrag;
        const char* zweck;
        int zeilen;
        const char* bank;
        const char* pkw;
    };
    // The bank column is cumulative as well: 100 - 120 = -20, then -20 - 150 = -170. The line
    // count includes the bank's line, so the split voucher has four: the bank, the two car parts
    // and the fee.
    const Fall faelle[] = {
        // Both sides in one line: the bank's side stays, the deductible half with its tax and
        // the rest without follow.
        {"-120", "@@7320 @TTanken", 3, "-20", "110"},
        // A counter line of a split voucher is replaced by its two parts.
        {"-150", "@@7320:-120 @TTanken @@7310 @TGebuehr", 4, "-170", "220"},
    };
    int32_t nr = 90;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.zweck);
        auto mgr = manager();
        TFibuUmsatz& u = umsatz(*mgr, f.betrag, QString::fromUtf8(f.zweck), ++nr);
        mgr->StarteOPSuche();
        ASSERT_EQ(u.Status, fusUserOK) << u.StatusAlsText().toStdString();
        buchenOhneRest(*mgr);
        ASSERT_EQ(mgr->JournalKopfIDs.size(), 1u);
        const QString bild = belegBild(mgr->JournalKopfIDs.front());
        // Journal lines are counted by their separators, so three lines show two slashes.
        EXPECT_EQ(bild.count(QStringLiteral(" / ")) + 1, f.zeilen) << bild.toStdString();
        TKonto k;
        ASSERT_TRUE(OPLiesID(k, vst));
        // nr - 90 is the number of payments posted so far, 1 and then 2, which makes the expected
        // input tax 10 and then 20.
        EXPECT_EQ(k.LLetzter_Saldo(), C("10") * int64_t(nr - 90));
        EXPECT_EQ(bankSaldo(), C(f.bank));
        // An expense account's balance stays in its year.
        EXPECT_EQ(TSaldoMonat::MonatsSaldo(pkw, 2014, 12), C(f.pkw));
        // Each payment must add exactly one movement marked as not deductible, even though both
        // parts stand on the same account. Counting over the whole table gives 1 and then 2.
        int nichtAbzugsfaehig = 0;
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
            if (int32_t(kb.fKonto_ID) == pkw && kb.fNichtVstAbzugsberch)
                ++nichtAbzugsfaehig;
        EXPECT_EQ(nichtAbzugsfaehig, nr - 90);
    }
}

// The search fills the line with the account's 20 %, and the test then takes the rate away. A
// refusal must leave nothing behind: the turnover stays in the list with its reason, there is no
// voucher, and the bank keeps its opening 100.
TEST_F(UmsatzBuchung, ATaxedRevenueLineAtZeroPercentIsRefusedAndTheTurnoverStays)
{
    ustErloes("4020");
    auto mgr = manager();
    TFibuUmsatz& u = umsatz(*mgr, "120", QStringLiteral("@@4020 @TMiete "));
    mgr->StarteOPSuche();
    ASSERT_EQ(u.OPHeaderList.size(), 1u);
    u.OPHeaderList[0]->Mwst_Prozent = Currency();
    // InternerAdmin is a global flag. It is switched off just for the posting and restored before
    // the ASSERT below, which could end the test early.
    const bool admin = InternerAdmin;
    InternerAdmin = false;
    mgr->StarteBuchen();
    InternerAdmin = admin;
    ASSERT_EQ(mgr->ResultList().Count(), 1);
    // The message is compared literally, so a change to its wording has to be made here too.
    EXPECT_TRUE(mgr->ResultList().GetItem(0)->BuchenLog.join(u'\n').contains(QStringLiteral("Eine steuerbare Buchung mit 0% Ust kann nicht durchführt werden!")))
        << mgr->ResultList().GetItem(0)->BuchenLog.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(belegeMitQuelle(), 0);
    EXPECT_TRUE(mgr->JournalKopfIDs.empty());
    EXPECT_EQ(bankSaldo(), C("100"));
}

TEST_F(UmsatzBuchung, DocumentNumber99999TakesTheNextNumberOfTheDocumentType)
{
    auto mgr = manager();
    TFibuUmsatz& u = umsatz(*mgr, "10", QStringLiteral("@@4000 "), 99999);
    mgr->StarteOPSuche();
    ASSERT_EQ(u.Status, fusUserOK);
    // What the document type proposes for the bank account before the posting.
    TJournalHeader vorher;
    // The proposal has to be read before the posting, because afterwards the document type would
    // already offer the following number. The posting must still receive the number proposed, so
    // asking for it must not use it up.
    vorher.Init();
    TBelegart ba;
    ASSERT_TRUE(OPLiesID(ba, zahlungArt));
    const QString erwartet = vorher.NextBelegNr(&ba, false, datum(2014, 12, 31), bankKto);
    // Guards the test itself: if the proposal happened to be 99999, the comparison at the end
    // would also pass with the number left as it came.
    ASSERT_NE(erwartet, QStringLiteral("99999"));
    buchenOhneRest(*mgr);
    ASSERT_EQ(mgr->JournalKopfIDs.size(), 1u);
    TJournalHeader kopf;
    ASSERT_TRUE(OPLiesID(kopf, mgr->JournalKopfIDs.front()));
    EXPECT_EQ(kopf.LBelegnummer(), erwartet);
}

// The mark %AUTOOP% in the template's text asks for a new open item; it is removed from the
// booking text and becomes a sub-line with NeuerOP set. The item takes its number from the
// turnover's document number, here 4711.
TEST_F(UmsatzBuchung, ATemplateWithAutoOPOpensAnItemOnItsOpenItemAccountUnderTheDocumentNumber)
{
    const int32_t verrechnung = sachkontoMitOP("3600");
    vorlage("U", "50", "0", QStringLiteral("KAUTION"), QStringLiteral("%AUTOOP%Kaution %TEXT1%"), {{verrechnung, "50"}});
    auto mgr = manager();
    TFibuUmsatz& u = umsatz(*mgr, "50", QStringLiteral("KAUTION Wohnung 3"), 4711);
    mgr->StarteOPSuche();
    ASSERT_EQ(u.Status, fusUserOK) << u.StatusAlsText().toStdString();
    EXPECT_FALSE(u.Buchungstext.contains(QStringLiteral("%AUTOOP%")));
    ASSERT_EQ(u.OPHeaderList.size(), 1u);
    ASSERT_EQ(u.OPHeaderList[0]->SachkontoOP.size(), 1u);
    const TFibuUmsatzOPH& neu = *u.OPHeaderList[0]->SachkontoOP[0];
    EXPECT_TRUE(neu.NeuerOP);
    EXPECT_EQ(neu.Betrag, C("50"));
    ASSERT_TRUE(neu.OPHeader);
    EXPECT_EQ(neu.OPHeader->LOP_Nummer().trimmed(), QStringLiteral("4711"));

    // Stored and loaded again, the new item is still to be opened; posting opens it.
    mgr->SaveToDB(false);
    auto geladen = manager();
    geladen->LadeAusDB(0);
    ASSERT_EQ(geladen->ResultList().Count(), 1);
    TFibuUmsatz& g = *geladen->ResultList().GetItem(0);
    ASSERT_EQ(g.OPHeaderList.size(), 1u);
    ASSERT_EQ(g.OPHeaderList[0]->SachkontoOP.size(), 1u);
    EXPECT_TRUE(g.OPHeaderList[0]->SachkontoOP[0]->NeuerOP);
    buchenOhneRest(*geladen);
    // opMitNummer returning 0 would mean that the posting opened no item under this number.
    const int32_t id = opMitNummer(verrechnung, QStringLiteral("4711"));
    ASSERT_NE(id, 0);
    EXPECT_EQ(bankSaldo(), C("150"));

    // A second statement naming the same document wants to open the item again: sent back.
    auto zweiter = manager();
    // Same document number, same account, but the item now exists in the books. The search drops
    // the line and leaves the turnover unknown instead of opening a second 4711.
    TFibuUmsatz& w = umsatz(*zweiter, "50", QStringLiteral("KAUTION Wohnung 3"), 4711);
    zweiter->StarteOPSuche();
    EXPECT_EQ(w.Status, fusUnknown) << w.StatusAlsText().toStdString();
    EXPECT_TRUE(w.OPHeaderList.empty());
}

// One line of 80 holds two sub-lines of 50 and 30. Measured against the line's 80, the first item
// would seem overpaid by 30; each must be compared with its own sub-line's amount.
TEST_F(UmsatzBuchung, ALineSettlingTwoItemsOfItsAccountPaysEachItsShareAndBooksNoDifference)
{
    // A clearing account keeping open items, with two open items of 50 and 30.
    const int32_t verrechnung = sachkontoMitOP("3600");
    const int32_t a = rechnung(verrechnung, "V50", "50");
    const int32_t b = rechnung(verrechnung, "V30", "30");
    auto mgr = manager();
    TFibuUmsatz& u = umsatz(*mgr, "80", QStringLiteral("Ausgleich"));
    // The search does not run here, so the bank, document type, currency and status it would
    // otherwise supply are set by hand before Validate and the posting.
    u.Hausbank_ID = hausbank;
    u.Belegart_ID = zahlungArt;
    u.Waehrung_ID = eur;
    TFibuUmsatzOPH& zeile = u.NeueZeile();
    zeile.Konto_ID = verrechnung;
    zeile.Betrag = C("80");
    for (const auto& [id, betrag] : {std::pair {a, "50"}, std::pair {b, "30"}}) {
        auto sub = std::make_unique<TFibuUmsatzOPH>(&u, &zeile);
        TOPHeader o;
        ASSERT_TRUE(lies(o, id));
        sub->SOPHeader(&o);
        sub->Betrag = C(betrag);
        zeile.SachkontoOP.push_back(std::move(sub));
    }
    u.Status = fusUserOK;
    // Validate answers with the text of its complaint; an empty string means that the turnover may
    // be posted.
    EXPECT_EQ(u.Validate(false), QString());
    buchenOhneRest(*mgr);
    // Each item is paid by its own share; the first one's share leaves nothing to book as a
    // difference.
    EXPECT_TRUE(bezahlt(a));
    EXPECT_TRUE(bezahlt(b));
    EXPECT_EQ(zahlungen(a), std::vector<Currency> {C("-50")});
    EXPECT_EQ(zahlungen(b), std::vector<Currency> {C("-30")});
    // The items put 50 + 30 on the debit side and the payment 80 on the credit side. A difference
    // posted by mistake would leave a remainder on the account.
    EXPECT_EQ(wirkung(verrechnung).first, Currency());
    EXPECT_EQ(bankSaldo(), C("180"));
}

// The item stands in the books at 88.00 EUR and is paid with 90.00, so 2.00 are exchange gain: 90
// credit less 2 debit clears the 88. Both orders of the lines are run because the dollar line's
// share of the bank amount must not depend on what stands before or after it.
TEST_F(UmsatzBuchung, ADollarLineBesideAFeeLinePostsItsDollarsWithItsShareOfTheBankAmountWhereverItStands)
{
    const int32_t dollarKto = dollarKontoMitOP("3690");
    const int32_t gebuehr = kontoVon(sachkonto("7790", saAufwand));
    const int32_t differenzSach = sachkonto("7960", saAufwand);
    ASSERT_NE(firmenStamm, nullptr);
    // Takes the ID of the G/L record, not an account ID. The posting looks here for the account of
    // exchange differences, 7960 in the expected voucher.
    firmenStamm->fEuroDiv_Konto_ID = differenzSach;
    const TWaehrungDaten dollar = WehForBetragRec(usd)->Daten();
    int32_t nr = 80;
    for (const bool dollarZuletzt : {false, true}) {
        SCOPED_TRACE(dollarZuletzt);
        // 112.50 USD booked at 88.00 EUR, paid with 90.00 of the statement's 100.00 EUR.
        const int32_t posten = dollarRechnung(dollarKto, dollarZuletzt ? "D2" : "D1", "112.50", "88");
        auto mgr = manager();
        TFibuUmsatz& u = umsatz(*mgr, "100", QStringLiteral("Zahlung USD"), ++nr);
        u.Hausbank_ID = hausbank;
        u.Belegart_ID = zahlungArt;
        u.Waehrung_ID = eur;
        // One lambda used at two places: the fee line is added either before or after the dollar
        // line, and the lines are otherwise the same.
        const auto gebuehrZeile = [&] {
            TFibuUmsatzOPH& z = u.NeueZeile();
            z.Konto_ID = gebuehr;
            z.Betrag = C("10");
        };
        if (dollarZuletzt)
            gebuehrZeile();
        const TFibuUmsatzOPH& zeile = zeileMitPosten(u, dollarKto, "90", posten, TbetragRec(&dollar, C("90"), C("90"), C("112.50"), aeNicht));
        // The sub-line counts in the item's currency, the line above in the turnover's. Mixing the
        // two would pay the item with 90 dollars.
        EXPECT_EQ(zeile.SachkontoOP.front()->Betrag, C("112.50"));
        if (!dollarZuletzt)
            gebuehrZeile();
        u.Status = fusUserOK;
        EXPECT_EQ(u.Validate(false), QString());
        buchenOhneRest(*mgr);
        EXPECT_TRUE(bezahlt(posten));
        // The bank once, the lines with their counter sides; the dollars' 2.00 EUR gain follows
        // their line in the same voucher.
        QStringList belege;
        for (int32_t kopf : mgr->JournalKopfIDs)
            belege << belegBild(kopf);
        const QString erwartet = dollarZuletzt ? QStringLiteral("2810 S 100 / 7790 H 10 / 3690 H 90 / 3690 S 2, 7960 H 2")
                                               : QStringLiteral("2810 S 100 / 3690 H 90 / 3690 S 2, 7960 H 2 / 7790 H 10");
        EXPECT_EQ(belege.join(QStringLiteral(" | ")), erwartet);
        // The dollar side carries the dollars paid.
        Currency usdHaben;
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        // The debit side is left out because the 2.00 EUR difference is posted there on the same
        // account; the credit side holds the payment alone.
        for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
            if (int32_t(kb.fJouHead_ID) == mgr->JournalKopfIDs.front() && int32_t(kb.fKonto_ID) == dollarKto && !kb.fSollbuchung
                && kb.LBuchungstyp_Nr() == btHaupt) {
                EXPECT_EQ(int32_t(kb.fWaehrung_1_ID), usd);
                usdHaben += Currency(kb.fNetto_KB_Fremd);
            }
        EXPECT_EQ(usdHaben, C("112.50"));
    }
}

TEST_F(UmsatzBuchung, ATaxedDollarLineBooksTheTaxOfEachCurrencyOutOfThatCurrencysAmount)
{
    ustErloes("4020");
    // The dollar clearing account taxed at 20 %.
    const int32_t dollarKto = dollarKontoMitOP("3690");
    {
        TKonto k;
        TSachkonto sk;
        // dollarKontoMitOP returns an account ID, while the tax settings belong to the G/L record
        // behind it, so the way leads through fSachkonto_ID.
        ASSERT_TRUE(OPLiesID(k, dollarKto) && OPLiesID(sk, k.fSachkonto_ID));
        sk.SMwst_Art_Nr(maUmsatzsteuer);
        sk.fMwst_Prozent_ID = satz;
        sk.fHausfinanzamt_ID = hfa;
        sk.fMwst_Bereich_ID = bereich;
        sk.GetPB()->Update();
    }
    ASSERT_NE(firmenStamm, nullptr);
    firmenStamm->fEuroDiv_Konto_ID = sachkonto("7960", saAufwand);
    const TWaehrungDaten dollar = WehForBetragRec(usd)->Daten();
    const int32_t posten = dollarRechnung(dollarKto, "D7", "112.50", "88");
    auto mgr = manager();
    TFibuUmsatz& u = umsatz(*mgr, "90", QStringLiteral("Zahlung USD"), 87);
    u.Hausbank_ID = hausbank;
    u.Belegart_ID = zahlungArt;
    u.Waehrung_ID = eur;
    // The rate is set on the line by hand, since no search runs here to copy it from the account.
    zeileMitPosten(u, dollarKto, "90", posten, TbetragRec(&dollar, C("90"), C("90"), C("112.50"), aeNicht)).Mwst_Prozent = C("20");
    u.Status = fusUserOK;
    EXPECT_EQ(u.Validate(false), QString());
    const Currency vorher = bankSaldo();
    buchenOhneRest(*mgr);
    // The movements below are looked up by the first voucher's ID, and front() on an empty list
    // would be undefined.
    ASSERT_FALSE(mgr->JournalKopfIDs.empty());
    // 112.50 USD hold 18.75 USD of tax, the 90.00 EUR they are worth 15.00 EUR: not the euro
    // tax in dollars, nor the dollar tax in euros.
    int gefunden = 0;
    TBaseKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    // Dollars: 112.50 * 20 / 120 = 18.75 tax and 93.75 net. Euros: 90 * 20 / 120 = 15 tax and 75
    // net. Each pair is calculated from its own gross amount.
    for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
        if (int32_t(kb.fJouHead_ID) == mgr->JournalKopfIDs.front() && int32_t(kb.fKonto_ID) == dollarKto && !kb.fSollbuchung
            && kb.LBuchungstyp_Nr() == btHaupt) {
            ++gefunden;
            EXPECT_EQ(int32_t(kb.fWaehrung_1_ID), usd);
            EXPECT_EQ(Currency(kb.fMwst_Prozent), C("20"));
            EXPECT_EQ(Currency(kb.fNetto_KB_Fremd), C("93.75"));
            EXPECT_EQ(Currency(kb.fMwst_KB_Fremd), C("18.75"));
            EXPECT_EQ(Currency(kb.fNetto_KB), C("75"));
            EXPECT_EQ(Currency(kb.fMwst_KB), C("15"));
        }
    // The checks inside the loop do not run if no movement matches; the count makes sure that
    // exactly one was examined.
    EXPECT_EQ(gefunden, 1);
    EXPECT_TRUE(bezahlt(posten));
    EXPECT_EQ(bankSaldo(), vorher + C("90"));
}

// Three currencies meet: the bank pays dollars, the item is in francs and the books are in euros.
// The turnover's rate fixes the value at 120 / 1.20 = 100 EUR, and against the 98 booked for the
// item 2 EUR remain as difference.
TEST_F(UmsatzBuchung, ADollarTurnoverPayingFrancItemsBooksTheFrancsWorthTheDollarsAtTheTurnoversRate)
{
    // A clearing account kept in Swiss francs with an item of 125.00 CHF booked at 98.00 EUR.
    const int32_t chf = waehrung("CHF", false, 0.0);
    const int32_t frankenKto = dollarKontoMitOP("3695", chf);
    ASSERT_NE(firmenStamm, nullptr);
    firmenStamm->fEuroDiv_Konto_ID = sachkonto("7960", saAufwand);
    const int32_t posten = dollarRechnung(frankenKto, "S1", "125", "98", chf);
    const TWaehrungDaten franken = WehForBetragRec(chf)->Daten();
    // The bank paid 120.00 USD, at the turnover's rate of 1.20 to the euro 100.00 EUR.
    auto mgr = manager();
    TFibuUmsatz& u = umsatz(*mgr, "120", QStringLiteral("Zahlung CHF"), 88);
    u.Hausbank_ID = hausbank;
    u.Belegart_ID = zahlungArt;
    u.Waehrung_Bez = QStringLiteral("USD");
    u.Waehrung_ID = usd;
    u.KursFuerFW = 1.2;
    // Checks the setup: the turnover has to count as foreign, or its rate of 1.20 would play no
    // part in the test.
    ASSERT_TRUE(u.IstMitFremdwaehrung());
    // The francs as the clearing chose them, with the euros the day's rate gave then.
    zeileMitPosten(u, frankenKto, "120", posten, TbetragRec(&franken, C("104"), C("104"), C("125"), aeNicht));
    u.Status = fusUserOK;
    EXPECT_EQ(u.Validate(false), QString());
    buchenOhneRest(*mgr);
    ASSERT_EQ(mgr->JournalKopfIDs.size(), 1u);
    TOPHeader nachher;
    ASSERT_TRUE(lies(nachher, posten));
    EXPECT_TRUE(nachher.fBezahlt);
    // Both remainders must be zero. The francs alone could be settled while the item still kept 2
    // EUR open in the book currency.
    EXPECT_EQ(nachher.LSummeOffen()->LBetragPrimaer(), Currency());
    EXPECT_EQ(nachher.LSummeOffen()->LBetragInland(), Currency());
    // The bank gets its dollars, the franc account its francs, both worth the same 100.00 EUR;
    // the item's 2.00 EUR more than booked are the exchange difference.
    EXPECT_EQ(belegBild(mgr->JournalKopfIDs.front()), QStringLiteral("2810 S 100, 3695 H 100 / 3695 S 2, 7960 H 2"));
    // Collects, by account, the currency and foreign amount of the movements worth exactly 100
    // EUR. That filter leaves out the two movements of the 2 EUR difference.
    std::map<int32_t, std::pair<int32_t, Currency>> fremd;
    TBaseKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
        if (int32_t(kb.fJouHead_ID) == mgr->JournalKopfIDs.front() && kb.LBuchungstyp_Nr() == btHaupt && Currency(kb.fNetto_KB) == C("100"))
            fremd[int32_t(kb.fKonto_ID)] = {int32_t(kb.fWaehrung_1_ID), Currency(kb.fNetto_KB_Fremd)};
    ASSERT_EQ(fremd.size(), 2u);
    EXPECT_EQ(fremd[frankenKto], std::make_pair(chf, C("125")));
    // The map is sorted by account ID, and which of the two IDs is smaller is not fixed. The
    // expression takes the entry that is not the franc account, which is the bank's.
    EXPECT_EQ(fremd.begin()->first == frankenKto ? fremd.rbegin()->second : fremd.begin()->second, std::make_pair(usd, C("120")));
}

// The template names just the customer's account and the amount. Of the two open items the search
// has to pick the one of 60 and leave the 75 alone; NeuerOP stays false, because an existing item
// is settled and none is opened.
TEST_F(UmsatzBuchung, ATemplateLineOnACustomerSettlesTheItemTheEngineFindsForItsAmount)
{
    const int32_t id = rechnung(kundeKto, "R600", "60");
    rechnung(kundeKto, "R601", "75");
    vorlage("U", "60", "0", QStringLiteral("PACHT"), QStringLiteral("Pacht"), {{kundeKto, "60"}});
    auto mgr = manager();
    TFibuUmsatz& u = umsatz(*mgr, "60", QStringLiteral("PACHT Dezember"));
    mgr->StarteOPSuche();
    ASSERT_EQ(u.Status, fusUserOK) << u.StatusAlsText().toStdString();
    ASSERT_EQ(u.OPHeaderList.size(), 1u);
    ASSERT_EQ(u.OPHeaderList[0]->SachkontoOP.size(), 1u);
    const TFibuUmsatzOPH& sub = *u.OPHeaderList[0]->SachkontoOP[0];
    ASSERT_TRUE(sub.OPHeader);
    EXPECT_EQ(int32_t(sub.OPHeader->fID), id);
    EXPECT_EQ(sub.Betrag, C("60"));
    EXPECT_FALSE(sub.NeuerOP);
    buchenOhneRest(*mgr);
    EXPECT_TRUE(bezahlt(id));
    EXPECT_EQ(bankSaldo(), C("160"));
}

TEST_F(UmsatzBuchung, OnAccountDataOfANewItemAndTheLineCostDefaultsSurviveStoring)
{
    // A cost split with one profit centre and two cost centres.
    const int32_t sach = sachkonto("7200", saAufwand);
    const auto kst = [](int32_t code, const char* name) {
        return qktest::MandantTestDb::Insert<TBaseKostenstelle>([&](TBaseKostenstelle& k) {
            k.SCode(QString::number(code));
            k.SBezeichnung(QString::fromLatin1(name));
        })->fID;
    };
    const int32_t k1 = kst(11, "Verwaltung"), k2 = kst(12, "Vertrieb");
    const int32_t pc = qktest::MandantTestDb::Insert<TBaseProfitcenter>([](TBaseProfitcenter& p) {
                           p.SCode(QStringLiteral("P1"));
                           p.SBezeichnung(QStringLiteral("Zentrale"));
                       })->fID;
    // Both rows name the same profit centre but different cost centres. The first can therefore be
    // taken as a default, while the second stays ambiguous.
    for (int32_t k : {k1, k2})
        qktest::MandantTestDb::Insert<TBaseSachkontoKst>([&](TBaseSachkontoKst& v) {
            v.fSachkonto_ID = sach;
            v.fKostenstelle_ID = k;
            v.fProfitcenter_ID = pc;
        });
    auto mgr = manager();
    TFibuUmsatz& u = umsatz(*mgr, "-80", QStringLiteral("Abbuchung"));
    u.Konto_ID = kundeKto;
    u.Status = fusUserOK;
    TFibuUmsatzOPH& akonto = u.NeueZeile();
    // A payment on account: the line gets a header for an item that does not exist yet, and
    // NeuerOP marks it as still to be opened.
    akonto.SOPHeader(NeuerZahlungsOP(kundeKto, QStringLiteral("AK1"), u.LIN_Datum, eur, zahlungArt).get());
    akonto.NeuerOP = true;
    akonto.Betrag = C("80");
    akonto.Akonto_Mwst_Prozent = C("20");
    // 17 and 23 are arbitrary IDs. No records are created for them here; the test asks only that
    // they come back unchanged.
    akonto.Akonto_UVA_Detail_ID = 17;
    akonto.Akonto_Mwst_SKto_ID = 23;
    // A second manager saves into the same database, so the load below has to bring back the
    // turnovers of both.
    auto zweiter = manager();
    TFibuUmsatz& s = umsatz(*zweiter, "-80", QStringLiteral("Büro"));
    s.Status = fusUserOK;
    TFibuUmsatzOPH& zeile = s.NeueZeile();
    zeile.Konto_ID = kontoVon(sach);
    zeile.Betrag = C("-80");
    mgr->SaveToDB(false);
    zweiter->SaveToDB(false);

    auto geladen = manager();
    geladen->LadeAusDB(0);
    ASSERT_EQ(geladen->ResultList().Count(), 2);
    for (const auto& g : geladen->ResultList().items) {
        ASSERT_EQ(g->OPHeaderList.size(), 1u);
        const TFibuUmsatzOPH& z = *g->OPHeaderList[0];
        // The order of loading is not relied on. The turnover on account is recognised by its
        // customer account, which was set on that one alone.
        if (g->Konto_ID == kundeKto) {
            EXPECT_TRUE(z.NeuerOP);
            EXPECT_EQ(z.Akonto_Mwst_Prozent, C("20"));
            EXPECT_EQ(z.Akonto_UVA_Detail_ID, 17);
            EXPECT_EQ(z.Akonto_Mwst_SKto_ID, 23);
        } else {
            // One profit centre for every row is taken; the two cost centres are left to choose.
            EXPECT_EQ(z.Profitcenter_ID, pc);
            EXPECT_EQ(z.MultiProfitcenter, QString());
            EXPECT_EQ(z.Kostenstelle_ID, 0);
            // Ambiguous values are listed as code and name, one to a line, while the ID itself
            // stays 0 until somebody chooses.
            EXPECT_EQ(z.MultiKostenstelle, QStringLiteral("11 Verwaltung\r\n12 Vertrieb"));
        }
    }
}

TEST_F(UmsatzBuchung, ACostCentreTheLineAlreadyHasIsKept)
{
    const int32_t sach = sachkonto("7200", saAufwand);
    const auto kst = [](const char* code) {
        return qktest::MandantTestDb::Insert<TBaseKostenstelle>([&](TBaseKostenstelle& k) { k.SCode(QString::fromLatin1(code)); })->fID;
    };
    const int32_t k1 = kst("11"), k2 = kst("12"), k3 = kst("13");
    for (int32_t k : {k1, k2})
        qktest::MandantTestDb::Insert<TBaseSachkontoKst>([&](TBaseSachkontoKst& v) {
            v.fSachkonto_ID = sach;
            v.fKostenstelle_ID = k;
        });
    struct Fall {
        const char* was;
        int32_t konto, vorher, nachher;
    };
    // k3 is deliberately not among the account's cost rows, so a kept k3 shows that the line's own
    // choice wins over the defaults. On the customer's account the same k3 must be cleared to 0.
    const Fall faelle[] = {
        {"a chosen cost centre stays", kontoVon(sach), k3, k3},
        {"differing rows leave it to choose", kontoVon(sach), 0, 0},
        {"a personal line books no costs", kundeKto, k3, 0},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        // The line stands alone, without turnover or parent, because UpdateMultiOP is tested here
        // on the account and the cost fields only.
        TFibuUmsatzOPH z(nullptr, nullptr);
        z.Konto_ID = f.konto;
        z.Kostenstelle_ID = f.vorher;
        z.UpdateMultiOP();
        EXPECT_EQ(z.Kostenstelle_ID, f.nachher);
        // The list of choices is filled in the second case alone, where nothing was chosen and the
        // rows differ. A chosen cost centre or a personal account leaves it empty.
        EXPECT_EQ(z.MultiKostenstelle.isEmpty(), f.vorher != 0 || f.konto == kundeKto);
    }
}

TEST_F(UmsatzBuchung, AForeignCurrencyIsBookedAtTheRateAskedOnceForItsDayAndCancelPostsNothing)
{
    waehrung("XUS", false, 0);
    // Builds its own row instead of calling umsatz, because the currency name has to be in the row
    // before the manager reads it.
    const auto fremd = [&](TZahlungseingangMgr& mgr, int32_t nr) {
        TEdifactUmsatz e;
        e.Betrag = C("80");
        e.Waehrung_Bez = QStringLiteral("XUS");
        e.LIN_Datum = datum(2014, 12, 31);
        e.Verwendungszweck = QStringLiteral("@@4000 ");
        e.Eigene_BankKtonr = QString::fromLatin1(kIban);
        e.Eigene_Ist_IBAN_BIC = true;
        e.Belegnummer = nr;
        mgr.FillFromUmsatzListe({e});
    };
    // Returns the handler that plays the user in the rate window. It checks the day, the currency
    // and the proposed rate of 1.25, types over the proposal, and then accepts with F12 or cancels
    // with Escape.
    const auto tippen = [](const char* kurs, bool abbrechen) {
        return [kurs, abbrechen](TFormBase* form) {
            auto* f = qobject_cast<TfmKursEingabeD*>(form);
            ASSERT_NE(f, nullptr);
            QApplication::setActiveWindow(f);
            QApplication::processEvents();
            EXPECT_EQ(f->lbInfo->text(), QStringLiteral("Für XUS am 31.12.2014"));
            EXPECT_DOUBLE_EQ(f->edKurs->GetAsDouble(), 1.25);
            f->edKurs->setFocus(Qt::TabFocusReason);
            f->edKurs->selectAll();
            QTest::keyClicks(f->edKurs, QString::fromLatin1(kurs));
            QTest::keyClick(f->edKurs, abbrechen ? Qt::Key_Escape : Qt::Key_F12);
        };
    };

    // Cancelling the rate posts nothing.
    auto abbruch = manager();
    fremd(*abbruch, 1);
    abbruch->StarteOPSuche();
    // The window opens inside StarteBuchen and holds it up until it is closed, so the answer has
    // to be registered beforehand.
    ui.services.ExpectModal(QStringLiteral("fmKursEingabeD"), tippen("1,6", true));
    // Cancelling ends the whole posting run with ESilentRIViolation. The turnover stays in the
    // list and no voucher is written.
    EXPECT_THROW(abbruch->StarteBuchen(), ESilentRIViolation);
    EXPECT_EQ(abbruch->ResultList().Count(), 1);
    EXPECT_EQ(belegeMitQuelle(), 0);
    abbruch->ResultList().items.clear();

    auto mgr = manager();
    fremd(*mgr, 1);
    fremd(*mgr, 2);
    mgr->StarteOPSuche();
    ASSERT_TRUE(mgr->ResultList().GetItem(0)->IstMitFremdwaehrung());
    // One question for both: same currency, same day.
    ui.services.ExpectModal(QStringLiteral("fmKursEingabeD"), tippen("1,6", false));
    buchenOhneRest(*mgr);
    EXPECT_EQ(belegeMitQuelle(), 2);
    // 80 at 1.6 are 50 in the book currency, twice.
    EXPECT_EQ(bankSaldo(), C("200"));
}

TEST_F(UmsatzBuchung, ThePayersNewIbanIsStoredAtTheCustomerOnceWithItsBank)
{
    TBaseHausbank hb;
    ASSERT_TRUE(OPLiesID(hb, hausbank));
    // The house bank's setting for storing the payer's bank details is switched on for this test;
    // the record must be saved before the manager works with it.
    hb.fZahlungseingBankverb = true;
    hb.GetPB()->Update();
    const int32_t at = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) {
                           n.SCode(QStringLiteral("A"));
                           n.SISO_Code(QStringLiteral("AT"));
                           n.fInterne_Zuordnung_ID = qklayout::SEnum(int32_t(lrOesterreich), EIDTLandesregel);
                       })->fID;
    TKonto konto;
    ASSERT_TRUE(OPLiesID(konto, kundeKto));
    // The address may hang on the account directly or through the customer; the second is used
    // when the first is 0. The bank connections below are looked up under this address.
    const int32_t adresse = konto.fAdresse_ID != 0 ? int32_t(konto.fAdresse_ID) : int32_t(konto.fKunde_Adresse_ID);
    // Reads the table anew on every call, so each round sees what the posting just stored.
    const auto verbindungen = [&] {
        QStringList r;
        TBaseAdresseBank ab;
        ab.GetPB()->SetStatusFilter({4, 9});
        for (ab.GetPB()->First(); ab.GetPB()->status() == 0; ab.GetPB()->Next())
            if (ab.fAdresse_ID == adresse)
                r << ab.LBankkonto().trimmed();
        return r;
    };
    // The first round creates the connection. The second pays another invoice from the same IBAN
    // in lower case and in groups of four, and must find the existing one instead of adding a
    // second.
    for (int runde = 0; runde < 2; ++runde) {
        SCOPED_TRACE(runde);
        const int32_t id = rechnung(kundeKto, runde == 0 ? "R900" : "R901", "60");
        auto mgr = manager();
        TEdifactUmsatz e;
        e.Betrag = C("60");
        e.LIN_Datum = datum(2014, 12, 31);
        e.Verwendungszweck = QStringLiteral("Rechnung ") + (runde == 0 ? QStringLiteral("R900") : QStringLiteral("R901"));
        e.BLZ = QStringLiteral("BKAUATWW");
        // The second time written in groups: still the same account.
        e.BankKtonr = runde == 0 ? QStringLiteral("AT611904300234573201") : QStringLiteral("at61 1904 3002 3457 3201");
        e.Ist_IBAN_BIC = true;
        e.Eigene_BankKtonr = QString::fromLatin1(kIban);
        e.Eigene_Ist_IBAN_BIC = true;
        e.Belegnummer = 20 + runde;
        mgr->FillFromUmsatzListe({e});
        mgr->StarteOPSuche();
        TFibuUmsatz& u = *mgr->ResultList().GetItem(0);
        ASSERT_EQ(u.Konto_ID, kundeKto);
        ASSERT_TRUE(FibuUmsatzStatusWirdGebucht(u.Status)) << u.StatusAlsText().toStdString();
        const QStringList protokoll = [&] {
            mgr->StarteBuchen();
            // After a successful posting the list is empty and there is no first turnover to ask,
            // so the log is read only if one is left.
            return mgr->ResultList().Count() == 0 ? QStringList() : mgr->ResultList().GetItem(0)->BuchenLog;
        }();
        EXPECT_TRUE(protokoll.isEmpty()) << protokoll.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(bezahlt(id));
        ASSERT_EQ(verbindungen(), QStringList {QStringLiteral("AT611904300234573201")});
    }
    // The bank was made from the BIC and the IBAN's bank code; the connection is the customer's own.
    TBaseAdresseBank ab;
    ab.GetPB()->SetStatusFilter({4, 9});
    ab.SetKeyCode(adresse, 0);
    ab.GetPB()->Get(9);
    ASSERT_EQ(ab.GetPB()->status(), 0);
    TBaseBank bank;
    ASSERT_TRUE(OPLiesID(bank, ab.fBank_ID));
    EXPECT_EQ(bank.LSwiftcode().trimmed(), QStringLiteral("BKAUATWW"));
    // The Austrian bank code is the five digits after the country code and check digits: AT61
    // 19043 00234573201.
    EXPECT_EQ(bank.LBlz().trimmed(), QStringLiteral("19043"));
    EXPECT_EQ(int32_t(bank.fNation_ID), at);
    TBaseKunde kd;
    kd.SetKeyAdresseID(adresse);
    kd.GetPB()->Curr();
    ASSERT_EQ(kd.GetPB()->status(), 0);
    // The new connection is also entered in the customer record as its bank connection, not just
    // stored under the address.
    EXPECT_EQ(int32_t(kd.fAdresse_Bank_ID), int32_t(ab.fID));
}

TEST_F(UmsatzBuchung, OnlyACurrencyOutsideTheHomeCurrencysZoneIsForeign)
{
    ASSERT_NE(mandantInland, nullptr);
    const TWaehrungDaten* inland = mandantInland->Waehrung_Inland();
    ASSERT_NE(inland, nullptr);
    // Inside this test the lambda hides the fixture's helper of the same name; it sets the code
    // number and the euro flag directly.
    const auto waehrung = [](int32_t nr, const char* code, bool eu) {
        return qktest::MandantTestDb::Insert<TBaseWaehrung>([&](TBaseWaehrung& w) {
            w.fCode = nr;
            w.SBezeichnung(QString::fromLatin1(code));
            w.fEU_Waehrung = eu;
        })->fID;
    };
    const int32_t chf = waehrung(901, "XCH", false), dem = waehrung(902, "XDM", true);
    struct Fall {
        const char* was;
        int32_t weh;
        bool fremd;
    };
    // The third case depends on the home currency: a euro currency is foreign only if the home
    // currency is outside the euro zone. A turnover without a currency, ID 0, counts as domestic.
    const Fall faelle[] = {
        {"the home currency", int32_t(inland->ID), false},
        {"a currency outside the euro", chf, true},
        {"another euro currency", dem, inland->EU_Waehrung ? false : true},
        {"no currency", 0, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        TFibuUmsatz u(nullptr);
        u.Waehrung_ID = f.weh;
        EXPECT_EQ(u.IstMitFremdwaehrung(), f.fremd);
    }
}

// With the system database, where the program keeps its users and their rights.
class UmsatzBuchungMitBenutzern : public qktest::MitGlobalerDatenbank<UmsatzBuchung> { };

TEST_F(UmsatzBuchungMitBenutzern, ADiscountTakenOnAnInvoiceThatBoughtAnAssetOffersTheAssetsWindow)
{
    // The invoice's counter movement bought an asset; the receipt pays it less its discount.
    int32_t kundeKB = 0;
    // The helper returns the item and also hands out the customer's movement. From there the way
    // goes over gegenSeite to the expense movement, and over its account to the G/L record the
    // asset is attached to.
    const int32_t id = rechnungMitSkonto("R77", &kundeKB);
    const int32_t kauf = gegenSeite(kundeKB);
    TBaseKontoBewegung k;
    ASSERT_TRUE(OPLiesID(k, kauf));
    TBaseKonto ek;
    ASSERT_TRUE(OPLiesID(ek, int32_t(k.fKonto_ID)));
    // Bought for 100 in the main depreciation category, written off over five years.
    const qktest::TAnlageGekauft gekauft(k.fJouHead_ID, kauf, ek.fSachkonto_ID, datum(2014, 12, 1));
    const int32_t anlage = gekauft.anlage;

    auto mgr = manager();
    umsatz(*mgr, "97", QStringLiteral("Zahlung R77"));
    // Replaces the default reference from umsatz, so that the customer data of the row names the
    // invoice too. It has to happen before the search.
    mgr->ResultList().GetItem(0)->Kundendaten = QStringLiteral("R77");
    mgr->StarteOPSuche();
    ASSERT_EQ(mgr->ResultList().GetItem(0)->Status, fusEinOPOK) << mgr->ResultList().GetItem(0)->StatusAlsText().toStdString();
    int32_t gezeigt = 0;
    // The receipt of 97 against 100 takes 3 % discount, which lowers what the asset cost. The
    // handler runs while the posting waits for the window.
    ui.services.ExpectModal(QStringLiteral("fmAnlagegutBuchen"), [&](TFormBase* f) {
        auto* d = qobject_cast<TfmAnlagegutBuchen*>(f);
        ASSERT_NE(d, nullptr);
        // The window offers the value less the discount and tells the user to check it.
        ui.services.ExpectMessage(QStringLiteral("Soll der Anschaffungswert ersetzt werden?"), mrYes);
        // Both messages are registered before the events are processed, since they appear while
        // the window is being built up. The percentage is formatted by the test's number helper to
        // match the window's text.
        ui.services.ExpectMessage(QStringLiteral("Achtung! ") + qktest::Zahl("3.000") + QStringLiteral("% Skonto wurden abgezogen"), mrOk);
        QApplication::processEvents();
        ASSERT_NE(d->AfaManager(), nullptr);
        // Noted while the window is open, because its manager is no longer available once the
        // posting returns.
        gezeigt = int32_t(d->AfaManager()->Anlagegut()->fID);
        // Saved with F12, closed with Esc.
        for (Qt::Key k : {Qt::Key_F12, Qt::Key_Escape}) {
            // Activation and focus are renewed for each key, so that the second key press also
            // reaches the window after the save.
            QApplication::setActiveWindow(d);
            d->lvVorschau->setFocus(Qt::OtherFocusReason);
            QApplication::processEvents();
            QTest::keyClick(d->lvVorschau, k);
            QApplication::processEvents();
        }
    });
    buchenOhneRest(*mgr);
    EXPECT_TRUE(bezahlt(id));
    // Nothing pending means that the window and both messages really came; an expectation left
    // over would show that the posting went past them.
    EXPECT_EQ(ui.services.Pending(), 0) << "the asset's window was offered";
    EXPECT_EQ(gezeigt, anlage);
    EXPECT_EQ(gekauft.Anschaffungswert(), C("97"));
}

TEST_F(UmsatzBuchung, AnInvoicePaidInPartsByTheStatementsInstructionsIsTakenAndExemptFromTheDuplicateCheck)
{
    const int32_t id = rechnung(kundeKto, "R77", "150");
    auto mgr = manager();
    // Two parts of one collective payment: 100 and 50 for the same invoice.
    TFibuUmsatz& a = umsatz(*mgr, "100", QStringLiteral("/RE20141201-1 @@20001:100 @OR77 "), 9);
    TFibuUmsatz& b = umsatz(*mgr, "50", QStringLiteral("/RE20141201-1 @@20001:50 @OR77 "), 9);
    // The instructions of both parts are added up, 100 + 50 = 150, although just a is passed in.
    // The 30 under document 10 must not raise this to 180.
    EXPECT_EQ(ParseBetraegeFuerOP(a, QStringLiteral("20001"), QStringLiteral("R77")), QStringLiteral("150#150#"));
    // Another document's instruction does not count.
    umsatz(*mgr, "30", QStringLiteral("@@20001:30 @OR77 "), 10);
    EXPECT_EQ(ParseBetraegeFuerOP(a, QStringLiteral("20001"), QStringLiteral("R77")), QStringLiteral("150#150#"));
    mgr->StarteOPSuche();
    for (TFibuUmsatz* u : {&a, &b}) {
        SCOPED_TRACE(u->Betrag.ToString().toStdString());
        EXPECT_EQ(u->Status, fusUserOK) << u->StatusAlsText().toStdString();
        ASSERT_EQ(u->OPHeaderList.size(), 1u);
        ASSERT_EQ(u->OPHeaderList[0]->SachkontoOP.size(), 1u);
        EXPECT_EQ(u->OPHeaderList[0]->SachkontoOP[0]->OPHeader->fID, id);
        // The search appends this mark to the purpose text of a part payment it has recognised; it
        // exempts the turnover from the duplicate check, which would otherwise stop the second
        // part for the same invoice.
        EXPECT_TRUE(u->Verwendungszweck.endsWith(QStringLiteral(" @§")));
    }
    // The third turnover served only the parsing check. It is taken out so that just the two parts
    // are posted and the invoice receives exactly 150.
    mgr->ResultList().items.pop_back();
    buchenOhneRest(*mgr);
    EXPECT_TRUE(bezahlt(id));
}

} // namespace

TEST_F(UmsatzBuchung, ALineInTheClientsSecondCurrencyIsClearedAtTheRateAskedForTheTurnover)
{
    // The client's second currency lies outside the euro.
    const int32_t xus = waehrung("XUS", false, 0);
    // The client data is a global built from quelle, so a changed field takes effect only after it
    // is created again and reloaded.
    quelle.sekundaer = xus;
    CreateMandantInland(quelle);
    mandantInland->NeuLaden();
    // A guard that puts the euro back as second currency in its destructor. It is set up before
    // the first ASSERT, so the global client data is restored however the test ends.
    struct Zurueck {
        std::function<void()> f;
        ~Zurueck() { f(); }
    } zurueck {[this] {
        quelle.sekundaer = eur;
        CreateMandantInland(quelle);
        mandantInland->NeuLaden();
    }};
    ASSERT_EQ(mandantInland->Waehrung_Alternativ()->ID, xus);
    auto mgr = manager();
    TFibuUmsatz& u = umsatz(*mgr, "80", QStringLiteral("Zahlung"));
    u.Waehrung_Bez = QStringLiteral("XUS");
    u.Waehrung_ID = xus;
    TFibuUmsatzOPH& zeile = u.NeueZeile();
    zeile.Konto_ID = kundeKto;
    zeile.Betrag = C("80");
    // Two windows are expected in this order: first the rate for the turnover, then the clearing,
    // which needs the converted amount.
    ui.services.ExpectModal(QStringLiteral("fmKursEingabeD"), [](TFormBase* form) {
        auto* f = qobject_cast<TfmKursEingabeD*>(form);
        ASSERT_NE(f, nullptr);
        QApplication::setActiveWindow(f);
        QApplication::processEvents();
        f->edKurs->setFocus(Qt::TabFocusReason);
        f->edKurs->selectAll();
        QTest::keyClicks(f->edKurs, QStringLiteral("1,6"));
        QTest::keyClick(f->edKurs, Qt::Key_F12);
    });
    // The clearing gets the payment in the turnover's currency with its book-currency amount.
    std::unique_ptr<TbetragRec> zahlung;
    ui.services.ExpectModal(QStringLiteral("fmOPAusgleich4"), [&](TFormBase* form) {
        auto* d = static_cast<TfmOPAusgleich4*>(form);
        // The payment is copied out of the window's movement while the window is open; the checks
        // on it follow after it has closed.
        if (TKontoBewegung* kb = d->KontoBewegung())
            zahlung = TbetragRec::CreateFromRecord(*kb, QStringLiteral("Waehrung"), QStringLiteral("Netto_KB"));
        QApplication::setActiveWindow(d);
        QTest::keyClick(d->lvData, Qt::Key_Escape);
    });
    // The clearing is left with Escape, so the call reports false and the line keeps its 80. The
    // rate typed before stays with the turnover all the same.
    EXPECT_FALSE(TfmZahlungseingangSachkonto::OPAusgleich(zeile, false));
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_DOUBLE_EQ(u.KursFuerFW, 1.6);
    ASSERT_NE(zahlung, nullptr);
    ASSERT_NE(zahlung->LWaehrungPrimaer(), nullptr);
    EXPECT_EQ(zahlung->LWaehrungPrimaer()->ID, xus);
    EXPECT_EQ(zahlung->LBetragPrimaer(), C("80"));
    // A system currency of the client converts at the client's own rate of it (1.25 here).
    EXPECT_EQ(zahlung->LBetragInland(), C("64"));
    EXPECT_EQ(zeile.Betrag, C("80"));

    // A dialog's working copy, outside the manager's list, is asked for alone.
    TFibuUmsatz kopie(mgr.get());
    u.AssignTo(kopie);
    // The copy took over the 1.6; setting it to 0 makes it a turnover without a rate, for which
    // the window has to open again.
    kopie.KursFuerFW = 0;
    ui.services.ExpectModal(QStringLiteral("fmKursEingabeD"), [](TFormBase* form) {
        auto* f = qobject_cast<TfmKursEingabeD*>(form);
        ASSERT_NE(f, nullptr);
        QApplication::setActiveWindow(f);
        f->edKurs->setFocus(Qt::TabFocusReason);
        f->edKurs->selectAll();
        QTest::keyClicks(f->edKurs, QStringLiteral("1,5"));
        QTest::keyClick(f->edKurs, Qt::Key_F12);
    });
    mgr->KursFuerFWAbfragen(&kopie);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_DOUBLE_EQ(kopie.KursFuerFW, 1.5);
    // The answer for the copy must not reach the original: the copy now has 1.5 and the listed
    // turnover still its 1.6.
    EXPECT_DOUBLE_EQ(u.KursFuerFW, 1.6);
}
