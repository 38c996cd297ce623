// Customers, vendors and prospects over a real client database: automatic account numbers of
// both ranges, the account row of a new partner, the role flags of the address, the cascades on
// removal and the checks on validation.

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlPersonenkonto.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/SharedMandantKlVorbild.h"

#include "datamodel/records/tests/MandantFixture.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccEngine.h"
#include "base/values/Validators.h"
#include "tests/Zahlen.h"

#include <functional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// A client currency context with an ATS primary and a EUR secondary currency of the test
// database, installed while it lives.
struct KundeWaehrungskontext {
    struct Quelle : IMandantInlandQuelle {
        TFirmaDaten firma;
        std::optional<TFirmaDaten> Firma() override { return firma; }
        TEuroUmstellungsLage EuroUmstellung() override { return {}; }
        std::optional<TSpracheDaten> FirmenstammSprache() override { return std::nullopt; }
    } quelle;
    // Built on a reference to quelle, so quelle has to stay declared above it: members are
    // constructed in order of declaration and destroyed in reverse.
    TMandantInland inland {quelle};
    // Takes the global's value while the members are initialized, before the constructor body
    // replaces it. Setting it in the body after the assignment would save this object's own
    // pointer.
    TMandantInland* alt = mandantInland;

    // The two ids must belong to currency rows the test has already inserted. The names ATS and
    // EUR given here are independent of the names of those rows, which the tests call XAT and XEU.
    KundeWaehrungskontext(int32_t primaer, int32_t sekundaer)
    {
        quelle.firma.Waehrung_Primaer = TWaehrungDaten {primaer, QStringLiteral("ATS"), true};
        quelle.firma.Waehrung_Sekundaer = TWaehrungDaten {sekundaer, QStringLiteral("EUR"), true};
        // Init receives the company data directly, so both currencies have to be set before this
        // call.
        inland.Init(&quelle.firma);
        mandantInland = &inland;
    }
    // Puts back the previous context rather than null. Contexts in nested scopes therefore unwind
    // correctly, and a test that sets mandantInland to null itself leaves nothing behind.
    ~KundeWaehrungskontext() { mandantInland = alt; }
};

// The fixture's static helpers insert real rows through the record classes, so the logic that runs
// on insert runs here too. Helpers that return a record give ownership to the test; dropping the
// pointer does not remove the row from the database.
class KundeTest : public MandantFixture {
protected:
    // Releases the shared client template after each test, also after one that an ASSERT left
    // early. Without it the template made by one test would supply the starting values of partners
    // in the next.
    ~KundeTest() override { FreeMandantVorbild(); }

    // The template row with the last numbers of the four ranges.
    static void letzteNummern(const QString& kunde, const QString& lieferant = QStringLiteral("300000"))
    {
        // Sets the customer and the vendor range only. The one-time range keeps what CreateAndInit
        // gives it, which is why the first one-time customer in these tests gets 270001.
        auto v = TMandanteinstellungen::CreateAndInit<TMandantVorbildRec>();
        v->SKundeLetzteKtonr(kunde);
        v->SLieferantLetzteKtonr(lieferant);
        v->GetPB()->Update();
        // An ASSERT returns from this helper alone, not from the test that called it. After a
        // failure here the test goes on and usually fails again on an unexpected number.
        ASSERT_EQ(v->GetPB()->status(), 0);
    }

    // The matchcode is also stored as the address number. That matters where address numbers and
    // account numbers compete: an address created as 40001 occupies the number 40001. Only the id
    // is returned, since the roles refer to their address by it.
    static int32_t adresse(const QString& matchcode, bool kunde = false, bool lieferant = false)
    {
        auto a = qktest::MandantTestDb::Insert<TAdresse>([&](TAdresse& r) {
            r.SNummer(matchcode);
            r.SMatchcode(matchcode);
            r.SFirmenname_1(QStringLiteral("Firma ") + matchcode);
            r.fIst_Kunde = kunde;
            r.fIst_Lieferant = lieferant;
        });
        return a->fID;
    }

    // Inserts the address first because the customer row needs its id. An empty ktonr leaves the
    // number to the automatic numbering, so such a test calls letzteNummern beforehand to get a
    // known result. The insert throws EValidationViolation if the given number is already taken.
    static std::unique_ptr<TKunde> kunde(const QString& matchcode, const QString& ktonr = QString(), bool einmal = false)
    {
        const int32_t id = adresse(matchcode, true);
        return qktest::MandantTestDb::Insert<TKunde>([&](TKunde& k) {
            k.fAdresse_ID = id;
            k.SAdresse_Matchcode(matchcode);
            k.SKtonr(ktonr);
            k.fEinmalkunde = einmal;
        });
    }

    // The vendor counterpart of kunde, with the other role flag on the address. Without a number
    // it draws on the vendor range, so with the default of letzteNummern the first vendor gets
    // 300001.
    static std::unique_ptr<TLieferant> lieferant(const QString& matchcode, const QString& ktonr = QString())
    {
        const int32_t id = adresse(matchcode, false, true);
        return qktest::MandantTestDb::Insert<TLieferant>([&](TLieferant& l) {
            l.fAdresse_ID = id;
            l.SAdresse_Matchcode(matchcode);
            l.SKtonr(ktonr);
        });
    }

    // An account row of a number, without partner.
    static void konto(const QString& ktonr)
    {
        // Written through the base record as an account of kind kaSachkonto with no address. Such
        // a row occupies a number but has no owner that a refusal message could name.
        TBaseKonto k;
        k.Init();
        k.SKtonr(ktonr);
        k.SKontoart_Nr(kaSachkonto);
        k.GetPB()->Insert();
        ASSERT_EQ(k.GetPB()->status(), 0);
    }

    template <class R>
    static bool vorhanden(int32_t adresseID)
    {
        // Existence is read from the status after the positioned read: 0 means a row with this
        // address id was found, and everything else counts as absent. R can be any role record
        // that offers the address key.
        R r;
        r.GetPB()->SetStatusFilter({4});
        r.SetKeyAdresseID(adresseID);
        r.GetPB()->Curr();
        return r.GetPB()->status() == 0;
    }
    // Reads a role again: writing its address rewrites the role's copies of the address data.
    template <class R>
    static void neuLesen(R& r)
    {
        // Uses the address id held in r as the key, so r must already belong to a stored row.
        // Field changes not yet written are replaced by the stored values; tests therefore call
        // this first and set their fields afterwards.
        r.SetKeyAdresseID(r.fAdresse_ID);
        r.GetPB()->Curr();
        ASSERT_EQ(r.GetPB()->status(), 0);
    }
    static std::unique_ptr<TAdresse> adresseLesen(int32_t id)
    {
        // Reads into a new record on each call, so the result shows what is stored now and not
        // what an earlier object remembers. The result is null when the address no longer exists.
        auto a = std::make_unique<TAdresse>();
        a->GetPB()->SetStatusFilter({4});
        a->SetKeyID(id);
        a->GetPB()->Curr();
        // The explicit move is required: inside a conditional expression the local is not moved
        // implicitly, and a unique_ptr cannot be copied.
        return a->GetPB()->status() == 0 ? std::move(a) : nullptr;
    }
};

