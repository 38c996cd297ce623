#include "base/forms/FCalculator.h"

#include "base/forms/Application.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/Formula.h"
#include "base/values/SysFormat.h"
#include "base/values/Values.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <cmath>
#include <vector>

std::function<bool(QWidget* owner, QString& formula)> CalcFormulaEditor;

namespace {

std::vector<std::pair<QByteArray, TCalcTarget>>& Targets()
{
    static std::vector<std::pair<QByteArray, TCalcTarget>> targets{
        {"QCheckBox",
         {[](QWidget* c, QString& text, TFormulaType& kind) {
              text = static_cast<QCheckBox*>(c)->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
              kind = ftBoolean;
              return true;
          },
          [](QWidget* c, const QString& text) {
              int32_t v = 0;
              static_cast<QCheckBox*>(c)->setChecked(TryStrToInt(text, v) && v != 0);
          }}},
        {"QLineEdit",
         {[](QWidget* c, QString& text, TFormulaType& kind) {
              text = static_cast<QLineEdit*>(c)->text();
              kind = ftString;
              return true;
          },
          [](QWidget* c, const QString& text) { static_cast<QLineEdit*>(c)->setText(text); }}},
    };
    return targets;
}

const TCalcTarget* TargetFor(QWidget* control)
{
    if (!control)
        return nullptr;
    auto& targets = Targets();
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        if (control->inherits(it->first.constData()))
            return &it->second;
    }
    return nullptr;
}

QChar DecimalSep()
{
    return FormatSettings().DecimalSeparator;
}

const QStringList kPad{QStringLiteral("MC"), QStringLiteral("MR"), QStringLiteral("MS"), QStringLiteral("M+"),
                       QStringLiteral("C"), QStringLiteral("Back"), QStringLiteral("7"), QStringLiteral("8"),
                       QStringLiteral("9"), QStringLiteral("/"), QStringLiteral("\\"), QStringLiteral(" mod "),
                       QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("*"),
                       QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("-"),
                       QStringLiteral("0"), QStringLiteral(","), QStringLiteral("="), QStringLiteral("+")};

} // namespace

void RegisterCalcTarget(const char* className, TCalcTarget target)
{
    Targets().emplace_back(QByteArray(className), std::move(target));
}

