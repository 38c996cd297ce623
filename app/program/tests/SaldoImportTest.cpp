// "TVB-Daten einlesen (txt)..." on the shipped program: accounts, opening balances, month
// turnovers and budgets of a client without postings from a tab file; a line that cannot be read
// leaves the client as it was.

#include "app/program/tests/ProgrammStart.h"

#include "app/initext/FImport.h"

#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSaldo.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>

#include <gtest/gtest.h>

namespace {

// One month of one account as the assertions compare it. The defaulted comparison covers all three
// amounts, so a single EXPECT_EQ also catches a turnover that landed on the wrong side. A month
// without a matching record is returned as an empty value, not as a failure.
struct TTvbMonat {
    Currency soll, haben, budget;
    bool operator==(const TTvbMonat&) const = default;
};

// Looks the account up by its number and gives its record ID, or 0 if the chart does not have it.
// The number is compared again after the read, so a read that ends on another account also counts
// as not found.
int32_t tvbKontoID(const char* nr)
{
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(QString::fromLatin1(nr));
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 && k.LKtonr().trimmed() == QLatin1String(nr) ? int32_t(k.fID) : 0;
}

TTvbMonat tvbMonat(int32_t konto, int jahr, int m)
{
    TSaldoMonat s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyNach_Konto(konto, int16_t(jahr), int16_t(m), 0);
    s.GetPB()->Curr();
    // A record of another account or month must not pass for the one asked for, so the key fields
    // are checked in addition to the status.
    if (s.GetPB()->status() != 0 || s.fKonto_ID != konto || s.fMonat != m)
        return {};
    return {Currency(s.fSoll_Umsatz), Currency(s.fHaben_Umsatz), Currency(s.fBudget_1)};
}

// Reads through the yearly balances from the first record and takes the first one of the account
// with foreign currency ID 0. The year is not compared, which is enough here because the test's
// file gives each account one year only, 2026.
Currency tvbEB(int32_t konto)
{
    TBaseSaldoJahr s;
    s.GetPB()->SetStatusFilter({4, 9});
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
        if (s.fKonto_ID == konto && s.fFremdwaehrung_ID == 0)
            return Currency(s.fEB);
    return {};
}

// Expected amounts are written with a decimal point, unlike the amounts in the imported file:
// "1.500,00" there is tvbBetrag("1500") here.
Currency tvbBetrag(const char* t) { return Currency::FromString(QString::fromLatin1(t)); }

} // namespace

class SaldoImport : public ErsterTag {};

