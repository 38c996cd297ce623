/*
 * Carries out the main menu's transfer commands as thin wrappers: they check what must be there,
 * determine the file and leave the actual work to TBuchungsjahrKopie. The two exports with a file
 * dialog share ExportDateiWaehlen, where an empty result means the user cancelled and the command
 * ends silently. Errors leave the commands as exceptions, so a count is reported only after the
 * export has returned. The client, the fiscal year and the export folder come from global state.
 */
#include "app/exchange/transfer/TransferBefehle.h"

#include "app/exchange/transfer/BuchungsjahrKopie.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace TransferBefehle {

namespace {

// Walks the document types up to the first one flagged for rebookings. An empty table gives a
// status other than 0 at once and so answers false.
bool UmbuchungsBelegartVorhanden()
{
    TBelegart art;
    art.GetPB()->SetStatusFilter({4, 9});
    for (art.GetPB()->First(); art.GetPB()->status() == 0; art.GetPB()->Next())
        if (art.fUm_Und_Nachbuchungen)
            return true;
    return false;
}

// The export file the user chose in the export folder, the proposal named by the prefix and the
// client number; empty when he cancelled.
QString ExportDateiWaehlen(const QString& titel, const QString& filter, const QString& praefix, const QString& endung)
{
    // Without an open client the number is 0, which gives a proposal such as "FBBw0000.zft".
    const int32_t mandant = FibuInfo && FibuInfo->Mandant() ? int32_t(FibuInfo->Mandant()->fCode) : 0;
    // The proposal must be writable even before anything was exported.
    QDir().mkpath(ProgExportOrdner);
    TFileDialogRequest r;
    r.save = true;
    r.title = titel;
    r.filter = filter;
    r.initialDir = ProgExportOrdner;
    // The number is padded to four digits: client 42 gives "FBBw0042.zft", and 12345 is not cut.
    // The folder is joined without a separator, so it must end with one. The arg call applies to
    // the "%1." literal alone, so a percent sign in the folder name does no harm.
    r.fileName = ProgExportOrdner + praefix + QStringLiteral("%1.").arg(mandant, 4, 10, QLatin1Char('0')) + endung;
    if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
        return QString();
    QString datei = r.fileName;
    if (QFileInfo(datei).suffix().isEmpty())
        datei += u'.' + endung;
    return datei;
}

} // namespace

void UmbuchungenExportieren()
{
    // Checked before the dialog, so the user doesn't pick a file for an export that cannot run.
    if (!UmbuchungsBelegartVorhanden())
        throw Exception(QStringLiteral("Es existiert keine Belegart für Um- und Nachbuchungen!"));
    const QString datei = ExportDateiWaehlen(QStringLiteral("Export Um-/Nachbuchungen"), QStringLiteral("Veltara Fibu Transfer|*.zft"),
                                             QStringLiteral("FBBw"), QStringLiteral("zft"));
    if (datei.isEmpty())
        return;
    int32_t n = 0;
    {
        // The inner block ends the wait scope before the message box opens and waits for the user.
        TWaitScope warten;
        n = TBuchungsjahrKopie::ExportUmbuchungen(datei, true);
    }
    UiServices().MessageBox(QStringLiteral("Es wurden %1 Buchungen exportiert!").arg(n), QStringLiteral("Info"),
                            MB_OK | MB_ICONINFORMATION);
}

void AnlagenExportieren()
{
    const QString datei = ExportDateiWaehlen(QStringLiteral("Export Anlagegüter für Veltara-Afa"), QStringLiteral("Veltara Afa Transfer|*.zat"),
                                             QStringLiteral("FBAf"), QStringLiteral("zat"));
    if (datei.isEmpty())
        return;
    const int32_t n = TBuchungsjahrKopie::ExportAfA(datei);
    UiServices().MessageBox(QStringLiteral("Es wurden %1 Anlagegüter exportiert!").arg(n), QStringLiteral("Info"),
                            MB_OK | MB_ICONINFORMATION);
}

void AfaVerweiseLoeschen()
{
    TWaitScope warten;
    // All assets or none: an error leaves every link as it was.
    BeginTransaction();
    try {
        TBuchungsjahrKopie::AFA_JouHead_Loeschen();
        // Inside the try block, so an exception from EndTransaction also leads to AbortTransaction
        // before it is passed on.
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

void JournalBisJahresendeExportieren()
{
    // The year's end date is read through this pointer below, so a missing year must stop the
    // command here.
    if (!AktBuchungsJahr)
        throw Exception(QStringLiteral("Es ist kein Buchungsjahr ausgewählt!"));
    QDir().mkpath(ProgExportOrdner);
    TWaitScope warten;
    // The null date as start leaves the period open towards the past, so bookings of earlier
    // fiscal years go out too.
    TBuchungsjahrKopie::ExportBuchungen(ProgExportOrdner + QStringLiteral("jou.txt"), TDateTime(NullDateTime), AktBuchungsJahr->LBis_Datum(),
                                        TDateTime(NullDateTime), false, false, -1);
}

} // namespace TransferBefehle
