// "Intern > Hilfsprogramme > KU=LI aus VOZI abgleichen" on the program as its start wires it: the
// merchandise system's "kuli.txt" of the export folder merges a vendor into its customer's
// address, separates a partner the file puts elsewhere, numbers the addresses, reports VAT-id and
// postcode differences, and aligns the bank and payment-term codes from "kuli_BIC.txt" and
// "kuli_ZB.txt"; a run that fails changes nothing.

#include "app/program/tests/ErsterMonat.h"
#include "app/program/tests/PaketPartner.h"

#include "app/services/FProtokollD.h"
#include "app/services/HBBase.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QScopeGuard>

#include <map>

namespace {

using namespace erstermonat;

// Menu path from the top entry down, clicked through by abgleichen; the texts have to match the
// program's menu captions exactly.
const QStringList kMenue {QStringLiteral("Intern"), QStringLiteral("Hilfsprogramme"), QStringLiteral("KU=LI aus VOZI abgleichen")};

// Writes one input file into the export folder as Latin-1, with CRLF after every line including
// the last. The assertion inside leaves only this function, so callers wrap it in
// ASSERT_NO_FATAL_FAILURE to stop as well. An empty list would still create a file with one blank
// line, which is not the same as having no file.
void dateiSchreiben(const QString& name, const QStringList& zeilen)
{
    // mkpath also succeeds when the folder already exists, so a second or third file can be
    // written the same way.
    ASSERT_TRUE(QDir().mkpath(ProgExportOrdner));
    qktest::writeAll(ProgExportOrdner + name, (zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
}

// Shared steps of the tests below: abgleichen starts the reconciliation through the menu and
// returns what it logged, and paareTeilen uses one such run to bring four partners onto two shared
// addresses.
class KuLiAbgleich : public ErsterTag {
protected:
    // The entry chosen from the menu; the protocol's lines of level 6.
    QString abgleichen(TfmMainFibu& main)
    {
        QString protokoll;
        // The collector has to exist before the menu is clicked, since the lines are logged while
        // the click is being handled.
        TSammelBroadcastRecv log(TBroadcastKlasse::Log, 6);
        // Registered ahead of the click because the protocol window opens modally inside it. The
        // handler copies the collected lines and closes the window at once; without it the run
        // would have nobody to end the dialog.
        ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* p) {
            protokoll = log.Texte().join(u'\n');
            p->SetModalResult(mrCancel);
        });
        angeklickt(main, kMenue);
        QApplication::processEvents();
        // If the protocol window never came, the returned text would be empty and every later
        // check that a message is absent would pass for nothing. This expectation catches that
        // case.
        EXPECT_EQ(ui.services.Pending(), 0) << ui.services.Log().join(u'\n').toStdString();
        return protokoll;
    }
    // Zeta comes to share Alpha's address and Beta Delta's.
    void paareTeilen(TfmMainFibu& main)
    {
        // Needs the partners of vierPartner. Customer 20001 and vendor 33002 end on the address
        // numbered S-1, customer 20004 and vendor 33001 on T-1; the tests that follow count on
        // these two numbers.
        ASSERT_NO_FATAL_FAILURE(dateiSchreiben(QStringLiteral("kuli.txt"),
                                               {QStringLiteral("KU;LI;ADR"), QStringLiteral("20001;33002;S-1"), QStringLiteral("20004;33001;T-1")}));
        // The protocol is dropped here; callers check through stand that the pairs really share an
        // address.
        abgleichen(main);
    }
};

// Hands out a guard that sets both global flags back to false when the test's scope ends, also
// when an assertion leaves the test early, so that the next test does not inherit them. The result
// must be kept in a variable, because a discarded guard would run at once.
const auto kIntern = [] { return qScopeGuard([] { InternerAdmin = InternerAdminAdresseNummer = false; }); };

// The partner's bank account 1 and VAT id become its own, as the partner window sets them.
template <class Rolle>
void eigeneVerbindungen(const char* ktonr)
{
    // Finds the partner by account number, then its address's bank account with code 1 and its
    // VAT-id record, and stores both ids in the partner record. Once two partners share an
    // address, these references tell whose bank account and VAT id are whose.
    gebucht([&] {
        Rolle r;
        r.GetPB()->SetStatusFilter({4});
        r.SetKeyKtonr(QString::fromLatin1(ktonr));
        r.GetPB()->Curr();
        ASSERT_EQ(r.GetPB()->status(), 0);
        TBaseAdresseBank b;
        b.GetPB()->SetStatusFilter({4});
        b.SetKeyCode(r.fAdresse_ID, 1);
        b.GetPB()->Curr();
        ASSERT_EQ(b.GetPB()->status(), 0);
        r.fAdresse_Bank_ID = b.fID;
        TBaseAdresseUIDNR u;
        u.GetPB()->SetStatusFilter({4, 9});
        // Walks through all VAT-id records and compares the address; with several for one address
        // the last one read would win.
        for (u.GetPB()->First(); u.GetPB()->status() == 0; u.GetPB()->Next())
            if (u.fAdresse_ID == r.fAdresse_ID)
                r.fAdresse_UIDNR_ID = u.fID;
        // An id of 0 means the address has no VAT-id record. The assertion leaves only the lambda,
        // but it still counts as a fatal failure for the caller's ASSERT_NO_FATAL_FAILURE.
        ASSERT_NE(r.fAdresse_UIDNR_ID, 0);
        r.GetPB()->Update();
    });
}

// What a partner is in the client, read apart from the reconciliation.
struct TPartnerStand {
    // Ids taken from the customer or vendor record; 0 means not set, or that no such partner was
    // found.
    int32_t adresse = 0, bank = 0, uid = 0;
    // The address as the account record holds it. It is stored separately from the partner's own
    // address id, so a move is complete only when both agree.
    int32_t kontoAdresse = 0;
    QString kontoKtonr;
};

template <class Rolle>
TPartnerStand stand(const char* ktonr)
{
    // Reads the partner record first and then the account record with the same number, so one call
    // shows whether the two still point to the same address.
    TPartnerStand s;
    Rolle r;
    r.GetPB()->SetStatusFilter({4, 9});
    r.SetKeyKtonr(QString::fromLatin1(ktonr));
    r.GetPB()->Curr();
    // An unknown partner gives the default state with all ids 0 instead of a failure; comparing
    // against a real address id then exposes it.
    if (r.GetPB()->status() != 0)
        return s;
    s.adresse = r.fAdresse_ID;
    s.bank = r.fAdresse_Bank_ID;
    s.uid = r.fAdresse_UIDNR_ID;
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(QString::fromLatin1(ktonr));
    k.GetPB()->Curr();
    // Without an account record kontoAdresse stays 0 and kontoKtonr empty, which the callers'
    // comparisons notice.
    if (k.GetPB()->status() == 0) {
        // An account has one address field for the customer side and one for the vendor side; the
        // template parameter picks the side, with every type other than TBaseKunde read as vendor.
        s.kontoAdresse = std::is_same_v<Rolle, TBaseKunde> ? int32_t(k.fKunde_Adresse_ID) : int32_t(k.fLieferant_Adresse_ID);
        s.kontoKtonr = k.LKtonr().trimmed();
    }
    return s;
}

// Every address: id → number.
std::map<int32_t, QString> adressNummern()
{
    // A snapshot of the whole address table. Comparing two of them shows changed numbers as well
    // as addresses that were added or deleted.
    std::map<int32_t, QString> r;
    TBaseAdresse a;
    a.GetPB()->SetStatusFilter({4, 9});
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
        r[a.fID] = a.LNummer().trimmed();
    return r;
}

// The marker for a missing address keeps a deleted address apart from one that exists with an
// empty number.
QString nummer(int32_t adresse)
{
    TBaseAdresse a;
    return LiesID(a, adresse) ? a.LNummer().trimmed() : QStringLiteral("<keine>");
}

// The bank accounts of an address: code → account text.
std::map<int32_t, QString> bankkonten(int32_t adresse)
{
    // Keyed by the account's code within the address, so comparing the map checks the numbering
    // too. Two accounts with the same code would collapse into one entry.
    std::map<int32_t, QString> r;
    TBaseAdresseBank b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        if (b.fAdresse_ID == adresse)
            r[b.fCode] = b.LBankkonto().trimmed();
    return r;
}

// Joins the VAT id and the id of the address that owns it, for example "ATU12345675@17" for
// address 17, so one comparison covers both. Callers split at the @ when they need only one half;
// an unknown id gives an empty string.
QString uidText(int32_t id)
{
    TBaseAdresseUIDNR u;
    return LiesID(u, id) ? u.LUID_Nummer().trimmed() + u'@' + QString::number(u.fAdresse_ID) : QString();
}

// The leading true makes a customer, false a vendor, which decides whether stand is called with
// TBaseKunde or TBaseLieferant. Account numbers, names, IBANs and VAT ids all differ between the
// partners, so a record found on an address shows whose it is. The names and numbers reappear in
// the expected protocol lines and have to be changed together with them.
const paketpartner::TPartner kAlpha {true, "20001", "ALPHA", "Alpha Handel", "Ring 1", "Wien", "AT611904300234573201", "ATU12345675"};
const paketpartner::TPartner kBeta {false, "33001", "BETA", "Beta Bau", "Gasse 2", "Graz", "AT721200000234573201", "ATU99999999"};
const paketpartner::TPartner kGamma {true, "20003", "GAMMA", "Gamma Gmbh", "Weg 3", "Linz", "AT483200000012345864", "ATU33333333"};
const paketpartner::TPartner kDelta {true, "20004", "DELTA", "Delta KG", "Platz 4", "Wels", "AT026000000001349870", "ATU44444444"};
const paketpartner::TPartner kEpsilon {true, "20005", "EPSILON", "Epsilon OG", "Hof 5", "Steyr", "AT131490022010010999", "ATU55555555"};
const paketpartner::TPartner kZeta {false, "33002", "ZETA", "Zeta Service", "Allee 6", "Krems", "AT201100000262222222", "ATU66666666"};

// Alpha, Zeta, Delta and Beta with their own bank accounts and VAT ids.
void vierPartner()
{
    // One bank serves all four partners; their accounts differ only by IBAN.
    const int32_t bank = paketpartner::bankAnlegen(71, QStringLiteral("19043"), QString(), QString());
    for (const auto* p : {&kAlpha, &kZeta, &kDelta, &kBeta})
        ASSERT_NO_FATAL_FAILURE(paketpartner::partnerSchreiben(*p, bank));
    // Must follow the writing of the partners, because it looks up their bank account and VAT-id
    // records.
    ASSERT_NO_FATAL_FAILURE(eigeneVerbindungen<TBaseKunde>("20001"));
    ASSERT_NO_FATAL_FAILURE(eigeneVerbindungen<TBaseKunde>("20004"));
    ASSERT_NO_FATAL_FAILURE(eigeneVerbindungen<TBaseLieferant>("33002"));
    ASSERT_NO_FATAL_FAILURE(eigeneVerbindungen<TBaseLieferant>("33001"));
}

} // namespace

