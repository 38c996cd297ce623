/*
 * Keeps the process-wide list of XML outputs that modules register, picks and prepares one for a
 * data kind, and carries a form's report data to it as an XML file. A dialog calls InitAll to
 * start the variables with remembered values and get an index to propose; XMLVariablenMerken
 * stores the values again afterwards. DruckeXML first tells the form's library which data kind and
 * output are meant, so that XMLVariable answers from the right output while the pipelines run,
 * then writes the file and starts the output. The memory lives in TXMLDruckVarSaver and ends with
 * the process.
 */
#include "app/printing/XMLDruckMgr.h"

#include "app/printing/HBBaseDruck.h"
#include "app/printing/ListenDaten.h"

#include "report/ReportPipeline.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/records/BaseRecords.h"
#include "base/utils/Rtl.h"
#include "base/values/Values.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryFile>

#include <cmath>

TXMLDruckMgr& TXMLDruckMgr::Instance()
{
    static TXMLDruckMgr m;
    return m;
}

// A null output and one already listed, compared by pointer, are ignored. The order of
// registration matters: the name look-ups take the first match, InitAll prefers the last.
void TXMLDruckMgr::RegisterXMLDruckAusgabe(std::shared_ptr<IXMLDruckAusgabe> ausgabe)
{
    if (ausgabe && std::find(fAusgaben.begin(), fAusgaben.end(), ausgabe) == fAusgaben.end())
        fAusgaben.push_back(std::move(ausgabe));
}

void TXMLDruckMgr::UnRegisterXMLDruckAusgabe(const std::shared_ptr<IXMLDruckAusgabe>& ausgabe)
{
    fAusgaben.erase(std::remove(fAusgaben.begin(), fAusgaben.end(), ausgabe), fAusgaben.end());
}

// Unlike outputs, managers are not checked for duplicates: one registered twice is initialised
// twice by InitAllMgr, and a single unregister removes both entries.
void TXMLDruckMgr::RegisterXMLDruckAusgabeMgr(std::shared_ptr<IXMLDruckAusgabeMgr> mgr)
{
    if (mgr)
        fMgr.push_back(std::move(mgr));
}

void TXMLDruckMgr::UnRegisterXMLDruckAusgabeMgr(const std::shared_ptr<IXMLDruckAusgabeMgr>& mgr)
{
    fMgr.erase(std::remove(fMgr.begin(), fMgr.end(), mgr), fMgr.end());
}

void TXMLDruckMgr::InitAllMgr(const QString& baseDir)
{
    for (const auto& m : fMgr)
        m->Init(baseDir);
}

bool TXMLDruckMgr::Passt(IXMLDruckAusgabe& a, const QString& datenart)
{
    const QString d = a.GetDatenart();
    return d == datenart || d == kAlleDatenarten;
}

int TXMLDruckMgr::InitAll(const QString& datenart)
{
    int standard = -1, genau = -1, alle = -1;
    TXMLDruckVarSaver& gemerkt = TXMLDruckVarSaver::Instance();
    // Going backwards and filling each candidate while it is still -1 makes the latest
    // registration win. With outputs 0 (this kind), 1 (all kinds), 2 (this kind) and no default
    // set, genau becomes 2 and alle 1, so the result is 2.
    for (int i = int(fAusgaben.size()) - 1; i >= 0; --i) {
        IXMLDruckAusgabe& a = *fAusgaben[size_t(i)];
        if (!Passt(a, datenart))
            continue;
        // Every variable, the first included: a remembered value is restored wherever it stands.
        for (const auto& v : a.GetVariablen()) {
            // Init comes first, for it would otherwise overwrite the remembered value. Hidden
            // variables and those not to be stored keep what Init gave them.
            v->Init();
            if (v->GetVersteckt() || !v->GetSpeichern())
                continue;
            const QVariant w = gemerkt.GetValue(datenart, *v);
            if (!w.isNull())
                v->SetValue(w);
        }
        // Read after the variables were restored, so a remembered _DefaultAusgabe decides here,
        // not just its start value.
        if (standard < 0) {
            if (std::shared_ptr<IXMLDruckVariable> d = Variable(a, kDefaultAusgabe); d && d->GetValue().toBool())
                standard = i;
        }
        if (genau < 0 && a.GetDatenart() == datenart)
            genau = i;
        if (alle < 0 && a.GetDatenart() == kAlleDatenarten)
            alle = i;
    }
    // The index refers to the full list of Ausgaben(), not to a list of the matching outputs.
    return standard >= 0 ? standard : genau >= 0 ? genau : alle;
}

