#pragma once
// Fields the windows of the cost-accounting tools share.

#include <QtCore/QString>

class QFormLayout;
class QWidget;
class TMkDateEdit;

namespace CostTools {

// A month edit (month and year only) added to a form layout with its label.
TMkDateEdit* MonatsFeld(QWidget* owner, QFormLayout* f, const char* name, const QString& label);

} // namespace CostTools
