#pragma once
// The program's composition root: the one place where the start installs every hook, service,
// menu command and after-transaction task of the parts that are built, answers those of later
// parts with "not available yet", and creates and registers the main window. main, the command
// line and automation all start through it.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <vector>

class TfmMainShared;

namespace Programm {

// Installs everything once per process; a second call does nothing until Entfernen.
void Installieren();
// Takes back what Installieren set, so a test can start its next case from a bare process.
void Entfernen();
bool Installiert();

// The accounting main window as the start creates it: the application's main form, the action
// manager's main menu.
TfmMainShared* HauptfensterErzeugen();

// The program's main routine (what main calls): installs, then runs the start with its window.
int Main(int argc, char** argv);
// The same start in a process whose application object exists already, with the command line's
// arguments after the program name.
int Starten(const QStringList& argumente);

// "<was> ist in dieser Version noch nicht verfügbar."
QString NichtVerfuegbarText(const QString& was);

// One hook of data model, services or shell as the program leaves it.
struct THook {
    enum TArt {
        // installed with its work
        Verdrahtet,
        // belongs to a later part: installed with an answer that says "not available yet"
        Spaeter,
        // left empty on purpose: the data model's documented behaviour without an owner is the
        // sound one until the later part installs its own (the note says what happens)
        Voreinstellung,
    };
    QString name;
    TArt art = Verdrahtet;
    std::function<bool()> gesetzt;
    // Spaeter: calls the hook and answers the message it gave (empty: none); Voreinstellung: the note.
    std::function<QString()> probe;
    QString notiz;
};
// Every hook the program knows, in the order of the installation. The main-window hooks are set
// only while a main window exists.
std::vector<THook> Verdrahtung();

// The names of every after-transaction task the program registers.
QStringList NachTransaktionsAufgaben();

} // namespace Programm
