#pragma once
// The cash-basis document of an open item follows the item's movements: a payment or discount
// written on the item appears as a line of the document, and goes with the movement.

#include <cstdint>

class TOPBewegung;

// Adds or brings up to date (insert) or removes the document line of the movement and saves the
// document in the caller's transaction; a document that cannot be saved raises, so the movement is not written
// without it.
void EAOPHeaderAbgleichen(int32_t eaopHeaderID, TOPBewegung& bewegung, bool insert);
