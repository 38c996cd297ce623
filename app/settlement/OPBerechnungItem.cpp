/*
 * Works out what is invoiced, paid, reduced and still open on one open item, and what a payment
 * proposal takes from it. StarteBerechnung resets everything, fills the sums either from the
 * values cached in the header or by walking the movements, and then derives the open amount, the
 * discountable part and the detail lists from them. An item may belong to a settlement engine,
 * FOPZusammenfuehrung, whose cache it then shares and which it notifies when its part in the
 * proposal changes; alone it uses a cache of its own. Amounts are stored in the item's own sign
 * and turned only on the way in and out when the item offsets an account of another kind. The
 * currency and that sign therefore have to be settled before any amount is stored.
 */
#include "app/settlement/OPBerechnungItem.h"

#include "app/settlement/OPAusgleich.h"
#include "app/settlement/OPAusgleichCache.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/DivUtils.h"
#include "base/values/SysFormat.h"

#include <algorithm>
#include <cmath>

namespace {

bool opbIstNull(TDateTime d) { return d.Value() == 0.0; }
// Cuts off the time of day, so that dates compare by whole days: 45000.75 becomes 45000.
double opbTag(TDateTime d) { return std::floor(d.Value()); }

// Walks the movements of item ophID in date order, undated ones (imported data) first; f returns
// false to stop.
template <class F>
void opbJeBewegung(int32_t ophID, F f)
{
    // The loop has to compare the header ID itself, since the key runs on into the next item's
    // movements. Each step reads into the same b, so whatever f wants to keep must be copied.
    TOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyDatum(ophID, TDateTime(NullDateTime), QString(), 0);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == ophID; b.GetPB()->Next())
        if (!f(b))
            break;
}

// Empty when the document type cannot be found; callers then show the document number alone.
QString opbBelegartName(int32_t belegartID)
{
    TBaseBelegart ba;
    return OPLiesID(ba, belegartID) ? ba.LBezeichnung() : QString();
}

bool opbNichtNull(const TbetragRec& b)
{
    return !b.CompareAllZero();
}

} // namespace

TOPBerechnungItem::TOPBerechnungItem() = default;

TOPAusgleichCache& TOPBerechnungItem::cache()
{
    // Inside an engine the items share one cache. Alone, the item creates its own on first use,
    // and StarteBerechnung drops it again, so a reference obtained here must not be kept across a
    // calculation.
    if (FOPZusammenfuehrung)
        return FOPZusammenfuehrung->LCache();
    if (!fEigenerCache)
        fEigenerCache = std::make_unique<TOPAusgleichCache>();
    return *fEigenerCache;
}
TOPBerechnungItem::~TOPBerechnungItem() = default;

// ---------------------------------------------------------------- amounts in the engine's sign

const TbetragRec* TOPBerechnungItem::sicht(const std::unique_ptr<TbetragRec>& feld)
{
    // Hands a stored amount out in the engine's sign: a stored 100 is returned as it is, or as
    // -100 when the item is an offsetting one. The stored amount itself is never changed.
    if (!feld)
        return nullptr;
    if (!FIstGegenverrechnung)
        return feld.get();
    // One turned copy is kept per amount, keyed by its address, and refreshed at each call. A
    // pointer handed out earlier thus stays valid and shows the new value; growth of the list
    // moves only the owning pointers, not the amounts.
    for (auto& s : fSichten)
        if (s.first == feld.get()) {
            s.second->Assign(*feld);
            s.second->Multiplikation(-1.0, false);
            return s.second.get();
        }
    auto kopie = feld->CreateCopy();
    kopie->Multiplikation(-1.0, false);
    fSichten.emplace_back(feld.get(), std::move(kopie));
    return fSichten.back().second.get();
}

// Counterpart of sicht: takes a value in the engine's sign and stores a copy in the item's own.
// Turning twice gives the value back, so -100 passed to an offsetting item is stored as 100 and
// read as -100. Null removes the amount altogether, without telling the engine.
void TOPBerechnungItem::setzen(std::unique_ptr<TbetragRec>& feld, const TbetragRec* value)
{
    if (!value) {
        feld.reset();
        return;
    }
    if (!feld)
        feld = std::make_unique<TbetragRec>();
    feld->Assign(*value);
    if (FIstGegenverrechnung)
        feld->Multiplikation(-1.0, false);
    if (FOPZusammenfuehrung && fInZahlungsvorschlag)
        FOPZusammenfuehrung->ImVorschlagGeaendert(this, true, false);
}

// Gives the item a fresh set of zero amounts in the header's currency, or in the client's primary
// currency when the header has none. The item keeps its own copy of the currency data, and that
// copy must exist before the amounts are built with it.
void TOPBerechnungItem::neueBetraege()
{
    TOPHeader* oph = LOPHeader();
    const int32_t wID = oph && oph->fWaehrung_ID != 0 ? oph->fWaehrung_ID : 0;
    fWaehrungKopie.reset();
    if (wID != 0)
        fWaehrungKopie = std::make_unique<TWaehrungDaten>(cache().Waehrung(wID));
    else if (mandantInland && mandantInland->Waehrung_Primaer())
        fWaehrungKopie = std::make_unique<TWaehrungDaten>(*mandantInland->Waehrung_Primaer());
    fWaehrung = fWaehrungKopie.get();
    auto null = [this] { return std::make_unique<TbetragRec>(fWaehrung, Currency(), Currency(), Currency(), aeNicht); };
    // After this none of these fields is null, so the calculation can assign and add without
    // testing. The remaining tax and base amounts are not in the list; StarteBerechnung sets those
    // to null.
    for (auto* f : {&FSummeRechnungen, &FSummeZahlungen, &FSummeNachlaesse, &FSummeEntstehung, &FSummeAusgleich,
                    &FSummeOffen, &FSummeSkontoErlaubt, &FSummeRechnungenAm, &FSummeZahlungenAm, &FSummeNachlaesseAm,
                    &FSummeEntstehungAm, &FSummeOffenAm, &FVSummeRechnungen, &FVSummeZahlungen, &FVSummeNachlaesse,
                    &FVSummeEntstehung, &FVSummeAusgleich, &FVSummeOffen, &fZahlbetrag, &fSkontoBetrag, &FKursDiff,
                    &FAktSummeOffen, &FAkontoUstBasisSumme, &FAkontoUstSteuerSumme, &FVereinnahmtUstBasisSumme,
                    &FVereinnahmtUstSteuerSumme})
        *f = null();
    // The views are keyed by the addresses of the amounts just replaced, so they have to go with
    // them.
    fSichten.clear();
}

// ---------------------------------------------------------------- recalculation

