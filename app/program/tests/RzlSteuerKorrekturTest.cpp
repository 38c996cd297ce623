// The service menu's VAT repairs of converted bookings, as the support desk runs them in service
// mode. Sales come in through our own interface; the older converters then left the state these
// repairs exist for (rates of 0 on output-tax lines with VAT, a tax line whose VAT-return account
// is the transit account 9999, a bank line with a VAT type). "RZL direkte VST Korr" gives each
// line the rate of the nation that yields its VAT (20, 13 and 10 here), and the tax line its own side's account; "nichtStb Sachkonto Buchungen Korr" makes the
// bank line untaxed again and removes its empty VAT movement; "to RevChargeKorr" names a missing account 4804. No balance moves.

#include "app/program/tests/ErsterMonat.h"
#include "app/program/tests/UebernahmeKonten.h"

#include "app/bookingimport/VtlBewImpLine.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportLines.h"
#include "app/services/HBBase.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlUVA.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"

using namespace erstermonat;

namespace rzlsteuerkorrektur {

// A movement as the repairs see it.
struct TBew {
    // An id of 0 stands for "no such movement": the searches below return a default TBew when
    // nothing matches, and the tests check id against 0 before they go on.
    int32_t id = 0, zeile = 0, konto = 0, uvaKonto = 0;
    TBuchtyp typ = btHaupt;
    TMwstart art = maKeine;
    Currency mwst, satz;
};

// Walks the movements from First and copies what the checks need into plain values. Each call
// reads afresh, so a list fetched before a repair keeps the old state and one fetched afterwards
// shows the new one.
std::vector<TBew> bewegungen()
{
    std::vector<TBew> r;
    TBaseKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    // The walk runs only while the status is 0, so with no movement to read the result is an empty
    // vector.
    for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
        r.push_back({kb.fID, kb.fJouZeile_ID, kb.fKonto_ID, kb.fUVA_Konto_ID, kb.LBuchungstyp_Nr(), kb.LMwst_Art_Nr(), Currency(kb.fMwst_KB), Currency(kb.fMwst_Prozent)});
    return r;
}

// Drops the sign, so that -20 and 20 count as the same VAT whichever side a line was booked on.
Currency betrag(Currency c) { return c < Currency() ? -c : c; }

// The main line on account konto whose VAT is mwst (either sign).
TBew hauptzeile(int32_t konto, Currency mwst)
{
    // The first match in reading order wins. Lines with the same account and VAT amount can't be
    // told apart here, which is why the sales of the first test carry different amounts. Pass mwst
    // without a sign: only the stored amount goes through betrag, so -20 would match nothing.
    for (const TBew& b : bewegungen())
        if (b.konto == konto && b.typ == btHaupt && betrag(b.mwst) == mwst)
            return b;
    return {};
}

// A change the older converters made, written into the movement (and its journal line's rate).
void aendern(int32_t id, const std::function<void(TBaseKontoBewegung&)>& f)
{
    // Read, change and write share one transaction. The ASSERT leaves only the inner lambda, so if
    // the movement can't be read, f isn't run and nothing is written, but the test is marked as
    // failed. Only the movement is written here; the first test writes the journal line's rate in
    // a transaction of its own.
    RunInTransaction([&] {
        TBaseKontoBewegung kb;
        ASSERT_TRUE(LiesID(kb, id));
        kb.GetPB()->SetStatusFilter({});
        f(kb);
        kb.GetPB()->NCCUpdate();
    });
}

// A missing journal line gives -1 and not 0, because 0 is a rate the first test writes on purpose
// and the two must stay distinguishable.
Currency zeilenSatz(int32_t zeile)
{
    TJournalZeile z;
    return LiesID(z, zeile) ? Currency(z.fMwst_Prozent) : Currency(-1);
}

// One untaxed booking line of our own interface.
QString buchung(const char* nr, const QString& soll, const QString& haben, Currency betrag)
{
    // VAT and rate are both set to 0, so the main lines made from this have no VAT and are found
    // with hauptzeile(konto, Currency()). The caller must have checked AktBuchungsJahr for null,
    // since it is dereferenced for the date.
    TVtlBewImportLine l;
    // Five days after the start of the current booking year, so the date follows the client's year
    // and not the day the test runs.
    l.SetDatum(QStringLiteral("Belegdatum"), TDateTime::FromDate(AktBuchungsJahr->LVon_Datum().ToDate().addDays(5)));
    l.Set(QStringLiteral("Belegart"), QStringLiteral("KA"));
    l.Set(QStringLiteral("Belegnummer"), QString::fromLatin1(nr));
    l.Set(QStringLiteral("Soll_Konto"), soll);
    l.Set(QStringLiteral("Haben_Konto"), haben);
    l.Set(QStringLiteral("Buchungstext"), QString::fromLatin1(nr));
    l.SetBetrag(QStringLiteral("Brutto"), betrag);
    l.SetBetrag(QStringLiteral("Mwst"), Currency());
    l.SetMwstProzent(Currency());
    return l.GetasString();
}

// The VAT data of a movement that the collective-account rule sets.
struct TSteuerdaten {
    TMwstart art = maKeine;
    int32_t hausf = 0, nation = 0, detail = 0, bereich = 0, uvaKonto = 0;
    // The defaulted comparison covers each field, so one EXPECT_EQ against an earlier reading
    // shows that none of the six has changed, and comparing with TSteuerdaten {} shows that none
    // is set.
    bool operator==(const TSteuerdaten&) const = default;
};

// An id that can't be read gives the default value as well, the same as a movement without VAT
// data. Callers therefore make sure that the id exists first.
TSteuerdaten steuerdaten(int32_t id)
{
    TBaseKontoBewegung kb;
    if (!LiesID(kb, id))
        return {};
    return {kb.LMwst_Art_Nr(), kb.fMwst_Hausf_ID, kb.fMwst_Nation_ID, kb.fUVA_Detail_ID, kb.fMwst_Bereich_ID, kb.fUVA_Konto_ID};
}

// One service-menu repair: the backup question answered "No", the protocol's lines returned.
QStringList reparieren(TfmMainFibu& main, TScriptedUiServices& ui, const QStringList& pfad)
{
    // The receiver has to exist before the menu click, as it collects the log texts that arise
    // while the repair runs.
    TSammelBroadcastRecv empfaenger(TLogMessage::Klasse, 0);
    // Both answers are queued before the click, because the question and the protocol window come
    // up while angeklickt is still running.
    ui.ExpectMessage(QStringLiteral("Soll der Mandant vorher gesichert werden?"), mrNo);
    ui.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* f) { f->SetModalResult(mrOk); });
    angeklickt(main, pfad);
    // Nothing may be left pending: a repair that skipped the backup question or showed no protocol
    // fails here. It is an EXPECT because a gtest ASSERT can't be used in a function that returns
    // a value.
    EXPECT_EQ(ui.Pending(), 0) << ui.Log().join(u'\n').toStdString();
    return empfaenger.Texte();
}

} // namespace rzlsteuerkorrektur

