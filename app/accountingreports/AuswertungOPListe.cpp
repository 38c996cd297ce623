/*
 * Reads the open items of customers, vendors or G/L accounts for a report and offers them as
 * linked tables: accounts, items, movements and instalments, plus a flat table and a row of
 * settings. opBinden ties the tables to one shared TListenStand, which reads when a table first
 * asks and remembers the result. Filters, settings and remembered decisions belong to the list
 * data in the global AktOPListe, which must stay alive while the report reads; if it is null at
 * binding, default settings take its place. At a key date UpdatePreFiltered narrows an account to
 * candidate items before the item test runs.
 */
#include "app/accountingreports/AuswertungOPListe.h"

#include "app/balances/BilanzHilfen.h"
#include "app/balances/KontenLesen.h"
#include "app/balances/KontoBriefe.h"
#include "app/balances/KontoPosten.h"
#include "app/balances/PostenRaten.h"
#include "app/banking/ZVListe.h"
#include "app/printing/ListenDaten.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/VOZeraMgr.h"
#include "report/ReportPipeline.h"

#include "base/records/Filters.h"
#include "base/records/MkDBAPIW.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/ACSBereich.h"

#include <QtCore/QScopeGuard>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

using TRows = std::vector<QVariantList>;

// A missing amount record counts as zero.
double betrag(const TbetragRec* b) { return b ? b->LBetragPrimaer().ToDouble() : 0.0; }

// Besides the null date, day values 0 and 1 also count as undated, so the comparisons below do not
// mistake them for very early dates.
bool ohneDatum(TDateTime d) { return d.Value() == TDateTime(NullDateTime).Value() || d.DatePart() <= 1; }
QDate qdatum(TDateTime d) { return ohneDatum(d) ? QDate() : d.ToDate(); }
QString datumText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }

// Any letter other than K and S means vendor.
TKontoart kontoartDerArt(QChar art) { return art == u'K' ? kaKundenkonto : art == u'S' ? kaSachkonto : kaLieferantenkonto; }

// The four remembered sets are emptied before they grow beyond this.
void merken(std::set<int32_t>& s, int32_t id)
{
    // The set is dropped as a whole. That costs only repeated tests, because a missing id is
    // simply decided again.
    if (s.size() > 5000)
        s.clear();
    s.insert(id);
}

// The key date of the items' sums for as long as the object lives.
class TStichtag {
public:
    // The previous date is saved and put back on destruction, so nested use restores the outer
    // value. The date is global: while the object lives, sums computed elsewhere see it too.
    explicit TStichtag(const TOPListeStaticData& o) : fVorher(OPListeDatum)
    {
        // Both conditions are needed for a real key date; a date without fAlleOP still sets 0.
        OPListeDatum = o.fAlleOP && o.fOPAm.isValid() ? Bilanzlisten::Tdt(o.fOPAm) : TDateTime(0);
    }
    ~TStichtag() { OPListeDatum = fVorher; }
    TStichtag(const TStichtag&) = delete;
    TStichtag& operator=(const TStichtag&) = delete;

private:
    TDateTime fVorher;
};

// The record handed back may be missing, unread or already belong to the next account, so all
// three are checked.
bool hatPosten(TBaseOPHeader* r, int32_t kontoID) { return r && r->GetPB()->status() == 0 && int32_t(r->fKonto_ID) == kontoID; }

} // namespace

// ---------------------------------------------------------------- the list data's tests

TOPListeStaticData::TOPListeStaticData() : BelegArchivAktiv(glbBelegArchivAktiv || glbVOZeraMgr().Aktiv()) { }
TOPListeStaticData::~TOPListeStaticData() = default;

namespace {

using TTestHook = void (TOPListeStaticData::*)(TObject*, TObject*, bool&);

// Builds the filter on first use and returns the same one afterwards. The test is passed as a
// member pointer, so one helper serves accounts, items and movements.
TUniversalFilter* kombiniert(std::unique_ptr<TUniversalFilter>& f, std::unique_ptr<TValueFilter>* nutzer, TOPListeStaticData* o, TTestHook test)
{
    if (!f) {
        f = std::make_unique<TUniversalFilter>();
        // The user's filter is moved in, not copied. Later changes to the list data's own
        // ValueFilter member therefore have no effect on a filter already built.
        if (nutzer)
            f->SetValueFilter(std::move(*nutzer));
        f->onFilter = [o, test](TObject* sender, TObject* instance, bool& displayIf) { (o->*test)(sender, instance, displayIf); };
    }
    return f.get();
}

} // namespace

TUniversalFilter* TOPListeStaticData::UniversalFilter()
{
    return kombiniert(fUniversalFilter, &ValueFilter, this, &TOPListeStaticData::KontoBereichFilter);
}

TUniversalFilter* TOPListeStaticData::UniversalFilterOP()
{
    // Whether the filter is new must be known before kombiniert creates it. The count taken then
    // marks where the user's entries end, and OPDatumBereich relies on it to tell its own entry
    // from theirs.
    const bool neu = !fUniversalFilterOP;
    TUniversalFilter* f = kombiniert(fUniversalFilterOP, &ValueFilterOP, this, &TOPListeStaticData::OPFilter);
    if (neu)
        fNutzerEintraegeOP = f->valueFilter()->Count();
    return f;
}