TEST_F(KundeTest, NextAutomaticNumberUsesTheGapBelowTheStoredNumberThenCountsUp)
{
    // First case: 10005 and 10006 are taken, so counting up ends at 10007. Second: 20005 has no
    // account but 20003 has, so 20004 follows the existing one. Third: nothing is near 30005, so
    // 30006. Last: an empty stored number starts at 1.
    const std::tuple<QString, std::vector<QString>, QString> faelle[] = {
        // last automatic number, existing accounts -> next number
        {"10005", {"10005", "10006"}, "10007"},
        {"20005", {"20003"}, "20004"},
        {"30005", {}, "30006"},
        {"", {}, "1"},
    };
    // The accounts of earlier cases stay in the database while later ones run. The cases use
    // ranges far apart so they do not disturb one another; account 20003, for instance, does not
    // pull the 30005 case down.
    for (const auto& [letzte, vorhanden, erwartet] : faelle) {
        SCOPED_TRACE(letzte.toStdString() + " -> " + erwartet.toStdString());
        letzteNummern(letzte);
        for (const QString& n : vorhanden)
            konto(n);
        EXPECT_EQ(TKunde::LNaechsteAutoKtonr(false), erwartet);
    }
}

TEST_F(KundeTest, WithoutATemplateRowNumberingStartsAtOne)
{
    // letzteNummern is deliberately not called here. The last number then reads as an empty string
    // instead of failing, and the next one is 1, the same result as for a template row with an
    // empty number.
    EXPECT_EQ(TKunde::LLetzteAutoKtonr(false), QString());
    EXPECT_EQ(TLieferant::LNaechsteAutoKtonr(false), QStringLiteral("1"));
}

TEST_F(KundeTest, ANewCustomerGetsTheNextNumberItsAccountAndAdvancesItsRange)
{
    // The stored number and its successor both have accounts, so the insert has to skip two
    // numbers: 10005 and 10006 are taken, 10007 is free.
    letzteNummern(QStringLiteral("10005"));
    konto(QStringLiteral("10005"));
    konto(QStringLiteral("10006"));
    auto k = kunde(QStringLiteral("HUBER"));
    EXPECT_EQ(k->LKtonr(), QStringLiteral("10007"));
    // The number found is written back, not just the old one plus one. If it were left at 10005,
    // each later customer would have to search past the same accounts again.
    EXPECT_EQ(TKunde::LLetzteAutoKtonr(false), QStringLiteral("10007"));
    // A customer inserted without an invoice or statistics address refers to its own address for
    // both.
    EXPECT_EQ(int32_t(k->fRechnung_Adresse_ID), k->fAdresse_ID);
    EXPECT_EQ(int32_t(k->fStatistik_Adresse_ID), k->fAdresse_ID);
    // From here on this local hides the fixture's helper of the same name. The account was not
    // inserted by the test; it came into being with the customer and points back to the same
    // address.
    TKonto* konto = k->LKonto();
    ASSERT_NE(konto, nullptr);
    EXPECT_EQ(konto->LKtonr(), QStringLiteral("10007"));
    EXPECT_EQ(konto->LKontoart_Nr(), kaKundenkonto);
    EXPECT_EQ(int32_t(konto->fAdresse_ID), k->fAdresse_ID);
    EXPECT_EQ(k->IdText(), QStringLiteral("Kunde 'HUBER' Ktonr. 10007"));

    // A one-time customer takes and advances only the one-time range.
    auto einmal = kunde(QStringLiteral("EINMAL"), QString(), true);
    // The one-time flag selects a separate range. The two checks below show that 270001 was stored
    // there while the normal range stayed at 10007.
    EXPECT_EQ(einmal->LKtonr(), QStringLiteral("270001"));
    EXPECT_EQ(TKunde::LLetzteAutoKtonr(true), QStringLiteral("270001"));
    EXPECT_EQ(TKunde::LLetzteAutoKtonr(false), QStringLiteral("10007"));

    // A given number is not stored as the last automatic one.
    kunde(QStringLiteral("GEGEBEN"), QStringLiteral("15000"));
    EXPECT_EQ(TKunde::LLetzteAutoKtonr(false), QStringLiteral("10007"));
}

TEST_F(KundeTest, WithDataExchangeAnAddressNumberPushesTheAccountNumber)
{
    // Restores the shared settings on every way out of the test, including a failed assertion. The
    // replacement below is a local object, so the global must not keep pointing to it.
    struct Zurueck {
        TSharedMandantSysEinst* alt = sharedMandantSysEinst;
        ~Zurueck() { sharedMandantSysEinst = alt; }
    } zurueck;
    struct Einst : TSharedMandantSysEinst {
        bool DatenaustauschOO() const override { return true; }
    } einst;
    sharedMandantSysEinst = &einst;
    letzteNummern(QStringLiteral("40000"));
    // With 40000 occupied, 40001 would be next and no account has that number. The address
    // numbered 40001 blocks it because data exchange is switched on, which leaves 40002.
    konto(QStringLiteral("40000"));
    adresse(QStringLiteral("40001"));
    EXPECT_EQ(TKunde::LNaechsteAutoKtonr(false), QStringLiteral("40002"));
}

TEST_F(KundeTest, ANumberInUseRefusesThePartnerAndNamesTheOwner)
{
    letzteNummern(QStringLiteral("10000"));
    auto k = kunde(QStringLiteral("HUBER"), QStringLiteral("12345"));
    try {
        lieferant(QStringLiteral("MAIER"), QStringLiteral("12345"));
        // Reached only when the insert did not throw. ADD_FAILURE records the failure without
        // throwing, so it does not end up in the handler below. The other refusal tests use the
        // same pattern.
        ADD_FAILURE() << "vendor stored on a customer's account number";
    } catch (const EValidationViolation& e) {
        // The owner part is the IdText of the customer who holds the number, followed by a full
        // stop. The clash is found across roles: a vendor is refused because of a customer's
        // account.
        EXPECT_EQ(e.Message(), QStringLiteral("Konto '12345' existiert bereits für Kunde 'HUBER' Ktonr. 12345."));
    }
    // This account belongs to no partner, so the message of the second refusal ends after the
    // number.
    konto(QStringLiteral("99999"));
    try {
        kunde(QStringLiteral("MUELLER"), QStringLiteral("99999"));
        ADD_FAILURE() << "customer stored on a taken account number";
    } catch (const EValidationViolation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Konto '99999' existiert bereits."));
    }
    // Refused before the row went in: no partner without account is left behind.
    TBaseLieferant l;
    // Looks for the refused rows by the account number they would have had. A status other than 0
    // means the read found none.
    l.GetPB()->SetStatusFilter({4});
    l.SetKeyKtonr(QStringLiteral("12345"));
    l.GetPB()->Curr();
    EXPECT_NE(l.GetPB()->status(), 0);
    TBaseKunde m;
    m.GetPB()->SetStatusFilter({4});
    m.SetKeyKtonr(QStringLiteral("99999"));
    m.GetPB()->Curr();
    EXPECT_NE(m.GetPB()->status(), 0);
}

TEST_F(KundeTest, BulkCopyCreatesNoAccount)
{
    const int32_t id = adresse(QStringLiteral("SYNC"), true);
    TKunde k;
    k.Init();
    // Must be set before Insert, which is where the account would otherwise be created. The number
    // is given explicitly, so no template row is needed, and afterwards the customer has a number
    // but no account behind it.
    k.KULISync = true;
    k.fAdresse_ID = id;
    k.SKtonr(QStringLiteral("50000"));
    k.GetPB()->Insert();
    ASSERT_EQ(k.GetPB()->status(), 0);
    EXPECT_EQ(k.LKonto(), nullptr);
}

