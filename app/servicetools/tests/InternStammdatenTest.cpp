// The service tools that tidy master data and stored user data, chosen in the main menu of the
// service mode on crafted records: what each removes or changes, and what it leaves alone.

#include "app/servicetools/tests/InternWerkzeugeFixture.h"

#include "app/servicetools/InternWerkzeuge.h"

#include "app/mainwindow/FMainFibuFragen.h"
#include "datamodel/layouts/DFibuBase.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "base/utils/LogUtils.h"
#include "datamodel/records/DMandantKlExport.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlReferenz.h"
#include "datamodel/records/DMandantKlSegment.h"

#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>

namespace {

// Runs entries of the service mode's main menu against records each test has just stored, and
// compares what is left with a list worked out beforehand. The tests share one pattern: crafted
// rows are inserted inside `gebucht`, the dialogs the entry will raise are queued on
// `ui.services`, `waehlen` triggers the entry by its object name, and the tables are read again.
// Expectations have to be queued before `waehlen`, because the dialogs are answered while it runs.
// The class supplies the helpers for stored user settings, which exist in parallel in the client's
// and in the installation's database, so both are templates over the record types.
class InternStammdaten_ : public InternWerkzeuge_ {
protected:
    // A stored setting of the user of the kind, with one data row; its ID.
    template <class Kopf, class Daten>
    static int32_t einstellung(int32_t benutzer, int art, const QString& name)
    {
        Kopf k;
        k.Init();
        k.fSBenutzer_ID = benutzer;
        // The kind is stored in one signed byte, so 255 is kept as -1. `bestand` casts back
        // through `uint8_t` and shows 255 again.
        k.fArt = int8_t(art);
        k.SBezeichnung(name);
        k.GetPB()->Insert();
        // EXPECT is used here because a function that returns a value cannot contain ASSERT, which
        // expands to a plain `return`.
        EXPECT_EQ(k.GetPB()->status(), 0);
        Daten d;
        d.Init();
        // The data row points to its setting by ID, so the setting has to be inserted first.
        d.fBenutzereinst_ID = k.fID;
        d.fSegment = 0;
        d.GetPB()->Insert();
        EXPECT_EQ(d.GetPB()->status(), 0);
        return k.fID;
    }
    // The settings left as "user/kind/name", the data rows as their setting's name.
    template <class Kopf, class Daten>
    static QStringList bestand()
    {
        QStringList l;
        // Names by setting ID, filled during the first walk. The data rows carry just the ID, so
        // the settings must be read before them.
        QHash<int32_t, QString> namen;
        Kopf k;
        k.GetPB()->SetStatusFilter({4, 9});
        // The walk ends at the first status other than 0.
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next()) {
            namen.insert(k.fID, k.LBezeichnung());
            l << QStringLiteral("%1/%2/%3").arg(k.fSBenutzer_ID).arg(int(uint8_t(k.fArt))).arg(k.LBezeichnung());
        }
        Daten d;
        d.GetPB()->SetStatusFilter({4, 9});
        // A data row whose setting is gone appears as "Daten (verwaist)", so a run that deletes
        // the setting but forgets its data shows up as a difference. Rows with equal names stay in
        // the list as separate entries, which lets the tests count them.
        for (d.GetPB()->First(); d.GetPB()->status() == 0; d.GetPB()->Next())
            l << QStringLiteral("Daten ") + namen.value(d.fBenutzereinst_ID, QStringLiteral("(verwaist)"));
        // Sorting makes two snapshots comparable whatever order the records were read in.
        l.sort();
        return l;
    }
    static QStringList mandantEinst() { return bestand<TBenutzereinst, TBenutzerdaten>(); }
    static QStringList globaleEinst() { return bestand<DFibuKl::TBenutzereinst, DFibuKl::TBenutzerdaten>(); }
};

