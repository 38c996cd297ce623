#pragma once
// The specific copy of a print form into another list: a client-specific form that carries the
// source's layout, its users' printer assignments and a variant naming where it came from, made
// once per source (a second call finds the first copy).

#include <cstdint>
#include <memory>

class TFormular;

namespace ListenDruck {

// The copy of quelle in list zielListe: the one made earlier when the list has it (a specific
// form without language whose variant starts "Glb. <code> <language>" or "Spez. <code> <language>"),
// else a new one made in one transaction. Raises when the target list is unknown.
std::unique_ptr<TFormular> SpezFormularKopieren(TFormular& quelle, int16_t zielListe);

} // namespace ListenDruck
