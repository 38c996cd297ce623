#include "app/structures/KlassischeGliederungDruck.h"

#include "app/structures/KlassischeGliederung.h"

#include "app/balances/BilanzDruck.h"
#include "app/printing/ListenDaten.h"
#include "app/printing/ListenDruckLauf.h"

#include "plugins/actions/ActionMgr.h"
#include "report/ReportPipeline.h"

#include "base/values/Validators.h"

#include <QtCore/QScopeGuard>

namespace KlassischeGliederung {

namespace {

uint16_t listeVon(TGliederkopfart art) { return art == gkGuV ? kGuV : kBilanz; }

// The computed rows with the keys around them: a heading when a key opens, its numbered
// account lines, and its sum when it closes; a key that only has its own row prints as one line
// with its amounts. A year the client does not have or the print leaves out stays empty.
class TGliederungFabrik : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t, TObject*) override { return nullptr; }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject*) override
    {
        TKlassGliederungBerechnung* b = AktuelleGliederung();
        if ((listenId != kGuV && listenId != kBilanz) || !b || listeVon(b->Art()) != listenId)
            return false;
        auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Gliederung")));
        if (!p)
            return false;
        const TKlassZeitraeume& z = b->Zeitraeume();
        const TKlassOptionen& o = b->Optionen();
        const auto betrag = [&](int jahr, const Currency& c) {
            return z[size_t(jahr)].aktiv && o.saldoJahre[size_t(jahr)] ? QVariant(c.ToDouble()) : QVariant();
        };
        std::vector<QVariantList> rows;
        const auto zeile = [&](int tiefe, const QString& text, const std::array<Currency, 3>& s) {
            rows.push_back({QString(2 * tiefe, u' ') + text, betrag(kjVorjahr, s[kjVorjahr]), betrag(kjLaufend, s[kjLaufend]),
                            betrag(kjNaechstes, s[kjNaechstes])});
        };
        const auto titel = [](const TKlassSchluessel& k) {
            return k.nummerExt.isEmpty() ? k.bezeichnung : k.nummerExt + u' ' + k.bezeichnung;
        };
        const auto kopf = [&](const TKlassSchluessel& k) {
            if (k.mitUeberschrift)
                rows.push_back({QString(2 * k.tiefe, u' ') + titel(k), QVariant(), QVariant(), QVariant()});
        };
        const auto fuss = [&](const TKlassSchluessel& k) {
            if (!k.mitSumme)
                return;
            const QString text = !k.mitSummentext ? QString() : k.summenBezeichnung.isEmpty() ? k.bezeichnung : k.summenBezeichnung;
            zeile(k.tiefe, text, k.summe);
        };
        std::vector<const TKlassSchluessel*> offen;
        for (const TKlassReihe& r : b->Reihen()) {
            const size_t eigene = r.zeile ? r.pfad.size() : r.pfad.size() - 1;
            size_t gleich = 0;
            while (gleich < offen.size() && gleich < eigene && offen[gleich] == r.pfad[gleich])
                ++gleich;
            for (; offen.size() > gleich; offen.pop_back())
                fuss(*offen.back());
            for (size_t l = gleich; l < eigene; ++l) {
                kopf(*r.pfad[l]);
                offen.push_back(r.pfad[l]);
            }
            if (r.zeile) {
                const TKlassZeile& l = *r.zeile;
                std::array<Currency, 3> s;
                for (int j = 0; j < 3; ++j)
                    s[size_t(j)] = l.jahre[size_t(j)].Saldo;
                const QString nr = l.nummerExt.isEmpty() ? QString() : l.nummerExt + u' ';
                zeile(r.tiefe + 1, nr + l.ktonr + u' ' + l.bezeichnung, s);
            } else {
                zeile(r.tiefe, titel(*r.pfad.back()), r.pfad.back()->summe);
            }
        }
        for (; !offen.empty(); offen.pop_back())
            fuss(*offen.back());
        p->SetList({QStringLiteral("Text"), QStringLiteral("Vorjahr"), QStringLiteral("Laufend"), QStringLiteral("Naechstes")}, rows);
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
    b.Berechne(kopfID, von, bis);
    if (b.Art() != gkBilanz && b.Art() != gkGuV)
        throw EValidationViolation(QStringLiteral("Der Ausdruck dieser Gliederungsart ist in dieser Version noch nicht verfügbar."));
    TKlassGliederungBerechnung* vorher = AktuelleGliederung();
    AktuelleGliederung() = &b;
    const auto zurueck = qScopeGuard([vorher] { AktuelleGliederung() = vorher; });
    const uint16_t liste = listeVon(b.Art());
    if (di.Dokumentname.isEmpty())
        di.Dokumentname = liste == kGuV ? QStringLiteral("GuV") : QStringLiteral("Bilanz");
    auto mgr = ListenDruck::LadePipelineMgr(nullptr, liste, nullptr);
    if (!mgr)
        throw EValidationViolation(QStringLiteral("Kein Formular für die Liste %1 vorhanden.").arg(liste));
    return ListenDruck::DruckeListe(*mgr, di);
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
