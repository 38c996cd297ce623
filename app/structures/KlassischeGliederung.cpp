#include "app/structures/KlassischeGliederung.h"

#include "app/balances/BilanzHilfen.h"
#include "app/balances/FDatumVonBis.h"
#include "app/balances/FGuvBilanzDatenauswahl.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKoreMonat.h"
#include "datamodel/records/DMandantKlProfitcenter.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/MkDBAPIW.h"
#include "base/records/SSMkAccPB.h"
#include "platform/WaitIndicator.h"

namespace {

QDate monatsEnde(const QDate& d) { return QDate(d.year(), d.month(), d.daysInMonth()); }

std::vector<std::pair<int32_t, QString>> kinderVon(int32_t schluessel);

// The cost centres, cost units or profit centres whose codes lie in the range (empty ends open,
// reversed ends swapped), in the order of their codes: id and "code name".
template <class R>
std::vector<std::pair<int32_t, QString>> codeBereich(QString vonCode, QString bisCode)
{
    std::vector<std::pair<int32_t, QString>> r;
    if (!vonCode.isEmpty() && !bisCode.isEmpty() && vonCode.localeAwareCompare(bisCode) > 0)
        std::swap(vonCode, bisCode);
    R rec;
    rec.GetPB()->SetStatusFilter({4, 9});
    rec.SetKeyCode(vonCode);
    for (rec.GetPB()->Get(9); rec.GetPB()->status() == 0; rec.GetPB()->Next()) {
        const QString code = rec.LCode().trimmed();
        if (!vonCode.isEmpty() && code.localeAwareCompare(vonCode) < 0)
            continue;
        if (!bisCode.isEmpty() && code.localeAwareCompare(bisCode) > 0)
            break;
        const QString name = rec.LBezeichnung().trimmed();
        r.emplace_back(int32_t(rec.fID), name.isEmpty() ? code : code + u' ' + name);
    }
    return r;
}

struct TBJ {
    QDate von, bis;
};
std::vector<TBJ> buchungsjahre()
{
    std::vector<TBJ> r;
    TBaseBuchungsjahr b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
        r.push_back({b.LVon_Datum().ToDate(), b.LBis_Datum().ToDate()});
    std::sort(r.begin(), r.end(), [](const TBJ& a, const TBJ& b) { return a.von < b.von; });
    return r;
}

} // namespace

TKlassZeitraeume ZeitraeumeNachBuchungsjahr(const QDate& vonEingabe, const QDate& bisEingabe)
{
    TKlassZeitraeume z {};
    const std::vector<TBJ> jahre = buchungsjahre();
    int f = -1;
    for (size_t i = 0; i < jahre.size(); ++i)
        if (jahre[i].von <= bisEingabe && bisEingabe <= jahre[i].bis)
            f = int(i);
    if (f < 0)
        return z;
    TKlassZeitraum& l = z[kjLaufend];
    l.von = QDate(vonEingabe.year(), vonEingabe.month(), 1);
    const bool abBeginn = l.von == jahre[size_t(f)].von;
    l.bis = std::min(monatsEnde(bisEingabe), jahre[size_t(f)].bis);
    l.bisGesamtjahr = jahre[size_t(f)].bis;
    l.aktiv = true;

    TKlassZeitraum& v = z[kjVorjahr];
    v.von = QDate(l.von.year() - 1, l.von.month(), 1);
    v.bis = monatsEnde(QDate(l.bis.year() - 1, l.bis.month(), 1));
    if (f > 0) {
        const TBJ& p = jahre[size_t(f - 1)];
        if (abBeginn)
            v.von = p.von;
        if (p.von > v.bis || p.bis < v.bis) {
            v = TKlassZeitraum();
        } else {
            v.bisGesamtjahr = p.bis;
            v.aktiv = true;
        }
    } else {
        v = TKlassZeitraum();
    }

    TKlassZeitraum& n = z[kjNaechstes];
    n.von = QDate(l.von.year() + 1, l.von.month(), 1);
    n.bis = monatsEnde(QDate(l.bis.year() + 1, l.bis.month(), 1));
    if (size_t(f + 1) < jahre.size()) {
        const TBJ& nj = jahre[size_t(f + 1)];
        if (abBeginn)
            n.von = nj.von;
        if (nj.von <= n.bis && nj.bis >= n.bis) {
            n.bisGesamtjahr = nj.bis;
            n.aktiv = true;
        } else {
            n = TKlassZeitraum();
        }
    } else {
        n = TKlassZeitraum();
    }
    return z;
}

TKlassZeitraeume ZeitraeumeNachKalender(const QDate& vonEingabe, const QDate& bisEingabe)
{
    TKlassZeitraeume z {};
    const std::vector<TBJ> jahre = buchungsjahre();
    // Dates on the current fiscal year's bounds stay as they are, others go to whole months.
    TBJ aktuell;
    if (AktBuchungsJahr) {
        aktuell = {AktBuchungsJahr->LVon_Datum().ToDate(), AktBuchungsJahr->LBis_Datum().ToDate()};
    } else {
        for (const TBJ& j : jahre)
            if (j.von <= bisEingabe && bisEingabe <= j.bis)
                aktuell = j;
    }
    const auto inEinemJahr = [&](const QDate& d) {
        return std::any_of(jahre.begin(), jahre.end(), [&](const TBJ& j) { return j.von <= d && d <= j.bis; });
    };
    TKlassZeitraum& l = z[kjLaufend];
    l.von = vonEingabe == aktuell.von ? vonEingabe : QDate(vonEingabe.year(), vonEingabe.month(), 1);
    l.bis = bisEingabe == aktuell.bis ? bisEingabe : monatsEnde(bisEingabe);
    l.bisGesamtjahr = l.von.addYears(1).addDays(-1);
    l.aktiv = true;
    for (const auto& [jahr, versatz] : {std::pair {kjVorjahr, -1}, std::pair {kjNaechstes, 1}}) {
        TKlassZeitraum& v = z[jahr];
        v.von = QDate(l.von.year() + versatz, l.von.month(), 1);
        v.bis = monatsEnde(QDate(l.bis.year() + versatz, l.bis.month(), 1));
        v.bisGesamtjahr = v.von.addYears(1).addDays(-1);
        v.aktiv = inEinemJahr(v.von) || inEinemJahr(v.bis);
        if (!v.aktiv)
            v = TKlassZeitraum();
    }
    return z;
}