// Merges vendor Beta into customer Alpha's address and follows everything attached to the vendor:
// account record, bank account, VAT id and contact person. Gamma is missing from the file and
// serves as the control, while Delta and Epsilon only receive numbers.
TEST_F(KuLiAbgleich, AVendorMovesOntoItsCustomersAddressWithBankAccountVatIdAndContactsAndASecondRunChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(imServiceModus());
    // Held until the end of the test so that the flags stay as they are through both runs.
    const auto intern = kIntern();
    // The body runs inside the started program. An assertion in it leaves only the lambda, and
    // starten still returns its result, for which 0 is expected.
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  const int32_t bank = paketpartner::bankAnlegen(71, QStringLiteral("19043"), QString(), QString());
                  for (const auto* p : {&kAlpha, &kBeta, &kGamma, &kDelta, &kEpsilon})
                      ASSERT_NO_FATAL_FAILURE(paketpartner::partnerSchreiben(*p, bank));
                  const TPartnerStand alpha = stand<TBaseKunde>("20001"), beta = stand<TBaseLieferant>("33001");
                  // With a common address from the start the merge would have nothing to do and
                  // the checks below would prove nothing.
                  ASSERT_NE(alpha.adresse, beta.adresse);
                  ASSERT_NE(beta.kontoAdresse, 0);
                  // the vendor's contact person and its own VAT-id record as the address window writes them
                  int32_t betaUid = 0, kontakt = 0;
                  // Gives the vendor two things that must survive the loss of its old address: a
                  // VAT-id reference of its own and a contact person. Both ids are kept so that
                  // the same records can be found again after the run.
                  gebucht([&] {
                      TBaseAdresseUIDNR u;
                      u.GetPB()->SetStatusFilter({4, 9});
                      for (u.GetPB()->First(); u.GetPB()->status() == 0; u.GetPB()->Next())
                          if (u.fAdresse_ID == beta.adresse)
                              betaUid = u.fID;
                      TBaseLieferant l;
                      l.GetPB()->SetStatusFilter({4});
                      // The vendor is looked up by address id here, which works because Beta still
                      // has its address to itself.
                      l.SetKeyAdresseID(beta.adresse);
                      l.GetPB()->Curr();
                      l.fAdresse_UIDNR_ID = betaUid;
                      l.GetPB()->Update();
                      TBaseAnsprechpartner a;
                      a.Init();
                      a.fAdresse_ID = beta.adresse;
                      a.SNachname(QStringLiteral("Berger"));
                      a.GetPB()->Insert();
                      // Read after the insert, so it is the id of the stored record.
                      kontakt = a.fID;
                  });
                  ASSERT_NE(betaUid, 0);
                  // Taken before the run, since the protocol names the old number and Gamma's has
                  // to be compared afterwards.
                  const auto vorher = adressNummern();
                  const int32_t gamma = stand<TBaseKunde>("20003").adresse, delta = stand<TBaseKunde>("20004").adresse,
                                epsilon = stand<TBaseKunde>("20005").adresse;

                  // the customer's VAT id written with blanks; Delta's differs; Epsilon's line is short
                  ASSERT_NO_FATAL_FAILURE(dateiSchreiben(QStringLiteral("kuli.txt"),
                                                         {QStringLiteral("KUNR;LINR;ADRNR;KUUID;LIUID;PLZ"),
                                                          QStringLiteral("20001;33001;K-100;ATU 1234 5675;ATU99999999;1010"),
                                                          QStringLiteral("20004;;K-200;ATU00000000;;"), QStringLiteral("20005;;K-300")}));
                  // Epsilon's line has three fields under a header of six, and the run still
                  // accepts it: number, customer and vendor are enough, and the VAT-id and
                  // postcode checks are left out.
                  const QString protokoll = abgleichen(main);

                  EXPECT_TRUE(protokoll.contains(QStringLiteral("Zusammenlegen von Lieferant: 33001 Beta Bau zu Kunde 20001 Alpha Handel.")))
                      << protokoll.toStdString();
                  // The customer's address is the one that survives the merge, so the old number
                  // in the message is Alpha's and not Beta's.
                  EXPECT_TRUE(protokoll.contains(QStringLiteral("Adressnummer geändert von %1 auf K-100").arg(vorher.at(alpha.adresse))))
                      << protokoll.toStdString();
                  EXPECT_TRUE(protokoll.contains(QStringLiteral("PLZ 1010 bei Adresse K-100 unterschiedlich!"))) << protokoll.toStdString();
                  // The file says ATU00000000 while Delta was written with ATU44444444, so the
                  // difference is reported.
                  EXPECT_TRUE(protokoll.contains(QStringLiteral("UID-Nummer ATU00000000 bei Adresse K-200 unterschiedlich!"))) << protokoll.toStdString();
                  // equal without blanks; the vendor's id came along; the short line checks nothing
                  EXPECT_FALSE(protokoll.contains(QStringLiteral("UID-Nummer ATU 1234 5675")))
                      << protokoll.toStdString();
                  // Alpha's line also names Beta's VAT id. It is found on the shared address
                  // because the merge carried it over, hence no complaint.
                  EXPECT_FALSE(protokoll.contains(QStringLiteral("UID-Nummer ATU99999999"))) << protokoll.toStdString();
                  EXPECT_FALSE(protokoll.contains(QStringLiteral("K-300 unterschiedlich"))) << protokoll.toStdString();

                  const TPartnerStand betaNach = stand<TBaseLieferant>("33001"), alphaNach = stand<TBaseKunde>("20001");
                  EXPECT_EQ(betaNach.adresse, alpha.adresse);
                  EXPECT_EQ(alphaNach.adresse, alpha.adresse);
                  // Partner record and account record must have moved together; the account keeps
                  // its own number.
                  EXPECT_EQ(betaNach.kontoAdresse, alpha.adresse);
                  EXPECT_EQ(betaNach.kontoKtonr, QStringLiteral("33001"));
                  EXPECT_EQ(nummer(beta.adresse), QStringLiteral("<keine>")) << "the vendor's old address is gone";
                  TBaseAdresse a;
                  ASSERT_TRUE(LiesID(a, alpha.adresse));
                  // The address now serves both roles, so both flags have to be set.
                  EXPECT_TRUE(a.fIst_Kunde);
                  EXPECT_TRUE(a.fIst_Lieferant);
                  // both bank accounts on the customer's address, the vendor's numbered on after the customer's
                  EXPECT_EQ(bankkonten(alpha.adresse), (std::map<int32_t, QString> {{1, QString::fromLatin1(kAlpha.iban)}, {2, QString::fromLatin1(kBeta.iban)}}));
                  // The vendor's reference to its bank record is the same as before the merge,
                  // although the account now counts as code 2 on the new address instead of 1.
                  EXPECT_EQ(betaNach.bank, beta.bank);
                  EXPECT_EQ(uidText(betaNach.uid), QStringLiteral("ATU99999999@%1").arg(alpha.adresse));
                  {
                      TBaseAnsprechpartner k;
                      // Looked up by the old id, so this is the same contact record with a new
                      // owner and not a second one.
                      ASSERT_TRUE(LiesID(k, kontakt)) << "the contact person went with the old address";
                      EXPECT_EQ(k.fAdresse_ID, alpha.adresse);
                  }
                  // the addresses named get the file's numbers; the one not named keeps its own; none keeps the prefix
                  EXPECT_EQ(nummer(delta), QStringLiteral("K-200"));
                  EXPECT_EQ(nummer(epsilon), QStringLiteral("K-300"));
                  // Gamma stands in no line of the file, so its number must come out of the run
                  // exactly as it went in.
                  EXPECT_EQ(nummer(gamma), vorher.at(gamma));
                  // Goes over every address, not just those in the file, because a leftover on an
                  // unnamed address would otherwise go unnoticed.
                  for (const auto& [id, nr] : adressNummern())
                      EXPECT_FALSE(nr.contains(QChar(0xB5))) << nr.toStdString();

                  // the same file again: only numbers set, none changed, nobody moved
                  const auto nummernNach = adressNummern();
                  // kuli.txt is still in the export folder unchanged. Partners and numbers already
                  // match it, so neither a merge, a separation nor a number change may be logged.
                  const QString zweiter = abgleichen(main);
                  EXPECT_FALSE(zweiter.contains(QStringLiteral("Zusammenlegen"))) << zweiter.toStdString();
                  EXPECT_FALSE(zweiter.contains(QStringLiteral("Trennen"))) << zweiter.toStdString();
                  EXPECT_FALSE(zweiter.contains(QStringLiteral("Adressnummer geändert"))) << zweiter.toStdString();
                  EXPECT_EQ(adressNummern(), nummernNach);
                  EXPECT_EQ(stand<TBaseLieferant>("33001").adresse, alpha.adresse);
                  EXPECT_EQ(stand<TBaseKunde>("20001").adresse, alpha.adresse);
              }),
              0);
}

