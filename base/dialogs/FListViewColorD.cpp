/*
 * Edits one rule held in plain public fields, without touching the collection it came from. The
 * caller fills the fields, Load copies them into the controls, Validate parses both formulas
 * against ClassRef, and Save copies the controls back for the caller to read after OK. The colour
 * lives in the TColorShape, which both shows it and stores it until Save. Formula editor and
 * palette open from the controls and write back to them, never to the fields.
 */
#include "base/dialogs/FListViewColorD.h"

#include "base/dialogs/FColorD.h"
#include "base/dialogs/ListDialogs.h"
#include "base/forms/DynImageStore.h"
#include "base/values/Validators.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

TColorShape::TColorShape(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::Box);
    setMinimumSize(20, 20);
}

void TColorShape::SetBrushColor(TColor color)
{
    fColor = color;
    update();
}

void TColorShape::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    QPainter p(this);
    // Only the inside is filled, after the frame has been drawn, so the border stays visible.
    p.fillRect(contentsRect(), ColorToQColor(fColor));
}

void TColorShape::mousePressEvent(QMouseEvent* e)
{
    QFrame::mousePressEvent(e);
    // Other buttons are ignored, and a field without a handler just shows its colour.
    if (e->button() == Qt::LeftButton && onMouseDown)
        onMouseDown();
}

void TColorShape::mouseReleaseEvent(QMouseEvent* e)
{
    QFrame::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && onMouseUp)
        onMouseUp();
}

namespace {

// Parses a non-empty text as a formula of the wanted type; refuses it on the edit otherwise.
void CheckFormula(TRecordClass cls, TSpeedEdit* edit, TFormulaType wanted, const QString& invalid)
{
    const QString text = edit->text();
    // An empty text passes, so condition and hint may both be left out.
    if (text.isEmpty())
        return;
    std::unique_ptr<TFormula> f = CreateListFormula(cls);
    try {
        f->SetFormula(text);
        f->Parse();
    } catch (const EFormulaError& e) {
        // A formula error becomes a validation error tied to the edit, carrying the parser's own
        // message; the invalid text is used only for a formula that parses but has the wrong type.
        EValidationViolation::CreateAndRaise(e.Message(), 0, edit);
    }
    if (f->ResultType() != wanted)
        EValidationViolation::CreateAndRaise(invalid, 0, edit);
}

} // namespace

TfmListViewColorD::TfmListViewColorD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmListViewColorD"));
    setWindowTitle(QStringLiteral("Farbe"));
    setMinimumSize(498, 152);
    // Equal minimum and maximum heights allow the dialog to be resized in width only, from 498 to
    // 700.
    setMaximumSize(700, 152);
    edCondition = NewFormulaEdit(this, "edCondition");
    edHinweis = NewFormulaEdit(this, "edHinweis");
    shColor = new TColorShape(this);
    shColor->setObjectName(QStringLiteral("shColor"));
    shColor->SetBrushColor(clWindowText);
    cbBold = new QCheckBox(QStringLiteral("Fett"), this);
    cbBold->setObjectName(QStringLiteral("cbBold"));
    cbGesamteZeile = new QCheckBox(QStringLiteral("Gesamte Zeile"), this);
    cbGesamteZeile->setObjectName(QStringLiteral("cbGesamteZeile"));
    commands = AddDetailCommands(this);

    auto* l = new QVBoxLayout(this);
    auto* fl = new QFormLayout;
    fl->addRow(QStringLiteral("Bedingung:"), edCondition);
    fl->addRow(QStringLiteral("Hinweis:"), edHinweis);
    l->addLayout(fl);
    auto* row = new QHBoxLayout;
    row->addWidget(shColor);
    row->addWidget(cbBold);
    row->addWidget(cbGesamteZeile);
    row->addStretch();
    row->addWidget(commands.ok);
    row->addWidget(commands.cancel);
    l->addLayout(row);
    activeControls->activeAtNew = edCondition;
    activeControls->activeAtChange = edCondition;

    edCondition->onSelect = TNotifyEvent(this, edCondition, [this](QObject*) { EditFormula(edCondition); });
    edHinweis->onSelect = TNotifyEvent(this, edHinweis, [this](QObject*) { EditFormula(edHinweis); });
    shColor->onMouseDown = [this] { TApplication::Instance().Guard(this, [this] { ChooseColor(); }); };
}

void TfmListViewColorD::Load()
{
    // New rules keep the controls as the constructor set them: empty formulas, unchecked boxes,
    // window text colour. In dmModel the values are loaded, so a copy starts with those of its
    // model.
    if (fMode == dmNew || fMode == dmNewAndGoBack)
        return;
    edCondition->setText(Condition);
    shColor->SetBrushColor(Color);
    cbBold->setChecked(Bold);
    edHinweis->setText(Hinweis);
    cbGesamteZeile->setChecked(GesamteZeile);
}

void TfmListViewColorD::Save()
{
    // Has to cover the same five values as Load; one missing here would return to the caller
    // unchanged and the user's input would be lost.
    Condition = edCondition->text();
    Color = shColor->BrushColor();
    Bold = cbBold->isChecked();
    Hinweis = edHinweis->text();
    GesamteZeile = cbGesamteZeile->isChecked();
}

void TfmListViewColorD::Validate()
{
    TFormBaseDetail::Validate();
    // The condition has to yield a Boolean and the hint a string: a condition that parses but
    // results in text is refused with the message given here.
    CheckFormula(ClassRef, edCondition, ftBoolean, QStringLiteral("Die Bedingung ist ungültig"));
    CheckFormula(ClassRef, edHinweis, ftString, QStringLiteral("Der Hinweis ist ungültig"));
}

void TfmListViewColorD::EditFormula(TCustomSpeedEdit* edit)
{
    // The editor is a replaceable function; while none is set, the button does nothing.
    if (!ListFormulaEditor)
        return;
    std::unique_ptr<TFormula> f = CreateListFormula(ClassRef);
    QString text = edit->text();
    f->SetFormula(text);
    // The editor works on the local text, so the edit keeps its content unless the call reports
    // success.
    if (ListFormulaEditor(edCondition, *f, text))
        edit->setText(text);
}

void TfmListViewColorD::ChooseColor()
{
    TfmColorD* palette = TfmColorD::Instance();
    // The palette is told which field it serves before it is shown. Save reads the colour from
    // shColor, so a choice has to arrive there to be kept.
    palette->Shape = shColor;
    palette->move(shColor->mapToGlobal(QPoint(0, 0)));
    palette->ShowModal();
}
