#pragma once
// The ini text descriptions of the master-data text exchange ("import.ini", "export.ini",
// "dos_imp.ini" and the users' "importNN.ini"/"exportNN.ini"): the table registry, the [common]
// settings and the walk over the table sections. Descriptions are read as plain line lists:
// sections end at empty lines and field lists run on over continuation lines, which no ini
// reader of the platform understands.

#include <QtCore/QChar>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>

namespace IniText {

enum TTabellenTyp {
    ttNormal, ttBuchungsjahr, ttWaehrung, ttSprache, ttNation, ttFirma, ttBank, ttFinanzamt, ttGliederSchluessel,
    ttKstGliederung, ttKoartGliederung, ttKtrGliederung, ttUVADetail, ttMwstProzent, ttSachkontoKst,
    ttSachkontoGliederung, ttSachkontoKennzahlen, ttAdresse, ttKunde, ttLieferant, ttInteressent, ttAdresseBank,
    ttAdresseUIDNR, ttAnsprechpartner, ttPlz, ttSachkonto, ttSachkonto2, ttMahnart, ttMahnart2, ttFirma2
};

struct TTabellenInfo {
    const char* TN; // table of the client dictionary
    const char* FK; // class of the table's entry form; empty for none
    TTabellenTyp TT;
};

// The 49 exchangeable tables, in the order of the sections of every description.
const std::array<TTabellenInfo, 49>& Tabellen();

// The [common] section of a description.
struct TIECommon {
    bool OEM2Ansi = false;
    bool MitKopfzeile = false;
    QChar Del = u'\t'; // zero: fixed-width columns
    QString DPCh = QStringLiteral(",");
    QString TTCh = QStringLiteral(".");
};

// "1,W,T,J,Y,w,t,j,y,L,l" holds the value: so "ja" is false, "J" true.
bool IstWahr(const QString& value);
inline QString WahrText(bool value) { return value ? QStringLiteral("j") : QStringLiteral("n"); }
// FeldTrennZeichen: "TAB..." tab, "CRLF"/"CR" carriage return, "LF" line feed, "KEIN"/"N" none
// (zero), else the first character.
QChar Trennzeichen(const QString& value);
// The separator as a description writes it ("TAB" for tab, "Kein" for none).
QString TrennzeichenText(QChar separator);
// A [common] key's value, its default when missing or empty.
QString CommonWert(const QStringList& lines, const QString& key, const QString& def);
void CommonLesen(const QStringList& lines, TIECommon& common);
// The five [common] lines as the program writes them.
QStringList CommonZeilen(const TIECommon& common);

// The lower-cased name of the second file of the folder matching the pattern when there are two
// or more, else of the only one; empty for none. Names match without regard to case.
QString IniDateiSuchen(const QString& folder, const QString& pattern);

// One table section of a description, found by the walk.
struct TSektion {
    int index = -1;   // line of the header
    QString name;     // without brackets
    QString dateiName; // text after the first "=" of the next line
    QString felder;   // field list with continuation lines, ":" read as "="
    bool zweite() const { return dateiName.contains(u'#'); }
};
// Every section from line 0, "[common]" included.
QList<TSektion> Sektionen(const QStringList& lines);
TSektion SektionAb(const QStringList& lines, int index);
// The entries of a field list (comma text: quotes hold commas and blanks, outside quotes a blank
// ends an entry).
QStringList FelderZerlegen(const QString& felder);
// "Felder=" and the entries, "=" written ":" and quotes dropped, broken at 96 characters.
QString FelderZeile(const QStringList& entries);
QString EintragName(const QString& entry);
QString EintragWert(const QString& entry);

// The program folder, where descriptions are written and users keep theirs.
QString Programmordner();
// The user's import folder with a closing "/", a last folder "#" (the client's number) left off;
// the DOS programs' files lie in its "dosimp/". The export folder with a closing "/".
QString ImportOrdner();
QString ExportOrdner();
// A description of the program folder; without one there, the one shipped beside the program
// file when that exists.
QString BeschreibungsPfad(const QString& name);

// Reads a description whole (program's text encoding: Windows-1252 unless a UTF-8 mark says
// otherwise); empty when the file is missing.
QStringList DateiLesen(const QString& path);
// Writes with CR LF, without an empty line at the end; atomically.
void DateiSchreiben(const QString& path, QStringList lines);

} // namespace IniText
