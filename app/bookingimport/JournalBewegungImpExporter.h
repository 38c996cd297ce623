#pragma once
// The movements of a configured journal line as lines of their own below it: the account movement
// of one side ("Journal-KtoBew"), the open-item movement of a side ("Journal_OP_Bewegung") and its
// open item ("Journal_OP_Header"). A journal line here is read as the intermediate booking line and
// posted as a booking file's line is; its movement lines give that line the side's account and tax
// data and the open item's number, date and terms before it is posted, and are written from the
// posted line's movements. A movement line on its own posts nothing and is refused.

#include "app/bookingimport/BuchungsImportLauf.h"
#include "app/bookingimport/VtlBewImpLine.h"
#include "app/exchange/engine/ImpExpConfigured.h"

// What the movement lines of one journal line do to its booking line.
class TJournalBewegungsTeil : public TConfiguratedMKImpexporter {
public:
    using TConfiguratedMKImpexporter::TConfiguratedMKImpexporter;
    // A line of its own (no journal line above it) is refused; below its journal line the line
    // reads it (InZeile) and nothing is stored of it.
    TImpExpObject CreateRecord() override;
    // Gives the booking line l of the journal line above what this data line says of the side
    // (soll: the debit side).
    virtual void InZeile(TVtlBewImpLine& l, bool soll) = 0;

protected:
    // The value of the configured field named name ("@E_" and none: empty).
    QString Wert(const QString& name) const;
    // The values of the data line by the upper-cased names of the configured fields.
    std::vector<std::pair<QString, QString>> Werte() const;
    // The movement lines that this data line names by its reference fields ("@#_n"), with the
    // upper-cased name of the field.
    std::vector<std::pair<QString, TJournalBewegungsTeil*>> Teile() const;
    // Writes the text for the configured data field fieldNo, true when it did.
    bool Schreiben(int fieldNo, const std::function<std::optional<QString>(const QString& name)>& wert);
};

class TConfMKImpexpJournalKtoBew : public TJournalBewegungsTeil {
public:
    using TJournalBewegungsTeil::TJournalBewegungsTeil;
    void InZeile(TVtlBewImpLine& l, bool soll) override;
    bool DoSpecialExportFeature(int fieldNo) override;
    static const TImpExporterClassInfo* StaticClass();
    static QString GetFriendlyName() { return QStringLiteral("Journal-KtoBew"); }
};

class TConfMKImpexpJournalOPBewegung : public TJournalBewegungsTeil {
public:
    using TJournalBewegungsTeil::TJournalBewegungsTeil;
    void InZeile(TVtlBewImpLine& l, bool soll) override;
    bool DoSpecialExportFeature(int fieldNo) override;
    static const TImpExporterClassInfo* StaticClass();
    static QString GetFriendlyName() { return QStringLiteral("Journal_OP_Bewegung"); }
};

class TConfMKImpexpJournalOPHeader : public TJournalBewegungsTeil {
public:
    using TJournalBewegungsTeil::TJournalBewegungsTeil;
    void InZeile(TVtlBewImpLine& l, bool soll) override;
    bool DoSpecialExportFeature(int fieldNo) override;
    static const TImpExporterClassInfo* StaticClass();
    static QString GetFriendlyName() { return QStringLiteral("Journal_OP_Header"); }
};

namespace JournalBewegung {
// Gives the booking line l of the journal line zeile what its movement lines say: each reference
// field of the line's configuration named "Soll…" for the debit side, any other for the credit
// side. True when an open-item movement line was among them.
// Open-item lines read with a text format below the journal line count as well.
bool ZeileErgaenzen(const TConfiguratedMKImpexporter& zeile, TVtlBewImpLine& l);
// The cost lines read with a text format below the journal line zeile, in the booking file's
// form of a cost line ("K", the side from "FuerSollBewegung").
std::vector<QStringList> Kostenzeilen(const TConfiguratedMKImpexporter& zeile);
// Whether a journal line of the configuration zeile, read with a text format, takes the lines of
// the configuration unter below it into its posting.
bool NimmtUnterzeile(const TImpExporterTableConfig& zeile, const TImpExporterTableConfig& unter);
// The record the journal line zeile (its ID) hands its reference field propName when it is
// written: "SOLL"/"HABEN" the side's account movement, "SOLL_OP"/"HABEN_OP" the side's first
// open-item movement; none for another name. Held until the next call.
TRecord* Teilsatz(TRecord* zeile, const QString& propName);
} // namespace JournalBewegung

// Registers the three classes, with "Journal_Kore" between the account and the open-item
// movement, under their friendly names.
void RegistriereJournalBewegungImpExporter();
