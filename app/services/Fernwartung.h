#pragma once
// The remote-support guest module: fetched into the program folder when the server has a newer
// one, and started only when its content is the one the installation trusts.

#include <QtCore/QString>

namespace Fernwartung {

// The module's file in the program folder.
QString ModulDatei(const QString& programmOrdner);
// The settings in "Bravell.ini" of the program folder, section "Fernwartung": "DownloadURL" (the
// module's address; empty: nothing is fetched), "BrowserURL" (the page the web browser opens) and
// "SHA256" (hex digest of the trusted module; empty: no module is trusted).
QString Einstellung(const QString& programmOrdner, const QString& schluessel);
// The file's SHA-256 equals the trusted digest.
bool ModulVertrauenswuerdig(const QString& datei, const QString& sha256);

// Fetches the module (only when newer) and starts it from the program folder. Whatever the fetch
// did, a trusted module present is started; an untrusted one is named in an error and not run. A
// cancelled fetch is handed on as the silent abort after that. True when the module was started.
bool HerunterladenUndStarten(const QString& programmOrdner);

} // namespace Fernwartung
