/*
 * Walks the journal lines and account movements of the open client and brings their VAT fields
 * back in line with lines, masters and VAT-return details. A typical tool gathers ids first, then
 * reads a movement again by its id, tests it, changes it and writes it with schreiben. The helpers
 * in the unnamed namespace do the index walks and lookups. No state is kept between tools, but
 * their results meet in the data: several move the VAT-return account from the main to the tax
 * movement, and UIDPeriodeKorrigieren derives from the period that MwstPeriodeImFalschenBJ sets.
 * Installieren binds the tools to command names.
 */
#include "InternMwst.h"

#include "app/kore/KoreBuchung.h"
#include "app/servicetools/InternHilfen.h"
#include "datamodel/records/DMandantKlOP.h"
#include "app/settlement/OPAusgleichHilfen.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/services/FSTDWaitLog.h"
#include "app/services/ProtokollBroadcast.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"

#include "base/records/SSMkAccEngine.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDate>

#include <algorithm>
#include <cmath>

#include <functional>
#include <optional>
#include <vector>

namespace InternMwst {

using namespace InternHilfen;

namespace {

// Under the logging wait window a tool shows its progress through the program's wait indication,
// which drives that same window.

// The account movements of a journal line, or of a journal header.
std::vector<int32_t> zeilenBewegungen(int32_t zeileID)
{
    // The ids are gathered completely before a caller changes a row, so a write cannot shift the
    // index under the running walk. The loop ends at the first row of another line or at a
    // non-zero status; a line without movements gives an empty vector.
    std::vector<int32_t> ids;
    TBaseKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyRJournal_Zeile(zeileID);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouZeile_ID == zeileID; b.GetPB()->Next())
        ids.push_back(int32_t(b.fID));
    return ids;
}

// The same walk over the header index, so the movements of the header's different lines come back
// in one list. MwstPeriodeImFalschenBJ needs this, because it treats a journal header as one unit.
std::vector<int32_t> kopfBewegungen(int32_t kopfID)
{
    std::vector<int32_t> ids;
    TBaseKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyRJournal_Header(kopfID);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouHead_ID == kopfID; b.GetPB()->Next())
        ids.push_back(int32_t(b.fID));
    return ids;
}

// The main movement of one side of a line; none when the line has none.
std::unique_ptr<TKontoBewegung> hauptBewegung(int32_t zeileID, bool soll)
{
    // Every candidate is read anew as a full TKontoBewegung, since the callers change and write
    // what they get. If a side has more than one main movement, the first in index order is
    // returned.
    for (const int32_t id : zeilenBewegungen(zeileID)) {
        auto kb = std::make_unique<TKontoBewegung>();
        if (LiesID(*kb, id) && kb->LBuchungstyp_Nr() == btHaupt && bool(kb->fSollbuchung) == soll)
            return kb;
    }
    return nullptr;
}

// Whether the line has a main or tax movement on that side.
bool hatSeite(int32_t zeileID, bool soll)
{
    // A movement on a personal account does not count here: a line whose other side holds just the
    // customer or supplier gives false for that side.
    for (const int32_t id : zeilenBewegungen(zeileID)) {
        TBaseKontoBewegung kb;
        if (LiesID(kb, id) && bool(kb.fSollbuchung) == soll
            && (kb.LBuchungstyp_Nr() == btHaupt || kb.LBuchungstyp_Nr() == btSteuer))
            return true;
    }
    return false;
}

// A VAT-return detail by nation code, tax kind and code; 0 for none.
int32_t uvaDetail(const QString& nation, TMwstart art, int32_t code)
{
    // No walk follows the key: either a row exists for these three parts or the answer is 0. The
    // callers turn 0 into an exception at the point where a movement really needs the detail, so a
    // missing detail does not stop a run that has no use for it.
    TBaseUVADetail d;
    d.GetPB()->SetStatusFilter({4, 9});
    d.SetKeyCode(nation, art, code);
    d.GetPB()->Curr();
    return d.GetPB()->status() == 0 ? int32_t(d.fID) : 0;
}

