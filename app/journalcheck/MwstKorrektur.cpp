// The VAT-line checks of the journal run and the VAT repairs of the maintenance menu. A filed
// return stays as it was filed: a movement whose VAT period lies in a printed return (or whose EU
// sales-list period in a printed sales list) is named and left, never moved or changed.

#include "app/journalcheck/JournalKorrektur.h"

#include "app/services/ProtokollBroadcast.h"
#include "app/settlement/OPAusgleichHilfen.h"

#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/posting/LieferartHlp.h"
#include "datamodel/posting/SyncKontoBew.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlUVA.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlUVAKopf.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDate>

#include <algorithm>

#include <map>
#include <memory>
#include <vector>

namespace {

// Packs a date into the number form the VAT periods use, year times 100 plus month: 14 March 2020
// becomes 202003. Periods in this form compare in calendar order, which the range test of
// Mwst_Nation_Fehlt_fuerZM relies on.
int32_t periodeVon(TDateTime datum)
{
    const QDate d = datum.ToDate();
    return d.year() * 100 + d.month();
}

// The EU sales list counts by the first month of the quarter.
int32_t quartalVon(int32_t periode)
{
    // 202005 gives month 5, (5 - 1) / 3 * 3 + 1 = 4, so 202004. A value whose last two digits are
    // 00, such as the empty period 0, comes back unchanged instead of turning into a month.
    const int32_t monat = periode % 100;
    return monat < 1 ? periode : periode / 100 * 100 + (monat - 1) / 3 * 3 + 1;
}

// Tax kind of a VAT-return line. Id 0 and an unreadable line both give -1, which equals none of
// the kinds the callers compare with. Mind the negated test in PruefeKBMwst: there a movement
// without a readable line counts as not exempt.
TSteuerkontoart steuerArt(int32_t detail)
{
    TBaseUVADetail d;
    d.GetPB()->SetStatusFilter({4, 9});
    return detail != 0 && LiesID(d, detail) ? d.LSteuer_Art_Nr() : TSteuerkontoart(-1);
}

// Every movement id of the table in key order: a repair writes records the walk would stand on.
std::vector<int32_t> bewegungsIDs(const std::function<bool(TBaseKontoBewegung&)>& passt)
{
    // Only ids leave the walk. The callers load each movement again by id before they write, and
    // skip those that can no longer be read.
    std::vector<int32_t> ids;
    TBaseKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        if (passt(b))
            ids.push_back(int32_t(b.fID));
    return ids;
}

// The movement is part of a filed return or sales list: named, never changed.
bool gesperrt(const TBaseKontoBewegung& b)
{
    // Two separate locks, either is enough: the return is looked up with the VAT period, the sales
    // list with fUID_Periode. A movement whose two periods are both 0 is not locked, because
    // MwstPeriodeGedruckt answers false for periods up to 0.
    return TJournalKorrektur::MwstPeriodeGedruckt(int32_t(b.fMwst_Hausf_ID), int32_t(b.fMwst_Periode))
           || TJournalKorrektur::MwstPeriodeGedruckt(int32_t(b.fMwst_Hausf_ID), int32_t(b.fUID_Periode), true);
}

void gesperrtMelden(TBaseKontoBewegung& b, const QString& werkzeug)
{
    ProtokollLogMeldung(werkzeug + QStringLiteral(": Bewegung ") + QString::number(int32_t(b.fID)) + QStringLiteral(" (Periode ")
                            + QString::number(int32_t(b.fMwst_Periode)) + QStringLiteral(") liegt in einer gedruckten UVA/ZM und bleibt unverändert."),
                        ProtokollStufeHoeher);
}

// The VAT a gross amount holds at rate percent, rounded half away from zero to the cent.
Currency steuerAusBrutto(Currency brutto, Currency satz)
{
    // VAT = gross * rate / (100 + rate). Both raw values carry four decimals, so 120.00 at 20 % is
    // 1200000 * 200000 / (200000 + 1000000) = 200000, that is 20.00. The product is formed in 128
    // bits because two 64-bit raw values can overflow 64 bits. A rate of -100 would make the
    // divisor zero.
    return AufCentRunden(__int128(brutto.Raw()) * satz.Raw(), __int128(satz.Raw()) + 100 * Currency::Scale);
}

bool imAktJahr(const TBaseKontoBewegung& b)
{
    // Without a loaded current fiscal year no movement qualifies, so the searches built on this
    // find nothing.
    return AktBuchungsJahr && b.fBuchungsjahr_ID == AktBuchungsJahr->fID;
}

} // namespace

// ================================================================ printed returns

Currency AufCentRunden(__int128 n, __int128 d)
{
    // The fraction n / d is a raw amount with four decimals, d must not be 0. The sign is moved to
    // n first, so that the rounding below only has to deal with a positive divisor.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    // Rounding works on the magnitude because integer division cuts toward zero; the sign returns
    // at the end. Raw 12350 (1.235) gives (24700 + 100) / 200 = 124 cents, so 1.24, and -12350
    // gives -1.24 in the same way. Multiplying by 100 turns cents back into raw units.
    const __int128 betrag = n < 0 ? -n : n;
    const __int128 cents = (betrag * 2 + d * 100) / (d * 200);
    return CurrencyFromRaw128((n < 0 ? -cents : cents) * 100);
}

// Tells whether the return, or with zm the sales list, of a period is closed to changes. The two
// use different flags of the same record: reopening for a correction frees the return but has no
// effect on the answer for the sales list.
bool TJournalKorrektur::MwstPeriodeGedruckt(int32_t hausf, int32_t periode, bool zm)
{
    // Period 0 stands for a movement without a period and cannot belong to a filed return, so it
    // stays open to repair.
    if (periode <= 0)
        return false;
    // A return opened for a correction takes changes again until it is printed anew.
    auto zu = [zm](const TBaseUVA& u) { return zm ? bool(u.fZM_Gedruckt) : (u.fGedruckt && !u.fBerichtigung); };
    TBaseUVA u;
    u.GetPB()->SetStatusFilter({4, 9});
    // With a tax office the key leads straight to one record. A missing record means that nothing
    // was printed for this office and period.
    if (hausf != 0) {
        u.SetKeyPeriode(hausf, periode);
        u.GetPB()->Curr();
        return u.GetPB()->status() == 0 && zu(u);
    }
    // Without a tax office (hausf 0) the movement cannot be tied to one return, so a printed
    // return of the period at any office locks it.
    for (u.GetPB()->First(); u.GetPB()->status() == 0; u.GetPB()->Next())
        if (u.fMwst_Periode == periode && zu(u))
            return true;
    return false;
}