bool TOPBerechnungItem::cacheVerwendbar(TOPHeader& oph) const
{
    // A count of -1 marks a header without usable cached sums.
    if (oph.fCAnzBewegungen == -1)
        return false;
    // The cached sums cover the whole item, so they cannot answer for a cut-off date inside it.
    // With movements from 10 March to 20 April, a cut-off on 5 March (nothing counts) or 25 April
    // (everything counts) can use them. 1 April needs the walk, and so does 20 April itself,
    // because the comparison is strict.
    const TDateTime am = LOPAm();
    return opbIstNull(am) || opbTag(am) < opbTag(oph.LCErsteBewegungDatum())
        || opbTag(am) > opbTag(oph.LCLetzteBewegungDatum());
}

// True when the item's account is of another kind than the engine's account; its amounts then
// count with the opposite sign. Without an engine or its account there is nothing to compare with,
// and the item keeps its own sign.
bool TOPBerechnungItem::kontoartAnders()
{
    TOPHeader* oph = LOPHeader();
    if (!FOPZusammenfuehrung || !FOPZusammenfuehrung->LKonto() || !oph)
        return false;
    return cache().Kontoart(oph->fKonto_ID) != int(FOPZusammenfuehrung->LKonto()->LKontoart_Nr());
}

// Can be called again on the same item, so every list, flag and sum of the previous run is reset
// first. With nurSummen only the sums are produced, and useCache has an effect only then;
// otherwise the movements are read and the details built as well.
void TOPBerechnungItem::StarteBerechnung(bool nurSummen, bool useCache)
{
    // Alone, an item reads accounts and years afresh for every calculation.
    fEigenerCache.reset();
    neueBetraege();
    fOPZeileListe.clear();
    fBerechnet = true;
    FUsedOPHeaderIDList.clear();
    // Both start as true and are cleared by the first movement that contradicts them, so a walk
    // that counts no movement leaves both set.
    FNurVorschlaege = FNurInaktive = true;
    FAnzBewegungen = FAnzBewegungenAm = 0;
    FZahlungenVorhanden = false;
    FDetailsBerechnet = false;
    FGesamtFaktor = 0;
    fIsVorschlagCached = false;
    fSkontoLfdCacheGueltig = false;
    FErsteBewegungDatum = FLetzteBewegungDatum = TDateTime();
    FLetzteBewegungNummer.clear();
    FTeilzahlungen_Betrag.clear();
    FTeilzahlungen_Datum.clear();
    FOPBewListe_Druck.Clear();
    FValutaRate = FVValutaRate = FValutaRateAm = TDateTime();
    FMahnstufeFuerRate = 0;
    FEntstehung.reset();
    EntstehungCached = false;
    fAkontoZeilen.clear();
    fVereinnahmtZeilenListe.clear();
    FVereinnahmtKBListe.clear();
    for (auto* f : {&fRestMwstBetrag, &fRestBasisbetrag, &fRestMwstBetragVereinnahmt, &fRestBasisbetragVereinnahmt})
        f->reset();
    FDosBewegungen = false;
    fGesamtListe.clear();
    fGesamtListeGebaut = false;
    fGesamtListe2 = TOPBerechnungItemG2List();
    fGesamtListe2Gebaut = false;
    fKoreUndSachkontoVonRechnung = -1;
    // The sign decides how payment and discount are stored, so it stands before anything else.
    FIstGegenverrechnung = kontoartAnders();
    // Without a header the item ends here as calculated, with all sums at zero.
    TOPHeader* oph = LOPHeader();
    if (!oph)
        return;
    FUsedOPHeaderIDList.push_back(oph->fID);
    FHatRatenKonfig = cache().HatRatenKonfig(oph->fID);
    const bool schnell = FOPZusammenfuehrung && FOPZusammenfuehrung->LSchnelleBerechnung();
    if (!nurSummen || schnell)
        FistAkontoZahlung = oph->fID != 0 && cache().HatAkontoBuchungen(oph->fID);

    // This branch reads no movements and adds nothing to fOPZeileListe; whatever depends on the
    // lines needs the walk below.
    if (nurSummen && useCache && cacheVerwendbar(*oph)) {
        // The cached sums in the cache's currency, read from their fields directly.
        const int32_t cw = oph->fCWaehrung_1_ID;
        const TWaehrungDaten w = cw == 0 ? TWaehrungDaten {}
            : fWaehrung && fWaehrung->ID == cw ? *fWaehrung
                                               : cache().Waehrung(cw);
        const TAutoEuro auto_ = TAutoEuro(oph->LCWaehrung_Auto_Nr());
        auto lies = [&](std::unique_ptr<TbetragRec>& f, Currency pri, Currency euro, Currency fremd) {
            f = std::make_unique<TbetragRec>(&w, pri, euro, fremd, auto_);
        };
// Builds the three field names from one stem: CSRechnungen reads fCSRechnungen, fCSRechnungen_Euro
// and fCSRechnungen_Fremd into one amount.
#define OPB_CACHE(ziel, feld) lies(ziel, Currency(oph->f##feld), Currency(oph->f##feld##_Euro), Currency(oph->f##feld##_Fremd))
        OPB_CACHE(FSummeRechnungen, CSRechnungen);
        OPB_CACHE(FSummeZahlungen, CSZahlungen);
        OPB_CACHE(FSummeNachlaesse, CSNachlaesse);
        OPB_CACHE(FSummeEntstehung, CSEntstehung);
        OPB_CACHE(FSummeAusgleich, CSAusgleich);
        OPB_CACHE(FVSummeRechnungen, CVSRechnungen);
        OPB_CACHE(FVSummeZahlungen, CVSZahlungen);
        OPB_CACHE(FVSummeNachlaesse, CVSNachlaesse);
        OPB_CACHE(FVSummeEntstehung, CVSEntstehung);
        OPB_CACHE(FVSummeAusgleich, CVSAusgleich);
#undef OPB_CACHE
        FErsteBewegungDatum = oph->LCErsteBewegungDatum();
        FLetzteBewegungDatum = oph->LCLetzteBewegungDatum();
        FAnzBewegungen = oph->fCAnzBewegungen;
        FNurVorschlaege = oph->fCNurVorschlaege;
        FNurInaktive = oph->fCNurInaktive;
        // Derived from the sums, since no movement is looked at on this path.
        FZahlungenVorhanden = opbNichtNull(*FSummeZahlungen) || opbNichtNull(*FSummeNachlaesse);
        const TDateTime am = LOPAm();
        // Past the last movement the cut-off changes nothing, so the full sums are taken over. For
        // a cut-off before the first movement the zeros from neueBetraege are already right.
        if (opbIstNull(am) || opbTag(am) > opbTag(FLetzteBewegungDatum)) {
            FSummeRechnungenAm->Assign(*FSummeRechnungen);
            FSummeZahlungenAm->Assign(*FSummeZahlungen);
            FSummeNachlaesseAm->Assign(*FSummeNachlaesse);
            FSummeEntstehungAm->Assign(*FSummeEntstehung);
            FSummeOffenAm->Assign(*FSummeRechnungen);
            FSummeOffenAm->Addition(FSummeZahlungen.get());
            FSummeOffenAm->Addition(FSummeNachlaesse.get());
            FAnzBewegungenAm = FAnzBewegungen;
        }
    } else {
        const bool mitAm = !opbIstNull(LOPAm());
        // These two IDs keep a walk that came in through a rebooking from following the same link
        // back. Without fUmbuchungs_OPB both are 0, and the comparisons below then exclude
        // nothing.
        const int32_t eigeneUmb = fUmbuchungs_OPB ? int32_t(fUmbuchungs_OPB->fID) : 0;
        const int32_t umbQuelle = fUmbuchungs_OPB ? int32_t(fUmbuchungs_OPB->fUmbuchungs_OPBew_ID) : 0;
        int gelesen = 0;
        opbJeBewegung(oph->fID, [&](TOPBewegung& b) {
            const TZahlungstatus st = b.LZahlungsstatus_Nr();
            // Stands before the rebooking tests, so rebooked movements also move the last date.
            // Proposals and inactive movements do not. On equal dates the first one read keeps its
            // document number, because only a later date replaces it.
            if (st != zsVorschlag && st != zsInaktiv && b.LBelegdatum().Value() > FLetzteBewegungDatum.Value()) {
                FLetzteBewegungDatum = b.LBelegdatum();
                const QString art = opbBelegartName(b.fBelegart_ID);
                FLetzteBewegungNummer = art.isEmpty() ? b.LBelegnummer() : art + QStringLiteral(" ") + b.LBelegnummer();
            }
            // Bounds the work when the item is reached through a rebooking: the 21st movement ends
            // the walk. In other cases gelesen is not even counted up.
            if (fUmbuchungs_OPB && !FOhneUmgebucht && ++gelesen > 20)
                return false;
            if (b.fUmbuchungs_OPBew_ID != 0) {
                // Rebooked in from another item: that item's part stands for it.
                TOPBewegung quelle;
                // Whether or not the other item's part is added, the movement itself is not
                // counted, otherwise the same amount would enter twice.
                if (!FOhneUmgebucht && int32_t(b.fUmbuchungs_OPBew_ID) != eigeneUmb && OPLiesID(quelle, b.fUmbuchungs_OPBew_ID))
                    kettenAnteil(true, quelle, nurSummen);
                return true;
            }
            if (umbQuelle != 0 && int32_t(b.fID) == umbQuelle)
                return true;
            // A movement has been rebooked when another one names it as its source. The ID is
            // compared again after the read, because a status of 0 alone does not prove that the
            // record found is the one asked for.
            TOPBewegung kopie;
            kopie.GetPB()->SetStatusFilter({4, 9});
            kopie.SetKeyRUmbuchungs_OP_Bewegung(b.fID);
            kopie.GetPB()->Get(9);
            const bool umgebucht = kopie.GetPB()->status() == 0 && kopie.fUmbuchungs_OPBew_ID == b.fID;
            if (!umgebucht) {
                // With either option set, zaehltOhneUmbuchung decides whether a movement that was
                // not rebooked still counts.
                if ((FOhneUmbuchung || FOhneUmgebucht) && !zaehltOhneUmbuchung(b))
                    return true;
                bewegungZaehlen(b, mitAm);
                if (!nurSummen)
                    vereinnahmtZeilenSammeln(b);
            } else if (!FOhneUmgebucht && int32_t(kopie.fID) != eigeneUmb && int32_t(b.fID) != eigeneUmb) {
                // Rebooked out to another item: the part that item holds now counts here.
                kettenAnteil(false, kopie, nurSummen);
            }
            return true;
        });
        if (!nurSummen) {
            // Transfers already assigned to the item, each account movement once.
            std::vector<int32_t> kbs;
            TBaseKontoBewegung kb;
            kb.GetPB()->SetStatusFilter({4, 9});
            kb.SetKeyRVereinnahmt_OP_Header(oph->fID);
            for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fVereinnahmt_OPH_ID == oph->fID; kb.GetPB()->Next())
                kbs.push_back(kb.fID);
            // The IDs are collected first and worked through afterwards, so vereinnahmtZeilenVonKB
            // does not run while kb is still being stepped.
            for (int32_t id : kbs)
                vereinnahmtZeilenVonKB(id, true);
        }
    }

    // A run for sums only leaves this false, even if transfers are assigned to the item.
    FistVereinnahmt = !nurSummen && !fVereinnahmtZeilenListe.empty();
    if (!buchungsjahreditorLoescht)
        steuerZeilenZusammenfassen();
    // The instalment view needs both an instalment setup and a request for it, from the engine or
    // through a date set on the item. In all other cases the whole balance counts as open.
    if (FHatRatenKonfig && ((FOPZusammenfuehrung && FOPZusammenfuehrung->LUseRateFuerSummeOffen()) || !opbIstNull(FDatumFuerRateOffen))) {
        rateOffenBerechnen();
    } else {
        // Payments and reductions carry their own sign, so the open amount is a plain addition:
        // 1000 invoiced, -600 paid and -20 reduced leave 380. The second group does the same
        // including proposals.
        FSummeOffen->Assign(*FSummeRechnungen);
        FSummeOffen->Addition(FSummeZahlungen.get());
        FSummeOffen->Addition(FSummeNachlaesse.get());
        FVSummeOffen->Assign(*FVSummeRechnungen);
        FVSummeOffen->Addition(FVSummeZahlungen.get());
        FVSummeOffen->Addition(FVSummeNachlaesse.get());
    }
    druckListeAufbauen();
    // Starts as the full open sum and is scaled down by skontierbarBerechnen, so it must follow
    // the open sums. When that call is left out, it remains the full sum and SkontierbarBerechnet
    // stays false.
    FSummeSkontoErlaubt->Assign(*FSummeOffen);
    if (!nurSummen || schnell)
        skontierbarBerechnen(nurSummen);
    if (!nurSummen) {
        jhListeAufbauen();
        if (FistAkontoZahlung)
            akontoZeilenSammeln();
        FDetailsBerechnet = true;
    }
    // Tax still remaining on collected prepayment lines is enough to mark the item, whatever the
    // lookup above answered.
    if (!fAkontoZeilen.empty() && fRestMwstBetrag && !fRestMwstBetrag->CompareAllZero())
        FistAkontoZahlung = true;
    SkontierbarBerechnet = !nurSummen;
    // The amounts, payment and discount included, were built anew above, so an engine that has
    // this item in its proposal must be told.
    if (FOPZusammenfuehrung && fInZahlungsvorschlag)
        FOPZusammenfuehrung->ImVorschlagGeaendert(this, true, false);
}

