/*
 * Compiles schema statements and carries them out on data files and on the catalogue records of a
 * helper dictionary. ExecuteSQL drives one statement: a parser collects pending records in lists
 * and sets bits in fCompStates, then ExecuteStatement reads those bits to choose the writing
 * steps. While a statement is parsed, pending records refer to each other by list position; the
 * writing stage replaces positions by catalogue ids before the records go to the dictionary. Text
 * positions count from 1, and fMacroCorr leads from the macro-expanded text back to the text as
 * given. A dictionary must be created or set before tables, attributes or relations are compiled.
 * With fSyntaxCheck the same path runs, but it creates no table files and inserts no catalogue
 * rows.
 */
#include "base/schema/SSQLCpl.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccKeys.h"
#include "base/records/SSMkAccPB.h"
#include "base/schema/DDFSQL.h"
#include "base/utils/MinMax.h"
#include "base/utils/PelkitStrUtils.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <charconv>
#include <cmath>
#include <cstring>
#include <set>

namespace {

bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

bool IsSeparator(QChar c)
{
    // These characters end a word and are tokens of one character by themselves. Characters in
    // neither this set nor the identifier set, such as * or /, are collected into a word by
    // ParseToken, so "a*b" is a single token that the identifier checks then refuse.
    static const QString seps = QStringLiteral("\"#'()+,-.:;<=>[]{}");
    return seps.contains(c);
}

bool IsAlphaChar(QChar c)
{
    // Letters are the plain ASCII ones, so umlauts are refused in names. The $ is needed for
    // catalogue names such as X$File, and the ~ marks the place of the element number in the names
    // of array fields.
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
    void AddText(const QString& name, const QString& value) { Add(name, TValueString::CreateAsCopy(value)); }
    void AddInt(const QString& name, int32_t value)
    {
        Add(name, TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), value));
    }

private:
    // A name the evaluator already knows (a DEFINE) keeps its value and is not removed afterwards.
    void Add(const QString& name, std::unique_ptr<TValue> value)
    {
        TFormulaType type;
        TValue* known = nullptr;
        // The look-up comes first because RemoveVariable in the destructor works by name: a name
        // that was known before must not get into fNames, or the scope would take away a
        // definition that later statements still use.
        if (fFormula->IsInVarList(name, type, known, nullptr))
            return;
        fFormula->AddSimpleVariable(name, std::move(value));
        fNames.append(name);
    }
    // A plain pointer to the evaluator: it must stay the same object while the scope lives, so
    // SetupFormula, which replaces the evaluator, must not run inside a scope.
    TFormula* fFormula;
    QStringList fNames;
};

// One type word of a field declaration with the type code stored in the catalogue. A fixedSize
// other than 0 means that no parentheses are read: "DATE" gives type 3 and size 4, while
// "VARCHAR(30)" gives type 11 and size 30.
struct TTypeWord {
    const char* word;
    uint8_t dataType;
    int fixedSize; // 0: given in parentheses
};

// ParseTableFieldType searches this table before the domains, so a word listed here is never
// looked up as a domain name. Several words may share a code, as INT and INTEGER do; the first
// match ends the search.
const TTypeWord TypeWords[] = {
    {"CHAR", 0, 0},      {"CHARACTER", 0, 0}, {"VARCHAR", 11, 0},   {"NCHAR", 25, 0},    {"NVARCHAR", 26, 0},
    {"INT", 1, 0},       {"INTEGER", 1, 0},   {"UNSIGNED", 14, 0},  {"AUTOINC", 15, 0},  {"AUTOINCREMENT", 15, 0},
    {"LOGICAL", 7, 0},   {"FLOAT", 2, 0},     {"MONEY", 6, 0},      {"CURRENCY", 19, 8}, {"DATE", 3, 4},
    {"TIME", 4, 4},      {"TIMESTAMP", 20, 8}, {"NOTE", 12, 0},     {"LVAR", 13, 0},
};

// The short form of an index name for the 20-character name column of its entry.
QString ShortIndexName(const QString& name, int number)
{
    // The result has at most 19 characters, which leaves room for the one-letter prefix that
    // InsertNumbered puts in front within the 20 characters. A name of 25 characters with number 3
    // gives its first 17 characters and "_3", with number 12 its first 16 and "_12". The number
    // keeps apart long names that begin alike.
    if (name.size() < 20)
        return name;
    const QString tail = u'_' + QString::number(number);
    return name.left(19 - int(tail.size())) + tail;
}

// The shortest text that reads back as exactly x, as an integer mantissa and a decimal exponent
// ("28125E-5"): no decimal or group separator, so every locale reads it the same.
QString ExactRealText(Extended x)
{
    // Zero needs its own way out: its mantissa is a single "0", which the loop over trailing zeros
    // would remove, leaving no digits at all.
    if (x == 0)
        return QStringLiteral("0");
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific);
    // buf is "[-]d[.ddd]e[+-]xx", the shortest form that reads back exactly, in no locale.
    const QString text = QString::fromLatin1(buf, r.ptr - buf);
    const qsizetype e = text.indexOf(u'e');
    QString mantissa = text.left(e);
    int exponent = text.mid(e + 1).toInt();
    const qsizetype point = mantissa.indexOf(u'.');
    if (point >= 0) {
        // Taking the point out multiplies the mantissa by ten for each digit behind it, and the
        // exponent pays for that. For 0.28125 the buffer holds "2.8125e-01": four digits behind
        // the point turn -1 into -5, giving "28125E-5". For 1500, "1.5e+03" becomes "15E2".
        exponent -= int(mantissa.size() - point - 1);
        mantissa.remove(point, 1);
    }
    while (mantissa.endsWith(u'0')) {
        mantissa.chop(1);
        ++exponent;
    }
    return exponent ? mantissa + u'E' + QString::number(exponent) : mantissa;
}

// The cast is not checked, so a list may hold only records of the class its readers name or of a
// class derived from it. The domain and extended attributes are read through TDDAttrib in this
// way.
template <class R> R* At(const TTypedList<TRecord>& list, int i) { return static_cast<R*>(list.Get(i)); }

// Frees what a list holds (unless it was handed over) and makes it own its items again.
void ResetList(TTypedList<TRecord>& list)
{
    // Clear has to run under the ownership the list has at that moment. Were ownership switched on
    // first, records that now belong to the dictionary or to another holder would be deleted here.
    list.Clear();
    list.SetOwnsObjects(true);
}

// The content of a flags attribute: the 2-byte word, a NUL, then the suffix names with their NULs.
QByteArray FlagsContent(uint16_t word, const QByteArray& suffixes)
{
    // The low byte goes first, whatever the byte order of the machine: the word 0x0105 is stored
    // as 05 01 00. FlagWord reads it back in the same order, and SuffixPart counts on the suffixes
    // starting at the fourth byte.
    QByteArray c;
    c.append(char(word & 0xFF)).append(char(word >> 8)).append('\0');
    return c + suffixes;
}

uint16_t FlagWord(const TDDAttrib* a) { return uint16_t(a->d.Attrs[0] | (a->d.Attrs[1] << 8)); }

// The suffix names of a flags attribute (behind its word and NUL), each with its NUL.
QByteArray SuffixPart(const TDDAttrib* a)
{
    // The stored size is held between 0 and 2048 before it is used as a length. Up to 3 bytes mean
    // that there is only the word and its NUL; with 7 bytes the 4 behind them are copied and
    // closed with a NUL again, the form in which FlagsContent takes them.
    const int n = qBound(0, int(a->d.ASize), 2048);
    if (n <= 3)
        return {};
    QByteArray s(reinterpret_cast<const char*>(a->d.Attrs) + 3, n - 3);
    s.append('\0');
    return s;
}

// Points the catalogue record classes at a dictionary while a routine reads or writes catalogue
// records, and back at what they pointed to before.
class TDescriptions {
public:
    // The former dictionary is remembered rather than assumed to be null, because scopes nest:
    // WriteDDF holds one while it calls WriteAttribDDF, which opens its own and must give back the
    // outer one at its end.
    explicit TDescriptions(TDictionary* d)
        : fPrevious(CatalogueDictionary())
    {
        SetCatalogueDictionary(d);
    }
    ~TDescriptions() { SetCatalogueDictionary(fPrevious); }
    TDescriptions(const TDescriptions&) = delete;
    TDescriptions& operator=(const TDescriptions&) = delete;

private:
    TDictionary* fPrevious;
};

} // namespace

// ---------------------------------------------------------------- macros

QString TMacro::SubstParams(const QStringList& values, const QString& body) const
{
    // Replaces {name} from left to right, comparing parameter names without regard to case. A
    // known parameter for which no value was passed becomes empty text; a name that is no
    // parameter stays in the text with its braces. An open brace takes everything up to the next
    // closing one as the name.
    QString result = body;
    int i = 0;
    int open = -1;
    int steps = 0;
    while (i < result.size()) {
        // A value that contains its own placeholder would be replaced for ever, as inserted text
        // is scanned again. The limit counts looked-at characters, not replacements, so it also
        // bounds the length of a body that can be worked through.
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
            // Scanning goes on at the first character of the inserted value, so that a value may
            // hold further placeholders. In "a{x}b" with x = "17" the brace opens at 1 and closes
            // at 3; the text becomes "a17b" and reading resumes at 1.
            i = open;
        } else
            ++i;
        open = -1;
    }
    if (open >= 0)
        throw ESQLSyntaxError(QStringLiteral("MACRO invocation unterminated"), 0, 0);
    return result;
}

// A null list means an invocation without parentheses: both texts are handed out as they were
// defined, with placeholders untouched. An empty list is something else, as it replaces each
// parameter by empty text.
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

TSQLCompiler::~TSQLCompiler()
{
    // CleanUp comes before the dictionary is released because the current table and field list may
    // point to records owned by that dictionary; they have to be let go while it still exists.
    try {
        CleanUp();
        FGarbageObjs.clear();
        ReleaseHelperDict();
    } catch (...) {
        // a destructor must not throw; the engine's own clean-up closes what is left
    }
}

// Making a new evaluator also drops the variables that DEFINE statements added, so this is done
// for a new compiler and in Reset, not between statements. True and False are entered as the
// integers 1 and 0 and can therefore stand where a number is read.
void TSQLCompiler::SetupFormula()
{
    fFormula = std::make_unique<TFormula>();
    fFormula->SetEmbedded(true);
    fFormula->AddSimpleVariable(QStringLiteral("False"), TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), 0));
    fFormula->AddSimpleVariable(QStringLiteral("True"), TValueOrd::CreateAsCopy(TValueLongint::StaticClass(), 1));
    SetFormulaText();
}

// The evaluator reads expressions out of the statement text itself, so it has to be given the text
// again after each change of fSQLStatement: a new statement, an include, the return from one, and
// a macro expansion. Otherwise its positions would not agree with fIndex.
void TSQLCompiler::SetFormulaText() { fFormula->SetFormula(fSQLStatement); }

// Exchanges the text but leaves fIndex where it stands; a caller that wants to read from another
// place sets it with SetCharIndex or Reset. Variables, macros and the dictionary stay as they are.
void TSQLCompiler::SetSQLStatement(const QString& text)
{
    CleanUp();
    fSQLStatement = text;
    SetFormulaText();
    fMacroCorr = 0;
}

// The second CleanUp takes the new position over as the start of the statement, since CleanUp
// copies fIndex to fStartIndex. The correction goes to zero because the given index is taken as
// one in the present text.
void TSQLCompiler::SetCharIndex(int index)
{
    CleanUp();
    fIndex = fLastIndex = index;
    fMacroCorr = 0;
    CleanUp();
}

// The dictionary passed in stays the property of the caller: with fHDictOwner false it is later
// closed where unused, but not deleted. The pending state goes first, as it may point into the
// dictionary that is being replaced.
void TSQLCompiler::SetHelperDict(THelperDictionary* dict)
{
    CleanUp();
    ReleaseHelperDict();
    fHelperDict = dict;
    fHDictOwner = false;
}

void TSQLCompiler::ReleaseHelperDict()
{
    fCurrOwner.reset();
    if (!fHelperDict)
        return;
    THelperDictionary* d = fHelperDict;
    const bool owned = fHDictOwner;
    // Both members are cleared before the dictionary is deleted or closed, so that an exception
    // from that step leaves no pointer behind which a later call would use once more.
    fHelperDict = nullptr;
    fHDictOwner = false;
    if (owned)
        delete d;
    else
        d->CloseUnused();
}

void TSQLCompiler::ClearFields()
{
    // The field records belong either to this list (a table being parsed) or to the dictionary (a
    // table found by FindTable). The shared flag decides whether Clear deletes them, and the list
    // ends up empty and owning in both cases.
    fFields.SetOwnsObjects(!fFieldsShared);
    fFields.Clear();
    fFields.SetOwnsObjects(true);
    fFieldsShared = false;
}

// Ends one statement and prepares the next: the present position becomes its start, and pending
// records are freed or, where shared, just let go. Macros, evaluator variables, the dictionary and
// the records put aside in FGarbageObjs outlive it. The current field, domain and relation are
// plain pointers into lists or the dictionary and are therefore set to null, not deleted.
void TSQLCompiler::CleanUp()
{
    fStartIndex = fLastIndex = fIndex;
    fParserState = psNormal;
    fCompStates = 0;
    fTableInfo = TTempTableInfo();
    if (!fCurrTableShared)
        delete fCurrTable;
    fCurrTable = nullptr;
    fCurrTableShared = false;
    fCurrField = nullptr;
    fCurrDomain = nullptr;
    fCurrRelate = nullptr;
    fPKFixup.clear();
    ClearFields();
    for (TTypedList<TRecord>* l : {&fIndices, &fAttributes, &fEAttributes, &fDAttributes, &fDomains, &fIndexInfos,
                                   &fDIndices, &fRelations, &fTempRelations, &fEnums, &fDDDOwners})
        ResetList(*l);
    fCurrOwner.reset();
}

// Goes back to the beginning of the same text. The definitions made by DEFINE are lost with the
// old evaluator, while macros and the dictionary are kept.
void TSQLCompiler::Reset()
{
    if (fHelperDict)
        fHelperDict->CloseUnused();
    SetupFormula();
    fIndex = 1;
    fMacroCorr = 0;
    CleanUp();
}

// Moves to the start of the statement around the present position by going back to just behind the
// previous ';'. In "a;b" position 3 stays 3, while position 2, the ';' itself, still belongs to
// the first statement and gives 1. A position behind the end of the text is drawn back into it,
// and an empty text gives 1.
void TSQLCompiler::FindStart()
{
    CleanUp();
    int p = qMin(fIndex, int(fSQLStatement.size()) + 1) - 1;
    while (p >= 1 && fSQLStatement.at(p - 1) != u';')
        --p;
    fIndex = qBound(1, p + 1, qMax(1, int(fSQLStatement.size())));
    CleanUp();
}

