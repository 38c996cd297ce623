// Run-time property information over static property tables, pseudo properties and QObjects;
// property paths across relations and the property cache.

#include "base/values/CTypInfo.h"
#include "base/values/tests/TestObjects.h"
#include "base/values/tests/ValuesTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Checks the property layer from single types up to dotted paths. TCTypeInfo describes a type and
// hands out single properties, TCPropInfoChain follows a path across relations, and contents
// travel as value objects in both directions. The fixture's locale matters for texts such as
// "1.234,57". Pseudo properties, decorations, filters and path translations are registered outside
// the test's own objects and outlive them, so the tests take back what they register, except for
// the filters.
class RttiTest : public vt::GermanLocale { };

TEST_F(RttiTest, ValueClassesOfPropertyTypes)
{
    struct Case { PTypeInfo type; TValueClass expected; };
    const Case cases[] = {
        {GetTypeInfoPP(tikInteger), TValueInteger::StaticClass()},
        {TypeInfoLongint(), TValueLongint::StaticClass()},
        {GetTypeInfoPP(tikBoolean), TValueBoolean::StaticClass()},
        {GetTypeInfoPP(tikTDateTime), TValueDateTime::StaticClass()},
        {GetTypeInfoPP(tikDouble), TValueDouble::StaticClass()},
        {GetTypeInfoPP(tikCurrency), TValueCurrency::StaticClass()},
        {GetTypeInfoPP(tikByte), TValueByte::StaticClass()},
        {GetTypeInfoPP(tikCardinal), TValueCardinal::StaticClass()},
        {GetTypeInfoPP(tikString), TValueString::StaticClass()},
        {GetTypeInfoPP(tikWideString), TValueWideString::StaticClass()},
        {TypeInfoBytes(), TValueBLOB::StaticClass()},
        {TypeInfoInterface(), nullptr},
        {TTestKonto::StaticClass()->ClassInfo(), TValueLongint::StaticClass()},
    };
    // Two rows stand out: an interface type has no value class, and a class type maps to
    // TValueLongint, so a relation is read as a number. The type's name is printed to identify a
    // failing row.
    for (const Case& c : cases)
        EXPECT_EQ(TCTypeInfo(c.type).GetValueClass(), c.expected) << c.type->Name.toStdString();
}

TEST_F(RttiTest, TypeDescriptions)
{
    EXPECT_EQ(TCTypeInfo(GetTypeInfoPP(tikSmallint)).GetInfoStr(), QStringLiteral("SmallInt = SmallInt (Min = -32768 Max = 32767)"));
    EXPECT_EQ(TCTypeInfo(GetTypeInfoPP(tikBoolean)).GetInfoStr(), QStringLiteral("Boolean = (False, True)"));
    EXPECT_EQ(TCTypeInfo(GetTypeInfoPP(tikCurrency)).GetKindStr(), QStringLiteral("Currency"));
    // The reported size is that of the 10-byte extended format, whatever size long double has on
    // the platform.
    EXPECT_EQ(TCTypeInfo(GetTypeInfoPP(tikExtended)).GetSize(), 10);
    EXPECT_EQ(TCTypeInfo(TTestKonto::StaticClass()).GetInfoStr(), QStringLiteral("TTestKonto in TestObjects"));
    // Ordinals follow the order of the names from 0, so three names give the range 0 to 2 and
    // ordinal 1 is the second name.
    TSyntheticEnumTI farben(QStringLiteral("TFarbe"), {QStringLiteral("rot"), QStringLiteral("grün"), QStringLiteral("blau")});
    TCTypeInfo e(farben.GetPPTI());
    EXPECT_EQ(e.GetMinValue(), 0);
    EXPECT_EQ(e.GetMaxValue(), 2);
    EXPECT_EQ(e.GetNameList(1), QStringLiteral("grün"));
    try {
        // 3 is one past the highest ordinal, 2. The index asked for is appended to the assertion
        // text.
        e.GetNameList(3);
        FAIL();
    } catch (const EAssertionFailed& ex) {
        EXPECT_EQ(ex.Message(), QStringLiteral("CTypeInfo.TCInfoBase.GetNameList 3"));
    }
    try {
        // A string type has no ordinal range, so asking for its minimum asserts instead of
        // returning some default.
        TCTypeInfo(GetTypeInfoPP(tikString)).GetMinValue();
        FAIL();
    } catch (const EAssertionFailed& ex) {
        EXPECT_EQ(ex.Message(), QStringLiteral("CTypeInfo.TCInfoBase.GetMinValue"));
    }
}

