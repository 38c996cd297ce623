/*
 * Carries account balances from one fiscal year into the automatic opening balance of the next,
 * and also keeps the year change stamps, the balance cache and the monthly cost balances up to
 * date. EBUpdate() hands a changed balance row to EBUpdateImJahr(), which stamps the year and lets
 * EBUpdLauf write the following year's row; that row goes back into EBUpdate(), so the chain runs
 * year by year until there is no later year or an opening balance is not automatic. Cache marking
 * inserts placeholders and collects index lines in one shared list, which a transaction listener
 * writes before the commit or drops on an abort. Cost movements are split by KoreSaldoVerteilen()
 * into rows supplied and saved by its callbacks. Cache index entries and cost balance changes
 * require an open transaction.
 */
#include "datamodel/posting/EBUpd.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungCache.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlKoreMonat.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlSaldoCache.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/BaseRecords.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccNotify.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/ThreadObjekt.h"

#include <QtCore/QDate>
#include <QtCore/QtEndian>

#include <memory>
#include <optional>
#include <vector>
#include <algorithm>

namespace {

// ---------------------------------------------------------------- fiscal years

using EBUpdJahrPtr = std::unique_ptr<TBaseBuchungsjahr>;

// Hands ownership of the record to the caller. Null stands for a year that could not be read, so
// the result has to be tested before use.
EBUpdJahrPtr EBUpdJahr(int32_t id)
{
    auto bj = std::make_unique<TBaseBuchungsjahr>();
    bj->GetPB()->SetStatusFilter({4});
    bj->SetKeyID(id);
    bj->GetPB()->Curr();
    if (bj->GetPB()->status() != 0)
        return nullptr;
    return bj;
}

// The fiscal year after bj (the nearest later end date), or none.
EBUpdJahrPtr EBUpdFolgejahr(TBaseBuchungsjahr& bj)
{
    auto j = std::make_unique<TBaseBuchungsjahr>();
    j->GetPB()->SetStatusFilter({4, 9});
    // Positions on bj's own end date and then steps back one record. The key has to run from late
    // to early dates for this to reach the next year. For the latest year Prev() finds nothing and
    // the result is null.
    j->SetKeyBuchungsjahr(bj.LBis_Datum());
    j->GetPB()->Curr();
    if (j->GetPB()->status() != 0)
        return nullptr;
    j->GetPB()->Prev();
    if (j->GetPB()->status() != 0)
        return nullptr;
    return j;
}

// ---------------------------------------------------------------- year-balance rows

// The row (year, account, foreign currency) read into rec; false when there is none.
bool EBUpdLeseZeile(TBaseSaldoJahr& rec, int32_t bjID, int32_t kontoID, int32_t fremd)
{
    // A fremd of 0 selects the account's home row, any other value the row of that foreign
    // currency. After a false result the callers either ignore rec or call Init() on it before
    // filling it.
    rec.GetPB()->SetStatusFilter({4});
    rec.SetKeyNach_Jahr(bjID, kontoID, fremd);
    rec.GetPB()->Curr();
    return rec.GetPB()->status() == 0;
}

// Null as long as mandantInland is not set, so test the pointer before reading a currency field
// through it. The same goes for the secondary currency below.
const TWaehrungDaten* EBUpdPrimaer() { return mandantInland ? mandantInland->Waehrung_Primaer() : nullptr; }
const TWaehrungDaten* EBUpdSekundaer() { return mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr; }

// The result points into a reused slot, not into storage of its own: the next call with a non-zero
// id overwrites it. Finish with one currency, or copy it, before asking for another.
const TWaehrungDaten* EBUpdWaehrung(int32_t id)
{
    if (id == 0)
        return nullptr;
    TWaehrung* w = WehForBetragRec(id);
    // A type local to this function makes the template instantiation below unique, so no other
    // user of ThreadObjekt shares this slot.
    struct TDatenTag;
    auto& daten = ThreadObjekt<TDatenTag, std::optional<TWaehrungDaten>>();
    daten = w ? std::optional<TWaehrungDaten>(w->Daten()) : std::nullopt;
    return daten ? &*daten : nullptr;
}

// Tells whether folgejahr is the conversion year or a later one; equal end dates count as
// converted. umstJahr is filled as soon as the conversion year could be read, even when the result
// is false, and stays untouched when the conversion is not configured.
bool EBUpdEuroUmstellung(TBaseBuchungsjahr& folgejahr, EBUpdJahrPtr* umstJahr = nullptr)
{
    if (!MandantDivEinstellung || !MandantDivEinstellung->LEuroUmstellung()
        || MandantDivEinstellung->LEuroUmstBuchungsjahr_ID() == 0)
        return false;
    auto u = EBUpdJahr(MandantDivEinstellung->LEuroUmstBuchungsjahr_ID());
    if (!u)
        return false;
    // Compared before the move below, which leaves u empty.
    const bool ab = folgejahr.LBis_Datum() >= u->LBis_Datum();
    if (umstJahr)
        *umstJahr = std::move(u);
    return ab;
}

// The account may carry its balance into the next year: customers and vendors, and balance-sheet
// accounts that are neither the company's opening-balance or P&L account nor collect personal
// accounts (their opening balances are mirrors of others).
bool EBUpdTraegtVor(TKonto& konto)
{
    if (konto.LKontoart_Nr() != kaSachkonto)
        return true;
    TSachkonto sk;
    sk.GetPB()->SetStatusFilter({4});
    sk.SetKeyID(konto.fSachkonto_ID);
    sk.GetPB()->Curr();
    // A G/L record that cannot be read is treated like an account that does not carry its balance,
    // so no opening balance is written for it.
    if (sk.GetPB()->status() != 0 || sk.LArt_Nr() == saAufwand)
        return false;
    if (firmenStamm && (sk.fID == firmenStamm->fEB_Konto_ID || sk.fID == firmenStamm->fGuV_Konto_ID))
        return false;
    return !sk.LIstPersSammelkonto();
}

// Null when the account cannot be read; EBUpdateImJahr() then skips the carry-forward or the
// second pass.
std::unique_ptr<TKonto> EBUpdKonto(int32_t kontoID)
{
    auto k = std::make_unique<TKonto>();
    k->GetPB()->SetStatusFilter({4});
    k->SetKeyKonto_ID(kontoID);
    k->GetPB()->Curr();
    if (k->GetPB()->status() != 0)
        return nullptr;
    return k;
}

// The currency a G/L account's balance is carried in.
const TWaehrungDaten* EBUpdSachkontoWaehrung(TBaseSachkonto& sk, TBaseBuchungsjahr& folgejahr)
{
    // This points into the slot of EBUpdWaehrung() and may also become the return value, so
    // neither this function nor its caller may look up another currency there while the pointer is
    // in use.
    const TWaehrungDaten* eigene = EBUpdWaehrung(sk.fWaehrung_1_ID);
    const TWaehrungDaten* sek = EBUpdSekundaer();
    if (TSaldoWaehrungsSicht::Umstellung(sk.fWaehrung_1_ID, sk.LWaehrung_Auto_Nr()))
        eigene = sek;
    // From the conversion year on, a euro-zone account moves to the secondary currency if it is
    // already kept in it or if its currency is assigned automatically. Other accounts keep their
    // own currency, and those without one fall back to the primary currency.
    if (eigene && eigene->EU_Waehrung && EBUpdEuroUmstellung(folgejahr)
        && ((sek && eigene->ID == sek->ID) || sk.LWaehrung_Auto_Nr() != aeNicht))
        return sek;
    return eigene ? eigene : EBUpdPrimaer();
}

// The setting of one carry-forward from jahr into folgejahr, where geaendert is the row whose
// change started it. It holds references, so the caller's records must outlive it. The same object
// serves both passes: the changed account first, then the account its balance is redirected to.
struct EBUpdLauf {
    TBaseSaldoJahr& geaendert;
    bool MitSachEBKonto;
    bool OhneAenderungsdatum;
    TBaseBuchungsjahr& jahr;
    TBaseBuchungsjahr& folgejahr;