// Settings of kind 2 must go for the current user and for others alike, each with its data row.
// Kind 255 in the client's database and kind 1 in the installation's are the controls that have to
// survive.
TEST_F(InternStammdaten_, TheFormsStoredPropertiesGoInBothDatabasesAndNothingElse)
{
    const int32_t anderer = ich() + 17;
    gebucht([&] {
        einstellung<TBenutzereinst, TBenutzerdaten>(ich(), 2, QStringLiteral("PropColl 7"));
        einstellung<TBenutzereinst, TBenutzerdaten>(anderer, 2, QStringLiteral("PropColl 8"));
        einstellung<TBenutzereinst, TBenutzerdaten>(ich(), 255, QStringLiteral("fmKundeB"));
        einstellung<DFibuKl::TBenutzereinst, DFibuKl::TBenutzerdaten>(anderer, 2, QStringLiteral("GlobalSettingsFIBU"));
        einstellung<DFibuKl::TBenutzereinst, DFibuKl::TBenutzerdaten>(anderer, 1, QStringLiteral("Profil"));
    });
    // The expected lists are derived from these snapshots, so settings that were already stored
    // before the test are taken into account too.
    const QStringList mandantVorher = mandantEinst(), globalVorher = globaleEinst();
    waehlen("miBenutzerdatenpropcollloeschen");
    QStringList mandantSoll = mandantVorher, globalSoll = globalVorher;
    // A setting is recognised by its kind, as in "5/2/PropColl 7", but its data row reads "Daten
    // PropColl 7" and names no kind. The rows therefore need the two tests by name.
    for (QStringList* l : {&mandantSoll, &globalSoll})
        l->removeIf([](const QString& e) { return e.contains(QLatin1String("/2/")) || e.contains(QLatin1String("PropColl")) || e.endsWith(QLatin1String("GlobalSettingsFIBU")); });
    EXPECT_EQ(mandantEinst(), mandantSoll);
    EXPECT_EQ(globaleEinst(), globalSoll);
    // Makes sure the expected list still holds something that had to survive; two empty lists
    // would also have compared equal.
    EXPECT_TRUE(mandantSoll.contains(QStringLiteral("Daten fmKundeB"))) << mandantSoll.join(u',').toStdString();
}

// Two runs of the same entry: the first meets a window that refuses to close and must delete
// nothing, the second finds it willing and deletes the kind 255 settings of the current user.
TEST_F(InternStammdaten_, WindowPositionsGoForTheUserAloneOnceEveryWindowHasClosed)
{
    const int32_t anderer = ich() + 17;
    gebucht([&] {
        einstellung<TBenutzereinst, TBenutzerdaten>(ich(), 255, QStringLiteral("fmKundeB"));
        einstellung<TBenutzereinst, TBenutzerdaten>(ich(), 255, QStringLiteral("fmSachkontoB"));
        einstellung<TBenutzereinst, TBenutzerdaten>(ich(), 2, QStringLiteral("PropColl 7"));
        // The same window name as for the current user, so that a deletion by name alone would be
        // noticed.
        einstellung<TBenutzereinst, TBenutzerdaten>(anderer, 255, QStringLiteral("fmKundeB"));
    });
    const QStringList vorher = mandantEinst();

    // A window that will not close keeps everything.
    class TBleibtOffen : public TFormBase {
    public:
        using TFormBase::TFormBase;
        // Refuses the close request as long as `bleiben` is set.
        void FormCloseQuery(bool& canClose) override { canClose = !bleiben; }
        bool bleiben = true;
    };
    // The pointer turns null if closing the form also destroys it. The guard below then deletes
    // null, which does nothing, and otherwise removes the form even when the test ends early.
    QPointer<TBleibtOffen> offen = new TBleibtOffen(nullptr);
    const auto zu = qScopeGuard([&offen] { delete offen.data(); });
    offen->setObjectName(QStringLiteral("fmBleibtOffen"));
    offen->show();
    waehlen("miFenstergroessepositionzuruecksetzen");
    EXPECT_EQ(mandantEinst(), vorher);
    EXPECT_TRUE(offen->isVisible());
    // From here on the window agrees to close, so the second run can get through.
    offen->bleiben = false;

    waehlen("miFenstergroessepositionzuruecksetzen");
    QStringList soll = vorher;
    // The slash after the user ID keeps longer IDs apart: for user 1 the prefix "1/255/" does not
    // match "18/255/fmKundeB".
    soll.removeIf([&](const QString& e) { return e.startsWith(QStringLiteral("%1/255/").arg(ich())); });
    soll.removeAll(QStringLiteral("Daten fmSachkontoB"));
    // Both users have an entry "Daten fmKundeB", and it does not say whose it is. Just one of the
    // two may go, hence `removeOne` here and `removeAll` for the name that belongs to the current
    // user alone.
    soll.removeOne(QStringLiteral("Daten fmKundeB"));
    EXPECT_EQ(mandantEinst(), soll);
    EXPECT_TRUE(mandantEinst().contains(QStringLiteral("%1/255/fmKundeB").arg(anderer)));
}

