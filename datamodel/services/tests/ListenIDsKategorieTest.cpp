// The form-category texts and codes as a real client database's enumeration holds them.

#include "datamodel/services/ListenIDs.h"

#include "datamodel/layouts/SchemaFiles.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccStatus.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>

#include <memory>

namespace {

class ListenIDsKategorie : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        qputenv("MKENGINE_SYNC", "0");
        folder = std::make_unique<qktest::TempFolder>();
        const QString dictFolder =
            CompileSchemaFile(QDir(QStringLiteral(QK_SCHEMA_DIR)).filePath(QStringLiteral("Mandant.sql")),
                              folder->path() + QStringLiteral("/Mandant"));
        AbortAnyTransaction();
        Dictionaries()->Clear();
        dict = TDictionary::CreateEx(QStringLiteral("Mandant"), dictFolder, 0, false, true);
        SetCatalogueDictionary(dict);
    }
    static void TearDownTestSuite()
    {
        SetCatalogueDictionary(nullptr);
        AbortAnyTransaction();
        delete dict;
        dict = nullptr;
        folder.reset();
    }

    static inline std::unique_ptr<qktest::TempFolder> folder;
    static inline TDictionary* dict = nullptr;
};

TEST_F(ListenIDsKategorie, TextAndCodeOfACategory)
{
    struct Case {
        TFormularKategorie kategorie;
        const char* text;
        const char* code;
    } const cases[] = {{fkAN, "Angebot", "AN"}, {fkLIB, "Lieferschein Benutzer", "LIB"}, {fkFKT, "Fakturierung", "FAK"}};
    for (const auto& c : cases) {
        EXPECT_EQ(QString::fromUtf8(c.text), KategorieText(c.kategorie)) << c.code;
        EXPECT_EQ(QString::fromUtf8(c.code), KategorieCode(c.kategorie)) << c.code;
        TFormularKategorie found = fkAN;
        EXPECT_TRUE(KategorieFuerCode(QString::fromUtf8(c.code), found)) << c.code;
        EXPECT_EQ(c.kategorie, found) << c.code;
    }
}

TEST_F(ListenIDsKategorie, UnknownCodeIsFalseAndUnknownCategoryRaises)
{
    TFormularKategorie found = fkLIB;
    EXPECT_FALSE(KategorieFuerCode(QStringLiteral("XYZ"), found));
    EXPECT_EQ(fkLIB, found);
    EXPECT_THROW(KategorieText(TFormularKategorie(99)), EMkError);
    EXPECT_THROW(KategorieCode(TFormularKategorie(99)), EMkError);
}

} // namespace
