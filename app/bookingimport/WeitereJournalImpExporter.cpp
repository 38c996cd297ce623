/*
 * Gives the configured import and export its special handling for the records around a journal
 * line. Accounts and document types are matched to existing records, opening balances and cost
 * lines are posted by their own route instead of being stored as read, and some records are only
 * filled and handed back. The work hangs on two hooks: CreateRecord decides what becomes of a
 * line, and DoSpecialImportFeature, called while the record is filled, takes over single fields
 * and moves valueIndex past the values it used. Cost lines also share the open voucher in
 * ImportKore::Stand() and a counter that lives as long as the program. The classes become
 * available through RegistriereWeitereJournalImpExporter.
 */
#include "app/bookingimport/WeitereJournalImpExporter.h"

#include "app/bookingimport/BuchungsImport.h"
#include "app/bookingimport/ImportKore.h"

#include "datamodel/posting/EBUpd.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlProfitcenter.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccEngine.h"

#include <QtCore/QScopeGuard>

#include <memory>
#include <optional>

namespace {


// Blank text and the marker ieEmpty both count as no value; the marker has to match exactly, as it
// is compared with the untrimmed text.
bool wertGegeben(const QString& v) { return !v.trimmed().isEmpty() && v != ieEmpty; }

// The configured field's name, upper-cased as names are compared.
QString feldName(TImpExporterTableConfig& c, int fieldNo) { return c.FieldConfig[size_t(fieldNo)]->Name.toUpper(); }

// A record filled from the line and handed back without being stored.
TImpExpObject ungespeichert(TConfiguratedMKImpexporter& ie, TImpExpObject& created)
{
    ie.NewRecord();
    ie.FillRecordFromDataLine(ie.Created(), false);
    // The importer's slot is emptied after the copy, so that it no longer refers to the record now
    // in the caller's hands.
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
    // The index moves on even when the value is empty; otherwise the next field would read this
    // account number as its own value.
    QString wert = DataLine.GetData(valueIndex).trimmed();
    ++valueIndex;
    // During a payroll import a line without an account, or with "0", goes to the account number
    // set for that import; in other imports an empty value leaves the record unfilled.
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
    // A description already in the record stays. Only an empty one is filled, with the field's
    // value or, when that is empty too, with "LV".
    if (auto* b = dynamic_cast<TBaseBelegart*>(Created()); b && b->LBezeichnung().trimmed().isEmpty())
        b->SBezeichnung(wert.isEmpty() ? QStringLiteral("LV") : wert);
    return true;
}

// Finds the document type by the text in the description field, which may be a code or a match
// code. "12" is looked up as code 12 first and, if there is none, as match code "12"; a text that
// is no number is tried as code 0 before its match code.
bool TConfMKImpexpBelegart::SearchRecord()
{
    auto* b = dynamic_cast<TBaseBelegart*>(Created());
    if (!b)
        return TConfiguratedMKImpexporter::SearchRecord();
    // The line has to be read into the record first, because the search text is taken from it.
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
    // The stored document type replaces what the line gave, so that references resolve to its
    // data.
    s.AssignTo(b);
    return true;
}

const TImpExporterClassInfo* TConfMKImpexpBelegart::StaticClass() { return ConfMKImpExporterKlasse<TConfMKImpexpBelegart>("TConfMKImpexpBelegart"); }

// ---------------------------------------------------------------- payroll cost line

TImpExpObject TConfMKImpexpJournalLohnKoreZeile::CreateRecord() { return ungespeichert(*this, CreatedRecord); }

// The value of this field is passed over without being used; only the index moves, to keep the
// following fields in step.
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
    // Stays 0 when the client has no fiscal year, and then matches no year that was read.
    int32_t erstes = 0;
    TDateTime bis;
    // Goes through the whole table and compares end dates, so the reading order does not matter:
    // of years ending 31.12.2021 and 31.12.2020 the second wins even if it is read later.
    for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
        if (erstes == 0 || bj.LBis_Datum() < bis) {
            erstes = bj.fID;
            bis = bj.LBis_Datum();
        }
    return erstes;
}

