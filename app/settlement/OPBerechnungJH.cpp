/*
 * Collects the vouchers that the postings of an open item may go into, preselects one for each of
 * four posting roles and attaches the VAT returns those roles post to. jhListeAufbauen fills
 * fJHListe, and SperreBeachten may redate vouchers on the way. FillSelectedJHUVA comes after that,
 * because it derives the VAT period from the final voucher date. MwstPeriodeFuerBuchung and
 * MarkiereUVABerichtigung then work on the returns attached to an entry. Entries are addressed by
 * their position in fJHListe, so the list may grow but must not be reordered while the selection
 * indexes are in use.
 */
#include "app/settlement/OPBerechnungJH.h"

#include "app/settlement/OPAusgleich.h"
#include "app/settlement/OPAusgleichCache.h"
#include "app/settlement/OPAusgleichHilfen.h"
#include "app/settlement/OPAusgleichKopie.h"
#include "app/settlement/OPBerechnungItem.h"

#include "datamodel/records/DMandantKlOP.h"

#include "datamodel/services/InTransaction.h"

#include "base/records/SSMkAccPB.h"

#include <algorithm>
#include <cmath>

namespace {

TOPKonsolidierteUVABerichtigung& opKonsolidierteUVABerichtigung()
{
    // Built on the first call, so a handler registered during static initialisation of another
    // source file already finds a constructed object.
    static TOPKonsolidierteUVABerichtigung handler;
    return handler;
}

} // namespace

void SetOPKonsolidierteUVABerichtigung(TOPKonsolidierteUVABerichtigung handler)
{
    // Replaces an earlier handler. An empty function switches the call off again, since
    // MarkiereUVABerichtigung tests the handler before using it.
    opKonsolidierteUVABerichtigung() = std::move(handler);
}

TOPBerechnungJHItem::TOPBerechnungJHItem() = default;
TOPBerechnungJHItem::~TOPBerechnungJHItem() = default;

void TOPBerechnungJHItem::SJournalHeader(TBaseJournalHeader* value) { OPAusgleichKopie(fJournalHeader, value); }
void TOPBerechnungJHItem::SKontoBewegung(TBaseKontoBewegung* value) { OPAusgleichKopie(fKontoBewegung, value); }

void TOPBerechnungJHItem::AlsGespeichertMerken(TBaseJournalHeader& kopf)
{
    // The prepared voucher is moved aside before the stored one is copied in. On a second call
    // FNeuanlage is already false, so the parked voucher is not overwritten by a stored one.
    if (FNeuanlage && fJournalHeader)
        fVorbereitet = std::move(fJournalHeader);
    SJournalHeader(&kopf);
    FNeuanlage = false;
}

void TOPBerechnungJHItem::SpeicherungZuruecknehmen()
{
    if (!fVorbereitet)
        return;
    // The move empties fVorbereitet, so calling this twice in a row does nothing the second time.
    fJournalHeader = std::move(fVorbereitet);
    FNeuanlage = true;
}

