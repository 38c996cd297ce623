// Countries, languages, postcodes and VAT rates over a real client database: EU membership at a
// date, translated names and their removal, and the VAT rate of a country and percentage.

#include "datamodel/records/DMandantKlGeo.h"

#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlEinst.h"

#include "FremdtextHelfer.h"
#include "MandantFixture.h"
#include "RelationenHelfer.h"

namespace {

// Each test gets the client database of MandantFixture and the helpers below. The inserting
// helpers report a failure through EXPECT, so a test goes on after a failed insert and may show
// follow-up failures.
class Geo : public MandantFixture {
protected:
    // The settings and the display language are globals that outlive a test.
    // NameInTheDisplayLanguage points AnzeigeSprache at a local variable, so without the reset the
    // next test would start with a dangling pointer.
    void TearDown() override
    {
        FreeMandantEinstellungen();
        AnzeigeSprache = nullptr;
        MandantFixture::TearDown();
    }

    // The returned id is what translations, VAT rates and lies() use to refer to the country. It
    // is read after the insert, from the same record.
    int32_t nation(const QString& code, const QString& iso, bool eu = true, const QString& bez = QString())
    {
        TNation n;
        n.Init();
        n.SCode(code);
        n.SISO_Code(iso);
        n.SBezeichnung(bez);
        n.fEU_Land = eu;
        EXPECT_EQ(einfuegen(n), 0);
        return n.fID;
    }
    // A rate carries its country twice, as id and as code, and both arguments have to belong to
    // the same country. The percentage is passed as a Currency and not as a plain number.
    void mwst(const QString& nationCode, int32_t nationId, int32_t code, Currency prozent)
    {
        TMwstProzent m;
        m.Init();
        m.fCode = code;
        m.fNation_ID = nationId;
        m.SNation_Code(nationCode);
        m.fProzentsatz = prozent;
        EXPECT_EQ(einfuegen(m), 0);
    }
    // The scan uses a record of its own, so a test's TMwstProzent keeps its position. Comparing
    // the count before and after a call tells a rate that was found from one that was inserted.
    int anzahlMwst()
    {
        TBaseMwstProzent m;
        int n = 0;
        m.GetPB()->SetStatusFilter({9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
            ++n;
        return n;
    }
    // Reads the row into a new object, so tests work on what was stored and not on the object that
    // wrote it. The id must belong to an existing row, as the status of the read is not passed on.
    static std::unique_ptr<TNation> lies(int32_t id)
    {
        auto n = std::make_unique<TNation>();
        n->SetKeyID(id);
        n->GetPB()->Curr();
        return n;
    }
};

TEST_F(Geo, EuMembershipAtADate)
{
    // The rows sit on both sides of a boundary day: PL is outside on 30 April 2004 and inside on 1
    // May, GB is inside on 31 December 2020 and outside the day after. The EU flag is a
    // precondition: PL without it stays outside even in 2010. AT is expected inside in 1990, so
    // for a flagged AT no entry date is applied.
    struct Fall {
        const char* iso;
        bool eu;
        TDateTime datum;
        bool erwartet;
    } faelle[] = {
        {"PL", true, datum(2004, 4, 30), false},
        {"PL", true, datum(2004, 5, 1), true},
        {"CY", true, datum(2004, 4, 30), false},
        {"RO", true, datum(2006, 12, 31), false},
        {"BG", true, datum(2007, 1, 1), true},
        {"AT", true, datum(1990, 1, 1), true},
        {"GB", true, datum(2020, 12, 31), true},
        {"GB", true, datum(2021, 1, 1), false},
        {"CH", false, datum(2020, 1, 1), false},
        {"PL", false, datum(2010, 1, 1), false},
    };
    for (const Fall& f : faelle) {
        // A new record for each row keeps the flag and code of one case out of the next. Nothing
        // is inserted; the answer comes from the fields set here and the date passed in.
        TNation n;
        n.Init();
        n.SISO_Code(QString::fromLatin1(f.iso));
        n.fEU_Land = f.eu;
        EXPECT_EQ(n.EU_LandDatum(f.datum), f.erwartet) << f.iso << " " << f.datum.Value();
    }
}

TEST_F(Geo, BrexitDateComesFromTheClientSettings)
{
    // The settings object has to exist before MandantDivEinstellung is used; TearDown() frees it
    // again.
    CreateMandantEinstellungen();
    MandantDivEinstellung->SBrexitDate(datum(2020, 2, 1));
    TNation gb;
    gb.Init();
    gb.SISO_Code(QStringLiteral("GB"));
    gb.fEU_Land = true;
    // The set date is the first day outside the EU, not the last one inside: with 1 February 2020,
    // 31 January still counts. The date of the settings replaces the 1 January 2021 that the table
    // above expects.
    EXPECT_TRUE(gb.EU_LandDatum(datum(2020, 1, 31)));
    EXPECT_FALSE(gb.EU_LandDatum(datum(2020, 2, 1)));
}

TEST_F(Geo, NameInTheDisplayLanguage)
{
    const int32_t id = nation(QStringLiteral("A"), QStringLiteral("AT"), true, QStringLiteral("Österreich"));
    // The translation hangs on the country only through the kind fsNationBez and the id, so the id
    // must be the one the insert returned.
    fremdtexttest::Einfuegen(fsNationBez, id, QStringLiteral("EN"), QStringLiteral("Austria"));
    auto np = lies(id);
    TNation& n = *np;
    EXPECT_EQ(n.LBezeichnungInSprache(), QStringLiteral("Österreich")); // no language chosen

    // Neither language is inserted; their code is all that is set for the lookup. Both must
    // outlive the calls below, as the global and the record only hold pointers to them.
    TBaseSprache en, fr;
    en.SSprache(QStringLiteral("EN"));
    fr.SSprache(QStringLiteral("FR"));
    // French is chosen but only an English text exists, so the country's own name has to come back
    // rather than an empty string.
    AnzeigeSprache = &fr;
    EXPECT_EQ(n.LBezeichnungInSprache(), QStringLiteral("Österreich")); // no translation
    // The record's own language goes before the global one: AnzeigeSprache still points to French
    // here, and yet the English text is returned.
    n.fAnzeigeSprache = &en;
    EXPECT_EQ(n.LBezeichnungInSprache(), QStringLiteral("Austria"));
}

TEST_F(Geo, RemovingACountryRemovesOnlyItsOwnTranslations)
{
    const int32_t id = nation(QStringLiteral("A"), QStringLiteral("AT"));
    const int32_t andere = nation(QStringLiteral("D"), QStringLiteral("DE"));
    fremdtexttest::Einfuegen(fsNationBez, id, QStringLiteral("EN"), QStringLiteral("Austria"));
    fremdtexttest::Einfuegen(fsNationBez, id, QStringLiteral("FR"), QStringLiteral("Autriche"));
    // This text has the country's id but the kind of another table. Ids are only unique within a
    // table, so a removal that looked at the id alone would take it too.
    fremdtexttest::Einfuegen(fsVersandartBez, id, QStringLiteral("EN"), QStringLiteral("Parcel"));
    fremdtexttest::Einfuegen(fsNationBez, andere, QStringLiteral("EN"), QStringLiteral("Germany"));

    auto np = lies(id);
    TNation& n = *np;
    n.GetPB()->Remove();
    // Stops the test if the removal was refused, since the counts below say something only after a
    // successful one. Of the four texts two must go, and the one of the other kind and the one of
    // the other country must stay.
    ASSERT_EQ(n.GetPB()->status(), 0);
    EXPECT_EQ(fremdtexttest::Anzahl(fsNationBez, id), 0);
    EXPECT_EQ(fremdtexttest::Anzahl(fsVersandartBez, id), 1);
    EXPECT_EQ(fremdtexttest::Anzahl(fsNationBez, andere), 1);
}

TEST_F(Geo, IdTexts)
{
    // Neither record is inserted, so the texts are built from the fields in memory alone. They are
    // compared as a whole, quotes and blanks included.
    TNation n;
    n.Init();
    n.SBezeichnung(QStringLiteral("Österreich"));
    n.SCode(QStringLiteral("A"));
    n.SISO_Code(QStringLiteral("AT"));
    EXPECT_EQ(n.IdText(), QStringLiteral("Nation 'Österreich' Code: 'A' ISO-Code: 'AT'"));
    TSprache s;
    s.Init();
    s.SBezeichnung(QStringLiteral("Deutsch"));
    EXPECT_EQ(s.IdText(), QStringLiteral("Sprache 'Deutsch'"));
}

TEST_F(Geo, VatRateOfACountryIsFoundOrInsertedWithTheNextCode)
{
    const int32_t at = nation(QStringLiteral("A"), QStringLiteral("AT"));
    const int32_t de = nation(QStringLiteral("D"), QStringLiteral("DE"));
    const int32_t ch = nation(QStringLiteral("CH"), QStringLiteral("CH"), false);
    // Austria has the codes 1 and 2, Germany only 7 and Switzerland none. The 7 is there to show
    // that codes are counted per country: counted over the whole table, the next one would be 8.
    mwst(QStringLiteral("A"), at, 1, Currency::FromRaw(200000));
    mwst(QStringLiteral("A"), at, 2, Currency::FromRaw(100000));
    mwst(QStringLiteral("D"), de, 7, Currency::FromRaw(190000));
    auto nAt = lies(at), nCh = lies(ch);

    // The same record serves all three calls, and after each it must stand on the rate that was
    // found or inserted.
    TMwstProzent m;
    // This percentage exists for Austria, so its code 2 is loaded and the table keeps its three
    // rows.
    EXPECT_TRUE(m.LadeNationProzentsatz(nAt.get(), Currency::FromRaw(100000)));
    EXPECT_EQ(m.fCode, 2);
    EXPECT_EQ(anzahlMwst(), 3);

    // No Austrian rate has this percentage, so a row is inserted with the highest Austrian code
    // plus one, 2 + 1 = 3. The new row must also carry the country's id and code, which the checks
    // below read back.
    EXPECT_TRUE(m.LadeNationProzentsatz(nAt.get(), Currency::FromRaw(130000)));
    EXPECT_EQ(m.fCode, 3);
    EXPECT_EQ(m.fNation_ID, at);
    EXPECT_EQ(m.LNation_Code(), QStringLiteral("A"));
    EXPECT_EQ(Currency(m.fProzentsatz), Currency::FromRaw(130000));
    EXPECT_EQ(anzahlMwst(), 4);

    // A country without any rate starts at code 1, although other countries already use that code.
    EXPECT_TRUE(m.LadeNationProzentsatz(nCh.get(), Currency::FromRaw(77000)));
    EXPECT_EQ(m.fCode, 1);
    EXPECT_EQ(anzahlMwst(), 5);
}

TEST_F(Geo, PostcodeRelationsOverCountryCodePostcodeAndPlace)
{
    // Insert() fills the record through the lambda and hands back the stored object, whose id the
    // later checks compare.
    auto at = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) { n.SCode(QStringLiteral("A")); });
    auto wien = qktest::MandantTestDb::Insert<TPostleitzahl>([&](TPostleitzahl& p) {
        p.SNation(at.get());
        p.SPlz(QStringLiteral("1010"));
        p.SOrt(QStringLiteral("Wien"));
    });
    auto graz = qktest::MandantTestDb::Insert<TPostleitzahl>([&](TPostleitzahl& p) {
        p.SNation(at.get());
        p.SPlz(QStringLiteral("8010"));
        p.SOrt(QStringLiteral("Graz"));
    });
    // This postcode is never inserted and all its key parts are empty. It stands for the case
    // where empty parts must not match the empty parts of other rows.
    TPostleitzahl leerObj;
    leerObj.Init();
    TPostleitzahl* leer = &leerObj;

