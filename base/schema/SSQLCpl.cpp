#include "base/schema/SSQLCpl.h"

#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <set>

namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

bool IsSeparator(QChar c)
{
    static const QString seps = QStringLiteral("\"#'()+,-.:;<=>[]{}");
    return seps.contains(c);
}

bool IsAlphaChar(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'$' || u == u'_' || u == u'~' || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
}

bool IsAlphaNumericChar(QChar c) { return IsAlphaChar(c) || (c >= u'0' && c <= u'9'); }

QString Quoted(const QString& s) { return u'\'' + s + u'\''; }

// Removes a formula variable when the scope that added it ends, also by an exception.
class TVariableScope {
public:
    explicit TVariableScope(TFormula* f)
        : fFormula(f)
    {
    }
    ~TVariableScope()
    {
        for (const QString& n : fNames)
            fFormula->RemoveVariable(n);
    }
    void AddText(const QString& name, const QString& value)
    {
        fFormula->AddSimpleVariable(name, TValueString::CreateAsCopy(value));
        fNames.append(name);
    }
    void AddInt(const QString& name, int32_t value)
    {
        fFormula->AddSimpleVariable(name, TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), value));
        fNames.append(name);
    }

private:
    TFormula* fFormula;
    QStringList fNames;
};

struct TTypeWord {
    const char* word;
    uint8_t dataType;
    int fixedSize; // 0: given in parentheses
};

const TTypeWord TypeWords[] = {
    {"CHAR", 0, 0},      {"CHARACTER", 0, 0}, {"VARCHAR", 11, 0},   {"NCHAR", 25, 0},    {"NVARCHAR", 26, 0},
    {"INT", 1, 0},       {"INTEGER", 1, 0},   {"UNSIGNED", 14, 0},  {"AUTOINC", 15, 0},  {"AUTOINCREMENT", 15, 0},
    {"LOGICAL", 7, 0},   {"FLOAT", 2, 0},     {"MONEY", 6, 0},      {"CURRENCY", 19, 8}, {"DATE", 3, 4},
    {"TIME", 4, 4},      {"TIMESTAMP", 20, 8}, {"NOTE", 12, 0},     {"LVAR", 13, 0},
};

// The short form of an index name for the 20-character name column of its entry.
QString ShortIndexName(const QString& name, int number)
{
    if (name.size() < 20)
        return name;
    const QString tail = u'_' + QString::number(number);
    return name.left(19 - int(tail.size())) + tail;
}

} // namespace

// ---------------------------------------------------------------- model

int TSchemaTable::IndexCount() const
{
    std::set<int> numbers;
    for (const TSchemaSegment& s : segments)
        numbers.insert(s.number);
    return int(numbers.size());
}

int TSchemaTable::RecordLength() const
{
    int len = 0;
    for (const TSchemaField& f : fields)
        if (f.dataType != 12 && f.dataType != 13)
            len = f.offset + f.size;
    return len;
}

int TSchemaTable::FindField(const QString& name) const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == name)
            return int(i);
    return -1;
}

int TSchemaModel::FindTable(const QString& name) const
{
    for (size_t i = 0; i < tables.size(); ++i)
        if (tables[i].name == name)
            return int(i);
    return -1;
}

int TSchemaModel::FindDomain(const QString& name) const
{
    for (size_t i = 0; i < domains.size(); ++i)
        if (domains[i].name == name)
            return int(i);
    return -1;
}

// ---------------------------------------------------------------- macros

QString TMacro::SubstParams(const QStringList& values, const QString& body) const
{
    QString result = body;
    int i = 0;
    int open = -1;
    int steps = 0;
    while (i < result.size()) {
        if (++steps > 16 * TSQLCompiler::MaxExpansions)
            throw ESQLSyntaxError(QStringLiteral("MACRO invocation unterminated"), 0, 0);
        const QChar c = result[i];
        if (open < 0) {
            if (c == u'{')
                open = i;
            ++i;
            continue;
        }
        if (c != u'}') {
            ++i;
            continue;
        }
        const QString name = result.mid(open + 1, i - open - 1);
        int k = -1;
        for (int p = 0; p < fParams.size(); ++p)
            if (fParams[p].compare(name, Qt::CaseInsensitive) == 0) {
                k = p;
                break;
            }
        if (k >= 0) {
            const QString value = k < values.size() ? values[k] : QString();
            result.replace(open, i - open + 1, value);
            i = open;
        } else
            ++i;
        open = -1;
    }
    if (open >= 0)
        throw ESQLSyntaxError(QStringLiteral("MACRO invocation unterminated"), 0, 0);
    return result;
}

void TMacro::Invoke(const QStringList* values, QString& inl, QString& post) const
{
    if (!values) {
        inl = fInl;
        post = fPost;
        return;
    }
    inl = SubstParams(*values, fInl);
    post = SubstParams(*values, fPost);
}

// ---------------------------------------------------------------- compiler

TSQLCompiler::TSQLCompiler(const QString& sqlStatement)
    : fSQLStatement(sqlStatement)
{
    SetupFormula();
}

TSQLCompiler::~TSQLCompiler() = default;

void TSQLCompiler::SetupFormula()
{
    fFormula = std::make_unique<TFormula>();
    fFormula->SetEmbedded(true);
    fFormula->AddSimpleVariable(QStringLiteral("False"), TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), 0));
    fFormula->AddSimpleVariable(QStringLiteral("True"), TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), 1));
    SetFormulaText();
}

void TSQLCompiler::SetFormulaText() { fFormula->SetFormula(fSQLStatement); }

void TSQLCompiler::SetSQLStatement(const QString& text)
{
    CleanUp();
    fSQLStatement = text;
    SetFormulaText();
    fMacroCorr = 0;
}

void TSQLCompiler::SetCharIndex(int index)
{
    CleanUp();
    fIndex = fLastIndex = index;
    fMacroCorr = 0;
    CleanUp();
}

void TSQLCompiler::CleanUp()
{
    fStartIndex = fLastIndex = fIndex;
    fParserState = psNormal;
    fCompStates = 0;
    fTable = TSchemaTable();
}

void TSQLCompiler::Reset()
{
    SetupFormula();
    fIndex = 1;
    fMacroCorr = 0;
    CleanUp();
}

void TSQLCompiler::FindStart()
{
    CleanUp();
    int p = qMin(fIndex, int(fSQLStatement.size()) + 1) - 1;
    while (p >= 1 && fSQLStatement[p - 1] != u';')
        --p;
    fIndex = qBound(1, p + 1, qMax(1, int(fSQLStatement.size())));
    CleanUp();
}

void TSQLCompiler::FindNext()
{
    CleanUp();
    for (;;) {
        const QString t = ParseToken();
        if (t.isEmpty() || t == QLatin1String(";"))
            break;
        if (fParserState == psText) {
            // step over the quoted text without reading it as tokens
            while (fIndex <= fSQLStatement.size() && fSQLStatement[fIndex - 1] != u'\'')
                ++fIndex;
            ++fIndex;
            fParserState = psNormal;
        }
    }
    CleanUp();
}

// ---------------------------------------------------------------- errors

