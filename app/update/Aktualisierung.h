#pragma once
// The update wizard as the program's menu command and first start use it: the inputs from the
// installation the program runs in, the wizard shown modally, and its final step.

#include "app/update/UpdateLauf.h"

#include <QtCore/QStringList>

namespace Aktualisierung {

// The inputs for the installation below basisOrdner whose program folder (with Bravell.ini) is
// exeOrdner; mandantOrdner are the folders of the clients.
TUpdateEingaben EingabenDerInstallation(const QString& basisOrdner, const QString& exeOrdner, const QStringList& mandantOrdner);

// Shows the wizard; true when the new version was installed and the program is to end.
bool AssistentZeigen(const TUpdateEingaben& eingaben);

// The unattended update from the installation data in ordner (Setup's "-UPDATE=<folder>"):
// no questions of the wizard's pages, its summary page shows the progress; true when the
// package went to the installer and the program is to end. A refused folder or a failed run
// throws.
bool InstallationVon(const TUpdateEingaben& eingaben, QString ordner);

// The final step at the first start after an update: maintenance lifted, leftovers removed and
// the news shown (without a window when autoClose).
void ErgebnisZeigen(const TUpdateEingaben& eingaben, bool autoClose);

} // namespace Aktualisierung