// The entry has to clear the flag in the stored keys and keep the keys themselves, so the flagged
// ones and the total are counted separately.
TEST_F(InternStammdaten_, ForcedPageBreaksOfTheStructureKeysAreSwitchedOff)
{
    gebucht([] {
        for (const bool an : {true, false, true}) {
            TBaseGliederschluessel g;
            g.Init();
            g.fSeitenwechsel = an;
            g.GetPB()->Insert();
            // Inside a lambda ASSERT leaves just the lambda, and the test carries on after it. The
            // count of two flagged keys below stops the test if an insert failed.
            ASSERT_EQ(g.GetPB()->status(), 0);
        }
    });
    const int alle = anzahl<TBaseGliederschluessel>();
    // Also proves that no other key had the flag set beforehand, so the 0 after the run is the
    // work of the entry.
    ASSERT_EQ(anzahl<TBaseGliederschluessel>([](TBaseGliederschluessel& g) { return bool(g.fSeitenwechsel); }), 2);
    waehlen("miSeitenwechselerzwingenausschalten");
    EXPECT_EQ(anzahl<TBaseGliederschluessel>([](TBaseGliederschluessel& g) { return bool(g.fSeitenwechsel); }), 0);
    EXPECT_EQ(anzahl<TBaseGliederschluessel>(), alle);
}

// Questions switched off: the client's (kind 14) and the installation's (kind 2), each for the
// user, another user and all users (0); beside them the database lock of a workstation and a
// queued task of all users (user 0) and an activity of another kind of the user.
TEST_F(InternStammdaten_, SwitchedOffQuestionsAskAgainForTheUserAndAllUsersOnlyAfterYes)
{
    const int32_t anderer = ich() + 17;
    gebucht([&] {
        // `fAny_ID` serves as a label for each row: 101 to 106 in the client's table, 111 to 115
        // in the installation's. The labels let one list of numbers show which rows of both tables
        // are left.
        for (const auto& [benutzer, art, qid] : {std::tuple {ich(), taQuestion, 101}, std::tuple {anderer, taQuestion, 102},
                                                  std::tuple {0, taQuestion, 103}, std::tuple {0, taActiveUser, 104},
                                                  std::tuple {0, taAfterTransaction, 105}, std::tuple {ich(), taBilanz, 106}}) {
            TBenutzerTaetigkeit t;
            t.Init();
            t.fBenutzer_ID = benutzer;
            t.STaetigkeit_Nr(art);
            t.fAny_ID = qid;
            t.GetPB()->Insert();
            ASSERT_EQ(t.GetPB()->status(), 0);
        }
        for (const auto& [benutzer, art, qid] :
             {std::tuple {ich(), DFibuBase::taQuestion, 111}, std::tuple {anderer, DFibuBase::taQuestion, 112},
              std::tuple {0, DFibuBase::taQuestion, 113}, std::tuple {0, DFibuBase::taPActiveUser, 114},
              std::tuple {0, DFibuBase::taPAfterTransaction, 115}}) {
            DFibuKl::TPBenutzerTaetigkeit t;
            t.Init();
            t.fPBenutzer_ID = benutzer;
            t.STaetigkeit_Nr(art);
            t.fAny_ID = qid;
            t.GetPB()->Insert();
            ASSERT_EQ(t.GetPB()->status(), 0);
        }
    });
    // Collects the labels from both tables. Rows labelled 100 or lower are passed over, so others
    // already in the tables do not disturb the comparison.
    const auto bestand = [] {
        QList<int> l;
        TBenutzerTaetigkeit t;
        t.GetPB()->SetStatusFilter({4, 9});
        for (t.GetPB()->First(); t.GetPB()->status() == 0; t.GetPB()->Next())
            if (t.fAny_ID > 100)
                l << t.fAny_ID;
        DFibuKl::TPBenutzerTaetigkeit p;
        p.GetPB()->SetStatusFilter({4, 9});
        for (p.GetPB()->First(); p.GetPB()->status() == 0; p.GetPB()->Next())
            if (p.fAny_ID > 100)
                l << p.fAny_ID;
        // The expected lists are ascending, so the result must not depend on the order in which
        // the tables return their rows.
        std::sort(l.begin(), l.end());
        return l;
    };
    const QList<int> alle {101, 102, 103, 104, 105, 106, 111, 112, 113, 114, 115};
    // Confirms that all eleven rows arrived before anything is deleted; otherwise a failed insert
    // could look like a successful removal.
    ASSERT_EQ(bestand(), alle);
    const QString frage = QStringLiteral("Wollen Sie alle Warnungs- und Frage-Dialoge die Sie auf \"nicht mehr Anzeigen\"");
    QAction* a = main->Aktion(QStringLiteral("miExtrasSonstigesAlleFragenwiederfreischalten"));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->text(), QStringLiteral("Alle &Fragen wieder freischalten..."));
    ui.services.ExpectMessage(frage, mrNo);
    waehlen("miExtrasSonstigesAlleFragenwiederfreischalten");
    // Nothing pending means that the question really was asked. Without this check an entry that
    // does nothing at all would pass the "No" case.
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(bestand(), alle) << "No changes nothing";

    ui.services.ExpectMessage(frage, mrYes);
    // The confirmation is queued together with the question, since both appear during the single
    // `waehlen` below.
    ui.services.ExpectMessage(QStringLiteral("Alle Warnungs- und Frage-Dialoge werden wieder angezeigt."), mrOk);
    waehlen("miExtrasSonstigesAlleFragenwiederfreischalten");
    EXPECT_EQ(ui.services.Pending(), 0);
    // Gone are 101 and 111 of the user and 103 and 113 of all users. Rows 104, 105, 114 and 115
    // also belong to user 0 but are of other kinds, so a deletion by user alone would fail here.
    EXPECT_EQ(bestand(), (QList<int> {102, 104, 105, 106, 112, 114, 115}))
        << "the other user's questions stay, as do the lock, the queued tasks and the user's other activities";
}

