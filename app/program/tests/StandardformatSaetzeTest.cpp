// The standard format's VAT-return codes, budgets and allocations, imported as the movement data of
// a batch ("Extras > Import > Sammelimport...", format "STD_Format") of the program the first start
// made: each line in its configured table with the values computed here; a line the table refuses
// stays in the file's error file, named in the log, and leaves nothing of itself behind.

#include "app/program/tests/Sammelimport.h"

#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlUVA.h"
#include "datamodel/records/DMandantKlWaelzen.h"
#include "datamodel/services/InTransaction.h"

#include <QtWidgets/QPlainTextEdit>

using namespace erstermonat;

namespace {

// Two tests write a text file of semicolon-separated lines, run the batch import on it inside the
// started program and read the tables back before that program ends. The fixture supplies the cost
// centres, cost type and cost object those lines name, so kostenstammdaten has to run before the
// import and before its ids are compared. What the tables hold is copied into locals of the test,
// and most expectations are checked on those copies once starten has returned. The refused lines
// are checked twice, in the error file and in the log, where the line number ties a message to its
// line.
class StandardformatSaetze : public SammelimportTag {
protected:
    int32_t ks1 = 0, ks2 = 0, ka1 = 0, kt1 = 0;

    // Inserts the master data in one transaction and keeps the new ids. The import lines refer to
    // the codes KS1, KS2, KA1 and KT1, while the imported records are compared by these ids, so
    // both sides depend on this one place.
    void kostenstammdaten()
    {
        RunInTransaction([&] {
            ks1 = einfuegen<TBaseKostenstelle>([](TBaseKostenstelle& k) { k.SCode(QStringLiteral("KS1")); k.SBezeichnung(QStringLiteral("Verwaltung")); });
            ks2 = einfuegen<TBaseKostenstelle>([](TBaseKostenstelle& k) { k.SCode(QStringLiteral("KS2")); k.SBezeichnung(QStringLiteral("Werkstatt")); });
            ka1 = einfuegen<TBaseKostenart>([](TBaseKostenart& k) { k.SCode(QStringLiteral("KA1")); k.SBezeichnung(QStringLiteral("Miete")); });
            kt1 = einfuegen<TBaseKostentraeger>([](TBaseKostentraeger& k) { k.SCode(QStringLiteral("KT1")); k.SBezeichnung(QStringLiteral("Auftrag")); });
        });
    }
    // The budget parts of account nr's month balance (no foreign currency), none without one.
    static std::optional<Currency> monatsBudget(const char* nr, QDate monat)
    {
        // An unknown account gives no value instead of a failure, so a caller that needs the
        // account has to assert it first.
        TKonto* k = KontoWoPB(QString::fromLatin1(nr));
        if (!k)
            return std::nullopt;
        TSaldoMonat s;
        // The status is tested by hand after the read, because a month without a balance record is
        // a valid answer here and ends in nullopt.
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyNach_Konto(k->fID, int16_t(monat.year()), int16_t(monat.month()), 0);
        s.GetPB()->Curr();
        if (s.GetPB()->status() != 0)
            return std::nullopt;
        // A balance record with no budget gives a zero, not nullopt; a caller interested only in
        // budgeted months has to drop the zeros itself.
        return Currency(s.fBudget_1);
    }
    static QString logText(TfmMainFibu& main) { return main.edLog->toPlainText(); }
};

// The target of one allocation as read back. One of the two ids is set and the other stays 0:
// Miete ends with kst = ks2 and ktr = 0, Abrechnung with kst = 0 and ktr = kt1.
struct TZiel {
    int32_t kst = 0, ktr = 0;
    Currency betrag, prozent; // prozent: the percentage or the factor, by the source's kind
};

} // namespace

