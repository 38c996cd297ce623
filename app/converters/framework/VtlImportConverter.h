#pragma once
// The converter framework of the special import: converters turn other programs' export files
// into the intermediate files (Journal.txt, Kunde.txt, Lieferant.txt, Sachkonto.txt) and hand
// the dialog one importer per file; importers read those files into the open client. Both are
// found by name in the creator registry, which the program fills at start.

#include "base/forms/FBase.h"
#include "base/utils/Rtl.h"
#include "base/values/Validators.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

class QLineEdit;
class QPushButton;

#include <functional>
#include <memory>
#include <vector>

// One input slot of a converter: the label in front of its file field (ends with a colon) and
// the file filter of the open dialog (pairs of description and pattern separated by "|").
class TVtlImportFileConfig {
public:
    void SetFileBez(const QString& s) { fBez = s; }
    void SetFileExts(const QString& s) { fExts = s; }
    void SetFileMustExist(bool b) { fMustExist = b; }
    const QString& FileBez() const { return fBez; }
    const QString& FileExts() const { return fExts; }
    bool FileMustExist() const { return fMustExist; }

private:
    QString fBez, fExts;
    bool fMustExist = true;
};

// An importer of one intermediate file.
class IVtlImport {
public:
    virtual ~IVtlImport() = default;
    virtual QString GetFriendlyName() const = 0;
    // Offers the previous run's rejects of this file for re-import; true when they were taken.
    virtual bool AskImportOrig() { return false; }
    // Reads the file into the client. The file to delete goes only after its own import went
    // through: a failed import keeps its input.
    virtual void StartImport() = 0;
    // A parameter of the importer's kind ("CODE" of a configured master-data import); others ignore it.
    virtual void SetParameter(const QString& name, const QString& wert) { }

    QString FileName, OrigFilePath, DeleteFileName, DeleteFileDir;
    // The last StartImport went through (set by Abschliessen).
    bool Erfolgreich() const { return fErfolgreich; }

protected:
    // After the import: the file to delete and the folder to delete (when set), if erfolgreich.
    void Abschliessen(bool erfolgreich);

private:
    bool fErfolgreich = false;
};

class TBaseVtlImportConverter;

// The configuration forms of converters: Load and Save their settings for the named file.
class TfmVtlImportConverterConfigBase : public TFormBase {
public:
    explicit TfmVtlImportConverterConfigBase(QWidget* owner = nullptr);
    virtual void Load() { }
    virtual void Save() { }
    virtual void SetImportFileName(const QString& datei) { fDatei = datei; }
    // OK: save and close.
    void nbOkClick();
    // The settings file the form edits.
    virtual QString KonfigDatei() const { return fDatei; }

    QPushButton *nbOk = nullptr, *nbCancel = nullptr;

protected:
    // The "&OK" and "Abbrechen" buttons every configuration form ends with, side by side from x.
    void OkAbbrechenAnlegen(int x, int y);
    QString fDatei;
};

// The small form of a converter without settings of its own: a framed box for its tools, OK and
// "Abbrechen"; its file is "VeltaraImport.cfg" beside the input.
class TfmVtlImportConverterConfigKlein : public TfmVtlImportConverterConfigBase {
public:
    TfmVtlImportConverterConfigKlein(QWidget* owner, const QString& name, const QString& titel);
    QString KonfigDatei() const override;
};
// An options form of text fields, each a key of section "Default" of one settings file, with
// its label before it; OK saves them all.
struct TVtlKonfigFeld {
    const char* bez; // the label, ending in a colon
    const char* key; // the ini key; the edit is named "ed" + key
    bool gross = false, fett = false;
};
class TfmVtlImportConverterConfigFelder : public TfmVtlImportConverterConfigBase {
public:
    TfmVtlImportConverterConfigFelder(QWidget* owner, const QString& name, const QString& datei, std::vector<TVtlKonfigFeld> felder);
    QString KonfigDatei() const override { return fIniDatei; }
    void Load() override;
    void Save() override;
    QLineEdit* Feld(int i) const { return fEdits[size_t(i)]; }

private:
    QString fIniDatei;
    std::vector<TVtlKonfigFeld> fFelder;
    std::vector<QLineEdit*> fEdits;
};
using TVtlConfigFormFactory = std::function<std::unique_ptr<TfmVtlImportConverterConfigBase>(QWidget* owner)>;

// A takeover's planned stop: the user checks what it made and runs it again. MitRuecknahme
// passes it on without undoing the run.
class EUebernahmeHalt : public EValidationViolation {
public:
    using EValidationViolation::EValidationViolation;
};

