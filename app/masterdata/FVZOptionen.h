#pragma once
// Remittance-text options of SEPA payments: the codes below 100 are the system's own, so outside
// the internal-administrator mode they are neither changed nor deleted and new ones start at 100.

#include "app/masterdata/FSystemCodeTabelle.h"

#include <functional>

class TfmVZOptionenD : public TfmSystemCodeTabelleD {
    Q_OBJECT
public:
    explicit TfmVZOptionenD(QWidget* owner = nullptr);
    // The formulas of both kinds, shown read-only; F4 opens them in the formula editor.
    TMkEdit *edFormel = nullptr, *edOPFormel = nullptr;

    // The formula editor of the purpose texts (formula, whether it is the open-item formula);
    // the bank files install it. Without it the formulas are only shown.
    static std::function<QString(const QString&, bool)>& FormelEditor();

protected:
    void Angezeigt() override;

private:
    void formelBearbeiten(TMkEdit* feld, bool opFormel);
    void formelnSchreiben();
    bool fFormelGeaendert = false, fOPFormelGeaendert = false;
};

class TfmVZOptionenB : public TfmSystemCodeTabelleB {
    Q_OBJECT
public:
    explicit TfmVZOptionenB(QWidget* owner = nullptr);
};

// A field that names a remittance-text option by its code, with its name beside it.
const TStammVerweis::TDef& VZOptionenVerweis();
