#pragma once
// The program's own addresses as the address book of the print dialog's e-mail medium.

#include <QtCore/QString>
#include <QtCore/QStringList>

class QWidget;

// Opens the address list for choosing under the given caption, at the widget when one is
// given. Answers the e-mail addresses of the marked addresses, or of the selected one when none
// is marked; addresses without one are left out, and when none of them has one the user is told.
// Empty when cancelled.
QStringList EMailEmpfaengerWaehlen(QWidget* bei, const QString& titel);
