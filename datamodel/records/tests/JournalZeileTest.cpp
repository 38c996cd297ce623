// Journal lines: the record, its view, and writing a line with its main, personal collective and
// tax movements inside the caller's transaction.

#include "SaldoFixture.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/posting/LieferartHlp.h"

#include "datamodel/records/tests/RelationenHelfer.h"

#include "base/values/Values.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>
#include <vector>

namespace {

class JournalZeileTest : public SaldoFixture {
protected:
    void SetUp() override
    {
        SaldoFixture::SetUp();
        if (HasFatalFailure())
            return;
        belegartID = qktest::MandantTestDb::Insert<TBaseBelegart>([](TBaseBelegart& b) {
                         b.fCode = 1;
                         b.SBezeichnung(QStringLiteral("AR"));
                     })->fID;
        nationID = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) { n.SCode(QStringLiteral("A")); })->fID;
        finanzamtID = qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
                          h.fNation_ID = nationID;
                          h.SNation_Code(QStringLiteral("A"));
                      })->fID;
        // The company is domestic: its own tax office is nation A's.
        firmenStamm->SNation_Code(QStringLiteral("A"));
        firmenStamm->fHausfinanzamt_ID = finanzamtID;
        // The nation's rates: 10 % and 20 %.
        for (int32_t code : {1, 2})
            qktest::MandantTestDb::Insert<TBaseMwstProzent>([&](TBaseMwstProzent& p) {
                p.fCode = code;
                p.fNation_ID = nationID;
                p.SNation_Code(QStringLiteral("A"));
                p.fProzentsatz = Currency(code * 10);
            });
        bereichID = qktest::MandantTestDb::Insert<TBaseMwstBereich>([](TBaseMwstBereich& b) { b.fCode = 1; })->fID;
        detailID = qktest::MandantTestDb::Insert<TBaseUVADetail>([](TBaseUVADetail& d) {
                       d.SMwst_Art_Nr(maUmsatzsteuer);
                       d.SSteuer_Art_Nr(suUmsatzsteuer);
                       d.fCode = 22;
                   })->fID;
        ustSach = sachkonto("3500");
        sammelkonto(maUmsatzsteuer, suUmsatzsteuer, ustSach);
        ust = kontoVon(ustSach);
        erloes = konto("4000", saAufwand);
        bankK = konto("2800");
        forderungenSach = sachkonto("2000");
        kundeK = kunde("20000", forderungenSach);
        forderungen = kontoVon(forderungenSach);
    }
    void TearDown() override
    {
        // The delivery-kind service keeps records of this client's database.
        glbLieferartHlp()->FreeAll();
        JournalLogMeldung = nullptr;
        MwstPruefungAusschalten = false;
        SaldoFixture::TearDown();
    }

    int32_t kopfAnlegen() { return kopfAnlegen(j2024, datum(2024, 5, 10)); }
    int32_t kopfAnlegen(int32_t bj, TDateTime belegdatum)
    {
        TJournalHeader h;
        h.Init();
        h.fBelegart_ID = belegartID;
        h.fBuchungsjahr_ID = bj;
        h.SBelegdatum(belegdatum);
        h.SBelegnummer(QStringLiteral("R%1").arg(++belegnummer));
        gebucht([&] { h.GetPB()->Insert(); });
        return h.fID;
    }

    // A prepared main movement: amount type gross, EUR, net and VAT as given.
    static std::unique_ptr<TBaseKontoBewegung> bew(int32_t konto, const char* netto, const char* mwst)
    {
        auto m = JournalBewegungKopie(*std::make_unique<TBaseKontoBewegung>());
        m->Init();
        m->fKonto_ID = konto;
        m->SBetragstyp_Nr(btBrutto);
        m->SWaehrung_Auto_Nr(aeNicht);
        m->fNetto_KB = m->fNetto_KB_Euro = m->fNetto_KB_Fremd = C(netto);
        m->fMwst_KB = m->fMwst_KB_Euro = m->fMwst_KB_Fremd = C(mwst);
        return m;
    }
    std::unique_ptr<TBaseKontoBewegung> eur(int32_t konto, const char* netto, const char* mwst)
    {
        auto m = bew(konto, netto, mwst);
        m->fWaehrung_1_ID = SaldoFixture::eur;
        return m;
    }
    // An output-tax movement of the domestic tax office, area 1, taxable detail.
    void mitUst(TBaseKontoBewegung& m)
    {
        m.SMwst_Art_Nr(maUmsatzsteuer);
        m.fMwst_Hausf_ID = finanzamtID;
        m.fMwst_Bereich_ID = bereichID;
        m.fUVA_Detail_ID = detailID;
    }

    // Writes one line of a fresh voucher in a transaction; returns the line.
    std::unique_ptr<TJournalZeile> schreiben(TBaseKontoBewegung* soll, TBaseKontoBewegung* haben, const QString& text = {},
                                             int32_t kopfID = 0, const char* prozent = "20", int32_t sort = 1,
                                             const std::function<void(TJournalZeile&)>& einstellen = {},
                                             TBaseKonto* ovrMwstEvidenz = nullptr)
    {
        auto z = std::make_unique<TJournalZeile>();
        z->Init();
        TBaseJournalHeader kopf;
        kopf.SetKeyID(kopfID != 0 ? kopfID : kopfAnlegen());
        kopf.GetPB()->Curr();
        z->SJournal_Header(&kopf);
        z->fhauptZeileSort = sort;
        z->finSplitt_Nummer = 1;
        z->fMwst_Prozent = C(prozent);
        z->SUST_Entrichtdatum(datum(2024, 5, 10));
        z->SBuchungstext(text);
        if (einstellen)
            einstellen(*z);
        gebucht([&] { z->DoAdd(soll, haben, true, nullptr, nullptr, ovrMwstEvidenz); });
        return z;
    }

    struct Bew {
        int32_t konto;
        bool soll;
        TBuchtyp buchtyp;
        TBetragstyp betragstyp;
        Currency betrag;
        int32_t uvaKonto;
        bool operator==(const Bew&) const = default;
    };
    static std::vector<Bew> bewegungen(int32_t kopfID)
    {
        std::vector<Bew> r;
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyRJournal_Header(kopfID);
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouHead_ID == kopfID; m.GetPB()->Next())
            r.push_back({m.fKonto_ID, bool(m.fSollbuchung), m.LBuchungstyp_Nr(), m.LBetragstyp_Nr(),
                         JournalKontoBetrag(m)->LBetragPrimaer(), m.fUVA_Konto_ID});
        return r;
    }

    // The ID of the voucher's movement on an account.
    static int32_t bewegungID(int32_t kopfID, int32_t konto)
    {
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyRJournal_Header(kopfID);
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouHead_ID == kopfID; m.GetPB()->Next())
            if (m.fKonto_ID == konto)
                return m.fID;
        return 0;
    }

    // The collective VAT account of nation A, area 1 for a VAT kind and tax kind.
    void sammelkonto(TMwstart art, TSteuerkontoart steuerArt, int32_t sach)
    {
        qktest::MandantTestDb::Insert<TBaseMwstSammelkonto>([&](TBaseMwstSammelkonto& s) {
            s.fNation_ID = nationID;
            s.SNation_Code(QStringLiteral("A"));
            s.fMwst_Bereich_ID = bereichID;
            s.fMwst_Bereich_Code = 1;
            s.SMwst_Art_Nr(art);
            s.SSteuer_Art_Nr(steuerArt);
            s.fSachkonto_ID = sach;
        });
    }
    static int32_t kontoVonNummer(const char* nr)
    {
        TBaseKonto k;
        k.SetKeyKtonr(QString::fromLatin1(nr));
        k.GetPB()->Curr();
        return k.fID;
    }

    int32_t belegartID = 0, nationID = 0, finanzamtID = 0, bereichID = 0, detailID = 0;
    int32_t ustSach = 0, ust = 0, erloes = 0, bankK = 0, forderungenSach = 0, kundeK = 0, forderungen = 0;
    int belegnummer = 0;
};

TEST_F(JournalZeileTest, ACustomerInvoiceWritesMainCollectiveAndTaxMovementsThatBalance)
{
    auto soll = eur(kundeK, "100", "20");
    auto haben = eur(erloes, "100", "20");
    mitUst(*haben);
    std::vector<QString> log;
    JournalLogMeldung = [&](const QString& t, int level, int) { log.push_back(QString::number(level) + ' ' + t); };
    auto z = schreiben(soll.get(), haben.get(), QStringLiteral("Rechnung"));

    const std::vector<Bew> erwartet {
        {kundeK, true, btHaupt, btBrutto, C("120"), 0},
        {forderungen, true, btPersonen, btBrutto, C("120"), 0},
        {erloes, false, btHaupt, btNetto, C("100"), 0},
        {ust, false, btSteuer, btMwst, C("20"), erloes},
    };
    std::vector<Bew> ist = bewegungen(z->fJouHead_ID);
    std::sort(ist.begin(), ist.end(), [](const Bew& a, const Bew& b) { return a.konto < b.konto; });
    std::vector<Bew> soll2 = erwartet;
    std::sort(soll2.begin(), soll2.end(), [](const Bew& a, const Bew& b) { return a.konto < b.konto; });
    EXPECT_EQ(ist, soll2);

    TJournalHeader kopf;
    kopf.SetKeyID(z->fJouHead_ID);
    kopf.GetPB()->Curr();
    EXPECT_TRUE(kopf.CreateSaldoRec()->CompareAllZero());
    EXPECT_EQ(int32_t(soll->fMwst_Hausf_ID), finanzamtID) << "the customer side takes the tax office of its counter side";
    EXPECT_EQ(int32_t(soll->fMwst_Periode), 202405);
    EXPECT_EQ(int32_t(soll->fUID_Periode), 202405);

    TJournalZeile gelesen;
    gelesen.SetKeyID(z->fID);
    gelesen.GetPB()->Curr();
    EXPECT_EQ(gelesen.LSollKonto(), QStringLiteral("20000"));
    EXPECT_EQ(gelesen.LHabenKonto(), QStringLiteral("4000"));
    EXPECT_EQ(gelesen.LHabenMwstKonto(), QStringLiteral("3500"));
    EXPECT_EQ(gelesen.LBrutto_Betrag()->LBetragPrimaer(), C("120"));
    EXPECT_EQ(gelesen.LNetto_Betrag()->LBetragPrimaer(), C("100"));
    EXPECT_EQ(gelesen.LMwst_Betrag()->LBetragPrimaer(), C("20"));
    EXPECT_EQ(gelesen.LMwstProzentText(), QStringLiteral("20%"));
    // Month and year balances moved by exactly the movements, debit as debit.
    EXPECT_EQ(TSaldoMonat::MonatsSaldo(kundeK, 2024, 5), C("120"));
    EXPECT_EQ(TSaldoMonat::MonatsSaldo(forderungen, 2024, 5), C("120"));
    EXPECT_EQ(TSaldoMonat::MonatsSaldo(erloes, 2024, 5), C("-100"));
    EXPECT_EQ(TSaldoMonat::MonatsSaldo(ust, 2024, 5), C("-20"));
    EXPECT_EQ(SaldoFixture::soll(j2024, kundeK), C("120"));
    EXPECT_EQ(SaldoFixture::soll(j2024, forderungen), C("120"));
    EXPECT_EQ(SaldoFixture::haben(j2024, erloes), C("100"));
    EXPECT_EQ(SaldoFixture::haben(j2024, ust), C("20"));
    EXPECT_EQ(SaldoFixture::haben(j2024, kundeK), Currency());
    EXPECT_EQ(log.front(), QStringLiteral("4 Starte: Schreiben der Journalzeile"));
    EXPECT_EQ(log.back(), QStringLiteral("4 Beendet: Schreiben der Journalzeile (%1)").arg(z->fID));
}

