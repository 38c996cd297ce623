#include "app/exchange/engine/ImpExpBase.h"

#include "app/exchange/engine/ImpExpConfig.h"
#include "app/exchange/engine/ImpExpFormat.h"

#include "base/records/SSMkAccRecord.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/services/ImpExpMsg.h"

#include <QtCore/QHash>

#include <algorithm>
#include <map>

// ---------------------------------------------------------------- data line

void TDataLine::SetData(int pos, const QString& v)
{
    while (Data.size() <= pos)
        Data.append(QString());
    Data[pos] = v;
}

bool TDataLine::IsEmpty() const
{
    return std::all_of(Data.cbegin(), Data.cend(), [](const QString& v) { return v == ieEmpty; });
}

QByteArray TDataLine::GetBinery(int pos) const
{
    return pos >= 0 && pos < int(Binaries.size()) ? Binaries[size_t(pos)] : QByteArray();
}

void TDataLine::AddBineryAsString(const QString& text)
{
    AddBinery(StrToAnsi(text));
}

QString TDataLine::GetBineryAsString(int pos) const
{
    return AnsiToStr(GetBinery(pos));
}

namespace {
const QString kBs2 = QStringLiteral("\\\\");
}

QString TDataLine::Encode(const QString& v)
{
    // Most values hold nothing to escape and go as they are.
    const auto besonders = [](QChar c) {
        return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0x00AB) || c == QChar(0x00BB) || c == QLatin1Char('\\');
    };
    if (std::none_of(v.begin(), v.end(), besonders))
        return v;
    QString r;
    r.reserve(v.size() + 8);
    for (int i = 0; i < v.size(); ++i) {
        const QChar c = v.at(i);
        if (c == QLatin1Char('\r') && i + 1 < v.size() && v.at(i + 1) == QLatin1Char('\n')) {
            r += QStringLiteral("\\\\n\\\\r");
            ++i;
        } else if (c == QLatin1Char('\n'))
            r += QStringLiteral("\\\\r");
        else if (c == QChar(0x00AB))
            r += QStringLiteral("\\\\<");
        else if (c == QChar(0x00BB))
            r += QStringLiteral("\\\\>");
        else if (c == QLatin1Char('\\') && i + 1 < v.size() && v.at(i + 1) == QLatin1Char('\\')) {
            r += QStringLiteral("\\\\\\\\");
            ++i;
        } else
            r += c;
    }
    return r;
}

QString TDataLine::Decode(const QString& v)
{
    if (!v.contains(kBs2))
        return v;
    QString r;
    r.reserve(v.size());
    int i = 0;
    while (i < v.size()) {
        if (QStringView(v).mid(i, 2) == kBs2) {
            const QStringView rest = QStringView(v).mid(i + 2);
            if (rest.startsWith(kBs2)) {
                r += kBs2;
                i += 4;
                continue;
            }
            if (rest.startsWith(QStringLiteral("n\\\\r"))) {
                r += QStringLiteral("\r\n");
                i += 6;
                continue;
            }
            if (rest.startsWith(QLatin1Char('r'))) {
                r += QLatin1Char('\n');
                i += 3;
                continue;
            }
            if (rest.startsWith(QLatin1Char('<')) || rest.startsWith(QLatin1Char('>'))) {
                r += rest.front() == QLatin1Char('<') ? QChar(0x00AB) : QChar(0x00BB);
                i += 3;
                continue;
            }
        }
        r += v.at(i);
        ++i;
    }
    return r;
}

QString TDataLine::DataLineModeToStr(TDataLineMode m)
{
    static const char* const texts[] = {"C", "U", "S", "D", "SC", "SU", "X1"};
    return QString::fromLatin1(texts[m <= dlmSimpleImpExport ? m : 0]);
}

