#pragma once
// Open-item tools of the ledger-account list.

#include <cstdint>
#include <functional>

// Settles, for the account (its TKonto ID), every open item against the first other item whose
// open book-currency amount is exactly the negative: both get a settling movement "OPZUS" of
// today and their paid flag recomputed, each pair in one transaction. Items and amounts are read
// once and matched by amount, so the run grows with the number of items, not its square.
// fortschritt gets the running number of the item; answers the number of pairs settled.
int GleicherBetragLoeschen(int32_t kontoID, const std::function<void(int32_t)>& fortschritt = {});
