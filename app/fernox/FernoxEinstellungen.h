#pragma once
// The settings of Fernox: "Fernox.ini" beside the program (named after the program file), read
// once at start; the main program's "Bravell.ini" in the same folder for its [COM] class. The
// default log-in's password never stands in the ini file: it comes from the service's
// credential "fernox-passwort" (systemd LoadCredential=) or from the file [default] PasswortDatei
// that only its owner may read.
//
// A class is a program to start: the main program's class id ([COM] CLSID of Bravell.ini,
// default {F856E485-44CB-4A31-8CDF-245C22982263}) is read and shown; the program that class
// starts is [default] Programm of Fernox.ini, else "Bravell" beside Fernox. Fernox's own class
// ([COM] ProgID with CLSID of Fernox.ini, both or neither) gives its name on the session bus.

#include "app/fernox/FibuPool.h"

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>

struct TFernoxEinstellungen {
    QString ProgID;
    QString CLSID;
    QString BusName;
    QString FibuAppClassUID;
    QString Programm;
    int StartSekunden = 180;
    bool NeverClose = true;
    // What could not be read, for the window and the log; the defaults stand for it.
    QStringList Meldungen;
};

inline const QString FernoxStandardCLSID = QStringLiteral("{891A9B59-C92B-472A-BB54-E3C7DD3DAC88}");
inline const QString FibuAppStandardCLSID = QStringLiteral("{F856E485-44CB-4A31-8CDF-245C22982263}");

// The time of day of a setting ("h:mm" or "hh:mm"); invalid when it is none.
QTime FernoxZeit(const QString& text);

// Reads the settings of the program folder into the pool.
TFernoxEinstellungen FernoxEinstellungenLesen(const QString& programmOrdner, const QString& programmName, TFibuPool& pool);

// The window's "Speichern": both times parsed, set and written as typed; raises on a bad time.
void FernoxZeitenSpeichern(const QString& iniDatei, const QString& von, const QString& bis, TFibuPool& pool);
