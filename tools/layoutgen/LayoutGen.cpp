#include "tools/layoutgen/LayoutGen.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/QKData.h"
#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccSchema.h"

#include <QtCore/QHash>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

// Engine data type codes of dictionary fields.
enum : uint8_t { dtChar = 0, dtInteger = 1, dtFloat = 2, dtDate = 3, dtTime = 4, dtLogical = 7, dtNote = 12,
                 dtLVar = 13, dtUnsigned = 14, dtAutoInc = 15, dtCurrency = 19 };

// The dictionary's own tables (the catalogue, the enumeration table and the base library's form
// rights, which every dictionary carries) have no layouts.
bool IsCatalogue(const TTable* t)
{
    return t->GetDictionary() || t->fName == QLatin1String(EnumTableName()) || t->fName == TblInfoFormRights.name;
}

[[noreturn]] void Fail(const QString& message) { throw Exception(message); }

struct GEnum {
    QString typeName;  // TKontoart
    QString constName; // EIDTKontoart
    int32_t base = 0;
    QStringList members; // identifiers by ordinal; empty for a free ordinal
    QString var;         // the static description's variable
};

// One schema field: a dictionary field or an array of k consecutive dictionary fields.
struct GField {
    QString name; // schema name (array: without element number)
    QString kind; // TLayoutKind member
    int size = 0; // element width
    int count = 1;
    bool array = false;
    const GEnum* en = nullptr;
    std::vector<TField*> elems;
};

struct GKey {
    int no = 0;
    QString name;
    std::vector<TField*> segs;
};

struct GTable {
    TTable* t = nullptr;
    QString cls;     // TBaseKonto
    QString bare;    // Konto (no underscores)
    std::vector<GField> fields;
    QHash<TField*, std::pair<GField*, int>> elemOf; // dictionary field -> schema field, element
    std::vector<GKey> keys;
    QStringList slotVars;
    // Relation accessors: name, slot variable, related class, own field, related key number.
    struct Rel {
        QString name, slotVar, cls, field;
        int keyNo = 0;
        bool toMany = false;
    };
    std::vector<Rel> rels;
    QHash<const TRelate*, QString> relSlots; // the relation's slot variable on this table
};

const QSet<QString>& CppKeywords()
{
    static const QSet<QString> k = {
        QStringLiteral("alignas"), QStringLiteral("alignof"), QStringLiteral("and"), QStringLiteral("asm"),
        QStringLiteral("auto"), QStringLiteral("bool"), QStringLiteral("break"), QStringLiteral("case"),
        QStringLiteral("catch"), QStringLiteral("char"), QStringLiteral("class"), QStringLiteral("const"),
        QStringLiteral("continue"), QStringLiteral("default"), QStringLiteral("delete"), QStringLiteral("do"),
        QStringLiteral("double"), QStringLiteral("else"), QStringLiteral("enum"), QStringLiteral("explicit"),
        QStringLiteral("export"), QStringLiteral("extern"), QStringLiteral("false"), QStringLiteral("float"),
        QStringLiteral("for"), QStringLiteral("friend"), QStringLiteral("goto"), QStringLiteral("if"),
        QStringLiteral("inline"), QStringLiteral("int"), QStringLiteral("long"), QStringLiteral("namespace"),
        QStringLiteral("new"), QStringLiteral("not"), QStringLiteral("operator"), QStringLiteral("or"),
        QStringLiteral("private"), QStringLiteral("protected"), QStringLiteral("public"), QStringLiteral("register"),
        QStringLiteral("return"), QStringLiteral("short"), QStringLiteral("signed"), QStringLiteral("sizeof"),
        QStringLiteral("static"), QStringLiteral("struct"), QStringLiteral("switch"), QStringLiteral("template"),
        QStringLiteral("this"), QStringLiteral("throw"), QStringLiteral("true"), QStringLiteral("try"),
        QStringLiteral("typedef"), QStringLiteral("typename"), QStringLiteral("union"), QStringLiteral("unsigned"),
        QStringLiteral("using"), QStringLiteral("virtual"), QStringLiteral("void"), QStringLiteral("volatile"),
        QStringLiteral("while"), QStringLiteral("xor")};
    return k;
}

QString Param(const QString& name) { return CppKeywords().contains(name) ? name + u'_' : name; }

bool IsIdent(const QString& s)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

QString NoUnderscores(QString s) { return s.remove(u'_'); }

// The header that declares a record base the layouts may derive from.
QString RecordBaseHeader(const QString& base)
{
    if (base == QLatin1String("TMandantBase"))
        return QStringLiteral("datamodel/core/DMandantBaseRec.h");
    Fail(QStringLiteral("unknown record base %1").arg(base));
}

QString CString(const QString& s)
{
    QString r = QStringLiteral("\"");
    for (QChar c : s) {
        if (c == u'"' || c == u'\\')
            r += u'\\';
        if (c.unicode() >= 0x80 || c.unicode() < 0x20)
            r += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            r += c;
    }
    return r + u'"';
}