// Customers' and vendors' addresses take their account numbers; an address of neither role
// keeps its number. A number taken by such an address stops the run with nothing changed.
TEST_F(InternStammdaten_, AddressNumbersBecomeTheAccountNumbersOrStayAllAsTheyWere)
{
    const auto adresse = [](const char* nummer) {
        TBaseAdresse a;
        a.Init();
        a.SNummer(QString::fromLatin1(nummer));
        a.SFirmenname_1(QStringLiteral("Firma ") + QString::fromLatin1(nummer));
        a.GetPB()->Insert();
        EXPECT_EQ(a.GetPB()->status(), 0);
        return int32_t(a.fID);
    };
    // Filled inside `gebucht` and used afterwards to look the addresses up by ID, as their numbers
    // are what changes.
    int32_t kunde = 0, lieferant = 0, beides = 0, keins = 0;
    gebucht([&] {
        kunde = adresse("K-1");
        lieferant = adresse("L-1");
        beides = adresse("KL-1");
        keins = adresse("A-1");
        // `beides` gets a customer number here and a vendor number in the next loop, which sets up
        // the case where the two roles compete for one address.
        for (const auto& [adr, nr] : {std::pair {kunde, "20000"}, std::pair {beides, "20001"}}) {
            TBaseKunde k;
            k.Init();
            k.fAdresse_ID = adr;
            k.SKtonr(QString::fromLatin1(nr));
            k.GetPB()->Insert();
            ASSERT_EQ(k.GetPB()->status(), 0);
        }
        for (const auto& [adr, nr] : {std::pair {lieferant, "30000"}, std::pair {beides, "30001"}}) {
            TBaseLieferant l;
            l.Init();
            l.fAdresse_ID = adr;
            l.SKtonr(QString::fromLatin1(nr));
            l.GetPB()->Insert();
            ASSERT_EQ(l.GetPB()->status(), 0);
        }
    });
    // Reads the address afresh by its ID, so the result is the stored number and not a value left
    // in memory.
    const auto nummer = [](int32_t id) {
        TBaseAdresse a;
        a.SetKeyID(id);
        a.GetPB()->Get(5);
        return a.LNummer();
    };
    // The order is customer, vendor, both, neither; the expected lists below follow it.
    const auto nummern = [&] { return QStringList {nummer(kunde), nummer(lieferant), nummer(beides), nummer(keins)}; };

    // An address of neither role holds the customer's account number: refused, all as before.
    const int32_t besetzt = [&] {
        // This address takes 20000, the very number that the address K-1 is due to receive from
        // its customer.
        int32_t id = 0;
        gebucht([&] { id = adresse("20000"); });
        return id;
    }();
    // The clash is reported in a modal error form, which has to be answered for the run to return.
    ui.services.ExpectModal(QStringLiteral("fmMkDBError"), [](TFormBase* f) { f->SetModalResult(mrOk); });
    waehlen("miAdressnummerablgeich");
    EXPECT_EQ(ui.services.Pending(), 0);
    // The vendor's address and the one with both roles had no clash of their own, yet they keep
    // their numbers too: the run applies all changes or none.
    EXPECT_EQ(nummern(), (QStringList {QStringLiteral("K-1"), QStringLiteral("L-1"), QStringLiteral("KL-1"), QStringLiteral("A-1")}));
    EXPECT_EQ(nummer(besetzt), QStringLiteral("20000"));
    // Renaming the blocking address frees 20000, so the same entry can succeed in the second run.
    gebucht([&] {
        TBaseAdresse a;
        a.SetKeyID(besetzt);
        a.GetPB()->Get(5);
        a.SNummer(QStringLiteral("A-2"));
        a.GetPB()->Update();
    });

    waehlen("miAdressnummerablgeich");
    // The address with both roles ends as 20001, not 30001, and A-1 has no role to take a number
    // from.
    EXPECT_EQ(nummern(), (QStringList {QStringLiteral("20000"), QStringLiteral("30000"), QStringLiteral("20001"), QStringLiteral("A-1")}))
        << "the customer's number comes before the vendor's";
}