// Replaces the date range of the previous account by that of the current one and leaves the user's
// entries alone.
void TOPListeStaticData::OPDatumBereich(const QDate& low, const QDate& high)
{
    TValueFilter* v = UniversalFilterOP()->valueFilter();
    // Entries are removed from the end, so the user's entries in front keep their positions. With
    // 2 user entries and 3 in all, one is deleted.
    while (v->Count() > fNutzerEintraegeOP)
        v->DeleteEntry(v->Count() - 1);
    // Without a key date or a candidate range no date entry is added, but the old one is already
    // gone by now.
    if (!fOPAm.isValid() || !low.isValid())
        return;
    v->AddRange(QStringLiteral("OP_Datum"), TValueDateTime::CreateAsCopy(Bilanzlisten::Tdt(low)).release(),
                TValueDateTime::CreateAsCopy(Bilanzlisten::Tdt(high.isValid() ? high : low)).release(), false);
}

TUniversalFilter* TOPListeStaticData::UniversalFilterOPBew()
{
    // Movements have no user filter, hence the null; the test alone decides.
    return kombiniert(fUniversalFilterOPBew, nullptr, this, &TOPListeStaticData::OPBewFilter);
}

// This and the three hooks below can only narrow the result: a record already rejected stays
// rejected, and the test is then not run at all.
void TOPListeStaticData::KontoBereichFilter(TObject*, TObject* instance, bool& displayIf)
{
    TKonto* k = KontenLesen::KontoDes(instance);
    displayIf = displayIf && k && KontoBereichFilter(*k);
}

void TOPListeStaticData::KopfFilter(TObject*, TObject* instance, bool& displayIf)
{
    TKonto* k = KontenLesen::KontoDes(instance);
    displayIf = displayIf && k && KopfFilter(*k);
}

void TOPListeStaticData::OPFilter(TObject*, TObject* instance, bool& displayIf)
{
    auto* h = dynamic_cast<TOPHeader*>(instance);
    displayIf = displayIf && h && OPFilter(*h);
}

void TOPListeStaticData::OPBewFilter(TObject*, TObject* instance, bool& displayIf)
{
    displayIf = displayIf && OPBewFilter(dynamic_cast<TOPBewegung*>(instance));
}

bool TOPListeStaticData::KontoBereichFilter(TKonto& k) const
{
    // The range limits are read as matchcodes or as account numbers, depending on the setting.
    const QString wert = (KontoNachMatchcode ? k.LMatchcode() : k.LKtonr()).trimmed();
    return ACSImBereich(wert, fVonKtoNr, fBisKtoNr);
}

// Decides whether an account is listed and remembers the answer by id in one of two sets, one for
// shown and one for hidden. The answers are tied to the settings at the time of the test; changing
// a setting on the same object afterwards would leave old answers in force.
bool TOPListeStaticData::KopfFilter(TKonto& k)
{
    const int32_t id = int32_t(k.fID);
    if (kontoFilterCache1.count(id))
        return true;
    if (kontoFilterCache2.count(id))
        return false;
    bool zeigen = KontoBereichFilter(k);
    const TKontoart art = k.LKontoart_Nr();
    // Customers and vendors need an open item only when the list is limited to currently open
    // ones. In the other modes they pass here, and those without rows drop out later, when
    // DoGotoFirstRecord finds nothing.
    if (zeigen && art != kaSachkonto && !fAuchBezahlteOP && !fAlleOP && !fOPAm.isValid())
        zeigen = hatPosten(k.LOP_Header_OP_Konto_offen_nach_Datum(), id);
    if (zeigen && art == kaSachkonto) {
        // A G/L account lists items only under open-item management; one without items still
        // shows while it has a balance.
        TBaseSachkonto* sk = k.LSachkonto();
        zeigen = sk && sk->fOP_Verwaltung;
        // Open items are looked for first, paid ones only if the list includes them, and the
        // balance last, so the later reads are saved when an earlier test succeeds.
        if (zeigen)
            zeigen = hatPosten(k.LOP_Header_OP_Konto_offen_nach_Datum(), id)
                     || (fAuchBezahlteOP && hatPosten(k.LOP_Header_OP_Konto_nach_Datum(), id))
                     || (fOPAm.isValid() ? KontoBriefe::SaldoAm(k, fOPAm) != Currency() : k.LLetzter_Saldo() != Currency());
    }
    merken(zeigen ? kontoFilterCache1 : kontoFilterCache2, id);
    return zeigen;
}

bool TOPListeStaticData::DurchPreFilterAusgeschlossen(int32_t kontoID, int32_t opID) const
{
    // An account held in neither slot is not restricted. If it is held, an empty id set excludes
    // all its items.
    for (const TPreFilter* p : {&ophPreFilter1, &ophPreFilter2})
        if (p->KontoID == kontoID)
            return !p->ids.count(opID);
    return false;
}

