#pragma once
// The component model of the report engine: every object of a print form (pipeline manager,
// pipelines, report, bands, groups, report components) is a TRComponent with a class from the
// process-wide class registry and published properties described by that class. The object
// stream (ReportStream.h) and the textual form (ReportText.h) read and write these properties
// generically; behaviour lives in the subclasses.

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TRComponent;

// Kinds of published properties, each with one value type of the object stream.
enum class TPropKind : uint8_t {
    Integer,    // int, stored as the smallest integer type
    Int64,      // qlonglong
    Boolean,    // bool
    Single,     // float
    Double,     // double
    Extended,   // double in memory, the 10-byte type in the stream
    Currency,   // qlonglong scaled by 10000
    Date,       // double (days since 30.12.1899)
    String,     // QString
    Ident,      // QString: enumeration values and event handler names
    Set,        // QStringList of element identifiers
    Binary,     // QByteArray
    Reference,  // QString: name (or dotted path) of another component, resolved after loading
    Strings,    // QStringList, streamed as "<Name>.Strings" with a list of texts
    Collection, // QVariantList of QVariantMap (item properties by name), items in order
};

struct TPropDef {
    QString name;       // may be dotted ("Font.Name")
    TPropKind kind = TPropKind::String;
    QVariant def;       // value not stored in the stream
    bool readOnly = false; // computed: never stored, never read
};

class TRClassInfo {
public:
    using TFactory = std::function<std::unique_ptr<TRComponent>()>;
    TRClassInfo(QString name, const TRClassInfo* parent, std::vector<TPropDef> own, TFactory factory);

    const QString& Name() const { return fName; }
    const TRClassInfo* Parent() const { return fParent; }
    // Own and inherited properties, inherited first, in declaration order (the stream order).
    const std::vector<TPropDef>& Props() const { return fProps; }
    int IndexOf(const QString& prop) const; // -1 when the class has no such property
    const TPropDef* Find(const QString& prop) const;
    bool InheritsFrom(const TRClassInfo* other) const;
    std::unique_ptr<TRComponent> Create() const;

private:
    QString fName;
    const TRClassInfo* fParent;
    std::vector<TPropDef> fProps;
    QHash<QString, int> fIndex; // upper-cased names
    // The names as declared: the engine's own look-ups spell them so and need no upper-casing.
    QHash<QString, int> fExact;
    TFactory fFactory;
};

// The class registry of the report engine: class names as stored in print forms.
class TRClassRegistry {
public:
    static TRClassRegistry& Instance();
    void Register(const TRClassInfo* info);
    const TRClassInfo* Find(const QString& className) const; // case-insensitive, nullptr if unknown
    QStringList ClassNames() const;

private:
    QHash<QString, const TRClassInfo*> fClasses;
};

class TRComponent {
public:
    explicit TRComponent(const TRClassInfo* info);
    virtual ~TRComponent();
    TRComponent(const TRComponent&) = delete;
    TRComponent& operator=(const TRComponent&) = delete;

    static const TRClassInfo* StaticClass();
    const TRClassInfo* ClassInfo() const { return fInfo; }
    bool Is(const TRClassInfo* cls) const { return fInfo->InheritsFrom(cls); }

    const QString& Name() const { return fName; }
    void SetName(const QString& name) { fName = name; }

    // Object flags of the stream (inherited 1, child position 2, inline 4) and the child position.
    uint8_t StreamFlags() const { return fFlags; }
    int32_t ChildPos() const { return fChildPos; }
    void SetStreamFlags(uint8_t flags, int32_t childPos = 0) { fFlags = flags; fChildPos = childPos; }

    // Properties by name; an unknown name reads as an invalid QVariant and is not written.
    QVariant Prop(const QString& name) const;
    bool SetProp(const QString& name, const QVariant& value);
    QVariant PropAt(int index) const { return fValues[size_t(index)]; }
    void SetPropAt(int index, const QVariant& value);
    bool IsDefault(int index) const;

    // Typed reads of the common kinds.
    QString Str(const QString& name) const { return Prop(name).toString(); }
    int Int(const QString& name) const { return Prop(name).toInt(); }
    double Real(const QString& name) const { return Prop(name).toDouble(); }
    bool Bool(const QString& name) const { return Prop(name).toBool(); }

    // The owned tree: the stream writes children after the properties.
    TRComponent* Parent() const { return fParent; }
    TRComponent* Root();
    const std::vector<std::unique_ptr<TRComponent>>& Children() const { return fChildren; }
    TRComponent* AddChild(std::unique_ptr<TRComponent> child);
    template <class T> T* Add(const QString& name)
    {
        auto c = std::make_unique<T>();
        c->SetName(name);
        return static_cast<T*>(AddChild(std::move(c)));
    }
    std::unique_ptr<TRComponent> TakeChild(TRComponent* child);
    // Places the child in front of a child of this one (at the end when before is none of them).
    TRComponent* InsertChild(std::unique_ptr<TRComponent> child, const TRComponent* before);
    // Depth-first search of the tree below (and including) this component; case-insensitive.
    TRComponent* FindComponent(const QString& name);
    void ForEach(const std::function<void(TRComponent*)>& fn);

    // A reference property's target, looked up by name from the root (nullptr if none).
    TRComponent* RefTarget(const QString& prop) const;

    // Called once the whole stream is read and references can be resolved.
    virtual void Loaded() {}
    // A read-only (computed) property's value; Prop() asks here for them.
    virtual QVariant Computed(const QString& name) const { return {}; }
    // Whether a property may change now (false: SetProp/SetPropAt leave it as it is), and the
    // notice after it changed.
    virtual bool AcceptsChange(int index) const { return true; }
    virtual void PropChanged(int index) {}

private:
    const TRClassInfo* fInfo;
    QString fName;
    uint8_t fFlags = 0;
    int32_t fChildPos = 0;
    std::vector<QVariant> fValues;
    TRComponent* fParent = nullptr;
    std::vector<std::unique_ptr<TRComponent>> fChildren;
};

// Declares the class info of a registered component class: static StaticClass() built from the
// parent's class info, a property list and a factory. Use in the .cpp of the class.
#define QK_REPORT_CLASS(Cls, Parent, ...)                                                        \
    const TRClassInfo* Cls::StaticClass()                                                        \
    {                                                                                            \
        static const TRClassInfo info(QStringLiteral(#Cls), Parent::StaticClass(),               \
            std::vector<TPropDef>{__VA_ARGS__}, [] { return std::unique_ptr<TRComponent>(new Cls); }); \
        return &info;                                                                            \
    }

// The same with the property list given as one expression (a std::vector<TPropDef>).
#define QK_REPORT_CLASS_V(Cls, Parent, props)                                                    \
    const TRClassInfo* Cls::StaticClass()                                                        \
    {                                                                                            \
        static const TRClassInfo info(QStringLiteral(#Cls), Parent::StaticClass(), props,        \
            [] { return std::unique_ptr<TRComponent>(new Cls); });                              \
        return &info;                                                                            \
    }

// Registers every class of the engine with the registry (idempotent).
void RegisterReportClasses();