TEST_F(RttiTest, PropertiesOfRecordClassesAsValues)
{
    TTestBuchung b;
    b.Belegnr = 4711;
    // Currency counts in ten-thousandths, so this raw number is 1234.5678.
    b.Netto = Currency::FromRaw(12345678);
    b.Storno = true;
    b.Text = QStringLiteral("Miete");
    TCTypeInfo ti(TTestBuchung::StaticClass());
    // The lookup ignores case, while GetName gives the spelling from the table.
    auto p = ti.CreatePropInfo(QStringLiteral("belegnr"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->GetName(), QStringLiteral("Belegnr"));
    auto v = p->CreateValue(&b);
    EXPECT_EQ(v->ClassType(), TValueLongint::StaticClass());
    EXPECT_EQ(v->GetAsString(), QStringLiteral("4711"));
    auto s = ti.CreatePropInfo(QStringLiteral("Storno"))->CreateValue(&b);
    EXPECT_EQ(s->GetAsString(), QStringLiteral("True"));
    auto n = ti.CreatePropInfo(QStringLiteral("Netto"))->CreateValue(&b);
    // The text is rounded to two decimals, 1234.5678 to "1.234,57", but the value keeps all four,
    // as the raw comparison after it shows.
    EXPECT_EQ(n->GetAsString(), QStringLiteral("1.234,57"));
    EXPECT_EQ(static_cast<TValueCurrency*>(n.get())->GetAsCurr().Raw(), 12345678);
    auto k = ti.CreatePropInfo(QStringLiteral("Konto"))->CreateValue(&b);
    // With no related record set, the relation's value is the ordinal 0.
    EXPECT_EQ(static_cast<TValueOrd*>(k.get())->GetValue(), 0);
    // An unknown single name gives null here, whereas a TCPropInfoChain throws for an unknown
    // path.
    EXPECT_EQ(ti.CreatePropInfo(QStringLiteral("Gibtsnicht")), nullptr);

    // Saving values back.
    auto neu = TValueCurrency::CreateAsCopy(Currency::FromRaw(-5));
    ti.CreatePropInfo(QStringLiteral("Netto"))->SaveValue(&b, neu.get());
    // Raw -5 is -0.0005, which two decimals could not show, so the comparison uses the raw number.
    EXPECT_EQ(b.Netto.Raw(), -5);
    auto nr = TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), 99);
    ti.CreatePropInfo(QStringLiteral("Belegnr"))->SaveValue(&b, nr.get());
    EXPECT_EQ(b.Belegnr, 99);
    auto txt = TValueString::CreateAsCopy(QStringLiteral("x"));
    try {
        // The class of the value has to suit the property: a TValueString for Text ends in an
        // assertion.
        ti.CreatePropInfo(QStringLiteral("Text"))->SaveValue(&b, txt.get());
        FAIL();
    } catch (const EAssertionFailed& ex) {
        EXPECT_EQ(ex.Message(), QStringLiteral("CTypInfo.TCPropInfo.SaveValue"));
    }
    auto bytes = ti.CreatePropInfo(QStringLiteral("Daten"));
    // The property object was made before the data was set. It is bound to the class and not to an
    // instance, so CreateValue reads what the object holds at that moment.
    b.Daten = QByteArray("\x01\x02", 2);
    auto bv = bytes->CreateValue(&b);
    EXPECT_EQ(bv->ClassType(), TValueBLOB::StaticClass());
    EXPECT_EQ(static_cast<TValueBLOB*>(bv.get())->GetAsBytes(), QByteArray("\x01\x02", 2));
}

