// The code tables of business partners and the document types over a real client database:
// translated names of shipping kinds and delivery terms, the removal of their own translations
// only, identification texts and the codes of document types.

#include "datamodel/records/DMandantKlCodes.h"

#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlMandantInfo.h"

#include "FremdtextHelfer.h"
#include "MandantFixture.h"
#include "RelationenHelfer.h"

#include "base/utils/MinMax.h"

#include <functional>
#include <vector>

#include <type_traits>

namespace {

// Fixture for names, codes and numbering of the code tables. The display language is shared by all
// records and tests point it at a local language record, so it is reset after each test. Document
// types are created through belegart, which returns the key of the stored row.
class Codes : public MandantFixture {
protected:
    void TearDown() override
    {
        AnzeigeSprache = nullptr;
        MandantFixture::TearDown();
    }
    int32_t belegart(int32_t code, const QString& bez, bool numerisch = false)
    {
        TBelegart b;
        b.Init();
        b.fCode = code;
        b.SBezeichnung(bez);
        b.fBelegnummerNumerisch = numerisch;
        EXPECT_EQ(einfuegen(b), 0);
        return b.fID;
    }
};

TEST_F(Codes, DeliveryTermNameInTheLanguage)
{
    TLieferbedingung l;
    l.Init();
    l.fCode = 1;
    l.SBezeichnung(QStringLiteral("frei Haus"));
    ASSERT_EQ(einfuegen(l), 0);
    // A translation is found by kind of text, key of the record and language together. The second
    // row has the same key but belongs to the shipping kinds, so it tests that the kind is part of
    // the search.
    fremdtexttest::Einfuegen(fsLieferbedingungBez, l.fID, QStringLiteral("EN"), QStringLiteral("free delivery"));
    fremdtexttest::Einfuegen(fsVersandartBez, l.fID, QStringLiteral("FR"), QStringLiteral("colis"));

    EXPECT_EQ(l.LBezeichnungInSprache(), QStringLiteral("frei Haus")); // no language at all
    TBaseSprache en, fr;
    en.SSprache(QStringLiteral("EN"));
    fr.SSprache(QStringLiteral("FR"));
    // The language of the record itself, held as a pointer to a local. If the kind were ignored,
    // the French shipping text "colis" would come back; instead the record's own name is the
    // fallback.
    l.fSprache = &fr; // only a shipping-kind text in French
    EXPECT_EQ(l.LBezeichnungInSprache(), QStringLiteral("frei Haus"));
    l.fSprache = nullptr;
    // With no language of its own the record follows the display language, and for that a matching
    // English text exists.
    AnzeigeSprache = &en;
    EXPECT_EQ(l.LBezeichnungInSprache(), QStringLiteral("free delivery"));
}

TEST_F(Codes, RemovingAShippingKindRemovesOnlyItsOwnTranslations)
{
    TVersandart v;
    v.Init();
    v.fCode = 1;
    v.SBezeichnung(QStringLiteral("Post"));
    ASSERT_EQ(einfuegen(v), 0);
    // Two translations belong to the shipping kind. The other two differ from them in one part of
    // the key each, the kind of text or the record, and have to survive.
    fremdtexttest::Einfuegen(fsVersandartBez, v.fID, QStringLiteral("EN"), QStringLiteral("Mail"));
    fremdtexttest::Einfuegen(fsVersandartBez, v.fID, QStringLiteral("IT"), QStringLiteral("Posta"));
    fremdtexttest::Einfuegen(fsLieferbedingungBez, v.fID, QStringLiteral("EN"), QStringLiteral("ex works"));
    fremdtexttest::Einfuegen(fsVersandartBez, v.fID + 1, QStringLiteral("EN"), QStringLiteral("Courier"));

    // The translations are removed together with the record; left behind, they would be attached
    // to any later record that got the same key.
    v.GetPB()->Remove();
    ASSERT_EQ(v.GetPB()->status(), 0);
    EXPECT_EQ(fremdtexttest::Anzahl(fsVersandartBez, v.fID), 0);
    EXPECT_EQ(fremdtexttest::Anzahl(fsLieferbedingungBez, v.fID), 1);
    EXPECT_EQ(fremdtexttest::Anzahl(fsVersandartBez, v.fID + 1), 1);
}

TEST_F(Codes, IdTexts)
{
    // None of these records is inserted: the text is built from the fields in memory. It consists
    // of the German name of the table and the name in quotes; the representative shows its match
    // code instead.
    TGebiet g;
    g.Init();
    g.SBezeichnung(QStringLiteral("Wien"));
    TGruppe gr;
    gr.Init();
    gr.SBezeichnung(QStringLiteral("Handel"));
    TTour t;
    t.Init();
    t.SBezeichnung(QStringLiteral("Nord"));
    TVersandart v;
    v.Init();
    v.SBezeichnung(QStringLiteral("Post"));
    TLieferbedingung l;
    l.Init();
    l.SBezeichnung(QStringLiteral("ab Werk"));
    TVertreter ve;
    ve.Init();
    ve.SMatchcode(QStringLiteral("MAIER"));
    TBranche b;
    b.Init();
    b.SBezeichnung(QStringLiteral("Bau"));
    EXPECT_EQ(g.IdText(), QStringLiteral("Gebiet 'Wien'"));
    EXPECT_EQ(gr.IdText(), QStringLiteral("Gruppe 'Handel'"));
    EXPECT_EQ(t.IdText(), QStringLiteral("Tour 'Nord'"));
    EXPECT_EQ(v.IdText(), QStringLiteral("Versandart 'Post'"));
    EXPECT_EQ(l.IdText(), QStringLiteral("Lieferbedingung 'ab Werk'"));
    EXPECT_EQ(ve.IdText(), QStringLiteral("Vertreter 'MAIER'"));
    EXPECT_EQ(b.IdText(), QStringLiteral("Branche 'Bau'"));
}

TEST_F(Codes, NextCodeOfDocumentTypes)
{
    TBelegart neu;
    neu.Init();
    // An empty table starts at 1.
    EXPECT_EQ(neu.LNextCode(), 1);
    belegart(3, QStringLiteral("ER"));
    belegart(7, QStringLiteral("AR"));
    // The next code is the highest one plus one, 7 + 1 = 8; the gap from 4 to 6 is not filled.
    EXPECT_EQ(neu.LNextCode(), 8);

    // A wish is kept if the code is free. If it is taken, the code of the type with the same name
    // is used, and failing that the next code. The records are not inserted, so every case sees
    // the codes 3 and 7 alone.
    struct Fall {
        int32_t wunsch;
        const char* bez;
        int32_t erwartet;
    } faelle[] = {
        {5, "XX", 5}, // free
        {3, "AR", 7}, // taken; a type of this name has code 7
        {3, "KA", 8}, // taken; no type of this name
    };
    for (const Fall& f : faelle) {
        TBelegart b;
        b.Init();
        // The name has to be set before the code, because SNextCode looks it up when the wished
        // code is taken.
        b.SBezeichnung(QString::fromLatin1(f.bez));
        b.SNextCode(f.wunsch);
        EXPECT_EQ(b.fCode, f.erwartet) << f.wunsch << " " << f.bez;
    }
}

TEST_F(Codes, UpdateNotesASwitchOfTheNumbering)
{
    const int32_t id = belegart(1, QStringLiteral("ER"), true);
    TBelegart b;
    b.SetKeyID(id);
    b.GetPB()->Curr();
    // A change of another field, so the update must not report a switch of the numbering.
    b.SBeschreibung(QStringLiteral("Eingangsrechnungen"));
    b.GetPB()->Update();
    ASSERT_EQ(b.GetPB()->status(), 0);
    EXPECT_FALSE(b.fChangeBelgenummer);
    // The stored row says numeric, the record no longer does; this difference is what the update
    // notes in the flag.
    b.fBelegnummerNumerisch = false;
    b.GetPB()->Update();
    ASSERT_EQ(b.GetPB()->status(), 0);
    EXPECT_TRUE(b.fChangeBelgenummer);
}

TEST_F(Codes, PlainFormOfAStoredDocumentNumber)
{
    // The highest character of the collation is taken from the code and not written out, since it
    // serves as a second padding character besides '#'.
    const QChar hoechstes = MaxACSString().at(0);
    // Only padding in front is removed. "#####12" becomes "12", while the '#' inside "A#1" and a
    // highest character at the end belong to the number and stay.
    const std::pair<QString, QString> faelle[] = {
        {"", ""},
        {"#####12", "12"},
        {"12", "12"},
        {"A#1", "A#1"},
        {QString(3, hoechstes) + "AB", "AB"},
        {"AB" + QString(hoechstes), "AB" + QString(hoechstes)},
    };
    for (const auto& [gespeichert, klar] : faelle)
        EXPECT_EQ(BelegnummerKlartext(gespeichert), klar) << gespeichert.toStdString();
}

TEST_F(Codes, SwitchingTheNumberingRewritesTheHeadersOfTheType)
{
    const int32_t er = belegart(1, QStringLiteral("ER"), true);
    const int32_t ar = belegart(2, QStringLiteral("AR"), true);
    // Inserts a voucher header of the given type with the number exactly as passed, padded or not,
    // and returns its key.
    auto kopf = [](int32_t belegart, const QString& nummer) {
        return qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
                   h.fBelegart_ID = belegart;
                   h.SBelegnummer_Alt(nummer);
               })
            ->fID;
    };
    // One padded and one plain number of the type, and a padded number of another type that must
    // not be touched.
    const int32_t gepolstert = kopf(er, QStringLiteral("#####12"));
    const int32_t klar = kopf(er, QStringLiteral("13"));
    const int32_t fremd = kopf(ar, QStringLiteral("#####14"));
    std::vector<QString> geschrieben;
    std::vector<int> anzeige;
    // The writer already has a value outside this test, so it is saved and put back. The progress
    // display is simply cleared afterwards.
    const auto schreiberVorher = BelegartBelegnummerSchreiben;
    // Records the number handed over and sets it on the header in memory only. That the new number
    // is found in the database later shows that DoChangeBelegnummer stores the header after this
    // call.
    BelegartBelegnummerSchreiben = [&](TBaseJournalHeader& h, const QString& nr) {
        geschrieben.push_back(nr);
        h.SBelegnummer_Alt(nr);
    };
    // Takes the place of the progress display; the text must be the same on each call, and the
    // counter values are collected.
    BelegartWarteanzeige = [&](const QString& text, int n) {
        EXPECT_EQ(text, QStringLiteral("Belegnummer wird umsortiert!"));
        anzeige.push_back(n);
    };
    TBelegart b;
    b.SetKeyID(er);
    b.GetPB()->Curr();
    b.DoChangeBelegnummer();
    BelegartBelegnummerSchreiben = schreiberVorher;
    BelegartWarteanzeige = nullptr;

    // "13" has no padding and is still passed to the writer, so both headers of the type count.
    EXPECT_EQ(geschrieben.size(), 2u) << "only the headers of the type are visited";
    // Two headers cause a single call of the display, with the counter at 0.
    EXPECT_EQ(anzeige, std::vector<int>{0});
    // Reads the header again by its key, so the comparison is with what was stored.
    auto nummer = [](int32_t id) {
        TBaseJournalHeader h;
        h.SetKeyID(id);
        h.GetPB()->Curr();
        return h.LBelegnummer_Alt();
    };
    EXPECT_EQ(nummer(gepolstert), QStringLiteral("12"));
    EXPECT_EQ(nummer(klar), QStringLiteral("13"));
    EXPECT_EQ(nummer(fremd), QStringLiteral("#####14"));
}

} // namespace