// Starts from two shared addresses and gives each partner a line of its own. The partner whose
// line comes first keeps the shared address and the other one gets a new address, so the order of
// the lines decides who moves; one pair tests it for the vendor, the other for the customer.
TEST_F(KuLiAbgleich, APartnerTheFilePutsOnALineOfItsOwnIsSeparatedOntoAnAddressNumberedWithItsAccount)
{
    ASSERT_NO_FATAL_FAILURE(imServiceModus());
    const auto intern = kIntern();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NO_FATAL_FAILURE(vierPartner());
                  // Only the number before the @ is kept, because the record's owner is going to
                  // change while the number must not.
                  const QString deltaUid = uidText(stand<TBaseKunde>("20004").uid).section(u'@', 0, 0);
                  ASSERT_NO_FATAL_FAILURE(paareTeilen(main));
                  const int32_t alphaZeta = stand<TBaseKunde>("20001").adresse, deltaBeta = stand<TBaseKunde>("20004").adresse;
                  ASSERT_EQ(stand<TBaseLieferant>("33002").adresse, alphaZeta);
                  ASSERT_EQ(stand<TBaseLieferant>("33001").adresse, deltaBeta);
                  const auto bankenAlphaZeta = bankkonten(alphaZeta);
                  // One account from each of the two partners; with fewer there would be nothing
                  // to tell apart at the separation.
                  ASSERT_EQ(bankenAlphaZeta.size(), 2u);

                  // now the merchandise system keeps them apart: Alpha's line first separates the
                  // vendor, Beta's line first separates the customer
                  ASSERT_NO_FATAL_FAILURE(dateiSchreiben(QStringLiteral("kuli.txt"),
                                                         {QStringLiteral("KU;LI;ADR"), QStringLiteral("20001;;S-1"), QStringLiteral(";33002;S-2"),
                                                          QStringLiteral(";33001;T-2"), QStringLiteral("20004;;T-1")}));
                  const QString protokoll = abgleichen(main);
                  // A new address first carries the account number of the separated partner and is
                  // renumbered by that partner's own line: Zeta goes from 33002 to S-2, Delta from
                  // 20004 to T-1. Beta's line comes first in its pair, so the shared address
                  // changes from T-1 to T-2. The messages give the name on the shared address,
                  // hence "33002 Alpha Handel". The umlauts are the reason for fromUtf8.
                  for (const char* z : {"Trennen von Lieferant: 33002 Alpha Handel von Kunde 20001.", "Adressnummer geändert von 33002 auf S-2",
                                        "Trennen von Kunde: 20004 Delta KG von Lieferant 33001.", "Adressnummer geändert von T-1 auf T-2",
                                        "Adressnummer geändert von 20004 auf T-1"})
                      EXPECT_TRUE(protokoll.contains(QString::fromUtf8(z))) << z << "\n" << protokoll.toStdString();

                  // One separation seen from both sides, so that the same checks serve for a
                  // departing vendor and a departing customer.
                  struct TGetrennt {
                      const char* wer;
                      // bleibt is the partner that keeps the shared address, geht the one that
                      // receives a new one.
                      TPartnerStand bleibt, geht;
                      int32_t geteilt;
                      // Number expected on the shared address after the run; nummerNeu is the one
                      // on the new address.
                      const char* nummerAlt;
                      const char* nummerNeu;
                      // Decides which role flag each of the two addresses should carry afterwards.
                      bool kundeGeht;
                  };
                  // The states are read after the run, whereas the shared address ids come from
                  // before it.
                  const TGetrennt faelle[] = {
                      {"vendor separated", stand<TBaseKunde>("20001"), stand<TBaseLieferant>("33002"), alphaZeta, "S-1", "S-2", false},
                      {"customer separated", stand<TBaseLieferant>("33001"), stand<TBaseKunde>("20004"), deltaBeta, "T-2", "T-1", true},
                  };
                  for (const TGetrennt& f : faelle) {
                      SCOPED_TRACE(f.wer);
                      EXPECT_EQ(f.bleibt.adresse, f.geteilt);
                      EXPECT_NE(f.geht.adresse, f.geteilt);
                      // The account record has to point to the new address as well, not only the
                      // partner record.
                      EXPECT_EQ(f.geht.kontoAdresse, f.geht.adresse);
                      EXPECT_EQ(nummer(f.geteilt), QString::fromLatin1(f.nummerAlt));
                      EXPECT_EQ(nummer(f.geht.adresse), QString::fromLatin1(f.nummerNeu));
                      TBaseAdresse alt, neu;
                      ASSERT_TRUE(LiesID(alt, f.geteilt));
                      ASSERT_TRUE(LiesID(neu, f.geht.adresse));
                      // With the vendor gone, kundeGeht is false: the shared address stays
                      // customer only and the new one is vendor only. With the customer gone it is
                      // the other way round.
                      EXPECT_EQ(bool(alt.fIst_Kunde), !f.kundeGeht);
                      EXPECT_EQ(bool(alt.fIst_Lieferant), f.kundeGeht);
                      EXPECT_EQ(bool(neu.fIst_Kunde), f.kundeGeht);
                      EXPECT_EQ(bool(neu.fIst_Lieferant), !f.kundeGeht);
                      // the partner's own bank account and VAT id as copies on its new address;
                      // the shared address keeps what it had
                      TBaseAdresseBank b;
                      ASSERT_TRUE(LiesID(b, f.geht.bank));
                      EXPECT_EQ(b.fAdresse_ID, f.geht.adresse);
                      // Only the partner's own account is taken along, although the shared address
                      // holds two.
                      EXPECT_EQ(bankkonten(f.geht.adresse).size(), 1u);
                      EXPECT_EQ(uidText(f.geht.uid).section(u'@', 1), QString::number(f.geht.adresse));
                  }
                  // Equal to the map from before the separation, so Zeta's account is still here
                  // under its old code. A merge, by contrast, takes the account away from the old
                  // address.
                  EXPECT_EQ(bankkonten(alphaZeta), bankenAlphaZeta);
                  // The record now belongs to the new address, but it carries the same VAT id as
                  // before the pair was joined.
                  EXPECT_EQ(uidText(stand<TBaseKunde>("20004").uid).section(u'@', 0, 0), deltaUid);
                  // the separated customer is its own invoice and statistics customer
                  TBaseKunde delta;
                  delta.GetPB()->SetStatusFilter({4});
                  delta.SetKeyKtonr(QStringLiteral("20004"));
                  delta.GetPB()->Curr();
                  ASSERT_EQ(delta.GetPB()->status(), 0);
                  // Both references must name the new address; left on the old one they would
                  // still lead to the address Beta kept.
                  EXPECT_EQ(delta.fRechnung_Adresse_ID, delta.fAdresse_ID);
                  EXPECT_EQ(delta.fStatistik_Adresse_ID, delta.fAdresse_ID);
                  for (const auto& [id, nr] : adressNummern())
                      EXPECT_FALSE(nr.contains(QChar(0xB5))) << nr.toStdString();
              }),
              0);
}