// Returns the line with this key, or appends one. The lines are held by pointer, so the reference
// survives further additions, but not the clearing of the list.
TOPBerechnungItemOPZeile& TOPBerechnungItem::zeile(int32_t findIt)
{
    for (auto& z : fOPZeileListe)
        if (z->LFindIt() == findIt)
            return *z;
    fOPZeileListe.push_back(std::make_unique<TOPBerechnungItemOPZeile>(this));
    fOPZeileListe.back()->SFindIt(findIt);
    return *fOPZeileListe.back();
}

// The part of an assignment payment that offsets other invoices or credit notes of the same
// account movement: minus their sum over this movement's amount.
Currency TOPBerechnungItem::opzFaktorAnteil(TOPBewegung& b)
{
    // Returns the bare sum of the other movements; bewegungZaehlen does the negation and the
    // division.
    Currency andere;
    bool gefunden = false;
    TBaseOPBewegung o;
    o.GetPB()->SetStatusFilter({4, 9});
    o.SetKeyRKonto_Bewegung(b.fKontoBew_ID);
    // An ID of 0 means there is no account movement. Without that test, all movements lacking one
    // would pass as belonging together.
    for (o.GetPB()->Get(9); b.fKontoBew_ID != 0 && o.GetPB()->status() == 0 && o.fKontoBew_ID == b.fKontoBew_ID;
         o.GetPB()->Next()) {
        if (o.fID == b.fID)
            continue;
        TBaseOPHeader h;
        // Other payments are left out, and so are movements whose header cannot be read: only
        // invoices and credit notes take part in the offset.
        if (!OPLiesID(h, o.fOPHeader_ID) || h.LArt_Nr() == opZahlung)
            continue;
        andere += Currency(o.fBetrag);
        gefunden = true;
    }
    return gefunden ? andere : Currency();
}

