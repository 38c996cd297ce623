/*
 * Turns the period list of a balance manager into report rows and prints them. Drucken computes
 * the manager's lists first and then loads the pipeline with the manager's options; the factory
 * follows those options back to the manager through Parent() and takes the rows from there. Felder
 * and Zeilen share one column order, which ties names to values by position alone. Installieren
 * puts the factory and the public function into a process-wide record that Entfernen clears again.
 */
#include "app/balances/KoreFibuSaldoDruck.h"

#include "app/balances/BilanzDruck.h"
#include "app/balances/KoreFibuMixedSaldo.h"
#include "app/printing/ListenDaten.h"
#include "app/printing/ListenFabrik.h"
#include "app/printing/ListenDruckLauf.h"

#include "plugins/actions/ActionMgr.h"
#include "report/ReportPipeline.h"

#include "base/values/Validators.h"

namespace KoreFibuSaldo {

namespace {

class TKoreFibuMixedSaldoPipelineFactory : public IPipelineFactory {
public:
    // The list's lines; the designer gets their fields without rows.
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t listenId, TObject* optionen) override
    {
        if (listenId != kListe)
            return nullptr;
        auto m = FabrikManager(QStringLiteral("KoreFibuSaldoPipeline"), optionen, QStringLiteral("TKoreFibuMixedSaldoCfg"));
        FabrikListe(*m, QStringLiteral("KoreFibuSaldo"), Felder());
        return m.release();
    }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject* optionen) override
    {
        if (listenId != kListe)
            return false;
        auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("KoreFibuSaldo")));
        if (!p)
            return false;
        // Options of another class, or none, give a null manager; Zeilen then returns nothing, so
        // the list keeps its fields but has no rows.
        auto* cfg = dynamic_cast<TKoreFibuMixedSaldoCfg*>(optionen);
        p->SetList(Felder(), Zeilen(cfg ? cfg->Parent() : nullptr));
        return true;
    }
};

// What Installieren creates and Entfernen has to undo. A set funktionen also serves as the mark
// that the installation is done.
struct TInstallation {
    std::shared_ptr<IPipelineFactory> fabrik;
    std::unique_ptr<TActionListEx> funktionen;
};
TInstallation& koreFibuInstallation()
{
    static TInstallation i;
    return i;
}

// An invalid date becomes a null value, so the field stays empty.
QVariant datum(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

} // namespace

// The names must stay in the order in which Zeilen appends its values: 17 fixed fields, then six
// blocks of five levels, 47 in all. The name part is the outer loop, so Gruppe1_Code to
// Gruppe5_Code come before Gruppe1_Bezeichnung; counted from 0, Gruppe2_Summe is field 17 + 10 + 1
// = 28.
QStringList Felder()
{
    QStringList f = {QStringLiteral("Betrag"),        QStringLiteral("Betrag_Soll"),     QStringLiteral("Betrag_Haben"),
                     QStringLiteral("BetragJahr"),    QStringLiteral("Konto"),           QStringLiteral("Konto_ID"),
                     QStringLiteral("Sachkonto"),     QStringLiteral("Sachkonto_ID"),    QStringLiteral("Kostenart"),
                     QStringLiteral("Kostenart_ID"),  QStringLiteral("Kostenstelle"),    QStringLiteral("Kostenstelle_ID"),
                     QStringLiteral("Kostentraeger"), QStringLiteral("Kostentraeger_ID"), QStringLiteral("Monat"),
                     QStringLiteral("Fix"),           QStringLiteral("Buchungsart")};
    for (const char* teil : {"_Code", "_Bezeichnung", "_Summe", "_Summe_Soll", "_Summe_Haben", "_SummeJahr"})
        for (int level = 1; level <= 5; ++level)
            f << QStringLiteral("Gruppe%1").arg(level) + QString::fromLatin1(teil);
    return f;
}

