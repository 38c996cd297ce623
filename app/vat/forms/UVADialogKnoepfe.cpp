/*
 * Builds the button row of a dialog together with two window actions, one running the caller's
 * work and one cancelling. Each button merely triggers its action, so a click and the key take the
 * same path through the guard. The caller gets both buttons back through the reference parameters.
 */
#include "app/vat/forms/UVADialogKnoepfe.h"

#include "base/forms/Application.h"
#include "base/forms/FBase.h"

#include <QtGui/QAction>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPushButton>

void UVADialogKnoepfe(TFormBase* form, QBoxLayout* layout, const QString& okName, const QString& okText,
                      std::function<void()> ok, QPushButton*& nbOk, QPushButton*& nbAbbrechen)
{
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    nbOk = new QPushButton(QStringLiteral("OK"), form);
    nbOk->setObjectName(QStringLiteral("nbOk"));
    nbOk->setDefault(true);
    nbAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), form);
    nbAbbrechen->setObjectName(QStringLiteral("nbAbbrechen"));
    knoepfe->addWidget(nbOk);
    knoepfe->addWidget(nbAbbrechen);
    layout->addLayout(knoepfe);
    auto befehl = [form](const QString& name, const QString& text, const QKeySequence& taste, std::function<void()> tun) {
        auto* a = new QAction(text, form);
        a->setObjectName(name);
        a->setShortcut(taste);
        a->setShortcutContext(Qt::WindowShortcut);
        form->addAction(a);
        // The lambda keeps its own copy of tun, since the parameter is gone when the action fires.
        // form as context ends the connection with the dialog.
        QObject::connect(a, &QAction::triggered, form, [form, tun] { TApplication::Instance().Guard(form, tun); });
        return a;
    };
    // SetModalResult comes after ok(), so an exception from ok() skips it.
    QAction* okAktion = befehl(okName, okText, QKeySequence(Qt::Key_F12), [form, ok] {
        ok();
        form->SetModalResult(mrOk);
    });
    QAction* abbrechen = befehl(QStringLiteral("miAbbrechen"), QStringLiteral("Abbrechen"), QKeySequence(Qt::Key_Escape),
                                [form] { form->SetModalResult(mrCancel); });
    QObject::connect(nbOk, &QPushButton::clicked, okAktion, &QAction::trigger);
    QObject::connect(nbAbbrechen, &QPushButton::clicked, abbrechen, &QAction::trigger);
}