// Adds one movement to the sums. It is entered in two independent views, origin against settlement
// and invoices against payments, and in up to three versions of each: posted, posted with
// proposals, and posted up to the cut-off date.
void TOPBerechnungItem::bewegungZaehlen(TOPBewegung& b, bool mitAm)
{
    TOPHeader* oph = LOPHeader();
    const TZahlungstatus st = b.LZahlungsstatus_Nr();
    const bool vorschlag = st == zsVorschlag, inaktiv = st == zsInaktiv, gebucht = st == zsGebucht;
    const TDateTime datum = b.LBelegdatum();
    // The cut-off day itself still counts, whatever the time of day. Without a cut-off everything
    // does.
    const bool bisAm = !mitAm || opbTag(datum) <= opbTag(LOPAm());

    if (opbIstNull(FErsteBewegungDatum) || datum.Value() < FErsteBewegungDatum.Value())
        FErsteBewegungDatum = datum;
    // Reached with an empty date when no movement other than proposals or inactive ones has set it
    // so far; such an item still gets a last date and number this way.
    if (opbIstNull(FLetzteBewegungDatum)) {
        FLetzteBewegungDatum = datum;
        const QString art = opbBelegartName(b.fBelegart_ID);
        FLetzteBewegungNummer = art.isEmpty() ? b.LBelegnummer() : art + QStringLiteral(" ") + b.LBelegnummer();
    }
    // On a payment item the roles are swapped: the payment is the origin, and the movement without
    // payment settles it.
    const bool istZahlungsOP = oph->LArt_Nr() == opZahlung;
    const TBuchvorgang entstehungBV = istZahlungsOP ? bvZahlung : bvOhneZahlung;
    const TBuchvorgang ausgleichBV = istZahlungsOP ? bvOhneZahlung : bvZahlung;
    const TBuchvorgang bv = b.LBuchvorgang_Nr();
    // A posted movement clears both flags, a proposal only the second, an inactive one neither.
    if (!vorschlag && !inaktiv)
        FNurVorschlaege = false;
    if (!inaktiv)
        FNurInaktive = false;

    // Movements with the same fFindIt meet in one line, which keeps the main movement, its
    // discount and its exchange difference apart.
    TOPBerechnungItemOPZeile& z = zeile(b.fFindIt);
    if (bv == bvSkonto || bv == bvUeberzahlung)
        z.SOPBewSkonto(&b);
    else if (bv == bvKursdifferenz)
        z.SOPBewKursdif(&b);
    else
        z.SOPBew(&b);

    TbetragRec betrag;
    betrag.ReadFromRecord(b, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
    TbetragRec anteil(betrag);
    anteil.SetZero();
    // A settlement payment can consist partly of offset invoices or credit notes. With a movement
    // of -100 and another of 40 on the same account movement, the factor is -40 / -100 = 0.4:
    // anteil becomes -40 and betrag -60. The test for zero protects the division. The type is
    // recognised by the name OPZ, the one InitFirmenstammOPZ gives it, so renaming it would end
    // the split.
    if (bv == bvZahlung && !istZahlungsOP && Currency(b.fBetrag) != Currency() && opbBelegartName(b.fBelegart_ID) == QStringLiteral("OPZ")) {
        const double faktor = -opzFaktorAnteil(b).ToDouble() / Currency(b.fBetrag).ToDouble();
        anteil.Assign(betrag);
        anteil.Multiplikation(faktor, true);
        betrag.Subtraktion(&anteil);
    }

    if (!inaktiv)
        ++FAnzBewegungen;
    if (gebucht && (bv == bvZahlung || bv == bvSkonto || bv == bvKursdifferenz || bv == bvUeberzahlung))
        FZahlungenVorhanden = true;

    auto zu = [](std::unique_ptr<TbetragRec>& f, const TbetragRec& w) { f->AddOrAssign(&w); };
    // Posted movements enter all versions, proposals only the FV sums, and inactive ones none. The
    // cut-off sums take posted movements only.
    const bool voll = gebucht, v = gebucht || vorschlag, am = gebucht && bisAm;
    // One value into a group: the posted sum, the sum with proposals and the sum at the cut-off.
    using Feld = std::unique_ptr<TbetragRec>;
    auto gruppe = [&](Feld* g, Feld* vg, Feld* amg, const TbetragRec& w) {
        if (voll && g)
            zu(*g, w);
        if (v && vg)
            zu(*vg, w);
        if (am && amg)
            zu(*amg, w);
    };
    // Origin and settlement view.
    if (bv == ausgleichBV || bv == bvSonderZahlung) {
        // The offset part goes to the opposite side of the view, so both sides together still hold
        // the full amount. A null target means that the movement does not enter a cut-off sum for
        // that side.
        gruppe(&FSummeAusgleich, &FVSummeAusgleich, nullptr, betrag);
        gruppe(&FSummeEntstehung, &FVSummeEntstehung, nullptr, anteil);
    } else if (bv == entstehungBV) {
        gruppe(&FSummeEntstehung, &FVSummeEntstehung, &FSummeEntstehungAm, betrag);
        gruppe(&FSummeAusgleich, &FVSummeAusgleich, nullptr, anteil);
    } else if (bv == bvSkonto || bv == bvUeberzahlung) {
        gruppe(&FSummeNachlaesse, &FVSummeNachlaesse, &FSummeNachlaesseAm, betrag);
        gruppe(&FSummeNachlaesse, &FVSummeNachlaesse, &FSummeNachlaesseAm, anteil);
    } else if (bv == bvKursdifferenz) {
        // Exchange differences count as payments in the second view and appear in neither origin
        // nor settlement.
        gruppe(&FSummeZahlungen, &FVSummeZahlungen, &FSummeZahlungenAm, betrag);
    }
    // Invoice and payment view.
    if (bv == bvZahlung || bv == bvSonderZahlung) {
        gruppe(&FSummeZahlungen, &FVSummeZahlungen, &FSummeZahlungenAm, betrag);
        gruppe(&FSummeRechnungen, &FVSummeRechnungen, &FSummeRechnungenAm, anteil);
        if (!istZahlungsOP) {
            auto zeileDazu = [](QString& liste, const QString& zeile) {
                liste += (liste.isEmpty() ? QString() : QStringLiteral("\r\n")) + zeile;
            };
            // The two texts run in parallel: the nth date belongs to the nth amount, so they must
            // be extended together. The amount is the one after the split, -60 in the example
            // above.
            zeileDazu(FTeilzahlungen_Datum, datum.ToDate().toString(QStringLiteral("dd.MM.yyyy")));
            zeileDazu(FTeilzahlungen_Betrag, FormatFloat(QStringLiteral("#,##0.00"), betrag.LBetragPrimaer().ToDouble()));
        }
    } else if (bv == bvOhneZahlung) {
        gruppe(&FSummeRechnungen, &FVSummeRechnungen, &FSummeRechnungenAm, betrag);
        gruppe(&FSummeZahlungen, &FVSummeZahlungen, &FSummeZahlungenAm, anteil);
    }

    if (!vorschlag && !inaktiv && bisAm) {
        // Adding both parts restores the full movement, since the split changes the classification
        // but not what is open.
        zu(FSummeOffenAm, betrag);
        zu(FSummeOffenAm, anteil);
    }
    if (!inaktiv && bisAm)
        ++FAnzBewegungenAm;
}

// Takes over the results of another calculation without reading any movement. A null source leaves
// the item as it was.
void TOPBerechnungItem::AssignCache(TBaseOPBerechnung* source)
{
    if (!source)
        return;
    // The header must be set before neueBetraege, which takes the currency from it.
    SOPHeader(source->LOPHeader());
    SetOPAm(source->LOPAm());
    Skontierbar = source->Skontierbar;
    neueBetraege();
    fBerechnet = true;
    // The source's getters hand out its own sign; an offsetting view is taken back to the own.
    auto nimm = [](std::unique_ptr<TbetragRec>& f, const TbetragRec* q) {
        // An amount the source does not have leaves the zero from neueBetraege in place.
        if (q)
            f->Assign(*q);
    };
    // An offsetting source stores 100 but hands out -100; the turn below brings it back to 100.
    const bool gegen = dynamic_cast<TOPBerechnungItem*>(source) && static_cast<TOPBerechnungItem*>(source)->FIstGegenverrechnung;
    nimm(FSummeRechnungen, source->LSummeRechnungen());
    nimm(FSummeZahlungen, source->LSummeZahlungen());
    nimm(FSummeNachlaesse, source->LSummeNachlaesse());
    nimm(FSummeEntstehung, source->LSummeEntstehung());
    nimm(FSummeAusgleich, source->LSummeAusgleich());
    nimm(FSummeOffen, source->LSummeOffen());
    nimm(FSummeRechnungenAm, source->LSummeRechnungenAm());
    nimm(FSummeZahlungenAm, source->LSummeZahlungenAm());
    nimm(FSummeNachlaesseAm, source->LSummeNachlaesseAm());
    nimm(FSummeEntstehungAm, source->LSummeEntstehungAm());
    nimm(FSummeOffenAm, source->LSummeOffenAm());
    nimm(FVSummeRechnungen, source->LVSummeRechnungen());
    nimm(FVSummeZahlungen, source->LVSummeZahlungen());
    nimm(FVSummeNachlaesse, source->LVSummeNachlaesse());
    nimm(FVSummeEntstehung, source->LVSummeEntstehung());
    nimm(FVSummeAusgleich, source->LVSummeAusgleich());
    nimm(FVSummeOffen, source->LVSummeOffen());
    if (gegen)
        for (auto* f : {&FSummeRechnungen, &FSummeZahlungen, &FSummeNachlaesse, &FSummeEntstehung, &FSummeAusgleich,
                        &FSummeOffen, &FSummeRechnungenAm, &FSummeZahlungenAm, &FSummeNachlaesseAm,
                        &FSummeEntstehungAm, &FSummeOffenAm, &FVSummeRechnungen, &FVSummeZahlungen,
                        &FVSummeNachlaesse, &FVSummeEntstehung, &FVSummeAusgleich, &FVSummeOffen})
            (*f)->Multiplikation(-1.0, false);
    // Between two items the raw counters are copied, because LAnzBewegungenEx can report 2 for a
    // single movement and that surcharge must not become part of the stored count.
    if (auto* q = dynamic_cast<TOPBerechnungItem*>(source)) {
        FAnzBewegungen = q->FAnzBewegungen;
        FAnzBewegungenAm = q->FAnzBewegungenAm;
    } else {
        FAnzBewegungen = source->LAnzBewegungenEx();
        FAnzBewegungenAm = source->LAnzBewegungenAmEx();
    }
    FZahlungenVorhanden = source->LZahlungenVorhanden();
    FNurVorschlaege = source->LNurVorschlaege();
    FNurInaktive = source->LNurInaktive();
    FErsteBewegungDatum = source->LErsteBewegungDatum();
    FLetzteBewegungDatum = source->LLetzteBewegungDatum();
    FLetzteBewegungNummer = source->LLetzteBewegungNummer();
    FUsedOPHeaderIDList = source->GetUsedOPHeaderIDList();
    SkontierbarBerechnet = source->SkontierbarBerechnet;
}

// ---------------------------------------------------------------- derived values

const TbetragRec* TOPBerechnungItem::LSummeSkontoErlaubt() { return sicht(FSummeSkontoErlaubt); }

// Scales FSummeSkontoErlaubt from the open sum to the discount allowed. In an engine the role of
// the item comes first: the main item works out its own share, while the others get none, take
// over the main item's rates or follow the payment. eigenerAnteil stays true only where the share
// has to come from the item's own lines.
void TOPBerechnungItem::skontierbarBerechnen(bool nurSummen)
{
    TOPHeader* oph = LOPHeader();
    FPlusSkonto = false;
    bool eigenerAnteil = true;
    TOPZusammenfuehrung* opz = FOPZusammenfuehrung;
    const TOPHeaderArt art = oph->LArt_Nr();
    if (opz) {
        const bool sachkonto = cache().Kontoart(oph->fKonto_ID) == int(kaSachkonto);
        TOPBerechnungItem* haupt = opz->LHauptOPItem();
        if (haupt == this) {
            FPlusSkonto = true;
        } else if (int(art) == opz->LHauptHeaderArt() || sachkonto) {
            // Items of the same kind as the main one, and items on ledger accounts, carry no
            // discount.
            Skontierbar = 0;
            FMwstProzent = 0;
            FSummeSkontoErlaubt->SetZero();
            eigenerAnteil = false;
        } else if (opz->LHauptHeaderArt() == ohaRechnung && haupt && art != opGutschrift) {
            // The rates are read from the main item as they stand, so it has to be calculated
            // before the items set against it.
            FMwstProzent = haupt->FMwstProzent;
            Skontierbar = haupt->Skontierbar;
            // A payment that settles an invoice net of discount carries the discount on top.
            const double p = haupt->LOPHeader() ? std::round(Currency(haupt->LOPHeader()->fSkontoprozent_1).ToDouble() * 100.0) : 0.0;
            // The open payment is already net of the discount, so the rate applies to the
            // remainder. At 2 percent p is 200 and the factor 200 / 9800; a payment of 980 gives
            // 20, which together make the invoice of 1000. From 100 percent on, the factor is 0,
            // which also avoids dividing by zero.
            FSummeSkontoErlaubt->Multiplikation(p >= 10000.0 ? 0.0 : p / (10000.0 - p) * Skontierbar, true);
            eigenerAnteil = false;
        } else if (opz->LHauptHeaderArt() == ohaGutschrift) {
            if (art != opRechnung) {
                Skontierbar = 0;
                FMwstProzent = 0;
                FSummeSkontoErlaubt->SetZero();
            } else {
                ErstelleAufteilungLautGutschrift();
            }
            eigenerAnteil = false;
        }
    }
    if (!eigenerAnteil)
        return;
    // These two kinds carry the discount in addition to the payment, so LAktSummeOffen has to
    // deduct both.
    if (art == opRechnung || art == opGutschrift)
        FPlusSkonto = true;
    FMwstProzent = 0;
    FGesamtOPBetrag = FGesamtOPBetragNetto = Currency();
    double steuer = 0, skontierbarSumme = 0;
    // Only lines whose main movement is posted and is not a payment form the base; payments would
    // distort the weighting.
    for (auto& z : fOPZeileListe) {
        TOPBewegung* haupt = z->LOPBew();
        if (!haupt || haupt->LZahlungsstatus_Nr() != zsGebucht || haupt->LBuchvorgang_Nr() == bvZahlung)
            continue;
        const Currency a = haupt->LBetrag_Primaer();
        if (a == Currency())
            continue;
        FGesamtOPBetrag += a;
        // Without details the lines are not examined, and the full amount counts as discountable.
        if (nurSummen) {
            skontierbarSumme += a.ToDouble();
            continue;
        }
        z->StarteBerechnung();
        const double r = z->LMwstProzent();
        // The tax rate is a fraction here: a gross amount of 119 at 0.19 gives 100 net and 19 tax.
        FGesamtOPBetragNetto += Currency::FromDouble(a.ToDouble() / (1.0 + r));
        steuer += a.ToDouble() * r / (1.0 + r);
        skontierbarSumme += a.ToDouble() * z->LSkontierbar();
    }
    // A share weighted by amount: 119 fully discountable and 119 not at all give 0.5. An item with
    // an instalment setup gets 0. FMwstProzent is likewise a mean, tax over net.
    Skontierbar = FGesamtOPBetrag != Currency() && !FHatRatenKonfig ? skontierbarSumme / FGesamtOPBetrag.ToDouble() : 0.0;
    FMwstProzent = FGesamtOPBetragNetto != Currency() ? steuer / FGesamtOPBetragNetto.ToDouble() : 0.0;
    // The discount rate is a percentage, unlike the share: 1000 open at a share of 0.5 and 3
    // percent allow 15.
    FSummeSkontoErlaubt->Multiplikation(Skontierbar * Currency(oph->fSkontoprozent_1).ToDouble() / 100.0, true);
}

void TOPBerechnungItem::ErstelleAufteilungLautGutschrift()
{
    // Without an engine or a payment movement in it there is nothing to split by, and the lines
    // remain as they are.
    if (!FOPZusammenfuehrung || !FOPZusammenfuehrung->LZahlungsKB())
        return;
    fOPZeileListe.clear();
    auto z = std::make_unique<TOPBerechnungItemOPZeile>(this);
    z->AufteilungNachKB(*FOPZusammenfuehrung->LZahlungsKB());
    // Both rates are read before the line is moved into the list, because z is empty afterwards.
    Skontierbar = z->LSkontierbar();
    FMwstProzent = z->LMwstProzent();
    fOPZeileListe.push_back(std::move(z));
    TOPHeader* oph = LOPHeader();
    FSummeSkontoErlaubt->Multiplikation(Currency(oph->fSkontoprozent_1).ToDouble() / 100.0 * Skontierbar, true);
}

const TbetragRec* TOPBerechnungItem::LAktSummeOffen()
{
    if (!FSummeOffen)
        return nullptr;
    // What would remain open once the proposal is carried out: 1000 open with 980 paid and 20
    // discount leaves 0. The discount is deducted only where it comes on top of the payment. All
    // three amounts are in the item's own sign here; the turn follows once, at the end.
    FAktSummeOffen->Assign(*FSummeOffen);
    if (fInZahlungsvorschlag) {
        FAktSummeOffen->Subtraktion(fZahlbetrag.get());
        if (FPlusSkonto)
            FAktSummeOffen->Subtraktion(fSkontoBetrag.get());
    }
    return sicht(FAktSummeOffen);
}

TOPBewegung* TOPBerechnungItem::LEntstehung()
{
    TOPHeader* oph = LOPHeader();
    if (EntstehungCached || !oph)
        return FEntstehung.get();
    // Set before the search, so that an item without movements is not searched again either.
    // StarteBerechnung clears it.
    EntstehungCached = true;
    std::unique_ptr<TOPBewegung> bildung, ohneZahlung, zahlung, erste;
    TOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyKonto(oph->fID, 0, 0);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == oph->fID; b.GetPB()->Next()) {
        auto merke = [&](std::unique_ptr<TOPBewegung>& ziel) {
            if (!ziel) {
                ziel = std::make_unique<TOPBewegung>();
                // A copy is needed because the next step overwrites b.
                b.AssignTo(ziel.get());
            }
        };
        merke(erste);
        // Movements without an account movement can only be chosen as the very first one, when
        // nothing better is found.
        if (b.fKontoBew_ID == 0)
            continue;
        // A movement that explicitly forms the item outranks all others, so the search can stop.
        if (b.LOP_Bearbeitung_Nr() == opBildung) {
            merke(bildung);
            break;
        }
        if (b.LBuchvorgang_Nr() == bvOhneZahlung)
            merke(ohneZahlung);
        else if (b.LBuchvorgang_Nr() == bvZahlung)
            merke(zahlung);
    }
    // Order of preference: the forming movement, the first without payment, the first payment,
    // then simply the first. It stays null when the item has no movements.
    FEntstehung = bildung ? std::move(bildung) : ohneZahlung ? std::move(ohneZahlung) : zahlung ? std::move(zahlung) : std::move(erste);
    return FEntstehung.get();
}

