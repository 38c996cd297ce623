#pragma once
// The export of one client table into a text file as a section of an ini text description says:
// one line per record, the values in numbered columns (1 to 100), optionally a header line and
// the DOS code page. The number separators travel with the call; the process-wide ones stay.

#include "app/initext/IniTextBeschreibung.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <vector>

class TRecord;

namespace IniText {

// The errors of one export run; the dialog shows each one as it comes.
class TFehlerListe {
public:
    void Hinzufuegen(const QString& message);
    const QStringList& Zeilen() const { return fZeilen; }
    std::function<void(const QString&)> angezeigt;

private:
    QStringList fZeilen;
};

struct TTabellenExport {
    QString tabelle;
    QString datei1, datei2;   // datei2 empty: one file
    QStringList felder1, felder2; // entries "name=column"
    TIECommon common;
    bool adressNummer = false;
    bool kopfzeile = false;
    TFehlerListe* fehler = nullptr;
    // Called per record with the count; may raise EAbort to end the run (the wait window).
    std::function<void(int)> fortschritt;
    // Structure keys: brings the items a structure lacks into it (the root's ID).
    std::function<void(int32_t)> gliederungErgaenzen;
    // A column above 100 (the run goes on with the next field).
    std::function<void(const QString&)> spalteZuGross;
};

// "Sachkonto_ID" becomes "Sachkonto.Ktonr"; "Bank_ID" (the last entry) becomes the bank's four
// fields: for re-import in the columns given, else Blz moves from its own column to the end.
QString ErsetzeIDFelder(QString text, bool reImport);

struct TExportErgebnis {
    int fehler = 0;          // failed records
    bool geschrieben = true; // false: the first file stayed empty and was deleted (never for "Firma")
};
// The failed records count even when nothing was written, so that a table whose every record
// failed is not reported as a clean run.
TExportErgebnis ExportiereTabelle(const TTabellenExport& auftrag);

// The lines of every structure key in the order of the export: each root before its tree, every
// other key after all of its descendants (deepest first), numbered from 1 with the root's head
// number and a sum code of 10 at the root, one less per level. Each key's DosCode and DosKopf are
// set to its number and head, all in one transaction, since the structure assignments refer to
// keys by them. The items a structure lacks are brought in first (ergaenzen, per root).
std::vector<QStringList> GliederschluesselZeilen(const TIECommon& common, const std::function<void(int32_t)>& ergaenzen);

// The text a field of the record exports: truth values "1"/"0", dates "dd.mm.yyyy" (empty for
// none), double numbers with up to six decimals, other amounts with up to two, thousands
// separators only when the description has one. Raises when the name does not resolve.
QString EigenschaftAlsText(TRecord* rec, const QString& name, const TIECommon& common);

} // namespace IniText
