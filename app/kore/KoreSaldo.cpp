/*
 * Sums the cost movements of a period into balance lines, one per combination of kept dimensions,
 * and uses such lines to check and rebuild stored month balances. AddAllIntern, or the check
 * directly, hands movements to AddKoreBew, which filters them and splits them into signed
 * contributions for AddSaldo to book. FZeilen owns the lines; FZeilenHash and FIdIndex point at
 * them by text key and by id key. Flags, filters and period must be set before the first movement
 * arrives, because both keys depend on the flags. Months found different are rebuilt in separate
 * transactions.
 */
#include "app/kore/KoreSaldo.h"

#include "app/kore/KoreBuchung.h"

#include "datamodel/posting/EBUpd.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlKoreMonat.h"

#include "base/records/SSMkAccEngine.h"
#include "platform/WaitIndicator.h"
#include "datamodel/records/LiesID.h"

#include <QtCore/QDate>

#include <algorithm>
#include <array>
#include <limits>
#include <functional>

namespace Kore {

namespace {

// Forms the first half of the FCodes key, since the same id can occur in more than one master
// table.
enum Tabelle { tKst, tKtr, tKoart, tProfit, tZusatz1, tZusatz2 };

// Reads the non-budget movements dated vonDatum..bisDatum in date order.
void bewegungenLesen(TDateTime von, TDateTime bis, const std::function<void(TKoreBewegung&)>& je)
{
    // The one record b is the cursor and is refilled by Next, so the callback must finish with it
    // before returning and must not move its position.
    TKoreBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyBudgetbuchungDatumProfitcenterIDKostenstelleIDKostentraegerIDKostenartIDID(false, von, 0, 0, 0, 0, 0);
    // Both sides of the end test are cut to whole days, so a movement at 45000.75 still counts
    // when bis is 45000.0.
    const double ende = std::floor(double(bis));
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && !b.fBudgetbuchung && std::floor(double(b.LDatum())) <= ende;
         b.GetPB()->Next())
        je(b);
}

TDateTime monatsErster(int jahr, int monat) { return TDateTime::EncodeDate(jahr, monat, 1); }
// Going one month on and one day back gives the right length in leap years too: for 2024 and 2 it
// runs 1 February, 1 March, 29 February.
TDateTime monatsLetzter(int jahr, int monat) { return TDateTime::FromDate(QDate(jahr, monat, 1).addMonths(1).addDays(-1)); }

} // namespace

TKoreSaldoAusBewegungMgr::TKoreSaldoAusBewegungMgr() = default;
TKoreSaldoAusBewegungMgr::~TKoreSaldoAusBewegungMgr() = default;

// The flag is raised by a nonzero id and not lowered again: SetKostenart(5) followed by
// SetKostenart(0) removes the filter but still keeps the lines apart by cost type. The next five
// setters work the same way.
void TKoreSaldoAusBewegungMgr::SetKostenart(int32_t id)
{
    FKostenart = id;
    KostenartEinzeln = KostenartEinzeln || id != 0;
}
void TKoreSaldoAusBewegungMgr::SetKostenstelle(int32_t id)
{
    FKostenstelle = id;
    KostenstelleEinzeln = KostenstelleEinzeln || id != 0;
}
void TKoreSaldoAusBewegungMgr::SetKostentraeger(int32_t id)
{
    FKostentraeger = id;
    KostentraegerEinzeln = KostentraegerEinzeln || id != 0;
}
void TKoreSaldoAusBewegungMgr::SetProfitcenter(int32_t id)
{
    FProfitcenter = id;
    ProfitcenterEinzeln = ProfitcenterEinzeln || id != 0;
}
void TKoreSaldoAusBewegungMgr::SetKoreZusatzfeld1(int32_t id)
{
    FZusatzfeld1 = id;
    KoreZusatzfeld1Einzeln = KoreZusatzfeld1Einzeln || id != 0;
}
void TKoreSaldoAusBewegungMgr::SetKoreZusatzfeld2(int32_t id)
{
    FZusatzfeld2 = id;
    KoreZusatzfeld2Einzeln = KoreZusatzfeld2Einzeln || id != 0;
}
void TKoreSaldoAusBewegungMgr::SetVonKostenstelle(int32_t id)
{
    FVonKostenstelle = id;
    KostenstelleEinzeln = KostenstelleEinzeln || id != 0;
}

