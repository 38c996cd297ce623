#pragma once
// "BEWOTEC Schnittstelle": the field rules of the tourism software's journal export.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <functional>

namespace bewotec {
// The invoice number padded with zeros to six digits; a longer one stays whole.
QString Belegnummer(const QString& nr);
// Every "." removed (grouping), the rest in the program's number format; raises EConvertError.
Currency Betrag(const QString& text);
// The rate of a tax kind: none for "gl_Jour_Keine", the number after "gl_Jour_US"/"gl_Jour_VS",
// else the rate column's.
Currency Steuersatz(const QString& steuerart, const std::function<QString()>& mwstProzent);
// The text from the second character after its first ","; a text without one stays whole.
QString Buchungstext(const QString& text);
} // namespace bewotec
