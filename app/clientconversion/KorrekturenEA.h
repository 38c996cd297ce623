#pragma once
// The corrections of the cash-basis family (counter KorrekturCountEA) that have work of their
// own: the evidence accounts of the house tax offices, the article texts of cash-basis
// invoice lines, the sums of the payment runs, the VAT rates of articles, the donors, the
// pre-entry movements on the VAT transit accounts and the allocation sources without month.

#include <QtCore/QString>

namespace DMandantConvert2 {

// Step 1: the G/L accounts "AUFW" and "ERTR" (made when missing) become the house tax offices'
// transit accounts, and the offices tax by receipts. Cash-basis clients only.
void EAEvidenzkontenDerFinanzaemter();
// Step 2: the cash-basis invoice lines take the descriptions (and, where asked, the text) of
// their articles.
void EAOPBewegungenArtikeltexte();
// Step 5: every payment run recomputes its sums.
void ZahlungslaeufeSummenNeu();
// Step 7: every article takes the Austrian VAT rate that lies within half a point of its stored
// percentage.
void ArtikelMwstSaetze();
// Step 8: the donors keep only what the donation reports need; donors of the same name and birth
// date become one.
void SpenderBereinigen();
// Step 12: the sums of the payment runs of every kind, also of those already posted.
void ZahlungslaeufeAlleSummen();
// Step 13: movements of settlement vouchers on a VAT transit account that name a pre-entry
// account are booked on it, each logged in "EAUVAKorr.Log" first. Cash-basis clients only.
void EAVormerkbuchungenUmbuchen();
// Step 16: allocation sources from a template without a valid month take the current month.
void UmlegenVonOhneMonat();

// The log of step 13 in the program's export folder.
QString EAUVAKorrLogDatei();

} // namespace DMandantConvert2