TEST_F(RttiTest, FieldOffsetsComeFromTheTable)
{
    TCTypeInfo ti(TTestKonto::StaticClass());
    // The offset is the number entered in the property table, not one measured on the C++ object.
    // Saldo answers -1 for both of its offsets.
    EXPECT_EQ(ti.CreatePropInfo(QStringLiteral("Bezeichnung"))->FieldOffset(), 4);
    EXPECT_EQ(ti.CreatePropInfo(QStringLiteral("Saldo"))->FieldOffset(), -1);
    EXPECT_EQ(ti.CreatePropInfo(QStringLiteral("Saldo"))->PropOffset(), -1);
}

TEST_F(RttiTest, HiddenPropertiesOnlyForThatClass)
{
    class Local { };
    // A filter counts only for the class it was registered for: this one leaves Nummer visible on
    // TTestKonto.
    TypInfoProxy::AddFilteredProp(TPseudoProp::StaticClass(), QStringLiteral("Nummer"));
    EXPECT_NE(TypInfoProxy::GetPropInfo(TTestKonto::StaticClass(), QStringLiteral("Nummer")), nullptr);
    // This filter is not taken back. The count of six in DynamicPseudoProperties relies on Saldo
    // still being hidden, so that test needs this one to have run before it in the same process.
    TypInfoProxy::AddFilteredProp(TTestKonto::StaticClass(), QStringLiteral("Saldo"));
    EXPECT_EQ(TypInfoProxy::GetPropInfo(TTestKonto::StaticClass(), QStringLiteral("Saldo")), nullptr);
    std::vector<const TPropInfo*> list;
    EXPECT_EQ(TypInfoProxy::GetPropList(TTestKonto::StaticClass(), tkAny, &list), 3);
    // The entries are expected in alphabetical order, with the hidden Saldo left out.
    EXPECT_EQ(list[0]->Name, QStringLiteral("Bezeichnung"));
    EXPECT_EQ(list[1]->Name, QStringLiteral("Nummer"));
    EXPECT_EQ(list[2]->Name, QStringLiteral("Sammelkonto"));
    // The list pointer may be null when only the count is wanted. TTestKonto has no property of a
    // set type, so the count is 0.
    EXPECT_EQ(TypInfoProxy::GetPropList(TTestKonto::StaticClass(), TypeKindSet({tkSet}), nullptr), 0);
}

