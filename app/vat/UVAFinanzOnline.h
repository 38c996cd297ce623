#pragma once
// The files of a computed Austrian VAT return for FinanzOnline: the U30 declaration written
// with libxml2 (values escaped, encoded in the charset it declares) and checked against the
// tax authority's public schema when the installation's schema folder holds it, and the list of
// figures behind the return that consolidation reads back.

#include "base/utils/Rtl.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

// The folder the schemas of the tax authorities are read from; by default "Schemas/" in the
// program folder. A schema is found there by its file name, also in sub-folders.
QString& UVASchemaOrdner();

enum class TXMLPruefung { Gueltig, Ungueltig, Ungeprueft };
struct TXMLPruefErgebnis {
    TXMLPruefung Status = TXMLPruefung::Ungeprueft;
    // The schema's complaints, or why the file stays unchecked.
    QString Meldung;
};

// Checks an XML text against the schema file of that name in the schema folder.
TXMLPruefErgebnis UVAXMLPruefen(const QByteArray& xml, const QString& schemaName);

// An amount of a form field: a point, two decimals, no grouping, whatever the locale.
QString UVAKzText(Currency betrag);

// A period yyyymm as "yyyymm" and as "yyyy-mm".
QString UVAPeriodeText(int32_t periode);
QString UVAJahrMonat(int32_t periode);

// The open client's code (empty without an open client).
QString mandantCode();
// The client's folder "FBFON/" of the export folder, created when missing.
QString UVAFinanzOnlineOrdner();

class TUVAXmlSchreiber;
// The envelope's head every FinanzOnline file begins with (it stays open for the declarations).
void UVAInfoDaten(TUVAXmlSchreiber& x, const QString& ident, TDateTime jetzt);

// Writes text to file through a temporary file; an existing file is kept as its backup (the
// extension followed by ".bak") only once the new file replaces it.
void UVADateiSchreiben(const QString& datei, const QByteArray& text);
// Renames an existing file to its backup (".bak" appended); nothing when there is none.
void UVADateiSichern(const QString& datei);
