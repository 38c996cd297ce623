#pragma once
// "WinTOP": the field rules of the WinTOP export.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

namespace wintop {
// The file date: with points "dd.mm.yyyy", six characters ddmmyy (2000 + yy), eight yyyymmdd;
// raises EConvertError for anything else.
TDateTime Datum(const QString& text);
// Every "," a thousands separator, "." the decimal one; the empty text 0; raises EConvertError.
Currency Betrag(const QString& text);
} // namespace wintop