// ================================================================ checks of the run

void TJournalKorrektur::PruefeKBMwst(bool mitKorr, TJournalHeader& JH)
{
    // A taxed main movement on a G/L account that still carries the gross amount has had no tax
    // movement split off. The ids are gathered before the repair, since makeMwst inserts and
    // updates movements of this same voucher.
    std::vector<int32_t> ohneSteuer;
    for (const TKBDaten& b : bewegungenDesBelegs(int32_t(JH.fID)))
        if (b.typ == btHaupt && b.sachkonto && b.mwstArt != maKeine && b.betragstyp == btBrutto && steuerArt(b.uvaDetail) != suSteuerfrei)
            ohneSteuer.push_back(b.id);
    if (ohneSteuer.empty())
        return;
    // In checking mode the first finding ends the check by exception; nothing has been written up
    // to here.
    if (!mitKorr)
        throw JHKorrException(QStringLiteral("MwstDatensatz fehlt!"));
    bool korrigiert = false;
    for (const int32_t id : ohneSteuer) {
        TKontoBewegung kb;
        if (!LiesID(kb, id))
            continue;
        // A locked movement is reported but does not stop the loop, so the other movements of the
        // voucher are still repaired.
        if (gesperrt(kb)) {
            AddFehlerString(QStringLiteral("MwstDatensatz fehlt (UVA gedruckt, nicht korrigiert)!"));
            continue;
        }
        makeMwst(kb);
        korrigiert = true;
    }
    fBelegBewegungenVon = 0;
    if (korrigiert)
        AddFehlerString(QStringLiteral("MwstDatensatz-Korrektur!"));
}

// Splits the missing tax movement off a gross main movement. The target is found from the
// movement's VAT data in three steps: VAT collective account, its G/L account, then the account of
// that. If a step yields nothing, the exception comes before anything is written.
void TJournalKorrektur::makeMwst(TKontoBewegung& kb)
{
    kb.ClearCache();
    std::unique_ptr<TBaseMwstSammelkonto> sammel = kb.LMwst_Sammelkonto();
    const int32_t konto = sammel ? OPKontoVonSach(int32_t(sammel->fSachkonto_ID)) : 0;
    if (konto == 0)
        throw JHKorrException(QStringLiteral("MwstDatensatz fehlt, kein Mwst-Sammelkonto!"));
    // Insert and update belong together. A tax movement beside a main movement still marked gross
    // would be picked up again by PruefeKBMwst and get a second tax movement.
    RunInTransaction([&] {
        TKontoBewegung t;
        t.Assign(&kb);
        // The copy still holds the automatic ids of the main movement; they have to go before
        // Insert so that the tax movement becomes a record of its own.
        t.ClearAutoIncs();
        t.SBuchungstyp_Nr(btSteuer);
        t.fKonto_ID = konto;
        t.SKontoart_Nr(kaSachkonto);
        t.SBetragstyp_Nr(btMwst);
        // The tax movement sits on the collective account, so the account the tax arose on is kept
        // here.
        t.fUVA_Konto_ID = kb.fKonto_ID;
        if (TKonto* k = KontoWoPBID(konto))
            t.BetragUmrechnen(*k);
        t.GetPB()->Insert();
        // Net is what marks the movement as split: the search in PruefeKBMwst asks for gross and
        // passes it over on the next run.
        kb.SBetragstyp_Nr(btNetto);
        kb.GetPB()->Update();
    });
}

void TJournalKorrektur::PruefeHeaderMwstPeriode(bool mitKorr, TJournalHeader& JH) { IntPruefeHeaderMwstPeriode(mitKorr, JH, false); }

void TJournalKorrektur::PruefeHeaderMwstPeriodeBeiErwerb(bool mitKorr, TJournalHeader& JH) { IntPruefeHeaderMwstPeriode(mitKorr, JH, true); }

// Checks that the movements of one voucher share one VAT period and, if asked to, moves the
// deviating ones to the period of the main movement. With nurErwerb the check is limited to
// vouchers whose main movement sits on a line marked "Erwerb"; others, and vouchers without a main
// movement, pass unchecked.
void TJournalKorrektur::IntPruefeHeaderMwstPeriode(bool mitKorr, TJournalHeader& JH, bool nurErwerb)
{
    std::unique_ptr<TKontoBewegung> haupt = JH.CreateHauptKtoBew();
    if (nurErwerb) {
        if (!haupt)
            return;
        TJournalZeile z;
        if (!LiesID(z, int32_t(haupt->fJouZeile_ID)) || z.LBrutto() != QStringLiteral("Erwerb"))
            return;
    }
    const std::vector<TKBDaten>& bew = bewegungenDesBelegs(int32_t(JH.fID));
    // A movement without period (0) is no difference; the first period seen is the measure.
    int32_t erste = 0;
    // Only a difference between the movements is looked for here, not which period is right.
    // Periods 0, 202003, 202003 pass; 202003, 202004 do not.
    bool anders = false;
    for (const TKBDaten& b : bew) {
        if (b.mwstPeriode == 0)
            continue;
        if (erste == 0)
            erste = b.mwstPeriode;
        else if (b.mwstPeriode != erste)
            anders = true;
    }
    if (!anders)
        return;
    if (!mitKorr)
        throw JHKorrException(QStringLiteral("MwstPeriode falsch!"));
    // The main movement decides the target period. Without one p is 0, and neither such a value
    // nor 101 is accepted as a target; the fault is then reported and the voucher stays as it is.
    const int32_t p = haupt ? int32_t(haupt->fMwst_Periode) : 0;
    if (p <= 0 || p == 101) {
        AddFehlerString(QStringLiteral("MwstPeriode falsch, Hauptbuchung ohne Periode!"));
        return;
    }
    // Moving a movement out of or into a filed return would change what was filed.
    std::vector<int32_t> ids;
    // All movements are tested before the first is written, and one in a filed return stops the
    // repair of the whole voucher, so that it is not left half moved. Movements without a period
    // differ from p as well and are given it along with the others.
    for (const TKBDaten& b : bew) {
        if (b.mwstPeriode == p)
            continue;
        if (MwstPeriodeGedruckt(b.hausf, b.mwstPeriode) || MwstPeriodeGedruckt(b.hausf, p)) {
            AddFehlerString(QStringLiteral("MwstPeriode falsch, UVA gedruckt (nicht korrigiert)!"));
            return;
        }
        ids.push_back(b.id);
    }
    // One transaction for the voucher: a failure part way must not leave its movements in a new
    // mix of periods.
    RunInTransaction([&] {
        for (const int32_t id : ids) {
            TKontoBewegung b;
            if (!LiesID(b, id))
                continue;
            b.fMwst_Periode = p;
            // The sales-list period has to follow the VAT period. For p = 202005 it becomes
            // 202004, the first month of that quarter.
            b.fUID_Periode = quartalVon(p);
            b.GetPB()->Update();
        }
    });
    fBelegBewegungenVon = 0;
    AddFehlerString(QStringLiteral("MwstPeriode-Korrektur!"));
}

