#pragma once
// The smaller configured import/exporters that journal and opening-balance imports touch:
// accounts, document types, payroll cost lines, opening balances, VAT-return details and
// representatives. The import/export configuration names them by their friendly names; the record
// class is the configured table's.

#include "app/exchange/engine/ImpExpConfigured.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"

#include <memory>

// An account given by its number is the existing account (a missing one fails the line).
class TConfMKImpexpKonto : public TConfiguratedMKImpexporter {
public:
    using TConfiguratedMKImpexporter::TConfiguratedMKImpexporter;
    bool DoSpecialImportFeature(int fieldNo, int& valueIndex) override;
    static const TImpExporterClassInfo* StaticClass();
    static QString GetFriendlyName() { return QStringLiteral("Konto"); }
};

// A document type found by its code, or by its description when the description is no code.
class TConfMKImpexpBelegart : public TConfiguratedMKImpexporter {
public:
    using TConfiguratedMKImpexporter::TConfiguratedMKImpexporter;
    bool SearchRecord() override;
    bool DoSpecialImportFeature(int fieldNo, int& valueIndex) override;
    static const TImpExporterClassInfo* StaticClass();
    static QString GetFriendlyName() { return QStringLiteral("Belegart2"); }
};

// A payroll cost line: a record of its table, filled and never stored; its cost lines hang below.
class TConfMKImpexpJournalLohnKoreZeile : public TConfiguratedMKImpexporter {
public:
    using TConfiguratedMKImpexporter::TConfiguratedMKImpexporter;
    TImpExpObject CreateRecord() override;
    bool DoSpecialImportFeature(int fieldNo, int& valueIndex) override;
    static const TImpExporterClassInfo* StaticClass();
    static QString GetFriendlyName() { return QStringLiteral("Lohn-Kore"); }
};

// An opening balance: added to the account's year balance of its fiscal year where the opening
// balance is the account's own (a G/L account kept by hand; customers, vendors and collective
// accounts of areas in the first year), and carried into the following years.
class TConfMKImpexpKontoEB : public TConfiguratedMKImpexporter {
public:
    using TConfiguratedMKImpexporter::TConfiguratedMKImpexporter;
    TImpExpObject CreateRecord() override;
    static const TImpExporterClassInfo* StaticClass();
    static QString GetFriendlyName() { return QStringLiteral("Journal_EB"); }
};

// A VAT-return detail whose code 0 (or no number) is not filled in.
class TConfMKImpexpJournalUVADetail : public TConfiguratedMKImpexporter {
public:
    using TConfiguratedMKImpexporter::TConfiguratedMKImpexporter;
    bool DoSpecialImportFeature(int fieldNo, int& valueIndex) override;
    static const TImpExporterClassInfo* StaticClass();
    static QString GetFriendlyName() { return QStringLiteral("UVA_Detail"); }
};

// A representative is searched or made only when the line gives its code.
class TConfMKImpexpJournalVertreter : public TConfiguratedMKImpexporter {
public:
    using TConfiguratedMKImpexporter::TConfiguratedMKImpexporter;
    TImpExpObject CreateRecord() override;
    static const TImpExporterClassInfo* StaticClass();
    static QString GetFriendlyName() { return QStringLiteral("Journal_Vertreter"); }
};

// A cost-accounting line ("Journal_Kore"): a cost movement filled from the line, its codes looked
// up; a line of its own (depth 1) is posted at once as a cost voucher, a sub-line is handed back
// unstored. A code that is not found fails the line ("<Art> <Code> nicht gefunden bei …").
class TConfMKImpexpJournalKoreZeile : public TConfiguratedMKImpexporter {
public:
    using TConfiguratedMKImpexporter::TConfiguratedMKImpexporter;
    TImpExpObject CreateRecord() override;
    bool DoSpecialImportFeature(int fieldNo, int& valueIndex) override;
    bool DoSpecialExportFeature(int fieldNo) override;
    static const TImpExporterClassInfo* StaticClass();
    static QString GetFriendlyName() { return QStringLiteral("Journal_Kore"); }
    // Stand-alone cost lines posted since the program started.
    static int32_t AnzahlImportierteKoreZeilen();

private:
    bool fFuerSoll = true;
    std::unique_ptr<TKoreBewegung> fBewegung;
};

// Registers the seven classes under their friendly names (the program's start).
void RegistriereWeitereJournalImpExporter();