// Id 0 yields an empty text without a lookup. Other results stay in FCodes for the life of the
// manager, so a code changed in the meantime is not picked up.
QString TKoreSaldoAusBewegungMgr::Code(int tabelle, int32_t id)
{
    if (id == 0)
        return QString();
    const auto key = std::make_pair(tabelle, id);
    auto it = FCodes.find(key);
    if (it != FCodes.end())
        return it->second;
    QString c;
    switch (tabelle) {
    case tKst: c = CodeZuID<TBaseKostenstelle>(id); break;
    case tKtr: c = CodeZuID<TBaseKostentraeger>(id); break;
    case tKoart: c = CodeZuID<TBaseKostenart>(id); break;
    case tProfit: c = CodeZuID<TBaseProfitcenter>(id); break;
    case tZusatz1: c = CodeZuID<TBaseKoreZusatzfeld1>(id); break;
    default: c = CodeZuID<TBaseKoreZusatzfeld2>(id); break;
    }
    FCodes.emplace(key, c);
    return c;
}

// A dimension whose flag is off leaves its segment empty but keeps its semicolon, so positions
// stay fixed. With profit centre P1, receiving cost centre 100 and cost type 4000 kept, the key is
// "P1;;100;;4000;;;;". Keys match only when built under the flags the lines were made with.
QString TKoreSaldoAusBewegungMgr::BuildHashString(const TKoreSaldoDimensionen& d)
{
    auto seg = [&](bool einzeln, int tabelle, int32_t id) { return einzeln ? Code(tabelle, id) : QString(); };
    const QString profit = seg(ProfitcenterEinzeln, tProfit, d.Profitcenter);
    const QString nach = seg(KostenstelleEinzeln, tKst, d.NachKostenstelle);
    const QString von = seg(VonKostenstelleEinzeln, tKst, d.VonKostenstelle);
    const QString ktr = seg(KostentraegerEinzeln, tKtr, d.Kostentraeger);
    const QString rest = seg(KostenartEinzeln, tKoart, d.Kostenart) + u';'
        + seg(NachKostentraegerAlsInfoEinzeln, tKtr, d.NachKostentraegerAlsInfo) + u';'
        + seg(KoreZusatzfeld1Einzeln, tZusatz1, d.KoreZusatzfeld1) + u';' + seg(KoreZusatzfeld2Einzeln, tZusatz2, d.KoreZusatzfeld2)
        + u';' + seg(VonKostenartAlsInfoEinzeln, tKoart, d.VonKostenartAlsInfo);
    // The map sorts by this text, so the segment order also decides the order in which ZeilenHash
    // is walked.
    if (NachVorVon)
        return profit + u';' + nach + u';' + ktr + u';' + von + u';' + rest;
    return profit + u';' + von + u';' + nach + u';' + ktr + u';' + rest;
}

// Searches the text keys alone: a line whose key was taken out of ZeilenHash is no longer found
// here, although FZeilen and FIdIndex still hold it.
TKoreSaldoAusBewegungZeile* TKoreSaldoAusBewegungMgr::FindZeile(const QString& key)
{
    auto it = FZeilenHash.find(key);
    return it == FZeilenHash.end() ? nullptr : it->second;
}

