// User-defined attributes over a real client database: the typed values converted to and from
// their stored text, the order of a table's descriptions, the standard choices, the values that
// follow a renamed choice or a new default, and the record a value belongs to.

#include "datamodel/records/DMandantKlMerkmal.h"
#include "datamodel/records/DMandantKlRel.h"

#include "datamodel/records/tests/MandantFixture.h"

#include "base/values/Validators.h"
#include "base/values/Values.h"

#include <map>
#include <vector>

namespace {

// Checks how attribute descriptions, their choices and the values stored for records behave when
// they are inserted, converted, changed or removed. The static helpers insert one row each or read
// rows back, and the tests combine them. Where a test is about stored effects, it changes one
// record object, calls Update or Remove, and then reads with a different object, so that side
// effects on other rows become visible. The conversion tests need no such second read: they call
// the accessors of a description directly and pass the stored text in and out as a string. A
// description has to be inserted before its choices and values, because both refer to it by its
// id.
class MerkmalTest : public MandantFixture {
protected:
    // Inserts a description and returns the record object used for it. With ordnung left at 0 the
    // description goes behind the existing ones of its table, while a positive number asks for
    // that position. The length and decimals matter to the numeric type.
    static std::unique_ptr<TMerkmalBeschreibung> beschreibung(const QString& tabelle, const QString& name, TMerkmalTyp typ,
                                                              int32_t ordnung = 0, int16_t laenge = 0, int16_t komma = 0)
    {
        return qktest::MandantTestDb::Insert<TMerkmalBeschreibung>([&](TMerkmalBeschreibung& b) {
            b.STableName(tabelle);
            b.SBezeichnung(name);
            b.STyp_Nr(typ);
            b.fOrdnung = ordnung;
            b.fLaenge = laenge;
            b.fKommastellen = komma;
        });
    }
    // Reads a description by id into a new object, so that a test sees the stored row and not the
    // fields of the object it inserted. The status is checked with EXPECT, which does not stop the
    // test: after a failed read the object is still returned.
    static std::unique_ptr<TMerkmalBeschreibung> lesen(int32_t id)
    {
        auto b = std::make_unique<TMerkmalBeschreibung>();
        b->SetKeyID(id);
        b->GetPB()->Curr();
        EXPECT_EQ(b->GetPB()->status(), 0);
        return b;
    }
    // Adds one choice, a code and a display name, to a description that is already stored. Values
    // keep the code, and the name decides the order of the choices.
    static std::unique_ptr<TMerkmalAuspraegung> auspraegung(TMerkmalBeschreibung& b, const QString& code, const QString& name)
    {
        return qktest::MandantTestDb::Insert<TMerkmalAuspraegung>([&](TMerkmalAuspraegung& a) {
            a.SMerkmal_Beschreibung(&b);
            a.SAuspraegung(code);
            a.SBezeichnung(name);
        });
    }
    // Writes a value row for the record key pk. The tests pass keys such as 1, 2 or 5 without
    // inserting a customer with that id, because here only the link to the attribute matters.
    static void wert(int32_t merkmalID, int32_t pk, const QString& w)
    {
        qktest::MandantTestDb::Insert<TMerkmalWert>([&](TMerkmalWert& r) {
            r.fMerkmal_ID = merkmalID;
            r.fPK = pk;
            r.SWert(w);
        });
    }
    // The stored values of an attribute by record key.
    static std::map<int32_t, QString> werte(int32_t merkmalID)
    {
        std::map<int32_t, QString> m;
        TMerkmalWert w;
        w.GetPB()->SetStatusFilter({4, 9});
        w.SetKeyRMerkmal_Beschreibung(merkmalID);
        // The loop has no check of its own for the attribute id, so it depends on RecFirstOfKey
        // keeping Next within the key set before. The map holds one entry per record key.
        for (RecFirstOfKey(&w); w.GetPB()->status() == 0; w.GetPB()->Next())
            m[int32_t(w.fPK)] = w.LWert();
        return m;
    }
    // The descriptions of a table by name with their positions.
    static std::map<QString, int32_t> ordnungen(const QString& tabelle)
    {
        std::map<QString, int32_t> m;
        TMerkmalBeschreibung b;
        b.GetPB()->SetStatusFilter({4, 9});
        // Position -1000 lies below the positions used in these tests, so the read lands on the
        // first description of the table. Next does not stop at the end of a table by itself,
        // hence the comparison of the table name in the loop.
        b.SetKeyOrdnung(tabelle, -1000);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.LTableName() == tabelle; b.GetPB()->Next())
            m[b.LBezeichnung()] = b.fOrdnung;
        return m;
    }
};