// One line has two effects here: Beta has to leave Delta's address and Zeta has to leave Alpha's
// to take the place. Unlike in the first test, the address Zeta leaves still has a customer and
// must not be deleted.
TEST_F(KuLiAbgleich, AVendorMergedAwayFromAnAddressThatStillHasACustomerLeavesThatCustomerItsAddressBankAccountAndVatId)
{
    ASSERT_NO_FATAL_FAILURE(imServiceModus());
    const auto intern = kIntern();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NO_FATAL_FAILURE(vierPartner());
                  ASSERT_NO_FATAL_FAILURE(paareTeilen(main));
                  const TPartnerStand alpha = stand<TBaseKunde>("20001"), zeta = stand<TBaseLieferant>("33002");
                  const int32_t deltaBeta = stand<TBaseKunde>("20004").adresse;
                  ASSERT_EQ(zeta.adresse, alpha.adresse);
                  // Different bank references are the precondition for telling below whose account
                  // went and whose stayed.
                  ASSERT_NE(alpha.bank, zeta.bank);

                  // the merchandise system now puts Zeta with Delta: Beta leaves Delta's address,
                  // Zeta comes, and Alpha stays where it was
                  ASSERT_NO_FATAL_FAILURE(dateiSchreiben(QStringLiteral("kuli.txt"), {QStringLiteral("KU;LI;ADR"), QStringLiteral("20004;33002;T-1")}));
                  const QString protokoll = abgleichen(main);
                  // Again the names are those on the address at that moment: Beta is listed as
                  // Delta KG and Zeta as Alpha Handel. The last message confirms that S-1 remains
                  // because Alpha still uses it.
                  for (const char* z : {"Trennen von Lieferant: 33001 Delta KG von Kunde 20004.", "Zusammenlegen von Lieferant: 33002 Alpha Handel zu Kunde 20004 Delta KG.",
                                        "Adresse S-1 bleibt bestehen"})
                      EXPECT_TRUE(protokoll.contains(QString::fromUtf8(z))) << z << "\n" << protokoll.toStdString();

                  const TPartnerStand alphaNach = stand<TBaseKunde>("20001"), zetaNach = stand<TBaseLieferant>("33002"), beta = stand<TBaseLieferant>("33001");
                  EXPECT_EQ(alphaNach.adresse, alpha.adresse);
                  EXPECT_EQ(alphaNach.kontoAdresse, alpha.adresse);
                  EXPECT_EQ(zetaNach.adresse, deltaBeta);
                  EXPECT_EQ(zetaNach.kontoAdresse, deltaBeta);
                  EXPECT_NE(beta.adresse, deltaBeta);
                  EXPECT_NE(beta.adresse, alpha.adresse);
                  EXPECT_EQ(nummer(alpha.adresse), QStringLiteral("S-1"));
                  // The file has no line for Beta, so its new address keeps the first number,
                  // which is its account number.
                  EXPECT_EQ(nummer(beta.adresse), QStringLiteral("33001"));
                  TBaseAdresse a;
                  ASSERT_TRUE(LiesID(a, alpha.adresse));
                  EXPECT_TRUE(a.fIst_Kunde);
                  // Zeta was the only vendor on this address, so the vendor flag has to go when it
                  // leaves.
                  EXPECT_FALSE(a.fIst_Lieferant);
                  // Alpha's bank account and VAT id stay on its address; Zeta's go with Zeta
                  TBaseAdresseBank b;
                  ASSERT_TRUE(LiesID(b, alphaNach.bank));
                  EXPECT_EQ(b.fAdresse_ID, alpha.adresse);
                  ASSERT_TRUE(LiesID(b, zetaNach.bank));
                  EXPECT_EQ(b.fAdresse_ID, deltaBeta);
                  // Exactly one account is left, so Zeta's was moved and not copied.
                  EXPECT_EQ(bankkonten(alpha.adresse), (std::map<int32_t, QString> {{1, QString::fromLatin1(kAlpha.iban)}}));
                  EXPECT_EQ(uidText(alphaNach.uid), QStringLiteral("%1@%2").arg(QString::fromLatin1(kAlpha.uid)).arg(alpha.adresse));
                  EXPECT_EQ(uidText(zetaNach.uid), QStringLiteral("%1@%2").arg(QString::fromLatin1(kZeta.uid)).arg(deltaBeta));
              }),
              0);
}

