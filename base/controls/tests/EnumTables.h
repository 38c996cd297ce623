/*
 * Extends the example fixture with an enumeration table that is created as a file, described field
 * by field in the dictionary and then made the active catalogue. The file's keys and the
 * dictionary's indexes are written down separately and have to agree. Tests fill the table through
 * AddValue once SetUp has run.
 */
#pragma once
// The enumeration table of the example dictionary over the real engine: key 0 the id, key 1 base
// and id, key 2 base and short code; described in the dictionary as a read catalogue describes it.

#include "ExampleForms.h"

#include "base/records/SSMkAccDD.h"

class EnumTablesTest : public ExampleFormsTest {
protected:
    void SetUp() override
    {
        ExampleFormsTest::SetUp();
        TFileSpec spec {};
        spec.RecordLen = sizeof(DDEnumRow);
        spec.PageSize = 4096;
        spec.Indices = 3;
        // Positions count from 1, so offsets 0, 4 and 8 become 1, 5 and 9. An entry with 0x112 is
        // continued by the next one, so five entries describe three keys.
        spec.KeyBuff[0] = Seg(1, 4, 0x102, 1);
        spec.KeyBuff[1] = Seg(5, 4, 0x112, 1);
        spec.KeyBuff[2] = Seg(1, 4, 0x102, 1);
        spec.KeyBuff[3] = Seg(5, 4, 0x112, 1);
        spec.KeyBuff[4] = Seg(9, 3, 0x102, 0);
        ASSERT_EQ(0, CreateFile(dict->fLocation + TDDEnum::DDFile(), spec, -1));
        TTable* t = dict->AddTable(new TTable(90, QStringLiteral("D$Enum"), TDDEnum::DDFile()));
        auto* fId = new TField(901, QStringLiteral("Id"), 1, 0, 4);
        auto* fBase = new TField(902, QStringLiteral("Base"), 1, 4, 4);
        auto* fShort = new TField(903, QStringLiteral("Short"), 0, 8, 3);
        auto* fText = new TField(904, QStringLiteral("Text"), 0, 11, 100);
        for (TField* f : {fId, fBase, fShort, fText})
            t->AddField(f);
        auto* k0 = new TIndex(t, 0, QString(), 0x02);
        k0->AddSegment(fId);
        t->AddIndex(k0);
        auto* k1 = new TIndex(t, 1, QString(), 0x02);
        k1->AddSegment(fBase);
        k1->AddSegment(fId);
        t->AddIndex(k1);
        auto* k2 = new TIndex(t, 2, QString(), 0x02);
        k2->AddSegment(fBase);
        k2->AddSegment(fShort);
        t->AddIndex(k2);
        SetCatalogueDictionary(dict);
    }
    void TearDown() override
    {
        // Clears the catalogue before the base class deletes the dictionary it points to.
        SetCatalogueDictionary(nullptr);
        ExampleFormsTest::TearDown();
    }
    void AddValue(int32_t base, int32_t ordinal, const QString& shortCode, const QString& text)
    {
        TDDEnum e;
        e.SetDictionary(dict);
        // The id joins domain and ordinal: base 100 and ordinal 6 give 106.
        e.d.Id = base + ordinal;
        e.d.Base = base;
        e.SetShort(shortCode);
        e.SetText(text);
        e.GetPB()->Insert();
        ASSERT_EQ(0, e.GetPB()->status()) << shortCode.toStdString();
    }
};
