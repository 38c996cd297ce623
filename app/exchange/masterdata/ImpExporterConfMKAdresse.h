#pragma once
// Addresses with their customers and vendors through the configured exchange: an address line
// names the account numbers of its customer and vendor, and the import keeps the three in step
// ("Adresse", "Kunde", "Lieferant"); "Adresse-Suchen" finds the address of any account and
// exports the customer's or vendor's account number of an address. "Benutzer" exchanges the
// client's users by their login name, since the system users' ids differ between installations.

#include "app/exchange/engine/ImpExpConfigured.h"

class TRecord;

// What the classes of this folder share: the raw value of a configured field in the own line.
class TStammdatenImpexp : public TConfiguratedMKImpexporter {
public:
    using TConfiguratedMKImpexporter::TConfiguratedMKImpexporter;
    // The value of the configured field (a dotted name for a look-up's field: "Kunde.Ktonr"),
    // compared upper-cased; a value written as a reference to a data line is taken from that
    // line. Empty when the configuration has no such field.
    QString Wert(const QString& name) const;
    // Neither empty nor the explicitly empty marker.
    static bool Gegeben(const QString& v);
    // The class's own field of this name consumes its value on import.
    bool EigenesFeld(int fieldNo, int& valueIndex, QLatin1String name);
};

namespace ImpExporterConfMKAdresse {
// "Zahlungsbedingung darf nicht leer sein." for a customer or vendor without payment terms,
// after the record's own checks (of its fields only, for the partners).
void DatensatzPruefen(TRecord* rec, bool nurFelder = false);
void Registrieren();
} // namespace ImpExporterConfMKAdresse

namespace ImpExporterMKBenutzer {
void Registrieren();
} // namespace ImpExporterMKBenutzer