// Runs three failures one after the other on the same three partners, which are written only once.
// Each case therefore relies on the one before having left no trace.
TEST_F(KuLiAbgleich, ARunThatFailsHalfwayChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(imServiceModus());
    const auto intern = kIntern();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  const int32_t bank = paketpartner::bankAnlegen(71, QStringLiteral("19043"), QString(), QString());
                  for (const auto* p : {&kAlpha, &kBeta, &kGamma})
                      ASSERT_NO_FATAL_FAILURE(paketpartner::partnerSchreiben(*p, bank));
                  // The reference for all three cases; it is not taken anew between them.
                  const auto vorher = adressNummern();
                  const TPartnerStand beta = stand<TBaseLieferant>("33001");

                  // how the run ends: the record layer's duplicate key in its error window, the
                  // others as an error message naming the file
                  struct TFall {
                      const char* wozu;
                      // An empty list means that no file is written at all.
                      QStringList zeilen;
                      // nullptr stands for the database error window; otherwise this is the text
                      // expected in the message box and in the protocol.
                      const char* fehler;
                  };
                  // Line numbers in the message include the header, so the third entry is "Zeile
                  // 3". Its "20003" has 1 field against the 3 required. That 3 is a minimum and
                  // not the header's width, as the three-field line under a six-column header in
                  // the first test shows.
                  const TFall faelle[] = {
                      // the merge went through before the second line gives the same number again
                      {"number twice", {QStringLiteral("KU;LI;ADR"), QStringLiteral("20001;33001;X-1"), QStringLiteral("20003;;X-1")}, nullptr},
                      {"short line", {QStringLiteral("KU;LI;ADR"), QStringLiteral("20001;33001;X-1"), QStringLiteral("20003")}, "Zeile 3: 3 Felder erwartet, 1 gefunden."},
                      {"no file", {}, "kuli.txt kann nicht gelesen werden"},
                  };
                  for (const TFall& f : faelle) {
                      SCOPED_TRACE(f.wozu);
                      // Removes the file of the previous case. Without this the last case would
                      // read the short-line file again instead of finding none.
                      QFile::remove(ProgExportOrdner + QStringLiteral("kuli.txt"));
                      if (!f.zeilen.isEmpty())
                          ASSERT_NO_FATAL_FAILURE(dateiSchreiben(QStringLiteral("kuli.txt"), f.zeilen));
                      // The expected window must be registered before the run, since it opens
                      // while abgleichen is still inside the menu click.
                      if (f.fehler)
                          ui.services.ExpectMessage(QString::fromLatin1(f.fehler), mrOk);
                      else
                          ui.services.ExpectModal(QStringLiteral("fmMkDBError"), [](TFormBase* p) { p->SetModalResult(mrOk); });
                      const QString protokoll = abgleichen(main);
                      // Both kinds of failure have to end with this line in the protocol.
                      EXPECT_TRUE(protokoll.contains(QStringLiteral("Abgleich abgebrochen, nichts wurde geändert: "))) << protokoll.toStdString();
                      if (f.fehler)
                          EXPECT_TRUE(protokoll.contains(QString::fromLatin1(f.fehler))) << protokoll.toStdString();
                      // In the first case the merge and the number X-1 had already been carried
                      // out when the second line failed, so equality here shows that they were
                      // undone.
                      EXPECT_EQ(adressNummern(), vorher);
                      const TPartnerStand b = stand<TBaseLieferant>("33001");
                      EXPECT_EQ(b.adresse, beta.adresse);
                      EXPECT_EQ(b.kontoAdresse, beta.adresse);
                      EXPECT_EQ(b.kontoKtonr, QStringLiteral("33001"));
                      // Beta's account is back on, or never left, its own address.
                      EXPECT_EQ(bankkonten(beta.adresse).size(), 1u);
                      // An open transaction would reach into the next case and into the reads that
                      // compare the state.
                      EXPECT_FALSE(TransactionActive());
                  }
              }),
              0);
}

