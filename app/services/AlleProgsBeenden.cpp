/*
 * Manages exclusive access through the program-user table: a time point on the other users'
 * records announces the shut-down, and an empty one on the caller's own record marks him as its
 * holder. Setting the time and logging users off go through one loop that skips the current user
 * inside a transaction, while clearing covers his record too. The queries combine program users
 * with system users to get names, and the waiting method polls one of them until it finds nobody
 * or runs out of tries.
 */
#include "app/services/AlleProgsBeenden.h"

#include "app/services/Taetigkeit.h"

#include "datamodel/core/DFibu.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/services/InTransaction.h"

#include "base/forms/UiServices.h"
#include "base/forms/WaitProxy.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

// Index of the program-user table over date, time and system-user id.
constexpr int alleProgsKeyZeitpunkt = 1;
// Index of the system-user table over the login name.
constexpr int alleProgsKeyAnmeldename = 1;

// Yields 0 when no program user is loaded. ProgGesperrt stops on that value; the loops just
// compare it with the ids they meet.
int32_t alleProgsAktuellerBenutzer()
{
    return FibuInfo && FibuInfo->PBenutzer() ? int32_t(FibuInfo->PBenutzer()->fSBenutzer_ID) : 0;
}

bool alleProgsGesetzt(TDateTime zeitpunkt) { return double(zeitpunkt) > NullDateTime; }

// Every program user but the current one, in the order of their ids; stores what body changed.
template <class F>
void alleProgsAndereAendern(F body)
{
    const int32_t ich = alleProgsAktuellerBenutzer();
    RunInTransaction([&] {
        DFibuKl::TPBenutzer p;
        p.GetPB()->SetStatusFilter({9});
        for (p.GetPB()->First(); p.GetPB()->status() == 0; p.GetPB()->Next()) {
            if (int32_t(p.fSBenutzer_ID) == ich)
                continue;
            // Only a record that body reports as changed is written back, so AndereAbmelden leaves
            // inactive users untouched.
            if (body(p))
                p.GetPB()->Update();
        }
    });
}

} // namespace

TDateTime TAlleProgsBeenden::ZeitpunktSetzen(int zeitfensterInMinuten)
{
    // Zero is kept and gives the current moment as the time point; only a negative value falls
    // back to the default.
    if (zeitfensterInMinuten < 0)
        zeitfensterInMinuten = StandardZeitfenster;
    const TDateTime jetzt = TDateTime::FromDateTime(UiServices().Now());
    // A day counts as 1.0 in this time type, so 10 minutes add 10 / 1440, about 0.0069.
    const TDateTime zeitpunkt(double(jetzt) + zeitfensterInMinuten / (24.0 * 60.0));
    alleProgsAndereAendern([&](DFibuKl::TPBenutzer& p) {
        p.SZeitpunkt(zeitpunkt);
        return true;
    });
    return zeitpunkt;
}

void TAlleProgsBeenden::ZeitpunktLoeschen()
{
    Assert(DFibuBase::dbFibu != nullptr, QStringLiteral("ZeitpunktLoeschen: Programmdatenbank nicht geöffnet"));
    RunInTransaction([] {
        DFibuKl::TPBenutzer p;
        p.GetPB()->SetStatusFilter({4, 9});
        p.GetPB()->SetKeyNo(alleProgsKeyZeitpunkt);
        // Emptying a time point moves the record to the low end of the index, so the scan starts
        // again from the top each time instead of stepping back from the moved record.
        for (;;) {
            // The index sorts by time, so the last record carries the latest time point; once that
            // one is empty no other is set and the loop ends.
            p.GetPB()->Last();
            if (p.GetPB()->status() != 0 || !alleProgsGesetzt(p.LZeitpunkt()))
                break;
            p.SZeitpunkt(TDateTime(NullDateTime));
            p.GetPB()->Update();
        }
    });
}

bool TAlleProgsBeenden::ProgGesperrt()
{
    const int32_t ich = alleProgsAktuellerBenutzer();
    if (ich == 0)
        return false;
    DFibuKl::TPBenutzer p;
    p.GetPB()->SetStatusFilter({4, 9});
    p.GetPB()->SetKeyNo(alleProgsKeyZeitpunkt);
    p.GetPB()->Last();
    // The time point is compared with the empty value, not with the clock, so one that has passed
    // still counts until it is cleared.
    if (p.GetPB()->status() != 0 || !alleProgsGesetzt(p.LZeitpunkt()))
        return false;
    // The user's own record is looked up in a second object; if it cannot be read the answer is
    // false.
    DFibuKl::TPBenutzer eigener;
    eigener.GetPB()->SetStatusFilter({4});
    eigener.SetKeySBenutzerID(ich);
    eigener.GetPB()->Get(5);
    return eigener.GetPB()->status() == 0 && !alleProgsGesetzt(eigener.LZeitpunkt());
}