// Returns whether the line was there before the call, so the first contribution to a new line
// gives false. A contribution of a kind that is switched off is dropped and gives false as well.
bool TKoreSaldoAusBewegungMgr::AddSaldo(const TKoreSaldoDimensionen& d, Currency betrag, Currency alternativ,
                                        Currency menge, TKoreSaldoBetragsart art)
{
    if ((art == kbaUmlage && !MitUmlage) || (art == kbaWaelzen && !MitWaelzen))
        return false;
    // Has to go through the text key and not FIdIndex, because the check erases matching lines
    // from FZeilenHash only. The sums stay untouched here.
    if (intCheckMode) {
        const bool gab = FindZeile(BuildHashString(d)) != nullptr;
        fGetroffen = fGetroffen || gab;
        return gab;
    }
    // Dimensions not kept apart enter as 0, so contributions that differ only in those fall on the
    // same line. The zeroing here must agree with the fields filled below and with
    // BuildHashString.
    const std::array<int32_t, 9> ids {ProfitcenterEinzeln ? d.Profitcenter : 0, KostenstelleEinzeln ? d.NachKostenstelle : 0,
                                      VonKostenstelleEinzeln ? d.VonKostenstelle : 0, KostentraegerEinzeln ? d.Kostentraeger : 0,
                                      KostenartEinzeln ? d.Kostenart : 0, NachKostentraegerAlsInfoEinzeln ? d.NachKostentraegerAlsInfo : 0,
                                      KoreZusatzfeld1Einzeln ? d.KoreZusatzfeld1 : 0, KoreZusatzfeld2Einzeln ? d.KoreZusatzfeld2 : 0,
                                      VonKostenartAlsInfoEinzeln ? d.VonKostenartAlsInfo : 0};
    auto it = FIdIndex.find(ids);
    TKoreSaldoAusBewegungZeile* z = it == FIdIndex.end() ? nullptr : it->second;
    const bool gab = z != nullptr;
    if (!z) {
        const QString key = BuildHashString(d);
        auto neu = std::make_unique<TKoreSaldoAusBewegungZeile>();
        neu->Kostenstelle = KostenstelleEinzeln ? d.NachKostenstelle : 0;
        neu->VonKostenstelle = VonKostenstelleEinzeln ? d.VonKostenstelle : 0;
        neu->Kostentraeger = KostentraegerEinzeln ? d.Kostentraeger : 0;
        neu->Kostenart = KostenartEinzeln ? d.Kostenart : 0;
        neu->Profitcenter = ProfitcenterEinzeln ? d.Profitcenter : 0;
        neu->NachKostentraegerInfo = NachKostentraegerAlsInfoEinzeln ? d.NachKostentraegerAlsInfo : 0;
        neu->VonKostenartInfo = VonKostenartAlsInfoEinzeln ? d.VonKostenartAlsInfo : 0;
        neu->KoreZusatzfeld1 = KoreZusatzfeld1Einzeln ? d.KoreZusatzfeld1 : 0;
        neu->KoreZusatzfeld2 = KoreZusatzfeld2Einzeln ? d.KoreZusatzfeld2 : 0;
        // The plain pointer is taken before neu is moved away. The line itself stays at its heap
        // address when FZeilen grows or is sorted, which keeps the pointers in both maps valid.
        z = neu.get();
        FZeilenHash.emplace(key, z);
        FIdIndex.emplace(ids, z);
        FZeilen.push_back(std::move(neu));
    }
    // The last tuple element counts the contributions booked from one movement, so lines created
    // by the same movement keep their booking order. As movements arrive by date, a later one can
    // have a smaller index key, and the smaller one is kept.
    if (FMitOrdnung) {
        ++std::get<7>(FBewOrdnung);
        auto [o, neu] = FOrdnung.try_emplace(z, FBewOrdnung);
        if (!neu && FBewOrdnung < o->second)
            o->second = FBewOrdnung;
    }
    z->Menge += menge;
    z->Betrag += betrag;
    z->Betrag_Alternativ += alternativ;
    return gab;
}

