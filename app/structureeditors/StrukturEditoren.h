#pragma once
// The structure editors behind the main menu's commands.

namespace StrukturEditoren {

void Installieren();
void Entfernen();

} // namespace StrukturEditoren