TEST_F(RttiTest, DynamicPseudoProperties)
{
    const TPseudoPropMeta* meta = TTestKonto::StaticClass();
    int farbeReads = 0;
    // The lambdas capture locals of this test by reference, so their properties must be removed
    // before the test returns; otherwise the class would keep getters that refer to dead
    // variables.
    meta->AddDynPseudoPropString(
        QStringLiteral("Farbe"),
        [&](TObject* inst, const TPseudoPropInfo* ppi) {
            ++farbeReads;
            // ppi->Name has the registered spelling, so a lookup with "FARBE" still yields
            // "Kasse/Farbe".
            return static_cast<TTestKonto*>(inst)->Bezeichnung + QStringLiteral("/") + ppi->Name;
        },
        nullptr);
    meta->AddDynPseudoPropOrd(QStringLiteral("Zwei"), tikInteger, [](TObject*, const TPseudoPropInfo*) { return 2; }, nullptr);
    int32_t drei = 3;
    meta->AddDynPseudoPropOrd(
        QStringLiteral("Drei"), tikInteger, [&](TObject*, const TPseudoPropInfo*) { return drei; },
        [&](TObject*, const TPseudoPropInfo*, int32_t v) { drei = v; });

    TTestKonto k;
    k.Bezeichnung = QStringLiteral("Kasse");
    TCTypeInfo ti(TTestKonto::StaticClass());
    auto farbe = ti.CreatePropInfo(QStringLiteral("FARBE"));
    ASSERT_TRUE(farbe);
    EXPECT_EQ(farbe->CreateValue(&k)->GetAsString(), QStringLiteral("Kasse/Farbe"));
    // Creating the property object does not call the getter; a single CreateValue makes a single
    // read.
    EXPECT_EQ(farbeReads, 1);
    // The null setter given at registration is what makes the property report itself as not
    // writable.
    EXPECT_TRUE(farbe->GetNoWrite());

    std::vector<const TPropInfo*> all;
    TypInfoProxy::GetPropList(TTestKonto::StaticClass(), tkAny, &all);
    EXPECT_EQ(all.size(), 6u); // three published (one hidden above) and three pseudo

    // Removal ignores case too. The indices close up afterwards: of three entries, the remaining
    // Zwei and Drei carry 0 and 1.
    meta->RemoveDynPseudoProp(QStringLiteral("farbe"));
    auto dyn = meta->GetDynPseudoPropList();
    ASSERT_TRUE(dyn);
    ASSERT_EQ(dyn->size(), 2u);
    EXPECT_EQ((*dyn)[0]->Index, 0);
    EXPECT_EQ((*dyn)[1]->Index, 1);
    EXPECT_EQ(ti.CreatePropInfo(QStringLiteral("Zwei"))->CreateValue(&k)->GetAsString(), QStringLiteral("2"));
    auto dreiProp = ti.CreatePropInfo(QStringLiteral("Drei"));
    // Drei must still reach its own getter and setter after the renumbering. Saving 7 changes the
    // captured variable from 3 to 7.
    EXPECT_EQ(dreiProp->CreateValue(&k)->GetAsString(), QStringLiteral("3"));
    auto sieben = TValueOrd::CreateAsCopy(TValueInteger::StaticClass(), 7);
    dreiProp->SaveValue(&k, sieben.get());
    EXPECT_EQ(drei, 7);
    meta->RemoveDynPseudoProp(QStringLiteral("Zwei"));
    meta->RemoveDynPseudoProp(QStringLiteral("Drei"));
    // Once the last entry is removed the list is null, not an empty list.
    EXPECT_EQ(meta->GetDynPseudoPropList(), nullptr);
}

TEST_F(RttiTest, Decorations)
{
    // Static, as is the list below, because the class is given their addresses and not the
    // contents.
    static TPropDeco decos[3] = {{PropDecoFlag(pdRelation), 0, nullptr},
                                 {TPropDecoFlags(PropDecoFlag(pdRelation) | PropDecoFlag(pdMultiple)), 5, nullptr},
                                 {PropDecoFlag(pdDerived), 7, nullptr}};
    static TPropDecoList list;
    // Three static entries occupy the indices 0 to 2, so a property added later gets name index 3.
    list.baseCount = 3;
    list.count = 3;
    list.propDecos = decos;
    const TPseudoPropMeta* meta = TTestBuchung::StaticClass();
    meta->SetPropDecoList(&list, 0);
    EXPECT_TRUE(meta->GetPropDecoIsMultiRelation(1));
    EXPECT_FALSE(meta->GetPropDecoIsMultiRelation(0));
    EXPECT_TRUE(meta->GetPropDecoIsDerived(2));
    // An index beyond the entries gives no flags instead of failing.
    EXPECT_EQ(meta->GetPropDecoFlags(9), 0);
    // Negative name indices are accepted as well: -1 leads to entry 1.
    EXPECT_EQ(meta->GetPropDecoByPropNameIdx(-1), &decos[1]);
    EXPECT_EQ(TypInfoProxy::GetPropInfoByNameIndex(TTestBuchung::StaticClass(), 1)->Name, QStringLiteral("Betrag"));

    TPropDeco dynDeco{PropDecoFlag(pdNonPrintable), 0, nullptr};
    meta->AddDynPseudoPropDouble(QStringLiteral("Kurs"), [](TObject*, const TPseudoPropInfo*) { return 1.5; }, nullptr);
    // Applies to the pseudo property added last, so it has to follow the Add call directly, before
    // another property is added.
    meta->SetDynPropDecoForLastPPI(&dynDeco);
    // The decoration of a dynamic property is not included in allCount, which stays at the three
    // static entries.
    EXPECT_EQ(list.allCount, 3);
    const auto* kurs = TypInfoProxy::GetPropInfo(TTestBuchung::StaticClass(), QStringLiteral("Kurs"));
    ASSERT_TRUE(kurs);
    EXPECT_EQ(kurs->NameIndex, 3);
    EXPECT_EQ(meta->GetPropDecoByPropNameIdx(3), &dynDeco);
    // Must happen before dynDeco goes out of scope. The decoration goes with the property, so
    // index 3 then finds nothing.
    meta->RemoveDynPseudoProp(QStringLiteral("Kurs"));
    EXPECT_EQ(list.dynCount, 0);
    EXPECT_EQ(meta->GetPropDecoByPropNameIdx(3), nullptr);
    // Detaches the list so that later tests see TTestBuchung without decorations.
    meta->SetPropDecoList(nullptr, 0);
}

