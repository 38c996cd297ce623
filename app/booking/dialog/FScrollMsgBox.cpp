/*
 * Asks one modal yes/no question about a text that may be long and reduces the outcome to mrYes or
 * mrNo. The constructor builds the window and ties each button and its key action to the same
 * modal result, so mouse and keyboard end the dialog alike. The static call creates a form for a
 * single question, fills in the texts and runs it.
 */
#include "app/booking/dialog/FScrollMsgBox.h"

#include "base/forms/Application.h"

#include <QtGui/QAction>
#include <QtGui/QFont>
#include <QtGui/QKeySequence>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

TfmScrollMsgBox::TfmScrollMsgBox(QWidget* owner) : TFormBase(owner)
{
    setObjectName(QStringLiteral("fmScrollMsgBox"));
    setWindowTitle(QStringLiteral("Frage"));
    auto* layout = new QVBoxLayout(this);
    lbCaption = new QLabel(QStringLiteral("Frage?"), this);
    lbCaption->setObjectName(QStringLiteral("lbCaption"));
    QFont fett = lbCaption->font();
    fett.setBold(true);
    lbCaption->setFont(fett);
    lbCaption->setWordWrap(true);
    layout->addWidget(lbCaption);
    edMemo = new QPlainTextEdit(this);
    edMemo->setObjectName(QStringLiteral("edMemo"));
    edMemo->setReadOnly(true);
    edMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lines keep the breaks the caller gave them; a longer one scrolls sideways.
    edMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(edMemo, 1);
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    nbJa = new QPushButton(QStringLiteral("&Ja"), this);
    nbJa->setObjectName(QStringLiteral("nbJa"));
    nbNein = new QPushButton(QStringLiteral("&Nein"), this);
    nbNein->setObjectName(QStringLiteral("nbNein"));
    knoepfe->addWidget(nbJa);
    knoepfe->addWidget(nbNein);
    layout->addLayout(knoepfe);
    miJa = new QAction(QStringLiteral("&Ja"), this);
    miJa->setObjectName(QStringLiteral("miJa"));
    miJa->setShortcut(QKeySequence(Qt::Key_F12));
    miNein = new QAction(QStringLiteral("&Nein"), this);
    miNein->setObjectName(QStringLiteral("miNein"));
    miNein->setShortcut(QKeySequence(Qt::Key_Escape));
    // No menu holds these actions, so they must be added to the form itself for F12 and Escape to
    // trigger them.
    for (QAction* a : {miJa, miNein}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    const auto ja = [this] { SetModalResult(mrYes); };
    const auto nein = [this] { SetModalResult(mrNo); };
    ConnectGuarded(nbJa, &QPushButton::clicked, ja);
    ConnectGuarded(miJa, &QAction::triggered, ja);
    ConnectGuarded(nbNein, &QPushButton::clicked, nein);
    ConnectGuarded(miNein, &QAction::triggered, nein);
    resize(480, 320);
}

int TfmScrollMsgBox::Frage(const QString& Caption, const QString& MultilineText)
{
    std::unique_ptr<TfmScrollMsgBox> f(TFormBase::CreateForm<TfmScrollMsgBox>());
    // With the main window at 100,100 and 1001 by 801 in size, its centre is 600,500; a form of
    // 480 by 320 has its own centre at 239,159 and moves to 361,341.
    if (TFormBase* main = Application().MainForm())
        f->move(main->geometry().center() - f->rect().center());
    f->lbCaption->setText(Caption);
    f->edMemo->setPlainText(MultilineText);
    // The memo is read first; the answer is given with the buttons or their keys.
    f->edMemo->setFocus();
    const int ergebnis = f->ShowModal();
    // Whatever else ends the dialog counts as No.
    return ergebnis == mrYes ? mrYes : mrNo;
}
