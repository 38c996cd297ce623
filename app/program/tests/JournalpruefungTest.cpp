// The journal check as a user runs it from "Intern > Hilfsprogramme > &Journal Fehlersuche..." on
// a client whose month was typed through the booking entry: an undamaged client shows no finding
// and keeps every byte of its files through the check and through the repair; damage planted as
// a fault would leave it (a month balance a cent off, a movement without its voucher, an open
// item whose cached sum drifted, a wrong personal opening-balance account) is listed by the check
// without a byte written, mended by the repair, and a second check finds nothing.

#include "app/program/tests/ErsterMonat.h"
#include "app/program/tests/JournalFehlersuche.h"
#include "app/program/tests/Rohdaten.h"

#include "app/journalcheck/FFehlendeOP.h"
#include "app/journalcheck/FJHStatistic.h"
#include "app/journalcheck/JournalKorrektur.h"
#include "app/services/DBSichern.h"
#include "app/services/Taetigkeit.h"
#include "base/records/EngineZaehler.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlOP.h"

#include <QtWidgets/QListWidget>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include <map>

using namespace erstermonat;
using namespace rohdaten;

namespace {

// Compares two snapshots of a folder, each mapping a file name to the bytes recorded for it. A
// file is listed when it is new or its bytes differ, and a file that is gone is listed with "
// (fehlt)". For example {a:1, b:2} against {b:3, c:4} gives "b", "c", "a (fehlt)". An empty result
// means the same files with the same recorded bytes, which is what the tests take as proof that
// nothing was written.
QStringList geaendert(const std::map<QString, QByteArray>& vorher, const std::map<QString, QByteArray>& nachher)
{
    QStringList d;
    for (const auto& [datei, hash] : nachher) {
        const auto v = vorher.find(datei);
        if (v == vorher.end() || v->second != hash)
            d << datei;
    }
    // The first loop walks only the later snapshot, so a deleted file needs this second pass from
    // the earlier one.
    for (const auto& [datei, hash] : vorher)
        if (!nachher.count(datei))
            d << datei + QStringLiteral(" (fehlt)");
    return d;
}

// Finds an account's ID by its number. Any status but 0 after the lookup gives 0, so 0 means "not
// found" and a caller that needs the account has to test for it before using the ID in a key.
int32_t kontoID(const QString& nr)
{
    TKonto k;
    k.GetPB()->SetStatusFilter({4});
    k.SetKeyKtonr(nr);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 ? int32_t(k.fID) : 0;
}

} // namespace

class JournalPruefen : public JournalFehlersuche {
protected:

    // Set inside each test's callback from the location of the open client, so it is empty until
    // that statement has run.
    QString ordner;
};

// Both comparisons use the same snapshot taken before the first run, so a write by the check would
// show up in both lists, while a write by the repair alone shows up only in the second. The texts
// are collected inside the callback and judged after it has returned.
TEST_P(JournalPruefen, AnUndamagedClientShowsNoFindingAndKeepsEveryByteThroughCheckAndRepair)
{
    std::vector<QStringList> listen;
    QStringList nachPruefen, nachKorrektur;
    QString datei;
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  ordner = DBSichernOrdner(dbMandant->fLocation);
                  const auto vorher = dateiStand(ordner);
                  // An empty snapshot would make both comparisons come out empty too, and the test
                  // would pass without having looked at a single file.
                  ASSERT_FALSE(vorher.empty()) << ordner.toStdString();
                  listen = fehlersuche(main, {false});
                  nachPruefen = geaendert(vorher, dateiStand(ordner));
                  // The repair runs in a separate call so that a snapshot can be taken between the
                  // two runs. at(0) throws if the call returned no list, where operator[] would
                  // read past the end.
                  listen.push_back(fehlersuche(main, {true}).at(0));
                  nachKorrektur = geaendert(vorher, dateiStand(ordner));
                  // Read only after the repair has run, because the first line expected below
                  // names the "Korrektur" run.
                  datei = QString::fromUtf8(qktest::readAll(TfmJHStatistic::FehlerDatei()));
              }),
              0);
    // A failed ASSERT inside the callback leaves only the callback, not the test. This size check
    // stops the test before listen[0] and listen[1] are read from a list that was never filled.
    ASSERT_EQ(listen.size(), 2u);
    // The check's output is compared whole, so any extra line fails. The repair's output only has
    // to be free of what fehler() picks out, which leaves room for other hints.
    EXPECT_EQ(listen[0], QStringList({QStringLiteral("Hinweis: Starte Journalüberprüfung."), QStringLiteral("Hinweis: Journalüberprüfung beendet.")}))
        << listen[0].join(u'\n').toStdString();
    EXPECT_TRUE(fehler(listen[1]).isEmpty()) << listen[1].join(u'\n').toStdString();
    EXPECT_TRUE(nachPruefen.isEmpty()) << "the check wrote: " << nachPruefen.join(u' ').toStdString();
    EXPECT_TRUE(nachKorrektur.isEmpty()) << "the repair wrote on an undamaged client: " << nachKorrektur.join(u' ').toStdString();
    // The findings file in the log folder starts with the line that there was no backup.
    EXPECT_TRUE(datei.startsWith(QStringLiteral("Ohne Sicherung ausgeführt: Journal Fehlersuche (Korrektur)"))) << datei.toStdString();
    EXPECT_TRUE(datei.contains(QStringLiteral("Journalüberprüfung beendet."))) << datei.toStdString();
}

