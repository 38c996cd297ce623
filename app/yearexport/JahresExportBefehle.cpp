// The main menu's year exports: the target folder chosen in "Export nach..." (preset below the
// export folder and created first), the options of the target, the export of the current fiscal
// year under the wait window, then what was written.

#include "app/mainwindow/FMainFibu.h"
#include "app/yearexport/BilanzExport.h"
#include "base/forms/SelectDirectory.h"
#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QScopeGuard>

namespace {

// Installieren and Entfernen share these names, so each command is removed under the key it was
// added with.
const char kBmd[] = "miExtrasExportBMDBuchungen";
const char kRzl[] = "miExportRZLStammdatenundBuchungen";
const char kBrax[] = "miExtrasExportBraxJournalMitKore";

QString mandantNummer()
{
    // Without an open client the number is 0, which still gives a complete folder name such as
    // RZL/0.
    return QString::number(FibuInfo && FibuInfo->Mandant() ? int(FibuInfo->Mandant()->fCode) : 0);
}

// The folder the user picks, starting at the preset one below the export folder.
bool zielWaehlen(TfmMainFibu* main, const QString& unterordner, QString& ziel)
{
    QString ordner = QDir(QDir::fromNativeSeparators(ProgExportOrdner)).filePath(unterordner);
    QDir().mkpath(ordner);
    if (!SelectDirectoryEx(QStringLiteral("Export nach..."), QString(), ordner, true, main))
        return false;
    // ordner goes in as the preset and comes back as the choice. ziel is written only here, so a
    // cancelled dialog leaves the caller's value alone.
    ziel = ordner;
    return true;
}

// Last step shared by the exports: the caller has already set the options on e, and this adds
// folder and fiscal year, runs the export and reports the result.
void ausfuehren(TBilanzExport& e, const QString& ziel)
{
    if (!AktBuchungsJahr)
        throw EJahresExport(QStringLiteral("Kein Buchungsjahr gewählt."));
    e.SetRootDir(ziel);
    e.SetBuchungsjahr(AktBuchungsJahr->fID);
    {
        WaitStart();
        // Ends the wait window on an exception too, and before the closing message is shown.
        auto stop = qScopeGuard([] { WaitStop(); });
        e.Start();
    }
    QString text = QStringLiteral("Export nach \"%1\" beendet.").arg(QDir::toNativeSeparators(e.RootDir()));
    if (!e.Protokoll().isEmpty())
        text += QStringLiteral("\r\n\r\n") + e.Protokoll().join(QStringLiteral("\r\n"));
    // A single protocol line is enough to turn the message into a warning.
    UiServices().MessageDlg(text, e.Protokoll().isEmpty() ? mtInformation : mtWarning, mbOKOnly, 0);
}

void bmdExport(TfmMainFibu* main)
{
    // ausfuehren checks this as well, but the folder name below already needs the year's end:
    // client 7 with a year ending on 31.12.2023 gives BMD/7/202312.
    if (!AktBuchungsJahr)
        throw EJahresExport(QStringLiteral("Kein Buchungsjahr gewählt."));
    QString ziel;
    if (!zielWaehlen(main, QStringLiteral("BMD/") + mandantNummer() + u'/' + AktBuchungsJahr->LBis_Datum().ToDate().toString(QStringLiteral("yyyyMM")),
                     ziel))
        return;
    TBMDExport e;
    e.NTCS = true;
    e.mitHeader = true;
    e.SplitErsteZeileSeparat = true;
    // The question appears only with an active archive; otherwise MitArchiv keeps its default.
    if (glbBelegArchivAktiv
        && UiServices().MessageDlg(QStringLiteral("Mit allen Archivbelegen (PDF) exportieren? Kann je nach Anzahl sehr lange dauern!"), mtConfirmation,
                                   mbYesNo, 0)
               == mrYes)
        e.MitArchiv = true;
    ausfuehren(e, ziel);
}

void rzlExport(TfmMainFibu* main)
{
    QString ziel;
    // No year is needed for this folder name, so a missing fiscal year is reported by ausfuehren,
    // after the choice of folder.
    if (!zielWaehlen(main, QStringLiteral("RZL/") + mandantNummer(), ziel))
        return;
    TRZLExport e;
    e.SplitErsteZeileSeparat = true;
    ausfuehren(e, ziel);
}

void braxExport(TfmMainFibu* main)
{
    QString ziel;
    if (!zielWaehlen(main, QStringLiteral("Brax/") + mandantNummer(), ziel))
        return;
    TBraxExport e;
    e.SplitErsteZeileSeparat = true;
    e.GegenkontoImmerNurInfo = true;
    e.mitHeader = true;
    // The options have to be set before ausfuehren, which starts the export at once.
    e.LautKoreAuftrennen = true;
    ausfuehren(e, ziel);
}

} // namespace

namespace JahresExport {

void Installieren()
{
    FMainFibuModulBefehle().insert(QString::fromLatin1(kBmd), bmdExport);
    FMainFibuModulBefehle().insert(QString::fromLatin1(kRzl), rzlExport);
    FMainFibuModulBefehle().insert(QString::fromLatin1(kBrax), braxExport);
}

void Entfernen()
{
    for (const char* b : {kBmd, kRzl, kBrax})
        FMainFibuModulBefehle().remove(QString::fromLatin1(b));
}

} // namespace JahresExport
