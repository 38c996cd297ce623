// The matching manager: finding the house bank of a statement, file identifiers of statements and
// templates, removing the opening balance check, and deleting a stored statement.

#include "app/statements/ZahlungseingangRecMgr.h"
#include "app/statements/tests/BankabgleichFixture.h"

#include <tuple>

namespace {

class ZEMgr : public BankabgleichFixture { };

TEST_F(ZEMgr, TheHouseBankOfAStatementByIbanOrByAccountAndBankCode)
{
    auto bank = qktest::MandantTestDb::Insert<TBaseBank>([](TBaseBank& b) {
        b.fCode = 78;
        b.SBlz(QStringLiteral("12000"));
    });
    const int32_t klassisch = qktest::MandantTestDb::Insert<TBaseHausbank>([&](TBaseHausbank& h) {
        h.fCode = 2;
        h.fBank_ID = bank->fID;
        h.SBankkonto(QStringLiteral("0000123456"));
        h.fZahlungseingCAMT = true;
    })->fID;
    auto m = manager();
    struct Fall {
        const char* blz;
        const char* konto;
        TZEIstCAMT camt;
        bool iban;
        int32_t erwartet;
    };
    const Fall faelle[] = {
        {"", "NL26 VAYB 8060 4768 90", icEgal, true, hausbank},
        {"", "NL26VAYB8060476891", icEgal, true, 0},
        {"12000", "123456", icEgal, false, klassisch},
        {"012000", "00123456", icJA, false, klassisch},
        {"12000", "123456", icNein, false, 0},
        {"99999", "123456", icEgal, false, 0},
        // The account in the bank-code field, followed by its currency.
        {"123456 EUR", "", icEgal, false, klassisch},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.blz) + "/" + f.konto);
        EXPECT_EQ(m->FindHausbank(QString::fromLatin1(f.blz), QString::fromLatin1(f.konto), f.camt, f.iban), f.erwartet);
    }
}

TEST_F(ZEMgr, StatementsAndTemplatesCountTheirFileIdentifiersApart)
{
    auto m = manager();
    EXPECT_EQ(m->GetNextFileIdent(false), 1);
    EXPECT_EQ(m->GetNextFileIdent(true), 1);
    m->FillFromUmsatzListe(auszug("camt053.v2.multi.statement.xml"));
    m->SaveToDB(false);
    EXPECT_EQ(m->GetNextFileIdent(false), 2);
    EXPECT_EQ(m->GetNextFileIdent(true), 1);
    auto v = manager();
    v->IstVorlage = true;
    v->FillFromUmsatzListe(auszug("camt053.v2.minimal.xml"));
    v->SaveToDB(false);
    EXPECT_EQ(v->GetNextFileIdent(true), 2);
    EXPECT_EQ(v->GetNextFileIdent(false), 2);
}

TEST_F(ZEMgr, TheOpeningBalanceCheckCanBeSwitchedOffAndAStatementDeleted)
{
    auto m = manager();
    m->FillFromUmsatzListe(auszug("camt053.v2.multi.statement.xml"));
    m->SaveToDB(false);
    EXPECT_EQ(m->BankSaldoVortrag(), C("18.15"));
    m->DisableSaldoVortragCheck();
    auto geladen = manager();
    geladen->LadeAusDB(0);
    ASSERT_EQ(geladen->ResultList().Count(), 3);
    for (const auto& u : geladen->ResultList().items)
        EXPECT_FALSE(u->SaldoVortrag.has_value());
    geladen->SaveToDB(true);
    EXPECT_EQ(gespeicherte(), 0);
}

} // namespace

TEST_F(ZEMgr, TheQuickGroupingListsTheSameStatementsAndEachStillLoadsAllItsTurnovers)
{
    // Statements of the house bank and without one: two files of the same day and number, a
    // file without date and number, one with the empty number "00000000", one of another day.
    const auto datei = [](int32_t hausbank, TDateTime datum, int32_t nummer, std::initializer_list<const char*> betraege) {
        auto m = manager();
        std::vector<TEdifactUmsatz> liste;
        for (const char* b : betraege) {
            TEdifactUmsatz e;
            e.Betrag = C(b);
            e.LIN_Datum = datum;
            e.Belegnummer = nummer;
            e.Waehrung_Bez = QStringLiteral("EUR");
            liste.push_back(e);
        }
        m->FillFromUmsatzListe(liste);
        for (const auto& u : m->ResultList().items)
            u->Hausbank_ID = hausbank;
        m->SaveToDB(false);
    };
    const TDateTime tag1 = datum(2014, 12, 1), tag2 = datum(2014, 12, 2);
    datei(hausbank, tag1, 7, {"1", "2", "3"});
    datei(hausbank, tag1, 7, {"4", "5"});
    datei(hausbank, TDateTime(), 0, {"6"});
    datei(hausbank, tag2, 8, {"7", "8"});
    datei(0, tag2, 9, {"9"});
    datei(0, tag2, 9, {"10", "11"});
    for (int modus : {1, 2, 3}) {
        SCOPED_TRACE(modus);
        const auto gruppen = [&](bool quick) {
            TZahlungseingangRecMgr r;
            r.QuickMode = quick;
            r.UpdateSummenList(modus);
            std::vector<std::tuple<int32_t, QStringList, QStringList, int>> g;
            for (const auto& s : r.SummeList()) {
                // What each statement loads for the booking window.
                TZahlungseingangMgr m {QString()};
                r.FillMgrWith(m, *s);
                g.emplace_back(s->Hausbank_ID, s->Belegdatums, s->Belegnummern, m.ResultList().Count());
                EXPECT_EQ(quick ? 0 : m.ResultList().Count(), s->Anzahl);
            }
            return g;
        };
        const auto voll = gruppen(false);
        EXPECT_EQ(gruppen(true), voll);
        int alle = 0;
        for (const auto& g : voll)
            alle += std::get<3>(g);
        EXPECT_EQ(alle, 11);
        // By day: the house bank's two files of day 1 are one statement, the files without house bank two.
        if (modus == 1)
            EXPECT_EQ(voll.size(), 5u);
    }
}
