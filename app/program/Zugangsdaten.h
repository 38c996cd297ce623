#pragma once
// The one-time move of the credentials earlier versions kept scrambled in a client (the home tax
// offices' FinanzOnline and survey-portal data, the addresses' PDF passwords) into the
// installation's encrypted store.

namespace Zugangsdaten {

// Runs when a client is opened: every scrambled value gets its entry in the store and the field
// its reference, one transaction per table; a value the store cannot take keeps the table as it
// was. The home tax offices are looked at every time, the addresses once per client and
// installation (a value of an old backup restored later moves when its address is next saved).
void Uebernehmen();

} // namespace Zugangsdaten