// A and B come in without a position and get 1 and 2. C asks for position 1, which moves A from 1
// to 2 and B from 2 to 3. X in the other table stays at 1 throughout.
TEST_F(MerkmalTest, InsertingPlacesADescriptionAtTheEndOrMakesRoomAtItsPosition)
{
    beschreibung(QStringLiteral("Kunde"), QStringLiteral("A"), mtText);
    EXPECT_EQ(ordnungen(QStringLiteral("Kunde")), (std::map<QString, int32_t>{{"A", 1}}));
    beschreibung(QStringLiteral("Kunde"), QStringLiteral("B"), mtText);
    // Another table's descriptions count on their own.
    beschreibung(QStringLiteral("Artikel"), QStringLiteral("X"), mtText);
    beschreibung(QStringLiteral("Kunde"), QStringLiteral("C"), mtText, 1);
    EXPECT_EQ(ordnungen(QStringLiteral("Kunde")), (std::map<QString, int32_t>{{"A", 2}, {"B", 3}, {"C", 1}}));
    EXPECT_EQ(ordnungen(QStringLiteral("Artikel")), (std::map<QString, int32_t>{{"X", 1}}));
}

// Moving places the description at exactly the wanted number and pushes away what stands there;
// the place it left is not closed up beyond that. From 2 to 4, M4 goes from 4 to 5, M3 keeps 3 and
// position 2 stays empty. From 4 to 2, M2 goes to 3 and M3 to 4, which fills the place M4 left.
TEST_F(MerkmalTest, MovingADescriptionShiftsTheOthers)
{
    struct Fall {
        int32_t von, nach;
        std::map<QString, int32_t> erwartet;
    };
    const std::vector<Fall> faelle{
        {2, 4, {{"M1", 1}, {"M2", 4}, {"M3", 3}, {"M4", 5}}},
        {4, 2, {{"M1", 1}, {"M2", 3}, {"M3", 4}, {"M4", 2}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(f.von).arg(f.nach).toStdString());
        // The table name comes from the starting position, T2 and T4, so each case numbers its
        // four descriptions from 1 without seeing those of the other case.
        const QString tabelle = QStringLiteral("T%1").arg(f.von);
        std::vector<std::unique_ptr<TMerkmalBeschreibung>> b;
        for (int i = 1; i <= 4; ++i)
            b.push_back(beschreibung(tabelle, QStringLiteral("M%1").arg(i), mtText));
        // Positions count from 1 and the vector from 0, hence the minus one. The row is read again
        // so that the update starts from the position that was stored at insertion.
        auto r = lesen(b[size_t(f.von - 1)]->fID);
        r->fOrdnung = f.nach;
        r->GetPB()->Update();
        ASSERT_EQ(r->GetPB()->status(), 0);
        EXPECT_EQ(ordnungen(tabelle), f.erwartet);
    }
}

// A move also rewrites the positions of other rows during the same update. The new name and the
// hidden flag set beside the position must survive that, and the description that stood at 1 must
// still give way to 2.
TEST_F(MerkmalTest, MovingADescriptionKeepsTheOtherChangesOfTheSameUpdate)
{
    beschreibung(QStringLiteral("Kunde"), QStringLiteral("Erstes"), mtText);
    auto b = beschreibung(QStringLiteral("Kunde"), QStringLiteral("Zweites"), mtText);
    auto r = lesen(b->fID);
    r->fOrdnung = 1;
    r->SBezeichnung(QStringLiteral("Umbenannt"));
    r->fVersteckt = true;
    r->GetPB()->Update();
    ASSERT_EQ(r->GetPB()->status(), 0);
    auto gespeichert = lesen(b->fID);
    // The unary plus hands the value of the field to EXPECT_EQ instead of the field itself.
    EXPECT_EQ(+gespeichert->fOrdnung, 1);
    EXPECT_EQ(gespeichert->LBezeichnung(), QStringLiteral("Umbenannt"));
    EXPECT_TRUE(bool(gespeichert->fVersteckt));
    EXPECT_EQ(ordnungen(QStringLiteral("Kunde")), (std::map<QString, int32_t>{{"Erstes", 2}, {"Umbenannt", 1}}));
}

// The type decides what is created: yes/no gets the codes J and N with N as default, an
// enumeration gets a single choice with code 0000, and text gets neither a choice nor a default.
TEST_F(MerkmalTest, StandardChoicesOfYesNoAndEnumerationsAndTheirDefault)
{
    auto jn = beschreibung(QStringLiteral("Kunde"), QStringLiteral("Aktiv"), mtBoolean);
    jn->ErzeugeStdAuspraegungen();
    auto e = beschreibung(QStringLiteral("Kunde"), QStringLiteral("Farbe"), mtEnum);
    e->ErzeugeStdAuspraegungen();
    auto t = beschreibung(QStringLiteral("Kunde"), QStringLiteral("Notiz"), mtText);
    t->ErzeugeStdAuspraegungen();

    // Read through a new object to show that the default was stored with the description; the next
    // line shows that the object that created the choices knows it too.
    EXPECT_EQ(lesen(jn->fID)->LDefault_Auspraegung()->LAuspraegung(), QStringLiteral("N"));
    EXPECT_EQ(jn->Defaultwert(), QStringLiteral("N"));
    EXPECT_TRUE(jn->LJaNein(QStringLiteral("J")));
    EXPECT_FALSE(jn->LJaNein(QStringLiteral("N")));
    QString s;
    jn->SJaNein(s, true);
    EXPECT_EQ(s, QStringLiteral("J"));
    EXPECT_EQ(jn->WertAlsText(QStringLiteral("N")), QStringLiteral("Nein"));
    // A code without a matching choice is shown as a question mark and raises no error.
    EXPECT_EQ(jn->WertAlsText(QStringLiteral("X")), QStringLiteral("?"));

    EXPECT_EQ(lesen(e->fID)->LDefault_Auspraegung()->LBezeichnung(), QStringLiteral("automatisch_angelegt"));
    EXPECT_EQ(e->Defaultwert(), QStringLiteral("0000"));
    EXPECT_EQ(+lesen(t->fID)->fDefault_ID, 0);
    EXPECT_EQ(t->LMerkmal_Auspraegungen(), nullptr);
}

// The choices are inserted as R, B, G, but their ordinals follow the names: blau 0, grün 1, rot 2.
// A new choice can therefore shift the ordinals of others, which is why the stored text holds the
// code and not the number.
TEST_F(MerkmalTest, EnumerationValuesAreOrdinalsInNameOrder)
{
    auto e = beschreibung(QStringLiteral("Kunde"), QStringLiteral("Farbe"), mtEnum);
    auspraegung(*e, QStringLiteral("R"), QStringLiteral("rot"));
    auto blau = auspraegung(*e, QStringLiteral("B"), QStringLiteral("blau"));
    auspraegung(*e, QStringLiteral("G"), QStringLiteral("grün"));
    EXPECT_EQ(e->LEnum(QStringLiteral("B")), 0);
    EXPECT_EQ(e->LEnum(QStringLiteral("G")), 1);
    EXPECT_EQ(e->LEnum(QStringLiteral("R")), 2);
    EXPECT_EQ(e->LEnum(QStringLiteral("?")), 0); // no default: position 0
    QString s;
    e->SEnum(s, 2);
    EXPECT_EQ(s, QStringLiteral("R"));
    // Three choices allow the ordinals 0 to 2, so 3 is the first one refused. Unknown names and
    // unknown codes are refused as well, whereas LEnum answers an unknown code with a fallback
    // position.
    EXPECT_THROW(e->SEnum(s, 3), EAssertionFailed);
    EXPECT_EQ(e->LEnumStr(QStringLiteral("G")), QStringLiteral("grün"));
    e->SEnumStr(s, QStringLiteral("blau"));
    EXPECT_EQ(s, QStringLiteral("B"));
    EXPECT_THROW(e->SEnumStr(s, QStringLiteral("gelb")), EAssertionFailed);
    EXPECT_THROW(e->LEnumStr(QStringLiteral("Q")), EAssertionFailed);
    // An unknown code reads as the default's position.
    e->SDefault_Auspraegung(blau.get());
    // Replaces the default blau, set just before, by writing the id field directly and without an
    // update. The name weiß sorts last, so the fallback becomes 3; had blau remained in effect,
    // the result would be 0, the same as with no default.
    e->fDefault_ID = auspraegung(*e, QStringLiteral("W"), QStringLiteral("weiß"))->fID;
    EXPECT_EQ(e->LEnum(QStringLiteral("?")), 3);

    auto v = e->CreateValue(QStringLiteral("G"));
    ASSERT_TRUE(v->InheritsFrom(TValueEnum::StaticClass()));
    EXPECT_EQ(static_cast<TValueEnum*>(v.get())->GetValue(), 1);
    // The typed value carries the ordinal. G arrives as 1, setting 2 selects rot, and SetValue
    // turns that back into the code R.
    static_cast<TValueEnum*>(v.get())->SetAsByte(2);
    e->SetValue(s, v.get());
    EXPECT_EQ(s, QStringLiteral("R"));
}

TEST_F(MerkmalTest, ValuesConvertBetweenTheirTypesAndTheStoredText)
{
    auto g = beschreibung(QStringLiteral("Kunde"), QStringLiteral("Anzahl"), mtGanzzahl);
    // Length 8 with 2 decimals counts the comma too: five digits, the comma and two decimals give
    // the default 00000,00 checked below.
    auto z = beschreibung(QStringLiteral("Kunde"), QStringLiteral("Betrag"), mtZahl, 0, 8, 2);
    auto t = beschreibung(QStringLiteral("Kunde"), QStringLiteral("Notiz"), mtText);
    auto d = beschreibung(QStringLiteral("Kunde"), QStringLiteral("Seit"), mtDatum);
    QString s;

    g->SGanzzahl(s, -42);
    EXPECT_EQ(s, QStringLiteral("-42"));
    EXPECT_EQ(g->LGanzzahl(s), -42);
    EXPECT_EQ(g->LGanzzahl(QStringLiteral("abc")), 0);
    EXPECT_EQ(g->WertAlsText(QStringLiteral("007")), QStringLiteral("7"));
    EXPECT_EQ(g->FormatOldStyle(QStringLiteral("007")), QStringLiteral("7"));

    // Reading accepts both a point and a comma as decimal separator and ignores padding zeros;
    // text that is no number reads as 0.
    for (const char* text : {"12.5", "12,5", "0012.5000", "0012,5000"})
        EXPECT_DOUBLE_EQ(z->LZahl(QLatin1String(text)), 12.5) << text;
    EXPECT_DOUBLE_EQ(z->LZahl(QStringLiteral("x")), 0);
    z->SZahl(s, 3.25);
    EXPECT_DOUBLE_EQ(z->LZahl(s), 3.25);
    EXPECT_EQ(z->Defaultwert(), QStringLiteral("00000,00"));
    EXPECT_TRUE(z->IstDefaultwert(QStringLiteral("00000,00")));
    EXPECT_FALSE(z->IstDefaultwert(s));

    t->SText(s, QStringLiteral("frei"));
    EXPECT_EQ(t->LText(s), QStringLiteral("frei"));
    EXPECT_EQ(t->FormatOldStyle(s), QStringLiteral("frei"));
    EXPECT_TRUE(t->IstDefaultwert(QString()));

    d->SDatum(s, datum(2024, 2, 29));
    EXPECT_EQ(s, QStringLiteral("20240229"));
    EXPECT_EQ(d->LDatum(s), datum(2024, 2, 29));
    // A date is accepted only as eight digits that name a real day. February 30, a form with
    // points, seven digits and eight blanks all read as the null date, and none of them raises an
    // error.
    for (const char* falsch : {"20240230", "2024.02.29", "2024022", "        "})
        EXPECT_EQ(double(d->LDatum(QLatin1String(falsch))), NullDateTime) << falsch;
    // The null date is stored as empty text. Eight blanks count as the default too, so both forms
    // mean that no date is set.
    d->SDatum(s, TDateTime(NullDateTime));
    EXPECT_EQ(s, QString());
    EXPECT_EQ(d->WertAlsText(QString()), QString());
    EXPECT_TRUE(d->IstDefaultwert(QStringLiteral("        ")));

    // Every type round-trips through a typed value.
    struct Fall {
        TMerkmalBeschreibung* b;
        QString gespeichert;
        TValueClass klasse;
    };
    for (const Fall& f : {Fall{g.get(), QStringLiteral("17"), TValueLongint::StaticClass()},
                          Fall{z.get(), QStringLiteral("2.5000"), TValueExtended::StaticClass()},
                          Fall{t.get(), QStringLiteral("Text"), TValueString::StaticClass()},
                          Fall{d.get(), QStringLiteral("20231231"), TValueDateTime::StaticClass()}}) {
        SCOPED_TRACE(f.b->LBezeichnung().toStdString());
        auto v = f.b->CreateValue(f.gespeichert);
        EXPECT_TRUE(v->InheritsFrom(f.klasse));
        QString zurueck;
        f.b->SetValue(zurueck, v.get());
        // Compares the display texts and not the raw strings, because writing a value back may
        // choose another spelling for the same number than the stored 2.5000.
        EXPECT_EQ(f.b->WertAlsText(zurueck), f.b->WertAlsText(f.gespeichert));
    }
}

TEST_F(MerkmalTest, TypedAccessorsOfAnotherTypeAreRefused)
{
    auto t = beschreibung(QStringLiteral("Kunde"), QStringLiteral("Notiz"), mtText);
    QString s;
    // The exception is caught by hand instead of with EXPECT_THROW, because the message has to
    // name the accessor that was called. FAIL leaves the test when nothing is thrown.
    try {
        t->LDatum(s);
        FAIL() << "no assertion";
    } catch (const EAssertionFailed& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("TMerkmalBeschreibung.LDatum"))) << e.Message().toStdString();
    }
    try {
        t->LJaNein(s);
        FAIL() << "no assertion";
    } catch (const EAssertionFailed& e) {
        // The number at the end of the message tells the type check apart from other assertions in
        // the same accessor.
        EXPECT_TRUE(e.Message().contains(QStringLiteral("TMerkmalBeschreibung.LJaNein 1"))) << e.Message().toStdString();
    }
    EXPECT_THROW(t->SGanzzahl(s, 1), EAssertionFailed);
    EXPECT_THROW(t->LZahl(s), EAssertionFailed);
    // A yes/no attribute without choices has none to read.
    auto jn = beschreibung(QStringLiteral("Kunde"), QStringLiteral("Aktiv"), mtBoolean);
    EXPECT_THROW(jn->LJaNein(s), EAssertionFailed);
    // More decimals than digits: no default value.
    auto z = beschreibung(QStringLiteral("Kunde"), QStringLiteral("Zahl"), mtZahl, 0, 2, 2);
    // By the layout of the default text, a length of 2 would leave 2 - 1 - 2 = -1 digits before
    // the comma.
    EXPECT_THROW(z->Defaultwert(), ERangeError);
}

