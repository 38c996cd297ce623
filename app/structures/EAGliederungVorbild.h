#pragma once
// The structure editors' template commands: follow another template chosen in the template
// dialog, go back to the template's predecessor, and take over every template change by giving
// up the user's own. Each changes the tree in memory; the editor saves it.

#include <QtCore/QString>

#include <functional>

class TEAGliederungEx;

namespace EAGliederungVorbild {

// Only for a structure that follows a template: the dialog lists the templates derived from the
// current one; the chosen one is merged in (lines it lacks retire). False without choice.
bool AnderesVorbildAuswaehlen(TEAGliederungEx& root, const std::function<void()>& beforeChange = {});
// Back to the current template's predecessor; raises "Vorgänger nicht gefunden!" when the current
// template is not in the store, and "Kein Vorgänger vorhanden!" for a basis, a formula collection
// or a main structure whose template has none (others then follow no template).
bool VorbildZuruecksetzen(TEAGliederungEx& root);
// Clears the user's change marks and moves so that the template's version is taken again whole.
bool AlleAenderungenAufVorbild(TEAGliederungEx& root);
// A new root follows the template of that GUID (none when empty) and is completed; a formula
// collection or form layout keeps only what the template gives.
void InitNewRoot(TEAGliederungEx& root, const QString& guid);

} // namespace EAGliederungVorbild
