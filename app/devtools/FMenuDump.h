#pragma once
// The developer dump of a main menu: the whole tree as an XML file, one element "item" per entry
// with its caption and a hierarchical number (101, 102, ... at the top, 10101 below 101, ...).

#include <QtCore/QList>
#include <QtCore/QString>

class QAction;
class QMenuBar;

// The document's text for the entries of a menu bar (separators are entries too, named "-").
// A menu nested five or more levels deep makes the numbers overflow: EIntOverflow, nothing built.
QByteArray MenuXML(const QList<QAction*>& eintraege);
// Writes the menu bar's tree into the file (replaced as a whole, only once it is complete).
void DumpMenuToXML(const QMenuBar& menu, const QString& datei);
// The file of the menu command: "FibuMenu.xml" in the log folder.
QString MenuDumpDatei();
// The menu command: writes the file and tells where.
void MenuDumpMenue(const QMenuBar& menu);
