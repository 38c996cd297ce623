#include "app/bookingimport/WeitereJournalImpExporter.h"

#include "app/bookingimport/BuchungsImport.h"

#include "datamodel/posting/EBUpd.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccEngine.h"

#include <optional>

namespace {


bool wertGegeben(const QString& v) { return !v.trimmed().isEmpty() && v != ieEmpty; }

// The configured field's name, upper-cased as names are compared.
QString feldName(TImpExporterTableConfig& c, int fieldNo) { return c.FieldConfig[size_t(fieldNo)]->Name.toUpper(); }

// A record filled from the line and handed back without being stored.
TImpExpObject ungespeichert(TConfiguratedMKImpexporter& ie, TImpExpObject& created)
{
    ie.NewRecord();
    ie.FillRecordFromDataLine(ie.Created(), false);
    TImpExpObject r = created;
    created = {};
    return r;
}

} // namespace

// ---------------------------------------------------------------- account

bool TConfMKImpexpKonto::DoSpecialImportFeature(int fieldNo, int& valueIndex)
{
    if (feldName(Configuration(), fieldNo) != QLatin1String("KTONR"))
        return TConfiguratedMKImpexporter::DoSpecialImportFeature(fieldNo, valueIndex);
    QString wert = DataLine.GetData(valueIndex).trimmed();
    ++valueIndex;
    if (BuchungsImport::LohnImportAktiv() && (wert.isEmpty() || wert == QLatin1String("0")))
        wert = BuchungsImport::LVKontonummer();
    if (wertGegeben(wert)) {
        TKonto* k = KontoWoPB(wert);
        if (!k)
            throw Exception(QStringLiteral("Konto \"") + wert + QStringLiteral("\" nicht gefunden!"));
        // The configured reference then resolves to the existing account.
        k->AssignTo(Created());
    }
    return true;
}

const TImpExporterClassInfo* TConfMKImpexpKonto::StaticClass() { return ConfMKImpExporterKlasse<TConfMKImpexpKonto>("TConfMKImpexpKonto"); }

// ---------------------------------------------------------------- document type

bool TConfMKImpexpBelegart::DoSpecialImportFeature(int fieldNo, int& valueIndex)
{
    if (feldName(Configuration(), fieldNo) != QLatin1String("_LV_DUMMY"))
        return TConfiguratedMKImpexporter::DoSpecialImportFeature(fieldNo, valueIndex);
    const QString wert = DataLine.GetData(valueIndex).trimmed();
    ++valueIndex;
    if (auto* b = dynamic_cast<TBaseBelegart*>(Created()); b && b->LBezeichnung().trimmed().isEmpty())
        b->SBezeichnung(wert.isEmpty() ? QStringLiteral("LV") : wert);
    return true;
}

bool TConfMKImpexpBelegart::SearchRecord()
{
    auto* b = dynamic_cast<TBaseBelegart*>(Created());
    if (!b)
        return TConfiguratedMKImpexporter::SearchRecord();
    FillRecordFromDataLine(b, false);
    const QString bez = b->LBezeichnung().trimmed();
    bool ok = false;
    const int32_t code = bez.toInt(&ok);
    b->fCode = ok ? code : 0;
    TBaseBelegart s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyCode(b->fCode);
    s.GetPB()->Curr();
    if (s.GetPB()->status() != 0) {
        s.SetKeyMatchcode(bez);
        s.GetPB()->Curr();
    }
    if (s.GetPB()->status() != 0)
        return false;
    s.AssignTo(b);
    return true;
}

const TImpExporterClassInfo* TConfMKImpexpBelegart::StaticClass() { return ConfMKImpExporterKlasse<TConfMKImpexpBelegart>("TConfMKImpexpBelegart"); }

// ---------------------------------------------------------------- payroll cost line

TImpExpObject TConfMKImpexpJournalLohnKoreZeile::CreateRecord() { return ungespeichert(*this, CreatedRecord); }

