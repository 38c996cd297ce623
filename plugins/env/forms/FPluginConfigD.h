#pragma once
// The dialog in which the user edits the list of configured module files.

#include "base/forms/FBaseDetail.h"
#include "plugins/env/PluginConfigEdit.h"

#include <memory>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TfmPluginConfigD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmPluginConfigD(QWidget* owner = nullptr);
    ~TfmPluginConfigD() override;

    // Opens the dialog on cfg; true when the user saved.
    static bool ShowPluginConfig(TPluginConfig& cfg);

    QTreeWidget* lvModules;
    QPushButton* btnAdd;
    QPushButton* btnRemove;
    QPushButton* btnUp;
    QPushButton* btnDown;
    QPushButton* btnOk;
    QPushButton* btnCancel;

protected:
    void Load() override;
    void Save() override;

private:
    void fillRows(int select);
    int selectedRow() const;
    void updateButtons();
    void itemToggled(QTreeWidgetItem* item);
    // Asks as the rules say whether the row's module may go; false leaves the row as it was.
    bool mayLetGo(int row);
    void addFiles();
    void removeRow();
    void move(bool up);

    TPluginConfig* m_cfg = nullptr;
    std::unique_ptr<TPluginConfigEdit> m_edit;
    bool m_filling = false;
};
