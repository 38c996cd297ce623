#pragma once
// The red "X" beside a printer field whose printer driver is not installed on this computer: every
// form that stores a printer shows it, the printer editor makes it visible and removes the entry.

#include <QtCore/QString>

class QPushButton;
class QWidget;

// Its hint.
QString FehlenderTreiberHinweis();
// The button, hidden until the printer editor shows it.
QPushButton* FehlenderTreiberKnopf(QWidget* parent, const QString& name);
