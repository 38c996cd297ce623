#pragma once
// Delimited converter input whose columns are found by their header names: a settings file may
// rename a field's column ("@@"), translate its cell values (the value as key, "@_" for the empty
// cell), keep ("@+") or drop ("@-") the line by the field's final value, compared as whole items
// of the ","-separated list. Amounts and dates of such files are read here too.

#include "base/utils/Rtl.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

class TIniFile;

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
// "dd.mm.yyyy" (a text with a point) or "yyyymmdd" (eight characters); raises EConvertError.
TDateTime ParseConverterDate(const QString& text);