    // One account: computes its amount and writes it as the automatic opening balance of the
    // following year. Returns the account its balance is redirected to (0 for none).
    int32_t Durchgang(TKonto& konto, bool zweiterDurchgang);
    bool AlteOP(TKonto& konto);
    void Weiter(TKonto& konto, int32_t fremd, bool mitSach);
};

int32_t EBUpdLauf::Durchgang(TKonto& konto, bool zweiterDurchgang)
{
    // An opening balance that is not automatic is left as it is. The early return also skips
    // Weiter(), so later years stay untouched, and reports no redirection.
    if (!TSaldoJahr::IstEBAutomatisch(folgejahr.fID, konto.fID))
        return 0;
    const bool sach = konto.LKontoart_Nr() == kaSachkonto;
    std::unique_ptr<TbetragRec> betrag;
    int32_t umgeleitet = 0;
    // The home row (foreign currency 0) is where an account's redirection, fSach_EBKonto_ID, is
    // looked up, whichever currency row was changed.
    TBaseSaldoJahr heim;
    const bool mitHeim = EBUpdLeseZeile(heim, jahr.fID, konto.fID, 0);
    if (sach) {
        TBaseSachkonto sk;
        sk.SetKeyID(konto.fSachkonto_ID);
        sk.GetPB()->Curr();
        // An account without a currency is given the secondary one permanently: the record is
        // updated before the currency of the balance is derived from it.
        if (sk.fWaehrung_1_ID == 0 && EBUpdSekundaer()) {
            sk.fWaehrung_1_ID = EBUpdSekundaer()->ID;
            sk.GetPB()->Update();
        }
        const TWaehrungDaten* weh = EBUpdSachkontoWaehrung(sk, folgejahr);
        betrag = TKonto::CreateSaldoRecWeh(konto.fID, jahr.fID, weh, false);
        // A redirected account opens the next year with zero, and its balance is added to the
        // target in the second pass. If A holds 500 and points to B, which holds 200, A opens with
        // 0 and B with 700. The second pass follows no further redirection, so accounts pointing
        // at each other cannot loop. A missing target, or the account itself as target, leaves the
        // balance where it is.
        if (mitHeim && heim.fSach_EBKonto_ID != 0 && !zweiterDurchgang) {
            TKonto* ziel = KontoWoPBSachkontoID(heim.fSach_EBKonto_ID);
            if (ziel && ziel->fID != konto.fID) {
                betrag = std::make_unique<TbetragRec>(weh, Currency(), Currency(), Currency(), aeNicht);
                umgeleitet = ziel->fID;
            }
        }
        if (!umgeleitet) {
            // The balances of the accounts that hand theirs to this one.
            TBaseSaldoJahr von;
            von.GetPB()->SetStatusFilter({4, 9});
            von.SetKeyNach_SachEBKonto(konto.fSachkonto_ID, jahr.fID, 0, 0);
            // An account can have several rows in a year, one per currency, but its balance is
            // computed for the whole account. Without the duplicate check it would be added once
            // per row. The account itself is left out because betrag already holds its balance.
            std::vector<int32_t> konten;
            for (von.GetPB()->Get(9);
                 von.GetPB()->status() == 0 && von.fSach_EBKonto_ID == konto.fSachkonto_ID && von.fBuchungsjahr_ID == jahr.fID;
                 von.GetPB()->Next())
                if (von.fKonto_ID != konto.fID && std::find(konten.begin(), konten.end(), int32_t(von.fKonto_ID)) == konten.end())
                    konten.push_back(von.fKonto_ID);
            for (int32_t k : konten) {
                auto teil = TKonto::CreateSaldoRecWeh(k, jahr.fID, weh, false);
                betrag->Addition(teil.get());
            }
        }
        const TWaehrungDaten* p = EBUpdPrimaer();
        const TWaehrungDaten* s = EBUpdSekundaer();
        if (konto.LEBHaendisch_Erlaubt() && p && s && p->EU_Waehrung && s->EU_Waehrung) {
            EBUpdJahrPtr umst;
            // The comparison is strict here, unlike in EBUpdEuroUmstellung(): the conversion year
            // itself still takes the EuroReCalc() branch. umst can be dereferenced because a true
            // result implies that it was filled.
            if (EBUpdEuroUmstellung(folgejahr, &umst) && folgejahr.LBis_Datum() > umst->LBis_Datum())
                betrag->ATSReCalc();
            else
                betrag->EuroReCalc();
        }
    } else if (AlteOP(konto)) {
        // Open items of the legacy currencies are kept in euro only: the balances of all
        // euro-zone rows go forward as one euro amount.
        betrag = std::make_unique<TbetragRec>(EBUpdPrimaer(), Currency(), Currency(), Currency(), aeNicht);
        TBaseSaldoJahr r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyNach_Jahr(jahr.fID, konto.fID, 0);
        // The walk starts at the account's home row and ends when the key leaves this year and
        // account.
        for (r.GetPB()->Get(9); r.GetPB()->status() == 0 && r.fBuchungsjahr_ID == jahr.fID && r.fKonto_ID == konto.fID;
             r.GetPB()->Next()) {
            const TWaehrungDaten* w = EBUpdWaehrung(r.fWaehrung_1_ID);
            // Rows outside the euro zone, or whose currency cannot be found, are not mixed into
            // the euro sum.
            if (!w || !w->EU_Waehrung)
                continue;
            // Closing balance is opening balance plus debit minus credit: 100 with 50 debit and 30
            // credit carries 120 forward.
            betrag->Addition(SaldoBetrag(r, QStringLiteral("EB")).get());
            betrag->Addition(SaldoBetrag(r, QStringLiteral("Soll_Umsatz")).get());
            betrag->Subtraktion(SaldoBetrag(r, QStringLiteral("Haben_Umsatz")).get());
        }
        betrag->Umrechnen(EBUpdSekundaer());
    } else {
        TBaseSaldoJahr quelle;
        // Here only the currency row that changed is carried; the account's other currencies have
        // rows and chains of their own. Without that row there is nothing to write.
        if (!EBUpdLeseZeile(quelle, jahr.fID, konto.fID, geaendert.fFremdwaehrung_ID))
            return 0;
        betrag = SaldoBetrag(quelle, QStringLiteral("EB"));
        auto soll = SaldoBetrag(quelle, QStringLiteral("Soll_Umsatz"));
        auto haben = SaldoBetrag(quelle, QStringLiteral("Haben_Umsatz"));
        betrag->Addition(soll.get());
        betrag->Subtraktion(haben.get());
    }

    const TWaehrungDaten* bw = betrag->InternFWaehrung();
    const TWaehrungDaten* p = EBUpdPrimaer();
    // The primary currency is stored under 0, not under its own id. With primary currency 1, an
    // amount in currency 1 goes to the home row and one in currency 7 to row 7.
    const int32_t zielFremd = !bw || (p && bw->ID == p->ID) ? 0 : bw->ID;
    TSaldoJahr ziel;
    const bool vorhanden = EBUpdLeseZeile(ziel, folgejahr.fID, konto.fID, zielFremd);
    // Nested in the transaction of EBUpdateImJahr(). The target row and, where one is needed, the
    // home row are written as one unit.
    BeginTransaction();
    if (!vorhanden) {
        ziel.Init();
        ziel.fBuchungsjahr_ID = folgejahr.fID;
        ziel.fKonto_ID = konto.fID;
        ziel.fFremdwaehrung_ID = zielFremd;
        TBaseSaldoJahr folgeHeim;
        // A new foreign-currency row takes fPers_EBKonto_ID from the next year's home row. If
        // there is none, or the new row is itself the home row, customers and vendors get the
        // collective account of their range; G/L accounts keep the value from Init().
        if (zielFremd != 0 && EBUpdLeseZeile(folgeHeim, folgejahr.fID, konto.fID, 0))
            ziel.fPers_EBKonto_ID = folgeHeim.fPers_EBKonto_ID;
        else if (!sach)
            ziel.fPers_EBKonto_ID = konto.BereichSammelkontoID();
        // Stores zero turnovers explicitly, so that these columns carry the amount's currency too,
        // or the primary currency when the amount has none.
        TbetragRec null(bw ? bw : p, Currency(), Currency(), Currency(), aeNicht);
        null.SaveToRecord(ziel, QStringLiteral("Waehrung"), QStringLiteral("Soll_Umsatz"));
        null.SaveToRecord(ziel, QStringLiteral("Waehrung"), QStringLiteral("Haben_Umsatz"));
    }
    // The redirection is passed on only for the changed account, not for its redirection target,
    // and only if the change was made on the home row. Since it is looked up on the home row, it
    // has to arrive there even when the amount belongs to a foreign-currency row; a missing home
    // row is then created with a zero opening balance.
    if (MitSachEBKonto && konto.fID == geaendert.fKonto_ID && geaendert.fFremdwaehrung_ID == 0) {
        if (zielFremd != 0) {
            ziel.fSach_EBKonto_ID = 0;
            TSaldoJahr h;
            const bool hVorhanden = EBUpdLeseZeile(h, folgejahr.fID, konto.fID, 0);
            if (!hVorhanden) {
                h.Init();
                h.fBuchungsjahr_ID = folgejahr.fID;
                h.fKonto_ID = konto.fID;
                h.fEB_Automatisch = true;
                TbetragRec null(bw ? bw : p, Currency(), Currency(), Currency(), aeNicht);
                null.SaveToRecord(h, QStringLiteral("Waehrung"), QStringLiteral("EB"));
            }
            h.fSach_EBKonto_ID = geaendert.fSach_EBKonto_ID;
            hVorhanden ? h.GetPB()->Update() : h.GetPB()->Insert();
        } else {
            ziel.fSach_EBKonto_ID = geaendert.fSach_EBKonto_ID;
        }
    }
    ziel.fEB_Automatisch = true;
    betrag->SaveToRecord(ziel, QStringLiteral("Waehrung"), QStringLiteral("EB"));
    vorhanden ? ziel.GetPB()->Update() : ziel.GetPB()->Insert();
    EndTransaction();

    // Has to follow the write above, because Weiter() reads the new row back from the database.
    // The redirection travels on only with the changed account.
    Weiter(konto, zielFremd, MitSachEBKonto && konto.fID == geaendert.fKonto_ID);
    // The home row may just have received the redirection while the amount went to a currency row,
    // so the home row's chain is continued as well.
    if (MitSachEBKonto && zielFremd != 0)
        Weiter(konto, 0, konto.fID == geaendert.fKonto_ID);
    return umgeleitet;
}

// All conditions must hold: open items kept in euro only, a configured conversion, a following
// year starting in 2002 or later, and an account with open items.
bool EBUpdLauf::AlteOP(TKonto& konto)
{
    if (!MandantDivEinstellung || !MandantDivEinstellung->LNurNochEuroOP() || MandantDivEinstellung->LEuroUmstBuchungsjahr_ID() == 0
        || !MandantDivEinstellung->LEuroUmstellung())
        return false;
    // Tests the currency of the changed row, not of the account. One account can therefore be
    // summed in euro after a change to a euro-zone row and carried per currency after a change to
    // another row.
    const TWaehrungDaten* w = EBUpdWaehrung(geaendert.fWaehrung_1_ID);
    return w && w->EU_Waehrung && folgejahr.LVon_Datum() >= TDateTime::EncodeDate(2002, 1, 1) && konto.LmitOP();
}

// Treats the row just written as the next change, one year later. The recursion goes one level
// deeper per following year: an opening balance of 120 plus 40 net turnover there becomes 160 in
// the year after.
void EBUpdLauf::Weiter(TKonto& konto, int32_t fremd, bool mitSach)
{
    TBaseSaldoJahr naechste;
    if (EBUpdLeseZeile(naechste, folgejahr.fID, konto.fID, fremd))
        EBUpdate(naechste, mitSach, OhneAenderungsdatum);
}

// Sets one of the two stamps, chosen by AfA. A date value counts days, so 1/86400 is one second: a
// stamp 0.4 seconds old stands, while one 3 seconds old, unset or in the future is replaced.
void EBUpdSchreibeStempel(TBaseBuchungsjahr& bj, bool AfA)
{
    const TDateTime jetzt = TDateTime::Now();
    // bj is read just before: a stamp of the last second stands without reading the year again.
    auto frisch = [&](TDateTime alt) { return alt > 0 && jetzt - alt <= 1.0 / 86400.0 && jetzt >= alt; };
    if (frisch(AfA ? SSDateTimeToDateTime(bj.fAenderungAfAD, bj.fAenderungAfAZ)
                   : SSDateTimeToDateTime(bj.fAenderungBewD, bj.fAenderungBewZ)))
        return;
    // The change goes through a freshly read record, so older values held in bj are not written
    // back. The stamp is checked again because the stored one may be newer than bj's copy.
    TBuchungsjahr j;
    j.SetKeyID(bj.fID);
    j.GetPB()->Curr();
    if (frisch(AfA ? j.LAenderungAfA() : j.LAenderungBew()))
        return;
    AfA ? j.SAenderungAfA(jetzt) : j.SAenderungBew(jetzt);
    j.GetPB()->Update();
    // bj shows the stamp just written, so a copy kept for the rest of the posting stays true.
    if (j.GetPB()->status() == 0) {
        bj.fAenderungBewD = j.fAenderungBewD;
        bj.fAenderungBewZ = j.fAenderungBewZ;
        bj.fAenderungAfAD = j.fAenderungAfAD;
        bj.fAenderungAfAZ = j.fAenderungAfAZ;
    }
    // The shared current-year record is reloaded so that it shows the new stamp too.
    if (AktBuchungsJahr && AktBuchungsJahr->fID == j.fID) {
        AktBuchungsJahr->SetKeyID(j.fID);
        AktBuchungsJahr->GetPB()->Curr();
    }
}

// ---------------------------------------------------------------- balance cache

const QString EBUpdKstIndex = QStringLiteral("NOT_EMPTY_KST");
const QString EBUpdKtrIndex = QStringLiteral("NOT_EMPTY_KTR");

// Pads to ten digits, which gives keys and index lines a fixed width: 42 becomes 0000000042.
QString EBUpdNummer(int32_t id) { return QString::asprintf("%.10d", id); }

void EBUpdStempel(TSaldoCache& c, TBaseBuchungsjahr& bj)
{
    c.SAenderungsDatumZeit(TDateTime::Now());
    c.SVon_Datum(bj.LVon_Datum());
    c.SBis_Datum(bj.LBis_Datum());
}

// Expects a little-endian 1, a little-endian byte count and then that many bytes of ANSI text; a
// text of 12 bytes makes a stream of 20. Any other shape yields an empty string, and the caller
// then starts the text anew.
QString EBUpdIndexText(TSaldoCache& c)
{
    TMultiRecStream s(&c, TSaldoCacheDaten::StaticClass(), false);
    if (s.GetSize() < 8)
        return QString();
    uchar kopf[8];
    s.Seek(0, 0);
    s.Read(kopf, 8);
    if (qFromLittleEndian<qint32>(kopf) != 1)
        return QString();
    const qint32 n = qFromLittleEndian<qint32>(kopf + 4);
    // Checked against the bytes left after the header before the buffer is allocated, so a wrong
    // count cannot cause an oversized read.
    if (n <= 0 || n > s.GetSize() - 8)
        return QString();
    QByteArray text(n, '\0');
    s.Read(text.data(), n);
    return AnsiToStr(text);
}

// Writes the lines after the index text of the year, in one write of the record and its stream.
void EBUpdIndexSchreiben(const QString& art, int32_t bjID, TDateTime von, TDateTime bis, const QStringList& zeilen)
{
    TSaldoCache c;
    c.GetPB()->SetStatusFilter({4});
    c.SetKeyArt(art, bjID);
    c.GetPB()->Curr();
    const bool vorhanden = c.GetPB()->status() == 0;
    if (!vorhanden) {
        c.Init();
        c.fBuchungsjahr_ID = bjID;
        c.SDatenArt(art);
    }
    c.SAenderungsDatumZeit(TDateTime::Now());
    c.SVon_Datum(von);
    c.SBis_Datum(bis);
    c.fVersion = 16;
    c.SBezeichnung(art);
    c.fGueltig = true;
    vorhanden ? c.GetPB()->Update() : c.GetPB()->Insert();
    // The old text must be in hand before CreateEmpty() below starts the record's stream over.
    QString text = vorhanden ? EBUpdIndexText(c) : QString();
    for (const QString& z : zeilen) {
        // The separator goes only between lines, so a new text does not begin with a blank one.
        if (!text.isEmpty())
            text += QStringLiteral("\r\n");
        text += z;
    }
    // Converted before the header is built, because the header holds the length in ANSI bytes, not
    // in characters of the string.
    const QByteArray bytes = StrToAnsi(text);
    std::unique_ptr<TMultiRecStream> s(TMultiRecStream::CreateEmpty(&c, TSaldoCacheDaten::StaticClass(), false));
    uchar kopf[8];
    qToLittleEndian<qint32>(1, kopf);
    qToLittleEndian<qint32>(qint32(bytes.size()), kopf + 4);
    s->Write(kopf, 8);
    s->Write(bytes.constData(), int(bytes.size()));
    s->Save();
}

// The lines the open transaction adds to the index texts, per index and year. Rewriting the
// whole text for each new entry made a first marking of many cost centres quadratic; the lines
// are written once, before the transaction commits (or when a reader asks first), and an abort
// drops them with the placeholders they belong to.
struct EBUpdOffenerIndex {
    QString art;
    int32_t bjID = 0;
    TDateTime von, bis;
    QStringList zeilen;
};
// One list for the whole process, created on first use, so that the collecting code and the
// listener work on the same entries.
std::vector<EBUpdOffenerIndex>& EBUpdOffeneIndizes()
{
    static std::vector<EBUpdOffenerIndex> offen;
    return offen;
}

class EBUpdIndexWaechter : public IDBChangeNotification {
public:
    void Notification(TDBChangeOp, TRecord*) override { }
    void BeginTransaction() override { }
    void EndTransaction() override { }
    void PrepareEndTransaction() override { SaldoCacheIndexSchreiben(); }
    void AfterEndTransaction() override { }
    // Both abort hooks clear the list; whichever comes second finds it empty already.
    void AbortTransaction() override { EBUpdOffeneIndizes().clear(); }
    void PrepareAbortTransaction() override { EBUpdOffeneIndizes().clear(); }
};

// The listener stays registered once it is; a reset of the change managers drops it, so it is
// looked for whenever a transaction starts to collect lines.
void EBUpdWaechterAnmelden()
{
    // A single instance for the whole run, so the search below can recognise it by pointer and
    // does not register it twice.
    static const std::shared_ptr<IDBChangeNotification> waechter = std::make_shared<EBUpdIndexWaechter>();
    TDBChangeMgr* mgr = GetDBChangeMgr();
    const auto& liste = mgr->GetInterfaces(THooks::phLate);
    if (std::find(liste.begin(), liste.end(), waechter) == liste.end())
        mgr->AddInterface(waechter, false, THooks::phLate);
}

void EBUpdIndexEintragen(const QString& DatenArt, int32_t Kst_ID, int32_t Ktr_ID, TBaseBuchungsjahr& bj)
{
    // The collected lines are written or dropped by the transaction hooks, so collecting them
    // needs a transaction that will end.
    Assert(TransactionActive());
    const QString art = Kst_ID != 0 ? EBUpdKstIndex : EBUpdKtrIndex;
    auto& offen = EBUpdOffeneIndizes();
    // Checking the listener for the first line of a batch is enough; a list that is not empty was
    // started with the listener in place.
    if (offen.empty())
        EBUpdWaechterAnmelden();
    auto it = std::find_if(offen.begin(), offen.end(), [&](const EBUpdOffenerIndex& i) { return i.bjID == bj.fID && i.art == art; });
    if (it == offen.end())
        it = offen.insert(offen.end(), EBUpdOffenerIndex {art, bj.fID, bj.LVon_Datum(), bj.LBis_Datum(), {}});
    // The line is the cache key with a leading tilde: kind X for cost centre 42 gives
    // ~XS0000000042.
    it->zeilen << QLatin1Char('~') + DatenArt
            + (Kst_ID != 0 ? QLatin1Char('S') + EBUpdNummer(Kst_ID) : QLatin1Char('T') + EBUpdNummer(Ktr_ID));
}

// Marks one cache entry of one year as invalid. A missing entry is inserted as an invalid
// placeholder and listed in the index; an existing one adds no line, so repeated marking does not
// lengthen the index text.
void EBUpdCacheEinJahr(const QString& DatenArt, int32_t Kst_ID, int32_t Ktr_ID, TBaseBuchungsjahr& bj)
{
    const QString key = SaldoCacheSchluessel(DatenArt, Kst_ID, Ktr_ID);
    TSaldoCache c;
    c.GetPB()->SetStatusFilter({4});
    c.SetKeyArt(key, bj.fID);
    c.GetPB()->Curr();
    if (c.GetPB()->status() == 0) {
        // An entry that is already invalid costs no write.
        if (c.fGueltig) {
            c.fGueltig = false;
            c.GetPB()->Update();
        }
        return;
    }
    // Opened before the index line is collected, which asserts a transaction, and it ties the line
    // to its placeholder.
    BeginTransaction();
    EBUpdIndexEintragen(DatenArt, Kst_ID, Ktr_ID, bj);
    c.Init();
    c.fBuchungsjahr_ID = bj.fID;
    c.SDatenArt(key);
    EBUpdStempel(c, bj);
    c.SBezeichnung(QStringLiteral("EMPTY Temporärer Datensatz"));
    c.fVersion = 16;
    c.fGueltig = false;
    c.GetPB()->Insert();
    EndTransaction();
}

} // namespace