int TAlleProgsBeenden::AnzAndereAktiveBenutzer() { return int(AndereAktiveBenutzer().size()); }

std::vector<TAlleProgsAktiverBenutzer> TAlleProgsBeenden::AndereAktiveBenutzer()
{
    const int32_t ich = alleProgsAktuellerBenutzer();
    std::vector<TAlleProgsAktiverBenutzer> liste;
    TSBenutzer s;
    s.GetPB()->SetStatusFilter({9});
    s.GetPB()->SetKeyNo(alleProgsKeyAnmeldename);
    for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next()) {
        if (int32_t(s.fID) == ich)
            continue;
        // Walking the system users gives the login order; each one needs its own lookup here, and
        // a user without a program-user record is left out.
        DFibuKl::TPBenutzer p;
        p.GetPB()->SetStatusFilter({4});
        p.SetKeySBenutzerID(s.fID);
        p.GetPB()->Get(5);
        if (p.GetPB()->status() == 0 && p.LAktiv())
            liste.push_back({int32_t(s.fID), s.LAnmeldename(), s.LName()});
    }
    return liste;
}

void TAlleProgsBeenden::AndereAbmelden()
{
    alleProgsAndereAendern([](DFibuKl::TPBenutzer& p) {
        if (!p.LAktiv())
            return false;
        // Drops the sign of the counter: -3 becomes 3. The value is widened to 64 bits first,
        // since -2147483648 has no positive 32-bit counterpart; it ends up as 2147483647.
        p.fAktivzaehler = int32_t(std::min<int64_t>(std::llabs(int64_t(p.fAktivzaehler)), INT32_MAX));
        return true;
    });
}

bool TAlleProgsBeenden::AktiveBenutzer(QString& benutzerListe, bool nurAbsturz2, bool mitSystemDB)
{
    benutzerListe.clear();
    const int32_t ich = alleProgsAktuellerBenutzer();
    TTaetigkeitsMgr& mgr = GlbTaetigkeitsMgr();
    bool gefunden = false;
    DFibuKl::TPBenutzer p;
    p.GetPB()->SetStatusFilter({9});
    for (p.GetPB()->First(); p.GetPB()->status() == 0; p.GetPB()->Next()) {
        bool aufnehmen = false;
        // This mode makes no comparison with ich, so the current user can be listed as well.
        if (nurAbsturz2)
            aufnehmen = mgr.getLockCount(&p, mitSystemDB) > 0
                        && mgr.BenutzerDetailedInfo(mitSystemDB, &p).contains(QLatin1String("COM:"));
        else
            aufnehmen = int32_t(p.fSBenutzer_ID) != ich && p.LAktiv() && mgr.BenutzerAngemeldet(true, false, &p);
        if (!aufnehmen)
            continue;
        DSystemBase::TBaseSBenutzer* s = p.LSBenutzer();
        // Without a system user there is no name to show; such a record does not count towards the
        // result either.
        if (!s)
            continue;
        benutzerListe += s->LAnmeldename() + QStringLiteral(", ") + s->LName() + QStringLiteral("\r\n");
        gefunden = true;
    }
    return gefunden;
}

void TAlleProgsBeenden::AufAktiveCOMFibusWarten(bool mitSystemDB)
{
    const QString text = QStringLiteral("Warte auf COM-Fibus...");
    WaitStart();
    try {
        WaitInit(0, 10, text);
        QString liste;
        // The query comes before the pause, so nothing is waited for when nobody is found. Steps 0
        // to 10 allow at most 11 * 2.5 = 27.5 s of pauses.
        for (int schritt = 0; schritt <= 10 && AktiveBenutzer(liste, true, mitSystemDB); ++schritt) {
            UiServices().Sleep(2500);
            WaitInfo(schritt, text + QStringLiteral("\r\n") + liste);
        }
    } catch (...) {
        // The wait indicator has to be closed on the error path too, before the error goes on to
        // the caller.
        WaitStop();
        throw;
    }
    WaitStop();
}