bool istBereichSammelkonto(int32_t sachkontoID)
{
    // Without this check an area that has no collective account, and so carries 0, would match an
    // account that has none either.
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

// Adds the line's opening balance to the yearly balance of its account, year and currency. The
// record filled from the line serves only as input and is returned unstored; what is written is
// the separate record saldo.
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
    // A general-ledger account (kaSachkonto) is taken when its opening balance is not automatic.
    // Any other kind is taken in the first fiscal year only. An automatic general-ledger account
    // is taken in the first year if the account it refers to is the collective account of an area;
    // in the second year it is skipped.
    const bool nehmen = (art == kaSachkonto && !automatisch) || (art != kaSachkonto && erstesJahr)
        || (art == kaSachkonto && erstesJahr && istBereichSammelkonto(konto->fSachkonto_ID));
    auto zurueck = [&] {
        TImpExpObject r = CreatedRecord;
        CreatedRecord = {};
        return r;
    };
    // A line that does not qualify is no error: its record goes back and no balance is touched.
    if (!nehmen)
        return zurueck();
    if (automatisch)
        TSaldoJahr::MakeAutomatic(bj.fID, konto->fID, false, true);

    // The amount in the client's primary currency, and in the account's own when it has another.
    const TWaehrungDaten* primaer = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
    const int32_t kontoWaehrung = konto->LWaehrungID();
    // The account counts as kept in the primary currency also when it names no currency, or when
    // the client has no primary one to compare with.
    const bool inPrimaer = !primaer || kontoWaehrung == 0 || kontoWaehrung == primaer->ID;
    double kurs = 0;
    const TDateTime ohneKurs = TDateTime::EncodeDate(1, 1, 1);
    // The currency data is held here by value because pointers to it are passed on below; it has
    // to live as long as betrag is in use.
    const std::optional<TWaehrungDaten> eigene =
        inPrimaer ? std::nullopt : std::optional<TWaehrungDaten>(WehForBetragRec(kontoWaehrung)->Daten());
    TbetragRec betrag(eigene ? &*eigene : primaer, Currency(), Currency(), Currency(), aeNicht);
    // An account in the primary currency passes on fEB alone, with zero as the foreign amount; one
    // in its own currency passes fEB and fEB_Fremd as the line gave them, so no rate is needed to
    // derive either.
    betrag.SchreibeBetraege(primaer, eigene ? &*eigene : nullptr, Currency(rec->fEB), eigene ? Currency(rec->fEB_Fremd) : Currency(),
                            kurs, true, ohneKurs);
    // The key holds 0 for the primary currency, not its ID: with primary currency 1, an account in
    // currency 1 is looked up under 0 and an account in currency 3 under 3.
    const int32_t fremd = inPrimaer ? 0 : kontoWaehrung;

    TSaldoJahr saldo;
    saldo.GetPB()->SetStatusFilter({4, 9});
    saldo.SetKeyNach_Konto(konto->fID, bj.fID, fremd);
    saldo.GetPB()->Curr();
    const QString w = QStringLiteral("Waehrung");
    // An existing balance is added to, not replaced: two lines of 100 and 50 for the same account,
    // year and currency raise the opening balance by 150.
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
        // The turnovers start at zero, but as a copy of betrag, so that they are written with the
        // same currencies as the opening balance.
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
    // Only a number other than 0 is looked up as a code. An empty, zero or unreadable value is
    // passed over, which leaves the detail without a code instead of failing the line.
    if (feldName(Configuration(), fieldNo) != QLatin1String("CODE"))
        return TConfiguratedMKImpexporter::DoSpecialImportFeature(fieldNo, valueIndex);
    bool ok = false;
    const int code = DataLine.GetData(valueIndex).trimmed().toInt(&ok);
    // The index has not moved yet, so the inherited handling reads this same value again.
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
    // A line without a representative's code must not create one: it gets an empty record that is
    // not stored.
    if (wertGegeben(SearchData(QStringLiteral("@Code"))))
        return TConfiguratedMKImpexporter::CreateRecord();
    return ungespeichert(*this, CreatedRecord);
}

const TImpExporterClassInfo* TConfMKImpexpJournalVertreter::StaticClass()
{
    return ConfMKImpExporterKlasse<TConfMKImpexpJournalVertreter>("TConfMKImpexpJournalVertreter");
}

