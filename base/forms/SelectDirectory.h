#pragma once
// Choosing a folder in the folder dialog: the typed or picked folder must exist and lie inside
// the given root; the dialog offers a new-folder button only when asked.

#include <QtCore/QString>

class QWidget;

// True when the user chose a folder; folder then holds it (it is the starting folder going in).
bool SelectDirectoryEx(const QString& caption, const QString& root, QString& folder, bool allowNewFolder,
                       QWidget* parent);
bool SelectDirectory(const QString& caption, const QString& root, QString& folder);
