#pragma once
// The window that carries the child windows, as the main window's client area does.

#include "base/forms/FBase.h"

#include <QtWidgets/QMdiArea>
#include <QtWidgets/QVBoxLayout>

namespace stammtest {

class StammMdiHost : public TFormBase {
public:
    explicit StammMdiHost(const QString& name = QStringLiteral("fmStammHost"))
    {
        setObjectName(name);
        auto* area = new QMdiArea(this);
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(area);
        SetMdiClient(area);
        resize(1000, 700);
    }
};

} // namespace stammtest
