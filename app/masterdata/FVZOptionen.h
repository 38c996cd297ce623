#pragma once
// Remittance-text options of SEPA payments: the codes below 100 are the system's own, so outside
// the internal-administrator mode they are neither changed nor deleted and new ones start at 100.

#include "app/masterdata/FSystemCodeTabelle.h"

class TfmVZOptionenD : public TfmSystemCodeTabelleD {
    Q_OBJECT
public:
    explicit TfmVZOptionenD(QWidget* owner = nullptr);
    // The formulas of both kinds, shown read-only (their editor comes with the payment runs).
    TMkEdit *edFormel = nullptr, *edOPFormel = nullptr;

protected:
    void Angezeigt() override;
};

class TfmVZOptionenB : public TfmSystemCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmVZOptionenB(QWidget* owner = nullptr);
};
