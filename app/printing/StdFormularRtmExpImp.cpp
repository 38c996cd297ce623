/*
 * Writes each standard print form as two files below a base folder and reads the report half back
 * in. Both directions run through BearbeiteAlle, which collects the form keys first and then loads
 * the forms one at a time. An export rewrites the stored report before writing the files; an
 * import parses the text, turns it into a body, and stores that with the filters. SetDir has to
 * come first, because the folder names are built on FDir. File and parse errors leave through
 * fehler as exceptions, so the first one ends the run.
 */
#include "app/printing/StdFormularRtmExpImp.h"

#include "app/printing/FormularDatei.h"
#include "app/printing/ListenDruck.h"
#include "app/printing/ListenDruckLauf.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "report/ReportFormFile.h"
#include "report/ReportPipeline.h"
#include "report/ReportStream.h"
#include "report/ReportText.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/values/Validators.h"
#include "platform/WaitIndicator.h"
#include "base/forms/FBase.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>

#include <vector>

namespace {

[[noreturn]] void fehler(const QString& text) { throw EValidationViolation(text); }

// An existing folder counts as success for mkpath, so this can be called again for each form.
void ordnerAnlegen(const QString& ordner)
{
    if (!QDir().mkpath(ordner))
        fehler(QStringLiteral("Der Ordner \"%1\" kann nicht angelegt werden.").arg(QDir::toNativeSeparators(ordner)));
}

// Both files of a form are named after its variant, so a renamed variant makes the import look for
// a different file.
QString variantenDatei(const TFormular& form, const QString& endung)
{
    return CleanFilename(const_cast<TFormular&>(form).LVariante().trimmed() + endung);
}

// The shared filters belong to what the designer saves, so they are read and written with the
// report.
void speichereMitFiltern(TFormular& form, TPipelineMgr& mgr, const QByteArray& body, std::unique_ptr<TPipelineMgr> gelesen)
{
    // Body and filter profiles are stored in one transaction, so neither is kept without the
    // other. The lambda moves gelesen away and can therefore use it only once.
    RunInTransaction([&] {
        ListenDruck::SpeichereFormularBodyMitEreignis(form, body, std::move(gelesen));
        ListenDruck::SpeichereFilterProfile(mgr, form, 0);
    });
}

} // namespace

// On Windows "C:\Export" becomes "C:/Export/". An empty folder stays empty, since a lone slash
// would mean the root folder.
void TStdFromularRtmExpImp::SetDir(const QString& ordner)
{
    FDir = QDir::fromNativeSeparators(ordner);
    if (!FDir.isEmpty() && !FDir.endsWith(QLatin1Char('/')))
        FDir += QLatin1Char('/');
}

QString TStdFromularRtmExpImp::RtmDatei(const TFormular& form) const { return RtmOrdner() + variantenDatei(form, QStringLiteral(".rtm")); }
QString TStdFromularRtmExpImp::ZfmDatei(const TFormular& form) const { return ZfmOrdner() + variantenDatei(form, QStringLiteral(".zfm")); }

void TStdFromularRtmExpImp::AktualisiereFormular(TFormular& form)
{
    // A form without a body of its own prints the list's shipped report; storing that would tie
    // the form to today's copy of it.
    if (ListenDruck::FormularBody(form).isEmpty())
        return;
    std::unique_ptr<TPipelineMgr> mgr = ListenDruck::LadePipelineMgr(&form, uint16_t(form.fListen_ID), nullptr);
    if (!mgr || !mgr->Report())
        return;
    // The save below writes the filter profiles from this manager, so they have to be loaded into
    // it first.
    ListenDruck::LadeFilterProfile(*mgr, form, 0);
    // Must run before WriteFormBody, which turns the manager as it then stands into the stored
    // body.
    FixupPMgr(*mgr);
    const QByteArray body = WriteFormBody(*mgr);
    speichereMitFiltern(form, *mgr, body, nullptr);
}

void TStdFromularRtmExpImp::ExportiereFormular(TFormular& form)
{
    ordnerAnlegen(ZfmOrdner());
    FormularDatei::SaveToFile(ZfmDatei(form), form);
    ordnerAnlegen(RtmOrdner());
    ExportiereRtm(form);
}

void TStdFromularRtmExpImp::ExportiereRtm(TFormular& form)
{
    std::unique_ptr<TPipelineMgr> mgr = ListenDruck::LadePipelineMgr(&form, uint16_t(form.fListen_ID), nullptr);
    const QString datei = RtmDatei(form);
    // Written beside and renamed over the old file: a failed write keeps the previous export.
    QSaveFile aus(datei);
    // The text is written as UTF-8, which ImportiereFormular expects. The calls short-circuit, so
    // commit is reached only after a successful write.
    if (!aus.open(QIODevice::WriteOnly) || aus.write(WriteObjectText(*mgr).toUtf8()) < 0 || !aus.commit())
        fehler(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(QDir::toNativeSeparators(datei)));
}

