#pragma once
// The print of a report structure (lists 93 and 118): the form's pipeline "EAGliederung" lists the
// structure's lines with their amounts for the balance period, "E1aListe" the lines that carry an
// E1a code, and the form's formulas reach "E1a_Kenz" through the options' library.

#include <cstdint>

namespace EAGliederungDruck {

inline constexpr uint16_t kListe = 93;
inline constexpr uint16_t kListe2 = 118;

void Installieren();
void Entfernen();

} // namespace EAGliederungDruck
