#pragma once
// A client as the program's set-up leaves it: its standard basis structure stands, so that the
// commands that bring the standard structures up to date do not ask for the basis template.

#include "app/structures/StdGliederungen.h"

#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <algorithm>

inline void StandardBasisAnlegen()
{
    const QString vorher = ProgImportOrdnerSTD;
    if (ProgImportOrdnerSTD.isEmpty())
        ProgImportOrdnerSTD = QCoreApplication::applicationDirPath() + QStringLiteral("/Import/");
    TEAGliederungSyncMgr().ImportTreeIfMissing(gtBasis, StdGliederungen::kBasisStandard, false);
    ProgImportOrdnerSTD = vorher;
}

// An import folder whose standard templates are only the shipped basis structures, P&L and
// balance sheet: for tests that build their own key figures, layouts and evaluations on the
// client's standard structures, without the shipped ones taking their codes. Made once per run.
inline QString GrundvorlagenImportOrdner()
{
    static QTemporaryDir ordner;
    static bool gefuellt = false;
    if (!gefuellt) {
        gefuellt = true;
        const QDir quelle(QCoreApplication::applicationDirPath() + QStringLiteral("/Import/FBSTDGLD"));
        const QStringList grund {StdGliederungen::kBasisStandard, StdGliederungen::kBasisHGB, StdGliederungen::kGuV, StdGliederungen::kBilanz};
        for (const QString& t : quelle.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            const bool gehoert = std::any_of(grund.begin(), grund.end(), [&](const QString& g) { return t.startsWith(g.mid(1, 36)); });
            if (!gehoert)
                continue;
            const QString ziel = ordner.filePath(QStringLiteral("FBSTDGLD/") + t);
            QDir().mkpath(ziel);
            for (const QString& f : QDir(quelle.filePath(t)).entryList(QDir::Files))
                QFile::copy(quelle.filePath(t + u'/' + f), ziel + u'/' + f);
        }
    }
    return ordner.path() + u'/';
}
