/*
 * Translates between an external text row and the internal data line of an import/exporter, as a
 * list of columns describes it, and keeps those formats in a registry and in files. On import a
 * row is cut into fields, and each field passes through the column's converter pairs and then its
 * value class; export runs the same steps backwards. The registry holds plain pointers, while a
 * TImpExporterFormatList owns its formats, so pointers have to leave the registry before their
 * formats are freed. The classes at the end save and load a format list as nested data lines:
 * list, format, column.
 */
#include "app/exchange/engine/ImpExpFormat.h"

#include "app/exchange/engine/ImpExpPaths.h"
#include "app/exchange/engine/ImpExpValues.h"

#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTextStream>

#include <algorithm>

namespace {

// The platform's comma text: items separated by commas, double quotes group.
QStringList CommaText(const QString& s)
{
    // Without quotes blanks are kept as they stand, and a doubled quote inside quotes stands for
    // one quote. J=1,"N=0,5" gives the two items J=1 and N=0,5.
    QStringList r;
    QString cur;
    bool quoted = false;
    // Remembers that an item has begun even if it has no characters, so that "" yields one empty
    // item while an empty text yields none.
    bool any = false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < s.size() && s.at(i + 1) == QLatin1Char('"')) {
                    cur += c;
                    ++i;
                } else
                    quoted = false;
            } else
                cur += c;
        } else if (c == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (c == QLatin1Char(',')) {
            r << cur;
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    // A list that ends in a comma has an empty last item: r is no longer empty then, so "a," gives
    // a and an empty text.
    if (any || !cur.isEmpty() || !r.isEmpty())
        r << cur;
    return r;
}

// Trimming comes before the quotes are taken off, so blanks inside the quotes survive: a quoted
// blank comes out as one blank. A single quote character alone stays, as the length check asks for
// two.
QString Unquote(QString s)
{
    s = s.trimmed();
    if (s.size() >= 2 && s.startsWith(QLatin1Char('"')) && s.endsWith(QLatin1Char('"')))
        s = s.mid(1, s.size() - 2);
    return s;
}

// Collects the lines with an equals sign that follow the section's heading. A file that cannot be
// opened and a section that is not there both give an empty list.
QStringList SectionPairs(const QString& file, const QString& section)
{
    QStringList r;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return r;
    // Heading and line are compared in upper case, so the case of a section name does not matter.
    const QString head = QLatin1Char('[') + section.trimmed().toUpper() + QLatin1Char(']');
    bool in = false;
    while (!f.atEnd()) {
        const QString line = AnsiToStr(f.readLine()).trimmed();
        if (!in) {
            in = line.toUpper().contains(head);
            continue;
        }
        // Any line with an opening bracket ends the section, not just a heading, so a pair must
        // not contain one.
        if (line.contains(QLatin1Char('[')))
            break;
        if (line.contains(QLatin1Char('=')))
            r << line;
    }
    return r;
}

} // namespace

// Hands out a reference, so callers set the shared converter file through it. Columns that have
// already read their pairs do not notice a change until ReInitConverter runs.
QString& ConverterFileName()
{
    static QString name;
    return name;
}

// ---------------------------------------------------------------- columns

void TImpExportFormatFieldInfo::SetConverterString(const QString& s)
{
    m_converter = s;
    ReadConverterStrings();
}