// Tests run from the cheap field comparisons to the cost type lookup, then the movement is split
// into contributions. The period is tested here too, because the check calls this without
// AddAllIntern.
void TKoreSaldoAusBewegungMgr::AddKoreBew(TKoreBewegung& b)
{
    if (DoNotUseJH && DoNotUseJH->contains(int32_t(b.fJouHead_ID)))
        return;
    if (OhneVormerkbuchungen && b.fVormerkbuchung)
        return;
    const double tag = std::floor(double(b.LDatum()));
    if (tag < std::floor(double(VonDatum)) || tag > std::floor(double(BisDatum)))
        return;
    // A filter of 0 lets every value through; the filters must hold together, so one mismatch
    // drops the whole movement.
    auto passt = [](int32_t filter, int32_t wert) { return filter == 0 || filter == wert; };
    if (!passt(FKostenstelle, b.fKostenstelle_ID) || !passt(FVonKostenstelle, b.fUmlageVonKst_ID)
        || !passt(FKostenart, b.fKostenart_ID) || !passt(FKostentraeger, b.fKostentraeger_ID)
        || !passt(FZusatzfeld1, b.fZusatzfeld1_ID) || !passt(FZusatzfeld2, b.fZusatzfeld2_ID)
        || !passt(FProfitcenter, b.fProfitcenter_ID))
        return;
    // Whatever is not kaVariabel counts as fixed cost, so there is no third group that could slip
    // past both switches.
    const bool variabel = b.LKoartTyp_Nr() == kaVariabel;
    if (!(variabel ? VarKosten : FixKosten))
        return;
    Currency menge = b.fMenge;
    // A cost type with another unit, or one that cannot be read, clears just the quantity; the
    // amounts are still booked. This keeps quantities of different units from being added up.
    if (Mengeneinheit != 0) {
        TBaseKostenart ka;
        ka.GetPB()->SetStatusFilter({4, 9});
        ka.SetKeyID(b.fKostenart_ID);
        ka.GetPB()->Curr();
        if (ka.GetPB()->status() != 0 || ka.fMengeneinheit_ID != Mengeneinheit)
            menge = Currency();
    }
    const Currency betrag = b.LBetrag_Inland(), alternativ = b.LBetrag_Inland_Alternativ();
    const int32_t kst = b.fKostenstelle_ID, vonKst = b.fUmlageVonKst_ID, koart = b.fKostenart_ID, ktr = b.fKostentraeger_ID;
    // A collective cost type replaces the origin cost types of allocation and of passing on, but
    // not koart, under which the cost object's own contribution is booked.
    const int32_t umlKoart = SammelKostenart ? SammelKostenart : int32_t(b.fUmlageVonKoart_ID);
    const int32_t wlzKoart = SammelKostenart ? SammelKostenart : int32_t(b.fWaelzenVonKoart_ID);
    const int32_t profit = b.fProfitcenter_ID, wlzProfit = b.fWaelzenVonProfit_ID;
    const TKorebuchart art = b.LBuchungsart_Nr();
    // The posting's own kind decides whether its first contribution survives the MitUmlage and
    // MitWaelzen switches in AddSaldo.
    const TKoreSaldoBetragsart eigene = art == kbWaelzen ? kbaWaelzen : art == kbUmlegen ? kbaUmlage : kbaNormal;
    // Reset per movement, since AddSaldo only ever sets it; otherwise one hit would mark the
    // movements after it as well.
    fGetroffen = false;
    // The sign s applies to both amounts and the quantity alike. The cost object goes into every
    // contribution as information, so cost centre lines can be split by it even where their own
    // cost object is 0.
    auto beitrag = [&](TKoreSaldoBetragsart a, int s, int32_t von, int32_t nach, int32_t dKtr, int32_t dKoart, int32_t dProfit,
                       int32_t vonKoartInfo) {
        TKoreSaldoDimensionen d;
        d.KoreZusatzfeld1 = b.fZusatzfeld1_ID;
        d.KoreZusatzfeld2 = b.fZusatzfeld2_ID;
        d.VonKostenstelle = von;
        d.NachKostenstelle = nach;
        d.Kostentraeger = dKtr;
        d.Kostenart = dKoart;
        d.Profitcenter = dProfit;
        d.NachKostentraegerAlsInfo = ktr;
        d.VonKostenartAlsInfo = vonKoartInfo;
        AddSaldo(d, betrag * s, alternativ * s, menge * s, a);
    };
    // Follows the cost from origin to destination in pairs that cancel out. Take 100 with vonKst
    // 10, kst 20 and ktr 7, both switches on: centre 10 gets +100, then -100 while 20 gets +100,
    // then +100 while 20 gets -100, and last -100 while object 7 gets +100. Both centres end at 0
    // and the object at 100. With allocation alone, 20 ends at 100.
    if (kst != 0) {
        if (NurDirektGewaelzte && eigene == kbaWaelzen)
            return;
        beitrag(eigene, 1, 0, vonKst, 0, umlKoart, wlzProfit, 0);
        const bool umlage = vonKst != kst;
        if (umlage) {
            beitrag(kbaUmlage, -1, 0, vonKst, 0, umlKoart, wlzProfit, 0);
            beitrag(kbaUmlage, 1, vonKst, kst, 0, wlzKoart, wlzProfit, umlKoart);
            // Undoes the allocation step as part of passing on, because the cost leaves for the
            // cost object and must not remain on the receiving centre.
            if (ktr != 0) {
                beitrag(kbaWaelzen, 1, 0, vonKst, 0, umlKoart, wlzProfit, 0);
                beitrag(kbaWaelzen, -1, vonKst, kst, 0, wlzKoart, wlzProfit, umlKoart);
            }
        }
        if (ktr != 0) {
            beitrag(kbaWaelzen, -1, 0, vonKst, 0, umlKoart, wlzProfit, 0);
            beitrag(kbaWaelzen, 1, kst, 0, ktr, koart, profit, wlzKoart);
        }
    } else if (ktr != 0) {
        beitrag(kbaNormal, 1, 0, 0, ktr, koart, profit, 0);
    }
    // Logs the movement once, however many of its contributions touched a listed line.
    if (intCheckMode && fGetroffen)
        ResultLog += b.IdText() + QStringLiteral("\r\n");
}

