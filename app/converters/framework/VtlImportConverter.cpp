/*
 * Runs a special import as a fixed sequence: check the input files, offer earlier rejects,
 * convert, then start the queued importers. A converter owns its importers in fImporte, which both
 * ImporterAnhaengen and AddJournalImport fill and ImportFiles walks. Factories live in one
 * registry, so registration has to come before any creation by name. Abschliessen records an
 * importer's result and decides whether its input is deleted. The configuration forms stand apart
 * from the run and only edit settings files.
 */
#include "app/converters/framework/VtlImportConverter.h"

#include "app/services/ProtokollBroadcast.h"
#include "base/records/SSMkAccRecord.h"

#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QScopeGuard>
#include <QtCore/QFileInfo>
#include "base/dialogs/FilterDialogParts.h"
#include "base/utils/IniFiles.h"

#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <map>

void IVtlImport::Abschliessen(bool erfolgreich)
{
    fErfolgreich = erfolgreich;
    if (!erfolgreich)
        return;
    // A DeleteFileName of "-" deletes nothing, like an empty one. The result of the removal is not
    // looked at, so Erfolgreich() stays true if the file can't be deleted.
    if (!DeleteFileName.isEmpty() && DeleteFileName != QLatin1String("-"))
        QFile::remove(DeleteFileName);
    // The empty check matters: QDir of an empty path is the current directory, which
    // removeRecursively would then clear out.
    if (!DeleteFileDir.isEmpty())
        QDir(DeleteFileDir).removeRecursively();
}

TfmVtlImportConverterConfigBase::TfmVtlImportConverterConfigBase(QWidget* owner) : TFormBase(owner) { }

void TfmVtlImportConverterConfigBase::OkAbbrechenAnlegen(int x, int y)
{
    nbOk = new QPushButton(QStringLiteral("&OK"), this);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setGeometry(x, y, 75, 25);
    nbCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    nbCancel->setObjectName(QStringLiteral("nbCancel"));
    nbCancel->setGeometry(x + 80, y, 75, 25);
    ConnectGuarded(nbOk, &QPushButton::clicked, [this] { nbOkClick(); });
    ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
}

TfmVtlImportConverterConfigKlein::TfmVtlImportConverterConfigKlein(QWidget* owner, const QString& name, const QString& titel)
    : TfmVtlImportConverterConfigBase(owner)
{
    setObjectName(name);
    setWindowTitle(titel);
    resize(300, 104);
    auto* rahmen = new QFrame(this);
    rahmen->setFrameShape(QFrame::Box);
    rahmen->setGeometry(3, 3, 294, 61);
    OkAbbrechenAnlegen(140, 72);
}

QString TfmVtlImportConverterConfigKlein::KonfigDatei() const
{
    return QFileInfo(fDatei).absoluteDir().filePath(QStringLiteral("VeltaraImport.cfg"));
}

// Builds one row per field, 28 pixels apart. fEdits follows the order of fFelder, and Load and
// Save rely on that shared index. Three fields give a height of 58 + 84 = 142 with the buttons at
// 18 + 84 = 102.
TfmVtlImportConverterConfigFelder::TfmVtlImportConverterConfigFelder(QWidget* owner, const QString& name, const QString& datei, std::vector<TVtlKonfigFeld> felder)
    : TfmVtlImportConverterConfigBase(owner), fIniDatei(datei), fFelder(std::move(felder))
{
    setObjectName(name);
    setWindowTitle(QStringLiteral("Optionen"));
    const int n = int(fFelder.size());
    resize(260, 58 + n * 28);
    for (int i = 0; i < n; ++i) {
        const TVtlKonfigFeld& f = fFelder[size_t(i)];
        auto* lb = new QLabel(QString::fromUtf8(f.bez), this);
        lb->setGeometry(10, 12 + i * 28, 80, 21);
        auto* ed = new QLineEdit(this);
        ed->setObjectName(QStringLiteral("ed") + QLatin1String(f.key));
        ed->setGeometry(95, 10 + i * 28, 155, 21);
        if (f.fett) {
            QFont fett = ed->font();
            fett.setBold(true);
            ed->setFont(fett);
        }
        SetFilterUpperCase(ed, f.gross);
        lb->setBuddy(ed);
        if (i > 0)
            setTabOrder(fEdits.back(), ed);
        fEdits.push_back(ed);
    }
    OkAbbrechenAnlegen(95, 18 + n * 28);
    if (!fEdits.empty())
        setTabOrder(fEdits.back(), nbOk);
}

void TfmVtlImportConverterConfigFelder::Load()
{
    const TIniFile ini(fIniDatei, TIniFile::TLesen::Einmal);
    for (size_t i = 0; i < fFelder.size(); ++i)
        fEdits[i]->setText(ini.ReadString(QStringLiteral("Default"), QLatin1String(fFelder[i].key), QString()));
}