// An Austrian IBAN of bank code blz and account konto, with its check digits.
QString ibanAT(const QString& blz, const QString& konto)
{
    // The account is filled with zeros on the left to 11 digits: "4444444" becomes "00004444444".
    // The bank code is used as it is, so the caller has to pass all five digits.
    const QString bban = blz + (QStringLiteral("00000000000") + konto).right(11);
    int rest = 0;
    // "102900" stands for the letters A = 10 and T = 29 followed by two zeros in place of the
    // check digits. Taking the remainder after each digit keeps the value below 970, while the
    // whole number of 22 digits would not fit an `int`. Both arguments must consist of digits.
    for (const QChar c : bban + QStringLiteral("102900"))
        rest = (rest * 10 + c.digitValue()) % 97;
    // For bank code 20111 and account 4444444 the remainder is 62, which gives the check digits
    // 36. The remainder lies between 0 and 96, so the result lies between 2 and 98 and needs the
    // leading zero when it has one digit.
    return QStringLiteral("AT") + QStringLiteral("%1").arg(98 - rest, 2, 10, QLatin1Char('0')) + bban;
}

// A country with two banks, of bank codes 20111 and 20222; their IDs.
void zweiBanken(int32_t& nation, int32_t (&banken)[2])
{
    // The country is inserted first because each bank refers to it by ID as well as by code.
    TBaseNation n;
    n.Init();
    n.SCode(QStringLiteral("QA"));
    n.SISO_Code(QStringLiteral("QA"));
    n.GetPB()->Insert();
    nation = n.fID;
    // Index 0 is the bank with code 20111, index 1 the one with 20222. The tests choose banks by
    // this index and build IBANs with the matching code.
    for (int i = 0; i < 2; ++i) {
        TBaseBank b;
        b.Init();
        b.fNation_ID = n.fID;
        b.SNation_Code(n.LCode());
        b.fCode = 900 + i;
        b.SBlz(i ? QStringLiteral("20222") : QStringLiteral("20111"));
        b.SBezeichnung_1(QStringLiteral("Bank %1").arg(i));
        b.GetPB()->Insert();
        banken[i] = b.fID;
    }
}

