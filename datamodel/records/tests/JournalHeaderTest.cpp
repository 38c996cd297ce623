// The voucher header: its document numbers, entry numbers, checks, balance and removal.

#include "SaldoFixture.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlJournal.h"

#include "base/utils/MinMax.h"

#include <vector>

namespace {

class JournalHeaderTest : public SaldoFixture {
protected:
    void TearDown() override
    {
        JournalLogMeldung = nullptr;
        JournalBelegSperre = nullptr;
        SaldenPruefungEingeschaltet = false;
        SaldoFixture::TearDown();
    }

    int32_t belegart(int32_t code, bool numerisch, bool umUndNach = false, TBelegtyp art = btStandard)
    {
        TBelegart b;
        b.Init();
        b.fCode = code;
        b.SBezeichnung(QString::number(code));
        b.fBelegnummerNumerisch = numerisch;
        b.fUm_Und_Nachbuchungen = umUndNach;
        b.SArt_Nr(art);
        EXPECT_EQ(einfuegen(b), 0);
        return b.fID;
    }

    // A header of a document type stored the way the booking window does: inside a transaction.
    int32_t kopf(int32_t art, const QString& nummer, TDateTime beleg, int32_t benutzer = 1)
    {
        TJournalHeader h;
        h.Init();
        h.fBelegart_ID = art;
        h.fBuchungsjahr_ID = j2024;
        h.fBenutzer_ID = benutzer;
        h.SBelegdatum(beleg);
        h.SBelegnummer(nummer);
        gebucht([&] { h.GetPB()->Insert(); });
        EXPECT_EQ(h.GetPB()->status(), 0);
        return h.fID;
    }
    static std::unique_ptr<TJournalHeader> lesen(int32_t id)
    {
        auto h = std::make_unique<TJournalHeader>();
        h->SetKeyID(id);
        h->GetPB()->Curr();
        return h;
    }

    int32_t zeile(int32_t kopfID, int32_t sort, int16_t split = 1)
    {
        return qktest::MandantTestDb::Insert<TBaseJournalZeile>([&](TBaseJournalZeile& z) {
                   z.fJouHead_ID = kopfID;
                   z.fhauptZeileSort = sort;
                   z.finSplitt_Nummer = split;
               })
            ->fID;
    }
    // A movement written as a posting writes it: with its balances, inside a transaction.
    int32_t bewegung(int32_t kopfID, int32_t zeileID, int32_t konto, const char* betrag, bool soll)
    {
        TKontoBewegung m;
        m.Init();
        m.fJouHead_ID = kopfID;
        m.fJouZeile_ID = zeileID;
        m.fBuchungsjahr_ID = j2024;
        m.SBelegdatum(datum(2024, 2, 1));
        m.fKonto_ID = konto;
        m.SKontoart_Nr(kaSachkonto);
        m.fSollbuchung = soll;
        m.SBuchungstyp_Nr(btHaupt);
        m.SBetragstyp_Nr(btBrutto);
        m.fWaehrung_1_ID = eur;
        m.SWaehrung_Auto_Nr(aeNicht);
        m.fNetto_KB = m.fNetto_KB_Euro = m.fNetto_KB_Fremd = C(betrag);
        gebucht([&] { m.GetPB()->Insert(); });
        EXPECT_EQ(m.GetPB()->status(), 0);
        return m.fID;
    }
    // A voucher of one line: expense 7000 on the debit side, bank 2800 on the credit side.
    struct Ausgabe {
        int32_t kopf, zeile, aufwand, bank;
    };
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
    const QChar h = MaxACSString().at(0);
    struct Fall {
        bool numerisch, umUndNach;
        QString eingabe, gespeichert;
    };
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
        EXPECT_EQ(k.LBelegnummer(), f.gespeichert.size() == 20 && f.eingabe.size() > 20 ? f.gespeichert : f.eingabe);
    }
}

TEST_F(JournalHeaderTest, NextDocumentNumberCountsOnOrSharesTheBankDay)
{
    const int32_t bank = belegart(1, false, false, btBank);
    TJournalHeader h;
    TBelegart art;
    art.SetKeyID(bank);
    art.GetPB()->Curr();
    EXPECT_EQ(h.NextBelegNr(nullptr, true, datum(2024, 3, 1), 0), QStringLiteral("1")) << "no document type";
    EXPECT_EQ(h.NextBelegNr(&art, true, datum(2024, 3, 1), 0), QStringLiteral("1")) << "no voucher of the type yet";
    kopf(bank, QStringLiteral("0815"), datum(2024, 3, 1));
    EXPECT_EQ(h.NextBelegNr(&art, true, datum(2024, 3, 1), 0), QStringLiteral("0815")) << "same bank day";
    EXPECT_EQ(h.NextBelegNr(&art, true, datum(2024, 3, 2), 0), QStringLiteral("0816"));
    EXPECT_EQ(h.NextBelegNr(&art, false, datum(2024, 3, 1), 0), QStringLiteral("0816")) << "by number, not by day";
    EXPECT_EQ(h.NextBelegNr(&art, true, datum(2025, 3, 1), 0), QStringLiteral("1")) << "another fiscal year";
}

