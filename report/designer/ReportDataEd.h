#pragma once
// The data selection of a print form whose pipelines no list factory makes: the user names the
// record pipelines the report reads, their record class, key, master pipeline and filter. The
// dialog works on its own copy; OK writes it into the manager, Abbrechen leaves it untouched.

#include "report/ReportPipeline.h"

#include <QtWidgets/QDialog>

#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

class TfmDataEd : public QDialog {
    Q_OBJECT
public:
    // classes: the record classes offered (the class field also takes a typed name).
    TfmDataEd(TPipelineMgr& mgr, const QStringList& classes, QWidget* parent = nullptr);

    QListWidget* lbPipelines = nullptr;
    QPushButton* btNeu = nullptr;
    QPushButton* btEntfernen = nullptr;
    QLineEdit* edName = nullptr;
    QLineEdit* edUserName = nullptr;
    QComboBox* cbKlasse = nullptr;
    QSpinBox* edSchluessel = nullptr;
    QComboBox* cbMaster = nullptr;
    QLineEdit* edFilter = nullptr;

    // OK: checks the names and writes the pipelines into the manager; false with the reason
    // (the manager is then unchanged).
    bool Save(QString* error = nullptr);

private:
    struct TEntry {
        TDataPipeline* pipe = nullptr; // nullptr: a new pipeline
        QString name, userName, cls, master, filter;
        int keyNo = 0;
    };
    void Neu();
    void Entfernen();
    void Show(int row);
    void Take(); // the fields into the current entry
    void FillMasters();
    TEntry* Current();

    TPipelineMgr& fMgr;
    std::vector<TEntry> fEntries;
    std::vector<TDataPipeline*> fRemoved;
    bool fFilling = false;
};
