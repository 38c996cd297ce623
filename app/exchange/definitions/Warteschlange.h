#pragma once
// A message queue of the installation as a spool folder: "Warteschlangen/<name>/" below the
// installation's base folder with "tmp", "new" and "cur". Sending writes a message into "tmp"
// and renames it into "new" when complete; receiving claims the oldest message by renaming it
// into "cur" (a rename succeeds for one receiver only); committing removes it, and a receiver
// that ends without committing puts it back into "new".

#include "base/utils/Rtl.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>

QK_DECLARE_EXCEPTION(EWarteschlange, Exception);

class TWarteschlange {
public:
    // name: a queue name, optionally with a machine part (".\Kunden", "./Kunden"); only the
    // local machine is served, and names that could leave the spool folder are refused.
    explicit TWarteschlange(const QString& name);
    ~TWarteschlange();
    TWarteschlange(const TWarteschlange&) = delete;
    TWarteschlange& operator=(const TWarteschlange&) = delete;

    static QString Wurzel();
    QString Ordner() const { return fOrdner; }

    // Claims the oldest message; false when the queue holds none.
    bool Empfangen();
    // The claimed message's file (in "cur").
    QString Datei() const { return fDatei; }
    void Commit();
    void Abbrechen();

    // One message with its label (kept in the file name), complete or not at all.
    void Senden(const QByteArray& daten, const QString& label);

private:
    QString fOrdner;
    QString fDatei;
    QString fName;
};
