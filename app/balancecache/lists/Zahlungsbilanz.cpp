/*
 * Reads the booked movements in date order from the start date, drops those that do not belong to
 * the balance, and adds each remaining net amount to the export or import side of its line.
 * Nation, service type and tax office results are looked up once per id and kept for the length of
 * one run. The options are made on first use and persist between runs, whereas lines and warnings
 * are emptied at the start of each run.
 */
#include "app/balancecache/lists/Zahlungsbilanz.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "datamodel/services/VOZeraMgr.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"

#include <QtCore/QDate>
#include <QtCore/QHash>

#include <algorithm>

namespace {

// Null when the record cannot be read, so callers must test the result; Start caches that null too
// and does not read the id again.
template <class R>
std::unique_ptr<R> zbLies(int32_t id)
{
    auto r = std::make_unique<R>();
    return OPLiesID(*r, id) ? std::move(r) : nullptr;
}

// Two forms count as an unset date: the value 0 and anything up to one day after NullDateTime.
bool zbLeer(TDateTime d) { return d.Value() == 0 || d.Value() <= NullDateTime + 1.0; }

} // namespace

// A linear search. Without a nation the first line of that quarter and service type matches,
// whatever its nation; with one, a line lacking a nation never matches. The returned pointer
// survives later appends and sorting because the vector holds owning pointers, but not Clear.
TZahlungsbilanzZeile* TZahlungsbilanzZeilen::GetOrCrateItemByData(const TBaseNation* nation, int quartal, const TBaseOeNBLeistungsart& art)
{
    for (const auto& z : fItems)
        if ((!nation || (z->Nation && z->Nation->fID == nation->fID)) && z->Quartal == quartal && z->Leistungsart->fID == art.fID)
            return z.get();
    auto z = std::make_unique<TZahlungsbilanzZeile>();
    z->Quartal = quartal;
    if (nation) {
        z->Nation = std::make_unique<TBaseNation>();
        z->Nation->CopyDataFrom(const_cast<TBaseNation*>(nation));
    }
    // Copied because the records passed in belong to caches that end with Start, while the lines
    // live on.
    z->Leistungsart = std::make_unique<TBaseOeNBLeistungsart>();
    z->Leistungsart->CopyDataFrom(const_cast<TBaseOeNBLeistungsart*>(&art));
    fItems.push_back(std::move(z));
    return fItems.back().get();
}

void TZahlungsbilanzZeilen::SortMe()
{
    std::stable_sort(fItems.begin(), fItems.end(), [](const auto& a, const auto& b) {
        if (a->Quartal != b->Quartal)
            return a->Quartal < b->Quartal;
        if (a->Nation && b->Nation) {
            const int c = QString::compare(a->Nation->LISO_Code(), b->Nation->LISO_Code(), Qt::CaseSensitive);
            if (c != 0)
                return c < 0;
        }
        return a->Leistungsart->fCode < b->Leistungsart->fCode;
    });
}

TZahlungsbilanzCustomPrintOptions::TZahlungsbilanzCustomPrintOptions() : BelegArchivAktiv(glbBelegArchivAktiv || glbVOZeraMgr().Aktiv()) { }

TZahlungsbilanzCustomPrintOptions& TZahlungsbilanzMgr::Optionen()
{
    if (!fOptionen) {
        fOptionen = std::make_unique<TZahlungsbilanzCustomPrintOptions>();
        fOptionen->mgr = this;
    }
    return *fOptionen;
}