// ================================================================ menu routines

int TJournalKorrektur::Mwst5und13Satz(TDateTime datum, Currency nettoEuro, Currency mwstEuro)
{
    // Only the months of the reduced 5 % rate; elsewhere a near match is a different rate.
    const QDate d = datum.ToDate();
    if (!d.isValid() || d < QDate(2020, 7, 1) || d > QDate(2021, 12, 31))
        return 0;
    // Nets up to 0.50 in either direction are left out because the tolerance of one cent is too
    // coarse for them. Net 0.20 with VAT 0.02 is 10 %, yet it lies within a cent of the 0.01 that
    // 5 % would give.
    if (mwstEuro == Currency() || (nettoEuro.Raw() <= 5000 && nettoEuro.Raw() >= -5000))
        return 0;
    // |VAT − net × rate / 100| ≤ 0.01, compared exactly in hundredths of the raw amounts.
    for (const int satz : {5, 13}) {
        // Net 100.00 with VAT 5.01 gives 50100 * 100 - 1000000 * 5 = 10000, just inside the limit,
        // so 5; VAT 5.02 gives 20000 and fits neither rate. Both rates cannot match at once, since
        // they lie more than two cents apart for nets above 0.50. Signs are kept, so a credit of
        // -100.00 and -5.00 matches too.
        const __int128 diff = __int128(mwstEuro.Raw()) * 100 - __int128(nettoEuro.Raw()) * satz;
        if ((diff < 0 ? -diff : diff) <= 100 * 100)
            return satz;
    }
    return 0;
}

// Enters the rate 5 or 13 where the amounts show it but the percentage on the journal line or its
// movements says otherwise. Amounts are not touched. The result counts the movements set right; a
// line whose own percentage alone was wrong adds nothing.
int TJournalKorrektur::Mwst5und13Prozent()
{
    const std::vector<int32_t> ids = bewegungsIDs([](TBaseKontoBewegung& b) {
        const TSteuerkontoart art = steuerArt(int32_t(b.fUVA_Detail_ID));
        return imAktJahr(b) && (art == suUmsatzsteuer || art == svVorsteuer)
               && Mwst5und13Satz(b.LBelegdatum(), Currency(b.fNetto_KB_Euro), Currency(b.fMwst_KB_Euro)) != 0;
    });
    int geaendert = 0;
    for (const int32_t id : ids) {
        TKontoBewegung b;
        if (!LiesID(b, id))
            continue;
        const int satz = Mwst5und13Satz(b.LBelegdatum(), Currency(b.fNetto_KB_Euro), Currency(b.fMwst_KB_Euro));
        if (satz == 0)
            continue;
        if (gesperrt(b)) {
            gesperrtMelden(b, QStringLiteral("Mwst 5% und 13%"));
            continue;
        }
        TJournalZeile z;
        if (!LiesID(z, int32_t(b.fJouZeile_ID)))
            continue;
        const Currency soll(satz);
        // The other movements of the same journal line are collected too, because line and
        // movements have to state the same rate. Their ids are gathered first and written after
        // the walk has ended.
        std::vector<int32_t> zeilenBewegungen;
        TBaseKontoBewegung x;
        x.GetPB()->SetStatusFilter({4, 9});
        x.SetKeyRJournal_Zeile(int32_t(z.fID));
        for (x.GetPB()->Get(9); x.GetPB()->status() == 0 && x.fJouZeile_ID == z.fID; x.GetPB()->Next())
            if (Currency(x.fMwst_Prozent) != soll)
                zeilenBewegungen.push_back(int32_t(x.fID));
        // Several movements of one line can be in ids. Once the first has brought the line into
        // order, the later ones end here and are neither counted nor logged again.
        if (Currency(z.fMwst_Prozent) == soll && zeilenBewegungen.empty())
            continue;
        // The line and its movements change together or not at all, otherwise they would show
        // different rates.
        RunInTransaction([&] {
            if (Currency(z.fMwst_Prozent) != soll) {
                z.fMwst_Prozent = soll;
                z.GetPB()->Update();
            }
            for (const int32_t m : zeilenBewegungen) {
                TKontoBewegung k;
                if (!LiesID(k, m))
                    continue;
                k.fMwst_Prozent = soll;
                k.GetPB()->Update();
            }
        });
        geaendert += int(zeilenBewegungen.size());
        ProtokollLogMeldung(QStringLiteral("Mwst-Satz %1 %: ").arg(satz) + b.IdText(), ProtokollStufeHoeher);
    }
    return geaendert;
}

