#pragma once
// The order export of the "Adulo Schnittstelle" without a client: values by dotted element paths,
// the customer and booking lines of each order and the report of orders left out.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <functional>

class TVtlTextWriter;
typedef struct _xmlNode* xmlNodePtr;

namespace adulo {

// The element a dotted path names below the order ("Name[n]" the n-th of that name); null when missing.
xmlNodePtr AduloElement(xmlNodePtr auftrag, const QString& pfad);
// The attribute of that element; empty when element or attribute is missing.
QString AduloWert(xmlNodePtr auftrag, const QString& pfad, const char* attribut);
// "." and "," both a decimal comma; 0 for the empty text; raises EConvertError for other text.
Currency AduloBetrag(const QString& text);

// The vouchers that come and the report of those left out (cut at 2048 characters).
struct TAduloBericht {
    int anzahl = 0;
    QString text;
    void Zeile(const QString& z);
    QString Meldung() const;
};

// Every order of the file into the customer and the booking file; anrede gives a salutation's code.
void AduloLauf(const QString& datei, TVtlTextWriter& kunden, TVtlTextWriter& journal, const std::function<int32_t(const QString&)>& anrede, TAduloBericht& bericht);

} // namespace adulo