bool TOPListeStaticData::OPFilter(TOPHeader& h)
{
    const int32_t id = int32_t(h.fID);
    // The candidate test comes before the remembered answers and its result is not stored, as it
    // depends on which accounts the two slots hold at the moment.
    if (DurchPreFilterAusgeschlossen(int32_t(h.fKonto_ID), id))
        return false;
    if (ophFilterCache1.count(id))
        return true;
    if (ophFilterCache2.count(id))
        return false;
    // A filter of 0 stands for all representatives; otherwise either of the item's two may match.
    bool zeigen = VertreterFilter == 0 || int32_t(h.fVertreter_1_ID) == VertreterFilter || int32_t(h.fVertreter_2_ID) == VertreterFilter;
    const Bilanzlisten::TPostenUstFilter ust {NurMitAkontoUst, NurOhneAkontoUst, NurMitVereinnahmtUst, NurOhneVereinnahmtUst};
    if (zeigen && (MitSteuerdaten || ust.Aktiv())) {
        // The rows as of the key date: a transfer after it is not the item's yet.
        if (fOPAm.isValid())
            h.CalcSummeOffenAm(Bilanzlisten::Tdt(fOPAm));
        h.LVereinnahmtUstBasisSumme();
    }
    // The limit day itself is still included.
    if (zeigen && RechnungsdatumBis.isValid())
        zeigen = h.LOP_Datum().ToDate() <= RechnungsdatumBis;
    if (zeigen && ust.Aktiv())
        zeigen = ust.Zeigt(h);
    // The sum relies on the key date that TStichtag has set, so this test belongs inside the life
    // of such an object. An item balanced out at that date disappears.
    if (zeigen && fAlleOP)
        zeigen = betrag(h.LSummeOffenAm()) != 0.0;
    // Unpaid items are not affected by this limit. A paid item without a dated last movement
    // compares as earlier and is dropped.
    if (zeigen && BezahlteOPAb.isValid() && h.fBezahlt)
        zeigen = qdatum(h.LCLetzteBewegungDatum()) >= BezahlteOPAb;
    merken(zeigen ? ophFilterCache1 : ophFilterCache2, id);
    return zeigen;
}

bool TOPListeStaticData::OPBewFilter(TOPBewegung* b) const
{
    if (!b)
        return false;
    // An undated movement gives an invalid date, which is not later than the key date, so it
    // stays.
    if (fAlleOP && fOPAm.isValid() && qdatum(b->LBelegdatum()) > fOPAm)
        return false;
    // Inactive movements show only when paid items are listed too.
    return fAuchBezahlteOP || b->LZahlungsstatus_Nr() != zsInaktiv;
}

// Collects the ids of the items that can matter at the key date and the span of their item dates.
// The two most recently loaded accounts are kept, so a repeated request for one of them reads
// nothing. Without a key date both limits come back invalid and the slots stay as they are.
void TOPListeStaticData::UpdatePreFiltered(int32_t kontoID, QDate& low, QDate& high)
{
    low = high = QDate();
    if (!fOPAm.isValid())
        return;
    for (const TPreFilter* p : {&ophPreFilter1, &ophPreFilter2})
        if (p->KontoID == kontoID) {
            low = p->low;
            high = p->high;
            return;
        }
    // The newer slot moves to the second place before it is cleared; the account loaded before
    // that is forgotten.
    ophPreFilter2 = std::move(ophPreFilter1);
    ophPreFilter1 = TPreFilter {};
    ophPreFilter1.KontoID = kontoID;
    const TDateTime stichtag = Bilanzlisten::Tdt(fOPAm);
    // The id is kept even if the item has no date; such an item just does not widen the span.
    const auto aufnehmen = [this](TBaseOPHeader& h) {
        ophPreFilter1.ids.insert(int32_t(h.fID));
        const QDate d = qdatum(h.LOP_Datum());
        if (!d.isValid())
            return;
        if (!ophPreFilter1.low.isValid() || d < ophPreFilter1.low)
            ophPreFilter1.low = d;
        if (!ophPreFilter1.high.isValid() || d > ophPreFilter1.high)
            ophPreFilter1.high = d;
    };
    // Along the first movement's date, from the undated items up to the key date: those still
    // open after it (or never paid), and those whose movements were never dated. Items begun
    // later are not read.
    TBaseOPHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.SetKeyOP_Konto_nach_CErsteBewegungDatum(kontoID, TDateTime(NullDateTime), TDateTime(NullDateTime), 0);
    for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && int32_t(h.fKonto_ID) == kontoID; h.GetPB()->Next()) {
        const TDateTime erste = h.LCErsteBewegungDatum();
        // Undated first movements stand at the start of the index and say nothing about the key
        // date, so these items are taken without further tests.
        if (ohneDatum(erste)) {
            aufnehmen(h);
            continue;
        }
        // The index ascends by first movement, so all later records of the account begin after the
        // key date too.
        if (erste.DatePart() > stichtag.DatePart())
            break;
        // With a key date of 31 December, an item running from 10 December to 15 January is taken,
        // one settled on 20 December is not, and one begun on 3 January has already ended the
        // loop.
        if (ohneDatum(h.LCLetzteBewDatumIdx()) || h.LCLetzteBewDatumIdx().DatePart() > stichtag.DatePart())
            aufnehmen(h);
    }
    low = ophPreFilter1.low;
    high = ophPreFilter1.high;
    if (ophPreFilter1.ids.empty())
        low = high = QDate();
}