// The header was changed after its origin: its first line's main movement has another document
// type or date.
bool TOPBerechnungItem::kopfGeaendert()
{
    // Needs the lines, so it answers false as long as none have been built. Dates are compared by
    // day.
    TOPHeader* oph = LOPHeader();
    TOPBewegung* haupt = fOPZeileListe.empty() ? nullptr : fOPZeileListe.front()->LOPBew();
    return oph && haupt
        && (haupt->fBelegart_ID != oph->fBelegart_ID || opbTag(haupt->LBelegdatum()) != opbTag(oph->LOP_Datum()));
}

// A later change of the header counts like a second movement: 1 becomes 2, while 0 and higher
// counts are unchanged.
int32_t TOPBerechnungItem::LAnzBewegungenEx() { return FAnzBewegungen == 1 && kopfGeaendert() ? 2 : FAnzBewegungen; }

int32_t TOPBerechnungItem::LAnzBewegungenAmEx() { return FAnzBewegungenAm == 1 && kopfGeaendert() ? 2 : FAnzBewegungenAm; }

bool TOPBerechnungItem::LIstFremdwaehrungsOP()
{
    if (!FOPZusammenfuehrung || !FOPZusammenfuehrung->LGesamtBetrag() || !FSummeOffen)
        return false;
    // The currencies are compared by ID, and a missing one counts as 0.
    const TWaehrungDaten* eigen = FSummeOffen->LWaehrungPrimaer();
    const TWaehrungDaten* gesamt = FOPZusammenfuehrung->LGesamtBetrag()->LWaehrungPrimaer();
    return (eigen ? eigen->ID : 0) != (gesamt ? gesamt->ID : 0);
}

