/*
 * Answers questions about the length, order and overlap of fiscal years by walking the client's
 * stored years anew on every call. Datum turns both empty forms into an invalid QDate before
 * anything is compared. The public checks differ only in the condition or direction they hand to
 * the two scanning helpers.
 */
#include "app/masterdata/Buchungsjahrregeln.h"

#include "datamodel/layouts/DMandantBase.h"

#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"

#include <functional>

namespace BJRegeln {

bool Leer(TDateTime d) { return d.Value() == 0.0 || d.Value() == NullDateTime; }

QDate Datum(TDateTime d) { return Leer(d) ? QDate() : d.ToDate(); }

bool LaengeErlaubt(const QDate& von, const QDate& bis)
{
    // Whole years between the two days, borrowing as a calendar difference does.
    int jahre = bis.year() - von.year();
    int monate = bis.month() - von.month();
    // 15.03.2024 to 14.03.2025 starts as 1 year and 0 months; the earlier day makes it -1 months,
    // which takes the year back to 0, so it passes. Ending on 15.03.2025 it stays at 1 and is
    // refused.
    if (bis.day() < von.day())
        --monate;
    if (monate < 0)
        --jahre;
    return von <= bis && jahre == 0;
}

namespace {

// True when pruefen holds for any stored year other than ausserID.
bool bjRegelnIrgendeins(int32_t ausserID, const std::function<bool(const QDate&, const QDate&)>& pruefen)
{
    TBaseBuchungsjahr r;
    r.GetPB()->SetStatusFilter({9});
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        if (r.fID != ausserID && pruefen(Datum(r.LVon_Datum()), Datum(r.LBis_Datum())))
            return true;
    return false;
}

} // namespace

namespace {

int32_t bjRegelnRand(bool letztes)
{
    int32_t id = 0;
    QDate rand;
    TBaseBuchungsjahr r;
    r.GetPB()->SetStatusFilter({9});
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next()) {
        const QDate bis = Datum(r.LBis_Datum());
        // An id of 0 means no year taken yet, so the first sets rand; on equal end dates the one
        // read first stays.
        if (id == 0 || (letztes ? bis > rand : bis < rand)) {
            id = r.fID;
            rand = bis;
        }
    }
    return id;
}

} // namespace

int32_t LetztesJahrID() { return bjRegelnRand(true); }
int32_t AeltestesJahrID() { return bjRegelnRand(false); }

bool AnderesJahrEndetVor(const QDate& von, int32_t ausserID)
{
    return bjRegelnIrgendeins(ausserID, [&](const QDate&, const QDate& bis) { return bis < von; });
}

bool AnderesJahrEndetNach(const QDate& bis, int32_t ausserID)
{
    return bjRegelnIrgendeins(ausserID, [&](const QDate&, const QDate& b) { return b > bis; });
}

bool UeberschneidetAnderes(const QDate& von, const QDate& bis, int32_t ausserID)
{
    return bjRegelnIrgendeins(ausserID, [&](const QDate& v, const QDate& b) { return v <= bis && b >= von; });
}

} // namespace BJRegeln