// Four damages are planted in four different record types, and the IDs of the damaged records are
// kept so that the same records can be read again after the runs. One call then does check, repair
// and check, so listen[0] must hold the four findings and listen[2] none.
TEST_P(JournalPruefen, PlantedDamageIsListedWithoutAWriteMendedByTheRepairAndGoneAfterwards)
{
    std::vector<QStringList> listen;
    Currency monatVorher, monatNachher, cacheVorher, cacheNachher;
    // The start values are ones the assertions reject: 0 against -1 for the collective account and
    // true for the stray movement. A callback that ended early can therefore not look like a
    // successful repair.
    int32_t persVorher = 0, persNachher = -1, waise = 0;
    bool waiseDanach = true;
    QString kundenNr;
    uint32_t zaehlungen = 0;
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  ordner = DBSichernOrdner(dbMandant->fLocation);
                  kundenNr = kunde;
                  const int32_t erloes = kontoID(QStringLiteral("4000"));
                  const int32_t kundeID = kontoID(kunde);
                  ASSERT_NE(erloes, 0);
                  ASSERT_NE(kundeID, 0);
                  // 1. the month balance of the revenue account a cent off
                  TBaseSaldoMonat sm;
                  // These two statuses are left to the code here, which tests status() itself
                  // after the call.
                  sm.GetPB()->SetStatusFilter({4, 9});
                  sm.SetKeyRKonto(erloes);
                  sm.GetPB()->Get(9);
                  // A status of 0 only says that a record was found. It may belong to another
                  // account, so the account ID is compared as well before the record is damaged.
                  ASSERT_TRUE(sm.GetPB()->status() == 0 && sm.fKonto_ID == erloes);
                  const int32_t smID = int32_t(sm.fID);
                  monatVorher = Currency(sm.fHaben_Umsatz);
                  // Only the month's credit turnover moves, for example from 1000.00 to 1000.01.
                  // The year balance stays as booked, so the two no longer agree and the check has
                  // something to find.
                  roh(sm, [](TBaseSaldoMonat& r) {
                      r.fHaben_Umsatz = Currency(r.fHaben_Umsatz) + Currency::FromString(QStringLiteral("0.01"));
                      r.GetPB()->Update();
                  });
                  // 2. a movement whose voucher is gone
                  TBaseKontoBewegung kb;
                  kb.GetPB()->SetStatusFilter({4, 9});
                  kb.SetKeyRKonto(erloes);
                  kb.GetPB()->Get(9);
                  ASSERT_EQ(kb.GetPB()->status(), 0);
                  // The stray movement is a copy of a real one, so its account and amounts are
                  // plausible and only its links to voucher and line lead nowhere. The ID is
                  // cleared before the insert, since the copy must not carry the ID of the
                  // movement it came from.
                  roh(kb, [&](TBaseKontoBewegung& r) {
                      r.fID = 0;
                      r.fJouHead_ID = 999999;
                      r.fJouZeile_ID = 999999;
                      r.GetPB()->Insert();
                      // The new ID exists only after the insert. It is needed for the text of the
                      // expected finding and for looking the record up after the repair.
                      waise = int32_t(r.fID);
                  });
                  ASSERT_NE(waise, 0);
                  // 3. the customer's open item with a drifted cached sum
                  TBaseOPHeader op;
                  op.GetPB()->SetStatusFilter({4, 9});
                  // Only the customer is given and the other key parts are empty, so the search
                  // starts ahead of this customer's items and lands on the first of them. The
                  // comparison of fKonto_ID below catches a customer without any item.
                  op.SetKeyOP_Konto_nach_Datum(kundeID, QString(), 0, TDateTime(), QString());
                  op.GetPB()->Get(9);
                  ASSERT_TRUE(op.GetPB()->status() == 0 && op.fKonto_ID == kundeID);
                  const int32_t opID = int32_t(op.fID);
                  cacheVorher = Currency(op.fCSRechnungen);
                  // The item's movements are left alone. A sum recalculated from them must
                  // therefore give cacheVorher again, which is what the test expects of the
                  // repair.
                  roh(op, [](TBaseOPHeader& r) {
                      r.fCSRechnungen = Currency(r.fCSRechnungen) + Currency::FromString(QStringLiteral("1"));
                      r.GetPB()->Update();
                  });
                  // 4. the customer's year balance on the vendors' collective account
                  TBaseSaldoJahr sj;
                  sj.GetPB()->SetStatusFilter({4, 9});
                  sj.SetKeyRKonto(kundeID);
                  sj.GetPB()->Get(9);
                  ASSERT_TRUE(sj.GetPB()->status() == 0 && sj.fKonto_ID == kundeID);
                  const int32_t sjID = int32_t(sj.fID);
                  // The customers' collective account of the area, as the master data name it.
                  TKonto* kun = KontoWoPBID(kundeID);
                  ASSERT_NE(kun, nullptr);
                  // The expected value comes from the master data and not from the year balance
                  // itself, so the test also fails if the booking had stored a wrong account in
                  // the first place.
                  persVorher = kun->BereichSammelkontoID();
                  ASSERT_NE(persVorher, 0);
                  TKonto* lief = KontoWoPBID(kontoID(lieferant));
                  ASSERT_NE(lief, nullptr);
                  const int32_t falsch = lief->BereichSammelkontoID();
                  ASSERT_NE(falsch, 0);
                  // If customers and vendors shared one collective account, writing the vendors'
                  // account would change nothing and the fourth finding could not appear.
                  ASSERT_NE(falsch, persVorher);
                  roh(sj, [&](TBaseSaldoJahr& r) {
                      r.fPers_EBKonto_ID = falsch;
                      r.GetPB()->Update();
                  });

                  // Taking the difference of the counter keeps the calls made while typing the
                  // month and planting the damage out of the figure, so the limit below applies to
                  // the three runs alone.
                  const uint32_t z0 = EngineZaehlAufrufe();
                  // false is a check and true a repair. The order matters: the first check must
                  // see the damage before the repair removes it, and the last must see the
                  // repaired state.
                  listen = fehlersuche(main, {false, true, false});
                  zaehlungen = EngineZaehlAufrufe() - z0;
                  ASSERT_EQ(listen.size(), 3u);

                  // The records are read again into new objects by their saved IDs. The objects
                  // used for planting still hold the damaged values and would say nothing about
                  // the repair.
                  TBaseSaldoMonat sm2;
                  ASSERT_TRUE(liesRoh(sm2, smID));
                  monatNachher = Currency(sm2.fHaben_Umsatz);
                  TBaseOPHeader op2;
                  ASSERT_TRUE(liesRoh(op2, opID));
                  cacheNachher = Currency(op2.fCSRechnungen);
                  TBaseSaldoJahr sj2;
                  ASSERT_TRUE(liesRoh(sj2, sjID));
                  persNachher = int32_t(sj2.fPers_EBKonto_ID);
                  TBaseKontoBewegung w;
                  // For the stray movement the repair is a deletion, so here the failing read is
                  // the wanted outcome.
                  waiseDanach = liesRoh(w, waise);
              }),
              0);
    ASSERT_EQ(listen.size(), 3u);
    const QString pruefung = listen[0].join(u'\n');
    const QStringList befunde = fehler(listen[0]);
    // The space after the number is part of the pattern: without it an account such as 40001 would
    // match as well. The same holds for the movement ID and the customer number below.
    EXPECT_EQ(befunde.filter(QStringLiteral("Jahressaldo <> Monatssalden: 4000 ")).size(), 1) << pruefung.toStdString();
    EXPECT_EQ(befunde.filter(QStringLiteral("Kontobewegung ohne Beleg: %1 ").arg(waise)).size(), 1) << pruefung.toStdString();
    EXPECT_EQ(befunde.filter(QStringLiteral("OP-Summen oder Bezahlt-Kennzeichen veraltet: ")).size(), 1) << pruefung.toStdString();
    EXPECT_EQ(befunde.filter(QStringLiteral("Falsches Personen-EB-Sammelkonto: Konto %1 ").arg(kundenNr)).size(), 1) << pruefung.toStdString();
    // The four filters only prove that each damage is named once. The total also rules out that
    // one damage causes a further finding elsewhere or that the undamaged records are reported.
    EXPECT_EQ(befunde.size(), 4) << pruefung.toStdString();
    // The repair mended each: the values from before the damage, the stray movement gone.
    EXPECT_EQ(monatNachher, monatVorher);
    EXPECT_EQ(cacheNachher, cacheVorher);
    EXPECT_EQ(persNachher, persVorher) << "the customers' collective account";
    EXPECT_FALSE(waiseDanach);
    EXPECT_TRUE(fehler(listen[2]).isEmpty()) << "the second check: " << listen[2].join(u'\n').toStdString();
    // Three runs count a few tables each, never once per record.
    EXPECT_LE(zaehlungen, 30u);
}