    auto bank = qktest::MandantTestDb::Insert<TBank>([&](TBank& b) {
        // Setting the country by object stores its id and its code together, as the first two
        // checks on the bank show.
        b.SNation(at.get());
        b.fCode = 1;
        b.SPostleitzahl(wien.get());
    });
    EXPECT_EQ(int32_t(bank->fNation_ID), at->fID);
    EXPECT_EQ(bank->LNation_Code(), QStringLiteral("A"));
    EXPECT_EQ(bank->LPlz(), QStringLiteral("1010"));
    EXPECT_EQ(bank->LOrt(), QStringLiteral("Wien"));
    ASSERT_NE(bank->LPostleitzahl(), nullptr);
    EXPECT_EQ(int32_t(bank->LPostleitzahl()->fID), wien->fID);
    // A bank without any address part has no postcode; the postcode without any part has no
    // bank, even though this bank's key is empty too.
    auto ohne = qktest::MandantTestDb::Insert<TBank>([](TBank& b) { b.fCode = 2; });
    EXPECT_EQ(ohne->LPostleitzahl(), nullptr);

    auto vertreter = qktest::MandantTestDb::Insert<TVertreter>([&](TVertreter& v) {
        v.fCode = 1;
        v.SMatchcode(QStringLiteral("MAIER"));
        // No country is set on this record separately; setting the postcode alone is enough for
        // LPostleitzahl() to find Graz again.
        v.SPostleitzahl(graz.get());
    });
    ASSERT_NE(vertreter->LPostleitzahl(), nullptr);
    EXPECT_EQ(int32_t(vertreter->LPostleitzahl()->fID), graz->fID);
    // Only the object in memory changes, as no Update() follows. The stored row keeps its
    // postcode, which is why graz->LVertreter() further down still finds this record.
    vertreter->SPostleitzahl(nullptr);
    EXPECT_EQ(vertreter->LPlz(), QString());
    EXPECT_EQ(vertreter->LPostleitzahl(), nullptr);

