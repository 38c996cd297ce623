#pragma once
// The list of loaded modules and the read-only detail of one module.

#include "base/forms/FBaseDetail.h"
#include "plugins/env/PluginStatus.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;

class TfmPluginStatusB : public TFormBase {
    Q_OBJECT
public:
    explicit TfmPluginStatusB(QWidget* owner = nullptr);
    // Opens the list of loaded modules (the one already open comes to the front).
    static TfmPluginStatusB* ShowPluginStatus();

    void Rebuild();
    void ShowDetails();

    QTreeWidget* lvModules;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::vector<TPluginStatusRow> m_rows;
};

class TfmPluginStatusD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmPluginStatusD(QWidget* owner = nullptr);
    // Shows the record at index modally.
    static void ShowAt(int index);

    void Step(int to);
    void Refresh();

    QLabel* lbIcon;
    QLabel* lbName;
    QLabel* lbID;
    QLabel* lbDescription;
    QLabel* lbFile;
    QLabel* lbLoadPhase;
    QLabel* lbCritical;
    QCheckBox* cbCanUnload;
    QTabWidget* pcPages;
    QTreeWidget* lvServices;
    QTreeWidget* lvDepends;
    QPushButton* btnFirst;
    QPushButton* btnPrev;
    QPushButton* btnNext;
    QPushButton* btnLast;
    QPushButton* btnRefresh;

protected:
    void Load() override;

private:
    int m_index = 0;
    QString m_id;
    QString m_name;
};
