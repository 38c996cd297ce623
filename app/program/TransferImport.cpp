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

// The file the user chose, the proposal in ordner named by the prefix and the client number; a
// name without extension gets endung. Empty when he cancelled.
QString DateiWaehlen(const QString& titel, const QString& filter, const QString& ordner, const QString& praefix, const QString& endung)
{
    const int32_t mandant = FibuInfo && FibuInfo->Mandant() ? int32_t(FibuInfo->Mandant()->fCode) : 0;
    TFileDialogRequest r;
    r.title = titel;
    r.filter = filter;
    r.initialDir = ordner;
    r.fileName = ordner + praefix + QStringLiteral("%1.").arg(mandant, 4, 10, QLatin1Char('0')) + endung;
    if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
        return QString();
    QString datei = r.fileName;
    if (QFileInfo(datei).suffix().isEmpty())
        datei += u'.' + endung;
    return datei;
}

} // namespace

void BuchungenImportieren()
{
    const QString datei = DateiWaehlen(QStringLiteral("Import Bewegungsdaten aus Fibu"),
                                       QStringLiteral("Veltara Fibu Transfer|*.zft|Veltara AfA Transfer|*.zat|Alle Files|*.*"),
                                       ProgImportOrdnerUSR, QStringLiteral("FBBw"), QStringLiteral("zft"));
    if (datei.isEmpty())
        return;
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

void AnlagenImportieren()
{
    const QString datei = DateiWaehlen(QStringLiteral("Import Anlagegüter aus Veltara"),
                                       QStringLiteral("Veltara Afa Transfer|*.zat|Text Datei|*.txt;*.csv|Alle|*.*"), ProgExportOrdner,
                                       QStringLiteral("FBAf"), QStringLiteral("zat"));
    if (datei.isEmpty())
        return;
    FSTDWaitLog::MitProtokollAusfuehrenHoeheStufe(QStringLiteral("Import Bewegungsdaten auf Fibu"),
                                                  [&datei] { TBuchungsjahrKopie::ImportBuchungen(datei); });
}

} // namespace TransferImport
