#pragma once
// The main window's processing of the entered vouchers: "Buchungen verarbeiten..." and the VAT
// print's call before a return that needs processed vouchers, and the maintenance command
// "Undo-Verarbeitet".

#include "base/utils/Rtl.h"

#include <QtCore/QString>

class TfmMainFibu;
class TUVADruck;

namespace Verarbeiten {

// Why the return of the job needs its vouchers processed up to bis.
QString UVAInfoText(const TUVADruck& job, TDateTime bis);

// The processing dialog, modal, for the fiscal year of bis (the current one without a date);
// from a VAT print (uva set) with its information text, the date preset and every user's
// vouchers where the user may process them. The open windows are asked first whether the fiscal
// year's data may change; an open booking entry that refuses stops it. Afterwards every window
// hears that they changed.
void DoVerarbeiten(TfmMainFibu* main, const TUVADruck* uva, TDateTime bis);

// The commands by their menu entries; once per process.
void Installieren();
void Entfernen();

} // namespace Verarbeiten
