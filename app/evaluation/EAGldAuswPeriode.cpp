/*
 * Turns a column's relative time settings into a start and an end date, and a pair of dates into
 * its printed label. With fiscal years, the reference date is looked up in the list of years, the
 * column's year shift is applied there and both ends are counted from anchors in the year reached;
 * without them the same counting runs on calendar years. Both ways then widen to whole quarters
 * where asked and meet in one clipping step at the end. Invalid dates pass through the small
 * helpers unchanged, so a missing input ends as an invalid date and not as a wrong one.
 */
#include "app/evaluation/EAGldAuswPeriode.h"

#include "base/utils/Rtl.h"

#include <cstdlib>

namespace {

QDate ersterTag(const QDate& d) { return d.isValid() ? QDate(d.year(), d.month(), 1) : QDate(); }
QDate letzterTag(const QDate& d) { return d.isValid() ? QDate(d.year(), d.month(), d.daysInMonth()) : QDate(); }
QDate plusMonate(const QDate& d, int n) { return d.isValid() ? d.addMonths(n) : QDate(); }
// A running month number whose differences count months across year ends: February 2024 is 24290
// and November 2023 is 24287, so they lie 3 months apart.
int monatsIndex(const QDate& d) { return d.year() * 12 + d.month(); }

// The first day of a calendar month; a month outside 1..12 is the date error of the run-time
// library, not a silently invalid date.
QDate kalenderMonat(int jahr, int monat) { return TDateTime::EncodeDate(jahr, monat, 1).ToDate(); }

// Looks up fiscal years by index, with -1 for no year. The list is held by reference and must
// outlive the object; relMonat and at check no index, so a caller rules out -1 first.
class TJahre {
public:
    explicit TJahre(const std::vector<TEAGldAuswBJ>& j) : fJahre(j) { }
    int suche(const QDate& d) const
    {
        if (!d.isValid())
            return -1;
        for (size_t i = 0; i < fJahre.size(); ++i)
            if (d >= fJahre[i].von && d <= fJahre[i].bis)
                return int(i);
        return -1;
    }
    // Month of the date within its fiscal year, counted from 1.
    int relMonat(int bj, const QDate& d) const { return monatsIndex(d) - monatsIndex(fJahre[size_t(bj)].von) + 1; }
    // Steps through list positions, not calendar years, so a short fiscal year counts as one full
    // step. This needs the list in ascending order; running off either end gives -1.
    int schritt(int bj, int n) const
    {
        if (bj < 0)
            return -1;
        const int z = bj + n;
        return z < 0 || z >= int(fJahre.size()) ? -1 : z;
    }
    const TEAGldAuswBJ& at(int bj) const { return fJahre[size_t(bj)]; }
    // Quarters are counted from the start of the fiscal year. In a year starting 1 July 2023, 15
    // November is month 5, block (5 - 1) / 3 = 1, hence 1 October to 31 December. A date outside
    // the year gives an invalid date, which the caller fills in from the other end.
    QDate quartal(int bj, const QDate& d, bool anfang) const
    {
        if (bj < 0 || !d.isValid() || d < at(bj).von || d > at(bj).bis)
            return {};
        const int block = (relMonat(bj, d) - 1) / 3;
        const QDate a = at(bj).von.addMonths(block * 3);
        const QDate beginn(a.year(), a.month(), 1);
        return anfang ? beginn : letzterTag(beginn.addMonths(2));
    }

private:
    const std::vector<TEAGldAuswBJ>& fJahre;
};

// A date moved by relJahr fiscal years. bj is the item of the reference date; for a to-date it
// follows to the reached year (none when the years run out).
QDate verschiebeBJ(const TJahre& jahre, const QDate& datum, int relJahr, bool vorjahrRelJahresanf, bool istVon,
                   const TEAGldAuswPeriodenRahmen& r, int& bj)
{
    if (relJahr == 0 || bj < 0 || !datum.isValid())
        return datum;
    const int ziel = jahre.schritt(bj, relJahr);
    if (ziel < 0) {
        if (!istVon)
            bj = -1;
        return {};
    }
    QDate ergebnis;
    const TEAGldAuswBJ& z = jahre.at(ziel);
    // Keeps the position within the fiscal year rather than the calendar month: March in a year
    // from January is month 3, and in a target year from July that becomes September.
    if (vorjahrRelJahresanf) {
        const int eigenesBJ = jahre.suche(datum);
        if (istVon) {
            const int m = r.vonDatum.isValid() ? monatsIndex(datum) - monatsIndex(r.vonDatum) : 0;
            const int R = eigenesBJ >= 0 ? jahre.relMonat(eigenesBJ, datum) : 1;
            ergebnis = ersterTag(z.von.addMonths(R - m - 1));
        } else {
            const int R = jahre.relMonat(bj, r.aktuell);
            ergebnis = letzterTag(z.von.addMonths(R - 1));
        }
    } else {
        // The same calendar month is tried in the year the target begins and then in the year it
        // ends. For a target from July 2022 to June 2023, March 2022 lies outside and March 2023
        // fits. A month in neither falls back to a plain shift by calendar years.
        const QDate a(z.von.year(), datum.month(), 1);
        const QDate e(z.bis.year(), datum.month(), 1);
        if (letzterTag(a) >= z.von && letzterTag(a) <= z.bis)
            ergebnis = letzterTag(a);
        else if (letzterTag(e) >= z.von && letzterTag(e) <= z.bis)
            ergebnis = letzterTag(e);
        else
            ergebnis = datum.addYears(relJahr);
    }
    if (!istVon)
        bj = ziel;
    return ergebnis;
}

} // namespace