TKlassBetraege& TKlassBetraege::operator+=(const TKlassBetraege& o)
{
    Saldo += o.Saldo;
    EBSaldo += o.EBSaldo;
    AnfangsSaldo += o.AnfangsSaldo;
    SaldoMonat += o.SaldoMonat;
    Budget += o.Budget;
    BudgetJahreswert += o.BudgetJahreswert;
    BudgetMonat += o.BudgetMonat;
    Menge += o.Menge;
    MengeMonat += o.MengeMonat;
    return *this;
}

namespace {

void mengenLeeren(std::array<TKlassBetraege, 3>& jahre)
{
    for (TKlassBetraege& b : jahre)
        b.Menge = b.MengeMonat = Currency();
}

bool mitMengen(const std::array<TKlassBetraege, 3>& jahre)
{
    return std::any_of(jahre.begin(), jahre.end(), [](const TKlassBetraege& b) { return b.Menge != Currency() || b.MengeMonat != Currency(); });
}

// A key's sum takes a line: a cost type of another unit than the quantities summed so far leaves
// the quantities out from then on; a percentage base also counts in the base part.
void zeileAddieren(TKlassSchluessel& k, const TKlassZeile& z)
{
    for (size_t j = 0; j < 3; ++j)
        k.betraege[j] += z.jahre[j];
    if (z.prozentBasis)
        for (size_t j = 0; j < 3; ++j)
            k.basis[j] += z.jahre[j];
    if (z.kostenartID != 0 && !k.unterschiedlicheMengeneinheiten) {
        if (k.mengeneinheit == 0)
            k.mengeneinheit = z.mengeneinheit;
        else if (z.mengeneinheit != k.mengeneinheit && (z.mengeneinheit != 0 || z.hatWerte))
            k.unterschiedlicheMengeneinheiten = true;
    }
    if (k.unterschiedlicheMengeneinheiten) {
        k.mengeneinheit = 0;
        mengenLeeren(k.betraege);
        mengenLeeren(k.basis);
    }
}

// A key's sum takes the sum of a key below it, with its base part and its unit; a sum without
// quantities and without a unit leaves the unit as it is.
void summeAddieren(TKlassSchluessel& k, const TKlassSchluessel& c)
{
    for (size_t j = 0; j < 3; ++j) {
        k.betraege[j] += c.betraege[j];
        k.basis[j] += c.basis[j];
    }
    const bool neutral = c.mengeneinheit == 0 && !c.unterschiedlicheMengeneinheiten && !mitMengen(c.betraege);
    if (!k.unterschiedlicheMengeneinheiten && !neutral) {
        if (c.unterschiedlicheMengeneinheiten || (k.mengeneinheit != 0 && c.mengeneinheit != k.mengeneinheit))
            k.unterschiedlicheMengeneinheiten = true;
        else if (k.mengeneinheit == 0)
            k.mengeneinheit = c.mengeneinheit;
    }
    if (k.unterschiedlicheMengeneinheiten) {
        k.mengeneinheit = 0;
        mengenLeeren(k.betraege);
        mengenLeeren(k.basis);
    }
}

} // namespace

const std::array<TKlassBetraege, 3>& KlassBasis(const std::vector<const TKlassSchluessel*>& pfad, int tiefe, const TKlassBasisRegel& regel)
{
    if (regel.bildung == bbStandard || pfad.empty())
        return pfad.front()->basen[0];
    const int i = std::clamp(tiefe - regel.ebene, 0, int(pfad.size()) - 1);
    return regel.bildung == bbBasen ? pfad[size_t(i)]->basis : pfad[size_t(i)]->betraege;
}

