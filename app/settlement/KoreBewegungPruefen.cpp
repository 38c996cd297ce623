/*
 * Checks whether the cost movements of an account movement exist, are allowed, are fully assigned
 * and add up to its amount, and repairs cost movements whose journal entry differs from that of
 * their account movement. The check reports through the log; the repair writes, one transaction
 * per journal header, and then runs the check on the G/L movements it changed. Both find cost
 * movements through the same walk over the key by account movement. Ids are gathered first and the
 * records read again by id, so no walk depends on a record that is changed meanwhile.
 */
#include "app/settlement/KoreBewegungPruefen.h"

#include "app/services/ProtokollBroadcast.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "platform/WaitIndicator.h"

#include <cmath>

#include <memory>
#include <vector>

namespace {

// Goes from the movement to its account and on to that account's G/L account. On false (no
// account, account not readable, or no G/L account behind it) sk must not be used.
bool kbSachkonto(const TBaseKontoBewegung& kb, TBaseSachkonto& sk)
{
    if (kb.fKonto_ID == 0)
        return false;
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKonto_ID(kb.fKonto_ID);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 && k.fSachkonto_ID != 0 && LiesID(sk, k.fSachkonto_ID);
}

// An amount may lack one of its currencies; the empty text lets the difference message be built
// all the same.
QString kbWaehrung(const TWaehrungDaten* w) { return w ? w->Bezeichnung : QString(); }

// The cost movements of one account movement that name another journal entry than it does.
struct TKopieKore {
    int32_t kontoBew;
    std::vector<int32_t> kore;
};

// Per journal line in main-line order, per account movement and cost movement in ID order.
std::vector<TKopieKore> kopieFremdeKore(int32_t kopfID)
{
    // The lines are gathered in a block of their own, so that their cursor is gone before the
    // walks over movements begin.
    std::vector<int32_t> zeilen;
    {
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyJouHeadIDhauptZeileSortinSplittNummerID(kopfID, 0, 0, 0);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == kopfID; z.GetPB()->Next())
            zeilen.push_back(int32_t(z.fID));
    }
    std::vector<TKopieKore> r;
    for (const int32_t zeile : zeilen) {
        std::vector<int32_t> bewegungen;
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyRJournal_Zeile(zeile);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouZeile_ID == zeile; b.GetPB()->Next())
            bewegungen.push_back(int32_t(b.fID));
        for (const int32_t kbID : bewegungen) {
            TBaseKontoBewegung kb;
            if (!LiesID(kb, kbID))
                continue;
            TKopieKore f {kbID, {}};
            for (const int32_t id : KoreBewegungenVon(kbID)) {
                TBaseKoreBewegung k;
                // Example: an account movement of entry 120 has cost movements naming 120, 95 and
                // 95; the ids of the last two are kept.
                if (LiesID(k, id) && k.fJouHead_ID != kb.fJouHead_ID)
                    f.kore.push_back(id);
            }
            // Movements without a deviation are left out, so an empty result tells the caller that
            // the entry needs no transaction.
            if (!f.kore.empty())
                r.push_back(std::move(f));
        }
    }
    return r;
}

} // namespace

std::vector<int32_t> KoreBewegungenVon(int32_t kontoBewID)
{
    std::vector<int32_t> ids;
    // Without this test, id 0 would collect the cost movements that belong to no account movement.
    if (kontoBewID == 0)
        return ids;
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKontoBewIDID(kontoBewID, 0);
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fKontoBew_ID == kontoBewID; k.GetPB()->Next())
        ids.push_back(int32_t(k.fID));
    return ids;
}

