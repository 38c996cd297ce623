// Attribute objects from stored contents, the container of fields and domains, validation of
// fields by their attributes, and the registry of enumeration bases.

#include "base/records/tests/SSMkAccDDFixture.h"

#include "base/records/SSMkAccNamed.h"

namespace {
// Takes the same way as attributes from the catalogue: a row with type letter and raw contents
// creates the object, which the caller then owns.
std::unique_ptr<TAttrib> attrib(TAttribType kind, const QByteArray& content, int16_t id = 1)
{
    TDDAttrib r;
    r.d.Id = id;
    r.d.Type = AttribTypeToChar[kind];
    r.SetBuffer(content);
    return std::unique_ptr<TAttrib>(r.CreateAttrib());
}

// A 4-byte integer field owning the given attributes.
std::unique_ptr<TField> intField(std::initializer_list<std::pair<TAttribType, QByteArray>> attrs)
{
    // release() passes each attribute to the field, which frees it; keeping the unique_ptr as
    // owner would free it twice.
    auto f = std::make_unique<TField>(1, QStringLiteral("Art"), 1, 0, 4);
    for (const auto& a : attrs)
        f->AddAttrib(attrib(a.first, a.second).release());
    return f;
}
} // namespace

TEST(Attribs, EnumerationWithIdentities)
{
    // Each value is a group of three texts, identity, caption and a third that may be empty, and
    // the base number ends the list. The length 29 is given because the contents include zero
    // bytes. The literal is split before 100, since "\0100" would be read as an octal escape.
    auto f = intField({{atEnumID, QByteArray("kaA\0Normal\0N\0kaB\0Sonder\0\0" "100\0", 29)}});
    auto* e = f->GetEnumIDAttrib();
    ASSERT_TRUE(e);
    EXPECT_EQ(100, e->fBase);
    EXPECT_EQ((QStringList {"kaA", "Normal", "kaB", "Sonder"}), e->fTokens);
    // The id is the base plus the position: 100 + 1 is the second value, and 102 lies past the two
    // there are.
    EXPECT_EQ(QStringLiteral("Sonder"), f->GetEnumTextByID(101));
    QStringList ids;
    f->GetEnumIds(&ids);
    EXPECT_EQ((QStringList {"kaA", "kaB"}), ids);
    EXPECT_THROW(f->GetEnumTextByID(102), EListError);
    EXPECT_EQ(QStringLiteral("100"), f->GetDefaultStrEID()); // no default: the first value's identity
    // The default is stored as a position, so "1" becomes the id 101.
    f->AddAttrib(attrib(atDefault, "1").release());
    EXPECT_EQ(QStringLiteral("101"), f->GetDefaultStrEID());
    // The base text is "x" here, which cannot be converted to a number.
    EXPECT_THROW(attrib(atEnumID, QByteArray("a\0b\0\0x\0", 7)), EConvertError);
}

TEST(Attribs, FlagsDefaultsMasksAndRemovedFlags)
{
    auto f = intField({{atRange, QByteArray("1\0" "99\0", 5)}, {atFormat, "#,##0.00"}});
    f->AddAttrib(attrib(atFlags, QByteArray("\x01\x00\x00", 3)).release());
    EXPECT_EQ(2, f->GetAttribCount()); // plain flags are taken over, not kept
    EXPECT_TRUE(f->GetIsNotNull());
    f->AddAttrib(attrib(atFlags, QByteArray("\x08\x00\x00", 3)).release());
    EXPECT_FALSE(f->GetIsNotNull()); // replaced, not combined
    EXPECT_TRUE(f->GetIsHidden());

    int len = 0, dec = 0;
    bool thousands = false;
    ASSERT_TRUE(f->GetNumericMask(len, dec, thousands));
    // The length counts the whole mask "#,##0.00", separators included: 8 characters, 2 of them
    // decimals.
    EXPECT_EQ(8, len);
    EXPECT_EQ(2, dec);
    EXPECT_TRUE(thousands);
    TMaskAttrib m;
    m.fTokens = QStringList {QStringLiteral("9999")};
    m.GetNumericMask(len, dec, thousands);
    EXPECT_EQ(4, len);
    EXPECT_EQ(0, dec);
    EXPECT_FALSE(thousands);

    // Dropping afNotNull also moves the lower limit of the range from 1 to 0, so that a zero is
    // accepted.
    f->RemoveFlag(afNotNull);
    EXPECT_EQ(QStringLiteral("0"), static_cast<TRangeAttrib*>(f->GetAttrib(0))->fTokens[0]);

    auto g = intField({{atNull, "0"}});
    // A field without a default attribute takes its default value from atNull.
    EXPECT_EQ(QStringLiteral("0"), g->CreateDefaultValue()->GetAsString());
}

