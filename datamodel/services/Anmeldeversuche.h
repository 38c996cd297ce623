#pragma once
// Wrong passwords in a row per log-in name, kept in the system database (table SAnmeldeversuch)
// so that they count across starts and across every process of the installation. A try of a
// name waits for its turn: until the wait its earlier wrong tries earned is over, and until a
// try of the same name in another process has been decided. Every refusal goes to the program's
// protocol with time and workstation.

#include <QtCore/QString>

#include <functional>

namespace Anmeldeversuche {

// The wait after the given number of wrong passwords in a row (1 s, doubling up to 30 s), in
// milliseconds.
int Wartezeit(int fehlversuche);

// Waits that long (a window keeps painting); tests replace it.
std::function<void(int ms)>& Warten();

// The clock of the tries, milliseconds since 1970 (shared by the processes); tests replace it.
std::function<qint64()>& Uhr();

// The workstation as the protocol names it: computer and operating-system user.
QString Arbeitsplatz();

// One try of anmeldename: waits for its turn, then asks pruefen whether the password passes. A
// wrong one counts and is written to the protocol with was (how the try came: "Anmeldedialog",
// "Kommandozeile" ...); a right one clears the count. Returns pruefen's answer; an error of
// pruefen counts as no try and reaches the caller.
bool Versuch(const QString& anmeldename, const QString& was, const std::function<bool()>& pruefen);

// The wrong passwords in a row stored for the name (0 without a system database).
int Fehlversuche(const QString& anmeldename);

// Writes a refused access to the program's protocol and its global log: the time, the
// workstation and the text.
void Abgewiesen(const QString& text);

} // namespace Anmeldeversuche
