#pragma once
// The formula editor of structure formulas and format conditions: the general formula editor
// where structure lines are named by their matchcodes, with a read-only view of the formula as
// it is stored (names replaced by the lines' identifiers).

#include "app/structures/EAGldNamensliste.h"
#include "base/dialogs/FormelEditor.h"

#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class TEAGliederungEx;

class TfmEAGldExprEd : public TfmExprEd {
    Q_OBJECT
public:
    explicit TfmEAGldExprEd(QWidget* owner = nullptr);

    // The formula collection whose lines may be named; a key-figure structure whose own lines
    // may be named too.
    TEAGliederungEx* EAGliederung = nullptr;
    TEAGliederungEx* Kennzahl = nullptr;
    bool ShowReadOnly = false;
    // Names the caller adds with what they stand for ("Wert" is the "Aktueller Wert").
    QHash<QString, QString> Zusatznamen;

    // Name -> what it stands for and its identifier; built on first use.
    const TEAGldNamensliste& MatchCodeList();
    void SetMatchcodeVisible(bool visible);

    void FormShow() override;
    void meExpressionChange() override;

    QLabel* lbMatchcode;
    QLineEdit* edMatchcode;
    QLabel* lbTranslated;
    QPlainTextEdit* edTranslated;

protected:
    void GetVarList() override;

private:
    std::optional<TEAGldNamensliste> fMatchCodeList;
};

// Registers every name of the collection's lines in the formula (numbers 0, the "_ID" names as
// the line's GUID), so that a formula naming lines by matchcode can be checked.
void EAGldNamenRegistrieren(TFormula& formula, const TEAGldNamensliste& liste);
