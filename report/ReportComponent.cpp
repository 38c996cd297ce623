/*
 * Implements components whose properties are described by class data and not by C++ members. Each
 * TRClassInfo merges its parent's properties with its own and enters itself in the registry. A
 * TRComponent keeps its values in a vector with the same indexes as its class's property list, so
 * access by name first looks up the index there. Components form an owned tree, and references
 * between them are stored as names and searched from the root at each use.
 */
#include "report/ReportComponent.h"

#include <algorithm>

#include <QtCore/QMetaType>

TRClassInfo::TRClassInfo(QString name, const TRClassInfo* parent, std::vector<TPropDef> own, TFactory factory)
    : fName(std::move(name)), fParent(parent), fFactory(std::move(factory))
{
    // Starting from a copy of the parent's list gives an inherited property the same index in
    // parent and subclass.
    if (parent)
        fProps = parent->fProps;
    for (TPropDef& p : own) {
        // A subclass may redeclare an inherited property with another default.
        const auto it = std::find_if(fProps.begin(), fProps.end(),
            [&](const TPropDef& q) { return q.name.compare(p.name, Qt::CaseInsensitive) == 0; });
        // Replaced in place, so the position stays: a parent with Left, Top and own properties
        // Top, Width give Left 0, Top 1, Width 2.
        if (it != fProps.end())
            *it = std::move(p);
        else
            fProps.push_back(std::move(p));
    }
    for (int i = 0; i < int(fProps.size()); ++i) {
        fIndex.insert(fProps[size_t(i)].name.toUpper(), i);
        fExact.insert(fProps[size_t(i)].name, i);
    }
    // The registry keeps this pointer, so a class info must live as long as the registry is used;
    // the static objects in the StaticClass functions do.
    TRClassRegistry::Instance().Register(this);
}

int TRClassInfo::IndexOf(const QString& prop) const
{
    // The spelling as declared is tried first and saves the upper-casing; other spellings fall
    // through to the second index.
    if (const auto it = fExact.constFind(prop); it != fExact.constEnd())
        return it.value();
    return fIndex.value(prop.toUpper(), -1);
}

const TPropDef* TRClassInfo::Find(const QString& prop) const
{
    const int i = IndexOf(prop);
    return i < 0 ? nullptr : &fProps[size_t(i)];
}

bool TRClassInfo::InheritsFrom(const TRClassInfo* other) const
{
    for (const TRClassInfo* c = this; c; c = c->fParent)
        if (c == other)
            return true;
    return false;
}

std::unique_ptr<TRComponent> TRClassInfo::Create() const
{
    // A class without a factory, such as TComponent, cannot be created by name and gives nullptr.
    return fFactory ? fFactory() : nullptr;
}

TRClassRegistry& TRClassRegistry::Instance()
{
    static TRClassRegistry registry;
    return registry;
}

void TRClassRegistry::Register(const TRClassInfo* info)
{
    fClasses.insert(info->Name().toUpper(), info);
}

const TRClassInfo* TRClassRegistry::Find(const QString& className) const
{
    // A class enters the registry only when its StaticClass first runs, so all of them are
    // registered before the search.
    RegisterReportClasses();
    return fClasses.value(className.toUpper(), nullptr);
}

QStringList TRClassRegistry::ClassNames() const
{
    RegisterReportClasses();
    QStringList names;
    for (const TRClassInfo* c : fClasses)
        names << c->Name();
    names.sort();
    return names;
}

const TRClassInfo* TRComponent::StaticClass()
{
    static const TRClassInfo info(QStringLiteral("TComponent"), nullptr, {}, nullptr);
    return &info;
}

TRComponent::TRComponent(const TRClassInfo* info) : fInfo(info)
{
    // One value per property, in the order of Props(). The defaults are copied as declared,
    // without Coerce, so their variant type may differ from the property's kind.
    fValues.reserve(info->Props().size());
    for (const TPropDef& p : info->Props())
        fValues.push_back(p.def);
}

TRComponent::~TRComponent() = default;

QVariant TRComponent::Prop(const QString& name) const
{
    const int i = fInfo->IndexOf(name);
    if (i < 0)
        return {};
    // Read-only properties are computed at each call, and Computed gets the name as declared,
    // whatever spelling the caller used. PropAt does not take this path and returns the stored
    // value.
    if (fInfo->Props()[size_t(i)].readOnly)
        return Computed(fInfo->Props()[size_t(i)].name);
    return fValues[size_t(i)];
}

bool TRComponent::SetProp(const QString& name, const QVariant& value)
{
    const int i = fInfo->IndexOf(name);
    if (i < 0)
        return false;
    SetPropAt(i, value);
    // True means only that the property exists; SetPropAt may still have left the value as it was.
    return true;
}

