#pragma once
// "Kalvorn Schnittstelle": one line of the tab-separated booking file.

#include "app/converters/framework/VtlImportLines.h"

#include <QtCore/QStringList>

#include <optional>

namespace kalvorn {
// The booking of a line's fields (already in the Windows code page), numbered lfndNr; none for
// a line whose first field is empty. Raises EConvertError for a line shorter than its layout, an
// amount that is no number or a date that is not "dd.mm.yyyy".
std::optional<TVtlBewImportLine> Zeile(const QStringList& f, int lfndNr);
} // namespace kalvorn