// The VAT kind of a VAT-return detail. An id without a row, such as the 0 of a movement that has
// no detail, gives -1 instead of a kind, so callers can compare the result directly without
// testing the id first.
TSteuerkontoart detailArt(int32_t detailID)
{
    TBaseUVADetail d;
    return LiesID(d, detailID) ? d.LSteuer_Art_Nr() : TSteuerkontoart(-1);
}

// The account row of the G/L account of a movement's VAT collective account; 0 for none.
int32_t sammelKonto(TKontoBewegung& kb)
{
    // The cache is dropped first, so the collective account is looked up from the fields as they
    // stand now. MwstProzentAusBetrag and US5BeiVorsteuer change the detail in memory just before
    // they call this, and would otherwise risk an account found for the old detail.
    kb.ClearCache();
    auto s = kb.LMwst_Sammelkonto();
    return s ? OPKontoVonSach(s->fSachkonto_ID) : 0;
}

// The G/L master of an account row; false for none.
bool sachkontoVon(int32_t kontoID, TBaseSachkonto& sk)
{
    // The way goes from the account row to its G/L id and from there to the master. The tests run
    // in this order and stop at the first miss, so sk holds nothing usable after a false result.
    TBaseKonto k;
    return kontoLies(k, kontoID) && k.fSachkonto_ID != 0 && LiesID(sk, k.fSachkonto_ID);
}

// The VAT period of a date as year * 100 + month: 15 March 2024 gives 2024 * 100 + 3 = 202403.
// UIDPeriodeZu takes the same form apart again.
int32_t periodeVon(TDateTime datum)
{
    const QDate d = datum.ToDate();
    return d.year() * 100 + d.month();
}

// Scales the count to the 0 to 10000 range that the tools pass to Init: row 50 of 200 gives 2500.
// The product is formed in 64 bits, as 300000 rows * 10000 would no longer fit in 32. A total of 0
// is skipped because it would be divided by.
void fortschritt(int64_t n, int64_t gesamt)
{
    if (gesamt > 0)
        WaitIndicator().Info(int32_t(n * 10000 / gesamt), QStringLiteral("Bitte Warten..."));
}

// The rates that MwstProzentAusBetrag accepts. The computed rate must equal one of them exactly,
// so a rate missing here is logged as not changed and its line stays as it is.
const Currency bekannteSaetze[] = {Currency(10), Currency(15), Currency(16), Currency(20)};

} // namespace

// The integer division rounds the month down to its quarter: 202405 gives (5 - 1) / 3 * 3 + 1 = 4,
// so 202404, and 202412 gives 202410. A value without a month part, such as 0, comes back
// unchanged.
int32_t UIDPeriodeZu(int32_t mwstPeriode)
{
    const int32_t jahr = mwstPeriode / 100, monat = mwstPeriode % 100;
    return monat < 1 ? mwstPeriode : jahr * 100 + (monat - 1) / 3 * 3 + 1;
}

// Handles each line in two passes. The first clears VAT fields on personal movements and on main
// movements of accounts without a tax kind; the second takes the VAT-return account off main
// movements that have a tax movement. The account is not copied over here:
// HauptUndSteuerbuchungInUVA does that from the main movement, so it finds nothing left to copy
// once this tool has run.
void UVAKontoBereinigen()
{
    TWaitScope warten;
    for (const int32_t zeileID : AlleIDs<TBaseJournalZeile>()) {
        for (const int32_t id : zeilenBewegungen(zeileID)) {
            TKontoBewegung kb;
            if (!LiesID(kb, id))
                continue;
            bool geaendert = false;
            if (kb.LBuchungstyp_Nr() == btPersonen && kb.fUVA_Konto_ID != 0) {
                kb.fUVA_Konto_ID = 0;
                geaendert = true;
            } else if (kb.LBuchungstyp_Nr() == btHaupt && kb.LKontoart_Nr() == kaSachkonto
                       && detailArt(kb.fUVA_Detail_ID) == suSteuerfrei) {
                // An exempt detail alone is no reason to clear anything. The G/L account's master
                // must also have no tax kind; with a tax kind in the master, the movement keeps
                // its exempt detail.
                TBaseSachkonto sk;
                if (sachkontoVon(kb.fKonto_ID, sk) && sk.LMwst_Art_Nr() == maKeine) {
                    kb.SMwst_Art_Nr(maKeine);
                    kb.fMwst_Hausf_ID = 0;
                    kb.fUVA_Detail_ID = 0;
                    geaendert = true;
                }
            }
            if (geaendert)
                schreiben(kb);
        }
        // hauptBewegung reads the rows again, so this pass sees what the first one wrote. Without
        // a tax movement the main one keeps its VAT-return account, since no other movement of the
        // pair could carry it.
        for (const bool soll : {true, false}) {
            auto haupt = hauptBewegung(zeileID, soll);
            if (!haupt || haupt->fUVA_Konto_ID == 0 || !haupt->SucheMwstKto())
                continue;
            haupt->fUVA_Konto_ID = 0;
            schreiben(*haupt);
        }
    }
}

