#include "app/bookingimport/BelegDokumente.h"

#include "app/bookingimport/ImportOP.h"
#include "app/exchange/engine/ImpExpPaths.h"

#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/VOZeraMgr.h"

#include "plugins/actions/ActionMgr.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

namespace BelegDokumente {

namespace {

const QString kLog = QStringLiteral("TConfMKImpexpJournalHeader");

bool gegeben(const QString& v) { return !v.trimmed().isEmpty() && v.trimmed() != QLatin1String("@E_"); }

QString archivImportOrdner()
{
    return MandantDivEinstellung2 ? MandantDivEinstellung2->LArchivLiteVeltaraImportPfad().trimmed() : QString();
}

void nummerSetzen(TJournalHeader& kopf, const QString& nr)
{
    kopf.SBelegnummer(nr.right(20));
    kopf.GetPB()->Update();
}

// The light archive: a named file, a PDF of the voucher number, or an id the archive holds.
// Returns the file to delete when the voucher has committed.
QString lightArchiv(TJournalHeader& kopf, const TBaseBelegart* ba, const TKopfDaten& d)
{
    const QString importOrdner = archivImportOrdner();
    const QString bezeichnung = ba ? ba->LBezeichnung().trimmed() : QString();
    bool loeschen = true;
    QString extern_ = gegeben(d.ExterneBelegnummer) ? d.ExterneBelegnummer.trimmed() : QString();
    QString datei;
    if (extern_.isEmpty() && !importOrdner.isEmpty()) {
        const QString nr = kopf.LBelegnummer().trimmed();
        datei = SucheBelegPdf(importOrdner, nr, QString());
        if (datei.isEmpty() && bezeichnung.compare(QLatin1String("AR"), Qt::CaseInsensitive) == 0)
            datei = SucheBelegPdf(importOrdner, nr, QStringLiteral("RE"));
        if (datei.isEmpty() && bezeichnung.compare(QLatin1String("GU"), Qt::CaseInsensitive) == 0)
            datei = SucheBelegPdf(importOrdner, nr, QStringLiteral("GU"));
        // A file of the archive import folder stays there.
        loeschen = false;
    } else if (!extern_.isEmpty()) {
        // A name from the line: the import file's folder first, where the file is the import's
        // own and goes at its end, then the archive import folder, whose files stay.
        datei = DateiIm(d.ImportOrdner, extern_);
        if (datei.isEmpty()) {
            datei = DateiIm(importOrdner, extern_);
            loeschen = false;
        }
    }
    if (!datei.isEmpty()) {
        TVOZeraMgrFileHLP hlp(glbVOZeraMgr());
        hlp.CurrExtUIDNr.clear();
        hlp.AddFileTOTMP(datei);
        hlp.AddTmpToVOZera(bezeichnung, kopf.LBelegdatum());
        kopf.SExterneUID(hlp.CurrExtUIDNr);
        kopf.GetPB()->Update();
        return loeschen ? datei : QString();
    }
    // Not a file: an id the archive holds already.
    if (!extern_.isEmpty() && glbVOZeraMgr().CreateAndSearch(extern_)) {
        kopf.SExterneUID(extern_);
        kopf.GetPB()->Update();
        return {};
    }
    if (importOrdner.isEmpty() || !extern_.isEmpty())
        throw Exception(QStringLiteral("Datei ") + extern_ + QStringLiteral(" für Belegarchiv LIGHT existiert nicht!"));
    // Searched in the archive import folder without a result: the voucher stays without document.
    return {};
}

// The server archive: the line's id, or the document type's barcode type with the voucher number.
// Whether there is an id to assign.
bool serverArchiv(TJournalHeader& kopf, const TBaseBelegart* ba, const TKopfDaten& d)
{
    TActionMgr::AddToLog(kLog, QStringLiteral("glbBelegArchivAktiv"));
    QString uid;
    const QString extern_ = d.ExterneBelegnummer.trimmed();
    if (gegeben(extern_) && !extern_.right(4).toUpper().endsWith(QLatin1String(".PDF")))
        uid = extern_;
    else if (ba && (ba->LBelegarchImpModus_Nr() == baimBaBn || ba->LBelegarchImpModus_Nr() == baimBnEUID)) {
        if (ba->LBelegarchImpModus_Nr() == baimBnEUID && gegeben(d.OPNummer))
            kopf.SBelegnummer(ImportOP::OPNummerSollTeil(d.OPNummer.trimmed()).right(20));
        const QString art = ba->LBelArchBarcodeBelArt().trimmed();
        uid = (art.isEmpty() ? ba->LBezeichnung().trimmed() : art) + kopf.LBelegnummer().remove(u' ');
    }
    TActionMgr::AddToLog(kLog, uid);
    // The archive reads the voucher by its id and finds the document under the id stored on it.
    kopf.SExterneUID(uid);
    kopf.GetPB()->Update();
    return !uid.isEmpty();
}

} // namespace

QString DateiIm(const QString& ordner, const QString& name)
{
    if (ordner.trimmed().isEmpty())
        return {};
    const QString pfad = ResolveInside(ordner, name);
    if (pfad.isEmpty())
        return {};
    const QFileInfo fi(pfad);
    if (fi.isSymLink() || !fi.isFile())
        return {};
    // No link in between leads out of the folder either.
    const QString basis = QFileInfo(ordner).canonicalFilePath();
    const QString echt = fi.canonicalFilePath();
    if (basis.isEmpty() || !echt.startsWith(basis + u'/'))
        return {};
    return fi.absoluteFilePath();
}

QString SucheBelegPdf(const QString& ordner, const QString& nr, const QString& praefix)
{
    if (ordner.trimmed().isEmpty() || nr.trimmed().isEmpty())
        return {};
    const QString unter = praefix.isEmpty() ? QString() : praefix + u'/';
    const QString vorn = praefix.isEmpty() ? QString() : praefix + u' ';
    for (int n = 9; n >= 0; --n) {
        const QString name = unter + vorn + nr.trimmed() + (n > 0 ? QStringLiteral("_%1.pdf").arg(n) : QStringLiteral(".pdf"));
        const QString datei = DateiIm(ordner, name);
        if (!datei.isEmpty())
            return datei;
    }
    return {};
}

TNeuerKopf NeuerKopf(TJournalHeader& kopf, const TKopfDaten& d)
{
    TActionMgr::AddToLog(kLog, QStringLiteral("WriteRecord"));
    TBaseBelegart ba;
    const TBaseBelegart* art = kopf.fBelegart_ID != 0 && LiesID(ba, kopf.fBelegart_ID) ? &ba : nullptr;
    kopf.SExterneUID(QString());
    TNeuerKopf r;
    const bool light = glbVOZeraMgr().Aktiv() && (gegeben(d.ExterneBelegnummer) || !archivImportOrdner().isEmpty());
    if (light)
        r.Datei = lightArchiv(kopf, art, d);
    else if (glbBelegArchivAktiv)
        r.ArchivZuordnen = serverArchiv(kopf, art, d);
    else if (art && art->LBelegarchImpModus_Nr() == baimBnEUID && gegeben(d.OPNummer))
        nummerSetzen(kopf, ImportOP::OPNummerSollTeil(d.OPNummer.trimmed()));
    // The open-item number numbers the voucher of a document type that makes or extends items,
    // unless the type books with the invoice number beside its own.
    if (art && (art->LOP_Bearbeitung_Nr() == opBildung || art->LOP_Bearbeitung_Nr() == opErweiterung) && !art->fBuchen_mit_Rechnr
        && gegeben(d.OPNummer) && d.OPNummer.trimmed() != kopf.LBelegnummer().trimmed())
        nummerSetzen(kopf, ImportOP::OPNummerSollTeil(d.OPNummer.trimmed()));
    return r;
}

void ArchivZuordnen(TJournalHeader& kopf)
{
    if (kopf.LExterneUID().trimmed().isEmpty())
        return;
    try {
        glbActionMgr()->CallPublicFunction(QStringLiteral("PPDokumentStatusAendern"), {int32_t(kopf.fID), 2, QString(), true});
    } catch (const Exception& e) {
        TBaseBelegart ba;
        if (!(kopf.fBelegart_ID != 0 && LiesID(ba, kopf.fBelegart_ID) && ba.fBelegarchImpIgnErr))
            throw Exception(e.Message());
        kopf.SExterneUID(QString());
        kopf.GetPB()->Update();
    }
}

void TImportDateien::Merken(int32_t kopfID, const QString& datei)
{
    // An id comes again only after the voucher that had it was refused: the newest one's file counts.
    if (kopfID > 0 && !datei.isEmpty())
        fDateien.insert_or_assign(kopfID, datei);
}

void TImportDateien::Vergessen(int32_t kopfID) { fDateien.erase(kopfID); }

void TImportDateien::Loeschen()
{
    const std::map<int32_t, QString> dateien = std::move(fDateien);
    fDateien.clear();
    for (const auto& [id, datei] : dateien) {
        // Only a voucher that is still in the journal with its document lets the file go.
        TJournalHeader kopf;
        try {
            if (!LiesID(kopf, id) || kopf.LExterneUID().trimmed().isEmpty())
                continue;
        } catch (const Exception&) {
            continue;
        }
        QFile::remove(datei);
    }
}

} // namespace BelegDokumente