namespace {

// A former euro-zone currency with its fixed rate (the euro itself converts at 1).
bool opbAltWaehrung(const TWaehrungDaten* w) { return w && w->EU_Waehrung && w->Eurokurs != 1.0; }

Currency opbRunden(double v) { return RoundExtC(Currency::FromDouble(v), 2); }

} // namespace

// Values payment and discount in the other currencies at the rate implied by S, and works out the
// exchange difference against the item's own valuation. Their amounts in the primary currency stay
// as entered. S is the item's open sum or the engine's total, depending on nachEigenemOP.
void TOPBerechnungItem::BerechneZahlbetragUndKursDiff(bool nachEigenemOP)
{
    TOPZusammenfuehrung* opz = FOPZusammenfuehrung;
    if (!opz || !FSummeOffen || !opz->LGesamtBetrag() || !opz->LRestBetrag())
        return;
    const TbetragRec& S = nachEigenemOP ? *FSummeOffen : *opz->LGesamtBetrag();
    const TbetragRec& rest = *opz->LRestBetrag();
    const bool alt = opbAltWaehrung(rest.LWaehrungPrimaer());
    // Without a euro amount there is no rate to derive, and p would divide by zero. A former
    // euro-zone currency has a fixed rate and does not need it.
    if (!alt && S.InternBetragEuro() == Currency())
        return;
    // p and q are units of the primary amount per unit of the other one. With 1100 against 1000
    // euro p is 1.1, and a payment of 550 is valued at 500.00. A factor of 0 leaves the respective
    // amount untouched.
    const double p = alt ? 0.0 : S.LBetragPrimaer().ToDouble() / S.InternBetragEuro().ToDouble();
    const double q = alt || S.InternBetragPri() == Currency() ? 0.0 : S.LBetragPrimaer().ToDouble() / S.InternBetragPri().ToDouble();
    auto umrechnen = [&](TbetragRec& b) {
        const Currency prim = b.LBetragPrimaer();
        if (alt) {
            double kurs = 0;
            TbetragRec neu(fWaehrung, Currency(), Currency(), Currency(), aeNicht);
            neu.SchreibeBetraege(fWaehrung, nullptr, prim, Currency(), kurs, true, WaehrungLeeresDatum);
            b.Assign(neu);
            return;
        }
        if (p != 0.0)
            b.SetInternBetragEuro(opbRunden(prim.ToDouble() / p));
        if (q != 0.0)
            b.SetInternBetragPri(opbRunden(prim.ToDouble() / q));
    };
    // Both are worked on as copies; the item itself changes only through the setters at the end.
    TbetragRec zahlung = *LZahlbetrag();
    TbetragRec skonto = *LSkontoBetrag();
    // A payment that uses up the whole rest takes over the rest's amounts as they are, so no cent
    // is left over from rounding.
    if (!nachEigenemOP && zahlung.LBetragPrimaer() == rest.LBetragPrimaer())
        zahlung.Assign(rest);
    else
        umrechnen(zahlung);
    if (!nachEigenemOP)
        umrechnen(skonto);
    // A discount of zero in the primary currency can still hold a remainder in the others. It
    // moves to the payment, so that it is not lost when the discount is cleared.
    if (skonto.LBetragPrimaer() == Currency()) {
        zahlung.SetInternBetragPri(zahlung.InternBetragPri() + skonto.InternBetragPri());
        zahlung.SetInternBetragEuro(zahlung.InternBetragEuro() + skonto.InternBetragEuro());
        skonto.SetZero();
    }

    const TbetragRec* offen = LSummeOffen();
    TbetragRec summe = zahlung;
    if (FPlusSkonto)
        summe.Addition(&skonto);
    TbetragRec kursDiff = summe;
    kursDiff.SetZero();
    // The item is settled in full, so the difference is whatever the other currencies do not
    // balance: 500.00 euro paid against 505.00 open gives -5.00.
    if (!FNeuerOP && offen->LBetragPrimaer() - summe.LBetragPrimaer() == Currency()) {
        kursDiff = summe;
        kursDiff.Subtraktion(offen);
        const bool genauDerRest = skonto.LBetragPrimaer() == Currency() && zahlung.LBetragPrimaer() == rest.LBetragPrimaer();
        const Currency grenze = alt ? Currency::FromString(QStringLiteral("0.10")) : Currency::FromString(QStringLiteral("0.01"));
        auto betrag = [](Currency c) { return c < Currency() ? -c : c; };
        const Currency groesste = std::max(betrag(kursDiff.InternBetragEuro()), betrag(kursDiff.InternBetragPri()));
        // Differences up to 0.01, or 0.10 for a former euro-zone currency, are treated as rounding
        // and absorbed by the discount, or by the payment if there is none. A payment of exactly
        // the rest keeps its amounts, and the difference stays.
        if (!genauDerRest && groesste <= grenze) {
            (skonto.LBetragPrimaer() == Currency() ? zahlung : skonto).Subtraktion(&kursDiff);
            kursDiff.SetZero();
        }
    } else if (!alt && offen->InternBetragEuro() != Currency() && zahlung.LBetragPrimaer() != Currency()) {
        // For a partial settlement the sum is valued at the item's own rate and compared. If 1100
        // is open at 1000 euro and 550 is paid at 505.00 euro, the own value is 500.00 and the
        // difference 5.00.
        const double po = offen->LBetragPrimaer().ToDouble() / offen->InternBetragEuro().ToDouble();
        const double qo = offen->InternBetragPri() == Currency() ? 0.0 : offen->LBetragPrimaer().ToDouble() / offen->InternBetragPri().ToDouble();
        TbetragRec eigen = summe;
        const Currency prim = summe.LBetragPrimaer();
        if (po != 0.0)
            eigen.SetInternBetragEuro(opbRunden(prim.ToDouble() / po));
        if (qo != 0.0)
            eigen.SetInternBetragPri(opbRunden(prim.ToDouble() / qo));
        kursDiff = summe;
        kursDiff.Subtraktion(&eigen);
    }
    SZahlbetrag(&zahlung);
    SSkontoBetrag(&skonto);
    SKursDiff(&kursDiff);
}

