#pragma once
// The button row of a small detail dialog: "&OK" (the default button, also F12) and "Abbrechen"
// (also Escape), appended to the dialog's layout and bound to its OK and cancel.

#include "base/forms/FBaseDetail.h"

#include <QtGui/QAction>
#include <QtGui/QKeySequence>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPushButton>

struct TOkAbbrechen {
    QPushButton* nbOk;
    QPushButton* nbCancel;
    QAction* miOk;
    QAction* miCancel;
};

inline TOkAbbrechen OkAbbrechenAnfuegen(TFormBaseDetail* f, QBoxLayout* layout)
{
    TOkAbbrechen r {};
    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    r.nbOk = new QPushButton(QStringLiteral("&OK"), f);
    r.nbOk->setObjectName(QStringLiteral("nbOk"));
    r.nbOk->setDefault(true);
    r.nbCancel = new QPushButton(QStringLiteral("Abbrechen"), f);
    r.nbCancel->setObjectName(QStringLiteral("nbCancel"));
    knoepfe->addWidget(r.nbOk);
    knoepfe->addWidget(r.nbCancel);
    layout->addLayout(knoepfe);
    r.miOk = new QAction(QStringLiteral("OK"), f);
    r.miOk->setObjectName(QStringLiteral("miOk"));
    r.miOk->setShortcut(QKeySequence(Qt::Key_F12));
    r.miCancel = new QAction(QStringLiteral("Abbrechen"), f);
    r.miCancel->setObjectName(QStringLiteral("miCancel"));
    r.miCancel->setShortcut(QKeySequence(Qt::Key_Escape));
    for (QAction* a : {r.miOk, r.miCancel}) {
        a->setShortcutContext(Qt::WindowShortcut);
        f->addAction(a);
    }
    f->ConnectGuarded(r.nbOk, &QPushButton::clicked, [f] { f->DoOk(); });
    f->ConnectGuarded(r.miOk, &QAction::triggered, [f] { f->DoOk(); });
    f->ConnectGuarded(r.nbCancel, &QPushButton::clicked, [f] { f->DoCancel(); });
    f->ConnectGuarded(r.miCancel, &QAction::triggered, [f] { f->DoCancel(); });
    return r;
}
