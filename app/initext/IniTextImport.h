#pragma once
// The import direction of the ini text exchange: the table files an ini description names are
// read table by table in the order of the registry; every data line of a table with an entry
// form becomes a record through that form, as if the user typed the values in (lookups,
// defaults, dependent fields, validation and the form's save apply), every line of a structure
// table through the structure-key import. A rejected line writes nothing and is kept for a
// later run in the table file's own bytes.

#include "app/initext/IniTextBeschreibung.h"

#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class TFormCustomDetail;

namespace IniText {

// The error list of a run ("error.log" beside the data files) and its display in the dialog.
class TImportProtokoll {
public:
    // Kinds: 0 list and display, 1 list only, 2 display only, 3 " ==> korrigiert" appended to
    // the last entry and the last display line.
    void Protokollieren(const QString& text, int art = 0);
    QStringList eintraege;
    int mandant = 0;
    std::function<void(const QString&)> anzeigen;
    std::function<void()> korrigiertAnzeigen;
};

// Lines rejected in one table before the table stops, and errors over a run before the run stops.
constexpr int MaxImportFehler = 1000;

struct TImportEinstellungen {
    TIECommon common;      // separators and OEM flag of [common]
    bool kopfzeile = false; // the first non-empty line of every file is a header
    bool dosImport = false; // no client open: the older DOS accounting's files
    TImportProtokoll* protokoll = nullptr;
    // Shows a form whose values need the user; true when the user saved it (OK).
    std::function<bool(TFormCustomDetail*)> korrigieren;
    // Per data line with the line count and the percentage read; may raise the user's abort.
    std::function<void(int, int)> fortschritt;
};

// One table file: the number of rejected lines (written to abgelehnt), or -4 when a line of the
// fiscal-year or company table failed.
int TabelleImportieren(const TImportEinstellungen& e, const TTabellenInfo& tabelle, const QStringList& felder,
                       const QString& tabellenDatei, const QString& abgelehnt);

struct TStammImport {
    TImportEinstellungen einstellungen;
    QStringList beschreibung; // lines of the description
    QString ordner;           // folder of the table files, with separator
    // Full paths of the files chosen for this run; each is taken out when its table runs.
    QSet<QString> gewaehlt;
    // Replace each imported table file by its rejected lines (none: delete it).
    bool ersetzen = false;
    std::function<void(const QString& tabelle)> tabelleBeginnt;
};

// The table run: -2 for a missing folder, -1 after an abort, -4 when a fiscal-year or company
// line failed, otherwise the rejected lines of all tables.
int ImportiereWinStammDateien(TStammImport& lauf);

// The full path of a section's table file in the folder.
QString TabellenDatei(const QString& ordner, const QString& dateiName);

} // namespace IniText
