/*
 * Collects amounts into weekly rows per plan line, splits them over days along learnt payment
 * delays, and writes the result as text. SetStartDatum has to come first, because a day's week is
 * counted from the Monday it sets. Start then runs the hooks of a derived class, which can feed
 * the Add methods of the manager; these find or create the line by name and pass day amounts to
 * its rows. Payments and discounts have to be fed before open items and monthly values, which use
 * the delays and the discount rate as they stand at the call.
 */
#include "app/extendedreports/FinanzPlan.h"

#include "app/services/TextWriter.h"
#include "base/utils/DivUtils.h"
#include "base/values/SysFormat.h"

#include <cmath>

namespace {

const Currency kHundert(100);

// a × b / c to 2 decimals, halves away from zero, from the exact product; c is not 0.
Currency anteil(Currency a, Currency b, Currency c)
{
    // Raw values carry four decimals, so the product carries eight; dividing by c's raw value
    // times 100 leaves whole cents. 10 × 100 / 3 gives 100000 × 1000000 / 3000000 = 33333 cents,
    // or 333.33. Two 64-bit raw values can overflow 64 bits, hence the 128-bit product.
    __int128 z = __int128(a.Raw()) * b.Raw();
    __int128 n = __int128(c.Raw()) * 100;
    // The sign moves to the numerator and the rounding below works on the magnitude, so half a
    // cent becomes 1 and minus half a cent becomes -1.
    if (n < 0) {
        n = -n;
        z = -z;
    }
    const bool negativ = z < 0;
    const __int128 betrag = negativ ? -z : z;
    __int128 cent = betrag / n;
    if ((betrag % n) * 2 >= n)
        ++cent;
    return CurrencyFromRaw128((negativ ? -cent : cent) * 100);
}

Currency prozent(Currency teil, Currency ganz) { return ganz == Currency() ? Currency() : anteil(teil, kHundert, ganz); }

} // namespace

TFPInfo::~TFPInfo() = default;

void TFPOPInfos::AddSkontoSumme(int kontoart, Currency skonto, Currency zahlung)
{
    if (kontoart < 0 || kontoart > 2)
        return;
    FSkontoSumme[size_t(kontoart)] += skonto;
    FRechnungSumme[size_t(kontoart)] += zahlung;
}

// The discount is related to the payments added with it: 3.00 discount on 97.00 paid gives 3.09.
Currency TFPOPInfos::GetSkontoRate(int kontoart) const
{
    if (kontoart < 0 || kontoart > 2 || FRechnungSumme[size_t(kontoart)] == Currency())
        return Currency();
    return anteil(FSkontoSumme[size_t(kontoart)], kHundert, FRechnungSumme[size_t(kontoart)]);
}

void TFPTagesWerte::AddTag(int offset, Currency betrag)
{
    if (offset < kMin || offset > kMax)
        return;
    FTag[size_t(offset - kMin)] += betrag;
    FSumme += betrag;
    // First and Last start crossed (300 and -300), so the first day sets both, and a loop from
    // First to Last over an untouched distribution runs zero times.
    FFirst = std::min(FFirst, offset);
    FLast = std::max(FLast, offset);
}

Currency TFPTagesWerte::GetTag(int offset) const
{
    return offset < kMin || offset > kMax ? Currency() : FTag[size_t(offset - kMin)];
}

void TFPTagesWerte::SetTag(int offset, Currency betrag)
{
    if (offset < kMin || offset > kMax)
        return;
    // The sum moves by the difference to the old value, while the range only widens: setting a day
    // back to 0 leaves First and Last where they were.
    FSumme += betrag - FTag[size_t(offset - kMin)];
    FTag[size_t(offset - kMin)] = betrag;
    FFirst = std::min(FFirst, offset);
    FLast = std::max(FLast, offset);
}

TFPWoche* TFPWochenListe::GetWoche(int index)
{
    if (index < kMin || index > kMax)
        return nullptr;
    auto& w = FWoche[size_t(index - kMin)];
    if (!w)
        w = std::make_unique<TFPWoche>();
    return w.get();
}

Currency TFPWochenListe::Betrag(int index) const
{
    if (index < kMin || index > kMax)
        return Currency();
    const auto& w = FWoche[size_t(index - kMin)];
    return w ? w->FBetrag : Currency();
}

