/*
 * Computes the turnover of group accounts by walking the movements of each group's account in a
 * date range and adding net amounts to the accounts on the other side of the journal split. Start
 * gathers the account ids and calls sammeln for each one, which fills a TKonzern that Start keeps
 * only when no Exception came out. AlleUmsaetze returns the kept rows in sorted order, and the row
 * factory calls it when a form's rows are wanted. The factory does not start the computation
 * itself, so Start has to run on the options' mgr() first.
 */
#include "app/accountingreports/AuswertungKonzernUmsatz.h"

#include "app/accountingreports/AuswertungZeilenFabrik.h"
#include "app/balances/BilanzHilfen.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlKonto.h"

#include "base/records/SSMkAccPB.h"
#include "platform/WaitIndicator.h"

#include <algorithm>
#include <limits>
#include <map>

namespace Auswertung {

using Bilanzlisten::Qd;
using Bilanzlisten::Tdt;

namespace {

// Fills the trailing integer parts of a key, so that a search begins before every record that
// shares the leading parts.
constexpr int32_t kKleinste = std::numeric_limits<int32_t>::min();

// The accounts read once per computation, by id.
struct TKontoCache {
    TKonto* konto(int32_t id)
    {
        // A missing account is stored as null, so its id is searched only once. A returned pointer
        // stays valid as long as the cache, because later insertions neither move nor free the
        // TKonto.
        auto it = konten.find(id);
        if (it == konten.end()) {
            auto k = std::make_unique<TKonto>();
            k->GetPB()->SetStatusFilter({4, 9});
            k->SetKeyKonto_ID(id);
            k->GetPB()->Curr();
            if (k->GetPB()->status() != 0)
                k.reset();
            it = konten.emplace(id, std::move(k)).first;
        }
        return it->second.get();
    }
    // The kind of a general-ledger account: balance-sheet or income; -1 for other accounts.
    int sachkontoArt(const TKonto& k)
    {
        if (k.LKontoart_Nr() != kaSachkonto)
            return -1;
        // The kind is kept under fSachkonto_ID, not under the account's own id, and a failed read
        // is kept as -1.
        auto it = arten.find(k.fSachkonto_ID);
        if (it == arten.end()) {
            TBaseSachkonto s;
            s.GetPB()->SetStatusFilter({4, 9});
            s.SetKeyID(k.fSachkonto_ID);
            s.GetPB()->Curr();
            it = arten.emplace(int32_t(k.fSachkonto_ID), s.GetPB()->status() == 0 ? int(s.LArt_Nr()) : -1).first;
        }
        return it->second;
    }
    std::map<int32_t, std::unique_ptr<TKonto>> konten;
    std::map<int32_t, int> arten;
};

// Goes from the journal header to its voucher type and takes that type's flag for customers
// (kontoart 0) or else the one for vendors. A header or voucher type that cannot be read counts as
// not relevant.
bool umsatzrelevant(int32_t jouHeadID, int kontoart)
{
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.SetKeyID(jouHeadID);
    h.GetPB()->Curr();
    if (h.GetPB()->status() != 0)
        return false;
    TBaseBelegart b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyID(h.fBelegart_ID);
    b.GetPB()->Curr();
    return b.GetPB()->status() == 0 && (kontoart == 0 ? bool(b.fKU_Umsatzrelevant) : bool(b.fLI_Umsatzrelevant));
}

// The main movement of the journal line on the given side; false when there is none.
bool seiteDerZeile(int32_t jouZeileID, bool soll, TKontoBewegung& kb)
{
    kb.GetPB()->SetStatusFilter({4, 9});
    kb.SetKeyRJournal_Zeile(jouZeileID);
    // On success kb stays on the movement found, and the caller reads account, side and amount
    // from it. The walk ends as soon as fJouZeile_ID changes.
    for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fJouZeile_ID == jouZeileID; kb.GetPB()->Next())
        if (bool(kb.fSollbuchung) == soll && kb.LBuchungstyp_Nr() == btHaupt)
            return true;
    return false;
}

} // namespace

