#include "app/bookingimport/JournalImpExporter.h"

#include "app/booking/dialog/FBuchenD.h"
#include "app/bookingimport/BelegDokumente.h"
#include "app/bookingimport/BuchungsImport.h"
#include "app/bookingimport/ImportOP.h"
#include "app/bookingimport/JournalBewegungImpExporter.h"
#include "app/bookingimport/VtlBewImpLine.h"
#include "app/exchange/engine/ImpExpReadWrite.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlUVA.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/ImpExpMsg.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"

#include <QtCore/QDate>
#include <QtCore/QScopeGuard>

#include <memory>
#include <optional>
#include <set>

extern TDictionary* dbMandant;

namespace {

using F = TVtlBewImpLine;

// The side a split voucher continues on; the other side's account of the line before no longer
// counts once a line has continued.
enum class TSeite { keine, soll, haben };

// The state of the running journal import; one at a time, as the engine reads one input at a time.
struct TJournalImport {
    TBuchungsImportLauf lauf;
    // The line before and the open voucher, none between vouchers.
    std::optional<TVtlBewImpLine> letzte;
    // The open voucher's lines as read: its identity when it is complete.
    std::vector<TVtlBewImpLine> zeilen;
    TSeite seite = TSeite::keine;
    // The open voucher's header by its ID: no record outlives the client it came from.
    int32_t kopfID = 0;
    int sort = 1;
    int gebuchteZeilen = 0;
    // The header written last and the "ID" it came with (empty: none).
    int32_t letzterKopfID = 0;
    QString letzteHeaderUID;
    std::function<void(TJournalHeader&)> onNeuerBeleg;
    // The file the open voucher took into the archive from the import file's folder: it goes
    // from disk only once the voucher has committed.
    QString belegDatei;
    // The server archive is told of the open voucher's document once its lines are posted.
    bool archivZuordnen = false;
    // The client the state belongs to.
    const TDictionary* db = nullptr;
    QString ort;
};

TJournalImport*& laufend()
{
    static TJournalImport* z = nullptr;
    return z;
}

bool fuerOffenenMandanten(const TJournalImport& s) { return s.db == dbMandant && (!dbMandant || s.ort == dbMandant->fLocation); }
void mandantMerken(TJournalImport& s)
{
    s.db = dbMandant;
    s.ort = dbMandant ? dbMandant->fLocation : QString();
}

// A run without a bracket (the lists' import dialog): one state, whose voucher state the reader's
// groups reset; another client starts it afresh (its document types, its headers).
TJournalImport& zustand()
{
    if (laufend())
        return *laufend();
    static TJournalImport ohneKlammer;
    if (!fuerOffenenMandanten(ohneKlammer)) {
        ohneKlammer = TJournalImport();
        mandantMerken(ohneKlammer);
    }
    return ohneKlammer;
}

// The folder of the file being read and the voucher documents that go when its reading ends.
struct TLeseLauf {
    QString ordner;
    BelegDokumente::TImportDateien dateien;
};
TLeseLauf& leseLauf()
{
    static TLeseLauf l;
    return l;
}

int32_t& anzahlImportierte()
{
    static int32_t n = 0;
    return n;
}

bool gegeben(const QString& v) { return !v.trimmed().isEmpty() && v.trimmed() != ieEmpty; }

// The identities of the vouchers in the open client's journal, read again only when the journal
// changed beside this import (another import, a voucher removed, another client): a journal's
// count and last header tell that without reading it.
struct TImportKennungen {
    const TDictionary* db = nullptr;
    QString ort;
    int32_t anzahl = -1;
    int32_t letzteID = -1;
    std::set<QString> kennungen;