void TFPWochenListe::AddTag(const TFPInfo* info, QDate tag, Currency betrag, Currency prozent)
{
    TFPWoche* w = GetWoche(FMgr.WocheVon(tag));
    if (!w)
        return;
    w->FBetrag += betrag;
    // Only the pointer is kept, so the info has to live as long as the row.
    w->FDetailInfos.push_back({info, betrag, prozent});
}

void TFPWochenListe::AddWertVerteilt(const TFPTagesWerte& verteilung, const TFPInfo* info, Currency betrag, QDate tag)
{
    const Currency gesamt = verteilung.Summe();
    if (gesamt == Currency())
        return;
    // rest counts down the weight still ahead; when it reaches 0, the part takes what is left of
    // the amount. Weights 1, 1, 1 on 100.00 give 33.33, 33.33 and 33.34.
    Currency rest = gesamt, verteilt;
    for (int o = TFPTagesWerte::kMin; o <= TFPTagesWerte::kMax; ++o) {
        const Currency e = verteilung.GetTag(o);
        if (e == Currency())
            continue;
        rest -= e;
        const Currency teil = rest != Currency() ? anteil(e, betrag, gesamt) : betrag - verteilt;
        verteilt += teil;
        AddTag(info, tag.addDays(o), teil, prozent(e, gesamt));
    }
}

void TFPWochenListe::AddMonat(const TFPInfo* info, Currency betrag, QDate monat)
{
    const QDate erster(monat.year(), monat.month(), 1);
    const int n = erster.daysInMonth();
    const Currency tag = anteil(betrag, Currency(1), Currency(n));
    const Currency p = anteil(kHundert, Currency(1), Currency(n));
    for (int i = 0; i < n; ++i)
        AddTag(info, erster.addDays(i), i + 1 < n ? tag : betrag - tag * int64_t(n - 1), p);
}

TFPWochenWerte::TFPWochenWerte(const TFinanzPlanMgr& mgr, QString name)
    : FBezeichnung(std::move(name)), FBudget(mgr), FGeplant(mgr), FBezahlt(mgr)
{
}

TFPWochenWerte* TFPWerte::AddOrCreate(const QString& name)
{
    if (TFPWochenWerte* z = Find(name))
        return z;
    FZeilen.push_back(std::make_unique<TFPWochenWerte>(FMgr, name));
    return FZeilen.back().get();
}

TFPWochenWerte* TFPWerte::Find(const QString& name) const
{
    for (const auto& z : FZeilen)
        if (z->FBezeichnung == name)
            return z.get();
    return nullptr;
}

TFinanzPlanMgr::TFinanzPlanMgr() : FWerte(*this) { }
TFinanzPlanMgr::~TFinanzPlanMgr() = default;

void TFinanzPlanMgr::SetStartDatum(QDate d)
{
    FStartDatum = d;
    FTag0 = d.addDays(1 - d.dayOfWeek());
}

int TFinanzPlanMgr::WocheVon(QDate tag) const
{
    const qint64 d = FTag0.daysTo(tag);
    // Integer division cuts toward zero, so days before day 0 are rounded up in magnitude: -1 and
    // -7 are week -1, -8 is week -2.
    return int(d >= 0 ? d / 7 : -((-d + 6) / 7));
}

void TFinanzPlanMgr::Start()
{
    BeforeStart();
    AfterStart();
}

// A document of 31 December falls due on 16 February; starting from the first keeps the month step
// from being cut at a shorter month.
QDate TFinanzPlanMgr::UVAFaellig(QDate beleg) { return QDate(beleg.year(), beleg.month(), 1).addMonths(2).addDays(15); }

void TFinanzPlanMgr::ustEintraege(const TFPInfo* info, QDate faellig, Currency ust, Currency vst)
{
    // The planned VAT payment is the VAT share itself, on the line of its side.
    if (ust != Currency())
        FWerte.AddOrCreate(QStringLiteral("UST"))->FGeplant.AddTag(info, faellig, ust, kHundert);
    if (vst != Currency())
        FWerte.AddOrCreate(QStringLiteral("VST"))->FGeplant.AddTag(info, faellig, vst, kHundert);
}

