#pragma once
// Exclusive work on the open client (the fiscal-year editor, a new fiscal year): its
// remote-controlled program instances are asked to close and this program takes the proxy lock
// for the client number, automation instances are waited for, and the client database is locked
// with the activity text. Everything is released when the object goes, also after an error.

#include "app/services/FernoxSperre.h"

#include <QtCore/QString>

#include <memory>

class TMandantExklusiv {
public:
    explicit TMandantExklusiv(const QString& taetigkeit);
    ~TMandantExklusiv();
    TMandantExklusiv(const TMandantExklusiv&) = delete;
    TMandantExklusiv& operator=(const TMandantExklusiv&) = delete;

private:
    std::unique_ptr<TFernoxSperre> fFernox;
    bool fDBSperre = false;
};
