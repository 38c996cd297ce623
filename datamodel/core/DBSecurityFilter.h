#pragma once
// Which clients and which user names the logged-in user may see. Two switches of the program's
// ini file (section Config) turn it on: DefaultMandantensperre=1 closes new clients to everybody
// but administrators, Benutzersperre=1 hides other users' names from non-administrators.

#include <QtCore/QString>

#include <cstdint>
#include <functional>

class TSBenutzer;

namespace DBSecurityFilter {

// Where the program's ini file is (the main program sets it from its program folders). Setting it
// forgets the switches read so far. Unset, both switches are off.
void SetProgIniName(std::function<QString()> progIniName);

// While a database check or the client-rights editor runs no client is locked.
void SetDBPruefenLaeuft(bool value);
bool GetDefaultMandantensperre();
bool GetDefaultBenutzerGesperrt();
// The client is locked for the logged-in system user: only a right row that denies it locks;
// without a logged-in user the default lock decides.
bool MandantGesperrt(int32_t mandantCode);
// The user's log-in name and name are hidden from the logged-in user (null: no user at all).
bool SBenutzerGesperrt(const TSBenutzer* user);

} // namespace DBSecurityFilter