void TFinanzPlanMgr::AddZahlung(const TFPOPInfo* info, const QString& zeile, Currency betrag, Currency ust, Currency vst, QDate zahlung)
{
    TFPWochenWerte* z = FWerte.AddOrCreate(zeile);
    // An item of 1 March paid on 15 March adds its amount at offset 14. Offsets beyond 300 days
    // either way are not learnt, but the payment still goes to its week.
    z->FVerteilung.AddTag(int(info->FOP_Datum.daysTo(zahlung)), betrag);
    z->FBezahlt.AddTag(info, zahlung, betrag, kHundert);
    ustEintraege(info, UVAFaellig(info->FOP_Datum), ust, vst);
}

void TFinanzPlanMgr::AddKontoBewegung(const TFPKBInfo* info, const QString& zeile, Currency betrag, Currency ust, Currency vst)
{
    FWerte.AddOrCreate(zeile)->FBezahlt.AddTag(info, info->FKB_Datum, betrag, kHundert);
    ustEintraege(info, UVAFaellig(info->FUVA_Datum.isValid() ? info->FUVA_Datum : info->FKB_Datum), ust, vst);
}

void TFinanzPlanMgr::AddMonatswert(const TFPSaldoInfo* info, const QString& zeile, Currency betrag, QDate monat)
{
    TFPWochenWerte* z = FWerte.AddOrCreate(zeile);
    const QDate erster(monat.year(), monat.month(), 1);
    const int n = erster.daysInMonth();
    // The daily value is cut to four decimals: 100.00 over 30 days gives 3.3333.
    const Currency v = CurrencyFromRaw128(__int128(betrag.Raw()) / n);
    const TFPTagesWerte& vt = z->FVerteilung;
    for (int i = 0; i < n; ++i) {
        const QDate tag = erster.addDays(i);
        if (vt.Leer()) {
            z->FBudget.AddTag(info, tag, v, kHundert);
            continue;
        }
        // Each day of the month is spread over the delays in turn, so part of a month's value can
        // land in later weeks or, with negative offsets, in earlier ones.
        for (int o = vt.First(); o <= vt.Last(); ++o)
            z->FBudget.AddTag(info, tag.addDays(o), anteil(vt.GetTag(o), v, vt.Summe()), prozent(vt.GetTag(o), vt.Summe()));
    }
}

void TFinanzPlanMgr::AddOffenenPosten(const TFPOPInfo* info, const QString& zeile, Currency vst, Currency ust, Currency offen)
{
    TFPWochenWerte* z = FWerte.AddOrCreate(zeile);
    // With a learnt rate of 2 percent the factor is 98, so 200.00 open is planned as 196.00; the
    // VAT shares shrink alike.
    const Currency faktor = kHundert - FOPInfos.GetSkontoRate(info->FKontoart);
    const Currency p = anteil(faktor, offen, kHundert);
    const Currency u = anteil(faktor, ust, kHundert);
    const Currency v = anteil(faktor, vst, kHundert);
    const TFPTagesWerte& vt = z->FVerteilung;
    if (vt.Leer()) {
        z->FGeplant.AddTag(info, info->FOP_Datum.addDays(info->FNetto_Tage), p, kHundert);
    } else {
        for (int o = vt.First(); o <= vt.Last(); ++o)
            z->FGeplant.AddTag(info, info->FOP_Datum.addDays(o), anteil(vt.GetTag(o), p, vt.Summe()), prozent(vt.GetTag(o), vt.Summe()));
    }
    ustEintraege(info, UVAFaellig(info->FOP_Datum), u, v);
}

void TFinanzPlanMgrExport::Start()
{
    TTextWriter w(FFileName, true);
    w.WriteLine(QStringLiteral("Nr;Woche;Konto;Art;Betrag"));
    if (!Fmgr)
        return;
    for (const auto& z : Fmgr->Werte().Zeilen()) {
        for (int i = TFPWochenListe::kMin; i <= TFPWochenListe::kMax; ++i) {
            const QString kopf = QString::number(i) + u';' + Fmgr->Tag0().addDays(7 * i).toString(QStringLiteral("dd.MM.yyyy"))
                                 + u';' + z->FBezeichnung + u';';
            const std::pair<const TFPWochenListe*, QChar> zeilen[] = {{&z->FBudget, u'B'}, {&z->FGeplant, u'G'}, {&z->FBezahlt, u'Z'}};
            // Weeks without entries are written too, with the amount 0 that Betrag gives for them.
            for (const auto& [liste, art] : zeilen)
                w.WriteLine(kopf + art + u';' + FormatCurr(QStringLiteral("#0.00"), liste->Betrag(i)));
        }
    }
    w.Flush();
}
