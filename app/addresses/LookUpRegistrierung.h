#pragma once
// Which list serves the look-up of which table of the client, and the two hooks that make the
// code tables kept once for customers and once for vendors follow the side of the record the
// look-up starts from.

// Fills the look-up registry afresh for the open client: the shared master data, then the
// accounting tables.
void RegistriereFibuLookupBrowser();
// The tables of the shared master data with their lists, in registry order.
void RegisterSharedLookUps();
// Installs the two hooks once, each chained to the hook installed before it.
void LookUpHooksInstallieren();
// Puts the hooks installed before back.
void LookUpHooksEntfernen();
