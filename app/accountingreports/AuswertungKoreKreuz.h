#pragma once
// The print data of the cost-accounting cross table (list 82 by cost centres, 83 by cost units):
// the units with data in the periods shown, the cost types of the range and the selection
// itself, read from the cross table being printed (AktKoreSaldoBudgetData).

#include <cstdint>

class QString;

class TPipelineMgr;

namespace Auswertung {

inline constexpr uint16_t kKostenstellenKreuz = 82, kKostentraegerKreuz = 83;

inline bool IstKoreKreuzListe(uint16_t listenId) { return listenId == kKostenstellenKreuz || listenId == kKostentraegerKreuz; }
// Adds (anlegen) or finds the pipelines "Kostenstelle" (82) or "Kostentraeger" (83),
// "Kostenart" and "Statisch" and binds them to the cross table being
// printed; without one every unit and cost type is listed (the designer's preview).
void KoreKreuzPipelines(TPipelineMgr& m, uint16_t listenId, bool anlegen);
// The file of a later column page of the table: a name ending in a number counts on from it
// ("Kreuz01.pdf", "Kreuz02.pdf"), any other gets the pass's number ("Kst.pdf", "Kst2.pdf").
QString DateiDesDurchgangs(const QString& ersteDatei, int durchgang);

} // namespace Auswertung