TKlassBetraege TKlassGliederungBerechnung::Jahr(int32_t kontoID, bool erfolgskonto, TGliederkopfart art, const TKlassZeitraum& z,
                                                const TJahrWahl& wahl)
{
    TKlassBetraege r;
    if (!z.aktiv || !z.bis.isValid() || (!wahl.saldo && !wahl.budget))
        return r;
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKonto_ID(kontoID);
    k.GetPB()->Curr();
    if (k.GetPB()->status() != 0)
        return r;
    const TWaehrungDaten* w = Bilanzlisten::HeimWaehrung();
    // Amounts are kept with their book and euro parts; the line shows the part of its currency.
    const TWaehrungDaten* anzeige = wahl.inEuro && mandantInland && mandantInland->Waehrung_Sekundaer() ? mandantInland->Waehrung_Sekundaer() : w;
    const bool anfangswerte = wahl.anfangswerte && wahl.saldo;
    // Years before the euro changeover: their euro parts are the book values converted at the
    // fixed rate, not what the bookings of that time carried; the opening values as well.
    const bool vorEuro = wahl.euroUmstellungAb.isValid() && wahl.euroUmstellungAb > z.von;
    const auto zumFestkurs = [w](TbetragRec& a) {
        double kurs = 0;
        a.SchreibeBetraege(w, nullptr, a.CurrencyFromWEH(w), Currency(), kurs, true, WaehrungLeeresDatum);
    };
    const auto inAnzeige = [&](TbetragRec a) {
        if (vorEuro)
            zumFestkurs(a);
        return a.CurrencyFromWEH(anzeige);
    };
    TbetragRec eb, soll, haben, budget, budgetJahr;
    TbetragRec saldo(w, Currency(), Currency(), Currency(), aeAutomatisch);
    if (art == gkGuV) {
        // A P&L counts the movements of the period; the opening values start on the fiscal
        // year's first day, which need not be the 1st of January.
        std::unique_ptr<TBuchungsjahr> bj = TBuchungsjahr::CreateByDate(Bilanzlisten::Tdt(z.von));
        const QDate jahresBeginn = bj ? bj->LVon_Datum().ToDate() : QDate(z.von.year(), 1, 1);
        if (anfangswerte && z.von > jahresBeginn) {
            k.CreateMonatsSaldo_VonBis(Bilanzlisten::Tdt(jahresBeginn), Bilanzlisten::Tdt(z.von.addDays(-1)), w, false, soll, haben, budget, budgetJahr);
            r.AnfangsSaldo = inAnzeige(soll) - inAnzeige(haben);
        }
        k.CreateMonatsSaldo_VonBis(Bilanzlisten::Tdt(z.von), Bilanzlisten::Tdt(z.bis), w, true, soll, haben, budget, budgetJahr);
    } else {
        if (anfangswerte) {
            k.Saldo_Am(Bilanzlisten::Tdt(z.von.addDays(-1)), 0, w, eb, soll, haben, budget, budgetJahr, false, false);
            r.AnfangsSaldo = (wahl.ohneEB ? Currency() : inAnzeige(eb)) + inAnzeige(soll) - inAnzeige(haben);
        }
        k.Saldo_Am(Bilanzlisten::Tdt(z.bis), 0, w, eb, soll, haben, budget, budgetJahr, true, false);
        if (!wahl.ohneEB)
            saldo.Addition(&eb);
        r.EBSaldo = wahl.ohneEB ? Currency() : inAnzeige(eb);
    }
    saldo.Addition(&soll);
    saldo.Subtraktion(&haben);
    // The last month of the period: its movements and its budget.
    std::unique_ptr<TbetragRec> monat = TSaldoMonat::CreateMonatsSaldoRec(kontoID, z.bis.year(), z.bis.month(), 3);
    std::unique_ptr<TbetragRec> budgetMonat = TSaldoMonat::CreateMonatsBudgetRec(kontoID, z.bis.year(), z.bis.month());
    if (vorEuro) {
        for (TbetragRec* a : {&saldo, &budget, &budgetJahr, monat.get(), budgetMonat.get()})
            zumFestkurs(*a);
    }
    r.Saldo = saldo.CurrencyFromWEH(anzeige);
    r.Budget = budget.CurrencyFromWEH(anzeige);
    r.BudgetJahreswert = budgetJahr.CurrencyFromWEH(anzeige);
    r.SaldoMonat = monat->CurrencyFromWEH(anzeige);
    r.BudgetMonat = budgetMonat->CurrencyFromWEH(anzeige);
    if (erfolgskonto) {
        for (Currency* c : {&r.Saldo, &r.AnfangsSaldo, &r.SaldoMonat, &r.Budget, &r.BudgetJahreswert, &r.BudgetMonat})
            *c = -*c;
    }
    if (!wahl.budget)
        r.Budget = r.BudgetJahreswert = r.BudgetMonat = Currency();
    if (!wahl.saldo)
        r.Saldo = r.SaldoMonat = r.AnfangsSaldo = Currency();
    return r;
}

void TKlassOptionen::Datenauswahl(const TGuvBilanzDatenauswahl& a)
{
    saldoJahre = {a.DruckenSaldoVJ, a.DruckenSaldoLJ, a.DruckenSaldoNJ};
    budgetJahre = {a.DruckenBudgetVJ, a.DruckenBudgetLJ, a.DruckenBudgetNJ};
    monatswerte = a.DruckenMonatswerte;
    anfangswerte = a.DruckenAnfangswerte;
}

void TKlassOptionen::ReadCustomData(TFormular* form) { Datenauswahl(GuvBilanzDatenauswahlLesen(form)); }

std::function<void(int32_t kopfID)>& KlassNeueKontenSuchen()
{
    static std::function<void(int32_t)> f;
    return f;
}

QDate TKlassGliederungBerechnung::EuroUmstellungAb()
{
    if (!MandantDivEinstellung || !MandantDivEinstellung->LEuroUmstellung() || MandantDivEinstellung->LEuroUmstBuchungsjahr_ID() == 0)
        return {};
    TBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    bj.SetKeyID(MandantDivEinstellung->LEuroUmstBuchungsjahr_ID());
    bj.GetPB()->Curr();
    return bj.GetPB()->status() == 0 ? bj.LVon_Datum().ToDate() : QDate();
}