void SaldoCacheIndexSchreiben()
{
    // Taken first: a failing write leaves nothing behind to be written twice.
    std::vector<EBUpdOffenerIndex> offen;
    offen.swap(EBUpdOffeneIndizes());
    if (offen.empty())
        return;
    // By now the shared list is empty, so if ending this inner transaction calls the listener
    // again, it returns at the check above.
    BeginTransaction();
    for (const EBUpdOffenerIndex& i : offen)
        EBUpdIndexSchreiben(i.art, i.bjID, i.von, i.bis, i.zeilen);
    EndTransaction();
}

// AfA selects which of the year's two change stamps is set. An id without a readable year is
// ignored.
void UpdateLetztesDatum(int32_t BJ_ID, bool AfA)
{
    auto bj = EBUpdJahr(BJ_ID);
    if (bj)
        EBUpdSchreibeStempel(*bj, AfA);
}

namespace {

// One read of the fiscal year (or the caller's, when it is the balance's) serves the stamp and the
// carry-forward (the stamp changes only its change time); the account is read only when there is
// a year to carry forward into.
void EBUpdateImJahr(TBaseSaldoJahr& saldo, bool MitSachEBKonto, bool OhneAenderungsdatum, TBaseBuchungsjahr* vorab)
{
    BeginTransaction();
    EBUpdJahrPtr gelesen;
    TBaseBuchungsjahr* jahr = vorab;
    // The caller's year is used only if it is the year of the balance; otherwise the right one is
    // read here and owned by gelesen.
    if (!jahr || jahr->fID != saldo.fBuchungsjahr_ID) {
        gelesen = EBUpdJahr(saldo.fBuchungsjahr_ID);
        jahr = gelesen.get();
    }
    if (jahr && !OhneAenderungsdatum)
        EBUpdSchreibeStempel(*jahr, false);
    // While a journal line is written, the year after its fiscal year is looked up once.
    EBUpdJahrPtr eigenesFolgejahr;
    TBuchungLesecache* lesecache = TBuchungLesecache::Aktiv();
    // With an active cache the following year belongs to the cache; otherwise eigenesFolgejahr
    // owns it and must live until both passes are done. Null means there is no later year, and the
    // carry-forward ends.
    TBaseBuchungsjahr* folge = !jahr ? nullptr
        : lesecache              ? lesecache->Gemerkt<TBaseBuchungsjahr>("Folgejahr", jahr->fID, [jahr] { return EBUpdFolgejahr(*jahr); })
                                 : (eigenesFolgejahr = EBUpdFolgejahr(*jahr)).get();
    auto konto = folge ? EBUpdKonto(saldo.fKonto_ID) : nullptr;
    if (konto && EBUpdTraegtVor(*konto)) {
        EBUpdLauf lauf {saldo, MitSachEBKonto, OhneAenderungsdatum, *jahr, *folge};
        const int32_t ziel = lauf.Durchgang(*konto, false);
        if (ziel != 0)
            if (auto zk = EBUpdKonto(ziel))
                lauf.Durchgang(*zk, true);
    }
    EndTransaction();
}

} // namespace