// The pointer is borrowed from the registry and holds as long as the output stays registered.
IXMLDruckAusgabe* TXMLDruckMgr::GetItemByName(const QString& datenart, const QString& name) const
{
    for (const auto& a : fAusgaben)
        if (Passt(*a, datenart) && a->GetName() == name)
            return a.get();
    return nullptr;
}

IXMLDruckAusgabe* TXMLDruckMgr::GetItemByBezeichnung(const QString& datenart, const QString& bezeichnung) const
{
    for (const auto& a : fAusgaben)
        if (Passt(*a, datenart) && a->GetBezeichnung() == bezeichnung)
            return a.get();
    return nullptr;
}

std::shared_ptr<IXMLDruckVariable> TXMLDruckMgr::Variable(IXMLDruckAusgabe& ausgabe, const QString& name)
{
    for (auto& v : ausgabe.GetVariablen())
        if (v->GetName() == name)
            return v;
    return nullptr;
}

// ---------------------------------------------------------------- value memory

TXMLDruckVarSaver& TXMLDruckVarSaver::Instance()
{
    static TXMLDruckVarSaver s;
    return s;
}

// For user "anna", data kind "A" and variable "Jahr" the key is "anna##A##Jahr". Benutzername must
// therefore be set before values are stored or read; changing it later hides the values of the
// former user without deleting them.
QString TXMLDruckVarSaver::key(const QString& datenart, IXMLDruckVariable& variable) const
{
    return Benutzername + QStringLiteral("##") + datenart + QStringLiteral("##") + variable.GetName();
}

void TXMLDruckVarSaver::SetValue(const QString& datenart, IXMLDruckVariable& variable, const QVariant& value)
{
    const QString k = key(datenart, variable);
    // The type is fixed by the first store under a key. Later stores convert to that type, even if
    // the variable reports another one by then, until Clear empties the memory.
    auto it = fValues.find(k);
    if (it == fValues.end())
        it = fValues.emplace(k, Item {variable.GetVarType(), QString()}).first;
    Item& item = it->second;
    switch (item.varType) {
    case xvSmallint:
    case xvInteger:
    case xvSingle:
    case xvDouble:
    case xvCurrency:
    case xvByte:
    case xvString: item.text = value.toString(); break;
    // Seventeen significant digits let a double survive the way through text unchanged, so the
    // time part of a date is kept.
    case xvDate: item.text = QString::number(value.toDouble(), 'g', 17); break;
    case xvBoolean: item.text = value.toBool() ? QStringLiteral("1") : QStringLiteral("0"); break;
    default: break;
    }
}

QVariant TXMLDruckVarSaver::GetValue(const QString& datenart, IXMLDruckVariable& variable) const
{
    auto it = fValues.find(key(datenart, variable));
    if (it == fValues.end())
        return {};
    const Item& item = it->second;
    switch (item.varType) {
    // Values outside the type wrap instead of failing: a stored 40000 comes back as -25536, and
    // for xvByte below 300 becomes 44. Text that is no number gives 0.
    case xvSmallint: return QVariant(int(int16_t(item.text.toInt())));
    case xvInteger: return QVariant(item.text.toInt());
    case xvSingle: return QVariant(item.text.toFloat());
    case xvDouble: return QVariant(item.text.toDouble());
    // Currency has four decimals, so 12.34567 is returned as 12.3457.
    case xvCurrency: return QVariant(std::round(item.text.toDouble() * 10000.0) / 10000.0);
    case xvDate: return QVariant(item.text.toDouble());
    case xvBoolean: return QVariant(item.text == QLatin1String("1"));
    case xvByte: return QVariant(int(item.text.toInt() & 0xFF));
    case xvString: return QVariant(item.text);
    default: return {};
    }
}

// Uses the same conditions as InitAll. Values of an output for all kinds are filed under the data
// kind passed in, so each kind remembers its own.
void XMLVariablenMerken(const QString& datenart)
{
    TXMLDruckVarSaver& gemerkt = TXMLDruckVarSaver::Instance();
    for (const auto& a : TXMLDruckMgr::Instance().Ausgaben()) {
        if (!TXMLDruckMgr::Passt(*a, datenart))
            continue;
        for (const auto& v : a->GetVariablen())
            if (!v->GetVersteckt() && v->GetSpeichern())
                gemerkt.SetValue(datenart, *v, v->GetValue());
    }
}

// ---------------------------------------------------------------- library