// Field attributes stand on the field, or on its domain.
template <class F> auto FromFieldOrDomain(const TField* f, F get) -> decltype(get(f))
{
    auto v = get(f);
    if (!v) {
        if (const TDomain* d = f->GetDomain())
            v = get(d);
    }
    return v;
}

QString DefaultOf(const TField* f)
{
    QString d = f->GetDefaultStr();
    if (d.isEmpty())
        if (const TDomain* dom = f->GetDomain())
            d = dom->GetDefaultStr();
    return d;
}

QString SfxOf(const TField* f)
{
    QString s = f->GetSFXName();
    if (s.isEmpty())
        if (const TDomain* dom = f->GetDomain())
            s = dom->GetSFXName();
    return s.toUpper();
}

QString CType(const GField& g)
{
    const QString k = g.kind;
    if (k == QLatin1String("Int8")) return QStringLiteral("int8_t");
    if (k == QLatin1String("UInt8")) return QStringLiteral("uint8_t");
    if (k == QLatin1String("Int16")) return QStringLiteral("int16_t");
    if (k == QLatin1String("Int32") || k == QLatin1String("AutoInc") || k == QLatin1String("EnumId"))
        return QStringLiteral("int32_t");
    if (k == QLatin1String("Logical")) return QStringLiteral("TLogical");
    if (k == QLatin1String("Float8")) return QStringLiteral("double");
    if (k == QLatin1String("Curr")) return QStringLiteral("TCurrencyField");
    if (k == QLatin1String("Date")) return QStringLiteral("TSSDate");
    if (k == QLatin1String("Time")) return QStringLiteral("TSSTime");
    return QStringLiteral("char");
}

bool IsBuffer(const GField& g)
{
    return g.kind == QLatin1String("Char") || g.kind == QLatin1String("Bytes") || g.kind == QLatin1String("Rtf");
}

// The instance field's name.
QString Member(const GField& g) { return u'f' + g.name + (g.en ? QStringLiteral("_ID") : QString()); }

// The instance field (element) holding dictionary field f.
QString ElementRef(const GTable& t, TField* f)
{
    const auto [g, i] = t.elemOf.value(f);
    return g->array ? QStringLiteral("%1[%2]").arg(Member(*g)).arg(i) : Member(*g);
}

// The parameter type of a key segment over field g.
QString SegType(const GField& g)
{
    if (g.en) return g.en->typeName;
    if (g.kind == QLatin1String("Char")) return QStringLiteral("const QString&");
    if (g.kind == QLatin1String("Bytes") || g.kind == QLatin1String("Rtf")) return QStringLiteral("const QByteArray&");
    if (g.kind == QLatin1String("Date") || g.kind == QLatin1String("Time")) return QStringLiteral("TDateTime");
    if (g.kind == QLatin1String("Logical")) return QStringLiteral("bool");
    if (g.kind == QLatin1String("Curr")) return QStringLiteral("Currency");
    if (g.kind == QLatin1String("AutoInc") || g.kind == QLatin1String("EnumId")) return QStringLiteral("int32_t");
    return CType(g);
}

class Generator {
public:
    Generator(TDictionary* dict, const TLayoutGenOptions& o) : fDict(dict), fOpt(o) { }

    TLayoutGenOutput Run()
    {
        for (const auto& t : fDict->fTables) {
            if (IsCatalogue(t.get()) || t->IsCloned())
                continue;
            fTables.push_back(std::make_unique<GTable>());
            Build(*fTables.back(), t.get());
        }
        BuildRelationAccessors();
        TLayoutGenOutput out;
        out.header = Header();
        out.source = Source();
        out.keySources = KeySources();
        return out;
    }

private:
    const GEnum* EnumOf(const TField* f)
    {
        const TEnumIDAttrib* a = FromFieldOrDomain(f, [](const TContainsAttribs* c) { return c->GetEnumIDAttrib(); });
        if (!a)
            return nullptr;
        QStringList ids;
        for (int i = 0; i < a->fTokens.size(); i += 2)
            ids << a->fTokens[i];
        if (ids.isEmpty())
            return nullptr;
        QString type;
        if (const TDomain* d = f->GetDomain()) {
            type = d->fOPTypeDef.section(u'=', 0, 0).trimmed();
            if (type.isEmpty())
                type = u'T' + d->fName;
        } else
            type = u'T' + f->fName;
        if (!IsIdent(type))
            Fail(QStringLiteral("%1.%2: enumeration type name '%3' is no identifier").arg(f->fTable->fName, f->fName, type));
        auto& e = fEnums[type];
        if (!e) {
            e = std::make_unique<GEnum>();
            e->typeName = type;
            e->constName = QStringLiteral("EIDT") + type.mid(1);
            e->base = a->fBase;
            for (const QString& id : ids)
                e->members << (IsIdent(id) ? id : QString());
            e->var = QStringLiteral("enum") + type;
            fEnumOrder.push_back(e.get());
        } else if (e->base != a->fBase || e->members.size() != ids.size())
            Fail(QStringLiteral("%1.%2: enumeration %3 declared twice with different bases or members")
                     .arg(f->fTable->fName, f->fName, type));
        return e.get();
    }

