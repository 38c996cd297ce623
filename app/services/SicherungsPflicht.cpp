/*
 * Asks the user before a tool changes booked data, backs the open client up if wanted and hands
 * back the decision with a line for the protocol. Both public questions lead to vorLauf, which
 * differs only in whether going on without a backup is offered, and the backup itself is written
 * by vorLaufSichern. A result starts out as "Abgebrochen" and changes only after a finished backup
 * or an explicit "Nein", so every early return refuses the tool. The caller has to check the
 * decision before running anything, as MitSicherungUndProtokoll does.
 */
#include "app/services/SicherungsPflicht.h"

#include "app/services/DBSichern.h"
#include "app/services/FSTDWaitLog.h"
#include "app/services/ProtokollBroadcast.h"
#include "base/forms/UiServices.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/core/DSystemKl.h"

#include <QtCore/QDir>

QString SicherungVorLaufOrdner() { return DBSichernBasisordner() + QStringLiteral("Sichern/VorLauf/"); }

// Returns a reference to the one static function object, so assigning to the result sets the
// replacement for the whole process; an empty function means the real question is asked.
std::function<TSicherungsErgebnis(const QString&)>& SicherungVorLaufErsatz()
{
    static std::function<TSicherungsErgebnis(const QString&)> ersatz;
    return ersatz;
}

namespace {

// Writes the quick backup before the tool; a failure is shown and answers "Abgebrochen".
TSicherungsErgebnis vorLaufSichern(const QString& werkzeug, const QString& benutzer, const QString& zeit)
{
    TSicherungsErgebnis e;
    // Leaves the decision at its initial "Abgebrochen" and fills only the protocol line, so a
    // caller cannot mistake a failed backup for a finished one.
    const auto fehlgeschlagen = [&](const QString& grund) {
        UiServices().MessageDlg(QStringLiteral("Die Sicherung vor „%1“ ist fehlgeschlagen; es wird nichts ausgeführt.\r\n%2").arg(werkzeug, grund),
                                mtError, mbOKOnly, 0);
        e.ProtokollZeile = QStringLiteral("Abgebrochen: %1, Sicherung fehlgeschlagen").arg(werkzeug);
        return e;
    };
    const QString ordner = SicherungVorLaufOrdner();
    QDir().mkpath(ordner);
    try {
        TDBSichernMgr m;
        m.SicherungsArt = dbsaSchnell;
        m.SetZielPfad(ordner);
        m.SichernOhneGUIEx(int(FibuInfo->Mandant()->fCode), FibuInfo->Mandant()->LMatchcode().trimmed());
        // The archive name is read last, while the backup manager still exists; if the backup
        // raises before this, Archiv stays empty.
        e.Archiv = m.ZipFileName();
    } catch (const Exception& ex) {
        return fehlgeschlagen(ex.Message());
    } catch (const std::exception& ex) {
        return fehlgeschlagen(QString::fromUtf8(ex.what()));
    }
    // Reached only when the backup ran through without an exception.
    e.Entscheid = TSicherungsEntscheid::Gesichert;
    e.ProtokollZeile = QStringLiteral("Gesichert vor %1: %2, Benutzer %3, %4").arg(werkzeug, QDir::toNativeSeparators(e.Archiv), benutzer, zeit);
    return e;
}

TSicherungsErgebnis vorLauf(const QString& werkzeug, bool pflicht)
{
    // A replacement answers before any dialog and before the check for an open client. It gets
    // only the tool's name, not whether a backup is compulsory.
    if (SicherungVorLaufErsatz())
        return SicherungVorLaufErsatz()(werkzeug);
    TSicherungsErgebnis e;
    const QString benutzer = systemInfo && systemInfo->Benutzer() ? systemInfo->Benutzer()->LAnmeldename().trimmed() : QString();
    // Taken before the question appears, so the protocol shows when the tool was called, not when
    // the backup was finished.
    const QString zeit = UiServices().Now().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    // Without an open client there is nothing to back up: the tool is refused and, unlike after a
    // cancelled question, the protocol line stays empty.
    if (!FibuInfo || !FibuInfo->Mandant()) {
        UiServices().MessageDlg(QStringLiteral("Es ist kein Mandant geöffnet."), mtError, mbOKOnly, 0);
        return e;
    }
    if (pflicht) {
        if (UiServices().MessageDlg(QStringLiteral("„%1“ ändert oder löscht gebuchte Daten.\r\n\r\n"
                                                   "Der Mandant wird vorher gesichert; schlägt der Lauf fehl, wird diese Sicherung "
                                                   "zurückgesichert.\r\n"
                                                   "OK: jetzt sichern und danach ausführen\r\n"
                                                   "Abbrechen: nicht ausführen")
                                        .arg(werkzeug),
                                    mtConfirmation, mbOKCancel, 0)
            != mrOk) {
            // Every answer other than OK ends here, so the compulsory form has no way on without a
            // backup.
            e.ProtokollZeile = QStringLiteral("Abgebrochen: %1").arg(werkzeug);
            return e;
        }
        return vorLaufSichern(werkzeug, benutzer, zeit);
    }
    const int antwort = UiServices().MessageDlg(
        QStringLiteral("„%1“ ändert oder löscht gebuchte Daten.\r\n\r\n"
                       "Soll der Mandant vorher gesichert werden?\r\n"
                       "Ja: jetzt sichern und danach ausführen\r\n"
                       "Nein: ohne Sicherung ausführen (wird protokolliert)\r\n"
                       "Abbrechen: nicht ausführen")
            .arg(werkzeug),
        mtConfirmation, mbYesNoCancel, 0);
    // Only an explicit "Nein" permits running without a backup; the protocol line then records the
    // user and time.
    if (antwort == mrNo) {
        e.Entscheid = TSicherungsEntscheid::OhneSicherung;
        e.ProtokollZeile = QStringLiteral("Ohne Sicherung ausgeführt: %1, Benutzer %2, %3").arg(werkzeug, benutzer, zeit);
        return e;
    }
    // Whatever is neither "Nein" nor "Ja" counts as cancelled.
    if (antwort != mrYes) {
        e.ProtokollZeile = QStringLiteral("Abgebrochen: %1").arg(werkzeug);
        return e;
    }
    return vorLaufSichern(werkzeug, benutzer, zeit);
}

} // namespace

TSicherungsErgebnis SicherungVorLauf(QWidget* parent, const QString& werkzeug)
{
    Q_UNUSED(parent);
    return vorLauf(werkzeug, false);
}

TSicherungsErgebnis SicherungVorLaufPflicht(QWidget* parent, const QString& werkzeug)
{
    Q_UNUSED(parent);
    return vorLauf(werkzeug, true);
}

void MitSicherungUndProtokoll(const QString& werkzeug, const std::function<QString()>& lauf)
{
    const TSicherungsErgebnis sicherung = SicherungVorLauf(nullptr, werkzeug);
    // After a refusal neither the tool nor the protocol is started, so the "Abgebrochen" line is
    // not logged here.
    if (sicherung.Entscheid == TSicherungsEntscheid::Abgebrochen)
        return;
    FSTDWaitLog::MitProtokollAusfuehren(werkzeug, [&] {
        // Logged before the tool runs, so the state of the backup is on record even if the tool
        // raises; its own answer can only follow once it has returned.
        ProtokollLogMeldung(sicherung.ProtokollZeile, ProtokollStufeHoeher);
        ProtokollLogMeldung(lauf(), ProtokollStufeHoeher);
    });
}
