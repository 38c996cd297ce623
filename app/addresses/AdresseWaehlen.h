#pragma once
// Dialling a telephone number of an address or contact person: with the user's telephony
// settings on, through a configured program (the number as one argument of its own, never
// through a shell) or a tel: link handed to the desktop; otherwise through the call window.
// Also how the telephony interface would dial a number, and the windows that show a calling
// party: its address or its contact persons.

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>

class QWidget;
class TBaseAdresse;
class TBaseAnsprechpartner;
class TFormBase;
class TTapi;
class TfmAdresseD;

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

// How the telephony interface dials the number from its own location: a canonical number
// ("+CC (AC) SUB") by its parts, any other as written, both translated.
QString TapiWaehlNummer(const QString& nummer, const TTapi& tapi);
// The telephony interface's view of the number: its location, the canonical parse and the number
// it would dial; without an active telephony interface "no TAPI" and no number.
void TelefonnummerInfo(const QString& nummer, QString& info, QString& waehlbar, const TTapi* tapi);
void TelefonnummerInfo(const QString& nummer, QString& info, QString& waehlbar);

// The process-wide list of the client's telephone numbers (the contact persons' four numbers each,
// then the addresses' three) that reported calls are looked up in; filled anew with neu, else only
// while it is empty.
void TelefonListeFuellen(bool neu);

// The contact persons of the address with the list on the contact person: beside a window that is
// not modal as its dependent list window, else as a modal list.
void ZeigeAnsprechpartner(const TBaseAdresse& adresse, TBaseAnsprechpartner* ansprechpartner, TFormBase* aufrufer);
// The address dialog at the bottom right of the caller's screen: beside a window that is not
// modal as its dependent window (returned), else modal (none returned).
TfmAdresseD* ZeigeAdresse(const TBaseAdresse& adresse, TFormBase* aufrufer);