// Checks without a repair on a client that does have findings, because a run that finds nothing
// has less occasion to write. The damage is an open item a cent off in its cached payments and a
// voucher header without lines or movements.
TEST_P(JournalPruefen, TheCheckOnADamagedClientWritesNothing)
{
    QStringList nachPruefen;
    std::vector<QStringList> listen;
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  ordner = DBSichernOrdner(dbMandant->fLocation);
                  const int32_t kundeID = kontoID(kunde);
                  TBaseOPHeader op;
                  op.GetPB()->SetStatusFilter({4, 9});
                  op.SetKeyOP_Konto_nach_Datum(kundeID, QString(), 0, TDateTime(), QString());
                  op.GetPB()->Get(9);
                  ASSERT_TRUE(op.GetPB()->status() == 0 && op.fKonto_ID == kundeID);
                  roh(op, [](TBaseOPHeader& r) {
                      r.fCSZahlungen = Currency(r.fCSZahlungen) + Currency::FromString(QStringLiteral("0.01"));
                      r.GetPB()->Update();
                  });
                  TBaseJournalHeader leer;
                  roh(leer, [](TBaseJournalHeader& r) {
                      r.fJournalart_ID = 0;
                      // Without a current booking year the header is inserted with year 0 instead
                      // of reading through a null pointer.
                      r.fBuchungsjahr_ID = AktBuchungsJahr ? int32_t(AktBuchungsJahr->fID) : 0;
                      r.GetPB()->Insert();
                  });
                  // The snapshot has to be taken after the damage is planted. Taken earlier, it
                  // would list the test's own writes as writes of the check.
                  const auto vorher = dateiStand(ordner);
                  listen = fehlersuche(main, {false});
                  nachPruefen = geaendert(vorher, dateiStand(ordner));
              }),
              0);
    ASSERT_EQ(listen.size(), 1u);
    // Only the two expected findings are counted and not the total, so the incomplete header may
    // cause other findings without failing this test.
    EXPECT_EQ(fehler(listen[0]).filter(QStringLiteral("Beleg ohne Zeilen und Bewegungen!")).size(), 1) << listen[0].join(u'\n').toStdString();
    EXPECT_EQ(fehler(listen[0]).filter(QStringLiteral("OP-Summen oder Bezahlt-Kennzeichen veraltet")).size(), 1) << listen[0].join(u'\n').toStdString();
    EXPECT_TRUE(nachPruefen.isEmpty()) << "the check wrote: " << nachPruefen.join(u' ').toStdString();
}