namespace Auswertung {

namespace {

// In this and the following field lists the position is what counts: opTabelleBinden looks up a
// name's index and reads that column of the row. A field added in the middle shifts the rows built
// elsewhere, so both have to change together.
QStringList opKontoFelder()
{
    return {QStringLiteral("ID"), QStringLiteral("Ktonr"), QStringLiteral("Bezeichnung"), QStringLiteral("Matchcode"),
            QStringLiteral("Rechnung"), QStringLiteral("Zahlung"), QStringLiteral("Offen")};
}
QStringList opBewegungFelder()
{
    return {QStringLiteral("ID"), QStringLiteral("Belegdatum"), QStringLiteral("Belegnummer"), QStringLiteral("Betrag"),
            QStringLiteral("Zahlungsstatus")};
}
QStringList opRatenFelder() { return {QStringLiteral("Datum"), QStringLiteral("Betrag"), QStringLiteral("Bezahlt"), QStringLiteral("Faellig")}; }
QStringList opStatischFelder()
{
    return {QStringLiteral("ListenID"), QStringLiteral("VonKtoNr"), QStringLiteral("BisKtoNr"), QStringLiteral("AlleOP"),
            QStringLiteral("OPAm"), QStringLiteral("AuchBezahlteOP"), QStringLiteral("BezahlteOPAb"), QStringLiteral("OPDatumBis"),
            QStringLiteral("OPNachNummerSortiert"), QStringLiteral("KontoNachMatchcode"), QStringLiteral("IndexNo"),
            QStringLiteral("EchteBewegungen"), QStringLiteral("inEuro"), QStringLiteral("VertreterFilter"),
            QStringLiteral("MitGegenverrechnung"), QStringLiteral("MitMahnInfo"), QStringLiteral("NurMitAkontoUst"),
            QStringLiteral("NurOhneAkontoUst"), QStringLiteral("NurMitVereinnahmtUst"), QStringLiteral("NurOhneVereinnahmtUst"),
            QStringLiteral("BelegArchivAktiv"), QStringLiteral("OPNachProjekten"), QStringLiteral("AutomVerteterEMail"),
            QStringLiteral("BelegArchivVertraulicheDrucken"), QStringLiteral("BelegArchivPDFMitLinks")};
}
QStringList opPostenFelder()
{
    return {QStringLiteral("Konto"), QStringLiteral("Bezeichnung"), QStringLiteral("Nummer"), QStringLiteral("Datum"),
            QStringLiteral("Rechnung"), QStringLiteral("Zahlung"), QStringLiteral("Offen"), QStringLiteral("Valuta"),
            QStringLiteral("Faellig")};
}

// The movements of an item: as stored, or as the item's computation lists them.
TRows opBewegungen(TOPListeStaticData* o, bool echte, TOPHeader& h)
{
    TRows rows;
    const int32_t opID = int32_t(h.fID);
    // Without list data there is no filter, and all stored movements are listed.
    TUniversalFilter* filter = o ? o->UniversalFilterOPBew() : nullptr;
    const auto zeile = [&](TOPBewegung* b) {
        if (filter && (!b || !filter->Filter(b)))
            return;
        rows.push_back({int32_t(b->fID), datumText(qdatum(b->LBelegdatum())), b->LBelegnummer().trimmed(), betrag(b->LBetragRec()),
                        int(b->LZahlungsstatus_Nr())});
    };
    if (echte) {
        // The end of the item's movements is recognised by a foreign item id or a status other
        // than 0.
        for (TOPBewegung* b = h.LOP_Bewegungen_Datum(); b && b->GetPB()->status() == 0 && int32_t(b->fOPHeader_ID) == opID; b->GetPB()->Next())
            zeile(b);
        return rows;
    }
    // This path needs list data: opBinden turns echte off only when a list is being printed, so
    // the pointer is set here.
    TOPBewListe* l = Bilanzlisten::DruckBewegungen(h, o->fAlleOP ? o->fOPAm : QDate());
    for (int i = 0; l && i < l->Count(); ++i)
        zeile(l->Items(i));
    return rows;
}

TRows opRaten(const TOPListeStaticData* o, TOPHeader& h)
{
    TRows rows;
    // A date of 0 stands for no key date.
    const TDateTime bezug = o && o->fOPAm.isValid() ? Bilanzlisten::Tdt(o->fOPAm) : TDateTime(0);
    for (const TRateZeile& r : PostenRaten::Laden(h, bezug))
        rows.push_back({datumText(qdatum(r.Datum)), r.Betrag.ToDouble(), r.Bezahlt.ToDouble(), r.Faellig.ToDouble()});
    return rows;
}

// The records of the account pipeline ("Base"): customers, G/L accounts or vendors along the
// list's index. With list data through its combined account filter: the key range of the account
// range, the user's filter and the account test; without, every record.
void basisLesen(QChar art, TOPListeStaticData* o, const std::function<void(TRecord&)>& zeile)
{
    if (!o) {
        KontenLesen::Lesen({art}, nullptr, zeile);
        return;
    }
    TUniversalFilter* f = o->UniversalFilter();
    // The combined filter first carries the plain range test. It is replaced here, and stays
    // replaced, by KopfFilter, which repeats the range test and adds the question of items or
    // balance. The user's value filter is untouched.
    f->onFilter = [o](TObject* sender, TObject* instance, bool& displayIf) { o->KopfFilter(sender, instance, displayIf); };
    KontenLesen::Lesen({art, o->KontoNachMatchcode, o->fVonKtoNr, o->fBisKtoNr, o->IndexNo}, f, zeile);
}

// What one print of the list has read: the accounts and each account's items, so that the
// report's passes and the flat table read nothing twice.
struct TListenStand {
    // Without list data the pipelines list every account of the kind and its open items unfiltered.
    std::shared_ptr<TOPListeStaticData> ohneDaten;
    QChar art;
    std::unique_ptr<TMkRelPipelineOP> rel;
    // Set by the first call of kontenLesen, even if no account is found, so an empty list is not
    // read over and over.
    bool kontenGelesen = false;
    TRows konten;
    std::map<int32_t, TRows> posten, bewegungen, raten;
    // The movements as stored rather than as computed.
    bool echte = true;
    // The form lists the items' instalments.
    bool mitRaten = false;