// Takes lines with a rate of 0 whose main movement nevertheless carries VAT, and works the rate
// out from the amounts: 20.00 VAT on 100.00 net gives 20. If that movement also points to an
// exempt detail although its tax kind is output VAT, the detail is switched and a tax movement is
// found or created.
void MwstProzentAusBetrag()
{
    FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("MwstProzent ändern bei buchungen mit mwst_betrag <> 0"), [] {
        TWaitScope warten;
        // Looked up once for the whole run. A result of 0 is accepted here and raises an exception
        // further down, when the first movement has to be switched to this detail.
        const int32_t ustDetail = uvaDetail(QStringLiteral("A"), maUmsatzsteuer, 1);
        const std::vector<int32_t> zeilen = AlleIDs<TBaseJournalZeile>([](TBaseJournalZeile& z) { return Currency(z.fMwst_Prozent) == Currency(); });
        WaitIndicator().Init(0, 10000, QStringLiteral("Bitte Warten..."));
        int64_t n = 0;
        for (const int32_t zeileID : zeilen) {
            fortschritt(++n, int64_t(zeilen.size()));
            // One transaction spans a journal line with both its sides, so the rate, the main
            // movement and the tax movement of a line are written together. Lines finished before
            // an exception had transactions of their own.
            RunInTransaction([&] {
                for (const bool soll : {true, false}) {
                    auto haupt = hauptBewegung(zeileID, soll);
                    if (!haupt || haupt->LKontoart_Nr() != kaSachkonto)
                        continue;
                    const TbetragRec* mwst = haupt->LMwst_Betrag();
                    const TbetragRec* netto = haupt->LNetto_Betrag();
                    // A net amount of 0 has to be sorted out before the division below. The
                    // pointers are tested first because either amount can be absent.
                    if (!mwst || !netto || mwst->CompareAllZero() || netto->LBetragPrimaer() == Currency())
                        continue;
                    // Small amounts can miss a known rate through rounding: 3.33 on 16.67 gives
                    // about 19.98, not 20. Such a line goes to the log as not changed instead of
                    // being rounded to the nearest rate.
                    const Currency satz = Currency::FromDouble(mwst->LBetragPrimaer().ToDouble() / netto->LBetragPrimaer().ToDouble() * 100.0);
                    const QString text = kopfText(haupt->fJouHead_ID) + u' ' + haupt->IdText();
                    if (std::find(std::begin(bekannteSaetze), std::end(bekannteSaetze), satz) == std::end(bekannteSaetze)) {
                        ProtokollLogMeldung(QStringLiteral("NICHT geändert:") + text, 5);
                        continue;
                    }
                    ProtokollLogMeldung(QStringLiteral("geändert:") + text, 5);
                    TJournalZeile zeile;
                    if (!LiesID(zeile, zeileID))
                        continue;
                    zeile.fMwst_Prozent = satz;
                    schreiben(zeile);
                    zeile.ClearCache();
                    // The movement is read again, because haupt still holds the state from before
                    // the line was written. The changes below go into this fresh copy, which is
                    // written once at the end.
                    auto main = hauptBewegung(zeileID, soll);
                    if (!main || detailArt(main->fUVA_Detail_ID) != suSteuerfrei || main->LMwst_Art_Nr() != maUmsatzsteuer)
                        continue;
                    if (ustDetail == 0)
                        throw Exception(QStringLiteral("uva-detail für Umsatzsteuer nicht gefunden!"));
                    main->fUVA_Detail_ID = ustDetail;
                    if (auto steuer = main->SucheMwstKto()) {
                        steuer->fUVA_Detail_ID = ustDetail;
                        schreiben(*steuer);
                    } else {
                        // The detail was set on main before this call, and the collective account
                        // is looked up with it. Turning the two steps round would search with the
                        // exempt detail.
                        const int32_t konto = sammelKonto(*main);
                        if (konto == 0)
                            throw Exception(QStringLiteral("Kein MwSt-Sammelkonto für ") + text);
                        TKontoBewegung neu;
                        neu.Init();
                        // The new tax movement starts as a copy of the main one, so line, header,
                        // side and dates agree. After the copy the id must be reset, or the new
                        // row would carry the id of the main movement; type, amount type and
                        // account are then set to those of a tax movement.
                        main->AssignTo(&neu);
                        neu.fID = 0;
                        neu.SBuchungstyp_Nr(btSteuer);
                        neu.SBetragstyp_Nr(btMwst);
                        neu.fKonto_ID = konto;
                        neu.fUVA_Konto_ID = main->fKonto_ID;
                        neu.GetPB()->Insert();
                        // This row is inserted directly and not through schreiben, so Kore is told
                        // of it here.
                        Kore::Geschrieben(neu, text);
                        // The new tax movement now names the main account as its VAT-return
                        // account. The main movement gives up its own entry, so the pair does not
                        // carry it twice.
                        main->fUVA_Konto_ID = 0;
                    }
                    schreiben(*main);
                }
            });
        }
    });
}