void TKoreSaldoAusBewegungMgr::AddAllIntern(bool checkMode)
{
    // The mode outlasts this call: after a check run, AddKoreBew and AddSaldo go on looking up
    // without booking until a run with false.
    intCheckMode = checkMode;
    ResultLog.clear();
    // All three containers are emptied together, as the two maps would otherwise point at deleted
    // lines. It happens before the early return below, so a run without costs leaves an empty
    // result.
    if (!checkMode) {
        FZeilenHash.clear();
        FIdIndex.clear();
        FZeilen.clear();
    }
    // Without fixed or variable costs nothing is read.
    if (!FixKosten && !VarKosten)
        return;
    // The lines come in the order of the evaluation kind's index: by cost object, by receiving or
    // by sending cost centre, then profit centre and date. With a filter on its first field that
    // index is read, each profit centre's run from the first to the last day of the period; without
    // one the period is read by date and the lines are put into that order afterwards.
    int32_t erstes = 0;
    // A pointer to member lets the one loop below test the leading field of whichever index was
    // chosen.
    int32_t TBaseKoreBewegung::*erstesFeld = nullptr;
    if (Auswertungsart == ksaKtr) {
        erstes = FKostentraeger;
        erstesFeld = &TBaseKoreBewegung::fKostentraeger_ID;
    } else if (NachVorVon) {
        erstes = FKostenstelle;
        erstesFeld = &TBaseKoreBewegung::fKostenstelle_ID;
    } else {
        erstes = FVonKostenstelle;
        erstesFeld = &TBaseKoreBewegung::fUmlageVonKst_ID;
    }
    if (erstes == 0) {
        // Check mode creates no lines, so there is nothing to put in order.
        FMitOrdnung = !checkMode;
        FOrdnung.clear();
        bewegungenLesen(VonDatum, BisDatum, [this](TKoreBewegung& b) {
            // Must be set before AddKoreBew: it starts the step count at 0, and AddSaldo counts on
            // from there.
            FBewOrdnung = OrdnungDerBewegung(b);
            AddKoreBew(b);
        });
        FMitOrdnung = false;
        // Every line has an entry in FOrdnung, since the list was emptied above and the lines were
        // created while FMitOrdnung was on.
        if (!checkMode)
            std::stable_sort(FZeilen.begin(), FZeilen.end(),
                             [this](const auto& x, const auto& y) { return FOrdnung.at(x.get()) < FOrdnung.at(y.get()); });
        FOrdnung.clear();
        return;
    }
    TKoreBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    // The index key and anfang both come from vonTag. Repositioning has to land on a day not
    // before anfang, or the loop would keep returning to the same movement.
    const TDateTime vonTag = double(VonDatum) > 0 ? VonDatum : TDateTime();
    const double anfang = std::floor(double(vonTag)), ende = std::floor(double(BisDatum));
    auto positionieren = [&](int32_t profit) {
        if (Auswertungsart == ksaKtr)
            b.SetKeyKostentraegerIDProfitcenterIDDatumUmlageVonKstIDKostenstelleIDKostenartIDID(erstes, profit, vonTag, 0, 0, 0, 0);
        else if (NachVorVon)
            b.SetKeyKostenstelleIDProfitcenterIDDatumUmlageVonKstIDKostenartIDKostentraegerIDID(erstes, profit, vonTag, 0, 0, 0, 0);
        else
            b.SetKeyUmlageVonKstIDProfitcenterIDDatumKostenstelleIDKostenartIDKostentraegerIDID(erstes, profit, vonTag, 0, 0, 0, 0);
        b.GetPB()->Get(9);
    };
    // With a filter the walk starts at that profit centre and ends at the first other one; without
    // one it starts from 0.
    positionieren(FProfitcenter);
    while (b.GetPB()->status() == 0 && b.*erstesFeld == erstes) {
        const int32_t profit = b.fProfitcenter_ID;
        if (FProfitcenter != 0 && profit != FProfitcenter)
            break;
        const double tag = std::floor(double(b.LDatum()));
        // A profit centre's run before the period starts again at its first day; past the
        // period the next profit centre's run begins.
        if (tag < anfang) {
            positionieren(profit);
            continue;
        }
        // Skips runs instead of reading through them. With a March period, an April movement of
        // profit centre 3 leads to a search from 4; if that lands on January of 8, the branch
        // above moves on to March of 8.
        if (tag > ende) {
            // The largest id has no successor, and adding 1 would overflow the signed integer.
            if (FProfitcenter != 0 || profit == std::numeric_limits<int32_t>::max())
                break;
            positionieren(profit + 1);
            continue;
        }
        // These indexes do not lead with the budget flag, unlike the one read by date, so budget
        // movements turn up in between and are skipped one by one.
        if (!b.fBudgetbuchung)
            AddKoreBew(b);
        b.GetPB()->Next();
    }
}

