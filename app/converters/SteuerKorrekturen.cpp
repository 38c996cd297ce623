/*
 * Repairs stored account movements by first collecting ids and then reading and correcting one
 * record at a time, so an index walk is over before the records it found are changed. The three
 * public functions share this path: bewegungen gathers the ids, lesen loads a record for a change,
 * the conditions are tested on that fresh record, and the update runs in RunInTransaction with the
 * journal line or VAT movements it involves. Lookups that hold for the whole run are made before
 * the loop. Shared state is only read: firmenStamm supplies the home nation and AktBuchungsJahr
 * the year filter.
 */
#include "app/converters/SteuerKorrekturen.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/posting/LieferartHlp.h"
#include "datamodel/records/DMandantKlUVA.h"
#include "platform/WaitIndicator.h"

#include "app/settlement/OPAusgleichHilfen.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace SteuerKorrekturen {

namespace {

// r read by its id for a change: afterwards every status raises again.
template <class R>
bool lesen(R& r, int32_t id)
{
    // Id 0 means no record and is not looked up. The filter is emptied even after a failed read,
    // so r is left equally strict in both cases and the result is the one sign that r holds a
    // record.
    const bool da = id != 0 && LiesID(r, id);
    r.GetPB()->SetStatusFilter({});
    return da;
}

// The ids of the movements the walk visits, read before any is changed.
std::vector<int32_t> bewegungen(const std::function<void(TBaseKontoBewegung&)>& schluessel, int8_t index,
                                const std::function<bool(TBaseKontoBewegung&)>& weiter)
{
    std::vector<int32_t> r;
    TBaseKontoBewegung kb;
    // Statuses 4 and 9 are let through here, so the end of the data ends the loop by its status
    // instead of raising.
    kb.GetPB()->SetStatusFilter({4, 9});
    schluessel(kb);
    // weiter ends the walk at the first movement it rejects; it does not skip. It therefore has to
    // describe one unbroken stretch beginning at the key that schluessel sets, and a condition on
    // scattered movements belongs in the caller's loop.
    for (kb.GetPB()->Get(index); kb.GetPB()->status() == 0 && weiter(kb); kb.GetPB()->Next())
        r.push_back(kb.fID);
    return r;
}

// An id of 0 and an unknown id both give an empty text, so a comparison with a fixed number such
// as "9999" simply fails for them.
QString kontonummer(int32_t kontoID)
{
    if (kontoID == 0)
        return QString();
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKonto_ID(kontoID);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 ? k.LKtonr().trimmed() : QString();
}

// With aktBJ set and no fiscal year open, no movement qualifies, so nothing is changed rather than
// everything.
bool imJahr(const TBaseKontoBewegung& kb, bool aktBJ) { return !aktBJ || (AktBuchungsJahr && kb.fBuchungsjahr_ID == AktBuchungsJahr->fID); }

// The rate of the home nation whose VAT on the net amount rounds to the movement's VAT; none
// when no rate or more than one gives it.
std::optional<Currency> passenderSatz(Currency netto, Currency mwst)
{
    // The nation of the company's tax office comes first; the company's own nation is used only
    // when the office or its nation is lacking.
    TBaseHausfinanzamt* fa = firmenStamm ? firmenStamm->LHausfinanzamt() : nullptr;
    TBaseNation* nation = fa && fa->LNation() ? fa->LNation() : (firmenStamm ? firmenStamm->LNation() : nullptr);
    if (!nation)
        return std::nullopt;
    std::optional<Currency> r;
    TBaseMwstProzent p;
    p.GetPB()->SetStatusFilter({4, 9});
    p.SetKeyNation(nation->LCode(), 0);
    // Half a cent in raw four-decimal units: 50 is 0.0050.
    const Currency halberCent = Currency::FromRaw(50);
    // Starts at the nation's key and stops at the first row of another nation, so no row beyond
    // the home nation's stretch is tested.
    for (p.GetPB()->Get(9); p.GetPB()->status() == 0 && p.LNation_Code().trimmed() == nation->LCode().trimmed(); p.GetPB()->Next()) {
        const Currency satz(p.fProzentsatz);
        // The caller treats a rate of zero as missing, so a zero rate would be no answer.
        if (satz == Currency())
            continue;
        // The VAT is worked out unrounded and compared within half a cent. Net 100.00 with VAT
        // 20.00 fits 20 percent exactly, while 10 percent is 10.00 off.
        Currency d = netto * satz / Currency(100) - mwst;
        if (d < Currency())
            d = -d;
        if (d > halberCent)
            continue;
        // The same percentage in several rows counts as one; a second, different one makes the
        // answer ambiguous. Net 0.05 with VAT 0.01 fits 20 percent (0.0100) and also 10 percent
        // (0.0050, just half a cent off), so with both in the table no rate is returned.
        if (r && *r != satz)
            return std::nullopt;
        r = satz;
    }
    return r;
}

// The id of the return detail of country "A" with that VAT type and code; 0 without one.
int32_t uvaDetail(TMwstart art, int code)
{
    TBaseUVADetail d;
    d.GetPB()->SetStatusFilter({4, 9});
    // Reads from the first detail on and takes the first match. Callers use the 0 returned
    // otherwise as the sign that the return line is missing, so it must be tested before it is
    // stored.
    for (d.GetPB()->First(); d.GetPB()->status() == 0; d.GetPB()->Next())
        if (d.LNation_Code().trimmed() == QLatin1String("A") && d.LMwst_Art_Nr() == art && d.fCode == code)
            return d.fID;
    return 0;
}

// The journal line's VAT movement of one side, read again for a change; none without one.
std::unique_ptr<TBaseKontoBewegung> steuerBewegung(TJournalZeile& z, bool soll)
{
    // The record reached through the journal line supplies only the id. The caller gets a separate
    // record that it owns and can update or remove; a null pointer covers both a side without a
    // VAT movement and one that cannot be read.
    TBaseKontoBewegung* m = soll ? z.LSollMwstKontoRec() : z.LHabenMwstKontoRec();
    auto kb = std::make_unique<TBaseKontoBewegung>();
    if (!m || !lesen(*kb, m->fID))
        return nullptr;
    return kb;
}

// What a main line on a VAT collective account takes from its first collective-account row.
struct TSammelVorgabe {
    TMwstart Art = maKeine;
    // An id of 0 means nothing was found for it; VSTKorr writes that 0 into the movement like any
    // other value.
    int32_t Nation = 0, Hausfinanzamt = 0, UVADetail = 0;
};

// The rule-3 tables, read once before the walk: per account row of a G/L account with VAT
// collective accounts its first row's values, and the account rows of the tax-office accounts.
struct TSammelTabellen {
    // Both collections hold account row ids, not G/L account ids, because they are compared with a
    // movement's fKonto_ID.
    std::map<int32_t, TSammelVorgabe> Vorgaben;
    std::set<int32_t> Finanzamtskonten;
    // One value for all accounts: the first VAT area, or 0 when there is none.
    int32_t ErsterBereich = 0;
};

// The tax offices have to be read first, since the last loop looks up the office of each nation in
// the map filled here.
TSammelTabellen sammelTabellen()
{
    TSammelTabellen t;
    std::map<int32_t, int32_t> hausfinanzamtDerNation;
    {
        TBaseHausfinanzamt hf;
        hf.GetPB()->SetStatusFilter({4, 9});
        for (hf.GetPB()->First(); hf.GetPB()->status() == 0; hf.GetPB()->Next()) {
            // emplace keeps an existing entry, so the first tax office read for a nation wins.
            hausfinanzamtDerNation.emplace(int32_t(hf.fNation_ID), int32_t(hf.fID));
            // A tax office whose G/L account has no account row gives 0 and stays out of the set.
            if (const int32_t k = OPKontoVonSach(int32_t(hf.fSachkonto_ID)))
                t.Finanzamtskonten.insert(k);
        }
    }
    {
        TBaseMwstBereich b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.GetPB()->First();
        if (b.GetPB()->status() == 0)
            t.ErsterBereich = b.fID;
    }
    // The collective-account rows in the order of their G/L account, the first one of each kept.
    std::map<int32_t, TBaseMwstSammelkonto> erste;
    {
        TBaseMwstSammelkonto s;
        s.GetPB()->SetStatusFilter({4, 9});
        // s is overwritten by the next read, so the row to be kept is assigned to its own entry in
        // the map.
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
            if (s.fSachkonto_ID != 0 && !erste.count(s.fSachkonto_ID))
                s.AssignTo(&erste[s.fSachkonto_ID]);
    }
    for (auto& [sachkonto, s] : erste) {
        const int32_t konto = OPKontoVonSach(sachkonto);
        // Without an account row there is no key under which a movement could find the values.
        if (konto == 0)
            continue;
        TSammelVorgabe v;
        v.Art = s.LMwst_Art_Nr();
        v.Nation = s.fNation_ID;
        const auto hf = hausfinanzamtDerNation.find(v.Nation);
        v.Hausfinanzamt = hf != hausfinanzamtDerNation.end() ? hf->second : 0;
        // The helper gets the same nation for the tax office and for the VAT, so the default
        // return detail is asked for the domestic case. Without a nation, or without a default,
        // UVADetail stays 0.
        if (TBaseNation* n = s.LNation()) {
            TLieferartHlp hlp;
            hlp.SetHausfinanzamt_Nation(n);
            hlp.SetMwst_Nation(n, false);
            if (TUVADetail* d = hlp.DefaultUVADetailFuerMWS(s.LSteuer_Art_Nr()))
                v.UVADetail = d->fID;
        }
        t.Vorgaben.emplace(konto, v);
    }
    return t;
}

} // namespace