void SteuerfreiOhneMwst()
{
    TWaitScope warten;
    const std::vector<int32_t> ids = AlleIDs<TBaseKontoBewegung>([](TBaseKontoBewegung& kb) {
        return kb.LKontoart_Nr() == kaSachkonto && kb.LBuchungstyp_Nr() == btHaupt && kb.fUVA_Detail_ID != 0;
    });
    for (const int32_t id : ids) {
        TKontoBewegung kb;
        if (!LiesID(kb, id) || detailArt(kb.fUVA_Detail_ID) != suSteuerfrei || !kb.LMwst_Betrag() || kb.LMwst_Betrag()->CompareAllZero())
            continue;
        kb.SBetragstyp_Nr(btBrutto);
        schreiben(kb);
        TJournalZeile zeile;
        if (LiesID(zeile, kb.fJouZeile_ID)) {
            zeile.fMwst_Prozent = Currency();
            schreiben(zeile);
        }
    }
}

// Replaces the VAT id stored in customer movements by the one in the customer's master. The way
// goes from the movement to its account, to the customer by address id, and to the VAT id row the
// customer names; a movement is skipped if a step finds nothing.
void UIDNRAusStamm()
{
    TWaitScope warten;
    const std::vector<int32_t> ids = AlleIDs<TBaseKontoBewegung>(
        [](TBaseKontoBewegung& kb) { return kb.LKontoart_Nr() == kaKundenkonto && kb.LKU_UID_Lieferart_Nr() != lkOhne; });
    for (const int32_t id : ids) {
        TKontoBewegung kb;
        TBaseKonto konto;
        if (!LiesID(kb, id) || !kontoLies(konto, kb.fKonto_ID) || konto.fKunde_Adresse_ID == 0)
            continue;
        TBaseKunde kunde;
        kunde.GetPB()->SetStatusFilter({4, 9});
        kunde.SetKeyAdresseID(konto.fKunde_Adresse_ID);
        kunde.GetPB()->Curr();
        TBaseAdresseUIDNR uid;
        if (kunde.GetPB()->status() != 0 || !LiesID(uid, kunde.fAdresse_UIDNR_ID))
            continue;
        // Equal ids are left alone, so a second run writes nothing for movements that are already
        // right.
        if (kb.LUIDNR() == uid.LUID_Nummer())
            continue;
        kb.SUIDNR(uid.LUID_Nummer());
        RunInTransaction([&] { schreiben(kb); });
    }
}