bool TConfMKImpexpJournalLohnKoreZeile::DoSpecialImportFeature(int fieldNo, int& valueIndex)
{
    if (feldName(Configuration(), fieldNo) != QLatin1String("KOREAUFTEILUNG"))
        return TConfiguratedMKImpexporter::DoSpecialImportFeature(fieldNo, valueIndex);
    ++valueIndex;
    return true;
}

const TImpExporterClassInfo* TConfMKImpexpJournalLohnKoreZeile::StaticClass()
{
    return ConfMKImpExporterKlasse<TConfMKImpexpJournalLohnKoreZeile>("TConfMKImpexpJournalLohnKoreZeile");
}

// ---------------------------------------------------------------- opening balance

namespace {

// The client's first fiscal year: the one that ends first.
int32_t erstesBuchungsjahr()
{
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    int32_t erstes = 0;
    TDateTime bis;
    for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
        if (erstes == 0 || bj.LBis_Datum() < bis) {
            erstes = bj.fID;
            bis = bj.LBis_Datum();
        }
    return erstes;
}

bool istBereichSammelkonto(int32_t sachkontoID)
{
    if (sachkontoID == 0)
        return false;
    TBaseBereich b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        if (b.fSammelkonto_ID == sachkontoID)
            return true;
    return false;
}

} // namespace

TImpExpObject TConfMKImpexpKontoEB::CreateRecord()
{
    NewRecord();
    FillRecordFromDataLine(Created(), false);
    auto* rec = dynamic_cast<TBaseSaldoJahr*>(Created());
    if (!rec)
        throw Exception(QStringLiteral("Journal_EB: ") + Configuration().TableName + QStringLiteral(" ist kein Jahressaldo!"));
    TKonto* konto = KontoWoPBID(rec->fKonto_ID);
    if (rec->fKonto_ID == 0 || !konto)
        throw Exception(QStringLiteral("Konto nicht gefunden!"));
    TBaseBuchungsjahr bj;
    if (!LiesID(bj, rec->fBuchungsjahr_ID))
        throw Exception(QStringLiteral("Buchungsjahr nicht gefunden!"));

    const bool automatisch = TSaldoJahr::IstEBAutomatisch(bj.fID, konto->fID);
    const bool erstesJahr = erstesBuchungsjahr() == bj.fID;
    const TKontoart art = konto->LKontoart_Nr();
    const bool nehmen = (art == kaSachkonto && !automatisch) || (art != kaSachkonto && erstesJahr)
        || (art == kaSachkonto && erstesJahr && istBereichSammelkonto(konto->fSachkonto_ID));
    auto zurueck = [&] {
        TImpExpObject r = CreatedRecord;
        CreatedRecord = {};
        return r;
    };
    if (!nehmen)
        return zurueck();
    if (automatisch)
        TSaldoJahr::MakeAutomatic(bj.fID, konto->fID, false, true);

    // The amount in the client's primary currency, and in the account's own when it has another.
    const TWaehrungDaten* primaer = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
    const int32_t kontoWaehrung = konto->LWaehrungID();
    const bool inPrimaer = !primaer || kontoWaehrung == 0 || kontoWaehrung == primaer->ID;
    double kurs = 0;
    const TDateTime ohneKurs = TDateTime::EncodeDate(1, 1, 1);
    const std::optional<TWaehrungDaten> eigene =
        inPrimaer ? std::nullopt : std::optional<TWaehrungDaten>(WehForBetragRec(kontoWaehrung)->Daten());
    TbetragRec betrag(eigene ? &*eigene : primaer, Currency(), Currency(), Currency(), aeNicht);
    betrag.SchreibeBetraege(primaer, eigene ? &*eigene : nullptr, Currency(rec->fEB), eigene ? Currency(rec->fEB_Fremd) : Currency(),
                            kurs, true, ohneKurs);
    const int32_t fremd = inPrimaer ? 0 : kontoWaehrung;

    TSaldoJahr saldo;
    saldo.GetPB()->SetStatusFilter({4, 9});
    saldo.SetKeyNach_Konto(konto->fID, bj.fID, fremd);
    saldo.GetPB()->Curr();
    const QString w = QStringLiteral("Waehrung");
    if (saldo.GetPB()->status() == 0) {
        auto eb = TbetragRec::CreateFromRecord(saldo, w, QStringLiteral("EB"));
        eb->Addition(&betrag);
        eb->SaveToRecord(saldo, w, QStringLiteral("EB"));
        saldo.fEB_Automatisch = false;
        saldo.GetPB()->Update();
    } else {
        saldo.Init();
        saldo.fKonto_ID = konto->fID;
        saldo.fFremdwaehrung_ID = fremd;
        saldo.fBuchungsjahr_ID = bj.fID;
        betrag.SaveToRecord(saldo, w, QStringLiteral("EB"));
        TbetragRec null(betrag);
        null.SetZero();
        null.SaveToRecord(saldo, w, QStringLiteral("Soll_Umsatz"));
        null.SaveToRecord(saldo, w, QStringLiteral("Haben_Umsatz"));
        saldo.fEB_Automatisch = false;
        saldo.GetPB()->Insert();
    }
    // The following years with an automatic opening balance take the new closing balance, as a
    // posted opening-balance line carries it.
    EBUpdate(saldo, false, false);
    return zurueck();
}