    // The same relations from the other side: each postcode must reach the row with its own
    // address and give null for the kind of row it has none of.
    ASSERT_NE(wien->LBanken(), nullptr);
    EXPECT_EQ(int32_t(wien->LBanken()->fID), bank->fID);
    EXPECT_EQ(wien->LVertreter(), nullptr);
    ASSERT_NE(graz->LVertreter(), nullptr);
    EXPECT_EQ(int32_t(graz->LVertreter()->fID), vertreter->fID);
    EXPECT_EQ(graz->LBanken(), nullptr);
    EXPECT_EQ(leer->LBanken(), nullptr);
    EXPECT_EQ(leer->LFinanzaemter(), nullptr);
    EXPECT_EQ(leer->LFirmen(), nullptr);
    EXPECT_EQ(leer->LVertreter(), nullptr);
}

} // namespace

namespace {

// Adds nothing to Geo; a class of its own gives the tests of the property relations a suite name
// of their own.
class GeoRelationen : public Geo { };

TEST_F(GeoRelationen, CountryPropertiesReachItsRowsAndStoreItsLanguageAndCurrency)
{
    const QStringList namen = relationentest::Namen(TNation::StaticClass());
    // The names are compared with their order, so adding, renaming or moving a property of TNation
    // means changing this list. The loop below also relies on Interne_Zuordnung being first.
    EXPECT_EQ(namen,
              QStringList({"Interne_Zuordnung", "Adressen", "AdressenPF", "Adresse_Banken", "Kontakte", "KontaktePF", "Banken",
                           "Finanzaemter", "Firmen", "FirmenInland", "Hausbanken", "Hausfinanzaemter", "StVertHausfinanzaemter",
                           "Kalender", "Kunden", "Lieferanten", "Adresse_UIDNR", "Mwst_Prozente", "Sprache", "Waehrung",
                           "Postleitzahlen", "Vertreter", "Fremdsprachentext", "UVA_Detail", "Lieferart_Nation_Nation",
                           "Lieferart_Bestimmung_Nation", "EAOPHeader_R_Nation", "EAOPHeader_L_Nation",
                           "EAOPHeader_Mwst_Nation", "Konto_Bewegung_Mwst_Nation", "Konto_Bewegung_OeNB_Leistungsnation",
                           "Mwst_Sammelkonten", "Sachkonto_OeNB_Leistungsnation", "Spender_Nation",
                           "ZahlungseingangOP_Mwst_Nation", "BezeichnungInSprache"}));
    auto n = lies(nation(QStringLiteral("A"), QStringLiteral("AT"), true, QStringLiteral("Österreich")));
    auto en = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& s) { s.SSprache(QStringLiteral("EN")); });
    auto eur = qktest::MandantTestDb::Insert<TBaseWaehrung>([](TBaseWaehrung& w) { w.fCode = 1; });
    // Writing a relation by its property name puts the id of the passed object into the matching
    // field at once; the row itself changes only with Update().
    relationentest::Schreiben(*n, QStringLiteral("Sprache"), en.get());
    relationentest::Schreiben(*n, QStringLiteral("Waehrung"), eur.get());
    EXPECT_EQ(int32_t(n->fSprache_ID), int32_t(en->fID));
    EXPECT_EQ(int32_t(n->fWaehrung_ID), int32_t(eur->fID));
    n->GetPB()->Update();
    ASSERT_EQ(n->GetPB()->status(), 0);
    EXPECT_EQ(relationentest::Gelesen(*n, QStringLiteral("Sprache")), int32_t(en->fID));
    EXPECT_EQ(relationentest::Gelesen(*n, QStringLiteral("Waehrung")), int32_t(eur->fID));
    // Writing null sets the id to 0 in memory. The language stays set, so it cannot be among the
    // lists expected to be empty.
    relationentest::Schreiben(*n, QStringLiteral("Waehrung"), nullptr);
    EXPECT_EQ(int32_t(n->fWaehrung_ID), 0);

    // Every list but the translations and the name starts empty.
    const int32_t id = n->fID;
    // mid(1) leaves out Interne_Zuordnung, which leads to an enumeration value and not to a row.
    // It is checked at the end of the test.
    for (const QString& name : namen.mid(1))
        if (name != QLatin1String("Sprache") && name != QLatin1String("Waehrung") && name != QLatin1String("BezeichnungInSprache"))
            EXPECT_EQ(relationentest::Gelesen(*n, name), 0) << name.toStdString();
    mwst(QStringLiteral("A"), id, 1, Currency(20));
    // The customer gets address id 931, and that is the number read back through Kunden below. No
    // supplier was inserted, so Lieferanten must remain empty.
    qktest::MandantTestDb::Insert<TBaseKunde>([&](TBaseKunde& k) { k.fAdresse_ID = 931; k.SKtonr(QStringLiteral("931")); k.fMwst_Nation_ID = id; });
    auto tag = qktest::MandantTestDb::Insert<TBaseKalender>([&](TBaseKalender& k) { k.fNation_ID = id; k.SDatum(datum(2026, 12, 25)); });
    auto pf = qktest::MandantTestDb::Insert<TBaseAdresse>([&](TBaseAdresse& a) { a.SNummer(QStringLiteral("1")), a.fNationID_Postfach = id; });
    EXPECT_NE(relationentest::Gelesen(*n, QStringLiteral("Mwst_Prozente")), 0);
    EXPECT_EQ(relationentest::Gelesen(*n, QStringLiteral("Kunden")), 931);
    EXPECT_EQ(relationentest::Gelesen(*n, QStringLiteral("Lieferanten")), 0);
    EXPECT_EQ(relationentest::Gelesen(*n, QStringLiteral("Kalender")), int32_t(tag->fID));
    EXPECT_EQ(relationentest::Gelesen(*n, QStringLiteral("AdressenPF")), int32_t(pf->fID));
    EXPECT_EQ(relationentest::Gelesen(*n, QStringLiteral("Adressen")), 0) << "the post-box country only";
    EXPECT_EQ(GetStrProp(TInstance(n.get()), relationentest::Eigenschaft(*n, QStringLiteral("BezeichnungInSprache"))),
              QStringLiteral("Österreich"));
    // The cast is valid only for this property, whose object is a TDDEnum and not a record. A
    // country for which nothing was chosen is expected to give lrKeine.
    auto* regel = static_cast<TDDEnum*>(relationentest::Objekt(*n, QStringLiteral("Interne_Zuordnung")));
    ASSERT_NE(regel, nullptr);
    EXPECT_EQ(regel->GetOrdinal(), int32_t(lrKeine));
}