namespace {

// Brings a value to the one variant type of its kind. Text that is no number becomes 0. Currency
// expects the already scaled number, so 12.5 has to be passed as 125000.
QVariant Coerce(TPropKind kind, const QVariant& v)
{
    switch (kind) {
    case TPropKind::Integer: return QVariant(v.toInt());
    case TPropKind::Int64:
    case TPropKind::Currency: return QVariant(v.toLongLong());
    case TPropKind::Boolean: return QVariant(v.toBool());
    case TPropKind::Single: return QVariant(v.toFloat());
    case TPropKind::Double:
    case TPropKind::Extended:
    case TPropKind::Date: return QVariant(v.toDouble());
    case TPropKind::String:
    case TPropKind::Ident:
    case TPropKind::Reference: return QVariant(v.toString());
    case TPropKind::Set:
    case TPropKind::Strings: return QVariant(v.toStringList());
    case TPropKind::Binary: return QVariant(v.toByteArray());
    case TPropKind::Collection: return QVariant(v.toList());
    }
    return v;
}

} // namespace

void TRComponent::SetPropAt(int index, const QVariant& value)
{
    const TPropDef& d = fInfo->Props()[size_t(index)];
    if (d.readOnly || !AcceptsChange(index))
        return;
    // Converted before the comparison, so writing the text "5" to an Integer that holds 5 is no
    // change and PropChanged is not called.
    QVariant v = Coerce(d.kind, value);
    if (v == fValues[size_t(index)])
        return;
    fValues[size_t(index)] = std::move(v);
    PropChanged(index);
}

bool TRComponent::IsDefault(int index) const
{
    const TPropDef& d = fInfo->Props()[size_t(index)];
    const QVariant& v = fValues[size_t(index)];
    // Without a declared default, the zero or empty value of the kind counts as the default.
    if (!d.def.isValid()) {
        switch (d.kind) {
        case TPropKind::Integer: case TPropKind::Int64: case TPropKind::Currency: return v.toLongLong() == 0;
        case TPropKind::Boolean: return !v.toBool();
        case TPropKind::Single: case TPropKind::Double: case TPropKind::Extended: case TPropKind::Date:
            return v.toDouble() == 0;
        case TPropKind::Set: case TPropKind::Strings: return v.toStringList().isEmpty();
        case TPropKind::Binary: return v.toByteArray().isEmpty();
        case TPropKind::Collection: return v.toList().isEmpty();
        default: return v.toString().isEmpty();
        }
    }
    // Both sides are narrowed to float, because a default given as the double 0.1 is not equal to
    // the float 0.1.
    if (d.kind == TPropKind::Single)
        return v.toFloat() == d.def.toFloat();
    if (d.kind == TPropKind::Set)
        return v.toStringList() == d.def.toStringList();
    return Coerce(d.kind, d.def) == v;
}

TRComponent* TRComponent::Root()
{
    TRComponent* c = this;
    while (c->fParent)
        c = c->fParent;
    return c;
}

TRComponent* TRComponent::AddChild(std::unique_ptr<TRComponent> child)
{
    child->fParent = this;
    fChildren.push_back(std::move(child));
    return fChildren.back().get();
}

TRComponent* TRComponent::InsertChild(std::unique_ptr<TRComponent> child, const TRComponent* before)
{
    // When before is not a child, find_if returns end() and the child is appended.
    auto it = std::find_if(fChildren.begin(), fChildren.end(), [before](const auto& c) { return c.get() == before; });
    child->fParent = this;
    return fChildren.insert(it, std::move(child))->get();
}

// Passes ownership to the caller and clears the parent, so the component becomes the root of its
// own tree. Only direct children are found; for others the result is nullptr and nothing changes.
std::unique_ptr<TRComponent> TRComponent::TakeChild(TRComponent* child)
{
    for (auto it = fChildren.begin(); it != fChildren.end(); ++it)
        if (it->get() == child) {
            std::unique_ptr<TRComponent> c = std::move(*it);
            fChildren.erase(it);
            c->fParent = nullptr;
            return c;
        }
    return nullptr;
}

TRComponent* TRComponent::FindComponent(const QString& name)
{
    if (fName.compare(name, Qt::CaseInsensitive) == 0)
        return this;
    for (auto& c : fChildren)
        if (TRComponent* f = c->FindComponent(name))
            return f;
    return nullptr;
}

// Visits a component before its children. fn must not add or remove children in a list that is
// being walked, since that would invalidate the loop's iterators.
void TRComponent::ForEach(const std::function<void(TRComponent*)>& fn)
{
    fn(this);
    for (auto& c : fChildren)
        c->ForEach(fn);
}

TRComponent* TRComponent::RefTarget(const QString& prop) const
{
    const QString name = Prop(prop).toString();
    if (name.isEmpty())
        return nullptr;
    // The cast is needed only because Root and FindComponent are not const; the search changes
    // nothing.
    TRComponent* root = const_cast<TRComponent*>(this)->Root();
    // A dotted reference names the owner first ("Mgr.Pipeline1"); the last part decides.
    const qsizetype punkt = name.lastIndexOf(QLatin1Char('.'));
    const QString last = punkt < 0 ? name : name.mid(punkt + 1);
    // The owned components first: a pipeline may bear its manager's name.
    for (const auto& c : root->Children())
        if (TRComponent* f = c->FindComponent(last))
            return f;
    // Reached only when nothing below the root has the name, so only the root itself can still
    // match.
    return root->FindComponent(last);
}
