#include "app/balances/BilanzDruck.h"

#include "app/balances/KoreTabellen.h"
#include "app/balances/Kontoblatt.h"
#include "app/balances/Saldenliste.h"
#include "app/printing/ListenDaten.h"
#include "app/printing/ListenDruckLauf.h"

#include "datamodel/services/VeltaraUtilsProg.h"
#include "plugins/actions/ActionMgr.h"
#include "report/ReportPipeline.h"

#include "base/values/Validators.h"

#include <QtCore/QScopeGuard>

namespace Bilanzlisten {

namespace {

QString datumText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }

// Fills the trial balance's list from the current computation; nothing without one.
class TSaldenlisteFabrik : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t, TObject*) override { return nullptr; }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject*) override
    {
        TSaldenlisteBerechnung* b = glbSaldenlisteBerechnung();
        if (!IstSaldenliste(listenId) || !b)
            return false;
        auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Konten")));
        if (!p)
            return false;
        // The turnover list's amounts and month ranges, by the names the forms know.
        static const std::pair<const char*, Currency TKontoSaldoDaten::*> umsaetze[] = {
            {"Umsatz_Soll", &TKontoSaldoDaten::Umsatz_Soll},
            {"Umsatz_Haben", &TKontoSaldoDaten::Umsatz_Haben},
            {"Umsatz_Saldo", &TKontoSaldoDaten::Umsatz_Saldo},
            {"Umsatz_SollMonat", &TKontoSaldoDaten::Umsatz_SollMonat},
            {"Umsatz_HabenMonat", &TKontoSaldoDaten::Umsatz_HabenMonat},
            {"Umsatz_SaldoMonat", &TKontoSaldoDaten::Umsatz_SaldoMonat},
            {"Umsatz_SollVorjahr", &TKontoSaldoDaten::Umsatz_SollVorjahr},
            {"Umsatz_HabenVorjahr", &TKontoSaldoDaten::Umsatz_HabenVorjahr},
            {"Umsatz_SaldoVorjahr", &TKontoSaldoDaten::Umsatz_SaldoVorjahr},
            {"Umsatz_SollVorjahrMonat", &TKontoSaldoDaten::Umsatz_SollVorjahrMonat},
            {"Umsatz_HabenVorjahrMonat", &TKontoSaldoDaten::Umsatz_HabenVorjahrMonat},
            {"Umsatz_SaldoVorjahrMonat", &TKontoSaldoDaten::Umsatz_SaldoVorjahrMonat}};
        static const std::pair<const char*, QDate TKontoSaldoDaten::*> monate[] = {
            {"Umsatz_MonatVonDatum", &TKontoSaldoDaten::Umsatz_MonatVonDatum},
            {"Umsatz_MonatBisDatum", &TKontoSaldoDaten::Umsatz_MonatBisDatum},
            {"Umsatz_MonatVonDatumVorjahr", &TKontoSaldoDaten::Umsatz_MonatVonDatumVorjahr},
            {"Umsatz_MonatBisDatumVorjahr", &TKontoSaldoDaten::Umsatz_MonatBisDatumVorjahr}};
        std::vector<QVariantList> rows;
        for (const TKontoSaldoDaten& z : b->SaldenListe()) {
            const QString klasse = z.KontoKlasse.isEmpty() ? QStringLiteral("-") : z.KontoKlasse;
            QVariantList r = {klasse, QStringLiteral("Klasse ") + klasse, z.ErsatzText.isEmpty() ? z.Ktonr : QString(),
                              z.ErsatzText.isEmpty() ? z.Bezeichnung : z.ErsatzText, z.EB.ToDouble(), z.Soll.ToDouble(),
                              z.Haben.ToDouble(), z.Saldo.ToDouble()};
            for (const auto& u : umsaetze)
                r << (z.*u.second).ToDouble();
            for (const auto& d : monate)
                r << datumText(z.*d.second);
            rows.push_back(std::move(r));
        }
        QStringList felder = {QStringLiteral("Klasse"), QStringLiteral("KlasseBezeichnung"), QStringLiteral("Konto"),
                              QStringLiteral("Bezeichnung"), QStringLiteral("EB"), QStringLiteral("Soll"), QStringLiteral("Haben"),
                              QStringLiteral("Saldo")};
        for (const auto& u : umsaetze)
            felder << QString::fromLatin1(u.first);
        for (const auto& d : monate)
            felder << QString::fromLatin1(d.first);
        p->SetList(felder, rows);
        return true;
    }
};

