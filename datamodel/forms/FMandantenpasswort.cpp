/*
 * Asks for a client's password in a modal dialog and reduces the answer to a bool.
 * MandantenpasswortAbfragen creates the form, hands it the expected password, centres it and runs
 * it. The button, F12 and Enter all lead to OkClick, Escape leads to AbbruchClick, and both do
 * nothing but set the modal result. The expected password has to be set before the dialog is
 * shown, because OkClick compares the entry with it.
 */
#include "datamodel/forms/FMandantenpasswort.h"

#include "datamodel/core/DFibuKl.h"

#include "base/forms/Application.h"

#include <QtWidgets/QGroupBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <memory>

TfmMandantenpasswort::TfmMandantenpasswort(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmMandantenpasswort"));
    setWindowTitle(QStringLiteral("Passwortabfrage"));
    gbPasswort = new QGroupBox(this);
    gbPasswort->setObjectName(QStringLiteral("gbPasswort"));
    lbPasswort = new QLabel(QStringLiteral("Mandanten&passwort:"), gbPasswort);
    lbPasswort->setObjectName(QStringLiteral("lbPasswort"));
    edPasswort = new QLineEdit(gbPasswort);
    edPasswort->setObjectName(QStringLiteral("edPasswort"));
    edPasswort->setEchoMode(QLineEdit::Password);
    QFont bold = edPasswort->font();
    bold.setBold(true);
    edPasswort->setFont(bold);
    // The buddy gives the label's mnemonic a target: Alt+P moves the focus to the entry field.
    lbPasswort->setBuddy(edPasswort);
    auto* row = new QHBoxLayout(gbPasswort);
    row->addWidget(lbPasswort);
    row->addWidget(edPasswort, 1);
    btOk = new QPushButton(QStringLiteral("OK"), this);
    btOk->setObjectName(QStringLiteral("btOk"));
    // Enter belongs to the hidden menu item, not to a default button.
    btOk->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btOk);
    auto* l = new QVBoxLayout(this);
    l->addWidget(gbPasswort);
    l->addLayout(buttons);
    SetClientSize(QSize(302, 119));
    ConnectGuarded(btOk, &QPushButton::clicked, [this] { OkClick(); });

    pmPasswort = new QMenu(this);
    pmPasswort->setObjectName(QStringLiteral("pmPasswort"));
    auto addItem = [this](const char* name, const QString& caption, const QKeySequence& key, void (TfmMandantenpasswort::*cmd)()) {
        QAction* a = pmPasswort->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        // The form needs the action as well as the menu: a window shortcut answers through a
        // widget of the active window, and the popup menu is normally not shown.
        addAction(a);
        ConnectGuarded(a, &QAction::triggered, [this, cmd] { (this->*cmd)(); });
        return a;
    };
    miOk = addItem("miOk", QStringLiteral("&OK"), QKeySequence(Qt::Key_F12), &TfmMandantenpasswort::OkClick);
    miOkEnter = addItem("miOkEnter", QStringLiteral("&OK(Enter)"), QKeySequence(Qt::Key_Return), &TfmMandantenpasswort::OkClick);
    // A hidden item still answers its key; an invisible action would not, so it is only kept out
    // of the menu.
    pmPasswort->removeAction(miOkEnter);
    miAbbruch = addItem("miAbbruch", QStringLiteral("&Abbruch"), QKeySequence(Qt::Key_Escape), &TfmMandantenpasswort::AbbruchClick);
    // With this policy Qt emits the signal below instead of handling the menu itself. The position
    // arrives in the form's coordinates, hence mapToGlobal.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { pmPasswort->popup(mapToGlobal(p)); });
}

void TfmMandantenpasswort::OkClick()
{
    // There is no second try and no message here: a wrong password gives the same result as
    // Escape, so the caller cannot tell the two apart.
    SetModalResult(DFibuKl::MandantPasswortPasst(edPasswort->text(), fMandantPasswort) ? mrOk : mrCancel);
}

void TfmMandantenpasswort::AbbruchClick() { SetModalResult(mrCancel); }

bool MandantenpasswortAbfragen(const QString& mandantPasswort)
{
    std::unique_ptr<TfmMandantenpasswort> f(TFormBase::CreateForm<TfmMandantenpasswort>());
    f->SetMandantPasswort(mandantPasswort);
    if (QWidget* main = Application().MainForm()) {
        QRect r = f->frameGeometry();
        // move() places the corner of the frame, so frame rectangles are used on both sides. With
        // the main form's centre at (500, 400) and a dialog frame of 302 by 119, the corner lands
        // at (350, 341).
        r.moveCenter(main->frameGeometry().center());
        f->move(r.topLeft());
    }
    return f->ShowModal() == mrOk;
}