    QString KindOf(const TField* f)
    {
        const QString where = f->fTable->fName + u'.' + f->fName;
        switch (f->fDataType) {
        case dtInteger:
            switch (f->fSize) {
            case 1: return QStringLiteral("Int8");
            case 2: return QStringLiteral("Int16");
            case 4: return QStringLiteral("Int32");
            }
            break;
        case dtUnsigned:
            if (f->fSize == 1) return QStringLiteral("UInt8");
            break;
        case dtAutoInc:
            if (f->fSize == 4) return QStringLiteral("AutoInc");
            break;
        case dtLogical:
            if (f->fSize == 1) return QStringLiteral("Logical");
            break;
        case dtFloat:
            if (f->fSize == 8) return QStringLiteral("Float8");
            break;
        case dtCurrency: return QStringLiteral("Curr");
        case dtDate: return QStringLiteral("Date");
        case dtTime: return QStringLiteral("Time");
        case dtChar: return QStringLiteral("Char");
        case dtLVar: return QStringLiteral("Bytes");
        case dtNote: {
            const QString sfx = SfxOf(f);
            if (sfx == QLatin1String("RTF")) return QStringLiteral("Rtf");
            if (sfx == QLatin1String("BINARY")) return QStringLiteral("Bytes");
            return QStringLiteral("Char");
        }
        }
        Fail(QStringLiteral("%1: type %2 of size %3 has no layout").arg(where).arg(f->fDataType).arg(f->fSize));
    }

    void Build(GTable& g, TTable* t)
    {
        g.t = t;
        g.bare = NoUnderscores(t->fName);
        g.cls = QStringLiteral("TBase") + g.bare;
        if (!IsIdent(t->fName))
            Fail(QStringLiteral("table name '%1' is no identifier").arg(t->fName));
        std::vector<TField*> fields(t->fFields.begin(), t->fFields.end());
        std::sort(fields.begin(), fields.end(), [](TField* a, TField* b) { return a->fOffset < b->fOffset; });
        int expect = 0;
        for (size_t i = 0; i < fields.size(); ++i) {
            TField* f = fields[i];
            if (f->fOffset != expect)
                Fail(QStringLiteral("%1.%2: offset %3, expected %4").arg(t->fName, f->fName).arg(f->fOffset).arg(expect));
            expect += f->fSize;
            if (!IsIdent(f->fName))
                Fail(QStringLiteral("%1: field name '%2' is no identifier").arg(t->fName, f->fName));
            GField gf;
            gf.kind = KindOf(f);
            gf.size = f->fSize;
            gf.en = gf.kind == QLatin1String("Int32") ? EnumOf(f) : nullptr;
            if (gf.en)
                gf.kind = QStringLiteral("EnumId");
            gf.elems.push_back(f);
            gf.name = f->fName;
            // The elements of an array are consecutive fields named <Field>1 .. <Field>k.
            if (f->GetIsArray() && f->fName.endsWith(u'1')) {
                gf.name = f->fName.chopped(1);
                for (size_t j = i + 1; j < fields.size(); ++j) {
                    TField* n = fields[j];
                    if (!n->GetIsArray() || n->fName != gf.name + QString::number(gf.elems.size() + 1)
                        || n->fDataType != f->fDataType || n->fSize != f->fSize)
                        break;
                    gf.elems.push_back(n);
                }
                gf.array = true;
                gf.count = int(gf.elems.size());
                for (size_t j = 1; j < gf.elems.size(); ++j)
                    expect += gf.elems[j]->fSize;
                i += gf.elems.size() - 1;
            }
            g.fields.push_back(std::move(gf));
        }
        for (GField& gf : g.fields)
            for (size_t i = 0; i < gf.elems.size(); ++i)
                g.elemOf.insert(gf.elems[i], {&gf, int(i)});
        BuildSlotsAndKeys(g);
    }

