#pragma once
// The table chooser: the tables of a dictionary with their files.

#include "base/dictforms/DictChoices.h"
#include "base/dictforms/FChooserB.h"

class QLineEdit;

class TfmTableB : public TFormChooserB {
    Q_OBJECT
public:
    explicit TfmTableB(QWidget* owner = nullptr);

    void FormShow() override;
    QString GetSelectedText() override;
    void SetSelectedText(const QString& text) override;
    static bool ValidateText(QString&) { return false; }

    TDictionary* dictionary() const { return fChoice.dictionary; }
    void SetDictionary(TDictionary* d) { fChoice.dictionary = d; }
    bool allTables() const { return fChoice.allTables; }
    void SetAllTables(bool v) { fChoice.allTables = v; }
    void SetOnRecordClassFilter(TRCFilterEvent filter) { fChoice.OnRecordClassFilter = std::move(filter); }
    TTable* table();
    void SetTable(TTable* t) { fTable = t; }

private:
    TTableChoice fChoice;
    TTable* fTable = nullptr;
};

// The chooser of the dictionary's tables over the edit's text; on OK the edit holds the chosen
// table's name.
bool TabelleWaehlen(QLineEdit* edit, TDictionary* dictionary, bool allTables = false, QWidget* owner = nullptr);