TDataLineMode TDataLine::StrToDataLineMode(const QString& s)
{
    for (int m = dlmCreate; m <= dlmSimpleImpExport; ++m)
        if (DataLineModeToStr(TDataLineMode(m)) == s)
            return TDataLineMode(m);
    return dlmCreate;
}

QString TDataLine::AsLine() const
{
    const QString d = Delimiter();
    QString r = QString::number(Deep) + d + DataName + d + DataLineModeToStr(Mode);
    for (const QString& v : Data)
        r += d + Encode(v);
    return r;
}

void TDataLine::SetAsLine(const QString& text)
{
    const QString d = Delimiter();
    QStringList tokens = text.split(d);
    // The delimiter closes every token, so an empty last value survives.
    bool ok = false;
    const int deep = tokens.value(0).trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(tokens.value(0)));
    Deep = deep;
    DataName = tokens.value(1);
    Mode = StrToDataLineMode(tokens.value(2));
    Data.clear();
    Binaries.clear();
    for (int i = 3; i < tokens.size(); ++i) {
        const QString v = Decode(tokens.at(i));
        Data.append(v);
        if (v.startsWith(ieBinary) && ONDataLineWantsBin)
            ONDataLineWantsBin(*this, v.mid(3));
    }
}

void TDataLine::Assign(const TDataLine& source)
{
    ONDataLineWantsBin = source.ONDataLineWantsBin;
    SetAsLine(source.AsLine());
}

// ---------------------------------------------------------------- import/exporters

bool TImpExporterClassInfo::InheritsFrom(const TImpExporterClassInfo* base) const
{
    for (const TImpExporterClassInfo* c = this; c; c = c->Parent)
        if (c == base)
            return true;
    return false;
}

void TImpExpObject::destroy()
{
    delete rec;
    delete exportable;
    rec = nullptr;
    exportable = nullptr;
}

TBaseImpExporter::TBaseImpExporter(TBaseImpExporter* master, TDataLineMode mode, const QString& dataName, int32_t deep)
    : Deep(deep), DataName(dataName), DataLineMode(mode)
{
    if (master) {
        SubList.push_back(master);
        fHasMaster = true;
    }
}

TBaseImpExporter::~TBaseImpExporter()
{
    FreeList.clear();
    if (FreeCreatedRecs)
        CreatedRecord.destroy();
}

TBaseImpExporter* TBaseImpExporter::SearchDataLineForClass(const TClassInfo* baseClass, const QString& dataName) const
{
    for (TBaseImpExporter* ie : DataList) {
        if (!ie->CreatedRecord.rec)
            continue;
        if (baseClass && !ie->CreatedRecord.rec->InheritsFrom(baseClass))
            continue;
        if (!dataName.isEmpty() && ie->DataName != dataName)
            continue;
        return ie;
    }
    return nullptr;
}

void TBaseImpExporter::AddToFreeList(TBaseImpExporter* child)
{
    FreeList.emplace_back(child);
}

TBaseImpExporter* TBaseImpExporter::AddDataLine(TDataLine& line, TDataLineMode mode)
{
    line.Mode = mode;
    TBaseImpExporter* ie = CreateRegisteredImpExporter(line.DataName, this, mode, Deep + 1);
    ie->FreeCreatedRecs = FreeCreatedRecs;
    if (mode == dlmSubCreate || mode == dlmSubUpdate)
        SubList.push_back(ie);
    else
        DataList.push_back(ie);
    AddToFreeList(ie);
    ie->DataLine.Assign(line);
    return ie;
}

void TBaseImpExporter::WriteRecord()
{
    WriteDataRecords();
    if (FreeCreatedRecs)
        CreatedRecord.destroy();
    CreatedRecord = CreateRecord();
    if (!CreatedRecord.empty())
        WriteSubRecords();
    if (Deep != 1 && ErrorLogAction != elaWriteOnError && Master())
        Master()->ErrorLogAction = ErrorLogAction;
}