// Fills in the missing VAT country of customer movements that count for the EU sales list, taking
// it from the customer record. Returns the number of movements written.
int TJournalKorrektur::Mwst_Nation_Fehlt_fuerZM()
{
    if (!AktBuchungsJahr)
        return 0;
    // Both ends are whole months and included: a fiscal year from 1 January to 31 December 2020
    // covers 202001 to 202012.
    const int32_t von = periodeVon(AktBuchungsJahr->LVon_Datum()), bis = periodeVon(AktBuchungsJahr->LBis_Datum());
    const std::vector<int32_t> ids = bewegungsIDs([&](TBaseKontoBewegung& b) {
        const int lieferart = int(b.LKU_UID_Lieferart_Nr());
        return b.fMwst_Hausf_ID != 0 && b.LKontoart_Nr() == kaKundenkonto && b.fUID_Periode >= von && b.fUID_Periode <= bis
               && lieferart >= 0 && lieferart <= 8 && b.fMwst_Nation_ID == 0;
    });
    int geaendert = 0;
    for (const int32_t id : ids) {
        TKontoBewegung b;
        if (!LiesID(b, id))
            continue;
        if (gesperrt(b)) {
            gesperrtMelden(b, QStringLiteral("Mwst_Nation fehlt für ZM"));
            continue;
        }
        // The customer is reached through the account: movement, account, its address id,
        // customer. If a link is missing, or the customer has no VAT country either, the movement
        // stays unchanged and uncounted.
        TKonto* k = KontoWoPBID(int32_t(b.fKonto_ID));
        if (!k)
            continue;
        TBaseKunde kunde;
        kunde.GetPB()->SetStatusFilter({4, 9});
        kunde.SetKeyAdresseID(int32_t(k->fKunde_Adresse_ID));
        kunde.GetPB()->Curr();
        if (kunde.GetPB()->status() != 0 || kunde.fMwst_Nation_ID == 0)
            continue;
        b.fMwst_Nation_ID = kunde.fMwst_Nation_ID;
        RunInTransaction([&] { b.GetPB()->Update(); });
        ++geaendert;
    }
    return geaendert;
}

// Gives movements that have a VAT-return line but no VAT area the area with code 1. If that area
// does not exist, nothing is changed. The search runs over the whole table, not just the current
// fiscal year.
int TJournalKorrektur::UVADetailOhneMwstBereichKorrigieren()
{
    TBaseMwstBereich bereich;
    bereich.GetPB()->SetStatusFilter({4, 9});
    bereich.SetKeyCode(1);
    bereich.GetPB()->Curr();
    if (bereich.GetPB()->status() != 0)
        return 0;
    const int32_t bereichID = int32_t(bereich.fID);
    const std::vector<int32_t> ids = bewegungsIDs([](TBaseKontoBewegung& b) { return b.fUVA_Detail_ID != 0 && b.fMwst_Bereich_ID == 0; });
    int geaendert = 0;
    for (const int32_t id : ids) {
        TKontoBewegung b;
        if (!LiesID(b, id))
            continue;
        TJournalHeader jh;
        TBaseUVADetail d;
        // The log should name the movement even when its references are broken: if the journal
        // header or the VAT-return line cannot be read, its bare id takes the place of the text.
        const QString text = (LiesID(jh, int32_t(b.fJouHead_ID)) ? jh.IdText() : QString::number(int32_t(b.fJouHead_ID))) + u' '
                             + (LiesID(d, int32_t(b.fUVA_Detail_ID)) ? d.IdText() : QString::number(int32_t(b.fUVA_Detail_ID)));
        ProtokollLogMeldung(text, ProtokollStufeHoeher);
        b.fMwst_Bereich_ID = bereichID;
        RunInTransaction([&] { b.GetPB()->Update(); });
        ++geaendert;
    }
    return geaendert;
}

// Corrects the account noted for the VAT return on turnover-tax movements of the current year.
// Only movements that already carry such an account are looked at, and only where the opposite
// movement of the line has fMitGegenUVADetail set.
int TJournalKorrektur::USTUVAKontoGegenkontoKorr()
{
    const bool nichtLieferant = MandantDivEinstellung && MandantDivEinstellung->LUSTUVAKonto_IstNichtLieferant();
    const std::vector<int32_t> ids =
        bewegungsIDs([](TBaseKontoBewegung& b) { return imAktJahr(b) && b.LMwst_Art_Nr() == maUmsatzsteuer && b.fUVA_Konto_ID != 0; });
    int geaendert = 0;
    for (const int32_t id : ids) {
        TKontoBewegung b;
        if (!LiesID(b, id))
            continue;
        std::unique_ptr<TKontoBewegung> o = b.ZeilenGegenKto();
        if (!o || !o->fMitGegenUVADetail)
            continue;
        int32_t konto = 0;
        // The setting decides whose account counts: the one of the opposite movement itself, or
        // the one of the movement opposite to that. Without loaded settings the second way
        // applies.
        if (nichtLieferant) {
            konto = int32_t(o->fKonto_ID);
        } else if (std::unique_ptr<TKontoBewegung> g = o->CreateGegenKto2()) {
            konto = int32_t(g->fKonto_ID);
        }
        // No account found means no basis for a change, and an equal one needs no write; neither
        // case is counted.
        if (konto == 0 || konto == b.fUVA_Konto_ID)
            continue;
        b.fUVA_Konto_ID = konto;
        RunInTransaction([&] { b.GetPB()->Update(); });
        ++geaendert;
    }
    return geaendert;
}

Currency TJournalKorrektur::SteuerAusBrutto(Currency brutto, Currency satz) { return steuerAusBrutto(brutto, satz); }

