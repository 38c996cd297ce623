#pragma once
// Shares of amounts as the cost-accounting tools compute them: a × z / n rounded half away from
// zero, to cents or to the four decimals of a fixed-point amount.

#include "base/utils/Rtl.h"

namespace KoreBetrag {

// betrag × zaehler / nenner to cents (0 for nenner 0).
Currency Anteil(Currency betrag, Currency zaehler, Currency nenner);
// The same, held with four decimals.
Currency Anteil4(Currency betrag, Currency zaehler, Currency nenner);
// To cents.
Currency AufCent(Currency betrag);

} // namespace KoreBetrag