// MitSachEBKonto also hands the redirection to the following years. OhneAenderungsdatum suppresses
// the change stamp, in the later years of the chain as well.
void EBUpdate(TBaseSaldoJahr& saldo, bool MitSachEBKonto, bool OhneAenderungsdatum)
{
    EBUpdateImJahr(saldo, MitSachEBKonto, OhneAenderungsdatum, nullptr);
}

// Saves reading the year when the caller already has it. The caller's record may be changed: a
// newly written stamp is copied into it.
void EBUpdateMitJahr(TBaseSaldoJahr& saldo, bool MitSachEBKonto, bool OhneAenderungsdatum, TBaseBuchungsjahr& jahr)
{
    EBUpdateImJahr(saldo, MitSachEBKonto, OhneAenderungsdatum, &jahr);
}

// A cost centre takes precedence over a cost object, and with neither the key is the bare kind.
// The letters keep cost centre 42 (S0000000042) apart from cost object 42 (T0000000042).
QString SaldoCacheSchluessel(const QString& DatenArt, int32_t Kst_ID, int32_t Ktr_ID)
{
    if (Kst_ID != 0)
        return DatenArt + QLatin1Char('S') + EBUpdNummer(Kst_ID);
    if (Ktr_ID != 0)
        return DatenArt + QLatin1Char('T') + EBUpdNummer(Ktr_ID);
    return DatenArt;
}