void TSQLCompiler::RaiseSyntaxError(const QString& message)
{
    throw ESQLSyntaxError(message, fLastIndex + fMacroCorr, fIndex + fMacroCorr);
}

void TSQLCompiler::RaiseCompileError(const QString& message)
{
    throw ESQLCompileError(message, fStartIndex + fMacroCorr, fIndex + fMacroCorr);
}

void TSQLCompiler::CheckDictionary()
{
    if (!fSchema)
        RaiseCompileError(QStringLiteral("No dictionary opened or created"));
}

// ---------------------------------------------------------------- tokens

void TSQLCompiler::SkipBlanks(bool expandMacros)
{
    for (;;) {
        const int len = int(fSQLStatement.size()); // an expansion changes the text
        while (fIndex <= len && IsBlank(fSQLStatement[fIndex - 1]))
            ++fIndex;
        if (fIndex < len && fSQLStatement[fIndex - 1] == u'-' && fSQLStatement[fIndex] == u'-') {
            while (fIndex <= len && fSQLStatement[fIndex - 1] != u'\r')
                ++fIndex;
            continue;
        }
        if (expandMacros && fIndex <= len && fSQLStatement[fIndex - 1] == u'{') {
            ++fIndex;
            ParseMacroInvocation();
            continue;
        }
        return;
    }
}

QString TSQLCompiler::ParseToken()
{
    fLastIndex = fIndex;
    QString token;
    const int len0 = int(fSQLStatement.size());
    if (fParserState == psText) {
        while (fIndex <= len0) {
            const QChar c = fSQLStatement[fIndex - 1];
            if (c == u'\'') {
                ++fIndex;
                fParserState = psNormal;
                break;
            }
            if (c.unicode() < 0x20) {
                fLastIndex = fIndex;
                ++fIndex;
                RaiseSyntaxError(QStringLiteral("Invalid character"));
            }
            token += c;
            ++fIndex;
        }
        return token;
    }
    SkipBlanks(true);
    fLastIndex = fIndex;
    const int len = int(fSQLStatement.size());
    while (fIndex <= len) {
        const QChar c = fSQLStatement[fIndex - 1];
        if (IsBlank(c)) {
            ++fIndex;
            break;
        }
        if (IsSeparator(c)) {
            if (token.isEmpty()) {
                token = c;
                ++fIndex;
            }
            break;
        }
        if (c.unicode() < 0x20 || c.unicode() >= 0x80) {
            fLastIndex = fIndex;
            ++fIndex;
            RaiseSyntaxError(QStringLiteral("Invalid character"));
        }
        token += c;
        ++fIndex;
    }
    if (token == QLatin1String("'"))
        fParserState = psText;
    return token;
}

void TSQLCompiler::UngetToken() { fIndex = fLastIndex; }

// Behind an element of a parenthesised list: true at its ")", false at ",".
bool TSQLCompiler::ParseListEnd()
{
    const QString t = ParseToken();
    if (t == QLatin1String(")"))
        return true;
    if (t != QLatin1String(","))
        RaiseSyntaxError(QStringLiteral("')' expected"));
    return false;
}

void TSQLCompiler::ParseKeyword(const QString& word)
{
    if (ParseUpToken() != word)
        RaiseSyntaxError(Quoted(word) + QStringLiteral(" keyword expected"));
}

void TSQLCompiler::ParseSymbol(QChar c)
{
    if (ParseToken() != QString(c))
        RaiseSyntaxError(Quoted(QString(c)) + QStringLiteral(" expected"));
}

QString TSQLCompiler::ParseSSQLIdentifier()
{
    const QString t = ParseToken();
    if (!IsValidSSQLIdentifier(t))
        RaiseSyntaxError(QStringLiteral("Invalid SSQL identifier"));
    return t;
}

QString TSQLCompiler::ParseOPIdentifier()
{
    const QString t = ParseToken();
    if (!IsValidOPIdentifier(t))
        RaiseSyntaxError(Quoted(t) + QStringLiteral(" is not a valid identifier"));
    return t;
}

QString TSQLCompiler::ParseFilename()
{
    const QString t = ParseText();
    if (!IsValidFilename(t))
        RaiseSyntaxError(QStringLiteral("Invalid filename"));
    return t;
}

bool TSQLCompiler::IsValidIdentifier(const QString& s)
{
    if (s.isEmpty() || !IsAlphaChar(s[0]))
        return false;
    for (QChar c : s)
        if (!IsAlphaNumericChar(c))
            return false;
    return true;
}

bool TSQLCompiler::IsValidSSQLIdentifier(const QString& s) { return s.size() <= 20 && IsValidIdentifier(s); }

bool TSQLCompiler::IsValidOPIdentifier(const QString& s) { return s.size() <= 255 && IsValidIdentifier(s); }

bool TSQLCompiler::IsValidFilename(const QString& s)
{
    // "." and ".." would name the folder itself or its parent, never a data file inside it.
    if (s.isEmpty() || s.size() > 260 || s == QLatin1String(".") || s == QLatin1String(".."))
        return false;
    for (QChar c : s)
        if (c == u'/' || c == u':' || c == u'<' || c == u'>' || c == u'\\' || c == u'|' || c.unicode() < 0x20)
            return false;
    return true;
}

bool TSQLCompiler::IsValidFieldSize(uint8_t dataType, int size)
{
    switch (dataType) {
    case 0:
    case 11:
        return size >= 1 && size <= 255;
    case 25:
    case 26:
    case 12:
    case 13:
        return size >= 1 && size <= 16384;
    case 1:
        return size == 1 || size == 2 || size == 4 || size == 8;
    case 14:
    case 15:
    case 7:
        return size == 1 || size == 2 || size == 4;
    case 2:
        return size == 4 || size == 8 || size == 10;
    case 6:
    case 19:
    case 20:
        return size == 8;
    case 3:
    case 4:
        return size == 4;
    default:
        return false;
    }
}

// ---------------------------------------------------------------- expressions

TValue* TSQLCompiler::ParseFormula()
{
    SkipBlanks(true);
    fLastIndex = fIndex;
    fFormula->SetStartPos(fIndex);
    try {
        fFormula->Eval();
    } catch (const EFormulaError& e) {
        throw ESQLFormulaError(e.Message(), e.fPosInfo.lastPos + fMacroCorr, e.fPosInfo.pos + fMacroCorr);
    }
    fIndex = qMax(fIndex, int(fFormula->PosInfo().lastPos));
    return fFormula->Result();
}

int32_t TSQLCompiler::ParseInt()
{
    TValue* v = ParseFormula();
    if (!v || fFormula->ResultType() != ftInteger)
        RaiseSyntaxError(QStringLiteral("Invalid integer"));
    bool ok = false;
    const int32_t n = v->GetAsString().toInt(&ok);
    if (!ok)
        RaiseSyntaxError(QStringLiteral("Invalid integer"));
    return n;
}

QString TSQLCompiler::ParseText()
{
    TValue* v = ParseFormula();
    if (!v || fFormula->ResultType() != ftString)
        RaiseSyntaxError(QStringLiteral("Invalid text"));
    return v->GetAsString();
}

