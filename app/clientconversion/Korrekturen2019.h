#pragma once
// The one-time corrections that came with the house tax offices' per-year settings, the frozen
// bank connections of payment runs, the stored credentials, the dunning texts from invoice texts
// and the investment premium; each re-examines all its data and changes only what still needs it.

#include <QtCore/QString>

#include <functional>

namespace DMandantConvert2 {

// Work of other modules these steps call; the composition root installs it.
struct TDienste2019 {
    // A FinanzOnline credential in clear, stored the way the readers of those fields read it;
    // answers the field's new text.
    std::function<QString(const QString& klar)> fonZugangsdatumSpeichern;
};
TDienste2019& Dienste2019();

// The Austrian tax offices again from the standard data. With frage the user confirms first and
// the offices take the numbers of the file; without, the offices the client had keep their
// numbers.
void FinanzaemterAktualisieren(bool frage);

namespace Korrekturen2019 {

// Every house tax office gets a per-year record for every fiscal year, each year starting from
// the previous one; Austrian offices get the chamber-levy values from the first year of 2019.
void HausfinanzamtJahresdaten();
// Payment runs past the proposal keep the bank connection they were made with.
void BankverbindungenFixieren();
// Year balances whose month budgets are even get the even distribution.
void Budgetverteilung();
// The client's PDF password and the FinanzOnline credentials stored protected.
void ZugangsdatenSchuetzen();
// Payment lines without bank-connection code or bank code carry the mark for none in both.
void ABCodeBereinigen();
// Cash-basis client: the short-term result evaluations are titled as cash-basis accounts.
void EinAusAuswertungstitel();
// The dunning texts of the invoice and fee-note reminders start from the invoice texts.
void MahntexteAusRechnungstexten();
// Cash-basis client: structure 41 and its extended nodes differ from their template.
void EinAusGliederung41Geaendert();
// The standard print forms synchronised, then the invoice texts from the standard data.
void FormulareUndRechnungstexte();
// The client's copy of the retired VAT-return form 1 of list 41 goes.
void UvaFormular41Entfernen();
// Open items of journal entries made after 1 July 2020 take the paid state their movements give;
// one without movements goes.
void OPNeuerBuchungen();
// The tax offices from the standard data, the existing ones keeping their numbers; errors
// are passed over.
void FinanzaemterOhneFrage();
// Open items of the proposal and inactive movements of the last two years take their paid state.
void InaktiveOPBewegungen();
// Fixed assets acquired from 2020 with the investment premium: subsidies and values moved into
// the premium's fields.
void Investitionspraemie();

} // namespace Korrekturen2019
} // namespace DMandantConvert2