// The revenue line of the first invoice loses its VAT periods (the invalid period 101) and the
// VAT-return line of its main movement, its customer side the tax office: the check names them on
// the voucher, the repair takes the periods from the document date (15.01.2026: 202601, its
// quarter starting in 202601), the VAT-return line from the line's tax movement and the tax office
// from the revenue side.
TEST_P(JournalPruefen, TheVatPeriodsAndTheVatDetailOfALineAreNamedAndRepaired)
{
    std::vector<QStringList> listen;
    // detail and detailSteuer start at different values, as do hausfSoll and hausfIst, so the
    // comparisons at the end fail when the callback never reached the reads.
    int32_t periode = 0, uid = 0, detail = -1, detailSteuer = -2, kundeID = 0, hausfSoll = 0, hausfIst = -1;
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  ordner = DBSichernOrdner(dbMandant->fLocation);
                  std::unique_ptr<TBaseKontoBewegung> erloes = gebuchteBewegung("4000", "AR26001");
                  ASSERT_NE(erloes, nullptr);
                  const int32_t id = int32_t(erloes->fID);
                  TBaseKontoBewegung steuer;
                  steuer.GetPB()->SetStatusFilter({4, 9});
                  steuer.SetKeyRJournal_Zeile(int32_t(erloes->fJouZeile_ID));
                  bool gefunden = false;
                  steuer.GetPB()->Get(9);
                  // Walks the movements of one journal line and stops at the first tax movement on
                  // the same side as the revenue. Next() is called only while nothing has been
                  // found, so steuer still holds the matching record after the loop. A change of
                  // fJouZeile_ID ends the walk, since the records that follow belong to other
                  // lines.
                  while (steuer.GetPB()->status() == 0 && steuer.fJouZeile_ID == erloes->fJouZeile_ID && !gefunden) {
                      gefunden = steuer.LBuchungstyp_Nr() == btSteuer && steuer.fSollbuchung == erloes->fSollbuchung;
                      if (!gefunden)
                          steuer.GetPB()->Next();
                  }
                  ASSERT_TRUE(gefunden) << "the invoice's tax movement";
                  // The damage sets the revenue movement's value to 0. If the tax movement had 0
                  // too, the two would agree and neither finding nor repair could be tested.
                  ASSERT_NE(int32_t(steuer.fUVA_Detail_ID), 0);
                  // The damage goes through a second object read by ID, so *erloes keeps the
                  // values as booked and can still supply the expected tax office below.
                  TBaseKontoBewegung b;
                  ASSERT_TRUE(liesRoh(b, id));
                  roh(b, [](TBaseKontoBewegung& r) {
                      r.fMwst_Periode = 101;
                      r.fUID_Periode = 101;
                      r.fUVA_Detail_ID = 0;
                      r.GetPB()->Update();
                  });
                  // the customer's side of the invoice without its tax office
                  std::unique_ptr<TBaseKontoBewegung> kundenSeite = gebuchteBewegung(kunde.toLatin1().constData(), "AR26001");
                  ASSERT_NE(kundenSeite, nullptr);
                  // Unlike in the other tests, kundeID is here the ID of the customer's movement
                  // and not of the customer's account.
                  kundeID = int32_t(kundenSeite->fID);
                  hausfSoll = int32_t(erloes->fMwst_Hausf_ID);
                  // A tax office of 0 on the revenue side would be the same as the damaged value,
                  // and the final comparison would then pass without any repair.
                  ASSERT_NE(hausfSoll, 0);
                  TBaseKontoBewegung k;
                  ASSERT_TRUE(liesRoh(k, kundeID));
                  roh(k, [](TBaseKontoBewegung& r) {
                      r.fMwst_Hausf_ID = 0;
                      r.GetPB()->Update();
                  });
                  listen = fehlersuche(main, {false, true, false});
                  TBaseKontoBewegung nach;
                  ASSERT_TRUE(liesRoh(nach, id));
                  periode = int32_t(nach.fMwst_Periode);
                  uid = int32_t(nach.fUID_Periode);
                  detail = int32_t(nach.fUVA_Detail_ID);
                  // The tax movement is read again after the runs, so the revenue movement is
                  // compared with what is stored now and not with a value from before the repair.
                  TBaseKontoBewegung s2;
                  ASSERT_TRUE(liesRoh(s2, int32_t(steuer.fID)));
                  detailSteuer = int32_t(s2.fUVA_Detail_ID);
                  TBaseKontoBewegung k2;
                  ASSERT_TRUE(liesRoh(k2, kundeID));
                  hausfIst = int32_t(k2.fMwst_Hausf_ID);
              }),
              0);
    ASSERT_EQ(listen.size(), 3u);
    const QStringList befunde = fehler(listen[0]);
    // The damages lie on two movements of one voucher, yet a single finding is expected: the check
    // gathers the faults of a voucher in one text, which must contain each of the four messages.
    ASSERT_EQ(befunde.size(), 1) << listen[0].join(u'\n').toStdString();
    EXPECT_TRUE(befunde[0].contains(QStringLiteral("AR26001"))) << befunde[0].toStdString();
    for (const char* text : {"Mwst-Detail der Hauptbuchung <> Steuerbuchung!", "Mwst-Periode falsch!", "UID-Periode falsch!",
                             "Finanzamt fehlt bei Personenbuchung!"})
        EXPECT_TRUE(befunde[0].contains(QString::fromUtf8(text))) << text << " in " << befunde[0].toStdString();
    EXPECT_EQ(periode, 202601);
    EXPECT_EQ(uid, 202601);
    EXPECT_EQ(detail, detailSteuer);
    EXPECT_EQ(hausfIst, hausfSoll) << "the tax office of the revenue side";
    EXPECT_TRUE(fehler(listen[2]).isEmpty()) << listen[2].join(u'\n').toStdString();
}

