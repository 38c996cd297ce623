#pragma once
// Connects the client database unit with what lives above it: the per-client objects (company,
// currency context, template, attributes, colours, settings views), the settings the open reads
// and writes, the logged-in user context, the print-form synchronisation and the client
// password dialog. The main program installs it once before the first client is opened.

#include "base/records/SSMkAccConv.h"

#include <functional>
#include <memory>

void InstallMandantDienste();
// The database inspector's raw-mode key from the installation's settings ([DBInspect] Schluessel).
void DBInspectSchluesselLesen();
// The client databases' creation and conversion for a run of the program: each run's end gives
// it up with the data model's units, so every run takes it anew.
void MandantKonvertierungBereitstellen();
// The main program's conversion service for the above; without one (module tests) the clients are
// created and converted field by field without passes of the main program.
std::function<std::shared_ptr<IDBConvert>()>& MandantKonvertierungFabrik();
void UninstallMandantDienste();
