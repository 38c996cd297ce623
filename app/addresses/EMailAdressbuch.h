#pragma once
// The program's own addresses as the address book of the print dialog's e-mail medium, and as
// the lists its recipient and contact person are picked from.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>

class QWidget;
class TAdresse;

// Opens the address list for choosing under the given caption, at the widget when one is
// given. Answers the e-mail addresses of the marked addresses, or of the selected one when none
// is marked; addresses without one are left out, and when none of them has one the user is told.
// Empty when cancelled.
QStringList EMailEmpfaengerWaehlen(QWidget* bei, const QString& titel);

// The address list for choosing at the widget, positioned at the typed matchcode: the chosen
// address's id, 0 when cancelled.
int32_t DruckEmpfaengerWaehlen(QWidget* bei, const QString& matchcode);
// The contact persons of that recipient alone: the chosen one's id, 0 when cancelled.
int32_t DruckAnsprechpartnerWaehlen(QWidget* bei, const TAdresse& empfaenger);
