#pragma once
// The settings of the regular database check and backup, and their nightly schedule: a systemd
// user timer "veltara-dbcheck.timer" with its service, written into the user's unit folder
// below XDG_CONFIG_HOME. The passwords never go into the units or onto a command line: they lie
// in a credentials file of mode 0600 that the service loads (LoadCredential=).

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class TDBCheckConfig {
public:
    // Settings file "Chesso.ini" in the folder (default: XDG_CONFIG_HOME/veltara).
    explicit TDBCheckConfig(const QString& ordner = QString());

    // The folders and names the schedule uses.
    static QString KonfigOrdner();
    static QString UnitOrdner();
    static QString TimerName() { return QStringLiteral("veltara-dbcheck.timer"); }
    static QString ServiceName() { return QStringLiteral("veltara-dbcheck.service"); }
    QString IniDatei() const { return FOrdner + QStringLiteral("Chesso.ini"); }
    QString ZugangDatei() const { return FOrdner + QStringLiteral("dbcheck-zugang"); }
    // The program the check runs: Bravell beside this program when it exists.
    static QString StandardFIBU();

    void Read();
    // Writes the settings, and the credentials file when a user or password is set.
    void Write();
    // Whether the settings were saved before.
    bool IstGespeichert() const;

    // The program and arguments of one check run as the schedule starts it.
    QString Programm() const { return FIBU; }
    QStringList Argumente() const;

    // Writes the timer and its service (one named pair, replaced on every call) and hands them to
    // the user's service manager; the message the user is shown. The units are written before
    // systemctl is asked, so that a session without a service manager keeps them for later.
    QString ZeitplanAnlegen();
    // Runs one check now, waiting for its end; output receives what the program wrote.
    int JetztPruefen(QString& ausgabe);

    QString FIBU;
    QString CmdLine = QStringLiteral("-FULLCHECK");
    QString Log;
    bool ALLEAbmelden = true;
    bool DBSichern = false;
    QString DBSichernDir;
    QString FIBUUserName;
    QString FIBUUserPassword;
    bool SicherungTag = false;
    bool SicherungWoche = false;
    bool SicherungMonat = false;
    // The evening time of the check.
    QString Uhrzeit = QStringLiteral("21:00:00");

private:
    void zugangSchreiben();
    QString FOrdner;
};

// The main program's menu command: starts Chesso from the program folder with the logged-in
// user's name. The password goes through a file of mode 0600 that Chesso reads and removes at
// once, never onto the command line. Raises Exception when it cannot be started.
void ChessoStarten(const QString& programmOrdner, const QString& benutzer, const QString& passwort);
// Chesso's side: the password of that file, which is removed afterwards.
QString ChessoPasswortLesen(const QString& datei);
