#include "app/exchange/transfer/TransferBefehle.h"

#include "app/exchange/transfer/BuchungsjahrKopie.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace TransferBefehle {

namespace {

bool UmbuchungsBelegartVorhanden()
{
    TBelegart art;
    art.GetPB()->SetStatusFilter({4, 9});
    for (art.GetPB()->First(); art.GetPB()->status() == 0; art.GetPB()->Next())
        if (art.fUm_Und_Nachbuchungen)
            return true;
    return false;
}

} // namespace

void UmbuchungenExportieren()
{
    if (!UmbuchungsBelegartVorhanden())
        throw Exception(QStringLiteral("Es existiert keine Belegart für Um- und Nachbuchungen!"));
    const int32_t mandant = FibuInfo && FibuInfo->Mandant() ? int32_t(FibuInfo->Mandant()->fCode) : 0;
    // The proposal must be writable even before anything was exported.
    QDir().mkpath(ProgExportOrdner);
    TFileDialogRequest r;
    r.save = true;
    r.title = QStringLiteral("Export Um-/Nachbuchungen");
    r.filter = QStringLiteral("Veltara Fibu Transfer|*.zft");
    r.initialDir = ProgExportOrdner;
    r.fileName = ProgExportOrdner + QStringLiteral("FBBw%1.zft").arg(mandant, 4, 10, QLatin1Char('0'));
    if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
        return;
    QString datei = r.fileName;
    if (QFileInfo(datei).suffix().isEmpty())
        datei += QStringLiteral(".zft");
    int32_t n = 0;
    {
        TWaitScope warten;
        n = TBuchungsjahrKopie::ExportUmbuchungen(datei, true);
    }
    UiServices().MessageBox(QStringLiteral("Es wurden %1 Buchungen exportiert!").arg(n), QStringLiteral("Info"),
                            MB_OK | MB_ICONINFORMATION);
}

void AfaVerweiseLoeschen()
{
    TWaitScope warten;
    // All assets or none: an error leaves every link as it was.
    BeginTransaction();
    try {
        TBuchungsjahrKopie::AFA_JouHead_Loeschen();
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

} // namespace TransferBefehle
