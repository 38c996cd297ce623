/*
 * Fills the cost accounting with random bookings and the master records they refer to. The
 * generator runs four nested loops, draws a code at each level through demoEinheit, which inserts
 * the record when it is not there, and posts one booking in the innermost loop. Installing and
 * removing the menu command use the same key.
 */
#include "app/balancecache/lists/KoreDemoGenerator.h"

#include "app/kore/KoreBuchung.h"
#include "app/mainwindow/FMainFibu.h"

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include "base/records/SSMkAccPB.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QRandomGenerator>

namespace Kore {

namespace {

constexpr char kBefehl[] = "miInternVieleDemoDatenErstellen";

// The number lies between 0 and anzahl - 1, so a count of 1 or less always gives "DEMO0000".
QString demoCode(int anzahl) { return QStringLiteral("DEMO%1").arg(QRandomGenerator::global()->bounded(std::max(1, anzahl)), 4, 10, QLatin1Char('0')); }

// The code of a demo unit, read or written when missing.
template <class R>
QString demoEinheit(int anzahl)
{
    const QString code = demoCode(anzahl);
    R r;
    r.GetPB()->SetStatusFilter({4});
    r.SetKeyCode(code);
    r.GetPB()->Curr();
    // The code is compared as well, so that only a record with exactly this code counts as found.
    if (r.GetPB()->status() != 0 || r.LCode().trimmed() != code) {
        R neu;
        neu.Init();
        neu.SCode(code);
        neu.GetPB()->Insert();
        Geschrieben(neu, code);
    }
    return code;
}

} // namespace

// Codes are drawn at random at each step, so a combination can come up twice and some codes not at
// all. A count of 0 yields no bookings, though the loops outside it still create their records.
int KoreDemoGenerator(int profitcenter, int kostenstellen, int kostenarten, int kostentraeger, int kostentraegerProzent)
{
    if (!AktBuchungsJahr)
        throw EValidationViolation(QStringLiteral("Es ist kein Buchungsjahr geöffnet."));
    const QDate erster = AktBuchungsJahr->LVon_Datum().ToDate();
    QRandomGenerator* zufall = QRandomGenerator::global();
    int nr = 0;
    // thousands of bookings: the user sees how far it has come
    TWaitScope warten;
    // Widened to 64 bits before multiplying, so that large counts do not overflow int.
    WaitIndicator().Init(0, int64_t(profitcenter) * kostenstellen * kostenarten * kostentraeger,
                         QStringLiteral("Demo-Daten werden erstellt..."));
    for (int p = 0; p < profitcenter; ++p) {
        const QString pc = demoEinheit<TBaseProfitcenter>(profitcenter);
        for (int s = 0; s < kostenstellen; ++s) {
            const QString kst = demoEinheit<TBaseKostenstelle>(kostenstellen);
            for (int a = 0; a < kostenarten; ++a) {
                const QString koart = demoEinheit<TBaseKostenart>(kostenarten);
                for (int t = 0; t < kostentraeger; ++t) {
                    const QString ktr = demoEinheit<TBaseKostentraeger>(kostentraeger);
                    // Between 0 and 349 days after the first day of the booking year.
                    const QString datum = erster.addDays(zufall->bounded(350)).toString(QStringLiteral("dd.MM.yyyy"));
                    // Draws 0 to 49999 hundredths: 12345 becomes 123.45.
                    const Currency betrag = Currency::FromRaw(int64_t(zufall->bounded(50000)) * (Currency::Scale / 100));
                    QStringList von {QStringLiteral("JournalBelegnummer=D%1").arg(++nr), QStringLiteral("Buchungstext=DEMO"),
                                     QStringLiteral("Datum=") + datum,           QStringLiteral("Umbuchen=NEIN"),
                                     QStringLiteral("Gesamtbetrag=") + BetragText(betrag), QStringLiteral("Buchungsart=H"),
                                     QStringLiteral("Waehrung=EUR"),             QStringLiteral("Kurs=1"),
                                     QStringLiteral("Waelzen=NEIN")};
                    QStringList ziel {QStringLiteral("nachKst=") + pc + u'\\' + kst};
                    // The random number runs from 1 to 100, so 0 percent never adds a cost unit
                    // and 100 percent always does.
                    if (kostentraegerProzent >= 1 + zufall->bounded(100))
                        ziel << QStringLiteral("nachKtr=") + ktr;
                    ziel << QStringLiteral("nachKoart=") + koart << QStringLiteral("Prozent=100") << QStringLiteral("Datum=") + datum
                         << QStringLiteral("KoartTyp=F");
                    RemoteKoreBuchung(von, {KommaText(ziel)}, false, false);
                    WaitIndicator().InfoLazy(QString(), nr);
                }
            }
        }
    }
    return nr;
}

void KoreDemoGeneratorInstallieren()
{
    // Makes 1000 x 2 x 5 x 1 = 10000 bookings, none of them with a cost unit.
    FMainFibuModulBefehle().insert(QString::fromLatin1(kBefehl), [](TfmMainFibu*) { KoreDemoGenerator(1000, 2, 5, 1, 0); });
}

void KoreDemoGeneratorEntfernen() { FMainFibuModulBefehle().remove(QString::fromLatin1(kBefehl)); }

} // namespace Kore