TEST_F(KundeTest, TheDeletedFlagOfARoleMirrorsIntoTheAddress)
{
    letzteNummern(QStringLiteral("10000"));
    auto k = kunde(QStringLiteral("HUBER"));
    auto l = lieferant(QStringLiteral("MAIER"));
    // The order matters: flagging as deleted has to clear the role flag of the address first, so
    // that the second pass can show it being set again. With false first, that pass would prove
    // nothing, as the flag is already set.
    for (bool geloescht : {true, false}) {
        SCOPED_TRACE(geloescht);
        // The Update at the end of a pass also writes the address, which in turn rewrites the
        // stored role. Both roles are therefore read again before they are changed in the next
        // pass.
        neuLesen(*k);
        neuLesen(*l);
        k->fGeloescht = geloescht;
        k->GetPB()->Update();
        ASSERT_EQ(k->GetPB()->status(), 0);
        EXPECT_EQ(bool(adresseLesen(k->fAdresse_ID)->fIst_Kunde), !geloescht);
        l->fGeloescht = geloescht;
        l->GetPB()->Update();
        ASSERT_EQ(l->GetPB()->status(), 0);
        EXPECT_EQ(bool(adresseLesen(l->fAdresse_ID)->fIst_Lieferant), !geloescht);
    }
}

TEST_F(KundeTest, RemovingTheOnlyRoleTakesTheAddressExceptForVendors)
{
    letzteNummern(QStringLiteral("10000"));
    auto k = kunde(QStringLiteral("HUBER"));
    const int32_t kundeAdresse = k->fAdresse_ID;
    // The account id has to be fetched before the removal, since the account can no longer be
    // reached through the customer afterwards.
    const int32_t kontoID = k->LKonto()->fID;
    k->GetPB()->Remove();
    ASSERT_EQ(k->GetPB()->status(), 0);
    EXPECT_EQ(adresseLesen(kundeAdresse), nullptr);
    EXPECT_EQ(KontoWoPBID(kontoID), nullptr) << "the account goes with its customer";

    auto l = lieferant(QStringLiteral("MAIER"));
    const int32_t lieferantAdresse = l->fAdresse_ID;
    l->GetPB()->Remove();
    ASSERT_EQ(l->GetPB()->status(), 0);
    // Unlike the customer above, a vendor leaves its address behind even when it was the only
    // role. Only the vendor flag is cleared.
    auto a = adresseLesen(lieferantAdresse);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->fIst_Lieferant);

    // This address carries neither the customer nor the vendor flag, yet it goes together with its
    // prospect.
    const int32_t interessentAdresse = adresse(QStringLiteral("INTER"));
    auto i = qktest::MandantTestDb::Insert<TInteressent>([&](TInteressent& r) { r.fAdresse_ID = interessentAdresse; });
    i->GetPB()->Remove();
    ASSERT_EQ(i->GetPB()->status(), 0);
    EXPECT_EQ(adresseLesen(interessentAdresse), nullptr);
}

TEST_F(KundeTest, ACustomerWithAnotherRoleLeavesItsAddressAndItsDeliveryAddressesGo)
{
    letzteNummern(QStringLiteral("10000"));
    auto k = kunde(QStringLiteral("HUBER"));
    {
        auto a = adresseLesen(k->fAdresse_ID);
        // The flag alone gives the address a second role; no delivery address row exists for it.
        // That is enough to keep the address when the customer is removed.
        a->fIst_Lieferadresse = true;
        a->GetPB()->Update();
    }
    // Writing the address above has changed the stored customer row, so the record is read again
    // before it is removed.
    neuLesen(*k);
    // A second, separate address that serves as delivery address of this customer. Its link row is
    // what the removal must take along, while the flag set above concerns the customer's own
    // address.
    const int32_t liefer = adresse(QStringLiteral("LAGER"));
    qktest::MandantTestDb::Insert<TLieferadresse>([&](TLieferadresse& r) {
        r.fKunde_Adresse_ID = k->fAdresse_ID;
        r.fAdresse_ID = liefer;
    });
    k->GetPB()->Remove();
    ASSERT_EQ(k->GetPB()->status(), 0);
    auto a = adresseLesen(k->fAdresse_ID);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->fIst_Kunde);
    TBaseLieferadresse l;
    l.GetPB()->SetStatusFilter({4, 9});
    // Searches by the customer side of the link, so any delivery address row left over for this
    // customer would be found and give status 0.
    l.SetKeyRKundenadresse(k->fAdresse_ID);
    l.GetPB()->Curr();
    EXPECT_NE(l.GetPB()->status(), 0);
}

TEST_F(KundeTest, AProspectWhoseAddressIsACustomerStays)
{
    letzteNummern(QStringLiteral("10000"));
    auto k = kunde(QStringLiteral("HUBER"));
    auto i = qktest::MandantTestDb::Insert<TInteressent>([&](TInteressent& r) {
        r.fAdresse_ID = k->fAdresse_ID;
        r.SAdresse_Matchcode(QStringLiteral("HUBER"));
    });
    // The refusal names both records. 10001 is the customer's automatic number: the stored last
    // number is 10000 and nothing else occupies the range.
    const QString text = QStringLiteral("Interessent 'HUBER' kann nicht gelöscht werden.\r\n"
                                        "Dieser Datensatz wird durch Kunde 'HUBER' Ktonr. 10001 verwendet.");
    try {
        i->GetPB()->Remove();
        ADD_FAILURE() << "prospect removed";
    } catch (const ERIViolation&) {
        // The text is the same in both states of the customer, so the type of the exception is
        // what tells them apart: EValidationViolation while the customer is active, ERIViolation
        // once it is flagged deleted.
        ADD_FAILURE() << "a customer not flagged deleted refuses by validation";
    } catch (const EValidationViolation& e) {
        EXPECT_EQ(e.Message(), text);
    }
    neuLesen(*k);
    k->fGeloescht = true;
    k->GetPB()->Update();
    try {
        i->GetPB()->Remove();
        ADD_FAILURE() << "prospect removed";
    } catch (const ERIViolation& e) {
        EXPECT_EQ(e.Message(), text);
    }
    // Neither of the two refused removals may have taken the prospect row.
    EXPECT_TRUE(vorhanden<TBaseInteressent>(k->fAdresse_ID));
}

TEST_F(KundeTest, ValidationNeedsPaymentTermsAndOneVendorPerOffsettingCustomer)
{
    letzteNummern(QStringLiteral("10000"));
    auto k = kunde(QStringLiteral("HUBER"));
    try {
        // The customer was inserted without payment terms, so Insert does not enforce this rule.
        // It is checked only when ValidateEx is called.
        k->ValidateEx();
        ADD_FAILURE() << "customer without payment terms";
    } catch (const EValidationViolation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Zahlungsbedingung darf nicht leer sein!"));
    }
    auto z = qktest::MandantTestDb::Insert<TBaseZahlungsbedingung>([](TBaseZahlungsbedingung& r) {
        r.SBezeichnung(QStringLiteral("30 Tage"));
    });
    // Only the record in memory changes here. ValidateEx judges the current field values, so no
    // Update is needed before the next check.
    k->fZahlungsbed_ID = z->fID;
    EXPECT_NO_THROW(k->ValidateEx());

    auto erster = lieferant(QStringLiteral("MAIER"));
    erster->fZahlungsbed_ID = z->fID;
    erster->fGegenverrKunde_ID = k->fAdresse_ID;
    EXPECT_NO_THROW(erster->ValidateEx());
    erster->GetPB()->Update();
    ASSERT_EQ(erster->GetPB()->status(), 0);
    // The vendor is now stored with this offsetting customer, so a search for vendors using it
    // finds this very row. The check has to leave the vendor itself out, or no stored vendor could
    // be validated again.
    EXPECT_NO_THROW(erster->ValidateEx()) << "the vendor does not find itself";

    auto zweiter = lieferant(QStringLiteral("WEBER"));
    // The second vendor is never written with these values. The conflict is between its fields in
    // memory and the stored row of the first one, and the message names the customer and that
    // first vendor.
    zweiter->fZahlungsbed_ID = z->fID;
    zweiter->fGegenverrKunde_ID = k->fAdresse_ID;
    try {
        zweiter->ValidateEx();
        ADD_FAILURE() << "second vendor for one offsetting customer";
    } catch (const EValidationViolation& e) {
        EXPECT_EQ(e.Message(), k->IdText() + QStringLiteral(" ist bereits bei ") + erster->IdText()
                                   + QStringLiteral(" als Gegenverrechnungskunde eingetragen!"));
    }
    // The vendor's text has a colon after Ktonr. and the customer's has none; messages built from
    // IdText depend on this difference.
    EXPECT_EQ(erster->IdText(), QStringLiteral("Lieferant 'MAIER' Ktonr.: 300001"));
}