// Looks for journal lines whose VAT payment date lies outside the fiscal year of their header, and
// sets the VAT period of that header's movements from the dates. A date of 10 January 2024 under a
// header of 2023 gives 202401. UIDPeriodeKorrigieren derives the EU sales-list period from this
// value, so it belongs after this tool.
void MwstPeriodeImFalschenBJ()
{
    FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("Mwstperiode wird korrigiert..."), [] {
        TWaitScope warten;
        const std::vector<int32_t> zeilen = AlleIDs<TBaseJournalZeile>();
        WaitIndicator().Init(0, 10000, QStringLiteral("Bitte Warten..."));
        std::vector<int32_t> koepfe;
        int64_t n = 0;
        for (const int32_t zeileID : zeilen) {
            fortschritt(++n, int64_t(zeilen.size()));
            TBaseJournalZeile z;
            TBaseJournalHeader h;
            TBaseBuchungsjahr bj;
            // A line without a VAT payment date names no period to move to.
            if (!LiesID(z, zeileID) || z.LUST_Entrichtdatum().Value() == 0 || !LiesID(h, z.fJouHead_ID)
                || !LiesID(bj, h.fBuchungsjahr_ID) || imJahr(bj, z.LUST_Entrichtdatum()))
                continue;
            // Several lines of one header can lie outside the year. The header is handled at its
            // first such line, which already covers the movements of the others.
            if (std::find(koepfe.begin(), koepfe.end(), int32_t(h.fID)) != koepfe.end())
                continue;
            koepfe.push_back(int32_t(h.fID));
            for (const int32_t id : kopfBewegungen(h.fID)) {
                TKontoBewegung kb;
                TBaseJournalZeile eigene;
                // Each movement takes the date of its own line, not that of the line that led to
                // the header. Movements of lines without a payment date keep their period.
                if (!LiesID(kb, id) || !LiesID(eigene, kb.fJouZeile_ID) || eigene.LUST_Entrichtdatum().Value() == 0)
                    continue;
                const int32_t periode = periodeVon(eigene.LUST_Entrichtdatum());
                if (kb.fMwst_Periode == periode)
                    continue;
                kb.fMwst_Periode = periode;
                RunInTransaction([&] { schreiben(kb); });
                ProtokollLogMeldung(kopfText(h.fID) + u' ' + kb.IdText(), 5);
            }
        }
    });
}

// Moves G/L movements from an acquisition detail to an output VAT detail when the other side of
// their line has neither a main nor a tax movement. With such a movement opposite, the acquisition
// detail stays.
void UEOhneVEBeiSplit()
{
    FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("Korrekturprogramm "), [] {
        TWaitScope warten;
        for (const int32_t ue : AlleIDs<TBaseUVADetail>([](TBaseUVADetail& d) { return d.LSteuer_Art_Nr() == suErwerb; })) {
            TBaseUVADetail d7;
            if (!LiesID(d7, ue))
                continue;
            // The replacement is the first output VAT detail in code order with the same nation
            // and tax kind. If there is none, the run ends with an exception, even if no movement
            // uses the acquisition detail.
            int32_t ust = 0;
            TBaseUVADetail d;
            d.GetPB()->SetStatusFilter({4, 9});
            d.SetKeyCode(d7.LNation_Code(), d7.LMwst_Art_Nr(), 0);
            for (d.GetPB()->Get(9);
                 d.GetPB()->status() == 0 && d.LNation_Code() == d7.LNation_Code() && d.LMwst_Art_Nr() == d7.LMwst_Art_Nr();
                 d.GetPB()->Next())
                if (d.LSteuer_Art_Nr() == suUmsatzsteuer) {
                    ust = int32_t(d.fID);
                    break;
                }
            if (ust == 0)
                throw Exception(QStringLiteral("uva-detail für Umsatzsteuer nicht gefunden!"));
            // The walk uses the index on the very field that the loop below changes. Changing rows
            // during the walk would take them out of the range being read, so the ids are
            // collected first.
            std::vector<int32_t> ids;
            TBaseKontoBewegung b;
            b.GetPB()->SetStatusFilter({4, 9});
            b.SetKeyRUVA_Detail(ue);
            for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fUVA_Detail_ID == ue; b.GetPB()->Next())
                if (b.LKontoart_Nr() == kaSachkonto)
                    ids.push_back(int32_t(b.fID));
            for (const int32_t id : ids) {
                TKontoBewegung kb;
                if (!LiesID(kb, id) || hatSeite(kb.fJouZeile_ID, !bool(kb.fSollbuchung)))
                    continue;
                std::unique_ptr<TKontoBewegung> steuer;
                RunInTransaction([&] {
                    kb.fUVA_Detail_ID = ust;
                    schreiben(kb, true);
                    steuer = kb.SucheMwstKto();
                });
                // The list is not limited to main movements, so kb can itself be the tax movement.
                // The id test avoids writing the same row a second time from another copy.
                if (steuer && steuer->fID != kb.fID) {
                    steuer->fUVA_Detail_ID = ust;
                    schreiben(*steuer);
                }
            }
        }
    });
}

