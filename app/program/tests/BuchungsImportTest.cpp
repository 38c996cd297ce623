// A booking file of the intermediate format imported through "Extras > Import > mit
// Veltara-Schnittstelle..." of the program the first start made: vouchers with VAT and a split
// posted, each account's balance equal to the sums computed here from the lines written; refused
// vouchers in "Fehlerhaft" with their log, the source in "orig"; the same file again posts
// nothing twice; the corrected rejects offered and posted by the next import.

#include "app/program/tests/ErsterMonat.h"

#include "app/bookingimport/BuchungsImport.h"
#include "app/bookingimport/VtlBewImpLine.h"
#include "app/services/FProtokollD.h"
#include "app/services/ProtokollBroadcast.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlUVAKopf.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/services/VOZeraMgr.h"

#include <map>

using namespace erstermonat;

namespace {

using F = TVtlBewImpLine;

struct TZeile {
    const char* belegart;
    const char* belegnr;
    const char* belegID;
    int tag;
    const char* soll;
    const char* haben;
    const char* brutto;
    const char* mwst; // empty: from the rate
    const char* prozent;
    const char* text;
};

QByteArray zeile(const TZeile& z, int lfnd, const QDate& monat, const std::function<void(TVtlBewImpLine&)>& dazu = {})
{
    TVtlBewImpLine l;
    l.Setze(F::Satzart, QStringLiteral("J"));
    l.Setze(F::Lfnd_Nr, QString::number(lfnd));
    l.Setze(F::Belegdatum, monat.addDays(z.tag - 1).toString(QStringLiteral("dd.MM.yyyy")));
    l.Setze(F::Belegart, QString::fromLatin1(z.belegart));
    l.Setze(F::Belegnummer, QString::fromLatin1(z.belegnr));
    l.Setze(F::Beleg_ID, QString::fromLatin1(z.belegID));
    l.Setze(F::Soll_Konto, QString::fromLatin1(z.soll));
    l.Setze(F::Haben_Konto, QString::fromLatin1(z.haben));
    l.Setze(F::Brutto, QString::fromLatin1(z.brutto));
    l.Setze(F::Mwst, QString::fromLatin1(z.mwst));
    l.Setze(F::Mwst_Prozent, QString::fromLatin1(z.prozent));
    l.Setze(F::Buchungstext, QString::fromUtf8(z.text));
    if (dazu)
        dazu(l);
    return StrToAnsi(l.AsString()) + "\r\n";
}

// The tax a gross amount holds at the rate, to the cent with half a cent away from zero; in
// whole ten-thousandths, computed apart from the program.
int64_t steuerRaw(int64_t bruttoRaw, int prozent)
{
    const __int128 n = __int128(bruttoRaw) * prozent;
    const __int128 d = __int128(100 + prozent) * 100;
    const __int128 cent = n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d));
    return int64_t(cent * 100);
}

// Debit positive, credit negative, by account: what the lines of posted vouchers make of the
// balances (the tax side gets the net amount, the tax goes to the tax account, which is not
// tracked here).
std::map<QString, Currency> erwarteteSalden(const std::vector<TZeile>& zeilen)
{
    std::map<QString, Currency> s;
    for (const TZeile& z : zeilen) {
        // The books hold cents: half a cent of the file goes up.
        const int64_t roh = Currency::FromString(QString::fromLatin1(z.brutto)).Raw();
        const Currency brutto = Currency::FromRaw((roh >= 0 ? (roh + 50) / 100 : -((-roh + 50) / 100)) * 100);
        const int p = QString::fromLatin1(z.prozent).toInt();
        const Currency mwst = *z.mwst ? Currency::FromString(QString::fromLatin1(z.mwst))
                            : p ? Currency::FromRaw(steuerRaw(brutto.Raw(), p))
                                : Currency();
        const bool steuerSoll = QByteArray(z.soll).startsWith('5') || QByteArray(z.soll).startsWith('7');
        s[QString::fromLatin1(z.soll)] += steuerSoll ? brutto - mwst : brutto;
        s[QString::fromLatin1(z.haben)] -= steuerSoll ? brutto : brutto - mwst;
    }
    return s;
}

QStringList dateien(const QString& ordner)
{
    return QDir(ordner).entryList(QDir::Files, QDir::Name);
}

// The number of messages the protocol the run showed holds; closed with OK.
int protokoll(TFormBase* f)
{
    auto* d = static_cast<TfmProtokollD*>(f);
    const int n = d->edAnz->text().toInt();
    d->SetModalResult(mrOk);
    return n;
}