// Lists, prints and formulas reach a line's amounts, texts and relations by name.
TEST_F(JournalZeileTest, PropertyPathsReachTheLinesAmountsTextsAndRelations)
{
    auto soll = eur(kundeK, "100", "20");
    auto haben = eur(erloes, "100", "20");
    mitUst(*haben);
    auto z = schreiben(soll.get(), haben.get(), QStringLiteral("Rechnung"));
    TJournalZeile gelesen;
    gelesen.SetKeyID(z->fID);
    gelesen.GetPB()->Curr();
    const TInstance zeile(&gelesen);
    auto betrag = [&](const char* pfad) {
        auto v = TCPropInfoChain(TJournalZeile::StaticClass(), QString::fromLatin1(pfad)).CreateValue(zeile);
        auto* f = dynamic_cast<TValueFloat*>(v.get());
        EXPECT_TRUE(f) << pfad;
        return f ? f->GetAsCurr() : Currency(-1);
    };
    auto text = [&](const char* pfad) {
        return TCPropInfoChain(TJournalZeile::StaticClass(), QString::fromLatin1(pfad)).CreateValue(zeile)->GetAsString();
    };
    EXPECT_EQ(betrag("Brutto_Betrag.Betrag_Primaer"), C("120"));
    EXPECT_EQ(betrag("Netto_Betrag.Betrag_Primaer"), C("100"));
    EXPECT_EQ(betrag("Mwst_Betrag.InternBetragEuro"), C("20"));
    EXPECT_EQ(text("SollKonto"), QStringLiteral("20000"));
    EXPECT_EQ(text("HabenMwstKonto"), QStringLiteral("3500"));
    EXPECT_EQ(text("MwstProzentText"), QStringLiteral("20%"));
    EXPECT_EQ(text("EmptyStr"), QString());
    EXPECT_EQ(relationentest::Gelesen(gelesen, QStringLiteral("Journal_Header")), int32_t(z->fJouHead_ID));
    EXPECT_EQ(relationentest::Gelesen(gelesen, QStringLiteral("SollKontoRec")), bewegungID(z->fJouHead_ID, kundeK));
    EXPECT_EQ(relationentest::Gelesen(gelesen, QStringLiteral("HabenMwstKontoRec")),
              bewegungID(z->fJouHead_ID, ust));
    EXPECT_NE(relationentest::Objekt(gelesen, QStringLiteral("Konto_Bewegungen")), nullptr);
    EXPECT_FALSE(relationentest::Schreibbar(gelesen, QStringLiteral("SollKontoRec")));

    // The input mode is an enumeration entry; none stores the empty value.
    auto* modus = dynamic_cast<TDDEnum*>(relationentest::Objekt(gelesen, QStringLiteral("Eingabeart")));
    ASSERT_TRUE(modus);
    EXPECT_EQ(modus->GetOrdinal(), int32_t(eaBrutto));
    relationentest::Schreiben(gelesen, QStringLiteral("Eingabeart"), nullptr);
    EXPECT_EQ(int32_t(gelesen.fEingabeart_ID), -1);

    // The user who wrote the line is kept by the system user's ID.
    const auto benutzer = qktest::MandantTestDb::Insert<TBaseMBenutzer>([](TBaseMBenutzer& b) { b.fSBenutzer_ID = 815; });
    relationentest::Schreiben(gelesen, QStringLiteral("AenderungBenutzer"), benutzer.get());
    EXPECT_EQ(int32_t(gelesen.fAenderungBenutzer_ID), 815);
    auto* wer = dynamic_cast<TBaseMBenutzer*>(relationentest::Objekt(gelesen, QStringLiteral("AenderungBenutzer")));
    ASSERT_TRUE(wer);
    EXPECT_EQ(int32_t(wer->fSBenutzer_ID), 815);
}

TEST_F(JournalZeileTest, AnAbortedTransactionLeavesNothingOfTheLine)
{
    const int32_t kopfID = kopfAnlegen();
    auto soll = eur(kundeK, "100", "20");
    auto haben = eur(erloes, "100", "20");
    mitUst(*haben);
    TJournalZeile z;
    z.Init();
    z.fJouHead_ID = kopfID;
    z.fhauptZeileSort = 1;
    BeginTransaction();
    z.DoAdd(soll.get(), haben.get(), true);
    EXPECT_EQ(bewegungen(kopfID).size(), 4u);
    AbortTransaction();
    EXPECT_TRUE(bewegungen(kopfID).empty());
    for (int32_t k : {kundeK, forderungen, erloes, ust})
        EXPECT_EQ(TSaldoMonat::MonatsSaldo(k, 2024, 5), Currency()) << k;
    TBaseJournalZeile r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyRJournal_Header(kopfID);
    r.GetPB()->Get(9);
    EXPECT_FALSE(r.GetPB()->status() == 0 && r.fJouHead_ID == kopfID);
}

// A posted line moves its year's balances, and the bank's closing balance carries forward through
// both later years until a hand-kept opening balance stops it; the year's change stamp is set.
TEST_F(JournalZeileTest, APostedLineCarriesForwardThroughLaterYearsUpToAHandKeptOpeningBalance)
{
    auto buchen2023 = [&](const char* betrag) {
        auto soll = eur(bankK, betrag, "0");
        auto haben = eur(erloes, betrag, "0");
        schreiben(soll.get(), haben.get(), {}, kopfAnlegen(j2023, datum(2023, 6, 1)), "0");
    };
    buchen2023("100");
    EXPECT_EQ(soll(j2023, bankK), C("100"));
    EXPECT_EQ(haben(j2023, erloes), C("100"));
    for (int32_t bj : {j2024, j2025}) {
        EXPECT_EQ(eb(bj, bankK), C("100")) << bj;
        EXPECT_EQ(eb(bj, ebKonto), C("-100")) << bj;
        EXPECT_EQ(eb(bj, erloes), Currency()) << "an expense account starts every year at zero";
    }
    TBaseBuchungsjahr jahr;
    jahr.SetKeyID(j2023);
    jahr.GetPB()->Curr();
    EXPECT_NE(jahr.LAenderungBewD(), TDateTime(NullDateTime)) << "the year records that its movements changed";

    jahrSaldoSchreiben(j2025, bankK, C("55"), false);
    buchen2023("10.50");
    EXPECT_EQ(soll(j2023, bankK), C("110.50"));
    EXPECT_EQ(eb(j2024, bankK), C("110.50"));
    EXPECT_EQ(eb(j2025, bankK), C("55")) << "the hand-kept opening balance stays";
}

TEST_F(JournalZeileTest, APaymentOntoTheVatAccountIsItselfTheTax)
{
    auto soll = eur(ust, "20", "0");
    auto haben = eur(bankK, "20", "0");
    auto z = schreiben(soll.get(), haben.get());
    const std::vector<Bew> ist = bewegungen(z->fJouHead_ID);
    ASSERT_EQ(ist.size(), 2u) << "no tax movement";
    for (const Bew& b : ist) {
        EXPECT_EQ(b.betragstyp, btMwst);
        EXPECT_EQ(b.betrag, C("20")) << "the net amount moved into the VAT group";
    }
    EXPECT_EQ(int32_t(soll->fUVA_Konto_ID), bankK);
}

// Lines that are refused, each with its message; nothing of them stays.
TEST_F(JournalZeileTest, RefusedLines)
{
    struct Fall {
        const char* name;
        std::function<void(TBaseKontoBewegung& soll, TBaseKontoBewegung& haben)> vorbereiten;
        QString meldungBeginn;
    };
    const std::vector<Fall> faelle {
        {"personal collective account", [&](TBaseKontoBewegung& s, TBaseKontoBewegung&) { s.fKonto_ID = forderungen; },
         "Personensammelkonto 2000 darf nicht bebucht werden! Der Kunde muss direkt bebucht werden!"},
        {"no currency", [](TBaseKontoBewegung&, TBaseKontoBewegung& h) { h.fWaehrung_1_ID = 0; }, "Kontobewegung ohne Währung!"},
        {"VAT id of separators only", [](TBaseKontoBewegung& s, TBaseKontoBewegung&) { s.SUIDNR(QStringLiteral(" - / . ")); },
         "Ungültige UID-Nummer \""},
        {"service kind without nation", [](TBaseKontoBewegung&, TBaseKontoBewegung& h) { h.fOeNB_Leistungsart_ID = 5; },
         "Sachkonto 4000 muss mit Dienstleistungsart und Nation für OenB Zahlungsbilanz bebucht werden: Nation fehlt!"},
        {"sides differ", [](TBaseKontoBewegung&, TBaseKontoBewegung& h) { h.fNetto_KB = C("99"); }, "Buchungskopf"},
        {"no collective VAT account", [](TBaseKontoBewegung&, TBaseKontoBewegung& h) { h.SMwst_Art_Nr(maVorsteuer); },
         "Steuer-Sammelkonto nicht definiert? A 1 "},
        {"no VAT detail", [](TBaseKontoBewegung&, TBaseKontoBewegung& h) { h.fUVA_Detail_ID = 0; }, "UVA-Detail Fehlt!"},
    };
    for (const Fall& f : faelle) {
        const int32_t kopfID = kopfAnlegen();
        auto soll = eur(kundeK, "100", "20");
        auto haben = eur(erloes, "100", "20");
        mitUst(*haben);
        f.vorbereiten(*soll, *haben);
        std::vector<QString> fehler;
        JournalLogMeldung = [&](const QString& t, int level, int) {
            if (level == 7)
                fehler.push_back(t);
        };
        try {
            schreiben(soll.get(), haben.get(), QString(), kopfID);
            ADD_FAILURE() << f.name << ": written";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().startsWith(f.meldungBeginn)) << f.name << ": " << e.Message().toStdString();
            ASSERT_EQ(fehler.size(), 1u) << f.name;
            EXPECT_EQ(fehler.front(), QStringLiteral("Fehler bei Schreiben der Journalzeile: ") + e.Message());
        }
        EXPECT_TRUE(bewegungen(kopfID).empty()) << f.name;
    }
}