// A value equal to the default is not kept as a row. When blau becomes the default, the row of
// record 2 with B disappears, and the row of record 1 with R stays because it still differs.
TEST_F(MerkmalTest, ChangingTheDefaultChoiceRemovesTheValuesThatNowEqualIt)
{
    auto e = beschreibung(QStringLiteral("Kunde"), QStringLiteral("Farbe"), mtEnum);
    auto rot = auspraegung(*e, QStringLiteral("R"), QStringLiteral("rot"));
    auto blau = auspraegung(*e, QStringLiteral("B"), QStringLiteral("blau"));
    wert(e->fID, 1, QStringLiteral("R"));
    wert(e->fID, 2, QStringLiteral("B"));
    auto r = lesen(e->fID);
    r->SDefault_Auspraegung(blau.get());
    r->GetPB()->Update();
    ASSERT_EQ(r->GetPB()->status(), 0);
    EXPECT_EQ(werte(e->fID), (std::map<int32_t, QString>{{1, "R"}}));
    EXPECT_TRUE(r->IstDefaultwert(QStringLiteral("B")));
    // An update that keeps the default removes nothing.
    r->SBezeichnung(QStringLiteral("Farbe2"));
    // The same object is updated a second time with only its name changed, so the cleanup must
    // depend on the default having changed and not on the update as such.
    r->GetPB()->Update();
    EXPECT_EQ(werte(e->fID), (std::map<int32_t, QString>{{1, "R"}}));
    (void)rot;
}

