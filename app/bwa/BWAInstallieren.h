#pragma once
// The business evaluations behind the main menu: the result window
// "Reporting/Ausdruck", the structure export definitions and the structure export dialog.

#include <QtCore/QString>

#include <functional>

namespace BWA {

// nichtVerfuegbar answers the window's commands whose parts come later.
void Installieren(std::function<void(const QString&)> nichtVerfuegbar);
void Entfernen();

} // namespace BWA