    void BuildSlotsAndKeys(GTable& g)
    {
        TTable* t = g.t;
        QHash<const TIndex*, QString> relKeyName;
        auto slot = [&](const QString& rel) {
            const QString var = u'r' + g.bare + rel.left(40);
            if (g.slotVars.contains(var) || fSlotVars.contains(var))
                Fail(QStringLiteral("%1: relation slot %2 twice").arg(t->fName, var));
            g.slotVars << var;
        };
        // Enumeration fields first, in field order.
        for (const GField& gf : g.fields) {
            if (!gf.en)
                continue;
            for (TField* f : gf.elems) {
                slot(f->fName);
                for (const auto& r : fDict->fRelations)
                    if (r->fDTable == t && r->fName == f->fName && r->fPTable && IsCatalogue(r->fPTable)
                        && r->fDIndex && !relKeyName.contains(r->fDIndex))
                        relKeyName.insert(r->fDIndex, u'R' + f->fName);
            }
        }
        // Then every foreign key naming the table, in compile order (the dictionary's order).
        for (const auto& r : fDict->fRelations) {
            if (r->fPTable && IsCatalogue(r->fPTable))
                continue;
            if (r->fDTable == t) {
                slot(r->fName);
                g.relSlots.insert(r.get(), g.slotVars.last());
                if (r->fDIndex && r->fDIndex->fNo != 0 && !relKeyName.contains(r->fDIndex))
                    relKeyName.insert(r->fDIndex, u'R' + r->fName);
            }
            if (r->fPTable == t) {
                slot(r->fInversename.isEmpty() ? r->fDTable->fName + u'_' + r->fName : r->fInversename);
                g.relSlots.insert(r.get(), g.slotVars.last());
            }
        }
        for (const QString& s : g.slotVars)
            fSlotVars.insert(s);
        std::vector<TIndex*> idx(t->fIndices.begin(), t->fIndices.end());
        std::sort(idx.begin(), idx.end(), [](TIndex* a, TIndex* b) { return a->fNo < b->fNo; });
        QSet<QString> names;
        for (TIndex* i : idx) {
            GKey k;
            k.no = i->fNo;
            for (const auto& s : i->fSegments) {
                if (!g.elemOf.contains(s->fField))
                    Fail(QStringLiteral("%1: key %2 over an unknown field").arg(t->fName).arg(i->fNo));
                k.segs.push_back(s->fField);
            }
            if (relKeyName.contains(i))
                k.name = relKeyName.value(i);
            else if (!i->fName.isEmpty() && IsIdent(i->fName))
                k.name = i->fName;
            else
                for (TField* f : k.segs)
                    k.name += NoUnderscores(f->fName);
            if (names.contains(k.name))
                k.name += QString::number(k.no);
            names.insert(k.name);
            g.keys.push_back(std::move(k));
        }
    }

    // The relations over one 4-byte number on both sides get accessors: to one row (L<name>) on the
    // dependent table and to the dependent rows (L<inverse name>) on the primary table. A name that
    // a field accessor or another relation already takes gets none.
    void BuildRelationAccessors()
    {
        QHash<const TTable*, GTable*> byTable;
        for (const auto& g : fTables)
            byTable.insert(g->t, g.get());
        auto intField = [](GTable& g, TField* f) -> QString {
            if (!g.elemOf.contains(f))
                return {};
            const GField* gf = g.elemOf.value(f).first;
            if (gf->array || gf->en || (gf->kind != QLatin1String("Int32") && gf->kind != QLatin1String("AutoInc")))
                return {};
            return Member(*gf);
        };
        QHash<GTable*, QSet<QString>> taken;
        for (const auto& g : fTables)
            for (const GField& f : g->fields)
                for (const char* sfx : {"", "_Nr", "_Unf"})
                    taken[g.get()].insert(f.name + QLatin1String(sfx));
        for (const auto& r : fDict->fRelations) {
            GTable* d = byTable.value(r->fDTable);
            GTable* pt = byTable.value(r->fPTable);
            if (!d || !pt || !r->fPIndex || !r->fDIndex || r->fPIndex->fSegments.size() != 1
                || r->fDIndex->fSegments.empty())
                continue;
            const QString ref = intField(*d, r->fDIndex->fSegments[0]->fField);
            const QString own = intField(*pt, r->fPIndex->fSegments[0]->fField);
            if (ref.isEmpty() || own.isEmpty())
                continue;
            auto add = [&](GTable* g, const QString& name, const QString& cls, const QString& field, int keyNo, bool toMany) {
                if (!IsIdent(name) || taken[g].contains(name) || !g->relSlots.contains(r.get()))
                    return;
                taken[g].insert(name);
                g->rels.push_back({name, g->relSlots.value(r.get()), cls, field, keyNo, toMany});
            };
            add(d, r->fName, pt->cls, ref, r->fPIndex->fNo, false);
            add(pt, r->fInversename.isEmpty() ? r->fDTable->fName + u'_' + r->fName : r->fInversename, d->cls, own,
                r->fDIndex->fNo, true);
        }
        for (const auto& g : fTables)
            for (const GTable::Rel& rel : g->rels)
                fKeyDefs[g->cls] += QStringLiteral("%1* %2::L%3()\n{\n    return qklayout::%4<%1>(this, %5, %6, %7);\n}\n")
                                        .arg(rel.cls, g->cls, rel.name,
                                             rel.toMany ? QStringLiteral("RelToMany") : QStringLiteral("RelToOne"),
                                             rel.slotVar, rel.field)
                                        .arg(rel.keyNo);
    }

    QString Ns() const { return fOpt.nameSpace; }