// Bank connections that share an account number at different customers, suppliers and
// addresses, checked through the menu entry: what goes, what stays and what the log says.
TEST_F(InternStammdaten_, DoubledBankConnectionsGoWhereTheyMayAndTheDoubtfulPairsAreLogged)
{
    // The check writes its log into this folder; where it cannot, no log is shown, as the next
    // test demonstrates.
    ASSERT_FALSE(ProgExportOrdner.isEmpty());
    QDir().mkpath(ProgExportOrdner);
    struct Verbindung {
        const char* name;
        int rolle; // 0 address only, 1 customer, 2 supplier
        const char* plz;
        int bank;
        TBankkontoeingabeart art;
        QString konto;
        // Set while the records are inserted. The default values let the table below leave both
        // out.
        int32_t id = 0, rollenId = 0;
    };
    // Four pairs, each sharing an account number: K1 and K2 at different banks, K3 and A1 at one
    // bank with different spelling, K5 and A2 with a German IBAN, K4 and L1 at one bank but with
    // different post codes. The order matters: the position gives the account number in the
    // expected log, and it decides which twin counts as the later one.
    std::vector<Verbindung> v {
        {"K1", 1, "1010", 0, beKontonummer, QStringLiteral("1111111")},
        {"K2", 1, "8010", 1, beIBAN, ibanAT(QStringLiteral("20222"), QStringLiteral("1111111"))},
        {"K3", 1, "1010", 0, beKontonummer, QStringLiteral("2222222")},
        {"A1", 0, "1010", 0, beKontonummer, QStringLiteral("2-222-222")},
        {"K5", 1, "1010", 0, beKontonummer, QStringLiteral("3333333")},
        {"A2", 0, "1010", 0, beIBAN, QStringLiteral("DE002011100003333333")},
        {"K4", 1, "1010", 0, beKontonummer, QStringLiteral("4444444")},
        {"L1", 2, "8010", 0, beIBAN, ibanAT(QStringLiteral("20111"), QStringLiteral("4444444"))},
    };
    gebucht([&] {
        int32_t nation = 0, banken[2] {};
        zweiBanken(nation, banken);
        // Counts from 1 in table order and ends up in the address number and the account number:
        // K2 gets 20002 and L1 gets 30008. `beschreibung` computes the same numbers from the
        // position.
        int nummer = 0;
        for (Verbindung& e : v) {
            TBaseAdresse a;
            a.Init();
            a.SNummer(QStringLiteral("A-%1").arg(++nummer));
            a.SFirmenname_1(QStringLiteral("Firma ") + QString::fromLatin1(e.name));
            a.SPlz(QString::fromLatin1(e.plz));
            a.SOrt(QStringLiteral("Ort ") + QString::fromLatin1(e.plz));
            a.GetPB()->Insert();
            // Address, connection, then customer or supplier: each record needs the IDs of those
            // before it. An entry of role 0 stops after the connection.
            TAdresseBank b;
            b.Init();
            b.fAdresse_ID = a.fID;
            b.fNation_ID = nation;
            b.fBank_ID = banken[e.bank];
            b.SBankkontoeingabeart_Nr(e.art);
            b.SBankkonto(e.konto);
            b.GetPB()->Insert();
            ASSERT_EQ(b.GetPB()->status(), 0);
            e.id = b.fID;
            if (e.rolle == 1) {
                TBaseKunde k;
                k.Init();
                k.fAdresse_ID = a.fID;
                k.fAdresse_Bank_ID = b.fID;
                k.SKtonr(QStringLiteral("2000") + QString::number(nummer));
                k.GetPB()->Insert();
                // Holds the address ID, since that is the key by which the customer is read again
                // at the end.
                e.rollenId = k.fAdresse_ID;
            } else if (e.rolle == 2) {
                TBaseLieferant l;
                l.Init();
                l.fAdresse_ID = a.fID;
                l.fAdresse_Bank_ID = b.fID;
                l.SKtonr(QStringLiteral("3000") + QString::number(nummer));
                l.GetPB()->Insert();
                e.rollenId = l.fAdresse_ID;
            }
        }
    });
    // True if the connection can still be read by its ID, that is, if the check has not deleted
    // it.
    const auto da = [](const Verbindung& e) {
        TAdresseBank b;
        return InternWerkzeuge::Lesen(b, e.id);
    };
    const auto bestand = [&] {
        QStringList l;
        for (const Verbindung& e : v)
            if (da(e))
                l << QString::fromLatin1(e.name);
        return l;
    };
    // The two log lines of one connection; for K2 the first is "Kunde: 20002 Firma K2 Ort 8010".
    // The name has to be in the table, and it must be a customer or supplier, as each role but 1
    // is described as a supplier.
    const auto beschreibung = [&](const char* name) {
        const auto& e = *std::find_if(v.begin(), v.end(), [&](const Verbindung& x) { return qstrcmp(x.name, name) == 0; });
        const int nummer = int(&e - v.data()) + 1;
        const QString rolle = e.rolle == 1 ? QStringLiteral("Kunde: 2000%1").arg(nummer) : QStringLiteral("Lieferant: 3000%1").arg(nummer);
        return QStringList {rolle + QStringLiteral(" Firma %1 Ort %2").arg(QString::fromLatin1(e.name), QString::fromLatin1(e.plz)),
                            (e.art == beIBAN ? QStringLiteral(" IBAN: ") : QStringLiteral(" Konto: ")) + e.konto};
    };
    const QStringList kopf {QStringLiteral("Bitte überprüfen Sie bei folgende Bankverbindungen"), QStringLiteral("im Mandant 7"),
                            QStringLiteral("ob sie dem korrekten Kunden bzw. Lieferanten zugeordnet sind:"), QString()};
    const QString frageAdresse = QStringLiteral("Auch doppelte Bankverbindungen (Kontonummer) bei selber Bank aber unterschiedlicher Adresse prüfen?");
    const QString frageKunde = QStringLiteral("Fragliche Kundenbankverbindungen löschen?");
    // One run of the check with both questions answered. An empty `log` means that no log window
    // is expected, so none is queued.
    const auto pruefen = [&](bool plz, bool kunden, const QStringList& log) {
        ui.services.ExpectMessage(frageAdresse, plz ? IDYES : IDNO);
        ui.services.ExpectMessage(frageKunde, kunden ? IDYES : IDNO);
        QStringList gezeigt;
        bool protokoll = false;
        if (!log.isEmpty())
            ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* pf) {
                protokoll = true;
                EXPECT_EQ(StdLog().bezeichnung(), QStringLiteral("Bankverbindungen prüfen"));
                // The lines are copied while the log window is open, before the handler closes it.
                for (int i = 0; i < StdLog().Count(); ++i)
                    gezeigt << StdLog().GetItem(i)->text();
                pf->SetModalResult(mrOk);
            });
        waehlen("miDoppellteBankverbindungen");
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(protokoll, !log.isEmpty());
        // Compares the lines in order, so the sequence of the reports counts too: the later twin
        // comes first, K2 before K1.
        EXPECT_EQ(gezeigt, log);
        EXPECT_FALSE(QFileInfo::exists(ProgExportOrdner + QStringLiteral("AdrBank.log"))) << "shown once, kept under a number";
    };

    // Neither question: the address-only twin of a customer's account goes unreported; the two
    // customers at different banks stay and are reported once; the German IBAN is not looked
    // at; the supplier at the same bank is no doubt without the post-code check.
    pruefen(false, false, kopf + beschreibung("K2") + beschreibung("K1"));
    // A1 alone is missing, although both questions were answered with no: a doubled connection
    // that no customer or supplier uses goes without asking. Its spelling "2-222-222" still
    // matched 2222222, so the hyphens do not count.
    EXPECT_EQ(bestand(), (QStringList {QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("K3"), QStringLiteral("K5"),
                                       QStringLiteral("A2"), QStringLiteral("K4"), QStringLiteral("L1")}));

    // With the post-code check the customer and the supplier at one bank are reported below.
    pruefen(true, false, kopf + beschreibung("K2") + beschreibung("K1") + QStringList {QString(), QString()} + beschreibung("L1")
                             + beschreibung("K4"));
    // Still the seven from before: the post-code answer adds a report and deletes nothing.
    EXPECT_EQ(bestand().size(), 7);

    // Customers' connections may go now: the later twin of each pair goes (a supplier's stays),
    // its customer loses the default connection, and nothing is left to report.
    pruefen(false, true, {});
    // K2 goes as the later of its pair. In the other pair L1 is the later one but belongs to a
    // supplier, so K4 goes in its place.
    EXPECT_EQ(bestand(), (QStringList {QStringLiteral("K1"), QStringLiteral("K3"), QStringLiteral("K5"), QStringLiteral("A2"),
                                       QStringLiteral("L1")}));
    for (const char* name : {"K2", "K4"}) {
        const auto& e = *std::find_if(v.begin(), v.end(), [&](const Verbindung& x) { return qstrcmp(x.name, name) == 0; });
        TBaseKunde k;
        k.SetKeyAdresseID(e.rollenId);
        k.GetPB()->Get(5);
        ASSERT_EQ(k.GetPB()->status(), 0) << name;
        // The customer must not go on pointing to a deleted connection, so the reference is reset
        // to 0.
        EXPECT_EQ(k.fAdresse_Bank_ID, 0) << name;
    }
}

