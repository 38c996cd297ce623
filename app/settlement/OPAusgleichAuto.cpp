// The automatic allocation of a payment: which open items together make up the remaining amount,
// and paying them.

#include "app/settlement/OPAusgleich.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccRecord.h"
#include "platform/WaitIndicator.h"

#include <algorithm>
#include <cmath>

namespace {

// A sort key part: the amount with two decimals, sixteen integer digits, "-" before negatives.
QString opAutoZahl(double v)
{
    const QString t = QString::number(std::fabs(v), 'f', 2).rightJustified(19, QLatin1Char('0'));
    return v < 0 ? QStringLiteral("-") + t : t;
}

struct OPAutoSuche {
    std::vector<Currency> a;
    std::vector<bool> gewaehlt;
    Currency T;
    bool timed = false;
    int64_t schritte = 0;
    int64_t fortschritt = 0, schwelle = 0, schritt = 1, varianten = 0;

    void zaehlen()
    {
        ++schritte;
        if (schritte >= 120000000 || (timed && schritte == 1200000))
            throw EOutOfTime(QStringLiteral("timed out"));
        if (!timed) {
            ++fortschritt;
            if (fortschritt > schwelle) {
                if (fortschritt > 0 && fortschritt < varianten)
                    WaitIndicator().Info(fortschritt, QString());
                schwelle = fortschritt + schritt;
            }
        }
    }

    // The first combination of a[0..pos] that adds sum up to T, from the last position down.
    bool find(int pos, Currency sum)
    {
        const Currency cur = sum + a[size_t(pos)];
        if (cur == T) {
            gewaehlt[size_t(pos)] = true;
            return true;
        }
        if (pos == 0) {
            zaehlen();
            return false;
        }
        if (T > cur) {
            zaehlen();
            if (find(pos - 1, cur)) {
                gewaehlt[size_t(pos)] = true;
                return true;
            }
        }
        if (!timed)
            fortschritt += int64_t(1) << std::min(pos, 62);
        if (T > sum) {
            zaehlen();
            return find(pos - 1, sum);
        }
        if (!timed)
            fortschritt += int64_t(1) << std::min(pos, 62);
        return false;
    }
};

} // namespace

