// The format option model: options kept per level and result line, stored through their set,
// and the effective format of a cell through linked managers, line kinds, conditions and cache.

#include "datamodel/records/tests/MandantFixture.h"

#include "datamodel/posting/EAFormatBaseMgr.h"

#include <QtCore/QSet>

#include <vector>

namespace {

// An option whose value is its text; the default is "std".
class EAFmtTextOption : public TEAFormatOptionBase {
public:
    // The value starts empty. "std" appears once InitToDefault runs, which is how an answer
    // without a matching option can be told from one that was merely left unset.
    EAFmtTextOption(TEAFormatOptionList* parent, TEAFormatOptionType typ) : TEAFormatOptionBase(parent), FTyp(typ) { }
    QString WertAsString() const override { return FWert; }
    void CopyWertFrom(const TEAFormatOptionBase& other) override { FWert = other.WertAsString(); }
    void SetWertAsString(const QString& text) override { FWert = text; }
    void InitToDefault() override { FWert = QStringLiteral("std"); }
    // One class stands in for all registered types, so the type has to come from the constructor
    // argument and not from the class.
    TEAFormatOptionType formatOptionType() const override { return FTyp; }

private:
    TEAFormatOptionType FTyp;
    QString FWert;
};

// Works on the global manager registry, so each test begins and ends with it cleared. The managers
// themselves are locals of the tests, and most answers are compared as text through groesse().
class EAFormatBaseMgrTest : public MandantFixture {
protected:
    void SetUp() override
    {
        // Clearing first drops whatever classes were registered before, so the five types below
        // are the only ones known during a test. OptionsOfUnregisteredTypesSurviveASave relies on
        // eaftZahlenformat being absent from them.
        glbEAFormatBaseMgr().Clear();
        for (TEAFormatOptionType t : {eaftFont_Size, eaftFont_Name, eaftFont_Bold, eaftSeitenumbruch, eaftZusatztext})
            glbEAFormatBaseMgr().registerEAFormatOptionClass(
                t, [t](TEAFormatOptionList* p) { return std::make_unique<EAFmtTextOption>(p, t); });
    }
    void TearDown() override { glbEAFormatBaseMgr().Clear(); }

    // Appends one option to the list of the given level and fills it. Repeated calls with the same
    // level and type add further options and do not replace the earlier one, which the condition
    // and cache tests depend on. An empty condition means the option applies unconditionally.
    // Callers only borrow the returned pointer.
    static TEAFormatOptionBase* setze(TEAFormatMgrBase& m, int32_t level, TEAFormatOptionType typ, const QString& wert,
                                      TEAFormatFuerSet fuer = {}, const QString& bedingung = QString())
    {
        TEAFormatOptionBase* o = m.Level().GetItemsByLevel(level)->New(typ, fuer);
        o->SetWertAsString(wert);
        o->SetBedingung(bedingung);
        return o;
    }

