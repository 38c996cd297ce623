#pragma once
// The pipeline factory of the evaluations window's small lists: it fills the one object-list
// pipeline of its lists with the rows of the computation being printed.

#include "app/printing/ListenDaten.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace Auswertung {

// The field names and rows of the computation being printed, from the print job's options or
// the list's current computation; false while there is none.
using TZeilenQuelle = std::function<bool(TObject* optionen, QStringList& felder, std::vector<QVariantList>& zeilen)>;

// The print job's options as the list's own class: none without options, the class-cast error
// for options of another class.
template <class T>
T* EigeneOptionen(TObject* optionen)
{
    auto* o = dynamic_cast<T*>(optionen);
    if (optionen && !o)
        throw EConvertError(QStringLiteral("Ungültige Typumwandlung"));
    return o;
}

std::shared_ptr<IPipelineFactory> ZeilenFabrik(std::vector<uint16_t> listen, QString pipeline, TZeilenQuelle quelle);

} // namespace Auswertung