QChar TSQLCompiler::ParseCharOrdinal()
{
    const int32_t n = ParseInt();
    if (n < 1 || n > 255)
        RaiseSyntaxError(QStringLiteral("Invalid char-ordinal"));
    return QChar(char16_t(n));
}

// A quoted text (read by the expression evaluator) or a character ordinal when one stands at the
// position; otherwise false with the token read in word.
bool TSQLCompiler::ParseQuotedOrOrdinal(QString& result, QString& word)
{
    word = ParseToken();
    if (word == QLatin1String("'")) {
        UngetToken();
        fParserState = psNormal;
        result = ParseText();
        return true;
    }
    if (word == QLatin1String("#")) {
        result = QString(ParseCharOrdinal());
        return true;
    }
    return false;
}

QString TSQLCompiler::ParseValue()
{
    QString result, word;
    if (ParseQuotedOrOrdinal(result, word))
        return result;
    UngetToken();
    TValue* v = ParseFormula();
    if (!v)
        return QString();
    if (fFormula->ResultType() == ftReal)
        return QString::number(v->GetAsString().toDouble(), 'E', 18);
    return v->GetAsString();
}

// A quoted text, a character ordinal or one word (the value lists of "SET").
QString TSQLCompiler::ParseTextOrWord()
{
    QString result, word;
    return ParseQuotedOrOrdinal(result, word) ? result : word;
}

// ---------------------------------------------------------------- statement cycle

void TSQLCompiler::CheckSQL()
{
    struct ClearOnExit {
        TSQLCompiler* c;
        ~ClearOnExit() { c->CleanUp(); }
    } clear{this};
    fExpansions = 0;
    CleanUp();
    ParseAndCompile();
}

void TSQLCompiler::ParseAndCompile()
{
    CleanUp();
    const int start = fIndex;
    const QString word = ParseUpToken();
    auto dispatch = [&](void (TSQLCompiler::*parser)()) {
        fIndex = fLastIndex = fStartIndex = start;
        (this->*parser)();
    };
    if (word == QLatin1String("CREATE")) {
        const QString what = ParseUpToken();
        if (what == QLatin1String("DICTIONARY"))
            dispatch(&TSQLCompiler::ParseAndCompileDictCreate);
        else if (what == QLatin1String("TABLE"))
            dispatch(&TSQLCompiler::ParseAndCompileTableCreate);
        else if (what == QLatin1String("FOREIGN"))
            dispatch(&TSQLCompiler::ParseAndCompileRelationCreate);
        else
            RaiseSyntaxError(QStringLiteral("Unknown keyword"));
    } else if (word == QLatin1String("SET"))
        dispatch(&TSQLCompiler::ParseAndCompileSet);
    else if (word == QLatin1String("DEFINE"))
        dispatch(&TSQLCompiler::ParseDefine);
    else if (word == QLatin1String("INCLUDE"))
        dispatch(&TSQLCompiler::ParseInclude);
    else if (word == QLatin1String("MACRO"))
        dispatch(&TSQLCompiler::ParseMacro);
    else if (word == QLatin1String(";") || word.isEmpty()) {
        // an empty statement
    } else
        RaiseSyntaxError(QStringLiteral("Unknown keyword"));
}

// ---------------------------------------------------------------- DEFINE, INCLUDE, MACRO

void TSQLCompiler::ParseDefine()
{
    ParseKeyword(QStringLiteral("DEFINE"));
    const QString name = ParseOPIdentifier();
    ParseSymbol(u'=');
    TValue* v = ParseFormula();
    std::unique_ptr<TValue> copy;
    if (v) {
        copy = TValue::ClassCreate(v->ClassType());
        copy->Assign(v);
    }
    ParseSymbol(u';');
    if (copy)
        fFormula->AddSimpleVariable(name, std::move(copy));
}

void TSQLCompiler::ParseInclude()
{
    ParseKeyword(QStringLiteral("INCLUDE"));
    const QString path = ParseText();
    ParseSymbol(u';');
    if (fIncludeDepth >= MaxIncludeDepth)
        RaiseSyntaxError(QStringLiteral("INCLUDE nested too deeply"));
    QString text;
    if (onResolveInclude)
        onResolveInclude(this, path, text);
    else {
        QString file = path;
        if (QFileInfo(file).isRelative() && !fFilePath.isEmpty())
            file = QFileInfo(fFilePath).absoluteDir().filePath(path);
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            throw EFOpenError(QStringLiteral("Datei %1 kann nicht geöffnet werden. %2").arg(file, f.errorString()));
        text = AnsiToStr(f.readAll());
    }
    const int savedStart = fStartIndex, savedIndex = fIndex, savedLast = fLastIndex, savedCorr = fMacroCorr;
    const int savedExpansions = fExpansions;
    const QString savedText = fSQLStatement;
    const TCompilerStates savedStates = fCompStates;
    struct Restore {
        TSQLCompiler* c;
        QString text;
        int start, index, last, corr, expansions;
        TCompilerStates states;
        ~Restore()
        {
            c->fSQLStatement = text;
            c->fStartIndex = start;
            c->fIndex = index;
            c->fLastIndex = last;
            c->fMacroCorr = corr;
            c->fExpansions = expansions;
            c->fCompStates = states;
            c->fParserState = psNormal;
            c->SetFormulaText();
            --c->fIncludeDepth;
        }
    } restore{this, savedText, savedStart, savedIndex, savedLast, savedCorr, savedExpansions, savedStates};
    ++fIncludeDepth;
    fSQLStatement = text;
    fIndex = fLastIndex = fStartIndex = 1;
    fMacroCorr = 0;
    fExpansions = 0;
    SetFormulaText();
    try {
        while (!EOS())
            CheckSQL();
    } catch (ESQLCompileError& e) {
        e.SetMessage(e.Message() + QStringLiteral(" in ") + path);
        e.fIncludePath = path;
        throw;
    }
}

QString TSQLCompiler::ParseMacroText()
{
    SkipBlanks(false);
    fLastIndex = fIndex;
    const int len = int(fSQLStatement.size());
    if (fIndex > len || fSQLStatement[fIndex - 1] != u'"') {
        ParseToken();
        RaiseSyntaxError(QStringLiteral("'\"' expected"));
    }
    ++fIndex;
    const int begin = fIndex;
    while (fIndex <= len && fSQLStatement[fIndex - 1] != u'"')
        ++fIndex;
    const QString body = fSQLStatement.mid(begin - 1, fIndex - begin);
    if (fIndex <= len)
        ++fIndex;
    return body;
}

void TSQLCompiler::ParseMacro()
{
    ParseKeyword(QStringLiteral("MACRO"));
    auto macro = std::make_unique<TMacro>(ParseOPIdentifier());
    if (ParseToken() == QLatin1String("(")) {
        for (;;) {
            macro->AddParam(ParseOPIdentifier());
            if (ParseListEnd())
                break;
        }
    } else
        UngetToken();
    ParseKeyword(QStringLiteral("INLINE"));
    macro->fInl = ParseMacroText();
    if (ParseUpToken() == QLatin1String("POST"))
        macro->fPost = ParseMacroText();
    else
        UngetToken();
    ParseSymbol(u';');
    fMacros.push_back(std::move(macro));
}