// A BJ_ID of 0 means every fiscal year; an id that cannot be read does nothing.
void SaldoCacheUngueltigMarkieren(const QString& DatenArt, int32_t Kst_ID, int32_t Ktr_ID, int32_t BJ_ID)
{
    if (BJ_ID != 0) {
        if (auto bj = EBUpdJahr(BJ_ID))
            EBUpdCacheEinJahr(DatenArt, Kst_ID, Ktr_ID, *bj);
        return;
    }
    // The ids are gathered first, so the walk over the years is finished before any cache entry is
    // written.
    std::vector<int32_t> jahre;
    TBaseBuchungsjahr j;
    j.GetPB()->SetStatusFilter({4, 9});
    for (j.GetPB()->First(); j.GetPB()->status() == 0; j.GetPB()->Next())
        jahre.push_back(j.fID);
    for (int32_t id : jahre)
        if (auto bj = EBUpdJahr(id))
            EBUpdCacheEinJahr(DatenArt, Kst_ID, Ktr_ID, *bj);
}

// ---------------------------------------------------------------- cost month balances

namespace {

// The cost month balance row of a key, read for change or prepared new (all amounts zero).
bool EBUpdKoreZeile(TKoreSaldoMonat& row, int32_t kst, int32_t ktr, int32_t koart, int32_t profit, int16_t jahr,
                    int16_t monat)
{
    row.GetPB()->SetStatusFilter({4});
    if (kst != 0)
        row.SetKeyKst_Koart(kst, koart, jahr, monat, profit);
    else
        row.SetKeyKtr_Koart(ktr, koart, jahr, monat, profit);
    row.GetPB()->Curr();
    // The result means "new", the opposite sense of EBUpdLeseZeile(): true leads to an insert,
    // false to an update.
    if (row.GetPB()->status() == 0)
        return false;
    KoreSaldoZeileNeu(row, {kst, ktr, koart, profit, jahr, monat});
    return true;
}

// Adds faktor times the movement's amount, euro amount and quantity to the columns of a booking
// kind and of the movement's fixed/variable cost kind (budget movements: the budget columns).
void EBUpdKoreAddiere(TKoreSaldoMonat& row, const TKoreBewegung& b, TKorebuchart art, int faktor)
{
    // The branches below only choose three target columns, and each sets all three, so the
    // arithmetic is written once. With faktor -1 a column of 80 and a movement of 25 give 55.
    struct Spalten {
        TCurrencyField *eins, *zwei, *menge;
    };
    Spalten sp {};
    if (b.fBudgetbuchung) {
        // Budget columns separate only kbWaelzen; every other kind, kbUmlegen included, goes to
        // the plain budget columns, with no split into fixed and variable.
        sp = art == kbWaelzen ? Spalten {&row.fBudget_W_1, &row.fBudget_W_2, &row.fMenge_Budget_W}
                              : Spalten {&row.fBudget_1, &row.fBudget_2, &row.fMenge_Budget};
    } else {
        // Any cost kind other than kaVariabel counts as fixed.
        const bool fix = b.LKoartTyp_Nr() != kaVariabel;
        switch (art) {
        case kbHaendisch:
            sp = fix ? Spalten {&row.fSaldo_HF_1, &row.fSaldo_HF_2, &row.fMenge_HF}
                     : Spalten {&row.fSaldo_HV_1, &row.fSaldo_HV_2, &row.fMenge_HV};
            break;
        case kbWaelzen:
            sp = fix ? Spalten {&row.fSaldo_WF_1, &row.fSaldo_WF_2, &row.fMenge_WF}
                     : Spalten {&row.fSaldo_WV_1, &row.fSaldo_WV_2, &row.fMenge_WV};
            break;
        case kbUmlegen:
            sp = fix ? Spalten {&row.fSaldo_UF_1, &row.fSaldo_UF_2, &row.fMenge_UF}
                     : Spalten {&row.fSaldo_UV_1, &row.fSaldo_UV_2, &row.fMenge_UV};
            break;
        default:
            sp = fix ? Spalten {&row.fSaldo_BF_1, &row.fSaldo_BF_2, &row.fMenge_BF}
                     : Spalten {&row.fSaldo_BV_1, &row.fSaldo_BV_2, &row.fMenge_BV};
            break;
        }
    }
    *sp.eins = Currency(*sp.eins) + Currency(b.fBetrag) * faktor;
    *sp.zwei = Currency(*sp.zwei) + Currency(b.fBetrag_Euro) * faktor;
    *sp.menge = Currency(*sp.menge) + Currency(b.fMenge) * faktor;
}

void EBUpdKoreSchreibe(TKoreSaldoMonat& row, bool neu) { neu ? row.GetPB()->Insert() : row.GetPB()->Update(); }

} // namespace