bool TOPBerechnungItem::LAusserhalbBJ()
{
    if (!FOPZusammenfuehrung || !LOPHeader())
        return false;
    // 0 means not yet determined, 1 outside, 2 inside. The answer is kept, so a later change of
    // the document date has no effect until the field is 0 again.
    if (fIntAusserhalbBJ == 0) {
        const double beleg = opbTag(FOPZusammenfuehrung->LBelegDatum());
        const double opDatum = opbTag(LOPHeader()->LOP_Datum());
        bool drin = false;
        TBaseBuchungsjahr bj;
        bj.GetPB()->SetStatusFilter({4, 9});
        // The first fiscal year containing the document date decides, both end days included. For
        // a year from January to December, a document of 10 January and an item of the previous 20
        // December give true. With no matching year the item also counts as outside.
        for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next()) {
            if (beleg < opbTag(bj.LVon_Datum()) || beleg > opbTag(bj.LBis_Datum()))
                continue;
            drin = opDatum >= opbTag(bj.LVon_Datum()) && opDatum <= opbTag(bj.LBis_Datum());
            break;
        }
        fIntAusserhalbBJ = drin ? 2 : 1;
    }
    return fIntAusserhalbBJ == 1;
}

void TOPBerechnungItem::SInZahlungsvorschlag(bool value)
{
    // Setting the same value again must not notify the engine a second time.
    if (value == fInZahlungsvorschlag)
        return;
    fInZahlungsvorschlag = value;
    if (!value) {
        // What leaves the proposal pays nothing; the engine adds it back first.
        TOPZusammenfuehrung* opz = FOPZusammenfuehrung;
        if (opz)
            opz->ImVorschlagGeaendert(this, false, false);
        if (fZahlbetrag)
            fZahlbetrag->SetZero();
        if (fSkontoBetrag)
            fSkontoBetrag->SetZero();
        // The second notification comes after the amounts have been zeroed, so the engine now sees
        // the item without a payment.
        if (opz)
            opz->ImVorschlagGeaendert(this, false, true);
        return;
    }
    TOPZusammenfuehrung* opz = FOPZusammenfuehrung;
    if (!opz)
        return;
    // The main item and items in another currency than the total enter with their amounts as they
    // are.
    if (opz->LHauptOPItem() != this && !LIstFremdwaehrungsOP()) {
        // A payment set against a main invoice is valued at the rate of its own open sum, not at
        // that of the total.
        const bool nachEigenemOP = LOPHeader() && LOPHeader()->LArt_Nr() == opZahlung && opz->LHauptOPItem()
            && opz->LHauptHeaderArt() == ohaRechnung;
        BerechneZahlbetragUndKursDiff(nachEigenemOP);
    }
    opz->ImVorschlagGeaendert(this, true, true);
}