TfmCalculator::TfmCalculator(QWidget* owner) : TFormBaseDetail(owner), fFormula(std::make_unique<TFormula>())
{
    setObjectName(QStringLiteral("fmCalculator"));
    setWindowTitle(QStringLiteral("Rechner"));
    resize(275, 275);
    edResult = new QLineEdit(this);
    edResult->setObjectName(QStringLiteral("edResult"));
    edResult->setAlignment(Qt::AlignRight);
    QFont bold = edResult->font();
    bold.setBold(true);
    edResult->setFont(bold);
    btFormula = new QToolButton(this);
    btFormula->setObjectName(QStringLiteral("btFormula"));
    btFormula->setText(QStringLiteral("..."));
    pnMemStatus = new QLabel(this);
    pnMemStatus->setObjectName(QStringLiteral("pnMemStatus"));
    pnMemStatus->setFrameShape(QFrame::Panel);
    pnMemStatus->setFixedWidth(24);
    auto* top = new QHBoxLayout;
    top->addWidget(pnMemStatus);
    top->addWidget(edResult, 1);
    top->addWidget(btFormula);
    auto* grid = new QGridLayout;
    for (int i = 0; i < kPad.size(); ++i) {
        auto* b = new QPushButton(kPad[i], this);
        b->setObjectName(QStringLiteral("btPad%1").arg(i));
        b->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(b, i / 6, i % 6);
        const QString caption = kPad[i];
        ConnectGuarded(b, &QPushButton::clicked, [this, caption] { PressButton(caption); });
    }
    btOk = new QPushButton(QStringLiteral("&OK"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    btCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(btOk);
    bottom->addWidget(btCancel);
    auto* l = new QVBoxLayout(this);
    l->addLayout(top);
    l->addLayout(grid);
    l->addLayout(bottom);
    ConnectGuarded(btOk, &QPushButton::clicked, [this] { DoOk(); });
    ConnectGuarded(btCancel, &QPushButton::clicked, [this] { DoCancel(); });
    ConnectGuarded(btFormula, &QToolButton::clicked, [this] {
        QString formula = edResult->text();
        if (CalcFormulaEditor && CalcFormulaEditor(this, formula))
            edResult->setText(formula);
    });
    connect(edResult, &QLineEdit::textChanged, this, [this] { fState = 0; });

    pmCalc = new QMenu(this);
    pmCalc->setObjectName(QStringLiteral("pmCalc"));
    auto addCommand = [this](const QString& name, const QString& caption, const QKeySequence& key, void (TfmCalculator::*cmd)()) {
        QAction* a = pmCalc->addAction(caption);
        a->setObjectName(name);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        ConnectGuarded(a, &QAction::triggered, [this, cmd] { (this->*cmd)(); });
    };
    addCommand(QStringLiteral("miSpeichern"), QStringLiteral("Speichern"), QKeySequence(Qt::Key_F12), &TfmCalculator::DoOk);
    addCommand(QStringLiteral("miAbbrechen"), QStringLiteral("Abbrechen"), QKeySequence(Qt::Key_Escape), &TfmCalculator::DoCancel);
    addCommand(QStringLiteral("miSchliessen"), QStringLiteral("Schließen"), QKeySequence(Qt::ALT | Qt::Key_F4), &TfmCalculator::DoCancel);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { pmCalc->popup(mapToGlobal(p)); });
    edResult->installEventFilter(this);
}

TfmCalculator::~TfmCalculator() = default;

QList<QPushButton*> TfmCalculator::PadButtons() const
{
    QList<QPushButton*> result;
    for (QPushButton* b : findChildren<QPushButton*>()) {
        if (b->objectName().startsWith(QLatin1String("btPad")))
            result << b;
    }
    return result;
}

QString TfmCalculator::PrepareWithType(const QString& text, TFormulaType kind)
{
    switch (kind) {
    case ftInteger:
    case ftReal: {
        if (text.isEmpty())
            return QStringLiteral("0");
        QString plain = text;
        plain.remove(FormatSettings().ThousandSeparator);
        Extended v = 0;
        if (!TryStrToFloat(plain.trimmed(), v))
            v = 0;
        if (kind == ftReal)
            return FloatToStrGeneral(v);
        return QString::number(qint64(std::llround(double(v))));
    }
    case ftBoolean: {
        int32_t v = 0;
        return TryStrToInt(text.trimmed(), v) && v != 0 ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
    }
    case ftString:
        break;
    }
    return MakeQuotedStr(text, u'\'');
}

void TfmCalculator::SetInitialWithType(const QString& initial, TFormulaType kind)
{
    fInitial = PrepareWithType(initial, kind);
    if (kind == ftReal && DecimalSep() != u'.')
        fInitial.replace(DecimalSep(), u'.');
}

QString TfmCalculator::GetResultAsType(TFormulaType kind) const
{
    if (kind == ftBoolean || kind == ftString || DecimalSep() == u'.')
        return fResultAsStr;
    return PrepareWithType(fResultAsStr, kind);
}

void TfmCalculator::Load()
{
    edResult->setText(fInitial);
    fState = 0;
}

void TfmCalculator::Save()
{
    Evaluate();
}

void TfmCalculator::FormShow()
{
    TFormBaseDetail::FormShow();
    const QString t = edResult->text();
    if (t == QLatin1String("0") || t == QLatin1String("''"))
        edResult->selectAll();
    else
        CaretToEnd();
    SetCaption(QStringLiteral("Rechner"));
    edResult->setFocus();
}

void TfmCalculator::Evaluate()
{
    const QString text = edResult->text();
    if (text.isEmpty() || fState == 2)
        return;
    try {
        fFormula->SetFormula(text);
        fFormula->Eval();
    } catch (const EFormulaError& e) {
        if (!dynamic_cast<const EFormulaSyntaxError*>(&e) && !dynamic_cast<const EFormulaCalcError*>(&e))
            throw;
        fOldResult = text;
        edResult->setAlignment(Qt::AlignLeft);
        edResult->setReadOnly(true);
        edResult->setText(e.Message());
        fState = 2;
        EnableButtons(false);
        return;
    }
    TValue* result = fFormula->Result();
    if (!result)
        return;
    fResultAsStr = result->GetAsString();
    const TFormulaType type = fFormula->ResultType();
    QString shown = PrepareWithType(fResultAsStr, type);
    if (type == ftReal && DecimalSep() != u'.')
        shown.replace(DecimalSep(), u'.');
    edResult->setText(shown);
    CaretToEnd();
    fState = 1;
}

void TfmCalculator::EnableButtons(bool on)
{
    for (QPushButton* b : PadButtons())
        b->setEnabled(on || b->text() == QLatin1String("C"));
    btOk->setEnabled(on);
}

void TfmCalculator::CaretToEnd()
{
    edResult->deselect();
    edResult->setCursorPosition(edResult->text().size());
}

void TfmCalculator::Append(const QString& text)
{
    edResult->setText(edResult->text() + text);
}

void TfmCalculator::PressButton(const QString& caption)
{
    if (caption == QLatin1String("=")) {
        Evaluate();
        return;
    }
    if (caption == QLatin1String("C")) {
        if (fState == 2) {
            edResult->setAlignment(Qt::AlignRight);
            edResult->setReadOnly(false);
            edResult->setText(fOldResult);
        } else {
            edResult->clear();
        }
        EnableButtons(true);
        fState = 0;
    } else if (caption == QLatin1String("Back")) {
        QString t = edResult->text();
        t.chop(1);
        edResult->setText(t);
    } else if (caption == QLatin1String("MS")) {
        fMemory = edResult->text();
        pnMemStatus->setText(QStringLiteral("M"));
    } else if (caption == QLatin1String("MR")) {
        edResult->setText(fMemory);
    } else if (caption == QLatin1String("MC")) {
        fMemory.clear();
        pnMemStatus->clear();
    } else if (caption == QLatin1String("M+")) {
        return;  // on the pad without a defined effect
    } else if (caption == QLatin1String(",")) {
        Append(QStringLiteral("."));
    } else {
        Append(caption);
    }
    CaretToEnd();
}

bool TfmCalculator::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edResult && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (event->type() == QEvent::KeyRelease) {
            fDecimalPressed = false;
            return false;
        }
        // the keypad's decimal key types a point also where the locale writes a comma
        if ((key->modifiers() & Qt::KeypadModifier) && (key->text() == QLatin1String(",") || key->text() == QLatin1String("."))) {
            fDecimalPressed = true;
            edResult->insert(QStringLiteral("."));
            return true;
        }
    }
    return TFormBaseDetail::eventFilter(watched, event);
}