QByteArray lesen(const QString& datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class BuchungsdateiImport : public ErsterTag { };

TEST_F(BuchungsdateiImport, ABookingFilePostsItsVouchersOnceFilesItsRejectsAndTheCorrectedRejectsComeInOnTheNextImport)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("lieferung"));
    QDir().mkpath(ordner);
    const QString datei = ordner + QStringLiteral("/Journal.txt");
    // The three good vouchers: a split sale at 20 % and 10 % (the 10 % tax from the rate, on a
    // half cent), a purchase at 20 % with its tax from the rate, a cash expense with its tax given.
    const std::vector<TZeile> gut = {
        {"AR", "26001", "1", 15, "2800", "4000", "120,00", "20,00", "20", "Verkauf 20 %"},
        {"AR", "26001", "1", 15, "2800", "4010", "110,055", "", "10", "Verkauf 10 %"},
        {"ER", "26002", "2", 18, "5000", "2800", "600,01", "", "20", "Wareneinkauf"},
        {"KA", "26003", "3", 22, "7600", "2700", "60,01", "10,00", "20", "Papier"},
    };
    // Refused: an account that does not exist, an amount that is no number, a rate that does not
    // fit the tax (40 net with 6 tax is 15 %, not 20 %).
    const std::vector<TZeile> schlecht = {
        {"KA", "26004", "4", 23, "7600", "9999", "24,00", "4,00", "20", "Porto"},
        {"BA", "26005", "5", 24, "2800", "2700", "12x", "", "", "Einlage"},
        {"KA", "26006", "6", 25, "7600", "2700", "46,00", "6,00", "20", "Falscher Satz"},
    };
    QDate monat;
    std::map<QString, Currency> vorher;
    QStringList log;
    int gezeigt = 0, gezeigt2 = 0;
    QByteArray inhalt;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  monat = AktBuchungsJahr->LVon_Datum().ToDate();
                  int lfnd = 0;
                  for (const TZeile& z : gut)
                      inhalt += zeile(z, ++lfnd, monat);
                  for (const TZeile& z : schlecht)
                      inhalt += zeile(z, ++lfnd, monat);
                  // A line a UTF-8 editor saved ("Büro") and a line cut off after its tenth field.
                  QByteArray utf8 = zeile({"KA", "26007", "7", 26, "7600", "2700", "10,00", "", "20", "B\xC3\xBCro"}, ++lfnd, monat);
                  utf8.replace("B\xFCro", "B\xC3\xBCro");
                  inhalt += utf8;
                  const QByteArray voll = zeile({"KA", "26008", "8", 27, "7600", "2700", "10,00", "", "20", "Kurz"}, ++lfnd, monat);
                  inhalt += voll.left(voll.indexOf("10,00") + 5) + "\r\n";
                  for (const char* k : {"2800", "2700", "4000", "4010", "5000", "7600"})
                      vorher[QString::fromLatin1(k)] = saldo(k);

                  // The first import.
                  qktest::writeAll(datei, inhalt);
                  ui.services.ExpectFileDialog(datei);
                  ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* f) { gezeigt = protokoll(f); });
                  ui.services.ExpectMessage(QStringLiteral("Import beendet: 3 Belege gebucht, 5 Belege (5 Zeilen) nicht importiert"), mrOk);
                  main.Aktion(QStringLiteral("miExtrasImportmitVeltaraSchnittstelle"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
              }),
              0);
    const auto erwartet = erwarteteSalden(gut);
    EXPECT_EQ(gezeigt, 5) << "the protocol shows each refused voucher";
    for (const QString& n : dateien(ordner + QStringLiteral("/Fehlerhaft")))
        if (n.endsWith(QStringLiteral(".log")))
            log = AnsiToStr(lesen(ordner + QStringLiteral("/Fehlerhaft/") + n)).split(QStringLiteral("\r\n"));
    std::map<QString, Currency> nachher;
    // The log names the file and the line of each refused voucher.
    for (const char* text : {"Journal.txt Zeile 5: Habenkonto 9999 nicht gefunden", "Zeile 6", "\"12x\" ist kein gültiger Betrag",
                             "Zeile 7: Mwstprozent stimmt nicht mit Mwstbetrag überein!", "Zeile 8: Die Zeile ist nicht in Windows-1252",
                             "Zeile 9: Die Buchungszeile hat"})
    {
        EXPECT_EQ(log.filter(QString::fromUtf8(text)).size(), 1) << text << "\n" << log.join(u'\n').toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(datei)) << "the source went to orig";
    const QStringList orig = dateien(ordner + QStringLiteral("/orig"));
    ASSERT_EQ(orig.size(), 1);
    EXPECT_TRUE(orig.front().endsWith(QStringLiteral("_Journal.txt")));
    EXPECT_EQ(lesen(ordner + QStringLiteral("/orig/") + orig.front()), inhalt);
    EXPECT_FALSE(QFileInfo::exists(ordner + QStringLiteral("/Journal.E01")));
    const QString aktuell = ordner + QStringLiteral("/Fehlerhaft/AKTUELL_12_Journal.txt");
    const QList<QByteArray> zeilen = inhalt.split('\n');
    // The refused lines byte for byte as they came (the UTF-8 one too), in CR LF.
    QByteArray abgelehnt;
    for (int i = 4; i < 9; ++i)
        abgelehnt += zeilen[i] + '\n';
    EXPECT_EQ(lesen(aktuell), abgelehnt);
    const QStringList fehlerhaft = dateien(ordner + QStringLiteral("/Fehlerhaft"));
    EXPECT_EQ(fehlerhaft.filter(QStringLiteral(".log")).size(), 1) << fehlerhaft.join(u' ').toStdString();
    EXPECT_EQ(fehlerhaft.size(), 3) << fehlerhaft.join(u' ').toStdString();

    // The same file once more: nothing is posted twice. The rejects of the first run are given up.
    std::map<QString, Currency> erste;
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  for (const auto& [k, s] : erwartet) {
                      erste[k] = saldo(k.toLatin1().constData());
                      EXPECT_EQ(erste[k] - vorher[k], s) << k.toStdString();
                  }
                  auto m = gebuchteBewegung("4010", "26001");
                  ASSERT_NE(m, nullptr);
                  EXPECT_EQ(Currency(m->fMwst_Prozent), Currency(10));
                  EXPECT_EQ(Currency(m->fMwst_KB), Currency::FromString(QStringLiteral("10.01"))) << "110,055 holds 10,005";
                  auto e = gebuchteBewegung("5000", "26002");
                  ASSERT_NE(e, nullptr);
                  EXPECT_EQ(Currency(e->fMwst_KB), Currency::FromString(QStringLiteral("100.00")));
                  qktest::writeAll(datei, inhalt);
                  ui.services.ExpectMessage(QStringLiteral("wurden 5 Buchungen nicht importiert!"), mrYes);
                  ui.services.ExpectFileDialog(datei);
                  ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* f) { gezeigt2 = protokoll(f); });
                  ui.services.ExpectMessage(QStringLiteral("Import beendet: 0 Belege gebucht, 3 bereits importierte Belege übersprungen"), mrOk);
                  main.Aktion(QStringLiteral("miExtrasImportmitVeltaraSchnittstelle"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  for (const auto& [k, s] : erwartet)
                      EXPECT_EQ(saldo(k.toLatin1().constData()), erste[k]) << k.toStdString();
                  EXPECT_EQ(gezeigt2, 3 + 5) << "the three vouchers passed over and the five refused";
              }),
              0);
    EXPECT_EQ(dateien(ordner + QStringLiteral("/orig")).size(), 2) << "a second archive copy beside the first";

    // The bookkeeper corrects the current reject file: the account, the amount and the rate. The
    // next import offers it, and No imports it again.
    QByteArray korrigiert = lesen(aktuell);
    korrigiert.replace("\t9999\t", "\t2700\t").replace("\t12x\t", "\t12,00\t").replace("\t6,00\t", "\t7,67\t");
    qktest::writeAll(aktuell, korrigiert);
    std::vector<TZeile> spaeter = {schlecht[0], schlecht[1], schlecht[2]};
    spaeter[0].haben = "2700";
    spaeter[1].brutto = "12,00";
    spaeter[2].mwst = "7,67";
    const auto dazu = erwarteteSalden(spaeter);
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ui.services.ExpectMessage(QStringLiteral("wurden 5 Buchungen nicht importiert!"), mrNo);
                  ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* f) { protokoll(f); });
                  ui.services.ExpectMessage(QStringLiteral("Import beendet: 3 Belege gebucht, 2 Belege (2 Zeilen) nicht importiert"), mrOk);
                  main.Aktion(QStringLiteral("miExtrasImportmitVeltaraSchnittstelle"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  for (const auto& [k, s] : dazu)
                      nachher[k] = saldo(k.toLatin1().constData()) - erste[k];
              }),
              0);
    for (const auto& [k, s] : dazu)
        EXPECT_EQ(nachher[k], s) << k.toStdString();
    // The lines still refused are the current reject file again, under the file's own name.
    EXPECT_EQ(lesen(aktuell), zeilen[7] + '\n' + zeilen[8] + '\n');
    EXPECT_FALSE(QFileInfo::exists(ordner + QStringLiteral("/_REIMPORT_12_Journal.txt")));
}

