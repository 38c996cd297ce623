#pragma once
// The maintenance and output pieces beside the balance lists that the program's start installs:
// the renumbering dialog and the cash-basis balance diagnostic behind the internal menu, the
// trial balance's list export "Saldenliste" and the instalment plan's print (list 101).

namespace BilanzAusgabe {

// Once per process; Entfernen takes everything back.
void Installieren();
void Entfernen();

} // namespace BilanzAusgabe