// Repeats the field order of the keys in positionieren, so both ways of reading give the same line
// order; a change to one needs the other. Profit centre comes before date: a March movement of
// centre 2 precedes a January one of centre 5.
TKoreSaldoAusBewegungMgr::TOrdnung TKoreSaldoAusBewegungMgr::OrdnungDerBewegung(const TKoreBewegung& b) const
{
    const int32_t kst = b.fKostenstelle_ID, vonKst = b.fUmlageVonKst_ID, ktr = b.fKostentraeger_ID, koart = b.fKostenart_ID;
    const int32_t profit = b.fProfitcenter_ID, id = int32_t(b.fID);
    const double tag = double(const_cast<TKoreBewegung&>(b).LDatum());
    if (Auswertungsart == ksaKtr)
        return {ktr, profit, tag, vonKst, kst, koart, id, 0};
    if (NachVorVon)
        return {kst, profit, tag, vonKst, koart, ktr, id, 0};
    return {vonKst, profit, tag, kst, koart, ktr, id, 0};
}

// ================================================================ repair

void KoreSaldoNeurechnenM(int jahr, int monat)
{
    BeginTransaction();
    try {
        // The ids are gathered first so that the walk over the month index is finished before rows
        // are updated.
        std::vector<int32_t> ids;
        {
            TBaseKoreSaldoMonat s;
            s.GetPB()->SetStatusFilter({4, 9});
            s.SetKeyMonat_Koart(int16_t(jahr), int16_t(monat), 0, 0, 0);
            for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.fJahr == jahr && s.fMonat == monat; s.GetPB()->Next())
                ids.push_back(s.fID);
        }
        // The whole month must be at zero before the first movement is added, or sums already
        // rebuilt would be wiped again.
        for (int32_t id : ids) {
            TKoreSaldoMonat s;
            s.SetKeyID(id);
            s.GetPB()->Get(5);
            // A column that the rebuild adds to has to be listed here, otherwise its old sum would
            // be counted a second time.
            for (TCurrencyField* f : {&s.fSaldo_HF_1, &s.fSaldo_HF_2, &s.fMenge_HF, &s.fSaldo_HV_1, &s.fSaldo_HV_2, &s.fMenge_HV,
                                      &s.fSaldo_BF_1, &s.fSaldo_BF_2, &s.fMenge_BF, &s.fSaldo_BV_1, &s.fSaldo_BV_2, &s.fMenge_BV,
                                      &s.fSaldo_UF_1, &s.fSaldo_UF_2, &s.fMenge_UF, &s.fSaldo_UV_1, &s.fSaldo_UV_2, &s.fMenge_UV,
                                      &s.fSaldo_WF_1, &s.fSaldo_WF_2, &s.fMenge_WF, &s.fSaldo_WV_1, &s.fSaldo_WV_2, &s.fMenge_WV})
                *f = Currency();
            s.GetPB()->Update();
        }
        bewegungenLesen(monatsErster(jahr, monat), monatsLetzter(jahr, monat), [](TKoreBewegung& b) { KoreChangeSaldo(b, true); });
    } catch (...) {
        // The transaction may already have ended when the error arrives, so it is aborted only if
        // still active.
        if (TransactionActive())
            AbortTransaction();
        throw;
    }
    EndTransaction();
}