    QString Header()
    {
        QString h;
        h += QStringLiteral("#pragma once\n// Generated by layoutgen from the schema resources: do not edit.\n\n");
        h += QStringLiteral("#include \"datamodel/layouts/LayoutBase.h\"\n");
        h += QStringLiteral("#include <utility>\n#include <vector>\n");
        // A record base of a later module brings its own header; the layouts only name the class.
        if (fOpt.recordBase != QLatin1String("TRecord"))
            h += QStringLiteral("#include \"%1\"\n").arg(RecordBaseHeader(fOpt.recordBase));
        h += u'\n';
        if (!Ns().isEmpty())
            h += QStringLiteral("namespace %1 {\n\n").arg(Ns());
        h += QStringLiteral("extern TDictionary* %1;\n\n").arg(fOpt.dictVar);
        for (const GEnum* e : fEnumOrder) {
            const QString guard = QStringLiteral("QK_ENUM_%1%2").arg(Ns().isEmpty() ? QString() : Ns() + u'_', e->typeName);
            h += QStringLiteral("#ifndef %1\n#define %1\nenum %2 : int32_t {").arg(guard, e->typeName);
            QStringList items;
            for (int i = 0; i < e->members.size(); ++i)
                if (!e->members[i].isEmpty())
                    items << QStringLiteral("%1 = %2").arg(e->members[i]).arg(i);
            h += items.join(QStringLiteral(", ")) + QStringLiteral("};\n");
            h += QStringLiteral("inline constexpr int32_t %1 = %2;\n#else\nstatic_assert(%1 == %2);\n#endif\n")
                     .arg(e->constName)
                     .arg(e->base);
        }
        h += u'\n';
        for (const auto& t : fTables)
            for (const QString& s : t->slotVars)
                h += QStringLiteral("extern int %1;\n").arg(s);
        h += u'\n';
        // Relation accessors name classes declared further down.
        for (const auto& t : fTables)
            h += QStringLiteral("class %1;\n").arg(t->cls);
        h += u'\n';
        for (const auto& t : fTables)
            h += ClassDecl(*t);
        h += QStringLiteral("// Every layout class of the unit, in the order of the schema's tables.\n");
        h += QStringLiteral("const std::vector<const TRecordClassInfo*>& %1Classes();\n").arg(fOpt.unit);
        h += QStringLiteral("// The enumeration bases of the unit by constant name, in the order of the schema.\n");
        h += QStringLiteral("const std::vector<std::pair<const char*, int32_t>>& %1EnumIds();\n").arg(fOpt.unit);
        if (!Ns().isEmpty())
            h += QStringLiteral("} // namespace %1\n").arg(Ns());
        return h;
    }

    QString ClassDecl(const GTable& g)
    {
        QString h;
        h += QStringLiteral("#pragma pack(push, 1)\nstruct %1Row {\n").arg(g.cls);
        for (const GField& f : g.fields) {
            QString dims = f.array ? QStringLiteral("[%1]").arg(f.count) : QString();
            if (IsBuffer(f))
                dims += QStringLiteral("[%1]").arg(f.size);
            h += QStringLiteral("    %1 %2%3;\n").arg(CType(f), Member(f), dims);
        }
        h += QStringLiteral("};\n#pragma pack(pop)\n");
        int size = 0;
        for (const GField& f : g.fields)
            size += f.size * f.count;
        h += QStringLiteral("static_assert(sizeof(%1Row) == %2);\n").arg(g.cls).arg(size);
        if (IsSegmentTable(g))
            h += QStringLiteral("class %1;\nusing %1Layout = TSegmentTableLayout<%1, %1Row>;\n").arg(g.cls);
        else
            h += QStringLiteral("class %1;\nusing %1Layout = TTableLayout<%1, %1Row, %2>;\n").arg(g.cls, fOpt.recordBase);
        h += QStringLiteral("class %1 : public %1Layout {\n    QK_OBJECT(%1, %1Layout, TRecordClassInfo)\npublic:\n")
                 .arg(g.cls);
        h += QStringLiteral("    static const TLayoutDesc& Layout();\n");
        for (const GField& f : g.fields)
            h += Accessors(g, f);
        for (const GKey& k : g.keys)
            h += KeyFunctions(g, k);
        for (const GTable::Rel& rel : g.rels)
            h += QStringLiteral("    %1* L%2();\n").arg(rel.cls, rel.name);
        h += QStringLiteral("};\n\n");
        return h;
    }

    // A table of an owner reference, a segment number and one data area, keyed by the first two:
    // it keeps one long value of its owner in numbered segments.
    static bool IsSegmentTable(const GTable& g)
    {
        if (g.fields.size() != 3 || g.keys.empty() || g.keys[0].segs.size() != 2)
            return false;
        const GField& owner = g.fields[0];
        const GField& seg = g.fields[1];
        const GField& data = g.fields[2];
        const TField* dataField = data.elems[0];
        return !owner.array && owner.kind == QLatin1String("Int32") && owner.name.endsWith(QLatin1String("_ID"))
               && !seg.array && seg.name == QLatin1String("Segment") && seg.kind == QLatin1String("Int16")
               && !data.array && (dataField->fDataType == dtLVar || dataField->fDataType == dtNote)
               && g.keys[0].segs[0] == owner.elems[0] && g.keys[0].segs[1] == seg.elems[0];
    }