const TMacro* TSQLCompiler::FindMacro(const QString& name) const
{
    for (const auto& m : fMacros)
        if (m->fName == name)
            return m.get();
    return nullptr;
}

void TSQLCompiler::ParseMacroInvocation()
{
    if (++fExpansions > MaxExpansions)
        RaiseSyntaxError(QStringLiteral("MACRO invocation nested too deeply"));
    const int p = fIndex;
    QString inl, post;
    const QString name = ParseToken();
    const TMacro* macro = IsValidOPIdentifier(name) ? FindMacro(name) : nullptr;
    if (macro) {
        if (ParseToken() == QLatin1String("(")) {
            QStringList values;
            for (;;) {
                TValue* v = ParseFormula();
                values.append(v ? v->GetAsString() : QString());
                if (ParseListEnd())
                    break;
            }
            if (values.size() != macro->LParamCount())
                RaiseSyntaxError(QStringLiteral("MACRO parameter count mismatch"));
            macro->Invoke(&values, inl, post);
        } else {
            UngetToken();
            macro->Invoke(nullptr, inl, post);
        }
    } else {
        UngetToken();
        fParserState = psNormal;
        inl = ParseText();
    }
    ParseSymbol(u'}');
    if (fSQLStatement.size() + inl.size() + post.size() > (1 << 24))
        RaiseSyntaxError(QStringLiteral("MACRO invocation nested too deeply"));
    // The braces and what stood between them give way to the inline text, so that a statement
    // read again from its start meets the expansion and not the invocation.
    const int brace = p - 1;
    fSQLStatement = fSQLStatement.left(brace - 1) + inl + fSQLStatement.mid(fIndex - 1) + post;
    fMacroCorr += (fIndex - brace) - int(inl.size());
    fIndex = fLastIndex = brace;
    SetFormulaText();
}

// ---------------------------------------------------------------- CREATE DICTIONARY

void TSQLCompiler::ParseAndCompileDictCreate()
{
    CleanUp();
    ParseKeyword(QStringLiteral("CREATE"));
    ParseKeyword(QStringLiteral("DICTIONARY"));
    ParseKeyword(QStringLiteral("USING"));
    QString folder = ParseText();
    if (QDir::isRelativePath(folder) && !fFilePath.isEmpty())
        folder = QFileInfo(fFilePath).absoluteDir().filePath(folder);
    folder = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    if (!folder.endsWith(u'/'))
        folder += u'/';
    if (ParseUpToken() == QLatin1String("WITH")) {
        ParseKeyword(QStringLiteral("REPLACE"));
        fCompStates |= csWithReplace;
        if (ParseUpToken() == QLatin1String("COMPAT"))
            fCompStates |= csDictCompatMode;
        else
            UngetToken();
    } else
        UngetToken();
    ParseSymbol(u';');
    fCompStates |= csDictCreate;
    fSchema = std::make_unique<TSchemaModel>();
    fSchema->location = folder;
    fSchema->compatMode = (fCompStates & csDictCompatMode) != 0;
    if (onBeforeDictCreate)
        onBeforeDictCreate(this, folder);
}

// ---------------------------------------------------------------- CREATE TABLE

void TSQLCompiler::ParseAndCompileTableCreate()
{
    CleanUp();
    ParseTableHeader();
    {
        TVariableScope vars(fFormula.get());
        vars.AddText(QStringLiteral("__table"), fTable.name);
        ParseTableFields();
        ParseTableIndices();
        ParseSymbol(u';');
    }
    fCompStates |= csTableCreate;
    CheckDictionary();
    if (onBeforeTableCreate)
        onBeforeTableCreate(this, fTable.location);
    fTable.withReplace = (fCompStates & csWithReplace) != 0;
    fSchema->tables.push_back(fTable);
}

void TSQLCompiler::ParseTableHeader()
{
    fTable = TSchemaTable();
    ParseKeyword(QStringLiteral("CREATE"));
    ParseKeyword(QStringLiteral("TABLE"));
    fTable.name = ParseSSQLIdentifier();
    ParseKeyword(QStringLiteral("USING"));
    fTable.location = ParseFilename().left(64);
    for (;;) {
        const QString opt = ParseUpToken();
        if (opt == QLatin1String("(") || opt.isEmpty()) {
            UngetToken();
            break;
        }
        if (opt == QLatin1String("DCOMPRESS"))
            fTable.flags |= 0x08;
        else if (opt == QLatin1String("PAGESIZE")) {
            const int32_t n = ParseInt();
            if (n < 0 || n > 65535)
                throw ERangeError(QStringLiteral("Range check error"));
            if (n % 512 != 0 || n > 4096)
                RaiseSyntaxError(QStringLiteral("Invalid pagesize"));
            fTable.pageSize = uint16_t(n);
        } else if (opt == QLatin1String("PREALLOCATE")) {
            const int32_t n = ParseInt();
            if (n < 0 || n > 65535)
                throw ERangeError(QStringLiteral("Range check error"));
            if (n < 1)
                RaiseSyntaxError(QStringLiteral("Invalid preallocation"));
            fTable.preAllocation = uint16_t(n);
            fTable.flags |= 0x04;
        } else if (opt == QLatin1String("THRESHOLD")) {
            const int32_t n = ParseInt();
            if (n < 1 || n > 3)
                RaiseSyntaxError(QStringLiteral("Invalid threshold"));
            fTable.flags = uint8_t(fTable.flags + n * 64);
        } else if (opt == QLatin1String("OWNER")) {
            fTable.ownerName = (ParseText() + QString(9, QChar(0))).left(9);
        } else if (opt == QLatin1String("OWNERACCESS")) {
            const QString mode = ParseUpToken();
            if (mode == QLatin1String("NO"))
                fTable.ownerAccess = 0;
            else if (mode == QLatin1String("READ"))
                fTable.ownerAccess = 1;
            else if (mode == QLatin1String("NOENCRYPT"))
                fTable.ownerAccess = 2;
            else if (mode == QLatin1String("READENCRYPT"))
                fTable.ownerAccess = 3;
            else {
                UngetToken();
                const int32_t n = ParseInt();
                if (n < -128 || n > 127)
                    throw ERangeError(QStringLiteral("Range check error"));
                if (n < 1 || n > 3)
                    RaiseSyntaxError(QStringLiteral("Invalid owneraccess"));
                fTable.ownerAccess = int8_t(n);
            }
        } else if (opt == QLatin1String("WITH")) {
            ParseKeyword(QStringLiteral("REPLACE"));
            fCompStates |= csWithReplace;
        } else
            RaiseSyntaxError(QStringLiteral("Unknown table option"));
    }
}

