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

// A key with its sum, then its accounts, then the keys below it; a year the client does not
// have stays empty.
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
        const auto betrag = [&](int jahr, const Currency& c) { return z[size_t(jahr)].aktiv ? QVariant(c.ToDouble()) : QVariant(); };
        std::vector<QVariantList> rows;
        std::function<void(const TKlassSchluessel&)> schluessel = [&](const TKlassSchluessel& k) {
            const QString einzug(2 * k.tiefe, u' ');
            rows.push_back({einzug + k.bezeichnung, betrag(kjVorjahr, k.summe[kjVorjahr]), betrag(kjLaufend, k.summe[kjLaufend]),
                            betrag(kjNaechstes, k.summe[kjNaechstes])});
            for (const TKlassZeile& l : k.zeilen)
                rows.push_back({einzug + QStringLiteral("  ") + l.ktonr + u' ' + l.bezeichnung, betrag(kjVorjahr, l.jahre[kjVorjahr].Saldo),
                                betrag(kjLaufend, l.jahre[kjLaufend].Saldo), betrag(kjNaechstes, l.jahre[kjNaechstes].Saldo)});
            for (const auto& kind : k.kinder)
                schluessel(*kind);
        };
        schluessel(b->Kopf());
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
