#pragma once
// The property tree of a class for the property-path chooser: its properties, class-typed ones
// with the properties of their class below them (bounded against back references), and the
// look-up of a dotted path in it.

#include "base/values/TypInfo.h"

#include <QtCore/QString>
#include <memory>
#include <vector>

struct TPropNode {
    QString name;
    const TClassInfo* cls = nullptr; // the class of a class-typed property
    bool relation = false;           // a one-to-many relation property
    TPropNode* parent = nullptr;
    std::vector<std::unique_ptr<TPropNode>> children;
    int Level() const { return parent ? parent->Level() + 1 : 0; }
    // The names from below the root to this node, joined by ".".
    QString Path() const;
};

class TPropTree {
public:
    // classPropMode: only class-typed properties are offered.
    TPropTree(const TClassInfo* baseClass, bool classPropMode);
    const TPropNode& Root() const { return fRoot; }
    // The node whose path (root name and "." in front) equals text without regard to case.
    const TPropNode* Find(const QString& text) const;

private:
    void AddProps(TPropNode& node, const TClassInfo* cls, const TClassInfo* above);

    const TClassInfo* fBaseClass;
    bool fClassPropMode;
    QStringList fFilter;
    TPropNode fRoot;
};

// The relation-property tree of a record class: one-to-many relation properties are the leaves
// to choose, other class-typed properties lead on to their class, one level at a time.
class TRelPropTree {
public:
    explicit TRelPropTree(const TClassInfo* recordClass);
    TPropNode& Root() { return fRoot; }
    // Adds the next level below node's children that lead to a class.
    void Expand(TPropNode& node);
    // Follows a dotted path (without case) as far as it matches, expanding on the way.
    TPropNode* Follow(const QString& path);
    // The dotted path of a relation leaf below the root; empty for any other node.
    static QString SelectedText(const TPropNode* node);

private:
    static void AddClassProps(TPropNode& node, const TClassInfo* cls);
    TPropNode fRoot;
};
