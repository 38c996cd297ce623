#pragma once
// A fiscal-year lookup edit of the asset windows: it shows the chosen year as its two dates,
// opens the fiscal-year list (F4, or leaving it with another text) at a start year, offers only
// the years a filter lets through, and hands on the year chosen there.

#include "base/records/SSMkAcc.h"

#include <functional>
#include <memory>

class TBaseBuchungsjahr;
class TBuchungsjahr;
class TFormBase;
class TMkSpeedEdit;

namespace AfaFenster {

struct TJahrFeld {
    // The end date of the year the list opens at.
    std::function<TDateTime()> startBis;
    // Whether the list offers a year; all without one.
    std::function<bool(const TBaseBuchungsjahr&)> filter;
    // The year chosen in the list; after the list closes without a choice, nothing is handed on.
    std::function<void(std::unique_ptr<TBuchungsjahr>)> gewaehlt;
    // The year the edit shows, to tell a typed text from it.
    std::function<TBuchungsjahr*()> gezeigt;
};

void JahrFeldEinrichten(TFormBase* form, TMkSpeedEdit* edit, TJahrFeld feld);
// Shows the year's dates in the edit (empty without a year).
void JahrZeigen(TMkSpeedEdit* edit, TBuchungsjahr* bj);
// The year with the end date, or none.
std::unique_ptr<TBuchungsjahr> JahrZuBis(TDateTime bis);

} // namespace AfaFenster