// Forty connections share one account number in the check; the forty-first is compared with
// them but not kept for the next, so an IBAN twin at another bank is reported forty times. A log
// that cannot be written loses only the hint.
TEST_F(InternStammdaten_, FortyConnectionsShareOneAccountNumberAndAnUnwritableLogIsNoError)
{
    gebucht([&] {
        int32_t nation = 0, banken[2] {};
        zweiBanken(nation, banken);
        // Connections 0 to 40 have the plain account number at the first bank, and number 41 has
        // it as an IBAN at the second. The 41 at one bank raise no doubt among themselves while
        // the post-code question is answered with no, so the reports come from the IBAN alone.
        for (int i = 0; i < 42; ++i) {
            TBaseAdresse a;
            a.Init();
            a.SNummer(QStringLiteral("B-%1").arg(i));
            a.GetPB()->Insert();
            TAdresseBank b;
            b.Init();
            b.fAdresse_ID = a.fID;
            b.fNation_ID = nation;
            const bool iban = i == 41;
            b.fBank_ID = banken[iban ? 1 : 0];
            b.SBankkontoeingabeart_Nr(iban ? beIBAN : beKontonummer);
            b.SBankkonto(iban ? ibanAT(QStringLiteral("20222"), QStringLiteral("5555555")) : QStringLiteral("5555555"));
            b.GetPB()->Insert();
            TBaseKunde k;
            k.Init();
            k.fAdresse_ID = a.fID;
            k.fAdresse_Bank_ID = b.fID;
            k.SKtonr(QStringLiteral("2100") + QString::number(i));
            k.GetPB()->Insert();
            ASSERT_EQ(k.GetPB()->status(), 0);
        }
    });
    const int vorher = anzahl<TAdresseBank>();
    const QString frageAdresse = QStringLiteral("Auch doppelte Bankverbindungen (Kontonummer) bei selber Bank aber unterschiedlicher Adresse prüfen?");
    const QString frageKunde = QStringLiteral("Fragliche Kundenbankverbindungen löschen?");

    // The folder is a global setting shared with other tests, so the guard puts it back even if a
    // check ends this test early.
    const QString exportVorher = ProgExportOrdner;
    const auto zurueck = qScopeGuard([&] { ProgExportOrdner = exportVorher; });
    // The path names a folder, but a plain file of that name is put in its place, so nothing can
    // be created beneath it.
    ProgExportOrdner = tmp.file(QStringLiteral("keinOrdner")) + u'/';
    qktest::writeAll(tmp.file(QStringLiteral("keinOrdner")), QByteArray("eine Datei"));
    ui.services.ExpectMessage(frageAdresse, IDNO);
    ui.services.ExpectMessage(frageKunde, IDNO);
    waehlen("miDoppellteBankverbindungen");
    EXPECT_EQ(ui.services.Pending(), 0) << "no error and no log shown";
    // The failed log left the data as it was, so the second run starts from the same connections.
    EXPECT_EQ(anzahl<TAdresseBank>(), vorher);

    ProgExportOrdner = exportVorher;
    QDir().mkpath(ProgExportOrdner);
    int paare = 0;
    ui.services.ExpectMessage(frageAdresse, IDNO);
    ui.services.ExpectMessage(frageKunde, IDNO);
    // Each reported pair consists of the one IBAN and a plain account number, so it has a single
    // line starting with " IBAN: ", and counting those lines counts the pairs.
    ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* pf) {
        for (int i = 0; i < StdLog().Count(); ++i)
            paare += StdLog().GetItem(i)->text().startsWith(QStringLiteral(" IBAN: "));
        pf->SetModalResult(mrOk);
    });
    waehlen("miDoppellteBankverbindungen");
    EXPECT_EQ(ui.services.Pending(), 0);
    // Of the 41 plain connections the first forty were kept for comparison; the last was not, or
    // there would be 41 pairs.
    EXPECT_EQ(paare, 40);
    EXPECT_EQ(anzahl<TAdresseBank>(), vorher) << "customers' connections stay";
}

} // namespace