// Fills m_pairs from one of three sources: the pairs written in the converter text itself, a file
// and section named there, or a section of the shared converter file. If none fits, m_pairs stays
// empty and both conversions return their text unchanged. BaseDir has to be set before this runs,
// because a named file is resolved against it.
void TImpExportFormatFieldInfo::ReadConverterStrings()
{
    m_pairs.clear();
    const QStringList items = CommaText(m_converter);
    if (items.isEmpty())
        return;
    // The first item alone decides: with an equals sign in it the whole list is taken as pairs,
    // and no file is looked at.
    if (items.first().contains(QLatin1Char('='))) {
        m_pairs = items;
        return;
    }
    // A file named in a format resolves against the format's folder; absolute and ".." names
    // are refused.
    const QString named = ResolveInside(BaseDir, items.first());
    // A file name needs a section name as second item. With a single item, or a file that does not
    // exist, the first item is tried as a section of the shared converter file instead.
    if (!named.isEmpty() && QFileInfo::exists(named) && items.size() > 1)
        m_pairs = SectionPairs(named, items.at(1));
    else if (!ConverterFileName().isEmpty() && QFileInfo::exists(ConverterFileName()))
        m_pairs = SectionPairs(ConverterFileName(), items.first());
}

// A pair reads external=internal and is split at its first equals sign, so the internal side may
// contain more of them. The first pair that matches wins, regardless of case; a text without a
// pair passes through.
QString TImpExportFormatFieldInfo::ConvertToInternal(const QString& text) const
{
    for (const QString& p : m_pairs) {
        const int eq = p.indexOf(QLatin1Char('='));
        if (Unquote(p.left(eq)).compare(text, Qt::CaseInsensitive) == 0)
            return Unquote(p.mid(eq + 1));
    }
    return text;
}

QString TImpExportFormatFieldInfo::ConvertToExternal(const QString& text) const
{
    // When several external texts share an internal one, the first pair decides what is written:
    // with J=1,Y=1 an import turns both J and Y into 1, and an export of 1 gives J.
    for (const QString& p : m_pairs) {
        const int eq = p.indexOf(QLatin1Char('='));
        if (Unquote(p.mid(eq + 1)).compare(text, Qt::CaseInsensitive) == 0)
            return Unquote(p.left(eq));
    }
    return text;
}

// Takes over what the import/exporter's field list knows about the field. Width, format string,
// converter and the dummy flag belong to the format and are left alone.
void TImpExportFormatFieldInfo::Assign(const TImpExportFieldInfo& f)
{
    FieldName = f.FieldName;
    StaticField = f.StaticField;
    ValueClassName = f.ValueClassName;
}

// The order is the file layout that GetFromDataLine reads back by position, so a change here needs
// the same change there.
void TImpExportFormatFieldInfo::AddToDataLine(TDataLine& line) const
{
    line.AddData(FieldName);
    line.AddData(TDataLine::BoolToStr(StaticField));
    line.AddData(TDataLine::BoolToStr(DummyField));
    line.AddData(FormatString);
    line.AddData(ValueClassName);
    line.AddData(QString::number(FeldLaenge));
    line.AddData(m_converter);
}

void TImpExportFormatFieldInfo::GetFromDataLine(const TDataLine& line)
{
    // Positions start at 1 because TFormatFieldIE puts the class name at position 0.
    FieldName = line.GetData(1);
    StaticField = TDataLine::StrToBool(line.GetData(2));
    DummyField = TDataLine::StrToBool(line.GetData(3));
    FormatString = line.GetData(4);
    ValueClassName = line.GetData(5);
    // A text that is not a number gives width 0.
    FeldLaenge = line.GetData(6).trimmed().toInt();
    // Goes through the setter so that the pairs are read at once, which is why BaseDir must be set
    // before this method is called.
    SetConverterString(line.GetData(7));
}

// ---------------------------------------------------------------- formats

TBaseImpExpFormat::TBaseImpExpFormat(const QString& impExporterName)
    : ImpExporterName(impExporterName)
{
    InitFieldList(impExporterName);
}

void TBaseImpExpFormat::InitFieldList(const QString& impExporterName)
{
    // An unknown class, or one without a field list function, leaves FieldList as it was.
    TImpExporterClass cls = FindImpExporterClass(impExporterName);
    if (cls && cls->CreateFieldNameList) {
        FieldList = cls->CreateFieldNameList(impExporterName);
        SyncAllFieldInfos();
    }
}

