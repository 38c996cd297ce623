#include "app/costtools/KoreFelder.h"

#include "base/controls/MkCtrlsEdits.h"

#include <QtWidgets/QFormLayout>

namespace CostTools {

TMkDateEdit* MonatsFeld(QWidget* owner, QFormLayout* f, const char* name, const QString& label)
{
    auto* e = new TMkDateEdit(owner);
    e->setObjectName(QString::fromLatin1(name));
    e->SetMonthYear(true);
    f->addRow(label, e);
    return e;
}

} // namespace CostTools