TEST_F(JournalZeileTest, TheLineRecordAndItsPreparedMovements)
{
    TJournalZeile ohneSort;
    ohneSort.Init();
    EXPECT_EQ(ohneSort.LEingabeart_Nr(), eaBrutto);
    EXPECT_EQ(ohneSort.FSteuerVormerken, -1);
    ohneSort.fJouHead_ID = kopfAnlegen();
    BeginTransaction();
    EXPECT_THROW(ohneSort.GetPB()->Insert(), EAssertionFailed);
    AbortTransaction();
    EXPECT_EQ(ohneSort.fID, 0);

    // VAT id cleaned; area code from the marker; the text cut before it.
    const int32_t bereich7 = qktest::MandantTestDb::Insert<TBaseMwstBereich>([](TBaseMwstBereich& b) { b.fCode = 7; })->fID;
    auto soll = eur(kundeK, "100", "0");
    soll->SUIDNR(QStringLiteral("ATU 123-45.67/8"));
    auto haben = eur(erloes, "100", "0");
    haben->fMwst_Bereich_ID = bereichID;
    auto z = schreiben(soll.get(), haben.get(), QStringLiteral("Miete$§B7"));
    EXPECT_EQ(soll->LUIDNR(), QStringLiteral("ATU12345678"));
    EXPECT_EQ(int32_t(haben->fMwst_Bereich_ID), bereich7);
    EXPECT_EQ(int32_t(soll->fMwst_Bereich_ID), 0) << "a movement without area gets none";
    EXPECT_EQ(z->LBuchungstext(), QStringLiteral("Miete"));
    EXPECT_EQ(z->LKonto(true), QStringLiteral("20000"));
    EXPECT_EQ(z->LKonto(false), QStringLiteral("4000"));
    EXPECT_NE(z->LErstellungsdatum(), TDateTime(NullDateTime));

    // Area by percentage: area 1 at 20 % becomes 1020 where it exists.
    const int32_t bereich1020 = qktest::MandantTestDb::Insert<TBaseMwstBereich>([](TBaseMwstBereich& b) { b.fCode = 1020; })->fID;
    auto s2 = eur(bankK, "10", "0");
    s2->fMwst_Bereich_ID = bereichID;
    auto h2 = eur(erloes, "10", "0");
    schreiben(s2.get(), h2.get());
    EXPECT_EQ(int32_t(s2->fMwst_Bereich_ID), bereich1020);

    // A fractional rate has no area of its own: 5.5 % stays in the base area, not in that of 5 %.
    const int32_t bereich1005 = qktest::MandantTestDb::Insert<TBaseMwstBereich>([](TBaseMwstBereich& b) { b.fCode = 1005; })->fID;
    auto s3 = eur(bankK, "10", "0");
    s3->fMwst_Bereich_ID = bereichID;
    auto h3 = eur(erloes, "10", "0");
    auto z3 = schreiben(s3.get(), h3.get(), QString(), 0, "5.5");
    EXPECT_EQ(Currency(z3->fMwst_Prozent), C("5.5"));
    EXPECT_NE(int32_t(s3->fMwst_Bereich_ID), bereich1005);
    EXPECT_EQ(int32_t(s3->fMwst_Bereich_ID), bereichID);
}

// Output tax takes the nation's rate nearest to the line's percentage, within half a point.
TEST_F(JournalZeileTest, TheVatPercentageFollowsTheRatesOfTheTaxOfficesNation)
{
    struct Fall {
        const char* zeile;
        bool aus;
        const char* ergebnis;  // null: refused
    };
    const std::vector<Fall> faelle {
        {"19.6", false, "20"}, {"10.4", false, "10"}, {"15", false, nullptr}, {"19.5", false, nullptr}, {"19.6", true, "19.6"},
    };
    for (const Fall& f : faelle) {
        MwstPruefungAusschalten = f.aus;
        const int32_t kopfID = kopfAnlegen();
        auto soll = eur(kundeK, "100", "20");
        auto haben = eur(erloes, "100", "20");
        mitUst(*haben);
        const std::string name = std::string(f.zeile) + (f.aus ? " (check off)" : "");
        if (!f.ergebnis) {
            try {
                schreiben(soll.get(), haben.get(), QString(), kopfID, f.zeile);
                ADD_FAILURE() << name << ": written";
            } catch (const Exception& e) {
                EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Mwstprozentsatz für UST "))) << name;
                EXPECT_TRUE(e.Message().endsWith(QStringLiteral(" für die Nation A nicht vorhanden!"))) << name;
            }
            continue;
        }
        auto z = schreiben(soll.get(), haben.get(), QString(), kopfID, f.zeile);
        TBaseJournalZeile gespeichert;
        gespeichert.SetKeyID(z->fID);
        gespeichert.GetPB()->Curr();
        EXPECT_EQ(Currency(gespeichert.fMwst_Prozent), C(f.ergebnis)) << name;
        EXPECT_EQ(Currency(soll->fMwst_Prozent), C(f.ergebnis)) << name;
        EXPECT_EQ(Currency(haben->fMwst_Prozent), C(f.ergebnis)) << name;
    }
}

TEST_F(JournalZeileTest, ALineWithoutMovementsShowsPlaceholders)
{
    TJournalZeile z;
    z.Init();
    EXPECT_EQ(z.LSollKonto(), QStringLiteral("---"));
    EXPECT_EQ(z.LHabenKonto(), QStringLiteral("---"));
    EXPECT_EQ(z.LBewHausfinanzamt(), QStringLiteral("-"));
    EXPECT_TRUE(z.LBrutto_Betrag()->CompareAllZero());
    EXPECT_EQ(z.LMwstProzentText(), QString());
    EXPECT_EQ(z.LKonto(true), QStringLiteral("-"));
    EXPECT_EQ(z.FastSollKontoRec(), nullptr);
}

// A partially taxable expense account: the deductible share keeps its input tax, the rest is
// booked gross and marked not deductible.
TEST_F(JournalZeileTest, APartiallyTaxableAccountSplitsTheLineIntoDeductibleAndRest)
{
    const int32_t vstDetail = qktest::MandantTestDb::Insert<TBaseUVADetail>([](TBaseUVADetail& d) {
                                  d.SMwst_Art_Nr(maVorsteuer);
                                  d.SSteuer_Art_Nr(svVorsteuer);
                                  d.fCode = 60;
                              })->fID;
    const int32_t vstSach = sachkonto("2500");
    sammelkonto(maVorsteuer, svVorsteuer, vstSach);
    const int32_t vst = kontoVon(vstSach);
    const int32_t pkwSach = sachkonto("7300", saAufwand);
    gebucht([&] {
        TBaseSachkonto sk;
        sk.SetKeyID(pkwSach);
        sk.GetPB()->Curr();
        sk.SBezeichnung(QStringLiteral("PKW twStb. 50%"));
        sk.GetPB()->Update();
    });
    const int32_t pkw = kontoVon(pkwSach);
    auto soll = eur(pkw, "100", "20");
    soll->SMwst_Art_Nr(maVorsteuer);
    soll->fMwst_Hausf_ID = finanzamtID;
    soll->fMwst_Bereich_ID = bereichID;
    soll->fUVA_Detail_ID = vstDetail;
    auto haben = eur(bankK, "120", "0");
    auto z = schreiben(soll.get(), haben.get());
    const int32_t kopfID = z->fJouHead_ID;
    const int32_t quelle = z->fID;
    gebucht([&] { z->TwStbAufteilen(); });

    EXPECT_NE(int32_t(z->fID), quelle) << "the line object holds the last new line";
    std::vector<Bew> ist = bewegungen(kopfID);
    auto nach = [](const Bew& a, const Bew& b) {
        return std::tie(a.konto, a.buchtyp, a.betragstyp) < std::tie(b.konto, b.buchtyp, b.betragstyp);
    };
    std::sort(ist.begin(), ist.end(), nach);
    std::vector<Bew> erwartet {
        {bankK, false, btHaupt, btBrutto, C("120"), 0},
        {pkw, true, btHaupt, btBrutto, C("60"), 0},
        {pkw, true, btHaupt, btNetto, C("50"), 0},
        {vst, true, btSteuer, btMwst, C("10"), pkw},
    };
    std::sort(erwartet.begin(), erwartet.end(), nach);
    EXPECT_EQ(ist, erwartet);
    TJournalHeader kopf;
    kopf.SetKeyID(kopfID);
    kopf.GetPB()->Curr();
    EXPECT_TRUE(kopf.CreateSaldoRec()->CompareAllZero());
    EXPECT_EQ(TSaldoMonat::MonatsSaldo(pkw, 2024, 5), C("110")) << "the removed source movement left its balance";
    EXPECT_EQ(TSaldoMonat::MonatsSaldo(vst, 2024, 5), C("10"));
}

TEST_F(JournalZeileTest, TheDeductiblePercentageComesFromTheAccountsDescription)
{
    const struct {
        const char* bezeichnung;
        const char* prozent;
    } faelle[] = {{"PKW twStb. 50%", "50"}, {"PKW twStb. 80", "80"}, {"PKW twStb. viel%", "100"}, {"PKW", "100"}};
    int nr = 7400;
    for (const auto& f : faelle) {
        const int32_t sach = sachkonto(QByteArray::number(++nr).constData(), saAufwand);
        gebucht([&] {
            TBaseSachkonto sk;
            sk.SetKeyID(sach);
            sk.GetPB()->Curr();
            sk.SBezeichnung(QString::fromUtf8(f.bezeichnung));
            sk.GetPB()->Update();
        });
        auto m = eur(kontoVon(sach), "10", "0");
        m->SKontoart_Nr(kaSachkonto);
        EXPECT_EQ(TJournalZeile::TwStbProzent(*m), C(f.prozent)) << f.bezeichnung;
    }
    // Both sides partially taxable: refused before anything changes.
    auto soll = eur(kontoVonNummer("7401"), "10", "0");
    auto haben = eur(kontoVonNummer("7402"), "10", "0");
    auto z = schreiben(soll.get(), haben.get());
    const auto vorher = bewegungen(z->fJouHead_ID);
    try {
        gebucht([&] { z->TwStbAufteilen(); });
        ADD_FAILURE() << "split with two partially taxable accounts";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Nur ein Konto darf als \"teilweise Steuerbar\" definiert sein!"));
    }
    EXPECT_EQ(bewegungen(z->fJouHead_ID), vorher);
}

// Cost movements of an account movement that no longer add up to it.

// The net and VAT parts (book and euro) of the voucher's movement on an account and booking type.
struct SplitTeile {
    TBetragstyp typ;
    Currency netto, nettoEuro, mwst, mwstEuro;
    bool operator==(const SplitTeile&) const = default;
};
void PrintTo(const SplitTeile& t, std::ostream* os)
{
    *os << int(t.typ) << " " << t.netto.ToString().toStdString() << "/" << t.nettoEuro.ToString().toStdString() << " + "
        << t.mwst.ToString().toStdString() << "/" << t.mwstEuro.ToString().toStdString();
}
SplitTeile splitTeile(int32_t kopfID, int32_t konto, TBuchtyp typ)
{
    TBaseKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyRJournal_Header(kopfID);
    for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouHead_ID == kopfID; m.GetPB()->Next())
        if (m.fKonto_ID == konto && m.LBuchungstyp_Nr() == typ)
            return {m.LBetragstyp_Nr(), m.fNetto_KB, m.fNetto_KB_Euro, m.fMwst_KB, m.fMwst_KB_Euro};
    ADD_FAILURE() << "no movement on account " << konto;
    return {};
}

// A split voucher: the customer line alone, then the revenue line alone. The customer's movement
// (and its collective mirror) takes the VAT of the group's lines; a residue of one cent that
// the primary (transaction) view does not show goes onto the one-sided revenue line.
TEST_F(JournalZeileTest, TheContraMovementOfASplitGroupFollowsItsLines)
{
    struct Fall {
        const char* name;
        const char* kundeBuch;  // book and euro part; the transaction part is 120
        SplitTeile kunde, erloesZeile;
    };
    const std::vector<Fall> faelle {
        {"even", "120", {btBrutto, C("100"), C("100"), C("20"), C("20")}, {btNetto, C("100"), C("100"), C("20"), C("20")}},
        {"book residue", "120.01", {btBrutto, C("100.01"), C("100.01"), C("20"), C("20")},
         {btNetto, C("100.01"), C("100.01"), C("20"), C("20")}},
    };
    Currency kundeSoll;
    for (const Fall& f : faelle) {
        const int32_t kopfID = kopfAnlegen();
        auto kunde = eur(kundeK, "120", "0");
        kunde->fNetto_KB = kunde->fNetto_KB_Euro = C(f.kundeBuch);
        schreiben(kunde.get(), nullptr, QString(), kopfID);
        auto haben = eur(erloes, "100", "20");
        mitUst(*haben);
        schreiben(nullptr, haben.get(), QString(), kopfID, "20", 2);

        EXPECT_EQ(splitTeile(kopfID, kundeK, btHaupt), f.kunde) << f.name;
        EXPECT_EQ(splitTeile(kopfID, forderungen, btPersonen), f.kunde) << f.name << ": the collective mirror follows";
        EXPECT_EQ(splitTeile(kopfID, erloes, btHaupt), f.erloesZeile) << f.name;
        EXPECT_EQ(haben->fNetto_KB_Euro, f.erloesZeile.nettoEuro) << f.name << ": the caller's movement shows it too";
        // Debit and credit of the G/L movements agree in every part.
        Currency buch, euro, fremd;
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyRJournal_Header(kopfID);
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouHead_ID == kopfID; m.GetPB()->Next()) {
            if (m.LKontoart_Nr() != kaSachkonto)
                continue;
            const bool nurMwst = m.LBetragstyp_Nr() == btMwst, nurNetto = m.LBetragstyp_Nr() == btNetto;
            const Currency v(m.fSollbuchung ? 1 : -1);
            buch += ((nurMwst ? Currency() : Currency(m.fNetto_KB)) + (nurNetto ? Currency() : Currency(m.fMwst_KB))) * v;
            euro += ((nurMwst ? Currency() : Currency(m.fNetto_KB_Euro)) + (nurNetto ? Currency() : Currency(m.fMwst_KB_Euro))) * v;
            fremd += ((nurMwst ? Currency() : Currency(m.fNetto_KB_Fremd)) + (nurNetto ? Currency() : Currency(m.fMwst_KB_Fremd))) * v;
        }
        EXPECT_EQ(buch, Currency()) << f.name;
        EXPECT_EQ(euro, Currency()) << f.name;
        EXPECT_EQ(fremd, Currency()) << f.name;
        // The customer's account amount itself did not move.
        kundeSoll += C(f.kundeBuch);
        EXPECT_EQ(SaldoFixture::soll(j2024, kundeK), kundeSoll) << f.name;
    }
}