void TSQLCompiler::ParseTableFields()
{
    if (ParseToken() != QLatin1String("(")) {
        UngetToken();
        return;
    }
    QStringList pkNames;
    QString pkName;
    if (ParseUpToken() == QLatin1String("PRIMARY")) {
        ParseKeyword(QStringLiteral("KEY"));
        ParseSymbol(u'(');
        const QString first = ParseToken();
        const int firstStart = fLastIndex, firstEnd = fIndex;
        if (ParseToken() == QLatin1String(":")) {
            if (!IsValidOPIdentifier(first)) {
                fLastIndex = firstStart;
                fIndex = firstEnd;
                RaiseSyntaxError(Quoted(first) + QStringLiteral(" is not a valid identifier"));
            }
            pkName = first;
            pkNames.append(ParseSSQLIdentifier());
        } else {
            fIndex = firstStart;
            pkNames.append(ParseSSQLIdentifier());
        }
        for (;;) {
            if (ParseListEnd())
                break;
            pkNames.append(ParseSSQLIdentifier());
        }
        ParseSymbol(u',');
    } else
        UngetToken();

    int offset = 0;
    for (;;) {
        const int nameStart = fIndex;
        if (fCompStates & csVarLenField) {
            ParseToken();
            RaiseSyntaxError(QStringLiteral("No fields after 'NOTE' and 'LVAR' allowed"));
        }
        fIndex = nameStart;
        TSchemaField field;
        field.name = ParseSSQLIdentifier();
        field.offset = int16_t(offset);
        int arrayCount = 0;
        {
            TVariableScope vars(fFormula.get());
            vars.AddText(QStringLiteral("__field"), field.name);
            ParseTableFieldType(field, false);
            if (field.dataType == 12 || field.dataType == 13) {
                fCompStates |= csVarLenField;
                fTable.flags |= 0x01;
            }
            QString t = ParseToken();
            if (!(fCompStates & csVarLenField) && t == QLatin1String("[")) {
                arrayCount = ParseInt();
                ParseSymbol(u']');
                field.attrFlags |= afArray;
                t = ParseToken();
            }
            if (t.toUpper() == QLatin1String("CASE")) {
                field.flags |= 1;
                t = ParseToken();
            }
            if (t == QLatin1String("(")) {
                field.attrFlags |= ParseSetFlags(field.suffixes);
                ParseSymbol(u')');
            } else
                UngetToken();
        }
        if (arrayCount > 1) {
            if (int64_t(offset) + int64_t(arrayCount) * field.size > 32767)
                throw ERangeError(QStringLiteral("Range check error"));
            const int tilde = field.name.indexOf(u'~');
            auto elementName = [&](int k) {
                QString n = field.name;
                if (tilde >= 0)
                    n.replace(tilde, 1, QString::number(k));
                else
                    n += QString::number(k);
                return n;
            };
            for (int k = 1; k <= arrayCount; ++k) {
                TSchemaField element = field;
                element.name = elementName(k);
                element.offset = int16_t(offset);
                if (k > 1)
                    element.attrKinds.clear();
                fTable.fields.push_back(element);
                offset += field.size;
            }
        } else {
            fTable.fields.push_back(field);
            if (!(fCompStates & csVarLenField)) {
                if (offset + field.size > 32767)
                    throw ERangeError(QStringLiteral("Range check error"));
                offset += field.size;
            }
        }
        const QString t = ParseToken();
        if (t == QLatin1String(","))
            continue;
        if (t != QLatin1String(")"))
            RaiseSyntaxError(QStringLiteral("')' expected"));
        break;
    }
    fCompStates &= ~csVarLenField;

    // The primary key is index 0, unique and not modifiable, in the order given.
    for (int j = 0; j < pkNames.size(); ++j) {
        TSchemaSegment seg;
        seg.number = 0;
        seg.part = j;
        seg.flags = kfExtType | (j + 1 < pkNames.size() ? kfSegmented : 0);
        seg.nullValue = -1;
        seg.named = !pkName.isEmpty();
        seg.primary = true;
        seg.field = fTable.FindField(pkNames[j]);
        if (seg.field < 0) {
            fLastIndex = fIndex;
            RaiseSyntaxError(QStringLiteral("Primary key field %1 does not exist").arg(Quoted(pkNames[j])));
        }
        fTable.segments.push_back(seg);
    }
    if (!pkName.isEmpty())
        fTable.indexNames.insert(pkName, 0);
}

void TSQLCompiler::ParseTableFieldType(TSchemaField& field, bool domainType)
{
    CheckDictionary();
    const QString word = ParseUpToken();
    for (const TTypeWord& tw : TypeWords) {
        if (word != QLatin1String(tw.word))
            continue;
        field.dataType = tw.dataType;
        if (tw.fixedSize)
            field.size = int16_t(tw.fixedSize);
        else {
            int n = ParseTableFieldSize(tw.dataType);
            if (tw.dataType == 25 || tw.dataType == 26) {
                n *= 2;
                if (n > 32767)
                    throw ERangeError(QStringLiteral("Range check error"));
            }
            field.size = int16_t(n);
        }
        return;
    }
    UngetToken();
    const QString name = ParseSSQLIdentifier();
    const int d = fSchema->FindDomain(name);
    if (d < 0)
        RaiseSyntaxError(QStringLiteral("Unknown field type or domain"));
    const TSchemaField& dt = fSchema->domains[size_t(d)].type;
    field.dataType = dt.dataType;
    field.size = dt.size;
    field.dec = dt.dec;
    field.flags = dt.flags;
    field.attrFlags = dt.attrFlags;
    field.enumIds = dt.enumIds;
    field.attrKinds = dt.attrKinds;
    field.domain = d;
    Q_UNUSED(domainType);
}

int TSQLCompiler::ParseTableFieldSize(uint8_t dataType)
{
    ParseSymbol(u'(');
    const int32_t n = ParseInt();
    if (n < -32768 || n > 32767)
        throw ERangeError(QStringLiteral("Range check error"));
    if (!IsValidFieldSize(dataType, n))
        RaiseSyntaxError(QStringLiteral("Invalid size"));
    ParseSymbol(u')');
    return n;
}

uint16_t TSQLCompiler::ParseSetFlags(QStringList& suffixes)
{
    uint16_t flags = 0;
    for (;;) {
        const QString w = ParseUpToken();
        if (w == QLatin1String("NOTNULL"))
            flags |= afNotNull;
        else if (w == QLatin1String("NOT")) {
            ParseKeyword(QStringLiteral("NULL"));
            flags |= afNotNull;
        } else if (w == QLatin1String("NOREAD"))
            flags |= afNoRead;
        else if (w == QLatin1String("NOWRITE"))
            flags |= afNoWrite;
        else if (w == QLatin1String("NO")) {
            const QString a = ParseUpToken();
            if (a == QLatin1String("READ"))
                flags |= afNoRead;
            else if (a == QLatin1String("WRITE"))
                flags |= afNoWrite;
            else
                RaiseSyntaxError(QStringLiteral("Unknown access specifier"));
        } else if (w == QLatin1String("RESERVED"))
            flags |= afNoRead | afNoWrite;
        else if (w == QLatin1String("HIDDEN"))
            flags |= afHidden;
        else if (w == QLatin1String("INIT"))
            flags |= afInit;
        else if (w == QLatin1String("SFX")) {
            flags |= afSFX;
            suffixes.append(ParseToken());
        } else if (w == QLatin1String("USER"))
            flags |= afUser;
        else if (w == QLatin1String("UPCASE"))
            flags |= afUpCase;
        else
            RaiseSyntaxError(QStringLiteral("Unknown attribute flag"));
        if (ParseToken() != QLatin1String(",")) {
            UngetToken();
            return flags;
        }
    }
}