    // List data of its own take precedence; otherwise the global pointer is asked at each call and
    // not remembered.
    TOPListeStaticData* daten() const { return ohneDaten ? ohneDaten.get() : AktOPListe(); }

    // The item is read once for its movements and, when the form lists them, its instalments;
    // the instalments after the movements, so that both see the item's sums at the key date.
    void postenLesen(int32_t opID)
    {
        TOPHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyID(opID);
        h.GetPB()->Curr();
        const bool gelesen = h.GetPB()->status() == 0;
        // An item that cannot be read gets an empty entry. It is then not tried again, and
        // postenDesKontos drops it for want of movements.
        bewegungen.emplace(opID, gelesen ? opBewegungen(ohneDaten ? nullptr : daten(), echte, h) : TRows {});
        if (mitRaten)
            raten.emplace(opID, gelesen ? opRaten(daten(), h) : TRows {});
    }
    const TRows& bewegungenDesPostens(int32_t opID)
    {
        if (!bewegungen.count(opID))
            postenLesen(opID);
        // postenLesen has stored an entry in either case, so the lookup finds one.
        return bewegungen.at(opID);
    }
    const TRows& ratenDesPostens(int32_t opID)
    {
        if (!raten.count(opID)) {
            // Reached when the item was read without its instalments. The flag also makes items
            // read later fetch them at once.
            mitRaten = true;
            // The stored movements have to go first, because emplace does not overwrite an entry.
            // The item is then read afresh in the required order, movements before instalments.
            bewegungen.erase(opID);
            postenLesen(opID);
        }
        return raten.at(opID);
    }

    const TRows& postenDesKontos(int32_t kontoID)
    {
        // The returned reference stays valid while further accounts are added, since a map does
        // not move its entries.
        auto it = posten.find(kontoID);
        if (it == posten.end()) {
            // Customers and vendors without items are left out, G/L accounts kept.
            rel->staticData = daten();
            // The second argument is true for customers and vendors and makes the reader mark an
            // account without items as hidden.
            TRows rows = rel->DoGotoFirstRecord(kontoID, art != u'S');
            // An item none of whose movements is shown is not listed.
            std::erase_if(rows, [this](const QVariantList& z) { return bewegungenDesPostens(z.value(0).toInt()).empty(); });
            it = posten.emplace(kontoID, std::move(rows)).first;
        }
        return it->second;
    }