// A new partner starts from the client template: customers and prospects from the customer
// column, vendors from the vendor column, with the codes beside the references.
TEST_F(KundeTest, ANewPartnerStartsFromTheClientTemplate)
{
    auto bereich = [](int code) {
        return qktest::MandantTestDb::Insert<TBaseBereich>([&](TBaseBereich& b) {
            b.fCode = code;
            b.SBezeichnung(QStringLiteral("Bereich %1").arg(code));
        });
    };
    // The two areas have different codes so that a vendor picking up the customer column would
    // show up as 7 instead of 8.
    auto nord = bereich(7);
    auto sued = bereich(8);
    auto z = qktest::MandantTestDb::Insert<TBaseZahlungsbedingung>([](TBaseZahlungsbedingung& r) { r.fCode = 3; });
    // The EU flag is not set on this currency. The nation below refers to it, and a new partner
    // gets its currency through that nation, which leads to aeNicht further down.
    auto franken = qktest::MandantTestDb::Insert<TBaseWaehrung>([](TBaseWaehrung& w) {
        w.fCode = 950;
        w.SBezeichnung(QStringLiteral("XCF"));
    });
    auto nation = qktest::MandantTestDb::Insert<TBaseNation>([&](TBaseNation& n) {
        n.SCode(QStringLiteral("CH"));
        n.fWaehrung_ID = franken->fID;
    });
    {
        auto v = TMandanteinstellungen::CreateAndInit<TMandantVorbildRec>();
        v->SAdresseNation_ID(nation->fID);
        v->SKundeBereich_ID(nord->fID);
        v->SLieferantBereich_ID(sued->fID);
        v->SKundeZahlungsbed_ID(z->fID);
        v->SKundeDruckanz_Rechnung(4);
        v->SKundeABC_Kennzeichen(QStringLiteral("A"));
        v->SLieferantABC_Kennzeichen(QStringLiteral("C"));
        v->GetPB()->Update();
        ASSERT_EQ(v->GetPB()->status(), 0);
    }
    // Comes after the template row has been written, so that the shared template holds the values
    // set above. The fixture's destructor releases it.
    CreateMandantVorbild();
    TKunde k;
    k.ReInit();
    EXPECT_EQ(int32_t(k.fBereich_ID), nord->fID);
    // The template stores just the reference to the area; the code beside it is taken from the
    // area record.
    EXPECT_EQ(int32_t(k.fBereich_Code), 7);
    EXPECT_EQ(int32_t(k.fZahlungsbed_ID), z->fID);
    EXPECT_EQ(int32_t(k.fDruckanz_Rechnung), 4);
    EXPECT_EQ(k.LABC_Kennzeichen(), QStringLiteral("A"));
    EXPECT_EQ(k.LLiefersperre_Nr(), lsNein) << "no delivery lock in the template: none";
    EXPECT_EQ(int32_t(k.fWaehrung_1_ID), franken->fID) << "the currency of the address nation";
    EXPECT_EQ(k.LWaehrung_Auto_Nr(), aeNicht) << "outside the EU: no changeover";
    EXPECT_EQ(int32_t(k.fMwst_Nation_ID), nation->fID);
    TLieferant l;
    l.ReInit();
    EXPECT_EQ(int32_t(l.fBereich_ID), sued->fID);
    EXPECT_EQ(int32_t(l.fBereich_Code), 8);
    // Payment terms were set in the customer column only. The 0 shows that a vendor does not fall
    // back to that column.
    EXPECT_EQ(int32_t(l.fZahlungsbed_ID), 0);
    EXPECT_EQ(l.LABC_Kennzeichen(), QStringLiteral("C"));
    TInteressent i;
    i.ReInit();
    EXPECT_EQ(int32_t(i.fZahlungsbed_ID), z->fID);
    EXPECT_EQ(i.LABC_Kennzeichen(), QStringLiteral("A"));
    EXPECT_EQ(int32_t(i.fWaehrung_1_ID), franken->fID);
}

// Moving a partner to an area with other open-item rules needs a zero balance in the newest
// fiscal year; a partner that had no area gets its personal opening-balance accounts.
TEST_F(KundeTest, AnAreaChangeIsCheckedAgainstTheBalance)
{
    auto bereich = [](int code, bool op) {
        return qktest::MandantTestDb::Insert<TBaseBereich>([&](TBaseBereich& b) {
            b.fCode = code;
            b.fOP_Aktiv = op;
        });
    };
    // Two areas with open items and one without, so that a change with the same rules can be told
    // from a change to other rules.
    auto mitOP = bereich(1, true);
    auto ohneOP = bereich(2, false);
    auto auchMitOP = bereich(3, true);
    letzteNummern(QStringLiteral("10000"));
    auto k = kunde(QStringLiteral("HUBER"));

    // The hooks are global and their lambdas refer to local vectors of this test. They are reset
    // on every way out, as a later call would otherwise reach vectors that no longer exist.
    struct Zurueck {
        ~Zurueck()
        {
            KontoNeuesPersonenkonto = nullptr;
            PersonenkontoOhneBereichAktualisiert = nullptr;
        }
    } zurueck;
    std::vector<std::pair<int32_t, int32_t>> angelegt;
    // Installed after the customer was inserted, so calls made during that insert are not counted.
    // From here on the vectors hold only what the updates below trigger.
    KontoNeuesPersonenkonto = [&](TKonto& konto, int32_t b) { angelegt.emplace_back(konto.fID, b); };
    std::vector<int32_t> eingerichtet;
    PersonenkontoOhneBereichAktualisiert = [&](TKonto& konto) { eingerichtet.push_back(konto.fID); };
    const int32_t kontoID = k->LKonto()->fID;
    // While the stored record has no area, every write sets up the account, with an area or without.
    neuLesen(*k);
    k->GetPB()->Update();
    ASSERT_EQ(k->GetPB()->status(), 0);
    EXPECT_EQ(eingerichtet, std::vector<int32_t> {kontoID});
    neuLesen(*k);
    // The stored row still has no area at this point, although the record in memory now has one.
    // The decision goes by the stored state, so this write sets up the account a second time.
    k->fBereich_ID = mitOP->fID;
    k->GetPB()->Update();
    ASSERT_EQ(k->GetPB()->status(), 0);
    EXPECT_EQ(eingerichtet, (std::vector<int32_t> {kontoID, kontoID}));
    EXPECT_TRUE(angelegt.empty()) << "the account is not new: no collective-account check";

    auto bj = qktest::MandantTestDb::Insert<TBaseBuchungsjahr>([](TBaseBuchungsjahr& j) {
        j.SVon_Datum(TDateTime::EncodeDate(2026, 1, 1));
        j.SBis_Datum(TDateTime::EncodeDate(2026, 12, 31));
    });
    // A debit of 0.01 with no credit is the smallest balance that must block a change. The fiscal
    // year above is the only one this test inserts, so it is also the newest.
    auto sj = qktest::MandantTestDb::Insert<TBaseSaldoJahr>([&](TBaseSaldoJahr& s) {
        s.fKonto_ID = kontoID;
        s.fBuchungsjahr_ID = bj->fID;
        s.fSoll_Umsatz = Currency::FromString(QStringLiteral("0.01"));
    });
    neuLesen(*k);
    // Both areas have open items active, so the balance of 0.01 does not matter. After this write
    // auchMitOP is the stored area, from which the next change starts.
    k->fBereich_ID = auchMitOP->fID;
    EXPECT_NO_THROW(k->GetPB()->Update()) << "same open-item rules";
    neuLesen(*k);
    k->fBereich_ID = ohneOP->fID;
    try {
        k->GetPB()->Update();
        ADD_FAILURE() << "area changed with a balance";
    } catch (const EValidationViolation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Saldo von Kunde 'HUBER' Ktonr. 10001 nicht 0!"));
    }
    // Skips the balance check for this record. The area without open items is still set from the
    // refused attempt, so this Update stores it in spite of the balance.
    k->noBereichCheck = true;
    EXPECT_NO_THROW(k->GetPB()->Update());
    k->noBereichCheck = false;
    // Credit now equals debit, 0.01 against 0.01, so the balance is 0. The change back to mitOP
    // below switches the open-item rules again and passes with the check active.
    sj->fHaben_Umsatz = Currency::FromString(QStringLiteral("0.01"));
    sj->GetPB()->Update();
    neuLesen(*k);
    k->fBereich_ID = mitOP->fID;
    EXPECT_NO_THROW(k->GetPB()->Update());
    EXPECT_EQ(eingerichtet.size(), 2u) << "a partner with an area is not set up again";
    EXPECT_TRUE(angelegt.empty());
}

