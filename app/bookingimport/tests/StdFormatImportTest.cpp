// The frame of a standard-format import and the undo of a merchandise-system import: a first import
// into an empty journal keeps the opening balances typed by hand and counts its movements once,
// and the undo removes this run's vouchers only, all or none.

#include "app/bookingimport/StdFormatImport.h"
#include "app/bookingimport/KoreImportZeile.h"
#include "app/bookingimport/VtlBewImpLine.h"
#include "app/bookingimport/tests/KonfigurierterImport.h"
#include "app/kore/tests/KoreFixture.h"
#include "app/shell/BravellStart.h"
#include "app/settlement/tests/OPAusgleichFixture.h"

#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlSaldo.h"

#include "base/forms/FBaseWait.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccNotify.h"
#include "tests/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QScopeGuard>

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
    static std::vector<int32_t> koepfe() { return JournalKoepfe(); }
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

namespace {

// A standard-format journal line: the record type, then the J line's fields 2 to 53 (";").
QByteArray journal(std::initializer_list<std::pair<TVtlBewImpLine::Feld, const char*>> werte)
{
    QStringList f;
    for (int i = 2; i <= TVtlBewImpLine::AnzahlFelder; ++i)
        f << QString();
    for (const auto& [feld, w] : werte)
        f[int(feld) - 2] = QString::fromUtf8(w);
    return "Journal;" + f.join(u';').toLatin1() + "\r\n";
}

// A "Kore-Journal" line: the mark, then date, document date, number, cost centre, profit
// centre, cost type, cost object, currency, amount.
QByteArray kore(const char* mark, const char* belegdatum, const char* nr, const char* stelle, const char* art, const char* betrag)
{
    return QByteArray("Kore-Journal;") + mark + ";;" + belegdatum + ';' + nr + ';' + stelle + ";;" + art + ";;;" + betrag + ";;;;Umlage\r\n";
}

int32_t opAnzahl(const char* nr)
{
    int32_t n = 0;
    TBaseOPHeader o;
    o.GetPB()->SetStatusFilter({4, 9});
    for (o.GetPB()->First(); o.GetPB()->status() == 0; o.GetPB()->Next())
        if (o.LOP_Nummer().trimmed() == QLatin1String(nr))
            ++n;
    return n;
}

} // namespace