// A gross customer line of a split group without VAT is split by the G/L side's percentage.
TEST_F(JournalZeileTest, AGrossCustomerLineOfTheGroupIsSplitByThePercentageOfTheGLSide)
{
    const int32_t kopfID = kopfAnlegen();
    auto haben = eur(erloes, "100", "20");
    mitUst(*haben);
    schreiben(nullptr, haben.get(), QString(), kopfID);
    auto kunde = eur(kundeK, "120", "0");
    schreiben(kunde.get(), nullptr, QString(), kopfID, "20", 2);
    EXPECT_EQ(splitTeile(kopfID, kundeK, btHaupt), (SplitTeile {btBrutto, C("100"), C("100"), C("20"), C("20")}));
}

TEST_F(JournalZeileTest, ASplitLineOnAnAccountWithUntaxableCounterAccountRefusesATaxedFirstLine)
{
    for (bool nichtSteuerbar : {true, false}) {
        const int32_t kopfID = kopfAnlegen();
        const int32_t sach = sachkonto(nichtSteuerbar ? "7100" : "7200", saAufwand);
        {
            TBaseSachkonto sk;
            sk.SetKeyID(sach);
            sk.GetPB()->Curr();
            sk.fGgktoNichtSteuerbar = nichtSteuerbar;
            gebucht([&] { sk.GetPB()->Update(); });
        }
        auto haben = eur(erloes, "100", "20");
        mitUst(*haben);
        schreiben(nullptr, haben.get(), QString(), kopfID);
        auto soll = eur(kontoVon(sach), "120", "0");
        std::optional<QString> fehler;
        try {
            schreiben(soll.get(), nullptr, QString(), kopfID, "20", 2);
        } catch (const Exception& e) {
            fehler = e.Message();
        }
        if (nichtSteuerbar)
            EXPECT_EQ(fehler.value_or(QStringLiteral("written")),
                      QStringLiteral("Bei einer Split-Buchung darf die erste Zeile nicht mit Steuer gebucht werden,\r\n"
                                     "wenn das Sachkonto bzw. Lieferantenkonto auf \"Gegenkonto nicht Steuerbar\" eingestellt ist!"));
        else
            EXPECT_FALSE(fehler) << fehler.value_or(QString()).toStdString();
    }
}

// The national-bank service kind holds only between its validity dates (document date 10.05.2024).
TEST_F(JournalZeileTest, TheNationalBankServiceKindHoldsBetweenItsValidityDates)
{
    struct Fall {
        TDateTime von, bis;
        QString meldung;
    };
    const QString text = QStringLiteral("Sachkonto 4000 muss mit Dienstleistungsart und Nation für OenB Zahlungsbilanz bebucht werden:");
    const std::vector<Fall> faelle {
        {datum(2024, 6, 1), TDateTime(NullDateTime), text + QStringLiteral("Leistungsart Reisen darf erst ab 01.06.2024 verwendet werden!")},
        {TDateTime(NullDateTime), datum(2024, 5, 9), text + QStringLiteral("Leistungsart Reisen darf nur bis 09.05.2024 verwendet werden!")},
        {datum(2024, 5, 10), datum(2024, 5, 10), QString()},
        {TDateTime(NullDateTime), TDateTime(NullDateTime), QString()},
    };
    int code = 0;
    for (const Fall& f : faelle) {
        const int32_t art = qktest::MandantTestDb::Insert<TBaseOeNBLeistungsart>([&](TBaseOeNBLeistungsart& r) {
                                r.fCode = ++code;
                                r.SBezeichnung(QStringLiteral("Reisen"));
                                r.SGueltigVon(f.von);
                                r.SGueltigBis(f.bis);
                            })->fID;
        auto soll = eur(kundeK, "100", "20");
        auto haben = eur(erloes, "100", "20");
        mitUst(*haben);
        haben->fOeNB_Leistungsart_ID = art;
        haben->fOeNB_Leist_Nation_ID = nationID;
        QString fehler;
        try {
            schreiben(soll.get(), haben.get());
        } catch (const EValidationViolation& e) {
            fehler = e.Message();
        }
        EXPECT_EQ(fehler, f.meldung) << code;
    }
}


// The pre-note decision: reverse-charge purchases by their vendor delivery kind, tax-free output
// by its customer delivery kind; a movement that does not qualify turns a wish into 0.
TEST_F(JournalZeileTest, TheTaxPreNoteDecisionFollowsTheDeliveryKinds)
{
    const int32_t steuerfrei = qktest::MandantTestDb::Insert<TBaseUVADetail>([](TBaseUVADetail& d) {
                                   d.SMwst_Art_Nr(maUmsatzsteuer);
                                   d.SSteuer_Art_Nr(suSteuerfrei);
                                   d.fCode = 23;
                               })->fID;
    struct Fall {
        const char* name;
        bool gegenUVA;
        TLIUIDLieferart li;
        TMwstart art;
        bool frei;
        TKUUIDLieferart ku;
        bool ea;
        int32_t wunsch, ergebnis, ok;
    };
    const std::vector<Fall> faelle {
        {"reverse charge, recipient owes", true, llEmpfaenger, maVorsteuer, false, lkOhne, false, 1, 0, 0},
        {"reverse charge, recipient owes, rules decide", true, llEmpfaenger, maVorsteuer, false, lkOhne, false, -1, -1, 0},
        {"EU acquisition", true, llErwerb, maVorsteuer, false, lkOhne, false, 1, 1, 1},
        {"tax-free output, reverse charge", false, llOhne, maUmsatzsteuer, true, lkReverseCharge, false, 1, 0, 0},
        {"tax-free output, reverse charge, takeover", false, llOhne, maUmsatzsteuer, true, lkReverseCharge, true, 1, 1, 1},
        {"tax-free output, delivery of goods", false, llOhne, maUmsatzsteuer, true, lkWarenlieferung, false, 0, 0, 1},
        {"taxable output, reverse charge", false, llOhne, maUmsatzsteuer, false, lkReverseCharge, false, 1, 1, 1},
        {"input tax, tax-free detail", false, llOhne, maVorsteuer, true, lkReverseCharge, false, -1, -1, 1},
    };
    for (const Fall& f : faelle) {
        auto m = eur(erloes, "100", "0");
        m->fMitGegenUVADetail = f.gegenUVA;
        m->SLI_UID_Lieferart_Nr(f.li);
        m->SMwst_Art_Nr(f.art);
        m->fUVA_Detail_ID = f.frei ? steuerfrei : detailID;
        m->SKU_UID_Lieferart_Nr(f.ku);
        int32_t ok = -5;
        EXPECT_EQ(TJournalZeile::CalcStVormerken(*m, f.wunsch, f.ea, ok), f.ergebnis) << f.name;
        EXPECT_EQ(ok, f.ok) << f.name;
    }
}

// ---------------------------------------------------------------- tax of a line

class JournalZeileSteuerTest : public JournalZeileTest {
protected:
    void SetUp() override
    {
        JournalZeileTest::SetUp();
        if (HasFatalFailure())
            return;
        ustZwischenSach = sachkonto("3510");
        vstZwischenSach = sachkonto("2510");
        evidenzSach = sachkonto("3590");
    }
    void TearDown() override
    {
        DosUebernahmeGestartet = false;
        glbKeineEAInternenKB = false;
        JournalZeileTest::TearDown();
    }
    void zwischenkontenSetzen(int32_t ustSachID, int32_t vstSachID)
    {
        gebucht([&] {
            TBaseHausfinanzamt hf;
            hf.SetKeyID(finanzamtID);
            hf.GetPB()->Curr();
            hf.fUST_Zwischenkonto_ID = ustSachID;
            hf.fVST_Zwischenkonto_ID = vstSachID;
            hf.GetPB()->Update();
        });
    }
    // A customer invoice 120 / revenue 100 + 20 VAT, the revenue side prepared by f.
    std::unique_ptr<TJournalZeile> rechnung(const std::function<void(TBaseKontoBewegung& kunde, TBaseKontoBewegung& erloes)>& f,
                                            const std::function<void(TJournalZeile&)>& einstellen = {},
                                            TBaseKonto* evidenz = nullptr, int32_t kopfID = 0)
    {
        auto soll = eur(kundeK, "100", "20");
        auto haben = eur(erloes, "100", "20");
        mitUst(*haben);
        if (f)
            f(*soll, *haben);
        return schreiben(soll.get(), haben.get(), QStringLiteral("Rechnung"), kopfID, "20", 1, einstellen, evidenz);
    }
    struct SteuerBew {
        int32_t konto;
        int32_t vormerkKonto;
        int32_t uvaKonto;
        bool operator==(const SteuerBew&) const = default;
    };
    static std::vector<SteuerBew> steuerBewegungen(int32_t kopfID)
    {
        std::vector<SteuerBew> r;
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyRJournal_Header(kopfID);
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouHead_ID == kopfID; m.GetPB()->Next())
            if (m.LBuchungstyp_Nr() == btSteuer)
                r.push_back({m.fKonto_ID, m.fVormerk_Konto_ID, m.fUVA_Konto_ID});
        return r;
    }
    static bool ausgeglichen(int32_t kopfID)
    {
        TJournalHeader kopf;
        kopf.SetKeyID(kopfID);
        kopf.GetPB()->Curr();
        return kopf.CreateSaldoRec()->CompareAllZero();
    }
    int32_t ustZwischenSach = 0, vstZwischenSach = 0, evidenzSach = 0;
};

