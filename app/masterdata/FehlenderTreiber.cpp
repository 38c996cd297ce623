/*
 * Builds the missing-driver button as a child of the given widget, so that Qt deletes it with its
 * parent, and sets the hint text as its tooltip.
 */
#include "app/masterdata/FehlenderTreiber.h"

#include <QtWidgets/QPushButton>

QString FehlenderTreiberHinweis()
{
    return QStringLiteral("Dieser Druckertreiber existiert nicht (mehr) auf diesem PC!\r\nZum Ändern den Eintrag entfernen.");
}

QPushButton* FehlenderTreiberKnopf(QWidget* parent, const QString& name)
{
    auto* b = new QPushButton(QStringLiteral("X"), parent);
    b->setObjectName(name);
    b->setToolTip(FehlenderTreiberHinweis());
    b->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    b->setVisible(false);
    return b;
}
