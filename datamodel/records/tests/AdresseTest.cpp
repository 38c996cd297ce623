// Addresses: automatic numbers, the unique GLN, change stamps and the formatted lines.

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/SharedMandantKlVorbild.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccSchema.h"
#include "bench/BenchAufrufe.h"

#include "datamodel/records/tests/MandantFixture.h"

#include "base/values/Validators.h"

#include <functional>
#include <tuple>

namespace {

// Checks single addresses against the client test database: automatic numbers, the unique GLN,
// change stamps, counts of dependent rows and the formatted name and address lines. The fixture
// replaces the store of the last automatic number by a member, so a test sets letzteNr, inserts or
// asks for a number, and reads the result back. The second fixture covers an address together with
// its customer, account and other roles, mainly what a removal may take along. The last tests
// return to the first fixture for the relations and their published properties.
class AdresseTest : public MandantFixture {
protected:
    // Both hooks are static members of TAdresse and capture this fixture, so they are valid only
    // as long as it lives.
    AdresseTest()
    {
        TAdresse::LetzteAutoNummerLesen = [this] { return letzteNr; };
        TAdresse::LetzteAutoNummerSchreiben = [this](const QString& n) { letzteNr = n; };
    }
    // Resets the hooks, which would otherwise point into a destroyed fixture when a later test
    // inserts an address.
    ~AdresseTest() override
    {
        TAdresse::LetzteAutoNummerLesen = nullptr;
        TAdresse::LetzteAutoNummerSchreiben = nullptr;
    }

    // An empty nummer is passed on as it is and makes the insert draw an automatic number. The
    // first name line is built from the argument, so it is then just "Firma ".
    static std::unique_ptr<TAdresse> adresse(const QString& nummer, const QString& gln = QString())
    {
        return qktest::MandantTestDb::Insert<TAdresse>([&](TAdresse& a) {
            a.SNummer(nummer);
            a.SFirmenname_1(QStringLiteral("Firma ") + nummer);
            // Without an argument the GLN is not written at all, which leaves the record in the
            // state a new address has.
            if (!gln.isEmpty())
                a.SGLN(gln);
        });
    }

    // Holds the last automatic number for the hooks; an insert that draws a number writes it back
    // here.
    QString letzteNr;
};

// The search first goes back from the last number to the nearest one in use, then counts up to a
// free one. From A0100 it meets A0097 and returns A0098. B0090 lies ten below B0100 and is no
// longer reached, otherwise the answer would be B0091; counting goes on from B0100, B0101 is
// taken, so B0102. C0097 is far out of reach and the result is C0201.
TEST_F(AdresseTest, NextNumberLooksBackTenNumbersThenCountsUp)
{
    const std::tuple<QString, std::vector<QString>, QString> faelle[] = {
        // last automatic number, existing numbers -> next number
        {"A0100", {"A0096", "A0097"}, "A0098"},
        {"B0100", {"B0090", "B0101"}, "B0102"},
        {"C0200", {"C0097"}, "C0201"},
        {"D0100", {"D0100", "D0101", "D0102"}, "D0103"},
    };
    // Addresses of earlier cases stay in the table, so each case uses a letter of its own.
    for (const auto& [letzte, vorhanden, erwartet] : faelle) {
        SCOPED_TRACE(letzte.toStdString() + " -> " + erwartet.toStdString());
        letzteNr = letzte;
        for (const QString& n : vorhanden)
            adresse(n);
        TAdresse a;
        a.Init();
        EXPECT_EQ(a.NaechsteAutoNummer(), erwartet);
    }
}

// A stored number IncStr cannot count on (it ends in neither a digit nor a capital letter) that
// is taken ends the search with an error instead of looking for ever.
TEST_F(AdresseTest, ANumberThatCannotBeCountedOnIsRefused)
{
    letzteNr = QStringLiteral("X-");
    adresse(QStringLiteral("X-"));
    TAdresse a;
    a.Init();
    EXPECT_THROW(a.NaechsteAutoNummer(), EValidationViolation);
    letzteNr = QStringLiteral("Y-");
    EXPECT_EQ(a.NaechsteAutoNummer(), QStringLiteral("Y-")) << "free: the number itself";
}

TEST_F(AdresseTest, InsertWithEmptyNumberTakesAndStoresTheNextNumber)
{
    letzteNr = QStringLiteral("K0010");
    // Takes the last number itself, so that the insert below has to move on to K0011.
    adresse(QStringLiteral("K0010"));
    auto a = adresse(QString());
    EXPECT_EQ(a->LNummer(), QStringLiteral("K0011"));
    // The drawn number must be stored as the new last one, or the next search would start from the
    // old place.
    EXPECT_EQ(letzteNr, QStringLiteral("K0011"));
    // Only the dates are compared, as the time has moved on since the insert.
    EXPECT_EQ(a->LAnlagedatum().ToDate(), TDateTime::Now().ToDate());
    EXPECT_EQ(a->fExportzaehler, 7);
}

// An empty GLN does not count as a value: several addresses may be without one, though a filled
// GLN has to be unique.
TEST_F(AdresseTest, NewAddressesWithoutGlnDoNotCollide)
{
    auto a = adresse(QStringLiteral("1"));
    EXPECT_EQ(a->LGLN(), QString());
    EXPECT_NO_THROW(adresse(QStringLiteral("2")));
    TAdresse neu;
    neu.Init();
    EXPECT_TRUE(neu.fMassenaussendung);
}

TEST_F(AdresseTest, DuplicateGlnIsRefusedOnInsertAndUpdate)
{
    auto a = adresse(QStringLiteral("1"), QStringLiteral("9012345000004"));
    // The message has to name the address that already holds the GLN, not the refused one, so it
    // is compared in full with the IdText of a.
    try {
        adresse(QStringLiteral("2"), QStringLiteral("9012345000004"));
        ADD_FAILURE() << "duplicate GLN stored";
    } catch (const EValidationViolation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("GLN: 9012345000004 ist bereits bei %1 vorhanden.").arg(a->IdText()));
    }
    // The third address starts with a free GLN and takes over the used one afterwards, which sends
    // the duplicate through Update instead of Insert.
    auto b = adresse(QStringLiteral("3"), QStringLiteral("9012345000011"));
    b->SGLN(QStringLiteral("9012345000004"));
    EXPECT_THROW(b->GetPB()->Update(), EValidationViolation);
    // Updating an address without changing its GLN does not find itself.
    a->SStrasse(QStringLiteral("Hauptplatz 1"));
    a->GetPB()->Update();
    EXPECT_EQ(a->GetPB()->status(), 0);
}

