#pragma once
// The hook through which a turnover that pays a whole payment run is posted by the run posting.

#include <functional>

class TFibuUmsatz;

// Set by the program's start; unset or answering "not available yet" until the run posting exists.
extern std::function<void(TFibuUmsatz&)> ZahlungsverkehrUmsatzVerbuchen;