// Asks zeile for each row the movement touches, adds all its amounts and then calls fertig. One
// row is finished before the next is requested, so a caller may keep a single row at a time, but
// the reference must stay valid until fertig returns.
void KoreSaldoVerteilen(TKoreBewegung& b, int faktor, const std::function<TKoreSaldoMonat&(const TKoreSaldoSchluessel&)>& zeile,
                        const std::function<void(TKoreSaldoMonat&)>& fertig)
{
    const int s = faktor;
    const QDate d = b.LDatum().ToDate();
    const int16_t jahr = int16_t(d.year());
    const int16_t monat = int16_t(d.month());
    // Without a cost type and a profit centre no row key can be formed, so nothing is distributed.
    if (b.fProfitcenter_ID == 0 || b.fKostenart_ID == 0)
        return;
    const TKorebuchart art = b.LBuchungsart_Nr();
    if (b.fKostenstelle_ID != 0) {
        // An allocation needs a source other than the receiving cost centre. It takes two passes,
        // first the source and then the receiver; any other movement takes only the second.
        const bool umlage = b.fUmlageVonKst_ID != 0 && b.fUmlageVonKst_ID != b.fKostenstelle_ID;
        for (int lauf = umlage ? 1 : 2; lauf <= 2; ++lauf) {
            const bool quelle = lauf == 1;
            const int32_t kst = quelle ? int32_t(b.fUmlageVonKst_ID) : int32_t(b.fKostenstelle_ID);
            const int32_t koart = quelle ? int32_t(b.fUmlageVonKoart_ID) : int32_t(b.fWaelzenVonKoart_ID);
            const int32_t profit = quelle ? int32_t(b.fUmlageVonProfit_ID) : int32_t(b.fWaelzenVonProfit_ID);
            // Leaves the whole function, so the cost object part below is not reached either.
            if (koart == 0 || profit == 0)
                return;
            TKoreSaldoMonat& row = zeile({kst, 0, koart, profit, jahr, monat});
            // For an allocation of 100 with factor 1, the source row gets +100 under the
            // movement's own kind and -100 under kbUmlegen, netting to 0, and the receiver gets
            // +100 under kbUmlegen.
            EBUpdKoreAddiere(row, b, !quelle && umlage ? kbUmlegen : art, s);
            if (!quelle && b.fKostentraeger_ID != 0)
                EBUpdKoreAddiere(row, b, kbWaelzen, -s);
            if (quelle)
                EBUpdKoreAddiere(row, b, kbUmlegen, -s);
            fertig(row);
        }
    }
    if (b.fKostentraeger_ID != 0) {
        // This row is keyed by the movement's own cost type and profit centre, unlike the cost
        // centre rows, which use the fUmlageVon or fWaelzenVon fields.
        TKoreSaldoMonat& row = zeile({0, b.fKostentraeger_ID, b.fKostenart_ID, b.fProfitcenter_ID, jahr, monat});
        const bool mitKst = b.fKostenstelle_ID != 0;
        EBUpdKoreAddiere(row, b, mitKst ? kbWaelzen : art, mitKst ? -s : s);
        fertig(row);
    }
}