// The remembered values are filled by reading a row, not by the setters. After SFirmenname_1 the
// field holds "Neu" while fLetzterFirmenname_1 still says "Firma 1"; this difference is what lets
// a later write tell that a value was changed.
TEST_F(AdresseTest, RemembersTheValuesOfTheLastRead)
{
    auto a = adresse(QStringLiteral("1"), QStringLiteral("9012345000004"));
    TAdresse r;
    r.SetKeyNummer(QStringLiteral("1"));
    r.GetPB()->Curr();
    ASSERT_EQ(r.GetPB()->status(), 0);
    EXPECT_EQ(r.fLetzterFirmenname_1, QStringLiteral("Firma 1"));
    EXPECT_EQ(r.FLetzteGLN, QStringLiteral("9012345000004"));
    r.SFirmenname_1(QStringLiteral("Neu"));
    EXPECT_EQ(r.fLetzterFirmenname_1, QStringLiteral("Firma 1"));
}

TEST_F(AdresseTest, OnlyNameChangesStampTheGeneralOptions)
{
    CreateMandantEinstellungen();
    // Frees the shared options when the test function is left, also when a failed ASSERT returns
    // early.
    struct Schliessen {
        ~Schliessen() { FreeMandantEinstellungen(); }
    } schliessen;
    const TDateTime alt = TDateTime::EncodeDate(2001, 1, 1);
    // Puts the stamp back to an old day, so that a new stamp can be told from an untouched one. A
    // failed ASSERT in here leaves only the lambda; the test itself goes on.
    auto setzeStempel = [&] {
        MandantDivEinstellung->SLetzteAenderung_SachkontoBez(alt);
        MandantDivEinstellung->GetPB()->Update();
        ASSERT_EQ(MandantDivEinstellung->GetPB()->status(), 0);
    };
    // Reads the options into a new record, so the answer is what was stored and not what the
    // shared object holds in memory.
    auto stempel = [] {
        auto frisch = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
        return frisch->LLetzteAenderung_SachkontoBez().ToDate();
    };
    // A first insert counts as a change of name and sets the stamp.
    setzeStempel();
    auto a = adresse(QStringLiteral("1"));
    EXPECT_EQ(stempel(), TDateTime::Now().ToDate());

    // Needed before each step: the stamp already shows today, and an update that wrongly set it
    // again would not be noticed.
    setzeStempel();
    a->SStrasse(QStringLiteral("Neue Gasse 2"));
    a->GetPB()->Update();
    ASSERT_EQ(a->GetPB()->status(), 0);
    EXPECT_EQ(stempel(), alt.ToDate());

    // The second name line counts as part of the name, so this update stamps where the change of
    // street did not.
    a->SFirmenname_2(QStringLiteral("Zweite Zeile"));
    a->GetPB()->Update();
    ASSERT_EQ(a->GetPB()->status(), 0);
    EXPECT_EQ(stempel(), TDateTime::Now().ToDate());
}

