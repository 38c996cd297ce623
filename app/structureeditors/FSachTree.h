#pragma once
// The tree editor of a classic balance-sheet or P&L structure: the keys of the head as a tree, the
// accounts of the selected key as a list. Opening it first brings every ledger account of the
// structure's kind into it; account rows split into their negative and positive part and merged
// again, and the keys holding a searched account are highlighted.

#include "app/structureeditors/FBTreeSu.h"

class QCheckBox;

class TfmSachTree : public TfmBTreeSu {
    Q_OBJECT
public:
    explicit TfmSachTree(QWidget* owner = nullptr);

    // The G/L structures have no master table of their own.
    std::unique_ptr<TRecord> CreateInitTable() override { return nullptr; }

    QAction *miTeilen = nullptr, *miZusammen = nullptr;
    // Shows the selected key's sum of the current fiscal year beside its name (off at opening).
    QCheckBox* cbSummen = nullptr;
    // The account searched for: the keys holding it are highlighted (F4 picks it from the search).
    QLineEdit* edSuchen = nullptr;
    int32_t SuchID = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void zeilenFuellen(int32_t key) override;
    void menuAnpassen() override;
    // Moves the account rows onto the key, each after the rows with lower numbers there.
    void zeilenFallen(int32_t ziel, const std::vector<int32_t>& ids) override;
    // The accounts of deleted keys go back to the head.
    void zeilenDerGeloeschten(const std::vector<int32_t>& keys) override;
    std::set<int32_t> hervorgehoben() const override;

private:
    void teilen();
    void zusammenfuehren();
    void summeZeigen();
    // Takes the account searched for from the field: its number, else the search's choice.
    void suchIDSetzen(bool auswahl);

    QString fEnterText;
    bool fSucht = false;
};