// Finds the year that holds the voucher date, then walks forward through the list as long as the
// date falls under a lock. The next list entry is taken as the following year, so the list has to
// be in date order. Example with day numbers: years 1 to 365 locked up to 365 and 366 to 730
// locked up to 396 move day 350 first to 366 and then to 397, in the second year.
void TOPBerechnungJHItem::SperreBeachten(bool neuerBeleg, const std::vector<TOPJahr>* gelesen)
{
    if (!fJournalHeader)
        return;
    std::vector<TOPJahr> eigene;
    if (!gelesen)
        eigene = TOPAusgleichCache::JahreLesen();
    const std::vector<TOPJahr>& jahre = gelesen ? *gelesen : eigene;
    if (jahre.empty())
        return;
    // The time of day is dropped so that a voucher from the afternoon of a year's last day, say
    // 365.6 against an end of 365, still lies in that year.
    double datum = std::floor(fJournalHeader->LBelegdatum().Value());
    size_t i = 0;
    while (i < jahre.size() && !(datum >= jahre[i].von && datum <= jahre[i].bis))
        ++i;
    // The date lies in none of the years. An existing voucher stays untouched, a prepared one goes
    // to the start of the first year in the list.
    if (i == jahre.size()) {
        if (neuerBeleg) {
            fJournalHeader->SBelegdatum(TDateTime(jahre.front().von));
            fJournalHeader->fBuchungsjahr_ID = jahre.front().id;
        }
        return;
    }
    bool verschoben = false;
    // A lock value of 0 means that the year has no lock and ends the walk, as does a date already
    // behind the lock.
    while (i < jahre.size() && jahre[i].sperre != 0.0 && datum <= jahre[i].sperre) {
        datum = jahre[i].sperre + 1;
        verschoben = true;
        ++i;
    }
    if (!verschoben) {
        // A prepared voucher takes the fiscal year of its date.
        if (neuerBeleg)
            fJournalHeader->fBuchungsjahr_ID = jahre[i].id;
        return;
    }
    // The moved date decides the year, so a voucher never lies outside its fiscal year.
    size_t ziel = jahre.size() - 1;
    // The first year containing the moved date wins; without a match ziel stays at the last year
    // in the list.
    for (size_t j = 0; j < jahre.size(); ++j)
        if (datum >= jahre[j].von && datum <= jahre[j].bis) {
            ziel = j;
            break;
        }
    fJournalHeader->SBelegdatum(TDateTime(datum));
    fJournalHeader->fBuchungsjahr_ID = jahre[ziel].id;
    // Without its id the voucher no longer refers to the stored one, which keeps its own date.
    // LQuellID still tells where the entry came from.
    fJournalHeader->fID = 0;
    FNeuanlage = true;
}

// ================================================================ the entries of an item

int TOPBerechnungItem::AddJHToJHList(TBaseJournalHeader* jh, TBaseKontoBewegung* entKtoBew)
{
    // The comparison uses the source id, because SperreBeachten may have set the id of the entry's
    // own voucher to 0. Two movements of one voucher thus share an entry, which keeps the account
    // movement of the first. Entries without a source id, such as the prepared ones, are never
    // matched.
    for (auto& e : fJHListe)
        if (e->LQuellID() != 0 && e->LQuellID() == jh->fID)
            return e->LmyIndex();
    auto e = std::make_unique<TOPBerechnungJHItem>();
    e->SJournalHeader(jh);
    e->SQuellID(jh->fID);
    e->SKontoBewegung(entKtoBew);
    e->SperreBeachten(false, &cache().Jahre());
    // The size before the append is the position the entry gets, which is what jhAuswahl expects
    // as index.
    e->SmyIndex(int(fJHListe.size()));
    fJHListe.push_back(std::move(e));
    return fJHListe.back()->LmyIndex();
}

// Appends without searching for duplicates and without setting a source id, so the same voucher
// can stand in the list twice, once as the existing one and once as a new copy. The id is cleared
// in the entry's copy, not in jh.
int TOPBerechnungItem::jhEintrag(TBaseJournalHeader& jh, bool neu, bool vonHauptOP)
{
    auto e = std::make_unique<TOPBerechnungJHItem>();
    e->SJournalHeader(&jh);
    if (neu)
        e->LJournalHeader()->fID = 0;
    e->SNeuanlage(neu);
    e->SVonHauptOP(vonHauptOP);
    e->SmyIndex(int(fJHListe.size()));
    fJHListe.push_back(std::move(e));
    return fJHListe.back()->LmyIndex();
}

