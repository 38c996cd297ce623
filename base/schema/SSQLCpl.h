#pragma once
// The schema compiler: reads a schema text statement by statement (tokens with positions,
// expressions, macros, defined values and included texts) and turns each data-definition
// statement into the tables, fields, indexes, domains, attributes and relations it defines.

#include "base/utils/Rtl.h"
#include "base/values/Formula.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <vector>

// A compile error with its start and end position in the text as written (1-based) and, for an
// error inside an included text, the outermost include path.
class ESQLCompileError : public Exception {
public:
    ESQLCompileError(const QString& message, int startIndex, int endIndex)
        : Exception(message)
        , fStartIndex(startIndex)
        , fEndIndex(endIndex)
    {
    }
    int startIndex() const { return fStartIndex; }
    int endIndex() const { return fEndIndex; }
    const QString& includePath() const { return fIncludePath; }

    int fStartIndex = 0;
    int fEndIndex = 0;
    QString fIncludePath;
};

class ESQLSyntaxError : public ESQLCompileError {
public:
    using ESQLCompileError::ESQLCompileError;
};

class ESQLFormulaError : public ESQLCompileError {
public:
    using ESQLCompileError::ESQLCompileError;
};

class TMacro {
public:
    explicit TMacro(const QString& name)
        : fName(name)
    {
    }
    void AddParam(const QString& name) { fParams.append(name); }
    int LParamCount() const { return int(fParams.size()); }
    // Replaces every {parameter} of body (names compared without case) by its value.
    QString SubstParams(const QStringList& values, const QString& body) const;
    void Invoke(const QStringList* values, QString& inl, QString& post) const;

    const QString& name() const { return fName; }
    const QString& inl() const { return fInl; }
    const QString& post() const { return fPost; }
    int paramCount() const { return LParamCount(); }

    QString fName;
    QString fInl;
    QString fPost;
    QStringList fParams;
};

enum TParserState : uint8_t { psNormal, psText };

enum TCompilerState : uint16_t {
    csVarLenField = 0x0001,
    csSegmentedIndex = 0x0002,
    csDictCreate = 0x0004,
    csTableCreate = 0x0008,
    csSetAttrib = 0x0010,
    csAutoInc = 0x0020,
    csRelationCreate = 0x0040,
    csDomainType = 0x0080,
    csWithReplace = 0x0100,
    csDictCompatMode = 0x0200,
};
using TCompilerStates = uint16_t;

// Field flags of the attribute word.
constexpr uint16_t afNotNull = 0x0001, afNoRead = 0x0002, afNoWrite = 0x0004, afHidden = 0x0008, afInit = 0x0010,
                   afArray = 0x0020, afSFX = 0x0040, afUser = 0x0080, afUpCase = 0x0100;

// Engine key flags as the schema language sets them.
constexpr uint16_t kfDuplicates = 0x0001, kfModifiable = 0x0002, kfNullKey = 0x0008, kfSegmented = 0x0010,
                   kfAltCol = 0x0020, kfDescending = 0x0040, kfExtType = 0x0100, kfAnyNull = 0x0200,
                   kfCaseInsensitive = 0x0400;

// What the compiled statements define, as far as later statements look it up: the dictionary
// folder and its tables, fields, indexes, domains, attributes, enumerations and relations.
struct TSchemaField {
    QString name;
    uint8_t dataType = 0;
    int16_t offset = 0;
    int16_t size = 0;
    uint8_t dec = 0;
    uint16_t flags = 0;     // catalogue field flags (bit 0: compared without case)
    uint16_t attrFlags = 0; // the flags attribute (afNotNull ...)
    QStringList suffixes;   // the "SFX" names of the flags attribute
    int domain = -1;        // position in TSchemaModel::domains
    QStringList enumIds;    // identifiers of its enumeration attribute
    QString attrKinds;      // attribute kinds given (one character each)
};

struct TSchemaSegment {
    int number = 0;
    int part = 0;
    int field = 0; // position in the table's fields
    uint16_t flags = 0;
    int nullValue = 0; // -1: blank for a string field, 0 otherwise
    bool named = false;
    bool primary = false;
    bool foreign = false;
};

struct TSchemaTable {
    QString name;
    QString location;
    uint8_t flags = 0;
    uint16_t pageSize = 4096;
    uint16_t preAllocation = 0;
    QString ownerName;
    int8_t ownerAccess = 0;
    bool withReplace = false;
    std::vector<TSchemaField> fields;
    std::vector<TSchemaSegment> segments;
    QHash<QString, int> indexNames; // long index name -> index number
    int IndexCount() const;
    int RecordLength() const;
    int FindField(const QString& name) const;
};

struct TSchemaDomain {
    QString name;
    TSchemaField type; // data type, size, decimals, flags and copied attributes
    QString typeDef;
    int baseDomain = -1;
};

struct TSchemaAttribute {
    QString table; // empty for a domain attribute
    QString target;
    char kind = 0;
    QByteArray content;
};

struct TSchemaEnumValue {
    int32_t id = 0;
    int32_t base = 0;
    QString text;
    QString shortText;
};

