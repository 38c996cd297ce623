/*
 * Connects the extended reports with the main window: Installieren sets up the record caches, an
 * edit link class and the menu commands, and Entfernen takes them out again. Commands are stored
 * under the name of their menu item as functions that open a form or run a job. The jobs, namely
 * the finance plan export and the backup and restore of report structures, run while the wait
 * display is on and report afterwards in a message box. An exception switches the wait display off
 * and passes on to the caller, so no success message follows.
 */
#include "app/extendedreports/ErwAuswertungenInstallieren.h"

#include "app/extendedreports/EAGliederungBackup.h"
#include "app/extendedreports/FinanzPlanRec.h"
#include "app/extendedreports/NumericEditLink.h"
#include "app/extendedreports/FEAGldSpaltenSimulator.h"
#include "app/extendedreports/FErwSaldenExportD.h"
#include "app/extendedreports/FForderungsabzinsung.h"
#include "app/extendedreports/FLSEAusgabe.h"
#include "app/extendedreports/FLSEMerkmal.h"
#include "app/extendedreports/FSaldoCacheEditor.h"
#include "app/extendedreports/FSaldoCacheUmbuchung.h"
#include "app/extendedreports/RecordCache.h"
#include "app/mainwindow/FMainFibu.h"

#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <functional>