    // L/S accessors of one schema field (i: the element index parameter of an array).
    QString Accessors(const GTable& g, const GField& f)
    {
        const QString m = Member(f);
        const QString ip = f.array ? QStringLiteral("int i") : QString();
        const QString ipc = f.array ? QStringLiteral("int i, ") : QString();
        const QString el = f.array ? QStringLiteral("%1[qklayout::ElementIndex(i, %2)]").arg(m).arg(f.count) : m;
        const QString n = QString::number(f.size);
        QString h;
        auto pair = [&](const QString& type, const QString& suffix, const QString& get, const QString& set) {
            h += QStringLiteral("    %1 L%2%3(%4) const { return %5; }\n").arg(type, f.name, suffix, ip, get);
            const QString argType = type == QLatin1String("QString") || type == QLatin1String("QByteArray")
                                        ? QStringLiteral("const %1&").arg(type)
                                        : type;
            h += QStringLiteral("    void S%1%2(%3%4 v) { %5; }\n").arg(f.name, suffix, ipc, argType, set);
        };
        const QString k = f.kind;
        if (k == QLatin1String("Char"))
            pair(QStringLiteral("QString"), {}, QStringLiteral("qklayout::LChar(%1, %2)").arg(el, n),
                 QStringLiteral("qklayout::SChar(%1, %2, v)").arg(el, n));
        else if (k == QLatin1String("Bytes") || k == QLatin1String("Rtf")) {
            pair(QStringLiteral("QByteArray"), {}, QStringLiteral("qklayout::LBytes(%1, %2)").arg(el, n),
                 QStringLiteral("qklayout::SBytes(%1, %2, v)").arg(el, n));
            if (k == QLatin1String("Rtf"))
                pair(QStringLiteral("QString"), QStringLiteral("_Unf"), QStringLiteral("qklayout::LRtfPlain(%1, %2)").arg(el, n),
                     QStringLiteral("qklayout::SRtfPlain(%1, %2, v)").arg(el, n));
        } else if (k == QLatin1String("Date") || k == QLatin1String("Time"))
            pair(QStringLiteral("TDateTime"), {}, QStringLiteral("qklayout::L%1(%2)").arg(k, el),
                 QStringLiteral("qklayout::S%1(%2, v)").arg(k, el));
        else if (f.en)
            pair(f.en->typeName, QStringLiteral("_Nr"),
                 QStringLiteral("%1(qklayout::LEnum(%2, %3))").arg(f.en->typeName, el, f.en->constName),
                 QStringLiteral("%1 = qklayout::SEnum(int32_t(v), %2)").arg(el, f.en->constName));
        else if (k == QLatin1String("Curr") && !f.array && f.name.endsWith(QLatin1String("_1"))) {
            // A currency pair <Name>_1, <Name>_2: the open client's context decides which is which.
            const QString base = f.name.chopped(2);
            const GField* second = nullptr;
            for (const GField& o : g.fields)
                if (o.name == base + QStringLiteral("_2") && o.kind == QLatin1String("Curr") && !o.array)
                    second = &o;
            if (second && (SfxOf(f.elems[0]) == QLatin1String("EURO_CURR_DEF")
                           || SfxOf(second->elems[0]) == QLatin1String("EURO_CURR_DEF"))) {
                const QString m1 = Member(f), m2 = Member(*second);
                h += QStringLiteral("    Currency L%1() const { return qklayout::CurrencySwapped() ? %3 : %2; }\n")
                         .arg(base, m1, m2);
                h += QStringLiteral("    void S%1(Currency v) { (qklayout::CurrencySwapped() ? %3 : %2) = v; }\n")
                         .arg(base, m1, m2);
                h += QStringLiteral("    Currency L%1_Alternativ() const { return qklayout::CurrencySwapped() ? %2 : %3; }\n")
                         .arg(base, m1, m2);
                h += QStringLiteral("    void S%1_Alternativ(Currency v) { (qklayout::CurrencySwapped() ? %2 : %3) = v; }\n")
                         .arg(base, m1, m2);
            }
        }
        return h;
    }

