#pragma once
// The beverage-tax declaration of the evaluations window (list 69): the computation being printed
// and the pipeline factory that hands its lines to the declaration's form.

#include <QtCore/QString>

#include <memory>

class IPipelineFactory;
class TGetraenkesteuerStatic;

namespace Auswertung {

inline constexpr int16_t kGetraenkesteuer = 69;

// The computation being printed; none outside a print.
TGetraenkesteuerStatic*& AktGetraenkesteuer();

// The line's caption: the category's name with details, else the beverage kind.
QString GetraenkesteuerZeilentext(TGetraenkesteuerStatic& g, int zeile);

std::shared_ptr<IPipelineFactory> GetraenkesteuerFabrik();

} // namespace Auswertung