// Nine lines, six taken and three refused. The refused ones stand at the second place and at the
// end, so the lines after a refusal must still be imported.
TEST_F(StandardformatSaetze, VatCodesBudgetsAndAllocationsGoIntoTheirTablesAndARefusedLineLeavesNothing)
{
    // An ASSERT that fails in a helper leaves only the helper; the macro around the call makes the
    // test stop as well.
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("std"));
    QDir().mkpath(ordner);
    // The base name comes back twice: the error file is expected as Saetze.ERR beside it, and the
    // log messages start with Saetze.txt.
    const QString datei = ordner + QStringLiteral("/Saetze.txt");
    QDate von, bis;
    std::map<QDate, Currency> budgets;
    std::vector<std::pair<QString, int32_t>> kennzahlen;
    Currency koreBudget;
    int16_t koreMonat = 0;
    // Keyed by the source's label; the flag is the source's fUmlegen, the vector its targets.
    std::map<QString, std::pair<bool, std::vector<TZiel>>> umlagen;
    int ziele = 0;
    QString log;
    QByteArray falsch;
    // The lambda works while the program is up. An ASSERT failing in it leaves the lambda only, so
    // what later checks need is stored in the variables captured by reference.
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  von = AktBuchungsJahr->LVon_Datum().ToDate();
                  bis = AktBuchungsJahr->LBis_Datum().ToDate();
                  // Account 6200 must come with the new client's chart of accounts, otherwise both
                  // budget lines would be refused for a reason this test does not mean.
                  ASSERT_NE(KontoWoPB(QStringLiteral("6200")), nullptr);
                  kostenstammdaten();
                  QString nation;
                  {
                      // The VAT-return lines need a nation code, and the first one stored is
                      // taken, so the test does not depend on a particular country.
                      TBaseNation n;
                      n.GetPB()->SetStatusFilter({4, 9});
                      n.GetPB()->First();
                      ASSERT_EQ(n.GetPB()->status(), 0);
                      nation = n.LCode().trimmed();
                  }
                  const auto tag = [](QDate d) { return d.toString(QStringLiteral("dd.MM.yyyy")); };
                  // Fills two fields of the allocation lines at once, the year and the month, here
                  // the first of the fiscal year.
                  const QString jahrMonat = QStringLiteral("%1;%2").arg(von.year()).arg(von.month());
                  // Refused because it names a cost centre and a cost object as target, KS2 and
                  // KT1. The next test shows the same reason for a line that names neither:
                  // exactly one is wanted.
                  const QByteArray umlageFalsch =
                      StrToAnsi(QStringLiteral("Umlage;Falsch;") + jahrMonat + QStringLiteral(";KS1;KA1;;1;KS2;KT1;10,00\r\n"));
                  // Fails on the account number, which must not exist in the chart. Its other
                  // fields are those of a valid yearly budget, so nothing else explains the
                  // refusal.
                  const QByteArray budgetFalsch = StrToAnsi(QStringLiteral("Konto-Budget;99999;") + tag(bis) + QStringLiteral(";TRUE;;;100,00\r\n"));
                  // A code that is no number is left out, and a VAT-return code needs one.
                  const QByteArray uvaFalsch = StrToAnsi(QStringLiteral("Uva;%1;1;X;%1;1;Ohne Code\r\n").arg(nation));
                  // Joined in the order the lines have in the import file, because the error file
                  // is compared with this byte for byte.
                  falsch = uvaFalsch + umlageFalsch + budgetFalsch;
                  // The six lines to be taken. For the budgets, TRUE spreads the amount over the
                  // year, and FALSE puts it into the month of the date that follows; any day of
                  // that month will do, so a year from 1 January gets 15 March for its third
                  // month.
                  const QString text =
                      QStringLiteral("Uva;%1;1;777;%1;1;Kennzahl 777\r\n").arg(nation)
                      // A yearly account budget, then a monthly one replacing the third month's.
                      + QStringLiteral("Konto-Budget;6200;") + tag(bis) + QStringLiteral(";TRUE;;;1000,00;;;;;\r\n")
                      + QStringLiteral("Konto-Budget;6200;") + tag(bis) + QStringLiteral(";FALSE;") + tag(von.addMonths(2).addDays(14))
                      + QStringLiteral(";;250,00\r\n")
                      // A cost budget of the second month for a cost centre.
                      + QStringLiteral("Kore-Budget;KA1;KS1;;;FALSE;") + tag(von.addMonths(1).addDays(9)) + QStringLiteral(";;500,00\r\n")
                      // An allocation by percentage to a cost centre, a charge-off by amount to a cost object.
                      + QStringLiteral("Umlage;Miete;") + jahrMonat + QStringLiteral(";KS1;KA1;;1;KS2;;40,00\r\n")
                      + QStringLiteral("Umlage;Abrechnung;") + jahrMonat + QStringLiteral(";KS1;KA1;;0;;KT1;125,50\r\n");
                  const QByteArray inhalt = StrToAnsi(text) + umlageFalsch + budgetFalsch;
                  // The refused code as the file's second line.
                  const qsizetype erste = inhalt.indexOf('\n') + 1;
                  qktest::writeAll(datei, inhalt.left(erste) + uvaFalsch + inhalt.mid(erste));
                  ASSERT_NO_FATAL_FAILURE(stapelLaufen(main, datei, QStringLiteral("STD_Format")));
                  log = logText(main);

                  // Starts at the first of the month so that adding months cannot skip a short
                  // one, and includes the month in which the year ends.
                  for (QDate m(von.year(), von.month(), 1); m <= bis; m = m.addMonths(1))
                      if (const auto b = monatsBudget("6200", m))
                          budgets[m] = *b;
                  TUVADetail u;
                  u.GetPB()->SetStatusFilter({4, 9});
                  // The whole table is walked and only the two labels typed here are kept, since
                  // it may hold other codes. A record written for the refused line would appear as
                  // a second entry.
                  for (u.GetPB()->First(); u.GetPB()->status() == 0; u.GetPB()->Next())
                      if (u.LBezeichnung().trimmed() == QLatin1String("Kennzahl 777") || u.LBezeichnung().trimmed() == QLatin1String("Ohne Code"))
                          kennzahlen.emplace_back(u.LBezeichnung().trimmed(), u.fCode);
                  TBaseKoreSaldoMonat ks;
                  ks.GetPB()->SetStatusFilter({4, 9});
                  for (ks.GetPB()->First(); ks.GetPB()->status() == 0; ks.GetPB()->Next())
                      if (ks.fKst_ID == ks1 && ks.fKoart_ID == ka1) {
                          // Added up, not assigned: a second record for the same cost centre and
                          // type would turn the expected 500.00 into a larger sum.
                          koreBudget += Currency(ks.fBudget_1);
                          koreMonat = ks.fMonat;
                      }
                  TBaseWaelzenUmlegenVon v;
                  v.GetPB()->SetStatusFilter({4, 9});
                  for (v.GetPB()->First(); v.GetPB()->status() == 0; v.GetPB()->Next()) {
                      // The access creates the entry even for a source without targets, so a
                      // source left behind by the refused allocation would raise the map's size to
                      // 3.
                      auto& [umlegen, liste] = umlagen[v.LBezeichnung().trimmed()];
                      umlegen = v.fUmlegen;
                      EXPECT_EQ(v.fKostenstelle_ID, ks1);
                      EXPECT_EQ(v.fKostenart_ID, ka1);
                      TBaseWaelzenUmlegenNach n;
                      n.GetPB()->SetStatusFilter({4, 9});
                      for (n.GetPB()->First(); n.GetPB()->status() == 0; n.GetPB()->Next())
                          if (n.fVon_ID == v.fID)
                              liste.push_back({n.fKostenstelle_ID, n.fKostentraeger_ID, Currency(n.fBetrag_1), Currency(n.fProzent)});
                  }
                  TBaseWaelzenUmlegenNach n;
                  n.GetPB()->SetStatusFilter({4, 9});
                  // Counts every target, including one whose source does not exist, which the walk
                  // above, going from source to target, would never reach.
                  for (n.GetPB()->First(); n.GetPB()->status() == 0; n.GetPB()->Next())
                      ++ziele;
              }),
              0);

    // The yearly budget over the fiscal year's months, computed apart: a rounded rate each, the
    // last month the rest; the monthly line replaced the third month's.
    int monate = 0;
    for (QDate m(von.year(), von.month(), 1); m <= bis; m = m.addMonths(1))
        ++monate;
    // The monthly line goes to the third month; a shorter fiscal year would put that budget
    // outside the year.
    ASSERT_GT(monate, 2);
    const Currency jahr = Currency::FromString(QStringLiteral("1000.00"));
    // Rounded in whole cents. For 12 months, 100000 / 12 = 8333.33 becomes 8333 and so 83.33; the
    // last month then gets 1000.00 - 11 * 83.33 = 83.37.
    const Currency rate = Currency::FromDouble(std::round(100000.0 / monate) / 100.0);
    std::map<QDate, Currency> erwartet;
    for (int i = 0; i < monate; ++i)
        erwartet[QDate(von.year(), von.month(), 1).addMonths(i)] = i + 1 < monate ? rate : jahr - rate * (monate - 1);
    // Only this month changes. The last month keeps the rest computed from the yearly amount, so
    // the months no longer add up to 1000.00.
    erwartet[QDate(von.year(), von.month(), 1).addMonths(2)] = Currency::FromString(QStringLiteral("250.00"));
    EXPECT_EQ(budgets, erwartet);

    EXPECT_EQ(kennzahlen, (std::vector<std::pair<QString, int32_t>> {{QStringLiteral("Kennzahl 777"), 777}})) << "nothing of the refused code";
    EXPECT_EQ(koreBudget, Currency::FromString(QStringLiteral("500.00")));
    EXPECT_EQ(koreMonat, von.addMonths(1).month());

    // Checked before the lookups below, because operator[] would add an entry for a missing label
    // and distort the size.
    ASSERT_EQ(umlagen.size(), 2u) << "the refused allocation left no source";
    EXPECT_TRUE(umlagen[QStringLiteral("Miete")].first) << "a cost centre as target allocates";
    ASSERT_EQ(umlagen[QStringLiteral("Miete")].second.size(), 1u);
    const TZiel miete = umlagen[QStringLiteral("Miete")].second[0];
    EXPECT_EQ(miete.kst, ks2);
    EXPECT_EQ(miete.ktr, 0);
    // The share lands in the field its kind selects. Miete has a 1 before the target and its 40,00
    // is a percentage, Abrechnung has a 0 and its 125,50 an amount; the other field stays zero.
    EXPECT_EQ(miete.prozent, Currency::FromString(QStringLiteral("40")));
    EXPECT_EQ(miete.betrag, Currency());
    EXPECT_FALSE(umlagen[QStringLiteral("Abrechnung")].first) << "a cost object as target charges off";
    ASSERT_EQ(umlagen[QStringLiteral("Abrechnung")].second.size(), 1u);
    const TZiel abrechnung = umlagen[QStringLiteral("Abrechnung")].second[0];
    EXPECT_EQ(abrechnung.kst, 0);
    EXPECT_EQ(abrechnung.ktr, kt1);
    EXPECT_EQ(abrechnung.betrag, Currency::FromString(QStringLiteral("125.50")));
    EXPECT_EQ(ziele, 2) << "the refused allocation left no target";

    EXPECT_EQ(qktest::readAll(ordner + QStringLiteral("/Saetze.ERR")), falsch) << "the refused lines as the file had them";
    // Each refused line named in the log with its line of the file and the reason.
    const auto gemeldet = [&](int zeile, const QString& grund) {
        for (const QString& l : log.split(u'\n'))
            if (l.startsWith(QStringLiteral("Saetze.txt: Zeile: %1 ").arg(zeile)) && l.endsWith(grund))
                return true;
        return false;
    };
    EXPECT_TRUE(gemeldet(2, QStringLiteral("'Code' darf nicht leer sein."))) << log.toStdString();
    EXPECT_TRUE(gemeldet(8, QStringLiteral("Kst/Ktr bei Umlegen/Wälzen falsch!"))) << log.toStdString();
    EXPECT_TRUE(gemeldet(9, QStringLiteral("Konto nicht gefunden!"))) << log.toStdString();
}

