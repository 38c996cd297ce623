#pragma once
// One list column ("Spalte"): title, the property path or formula it shows, its display
// format, alignment, standard width, active and bold flags, and its colour rules.

#include "base/controls/CCtrls.h"
#include "base/controls/CCtrlsSpeed.h"
#include "base/dialogs/ListDialogs.h"
#include "base/forms/FBaseDetail.h"
#include "base/controls/MkColumns.h"
#include "base/forms/FormStates.h"
#include "base/records/SSMkAcc.h"
#include "base/values/CTypInfo.h"
#include "base/values/Values.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

class TfmListviewColumnsD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmListviewColumnsD(QWidget* owner = nullptr);
    ~TfmListviewColumnsD() override;

    // Edits column itemIndex (change) or a new column at itemIndex (new), placed at anchor.
    static int Execute(QWidget* over, std::vector<TMkCListViewColumn>& columns, TRecordClass classRef, int itemIndex,
                       TDetailMode mode, const QRect& anchor);

    void Load() override;
    void Save() override;
    void Validate() override;
    // An empty title takes the data field with its dots and underscores as blanks.
    void AdjustTitle();
    std::unique_ptr<TFormula> CreateAndSetupFormula();
    // The data field's select button: the formula editor on the path or formula.
    void SelectPropName();
    // The format's select button: the export format dialog for the data field's value class.
    void SelectFormat();
    // "Farbe...": the column's colour rules (a new column is saved first).
    void EditColors();

    std::vector<TMkCListViewColumn>* columns = nullptr;
    int itemIndex = -1;
    TRecordClass classRef = nullptr;
    TValueClass ValueClass() const { return FValueClass; }

    QLineEdit* edCaption;
    TSpeedEdit* edPropname;
    TSpeedEdit* edFormatStr;
    QComboBox* edAlignment;
    TNumericEdit* edWidth;
    QCheckBox* cbAktiv;
    QCheckBox* cbBold;
    QPushButton* btnFarbe;
    // "&OK", "Abbrechen" and their menu entries
    TDetailCommands commands;

private:
    bool Editing() const { return fMode == dmChange || fMode == dmView || fMode == dmViewDis; }
    std::unique_ptr<TCPropInfoChain> FLastPIC;
    TValueClass FValueClass = nullptr;
};