// Values hold the code as text, so a renamed code has to be carried over to them. Record 1 follows
// from A to B. The value C matches no choice and is left alone, and the A of the text attribute
// belongs to another description.
TEST_F(MerkmalTest, RenamingAChoiceCodeChangesTheStoredValuesOfItsAttributeOnly)
{
    auto e = beschreibung(QStringLiteral("Kunde"), QStringLiteral("Farbe"), mtEnum);
    auto andere = beschreibung(QStringLiteral("Kunde"), QStringLiteral("Text"), mtText);
    auto a = auspraegung(*e, QStringLiteral("A"), QStringLiteral("alt"));
    wert(e->fID, 1, QStringLiteral("A"));
    wert(e->fID, 2, QStringLiteral("C"));
    wert(andere->fID, 1, QStringLiteral("A"));
    a->SAuspraegung(QStringLiteral("B"));
    a->GetPB()->Update();
    ASSERT_EQ(a->GetPB()->status(), 0);
    EXPECT_EQ(werte(e->fID), (std::map<int32_t, QString>{{1, "B"}, {2, "C"}}));
    EXPECT_EQ(werte(andere->fID), (std::map<int32_t, QString>{{1, "A"}}));
}

// SistStandard stores the default in the description at once; no call to Update is needed here.
// Clearing it on rot leaves blau and grün, and blau comes first by name although it was inserted
// last. With no other choice left, the default id falls back to 0.
TEST_F(MerkmalTest, ClearingTheStandardFlagMakesTheFirstOtherChoiceByNameTheDefault)
{
    auto e = beschreibung(QStringLiteral("Kunde"), QStringLiteral("Farbe"), mtEnum);
    auto rot = auspraegung(*e, QStringLiteral("R"), QStringLiteral("rot"));
    auspraegung(*e, QStringLiteral("G"), QStringLiteral("grün"));
    auto blau = auspraegung(*e, QStringLiteral("B"), QStringLiteral("blau"));
    rot->SistStandard(true);
    EXPECT_EQ(+lesen(e->fID)->fDefault_ID, +rot->fID);
    EXPECT_TRUE(rot->ListStandard());
    EXPECT_FALSE(blau->ListStandard());
    EXPECT_EQ(+rot->LMerkmal_Beschreibung_Default()->fID, +e->fID);
    rot->SistStandard(false);
    EXPECT_EQ(+lesen(e->fID)->fDefault_ID, +blau->fID);

    auto einzeln = beschreibung(QStringLiteral("Kunde"), QStringLiteral("Einzeln"), mtEnum);
    auto nur = auspraegung(*einzeln, QStringLiteral("N"), QStringLiteral("nur"));
    nur->SistStandard(true);
    nur->SistStandard(false);
    EXPECT_EQ(+lesen(einzeln->fID)->fDefault_ID, 0);
    EXPECT_EQ(nur->LMerkmal_Beschreibung_Default(), nullptr);
}

