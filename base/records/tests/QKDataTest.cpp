// The form-rights table: its rows, its key and the rows that lock a whole form (applying rows to
// controls is tested with real widgets beside the dictionary dialogs).

#include "base/records/QKData.h"
#include "base/records/tests/SSMkAccDDFixture.h"

#include <QtCore/QObject>

#include <map>

namespace {

// Builds a catalogue with the form-rights table, opens it and checks the row layout, the key and
// the lock of a whole form. SetUp points the global table info at the opened dictionary; Add then
// writes rows through it and ApplyRights reads them. Apply collects in a map what would be done to
// the controls, so no widgets are needed. TearDown turns the table info away from the dictionary
// before the base class cleans up.
class FormRightsTest : public CatalogueTest {
protected:
    void SetUp() override
    {
        CatalogueTest::SetUp();
        writer->AddTable(QStringLiteral("FormRights"), QStringLiteral("DRight.ddd"),
                         {{QStringLiteral("BenutzerId"), 1, 4},
                          {QStringLiteral("Formularname"), 0, 50},
                          {QStringLiteral("Komponentenname"), 0, 50},
                          {QStringLiteral("Beschraenkung"), 1, 1}},
                         {{{0, 1, 2}, false, QString()}});
        dict = Open();
        // The table info takes the address of the pointer, not the dictionary, so it follows
        // whatever the pointer holds when it is used.
        TblInfoFormRights.db = &dict;
    }
    void TearDown() override
    {
        TblInfoFormRights.db = &none;
        CatalogueTest::TearDown();
    }
    void Add(int32_t user, const QString& form, const QString& component, TBeschraenkungsart r)
    {
        TFormRights row;
        row.SetBenutzer_ID(user);
        row.SetFormularname(form);
        row.SetKomponentenname(component);
        row.SetBeschraenkung(r);
        row.GetPB()->Insert();
        ASSERT_EQ(0, row.GetPB()->status());
    }
    // What ApplyRights asked of the controls, by name: enabled and visible.
    std::map<QString, std::pair<bool, bool>> Apply(QObject* form, int32_t user, bool& locked)
    {
        std::map<QString, std::pair<bool, bool>> seen;
        TFormRights::ApplyRights(form, user, locked, [&](QObject* c, bool enabled, bool visible) {
            seen[c->objectName()] = {enabled, visible};
        });
        return seen;
    }

    TDictionary* dict = nullptr;
    TDictionary* none = nullptr;
};

} // namespace

TEST_F(FormRightsTest, RowLayoutAccessorsAndKey)
{
    TFormRights r;
    // 4 + 50 + 50 + 1 = 105: the four columns follow each other without padding.
    EXPECT_EQ(r.GetSize(), 105);
    // A text longer than its column is cut, here from 60 to 50 characters; a shorter one, as
    // below, is filled up with blanks.
    r.SetKomponentenname(QString(60, u'k'));
    EXPECT_EQ(r.Komponentenname(), QString(50, u'k'));
    r.SetFormularname(QStringLiteral("fmKonto"));
    EXPECT_EQ(QByteArray(r.d.Formularname, 8), QByteArray("fmKonto "));
    int8_t keyNo = -1;
    TKeyBuffer kb;
    TFormRights::MakeKeyBenutzerIDFormularnameKomponentenname(keyNo, kb, 7, QStringLiteral("F"), QStringLiteral("C"));
    EXPECT_EQ(keyNo, 0);
    // The key holds the first three columns, 4 + 50 + 50 = 104 bytes. The form name therefore
    // starts at byte 4 and the component name at byte 54.
    EXPECT_EQ(int(kb.len), 104);
    EXPECT_EQ(kb.key[0], 7);
    EXPECT_EQ(kb.key[4], 'F');
    EXPECT_EQ(kb.key[5], ' ');
    EXPECT_EQ(kb.key[54], 'C');
    EXPECT_EQ(TFormRights::StaticClass()->GetTableName(), QStringLiteral("FormRights"));
}

TEST_F(FormRightsTest, ARowForTheFormItselfLocksIt)
{
    Add(1, QStringLiteral("fmKonto"), QStringLiteral("fmKonto"), frGesperrt);
    Add(2, QStringLiteral("fmKonto"), QStringLiteral("edA"), frGesperrt);
    QObject form;
    form.setObjectName(QStringLiteral("fmKonto_2")); // a second instance: its name cleaned for the key
    bool locked = false;
    EXPECT_TRUE(Apply(&form, 1, locked).empty());
    EXPECT_FALSE(locked); // the row names "fmKonto", not this instance's own name
    form.setObjectName(QStringLiteral("fmKonto"));
    EXPECT_TRUE(Apply(&form, 1, locked).empty());
    EXPECT_TRUE(locked);
    // locked is still true from the call before, so the false below shows that ApplyRights resets
    // it.
    EXPECT_TRUE(Apply(&form, 2, locked).empty()); // no such control: skipped
    EXPECT_FALSE(locked);
}

TEST_F(FormRightsTest, WithoutADictionaryNothingHappens)
{
    Add(1, QStringLiteral("fmKonto"), QStringLiteral("fmKonto"), frGesperrt);
    // The table info still points at a valid pointer, but that pointer is null.
    TblInfoFormRights.db = &none;
    QObject form;
    form.setObjectName(QStringLiteral("fmKonto"));
    // Starts as true, so that the expected false must have been written by ApplyRights.
    bool locked = true;
    EXPECT_TRUE(Apply(&form, 1, locked).empty());
    EXPECT_FALSE(locked);
}