// Runs in three stages: presence against the account's cost-accounting kind, assignment of each
// cost movement, then the sum. One movement can produce several log lines, since a finding does
// not end the check.
void KoreBewegungPruefen(TKontoBewegung& kb, bool koartPruefen)
{
    TBaseSachkonto sk;
    const bool mitSachkonto = kbSachkonto(kb, sk);
    // A movement without a G/L account counts as one without cost accounting, so cost movements on
    // it are normally reported as superfluous.
    const TKoreKonto art = mitSachkonto ? sk.LKostenrechnung_Nr() : kkOhne;
    const QString kbText = kb.IdText();
    TJournalHeader h;
    const QString text = (LiesID(h, kb.fJouHead_ID) ? h.IdText() : QString()) + u' ' + kbText;
    const auto melden = [&text](const QString& was) { ProtokollLogMeldung(was + text, 7); };

    const std::vector<int32_t> kore = KoreBewegungenVon(kb.fID);
    const bool vormerk = kb.fVormerk_Konto_ID != 0;
    if (!kore.empty() && art == kkOhne) {
        // Superfluous cost movements are tolerated only when the account movement has a
        // fVormerk_Konto_ID and no readable cost movement lacks the fVormerkbuchung flag. Without
        // that account the value starts false and nothing is read.
        bool alleVormerk = vormerk;
        for (const int32_t id : kore) {
            TBaseKoreBewegung k;
            if (alleVormerk && LiesID(k, id) && !bool(k.fVormerkbuchung))
                alleVormerk = false;
        }
        if (!alleVormerk)
            melden(QStringLiteral("Kore-Bewegung zuviel bei "));
    } else if (kore.empty() && art != kkOhne)
        melden(QStringLiteral("Kore-Bewegung fehlt bei "));
    if (kore.empty())
        return;

    // Cost movements carry the amount net of VAT for a gross movement.
    const TbetragRec* basis = kb.LBetragstyp_Nr() == btBrutto ? kb.LNetto_Betrag() : kb.LKonto_Betrag();
    if (!basis)
        return;
    // A cost centre's movement carries the sign of the debit, a cost object's the other one; with
    // the cost centres' amounts turned round the sum must equal the movement's amount, debit negative.
    TbetragRec soll(*basis);
    // Example: a debit of 100 makes soll -100. Cost centre movements of 60 and 40 are turned to
    // -60 and -40, and the difference is 0; with 60 and 30 the sum is -90 and -10 is reported.
    if (kb.fSollbuchung)
        soll.Multiplikation(-1, false);

    TbetragRec summe;
    bool erste = true;
    for (const int32_t id : kore) {
        TBaseKoreBewegung k;
        if (!LiesID(k, id))
            continue;
        // Just the cost movements whose flag matches the account movement are examined and summed;
        // mixing both kinds would count amounts that do not belong together.
        if (bool(k.fVormerkbuchung) != vormerk)
            continue;
        auto b = TbetragRec::CreateFromRecord(k, QStringLiteral("Waehrung"), QStringLiteral("Betrag"));
        if (k.fKostenstelle_ID != 0) {
            b->Multiplikation(-1, false);
            // With kkKstUndKtr one cost movement must name both a cost centre and a cost object;
            // with kkKostentraeger a cost centre is itself the error.
            if (art == kkKstUndKtr && k.fKostentraeger_ID == 0)
                melden(QStringLiteral("Kostenträger fehlt "));
            else if (art == kkKostentraeger)
                melden(QStringLiteral("Kostenstellenbuchung nicht erlaubt "));
        } else {
            // Without a cost centre the kind decides what is missing. The last branch covers the
            // remaining kinds, for which a cost object is enough.
            if (art == kkKstUndKtr)
                melden(k.fKostentraeger_ID != 0 ? QStringLiteral("Kostenstelle fehlt ") : QStringLiteral("Kostenstelle und -träger fehlt "));
            else if (art == kkKostenstellen)
                melden(QStringLiteral("Kostenstelle fehlt "));
            else if (k.fKostentraeger_ID == 0)
                melden(QStringLiteral("Kostenträger fehlt "));
        }
        if (k.fKostenart_ID == 0)
            melden(QStringLiteral("Kostenart fehlt "));
        else if (koartPruefen && mitSachkonto) {
            // sk is filled only when mitSachkonto holds, hence the condition above. Surrounding
            // blanks do not count as a difference, and a cost type that cannot be had is not
            // reported here.
            TBaseKostenart* ka = k.LKostenart();
            if (ka && ka->LCode().trimmed() != sk.LKtonr().trimmed())
                melden(QStringLiteral("Kostenart nicht Sachkontoktonr "));
        }
        // summe starts without content, so the first amount is assigned whole and the later ones
        // are added to it. The flag also records whether any cost movement counted at all.
        if (erste)
            summe.Assign(*b);
        else
            summe.Addition(b.get());
        erste = false;
    }
    // When every cost movement was unreadable or had the other flag there is no sum, and comparing
    // would report the full amount as a difference.
    if (erste)
        return;
    TbetragRec diff(soll);
    diff.Subtraktion(&summe);
    if (!diff.CompareAllZero())
        ProtokollLogMeldung(QStringLiteral("Kore-Bewegung Betrag Falsch bei ") + text + QStringLiteral(" Diff: ") + BetragString(diff.LBetragPrimaer()) + u' '
                                + kbWaehrung(diff.LWaehrungPrimaer()) + u' ' + BetragString(diff.LBetragInland()) + u' ' + kbWaehrung(diff.LWaehrungInland())
                                + u' ' + BetragString(diff.LBetragInlandAlternativ()) + u' ' + kbWaehrung(diff.LWaehrungInlandAlternativ()),
            7);
}

