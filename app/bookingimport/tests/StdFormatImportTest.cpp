// The frame of a standard-format import and the undo of a merchandise-system import: a first import
// into an empty journal keeps the opening balances typed by hand and counts its movements once,
// and the undo removes this run's vouchers only, all or none.

#include "app/bookingimport/StdFormatImport.h"
#include "app/kore/tests/KoreFixture.h"
#include "app/settlement/tests/OPAusgleichFixture.h"

#include "datamodel/records/DMandantKlSaldo.h"

#include "base/records/SSMkAccNotify.h"
#include "tests/TestSupport.h"

#include <QtCore/QFile>

#include <map>

namespace {

// A logged-in bookkeeper on the program's start, as a run from the menu has.
class StdFormatRahmen : public KoreBuchung {
protected:
    // The book-currency year balance of an account: opening balance and debit turnover.
    static std::pair<Currency, Currency> saldo(int32_t konto, int32_t bj)
    {
        TBaseSaldoJahr s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyNach_Konto(konto, bj, 0);
        s.GetPB()->Curr();
        if (s.GetPB()->status() != 0)
            return {Currency(999999), Currency(999999)};
        return {Currency(s.fEB), Currency(s.fSoll_Umsatz)};
    }
    // The vouchers of the journal.
    static std::vector<int32_t> koepfe()
    {
        std::vector<int32_t> r;
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            r.push_back(h.fID);
        return r;
    }
    // Posts a voucher of the bank against the revenue; its journal header.
    int32_t beleg(const char* nr, const char* betrag)
    {
        return buchen(bank, erloes, betrag, rechnungArt, nr, datum(2024, 4, 2))->fJouHead_ID;
    }
};

} // namespace

TEST_F(StdFormatRahmen, AFirstImportIntoAnEmptyJournalKeepsTheOpeningBalanceTypedByHand)
{
    ASSERT_TRUE(JournalLeer());
    // The bank's opening balance of 2024 typed by hand.
    gebucht([&] {
        TSaldoJahr::MakeAutomatic(j2024, bank, false, true);
        TSaldoJahr s;
        s.SetKeyNach_Konto(bank, j2024, 0);
        s.GetPB()->Curr();
        ASSERT_EQ(s.GetPB()->status(), 0);
        s.fEB = s.fEB_Euro = s.fEB_Fremd = C("500");
        s.GetPB()->Update();
    });
    ASSERT_EQ(saldo(bank, j2024).first, C("500"));
    QStringList meldungen;
    {
        TStandardImportRahmen rahmen([&](int, const QString& t) { meldungen << t; });
        EXPECT_TRUE(rahmen.ErsterImport());
        EXPECT_TRUE(MwstPruefungAusschalten) << "the VAT checks of postings are off while the file is read";
        EXPECT_TRUE(SaldenDatenLoeschen) << "the balance upkeep pauses";
        beleg("S1", "100");
        beleg("S2", "20.50");
        rahmen.Abschliessen();
        EXPECT_FALSE(MwstPruefungAusschalten);
        EXPECT_FALSE(SaldenDatenLoeschen);
    }
    const auto [eb, soll] = saldo(bank, j2024);
    EXPECT_EQ(eb, C("500")) << "the typed opening balance stays";
    EXPECT_EQ(soll, C("120.50")) << "100 + 20.50, each movement counted once";
    EXPECT_FALSE(TransactionActive());

    // A second import keeps the upkeep on.
    TStandardImportRahmen zweiter;
    EXPECT_FALSE(zweiter.ErsterImport());
    EXPECT_FALSE(SaldenDatenLoeschen);
    beleg("S3", "1");
    zweiter.Abschliessen();
    EXPECT_EQ(saldo(bank, j2024).second, C("121.50"));
}

TEST_F(StdFormatRahmen, TheFrameRefusesToStartInsideATransaction)
{
    BeginTransaction();
    EXPECT_THROW(TStandardImportRahmen r, Exception);
    AbortTransaction();
    EXPECT_FALSE(MwstPruefungAusschalten);
}

namespace {

class StdFormatOhneAnmeldung : public OPAusgleichFixture {
};

} // namespace