    const TRows& kontenLesen()
    {
        if (kontenGelesen)
            return konten;
        // Set before the reading starts, so the early return without list data is final as well.
        kontenGelesen = true;
        TOPListeStaticData* o = daten();
        if (!o)
            return konten;
        // The accounts, their items and movements from one snapshot.
        const TEngineReadScope einSchnappschuss;
        struct TKandidat {
            int32_t id;
            QString nr, name, matchcode;
        };
        // Accounts are collected and sorted first, and their items read afterwards in the final
        // order. Only the few texts needed are kept, not the records.
        std::vector<TKandidat> kandidaten;
        // Index 2 is treated like the matchcode setting.
        const bool nachMatchcode = o->KontoNachMatchcode || o->IndexNo == 2;
        basisLesen(art, ohneDaten ? nullptr : o, [&](TRecord& r) {
            const TKontoart kontoart = kontoartDerArt(art);
            TKonto* k = KontenLesen::KontoDes(&r);
            // The kind is checked again for each record; one whose account is missing or of
            // another kind is passed over.
            if (k && k->LKontoart_Nr() == kontoart)
                kandidaten.push_back({int32_t(k->fID), k->LKtonr().trimmed(), k->LKurztext().trimmed(), k->LMatchcode().trimmed()});
        });
        // A stable sort leaves accounts with equal matchcodes in the order read, and case makes no
        // difference.
        if (nachMatchcode)
            std::stable_sort(kandidaten.begin(), kandidaten.end(), [](const TKandidat& a, const TKandidat& b) {
                return QString::compare(a.matchcode, b.matchcode, Qt::CaseInsensitive) < 0;
            });
        for (const TKandidat& c : kandidaten) {
            const TRows& op = postenDesKontos(c.id);
            // An account can pass KopfFilter and still end up empty, when its items fail the item
            // test or show no movement.
            if (art != u'S' && op.empty())
                continue;
            double rechnung = 0, zahlung = 0, offen = 0;
            // Columns 3, 4 and 5 are invoice, payment and open amount in the order of Felder.
            // Items of 100/40/60 and 50/0/50 give the account 150/40/110.
            for (const QVariantList& z : op) {
                rechnung += z.value(3).toDouble();
                zahlung += z.value(4).toDouble();
                offen += z.value(5).toDouble();
            }
            konten.push_back({c.id, c.nr, c.name, c.matchcode, rechnung, zahlung, offen});
        }
        return konten;
    }
};

// The rows of a pipeline that follows the row of its master (by the id in column 0), read
// again when the master moves on.
std::function<const TRows&()> opAbhaengig(TObjectPipeline* master, std::function<const TRows&()> oben, std::function<TRows(int32_t)> laden)
{
    // The starting id -1 differs from a real id and from 0, so the first call sets the rows in any
    // case.
    struct TStand {
        int32_t id = -1;
        TRows rows;
    };
    auto stand = std::make_shared<TStand>();
    return [stand, master, oben, laden]() -> const TRows& {
        // The master's current row decides which rows are offered. Asking the master's source
        // first also brings that one up to date, which lets movements follow items and items
        // follow accounts in a chain.
        const int rec = master ? master->Bookmark() : 0;
        const TRows& o = oben();
        // A position outside the master's rows gives id 0 and thereby an empty table.
        const int32_t id = rec >= 0 && rec < int(o.size()) ? o[size_t(rec)].value(0).toInt() : 0;
        if (id != stand->id) {
            stand->id = id;
            stand->rows = id ? laden(id) : TRows {};
        }
        return stand->rows;
    };
}

void opTabelleBinden(TObjectPipeline* p, const QStringList& felder, std::function<const TRows&()> quelle)
{
    if (!p)
        return;
    // Row count and cell both ask the source anew, so a change of the master row shows at once. An
    // unknown field or row yields an empty value.
    p->Bind(felder, [quelle] { return int(quelle().size()); }, [quelle, felder](int rec, const QString& f) -> QVariant {
        const TRows& rows = quelle();
        const int i = TObjectPipeline::FieldIndex(felder, f);
        return rec >= 0 && rec < int(rows.size()) && i >= 0 ? rows[size_t(rec)].value(i) : QVariant();
    });
}

// The result is null both for a missing pipeline and for one of another type.
TObjectPipeline* opPipeline(TPipelineMgr& m, const char* name) { return dynamic_cast<TObjectPipeline*>(m.PipelineByName(QString::fromLatin1(name))); }

// Connects the pipelines that the form contains to one reading state. The callbacks share
// ownership of it, so it lives as long as any binding. Whether real list data exist is settled
// once, at this moment; a later change of AktOPListe from null needs a new binding.
bool opBinden(TPipelineMgr& m, QChar art)
{
    auto* base = opPipeline(m, "Base");
    auto* kopf = opPipeline(m, "OP_Header");
    auto* bew = opPipeline(m, "OP_Bewegungen");
    auto* rate = opPipeline(m, "Rate");
    auto* statisch = opPipeline(m, "Statisch");
    auto* posten = opPipeline(m, "Posten");
    // Movements and instalments alone are not enough, as they depend on the item table.
    if (!base && !kopf && !posten && !statisch)
        return false;
    auto stand = std::make_shared<TListenStand>();
    // The list being printed knows its kind; the form may be one of another list of the family.
    stand->art = AktOPListe() ? OPListeArt(AktOPListe()->ListenId) : art;
    if (!AktOPListe()) {
        stand->ohneDaten = std::make_shared<TOPListeStaticData>();
        // The default object gets the list number that fits the kind, 50, 51 or 14, so the rest
        // can work with it as with a real list.
        stand->ohneDaten->ListenId = art == u'K' ? 50 : art == u'L' ? 51 : 14;
    }
    stand->rel = std::make_unique<TMkRelPipelineOP>(stand->daten());
    // Without list data the stored movements are used, since the computed ones depend on its
    // settings.
    stand->echte = !AktOPListe() || AktOPListe()->EchteBewegungen;
    // Instalments are read along with the movements only if the form has a pipeline for them.
    stand->mitRaten = rate != nullptr;
    const std::function<const TRows&()> konten = [stand]() -> const TRows& { return stand->kontenLesen(); };
    const std::function<const TRows&()> opRows = opAbhaengig(base, konten, [stand](int32_t id) { return stand->postenDesKontos(id); });
    const bool mitDaten = !stand->ohneDaten;
    opTabelleBinden(base, opKontoFelder(), konten);
    opTabelleBinden(kopf, TMkRelPipelineOP::Felder(), opRows);
    opTabelleBinden(bew, opBewegungFelder(), opAbhaengig(kopf, opRows, [stand](int32_t id) { return stand->bewegungenDesPostens(id); }));
    // Instalments and movements both follow the item table, not each other.
    opTabelleBinden(rate, opRatenFelder(), opAbhaengig(kopf, opRows, [stand](int32_t id) { return stand->ratenDesPostens(id); }));
    if (statisch) {
        // One row of the list's settings, read when the form first asks; none without list data.
        auto einstellungen = std::make_shared<std::optional<TRows>>();
        // The outer optional tells "not asked yet" from "asked, but no row"; an empty table alone
        // could not. Settings changed after the first question no longer show.
        opTabelleBinden(statisch, opStatischFelder(), [stand, mitDaten, einstellungen]() -> const TRows& {
            if (!*einstellungen) {
                einstellungen->emplace();
                if (const TOPListeStaticData* o = mitDaten ? stand->daten() : nullptr)
                    (*einstellungen)->push_back({int(o->ListenId), o->fVonKtoNr, o->fBisKtoNr, o->fAlleOP ? 1 : 0, datumText(o->fOPAm),
                                                 o->fAuchBezahlteOP ? 1 : 0, datumText(o->BezahlteOPAb), datumText(o->RechnungsdatumBis),
                                                 o->fOPNachNummerSortiert ? 1 : 0, o->KontoNachMatchcode ? 1 : 0, o->IndexNo,
                                                 o->EchteBewegungen ? 1 : 0, o->inEuro ? 1 : 0, o->VertreterFilter,
                                                 o->MitGegenverrechnung ? 1 : 0, o->MitMahnInfo ? 1 : 0, o->NurMitAkontoUst ? 1 : 0,
                                                 o->NurOhneAkontoUst ? 1 : 0, o->NurMitVereinnahmtUst ? 1 : 0,
                                                 o->NurOhneVereinnahmtUst ? 1 : 0, o->BelegArchivAktiv ? 1 : 0,
                                                 o->OPNachProjekten ? 1 : 0, o->AutomVerteterEMail ? 1 : 0,
                                                 o->BelegArchivVertraulicheDrucken ? 1 : 0, o->BelegArchivPDFMitLinks ? 1 : 0});
            }
            return **einstellungen;
        });
    }
    if (posten) {
        // The flat table ignores the master positions: it runs through all accounts and puts
        // account number and name in front of each item. Accounts without items leave no line.
        auto flach = std::make_shared<TRows>();
        auto gelesen = std::make_shared<bool>(false);
        opTabelleBinden(posten, opPostenFelder(), [stand, flach, gelesen]() -> const TRows& {
            if (!*gelesen) {
                *gelesen = true;
                // Both calls answer from what is already stored, so nothing is read twice if the
                // linked tables were used before.
                for (const QVariantList& k : stand->kontenLesen())
                    for (const QVariantList& z : stand->postenDesKontos(k.value(0).toInt()))
                        flach->push_back({k.value(1), k.value(2), z.value(1), z.value(2), z.value(3), z.value(4), z.value(5),
                                          z.value(6), z.value(7)});
            }
            return *flach;
        });
    }
    return true;
}

class TOPListeFabrik : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject* owner, uint16_t listenId, TObject*) override
    {
        // The manager is released to the caller; lists outside the family get null.
        return IstOPListe(int16_t(listenId)) ? OPListePipelineMgrErstellen(OPListeArt(int16_t(listenId)), false, owner).release() : nullptr;
    }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject*) override
    {
        // Binds an existing manager again, so that it takes up the list data valid now.
        return m && IstOPListe(int16_t(listenId)) && opBinden(*m, OPListeArt(int16_t(listenId)));
    }
};

} // namespace