void TOPBerechnungItem::SInZahlungsvorschlagOhneUmrechnung(bool value)
{
    if (value == fInZahlungsvorschlag)
        return;
    // Leaves payment and discount untouched in both directions, so an item taken out this way
    // keeps its amounts.
    fInZahlungsvorschlag = value;
    if (FOPZusammenfuehrung)
        FOPZusammenfuehrung->ImVorschlagGeaendert(this, value, true);
}

bool TOPBerechnungItem::BerechneDetails()
{
    // Details that already exist are kept, and the answer is then true regardless of the
    // discountable share.
    if (FDetailsBerechnet)
        return true;
    StarteBerechnung(false, false);
    const bool ganz = Skontierbar == 1.0;
    auto null = betragAus(Currency());
    // A newly calculated item starts with zero payment and discount; the setters also pass this on
    // to the engine if the item is in its proposal.
    SZahlbetrag(null.get());
    SSkontoBetrag(null.get());
    FillSelectedJHUVA();
    return ganz;
}

int32_t TOPBerechnungItem::getNextOPBewFindIt()
{
    // The last record in key order holds the highest number across all items: 41 gives 42, and an
    // empty table gives 1. Nothing is reserved, so two calls without an insert between them return
    // the same number.
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyFindItBuchvorgang(0, bvOhneZahlung);
    b.GetPB()->Last();
    return b.GetPB()->status() == 0 ? int32_t(b.fFindIt) + 1 : 1;
}

void TOPBerechnungItem::DebugPrint()
{
    TOPHeader* oph = LOPHeader();
    OPAusgleichLog(5, QStringLiteral("OPH - ") + (oph ? oph->IdText() : QString()), 1);
    // The closing entry is written by the destructor, so it follows even when printing a line
    // throws, and its -1 balances the 1 of the opening entry.
    struct Ende {
        ~Ende() { OPAusgleichLog(5, QStringLiteral("OPH - ENDE"), -1); }
    } ende;
    for (const auto& z : fOPZeileListe)
        z->DebugPrint();
}
