/*
 * Converts report components to and from the indented "object ... end" text. Reading goes from
 * TLexer, which cuts the text into tokens, to TParser, which holds one token of lookahead and
 * builds components by recursive descent, letting the class registry's property definitions decide
 * which value syntax is accepted. Writing walks the same definitions in WriteObj, so a change to
 * the syntax of a property kind has to be made in both TParser::Value and WriteObj. Errors leave
 * as EReportStreamError, and a tree begun before the error is discarded with its unique_ptr.
 * References are looked at only after the root is closed, when ParseObjectText calls Loaded on the
 * tree.
 */
#include "report/ReportText.h"

#include "report/ReportStream.h"

#include <QtCore/QRegularExpression>

#include <cmath>

namespace {

enum class TTok { End, Ident, Number, String, Sym };

// A default token means end of input, so Next can return it untouched when nothing is left, and
// keeps doing so on further calls. The line is the one where the token starts, not where a
// continued string ends.
struct TToken {
    TTok kind = TTok::End;
    QString text;
    int line = 0;
};

// Keeps a reference to the text instead of a copy, so the string passed in must outlive the lexer
// and the parser that owns it.
class TLexer {
public:
    explicit TLexer(const QString& t) : fT(t) {}

    TToken Next()
    {
        Skip();
        TToken k;
        k.line = fLine;
        if (fPos >= fT.size())
            return k;
        const QChar c = fT[fPos];
        if (c.isLetter() || c == QLatin1Char('_')) {
            const int s = fPos;
            // Dots belong to the identifier, so "Lines.Strings" arrives as one token and the
            // parser can test its suffix.
            while (fPos < fT.size() && (fT[fPos].isLetterOrNumber() || fT[fPos] == QLatin1Char('_') || fT[fPos] == QLatin1Char('.')))
                ++fPos;
            k.kind = TTok::Ident;
            k.text = fT.mid(s, fPos - s);
            return k;
        }
        // A sign starts a number only when a digit follows directly; otherwise it falls through to
        // a one-character symbol.
        if (c.isDigit() || ((c == QLatin1Char('-') || c == QLatin1Char('+')) && fPos + 1 < fT.size() && fT[fPos + 1].isDigit())) {
            const int s = fPos++;
            // A sign inside a number is taken only right after an E: "1E-5" is one token, while
            // "1-5" gives "1" and "-5". The loop does not check the form, so "1.2.3" also comes
            // out as a number, and the conversion in Value rejects it for a numeric property.
            while (fPos < fT.size() && (fT[fPos].isDigit() || fT[fPos] == QLatin1Char('.') || fT[fPos] == QLatin1Char('E')
                                        || fT[fPos] == QLatin1Char('e')
                                        || ((fT[fPos] == QLatin1Char('-') || fT[fPos] == QLatin1Char('+')) && fT[fPos - 1].toUpper() == QLatin1Char('E'))))
                ++fPos;
            k.kind = TTok::Number;
            k.text = fT.mid(s, fPos - s);
            return k;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('#')) {
            k.kind = TTok::String;
            // Joins quoted parts and character codes that touch into one token: 'a'#10'b' yields
            // three characters, a, line feed and b.
            for (;;) {
                if (fPos < fT.size() && fT[fPos] == QLatin1Char('\'')) {
                    ++fPos;
                    for (;;) {
                        // A quoted part must close on its own line. A line break inside a text has
                        // to be given as a character code, which is how Quote writes it.
                        if (fPos >= fT.size() || fT[fPos] == QLatin1Char('\n'))
                            throw EReportStreamError(QStringLiteral("Zeile %1: Text ohne Ende").arg(fLine));
                        if (fT[fPos] == QLatin1Char('\'')) {
                            // Two quotes in a row stand for one quote character and do not end the
                            // text: 'it''s' reads as it's.
                            if (fPos + 1 < fT.size() && fT[fPos + 1] == QLatin1Char('\'')) {
                                k.text += QLatin1Char('\'');
                                fPos += 2;
                                continue;
                            }
                            ++fPos;
                            break;
                        }
                        k.text += fT[fPos++];
                    }
                } else if (fPos < fT.size() && fT[fPos] == QLatin1Char('#')) {
                    const int s = ++fPos;
                    while (fPos < fT.size() && fT[fPos].isDigit())
                        ++fPos;
                    bool ok = false;
                    // A '#' without digits fails here too, because an empty string does not
                    // convert. The limit is one UTF-16 unit; a character beyond it takes two codes
                    // in a row, its surrogate pair.
                    const uint code = fT.mid(s, fPos - s).toUInt(&ok);
                    if (!ok || code > 0xFFFF)
                        throw EReportStreamError(QStringLiteral("Zeile %1: ungültiger Zeichencode").arg(fLine));
                    k.text += QChar(char16_t(code));
                } else {
                    // A '+' at the end of a line continues the text on the next one.
                    const int save = fPos, saveLine = fLine;
                    Skip();
                    if (fPos < fT.size() && fT[fPos] == QLatin1Char('+')) {
                        ++fPos;
                        Skip();
                        if (fPos < fT.size() && (fT[fPos] == QLatin1Char('\'') || fT[fPos] == QLatin1Char('#')))
                            continue;
                    }
                    fPos = save;
                    fLine = saveLine;
                    break;
                }
            }
            return k;
        }
        k.kind = TTok::Sym;
        k.text = QString(c);
        ++fPos;
        return k;
    }

private:
    void Skip()
    {
        while (fPos < fT.size()) {
            const QChar c = fT[fPos];
            if (c == QLatin1Char('\n')) {
                ++fLine;
                ++fPos;
            } else if (c.isSpace())
                ++fPos;
            else if (c == QLatin1Char('/') && fPos + 1 < fT.size() && fT[fPos + 1] == QLatin1Char('/')) {
                while (fPos < fT.size() && fT[fPos] != QLatin1Char('\n'))
                    ++fPos;
            } else
                break;
        }
    }
    const QString& fT;
    int fPos = 0;
    int fLine = 1;
};

// On entry to Object and Value, fTok is already the first token of what they read; on return it is
// the first token after it. The constructor loads the first token to set this up, and new parsing
// code has to keep to it.
class TParser {
public:
    explicit TParser(const QString& t) : fLex(t) { Advance(); }