struct TSchemaRelation {
    QString name;
    QString inverseName;
    QString foreignTable;
    QString primaryTable;
    int primaryIndex = 0;
    int foreignIndex = 0;
    uint8_t kind = 0;       // TRelationKind
    uint8_t deleteRule = 0; // TDeleteRule
    bool optimized = false;
    QStringList keyFields;
    std::vector<std::pair<QString, QString>> denormalized; // foreign field, primary field
};

struct TSchemaModel {
    QString location; // the dictionary folder, with a trailing separator
    bool compatMode = false;
    std::vector<TSchemaTable> tables;
    std::vector<TSchemaDomain> domains;
    std::vector<TSchemaAttribute> attributes;
    std::vector<TSchemaEnumValue> enums;
    std::vector<TSchemaRelation> relations;
    int FindTable(const QString& name) const;
    int FindDomain(const QString& name) const;
};

class TSQLCompiler {
public:
    using TNotifyCreateEvent = std::function<void(TSQLCompiler* sender, const QString& info)>;
    using TResolveIncludeEvent = std::function<void(TSQLCompiler* sender, const QString& includePath, QString& sqlStmt)>;

    explicit TSQLCompiler(const QString& sqlStatement);
    ~TSQLCompiler();
    TSQLCompiler(const TSQLCompiler&) = delete;
    TSQLCompiler& operator=(const TSQLCompiler&) = delete;

    // Reads and checks the statement at the position; what it defines is added to schema().
    void CheckSQL();
    void FindStart();
    void FindNext();
    void CleanUp();
    void Reset();

    const QString& SQLStatement() const { return fSQLStatement; }
    void SetSQLStatement(const QString& text);
    int charIndex() const { return fIndex; }
    void SetCharIndex(int index);
    bool EOS() const { return fIndex > fSQLStatement.size(); }
    const QString& filePath() const { return fFilePath; }
    void SetFilePath(const QString& path) { fFilePath = path; }
    const QStringList& warnings() const { return fWarnings; }
    // The dictionary built so far; none before "CREATE DICTIONARY".
    TSchemaModel* schema() const { return fSchema.get(); }

    TNotifyCreateEvent onBeforeDictCreate;
    TNotifyCreateEvent onBeforeTableCreate;
    TResolveIncludeEvent onResolveInclude;

    // Name rules of the language.
    static bool IsValidIdentifier(const QString& s);
    static bool IsValidSSQLIdentifier(const QString& s);
    static bool IsValidOPIdentifier(const QString& s);
    static bool IsValidFilename(const QString& s);
    static bool IsValidFieldSize(uint8_t dataType, int size);

    // Nesting depth of included texts and number of macro expansions per statement beyond which
    // a text is refused, so that self-including texts and self-invoking macros end.
    static constexpr int MaxIncludeDepth = 32;
    static constexpr int MaxExpansions = 10000;

private:
    // Tokens and readers.
    QString ParseToken();
    QString ParseUpToken() { return ParseToken().toUpper(); }
    void UngetToken();
    bool ParseListEnd();
    void SkipBlanks(bool expandMacros);
    [[noreturn]] void RaiseSyntaxError(const QString& message);
    [[noreturn]] void RaiseCompileError(const QString& message);
    void ParseKeyword(const QString& word);
    void ParseSymbol(QChar c);
    QString ParseSSQLIdentifier();
    QString ParseOPIdentifier();
    QString ParseFilename();
    TValue* ParseFormula();
    int32_t ParseInt();
    QString ParseText();
    QString ParseValue();
    QChar ParseCharOrdinal();
    QString ParseTextOrWord();
    bool ParseQuotedOrOrdinal(QString& result, QString& word);
    void CheckDictionary();

    // Statements.
    void ParseAndCompile();
    void ParseAndCompileDictCreate();
    void ParseAndCompileTableCreate();
    void ParseTableHeader();
    void ParseTableFields();
    void ParseTableFieldType(TSchemaField& field, bool domainType);
    int ParseTableFieldSize(uint8_t dataType);
    void ParseTableIndices();
    void ParseTableIndexOptions(TSchemaSegment& seg);
    int ParseTableIndexNullValue();
    void ParseAndCompileSet();
    void ParseSetDomainType();
    uint16_t ParseSetFlags(QStringList& suffixes);
    void ParseAndCompileRelationCreate();
    void ParseDefine();
    void ParseInclude();
    void ParseMacro();
    QString ParseMacroText();
    void ParseMacroInvocation();
    const TMacro* FindMacro(const QString& name) const;
    void SetupFormula();
    void SetFormulaText();

    QString fSQLStatement;
    int fIndex = 1;
    int fStartIndex = 1;
    int fLastIndex = 1;
    int fMacroCorr = 0;
    int fExpansions = 0;
    int fIncludeDepth = 0;
    TParserState fParserState = psNormal;
    QString fFilePath;
    TCompilerStates fCompStates = 0;
    QStringList fWarnings;

    std::unique_ptr<TSchemaModel> fSchema;
    TSchemaTable fTable; // the table being created
    std::vector<std::unique_ptr<TMacro>> fMacros;
    std::unique_ptr<TFormula> fFormula;
};