bool TStdFromularRtmExpImp::ImportiereFormular(TFormular& form)
{
    const QString datei = RtmDatei(form);
    QFile ein(datei);
    // A missing file is no error: the form keeps its report and is not counted.
    if (!ein.exists())
        return false;
    if (!ein.open(QIODevice::ReadOnly))
        fehler(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(QDir::toNativeSeparators(datei)));
    std::unique_ptr<TRComponent> gelesen;
    try {
        gelesen = ParseObjectText(QString::fromUtf8(ein.readAll()));
    } catch (const EReportStreamError& e) {
        fehler(QStringLiteral("Die Datei \"%1\" ist kein Bericht: %2").arg(QDir::toNativeSeparators(datei), QString::fromUtf8(e.what())));
    }
    // On a wrong root type gelesen still owns the object and frees it when fehler throws.
    auto* neu = dynamic_cast<TPipelineMgr*>(gelesen.get());
    if (!neu)
        fehler(QStringLiteral("Die Datei \"%1\" enthält keinen Pipeline-Manager.").arg(QDir::toNativeSeparators(datei)));
    // Ownership passes to mgr. The old pointer is released, not reset, because a reset would
    // delete the object mgr now holds.
    std::unique_ptr<TPipelineMgr> mgr(neu);
    (void)gelesen.release();
    // The body is checked by reading it back before it replaces the stored one.
    const QByteArray body = WriteFormBody(*mgr);
    // Nothing has been stored yet, so an exception here leaves the form as it was.
    std::unique_ptr<TPipelineMgr> pruefung = ReadFormBody(body);
    speichereMitFiltern(form, *mgr, body, std::move(pruefung));
    return true;
}

int TStdFromularRtmExpImp::BearbeiteAlle(bool import)
{
    // The keys first: saving a form may touch the form table the walk runs over.
    std::vector<int32_t> ids;
    {
        // The block ends the life of the walking record before the second loop saves anything.
        TFormular f;
        TMkPB* pb = f.GetPB();
        pb->SetStatusFilter({9});
        pb->SetKeyNo(0);
        for (pb->First(); pb->status() == 0; pb->Next())
            if (f.LHerkunft_Nr() == fhStandard)
                ids.push_back(f.fID);
    }
    int anzahl = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        TFormular form;
        form.GetPB()->SetStatusFilter({4});
        form.SetKeyID(ids[i]);
        form.GetPB()->Get(5);
        // A key that does not load with status 0 is skipped and not counted.
        if (form.GetPB()->status() != 0)
            continue;
        WaitIndicator().Info(int(i), form.LVariante().trimmed());
        if (import) {
            if (ImportiereFormular(form))
                ++anzahl;
        } else {
            // ExportiereRtm loads the report from storage again, so the update has to be saved
            // before the export.
            AktualisiereFormular(form);
            ExportiereFormular(form);
            ++anzahl;
        }
    }
    return anzahl;
}

namespace {

void stdDruckformulareLauf(bool import)
{
    if (ProgExportOrdner.trimmed().isEmpty())
        fehler(QStringLiteral("Es ist kein Exportordner eingestellt."));
    TStdFromularRtmExpImp lauf;
    lauf.SetDir(ProgExportOrdner);
    int anzahl = 0;
    {
        // The inner block ends the wait display before the message box opens, also when an
        // exception passes through.
        TWaitScope warten;
        WaitIndicator().Init(0, -1, import ? QStringLiteral("Importiere Standard-Formulare:") : QStringLiteral("Exportiere Standard-Formulare:"));
        anzahl = import ? lauf.ImportAll() : lauf.ExportAll();
    }
    // An import reads only the "rtm" folder and names it; an export fills both subfolders and
    // names their parent.
    const QString ordner = QDir::toNativeSeparators(import ? lauf.RtmOrdner() : lauf.Dir());
    TFormBase::VtlMessageDlg(import ? QStringLiteral("%1 Standard-Formulare aus \"%2\" importiert.").arg(anzahl).arg(ordner)
                                    : QStringLiteral("%1 Standard-Formulare nach \"%2\" exportiert.").arg(anzahl).arg(ordner),
                             mtInformation, mbOKOnly, 0);
}

} // namespace

void StdDruckformulareExportieren() { stdDruckformulareLauf(false); }
void StdDruckformulareImportieren() { stdDruckformulareLauf(true); }
