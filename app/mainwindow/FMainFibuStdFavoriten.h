#pragma once
// The everyday commands a client's favourites bar starts with, set up once per client.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

namespace FMainFibuStdFavoriten {

// Component names of the standard entries, in the order they are added.
const QStringList& StandardEintraege();

// Where the client keeps whether its standard favourites were set up (the client setting
// ToolbarInit_FMain); Markieren sets it in its own transaction.
struct TToolbarInitFlag {
    std::function<bool()> Gesetzt;
    std::function<void()> Markieren;
};
// The flag of the open client; the settings record installs it. Without one nothing is set up,
// so no client gets its standard favourites twice.
void SetToolbarInitFlag(TToolbarInitFlag flag);

// When the open client has not set up its standard favourites yet: each standard entry that is not
// a client favourite yet is toggled on through the main window, then the flag is set. Returns
// whether the set-up ran.
bool StandardFavoritenEinrichten();

} // namespace FMainFibuStdFavoriten