TEST_F(StdFormatOhneAnmeldung, WithoutTheRightToBookTheRunDoesNotStart)
{
    try {
        TStandardImportRahmen r;
        ADD_FAILURE() << "started";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("nicht berechtigt zu buchen"))) << e.Message().toStdString();
    }
    EXPECT_FALSE(MwstPruefungAusschalten);
    EXPECT_FALSE(SaldenDatenLoeschen);
}

TEST_F(StdFormatRahmen, TheUndoRemovesOnlyThisRunsVouchersAllOrNone)
{
    qktest::TempFolder tmp;
    const QString datei = tmp.file(QStringLiteral("vozi.dat"));
    qktest::writeAll(datei, "neu\r\n");
    qktest::writeAll(tmp.file(QStringLiteral("vozi.bak")), "alt\r\n");
    qktest::writeAll(tmp.file(QStringLiteral("vozi.err")), "frueher\r\n");

    // The writes of removing two vouchers, counted on a pair like the run's.
    int schreibvorgaenge = 0;
    {
        const std::vector<int32_t> probe {beleg("P1", "10"), beleg("P2", "11")};
        auto zaehler = std::make_shared<OPSchreibFehler>(-1);
        GetDBChangeMgr()->AddInterface(zaehler, false, THooks::phNormal);
        EXPECT_EQ(LoescheImportierteBuchungen(probe, QString()), 2);
        GetDBChangeMgr()->RemoveInterface(zaehler);
        schreibvorgaenge = zaehler->schreibvorgaenge;
    }
    ASSERT_GT(schreibvorgaenge, 2);

    const std::vector<int32_t> laufA {beleg("A1", "10"), beleg("A2", "11")};
    const int32_t andererLauf = beleg("B1", "12");
    // The last removal fails: nothing of the run is gone.
    {
        auto fehler = std::make_shared<OPSchreibFehler>(schreibvorgaenge);
        GetDBChangeMgr()->AddInterface(fehler, false, THooks::phNormal);
        EXPECT_THROW(LoescheImportierteBuchungen(laufA, datei), std::runtime_error);
        GetDBChangeMgr()->RemoveInterface(fehler);
    }
    EXPECT_FALSE(TransactionActive());
    EXPECT_EQ(koepfe(), (std::vector<int32_t> {laufA[0], laufA[1], andererLauf}));
    EXPECT_EQ(qktest::readAll(datei), QByteArray("neu\r\n")) << "the files stay as they were";

    EXPECT_EQ(LoescheImportierteBuchungen(laufA, datei), 2);
    EXPECT_EQ(koepfe(), (std::vector<int32_t> {andererLauf})) << "another run's voucher stays";
    EXPECT_EQ(qktest::readAll(datei), QByteArray("alt\r\n")) << "the copy before the run takes the file's name";
    EXPECT_EQ(qktest::readAll(tmp.file(QStringLiteral("vozi.err"))), QByteArray("frueher\r\n")) << "an earlier .err stays";
    EXPECT_EQ(qktest::readAll(tmp.file(QStringLiteral("vozi.1.err"))), QByteArray("neu\r\n"));
}

TEST_F(StdFormatRahmen, APayrollFileWithARefusedLineKeepsTheFileAndItsLineInTheErrorFile)
{
    const int32_t lohn = kontoVon(sachkonto("6200", saAufwand));
    belegart(9, "LV", opBildung);
    qktest::TempFolder tmp;
    const QString datei = tmp.file(QStringLiteral("lohn.txt"));
    // date, number, voucher key, debit, credit, gross, text (the family's layout, TAB separated)
    const QByteArray gut = "31.03.2024\tL1\t1\t6200\t2800\t1500,00\tGehalt M\xE4rz\r\n";
    const QByteArray schlecht = "31.03.2024\tL2\t2\t6200\t9999\t20,00\tFahrtgeld\r\n";
    qktest::writeAll(datei, gut + schlecht);
    TBuchungsImportLauf lauf;
    const int ergebnis = ImportiereFremdformat(datei, QString(), true, QStringLiteral("DPW-LOHN"), lauf);
    EXPECT_EQ(ergebnis, 1) << lauf.Protokoll.join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(datei)) << "a file with a refused line is not deleted";
    EXPECT_EQ(qktest::readAll(tmp.file(QStringLiteral("lohn.ERR"))), schlecht) << "the refused line as the file had it";
    const auto kbs = kontoBewegungen(lohn, 0);
    ASSERT_EQ(kbs.size(), 1u);
    EXPECT_EQ(Currency(kbLesen(kbs[0])->fNetto_KB), C("1500"));
    ASSERT_EQ(lauf.JournalHeader.size(), 1u) << "the run knows its voucher for an undo";

    // A family the format list does not have posts nothing.
    EXPECT_THROW(ImportiereFremdformat(datei, QString(), true, QStringLiteral("GIBTESNICHT"), lauf), Exception);
}

