#pragma once
// The list export "Saldenliste" as the record-export engine runs it over the current trial
// balance's lines.

#include "app/balances/Saldenliste.h"

#include "base/schema/MkExport.h"

#include <QtCore/QBuffer>
#include <QtCore/QStringList>

#include <utility>
#include <vector>

// The export run with the fields {name, path}: its lines as the engine writes them (none while no
// trial balance is current).
inline QStringList saldenlisteExport(const std::vector<std::pair<const char*, const char*>>& felder)
{
    TExportMgr mgr;
    auto* p = new TObjectListExport(&mgr);
    p->instanceName = QStringLiteral("Saldenliste");
    p->SetListName(QStringLiteral("Saldenliste"));
    for (const auto& [name, pfad] : felder) {
        TExportField* f = mgr.fields.Add();
        f->name = QString::fromLatin1(name);
        f->expr = QString::fromLatin1(pfad);
    }
    QBuffer puffer;
    puffer.open(QIODevice::WriteOnly);
    mgr.ExportTo(puffer, 0);
    return QString::fromLatin1(puffer.data()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}