// Leaves the VAT-return account on the tax movement when both it and the main movement carry one,
// or when just the main one does. Main movements without a tax movement are not touched.
void HauptUndSteuerbuchungInUVA()
{
    FSTDWaitLog::MitProtokollAusfuehren(QString(), [] {
        TWaitScope warten;
        const std::vector<int32_t> ids = AlleIDs<TBaseKontoBewegung>(
            [](TBaseKontoBewegung& kb) { return kb.LBuchungstyp_Nr() == btHaupt && Currency(kb.fMwst_Prozent) != Currency(); });
        WaitIndicator().Init(0, 10000, QStringLiteral("Bitte Warten..."));
        int64_t n = 0;
        for (const int32_t id : ids) {
            fortschritt(++n, int64_t(ids.size()));
            TKontoBewegung kb;
            if (!LiesID(kb, id))
                continue;
            auto steuer = kb.SucheMwstKto();
            if (!steuer || kb.fUVA_Konto_ID == 0)
                continue;
            // An account already set on the tax movement wins over the one on the main movement.
            // The tax movement is written before the main one is cleared: if the run stops in
            // between, both carry the account and the next run finishes the work, whereas the
            // other order could lose it.
            if (steuer->fUVA_Konto_ID == 0) {
                steuer->fUVA_Konto_ID = kb.fUVA_Konto_ID;
                schreiben(*steuer);
                ProtokollLogMeldung(kopfText(kb.fJouHead_ID), 6);
            }
            kb.fUVA_Konto_ID = 0;
            schreiben(kb, true);
            ProtokollLogMeldung(kopfText(kb.fJouHead_ID) + u' ' + kb.IdText(), 5);
        }
    });
}

// Moves tax movements of the current fiscal year to the collective account that their VAT data
// lead to now. Reading and writing are separate phases: pairs of movement id and new account are
// gathered first and applied afterwards.
void MwstSammelkontoAktualisieren()
{
    FSTDWaitLog::MitProtokollAusfuehren(QStringLiteral("..."), [] {
        TWaitScope warten;
        if (!AktBuchungsJahr)
            return;
        // What is to change is read in one snapshot: the corrections see one state of the books.
        std::vector<std::pair<int32_t, int32_t>> neu;
        imSnapshot(true, [&] {
            for (const int32_t id : AlleIDs<TBaseKontoBewegung>([](TBaseKontoBewegung& kb) {
                     return kb.LBuchungstyp_Nr() == btSteuer && kb.fUVA_Detail_ID != 0 && imJahr(*AktBuchungsJahr, kb.LBelegdatum());
                 })) {
                TKontoBewegung kb;
                if (!LiesID(kb, id))
                    continue;
                // A movement for which no collective account is found keeps its account; 0 is
                // never written as one. Movements already on the right account do not enter the
                // list.
                const int32_t konto = sammelKonto(kb);
                if (konto != 0 && konto != kb.fKonto_ID)
                    neu.emplace_back(id, konto);
            }
        });
        for (const auto& [id, konto] : neu) {
            TKontoBewegung kb;
            if (!LiesID(kb, id))
                continue;
            kb.fKonto_ID = konto;
            schreiben(kb);
            ProtokollLogMeldung(kopfText(kb.fJouHead_ID) + u' ' + kb.IdText(), 6);
        }
    });
}