// What a run must never do, each on the program the first start made: post half a voucher whose
// second line fails; divide by a net amount of zero; make up a fiscal year for a date outside
// every year; start inside a transaction it would abort with the caller's work; lose the
// rejects of an earlier failed import or the archive copy of an earlier file of the same name
// and second. A ".csv" file is read with ";" between its fields.
TEST_F(BuchungsdateiImport, AFailingLineRefusesItsWholeVoucherAndRejectsAndArchiveCopiesOfEveryRunAreKept)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("zweimal"));
    QDir().mkpath(ordner);
    const QString datei = ordner + QStringLiteral("/Lohn.txt");
    QStringList log1, log2;
    bool ok1 = true, ok2 = true, csvOk = false, steuerOk = true;
    QStringList log3, log4;
    Currency papier, kasse3;
    bool spaetOk = false, ebOk = false, ebZeile = true;
    Currency ebBank, ebKasse, ebPapier;
    bool artOk = false, storno = false, akonto = false;
    QStringList log5;
    int32_t periodeVorher = 0, periodeNachher = 0;
    Currency bank0, bank1, bank2, kasse0, kasse2;
    QString verweigert;
    QByteArray zweite;
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  const QDate monat = AktBuchungsJahr->LVon_Datum().ToDate();
                  bank0 = saldo("2800");
                  kasse0 = saldo("2700");
                  // A split voucher whose second line names no account: its first line stays out too.
                  QByteArray erste = zeile({"AR", "1", "1", 3, "2800", "4000", "120,00", "20,00", "20", "Teil 1"}, 1, monat)
                                     + zeile({"AR", "1", "1", 3, "2800", "4711", "60,00", "10,00", "20", "Teil 2"}, 2, monat);
                  qktest::writeAll(datei, erste);
                  TBuchungsImportLauf lauf1;
                  ok1 = BuchungsImport::ImportiereDatei(datei, QString(), &lauf1);
                  log1 = lauf1.Protokoll;
                  bank1 = saldo("2800");
                  // The same name again in the same second: the tax with no net amount, a date
                  // before the first fiscal year.
                  zweite = zeile({"KA", "2", "2", 4, "7600", "2700", "20,00", "20,00", "20", "Nur Steuer"}, 1, monat)
                           + zeile({"KA", "3", "3", -400, "7600", "2700", "10,00", "", "20", "Zu frueh"}, 2, monat);
                  qktest::writeAll(datei, zweite);
                  TBuchungsImportLauf lauf2;
                  ok2 = BuchungsImport::ImportiereDatei(datei, QString(), &lauf2);
                  log2 = lauf2.Protokoll;
                  // ";" between the fields of a ".csv" file.
                  const QString csv = ordner + QStringLiteral("/Kassa.csv");
                  QByteArray c = zeile({"KA", "4", "4", 5, "7600", "2700", "12,00", "2,00", "20", "Porto"}, 1, monat);
                  c.replace('\t', ';');
                  qktest::writeAll(csv, c);
                  csvOk = BuchungsImport::ImportiereDatei(csv);
                  // The tax on top of the amount ("-2"), a taxable account posted as not taxable by
                  // the line ("K"), and a kind no one knows.
                  const Currency papier0 = saldo("7600"), kasse1 = saldo("2700");
                  const QString steuer = ordner + QStringLiteral("/Steuer.txt");
                  qktest::writeAll(steuer, zeile({"KA", "5", "5", 6, "7600", "2700", "100,00", "", "-2", "Aufschlag"}, 1, monat)
                                               + zeile({"KA", "6", "6", 7, "7600", "2700", "50,00", "", "", "Steuerfrei"}, 2, monat,
                                                       [](TVtlBewImpLine& l) { l.Setze(F::Soll_Mwst_Art_Short, QStringLiteral("K")); })
                                               + zeile({"KA", "7", "7", 8, "7600", "2700", "30,00", "", "", "Unbekannt"}, 3, monat,
                                                       [](TVtlBewImpLine& l) { l.Setze(F::Soll_Mwst_Art_Short, QStringLiteral("Q")); }));
                  TBuchungsImportLauf lauf3;
                  steuerOk = BuchungsImport::ImportiereDatei(steuer, QString(), &lauf3);
                  log3 = lauf3.Protokoll;
                  papier = saldo("7600") - papier0;
                  kasse3 = saldo("2700") - kasse1;
                  // The first month's VAT return is printed: tax dated in it goes into the next month.
                  if (auto m = gebuchteBewegung("7600", "5")) {
                      TBaseHausfinanzamt hf;
                      hf.GetPB()->SetStatusFilter({4});
                      hf.SetKeyID(m->fMwst_Hausf_ID);
                      hf.GetPB()->Curr();
                      periodeVorher = m->fMwst_Periode;
                      gebucht([&] {
                          // The months of the year's returns, as the list of returns makes them.
                          TUVA::CreateUngedruckteUVA(AktBuchungsJahr, &hf, 0);
                          auto uva = TUVA::CreateUVAByDate(&hf, TDateTime::FromDate(monat));
                          ASSERT_NE(uva, nullptr);
                          uva->fGedruckt = true;
                          uva->GetPB()->Update();
                      });
                  }
                  const QString spaet = ordner + QStringLiteral("/Spaet.txt");
                  qktest::writeAll(spaet, zeile({"KA", "8", "8", 9, "7600", "2700", "12,00", "2,00", "20", "Nachzügler"}, 1, monat));
                  TBuchungsImportLauf lauf4;
                  spaetOk = BuchungsImport::ImportiereDatei(spaet, QString(), &lauf4);
                  log4 = lauf4.Protokoll;
                  if (auto m = gebuchteBewegung("7600", "8"))
                      periodeNachher = m->fMwst_Periode;
                  // Opening balances: the bank and the cash against the opening-balance account go
                  // into their year balances, twice the same file adds nothing; an expense account
                  // against it is an ordinary line.
                  einfuegen<TBaseBelegart>([](TBaseBelegart& b) {
                      b.fCode = 90;
                      b.SBezeichnung(QStringLiteral("EB"));
                  });
                  TKonto* eb = KontoWoPBSachkontoID(firmenStamm->fEB_Konto_ID);
                  ASSERT_NE(eb, nullptr);
                  const QByteArray ebNr = eb->LKtonr().trimmed().toLatin1();
                  const Currency bankEB0 = saldo("2800"), kasseEB0 = saldo("2700"), papierEB0 = saldo("7600");
                  const QByteArray ebDatei = zeile({"EB", "EB1", "9", 1, "2800", ebNr.constData(), "1000,00", "", "", "EB Bank"}, 1, monat)
                                             + zeile({"EB", "EB1", "9", 1, "2700", ebNr.constData(), "500,005", "", "", "EB Kassa"}, 2, monat)
                                             + zeile({"EB", "EB2", "10", 1, "7600", ebNr.constData(), "10,00", "", "", "Kein EB"}, 3, monat,
                                                     [](TVtlBewImpLine& l) { l.Setze(F::Soll_Mwst_Art_Short, QStringLiteral("K")); });
                  const QString ebPfad = ordner + QStringLiteral("/EB.txt");
                  qktest::writeAll(ebPfad, ebDatei);
                  ebOk = BuchungsImport::ImportiereDatei(ebPfad);
                  qktest::writeAll(ebPfad, ebDatei);
                  ebOk = BuchungsImport::ImportiereDatei(ebPfad) && ebOk;
                  ebBank = saldo("2800") - bankEB0;
                  ebKasse = saldo("2700") - kasseEB0;
                  ebPapier = saldo("7600") - papierEB0;
                  ebZeile = gebuchteBewegung("2800", "EB1") != nullptr;
                  // A document type for positive amounts only takes a negative one with a warning;
                  // an on-account invoice's tax is due when paid.
                  einfuegen<TBaseBelegart>([](TBaseBelegart& b) {
                      b.fCode = 91;
                      b.SBezeichnung(QStringLiteral("NP"));
                      b.SVorzeichen_Nr(bvPositive);
                  });
                  einfuegen<TBaseBelegart>([](TBaseBelegart& b) {
                      b.fCode = 92;
                      b.SBezeichnung(QStringLiteral("AK"));
                      b.fAkontoRechnung = true;
                  });
                  const QString art = ordner + QStringLiteral("/Belegarten.txt");
                  qktest::writeAll(art, zeile({"NP", "NP1", "11", 10, "7600", "2700", "-24,00", "-4,00", "20", "Storno"}, 1, monat)
                                            + zeile({"AK", "AK1", "12", 11, "7600", "2700", "36,00", "6,00", "20", "Anzahlung"}, 2, monat));
                  TBuchungsImportLauf lauf5;
                  artOk = BuchungsImport::ImportiereDatei(art, QString(), &lauf5);
                  log5 = lauf5.Protokoll;
                  storno = gebuchteBewegung("7600", "NP1") != nullptr;
                  if (auto m = gebuchteBewegung("7600", "AK1"))
                      akonto = m->LUST_Version_Nr() == uvVereinnahmt;
                  kasse0 += Currency(24) - Currency(36);
                  // Inside the caller's transaction the run does not start and leaves the file.
                  qktest::writeAll(datei, erste);
                  BeginTransaction();
                  try {
                      BuchungsImport::ImportiereDatei(datei);
                  } catch (const Exception& e) {
                      verweigert = e.Message();
                  }
                  AbortTransaction();
                  bank2 = saldo("2800");
                  kasse2 = saldo("2700");
              }),
              0);
    EXPECT_FALSE(ok1);
    EXPECT_EQ(bank1, bank0) << "nothing of the refused voucher is posted\n" << log1.join(u'\n').toStdString();
    EXPECT_EQ(log1.filter(QStringLiteral("Lohn.txt Zeile 2: Habenkonto 4711 nicht gefunden")).size(), 1) << log1.join(u'\n').toStdString();
    EXPECT_FALSE(ok2);
    EXPECT_EQ(log2.filter(QStringLiteral("Zeile 1: Netto Betrag 0 bei MwstProzent <> 0!")).size(), 1) << log2.join(u'\n').toStdString();
    EXPECT_EQ(log2.filter(QStringLiteral("Zeile 2: Buchungsjahr fehlt")).size(), 1) << log2.join(u'\n').toStdString();
    EXPECT_TRUE(csvOk);
    EXPECT_EQ(kasse2 - ebKasse - kasse0, Currency::FromString(QStringLiteral("-194")));
    EXPECT_FALSE(steuerOk);
    EXPECT_EQ(log3.filter(QStringLiteral("Zeile 3: Mwst-Art Q nicht gefunden!")).size(), 1) << log3.join(u'\n').toStdString();
    // 100 net with 20 % on top and 50 without tax on the expense, 120 + 50 out of the cash.
    EXPECT_EQ(papier, Currency(150));
    EXPECT_EQ(kasse3, Currency(-170));
    EXPECT_TRUE(spaetOk) << log4.join(u'\n').toStdString();
    ASSERT_NE(periodeVorher, 0) << "the tax of the first month's voucher has its month";
    const int32_t naechste = periodeVorher % 100 == 12 ? (periodeVorher / 100 + 1) * 100 + 1 : periodeVorher + 1;
    EXPECT_EQ(periodeNachher, naechste);
    EXPECT_EQ(log4.filter(QStringLiteral("wurde mit Mwstperiode %1.%2 gebucht!").arg(naechste % 100).arg(naechste / 100)).size(), 1)
        << log4.join(u'\n').toStdString();
    EXPECT_TRUE(artOk) << log5.join(u'\n').toStdString();
    EXPECT_TRUE(storno) << "posted all the same";
    EXPECT_EQ(log5.filter(QStringLiteral("In der Belegart NP ist hinterlegt, dass nur positive Beträge gebucht werden dürfen.")).size(), 1)
        << log5.join(u'\n').toStdString();
    EXPECT_TRUE(akonto) << "the on-account invoice's movement is taxed when paid";
    EXPECT_TRUE(ebOk);
    EXPECT_EQ(ebBank, Currency(1000));
    EXPECT_EQ(ebKasse, Currency::FromString(QStringLiteral("500.01")));
    EXPECT_EQ(ebPapier, Currency(10)) << "an expense account against the opening-balance account is an ordinary line";
    EXPECT_FALSE(ebZeile) << "an opening balance leaves no journal line";
    EXPECT_TRUE(verweigert.contains(QStringLiteral("offenen Transaktion"))) << verweigert.toStdString();
    EXPECT_EQ(bank2 - ebBank, bank0);
    EXPECT_TRUE(QFileInfo::exists(datei)) << "the refused run leaves the file where it is";
    // Both runs' sources in "orig" (the second under a name of its own), the rejects of both in
    // the current reject file, and a dated copy with its log per run.
    const QStringList orig = dateien(ordner + QStringLiteral("/orig"));
    EXPECT_EQ(orig.filter(QStringLiteral("Lohn")).size(), 2) << orig.join(u' ').toStdString();
    EXPECT_EQ(orig.filter(QStringLiteral("Kassa.csv")).size(), 1) << orig.join(u' ').toStdString();
    const QStringList fehlerhaft = dateien(ordner + QStringLiteral("/Fehlerhaft"));
    const QStringList lohn = fehlerhaft.filter(QStringLiteral("Lohn"));
    EXPECT_EQ(lohn.filter(QStringLiteral(".log")).size(), 2) << fehlerhaft.join(u' ').toStdString();
    EXPECT_EQ(lohn.size(), 5) << fehlerhaft.join(u' ').toStdString();
    const QByteArray aktuell = lesen(ordner + QStringLiteral("/Fehlerhaft/AKTUELL_12_Lohn.txt"));
    EXPECT_EQ(aktuell.count("\r\n"), 4);
    EXPECT_TRUE(aktuell.endsWith(zweite)) << "the second run's rejects join the first's";
}