// A standard file mixes its record types: the journal line with its marked cost lines and its
// open-item line is one voucher, an unmarked cost line a cost voucher of its own, the opening
// balance goes to the configured table; what cannot be imported is refused with its line.
TEST_F(StdFormatRahmen, TheStandardFormatsRecordTypesGoWhereTheyBelong)
{
    using F = TVtlBewImpLine;
    // The date and number settings the program's start fixes, whatever the machine's locale.
    const TFormatSettings vorher = FormatSettings();
    const auto zurueck = qScopeGuard([&] { SetFormatSettings(vorher); });
    FormateFestlegen();
    const int32_t aufwand = kontoVon(sachkonto("6000", saAufwand));
    koreVerteilung(aufwand, {"100"});
    const int32_t hand = kontoVon(sachkonto("2500", saBestand));
    gebucht([&] { TSaldoJahr::MakeAutomatic(j2024, hand, false, true); });
    qktest::TempFolder tmp;
    const QString datei = tmp.file(QStringLiteral("std.txt"));
    const QByteArray j1 = journal({{F::Belegdatum, "15.03.2024"}, {F::Belegart, "AR"}, {F::Belegnummer, "B9"}, {F::Beleg_ID, "9"},
                                   {F::Brutto, "100,00"}, {F::Soll_Konto, "6000"}, {F::Haben_Konto, "2800"}, {F::Buchungstext, "Miete"}});
    const QByteArray j2 = journal({{F::Belegdatum, "16.03.2024"}, {F::Belegart, "AR"}, {F::Belegnummer, "B10"}, {F::Beleg_ID, "10"},
                                   {F::Brutto, "240,00"}, {F::Soll_Konto, "20001"}, {F::Haben_Konto, "2800"}, {F::Buchungstext, "Rechnung"}});
    const QByteArray op2 = "OP-Journal;F;R77;16.03.2024\r\n";
    // A yearly budget whose amount columns are missing.
    const QByteArray budget = "Konto-Budget;6000;31.12.2024;TRUE\r\n";
    const QByteArray fremd = "Kostenplan;1;2\r\n";
    const QByteArray ohneJ = kore("F", "", "", "K1", "KA1", "1,00");
    const QByteArray eb = "EB-Buchung;2500;31.12.2024;1234,56;1234,56\r\n";
    const QByteArray inhalt = j1 + kore("F", "", "", "K1", "", "60,00") + kore(" f ", "", "", "K2", "", "40,00")
                              + kore("", "20.03.2024", "X1", "K3", "KA1", "12,50") + ohneJ + budget + j2 + op2 + fremd + eb;
    qktest::writeAll(datei, inhalt);

    TBuchungsImportLauf lauf;
    const int ergebnis = ImportiereStandardformat(datei, true, lauf);
    const QString log = lauf.Protokoll.join(u'\n');
    EXPECT_EQ(ergebnis, 3) << log.toStdString();
    EXPECT_TRUE(QFileInfo::exists(datei)) << "a file with refused lines stays";
    // The lines the sorting refuses first, then those the configured tables refuse.
    EXPECT_EQ(qktest::readAll(tmp.file(QStringLiteral("std.ERR"))), ohneJ + fremd + budget) << "the refused lines as the file had them";
    EXPECT_EQ(lauf.Protokoll.filter(QStringLiteral("std.txt Zeile 5: Kostenrechnungszeile ohne vorangehende Buchungszeile")).size(), 1) << log.toStdString();
    EXPECT_EQ(lauf.Protokoll.filter(QStringLiteral("Zeile: 6 Import: Ausnahmefehler! Datensatz: 1 : Betrag falsch?!")).size(), 1) << log.toStdString();
    EXPECT_EQ(lauf.Protokoll.filter(QStringLiteral("Zeile 9: Keine bekannte Datenidentifikation")).size(), 1) << log.toStdString();

    const auto kbs = kontoBewegungen(aufwand, 0);
    ASSERT_EQ(kbs.size(), 1u);
    EXPECT_EQ(Currency(kbLesen(kbs[0])->fNetto_KB), C("100"));
    EXPECT_EQ(aufteilung(kbs[0]), (std::vector<QString> {"K1 60", "K2 40"})) << "the marked lines, not the account's distribution";
    Currency summeX;
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        if (k.fKontoBew_ID == 0)
            summeX += Currency(k.fBetrag);
    EXPECT_EQ(summeX, C("12.50")) << "the unmarked line is a cost voucher of its own";
    EXPECT_EQ(opAnzahl("R77"), 1) << "the open item of the marked line's journal line";
    EXPECT_EQ(kontoBewegungen(kundeKto, 0).size(), 1u);
    EXPECT_EQ(saldo(hand, j2024).first, C("1234.56")) << "the opening balance of the configured table";
    EXPECT_FALSE(MwstPruefungAusschalten);
    EXPECT_FALSE(TransactionActive());

    // A clean file is deleted when asked to.
    const QString sauber = tmp.file(QStringLiteral("sauber.txt"));
    qktest::writeAll(sauber, journal({{F::Belegdatum, "17.03.2024"}, {F::Belegart, "AR"}, {F::Belegnummer, "B11"}, {F::Beleg_ID, "11"},
                                      {F::Brutto, "5,00"}, {F::Soll_Konto, "6000"}, {F::Haben_Konto, "2800"}}));
    TBuchungsImportLauf zweiter;
    EXPECT_EQ(ImportiereStandardformat(sauber, true, zweiter), 0) << zweiter.Protokoll.join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(sauber));
    EXPECT_EQ(kontoBewegungen(aufwand, 0).size(), 2u);
}

// The old program's movements run with the takeover switch on, which is off again afterwards,
// also when the file cannot be read.
TEST_F(StdFormatRahmen, TheDosMovementsRunWithTheTakeoverSwitchAndEndIt)
{
    using F = TVtlBewImpLine;
    kontoVon(sachkonto("6000", saAufwand));
    qktest::TempFolder tmp;
    const QString datei = tmp.file(QStringLiteral("dos.txt"));
    qktest::writeAll(datei, journal({{F::Belegdatum, "15.03.2024"}, {F::Belegart, "AR"}, {F::Belegnummer, "D1"}, {F::Beleg_ID, "1"},
                                     {F::Brutto, "10,00"}, {F::Soll_Konto, "6000"}, {F::Haben_Konto, "2800"}}));
    bool waehrend = false;
    auto vorher = StandardAnlagenImport();
    const auto zurueck = qScopeGuard([&] { StandardAnlagenImport() = vorher; });
    StandardAnlagenImport() = [&](const QString&) {
        waehrend = DosUebernahmeGestartet;
        return 0;
    };
    // An asset line shows the switch from inside the run.
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("Anlagegut;0400;1\r\n");
    f.close();
    TBuchungsImportLauf lauf;
    EXPECT_EQ(ImportiereDosBewegungen(datei, false, lauf), 0) << lauf.Protokoll.join(u'\n').toStdString();
    EXPECT_TRUE(waehrend);
    EXPECT_FALSE(DosUebernahmeGestartet);
    EXPECT_EQ(lauf.JournalHeader.size(), 1u);
    EXPECT_THROW(ImportiereDosBewegungen(tmp.file(QStringLiteral("fehlt.txt")), false, lauf), Exception);
    EXPECT_FALSE(DosUebernahmeGestartet);
    EXPECT_FALSE(SnapshotActive());
}