    // Asks for the font size of a cell and returns it as text. The prefix "null:" marks an answer
    // for which no option was found, so a default "std" cannot be confused with an option that was
    // set to "std".
    static QString groesse(TEAFormatMgrBase& m, int32_t row, int32_t col, TEAFormatFuer fuer = effAllgemein,
                           const QString& guid = QString())
    {
        TEAFormatOptionBase* o = m.GetEffFormat(row, col, eaftFont_Size, fuer, ef2Allgemein, guid);
        return o->isNull() ? QStringLiteral("null:") + o->WertAsString() : o->WertAsString();
    }
};

TEST_F(EAFormatBaseMgrTest, LevelsAreNormalisedIntoTheirLists)
{
    TEAFormatMgrBase m(efgiReihe, QStringLiteral("Zeilen"));
    m.New();
    // Pairs of requested level and the list that must answer. Ordinary levels are clamped to -4 to
    // 19, so 25 becomes 19 and -7 becomes -4. 97 keeps a list of its own, while its neighbours
    // outside the special levels, 94 and 100, fall back to 19.
    const struct {
        int32_t level, liste;
    } faelle[] = {{25, 19}, {-7, -4}, {97, 97}, {94, 19}, {100, 19}, {0, 0}, {-4, -4}};
    for (const auto& f : faelle) {
        TEAFormatOptionBase* o = m.Level().GetItemsByLevel(f.level)->New(eaftFont_Size);
        EXPECT_EQ(o->Parent()->MyLevel(), f.liste) << f.level;
        // The stored record must carry the normalised level as well; if it kept 25, the option
        // would be saved under a level different from the list it lives in.
        EXPECT_EQ(int32_t(o->EAFormatOptionEx()->Rec()->fFuerLevel), f.liste) << f.level;
    }
    // Two requests that normalise to the same level must yield the same list object, not two equal
    // ones, or options would be split between them.
    EXPECT_EQ(m.Level().GetItemsByLevel(25), m.Level().GetItemsByLevel(19));
    EXPECT_EQ(m.Level().GetItemsByLevel(-1)->MyLevelasString(), QStringLiteral("Üb. 1"));
    EXPECT_EQ(m.Level().GetItemsByLevel(99)->MyLevelasString(), QStringLiteral("Konten"));
}

TEST_F(EAFormatBaseMgrTest, NewOptionsTakeTheDefaultLineKindsAndTheirListsResultLine)
{
    TEAFormatMgrBase m(efgiSpalte, QStringLiteral("Spalten"));
    m.New();
    // No line kinds are passed here, so the set checked below comes from the option type: a page
    // break gets headings and data but not sums.
    TEAFormatOption* umbruch = m.Level().GetItemsByLevel(1)->New(eaftSeitenumbruch)->EAFormatOptionEx()->Rec();
    EXPECT_TRUE(umbruch->LFormatFuer() == (TEAFormatFuerSet {effUeberschrift, effDaten}));
    EXPECT_TRUE(umbruch->LResultGUID().isEmpty());
    // An option created through a result line's list takes that list's GUID into its record,
    // whereas the one created through a level above keeps an empty GUID.
    TEAFormatOption* text = m.ResultGUIDList().GetItemByGUID(QStringLiteral("{R1}"))->New(eaftZusatztext)->EAFormatOptionEx()->Rec();
    EXPECT_TRUE(text->LFormatFuer() == (TEAFormatFuerSet {effUeberschrift, effSumme, effDaten}));
    EXPECT_TRUE(text->LFormatFuer2() == TEAFormatFuer2Set {ef2Bezeichnung});
    EXPECT_EQ(text->LResultGUID(), QStringLiteral("{R1}"));
    EXPECT_EQ(m.ResultGUIDList().GetItemByGUID(QStringLiteral("{R1}"))->MyLevelasString(), QStringLiteral("Aktuell"));
}

TEST_F(EAFormatBaseMgrTest, SavedOptionsAreRenumberedAndRemovedOnesGo)
{
    // The id outlives the scopes below. Each scope destroys its manager before the next one loads,
    // so the later checks see what was stored and not what was still in memory.
    int32_t id = 0;
    {
        TEAFormatMgrBase m(efgiReihe, QStringLiteral("Zeilen"));
        m.New();
        setze(m, 2, eaftFont_Size, QStringLiteral("8"));
        setze(m, 2, eaftFont_Name, QStringLiteral("Arial"));
        setze(m, 2, eaftFont_Bold, QStringLiteral("Y"));
        setze(m, 3, eaftFont_Size, QStringLiteral("14"));
        m.SaveToDB();
        // The id is read after SaveToDB, when the record has been stored, and serves to load the
        // same format again.
        id = m.EAFormatierungEx()->Rec()->fID;
    }
    {
        TEAFormatMgrBase m(efgiReihe, QStringLiteral("Zeilen"));
        m.LoadFromDB(id);
        TEAFormatOptionList* l = m.Level().GetItemsByLevel(2);
        ASSERT_EQ(l->Count(), 3);
        // Removes "8", the first of the three. The deletion has to reach the database with the
        // save, leaving "Arial" and "Y".
        l->Delete(0);
        m.SaveToDB();
    }
    TEAFormatMgrBase m(efgiReihe, QStringLiteral("Zeilen"));
    m.LoadFromDB(id);
    TEAFormatOptionList* l = m.Level().GetItemsByLevel(2);
    ASSERT_EQ(l->Count(), 2);
    EXPECT_EQ(l->Items(0)->WertAsString(), QStringLiteral("Arial"));
    // The sort numbers close the gap: "Arial" was second and now has 1, "Y" was third and now has
    // 2. The option on level 3 is unaffected by the deletion on level 2.
    EXPECT_EQ(int32_t(l->Items(0)->EAFormatOptionEx()->Rec()->fSortierung), 1);
    EXPECT_EQ(l->Items(1)->WertAsString(), QStringLiteral("Y"));
    EXPECT_EQ(int32_t(l->Items(1)->EAFormatOptionEx()->Rec()->fSortierung), 2);
    EXPECT_EQ(m.Level().GetItemsByLevel(3)->Items(0)->WertAsString(), QStringLiteral("14"));
}

TEST_F(EAFormatBaseMgrTest, OptionsOfUnregisteredTypesSurviveASave)
{
    int32_t id = 0;
    {
        TEAFormatMgrBase m(efgiReihe, QStringLiteral("Zeilen"));
        m.New();
        setze(m, 1, eaftFont_Size, QStringLiteral("9"));
        // The foreign option is added straight to the record set, since no class is registered for
        // its type and the level list could not create one.
        TEAFormatOptionEx* fremd = m.EAFormatierungEx()->FormatOption().Add();
        fremd->New();
        fremd->Rec()->fFuerLevel = 1;
        fremd->Rec()->fOption = eaftZahlenformat;
        fremd->Rec()->SWert(QStringLiteral("#,##0.00"));
        m.SaveToDB();
        id = m.EAFormatierungEx()->Rec()->fID;
    }
    {
        TEAFormatMgrBase m(efgiReihe, QStringLiteral("Zeilen"));
        m.LoadFromDB(id);
        // The level list holds the registered font size at index 0. Changing it makes the second
        // save write something, and that save must leave the row of the unknown type alone.
        m.Level().GetItemsByLevel(1)->Items(0)->SetWertAsString(QStringLiteral("10"));
        m.SaveToDB();
    }
    // Reads the rows through the record set instead of a manager, so the option without a
    // registered class can be seen too. The loop accepts the two rows in either order.
    TEAFormatierungEx f;
    f.Load(id);
    ASSERT_EQ(f.FormatOption().Count(), 2);
    bool zahlenformat = false;
    for (int i = 0; i < 2; ++i)
        if (f.FormatOption().Items(i)->Rec()->fOption == eaftZahlenformat) {
            zahlenformat = true;
            EXPECT_EQ(f.FormatOption().Items(i)->Rec()->LWert(), QStringLiteral("#,##0.00"));
        } else {
            EXPECT_EQ(f.FormatOption().Items(i)->Rec()->LWert(), QStringLiteral("10"));
        }
    EXPECT_TRUE(zahlenformat);
}

TEST_F(EAFormatBaseMgrTest, EffectiveFormatFollowsThePrecedence)
{
    // The linked managers are declared before spalte and therefore destroyed after it, so the
    // plain pointers it receives stay valid for its whole life.
    TEAFormatMgrBase vorgaenger(efgiBasis, QStringLiteral("Basis"));
    TEAFormatMgrBase reihe(efgiReihe, QStringLiteral("Reihe"));
    TEAFormatMgrBase custom(efgiCustomSpalte, QStringLiteral("Custom"));
    TEAFormatMgrBase spalte(efgiSpalte, QStringLiteral("Spalte"));
    for (TEAFormatMgrBase* m : {&vorgaenger, &reihe, &custom, &spalte})
        m->New();
    spalte.SetVorgaenger(&vorgaenger);
    spalte.SetVorgaengerRow(&reihe);
    spalte.SetCustomFormat(&custom);

    // Nothing set: the type's default, null.
    EXPECT_EQ(groesse(spalte, 2, 1), QStringLiteral("null:std"));
    // Each stronger source wins over the weaker ones, in this order.
    setze(vorgaenger, 1, eaftFont_Size, QStringLiteral("basis"));
    EXPECT_EQ(groesse(spalte, 2, 1), QStringLiteral("basis"));
    // The row manager is matched by row, so its option sits on level 2 for row 2, while the
    // options for column 1 sit on level 1.
    setze(reihe, 2, eaftFont_Size, QStringLiteral("reihe"));
    EXPECT_EQ(groesse(spalte, 2, 1), QStringLiteral("reihe"));
    // The row manager answers for its own level only.
    EXPECT_EQ(groesse(spalte, 3, 1), QStringLiteral("basis"));
    setze(custom, 1, eaftFont_Size, QStringLiteral("custom"));
    EXPECT_EQ(groesse(spalte, 2, 1), QStringLiteral("custom"));
    // Level 5 of the column manager answers for column 1 as well, ahead of all linked managers,
    // but gives way to an option on level 1 itself.
    setze(spalte, 5, eaftFont_Size, QStringLiteral("allgemein"));
    EXPECT_EQ(groesse(spalte, 2, 1), QStringLiteral("allgemein"));
    setze(spalte, 1, eaftFont_Size, QStringLiteral("werte"));
    EXPECT_EQ(groesse(spalte, 2, 1), QStringLiteral("werte"));
    // An option of a result line beats even the manager's own level, but only when the question
    // names that line. With "{Y}" the answer drops back to "werte".
    spalte.ResultGUIDList().GetItemByGUID(QStringLiteral("{Z}"))->New(eaftFont_Size)->SetWertAsString(QStringLiteral("zeile"));
    EXPECT_EQ(groesse(spalte, 2, 1, effAllgemein, QStringLiteral("{Z}")), QStringLiteral("zeile"));
    EXPECT_EQ(groesse(spalte, 2, 1, effAllgemein, QStringLiteral("{Y}")), QStringLiteral("werte"));
    // Another option type is not touched.
    EXPECT_TRUE(spalte.GetEffFormat(2, 1, eaftFont_Name, effAllgemein, ef2Allgemein, QString())->isNull());
}

TEST_F(EAFormatBaseMgrTest, LineKindsPartsAndConditionsSelectOptions)
{
    TEAFormatMgrBase m(efgiReihe, QStringLiteral("Zeilen"));
    m.New();
    // The option is limited to sums, so a question for data finds nothing. A question with
    // effAllgemein does not filter by line kind and still finds it.
    setze(m, 1, eaftFont_Size, QStringLiteral("summe"), {effSumme});
    EXPECT_EQ(groesse(m, 1, 0, effDaten), QStringLiteral("null:std"));
    EXPECT_EQ(groesse(m, 1, 0, effSumme), QStringLiteral("summe"));
    EXPECT_EQ(groesse(m, 1, 0, effAllgemein), QStringLiteral("summe"));

    // The second set limits the option to one part of the cell: the question for ef2Werte finds
    // "Courier", the one for ef2Bezeichnung gets the null default.
    TEAFormatOptionBase* nurWerte = m.Level().GetItemsByLevel(1)->New(eaftFont_Name, {}, {ef2Werte});
    nurWerte->SetWertAsString(QStringLiteral("Courier"));
    EXPECT_TRUE(m.GetEffFormat(1, 0, eaftFont_Name, effAllgemein, ef2Bezeichnung, QString())->isNull());
    EXPECT_EQ(m.GetEffFormat(1, 0, eaftFont_Name, effAllgemein, ef2Werte, QString())->WertAsString(), QStringLiteral("Courier"));

    // Both size options now apply to a sum in row 1. The conditional one wins when its condition
    // holds; otherwise the search goes on to "summe".
    setze(m, 1, eaftFont_Size, QStringLiteral("wenn"), {}, QStringLiteral("Betrag < 0"));
    QStringList evals;
    // Collects the conditions whose results must be supplied before this cell can be asked. The
    // unconditional option contributes no entry.
    m.FillEvalOptions(1, 0, QString(), evals);
    EXPECT_EQ(evals, QStringList {QStringLiteral("Betrag < 0")});
    // Not yet evaluated: refused.
    EXPECT_THROW(groesse(m, 1, 0, effSumme), EAssertionFailed);
    TEAFormatEvalResults falsch {{QStringLiteral("Betrag < 0"), false}};
    // The manager is given a pointer to a local here, so the results must outlive its use of them.
    // OwnEvalOptionResults further down takes the object over instead.
    m.SetEvalOptionResults(&falsch);
    EXPECT_EQ(groesse(m, 1, 0, effSumme), QStringLiteral("summe"));
    auto wahr = std::make_unique<TEAFormatEvalResults>(TEAFormatEvalResults {{QStringLiteral("Betrag < 0"), true}});
    m.OwnEvalOptionResults(std::move(wahr));
    EXPECT_EQ(groesse(m, 1, 0, effSumme), QStringLiteral("wenn"));
    TEAFormatEvalResults andere {{QStringLiteral("x"), true}};
    // Results that lack the needed condition are refused just like missing ones; an unknown
    // condition is not taken as false.
    m.SetEvalOptionResults(&andere);
    EXPECT_THROW(groesse(m, 1, 0, effSumme), EAssertionFailed);
}

TEST_F(EAFormatBaseMgrTest, ManagerWithoutResultsAsksItsPredecessor)
{
    TEAFormatMgrBase basis(efgiBasis, QStringLiteral("Basis"));
    TEAFormatMgrBase m(efgiReihe, QStringLiteral("Zeilen"));
    basis.New();
    m.New();
    m.SetVorgaenger(&basis);
    setze(m, 1, eaftFont_Size, QStringLiteral("rot"), {}, QStringLiteral("Negativ"));
    TEAFormatEvalResults ergebnisse {{QStringLiteral("Negativ"), true}};
    // The condition belongs to m, but the results are set on its predecessor. The lookup for them
    // must follow the link, otherwise the question would throw as unevaluated.
    basis.SetEvalOptionResults(&ergebnisse);
    EXPECT_EQ(groesse(m, 1, 0), QStringLiteral("rot"));
}

TEST_F(EAFormatBaseMgrTest, LinksThatCloseACycleAreRefused)
{
    TEAFormatMgrBase a(efgiReihe, QStringLiteral("A"));
    TEAFormatMgrBase b(efgiSpalte, QStringLiteral("B"));
    TEAFormatMgrBase c(efgiBasis, QStringLiteral("C"));
    a.SetVorgaenger(&b);
    b.SetCustomFormat(&c);
    // a leads to b and b to c, so a link from c to a would make a search run in circles. The check
    // has to follow links of different kinds, and a refused link leaves the pointer null.
    EXPECT_THROW(c.SetVorgaengerRow(&a), EAssertionFailed);
    EXPECT_EQ(c.VorgaengerRow(), nullptr);
    EXPECT_THROW(a.SetVorgaengerCol(&a), EAssertionFailed);
    // The same manager twice in a chain without a cycle is fine.
    EXPECT_NO_THROW(a.SetVorgaengerCol(&c));
}

TEST_F(EAFormatBaseMgrTest, CachedAnswersKeepTheirValues)
{
    TEAFormatMgrBase m(efgiReihe, QStringLiteral("Zeilen"));
    m.New();
    m.SetCacheable(true);
    setze(m, 1, eaftFont_Size, QStringLiteral("summe"), {effSumme});
    setze(m, 1, eaftFont_Size, QStringLiteral("daten"), {effDaten});
    // All three answers are fetched before any is read. If the manager reused one answer object,
    // the third question would overwrite the first two and turn them into null answers.
    TEAFormatOptionBase* summe = m.GetEffFormat(1, 0, eaftFont_Size, effSumme, ef2Allgemein, QString());
    TEAFormatOptionBase* daten = m.GetEffFormat(1, 0, eaftFont_Size, effDaten, ef2Allgemein, QString());
    TEAFormatOptionBase* ueberschrift = m.GetEffFormat(1, 0, eaftFont_Size, effUeberschrift, ef2Allgemein, QString());
    EXPECT_EQ(summe->WertAsString(), QStringLiteral("summe"));
    EXPECT_EQ(daten->WertAsString(), QStringLiteral("daten"));
    EXPECT_TRUE(ueberschrift->isNull());
    EXPECT_FALSE(summe->isNull());
    // The same question returns the same object, which shows that it came from the cache and was
    // not worked out again.
    EXPECT_EQ(m.GetEffFormat(1, 0, eaftFont_Size, effSumme, ef2Allgemein, QString()), summe);
    EXPECT_EQ(summe->CacheHashStr(), TEAFormatMgrBase::CalcCacheHash(1, 0, eaftFont_Size, effSumme, ef2Allgemein, QString()));

    // A version callback that reports a newer version empties the cache.
    int version = 1;
    m.SetONCacheValdidVersion([&](int& v) { v = version; });
    // Empties the cache by hand, so the next answer is formed from the changed option. The
    // pointers fetched above are not used after this point.
    m.ClearCache();
    m.Level().GetItemsByLevel(1)->Items(0)->SetWertAsString(QStringLiteral("neu"));
    EXPECT_EQ(groesse(m, 1, 0, effSumme), QStringLiteral("neu"));
    // Editing an option does not empty the cache. The next question still gives "neu", which also
    // shows that a cached answer holds its own copy of the value; only the version going from 1 to
    // 2 brings "neuer".
    m.Level().GetItemsByLevel(1)->Items(0)->SetWertAsString(QStringLiteral("neuer"));
    EXPECT_EQ(groesse(m, 1, 0, effSumme), QStringLiteral("neu"));
    version = 2;
    EXPECT_EQ(groesse(m, 1, 0, effSumme), QStringLiteral("neuer"));
}

TEST_F(EAFormatBaseMgrTest, ACachedManagerAnswersEachPlaceAsAnUncachedOne)
{
    // Two managers alike but for the cache; every part of a place selects its own answer.
    TEAFormatMgrBase ohne(efgiReihe, QStringLiteral("ohne")), mit(efgiReihe, QStringLiteral("mit"));
    for (TEAFormatMgrBase* m : {&ohne, &mit}) {
        m->New();
        setze(*m, 1, eaftFont_Size, QStringLiteral("summe1"), {effSumme});
        setze(*m, 2, eaftFont_Size, QStringLiteral("summe2"), {effSumme});
        setze(*m, 1, eaftFont_Size, QStringLiteral("daten1"), {effDaten});
        setze(*m, 1, eaftFont_Name, QStringLiteral("name1"));
        m->Level().GetItemsByLevel(2)->New(eaftFont_Name, {}, {ef2Werte})->SetWertAsString(QStringLiteral("werte2"));
        m->ResultGUIDList().GetItemByGUID(QStringLiteral("{Z}"))->New(eaftFont_Size)->SetWertAsString(QStringLiteral("zeile"));
    }
    mit.SetCacheable(true);
    struct Ort {
        int32_t row, col;
        TEAFormatOptionType typ;
        TEAFormatFuer fuer;
        TEAFormatFuer2 fuer2;
        QString guid;
    };
    std::vector<Ort> orte;
    // Two choices for each of six parts give 64 places. Asking all of them catches a cache key
    // that leaves out a part, because two places would then share one answer.
    for (int32_t row : {1, 2})
        for (int32_t col : {0, 1})
            for (TEAFormatOptionType typ : {eaftFont_Size, eaftFont_Name})
                for (TEAFormatFuer fuer : {effSumme, effDaten})
                    for (TEAFormatFuer2 fuer2 : {ef2Bezeichnung, ef2Werte})
                        for (const QString& guid : {QString(), QStringLiteral("{Z}")})
                            orte.push_back({row, col, typ, fuer, fuer2, guid});
    const auto text = [](TEAFormatOptionBase* o) { return o->isNull() ? QStringLiteral("null:") + o->WertAsString() : o->WertAsString(); };
    QSet<QString> antworten;
    std::vector<TEAFormatOptionBase*> erste;
    // The first round fills the cache and remembers the pointers; the second must get the same
    // pointers back, so cached entries also have to survive the other 63 questions.
    for (int runde = 0; runde < 2; ++runde)
        for (size_t i = 0; i < orte.size(); ++i) {
            const Ort& o = orte[i];
            SCOPED_TRACE(QStringLiteral("row %1 col %2 type %3 for %4/%5 %6").arg(o.row).arg(o.col).arg(int(o.typ)).arg(int(o.fuer)).arg(int(o.fuer2)).arg(o.guid).toStdString());
            TEAFormatOptionBase* c = mit.GetEffFormat(o.row, o.col, o.typ, o.fuer, o.fuer2, o.guid);
            EXPECT_EQ(text(c), text(ohne.GetEffFormat(o.row, o.col, o.typ, o.fuer, o.fuer2, o.guid)));
            EXPECT_EQ(c->CacheHashStr(), TEAFormatMgrBase::CalcCacheHash(o.row, o.col, o.typ, o.fuer, o.fuer2, o.guid));
            antworten.insert(text(c));
            if (runde == 0)
                erste.push_back(c);
            else
                EXPECT_EQ(c, erste[i]) << "the second question is answered from the cache";
        }
    // Guards the comparison itself: if every place gave the same text, the two managers would
    // agree even with a broken key.
    EXPECT_GE(antworten.size(), 5) << "the places differ in their answers";
}

TEST_F(EAFormatBaseMgrTest, CacheKeyWritesEachPartInEightHexDigits)
{
    const QString k = TEAFormatMgrBase::CalcCacheHash(-1, 1, eaftFont_Size, effSumme, ef2Werte, QStringLiteral("{G}"));
    // Each number is padded with blanks to eight places, so -1 fills the field as FFFFFFFF and 1
    // gets seven blanks. The fixed width keeps pairs such as 1, 11 and 11, 1 apart. The GUID has
    // no fixed width and goes last.
    EXPECT_EQ(k, QStringLiteral("FFFFFFFF       1       3       4       4{G}"));
}

TEST_F(EAFormatBaseMgrTest, ConditionsHashCoversTheWholeChain)
{
    TEAFormatMgrBase basis(efgiBasis, QStringLiteral("Basis"));
    TEAFormatMgrBase m(efgiReihe, QStringLiteral("Zeilen"));
    basis.New();
    m.New();
    // Without any condition the hash is still a full 32-character text, not an empty one.
    const QString leer = m.BedingungenHash();
    EXPECT_EQ(leer, QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
    setze(m, 1, eaftFont_Size, QStringLiteral("a"), {}, QStringLiteral("X"));
    const QString eigen = m.BedingungenHash();
    EXPECT_NE(eigen, leer);
    EXPECT_EQ(eigen.size(), 32);
    m.SetVorgaenger(&basis);
    // Linking a predecessor that has no conditions must not change the hash; it changes only once
    // the predecessor gets a condition of its own.
    EXPECT_EQ(m.BedingungenHash(), eigen);
    setze(basis, 1, eaftFont_Size, QStringLiteral("b"), {}, QStringLiteral("Y"));
    EXPECT_NE(m.BedingungenHash(), eigen);
}

TEST_F(EAFormatBaseMgrTest, AssignCopiesOptionsAndInfoTextShowsLinks)
{
    TEAFormatMgrBase quelle(efgiSpalte, QStringLiteral("Quelle"));
    quelle.New();
    TEAFormatOptionBase* o = setze(quelle, 1, eaftFont_Size, QStringLiteral("12"), {}, QStringLiteral("B"));
    // Empties the line kinds in the source record. The copy must still answer for all three kinds,
    // not for none.
    o->EAFormatOptionEx()->Rec()->SFormatFuer({});
    quelle.ResultGUIDList().GetItemByGUID(QStringLiteral("{R}"))->New(eaftFont_Name)->SetWertAsString(QStringLiteral("Arial"));

    TEAFormatMgrBase kopie(efgiSpalte, QStringLiteral("Kopie"));
    // The copy is filled without a New() of its own. Level options and result line options both
    // have to arrive, each with its value.
    kopie.Assign(quelle);
    ASSERT_EQ(kopie.Level().GetItemsByLevel(1)->Count(), 1);
    TEAFormatOptionBase* k = kopie.Level().GetItemsByLevel(1)->Items(0);
    EXPECT_EQ(k->WertAsString(), QStringLiteral("12"));
    EXPECT_EQ(k->Bedingung(), QStringLiteral("B"));
    EXPECT_TRUE(k->EAFormatOptionEx()->Rec()->LFormatFuer() == (TEAFormatFuerSet {effUeberschrift, effSumme, effDaten}));
    EXPECT_EQ(kopie.ResultGUIDList().GetItemByGUID(QStringLiteral("{R}"))->Items(0)->WertAsString(), QStringLiteral("Arial"));
    EXPECT_FALSE(kopie.IsEmpty());

    TEAFormatMgrBase leer(efgiSpalte, QStringLiteral("Leer"));
    EXPECT_TRUE(leer.IsEmpty());
    // Not every kind can head a format: New() refuses a manager of kind efgiZelle.
    EXPECT_THROW(TEAFormatMgrBase(efgiZelle, QStringLiteral("Zelle")).New(), EAssertionFailed);

    kopie.SetVorgaengerCol(&quelle);
    const QString info = kopie.asInfoText();
    EXPECT_TRUE(info.startsWith(QStringLiteral("Kopie\r\n1 Font_Size: 12\r\n---")));
    // A linked manager is shown under a heading for its kind of link, with its own text indented
    // by two blanks.
    EXPECT_TRUE(info.contains(QStringLiteral("\r\nSpalte:\r\n  Quelle\r\n  1 Font_Size: 12\r\n  ---"))) << info.toStdString();
}

} // namespace