TEST_F(RttiTest, StaticPseudoPropertiesAreFixedUpOnce)
{
    static TPseudoPropInfo entries[2];
    entries[0].Name = QStringLiteral("Verweis");
    entries[0].Index = 0;
    // An entry can name its type in two ways, by class here and by kind in the next entry.
    // PropType stays open until SetupPseudoProps resolves it.
    entries[0].FixupClass = TTestKonto::StaticClass();
    entries[1].Name = QStringLiteral("Menge");
    entries[1].Index = -2147483647;
    entries[1].FixupKind = tikDouble;
    static TPseudoPropList list{2, entries};
    const TPseudoPropMeta* meta = TTestKonto::StaticClass();
    meta->SetPseudoPropList(&list);
    meta->SetupPseudoProps();
    // The second call must change nothing. The index of "Menge" goes from -2147483647 to
    // INT32_MIN, one lower, and has to stay there.
    meta->SetupPseudoProps();
    EXPECT_EQ(entries[0].PropType, TTestKonto::StaticClass()->ClassInfo());
    EXPECT_EQ(entries[1].PropType, GetTypeInfoPP(tikDouble));
    EXPECT_EQ(entries[1].Index, INT32_MIN);
    // The lookup returns the entry of the static table itself, not a copy, so the table must live
    // as long as it is attached.
    EXPECT_EQ(TypInfoProxy::GetPropInfo(TTestKonto::StaticClass(), QStringLiteral("menge")), &entries[1]);
    meta->SetPseudoPropList(nullptr);
}

TEST_F(RttiTest, QObjectPropertiesThroughTheSameMechanism)
{
    TTestForm form;
    form.setBreite(640);
    form.setTitel(QStringLiteral("Buchen"));
    // The instance pairs the object with a class found for it, which the path functions and
    // TCTypeInfo below take as their starting point.
    TInstance inst(&form);
    ASSERT_TRUE(inst.Class);
    EXPECT_EQ(inst.Class->ClassName(), QStringLiteral("TTestForm"));
    auto breite = CreatePropValue(inst, QStringLiteral("Breite"));
    EXPECT_EQ(breite->ClassType(), TValueInteger::StaticClass());
    EXPECT_EQ(breite->GetAsString(), QStringLiteral("640"));
    auto aktiv = CreatePropValue(inst, QStringLiteral("Aktiv"));
    EXPECT_EQ(aktiv->GetAsString(), QStringLiteral("False"));
    TCPropInfoChain chain(inst.Class, QStringLiteral("Titel"));
    auto neu = TValueString::CreateAsCopy(QStringLiteral("Neu"));
    chain.SaveValue(inst, neu.get());
    EXPECT_EQ(form.titel(), QStringLiteral("Neu"));
    TTestForm partner;
    partner.setBreite(5);
    form.m_partner = &partner;
    // The path goes through the relation to a second QObject and reads its width, 5, not the 640
    // of the form itself.
    EXPECT_EQ(CreatePropValue(inst, QStringLiteral("Partner.Breite"))->GetAsString(), QStringLiteral("5"));
    TCTypeInfo ti(inst.Class);
    EXPECT_TRUE(ti.CallByName(inst, QStringLiteral("Aufraeumen")));
    EXPECT_EQ(form.m_called, 1);
    // Method names are case-sensitive, unlike property names. An unknown name returns false and
    // does not throw.
    EXPECT_FALSE(ti.CallByName(inst, QStringLiteral("aufraeumen")));
}

