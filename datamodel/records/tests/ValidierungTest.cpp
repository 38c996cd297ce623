// Table validations over a real client database: the task presets dropped when a validation
// raises no tasks, the preset text and the initial value of an action kept in records of their
// own, and the initialising actions.

#include "datamodel/records/DMandantKlValidierung.h"
#include "datamodel/records/DMandantKlRel.h"

#include "datamodel/records/tests/MandantFixture.h"

namespace {

// Creates validations, actions and task definitions directly in the database and looks up the
// dependent records by the ID of their validation, independent of what the validation object
// reports.
class ValidierungTest : public MandantFixture {
protected:
    static std::unique_ptr<TTabellenvalidierung> validierung(bool aufgaben)
    {
        // Static, so the codes keep counting across calls and tests in one run and no two
        // validations share a code.
        static int code = 0;
        return qktest::MandantTestDb::Insert<TTabellenvalidierung>([&](TTabellenvalidierung& v) {
            v.SCode(QString::number(++code));
            v.SKurzbezeichnung(QStringLiteral("Saldo"));
            v.SDatenbankname(QStringLiteral("Mandant"));
            v.STabellenname(QStringLiteral("Kunde"));
            v.fAufgaben = aufgaben;
        });
    }
    // Callers may drop the returned object, because the action is already stored; the tests on
    // initialising actions do so.
    static std::unique_ptr<TValidierungAktion> aktion(TTabellenvalidierung& v, TAktionsart art, int32_t code)
    {
        return qktest::MandantTestDb::Insert<TValidierungAktion>([&](TValidierungAktion& a) {
            a.STabellenvalidierung(&v);
            a.SAktionsart_Nr(art);
            a.fCode = code;
        });
    }
    // A lookup by key that answers 1 for found and 0 for not found. It is no count: a second text
    // record for the same validation would not show up as 2.
    static int textRecords(int32_t id)
    {
        TValidierungText t;
        t.GetPB()->SetStatusFilter({4});
        t.SetKeyTabellenvalidID(id);
        t.GetPB()->Curr();
        return t.GetPB()->status() == 0 ? 1 : 0;
    }
    // Steps from the first record of the validation's key to the first nonzero status, with 4 and
    // 9 on the filter list.
    static int aufgabenDefinitionen(int32_t id)
    {
        TValidierungAufgabe a;
        a.GetPB()->SetStatusFilter({4, 9});
        a.SetKeyRTabellenvalidierung(id);
        int n = 0;
        for (RecFirstOfKey(&a); a.GetPB()->status() == 0; a.GetPB()->Next())
            ++n;
        return n;
    }
};

TEST_F(ValidierungTest, IdTextNamesTheShortName)
{
    EXPECT_EQ(validierung(true)->IdText(), QStringLiteral("Validierung 'Saldo'"));
}

TEST_F(ValidierungTest, WithoutTasksWritingDropsTheTaskPresets)
{
    auto v = validierung(true);
    v->SVorb_Prioritaet_Nr(apHoch);
    v->SVorb_Faelligkeit(QStringLiteral("Heute+3"));
    v->GetPB()->Update();
    v->SVorb_Text(QStringLiteral("Bitte prüfen"));
    // The presets live in three places: priority and due date in the validation, the text in a
    // record of its own, and the definitions in a third table. Switching tasks off has to reach
    // them all.
    qktest::MandantTestDb::Insert<TValidierungAufgabe>([&](TValidierungAufgabe& a) { a.STabellenvalidierung(v.get()); });

    // With tasks on, writing keeps them.
    v->GetPB()->Update();
    EXPECT_EQ(v->LVorb_Prioritaet_Nr(), apHoch);
    EXPECT_EQ(textRecords(v->fID), 1);
    EXPECT_EQ(aufgabenDefinitionen(v->fID), 1);

    v->fAufgaben = false;
    v->GetPB()->Update();
    ASSERT_EQ(v->GetPB()->status(), 0);
    // The priority falls back to apNormal, not to an empty value, while the due date and the text
    // become empty. The object in memory is checked without being read again, so the update must
    // reset it too.
    EXPECT_EQ(v->LVorb_Prioritaet_Nr(), apNormal);
    EXPECT_EQ(v->LVorb_Faelligkeit(), QString());
    EXPECT_EQ(textRecords(v->fID), 0);
    EXPECT_EQ(v->LVorb_Text(), QString());
    EXPECT_EQ(aufgabenDefinitionen(v->fID), 0);
}

TEST_F(ValidierungTest, ThePresetTextRecordFollowsTheText)
{
    auto v = validierung(true);
    v->SVorb_Text(QString());
    // Setting an empty text where no record exists must not create one.
    EXPECT_EQ(textRecords(v->fID), 0);
    v->SVorb_Text(QStringLiteral("eins"));
    EXPECT_EQ(v->LVorb_Text(), QStringLiteral("eins"));
    v->SVorb_Text(QStringLiteral("zwei"));
    EXPECT_EQ(v->LVorb_Text(), QStringLiteral("zwei"));
    EXPECT_EQ(textRecords(v->fID), 1);
    v->SVorb_Text(QString());
    EXPECT_EQ(textRecords(v->fID), 0);

    // This validation has not been stored, so a text record would have no owner to refer to. A
    // nonempty text is therefore refused, while an empty one needs no record and passes.
    TTabellenvalidierung neu;
    neu.Init();
    EXPECT_THROW(neu.SVorb_Text(QStringLiteral("x")), EAssertionFailed);
    EXPECT_NO_THROW(neu.SVorb_Text(QString()));
}

TEST_F(ValidierungTest, InitialisingActions)
{
    struct Fall {
        std::vector<TAktionsart> arten;
        bool initialisierung, hatInitialisierung;
    };
    // The two questions differ for aaInitMitAnzeige: it makes LHatInitialisierung true but leaves
    // LInitialisierung false. The last case puts the initialising action second, so looking at the
    // first action alone would not do.
    const std::vector<Fall> faelle{
        {{}, false, false},
        {{aaAnzeige}, false, false},
        {{aaInitMitAnzeige}, false, true},
        {{aaAnzeige, aaInitialisierung}, true, true},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(n++);
        auto v = validierung(true);
        int code = 0;
        for (TAktionsart art : f.arten)
            aktion(*v, art, ++code);
        EXPECT_EQ(v->LInitialisierung(), f.initialisierung);
        EXPECT_EQ(v->LHatInitialisierung(), f.hatInitialisierung);
    }
    // An initialising action of another validation does not count.
    auto andere = validierung(true);
    aktion(*andere, aaInitialisierung, 1);
    auto ohne = validierung(true);
    EXPECT_FALSE(ohne->LInitialisierung());
}

TEST_F(ValidierungTest, TheInitialValueOfAnActionLivesInItsOwnRecord)
{
    auto v = validierung(true);
    auto a = aktion(*v, aaInitialisierung, 1);
    EXPECT_EQ(a->LValidierung_InitWert(), nullptr);
    EXPECT_EQ(a->LInitialisierungsWert(), QString());
    // The setter creates the record holding the value, and an empty value removes it again. Both
    // show at once on the same action object, without an update of the action.
    a->SInitialisierungsWert(QStringLiteral("Kunde.Nummer"));
    ASSERT_NE(a->LValidierung_InitWert(), nullptr);
    EXPECT_EQ(a->LInitialisierungsWert(), QStringLiteral("Kunde.Nummer"));
    a->SInitialisierungsWert(QString());
    EXPECT_EQ(a->LValidierung_InitWert(), nullptr);
}

} // namespace