TEST_F(AdresseTest, CountsItsBankConnectionsAndLiveContacts)
{
    auto a = adresse(QStringLiteral("1"));
    auto b = adresse(QStringLiteral("2"));
    EXPECT_EQ(a->AnzahlBankverbindungen(), 0);
    EXPECT_EQ(a->AnzahlAnsprechpartner(), 0);
    EXPECT_FALSE(a->NotizVorhanden());
    for (int code : {1, 2})
        qktest::MandantTestDb::Insert<TBaseAdresseBank>([&](TBaseAdresseBank& k) {
            k.fAdresse_ID = a->fID;
            k.fCode = code;
        });
    // A connection of the other address, which must not be counted for the first one.
    qktest::MandantTestDb::Insert<TBaseAdresseBank>([&](TBaseAdresseBank& k) { k.fAdresse_ID = b->fID; });
    const std::pair<int32_t, bool> kontakte[] = {{1, false}, {2, true}, {3, false}};
    // Of the three contacts the second is marked deleted, so 2 are counted. The lambda copies code
    // and geloescht by init-capture because C++17 does not allow structured bindings to be
    // captured directly.
    for (const auto& [code, geloescht] : kontakte)
        qktest::MandantTestDb::Insert<TAnsprechpartner>([&, code = code, geloescht = geloescht](TAnsprechpartner& p) {
            p.fAdresse_ID = a->fID;
            p.fCode = code;
            p.fGeloescht = geloescht;
        });
    // The same objects answered 0 before the inserts, so the counts have to be taken anew at each
    // call.
    EXPECT_EQ(a->AnzahlBankverbindungen(), 2);
    EXPECT_EQ(a->AnzahlAnsprechpartner(), 2);
    EXPECT_EQ(b->AnzahlBankverbindungen(), 1);
    EXPECT_EQ(b->AnzahlAnsprechpartner(), 0);
}

// Each writer sets two fields, the nation's id and its code, for the street address and the
// post-office box separately. Null clears both, so no code is left behind without its id.
TEST_F(AdresseTest, NationWritersKeepTheCode)
{
    auto at = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) { n.SCode(QStringLiteral("A")); });
    TAdresse a;
    a.Init();
    a.SNation(at.get());
    a.SNation_Postfach(at.get());
    EXPECT_EQ(int32_t(a.fNation_ID), int32_t(at->fID));
    EXPECT_EQ(a.LNation_Code(), QStringLiteral("A"));
    EXPECT_EQ(int32_t(a.fNationID_Postfach), int32_t(at->fID));
    EXPECT_EQ(a.LNationCode_Postfach(), QStringLiteral("A"));
    a.SNation(nullptr);
    EXPECT_EQ(int32_t(a.fNation_ID), 0);
    EXPECT_EQ(a.LNation_Code(), QString());
}

TEST_F(AdresseTest, FormattedNameAndPlace)
{
    // The place line is nation, dash, postcode, blank, place. Without a nation the dash goes too,
    // and without a postcode a blank takes its place: "A Wien". It ends after 35 characters:
    // "D-80331 München-Innenstadt-Altstadt-Ost" has 39 and loses "-Ost".
    const std::tuple<QString, QString, QString, QString, QString, QString> faelle[] = {
        // nation, postcode, place, street -> place line, address line
        {"A", "6020", "Innsbruck", "Museumstr. 12", "A-6020 Innsbruck", "A-6020 Innsbruck, Museumstr. 12"},
        {"A", "6020", "Innsbruck", "Maria-Theresien-Str. 1", "A-6020 Innsbruck", "A-6020 Innsbruck"},
        {"", "6020", "Innsbruck", "", "6020 Innsbruck", "6020 Innsbruck"},
        {"A", "", "Wien", "Ring 1", "A Wien", "A Wien, Ring 1"},
        {"", "", "", "Ring 1", "", ""},
        {"D", "80331", "München-Innenstadt-Altstadt-Ost", "Marienplatz 8", "D-80331 München-Innenstadt-Altstadt",
         "D-80331 München-Innenstadt-Altstadt"},
        {"D", "80331", "München", "Lange Gasse 123456789012345", "D-80331 München", "D-80331 München, Lange Gasse 123456"},
        {"D", "80331", "München Mitte", "Sehrlangestraßenname 8", "D-80331 München Mitte", "D-80331 München Mitte"},
        {"D", "80331", "München Mitte", "Marktplatz", "D-80331 München Mitte", "D-80331 München Mitte, Marktplatz"},
    };
    for (const auto& [nation, plz, ort, strasse, ortZeile, anschrift] : faelle) {
        SCOPED_TRACE((nation + "|" + plz + "|" + ort + "|" + strasse).toStdString());
        TAdresse a;
        a.Init();
        a.SNation_Code(nation);
        a.SPlz(plz);
        a.SOrt(ort);
        a.SStrasse(strasse);
        EXPECT_EQ(a.FirmenOrt(), ortZeile);
        EXPECT_EQ(a.IntFirmenOrt(true), ortZeile);
        // The address line shares the limit of 35. After "D-80331 München, " 18 characters remain,
        // so the long street is cut to "Lange Gasse 123456". After "A-6020 Innsbruck, " 17 remain,
        // too few for even the first word of "Maria-Theresien-Str. 1", and the street is left out
        // together with its comma. With no nation, postcode and place the line stays empty despite
        // a street.
        EXPECT_EQ(a.FirmenAnschrift(), anschrift);
    }
}