namespace {

// The number at the end of the message tells which check failed: 1 for the count of arguments, 2
// for an argument that is no text.
QString einText(TValueList& p, const char* funktion)
{
    if (p.Count() != 1)
        throw EAssertionFailed(QStringLiteral("XMLDruckLibrary.TVeltaraLibrary.%1 1").arg(QLatin1String(funktion)));
    auto* s = dynamic_cast<TValueString*>(p.Get(0));
    if (!s)
        throw EAssertionFailed(QStringLiteral("XMLDruckLibrary.TVeltaraLibrary.%1 2").arg(QLatin1String(funktion)));
    return s->GetAsString();
}

} // namespace

TXMLDruckLibrary::TXMLDruckLibrary()
{
    // Datenart and Ausgabeart are read at each call, not at registration. An unknown output or
    // variable yields an empty text and no error.
    AddSimpleFunction(QStringLiteral("XMLVariable"), ftString, 1, ftsString, [this](TValueList& p) {
        const QString name = einText(p, "FuncXMLVariable");
        IXMLDruckAusgabe* a = TXMLDruckMgr::Instance().GetItemByName(Datenart, Ausgabeart);
        std::shared_ptr<IXMLDruckVariable> v = a ? TXMLDruckMgr::Variable(*a, name) : nullptr;
        return TValueString::CreateAsCopy(v ? v->GetValue().toString() : QString());
    });
    AddSimpleFunction(QStringLiteral("KtoNrBereinigen"), ftString, 1, ftsString, [](TValueList& p) {
        QString t = einText(p, "KtoNRBereinigen");
        for (QChar c : {u' ', u'-', u'/', u'.'})
            t.remove(c);
        return TValueString::CreateAsCopy(t);
    });
}

// ---------------------------------------------------------------- the XML print

namespace ListenDruck {

TXMLDruckLibrary* XMLLibrary(const TPipelineMgr& m) { return dynamic_cast<TXMLDruckLibrary*>(m.Library()); }

bool DruckeXML(TPipelineMgr& m, TDruckInfo& di)
{
    TXMLDruckLibrary* lib = XMLLibrary(m);
    if (!lib)
        throw EValidationViolation(QStringLiteral("Das Druckformular hat keine XML-Datenart."));
    lib->Datenart = di.Formular() ? di.Formular()->LXMLDatenart().trimmed() : QString();
    lib->Ausgabeart = di.XMLAusgabe;
    IXMLDruckAusgabe* ausgabe = TXMLDruckMgr::Instance().GetItemByName(lib->Datenart, lib->Ausgabeart);
    if (!ausgabe)
        throw EValidationViolation(QStringLiteral("Die XML-Ausgabe \"%1\" für die Datenart \"%2\" gibt es nicht.")
                                       .arg(lib->Ausgabeart, lib->Datenart));
    const QString export_ = QDir(ProgExportOrdner.isEmpty() ? QDir::tempPath() : ProgExportOrdner).absolutePath();
    const QString ordner = QDir(export_).filePath(QStringLiteral("xmlPrint"));
    if (!QDir().mkpath(ordner))
        throw EValidationViolation(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(ordner));
    QTemporaryFile tmp(QDir(ordner).filePath(QStringLiteral("XMLXXXXXX.xml")));
    // Unless InternerAdmin is set, the file disappears when tmp leaves this function, so an output
    // has to be done with it when Ausgeben returns.
    tmp.setAutoRemove(!InternerAdmin);
    if (!tmp.open())
        throw EValidationViolation(QStringLiteral("Im Ordner \"%1\" kann keine Datei angelegt werden.").arg(ordner));
    const QString datei = tmp.fileName();
    // Closing keeps the file and its unique name, so the pipeline can write to it by name.
    tmp.close();
    QString fehler;
    if (!RBtoXML::RBtoXMLProcessPipelineToFile(m, datei, fehler))
        throw EValidationViolation(fehler);
    const int32_t mandant = FibuInfo && FibuInfo->Mandant() ? FibuInfo->Mandant()->fCode : 0;
    // Both variables are optional; an output that does not declare them simply gets no value.
    // Without a client the result folder ends in "FBFON/0/".
    if (auto v = TXMLDruckMgr::Variable(*ausgabe, kTmpXMLFile))
        v->SetValue(datei);
    if (auto v = TXMLDruckMgr::Variable(*ausgabe, kOutputPath))
        v->SetValue(QDir(export_).filePath(QStringLiteral("FBFON/%1/").arg(mandant)));
    return ausgabe->Ausgeben();
}

} // namespace ListenDruck
