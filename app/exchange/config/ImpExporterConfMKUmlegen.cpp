/*
 * Creates an allocation source together with its target from one import line. The source finds the
 * target's importer among the line's sub-lines, decides from it whether it allocates or charges
 * off, and stores the target itself. The target's importer only has to hold a filled record in
 * CreatedRecord by then; when that record is absent, the source throws.
 */
#include "app/exchange/config/ImpExporterConfMKUmlegen.h"

#include "base/values/SysFormat.h"
#include "datamodel/records/DMandantKlWaelzen.h"
#include "datamodel/services/VeltaraUtilsBank.h"
#include "base/values/Validators.h"

TBaseImpExporter* TConfMKImpexpUmlegenVon::Ziel() const
{
    return SearchDataLineForClass(TBaseWaelzenUmlegenNach::StaticClass(), QString());
}

void TConfMKImpexpUmlegenVon::FillRecordFromDataLine(TRecord* rec, bool searchOnly)
{
    TConfiguratedMKImpexporter::FillRecordFromDataLine(rec, searchOnly);
    TBaseImpExporter* ziel = Ziel();
    auto* nach = ziel ? dynamic_cast<TBaseWaelzenUmlegenNach*>(ziel->CreatedRecord.rec) : nullptr;
    if (!nach)
        throw EValidationViolation(QStringLiteral("Unerwarteter Fehler bei Umlegen!"));
    // A cost centre allocates, a cost object charges off; both or neither says nothing.
    if ((nach->fKostenstelle_ID != 0) == (nach->fKostentraeger_ID != 0))
        throw EValidationViolation(QStringLiteral("Kst/Ktr bei Umlegen/Wälzen falsch!"));
    // Exactly one of the two IDs is set here. Cost centre 7 with cost object 0 gives true, 0 with
    // 12 gives false.
    if (auto* von = dynamic_cast<TBaseWaelzenUmlegenVon*>(rec))
        von->fUmlegen = nach->fKostenstelle_ID != 0;
}

TImpExpObject TConfMKImpexpUmlegenVon::CreateRecord()
{
    TImpExpObject r = TConfiguratedMKImpexporter::CreateRecord();
    auto* von = dynamic_cast<TBaseWaelzenUmlegenVon*>(r.rec);
    TBaseImpExporter* ziel = Ziel();
    auto* nach = ziel ? dynamic_cast<TBaseWaelzenUmlegenNach*>(ziel->CreatedRecord.rec) : nullptr;
    // The source was already created, so it is destroyed before the exception leaves; r would
    // otherwise reach no caller.
    if (!von || !nach) {
        r.destroy();
        throw EValidationViolation(QStringLiteral("Unerwarteter Fehler bei Umlegen!"));
    }
    // The target needs the source's ID, so the source must be created first and the target
    // inserted last.
    nach->fVon_ID = von->fID;
    // The share in the way the source is entered, at the four decimals of currency fields.
    const Currency wert = Currency::FromDouble(double(StrToFloat(SearchData(QStringLiteral("@Nach_.Betrag_")).trimmed())));
    // The share goes into the field of the entry kind: 12.5 under beProzent sets only fProzent. An
    // amount also fills fBetrag_2 with its converted value.
    switch (von->LBetrageingabeart_Nr()) {
    case beBetrag:
        nach->fBetrag_1 = wert;
        nach->fBetrag_2 = BetragInlandAufAlternativ(wert);
        break;
    case beProzent:
        nach->fProzent = wert;
        break;
    case beFaktor:
        nach->fFaktor = wert;
        break;
    default:
        break;
    }
    nach->GetPB()->Insert();
    if (nach->GetPB()->status() != 0) {
        const int status = nach->GetPB()->status();
        r.destroy();
        throw Exception(QStringLiteral("Das Umlageziel konnte nicht gespeichert werden (Status %1)").arg(status));
    }
    return r;
}

const TImpExporterClassInfo* TConfMKImpexpUmlegenVon::StaticClass()
{
    return ConfMKImpExporterKlasse<TConfMKImpexpUmlegenVon>("TConfMKImpexpUmlegenVon");
}

TImpExpObject TConfMKImpexpUmlegenNach::CreateRecord()
{
    // Fills a new record without inserting it and hands it to the caller. CreatedRecord is
    // emptied, so a source looking here afterwards finds no target.
    NewRecord();
    FillRecordFromDataLine(Created(), false);
    TImpExpObject r = CreatedRecord;
    CreatedRecord = {};
    return r;
}

const TImpExporterClassInfo* TConfMKImpexpUmlegenNach::StaticClass()
{
    return ConfMKImpExporterKlasse<TConfMKImpexpUmlegenNach>("TConfMKImpexpUmlegenNach");
}

namespace ImpExporterConfMKUmlegen {

void Registrieren()
{
    RegisterConfMKImpExporter(TConfMKImpexpUmlegenVon::GetFriendlyName(), TConfMKImpexpUmlegenVon::StaticClass());
    RegisterConfMKImpExporter(TConfMKImpexpUmlegenNach::GetFriendlyName(), TConfMKImpexpUmlegenNach::StaticClass());
    // Written through the data model's classes, so a source keeps its cost centre's hierarchy
    // code and its checks.
    RegisterImpExpTabellenKlasse(TWaelzenUmlegenVon::StaticClass());
    RegisterImpExpTabellenKlasse(TWaelzenUmlegenNach::StaticClass());
}

} // namespace ImpExporterConfMKUmlegen
