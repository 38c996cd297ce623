#pragma once
// Delimited converter input whose columns are found by their header names: a settings file may
// rename a field's column ("@@"), translate its cell values (the value as key, "@_" for the empty
// cell), keep ("@+") or drop ("@-") the line by the field's final value, compared as whole items
// of the ","-separated list. Amounts and dates of such files are read here too.

#include "app/converters/Kostenzeilen.h"

#include "base/utils/Rtl.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class TIniFile;
class TVtlBewImportLine;
class TVtlTextWriter;

class TKonfigurierteZeile {
public:
    // kopf: the upper-cased column names; ini may be null (every look-up its default).
    // trimmen: cells are read without surrounding blanks.
    TKonfigurierteZeile(const QStringList& kopf, const TIniFile* ini, bool trimmen = false);
    // The next data line: its cells, the drop flag cleared.
    void Neu(const QStringList& zellen);
    // The field's final value: the configured column's cell (the default when the column is
    // missing, empty beyond the line's end), translated; a keep or drop rule may drop the line.
    QString GetConfiguredField(const QString& feld, const QString& standard = QString());
    bool Verworfen() const { return fWeg; }
    // The number of cells of the line.
    int Anzahl() const { return int(fZellen.size()); }
    // The cell of the field's configured column as the file holds it: no translation, no rule.
    QString Zelle(const QString& feld);

private:
    // What the settings say of one field, read once per conversion.
    struct TRegel {
        int spalte = -1;
        bool abschnitt = false;
        QString nur, ohne;
    };
    const TRegel& regel(const QString& feld);

    const QStringList& fKopf;
    const TIniFile* fIni;
    bool fTrimmen;
    QStringList fZellen;
    bool fWeg = false;
    QHash<QString, TRegel> fRegeln;
};

// A line of nothing but blanks and control characters (a DOS end-of-file mark among them).
bool LeereZeile(const QString& zeile);

// An amount in the program's number format (its decimal separator, no grouping): 0 for the empty
// text; raises EConvertError for any other text that is no such number, "12.50" in a program with
// a decimal comma included.
Currency ParseConverterAmount(const QString& text);
// An amount whose one decimal separator may be "." or "," (no grouping): 0 for the empty text;
// raises EConvertError for any other text that is no such number, "1.234,56" included.
Currency ParseKommaOderPunkt(const QString& text);
// "dd.mm.yyyy" (a text with a point) or eight characters, year, month and day (a part that is no
// number counts as 0); raises EConvertError.
TDateTime ParseConverterDate(const QString& text);
// The same with the eight characters read day, month and year.
TDateTime ParseConverterDateTagVorn(const QString& text);

// Reads a delimited file with a header line: ".txt" (as written) TAB-separated, any other ";" with
// the double quote enclosing fields; the settings file of that name from the input's folder
// configures its fields. zeile runs for every data line that is not blank; an error of a line
// ends the reading with the file and line named.
void KonfigurierteDateiLesen(const QString& ein, const QString& einstellungen, const std::function<void(TKonfigurierteZeile&)>& zeile);
// The same for a file of another layout.
struct TKonfigurierteDatei {
    // The settings file's path; a missing file gives every field its default.
    QString einstellungen;
    // The separator; null: TAB for ".txt" (as written), else ";".
    QChar sep;
    // The column names (upper case) of a file without a header line; empty: its first line.
    QStringList spalten;
    // Data lines whose trimmed text has no more characters than this are skipped.
    int mindestLaenge = 0;
    // A data line that leaves a quote open goes on in the next line, joined by a blank.
    bool mehrzeilig = false;
    // Data lines in the DOS code page (the header line in the Windows one).
    bool oem = false;
    // Changes the header line before it is split.
    std::function<void(QString&)> kopf;
};
void KonfigurierteDateiLesen(const QString& ein, const TKonfigurierteDatei& art, const std::function<void(TKonfigurierteZeile&)>& zeile);

// The booking fields of a configured line, resolved in the order of the generic CSV interface:
// number, date, VAT, gross (net plus VAT without a gross column), rate, currency, document type,
// text, cost codes, then the accounts (customer, vendor or debit and credit). In a second or
// third pass over one file every field's section and default column carry the suffix ("_2").
struct TKonfigurierteBuchung {
    QString belegnummer, waehrung, belegart, text, soll, haben;
    TDateTime datum;
    Currency mwst, brutto, satz;
    TKostenanteil kosten;
    // The booking line of these values (the cost codes go with Schreiben).
    TVtlBewImportLine Zeile() const;
    // Writes the booking with its cost codes.
    void Schreiben(TVtlTextWriter& w) const;
};
TKonfigurierteBuchung KonfigurierteBuchungLesen(TKonfigurierteZeile& zeile, const QString& suffix = QString(),
                                                const std::function<TDateTime(const QString&)>& datum = {});
// The fields of that order up to the text, no cost codes, no accounts: for a file whose accounts
// come from elsewhere. betrag reads its amounts (empty: ParseConverterAmount).
TKonfigurierteBuchung KonfigurierteBelegLesen(TKonfigurierteZeile& zeile, const QString& suffix = QString(),
                                              const std::function<TDateTime(const QString&)>& datum = {},
                                              const std::function<Currency(const QString&)>& betrag = {});
// The accounts of a line with a customer ("KUNDE" debit, "SACHKONTO" credit) or a vendor
// ("SACHKONTO" debit, "LIEFERANT" credit) field, read through feld; false when it has neither.
bool PartnerKonten(const std::function<QString(const char*)>& feld, QString& soll, QString& haben);
// Writes the booking with the line's cost codes ("KOSTENSTELLE", "KOSTENTRAEGER", "KOSTENART",
// "PROFITCENTER"; Kostenzeilen::BuchungMitKosten) unless a rule dropped the line.
void KonfigurierteBuchungSchreiben(TKonfigurierteZeile& zeile, TVtlBewImportLine& l, TVtlTextWriter& w);