namespace {

// Fixture for the commission of a representative at an address. It creates representatives with a
// rate of their own, bare addresses, and customers or prospects at an address with two pairs of
// representative and rate. One counter supplies the codes, address numbers and account numbers.
class CodesProvision : public MandantFixture {
protected:
    int32_t vertreter(const QString& mc, int64_t provision)
    {
        TVertreter v;
        v.Init();
        v.fCode = ++code;
        v.SMatchcode(mc);
        v.fProvision = Currency::FromRaw(provision);
        EXPECT_EQ(einfuegen(v), 0);
        return v.fID;
    }
    // Returns the record and not just its key, because the commission is asked for with the
    // address object.
    std::unique_ptr<TBaseAdresse> adresse(const QString& mc)
    {
        auto a = std::make_unique<TBaseAdresse>();
        a->Init();
        a->SMatchcode(mc);
        // Number is unique; blanks are the null value of the unique GLN index.
        a->SNummer(QString::number(++code));
        a->SGLN(QString());
        EXPECT_EQ(einfuegen(*a), 0);
        return a;
    }
    template <class Partner>
    void partner(int32_t adresseId, int32_t v1, int64_t p1, int32_t v2, int64_t p2)
    {
        Partner p;
        p.Init();
        p.fAdresse_ID = adresseId;
        p.fVertreter_1_ID = v1;
        p.fProvision_1 = Currency::FromRaw(p1);
        p.fVertreter_2_ID = v2;
        p.fProvision_2 = Currency::FromRaw(p2);
        // The account number exists on this path for customers alone; for a prospect the branch is
        // discarded at compile time.
        if constexpr (std::is_same_v<Partner, TBaseKunde>) {
            // The account number is unique; blanks are the null value of the match-code index.
            p.SKtonr(QString::number(++code));
            p.SKunde_Matchcode(QString());
        }
        EXPECT_EQ(einfuegen(p), 0);
    }
    // Raised before or while each number is taken, so no value is used twice within a test, even
    // across tables.
    int32_t code = 0;
};

TEST_F(CodesProvision, CommissionForAnAddress)
{
    const int32_t maier = vertreter(QStringLiteral("MAIER"), 50000);
    const int32_t huber = vertreter(QStringLiteral("HUBER"), 40000);
    // Read back by key; all the questions below go to this one representative, whose own rate is
    // 50000.
    TVertreter v;
    v.SetKeyID(maier);
    v.GetPB()->Curr();
    ASSERT_EQ(v.GetPB()->status(), 0);

    // Without an address, and below for an address with no partner, the representative's own rate
    // applies.
    EXPECT_EQ(v.AdresseProvisionErmittlen(nullptr), Currency::FromRaw(50000));
    auto ohne = adresse(QStringLiteral("OHNE"));
    EXPECT_EQ(v.AdresseProvisionErmittlen(ohne.get()), Currency::FromRaw(50000));

    auto kunde2 = adresse(QStringLiteral("KUNDE2"));
    // The representative stands in second place, so the second rate counts: 75000, not the 10000
    // that belongs to the other one.
    partner<TBaseKunde>(kunde2->fID, huber, 10000, maier, 75000);
    EXPECT_EQ(v.AdresseProvisionErmittlen(kunde2.get()), Currency::FromRaw(75000));

    auto kunde1 = adresse(QStringLiteral("KUNDE1"));
    // The same two representatives in swapped places; now the first rate of 60000 is the right
    // one.
    partner<TBaseKunde>(kunde1->fID, maier, 60000, huber, 75000);
    EXPECT_EQ(v.AdresseProvisionErmittlen(kunde1.get()), Currency::FromRaw(60000));

    // Customer and prospect: only the prospect names this representative.
    auto beide = adresse(QStringLiteral("BEIDE"));
    partner<TBaseKunde>(beide->fID, huber, 10000, 0, 0);
    // The customer decides as soon as there is one. It does not name this representative, so the
    // own rate of 50000 applies and the 90000 of the prospect is not looked at.
    partner<TBaseInteressent>(beide->fID, maier, 90000, 0, 0);
    EXPECT_EQ(v.AdresseProvisionErmittlen(beide.get()), Currency::FromRaw(50000));

    auto interessent = adresse(QStringLiteral("INT"));
    // With no customer at the address the prospect is asked, and its second place is searched too.
    partner<TBaseInteressent>(interessent->fID, 0, 0, maier, 30000);
    EXPECT_EQ(v.AdresseProvisionErmittlen(interessent.get()), Currency::FromRaw(30000));
}

} // namespace

