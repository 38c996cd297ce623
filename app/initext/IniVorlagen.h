#pragma once
// The three standard descriptions "dos_imp.ini", "import.ini" and "export.ini", generated from
// the entry forms of the exchangeable tables: each table's fields are those its form's controls
// are bound to, then the remaining fields of the records behind the form, numbered in that order.
// The DOS description keeps the columns a user had set in the existing "dos_imp.ini".

#include <QtCore/QString>
#include <QtCore/QStringList>

#include "base/forms/FBase.h"

#include <functional>

namespace IniText {

struct TVorlagen {
    QStringList dos, import, export_;
    QStringList warnungen; // tables the client dictionary lacks
};

// The three descriptions as lines; oldDos: the lines of the existing "dos_imp.ini", or empty.
// Needs the open client (forms and dictionary).
TVorlagen VorlagenErzeugen(const QStringList& oldDos);

// The entry form of a table of the registry by its class name; null for an unknown one.
TFormClass FormKlasse(const QString& name);

// The menu entry "Erzeuge &Import/Export.Ini-Datei": backups, the three files in the program
// folder, the closing message or the error.
void ErstelleIniVorlagen();

} // namespace IniText
