#include "app/bookingimport/JournalImpExporter.h"

#include "app/booking/dialog/FBuchenD.h"
#include "app/bookingimport/BuchungsImport.h"
#include "app/bookingimport/VtlBewImpLine.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/ImpExpMsg.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccEngine.h"

#include <QtCore/QDate>

#include <memory>
#include <optional>

namespace {

using F = TVtlBewImpLine;

// The state of the running journal import; one at a time, as the engine reads one input at a time.
struct TJournalImport {
    TBuchungsImportLauf lauf;
    // The line before and the open voucher, none between vouchers.
    std::optional<TVtlBewImpLine> letzte;
    // The open voucher's header by its ID: no record outlives the client it came from.
    int32_t kopfID = 0;
    int sort = 1;
    int gebuchteZeilen = 0;
    std::function<void(TJournalHeader&)> onNeuerBeleg;
};

TJournalImport*& laufend()
{
    static TJournalImport* z = nullptr;
    return z;
}

// A run without a bracket (the lists' import dialog): one state for the program's life, whose
// voucher state the reader's groups reset.
TJournalImport& zustand()
{
    if (laufend())
        return *laufend();
    static TJournalImport ohneKlammer;
    return ohneKlammer;
}

int32_t& anzahlImportierte()
{
    static int32_t n = 0;
    return n;
}

bool gegeben(const QString& v) { return !v.trimmed().isEmpty() && v.trimmed() != ieEmpty; }

// The J-line field a configured field carries: its name with or without the leading "_".
std::optional<F::Feld> feldVon(const QString& name)
{
    QString n = name.trimmed();
    if (n.startsWith(u'_'))
        n = n.mid(1);
    const auto tabelle = TVtlBewImpLine::FeldTabelle();
    for (size_t i = 2; i < tabelle.size(); ++i)
        if (n.compare(QLatin1String(tabelle[i].name), Qt::CaseInsensitive) == 0)
            return F::Feld(int(i) + 1);
    return std::nullopt;
}

// The fields of the voucher header that stand beside the line's own.
enum class TKopfFeld { keins, jahr, monat, tag, externeBelegnummer };
TKopfFeld kopfFeld(const QString& name)
{
    const QString n = name.trimmed().toUpper();
    if (n == QLatin1String("_BELEGDATUM_JAHR"))
        return TKopfFeld::jahr;
    if (n == QLatin1String("_BELEGDATUM_MONAT"))
        return TKopfFeld::monat;
    if (n == QLatin1String("_BELEGDATUM_TAG"))
        return TKopfFeld::tag;
    if (n == QLatin1String("_EXTERNE_BELEGNUMMER"))
        return TKopfFeld::externeBelegnummer;
    return TKopfFeld::keins;
}

// The J line of a posted journal line: both sides with their VAT kinds, the gross amount of the
// side without tax, the tax and its rate, in the line's currency with the home amount beside it.
TVtlBewImpLine ausJournalZeile(TJournalZeile& z)
{
    TVtlBewImpLine l;
    l.Setze(F::Satzart, QStringLiteral("J"));
    TJournalHeader kopfSatz;
    TJournalHeader* kopf = LiesID(kopfSatz, z.fJouHead_ID) ? &kopfSatz : nullptr;
    if (kopf) {
        l.SetzeDatum(F::Belegdatum, kopf->LBelegdatum());
        l.Setze(F::Belegnummer, kopf->LBelegnummer().trimmed());
        l.Setze(F::Beleg_ID, QString::number(kopf->fID));
        TBaseBelegart ba;
        if (kopf->fBelegart_ID != 0 && LiesID(ba, kopf->fBelegart_ID))
            l.Setze(F::Belegart, ba.LBezeichnung().trimmed());
    }
    // A text field ends at its first NUL; its line breaks travel as the four characters "\r\n".
    QString text = z.LBuchungstext();
    text.truncate(text.indexOf(QChar(0)) < 0 ? text.size() : text.indexOf(QChar(0)));
    l.Setze(F::Buchungstext, text.trimmed().replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n")).replace(u'\n', QStringLiteral("\\r\\n")));
    TBaseKontoBewegung* soll = z.LSollKontoRec();
    TBaseKontoBewegung* haben = z.LHabenKontoRec();
    TBaseKontoBewegung* steuer = nullptr;
    for (auto [kb, konto, art] : {std::tuple {soll, F::Soll_Konto, F::Soll_Mwst_Art_Short}, std::tuple {haben, F::Haben_Konto, F::Haben_Mwst_Art_Short}}) {
        if (!kb)
            continue;
        if (TKonto* k = KontoWoPBID(kb->fKonto_ID)) {
            l.Setze(konto, k->LKtonr().trimmed());
            if (k->LKontoart_Nr() == kaSachkonto)
                l.Setze(art, kb->LMwst_Art_Nr() == maUmsatzsteuer ? QStringLiteral("U")
                             : kb->LMwst_Art_Nr() == maVorsteuer  ? QStringLiteral("V")
                                                                   : QStringLiteral("K"));
        }
        if (!steuer && kb->LMwst_Art_Nr() != maKeine)
            steuer = kb;
    }
    TBaseKontoBewegung* brutto = steuer == soll ? haben : soll;
    if (!brutto)
        return l;
    const QString w = QStringLiteral("Waehrung");
    // The side without tax holds the gross amount as its net and tax parts.
    auto bruttoBetrag = TbetragRec::CreateFromRecord(*brutto, w, QStringLiteral("Netto_KB"));
    auto bruttoSteuer = TbetragRec::CreateFromRecord(*brutto, w, QStringLiteral("Mwst_KB"));
    bruttoBetrag->Addition(bruttoSteuer.get());
    const TWaehrungDaten* inland = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
    const TWaehrungDaten* eigene = bruttoBetrag->LWaehrungPrimaer();
    const bool fremd = eigene && inland && eigene->ID != inland->ID;
    // The home part is what the books hold; a foreign line also carries its own amount.
    l.SetzeBetrag(F::Brutto, fremd ? bruttoBetrag->LBetragPrimaer() : bruttoBetrag->LBetragInland());
    if (fremd) {
        l.Setze(F::Waehrung, eigene->Bezeichnung.trimmed());
        l.Setze(F::Waehrung_Inland, inland->Bezeichnung.trimmed());
        l.SetzeBetrag(F::Brutto_Inland, bruttoBetrag->LBetragInland());
    }
    if (steuer) {
        auto mwst = TbetragRec::CreateFromRecord(*steuer, w, QStringLiteral("Mwst_KB"));
        l.SetzeBetrag(F::Mwst, fremd ? mwst->LBetragPrimaer() : mwst->LBetragInland());
        if (fremd)
            l.SetzeBetrag(F::Mwst_Inland, mwst->LBetragInland());
        l.SetzeBetrag(F::Mwst_Prozent, Currency(steuer->fMwst_Prozent));
    } else
        l.Setze(F::Mwst_Prozent, QStringLiteral("0"));
    l.SetzeDatum(F::EUST_Entrichtungsdatum, z.LUST_Entrichtdatum());
    return l;
}

// A voucher is complete: it must balance, and the run's caller may still refuse it.
void belegAbschliessen(TJournalImport& s)
{
    const int32_t id = s.kopfID;
    const int zeilen = s.gebuchteZeilen;
    s.kopfID = 0;
    s.letzte.reset();
    s.gebuchteZeilen = 0;
    s.sort = 1;
    TJournalHeader kopf;
    if (id == 0 || !LiesID(kopf, id))
        return;
    if (zeilen > 0)
        kopf.PruefeAusgeglichen();
    if (s.onNeuerBeleg)
        s.onNeuerBeleg(kopf);
    s.lauf.JournalHeader.push_back(kopf.fID);
    ++s.lauf.GebuchteBelege;
    ++anzahlImportierte();
}

} // namespace

// ---------------------------------------------------------------- the line

const TVtlBewImpLine& TConfMKImpexpJournalZeile::Zeile()
{
    if (fZeile)
        return *fZeile;
    auto l = std::make_shared<TVtlBewImpLine>();
    l->Setze(F::Satzart, QStringLiteral("J"));
    QString jahr, monat, tag;
    TImpExporterTableConfig& cfg = Configuration();
    int pos = 0;
    for (const auto& f : cfg.FieldConfig) {
        if (f->fTyp == ieftStatic)
            continue;
        QString wert = DataLine.GetData(pos++);
        if (wert == ieEmpty)
            wert.clear();
        switch (kopfFeld(f->Name)) {
        case TKopfFeld::jahr: jahr = wert; continue;
        case TKopfFeld::monat: monat = wert; continue;
        case TKopfFeld::tag: tag = wert; continue;
        case TKopfFeld::externeBelegnummer:
            // The document archive does not take documents from a journal import yet.
            if (gegeben(wert))
                throw EValidationViolation(QStringLiteral("Belegarchiv: die Zuordnung von Belegdateien beim Journalimport ist noch nicht verfügbar (%1)").arg(wert));
            continue;
        case TKopfFeld::keins: break;
        }
        if (auto feld = feldVon(f->Name))
            l->Setze(*feld, wert);
    }
    if (gegeben(jahr))
        l->SetzeDatum(F::Belegdatum, JournalImpExporter::BelegdatumAusTeilen(jahr, monat, tag));
    // A month without a document number numbers the voucher, as the period vouchers of payroll do.
    if (gegeben(jahr) && gegeben(monat) && !gegeben(l->Wert(F::Belegnummer)))
        l->Setze(F::Belegnummer, QString::number(monat.trimmed().toInt()));
    fZeile = l;
    return *fZeile;
}

bool TConfMKImpexpJournalZeile::SetztGruppeFort()
{
    TJournalImport& s = zustand();
    fFortsetzung = false;
    try {
        const TVtlBewImpLine& l = Zeile();
        fFortsetzung = s.kopfID != 0 && s.letzte && BuchungsImport::SetztBelegFort(*s.letzte, l);
    } catch (const Exception&) {
        // A line that cannot be read fails when it is written; it belongs to the open voucher
        // then, so that the voucher is refused with it.
        fFortsetzung = s.kopfID != 0;
    }
    return fFortsetzung;
}

std::function<void()> TConfMKImpexpJournalZeile::GruppenAbschluss()
{
    return [] { belegAbschliessen(zustand()); };
}

TImpExpObject TConfMKImpexpJournalZeile::CreateRecord()
{
    TJournalImport& s = zustand();
    // Only the reader's question for this very line continues the open voucher.
    const bool weiter = fFortsetzung && s.kopfID != 0;
    if (!weiter) {
        // Whatever an aborted voucher left is gone with its transaction.
        s.kopfID = 0;
        s.letzte.reset();
        s.gebuchteZeilen = 0;
        s.sort = 1;
    }
    const TVtlBewImpLine& l = Zeile();
    if (weiter && s.letzte && l.Wert(F::Waehrung).trimmed() != s.letzte->Wert(F::Waehrung).trimmed())
        throw EValidationViolation(QStringLiteral("Splittbuchung mit unterschiedlichen Währungen ist nicht möglich!"));
    s.letzte = l;
    TJournalHeader kopf;
    if (s.kopfID == 0) {
        // Without the right to book the whole import stops, not only this voucher.
        QString grund;
        bool darf = true, schliessen = false;
        TfmBuchenD::DarfIchBuchen(false, grund, darf, schliessen);
        if (!darf)
            throw EImpExpAbortAll(grund.isEmpty() ? QStringLiteral("Buchen ist nicht erlaubt!") : grund);
        BuchungsImport::BelegKopfVorbereiten(kopf, l, QStringLiteral("Import"), s.lauf);
        const QString nr = l.Wert(F::Belegnummer).trimmed();
        if (nr.startsWith(QLatin1String("@AUTO@")) && kopf.fBelegart_ID != 0) {
            // The next number of the document type, for the account the rest names (none: 0).
            const QString ktonr = nr.mid(6).trimmed();
            TKonto* k = ktonr.isEmpty() ? nullptr : KontoWoPB(ktonr);
            TBelegart ba;
            LiesID(ba, kopf.fBelegart_ID);
            kopf.SBelegnummer(kopf.NextBelegNr(&ba, true, kopf.LBelegdatum(), k ? int32_t(k->fID) : 0));
        }
        kopf.GetPB()->Insert();
        s.kopfID = kopf.fID;
    } else if (!LiesID(kopf, s.kopfID))
        throw EValidationViolation(QStringLiteral("Der Beleg der Zeile ist nicht mehr vorhanden"));
    if (BuchungsImport::BelegZeileBuchen(kopf, l, {}, s.sort, s.lauf))
        ++s.gebuchteZeilen;
    return {};
}

void TConfMKImpexpJournalZeile::ReadRecord(const TImpExpObject& rec)
{
    fExport.reset();
    // The line with its header and movements, whatever class the run reads the table with.
    if (auto* r = dynamic_cast<TBaseJournalZeile*>(rec.rec)) {
        TJournalZeile z;
        if (LiesID(z, r->fID))
            fExport = std::make_shared<TVtlBewImpLine>(ausJournalZeile(z));
    }
    TConfiguratedMKImpexporter::ReadRecord(rec);
}

bool TConfMKImpexpJournalZeile::DoSpecialExportFeature(int fieldNo)
{
    const TImpExporterFieldConfig& f = *Configuration().FieldConfig[size_t(fieldNo)];
    if (f.fTyp == ieftStatic)
        return false;
    QString wert;
    if (fExport) {
        const TDateTime datum = [&] {
            TDateTime d;
            fExport->Datum(F::Belegdatum, d);
            return d;
        }();
        switch (kopfFeld(f.Name)) {
        case TKopfFeld::jahr: wert = QString::number(datum.ToDate().year()); break;
        case TKopfFeld::monat: wert = QString::number(datum.ToDate().month()); break;
        case TKopfFeld::tag: wert = QString::number(datum.ToDate().day()); break;
        case TKopfFeld::externeBelegnummer: break;
        case TKopfFeld::keins:
            if (auto feld = feldVon(f.Name))
                wert = fExport->Wert(*feld);
        }
    }
    DataLine.AddData(wert);
    return true;
}

const TImpExporterClassInfo* TConfMKImpexpJournalZeile::StaticClass()
{
    return ConfMKImpExporterKlasse<TConfMKImpexpJournalZeile>("TConfMKImpexpJournalZeile");
}

// ---------------------------------------------------------------- the fiscal year

namespace {

enum class TBJFeld { keins, jahr, monat, jahrMonat, alsDatum };
TBJFeld bjFeld(const QString& name)
{
    const QString n = name.trimmed().toUpper();
    if (n == QLatin1String("JAHR"))
        return TBJFeld::jahr;
    if (n == QLatin1String("MONAT"))
        return TBJFeld::monat;
    if (n == QLatin1String("JAHR_MONAT"))
        return TBJFeld::jahrMonat;
    if (n == QLatin1String("_ALSDATUM"))
        return TBJFeld::alsDatum;
    return TBJFeld::keins;
}

int alsZahl(const QString& t)
{
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    return ok ? n : 0;
}

} // namespace

bool TConfMKImpexpJournalBJ::DoSpecialExportFeature(int fieldNo)
{
    const TBJFeld art = bjFeld(Configuration().FieldConfig[size_t(fieldNo)]->Name);
    auto* bj = dynamic_cast<TBaseBuchungsjahr*>(RecordToRead);
    if (art == TBJFeld::keins || !bj)
        return false;
    const QDate bis = bj->LBis_Datum().ToDate();
    switch (art) {
    case TBJFeld::jahr: DataLine.AddData(bis.toString(QStringLiteral("yyyy"))); break;
    case TBJFeld::monat: DataLine.AddData(bis.toString(QStringLiteral("MM"))); break;
    case TBJFeld::jahrMonat: DataLine.AddData(bis.toString(QStringLiteral("yyyyMM"))); break;
    case TBJFeld::alsDatum: DataLine.AddData(bis.toString(QStringLiteral("dd.MM.yyyy"))); break;
    case TBJFeld::keins: break;
    }
    return true;
}

bool TConfMKImpexpJournalBJ::DoSpecialImportFeature(int fieldNo, int& valueIndex)
{
    const TBJFeld art = bjFeld(Configuration().FieldConfig[size_t(fieldNo)]->Name);
    if (art == TBJFeld::keins)
        return TConfiguratedMKImpexporter::DoSpecialImportFeature(fieldNo, valueIndex);
    const QString wert = DataLine.GetData(valueIndex).trimmed();
    ++valueIndex;
    switch (art) {
    // The first year and month given win.
    case TBJFeld::jahr:
        if (fJahr == 0)
            fJahr = alsZahl(wert);
        break;
    case TBJFeld::monat:
        if (fMonat == 0)
            fMonat = alsZahl(wert);
        break;
    case TBJFeld::jahrMonat:
        if (gegeben(wert)) {
            fJahr = alsZahl(wert.left(4));
            fMonat = alsZahl(wert.mid(4));
        }
        break;
    case TBJFeld::alsDatum:
        fDatum = TDateTime();
        if (gegeben(wert))
            VtlDatum(wert, fDatum, QStringLiteral("_ALSDATUM"));
        break;
    case TBJFeld::keins: break;
    }
    return true;
}

void TConfMKImpexpJournalBJ::FillRecordFromDataLine(TRecord* rec, bool searchOnly)
{
    fJahr = fMonat = 0;
    fDatum = TDateTime();
    TConfiguratedMKImpexporter::FillRecordFromDataLine(rec, searchOnly);
    // The last day of the month given, else the date given.
    TDateTime d = fDatum;
    if (fJahr != 0 && fMonat != 0) {
        const QDate erster(fJahr, fMonat, 1);
        if (!erster.isValid())
            throw EValidationViolation(QStringLiteral("Buchungsjahr: Monat %1/%2 gibt es nicht").arg(fMonat).arg(fJahr));
        d = TDateTime::FromDate(erster.addDays(erster.daysInMonth() - 1));
    }
    if (double(d) == 0)
        throw EValidationViolation(QStringLiteral("Buchungsjahr fehlt: die Zeile gibt kein Datum"));
    auto bj = TBuchungsjahr::CreateByDate(d);
    if (!bj) {
        const QDate t = d.ToDate();
        bj = TBuchungsjahr::CreateByDate(TDateTime::FromDate(QDate(t.year(), t.month(), 1)));
    }
    if (!bj)
        throw EValidationViolation(QStringLiteral("Buchungsjahr fehlt für das Datum %1").arg(d.ToDate().toString(QStringLiteral("dd.MM.yyyy"))));
    bj->AssignTo(rec);
}

bool TConfMKImpexpJournalBJ::SearchRecord()
{
    // The fiscal year holding the date is the record; none is ever written from a line.
    FillRecordFromDataLine(Created(), true);
    return true;
}

TImpExpObject TConfMKImpexpJournalBJ::CreateRecord()
{
    // Found or refused, never stored: a line of its own names the year and changes nothing.
    NewRecord();
    FillRecordFromDataLine(Created(), false);
    TImpExpObject r = CreatedRecord;
    CreatedRecord = {};
    return r;
}

const TImpExporterClassInfo* TConfMKImpexpJournalBJ::StaticClass() { return ConfMKImpExporterKlasse<TConfMKImpexpJournalBJ>("TConfMKImpexpJournalBJ"); }

// ---------------------------------------------------------------- the bracket

TJournalImportKlammer::TJournalImportKlammer()
{
    if (TransactionActive())
        throw Exception(QStringLiteral("Der Journalimport kann nicht innerhalb einer offenen Transaktion gestartet werden."));
    if (laufend())
        throw Exception(QStringLiteral("Es läuft bereits ein Journalimport."));
    laufend() = new TJournalImport;
}

TJournalImportKlammer::~TJournalImportKlammer()
{
    delete laufend();
    laufend() = nullptr;
}

TBuchungsImportLauf& TJournalImportKlammer::Lauf() { return laufend()->lauf; }

void TJournalImportKlammer::SetOnNewImportedJournalheader(std::function<void(TJournalHeader&)> f) { laufend()->onNeuerBeleg = std::move(f); }

// ---------------------------------------------------------------- helpers

namespace JournalImpExporter {

TDateTime BelegdatumAusTeilen(const QString& jahr, const QString& monat, const QString& tag)
{
    auto zahl = [](const QString& t, const char* was) {
        bool ok = false;
        const int n = t.trimmed().toInt(&ok);
        if (!ok)
            throw EConvertError(QStringLiteral("%1 \"%2\" ist keine Zahl").arg(QLatin1String(was), t.trimmed()));
        return n;
    };
    const int j = zahl(jahr, "Jahr");
    // Only an absent month means the year's last one; a month that is no number is an error.
    const int m = gegeben(monat) ? zahl(monat, "Monat") : 12;
    const QDate erster(j, m, 1);
    if (!erster.isValid())
        throw EConvertError(QStringLiteral("Monat %1/%2 gibt es nicht").arg(m).arg(j));
    const int t = gegeben(tag) ? zahl(tag, "Tag") : erster.daysInMonth();
    const QDate d(j, m, t);
    if (!d.isValid())
        throw EConvertError(QStringLiteral("Datum %1.%2.%3 gibt es nicht").arg(t).arg(m).arg(j));
    return TDateTime::FromDate(d);
}

int32_t AnzahlImportierteBelege() { return anzahlImportierte(); }

} // namespace JournalImpExporter

void RegistriereJournalImpExporter()
{
    RegisterConfMKImpExporter(TConfMKImpexpJournalBJ::GetFriendlyName(), TConfMKImpexpJournalBJ::StaticClass());
    RegisterConfMKImpExporter(TConfMKImpexpJournalZeile::GetFriendlyName(), TConfMKImpexpJournalZeile::StaticClass());
}
