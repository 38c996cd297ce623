#pragma once
// The booking counter of the evaluations window (list 78): the counter being printed and the
// pipeline factory that hands its figures and the price of the bookings to the counter's form.

#include <memory>

class IPipelineFactory;
class TBuchungszaehlerStatic;

namespace Auswertung {

inline constexpr int16_t kBuchungszaehler = 78;

// The counter being printed; none outside a print.
TBuchungszaehlerStatic*& AktBuchungszaehler();

std::shared_ptr<IPipelineFactory> BuchungszaehlerFabrik();

} // namespace Auswertung
