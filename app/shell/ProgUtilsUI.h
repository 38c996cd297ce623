#pragma once
// Identifiers of favourites and the process-wide entry through which other windows toggle a
// favourite on the main window.

#include "app/shell/ProgProfiles.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QLabel>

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
// Whether (text, kind, id) is a favourite of the open client, own or program-wide.
bool IstFavorit(const QString& text, TFavoritenart art, int32_t id);
// The caption of a list's favourite command for its selection: "aus Favoriten löschen" while it
// is a favourite, else "zu Favoriten hinzufügen".
QString FavoritBefehlText(bool favorit);
} // namespace ProgUtilsUI

class QAction;
class QTimer;

// The hint window of menu entries: the hint of the highlighted entry appears after the
// application's hint pause 16 pixels right of and below the pointer and goes after 5 seconds.
class TMenuItemHint : public QLabel {
public:
    explicit TMenuItemHint(QWidget* owner);
    ~TMenuItemHint() override;
    // Hides the current hint; an entry with a hint text is remembered and shown after the pause,
    // any other (or none) is forgotten.
    void DoActivateHint(QAction* menuItem);
    QAction* ActiveMenuItem() const { return FActiveMenuItem; }
    // The hint text of an entry: its status tip.
    static QString Hinweis(const QAction* menuItem);

private:
    void Zeigen();
    void Verbergen();
    QPointer<QAction> FActiveMenuItem;
    QTimer* FShowTimer = nullptr;
    QTimer* FHideTimer = nullptr;
};