    std::unique_ptr<TRComponent> Object()
    {
        if (!IsIdent("object") && !IsIdent("inherited") && !IsIdent("inline"))
            Fail(QStringLiteral("\"object\" erwartet"));
        // These are the stream flag bits that WriteObj tests again: 1 for inherited, 4 for inline.
        // Bit 2, for an explicit child position, is added below once the brackets have been seen.
        const uint8_t flags = IsIdent("inherited") ? 1 : IsIdent("inline") ? 4 : 0;
        Advance();
        QString name;
        if (fTok.kind != TTok::Ident)
            Fail(QStringLiteral("Name erwartet"));
        name = fTok.text;
        Advance();
        QString cls;
        if (IsSym(":")) {
            Advance();
            cls = fTok.text;
            Advance();
        } else {
            // Without a colon the single word is the class, and the component stays unnamed.
            cls = name;
            name.clear();
        }
        // An unknown class ends the parse, because the text form has no list of skipped content to
        // report it in.
        const TRClassInfo* info = TRClassRegistry::Instance().Find(cls);
        if (!info)
            Fail(QStringLiteral("unbekannte Klasse %1").arg(cls));
        auto comp = info->Create();
        if (!comp)
            Fail(QStringLiteral("die Klasse %1 kann nicht angelegt werden").arg(cls));
        comp->SetName(name);
        int32_t childPos = 0;
        // One flag serves all nesting levels. That works because it is reset here and used by
        // SetStreamFlags before the loop below can recurse into a child and overwrite it.
        fSawChildPos = false;
        if (IsSym("[")) {
            fSawChildPos = true;
            Advance();
            if (fTok.kind != TTok::Number)
                Fail(QStringLiteral("Kindposition erwartet"));
            childPos = fTok.text.toInt();
            Advance();
            Expect("]");
        }
        // The brackets set bit 2, not the number in them, so "[0]" is kept as an explicit position
        // and written out again.
        comp->SetStreamFlags(uint8_t(flags | (IsChildPos(childPos) ? 2 : 0)), childPos);
        while (!IsIdent("end")) {
            if (fTok.kind == TTok::End)
                Fail(QStringLiteral("\"end\" fehlt"));
            if (IsIdent("object") || IsIdent("inherited") || IsIdent("inline")) {
                comp->AddChild(Object());
                continue;
            }
            if (fTok.kind != TTok::Ident)
                Fail(QStringLiteral("Eigenschaft erwartet"));
            QString prop = fTok.text;
            // Remembered because fTok moves on: the messages about this property should name the
            // line where it begins, even if its value spans several.
            const int line = fTok.line;
            Advance();
            Expect("=");
            // The name is tried as written first. Only if that is no string list is the suffix cut
            // off: "Lines.Strings" has 13 characters, minus 8 leaves "Lines", which must then be a
            // Strings property. The definition's own spelling is used from there on.
            const TPropDef* d = info->Find(prop);
            if ((!d || d->kind != TPropKind::Strings) && prop.endsWith(QLatin1String(".Strings"), Qt::CaseInsensitive))
                if (const TPropDef* s = info->Find(prop.left(prop.size() - 8)); s && s->kind == TPropKind::Strings) {
                    d = s;
                    prop = s->name;
                }
            if (!d || d->readOnly)
                throw EReportStreamError(QStringLiteral("Zeile %1: unbekannte Eigenschaft %2 der Klasse %3").arg(line).arg(prop, cls));
            comp->SetProp(prop, Value(d->kind, line));
        }
        Advance();
        return comp;
    }

