#pragma once
// Shares of amounts as the cost-accounting tools compute them: a × z / n rounded half away from
// zero, to cents or to the four decimals of a fixed-point amount; the three parts of an amount
// in the home currency and the codes the requests name.

#include "app/kore/KoreBuchung.h"

#include "base/utils/Rtl.h"
#include "datamodel/records/LiesID.h"

#include <QtCore/QString>

#include <cstdint>

namespace KoreBetrag {

// betrag × zaehler / nenner to cents (0 for nenner 0).
Currency Anteil(Currency betrag, Currency zaehler, Currency nenner);
// The same, held with four decimals.
Currency Anteil4(Currency betrag, Currency zaehler, Currency nenner);
// To cents.
Currency AufCent(Currency betrag);

// The three parts of an amount: book currency, euro, transaction currency.
struct Teile {
    Currency buch, euro, fremd;
    Teile operator+(const Teile& o) const { return {buch + o.buch, euro + o.euro, fremd + o.fremd}; }
    Teile operator-(const Teile& o) const { return {buch - o.buch, euro - o.euro, fremd - o.fremd}; }
    Teile negiert() const { return {-buch, -euro, -fremd}; }
    bool null() const { return buch == Currency() && euro == Currency() && fremd == Currency(); }
};

// An amount in the client's home and alternative currency in its three parts, as a cost
// movement holds it (without a rate date).
Teile heimTeile(Currency inland, Currency alternativ);
// An amount of the client's book currency in its alternative currency, at the buying rate without
// a rate date (the amount itself when the client keeps no second currency).
Currency Alternativ(Currency inland);
// The name of the client's primary currency, as the requests name it.
QString heimWaehrungName();

} // namespace KoreBetrag