// Init() has to come first, as it resets the row and would wipe the key fields set after it.
void KoreSaldoZeileNeu(TKoreSaldoMonat& row, const TKoreSaldoSchluessel& k)
{
    row.Init();
    row.fMonat = k.monat;
    row.fJahr = k.jahr;
    row.fKst_ID = k.kst;
    row.fKtr_ID = k.ktr;
    row.fKoart_ID = k.koart;
    row.fProfitcenter_ID = k.profit;
}

// Adds a movement to its monthly rows, or takes it out again when Dazu is false. Removal repeats
// the same distribution with factor -1, so the movement must still hold the values it was added
// with.
void KoreChangeSaldo(TKoreBewegung& b, bool Dazu)
{
    Assert(TransactionActive());
    if (b.fVormerkbuchung)
        return;
    // Budget movements count only if their fiscal year has fKoreBudgetNeu set; if no year is found
    // for the date, they are distributed.
    if (b.fBudgetbuchung) {
        auto bj = TBuchungsjahr::CreateByDate(b.LDatum());
        if (bj && !bj->fKoreBudgetNeu)
            return;
    }
    // Raised while the rows are written. The local object's destructor lowers it on every way out,
    // exceptions included.
    IstBudgetNeuUpdate = true;
    struct Zuruecksetzen {
        ~Zuruecksetzen() { IstBudgetNeuUpdate = false; }
    } zuruecksetzen;
    // Each row is read (or prepared new) when the movement reaches it and written at once.
    std::unique_ptr<TKoreSaldoMonat> row;
    // Set by the first callback and read by the second to choose insert or update. This works
    // because each row is written before the next one replaces it.
    bool neu = false;
    KoreSaldoVerteilen(
        b, Dazu ? 1 : -1,
        [&](const TKoreSaldoSchluessel& k) -> TKoreSaldoMonat& {
            row = std::make_unique<TKoreSaldoMonat>();
            neu = EBUpdKoreZeile(*row, k.kst, k.ktr, k.koart, k.profit, k.jahr, k.monat);
            return *row;
        },
        [&](TKoreSaldoMonat& r) { EBUpdKoreSchreibe(r, neu); });
}