// Builds the list in a fixed order: vouchers of the item's own movements, prepared new ones, then
// those taken from the main item or the payment. An item that is not the main one reads the main
// item's list and selections, so the main item has to be built first.
void TOPBerechnungItem::jhListeAufbauen()
{
    fJHListe.clear();
    // -1 stands for no selection; jhAuswahl turns it into a null pointer.
    fSelectedJHItem = fSelectedJHItemAkonto = fSelectedJHItemAkontoZahlung = fSelectedJHItemVereinnahmt = -1;
    TOPBewegung* entstehung = LEntstehung();
    int entstehungsIndex = -1;
    // Existing vouchers of the posted movements.
    for (auto& z : fOPZeileListe) {
        TOPBewegung* b = z->LOPBew();
        // A movement with amount zero is passed over when the item has further rows, but as the
        // sole row it still offers its voucher.
        if (!b || b->LZahlungsstatus_Nr() != zsGebucht || (Currency(b->fBetrag) == Currency() && fOPZeileListe.size() > 1))
            continue;
        TKontoBewegung kb;
        TBaseJournalHeader jh;
        if (!OPLiesID(kb, b->fKontoBew_ID) || !OPLiesID(jh, kb.fJouHead_ID))
            continue;
        const int index = AddJHToJHList(&jh, &kb);
        // Remembered for the end of the method, where the voucher on which the item arose can
        // replace selections inherited from the main item.
        if (entstehung && entstehung->fID == b->fID)
            entstehungsIndex = index;
    }
    // Prepared new vouchers with the document data of each posted movement.
    for (auto& z : fOPZeileListe) {
        TOPBewegung* b = z->LOPBew();
        // Here a zero amount is passed over even when the item has just this one row.
        if (!b || b->LZahlungsstatus_Nr() != zsGebucht || Currency(b->fBetrag) == Currency())
            continue;
        TBaseJournalHeader jh;
        jh.Init();
        int32_t belegart = b->fBelegart_ID;
        // A movement without a document type gets the first one the table yields; if none can be
        // read, the type stays 0.
        if (belegart == 0) {
            TBaseBelegart erste;
            erste.GetPB()->SetStatusFilter({4, 9});
            erste.GetPB()->First();
            belegart = erste.GetPB()->status() == 0 ? int32_t(erste.fID) : 0;
        }
        jh.fBelegart_ID = belegart;
        jh.SBelegnummer_Alt(b->LBelegnummer());
        jh.SBelegdatum(b->LBelegdatum());
        jh.SJournalart_Nr(jaFibu);
        auto e = std::make_unique<TOPBerechnungJHItem>();
        e->SJournalHeader(&jh);
        e->SNeuanlage(true);
        // The fiscal year has not been set on jh so far; this call supplies it from the date and
        // also moves the date out of a lock.
        e->SperreBeachten(true, &cache().Jahre());
        e->SNeuanlage(true);
        e->SmyIndex(int(fJHListe.size()));
        fJHListe.push_back(std::move(e));
    }

    TOPZusammenfuehrung* opz = FOPZusammenfuehrung;
    if (!opz)
        return;
    auto alle = [&](int i) { fSelectedJHItem = fSelectedJHItemAkonto = fSelectedJHItemAkontoZahlung = fSelectedJHItemVereinnahmt = i; };
    TOPBerechnungItem* haupt = opz->LHauptOPItem();
    if (haupt == this) {
        // The main item starts with its first entry in all four roles. That is an existing voucher
        // if there is one, because those were added before the prepared ones.
        if (!fJHListe.empty())
            alle(0);
    } else {
        if (!opz->LClassicMode() && haupt && !haupt->fJHListe.empty()) {
            // Each of the main item's vouchers, and a new copy of every existing one.
            std::vector<int> zuordnung(haupt->fJHListe.size(), -1);
            // zuordnung translates positions in the main item's list into positions here. Example:
            // with two own entries and a main list of one existing and one prepared voucher, the
            // existing one lands at 2, its new copy at 3 and the prepared one at 4, so a main
            // selection of 1 becomes 4.
            for (size_t i = 0; i < haupt->fJHListe.size(); ++i) {
                TOPBerechnungJHItem& h = *haupt->fJHListe[i];
                zuordnung[i] = jhEintrag(*h.LJournalHeader(), h.LNeuanlage(), true);
                if (!h.LNeuanlage())
                    jhEintrag(*h.LJournalHeader(), true, true);
            }
            auto uebernehmen = [&](int s) { return s >= 0 && size_t(s) < zuordnung.size() ? zuordnung[size_t(s)] : -1; };
            fSelectedJHItem = uebernehmen(haupt->fSelectedJHItem);
            fSelectedJHItemAkonto = uebernehmen(haupt->fSelectedJHItemAkonto);
            fSelectedJHItemAkontoZahlung = uebernehmen(haupt->fSelectedJHItemAkontoZahlung);
            fSelectedJHItemVereinnahmt = uebernehmen(haupt->fSelectedJHItemVereinnahmt);
        } else if (opz->LZahlungsKB()) {
            TBaseJournalHeader zjh;
            // Reached in classic mode or when the main item offers no voucher: the payment's own
            // voucher is preselected for all roles and also offered as a new copy.
            if (OPLiesID(zjh, opz->LZahlungsKB()->fJouHead_ID)) {
                alle(jhEintrag(zjh, false, true));
                jhEintrag(zjh, true, true);
            }
        }
        // The item's own origin voucher takes over single roles. The normal role keeps the
        // inherited voucher in classic mode and under a payment that is not on account; the
        // cash-basis role keeps it when this item itself is on cash basis.
        if (entstehungsIndex >= 0) {
            const bool hauptOhneAkonto = !haupt || !haupt->FistAkontoZahlung;
            if (!opz->LClassicMode() && !(opz->LHauptHeaderArt() == ohaZahlung && hauptOhneAkonto))
                fSelectedJHItem = entstehungsIndex;
            if (!FistAkontoZahlung || (haupt && haupt->FistAkontoZahlung && opz->LHauptHeaderArt() == ohaZahlung))
                fSelectedJHItemAkonto = entstehungsIndex;
            if (!FistVereinnahmt)
                fSelectedJHItemVereinnahmt = entstehungsIndex;
        }
    }
    // Comes last so that a voucher given for the settlement overrides all selections above.
    // Entries moved out of a lock count as new and cannot match; without a match the selections
    // stand.
    if (TBaseJournalHeader* vorgabe = opz->LBuchungsJH())
        for (auto& e : fJHListe)
            if (!e->LNeuanlage() && e->LJournalHeader() && e->LJournalHeader()->fID == vorgabe->fID) {
                alle(e->LmyIndex());
                break;
            }
}

