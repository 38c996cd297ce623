#pragma once
// One colour rule ("Farbe"): its condition, colour, bold flag, hint formula and whether it
// colours the whole row; conditions must be Boolean formulas and hints text formulas.

#include "base/controls/CCtrlsSpeed.h"
#include "base/forms/CCtrlsColors.h"
#include "base/dialogs/ListDialogs.h"
#include "base/forms/FBaseDetail.h"
#include "base/records/SSMkAcc.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFrame>
#include <QtWidgets/QPushButton>

// A colour field: a framed rectangle filled with its colour.
class TColorShape : public QFrame {
    Q_OBJECT
public:
    explicit TColorShape(QWidget* parent = nullptr);
    TColor BrushColor() const { return fColor; }
    void SetBrushColor(TColor color);
    std::function<void()> onMouseDown;
    std::function<void()> onMouseUp;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    TColor fColor = 0;
};

class TfmListViewColorD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmListViewColorD(QWidget* owner = nullptr);
    bool RememberPosSize() override { return true; }

    void Load() override;
    void Save() override;
    void Validate() override;
    // Opens the formula editor over the edit; its text goes into the edit on OK.
    void EditFormula(TCustomSpeedEdit* edit);
    // The palette over the colour field.
    void ChooseColor();

    TRecordClass ClassRef = nullptr;
    QString Condition;
    TColor Color = clWindowText;
    bool Bold = false;
    QString Hinweis;
    bool GesamteZeile = false;

    TSpeedEdit* edCondition;
    TSpeedEdit* edHinweis;
    TColorShape* shColor;
    QCheckBox* cbBold;
    QCheckBox* cbGesamteZeile;
    // "&OK", "Abbrechen" and their menu entries
    TDetailCommands commands;
};