    bool AtEnd() const { return fTok.kind == TTok::End; }

private:
    bool IsChildPos(int32_t) const { return fSawChildPos; }
    QVariant Value(TPropKind kind, int line)
    {
        // Always throws, so code after a call to it is not reached; the Boolean case, for
        // instance, does not run on into String.
        auto bad = [&] { throw EReportStreamError(QStringLiteral("Zeile %1: Wert passt nicht zur Eigenschaft").arg(line)); };
        switch (kind) {
        case TPropKind::Integer: case TPropKind::Int64: {
            if (fTok.kind != TTok::Number) bad();
            bool ok = false;
            const qlonglong v = fTok.text.toLongLong(&ok);
            if (!ok) bad();
            Advance();
            return kind == TPropKind::Integer ? QVariant(int(v)) : QVariant(v);
        }
        case TPropKind::Single: case TPropKind::Double: case TPropKind::Extended: case TPropKind::Date: case TPropKind::Currency: {
            if (fTok.kind != TTok::Number) bad();
            bool ok = false;
            const double v = fTok.text.toDouble(&ok);
            if (!ok) bad();
            Advance();
            // Currency is held as an integer count of ten-thousandths: 12.5 becomes 125000, and
            // WriteObj divides by 10000 to print 12.5 again. Rounding matters because the product
            // of a decimal fraction may land just below the whole number, and truncation would
            // lose a unit.
            if (kind == TPropKind::Currency)
                return QVariant(qlonglong(std::llround(v * 10000.0)));
            return kind == TPropKind::Single ? QVariant(float(v)) : QVariant(v);
        }
        case TPropKind::Boolean: {
            if (IsIdent("True")) { Advance(); return true; }
            if (IsIdent("False")) { Advance(); return false; }
            bad();
        }
        case TPropKind::String: {
            if (fTok.kind != TTok::String) bad();
            const QString s = fTok.text;
            Advance();
            return s;
        }
        case TPropKind::Ident: case TPropKind::Reference: {
            if (fTok.kind != TTok::Ident) bad();
            const QString s = fTok.text;
            Advance();
            return s;
        }
        case TPropKind::Set: {
            Expect("[");
            QStringList l;
            while (!IsSym("]")) {
                if (fTok.kind != TTok::Ident) bad();
                l << fTok.text;
                Advance();
                // The comma is optional for the reader, so "[a b]" gives the same set as "[a, b]".
                if (IsSym(","))
                    Advance();
            }
            Advance();
            return l;
        }
        case TPropKind::Strings: {
            Expect("(");
            QStringList l;
            while (!IsSym(")")) {
                if (fTok.kind != TTok::String) bad();
                l << fTok.text;
                Advance();
            }
            Advance();
            return l;
        }
        case TPropKind::Binary: {
            if (!IsSym("{")) bad();
            QString hex;
            // The lexer knows no hex, so the digits arrive in pieces: "0A1B" is the number "0"
            // followed by the identifier "A1B". Gluing the token texts together restores them and
            // drops blanks and line breaks between them.
            for (Advance(); !IsSym("}"); Advance()) {
                if (fTok.kind == TTok::End) bad();
                hex += fTok.text;
            }
            Advance();
            return QByteArray::fromHex(hex.toLatin1());
        }
        case TPropKind::Collection: {
            Expect("<");
            QVariantList items;
            while (IsIdent("item")) {
                Advance();
                QVariantMap m;
                while (!IsIdent("end")) {
                    if (fTok.kind != TTok::Ident) bad();
                    const QString pn = fTok.text;
                    Advance();
                    Expect("=");
                    // Item fields have no property definition to consult, so the token alone picks
                    // the type: 5 becomes a 64-bit integer, 5.0 a double, True a bool. Identifiers
                    // and quoted texts both end up as strings, so an identifier is written back in
                    // quotes.
                    if (fTok.kind == TTok::Number)
                        m.insert(pn, fTok.text.contains(QLatin1Char('.')) ? QVariant(fTok.text.toDouble()) : QVariant(fTok.text.toLongLong()));
                    else if (IsIdent("True") || IsIdent("False"))
                        m.insert(pn, IsIdent("True"));
                    else
                        m.insert(pn, fTok.text);
                    Advance();
                }
                Advance();
                items << m;
            }
            Expect(">");
            return items;
        }
        }
        bad();
        return {};
    }