void TfmVtlImportConverterConfigFelder::Save()
{
    TIniFile ini(fIniDatei);
    for (size_t i = 0; i < fFelder.size(); ++i)
        ini.WriteString(QStringLiteral("Default"), QLatin1String(fFelder[i].key), fEdits[i]->text());
    ini.UpdateFile();
}

void TfmVtlImportConverterConfigBase::nbOkClick()
{
    // Save comes first: if it raises, the modal result is not set and the form isn't closed as
    // confirmed.
    Save();
    SetModalResult(mrOk);
}

void TBaseVtlImportConverter::ImportFiles()
{
    for (const std::unique_ptr<IVtlImport>& i : fImporte)
        i->StartImport();
}

// A missing file raises before anything is converted. Importers queued while asking about rejects
// stand ahead of those ConvertFiles adds, so they run first. An exception in one step skips the
// rest.
void TBaseVtlImportConverter::StartImport()
{
    ValidateFiles();
    AskJournalImportOrig();
    ConvertFiles();
    ImportFiles();
}

// Clears the mark of an earlier run first. EUebernahmeHalt needs its own handler ahead of the
// catch-all, or a planned stop would be marked for the restore. Without an archive, Ruecknahme()
// stays empty after a failure.
void TBaseVtlImportConverter::MitRuecknahme(const QString& archiv, const QString& werkzeug, const std::function<void()>& lauf)
{
    fRuecknahme = {};
    try {
        lauf();
    } catch (const EUebernahmeHalt&) {
        throw;
    } catch (...) {
        if (!archiv.isEmpty()) {
            QString grund = QStringLiteral("Unbekannter Fehler");
            try {
                // Rethrows the exception being handled just to sort it by type and get its text;
                // an unknown type keeps the default text. Once these inner handlers end, the throw
                // below raises the original exception again.
                throw;
            } catch (const Exception& e) {
                grund = e.Message();
            } catch (const std::exception& e) {
                grund = QString::fromUtf8(e.what());
            } catch (...) {
            }
            fRuecknahme = {archiv, werkzeug, grund};
            VtlImportConverter::Melden(7, QStringLiteral("Die %1 ist fehlgeschlagen; der Mandant wird aus der Sicherung %2 zurückgesichert.")
                          .arg(werkzeug, QDir::toNativeSeparators(archiv)));
        }
        throw;
    }
}

void TBaseVtlImportConverter::ValidateFiles()
{
    auto& configs = GetVtlImportFileConfigList();
    // fInput has four places, hence the second bound. An empty slot is passed over even when its
    // file must exist.
    for (size_t i = 0; i < configs.size() && i < 4; ++i) {
        const QString d = fInput[i];
        // A name beginning with "@" stands for a folder's files, which the converter finds itself.
        if (d.isEmpty() || d.startsWith(u'@') || !configs[i].FileMustExist())
            continue;
        if (!QFileInfo(d).isFile())
            throw EValidationViolation(QStringLiteral("%1 Die Datei %2 existiert nicht!").arg(QString(configs[i].FileBez()).remove(u'&'), d));
    }
}

QString TBaseVtlImportConverter::GetInputFileName(int i) const { return i >= 0 && i < 4 ? fInput[i] : QString(); }

void TBaseVtlImportConverter::SetInputFileName(int i, const QString& datei)
{
    if (i >= 0 && i < 4)
        fInput[i] = datei;
}

void TBaseVtlImportConverter::SetTmpOutputDir(const QString& ordner)
{
    fTmpDir = QDir::fromNativeSeparators(ordner);
    if (!fTmpDir.endsWith(u'/'))
        fTmpDir += u'/';
    QDir().mkpath(fTmpDir);
}

std::vector<TVtlImportFileConfig>& TBaseVtlImportConverter::GetVtlImportFileConfigList()
{
    // InitImportFileConfigs is pure virtual and out of reach of the base constructor, so the list
    // is filled on first use. The flag is set first, so an InitImportFileConfigs that asks for the
    // list itself doesn't recurse.
    if (!fConfigsInit) {
        fConfigsInit = true;
        InitImportFileConfigs();
    }
    return fConfigs;
}

void TBaseVtlImportConverter::SlotAnhaengen(const char* bez, const char* exts, bool mussExistieren)
{
    TVtlImportFileConfig c;
    c.SetFileBez(QString::fromUtf8(bez));
    c.SetFileExts(QString::fromUtf8(exts));
    c.SetFileMustExist(mussExistieren);
    fConfigs.push_back(c);
}

