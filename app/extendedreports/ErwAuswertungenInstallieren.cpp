#include "app/extendedreports/ErwAuswertungenInstallieren.h"

#include "app/extendedreports/FinanzPlanRec.h"
#include "app/extendedreports/RecordCache.h"
#include "app/mainwindow/FMainFibu.h"

#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>

namespace ErwAuswertungen {

QString FinanzPlanDatei() { return QDir(ProgExportOrdner).filePath(QStringLiteral("finanz.csv")); }

void FinanzPlanExportieren(const QDate& start, const QString& datei)
{
    WaitStart();
    try {
        TFinanzPlanMgrRec plan;
        plan.Fortschritt = [](const QString& text) { WaitInfoLazy(0, text); };
        plan.SetStartDatum(start);
        plan.Start();
        TFinanzPlanMgrExport exp;
        exp.SetMgr(&plan);
        exp.SetFileName(datei);
        exp.Start();
    } catch (...) {
        WaitStop();
        throw;
    }
    WaitStop();
}

void Installieren()
{
    RecordCaches::Installieren();
    FMainFibuModulBefehle().insert(QStringLiteral("miFinanzplanTest"), [](TfmMainFibu*) {
        QDir().mkpath(ProgExportOrdner);
        FinanzPlanExportieren(UiServices().Now().date(), FinanzPlanDatei());
    });
}

void Entfernen()
{
    RecordCaches::Entfernen();
    FMainFibuModulBefehle().remove(QStringLiteral("miFinanzplanTest"));
}

} // namespace ErwAuswertungen
