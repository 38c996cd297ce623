#pragma once
// What the accounting main window checks when a client was opened: whether the client is new,
// and whether a takeover from a cash-basis client or from the outside program "SWS" waits for it
// in the standard import folder.

#include <QtCore/QString>

namespace FMainFibuInit {

enum TUebernahme : int { ueKeine = 0, ueEinAus = 1, ueSWS = 2 };

// A client is new while its company record (ID 0) or every fiscal year is missing.
bool MandantIstNeu();

// The takeover folder of client mandant below importOrdner: "EAMandant/<n>/" first, then the
// numerically largest sub-folder of "SWSMandant/<nnnnnn>/"; ordner receives it.
TUebernahme UebernahmeOrdnerSuchen(const QString& importOrdner, int mandant, QString& ordner);

} // namespace FMainFibuInit
