#pragma once
// The pieces of the "HoGast XML-Import" that do not need a client: its settings in
// "VeltaraImport.cfg" and the reading of the export's texts.

#include "base/utils/Rtl.h"

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QString>

namespace hogast {

// Section "Default" of "VeltaraImport.cfg" beside the export; booleans as 1 and 0.
struct THogastEinstellungen {
    QString Belegart = QStringLiteral("HO");
    int SachkontoStellen = 4;
    QString PersKonto, Praefix, Belegarchiv, Hausbank;
    bool LieferantDirekt = false, UrsprungInfo = false, LieferantenNurNeuanlage = false, SkontoBeiBankautomatik = false;

    static THogastEinstellungen Lesen(const QString& datei);
    void Schreiben(const QString& datei) const;
};

// The text handed to the XML parser: a declaration naming the file's own encoding (its byte-order
// mark or declaration; ISO-8859-1 without either) and the file from "<Transaction" on. versatz:
// what to add to a line number of the parser's text to get the file's own.
QByteArray XmlVorbereiten(const QByteArray& datei, int* versatz = nullptr);
// An amount of the export: "," is a group separator, "." the decimal point; empty is 0. A text
// that does not read gives 0 with *ok false.
Currency HogastBetrag(const QString& text, bool* ok = nullptr);
// "yyyy-mm-dd" (a year below 100 in this century); anything else is an invalid date.
QDate HogastDatum(const QString& text);

} // namespace hogast