// The pre-note request of the line and the movement's version decide whether the tax waits on
// the tax office's intermediate account (remembering the collective account) or goes straight
// onto the collective account.
TEST_F(JournalZeileSteuerTest, TheTaxIsPreNotedOnTheIntermediateAccountWhenAskedOrPaidLater)
{
    zwischenkontenSetzen(ustZwischenSach, vstZwischenSach);
    const int32_t ustZwischen = kontoVon(ustZwischenSach);
    struct Fall {
        const char* name;
        int32_t wunsch;
        TUstVersion version;
        TSteuerUndEAArt sea;
        bool vorgemerkt;
    };
    const std::vector<Fall> faelle {
        {"asked for", 1, uvVereinbart, seaNormal, true},
        {"asked not to", 0, uvVereinbart, seaNormal, false},
        {"rules decide, agreed consideration", -1, uvVereinbart, seaNormal, false},
        {"rules decide, received consideration taxed at payment", -1, uvVereinnahmt, seaBeiZahlung, true},
    };
    for (const Fall& f : faelle) {
        auto z = rechnung([&](TBaseKontoBewegung&, TBaseKontoBewegung& h) {
            h.SUST_Version_Nr(f.version);
            h.SSteuerUndEA_Nr(f.sea);
        }, [&](TJournalZeile& zeile) { zeile.FSteuerVormerken = f.wunsch; });
        const std::vector<SteuerBew> erwartet {f.vorgemerkt ? SteuerBew {ustZwischen, ust, 0} : SteuerBew {ust, 0, erloes}};
        EXPECT_EQ(steuerBewegungen(z->fJouHead_ID), erwartet) << f.name;
        EXPECT_TRUE(ausgeglichen(z->fJouHead_ID)) << f.name;
        TJournalZeile gelesen;
        gelesen.SetKeyID(z->fID);
        gelesen.GetPB()->Curr();
        EXPECT_EQ(gelesen.LHabenMwstKonto(), f.vorgemerkt ? QStringLiteral("[3500]") : QStringLiteral("3500")) << f.name;
    }
}

TEST_F(JournalZeileSteuerTest, APreNoteWithoutTheIntermediateAccountIsRefused)
{
    const int32_t kopfID = kopfAnlegen();
    try {
        rechnung({}, [](TJournalZeile& zeile) { zeile.FSteuerVormerken = 1; }, nullptr, kopfID);
        ADD_FAILURE() << "written without intermediate account";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Ust-Zwischenkonto in "))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral(" fehlt!"))) << e.Message().toStdString();
    }
    EXPECT_TRUE(bewegungen(kopfID).empty());
}

// Not pre-noted, a gross G/L movement's VAT goes onto the VAT evidence account the caller names,
// as the tax of the line; no collective VAT movement is written.
TEST_F(JournalZeileSteuerTest, AGrossMovementsVatGoesOntoTheGivenEvidenceAccount)
{
    TBaseKonto evidenz;
    evidenz.SetKeyKonto_ID(kontoVon(evidenzSach));
    evidenz.GetPB()->Curr();
    auto z = rechnung({}, [](TJournalZeile& zeile) { zeile.FSteuerVormerken = 0; }, &evidenz);
    std::vector<Bew> ist = bewegungen(z->fJouHead_ID);
    std::sort(ist.begin(), ist.end(), [](const Bew& a, const Bew& b) { return a.konto < b.konto; });
    std::vector<Bew> erwartet {
        {kundeK, true, btHaupt, btBrutto, C("120"), 0},
        {forderungen, true, btPersonen, btBrutto, C("120"), 0},
        {erloes, false, btHaupt, btNetto, C("100"), 0},
        {int32_t(evidenz.fID), false, btSteuer, btMwst, C("20"), 0},
    };
    std::sort(erwartet.begin(), erwartet.end(), [](const Bew& a, const Bew& b) { return a.konto < b.konto; });
    EXPECT_EQ(ist, erwartet);
    EXPECT_TRUE(ausgeglichen(z->fJouHead_ID));
}

// A split line's VAT, not pre-noted, moves off its contra movement onto the evidence account the
// caller names, in a line of its own; the voucher still balances.
TEST_F(JournalZeileSteuerTest, ASplitLinesVatMovesFromTheContraMovementOntoTheEvidenceAccount)
{
    TBaseKonto evidenz;
    evidenz.SetKeyKonto_ID(kontoVon(evidenzSach));
    evidenz.GetPB()->Curr();
    const int32_t kopfID = kopfAnlegen();
    auto kunde = eur(kundeK, "100", "20");
    schreiben(kunde.get(), nullptr, QStringLiteral("Kunde"), kopfID, "20", 1);
    auto haben = eur(erloes, "100", "20");
    mitUst(*haben);
    auto z = std::make_unique<TJournalZeile>();
    z->Init();
    TBaseJournalHeader kopf;
    kopf.SetKeyID(kopfID);
    kopf.GetPB()->Curr();
    z->SJournal_Header(&kopf);
    z->fhauptZeileSort = 2;
    z->finSplitt_Nummer = 1;
    z->fMwst_Prozent = C("20");
    z->SUST_Entrichtdatum(datum(2024, 5, 10));
    z->FSteuerVormerken = 0;
    gebucht([&] { z->DoAdd(nullptr, haben.get(), true, kunde.get(), nullptr, &evidenz); });

    Currency evidenzSoll;
    int evidenzZeilen = 0;
    for (const Bew& b : bewegungen(kopfID))
        if (b.konto == int32_t(evidenz.fID)) {
            ++evidenzZeilen;
            EXPECT_TRUE(b.soll);
            EXPECT_EQ(b.buchtyp, btHaupt);
            evidenzSoll += b.betrag;
        }
    EXPECT_EQ(evidenzZeilen, 1);
    EXPECT_EQ(evidenzSoll, C("20"));
    EXPECT_TRUE(ausgeglichen(kopfID));
}

// Cash basis: a sale taxed at payment waits on the revenue evidence account of the customer's
// area, remembering the revenue account; without such an account it stays where it is.
TEST_F(JournalZeileSteuerTest, ASaleTaxedAtPaymentWaitsOnTheAreasEvidenceAccount)
{
    zwischenkontenSetzen(ustZwischenSach, vstZwischenSach);
    const int32_t evidenz = kontoVon(evidenzSach);
    for (bool mitEvidenz : {true, false}) {
        gebucht([&] { bereichAendern(kundeK, [&](TBaseBereich& b) { b.fErl_Evidenz_Kto_ID = mitEvidenz ? evidenzSach : 0; }); });
        TBaseKontoBewegung* erloesBew = nullptr;
        std::unique_ptr<TBaseKontoBewegung> haben;
        auto soll = eur(kundeK, "100", "20");
        haben = eur(erloes, "100", "20");
        mitUst(*haben);
        haben->SUST_Version_Nr(uvVereinnahmt);
        haben->SSteuerUndEA_Nr(seaBeiZahlung);
        erloesBew = haben.get();
        auto z = schreiben(soll.get(), haben.get());
        EXPECT_EQ(int32_t(erloesBew->fKonto_ID), mitEvidenz ? evidenz : erloes) << mitEvidenz;
        EXPECT_EQ(int32_t(erloesBew->fVormerk_Konto_ID), mitEvidenz ? erloes : 0) << mitEvidenz;
        EXPECT_TRUE(ausgeglichen(z->fJouHead_ID)) << mitEvidenz;
    }
}

// A domestic customer sale with output tax but no VAT amount is booked and logged as a warning,
// unless the amount is a trifle, the VAT would round to nothing, or the detail is tax-free.
TEST_F(JournalZeileSteuerTest, ADomesticZeroRateSaleIsWarnedAbout)
{
    const int32_t steuerfrei = qktest::MandantTestDb::Insert<TBaseUVADetail>([](TBaseUVADetail& d) {
                                   d.SMwst_Art_Nr(maUmsatzsteuer);
                                   d.SSteuer_Art_Nr(suSteuerfrei);
                                   d.fCode = 23;
                               })->fID;
    const int32_t ausland = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) { 
        n.SCode(QStringLiteral("XX"));
        n.SISO_Code(QStringLiteral("XX"));
    })->fID;
    struct Fall {
        const char* name;
        const char* netto;
        const char* prozent;
        int32_t kundenNation;
        bool frei;
        bool warnung;
    };
    const std::vector<Fall> faelle {
        {"domestic, 20 %", "100", "20", nationID, false, true},
        {"domestic, no percentage", "100", "0", nationID, false, true},
        {"a trifle", "0.30", "0", nationID, false, false},
        {"VAT rounds to nothing", "0.02", "20", nationID, false, false},
        {"tax-free detail", "100", "20", nationID, true, false},
        {"foreign customer", "100", "20", ausland, false, false},
    };
    for (const Fall& f : faelle) {
        auto soll = eur(kundeK, f.netto, "0");
        soll->fMwst_Nation_ID = f.kundenNation;
        auto haben = eur(erloes, f.netto, "0");
        mitUst(*haben);
        if (f.frei)
            haben->fUVA_Detail_ID = steuerfrei;
        std::vector<QString> warnungen;
        JournalLogMeldung = [&](const QString& t, int level, int) {
            if (level == 6)
                warnungen.push_back(t);
        };
        MwstPruefungAusschalten = true;
        auto z = schreiben(soll.get(), haben.get(), QString(), 0, f.prozent);
        MwstPruefungAusschalten = false;
        JournalLogMeldung = nullptr;
        ASSERT_EQ(warnungen.size(), f.warnung ? 1u : 0u) << f.name;
        if (f.warnung)
            EXPECT_TRUE(warnungen.front().startsWith(QStringLiteral("Achtung: Inländer wurde mit Umsatzsteuer 0 % (UVA-Detail: ")))
                << warnungen.front().toStdString();
        EXPECT_FALSE(bewegungen(z->fJouHead_ID).empty()) << f.name << ": the booking goes on";
    }
}

// Received consideration: the VAT of the invoice waits on the tax office's intermediate account
// in a line of its own, numbered as the next split group of the voucher.
TEST_F(JournalZeileSteuerTest, ReceivedConsiderationMovesTheVatOntoTheIntermediateAccount)
{
    zwischenkontenSetzen(ustZwischenSach, vstZwischenSach);
    const int32_t ustZwischen = kontoVon(ustZwischenSach);
    auto vereinnahmt = [](TBaseKontoBewegung&, TBaseKontoBewegung& h) { h.SUST_Version_Nr(uvVereinnahmt); };
    auto z = rechnung(vereinnahmt);
    std::vector<Bew> ist = bewegungen(z->fJouHead_ID);
    std::vector<Bew> umbuchung;
    for (const Bew& b : ist)
        if (b.konto == ustZwischen || (b.konto == ust && b.buchtyp == btHaupt))
            umbuchung.push_back(b);
    std::sort(umbuchung.begin(), umbuchung.end(), [](const Bew& a, const Bew& b) { return a.konto < b.konto; });
    std::vector<Bew> erwartet {
        {ust, false, btHaupt, btMwst, C("-20"), ustZwischen},
        {ustZwischen, true, btHaupt, btMwst, C("-20"), 0},
    };
    std::sort(erwartet.begin(), erwartet.end(), [](const Bew& a, const Bew& b) { return a.konto < b.konto; });
    EXPECT_EQ(umbuchung, erwartet);
    EXPECT_TRUE(ausgeglichen(z->fJouHead_ID));
    // The transfer line: its own text and the next split number.
    TBaseJournalZeile zeile;
    zeile.GetPB()->SetStatusFilter({4, 9});
    zeile.SetKeyErfassungsjournal_Alle(false, j2024, z->LJournalart_Nr(), z->fJouHead_ID, 0, 0);
    std::vector<std::pair<QString, int32_t>> zeilen;
    for (zeile.GetPB()->Get(9); zeile.GetPB()->status() == 0 && zeile.fJouHead_ID == z->fJouHead_ID; zeile.GetPB()->Next())
        zeilen.emplace_back(zeile.LBuchungstext(), int32_t(zeile.finSplitt_Nummer));
    const std::vector<std::pair<QString, int32_t>> erwarteteZeilen {{QStringLiteral("Rechnung"), 1},
                                                                    {QStringLiteral("autom. Ust auf Zwischenkonto"), 2}};
    EXPECT_EQ(zeilen, erwarteteZeilen);

    // Agreed consideration and a running takeover write no transfer line.
    for (bool uebernahme : {false, true}) {
        DosUebernahmeGestartet = uebernahme;
        auto z2 = rechnung(uebernahme ? std::function<void(TBaseKontoBewegung&, TBaseKontoBewegung&)>(vereinnahmt)
                                      : std::function<void(TBaseKontoBewegung&, TBaseKontoBewegung&)>());
        DosUebernahmeGestartet = false;
        for (const Bew& b : bewegungen(z2->fJouHead_ID))
            EXPECT_NE(b.konto, ustZwischen) << uebernahme;
    }
}