void TBaseImpExporter::WriteSubRecords()
{
    for (size_t i = DataLine.Deep > 1 && fHasMaster ? 1 : 0; i < SubList.size(); ++i) {
        SubList[i]->ExportWithSubLines = ExportWithSubLines;
        SubList[i]->WriteRecord();
    }
}

// ---------------------------------------------------------------- registry

namespace {
std::vector<TImpExporterRegInfo>& Registry()
{
    static std::vector<TImpExporterRegInfo> r;
    // The engine's own data names, as its unit initialisation registers them.
    static bool builtIns = false;
    if (!builtIns) {
        builtIns = true;
        RegisterConfigImpExporters();
        RegisterFormatImpExporters();
    }
    return r;
}
} // namespace

bool RegisterImpExporterOwn(const QString& dataName, TImpExporterClass cls, const TRecordClassInfo* recordClass)
{
    if (FindImpExporterRegInfo(dataName))
        return false;
    Registry().push_back({dataName, recordClass, cls});
    return true;
}

void RegisterImpExporter(const QString& dataName, TImpExporterClass cls, const TRecordClassInfo* recordClass)
{
    RegisterImpExporterOwn(dataName, cls, recordClass);
}

void UnregisterImpExporter(const QString& dataName)
{
    auto& r = Registry();
    auto it = std::find_if(r.begin(), r.end(), [&](const TImpExporterRegInfo& e) { return e.DataName == dataName; });
    if (it != r.end())
        r.erase(it);
}

const TImpExporterRegInfo* FindImpExporterRegInfo(const QString& dataName)
{
    for (const TImpExporterRegInfo& e : Registry())
        if (e.DataName == dataName)
            return &e;
    return nullptr;
}

TImpExporterClass FindImpExporterClass(const QString& dataName)
{
    const TImpExporterRegInfo* e = FindImpExporterRegInfo(dataName);
    return e ? e->ImpExporterClass : nullptr;
}

QStringList GetImpExporterNamesByBaseClass(TImpExporterClass base)
{
    QStringList r;
    for (const TImpExporterRegInfo& e : Registry()) {
        if (!e.ImpExporterClass) {
            ImpExpMsg(6, e.DataName + QStringLiteral(": no baseclass"));
            continue;
        }
        if (e.ImpExporterClass->InheritsFrom(base))
            r << e.DataName;
    }
    r.sort();
    return r;
}

QStringList GetRegisteredDataNames(const TRecordClassInfo* recordClass)
{
    QStringList r;
    for (const TImpExporterRegInfo& e : Registry())
        if (e.RecordClass == recordClass)
            r << e.DataName;
    r.sort();
    return r;
}

TBaseImpExporter* CreateRegisteredImpExporter(const QString& dataName, TBaseImpExporter* master, TDataLineMode mode, int32_t deep)
{
    TImpExporterClass cls = FindImpExporterClass(dataName);
    if (!cls || !cls->Create)
        throw EImpExpConfigNotFound(QStringLiteral("Konfiguration für ") + dataName + QStringLiteral(" nicht gefunden!"));
    return cls->Create(master, mode, dataName, deep);
}

bool& ImpExpProgressMessages()
{
    static bool on = false;
    return on;
}

std::function<void(const std::exception&, const QString&)>& ImpExpExceptionLogger()
{
    static std::function<void(const std::exception&, const QString&)> f;
    return f;
}

QString& ImpExpMsgPrefix()
{
    static QString prefix;
    return prefix;
}

void ImpExpMsg(int level, const QString& text)
{
    // Progress lines (below level 5) only reach a listener that asked for them.
    if (level < 5 && !ImpExpProgressMessages())
        return;
    SendIEMsg(TIEMsg(level, ImpExpMsgPrefix() + text));
}

TObject* CreateRegisteredObject(const QString& dataName)
{
    const TImpExporterRegInfo* e = FindImpExporterRegInfo(dataName);
    return e && e->RecordClass ? e->RecordClass->Create() : nullptr;
}