// Numbers other than 50 and 51, including 14, count as G/L accounts.
QChar OPListeArt(int16_t listenId) { return listenId == 50 ? u'K' : listenId == 51 ? u'L' : u'S'; }

TOPListeStaticData*& AktOPListe()
{
    // The caller gets a reference and assigns through it. The pointer does not own the object and
    // is not cleared here, so whoever sets it has to reset it before the object goes.
    static TOPListeStaticData* o = nullptr;
    return o;
}

QStringList TMkRelPipelineOP::Felder()
{
    // Other code addresses these columns by number: 0 is the id that movements follow, and 3 to 5
    // are summed per account. New fields belong at the end.
    return {QStringLiteral("ID"), QStringLiteral("Nummer"), QStringLiteral("Datum"), QStringLiteral("Rechnung"),
            QStringLiteral("Zahlung"), QStringLiteral("Offen"), QStringLiteral("Valuta"), QStringLiteral("Faellig")};
}

std::vector<QVariantList> TMkRelPipelineOP::DoGotoFirstRecord(int32_t kontoID, bool ohneSatzUeberspringen)
{
    TRows zeilen;
    TOPListeStaticData* o = staticData;
    // An account already known to be hidden is not read again.
    if (!o || !kontoID || o->kontoFilterCache2.count(kontoID))
        return zeilen;
    QDate low, high;
    o->UpdatePreFiltered(kontoID, low, high);
    // At a key date an invalid lower limit means there is nothing to look for, and the item read
    // is skipped.
    const bool ohneKandidaten = o->fOPAm.isValid() && !low.isValid();
    if (!ohneKandidaten) {
        // Must live through the whole read, because both the item test and the sums below depend
        // on the date it sets.
        const TStichtag stichtag(*o);
        // Lists with paid items or all items need the full index; the open-item index serves the
        // rest. Together with the order wanted this gives four possible keys.
        const bool alle = o->fAuchBezahlteOP || o->fAlleOP;
        TOPHeader h;
        TMkPB* pb = h.GetPB();
        pb->SetStatusFilter({4, 9});
        if (alle && o->fOPNachNummerSortiert)
            h.SetKeyOP_Konto_nach_Nummer(kontoID, QString(), 0, QString(), TDateTime(0));
        else if (alle)
            h.SetKeyOP_Konto_nach_Datum(kontoID, QString(), 0, TDateTime(0), QString());
        else if (o->fOPNachNummerSortiert)
            h.SetKeyOP_Konto_offen_nach_Nummer(kontoID, QString(), 0, QString(), TDateTime(0), false);
        else
            h.SetKeyOP_Konto_offen_nach_Datum(kontoID, QString(), 0, TDateTime(0), QString(), false);
        const bool amStichtag = o->fAlleOP && o->fOPAm.isValid();
        // The account's items through the combined item filter: the user's filter, at a key date
        // the candidates' item dates, and the item test.
        TUniversalFilter* filter = o->UniversalFilterOP();
        // The key range is taken from the key just set on the item, so the choice of index has to
        // come first.
        filter->SetKeyFilter(KontenLesen::SchluesselBereich(h));
        // Fetches the filter again and exchanges its date entry before the filter is attached.
        o->OPDatumBereich(low, high);
        pb->SetFilter(filter);
        // The filter belongs to the list data and outlives this record, so it is detached on
        // leaving, even through an exception.
        const auto ohneFilter = qScopeGuard([pb] { pb->SetFilter(nullptr); });
        // Reading starts at the lower end of the range; the account check in the loop ends it.
        pb->keyBuffer() = filter->GetKeyFilter()->startKey;
        std::vector<std::pair<QDate, QVariantList>> gelesen;
        for (pb->First(); pb->status() == 0 && int32_t(h.fKonto_ID) == kontoID; pb->Next()) {
            const QDate datum = h.LOP_Datum().ToDate();
            // The order of the values has to match Felder. At a key date the sums as of that date
            // are taken instead of the current ones.
            gelesen.push_back({datum, {int32_t(h.fID), h.LOP_Nummer().trimmed(), datumText(datum),
                                       betrag(amStichtag ? h.LSummeRechnungenAm() : h.LSummeRechnungen()),
                                       betrag(amStichtag ? h.LSummeZahlungenAm() : h.LSummeZahlungen()),
                                       betrag(amStichtag ? h.LSummeOffenAm() : h.LSummeOffen()),
                                       datumText(qdatum(h.LValuta())), datumText(qdatum(h.LFaellig_Netto()))}});
        }
        // The index leads with project and currency: the list's own order comes after.
        const bool nachNummer = o->fOPNachNummerSortiert;
        // Items with equal number or date keep the order of the index.
        std::stable_sort(gelesen.begin(), gelesen.end(), [nachNummer](const auto& a, const auto& b) {
            return nachNummer ? a.second.value(1).toString() < b.second.value(1).toString() : a.first < b.first;
        });
        for (auto& g : gelesen)
            zeilen.push_back(std::move(g.second));
    }
    // The account changes from shown to hidden. It must leave the first set, as KopfFilter asks
    // that one first and would go on showing it.
    if (ohneSatzUeberspringen && zeilen.empty()) {
        o->kontoFilterCache1.erase(kontoID);
        merken(o->kontoFilterCache2, kontoID);
    }
    return zeilen;
}

