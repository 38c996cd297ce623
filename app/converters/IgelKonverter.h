#pragma once
// "IGEL Schnittstelle": the takeover of an IGEL client (a booking export with its account, full
// booking and balance exports beside it). The parts here need no client: the files derived from
// the chosen export, the reading of IGEL's caret-enclosed lines, its numbers, dates and texts,
// and its tax codes.

#include "app/converters/framework/TextDateien.h"

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <memory>

namespace Igel {

inline const QString FriendlyName = QStringLiteral("IGEL Schnittstelle");

// The exports that belong to a booking export ("Journal_2023.txt"); only the file name is
// changed, never the folders above it.
struct TDateien {
    QString alle;  // "Journal_2023_All.txt"
    QString konto; // "Konto_2023.txt"
    QString saldo; // "saldo2023.dat"
};
TDateien Dateien(const QString& journal);

// "IGEL.cfg" for a data file: its own ".cfg", else "IGEL.cfg" one folder up, else the program
// folder's.
QString KonfigDatei(const QString& datei);

// An IGEL export read line by line: no header line of its own, fields separated by ",",
// enclosed in "^", tabs dropped, empty lines skipped.
class TLeser {
public:
    TLeser(const QString& datei, const QString& kopf);
    bool vorhanden() const { return fReader != nullptr; }
    bool Naechste();
    QString F(const char* name) const;
    const QString& Zeile() const { return fZeile; }

private:
    std::unique_ptr<TVtlTextReader> fReader;
    TCSVHelper fH;
    QString fZeile;
};

QString NormKtonr(const QString& t);
QString NormBelegart(const QString& t);
// Amounts are whole hundredths; empty is zero; any other text raises EConvertError naming feld.
Currency Betrag(const QString& text, const QString& feld);
// The balance export's hundredths, whose minus may stand at the end; zero when no number.
Currency BetragMinusHinten(const QString& text);
// "ddmmyyyy" and "yyyymmdd"; the null date for the empty text, EConvertError otherwise.
TDateTime DatumTTMMJJJJ(const QString& text, const QString& feld);
TDateTime DatumJJJJMMTT(const QString& text, const QString& feld);
QString CleanText(const QString& t);

// What a tax code ("MwstProz") means for a booking line.
struct TSteuerCode {
    bool bekannt = false;
    int prozent = 0;
    QString nation;         // the tax nation N the code sets
    QString kuLief, liLief; // delivery kinds of both sides (customer side, vendor side)
    bool nationA = false;   // code 20: the sides' nation "A" when N is empty
};
TSteuerCode SteuerCode(const QString& code);
// Code 81: 19 when the VAT fits 19 % of brutto within 0.50, else 16 when it fits 16 %, else 81.
int Satz81(Currency brutto, Currency mwst);

// "Sachkonten prüfen": the per-day comparison of one account of the current fiscal year between
// the full export "Journal_<year>_All.txt" of rootDir and the client's movements, into rootDir's
// "SearchResult.txt" (days whose sums differ, with their export lines, then days whose running
// balances differ). Answers the report, empty when the full export is missing.
QString SachkontoCompareBuchungen(const QString& rootDir, const QString& ktonr);

} // namespace Igel
