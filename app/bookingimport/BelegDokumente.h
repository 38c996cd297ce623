#pragma once
// The document of an imported voucher: a file the line names or a PDF found by the voucher's
// number is put into the light (file-system) archive, an id the archive holds already is taken as
// it is, or the server archive is told to assign its document to the voucher; the voucher number
// then follows the open-item number where the document type asks for it. Files a line names are
// taken only inside the import file's folder or the client's archive import folder.

#include <QtCore/QString>

#include <cstdint>
#include <map>

class TJournalHeader;

namespace BelegDokumente {

// What the header's import gives its new voucher: the document reference of the line
// ("_EXTERNE_BELEGNUMMER"; empty or "@E_" for none), the open-item number of its first line and
// the folder of the import file (empty: relative names have nowhere to resolve).
struct TKopfDaten {
    QString ExterneBelegnummer;
    QString OPNummer;
    QString ImportOrdner;
};

// What a new voucher's header left to do: the file it took from the import file's folder, which
// goes once the voucher has committed (empty: none), and whether the server archive is to be told
// of its document once its lines are posted.
struct TNeuerKopf {
    QString Datei;
    bool ArchivZuordnen = false;
};

// Runs on a header just inserted for a new voucher, inside the voucher's transaction: the
// document steps and the number from the open item, updating the header. Raises when the line
// names a document that is neither a file nor in the light archive.
TNeuerKopf NeuerKopf(TJournalHeader& kopf, const TKopfDaten& daten);

// Tells the server archive that the complete voucher carries the document of its archive id
// (its lines posted, so the archive books the voucher's amounts and accounts). When the archive
// refuses, raises its message, unless the document type ignores archive errors: then the voucher
// keeps no archive id.
void ArchivZuordnen(TJournalHeader& kopf);

// The PDF of the voucher number nr in the archive import folder ordner (below the subfolder
// praefix when one is given): "<praefix> <nr>_9.pdf" down to "_1.pdf", then "<nr>.pdf"; the first
// regular file that exists, empty for none.
QString SucheBelegPdf(const QString& ordner, const QString& nr, const QString& praefix);

// The name inside ordner as a regular file that lies there (no link leading out, no absolute
// name, no ".."), empty otherwise.
QString DateiIm(const QString& ordner, const QString& name);

// The voucher documents of one import run that go from disk when it ends: header id -> file.
// The first file of a header wins; a voucher refused or removed before the end keeps its file.
class TImportDateien {
public:
    void Merken(int32_t kopfID, const QString& datei);
    void Vergessen(int32_t kopfID);
    // Deletes the files of the vouchers still in the journal with their archive id; a file that
    // cannot be deleted is passed over. Empties the list.
    void Loeschen();
    bool Leer() const { return fDateien.empty(); }

private:
    std::map<int32_t, QString> fDateien;
};

} // namespace BelegDokumente
