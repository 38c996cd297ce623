#include "app/masterdata/SachkontoOPWerkzeuge.h"

#include "app/settlement/OPBerechnungItem.h"

#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/InTransaction.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccPB.h"

#include <climits>
#include <cmath>
#include <deque>
#include <unordered_map>
#include <vector>

namespace {

struct Posten {
    int32_t id = 0;
    int32_t waehrung = 0, waehrungAuto = 0;
    Currency offen, offenEuro, offenFremd;
    bool erledigt = false;
};

constexpr double kFruehestes = 0;

// The open amounts of an item: its movements but proposals and inactive ones.
void offenLesen(Posten& p, TBaseOPBewegung& b)
{
    b.SetKeyKonto(p.id, 0, 0);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == p.id; b.GetPB()->Next()) {
        const TZahlungstatus st = b.fZahlungsstatus_ID == -1 ? zsVorschlag : b.LZahlungsstatus_Nr();
        if (st == zsVorschlag || st == zsInaktiv)
            continue;
        p.offen += Currency(b.fBetrag);
        p.offenEuro += Currency(b.fBetrag_Euro);
        p.offenFremd += Currency(b.fBetrag_Fremd);
        p.waehrung = b.fWaehrung_1_ID;
        p.waehrungAuto = b.fWaehrung_Auto_ID;
    }
}

void ausgleichen(const Posten& p, TDateTime heute)
{
    TOPBewegung b;
    b.Init();
    b.fOPHeader_ID = p.id;
    b.fKontoBew_ID = 0;
    b.fWaehrung_1_ID = p.waehrung;
    b.fWaehrung_Auto_ID = p.waehrungAuto;
    b.fBetrag = Currency() - p.offen;
    b.fBetrag_Euro = Currency() - p.offenEuro;
    b.fBetrag_Fremd = Currency() - p.offenFremd;
    b.SBelegdatum(heute);
    b.fBelegart_ID = 0;
    b.SBelegnummer(QStringLiteral("OPZUS"));
    b.SOP_Bearbeitung_Nr(opAusgleich);
    b.SBuchvorgang_Nr(bvZahlung);
    b.SZahlungsstatus_Nr(zsGebucht);
    b.fFindIt = TOPBerechnungItem::getNextOPBewFindIt();
    b.GetPB()->Insert();
    TOPHeader h;
    if (!OPLiesID(h, p.id))
        throw Exception(QStringLiteral("Offener Posten %1 fehlt.").arg(p.id));
    if (h.UpdateBezahlt(true, false))
        h.GetPB()->Update();
}

} // namespace

int GleicherBetragLoeschen(int32_t kontoID, const std::function<void(int32_t)>& fortschritt)
{
    std::vector<Posten> posten;
    {
        TBaseOPHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyOP_Konto_offen_nach_Datum(kontoID, QString(), 0, TDateTime(kFruehestes), QString(), false);
        for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && h.fKonto_ID == kontoID; h.GetPB()->Next())
            posten.push_back({h.fID});
    }
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    // Items by open amount, in the order of the walk: the first unsettled one of an amount is
    // the one a search from the start would find.
    std::unordered_map<int64_t, std::deque<size_t>> nachBetrag;
    for (size_t i = 0; i < posten.size(); ++i) {
        offenLesen(posten[i], b);
        if (posten[i].offen != Currency())
            nachBetrag[posten[i].offen.Raw()].push_back(i);
    }
    const TDateTime heute = TDateTime::FromDate(UiServices().Now().date());
    int paare = 0;
    for (size_t i = 0; i < posten.size(); ++i) {
        if (fortschritt)
            fortschritt(int32_t(i + 1));
        Posten& p = posten[i];
        if (p.erledigt || p.offen == Currency())
            continue;
        auto it = nachBetrag.find((Currency() - p.offen).Raw());
        if (it == nachBetrag.end())
            continue;
        std::deque<size_t>& kandidaten = it->second;
        while (!kandidaten.empty() && posten[kandidaten.front()].erledigt)
            kandidaten.pop_front();
        if (kandidaten.empty())
            continue;
        Posten& q = posten[kandidaten.front()];
        RunInTransaction([&] {
            ausgleichen(p, heute);
            ausgleichen(q, heute);
        });
        p.erledigt = q.erledigt = true;
        kandidaten.pop_front();
        ++paare;
    }
    return paare;
}

namespace {

// The IDs of the account's open items in the order of the index the tool walks.
template <class SetKey>
std::vector<int32_t> postenDesKontos(int32_t kontoID, SetKey setKey)
{
    std::vector<int32_t> ids;
    TBaseOPHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    setKey(h);
    for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && h.fKonto_ID == kontoID; h.GetPB()->Next())
        ids.push_back(h.fID);
    return ids;
}

} // namespace

TVerwaisteOP VerwaisteOPLoeschen(int32_t kontoID)
{
    std::vector<int32_t> verwaist; // the one movement of each orphaned item
    Currency summe;
    for (int32_t op : postenDesKontos(kontoID, [&](TBaseOPHeader& h) {
             h.SetKeyOP_Konto_offen_nach_Datum(kontoID, QString(), 0, TDateTime(kFruehestes), QString(), false);
         })) {
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyKonto(op, 0, 0);
        int anzahl = 0;
        int32_t id = 0;
        bool ohneKB = false;
        Currency betrag;
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == op && anzahl < 2; b.GetPB()->Next()) {
            ++anzahl;
            id = b.fID;
            ohneKB = b.fKontoBew_ID == 0;
            betrag = Currency(b.fBetrag);
        }
        if (anzahl == 1 && ohneKB) {
            verwaist.push_back(id);
            summe += betrag;
        }
    }
    if (verwaist.empty())
        return TVerwaisteOP::keine;
    if (summe != Currency())
        return TVerwaisteOP::summeNichtNull;
    RunInTransaction([&] {
        for (int32_t id : verwaist) {
            TOPBewegung b;
            b.GetPB()->SetStatusFilter({4});
            b.SetKeyID(id);
            b.GetPB()->Curr();
            b.GetPB()->Remove();
        }
    });
    return TVerwaisteOP::geloescht;
}

int OPZusammenfuehrungRueckgaengig(int32_t kontoID, TDateTime ab)
{
    int entfernt = 0;
    for (int32_t op : postenDesKontos(kontoID, [&](TBaseOPHeader& h) {
             h.SetKeyKontoIDProjektnummerOPNummerOPDatum(kontoID, QString(), QString(), TDateTime(kFruehestes));
         })) {
        std::vector<int32_t> weg;
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyKonto(op, 0, 0);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == op; b.GetPB()->Next())
            if (std::floor(b.LBelegdatum().Value()) >= std::floor(ab.Value()) && b.LBelegnummer().trimmed() == u"OPZUS")
                weg.push_back(b.fID);
        if (weg.empty())
            continue;
        // The movements' removal recomputes the item's paid flag: a settled item is open again.
        RunInTransaction([&] {
            for (int32_t id : weg) {
                TOPBewegung m;
                m.GetPB()->SetStatusFilter({4});
                m.SetKeyID(id);
                m.GetPB()->Curr();
                m.GetPB()->Remove();
            }
        });
        entfernt += int(weg.size());
    }
    return entfernt;
}