// ---------------------------------------------------------------- cost line

namespace {

// Only ever counts up, across all imports of the running program. The count of one run is the
// difference between the values after and before it.
int32_t& anzahlKoreZeilen()
{
    static int32_t n = 0;
    return n;
}

// The record of a cost-master table by its code; none for an unknown code.
template <class R>
std::unique_ptr<R> perCode(const QString& code)
{
    auto r = std::make_unique<R>();
    r->GetPB()->SetStatusFilter({4, 9});
    r->SetKeyCode(code);
    r->GetPB()->Curr();
    return r->GetPB()->status() == 0 ? std::move(r) : nullptr;
}

} // namespace

// Posts a cost line as it is read. The line is filled into a cost movement, completed with
// currency, amounts and date, attached to the open cost voucher or detached from it, and handed to
// ImportKore::BucheKoreZeile.
TImpExpObject TConfMKImpexpJournalKoreZeile::CreateRecord()
{
    // Has to be set before the record is filled, since the field FUERSOLLBEWEGUNG may change it
    // then; a line without that field would otherwise keep the side of the line before.
    fFuerSoll = true;
    // The cost movement of the full record class, filled in this import/exporter's place.
    if (!fBewegung)
        fBewegung = std::make_unique<TKoreBewegung>();
    // The same movement object serves one line after the other, so the values of the last one have
    // to be cleared.
    fBewegung->Init();
    TObject* eigener = CreatedRecord.rec;
    // While the line is filled, DoSpecialImportFeature must find a TKoreBewegung as the current
    // record; with the importer's own record its cast would fail and the cost fields would get the
    // inherited handling. The guard puts the own record back on each way out, also when a code is
    // not found and the filling raises.
    CreatedRecord.rec = fBewegung.get();
    const auto zurueck = qScopeGuard([&] { CreatedRecord.rec = eigener; });
    FillRecordFromDataLine(fBewegung.get(), false);
    TKoreBewegung* q = fBewegung.get();
    // A sub-line has no journal line of this import to hang on: it is only read.
    if (DataLine.Deep != 1)
        return {};
    // Without a currency the line is in the client's home currency, its parts the amount given.
    if (q->fWaehrung_1_ID == 0 && mandantInland && mandantInland->Waehrung_Primaer())
        q->fWaehrung_1_ID = mandantInland->Waehrung_Primaer()->ID;
    // A part left at zero takes the line's amount: with fBetrag 50 and neither part given, both
    // become 50. A part that was given stays.
    if (Currency(q->fBetrag_Euro) == Currency())
        q->fBetrag_Euro = q->fBetrag;
    if (Currency(q->fBetrag_Fremd) == Currency())
        q->fBetrag_Fremd = q->fBetrag;
    // A cost voucher of its own: dated by its document date when it gives no cost date.
    // An empty date field of the record reads as the first day of the calendar, not as 0.
    const auto ohne = [](TDateTime d) { return double(d) < 1; };
    if (ohne(q->LDatum()))
        q->SDatum(q->LBelegdatum());
    // Reached with an empty date only when the line has neither a cost date nor a document date.
    if (ohne(q->LDatum()))
        throw EValidationViolation(QStringLiteral("Kostenzeile ohne Datum"));
    ImportKore::TKoreImportZeile z;
    z.Bewegung = q;
    z.IstFuerSoll = fFuerSoll;
    z.AusKoreZeilenImport = true;
    z.KoartTypKurz = SearchData(QStringLiteral("@KoartTyp.short"));
    z.HeaderText = q->IdText();
    // A line continues the cost voucher of the line before only when it is that voucher's, in
    // this client: another import, a refused line or another client leave nothing to continue.
    if (int32_t& offen = ImportKore::Stand().JouHeadID; offen != 0) {
        // offen refers to the shared state itself, so setting it to 0 closes the voucher for the
        // posting below. After voucher "4711" a line with the same number and document date
        // continues it; a line with "4712", or with another date, starts a new one.
        TJournalHeader h;
        if (!LiesID(h, offen) || h.LBelegnummer().trimmed() != q->LBelegnummer().trimmed() || double(h.LBelegdatum()) != double(q->LBelegdatum()))
            offen = 0;
    }
    ImportKore::RestBetragNeu();
    ImportKore::BucheKoreZeile(z);
    ImportKore::RestBetragNeu();
    // Counts posted lines only: a sub-line has returned before this point, and a refused line has
    // raised.
    ++anzahlKoreZeilen();
    ErrorLogAction = elaWriteOnError;
    // The empty result leaves the caller no record to store; the line was already posted above.
    return {};
}