void TKonzernkontoUmsatzMgr::Start()
{
    TWaitScope warten;
    WaitIndicator().Init(0, 0, QStringLiteral("Berechne Daten..."));
    // Both results are emptied first, so a second Start replaces the earlier figures instead of
    // adding to them.
    fKonzerne.clear();
    fFehler.clear();
    const TKontoart art = Kontoart_Nr == 0 ? kaKundenkonto : kaLieferantenkonto;
    // The number is kept beside the id so that a failure can be named even when the account itself
    // cannot be read.
    std::vector<std::pair<int32_t, QString>> konten;
    if (AlleKonten) {
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKontoart(art, QString());
        for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.LKontoart_Nr() == art; k.GetPB()->Next())
            konten.emplace_back(int32_t(k.fID), k.LKtonr().trimmed());
    } else {
        TBaseKonzernkontoUmsatz g;
        g.GetPB()->SetStatusFilter({4, 9});
        g.SetKeyNach_Kontoart(art, QString());
        for (g.GetPB()->Get(9); g.GetPB()->status() == 0 && g.LKontoart_Nr() == art; g.GetPB()->Next())
            konten.emplace_back(int32_t(g.fKonto_ID), g.LKtonr().trimmed());
    }
    for (const auto& [id, ktonr] : konten) {
        TKonzern k;
        try {
            sammeln(id, k);
        } catch (const Exception& e) {
            // A group that cannot be collected is left out and named; the others still count.
            fFehler << ktonr + QStringLiteral(": ") + e.Message();
            continue;
        }
        // Reached only after sammeln returned normally, so a half-filled group does not get into
        // the result.
        fKonzerne.push_back(std::move(k));
    }
}

// For each movement of the account this finds the journal split, picks what stands on the opposite
// side and passes it to hinzu. A movement without a readable journal line or without a matching
// counter movement adds nothing.
void TKonzernkontoUmsatzMgr::sammeln(int32_t kontoID, TKonzern& konzern)
{
    TKontoCache cache;
    TKonto* gruppe = cache.konto(kontoID);
    if (!gruppe)
        throw Exception(QStringLiteral("Das Konto existiert nicht."));
    konzern.ktonr = gruppe->LKtonr().trimmed();
    konzern.bezeichnung = gruppe->LKurztext().trimmed();
    WaitIndicator().InfoLazy(konzern.ktonr, 0);
    const QDate von = Von_Datum.isValid() ? Von_Datum : QDate(1, 1, 1);
    const QDate bis = Bis_Datum.isValid() ? Bis_Datum : QDate(9999, 12, 31);
    // The month column starts on the first of the month that holds bis: with bis on 15 March it
    // takes 1 to 15 March. Its amounts are contained in Betrag as well.
    const QDate monat(bis.year(), bis.month(), 1);

    // gegen supplies the counter account, the side and the date, betragVon the amount. They are
    // the same movement when the group opens the split and two different ones otherwise.
    const auto hinzu = [&](const TKontoBewegung& gegen, const TKontoBewegung& betragVon) {
        TKonto* g = cache.konto(gegen.fKonto_ID);
        if (!g)
            return;
        const QString nr = g->LKtonr().trimmed();
        // The limits belong to the range and are compared as text, so 1000 comes before 200.
        if ((!Von_GegenkontoKtonr.isEmpty() && QString::compare(nr, Von_GegenkontoKtonr, Qt::CaseInsensitive) < 0)
            || (!Bis_GegenkontoKtonr.isEmpty() && QString::compare(nr, Bis_GegenkontoKtonr, Qt::CaseInsensitive) > 0))
            return;
        // With both switches on nothing is tested, and counter accounts outside the general ledger
        // count too. With one switch on only general-ledger accounts of that kind pass, with none
        // nothing does.
        if (!(Aufwandskonten && Bestandskonten)) {
            const int sa = cache.sachkontoArt(*g);
            if (!((Aufwandskonten && sa == saAufwand) || (Bestandskonten && sa == saBestand)))
                return;
        }
        auto it = std::find_if(konzern.umsaetze.begin(), konzern.umsaetze.end(), [&](const auto& u) { return u.GegenKtonr == nr; });
        if (it == konzern.umsaetze.end()) {
            konzern.umsaetze.push_back({konzern.ktonr, konzern.bezeichnung, nr, g->LKurztext().trimmed(), {}, {}});
            // push_back may move the rows and invalidate iterators, so the new row's iterator is
            // taken afresh.
            it = konzern.umsaetze.end() - 1;
        }
        Currency betrag = betragVon.LNetto_KB_Inland();
        const bool soll = bool(gegen.fSollbuchung);
        // For customers a credit on the counter account is positive: an invoice crediting revenue
        // with 100 adds 100, a credit note debiting it with 30 takes 30 off, leaving 70. For
        // vendors the sides are reversed.
        if ((Kontoart_Nr == 0 && soll) || (Kontoart_Nr == 1 && !soll))
            betrag = -betrag;
        it->Betrag += betrag;
        const QDate d = Qd(gegen.LBelegdatum());
        if (d >= monat && d <= bis)
            it->MonatsBetrag += betrag;
    };

    TKontoBewegung kb;
    kb.GetPB()->SetStatusFilter({4, 9});
    // The key begins at von, so the loop may stop at the first movement of another account or
    // after bis.
    kb.SetKeyKonto(kontoID, Tdt(von), QString(), kKleinste, kKleinste);
    for (kb.GetPB()->Get(9); kb.GetPB()->status() == 0 && kb.fKonto_ID == kontoID && Qd(kb.LBelegdatum()) <= bis;
         kb.GetPB()->Next()) {
        if (NurUmsatzBelegarten && !umsatzrelevant(kb.fJouHead_ID, Kontoart_Nr))
            continue;
        TBaseJournalZeile eigene;
        eigene.GetPB()->SetStatusFilter({4, 9});
        eigene.SetKeyID(kb.fJouZeile_ID);
        eigene.GetPB()->Curr();
        if (eigene.GetPB()->status() != 0)
            continue;
        // The lines of the movement's split, in id order.
        std::vector<int32_t> zeilen;
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyJouHeadIDinSplittNummerID(kb.fJouHead_ID, eigene.finSplitt_Nummer, kKleinste);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == kb.fJouHead_ID && z.finSplitt_Nummer == eigene.finSplitt_Nummer;
             z.GetPB()->Next())
            zeilen.push_back(int32_t(z.fID));
        if (zeilen.empty())
            continue;
        const bool gegenSoll = !bool(kb.fSollbuchung);
        TKontoBewegung gegen;
        if (zeilen.front() == int32_t(kb.fJouZeile_ID)) {
            // The group's line opens the split: every line's other side with its own amount.
            for (int32_t zeile : zeilen)
                if (seiteDerZeile(zeile, gegenSoll, gegen))
                    hinzu(gegen, gegen);
        } else if (seiteDerZeile(zeilen.front(), gegenSoll, gegen)) {
            // The account comes from the opening line but the amount from the group's own
            // movement, since the opening line's amount may cover several lines.
            hinzu(gegen, kb);
        }
    }
}