// Description and default choice refer to each other: the choice names its description, and the
// description names the choice as its default. Removing the description must succeed despite this
// circle.
TEST_F(MerkmalTest, RemovingADescriptionWithADefaultRemovesItsChoicesAndValues)
{
    auto jn = beschreibung(QStringLiteral("Kunde"), QStringLiteral("Aktiv"), mtBoolean);
    jn->ErzeugeStdAuspraegungen();
    wert(jn->fID, 5, QStringLiteral("J"));
    auto r = lesen(jn->fID);
    r->GetPB()->Remove();
    ASSERT_EQ(r->GetPB()->status(), 0);
    EXPECT_TRUE(werte(jn->fID).empty());
    TMerkmalAuspraegung a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyRMerkmal_Beschreibung(jn->fID);
    // Looks for a first choice of the removed description; a status other than 0 means there is
    // none.
    RecFirstOfKey(&a);
    EXPECT_NE(a.GetPB()->status(), 0);
}

TEST_F(MerkmalTest, WordSearchOnlyForTextAndNumbersOfTheFourTables)
{
    struct Fall {
        const char* tabelle;
        TMerkmalTyp typ;
        bool moeglich;
    };
    for (const Fall& f : {Fall{"Artikel", mtText, true}, Fall{"Kunde", mtZahl, true}, Fall{"Lieferant", mtGanzzahl, true},
                          Fall{"Interessent", mtText, true}, Fall{"Kunde", mtDatum, false},
                          Fall{"Sachkonto", mtText, false}}) {
        SCOPED_TRACE(f.tabelle);
        // The type number goes into the name, so the two descriptions of Kunde, one for numbers
        // and one for dates, are called differently.
        auto b = beschreibung(QLatin1String(f.tabelle), QStringLiteral("W%1").arg(int(f.typ)), f.typ);
        EXPECT_EQ(b->WortsucheMoeglich(), f.moeglich);
        if (f.moeglich) {
            b->SWortsuche(true);
            EXPECT_TRUE(b->LWortsuche());
        } else {
            try {
                b->SWortsuche(true);
                FAIL() << "accepted";
            } catch (const EValidationViolation& e) {
                EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Wortsuche nur bei Text, Zahl, Ganzzahl")));
                // The message lists the allowed tables on separate lines, and Interessent is the
                // last one.
                EXPECT_TRUE(e.Message().endsWith(QStringLiteral("\r\nInteressent")));
            }
            // A refused call must leave the flag as it was.
            EXPECT_FALSE(bool(b->fWortsucheIntern));
        }
    }
}

