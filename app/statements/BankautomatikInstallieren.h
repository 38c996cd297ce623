#pragma once
// What the program's start installs of the statement automation: the main menu's command that
// opens its windows, and the print of a statement's turnovers.

#include <functional>

#include <QtCore/QString>

namespace Bankautomatik {
// nichtVerfuegbar gives the program's answer for work of a later part.
void Installieren(const std::function<void(const QString&)>& nichtVerfuegbar);
void Entfernen();
} // namespace Bankautomatik