    QString KeyFunctions(const GTable& g, const GKey& k)
    {
        QStringList params, assigns, segs;
        for (TField* f : k.segs) {
            const GField& gf = *g.elemOf.value(f).first;
            const QString p = Param(gf.en ? f->fName + QStringLiteral("_Nr") : f->fName);
            params << QStringLiteral("%1 %2").arg(SegType(gf), p);
            const QString el = ElementRef(g, f);
            const QString n = QString::number(gf.size);
            const QString kind = gf.kind;
            if (gf.en) {
                assigns << QStringLiteral("%1 = qklayout::SEnum(int32_t(%2), %3)").arg(el, p, gf.en->constName);
                segs << QStringLiteral("qklayout::SegEnum(Key, int32_t(%1), %2)").arg(p, gf.en->constName);
            } else if (kind == QLatin1String("Char")) {
                assigns << QStringLiteral("qklayout::SChar(%1, %2, %3)").arg(el, n, p);
                segs << QStringLiteral("qklayout::SegStr(Key, %1, %2)").arg(p, n);
            } else if (kind == QLatin1String("Bytes") || kind == QLatin1String("Rtf")) {
                assigns << QStringLiteral("qklayout::SBytes(%1, %2, %3)").arg(el, n, p);
                segs << QStringLiteral("qklayout::SegBytes(Key, %1, %2)").arg(p, n);
            } else if (kind == QLatin1String("Date") || kind == QLatin1String("Time")) {
                assigns << QStringLiteral("qklayout::S%1(%2, %3)").arg(kind, el, p);
                segs << QStringLiteral("qklayout::Seg%1(Key, %2)").arg(kind, p);
            } else {
                assigns << QStringLiteral("%1 = %2").arg(el, p);
                segs << QStringLiteral("qklayout::Seg(Key, %1(%2))").arg(SegType(gf), p);
            }
        }
        // Declared in the class, defined in the unit's source: every file that includes the
        // unit parses the declarations only.
        const QString makeParams =
            QStringLiteral("int8_t& KeyNo, TKeyBuffer& Key") + (params.isEmpty() ? QString() : QStringLiteral(", ") + params.join(QStringLiteral(", ")));
        QString h;
        h += QStringLiteral("    void SetKey%1(%2);\n").arg(k.name, params.join(QStringLiteral(", ")));
        h += QStringLiteral("    static void MakeKey%1(%2);\n").arg(k.name, makeParams);
        // The record is initialised before the key values go in: a first use afterwards would
        // apply the table's defaults over them.
        fKeyDefs[g.cls] += QStringLiteral("void %1::SetKey%2(%3)\n{\n    GetPB();\n    %4;\n    SelectKey(%5);\n}\n")
                        .arg(g.cls, k.name, params.join(QStringLiteral(", ")), assigns.join(QStringLiteral(";\n    ")))
                        .arg(k.no);
        fKeyDefs[g.cls] += QStringLiteral("void %1::MakeKey%2(%3)\n{\n    qklayout::BeginKey(KeyNo, Key, %4);\n    %5;\n}\n")
                        .arg(g.cls, k.name, makeParams)
                        .arg(k.no)
                        .arg(segs.join(QStringLiteral(";\n    ")));
        return h;
    }

    QString InitOf(const GField& gf, TField* f)
    {
        if (gf.en) {
            const QString d = DefaultOf(f);
            int ord = 0;
            if (!d.isEmpty()) {
                bool ok = false;
                ord = d.toInt(&ok);
                if (!ok)
                    ord = int(gf.en->members.indexOf(d));
                if (ord < 0 || ord >= gf.en->members.size())
                    Fail(QStringLiteral("%1.%2: default '%3' is no member").arg(f->fTable->fName, f->fName, d));
            }
            return CString(QString::number(int64_t(gf.en->base) + ord));
        }
        if (!f->GetIsInit())
            return QString();
        const QString d = DefaultOf(f);
        if (d.isEmpty())
            return QStringLiteral("nullptr");
        const QString k = gf.kind;
        if (k != QLatin1String("Char") && k != QLatin1String("Bytes") && k != QLatin1String("Rtf")
            && k != QLatin1String("Date") && k != QLatin1String("Time")) {
            bool ok = d.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0
                      || d.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0;
            if (!ok)
                d.toDouble(&ok);
            if (!ok)
                Fail(QStringLiteral("%1.%2: default '%3' is no number").arg(f->fTable->fName, f->fName, d));
        }
        return CString(d);
    }

    QString Source()
    {
        QString s;
        s += QStringLiteral("// Generated by layoutgen from the schema resources: do not edit.\n");
        s += QStringLiteral("#include \"%1.h\"\n\n").arg(fOpt.unit);
        if (!Ns().isEmpty())
            s += QStringLiteral("namespace %1 {\n\n").arg(Ns());
        if (fOpt.defineDict)
            s += QStringLiteral("TDictionary* %1 = nullptr;\n").arg(fOpt.dictVar);
        for (const auto& t : fTables)
            for (const QString& v : t->slotVars)
                s += QStringLiteral("int %1 = -1;\n").arg(v);
        s += QStringLiteral("\nnamespace {\n");
        for (const GEnum* e : fEnumOrder) {
            QStringList m;
            for (const QString& id : e->members)
                m << (id.isEmpty() ? QStringLiteral("nullptr") : CString(id));
            s += QStringLiteral("const char* const %1Members[] = {%2};\n").arg(e->var, m.join(QStringLiteral(", ")));
            s += QStringLiteral("const TLayoutEnum %1 {%2, %3, %1Members, %4};\n")
                     .arg(e->var, CString(e->typeName), e->constName)
                     .arg(e->members.size());
        }
        for (const auto& t : fTables)
            s += TableData(*t);
        s += QStringLiteral("} // namespace\n\n");
        for (const auto& t : fTables) {
            s += QStringLiteral("const TLayoutDesc& %1::Layout() { return desc%2; }\n").arg(t->cls, t->bare);
            s += QStringLiteral("QK_DEFINE_CLASS_EX(%1, \"%2\", [](auto& m) { qklayout::RegisterClass(m, desc%3, int32_t(sizeof(%1Row))); })\n")
                     .arg(t->cls, fOpt.unit, t->bare);
        }
        QStringList classes;
        for (const auto& t : fTables)
            classes << t->cls + QStringLiteral("::StaticClass()");
        s += QStringLiteral("\nconst std::vector<const TRecordClassInfo*>& %1Classes()\n{\n"
                            "    static const std::vector<const TRecordClassInfo*> classes {%2};\n    return classes;\n}\n")
                 .arg(fOpt.unit, classes.join(QStringLiteral(", ")));
        QStringList enumIds;
        for (const GEnum* e : fEnumOrder)
            enumIds << QStringLiteral("{%1, %2}").arg(CString(e->constName), e->constName);
        s += QStringLiteral("\nconst std::vector<std::pair<const char*, int32_t>>& %1EnumIds()\n{\n"
                            "    static const std::vector<std::pair<const char*, int32_t>> ids {%2};\n    return ids;\n}\n")
                 .arg(fOpt.unit, enumIds.join(QStringLiteral(", ")));
        if (!Ns().isEmpty())
            s += QStringLiteral("\n} // namespace %1\n").arg(Ns());
        return s;
    }