// Steps behind the next ';' or to the end of the text. It reads by ParseToken, so macro
// invocations on the way are expanded and change the text. Nothing is compiled, and CleanUp makes
// the reached position the start of the next statement.
void TSQLCompiler::FindNext()
{
    CleanUp();
    for (;;) {
        const QString t = ParseToken();
        if (t.isEmpty() || t == QLatin1String(";"))
            break;
        if (fParserState == psText) {
            // step over the quoted text without reading it as tokens
            while (fIndex <= fSQLStatement.size() && fSQLStatement.at(fIndex - 1) != u'\'')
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
    // Marks the token read last, from fLastIndex up to fIndex. Code that wants another span in the
    // message sets these two before it calls. The correction turns both into positions of the text
    // as it was before macros were expanded.
    throw ESQLSyntaxError(message, fLastIndex + fMacroCorr, fIndex + fMacroCorr);
}

void TSQLCompiler::RaiseCompileError(const QString& message)
{
    // Errors of the writing stage concern the statement as a whole, so the span runs from its
    // first character and not from the last token.
    throw ESQLCompileError(message, fStartIndex + fMacroCorr, fIndex + fMacroCorr);
}

void TSQLCompiler::CheckDictionary()
{
    if (!fHelperDict)
        RaiseCompileError(QStringLiteral("No dictionary opened or created"));
}

// ---------------------------------------------------------------- tokens

void TSQLCompiler::SkipBlanks(bool expandMacros)
{
    // Loops because blanks, comments and macro invocations may follow one another in any order.
    // The length is read again in each round, since an invocation replaces part of the text.
    for (;;) {
        const int len = int(fSQLStatement.size()); // an expansion changes the text
        while (fIndex <= len && IsBlank(fSQLStatement.at(fIndex - 1)))
            ++fIndex;
        if (fIndex < len && fSQLStatement.at(fIndex - 1) == u'-' && fSQLStatement.at(fIndex) == u'-') {
            while (fIndex <= len && fSQLStatement.at(fIndex - 1) != u'\r')
                ++fIndex;
            continue;
        }
        if (expandMacros && fIndex <= len && fSQLStatement.at(fIndex - 1) == u'{') {
            // ParseMacroInvocation expects the position behind the brace. It leaves the position
            // at the start of the inserted text, and the next round reads on there, so an
            // expansion that begins with a further invocation is expanded in its turn.
            ++fIndex;
            ParseMacroInvocation();
            continue;
        }
        return;
    }
}

// Returns the next token; outside quoted text an empty result means the end of the text. An
// opening quote comes back as a token of its own and switches to psText, in which the next call
// returns everything up to the closing quote as one token. A blank right behind a word is consumed
// with it: in "INT (4)" the first call returns "INT" and leaves the position on the parenthesis.
QString TSQLCompiler::ParseToken()
{
    fLastIndex = fIndex;
    QString token;
    const int len0 = int(fSQLStatement.size());
    if (fParserState == psText) {
        while (fIndex <= len0) {
            const QChar c = fSQLStatement.at(fIndex - 1);
            if (c == u'\'') {
                ++fIndex;
                fParserState = psNormal;
                break;
            }
            if (c.unicode() < 0x20) {
                // The span is narrowed to the one character at fault, so that the message points
                // there and not at the whole quoted text.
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
    // Set a second time because blanks and expansions in front do not belong to the token:
    // UngetToken must return to the token itself, and error spans must begin there.
    fLastIndex = fIndex;
    const int len = int(fSQLStatement.size());
    while (fIndex <= len) {
        const QChar c = fSQLStatement.at(fIndex - 1);
        if (IsBlank(c)) {
            ++fIndex;
            break;
        }
        if (IsSeparator(c)) {
            // A separator is a token by itself only when no word has been collected yet. Behind a
            // word it stays in the text for the next call, so "a," yields "a" and then ",".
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

// Takes back one token, as just its start is remembered. The parser state is not touched: a caller
// that puts back an opening quote has to set psNormal itself, or the next call would read the
// quote as the end of an empty text.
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
    // Used for the names of macros, their parameters, variables, relations and enumeration
    // entries, which may be far longer than the names of tables and fields read by
    // ParseSSQLIdentifier.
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
    // Without these characters the name cannot carry a folder or a drive, which matters because
    // MakeTable puts it directly behind the folder of the dictionary. The length limit above
    // counts the name alone, without that folder.
    for (QChar c : s)
        if (c == u'/' || c == u':' || c == u'<' || c == u'>' || c == u'\\' || c == u'|' || c.unicode() < 0x20)
            return false;
    return true;
}

// Checks the size as it is written in the declaration, before any conversion. For types 25 and 26
// this is a number of characters that ParseTableFieldType doubles afterwards, so 16384 passes here
// but fails its limit of 32767 bytes; 16383 is the largest that goes through.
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
    // Evaluates the expression at the present position and moves behind it. The returned value
    // belongs to the evaluator and may be replaced by the next evaluation, so a caller that keeps
    // it has to copy it as ParseDefine does. A null result is possible and is tested by the
    // callers.
    SkipBlanks(true);
    fLastIndex = fIndex;
    fFormula->SetStartPos(fIndex);
    try {
        fFormula->Eval();
    } catch (const EFormulaError& e) {
        // Evaluator errors carry positions in the expanded text; they are raised again as errors
        // of the compiler with the same correction that its own messages get.
        throw ESQLFormulaError(e.Message(), e.fPosInfo.lastPos + fMacroCorr, e.fPosInfo.pos + fMacroCorr);
    }
    // Reading continues where the evaluator stopped. The maximum keeps the position from going
    // back behind the start of the expression.
    fIndex = qMax(fIndex, int(fFormula->PosInfo().lastPos));
    return fFormula->Result();
}

int32_t TSQLCompiler::ParseInt()
{
    TValue* v = ParseFormula();
    if (!v || fFormula->ResultType() != ftInteger)
        RaiseSyntaxError(QStringLiteral("Invalid integer"));
    bool ok = false;
    // The conversion goes through text, and toInt reports failure for a number outside 32 bits;
    // such a number is refused rather than cut off.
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
    // Zero is excluded because a NUL separates the entries in the content of an attribute and
    // could not be told apart from a character. Above 255 the value would not be one character of
    // an 8-bit set.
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
        // The evaluator has to see the text from its opening quote on, so the quote is put back
        // and the quoted-text state, which ParseToken has just entered, is left again.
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
    if (fFormula->ResultType() == ftReal) {
        auto* f = dynamic_cast<TValueFloat*>(v);
        const Extended x = f ? f->GetValue() : 0;
        // Infinity and NaN have no digits and no exponent that ExactRealText could take apart, so
        // they are refused before it is called.
        if (!std::isfinite(x))
            RaiseSyntaxError(QStringLiteral("Invalid real value"));
        return ExactRealText(x);
    }
    return v->GetAsString();
}

// A quoted text, a character ordinal or one word (the value lists of "SET").
QString TSQLCompiler::ParseTextOrWord()
{
    // A bare word is one token and ends at a separator, so -5 or 1.5 must stand in quotes to be
    // read as one value: unquoted, -5 gives just "-".
    QString result, word;
    return ParseQuotedOrOrdinal(result, word) ? result : word;
}

// ---------------------------------------------------------------- statement cycle

void TSQLCompiler::CheckSQL()
{
    // Restores the mode and clears the pending state also when the check ends by an exception. The
    // former value is put back instead of false, so that a check started while checking stays in
    // that mode.
    struct ClearOnExit {
        TSQLCompiler* c;
        bool saved;
        ~ClearOnExit()
        {
            c->fSyntaxCheck = saved;
            c->CleanUp();
        }
    } clear{this, fSyntaxCheck};
    fSyntaxCheck = true;
    ExecuteSQL();
}

// The expansion limit counts per statement, hence the reset. When a stage raises, the last CleanUp
// is not reached and the positions stay as they were at the error; the next run begins with a
// CleanUp of its own, which frees what the failed statement left.
void TSQLCompiler::ExecuteSQL()
{
    fExpansions = 0;
    CleanUp();
    ParseAndCompile();
    ExecuteStatement();
    CleanUp();
}

void TSQLCompiler::ExecuteStatement()
{
    // Chooses the work by the state bits, in this order of precedence; a statement that set none
    // of them, such as DEFINE, MACRO or an empty one, has nothing to do here.
    const int shown = fIndex + fMacroCorr;
    if (fCompStates & csDictCreate) {
        WaitIndicator().Info(shown, QStringLiteral("Datenbankschema"));
        if (fCompStates & csDictCompatMode)
            MakeDictCompatMode();
        else
            MakeDict();
    } else if (fCompStates & csTableCreate) {
        WaitIndicator().Info(shown, QStringLiteral("Tabelle ") + InQuotes(fCurrTable->GetName()));
        MakeTable();
        if (fHelperDict)
            WriteDDF();
        // The relations of enumeration fields wait until WriteDDF has entered the table, because
        // FixUpRelations looks the table and its fields up in the dictionary by name.
        if (fCompStates & csRelationCreate)
            FixUpRelations();
    } else if (fCompStates & csSetAttrib) {
        if (fHelperDict)
            InTransaction([this] {
                WriteAttribDDF();
                WriteEnumDDF();
            });
        if (fCompStates & csRelationCreate)
            FixUpRelations();
    } else if (fCompStates & csRelationCreate) {
        WaitIndicator().Info(shown, QStringLiteral("Relation ") + InQuotes(fCurrRelate->GetName()));
        // The list is empty when the parser found an index of the foreign table that can be used
        // again; then no new index is made and the relation already carries the number of the old
        // one.
        if (fIndices.Count() > 0)
            MakeForeignIndex();
        if (fHelperDict)
            WriteRelateDDF();
    }
}

void TSQLCompiler::ParseAndCompile()
{
    CleanUp();
    const int start = fIndex;
    const QString word = ParseUpToken();
    // One or two words are read to choose the parser, then the position goes back to the start, so
    // that each parser checks its own statement from the first keyword. Macros met on the way are
    // already replaced in the text and are not expanded a second time.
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
        // The result is copied because the evaluator keeps ownership of it; the variable needs a
        // value of its own that outlives later expressions.
        copy = TValue::ClassCreate(v->ClassType());
        copy->Assign(v);
    }
    // The ';' is checked before the variable is added, so a DEFINE that breaks off in the middle
    // defines nothing.
    ParseSymbol(u';');
    if (copy)
        fFormula->AddSimpleVariable(name, std::move(copy));
}

// Runs the statements of another text on this same compiler and then returns to the present one.
// Variables, macros and a dictionary created in the included text therefore stay valid behind the
// INCLUDE; the text, positions, counters and states are put back.
void TSQLCompiler::ParseInclude()
{
    ParseKeyword(QStringLiteral("INCLUDE"));
    const QString path = ParseText();
    ParseSymbol(u';');
    // A text that includes itself would otherwise go on until the stack is used up. The depth is
    // counted in fIncludeDepth, which Restore lowers again on each way out.
    if (fIncludeDepth >= MaxIncludeDepth)
        RaiseSyntaxError(QStringLiteral("INCLUDE nested too deeply"));
    QString text;
    if (onResolveInclude)
        onResolveInclude(this, path, text);
    else {
        QString file = path;
        // Relative names are taken from the folder of fFilePath, which is not changed here, so an
        // include inside an include starts from the same folder. With fFilePath empty the current
        // folder applies.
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
    // Works by its destructor, so the outer text is put back even if an included statement raises.
    // The members are restored before SetFormulaText, which hands the outer text to the evaluator
    // again.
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
            WaitIndicator().Init(0, c->fSQLStatement.size(), QStringLiteral("Erzeuge Datenbank:"));
        }
    } restore{this, savedText, savedStart, savedIndex, savedLast, savedCorr, savedExpansions, savedStates};
    ++fIncludeDepth;
    fSQLStatement = text;
    fIndex = fLastIndex = fStartIndex = 1;
    fMacroCorr = 0;
    fExpansions = 0;
    SetFormulaText();
    WaitIndicator().Init(0, fSQLStatement.size(), QStringLiteral("Erzeuge Datenbank:"));
    try {
        // Each included statement is parsed and carried out completely before the next is read, so
        // a later one may refer to tables that an earlier one has made.
        while (!EOS())
            ExecuteSQL();
    } catch (ESQLCompileError& e) {
        // The positions in the error refer to the included text, hence the path in the message.
        // With nested includes each level appends its own path, and fIncludePath ends up as that
        // of the outermost one. Exceptions of other classes, such as a file that does not open,
        // pass through unchanged.
        e.SetMessage(e.Message() + QStringLiteral(" in ") + path);
        e.fIncludePath = path;
        throw;
    }
}

QString TSQLCompiler::ParseMacroText()
{
    // Braces are not expanded here, as they may be placeholders or invocations that are meant for
    // the time of use, not of definition. The body runs to the next double quote and there is no
    // way to write one inside it; a body without a closing quote takes the rest of the text, after
    // which the check for ';' raises.
    SkipBlanks(false);
    fLastIndex = fIndex;
    const int len = int(fSQLStatement.size());
    if (fIndex > len || fSQLStatement.at(fIndex - 1) != u'"') {
        ParseToken();
        RaiseSyntaxError(QStringLiteral("'\"' expected"));
    }
    ++fIndex;
    const int begin = fIndex;
    while (fIndex <= len && fSQLStatement.at(fIndex - 1) != u'"')
        ++fIndex;
    const QString body = fSQLStatement.mid(begin - 1, fIndex - begin);
    if (fIndex <= len)
        ++fIndex;
    return body;
}

// Reads a name, an optional parameter list, the INLINE text and an optional POST text. The inline
// text later takes the place of the invocation, whereas the POST text is put at the end of the
// whole statement text and so is compiled after what stands there now.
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
    // The name must match in upper and lower case, unlike the parameter names inside a macro. The
    // search runs in order of definition, so the first of several macros with one name is the one
    // used.
    for (const auto& m : fMacros)
        if (m->fName == name)
            return m.get();
    return nullptr;
}

void TSQLCompiler::ParseMacroInvocation()
{
    // Counts expansions within a statement, nested or not. It ends a macro whose text invokes
    // itself, which SkipBlanks would otherwise expand without end.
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
                // Arguments are expressions, not raw text: their value is converted to text and
                // then replaces the placeholder. An expression without a result counts as an empty
                // argument, so the number of arguments still agrees.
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
        // Braces around something that is no macro name hold a text expression whose value is
        // inserted. The token is put back so that the evaluator reads the expression from its
        // start, and the state is reset because that token may have been an opening quote.
        UngetToken();
        fParserState = psNormal;
        inl = ParseText();
    }
    ParseSymbol(u'}');
    // Bounds the text at 16777216 characters; macros that double their text at each level would
    // reach huge sizes long before the count of expansions stops them.
    if (fSQLStatement.size() + inl.size() + post.size() > (1 << 24))
        RaiseSyntaxError(QStringLiteral("MACRO invocation nested too deeply"));
    // The braces and what stood between them give way to the inline text, so that a statement
    // read again from its start meets the expansion and not the invocation.
    const int brace = p - 1;
    fSQLStatement = fSQLStatement.left(brace - 1) + inl + fSQLStatement.mid(fIndex - 1) + post;
    // The correction grows by the length removed less the length inserted. In "X{M}Y" the brace is
    // at 2 and reading has reached 5; with "abcd" inserted it changes by 3 - 4 = -1. The Y now
    // stands at 6, and 6 - 1 gives its position 5 in the text as written.
    fMacroCorr += (fIndex - brace) - int(inl.size());
    fIndex = fLastIndex = brace;
    SetFormulaText();
}


// ---------------------------------------------------------------- look-ups

int TSQLCompiler::FindTable(const QString& name)
{
    // Makes a table of the dictionary the current one, with its fields as the current field list.
    // Both are borrowed, hence the shared flags. A previous table that was not shared is deleted,
    // and the old field list is emptied, so a caller that still needs those field pointers has to
    // copy them first. A failed search changes nothing.
    const int i = fHelperDict->TablePosByName(name);
    if (i < 0)
        return -1;
    TDDTable* t = fHelperDict->GetDDTable(i);
    if (!fCurrTableShared)
        delete fCurrTable;
    fCurrTable = t;
    fCurrTableShared = true;
    ClearFields();
    fFields.SetOwnsObjects(false);
    fFieldsShared = true;
    for (int k : fHelperDict->FieldPosOfTable(t->d.Id))
        fFields.Add(fHelperDict->GetDDField(k));
    return i;
}

// Returns the position in the list and not the catalogue id, and makes the field found the current
// one. The comparison is exact, and a failed search leaves the current field as it was.
int TSQLCompiler::FindFieldIn(const QString& name, TTypedList<TRecord>& list)
{
    for (int i = 0; i < list.Count(); ++i)
        if (At<TDDField>(list, i)->GetName() == name) {
            fCurrField = At<TDDField>(list, i);
            return i;
        }
    return -1;
}

int TSQLCompiler::FindField(const QString& name) { return FindFieldIn(name, fFields); }

// With copy set, the attributes of the domain are cloned into fDAttributes under the id of the
// current field, so that the field or a derived domain inherits them. During parsing that id is
// still a list position, which WriteDDF or WriteAttribDDF resolves later.
int TSQLCompiler::FindDomain(const QString& name, bool copy)
{
    for (int i = 0; i < fHelperDict->GetDDDomainCount(); ++i) {
        TDDDomain* d = fHelperDict->GetDDDomain(i);
        if (d->GetName() != name)
            continue;
        fCurrDomain = d;
        if (copy)
            for (int k = 0; k < fHelperDict->GetDDDAttribCount(); ++k) {
                const TDDDAttrib* a = fHelperDict->GetDDDAttrib(k);
                // The reference by which a domain names its own base domain is left out, because
                // ParseTableFieldType adds a reference to this domain itself and a second one
                // would stand beside it.
                if (a->d.Id != d->d.Id || a->d.Type == AttribTypeToChar[atDomain])
                    continue;
                auto* c = new TDDDAttrib;
                c->d = a->d;
                c->d.Id = fCurrField ? fCurrField->d.Id : 0;
                fDAttributes.Add(c);
            }
        return i;
    }
    return -1;
}

// Looks among the long index names of the current table and returns the index number, not the
// position of the record. Indexes that were given no name in their table have no such entry and
// are not found.
int TSQLCompiler::FindIndex(const QString& name)
{
    for (int i = 0; i < fHelperDict->GetDDDIndexCount(); ++i) {
        const TDDDIndex* x = fHelperDict->GetDDDIndex(i);
        if (x->d.File == fCurrTable->d.Id && x->GetName() == name)
            return x->d.Number;
    }
    return -1;
}

// Prepares the n:1 relation from an enumeration field to the table of enumeration values. The
// relation bears the name of the field, by which FixUpRelations finds the field again. While a new
// table is being parsed its id is still 0, so FID is filled in there as well.
void TSQLCompiler::BuildEnumRelation(TDDField* field)
{
    auto* r = new TDDDRelate;
    r->d.FID = fCurrTable->d.Id;
    r->d.PID = int16_t(FEnumTableId);
    r->d.PIndex = 0;
    r->SetName(field->GetName());
    r->SetInversename(fCurrTable->GetName() + u'_' + field->GetName());
    r->d.Kind = rkN1;
    r->d.DeleteCascade = drRestrict;
    fTempRelations.Add(r);
    fCompStates |= csRelationCreate;
}

// The field's own flags attribute among the pending extended attributes, made when missing.
TDDAttrib* TSQLCompiler::FieldFlagsAttrib(int fieldPos)
{
    for (int i = 0; i < fEAttributes.Count(); ++i) {
        TDDAttrib* a = At<TDDAttrib>(fEAttributes, i);
        if (a->d.Id == fieldPos && a->d.Type == AttribTypeToChar[atFlags])
            return a;
    }
    auto* a = new TDDEAttrib;
    a->d.Id = int16_t(fieldPos);
    a->d.Type = AttribTypeToChar[atFlags];
    a->SetBuffer(FlagsContent(0, {}));
    fEAttributes.Add(a);
    return a;
}

void TSQLCompiler::AddIndexName(const QString& name, int number)
{
    // A named index gets two records: a field record of type 255, which carries the short name
    // and, in Offset, the index number, and a TDDDIndex with the full name. The ids set here are
    // list positions; InsertNumbered gives the final ones and puts the prefix in front of the
    // short name.
    auto* entry = new TDDField;
    entry->d.Id = int16_t(fIndexInfos.Count());
    entry->SetName(ShortIndexName(name, number));
    entry->d.DataType = 255;
    entry->d.Offset = int16_t(number);
    fIndexInfos.Add(entry);
    auto* longName = new TDDDIndex;
    longName->d.Id = int16_t(fDIndices.Count());
    longName->d.Number = int16_t(number);
    longName->SetName(name);
    fDIndices.Add(longName);
}

// ---------------------------------------------------------------- CREATE DICTIONARY

void TSQLCompiler::ParseAndCompileDictCreate()
{
    CleanUp();
    ParseKeyword(QStringLiteral("CREATE"));
    ParseKeyword(QStringLiteral("DICTIONARY"));
    ParseKeyword(QStringLiteral("USING"));
    QString folder = ParseText();
    // A relative folder counts from the folder of the script, if that is known. The path is made
    // absolute and given a closing slash, because file names are later appended to it without one.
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
    // The old dictionary is given up only now that the whole statement, including its ';', has
    // been read; a syntax error before this point leaves it in use. The new one is owned by the
    // compiler and is still empty: the catalogue files are made by CompileCatalogue in the writing
    // stage.
    ReleaseHelperDict();
    fHelperDict = THelperDictionary::CreateEmpty(QStringLiteral("DDF"), 0, folder);
    fHDictOwner = true;
    if (onBeforeDictCreate)
        onBeforeDictCreate(this, folder);
    WaitIndicator().Init(0, fSQLStatement.size(), QStringLiteral("Erzeuge Datenbank:"));
}

// ---------------------------------------------------------------- CREATE TABLE

void TSQLCompiler::ParseAndCompileTableCreate()
{
    CleanUp();
    ParseTableHeader();
    {
        // Expressions for field sizes, index options and macros can use the name of the table
        // through this variable. The scope closes behind the ';', so the variable is gone when the
        // table is written.
        TVariableScope vars(fFormula.get());
        vars.AddText(QStringLiteral("__table"), fCurrTable->GetName());
        ParseTableFields();
        ParseTableIndices();
        ParseSymbol(u';');
    }
    fCompStates |= csTableCreate;
    CheckDictionary();
}

void TSQLCompiler::ParseTableHeader()
{
    if (!fCurrTableShared)
        delete fCurrTable;
    fCurrTable = new TDDTable;
    fCurrTableShared = false;
    fCurrTable->SetReserved(QString());
    ParseKeyword(QStringLiteral("CREATE"));
    ParseKeyword(QStringLiteral("TABLE"));
    fCurrTable->SetName(ParseSSQLIdentifier());
    ParseKeyword(QStringLiteral("USING"));
    fCurrTable->SetLocation(ParseFilename());
    uint8_t& flags = fCurrTable->d.Flags;
    for (;;) {
        const QString opt = ParseUpToken();
        if (opt == QLatin1String("(") || opt.isEmpty()) {
            // The opening parenthesis is put back because ParseTableFields tests for it itself.
            // The end of the text also ends the options and leaves the message to the check for
            // ';'.
            UngetToken();
            break;
        }
        if (opt == QLatin1String("DCOMPRESS"))
            flags |= 0x08;
        else if (opt == QLatin1String("PAGESIZE")) {
            const int32_t n = ParseInt();
            if (n < 0 || n > 65535)
                throw ERangeError(QStringLiteral("Range check error"));
            // Accepts multiples of 512 up to 4096: 1024 passes, 1000 does not. The value 0 passes
            // as well and is the same as giving no size if that is how the field of fTableInfo
            // starts out.
            if (n % 512 != 0 || n > 4096)
                RaiseSyntaxError(QStringLiteral("Invalid pagesize"));
            fTableInfo.pageSize = uint16_t(n);
        } else if (opt == QLatin1String("PREALLOCATE")) {
            const int32_t n = ParseInt();
            if (n < 0 || n > 65535)
                throw ERangeError(QStringLiteral("Range check error"));
            if (n < 1)
                RaiseSyntaxError(QStringLiteral("Invalid preallocation"));
            fTableInfo.preAllocation = uint16_t(n);
            flags |= 0x04;
        } else if (opt == QLatin1String("THRESHOLD")) {
            const int32_t n = ParseInt();
            if (n < 1 || n > 3)
                RaiseSyntaxError(QStringLiteral("Invalid threshold"));
            // The value goes into the two highest bits of the flags: 1 gives 0x40, 2 gives 0x80
            // and 3 gives 0xC0. The lower bits set by other options are not affected.
            flags = uint8_t(flags + n * 64);
        } else if (opt == QLatin1String("OWNER")) {
            // Engine owner names hold at most 8 characters; a longer one is refused.
            const QString owner = ParseText();
            if (owner.size() > 8)
                RaiseSyntaxError(QStringLiteral("Invalid owner"));
            // Padded with NULs to 9 characters, so MakeTable can read the first 8 by index without
            // asking for the length. The name "abc" is followed by 6 NULs; the string is thus
            // non-empty as soon as the OWNER option was given.
            fTableInfo.ownerName = (owner + QString(9, QChar(0))).left(9);
        } else if (opt == QLatin1String("OWNERACCESS")) {
            const QString mode = ParseUpToken();
            if (mode == QLatin1String("NO"))
                fTableInfo.ownerAccess = 0;
            else if (mode == QLatin1String("READ"))
                fTableInfo.ownerAccess = 1;
            else if (mode == QLatin1String("NOENCRYPT"))
                fTableInfo.ownerAccess = 2;
            else if (mode == QLatin1String("READENCRYPT"))
                fTableInfo.ownerAccess = 3;
            else {
                // A mode that is none of the four words is read again as a number. Here only 1 to
                // 3 are accepted; the mode 0 has to be written as NO.
                UngetToken();
                const int32_t n = ParseInt();
                if (n < -128 || n > 127)
                    throw ERangeError(QStringLiteral("Range check error"));
                if (n < 1 || n > 3)
                    RaiseSyntaxError(QStringLiteral("Invalid owneraccess"));
                fTableInfo.ownerAccess = int8_t(n);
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
    ResetList(fDAttributes);
    if (ParseToken() != QLatin1String("(")) {
        UngetToken();
        return;
    }
    QString pkName;
    if (ParseUpToken() == QLatin1String("PRIMARY")) {
        ParseKeyword(QStringLiteral("KEY"));
        ParseSymbol(u'(');
        const QString first = ParseToken();
        // Whether the first word names the key or is already its first field shows only at the ':'
        // behind it. That takes two tokens, more than UngetToken can return, so the start of the
        // first one is remembered.
        const int firstStart = fLastIndex, firstEnd = fIndex;
        if (ParseToken() == QLatin1String(":")) {
            if (!IsValidOPIdentifier(first)) {
                fLastIndex = firstStart;
                fIndex = firstEnd;
                RaiseSyntaxError(Quoted(first) + QStringLiteral(" is not a valid identifier"));
            }
            pkName = first;
            AddIndexName(pkName, 0);
            // Only the names of the key fields can be kept here, as the fields themselves are
            // declared further on; the end of this method resolves them to positions.
            fPKFixup.append(ParseSSQLIdentifier());
        } else {
            fIndex = firstStart;
            fPKFixup.append(ParseSSQLIdentifier());
        }
        for (;;) {
            if (ParseListEnd())
                break;
            fPKFixup.append(ParseSSQLIdentifier());
        }
        ParseSymbol(u',');
    } else
        UngetToken();

    int offset = 0;
    for (;;) {
        const int nameStart = fIndex;
        if (fCompStates & csVarLenField) {
            // The token is read just so that the message marks the field that may not follow. NOTE
            // and LVAR fields have to come last, since they have no fixed end from which a further
            // field could be placed.
            ParseToken();
            RaiseSyntaxError(QStringLiteral("No fields after 'NOTE' and 'LVAR' allowed"));
        }
        fIndex = nameStart;
        auto* field = new TDDField;
        // The field goes into the list before its declaration is read, so the list frees it if a
        // syntax error follows. Its position also serves as its id until WriteDDF assigns the
        // catalogue id, and attributes refer to it by that position.
        const int pos = fFields.Add(field);
        field->d.Id = int16_t(pos);
        fCurrField = field;
        const QString name = ParseSSQLIdentifier();
        field->SetName(name);
        field->d.Offset = int16_t(offset);
        int arrayCount = 0;
        const int relationsBefore = fTempRelations.Count();
        {
            TVariableScope vars(fFormula.get());
            vars.AddText(QStringLiteral("__field"), name);
            ParseTableFieldType(field);
            if (field->d.DataType == 12 || field->d.DataType == 13) {
                fCompStates |= csVarLenField;
                fCurrTable->d.Flags |= 0x01;
            }
            QString t = ParseToken();
            if (!(fCompStates & csVarLenField) && t == QLatin1String("[")) {
                arrayCount = ParseInt();
                ParseSymbol(u']');
                // The array mark is added to whatever flags the field already has, and its
                // suffixes are carried along, because SetBuffer replaces the whole content. The
                // mark is set for a count of 1 as well, although the field then stays single.
                TDDAttrib* fa = FieldFlagsAttrib(pos);
                fa->SetBuffer(FlagsContent(FlagWord(fa) | AttribFlag(afArray), SuffixPart(fa)));
                t = ParseToken();
            }
            if (t.toUpper() == QLatin1String("CASE")) {
                field->d.Flags |= 1;
                t = ParseToken();
            }
            if (t == QLatin1String("(")) {
                TDDAttrib* fa = FieldFlagsAttrib(pos);
                QByteArray sfx;
                const uint16_t word = FlagWord(fa) | ParseSetFlags(sfx);
                fa->SetBuffer(FlagsContent(word, sfx));
                ParseSymbol(u')');
            } else
                UngetToken();
        }
        if (arrayCount > 1) {
            // Computed in 64 bits, so that a huge count cannot overflow before it is compared. The
            // limit of 32767 comes from the 16-bit offset of a field record.
            if (int64_t(offset) + int64_t(arrayCount) * field->d.Size > 32767)
                throw ERangeError(QStringLiteral("Range check error"));
            const int tilde = int(name.indexOf(u'~'));
            auto elementName = [&](int k) {
                QString n = name;
                // The number replaces the first '~' in the name or, without one, goes to its end:
                // "A~B" with 3 elements gives A1B, A2B and A3B, while "P" gives P1, P2 and P3. At
                // offset 10 and size 4 these start at 10, 14 and 18, and the next field starts at
                // 22.
                if (tilde >= 0)
                    n.replace(tilde, 1, QString::number(k));
                else
                    n += QString::number(k);
                return n;
            };
            // The further elements share the first one's attributes (its domain reference and flags).
            std::vector<TDDAttrib*> own;
            // The attributes are gathered before the elements are made, because the loop below
            // appends copies to these same lists and must not meet its own copies while going
            // through them.
            for (TTypedList<TRecord>* l : {&fAttributes, &fEAttributes})
                for (int i = 0; i < l->Count(); ++i)
                    if (At<TDDAttrib>(*l, i)->d.Id == pos)
                        own.push_back(At<TDDAttrib>(*l, i));
            offset += field->d.Size;
            for (int k = 2; k <= arrayCount; ++k) {
                auto* element = new TDDField;
                element->d = field->d;
                const int ep = fFields.Add(element);
                element->d.Id = int16_t(ep);
                element->SetName(elementName(k));
                element->d.Offset = int16_t(offset);
                for (TDDAttrib* a : own) {
                    TDDAttrib* c = dynamic_cast<TDDEAttrib*>(a) ? new TDDEAttrib : new TDDAttrib;
                    c->d = a->d;
                    c->d.Id = int16_t(ep);
                    (dynamic_cast<TDDEAttrib*>(a) ? fEAttributes : fAttributes).Add(c);
                }
                offset += field->d.Size;
            }
            field->SetName(elementName(1));
            // The first element's enumeration relation was made under the bare name.
            for (int i = relationsBefore; i < fTempRelations.Count(); ++i) {
                auto* r = At<TDDDRelate>(fTempRelations, i);
                r->SetName(field->GetName());
                r->SetInversename(fCurrTable->GetName() + u'_' + field->GetName());
            }
        } else if (!(fCompStates & csVarLenField)) {
            // A fixed field moves the offset on by its size; a NOTE or LVAR field does not, so its
            // offset also gives the length of the fixed part in front of it.
            if (offset + field->d.Size > 32767)
                throw ERangeError(QStringLiteral("Range check error"));
            offset += field->d.Size;
        }
        const QString t = ParseToken();
        if (t == QLatin1String(","))
            continue;
        if (t != QLatin1String(")"))
            RaiseSyntaxError(QStringLiteral("')' expected"));
        break;
    }
    fCompStates &= ~csVarLenField;
    fNewOffset = int16_t(offset);

    // The primary key is index 0, unique and not modifiable, in the order given.
    for (int j = 0; j < fPKFixup.size(); ++j) {
        auto* seg = new TDDIndexEx;
        seg->d.Number = 0;
        seg->d.Part = int16_t(j);
        // All segments but the last carry the mark that another one follows: of three key fields,
        // parts 0 and 1 have it and part 2 has not.
        seg->d.Flags = int16_t(kfExtType | (j + 1 < fPKFixup.size() ? kfSegmented : 0));
        // The value -1 is a placeholder and not a null value itself: MakeTable replaces it by 0x20
        // for fields of type 0 and by 0 for others.
        seg->fNullValue = -1;
        seg->fNamed = !pkName.isEmpty();
        seg->fPrimary = true;
        fIndices.Add(seg);
        const int f = FindField(fPKFixup[j]);
        if (f < 0) {
            fLastIndex = fIndex;
            RaiseSyntaxError(QStringLiteral("Primary key field %1 does not exist").arg(Quoted(fPKFixup[j])));
        }
        seg->d.Field = int16_t(f);
    }
}

// Fills type and size of a field from a type word or from a domain. It also serves the definition
// of domains: then csDomainType is set, field is a temporary one, and the attributes go to the
// list for domains.
void TSQLCompiler::ParseTableFieldType(TDDField* field)
{
    CheckDictionary();
    const QString word = ParseUpToken();
    for (const TTypeWord& tw : TypeWords) {
        if (word != QLatin1String(tw.word))
            continue;
        field->d.DataType = tw.dataType;
        if (tw.fixedSize)
            field->d.Size = int16_t(tw.fixedSize);
        else {
            int n = ParseTableFieldSize(tw.dataType);
            if (tw.dataType == 25 || tw.dataType == 26) {
                // The number in NCHAR and NVARCHAR counts characters of two bytes, while the
                // catalogue stores bytes: NCHAR(10) has size 20.
                n *= 2;
                if (n > 32767)
                    throw ERangeError(QStringLiteral("Range check error"));
            }
            field->d.Size = int16_t(n);
        }
        return;
    }
    UngetToken();
    const QString name = ParseSSQLIdentifier();
    TDDDomain* saved = fCurrDomain;
    // Remembers where the attributes copied by FindDomain begin, so that the loop at the end looks
    // at those of this field and not at those of earlier ones.
    const int copiedFrom = fDAttributes.Count();
    const int d = FindDomain(name, true);
    if (d < 0)
        RaiseSyntaxError(QStringLiteral("Unknown field type or domain"));
    const TDDDomain* dom = fHelperDict->GetDDDomain(d);
    field->d.DataType = dom->d.DataType;
    field->d.Size = dom->d.Size;
    field->d.Dec = dom->d.Dec;
    field->d.Flags = dom->d.Flags;
    TDDAttrib* ref = (fCompStates & csDomainType) ? static_cast<TDDAttrib*>(new TDDDAttrib) : new TDDEAttrib;
    ref->d.Id = field->d.Id;
    ref->d.Type = AttribTypeToChar[atDomain];
    QByteArray content;
    // The domain id is stored as two bytes, low one first, and a NUL: id 300 gives 2C 01 00.
    content.append(char(dom->d.Id & 0xFF)).append(char((dom->d.Id >> 8) & 0xFF)).append('\0');
    ref->SetBuffer(content);
    ((fCompStates & csDomainType) ? fDAttributes : fEAttributes).Add(ref);
    // A field whose domain is an enumeration by id needs its own relation to the enumeration
    // table. For a new domain none is made, since there is no table yet that could hold the
    // foreign key.
    if (!(fCompStates & csDomainType))
        for (int i = copiedFrom; i < fDAttributes.Count(); ++i)
            if (At<TDDAttrib>(fDAttributes, i)->d.Type == AttribTypeToChar[atEnumID])
                BuildEnumRelation(field);
    fCurrDomain = saved;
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


// Reads flags separated by commas and joins them into one word, so repeating a flag does no harm.
// Several words may mean the same bits: RESERVED equals NOREAD and NOWRITE together. The token
// that ends the list is put back for the caller.
uint16_t TSQLCompiler::ParseSetFlags(QByteArray& suffixes)
{
    uint16_t flags = 0;
    for (;;) {
        const QString w = ParseUpToken();
        if (w == QLatin1String("NOTNULL"))
            flags |= AttribFlag(afNotNull);
        else if (w == QLatin1String("NOT")) {
            ParseKeyword(QStringLiteral("NULL"));
            flags |= AttribFlag(afNotNull);
        } else if (w == QLatin1String("NOREAD"))
            flags |= AttribFlag(afNoRead);
        else if (w == QLatin1String("NOWRITE"))
            flags |= AttribFlag(afNoWrite);
        else if (w == QLatin1String("NO")) {
            const QString a = ParseUpToken();
            if (a == QLatin1String("READ"))
                flags |= AttribFlag(afNoRead);
            else if (a == QLatin1String("WRITE"))
                flags |= AttribFlag(afNoWrite);
            else
                RaiseSyntaxError(QStringLiteral("Unknown access specifier"));
        } else if (w == QLatin1String("RESERVED"))
            flags |= AttribFlag(afNoRead) | AttribFlag(afNoWrite);
        else if (w == QLatin1String("HIDDEN"))
            flags |= AttribFlag(afHidden);
        else if (w == QLatin1String("INIT"))
            flags |= AttribFlag(afInit);
        else if (w == QLatin1String("SFX")) {
            flags |= AttribFlag(afSFX);
            // The suffix is read without changing its case, unlike the flag words, and is closed
            // with a NUL so that several SFX entries can follow each other in one buffer.
            suffixes += StrToAnsi(ParseToken());
            suffixes += '\0';
        } else if (w == QLatin1String("USER"))
            flags |= AttribFlag(afUser);
        else if (w == QLatin1String("UPCASE"))
            flags |= AttribFlag(afUpCase);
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
    // Number 0 belongs to the primary key if there is one. With a primary key, "a SEG, b, c" gives
    // index 1 with a as part 0 and b as part 1, and index 2 with c alone. Without a key the same
    // list starts at 0.
    int next = fPKFixup.isEmpty() ? 0 : 1;
    if (ParseUpToken() != QLatin1String("WITH")) {
        UngetToken();
        return;
    }
    ParseKeyword(QStringLiteral("INDEX"));
    ParseSymbol(u'(');
    int part = 0;
    bool named = false;
    for (;;) {
        QString fieldName;
        // Only the first segment may have a name in front; it holds for the whole index, which is
        // why named keeps its value until the last segment has been read.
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
                AddIndexName(first, next);
                fieldName = ParseSSQLIdentifier();
            } else {
                UngetToken();
                // Two tokens have been read to look for the ':', so the position goes back to the
                // first of them, which is then checked as a field name.
                fIndex = firstStart;
                named = false;
                fieldName = ParseSSQLIdentifier();
            }
        } else
            fieldName = ParseSSQLIdentifier();
        // The key number travels in a single byte of the key specification, so 255 is the highest
        // number.
        if (next > 255)
            throw ERangeError(QStringLiteral("Range check error"));
        auto* seg = new TDDIndexEx;
        fIndices.Add(seg);
        seg->d.Number = int16_t(next);
        seg->d.Part = int16_t(part);
        seg->d.Flags = kfExtType;
        seg->fNullValue = 0;
        seg->fNamed = named;
        const int f = FindField(fieldName);
        if (f < 0)
            RaiseSyntaxError(QStringLiteral("Key field %1 does not exist").arg(Quoted(fieldName)));
        seg->d.Field = int16_t(f);
        ParseTableIndexOptions(seg);
        // ParseTableIndexOptions reports through this state bit whether SEG was given. If so, the
        // next field is a further part of the same index; otherwise the next one opens a new
        // index.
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
    // The last segment announced another one, but the list is at its end. The token is read so
    // that the message marks the place where the comma was expected.
    if (fCompStates & csSegmentedIndex) {
        ParseToken();
        RaiseSyntaxError(QStringLiteral("',' expected, segmented index must be completed"));
    }
    ParseSymbol(u')');
}

void TSQLCompiler::ParseTableIndexOptions(TDDIndexEx* seg)
{
    // An index admits duplicates unless UNIQUE takes that bit away again; the primary key, built
    // elsewhere, starts without it. The segment bit in fCompStates is cleared first because it
    // still holds the answer for the previous field.
    uint16_t flags = uint16_t(seg->d.Flags) | kfDuplicates;
    fCompStates &= ~csSegmentedIndex;
    for (;;) {
        const QString o = ParseUpToken();
        if (o.isEmpty() || o == QLatin1String(",") || o == QLatin1String(")")) {
            UngetToken();
            break;
        }
        if (o == QLatin1String("DESC"))
            flags |= kfDescending;
        else if (o == QLatin1String("NULL")) {
            flags |= kfNullKey;
            seg->fNullValue = ParseTableIndexNullValue();
        } else if (o == QLatin1String("ANYNULL")) {
            flags |= kfAnyNull;
            seg->fNullValue = ParseTableIndexNullValue();
        } else if (o == QLatin1String("CASE"))
            flags |= kfCaseInsensitive;
        else if (o == QLatin1String("SEG")) {
            flags |= kfSegmented;
            fCompStates |= csSegmentedIndex;
        } else if (o == QLatin1String("UNIQUE"))
            flags &= ~kfDuplicates;
        else if (o == QLatin1String("MOD"))
            flags |= kfModifiable;
        else {
            seg->d.Flags = int16_t(flags);
            RaiseSyntaxError(QStringLiteral("Unknown index option"));
        }
    }
    seg->d.Flags = int16_t(flags);
}

int TSQLCompiler::ParseTableIndexNullValue()
{
    // The value in parentheses is optional and counts as 0 when left out. It has to fit the single
    // byte that the key specification has for it.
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
    // Reads SET, optionally DOMAIN, the kind of attribute, the target and the values, and leaves
    // one pending attribute. The target must already be in the dictionary, so its real id is
    // entered at once, in contrast to the attributes that arise inside CREATE TABLE.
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
    static const QHash<QString, TAttribType> kinds = {
        {QStringLiteral("CHAR"), atChar},       {QStringLiteral("DEFAULT"), atDefault},
        {QStringLiteral("MASK"), atMask},       {QStringLiteral("RANGE"), atRange},
        {QStringLiteral("VALUES"), atValues},   {QStringLiteral("FORMAT"), atFormat},
        {QStringLiteral("NULL"), atNull},       {QStringLiteral("FLAGS"), atFlags},
        {QStringLiteral("ENUMERATION"), atEnumeration}, {QStringLiteral("ENUMID"), atEnumID},
    };
    if (!kinds.contains(kind))
        RaiseSyntaxError(QStringLiteral("Unknown set option"));
    const TAttribType k = kinds.value(kind);
    int32_t base = 0;
    // An enumeration by id has its base number in front of the target. The entries are numbered on
    // from there: base 100 with three entries gives the ids 100, 101 and 102.
    if (k == atEnumID) {
        base = ParseInt();
        if (base <= 0)
            RaiseSyntaxError(QStringLiteral("Base EnumID must be greater than zero"));
    }
    int16_t targetId = 0;
    uint8_t targetType = 0;
    int16_t targetSize = 0;
    TDDField* targetField = nullptr;
    if (isDomain) {
        const QString name = ParseToken();
        if (FindDomain(name, false) < 0)
            RaiseSyntaxError(QStringLiteral("Domain %1 does not exist").arg(Quoted(name)));
        targetId = fCurrDomain->d.Id;
        targetType = fCurrDomain->d.DataType;
        targetSize = fCurrDomain->d.Size;
    } else {
        const QString tname = ParseToken();
        if (FindTable(tname) < 0)
            RaiseSyntaxError(QStringLiteral("Table %1 does not exist").arg(Quoted(tname)));
        ParseSymbol(u'.');
        const QString fname = ParseToken();
        if (FindField(fname) < 0)
            RaiseSyntaxError(QStringLiteral("Field %1 does not exist").arg(Quoted(fname)));
        targetField = fCurrField;
        targetId = targetField->d.Id;
        targetType = targetField->d.DataType;
        targetSize = targetField->d.Size;
    }
    // The type must fit the stored value: the position in the list fits one byte, while ids
    // counted from a base need the 4-byte integer of the enumeration rows.
    if (k == atEnumeration && !(targetType == 1 && targetSize == 1))
        RaiseSyntaxError(QStringLiteral("Enumeration attribute only for fields of INTEGER(1)"));
    if (k == atEnumID && !(targetType == 1 && targetSize == 4))
        RaiseSyntaxError(QStringLiteral("EnumID attribute only for fields of INTEGER(4)"));

    // The identifiers of an enumeration the target already has are integers in the values.
    TVariableScope vars(fFormula.get());
    {
        const char e1 = AttribTypeToChar[atEnumeration], e2 = AttribTypeToChar[atEnumID];
        const TDDAttrib* known = nullptr;
        const int n = isDomain ? fHelperDict->GetDDDAttribCount() : fHelperDict->GetDDEAttribCount();
        for (int i = 0; i < n && !known; ++i) {
            const TDDAttrib* a = isDomain ? static_cast<const TDDAttrib*>(fHelperDict->GetDDDAttrib(i))
                                          : fHelperDict->GetDDEAttrib(i);
            if (a->d.Id == targetId && (a->d.Type == e1 || a->d.Type == e2))
                known = a;
        }
        if (known) {
            std::unique_ptr<TAttrib> obj(known->CreateAttrib());
            if (auto* tokens = dynamic_cast<TTokenAttrib*>(obj.get()))
                for (int i = 0; i < tokens->fTokens.size(); i += 2)
                    vars.AddInt(tokens->fTokens[i], i / 2);
        }
    }
    ParseSymbol(u'=');

    QByteArray content;
    auto add = [&](const QString& s) {
        content += StrToAnsi(s);
        content += '\0';
    };
    std::vector<std::unique_ptr<TDDEnum>> enums;
    switch (k) {
    case atChar:
        for (;;) {
            const QString c = ParseTextOrWord();
            if (c.size() != 1)
                RaiseSyntaxError(QStringLiteral("Invalid char-value"));
            // Single characters follow each other directly, and a NUL between two of them marks a
            // range. The list 'a'~'z','0' is stored as a, NUL, z, 0 and the closing NUL.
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
    case atDefault:
    case atNull:
        add(ParseValue());
        break;
    case atMask:
    case atFormat:
        add(ParseText());
        break;
    case atRange:
        for (;;) {
            // Both ends of a range are stored as separate texts, so 1~5,8~9 becomes the four
            // entries 1, 5, 8 and 9. The list therefore has an even number of entries.
            add(ParseTextOrWord());
            ParseSymbol(u'~');
            add(ParseTextOrWord());
            if (ParseToken() != QLatin1String(",")) {
                UngetToken();
                break;
            }
        }
        break;
    case atValues:
        for (;;) {
            add(ParseTextOrWord());
            if (ParseToken() != QLatin1String(",")) {
                UngetToken();
                break;
            }
        }
        break;
    case atEnumeration:
    case atEnumID:
        for (;;) {
            const QString id = ParseOPIdentifier();
            ParseSymbol(u':');
            const QString text = ParseTextOrWord();
            add(id);
            add(text);
            if (k == atEnumID) {
                // The short text is optional, but an entry is stored for it in either case, so
                // that each value takes up exactly three entries. The base number follows as the
                // last entry behind all values.
                QString shortText;
                if (ParseToken() == QLatin1String(":"))
                    shortText = ParseTextOrWord();
                else
                    UngetToken();
                add(shortText);
                auto e = std::make_unique<TDDEnum>();
                // Besides the attribute each value becomes a row of its own in the enumeration
                // table. The rows wait in a local vector and go to fEnums once the whole statement
                // has been read.
                e->d.Id = base + int32_t(enums.size());
                e->d.Base = base;
                e->SetText(text);
                e->SetShort(shortText);
                enums.push_back(std::move(e));
            }
            if (ParseToken() != QLatin1String(",")) {
                UngetToken();
                break;
            }
        }
        if (k == atEnumID)
            add(QString::number(base));
        break;
    case atFlags: {
        QByteArray sfx;
        content = FlagsContent(ParseSetFlags(sfx), sfx);
        break;
    }
    default:
        break;
    }
    ParseSymbol(u';');
    fCompStates |= csSetAttrib;
    // The class decides into which catalogue file the attribute goes: domain attributes, the
    // standard kinds, or the extended ones. IsStandardKind makes the same choice when WriteDDF
    // turns domain attributes into field attributes, so the two have to agree.
    TDDAttrib* attr = isDomain ? static_cast<TDDAttrib*>(new TDDDAttrib)
                      : (k == atChar || k == atDefault || k == atMask || k == atRange || k == atValues)
                          ? new TDDAttrib
                          : new TDDEAttrib;
    attr->d.Id = targetId;
    attr->d.Type = AttribTypeToChar[k];
    attr->SetBuffer(content);
    (isDomain ? fDAttributes : dynamic_cast<TDDEAttrib*>(attr) ? fEAttributes : fAttributes).Add(attr);
    for (auto& e : enums)
        fEnums.Add(e.release());
    // For a domain no relation is made here; ParseTableFieldType makes it for each field that uses
    // the domain.
    if (k == atEnumID && targetField)
        BuildEnumRelation(targetField);
}

void TSQLCompiler::ParseSetDomainType()
{
    auto* domain = new TDDDomain;
    // The id is the position in fDomains for now. The attributes of the domain carry the same
    // number and are turned to the real id by WriteAttribDDF after the domain has been stored.
    domain->d.Id = int16_t(fDomains.Add(domain));
    fCurrDomain = domain;
    domain->SetName(ParseSSQLIdentifier());
    ParseSymbol(u'=');
    TDDField temp;
    temp.d.Id = domain->d.Id;
    TDDField* savedField = fCurrField;
    // FindDomain gives copied attributes the id of the current field. With the temporary field in
    // that place, which has the id of the new domain, the attributes inherited from a base domain
    // end up with this domain.
    fCurrField = &temp;
    fCompStates |= csDomainType;
    try {
        ParseTableFieldType(&temp);
    } catch (...) {
        // The temporary field lives on the stack, so fCurrField must not go on pointing to it
        // after an exception, and the bit must not send the attributes of later fields to the
        // domain list.
        fCompStates &= ~csDomainType;
        fCurrField = savedField;
        throw;
    }
    fCompStates &= ~csDomainType;
    fCurrField = savedField;
    fCurrDomain = domain;
    domain->d.DataType = temp.d.DataType;
    domain->d.Size = temp.d.Size;
    domain->d.Dec = temp.d.Dec;
    domain->d.Flags = temp.d.Flags;
    QString t = ParseToken();
    if (t.toUpper() == QLatin1String("CASE")) {
        domain->d.Flags |= 1;
        t = ParseToken();
    }
    QString typeDef;
    if (t == QLatin1String(":")) {
        typeDef = ParseText().left(200);
        t = ParseToken();
    }
    domain->SetOPTypeDef(typeDef);
    if (t != QLatin1String(";"))
        RaiseSyntaxError(QStringLiteral("';' expected"));
    fCompStates |= csSetAttrib;
}

// ---------------------------------------------------------------- CREATE FOREIGN KEY

void TSQLCompiler::ParseAndCompileRelationCreate()
{
    // Reads the relation, checks it against the dictionary and prepares the index of the foreign
    // key. At the end the foreign table is current and fFields holds only the key fields; the
    // writing stage reads the index segments as positions in that shorter list.
    CheckDictionary();
    CleanUp();
    ParseKeyword(QStringLiteral("CREATE"));
    ParseKeyword(QStringLiteral("FOREIGN"));
    ParseKeyword(QStringLiteral("KEY"));
    auto* rel = new TDDDRelate;
    fRelations.Add(rel);
    fCurrRelate = rel;
    QString name = ParseOPIdentifier();
    QString inverseName;
    // With a ':' the first name is the inverse name and the relation's own name follows it.
    // Without one, the inverse name is made of the foreign table and the relation name, as in
    // Orders_customer.
    if (ParseToken() == QLatin1String(":")) {
        inverseName = name;
        name = ParseOPIdentifier();
    } else
        UngetToken();
    const QString foreignName = ParseSSQLIdentifier();
    if (FindTable(foreignName) < 0)
        RaiseSyntaxError(QStringLiteral("Table %1 does not exist").arg(Quoted(foreignName)));
    TDDTable* foreign = fCurrTable;
    // The pointers are copied because the search for the primary table empties the current field
    // list. They stay valid, as the records belong to the dictionary.
    std::vector<TDDField*> foreignFields;
    for (int i = 0; i < fFields.Count(); ++i)
        foreignFields.push_back(At<TDDField>(fFields, i));
    auto findIn = [](const std::vector<TDDField*>& fields, const QString& n) -> TDDField* {
        for (TDDField* f : fields)
            if (f->GetName() == n)
                return f;
        return nullptr;
    };
    if (inverseName.isEmpty())
        inverseName = foreignName + u'_' + name;
    rel->SetName(name);
    rel->SetInversename(inverseName);
    if (findIn(foreignFields, name))
        RaiseSyntaxError(QStringLiteral("Field for foreign key name %1 already exists").arg(Quoted(name)));
    rel->d.FID = foreign->d.Id;
    std::vector<TDDField*> keyFields;
    ParseSymbol(u'(');
    for (;;) {
        const QString f = ParseSSQLIdentifier();
        TDDField* kf = findIn(foreignFields, f);
        if (!kf)
            RaiseSyntaxError(QStringLiteral("Field %1 does not exist").arg(Quoted(f)));
        keyFields.push_back(kf);
        if (ParseListEnd())
            break;
    }
    ParseKeyword(QStringLiteral("REFERENCES"));
    const QString primaryName = ParseSSQLIdentifier();
    if (FindTable(primaryName) < 0)
        RaiseSyntaxError(QStringLiteral("Table %1 does not exist").arg(Quoted(primaryName)));
    TDDTable* primary = fCurrTable;
    std::vector<TDDField*> primaryFields;
    for (int i = 0; i < fFields.Count(); ++i)
        primaryFields.push_back(At<TDDField>(fFields, i));
    rel->d.PID = primary->d.Id;
    // An index named here replaces the primary key, number 0, as the target of the relation.
    // FindIndex searches the current table, which at this point is the primary one.
    if (ParseToken() == QLatin1String("(")) {
        const QString idx = ParseSSQLIdentifier();
        const int number = FindIndex(idx);
        if (number < 0)
            RaiseSyntaxError(QStringLiteral("Index %1 does not exist").arg(Quoted(idx)));
        rel->d.PIndex = int16_t(number);
        ParseSymbol(u')');
    } else
        UngetToken();
    ParseKeyword(QStringLiteral("AS"));
    bool optimized = false;
    const QString c1 = ParseUpToken();
    if (c1 == QLatin1String("UNSAFE"))
        rel->d.Kind = rkUnsafe;
    else {
        if (c1 != QLatin1String("C") && c1 != QLatin1String("1") && c1 != QLatin1String("N"))
            RaiseSyntaxError(QStringLiteral("'c', '1' or 'n' cardinal expected"));
        ParseSymbol(u':');
        const QString c2 = ParseUpToken();
        if (c2 != QLatin1String("C") && c2 != QLatin1String("1"))
            RaiseSyntaxError(QStringLiteral("'c' or '1' cardinal expected"));
        const int first = c1 == QLatin1String("C") ? 0 : c1 == QLatin1String("1") ? 1 : 2;
        // The kind is computed from both sides: c, 1 and n count 0, 1 and 2 in front, c and 1
        // count 0 and 1 behind. So n:1 gives 2 * 2 + 1 = 5 and 1:c gives 2.
        rel->d.Kind = uint8_t(first * 2 + (c2 == QLatin1String("1") ? 1 : 0));
        if (rel->d.PIndex != 0)
            RaiseSyntaxError(QStringLiteral("Non primary relations only as 'UNSAFE' allowed"));
        if (ParseUpToken() == QLatin1String("OPTIMIZED"))
            optimized = true;
        else
            UngetToken();
        bool updateDone = false, deleteDone = false;
        while (ParseUpToken() == QLatin1String("ON")) {
            const QString ev = ParseUpToken();
            if (ev != QLatin1String("UPDATE") && ev != QLatin1String("DELETE"))
                RaiseSyntaxError(QStringLiteral("'UPDATE' or 'DELETE' expected"));
            const bool isUpdate = ev == QLatin1String("UPDATE");
            // Each of the two events may have one rule, in any order. For UPDATE only RESTRICT is
            // accepted and nothing is stored; the rule for DELETE goes into the relation.
            if (isUpdate ? updateDone : deleteDone)
                RaiseSyntaxError(QStringLiteral("'UPDATE' or 'DELETE' rule already defined"));
            (isUpdate ? updateDone : deleteDone) = true;
            const QString rule = ParseUpToken();
            uint8_t dr = drRestrict;
            if (rule == QLatin1String("RESTRICT"))
                dr = drRestrict;
            else if (rule == QLatin1String("CASCADE")) {
                if (isUpdate)
                    RaiseSyntaxError(QStringLiteral("'CASCADE' for update rule not allowed"));
                dr = drCascade;
            } else if (rule == QLatin1String("SET")) {
                const QString w = ParseUpToken();
                if (w == QLatin1String("TO"))
                    dr = drNullify;
                else if (w == QLatin1String("FK")) {
                    ParseKeyword(QStringLiteral("TO"));
                    dr = drNullifyFK;
                } else
                    RaiseSyntaxError(QStringLiteral("'FK' or 'TO' keyword expected"));
                ParseKeyword(QStringLiteral("NULL"));
                if (isUpdate)
                    RaiseSyntaxError(QStringLiteral("'SET TO NULL' for update rule not allowed"));
            } else
                RaiseSyntaxError(QStringLiteral("'RESTRICT', 'CASCADE' or 'NULLIFY' expected"));
            if (!isUpdate)
                rel->d.DeleteCascade = dr;
        }
        // The loop ended on a word that is not ON; it belongs to what follows, DENORMALIZE or the
        // ';'.
        UngetToken();
    }
    if (ParseUpToken() == QLatin1String("DENORMALIZE")) {
        ParseSymbol(u'(');
        int pairs = 0;
        for (;;) {
            const QString ff = ParseToken();
            const TDDField* a = findIn(foreignFields, ff);
            if (!a)
                RaiseSyntaxError(QStringLiteral("Foreign field %1 does not exist").arg(Quoted(ff)));
            ParseSymbol(u':');
            // The sign ':=' arrives as two tokens, because both characters are separators. Blanks
            // between them are therefore accepted too.
            ParseSymbol(u'=');
            const QString pf = ParseToken();
            const TDDField* b = findIn(primaryFields, pf);
            if (!b)
                RaiseSyntaxError(QStringLiteral("Primary field %1 does not exist").arg(Quoted(pf)));
            // The foreign field holds a copy of the primary one, so type, size and decimals must
            // be the same. The relation record takes up to 20 such pairs.
            if (a->d.DataType != b->d.DataType || a->d.Size != b->d.Size || a->d.Dec != b->d.Dec)
                RaiseSyntaxError(
                    QStringLiteral("Foreign field %1 and primary field %2 do not match").arg(Quoted(ff), Quoted(pf)));
            if (pairs >= 20)
                RaiseSyntaxError(QStringLiteral("Too many denormalizations"));
            rel->SetDenLeftId(pairs, a->d.Id);
            rel->SetDenRightId(pairs, b->d.Id);
            ++pairs;
            if (ParseListEnd())
                break;
        }
    } else
        UngetToken();
    ParseSymbol(u';');

    // The key fields are the current field list from here on.
    ClearFields();
    fFields.SetOwnsObjects(false);
    fFieldsShared = true;
    for (TDDField* f : keyFields)
        fFields.Add(f);

    // The key fields must match the referenced index segment by segment.
    const int keyCount = int(keyFields.size());
    int indexSegs = 0;
    const QList<int>& primarySegs = fHelperDict->IndexPosOfTable(primary->d.Id);
    for (int k : primarySegs)
        if (fHelperDict->GetDDIndex(k)->d.Number == rel->d.PIndex)
            ++indexSegs;
    // Looks up, for each key field, the segment at the same place of the referenced index.
    // Segments at other places within the key are passed over; one beyond the key shows that the
    // index has more fields than the key. Too few segments are found by the count behind the loop.
    for (int i = 0; i < keyCount; ++i) {
        const TDDField* kf = keyFields[size_t(i)];
        for (int k : primarySegs) {
            const TDDIndex* x = fHelperDict->GetDDIndex(k);
            if (x->d.Number != rel->d.PIndex)
                continue;
            if (x->d.Part != i) {
                if (x->d.Part < keyCount)
                    continue;
                RaiseSyntaxError(
                    QStringLiteral("Primary table %1 has more primary key fields").arg(Quoted(primary->GetName())));
            }
            const TDDField* pf = fHelperDict->GetDDFieldById(x->d.Field);
            // Type 15 is treated as type 1 on both sides, because a foreign key holds the number
            // that an auto-increment field of the primary table has received and is itself an
            // ordinary integer.
            const uint8_t ptype = pf->d.DataType == 15 ? 1 : pf->d.DataType;
            const uint8_t ktype = kf->d.DataType == 15 ? 1 : kf->d.DataType;
            if (ptype != ktype || pf->d.Size != kf->d.Size || pf->d.Dec != kf->d.Dec || pf->d.Flags != kf->d.Flags)
                RaiseSyntaxError(QStringLiteral("Primary table field %1 and foreign key field %2 do not match")
                                     .arg(Quoted(primary->GetName() + u'.' + pf->GetName()), Quoted(kf->GetName())));
            break;
        }
    }
    // Catches both a key with more fields than the index and a referenced index that does not
    // exist, in which case no segment was counted.
    if (indexSegs != keyCount || indexSegs == 0)
        RaiseSyntaxError(QStringLiteral("Field count mismatch, primary key has %1 field(s), foreign key has %2 field(s)")
                             .arg(indexSegs)
                             .arg(keyCount));

    // The foreign key's own index, reused when an earlier relation made the same one.
    const uint8_t kind = rel->d.Kind;
    // These are the kinds with a c behind the colon, where a record may do without a partner. With
    // OPTIMIZED their index leaves out empty keys.
    const bool emptyAllowed = kind == rkCC || kind == rk1C || kind == rkNC;
    for (int i = 0; i < keyCount; ++i) {
        auto* s = new TDDIndexEx;
        s->d.Number = 0;
        s->d.Part = int16_t(i);
        s->d.Field = int16_t(i);
        s->fNullValue = -1;
        uint16_t flags = kfExtType | kfModifiable;
        // A 1:1 relation has a unique index in any case, and c:1 only when optimized. An optimized
        // index that skips empty keys admits duplicates just for n:c; all remaining cases admit
        // them.
        if (kind == rk11)
            ;
        else if (optimized && emptyAllowed) {
            flags |= kfAnyNull;
            s->fNullValue = 0;
            if (kind == rkNC)
                flags |= kfDuplicates;
        } else if (optimized && kind == rkC1)
            ;
        else
            flags |= kfDuplicates;
        if (i + 1 < keyCount)
            flags |= kfSegmented;
        s->d.Flags = int16_t(flags);
        fIndices.Add(s);
    }
    int reuse = -1;
    // Only keys of one field are compared. The flags sought are brought to the form in which
    // MakeForeignIndex stores them, otherwise an equal index would not be recognised; a segmented
    // index differs in its flags and is passed over.
    if (keyCount == 1) {
        const int16_t wanted = int16_t(AdjustedIndexFlags(uint16_t(At<TDDIndex>(fIndices, 0)->d.Flags) | 0x2000));
        for (int k : fHelperDict->IndexPosOfTable(foreign->d.Id)) {
            const TDDIndex* x = fHelperDict->GetDDIndex(k);
            if (x->d.Part == 0 && x->d.Field == keyFields[0]->d.Id && x->d.Flags == wanted) {
                reuse = x->d.Number;
                break;
            }
        }
    }
    // The prepared segments are not needed then. They are moved to FGarbageObjs, where they live
    // until the compiler is destroyed, and the empty list tells the later stages that no index is
    // to be made.
    if (reuse >= 0) {
        rel->d.FIndex = int16_t(reuse);
        fIndices.SetOwnsObjects(false);
        for (int i = 0; i < fIndices.Count(); ++i)
            FGarbageObjs.emplace_back(fIndices.Get(i));
        ResetList(fIndices);
    } else {
        auto* entry = new TDDField;
        entry->d.Id = int16_t(fIndexInfos.Count());
        entry->SetName(name);
        entry->d.DataType = 255;
        fIndexInfos.Add(entry);
        auto* longName = new TDDDIndex;
        longName->d.Id = int16_t(fDIndices.Count());
        // The long name gets its 'r' here, while the short one receives it from InsertNumbered
        // when the entry is stored; adding it to the short name here as well would double it.
        longName->SetName(u'r' + name);
        fDIndices.Add(longName);
    }
    // The writing stage works on the current table, which is still the primary one, so the foreign
    // table is made current again. This fills the field list with all its fields, and the key
    // fields have to be put in once more because the segments count positions among them.
    if (FindTable(foreignName) >= 0) {
        // the key fields stay the current field list
        ClearFields();
        fFields.SetOwnsObjects(false);
        fFieldsShared = true;
        for (TDDField* f : keyFields)
            fFields.Add(f);
    }
    fCompStates |= csRelationCreate;
}

// ---------------------------------------------------------------- writing stage

namespace {
// The dictionary through which TTempRecord opens its file. It is set just for the time of such an
// access and is null otherwise, so that no temporary record holds on to a dictionary that may be
// deleted.
TDictionary* g_tempDict = nullptr;

struct TACSDefinitions {
    TACSSpec defs[2] {};
    TACSDefinitions()
    {
        for (int i = 0; i < 2; ++i) {
            defs[i].signature = 0xAC;
            // Both names are exactly 8 characters long, blanks included, and are copied without a
            // closing NUL. Number 0 gets the ordinary weights and number 1 those that ignore case;
            // MakeTable chooses between them by these numbers.
            std::memcpy(defs[i].name, i == 0 ? "Pelkit  " : "PelkitCI", 8);
            std::memcpy(defs[i].map, (i == 0 ? ACSCharsWeight : CaseInACSCharsWeight).data(), 256);
        }
    }
};

// The collating definitions carried by new files, built once.
const TACSSpec& ACSDefinition(int number)
{
    static const TACSDefinitions all;
    return all.defs[number];
}

// Inserts rec into its catalogue file and lets go of its file; true when the engine reported a
// duplicate key.
bool InsertTolerating(TRecord* rec, std::initializer_list<int16_t> tolerated)
{
    TMkPB* pb = rec->GetPB();
    pb->SetStatusFilter(tolerated);
    pb->Insert();
    const int16_t st = pb->status();
    rec->SetDictionary(nullptr);
    return st == 5;
}

// The id behind the highest one of a catalogue file (key 0), 1 for an empty file.
template <class R, class Id> int16_t NextCatalogueId(Id id)
{
    R last;
    TMkPB* pb = last.GetPB();
    pb->SetStatusFilter({9, 5});
    pb->SetKeyNo(0);
    ClearKeyBuffer(pb->keyBuffer());
    pb->Last();
    const int16_t next = pb->status() == 0 ? int16_t(id(last) + 1) : int16_t(1);
    last.SetDictionary(nullptr);
    return next;
}

// Numbers the rows of a pending list on from next, gives them the table id (and a prefix in
// front of their name) and inserts them; a duplicate raises through onDuplicate with its name.
template <class R, class D>
void InsertNumbered(TTypedList<TRecord>& list, int16_t& next, int16_t file, QChar prefix, D onDuplicate)
{
    // The counter is passed by reference, so several lists can be numbered in one series: three
    // fields starting at 42 take 42 to 44, and the first index entry of the same table gets 45.
    // The new ids stay in the records, where later steps read them.
    for (int i = 0; i < list.Count(); ++i) {
        R* r = At<R>(list, i);
        r->d.Id = next++;
        r->d.File = file;
        if (!prefix.isNull())
            r->SetName((prefix + r->GetName()).left(20));
        if (InsertTolerating(r, {5}))
            onDuplicate(r->GetName());
    }
}

bool IsStandardKind(char type)
{
    const TAttribType k = CharToAttribType(type);
    return k == atChar || k == atDefault || k == atHeader || k == atMask || k == atRange || k == atValues;
}
} // namespace

PTableInfo TTempRecord::GetTableInfo() { return &TableInfo(); }

QString TTempRecord::GetFileName() { return FileName(); }

int TTempRecord::OpenTable(PPosBlkInfo& slot)
{
    TDictionary* d = GetDictionary();
    Assert(d != nullptr, QStringLiteral("SSQLCpl.TTempRecord.OpenTable"));
    return d->OpenTable(GetTableName(), GetFileName(), GetOwnerName(), slot);
}

TTableInfo& TTempRecord::TableInfo()
{
    // One description shared by all temporary records: it stands for whichever file was entered
    // last. Name, owner and file name have to be set before a record is used, and two files cannot
    // be handled at the same time.
    static TTableInfo info {QString(), {}, &g_tempDict};
    return info;
}

QString& TTempRecord::FileName()
{
    static QString name;
    return name;
}

uint16_t TSQLCompiler::AdjustedIndexFlags(uint16_t keyFlags)
{
    // Translates key flags of the engine into the flags of the catalogue. Most bits keep their
    // place; 0x0020 moves to 0x0004, 0x0200 to 0x0008 and 0x0400 to 0x0020, so 0x0523 gives
    // 0x0127. Do it once per value: a second pass would take the new 0x0020 for the old one and
    // turn it into 0x0004.
    uint16_t r = keyFlags & (0x0001 | 0x0002 | 0x0008 | 0x0010 | 0x0040 | 0x0080 | 0x0100 | 0x2000 | 0x4000);
    if (keyFlags & 0x0020)
        r |= 0x0004;
    if (keyFlags & 0x0200)
        r |= 0x0008;
    if (keyFlags & 0x0400)
        r |= 0x0020;
    return r;
}

void TSQLCompiler::CheckHelperDict()
{
    if (!fHelperDict)
        RaiseCompileError(QStringLiteral("No dictionary opened or created"));
}

template <class F> void TSQLCompiler::InTransaction(F body)
{
    // In a syntax check the body still runs, for its effects on the pending records, but the
    // engine is left alone. Calls may be nested, as ExecuteStatement opens a level around
    // WriteAttribDDF, which opens its own.
    if (fSyntaxCheck) {
        body();
        return;
    }
    BeginTransaction();
    try {
        body();
    } catch (...) {
        // What the failed statement inserted is taken back at once (an inner level may have
        // done so already), so that the statements before it stay consistent whatever the
        // caller does next.
        if (TransactionActive())
            AbortTransaction();
        throw;
    }
    EndTransaction();
}

// Creates the data file from the pending fields and index segments. It has to run before WriteDDF,
// which replaces the field positions in the segments by catalogue ids; here they are still used to
// find the fields in the list.
void TSQLCompiler::MakeTable()
{
    if (fSyntaxCheck)
        return;
    CheckHelperDict();
    if (fIndices.Count() > 119)
        throw ERangeError(QStringLiteral("Range check error"));
    // The key specifications and the collating definitions behind them fit the engine's
    // buffer; a larger one would not be passed whole.
    std::vector<uint8_t> raw(sizeof(TFileSpec) + 2 * sizeof(TACSSpec), 0);
    auto* spec = reinterpret_cast<TFileSpec*>(raw.data());
    int recordLen = 0;
    for (int i = 0; i < fFields.Count(); ++i) {
        const TDDField* f = At<TDDField>(fFields, i);
        // The fixed record length is the end of the last fixed field: offset 18 and size 4 give
        // 22. Types 12 and 13 form the variable part behind it and are not counted.
        if (f->d.DataType != 12 && f->d.DataType != 13)
            recordLen = f->d.Offset + f->d.Size;
    }
    if (fCurrTable->GetName() == QLatin1String("X$File") && recordLen < int(sizeof(DDTableRow)))
        recordLen += 10;
    spec->RecordLen = uint16_t(recordLen);
    spec->PageSize = fTableInfo.pageSize;
    // Segments of one index share its number, so the set counts indexes and not segments: index 1
    // with two parts and index 2 with one give 2.
    std::set<int> numbers;
    for (int i = 0; i < fIndices.Count(); ++i)
        numbers.insert(At<TDDIndex>(fIndices, i)->d.Number);
    spec->Indices = uint16_t(numbers.size());
    spec->FileFlags = fCurrTable->d.Flags;
    spec->FreePages = fTableInfo.preAllocation;
    int acsCount = 0;
    for (int i = 0; i < fIndices.Count(); ++i) {
        auto* seg = static_cast<TDDIndexEx*>(fIndices.Get(i));
        const TDDField* f = At<TDDField>(fFields, seg->d.Field);
        TKeySpec ks {};
        // The engine counts key positions from 1, the catalogue offsets from 0.
        ks.KeyPos = uint16_t(f->d.Offset + 1);
        ks.KeyLen = uint16_t(f->d.Size);
        uint16_t flags = uint16_t(seg->d.Flags);
        const bool text = f->d.DataType == 0 || f->d.DataType == 11;
        if (!fInDict && text) {
            flags |= kfAltCol;
            ks.ACSNo = (flags & kfCaseInsensitive) ? 1 : 0;
            // Counts up to the highest number used, not the number of different ones. If only
            // definition 1 is used, definition 0 is still written in front of it, because ACSNo
            // refers to the place in this sequence.
            acsCount = qMax(acsCount, ks.ACSNo + 1);
        }
        ks.KeyFlags = flags;
        ks.KeyType = f->d.DataType;
        if (f->d.DataType == 15) {
            // The first key segment on an auto-increment field keeps type 15; further ones are
            // declared as plain integers. The state bit remembers that the first has been met.
            if (fCompStates & csAutoInc)
                ks.KeyType = 1;
            fCompStates |= csAutoInc;
        } else if (f->d.DataType == 19)
            ks.KeyType = 1;
        ks.NullValue = uint8_t(seg->fNullValue == -1 ? (f->d.DataType == 0 ? 0x20 : 0) : seg->fNullValue);
        if (seg->d.Number > 255)
            throw ERangeError(QStringLiteral("Range check error"));
        ks.KeyNo = uint8_t(seg->d.Number);
        spec->KeyBuff[i] = ks;
        // From here on the pending segment carries catalogue flags, as WriteDDF stores them. The
        // key specification must have been given the engine flags before this.
        seg->d.Flags = int16_t(AdjustedIndexFlags(uint16_t(flags | (seg->fNamed ? 0x80 : 0) | (seg->fPrimary ? 0x4000 : 0))));
    }
    // The collating definitions follow directly behind the last used key specification, not behind
    // the full array. Header and segments take 16 bytes each, so with 3 segments the first
    // definition starts at byte 64.
    for (int a = 0; a < acsCount; ++a)
        std::memcpy(raw.data() + 16 + size_t(fIndices.Count()) * 16 + size_t(a) * sizeof(TACSSpec), &ACSDefinition(a),
                    sizeof(TACSSpec));
    const QString location = fCurrTable->GetLocation();
    const QString fileName = fHelperDict->fLocation + location;
    TTempRecord::FileName() = fileName;
    if (onBeforeTableCreate)
        onBeforeTableCreate(this, location);
    const int16_t st = CreateFile(fileName, *spec, (fCompStates & csWithReplace) ? 0 : -1);
    if (st == 59)
        RaiseCompileError(QStringLiteral("File %1 already exists").arg(InQuotes(fileName)));
    if (st != 0)
        RaiseCompileError(QStringLiteral("Can't create file %1 (%2)").arg(InQuotes(fileName)).arg(st));
    // Remembers the files that were made, without repeating one, so that the caller can tell what
    // a run has left on disk.
    if (!fCreatedFiles.contains(fileName))
        fCreatedFiles.append(fileName);
    if (!fTableInfo.ownerName.isEmpty()) {
        TTableInfo& ti = TTempRecord::TableInfo();
        ti.name = fCurrTable->GetName();
        std::memset(ti.ownerName, 0, sizeof ti.ownerName);
        for (int i = 0; i < 8; ++i)
            ti.ownerName[i] = fTableInfo.ownerName[i].unicode();
        g_tempDict = fHelperDict;
        WriteOwner(fTableInfo.ownerName, fTableInfo.ownerAccess);
        // The name is a run of NULs if OWNER was given with an empty text. The owner record is
        // then still queued, but the file itself is not touched.
        if (fTableInfo.ownerName[0] != QChar(0)) {
            TTempRecord rec;
            rec.GetPB()->SetOwner(fTableInfo.ownerName, fTableInfo.ownerAccess);
        }
        g_tempDict = nullptr;
    } else
        WriteOwner(QString(), 0);
    // The file flags have done their work in the specification. The same member goes into the
    // catalogue row, where it has another meaning: CompileCatalogue sets it for the tables of the
    // catalogue.
    fCurrTable->d.Flags = 0;
}

// Only queues the record. The table has no id at this time unless it was set before, so WriteDDF
// enters it again before the record is stored.
void TSQLCompiler::WriteOwner(const QString& owner, int8_t access)
{
    if (fSyntaxCheck)
        return;
    auto* o = new TDDDOwner;
    o->d.File = fCurrTable->d.Id;
    o->SetLocation(fCurrTable->GetLocation());
    o->SetName(owner.left(8));
    o->d.Access = access;
    fDDDOwners.Add(o);
}

// Gives the pending records their ids, stores them and hands them to the dictionary. The order is
// fixed: the table first, as the others carry its id; then the fields, whose ids replace the
// positions in segments and attributes; and the attributes last, when the dictionary knows the
// fields.
void TSQLCompiler::WriteDDF()
{
    CheckHelperDict();
    TDescriptions scope(fHelperDict);
    TDDTable* table = fCurrTable;
    // Translates a list position into the id of the field. It holds only after the fields have
    // been numbered and must be applied once to each reference, since the result is no longer a
    // position.
    auto fieldId = [&](int pos) { return At<TDDField>(fFields, pos)->d.Id; };
    if (fSyntaxCheck) {
        // Without catalogue files the next ids are taken from the last records in the dictionary,
        // so that later statements of the same check meet plausible and different ids.
        const int nt = fHelperDict->GetDDTableCount();
        if (table->d.Id == 0)
            table->d.Id = int16_t(nt ? fHelperDict->GetDDTable(nt - 1)->d.Id + 1 : 1);
        const int nf = fHelperDict->GetDDFieldCount();
        int16_t next = int16_t(nf ? fHelperDict->GetDDField(nf - 1)->d.Id + 1 : 1);
        for (TTypedList<TRecord>* l : {&fFields, &fIndexInfos})
            for (int i = 0; i < l->Count(); ++i) {
                At<TDDField>(*l, i)->d.Id = next++;
                At<TDDField>(*l, i)->d.File = table->d.Id;
            }
        for (int i = 0; i < fIndexInfos.Count(); ++i)
            At<TDDField>(fIndexInfos, i)->SetName(u'x' + At<TDDField>(fIndexInfos, i)->GetName());
        for (int i = 0; i < fIndices.Count(); ++i) {
            At<TDDIndex>(fIndices, i)->d.File = table->d.Id;
            At<TDDIndex>(fIndices, i)->d.Field = fieldId(At<TDDIndex>(fIndices, i)->d.Field);
        }
        const int ni = fHelperDict->GetDDDIndexCount();
        int16_t nextIdx = int16_t(ni ? fHelperDict->GetDDDIndex(ni - 1)->d.Id + 1 : 1);
        for (int i = 0; i < fDIndices.Count(); ++i) {
            At<TDDDIndex>(fDIndices, i)->d.Id = nextIdx++;
            At<TDDDIndex>(fDIndices, i)->d.File = table->d.Id;
        }
    } else
        InTransaction([&] {
            const int16_t nextTable = NextCatalogueId<TDDTable>([](TDDTable& r) { return r.d.Id; });
            // CompileCatalogue sets the ids of its tables beforehand; for other tables the id is
            // still 0 and the next one is taken.
            if (table->d.Id == 0)
                table->d.Id = nextTable;
            if (InsertTolerating(table, {5}))
                RaiseCompileError(QStringLiteral("Table %1 already exists").arg(InQuotes(table->GetName())));
            int16_t next = NextCatalogueId<TDDField>([](TDDField& r) { return r.d.Id; });
            InsertNumbered<TDDField>(fFields, next, table->d.Id, QChar(), [&](const QString& n) {
                RaiseCompileError(QStringLiteral("Field %1 already exists").arg(InQuotes(n)));
            });
            // The index entries continue the numbering of the fields, because both are rows of the
            // same catalogue file. The 'x' in front keeps their names apart from those of fields.
            InsertNumbered<TDDField>(fIndexInfos, next, table->d.Id, u'x', [&](const QString& n) {
                RaiseCompileError(QStringLiteral("Indexname %1 already exists").arg(InQuotes(n)));
            });
            if (fDIndices.Count() > 0) {
                int16_t nextIdx = NextCatalogueId<TDDDIndex>([](TDDDIndex& r) { return r.d.Id; });
                InsertNumbered<TDDDIndex>(fDIndices, nextIdx, table->d.Id, QChar(), [&](const QString& n) {
                    RaiseCompileError(QStringLiteral("Long indexname %1 already exists").arg(InQuotes(n)));
                });
            }
            for (int i = 0; i < fIndices.Count(); ++i) {
                TDDIndex* s = At<TDDIndex>(fIndices, i);
                s->d.File = table->d.Id;
                s->d.Field = fieldId(s->d.Field);
                InsertTolerating(s, {});
            }
            for (int i = 0; i < fDDDOwners.Count(); ++i) {
                TDDDOwner* o = At<TDDDOwner>(fDDDOwners, i);
                o->d.File = table->d.Id;
                InsertTolerating(o, {});
            }
        });

    // Attributes refer to their fields by id from here on; copies of domain attributes become
    // attributes of their field.
    for (TTypedList<TRecord>* l : {&fAttributes, &fEAttributes})
        for (int i = 0; i < l->Count(); ++i)
            At<TDDAttrib>(*l, i)->d.Id = fieldId(At<TDDAttrib>(*l, i)->d.Id);
    for (int i = 0; i < fDAttributes.Count(); ++i) {
        const TDDAttrib* c = At<TDDAttrib>(fDAttributes, i);
        const int16_t id = fieldId(c->d.Id);
        if (c->d.Type == AttribTypeToChar[atFlags]) {
            TDDAttrib* own = nullptr;
            for (int k = 0; k < fEAttributes.Count() && !own; ++k)
                if (At<TDDAttrib>(fEAttributes, k)->d.Id == id && At<TDDAttrib>(fEAttributes, k)->d.Type == c->d.Type)
                    own = At<TDDAttrib>(fEAttributes, k);
            // A field has one flags attribute. If it declares flags of its own, those of its
            // domain are joined to them and no second attribute is made, which would fail as a
            // duplicate when stored.
            if (own) {
                own->SetBuffer(FlagsContent(FlagWord(own) | FlagWord(c), SuffixPart(own)));
                continue;
            }
        }
        TDDAttrib* a = IsStandardKind(c->d.Type) ? new TDDAttrib : new TDDEAttrib;
        a->d = c->d;
        a->d.Id = id;
        (IsStandardKind(c->d.Type) ? fAttributes : fEAttributes).Add(a);
    }
    ResetList(fDAttributes);

    // The table and field records go over to the dictionary, and the shared flags set next keep
    // CleanUp from deleting them. They remain usable as the current table, which the relations of
    // the enumeration fields need.
    fHelperDict->AddDDForTable(table, fTableInfo.ownerName, &fFields, &fIndices, &fDIndices, nullptr, nullptr, nullptr,
                               nullptr);
    fCurrTableShared = true;
    fFieldsShared = true;
    fFields.SetOwnsObjects(false);
    ResetList(fIndices);
    ResetList(fDIndices);
    ResetList(fIndexInfos);
    ResetList(fDDDOwners);
    if (fAttributes.Count() > 0 || fEAttributes.Count() > 0)
        WriteAttribDDF();
}

void TSQLCompiler::WriteAttribDDF()
{
    CheckHelperDict();
    TDescriptions scope(fHelperDict);
    auto fieldName = [&](int16_t id) {
        for (int i = 0; i < fHelperDict->GetDDFieldCount(); ++i)
            if (fHelperDict->GetDDField(i)->d.Id == id)
                return fHelperDict->GetDDField(i)->GetName();
        return QString::number(id);
    };
    auto mapDomainIds = [&] {
        // Ids of domain attributes are positions only if the same statement has defined a domain.
        // Without a new domain they are already catalogue ids and must not be translated.
        if (fDomains.Count() == 0)
            return;
        for (int i = 0; i < fDAttributes.Count(); ++i) {
            TDDAttrib* a = At<TDDAttrib>(fDAttributes, i);
            if (a->d.Id >= 0 && a->d.Id < fDomains.Count())
                a->d.Id = At<TDDDomain>(fDomains, a->d.Id)->d.Id;
        }
    };
    // A second flags attribute of a domain is merged into the one the dictionary has.
    auto knownFlags = [&](const TDDAttrib* a) -> TDDDAttrib* {
        if (a->d.Type != AttribTypeToChar[atFlags])
            return nullptr;
        for (int i = 0; i < fHelperDict->GetDDDAttribCount(); ++i) {
            TDDDAttrib* k = fHelperDict->GetDDDAttrib(i);
            if (k->d.Id == a->d.Id && k->d.Type == a->d.Type)
                return k;
        }
        return nullptr;
    };
    auto mergeInto = [](TDDAttrib* target, const TDDAttrib* a) {
        target->SetBuffer(FlagsContent(FlagWord(target) | FlagWord(a), {}));
    };
    if (fSyntaxCheck) {
        const int nd = fHelperDict->GetDDDomainCount();
        int16_t next = int16_t(nd ? fHelperDict->GetDDDomain(nd - 1)->d.Id + 1 : 1);
        for (int i = 0; i < fDomains.Count(); ++i)
            At<TDDDomain>(fDomains, i)->d.Id = next++;
        mapDomainIds();
    } else
        InTransaction([&] {
            for (int i = 0; i < fAttributes.Count(); ++i) {
                TDDAttrib* a = At<TDDAttrib>(fAttributes, i);
                if (InsertTolerating(a, {5}))
                    RaiseCompileError(QStringLiteral("Attribute for %1 already exists").arg(InQuotes(fieldName(a->d.Id))));
            }
            for (int i = 0; i < fDomains.Count(); ++i) {
                TDDDomain* d = At<TDDDomain>(fDomains, i);
                d->d.Id = 0;
                if (InsertTolerating(d, {5}))
                    RaiseCompileError(QStringLiteral("Domain for %1 already exists").arg(InQuotes(d->GetName())));
            }
            // Comes after the domains have been inserted and before their attributes are, because
            // it replaces the positions by the ids that the domain records have by then.
            mapDomainIds();
            for (int i = 0; i < fDAttributes.Count(); ++i) {
                TDDAttrib* a = At<TDDAttrib>(fDAttributes, i);
                if (!InsertTolerating(a, {5}))
                    continue;
                // A duplicate is an error for all kinds but the flags. For these the stored row is
                // read by its key, the new bits are joined to the old ones, and the row is written
                // back.
                if (a->d.Type != AttribTypeToChar[atFlags])
                    RaiseCompileError(QStringLiteral("DAttribute for %1 already exists")
                                          .arg(InQuotes(fCurrDomain ? fCurrDomain->GetName() : QString())));
                TDDDAttrib stored;
                stored.SetKeyId(a->d.Id, a->d.Type);
                stored.GetPB()->Get(5);
                mergeInto(&stored, a);
                stored.GetPB()->Update();
                stored.SetDictionary(nullptr);
            }
            for (int i = 0; i < fEAttributes.Count(); ++i) {
                TDDAttrib* a = At<TDDAttrib>(fEAttributes, i);
                if (InsertTolerating(a, {5}))
                    RaiseCompileError(QStringLiteral("EAttribute for %1 already exists").arg(InQuotes(fieldName(a->d.Id))));
            }
        });
    // The same merge is done for the records in memory, so that the dictionary does not get a
    // second flags attribute for one domain. The loop runs backwards because Delete moves the
    // later items down.
    for (int i = fDAttributes.Count() - 1; i >= 0; --i)
        if (TDDDAttrib* k = knownFlags(At<TDDAttrib>(fDAttributes, i))) {
            mergeInto(k, At<TDDAttrib>(fDAttributes, i));
            fDAttributes.Delete(i);
        }
    fHelperDict->AddDDForTable(nullptr, QString(), nullptr, nullptr, nullptr, &fAttributes, &fDomains, &fDAttributes,
                               &fEAttributes);
    for (TTypedList<TRecord>* l : {&fAttributes, &fDomains, &fDAttributes, &fEAttributes})
        ResetList(*l);
}

void TSQLCompiler::WriteEnumDDF()
{
    if (!fSyntaxCheck && fEnums.Count() > 0) {
        CheckHelperDict();
        TDescriptions scope(fHelperDict);
        InTransaction([&] {
            for (int i = 0; i < fEnums.Count(); ++i) {
                TDDEnum* e = At<TDDEnum>(fEnums, i);
                // The id is unique across all enumerations, so their number ranges must not
                // overlap: base 100 with three values and another enumeration with base 102
                // collide at 102.
                if (InsertTolerating(e, {5}))
                    RaiseCompileError(QStringLiteral("EnumID %1 already exists").arg(e->d.Id));
            }
        });
    }
    // Emptied outside the condition, so the values of a syntax check are dropped too.
    ResetList(fEnums);
}

QString TSQLCompiler::ReadOwner()
{
    TDescriptions scope(fHelperDict);
    if (!fCurrOwner)
        fCurrOwner = std::make_unique<TDDDOwner>();
    // Reads the owner row of the current table by its file id. MakeForeignIndex needs the name,
    // because a file that was given an owner is opened with it.
    fCurrOwner->SetKeyFile(fCurrTable->d.Id);
    TMkPB* pb = fCurrOwner->GetPB();
    pb->SetStatusFilter({});
    pb->Get(5);
    const QString name = fCurrOwner->GetName();
    fCurrOwner->SetDictionary(nullptr);
    return name;
}

void TSQLCompiler::MakeForeignIndex()
{
    if (fSyntaxCheck)
        return;
    CheckHelperDict();
    int number = 0;
    QString owner;
    {
        TDescriptions scope(fHelperDict);
        TDDIndex last;
        // Starts from the highest possible key of this table and reads backwards from there to its
        // last segment. The new index takes the number behind it; the file id is compared because
        // a table without indexes leads to a row of another table or to none, and then the number
        // stays 0.
        last.SetKeyFileNumberPart(fCurrTable->d.Id, 32767, 32767);
        last.GetPB()->SetStatusFilter({9});
        last.GetPB()->Get(11);
        if (last.GetPB()->status() == 0 && last.d.File == fCurrTable->d.Id)
            number = last.d.Number + 1;
        last.SetDictionary(nullptr);
        owner = ReadOwner();
    }
    std::vector<TKeySpec> specs;
    for (int i = 0; i < fIndices.Count(); ++i) {
        auto* seg = static_cast<TDDIndexEx*>(fIndices.Get(i));
        const TDDField* f = At<TDDField>(fFields, seg->d.Field);
        TKeySpec ks {};
        ks.KeyPos = uint16_t(f->d.Offset + 1);
        ks.KeyLen = uint16_t(f->d.Size);
        ks.KeyFlags = uint16_t(seg->d.Flags);
        ks.KeyType = f->d.DataType == 15 ? 1 : f->d.DataType;
        ks.NullValue = uint8_t(seg->fNullValue == -1 ? (f->d.DataType == 0 ? 0x20 : 0) : seg->fNullValue);
        ks.KeyNo = uint8_t(number | 0x80);
        specs.push_back(ks);
        // The specification has taken the engine flags one line earlier; now the segment gets the
        // catalogue form. The bit 0x2000 is also what the parser adds when it looks for an index
        // to use again.
        seg->d.Flags = int16_t(AdjustedIndexFlags(uint16_t(seg->d.Flags) | 0x2000));
    }
    TTempRecord::FileName() = fHelperDict->fLocation + fCurrTable->GetLocation();
    TTableInfo& ti = TTempRecord::TableInfo();
    ti.name = fCurrTable->GetName();
    StrToChar(owner, ti.ownerName, 8);
    g_tempDict = fHelperDict;
    int16_t st = 0;
    {
        // Declared before the record, so it is destroyed after it: the record is let go while the
        // dictionary pointer is still set, and the pointer is cleared even if creating the index
        // raises.
        struct Reset {
            ~Reset() { g_tempDict = nullptr; }
        } reset;
        TTempRecord rec;
        TMkPB* pb = rec.GetPB();
        // With all statuses let through, a failure comes back as a number and can be reported
        // together with the name of the table.
        pb->InclStatusFilterAll();
        pb->CreateIndex(specs.data(), uint8_t(specs.size()));
        st = pb->status();
    }
    if (st != 0)
        RaiseCompileError(QStringLiteral("Can't create index on%1 (%2)").arg(InQuotes(fCurrTable->GetName())).arg(st));
    // The number is known only now that the index exists, so it is entered in all pending records
    // that refer to it: the segments, the long name, the short entry and the relation.
    for (int i = 0; i < fIndices.Count(); ++i)
        At<TDDIndex>(fIndices, i)->d.Number = int16_t(number);
    for (int i = 0; i < fDIndices.Count(); ++i)
        At<TDDDIndex>(fDIndices, i)->d.Number = int16_t(number);
    for (int i = 0; i < fIndexInfos.Count(); ++i)
        At<TDDField>(fIndexInfos, i)->d.Offset = int16_t(number);
    for (int i = 0; i < fRelations.Count(); ++i)
        At<TDDDRelate>(fRelations, i)->d.FIndex = int16_t(number);
}

void TSQLCompiler::WriteRelateDDF()
{
    CheckHelperDict();
    TDescriptions scope(fHelperDict);
    if (!fSyntaxCheck && fRelations.Count() > 0)
        InTransaction([&] {
            // With an index used again there is nothing to store here but the relation. For a new
            // one the field positions in its segments are turned into ids first, counted in the
            // list of key fields.
            if (fIndices.Count() > 0) {
                for (int i = 0; i < fIndices.Count(); ++i) {
                    TDDIndex* s = At<TDDIndex>(fIndices, i);
                    s->d.File = fCurrTable->d.Id;
                    s->d.Field = At<TDDField>(fFields, s->d.Field)->d.Id;
                    InsertTolerating(s, {});
                }
                const auto duplicate = [&](const QString& n) {
                    RaiseCompileError(QStringLiteral("Foreign key name %1 already exists").arg(InQuotes(n)));
                };
                int16_t nextIdx = NextCatalogueId<TDDDIndex>([](TDDDIndex& r) { return r.d.Id; });
                InsertNumbered<TDDDIndex>(fDIndices, nextIdx, fCurrTable->d.Id, QChar(), duplicate);
                int16_t next = NextCatalogueId<TDDField>([](TDDField& r) { return r.d.Id; });
                InsertNumbered<TDDField>(fIndexInfos, next, fCurrTable->d.Id, u'r', duplicate);
            }
            int16_t nextRel = NextCatalogueId<TDDDRelate>([](TDDDRelate& r) { return r.d.ID; });
            for (int i = 0; i < fRelations.Count(); ++i) {
                TDDDRelate* r = At<TDDDRelate>(fRelations, i);
                r->d.ID = nextRel++;
                if (InsertTolerating(r, {5}))
                    RaiseCompileError(QStringLiteral("Relation %1 already exists").arg(InQuotes(r->GetName())));
                TDDRelate x;
                x.d.PID = r->d.PID;
                x.d.PIndex = r->d.PIndex;
                x.d.FID = r->d.FID;
                x.d.FIndex = r->d.FIndex;
                // The second, short record joins both table ids and the relation name and is cut
                // to 20 characters: foreign table 12, primary table 5 and the name customer give
                // "12_5_customer".
                x.SetName(QStringLiteral("%1_%2_%3").arg(r->d.FID).arg(r->d.PID).arg(r->GetName()).left(20));
                x.SetDeleteRule(r->d.DeleteCascade == drCascade);
                x.SetUpdateRule(false);
                StrToChar(QString(), x.d.Reserved, 30);
                // Equal names in their first 20 characters are told apart by a counter at the end.
                for (int tries = 0; InsertTolerating(&x, {5}); ++tries) {
                    if (tries > 10000)
                        RaiseCompileError(QStringLiteral("Relation %1 already exists").arg(InQuotes(r->GetName())));
                    QString n = x.GetName();
                    // The counter takes the last two places. If they are not digits yet, they are
                    // replaced by "00" and counted up from there; in later rounds the digits are
                    // present and the number just rises. The limit ends the search if no free name
                    // turns up.
                    const bool digits = n.size() >= 2 && n[n.size() - 1].isDigit() && n[n.size() - 2].isDigit();
                    if (!digits)
                        n = n.left(n.size() - 2) + QStringLiteral("00");
                    x.SetName(IncStr(n, 1).left(20));
                }
            }
        });
    fHelperDict->AddDDForTable(nullptr, QString(), nullptr, &fIndices, &fDIndices, nullptr, nullptr, nullptr, nullptr);
    ResetList(fIndices);
    ResetList(fDIndices);
    ResetList(fIndexInfos);
    ResetList(fRelations);
}

// Makes index and relation for each enumeration field of the current table, one after the other,
// because MakeForeignIndex and WriteRelateDDF treat the content of the pending lists as belonging
// to a single new index.
void TSQLCompiler::FixUpRelations()
{
    ResetList(fRelations);
    std::vector<TDDDRelate*> waiting;
    // The records are taken out of the list without being deleted and are held by unique pointers;
    // if one relation fails, those still waiting are freed.
    fTempRelations.SetOwnsObjects(false);
    for (int i = 0; i < fTempRelations.Count(); ++i)
        waiting.push_back(At<TDDDRelate>(fTempRelations, i));
    ResetList(fTempRelations);
    std::vector<std::unique_ptr<TDDDRelate>> owned(waiting.begin(), waiting.end());
    const QString tableName = fCurrTable->GetName();
    for (auto& r : owned) {
        // Repeated in each round: the search by name brings the table of the dictionary and all
        // its fields back as the current ones, and the segment below takes its position from that
        // list.
        FindTable(tableName);
        TDDDRelate* rel = r.release();
        fRelations.Add(rel);
        // The relation was made while a new table was still being parsed and had no id; by now the
        // table is stored and has one.
        if (rel->d.FID == 0)
            rel->d.FID = fCurrTable->d.Id;
        auto* seg = new TDDIndexEx;
        const int field = FindField(rel->GetName());
        Assert(field >= 0, QStringLiteral("SSQLCpl.TSQLCompiler.FixUpRelations"));
        seg->d.Field = int16_t(field);
        seg->d.Flags = 0x103;
        seg->fNullValue = -1;
        fIndices.Add(seg);
        auto* entry = new TDDField;
        entry->SetName(rel->GetName());
        entry->d.DataType = 255;
        fIndexInfos.Add(entry);
        auto* longName = new TDDDIndex;
        longName->SetName(u'r' + rel->GetName());
        fDIndices.Add(longName);
        MakeForeignIndex();
        if (fHelperDict)
            WriteRelateDDF();
        ResetList(fRelations);
    }
}

// ---------------------------------------------------------------- catalogue

void TSQLCompiler::MakeDict() { CompileCatalogue(false); }

void TSQLCompiler::MakeDictCompatMode() { CompileCatalogue(true); }

// Builds the catalogue in two passes, because its files describe themselves. First each statement
// is compiled by a compiler of its own against the empty dictionary, which creates the files; then
// the dictionary is opened on them and the descriptions of the same tables are written into them.
void TSQLCompiler::CompileCatalogue(bool compat)
{
    THelperDictionary* empty = fHelperDict;
    bool emptyOwned = fHDictOwner;
    fHelperDict = nullptr;
    fHDictOwner = false;
    // Relations of enumeration fields refer to their target by this id, so it has to agree with
    // the place of that table among the statements, as the second pass numbers the tables from 1
    // in their order.
    FEnumTableId = compat ? 10 : 16;
    const std::vector<TCatalogueStatement> statements = CatalogueStatements(compat);
    std::vector<std::unique_ptr<TSQLCompiler>> subs;
    auto freeAll = [&] {
        for (auto& s : subs)
            for (const QString& f : s->fCreatedFiles)
                if (!fCreatedFiles.contains(f))
                    fCreatedFiles.append(f);
        // The compilers go before the empty dictionary, since their current tables and fields may
        // refer to it. The names of the files they made have been taken over before.
        subs.clear();
        if (emptyOwned)
            delete empty;
        empty = nullptr;
    };
    try {
        if (!empty)
            RaiseCompileError(QStringLiteral("No dictionary opened or created"));
        for (const TCatalogueStatement& stmt : statements) {
            auto sub = std::make_unique<TSQLCompiler>(stmt.text);
            sub->fSyntaxCheck = fSyntaxCheck;
            sub->fInDict = stmt.inDict;
            sub->fHelperDict = empty;
            sub->FEnumTableId = FEnumTableId;
            sub->onBeforeTableCreate = onBeforeTableCreate;
            if (stmt.table) {
                sub->ParseAndCompileTableCreate();
                sub->MakeTable();
            } else {
                sub->ParseAndCompileSet();
                sub->WriteAttribDDF();
            }
            subs.push_back(std::move(sub));
        }
        // A check has no files that could be opened, so it continues with the empty dictionary.
        // Its ownership goes back to the member, and emptyOwned is cleared so that freeAll does
        // not delete it.
        if (fSyntaxCheck) {
            fHelperDict = empty;
            fHDictOwner = emptyOwned;
            emptyOwned = false;
        } else {
            // Files still held by the empty dictionary are closed before a second dictionary opens
            // the same ones.
            empty->CloseUnused();
            fHelperDict = THelperDictionary::CreateEx(empty->fName, empty->fLocation, empty->fOpenMode, false,
                                                      empty->GetBuild());
            fHDictOwner = true;
        }
        int16_t id = 0;
        for (size_t i = 0; i < statements.size(); ++i) {
            if (!statements[i].table)
                continue;
            TSQLCompiler* sub = subs[i].get();
            // The id is set in advance, so WriteDDF keeps it instead of taking the next free one.
            // Statements that only set attributes are skipped and use up no number.
            sub->fCurrTable->d.Id = ++id;
            sub->fCurrTable->d.Flags = statements[i].inDict ? DDFileFlagDictionary : 0;
            sub->fHelperDict = fHelperDict;
            sub->WriteDDF();
        }
        for (auto& s : subs)
            s->fHelperDict = nullptr;
        freeAll();
    } catch (ESQLCompileError& e) {
        for (auto& s : subs)
            s->fHelperDict = nullptr;
        freeAll();
        ReleaseHelperDict();
        const bool syntax = dynamic_cast<ESQLSyntaxError*>(&e) != nullptr;
        // The positions in the error refer to a built-in statement that the user does not see, so
        // they are replaced by the place of the CREATE DICTIONARY statement: just the last
        // character for a syntax error, the whole statement otherwise.
        e.fStartIndex = (syntax ? fIndex - 1 : fStartIndex) + fMacroCorr;
        e.fEndIndex = fIndex + fMacroCorr;
        throw;
    } catch (...) {
        for (auto& s : subs)
            s->fHelperDict = nullptr;
        freeAll();
        ReleaseHelperDict();
        throw;
    }
}