TEST_F(AdresseTest, DisplayNameAndIdText)
{
    TAdresse a;
    a.Init();
    a.SFirmenname_1(QStringLiteral("Eins"));
    a.SFirmenname_2(QStringLiteral("Zwei"));
    a.SFirmenname_3(QStringLiteral("Drei"));
    const std::pair<int8_t, QString> faelle[] = {{0, "Eins"}, {1, "Eins"}, {2, "Zwei"}, {3, "Drei"}, {4, "Eins"}};
    for (const auto& [anzeige, name] : faelle) {
        a.fAnzeige_Firmenname = anzeige;
        EXPECT_EQ(a.FirmenName(), name) << int(anzeige);
    }
    a.SNummer(QStringLiteral("10"));
    a.SMatchcode(QStringLiteral("MAYER"));
    EXPECT_EQ(a.IdText(), QStringLiteral("Adresse ") + InQuotes(QStringLiteral("10")) + " " + InQuotes(QStringLiteral("MAYER")));
}

// The roles of an address over the real tables: removal through the customer, the deleted flag
// passed on to the roles, the template's defaults and numbers.
class AdresseRollenTest : public MandantFixture {
protected:
    // Runs after every test of this fixture, including those that never create the template, so
    // FreeMandantVorbild has to cope with there being none.
    ~AdresseRollenTest() override { FreeMandantVorbild(); }

    // Inserts an address and a customer that shares its id; only the customer is returned, and the
    // tests reach the address through fAdresse_ID. The tests use LKonto() of the result without a
    // check, so inserting a TKunde must also provide its account.
    static std::unique_ptr<TKunde> kunde(const QString& matchcode, const QString& ktonr)
    {
        auto a = qktest::MandantTestDb::Insert<TAdresse>([&](TAdresse& r) {
            r.SNummer(matchcode);
            r.SMatchcode(matchcode);
            r.fIst_Kunde = true;
        });
        return qktest::MandantTestDb::Insert<TKunde>([&](TKunde& k) {
            k.fAdresse_ID = a->fID;
            k.SAdresse_Matchcode(matchcode);
            k.SKtonr(ktonr);
        });
    }
    // Returns null for a missing row: the status filter leaves that outcome in status() instead of
    // raising it as an error. Rows marked deleted are still returned, which the tests on refused
    // removals depend on.
    static std::unique_ptr<TAdresse> lesen(int32_t id)
    {
        auto a = std::make_unique<TAdresse>();
        a->GetPB()->SetStatusFilter({4});
        a->SetKeyID(id);
        a->GetPB()->Curr();
        return a->GetPB()->status() == 0 ? std::move(a) : nullptr;
    }
};

TEST_F(AdresseRollenTest, RemovingAnAddressRemovesItsCustomerAndAccount)
{
    auto k = kunde(QStringLiteral("HUBER"), QStringLiteral("10001"));
    // The account id is noted before the removal, because afterwards the customer can no longer
    // lead to the account.
    const int32_t kontoID = k->LKonto()->fID;
    auto a = lesen(k->fAdresse_ID);
    a->GetPB()->Remove();
    EXPECT_EQ(lesen(k->fAdresse_ID), nullptr);
    // The customer is looked up directly in its table, so a row left behind without its address
    // would be found.
    TBaseKunde rest;
    rest.GetPB()->SetStatusFilter({4});
    rest.SetKeyAdresseID(k->fAdresse_ID);
    rest.GetPB()->Curr();
    EXPECT_NE(rest.GetPB()->status(), 0);
    EXPECT_EQ(KontoWoPBID(kontoID), nullptr);
}

// A customer with postings cannot go: the address stays, marked deleted, the refusal is silent,
// and the caller's transaction with its other writes goes on.
TEST_F(AdresseRollenTest, AnAddressWhoseCustomerHasPostingsStaysMarkedDeleted)
{
    auto k = kunde(QStringLiteral("HUBER"), QStringLiteral("10001"));
    const int32_t kontoID = k->LKonto()->fID;
    // One posting on the account is enough to block the whole chain from account to customer to
    // address.
    qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& b) { b.fKonto_ID = kontoID; });
    // Opens the caller's transaction and writes an unrelated address in it. The refused removal
    // must neither end this transaction nor undo that write.
    BeginTransaction();
    auto andere = qktest::MandantTestDb::Insert<TAdresse>([](TAdresse& r) { r.SNummer(QStringLiteral("ANDERE")); });
    auto a = lesen(k->fAdresse_ID);
    try {
        a->GetPB()->Remove();
        ADD_FAILURE() << "address removed";
    } catch (const ESilentRIViolation& e) {
        // The refusal of the account the customer would take along.
        EXPECT_TRUE(e.Message().startsWith(k->LKonto()->IdText() + QStringLiteral(" kann nicht gelöscht werden.")))
            << e.Message().toStdString();
    }
    // Still exactly one open transaction: the removal has closed whatever it opened itself and has
    // left the caller's alone.
    EXPECT_EQ(TransactionCount(), 1);
    EndTransaction();
    auto bleibt = lesen(k->fAdresse_ID);
    ASSERT_NE(bleibt, nullptr);
    EXPECT_TRUE(bleibt->fGeloescht);
    EXPECT_NE(lesen(andere->fID), nullptr) << "the caller's other write is kept";
    EXPECT_NE(KontoWoPBID(kontoID), nullptr);
    TKunde gelesen;
    gelesen.SetKeyAdresseID(k->fAdresse_ID);
    gelesen.GetPB()->Curr();
    ASSERT_EQ(gelesen.GetPB()->status(), 0);
    EXPECT_TRUE(gelesen.fGeloescht) << "the flag reaches the customer";
    // The role flag goes off together with the deletion mark, although the customer row still
    // exists.
    EXPECT_FALSE(bleibt->fIst_Kunde);
}

