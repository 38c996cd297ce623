#pragma once
// The question before a tool that deletes or rewrites booked data: back the open client up first,
// go on without a backup (which the tool's protocol records), or leave the tool.

#include <QtCore/QString>

#include <functional>

class QWidget;

enum class TSicherungsEntscheid { Gesichert, OhneSicherung, Abgebrochen };

struct TSicherungsErgebnis {
    TSicherungsEntscheid Entscheid = TSicherungsEntscheid::Abgebrochen;
    // The archive written, with its path; empty unless backed up.
    QString Archiv;
    // The first line of the tool's protocol: which backup it stands on, or that it has none.
    QString ProtokollZeile;
};

// Asks before the tool `werkzeug`. "Ja" writes a quick backup of the open client into the
// installation's folder "Sichern/VorLauf/" (the regular backup stays as it is); a backup that fails
// is reported and counts as "Abgebrochen", so the tool never runs on the belief that one exists.
TSicherungsErgebnis SicherungVorLauf(QWidget* parent, const QString& werkzeug);
// The same for a tool whose failure is undone by restoring that backup: only "OK" (back up, then
// run) or "Abbrechen"; it never runs without a backup.
TSicherungsErgebnis SicherungVorLaufPflicht(QWidget* parent, const QString& werkzeug);

// A service-menu tool on booked data: the question of SicherungVorLauf, then the tool under the
// protocol window, whose first line names the backup and whose second is the tool's answer.
void MitSicherungUndProtokoll(const QString& werkzeug, const std::function<QString()>& lauf);

// Module tests whose fixture has no open client answer the question here instead; the program
// never sets it.
std::function<TSicherungsErgebnis(const QString& werkzeug)>& SicherungVorLaufErsatz();

// The folder of the backups taken before such tools.
QString SicherungVorLaufOrdner();