using namespace rzlsteuerkorrektur;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class RzlSteuerKorrektur : public ErsterTag { };

TEST_F(RzlSteuerKorrektur, TheServiceMenusVatRepairsSetRatesTaxLinesAndUntaxedLinesWithoutMovingABalance)
{
    // A fatal failure inside a helper returns only from that helper. The wrapper stops the test
    // here, so that the later steps don't run without a client.
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    // Service mode has to be on before starten opens the main form, since the repairs are reached
    // through the service menu. wiederAnmeldenErwarten is called before each of these two steps.
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("steuerkorr"));
    // An ASSERT in the body returns from the lambda only, and starten still comes to its end. The
    // lambda returns nothing, as gtest's ASSERT macros require.
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  const int32_t transit = sachkontoDa("9999", "Transitkonto");
                  TSachkonto bank;
                  bank.GetPB()->SetStatusFilter({4, 9});
                  bank.SetKeyKontonummer(QStringLiteral("2800"));
                  bank.GetPB()->Curr();
                  ASSERT_EQ(bank.GetPB()->status(), 0);
                  // The second repair rests on this: the bank account itself is untaxed, so a VAT
                  // type on one of its lines contradicts the account. If 2800 were taxed, the
                  // check for maKeine further down would prove nothing.
                  ASSERT_EQ(bank.LMwst_Art_Nr(), maKeine);
                  // Three sales of net 100 against the bank: VAT 20, 13 and 10.
                  QStringList zeilen;
                  // The VAT amounts differ on purpose: they are how the three lines on 4000 are
                  // told apart after the import.
                  for (const auto& [nr, mwst, satz] : {std::tuple {"S1", "20,00", 20}, std::tuple {"S2", "13,00", 13}, std::tuple {"S3", "10,00", 10}}) {
                      TVtlBewImportLine l;
                      l.SetDatum(QStringLiteral("Belegdatum"), TDateTime::FromDate(AktBuchungsJahr->LVon_Datum().ToDate().addDays(5)));
                      l.Set(QStringLiteral("Belegart"), QStringLiteral("KA"));
                      l.Set(QStringLiteral("Belegnummer"), QString::fromLatin1(nr));
                      l.Set(QStringLiteral("Soll_Konto"), QStringLiteral("2800"));
                      l.Set(QStringLiteral("Haben_Konto"), QStringLiteral("4000"));
                      l.Set(QStringLiteral("Buchungstext"), QStringLiteral("Verkauf"));
                      Currency m;
                      ASSERT_TRUE(DezimalKommaBetrag(QString::fromLatin1(mwst), m));
                      // Gross is net 100 plus VAT, so 120, 113 and 110 for the three sales.
                      l.SetBetrag(QStringLiteral("Brutto"), Currency(100) + m);
                      l.SetBetrag(QStringLiteral("Mwst"), m);
                      l.SetMwstProzent(Currency(satz));
                      zeilen << l.GetasString();
                  }
                  const QString datei = ordner + QStringLiteral("/Buchungen.txt");
                  ansiZeilenSchreiben(datei, zeilen);
                  // Captions and paths belong together by position; the movements' file is the
                  // third of each.
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Veltara Schnittstelle",
                                                            {QStringLiteral("Kunden txt-Datei:"), QStringLiteral("Lieferanten txt-Datei:"), QStringLiteral("Bewegungen txt-Datei:")},
                                                            {QString(), QString(), datei}));
                  // Taken after the import and before the lines are altered. It is the reference
                  // for the balance checks below, and the whole maps are compared, so an account
                  // that newly appears would fail them as well.
                  const std::map<QString, Currency> gebucht = alleSalden();
                  TKonto* erloes = KontoWoPB(QStringLiteral("4000"));
                  ASSERT_NE(erloes, nullptr);
                  const int32_t erloesID = erloes->fID;
                  const Currency m20(20), m13(13), m10(10);
                  // Found by VAT amount while the lines are still as imported. From here on the
                  // ids are used, as the structs are copies and don't follow later changes.
                  const TBew s1 = hauptzeile(erloesID, m20), s2 = hauptzeile(erloesID, m13), s3 = hauptzeile(erloesID, m10);
                  ASSERT_NE(s1.id, 0);
                  ASSERT_NE(s2.id, 0);
                  ASSERT_NE(s3.id, 0);
                  ASSERT_EQ(s1.art, maUmsatzsteuer);
                  TBew steuer1, bank1;
                  for (const TBew& b : bewegungen()) {
                      // Movements of one booking share the journal line, so S1's tax line and its
                      // bank line are found through s1.zeile. Only S1 gets these two; S2 and S3
                      // serve for the rates alone.
                      if (b.zeile == s1.zeile && b.typ == btSteuer)
                          steuer1 = b;
                      if (b.zeile == s1.zeile && b.typ == btHaupt && b.konto == KontoWoPB(QStringLiteral("2800"))->fID)
                          bank1 = b;
                  }
                  ASSERT_NE(steuer1.id, 0);
                  ASSERT_NE(bank1.id, 0);

                  // The state the older converters left.
                  for (const TBew& b : {s1, s2, s3}) {
                      // Only the rate is cleared. The VAT amount stays in the movement, and it is
                      // what the repair has to find the rate from: 13 on net 100 must lead back to
                      // 13 %.
                      aendern(b.id, [](TBaseKontoBewegung& kb) { kb.fMwst_Prozent = Currency(); });
                      // The rate is held a second time in the journal line. It is cleared there
                      // too, so that the zeilenSatz checks show a value the repair wrote and not
                      // one left from the import.
                      RunInTransaction([&] {
                          TJournalZeile z;
                          ASSERT_TRUE(LiesID(z, b.zeile));
                          z.GetPB()->SetStatusFilter({});
                          z.fMwst_Prozent = Currency();
                          z.GetPB()->NCCUpdate();
                      });
                  }
                  // Only the reference to the return account changes here, and below only the VAT
                  // type. No amount is touched, so gebucht stays valid as the reference.
                  aendern(steuer1.id, [&](TBaseKontoBewegung& kb) { kb.fUVA_Konto_ID = transit; });
                  aendern(bank1.id, [&](TBaseKontoBewegung& kb) { kb.SMwst_Art_Nr(maVorsteuer); });

                  reparieren(main, ui.services, {QStringLiteral("Intern"), QStringLiteral("korrekturprogramme4"), QStringLiteral("RZL direkte VST Korr")});
                  // Reads the movement anew by id, since the structs from above still hold the old
                  // values. A movement that is gone comes back with id 0, which the check for the
                  // removed movement uses.
                  const auto lesen = [](int32_t id) {
                      for (const TBew& b : bewegungen())
                          if (b.id == id)
                              return b;
                      return TBew {};
                  };
                  EXPECT_EQ(lesen(s1.id).satz, Currency(20));
                  EXPECT_EQ(lesen(s2.id).satz, Currency(13)) << "13 %, not the 10 % a ratio would give";
                  EXPECT_EQ(lesen(s3.id).satz, Currency(10));
                  EXPECT_EQ(zeilenSatz(s1.zeile), Currency(20));
                  EXPECT_EQ(zeilenSatz(s2.zeile), Currency(13));
                  EXPECT_EQ(zeilenSatz(s3.zeile), Currency(10));
                  // The sale debits 2800 and credits 4000. The tax line stands on the credit side,
                  // so it must get 4000's id, neither the transit account nor the bank.
                  EXPECT_EQ(lesen(steuer1.id).uvaKonto, erloesID) << "the credit tax line takes the credit main line's account";
                  EXPECT_EQ(alleSalden(), gebucht);

                  // An older converter also left the taxed bank line an empty VAT movement of its
                  // own side: the tax line's copy with every amount 0 (no balance moves by it).
                  int32_t leer = 0;
                  // Inserted only after the first repair, so the copied tax line already has its
                  // corrected return account. Being a copy, it also keeps the journal line, which
                  // ties it to the bank line.
                  RunInTransaction([&] {
                      TBaseKontoBewegung b, v;
                      ASSERT_TRUE(LiesID(b, bank1.id));
                      ASSERT_TRUE(LiesID(v, steuer1.id));
                      v.GetPB()->SetStatusFilter({});
                      // The id is cleared so that Insert stores a new movement and not a second
                      // one under the tax line's id. The new id is read from the record
                      // afterwards.
                      v.fID = 0;
                      // Takes the bank line's side, debit, where the copied tax line stands on
                      // credit. Apart from the amounts, this is what sets the two VAT movements of
                      // the booking apart.
                      v.fSollbuchung = bool(b.fSollbuchung);
                      for (TCurrencyField* f : {&v.fNetto_KB, &v.fNetto_KB_Euro, &v.fNetto_KB_Fremd, &v.fMwst_KB, &v.fMwst_KB_Euro, &v.fMwst_KB_Fremd})
                          *f = Currency();
                      v.GetPB()->Insert();
                      ASSERT_EQ(v.GetPB()->status(), 0);
                      leer = v.fID;
                  });
                  // The ASSERTs in the transaction leave only its lambda, so this check is what
                  // stops the test if the insert didn't happen.
                  ASSERT_NE(leer, 0);
                  ASSERT_EQ(lesen(leer).zeile, bank1.zeile);
                  // Shows that the inserted movement itself moves no balance; a difference after
                  // the next repair would then come from that repair.
                  EXPECT_EQ(alleSalden(), gebucht);

                  reparieren(main, ui.services, {QStringLiteral("Intern"), QStringLiteral("Diverse"), QStringLiteral("nichtStb Sachkonto Buchungen Korr")});
                  EXPECT_EQ(lesen(bank1.id).art, maKeine);
                  EXPECT_EQ(lesen(leer).id, 0) << "the bank line's empty VAT movement is removed";
                  // The counterpart to the removal: this tax line belongs to the same journal line
                  // but carries VAT of 20, so removing the VAT movements of the booking wholesale
                  // would fail here.
                  EXPECT_EQ(lesen(steuer1.id).id, steuer1.id) << "a VAT movement with VAT stays";
                  EXPECT_EQ(lesen(s1.id).art, maUmsatzsteuer) << "a taxed account's line is left alone";
                  EXPECT_EQ(alleSalden(), gebucht);

                  const QStringList r = reparieren(main, ui.services, {QStringLiteral("Intern"), QStringLiteral("Diverse"), QStringLiteral("to RevChargeKorr")});
                  // QStringList::contains compares whole entries, so the text must be a complete
                  // protocol line. Account 4804 isn't set up in this test, unlike in the one for
                  // reverse charge.
                  EXPECT_TRUE(r.contains(QStringLiteral("Sachkonto 4804 gibt es nicht."))) << r.join(u'\n').toStdString();
                  EXPECT_TRUE(r.contains(QStringLiteral("0 Bewegungen korrigiert"))) << r.join(u'\n').toStdString();
                  EXPECT_EQ(alleSalden(), gebucht);
              }),
              0);
}