TEST_F(KundeTest, PaymentTermsReadAsAShortText)
{
    TKunde k;
    k.Init();
    EXPECT_EQ(k.LKonditionen(), QString()) << "no payment terms";
    auto z = qktest::MandantTestDb::Insert<TBaseZahlungsbedingung>([](TBaseZahlungsbedingung& r) {
        r.SBezeichnung(QStringLiteral("30 Tage"));
        r.fSkontotage_1 = 14;
        r.fSkontoprozent_1 = Currency::FromString(QStringLiteral("3"));
        r.fSkontotage_2 = 8;
        r.fSkontoprozent_2 = Currency::FromString(QStringLiteral("2.5"));
    });
    k.fZahlungsbed_ID = z->fID;
    // Two discount steps are joined by a comma, days before percentage, and whole percentages
    // appear without decimals. The 2.5 goes through qktest::Zahl so that the expectation does not
    // fix how a fraction is written.
    EXPECT_EQ(k.LKonditionen(), QStringLiteral("30 Tage: 14/3%, 8/") + qktest::Zahl("2.5") + QStringLiteral("%"));
    auto ohneName = qktest::MandantTestDb::Insert<TBaseZahlungsbedingung>([](TBaseZahlungsbedingung& r) {
        r.fCode = 2;
        r.fSkontotage_1 = 10;
        r.fSkontoprozent_1 = Currency::FromString(QStringLiteral("2"));
    });
    TLieferant l;
    l.Init();
    l.fZahlungsbed_ID = ohneName->fID;
    // Terms without a name begin with Kond. instead. The second discount step is unset and is left
    // out entirely, not printed as 0/0%.
    EXPECT_EQ(l.LKonditionen(), QStringLiteral("Kond.: 10/2%"));
}

TEST_F(KundeTest, TheEInvoiceAddressIsTheMailOfContact299)
{
    letzteNummern(QStringLiteral("10000"));
    auto k = kunde(QStringLiteral("HUBER"));
    EXPECT_EQ(k->LERechnung(), -1);
    auto kontakt = [&](int abteilung, int code, const QString& mail) {
        return qktest::MandantTestDb::Insert<TBaseAnsprechpartner>([&](TBaseAnsprechpartner& a) {
            a.fAdresse_ID = k->fAdresse_ID;
            a.fAbteilung_Code = abteilung;
            a.fCode = code;
            a.SE_Mail(mail);
        });
    };
    // Each of these two contacts misses by one value: the first has the right department with code
    // 2, the second has code 1 in department 100.
    kontakt(299, 2, QStringLiteral("andere@example.at"));
    kontakt(100, 1, QStringLiteral("buchhaltung@example.at"));
    EXPECT_EQ(k->LERechnung(), -1) << "only department 299, contact 1 counts";
    auto e = kontakt(299, 1, QStringLiteral("nein"));
    // Three results are told apart: -1 when there is no such contact, 0 when it exists but its
    // mail text is not an address, and 1 when the address is usable.
    EXPECT_EQ(k->LERechnung(), 0);
    e->SE_Mail(QStringLiteral("rechnung@example.at"));
    e->GetPB()->Update();
    // The customer record is not read again after the contact has changed, so the mail has to be
    // looked up in the database on each call.
    EXPECT_EQ(k->LERechnung_EMail(), QStringLiteral("rechnung@example.at"));
    EXPECT_EQ(k->LERechnung(), 1);
}

TEST_F(KundeTest, TheAddressWriterCopiesTheAddressDataOfEachRole)
{
    auto a = qktest::MandantTestDb::Insert<TAdresse>([](TAdresse& r) {
        r.SNummer(QStringLiteral("7"));
        r.SMatchcode(QStringLiteral("HUBER"));
        r.SFirmenname_1(QStringLiteral("Huber GmbH"));
        r.SNation_Code(QStringLiteral("A"));
        r.SPlz(QStringLiteral("6020"));
    });
    TKunde k;
    k.Init();
    // The writer stores the id and also copies matchcode, name, nation code and postcode into the
    // role, where they can be read without loading the address.
    k.SAdresse(a.get());
    EXPECT_EQ(int32_t(k.fAdresse_ID), a->fID);
    EXPECT_EQ(k.LAdresse_Matchcode(), QStringLiteral("HUBER"));
    EXPECT_EQ(k.LAdresse_Name_1(), QStringLiteral("Huber GmbH"));
    EXPECT_EQ(k.LAdresse_Nation_Code(), QStringLiteral("A"));
    EXPECT_EQ(k.LAdresse_Plz(), QStringLiteral("6020"));
    // Passing null clears the copies together with the id; otherwise the role would go on showing
    // the name of an address it no longer refers to.
    k.SAdresse(nullptr);
    EXPECT_EQ(int32_t(k.fAdresse_ID), 0);
    EXPECT_EQ(k.LAdresse_Name_1(), QString());
    TInteressent i;
    i.Init();
    i.SAdresse(a.get());
    EXPECT_EQ(i.LAdresse_Plz(), QStringLiteral("6020"));
    TLieferadresse l;
    l.Init();
    l.SAdresse(a.get());
    EXPECT_EQ(l.LAdresse_Matchcode(), QStringLiteral("HUBER"));
    EXPECT_EQ(l.IdText(), QStringLiteral("Lieferadresse 'HUBER'"));
}

