// A support session takes a BMD accounting's open items and account balances over into a client
// through "&Extras" > "&Import" (entries shown in the service mode): the items become open-item
// headers without postings, the balances opening balances and month turnovers; both checked
// against sums made from the file here, a second run doubling nothing, bad files writing nothing.

#include "app/program/tests/ErsterMonat.h"

#include "app/services/FProtokollD.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include <QtCore/QScopeGuard>

#include <map>

namespace {

using namespace erstermonat;

class BmdFibuUebernahme : public ErsterTag { };

const auto kIntern = [] { return qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; }); };

int32_t kontoID(const QString& nr)
{
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(nr);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 && k.LKtonr().trimmed() == nr ? int32_t(k.fID) : 0;
}

struct TPosten {
    QString nummer;
    int32_t belegart = 0;
    Currency offen;
    int bewegungen = 0;
    bool operator<(const TPosten& o) const { return nummer < o.nummer; }
};

// The open items of an account, read apart from the import.
std::vector<TPosten> posten(const QString& nr)
{
    std::vector<TPosten> r;
    const int32_t id = kontoID(nr);
    TOPHeader o;
    o.GetPB()->SetStatusFilter({4, 9});
    for (o.GetPB()->First(); id != 0 && o.GetPB()->status() == 0; o.GetPB()->Next()) {
        if (o.fKonto_ID != id)
            continue;
        TPosten p {o.LOP_Nummer().trimmed(), o.fBelegart_ID, {}, 0};
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            if (b.fOPHeader_ID == o.fID) {
                ++p.bewegungen;
                p.offen = p.offen + Currency(b.fBetrag);
            }
        r.push_back(p);
    }
    std::sort(r.begin(), r.end());
    return r;
}

int32_t belegart(const char* matchcode)
{
    TBaseBelegart b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        if (b.LBezeichnung().trimmed() == QLatin1String(matchcode))
            return b.fID;
    return 0;
}

int journalZeilen()
{
    int n = 0;
    TBaseKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
        ++n;
    return n;
}

const QStringList kOPMenue {QStringLiteral("&Extras"), QStringLiteral("&Import"), QStringLiteral("OP aus BMD-Fibu (ohne EB!)...")};
const QStringList kSaldenMenue {QStringLiteral("&Extras"), QStringLiteral("&Import"), QStringLiteral("Salden aus BMD-Fibu...")};

} // namespace