// Works in two passes: the headers are listed from the highest id downwards, then each is examined
// and, where needed, repaired.
void KopierteBuchungenKoreKorrektur()
{
    const double grenze = TDateTime::EncodeDate(2013, 12, 31).Value();
    std::vector<int32_t> koepfe;
    {
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        h.SetKeyID(0);
        for (h.GetPB()->Last(); h.GetPB()->status() == 0; h.GetPB()->Prev()) {
            // Cutting off the time of day makes an entry created on 31.12.2013 at 15:00 equal to
            // the limit, so it ends the walk. The stop at the first such header relies on creation
            // dates rising with the id.
            if (std::floor(h.LErstellungsdatum().Value()) <= grenze)
                break;
            koepfe.push_back(int32_t(h.fID));
        }
    }
    WaitIndicator().Init(0, int64_t(koepfe.size()), QStringLiteral("Prüfe"));
    int64_t n = 0;
    for (const int32_t kopf : koepfe) {
        TBaseJournalHeader h;
        if (!LiesID(h, kopf))
            continue;
        WaitIndicator().InfoLazy(h.LErstellungsdatum().ToDate().toString(QStringLiteral("dd.MM.yyyy")), ++n);
        const std::vector<TKopieKore> falsch = kopieFremdeKore(kopf);
        if (falsch.empty())
            continue;
        RunInTransaction([&falsch] {
            for (const TKopieKore& f : falsch) {
                TKontoBewegung kb;
                if (!LiesID(kb, f.kontoBew))
                    continue;
                bool geaendert = false;
                for (const int32_t id : f.kore) {
                    TKoreBewegung k;
                    // The list was made before the transaction began, so the deviation is tested
                    // again on the freshly read records.
                    if (!LiesID(k, id) || k.fJouHead_ID == kb.fJouHead_ID)
                        continue;
                    k.GetPB()->SetStatusFilter({});
                    k.fJouHead_ID = kb.fJouHead_ID;
                    k.GetPB()->Update();
                    geaendert = true;
                }
                // Runs after the updates, so the check sees the corrected cost movements. The
                // comparison of cost type and account number is switched off here.
                if (geaendert && kb.LKontoart_Nr() == kaSachkonto)
                    KoreBewegungPruefen(kb, false);
            }
        });
    }
}