TEST_F(MerkmalTest, AValueResolvesTheRecordItBelongsTo)
{
    auto b = beschreibung(QStringLiteral("Nation"), QStringLiteral("Kennung"), mtText);
    auto n = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& r) { r.SCode(QStringLiteral("AT")); });
    TMerkmalWert v;
    // The attribute has to be set first, because its description names the table in which the
    // record key is looked up.
    v.fMerkmal_ID = b->fID;
    EXPECT_EQ(v.LRefDatensatz(), nullptr);
    v.SRefDatensatz(n.get());
    EXPECT_EQ(+v.fPK, +n->fID);
    // The result is a record of the class that fits the table name Nation, reached only through
    // the general record type, hence the class check before the cast.
    TRecord* r = v.LRefDatensatz();
    ASSERT_NE(r, nullptr);
    ASSERT_TRUE(r->InheritsFrom(TBaseNation::StaticClass()));
    EXPECT_EQ(static_cast<TBaseNation*>(r)->LCode(), QStringLiteral("AT"));
    // A record of another table is refused; a vanished one reads as none.
    TMerkmalBeschreibung fremd;
    EXPECT_THROW(v.SRefDatensatz(&fremd), EAssertionFailed);
    // A key that no record in the test has stands for a record that was deleted later.
    v.fPK = 2000000000;
    EXPECT_EQ(v.LRefDatensatz(), nullptr);
    v.SRefDatensatz(nullptr);
    EXPECT_EQ(+v.fPK, 0);
}

// The texts quote the display name and not the code: the choice reads as rot, not as R. The
// property name is the attribute's name behind a fixed prefix.
TEST_F(MerkmalTest, IdTextsAndPropertyName)
{
    auto b = beschreibung(QStringLiteral("Kunde"), QStringLiteral("Farbe"), mtEnum);
    auto a = auspraegung(*b, QStringLiteral("R"), QStringLiteral("rot"));
    EXPECT_EQ(b->IdText(), QStringLiteral("Merkmal 'Farbe'"));
    EXPECT_EQ(b->PropName(), QStringLiteral("Merkmal_Farbe"));
    EXPECT_EQ(a->IdText(), QStringLiteral("Wert 'rot'"));
    EXPECT_EQ(+a->LMerkmal_Beschreibung()->fID, +b->fID);
}

} // namespace
