#pragma once
// The archive browser's settings per user: "Belvu.ini" in the user's configuration folder, read
// once on the first access and written back when the program ends.

#include <QtCore/QRect>
#include <QtCore/QString>

class TBelvuConfiguration {
public:
    // The process-wide instance, created on first use.
    static TBelvuConfiguration& Instance();
    // Writes the process-wide instance back and frees it (program end).
    static void Freigeben();

    // The default file: "Belvu.ini" below the user's configuration folder.
    static QString DefaultIniPfad();
    // The user's data folder of the program (log, web profile).
    static QString DatenOrdner();
    // The user the sections and the log are named after; "_" when no name can be read.
    static QString BenutzerName();
    static QString GeneralSection();
    static QString UserSection(const QString& user);

    TBelvuConfiguration(const QString& iniPfad, const QString& user);

    const QString& IniPfad() const { return fIniPfad; }
    bool Logging();
    bool ShowWaitAlways();
    bool KeyHook();
    // Left, Top, Right and Bottom of the window.
    QRect Rechteck();
    void SetRechteck(const QRect& r);
    bool Maximized();
    void SetMaximized(bool v);
    bool DymoToScreen();
    void SetDymoToScreen(bool v);
    QString DymoPrinter();
    void SetDymoPrinter(const QString& v);
    // The ini file did not exist when it was read.
    bool ErstStart();

    // Writes the window rectangle, "Maximized", "DymoToScreen" and "DymoPrinter" to the user section.
    void Schreiben();

private:
    void Lesen();

    QString fIniPfad;
    QString fUser;
    bool fGelesen = false;
    bool fErstStart = false;
    bool fLogging = false;
    bool fShowWaitAlways = false;
    bool fKeyHook = true;
    QRect fRechteck;
    bool fMaximized = false;
    bool fDymoToScreen = false;
    QString fDymoPrinter;
};