TEST_F(KundeTest, TheObsoleteAttributeFieldIsNotWritten)
{
    TLieferant l;
    l.Init();
    try {
        l.SMerkmal(QStringLiteral("X"));
        ADD_FAILURE() << "attribute field written";
    } catch (const EValidationViolation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Zuweisen auf Eigenschaft 'Merkmal' nicht mehr zulässig."));
    }
    struct Zurueck {
        ~Zurueck() { MandantEinstInternerAdmin = nullptr; }
    } zurueck;
    // With this hook returning true the assignment is accepted silently, but the value is still
    // dropped, as the check after it shows.
    MandantEinstInternerAdmin = [] { return true; };
    EXPECT_NO_THROW(l.SMerkmal(QStringLiteral("X")));
    EXPECT_EQ(l.MerkmalObsolet(), QString()) << "not written in the administration mode either";
}

// A partner in an EU currency changes over to the client's secondary currency when told to;
// one outside the EU never does, and taking such a currency switches the changeover off.
TEST_F(KundeTest, CurrencyRulesOfThePartners)
{
    // Incremented before use, so the three currencies get the codes 901, 902 and 903. The lambda
    // captures it by reference to keep counting between calls.
    int nummer = 900;
    auto waehrung = [&](const char* code, bool eu) {
        return qktest::MandantTestDb::Insert<TBaseWaehrung>([&](TBaseWaehrung& w) {
            w.fCode = ++nummer;
            w.SBezeichnung(QString::fromLatin1(code));
            w.fEU_Waehrung = eu;
        });
    };
    auto ats = waehrung("XAT", true);
    auto eur = waehrung("XEU", true);
    auto chf = waehrung("XCH", false);
    KundeWaehrungskontext kontext(ats->fID, eur->fID);

    auto id = [](TBaseWaehrung* w) { return w ? int32_t(w->fID) : 0; };
    // The changeover needs both aeJetzt and a currency that can change. ATS qualifies, and so does
    // having no currency at all; aeNicht or the non-EU currency prevents it.
    const struct {
        TBaseWaehrung* eigene;
        TAutoEuro art;
        bool umstellung;
    } faelle[] = {
        {ats.get(), aeJetzt, true},
        {nullptr, aeJetzt, true},
        {ats.get(), aeNicht, false},
        {chf.get(), aeJetzt, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(id(f.eigene));
        SCOPED_TRACE(int(f.art));
        TKunde k;
        k.Init();
        // Sets the field directly instead of using the currency writer. The writer would switch
        // the setting off for XCH, and the combination of a non-EU currency with aeJetzt could not
        // be tested.
        k.fWaehrung_1_ID = id(f.eigene);
        k.SWaehrung_Auto_Nr(f.art);
        EXPECT_EQ(k.LWaehrung_Auto_Umstellung(), f.umstellung);
        // With a changeover the partner's currency becomes XEU and its old one becomes the
        // alternative; without, it is the other way round. For the case with no currency the
        // alternative is therefore 0.
        EXPECT_EQ(id(k.LWaehrung()), f.umstellung ? eur->fID : id(f.eigene));
        EXPECT_EQ(id(k.LWaehrung_Alternativ()), f.umstellung ? id(f.eigene) : eur->fID);
        TInteressent i;
        i.Init();
        i.fWaehrung_1_ID = id(f.eigene);
        i.SWaehrung_Auto_Nr(f.art);
        EXPECT_EQ(i.LWaehrung_Auto_Umstellung(), f.umstellung);
    }
    TLieferant l;
    l.Init();
    l.SWaehrung_Auto_Nr(aeJetzt);
    l.SWaehrung(ats.get());
    EXPECT_EQ(l.LWaehrung_Auto_Nr(), aeJetzt) << "an EU currency keeps the setting";
    // Unlike the direct field assignment in the loop, the writer changes two things here: the
    // reference to the currency and the changeover setting.
    l.SWaehrung(chf.get());
    EXPECT_EQ(int32_t(l.fWaehrung_1_ID), chf->fID);
    EXPECT_EQ(l.LWaehrung_Auto_Nr(), aeNicht);
}

// Property paths reach the derived values and related records by their names.
TEST_F(KundeTest, DerivedValuesArePublishedAsProperties)
{
    letzteNummern(QStringLiteral("10000"));
    auto k = kunde(QStringLiteral("HUBER"));
    auto z = qktest::MandantTestDb::Insert<TBaseZahlungsbedingung>([](TBaseZahlungsbedingung& r) {
        r.SBezeichnung(QStringLiteral("Sofort"));
        r.fSkontotage_1 = 5;
        r.fSkontoprozent_1 = Currency::FromString(QStringLiteral("1"));
    });
    k->fZahlungsbed_ID = z->fID;
    const TPropInfo* konditionen = GetPublishedPropInfo(TKunde::StaticClass(), QStringLiteral("Konditionen"));
    ASSERT_NE(konditionen, nullptr);
    EXPECT_EQ(GetStrProp(TInstance(k.get()), konditionen), QStringLiteral("Sofort: 5/1%"));
    const TPropInfo* konto = GetPublishedPropInfo(TKunde::StaticClass(), QStringLiteral("Konto"));
    ASSERT_NE(konto, nullptr);
    // Compares object identity, not content: the property has to return the same account object as
    // the method, not a second copy of the record.
    EXPECT_EQ(GetObjProp(TInstance(k.get()), konto).AsObject(), static_cast<TObject*>(k->LKonto()));
    const TPropInfo* erechnung = GetPublishedPropInfo(TKunde::StaticClass(), QStringLiteral("ERechnung"));
    ASSERT_NE(erechnung, nullptr);
    EXPECT_EQ(GetOrdProp(TInstance(k.get()), erechnung), -1);
    for (const TClassInfo* cls : {static_cast<const TClassInfo*>(TKunde::StaticClass()),
                                  static_cast<const TClassInfo*>(TLieferant::StaticClass()),
                                  static_cast<const TClassInfo*>(TInteressent::StaticClass())})
        for (const char* name : {"Waehrung", "Waehrung_Alternativ", "Waehrung_Auto_Umstellung", "Adresse"})
            EXPECT_NE(GetPublishedPropInfo(cls, QString::fromLatin1(name)), nullptr) << cls->ClassName().toStdString() << '.' << name;
    const TPropInfo* adresse = GetPublishedPropInfo(TAdresse::StaticClass(), QStringLiteral("Kunde"));
    ASSERT_NE(adresse, nullptr);
    auto a = std::make_unique<TAdresse>();
    a->SetKeyID(k->fAdresse_ID);
    a->GetPB()->Curr();
    // The dynamic cast gives null unless the property delivers the full customer record, so a
    // plain base record would fail the next check.
    auto* gelesen = dynamic_cast<TKunde*>(GetObjProp(TInstance(a.get()), adresse).AsObject());
    ASSERT_NE(gelesen, nullptr);
    EXPECT_EQ(gelesen->LKtonr(), k->LKtonr());
}

} // namespace