// A payroll line leaves the clearing side empty or "0": it is the G/L account of the document type
// "LV"; without one, or without the document type, the line is refused with the message.
TEST_F(StdFormatRahmen, APayrollLinesEmptyAccountIsTheGLAccountOfItsDocumentType)
{
    const int32_t lohn = kontoVon(sachkonto("6200", saAufwand));
    const int32_t verrechnungSach = sachkonto("3600", saBestand);
    const int32_t verrechnung = kontoVon(verrechnungSach);
    qktest::TempFolder tmp;
    const QString datei = tmp.file(QStringLiteral("lohn.txt"));
    // date, number, voucher key, debit, credit, gross, text
    const QByteArray zeilen = "31.03.2024\tL1\t1\t6200\t\t1500,00\tGehalt\r\n"
                              "31.03.2024\tL2\t2\t0\t6200\t20,25\tR\xFC" "ckbuchung\r\n";
    {
        // No document type "LV" yet: the payroll's lines are refused before their accounts.
        qktest::writeAll(datei, zeilen);
        TBuchungsImportLauf lauf;
        EXPECT_EQ(ImportiereFremdformat(datei, QString(), true, QStringLiteral("DPW-LOHN"), lauf), 2);
        EXPECT_EQ(lauf.Protokoll.filter(QStringLiteral("Belegart \"LV\" nicht gefunden")).size(), 2) << lauf.Protokoll.join(u'\n').toStdString();
        EXPECT_FALSE(lauf.Lohn) << "the run's switch is back";
    }
    const int32_t lv = belegart(9, "LV", opBildung);
    {
        qktest::writeAll(datei, zeilen);
        TBuchungsImportLauf lauf;
        EXPECT_EQ(ImportiereFremdformat(datei, QString(), true, QStringLiteral("DPW-LOHN"), lauf), 2);
        EXPECT_EQ(lauf.Protokoll.filter(QStringLiteral("Bei der Belegart LV muss ein Sachkonto hinterlegt sein!")).size(), 2)
            << lauf.Protokoll.join(u'\n').toStdString();
    }
    TBaseBelegart b;
    ASSERT_TRUE(LiesID(b, lv));
    b.fSachkonto_ID = verrechnungSach;
    gebucht([&] { b.GetPB()->Update(); });
    qktest::writeAll(datei, zeilen);
    TBuchungsImportLauf lauf;
    EXPECT_EQ(ImportiereFremdformat(datei, QString(), true, QStringLiteral("DPW-LOHN"), lauf), 0) << lauf.Protokoll.join(u'\n').toStdString();
    EXPECT_FALSE(BuchungsImport::LohnImportAktiv());
    const auto kbs = kontoBewegungen(verrechnung, 0);
    ASSERT_EQ(kbs.size(), 2u);
    // Credited with the salary, debited with the reversal.
    std::map<bool, Currency> nachSeite;
    for (const auto& k : kbs) {
        const Currency n = Currency(kbLesen(k)->fNetto_KB);
        nachSeite[bool(kbLesen(k)->fSollbuchung)] += n < Currency() ? -n : n;
    }
    EXPECT_EQ(nachSeite[false], C("1500"));
    EXPECT_EQ(nachSeite[true], C("20.25"));
    // Another family's "0" stays an account number the client does not have.
    qktest::writeAll(datei, "31.03.2024;LV;V1;1;6200;0;10,00;;;Miete\r\n");
    TBuchungsImportLauf vozi;
    EXPECT_EQ(ImportiereFremdformat(datei, QString(), true, QStringLiteral("VOZI_Imp"), vozi), 1);
    EXPECT_EQ(vozi.Protokoll.filter(QStringLiteral("Habenkonto 0 nicht gefunden")).size(), 1) << vozi.Protokoll.join(u'\n').toStdString();
}
