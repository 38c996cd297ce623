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

std::vector<int32_t> bewegungenDesKopfs(int32_t kopf)
{
    std::vector<int32_t> ids;
    TBaseKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyRJournal_Header(kopf);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouHead_ID == kopf; b.GetPB()->Next())
        ids.push_back(int32_t(b.fID));
    return ids;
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
    for (const auto& [kopf, bjID] : koepfe) {
        WaitIndicator().InfoLazy(text, ++n);
        for (const int32_t id : bewegungenDesKopfs(kopf)) {
            TKontoBewegung kb;
            if (!LiesID(kb, id))
                continue;
            jk.PruefeKBSammelIstPersBetrag(true, kb);
            if (nurBetraege || kb.LKontoart_Nr() == kaSachkonto)
                continue;
            const std::unique_ptr<TKontoBewegung> p = kb.SuchePersamKto();
            TKonto* konto = KontoWoPBID(int32_t(kb.fKonto_ID));
            if (!p || !konto)
                continue;
            const int32_t richtig = richtigesSammelkonto(*konto, bjID, sammelkontenAusJahressalden);
            if (richtig == 0 || int32_t(p->fKonto_ID) == richtig)
                continue;
            p->fKonto_ID = richtig;
            RunInTransaction([&] { p->GetPB()->Update(); });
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