// Recalculates how the gross amount of an entry divides into net and VAT on the side facing its
// first line. The rate comes from the single main movement of that first line. Headers are
// collected before any entry is handled, so the table walk is over when the writing starts.
int TJournalKorrektur::UmsatzlisteKorrigieren(TBaseBuchungsjahr& bj)
{
    std::vector<int32_t> koepfe;
    {
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (h.fBuchungsjahr_ID == bj.fID && h.LJournalart_Nr() == jaFibu)
                koepfe.push_back(int32_t(h.fID));
    }
    WaitIndicator().Init(0, int64_t(koepfe.size()), QStringLiteral("Überprüfe Umsatzliste..."));
    int geaendert = 0;
    int64_t pos = 0;
    for (const int32_t kopf : koepfe) {
        WaitIndicator().InfoLazy(QStringLiteral("Überprüfe Umsatzliste..."), ++pos);
        TBaseJournalZeile erste;
        erste.GetPB()->SetStatusFilter({4, 9});
        // The key with zeros after the header id leads to the first line of the entry. If the
        // entry has no lines the read lands on another header's line or on none, hence the test of
        // fJouHead_ID.
        erste.SetKeyJouHeadIDhauptZeileSortinSplittNummerID(kopf, 0, 0, 0);
        erste.GetPB()->Get(9);
        if (erste.GetPB()->status() != 0 || erste.fJouHead_ID != kopf)
            continue;
        // What the split needs of the entry's movements, read once.
        struct TBew {
            int32_t id, zeile;
            bool soll, sachkonto, haupt, brutto;
            Currency satz, netto, nettoEuro, nettoFremd, mwst, mwstEuro, mwstFremd;
        };
        std::vector<TBew> bew;
        {
            TBaseKontoBewegung b;
            b.GetPB()->SetStatusFilter({4, 9});
            b.SetKeyRJournal_Header(kopf);
            for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouHead_ID == kopf; b.GetPB()->Next())
                bew.push_back({int32_t(b.fID), int32_t(b.fJouZeile_ID), bool(b.fSollbuchung), b.LKontoart_Nr() == kaSachkonto,
                               b.LBuchungstyp_Nr() == btHaupt, b.LBetragstyp_Nr() == btBrutto, Currency(b.fMwst_Prozent),
                               Currency(b.fNetto_KB), Currency(b.fNetto_KB_Euro), Currency(b.fNetto_KB_Fremd), Currency(b.fMwst_KB),
                               Currency(b.fMwst_KB_Euro), Currency(b.fMwst_KB_Fremd)});
        }
        // m points into bew, so bew must not grow from here on. Exactly one main movement is
        // required on the first line: with none or several there is no single rate to split by.
        const TBew* m = nullptr;
        int haupt = 0;
        for (const TBew& b : bew)
            if (b.zeile == erste.fID && b.haupt) {
                ++haupt;
                m = &b;
            }
        if (haupt != 1 || !m->sachkonto || m->satz == Currency())
            continue;
        const Currency satz = m->satz;
        // Remembers the split number per journal line, so a line with several movements is read
        // just once. A line that cannot be read gets -1.
        std::map<int32_t, int16_t> splitDerZeile;
        std::vector<int32_t> ids;
        for (const TBew& x : bew) {
            // Only the counterpart of m qualifies: a gross main movement on the opposite side that
            // is not on a G/L account, and below also with the same split number as the first
            // line.
            if (!x.haupt || x.soll == m->soll || x.sachkonto || !x.brutto)
                continue;
            auto s = splitDerZeile.find(x.zeile);
            if (s == splitDerZeile.end()) {
                TBaseJournalZeile z;
                z.GetPB()->SetStatusFilter({4, 9});
                s = splitDerZeile.emplace(x.zeile, LiesID(z, x.zeile) ? z.finSplitt_Nummer : int16_t(-1)).first;
            }
            if (s->second != erste.finSplitt_Nummer)
                continue;
            // The stored net and VAT are added to the gross and split anew; a deviation in one of
            // the three amounts is enough. Net 100.00 and VAT 19.00 at 20 % make 119.00 gross, of
            // which 19.83 is VAT, so this movement is picked.
            if (x.mwst != steuerAusBrutto(x.netto + x.mwst, satz) || x.mwstEuro != steuerAusBrutto(x.nettoEuro + x.mwstEuro, satz)
                || x.mwstFremd != steuerAusBrutto(x.nettoFremd + x.mwstFremd, satz))
                ids.push_back(x.id);
        }
        // Filed movements are sorted out one by one; the remaining ones of the same entry are
        // still corrected.
        std::vector<int32_t> offen;
        for (const int32_t id : ids) {
            TKontoBewegung x;
            if (!LiesID(x, id))
                continue;
            if (gesperrt(x))
                gesperrtMelden(x, QStringLiteral("Umsatzliste Korrigieren"));
            else
                offen.push_back(id);
        }
        if (offen.empty())
            continue;
        RunInTransaction([&] {
            for (const int32_t id : offen) {
                TKontoBewegung x;
                if (!LiesID(x, id))
                    continue;
                // The gross is preserved and only its division moves, so the entry stays balanced.
                // Net is the remainder, not a rounding of its own: 119.00 - 19.83 = 99.17 adds up
                // to the cent.
                auto teilen = [&satz](TCurrencyField& netto, TCurrencyField& mwst) {
                    const Currency brutto = Currency(netto) + Currency(mwst);
                    const Currency steuer = steuerAusBrutto(brutto, satz);
                    mwst = steuer;
                    netto = brutto - steuer;
                };
                teilen(x.fNetto_KB, x.fMwst_KB);
                teilen(x.fNetto_KB_Euro, x.fMwst_KB_Euro);
                teilen(x.fNetto_KB_Fremd, x.fMwst_KB_Fremd);
                x.GetPB()->Update();
            }
        });
        geaendert += int(offen.size());
    }
    return geaendert;
}

// Changes the supply kind from goods to reverse charge on all movements of one turnover-tax line,
// that of key "A" and 50. A second run finds none of them, as the search asks for the goods kind.
// Without that line the result is 0.
int TJournalKorrektur::AlleUE50AufRevCh(TBaseBuchungsjahr& bj)
{
    TBaseUVADetail zeile;
    zeile.GetPB()->SetStatusFilter({4, 9});
    zeile.SetKeyCode(QStringLiteral("A"), maUmsatzsteuer, 50);
    zeile.GetPB()->Curr();
    if (zeile.GetPB()->status() != 0)
        return 0;
    const int32_t detail = int32_t(zeile.fID);
    // Only the start of the given year limits the search, there is no upper end: movements of
    // later years are included. DatePart leaves out the time, so a voucher from the first day
    // counts.
    const double von = bj.LVon_Datum().DatePart();
    std::vector<int32_t> ids;
    {
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyRUVA_Detail(detail);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fUVA_Detail_ID == detail; b.GetPB()->Next())
            if (b.LBelegdatum().DatePart() >= von && b.LKU_UID_Lieferart_Nr() == lkWarenlieferung)
                ids.push_back(int32_t(b.fID));
    }
    int geaendert = 0;
    for (const int32_t id : ids) {
        TKontoBewegung b;
        if (!LiesID(b, id))
            continue;
        b.SKU_UID_Lieferart_Nr(lkReverseCharge);
        RunInTransaction([&] { b.GetPB()->Update(); });
        ++geaendert;
    }
    return geaendert;
}