// Turns movements with an exempt detail into input VAT when the master of their G/L account says
// input VAT. Tax kind and detail change together, and a tax movement also goes to the matching
// collective account.
void US5BeiVorsteuer()
{
    TWaitScope warten;
    // The input-VAT detail is looked up only once a movement needs it.
    std::optional<int32_t> vorsteuer;
    const auto vorsteuerDetail = [&vorsteuer] {
        // The optional has three states: empty means not searched yet, 0 means searched without
        // success, and another value is the detail's id. Without the 0 state, a failed search
        // could not be told from one still to be done.
        if (!vorsteuer) {
            vorsteuer = 0;
            TBaseUVADetail d;
            d.GetPB()->SetStatusFilter({4, 9});
            d.SetKeyCode(QString(), maKeine, 0);
            // The loop tests neither nation nor tax kind, so the first input VAT detail in key
            // order is used for every movement of the run.
            for (d.GetPB()->Get(9); d.GetPB()->status() == 0; d.GetPB()->Next())
                if (d.LSteuer_Art_Nr() == svVorsteuer) {
                    vorsteuer = int32_t(d.fID);
                    break;
                }
        }
        if (*vorsteuer == 0)
            throw Exception(QStringLiteral("Es ist kein UVA-Detail für Vorsteuer vorhanden!"));
        return *vorsteuer;
    };
    for (const int32_t frei : AlleIDs<TBaseUVADetail>([](TBaseUVADetail& d) { return d.LSteuer_Art_Nr() == suSteuerfrei; })) {
        std::vector<int32_t> ids;
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyRUVA_Detail(frei);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fUVA_Detail_ID == frei; b.GetPB()->Next())
            if (b.LKontoart_Nr() == kaSachkonto)
                ids.push_back(int32_t(b.fID));
        for (const int32_t id : ids) {
            TKontoBewegung kb;
            TBaseSachkonto sk;
            if (!LiesID(kb, id) || !sachkontoVon(kb.fKonto_ID, sk) || sk.LMwst_Art_Nr() != maVorsteuer)
                continue;
            kb.SMwst_Art_Nr(maVorsteuer);
            kb.fUVA_Detail_ID = vorsteuerDetail();
            // Tax kind and detail are already set at this point, and sammelKonto works from them.
            // If no collective account is found, the movement stays on its present account.
            if (kb.LBuchungstyp_Nr() == btSteuer)
                if (const int32_t konto = sammelKonto(kb))
                    kb.fKonto_ID = konto;
            RunInTransaction([&] { schreiben(kb); });
        }
    }
}

// Starts from tax offices that have an interim VAT account and visits the movements on it. The
// counter movement in the line receives the VAT data for the return, and the interim movement
// gives up its VAT-return account.
void VereinnahmtesEntgeltNichtAufUVA()
{
    FSTDWaitLog::MitProtokollAusfuehren(QString(), [] {
        TWaitScope warten;
        for (const int32_t hfID : AlleIDs<TBaseHausfinanzamt>([](TBaseHausfinanzamt& h) { return h.fUST_Zwischenkonto_ID != 0; })) {
            TBaseHausfinanzamt hf;
            if (!LiesID(hf, hfID))
                continue;
            const QString code = hf.LNation_Code().trimmed();
            const int32_t detail = uvaDetail(code, maUmsatzsteuer, 1);
            const int32_t zwischen = OPKontoVonSach(hf.fUST_Zwischenkonto_ID);
            if (zwischen == 0)
                continue;
            // The ids are collected before anything is written, because the loop below changes
            // movements of the same table while this walk would still be running.
            std::vector<int32_t> ids;
            TBaseKontoBewegung b;
            b.GetPB()->SetStatusFilter({4, 9});
            b.SetKeyKonto(zwischen, TDateTime(), QString(), 0, 0);
            for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fKonto_ID == zwischen; b.GetPB()->Next())
                ids.push_back(int32_t(b.fID));
            for (const int32_t id : ids) {
                TKontoBewegung kb;
                if (!LiesID(kb, id))
                    continue;
                auto gegen = kb.ZeilenGegenKto();
                if (!gegen)
                    continue;
                // A counter movement that has both a tax kind and a VAT-return account is left as
                // it is. Otherwise it is read again as g, so that the write goes through a record
                // of its own.
                if (gegen->LMwst_Art_Nr() == maKeine || gegen->fUVA_Konto_ID == 0) {
                    TKontoBewegung g;
                    if (!LiesID(g, gegen->fID))
                        continue;
                    if (detail == 0)
                        throw Exception(QStringLiteral("uva-detail für Umsatzsteuer nicht gefunden!"));
                    g.fUVA_Detail_ID = detail;
                    // tax kind and VAT area as the G/L account's master gives them
                    TBaseSachkonto sk;
                    if (sachkontoVon(g.fKonto_ID, sk)) {
                        g.fMwst_Art_ID = sk.fMwst_Art_ID;
                        g.fMwst_Bereich_ID = sk.fMwst_Bereich_ID;
                    }
                    g.fMwst_Hausf_ID = hfID;
                    g.fUVA_Konto_ID = zwischen;
                    schreiben(g);
                    ProtokollLogMeldung(kopfText(g.fJouHead_ID), 6);
                }
                // This test applies whether or not the counter movement had to be changed. The
                // interim movement is read again before its account is cleared, so the write
                // starts from the row as stored now.
                if (kb.fUVA_Konto_ID != 0) {
                    TKontoBewegung z;
                    if (LiesID(z, id)) {
                        z.fUVA_Konto_ID = 0;
                        schreiben(z);
                    }
                }
            }
        }
    });
}