class TBaseVtlImportConverter {
public:
    TBaseVtlImportConverter() = default;
    virtual ~TBaseVtlImportConverter() = default;
    TBaseVtlImportConverter(const TBaseVtlImportConverter&) = delete;
    TBaseVtlImportConverter& operator=(const TBaseVtlImportConverter&) = delete;

    virtual QString GetFriendlyName() const = 0;
    virtual bool AskJournalImportOrig() { return false; }
    virtual bool GetShowDeleteFiles() const { return true; }
    virtual void InitImportFileConfigs() = 0;
    virtual TVtlConfigFormFactory GetConfigFormClass() const { return {}; }
    virtual void ConvertFiles() = 0;
    // Runs the importers in list order.
    virtual void ImportFiles();
    // Asked by the dialog before the run's wait window opens (questions, backups); false ends the
    // run silently.
    virtual bool VorDemLauf() { return true; }
    // ConvertFiles (after the previous run's rejects were offered), then the importers.
    virtual void StartImport();
    // Every slot whose file must exist and is named names an existing file; raises otherwise.
    virtual void ValidateFiles();

    // A takeover that failed and must be undone: the backup taken before it, the takeover's name
    // and what failed. The dialog closes, restores the client from it and reopens it.
    struct TRuecknahme {
        QString Archiv;
        QString Werkzeug;
        QString Grund;
    };
    const TRuecknahme& Ruecknahme() const { return fRuecknahme; }

    QString GetInputFileName(int i) const;
    void SetInputFileName(int i, const QString& datei);
    QString GetTmpOutputDir() const { return fTmpDir; }
    // Always ends with a separator; the folder is made when missing.
    void SetTmpOutputDir(const QString& ordner);
    bool GetDeleteFiles() const { return fDeleteFiles; }
    void SetDeleteFiles(bool b) { fDeleteFiles = b; }
    std::vector<TVtlImportFileConfig>& GetVtlImportFileConfigList();
    std::vector<std::unique_ptr<IVtlImport>>& GetVtlImportList() { return fImporte; }

    // Creates an importer of kind for datei, its file to delete the input when the delete
    // flag is set, and adds it to the list.
    IVtlImport& ImporterAnhaengen(const QString& art, const QString& datei, const QString& loeschDatei = QString());
    // One input slot more, for InitImportFileConfigs.
    void SlotAnhaengen(const char* bez, const char* exts, bool mussExistieren = true);

protected:
    // Runs a whole takeover whose client was backed up into `archiv` (empty: no backup). Its
    // failure is passed on; with a backup the run is marked for the restore (Ruecknahme).
    void MitRuecknahme(const QString& archiv, const QString& werkzeug, const std::function<void()>& lauf);

private:
    TRuecknahme fRuecknahme;
    QString fInput[4];
    QString fTmpDir;
    bool fDeleteFiles = false;
    bool fConfigsInit = false;
    std::vector<TVtlImportFileConfig> fConfigs;
    std::vector<std::unique_ptr<IVtlImport>> fImporte;
};

// The program's own base of every converter.
class TVtlImportConverter_VELTARA_BASE : public TBaseVtlImportConverter { };

using TVtlConverterFactory = std::function<std::unique_ptr<TBaseVtlImportConverter>()>;
using TVtlImportFactory = std::function<std::unique_ptr<IVtlImport>()>;

namespace VtlImpCreatorMgr {
void RegisterImportConverter(const QString& friendlyName, TVtlConverterFactory f);
void RegisterVtlImport(const QString& kind, TVtlImportFactory f);
// The friendly names of the converters, in the order they were registered.
QStringList FillConverterStrList();
std::unique_ptr<TBaseVtlImportConverter> CreateVtlImportConverterByName(const QString& name);
// Raises when no importer of kind is registered (a converter fault, not the user's).
std::unique_ptr<IVtlImport> CreateVtlImportByName(const QString& kind);
void Leeren();
} // namespace VtlImpCreatorMgr

namespace VtlImportConverter {
// The re-import of the previous run's rejected bookings of a converter's booking file: false at
// once for an empty source; the journal name defaults to the temporary folder's "Journal.txt".
bool AddJournalImport(TBaseVtlImportConverter& conv, const QString& quelle, const QString& journal);
// A converter's settings for its input: "<input name>_.cfg" beside the input, else name beside it,
// else name in the program folder (which need not exist).
QString EinstellungsDatei(const QString& eingabe, const QString& name);
// Runs lauf with the open client's SachkontoSplittErlaubt set, the flag restored on every way out.
void MitSachkontoSplitt(const std::function<void()>& lauf);
// A message line of the run's protocol (6 information, 7 error).
void Melden(int stufe, const QString& text);
} // namespace VtlImportConverter
