/*
 * Formats reported phone numbers and keeps a short call list as plain text in the customer's
 * administration record. AnruflisteErgaenzen only works on text; AnrufEintragen wraps it in a
 * transaction that reads the record, puts the call in front and writes it back.
 */
#include "app/invoicing/EvTelefon.h"

#include "app/invoicing/EigenverwaltungDaten.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/services/InTransaction.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/PhoneUtils.h"

#include <QtCore/QStringList>

namespace EvTelefon {

namespace {
constexpr int kAnruflisteLaenge = 200;
// Six lines are two calls of three lines, so with the new one the list holds at most three calls.
constexpr int kAlteZeilen = 6;
} // namespace

QString NummerAnzeige(const QString& nummer)
{
    if (nummer.size() < 4)
        return nummer;
    QString land, vorwahl, lokal;
    ParseAnyNumber(nummer, land, vorwahl, lokal);
    // A bare local number (no country, no leading 0) lands in the area part: it is Innsbruck's,
    // unless it begins with 1, Vienna's area code, which the table then splits off.
    const QString t = nummer.trimmed();
    if (land.isEmpty() && !t.startsWith(u'0') && !t.startsWith(u'+') && !t.startsWith(u'(')) {
        const QString ziffern = vorwahl + lokal;
        if (!ziffern.startsWith(u'1')) {
            // So "234567" is shown as "+43 (0512) 234567".
            vorwahl = QStringLiteral("512");
            lokal = ziffern;
        }
    }
    if (land.isEmpty())
        land = QStringLiteral("43");
    // The area code table is Austrian, so numbers of other countries keep the split of the parser.
    if (land == QStringLiteral("43"))
        ExtractAC(land, vorwahl, lokal);
    return QStringLiteral("+%1 (%2) %3").arg(land, QStringLiteral("0") + vorwahl, lokal);
}

QString AnruflisteErgaenzen(const QString& alt, const QString& login, const QDateTime& zeit, const QString& nummer)
{
    QStringList zeilen = alt.split(QLatin1Char('\n'));
    for (QString& z : zeilen)
        if (z.endsWith(u'\r'))
            z.chop(1);
    while (!zeilen.isEmpty() && zeilen.last().trimmed().isEmpty())
        zeilen.removeLast();
    zeilen = zeilen.mid(0, kAlteZeilen);
    const QStringList neu {login, QStringLiteral("   ") + zeit.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")),
                           QStringLiteral("   ") + nummer};
    // The cut counts characters including line breaks and takes from the end, so the oldest call
    // is shortened first.
    return (neu + zeilen).join(QStringLiteral("\r\n")).left(kAnruflisteLaenge);
}

bool AnrufEintragen(int32_t kundeAdresseID, const QString& nummer, const QDateTime& zeit)
{
    // Without a logged-in user the name is empty, but its line is still written, which keeps three
    // lines per call.
    const QString login = FibuInfo && FibuInfo->SBenutzer() ? FibuInfo->SBenutzer()->LAnmeldename().trimmed() : QString();
    bool geschrieben = false;
    RunInTransaction([&] {
        TEigenverwaltung ev;
        // This return leaves only the lambda: nothing is changed and geschrieben stays false.
        if (!ev.LesenFuerKunde(kundeAdresseID))
            return;
        ev.SAnrufliste(AnruflisteErgaenzen(EVText(ev.LAnrufliste()), login, zeit, nummer));
        ev.GetPB()->Update();
        geschrieben = true;
    });
    return geschrieben;
}

} // namespace EvTelefon