// The rules of the budget and allocation lines, one line each: a second cost budget of the same
// month replaces the first, a cost object alone carries a cost budget, a factor allocates by
// factor; a line without what it needs, with a share that is no number or a month outside the
// fiscal year is refused with its reason and writes nothing.
TEST_F(StandardformatSaetze, EachBudgetAndAllocationLineIsTakenOrRefusedWithItsReason)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("std"));
    QDir().mkpath(ordner);
    const QString datei = ordner + QStringLiteral("/Regeln.txt");
    struct TFall {
        QString zeile;
        QString grund; // empty: taken
    };
    std::vector<TFall> faelle;
    QString log;
    std::map<std::pair<int32_t, int32_t>, std::pair<int16_t, Currency>> koreBudgets; // (kst, ktr) -> month, budget
    int koreZeilen = 0;
    // Reuses TZiel, with prozent holding the factor this time.
    std::map<QString, TZiel> ziele;
    int quellen = 0;
    std::map<QDate, Currency> budgets;
    QDate von;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  von = AktBuchungsJahr->LVon_Datum().ToDate();
                  const QDate bis = AktBuchungsJahr->LBis_Datum().ToDate();
                  kostenstammdaten();
                  const auto tag = [](QDate d) { return d.toString(QStringLiteral("dd.MM.yyyy")); };
                  const QString jm = QStringLiteral("%1;%2").arg(von.year()).arg(von.month());
                  const QString april = tag(von.addMonths(3).addDays(3));
                  // Twelve lines, five taken and seven refused. The first two must keep their
                  // order, since the later budget has to win. The tenth has a share but an empty
                  // target, the last ends before the target fields, and each gets its own reason.
                  faelle = {
                      {QStringLiteral("Kore-Budget;KA1;KS1;;;FALSE;") + april + QStringLiteral(";;70,00"), QString()},
                      {QStringLiteral("Kore-Budget;KA1;KS1;;;FALSE;") + april + QStringLiteral(";;30,50"), QString()},
                      {QStringLiteral("Kore-Budget;KA1;;KT1;;FALSE;") + april + QStringLiteral(";;12,34"), QString()},
                      {QStringLiteral("Kore-Budget;;KS1;;;FALSE;") + april + QStringLiteral(";;1,00"), QStringLiteral("Kostenart nicht gefunden!")},
                      {QStringLiteral("Kore-Budget;KA1;;;;FALSE;") + april + QStringLiteral(";;1,00"),
                       QStringLiteral("Kostenstelle und Kostenträger nicht gefunden!")},
                      {QStringLiteral("Kore-Budget;KA1;KS2;;;FALSE;") + april, QStringLiteral("Betrag falsch?!")},
                      {QStringLiteral("Konto-Budget;6200;") + tag(bis) + QStringLiteral(";FALSE;") + tag(bis.addDays(1)) + QStringLiteral(";;5,00"),
                       QStringLiteral("liegt nicht im Buchungsjahr %1 - %2!").arg(tag(von), tag(bis))},
                      {QStringLiteral("Konto-Budget;6200;") + tag(bis) + QStringLiteral(";FALSE;") + tag(von) + QStringLiteral(";;;;;;;77,77"),
                       QString()},
                      {QStringLiteral("Umlage;Faktor;") + jm + QStringLiteral(";KS1;KA1;;2;KS2;;1,5"), QString()},
                      {QStringLiteral("Umlage;Ohne;") + jm + QStringLiteral(";KS1;KA1;;1;;;10,00"), QStringLiteral("Kst/Ktr bei Umlegen/Wälzen falsch!")},
                      {QStringLiteral("Umlage;Text;") + jm + QStringLiteral(";KS1;KA1;;1;KS2;;zehn"), QStringLiteral("'zehn' ist kein gültiger Gleitkommawert")},
                      {QStringLiteral("Umlage;Ohne Ziel;") + jm + QStringLiteral(";KS1;KA1;;1"), QStringLiteral("Unerwarteter Fehler bei Umlegen!")},
                  };
                  QByteArray inhalt;
                  for (const TFall& f : faelle)
                      inhalt += StrToAnsi(f.zeile) + "\r\n";
                  qktest::writeAll(datei, inhalt);
                  ASSERT_NO_FATAL_FAILURE(stapelLaufen(main, datei, QStringLiteral("STD_Format")));
                  log = logText(main);

                  TBaseKoreSaldoMonat ks;
                  ks.GetPB()->SetStatusFilter({4, 9});
                  for (ks.GetPB()->First(); ks.GetPB()->status() == 0; ks.GetPB()->Next())
                      if (ks.fKoart_ID == ka1 && (ks.fBudget_1 != Currency() || ks.fBudget_2 != Currency())) {
                          // Counted apart from the map, in which two records of the same cost
                          // centre and object would fall together and hide a budget that was added
                          // instead of replaced.
                          ++koreZeilen;
                          koreBudgets[{ks.fKst_ID, ks.fKtr_ID}] = {ks.fMonat, Currency(ks.fBudget_1)};
                      }
                  TBaseWaelzenUmlegenVon v;
                  v.GetPB()->SetStatusFilter({4, 9});
                  for (v.GetPB()->First(); v.GetPB()->status() == 0; v.GetPB()->Next()) {
                      // Counted before the targets are looked up, so a source without any target
                      // is seen too.
                      ++quellen;
                      TBaseWaelzenUmlegenNach n;
                      n.GetPB()->SetStatusFilter({4, 9});
                      for (n.GetPB()->First(); n.GetPB()->status() == 0; n.GetPB()->Next())
                          if (n.fVon_ID == v.fID)
                              ziele[v.LBezeichnung().trimmed()] = {n.fKostenstelle_ID, n.fKostentraeger_ID, Currency(n.fBetrag_1), Currency(n.fFaktor)};
                  }
                  for (QDate m(von.year(), von.month(), 1); m <= bis; m = m.addMonths(1))
                      if (const auto b = monatsBudget("6200", m); b && *b != Currency())
                          budgets[m] = *b;
              }),
              0);

    // The refused lines in the error file, each named in the log with its reason.
    QList<QByteArray> abgelehnt;
    for (size_t i = 0; i < faelle.size(); ++i) {
        if (faelle[i].grund.isEmpty())
            continue;
        // Kept without the line end, which is why the lines read from the error file are trimmed
        // before the comparison.
        abgelehnt << StrToAnsi(faelle[i].zeile);
        bool gemeldet = false;
        for (const QString& l : log.split(u'\n'))
            gemeldet = gemeldet || (l.startsWith(QStringLiteral("Regeln.txt: Zeile: %1 ").arg(i + 1)) && l.endsWith(faelle[i].grund));
        EXPECT_TRUE(gemeldet) << faelle[i].zeile.toStdString() << "\n" << log.toStdString();
    }
    QList<QByteArray> imFehler = qktest::readAll(ordner + QStringLiteral("/Regeln.ERR")).split('\n');
    for (QByteArray& z : imFehler)
        z = z.trimmed();
    // The split leaves an empty piece after the last line end, which is no refused line.
    imFehler.removeAll(QByteArray());
    // Both sides are sorted, so the order in the error file does not matter here, while a missing,
    // additional or doubled line still fails.
    std::sort(imFehler.begin(), imFehler.end());
    std::sort(abgelehnt.begin(), abgelehnt.end());
    EXPECT_EQ(imFehler, abgelehnt);

    const int april = von.addMonths(3).month();
    // One record for KS1 without a cost object and one for KT1 without a cost centre.
    EXPECT_EQ(koreZeilen, 2) << "the second budget of the month replaced the first; the refused ones wrote none";
    // 30.50 and not 100.50: the second line replaces the 70.00 and does not add to it.
    EXPECT_EQ(koreBudgets[std::make_pair(ks1, 0)], std::make_pair(int16_t(april), Currency::FromString(QStringLiteral("30.50"))));
    EXPECT_EQ(koreBudgets[std::make_pair(0, kt1)], std::make_pair(int16_t(april), Currency::FromString(QStringLiteral("12.34"))));
    // Only the home amount given: it is the budget.
    EXPECT_EQ(budgets, (std::map<QDate, Currency> {{QDate(von.year(), von.month(), 1), Currency::FromString(QStringLiteral("77.77"))}}));
    // Only "Faktor" is taken; "Ohne", "Text" and "Ohne Ziel" must not leave a source even though
    // their source fields are valid.
    EXPECT_EQ(quellen, 1) << "the refused allocations left no source";
    EXPECT_EQ(ziele[QStringLiteral("Faktor")].kst, ks2);
    EXPECT_EQ(ziele[QStringLiteral("Faktor")].prozent, Currency::FromString(QStringLiteral("1.5"))) << "the factor";
    // The kind 2 puts the 1,5 into the factor alone, so the amount stays zero.
    EXPECT_EQ(ziele[QStringLiteral("Faktor")].betrag, Currency());
}