    static std::pair<int32_t, int32_t> stand()
    {
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        const int32_t n = h.GetPB()->GetRecCount();
        h.GetPB()->Last();
        return {n, h.GetPB()->status() == 0 ? int32_t(h.fID) : 0};
    }
    // Whether kennung is in the journal but for the header eigenerKopf, which this import has
    // just written; afterwards the journal's state counts as known.
    bool Enthalten(const QString& kennung, int32_t eigenerKopf)
    {
        const auto [n, letzte] = stand();
        const bool bekannt = db == dbMandant && dbMandant && ort == dbMandant->fLocation && n == anzahl + 1 && letzte == eigenerKopf;
        if (!bekannt) {
            kennungen = BuchungsImport::ImportierteBelege();
            db = dbMandant;
            ort = dbMandant ? dbMandant->fLocation : QString();
        }
        anzahl = n;
        letzteID = letzte;
        return kennungen.count(kennung) > 0;
    }
};

TImportKennungen& importKennungen()
{
    static TImportKennungen k;
    return k;
}

// The J-line field a configured field carries: its name with or without the leading "_"; "ID"
// is the voucher's key.
std::optional<F::Feld> feldVon(const QString& name)
{
    QString n = name.trimmed();
    if (n.startsWith(u'_'))
        n = n.mid(1);
    if (n.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
        return F::Beleg_ID;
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

// The values of a data line of cfg as a J line: every configured field that names one, the
// document date from its year, month and day fields.
std::shared_ptr<TVtlBewImpLine> zeileAusDaten(const TImpExporterTableConfig& cfg, const TDataLine& daten, QString* externeBelegnummer = nullptr)
{
    auto l = std::make_shared<TVtlBewImpLine>();
    l->Setze(F::Satzart, QStringLiteral("J"));
    QString jahr, monat, tag;
    int pos = 0;
    for (const auto& f : cfg.FieldConfig) {
        if (f->fTyp == ieftStatic)
            continue;
        QString wert = daten.GetData(pos++);
        if (wert == ieEmpty)
            wert.clear();
        switch (kopfFeld(f->Name)) {
        case TKopfFeld::jahr: jahr = wert; continue;
        case TKopfFeld::monat: monat = wert; continue;
        case TKopfFeld::tag: tag = wert; continue;
        case TKopfFeld::externeBelegnummer:
            if (externeBelegnummer)
                *externeBelegnummer = wert;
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
    // A document number keeps its last 20 characters, as many as a header holds.
    l->Setze(F::Belegnummer, l->Wert(F::Belegnummer).trimmed().right(20));
    return l;
}

// The value the configured field exports from the J line l (empty without a line).
QString exportWert(const TImpExporterFieldConfig& f, const TVtlBewImpLine* l)
{
    if (!l)
        return {};
    TDateTime datum;
    l->Datum(F::Belegdatum, datum);
    switch (kopfFeld(f.Name)) {
    case TKopfFeld::jahr: return QString::number(datum.ToDate().year());
    case TKopfFeld::monat: return QString::number(datum.ToDate().month());
    case TKopfFeld::tag: return QString::number(datum.ToDate().day());
    case TKopfFeld::externeBelegnummer: return {};
    case TKopfFeld::keins: break;
    }
    if (auto feld = feldVon(f.Name))
        return l->Wert(*feld);
    return {};
}

// The header's part of a J line: date, number, the header's ID as the voucher's key, document type.
void kopfInZeile(TVtlBewImpLine& l, TJournalHeader& kopf)
{
    l.SetzeDatum(F::Belegdatum, kopf.LBelegdatum());
    l.Setze(F::Belegnummer, kopf.LBelegnummer().trimmed());
    l.Setze(F::Beleg_ID, QString::number(kopf.fID));
    TBaseBelegart ba;
    if (kopf.fBelegart_ID != 0 && LiesID(ba, kopf.fBelegart_ID))
        l.Setze(F::Belegart, ba.LBezeichnung().trimmed());
}

// The code of a record of class R by its ID, empty for none.
template <class R, class Wert>
QString codeVon(int32_t id, Wert wert)
{
    R r;
    if (id == 0 || !LiesID(r, id))
        return {};
    return wert(r);
}

// What a taxed G/L side carries beyond its account: VAT area, tax office, VAT country, VAT id,
// VAT-return line and the delivery type, as the import reads them back.
void steuerdatenInZeile(TVtlBewImpLine& l, const TBaseKontoBewegung& kb, bool soll)
{
    auto feld = [soll](F::Feld s, F::Feld h) { return soll ? s : h; };
    l.Setze(feld(F::Soll_Mwst_Bereich_Code, F::Haben_Mwst_Bereich_Code),
            codeVon<TBaseMwstBereich>(kb.fMwst_Bereich_ID, [](TBaseMwstBereich& b) { return QString::number(b.fCode); }));
    l.Setze(feld(F::Soll_Hausfinanzamt_Code, F::Haben_Hausfinanzamt_Code),
            codeVon<TBaseHausfinanzamt>(kb.fMwst_Hausf_ID, [](TBaseHausfinanzamt& h) { return h.LNation_Code().trimmed(); }));
    l.Setze(feld(F::Soll_Mwst_Nation, F::Haben_Mwst_Nation),
            codeVon<TBaseNation>(kb.fMwst_Nation_ID, [](TBaseNation& n) { return n.LCode().trimmed(); }));
    l.Setze(feld(F::Soll_UIDNummer, F::Haben_UIDNummer), kb.LUIDNR().trimmed());
    l.Setze(feld(F::Soll_UVA_Details_Code, F::Haben_UVA_Details_Code),
            codeVon<TBaseUVADetail>(kb.fUVA_Detail_ID, [](TBaseUVADetail& d) { return QString::number(d.fCode); }));
    if (kb.LMwst_Art_Nr() == maUmsatzsteuer && kb.LKU_UID_Lieferart_Nr() != lkOhne)
        l.Setze(feld(F::Soll_KU_UID_Lieferart_Short, F::Haben_KU_UID_Lieferart_Short), BuchungsImport::LieferartBuchstabe(kb.LKU_UID_Lieferart_Nr()));
    if (kb.LMwst_Art_Nr() == maVorsteuer && kb.LLI_UID_Lieferart_Nr() != llOhne)
        l.Setze(feld(F::Soll_LI_UID_Lieferart_Short, F::Haben_LI_UID_Lieferart_Short), BuchungsImport::LieferartBuchstabe(kb.LLI_UID_Lieferart_Nr()));
}

// The open item a side moves, by the first open-item movement of its account movement: its number
// and date, which the import finds it or makes it by again.
bool offenerPostenInZeile(TVtlBewImpLine& l, const TBaseKontoBewegung& kb)
{
    TBaseOPBewegung ob;
    ob.GetPB()->SetStatusFilter({4, 9});
    ob.SetKeyRKonto_Bewegung(kb.fID);
    for (ob.GetPB()->Get(9); ob.GetPB()->status() == 0 && ob.fKontoBew_ID == kb.fID; ob.GetPB()->Next()) {
        TBaseOPHeader op;
        if (ob.fOPHeader_ID == 0 || !LiesID(op, ob.fOPHeader_ID))
            continue;
        l.Setze(F::Rechnungsnummer, op.LOP_Nummer().trimmed());
        l.SetzeDatum(F::Rechnungsdatum, op.LOP_Datum());
        return true;
    }
    return false;
}

// The cost movements of a side: how many (two at most) and the cost centre and object of the last.
struct TKosten {
    int anzahl = 0;
    int32_t kst = 0, ktr = 0;
    static TKosten Von(const TBaseKontoBewegung* kb)
    {
        TKosten r;
        if (!kb)
            return r;
        TBaseKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyRKonto_Bewegung(kb->fID);
        for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fKontoBew_ID == kb->fID && r.anzahl < 2; k.GetPB()->Next()) {
            ++r.anzahl;
            r.kst = k.fKostenstelle_ID;
            r.ktr = k.fKostentraeger_ID;
        }
        return r;
    }
};

// The line's cost centre and cost object, which the import gives every side with cost accounting:
// only where that is the one cost movement of the line (or the same one on both sides); a line
// split over several goes without them, and the import distributes it as its accounts say.
void kostenInZeile(TVtlBewImpLine& l, const TBaseKontoBewegung* soll, const TBaseKontoBewegung* haben)
{
    const TKosten s = TKosten::Von(soll), h = TKosten::Von(haben);
    const bool gleich = s.anzahl == 1 && h.anzahl == 1 && s.kst == h.kst && s.ktr == h.ktr;
    if (!gleich && !(s.anzahl + h.anzahl == 1))
        return;
    const TKosten& k = s.anzahl == 1 ? s : h;
    l.Setze(F::Kostenstelle, codeVon<TBaseKostenstelle>(k.kst, [](TBaseKostenstelle& c) { return c.LCode().trimmed(); }));
    l.Setze(F::Kostentraeger, codeVon<TBaseKostentraeger>(k.ktr, [](TBaseKostentraeger& c) { return c.LCode().trimmed(); }));
}

// The J line of a posted journal line: both sides with their VAT kinds and tax data, the gross
// amount of the side without tax, the tax and its rate, in the line's currency with the home
// amount beside it.
TVtlBewImpLine ausJournalZeile(TJournalZeile& z)
{
    TVtlBewImpLine l;
    l.Setze(F::Satzart, QStringLiteral("J"));
    TJournalHeader kopf;
    if (LiesID(kopf, z.fJouHead_ID))
        kopfInZeile(l, kopf);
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
            if (k->LKontoart_Nr() == kaSachkonto) {
                l.Setze(art, kb->LMwst_Art_Nr() == maUmsatzsteuer ? QStringLiteral("U")
                             : kb->LMwst_Art_Nr() == maVorsteuer  ? QStringLiteral("V")
                                                                   : QStringLiteral("K"));
                if (kb->LMwst_Art_Nr() != maKeine)
                    steuerdatenInZeile(l, *kb, kb == soll);
            }
        }
        if (!steuer && kb->LMwst_Art_Nr() != maKeine)
            steuer = kb;
    }
    for (TBaseKontoBewegung* kb : {soll, haben})
        if (kb && offenerPostenInZeile(l, *kb))
            break;
    kostenInZeile(l, soll, haben);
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

// The open voucher starts afresh (a new voucher, or what an aborted one left).
void belegZuruecksetzen(TJournalImport& s)
{
    // What a voucher that was not completed left to settle went back with it.
    s.lauf.ImportOPBewegungen.clear();
    // A voucher refused keeps its document file on disk.
    s.belegDatei.clear();
    s.archivZuordnen = false;
    s.kopfID = 0;
    s.letzte.reset();
    s.zeilen.clear();
    s.seite = TSeite::keine;
    s.gebuchteZeilen = 0;
    s.sort = 1;
}

// A voucher is complete: it must balance, it must not be in the journal already (the same file
// read twice, the same vouchers from another import), and the run's caller may still refuse it.
void belegAbschliessen(TJournalImport& s)
{
    const int32_t id = s.kopfID;
    const int zeilen = s.gebuchteZeilen;
    const std::vector<TVtlBewImpLine> gelesen = std::move(s.zeilen);
    const std::vector<int32_t> zusammenfuehren = std::move(s.lauf.ImportOPBewegungen);
    const QString belegDatei = s.belegDatei;
    const bool archivZuordnen = s.archivZuordnen;
    belegZuruecksetzen(s);
    TJournalHeader kopf;
    if (id == 0 || !LiesID(kopf, id))
        return;
    if (zeilen > 0)
        kopf.PruefeAusgeglichen();
    const QString kennung = BuchungsImport::BelegKennung(gelesen);
    if (importKennungen().Enthalten(kennung, id))
        throw EValidationViolation(QStringLiteral("Beleg %1 vom %2 wurde bereits importiert und wird nicht noch einmal gebucht")
                                       .arg(kopf.LBelegnummer().trimmed(), kopf.LBelegdatum().ToDate().toString(QStringLiteral("dd.MM.yyyy"))));
    kopf.SQuelle(kennung);
    kopf.GetPB()->Update();
    // The engine's reader has no end of run for its records: the voucher's on-account item
    // movements are settled against the items there are when it is complete, in its
    // transaction; a failure refuses the voucher.
    ImportOP::OPBewegungenZusammenfuehren(zusammenfuehren);
    if (s.onNeuerBeleg)
        s.onNeuerBeleg(kopf);
    // The archive outside the books is told last, once nothing else refuses the voucher.
    if (archivZuordnen)
        BelegDokumente::ArchivZuordnen(kopf);
    importKennungen().kennungen.insert(kennung);
    s.lauf.JournalHeader.push_back(kopf.fID);
    ++s.lauf.GebuchteBelege;
    ++anzahlImportierte();
    leseLauf().dateien.Merken(id, belegDatei);
}

// A side of l may continue the voucher of vorher when its account is the same as the line
// before's on that side (not cleared by a continuation on the other side) and is a personal
// account or a G/L account without VAT.
bool splitKandidat(TKonto* k, const QString& nr, const QString& vorher)
{
    if (!k || nr != vorher)
        return false;
    if (k->LKontoart_Nr() != kaSachkonto)
        return true;
    const TBaseSachkonto* sk = k->LSachkonto();
    return !sk || sk->LMwst_Art_Nr() == maKeine;
}

// The side on which l continues the voucher of the line vorher as a split line, none when l starts
// a voucher of its own: of two candidates the one the document type's open-item handling gives
// (a payment continues on its G/L side, anything else on the side against the G/L account); a
// G/L side only where the client allows G/L splits; two personal accounts only where it allows
// those.
TSeite splitSeite(const TVtlBewImpLine& vorher, const TVtlBewImpLine& l, TBuchungsImportLauf& lauf)
{
    if (!BuchungsImport::SetztBelegFort(vorher, l))
        return TSeite::keine;
    const QString sollNr = l.Wert(F::Soll_Konto).trimmed(), habenNr = l.Wert(F::Haben_Konto).trimmed();
    TKonto* soll = sollNr.isEmpty() ? nullptr : KontoWoPB(sollNr);
    TKonto* haben = habenNr.isEmpty() ? nullptr : KontoWoPB(habenNr);
    // A line with an account that does not exist fails when it is posted: with its voucher.
    if (!soll || !haben)
        return sollNr == vorher.Wert(F::Soll_Konto).trimmed() ? TSeite::soll : TSeite::haben;
    bool sK = splitKandidat(soll, sollNr, vorher.Wert(F::Soll_Konto).trimmed());
    bool hK = splitKandidat(haben, habenNr, vorher.Wert(F::Haben_Konto).trimmed());
    const bool sollSach = soll->LKontoart_Nr() == kaSachkonto, habenSach = haben->LKontoart_Nr() == kaSachkonto;
    if (sK && hK) {
        bool zahlung = false;
        try {
            TBaseBelegart ba;
            zahlung = LiesID(ba, BuchungsImport::BelegartID(l.Wert(F::Belegart), lauf)) && ba.LOP_Bearbeitung_Nr() == opAusgleich;
        } catch (const Exception&) {
            // Without its document type the line fails when it is posted; here it is no payment.
        }
        const bool sollWeiter = zahlung ? !habenSach : habenSach;
        sK = sollWeiter;
        hK = !sollWeiter;
    }
    const bool sachSplit = MandantDivEinstellung && MandantDivEinstellung->SachkontoSplittErlaubt;
    if (sK && sollSach && !sachSplit)
        sK = false;
    if (hK && habenSach && !sachSplit)
        hK = false;
    if ((sK || hK) && !(MandantDivEinstellung && MandantDivEinstellung->PersKontoSplitImport) && !sollSach && !habenSach)
        sK = hK = false;
    return sK ? TSeite::soll : hK ? TSeite::haben : TSeite::keine;
}

} // namespace

// ---------------------------------------------------------------- the line

const TVtlBewImpLine& TConfMKImpexpJournalZeile::Zeile(bool vollstaendig)
{
    // The reader asks whether a line continues the voucher before it has read the line's movement
    // lines: that question sees the line's own fields; the line is completed once they are there.
    if (!fZeile || (vollstaendig && !fVollstaendig)) {
        fZeile = zeileAusDaten(Configuration(), DataLine, &fExterneBelegnummer);
        fVollstaendig = vollstaendig;
        fKore.clear();
        if (vollstaendig) {
            fMitOPBewegung = JournalBewegung::ZeileErgaenzen(*this, *fZeile);
            // Cost lines below it post with the line as a booking file's cost lines do.
            fKore = JournalBewegung::Kostenzeilen(*this);
            if (!fKore.empty())
                fZeile->Setze(F::Kore_Zeilen, QStringLiteral("J"));
        }
    }
    return *fZeile;
}

bool TConfMKImpexpJournalZeile::SetztGruppeFort()
{
    TJournalImport& s = zustand();
    fFortsetzung = TFortsetzung::keine;
    if (s.kopfID == 0 || !s.letzte)
        return false;
    try {
        const TVtlBewImpLine& l = Zeile(false);
        const QString id = JournalImpExporter::BelegID(l);
        if (!id.isEmpty() && id == JournalImpExporter::BelegID(*s.letzte))
            fFortsetzung = TFortsetzung::gleicheID;
        else if (splitSeite(*s.letzte, l, s.lauf) != TSeite::keine)
            fFortsetzung = TFortsetzung::split;
    } catch (const Exception&) {
        // A line that cannot be read fails when it is written; it belongs to the open voucher
        // then, so that the voucher is refused with it.
        fFortsetzung = TFortsetzung::gleicheID;
    }
    return fFortsetzung != TFortsetzung::keine;
}

std::function<void()> TConfMKImpexpJournalZeile::GruppenAbschluss()
{
    return [] { belegAbschliessen(zustand()); };
}

TImpExpObject TConfMKImpexpJournalZeile::CreateRecord()
{
    TJournalImport& s = zustand();
    // Only the reader's question for this very line continues the open voucher.
    const bool weiter = fFortsetzung != TFortsetzung::keine && s.kopfID != 0;
    if (!weiter)
        belegZuruecksetzen(s);
    const TVtlBewImpLine& l = Zeile();
    // A line without any amount posts nothing and leaves the voucher as it is, unless the client
    // imports such lines; an amount that is no number fails the line.
    if (!(MandantDivEinstellung2 && MandantDivEinstellung2->LBuchungOhneBetragImportieren())) {
        bool leer = true;
        for (F::Feld f : {F::Brutto, F::Brutto_Inland, F::Mwst, F::Mwst_Inland})
            leer = leer && l.Betrag(f) == Currency();
        if (leer)
            return {};
    }
    TSeite seite = TSeite::keine;
    if (weiter && fFortsetzung == TFortsetzung::split) {
        if (l.Wert(F::Waehrung).trimmed() != s.letzte->Wert(F::Waehrung).trimmed())
            throw EValidationViolation(QStringLiteral("Splittbuchung mit unterschiedlichen Währungen ist nicht möglich!"));
        seite = splitSeite(*s.letzte, l, s.lauf);
    }
    // The next line continues the split only on the same side.
    TVtlBewImpLine vorher = l;
    if (seite == TSeite::soll)
        vorher.Setze(F::Haben_Konto, QString());
    else if (seite == TSeite::haben)
        vorher.Setze(F::Soll_Konto, QString());
    s.seite = seite;
    s.letzte = vorher;
    s.zeilen.push_back(l);
    TJournalHeader kopf;
    if (s.kopfID == 0)
        // The lines of one "ID" are one group already; a later group gets a header of its own, so
        // that a voucher that has committed keeps its identity.
        s.kopfID = TConfMKImpexpJournalHeader::KopfFuer(l, s.lauf, false, fExterneBelegnummer);
    if (!LiesID(kopf, s.kopfID))
        throw EValidationViolation(QStringLiteral("Der Beleg der Zeile ist nicht mehr vorhanden"));
    // The line's amounts in the currencies of its own fiscal year, for this line only.
    std::optional<TPrimSekOverride> tauschVorher;
    const auto zurueck = qScopeGuard([&] {
        if (tauschVorher && mandantInland)
            mandantInland->Prim_Sek_tauschen_Override = *tauschVorher;
    });
    if (mandantInland) {
        tauschVorher = mandantInland->Prim_Sek_tauschen_Override;
        mandantInland->Prim_Sek_tauschen_Override = JournalImpExporter::WaehrungstauschFuer(kopf.LBelegdatum());
    }
    s.lauf.OPKursdiffMelden = fMitOPBewegung;
    if (BuchungsImport::BelegZeileBuchen(kopf, l, fKore, s.sort, s.lauf))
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
    // A reference field writes its movement as a line of its own.
    if (f.fTyp == ieftStatic || f.fTyp == ieftTable)
        return false;
    DataLine.AddData(exportWert(f, fExport.get()));
    return true;
}

TRecord* TConfMKImpexpJournalZeile::GetSubRecord(const QString& propName, const QString& impExporterName)
{
    if (TRecord* r = JournalBewegung::Teilsatz(RecordToRead, propName))
        return r;
    return TConfiguratedMKImpexporter::GetSubRecord(propName, impExporterName);
}

const TImpExporterClassInfo* TConfMKImpexpJournalZeile::StaticClass()
{
    return ConfMKImpExporterKlasse<TConfMKImpexpJournalZeile>("TConfMKImpexpJournalZeile");
}

// ---------------------------------------------------------------- the header

namespace {

// A new header without a document type: the type the line named, if any, and the header as far
// as the line describes it.
void fehlendeBelegart(const TVtlBewImpLine& l, TBuchungsImportLauf& lauf)
{
    const QString belegart = l.Wert(F::Belegart).trimmed();
    try {
        BuchungsImport::BelegartID(belegart, lauf);
        return;
    } catch (const EValidationViolation&) {
    }
    TJournalHeader kopf;
    kopf.Init();
    TDateTime datum;
    if (l.Datum(F::Belegdatum, datum))
        kopf.SBelegdatum(datum);
    kopf.SBelegnummer(l.Wert(F::Belegnummer).trimmed());
    kopf.fBenutzer_ID = FibuInfo && FibuInfo->SBenutzer() ? int32_t(FibuInfo->SBenutzer()->fID) : 0;
    const QString genannt = gegeben(belegart) ? QStringLiteral("Belegart \"%1\" nicht gefunden! ").arg(belegart) : QString();
    throw EValidationViolation(genannt + QStringLiteral("Belegart in ") + kopf.IdText() + QStringLiteral(" fehlt!"));
}

} // namespace

int32_t TConfMKImpexpJournalHeader::KopfFuer(const TVtlBewImpLine& l, TBuchungsImportLauf& lauf, bool wiederverwenden, const QString& externeBelegnummer)
{
    TJournalImport& s = zustand();
    const QString uid = JournalImpExporter::BelegID(l);
    TJournalHeader kopf;
    if (wiederverwenden && !uid.isEmpty() && uid == s.letzteHeaderUID && s.letzterKopfID > 0 && LiesID(kopf, s.letzterKopfID))
        return kopf.fID;
    // Without the right to book the whole import stops, not only this voucher.
    QString grund;
    bool darf = true, schliessen = false;
    TfmBuchenD::DarfIchBuchen(false, grund, darf, schliessen);
    if (!darf)
        throw EImpExpAbortAll(grund.isEmpty() ? QStringLiteral("Buchen ist nicht erlaubt!") : grund);
    TDateTime datum;
    if (l.Datum(F::Belegdatum, datum) && !TBuchungsjahr::CreateByDate(datum))
        throw EValidationViolation(QStringLiteral("Das Belegdatum (%1) liegt nicht innerhalb eines Buchungsjahres!")
                                       .arg(datum.ToDate().toString(QStringLiteral("dd.MM.yyyy"))));
    fehlendeBelegart(l, lauf);
    BuchungsImport::BelegKopfVorbereiten(kopf, l, QStringLiteral("Import"), lauf);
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
    const BelegDokumente::TNeuerKopf neu = BelegDokumente::NeuerKopf(kopf, {externeBelegnummer, l.Wert(F::Rechnungsnummer), leseLauf().ordner});
    s.belegDatei = neu.Datei;
    s.archivZuordnen = neu.ArchivZuordnen;
    s.letzterKopfID = kopf.fID;
    s.letzteHeaderUID = uid;
    return kopf.fID;
}

TImpExpObject TConfMKImpexpJournalHeader::CreateRecord()
{
    // A bare header in a transaction of its own; the same "ID" as the header before names it.
    QString externeBelegnummer;
    const auto l = zeileAusDaten(Configuration(), DataLine, &externeBelegnummer);
    TJournalImport& s = zustand();
    s.belegDatei.clear();
    s.archivZuordnen = false;
    const int32_t id = KopfFuer(*l, s.lauf, true, externeBelegnummer);
    // A bare header is its own record: it is complete as it is; its file goes with the reading's
    // end when it is still there. Only a header just inserted has a document to tell of; one
    // inserted after a refused header may carry that one's id again.
    TJournalHeader kopf;
    if (s.archivZuordnen && LiesID(kopf, id))
        BelegDokumente::ArchivZuordnen(kopf);
    leseLauf().dateien.Merken(id, s.belegDatei);
    s.belegDatei.clear();
    s.archivZuordnen = false;
    return {};
}

void TConfMKImpexpJournalHeader::ReadRecord(const TImpExpObject& rec)
{
    fExport.reset();
    if (auto* r = dynamic_cast<TBaseJournalHeader*>(rec.rec)) {
        TJournalHeader kopf;
        if (LiesID(kopf, r->fID)) {
            fExport = std::make_shared<TVtlBewImpLine>();
            kopfInZeile(*fExport, kopf);
        }
    }
    TConfiguratedMKImpexporter::ReadRecord(rec);
}

bool TConfMKImpexpJournalHeader::DoSpecialExportFeature(int fieldNo)
{
    const TImpExporterFieldConfig& f = *Configuration().FieldConfig[size_t(fieldNo)];
    if (f.fTyp == ieftStatic)
        return false;
    DataLine.AddData(exportWert(f, fExport.get()));
    return true;
}

const TImpExporterClassInfo* TConfMKImpexpJournalHeader::StaticClass()
{
    return ConfMKImpExporterKlasse<TConfMKImpexpJournalHeader>("TConfMKImpexpJournalHeader");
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
    mandantMerken(*laufend());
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

TPrimSekOverride WaehrungstauschFuer(TDateTime datum)
{
    TMandantDivEinstRec* e = MandantDivEinstellung;
    TBuchungsjahr* umstellung = e ? e->LEuroUmstBuchungsjahr() : nullptr;
    if (!umstellung || !e->LEuroUmstellung())
        return poStd;
    auto bj = TBuchungsjahr::CreateByDate(datum);
    if (!bj)
        return poStd;
    return double(umstellung->LBis_Datum()) <= double(bj->LBis_Datum()) ? poTrue : poFalse;
}

QString BelegID(const TVtlBewImpLine& l)
{
    const QString id = l.Wert(F::Beleg_ID).trimmed();
    return id == QLatin1String("0") || id == QLatin1String("-1") || id == ieEmpty ? QString() : id;
}

} // namespace JournalImpExporter

void RegistriereJournalImpExporter()
{
    static const bool beobachtet = [] {
        AddImpExpLeseBeobachter({[](const QString& ordner) {
                                     leseLauf().ordner = ordner;
                                     leseLauf().dateien = {};
                                 },
                                 [] {
                                     leseLauf().ordner.clear();
                                     // Inside a caller's transaction nothing is decided yet: the
                                     // files stay.
                                     if (TransactionActive())
                                         leseLauf().dateien = {};
                                     else
                                         leseLauf().dateien.Loeschen();
                                 }});
        return true;
    }();
    Q_UNUSED(beobachtet);
    RegisterConfMKImpExporter(TConfMKImpexpJournalBJ::GetFriendlyName(), TConfMKImpexpJournalBJ::StaticClass());
    RegisterConfMKImpExporter(TConfMKImpexpJournalZeile::GetFriendlyName(), TConfMKImpexpJournalZeile::StaticClass());
    RegisterConfMKImpExporter(TConfMKImpexpJournalHeader::GetFriendlyName(), TConfMKImpexpJournalHeader::StaticClass());
}