namespace {

// Every classification writer of every role, through its property: the reference and the code
// beside it, both cleared for none.
TEST_F(KundeTest, ClassificationWritersCopyTheCode)
{
    // All codes differ and lie above 10, so a value copied from the wrong record, or none at all,
    // can be recognized.
    auto gruppe = qktest::MandantTestDb::Insert<TBaseGruppe>([](TBaseGruppe& r) { r.fCode = 11; });
    auto branche = qktest::MandantTestDb::Insert<TBaseBranche>([](TBaseBranche& r) { r.fCode = 12; });
    auto gebiet = qktest::MandantTestDb::Insert<TBaseGebiet>([](TBaseGebiet& r) { r.fCode = 13; });
    auto tour = qktest::MandantTestDb::Insert<TBaseTour>([](TBaseTour& r) { r.fCode = 14; });
    auto bereich = qktest::MandantTestDb::Insert<TBaseBereich>([](TBaseBereich& r) { r.fCode = 15; });
    auto vertreter = qktest::MandantTestDb::Insert<TBaseVertreter>([](TBaseVertreter& r) { r.fCode = 16; });
    TKunde k;
    k.Init();
    TLieferant l;
    l.Init();
    TInteressent i;
    i.Init();
    const struct {
        TRecord* rolle;
        decltype(TKunde::StaticClass()) cls;
        const char* name;
        TRecord* wert;
        // Reads the fields when it is called, not when the table is built. The loop calls it once
        // after setting the property and once after clearing it.
        std::function<std::pair<int32_t, int32_t>()> gespeichert;
    } faelle[] = {
        {&k, TKunde::StaticClass(), "Kundengruppe", gruppe.get(), [&] { return std::pair {int32_t(k.fGruppe_ID), int32_t(k.fGruppe_Code)}; }},
        {&k, TKunde::StaticClass(), "Branche", branche.get(), [&] { return std::pair {int32_t(k.fBranche_ID), int32_t(k.fBranche_Code)}; }},
        {&k, TKunde::StaticClass(), "Gebiet", gebiet.get(), [&] { return std::pair {int32_t(k.fGebiet_ID), int32_t(k.fGebiet_Code)}; }},
        {&k, TKunde::StaticClass(), "Tour", tour.get(), [&] { return std::pair {int32_t(k.fTour_ID), int32_t(k.fTour_Code)}; }},
        {&k, TKunde::StaticClass(), "Bereich", bereich.get(), [&] { return std::pair {int32_t(k.fBereich_ID), int32_t(k.fBereich_Code)}; }},
        {&k, TKunde::StaticClass(), "Vertreter1", vertreter.get(),
         [&] { return std::pair {int32_t(k.fVertreter_1_ID), int32_t(k.fVertreter_1_Code)}; }},
        {&l, TLieferant::StaticClass(), "Lieferantengruppe", gruppe.get(), [&] { return std::pair {int32_t(l.fGruppe_ID), int32_t(l.fGruppe_Code)}; }},
        {&l, TLieferant::StaticClass(), "Branche", branche.get(), [&] { return std::pair {int32_t(l.fBranche_ID), int32_t(l.fBranche_Code)}; }},
        {&l, TLieferant::StaticClass(), "Gebiet", gebiet.get(), [&] { return std::pair {int32_t(l.fGebiet_ID), int32_t(l.fGebiet_Code)}; }},
        {&l, TLieferant::StaticClass(), "Tour", tour.get(), [&] { return std::pair {int32_t(l.fTour_ID), int32_t(l.fTour_Code)}; }},
        {&l, TLieferant::StaticClass(), "Bereich", bereich.get(), [&] { return std::pair {int32_t(l.fBereich_ID), int32_t(l.fBereich_Code)}; }},
        {&i, TInteressent::StaticClass(), "Kundengruppe", gruppe.get(), [&] { return std::pair {int32_t(i.fGruppe_ID), int32_t(i.fGruppe_Code)}; }},
        {&i, TInteressent::StaticClass(), "Branche", branche.get(), [&] { return std::pair {int32_t(i.fBranche_ID), int32_t(i.fBranche_Code)}; }},
        {&i, TInteressent::StaticClass(), "Gebiet", gebiet.get(), [&] { return std::pair {int32_t(i.fGebiet_ID), int32_t(i.fGebiet_Code)}; }},
        {&i, TInteressent::StaticClass(), "Tour", tour.get(), [&] { return std::pair {int32_t(i.fTour_ID), int32_t(i.fTour_Code)}; }},
        {&i, TInteressent::StaticClass(), "Vertreter1", vertreter.get(),
         [&] { return std::pair {int32_t(i.fVertreter_1_ID), int32_t(i.fVertreter_1_Code)}; }},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        SCOPED_TRACE(static_cast<const void*>(f.cls));
        const TPropInfo* p = GetPublishedPropInfo(f.cls, QString::fromLatin1(f.name));
        ASSERT_NE(p, nullptr);
        SetObjProp(TInstance(f.rolle), p, TInstance(f.wert));
        const auto [id, code] = f.gespeichert();
        EXPECT_NE(id, 0);
        // The codes inserted above run from 11 to 16, so this fails whenever the reference was
        // stored but the code beside it stayed 0.
        EXPECT_GT(code, 10);
        EXPECT_EQ(GetObjProp(TInstance(f.rolle), p).AsObject() != nullptr, true);
        // The cast gives the null pointer a record type from which the instance wrapper can be
        // built. Writing it has to reset both the id and the code.
        SetObjProp(TInstance(f.rolle), p, TInstance(static_cast<TRecord*>(nullptr)));
        EXPECT_EQ(f.gespeichert(), std::pair(0, 0));
    }
    // Each writer takes its own code, not another's.
    k.SBranche(branche.get());
    k.SGebiet(gebiet.get());
    EXPECT_EQ(int32_t(k.fBranche_Code), 12);
    EXPECT_EQ(int32_t(k.fGebiet_Code), 13);
    EXPECT_EQ(int32_t(k.fBranche_ID), int32_t(branche->fID));
}

// The home currency and its alternative come from the client currency context, whatever the
// partner's own currency; the delivery address reads the delivery VAT id of its own address.
TEST_F(KundeTest, HomeCurrenciesAndTheDeliveryVatId)
{
    auto ats = qktest::MandantTestDb::Insert<TBaseWaehrung>([](TBaseWaehrung& w) {
        w.fCode = 951;
        w.SBezeichnung(QStringLiteral("XAT"));
        w.fEU_Waehrung = true;
    });
    auto eur = qktest::MandantTestDb::Insert<TBaseWaehrung>([](TBaseWaehrung& w) {
        w.fCode = 952;
        w.SBezeichnung(QStringLiteral("XEU"));
        w.fEU_Waehrung = true;
    });
    KundeWaehrungskontext kontext(ats->fID, eur->fID);
    TMandantInland& inland = kontext.inland;
    ASSERT_NE(inland.Waehrung_Inland(), nullptr);
    ASSERT_NE(inland.Waehrung_Alternativ(), nullptr);
    const int32_t inl = inland.Waehrung_Inland()->ID;
    const int32_t alt = inland.Waehrung_Alternativ()->ID;
    // If both ids were equal, the checks below could not tell the home currency from its
    // alternative.
    ASSERT_NE(inl, alt);
    auto id = [](TBaseWaehrung* w) { return w ? int32_t(w->fID) : 0; };
    TKunde k;
    k.Init();
    // The customer is given the secondary currency on purpose. A method that returned the
    // partner's own currency instead of the home currency would then be noticed.
    k.fWaehrung_1_ID = eur->fID;
    TInteressent i;
    i.Init();
    TBaseWaehrung* kInland = k.LWaehrung_Inland();
    TBaseWaehrung* kAlternativ = k.LWaehrung_Inland_Alternativ();
    EXPECT_EQ(id(kInland), inl);
    EXPECT_EQ(id(kAlternativ), alt) << "reading the alternative keeps the home currency object";
    // Looks at the first pointer again after the alternative was read. If both methods shared one
    // record buffer, it would now show the alternative's id.
    EXPECT_EQ(id(kInland), inl);
    EXPECT_EQ(id(i.LWaehrung_Inland()), inl);
    EXPECT_EQ(id(i.LWaehrung_Inland_Alternativ()), alt);
    const TPropInfo* p = GetPublishedPropInfo(TLieferant::StaticClass(), QStringLiteral("Waehrung_Inland_Alternativ"));
    ASSERT_NE(p, nullptr);
    TLieferant l;
    l.Init();
    EXPECT_EQ(id(static_cast<TBaseWaehrung*>(GetObjProp(TInstance(&l), p).AsObject())), alt);
    // Without a client currency context the home currency is null, not an error. The destructor of
    // kontext puts the earlier context back at the end of the test.
    mandantInland = nullptr;
    EXPECT_EQ(k.LWaehrung_Inland(), nullptr);

    auto a = qktest::MandantTestDb::Insert<TAdresse>([](TAdresse& r) { r.SNummer(QStringLiteral("LA1")); });
    TLieferadresse la;
    la.Init();
    la.SAdresse(a.get());
    EXPECT_EQ(la.LUIDNR(), nullptr) << "an address without delivery VAT id";
    auto uid = qktest::MandantTestDb::Insert<TBaseAdresseUIDNR>([&](TBaseAdresseUIDNR& u) {
        u.fAdresse_ID = a->fID;
        u.SUID_Nummer(QStringLiteral("ATU12345678"));
    });
    a->GetPB()->Curr();
    a->SLieferadresseUIDNR(uid.get());
    a->GetPB()->Update();
    ASSERT_EQ(a->GetPB()->status(), 0);
    // The delivery address record is the same one that returned null before and was not given its
    // address again, so that earlier empty result must not have been kept.
    TBaseAdresseUIDNR* gelesen = la.LUIDNR();
    ASSERT_NE(gelesen, nullptr);
    EXPECT_EQ(gelesen->LUID_Nummer(), QStringLiteral("ATU12345678"));
}

} // namespace

