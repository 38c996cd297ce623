#pragma once
// The fiscal year each user works in: reading the client's fiscal years youngest first, the
// user's current year kept in his client user record, the change that every open window may
// refuse, the texts of the fiscal-year bar and quick actions, and the euro set-up of a new client.

#include "base/utils/Rtl.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>

#include <climits>
#include <cstdint>
#include <functional>

class QAction;
class QWidget;

namespace FMainFibuBJ {

// Sent to every window before (may it change? an answer of 2 refuses) and after the change;
// wParam carries the previous fiscal year's id.
inline constexpr int WM_BJWECHSELANFRAGE = 4096;
inline constexpr int WM_BJGEWECHSELT = 4097;
inline constexpr int BJWechselVerweigert = 2;

struct TBJ {
    int32_t ID = 0;
    QDate Von;
    QDate Bis;
};

// The client's fiscal years, youngest (latest end date) first; at most max of them.
QList<TBJ> Buchungsjahre(int max = INT_MAX);
TBJ Buchungsjahr(int32_t id);
// "DD.MM.YYYY - DD.MM.YYYY".
QString VonBisText(const TBJ& bj);
// The bar: the year alone for a calendar year, else both dates; " in " + currency unless euro;
// " EA" for a cash-basis client.
QString BalkenText(const TBJ& bj, const QString& waehrung, bool einAus);

// Captions and visibility of the quick actions for the youngest, previous and pre-previous year.
void ReInitBJWechselActions(QAction* juengstes, QAction* vorjahr, QAction* vorVorjahr);

// The user's fiscal year: the one his client user record names; when none, the youngest is
// written into the record. 0 when the client has no fiscal year.
int32_t checkAktBuchungsjahr(int32_t sbenutzerId);

// Asks every window whether the year may change (a window closing meanwhile restarts the round);
// when none refused, tells every window. Returns whether the change may go on.
bool BJWechselAnfragen(const QList<QWidget*>& fenster, int32_t vorher);

// Makes neu the user's fiscal year unless a window refuses ("Buchungsjahr konnte nicht
// gewechselt werden!" then, and the previous year stays). Choosing the current year asks nobody.
// `gesetzt` takes the year as the program's current one each time the user's record names it
// (the new year before the windows are asked, the previous one again after a refusal), so the
// windows read the year they are told of.
bool ChangeBJTo(int32_t sbenutzerId, int32_t neu, const QList<QWidget*>& fenster,
                const std::function<void(int32_t)>& gesetzt = {});

// A cash-basis takeover without fiscal years starts with the calendar year of heute.
int32_t KalenderjahrAnlegen(const QDate& heute);

// The fiscal-year dialog and editor come with the fiscal-year windows; unset, their commands
// say that they are not available yet.
struct TBuchungsjahrDialoge {
    // New year (id 0, with the from-date and budget option preset), or the document-date lock of
    // year id; answers whether it ended with OK.
    std::function<bool(int32_t id, QDate vonDatum, bool koreBudgetNeu, bool belegdatumssperre)> Dialog;
    std::function<void()> Editor;
};
TBuchungsjahrDialoge& BuchungsjahrDialoge();

// A new client gets the euro (when it has no currency at all) and the profit centre "01".
void EuroInit();

// The date edits' reference for a short date: the current fiscal year from and to, and the day
// a date typed without its year belongs to (in the year, near today). False without a year.
bool GlbRefDate(TDateTime& vonDatum, TDateTime& bezugsDatum, TDateTime& bisDatum);

} // namespace FMainFibuBJ
