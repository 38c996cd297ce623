#pragma once
// What the program's start installs of the bank files: the hooks of the later list print.

#include <functional>

#include <QtCore/QString>

namespace Banking {
// nichtVerfuegbar gives the program's answer for work of a later part.
void Installieren(const std::function<void(const QString&)>& nichtVerfuegbar);
void Entfernen();
} // namespace Banking