// Sets the EU sales-list period of movements from their VAT period wherever the two disagree: VAT
// period 202405 with a list period of 202405 becomes 202404. Movements without a VAT period are
// left out, as there is nothing to derive from.
void UIDPeriodeKorrigieren()
{
    FSTDWaitLog::MitProtokollAusfuehren(QString(), [] {
        TWaitScope warten;
        const std::vector<int32_t> ids = AlleIDs<TBaseKontoBewegung>(
            [](TBaseKontoBewegung& kb) { return kb.fMwst_Periode != 0 && kb.fUID_Periode != UIDPeriodeZu(kb.fMwst_Periode); });
        for (const int32_t id : ids) {
            TKontoBewegung kb;
            if (!LiesID(kb, id))
                continue;
            kb.fUID_Periode = UIDPeriodeZu(kb.fMwst_Periode);
            schreiben(kb);
        }
    });
}

void Mwst80Auf77()
{
    TWaitScope warten;
    if (!AktBuchungsJahr)
        return;
    const int32_t jahr = int32_t(AktBuchungsJahr->fID);
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    h.SetKeyBuchungsjahrIDJournalartBelegartIDID(jahr, jaFibu, 0, 0);
    for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && h.fBuchungsjahr_ID == jahr && h.LJournalart_Nr() == jaFibu; h.GetPB()->Next()) {
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        z.SetKeyRJournal_Header(h.fID);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == h.fID; z.GetPB()->Next())
            if (Currency(z.fMwst_Prozent) == Currency::FromRaw(80000))
                zeilenBewegungen(z.fID);
    }
}

void Installieren()
{
    auto& befehle = FMainFibuModulBefehle();
    const std::pair<const char*, void (*)()> tools[] = {
        {"miUVAKontoBereinigen", UVAKontoBereinigen},
        {"miMwstBetragNettoProzent", MwstProzentAusBetrag},
        {"miSteuerfrei0Prozent", SteuerfreiOhneMwst},
        {"miUIDNRausStamm", UIDNRAusStamm},
        {"miMwstPeriodeimfalschenBJ", MwstPeriodeImFalschenBJ},
        {"miUEohneVEbeiSplit", UEOhneVEBeiSplit},
        {"miHauptundSteuerbuchunginUVA", HauptUndSteuerbuchungInUVA},
        {"miUpdateMwstSammelkonto", MwstSammelkontoAktualisieren},
        {"mius5beiVorsteuer", US5BeiVorsteuer},
        {"miVereinnahmtesEntgeltnichtaufUVA", VereinnahmtesEntgeltNichtAufUVA},
        {"mikorrigiereUIDPeriode", UIDPeriodeKorrigieren},
        {"miMwst80auf77", Mwst80Auf77},
    };
    // The function pointer is captured by value, because the commands run long after this function
    // and its local table are gone. The main window passed to a command is not needed by the
    // tools.
    for (const auto& [name, tool] : tools)
        befehle.insert(QString::fromLatin1(name), [tool](TfmMainFibu*) { tool(); });
}

} // namespace InternMwst
