#pragma once
// The class library's binary component stream ("TPF0"): a tree of objects, each with its class
// name, object name, tagged property values and child objects. The export and import
// definitions are stored in this form by their users.

#include "base/utils/PelkitIOUtils.h"
#include "base/utils/Rtl.h"

#include <QtCore/QHash>
#include <QtCore/QIODevice>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

enum TValueType : uint8_t {
    vaNull, vaList, vaInt8, vaInt16, vaInt32, vaExtended, vaString, vaIdent, vaFalse, vaTrue, vaBinary,
    vaSet, vaLString, vaNil, vaCollection, vaSingle, vaCurrency, vaDate, vaWString, vaInt64, vaUTF8String
};

class TCompWriter {
public:
    explicit TCompWriter(QIODevice& s) : fStream(s) { }
    void WriteSignature();
    // Class and object name; the properties, a list end, the children and a list end follow.
    void WriteObjectBegin(const QString& className, const QString& objectName);
    void WriteListBegin() { WriteValueType(vaList); }
    void WriteListEnd() { WriteValueType(vaNull); }
    void WriteCollectionBegin() { WriteValueType(vaCollection); }
    void WritePropName(const QString& name) { WriteStr(name); }

    // The smallest integer tag that holds the value.
    void WriteInteger(int64_t v);
    void WriteBoolean(bool v) { WriteValueType(v ? vaTrue : vaFalse); }
    void WriteIdent(const QString& ident);
    void WriteString(const QString& s);
    void WriteChar(QChar c) { WriteString(QString(c)); }
    void WriteSet(const QStringList& elements);
    void WriteStrings(const QStringList& list);
    // A property with its value, left out when the value is the default (empty, false).
    void WriteStringProp(const char* name, const QString& value);
    void WriteBooleanProp(const char* name, bool value);

private:
    void WriteValueType(TValueType t);
    void WriteStr(const QString& s);
    void WriteBytes(const QByteArray& b);
    QIODevice& fStream;
};

class TCompReader {
public:
    explicit TCompReader(QIODevice& s) : fStream(s) { }
    // Raises EReadError when the stream does not start with the signature.
    void ReadSignature();
    void ReadObjectBegin(QString& className, QString& objectName);
    // True (and consumed) when a list end comes next.
    bool EndOfList();
    void ReadListEnd();
    void ReadListBegin() { Expect(vaList); }
    void ReadCollectionBegin() { Expect(vaCollection); }
    // The start of a collection item: an optional order number, then the item's list.
    void ReadItemBegin();
    QString ReadPropName() { return ReadStr(); }
    TValueType NextValue();

    int64_t ReadInteger();
    bool ReadBoolean();
    QString ReadIdent();
    // Every string form: short, long, UTF-8 and UTF-16.
    QString ReadString();
    QChar ReadChar();
    QStringList ReadSet();
    QStringList ReadStrings();

    // Reads the properties of an object up to its list end; each name must have a reader,
    // otherwise EReadError names the object and the property.
    void ReadProperties(const QString& objectName, const QHash<QString, std::function<void()>>& readers);

private:
    TValueType ReadValueType();
    void Expect(TValueType t);
    QString ReadStr();
    QByteArray ReadBytes(qint64 n);
    uint8_t ReadByte();
    int32_t ReadInt32();
    QIODevice& fStream;
};

// The identifiers of the text encodings, as stored.
QString ExImEncodingIdent(TExImEncoding e);
// Raises EReadError for an unknown identifier.
TExImEncoding ExImEncodingFromIdent(const QString& ident);

// The text layout both managers store alike.
struct TTextLayoutProps {
    QChar& seperator;
    bool& inQuotes;
    bool& fixed;
    bool& colNames;
};
void WriteTextLayout(TCompWriter& w, const TTextLayoutProps& p);
void AddTextLayoutReaders(TCompReader& r, const TTextLayoutProps& p, QHash<QString, std::function<void()>>& readers);
// "paramNames.Strings" and "paramValues.Strings", each left out when empty.
void WriteParamLists(TCompWriter& w, const QStringList& names, const QStringList& values);
void AddParamListReaders(TCompReader& r, QStringList& names, QStringList& values,
                         QHash<QString, std::function<void()>>& readers);