// The transfers of a voucher written before its open item existed take the item afterwards; a
// transfer already linked keeps its item, and the invoice's own movements get none.
TEST_F(JournalZeileSteuerTest, TheWaitingTransfersOfTheVoucherTakeTheOpenItem)
{
    zwischenkontenSetzen(ustZwischenSach, vstZwischenSach);
    auto z = rechnung([](TBaseKontoBewegung&, TBaseKontoBewegung& h) { h.SUST_Version_Nr(uvVereinnahmt); });
    auto verknuepft = [&] {
        std::vector<std::pair<bool, int32_t>> r;
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyRJournal_Header(z->fJouHead_ID);
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouHead_ID == z->fJouHead_ID; m.GetPB()->Next())
            r.emplace_back(bool(m.fVereinnahmt_Umb), int32_t(m.fVereinnahmt_OPH_ID));
        return r;
    };
    const auto vorher = verknuepft();
    ASSERT_EQ(std::count_if(vorher.begin(), vorher.end(), [](const auto& p) { return p.first; }), 1) << "one transfer";
    for (const auto& [umb, op] : vorher)
        EXPECT_EQ(op, 0);
    auto op = [&](const char* nr) {
        return qktest::MandantTestDb::Insert<TBaseOPHeader>([&](TBaseOPHeader& o) {
            o.fKonto_ID = kundeK;
            o.SOP_Nummer(QString::fromLatin1(nr));
        });
    };
    auto erstes = op("R1");
    auto zweites = op("R2");
    for (TBaseOPHeader* o : {erstes.get(), zweites.get()}) {
        gebucht([&] { z->UpdateVereinnahmtOPHeader(*o); });
        for (const auto& [umb, id] : verknuepft())
            EXPECT_EQ(id, umb ? int32_t(erstes->fID) : 0) << "after " << o->LOP_Nummer().toStdString();
    }
}

// A transfer for a customer sale with a delivery kind takes the customer's VAT id; a missing one
// stays empty and is reported.
TEST_F(JournalZeileSteuerTest, TheTransferKeepsAMissingVatIdEmptyAndReportsIt)
{
    zwischenkontenSetzen(ustZwischenSach, vstZwischenSach);
    const int32_t ustZwischen = kontoVon(ustZwischenSach);
    for (const QString& uid : {QStringLiteral("ATU12345678"), QString()}) {
        std::vector<QString> warnungen;
        JournalLogMeldung = [&](const QString& t, int level, int) {
            if (level == 6)
                warnungen.push_back(t);
        };
        auto z = rechnung([&](TBaseKontoBewegung& k, TBaseKontoBewegung& h) {
            h.SUST_Version_Nr(uvVereinnahmt);
            k.SKU_UID_Lieferart_Nr(lkWarenlieferung);
            k.SUIDNR(uid);
        });
        JournalLogMeldung = nullptr;
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyRJournal_Header(z->fJouHead_ID);
        int gefunden = 0;
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouHead_ID == z->fJouHead_ID; m.GetPB()->Next())
            if (m.fKonto_ID == ustZwischen) {
                ++gefunden;
                EXPECT_EQ(m.LUIDNR(), uid);
                EXPECT_EQ(m.LKU_UID_Lieferart_Nr(), lkWarenlieferung);
            }
        EXPECT_EQ(gefunden, 1);
        const bool gemeldet = std::any_of(warnungen.begin(), warnungen.end(),
                                          [](const QString& t) { return t.startsWith(QStringLiteral("Achtung: UID-Nummer fehlt")); });
        EXPECT_EQ(gemeldet, uid.isEmpty()) << uid.toStdString();
    }
}

// ---------------------------------------------------------------- the line's view

TEST_F(JournalZeileSteuerTest, TheCostCentreInfoNamesTheLinesCostCentre)
{
    auto kst = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SCode(QStringLiteral("100")); });
    auto koart = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) { r.SCode(QStringLiteral("4000")); });
    struct Kore {
        bool mitKst;
        bool vormerkung;
    };
    struct Fall {
        const char* name;
        std::vector<Kore> kore;
        QString info;
    };
    const std::vector<Fall> faelle {
        {"none", {}, QString()},
        {"one", {{true, false}}, QStringLiteral("100")},
        {"pre-note", {{true, true}}, QStringLiteral("[100]")},
        {"two of the same cost centre", {{true, false}, {true, false}}, QStringLiteral("div")},
        {"without cost centre", {{false, false}}, QString()},
    };
    for (const Fall& f : faelle) {
        auto z = rechnung({});
        const int32_t erloesBew = z->FastHabenKontoRec()->fID;
        for (const Kore& k : f.kore)
            gebucht([&] {
                TKoreBewegung r;
                r.Init();
                if (k.mitKst)
                    r.SKostenstelle(kst.get());
                r.SKostenart(koart.get());
                r.SDatum(datum(2024, 5, 10));
                r.fVormerkbuchung = k.vormerkung;
                r.fKontoBew_ID = erloesBew;
                r.fJouHead_ID = z->fJouHead_ID;
                r.fWaehrung_1_ID = SaldoFixture::eur;
                r.SWaehrung_Auto_Nr(aeNicht);
                r.fBetrag = r.fBetrag_Euro = r.fBetrag_Fremd = C("100");
                r.GetPB()->Insert();
            });
        TJournalZeile gelesen;
        gelesen.SetKeyID(z->fID);
        gelesen.GetPB()->Curr();
        EXPECT_EQ(gelesen.LKstInfo(), f.info) << f.name;
        EXPECT_EQ(gelesen.LHabenMitKore(), !f.kore.empty()) << f.name;
        EXPECT_FALSE(gelesen.LSollMitKore()) << f.name;
    }
}

TEST_F(JournalZeileSteuerTest, TheVatPeriodAndTheSalesListPeriodOfALine)
{
    TJournalZeile leer;
    leer.Init();
    EXPECT_EQ(leer.LMwst_Periode(), TDateTime(NullDateTime));
    EXPECT_EQ(leer.LUID_Periode_AlsText(), QString());

    struct Fall {
        const char* name;
        TUVAArt zmArt;
        QString uid;
        TKUUIDLieferart lieferart;
        QString text;
    };
    const std::vector<Fall> faelle {
        {"monthly", uaMonatlich, QStringLiteral("ATU12345678"), lkWarenlieferung, QStringLiteral("05.2024")},
        {"quarterly", uaVierteljj, QStringLiteral("ATU12345678"), lkWarenlieferung, QStringLiteral("04-06.2024")},
        {"no VAT id", uaMonatlich, QString(), lkWarenlieferung, QString()},
        {"construction work", uaMonatlich, QStringLiteral("ATU12345678"), lkBauleistung, QString()},
    };
    for (const Fall& f : faelle) {
        gebucht([&] {
            THausfinanzamt hf;
            hf.SetKeyID(finanzamtID);
            hf.GetPB()->Curr();
            TBaseHausfinanzamtBJ* bj = hf.BJDaten(j2024);
            bj->SZM_Art_Nr(f.zmArt);
            bj->GetPB()->Update();
        });
        auto z = rechnung([&](TBaseKontoBewegung& k, TBaseKontoBewegung&) {
            k.SUIDNR(f.uid);
            k.SKU_UID_Lieferart_Nr(f.lieferart);
        });
        TJournalZeile gelesen;
        gelesen.SetKeyID(z->fID);
        gelesen.GetPB()->Curr();
        EXPECT_EQ(gelesen.LMwst_Periode(), datum(2024, 5, 1)) << f.name;
        EXPECT_EQ(gelesen.LUID_Periode_AlsText(), f.text) << f.name;
    }
}

// The mark of an automatic exchange-difference line is found in the text's upper-case form:
// checked against that form computed here, also for texts whose upper case grows or reaches
// ASCII from beyond it (sharp s, long s, dotless i).
TEST(JournalZeileText, TheExchangeDifferenceMarkIsFoundAsInTheUpperCaseText)
{
    const QString marken[] = {QStringLiteral("AUTOBUCHUNG: KURS"), QStringLiteral("AUTOBUCHUNG: (EURO"), QStringLiteral("AUTOM. (EURO"),
                              QStringLiteral("AUTOM. KURS")};
    struct Fall {
        const char* text;
        bool marke;
    };
    const Fall faelle[] = {
        {"Autobuchung: Kursdifferenz", true},
        {"autobuchung: (euro-rundung)", true},
        {"Zahlung \xc3\xbc""ber autom. Kursdiff. (bei OP-Ausgleich)", true},
        {"AUTOM. (EURO-Rundung) \xc2\xb5", true},
        {"Rechnung M\xc3\xbcller", false},
        {"", false},
        {"autom.kurs", false},
        {"Autobuchung Kurs", false},
        {"autom. Kur\xc3\x9f", true},       // sharp s: "KURSS"
        {"autom. kur\xc5\xbf", true},       // long s: "KURS"
        {"autobuchung: (eur\xc3\xb6", false},
        {"Autom. Kurs \xe2\x82\xac", true},  // beyond Latin-1
        {"\xc4\xb1 AUTOM. (EURO", true},     // dotless i
        {"Autom. (Eur\xc5\x8d", false},
    };
    for (const Fall& f : faelle) {
        const QString text = QString::fromUtf8(f.text);
        const QString gross = text.toUpper();
        const bool erwartet = std::any_of(std::begin(marken), std::end(marken), [&](const QString& m) { return gross.contains(m); });
        ASSERT_EQ(erwartet, f.marke) << f.text;
        EXPECT_EQ(TJournalZeile::IstAutoKursdiffText(text), erwartet) << f.text;
        // Long texts: the mark behind a line break and many characters.
        const QString lang = QString(300, u'x') + QStringLiteral("\r\n") + text;
        EXPECT_EQ(TJournalZeile::IstAutoKursdiffText(lang), erwartet) << f.text;
    }
}

TEST_F(JournalZeileSteuerTest, AnAutomaticExchangeDifferenceLineWithoutAmountIsFiltered)
{
    const TWaehrungDaten* p = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
    const TWaehrungDaten* s = mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr;
    ASSERT_TRUE(p && p->EU_Waehrung && s && s->EU_Waehrung) << "the test client keeps euro currencies";
    struct Fall {
        const char* text;
        const char* betrag;
        bool filtern;
    };
    const std::vector<Fall> faelle {
        {"Autobuchung: Kursdifferenz", "0", true},
        {"autom. (Euro-Rundung)", "0", true},
        {"Autobuchung: Kursdifferenz", "0.01", false},
        {"Rechnung", "0", false},
    };
    for (const Fall& f : faelle) {
        auto soll = eur(kundeK, f.betrag, "0");
        auto haben = eur(bankK, f.betrag, "0");
        auto z = schreiben(soll.get(), haben.get(), QString::fromUtf8(f.text));
        TJournalZeile gelesen;
        gelesen.SetKeyID(z->fID);
        gelesen.GetPB()->Curr();
        EXPECT_EQ(gelesen.LNullZeileFiltern(), f.filtern) << f.text << " " << f.betrag;
    }
}

