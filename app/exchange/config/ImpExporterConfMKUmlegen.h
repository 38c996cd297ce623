#pragma once
// Allocations through the configured import: a source ("Umlegen_Von") with its target
// ("Umlegen_Nach") as a sub-line of the same line. The target names either a cost centre (an
// allocation) or a cost object (a charge-off), never both; its share is the source's kind of
// entry: an amount, a percentage or a factor.

#include "app/exchange/engine/ImpExpConfigured.h"

class TConfMKImpexpUmlegenVon : public TConfiguratedMKImpexporter {
public:
    using TConfiguratedMKImpexporter::TConfiguratedMKImpexporter;
    TImpExpObject CreateRecord() override;
    void FillRecordFromDataLine(TRecord* rec, bool searchOnly) override;
    static const TImpExporterClassInfo* StaticClass();
    static QString GetFriendlyName() { return QStringLiteral("Umlegen_Von"); }

private:
    TBaseImpExporter* Ziel() const;
};

// The target: filled from its sub-line and stored by the source once the source has its ID.
class TConfMKImpexpUmlegenNach : public TConfiguratedMKImpexporter {
public:
    using TConfiguratedMKImpexporter::TConfiguratedMKImpexporter;
    TImpExpObject CreateRecord() override;
    static const TImpExporterClassInfo* StaticClass();
    static QString GetFriendlyName() { return QStringLiteral("Umlegen_Nach"); }
};

namespace ImpExporterConfMKUmlegen {
// Registers both classes under their friendly names and the data model's allocation classes for
// their tables (once).
void Registrieren();
} // namespace ImpExporterConfMKUmlegen
