#pragma once
// The places where the windows and programs that the shell's database runs need attach: the
// repair program, the company dialog, the standard-data import and the per-client standard
// configurations. Unset, each says that it is not there; none pretends to have worked.

#include <QtCore/QString>

#include <functional>

struct TDatenbankenHooks {
    // Shows an error of the update state the way the repair program does.
    std::function<void(const QString& titel, const QString& text)> RepairMeldung;
    // Starts the repair program with the program's own command line.
    std::function<void()> RepairStarten;
    // The company dialog for company 0 in the mode; answers the dialog result.
    std::function<int(int modus)> FirmaDialog;
    // The standard export/import configurations and the standard data of a new client.
    std::function<void()> StandardDatenImportieren;
    // After a client opened in a run over all clients: its standard configurations and forms.
    std::function<void(bool leereFormulareLoeschen)> MandantAbgleichen;
    // The update's final step, after the first start of a new version finished its update.
    std::function<void()> UpdateAbgeschlossen;
};
TDatenbankenHooks& DatenbankenHooks();

namespace FMainSharedDatenbanken {
// The questions of an unfinished update; product is the program's product name.
QString FrageKonvertierungGescheitert(const QString& product);
QString FrageUrsprungszustand(const QString& product, const QString& zeitpunkt, bool reparierbar);
} // namespace FMainSharedDatenbanken