// A merchandise-system file: a journal line whose "_Koreaufteilung" is 2 is followed by cost lines,
// each followed by another while its "Koreaufteilung" is 8; the line after the last one is a
// journal line again.
TEST_F(StdFormatRahmen, AMerchandiseJournalLineIsFollowedByItsCostLines)
{
    const int32_t aufwand = kontoVon(sachkonto("6000", saAufwand));
    koreVerteilung(aufwand, {"100"});
    qktest::TempFolder tmp;
    const QString datei = tmp.file(QStringLiteral("vozi.dat"));
    // date;type;number;key;debit;credit;gross;VAT;percent;text;item;item date;net days;discount
    // days;discount;cost centre;cost split
    qktest::writeAll(datei, "15.03.2024;AR;V1;1;6000;2800;100,00;;;Wareneinsatz;;;;;;;2\r\n"
                            "K1;KA1;;60,00;;Teil 1;8\r\n"
                            "K2;KA1;;30,00;;Teil 2;8\r\n"
                            "K3;KA1;;10,00;;Teil 3;0\r\n"
                            "16.03.2024;AR;V2;2;6000;2800;40,00;;;Fracht;;;;;;;\r\n");
    TBuchungsImportLauf lauf;
    EXPECT_EQ(ImportiereVoziDatei(datei, QString(), true, lauf), 0) << lauf.Protokoll.join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(datei)) << "a clean file is deleted";
    const auto kbs = kontoBewegungen(aufwand, 0);
    ASSERT_EQ(kbs.size(), 2u);
    std::map<Currency, std::vector<QString>> nachBetrag;
    for (const int32_t kb : kbs)
        nachBetrag[Currency(kbLesen(kb)->fNetto_KB)] = aufteilung(kb);
    EXPECT_EQ(nachBetrag[C("100")], (std::vector<QString> {"K1 60", "K2 30", "K3 10"})) << "the file's cost lines";
    EXPECT_EQ(nachBetrag[C("40")], (std::vector<QString> {"K1 40"})) << "the account's distribution";
}

namespace {

// A wait window whose user presses its abort when the postings reach the second voucher.
class AbbrechendesWarten : public TfmBaseWait {
public:
    int infos = 0;

protected:
    void DoStart() override { }
    void DoStop() override { }
    void DoInit(int32_t, int32_t, const QString&) override { }
    // The postings report their progress between vouchers without a text of their own.
    void DoInfo(int32_t, const QString& text) override
    {
        if (text.isEmpty() && ++infos == 2)
            DoAbort();
    }
    void DoStepIt() override { }
    void DoEnableAbort() override { }
    void DoDisableAbort() override { }
    void DoEnableBorder() override { }
    void DoDisableBorder() override { }
};

} // namespace

// The user's abort of a foreign-format run: the result says so (-1), the file stays and the lines
// not posted are beside it, as the file had them, for the next import.
TEST_F(StdFormatRahmen, AUsersAbortOfAMerchandiseRunIsReportedAsAbortAndKeepsTheRestForLater)
{
    const int32_t aufwand = kontoVon(sachkonto("6000", saAufwand));
    qktest::TempFolder tmp;
    const QString datei = tmp.file(QStringLiteral("vozi.dat"));
    qktest::writeAll(datei, "15.03.2024;AR;V1;1;6000;2800;10,00;;;Eins;;;;;;;\r\n"
                            "16.03.2024;AR;V2;2;6000;2800;20,00;;;Zwei;;;;;;;\r\n"
                            "17.03.2024;AR;V3;3;6000;2800;30,00;;;Drei;;;;;;;\r\n");
    AbbrechendesWarten warten;
    ForceWaitForm(&warten);
    // Every progress report is due: the scripted clock moves on while the window looks for input.
    ui.services.OnProcessMessages = [this] { ui.services.Advance(600); };
    ui.services.Advance(600);
    WaitStart();
    const auto ende = qScopeGuard([&] {
        WaitStop();
        PlugOutWaitForm(&warten);
        ui.services.OnProcessMessages = nullptr;
    });
    TBuchungsImportLauf lauf;
    EXPECT_EQ(ImportiereVoziDatei(datei, QString(), true, lauf), -1) << lauf.Protokoll.join(u'\n').toStdString();
    EXPECT_TRUE(lauf.Abgebrochen);
    EXPECT_EQ(warten.infos, 2);
    EXPECT_FALSE(TransactionActive());
    EXPECT_TRUE(QFileInfo::exists(datei)) << "an aborted file is not deleted";
    QFile err(tmp.file(QStringLiteral("vozi.ERR")));
    ASSERT_TRUE(err.open(QIODevice::ReadOnly));
    EXPECT_EQ(err.readAll(), QByteArray("16.03.2024;AR;V2;2;6000;2800;20,00;;;Zwei;;;;;;;\r\n"
                                        "17.03.2024;AR;V3;3;6000;2800;30,00;;;Drei;;;;;;;\r\n"));
    const auto kbs = kontoBewegungen(aufwand, 0);
    ASSERT_EQ(kbs.size(), 1u) << "V1 only";
    EXPECT_EQ(Currency(kbLesen(kbs[0])->fNetto_KB), C("10"));
}