void TSQLCompiler::ParseTableIndices()
{
    int next = fTable.segments.empty() ? 0 : 1;
    if (ParseUpToken() != QLatin1String("WITH")) {
        UngetToken();
        return;
    }
    ParseKeyword(QStringLiteral("INDEX"));
    ParseSymbol(u'(');
    int part = 0;
    bool named = false;
    for (;;) {
        TSchemaSegment seg;
        QString fieldName;
        if (part == 0) {
            const QString first = ParseToken();
            const int firstStart = fLastIndex;
            if (ParseToken() == QLatin1String(":")) {
                if (!IsValidOPIdentifier(first)) {
                    fLastIndex = firstStart;
                    RaiseSyntaxError(Quoted(first) + QStringLiteral(" is not a valid identifier"));
                }
                named = true;
                if (next > 255)
                    throw ERangeError(QStringLiteral("Range check error"));
                fTable.indexNames.insert(first, next);
                Q_UNUSED(ShortIndexName(first, next));
                fieldName = ParseSSQLIdentifier();
            } else {
                UngetToken();
                fIndex = firstStart;
                named = false;
                fieldName = ParseSSQLIdentifier();
            }
        } else
            fieldName = ParseSSQLIdentifier();
        if (next > 255)
            throw ERangeError(QStringLiteral("Range check error"));
        seg.number = next;
        seg.part = part;
        seg.flags = kfExtType;
        seg.nullValue = 0;
        seg.named = named;
        seg.field = fTable.FindField(fieldName);
        if (seg.field < 0)
            RaiseSyntaxError(QStringLiteral("Key field %1 does not exist").arg(Quoted(fieldName)));
        ParseTableIndexOptions(seg);
        fTable.segments.push_back(seg);
        if (fCompStates & csSegmentedIndex)
            ++part;
        else {
            ++next;
            part = 0;
            named = false;
        }
        if (ParseToken() != QLatin1String(",")) {
            UngetToken();
            break;
        }
    }
    if (fCompStates & csSegmentedIndex) {
        ParseToken();
        RaiseSyntaxError(QStringLiteral("',' expected, segmented index must be completed"));
    }
    ParseSymbol(u')');
}

void TSQLCompiler::ParseTableIndexOptions(TSchemaSegment& seg)
{
    seg.flags |= kfDuplicates;
    fCompStates &= ~csSegmentedIndex;
    for (;;) {
        const QString o = ParseUpToken();
        if (o.isEmpty() || o == QLatin1String(",") || o == QLatin1String(")")) {
            UngetToken();
            return;
        }
        if (o == QLatin1String("DESC"))
            seg.flags |= kfDescending;
        else if (o == QLatin1String("NULL")) {
            seg.flags |= kfNullKey;
            seg.nullValue = ParseTableIndexNullValue();
        } else if (o == QLatin1String("ANYNULL")) {
            seg.flags |= kfAnyNull;
            seg.nullValue = ParseTableIndexNullValue();
        } else if (o == QLatin1String("CASE"))
            seg.flags |= kfCaseInsensitive;
        else if (o == QLatin1String("SEG")) {
            seg.flags |= kfSegmented;
            fCompStates |= csSegmentedIndex;
        } else if (o == QLatin1String("UNIQUE"))
            seg.flags &= ~kfDuplicates;
        else if (o == QLatin1String("MOD"))
            seg.flags |= kfModifiable;
        else
            RaiseSyntaxError(QStringLiteral("Unknown index option"));
    }
}

int TSQLCompiler::ParseTableIndexNullValue()
{
    if (ParseToken() != QLatin1String("(")) {
        UngetToken();
        return 0;
    }
    const int32_t n = ParseInt();
    if (n < 0 || n > 255)
        RaiseSyntaxError(QStringLiteral("Invalid null value"));
    ParseSymbol(u')');
    return n;
}

// ---------------------------------------------------------------- SET

void TSQLCompiler::ParseAndCompileSet()
{
    CheckDictionary();
    CleanUp();
    ParseKeyword(QStringLiteral("SET"));
    bool isDomain = false;
    QString kind = ParseUpToken();
    if (kind == QLatin1String("DOMAIN")) {
        isDomain = true;
        kind = ParseUpToken();
        if (kind == QLatin1String("TYPE")) {
            ParseSetDomainType();
            return;
        }
    }
    static const QHash<QString, char> kinds = {
        {QStringLiteral("CHAR"), 'C'},   {QStringLiteral("DEFAULT"), 'D'},     {QStringLiteral("MASK"), 'M'},
        {QStringLiteral("RANGE"), 'R'},  {QStringLiteral("VALUES"), 'V'},      {QStringLiteral("FORMAT"), '\x04'},
        {QStringLiteral("NULL"), '\x03'}, {QStringLiteral("FLAGS"), '\x01'},  {QStringLiteral("ENUMERATION"), '\0'},
        {QStringLiteral("ENUMID"), '\x05'},
    };
    if (!kinds.contains(kind))
        RaiseSyntaxError(QStringLiteral("Unknown set option"));
    const char k = kinds.value(kind);
    int32_t base = 0;
    if (kind == QLatin1String("ENUMID")) {
        base = ParseInt();
        if (base <= 0)
            RaiseSyntaxError(QStringLiteral("Base EnumID must be greater than zero"));
    }
    TSchemaField* target = nullptr;
    TSchemaAttribute attr;
    attr.kind = k;
    if (isDomain) {
        const QString name = ParseToken();
        const int d = fSchema->FindDomain(name);
        if (d < 0)
            RaiseSyntaxError(QStringLiteral("Domain %1 does not exist").arg(Quoted(name)));
        target = &fSchema->domains[size_t(d)].type;
        attr.target = name;
    } else {
        const QString tname = ParseToken();
        const int t = fSchema->FindTable(tname);
        if (t < 0)
            RaiseSyntaxError(QStringLiteral("Table %1 does not exist").arg(Quoted(tname)));
        ParseSymbol(u'.');
        const QString fname = ParseToken();
        TSchemaTable& table = fSchema->tables[size_t(t)];
        const int f = table.FindField(fname);
        if (f < 0)
            RaiseSyntaxError(QStringLiteral("Field %1 does not exist").arg(Quoted(fname)));
        target = &table.fields[size_t(f)];
        attr.table = tname;
        attr.target = fname;
    }
    if (k == '\0' && !(target->dataType == 1 && target->size == 1))
        RaiseSyntaxError(QStringLiteral("Enumeration attribute only for fields of INTEGER(1)"));
    if (k == '\x05' && !(target->dataType == 1 && target->size == 4))
        RaiseSyntaxError(QStringLiteral("EnumID attribute only for fields of INTEGER(4)"));

    TVariableScope vars(fFormula.get());
    for (int i = 0; i < target->enumIds.size(); ++i)
        vars.AddInt(target->enumIds[i], i);
    ParseSymbol(u'=');

    QByteArray content;
    auto add = [&](const QString& s) {
        content += StrToAnsi(s);
        content += '\0';
    };
    QStringList enumIds;
    std::vector<TSchemaEnumValue> enums;
    switch (k) {
    case 'C':
        for (;;) {
            const QString c = ParseTextOrWord();
            if (c.size() != 1)
                RaiseSyntaxError(QStringLiteral("Invalid char-value"));
            content += StrToAnsi(c);
            const QString sep = ParseToken();
            if (sep == QLatin1String("~"))
                content += '\0';
            else if (sep != QLatin1String(",")) {
                UngetToken();
                break;
            }
        }
        content += '\0';
        break;
    case 'D':
    case '\x03':
        add(ParseValue());
        break;
    case 'M':
    case '\x04':
        add(ParseText());
        break;
    case 'R':
        for (;;) {
            add(ParseTextOrWord());
            ParseSymbol(u'~');
            add(ParseTextOrWord());
            if (ParseToken() != QLatin1String(",")) {
                UngetToken();
                break;
            }
        }
        break;
    case 'V':
        for (;;) {
            add(ParseTextOrWord());
            if (ParseToken() != QLatin1String(",")) {
                UngetToken();
                break;
            }
        }
        break;
    case '\0':
    case '\x05':
        for (;;) {
            const QString id = ParseOPIdentifier();
            ParseSymbol(u':');
            const QString text = ParseTextOrWord();
            QString shortText;
            add(id);
            add(text);
            if (k == '\x05') {
                if (ParseToken() == QLatin1String(":"))
                    shortText = ParseTextOrWord();
                else
                    UngetToken();
                add(shortText);
                enums.push_back({base + int32_t(enumIds.size()), base, text, shortText});
            }
            enumIds.append(id);
            if (ParseToken() != QLatin1String(",")) {
                UngetToken();
                break;
            }
        }
        if (k == '\x05')
            add(QString::number(base));
        break;
    case '\x01': {
        QStringList sfx;
        const uint16_t flags = ParseSetFlags(sfx);
        const uint16_t word = target->attrFlags | flags;
        content.append(char(word & 0xFF)).append(char(word >> 8)).append('\0');
        for (const QString& s : sfx)
            add(s);
        target->attrFlags = word;
        break;
    }
    default:
        break;
    }
    ParseSymbol(u';');
    fCompStates |= csSetAttrib;
    if (k == '\0' || k == '\x05')
        target->enumIds = enumIds;
    if (!target->attrKinds.contains(QChar(k)))
        target->attrKinds += QChar(k);
    attr.content = content;
    fSchema->attributes.push_back(attr);
    for (TSchemaEnumValue& e : enums)
        fSchema->enums.push_back(std::move(e));
}

