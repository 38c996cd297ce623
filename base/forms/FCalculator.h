#pragma once
// The calculator: evaluates an expression of the formula language typed or clicked into one
// edit line and hands the result back to the control that had the focus when it was called.
// The arithmetic is the formula evaluator's; the calculator builds the expression text,
// converts between the control's display format and the formula syntax, and shows errors.

#include "base/forms/FBaseDetail.h"
#include "base/values/FormulaTypes.h"

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TFormula;

// How the calculator reads a kind of control and writes the result back into it. The control
// library registers its numeric, date and time edits; plain edits and check boxes are built in.
struct TCalcTarget {
    // The control's text and the kind of its value; false when the control is not of this kind.
    std::function<bool(QWidget* control, QString& text, TFormulaType& kind)> read;
    std::function<void(QWidget* control, const QString& text)> write;
};
// Later registrations are asked first.
void RegisterCalcTarget(const char* className, TCalcTarget target);

// The formula editor on the calculator's text (installed where the editor exists); true on OK.
extern std::function<bool(QWidget* owner, QString& formula)> CalcFormulaEditor;

class TfmCalculator : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmCalculator(QWidget* owner = nullptr);
    ~TfmCalculator() override;

    // The calculator for the focused control: modal, result written back on OK.
    static void ShowModalCalc();
    static TfmCalculator* ShowMDIChildCalc(QWidget* owner);
    // Installs both as the calculator of every form (system menu, Ctrl+R).
    static void InstallAsFormCalculator();

    void SetInitialWithType(const QString& initial, TFormulaType kind);
    QString GetResultAsType(TFormulaType kind) const;
    static QString PrepareWithType(const QString& text, TFormulaType kind);

    void Load() override;
    void Save() override;
    void FormShow() override;
    // Enter in the edit line evaluates.
    bool FormShortCut(QKeyEvent* key) override;
    // "=": evaluates the edit line; formula errors are shown in it.
    void Evaluate();
    // A button of the pad by its caption ("7", "+", " mod ", "MS", "C", "Back" ...).
    void PressButton(const QString& caption);
    int State() const { return fState; }
    QString Memory() const { return fMemory; }

    QLineEdit* edResult;
    QToolButton* btFormula;
    QLabel* pnMemStatus;
    QPushButton* btOk;
    QPushButton* btCancel;
    QMenu* pmCalc;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Append(const QString& text);
    void CaretToEnd();
    void EnableButtons(bool on);
    QList<QPushButton*> PadButtons() const;

    std::unique_ptr<TFormula> fFormula;
    QString fMemory;
    int fState = 0;
    QString fInitial;
    QString fOldResult;
    QString fResultAsStr;
    bool fDecimalPressed = false;
    bool fSettingText = false;
};
