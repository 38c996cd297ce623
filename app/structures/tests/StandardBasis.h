#pragma once
// A client as the program's set-up leaves it: its standard basis structure stands, so that the
// commands that bring the standard structures up to date do not ask for the basis template.

#include "app/structures/StdGliederungen.h"

#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QCoreApplication>

inline void StandardBasisAnlegen()
{
    const QString vorher = ProgImportOrdnerSTD;
    if (ProgImportOrdnerSTD.isEmpty())
        ProgImportOrdnerSTD = QCoreApplication::applicationDirPath() + QStringLiteral("/Import/");
    TEAGliederungSyncMgr().ImportTreeIfMissing(gtBasis, StdGliederungen::kBasisStandard, false);
    ProgImportOrdnerSTD = vorher;
}