// Fills the account sheet's list with the lines of every account of the selection.
class TKontoblattFabrik : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t, TObject*) override { return nullptr; }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject*) override
    {
        TKontoBlattBerechnung* b = glbKontoBlattBerechnung();
        // List 120 holds the account sheets by letter, one account per letter.
        if (!IstKontoblatt(listenId) || listenId == 120 || !b)
            return false;
        auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Buchungen")));
        if (!p)
            return false;
        KontoblattZeilenSetzen(*p, *b, b->Konten());
        return true;
    }
};

struct TInstallation {
    std::shared_ptr<IPipelineFactory> salden, konten;
    std::unique_ptr<TActionListEx> funktionen;
};
TInstallation& installation()
{
    static TInstallation i;
    return i;
}

bool drucken(uint16_t listenId, TDruckInfo& di)
{
    auto mgr = ListenDruck::LadePipelineMgr(nullptr, listenId, nullptr);
    if (!mgr)
        throw EValidationViolation(QStringLiteral("Kein Formular für die Liste %1 vorhanden.").arg(listenId));
    return ListenDruck::DruckeListe(*mgr, di);
}

} // namespace

void KontoblattZeilenSetzen(TObjectListPipeline& p, TKontoBlattBerechnung& b, const std::vector<int32_t>& konten)
{
    std::vector<QVariantList> rows;
    for (int32_t id : konten) {
        const TOneKontoCache& c = b.Konto(id);
        for (const TKontoBlattDetailData& z : c.Zeilen) {
            // The account's total is the form's group sum; with currencies apart each currency's
            // closing sum is printed, adding nothing to that sum.
            const bool summe = z.DatenTyp == QLatin1String("S");
            if ((summe && !b.StaticData.MitFW()) || z.DatenTyp == QLatin1String("G") || z.DatenTyp == QLatin1String("U"))
                continue;
            const QString waehrung = z.WaehrungID != 0 ? z.Waehrung : QString();
            rows.push_back({c.Ktonr, c.Bezeichnung, datumText(z.BelegDatum), z.Belegnummer, z.Buchungstext, z.GegenKontoKtonr,
                            z.Soll.ToDouble(), z.Haben.ToDouble(), z.Saldo.ToDouble(), waehrung,
                            summe ? 0.0 : z.SollHeim.ToDouble(), summe ? 0.0 : z.HabenHeim.ToDouble()});
        }
    }
    p.SetList({QStringLiteral("Konto"), QStringLiteral("Bezeichnung"), QStringLiteral("Datum"), QStringLiteral("Beleg"),
               QStringLiteral("Text"), QStringLiteral("Gegenkonto"), QStringLiteral("Soll"), QStringLiteral("Haben"),
               QStringLiteral("Saldo"), QStringLiteral("Waehrung"), QStringLiteral("SollHeim"), QStringLiteral("HabenHeim")},
              rows);
}

QDate DatumAus(const QVariant& v)
{
    if (v.canConvert<QDate>() && v.toDate().isValid())
        return v.toDate();
    return QDate::fromString(v.toString().trimmed(), QStringLiteral("dd.MM.yyyy"));
}

bool SaldenlisteDrucken(TSaldenlisteBerechnung& b, TDruckInfo& di)
{
    b.BerechneSaldenListe();
    TSaldenlisteBerechnung* vorher = glbSaldenlisteBerechnung();
    glbSaldenlisteBerechnung() = &b;
    const auto zurueck = qScopeGuard([vorher] { glbSaldenlisteBerechnung() = vorher; });
    if (di.Dokumentname.isEmpty())
        di.Dokumentname = QStringLiteral("Saldenliste");
    return drucken(kSaldenliste, di);
}

bool KontoblattDrucken(TKontoBlattBerechnung& b, TDruckInfo& di)
{
    if (!b.StaticData.vonDatum.isValid() || !b.StaticData.bisDatum.isValid() || b.StaticData.bisDatum < b.StaticData.vonDatum)
        throw EValidationViolation(QStringLiteral("Ungültiger Zeitraum!"));
    TKontoBlattBerechnung* vorher = glbKontoBlattBerechnung();
    glbKontoBlattBerechnung() = &b;
    const auto zurueck = qScopeGuard([vorher] { glbKontoBlattBerechnung() = vorher; });
    if (di.Dokumentname.isEmpty())
        di.Dokumentname = QStringLiteral("Kontoblatt");
    return drucken(kKontoblatt, di);
}