// The cash-basis view hides personal, evidence and VAT interim movements of a line.
TEST_F(JournalZeileSteuerTest, TheCashBasisViewHidesInternalMovements)
{
    zwischenkontenSetzen(ustZwischenSach, vstZwischenSach);
    auto z = rechnung({});
    auto kunde = eur(kundeK, "20", "0");
    auto zwischen = eur(kontoVon(ustZwischenSach), "20", "0");
    auto intern = schreiben(kunde.get(), zwischen.get(), QStringLiteral("intern"));
    for (bool verbergen : {false, true}) {
        glbKeineEAInternenKB = verbergen;
        TJournalZeile r;
        r.SetKeyID(z->fID);
        r.GetPB()->Curr();
        EXPECT_EQ(r.LSollKonto(), verbergen ? QString() : QStringLiteral("20000")) << verbergen;
        EXPECT_EQ(r.LSollKontoRec() == nullptr, verbergen) << verbergen;
        EXPECT_EQ(r.LHabenKonto(), QStringLiteral("4000")) << verbergen;
        EXPECT_EQ(r.LNetto_Betrag()->LBetragPrimaer(), C("100")) << verbergen;
        EXPECT_FALSE(r.LIstEAIntern()) << verbergen;

        TJournalZeile i;
        i.SetKeyID(intern->fID);
        i.GetPB()->Curr();
        EXPECT_TRUE(i.LIstEAIntern()) << verbergen;
        EXPECT_EQ(i.LHabenKonto(), verbergen ? QString() : QStringLiteral("3510")) << verbergen;
        EXPECT_EQ(i.LNetto_Betrag()->LBetragPrimaer(), verbergen ? Currency() : C("20")) << verbergen;
    }
}

// The journal view of a line read back from its stored movements: the kind of line, the amounts
// Reverse charge: the purchase books its input tax, the counter tax goes onto the output-tax
// account of the delivery kind's counter detail, and the vendor is credited the net amount.
class JournalZeileUmkehrTest : public JournalZeileSteuerTest {
protected:
    void SetUp() override
    {
        JournalZeileSteuerTest::SetUp();
        if (HasFatalFailure())
            return;
        auto detail = [](TMwstart art, TSteuerkontoart steuerArt, int32_t code) {
            return qktest::MandantTestDb::Insert<TBaseUVADetail>([&](TBaseUVADetail& d) {
                       d.SMwst_Art_Nr(art);
                       d.SSteuer_Art_Nr(steuerArt);
                       d.fCode = code;
                   })->fID;
        };
        vstRC = detail(maVorsteuer, svLeistung, 66);
        ustRC = detail(maUmsatzsteuer, suLeistung, 57);
        vstSach = sachkonto("2500");
        sammelkonto(maVorsteuer, svLeistung, vstSach);
        ustRCSach = sachkonto("3520");
        aufwand = konto("5000", saAufwand);
        const int32_t art = qktest::MandantTestDb::Insert<TBaseLieferart>([](TBaseLieferart& l) { l.SCode(QStringLiteral("RC")); })->fID;
        const int32_t ln = qktest::MandantTestDb::Insert<TBaseLieferartNation>([&](TBaseLieferartNation& l) {
                               l.fLieferart_ID = art;
                               l.fNation_ID = nationID;
                               l.SNation_Code(QStringLiteral("A"));
                               l.SCode(QStringLiteral("RC"));
                               l.SKU_UID_Lieferart_Nr(lkReverseCharge);
                               l.SLI_UID_Lieferart_Nr(llEmpfaenger);
                               l.SGueltig_Ab(TDateTime());
                               l.SGueltig_Bis(TDateTime());
                           })->fID;
        qktest::MandantTestDb::Insert<TBaseLieferartBestimmung>([&](TBaseLieferartBestimmung& b) {
            b.fLieferart_Nation_ID = ln;
            b.SBestimmung_Nr(beInland);
            b.fNation_ID = nationID;
            b.fVST_UVA_Detail_ID = vstRC;
            b.fGG_UVA_Detail_ID = ustRC;
        });
        kreditorenSach = sachkonto("3300");
        lieferantK = lieferant("33000", kreditorenSach);
    }

    int32_t lieferant(const char* nr, int32_t sammelSach)
    {
        auto b = qktest::MandantTestDb::Insert<TBaseBereich>([&](TBaseBereich& r) {
            r.fCode = 700;
            r.fSammelkonto_ID = sammelSach;
        });
        auto a = qktest::MandantTestDb::Insert<TBaseAdresse>([&](TBaseAdresse& r) {
            r.SFirmenname_1(QStringLiteral("Lieferant"));
            r.SNummer(QStringLiteral("L") + QString::fromLatin1(nr));
        });
        qktest::MandantTestDb::Insert<TBaseLieferant>([&](TBaseLieferant& r) {
            r.fAdresse_ID = a->fID;
            r.fBereich_ID = b->fID;
            r.SKtonr(QString::fromLatin1(nr));
        });
        TKonto k;
        k.Init();
        k.SKtonr(QString::fromLatin1(nr));
        k.SKontoart_Nr(kaLieferantenkonto);
        k.fLieferant_Adresse_ID = a->fID;
        k.GetPB()->Insert();
        EXPECT_EQ(k.GetPB()->status(), 0);
        return k.fID;
    }

    // The purchase 100 + 20 input tax of a reverse-charge service from the vendor.
    std::unique_ptr<TJournalZeile> einkauf(int32_t kopfID)
    {
        auto soll = eur(aufwand, "100", "20");
        soll->SMwst_Art_Nr(maVorsteuer);
        soll->fMwst_Hausf_ID = finanzamtID;
        soll->fMwst_Bereich_ID = bereichID;
        soll->fUVA_Detail_ID = vstRC;
        soll->fMwst_Nation_ID = nationID;
        soll->SLI_UID_Lieferart_Nr(llEmpfaenger);
        auto haben = eur(lieferantK, "100", "20");
        auto z = schreiben(soll.get(), haben.get(), QStringLiteral("Leistung"), kopfID);
        gegenDetail = int32_t(haben->fUVA_Detail_ID);
        return z;
    }

    int32_t vstRC = 0, ustRC = 0, vstSach = 0, ustRCSach = 0, aufwand = 0, kreditorenSach = 0, lieferantK = 0;
    int32_t gegenDetail = 0;
};

TEST_F(JournalZeileUmkehrTest, TheCounterTaxGoesOntoTheOutputTaxAccountOfTheCounterDetail)
{
    sammelkonto(maUmsatzsteuer, suLeistung, ustRCSach);
    const int32_t kopfID = kopfAnlegen();
    auto z = einkauf(kopfID);
    const std::vector<Bew> erwartet {
        {aufwand, true, btHaupt, btNetto, C("100"), 0},
        {kontoVon(vstSach), true, btSteuer, btMwst, C("20"), aufwand},
        {kontoVon(ustRCSach), false, btSteuer, btMwst, C("20"), lieferantK},
        {lieferantK, false, btHaupt, btNetto, C("100"), 0},
        {kontoVon(kreditorenSach), false, btPersonen, btNetto, C("100"), 0},
    };
    auto sortiert = [](std::vector<Bew> v) {
        std::sort(v.begin(), v.end(), [](const Bew& a, const Bew& b) { return a.konto < b.konto; });
        return v;
    };
    EXPECT_EQ(sortiert(bewegungen(kopfID)), sortiert(erwartet));
    EXPECT_TRUE(ausgeglichen(kopfID));
    EXPECT_EQ(gegenDetail, ustRC) << "the vendor takes the counter detail";
    TJournalZeile gelesen;
    gelesen.SetKeyID(z->fID);
    gelesen.GetPB()->Curr();
    EXPECT_EQ(gelesen.LZeilenArtText(), QStringLiteral("Reverse"));
    EXPECT_TRUE(gelesen.LSelbstberechnete_Steuer());
}

TEST_F(JournalZeileUmkehrTest, AMissingOutputTaxAccountRefusesThePurchase)
{
    const int32_t kopfID = kopfAnlegen();
    try {
        einkauf(kopfID);
        ADD_FAILURE() << "written";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Umsatzsteuerkonto für Ust. Reverse Charge fehlt! \r\n(10.05.2024 AR R%1 5000 33000)")
                                   .arg(belegnummer));
    }
    EXPECT_TRUE(bewegungen(kopfID).empty());
}

// A tax-free sale writes no tax movement; with a delivery kind outside the domestic and goods
// deliveries it is agreed consideration.
TEST_F(JournalZeileSteuerTest, ATaxFreeSaleWritesNoTaxAndSettlesItsVersion)
{
    const int32_t frei = qktest::MandantTestDb::Insert<TBaseUVADetail>([](TBaseUVADetail& d) {
                             d.SMwst_Art_Nr(maUmsatzsteuer);
                             d.SSteuer_Art_Nr(suSteuerfrei);
                             d.fCode = 17;
                         })->fID;
    const struct {
        const char* name;
        TKUUIDLieferart ku;
        TUstVersion version;
    } faelle[] = {
        {"goods delivery keeps the received consideration", lkWarenlieferung, uvVereinnahmt},
        {"triangular deal becomes agreed", lkDreiecksgeschaeft, uvVereinbart},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        auto z = rechnung([&](TBaseKontoBewegung& kunde, TBaseKontoBewegung& erloes) {
            erloes.fUVA_Detail_ID = frei;
            erloes.SKU_UID_Lieferart_Nr(f.ku);
            erloes.SUST_Version_Nr(uvVereinnahmt);
            erloes.SSteuerUndEA_Nr(seaBeiZahlung);
            for (TBaseKontoBewegung* b : {&kunde, &erloes})
                b->fMwst_KB = b->fMwst_KB_Euro = b->fMwst_KB_Fremd = Currency();
        });
        EXPECT_TRUE(steuerBewegungen(z->fJouHead_ID).empty());
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyRJournal_Zeile(z->fID);
        bool gefunden = false;
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouZeile_ID == z->fID; m.GetPB()->Next())
            if (m.fKonto_ID == erloes && m.LBuchungstyp_Nr() == btHaupt) {
                gefunden = true;
                EXPECT_EQ(m.LUST_Version_Nr(), f.version);
            }
        EXPECT_TRUE(gefunden);
        EXPECT_TRUE(ausgeglichen(z->fJouHead_ID));
    }
}