// The runs build on each other: a rejected file, a good file, the same file again, and a run after
// a voucher was booked. The last must stay at the end, because from then on the client has
// postings and the import refuses.
TEST_F(SaldoImport, AccountsBalancesTurnoversAndBudgetsOfAClientWithoutPostings)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    // An ASSERT that fails inside this lambda leaves only the lambda; starten still returns and
    // its result is still compared with 0.
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(firmenStamm, nullptr);
                  ASSERT_NE(firmenStamm->fEB_Konto_ID, 0) << "the client's opening-balance account";
                  const QString datei = tmp.file(QStringLiteral("tvb.txt"));
                  // Truncating makes the second text replace the first completely. The file is
                  // closed when the lambda ends, so the import reads the finished content.
                  const auto schreiben = [&](const QByteArray& inhalt) {
                      QFile f(datei);
                      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                      f.write(inhalt);
                  };
                  // Runs the menu entry once. The file choice and the message are registered
                  // beforehand because the action asks for them while it is being triggered;
                  // nothing pending afterwards means that both really appeared.
                  const auto lauf = [&](const QString& meldung) {
                      ui.services.ExpectFileDialog(datei);
                      ui.services.ExpectMessage(meldung, mrOk);
                      main.Aktion(QStringLiteral("miExtrasTVBDateneinlesentxt"))->trigger();
                      QApplication::processEvents();
                      EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  };
                  // If one of these numbers already existed, finding it later would not prove that
                  // the import created it.
                  for (const char* nr : {"9871", "9872", "9873", "9874"})
                      ASSERT_EQ(tvbKontoID(nr), 0) << nr << " is not in the client's chart";
                  // The third line's March turnover is no amount: nothing of the file goes in.
                  schreiben("Konto\tArt\tBezeichnung\tJahr\tEB\r\n"
                            "9871\tB\tBank Neu\t2026\t1.500,00\t100,00\t-250,00\r\n"
                            "9872\tG\tErl\xf6se Neu\t2026\t0\t0\t0\tdrei\r\n");
                  lauf(QStringLiteral("Fehler in Zeile 3"));
                  EXPECT_EQ(tvbKontoID("9871"), 0) << "the first line's account stays out";

                  // Budget 100,00 splits into eleven times 8,33 and 8,37; 1.200,00 into 100,00.
                  schreiben("Konto\tArt\tBezeichnung\tJahr\tEB\tM1\tM2\tM3\tM4\tM5\tM6\tM7\tM8\tM9\tM10\tM11\tM12\tBudget\r\n"
                            "9871\tB\tBank Neu\t2026\t1.500,00\t100,00\t-250,00\t\t\t\t\t\t\t\t\t\t\t100,00\r\n"
                            "9872\tg\tErl\xf6se Neu\t2026\t0\t-1.000,00\t\t\t\t\t\t\t\t\t\t\t-0,50\t1.200,00\r\n"
                            "9873\tX\tkeine Art\t2026\t5,00\r\n"
                            "9874\tG\tohne Jahr\t0\t5,00\r\n");
                  lauf(QStringLiteral("Die TVB-Daten wurden eingelesen."));
                  const int32_t bank = tvbKontoID("9871"), erloes = tvbKontoID("9872");
                  ASSERT_NE(bank, 0);
                  ASSERT_NE(erloes, 0);
                  // The unknown type X and the year 0 only cause their own lines to be skipped:
                  // the run still ends with the success message and the other accounts are there.
                  // An unreadable amount, in contrast, rejects the whole file.
                  EXPECT_EQ(tvbKontoID("9873"), 0);
                  EXPECT_EQ(tvbKontoID("9874"), 0);
                  {
                      TSachkonto s;
                      s.GetPB()->SetStatusFilter({4, 9});
                      s.SetKeyKontonummer(QStringLiteral("9872"));
                      s.GetPB()->Curr();
                      ASSERT_EQ(s.GetPB()->status(), 0);
                      // The file holds the umlaut as the single Latin-1 byte F6, so this also
                      // checks the decoding. The matchcode is the name in capitals, and the type
                      // was given as a small "g", which has to be accepted like "G".
                      EXPECT_EQ(s.LBezeichnung().trimmed(), QStringLiteral("Erlöse Neu"));
                      EXPECT_EQ(s.LMatchcode().trimmed(), QStringLiteral("ERLÖSE NEU"));
                      EXPECT_EQ(s.LArt_Nr(), saAufwand);
                  }
                  EXPECT_EQ(tvbEB(bank), tvbBetrag("1500"));
                  EXPECT_EQ(tvbMonat(bank, 2026, 1), (TTvbMonat {tvbBetrag("100"), tvbBetrag("0"), tvbBetrag("8.33")}));
                  // The sign chooses the side: -250,00 becomes a credit of 250 with a debit of 0,
                  // while January's 100,00 is a debit.
                  EXPECT_EQ(tvbMonat(bank, 2026, 2), (TTvbMonat {tvbBetrag("0"), tvbBetrag("250"), tvbBetrag("8.33")}));
                  // December has no turnover but takes the rest of the budget: 11 times 8,33 is
                  // 91,63, which leaves 8,37.
                  EXPECT_EQ(tvbMonat(bank, 2026, 12), (TTvbMonat {tvbBetrag("0"), tvbBetrag("0"), tvbBetrag("8.37")}));
                  Currency summe;
                  // Adding up the twelve months shows that rounding neither loses nor adds a cent.
                  for (int m = 1; m <= 12; ++m)
                      summe = summe + tvbMonat(bank, 2026, m).budget;
                  EXPECT_EQ(summe, tvbBetrag("100"));
                  EXPECT_EQ(tvbMonat(erloes, 2026, 1), (TTvbMonat {tvbBetrag("0"), tvbBetrag("1000"), tvbBetrag("100")}));
                  EXPECT_EQ(tvbMonat(erloes, 2026, 12), (TTvbMonat {tvbBetrag("0"), tvbBetrag("0.5"), tvbBetrag("100")}));

                  // A second run replaces the year's balances instead of adding to them.
                  lauf(QStringLiteral("Die TVB-Daten wurden eingelesen."));
                  // Adding would give an opening balance of 3000 here and a February credit of 500
                  // below.
                  EXPECT_EQ(tvbEB(bank), tvbBetrag("1500"));
                  EXPECT_EQ(tvbMonat(bank, 2026, 2), (TTvbMonat {tvbBetrag("0"), tvbBetrag("250"), tvbBetrag("8.33")}));

                  // Once a voucher is booked (here through the merchandise takeover), the run
                  // refuses and leaves the balances as they are.
                  const QString fk = tmp.file(QStringLiteral("FK000009.DAT"));
                  {
                      // The inner block closes the file before the import dialog opens it.
                      QFile f(fk);
                      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                      f.write("15.01.2026;AR;R1;1;2700;9871;10,00;;;Beleg;;;;;;;\r\n");
                  }
                  // Registered before the action is triggered, since the dialog opens within it.
                  // The handler enters the folder, marks the whole file list with Ctrl+A, starts
                  // the import and then ends the dialog itself.
                  ui.services.ExpectModal(QStringLiteral("fmImport"), [&](TFormBase* f) {
                      auto* d = static_cast<TfmImport*>(f);
                      d->edPfadName->setText(QDir::toNativeSeparators(tmp.file(QString())));
                      d->lxImportDateiListe->setFocus();
                      QTest::keyClick(d->lxImportDateiListe, Qt::Key_A, Qt::ControlModifier);
                      QTest::mouseClick(d->nbImport, Qt::LeftButton);
                      d->SetModalResult(mrCancel);
                  });
                  ui.services.ExpectMessage(QStringLiteral("Es wurden die Dos-VOZI-Import-Dateien importiert."), mrOk);
                  main.Aktion(QStringLiteral("miExtrasImportSonstigeDosVoZiImport"))->trigger();
                  QApplication::processEvents();
                  ASSERT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  // Taken after the voucher, so it contains the credit of 10,00. The text file has
                  // only a debit for January; had the refused run replaced the balances, this
                  // credit would be gone.
                  const TTvbMonat vorher = tvbMonat(bank, 2026, 1);
                  EXPECT_EQ(vorher, (TTvbMonat {tvbBetrag("100"), tvbBetrag("10"), tvbBetrag("8.33")})) << "the voucher credits the account 10,00";
                  // The text file on disk is still the one that was read successfully twice, so
                  // the refusal comes from the booked voucher and not from the content.
                  lauf(QStringLiteral("Es dürfen keine Buchungen vorhanden sein!"));
                  EXPECT_EQ(tvbMonat(bank, 2026, 1), vorher);
                  EXPECT_EQ(tvbEB(bank), tvbBetrag("1500"));
              }),
              0);
}
