#pragma once
// Why a client on a database server does not replicate: its bookings and the replication
// database could not be committed together there.

#include <QtCore/QString>

inline QString ServerText()
{
    return QStringLiteral("Die Replikation ist für einen Mandanten auf einem Datenbankserver nicht verfügbar: Buchungen "
                          "und ihre Replikationsdateien können dort nicht gemeinsam gespeichert werden. Der Mandant wird "
                          "ohne Replikation geöffnet.");
}
