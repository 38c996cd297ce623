#pragma once
// The manager a list's pipeline factory gives: named as the list's forms know it, holding the
// options of a print run or, asked by the form designer without them, the class of those options;
// and its list pipelines with their fields and no rows until the print binds them.

#include "report/ReportPipeline.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class TObject;

inline std::unique_ptr<TPipelineMgr> FabrikManager(const QString& name, TObject* optionen, const QString& optionenKlasse)
{
    auto m = TPipelineMgr::CreateDefault(name);
    if (optionen)
        m->SetCustomPrintOptions(optionen);
    else
        m->SetCustomPrintOptionsClass(optionenKlasse);
    return m;
}

// Shown under its name unless the list gives another.
inline TObjectListPipeline* FabrikListe(TPipelineMgr& m, const QString& name, const QStringList& felder,
                                        const QString& anzeige = QString())
{
    auto* p = m.Add<TObjectListPipeline>(name);
    p->SetProp(QStringLiteral("UserName"), anzeige.isEmpty() ? name : anzeige);
    p->SetList(felder, {});
    return p;
}
