/*
 * Builds two kinds of property tree from class metadata. TPropTree fills itself in its
 * constructor, bounded by depth, and Find only searches it. TRelPropTree loads one level ahead and
 * grows through Expand and Follow, so cyclic class references are followed only as far as they are
 * opened. In both, a node owns its children and points back to its parent, from which Path and
 * Level are computed. First-level nodes point to the member fRoot, so a tree has to stay at its
 * address.
 */
#include "base/dictforms/PropTree.h"

#include "base/records/SSMkAccRecord.h"
#include "base/records/SSMkAccSchema.h"
#include "base/values/CTypInfo.h"

QString TPropNode::Path() const
{
    if (!parent)
        return QString();
    const QString above = parent->Path();
    return above.isEmpty() ? name : above + u'.' + name;
}

TPropTree::TPropTree(const TClassInfo* baseClass, bool classPropMode)
    : fBaseClass(baseClass)
    , fClassPropMode(classPropMode)
{
    const bool recordClass = baseClass && baseClass->InheritsFrom(TRecord::StaticClass());
    fRoot.name = baseClass ? baseClass->ClassName() : QString();
    if (recordClass) {
        const auto* rc = static_cast<const TRecordClassInfo*>(baseClass);
        if (TTable* t = rc->GetTable())
            fRoot.name = t->fName;
        // The record base class's own properties are never offered.
        for (const TPropInfo* p : TRecord::StaticClass()->PropList())
            fFilter << p->Name;
    }
    if (baseClass)
        AddProps(fRoot, baseClass, nullptr);
}

void TPropTree::AddProps(TPropNode& node, const TClassInfo* cls, const TClassInfo* above)
{
    std::vector<const TPropInfo*> props;
    TypInfoProxy::GetPropList(cls, fClassPropMode ? TypeKindSet({tkClass}) : tkProperties, &props);
    const auto* pseudo = cls->InheritsFrom(TRecord::StaticClass()) ? static_cast<const TPseudoPropMeta*>(cls) : nullptr;
    for (const TPropInfo* p : props) {
        if (pseudo && pseudo->GetPropDecoIsMultiRelation(p->NameIndex))
            continue;
        // The filter goes by name at every level, so a nested class's property that shares a name
        // with one of the record base class is left out too.
        if (fFilter.contains(p->Name))
            continue;
        auto child = std::make_unique<TPropNode>();
        child->name = p->Name;
        child->parent = &node;
        if (p->PropType && p->PropType->Kind == tkClass)
            child->cls = TCPropInfo(cls, p).GetClassType();
        TPropNode* c = child.get();
        node.children.push_back(std::move(child));
        const int level = c->Level();
        if (!c->cls || level >= 4)
            continue;
        // A class met again (the one being expanded, the one above, the base class) is followed
        // only a little further, which ends back references.
        const bool again = c->cls == cls || c->cls == above || c->cls == fBaseClass;
        // For a class A whose property x is again of class A, x and x.x are expanded, while x.x.x
        // at level 3 stays without children. A class not met before is still expanded at level 3,
        // which makes level 4 the deepest.
        if (!again || level < 3)
            AddProps(*c, c->cls, cls);
    }
}

namespace {
const TPropNode* FindIn(const TPropNode& node, const QString& rootName, const QString& text)
{
    const QString full = node.parent ? rootName + u'.' + node.Path() : rootName;
    if (full.compare(text, Qt::CaseInsensitive) == 0)
        return &node;
    // A subtree is skipped unless its path starts the text. The test compares characters, not
    // whole names: for Root.Order a sibling Ord passes too, yields nothing below, and the search
    // goes on to Order.
    if (!text.startsWith(full, Qt::CaseInsensitive))
        return nullptr;
    for (const auto& c : node.children)
        if (const TPropNode* found = FindIn(*c, rootName, text))
            return found;
    return nullptr;
}
} // namespace

const TPropNode* TPropTree::Find(const QString& text) const
{
    if (text.isEmpty())
        return nullptr;
    const TPropNode* n = FindIn(fRoot, fRoot.name, fRoot.name + u'.' + text);
    return n == &fRoot ? nullptr : n;
}

TRelPropTree::TRelPropTree(const TClassInfo* recordClass)
{
    fRoot.cls = recordClass;
    fRoot.name = recordClass ? recordClass->ClassName() : QString();
    if (recordClass && recordClass->InheritsFrom(TRecord::StaticClass()))
        if (TTable* t = static_cast<const TRecordClassInfo*>(recordClass)->GetTable())
            fRoot.name = t->fName;
    if (!recordClass)
        return;
    AddClassProps(fRoot, recordClass);
    Expand(fRoot);
}

void TRelPropTree::AddClassProps(TPropNode& node, const TClassInfo* cls)
{
    std::vector<const TPropInfo*> props;
    TypInfoProxy::GetPropList(cls, TypeKindSet({tkClass}), &props);
    const auto* pseudo = cls->InheritsFrom(TRecord::StaticClass()) ? static_cast<const TPseudoPropMeta*>(cls) : nullptr;
    for (const TPropInfo* p : props) {
        auto child = std::make_unique<TPropNode>();
        child->name = p->Name;
        child->parent = &node;
        // A relation property gets no cls, so Expand never opens it and it remains a leaf.
        if (pseudo && pseudo->GetPropDecoIsMultiRelation(p->NameIndex))
            child->relation = true;
        else
            child->cls = TCPropInfo(cls, p).GetClassType();
        node.children.push_back(std::move(child));
    }
}

void TRelPropTree::Expand(TPropNode& node)
{
    // Only children that are still empty are filled, so a repeated call adds no duplicates.
    for (auto& c : node.children)
        if (c->cls && c->children.empty())
            AddClassProps(*c, c->cls);
}

TPropNode* TRelPropTree::Follow(const QString& path)
{
    TPropNode* node = &fRoot;
    if (path.isEmpty())
        return node;
    for (const QString& segment : path.split(u'.')) {
        TPropNode* next = nullptr;
        for (auto& c : node->children)
            if (c->name.compare(segment, Qt::CaseInsensitive) == 0) {
                next = c.get();
                break;
            }
        // The deepest match is the answer: if the second name of a path is unknown, the node of
        // the first is returned, and the root if the first already fails.
        if (!next)
            break;
        // The children of next were loaded by an earlier step; this loads the level below them,
        // which the segment after the following one needs.
        Expand(*next);
        node = next;
    }
    return node;
}

QString TRelPropTree::SelectedText(const TPropNode* node) { return node && node->relation ? node->Path() : QString(); }