// An import runs the check inside its own transaction: a finding that ends an entry's checks
// takes back only what the check opened, and the caller's work commits with the caller.
TEST_P(JournalPruefen, AFindingInsideTheCallersTransactionLeavesTheCallersWork)
{
    // -1 is a depth the run cannot be expected to leave, so an early end of the callback is not
    // mistaken for an open transaction.
    int tiefe = -1;
    QStringList meldungen;
    QString bezeichnung;
    EXPECT_EQ(monatGetippt([&](TfmMainFibu&) {
                  const int32_t erloes = kontoID(QStringLiteral("4000"));
                  TBaseKontoBewegung kb;
                  kb.GetPB()->SetStatusFilter({4, 9});
                  kb.SetKeyRKonto(erloes);
                  kb.GetPB()->Get(9);
                  ASSERT_EQ(kb.GetPB()->status(), 0);
                  roh(kb, [](TBaseKontoBewegung& r) {
                      // The net amount of one movement goes up by 1 while the rest of its voucher
                      // stays, which leads to the "Saldendifferenz!" expected below.
                      r.fNetto_KB = Currency(r.fNetto_KB) + Currency::FromString(QStringLiteral("1"));
                      r.GetPB()->Update();
                  });
                  TKonto* k = KontoWoPBID(erloes);
                  ASSERT_NE(k, nullptr);
                  TBaseSachkonto sk;
                  ASSERT_TRUE(liesRoh(sk, int32_t(k->fSachkonto_ID)));
                  const int32_t skID = int32_t(sk.fID);
                  // The receiver has to exist before the run starts, since the messages are
                  // collected while the run is sending them.
                  TSammelBroadcastRecv empfaenger(TJHMsg::Klasse, 7);
                  BeginTransaction();
                  sk.SBezeichnung(QStringLiteral("Erlöse geprüft"));
                  sk.GetPB()->Update();
                  {
                      TJournalKorrektur lauf;
                      lauf.StarteKorrektur();
                  }
                  // 1 is the caller's own transaction. 0 would mean that the run closed it, 2 that
                  // the run left one of its own open.
                  tiefe = TransactionCount();
                  // Keeps the test from ending a transaction that is no longer there if the run
                  // has already closed it. The wrong depth is still reported through tiefe.
                  if (TransactionActive())
                      EndTransaction();
                  meldungen = empfaenger.Texte();
                  TBaseSachkonto nach;
                  ASSERT_TRUE(liesRoh(nach, skID));
                  bezeichnung = nach.LBezeichnung().trimmed();
              }),
              0);
    EXPECT_EQ(tiefe, 1) << "the caller's transaction is still open after the run";
    EXPECT_EQ(meldungen.filter(QStringLiteral(": Saldendifferenz!")).size(), 1) << meldungen.join(u'\n').toStdString();
    EXPECT_EQ(bezeichnung, QStringLiteral("Erlöse geprüft"));
}

