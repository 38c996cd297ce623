#pragma once
// The record behind a row of the VAT prints by its fields ("Konto.Ktonr"): read by id when a form
// first asks for one of them and kept until another id is asked; a missing record reads empty.

#include "app/printing/ListenDaten.h"
#include "datamodel/records/LiesID.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

#include <cstdint>
#include <memory>

// A table keyed otherwise than by its id brings its own reader.
template <class R, bool (*Lesen)(R&, int32_t) = LiesID<R>>
struct TPfadSatz {
    std::unique_ptr<R> satz;
    int32_t id = 0;
    QVariant Wert(int32_t zuID, const QString& pfad)
    {
        if (!satz || id != zuID) {
            satz = std::make_unique<R>();
            id = zuID;
            if (!Lesen(*satz, zuID))
                satz.reset();
        }
        return satz ? PfadWert(TInstance(satz.get()), pfad) : QVariant();
    }
};