TEST_F(RttiTest, PublishedMethodsOfRecordClasses)
{
    TTestKonto k;
    TCTypeInfo ti(TTestKonto::StaticClass());
    EXPECT_EQ(ti.GetMethodCount(), 1);
    EXPECT_EQ(ti.GetMethodName(0), QStringLiteral("Lesen"));
    EXPECT_NE(ti.GetMethodAddrByName(QStringLiteral("Lesen")), nullptr);
    EXPECT_EQ(ti.GetMethodAddrByName(QStringLiteral("lesen")), nullptr);
    // Index 0 is "Lesen", the only published method, and running it raises ReadCount from 0 to 1.
    ti.CallByIdx(&k, 0);
    EXPECT_EQ(k.ReadCount, 1);
}

// ---------------------------------------------------------------- paths

TEST_F(RttiTest, PathsCrossRelations)
{
    TTestBuchung b;
    // The chain is resolved against classes only, so it can be built while the related record is
    // still missing and used again once it is there.
    TCPropInfoChain chain(TTestBuchung::StaticClass(), QStringLiteral("Konto.Bezeichnung"));
    EXPECT_EQ(chain.GetName(), QStringLiteral("Konto.Bezeichnung"));
    EXPECT_EQ(chain.GetLastClass(), TTestKonto::StaticClass());
    EXPECT_EQ(chain.GetValueClass(), TValueString::StaticClass());
    // Without the related record: an empty value of the right class, and saving does nothing.
    auto empty = chain.CreateValue(&b);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->ClassType(), TValueString::StaticClass());
    EXPECT_EQ(empty->GetAsString(), QString());
    auto x = TValueString::CreateAsCopy(QStringLiteral("x"));
    // There is nothing to compare afterwards; the check is that the call returns without an
    // exception.
    chain.SaveValue(&b, x.get());

    b.KontoRec = new TTestKonto;
    b.KontoRec->Bezeichnung = QStringLiteral("Bank");
    EXPECT_EQ(chain.CreateValue(&b)->GetAsString(), QStringLiteral("Bank"));
    chain.SaveValue(&b, x.get());
    EXPECT_EQ(b.KontoRec->Bezeichnung, QStringLiteral("x"));

    TCPropInfoChain one(TTestBuchung::StaticClass(), QStringLiteral("Belegnr"));
    // With a single step no relation is crossed, so the last class is the starting class and the
    // last instance is the object passed in.
    EXPECT_EQ(one.GetLastClass(), TTestBuchung::StaticClass());
    EXPECT_EQ(one.LastInstance(&b).Ptr, &b);
}

TEST_F(RttiTest, RelationToItsOwnClass)
{
    TTestKonto oben, unten;
    oben.Bezeichnung = QStringLiteral("Summe");
    unten.Sammelkonto = &oben;
    EXPECT_EQ(CreatePropValue(&unten, QStringLiteral("Sammelkonto.Bezeichnung"))->GetAsString(), QStringLiteral("Summe"));
    // The first step reaches oben, which has no Sammelkonto of its own, so the path ends there
    // with an empty text.
    EXPECT_EQ(CreatePropValue(&unten, QStringLiteral("Sammelkonto.Sammelkonto.Bezeichnung"))->GetAsString(), QString());
}

