#pragma once
// The print of the partial-value list (list 102): the sums per GL account of the client's
// current fiscal year handed to the report engine as the pipeline "Teilwert".

class TDruckInfo;

namespace AfaDruck {

constexpr int kTeilwertliste = 102;

// Computes the partial values of the client's current fiscal year and prints them; true when
// the output was produced.
bool TeilwertlisteDrucken(TDruckInfo& di);

void Installieren();
void Entfernen();

} // namespace AfaDruck
