#pragma once
// The schema compiler: reads a schema text statement by statement (tokens with positions,
// expressions, macros, defined values and included texts), turns each data-definition statement
// into pending catalogue records and writes them: engine files for new tables and indexes, rows
// of the catalogue files, and the same rows in the growing helper dictionary.

#include "base/records/SSMkAccHelperDict.h"
#include "base/records/SSMkAccRecord.h"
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

// Engine key flags as the schema language sets them.
constexpr uint16_t kfDuplicates = 0x0001, kfModifiable = 0x0002, kfNullKey = 0x0008, kfSegmented = 0x0010,
                   kfAltCol = 0x0020, kfDescending = 0x0040, kfExtType = 0x0100, kfAnyNull = 0x0200,
                   kfCaseInsensitive = 0x0400;

// One key segment while a statement is compiled: besides the catalogue columns its null value
// (-1: a blank for a string field, 0 otherwise) and whether its index is named or primary. Its
// field column holds the position of the field in the pending list until the table is written.
class TDDIndexEx : public TDDIndex {
public:
    int32_t nullValue() const { return fNullValue; }
    bool named() const { return fNamed; }
    bool primary() const { return fPrimary; }

    int32_t fNullValue = -1;
    bool fNamed = false;
    bool fPrimary = false;
};

// The physical options of the table being created.
struct TTempTableInfo {
    uint16_t pageSize = 4096;
    uint16_t preAllocation = 0;
    QString ownerName; // the owner text and nine NULs, cut to 9; empty without "OWNER"
    int8_t ownerAccess = 0;
};

// Opens a data file just created (to set its owner or add an index): its table description and
// file name are set by the writing stage, not taken from a dictionary's model.
class TTempRecord : public TGenRecord {
public:
    PTableInfo GetTableInfo() override;
    QString GetFileName() override;
    TTable* GetTable() override { return nullptr; }
    int32_t GetSize() override { return 0; }
    int OpenTable(PPosBlkInfo& slot) override;
    static TTableInfo& TableInfo();
    static QString& FileName();
};

class TSQLCompiler {
public:
    using TNotifyCreateEvent = std::function<void(TSQLCompiler* sender, const QString& info)>;
    using TResolveIncludeEvent = std::function<void(TSQLCompiler* sender, const QString& includePath, QString& sqlStmt)>;

    explicit TSQLCompiler(const QString& sqlStatement);
    ~TSQLCompiler();
    TSQLCompiler(const TSQLCompiler&) = delete;
    TSQLCompiler& operator=(const TSQLCompiler&) = delete;

    // Compiles the statement at the position and writes what it defines; CheckSQL does the
    // same in memory only.
    void ExecuteSQL();
    void CheckSQL();
    void ParseAndCompile();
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
    THelperDictionary* helperDict() const { return fHelperDict; }
    void SetHelperDict(THelperDictionary* dict);
    // Every data and catalogue file this compiler created, in order (the caller undoes a
    // half-built database with it).
    const QStringList& createdFiles() const { return fCreatedFiles; }

    TNotifyCreateEvent onBeforeDictCreate;
    TNotifyCreateEvent onBeforeTableCreate;
    TResolveIncludeEvent onResolveInclude;

    // Name rules of the language.
    static bool IsValidIdentifier(const QString& s);
    static bool IsValidSSQLIdentifier(const QString& s);
    static bool IsValidOPIdentifier(const QString& s);
    static bool IsValidFilename(const QString& s);
    static bool IsValidFieldSize(uint8_t dataType, int size);
    // The catalogue form of engine key flags.
    static uint16_t AdjustedIndexFlags(uint16_t keyFlags);

    // Nesting depth of included texts and number of macro expansions per statement beyond which
    // a text is refused, so that self-including texts and self-invoking macros end.
    static constexpr int MaxIncludeDepth = 32;
    static constexpr int MaxExpansions = 10000;

    // The writing stage and the catalogue creation.
    void MakeTable();
    void WriteDDF();
    void WriteAttribDDF();
    void WriteEnumDDF();
    void MakeForeignIndex();
    void WriteRelateDDF();
    void FixUpRelations();
    QString ReadOwner();
    void WriteOwner(const QString& owner, int8_t access);
    void MakeDict();
    void MakeDictCompatMode();

