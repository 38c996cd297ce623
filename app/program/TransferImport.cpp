#include "app/program/TransferImport.h"

#include "app/exchange/transfer/BuchungsjahrKopie.h"
#include "app/services/FSTDWaitLog.h"
#include "app/settlement/JournalKorrektur2.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QFileInfo>

namespace TransferImport {

namespace {

// The ID the first document of the import will get: the journal's last one + 1.
int32_t NaechsteJournalID()
{
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.GetPB()->Last();
    return h.GetPB()->status() == 0 ? int32_t(h.fID) + 1 : 1;
}

} // namespace

void BuchungenImportieren()
{
    const int32_t mandant = FibuInfo && FibuInfo->Mandant() ? int32_t(FibuInfo->Mandant()->fCode) : 0;
    TFileDialogRequest r;
    r.title = QStringLiteral("Import Bewegungsdaten aus Fibu");
    r.filter = QStringLiteral("Veltara Fibu Transfer|*.zft|Veltara AfA Transfer|*.zat|Alle Files|*.*");
    r.initialDir = ProgImportOrdnerUSR;
    r.fileName = ProgImportOrdnerUSR + QStringLiteral("FBBw%1.zft").arg(mandant, 4, 10, QLatin1Char('0'));
    if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
        return;
    QString datei = r.fileName;
    if (QFileInfo(datei).suffix().isEmpty())
        datei += QStringLiteral(".zft");
    const int32_t startID = NaechsteJournalID();
    FSTDWaitLog::MitProtokollAusfuehrenHoeheStufe(QStringLiteral("Import Bewegungsdaten auf Fibu"),
                                                  [&datei] { TBuchungsjahrKopie::ImportBuchungen(datei); });
    // Only the documents just read are checked; older ones were checked when they came in.
    FSTDWaitLog::MitProtokollAusfuehrenHoeheStufe(QStringLiteral("Import Bewegungsdaten Prüfen"), [startID] {
        TJournalKorrektur2 pruefer;
        pruefer.SetStartID(startID);
        pruefer.SetRepairMode(jk2From0To1);
        pruefer.Start();
    });
}

} // namespace TransferImport
