#pragma once
// One amount with its currencies as a sub-line of a configured record ("Betrag_mit_Kurs"): the
// currency, the book-currency amount, a rate, the transaction-currency and euro amounts and the
// home currency with its amount. The import builds the multi-currency amount from them (the
// missing parts by conversion), stores it into the parent's record where the parent's field names
// it by the overrides "Betrag_Bez" and "Waehrung_Bez", and keeps it as its created record, where
// the parent finds it.

#include "app/exchange/engine/ImpExpConfigured.h"

class TImpExporterBetragBase : public TConfiguratedImpExporter {
public:
    using TConfiguratedImpExporter::TConfiguratedImpExporter;
    TImpExpObject CreateRecord() override;
    void ReadRecord(const TImpExpObject& rec) override;
    static const TImpExporterClassInfo* StaticClass();

private:
    QString fBtrStr, fWEHStr;
    void LeseFeldnamen();
};

namespace ImpExporterBetrag {
// Registers "Betrag_mit_Kurs" with its built-in table configuration (once).
void Registrieren();
} // namespace ImpExporterBetrag