    // The tables' key functions in LayoutKeyParts sources, tables in order, in parts of about
    // equal length.
    QStringList KeySources()
    {
        qsizetype total = 0;
        for (const auto& t : fTables)
            total += fKeyDefs.value(t->cls).size();
        QStringList parts;
        for (int i = 0; i < LayoutKeyParts; ++i) {
            QString s = QStringLiteral("// Generated by layoutgen from the schema resources: do not edit.\n");
            s += QStringLiteral("#include \"%1.h\"\n\n").arg(fOpt.unit);
            if (!Ns().isEmpty())
                s += QStringLiteral("namespace %1 {\n\n").arg(Ns());
            parts << s;
        }
        qsizetype done = 0;
        for (const auto& t : fTables) {
            const QString& defs = fKeyDefs.value(t->cls);
            const int part = total ? int(std::min<qsizetype>(LayoutKeyParts - 1, done * LayoutKeyParts / total)) : 0;
            parts[part] += defs;
            done += defs.size();
        }
        if (!Ns().isEmpty())
            for (QString& s : parts)
                s += QStringLiteral("\n} // namespace %1\n").arg(Ns());
        return parts;
    }

    QString TableData(const GTable& g)
    {
        QString s;
        QStringList rows;
        for (const GField& gf : g.fields)
            for (TField* f : gf.elems) {
                QStringList flags;
                if (f->GetIsUpCase())
                    flags << QStringLiteral("lfUpCase");
                const QString init = InitOf(gf, f);
                if (!init.isEmpty())
                    flags << QStringLiteral("lfInit");
                rows << QStringLiteral("    {%1, %2, %3, %4, TLayoutKind::%5, %6, %7, %8}")
                            .arg(CString(f->fName))
                            .arg(f->fId)
                            .arg(f->fOffset)
                            .arg(gf.size)
                            .arg(gf.kind, flags.isEmpty() ? QStringLiteral("0") : flags.join(u'|'),
                                 init.isEmpty() ? QStringLiteral("nullptr") : init,
                                 gf.en ? u'&' + gf.en->var : QStringLiteral("nullptr"));
            }
        s += QStringLiteral("const TLayoutField fields%1[] = {\n%2};\n").arg(g.bare, rows.join(QStringLiteral(",\n")));
        QStringList slotRefs;
        for (const QString& v : g.slotVars)
            slotRefs << u'&' + v;
        if (slotRefs.isEmpty())
            slotRefs << QStringLiteral("nullptr");
        s += QStringLiteral("int* const slots%1[] = {%2};\n").arg(g.bare, slotRefs.join(QStringLiteral(", ")));
        const QString owner = fOpt.owners.value(g.t->fName);
        QStringList ownerChars;
        for (QChar c : owner.left(8))
            ownerChars << QStringLiteral("u'\\x%1'").arg(c.unicode(), 0, 16);
        s += QStringLiteral("TTableInfo info%1 {QStringLiteral(%2), {%3}, &%4, nullptr, nullptr, nullptr};\n")
                 .arg(g.bare, CString(g.t->fName), ownerChars.join(QStringLiteral(", ")), fOpt.dictVar);
        s += QStringLiteral("const TLayoutDesc desc%1 {fields%1, %2, slots%1, %3, &info%1};\n")
                 .arg(g.bare)
                 .arg(rows.size())
                 .arg(g.slotVars.size());
        return s;
    }

    TDictionary* fDict;
    TLayoutGenOptions fOpt;
    std::vector<std::unique_ptr<GTable>> fTables;
    std::map<QString, std::unique_ptr<GEnum>> fEnums;
    std::vector<const GEnum*> fEnumOrder;
    QSet<QString> fSlotVars;
    QHash<QString, QString> fKeyDefs; // class -> its key setters' and builders' definitions
};

} // namespace

TLayoutGenOutput GenerateLayouts(TDictionary* dict, const TLayoutGenOptions& options)
{
    return Generator(dict, options).Run();
}