// A column whose name is not in FieldList keeps the values it has.
void TBaseImpExpFormat::SyncAllFieldInfos()
{
    for (auto& c : FormatFieldInfoList)
        for (const TImpExportFieldInfo& f : FieldList)
            if (f.FieldName == c->FieldName) {
                c->Assign(f);
                break;
            }
}

void TBaseImpExpFormat::ReInitConverter()
{
    for (auto& c : FormatFieldInfoList)
        c->ReadConverterStrings();
}

int32_t TBaseImpExpFormat::GesamtFeldLaenge() const
{
    int32_t n = 0;
    for (const auto& c : FormatFieldInfoList)
        n += c->FeldLaenge;
    return n;
}

// The format owns the new column; the returned pointer is for setting it up further. A name that
// is not in FieldList is accepted too, and such a column is reported and skipped on import and
// written blank, subject to its converter, on export.
TImpExportFormatFieldInfo* TBaseImpExpFormat::AddColumn(const QString& fieldName)
{
    auto* c = new TImpExportFormatFieldInfo;
    c->FieldName = fieldName;
    c->BaseDir = BaseDir;
    for (const TImpExportFieldInfo& f : FieldList)
        if (f.FieldName == fieldName)
            c->Assign(f);
    FormatFieldInfoList.emplace_back(c);
    return c;
}

// Static fields take no place in the data line and are not counted: with the fields A, B (static)
// and C, C is at 1. A static or unknown name gives -1.
int TBaseImpExpFormat::GetDataLinePos(const QString& fieldName) const
{
    int pos = 0;
    for (const TImpExportFieldInfo& f : FieldList) {
        if (f.StaticField)
            continue;
        if (f.FieldName == fieldName)
            return pos;
        ++pos;
    }
    return -1;
}

// Cuts the next field out of m_text and moves pos behind it. An empty result means the row is used
// up; a field that is present but blank comes back as one blank, and SetFormatedString relies on
// that difference.
QString TBaseImpExpFormat::NextField(int& pos, const TImpExportFormatFieldInfo& col)
{
    if (pos >= m_text.size())
        return QString();
    QString field;
    if (FixeFeldlaenge) {
        field = m_text.mid(pos, col.FeldLaenge);
        pos += col.FeldLaenge;
    } else {
        // Quotes group only with the semicolon as delimiter and only if the field starts with one;
        // a quote further inside is plain text.
        const bool quoted = FieldDelimiter == QLatin1String(";") && m_text.at(pos) == QLatin1Char('"');
        // A delimiter that is not exactly one character leaves delim null, and the rest of the row
        // is then one field.
        const QChar delim = FieldDelimiter.size() == 1 ? FieldDelimiter.at(0) : QChar();
        bool inQuotes = false;
        int stop = pos;
        // A doubled quote switches inQuotes twice and so changes nothing. For "a;b";c the
        // semicolon at 2 is passed over, stop is 5, the field becomes a;b and pos moves to 6.
        for (; stop < m_text.size(); ++stop) {
            const QChar c = m_text.at(stop);
            if (quoted && c == QLatin1Char('"'))
                inQuotes = !inQuotes;
            else if (!inQuotes && !delim.isNull() && c == delim)
                break;
        }
        field = m_text.mid(pos, stop - pos);
        if (quoted) {
            field = field.mid(1, field.size() - 2);
            field.replace(QStringLiteral("\"\""), QStringLiteral("\""));
        }
        pos = stop + 1;
    }
    // A field that is there but empty reads as one blank, so that it does not end the line; a
    // last empty field is there as well (the writer puts it as one blank).
    field = field.trimmed();
    if (field.isEmpty())
        field = QStringLiteral(" ");
    return field;
}

