#pragma once
// Booking templates of the bank-statement automation: stored turnovers marked as templates of a
// house bank, found by keywords of the bank texts and an amount range, whose lines become the
// turnover's; card-acquirer payouts are split into net amount and the fees the purpose states.

#include "app/statements/FibuUmsatz.h"

class TZahlungseingang;

// Finds and applies the first fitting template of the turnover's house bank; text is address,
// purpose and payment reference, upper-cased.
bool SucheVorlage(TFibuUmsatz& u, const QString& text);
// Applies the template; inToleranz: a "V" template whose amount differs within its tolerance.
void AssignVorlage(TFibuUmsatz& u, TZahlungseingang& vorlage, bool inToleranz);
// The amount behind a key in the purpose text (0 without one); English notation for American Express.
Currency BetragNachSchluessel(const QString& zweck, const QString& schluessel, bool englisch);
// Whether the turnover's amount lies in the template's range.
bool VorlageBetragPasst(const QString& art, Currency vorlageBetrag, Currency abweichungProzent, Currency betrag);
// A card-terminal settlement ("/RE20" in the purpose text) becomes a split instruction on the
// first line's account of the house bank's first "*SIX*" template, unless that template lists the
// terminal; an earlier instruction is cut off. True when the instruction was added.
bool SIXAbrechnungErgaenzen(TFibuUmsatz& u);
// "Betrag als neuen Vorlagebetrag übernehmen": a turnover whose amount differed from its
// template's within the tolerance becomes confirmed and gives the template its amount; the
// template's lines are scaled to it, the last one taking what the others leave when they added
// up to the old amount. One transaction; false (nothing changed) for any other turnover.
bool VorlagebetragUebernehmen(TFibuUmsatz& u);
