#pragma once
// The shell's own commands: window and clipboard commands, the exit command, the plug-in
// configuration and status, the table attributes (administrators only) and the exit code of a
// failed command-line task.

#include <QtCore/QString>

#include <exception>

class QAction;
class TfmMainShared;

namespace FMainSharedBefehle {
// Creates the commands as actions of the shell window (named acArrange, acCascade, acBeenden,
// acCopy, acCut, acDBMerkmale, acErweiterungsmoduleKonfigurieren, acErweiterungsmoduleStatus).
void Anlegen(TfmMainShared& shell);
QAction* Befehl(const TfmMainShared& shell, const char* name);
// Enables the administrators' commands for the logged-in user.
void AktionenFreigeben(TfmMainShared& shell, bool administrator);

// The exit code of a command-line task that failed with e: the run's code when set, 1 for an
// abort, 2 for a validation error, 32767 for anything else.
int ExitCodeFuerFehler(const std::exception& e);
} // namespace FMainSharedBefehle