std::unique_ptr<TPipelineMgr> OPListePipelineMgrErstellen(QChar art, bool zvListe, QObject* owner)
{
    // The payment proposal has pipelines of its own; kind and binding below do not apply to it.
    if (zvListe)
        return ZVListe::ErzeugePipelines(owner);
    auto m = TPipelineMgr::CreateDefault(QStringLiteral("OPListe"));
    // The names are the ones opBinden looks up, so a renamed pipeline would stay unbound.
    const std::pair<const char*, const char*> pipelines[] = {{"Base", art == u'K' ? "TKunde" : art == u'S' ? "TSachkonto" : "TLieferant"},
                                                             {"OP_Header", "TOPHeader"},
                                                             {"OP_Bewegungen", "TOPBewegung"},
                                                             {"Rate", "TRateZeile"},
                                                             {"Statisch", "TOPListeStaticData"},
                                                             {"Posten", "TOPHeader"}};
    for (const auto& [name, klasse] : pipelines) {
        auto* p = m->Add<TObjectListPipeline>(QString::fromLatin1(name));
        p->SetProp(QStringLiteral("UserName"), QString::fromLatin1(name));
        p->SetInstanceClass(QString::fromLatin1(klasse));
    }
    // A first binding, with list data if a list is already being printed and with the defaults
    // otherwise.
    opBinden(*m, art);
    return m;
}

std::shared_ptr<IPipelineFactory> OPListeFabrik()
{
    // One factory serves all callers; it holds no state of its own.
    static std::shared_ptr<IPipelineFactory> fabrik = std::make_shared<TOPListeFabrik>();
    return fabrik;
}

} // namespace Auswertung