TEST_F(GeoRelationen, LanguageListsItsInvoiceTextsByFormAndKind)
{
    EXPECT_EQ(relationentest::Namen(TSprache::StaticClass()),
              QStringList({"Adressen", "Anreden", "Formulare", "Nationen", "Fremdsprachentext", "Rechnung_Text",
                           "Rechnung_Text_Formular_Code_Art", "EAOPHeader_Sprache", "Mahnung_Texte", "Spender_Sprache"}));
    auto de = qktest::MandantTestDb::Insert<TSprache>([](TSprache& s) { s.SSprache(QStringLiteral("DE")); });
    auto en = qktest::MandantTestDb::Insert<TSprache>([](TSprache& s) { s.SSprache(QStringLiteral("EN")); });
    // Without rows the relation gives null rather than an empty record.
    EXPECT_EQ(de->LRechnung_Text_Formular_Code_Art(), nullptr);
    // The rows go in unsorted and with one English row among them: 2/1, then English 1/0, then
    // 1/3, 2/0 and 1/0. The expected 1/0, 1/3, 2/0, 2/1 therefore shows both the order by form and
    // kind and the restriction to German.
    for (const auto& [sprache, formular, art] : {std::tuple {de->fID, 2, 1}, {en->fID, 1, 0}, {de->fID, 1, 3}, {de->fID, 2, 0}, {de->fID, 1, 0}})
        qktest::MandantTestDb::Insert<TBaseRechnungText>([&, sprache = sprache, formular = formular, art = art](TBaseRechnungText& t) {
            t.fSprache_ID = sprache;
            t.fFormular_Code = formular;
            t.fArt = art;
        });
    QStringList reihe;
    auto* t = static_cast<TBaseRechnungText*>(relationentest::Objekt(*de, QStringLiteral("Rechnung_Text_Formular_Code_Art")));
    ASSERT_NE(t, nullptr);
    // The object already stands on its first row, so the loop starts without First(), and Next()
    // must keep to the language and the order. A status other than 0 ends the list.
    for (; t->GetPB()->status() == 0; t->GetPB()->Next())
        reihe << QStringLiteral("%1/%2").arg(int32_t(t->fFormular_Code)).arg(int32_t(t->fArt));
    EXPECT_EQ(reihe, QStringList({"1/0", "1/3", "2/0", "2/1"}));
    auto nation = qktest::MandantTestDb::Insert<TBaseNation>([&](TBaseNation& n) { n.SCode(QStringLiteral("GB")), n.fSprache_ID = en->fID; });
    EXPECT_EQ(relationentest::Gelesen(*en, QStringLiteral("Nationen")), int32_t(nation->fID));
    EXPECT_EQ(relationentest::Gelesen(*de, QStringLiteral("Nationen")), 0);
}