void TOPZusammenfuehrung::DoCalcAutoMode(bool withTimeout, bool alleOhneSkonto)
{
    if (DoCalcAutoModeLautMahnung())
        return;
    for (auto& e : fOPListe)
        e->SFuerAutoAusgleich(false);
    FAutoOPBerechnet = false;
    struct Kandidat {
        QString key;
        TOPBerechnungItem* e;
        Currency c;
    };
    std::vector<Kandidat> liste;
    const Currency T = FRestBetrag ? FRestBetrag->LBetragPrimaer() : Currency();
    const double stichtag = TDateTime::EncodeDate(2222, 10, 1).Value();
    Currency S;
    int R = 0;
    for (auto& e : fOPListe) {
        if (e->LInZahlungsvorschlag() || !e->LZuweisungssperre1().isEmpty())
            continue;
        Currency c = e->LSummeOffen() ? e->LSummeOffen()->LBetragPrimaer() : Currency();
        if (!alleOhneSkonto)
            c -= e->Skonto_lfd(FBelegDatum)->LBetragPrimaer();
        S += c;
        if (c == Currency())
            continue;
        const double tage = stichtag - std::floor(e->LOPHeader()->LOP_Datum().Value());
        Kandidat k {QString(c > Currency() ? QStringLiteral("B") : QStringLiteral("D")) + opAutoZahl(c.ToDouble()) + opAutoZahl(tage),
                    e.get(), c};
        // Equal keys stay in the order met.
        auto pos = std::upper_bound(liste.begin(), liste.end(), k, [](const Kandidat& x, const Kandidat& y) { return x.key < y.key; });
        liste.insert(pos, k);
        if (S == T) {
            R = 1;
            break;
        }
        if (c == T) {
            R = 2;
            e->SFuerAutoAusgleich(true);
            break;
        }
    }
    if (liste.empty()) {
        FAutoOPBerechnet = false;
        return;
    }
    if (R == 1)
        for (auto& k : liste)
            k.e->SFuerAutoAusgleich(true);
    if (R == 0) {
        OPAutoSuche suche;
        suche.T = T;
        suche.timed = withTimeout;
        for (auto& k : liste)
            suche.a.push_back(k.c);
        suche.gewaehlt.assign(liste.size(), false);
        const int n = int(liste.size());
        TWaitIndicator& anzeige = WaitIndicator();
        struct Stopp {
            TWaitIndicator& w;
            ~Stopp() { w.Stop(); }
        } stopp {anzeige};
        anzeige.Start();
        if (!withTimeout) {
            anzeige.EnableAbort();
            if (n > 31)
                throw Exception(QStringLiteral("Automatische Berechnung nur bis maximal 31 OP's möglich"));
            suche.varianten = int64_t(1) << n;
            suche.schritt = std::max<int64_t>(1, suche.varianten / 50);
            suche.schwelle = suche.schritt;
            anzeige.Init(0, suche.varianten, QStringLiteral("Berechne ") + QString::number(suche.varianten) + QStringLiteral(" Varianten."));
        } else {
            anzeige.Init(-1, -1, QStringLiteral("Berechne Vorschlag für automatischen Ausgleich."));
        }
        bool gefunden = false;
        try {
            gefunden = suche.find(n - 1, Currency());
        } catch (const EOutOfTime&) {
            gefunden = false;
        }
        if (gefunden) {
            R = 1;
            for (size_t i = 0; i < liste.size(); ++i)
                if (suche.gewaehlt[i])
                    liste[i].e->SFuerAutoAusgleich(true);
        }
    }
    FAutoOPBerechnet = R != 0;
}

void TOPZusammenfuehrung::AutoBuchungStarten()
{
    BeginSnapshot();
    finAutoAusgleich = true;
    auto aufraeumen = [&] {
        finAutoAusgleich = false;
        for (auto& e : fOPListe)
            e->VorschlagVerwerfen();
    };
    try {
        std::vector<TOPBerechnungItem*> markiert;
        for (auto& e : fOPListe)
            if (e->LFuerAutoAusgleich())
                markiert.push_back(e.get());
        int nichtGanz = 0;
        for (TOPBerechnungItem* e : markiert)
            if (!e->BerechneDetails())
                ++nichtGanz;
        if (nichtGanz > 0) {
            for (auto& e : fOPListe)
                e->SFuerAutoAusgleich(false);
            throw Exception((nichtGanz == 1 ? QStringLiteral("1 OP ist nicht 100% Skontierbar!")
                                             : QString::number(nichtGanz) + QStringLiteral(" OP's sind nicht 100% Skontierbar!"))
                            + QStringLiteral("\r\nAutomatik nicht möglich!"));
        }
        int64_t schritt = 0;
        WaitIndicator().Init(0, int64_t(markiert.size()), QStringLiteral("Ausgleichen ..."));
        for (TOPBerechnungItem* e : markiert) {
            WaitIndicator().Info(++schritt, QString());
            auto skonto = e->Skonto_lfd(FBelegDatum)->CreateCopy();
            auto zahlung = e->LSummeOffen()->CreateCopy();
            zahlung->Subtraktion(skonto.get());
            if (FOnOPZahlen) {
                bool uvaGeaendert = false;
                if (!FOnOPZahlen(e, zahlung.get(), skonto.get(), false, uvaGeaendert))
                    throw ESilentRIViolation(QStringLiteral("Abbruch durch Enduser!"));
                continue;
            }
            e->SZahlbetrag(zahlung.get());
            e->SSkontoBetrag(skonto.get());
            e->SInZahlungsvorschlag(true);
        }
    } catch (...) {
        aufraeumen();
        AbortSnapshot();
        throw;
    }
    aufraeumen();
    EndSnapshot();
}