// Deletes tax movements that hold no tax. Without mitKorr it does nothing at all and reports
// nothing.
void TJournalKorrektur::PruefeKBMwstMitNullBetrag(bool mitKorr)
{
    if (!mitKorr)
        return;
    const std::vector<int32_t> ids = bewegungsIDs([](TBaseKontoBewegung& b) {
        // All three amounts must be zero. A movement with VAT in just one of them, for example the
        // foreign amount, still carries information and stays.
        return b.LBuchungstyp_Nr() == btSteuer && Currency(b.fMwst_KB) == Currency() && Currency(b.fMwst_KB_Euro) == Currency()
            && Currency(b.fMwst_KB_Fremd) == Currency();
    });
    for (const int32_t id : ids) {
        TKontoBewegung b;
        if (LiesID(b, id))
            RunInTransaction([&] { b.GetPB()->Remove(); });
    }
}

// ================================================================ VAT data from 2014 on

namespace {

// The main and the tax movement of one side of a journal line.
struct TMwstSeite {
    // Either pointer can be null: m when the side has no main movement, t when no tax was split
    // off. The checks below tell their cases apart by this.
    std::unique_ptr<TKontoBewegung> m, t;
};

// Loads one side afresh and drops what s held before. If the side has several main or several tax
// movements, the first readable one in key order is taken and the rest are ignored.
void seiteLesen(int32_t zeile, bool soll, TMwstSeite& s)
{
    s.m.reset();
    s.t.reset();
    std::vector<std::pair<int32_t, bool>> ids;
    {
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyRJournal_Zeile(zeile);
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouZeile_ID == zeile; b.GetPB()->Next())
            if (bool(b.fSollbuchung) == soll && (b.LBuchungstyp_Nr() == btHaupt || b.LBuchungstyp_Nr() == btSteuer))
                ids.emplace_back(int32_t(b.fID), b.LBuchungstyp_Nr() == btSteuer);
    }
    for (const auto& [id, steuer] : ids) {
        std::unique_ptr<TKontoBewegung>& ziel = steuer ? s.t : s.m;
        if (ziel)
            continue;
        auto kb = std::make_unique<TKontoBewegung>();
        if (LiesID(*kb, id))
            ziel = std::move(kb);
    }
}

// Country of a tax office, 0 when there is no office or it cannot be read. Callers treat 0 as
// unknown.
int32_t hausfNation(int32_t hausf)
{
    TBaseHausfinanzamt h;
    h.GetPB()->SetStatusFilter({4, 9});
    return hausf != 0 && LiesID(h, hausf) ? int32_t(h.fNation_ID) : 0;
}

bool uvaDetailLesen(int32_t id, TBaseUVADetail& d)
{
    d.GetPB()->SetStatusFilter({4, 9});
    return id != 0 && LiesID(d, id);
}

// The account of the G/L account of the VAT collective account the movement's VAT data call for.
int32_t sammelkontoKonto(TKontoBewegung& kb)
{
    // The collective account is worked out from the VAT data of the movement, which may have
    // changed since the last lookup, so the cached records are dropped first.
    kb.ClearCache();
    std::unique_ptr<TBaseMwstSammelkonto> sammel = kb.LMwst_Sammelkonto();
    return sammel ? OPKontoVonSach(int32_t(sammel->fSachkonto_ID)) : 0;
}

// Raw 500 is 0.05, so this holds for amounts of five cents and more in either direction.
bool betragAb5Cent(Currency c) { return c.Raw() >= 500 || c.Raw() <= -500; }

// 0 the side is right, 1 the tax movement is on the wrong collective account, 2 the VAT-return
// line does not fit the main movement, 3 the line's other side has to be repaired.
int seitePruefen(TJournalHeader& jh, TMwstSeite& s, bool mitLog)
{
    TKontoBewegung* m = s.m.get();
    TKontoBewegung* t = s.t.get();
    auto melden = [&](const QString& was, TKontoBewegung& kb) {
        if (!mitLog)
            return;
        // The journal run's receivers and the protocol of the menu entries both hear it.
        const QString text = was + u' ' + jh.IdText() + u' ' + kb.IdText();
        TJHMsg::Send(8, text);
        ProtokollLogMeldung(text, ProtokollStufeHoeher);
    };
    if (t) {
        // The main movement decides which collective account is expected; the tax movement speaks
        // for itself only when there is no main movement.
        const int32_t soll = sammelkontoKonto(m ? *m : *t);
        TBaseUVADetail d;
        const int32_t zeilenNation = uvaDetailLesen(int32_t(t->fUVA_Detail_ID), d) ? int32_t(d.fNation_ID) : 0;
        // Two things must hold: the tax movement is on the expected account, and its VAT-return
        // line belongs to the country of its tax office. An expected account of 0 does not pass,
        // even if the movement has account 0 too.
        if (soll != 0 && t->fKonto_ID == soll && hausfNation(int32_t(t->fMwst_Hausf_ID)) == zeilenNation)
            return 0;
        // A main movement on a G/L account is the side the tax arises on, so the fault lies here,
        // unless it has no VAT kind at all. On other accounts the tax data come from the opposite
        // side, hence the answer 3.
        if (m && m->LKontoart_Nr() == kaSachkonto) {
            if (m->LMwst_Art_Nr() == maKeine)
                return 0;
            melden(QStringLiteral("sammelkonto falsch"), *m);
            return 1;
        }
        melden(QStringLiteral("sammelkonto falsch (ggUVAD)"), m ? *m : *t);
        return 3;
    }
    if (m && m->fUVA_Detail_ID != 0) {
        TBaseUVADetail d;
        const bool da = uvaDetailLesen(int32_t(m->fUVA_Detail_ID), d);
        // Input tax on the line with code 1 implies deductible tax and thus a tax movement. This
        // branch has none, so such a movement is wrong unless it is marked as not deductible.
        const bool vorsteuerCode1 = da && !m->fNichtVstAbzugsberch && d.LMwst_Art_Nr() == maVorsteuer && d.LSteuer_Art_Nr() == svVorsteuer
                                    && d.fCode == 1;
        if (da && !vorsteuerCode1 && d.LMwst_Art_Nr() == m->LMwst_Art_Nr() && hausfNation(int32_t(m->fMwst_Hausf_ID)) == d.fNation_ID)
            return 0;
        // The message is left out for a G/L movement that has a collective account, but the answer
        // is still 2 and the repair runs.
        if (m->LKontoart_Nr() != kaSachkonto || !m->LMwst_Sammelkonto())
            melden(QStringLiteral("mwstart falsch"), *m);
        return 2;
    }
    // Neither a tax movement nor a VAT-return line on the main movement: the side has no VAT data
    // to contradict each other.
    return 0;
}

