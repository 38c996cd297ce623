#pragma once
// What the configuration dialog does to the list, without a window: the rows the user edits,
// the rules for switching a module off or removing it, moving rows and saving them back.

#include "plugins/env/PluginConfig.h"

#include <vector>

class TPluginConfigEdit {
public:
    struct Row {
        QString name;  // as stored: relative to the base folder where possible
        bool checked = false;
    };
    // The verdict on switching a row off or removing it.
    enum TSwitchOff { soAllowed, soRefused, soAskCritical };

    // One row per non-internal entry of cfg, in configuration order.
    explicit TPluginConfigEdit(TPluginConfig& cfg);

    const std::vector<Row>& Rows() const { return m_rows; }
    // Whether the row's module may go; message is the refusal or question to show.
    TSwitchOff CheckSwitchOff(int row, QString& message) const;
    void SetChecked(int row, bool checked) { m_rows.at(size_t(row)).checked = checked; }
    // A chosen file as a new checked row; returns its index.
    int AddFile(const QString& fileName);
    void RemoveRow(int row) { m_rows.erase(m_rows.begin() + row); }
    bool CanMoveUp(int row) const { return row > 0 && row < int(m_rows.size()); }
    bool CanMoveDown(int row) const { return row >= 0 && row + 1 < int(m_rows.size()); }
    // Exchanges the row with its neighbour and returns the neighbour's index (the new selection).
    int MoveUp(int row);
    int MoveDown(int row);
    // Clears the non-internal entries and adds every row in row order.
    void Save();

private:
    TIntf<IModule> loadedModule(int row) const;
    TPluginConfig& m_cfg;
    std::vector<Row> m_rows;
};
