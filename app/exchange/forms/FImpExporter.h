#pragma once
// The import/export dialog of the engine: per record kind a page with its import/exporter, text
// format and line identification, a file and one of four modes; afterwards the log window lists
// the engine's messages of the run. The configured imports derive their own dialogs from it.

#include "app/exchange/engine/ImpExpReadWrite.h"

#include "base/forms/FBase.h"

#include <QtCore/QStringList>

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TFilter;
class TImpExporterConfig;
class TImpExporterFormatList;
class TRecord;
class TRecordClassInfo;
class TTable;

// One page of the dialog: a record kind with its selection edits.
struct TRecClassInfo {
    const TRecordClassInfo* RecClass = nullptr;
    QComboBox* edImpExp = nullptr;
    QComboBox* edImpExpFm = nullptr;
    QLineEdit* edZeilenID = nullptr;
    int32_t deep = 1;
    TRecClassInfo* parent = nullptr;
    QString ZeilenID;
};

// The log window of a run: one engine message per line.
class TfmErrorView : public TFormBase {
    Q_OBJECT
public:
    explicit TfmErrorView(QWidget* owner = nullptr);
    QPlainTextEdit* edLog = nullptr;
    QPushButton* nbClose = nullptr;
};

class TfmImpExporter : public TFormBase {
    Q_OBJECT
public:
    explicit TfmImpExporter(QWidget* owner = nullptr);
    ~TfmImpExporter() override;

    // The persisted configuration of a file (a new empty one when the file is missing) and its
    // format list (empty when missing or when the file held none); the caller owns them.
    static std::unique_ptr<TImpExporterConfig> CreateImpExpConfig(const QString& fileName);
    static std::unique_ptr<TImpExporterFormatList> CreateImpExpFormatList(const QString& fileName);

    void AddRecordClass(const TRecordClassInfo* recClass);
    int PageCount() const { return int(RecordClasses.size()); }
    TRecClassInfo& Page(int index) { return *RecordClasses[size_t(index)]; }

    QString ImpExportConfigFile;
    QString ImpExportConfigFile2;
    QString ImpExportFormatFile;
    // Only the two export modes: the user may not write into the tables shown.
    bool NurExport = false;
    TFilter* Filter = nullptr;
    uint8_t KeyNo = 0;
    std::function<TImpExpObject(const TImpExpObject&)> OnGetRealObject;
    // The cursor of an export (owned by the dialog once made); unset, a record of the first
    // page's import/exporter.
    std::function<TRecord*()> OnCreateRootRecord;

    QRadioButton* cbStdExport = nullptr;
    QRadioButton* cbExtExport = nullptr;
    QRadioButton* cbImport = nullptr;
    QRadioButton* cbExtImport = nullptr;
    QPushButton* nbStart = nullptr;
    QPushButton* nbCancel = nullptr;
    QLineEdit* edFileName = nullptr;
    QToolButton* nbFileName = nullptr;
    QTabWidget* pcAll = nullptr;
    // The templates copied onto each page.
    QLabel* lbImpExp = nullptr;
    QComboBox* edImpExporter = nullptr;
    QLabel* lbFormat = nullptr;
    QComboBox* edImpExpFm = nullptr;
    QLabel* lbZeilenID = nullptr;
    QLineEdit* edZeilenID = nullptr;

protected:
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

    virtual void UpdateFormatSelection(int index);
    virtual void SetupRecordClassPage(int index);
    virtual void InitRecordClassPages();
    virtual void CopyEditSettings(QWidget* source, QWidget* dest);
    virtual void CopyLabelSettings(QLabel* source, QLabel* dest);
    virtual void UpdateModeButtons();
    virtual void StartImpExport();
    virtual bool BeforeImport() { return true; }
    virtual void AfterImport() { }
    virtual void DoGetImpExpFormatLevel(const QString& text, int32_t& level, TBaseImpExpFormat*& format)
    {
        Q_UNUSED(text);
        Q_UNUSED(level);
        Q_UNUSED(format);
    }
    virtual void DoAddSubConfigs() { }

    std::vector<std::unique_ptr<TRecClassInfo>> RecordClasses;

private:
    void ReleaseConfigs();
    void SaveFormatList();
    void ChooseFile();
    void FormateBearbeiten(int index);

    std::unique_ptr<TImpExporterConfig> fConfigMain;
    std::unique_ptr<TImpExporterConfig> fConfigSecond;
    std::unique_ptr<TImpExporterFormatList> localFormatList;
};

namespace FImpExporter {
// Opens the import/export dialog over a configuration file (a second one and a format list file
// optional) with one page per record class.
void ImpExportieren(const QString& configFile, const QString& configFile2, const QString& formatFile,
                    const std::vector<const TRecordClassInfo*>& recordClasses);
// What a caller lets an XML exchange file write; unset, everything.
struct TXMLErlaubnis {
    std::function<bool(const TTable* table)> tabelle;
    bool entfernen = true;
    std::function<bool(const TTable* table, const QString& methode)> methode;
};
// Imports an XML exchange file into the books under the wait window, the process's standard log
// cleared and titled "XML-Import von <file>", every problem of the document written into it; a
// failing document leaves nothing of itself.
void ImportXMLFile(const QString& fileName, const TXMLErlaubnis& erlaubnis = {});
} // namespace FImpExporter

// The enumeration ID of the form category of a list; false for a list nobody registered.
bool GetFormularKategorieID(int listID, int32_t& id);