TEST_F(RttiTest, UnknownPathsAndTranslations)
{
    try {
        TCPropInfoChain chain(TTestBuchung::StaticClass(), QStringLiteral("Konto.Name"));
        FAIL();
    } catch (const EPropInfoError& e) {
        // The message names the whole path, not just the part that could not be found.
        EXPECT_EQ(e.Message(), QStringLiteral("Datenfeld 'Konto.Name' existiert nicht!"));
    }
    // Belegnr is a number and leads to no further class, so a path cannot continue behind it.
    EXPECT_THROW(TCPropInfoChain(TTestBuchung::StaticClass(), QStringLiteral("Belegnr.X")), EPropInfoError);
    // The translation replaces the path before it is resolved: the chain that failed above now
    // works and reports the new path as its name.
    AddPropPathTranslation(QStringLiteral("Konto.Name"), QStringLiteral("Konto.Bezeichnung"));
    TCPropInfoChain chain(TTestBuchung::StaticClass(), QStringLiteral("Konto.Name"));
    EXPECT_EQ(chain.GetName(), QStringLiteral("Konto.Bezeichnung"));
    // Translations are not tied to a chain or class object, so they are cleared here to keep them
    // out of other tests.
    ClearPropPathTranslations();
    // An empty path is allowed and gives an empty chain, unlike an unknown one.
    TCPropInfoChain emptyChain(TTestBuchung::StaticClass(), QString());
    EXPECT_TRUE(emptyChain.GetEmpty());
}

TEST_F(RttiTest, ParsePropName)
{
    QString path = QStringLiteral("Konto.Bank.Name");
    // Cuts the first part off the string passed in, so repeated calls walk the path:
    // "Konto.Bank.Name" gives "Konto" and leaves "Bank.Name". After the last part the string is
    // empty.
    EXPECT_EQ(ParsePropName(path), QStringLiteral("Konto"));
    EXPECT_EQ(path, QStringLiteral("Bank.Name"));
    QString single = QStringLiteral("Nummer");
    EXPECT_EQ(ParsePropName(single), QStringLiteral("Nummer"));
    EXPECT_TRUE(single.isEmpty());
    // Special case: when the last part repeats the name of the relation the result is empty, while
    // "Konto.Nummer" gives the relation "Konto".
    EXPECT_EQ(GetRelPropName(QStringLiteral("Konto.Konto")), QString());
    EXPECT_EQ(GetRelPropName(QStringLiteral("Konto.Nummer")), QStringLiteral("Konto"));
}

TEST_F(RttiTest, CacheReadsRelationOnce)
{
    TTestBuchung b;
    b.KontoRec = new TTestKonto;
    b.KontoRec->Nummer = 2800;
    b.KontoRec->Bezeichnung = QStringLiteral("Bank");
    TPropCache cache;
    EXPECT_EQ(CreatePropValueCache(&b, QStringLiteral("Konto.Nummer"), &cache)->GetAsString(), QStringLiteral("2800"));
    EXPECT_EQ(CreatePropValueCache(&b, QStringLiteral("Konto.Bezeichnung"), &cache)->GetAsString(), QStringLiteral("Bank"));
    // Both paths cross the same relation, so the second takes the record from the cache and the
    // getter has run once for two values.
    EXPECT_EQ(b.KontoReads, 1);
    cache.Clear();
    // After Clear the record has to be fetched again, which brings the count to 2.
    CreatePropValueCache(&b, QStringLiteral("Konto.Nummer"), &cache);
    EXPECT_EQ(b.KontoReads, 2);
    TCPropInfoChain rel(TTestBuchung::StaticClass(), QStringLiteral("Konto"));
    // Resolving the relation itself uses the same cache entry, so the count stays at 2.
    EXPECT_EQ(rel.GetObjPropCache(&b, &cache).Ptr, b.KontoRec);
    EXPECT_EQ(b.KontoReads, 2);
    TCacheSlot slot;
    TInstance inst;
    TPropCache fresh;
    // A miss returns false and prepares the slot for the Add that follows. A slot serves one Add;
    // using it a second time asserts.
    EXPECT_FALSE(fresh.LookUp(QStringLiteral("Konto"), inst, slot, true));
    fresh.Add(TInstance(), slot);
    EXPECT_THROW(fresh.Add(TInstance(), slot), EAssertionFailed);
}

} // namespace