void TZahlungsbilanzMgr::Start()
{
    const TZahlungsbilanzCustomPrintOptions& o = Optionen();
    fWarnungen.clear();
    fZeilen.Clear();
    QHash<int32_t, std::shared_ptr<TBaseNation>> nationen;
    QHash<int32_t, std::shared_ptr<TBaseOeNBLeistungsart>> arten;
    QHash<int32_t, bool> auslandsFinanzamt;
    // The raw pointer stays valid when the hash grows, since the record itself is held by a shared
    // pointer.
    const auto nation = [&](int32_t id) -> TBaseNation* {
        auto it = nationen.find(id);
        if (it == nationen.end())
            it = nationen.insert(id, std::shared_ptr<TBaseNation>(zbLies<TBaseNation>(id)));
        return it->get();
    };
    // A null nation is not domestic, so a movement whose nation cannot be read is kept.
    const auto istInland = [](const TBaseNation* n) { return n && n->LInterne_Zuordnung_Nr() == lrOesterreich; };
    TKontoBewegung m;
    m.GetPB()->SetStatusFilter({4, 9});
    m.SetKeyOeNB_Buchungen(o.VonDatum, 0, 0, 0);
    for (m.GetPB()->Get(9); m.GetPB()->status() == 0; m.GetPB()->Next()) {
        const TDateTime datum = m.LBelegdatum();
        // Leaving the loop here relies on the key delivering ascending dates. Comparing date parts
        // keeps movements with a time on the last day; an unset end date reads to the end.
        if (!zbLeer(o.BisDatum) && datum.DatePart() > o.BisDatum.DatePart())
            break;
        if (m.fOeNB_Leistungsart_ID == 0 || m.LBuchungstyp_Nr() == btSteuer)
            continue;
        const TBaseNation* leistungsNation = nation(m.fOeNB_Leist_Nation_ID);
        if (istInland(leistungsNation))
            continue;
        if (m.fMwst_Hausf_ID != 0) {
            auto it = auslandsFinanzamt.find(m.fMwst_Hausf_ID);
            if (it == auslandsFinanzamt.end()) {
                // An office that cannot be read counts as not foreign, and its movements stay in.
                auto fa = zbLies<TBaseHausfinanzamt>(m.fMwst_Hausf_ID);
                it = auslandsFinanzamt.insert(m.fMwst_Hausf_ID, fa && !istInland(nation(fa->fNation_ID)));
            }
            if (*it)
                continue;
        }
        auto ait = arten.find(m.fOeNB_Leistungsart_ID);
        if (ait == arten.end())
            ait = arten.insert(m.fOeNB_Leistungsart_ID, std::shared_ptr<TBaseOeNBLeistungsart>(zbLies<TBaseOeNBLeistungsart>(m.fOeNB_Leistungsart_ID)));
        const TBaseOeNBLeistungsart* art = ait->get();
        if (!art)
            continue;
        // May gives (5 - 1) / 3 + 1 = 2, December gives 4; without quarters everything lands in 4.
        const int quartal = o.keineQuartale ? 4 : (datum.ToDate().month() - 1) / 3 + 1;
        TZahlungsbilanzZeile* z = fZeilen.GetOrCrateItemByData(o.OhneNationen ? nullptr : leistungsNation, quartal, *art);
        const TbetragRec* netto = m.LNetto_Betrag();
        // Debits are positive, credits negative. A credit of 100 flagged as export becomes -100
        // and raises the export amount by 100; the same credit as import lowers the import amount
        // by 100.
        const Currency betrag = netto ? (m.fSollbuchung ? netto->LBetragInland() : -netto->LBetragInland()) : Currency();
        if (m.fOeNB_IstExport)
            z->Betrag_Export -= betrag;
        else
            z->Betrag_Import += betrag;
        // Both validity days are themselves valid, and an unset bound is open. The amount has
        // already been added, so this affects the warning only.
        const bool vorher = !zbLeer(art->LGueltigVon()) && datum.DatePart() < art->LGueltigVon().DatePart();
        const bool nachher = !zbLeer(art->LGueltigBis()) && datum.DatePart() > art->LGueltigBis().DatePart();
        const QString code = QString::number(art->fCode);
        if ((vorher || nachher) && !fWarnungen.contains(code))
            fWarnungen.append(code);
    }
    fZeilen.SortMe();
    if (!fWarnungen.isEmpty())
        UiServices().MessageDlg(QStringLiteral("Achtung! Folgende Leistungsarten sind für diesen Zeitraum nicht gültig: ") + fWarnungen.join(u','),
                                mtWarning, mbOKOnly, 0);
}