namespace {

// Fixture for the relations that the records publish as properties: which names a class offers,
// which row a relation reaches, and what writing one does to the key field. The helper partner
// creates one user of a code in each of the three partner tables.
class CodesRelationen : public MandantFixture {
public:
    // A prospect, a customer and a vendor (keyed by their address) that use a code through set.
    template <class Set>
    void partner(int32_t adresse, Set set)
    {
        // The three rows get the addresses adresse, adresse + 1 and adresse + 2, so the key that a
        // relation returns also tells which table it came from. The account numbers are derived
        // from the address and are therefore distinct as well.
        qktest::MandantTestDb::Insert<TBaseInteressent>([&](TBaseInteressent& r) { r.fAdresse_ID = adresse; set(r); });
        qktest::MandantTestDb::Insert<TBaseKunde>([&](TBaseKunde& r) { r.fAdresse_ID = adresse + 1; r.SKtonr(QString::number(adresse + 1)); set(r); });
        qktest::MandantTestDb::Insert<TBaseLieferant>([&](TBaseLieferant& r) { r.fAdresse_ID = adresse + 2; r.SKtonr(QString::number(adresse + 2)); set(r); });
    }
};

// Each code table lists the partners that use it, and only those.
TEST_F(CodesRelationen, EveryCodeListsThePartnersThatUseIt)
{
    // The names are compared as a list, so their order counts too.
    const QStringList partner3 = {"Interessenten", "Kunden", "Lieferanten"};
    const QStringList mitSprache = partner3 + QStringList({"Fremdsprachentext", "BezeichnungInSprache"});
    struct Fall {
        const char* name;
        const TClassInfo* cls;
        // Left empty by the macro and filled in afterwards, as it depends on the class.
        QStringList namen;
        // Inserts a row of the table with this code and makes the partners at base use it.
        std::function<std::unique_ptr<TRecord>(CodesRelationen&, int32_t code, int32_t base)> anlegen;
    };
// Makes one case from a record class and the field by which partners refer to it. The lambda
// inserts a row with the code and, unless base is 0, three partners whose field holds the key of
// that row. The key is copied before the row is moved into the result.
#define CODES_FALL(Klasse, Feld)                                                                           \
    Fall                                                                                                    \
    {                                                                                                       \
        #Klasse, Klasse::StaticClass(), {}, [](CodesRelationen& t, int32_t code, int32_t base) {            \
            auto r = qktest::MandantTestDb::Insert<Klasse>([&](Klasse& k) { k.fCode = code; });             \
            const int32_t id = r->fID;                                                                      \
            if (base)                                                                                       \
                t.partner(base, [id](auto& p) { p.Feld = id; });                                            \
            return std::unique_ptr<TRecord>(std::move(r));                                                  \
        }                                                                                                   \
    }
    std::vector<Fall> faelle = {CODES_FALL(TGebiet, fGebiet_ID),       CODES_FALL(TGruppe, fGruppe_ID),
                                CODES_FALL(TTour, fTour_ID),           CODES_FALL(TVersandart, fVersandart_ID),
                                CODES_FALL(TLieferbedingung, fLieferbed_ID), CODES_FALL(TBranche, fBranche_ID)};
#undef CODES_FALL
    // Shipping kinds and delivery terms have translations, and so two more properties than the
    // other tables.
    for (Fall& f : faelle)
        f.namen = f.cls == TVersandart::StaticClass() || f.cls == TLieferbedingung::StaticClass() ? mitSprache : partner3;
    // Raised by 10 per table while three addresses are used, so the ranges stay apart: 1000 to
    // 1002, then 1010 to 1012, and so on.
    int32_t base = 1000;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(relationentest::Namen(f.cls), f.namen);
        // One row that nobody uses and one used by three partners. Partners from earlier rounds
        // stay in the database, so the unused row must stay empty although the partner tables are
        // not.
        auto frei = f.anlegen(*this, 1, 0);
        auto benutzt = f.anlegen(*this, 2, base);
        for (const QString& name : partner3)
            EXPECT_EQ(relationentest::Gelesen(*frei, name), 0) << name.toStdString();
        // Gelesen gives the key of the row reached, here the address; 0 above means that there is
        // none.
        EXPECT_EQ(relationentest::Gelesen(*benutzt, QStringLiteral("Interessenten")), base);
        EXPECT_EQ(relationentest::Gelesen(*benutzt, QStringLiteral("Kunden")), base + 1);
        EXPECT_EQ(relationentest::Gelesen(*benutzt, QStringLiteral("Lieferanten")), base + 2);
        base += 10;
    }
}