namespace {

// Values of one payment term. The file's terms are matched against these values, so a term can be
// recognised even when its code differs.
struct TZB {
    bool kunde;
    int32_t code;
    int netto, tage1, tage2;
    // Percentages are kept as text and converted with Currency::FromString, written with a decimal
    // comma as in "2,5".
    const char* p1;
    const char* p2;
};

// Inserts the term and returns its id. The id stays the same when the run changes the code, so the
// tests look terms up by id.
int32_t zbAnlegen(const TZB& z)
{
    TBaseZahlungsbedingung b;
    gebucht([&] {
        b.Init();
        b.fFuer_Kunde = z.kunde;
        b.fCode = z.code;
        b.SMatchcode(QStringLiteral("T%1").arg(z.code));
        b.SBezeichnung(QStringLiteral("Test %1").arg(z.code));
        // The day fields are 16 bits wide, so the int values are narrowed explicitly; the largest
        // one used here is 78.
        b.fNettotage = int16_t(z.netto);
        b.fSkontotage_1 = int16_t(z.tage1);
        b.fSkontotage_2 = int16_t(z.tage2);
        b.fSkontoprozent_1 = Currency::FromString(QString::fromLatin1(z.p1));
        b.fSkontoprozent_2 = Currency::FromString(QString::fromLatin1(z.p2));
        b.GetPB()->Insert();
        ASSERT_EQ(b.GetPB()->status(), 0);
    });
    return int32_t(b.fID);
}

// A line of "kuli_ZB.txt": kind, code, net days in field 7, percentages in 10 and 11, discount
// days in 12 and 15.
QString zbZeile(bool kunde, int32_t code, int netto, const char* p1, const char* p2, int tage1, int tage2)
{
    // Kind is 1 for a customer term and 2 for a vendor term; x fills the fields that are not set
    // here. Customer term 502 with 78 net days, "2.5", "1,00", 14 and 30 becomes
    // 1;502;x;x;x;x;78;x;x;2.5;1,00;14;x;x;30. The percentages are passed through unchanged, so a
    // test can mix comma and point.
    return QStringLiteral("%1;%2;x;x;x;x;%3;x;x;%4;%5;%6;x;x;%7").arg(kunde ? 1 : 2).arg(code).arg(netto).arg(QLatin1String(p1)).arg(QLatin1String(p2)).arg(tage1).arg(tage2);
}

} // namespace

