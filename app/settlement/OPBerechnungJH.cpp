#include "app/settlement/OPBerechnungJH.h"

#include "app/settlement/OPAusgleich.h"
#include "app/settlement/OPAusgleichKopie.h"
#include "app/settlement/OPBerechnungItem.h"

#include "datamodel/records/DMandantKlOP.h"

#include "base/records/SSMkAccPB.h"

#include <algorithm>
#include <cmath>

namespace {

struct OPJHJahr {
    int32_t id;
    double von, bis, sperre;
};

// The fiscal years, earliest first.
std::vector<OPJHJahr> opjhJahre()
{
    std::vector<OPJHJahr> jahre;
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
        jahre.push_back({int32_t(bj.fID), std::floor(bj.LVon_Datum().Value()), std::floor(bj.LBis_Datum().Value()),
                         std::floor(bj.LBelegdatum_Sperre().Value())});
    std::sort(jahre.begin(), jahre.end(), [](const OPJHJahr& a, const OPJHJahr& b) { return a.bis < b.bis; });
    return jahre;
}

} // namespace

TOPBerechnungJHItem::TOPBerechnungJHItem() = default;
TOPBerechnungJHItem::~TOPBerechnungJHItem() = default;

void TOPBerechnungJHItem::SJournalHeader(TBaseJournalHeader* value) { OPAusgleichKopie(fJournalHeader, value); }
void TOPBerechnungJHItem::SKontoBewegung(TBaseKontoBewegung* value) { OPAusgleichKopie(fKontoBewegung, value); }

void TOPBerechnungJHItem::SperreBeachten(bool neuerBeleg)
{
    if (!fJournalHeader)
        return;
    const auto jahre = opjhJahre();
    if (jahre.empty())
        return;
    double datum = std::floor(fJournalHeader->LBelegdatum().Value());
    size_t i = 0;
    while (i < jahre.size() && !(datum >= jahre[i].von && datum <= jahre[i].bis))
        ++i;
    if (i == jahre.size()) {
        if (neuerBeleg) {
            fJournalHeader->SBelegdatum(TDateTime(jahre.front().von));
            fJournalHeader->fBuchungsjahr_ID = jahre.front().id;
        }
        return;
    }
    bool verschoben = false;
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
    for (size_t j = 0; j < jahre.size(); ++j)
        if (datum >= jahre[j].von && datum <= jahre[j].bis) {
            ziel = j;
            break;
        }
    fJournalHeader->SBelegdatum(TDateTime(datum));
    fJournalHeader->fBuchungsjahr_ID = jahre[ziel].id;
    fJournalHeader->fID = 0;
    FNeuanlage = true;
}

// ================================================================ the entries of an item

int TOPBerechnungItem::AddJHToJHList(TBaseJournalHeader* jh, TBaseKontoBewegung* entKtoBew)
{
    for (auto& e : fJHListe)
        if (e->LQuellID() != 0 && e->LQuellID() == jh->fID)
            return e->LmyIndex();
    auto e = std::make_unique<TOPBerechnungJHItem>();
    e->SJournalHeader(jh);
    e->SQuellID(jh->fID);
    e->SKontoBewegung(entKtoBew);
    e->SperreBeachten(false);
    e->SmyIndex(int(fJHListe.size()));
    fJHListe.push_back(std::move(e));
    return fJHListe.back()->LmyIndex();
}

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

void TOPBerechnungItem::jhListeAufbauen()
{
    fJHListe.clear();
    fSelectedJHItem = fSelectedJHItemAkonto = fSelectedJHItemAkontoZahlung = fSelectedJHItemVereinnahmt = -1;
    TOPBewegung* entstehung = LEntstehung();
    int entstehungsIndex = -1;
    // Existing vouchers of the posted movements.
    for (auto& z : fOPZeileListe) {
        TOPBewegung* b = z->LOPBew();
        if (!b || b->LZahlungsstatus_Nr() != zsGebucht || (Currency(b->fBetrag) == Currency() && fOPZeileListe.size() > 1))
            continue;
        TKontoBewegung kb;
        TBaseJournalHeader jh;
        if (!OPLiesID(kb, b->fKontoBew_ID) || !OPLiesID(jh, kb.fJouHead_ID))
            continue;
        const int index = AddJHToJHList(&jh, &kb);
        if (entstehung && entstehung->fID == b->fID)
            entstehungsIndex = index;
    }
    // Prepared new vouchers with the document data of each posted movement.
    for (auto& z : fOPZeileListe) {
        TOPBewegung* b = z->LOPBew();
        if (!b || b->LZahlungsstatus_Nr() != zsGebucht || Currency(b->fBetrag) == Currency())
            continue;
        TBaseJournalHeader jh;
        jh.Init();
        int32_t belegart = b->fBelegart_ID;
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
        e->SperreBeachten(true);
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
        if (!fJHListe.empty())
            alle(0);
    } else {
        if (!opz->LClassicMode() && haupt && !haupt->fJHListe.empty()) {
            // Each of the main item's vouchers, and a new copy of every existing one.
            std::vector<int> zuordnung(haupt->fJHListe.size(), -1);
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
            if (OPLiesID(zjh, opz->LZahlungsKB()->fJouHead_ID)) {
                alle(jhEintrag(zjh, false, true));
                jhEintrag(zjh, true, true);
            }
        }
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