std::vector<QVariantList> Zeilen(const TKoreFibuMixedSaldoMgr* m)
{
    std::vector<QVariantList> rows;
    if (!m)
        return rows;
    for (const auto& e : m->Saldo()) {
        QVariantList r = {e->Betrag.ToDouble(), e->Betrag_Soll.ToDouble(), e->Betrag_Haben.ToDouble(), e->BetragJahr.ToDouble(),
                          e->Konto,             e->Konto_ID,              e->Sachkonto,               e->Sachkonto_ID,
                          e->Kostenart,         e->Kostenart_ID,          e->Kostenstelle,            e->Kostenstelle_ID,
                          e->Kostentraeger,     e->Kostentraeger_ID,      datum(e->Monat),            e->Fix,
                          int(e->Buchungsart)};
        // One loop per name part, in the order of the parts in Felder.
        for (int level = 1; level <= 5; ++level)
            r << e->Gruppe_Code(level);
        for (int level = 1; level <= 5; ++level)
            r << e->Gruppe_Bezeichnung(level);
        for (int level = 1; level <= 5; ++level)
            r << e->Gruppe_Summe(level).ToDouble();
        for (int level = 1; level <= 5; ++level)
            r << e->Gruppe_Summe_Soll(level).ToDouble();
        for (int level = 1; level <= 5; ++level)
            r << e->Gruppe_Summe_Haben(level).ToDouble();
        for (int level = 1; level <= 5; ++level)
            r << e->Gruppe_SummeJahr(level).ToDouble();
        rows.push_back(std::move(r));
    }
    return rows;
}

bool Drucken(TKoreFibuMixedSaldoMgr& m, TDruckInfo& di)
{
    // Start has to run before the pipeline is loaded, because the rows are copied from the period
    // list as it stands then. It adds to existing lists, so m should not have been started before.
    m.Start();
    auto mgr = ListenDruck::LadePipelineMgr(nullptr, kListe, &m.Cfg());
    if (!mgr)
        throw EValidationViolation(QStringLiteral("Kein Formular für die Liste %1 vorhanden.").arg(kListe));
    if (di.Dokumentname.isEmpty())
        di.Dokumentname = QStringLiteral("Kore/Fibu Salden");
    return ListenDruck::DruckeListe(*mgr, di);
}

void Installieren()
{
    TInstallation& i = koreFibuInstallation();
    if (i.funktionen)
        return;
    PipelineFabrikInstallieren<TKoreFibuMixedSaldoPipelineFactory>(i.fabrik);
    i.funktionen = std::make_unique<TActionListEx>();
    TCustomActionExItm* item = i.funktionen->AddAction();
    item->SetName(QStringLiteral("KoreFibuSaldenDrucken"));
    // A print: it changes no data.
    item->SetAendertDaten(false);
    item->SetPublicFunction([](const QVariantList& p, QVariant& ergebnis) {
        // Each call has its own manager, so Start begins with empty lists.
        TKoreFibuMixedSaldoMgr m;
        TKoreFibuMixedSaldoCfg& c = m.Cfg();
        // Columns given by text replace the default ones; an unknown text keeps the column.
        if (p.size() > 4)
            for (int s = 1; s <= 5; ++s)
                c.SetDatentyp_Spalte(s, kfOhne);
        // Column s is parameter 3 + s: with six parameters, columns 1 and 2 are set and columns 3
        // to 5 stay kfOhne.
        for (int s = 1; s <= 5 && 3 + s < p.size(); ++s)
            c.SetDatentyp_SpalteAsText(s, p.value(3 + s).toString().trimmed());
        // The to date comes last: SetBis_Datum decides JahreswerteImmer from Von_Datum and the
        // columns, so both must be in place.
        c.Von_Datum = Bilanzlisten::DatumAus(p.value(0));
        c.SetBis_Datum(Bilanzlisten::DatumAus(p.value(1)));
        TDruckInfo di;
        Bilanzlisten::DruckauftragSetzen(di, p.value(2).toString(), p.value(3).toString(), QStringLiteral("Kore/Fibu Salden"));
        ergebnis = Drucken(m, di);
    });
}

void Entfernen()
{
    TInstallation& i = koreFibuInstallation();
    if (!i.funktionen)
        return;
    PipelineFabrikEntfernen(i.fabrik);
    // The empty record lets Installieren run again.
    i = TInstallation();
}

} // namespace KoreFibuSaldo
