#pragma once
// The set-up program of the installation medium. A running main program of the same user is
// asked to update itself, and the set-up ends whatever it answers. Otherwise the medium's signed
// program package is compared with the installed one: a new installation or an older one hands
// the checked package to the system's package installer; an installation that updates itself is
// started with "-UPDATE" (and the medium's folder from the second self-updating version on).

#include "base/utils/VersionUtils.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

// The base folder of a set-up program file: its folder, "/DudIvar/Veltara/RADare" replaced by
// "/" (the medium's program folder works from the medium's root); ends with '/'.
QString SetupBasisOrdner(const QString& programmDatei);

// What a running main program answered the update request.
enum class TSetupAntwort {
    KeinProgramm,        // none runs
    AssistentGestartet,  // it was idle and opens its own update wizard
    ModalOffen,          // it has a modal window open and came to the front
    KeineMitarbeit,      // it runs and does not cooperate (or did not answer in time)
};
// Asks the main program hauptProgramm of user benutzer through its single-instance socket
// (5,000 ms at most).
TSetupAntwort SetupProgrammFragen(const QString& hauptProgramm, const QString& benutzer);
// The information the set-up shows for the answer; empty when it shows none.
QString SetupAntwortText(TSetupAntwort antwort);

// The version of the installed program package, 0 when it is not installed.
VersionUtils::TVersion SetupInstallierteVersion();

struct TSetupUmgebung {
    QString basisOrdner;    // the medium (SetupBasisOrdner)
    // The set-up's own settings beside it: the release key and the install command of the
    // update ("[Aktualisierung]"), their defaults when missing.
    QString iniDatei;
    QString hauptProgramm;  // the installed main program file
    QString benutzer;
    VersionUtils::TVersion installiert;
    QString werkzeugOrdner; // where the package's private copy is made
};

enum class TSetupErgebnis { Beendet, AnProgrammUebergeben, Installiert };

// The whole run; questions answered No end it with EAbort, errors raise with their text.
TSetupErgebnis SetupAusfuehren(const TSetupUmgebung& u);
