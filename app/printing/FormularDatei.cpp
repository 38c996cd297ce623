/*
 * Writes print forms to files and reads them back into form records, filter profiles and the
 * stored form body. Saving gathers all parts in one TFormFile before anything is written. Loading
 * consumes the stream strictly in order: LoadHeader fills the form, LoadFromStream finds or
 * inserts its record, and LoadBody then reads the filter sections and the body, which need the
 * record's id. That sequence runs in one transaction, aborted on failure. The file functions add
 * path resolution and the wait display, and the import of several files decides which failures
 * skip a file and which stop the run.
 */
#include "app/printing/FormularDatei.h"

#include "app/printing/ListenDruckLauf.h"

#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/services/ListenIDs.h"
#include "datamodel/services/SharedMandantKl.h"

#include "report/ReportFormFile.h"
#include "report/ReportPipeline.h"

#include "base/records/BaseRecords.h"
#include "base/records/FilterMgr.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"

#include "datamodel/services/VeltaraUtilsFormulare.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/values/Validators.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>

namespace FormularDatei {

namespace {

constexpr int8_t kFilterArt = 1;

// The shared profiles of standard and global forms live in the program-global store under the
// mirror's id, those of client-specific forms in the client's under the form's own.
TProfileScope profilBereich(TFormular& form) { return form.LHerkunft_Nr() == fhSpezifisch ? psCurrent : psApp; }
// For a client-specific form the id exists only once the record has been read or inserted, so
// profiles must not be opened before that.
int32_t profilFormId(TFormular& form) { return form.LHerkunft_Nr() == fhSpezifisch ? form.fID : form.StdGlb_ID(); }

// Saving and loading both come through here and so reach the same profile. The result can be null,
// which callers check.
std::unique_ptr<TFilterMgr> geteiltesProfil(TFormular& form, int pipeline)
{
    return CreateFilterProfile(profilBereich(form), kFilterArt, 0, FilterProfilName(profilFormId(form), pipeline),
                               QString());
}

// The client's language of that code; the client's own when it has none of that code; none for
// the empty code.
int32_t spracheZumCode(const QString& code)
{
    if (code.trimmed().isEmpty())
        return 0;
    TBaseSprache s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeySprache(code.trimmed());
    s.GetPB()->Get(5);
    if (s.GetPB()->status() == 0)
        return s.fID;
    // Either the client's country data or its language may be absent; the form then gets language
    // 0, as for an empty code.
    if (mandantInland) {
        if (auto eigene = mandantInland->Sprache())
            return eigene->ID;
    }
    return 0;
}

// Reads four bytes, lowest first, independent of the machine's byte order: 2C 01 00 00 gives 300.
// Each byte is made unsigned before shifting, or a value from 80 upwards would spread its sign
// over the higher bytes. The result can be negative, so callers check the range.
int32_t leseInt32(QIODevice& in)
{
    char b[4];
    if (in.read(b, 4) != 4)
        throw EFormFileError(QStringLiteral("Die Druckformulardatei endet vorzeitig."));
    return int32_t(uint32_t(uint8_t(b[0])) | uint32_t(uint8_t(b[1])) << 8 | uint32_t(uint8_t(b[2])) << 16
                   | uint32_t(uint8_t(b[3])) << 24);
}

} // namespace

// The name is the form id as eight hex digits, followed for pipelines above 1 by the pipeline
// number less one in the same width. Form 300 gives "0000012c" for pipeline 1 and
// "0000012c00000002" for pipeline 3. The unsigned casts keep the width at eight for negative ids
// too.
QString FilterProfilName(int32_t formId, int pipeline)
{
    const QString id = QStringLiteral("%1").arg(uint32_t(formId), 8, 16, QLatin1Char('0'));
    if (pipeline <= 1)
        return id;
    return id + QStringLiteral("%1").arg(uint32_t(pipeline - 1), 8, 16, QLatin1Char('0'));
}

void SaveToStream(QIODevice& out, TFormular& form)
{
    TFormFile f;
    f.code = form.fCode;
    f.variante = form.LVariante();
    // A form without a language, or whose language is not found, leaves the code empty;
    // spracheZumCode turns that back into 0 on import.
    if (form.fSprache_ID != 0) {
        if (TBaseSprache* s = form.LSprache())
            f.language = s->LSprache();
    }
    f.listenId = form.fListen_ID;
    f.printer = form.Formulardrucker();
    f.binFirst = form.LSchachtBez(1);
    f.binFollowing = form.LSchachtBez(2);
    f.vorlage = form.fVorlageform_Code;
    f.xmlDatenart = form.LXMLDatenart();
    // Worked out from the fields filled so far, so header fields have to be set above this line.
    f.version = FormFileVersion(f);
    std::unique_ptr<TPipelineMgr> mgr = ListenDruck::LadePipelineMgr(&form, uint16_t(form.fListen_ID), nullptr);
    // Sections are numbered from 1 up to one less than the pipeline count: three pipelines give
    // sections 1 and 2. LoadBody counts the same way.
    for (int i = 1; i < mgr->GetPipelineCount(); ++i) {
        QByteArray bytes;
        if (std::unique_ptr<TFilterMgr> p = geteiltesProfil(form, i); p && !p->empty()) {
            QIODevice* s = p->stream();
            // The stream may stand anywhere, and readAll starts at the current position.
            s->seek(0);
            bytes = s->readAll();
        }
        // A missing or empty profile still adds an empty section; leaving it out would shift the
        // later sections to the wrong pipelines on import.
        f.filterSections.push_back(bytes);
    }
    f.body = ListenDruck::FormularBody(form);
    WriteFormFile(f, out);
}

// False means that the stream holds no form or names a list unknown here; damage is thrown as
// EFormFileError. The form may already be partly filled when false is returned, so the caller must
// not store it then.
bool LoadHeader(TFormular& form, TDruckerzuordnung& zuordnung, QIODevice& in)
{
    // An empty file is a damaged one, named to the user; a silent abort stopped every later file.
    if (in.atEnd())
        throw EFormFileError(QStringLiteral("Die Druckformulardatei ist leer."));
    TFormFile f;
    if (!ReadFormFileHeader(in, f))
        return false;
    form.fCode = f.code;
    form.SVariante(f.variante);
    form.fSprache_ID = spracheZumCode(f.language);
    form.fListen_ID = int16_t(f.listenId);
    TFormularKategorie kategorie = form.LKategorie_Nr();
    // The range is tested on the full number, because the form's field keeps only 16 bits: 65541
    // would be cut to 5 and pass for a different, known list.
    const bool bekannt = f.listenId >= INT16_MIN && f.listenId <= INT16_MAX && ListenKategorie(f.listenId, kategorie);
    form.SKategorie_Nr(kategorie);
    zuordnung.SFormulardrucker(f.printer);
    zuordnung.SSchacht_Erste_Seite_Bez(f.binFirst);
    zuordnung.SSchacht_Folgeseite_Bez(f.binFollowing);
    form.fVorlageform_Code = f.vorlage;
    form.SXMLDatenart(f.xmlDatenart);
    return bekannt;
}

// Expects the stream directly behind the header and the form with its id and origin set, since
// both select the profiles. Without newFormat there are no filter sections and everything left is
// the body.
void LoadBody(TFormular& form, bool newFormat, QIODevice& in)
{
    if (newFormat) {
        const int32_t n = leseInt32(in);
        if (n < 0 || n > 10000)
            throw EFormFileError(QStringLiteral("Die Druckformulardatei nennt %1 Filterabschnitte.").arg(n));
        for (int i = 1; i <= n; ++i) {
            const int32_t s = leseInt32(in);
            // Compared with what is left before reading, so that a damaged length is reported and
            // not used to request a huge block.
            if (s < 0 || s > in.bytesAvailable())
                throw EFormFileError(QStringLiteral("Der Filterabschnitt %1 der Druckformulardatei ist beschädigt.").arg(i));
            // Read before the profile is opened: even when the section is then skipped, the stream
            // stands at the next length.
            const QByteArray bytes = in.read(s);
            if (bytes.size() != s)
                throw EFormFileError(QStringLiteral("Die Druckformulardatei endet vorzeitig."));
            std::unique_ptr<TFilterMgr> p = geteiltesProfil(form, i);
            if (!p)
                continue; // no store of that scope: nothing to keep for the pipeline
            // An empty section clears a profile left from an earlier import, so the result matches
            // the file.
            if (bytes.isEmpty()) {
                p->SetEmpty(true);
            } else {
                QIODevice* st = p->stream();
                st->seek(0);
                st->write(bytes);
                // Writing alone does not shorten a stream: with 200 old bytes and 120 new ones,
                // the last 80 would stay behind.
                if (auto* multi = dynamic_cast<TMultiRecStream*>(st))
                    multi->SetSize(int(bytes.size()));
                p->FFTouched = true;
                p->SetEmpty(false);
            }
            p->Save();
        }
    }
    const QByteArray body = in.readAll();
    // Checked before it is stored: a body that does not load completely would print nothing.
    // The manager read for the check is the one whose after-save runs.
    std::unique_ptr<TPipelineMgr> gelesen;
    // An empty body passes unchecked and is stored with a null manager.
    if (!body.isEmpty()) {
        if (!IsFormBody(body))
            throw EFormFileError(QStringLiteral("Der Formularinhalt beginnt nicht mit \"Formularversion\"."));
        QStringList fehler;
        gelesen = ReadFormBody(body, &fehler);
        // One error is enough to reject the body; all of them go into the message.
        if (!fehler.isEmpty())
            throw EFormFileError(fehler.join(QStringLiteral("\r\n")));
    }
    ListenDruck::SpeichereFormularBodyMitEreignis(form, body, std::move(gelesen));
}

// Returns false, with the transaction aborted, when LoadHeader does; other failures abort it too
// and are thrown on. The caller's form is reset first, and zuordnung, if given, receives the
// printer and trays named in the file.
bool LoadFromStream(TFormular& form, TFormularHerkunft herkunft, QIODevice& in, TDruckerzuordnung* zuordnung)
{
    TDruckerzuordnung eigene;
    TDruckerzuordnung& dz = zuordnung ? *zuordnung : eigene;
    form.Init();
    BeginTransaction();
    try {
        if (!LoadHeader(form, dz, in)) {
            AbortTransaction();
            return false;
        }
        // The origin comes from the caller, not the file. It must be set before LoadBody, which
        // chooses the profile store by it.
        form.SHerkunft_Nr(herkunft);
        form.fVorschlag = false;
        // A second record does the search, so the values just read from the header are not
        // overwritten by the stored ones.
        TFormular vorhanden;
        vorhanden.GetPB()->SetStatusFilter({4});
        // A form with the same category, language, list, code and origin counts as the same one
        // and is updated, so importing a file twice creates no duplicate.
        vorhanden.SetKeyCode(form.LKategorie_Nr(), form.fSprache_ID, form.fListen_ID, form.fCode, herkunft);
        vorhanden.GetPB()->Get(5);
        if (vorhanden.GetPB()->status() == 0) {
            vorhanden.fVorschlag = false;
            vorhanden.fVorlageform_Code = form.fVorlageform_Code;
            vorhanden.SXMLDatenart(form.LXMLDatenart());
            // For other origins the stored variant text survives the import.
            if (herkunft == fhStandard)
                vorhanden.SVariante(form.LVariante());
            vorhanden.GetPB()->Update();
            // Rereads the updated record by its id, so LoadBody works on the stored form with its
            // real id.
            form.SetKeyID(vorhanden.fID);
            form.GetPB()->Get(5);
        } else {
            // Insert assigns the id, which the printer assignment and LoadBody then use.
            form.fID = 0;
            form.GetPB()->Insert();
            // For all users, on the user's own printer, with the trays the file names.
            TDruckerzuordnung neu;
            neu.fFormular_ID = form.fID;
            neu.fBenutzer_ID = 0;
            neu.SFormulardrucker(QString());
            neu.fSchacht_Erste_Seite = dz.fSchacht_Erste_Seite;
            neu.fSchacht_Folgeseite = dz.fSchacht_Folgeseite;
            neu.GetPB()->Insert();
        }
        LoadBody(form, true, in);
    } catch (...) {
        // The failing call may have ended the transaction itself, hence the question before
        // aborting.
        if (TransactionActive())
            AbortTransaction();
        throw;
    }
    EndTransaction();
    return true;
}

// A relative name counts from ProgBasisOrdnerINST; if that is empty, the name is left as it is and
// counts from the current directory.
QString Dateipfad(const QString& dateiname)
{
    if (QFileInfo(dateiname).isAbsolute() || ProgBasisOrdnerINST.isEmpty())
        return dateiname;
    return QDir(ProgBasisOrdnerINST).filePath(dateiname);
}

void SaveToFile(const QString& dateiname, TFormular& form)
{
    TWaitScope warten;
    WaitIndicator().Init(-1, -1, QStringLiteral("Exportiere Formular:"));
    WaitIndicator().Info(0, dateiname);
    const QString pfad = Dateipfad(dateiname);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so an export
    // that fails halfway leaves an existing file untouched.
    QSaveFile datei(pfad);
    if (!datei.open(QIODevice::WriteOnly))
        throw EValidationViolation(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(pfad));
    SaveToStream(datei, form);
    if (!datei.commit())
        throw EValidationViolation(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(pfad));
}

namespace {

// Shows no wait text, so that single and multiple imports can each show their own. The file is
// closed on return, before LoadFromFiles may delete it.
bool einlesen(const QString& dateiname, TFormularHerkunft herkunft)
{
    const QString pfad = Dateipfad(dateiname);
    QFile datei(pfad);
    if (!datei.open(QIODevice::ReadOnly))
        throw EValidationViolation(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(pfad));
    TFormular form;
    return LoadFromStream(form, herkunft, datei);
}

} // namespace

bool LoadFromFile(const QString& dateiname, TFormularHerkunft herkunft)
{
    TWaitScope warten;
    WaitIndicator().Init(-1, -1, QStringLiteral("Importiere Formular:"));
    WaitIndicator().Info(0, dateiname);
    return einlesen(dateiname, herkunft);
}

void LoadFromFiles(const QStringList& dateien, TFormularHerkunft herkunft, const QString& wartetext,
                   QStringList& uebersprungen, bool nachImportLoeschen)
{
    TWaitScope warten;
    WaitIndicator().Init(0, dateien.size(), wartetext);
    for (qsizetype i = 0; i < dateien.size(); ++i) {
        WaitIndicator().Info(i + 1, dateien[i]);
        // A damaged file (an empty one too) is named with its reason and stays where it is; the
        // files after it are still read, so one bad file does not hold back every later update.
        // A file that cannot be opened stops the import there.
        bool gelesen = false;
        try {
            gelesen = einlesen(dateien[i], herkunft);
        } catch (const EFormFileError& e) {
            uebersprungen << QStringLiteral("%1 (%2)").arg(dateien[i], e.Message());
            continue;
        }
        if (!gelesen) {
            uebersprungen << dateien[i];
            continue;
        }
        // Reached only after a complete import; skipped files have left this pass through
        // continue.
        if (nachImportLoeschen)
            QFile::remove(Dateipfad(dateien[i]));
    }
}

// Returns how many files were imported; 0 also for an empty name, a missing folder or one without
// forms.
int StdFormulareImportieren(const QString& ordner, QStringList* uebersprungenAus)
{
    const QDir dir(Dateipfad(ordner));
    if (ordner.isEmpty() || !dir.exists())
        return 0;
    QStringList dateien;
    for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.zfm"), QStringLiteral("*.ZFM")}, QDir::Files, QDir::Name))
        dateien << f.absoluteFilePath();
    // A path listed twice would be deleted after its first import and then fail to open, stopping
    // the run.
    dateien.removeDuplicates();
    if (dateien.isEmpty())
        return 0;
    QStringList uebersprungen;
    LoadFromFiles(dateien, fhStandard, QStringLiteral("Importiere Standard-Formular:"), uebersprungen, true);
    AlleStdGlbFormulareSynchronisieren(true);
    // Appended, so entries the caller already collected remain.
    if (uebersprungenAus)
        *uebersprungenAus << uebersprungen;
    // Each file adds at most one entry to the skipped list, so the difference is exact: 5 files
    // with 2 skipped give 3.
    return int(dateien.size() - uebersprungen.size());
}

// Empty when nothing was skipped, so a caller can tell from the text whether there is anything to
// show.
QString UebersprungenMeldung(const QStringList& uebersprungen)
{
    if (uebersprungen.isEmpty())
        return QString();
    return QStringLiteral("Nicht importiert (kein Formular oder unbekannte Liste):\r\n") + uebersprungen.join(QStringLiteral("\r\n"));
}

} // namespace FormularDatei