TOPBerechnungJHItem* TOPBerechnungItem::jhAuswahl(int index) const
{
    return index >= 0 && size_t(index) < fJHListe.size() ? fJHListe[size_t(index)].get() : nullptr;
}

void TOPBerechnungJHItem::SUVA(TBaseUVA* value) { OPAusgleichKopie(fUVA, value); }
void TOPBerechnungJHItem::SUVAAkonto(TBaseUVA* value) { OPAusgleichKopie(fUVAAkonto, value); }
void TOPBerechnungJHItem::SUVAAkontoAusgleich(TBaseUVA* value) { OPAusgleichKopie(fUVAAkontoAusgleich, value); }
void TOPBerechnungJHItem::SUVAVereinnahmt(TBaseUVA* value) { OPAusgleichKopie(fUVAVereinnahmt, value); }

// Types 1 to 3 correspond to roles 0 to 2 in FillSelectedJHUVA, and any other value means cash
// basis. The result is null when no return was attached, and it remains owned by the entry.
TUVA* TOPBerechnungJHItem::UVAFuerTyp(int typ) const
{
    switch (typ) {
    case 1:
        return fUVA.get();
    case 2:
        return fUVAAkonto.get();
    case 3:
        return fUVAAkontoAusgleich.get();
    default:
        return fUVAVereinnahmt.get();
    }
}

