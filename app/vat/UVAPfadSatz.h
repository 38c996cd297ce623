#pragma once
// The record behind a row of the VAT prints by its fields ("Konto.Ktonr"): read by id when a form
// first asks for one of them (an account by its account id) and kept until another id is asked; a
// missing record reads empty.

#include "app/printing/ListenDaten.h"
#include "datamodel/records/DMandantKlOP.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <cstdint>
#include <memory>

template <class R>
struct TPfadSatz {
    std::unique_ptr<R> satz;
    int32_t id = 0;
    QVariant Wert(int32_t zuID, const QString& pfad)
    {
        if (!satz || id != zuID) {
            satz = std::make_unique<R>();
            id = zuID;
            if (!OPLiesID(*satz, zuID))
                satz.reset();
        }
        return satz ? PfadWert(TInstance(satz.get()), pfad) : QVariant();
    }
};
