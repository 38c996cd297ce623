/*
 * Numbers the goods-receipt movements of a fiscal year month by month. A number is the month times
 * 10000 plus a running number, so the fourth movement in March is 30004; one not yet numbered
 * carries the month's placeholder, here 39999, and 0 leaves it out of the book. The manager keeps
 * the year and builds one item per month; each item finds its status and does its numbering
 * through the record keys. SetBuchungsjahr has to come before Init, and Init again after a
 * numbering run, because numbering does not update the status.
 */
#include "app/invoicing/WareneingangsbuchNummern.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"

#include <climits>

namespace {

// Lowest and highest values for the date and document number parts of a search key, so that a
// search can start before the first or behind the last movement with a given number.
const TDateTime kWebErstesDatum(-693593);
const TDateTime kWebLetztesDatum(2958465);
const QString kWebHoechsteBelegnr(40, QChar(0xFF));

TDateTime webTdt(const QDate& d) { return TDateTime::EncodeDate(d.year(), d.month(), d.day()); }

// Only the number changes: written through the plain record, so that neither the month
// balances are recomputed nor the movement's rule gives a 0 its placeholder back.
void nummerSchreiben(int32_t bewegungID, int32_t nummer)
{
    // Each number has its own transaction, and Nummerieren opens none around the calls: if a later
    // one fails, the numbers written before it stay.
    BeginTransaction();
    try {
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4});
        b.SetKeyID(bewegungID);
        b.GetPB()->Curr();
        if (b.GetPB()->status() != 0)
            throw EValidationViolation(QStringLiteral("Die Kontobewegung %1 existiert nicht mehr.").arg(bewegungID));
        if (b.fWEB_Nummer != nummer) {
            b.fWEB_Nummer = nummer;
            b.GetPB()->Update();
        }
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

// Gives -1 both for no group and for a group whose record is not found.
int32_t warengruppenCode(int32_t id)
{
    if (id == 0)
        return -1;
    TBaseWarengruppe g;
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyID(id);
    g.GetPB()->Curr();
    return g.GetPB()->status() == 0 ? int32_t(g.fCode) : -1;
}

} // namespace

// ---------------------------------------------------------------- one month

void TWebNumItm::Init()
{
    const int32_t m = Monat.month();
    const int32_t y = fParent->Buchungsjahr_ID();
    const int32_t platzhalter = m * 10000 + kWebPlatzhalter;
    TKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    // The month's numbers lie between m * 10000 and the placeholder, so two searches are enough.
    // The lowest number tells whether there are movements at all and whether all of them are still
    // new; the highest tells whether a placeholder is left. With 30001 and 39999 in March the
    // status is wnsEinigeNeu. Movements with number 0 lie below the range and do not count.
    b.SetKeyWareneingangsbuch_Nummer(y, m * 10000, kWebErstesDatum, QString(), 0);
    b.GetPB()->Get(9);
    if (b.GetPB()->status() != 0 || b.fBuchungsjahr_ID != y || b.fWEB_Nummer > platzhalter) {
        Status = wnsKeineBuchung;
        return;
    }
    if (b.fWEB_Nummer == platzhalter) {
        Status = wnsAlleNeu;
        return;
    }
    // Searches backwards from the highest possible key with the placeholder: it lands on a
    // placeholder if there is one, else on a lower number.
    b.SetKeyWareneingangsbuch_Nummer(y, platzhalter, kWebLetztesDatum, kWebHoechsteBelegnr, INT32_MAX);
    b.GetPB()->Get(11);
    Status = b.GetPB()->status() == 0 && b.fBuchungsjahr_ID == y && b.fWEB_Nummer == platzhalter ? wnsEinigeNeu : wnsAlleNummeriert;
}

void TWebNumItm::Nummerieren(bool nurNeue)
{
    const int32_t m = Monat.month();
    const int32_t y = fParent->Buchungsjahr_ID();
    const int32_t platzhalter = m * 10000 + kWebPlatzhalter;
    const QDate erster(Monat.year(), Monat.month(), 1);
    const QDate letzter(Monat.year(), Monat.month(), Monat.daysInMonth());
    const auto zuViele = [&] {
        return EValidationViolation(QStringLiteral("Im Monat %1 sind mehr als %2 Wareneingänge: die weiteren bleiben unnummeriert.")
                                        .arg(erster.toString(QStringLiteral("MM.yyyy")))
                                        .arg(kWebHoechsteNummer));
    };
    TKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    if (nurNeue) {
        // The number after the month's highest one given so far.
        int32_t naechste = 1;
        // Reads the record just below the first placeholder key. If that is 30017, the running
        // number goes on with 18 and the next movement gets 30018. A number of an earlier month,
        // or a date before this month's first day, leaves the count at 1.
        b.SetKeyWareneingangsbuch_Nummer(y, platzhalter, kWebErstesDatum, QString(), 0);
        b.GetPB()->Get(10);
        if (b.GetPB()->status() == 0 && b.fBuchungsjahr_ID == y && b.fWEB_Nummer > m * 10000 && b.LBelegdatum().ToDate() >= erster)
            naechste = b.fWEB_Nummer % 10000 + 1;
        // Each write takes a movement out of the placeholder range, so the search starts anew
        // every time and finds the earliest one left by date and document number. The loop ends
        // when none is left.
        for (;;) {
            b.SetKeyWareneingangsbuch_Nummer(y, platzhalter, kWebErstesDatum, QString(), 0);
            b.GetPB()->Get(9);
            if (b.GetPB()->status() != 0 || b.fBuchungsjahr_ID != y || b.fWEB_Nummer != platzhalter)
                break;
            // Number 9999 would be the placeholder itself and the movement would be numbered
            // again at every run.
            if (naechste > kWebHoechsteNummer)
                throw zuViele();
            nummerSchreiben(b.fID, b.LBelegdatum().ToDate().month() * 10000 + naechste++);
        }
        return;
    }
    // All anew: the month's movements in the book's order (date, number, document number),
    // collected first so that a written number does not move the reading position.
    struct TZeile {
        int32_t id;
        int32_t nummer;
        int32_t warengruppe;
        QDate datum;
    };
    std::vector<TZeile> zeilen;
    b.SetKeyWareneingangsbuch(y, webTdt(erster), 0, QString(), 0);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0; b.GetPB()->Next()) {
        if (b.fBuchungsjahr_ID != y || b.LBelegdatum().ToDate() > letzter)
            break;
        // Movements with 0 are not collected, so one that is set to 0 below is passed over by
        // later runs for as long as it keeps that number.
        if (b.fWEB_Nummer != 0)
            zeilen.push_back({b.fID, b.fWEB_Nummer, b.fWarengruppe_ID, b.LBelegdatum().ToDate()});
    }
    int32_t laufend = 1;
    for (const TZeile& z : zeilen) {
        int32_t neu = 0;
        // The counter advances only for movements that belong in the book, so the numbers have no
        // gaps: if the second of three movements in March is of the excluded group, the results
        // are 30001, 0 and 30002.
        if (warengruppenCode(z.warengruppe) != kWarengruppeOhneBuch) {
            if (laufend > kWebHoechsteNummer)
                throw zuViele();
            neu = z.datum.month() * 10000 + laufend++;
        }
        // A second run over an unchanged month therefore writes nothing.
        if (neu != z.nummer)
            nummerSchreiben(z.id, neu);
    }
}