// Visits all movements and applies three independent rules to each G/L account movement. The first
// and third exclude each other by booking type; the second can apply beside either and then works
// on the record as the first left it. The third does not test whether the data is already right,
// so a repeated run writes and counts those movements again.
TErgebnis VSTKorr()
{
    TErgebnis e;
    const std::vector<int32_t> alle = bewegungen([](TBaseKontoBewegung& kb) { kb.SetKeyID(0); }, 9, [](TBaseKontoBewegung&) { return true; });
    const TSammelTabellen sammel = sammelTabellen();
    WaitIndicator().Init(0, int64_t(alle.size()), QStringLiteral("RZL direkte VST Korr"));
    for (size_t i = 0; i < alle.size(); ++i) {
        WaitIndicator().InfoLazy(QString(), int64_t(i));
        TKontoBewegung kb;
        if (!lesen(kb, alle[i]) || kb.LKontoart_Nr() != kaSachkonto)
            continue;
        // A tax line booked against the transit account's return: its own side's main account.
        if (kb.LBuchungstyp_Nr() == btSteuer && kontonummer(kb.fUVA_Konto_ID) == QLatin1String("9999")) {
            TJournalZeile z;
            // The side is chosen by the movement's own fSollbuchung. haupt is reached through z,
            // which therefore stays in scope until its account id has been copied. If the line
            // cannot be read or has no main account on that side, the movement keeps its 9999.
            TBaseKontoBewegung* haupt = lesen(z, kb.fJouZeile_ID) ? (kb.fSollbuchung ? z.LSollKontoRec() : z.LHabenKontoRec()) : nullptr;
            if (haupt) {
                kb.fUVA_Konto_ID = haupt->fKonto_ID;
                RunInTransaction([&] { kb.GetPB()->NCCUpdate(); });
                ++e.Geaendert;
            }
        }
        // Output tax without a rate: the rate that gives its VAT.
        const Currency mwst = kb.LMwst_KB_Primaer(), netto = kb.LNetto_KB_Primaer();
        // Movements without VAT are left out, because a zero amount says nothing about the rate.
        if (kb.LMwst_Art_Nr() == maUmsatzsteuer && Currency(kb.fMwst_Prozent) == Currency() && mwst != Currency()) {
            const std::optional<Currency> satz = passenderSatz(netto, mwst);
            if (!satz) {
                // Reached when no rate fits and also when several do; either way nothing is
                // written.
                e.Hinweise << QStringLiteral("Bewegung %1 (Konto %2): Kein Steuersatz ergibt %3 Steuer auf %4; der Satz bleibt leer.")
                                  .arg(kb.fID)
                                  .arg(kontonummer(kb.fKonto_ID), mwst.ToString(2), netto.ToString(2));
            } else {
                // Movement and journal line get the rate in one transaction, so an error on the
                // second update cannot leave them with different rates.
                RunInTransaction([&] {
                    kb.fMwst_Prozent = *satz;
                    kb.GetPB()->NCCUpdate();
                    TJournalZeile z;
                    if (lesen(z, kb.fJouZeile_ID)) {
                        z.fMwst_Prozent = *satz;
                        z.GetPB()->NCCUpdate();
                    }
                });
                ++e.Geaendert;
            }
        }
        // A main line booked straight onto a VAT collective account takes that account's VAT
        // data, unless it is a payment to or from the tax office.
        const auto vorgabe = sammel.Vorgaben.find(kb.fKonto_ID);
        if (kb.LBuchungstyp_Nr() == btHaupt && vorgabe != sammel.Vorgaben.end()) {
            // Without a counter movement the tax-office test has nothing to look at, so the
            // movement stays as it is.
            const std::unique_ptr<TKontoBewegung> gegen = kb.ZeilenGegenKto();
            if (gegen && !(gegen->LKontoart_Nr() == kaSachkonto && sammel.Finanzamtskonten.count(gegen->fKonto_ID))) {
                const TSammelVorgabe& v = vorgabe->second;
                RunInTransaction([&] {
                    kb.SMwst_Art_Nr(v.Art);
                    kb.fMwst_Hausf_ID = v.Hausfinanzamt;
                    kb.fMwst_Nation_ID = v.Nation;
                    kb.fUVA_Detail_ID = v.UVADetail;
                    kb.fMwst_Bereich_ID = sammel.ErsterBereich;
                    // The collective account becomes its own VAT-return account.
                    kb.fUVA_Konto_ID = kb.fKonto_ID;
                    kb.GetPB()->NCCUpdate();
                });
                ++e.Geaendert;
            }
        }
    }
    return e;
}

