#include "app/journalcheck/Personensammelkonten.h"

#include "app/journalcheck/JournalKorrektur.h"

#include "base/records/SSMkAccEngine.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "platform/WaitIndicator.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace {

// The collective account (its account row's id) a personal movement's companion belongs on; 0
// when there is none to tell.
int32_t richtigesSammelkonto(TKonto& konto, int32_t bjID, bool ausJahressalden)
{
    int32_t sachkonto = 0;
    if (ausJahressalden) {
        TBaseBuchungsjahr bj;
        if (LiesID(bj, bjID))
            if (TSachkonto* s = konto.GetPersSammelkonto(&bj))
                sachkonto = int32_t(s->fID);
    } else {
        sachkonto = konto.BereichSammelkontoID();
    }
    if (sachkonto == 0)
        return 0;
    TKonto* k = KontoWoPBSachkontoID(sachkonto);
    return k ? int32_t(k->fID) : 0;
}

// The financial-journal entries dated from von on (up to bis when not 0), in date order.
std::vector<std::pair<int32_t, int32_t>> fibuKoepfe(double von, double bis)
{
    std::vector<std::pair<int32_t, int32_t>> koepfe;
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.SetKeyJournalartBelegdatum(jaFibu, TDateTime(von));
    for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && h.LJournalart_Nr() == jaFibu; h.GetPB()->Next()) {
        if (bis != 0 && h.LBelegdatum().Value() > bis)
            break;
        koepfe.emplace_back(int32_t(h.fID), int32_t(h.fBuchungsjahr_ID));
    }
    return koepfe;
}

// The movements of an entry, read once in the header key's order (a line's movements in their own
// order among them).
std::vector<std::unique_ptr<TKontoBewegung>> bewegungenDesKopfs(int32_t kopf)
{
    std::vector<std::unique_ptr<TKontoBewegung>> v;
    TKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyRJournal_Header(kopf);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouHead_ID == kopf; b.GetPB()->Next()) {
        auto kopie = std::make_unique<TKontoBewegung>();
        kopie->Assign(&b);
        v.push_back(std::move(kopie));
    }
    return v;
}

// The collective-account twin of kb among its entry's movements, as TKontoBewegung::SuchePersamKto
// finds it in kb's line: the first of the line on the same side booked as personal twin.
TKontoBewegung* zwilling(const std::vector<std::unique_ptr<TKontoBewegung>>& bewegungen, const TKontoBewegung& kb)
{
    TKontoBewegung* erster = nullptr;
    for (const auto& m : bewegungen)
        if (m->fJouZeile_ID == kb.fJouZeile_ID && bool(m->fSollbuchung) == bool(kb.fSollbuchung) && m->LBuchungstyp_Nr() == btPersonen
            && (!erster || m->fID < erster->fID))
            erster = m.get();
    return erster;
}

} // namespace

namespace DMandantConvert {

void PersonensammelkontenPruefen(TBaseBuchungsjahr& bjVon, bool nurBetraege, TBaseBuchungsjahr* bjBis,
                                 bool sammelkontenAusJahressalden)
{
    TJournalKorrektur jk;
    const bool mitStammdaten = !nurBetraege && !sammelkontenAusJahressalden;
    if (mitStammdaten)
        jk.CheckNeueSammelkonten(nullptr);
    TWaitScope warten;
    const double bis = bjBis ? bjBis->LBis_Datum().Value() : 0;
    const auto koepfe = fibuKoepfe(bjVon.LVon_Datum().Value(), bis);
    const QString text = QStringLiteral("Personensammelkonten werden überprüft...");
    WaitIndicator().Init(0, int64_t(koepfe.size()), text);
    int64_t n = 0;
    // The right collective account of a personal account in a fiscal year, asked once per pair.
    std::map<std::pair<int32_t, int32_t>, int32_t> richtige;
    for (const auto& [kopf, bjID] : koepfe) {
        WaitIndicator().InfoLazy(text, ++n);
        const auto bewegungen = bewegungenDesKopfs(kopf);
        for (const auto& m : bewegungen) {
            TKontoBewegung& kb = *m;
            const TKonto* konto = KontoWoPBID(int32_t(kb.fKonto_ID));
            const int32_t kontoID = konto ? int32_t(konto->fID) : 0;
            // the twin's amounts follow a customer's or vendor's main movement
            if (kb.LBuchungstyp_Nr() == btHaupt && konto && konto->LKontoart_Nr() != kaSachkonto)
                if (TKontoBewegung* p = zwilling(bewegungen, kb))
                    TJournalKorrektur::SammelBetragAngleichen(kb, *p);
            if (nurBetraege || kb.LKontoart_Nr() == kaSachkonto)
                continue;
            TKontoBewegung* p = zwilling(bewegungen, kb);
            if (!p || kontoID == 0)
                continue;
            const auto schluessel = std::make_pair(kontoID, bjID);
            auto it = richtige.find(schluessel);
            if (it == richtige.end()) {
                TKonto* k = KontoWoPBID(kontoID);
                it = richtige.emplace(schluessel, k ? richtigesSammelkonto(*k, bjID, sammelkontenAusJahressalden) : 0).first;
            }
            const int32_t richtig = it->second;
            if (richtig == 0 || int32_t(p->fKonto_ID) == richtig)
                continue;
            // Written from the stored row (the copy has no position), then taken back into the copy.
            TKontoBewegung stand;
            if (!LiesID(stand, int32_t(p->fID)))
                continue;
            stand.fKonto_ID = richtig;
            RunInTransaction([&] { stand.GetPB()->Update(); });
            p->Assign(&stand);
        }
    }
    if (!mitStammdaten)
        return;
    // The years from bjVon on, up to bjBis, set up again from the master data alone.
    std::vector<std::pair<double, int32_t>> jahre;
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
        if (bj.LBis_Datum().Value() >= bjVon.LBis_Datum().Value() && (bis == 0 || bj.LBis_Datum().Value() <= bis))
            jahre.emplace_back(bj.LBis_Datum().Value(), int32_t(bj.fID));
    std::sort(jahre.begin(), jahre.end());
    for (const auto& [ende, id] : jahre) {
        TBuchungsjahr j;
        if (LiesID(j, id))
            TJournalKorrektur::InitPersEBKonto(&j, true);
    }
    TJournalKorrektur::intEBNeuRechnen(false);
}

} // namespace DMandantConvert