namespace {

// One line of the fixed-width voucher export "S8.TXT": each value at its 1-based position.
QByteArray s8Zeile(const std::vector<std::pair<int, QString>>& werte)
{
    QByteArray z(320, ' ');
    for (const auto& [pos, wert] : werte) {
        const QByteArray w = StrToAnsi(wert);
        z.replace(pos - 1, w.size(), w);
    }
    return z + "\r\n";
}

} // namespace

// The older fixed-width export "S8.TXT" comes in as booking lines: the voucher's head shares its
// tax over its lines in proportion, the last line takes what is left; the file stays where it is
// and its converted copy goes to "orig".
TEST_F(BuchungsdateiImport, AnOlderFixedWidthExportIsConvertedAndItsVoucherTaxIsSharedOutOverItsLines)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("s8"));
    QDir().mkpath(ordner);
    const QString datei = ordner + QStringLiteral("/S8.TXT");
    bool ok = false;
    Currency aufwand, bank, steuer1, steuer2, steuer3;
    QStringList log;
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  const QDate d = AktBuchungsJahr->LVon_Datum().ToDate().addDays(10);
                  const QString jahr = QString::number(d.year()), monat = QStringLiteral("%1").arg(d.month(), 2, 10, QLatin1Char('0')),
                                tag = QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'));
                  const auto kopfTeile = [&](const char* konto1, const char* konto2, const char* betrag, const char* steuer, const char* text,
                                             bool kopf) {
                      std::vector<std::pair<int, QString>> w = {{83, QStringLiteral("ER")}, {97, QStringLiteral("777")},
                                                                {135, jahr}, {139, monat}, {141, tag},
                                                                {180, QString::fromLatin1(konto1)}, {191, QString::fromLatin1(konto2)},
                                                                {201, QStringLiteral("S")}, {202, QString::fromLatin1(betrag)},
                                                                {265, QString::fromLatin1(text)}, {301, QStringLiteral("20")},
                                                                {303, QString::fromLatin1(steuer)}};
                      if (kopf)
                          w.push_back({59, QStringLiteral("F")});
                      return s8Zeile(w);
                  };
                  const Currency a0 = saldo("5000"), b0 = saldo("2800");
                  // 100,01 net with 20,00 tax over three lines: 33,34 holds 6,667 (6,67), 33,33
                  // holds 6,665 (6,67), the last takes 20,00 - 13,34 = 6,66.
                  qktest::writeAll(datei, kopfTeile("5000", "", "120,01", "20,00", "Einkauf", true)
                                              + kopfTeile("5000", "2800", "33,34", "", "Teil 1", false)
                                              + kopfTeile("5000", "2800", "33,33", "", "Teil 2", false)
                                              + kopfTeile("5000", "2800", "33,34", "", "Teil 3", false));
                  TBuchungsImportLauf lauf;
                  ok = BuchungsImport::ImportiereDatei(datei, QString(), &lauf);
                  log = lauf.Protokoll;
                  aufwand = saldo("5000") - a0;
                  bank = saldo("2800") - b0;
                  TBaseKontoBewegung m;
                  m.GetPB()->SetStatusFilter({4, 9});
                  std::vector<Currency> steuern;
                  TKonto k;
                  k.GetPB()->SetStatusFilter({4});
                  k.SetKeyKtonr(QStringLiteral("5000"));
                  k.GetPB()->Curr();
                  for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
                      if (m.fKonto_ID == k.fID)
                          steuern.push_back(Currency(m.fMwst_KB));
                  if (steuern.size() == 3) {
                      steuer1 = steuern[0];
                      steuer2 = steuern[1];
                      steuer3 = steuern[2];
                  }
              }),
              0);
    EXPECT_TRUE(ok) << log.join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(datei)) << "the export itself stays";
    EXPECT_EQ(dateien(ordner + QStringLiteral("/orig")).filter(QStringLiteral("_S8.IMP")).size(), 1);
    EXPECT_EQ(aufwand, Currency::FromString(QStringLiteral("100.01")));
    EXPECT_EQ(bank, Currency::FromString(QStringLiteral("-120.01")));
    EXPECT_EQ(steuer1, Currency::FromString(QStringLiteral("6.67")));
    EXPECT_EQ(steuer2, Currency::FromString(QStringLiteral("6.67")));
    EXPECT_EQ(steuer3, Currency::FromString(QStringLiteral("6.66")));
}

