#pragma once
// The German texts of the base library. Each is looked up when used, so a translation
// installed for the context "QKBaseStr" replaces it. Placeholders are %1, %2, ...

#include <QtCore/QString>

QString SDirKannNichtGeloeschtWerden();  // "%1 kann nicht gelöscht werden!"
QString SFileCannotOpen();               // "Datei \"%1\" kann nicht geöffnet werden"
QString SFileCannotCreate();             // "Datei \"%1\" kann nicht erstellt werden"
QString SOSErrorText();                  // "Systemfehler. Code: %1.\r\n%2"
QString SZLibDamaged();                  // "Die komprimierte Datei \"%1\" ist beschädigt (%2)"
