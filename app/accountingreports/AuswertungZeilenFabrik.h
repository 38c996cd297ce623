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

// The field names and rows of the computation being printed; false while none is.
using TZeilenQuelle = std::function<bool(QStringList& felder, std::vector<QVariantList>& zeilen)>;

std::shared_ptr<IPipelineFactory> ZeilenFabrik(std::vector<uint16_t> listen, QString pipeline, TZeilenQuelle quelle);

} // namespace Auswertung