// On a fresh copy, written only when it differs; true when it was written.
bool uvaDetailSpeichern(int32_t bewegung, int32_t detail, const int32_t* nation)
{
    // The caller's movement may have been recalculated in many fields. Reading a fresh copy and
    // setting only these fields keeps the other results out of the database. A null nation means
    // that the country is left alone.
    TKontoBewegung f;
    if (!LiesID(f, bewegung) || (f.fUVA_Detail_ID == detail && (!nation || f.fMwst_Nation_ID == *nation)))
        return false;
    f.fUVA_Detail_ID = detail;
    if (nation)
        f.fMwst_Nation_ID = *nation;
    f.GetPB()->Update();
    return true;
}

// Repairs side s of the line; gegen is the line's other side. True when a movement was written.
bool seiteReparieren(TJournalHeader& jh, TMwstSeite& s, TMwstSeite& gegen)
{
    TKontoBewegung* m = s.m.get();
    if (!m)
        return false;
    std::unique_ptr<TKontoBewegung> g = m->CreateGegenKto();
    if (!g)
        return false;
    // Tested before the first change in memory; a lock on either movement keeps the whole side as
    // it is.
    if (gesperrt(*m) || (s.t && gesperrt(*s.t))) {
        gesperrtMelden(*m, QStringLiteral("UVA ab 2014"));
        return false;
    }
    TKontoBewegung* t = s.t.get();
    const TDateTime belegdatum = jh.LBelegdatum();
    const int32_t hfNation = hausfNation(int32_t(m->fMwst_Hausf_ID));
    // A VAT country that cannot be right for a movement without VAT id: the tax office's.
    if (m->LMwst_Art_Nr() != maKeine && m->LUIDNR().trimmed().isEmpty() && hfNation != 0) {
        TNation n;
        n.GetPB()->SetStatusFilter({4, 9});
        // Membership is judged at the voucher date, since a country can join or leave the EU. An
        // EU country other than that of the tax office is replaced; a country outside the EU is
        // plausible without a VAT id and stays.
        const bool eu = m->fMwst_Nation_ID != 0 && LiesID(n, int32_t(m->fMwst_Nation_ID)) && n.EU_LandDatum(belegdatum);
        if (m->fMwst_Nation_ID == 0 || (eu && m->fMwst_Nation_ID != hfNation)) {
            m->fMwst_Nation_ID = hfNation;
            if (t)
                t->fMwst_Nation_ID = hfNation;
        }
    }
    // Catches what the block above passes over: movements with a VAT id or without a VAT kind that
    // have no country yet.
    if (m->fMwst_Nation_ID == 0 && hfNation != 0)
        m->fMwst_Nation_ID = hfNation;
    // The posting data of the side as the booking entry would work them out.
    {
        TBuchenHlpZeile hlp(QStringLiteral("BUCHEN"));
        const bool soll = bool(m->fSollbuchung);
        // Fill expects the debit movement before the credit one, so m goes into the place its own
        // side demands. The recalculation is then started on that same side, and the lines below
        // read the new VAT-return line from m.
        hlp.Fill(&jh, soll ? m : g.get(), soll ? g.get() : m, g.get());
        (soll ? hlp.GetSoll() : hlp.GetHaben())->ValueHasChanged(bhvcSach_LILieferart);
    }
    // Main and tax movement of a side have to point to the same VAT-return line.
    if (t)
        t->fUVA_Detail_ID = m->fUVA_Detail_ID;
    bool geschrieben = false;
    RunInTransaction([&] {
        TBaseUVADetail d;
        // Turnover on code 1 with zero VAT in all three amounts is misplaced. Nets under five
        // cents are exempt from this, because their VAT can properly round to zero: 0.02 at 20 %
        // is 0.004.
        if (uvaDetailLesen(int32_t(m->fUVA_Detail_ID), d) && d.LSteuer_Art_Nr() == suUmsatzsteuer && d.fCode == 1
            && Currency(m->fMwst_KB) == Currency() && Currency(m->fMwst_KB_Euro) == Currency() && Currency(m->fMwst_KB_Fremd) == Currency()
            && (betragAb5Cent(Currency(m->fNetto_KB_Euro)) || betragAb5Cent(Currency(m->fNetto_KB_Fremd)))) {
            // Turnover without any VAT belongs on the exempt or non-taxable line.
            TBaseUVADetail frei;
            frei.GetPB()->SetStatusFilter({4, 9});
            frei.SetKeyCode(d.LNation_Code(), maUmsatzsteuer, 5);
            frei.GetPB()->Curr();
            if (frei.GetPB()->status() == 0 && (frei.LSteuer_Art_Nr() == suSteuerfrei || frei.LSteuer_Art_Nr() == suNichtSteuerbar)) {
                m->fUVA_Detail_ID = frei.fID;
                if (t)
                    t->fUVA_Detail_ID = frei.fID;
            }
        }
        const int32_t nation = int32_t(m->fMwst_Nation_ID);
        geschrieben = uvaDetailSpeichern(int32_t(m->fID), int32_t(m->fUVA_Detail_ID), &nation);
        if (t) {
            const int32_t tNation = int32_t(t->fMwst_Nation_ID);
            // The write comes first in the expression on purpose. With geschrieben in front, a
            // written main movement would short-circuit the || and the tax movement would not be
            // saved. The two calls below follow the same order.
            geschrieben = uvaDetailSpeichern(int32_t(t->fID), int32_t(t->fUVA_Detail_ID), &tNation) || geschrieben;
        }
        TBaseUVADetail md;
        // This return leaves only the lambda. What was written for this side remains, the opposite
        // side is just not adjusted.
        if (!uvaDetailLesen(int32_t(m->fUVA_Detail_ID), md))
            return;
        TLieferartHlp lh;
        TBaseNation hn, mn;
        hn.GetPB()->SetStatusFilter({4, 9});
        mn.GetPB()->SetStatusFilter({4, 9});
        lh.SetHausfinanzamt_Nation(hfNation != 0 && LiesID(hn, hfNation) ? &hn : nullptr);
        lh.SetMwst_Nation(m->fMwst_Nation_ID != 0 && LiesID(mn, int32_t(m->fMwst_Nation_ID)) ? &mn : nullptr,
                          TLieferartHlp::GetIstPrivat(m, g.get()));
        lh.SetBelegdatum(belegdatum);
        // The supply kind, seen with both countries and the voucher date, tells whether the
        // opposite side needs a VAT-return line of its own. If not, the work is done.
        const TLieferartHlpInfo info = lh.LILieferartInfo(int(m->LLI_UID_Lieferart_Nr()), &md);
        if (!info.GegenUVADetail)
            return;
        const int32_t gegenDetail = int32_t(info.GegenUVADetail->fID);
        if (gegen.t)
            geschrieben = uvaDetailSpeichern(int32_t(gegen.t->fID), gegenDetail, nullptr) || geschrieben;
        // The opposite main movement is adjusted only if it already has a VAT-return line and
        // belongs to the same journal line; one without VAT data does not receive any here.
        if (g->fUVA_Detail_ID != 0 && g->fJouZeile_ID == m->fJouZeile_ID)
            geschrieben = uvaDetailSpeichern(int32_t(g->fID), gegenDetail, nullptr) || geschrieben;
    });
    return geschrieben;
}

} // namespace

