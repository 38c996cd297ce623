#pragma once
// Exclusive work on the open client (the fiscal-year editor, a new fiscal year): its
// remote-controlled program instances are asked to close and this program takes the proxy lock
// for the client number, automation instances are waited for, and the client database is locked
// with the activity text. Everything is released when the object goes, also after an error.

#include "app/services/FibuProxyMgr.h"

#include <QtCore/QString>

class TMandantExklusiv {
public:
    explicit TMandantExklusiv(const QString& taetigkeit);
    ~TMandantExklusiv();
    TMandantExklusiv(const TMandantExklusiv&) = delete;
    TMandantExklusiv& operator=(const TMandantExklusiv&) = delete;

private:
    void proxiesSchliessen(const QString& mandant);
    TFibuProxyMgr fProxies;
    bool fProxySperre = false;
    bool fDBSperre = false;
};
