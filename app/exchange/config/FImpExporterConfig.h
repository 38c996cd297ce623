#pragma once
// The editor of the import/export configuration ("Imp-/Exporter Configuration"): the table
// configurations in a list, the chosen one's settings and one panel per field configuration;
// it loads and saves configuration files, fills a table from its index or its properties, tests
// an export and an import of the current table with a text file and copies a summary to the
// clipboard. Saving never writes in place: the file is replaced whole (the previous one kept as
// ".bak"), and only into a folder that can be written.

#include "base/forms/FBase.h"

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class QVBoxLayout;
class TImpExporterConfig;
class TImpExporterFieldConfig;
class TImpExporterTableConfig;

// One field configuration's panel.
class TfmImpExporterConfigDetail : public TFormBase {
    Q_OBJECT
public:
    explicit TfmImpExporterConfigDetail(QWidget* owner = nullptr);

    TImpExporterTableConfig* fTableConfig = nullptr;
    TImpExporterFieldConfig* fFieldConfig = nullptr;
    std::function<void(TfmImpExporterConfigDetail*)> fOnDetailResize;
    std::function<void(TImpExporterFieldConfig*)> fOnKillMe;
    bool fCanFreeMe = true;

    void RefreshDetail();

    QWidget* pnDetail = nullptr;
    QToolButton* SpeedButton1 = nullptr; // remove
    QComboBox* edFieldname = nullptr;
    QComboBox* edTyp = nullptr;
    QCheckBox* cbIsInIndex = nullptr;
    QCheckBox* cbSimple = nullptr;
    QStackedWidget* nbAlle = nullptr;
    // data
    QLineEdit* edDefault = nullptr;
    QComboBox* cbValueClass = nullptr;
    // table
    QComboBox* edTablePropName = nullptr;
    QComboBox* edImpexporter = nullptr;
    QTreeWidget* lvOverrideable = nullptr;
    QCheckBox* cbTableExportExtended = nullptr;
    QComboBox* edTableDataMode = nullptr;
    QCheckBox* cbCreateIfSimple = nullptr;
    // external file
    QLineEdit* edPath = nullptr;
    QLineEdit* edExtension = nullptr;
    QLineEdit* edFileName = nullptr;
    // static
    QLineEdit* edStaticData = nullptr;
    // sub-table
    QComboBox* edSubImpExporterName = nullptr;
    QComboBox* edRevPropname = nullptr;
    QComboBox* edSubDataMode = nullptr;

private:
    void edTypChange();
    void FillPropertyLists();
    void FillOverrideList();
    void FillValueClasses();
    void ndern1Click();
    bool fUpdating = false;
};

// The small dialog that adds a static override to a table field.
class TfmImpExpStaticDataEdit : public TFormBase {
    Q_OBJECT
public:
    explicit TfmImpExpStaticDataEdit(QWidget* owner = nullptr);
    QComboBox* cbOverrideable = nullptr;
    QComboBox* edStaticData = nullptr;
    QPushButton* nbOK = nullptr;
    QPushButton* nbCancel = nullptr;

protected:
    void FormShow() override;
};

class TfmImpExporterConfig : public TFormBase {
    Q_OBJECT
public:
    explicit TfmImpExporterConfig(QWidget* owner = nullptr);
    ~TfmImpExporterConfig() override;

    TImpExporterConfig* Konfiguration() const;
    TImpExporterTableConfig* CurrTableConfig = nullptr;
    std::vector<TfmImpExporterConfigDetail*> DetailControlList;
    int ImpZe = 0;

    QTreeWidget* lvTables = nullptr;
    QLineEdit* edDataName = nullptr;
    QComboBox* edDict = nullptr;
    QComboBox* edTable = nullptr;
    QComboBox* edIndex = nullptr;
    QComboBox* edBaseClass = nullptr;
    QCheckBox* cbUseIndex = nullptr;
    QPlainTextEdit* edInternal = nullptr;
    QPlainTextEdit* edExternal = nullptr;
    QSpinBox* edIdxMin = nullptr;
    QSpinBox* edIdxMax = nullptr;
    QComboBox* edTableDataMode = nullptr;
    QPushButton* nbAddIdx = nullptr;
    QPushButton* nbAddAll = nullptr;
    QPushButton* nbExpTest = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QToolButton* SpeedButton1 = nullptr; // save
    QToolButton* SpeedButton2 = nullptr; // load
    QLineEdit* edFileName = nullptr;
    QLabel* lbCount = nullptr;
    QScrollArea* sbDetails = nullptr;

    // The handlers the controls and the pop-up menus run.
    void Neu1Click();
    void Neu2Click();
    void nbAddIdxClick();
    void nbAddAllClick();
    void nbExpTestClick();
    void Button1Click();
    void Button3Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    // Takes over a configuration read from a file.
    void ConfigLoaded(TImpExporterConfig* config);

protected:
    void FormShow() override;

private:
    void RefreshTableList();
    void ClearTableList();
    void ShowTableConfig();
    void ClearDetails();
    void AddFieldDetail(TImpExporterFieldConfig* field);
    void DetailResized(TfmImpExporterConfigDetail* detail);
    void KillFieldDetail(TImpExporterFieldConfig* field);
    void lvTablesChange();
    void edDictChange();
    void edTableChange();
    void edIndexChange();
    void AddPropertyField(const QString& name, const TClassInfo* cls, const TPropInfo* prop);
    void AddRelationField(const QString& name, const TClassInfo* cls, const TPropInfo* prop);

    bool ListViewUpdating = false;
    bool TableDetailUpdating = false;
    QWidget* fDetailsInhalt = nullptr;
    QVBoxLayout* fDetailsLayout = nullptr;
};

namespace ImpExpKonfigEditor {
// The file the editor proposes to load and save: the installation's own "ImpExp.cfg", which
// every run reads before the one shipped beside the program.
QString Konfigurationsdatei();
// Writes the configuration over file as a whole: the previous file kept beside it as ".bak", the
// new one put in its place only once completely written. Raises when the folder cannot be
// written or the writing fails; the previous file then stays as it was.
void Speichern(TImpExporterConfig& config, const QString& file);
// The menu command "Imp-/Exporter Config Tool" of the main window.
void Installieren();
} // namespace ImpExpKonfigEditor