// Each bank and each payment term stands for one case of the code alignment. All are checked by
// record id afterwards, because the codes themselves move around during the run.
TEST_F(KuLiAbgleich, BankAndPaymentTermCodesFollowTheMerchandiseSystemsCodes)
{
    ASSERT_NO_FATAL_FAILURE(imServiceModus());
    const auto intern = kIntern();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  // The arguments are code, sort code, BIC and postcode. This bank matches the
                  // file by code 10 but has sort code 11111 instead of 22222, which is only
                  // reported and changes nothing.
                  const int32_t b1 = paketpartner::bankAnlegen(10, QStringLiteral("11111"), QStringLiteral("BKAUATWW"), QStringLiteral("1010"));
                  const int32_t b2 = paketpartner::bankAnlegen(20, QString(), QStringLiteral("GIBAATWW"), QStringLiteral("1010"));
                  // Holds code 30, which the file gives to RZBAATWW. It has to give way and takes
                  // its own sort code 33333 as its new code.
                  const int32_t b3 = paketpartner::bankAnlegen(30, QStringLiteral("33333"), QStringLiteral("OLDBATWW"), QStringLiteral("1010"));
                  const int32_t b4 = paketpartner::bankAnlegen(5, QString(), QStringLiteral("RZBAATWW"), QStringLiteral("1030"));
                  // The file lists this BIC with postcode 1111 and not 4020, so it is found by the
                  // BIC alone and reported as case (b); BIC and postcode together give case (a).
                  const int32_t b5 = paketpartner::bankAnlegen(7, QString(), QStringLiteral("SPKDATWW"), QStringLiteral("4020"));
                  // Occupies code 50, which the file gives to EASYATWW, and has no sort code to
                  // fall back on.
                  const int32_t b6 = paketpartner::bankAnlegen(50, QString(), QStringLiteral("VBOEATWW"), QStringLiteral("1090"));
                  const int32_t b7 = paketpartner::bankAnlegen(8, QString(), QStringLiteral("EASYATWW"), QStringLiteral("1100"));

                  // the next free code of the nation once bank 30 took its sort code, counted here
                  int32_t frei = 33333;
                  {
                      TBaseBank b;
                      b.GetPB()->SetStatusFilter({4, 9});
                      for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
                          if (b.LNation_Code().trimmed() == QLatin1String("A") && b.fID != b3)
                              frei = std::max(frei, int32_t(b.fCode));
                      ++frei;
                  }
                  // Kept in a named string because the table below stores only its c_str pointer.
                  // The message names the bank that claims the code, EASYATWW, and not the one
                  // that is pushed off it.
                  const std::string freiMeldung = "Bank CODE Update (d) bei Bank A EASYATWW von: 50 auf " + std::to_string(frei) + "!";

                  // the template's own payment terms stay out of the codes the file uses
                  std::map<int32_t, int32_t> eigene;
                  {
                      TBaseZahlungsbedingung z;
                      z.GetPB()->SetStatusFilter({4, 9});
                      for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next()) {
                          // The checks use codes from 501 to 600; a term already stored in that
                          // range could collide with them and change the outcome.
                          ASSERT_TRUE(z.fCode < 500 || z.fCode > 700) << z.fCode;
                          eigene[z.fID] = z.fCode;
                      }
                  }
                  // Same code and same values as the file's first term; "3" and "3,00" must count
                  // as equal, so nothing changes.
                  const int32_t behalten = zbAnlegen({true, 501, 77, 10, 0, "3", "0"});
                  // Has the values of the file's term 502 under another code, so it is renumbered
                  // from 600 to 502. The file writes 2.5 with a point and 1,00 with decimals,
                  // which must not prevent the match.
                  const int32_t umnummeriert = zbAnlegen({true, 600, 78, 14, 30, "2,5", "1"});
                  // Carries the file's vendor code 503 but with 60 net days against the file's 99,
                  // so it is a different term sitting on a claimed code.
                  const int32_t weicht = zbAnlegen({false, 503, 60, 0, 0, "0", "0"});
                  // A customer term with the same code 503. Codes are counted separately for
                  // customers and vendors, so the vendor line must leave it alone.
                  const int32_t andereArt = zbAnlegen({true, 503, 61, 0, 0, "0", "0"});
                  const int32_t null = zbAnlegen({false, 0, 62, 0, 0, "0", "0"});

                  // A header alone gives the address part nothing to do, but the file has to
                  // exist, because a run without kuli.txt is aborted.
                  ASSERT_NO_FATAL_FAILURE(dateiSchreiben(QStringLiteral("kuli.txt"), {QStringLiteral("KU;LI;ADR")}));
                  ASSERT_NO_FATAL_FAILURE(dateiSchreiben(QStringLiteral("kuli_BIC.txt"),
                                                         {QStringLiteral("NAT;CODE;BLZ;PLZ;BIC"), QStringLiteral("A;10;22222;;"),
                                                          QStringLiteral("A;20;;1010;GIBAATWW"), QStringLiteral("A;30;;1030;RZBAATWW"),
                                                          QStringLiteral("A;41;;1111;SPKDATWW"), QStringLiteral("A;50;;1100;EASYATWW")}));
                  ASSERT_NO_FATAL_FAILURE(dateiSchreiben(QStringLiteral("kuli_ZB.txt"),
                                                         {QStringLiteral("header"), zbZeile(true, 501, 77, "3,00", "0", 10, 0),
                                                          zbZeile(true, 502, 78, "2.5", "1,00", 14, 30), zbZeile(false, 503, 99, "0", "0", 0, 0)}));
                  const QString protokoll = abgleichen(main);

                  // Returns -1 for a missing bank, which differs from every expected code.
                  const auto code = [](int32_t id) {
                      TBaseBank b;
                      return LiesID(b, id) ? int32_t(b.fCode) : -1;
                  };
                  struct TBankErwartet {
                      int32_t id, code;
                      // nullptr means that no message is looked for; it does not check that there
                      // is none.
                      const char* meldung;
                  };
                  // For case (c) the message again names the incoming bank RZBAATWW, while the
                  // codes 30 and 33333 belong to the bank that gives way.
                  const TBankErwartet banken[] = {
                      {b1, 10, "Bank BLZ falsch bei Bank A 10 erwartet: 22222 gefunden: 11111!"},
                      {b2, 20, nullptr},
                      {b3, 33333, "Bank CODE Update (c) bei Bank A RZBAATWW von: 30 auf 33333!"},
                      {b4, 30, "Bank CODE Update (a) bei Bank A RZBAATWW von: 5 auf 30!"},
                      {b5, 41, "Bank CODE Update (b) bei Bank A SPKDATWW von: 7 auf 41!"},
                      // code 50 stands in the way and has no sort code: the next free code of the nation
                      {b6, frei, freiMeldung.c_str()},
                      {b7, 50, "Bank CODE Update (a) bei Bank A EASYATWW von: 8 auf 50!"},
                  };
                  for (const TBankErwartet& e : banken) {
                      EXPECT_EQ(code(e.id), e.code) << e.id;
                      if (e.meldung)
                          EXPECT_TRUE(protokoll.contains(QString::fromLatin1(e.meldung))) << e.meldung << "\n" << protokoll.toStdString();
                  }

                  const auto zb = [](int32_t id) {
                      TBaseZahlungsbedingung z;
                      return LiesID(z, id) ? int32_t(z.fCode) : -1;
                  };
                  EXPECT_EQ(zb(behalten), 501);
                  EXPECT_EQ(zb(umnummeriert), 502);
                  EXPECT_TRUE(protokoll.contains(QStringLiteral("Zahlungsbedinung Kundegeändert von 600 auf 502"))) << protokoll.toStdString();
                  // the file's vendor code 503 is taken by no term of equal values: the old one gives way
                  EXPECT_EQ(zb(weicht), 504);
                  EXPECT_EQ(zb(andereArt), 503);
                  EXPECT_EQ(zb(null), 0) << "a parked code 0 comes back";
                  // Terms that the file does not mention must keep their codes.
                  for (const auto& [id, c] : eigene)
                      EXPECT_EQ(zb(id), c) << id;
              }),
              0);
}