// Twelve missing partner accounts are asked for as ten numbers, CR LF and the last two; "Nein"
// writes nothing. "Ja" creates customers ("2…") and vendors with their addresses, and the items
// come in with "AR" at +amount and "ER" at -amount; a second line of one item adds to it, a zero
// amount makes no item. Running the same list again leaves every item as it was.
TEST_F(BmdFibuUebernahme, OpenItemsComeInWithoutPostingsAndASecondRunDoublesNothing)
{
    ASSERT_NO_FATAL_FAILURE(imServiceModus());
    const auto intern = kIntern();
    const QString datei = tmp.file(QStringLiteral("op.txt"));
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  // Fields: account, name 1-3, postcode, city, street, item number, date, value
                  // date, 10, 11, currency, 13, amount.
                  QByteArray inhalt =
                      "200001,\"Alpha GmbH\",\"Abt. \"\"Nord\"\"\",,1010,Wien,\"Ring 1\",R1,15.01.2026,15.02.2026,,,EUR,,\"120,00\"\r\n"
                      "200001 \"Alpha GmbH\" \"\" \"\" 1010 Wien \"Ring 1\" R1 15.01.2026 15.02.2026 x x EUR x -20.50\r\n"
                      "300001,\"Lieferant Beta\",,,4020,Linz,\"Hafen 2\",E7,03.02.2026,03.03.2026,,,EUR,,\"100,00\"\r\n"
                      "kurz,nur,sieben,Felder,hier,und,da\r\n";
                  for (int i = 2; i <= 11; ++i)
                      inhalt += QStringLiteral("2000%1,\"Kunde %1\",,,1010,Wien,,,,,,,EUR,,0\r\n").arg(i, 2, 10, QChar(u'0')).toLatin1();
                  qktest::writeAll(datei, inhalt);
                  QString fehlend = QStringLiteral("200001,300001,");
                  for (int i = 2; i <= 11; ++i) {
                      fehlend += QStringLiteral("2000%1,").arg(i, 2, 10, QChar(u'0'));
                      if (i == 9)
                          fehlend += QStringLiteral("\r\n");
                  }
                  ASSERT_EQ(kontoID(QStringLiteral("200001")), 0);
                  const int zeilenVorher = journalZeilen();

                  ui.services.ExpectFileDialog(datei);
                  ui.services.ExpectMessage(fehlend + QStringLiteral("\r\nFehlende Anlegen?"), mrNo);
                  ui.services.ExpectMessage(QStringLiteral("Nicht gefundenen Konton: ") + fehlend, mrOk);
                  menue(main, kOPMenue);
                  QApplication::processEvents();
                  ASSERT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_EQ(kontoID(QStringLiteral("200001")), 0) << "declined: no account made";
                  EXPECT_EQ(kontoID(QStringLiteral("200011")), 0);

                  ui.services.ExpectFileDialog(datei);
                  ui.services.ExpectMessage(QStringLiteral("Fehlende Anlegen?"), mrYes);
                  ui.services.ExpectMessage(QStringLiteral("2 offene Posten angelegt, 12 Konten angelegt."), mrOk);
                  menue(main, kOPMenue);
                  QApplication::processEvents();
                  ASSERT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();

                  for (int i = 1; i <= 11; ++i)
                      EXPECT_NE(kontoID(QStringLiteral("2000%1").arg(i, 2, 10, QChar(u'0'))), 0) << i;
                  {
                      TKunde k;
                      k.GetPB()->SetStatusFilter({4, 9});
                      k.SetKeyKtonr(QStringLiteral("200001"));
                      k.GetPB()->Curr();
                      ASSERT_EQ(k.GetPB()->status(), 0) << "200001 is a customer";
                      TAdresse a;
                      a.GetPB()->SetStatusFilter({4, 9});
                      a.SetKeyID(k.fAdresse_ID);
                      a.GetPB()->Curr();
                      ASSERT_EQ(a.GetPB()->status(), 0);
                      EXPECT_EQ(a.LFirmenname_1().trimmed(), QStringLiteral("Alpha GmbH"));
                      EXPECT_EQ(a.LFirmenname_2().trimmed(), QStringLiteral("Abt. \"Nord\""));
                      EXPECT_EQ(a.LMatchcode().trimmed(), QStringLiteral("ALPHA GMBH"));
                      EXPECT_EQ(a.LOrt().trimmed(), QStringLiteral("Wien"));
                      EXPECT_EQ(a.LStrasse().trimmed(), QStringLiteral("Ring 1"));
                      EXPECT_EQ(a.LNummer().trimmed(), QStringLiteral("200001"));
                      EXPECT_TRUE(bool(a.fIst_Kunde));
                  }
                  {
                      TLieferant l;
                      l.GetPB()->SetStatusFilter({4, 9});
                      l.SetKeyKtonr(QStringLiteral("300001"));
                      l.GetPB()->Curr();
                      ASSERT_EQ(l.GetPB()->status(), 0) << "300001 is a vendor";
                      EXPECT_EQ(int(l.fPreisliste), 1);
                  }
                  const auto erwartet = [&] {
                      // 120,00 - 20,50 on the customer's item; the vendor's 100,00 negated.
                      const std::vector<TPosten> k = posten(QStringLiteral("200001"));
                      ASSERT_EQ(k.size(), 1u);
                      EXPECT_EQ(k[0].nummer, QStringLiteral("R1"));
                      EXPECT_EQ(k[0].belegart, belegart("AR"));
                      EXPECT_EQ(k[0].offen, betrag("99.50"));
                      EXPECT_EQ(k[0].bewegungen, 2);
                      const std::vector<TPosten> l = posten(QStringLiteral("300001"));
                      ASSERT_EQ(l.size(), 1u);
                      EXPECT_EQ(l[0].nummer, QStringLiteral("E7"));
                      EXPECT_EQ(l[0].belegart, belegart("ER"));
                      EXPECT_EQ(l[0].offen, betrag("-100"));
                      EXPECT_EQ(l[0].bewegungen, 1);
                      EXPECT_TRUE(posten(QStringLiteral("200002")).empty()) << "an amount of 0 is no item";
                  };
                  ASSERT_NO_FATAL_FAILURE(erwartet());
                  EXPECT_EQ(journalZeilen(), zeilenVorher) << "nothing is posted";
                  EXPECT_EQ(saldo("200001"), Currency());

                  // The same list again: every account is there, so no question; both items stay.
                  ui.services.ExpectFileDialog(datei);
                  ui.services.ExpectMessage(QStringLiteral("0 offene Posten angelegt, 3 bereits vorhandene Posten übersprungen."), mrOk);
                  menue(main, kOPMenue);
                  QApplication::processEvents();
                  ASSERT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  ASSERT_NO_FATAL_FAILURE(erwartet());

                  // A list whose third line holds no amount stops at that line; its first line's
                  // new account and item are not written either.
                  qktest::writeAll(datei, QByteArray("200050,\"Gamma\",,,1010,Wien,,R9,10.01.2026,10.01.2026,,,EUR,,\"10,00\"\r\n"
                                                     "200001,\"Alpha GmbH\",,,1010,Wien,,R2,11.01.2026,11.01.2026,,,EUR,,5\r\n"
                                                     "200001,\"Alpha GmbH\",,,1010,Wien,,R3,12.01.2026,12.01.2026,,,EUR,,zehn\r\n"));
                  ui.services.ExpectFileDialog(datei);
                  ui.services.ExpectMessage(QStringLiteral("op.txt Zeile 3: Feld 14: \"zehn\" ist kein gültiger Betrag"), mrOk);
                  menue(main, kOPMenue);
                  QApplication::processEvents();
                  ASSERT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_EQ(kontoID(QStringLiteral("200050")), 0);
                  ASSERT_NO_FATAL_FAILURE(erwartet());
              }),
              0);
}