// A removal that the address itself refuses (another customer delivers to it) takes nothing
// along: its customer and the customer's account stay.
TEST_F(AdresseRollenTest, ARefusedAddressKeepsItsCustomer)
{
    auto k = kunde(QStringLiteral("HUBER"), QStringLiteral("10001"));
    const int32_t kontoID = k->LKonto()->fID;
    auto mayer = kunde(QStringLiteral("MAYER"), QStringLiteral("10002"));
    // Makes HUBER's address the delivery address of MAYER. The obstacle now lies with the address
    // itself and not with its customer, who could be removed on his own.
    mayer->fLiefersch_Adresse_ID = k->fAdresse_ID;
    mayer->GetPB()->Update();
    auto a = lesen(k->fAdresse_ID);
    EXPECT_THROW(a->GetPB()->Remove(), ERIViolation);
    ASSERT_NE(lesen(k->fAdresse_ID), nullptr);
    TBaseKunde bleibt;
    bleibt.GetPB()->SetStatusFilter({4});
    bleibt.SetKeyAdresseID(k->fAdresse_ID);
    bleibt.GetPB()->Curr();
    // This fails if the roles are removed before the address has been asked whether it may go.
    EXPECT_EQ(bleibt.GetPB()->status(), 0) << "the customer was removed before the refusal";
    EXPECT_NE(KontoWoPBID(kontoID), nullptr);
}

// A customer whose account has postings cannot go: it stays, marked deleted, and its account
// stays with its hand-entered opening balance.
TEST_F(AdresseRollenTest, ARefusedCustomerKeepsItsAccountWhole)
{
    auto k = kunde(QStringLiteral("HUBER"), QStringLiteral("10001"));
    const int32_t kontoID = k->LKonto()->fID;
    qktest::MandantTestDb::Insert<TBaseKontoBewegung>([&](TBaseKontoBewegung& b) { b.fKonto_ID = kontoID; });
    // An opening balance that is not automatic could not be rebuilt from postings, so its loss in
    // a refused removal would be final.
    auto eb = qktest::MandantTestDb::Insert<TBaseSaldoJahr>([&](TBaseSaldoJahr& s) {
        s.fKonto_ID = kontoID;
        s.fBuchungsjahr_ID = 1;
        s.fEB = Currency::FromString(QStringLiteral("100"));
        s.fEB_Automatisch = false;
    });
    // The customer is removed directly here, not by way of its address as in the tests above.
    TKunde kd;
    kd.SetKeyAdresseID(k->fAdresse_ID);
    kd.GetPB()->Curr();
    EXPECT_THROW(kd.GetPB()->Remove(), ERIViolation);
    EXPECT_NE(KontoWoPBID(kontoID), nullptr);
    // Read again from the table, since the deletion mark has to be stored and not just set in the
    // object that refused.
    kd.SetKeyAdresseID(k->fAdresse_ID);
    kd.GetPB()->Curr();
    ASSERT_EQ(kd.GetPB()->status(), 0);
    EXPECT_TRUE(kd.fGeloescht);
    TBaseSaldoJahr sj;
    sj.GetPB()->SetStatusFilter({4});
    sj.SetKeyID(eb->fID);
    sj.GetPB()->Curr();
    ASSERT_EQ(sj.GetPB()->status(), 0) << "the opening balance was removed";
    // The amount is compared too: a balance that was kept but reset to zero would pass the status
    // check alone.
    EXPECT_EQ(Currency(sj.fEB), Currency::FromString(QStringLiteral("100")));
}

