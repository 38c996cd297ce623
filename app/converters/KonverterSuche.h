#pragma once
// Look-ups and field helpers the accounting and payroll converters share.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

// A document type of the client found by its code (its name, the key the type is found by).
struct TBelegartInfo {
    bool gefunden = false;
    QString bezeichnung;
    // The number of its G/L account; empty when it has none.
    QString sachkonto;
};

namespace KonverterSuche {
TBelegartInfo Belegart(const QString& code);
// A number field without its leading zeros ("000" gives the empty text).
QString OhneNullen(const QString& text);
// Whether the client has a document type of that matchcode.
bool BelegartVorhanden(const QString& code);
// Creates the document type of that matchcode and name with the next free code (a transaction
// of its own) when the client has none; true when it made one.
bool BelegartAnlegen(const QString& code);
// Whether the client's G/L account of that id collects VAT (a tax collective account).
bool Steuersammelkonto(int32_t sachkontoID);
// The code of the client's salutation with that text (ignoring case where asked); when none has
// it, one is made in the client's language with the next code free in every language. The empty
// text is no salutation: 0, and nothing is made.
int AnredeErmitteln(const QString& text, bool ohneGrossKlein);
// The ID of the salutation with that code, in the client's language where it has one; 0 when none.
int32_t AnredeID(int code);
// A date of eight digits, day, month and year (TTMMJJJJ); raises EConvertError for any other text.
TDateTime TTMMJJJJ(const QString& text);
// The date in laenge characters of a field from start (counted from 1): eight are day, month and
// year (TTMMJJJJ), six day, month and a year from 2000 (TTMMJJ). Raises EConvertError naming the
// field's text for anything else.
TDateTime Ctdd(const QString& text, int start, int laenge);
// Whether the client's country table knows the first two letters of a VAT id as an ISO code.
bool UidLandBekannt(const QString& uid);
} // namespace KonverterSuche