TErgebnis AufRevChargeAendernVomKonto(const QString& ktonr, bool aktBJ)
{
    TErgebnis e;
    TKonto konto;
    konto.GetPB()->SetStatusFilter({4, 9});
    konto.SetKeyKtonr(ktonr);
    konto.GetPB()->Curr();
    // The number must belong to an existing G/L account; any other kind of account with that
    // number ends in the same hint and no movement is read.
    if (konto.GetPB()->status() != 0 || konto.LKontoart_Nr() != kaSachkonto) {
        e.Hinweise << QStringLiteral("Sachkonto %1 gibt es nicht.").arg(ktonr);
        return e;
    }
    const int32_t kontoID = konto.fID;
    // Looked up once for the run. A missing detail is no reason to stop here, as it matters only
    // for movements that need that very line.
    const int32_t vst15 = uvaDetail(maVorsteuer, 15), ust30 = uvaDetail(maUmsatzsteuer, 30), ust50 = uvaDetail(maUmsatzsteuer, 50);
    const std::vector<int32_t> alle = bewegungen([](TBaseKontoBewegung& kb) { kb.SetKeyID(0); }, 9, [](TBaseKontoBewegung&) { return true; });
    WaitIndicator().Init(0, int64_t(alle.size()), QStringLiteral("Reverse Charge %1").arg(ktonr));
    for (size_t i = 0; i < alle.size(); ++i) {
        WaitIndicator().InfoLazy(QString(), int64_t(i));
        TKontoBewegung kb;
        if (!lesen(kb, alle[i]) || kb.fKonto_ID != kontoID || !imJahr(kb, aktBJ) || kb.LBuchungstyp_Nr() != btHaupt)
            continue;
        // Separates the two cases: input tax is converted only with a counter VAT detail, output
        // tax only without one.
        const bool gegen = kb.fMitGegenUVADetail;
        // A return line the client's VAT table lacks would take the movement off its return:
        // such a movement stays as it is and is named.
        const auto fehlt = [&](TMwstart art, int code) {
            e.Hinweise << QStringLiteral("Bewegung %1 (Konto %2): Die UVA-Zeile A %3 %4 fehlt; die Bewegung bleibt unverändert.")
                              .arg(kb.fID)
                              .arg(ktonr, art == maVorsteuer ? QStringLiteral("Vorsteuer") : QStringLiteral("Umsatzsteuer"))
                              .arg(code);
        };
        // Input tax that carries an amount. Both checks for missing return lines come before the
        // transaction, so a movement is either converted with its VAT movements or not touched.
        if (kb.LMwst_Art_Nr() == maVorsteuer && kb.LMwst_KB_Inland() != Currency() && gegen) {
            if (vst15 == 0) {
                fehlt(maVorsteuer, 15);
                continue;
            }
            if (ust30 == 0) {
                TJournalZeile z;
                const std::unique_ptr<TBaseKontoBewegung> m = lesen(z, kb.fJouZeile_ID) ? steuerBewegung(z, !bool(kb.fSollbuchung)) : nullptr;
                if (m && Currency(m->fMwst_KB) != Currency()) {
                    fehlt(maUmsatzsteuer, 30);
                    continue;
                }
            }
            RunInTransaction([&] {
                kb.SLI_UID_Lieferart_Nr(llEmpfaenger);
                kb.fUVA_Detail_ID = vst15;
                kb.GetPB()->NCCUpdate();
                TJournalZeile z;
                if (!lesen(z, kb.fJouZeile_ID))
                    return;
                // The counter output tax on the other side, the input tax on this one.
                for (const auto& [soll, detail] : {std::pair {!bool(kb.fSollbuchung), ust30}, std::pair {bool(kb.fSollbuchung), vst15}}) {
                    std::unique_ptr<TBaseKontoBewegung> m = steuerBewegung(z, soll);
                    // Together with the check before the transaction this keeps an ust30 of 0 from
                    // being written: a counter side with an amount has then already been named in
                    // a hint.
                    if (!m || Currency(m->fMwst_KB) == Currency())
                        continue;
                    m->SLI_UID_Lieferart_Nr(llEmpfaenger);
                    m->fUVA_Detail_ID = detail;
                    m->GetPB()->NCCUpdate();
                }
            });
            ++e.Geaendert;
        } else if (kb.LMwst_Art_Nr() == maUmsatzsteuer && kb.LMwst_KB_Inland() == Currency() && !gegen) {
            if (ust50 == 0) {
                fehlt(maUmsatzsteuer, 50);
                continue;
            }
            // Only the main line changes; with no VAT on it, the VAT movements are not looked at.
            RunInTransaction([&] {
                kb.SKU_UID_Lieferart_Nr(lkReverseCharge);
                kb.fUVA_Detail_ID = ust50;
                kb.GetPB()->NCCUpdate();
            });
            ++e.Geaendert;
        }
    }
    return e;
}