// Two older layouts repaired before the import: a "Qxr_Buchungen" file whose amount is net and
// whose field 36 is no date, and a ".csv" file whose split line carries its accounts reversed
// (while the client asks for that repair). Both originals go to "orig" beside their copies.
TEST_F(BuchungsdateiImport, OlderQxrFilesAndReversedSplitLinesOfCsvFilesAreRepairedBeforeTheyArePosted)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("alt"));
    QDir().mkpath(ordner);
    bool qxrOk = false, csvOk = false;
    Currency aufwand, bank, erloes20, erloes10;
    QStringList log;
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  const QDate monat = AktBuchungsJahr->LVon_Datum().ToDate();
                  const Currency a0 = saldo("5000"), b0 = saldo("2800"), e20 = saldo("4000"), e10 = saldo("4010");
                  // The older layout: 100 net and 20 tax, field 36 holding a text, field 41 empty.
                  QByteArray qxr = zeile({"ER", "Q1", "1", 5, "5000", "2800", "100,00", "20,00", "20", "Alt"}, 0, monat);
                  QList<QByteArray> f = qxr.left(qxr.size() - 2).split('\t');
                  f[35] = "\"Info\tmit Tab\"";
                  qxr = f.join('\t') + "\r\n";
                  const QString qxrDatei = ordner + QStringLiteral("/Qxr_Buchungen.txt");
                  qktest::writeAll(qxrDatei, qxr);
                  TBuchungsImportLauf lauf;
                  qxrOk = BuchungsImport::ImportiereDatei(qxrDatei, QString(), &lauf);
                  log = lauf.Protokoll;
                  // The client asks for the repair of reversed split lines in ".csv" files.
                  gebucht([] {
                      MandantDivEinstellung2->SetKey();
                      MandantDivEinstellung2->GetPB()->Curr();
                      MandantDivEinstellung2->SSollHabenTauschenBeiSplitCSV(true);
                      MandantDivEinstellung2->GetPB()->Update();
                  });
                  QByteArray csv = zeile({"AR", "C1", "2", 6, "2800", "4000", "120,00", "20,00", "20", "Split 1"}, 7, monat)
                                   + zeile({"AR", "C1", "2", 6, "4010", "2800", "-55,00", "-5,00", "10", "Split 2"}, 7, monat);
                  csv.replace('\t', ';');
                  const QString csvDatei = ordner + QStringLiteral("/Split.csv");
                  qktest::writeAll(csvDatei, csv);
                  csvOk = BuchungsImport::ImportiereDatei(csvDatei, QString(), &lauf);
                  log += lauf.Protokoll;
                  aufwand = saldo("5000") - a0;
                  bank = saldo("2800") - b0;
                  erloes20 = saldo("4000") - e20;
                  erloes10 = saldo("4010") - e10;
              }),
              0);
    EXPECT_TRUE(qxrOk) << log.join(u'\n').toStdString();
    EXPECT_TRUE(csvOk) << log.join(u'\n').toStdString();
    EXPECT_EQ(aufwand, Currency(100)) << "the net amount became gross with its tax";
    EXPECT_EQ(erloes20, Currency(-100));
    EXPECT_EQ(erloes10, Currency(-50)) << "the reversed split line was turned round";
    EXPECT_EQ(bank, Currency(-120 + 120 + 55));
    const QStringList orig = dateien(ordner + QStringLiteral("/orig"));
    for (const char* n : {"_Qxr_Buchungen.txt", "_Qxr_Buchungen.IMP", "_Split.csv", "_Split.IMP"})
        EXPECT_EQ(orig.filter(QString::fromLatin1(n)).size(), 1) << n << ": " << orig.join(u' ').toStdString();
    EXPECT_EQ(dateien(ordner), QStringList());
}