TEST(Attribs, EnumBaseRegistry)
{
    QString name;
    int32_t base = 0;
    EXPECT_FALSE(EnumIDToIdent(5, name));
    AddEnumIDMapping(500, QStringLiteral("EIDTArt"));
    AddEnumIDMapping(600, QStringLiteral("EIDTArt"));
    // The lookup ignores case and returns the mapping added first, 500. Removing the name takes
    // away one mapping only, so 600 answers afterwards.
    EXPECT_TRUE(IdentToEnumID(QStringLiteral("eidtart"), base));
    EXPECT_EQ(500, base);
    RemoveEnumIDMapping(QStringLiteral("EIDTArt"));
    EXPECT_TRUE(IdentToEnumID(QStringLiteral("EIDTArt"), base));
    EXPECT_EQ(600, base);
    EXPECT_TRUE(EnumIDToIdent(600, name));
    QStringList all;
    GetEnumValues([&](const QString& n) { all << n; });
    // This holds only if no other mapping is registered, so a test that adds some has to clear
    // them, as done below.
    EXPECT_EQ(QStringList {QStringLiteral("EIDTArt")}, all);
    ClearEnumIDMappings();
    EXPECT_FALSE(IdentToEnumID(QStringLiteral("EIDTArt"), base));
}

TEST_F(CatalogueTest, FieldsAreValidatedByTheirCatalogueAttributes)
{
    BuildSample();
    // The attributes are written before Open(), so that the dictionary finds them when it loads
    // the fields.
    writer->AddAttrib(writer->FieldId(1, 1), AttribTypeToChar[atFlags], QByteArray("\x01\x00\x00", 3), true);
    writer->AddAttrib(writer->FieldId(1, 2), 'R', QByteArray("0\0" "99\0", 5));
    TNamedAccess na;
    na.SetDictionary(Open());
    na.SetTableName(QStringLiteral("Konto"));
    TTable* konto = na.GetTable();
    EXPECT_TRUE(konto->GetFieldByName(QStringLiteral("Name"))->GetIsNotNull());
    ASSERT_EQ(1, konto->GetFieldByName(QStringLiteral("Saldo"))->GetAttribCount());

    // r is the record the values below write into, so Validate sees each change at once.
    TRecord* r = na.GetDataRec();
    na.CreateValue(QStringLiteral("Nr"))->SetAsString(QStringLiteral("1"));
    na.CreateValue(QStringLiteral("Saldo"))->SetAsString(QStringLiteral("50"));
    // Nr and Saldo are already valid, which leaves the empty Name as the only reason to fail.
    na.CreateValue(QStringLiteral("Name"))->SetAsString(QString());
    try {
        r->Validate();
        FAIL();
    } catch (const ENotNullViolation& e) {
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral(" darf nicht leer sein."))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Name")));
    }
    na.CreateValue(QStringLiteral("Name"))->SetAsString(QStringLiteral("Kasse"));
    EXPECT_NO_THROW(r->Validate());
    // The range is 0 to 99: 50 passed above, 150 does not.
    na.CreateValue(QStringLiteral("Saldo"))->SetAsString(QStringLiteral("150"));
    EXPECT_THROW(r->Validate(), EValidationViolation);
}
