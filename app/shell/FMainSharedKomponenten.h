#pragma once
// Attaches the shell's components (log-in dialog, menu tree, favourites, profiles, status bar,
// error handler, command listener) to the shell window through its hooks.

#include <QtCore/QString>

#include <functional>

class TfmMainShared;
class TMenuebaum;
class TMainStatusBar;
class TEVUDPListener;

namespace FMainSharedKomponenten {
// Fills the shell's hooks and registers the profile class; call once before the shell is created.
void Installieren();
// The in-house administration value of the open client (the client settings supply it); the
// local command listener starts only for the in-house administrations. Unset: it never starts.
void SetEigenverwaltung(std::function<QString()> wert);

// The components of a shell window (null before they were created).
TMenuebaum* Menuebaum(const TfmMainShared& shell);
TMainStatusBar* Statusleiste(const TfmMainShared& shell);
TEVUDPListener* Listener(const TfmMainShared& shell);

// The error handler's decision and action: true when the shell showed the error (it aborted an
// open transaction first); false when it is left to the next handler (then logged in
// no-error-message mode).
bool FehlerBehandeln(std::exception& e);
// The menu tree's visibility and width from and into the main window's own form data; the screen
// width is the shell's screen's unless given.
void MenuebaumAusProfil(TfmMainShared& shell, int bildschirmBreite = -1);
void MenuebaumInsProfil(TfmMainShared& shell);
// Loads (after a client was opened) and saves (before shutdown) the user's profile.
void ProfilLaden(TfmMainShared& shell);
void ProfilSpeichern(TfmMainShared& shell);
} // namespace FMainSharedKomponenten
