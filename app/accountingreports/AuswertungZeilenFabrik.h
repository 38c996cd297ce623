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

// The manager a list whose data come in print options gets from its factory (the designer's new
// form, and the manager a form is read into): its name, the display name of its pipeline, the
// options class the print dialog creates without options, and the check that options are the
// list's own (raises for others).
struct TOptionenManager {
    QString name, anzeige, optionenKlasse;
    std::function<void(TObject*)> pruefen;
};
std::shared_ptr<IPipelineFactory> ZeilenFabrik(std::vector<uint16_t> listen, QString pipeline, TOptionenManager manager,
                                               TZeilenQuelle quelle);

// The check of a TOptionenManager for options of class T.
template <class T>
std::function<void(TObject*)> OptionenPruefen()
{
    return [](TObject* o) { EigeneOptionen<T>(o); };
}

} // namespace Auswertung