// Checks, and with mitKorr repairs, both sides of every journal line of the vouchers dated from
// 2014 on. mitLog works independently, so findings can be listed without a change. The result
// counts repaired sides, not movements, and is 0 without mitKorr.
int TJournalKorrektur::UVA_V1_in_2014_pruefen(bool mitKorr, bool mitLog)
{
    const TDateTime ab = TDateTime::FromDate(QDate(2014, 1, 1));
    // Every fiscal year that ends on or after 1 January 2014, by their start: books begun after
    // 2014 are checked as well, not skipped for want of a year holding that day.
    std::vector<std::pair<double, int32_t>> jahre;
    {
        TBaseBuchungsjahr j;
        j.GetPB()->SetStatusFilter({4, 9});
        for (j.GetPB()->First(); j.GetPB()->status() == 0; j.GetPB()->Next()) {
            if (j.LBis_Datum().DatePart() < ab.DatePart())
                continue;
            jahre.emplace_back(j.LVon_Datum().DatePart(), int32_t(j.fID));
        }
    }
    if (jahre.empty())
        return 0;
    std::sort(jahre.begin(), jahre.end());
    WaitIndicator().Init(-1, -1, QStringLiteral("Prüfe"));
    int repariert = 0;
    int64_t nr = 0;
    for (const auto& jahr : jahre) {
        std::vector<std::pair<int32_t, int32_t>> koepfe;
        {
            TBaseJournalHeader h;
            h.GetPB()->SetStatusFilter({4, 9});
            for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
                if (h.fBuchungsjahr_ID == jahr.second && h.LJournalart_Nr() == jaFibu)
                    koepfe.emplace_back(int32_t(h.fBelegart_ID), int32_t(h.fID));
        }
        // Sorted by voucher type and then by id, which sets the order in which findings appear in
        // the log.
        std::sort(koepfe.begin(), koepfe.end());
        for (const auto& [belegart, kopf] : koepfe) {
            WaitIndicator().InfoLazy(QStringLiteral("Prüfe"), ++nr);
            TJournalHeader jh;
            // A fiscal year from July 2013 to June 2014 is in the list because of its end, but its
            // vouchers from 2013 do not belong to the check and are passed over here.
            if (!LiesID(jh, kopf) || jh.LBelegdatum().DatePart() < ab.DatePart())
                continue;
            std::vector<int32_t> zeilen;
            {
                TBaseJournalZeile z;
                z.GetPB()->SetStatusFilter({4, 9});
                z.SetKeyJouHeadIDhauptZeileSortinSplittNummerID(kopf, 0, 0, 0);
                for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == kopf; z.GetPB()->Next())
                    zeilen.push_back(int32_t(z.fID));
            }
            for (const int32_t zeile : zeilen) {
                TMwstSeite soll, haben;
                seiteLesen(zeile, true, soll);
                seiteLesen(zeile, false, haben);
                // A side that cannot be right by itself is repaired from the line's other side.
                for (const bool sollSeite : {true, false}) {
                    TMwstSeite& diese = sollSeite ? soll : haben;
                    TMwstSeite& andere = sollSeite ? haben : soll;
                    const int r = seitePruefen(jh, diese, mitLog);
                    if (!mitKorr || r == 0)
                        continue;
                    // For answer 3 the roles are swapped: the other side becomes the one to
                    // repair, and this side receives its VAT-return line as the opposite side.
                    if (r == 3 ? seiteReparieren(jh, andere, diese) : seiteReparieren(jh, diese, andere))
                        ++repariert;
                    // Both sides are read again even if nothing was written, because a repair
                    // changes its movements in memory and can also write to the opposite side. The
                    // second pass must judge what is stored.
                    seiteLesen(zeile, true, soll);
                    seiteLesen(zeile, false, haben);
                }
            }
        }
    }
    return repariert;
}