void DruckauftragSetzen(TDruckInfo& di, const QString& medium, const QString& ziel, const QString& dokument)
{
    di.Dokumentname = dokument;
    di.Dateianzeigen = false;
    di.PDFVerschluesseln = tsUnchecked;
    if (medium.compare(QLatin1String("PDF"), Qt::CaseInsensitive) == 0) {
        if (ziel.isEmpty())
            throw EValidationViolation(QStringLiteral("Keine Zieldatei angegeben!"));
        di.Bildschirm = false;
        di.Druckmedium = dmDatei;
        di.Dateiformat = dfPDF;
        di.Dateiname = ziel;
    } else if (medium.compare(QLatin1String("Drucker"), Qt::CaseInsensitive) == 0) {
        di.Bildschirm = false;
        di.Druckmedium = dmDrucker;
        di.Treiber = ziel;
        di.Printer().Name = ziel;
    } else if (medium.isEmpty() || medium.compare(QLatin1String("Vorschau"), Qt::CaseInsensitive) == 0) {
        di.Bildschirm = true;
        di.Druckmedium = dmDrucker;
    } else {
        throw EValidationViolation(QStringLiteral("Unbekanntes Ausgabemedium \"%1\"!").arg(medium));
    }
}

void Installieren()
{
    TInstallation& i = installation();
    if (i.funktionen)
        return;
    i.salden = std::make_shared<TSaldenlisteFabrik>();
    i.konten = std::make_shared<TKontoblattFabrik>();
    TPipelineFactory::AddFactory(i.salden);
    TPipelineFactory::AddFactory(i.konten);
    // The list registers itself with the action manager, and leaves it when destroyed.
    i.funktionen = std::make_unique<TActionListEx>();
    auto registrieren = [&](const QString& name, std::function<void(const QVariantList&, QVariant&)> fn) {
        TCustomActionExItm* item = i.funktionen->AddAction();
        item->SetName(name);
        item->SetPublicFunction(std::move(fn));
    };
    registrieren(QStringLiteral("SaldenlisteDrucken"), [](const QVariantList& p, QVariant& ergebnis) {
        TSaldenlisteBerechnung b;
        b.StaticData().VonDatum = DatumAus(p.value(0));
        b.StaticData().BisDatum = DatumAus(p.value(1));
        b.StaticData().VonKtonr = p.value(4).toString().trimmed();
        b.StaticData().BisKtonr = p.value(5).toString().trimmed();
        TDruckInfo di;
        DruckauftragSetzen(di, p.value(2).toString(), p.value(3).toString(), QStringLiteral("Saldenliste"));
        ergebnis = SaldenlisteDrucken(b, di);
    });
    registrieren(QStringLiteral("KontoblattDrucken"), [](const QVariantList& p, QVariant& ergebnis) {
        TKontoBlattBerechnung b;
        b.StaticData.VonKtoNr = p.value(0).toString().trimmed();
        b.StaticData.BisKtoNr = p.value(1).toString().trimmed();
        if (b.StaticData.BisKtoNr.isEmpty())
            b.StaticData.BisKtoNr = b.StaticData.VonKtoNr;
        b.StaticData.vonDatum = DatumAus(p.value(2));
        b.StaticData.bisDatum = DatumAus(p.value(3));
        TDruckInfo di;
        DruckauftragSetzen(di, p.value(4).toString(), p.value(5).toString(), QStringLiteral("Kontoblatt"));
        ergebnis = KontoblattDrucken(b, di);
    });
    registrieren(QStringLiteral("KoreTabellenExportieren"), [](const QVariantList& p, QVariant& ergebnis) {
        const QString ordner = p.value(2).toString().isEmpty() ? ProgExportOrdner : p.value(2).toString();
        ergebnis = KoreTabellen::Exportieren(DatumAus(p.value(0)), DatumAus(p.value(1)), ordner);
    });
}

void Entfernen()
{
    TInstallation& i = installation();
    if (!i.funktionen)
        return;
    TPipelineFactory::RemoveFactory(i.salden);
    TPipelineFactory::RemoveFactory(i.konten);
    i = TInstallation();
}

} // namespace Bilanzlisten
