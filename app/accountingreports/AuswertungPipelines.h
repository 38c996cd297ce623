#pragma once
// The pipelines of a list's manager by name: a factory's manager gets them added, a form's own
// manager has them already (or lacks one the form does not use).

#include "report/ReportPipeline.h"

#include <QtCore/QString>

namespace Auswertung {

template <class P>
P* ListenPipeline(TPipelineMgr& m, const QString& name, bool anlegen)
{
    if (auto* p = dynamic_cast<P*>(m.PipelineByName(name)))
        return p;
    if (!anlegen)
        return nullptr;
    auto* p = m.Add<P>(name);
    p->SetProp(QStringLiteral("UserName"), name);
    return p;
}

} // namespace Auswertung