TEST_F(CodesRelationen, TranslationsOfAShippingKindAreItsOwnOfEveryKind)
{
    auto v = qktest::MandantTestDb::Insert<TVersandart>([](TVersandart& r) {
        r.fCode = 1;
        r.SBezeichnung(QStringLiteral("Post"));
    });
    EXPECT_EQ(relationentest::Gelesen(*v, QStringLiteral("Fremdsprachentext")), 0);
    // A text of the same kind and language for the neighbouring key; the relation must still find
    // nothing.
    fremdtexttest::Einfuegen(fsVersandartBez, v->fID + 1, QStringLiteral("EN"), QStringLiteral("other"));
    EXPECT_EQ(relationentest::Gelesen(*v, QStringLiteral("Fremdsprachentext")), 0);
    fremdtexttest::Einfuegen(fsVersandartBez, v->fID, QStringLiteral("EN"), QStringLiteral("mail"));
    auto* t = static_cast<TBaseFremdsprachenText*>(relationentest::Objekt(*v, QStringLiteral("Fremdsprachentext")));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->LText(), QStringLiteral("mail"));
    // The English text exists by now, but no language is set, so the property gives the name of
    // the record itself.
    EXPECT_EQ(GetStrProp(TInstance(v.get()), relationentest::Eigenschaft(*v, QStringLiteral("BezeichnungInSprache"))),
              QStringLiteral("Post"));
}

