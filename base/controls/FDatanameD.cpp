/*
 * Resolves a widget to the "table.field" text of its data binding and shows it in a small tool
 * window from which it can be copied. When the window is shown it picks a first control to name,
 * then puts an event filter on the application, so that later clicks outside the window replace
 * the text instead of reaching the control clicked. One flag keeps installing and removing that
 * filter in step: losing activation cancels the window while the flag is set, and the destructor
 * clears it.
 */
#include "base/controls/FDatanameD.h"

#include "base/controls/MkCtrlsEdits.h"

#include <QtGui/QClipboard>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMenu>
#include <QtWidgets/QVBoxLayout>

// The outputs are preset to the "no field" answer, so a control without binding or without data
// source simply returns early with copyable false.
void GetDataname(QWidget* control, QString& text, bool& copyable)
{
    Assert(control != nullptr, QStringLiteral("FDatanameD.GetDataname"));
    text = QStringLiteral("kein Datenfeld zugeordnet");
    copyable = false;
    TMkDataControl* bound = TMkDataControl::Of(control);
    TMkCompoData* data = bound ? bound->data() : nullptr;
    if (!data || !data->dataSource())
        return;
    // A field ORT of table KUNDE gives "KUNDE.ORT"; if the binding has no field name, its property
    // name takes that place.
    text = data->dataSource()->GetTableName() + QLatin1Char('.')
           + (data->fieldName().isEmpty() ? data->propName() : data->fieldName());
    copyable = true;
}

TfmDatanameD::TfmDatanameD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmDatanameD"));
    setWindowTitle(QStringLiteral("Datenfeld"));
    SetBorderStyle(bsToolWindow);
    setMinimumWidth(300);
    setMinimumHeight(107);
    setMaximumHeight(130);
    resize(340, 107);
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("Datenfeldbezeichnung:"), this);
    edDatenfeldbez = new QLineEdit(this);
    edDatenfeldbez->setObjectName(QStringLiteral("edDatenfeldbez"));
    edDatenfeldbez->setReadOnly(true);
    QPalette pal = edDatenfeldbez->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    edDatenfeldbez->setPalette(pal);
    caption->setBuddy(edDatenfeldbez);
    layout->addWidget(caption);
    layout->addWidget(edDatenfeldbez);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    nbCopy = new QPushButton(QStringLiteral("Bezeichnung in Zwischenablage"), this);
    nbCopy->setObjectName(QStringLiteral("nbCopy"));
    // Both copy commands stay disabled until ShowDataname meets a bound control; FormShow can
    // return without calling it.
    nbCopy->setEnabled(false);
    nbClose = new QPushButton(QStringLiteral("Schließen"), this);
    nbClose->setObjectName(QStringLiteral("nbClose"));
    nbClose->setDefault(true);
    buttons->addWidget(nbCopy);
    buttons->addWidget(nbClose);
    layout->addLayout(buttons);
    auto* menu = new QMenu(this);
    miCopy = menu->addAction(QStringLiteral("Bezeichnung in Zwischenablage"));
    miCopy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    miCopy->setEnabled(false);
    menu->addSeparator();
    miAbbrechen = menu->addAction(QStringLiteral("Abbrechen"));
    miAbbrechen->setShortcut(QKeySequence(Qt::Key_Escape));
    // The shortcuts need the actions on the form itself; in the closed pop-up menu alone they
    // would not fire.
    addAction(miCopy);
    addAction(miAbbrechen);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this, menu](const QPoint& p) { menu->popup(mapToGlobal(p)); });
    ConnectGuarded(nbCopy, &QPushButton::clicked, [this] { CopyToClipboard(); });
    ConnectGuarded(miCopy, &QAction::triggered, [this] { CopyToClipboard(); });
    ConnectGuarded(nbClose, &QPushButton::clicked, [this] { DoCancel(); });
    ConnectGuarded(miAbbrechen, &QAction::triggered, [this] { DoCancel(); });
}

TfmDatanameD::~TfmDatanameD()
{
    Capture(false);
}

void TfmDatanameD::ShowDataname(QWidget* control)
{
    QString text;
    bool copyable = false;
    GetDataname(control, text, copyable);
    edDatenfeldbez->setText(text);
    nbCopy->setEnabled(copyable);
    miCopy->setEnabled(copyable);
    // Enter copies when there is a name to copy and otherwise closes the window.
    nbCopy->setDefault(copyable);
    nbClose->setDefault(!copyable);
    if (copyable)
        edDatenfeldbez->selectAll();
}

void TfmDatanameD::CopyToClipboard()
{
    QApplication::clipboard()->setText(edDatenfeldbez->text());
}

void TfmDatanameD::FormShow()
{
    TFormBaseDetail::FormShow();
    // The control under the mouse comes first. The point may hit this window itself, so such a hit
    // is dropped in favour of ActiveControl and then of the focus widget; with none of them
    // nothing is shown and no capture starts.
    QWidget* control = MousePos.isNull() ? nullptr : QApplication::widgetAt(MousePos);
    if (!control || isAncestorOf(control) || control == this)
        control = ActiveControl ? ActiveControl.data() : QApplication::focusWidget();
    if (!control)
        return;
    SetCaption(saveCaption());
    ShowDataname(control);
    Capture(true);
}

void TfmDatanameD::FormDeactivate()
{
    TFormBaseDetail::FormDeactivate();
    // A window that never started capturing is not cancelled by losing activation.
    if (fCapturing)
        DoCancel();
}

void TfmDatanameD::Capture(bool on)
{
    // Repeating the current state does nothing, so the destructor may call this whether or not the
    // filter is installed.
    if (on == fCapturing)
        return;
    fCapturing = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool TfmDatanameD::eventFilter(QObject* watched, QEvent* e)
{
    // while open, a click on another form's control names it instead of acting on it
    if (e->type() != QEvent::MouseButtonPress && e->type() != QEvent::MouseButtonRelease)
        return TFormBaseDetail::eventFilter(watched, e);
    // The application filter also sees mouse events of the native window object, which is no
    // QWidget; they must pass on, or Qt could not deliver them to this window's own buttons.
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w || w == this || isAncestorOf(w))
        return TFormBaseDetail::eventFilter(watched, e);
    // The press is swallowed silently and the release does the naming, by the widget under the
    // pointer at that moment: pressing on one control and releasing over another names the second.
    if (e->type() == QEvent::MouseButtonRelease) {
        QWidget* control = QApplication::widgetAt(static_cast<QMouseEvent*>(e)->globalPosition().toPoint());
        if (!control)
            control = w;
        ShowDataname(control);
    }
    return true;
}