std::vector<TKonzernkontoUmsatzItm> TKonzernkontoUmsatzMgr::AlleUmsaetze() const
{
    std::vector<const TKonzern*> konzerne;
    for (const TKonzern& k : fKonzerne)
        konzerne.push_back(&k);
    // Pointers are sorted, so fKonzerne keeps its order and no group is copied for it.
    std::stable_sort(konzerne.begin(), konzerne.end(),
                     [](const TKonzern* a, const TKonzern* b) { return QString::compare(a->ktonr, b->ktonr, Qt::CaseInsensitive) < 0; });
    std::vector<TKonzernkontoUmsatzItm> alle;
    for (const TKonzern* k : konzerne) {
        std::vector<TKonzernkontoUmsatzItm> u = k->umsaetze;
        std::stable_sort(u.begin(), u.end(), [](const auto& a, const auto& b) {
            return QString::compare(a.GegenKtonr, b.GegenKtonr, Qt::CaseInsensitive) < 0;
        });
        alle.insert(alle.end(), u.begin(), u.end());
    }
    return alle;
}

std::shared_ptr<IPipelineFactory> KonzernkontoUmsatzFabrik()
{
    static std::shared_ptr<IPipelineFactory> fabrik = ZeilenFabrik(
        {uint16_t(kKonzernkundenUmsatz), uint16_t(kKonzernlieferantenUmsatz)}, QStringLiteral("KonzernkontoUmsatzItem"),
        TOptionenManager {QStringLiteral("KonzernkontoUmsatz"), QStringLiteral("Umsatz"), QStringLiteral("TKonzernkontoUmsatzCustomPrintOptions"),
                          OptionenPruefen<TKonzernkontoUmsatzCustomPrintOptions>()},
        [](TObject* optionen, QStringList& felder, std::vector<QVariantList>& zeilen) {
            auto* o = EigeneOptionen<TKonzernkontoUmsatzCustomPrintOptions>(optionen);
            if (!o)
                return false;
            // The values stand in the order of felder below; a column moved in one place has to
            // move in the other.
            for (const TKonzernkontoUmsatzItm& u : o->mgr().AlleUmsaetze())
                zeilen.push_back({u.KonzernKtonr, u.KonzernBezeichnung, u.GegenKtonr, u.GegenBezeichnung, u.Betrag.ToDouble(),
                                  u.MonatsBetrag.ToDouble()});
            felder = {QStringLiteral("Konto"), QStringLiteral("KontoBezeichnung"), QStringLiteral("Gegenkonto"),
                      QStringLiteral("GegenkontoBezeichnung"), QStringLiteral("Betrag"), QStringLiteral("MonatsBetrag")};
            return true;
        });
    return fabrik;
}

} // namespace Auswertung
