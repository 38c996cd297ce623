#include "app/structures/KlassischeGliederungDruck.h"

#include "app/structures/KlassischeGliederung.h"

#include "app/balances/BilanzDruck.h"
#include "app/balances/FGuvBilanzDatenauswahl.h"
#include "datamodel/records/DMandantKlKore.h"
#include "app/printing/ListenDaten.h"
#include "app/printing/ListenDruckLauf.h"

#include "plugins/actions/ActionMgr.h"
#include "report/ReportPipeline.h"

#include "base/values/Validators.h"

#include <QtCore/QScopeGuard>

namespace KlassischeGliederung {

namespace {

uint16_t listeVon(TGliederkopfart art, bool stammdaten)
{
    if (stammdaten)
        return art == gkGuV ? kGuVStammdaten : kBilanzStammdaten;
    return art == gkGuV ? kGuV : kBilanz;
}

// The amounts a row offers per year, each under its name followed by "Vorjahr", "Laufend" or
// "Naechstes" (the balance without a name); which of them print follows the data selection.
struct TBetragsFeld {
    const char* name;
    Currency TKlassBetraege::*betrag;
    bool budget;   // follows the year's budget switch, else its balance switch
    bool monat;    // only with the month values
    bool anfang;   // only with the opening values
};
constexpr TBetragsFeld kBetragsFelder[] = {
    {"", &TKlassBetraege::Saldo, false, false, false},
    {"Budget", &TKlassBetraege::Budget, true, false, false},
    {"Jahresbudget", &TKlassBetraege::BudgetJahreswert, true, false, false},
    {"Monat", &TKlassBetraege::SaldoMonat, false, true, false},
    {"BudgetMonat", &TKlassBetraege::BudgetMonat, true, true, false},
    {"Anfang", &TKlassBetraege::AnfangsSaldo, false, false, true},
    {"Menge", &TKlassBetraege::Menge, false, false, false},
    {"MengeMonat", &TKlassBetraege::MengeMonat, false, true, false},
};
constexpr const char* kJahre[] = {"Vorjahr", "Laufend", "Naechstes"};

QStringList gliederungFelder()
{
    // "Seite" counts the forced page breaks before the row: the form starts a page when it changes;
    // "Block" is the row's block of a sum structure (none outside them), for a footer per block.
    QStringList f {QStringLiteral("Text"), QStringLiteral("Seite"), QStringLiteral("Block")};
    for (const TBetragsFeld& b : kBetragsFelder)
        for (const char* j : kJahre)
            f << QLatin1String(b.name) + QLatin1String(j);
    // The balance as a percentage of the row's base (by its rule), that base, and the walk's
    // bases 2 and 3.
    for (const char* n : {"Prozent", "Basis", "Basis2", "Basis3"})
        for (const char* j : kJahre)
            f << QLatin1String(n) + QLatin1String(j);
    // The balances of the row's profit-centre pass, and the total and base of its block of a sum
    // structure.
    for (const char* n : {"Profitcenter_Gesamtsumme", "SummenKstKtr_Gesamtsumme", "SummenKstKtr_Gesamtbasis"})
        for (const char* j : kJahre)
            f << QLatin1String(n) + QLatin1String(j);
    // The unit of the row's quantities, and whether units differed (no quantities then).
    f << QStringLiteral("Mengeneinheit") << QStringLiteral("UnterschiedlicheMengeneinheiten");
    return f;
}

QString einheitName(int32_t id)
{
    if (id == 0)
        return {};
    TBaseMengeneinheit e;
    e.GetPB()->SetStatusFilter({4, 9});
    e.SetKeyID(id);
    e.GetPB()->Curr();
    if (e.GetPB()->status() != 0)
        return {};
    const QString k = e.LKurzbezeichnung().trimmed();
    return k.isEmpty() ? e.LBezeichnung().trimmed() : k;
}

// The period and the options of the computation being printed, for the form's heading.
const QStringList& statischeFelder()
{
    static const QStringList f {QStringLiteral("Von"), QStringLiteral("Bis"), QStringLiteral("BisGesamtjahr"), QStringLiteral("VonVorjahr"),
                                QStringLiteral("BisVorjahr"), QStringLiteral("BisGesamtjahrVorjahr"), QStringLiteral("VonNaechstesJahr"),
                                QStringLiteral("BisNaechstesJahr"), QStringLiteral("BisGesamtjahrNaechstesJahr"), QStringLiteral("GliederungsArt"),
                                QStringLiteral("Gliederung"), QStringLiteral("DruckenSaldoVJ"), QStringLiteral("DruckenSaldoLJ"),
                                QStringLiteral("DruckenSaldoNJ"), QStringLiteral("DruckenBudgetVJ"), QStringLiteral("DruckenBudgetLJ"),
                                QStringLiteral("DruckenBudgetNJ"), QStringLiteral("DruckenMonatswerte"), QStringLiteral("DruckenAnfangswerte"),
                                QStringLiteral("NummerierungLautStamm"), QStringLiteral("Stammdatenausdruck"), QStringLiteral("AlleDetails"),
                                QStringLiteral("OhneEB"), QStringLiteral("OhneDetails"), QStringLiteral("OhneUeberschriften"),
                                QStringLiteral("OhneSummen"), QStringLiteral("OhneSummenTexte"), QStringLiteral("inEuro"),
                                QStringLiteral("EuroUmrechnung"), QStringLiteral("GesamtSummeVorjahr"), QStringLiteral("GesamtSummeLaufend"),
                                QStringLiteral("GesamtSummeNaechstes"), QStringLiteral("GesamtBasis1Vorjahr"),
                                QStringLiteral("GesamtBasis1Laufend"), QStringLiteral("GesamtBasis1Naechstes")};
    return f;
}

QVariant statischerWert(const TKlassGliederungBerechnung& b, const QString& feld)
{
    const TKlassZeitraeume& z = b.Zeitraeume();
    const TKlassOptionen& o = b.Optionen();
    // A comparison period the client does not have gives the empty date.
    // A total of a year the client has.
    const auto saldo = [&](const TKlassSumme& s, int jahr) { return z[size_t(jahr)].aktiv ? QVariant(s[size_t(jahr)].Saldo.ToDouble()) : QVariant(); };
    const auto datum = [&](int jahr, QDate TKlassZeitraum::*d) { return z[size_t(jahr)].aktiv ? QVariant(z[size_t(jahr)].*d) : QVariant(); };
    const QVariant werte[] = {datum(kjLaufend, &TKlassZeitraum::von), datum(kjLaufend, &TKlassZeitraum::bis),
                              datum(kjLaufend, &TKlassZeitraum::bisGesamtjahr), datum(kjVorjahr, &TKlassZeitraum::von),
                              datum(kjVorjahr, &TKlassZeitraum::bis), datum(kjVorjahr, &TKlassZeitraum::bisGesamtjahr),
                              datum(kjNaechstes, &TKlassZeitraum::von), datum(kjNaechstes, &TKlassZeitraum::bis),
                              datum(kjNaechstes, &TKlassZeitraum::bisGesamtjahr), int(b.Art()), b.Kopf().bezeichnung,
                              o.saldoJahre[kjVorjahr] && z[kjVorjahr].aktiv, o.saldoJahre[kjLaufend] && z[kjLaufend].aktiv,
                              o.saldoJahre[kjNaechstes] && z[kjNaechstes].aktiv, o.budgetJahre[kjVorjahr] && z[kjVorjahr].aktiv,
                              o.budgetJahre[kjLaufend] && z[kjLaufend].aktiv, o.budgetJahre[kjNaechstes] && z[kjNaechstes].aktiv,
                              o.monatswerte, o.anfangswerte, o.nummerierungLautStamm, o.stammdatenausdruck, o.alleDetails, o.ohneEB,
                              o.ohneDetails, o.ohneUeberschriften, o.ohneSummen, o.ohneSummenTexte, o.inEuro, o.euroUmrechnung,
                              saldo(b.GesamtSumme(), kjVorjahr), saldo(b.GesamtSumme(), kjLaufend), saldo(b.GesamtSumme(), kjNaechstes),
                              saldo(b.GesamtBasis1(), kjVorjahr), saldo(b.GesamtBasis1(), kjLaufend), saldo(b.GesamtBasis1(), kjNaechstes)};
    const qsizetype i = statischeFelder().indexOf(feld, Qt::CaseInsensitive);
    return i < 0 ? QVariant() : werte[i];
}

// The computed rows with the keys around them: a heading when a key opens, its numbered
// account lines, and its sum when it closes; a key that only has its own row prints as one line
// with its amounts. A year the client does not have or the print leaves out stays empty.
class TGliederungFabrik : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t, TObject*) override { return nullptr; }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject*) override
    {
        TKlassGliederungBerechnung* b = AktuelleGliederung();
        if (!b || (b->Optionen().liste != 0 ? b->Optionen().liste : listeVon(b->Art(), b->Optionen().stammdatenausdruck)) != listenId)
            return false;
        // The rows go to the standard forms' list and to the one a form made in the designer
        // takes from the main factory.
        std::vector<TObjectListPipeline*> listen;
        for (const QString& name : {QStringLiteral("Gliederung"), QStringLiteral("ObjectList")})
            if (auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(name)))
                listen.push_back(p);
        if (listen.empty())
            return false;
        if (auto* st = dynamic_cast<TObjectPipeline*>(m->PipelineByName(QStringLiteral("StatischeDaten"))))
            st->Bind(statischeFelder(), [] { return 1; },
                     [b](int, const QString& feld) { return statischerWert(*b, feld); });
        const TKlassZeitraeume& z = b->Zeitraeume();
        const TKlassOptionen& o = b->Optionen();
        const TKlassSchluessel* kopfAktuell = &b->Kopf();
        const auto betraege = [&](const std::array<TKlassBetraege, 3>& s, const std::array<TKlassBetraege, 3>& basis, bool regelBasis,
                                  int32_t einheit, bool unterschiedlich) {
            QVariantList r;
            for (const TBetragsFeld& f : kBetragsFelder)
                for (size_t j = 0; j < 3; ++j) {
                    const bool an = z[j].aktiv && (f.budget ? o.budgetJahre[j] : o.saldoJahre[j]) && (!f.monat || o.monatswerte)
                                    && (!f.anfang || o.anfangswerte);
                    r << (an ? QVariant((s[j].*f.betrag).ToDouble()) : QVariant());
                }
            // The base by the row's rule; the standard one is the walk's base 1.
            const auto mitBasis = [&](size_t j, int nr) {
                return (nr == 1 ? regelBasis || b->HatBasis(1) : b->HatBasis(nr)) && z[j].aktiv && o.saldoJahre[j];
            };
            for (size_t j = 0; j < 3; ++j)
                r << (mitBasis(j, 1) && basis[j].Saldo != Currency() ? QVariant(s[j].Saldo.ToDouble() / basis[j].Saldo.ToDouble() * 100.0)
                                                                     : QVariant());
            for (size_t j = 0; j < 3; ++j)
                r << (mitBasis(j, 1) ? QVariant(basis[j].Saldo.ToDouble()) : QVariant());
            for (int nr : {2, 3})
                for (size_t j = 0; j < 3; ++j)
                    r << (mitBasis(j, nr) ? QVariant(kopfAktuell->basen[size_t(nr - 1)][j].Saldo.ToDouble()) : QVariant());
            // The block totals only on the rows of a block.
            const bool block = kopfAktuell->blockNr >= 0;
            const TKlassSumme summen[] = {b->ProfitcenterSumme(kopfAktuell->durchgang), b->BlockSumme(kopfAktuell->blockNr),
                                          b->BlockBasis(kopfAktuell->blockNr)};
            for (size_t t = 0; t < 3; ++t)
                for (size_t j = 0; j < 3; ++j)
                    r << (z[j].aktiv && o.saldoJahre[j] && (t == 0 || block) ? QVariant(summen[t][j].Saldo.ToDouble()) : QVariant());
            r << einheitName(einheit) << unterschiedlich;
            return r;
        };
        const int felder = int(gliederungFelder().size());
        std::vector<QVariantList> rows;
        int seite = 1;
        const auto block = [&] { return kopfAktuell->blockNr >= 0 ? QVariant(kopfAktuell->blockNr) : QVariant(); };
        // A line of an account or cost type, by its own base rule.
        const auto zeile = [&](const TKlassReihe& r) {
            const TKlassZeile& l = *r.zeile;
            const QString nr = l.nummerExt.isEmpty() ? QString() : l.nummerExt + u' ';
            rows.push_back(QVariantList {QString(2 * (r.tiefe + 1), u' ') + nr + l.ktonr + u' ' + l.bezeichnung, seite, block()}
                           + betraege(l.jahre, KlassBasis(r.pfad, r.tiefe, l.basisRegel), l.basisRegel.bildung != bbStandard,
                                      l.mengeneinheit, false));
        };
        // A key's sum by the key's base rule; pfad runs from the head to the key.
        const auto summe = [&](const std::vector<const TKlassSchluessel*>& pfad, const QString& text) {
            const TKlassSchluessel& k = *pfad.back();
            rows.push_back(QVariantList {QString(2 * k.tiefe, u' ') + text, seite, block()}
                           + betraege(k.betraege, KlassBasis(pfad, k.tiefe, k.basisRegel), k.basisRegel.bildung != bbStandard, k.mengeneinheit,
                                      k.unterschiedlicheMengeneinheiten));
        };
        const auto titel = [](const TKlassSchluessel& k) {
            // The head of a walk per cost centre or cost unit names it.
            const QString t = k.block.isEmpty() ? k.bezeichnung : k.bezeichnung + QStringLiteral(" - ") + k.block;
            return k.nummerExt.isEmpty() ? t : k.nummerExt + u' ' + t;
        };
        const auto kopf = [&](const TKlassSchluessel& k) {
            if (!k.mitUeberschrift)
                return;
            QVariantList r {QString(2 * k.tiefe, u' ') + titel(k), seite, block()};
            while (r.size() < felder)
                r << QVariant();
            rows.push_back(r);
        };
        std::vector<const TKlassSchluessel*> offen;
        // Closes the innermost open key.
        const auto fuss = [&] {
            const TKlassSchluessel& k = *offen.back();
            if (k.mitSumme) {
                const QString text = !k.mitSummentext ? QString() : k.summenBezeichnung.isEmpty() ? k.bezeichnung : k.summenBezeichnung;
                summe(offen, text);
            }
            if (k.seitenwechsel)
                ++seite;
            offen.pop_back();
        };
        for (const TKlassReihe& r : b->Reihen()) {
            const size_t eigene = r.zeile ? r.pfad.size() : r.pfad.size() - 1;
            size_t gleich = 0;
            while (gleich < offen.size() && gleich < eigene && offen[gleich] == r.pfad[gleich])
                ++gleich;
            while (offen.size() > gleich)
                fuss();
            kopfAktuell = r.pfad.front();
            for (size_t l = gleich; l < eigene; ++l) {
                kopf(*r.pfad[l]);
                offen.push_back(r.pfad[l]);
            }
            if (r.zeile) {
                zeile(r);
            } else {
                summe(r.pfad, titel(*r.pfad.back()));
                if (r.pfad.back()->seitenwechsel)
                    ++seite;
            }
        }
        while (!offen.empty())
            fuss();
        for (TObjectListPipeline* p : listen)
            p->SetList(gliederungFelder(), rows);
        return true;
    }
};

