#pragma once
// The print data of customer documents (list 121): per document its header, its lines and its
// totals per VAT rate, one page group per document in the order of the options' document list.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <cstdint>
#include <vector>

class TEAOPBewegungEx;
class TObjectListPipeline;
class TEAOPHeaderEx;
class TRechnungsDruckOptionen;

namespace RechnungDruck {

inline constexpr uint16_t kListe = 121;
// The text of a page-break line.
inline constexpr char kSeitenwechsel[] = "{Seitenwechsel}";

struct TReZeile {
    QString beleg; // the page group: the document's place in the list
    // The page of the document the row begins: a page-break line starts the next one. The
    // document's header prints on the first ("kopf" "1"); a page-break row prints nothing
    // ("druckzeile" "0").
    QString abschnitt, kopf = QStringLiteral("1"), druckzeile = QStringLiteral("1");
    QString titel, nummer, datum, kunde;
    QString pos, text, menge, einzelpreis, mwstProzent, netto; // amounts empty on text lines
    QString summeNetto, summeMwst, summeBrutto, mwstText;
};

// The rows of one document (at least one, so that a document without lines prints its header).
std::vector<TReZeile> Zeilen(TEAOPHeaderEx& doc, const QString& beleg);
// The rows as the data of the form's pipeline "Zeilen".
void Fuellen(TObjectListPipeline& p, const std::vector<TReZeile>& zeilen);
// A text line whose text is kSeitenwechsel: the lines after it print on a new page.
bool IstSeitenwechsel(TEAOPBewegungEx& zeile);
// The rows of every document of the options' list; a document no longer found is left out.
std::vector<TReZeile> Zeilen(TRechnungsDruckOptionen& optionen);

// The print factory of list 121, once per process.
void Installieren();
void Entfernen();

} // namespace RechnungDruck