namespace ErwAuswertungen {

// Used for writing the export and for naming it in the message. The folder need not exist yet; the
// menu command creates it beforehand.
QString FinanzPlanDatei() { return QDir(ProgExportOrdner).filePath(QStringLiteral("finanz.csv")); }

// Calculates the plan from start and writes it to datei. The result is the plan's protocol, which
// the menu command shows as the list of what was left out; an empty list means there is nothing to
// report.
QStringList FinanzPlanExportieren(const QDate& start, const QString& datei)
{
    QStringList ausgelassen;
    WaitStart();
    try {
        TFinanzPlanMgrRec plan;
        // Progress callback and start date have to be set before Start, which does the
        // calculation.
        plan.Fortschritt = [](const QString& text) { WaitInfoLazy(0, text); };
        plan.SetStartDatum(start);
        plan.Start();
        TFinanzPlanMgrExport exp;
        // The exporter gets a pointer to the plan, so the plan must be calculated by now and
        // outlive the exporter.
        exp.SetMgr(&plan);
        exp.SetFileName(datei);
        exp.Start();
        ausgelassen = plan.Protokoll();
    } catch (...) {
        WaitStop();
        throw;
    }
    WaitStop();
    return ausgelassen;
}

namespace {

// The archive file the user picks; empty when the dialog was cancelled.
QString bwaDatei(bool speichern)
{
    TFileDialogRequest r;
    r.save = speichern;
    r.title = speichern ? QStringLiteral("BWA Backup") : QStringLiteral("BWA Restore");
    r.filter = QStringLiteral("bwa|*.bwa");
    if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
        return QString();
    // A name typed without an extension gets one: "sicherung" becomes "sicherung.bwa", while
    // "sicherung.alt" stays as it is. This applies to opening as well as saving.
    if (QFileInfo(r.fileName).suffix().isEmpty())
        r.fileName += QStringLiteral(".bwa");
    return r.fileName;
}

// Keeps WaitStart and WaitStop paired whether f returns or throws. The exception is passed on,
// which skips the caller's success message.
void unterWarten(const std::function<void()>& f)
{
    WaitStart();
    try {
        f();
    } catch (...) {
        WaitStop();
        throw;
    }
    WaitStop();
}

// Puts each note on a line of its own below the text; with no notes the text is returned
// unchanged.
QString mitHinweisen(const QString& text, const QStringList& hinweise)
{
    return hinweise.isEmpty() ? text : text + QStringLiteral("\r\n") + hinweise.join(QStringLiteral("\r\n"));
}

} // namespace

// A command added here also needs its name in the list in Entfernen, or it stays registered after
// removal.
void Installieren()
{
    ErwAuswertung::RecordCaches::Installieren();
    RegisterEditLinkClass(QStringLiteral("TNumericEditLink"), [](QObject* parent) { return new TNumericEditLink(false, parent); });
    FMainFibuModulBefehle().insert(QStringLiteral("miFinanzplanTest"), [](TfmMainFibu*) {
        // Creates the export folder if needed, since FinanzPlanDatei only forms the path.
        QDir().mkpath(ProgExportOrdner);
        const QStringList ausgelassen = FinanzPlanExportieren(UiServices().Now().date(), FinanzPlanDatei());
        // A plan that left something out says so: its sums lack those amounts.
        if (!ausgelassen.isEmpty())
            UiServices().MessageDlg(mitHinweisen(QStringLiteral("Im Finanzplan %1 nicht enthalten:").arg(FinanzPlanDatei()), ausgelassen),
                                    mtWarning, mbOKOnly, 0);
    });
    FMainFibuModulBefehle().insert(QStringLiteral("miAuswertungenKundenForderungsabzinsung"), [](TfmMainFibu*) {
        // The form is owned here and destroyed once ShowModal returns.
        std::unique_ptr<TfmForderungsabzinsung> f(TFormBase::CreateForm<TfmForderungsabzinsung>());
        f->ShowModal();
    });
    FMainFibuModulBefehle().insert(QStringLiteral("miExtrasExportSalden"), [](TfmMainFibu*) {
        std::unique_ptr<TfmErwSaldenExportD> f(TFormBase::CreateForm<TfmErwSaldenExportD>());
        f->ShowModal();
    });
    FMainFibuModulBefehle().insert(QStringLiteral("acBWALSEDruck"), [](TfmMainFibu*) { TfmLSEAusgabe::Oeffnen(); });
    FMainFibuModulBefehle().insert(QStringLiteral("miBWASammToolsSpaltensimulator"), [](TfmMainFibu*) { TfmEAGldSpaltenSimulator::Oeffnen(); });
    FMainFibuModulBefehle().insert(QStringLiteral("acBWALSEMerkmale"), [](TfmMainFibu* main) { LSEMerkmale::Oeffnen(false, main); });
    FMainFibuModulBefehle().insert(QStringLiteral("acBWALSEMerkmaleDyn"), [](TfmMainFibu* main) { LSEMerkmale::Oeffnen(true, main); });
    FMainFibuModulBefehle().insert(QStringLiteral("miBWASammDatenTestDatenSalden"),
                                   [](TfmMainFibu*) { TfmSaldoCacheEditor::Oeffnen<TfmSaldoCacheEditor>(); });
    FMainFibuModulBefehle().insert(QStringLiteral("miBWASammDatenTestDatenBudget"),
                                   [](TfmMainFibu*) { TfmSaldoCacheEditor::Oeffnen<TfmSaldoCacheBudgetEditor>(); });
    FMainFibuModulBefehle().insert(QStringLiteral("miBWASammDatenTestDatenAfa"),
                                   [](TfmMainFibu*) { TfmSaldoCacheEditor::Oeffnen<TfmSaldoCacheAfAEditor>(); });
    FMainFibuModulBefehle().insert(QStringLiteral("miBWASammDatenTestUmbuchen"), [](TfmMainFibu*) { TfmSaldoCacheUmbuchungB::Oeffnen(); });
    FMainFibuModulBefehle().insert(QStringLiteral("miBWASammTestsonstigesBackup"), [](TfmMainFibu*) {
        const QString datei = bwaDatei(true);
        if (datei.isEmpty())
            return;
        TEAGliederungBackup b;
        b.SetFileName(datei);
        // The notes are read only after the backup has finished. They name what was not saved, so
        // they belong in the success message.
        unterWarten([&] { b.StartBackup(); });
        UiServices().MessageDlg(mitHinweisen(QStringLiteral("Backup erstellt"), b.Hinweise()), mtInformation, mbOKOnly, 0);
    });
    FMainFibuModulBefehle().insert(QStringLiteral("miBWASammTestsonstigesRestore"), [](TfmMainFibu*) {
        const QString datei = bwaDatei(false);
        if (datei.isEmpty())
            return;
        // Any answer but Yes ends the command before the archive is opened. The question is needed
        // because the restore below is called with true and clears the client's existing
        // structures, evaluations and format sets.
        if (UiServices().MessageDlg(QStringLiteral("Alle BWA Gliederung/Auswertungen/Formatierungen usw. löschen und Backup einspielen?"),
                                    mtConfirmation, mbYesNo, 0)
            != mrYes)
            return;
        TEAGliederungBackup b;
        b.SetFileName(datei);
        // The message after this call is reached only if the whole restore went through.
        unterWarten([&] { b.StartRestore(true); });
        UiServices().MessageDlg(QStringLiteral("Backup eingespielt"), mtInformation, mbOKOnly, 0);
    });
}

void Entfernen()
{
    ErwAuswertung::RecordCaches::Entfernen();
    UnregisterEditLinkClass(QStringLiteral("TNumericEditLink"));
    // The names must match the keys used in Installieren exactly; their order does not matter.
    for (const char* b : {"miFinanzplanTest", "miBWASammTestsonstigesBackup", "miBWASammTestsonstigesRestore", "acBWALSEDruck", "acBWALSEMerkmale", "acBWALSEMerkmaleDyn", "miBWASammToolsSpaltensimulator",
                          "miAuswertungenKundenForderungsabzinsung", "miExtrasExportSalden",
                          "miBWASammDatenTestDatenSalden", "miBWASammDatenTestDatenBudget", "miBWASammDatenTestDatenAfa", "miBWASammDatenTestUmbuchen"})
        FMainFibuModulBefehle().remove(QString::fromLatin1(b));
}

} // namespace ErwAuswertungen