struct TInstallation {
    std::shared_ptr<IPipelineFactory> fabrik;
    std::unique_ptr<TActionListEx> funktionen;
};
TInstallation& installation()
{
    static TInstallation i;
    return i;
}

} // namespace

TKlassGliederungBerechnung*& AktuelleGliederung()
{
    static TKlassGliederungBerechnung* b = nullptr;
    return b;
}

bool GliederungDrucken(TKlassGliederungBerechnung& b, int32_t kopfID, const QDate& von, const QDate& bis, TDruckInfo& di)
{
    if (!von.isValid() || !bis.isValid() || bis < von)
        throw EValidationViolation(QStringLiteral("Ungültiger Zeitraum!"));
    TGliederschluessel kopf;
    TKlassGliederungBerechnung::LeseKopf(kopf, kopfID);
    if (kopf.LArt_Nr() != gkBilanz && kopf.LArt_Nr() != gkGuV)
        throw EValidationViolation(QStringLiteral("Der Ausdruck dieser Gliederungsart ist in dieser Version noch nicht verfügbar."));
    const uint16_t liste = listeVon(kopf.LArt_Nr(), b.Optionen().stammdatenausdruck);
    const auto laden = [liste] {
        auto m = ListenDruck::LadePipelineMgr(nullptr, liste, nullptr);
        if (!m)
            throw EValidationViolation(QStringLiteral("Kein Formular für die Liste %1 vorhanden.").arg(liste));
        return m;
    };
    // The form's own data selection decides which columns are computed and printed.
    b.Optionen().Datenauswahl(GuvBilanzDatenauswahlLesen(*laden()));
    b.Berechne(kopfID, von, bis);
    TKlassGliederungBerechnung* vorher = AktuelleGliederung();
    AktuelleGliederung() = &b;
    const auto zurueck = qScopeGuard([vorher] { AktuelleGliederung() = vorher; });
    if (di.Dokumentname.isEmpty())
        di.Dokumentname = kopf.LArt_Nr() == gkGuV ? QStringLiteral("GuV") : QStringLiteral("Bilanz");
    // Loaded again, the form's pipelines take the computation's rows.
    return ListenDruck::DruckeListe(*laden(), di);
}

