#include "app/costtools/KoreBetrag.h"

namespace KoreBetrag {

namespace {

// n / d in raw units of `einheit`, half away from zero.
int64_t teilen(__int128 n, __int128 d, int64_t einheit)
{
    if (d == 0)
        return 0;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    d *= einheit;
    const __int128 a = n < 0 ? -n : n;
    __int128 q = (a + d / 2) / d;
    if (n < 0)
        q = -q;
    return int64_t(q * einheit);
}

} // namespace

Currency Anteil(Currency betrag, Currency zaehler, Currency nenner)
{
    return Currency::FromRaw(teilen(__int128(betrag.Raw()) * zaehler.Raw(), nenner.Raw(), Currency::Scale / 100));
}

Currency Anteil4(Currency betrag, Currency zaehler, Currency nenner)
{
    return Currency::FromRaw(teilen(__int128(betrag.Raw()) * zaehler.Raw(), nenner.Raw(), 1));
}

Currency AufCent(Currency betrag) { return Anteil(betrag, Currency(1), Currency(1)); }

} // namespace KoreBetrag