// A booking whose save had committed when its program died keeps its voucher at the next opening;
// one that never completed goes, and the opening names it. Both stale activity records go.
TEST_P(JournalPruefen, TheOpeningRemovesOnlyTheBookingsACrashLeftIncomplete)
{
    int32_t vollstaendig = 0, unvollstaendig = 0;
    QString idText, vollText;
    EXPECT_EQ(monatGetippt([&](TfmMainFibu&) {
                  TBaseJournalHeader h;
                  h.GetPB()->SetStatusFilter({4, 9});
                  h.GetPB()->First();
                  ASSERT_EQ(h.GetPB()->status(), 0);
                  vollstaendig = int32_t(h.fID);
                  TBaseJournalHeader neu;
                  // The incomplete booking is a header with neither lines nor movements. Year,
                  // voucher type and date are taken from an existing voucher.
                  roh(neu, [&](TBaseJournalHeader& r) {
                      r.fJournalart_ID = 0;
                      r.fBuchungsjahr_ID = h.fBuchungsjahr_ID;
                      r.fBelegart_ID = h.fBelegart_ID;
                      r.SBelegdatum(h.LBelegdatum());
                      r.GetPB()->Insert();
                      unvollstaendig = int32_t(r.fID);
                  });
                  TJournalHeader jh;
                  ASSERT_TRUE(liesRoh(jh, unvollstaendig));
                  idText = jh.IdText();
                  TJournalHeader voll;
                  ASSERT_TRUE(liesRoh(voll, vollstaendig));
                  vollText = voll.IdText();
                  // The log must contain one text and not the other, so equal texts would make the
                  // two assertions contradict each other.
                  ASSERT_NE(vollText, idText);
                  // The activity records of a program that died while it booked: written, held by
                  // no process.
                  BeginTransaction();
                  for (const int32_t id : {vollstaendig, unvollstaendig}) {
                      TTaetigkeitRecPtr t = CreateTaetigkeitRec(false);
                      t->STaetigkeit_Nr(taBuchen);
                      t->SAny_ID(id);
                      // The offset gives a process ID other than that of the running program, so
                      // the record does not appear to belong to the test itself.
                      t->SProcessUID(GlbProcessUID + 4711);
                      t->GetPB()->Insert();
                  }
                  EndTransaction();
              }),
              0);
    bool vollDa = false, unvollDa = true, sperreDa = true;
    wiederAnmeldenErwarten();
    // Registered before the start because the message comes up while the client is being opened,
    // before the callback runs.
    ui.services.ExpectMessage(QStringLiteral("Folgende unvollständigen Buchungen wurden gelöscht:"), mrOk);
    EXPECT_EQ(starten([&](TfmMainFibu&) {
                  TBaseJournalHeader h;
                  vollDa = liesRoh(h, vollstaendig);
                  unvollDa = liesRoh(h, unvollstaendig);
                  TTaetigkeitHelper t(false, taBuchen, nullptr);
                  // Asks for a booking activity left by a crash. Finding none shows that both
                  // records are gone, including the one of the voucher that was kept.
                  sperreDa = t.GetCrashedRec() != nullptr;
              }),
              0);
    // Nothing pending means that the announced message really appeared. Without this check an
    // opening that stayed silent would go unnoticed here.
    EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
    EXPECT_TRUE(ui.services.Log().join(u'\n').contains(idText)) << ui.services.Log().join(u'\n').toStdString();
    EXPECT_FALSE(ui.services.Log().join(u'\n').contains(vollText)) << "the complete voucher is not listed as removed";
    EXPECT_TRUE(vollDa) << "a voucher whose save had committed stays";
    EXPECT_FALSE(unvollDa);
    EXPECT_FALSE(sperreDa);
}

