#pragma once

// The delimited lists of RZL's and BMD's exports: a header line naming the columns, then one
// record a line. Read whole, with each line's number for the messages.

#include "base/utils/Rtl.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace RzlListe {

// A number of up to three characters padded to four ("5" is "0005", "" is "0000").
QString rzlKonto(const QString& k);

bool kurz(const QString& k);

// A side's account as the booking line takes it: RZL's "0000" stands for none.
QString ohneNullKonto(const QString& k);

class TRzlTabelle {
public:
    // kopfZeile: the line (from 1) that names the columns; the lines before it are skipped.
    // kopf may replace that line's text before it is split.
    TRzlTabelle(const QString& datei, QChar sep, int kopfZeile = 1, const std::function<QString(const QString&)>& kopf = {});
    size_t Anzahl() const { return fZeilen.size(); }
    void Zeile(size_t i) { fAkt = i; }
    int ZeilenNr() const { return fZeilen[fAkt].first; }
    QString Datei() const;
    // The column's trimmed text, def when the column is missing or empty.
    QString operator()(const char* name, const char* def = "") const;
    // An amount with a decimal comma and grouping points (and blanks when ohneLeer); 0 when empty.
    // A text that is no amount stops the run naming file, line and column rather than counting as 0.
    Currency Betrag(const char* name, bool ohneLeer = false) const;
    // A date written dd.mm.yyyy; anything else stops the run naming file and line.
    TDateTime Datum(const QString& t) const;
    // A date of six digits DDMMYY. The two-digit year is read in a window around today (up to
    // 20 years ahead, else the century before), so an item of 1999 is not put in 2099.
    TDateTime DatumTTMMJJ(const QString& t) const;

private:
    // The column of a name (-1: none); the names come as literals, so their look-up is kept by
    // address and checked against the text.
    int spalte(const char* name) const;

    QString fDatei;
    QHash<QString, int> fSpalten;
    mutable std::unordered_map<const char*, std::pair<int, std::string>> fNamen;
    std::vector<std::pair<int, QStringList>> fZeilen;
    size_t fAkt = 0;
};

} // namespace RzlListe