void Installieren()
{
    TInstallation& i = installation();
    if (i.funktionen)
        return;
    i.fabrik = std::make_shared<TGliederungFabrik>();
    TPipelineFactory::AddFactory(i.fabrik);
    i.funktionen = std::make_unique<TActionListEx>();
    TCustomActionExItm* item = i.funktionen->AddAction();
    item->SetName(QStringLiteral("GliederungDrucken"));
    // A print: it changes no data.
    item->SetAendertDaten(false);
    item->SetPublicFunction([](const QVariantList& p, QVariant& ergebnis) {
        bool ok = false;
        const int32_t kopf = p.value(0).toString().trimmed().toInt(&ok);
        if (!ok)
            throw EValidationViolation(QStringLiteral("Keine Gliederung angegeben!"));
        TKlassGliederungBerechnung b;
        TDruckInfo di;
        Bilanzlisten::DruckauftragSetzen(di, p.value(3).toString(), p.value(4).toString(), QString());
        ergebnis = GliederungDrucken(b, kopf, Bilanzlisten::DatumAus(p.value(1)), Bilanzlisten::DatumAus(p.value(2)), di);
    });
}

void Entfernen()
{
    TInstallation& i = installation();
    if (!i.funktionen)
        return;
    TPipelineFactory::RemoveFactory(i.fabrik);
    i = TInstallation();
}

} // namespace KlassischeGliederung