TErgebnis NichtStbKorrVomKonto(bool aktBJ)
{
    TErgebnis e;
    // The accounts are collected before the first change, with their number kept for the progress
    // display.
    std::vector<std::pair<int32_t, QString>> konten;
    {
        TSachkonto s;
        s.GetPB()->SetStatusFilter({4, 9});
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
            if (s.LMwst_Art_Nr() == maKeine)
                if (TKonto* k = s.LKontoWoPB())
                    konten.emplace_back(k->fID, s.LKtonr().trimmed());
    }
    WaitIndicator().Init(0, int64_t(konten.size()), QStringLiteral("nichtStb Sachkonto Buchungen Korr"));
    for (size_t i = 0; i < konten.size(); ++i) {
        WaitIndicator().InfoLazy(konten[i].second, int64_t(i));
        const int32_t kontoID = konten[i].first;
        // The key with the account id and otherwise empty parts marks the start of the account's
        // movements, and the walk stops at the next account.
        const std::vector<int32_t> ids = bewegungen([&](TBaseKontoBewegung& kb) { kb.SetKeyKonto(kontoID, TDateTime(), QString(), 0, 0); }, 9,
                                                    [&](TBaseKontoBewegung& kb) { return kb.fKonto_ID == kontoID; });
        for (int32_t id : ids) {
            TKontoBewegung kb;
            // A movement with a real VAT amount is left alone even though its account is set to no
            // VAT; only a VAT type without an amount is cleared.
            if (!lesen(kb, id) || !imJahr(kb, aktBJ) || kb.LBuchungstyp_Nr() != btHaupt || kb.LMwst_Art_Nr() == maKeine
                || kb.LMwst_KB_Inland() != Currency())
                continue;
            RunInTransaction([&] {
                kb.fMwst_Hausf_ID = 0;
                kb.fUVA_Konto_ID = 0;
                kb.fMwst_Bereich_ID = 0;
                kb.SMwst_Art_Nr(maKeine);
                kb.GetPB()->NCCUpdate();
                TJournalZeile z;
                if (!lesen(z, kb.fJouZeile_ID))
                    return;
                // The empty VAT movements of the other side (where it has one) and of this one.
                std::vector<bool> seiten;
                // For a main line on the credit side with a counter detail the order is debit,
                // then credit; without one only the credit side is visited.
                if (kb.fMitGegenUVADetail)
                    seiten.push_back(!bool(kb.fSollbuchung));
                seiten.push_back(bool(kb.fSollbuchung));
                for (bool soll : seiten) {
                    std::unique_ptr<TBaseKontoBewegung> m = steuerBewegung(z, soll);
                    // The amount is tested again on each VAT movement, so one that carries VAT is
                    // never removed.
                    if (m && Currency(m->fMwst_KB) == Currency())
                        m->GetPB()->Remove();
                }
            });
            ++e.Geaendert;
        }
    }
    return e;
}

} // namespace SteuerKorrekturen
