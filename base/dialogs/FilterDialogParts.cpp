#include "base/dialogs/FilterDialogParts.h"

#include "base/records/SSMkAccSchema.h"
#include "base/values/CTypInfo.h"

#include <QtWidgets/QMenu>
#include <QtWidgets/QWidget>

QAction* AddFormMenuAction(QWidget* form, QMenu* menu, const QString& caption, const QKeySequence& key, const char* name)
{
    QAction* a = menu->addAction(caption);
    if (name)
        a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    form->addAction(a);
    return a;
}

QStringList FilterEnumTexts(TField* field, const TCPropInfoChain* chain)
{
    QStringList texts;
    if (field) {
        field->GetEnumTexts(&texts);
        return texts;
    }
    if (!chain || chain->GetEmpty())
        return texts;
    TCPropInfo* p = chain->GetLastProp();
    // A guard against a type whose range is not an enumeration's.
    for (int64_t v = p->GetMinValue(); v <= p->GetMaxValue() && v - p->GetMinValue() < 1024; ++v)
        texts << p->GetNameList(int32_t(v)).mid(2);
    return texts;
}