QString TWebNumItm::StatusAsText() const
{
    switch (Status) {
    case wnsKeineBuchung:
        return QStringLiteral("keine Buchungen");
    case wnsAlleNeu:
        return QStringLiteral("noch nicht nummeriert");
    case wnsEinigeNeu:
        return QStringLiteral("teilweise nummeriert");
    case wnsAlleNummeriert:
        return QStringLiteral("alle nummeriert");
    }
    return QString();
}

// ---------------------------------------------------------------- the manager

TWebNumMgr::TWebNumMgr() = default;
TWebNumMgr::~TWebNumMgr() = default;

// Fills a record of its own from the given one; null leaves the manager without a year, and Init
// then builds an empty list. Items of an earlier Init stay until the next one and would meanwhile
// work with the new year's id.
void TWebNumMgr::SetBuchungsjahr(TBuchungsjahr* jahr)
{
    fJahr.reset();
    if (!jahr)
        return;
    fJahr = std::make_unique<TBuchungsjahr>();
    fJahr->Assign(jahr);
    const QDate von = fJahr->LVon_Datum().ToDate(), bis = fJahr->LBis_Datum().ToDate();
    // Widened to whole months: a year starting on 15 February begins the list at 1 February. The
    // end has to be the last day of its month, because Init takes a month only if its last day is
    // not after Bis_Monat.
    Von_Monat = QDate(von.year(), von.month(), 1);
    Bis_Monat = QDate(bis.year(), bis.month(), bis.daysInMonth());
}

int32_t TWebNumMgr::Buchungsjahr_ID() const { return fJahr ? int32_t(fJahr->fID) : 0; }

void TWebNumMgr::Init()
{
    // This destroys the items, so pointers obtained from Vorschlag or GetItemByDate are invalid
    // afterwards.
    fWebNums.clear();
    if (!fJahr || !Von_Monat.isValid() || !Bis_Monat.isValid())
        return;
    for (QDate m(Von_Monat.year(), Von_Monat.month(), 1); QDate(m.year(), m.month(), m.daysInMonth()) <= Bis_Monat; m = m.addMonths(1)) {
        fWebNums.push_back(std::make_unique<TWebNumItm>(this, m));
        fWebNums.back()->Init();
    }
}

// Prefers the first month with movements still to number, then the last month that is fully
// numbered, then the first month of the list. With January and February numbered and March empty,
// it is February. Null only for an empty list.
TWebNumItm* TWebNumMgr::Vorschlag() const
{
    for (const auto& i : fWebNums)
        if (i->Status == wnsAlleNeu || i->Status == wnsEinigeNeu)
            return i.get();
    for (auto it = fWebNums.rbegin(); it != fWebNums.rend(); ++it)
        if ((*it)->Status == wnsAlleNummeriert)
            return it->get();
    return fWebNums.empty() ? nullptr : fWebNums.front().get();
}

TWebNumItm* TWebNumMgr::GetItemByDate(const QDate& datum) const
{
    for (const auto& i : fWebNums)
        if (i->Monat.year() == datum.year() && i->Monat.month() == datum.month())
            return i.get();
    return nullptr;
}

// Takes whole months, whatever the days of the two dates, and skips months that are not in the
// list. An exception from one month ends the run, with the months before it already numbered.
void TWebNumMgr::Nummerieren(const QDate& von, const QDate& bis, bool nurNeue)
{
    if (!von.isValid() || !bis.isValid())
        return;
    const QDate ende(bis.year(), bis.month(), bis.daysInMonth());
    for (QDate m(von.year(), von.month(), 1); m <= ende; m = m.addMonths(1))
        if (TWebNumItm* i = GetItemByDate(m))
            i->Nummerieren(nurNeue);
}

// One line per month, with the status as the last Init found it.
QString TWebNumMgr::Uebersicht() const
{
    QString text;
    for (const auto& i : fWebNums)
        text += i->Monat.toString(QStringLiteral("MM.yyyy")) + QStringLiteral(" ") + i->StatusAsText() + QStringLiteral("\r\n");
    return text;
}
