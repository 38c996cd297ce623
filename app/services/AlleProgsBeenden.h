#pragma once
// Exclusive access: the user who needs the databases to himself puts a time point on every other
// program user's record; their running programs end by it and no log-on of theirs succeeds before
// it passes. The user holding exclusive access keeps his own time point empty.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <cstdint>
#include <vector>

// One other user whose active counter says he works.
struct TAlleProgsAktiverBenutzer {
    int32_t id = 0;
    QString anmeldename;
    QString name;
};

class TAlleProgsBeenden {
public:
    // The lock window used when a caller gives a negative one.
    static constexpr int StandardZeitfenster = 10;

    // Sets now + minutes on every program user but the current one, in one transaction.
    static TDateTime ZeitpunktSetzen(int zeitfensterInMinuten);
    // Empties every time point that is set, in one transaction.
    static void ZeitpunktLoeschen();
    // The current user holds exclusive access: some time point is set, his own is empty.
    static bool ProgGesperrt();
    static int AnzAndereAktiveBenutzer();
    // The other active users in the order of their login names.
    static std::vector<TAlleProgsAktiverBenutzer> AndereAktiveBenutzer();
    // Marks every other user still active as logged off, in one transaction; their programs
    // end by the time point.
    static void AndereAbmelden();
    // Other users still working, one "login, name" line each. nurAbsturz2 lists only users with
    // automation logons this process does not hold in the program-wide (mitSystemDB) or client
    // database; otherwise active users with a live program-wide logon.
    static bool AktiveBenutzer(QString& benutzerListe, bool nurAbsturz2, bool mitSystemDB);
    // Waits under the wait indicator while automation instances run, giving up silently after
    // the eleventh pause of 2.5 s.
    static void AufAktiveCOMFibusWarten(bool mitSystemDB);
};
