#include "base/forms/FBaseSimpleB.h"

#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>

TFormBaseSimpleB::TFormBaseSimpleB(QWidget* owner) : TFormBaseBrowse(owner)
{
    setObjectName(QStringLiteral("FormBaseSimpleB"));
    setWindowTitle(QStringLiteral("FormBaseSimpleB"));
    resize(474, 263);
    lvData = new QTreeWidget(this);
    lvData->setObjectName(QStringLiteral("lvData"));
    lvData->setRootIsDecorated(false);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(lvData);
    pmCommand = new QMenu(this);
    pmCommand->setObjectName(QStringLiteral("pmCommand"));
    miAuswaehlen = pmCommand->addAction(QStringLiteral("Auswählen"));
    miAuswaehlen->setObjectName(QStringLiteral("miAuswaehlen"));
    miAuswaehlen->setShortcut(QKeySequence(Qt::Key_Return));
    pmCommand->addSeparator()->setObjectName(QStringLiteral("N1"));
    miSchliessen = pmCommand->addAction(QStringLiteral("Schließen"));
    miSchliessen->setObjectName(QStringLiteral("miSchliessen"));
    miSchliessen->setShortcut(QKeySequence(Qt::Key_Escape));
    for (QAction* a : {miAuswaehlen, miSchliessen}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    lvData->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lvData, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { pmCommand->popup(lvData->viewport()->mapToGlobal(p)); });
    ConnectGuarded(miSchliessen, &QAction::triggered, [this] { miSchliessenClick(); });
}

bool TFormBaseSimpleB::ValidSelection()
{
    return !lvData->selectedItems().isEmpty();
}

void TFormBaseSimpleB::miSchliessenClick()
{
    if (IsModal())
        SetModalResult(mrCancel);
    else
        Close();
}