// An unknown art raises before the list changes. The delete flag is read here, so a later
// SetDeleteFiles doesn't affect importers already added. The returned reference survives growth of
// the list, which holds pointers.
IVtlImport& TBaseVtlImportConverter::ImporterAnhaengen(const QString& art, const QString& datei, const QString& loeschDatei)
{
    std::unique_ptr<IVtlImport> i = VtlImpCreatorMgr::CreateVtlImportByName(art);
    i->FileName = datei;
    if (GetDeleteFiles())
        i->DeleteFileName = loeschDatei;
    fImporte.push_back(std::move(i));
    return *fImporte.back();
}

namespace {

// Converters sit in a vector to keep their registration order, importers in a map keyed by the
// upper-cased kind.
struct TRegistry {
    std::vector<std::pair<QString, TVtlConverterFactory>> konverter;
    std::map<QString, TVtlImportFactory> importe;
};

TRegistry& registry()
{
    // Created on the first call, so registering from another file's static initialiser works
    // whatever the initialisation order.
    static TRegistry r;
    return r;
}

} // namespace

namespace VtlImpCreatorMgr {

void RegisterImportConverter(const QString& friendlyName, TVtlConverterFactory f)
{
    auto& k = registry().konverter;
    // A name registered twice keeps its place and takes the new factory. Names are compared
    // exactly, whereas "vtl_bew" and "VTL_BEW" are the same importer kind.
    for (auto& [n, fab] : k)
        if (n == friendlyName) {
            fab = std::move(f);
            return;
        }
    k.emplace_back(friendlyName, std::move(f));
}

void RegisterVtlImport(const QString& kind, TVtlImportFactory f) { registry().importe[kind.toUpper()] = std::move(f); }

QStringList FillConverterStrList()
{
    QStringList r;
    for (const auto& [n, f] : registry().konverter)
        r << n;
    return r;
}

std::unique_ptr<TBaseVtlImportConverter> CreateVtlImportConverterByName(const QString& name)
{
    for (const auto& [n, f] : registry().konverter)
        if (n == name)
            return f();
    return nullptr;
}

std::unique_ptr<IVtlImport> CreateVtlImportByName(const QString& kind)
{
    const auto it = registry().importe.find(kind.toUpper());
    if (it == registry().importe.end())
        throw Exception(QStringLiteral("Unbekannte Importart %1").arg(kind));
    return it->second();
}

void Leeren()
{
    registry().konverter.clear();
    registry().importe.clear();
}

} // namespace VtlImpCreatorMgr

namespace VtlImportConverter {

bool AddJournalImport(TBaseVtlImportConverter& conv, const QString& quelle, const QString& journal)
{
    if (quelle.isEmpty())
        return false;
    const QString j = journal.isEmpty() ? conv.GetTmpOutputDir() + QStringLiteral("Journal.txt") : journal;
    std::unique_ptr<IVtlImport> i = VtlImpCreatorMgr::CreateVtlImportByName(QStringLiteral("VTL_BEW"));
    i->FileName = j;
    i->DeleteFileName = j;
    // FileName is set before the question, so the importer can tell which file's rejects are
    // meant. On false the importer is destroyed here and the list stays as it was.
    if (!i->AskImportOrig())
        return false;
    conv.GetVtlImportList().push_back(std::move(i));
    return true;
}

QString EinstellungsDatei(const QString& eingabe, const QString& name)
{
    const QFileInfo fi(eingabe);
    // completeBaseName drops only the last extension: for "export.2024.csv" the file looked for is
    // "export.2024_.cfg".
    const QString eigene = QDir(fi.absolutePath()).filePath(fi.completeBaseName() + QStringLiteral("_.cfg"));
    if (QFileInfo::exists(eigene))
        return eigene;
    const QString daneben = QDir(fi.absolutePath()).filePath(name);
    if (QFileInfo::exists(daneben))
        return daneben;
    return ProgOrdnerINST + name;
}

void MitSachkontoSplitt(const std::function<void()>& lauf)
{
    if (!MandantDivEinstellung) {
        lauf();
        return;
    }
    const bool vorher = MandantDivEinstellung->SachkontoSplittErlaubt;
    MandantDivEinstellung->SachkontoSplittErlaubt = true;
    // Puts back the previous value rather than false, so a nested call leaves the flag set for the
    // outer one. The pointer is tested again in case lauf closed the client.
    const auto zurueck = qScopeGuard([vorher] {
        if (MandantDivEinstellung)
            MandantDivEinstellung->SachkontoSplittErlaubt = vorher;
    });
    lauf();
}

void Melden(int stufe, const QString& text) { ProtokollLogMeldung(text, stufe); }

} // namespace VtlImportConverter