void TOPBerechnungJHItem::MarkiereUVABerichtigung(int typ)
{
    TUVA* uva = UVAFuerTyp(typ);
    // A return that is not printed needs no correction. After a successful run the entry's copy is
    // no longer printed either, so further postings through this entry stop here.
    if (!uva || !bool(uva->fGedruckt))
        return;
    RunInTransaction([&] {
        TUVA gespeichert;
        // The record is read again so that the update changes the stored state of now, not the
        // copy taken when the returns were attached.
        if (!OPLiesID(gespeichert, uva->fID))
            throw Exception(QStringLiteral("Die UVA-Periode %1 ist nicht mehr vorhanden.").arg(int32_t(uva->fMwst_Periode)));
        gespeichert.fGedruckt = false;
        gespeichert.fBerichtigung = true;
        gespeichert.GetPB()->Update();
        if (auto& handler = opKonsolidierteUVABerichtigung())
            handler(gespeichert);
        // Copied back last: if the update or the handler throws, the entry still shows the return
        // as printed and a later call tries again.
        gespeichert.AssignTo(uva);
    });
}

int32_t TOPBerechnungJHItem::MwstPeriodeFuerBuchung(int typ) const
{
    TUVA* uva = UVAFuerTyp(typ);
    // A missing return and a return with period 0 are treated alike. The exception ends the
    // posting before a period is handed out.
    if (!uva || int32_t(uva->fMwst_Periode) == 0) {
        const QString beleg = fJournalHeader ? fJournalHeader->LBelegdatum().ToDate().toString(QStringLiteral("dd.MM.yyyy")) : QString();
        throw Exception(QStringLiteral("Für den Beleg vom %1 gibt es keine UVA-Periode; die Buchung wird nicht durchgeführt.").arg(beleg));
    }
    return int32_t(uva->fMwst_Periode);
}

namespace {

// The first tax office on the model movements of the item's discount split.
int32_t opjhFinanzamtDerAufteilung(const TOPBerechnungItem& item)
{
    for (int i = 0; i < item.LOPZeilenCount(); ++i) {
        const TOPBerechnungItemOPZeile& z = item.LOPZeilen(i);
        for (int j = 0; j < z.AufteilungCount(); ++j)
            if (TKontoBewegung* kb = z.LAufteilung(j).LVorbildKontobewegung())
                if (int32_t(kb->fMwst_Hausf_ID) != 0)
                    return int32_t(kb->fMwst_Hausf_ID);
    }
    return 0;
}

// The tax office of the first tax row with one, the debit movement looked at first.
template <class Zeile>
int32_t opjhFinanzamtDerZeilen(int n, const Zeile& zeile)
{
    for (int i = 0; i < n; ++i) {
        const TOPBerechnungAkontoZeile& z = zeile(i);
        // Both movements of a row are looked at before the next row, so a credit movement in row 0
        // wins over a debit movement in row 1.
        for (TKontoBewegung* kb : {z.LSollKB(), z.LHabenKB()})
            if (kb && int32_t(kb->fMwst_Hausf_ID) != 0)
                return int32_t(kb->fMwst_Hausf_ID);
    }
    return 0;
}

int32_t opjhAkontoFinanzamt(const TOPBerechnungItem& item)
{
    return opjhFinanzamtDerZeilen(item.LAkontoZeilenCount(), [&](int i) -> const TOPBerechnungAkontoZeile& { return item.LAkontoZeile(i); });
}

int32_t opjhVereinnahmtFinanzamt(const TOPBerechnungItem& item)
{
    return opjhFinanzamtDerZeilen(item.LVereinnahmtZeilenCount(), [&](int i) -> const TOPBerechnungAkontoZeile& { return item.LVereinnahmtZeile(i); });
}

} // namespace