namespace {

// Property paths reach every relation of the roles by name; references store the related row's
// id (a customer by its address), enumerations the entry's id, none clears them.
TEST_F(KundeTest, RelationsArePublishedWithTheirWriters)
{
    letzteNummern(QStringLiteral("20000"));
    auto rech = kunde(QStringLiteral("RECH"));
    auto k = kunde(QStringLiteral("HUBER"));
    auto l = lieferant(QStringLiteral("MAIER"));
    const std::pair<decltype(TKunde::StaticClass()), std::vector<const char*>> namen[] = {
        {TKunde::StaticClass(),
         {"Waehrung_Auto", "Liefersperre", "Zahlart", "Ausgabe_Angebot", "Ausgabe_Auftrag", "Ausgabe_Liefersch",
          "Ausgabe_Rechnung", "Ausgabe_Mahnung", "Mahnsperre", "Adresse_Bank", "UIDNR", "Zahlungsbedingung",
          "Lieferbedingung", "Versandart", "Vertreter2", "Lieferscheinadresse", "Rechnungsadresse", "Statistikadresse",
          "Preisliste", "Zahlungseingang", "Mwst_Nation", "Angebotsformular", "Zahlscheinformular",
          "Standard_Hausfinanzamt", "RechnungAnsprechpartner", "VZ_Optionen", "Waehrung_1", "Kunden_Rech", "Kunden_Stat",
          "Gegenverrechnung_Lieferant", "Kostentraeger_Kunde", "Spender"}},
        {TLieferant::StaticClass(),
         {"Waehrung_Auto", "Zahlart", "Ausgabe_Anfrage", "Ausgabe_Bestellung", "Spesen_Zu_Lasten", "Zahlungsausgang",
          "Anfrageformular", "Bestellformular", "Gegenverrechnung_Kunde", "Firma_GKKLieferant", "ZVHausfinanzamt"}},
        {TInteressent::StaticClass(), {"Waehrung_Auto", "Vertreter2", "Preisliste", "Hausbank", "UIDNR", "Waehrung_1"}},
        {TLieferadresse::StaticClass(), {"Kundenadresse"}},
    };
    for (const auto& [cls, liste] : namen)
        for (const char* name : liste) {
            SCOPED_TRACE(name);
            EXPECT_NE(GetPublishedPropInfo(cls, QString::fromLatin1(name)), nullptr);
        }

    // Uses EXPECT because ASSERT cannot be used in a lambda that returns a value. Callers
    // therefore check the result for null themselves before they use it.
    auto prop = [](auto cls, const char* name) {
        const TPropInfo* p = GetPublishedPropInfo(cls, QString::fromLatin1(name));
        EXPECT_NE(p, nullptr) << name;
        return p;
    };
    // The invoice customer is written as the other customer's address id and read back by it.
    const TPropInfo* rechnung = prop(TKunde::StaticClass(), "Rechnungsadresse");
    ASSERT_NE(rechnung, nullptr);
    // The value passed is a customer record, but what is stored is its address id, the key by
    // which customers are referred to here. Reading the property turns that id back into the
    // customer with number 20001.
    SetObjProp(TInstance(k.get()), rechnung, TInstance(rech.get()));
    EXPECT_EQ(int32_t(k->fRechnung_Adresse_ID), int32_t(rech->fAdresse_ID));
    auto* gelesen = static_cast<TBaseKunde*>(GetObjProp(TInstance(k.get()), rechnung).AsObject());
    ASSERT_NE(gelesen, nullptr);
    EXPECT_EQ(gelesen->LKtonr(), rech->LKtonr());
    const TPropInfo* gegen = prop(TLieferant::StaticClass(), "Gegenverrechnung_Kunde");
    ASSERT_NE(gegen, nullptr);
    SetObjProp(TInstance(l.get()), gegen, TInstance(k.get()));
    EXPECT_EQ(int32_t(l->fGegenverrKunde_ID), int32_t(k->fAdresse_ID));
    SetObjProp(TInstance(l.get()), gegen, TInstance(static_cast<TRecord*>(nullptr)));
    EXPECT_EQ(int32_t(l->fGegenverrKunde_ID), 0);

    // Enumerations: the entry's id; none stores -1.
    const TPropInfo* zahlart = prop(TKunde::StaticClass(), "Zahlart");
    ASSERT_NE(zahlart, nullptr);
    k->SZahlart_Nr(zkNachnahme);
    // The enumeration is set by its constant and read back as an entry object. Its ordinal is
    // compared, as the field itself holds the id of the entry.
    auto* e = static_cast<TDDEnum*>(GetObjProp(TInstance(k.get()), zahlart).AsObject());
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetOrdinal(), int32_t(zkNachnahme));
    const TPropInfo* spesen = prop(TLieferant::StaticClass(), "Spesen_Zu_Lasten");
    ASSERT_NE(spesen, nullptr);
    l->SSpesen_Zu_Lasten_Nr(zlBeguenstigter);
    auto* s = static_cast<TDDEnum*>(GetObjProp(TInstance(l.get()), spesen).AsObject());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetOrdinal(), int32_t(zlBeguenstigter));
    SetObjProp(TInstance(l.get()), spesen, TInstance(static_cast<TRecord*>(nullptr)));
    // Enumerations use -1 for none, whereas the record references above use 0. Code that tests for
    // an empty field has to know which of the two it deals with.
    EXPECT_EQ(int32_t(l->fSpesen_Zu_Lasten_ID), -1);
    EXPECT_EQ(GetObjProp(TInstance(l.get()), spesen).AsObject(), nullptr);

    TLieferadresse la;
    la.Init();
    const TPropInfo* kundenadresse = prop(TLieferadresse::StaticClass(), "Kundenadresse");
    ASSERT_NE(kundenadresse, nullptr);
    // This property takes an address record, not a customer like the two reference properties
    // above. The address is loaded by the customer's address id, so the id stored is the
    // customer's key again.
    TAdresse a;
    a.SetKeyID(k->fAdresse_ID);
    a.GetPB()->Curr();
    SetObjProp(TInstance(&la), kundenadresse, TInstance(&a));
    EXPECT_EQ(int32_t(la.fKunde_Adresse_ID), int32_t(k->fAdresse_ID));
}

} // namespace