// Puts ieEmpty at the place of each non-static field first and then overwrites the places the row
// has columns for. A field the row does not reach thus keeps ieEmpty, while a blank one is set to
// an empty text.
void TBaseImpExpFormat::SetFormatedString(const QString& value, TDataLine& line)
{
    ImpExpMsg(2, QStringLiteral("Formating: From") + value);
    for (const TImpExportFieldInfo& f : FieldList)
        if (!f.StaticField)
            line.AddData(ieEmpty);
    m_text = DoAnsiConvert ? OemToAnsiStr(value) : value;
    int pos = 0;
    for (const auto& col : FormatFieldInfoList) {
        QString text = NextField(pos, *col);
        if (text.isEmpty())
            break;
        // The converter sees the blank before it is cleared, so a pair in a converter file with a
        // quoted blank on its left side can give blank fields a value.
        text = col->ConvertToInternal(text);
        if (text == QLatin1String(" "))
            text.clear();
        // A dummy column has to be read like the others to move pos past it; its text is then
        // dropped.
        if (col->DummyField)
            continue;
        if (!text.isEmpty())
            if (std::unique_ptr<TImpExpValue> v = CreateValueClass(col->ValueClassName)) {
                if (!col->FormatString.isEmpty())
                    v->SetFormat(col->FormatString);
                // The text is parsed in the column's format, then the format is switched to the
                // neutral one before it is read out, so the data line does not depend on how the
                // file writes values.
                v->SetAsString(text);
                v->SetFormat(v->IsBoolean() ? QStringLiteral("True|False") : QString());
                text = v->GetAsString();
            }
        const int p = GetDataLinePos(col->FieldName);
        // A column without a place in the data line is reported and skipped, and the row goes on
        // with the next column.
        if (p < 0) {
            ImpExpMsg(6, QStringLiteral("Feld ") + col->FieldName + QStringLiteral(" ist kein Feld von ") + ImpExporterName);
            continue;
        }
        line.SetData2(p, text, true);
    }
    if (ImpExpProgressMessages())
        ImpExpMsg(2, QStringLiteral("Formating: To  ") + line.AsLine());
}

// Appends one column's text to m_text in the shape NextField can take apart again.
void TBaseImpExpFormat::AddFieldValue(int index, const QString& textIn)
{
    QString text = textIn;
    if (FixeFeldlaenge) {
        const int w = FormatFieldInfoList[size_t(index)]->FeldLaenge;
        // Pads with blanks and cuts what is too long: at width 5, ab gets three blanks and Muster
        // becomes Muste.
        m_text += text.leftJustified(w, QLatin1Char(' '), true);
        return;
    }
    if (!m_text.isEmpty() || index > 0)
        m_text += FieldDelimiter;
    // An empty last field would otherwise leave nothing after the delimiter, and the reader would
    // take the row as ended.
    if (text.isEmpty())
        text = QStringLiteral(" ");
    // A value the reader would split or unquote is quoted, or refused where the delimiter
    // cannot protect it.
    if (FieldDelimiter == QLatin1String(";")) {
        // A quote inside the value needs no protection, since the reader looks for one at the
        // start of a field. A value a;b is written as "a;b".
        if (text.contains(QLatin1Char(';')) || text.startsWith(QLatin1Char('"')))
            text = QLatin1Char('"') + QString(text).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + QLatin1Char('"');
    } else if (FieldDelimiter.size() == 1 && text.contains(FieldDelimiter)) {
        throw EImpExpFormatError(QStringLiteral("Der Wert >") + text + QStringLiteral("< enthält das Trennzeichen des Formats ")
                                 + FormatName);
    }
    m_text += text;
}

