// What a master-data package of the merchandise system may change in the accounting's books:
// client 12 writes the package of its countries, G/L accounts, tax offices, house banks, own tax
// offices, dunning kinds and a vendor with his contact person; client 13, which keeps records of
// the same keys with other values, imports it through "Extras > Import > Stammdaten > von
// Veltara-Vozi...". Per field: taken with a notice in the protocol, taken silently, kept as the
// accounting has it, or not carried at all; the new records' references found among the records
// of the package. The accounting's own package ("Export Stammdaten für Fibu...") carries no field
// that stays the accounting's, and no access data of the tax authority.

#include "app/program/tests/ProgrammStart.h"
#include "app/program/tests/PaketPartner.h"

#include "app/exchange/engine/ExImDescr.h"
#include "app/exchange/engine/ExImMgr.h"
#include "app/exchange/forms/FDateiauswahlD.h"
#include "app/exchange/masterdata/StammdatenPakete.h"
#include "app/services/FProtokollD.h"
#include "base/utils/LogUtils.h"
#include "base/utils/Ziputils.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlZahlung.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QLineEdit>


#include <gtest/gtest.h>

namespace paketprueffelder {

// Runs the program twice and judges the result only afterwards. The first start fills client 12
// and writes two packages from it; the second fills client 13 with records of the same keys,
// imports one of the packages and copies what it then holds into a TZiel, which outlives the
// session. Records are found by scanning with a predicate, and the values set in the two clients
// differ on purpose, so that each result shows which side won. Client 13 has to be filled before
// the import, otherwise its records would simply arrive as new ones.
constexpr const char* kLieferant = "30077";

// Scans the table from its first record and stops at the first one that fits. On true, r stands on
// that record, so callers read, change or copy it straight away; on false, r holds nothing they
// may use. A predicate that returns false throughout turns the scan into a visit to the whole
// table.
template <class T, class Pruefe>
bool suche(T& r, Pruefe passt)
{
    r.GetPB()->SetStatusFilter({4, 9});
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        if (passt(r))
            return true;
    return false;
}

// Reads by key instead of scanning and gives 0 when the code is unknown. The callers below store
// the result as it comes, so an unknown nation would show up as a record with nation id 0.
int32_t nationID(const char* code)
{
    TNation n;
    n.GetPB()->SetStatusFilter({4});
    n.SetKeyAlle_Nationen(QString::fromLatin1(code));
    n.GetPB()->Curr();
    return n.GetPB()->status() == 0 ? int32_t(n.fID) : 0;
}

// Changes the record found by passt (it must exist); the caller holds the transaction.
template <class T, class Pruefe, class Aendere>
void aendern(Pruefe passt, Aendere aendere)
{
    // The record is local, so a record the caller read earlier keeps its old values. A failed
    // ASSERT leaves only this function: the caller goes on with its next step, while the test is
    // already marked as failed. Update writes the record that suche has positioned, so it has to
    // follow the search on the same object.
    T r;
    ASSERT_TRUE(suche(r, passt));
    aendere(r);
    r.GetPB()->Update();
    ASSERT_EQ(r.GetPB()->status(), 0);
}

// Derives the bank's texts from its code: 77 gives the sort code 19077 and the BIC BANKAT77XXX.
// Client 12 creates 77 and client 13 creates 78, so after the import the bank a record points at
// tells which client its reference came from.
int32_t bankMitCode(int32_t code)
{
    return einfuegen<TBank>([code](TBank& b) {
        b.fCode = code;
        b.fNation_ID = nationID("A");
        b.SNation_Code(QStringLiteral("A"));
        b.SBezeichnung_1(QStringLiteral("Bank %1").arg(code));
        b.SBlz(QStringLiteral("190%1").arg(code));
        b.SSwiftcode(QStringLiteral("BANKAT%1XXX").arg(code));
    });
}

// Gives -1 for a bank that is not there, which differs from the 0 that an unset reference holds.
// The search goes by code because the id is assigned within each client and cannot be carried over
// from the first run.
int32_t idDerBank(int32_t code)
{
    TBaseBank b;
    return suche(b, [code](TBaseBank& r) { return r.fCode == code; }) ? int32_t(b.fID) : -1;
}

using paketpartner::ersteID;

// The vendor kLieferant through the address save of the program, with his bank connection at the
// bank bankID and his contact person 1.
void lieferantSchreiben(int32_t bankID, const QString& nachname, TLIZahlart zahlart, bool sperre, const QString& eigeneNr,
                        const QString& dgNr)
{
    // Account number, matchcode, address, IBAN and VAT id are the same in both clients, so the
    // import meets a vendor it already has. What differs comes in through the parameters. The
    // leading false selects the vendor role.
    const paketpartner::TPartner p {false, kLieferant, "PRUEFLIEF", "Prüf Lieferant GmbH", "Gasse 1", "Wien", "AT022050302101023600",
                                    "ATU34567891"};
    // The address save opens its own transactions, so it stands before the gebucht block and is
    // finished when the vendor is looked up there.
    ASSERT_NO_FATAL_FAILURE(paketpartner::partnerSchreiben(p, bankID));
    gebucht([&] {
        // TPartner has no place for these four values, so they are set on the vendor once the
        // address save has created him.
        aendern<TBaseLieferant>([](TBaseLieferant& l) { return l.LKtonr().trimmed() == QLatin1String(kLieferant); },
                                [&](TBaseLieferant& l) {
                                    l.SZahlart_Nr(zahlart);
                                    l.fUeberweisungssperre = sperre;
                                    l.SEig_Kundennummer(eigeneNr);
                                    l.SDienstgebernummer(dgNr);
                                });
        // Read again to get the address id that the save assigned; the contact person hangs on the
        // address, not on the vendor.
        TBaseLieferant l;
        ASSERT_TRUE(suche(l, [](TBaseLieferant& r) { return r.LKtonr().trimmed() == QLatin1String(kLieferant); }));
        TBaseAbteilung abteilung;
        // ersteID returns 0 on an empty table; only then is a department created, because the
        // contact person refers to one.
        if (ersteID(abteilung) == 0)
            einfuegen<TBaseAbteilung>([](TBaseAbteilung& ab) {
                ab.fCode = 1;
                ab.SBezeichnung(QStringLiteral("Einkauf"));
            });
        // Besides checking, this call moves abteilung onto the first department. The insert above
        // worked on a record of its own, so without this second read the id and code used below
        // would not be those of the new department.
        ASSERT_NE(ersteID(abteilung), 0);
        einfuegen<TAnsprechpartner>([&](TAnsprechpartner& k) {
            k.fAbteilung_ID = abteilung.fID;
            k.fAbteilung_Code = abteilung.fCode;
            k.fAdresse_ID = l.fAdresse_ID;
            // Both clients use contact number 1 for this vendor and differ only in the surname, so
            // the import has an existing contact person to change.
            k.fCode = 1;
            k.SNachname(nachname);
            k.SVorname(QStringLiteral("Eva"));
        });
    });
}

// What client 13 holds after the import, as plain values, since the records are read inside the
// program run and compared after it. Yes/no fields become "ja" or "nein" so that one table of
// strings can compare them. An empty string or 0 means that the record was not found, or that its
// field is empty.
struct TZiel {
    QString iso, lieferschwelle;
    QString skArt, skBezeichnung, skSkontosperre, skLandKonto, skWaehrung, skNeuSkontosperre, skNeuWaehrung;
    QString faBankkonto, faNummerNeu;
    // References are kept as ids of client 13: faBank of the tax office both clients have,
    // faNeuBank of the one that only the package brings, next to the ids of the two banks they are
    // compared with.
    int32_t faBank = 0, faNeuBank = 0, bank77 = 0, bank78 = 0;
    QString hb71Konto, hb72Konto, hb72Datei;
    int32_t hb72Bank = 0, hb72ID = 0;
    QString hfaASteuernr, hfaDSteuernr, hfaDVertreter, hfaDPin, hfaDLsePasswort, hfaDTeilnehmer;
    bool hfaD = false;
    QString maBezeichnung;
    // Tells a dunning kind that did not arrive from one that arrived without a house bank; both
    // would leave maNeuHausbank at 0.
    bool maNeu = false;
    int32_t maNeuHausbank = 0;
    QString liZahlart, liSperre, liEigeneNr, liDgNr, apNachname;
    // The texts of the import's protocol, one entry per log item, searched later for the notices.
    QStringList hinweise;
};

class PaketPrueffelder : public ErsterTag { };

TEST_F(PaketPrueffelder, APackageChangesOnlyWhatItMayAndNamesEveryDifferenceItTakes)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    // The accounting's own package is written from the service menu.
    wiederAnmeldenErwarten();
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    // Resets the two global switches when the test is left, also when one of the ASSERTs below
    // returns early; otherwise later tests in the same process would start with them still set.
    const auto intern = qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; });
    wiederAnmeldenErwarten();
    const QString paket = tmp.file(QStringLiteral("vozi/WWFB0013.zdk"));
    const QString fibuPaket = tmp.file(QStringLiteral("export/FIBU0012.zdk"));
    // The number of the account changed in client 12 is carried into the second run, which has to
    // give different values to the account of the same number.
    QString sachkonto;
    QByteArray fibuInhalt;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  // An exception from the data model becomes a test failure with its message. FAIL
                  // returns from the lambda, so no package is written from half-filled data.
                  try {
                      int32_t bank77 = 0;
                      // The bank gets a transaction of its own and its id is handed out by
                      // reference, because the tax offices, house banks and the vendor below refer
                      // to it.
                      gebucht([&] { bank77 = bankMitCode(77); });
                      gebucht([&] {
                          aendern<TNation>([](TNation& n) { return n.LCode().trimmed() == QLatin1String("A"); },
                                           [](TNation& n) {
                                               // Client 13 does not touch its own nation record, so
                                               // the expected "nein" for the threshold rests on
                                               // what creating the client left there, while XA can
                                               // only have come from the package.
                                               n.SISO_Code(QStringLiteral("XA"));
                                               n.fEU_Lieferschwelle = true;
                                           });
                          TBaseSachkonto sk;
                          // The predicate accepts anything, so this is simply the first account of
                          // the table; the test needs some existing account, not a particular one.
                          ASSERT_TRUE(suche(sk, [](TBaseSachkonto&) { return true; }));
                          sachkonto = sk.LKtonr().trimmed();
                          aendern<TBaseSachkonto>([&](TBaseSachkonto& r) { return r.LKtonr().trimmed() == sachkonto; },
                                                  [](TBaseSachkonto& r) {
                                                      // Each of these four values differs from the one
                                                      // client 13 sets for the same account: kind, name,
                                                      // discount block, and 12 against 13 for fLand_Konto.
                                                      // Equal values would leave open which side the
                                                      // import had kept.
                                                      r.SArt_Nr(saAufwand);
                                                      r.SBezeichnung(QStringLiteral("Konto aus dem Paket"));
                                                      r.fSkontosperre = true;
                                                      r.fLand_Konto = 12;
                                                  });
                          // An account the other client lacks.
                          einfuegen<TBaseSachkonto>([&](TBaseSachkonto& r) {
                              // sk was read before the change above and still holds the old
                              // values, so the new account starts from those, including the
                              // currency. The id is cleared so that the copy does not carry that
                              // of its source, and number and matchcode are replaced by its own.
                              r.CopyDataFrom(&sk);
                              r.fID = 0;
                              r.SKtonr(QStringLiteral("9977"));
                              r.SMatchcode(QStringLiteral("NEU9977"));
                              r.SBezeichnung(QStringLiteral("Neues Konto"));
                              r.fSkontosperre = true;
                          });
                          // The two tax offices are alike except for their number and name. Client
                          // 13 also has 97 but not 98, so one goes through the comparison of
                          // fields and the other through the creation of a new record with its
                          // bank reference.
                          for (const char* nr : {"97", "98"})
                              einfuegen<TBaseFinanzamt>([&](TBaseFinanzamt& fa) {
                                  fa.SNation_Code(QStringLiteral("A"));
                                  fa.fNation_ID = nationID("A");
                                  fa.SFA_Nummer(QString::fromLatin1(nr));
                                  fa.SFA_Nummer_Neu(QStringLiteral("0012"));
                                  fa.SBezeichnung(QStringLiteral("Finanzamt %1").arg(QLatin1String(nr)));
                                  fa.SBankkonto(QStringLiteral("AT120000000000000012"));
                                  fa.fBank_ID = bank77;
                              });
                          // The same pairing for house banks: 71 exists in both clients with
                          // different accounts, 111 here and 222 there, while 72 exists only here.
                          for (const auto& [code, konto] : {std::pair {71, "111"}, std::pair {72, "333"}})
                              einfuegen<THausbank>([&, code = code, konto = konto](THausbank& h) {
                                  // code and konto are structured bindings, which a lambda cannot
                                  // capture directly before C++20; the captures in the lambda's
                                  // head therefore copy them under the same names.
                                  h.fCode = code;
                                  h.fNation_ID = nationID("A");
                                  h.SMatchcode(QStringLiteral("HB%1").arg(code));
                                  h.SBankkonto(QString::fromLatin1(konto));
                                  h.SDatei_Ueb_Inland(QStringLiteral("/daten/ueberweisung%1.xml").arg(code));
                                  h.fBank_ID = bank77;
                              });
                          // Read back for its id, which the new dunning kind below refers to. Both
                          // are unknown to client 13, so the import has to link two records that
                          // arrive in the same package.
                          THausbank hb72;
                          ASSERT_TRUE(suche(hb72, [](THausbank& r) { return r.fCode == 72; }));
                          TBaseHausfinanzamt hfaA;
                          // Whether the client has an own tax office for A is left open, so it is
                          // changed only when present. Client 13 does the same, and the check at
                          // the end is skipped when there is none.
                          if (suche(hfaA, [](TBaseHausfinanzamt& r) { return r.LNation_Code().trimmed() == QLatin1String("A"); }))
                              aendern<TBaseHausfinanzamt>([](TBaseHausfinanzamt& r) { return r.LNation_Code().trimmed() == QLatin1String("A"); },
                                                          [](TBaseHausfinanzamt& r) { r.SSteuernummer(QStringLiteral("12/345/6789")); });
                          // An own tax office that client 13 lacks. Its texts are distinctive
                          // enough to be searched for in the raw bytes of the package: tax number
                          // and representative have to be found there, the access data must not
                          // be.
                          einfuegen<TBaseHausfinanzamt>([](TBaseHausfinanzamt& h) {
                              h.fNation_ID = nationID("D");
                              h.SNation_Code(QStringLiteral("D"));
                              h.SSteuernummer(QStringLiteral("DE-4711"));
                              h.SStVert_Name1(QStringLiteral("Steuervertretung Nord"));
                              h.SFON_Teilnehmerkenn(QStringLiteral("T-4477"));
                              h.SFON_PIN(QStringLiteral("P1N-9876"));
                              h.SLSE_Username(QStringLiteral("lse-nutzer"));
                              h.SLSE_Password(QStringLiteral("streng-geheim"));
                          });
                          aendern<TBaseMahnart>([](TBaseMahnart& r) { return bool(r.fFuer_Kunde); },
                                                [](TBaseMahnart& r) { r.SBezeichnung(QStringLiteral("Mahnart aus dem Paket")); });
                          TBaseMahnart vorlage;
                          ASSERT_TRUE(suche(vorlage, [](TBaseMahnart& r) { return !bool(r.fFuer_Kunde); }));
                          // Copied from an existing vendor dunning kind so that the fields this
                          // test does not care about hold usable values. Code 97 together with the
                          // vendor side identifies it in the other client.
                          einfuegen<TBaseMahnart>([&](TBaseMahnart& m) {
                              m.CopyDataFrom(&vorlage);
                              m.fID = 0;
                              m.fCode = 97;
                              m.fFuer_Kunde = false;
                              m.SBezeichnung(QStringLiteral("Neue Mahnart"));
                              m.fHausbank_ID = hb72.fID;
                          });
                      });
                      // Called outside the block above because it opens transactions of its own.
                      // Its values are the counterpart of the call in the second run: cheque
                      // against transfer, blocked against not blocked, Maier against Mayr.
                      ASSERT_NO_FATAL_FAILURE(lieferantSchreiben(bank77, QStringLiteral("Maier"), zlScheck, true, QStringLiteral("K-12"),
                                                                 QStringLiteral("DG-12")));
                  } catch (const Exception& e) {
                      FAIL() << e.Message().toStdString();
                  }
                  // The accounting's own package, from its menu entry.
                  ui.services.ExpectModal(QStringLiteral("fmDateiauswahlD"), [&](TFormBase* f) {
                      auto* d = qobject_cast<TfmDateiauswahlD*>(f);
                      ASSERT_NE(d, nullptr);
                      // The dialog's field is emptied first, so that the typed path replaces any
                      // proposed name instead of being added to it.
                      d->edDateiname->clear();
                      setzeFokus(d->edDateiname);
                      tippe(fibuPaket, false);
                      QTest::keyClick(d->edDateiname, Qt::Key_F12);
                  });
                  // Dialog and message both come up while the menu action runs, so what is to
                  // answer them has to be registered before the trigger. A Pending of 0 afterwards
                  // shows that both were used up.
                  ui.services.ExpectMessage(QStringLiteral("Die Stammdaten wurden nach"), mrOk);
                  main.Aktion(QStringLiteral("miStammdatenfuerFibu"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
                  {
                      // The contents are searched unpacked, since compressed text would not be
                      // found in the archive itself. The files are joined into one byte array, so
                      // it does not matter which of them holds a text; the temporary folder goes
                      // at the end of this block.
                      QTemporaryDir entpackt;
                      UnzipFile(fibuPaket, entpackt.path(), false);
                      for (const QFileInfo& f : QDir(entpackt.path()).entryInfoList(QDir::Files))
                          fibuInhalt += qktest::readAll(f.filePath());
                  }
                  // The merchandise system's package of the same data, written by the same exporter
                  // with its sub-signature.
                  QDir().mkpath(QFileInfo(paket).absolutePath());
                  // Runs in the same session right after the first export, with no change to the
                  // data in between, so this package also starts from the values set above.
                  StammdatenPakete::Exportiere(StammdatenPakete::TExport::Fibu, paket, QStringLiteral("WWFB"));
              }),
              0);
    // A failed ASSERT inside the lambda ends only the lambda. These checks keep the second run
    // from starting without an account number or a package.
    ASSERT_FALSE(sachkonto.isEmpty());
    ASSERT_TRUE(QFileInfo::exists(paket));
    // The accounting's own package carries the own tax office, but never its access data.
    ASSERT_FALSE(fibuInhalt.isEmpty());
    // The two texts that have to be present prove that the own tax office is in the package at
    // all; without them, the absence of the access data would prove nothing.
    EXPECT_TRUE(fibuInhalt.contains("DE-4711"));
    EXPECT_TRUE(fibuInhalt.contains("Steuervertretung Nord"));
    for (const char* geheim : {"T-4477", "P1N-9876", "lse-nutzer", "streng-geheim"})
        EXPECT_FALSE(fibuInhalt.contains(geheim)) << geheim;

    // Has to come before the next start, which then opens client 13; the first assertion inside
    // the run confirms it before anything is written.
    zweitenMandantErwarten();
    TZiel z;
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_EQ(FibuInfo->Mandant()->fCode, 13);
                  // Records of the same keys as the package's, as this client keeps them.
                  try {
                      // The package brings bank 77 and this client knows only 78 so far. After the
                      // import both exist, and the references can be told apart.
                      int32_t bank78 = 0;
                      gebucht([&] { bank78 = bankMitCode(78); });
                      gebucht([&] {
                          // The account changed in client 12, found by its number. The values are
                          // the opposite of the package's, so "Aufwand" after the import means
                          // taken, and a fLand_Konto of 13 means kept.
                          aendern<TBaseSachkonto>([&](TBaseSachkonto& r) { return r.LKtonr().trimmed() == sachkonto; },
                                                  [](TBaseSachkonto& r) {
                                                      r.SArt_Nr(saBestand);
                                                      r.SBezeichnung(QStringLiteral("Konto des Mandanten"));
                                                      r.fSkontosperre = false;
                                                      r.fLand_Konto = 13;
                                                  });
                          // Only 97 is created here; 98 is left out so that the import has to
                          // create it. Sort of bank, bank account and new number all differ from
                          // those of the package's 97.
                          einfuegen<TBaseFinanzamt>([&](TBaseFinanzamt& fa) {
                              fa.SNation_Code(QStringLiteral("A"));
                              fa.fNation_ID = nationID("A");
                              fa.SFA_Nummer(QStringLiteral("97"));
                              fa.SFA_Nummer_Neu(QStringLiteral("0013"));
                              fa.SBezeichnung(QStringLiteral("Finanzamt 97"));
                              fa.SBankkonto(QStringLiteral("AT130000000000000013"));
                              fa.fBank_ID = bank78;
                          });
                          einfuegen<THausbank>([&](THausbank& h) {
                              h.fCode = 71;
                              h.fNation_ID = nationID("A");
                              h.SMatchcode(QStringLiteral("HB71"));
                              h.SBankkonto(QStringLiteral("222"));
                              h.fBank_ID = bank78;
                          });
                          TBaseHausfinanzamt hfaA;
                          if (suche(hfaA, [](TBaseHausfinanzamt& r) { return r.LNation_Code().trimmed() == QLatin1String("A"); }))
                              aendern<TBaseHausfinanzamt>([](TBaseHausfinanzamt& r) { return r.LNation_Code().trimmed() == QLatin1String("A"); },
                                                          [](TBaseHausfinanzamt& r) { r.SSteuernummer(QStringLiteral("98/765/4321")); });
                          aendern<TBaseMahnart>([](TBaseMahnart& r) { return bool(r.fFuer_Kunde); },
                                                [](TBaseMahnart& r) { r.SBezeichnung(QStringLiteral("Mahnart des Mandanten")); });
                      });
                      // The same vendor with this client's values, at bank 78. He has to exist
                      // before the import, as it is the treatment of an existing vendor that is
                      // tested.
                      ASSERT_NO_FATAL_FAILURE(lieferantSchreiben(bank78, QStringLiteral("Mayr"), zlUeberweisung, false, QStringLiteral("K-13"),
                                                                 QStringLiteral("DG-13")));
                  } catch (const Exception& e) {
                      FAIL() << e.Message().toStdString();
                  }
                  ui.services.ExpectFileDialog(paket);
                  ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&z](TFormBase* f) {
                      // The notices are taken from the global log while the protocol is on show.
                      // If the dialog did not come up, hinweise would stay empty and its
                      // expectation would remain pending, which the check after the trigger
                      // reports.
                      const TLogHeader& log = TLogHeader::GlobalLog();
                      for (int i = 0; i < log.Count(); ++i)
                          z.hinweise << log.GetItem(i)->text();
                      static_cast<TfmProtokollD*>(f)->SetModalResult(mrOk);
                  });
                  main.Aktion(QStringLiteral("miExtrasImportStammdatenVonVeltaraVozi"))->trigger();
                  QApplication::processEvents();
                  EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();

                  TNation at;
                  ASSERT_TRUE(suche(at, [](TNation& n) { return n.LCode().trimmed() == QLatin1String("A"); }));
                  z.iso = at.LISO_Code().trimmed();
                  z.lieferschwelle = bool(at.fEU_Lieferschwelle) ? QStringLiteral("ja") : QStringLiteral("nein");
                  TBaseSachkonto sk;
                  ASSERT_TRUE(suche(sk, [&](TBaseSachkonto& r) { return r.LKtonr().trimmed() == sachkonto; }));
                  // Two-valued on purpose: any kind other than saAufwand reads as "Bestand", the
                  // value this client had set.
                  z.skArt = sk.LArt_Nr() == saAufwand ? QStringLiteral("Aufwand") : QStringLiteral("Bestand");
                  z.skBezeichnung = sk.LBezeichnung().trimmed();
                  z.skSkontosperre = bool(sk.fSkontosperre) ? QStringLiteral("ja") : QStringLiteral("nein");
                  z.skLandKonto = QString::number(sk.fLand_Konto);
                  TBaseSachkonto neu;
                  // Looked up with an if instead of an ASSERT: when the account did not arrive,
                  // its strings stay empty and its rows in the table fail, while the other fields
                  // are still read and reported.
                  if (suche(neu, [](TBaseSachkonto& r) { return r.LKtonr().trimmed() == QLatin1String("9977"); })) {
                      z.skNeuSkontosperre = bool(neu.fSkontosperre) ? QStringLiteral("ja") : QStringLiteral("nein");
                      TBaseWaehrung w;
                      if (suche(w, [&](TBaseWaehrung& r) { return r.fID == neu.fWaehrung_1_ID; }))
                          z.skNeuWaehrung = w.LBezeichnung().trimmed();
                  }
                  TBaseWaehrung hauswaehrung;
                  // The new account was copied in client 12 from this very account, so both should
                  // name the same currency here. If this name were empty, the table expects "?"
                  // instead, so that two failed lookups do not pass as equal.
                  if (suche(hauswaehrung, [&](TBaseWaehrung& r) { return r.fID == sk.fWaehrung_1_ID; }))
                      z.skWaehrung = hauswaehrung.LBezeichnung().trimmed();
                  z.bank77 = idDerBank(77);
                  z.bank78 = idDerBank(78);
                  TBaseFinanzamt fa;
                  ASSERT_TRUE(suche(fa, [](TBaseFinanzamt& r) { return r.LFA_Nummer().trimmed() == QLatin1String("97"); }));
                  z.faBankkonto = fa.LBankkonto().trimmed();
                  z.faNummerNeu = fa.LFA_Nummer_Neu().trimmed();
                  z.faBank = fa.fBank_ID;
                  TBaseFinanzamt fa98;
                  if (suche(fa98, [](TBaseFinanzamt& r) { return r.LFA_Nummer().trimmed() == QLatin1String("98"); }))
                      z.faNeuBank = fa98.fBank_ID;
                  TBaseHausbank hb;
                  if (suche(hb, [](TBaseHausbank& r) { return r.fCode == 71; }))
                      z.hb71Konto = hb.LBankkonto().trimmed();
                  // hb is reused for the second search; its values are read only inside the branch
                  // in which the search has put it on house bank 72.
                  if (suche(hb, [](TBaseHausbank& r) { return r.fCode == 72; })) {
                      z.hb72Konto = hb.LBankkonto().trimmed();
                      z.hb72Datei = hb.LDatei_Ueb_Inland().trimmed();
                      z.hb72Bank = hb.fBank_ID;
                      z.hb72ID = hb.fID;
                  }
                  TBaseHausfinanzamt hfa;
                  if (suche(hfa, [](TBaseHausfinanzamt& r) { return r.LNation_Code().trimmed() == QLatin1String("A"); }))
                      z.hfaASteuernr = hfa.LSteuernummer().trimmed();
                  // When this own tax office did not arrive, its strings stay empty, and the rows
                  // for PIN, participant and password, which expect empty strings, would pass. The
                  // later check of hfaD catches that case.
                  z.hfaD = suche(hfa, [](TBaseHausfinanzamt& r) { return r.LNation_Code().trimmed() == QLatin1String("D"); });
                  if (z.hfaD) {
                      z.hfaDSteuernr = hfa.LSteuernummer().trimmed();
                      z.hfaDVertreter = hfa.LStVert_Name1().trimmed();
                      z.hfaDPin = hfa.LFON_PIN().trimmed();
                      z.hfaDLsePasswort = hfa.LLSE_Password().trimmed();
                      z.hfaDTeilnehmer = hfa.LFON_Teilnehmerkenn().trimmed();
                  }
                  TBaseMahnart ma;
                  if (suche(ma, [](TBaseMahnart& r) { return bool(r.fFuer_Kunde); }))
                      z.maBezeichnung = ma.LBezeichnung().trimmed();
                  z.maNeu = suche(ma, [](TBaseMahnart& r) { return !bool(r.fFuer_Kunde) && r.fCode == 97; });
                  if (z.maNeu)
                      z.maNeuHausbank = ma.fHausbank_ID;
                  TBaseLieferant li;
                  li.GetPB()->SetStatusFilter({4});
                  li.SetKeyKtonr(QString::fromLatin1(kLieferant));
                  li.GetPB()->Curr();
                  ASSERT_EQ(li.GetPB()->status(), 0);
                  z.liZahlart = li.LZahlart_Nr() == zlScheck ? QStringLiteral("Scheck") : QStringLiteral("Überweisung");
                  z.liSperre = bool(li.fUeberweisungssperre) ? QStringLiteral("ja") : QStringLiteral("nein");
                  z.liEigeneNr = li.LEig_Kundennummer().trimmed();
                  z.liDgNr = li.LDienstgebernummer().trimmed();
                  TBaseAnsprechpartner ap;
                  QStringList namen;
                  // The predicate returns false for each record, so the scan does not stop at the
                  // first contact person but gathers those of this vendor. A changed contact gives
                  // "Maier"; one added beside the old would give both surnames joined by a comma
                  // and fail.
                  suche(ap, [&](TBaseAnsprechpartner& r) {
                      if (r.fAdresse_ID == li.fAdresse_ID)
                          namen << r.LNachname().trimmed();
                      return false;
                  });
                  z.apNachname = namen.join(u',');
              }),
              0);

    // Field by field: the value the client holds after the import, and whether the protocol names
    // the difference the import took.
    const struct {
        const char* was;
        // Value found and value expected are both strings, so yes/no fields, numbers and texts
        // share one comparison. A row without a notice checks the value only; the fields for which
        // a notice would be wrong are listed separately below.
        QString ist;
        QString soll;
        const char* hinweis; // "Tabelle|Datenfeld" of the notice, or none
    } faelle[] = {
        {"Nation ISO-Code: taken with a notice", z.iso, QStringLiteral("XA"), "Nation|ISO_Code"},
        {"Nation threshold: the accounting's", z.lieferschwelle, QStringLiteral("nein"), nullptr},
        {"G/L account kind: taken with a notice", z.skArt, QStringLiteral("Aufwand"), "Sachkonto|Art"},
        {"G/L account name: taken", z.skBezeichnung, QStringLiteral("Konto aus dem Paket"), nullptr},
        {"G/L account discount block: the accounting's", z.skSkontosperre, QStringLiteral("nein"), nullptr},
        {"G/L account budget account: the accounting's", z.skLandKonto, QStringLiteral("13"), nullptr},
        {"new G/L account: without the discount block", z.skNeuSkontosperre, QStringLiteral("nein"), nullptr},
        {"new G/L account: in the package's currency, found here", z.skNeuWaehrung, z.skWaehrung.isEmpty() ? QStringLiteral("?") : z.skWaehrung,
         nullptr},
        {"tax office bank account: taken with a notice", z.faBankkonto, QStringLiteral("AT120000000000000012"), "Finanzamt|Bankkonto"},
        {"tax office new number: the accounting's", z.faNummerNeu, QStringLiteral("0013"), nullptr},
        {"house bank 71 account: an existing house bank stays", z.hb71Konto, QStringLiteral("222"), nullptr},
        {"house bank 72 account: a new one comes", z.hb72Konto, QStringLiteral("333"), nullptr},
        {"house bank 72 transfer file: a new one takes it", z.hb72Datei, QStringLiteral("/daten/ueberweisung72.xml"), nullptr},
        {"own tax office D tax number: a new one comes", z.hfaDSteuernr, QStringLiteral("DE-4711"), nullptr},
        {"own tax office D representative", z.hfaDVertreter, QStringLiteral("Steuervertretung Nord"), nullptr},
        {"own tax office D PIN: never carried", z.hfaDPin, QString(), nullptr},
        {"own tax office D participant: never carried", z.hfaDTeilnehmer, QString(), nullptr},
        {"own tax office D LSE password: never carried", z.hfaDLsePasswort, QString(), nullptr},
        {"dunning kind: an existing one stays", z.maBezeichnung, QStringLiteral("Mahnart des Mandanten"), nullptr},
        {"vendor payment kind: the accounting's", z.liZahlart, QStringLiteral("Überweisung"), nullptr},
        {"vendor transfer block: taken with a notice", z.liSperre, QStringLiteral("ja"), "Lieferant|Ueberweisungssperre"},
        {"vendor our number there: taken with a notice", z.liEigeneNr, QStringLiteral("K-12"), "Lieferant|Eig_Kundennummer"},
        {"vendor employer number: the accounting's", z.liDgNr, QStringLiteral("DG-13"), nullptr},
        {"contact person 1: taken with a notice", z.apNachname, QStringLiteral("Maier"), "Ansprechpartner|Nachname"},
    };
    // Looks for a notice on differing fields that names both table and field. The characters
    // around the names make the match exact: "Bankkonto" has to be followed by a carriage return,
    // so a field named Bankkontoeingabeart would not count, and the table has to stand between a
    // line feed and a colon.
    const auto genannt = [&z](const QString& tabelle, const QString& feld) {
        for (const QString& h : z.hinweise)
            if (h.startsWith(QLatin1String("(Hinweis) Ungleiche Datenfelder")) && h.contains(u'\n' + tabelle + u':')
                && h.contains(QStringLiteral("Datenfeld: ") + feld + u'\r'))
                return true;
        return false;
    };
    for (const auto& f : faelle) {
        // Names the row in the failure output. The checks in this loop are EXPECTs, so one wrong
        // field does not hide the others.
        SCOPED_TRACE(f.was);
        EXPECT_EQ(f.ist.toStdString(), f.soll.toStdString());
        if (f.hinweis) {
            // "Nation|ISO_Code" becomes the table "Nation" and the field "ISO_Code". On failure,
            // the whole protocol is printed to show what it named instead.
            const QStringList teile = QString::fromLatin1(f.hinweis).split(u'|');
            EXPECT_TRUE(genannt(teile[0], teile[1])) << z.hinweise.join(QStringLiteral("\n---\n")).toStdString();
        }
    }
    // No notice for what the import kept or did not carry.
    for (const auto& [tabelle, feld] : {std::pair {"Nation", "EU_Lieferschwelle"}, std::pair {"Sachkonto", "Skontosperre"},
                                        std::pair {"Sachkonto", "Land_Konto"}, std::pair {"Finanzamt", "FA_Nummer_Neu"},
                                        std::pair {"Lieferant", "Zahlart"}, std::pair {"Lieferant", "Dienstgebernummer"},
                                        std::pair {"Hausbank", "Bankkonto"}, std::pair {"Mahnart", "Bezeichnung"}})
        EXPECT_FALSE(genannt(QString::fromLatin1(tabelle), QString::fromLatin1(feld))) << tabelle << "." << feld;
    // References: the existing tax office keeps its bank, the new records find theirs in the
    // package.
    ASSERT_GT(z.bank77, 0);
    // Ids above 0 rule out the -1 for a bank that was not found and the 0 of an unset reference,
    // so the comparisons below cannot be met by records that are absent.
    ASSERT_GT(z.bank78, 0);
    // The existing tax office 97 took over the bank account from the package, as its row in the
    // table expects, yet its reference still points at bank 78 and not at the package's 77.
    EXPECT_EQ(z.faBank, z.bank78) << "the tax office's bank here stays";
    EXPECT_EQ(z.faNeuBank, z.bank77) << "a new tax office's bank is the package's";
    EXPECT_EQ(z.hb72Bank, z.bank77);
    // An ASSERT because the next comparison would pass as 0 against 0 if neither the dunning kind
    // nor house bank 72 had arrived.
    ASSERT_TRUE(z.maNeu);
    EXPECT_EQ(z.maNeuHausbank, z.hb72ID) << "a new dunning kind's house bank is the package's";
    EXPECT_TRUE(z.hfaD);
    // Empty when the client has no own tax office for A, in which case the second run changed
    // nothing either and there is nothing to compare.
    if (!z.hfaASteuernr.isEmpty())
        EXPECT_EQ(z.hfaASteuernr, QStringLiteral("98/765/4321")) << "an existing own tax office stays";
}

} // namespace paketprueffelder