// A balance list becomes opening balances against the company's opening-balance account and
// month turnovers against "9999": each account's balance is its debits less its credits in the
// file, blanks in numbers are read over, and 4711 is found as 004711. A line cut short stops the
// run before anything is booked.
TEST_F(BmdFibuUebernahme, ABalanceListBooksOpeningBalancesAndMonthTurnoversThatAddUpToTheFile)
{
    ASSERT_NO_FATAL_FAILURE(imServiceModus());
    const auto intern = kIntern();
    const QString datei = tmp.file(QStringLiteral("salden.csv"));
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(firmenStamm, nullptr);
                  ASSERT_NE(firmenStamm->fEB_Konto_ID, 0);
                  // The transit account, a six-digit account of the old books and the document type
                  // of opening balances, as the user keeps them.
                  gebucht([] {
                      TBelegart eb;
                      eb.Init();
                      eb.fCode = 9;
                      eb.SBezeichnung(QStringLiteral("EB"));
                      eb.fUm_Und_Nachbuchungen = true;
                      eb.GetPB()->Insert();
                      ASSERT_EQ(eb.GetPB()->status(), 0);
                      for (const auto& [nr, text] : {std::pair {"9999", "Transit"}, std::pair {"004711", "Sparbuch"}}) {
                          TSachkonto s;
                          s.Init();
                          s.SKtonr(QString::fromLatin1(nr));
                          s.SBezeichnung(QString::fromLatin1(text));
                          s.SArt_Nr(saBestand);
                          s.GetPB()->Insert();
                          ASSERT_EQ(s.GetPB()->status(), 0) << nr;
                      }
                  });
                  // Per account its fields 2 to 27 by position: opening debit and credit, then
                  // debit and credit of each month; the others empty.
                  struct TZeile {
                      const char* konto;
                      std::map<int, const char*> werte;
                  };
                  const TZeile zeilen[] = {
                      {"2800", {{2, "0"}, {3, "500,00"}, {4, "1.000,00"}, {7, "80,00"}, {26, "0,01"}}},
                      {"4711", {{2, "250,50"}, {8, "12,34"}, {27, "0,99"}}},
                      {"4000", {{5, "1 200,00"}}},
                      {"8888", {{2, "5,00"}}},
                  };
                  QByteArray inhalt = "Konto;Bezeichnung\r\n";
                  std::map<QString, Currency> erwartet;
                  Currency transit;
                  for (const TZeile& z : zeilen) {
                      QByteArray l = QByteArray(z.konto) + ";Text";
                      Currency s;
                      for (int i = 2; i <= 27; ++i) {
                          const char* w = z.werte.contains(i) ? z.werte.at(i) : "";
                          l += ';';
                          l += w;
                          const QString t = QString::fromLatin1(w).remove(u'.').remove(u' ').replace(u',', u'.');
                          const Currency c = t.isEmpty() ? Currency() : Currency::FromString(t);
                          const bool soll = i % 2 == 0;
                          s = s + (soll ? c : -c);
                          if (i >= 4 && QLatin1String(z.konto) != QLatin1String("8888"))
                              transit = transit + (soll ? -c : c);
                      }
                      erwartet[QString::fromLatin1(z.konto)] = s;
                      inhalt += l + "\r\n";
                  }
                  std::map<QString, Currency> vorher;
                  for (const char* k : {"2800", "004711", "4000", "9999"})
                      vorher[QString::fromLatin1(k)] = saldo(k);

                  // Cut short: 20 fields in the second line.
                  QByteArray kurz = inhalt;
                  const qsizetype zweite = kurz.indexOf("\r\n") + 2;
                  kurz.insert(zweite, "2700;Kassa;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15;16;17;18\r\n");
                  qktest::writeAll(datei, kurz);
                  ui.services.ExpectFileDialog(datei);
                  ui.services.ExpectMessage(QStringLiteral("salden.csv Zeile 2: Die Zeile hat 20 statt 28 Felder"), mrOk);
                  menue(main, kSaldenMenue);
                  QApplication::processEvents();
                  ASSERT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("salden.imp"))));
                  for (const auto& [k, v] : vorher)
                      EXPECT_EQ(saldo(k.toLatin1().constData()), v) << k.toStdString();

                  qktest::writeAll(datei, inhalt);
                  // Two opening balances and six month turnovers, each a voucher of its own.
                  ui.services.ExpectFileDialog(datei);
                  ui.services.ExpectMessage(QStringLiteral("Import beendet: 8 Belege gebucht."), mrOk);
                  menue(main, kSaldenMenue);
                  QApplication::processEvents();
                  ASSERT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  const auto pruefen = [&] {
                  EXPECT_EQ(saldo("2800") - vorher[QStringLiteral("2800")], erwartet[QStringLiteral("2800")]);
                  EXPECT_EQ(saldo("004711") - vorher[QStringLiteral("004711")], erwartet[QStringLiteral("4711")]);
                  EXPECT_EQ(saldo("4000") - vorher[QStringLiteral("4000")], erwartet[QStringLiteral("4000")]);
                  EXPECT_EQ(saldo("9999") - vorher[QStringLiteral("9999")], transit);
                  EXPECT_EQ(erwartet[QStringLiteral("2800")], betrag("-500") + betrag("1000") - betrag("80") + betrag("0.01"));
                  EXPECT_EQ(kontoID(QStringLiteral("8888")), 0) << "a missing account is skipped";
                  };
                  pruefen();
                  // The same list again: the booking import knows its vouchers and books none twice;
                  // its protocol names the vouchers it skipped.
                  int uebersprungen = 0;
                  ui.services.ExpectFileDialog(datei);
                  ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* f) {
                      auto* p = static_cast<TfmProtokollD*>(f);
                      uebersprungen = p->edAnz->text().trimmed().toInt();
                      p->SetModalResult(mrOk);
                  });
                  ui.services.ExpectMessage(QStringLiteral("Import beendet: 0 Belege gebucht, 8 bereits importierte Belege übersprungen."), mrOk);
                  menue(main, kSaldenMenue);
                  QApplication::processEvents();
                  ASSERT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  pruefen();
                  EXPECT_EQ(uebersprungen, 8);
              }),
              0);
}