// Input tax booked straight onto the input-tax collective account against the bank, as RZL hands
// it over, gets the collective account's VAT data: input tax of Austria, the Austrian tax office,
// the return's plain input-tax line (code 1), the client's VAT area and the account itself as return
// account. The payment of the tax office's account against the same account stays as it was.
TEST_F(RzlSteuerKorrektur, DirectInputTaxOnTheCollectiveAccountTakesItsVatDataExceptAgainstTheTaxOffice)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("steuerkorr3"));
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  ASSERT_NE(firmenStamm, nullptr);
                  // The number of the collective account is looked up and not written out, so the
                  // test follows the client's chart of accounts.
                  const QString vst = uebernahmekonten::steuerkonto(svVorsteuer);
                  ASSERT_FALSE(vst.isEmpty());
                  THausfinanzamt hf;
                  // The way to the tax office's account goes from the firm to its tax office and
                  // from there to the ledger account, whose number the second booking needs.
                  ASSERT_TRUE(LiesID(hf, int32_t(firmenStamm->fHausfinanzamt_ID)));
                  ASSERT_EQ(hf.LNation_Code().trimmed(), QStringLiteral("A"));
                  TBaseSachkonto fsk;
                  ASSERT_TRUE(LiesID(fsk, int32_t(hf.fSachkonto_ID)));
                  const QString fak = fsk.LKtonr().trimmed();
                  // If the two were the same account, the second booking would have it on both
                  // sides and the tax office case couldn't be told from the bank case.
                  ASSERT_NE(fak, vst);
                  const QString datei = ordner + QStringLiteral("/Buchungen.txt");
                  // V1 debits the collective account with 50 against the bank; F1 credits it with
                  // 30 against the tax office's account. Both are without VAT and differ in side
                  // and counter account.
                  ansiZeilenSchreiben(datei, {buchung("V1", vst, QStringLiteral("2800"), Currency(50)), buchung("F1", fak, vst, Currency(30))});
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Veltara Schnittstelle",
                                                            {QStringLiteral("Kunden txt-Datei:"), QStringLiteral("Lieferanten txt-Datei:"), QStringLiteral("Bewegungen txt-Datei:")},
                                                            {QString(), QString(), datei}));
                  const std::map<QString, Currency> gebucht = alleSalden();
                  // Debits count as positive, so 20 must be left. std::map::at throws if the
                  // account has no entry, where operator[] would quietly add a 0.
                  ASSERT_EQ(gebucht.at(vst), Currency(50) - Currency(30)) << "debit 50, credit 30 on " << vst.toStdString();
                  TKonto* vstKonto = KontoWoPB(vst);
                  ASSERT_NE(vstKonto, nullptr);
                  const int32_t vstID = vstKonto->fID;
                  // Both lines have VAT 0, so hauptzeile returns whichever is read first, and v1
                  // need not be the booking V1. f1 is the other main line on the account; its
                  // lambda may use v1 because the declarators are initialised from left to right.
                  const TBew v1 = hauptzeile(vstID, Currency()), f1 = [&] {
                      for (const TBew& b : bewegungen())
                          if (b.konto == vstID && b.typ == btHaupt && b.id != v1.id)
                              return b;
                      return TBew {};
                  }();
                  ASSERT_NE(v1.id, 0);
                  ASSERT_NE(f1.id, 0);
                  int32_t bankID = 0;
                  for (const TBew& b : bewegungen())
                      if (b.zeile == v1.zeile && b.id != v1.id && b.typ == btHaupt)
                          bankID = b.id;
                  ASSERT_NE(bankID, 0);
                  // Which of the two is the input tax against the bank: the debit one.
                  TBaseKontoBewegung erste;
                  ASSERT_TRUE(LiesID(erste, v1.id));
                  // Both ids hang on the same flag and so can't end up on one line. If the line
                  // read first is the debit one, it is the booking against the bank; otherwise the
                  // two swap.
                  const int32_t gegenBank = bool(erste.fSollbuchung) ? v1.id : f1.id, gegenFA = bool(erste.fSollbuchung) ? f1.id : v1.id;

                  // The state the older converters left: main lines without any VAT data.
                  for (int32_t id : {gegenBank, gegenFA})
                      aendern(id, [](TBaseKontoBewegung& kb) {
                          // Clears exactly the fields that TSteuerdaten holds, on both lines. They
                          // start the repair in the same state, so a different result can only
                          // come from the booking around them.
                          kb.SMwst_Art_Nr(maKeine);
                          kb.fMwst_Hausf_ID = 0;
                          kb.fMwst_Nation_ID = 0;
                          kb.fUVA_Detail_ID = 0;
                          kb.fMwst_Bereich_ID = 0;
                          kb.fUVA_Konto_ID = 0;
                      });
                  // Read after the clearing and before the repair, so the later comparisons show
                  // what the repair did and not what the test changed.
                  const TSteuerdaten bankVorher = steuerdaten(bankID), leer = steuerdaten(gegenFA);
                  ASSERT_EQ(leer, TSteuerdaten {});

                  reparieren(main, ui.services, {QStringLiteral("Intern"), QStringLiteral("korrekturprogramme4"), QStringLiteral("RZL direkte VST Korr")});
                  const TSteuerdaten d = steuerdaten(gegenBank);
                  EXPECT_EQ(d.art, maVorsteuer);
                  EXPECT_EQ(d.hausf, hf.fID);
                  EXPECT_EQ(d.nation, hf.fNation_ID);
                  EXPECT_EQ(d.uvaKonto, vstID) << "its own account as return account";
                  EXPECT_NE(d.bereich, 0);
                  TBaseMwstBereich bereich;
                  // The movement stores the id of the VAT area, not its code, so the record is
                  // read to check the code. The return line below is checked in the same way.
                  ASSERT_TRUE(LiesID(bereich, d.bereich));
                  EXPECT_EQ(bereich.fCode, 1) << "the client's first VAT area";
                  TBaseUVADetail detail;
                  ASSERT_TRUE(LiesID(detail, d.detail));
                  EXPECT_EQ(detail.LNation_Code().trimmed(), QStringLiteral("A"));
                  EXPECT_EQ(detail.LMwst_Art_Nr(), maVorsteuer);
                  EXPECT_EQ(detail.LSteuer_Art_Nr(), svVorsteuer);
                  EXPECT_EQ(detail.fCode, 1) << "the return's plain input-tax line";
                  // This line is on the same collective account and was cleared in the same way,
                  // so a repair that looked at the account alone would have filled it too.
                  EXPECT_EQ(steuerdaten(gegenFA), leer) << "a payment against the tax office's account stays";
                  EXPECT_EQ(steuerdaten(bankID), bankVorher) << "the bank is no collective account";
                  EXPECT_EQ(alleSalden(), gebucht);
              }),
              0);
}