// The layers of an address's removal (the address, its client base record, the plain record)
// each ask whether it may go before their own writes: the dependent tables are still looked up
// once to check and once to remove, not once per layer. One check walk is counted on a second,
// equal address.
TEST_F(AdresseRollenTest, RemovingAnUnusedAddressChecksItsRelationsOnce)
{
    auto a = qktest::MandantTestDb::Insert<TAdresse>([](TAdresse& r) { r.SNummer(QStringLiteral("LEER")); });
    auto b = qktest::MandantTestDb::Insert<TAdresse>([](TAdresse& r) { r.SNummer(QStringLiteral("LEER2")); });
    TTable* tabelle = a->GetTable();
    ASSERT_NE(tabelle, nullptr);
    int entfernen = 0;
    // Counts the relations in which this table is the parent, without those of kind rkUnsafe. Each
    // of them is expected to cost one look-up during the removal.
    for (int i = 0; i < tabelle->GetRelationCount(); ++i) {
        const TRelate* rel = tabelle->GetRelation(i);
        if (rel->fPTable == tabelle && rel->fRelKind != rkUnsafe)
            ++entfernen;
    }
    // Guards the measurement: with hardly any relations the limit at the end would prove little.
    ASSERT_GT(entfernen, 10) << "an address has many dependent tables";
    int64_t pruefen = 0;
    {
        // The address is read before the counter is created, so that this read is not part of the
        // count.
        auto r = lesen(b->fID);
        ASSERT_NE(r, nullptr);
        TBenchAufrufe z;
        r->RICheckRemovable();
        pruefen = z.Anzahl();
    }
    // A check walk must cost at least as much as the allowance of 10 in the final limit, or a
    // second walk could hide in it. With 30 calls to check and 25 relations the limit is 65; one
    // more walk would bring at least 85.
    ASSERT_GE(pruefen, 10);
    auto r = lesen(a->fID);
    ASSERT_NE(r, nullptr);
    int64_t aufrufe = 0;
    {
        TBenchAufrufe z;
        r->GetPB()->Remove();
        aufrufe = z.Anzahl();
    }
    EXPECT_EQ(lesen(a->fID), nullptr);
    // The second address only went through the check, which must not remove anything.
    EXPECT_NE(lesen(b->fID), nullptr);
    // One check walk, one look-up per relation to remove, and a few calls for the tasks, rights,
    // notes and the removal itself; each further check walk adds `pruefen`.
    EXPECT_LE(aufrufe, pruefen + entfernen + 10) << pruefen << " to check, " << entfernen << " relations";
}

TEST_F(AdresseRollenTest, TheDeletedFlagReachesEveryRole)
{
    auto k = kunde(QStringLiteral("HUBER"), QStringLiteral("10001"));
    qktest::MandantTestDb::Insert<TInteressent>([&](TInteressent& i) { i.fAdresse_ID = k->fAdresse_ID; });
    // First marks the address deleted, then takes the mark back, so both directions have to reach
    // the customer and the Interessent row.
    for (bool geloescht : {true, false}) {
        SCOPED_TRACE(geloescht);
        auto a = lesen(k->fAdresse_ID);
        a->fGeloescht = geloescht;
        a->GetPB()->Update();
        ASSERT_EQ(a->GetPB()->status(), 0);
        // A second read gives a record whose roles come from the table and not from the object
        // that was just updated.
        auto b = lesen(k->fAdresse_ID);
        ASSERT_NE(b->LKunde(), nullptr);
        EXPECT_EQ(bool(b->LKunde()->fGeloescht), geloescht);
        ASSERT_NE(b->LInteressent(), nullptr);
        EXPECT_EQ(bool(b->LInteressent()->fGeloescht), geloescht);
        // The role flag is the opposite of the deletion mark and comes back when the mark is taken
        // away.
        EXPECT_EQ(bool(b->fIst_Kunde), !geloescht);
    }
}

// The template names only the nation, salutation, mailing flag and last number. The language
// expected below is not in it: it comes from the nation row, as does the nation code.
TEST_F(AdresseRollenTest, ANewAddressStartsFromTheTemplateAndTakesItsNumbers)
{
    auto sprache = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& s) { s.SSprache(QStringLiteral("D")); });
    auto nation = qktest::MandantTestDb::Insert<TBaseNation>([&](TBaseNation& n) {
        n.SCode(QStringLiteral("A"));
        n.fSprache_ID = sprache->fID;
    });
    auto anrede = qktest::MandantTestDb::Insert<TBaseAnrede>([](TBaseAnrede& r) { r.fCode = 4; });
    {
        auto v = TMandanteinstellungen::CreateAndInit<TMandantVorbildRec>();
        v->SAdresseNation_ID(nation->fID);
        v->SAdresseAnrede_ID(anrede->fID);
        // Set to false on purpose, because a plain Init gives true; the value seen later can then
        // only come from the template.
        v->SAdresseMassenaussendung(false);
        v->SAdresseLetzteNr(QStringLiteral("500"));
        v->GetPB()->Update();
        ASSERT_EQ(v->GetPB()->status(), 0);
    }
    // Called after the template row has been updated, so that the shared template starts with
    // these values.
    CreateMandantVorbild();
    TAdresse a;
    // ReInit, not Init, is the call that this test expects to apply the template.
    a.ReInit();
    EXPECT_EQ(int32_t(a.fNation_ID), nation->fID);
    EXPECT_EQ(a.LNation_Code(), QStringLiteral("A"));
    EXPECT_EQ(int32_t(a.fSprache_ID), sprache->fID);
    EXPECT_EQ(int32_t(a.fAnrede_ID), anrede->fID);
    EXPECT_FALSE(a.fMassenaussendung);
    a.SMatchcode(QStringLiteral("NEU"));
    // The number is still empty, so the insert draws the one after 500. This fixture sets no
    // number hooks; the last number is kept in the template, where 501 is then found.
    a.GetPB()->Insert();
    ASSERT_EQ(a.GetPB()->status(), 0);
    EXPECT_EQ(a.LNummer(), QStringLiteral("501"));
    EXPECT_EQ(TMandantVorbildRec::LetzteNummer(TMandantVorbildRec::TNummer::Adresse), QStringLiteral("501"));
}

} // namespace

