#pragma once
// The transfer files of the older DOS accounting and merchandise programs: a DOS accounting file
// ("dosfibu.N", tab-separated, code page 850, the record kind first) is split into one table file
// per table of the DOS description for the table run, its movement lines into one file of the
// standard booking format; a merchandise master file (FP, fixed width) is first converted into a
// DOS accounting file, its codes translated through "vozi.ini".

#include "app/initext/IniTextImport.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <vector>

namespace IniText {

// The movement kinds of a DOS accounting file (exact case); the standard booking import reads them.
bool IstDosBewegungsart(const QString& art);

// The section to use for a line of a kind with two sections: the current one when value k + 1
// of the line (column k of the field's spec) equals the expected value (case-insensitive) or
// the line has exactly k values, else the next section of that header below it; -1 for none.
// A missing field or a spec that is no number is logged and keeps the current section.
int SektionPruefen(const QStringList& beschreibung, int sektion, const QString& feld, const QString& erwartet, const QStringList& werte,
                   TImportProtokoll& protokoll);

struct TDosSplit {
    QString dosDatei;          // the DOS accounting file
    QStringList beschreibung;  // lines of "dos_imp.ini"
    QString ordner;            // folder of the table files, with separator
    bool firmaPflicht = true;  // a new client: the company lines must be there
    // The movement lines in the standard booking format; empty: they are left to the caller.
    QString bewegungsDatei;
    // Receives for each line of that file the number of its line in the DOS file.
    std::vector<int>* bewegungsZeilen = nullptr;
    TImportProtokoll* protokoll = nullptr;
    int mandant = 0;
    std::function<void(const QString& datei)> dateiNeu; // a table file was begun
    std::function<void(int zeilen)> fortschritt;       // may raise the user's abort
};

// Splits the file: 0 when split, -1 on a format error, a kind without section, an abort or a
// split without company file, -4 when the company data are missing. The messages of the
// failures are shown to the user.
int AufsplittenDosDatei(const TDosSplit& s);

// A message of the booking import about line n of the movement file ("<file> Zeile n: ...")
// names the DOS file and its own line instead; other messages stay as they are.
QString DosZeileNennen(const QString& meldung, const QString& bewegungsDatei, const QString& dosDatei, const std::vector<int>& zeilen);

// The translations of merchandise codes ("vozi.ini"): a digits-only code becomes code + 1 where
// the section's key "n" says "n+1"; otherwise the code is looked up as a key of the section and
// keeps its own text when the key is missing.
class TVoziUebersetzung {
public:
    explicit TVoziUebersetzung(QStringList zeilen = {}) : fZeilen(std::move(zeilen)) { }
    QString Code(const QString& sektion, const QString& code) const;
    QString Nachschlagen(const QString& sektion, const QString& code) const;
    QString Abteilung() const;

private:
    QString wert(const QString& sektion, const QString& schluessel, bool& gefunden) const;
    QStringList fZeilen;
};

// The payment kind letter of a three-character merchandise code; empty when it gives none.
QString ZahlartUmsetzen(const QString& code, bool lieferant);
// The delivery kind letter for the wanted side; empty unless the record is of that side.
QString LieferartUmsetzen(const QString& buchstabe, bool lieferant, bool gewuenschtLieferant);

struct TVoziKonvertierung {
    QString fpDatei;
    QString dosDatei; // written: "dosfibu." and the client number beside the FP file
    QStringList beschreibung;
    TVoziUebersetzung vozi;
    QString nationVorgabe; // nation code of a record without one
    TImportProtokoll* protokoll = nullptr;
    int mandant = 0;
    std::function<void(int zeilen)> fortschritt;
};

// Converts an FP file into a DOS accounting file: the number of records that failed; the caller
// counts them and stops above the limit.
int ConvertDosVoZi2DosFiBuDatei(const TVoziKonvertierung& k);

} // namespace IniText