bool TConfMKImpexpJournalKoreZeile::DoSpecialImportFeature(int fieldNo, int& valueIndex)
{
    TImpExporterTableConfig& c = Configuration();
    const QString name = feldName(c, fieldNo);
    auto* q = dynamic_cast<TKoreBewegung*>(Created());
    // A name added here needs a branch of its own below, because the last branch takes whatever is
    // left as ZUSATZFELD2.
    static const QStringList eigene {"FUERSOLLBEWEGUNG", "KOSTENSTELLE", "KOSTENTRAEGER", "PROFITCENTER", "UMLAGENACHKST",
                                     "UMLAGENACHPROFITCENTER", "ZUSATZFELD1", "ZUSATZFELD2"};
    if (!q || !eigene.contains(name))
        return TConfiguratedMKImpexporter::DoSpecialImportFeature(fieldNo, valueIndex);
    // Only looks at the value; each branch below moves the index itself, by one or by the number
    // of values its field takes.
    const QString wert = DataLine.GetData(valueIndex).trimmed();
    // Without a journal line above it every cost line reports a code it does not find.
    const auto fehlt = [&](const char* art, const QString& code) {
        // Raises in each case, so the code after a failed lookup is not reached and the whole cost
        // line is refused.
        throw EValidationViolation(QString::fromUtf8(art) + code + QStringLiteral(" nicht gefunden bei ") + q->IdText());
    };
    const auto profit = [&](const QString& code) {
        if (auto p = perCode<TBaseProfitcenter>(code))
            q->SAnzeigeProfitcenter(p.get());
        else
            fehlt("Profitcenter ", code);
    };
    if (name == QLatin1String("FUERSOLLBEWEGUNG")) {
        // "true" in any case means the debit side; any other text, an empty one included, means
        // credit. Only a line without this field keeps the preset debit side.
        fFuerSoll = wert.toUpper() == QLatin1String("TRUE");
        q->fKontoBew_ID = 0;
        ++valueIndex;
        return true;
    }
    if (name == QLatin1String("KOSTENSTELLE") || name == QLatin1String("KOSTENTRAEGER")) {
        // A field that names its code by index values takes that many.
        int werte = 0;
        // Static entries take no value from the line: one static and two other entries move the
        // index by 2. A field without such entries still moves it by 1. Only the first value is
        // used as the code.
        for (const TIndexFieldData& e : c.FieldConfig[size_t(fieldNo)]->CreateEmptyIndexList(true))
            werte += e.Static ? 0 : 1;
        valueIndex += std::max(werte, 1);
        if (wert == ieEmpty)
            return true;
        // One value may carry a profit centre in front of the cost centre or cost unit; either
        // part can be empty and is then left alone.
        const QString vorn = ProfitFromProfitKst(wert), hinten = KstFromProfitKst(wert);
        if (name == QLatin1String("KOSTENSTELLE")) {
            if (!hinten.isEmpty()) {
                if (auto k = perCode<TBaseKostenstelle>(hinten))
                    q->SAnzeigeKostenstelle(k.get());
                else
                    fehlt("Kostenstelle ", hinten);
            }
            if (!vorn.isEmpty())
                profit(vorn);
        } else {
            if (!hinten.isEmpty()) {
                if (auto k = perCode<TBaseKostentraeger>(hinten))
                    q->fKostentraeger_ID = k->fID;
                else
                    fehlt("Kostenträger ", hinten);
            }
            // A cost unit's profit centre fills a gap only, whereas one given with a cost centre
            // replaces what is there.
            if (q->fProfitcenter_ID == 0 && !vorn.isEmpty())
                profit(vorn);
        }
        return true;
    }
    ++valueIndex;
    const QString code = wert.toUpper();
    // An empty field sets nothing and is no error; only a code that is given has to exist.
    if (!wertGegeben(code))
        return true;
    if (name == QLatin1String("PROFITCENTER"))
        profit(code);
    else if (name == QLatin1String("UMLAGENACHKST")) {
        if (auto k = perCode<TBaseKostenstelle>(code))
            q->SAnzeigeUmlNachKostenstelle(k.get());
        else
            fehlt("Umlage-Kostenstelle ", code);
    } else if (name == QLatin1String("UMLAGENACHPROFITCENTER")) {
        // Only an allocation to a cost centre goes on to a profit centre.
        auto p = perCode<TBaseProfitcenter>(code);
        // An unknown profit centre is refused even without an allocation cost centre; a known one
        // is then dropped silently. UMLAGENACHKST therefore has to come before this field in the
        // configuration.
        if (!p)
            fehlt("Umlage-Profitcenter ", code);
        else if (q->LAnzeigeUmlNachKostenstelle())
            q->SAnzeigeUmlNachProfitcenter(p.get());
    } else if (name == QLatin1String("ZUSATZFELD1")) {
        if (auto z = perCode<TBaseKoreZusatzfeld1>(code))
            q->fZusatzfeld1_ID = z->fID;
        else
            fehlt("Kore-Zusatzfeld1 ", code);
    } else if (auto z = perCode<TBaseKoreZusatzfeld2>(code))
        q->fZusatzfeld2_ID = z->fID;
    else
        fehlt("Kore-Zusatzfeld2 ", code);
    return true;
}