TEST_F(CodesRelationen, RepresentativeReachesItsClientUserAndItsPartners)
{
    // The names in their order; a relation added to or taken from the class has to be entered here
    // as well.
    EXPECT_EQ(relationentest::Namen(TVertreter::StaticClass()),
              QStringList({"Interessenten1", "Interessenten2", "Kunden1", "Kunden2", "Nation", "Postleitzahl", "Benutzer",
                           "OP_Header_Vertreter1", "OP_Header_Vertreter2"}));
    // Two users are stored, so a relation that just took the first row would give 41 and be
    // noticed.
    auto erster = qktest::MandantTestDb::Insert<TBaseMBenutzer>([](TBaseMBenutzer& b) { b.fSBenutzer_ID = 41; });
    auto zweiter = qktest::MandantTestDb::Insert<TBaseMBenutzer>([](TBaseMBenutzer& b) { b.fSBenutzer_ID = 42; });
    auto de = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) { n.SCode(QStringLiteral("D")); });
    TVertreter v;
    v.Init();
    v.fCode = 1;
    v.SMatchcode(QStringLiteral("MAIER"));
    EXPECT_EQ(relationentest::Objekt(v, QStringLiteral("Benutzer")), nullptr);
    // Writing the relation takes over fSBenutzer_ID of the object, 42, and not the key of the
    // client user's row.
    relationentest::Schreiben(v, QStringLiteral("Benutzer"), zweiter.get());
    EXPECT_EQ(int32_t(v.fBenutzer_ID), 42);
    relationentest::Schreiben(v, QStringLiteral("Nation"), de.get());
    EXPECT_EQ(v.LNation_Code(), QStringLiteral("D"));
    ASSERT_EQ(einfuegen(v), 0);
    // The row was inserted as TBaseMBenutzer; the relation has to create the derived class, which
    // callers can then cast to.
    auto* b = dynamic_cast<TMBenutzer*>(relationentest::Objekt(v, QStringLiteral("Benutzer")));
    ASSERT_NE(b, nullptr) << "the client user record class";
    EXPECT_EQ(int32_t(b->fSBenutzer_ID), 42);
    // No user has this number. The relation gives a null pointer and raises nothing, so callers
    // have to test for it.
    v.fBenutzer_ID = 43;
    EXPECT_EQ(relationentest::Objekt(v, QStringLiteral("Benutzer")), nullptr) << "a user that is gone is none";
    (void)erster;

    const int32_t id = v.fID;
    for (const char* name : {"Interessenten1", "Interessenten2", "Kunden1", "Kunden2", "OP_Header_Vertreter1", "OP_Header_Vertreter2"})
        EXPECT_EQ(relationentest::Gelesen(v, QString::fromLatin1(name)), 0) << name;
    // Each of the three tables refers to the representative in one of its two places. Exactly one
    // relation of each pair may therefore find a row, and its partner must stay empty.
    qktest::MandantTestDb::Insert<TBaseInteressent>([&](TBaseInteressent& r) { r.fAdresse_ID = 901; r.fVertreter_2_ID = id; });
    qktest::MandantTestDb::Insert<TBaseKunde>([&](TBaseKunde& r) { r.fAdresse_ID = 902; r.SKtonr(QStringLiteral("902")); r.fVertreter_1_ID = id; });
    auto op = qktest::MandantTestDb::Insert<TBaseOPHeader>([&](TBaseOPHeader& o) { o.fVertreter_2_ID = id; });
    EXPECT_EQ(relationentest::Gelesen(v, QStringLiteral("Interessenten1")), 0);
    EXPECT_EQ(relationentest::Gelesen(v, QStringLiteral("Interessenten2")), 901);
    EXPECT_EQ(relationentest::Gelesen(v, QStringLiteral("Kunden1")), 902);
    EXPECT_EQ(relationentest::Gelesen(v, QStringLiteral("Kunden2")), 0);
    EXPECT_EQ(relationentest::Gelesen(v, QStringLiteral("OP_Header_Vertreter1")), 0);
    // Open items are identified by their own key, unlike prospects and customers, which are
    // identified by the address.
    EXPECT_EQ(relationentest::Gelesen(v, QStringLiteral("OP_Header_Vertreter2")), int32_t(op->fID));
}

