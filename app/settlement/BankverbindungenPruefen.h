#pragma once
// The check for bank connections of different customers, suppliers or addresses that carry the
// same Austrian account number: superfluous ones are deleted where they may be, doubtful pairs
// are appended to "AdrBank.log" in the program's export folder for the user to look at.

// kundenLoeschen: a customer's connection may go too (a supplier's never does); plzPruefen:
// pairs at the same bank whose addresses have different post codes are reported as well.
void BankverbindungenPruefen(bool kundenLoeschen, bool plzPruefen);
