#pragma once
// What the client conversions do to stored print forms: the specific copy of a form into another
// list (a client-specific form with the source's layout, its users' printer assignments and a
// variant naming where it came from, made once per source), and the rewriting of the field paths
// and expressions older versions wrote into forms.

#include <QtCore/QString>

#include <cstdint>
#include <memory>

class TFormular;

namespace ListenDruck {

// The copy of quelle in list zielListe: the one made earlier when the list has it (a specific
// form without language whose variant starts "Glb. <code> <language>" or "Spez. <code> <language>"),
// else a new one made in one transaction. Raises when the target list is unknown.
std::unique_ptr<TFormular> SpezFormularKopieren(TFormular& quelle, int16_t zielListe);

// The rewritings of stored expressions, each a fixed sequence of text replacements.
enum TAusdruckRegel { arArchivseiten, arFeldpfade, arRechnungstexte, arSkontotext, arGegenkonto };
// One text through a rule; sichtbarkeit: the text is a visibility expression (the archive-pages
// rule touches nothing else).
QString AusdruckUmschreiben(const QString& text, TAusdruckRegel regel, bool sichtbarkeit);
// The form's report loaded, every printing component's visibility expression, data field and
// (for link labels) link and print text rewritten, and the report stored again; the discount-text
// rule also widens the invoice's region "rpRechnungpRegion14" below 150 to 160 and its data text
// "rpRechnungpDBText65" below 140 to 150. The caller holds the transaction.
void FormularAusdrueckeErsetzen(TFormular& form, TAusdruckRegel regel);

} // namespace ListenDruck