TEST_F(CodesRelationen, DocumentTypePropertiesAndItsCodeOnImport)
{
    EXPECT_EQ(relationentest::Namen(TBelegart::StaticClass()),
              QStringList({"Art", "OP_Bearbeitung", "Soll_Kontoart", "Haben_Kontoart", "BelegarchivModus",
                           "BelegarchImpModus", "Vorzeichen", "SteuerUndEA", "FakturierungArt", "Sachkonto",
                           "BIL_Kostenstelle", "BIL_Kostentraeger", "BIL_Profitcenter", "BIL_Kostenart",
                           "BIL_OeNB_Leistungsart", "EAOPHeader", "Abgrenzungsoption_Belegart", "Firma_GKKBelegart",
                           "Firma_OPZusBelegart", "Hausbanken", "Journale", "OP_Header", "OP_Bewegung_Log_Belegart",
                           "OP_Bewegungen"}));
    auto konto = qktest::MandantTestDb::Insert<TBaseSachkonto>([](TBaseSachkonto& s) { s.SKtonr(QStringLiteral("2000")); });
    TBelegart b;
    b.Init();
    b.SBezeichnung(QStringLiteral("Eingangsrechnung"));
    // Writing the relation sets the key field at once; the document type itself is not stored yet.
    relationentest::Schreiben(b, QStringLiteral("Sachkonto"), konto.get());
    EXPECT_EQ(int32_t(b.fSachkonto_ID), int32_t(konto->fID));
    const TPropInfo* nextCode = relationentest::Eigenschaft(b, QStringLiteral("NextCode"));
    // The property needs a setter, since an import writes the code through it; without one the
    // call below could not work.
    ASSERT_TRUE(nextCode && nextCode->SetProc);
    EXPECT_EQ(GetOrdProp(TInstance(&b), nextCode), 1) << "no document type yet";
    // Goes the same way as SNextCode: 5 is free in the empty table and is kept as the code.
    SetOrdProp(TInstance(&b), nextCode, 5);
    EXPECT_EQ(int32_t(b.fCode), 5);
    ASSERT_EQ(einfuegen(b), 0);
    // The record counts itself once it is stored, so the next code is 5 + 1 = 6.
    EXPECT_EQ(GetOrdProp(TInstance(&b), nextCode), 6);
    EXPECT_EQ(relationentest::Gelesen(b, QStringLiteral("Sachkonto")), int32_t(konto->fID));
    EXPECT_EQ(relationentest::Gelesen(b, QStringLiteral("Journale")), 0);
    auto journal = qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) { h.fBelegart_ID = b.fID; });
    EXPECT_EQ(relationentest::Gelesen(b, QStringLiteral("Journale")), int32_t(journal->fID));
    // The company refers to the document type by one of its two fields. The relation over the
    // other field must stay empty although the company exists.
    auto firma = qktest::MandantTestDb::Insert<TBaseFirma>([&](TBaseFirma& f) { f.fOPZusBelegart_ID = b.fID; });
    EXPECT_EQ(relationentest::Gelesen(b, QStringLiteral("Firma_GKKBelegart")), 0);
    EXPECT_EQ(relationentest::Gelesen(b, QStringLiteral("Firma_OPZusBelegart")), int32_t(firma->fID));
}

} // namespace