// it shows and the VAT percentage text.
class JournalZeileAnsichtTest : public JournalZeileTest {
protected:
    void SetUp() override
    {
        JournalZeileTest::SetUp();
        if (HasFatalFailure())
            return;
        aufwand = konto("5000", saAufwand);
        lieferantK = qktest::MandantTestDb::Insert<TBaseKonto>([](TBaseKonto& k) {
                         k.SKtonr(QStringLiteral("33000"));
                         k.SKontoart_Nr(kaLieferantenkonto);
                     })->fID;
        const int32_t nationD = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) {
                                    n.SCode(QStringLiteral("D"));
                                    n.SISO_Code(QStringLiteral("DE"));
                                })->fID;
        finanzamtD = qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
                         h.fNation_ID = nationD;
                         h.SNation_Code(QStringLiteral("D"));
                     })->fID;
        auto detail = [](TMwstart art, TSteuerkontoart steuerArt, int32_t code) {
            return qktest::MandantTestDb::Insert<TBaseUVADetail>([&](TBaseUVADetail& d) {
                       d.SMwst_Art_Nr(art);
                       d.SSteuer_Art_Nr(steuerArt);
                       d.fCode = code;
                   })->fID;
        };
        steuerfreiDetail = detail(maUmsatzsteuer, suSteuerfrei, 17);
        ausserhalbDetail = detail(maUmsatzsteuer, suUmsatzsteuer, 99);
        vstDetail = detail(maVorsteuer, svVorsteuer, 60);
    }

    // One stored movement of a line, as the posting leaves it.
    struct Seite {
        int32_t konto;
        TKontoart art;
        bool soll;
        TBetragstyp typ;
        const char* netto;
        const char* mwst;
        std::function<void(TBaseKontoBewegung&)> extra;
    };
    std::unique_ptr<TJournalZeile> zeile(const char* prozent, const std::vector<Seite>& seiten)
    {
        const int32_t kopfID = kopfAnlegen();
        auto z = qktest::MandantTestDb::Insert<TBaseJournalZeile>([&](TBaseJournalZeile& r) {
            r.fJouHead_ID = kopfID;
            r.fhauptZeileSort = 1;
            r.finSplitt_Nummer = 1;
            r.fMwst_Prozent = C(prozent);
        });
        for (const Seite& s : seiten)
            qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& m) {
                m.fJouHead_ID = kopfID;
                m.fJouZeile_ID = z->fID;
                m.fKonto_ID = s.konto;
                m.SKontoart_Nr(s.art);
                m.fSollbuchung = s.soll;
                m.SBuchungstyp_Nr(btHaupt);
                m.SBetragstyp_Nr(s.typ);
                m.SMwst_Art_Nr(maKeine);
                m.fWaehrung_1_ID = SaldoFixture::eur;
                m.SWaehrung_Auto_Nr(aeNicht);
                m.fNetto_KB = m.fNetto_KB_Euro = m.fNetto_KB_Fremd = C(s.netto);
                m.fMwst_KB = m.fMwst_KB_Euro = m.fMwst_KB_Fremd = C(s.mwst);
                if (s.extra)
                    s.extra(m);
            });
        auto r = std::make_unique<TJournalZeile>();
        r->SetKeyID(z->fID);
        r->GetPB()->Curr();
        EXPECT_EQ(r->GetPB()->status(), 0);
        return r;
    }

    int32_t aufwand = 0, lieferantK = 0, finanzamtD = 0, steuerfreiDetail = 0, ausserhalbDetail = 0, vstDetail = 0;
};

TEST_F(JournalZeileAnsichtTest, TheKindOfLineDecidesWhichAmountsAndTextsTheLineShows)
{
    const auto ust = [this](int32_t detail, int32_t hf = 0) {
        return [this, detail, hf](TBaseKontoBewegung& m) {
            m.SMwst_Art_Nr(maUmsatzsteuer);
            m.fMwst_Hausf_ID = hf != 0 ? hf : finanzamtID;
            m.fUVA_Detail_ID = detail;
        };
    };
    const auto vst = [this](std::function<void(TBaseKontoBewegung&)> mehr) {
        return [this, mehr](TBaseKontoBewegung& m) {
            m.SMwst_Art_Nr(maVorsteuer);
            m.fMwst_Hausf_ID = finanzamtID;
            m.fUVA_Detail_ID = vstDetail;
            if (mehr)
                mehr(m);
        };
    };
    const QString b0 = BetragString(Currency()), b20 = BetragString(C("20")), b100 = BetragString(C("100")),
                  b120 = BetragString(C("120"));
    struct Fall {
        const char* name;
        const char* prozent;
        std::vector<Seite> seiten;
        QString art, netto, mwst, brutto, prozentText;
        bool nichtVstAbzug, selbstberechnet;
    };
    const std::vector<Fall> faelle {
        {"an ordinary sale", "20",
         {{kundeK, kaKundenkonto, true, btBrutto, "100", "20", {}},
          {erloes, kaSachkonto, false, btNetto, "100", "20", ust(detailID)}},
         "", b100, b20, b120, "20%", false, false},
        {"a tax-free delivery shows its delivery kind and its VAT detail", "0",
         {{kundeK, kaKundenkonto, true, btBrutto, "100", "0", {}},
          {erloes, kaSachkonto, false, btNetto, "100", "0",
           [&](TBaseKontoBewegung& m) {
               ust(steuerfreiDetail)(m);
               m.SKU_UID_Lieferart_Nr(lkWarenlieferung);
           }}},
         "Warenlief.", b100, "(US17)", "Warenlief.", "0%", false, false},
        {"a reverse-charge purchase shows its delivery kind", "20",
         {{aufwand, kaSachkonto, true, btNetto, "100", "20",
           vst([](TBaseKontoBewegung& m) {
               m.fMitGegenUVADetail = true;
               m.SLI_UID_Lieferart_Nr(llBauleistung);
           })},
          {lieferantK, kaLieferantenkonto, false, btBrutto, "100", "0", {}}},
         "Bauleistung", b100, "(" + b20 + ")", "Bauleistung", "20%", false, true},
        {"non-deductible input tax shows the gross amount as net", "20",
         {{aufwand, kaSachkonto, true, btBrutto, "100", "20", vst([](TBaseKontoBewegung& m) { m.fNichtVstAbzugsberch = true; })},
          {bankK, kaSachkonto, false, btBrutto, "100", "20", {}}},
         "", b120, b0, b120, "20%", true, false},
        {"a vendor movement with VAT marks the transfer of tax liability", "20",
         {{aufwand, kaSachkonto, true, btBrutto, "100", "20", {}},
          {lieferantK, kaLieferantenkonto, false, btNetto, "100", "20", {}}},
         "üb.StSchuld", b100, "(" + b0 + ")", "üb.StSchuld", "", true, true},
        {"a detail outside the VAT return names no tax office", "20",
         {{kundeK, kaKundenkonto, true, btBrutto, "100", "20", {}},
          {erloes, kaSachkonto, false, btNetto, "100", "20", ust(ausserhalbDetail)}},
         "", b100, b20, b120, "", false, false},
        {"a foreign tax office puts its nation in front of the percentage", "20",
         {{kundeK, kaKundenkonto, true, btBrutto, "100", "20", {}},
          {erloes, kaSachkonto, false, btNetto, "100", "20", ust(detailID, finanzamtD)}},
         "", b100, b20, b120, "D 20%", false, false},
        {"a one-stop-shop sale is marked before the nation", "20",
         {{kundeK, kaKundenkonto, true, btBrutto, "100", "20", {}},
          {erloes, kaSachkonto, false, btNetto, "100", "20",
           [&](TBaseKontoBewegung& m) {
               ust(detailID, finanzamtD)(m);
               m.SUIDNR(QStringLiteral("EUOSS"));
           }}},
         "", b100, b20, b120, "EUOSS D 20%", false, false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        auto z = zeile(f.prozent, f.seiten);
        EXPECT_EQ(z->LZeilenArtText(), f.art);
        EXPECT_EQ(z->LNetto(), f.netto);
        EXPECT_EQ(z->LMwst(), f.mwst);
        EXPECT_EQ(z->LBrutto(), f.brutto);
        EXPECT_EQ(z->LMwstProzentText(), f.prozentText);
        EXPECT_EQ(z->LIstNichtVstAbzugsberechtigtInland(), f.nichtVstAbzug);
        EXPECT_EQ(z->LSelbstberechnete_Steuer(), f.selbstberechnet);
    }
}

// A line of a single personal main movement shows the gross amount as net and no VAT.
TEST_F(JournalZeileAnsichtTest, ASinglePersonalMovementShowsItsGrossAmount)
{
    auto z = zeile("20", {{kundeK, kaKundenkonto, true, btBrutto, "100", "20", {}}});
    EXPECT_EQ(z->LNetto_Betrag()->LBetragPrimaer(), C("120"));
    EXPECT_EQ(z->LMwst_Betrag()->LBetragPrimaer(), Currency());
    auto g = zeile("20", {{erloes, kaSachkonto, false, btNetto, "100", "20",
                           [this](TBaseKontoBewegung& m) {
                               m.SMwst_Art_Nr(maUmsatzsteuer);
                               m.fMwst_Hausf_ID = finanzamtID;
                               m.fUVA_Detail_ID = detailID;
                           }}});
    EXPECT_EQ(g->LNetto_Betrag()->LBetragPrimaer(), C("100"));
    EXPECT_EQ(g->LMwst_Betrag()->LBetragPrimaer(), C("20"));
}

class JournalKoreTest : public SaldoFixture {
protected:
    void TearDown() override
    {
        JournalLogMeldung = nullptr;
        SaldoFixture::TearDown();
    }
    void SetUp() override
    {
        SaldoFixture::SetUp();
        if (HasFatalFailure())
            return;
        kst = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& r) { r.SCode(QStringLiteral("100")); });
        koart = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) { r.SCode(QStringLiteral("4000")); });
        kopfID = qktest::MandantTestDb::Insert<TBaseJournalHeader>([](TBaseJournalHeader&) { })->fID;
        kb.Init();
        kb.fJouHead_ID = kopfID;
        kb.fBuchungsjahr_ID = j2024;
        kb.SBelegdatum(datum(2024, 3, 10));
        kb.fKonto_ID = konto("7000", saAufwand);
        kb.SKontoart_Nr(kaSachkonto);
        kb.fSollbuchung = true;
        kb.SBetragstyp_Nr(btNetto);
        kb.fWaehrung_1_ID = eur;
        kb.SWaehrung_Auto_Nr(aeNicht);
        kb.fNetto_KB = kb.fNetto_KB_Euro = kb.fNetto_KB_Fremd = C("50");
        gebucht([&] { kb.GetPB()->Insert(); });
    }
    int32_t kore(const char* betrag)
    {
        TKoreBewegung k;
        k.Init();
        k.SKostenstelle(kst.get());
        k.SKostenart(koart.get());
        k.SDatum(datum(2024, 3, 10));
        k.fKontoBew_ID = kb.fID;
        k.fJouHead_ID = kopfID;
        k.fWaehrung_1_ID = eur;
        k.SWaehrung_Auto_Nr(aeNicht);
        k.fBetrag = k.fBetrag_Euro = k.fBetrag_Fremd = C(betrag);
        gebucht([&] { k.GetPB()->Insert(); });
        return k.fID;
    }
    static Currency betrag(int32_t id)
    {
        TBaseKoreBewegung k;
        k.SetKeyID(id);
        k.GetPB()->Curr();
        return k.fBetrag;
    }
    std::unique_ptr<TBaseKostenstelle> kst;
    std::unique_ptr<TBaseKostenart> koart;
    int32_t kopfID = 0;
    TKontoBewegung kb;
};

TEST_F(JournalKoreTest, CostMovementsAreCorrectedToTheMovementsAmount)
{
    struct Fall {
        std::vector<const char*> vorher, nachher;
        std::vector<int> meldungen;  // levels logged with msg
    };
    const std::vector<Fall> faelle {
        {{"30", "30", "40"}, {"15", "15", "20"}, {7, 6}},
        {{"20", "30"}, {"20", "30"}, {}},
        {{"80"}, {"50"}, {7, 6}},
    };
    for (const Fall& f : faelle) {
        std::vector<int32_t> ids;
        for (const char* b : f.vorher)
            ids.push_back(kore(b));
        std::vector<int> meldungen;
        JournalLogMeldung = [&](const QString&, int level, int) { meldungen.push_back(level); };
        TJournalZeile::KoreKorrAliquot(kb, true, true);
        JournalLogMeldung = nullptr;
        std::vector<Currency> ist, soll;
        for (int32_t id : ids)
            ist.push_back(betrag(id));
        for (const char* b : f.nachher)
            soll.push_back(C(b));
        EXPECT_EQ(ist, soll) << f.vorher.size();
        EXPECT_EQ(meldungen, f.meldungen) << f.vorher.size();
        // Clear for the next case.
        gebucht([&] {
            for (int32_t id : ids) {
                TKoreBewegung k;
                k.SetKeyID(id);
                k.GetPB()->Curr();
                k.GetPB()->Remove();
            }
        });
    }
}

} // namespace
