#pragma once
// The pieces of the "EasyRent Schnittstelle XML" that need no client: its settings look-up (per
// cash desk and by wildcard), the reading of the export's amounts and dates, the journal lines a
// file gives, and the files of a folder not yet imported.

#include "base/utils/Rtl.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <memory>

class TIniFile;
class TVtlTextWriter;
class TVtlBewImportLine;
struct TKostenanteil;
typedef struct _xmlNode* xmlNodePtr;

namespace easyrent {

// "EasyRentImport.cfg"; a missing file gives every default. Names compared without case.
class TEasyRentEinstellungen {
public:
    explicit TEasyRentEinstellungen(const QString& datei);
    ~TEasyRentEinstellungen();
    // A key of section "Default" as it stands.
    QString Direkt(const QString& key, const QString& def) const;
    // Section s, key k for the cash desk: its wildcards first (s_<desk>_wildcards, else
    // s_wildcards; the first entry whose name occurs in k), then s_<desk> when it holds k with a
    // value other than "**", else s; d when the key is missing.
    QString Lesen(const QString& s, const QString& k, const QString& d, const QString& kasse) const;

private:
    std::unique_ptr<TIniFile> fIni;
};

// "." and "," both stand for the decimal comma; no grouping. Raises EConvertError.
Currency EasyRentBetrag(const QString& t);
// Year-month-day in characters 1-4, 6-7, 9-10; anything after them ignored. Raises EConvertError.
TDateTime EasyRentDatum(const QString& t);
// The VAT rate as a map key: rounded to a whole number, a half to the even neighbour.
QString EasyRentSatz(Currency satz);

// One run over the new files: the document counter and the last date carry on across files.
class TEasyRentLauf {
public:
    TEasyRentLauf(const TEasyRentEinstellungen& e, TVtlTextWriter& w);
    // The postings of one export file; raises on a file that is no XML or a value that does not read.
    void Datei(const QString& datei);

private:
    void satz(xmlNodePtr s);
    void schreiben(TVtlBewImportLine& l, TKostenanteil k);

    const TEasyRentEinstellungen& fE;
    TVtlTextWriter& fW;
    int fN = 0;
    bool fRevert = false;
    TDateTime fLetztesDatum;
};

// The "*.xml" files of the folder not in bereits (case ignored), sorted by name ignoring case.
QStringList EasyRentNeueDateien(const QString& ordner, const QStringList& bereits);

} // namespace easyrent