// "Intern > op > Fehlende OP": an invoice whose open item was lost is listed by "&Suchen" and gets
// its item back with "&Korrektur", open for the invoice's gross amount.
TEST_P(JournalPruefen, AMissingOpenItemIsListedAndMadeAgain)
{
    QString gesucht, korrigiert;
    Currency offen;
    int anzahlVorher = -1, anzahlNachher = -1;
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  const int32_t kundeID = kontoID(kunde);
                  // The item of the second invoice (110,06), taken away with its movements.
                  auto opsDesKunden = [&] {
                      std::vector<int32_t> ids;
                      TBaseOPHeader op;
                      op.GetPB()->SetStatusFilter({4, 9});
                      op.SetKeyOP_Konto_nach_Datum(kundeID, QString(), 0, TDateTime(), QString());
                      // Walks on until the account changes or the records end. An empty list is a
                      // valid result for a customer without items.
                      for (op.GetPB()->Get(9); op.GetPB()->status() == 0 && op.fKonto_ID == kundeID; op.GetPB()->Next())
                          ids.push_back(int32_t(op.fID));
                      return ids;
                  };
                  const std::vector<int32_t> ops = opsDesKunden();
                  anzahlVorher = int(ops.size());
                  int32_t weg = 0;
                  for (const int32_t id : ops) {
                      TBaseOPHeader op;
                      if (liesRoh(op, id) && op.LOP_Nummer().trimmed() == QStringLiteral("AR26002"))
                          weg = id;
                  }
                  ASSERT_NE(weg, 0);
                  BeginTransaction();
                  TBaseOPBewegung ob;
                  ob.GetPB()->SetStatusFilter({4, 9});
                  ob.SetKeyROP_Header(weg);
                  // Each pass searches from the key again instead of stepping on from the record
                  // just removed, so it finds the first movement still left. The loop ends when no
                  // movement of this item remains.
                  for (ob.GetPB()->Get(9); ob.GetPB()->status() == 0 && ob.fOPHeader_ID == weg; ob.GetPB()->Get(9))
                      ob.GetPB()->Remove();
                  TBaseOPHeader op;
                  ASSERT_TRUE(liesRoh(op, weg));
                  op.GetPB()->Remove();
                  EndTransaction();
                  // The callback is registered first and runs while the dialog is open, during the
                  // menu click below. The dialog's fields can only be read in there, so their
                  // texts are copied out for the assertions at the end.
                  ui.services.ExpectModal(QStringLiteral("fmFehlendeOP"), [&](TFormBase* f) {
                      auto* d = dynamic_cast<TfmFehlendeOP*>(f);
                      ASSERT_NE(d, nullptr);
                      QTest::mouseClick(d->nbSearch, Qt::LeftButton);
                      gesucht = d->edResult->toPlainText();
                      // Answering No does not cancel the repair: the text expected afterwards
                      // begins with "Ohne Sicherung ausgeführt" and names the item. The answer
                      // only declines the backup.
                      ui.services.ExpectMessage(QStringLiteral("„Fehlende OP (Korrektur)“ ändert oder löscht gebuchte Daten."), mrNo);
                      QTest::mouseClick(d->nbOk, Qt::LeftButton);
                      korrigiert = d->edResult->toPlainText();
                  });
                  angeklickt(main, {QStringLiteral("Intern"), QStringLiteral("op"), QStringLiteral("Fehlende OP")});
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  const std::vector<int32_t> danach = opsDesKunden();
                  anzahlNachher = int(danach.size());
                  for (const int32_t id : danach) {
                      // Reads into TOPHeader and not TBaseOPHeader as above, because the open
                      // amount is asked from it through LSummeOffen().
                      TOPHeader o;
                      if (liesRoh(o, id) && o.LOP_Nummer().trimmed() == QStringLiteral("AR26002"))
                          offen = o.LSummeOffen()->InternBetragPri();
                  }
              }),
              0);
    // Empty parts are dropped so that a line break at the end of the text does not count as a
    // line.
    const QStringList zeilen = gesucht.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(zeilen.size(), 3) << gesucht.toStdString();
    EXPECT_TRUE(zeilen[0].contains(QStringLiteral("AR26002"))) << gesucht.toStdString();
    EXPECT_EQ(zeilen[2], QStringLiteral("-"));
    EXPECT_TRUE(korrigiert.startsWith(QStringLiteral("Ohne Sicherung ausgeführt: Fehlende OP (Korrektur)"))) << korrigiert.toStdString();
    EXPECT_TRUE(korrigiert.contains(QStringLiteral("AR26002"))) << korrigiert.toStdString();
    EXPECT_EQ(anzahlNachher, anzahlVorher);
    EXPECT_EQ(offen, betrag("110.06"));
}