    // Statement parsers (each reads its statement from the first keyword on).
    void ParseAndCompileDictCreate();
    void ParseAndCompileTableCreate();
    void ParseAndCompileSet();
    void ParseAndCompileRelationCreate();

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
    void ParseTableHeader();
    void ParseTableFields();
    void ParseTableFieldType(TDDField* field);
    int ParseTableFieldSize(uint8_t dataType);
    void ParseTableIndices();
    void ParseTableIndexOptions(TDDIndexEx* seg);
    int ParseTableIndexNullValue();
    void ParseSetDomainType();
    uint16_t ParseSetFlags(QByteArray& suffixes);
    void ParseDefine();
    void ParseInclude();
    void ParseMacro();
    QString ParseMacroText();
    void ParseMacroInvocation();
    const TMacro* FindMacro(const QString& name) const;
    void SetupFormula();
    void SetFormulaText();

    // Look-ups in the helper dictionary and the pending lists.
    int FindTable(const QString& name);
    int FindField(const QString& name);
    int FindFieldIn(const QString& name, TTypedList<TRecord>& list);
    int FindDomain(const QString& name, bool copy);
    int FindIndex(const QString& name);
    void BuildEnumRelation(TDDField* field);
    TDDAttrib* FieldFlagsAttrib(int fieldPos);
    void AddIndexName(const QString& name, int number);

    // Writing helpers.
    void CheckHelperDict();
    void ReleaseHelperDict();
    void ClearFields();
    void ResetDescriptions();
    template <class F> void InTransaction(F body);
    void CompileCatalogue(bool compat);
    void ExecuteStatement();

    QString fSQLStatement;
    int fIndex = 1;
    int fStartIndex = 1;
    int fLastIndex = 1;
    int fMacroCorr = 0;
    int fExpansions = 0;
    int fIncludeDepth = 0;
    TParserState fParserState = psNormal;
    QString fFilePath;
    bool fSyntaxCheck = false;
    bool fInDict = false;
    TCompilerStates fCompStates = 0;
    QStringList fWarnings;
    QStringList fCreatedFiles;

    int16_t fNewOffset = 0;
    int16_t fNewIndexNo = 0;
    TTempTableInfo fTableInfo;

    TDDTable* fCurrTable = nullptr;
    bool fCurrTableShared = false;
    bool fFieldsShared = false;
    TDDField* fCurrField = nullptr;
    TDDDomain* fCurrDomain = nullptr;
    TDDDRelate* fCurrRelate = nullptr;

    TTypedList<TRecord> fFields {TItemClass<TRecord>::Of<TDDField>(), true};
    TTypedList<TRecord> fIndices {TItemClass<TRecord>::Of<TDDIndex>(), true};
    TTypedList<TRecord> fAttributes {TItemClass<TRecord>::Of<TDDAttrib>(), true};
    TTypedList<TRecord> fEAttributes {TItemClass<TRecord>::Of<TDDEAttrib>(), true};
    TTypedList<TRecord> fDAttributes {TItemClass<TRecord>::Of<TDDDAttrib>(), true};
    TTypedList<TRecord> fDomains {TItemClass<TRecord>::Of<TDDDomain>(), true};
    TTypedList<TRecord> fIndexInfos {TItemClass<TRecord>::Of<TDDField>(), true};
    TTypedList<TRecord> fDIndices {TItemClass<TRecord>::Of<TDDDIndex>(), true};
    TTypedList<TRecord> fRelations {TItemClass<TRecord>::Of<TDDDRelate>(), true};
    TTypedList<TRecord> fTempRelations {TItemClass<TRecord>::Of<TDDDRelate>(), true};
    TTypedList<TRecord> fEnums {TItemClass<TRecord>::Of<TDDEnum>(), true};
    TTypedList<TRecord> fDDDOwners {TItemClass<TRecord>::Of<TDDDOwner>(), true};
    std::vector<std::unique_ptr<TRecord>> FGarbageObjs;
    std::unique_ptr<TDDDOwner> fCurrOwner;
    QStringList fPKFixup;

    THelperDictionary* fHelperDict = nullptr;
    bool fHDictOwner = false;
    uint16_t FEnumTableId = 0;

    std::vector<std::unique_ptr<TMacro>> fMacros;
    std::unique_ptr<TFormula> fFormula;
};