// Builds the row column by column in the reverse order of the import: value class first, converter
// second, because the converter pairs hold the internal text as the value class has left it.
QString TBaseImpExpFormat::GetFormatedString(const TDataLine& line)
{
    if (ImpExpProgressMessages())
        ImpExpMsg(2, QStringLiteral("Formating: From") + line.AsLine());
    m_text.clear();
    for (int i = 0; i < int(FormatFieldInfoList.size()); ++i) {
        const TImpExportFormatFieldInfo& col = *FormatFieldInfoList[size_t(i)];
        QString text;
        // A dummy column still goes through the converter and AddFieldValue with an empty text, so
        // it keeps its place in the row.
        if (!col.DummyField) {
            const int p = GetDataLinePos(col.FieldName);
            text = p < 0 ? QString() : line.GetData2(p, true);
            if (!col.FormatString.isEmpty() && !text.isEmpty() && text != ieEmpty)
                if (std::unique_ptr<TImpExpValue> v = CreateValueClass(col.ValueClassName)) {
                    // The data line holds the neutral form, so the value is parsed with that
                    // format before the column's own is set for the output.
                    v->SetFormat(v->IsBoolean() ? QStringLiteral("True|False") : QString());
                    v->SetAsString(text);
                    v->SetFormat(col.FormatString);
                    text = v->GetAsString();
                }
        }
        text = col.ConvertToExternal(text);
        AddFieldValue(i, text);
    }
    QString r = DoAnsiConvert ? AnsiToOemStr(m_text) : m_text;
    // This shortens a row that is longer than the sum of the widths; a shorter one is not padded.
    if (FixeZeilenlaenge)
        r = r.left(GesamtFeldLaenge());
    if (ImpExpProgressMessages())
        ImpExpMsg(2, QStringLiteral("Formating: To  ") + r);
    return r;
}

// ---------------------------------------------------------------- lists and registry

namespace {
// The pointers are not owned here. The static sits in a function so that it exists at the first
// registration, whenever that happens.
std::vector<TBaseImpExpFormat*>& Formats()
{
    static std::vector<TBaseImpExpFormat*> r;
    return r;
}
} // namespace

TImpExporterFormatList::~TImpExporterFormatList()
{
    // Runs before the members are destroyed, so the registry drops its pointers while the formats
    // still exist.
    auto& r = Formats();
    for (const auto& f : FormatList)
        r.erase(std::remove(r.begin(), r.end(), f.get()), r.end());
}

// Compares the format name alone and removes the first match, whichever import/exporter it belongs
// to.
void TImpExporterFormatList::RemoveFormat(const QString& formatName)
{
    auto it = std::find_if(FormatList.begin(), FormatList.end(), [&](const auto& f) { return f->FormatName == formatName; });
    if (it == FormatList.end())
        return;
    auto& r = Formats();
    // Has to come before the erase below, which frees the format and would leave a dangling
    // pointer in the registry.
    r.erase(std::remove(r.begin(), r.end(), it->get()), r.end());
    FormatList.erase(it);
}

void TImpExporterFormatList::RegisterAll()
{
    for (const auto& f : FormatList)
        RegisterFormat(f.get());
}

void TImpExporterFormatList::UnregisterAll()
{
    // Formats that were not registered are simply not found, so this may be called at any time;
    // the list keeps its formats.
    auto& r = Formats();
    for (const auto& f : FormatList)
        r.erase(std::remove(r.begin(), r.end(), f.get()), r.end());
}

// The first format with a given pair of import/exporter and format name wins. A later one with the
// same pair stays out of the registry without a message.
void RegisterFormat(TBaseImpExpFormat* format)
{
    if (!FindImpExpFormat(format->ImpExporterName, format->FormatName))
        Formats().push_back(format);
}

TBaseImpExpFormat* FindImpExpFormat(const QString& impExporterName, const QString& formatName)
{
    for (TBaseImpExpFormat* f : Formats())
        if (f->ImpExporterName == impExporterName && f->FormatName == formatName)
            return f;
    return nullptr;
}

// An empty import/exporter name selects the formats of every one; a format name used by two of
// them then appears twice.
QStringList GetImpExpFormatNames(const QString& impExporterName)
{
    QStringList r;
    for (TBaseImpExpFormat* f : Formats())
        if (impExporterName.isEmpty() || f->ImpExporterName == impExporterName)
            r << f->FormatName;
    r.sort();
    return r;
}

