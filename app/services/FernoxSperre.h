#pragma once
// Other program instances kept away while this program works on the databases alone: the
// remote-controlled instances of a client (of every client for an empty number) are asked to
// close, a proxy lock entry keeps new ones from starting, and the automation sessions are waited
// for. The backups, the restore and the runs over all clients share it.

#include "app/services/FibuProxyMgr.h"

#include <QtCore/QString>

#include <memory>

class TFernoxSperre {
public:
    // anfrageBehalten: the close request stays until the lock goes (the runs over all clients);
    // otherwise it is withdrawn once the instances had their rounds to close.
    TFernoxSperre(const QString& mandant, bool anfrageBehalten);
    ~TFernoxSperre();
    TFernoxSperre(const TFernoxSperre&) = delete;
    TFernoxSperre& operator=(const TFernoxSperre&) = delete;

    // Removes the lock entry (and a kept close request); new instances may start again.
    void Freigeben();

private:
    // Without a proxy folder no proxy runs (and a read-only program folder stays untouched).
    std::unique_ptr<TFibuProxyMgr> fProxies;
    bool fAnfrageBehalten = false;
};
