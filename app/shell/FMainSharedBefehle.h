#pragma once
// The shell's own commands: window and clipboard commands, the exit command, the plug-in
// configuration and status, the table attributes (administrators only), the colour marks of the
// bar buttons, the logo's hit area and the exit code of a failed command-line task.

#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtGui/QColor>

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

// The colour of a colour mark 0 to 4 of the context menus; invalid for any other index.
QColor MarkenFarbe(int index);
// The button's frame in its mark's colour: one pixel inside the button rectangle; empty without
// a mark.
QRect MarkenRahmen(const QRect& button, int index);

// Whether a client-area point hits the maker logo in its lower left corner. treeWidth is the
// width of the visible menu tree plus its splitter (0 while hidden), panelHeights the heights of
// the visible main-menu and menu panels.
bool LogoGetroffen(int x, int y, QSize logo, int clientHeight, int treeWidth, int panelHeights);

// The exit code of a command-line task that failed with e: the run's code when set, 1 for an
// abort, 2 for a validation error, 32767 for anything else.
int ExitCodeFuerFehler(const std::exception& e);
} // namespace FMainSharedBefehle
