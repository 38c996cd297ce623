#include "base/schema/tests/ExpImpFixture.h"

#include "base/records/SSMkAccKeys.h"

#include <cstring>

TDictionary* g_expDict = nullptr;

namespace {
TTableInfo tiKonto {QStringLiteral("Konto"), {}, &g_expDict};
TTableInfo tiPosten {QStringLiteral("Posten"), {}, &g_expDict};
TTableInfo tiBeleg {QStringLiteral("Beleg"), {}, &g_expDict};

// A 4-byte integer field of the row, found through the property's field offset.
void IntProp(TRecordClassInfo& m, const char* name, int offset)
{
    m.AddProp(
        QString::fromLatin1(name), TypeInfoLongint(),
        [](void* i, const TPropInfo& p, TPropData& o) {
            int32_t v;
            std::memcpy(&v, qk_rtti::cast<TRecord>(i)->GetDataPtr() + p.FieldOffset, 4);
            o.Ord = v;
        },
        [](void* i, const TPropInfo& p, const TPropData& v) {
            const int32_t n = int32_t(v.Ord);
            std::memcpy(qk_rtti::cast<TRecord>(i)->GetDataPtr() + p.FieldOffset, &n, 4);
        },
        offset);
}
} // namespace

QK_DEFINE_CLASS_EX(TExpPosten, "ExpImpFixture", [](auto& m) {
    m.SetTableInfo(&tiPosten);
    IntProp(m, "Nr", 0);
    IntProp(m, "Konto", 4);
    m.AddProp(
        QStringLiteral("Text"), GetTypeInfoPP(tikString),
        [](void* i, const TPropInfo&, TPropData& o) { o.Str = CharToStrRTrim(qk_rtti::cast<TExpPosten>(i)->d.Text, 20); },
        [](void* i, const TPropInfo&, const TPropData& v) { StrToChar(v.Str, qk_rtti::cast<TExpPosten>(i)->d.Text, 20); },
        8);
    IntProp(m, "Betrag", 28);
    m.AddProp(QStringLiteral("Beleg"), TExpBeleg::StaticClass()->ClassInfo(),
              [](void* i, const TPropInfo&, TPropData& o) { o.Obj = TInstance(qk_rtti::cast<TExpPosten>(i)->Beleg); },
              QK_SETOBJ(TExpPosten, TExpBeleg, SetBeleg));
})

QK_DEFINE_CLASS_EX(TExpBeleg, "ExpImpFixture", [](auto& m) {
    m.SetTableInfo(&tiBeleg);
    IntProp(m, "Id", 0);
    IntProp(m, "Nr", 4);
    m.AddProp(
        QStringLiteral("Text"), GetTypeInfoPP(tikString),
        [](void* i, const TPropInfo&, TPropData& o) { o.Str = CharToStrRTrim(qk_rtti::cast<TExpBeleg>(i)->d.Text, 20); },
        [](void* i, const TPropInfo&, const TPropData& v) { StrToChar(v.Str, qk_rtti::cast<TExpBeleg>(i)->d.Text, 20); },
        8);
})

QK_DEFINE_CLASS_EX(TExpKonto, "ExpImpFixture", [](auto& m) {
    m.SetTableInfo(&tiKonto);
    IntProp(m, "Nr", 0);
    m.AddProp(
        QStringLiteral("Name"), GetTypeInfoPP(tikString),
        [](void* i, const TPropInfo&, TPropData& o) { o.Str = qk_rtti::cast<TExpKonto>(i)->Name(); },
        [](void* i, const TPropInfo&, const TPropData& v) { StrToChar(v.Str, qk_rtti::cast<TExpKonto>(i)->d.Name, 20); },
        4);
    IntProp(m, "Saldo", 24);
    m.AddProp(QStringLiteral("Posten"), TExpPosten::StaticClass()->ClassInfo(), QK_GETOBJ(TExpKonto, GetPosten), nullptr);
})

TExpKonto::~TExpKonto()
{
    if (fPosten)
        fPosten->GetPB()->SetFilter(nullptr);
}

TExpPosten* TExpKonto::GetPosten()
{
    if (!fPosten) {
        fPosten = std::make_unique<TExpPosten>();
        fPosten->SetDictionary(GetDictionary());
    }
    TKeyBuffer kb {};
    ClearKeyBuffer(kb);
    AddLongintKeySegment(kb, d.Nr);
    fFilter = std::make_unique<TKeyFilter>(kb, kb);
    fPosten->GetPB()->SetKeyNo(1);
    fPosten->GetPB()->keyBuffer() = kb;
    fPosten->GetPB()->SetFilter(fFilter.get());
    return fPosten.get();
}

void ExpImpTest::SetUp()
{
    CatalogueTest::SetUp();
    BuildSample();
    writer->AddTable(QStringLiteral("Beleg"), QStringLiteral("Beleg.dat"),
                     {{QStringLiteral("Id"), 1, 4}, {QStringLiteral("Nr"), 1, 4}, {QStringLiteral("Text"), 0, 20}},
                     {{{0}}, {{1}}});
    dict = Open();
    g_expDict = dict;
    for (TTableInfo* ti : {&tiKonto, &tiPosten, &tiBeleg})
        ti->info = nullptr;
    // the referential checks need the classes of both related tables bound
    TExpKonto::StaticClass()->GetTable();
    TExpPosten::StaticClass()->GetTable();
    TExpBeleg::StaticClass()->GetTable();
}

void ExpImpTest::TearDown()
{
    for (TTableInfo* ti : {&tiKonto, &tiPosten, &tiBeleg})
        ti->info = nullptr;
    g_expDict = nullptr;
    CatalogueTest::TearDown();
}

void ExpImpTest::InsertKonto(int32_t nr, const QString& name, int32_t saldo)
{
    TExpKonto k;
    k.Set(nr, name, saldo);
    k.GetPB()->Insert();
}

void ExpImpTest::InsertPosten(int32_t nr, int32_t konto, const QString& text, int32_t betrag)
{
    TExpPosten p;
    p.d.Nr = nr;
    p.d.Konto = konto;
    StrToChar(text, p.d.Text, 20);
    p.d.Betrag = betrag;
    p.GetPB()->Insert();
}

QStringList ExpImpTest::Konten()
{
    QStringList out;
    TExpKonto k;
    k.GetPB()->InclStatusFilter({9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        out.append(QStringLiteral("%1|%2|%3").arg(k.d.Nr).arg(k.Name()).arg(k.d.Saldo));
    return out;
}