bool TfmCalculator::FormShortCut(QKeyEvent* key)
{
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && focusWidget() == edResult
        && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        Evaluate();
        return true;
    }
    return TFormBaseDetail::FormShortCut(key);
}

void TfmCalculator::ShowModalCalc()
{
    QWidget* control = TApplication::Instance().ActiveControl();
    const TCalcTarget* target = TargetFor(control);
    QString text = QStringLiteral("0,");
    TFormulaType kind = ftReal;
    if (!target || !target->read(control, text, kind)) {
        target = nullptr;
        text = QStringLiteral("0,");
        kind = ftReal;
    }
    std::unique_ptr<TfmCalculator> calc(CreateForParent<TfmCalculator>(nullptr, nullptr));
    calc->SetInitialWithType(text, kind);
    if (target)
        calc->SetTopLeftComponent(control, false);
    if (calc->ShowData(dmChange) != mrOk || !target)
        return;
    const QString result = calc->GetResultAsType(kind);
    calc.reset();
    target->write(control, result);
}

TfmCalculator* TfmCalculator::ShowMDIChildCalc(QWidget* owner)
{
    auto* calc = CreateModless<TfmCalculator>(owner, nullptr);
    calc->SetInitialWithType(QStringLiteral("0,"), ftReal);
    calc->SetTopLeftCenteredToMainForm();
    calc->ShowData(dmChange);
    return calc;
}

void TfmCalculator::InstallAsFormCalculator()
{
    CalculatorHook = [](bool modal) {
        if (modal)
            ShowModalCalc();
        else
            ShowMDIChildCalc(nullptr);
    };
}
