/*
 * Holds the table, the chosen index and the hidden numbers; the table has to be set before
 * SetSelectedText, which looks the number up in it, and before FormShow.
 */
#pragma once
// Chooses one unique index (sort order) of a table.

#include "base/forms/FBaseSimpleB.h"

#include <bitset>

class TIndex;
class TTable;

class TfmIndexB : public TFormBaseSimpleB {
    Q_OBJECT
public:
    explicit TfmIndexB(QWidget* owner = nullptr);

    TTable* table() const { return fTable; }
    void SetTable(TTable* value) { fTable = value; }
    TIndex* index() const { return fIndex; }
    void SetIndex(TIndex* value) { fIndex = value; }
    QString GetSelectedText() override;
    void SetSelectedText(const QString& text) override;
    static bool ValidateText(const QString&) { return false; }
    // Bit n hides the index whose number is n at the next FormShow.
    void DoNotUseIndex(const std::bitset<256>& hidden) { fHidden = hidden; }
    void FormShow() override;
    void Choose();

private:
    TTable* fTable = nullptr;
    TIndex* fIndex = nullptr;
    std::bitset<256> fHidden;
};