void TSQLCompiler::ParseSetDomainType()
{
    TSchemaDomain domain;
    domain.name = ParseSSQLIdentifier();
    ParseSymbol(u'=');
    fCompStates |= csDomainType;
    try {
        ParseTableFieldType(domain.type, true);
    } catch (...) {
        fCompStates &= ~csDomainType;
        throw;
    }
    fCompStates &= ~csDomainType;
    domain.baseDomain = domain.type.domain;
    domain.type.name = domain.name;
    QString t = ParseToken();
    if (t.toUpper() == QLatin1String("CASE")) {
        domain.type.flags |= 1;
        t = ParseToken();
    }
    if (t == QLatin1String(":")) {
        domain.typeDef = ParseText().left(200);
        t = ParseToken();
    }
    if (t != QLatin1String(";"))
        RaiseSyntaxError(QStringLiteral("';' expected"));
    fCompStates |= csSetAttrib;
    fSchema->domains.push_back(domain);
}

// ---------------------------------------------------------------- CREATE FOREIGN KEY

void TSQLCompiler::ParseAndCompileRelationCreate()
{
    CheckDictionary();
    CleanUp();
    ParseKeyword(QStringLiteral("CREATE"));
    ParseKeyword(QStringLiteral("FOREIGN"));
    ParseKeyword(QStringLiteral("KEY"));
    TSchemaRelation rel;
    rel.name = ParseOPIdentifier();
    if (ParseToken() == QLatin1String(":")) {
        rel.inverseName = rel.name;
        rel.name = ParseOPIdentifier();
    } else
        UngetToken();
    rel.foreignTable = ParseSSQLIdentifier();
    const int ft = fSchema->FindTable(rel.foreignTable);
    if (ft < 0)
        RaiseSyntaxError(QStringLiteral("Table %1 does not exist").arg(Quoted(rel.foreignTable)));
    if (rel.inverseName.isEmpty())
        rel.inverseName = rel.foreignTable + u'_' + rel.name;
    rel.name = rel.name.left(40);
    rel.inverseName = rel.inverseName.left(40);
    if (fSchema->tables[size_t(ft)].FindField(rel.name) >= 0)
        RaiseSyntaxError(QStringLiteral("Field for foreign key name %1 already exists").arg(Quoted(rel.name)));
    std::vector<int> keyFields;
    ParseSymbol(u'(');
    for (;;) {
        const QString f = ParseSSQLIdentifier();
        const int i = fSchema->tables[size_t(ft)].FindField(f);
        if (i < 0)
            RaiseSyntaxError(QStringLiteral("Field %1 does not exist").arg(Quoted(f)));
        keyFields.push_back(i);
        rel.keyFields.append(f);
        if (ParseListEnd())
            break;
    }
    ParseKeyword(QStringLiteral("REFERENCES"));
    rel.primaryTable = ParseSSQLIdentifier();
    const int pt = fSchema->FindTable(rel.primaryTable);
    if (pt < 0)
        RaiseSyntaxError(QStringLiteral("Table %1 does not exist").arg(Quoted(rel.primaryTable)));
    if (ParseToken() == QLatin1String("(")) {
        const QString idx = ParseSSQLIdentifier();
        const TSchemaTable& p = fSchema->tables[size_t(pt)];
        if (!p.indexNames.contains(idx))
            RaiseSyntaxError(QStringLiteral("Index %1 does not exist").arg(Quoted(idx)));
        rel.primaryIndex = p.indexNames.value(idx);
        ParseSymbol(u')');
    } else
        UngetToken();
    ParseKeyword(QStringLiteral("AS"));
    const QString c1 = ParseUpToken();
    if (c1 == QLatin1String("UNSAFE"))
        rel.kind = 6;
    else {
        if (c1 != QLatin1String("C") && c1 != QLatin1String("1") && c1 != QLatin1String("N"))
            RaiseSyntaxError(QStringLiteral("'c', '1' or 'n' cardinal expected"));
        ParseSymbol(u':');
        const QString c2 = ParseUpToken();
        if (c2 != QLatin1String("C") && c2 != QLatin1String("1"))
            RaiseSyntaxError(QStringLiteral("'c' or '1' cardinal expected"));
        const int first = c1 == QLatin1String("C") ? 0 : c1 == QLatin1String("1") ? 1 : 2;
        rel.kind = uint8_t(first * 2 + (c2 == QLatin1String("1") ? 1 : 0));
        if (rel.primaryIndex != 0)
            RaiseSyntaxError(QStringLiteral("Non primary relations only as 'UNSAFE' allowed"));
        if (ParseUpToken() == QLatin1String("OPTIMIZED"))
            rel.optimized = true;
        else
            UngetToken();
        bool updateDone = false, deleteDone = false;
        while (ParseUpToken() == QLatin1String("ON")) {
            const QString ev = ParseUpToken();
            if (ev != QLatin1String("UPDATE") && ev != QLatin1String("DELETE"))
                RaiseSyntaxError(QStringLiteral("'UPDATE' or 'DELETE' expected"));
            const bool isUpdate = ev == QLatin1String("UPDATE");
            if (isUpdate ? updateDone : deleteDone)
                RaiseSyntaxError(QStringLiteral("'UPDATE' or 'DELETE' rule already defined"));
            (isUpdate ? updateDone : deleteDone) = true;
            const QString rule = ParseUpToken();
            uint8_t dr = 0;
            if (rule == QLatin1String("RESTRICT"))
                dr = 0;
            else if (rule == QLatin1String("CASCADE")) {
                if (isUpdate)
                    RaiseSyntaxError(QStringLiteral("'CASCADE' for update rule not allowed"));
                dr = 1;
            } else if (rule == QLatin1String("SET")) {
                const QString w = ParseUpToken();
                if (w == QLatin1String("TO"))
                    dr = 2;
                else if (w == QLatin1String("FK")) {
                    ParseKeyword(QStringLiteral("TO"));
                    dr = 3;
                } else
                    RaiseSyntaxError(QStringLiteral("'FK' or 'TO' keyword expected"));
                ParseKeyword(QStringLiteral("NULL"));
                if (isUpdate)
                    RaiseSyntaxError(QStringLiteral("'SET TO NULL' for update rule not allowed"));
            } else
                RaiseSyntaxError(QStringLiteral("'RESTRICT', 'CASCADE' or 'NULLIFY' expected"));
            if (!isUpdate)
                rel.deleteRule = dr;
        }
        UngetToken();
    }
    if (ParseUpToken() == QLatin1String("DENORMALIZE")) {
        ParseSymbol(u'(');
        for (;;) {
            const QString ff = ParseToken();
            const int fi = fSchema->tables[size_t(ft)].FindField(ff);
            if (fi < 0)
                RaiseSyntaxError(QStringLiteral("Foreign field %1 does not exist").arg(Quoted(ff)));
            ParseSymbol(u':');
            ParseSymbol(u'=');
            const QString pf = ParseToken();
            const int pi = fSchema->tables[size_t(pt)].FindField(pf);
            if (pi < 0)
                RaiseSyntaxError(QStringLiteral("Primary field %1 does not exist").arg(Quoted(pf)));
            const TSchemaField& a = fSchema->tables[size_t(ft)].fields[size_t(fi)];
            const TSchemaField& b = fSchema->tables[size_t(pt)].fields[size_t(pi)];
            if (a.dataType != b.dataType || a.size != b.size || a.dec != b.dec)
                RaiseSyntaxError(
                    QStringLiteral("Foreign field %1 and primary field %2 do not match").arg(Quoted(ff), Quoted(pf)));
            if (rel.denormalized.size() >= 20)
                RaiseSyntaxError(QStringLiteral("Too many denormalizations"));
            rel.denormalized.emplace_back(ff, pf);
            if (ParseListEnd())
                break;
        }
    } else
        UngetToken();
    ParseSymbol(u';');

    // The key fields must match the referenced index segment by segment.
    TSchemaTable& foreign = fSchema->tables[size_t(ft)];
    const TSchemaTable& primary = fSchema->tables[size_t(pt)];
    const int keyCount = int(keyFields.size());
    int indexSegs = 0;
    for (const TSchemaSegment& s : primary.segments)
        if (s.number == rel.primaryIndex)
            ++indexSegs;
    for (int i = 0; i < keyCount; ++i) {
        const TSchemaField& kf = foreign.fields[size_t(keyFields[size_t(i)])];
        for (const TSchemaSegment& s : primary.segments) {
            if (s.number != rel.primaryIndex)
                continue;
            if (s.part != i) {
                if (s.part < keyCount)
                    continue;
                RaiseSyntaxError(QStringLiteral("Primary table %1 has more primary key fields").arg(Quoted(primary.name)));
            }
            const TSchemaField& pf = primary.fields[size_t(s.field)];
            const uint8_t ptype = pf.dataType == 15 ? 1 : pf.dataType;
            const uint8_t ktype = kf.dataType == 15 ? 1 : kf.dataType;
            if (ptype != ktype || pf.size != kf.size || pf.dec != kf.dec || pf.flags != kf.flags)
                RaiseSyntaxError(QStringLiteral("Primary table field %1 and foreign key field %2 do not match")
                                     .arg(Quoted(primary.name + u'.' + pf.name), Quoted(kf.name)));
            break;
        }
    }
    if (indexSegs != keyCount || indexSegs == 0)
        RaiseSyntaxError(QStringLiteral("Field count mismatch, primary key has %1 field(s), foreign key has %2 field(s)")
                             .arg(indexSegs)
                             .arg(keyCount));

    // The foreign key's own index, reused when an earlier relation made the same one.
    std::vector<TSchemaSegment> segs;
    for (int i = 0; i < keyCount; ++i) {
        TSchemaSegment s;
        s.part = i;
        s.field = keyFields[size_t(i)];
        s.nullValue = -1;
        s.foreign = true;
        s.flags = kfExtType | kfModifiable;
        const bool emptyAllowed = rel.kind == 0 || rel.kind == 2 || rel.kind == 4;
        if (rel.kind == 3)
            ;
        else if (rel.optimized && emptyAllowed) {
            s.flags |= kfAnyNull;
            s.nullValue = 0;
            if (rel.kind == 4)
                s.flags |= kfDuplicates;
        } else if (rel.optimized && rel.kind == 1)
            ;
        else
            s.flags |= kfDuplicates;
        if (i + 1 < keyCount)
            s.flags |= kfSegmented;
        segs.push_back(s);
    }
    int reuse = -1;
    if (keyCount == 1)
        for (const TSchemaSegment& s : foreign.segments)
            if (s.foreign && s.part == 0 && s.field == segs[0].field && s.flags == segs[0].flags) {
                reuse = s.number;
                break;
            }
    if (reuse >= 0)
        rel.foreignIndex = reuse;
    else {
        int number = 0;
        for (const TSchemaSegment& s : foreign.segments)
            number = qMax(number, s.number + 1);
        if (number > 255)
            throw ERangeError(QStringLiteral("Range check error"));
        for (TSchemaSegment& s : segs) {
            s.number = number;
            foreign.segments.push_back(s);
        }
        foreign.indexNames.insert(u'r' + rel.name, number);
        rel.foreignIndex = number;
    }
    fCompStates |= csRelationCreate;
    fSchema->relations.push_back(rel);
}