TEST_F(JournalHeaderTest, EntryAndDocumentNumbersAreTakenInsideTheInsertTransaction)
{
    const int32_t er = belegart(1, true);
    TJournalHeader ausserhalb;
    ausserhalb.Init();
    ausserhalb.fBelegart_ID = er;
    ausserhalb.fBuchungsjahr_ID = j2024;
    ausserhalb.SBelegdatum(datum(2024, 2, 1));
    EXPECT_THROW(ausserhalb.GetPB()->Insert(), EValidationViolation);
    EXPECT_EQ(ausserhalb.fID, 0);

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

TEST_F(JournalHeaderTest, MissingDocumentTypeAndDocumentDateLockAreRefused)
{
    TJournalHeader ohne;
    ohne.Init();
    ohne.fBuchungsjahr_ID = j2024;
    BeginTransaction();
    try {
        ohne.GetPB()->Insert();
        ADD_FAILURE() << "a voucher without document type was stored";
    } catch (const EValidationViolation& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Belegart in Buchungskopf"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral(" fehlt!")));
    }
    AbortTransaction();

    gebucht([&] {
        TBuchungsjahr bj;
        bj.SetKeyID(j2024);
        bj.GetPB()->Curr();
        bj.SBelegdatum_Sperre(datum(2024, 3, 31));
        bj.GetPB()->Update();
    });
    const int32_t er = belegart(1, false);
    try {
        kopf(er, QStringLiteral("1"), datum(2024, 3, 31));
        ADD_FAILURE() << "a voucher on the lock date was stored";
    } catch (const EValidationViolation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Belegdatum vor 31.03.2024 (Belegdatumssperre) nicht möglich!"));
    }
    EXPECT_NE(kopf(er, QStringLiteral("2"), datum(2024, 4, 1)), 0);
}

TEST_F(JournalHeaderTest, LastSortAndSplitNumbersOfTheVoucher)
{
    const int32_t er = belegart(1, false);
    const int32_t k = kopf(er, QStringLiteral("1"), datum(2024, 2, 1));
    const int32_t anderer = kopf(er, QStringLiteral("2"), datum(2024, 2, 1));
    EXPECT_EQ(lesen(k)->LastHauptZeileSort(), 0);
    EXPECT_EQ(lesen(k)->LastInSplitNr(), 0);
    zeile(k, 1, 1);
    zeile(k, 3, 2);
    zeile(k, 2, 4);
    zeile(anderer, 9, 9);
    EXPECT_EQ(lesen(k)->LastHauptZeileSort(), 3);
    EXPECT_EQ(lesen(k)->LastInSplitNr(), 4);
}

TEST_F(JournalHeaderTest, AVoucherWhoseSidesDifferIsRefused)
{
    const auto [k, z, aufwand, bankK] = ausgabe("120", "100");
    auto h = lesen(k);
    EXPECT_EQ(h->CreateSaldoRec()->LBetragPrimaer(), C("20"));
    EXPECT_THROW(h->PruefeAusgeglichen(), EBelegNichtAusgeglichen);
    bewegung(k, z, bankK, "20", false);
    EXPECT_TRUE(h->CreateSaldoRec()->CompareAllZero());
    EXPECT_NO_THROW(h->PruefeAusgeglichen());
    EXPECT_EQ(h->LSollKonto(), QStringLiteral("7000"));
    EXPECT_EQ(h->LHabenKonto(), QStringLiteral("2800, 2800"));
}

TEST_F(JournalHeaderTest, RemovingAVoucherLeavesEveryOtherVoucherWhole)
{
    const int32_t er = belegart(1, false);
    const int32_t konto = kontoVon(sachkonto("7000"));
    const int32_t a = kopf(er, QStringLiteral("1"), datum(2024, 2, 1));
    const int32_t b = kopf(er, QStringLiteral("2"), datum(2024, 2, 1));
    const int32_t c = kopf(er, QStringLiteral("3"), datum(2024, 2, 1));
    for (int32_t k : {a, b, c}) {
        const int32_t z = zeile(k, 1);
        bewegung(k, z, konto, "10", true);
        bewegung(k, z, konto, "10", false);
        bewegung(k, 0, konto, "5", true);  // a movement without line
    }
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
    bewegung(k, z, bankK, "10", false);
    std::vector<int32_t> geprueft;
    SaldenPruefungEingeschaltet = true;
    const auto standard = JournalKontoSaldoPruefen;
    JournalKontoSaldoPruefen = [&](TKonto& konto) { geprueft.push_back(konto.fID); };
    auto h = lesen(k);
    gebucht([&] { h->GetPB()->Remove(); });
    JournalKontoSaldoPruefen = standard;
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
    JournalLogMeldung = [&](const QString& t, int level, int nesting) { log.emplace_back(t, level * 10 + nesting); };
    BeginTransaction();
    EXPECT_THROW(h->DoStart(), EAssertionFailed);
    AbortTransaction();
    EXPECT_TRUE(sperren.empty());
    h->DoStart();
    h->DoEnd(true);
    EXPECT_EQ(sperren, (std::vector<std::pair<int32_t, bool>> {{h->fID, true}, {h->fID, false}}));
    const QString id = QString::number(h->fID);
    EXPECT_EQ(log, (std::vector<std::pair<QString, int>> {{"Starte: Buchungsvorgang (" + id + ")", 41},
                                                          {"Beendet: Buchungsvorgang (" + id + ")", 39}}));
}

TEST_F(JournalHeaderTest, TheDocumentTypesRenumberThroughTheHeadersWriter)
{
    const int32_t er = belegart(1, true);
    TBaseJournalHeader h;
    h.Init();
    h.fBelegart_ID = er;
    JournalBelegnummerSchreiben(h, QStringLiteral("7"));
    EXPECT_EQ(h.LBelegnummer_Alt(), QString(19, '#') + "7");
}

} // namespace
