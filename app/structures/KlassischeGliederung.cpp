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
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/MkDBAPIW.h"
#include "base/records/SSMkAccPB.h"
#include "platform/WaitIndicator.h"

namespace {

QDate monatsEnde(const QDate& d) { return QDate(d.year(), d.month(), d.daysInMonth()); }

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
    return *this;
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
    fKopf = std::make_unique<TKlassSchluessel>();
    fReihen.clear();
    fReihenPfade.clear();
    fPfad = TPfad();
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
    fArt = kopf.LArt_Nr();
    fKopf->id = kopfID;
    fKopf->bezeichnung = kopf.LBezeichnung().trimmed();
    fKopf->summenBezeichnung = kopf.LSummenBezeichnung().trimmed();
    fKopf->mitDetails = kopf.fDetails;
    fBasisIDs = {kopf.fBasis_GS_1_ID, kopf.fBasis_GS_2_ID, kopf.fBasis_GS_3_ID};
    fBasen = {};
    fEuroUmstellungAb = fOptionen.euroUmrechnung ? EuroUmstellungAb() : QDate();
    // The balance sheet compares fiscal years; a P&L the same calendar months unless told otherwise.
    fZeitraeume = fArt == gkBilanz || fOptionen.vorjahrNachBJ ? ZeitraeumeNachBuchungsjahr(von, bis) : ZeitraeumeNachKalender(von, bis);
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
    ladeSchluessel(*fKopf, 0);
    WaitIndicator().Info(0, QStringLiteral("Summen berechnen."));
    berechneSchluessel(*fKopf, 0, true);
    WaitIndicator().Info(0, QStringLiteral("Nummerrierung erstellen."));
    nummerieren(kopf);
}
void TKlassGliederungBerechnung::ladeSchluessel(TKlassSchluessel& k, int tiefe)
{
    k.tiefe = tiefe;
    TBaseSachkontoGliederung sg;
    sg.GetPB()->SetStatusFilter({4, 9});
    sg.SetKeyNach_Gliederung(k.id, std::numeric_limits<int32_t>::min());
    for (sg.GetPB()->Get(9); sg.GetPB()->status() == 0 && sg.fGliederschl_ID == k.id; sg.GetPB()->Next()) {
        TBaseKonto konto;
        konto.GetPB()->SetStatusFilter({4, 9});
        konto.SetKeyRSachkonto(sg.fSachkonto_ID);
        konto.GetPB()->Get(9);
        if (konto.GetPB()->status() != 0 || konto.fSachkonto_ID != sg.fSachkonto_ID)
            continue;
        TBaseSachkonto s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyID(sg.fSachkonto_ID);
        s.GetPB()->Curr();
        if (s.GetPB()->status() != 0)
            continue;
        TKlassZeile z;
        z.kontoID = konto.fID;
        z.ktonr = s.LKtonr().trimmed();
        z.bezeichnung = s.LBezeichnung().trimmed();
        z.art = sg.LGliederschl_Art_Nr();
        z.erfolgskonto = s.LArt_Nr() == saAufwand;
        k.zeilen.push_back(z);
    }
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
        k.kinder.push_back(std::move(kind));
    }
    for (auto& kind : k.kinder)
        ladeSchluessel(*kind, tiefe + 1);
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
    k.betraege = {};
    fPfad.gs[size_t(n)] = &k;
    ++fPfad.gc[size_t(n)];
    const size_t vorher = fReihen.size();
    const bool druckenUnten = k.mitDetails && n < fOptionen.summenLevel && drucken;
    for (auto& c : k.kinder) {
        berechneSchluessel(*c, n + 1, druckenUnten);
        for (size_t j = 0; j < 3; ++j)
            k.betraege[j] += c->betraege[j];
    }
    const bool kinderReihen = fReihen.size() > vorher;
    const bool zeilenDrucken = druckenUnten || fOptionen.stammdatenausdruck || fOptionen.alleDetails;
    // The structure itself is printed without values: its lines read no balances.
    const bool ohneWerte = fOptionen.stammdatenausdruck && !fOptionen.alleDetails;
    for (TKlassZeile& z : k.zeilen) {
        WaitIndicator().InfoLazy(k.bezeichnung, 0);
        for (int j = 0; j < 3 && !ohneWerte; ++j) {
            const TJahrWahl wahl {fOptionen.saldoJahre[size_t(j)], fOptionen.budgetJahre[size_t(j)], fAnfangswerte,
                                  fOptionen.ohneEB && fArt == gkBilanz, fOptionen.inEuro, fEuroUmstellungAb};
            TKlassBetraege b = Jahr(z.kontoID, z.erfolgskonto, fArt, fZeitraeume[size_t(j)], wahl);
            // A split account counts in each part only with the sign of that part.
            if ((z.art == gsNegativ && b.Saldo >= Currency()) || (z.art == gsPositiv && b.Saldo < Currency()))
                b = TKlassBetraege();
            z.jahre[size_t(j)] = b;
        }
        z.hatWerte = hatWerte(z.jahre, true);
        if (!z.hatWerte)
            continue;
        ++fPfad.gc[size_t(n + 1)];
        for (size_t j = 0; j < 3; ++j)
            k.betraege[j] += z.jahre[j];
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
                fBasen[b][j] += k.betraege[j];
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