const TImpExporterClassInfo* TConfMKImpexpKontoEB::StaticClass() { return ConfMKImpExporterKlasse<TConfMKImpexpKontoEB>("TConfMKImpexpKontoEB"); }

// ---------------------------------------------------------------- VAT-return detail, representative

bool TConfMKImpexpJournalUVADetail::DoSpecialImportFeature(int fieldNo, int& valueIndex)
{
    if (feldName(Configuration(), fieldNo) != QLatin1String("CODE"))
        return TConfiguratedMKImpexporter::DoSpecialImportFeature(fieldNo, valueIndex);
    bool ok = false;
    const int code = DataLine.GetData(valueIndex).trimmed().toInt(&ok);
    if (ok && code != 0)
        return TConfiguratedMKImpexporter::DoSpecialImportFeature(fieldNo, valueIndex);
    ++valueIndex;
    return true;
}

const TImpExporterClassInfo* TConfMKImpexpJournalUVADetail::StaticClass()
{
    return ConfMKImpExporterKlasse<TConfMKImpexpJournalUVADetail>("TConfMKImpexpJournalUVADetail");
}

TImpExpObject TConfMKImpexpJournalVertreter::CreateRecord()
{
    if (wertGegeben(SearchData(QStringLiteral("@Code"))))
        return TConfiguratedMKImpexporter::CreateRecord();
    return ungespeichert(*this, CreatedRecord);
}

const TImpExporterClassInfo* TConfMKImpexpJournalVertreter::StaticClass()
{
    return ConfMKImpExporterKlasse<TConfMKImpexpJournalVertreter>("TConfMKImpexpJournalVertreter");
}

void RegistriereWeitereJournalImpExporter()
{
    RegisterConfMKImpExporter(TConfMKImpexpKonto::GetFriendlyName(), TConfMKImpexpKonto::StaticClass());
    RegisterConfMKImpExporter(TConfMKImpexpBelegart::GetFriendlyName(), TConfMKImpexpBelegart::StaticClass());
    RegisterConfMKImpExporter(TConfMKImpexpJournalLohnKoreZeile::GetFriendlyName(), TConfMKImpexpJournalLohnKoreZeile::StaticClass());
    RegisterConfMKImpExporter(TConfMKImpexpKontoEB::GetFriendlyName(), TConfMKImpexpKontoEB::StaticClass());
    RegisterConfMKImpExporter(TConfMKImpexpJournalUVADetail::GetFriendlyName(), TConfMKImpexpJournalUVADetail::StaticClass());
    RegisterConfMKImpExporter(TConfMKImpexpJournalVertreter::GetFriendlyName(), TConfMKImpexpJournalVertreter::StaticClass());
}