    void Advance() { fTok = fLex.Next(); }
    // Keywords match in any case, but only as identifier tokens, so a quoted 'end' never closes an
    // object.
    bool IsIdent(const char* w) const { return fTok.kind == TTok::Ident && fTok.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; }
    bool IsSym(const char* s) const { return fTok.kind == TTok::Sym && fTok.text == QLatin1String(s); }
    void Expect(const char* s)
    {
        if (!IsSym(s))
            Fail(QStringLiteral("\"%1\" erwartet").arg(QLatin1String(s)));
        Advance();
    }
    [[noreturn]] void Fail(const QString& m) const
    {
        throw EReportStreamError(QStringLiteral("Zeile %1: %2").arg(fTok.line).arg(m));
    }

    TLexer fLex;
    TToken fTok;
    bool fSawChildPos = false;
};

// Produces pure ASCII: printable characters go inside quotes, others become decimal codes between
// them, so "Bär" turns into 'B'#228'r'. The parts touch, which lets the lexer join them again. An
// empty text still needs its two quotes, or there would be no token to read.
QString Quote(const QString& s)
{
    if (s.isEmpty())
        return QStringLiteral("''");
    QString out;
    bool inQuote = false;
    for (QChar c : s) {
        if (c.unicode() >= 32 && c.unicode() < 127) {
            if (!inQuote) { out += QLatin1Char('\''); inQuote = true; }
            out += c == QLatin1Char('\'') ? QStringLiteral("''") : QString(c);
        } else {
            if (inQuote) { out += QLatin1Char('\''); inQuote = false; }
            out += QLatin1Char('#') + QString::number(c.unicode());
        }
    }
    if (inQuote)
        out += QLatin1Char('\'');
    return out;
}

// Seventeen significant digits bring a finite double back unchanged. The added ".0" keeps a whole
// value recognisable as a float: 3 is written as 3.0, which a collection item reads back as a
// double and not as an integer.
QString FloatText(double v)
{
    QString s = QString::number(v, 'g', 17);
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')))
        s += QStringLiteral(".0");
    return s;
}

void WriteObj(const TRComponent& c, int indent, QString& out)
{
    const QString pad(indent * 2, QLatin1Char(' '));
    out += pad + (c.StreamFlags() & 1 ? QStringLiteral("inherited ") : c.StreamFlags() & 4 ? QStringLiteral("inline ") : QStringLiteral("object "))
        + c.Name() + QStringLiteral(": ") + c.ClassInfo()->Name()
        + (c.StreamFlags() & 2 ? QStringLiteral(" [%1]").arg(c.ChildPos()) : QString()) + QLatin1Char('\n');
    const auto& props = c.ClassInfo()->Props();
    for (int i = 0; i < int(props.size()); ++i) {
        const TPropDef& d = props[size_t(i)];
        // The parser refuses read-only properties, so writing one would make the text unreadable.
        // Values at their default are left to the newly created component.
        if (d.readOnly || c.IsDefault(i))
            continue;
        const QVariant v = c.PropAt(i);
        QString val;
        switch (d.kind) {
        case TPropKind::Integer: case TPropKind::Int64: val = QString::number(v.toLongLong()); break;
        case TPropKind::Currency: val = FloatText(double(v.toLongLong()) / 10000.0); break;
        // Nine digits are enough to restore a float; seventeen would only print the noise of its
        // binary form.
        case TPropKind::Single: val = QString::number(v.toFloat(), 'g', 9); if (!val.contains(QLatin1Char('.')) && !val.contains(QLatin1Char('e'))) val += QStringLiteral(".0"); break;
        case TPropKind::Double: case TPropKind::Extended: case TPropKind::Date: val = FloatText(v.toDouble()); break;
        case TPropKind::Boolean: val = v.toBool() ? QStringLiteral("True") : QStringLiteral("False"); break;
        case TPropKind::String: val = Quote(v.toString()); break;
        case TPropKind::Ident: case TPropKind::Reference: val = v.toString(); break;
        case TPropKind::Set: val = QLatin1Char('[') + v.toStringList().join(QStringLiteral(", ")) + QLatin1Char(']'); break;
        case TPropKind::Binary: val = QLatin1Char('{') + QString::fromLatin1(v.toByteArray().toHex().toUpper()) + QLatin1Char('}'); break;
        // One item per line and no '+' between them, since a '+' would make the lexer join two
        // items into one.
        case TPropKind::Strings: {
            val = QStringLiteral("(");
            for (const QString& s : v.toStringList())
                val += QLatin1Char('\n') + pad + QStringLiteral("    ") + Quote(s);
            val += QLatin1Char(')');
            break;
        }
        case TPropKind::Collection: {
            val = QStringLiteral("<");
            for (const QVariant& it : v.toList()) {
                val += QLatin1Char('\n') + pad + QStringLiteral("    item");
                const QVariantMap m = it.toMap();
                // The map iterates in key order, so the fields of an item come out sorted by name,
                // whatever their order was in the text that was read.
                for (auto p = m.begin(); p != m.end(); ++p) {
                    const QVariant& x = p.value();
                    QString xs = x.typeId() == QMetaType::QString ? Quote(x.toString())
                        : x.typeId() == QMetaType::Bool ? (x.toBool() ? QStringLiteral("True") : QStringLiteral("False"))
                        : x.typeId() == QMetaType::Double ? FloatText(x.toDouble()) : x.toString();
                    val += QLatin1Char('\n') + pad + QStringLiteral("      ") + p.key() + QStringLiteral(" = ") + xs;
                }
                val += QLatin1Char('\n') + pad + QStringLiteral("    end");
            }
            val += QLatin1Char('>');
            break;
        }
        }
        // String lists get the suffix that TParser::Object strips again.
        out += pad + QStringLiteral("  ") + (d.kind == TPropKind::Strings ? d.name + QStringLiteral(".Strings") : d.name)
            + QStringLiteral(" = ") + val + QLatin1Char('\n');
    }
    for (const auto& ch : c.Children())
        WriteObj(*ch, indent + 1, out);
    out += pad + QStringLiteral("end\n");
}

} // namespace

std::unique_ptr<TRComponent> ParseObjectText(const QString& text)
{
    RegisterReportClasses();
    TParser p(text);
    auto root = p.Object();
    // Object has already moved past the closing "end" of the root, so any token still waiting is
    // surplus text.
    if (!p.AtEnd())
        throw EReportStreamError(QStringLiteral("Text nach dem Ende des Wurzelobjekts"));
    // References resolve against the finished tree.
    root->ForEach([](TRComponent* c) { c->Loaded(); });
    return root;
}

QString WriteObjectText(const TRComponent& root)
{
    QString out;
    WriteObj(root, 0, out);
    return out;
}
