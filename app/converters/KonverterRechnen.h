#pragma once
// Arithmetic of the accounting and payroll converters: shares and VAT to the cent, computed
// exactly on the four-decimal raw values (no intermediate rounding), halves away from zero.

#include "base/utils/Rtl.h"

namespace KonverterRechnen {
// betrag * zaehler / nenner, rounded to two decimals, halves away from zero; nenner must not be 0.
inline Currency Anteil(Currency betrag, Currency zaehler, Currency nenner)
{
    const __int128 n = __int128(betrag.Raw()) * zaehler.Raw();
    // The result in cents: raw units carry four decimals, so the cent is 100 raw units.
    const __int128 d = __int128(nenner.Raw()) * 100;
    const bool negativ = (n < 0) != (d < 0);
    const __int128 an = n < 0 ? -n : n, ad = d < 0 ? -d : d;
    __int128 cent = (an * 2 + ad) / (ad * 2);
    if (negativ)
        cent = -cent;
    return Currency::FromRaw(int64_t(cent * 100));
}
// The VAT a net amount carries at satz percent.
inline Currency SteuerAufNetto(Currency netto, Currency satz) { return Anteil(netto, satz, Currency(100)); }
// The VAT contained in a gross amount at satz percent (0 for a rate of -100).
inline Currency SteuerInBrutto(Currency brutto, Currency satz)
{
    return satz == Currency(-100) ? Currency() : Anteil(brutto, satz, Currency(100) + satz);
}
} // namespace KonverterRechnen