// Takes out the pointer and does not free the format, which remains with its owner.
void UnregisterImpExpFormat(const QString& impExporterName, const QString& formatName)
{
    auto& r = Formats();
    auto it = std::find_if(r.begin(), r.end(), [&](TBaseImpExpFormat* f) {
        return f->ImpExporterName == impExporterName && f->FormatName == formatName;
    });
    if (it != r.end())
        r.erase(it);
}

// ---------------------------------------------------------------- format list files

namespace {

// Common base for the three levels of a format list file. It prepares the data line for writing
// and, on reading, finds the object one level up that a new one is to be attached to.
class TFormatObjIE : public TBaseImpExporter {
public:
    using TBaseImpExporter::TBaseImpExporter;

protected:
    void Begin(const QString& name)
    {
        DataLine.Deep = Deep;
        DataLine.DataName = name;
        // Depth 1 is the outermost object; anything deeper is written as a sub-line of its master.
        DataLine.Mode = Deep == 1 ? dlmCreate : dlmSubCreate;
        DataLine.Clear();
    }
    template <class T>
    T* MasterObject() const
    {
        // The master's record must have been created by now. A line that stands alone, or a master
        // that created something else, gives null, and the new object is then not attached.
        TBaseImpExporter* m = DataLine.Mode == dlmSubCreate || DataLine.Mode == dlmSubUpdate ? Master() : nullptr;
        return m ? dynamic_cast<T*>(m->CreatedRecord.exportable) : nullptr;
    }
};

// One column as a sub-line of its format: the class name at position 0, followed by the values of
// AddToDataLine.
class TFormatFieldIE : public TFormatObjIE {
public:
    using TFormatObjIE::TFormatObjIE;
    void ReadRecord(const TImpExpObject& o) override
    {
        auto* c = static_cast<TImpExportFormatFieldInfo*>(o.exportable);
        Begin(QStringLiteral("ImpExporterFormatField"));
        DataLine.AddData(QStringLiteral("TImpExportFormatFieldInfo"));
        c->AddToDataLine(DataLine);
    }
    TImpExpObject CreateRecord() override
    {
        if (DataLine.GetData(0) != QLatin1String("TImpExportFormatFieldInfo"))
            throw EImpExpFormatError(QStringLiteral("Feldklasse ") + DataLine.GetData(0) + QStringLiteral(" nicht registriert"));
        auto* c = new TImpExportFormatFieldInfo;
        auto* f = MasterObject<TBaseImpExpFormat>();
        // Must precede GetFromDataLine, which already reads the converter file relative to this
        // folder.
        if (f)
            c->BaseDir = f->BaseDir;
        c->GetFromDataLine(DataLine);
        if (f) {
            f->FormatFieldInfoList.emplace_back(c);
            // The format's list owns the column now; the import/exporter must not free it as well.
            FreeCreatedRecs = false;
        }
        return {nullptr, c};
    }
};

class TFormatIE : public TFormatObjIE {
public:
    using TFormatObjIE::TFormatObjIE;
    void ReadRecord(const TImpExpObject& o) override
    {
        auto* f = static_cast<TBaseImpExpFormat*>(o.exportable);
        Begin(QStringLiteral("ImpExporterFormat"));
        // CreateRecord reads these eight values by position, 0 to 7, so both have to change
        // together.
        for (const QString& v : {f->ImpExporterName, QStringLiteral("TBaseImpExpFormat"), f->FormatName, f->FieldDelimiterEx(),
                                 TDataLine::BoolToStr(f->DoAnsiConvert), TDataLine::BoolToStr(f->FixeFeldlaenge),
                                 TDataLine::BoolToStr(f->ColumnNames), TDataLine::BoolToStr(f->FixeZeilenlaenge)})
            DataLine.AddData(v);
        for (const auto& c : f->FormatFieldInfoList) {
            auto* ie = new TFormatFieldIE(this, dlmSubCreate, QStringLiteral("ImpExporterFormatField"), Deep + 1);
            ie->ReadRecord({nullptr, c.get()});
            // SubList places the column below this format, and the free list takes over the
            // deletion of the import/exporter created here.
            SubList.push_back(ie);
            AddToFreeList(ie);
        }
    }
    TImpExpObject CreateRecord() override
    {
        if (DataLine.GetData(1) != QLatin1String("TBaseImpExpFormat"))
            throw EImpExpFormatError(QStringLiteral("Formatklasse ") + DataLine.GetData(1) + QStringLiteral(" nicht registriert"));
        // The constructor already fetches the field list for this name, but there are no columns
        // yet to match with it; WriteRecord makes up for that.
        auto* f = new TBaseImpExpFormat(DataLine.GetData(0));
        // Set before the columns arrive, since each one copies it from the format.
        f->BaseDir = FormatBaseDir();
        f->FormatName = DataLine.GetData(2);
        f->SetFieldDelimiterEx(DataLine.GetData(3));
        f->DoAnsiConvert = TDataLine::StrToBool(DataLine.GetData(4));
        f->FixeFeldlaenge = TDataLine::StrToBool(DataLine.GetData(5));
        f->ColumnNames = TDataLine::StrToBool(DataLine.GetData(6));
        f->FixeZeilenlaenge = TDataLine::StrToBool(DataLine.GetData(7));
        if (auto* l = MasterObject<TImpExporterFormatList>()) {
            l->AddFormat(f);
            FreeCreatedRecs = false;
        }
        return {nullptr, f};
    }
    // Once the base class is done, the columns are matched with the field list, so a field's
    // static flag and value class come from the current import/exporter rather than from the file.
    void WriteRecord() override
    {
        TBaseImpExporter::WriteRecord();
        if (auto* f = dynamic_cast<TBaseImpExpFormat*>(CreatedRecord.exportable))
            f->SyncAllFieldInfos();
    }
};

// The outermost level. Its line carries no values; the formats below it add themselves to the
// created list through MasterObject.
class TFormatListIE : public TFormatObjIE {
public:
    using TFormatObjIE::TFormatObjIE;
    void ReadRecord(const TImpExpObject& o) override
    {
        auto* l = static_cast<TImpExporterFormatList*>(o.exportable);
        Begin(QStringLiteral("ImpExporterFormatList"));
        for (const auto& f : l->FormatList) {
            auto* ie = new TFormatIE(this, dlmSubCreate, QStringLiteral("ImpExporterFormat"), Deep + 1);
            ie->ReadRecord({nullptr, f.get()});
            SubList.push_back(ie);
            AddToFreeList(ie);
        }
    }
    TImpExpObject CreateRecord() override { return {nullptr, new TImpExporterFormatList}; }
};

template <class T>
const TImpExporterClassInfo* FormatClassOf(const char* name)
{
    // There is one static entry for each T, so the address stays valid for the registry. The name
    // passed at the first call for a T is the one that stays.
    static const TImpExporterClassInfo info {QString::fromLatin1(name), nullptr,
        [](TBaseImpExporter* m, TDataLineMode mode, const QString& n, int32_t d) -> TBaseImpExporter* { return new T(m, mode, n, d); },
        {}};
    return &info;
}

} // namespace

// The data names must equal those the ReadRecord methods pass to Begin, since they tie a line that
// was written to the class that reads it back.
void RegisterFormatImpExporters()
{
    RegisterImpExporter(QStringLiteral("ImpExporterFormatList"), FormatClassOf<TFormatListIE>("TImpExpFormatImpExporterList"), nullptr);
    RegisterImpExporter(QStringLiteral("ImpExporterFormat"), FormatClassOf<TFormatIE>("TImpExpFormatImpExporter"), nullptr);
    RegisterImpExporter(QStringLiteral("ImpExporterFormatField"), FormatClassOf<TFormatFieldIE>("TImpExpFormatFieldImpExporter"), nullptr);
}