TEST_F(GeoRelationen, PostcodeCalendarAndVatRateStoreTheCountryWithItsCode)
{
    EXPECT_EQ(relationentest::Namen(TPostleitzahl::StaticClass()),
              QStringList({"Banken", "Finanzaemter", "Firmen", "Vertreter", "Nation"}));
    EXPECT_EQ(relationentest::Namen(TKalender::StaticClass()), QStringList({"Nation"}));
    EXPECT_EQ(relationentest::Namen(TMwstProzent::StaticClass()),
              QStringList({"Hausfinanzaemter", "Nation", "Artikel", "Sachkonto"}));
    auto at = lies(nation(QStringLiteral("A"), QStringLiteral("AT")));
    TPostleitzahl p;
    TKalender k;
    TMwstProzent m;
    // The three types are handled through their common base class, so the country is written by
    // property name alone. Each must take over the code as well as the id, which the checks after
    // the loop confirm.
    for (TRecord* r : std::initializer_list<TRecord*> {&p, &k, &m}) {
        r->Init();
        relationentest::Schreiben(*r, QStringLiteral("Nation"), at.get());
    }
    EXPECT_EQ(p.LNation_Code(), QStringLiteral("A"));
    EXPECT_EQ(k.LNation_Code(), QStringLiteral("A"));
    EXPECT_EQ(m.LNation_Code(), QStringLiteral("A"));
    p.SPlz(QStringLiteral("1010"));
    p.SOrt(QStringLiteral("Wien"));
    k.SDatum(datum(2026, 1, 1));
    m.fCode = 1;
    for (TRecord* r : std::initializer_list<TRecord*> {&p, &k, &m}) {
        ASSERT_EQ(einfuegen(*r), 0);
        EXPECT_EQ(relationentest::Gelesen(*r, QStringLiteral("Nation")), int32_t(at->fID));
    }
    // Checked before the bank exists, so the later hit can only come from the row inserted in
    // between.
    EXPECT_EQ(relationentest::Gelesen(p, QStringLiteral("Banken")), 0);
    // The bank knows nothing of the postcode's id: country code, postcode and place are the same
    // texts as in p, and these link the two. The account further down is linked by the id of the
    // rate instead.
    auto bank = qktest::MandantTestDb::Insert<TBaseBank>([](TBaseBank& b) {
        b.SNation_Code(QStringLiteral("A"));
        b.SPlz(QStringLiteral("1010"));
        b.SOrt(QStringLiteral("Wien"));
    });
    EXPECT_EQ(relationentest::Gelesen(p, QStringLiteral("Banken")), int32_t(bank->fID));
    EXPECT_EQ(relationentest::Gelesen(m, QStringLiteral("Sachkonto")), 0);
    auto konto = qktest::MandantTestDb::Insert<TBaseSachkonto>([&](TBaseSachkonto& s) { s.SKtonr(QStringLiteral("2500")), s.fMwst_Prozent_ID = m.fID; });
    EXPECT_EQ(relationentest::Gelesen(m, QStringLiteral("Sachkonto")), int32_t(konto->fID));
}

} // namespace
