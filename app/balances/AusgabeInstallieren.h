#pragma once
// The maintenance and output pieces beside the balance lists that the program's start installs:
// the renumbering dialog behind the internal menu.

namespace BilanzAusgabe {

// Once per process; Entfernen takes everything back.
void Installieren();
void Entfernen();

} // namespace BilanzAusgabe