void TKlassGliederungBerechnung::LeseKopf(TGliederschluessel& kopf, int32_t kopfID)
{
    kopf.GetPB()->SetStatusFilter({4, 9});
    kopf.SetKeyID(kopfID);
    kopf.GetPB()->Curr();
    if (kopf.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Die Gliederung %1 ist nicht vorhanden.").arg(kopfID));
}

void TKlassGliederungBerechnung::Berechne(int32_t kopfID, const QDate& von, const QDate& bis, bool anfangswerte)
{
    fAnfangswerte = anfangswerte || fOptionen.anfangswerte;
    fKoepfe.clear();
    fKopf = nullptr;
    fReihen.clear();
    fReihenPfade.clear();
    fPfad = TPfad();
    fKst = fKtr = 0;
    TGliederschluessel kopf;
    LeseKopf(kopf, kopfID);
    // The user may abort; the indication stops with any error.
    TWaitScope warten;
    WaitIndicator().Init(0, 0, QStringLiteral("Berechne Gliederung"));
    WaitIndicator().EnableAbort();
    // New accounts join the structure before anything is summed.
    WaitIndicator().Info(0, QStringLiteral("Neue Konten suchen."));
    if (!KlassNeueKontenSuchen())
        throw Exception(QStringLiteral("Die Suche nach neuen Konten ist in dieser Version noch nicht verfügbar."));
    KlassNeueKontenSuchen()(kopfID);
    kopf.GetPB()->Curr();
    fKopfArt = kopf.LArt_Nr();
    fArt = fOptionen.gliederungsArt >= 0 ? TGliederkopfart(fOptionen.gliederungsArt) : fKopfArt;
    fBasisIDs = {kopf.fBasis_GS_1_ID, kopf.fBasis_GS_2_ID, kopf.fBasis_GS_3_ID};
    fEuroUmstellungAb = fOptionen.euroUmrechnung ? EuroUmstellungAb() : QDate();
    // The balance sheet compares fiscal years, and so do key figures with opening balances; the
    // other structures the same calendar months unless told otherwise.
    const bool nachBJ = fArt == gkBilanz || fOptionen.vorjahrNachBJ || (fArt == gkKennzahlen && fOptionen.kennzahlenMitEB);
    fZeitraeume = nachBJ ? ZeitraeumeNachBuchungsjahr(von, bis) : ZeitraeumeNachKalender(von, bis);
    if (fOptionen.vorjahrEingeben) {
        TKlassZeitraum& v = fZeitraeume[kjVorjahr];
        QDate vjVon = v.von, vjBis = v.bis;
        if (DatumVonBisEingeben(vjVon, vjBis, true, QStringLiteral("Vorjahr:"))) {
            // A column the period derivation switched off stays off.
            v.von = vjVon;
            v.bis = v.bisGesamtjahr = vjBis;
            v.aktiv = v.aktiv && vjBis.isValid();
        }
    }
    // Keys, accounts and balances from one snapshot of the books.
    const TEngineReadScope einSchnappschuss;
    WaitIndicator().Info(0, QStringLiteral("Summen berechnen."));
    // One pass per profit centre of the range when they print one by one, else one pass.
    const auto profitcenter = codeBereich<TBaseProfitcenter>(fOptionen.vonProfit, fOptionen.bisProfit);
    fProfitFilter = !fOptionen.vonProfit.isEmpty() || !fOptionen.bisProfit.isEmpty() || fOptionen.profitEinzeln;
    const size_t durchgaenge = fOptionen.profitEinzeln && !profitcenter.empty() ? profitcenter.size() : 1;
    fBlock = -1;
    for (size_t p = 0; p < durchgaenge; ++p) {
        fDurchgang = int(p);
        fProfitIDs.clear();
        for (size_t i = 0; i < profitcenter.size(); ++i)
            if (durchgaenge == 1 || i == p)
                fProfitIDs.push_back(profitcenter[i].first);
        fProfitText = durchgaenge > 1 ? profitcenter[p].second : QString();
        // Each pass numbers its walks from its own thousand.
        fPfad = TPfad();
        fPfad.gc[0] = int(p) * 1000;
        if (fArt == gkKoart && (fOptionen.jeKostenstelle || fOptionen.jeKostentraeger)) {
            // One walk of the cost-type structure per cost centre (else cost unit) of the range, in
            // the order of their codes.
            const auto einheiten = fOptionen.jeKostenstelle ? codeBereich<TBaseKostenstelle>(fOptionen.vonKst, fOptionen.bisKst)
                                                            : codeBereich<TBaseKostentraeger>(fOptionen.vonKtr, fOptionen.bisKtr);
            for (const auto& [id, block] : einheiten) {
                (fOptionen.jeKostenstelle ? fKst : fKtr) = id;
                WaitIndicator().InfoLazy(block, 0);
                durchlauf(kopf, block);
            }
            fKst = fKtr = 0;
        } else if ((fArt == gkSuKst || fArt == gkSuKtr) && fKopfArt == gkKoart && !fOptionen.stammdatenausdruck) {
            // The children of the sum-structure head from the first given to the last given one.
            const auto kinder = kinderVon(fOptionen.summenKopf);
            bool drin = fOptionen.vonSumme == 0;
            for (const auto& [kind, name] : kinder) {
                drin = drin || kind == fOptionen.vonSumme;
                if (drin) {
                    ++fBlock;
                    summenBlock(kopf, kind, 1);
                }
                if (kind == fOptionen.bisSumme)
                    break;
            }
        } else {
            durchlauf(kopf, QString());
        }
    }
    fProfitText.clear();
    // A range without a unit or a block prints the structure's name and nothing else.
    if (fKoepfe.empty()) {
        fKoepfe.push_back(std::make_unique<TKlassSchluessel>());
        fKoepfe.back()->id = kopfID;
        fKoepfe.back()->bezeichnung = kopf.LBezeichnung().trimmed();
    }
    WaitIndicator().Info(0, QStringLiteral("Nummerrierung erstellen."));
    nummerieren(kopf);
    summenBilden();
}

namespace {

void addieren(TKlassSumme& ziel, const TKlassSumme& s)
{
    for (size_t j = 0; j < 3; ++j)
        ziel[j] += s[j];
}

// The sum of index n of a list that grows on demand.
void addierenBei(std::vector<TKlassSumme>& liste, int n, const TKlassSumme& s)
{
    if (n < 0)
        return;
    if (liste.size() <= size_t(n))
        liste.resize(size_t(n) + 1);
    addieren(liste[size_t(n)], s);
}

TKlassSumme bei(const std::vector<TKlassSumme>& liste, int n) { return n >= 0 && size_t(n) < liste.size() ? liste[size_t(n)] : TKlassSumme {}; }

} // namespace

void TKlassGliederungBerechnung::summenBilden()
{
    fGesamt = fGesamtBasis1 = {};
    fProfitSummen.clear();
    fBlockSummen.clear();
    fBlockBasen.clear();
    for (const auto& k : fKoepfe) {
        addieren(fGesamt, k->betraege);
        addieren(fGesamtBasis1, k->basen[0]);
        addierenBei(fProfitSummen, k->durchgang, k->betraege);
        addierenBei(fBlockSummen, k->blockNr, k->betraege);
        addierenBei(fBlockBasen, k->blockNr, k->basen[0]);
    }
}

TKlassSumme TKlassGliederungBerechnung::ProfitcenterSumme(int durchgang) const { return bei(fProfitSummen, durchgang); }
TKlassSumme TKlassGliederungBerechnung::BlockSumme(int blockNr) const { return bei(fBlockSummen, blockNr); }
TKlassSumme TKlassGliederungBerechnung::BlockBasis(int blockNr) const { return bei(fBlockBasen, blockNr); }

// One walk of the head: its tree read afresh (a walk per cost centre keeps its own sums), summed
// and its rows made.
void TKlassGliederungBerechnung::durchlauf(TGliederschluessel& kopf, const QString& block)
{
    auto t = std::make_unique<TKlassSchluessel>();
    t->id = kopf.fID;
    t->bezeichnung = kopf.LBezeichnung().trimmed();
    t->summenBezeichnung = kopf.LSummenBezeichnung().trimmed();
    t->mitDetails = kopf.fDetails;
    t->basisRegel = {kopf.LBasisBildung_Nr(), kopf.fBasisBildungEbene};
    t->block = fProfitText.isEmpty() ? block : block.isEmpty() ? fProfitText : block + QStringLiteral(" - ") + fProfitText;
    t->durchgang = fDurchgang;
    t->blockNr = fBlock;
    fKopf = t.get();
    fKoepfe.push_back(std::move(t));
    ladeSchluessel(*fKopf, 0);
    berechneSchluessel(*fKopf, 0, true);
}

void TKlassGliederungBerechnung::ladeZeilen(TKlassSchluessel& k, bool kopf)
{
    // A general-ledger account by its account row; none when the account is gone.
    const auto sachkonto = [](int32_t sachkontoID, TKlassZeile& z, TSachkontoart& art) {
        TBaseKonto konto;
        konto.GetPB()->SetStatusFilter({4, 9});
        konto.SetKeyRSachkonto(sachkontoID);
        konto.GetPB()->Get(9);
        if (konto.GetPB()->status() != 0 || konto.fSachkonto_ID != sachkontoID)
            return false;
        TBaseSachkonto s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyID(sachkontoID);
        s.GetPB()->Curr();
        if (s.GetPB()->status() != 0)
            return false;
        z.kontoID = konto.fID;
        z.ktonr = s.LKtonr().trimmed();
        z.bezeichnung = s.LBezeichnung().trimmed();
        art = s.LArt_Nr();
        return true;
    };
    // A cost record by its id: its code and name.
    const auto koreStamm = [](auto&& r, int32_t id, TKlassZeile& z) {
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyID(id);
        r.GetPB()->Curr();
        if (r.GetPB()->status() != 0)
            return false;
        z.ktonr = r.LCode().trimmed();
        z.bezeichnung = r.LBezeichnung().trimmed();
        return true;
    };
    const auto imBereich = [](const QString& code, const QString& von, const QString& bis) {
        QString a = von, b = bis;
        if (!a.isEmpty() && !b.isEmpty() && a.localeAwareCompare(b) > 0)
            std::swap(a, b);
        return (a.isEmpty() || code.localeAwareCompare(a) >= 0) && (b.isEmpty() || code.localeAwareCompare(b) <= 0);
    };
    switch (fKopfArt) {
    case gkBilanz:
    case gkGuV: {
        TBaseSachkontoGliederung sg;
        sg.GetPB()->SetStatusFilter({4, 9});
        sg.SetKeyNach_Gliederung(k.id, std::numeric_limits<int32_t>::min());
        for (sg.GetPB()->Get(9); sg.GetPB()->status() == 0 && sg.fGliederschl_ID == k.id; sg.GetPB()->Next()) {
            TKlassZeile z;
            TSachkontoart art = saBestand;
            if (!sachkonto(sg.fSachkonto_ID, z, art))
                continue;
            z.art = sg.LGliederschl_Art_Nr();
            z.erfolgskonto = art == saAufwand;
            k.zeilen.push_back(z);
        }
        break;
    }
    case gkKennzahlen: {
        // Key figures assign their accounts below the head only.
        if (kopf)
            break;
        TBaseSachkontoKennzahlen sk;
        sk.GetPB()->SetStatusFilter({4, 9});
        sk.SetKeyNach_Gliederung(k.id, std::numeric_limits<int32_t>::min());
        for (sk.GetPB()->Get(9); sk.GetPB()->status() == 0 && sk.fGliederschl_ID == k.id; sk.GetPB()->Next()) {
            TKlassZeile z;
            TSachkontoart art = saBestand;
            if (!sachkonto(sk.fSachkonto_ID, z, art))
                continue;
            z.art = sk.LGliederschl_Art_Nr();
            // The P&L account's sign is turned, the balance account's only where the line says so.
            z.erfolgskonto = (art == saAufwand) != bool(sk.fVorzeichenverkehrt);
            k.zeilen.push_back(z);
        }
        break;
    }
    case gkKoart: {
        TBaseKoartGliederung kg;
        kg.GetPB()->SetStatusFilter({4, 9});
        kg.SetKeyNach_Gliederung(k.id, std::numeric_limits<int32_t>::min());
        for (kg.GetPB()->Get(9); kg.GetPB()->status() == 0 && kg.fGliederschl_ID == k.id; kg.GetPB()->Next()) {
            TKlassZeile z;
            TBaseKostenart ka;
            if (!koreStamm(ka, kg.fKostenart_ID, z) || !imBereich(z.ktonr, fOptionen.vonKoart, fOptionen.bisKoart))
                continue;
            z.kostenartID = kg.fKostenart_ID;
            z.prozentBasis = kg.fBasis;
            z.basisRegel = {kg.LBasisBildung_Nr(), kg.fBasisBildungEbene};
            z.mengeneinheit = ka.fMengeneinheit_ID;
            k.zeilen.push_back(z);
        }
        break;
    }
    case gkSuKst: {
        if (kopf)
            break;
        TBaseKstGliederung g;
        g.GetPB()->SetStatusFilter({4, 9});
        g.SetKeyNach_Gliederung(k.id, std::numeric_limits<int32_t>::min());
        for (g.GetPB()->Get(9); g.GetPB()->status() == 0 && g.fGliederschl_ID == k.id; g.GetPB()->Next()) {
            TKlassZeile z;
            if (koreStamm(TBaseKostenstelle(), g.fKostenstelle_ID, z))
                k.zeilen.push_back(z);
        }
        break;
    }
    case gkSuKtr: {
        if (kopf)
            break;
        TBaseKtrGliederung g;
        g.GetPB()->SetStatusFilter({4, 9});
        g.SetKeyNach_Gliederung(k.id, std::numeric_limits<int32_t>::min());
        for (g.GetPB()->Get(9); g.GetPB()->status() == 0 && g.fGliederschl_ID == k.id; g.GetPB()->Next()) {
            TKlassZeile z;
            if (koreStamm(TBaseKostentraeger(), g.fKostentraeger_ID, z))
                k.zeilen.push_back(z);
        }
        break;
    }
    default:
        break;
    }
}

void TKlassGliederungBerechnung::ladeSchluessel(TKlassSchluessel& k, int tiefe)
{
    k.tiefe = tiefe;
    ladeZeilen(k, tiefe == 0);
    TBaseGliederschluessel c;
    c.GetPB()->SetStatusFilter({4, 9});
    c.SetKeyVorgaengerSortierungID(k.id, std::numeric_limits<int32_t>::min(), 0);
    for (c.GetPB()->Get(9); c.GetPB()->status() == 0 && c.fVorgaenger == k.id; c.GetPB()->Next()) {
        auto kind = std::make_unique<TKlassSchluessel>();
        kind->id = c.fID;
        kind->bezeichnung = c.LBezeichnung().trimmed();
        kind->summenBezeichnung = c.LSummenBezeichnung().trimmed();
        // The head always shows its heading, sum and sum text; the keys below as the options say.
        kind->mitSumme = c.fSumme && !fOptionen.ohneSummen;
        kind->mitUeberschrift = c.fUeberschrift && !fOptionen.ohneUeberschriften;
        kind->mitSummentext = c.fSummentext && !fOptionen.ohneSummenTexte;
        kind->mitDetails = c.fDetails;
        kind->seitenwechsel = c.fSeitenwechsel;
        kind->basisRegel = {c.LBasisBildung_Nr(), c.fBasisBildungEbene};
        k.kinder.push_back(std::move(kind));
    }
    for (auto& kind : k.kinder)
        ladeSchluessel(*kind, tiefe + 1);
}

TKlassBetraege TKlassGliederungBerechnung::KoreJahr(int32_t kostenartID, const TKlassZeitraum& z, const TJahrWahl& wahl) const
{
    TKlassBetraege r;
    if (!z.aktiv || !z.von.isValid() || !z.bis.isValid() || (!wahl.saldo && !wahl.budget))
        return r;
    if (fKst == 0 && fKtr == 0 && !fSummenEinheiten.empty()) {
        for (int32_t e : fSummenEinheiten)
            koreEinheit(r, kostenartID, fArt == gkSuKst ? e : 0, fArt == gkSuKtr ? e : 0, z, wahl);
    } else if (fKst != 0 || fKtr != 0 || fArt == gkKoart) {
        koreEinheit(r, kostenartID, fKst, fKtr, z, wahl);
    }
    if (!wahl.saldo)
        r.Saldo = r.SaldoMonat = r.EBSaldo = r.AnfangsSaldo = r.Menge = r.MengeMonat = Currency();
    if (!wahl.budget)
        r.Budget = r.BudgetJahreswert = r.BudgetMonat = Currency();
    return r;
}

void TKlassGliederungBerechnung::koreEinheit(TKlassBetraege& r, int32_t kostenartID, int32_t kst, int32_t ktr, const TKlassZeitraum& z,
                                             const TJahrWahl& wahl) const
{
    const auto monat = [](const QDate& d) { return d.year() * 100 + d.month(); };
    const int periodeM = monat(z.bis);
    const int jahrM = z.bisGesamtjahr.isValid() ? monat(z.bisGesamtjahr) : periodeM;
    const int bisM = std::max(periodeM, jahrM);
    // Budgets booked per cost unit are counted there only, unless one unit is read.
    const bool budgetBuchen = MandantDivEinstellung2 && MandantDivEinstellung2->LKoreBudgetBuchen();
    const bool einzeln = fKst != 0 || fKtr != 0;
    const bool inland = !wahl.inEuro;
    const TKlassOptionen& o = fOptionen;
    TKoreSaldoMonat s;
    s.GetPB()->SetStatusFilter({4, 9});
    const int16_t jahr = int16_t(z.von.year()), mon = int16_t(z.von.month());
    if (kst != 0)
        s.SetKeyKst_Koart(kst, kostenartID, jahr, mon, std::numeric_limits<int32_t>::min());
    else if (ktr != 0)
        s.SetKeyKtr_Koart(ktr, kostenartID, jahr, mon, std::numeric_limits<int32_t>::min());
    else
        s.SetKeyKoart_Monat(kostenartID, jahr, mon, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min());
    for (s.GetPB()->Get(9); s.GetPB()->status() == 0; s.GetPB()->Next()) {
        if (s.fKoart_ID != kostenartID || (kst != 0 && s.fKst_ID != kst) || (ktr != 0 && s.fKtr_ID != ktr))
            break;
        const int m = s.fJahr * 100 + s.fMonat;
        if (m > bisM)
            break;
        if (budgetBuchen && s.fKtr_ID != 0 && !einzeln)
            continue;
        if (fProfitFilter && std::find(fProfitIDs.begin(), fProfitIDs.end(), int32_t(s.fProfitcenter_ID)) == fProfitIDs.end())
            continue;
        const Currency saldo = s.GetSaldo(o.fixe, o.variable, o.haendisch, o.buchhaltung, o.umlegen, o.waelzen, inland);
        Currency budget = inland ? s.LBudget() : s.LBudget_Alternativ();
        if (o.waelzen)
            budget += inland ? s.LBudget_W() : s.LBudget_W_Alternativ();
        // A cost centre's budget row counts against it.
        if (s.fKst_ID != 0)
            budget = -budget;
        const Currency menge = s.GetMenge(o.fixe, o.variable, o.haendisch, o.buchhaltung, o.umlegen, o.waelzen);
        if (m <= periodeM) {
            r.Saldo += saldo;
            r.Budget += budget;
            r.Menge += menge;
        }
        if (m == periodeM) {
            r.SaldoMonat += saldo;
            r.BudgetMonat += budget;
            r.MengeMonat += menge;
        }
        if (m <= jahrM)
            r.BudgetJahreswert += budget;
    }
}

namespace {

// The direct children of a structure key in their sort order.
std::vector<std::pair<int32_t, QString>> kinderVon(int32_t schluessel)
{
    std::vector<std::pair<int32_t, QString>> r;
    TBaseGliederschluessel c;
    c.GetPB()->SetStatusFilter({4, 9});
    c.SetKeyVorgaengerSortierungID(schluessel, std::numeric_limits<int32_t>::min(), 0);
    for (c.GetPB()->Get(9); c.GetPB()->status() == 0 && c.fVorgaenger == schluessel; c.GetPB()->Next())
        r.emplace_back(c.fID, c.LBezeichnung().trimmed());
    return r;
}

// The cost centres (kst) or cost units assigned to a sum key, with their codes and names.
std::vector<std::pair<int32_t, QString>> einheitenVon(int32_t schluessel, bool kst)
{
    std::vector<std::pair<int32_t, QString>> r;
    const auto name = [](auto stamm, int32_t id) {
        stamm.GetPB()->SetStatusFilter({4, 9});
        stamm.SetKeyID(id);
        stamm.GetPB()->Curr();
        if (stamm.GetPB()->status() != 0)
            return QString();
        const QString b = stamm.LBezeichnung().trimmed();
        return b.isEmpty() ? stamm.LCode().trimmed() : stamm.LCode().trimmed() + u' ' + b;
    };
    if (kst) {
        TBaseKstGliederung g;
        g.GetPB()->SetStatusFilter({4, 9});
        g.SetKeyNach_Gliederung(schluessel, std::numeric_limits<int32_t>::min());
        for (g.GetPB()->Get(9); g.GetPB()->status() == 0 && g.fGliederschl_ID == schluessel; g.GetPB()->Next())
            r.emplace_back(g.fKostenstelle_ID, name(TBaseKostenstelle(), g.fKostenstelle_ID));
    } else {
        TBaseKtrGliederung g;
        g.GetPB()->SetStatusFilter({4, 9});
        g.SetKeyNach_Gliederung(schluessel, std::numeric_limits<int32_t>::min());
        for (g.GetPB()->Get(9); g.GetPB()->status() == 0 && g.fGliederschl_ID == schluessel; g.GetPB()->Next())
            r.emplace_back(g.fKostentraeger_ID, name(TBaseKostentraeger(), g.fKostentraeger_ID));
    }
    return r;
}

// The units of a sum key and of every key below it, depth first.
void alleEinheiten(int32_t schluessel, bool kst, std::vector<int32_t>& r)
{
    for (const auto& [id, name] : einheitenVon(schluessel, kst))
        r.push_back(id);
    for (const auto& [kind, name] : kinderVon(schluessel))
        alleEinheiten(kind, kst, r);
}

QString schluesselName(int32_t id)
{
    TBaseGliederschluessel k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyID(id);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 ? k.LBezeichnung().trimmed() : QString();
}

} // namespace

// A block of a sum structure with values: the cost-type head walked for the sum key (all its
// units and those of the keys below), then for its children while the depth allows; with single
// units, every key below first and then one walk per unit of the key.
void TKlassGliederungBerechnung::summenBlock(TGliederschluessel& kopf, int32_t schluessel, int tiefe)
{
    const bool kst = fArt == gkSuKst;
    const QString name = schluesselName(schluessel);
    WaitIndicator().InfoLazy(QStringLiteral("Berechne Gliederung (") + name + u')', 0);
    if (fOptionen.einzelneEinheiten) {
        for (const auto& [kind, kindName] : kinderVon(schluessel))
            summenBlock(kopf, kind, tiefe);
        for (const auto& [id, einheit] : einheitenVon(schluessel, kst)) {
            (kst ? fKst : fKtr) = id;
            durchlauf(kopf, name + QStringLiteral(" - ") + einheit);
        }
        fKst = fKtr = 0;
        return;
    }
    fSummenEinheiten.clear();
    alleEinheiten(schluessel, kst, fSummenEinheiten);
    // A key without units reads nothing (no unit is not every unit).
    if (!fSummenEinheiten.empty())
        durchlauf(kopf, name);
    fSummenEinheiten.clear();
    if (tiefe > 0)
        for (const auto& [kind, kindName] : kinderVon(schluessel)) {
            ++fBlock;
            summenBlock(kopf, kind, tiefe - 1);
        }
}

bool TKlassGliederungBerechnung::hatWerte(const std::array<TKlassBetraege, 3>& jahre, bool mitJahresbudget) const
{
    if (fOptionen.stammdatenausdruck || fOptionen.alleDetails)
        return true;
    const Currency null;
    for (size_t j = 0; j < 3; ++j) {
        const TKlassBetraege& b = jahre[j];
        if (fOptionen.budgetJahre[j]
            && (b.Budget != null || (mitJahresbudget && b.BudgetJahreswert != null) || (fOptionen.monatswerte && b.BudgetMonat != null)))
            return true;
        if (fOptionen.saldoJahre[j]
            && (b.Saldo != null || (fOptionen.monatswerte && b.SaldoMonat != null) || (fAnfangswerte && b.AnfangsSaldo != null)))
            return true;
        // A line with quantities alone is shown too.
        if (mitJahresbudget && fOptionen.saldoJahre[j] && (b.Menge != null || (fOptionen.monatswerte && b.MengeMonat != null)))
            return true;
    }
    return false;
}

// Sums the key over its subtree and makes its rows: the rows of the keys below, then its own
// lines that have values; a key whose subtree gave no row gets a row of its own unless it is
// empty. printing allowed follows the keys' detail flags and the level limit down the tree.
void TKlassGliederungBerechnung::berechneSchluessel(TKlassSchluessel& k, int n, bool drucken)
{
    if (n >= kEbenen)
        throw Exception(QStringLiteral("Die Gliederung \"%1\" ist tiefer als %2 Ebenen.").arg(fKopf->bezeichnung).arg(kEbenen - 1));
    k.betraege = k.basis = {};
    k.mengeneinheit = 0;
    k.unterschiedlicheMengeneinheiten = false;
    fPfad.gs[size_t(n)] = &k;
    ++fPfad.gc[size_t(n)];
    const size_t vorher = fReihen.size();
    const bool druckenUnten = k.mitDetails && n < fOptionen.summenLevel && drucken;
    for (auto& c : k.kinder) {
        berechneSchluessel(*c, n + 1, druckenUnten);
        summeAddieren(k, *c);
    }
    const bool kinderReihen = fReihen.size() > vorher;
    const bool zeilenDrucken = druckenUnten || fOptionen.stammdatenausdruck || fOptionen.alleDetails;
    // The structure itself is printed without values: its lines read no balances.
    const bool ohneWerte = fOptionen.stammdatenausdruck && !fOptionen.alleDetails;
    // Key figures count movements like a P&L, with opening balances like a balance sheet.
    const TGliederkopfart jahrArt = fArt != gkKennzahlen ? fArt : fOptionen.kennzahlenMitEB ? gkBilanz : gkGuV;
    for (TKlassZeile& z : k.zeilen) {
        WaitIndicator().InfoLazy(k.bezeichnung, 0);
        for (int j = 0; j < 3 && !ohneWerte; ++j) {
            const TJahrWahl wahl {fOptionen.saldoJahre[size_t(j)], fOptionen.budgetJahre[size_t(j)], fAnfangswerte,
                                  fOptionen.ohneEB && fArt == gkBilanz, fOptionen.inEuro, fEuroUmstellungAb};
            TKlassBetraege b;
            if (z.kostenartID != 0)
                b = KoreJahr(z.kostenartID, fZeitraeume[size_t(j)], wahl);
            else if (z.kontoID != 0)
                b = Jahr(z.kontoID, z.erfolgskonto, jahrArt, fZeitraeume[size_t(j)], wahl);
            // A split account counts in each part only with the sign of that part.
            if ((z.art == gsNegativ && b.Saldo >= Currency()) || (z.art == gsPositiv && b.Saldo < Currency()))
                b = TKlassBetraege();
            z.jahre[size_t(j)] = b;
        }
        z.hatWerte = hatWerte(z.jahre, true);
        if (!z.hatWerte)
            continue;
        ++fPfad.gc[size_t(n + 1)];
        zeileAddieren(k, z);
        // A line that is not printed still counts in the sums.
        if (zeilenDrucken && (!fOptionen.ohneDetails || kinderReihen)) {
            fReihen.push_back({n, pfad(n), &z});
            fReihenPfade.push_back(fPfad);
        }
    }
    for (size_t j = 0; j < 3; ++j)
        k.summe[j] = k.betraege[j].Saldo;
    // A base key's sum, lines that are not printed included.
    for (size_t b = 0; b < 3; ++b)
        if (k.id != 0 && k.id == fBasisIDs[b])
            for (size_t j = 0; j < 3; ++j)
                fKopf->basen[b][j] += k.betraege[j];
    if (fReihen.size() == vorher) {
        k.mitDetails = false;
        if (!fOptionen.stammdatenausdruck && !fOptionen.alleDetails && !hatWerte(k.betraege, false)) {
            // An empty key makes no row and, unless the numbers follow the structure, takes no number.
            if (!fOptionen.nummerierungLautStamm)
                --fPfad.gc[size_t(n)];
        } else if (drucken || fOptionen.stammdatenausdruck || fOptionen.alleDetails) {
            fReihen.push_back({n, pfad(n), nullptr});
            fReihenPfade.push_back(fPfad);
        }
    }
    fPfad.gc[size_t(n + 1)] = 0;
    fPfad.gs[size_t(n + 1)] = nullptr;
}

std::vector<const TKlassSchluessel*> TKlassGliederungBerechnung::pfad(int n) const
{
    return {fPfad.gs.begin(), fPfad.gs.begin() + n + 1};
}

// Each level's counter in the head's format of that level; a key's extended number runs over
// the levels above it that share its format.
void TKlassGliederungBerechnung::nummerieren(TGliederschluessel& kopf)
{
    for (size_t r = 0; r < fReihen.size(); ++r) {
        const TKlassReihe& reihe = fReihen[r];
        const TPfad& pfad = fReihenPfade[r];
        QString texte[kEbenen + 1];
        TGliederungsNumFormat formate[kEbenen + 1] {};
        for (int l = 1; l <= reihe.tiefe + 1; ++l) {
            texte[l] = kopf.FormatOne(l - 1, pfad.gc[size_t(l)], true);
            QString del;
            kopf.GetNumFormat(l - 1, formate[l], del);
            QString ext;
            for (int m = l; m >= 1 && formate[m] == formate[l]; --m)
                ext.prepend(texte[m]);
            if (l <= reihe.tiefe) {
                pfad.gs[size_t(l)]->nummer = texte[l];
                pfad.gs[size_t(l)]->nummerExt = ext;
            } else if (reihe.zeile) {
                auto* z = const_cast<TKlassZeile*>(reihe.zeile);
                z->nummer = texte[l];
                z->nummerExt = ext;
            }
        }
    }
}