// With the client's light document archive on and its archive import folder set, every voucher
// of a booking file takes its PDF from that folder by its number (an "AR" also from the subfolder
// "RE" with that prefix), and the file stays there; an invoice whose item has another number is
// numbered as its item.
TEST_F(BuchungsdateiImport, AVoucherTakesItsPdfFromTheArchiveImportFolderAndAnInvoiceIsNumberedAsItsItem)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    const QString ordner = tmp.file(QStringLiteral("lieferung"));
    const QString archiv = tmp.file(QStringLiteral("scans"));
    QDir().mkpath(ordner);
    QDir().mkpath(archiv + QStringLiteral("/RE"));
    qktest::writeAll(archiv + QStringLiteral("/RE/RE 26101.pdf"), "%PDF-1.4 RE 26101");
    qktest::writeAll(archiv + QStringLiteral("/26102_2.pdf"), "%PDF-1.4 26102_2");
    qktest::writeAll(archiv + QStringLiteral("/26102.pdf"), "%PDF-1.4 26102");
    const QString datei = ordner + QStringLiteral("/Journal.txt");
    wiederAnmeldenErwarten();
    // The client's settings as the system settings keep them.
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  ASSERT_NE(MandantDivEinstellung2, nullptr);
                  MandantDivEinstellung2->SBelegarchivLITEAktivieren(true);
                  MandantDivEinstellung2->SArchivLiteVeltaraImportPfad(archiv);
                  RunInTransaction([] { MandantDivEinstellung2->GetPB()->Update(); });
              }),
              0);
    std::map<QString, QString> ids;
    std::map<QString, QByteArray> archiviert;
    bool aktiv = false;
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  aktiv = glbVOZeraMgr().Aktiv();
                  const QDate monat = AktBuchungsJahr->LVon_Datum().ToDate();
                  QByteArray inhalt = zeile({"AR", "26101", "1", 5, "2800", "4000", "120,00", "", "20", "Verkauf 1"}, 1, monat);
                  inhalt += zeile({"AR", "26102", "2", 6, "2800", "4000", "60,00", "", "20", "Verkauf 2"}, 2, monat);
                  inhalt += zeile({"AR", "26103", "3", 7, "2800", "4000", "30,00", "", "20", "Verkauf 3"}, 3, monat, [&](TVtlBewImpLine& l) {
                      l.Setze(F::Rechnungsnummer, QStringLiteral("R-26109"));
                      l.Setze(F::Rechnungsdatum, monat.addDays(6).toString(QStringLiteral("dd.MM.yyyy")));
                  });
                  qktest::writeAll(datei, inhalt);
                  ui.services.ExpectFileDialog(datei);
                  ui.services.ExpectMessage(QStringLiteral("Import beendet: 3 Belege gebucht."), mrOk);
                  main.Aktion(QStringLiteral("miExtrasImportmitVeltaraSchnittstelle"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  TJournalHeader h;
                  h.GetPB()->SetStatusFilter({4, 9});
                  for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next()) {
                      const QString uid = h.LExterneUID().trimmed();
                      ids[h.LBelegnummer().trimmed()] = uid;
                      if (std::unique_ptr<TBaseVOZera> row = uid.isEmpty() ? nullptr : glbVOZeraMgr().CreateAndSearch(uid))
                          archiviert[h.LBelegnummer().trimmed()] = lesen(glbVOZeraMgr().ArchivedPath(row->LFileName()));
                  }
              }),
              0);
    EXPECT_TRUE(aktiv) << "the client's light archive is on";
    EXPECT_EQ(archiviert[QStringLiteral("26101")], QByteArray("%PDF-1.4 RE 26101"));
    EXPECT_EQ(archiviert[QStringLiteral("26102")], QByteArray("%PDF-1.4 26102_2")) << "the highest copy first";
    EXPECT_EQ(ids.count(QStringLiteral("26103")), 0u);
    ASSERT_EQ(ids.count(QStringLiteral("R-26109")), 1u) << "numbered as its item";
    EXPECT_EQ(ids[QStringLiteral("R-26109")], QString()) << "no PDF of either number";
    for (const char* n : {"/RE/RE 26101.pdf", "/26102_2.pdf", "/26102.pdf"})
        EXPECT_TRUE(QFileInfo::exists(archiv + QString::fromUtf8(n))) << n << ": the archive import folder keeps its files";
}