void TOPBerechnungItem::FillSelectedJHUVA()
{
    TOPZusammenfuehrung* opz = FOPZusammenfuehrung;
    TOPBerechnungItem* haupt = opz ? opz->LHauptOPItem() : nullptr;
    // With the main item set to null when it is this item, the fallbacks below do not search the
    // same rows a second time.
    if (haupt == this)
        haupt = nullptr;
    // One tax office per role: normal, on-account, on-account settlement, cash basis.
    int32_t finanzamt[4] = {opjhFinanzamtDerAufteilung(*this), 0, 0, 0};
    // An item without a tax office of its own borrows the main item's in classic mode, or when a
    // payment is settled under an invoice as main item. A non-null haupt implies that opz is set.
    if (finanzamt[0] == 0 && haupt
        && (opz->LClassicMode() || (opz->LHauptHeaderArt() == ohaRechnung && LOPHeader() && LOPHeader()->LArt_Nr() == opZahlung)))
        finanzamt[0] = opjhFinanzamtDerAufteilung(*haupt);
    if (fAkontoMwstSammelkonto && opz && opz->LZahlungsKB())
        finanzamt[1] = OPHausfinanzamtVon(fAkontoMwstSammelkonto->fNation_ID);
    finanzamt[2] = FistAkontoZahlung ? opjhAkontoFinanzamt(*this) : haupt ? opjhAkontoFinanzamt(*haupt) : 0;
    finanzamt[3] = FistVereinnahmt ? opjhVereinnahmtFinanzamt(*this) : haupt ? opjhVereinnahmtFinanzamt(*haupt) : 0;
    // With no tax office for any role the entries stay as they are, and nothing is read.
    if (std::all_of(std::begin(finanzamt), std::end(finanzamt), [](int32_t f) { return f == 0; }))
        return;

    // Vouchers of one month share their return: each (office, fiscal year, period) is read once.
    struct Gelesen {
        int32_t finanzamt, jahr, periode;
        std::unique_ptr<TUVA> uva;
    };
    // Owns the returns for the duration of this method. The pointers handed out by periodeFuer
    // stay valid when the vector grows, because its elements hold the objects through unique_ptr;
    // the entries keep copies of their own.
    std::vector<Gelesen> gelesen;
    const auto& jahre = cache().Jahre();
    auto periodeFuer = [&](int32_t fa, TBaseJournalHeader& jh) -> TUVA* {
        const double datum = std::floor(jh.LBelegdatum().Value());
        auto j = std::find_if(jahre.begin(), jahre.end(), [&](const TOPJahr& y) { return datum >= y.von && datum <= y.bis; });
        // Without a fiscal year for the date the role gets no return, and MwstPeriodeFuerBuchung
        // will refuse a posting to it.
        if (j == jahre.end())
            return nullptr;
        int jahr = 0, monat = 0, tag = 0;
        jh.LBelegdatum().DecodeDate(jahr, monat, tag);
        // Year and month form one number: a voucher dated in March 2024 gives 2024 * 100 + 3 =
        // 202403.
        const int32_t periode = jahr * 100 + monat;
        for (auto& g : gelesen)
            if (g.finanzamt == fa && g.jahr == j->id && g.periode == periode)
                return g.uva.get();
        TBaseHausfinanzamt hfa;
        TBaseBuchungsjahr bj;
        std::unique_ptr<TUVA> uva;
        if (OPLiesID(hfa, fa) && OPLiesID(bj, j->id))
            uva = TUVA::CreateUngedruckteUVA(&bj, &hfa, periode);
        // A failed read is remembered as null too, so the next voucher of the same month does not
        // repeat it.
        gelesen.push_back({fa, j->id, periode, std::move(uva)});
        return gelesen.back().uva.get();
    };
    for (auto& e : fJHListe) {
        TBaseJournalHeader* jh = e->LJournalHeader();
        if (!jh)
            continue;
        // The number of the role is also the index into finanzamt; roles without a tax office keep
        // what the entry already has.
        for (int rolle = 0; rolle < 4; ++rolle) {
            if (finanzamt[rolle] == 0)
                continue;
            TUVA* uva = periodeFuer(finanzamt[rolle], *jh);
            switch (rolle) {
            case 0:
                e->SUVA(uva);
                break;
            case 1:
                e->SUVAAkonto(uva);
                break;
            case 2:
                e->SUVAAkontoAusgleich(uva);
                break;
            default:
                e->SUVAVereinnahmt(uva);
                break;
            }
        }
    }
}