bool TConfMKImpexpJournalKoreZeile::DoSpecialExportFeature(int fieldNo)
{
    if (feldName(Configuration(), fieldNo) != QLatin1String("FUERSOLLBEWEGUNG"))
        return TConfiguratedMKImpexporter::DoSpecialExportFeature(fieldNo);
    auto* q = dynamic_cast<TKoreBewegung*>(CreatedRecord.rec);
    TBaseKontoBewegung kb;
    // The side is not kept in the cost movement but read from the account movement it belongs to.
    // Without one, as for a cost voucher of its own, or when that cannot be read, "False" is
    // written.
    const bool soll = q && q->fKontoBew_ID != 0 && LiesID(kb, q->fKontoBew_ID) && kb.fSollbuchung;
    DataLine.AddData(soll ? QStringLiteral("True") : QStringLiteral("False"));
    return true;
}

int32_t TConfMKImpexpJournalKoreZeile::AnzahlImportierteKoreZeilen() { return anzahlKoreZeilen(); }

const TImpExporterClassInfo* TConfMKImpexpJournalKoreZeile::StaticClass()
{
    return ConfMKImpExporterKlasse<TConfMKImpexpJournalKoreZeile>("TConfMKImpexpJournalKoreZeile");
}

// Makes the classes known under their friendly names; a further class of this kind needs its line
// here as well.
void RegistriereWeitereJournalImpExporter()
{
    RegisterConfMKImpExporter(TConfMKImpexpJournalKoreZeile::GetFriendlyName(), TConfMKImpexpJournalKoreZeile::StaticClass());
    RegisterConfMKImpExporter(TConfMKImpexpKonto::GetFriendlyName(), TConfMKImpexpKonto::StaticClass());
    RegisterConfMKImpExporter(TConfMKImpexpBelegart::GetFriendlyName(), TConfMKImpexpBelegart::StaticClass());
    RegisterConfMKImpExporter(TConfMKImpexpJournalLohnKoreZeile::GetFriendlyName(), TConfMKImpexpJournalLohnKoreZeile::StaticClass());
    RegisterConfMKImpExporter(TConfMKImpexpKontoEB::GetFriendlyName(), TConfMKImpexpKontoEB::StaticClass());
    RegisterConfMKImpExporter(TConfMKImpexpJournalUVADetail::GetFriendlyName(), TConfMKImpexpJournalUVADetail::StaticClass());
    RegisterConfMKImpExporter(TConfMKImpexpJournalVertreter::GetFriendlyName(), TConfMKImpexpJournalVertreter::StaticClass());
}