std::pair<QDate, QDate> EAGldAuswSpaltenPeriode(const TEAGldAuswSpaltenZeit& s, const TEAGldAuswPeriodenRahmen& r)
{
    const int step = s.quartalsweise ? 3 : 1;
    QDate von, bis, cap, fensterVon, fensterBis;
    if (r.nachBuchungsjahr) {
        const TJahre jahre(r.jahre);
        int bj = jahre.suche(r.aktuell);
        const int bj0 = bj;
        QDate bisRef = r.aktuell, vonRef = r.vonDatum;
        // A quarterly column without the year-start rule is not shifted here: its quarters are
        // first formed in the reference year, and the finished dates move by relJahr further down.
        if (!s.quartalsweise || s.vorjahrRelJahresanf) {
            bisRef = verschiebeBJ(jahre, r.aktuell, s.relJahr, s.vorjahrRelJahresanf, false, r, bj);
            if (r.vonDatumOffen) {
                // The to-date has already moved bj, so the from-date starts from a copy of the
                // original index; otherwise the shift would count twice.
                int b = bj0;
                vonRef = verschiebeBJ(jahre, r.vonDatum, s.relJahr, s.vorjahrRelJahresanf, true, r, b);
            } else {
                vonRef = bj >= 0 ? jahre.at(bj).von : QDate();
            }
        }
        if (bj < 0)
            return {};
        const auto grenze = [&](TEAGliederungSpalteZeit modus, int rel) {
            switch (modus) {
            case easRelMonat1: return plusMonate(jahre.at(bj).von, rel * step);
            case easRelJaenner: return QDate(jahre.at(bj).bis.year(), 1, 1).addMonths(rel * step);
            case easRelVonMonat: return plusMonate(vonRef, rel * step);
            case easRelBisMonat:
            default: return plusMonate(bisRef, rel * step);
            }
        };
        von = ersterTag(grenze(s.modusVon, s.relMonatVon));
        bis = grenze(s.modusBis, s.relMonatBis);
        // The column's real end survives as cap while bis is pulled down to the month or quarter
        // of von. Cap later lowers the end of the window, so a single period that starts behind
        // the column's own end comes out empty.
        if (s.nurEinQuartalBzwMonat) {
            cap = letzterTag(plusMonate(bis, s.quartalsweise ? 2 : 0));
            bis = von;
        }
        bis = letzterTag(bis);
        if (s.quartalsweise) {
            von = jahre.quartal(bj, von, true);
            bis = jahre.quartal(bj, bis, false);
            if (von.isValid() && !bis.isValid())
                bis = letzterTag(von.addMonths(2));
            else if (!von.isValid() && bis.isValid())
                von = ersterTag(bis.addMonths(-2));
            if (von.isValid() && bis.isValid() && !s.vorjahrRelJahresanf && s.relJahr != 0) {
                von = von.addYears(s.relJahr);
                bis = letzterTag(bis.addYears(s.relJahr));
                if (cap.isValid())
                    cap = letzterTag(cap.addYears(s.relJahr));
                // The window below is taken from bj, so the index has to follow the dates just
                // moved; a year missing from the list means no period.
                bj = jahre.schritt(bj, s.relJahr);
                if (bj < 0)
                    return {};
            }
        }
        fensterVon = jahre.at(bj).von;
        fensterBis = jahre.at(bj).bis;
    } else {
        const QDate bisRef = r.aktuell.addYears(s.relJahr);
        const QDate vonRef = r.vonDatum.isValid() ? r.vonDatum.addYears(s.relJahr) : QDate();
        const auto grenze = [&](TEAGliederungSpalteZeit modus, int rel) {
            switch (modus) {
            case easRelMonat1:
            case easRelJaenner: return kalenderMonat(bisRef.year(), rel * step + 1);
            case easRelVonMonat: return ersterTag(plusMonate(vonRef, rel * step));
            case easRelBisMonat:
            default: return ersterTag(plusMonate(bisRef, rel * step));
            }
        };
        von = grenze(s.modusVon, s.relMonatVon);
        bis = grenze(s.modusBis, s.relMonatBis);
        if (s.nurEinQuartalBzwMonat) {
            cap = letzterTag(plusMonate(bis, s.quartalsweise ? 2 : 0));
            bis = von;
        }
        bis = letzterTag(bis);
        fensterVon = QDate(bisRef.year(), 1, 1);
        fensterBis = QDate(bisRef.year(), 12, 31);
        if (s.quartalsweise) {
            if (von.isValid())
                von = QDate(von.year(), (von.month() - 1) / 3 * 3 + 1, 1);
            if (bis.isValid())
                bis = letzterTag(QDate(bis.year(), (bis.month() - 1) / 3 * 3 + 3, 1));
        }
    }
    if (cap.isValid() && cap < fensterBis)
        fensterBis = cap;
    if (!von.isValid() || !bis.isValid())
        return {von, bis};
    // Such a column returns before the window is applied, so neither the year's limits nor cap cut
    // it.
    if (s.zeitAusserhalbJahr)
        return von > bis ? std::pair<QDate, QDate>() : std::pair(von, bis);
    // Clips to the window if the two overlap at all: November 2023 to January 2024 in calendar
    // year 2024 leaves 1 to 31 January 2024.
    if (von <= bis && von <= fensterBis && bis >= fensterVon)
        return {std::max(von, fensterVon), std::min(bis, fensterBis)};
    return {};
}

QString EAGldAuswPeriodenText(const QDate& von, const QDate& bis)
{
    if (!von.isValid() || !bis.isValid())
        return {};
    if (von.year() == bis.year()) {
        const QString anfang = von.month() != bis.month() ? QStringLiteral("%1.-").arg(von.month()) : QString();
        return anfang + QStringLiteral("%1.%2").arg(bis.month()).arg(bis.year());
    }
    return QStringLiteral("%1.%2-%3.%4")
        .arg(von.month())
        .arg(von.year() % 100, 2, 10, QChar(u'0'))
        .arg(bis.month())
        .arg(bis.year() % 100, 2, 10, QChar(u'0'));
}