namespace {

// The postal and the post-office-box place each find their postcode row by nation code,
// postcode and place; the writers copy those three, none clears them.
TEST_F(AdresseTest, PostcodeRelationsOfBothPlaces)
{
    auto at = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) { n.SCode(QStringLiteral("A")); });
    auto ibk = qktest::MandantTestDb::Insert<TBasePostleitzahl>([&](TBasePostleitzahl& p) {
        p.fNation_ID = at->fID;
        p.SNation_Code(QStringLiteral("A"));
        p.SPlz(QStringLiteral("6020"));
        p.SOrt(QStringLiteral("Innsbruck"));
    });
    auto wien = qktest::MandantTestDb::Insert<TBasePostleitzahl>([&](TBasePostleitzahl& p) {
        p.fNation_ID = at->fID;
        p.SNation_Code(QStringLiteral("A"));
        p.SPlz(QStringLiteral("1010"));
        p.SOrt(QStringLiteral("Wien"));
    });
    TAdresse a;
    a.Init();
    EXPECT_EQ(a.LPostleitzahl(), nullptr) << "all three fields empty";
    EXPECT_EQ(a.LPostleitzahl_PF(), nullptr);
    // Writing a relation copies nation code, postcode and place into the address. No id of the
    // postcode row is checked here, as reading finds the row again by those three values.
    a.SPostleitzahl(ibk.get());
    a.SPostleitzahl_PF(wien.get());
    EXPECT_EQ(a.LNation_Code(), QStringLiteral("A"));
    EXPECT_EQ(a.LPlz(), QStringLiteral("6020"));
    EXPECT_EQ(a.LOrt(), QStringLiteral("Innsbruck"));
    EXPECT_EQ(a.LNationCode_Postfach(), QStringLiteral("A"));
    EXPECT_EQ(a.LPLZ_Postfach(), QStringLiteral("1010"));
    EXPECT_EQ(a.LOrt_Postfach(), QStringLiteral("Wien"));
    TBasePostleitzahl* p = a.LPostleitzahl();
    TBasePostleitzahl* pf = a.LPostleitzahl_PF();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(pf, nullptr);
    // Both results are held at the same time; with a shared slot the second read would overwrite
    // the first.
    EXPECT_NE(static_cast<void*>(p), static_cast<void*>(pf)) << "each place has its own slot";
    EXPECT_EQ(int32_t(p->fID), int32_t(ibk->fID));
    EXPECT_EQ(int32_t(pf->fID), int32_t(wien->fID));
    // Changing one of the three values is enough to lose the row, although it was found a moment
    // ago: the earlier hit must not be returned for "Hall".
    a.SOrt(QStringLiteral("Hall"));
    EXPECT_EQ(a.LPostleitzahl(), nullptr) << "no such postcode row";
    const TPropInfo* prop = GetPublishedPropInfo(TAdresse::StaticClass(), QStringLiteral("Postleitzahl_PF"));
    ASSERT_NE(prop, nullptr);
    // Null written through the property clears all three values, the nation code included.
    SetObjProp(TInstance(&a), prop, TInstance(static_cast<TRecord*>(nullptr)));
    EXPECT_EQ(a.LPLZ_Postfach(), QString());
    EXPECT_EQ(a.LOrt_Postfach(), QString());
    EXPECT_EQ(a.LNationCode_Postfach(), QString());
    EXPECT_EQ(a.LPostleitzahl_PF(), nullptr);
}

