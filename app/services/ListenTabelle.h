#pragma once
// The pop-up commands of a window's plain list whose texts the window computes itself:
// "Export in Tabelle" and "Spalteneditor...".

#include <QtCore/QString>

class QTreeWidget;
class TListenSpalten;

// "Export in &Tabelle": the list's shown columns in their order, captions first, and its rows
// into a new workbook of the export folder named name, opened on the desktop; amounts go in as
// numbers.
void ListeInTabelleExportieren(QTreeWidget* liste, const QString& name);
// "Spalteneditor...": the shared column editor over the list's columns.
void ListenSpaltenBearbeiten(TListenSpalten* spalten);