// An error in one month ends the run; the months finished before it stay recomputed.
void KoreSaldenAlleJahreNeurechnen()
{
    std::vector<std::pair<int, int>> monate;
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next()) {
        const QDate von = bj.LVon_Datum().ToDate(), bis = bj.LBis_Datum().ToDate();
        // Fiscal years may share a month: if one ends on 15 June and the next begins on 16 June,
        // June is taken once. An invalid start date gives no months.
        for (QDate m(von.year(), von.month(), 1); m.isValid() && m <= bis; m = m.addMonths(1))
            if (std::find(monate.begin(), monate.end(), std::pair {m.year(), m.month()}) == monate.end())
                monate.emplace_back(m.year(), m.month());
    }
    TWaitScope warten;
    WaitIndicator().Init(0, int(monate.size()), QStringLiteral("Kostenrechnungssalden neu rechnen"));
    int n = 0;
    for (const auto& [jahr, monat] : monate) {
        WaitIndicator().Info(++n, QStringLiteral("Kostenrechnungssalden neu rechnen"));
        KoreSaldoNeurechnenM(jahr, monat);
    }
}

// ================================================================ check

void TKoreSaldoCheck::Start()
{
    ResultLog.clear();
    if (!AktBuchungsJahr)
        throw Exception(QStringLiteral("Kein Buchungsjahr gewählt."));
    const QDate von = AktBuchungsJahr->LVon_Datum().ToDate(), bis = AktBuchungsJahr->LBis_Datum().ToDate();
    TWaitScope warten;
    WaitIndicator().Init(0, 12, QStringLiteral("Prüfe Koresaldo"));

    struct Monat {
        int jahr, monat;
        std::unique_ptr<TKoreSaldoAusBewegungMgr> mgr;
    };
    std::vector<Monat> monate;
    for (QDate m(von.year(), von.month(), 1); m <= bis; m = m.addMonths(1)) {
        auto mgr = std::make_unique<TKoreSaldoAusBewegungMgr>();
        // With both kinds off, only normal contributions are summed, which is what the stored H
        // and B columns compared below are held against.
        mgr->MitUmlage = mgr->MitWaelzen = false;
        mgr->FixKosten = mgr->VarKosten = true;
        mgr->OhneVormerkbuchungen = true;
        mgr->VonDatum = monatsErster(m.year(), m.month());
        mgr->BisDatum = monatsLetzter(m.year(), m.month());
        // These four flags match the four ids a stored row supplies below; keeping another
        // dimension apart would make the text keys differ.
        mgr->KostenartEinzeln = mgr->KostenstelleEinzeln = mgr->KostentraegerEinzeln = mgr->ProfitcenterEinzeln = true;
        mgr->Auswertungsart = ksaKoart;
        monate.push_back({m.year(), m.month(), std::move(mgr)});
    }
    // One read of the year's movements fills every month.
    const int ersterMonat = von.year() * 12 + von.month() - 1;
    bewegungenLesen(TDateTime::FromDate(von), TDateTime::FromDate(bis), [&](TKoreBewegung& b) {
        const QDate d = b.LDatum().ToDate();
        const int i = d.year() * 12 + d.month() - 1 - ersterMonat;
        if (i >= 0 && i < int(monate.size()))
            monate[size_t(i)].mgr->AddKoreBew(b);
    });

    // bz holds the computed amount and b the stored one.
    struct Eintrag {
        TDateTime datum;
        QString kst, koart;
        Currency bz, b;
        int jahr, monat;
    };
    std::vector<Eintrag> eintraege;
    for (size_t i = 0; i < monate.size(); ++i) {
        Monat& m = monate[i];
        WaitIndicator().Info(int64_t(i), QStringLiteral("%1.%2").arg(m.monat, 2, 10, QLatin1Char('0')).arg(m.jahr));
        TKoreSaldoAusBewegungMgr& mgr = *m.mgr;
        const TDateTime erster = monatsErster(m.jahr, m.monat);
        TBaseKoreSaldoMonat s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyMonat_Koart(int16_t(m.jahr), int16_t(m.monat), 0, 0, 0);
        for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.fJahr == m.jahr && s.fMonat == m.monat; s.GetPB()->Next()) {
            TKoreSaldoDimensionen d;
            d.Profitcenter = s.fProfitcenter_ID;
            d.Kostenart = s.fKoart_ID;
            d.Kostentraeger = s.fKtr_ID;
            d.NachKostenstelle = s.fKst_ID;
            const QString key = mgr.BuildHashString(d);
            TKoreSaldoAusBewegungZeile* z = mgr.FindZeile(key);
            const Currency gespeichert = s.LSaldo_HF() + s.LSaldo_HV() + s.LSaldo_BF() + s.LSaldo_BV();
            // No line counts as zero, so a stored row of 0 without movements is in order, while a
            // stored 50 is reported against 0.
            const Currency berechnet = z ? z->Betrag : Currency();
            if (gespeichert != berechnet)
                eintraege.push_back({erster, mgr.Code(tKst, s.fKst_ID), mgr.Code(tKoart, s.fKoart_ID), berechnet, gespeichert,
                                     m.jahr, m.monat});
            else
                mgr.ZeilenHash().erase(key);
        }
        // Lines that differ or have no stored row at all.
        for (const auto& [key, z] : mgr.ZeilenHash())
            eintraege.push_back({erster, mgr.Code(tKst, z->Kostenstelle), mgr.Code(tKoart, z->Kostenart), z->Betrag, Currency(),
                                 m.jahr, m.monat});
        // Reads the month's movements again only if lines are left over, and adds the id text of
        // those that touch one.
        if (!mgr.ZeilenHash().empty())
            mgr.AddAllIntern(true);
        if (!mgr.ResultLog.isEmpty())
            ResultLog += (ResultLog.isEmpty() ? QString() : QStringLiteral("\r\n")) + mgr.ResultLog;
    }
    // The report, then each month found different recomputed once.
    std::vector<std::pair<int, int>> neu;
    // The report is complete before the rebuild starts, so the amounts shown are those from before
    // it. Computed 120 against stored 100 prints 120, 100 and 20.
    for (const Eintrag& e : eintraege) {
        ResultLog += e.datum.ToDate().toString(QStringLiteral("MM.yyyy")) + QStringLiteral(" Kst:") + e.kst
            + QStringLiteral(" Koart:") + e.koart + u' ' + BetragText(e.bz) + u' ' + BetragText(e.b) + u' '
            + BetragText(e.bz - e.b) + QStringLiteral("\r\n");
        // Several differences in one month lead to one rebuild, as that covers all rows of the
        // month.
        if (std::find(neu.begin(), neu.end(), std::make_pair(e.jahr, e.monat)) == neu.end())
            neu.emplace_back(e.jahr, e.monat);
    }
    for (const auto& [jahr, monat] : neu)
        KoreSaldoNeurechnenM(jahr, monat);
}

} // namespace Kore