// "to RevChargeKorr" on account 4804 (taxed as the client's 5000): a purchase with input tax and
// counter VAT becomes one of a recipient liable for the tax, its main and tax line on the return's
// input-tax line 15; an output-tax line without VAT becomes a reverse-charge sale on line 50, and
// stays as it was, named, while the client's VAT table lacks that line. The detail records are
// read back for their country, VAT type and code. No balance moves.
TEST_F(RzlSteuerKorrektur, ReverseChargeRepairMarksTheAccountsPurchasesAndSalesWithTheirReturnLines)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    wiederAnmeldenErwarten();
    const QString ordner = tmp.file(QStringLiteral("revcharge"));
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NE(AktBuchungsJahr, nullptr);
                  // 4804 must exist before the import, as both bookings use it, and the repair
                  // would otherwise only report it as missing.
                  ASSERT_NO_FATAL_FAILURE(kontoWie("4804", "5000"));
                  TSachkonto rc;
                  rc.GetPB()->SetStatusFilter({4, 9});
                  rc.SetKeyKontonummer(QStringLiteral("4804"));
                  rc.GetPB()->Curr();
                  ASSERT_EQ(rc.GetPB()->status(), 0);
                  ASSERT_EQ(rc.LMwst_Art_Nr(), maVorsteuer);
                  // Built here because buchung makes untaxed lines only. Gross 120 with VAT 20
                  // leaves net 100 at 20 %.
                  TVtlBewImportLine einkauf;
                  einkauf.SetDatum(QStringLiteral("Belegdatum"), TDateTime::FromDate(AktBuchungsJahr->LVon_Datum().ToDate().addDays(5)));
                  einkauf.Set(QStringLiteral("Belegart"), QStringLiteral("KA"));
                  einkauf.Set(QStringLiteral("Belegnummer"), QStringLiteral("E1"));
                  einkauf.Set(QStringLiteral("Soll_Konto"), QStringLiteral("4804"));
                  einkauf.Set(QStringLiteral("Haben_Konto"), QStringLiteral("2800"));
                  einkauf.Set(QStringLiteral("Buchungstext"), QStringLiteral("Einkauf"));
                  einkauf.SetBetrag(QStringLiteral("Brutto"), Currency(120));
                  einkauf.SetBetrag(QStringLiteral("Mwst"), Currency(20));
                  einkauf.SetMwstProzent(Currency(20));
                  const QString datei = ordner + QStringLiteral("/Buchungen.txt");
                  // V1 has 4804 on the credit side and no VAT, so the account gets one purchase
                  // and one line that can pass for a sale.
                  ansiZeilenSchreiben(datei, {einkauf.GetasString(), buchung("V1", QStringLiteral("2800"), QStringLiteral("4804"), Currency(50))});
                  ASSERT_NO_FATAL_FAILURE(spezialimportLauf(main, ui.services, "Veltara Schnittstelle",
                                                            {QStringLiteral("Kunden txt-Datei:"), QStringLiteral("Lieferanten txt-Datei:"), QStringLiteral("Bewegungen txt-Datei:")},
                                                            {QString(), QString(), datei}));
                  const std::map<QString, Currency> gebucht = alleSalden();
                  TKonto* konto = KontoWoPB(QStringLiteral("4804"));
                  ASSERT_NE(konto, nullptr);
                  const int32_t kontoID = konto->fID;
                  // The VAT amount tells the two lines on 4804 apart: 20 for the purchase, 0 for
                  // the sale.
                  const TBew e1 = hauptzeile(kontoID, Currency(20)), v1 = hauptzeile(kontoID, Currency());
                  ASSERT_NE(e1.id, 0);
                  ASSERT_NE(v1.id, 0);
                  ASSERT_EQ(e1.art, maVorsteuer);
                  TBew e1Steuer;
                  for (const TBew& b : bewegungen())
                      if (b.zeile == e1.zeile && b.typ == btSteuer)
                          e1Steuer = b;
                  ASSERT_NE(e1Steuer.id, 0);
                  // The state the older converters left: the purchase marked with counter VAT, the
                  // sale with an output-tax type but no VAT.
                  aendern(e1.id, [](TBaseKontoBewegung& kb) { kb.fMitGegenUVADetail = true; });
                  // The account is an input-tax one, so the import gives this line no output-tax
                  // type by itself that the test could rely on; type and mark are set explicitly.
                  aendern(v1.id, [](TBaseKontoBewegung& kb) {
                      kb.SMwst_Art_Nr(maUmsatzsteuer);
                      kb.fMitGegenUVADetail = false;
                  });

                  // The standard VAT table has no output-tax line 50: the sale stays and is named.
                  TBaseKontoBewegung vorher;
                  // Read after the change above, so the comparison is with the state the repair
                  // found.
                  ASSERT_TRUE(LiesID(vorher, v1.id));
                  QStringList r = reparieren(main, ui.services, {QStringLiteral("Intern"), QStringLiteral("Diverse"), QStringLiteral("to RevChargeKorr")});
                  // One is the purchase, whose main and tax line count as a single correction; the
                  // sale isn't counted while its return line is missing.
                  EXPECT_TRUE(r.contains(QStringLiteral("1 Bewegungen korrigiert"))) << r.join(u'\n').toStdString();
                  EXPECT_TRUE(r.contains(QStringLiteral("Bewegung %1 (Konto 4804): Die UVA-Zeile A Umsatzsteuer 50 fehlt; die Bewegung bleibt unverändert.").arg(v1.id)))
                      << r.join(u'\n').toStdString();
                  {
                      TBaseKontoBewegung kb;
                      ASSERT_TRUE(LiesID(kb, v1.id));
                      EXPECT_EQ(kb.fUVA_Detail_ID, vorher.fUVA_Detail_ID) << "its return line is kept";
                      EXPECT_EQ(kb.LKU_UID_Lieferart_Nr(), vorher.LKU_UID_Lieferart_Nr());
                  }
                  // An office whose VAT table has the line: the sale becomes reverse charge on it.
                  {
                      // The existing output-tax line with code 1 serves as a pattern: the new line
                      // takes its nation and tax kind, so the two differ in code and name. It is
                      // inserted only now because the first run needs it to be missing.
                      TBaseUVADetail a;
                      a.GetPB()->SetStatusFilter({4, 9});
                      a.SetKeyCode(QStringLiteral("A"), maUmsatzsteuer, 1);
                      a.GetPB()->Curr();
                      ASSERT_EQ(a.GetPB()->status(), 0);
                      RunInTransaction([&] {
                          einfuegen<TBaseUVADetail>([&](TBaseUVADetail& d) {
                              d.fNation_ID = a.fNation_ID;
                              d.SNation_Code(QStringLiteral("A"));
                              d.SMwst_Art_Nr(maUmsatzsteuer);
                              d.SSteuer_Art_Nr(a.LSteuer_Art_Nr());
                              d.fCode = 50;
                              d.SBezeichnung(QStringLiteral("Reverse Charge Umsatz"));
                          });
                      });
                  }
                  r = reparieren(main, ui.services, {QStringLiteral("Intern"), QStringLiteral("Diverse"), QStringLiteral("to RevChargeKorr")});
                  // Now the sale is counted as well. The purchase, already corrected in the first
                  // run, is counted again, so the number gives the lines handled and not just
                  // those newly changed.
                  EXPECT_TRUE(r.contains(QStringLiteral("2 Bewegungen korrigiert"))) << r.join(u'\n').toStdString();
                  // Returns the code of a return line, or -1 if the record can't be read; art and
                  // land then keep the caller's start values, which fail the checks too. The cast
                  // to int is needed because both returns must have the same type.
                  const auto zeile = [](int32_t detailID, TMwstart& art, QString& land) {
                      TBaseUVADetail d;
                      if (!LiesID(d, detailID))
                          return -1;
                      art = d.LMwst_Art_Nr();
                      land = d.LNation_Code().trimmed();
                      return int(d.fCode);
                  };
                  // Main and tax line must end on the same return line. The second value of each
                  // pair only names the failing one in the message.
                  for (const auto& [id, was] : {std::pair {e1.id, "purchase"}, std::pair {e1Steuer.id, "its input tax"}}) {
                      TBaseKontoBewegung kb;
                      ASSERT_TRUE(LiesID(kb, id));
                      EXPECT_EQ(kb.LLI_UID_Lieferart_Nr(), llEmpfaenger) << was;
                      TMwstart art = maKeine;
                      QString land;
                      EXPECT_EQ(zeile(kb.fUVA_Detail_ID, art, land), 15) << was;
                      EXPECT_EQ(art, maVorsteuer) << was;
                      EXPECT_EQ(land, QStringLiteral("A")) << was;
                  }
                  TBaseKontoBewegung verkauf;
                  ASSERT_TRUE(LiesID(verkauf, v1.id));
                  // A sale is marked in the customer-side delivery type, whereas the purchase
                  // above is marked in the supplier-side one.
                  EXPECT_EQ(verkauf.LKU_UID_Lieferart_Nr(), lkReverseCharge);
                  TMwstart art = maKeine;
                  QString land;
                  EXPECT_EQ(zeile(verkauf.fUVA_Detail_ID, art, land), 50);
                  EXPECT_EQ(art, maUmsatzsteuer);
                  EXPECT_EQ(land, QStringLiteral("A"));
                  EXPECT_EQ(alleSalden(), gebucht);
              }),
              0);
}
