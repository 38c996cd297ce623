// A payroll file of the format family "DPW-LOHN" imported as the movement data of a batch
// ("Extras > Import > Sammelimport...") of the program the first start made: the side the payroll
// leaves empty or gives as "0" is the G/L account of the document type "LV", the balances moved by
// the sums computed here; with a document type "LV" without G/L account the lines are refused and
// stay in the file's error file.

#include "app/program/tests/Sammelimport.h"

#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/services/InTransaction.h"

using namespace erstermonat;

namespace {

class LohnImport : public SammelimportTag {
protected:
    // The bookkeeper's document type "LV" of the payroll, with its clearing account or none.
    static void lohnBelegart(const char* ktonr)
    {
        RunInTransaction([&] {
            TBaseBelegart b;
            b.Init();
            b.fCode = 9;
            b.SBezeichnung(QStringLiteral("LV"));
            b.SOP_Bearbeitung_Nr(opBildung);
            TKonto* k = ktonr ? KontoWoPB(QString::fromLatin1(ktonr)) : nullptr;
            b.fSachkonto_ID = k && k->LSachkonto() ? int32_t(k->LSachkonto()->fID) : 0;
            b.GetPB()->Insert();
        });
    }
};

} // namespace

TEST_F(LohnImport, APayrollLinesEmptyOrZeroAccountIsTheClearingAccountOfTheDocumentTypeLV)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("lohn"));
    QDir().mkpath(ordner);
    const QString datei = ordner + QStringLiteral("/Lohn0326.txt");
    std::map<QString, Currency> vorher, nachher;
    QByteArray inhalt;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QString tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(30).toString(QStringLiteral("dd.MM.yyyy"));
                  ASSERT_NE(KontoWoPB(QStringLiteral("6200")), nullptr);
                  ASSERT_NE(KontoWoPB(QStringLiteral("3600")), nullptr);
                  lohnBelegart("3600");
                  // date, number, voucher key, debit, credit, gross, text (TAB separated)
                  inhalt = StrToAnsi(tag + QStringLiteral("\tL1\t1\t6200\t\t2345,67\tGehälter\r\n") + tag
                                     + QStringLiteral("\tL2\t2\t0\t6200\t45,01\tKorrektur\r\n"));
                  qktest::writeAll(datei, inhalt);
                  for (const char* k : {"6200", "3600"})
                      vorher[QString::fromLatin1(k)] = saldo(k);
                  ASSERT_NO_FATAL_FAILURE(stapelLaufen(main, datei));
                  for (const char* k : {"6200", "3600"})
                      nachher[QString::fromLatin1(k)] = saldo(k);
              }),
              0);
    // Computed apart: the salaries 2,345.67 less the correction 45.01 on both accounts.
    const Currency netto = Currency::FromString(QStringLiteral("2345.67")) - Currency::FromString(QStringLiteral("45.01"));
    EXPECT_EQ(nachher["6200"] - vorher["6200"], netto);
    EXPECT_EQ(nachher["3600"] - vorher["3600"], -netto);
    EXPECT_FALSE(QFileInfo::exists(ordner + QStringLiteral("/Lohn0326.ERR"))) << "no line refused";
}

TEST_F(LohnImport, WithoutAClearingAccountOfTheDocumentTypeThePayrollLinesAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("lohn"));
    QDir().mkpath(ordner);
    const QString datei = ordner + QStringLiteral("/Lohn0426.txt");
    Currency vorher, nachher;
    QByteArray inhalt;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QString tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(30).toString(QStringLiteral("dd.MM.yyyy"));
                  lohnBelegart(nullptr);
                  inhalt = StrToAnsi(tag + QStringLiteral("\tL1\t1\t6200\t0\t100,00\tGehälter\r\n"));
                  qktest::writeAll(datei, inhalt);
                  vorher = saldo("6200");
                  ASSERT_NO_FATAL_FAILURE(stapelLaufen(main, datei));
                  nachher = saldo("6200");
              }),
              0);
    EXPECT_EQ(nachher, vorher) << "nothing of the refused voucher is posted";
    EXPECT_EQ(qktest::readAll(ordner + QStringLiteral("/Lohn0426.ERR")), inhalt) << "the refused line as the file had it";
}

// A standard-format file of the same batch kind ("STD_Format"): the journal line is posted, a
// budget line without its amount stays in the file's error file.
TEST_F(LohnImport, AStandardFormatFileOfABatchPostsItsJournalLinesAndKeepsWhatItCannotImport)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("std"));
    QDir().mkpath(ordner);
    const QString datei = ordner + QStringLiteral("/Std0326.txt");
    std::map<QString, Currency> vorher, nachher;
    const QByteArray budget = "Konto-Budget;6200;31.12.2026;TRUE\r\n";
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QString tag = AktBuchungsJahr->LVon_Datum().ToDate().addDays(30).toString(QStringLiteral("dd.MM.yyyy"));
                  lohnBelegart("3600");
                  // The J line's fields 2 to 53 after the record type: date 3, type 4, number 5,
                  // key 6, gross 10, text 15, debit 16, credit 25.
                  QStringList f;
                  for (int i = 2; i <= 53; ++i)
                      f << QString();
                  f[3 - 2] = tag;
                  f[4 - 2] = QStringLiteral("LV");
                  f[5 - 2] = QStringLiteral("S1");
                  f[6 - 2] = QStringLiteral("1");
                  f[10 - 2] = QStringLiteral("1234,56");
                  f[15 - 2] = QStringLiteral("Gehälter");
                  f[16 - 2] = QStringLiteral("6200");
                  f[25 - 2] = QStringLiteral("3600");
                  qktest::writeAll(datei, StrToAnsi(QStringLiteral("Journal;") + f.join(u';') + QStringLiteral("\r\n")) + budget);
                  for (const char* k : {"6200", "3600"})
                      vorher[QString::fromLatin1(k)] = saldo(k);
                  ASSERT_NO_FATAL_FAILURE(stapelLaufen(main, datei, QStringLiteral("STD_Format")));
                  for (const char* k : {"6200", "3600"})
                      nachher[QString::fromLatin1(k)] = saldo(k);
              }),
              0);
    const Currency betrag = Currency::FromString(QStringLiteral("1234.56"));
    EXPECT_EQ(nachher["6200"] - vorher["6200"], betrag);
    EXPECT_EQ(nachher["3600"] - vorher["3600"], -betrag);
    EXPECT_EQ(qktest::readAll(ordner + QStringLiteral("/Std0326.ERR")), budget) << "the refused line as the file had it";
}
