/*
 * Computes shares in 128-bit integers, so the product of two raw amounts cannot overflow before
 * the division, and splits or converts amounts with the currencies of the client's record. Without
 * client data the conversions fall back to the amounts they were given and the name to an empty
 * string.
 */
#include "app/costtools/KoreBetrag.h"

#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsBank.h"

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
    // Dividing by the unit as well makes q a count of units: 1.00 × 1 / 3 to cents has n =
    // 100000000 and d = 30000 × 100, so q is 33 and the result 3300, which is 0.33.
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

Currency Alternativ(Currency inland)
{
    const TWaehrungDaten* heim = mandantInland ? mandantInland->Waehrung_Inland() : nullptr;
    const TWaehrungDaten* alt = mandantInland ? mandantInland->Waehrung_Alternativ() : nullptr;
    return heim && alt ? WaehrungUmrechnenAnkauf(inland, heim, alt) : inland;
}

Teile heimTeile(Currency inland, Currency alternativ)
{
    if (!mandantInland || !mandantInland->Waehrung_Inland())
        return {inland, alternativ, inland};
    const TWaehrungDaten* alt = mandantInland->Waehrung_Alternativ();
    // With one system currency both views are the same amount.
    if (!alt || alt->ID == mandantInland->Waehrung_Inland()->ID) {
        // A side left at 0 takes the other's value, so a caller may give just one.
        if (alternativ == Currency())
            alternativ = inland;
        if (inland == Currency())
            inland = alternativ;
    }
    // This record serves as a calculator and is not stored: SchreibeBetrag fills its three parts,
    // which are read back below.
    TKoreBewegung k;
    k.Init();
    k.fWaehrung_1_ID = mandantInland->Waehrung_Inland()->ID;
    double kurs = 0;
    k.SchreibeBetrag(mandantInland->Waehrung_Inland(), mandantInland->Waehrung_Alternativ(), inland, alternativ, kurs, false);
    return {k.fBetrag, k.fBetrag_Euro, k.fBetrag_Fremd};
}

QString heimWaehrungName()
{
    TBaseWaehrung w;
    if (mandantInland && Kore::LiesID(w, mandantInland->WaehrungPrimaerID()))
        return w.LBezeichnung().trimmed();
    return QString();
}

} // namespace KoreBetrag