// "Intern > Journal > SaldoJahr mit SaldoMonat prüfen" names the year balance whose months do
// not add up to it; "Intern > korrekturprogramme3 > IstLieferant/Kunde nachtragen" gives the
// customer's address its customer flag back.
TEST_P(JournalPruefen, TheYearBalanceReportAndTheAddressFlagsFromTheirMenuEntries)
{
    bool istKundeNachher = false;
    EXPECT_EQ(monatImServiceModus([&](TfmMainFibu& main) {
                  const int32_t erloes = kontoID(QStringLiteral("4000"));
                  TBaseSaldoMonat sm;
                  sm.GetPB()->SetStatusFilter({4, 9});
                  sm.SetKeyRKonto(erloes);
                  sm.GetPB()->Get(9);
                  ASSERT_TRUE(sm.GetPB()->status() == 0 && sm.fKonto_ID == erloes);
                  roh(sm, [](TBaseSaldoMonat& r) {
                      r.fHaben_Umsatz = Currency(r.fHaben_Umsatz) + Currency::FromString(QStringLiteral("0.01"));
                      r.GetPB()->Update();
                  });
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const QString ende = AktBuchungsJahr->LBis_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy"));
                  // The whole message is built in advance: account number, last day of the booking
                  // year and the difference. For a year ending on 31.12.2026 it begins "4000
                  // 31.12.2026 " and is followed by the planted cent. The amount goes through
                  // BetragString, so its format need not be repeated here.
                  ui.services.ExpectMessage(QStringLiteral("4000 ") + ende + u' ' + BetragString(Currency::FromString(QStringLiteral("0.01"))), mrOk);
                  angeklickt(main, {QStringLiteral("Intern"), QStringLiteral("Journal"), QStringLiteral("SaldoJahr mit SaldoMonat prüfen")});
                  // Checked between the two menu entries, so that a missing message is put down to
                  // the report and not to the address repair that follows.
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();

                  TKonto* k = KontoWoPBID(kontoID(kunde));
                  ASSERT_NE(k, nullptr);
                  const int32_t adresse = int32_t(k->fKunde_Adresse_ID);
                  TBaseAdresse a;
                  ASSERT_TRUE(liesRoh(a, adresse));
                  // The flag has to be set before the test clears it. Otherwise the final
                  // assertion would credit the repair with a flag the customer's address never
                  // had.
                  ASSERT_TRUE(bool(a.fIst_Kunde));
                  roh(a, [](TBaseAdresse& r) {
                      r.fIst_Kunde = false;
                      r.GetPB()->Update();
                  });
                  // As with the missing open items, No refuses only the backup. The flag is
                  // expected to be set again afterwards.
                  ui.services.ExpectMessage(QStringLiteral("„IstLieferant/Kunde nachtragen“ ändert oder löscht gebuchte Daten."), mrNo);
                  angeklickt(main, {QStringLiteral("Intern"), QStringLiteral("korrekturprogramme3"), QStringLiteral("IstLieferant/Kunde nachtragen")});
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  TBaseAdresse b;
                  ASSERT_TRUE(liesRoh(b, adresse));
                  istKundeNachher = b.fIst_Kunde;
              }),
              0);
    EXPECT_TRUE(istKundeNachher);
}

// The TEST_P cases above run only through this instantiation, once each with the value of
// oesterreich().
INSTANTIATE_TEST_SUITE_P(Oesterreich, JournalPruefen, ::testing::Values(oesterreich()));

// The split renumbering: a group of split lines that adds up to zero with a debit and a credit
// line shares a number, a complete line has its own, and a closed group is never reopened by a
// later one that starts inside it.
TEST(JournalSplittnummern, GroupsThatBalanceShareANumberAndStayClosed)
{
    struct Fall {
        const char* name;
        std::vector<std::pair<int64_t, int>> zeilen; // amount (credit positive), 0 complete / 1 debit / 2 credit split line
        std::vector<int32_t> nummern;
    };
    // In the first case the running sum goes -100, -50, 0, which closes group 1, then -50, 0 for
    // group 2. The third and fourth lines, C50 and D50, would also add up to zero, but the third
    // already belongs to the closed group and must keep its 1. In the case that never balances the
    // sum stops at -70 and both lines stay at 1.
    const Fall faelle[] = {
        {"D100 C50 C50 D50 C50", {{-100, 1}, {50, 2}, {50, 2}, {-50, 1}, {50, 2}}, {1, 1, 1, 2, 2}},
        {"complete, then D100 C60 C40", {{0, 0}, {-100, 1}, {60, 2}, {40, 2}}, {1, 2, 2, 2}},
        {"two complete lines", {{0, 0}, {0, 0}}, {1, 2}},
        {"a group that never balances keeps 1", {{-100, 1}, {30, 2}}, {1, 1}},
        {"split, complete, split", {{-10, 1}, {10, 2}, {0, 0}, {-5, 1}, {5, 2}}, {1, 1, 2, 3, 3}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        std::vector<TJournalKorrektur::TJZItem> items;
        for (const auto& [betrag, art] : f.zeilen) {
            TJournalKorrektur::TJZItem it;
            it.betrag = betrag;
            // The art code becomes two flags: 0 is neither split nor debit, 1 is both, and 2 is
            // split only, which makes it a credit line.
            it.split = art != 0;
            it.soll = art == 1;
            items.push_back(it);
        }
        // The numbers are written into the items themselves, so they are read from newNumber in
        // the same order afterwards.
        TJournalKorrektur::SplitNummern(items);
        std::vector<int32_t> ist;
        for (const auto& it : items)
            ist.push_back(it.newNumber);
        EXPECT_EQ(ist, f.nummern);
    }
}
