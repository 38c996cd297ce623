#pragma once
// Dialling a telephone number of an address or contact person: with the user's telephony
// settings on, through a configured program (the number as one argument of its own, never
// through a shell) or a tel: link handed to the desktop; otherwise through the call window.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class QWidget;
class TBaseAdresse;
class TBaseAnsprechpartner;

// The user's telephony settings ("UseTel", "UseTelCommand", "UseTelParam"); missing values keep
// the defaults, the parameter is read only with a command.
struct TTelEinstellung {
    bool useTel = false;
    QString command = QStringLiteral("tel://");
    QString param = QStringLiteral("%1");
};
TTelEinstellung TelEinstellungLesen();

// The number as dialled: "+" becomes "00", blanks, "-", "/" and brackets go.
QString TelNummerBereinigen(const QString& nummer);
// The arguments of the configured program: the parameter text split as a command line, "%1"
// in each argument replaced by the number, so the number never splits or reaches a shell.
QStringList TelArgumente(const QString& param, const QString& nummer);

// Starts a program detached in its folder (false when it could not be started); opens a link.
// Tests replace them.
std::function<bool(const QString& programm, const QStringList& argumente)>& TelProgrammStarten();
std::function<bool(const QString& url)>& TelLinkOeffnen();

// Dials the number with the installation's dial prefix in front.
void AdresseNummerWaehlen(QWidget* main, const QString& nummer, const QString& name, const TBaseAdresse* adresse,
                          const TBaseAnsprechpartner* ansprechpartner);
