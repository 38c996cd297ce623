#pragma once
// A form browse opened as a modal pick, shown and active with the focus in its list as a user
// meets it; the variants it lists, in their order.

#include "app/printing/forms/FFormular.h"
#include "base/controls/MkCListView.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QTreeWidget>

namespace qktest {

inline QStringList FormularBrowseZeigen(TFormBase* form)
{
    auto* b = static_cast<TfmFormularB*>(form);
    form->show();
    QApplication::setActiveWindow(b);
    b->lvData->setFocus();
    QApplication::processEvents();
    QStringList varianten;
    for (int i = 0; i < b->lvData->topLevelItemCount(); ++i)
        varianten << b->lvData->topLevelItem(i)->text(3);
    return varianten;
}

} // namespace qktest
