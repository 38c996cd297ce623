#pragma once
// Identifiers of favourites and the process-wide entry through which other windows toggle a
// favourite on the main window.

#include "app/shell/ProgProfiles.h"

#include <QtCore/QString>

#include <cstdint>
#include <functional>

namespace ProgUtilsUI {
// "MF" + component name for menu entries; "E"/"I"/"D" + id + "F" + text for exports, imports and
// print forms.
QString MenuPunktKennung(const QString& text, TFavoritenart art, int32_t id);
// The display part of an identifier: the prefix up to and including its "F" removed.
QString MenuPunktName(const QString& kennung);

// The main window's toggle (text, kind, id, global) -> now a favourite; cleared with {}.
using TFavoritUmschalten = std::function<bool(const QString& text, TFavoritenart art, int32_t id, bool global)>;
void SetFavoritUmschalten(TFavoritUmschalten fn);
// False when no main window has registered its toggle.
bool MenuPunktAusfuehren(const QString& text, TFavoritenart art, int32_t id, bool global);
} // namespace ProgUtilsUI