// The relation writers store the related row's id (0 for none); the user goes by its system
// user id.
TEST_F(AdresseTest, RelationWritersAndTheUserBySystemId)
{
    auto anrede = qktest::MandantTestDb::Insert<TBaseAnrede>([](TBaseAnrede& r) { r.SMatchcode(QStringLiteral("HERR")); });
    auto sprache = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& r) { r.SBezeichnung(QStringLiteral("Deutsch")); });
    // Other rows are referred to by their own id, the user by fSBenutzer_ID. The distinct value
    // 4711 shows which of the two ids has been stored.
    auto benutzer = qktest::MandantTestDb::Insert<TBaseMBenutzer>([](TBaseMBenutzer& r) { r.fSBenutzer_ID = 4711; });
    auto a = adresse(QStringLiteral("R1"));
    auto ap = qktest::MandantTestDb::Insert<TBaseAnsprechpartner>([&](TBaseAnsprechpartner& r) { r.fAdresse_ID = a->fID; });
    auto uid = qktest::MandantTestDb::Insert<TBaseAdresseUIDNR>([&](TBaseAdresseUIDNR& u) {
        u.fAdresse_ID = a->fID;
        u.SUID_Nummer(QStringLiteral("DE123456789"));
    });
    a->GetPB()->Curr();
    // Each case pairs a property name with a function that reads the field behind it, so the loop
    // can check the stored id as well as the object the property returns.
    const struct {
        const char* name;
        TRecord* wert;
        std::function<int32_t()> gespeichert;
        int32_t erwartet;
    } faelle[] = {
        {"Anrede", anrede.get(), [&] { return int32_t(a->fAnrede_ID); }, int32_t(anrede->fID)},
        {"Sprache", sprache.get(), [&] { return int32_t(a->fSprache_ID); }, int32_t(sprache->fID)},
        {"Benutzer", benutzer.get(), [&] { return int32_t(a->fBenutzer_ID); }, 4711},
        {"FuehrenderAnsprechpartner", ap.get(), [&] { return int32_t(a->fFuehrendAnsprechp_ID); }, int32_t(ap->fID)},
        {"LieferadresseUIDNR", uid.get(), [&] { return int32_t(a->fLAAdresse_UIDNR_ID); }, int32_t(uid->fID)},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const TPropInfo* p = GetPublishedPropInfo(TAdresse::StaticClass(), QString::fromLatin1(f.name));
        ASSERT_NE(p, nullptr);
        SetObjProp(TInstance(a.get()), p, TInstance(f.wert));
        EXPECT_EQ(f.gespeichert(), f.erwartet);
        auto* gelesen = static_cast<TRecord*>(GetObjProp(TInstance(a.get()), p).AsObject());
        ASSERT_NE(gelesen, nullptr);
        // Clearing must reach both the field and the object already looked up; otherwise the
        // property would go on returning the old row.
        SetObjProp(TInstance(a.get()), p, TInstance(static_cast<TRecord*>(nullptr)));
        EXPECT_EQ(f.gespeichert(), 0);
        EXPECT_EQ(GetObjProp(TInstance(a.get()), p).AsObject(), nullptr);
    }
    // The loop has left the user cleared, so what LBenutzer finds here comes from this typed
    // writer.
    a->SBenutzer(benutzer.get());
    TBaseMBenutzer* b = a->LBenutzer();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(int32_t(b->fSBenutzer_ID), 4711);
}

// Property paths reach every relation of the address by its name; a list reads as its first
// row and as none while the address has no such row.
TEST_F(AdresseTest, RelationsArePublishedByName)
{
    auto a = adresse(QStringLiteral("P1"));
    // The new address has no nation, postcode or dependent rows, so single relations and lists
    // alike have to read as null. A name that is no longer published fails before that, at the
    // look-up of the property.
    for (const char* name :
         {"Anrede", "Nation", "Sprache", "Benutzer", "FuehrenderAnsprechpartner", "LieferadresseUIDNR", "Nation_Postfach",
          "Postleitzahl", "Postleitzahl_PF", "Interessent", "Kunde", "Lieferant", "Adresse_Banken", "Adresse_Banken_Code",
          "Ansprechpartner", "Ansprechpartner_Abteilung", "Ansprechpartner_Name", "Ansprechpartner_AdresseFavoriten",
          "Kunden_Lief", "Adresse_UIDNR", "Adresse_UIDNR_UID_Nummer", "Konten", "Lieferadr_Adresse",
          "Lieferadr_Adresse_Kunde_Adresse_ID", "Lieferadr_Kunde", "Lieferadr_Kunde_Zugeordnete_Liefadressen",
          "Lieferadr_Kunde_Adresse_ID", "Ausgabe_Adresse", "Ausgabe_Adresse_Adresse_Ausgabemedium", "Notizen",
          "Notizen_Wiedervorlagedatum", "Notizen_Adressart", "Notizen_Code", "Standorte"}) {
        SCOPED_TRACE(name);
        const TPropInfo* p = GetPublishedPropInfo(TAdresse::StaticClass(), QString::fromLatin1(name));
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(GetObjProp(TInstance(a.get()), p).AsObject(), nullptr) << "nothing related yet";
    }
    // Inserted after every list has been read as empty: the property has to look again and not
    // repeat its earlier answer.
    auto ap = qktest::MandantTestDb::Insert<TBaseAnsprechpartner>([&](TBaseAnsprechpartner& r) {
        r.fAdresse_ID = a->fID;
        r.SNachname(QStringLiteral("Maier"));
    });
    const TPropInfo* p = GetPublishedPropInfo(TAdresse::StaticClass(), QStringLiteral("Ansprechpartner_Name"));
    ASSERT_NE(p, nullptr);
    auto* erster = static_cast<TBaseAnsprechpartner*>(GetObjProp(TInstance(a.get()), p).AsObject());
    ASSERT_NE(erster, nullptr);
    EXPECT_EQ(int32_t(erster->fID), int32_t(ap->fID));
}

} // namespace
