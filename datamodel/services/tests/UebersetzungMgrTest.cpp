// The translation manager over a real program-global database: texts found and not found, the
// rich-text flag, and answers kept until the cache is cleared.

#include "datamodel/services/UebersetzungMgr.h"

#include "datamodel/core/DFibu.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DataModelUnits.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "platform/SettingsStore.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

namespace {

class Uebersetzung : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("MKENGINE_SYNC", "0");
        TSettingsStore::SetFolder(tmp.file(QStringLiteral("settings")));
        InitializeDataModelUnits();
        DFibu::OpenDB(tmp.file(QStringLiteral("fibu")) + u'/');
    }
    void TearDown() override
    {
        AbortAnyTransaction();
        FinalizeDataModelUnits();
    }
    // A source text; returns its id.
    static int32_t AddSource(bool richText, const QString& text)
    {
        DFibuKl::TUebersetzungVon v;
        v.Init();
        v.fisRichText = richText;
        v.InitCode(false);
        v.SText(text);
        v.GetPB()->Insert();
        return v.fID;
    }
    static void AddTranslation(int32_t source, const char* language, const QString& plain)
    {
        DFibuKl::TUebersetzungNach n;
        n.Init();
        n.fUebersetzungVon_ID = source;
        n.SSprache_Sprache(QString::fromLatin1(language));
        n.SText_Unf(plain);
        n.GetPB()->Insert();
    }
    static void ChangeTranslation(int32_t source, const char* language, const QString& plain)
    {
        DFibuKl::TUebersetzungNach n;
        n.SetKeySprache(source, QString::fromLatin1(language));
        n.GetPB()->Get(5);
        n.SText_Unf(plain);
        n.GetPB()->Update();
    }
    qktest::TempFolder tmp;
    TUebersetzungMgr mgr;
};

} // namespace

TEST_F(Uebersetzung, FindsOnlyTheExactTextOfTheSameKindInTheLanguage)
{
    const int32_t rechnung = AddSource(false, QStringLiteral("Rechnungen"));
    AddTranslation(rechnung, "en", QStringLiteral("Invoices"));
    const int32_t rtf = AddSource(true, QStringLiteral("Mahnung"));
    AddTranslation(rtf, "en", QStringLiteral("Reminder"));
    const QString tooLong(120, u'x');
    struct Case {
        bool richText;
        const char* language;
        QString text;
        QString expected;
    };
    const Case cases[] = {
        {false, "en", QStringLiteral("Rechnungen"), QStringLiteral("Invoices")},
        {false, "fr", QStringLiteral("Rechnungen"), QStringLiteral("Rechnungen")},
        {false, "en", QStringLiteral("Rechnung"), QStringLiteral("Rechnung")}, // the next text is no match
        {false, "en", QStringLiteral("Mahnung"), QStringLiteral("Mahnung")},   // only a rich text exists
        {false, "en", tooLong, tooLong},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mgr.Uebersetzen(c.richText, QString::fromLatin1(c.language), c.text), c.expected)
            << c.language << " " << c.text.toStdString();
    const QString rich = mgr.Uebersetzen(true, QStringLiteral("en"), QStringLiteral("Mahnung"));
    EXPECT_TRUE(rich.startsWith(QStringLiteral("{\\rtf"))) << rich.toStdString();
    EXPECT_TRUE(rich.contains(QStringLiteral("Reminder")));
}

TEST_F(Uebersetzung, AnswersAreReadOnceAlsoWhenThereIsNoneUntilTheCacheIsCleared)
{
    const int32_t source = AddSource(false, QStringLiteral("Konto"));
    AddTranslation(source, "en", QStringLiteral("Account"));
    EXPECT_EQ(mgr.Uebersetzen(false, QStringLiteral("en"), QStringLiteral("Konto")), QStringLiteral("Account"));
    EXPECT_EQ(mgr.Uebersetzen(false, QStringLiteral("it"), QStringLiteral("Konto")), QStringLiteral("Konto"));
    ChangeTranslation(source, "en", QStringLiteral("Ledger account"));
    AddTranslation(source, "it", QStringLiteral("Conto"));
    EXPECT_EQ(mgr.Uebersetzen(false, QStringLiteral("en"), QStringLiteral("Konto")), QStringLiteral("Account"));
    EXPECT_EQ(mgr.Uebersetzen(false, QStringLiteral("it"), QStringLiteral("Konto")), QStringLiteral("Konto"));
    mgr.ClearUebersetzungCache();
    EXPECT_EQ(mgr.Uebersetzen(false, QStringLiteral("en"), QStringLiteral("Konto")), QStringLiteral("Ledger account"));
    EXPECT_EQ(mgr.Uebersetzen(false, QStringLiteral("it"), QStringLiteral("Konto")), QStringLiteral("Conto"));
}

TEST_F(Uebersetzung, ADateIsWrittenInTheLanguagesFormatAndSeparator)
{
    const TDateTime tag = TDateTime::EncodeDate(2024, 3, 5);
    EXPECT_EQ(mgr.DatumInSprache(QStringLiteral("E"), tag), QStringLiteral("05.03.2024")) << "no translations";
    AddTranslation(AddSource(false, QStringLiteral("Datumsformat")), "E", QStringLiteral("yyyy/mm/dd"));
    const int32_t trenner = AddSource(false, QStringLiteral("Datumstrenner"));
    AddTranslation(trenner, "E", QStringLiteral("-"));
    AddTranslation(trenner, "I", QStringLiteral("/"));
    mgr.ClearUebersetzungCache();
    EXPECT_EQ(mgr.DatumInSprache(QStringLiteral("E"), tag), QStringLiteral("2024-03-05"));
    EXPECT_EQ(mgr.DatumInSprache(QStringLiteral("I"), tag), QStringLiteral("05/03/2024")) << "the separator alone";
    EXPECT_EQ(mgr.DatumInSprache(QStringLiteral("D"), tag), QStringLiteral("05.03.2024"));
}
