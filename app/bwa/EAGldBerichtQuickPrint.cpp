#include "app/bwa/EAGldBerichtQuickPrint.h"

#include "app/bwa/DatumFeld.h"
#include "app/bwa/EAGldAuswAusgabe.h"
#include "app/balancecache/cache/SaldoCacheMgr.h"
#include "app/evaluation/EAGldAuswResult.h"
#include "app/structures/StdGliederungen.h"

#include "datamodel/records/DMandantKlEAGldAuswertung.h"
#include "datamodel/records/DMandantKlEAGliederung.h"

#include "base/controls/CCtrls.h"
#include "base/utils/MinMax.h"
#include "base/forms/WaitProxy.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QCheckBox>

#include <memory>

namespace EAGldBerichtQuickPrint {

namespace {

QString titel(TEAQuickPrintMode mode)
{
    switch (mode) {
    case qpGuV:
        return QStringLiteral("Drucken GuV");
    case qpBilanz:
        return QStringLiteral("Drucken Bilanz");
    case qpSachGld:
        return QStringLiteral("Drucken Sachkontogliederung");
    case qpSachGld_KST:
        return QStringLiteral("Drucken Kostenartengliederung");
    case qpNein:
        break;
    }
    return QStringLiteral("Drucken");
}

// The evaluation by cost centres reads the cost centres chosen in the dialog: a from/to range
// (an open end reaching the lowest or highest code), each alone when "einzeln" asks for it; else
// the chosen sum structure at the slider's level; else all cost centres, alone or as one sum.
void kstAuswahl(const TfmEAGldBerichtZeileD& d, TEAGldAuswSpalteEx& sel)
{
    TEAGldAuswSpaltenRec& r = sel.Rec;
    r.SExtKoreAusZeile_Nr(eskKst);
    r.fExtKstGliederung_ID = 0;
    const QString von = d.edKstVon->text().trimmed(), bis = d.edKstBis->text().trimmed();
    const int32_t level = d.KstAuswahl().fExtKstDatenLevel;
    if (d.cbKstVonBis->isChecked()) {
        sel.Auswahl_KstVonCode = von.isEmpty() ? MinString() : von;
        sel.Auswahl_KstBisCode = bis.isEmpty() ? MaxString() : bis;
        r.fExtKstDatenLevel = d.cbKstEinzeln->isChecked() ? -1 : 0;
    } else if (d.KstAuswahl().fExtKstGliederung_ID != 0) {
        r.fExtKstGliederung_ID = d.KstAuswahl().fExtKstGliederung_ID;
        sel.Auswahl_KstVonCode.clear();
        sel.Auswahl_KstBisCode.clear();
        r.fExtKstDatenLevel = level;
    } else {
        sel.Auswahl_KstVonCode = MinString();
        sel.Auswahl_KstBisCode = MaxString();
        r.fExtKstDatenLevel = level == -1 ? -1 : 0;
    }
    sel.KstIDListe.clear();
}

} // namespace

void QuickPrint(TEAQuickPrintMode mode)
{
    StdGliederungen::UpdateStdGliederungen();
    TfmEAGldBerichtZeileD d(nullptr);
    d.SetCaption(titel(mode));
    d.SetQuickPrint(mode);
    // The layout of code 10 as the start; the dialog moves it into the mode's codes.
    TEAGldBerichtZeileWahl wahl;
    TBaseEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyCode(gtAuswertung, 10, true);
    g.GetPB()->Curr();
    if (g.GetPB()->status() == 0 && g.fIstRoot)
        wahl.EAGliederung_ID = g.fID;
    d.SetItm(wahl);
    std::unique_ptr<TEAGldAuswResultMgr> mgr;
    d.OnQuickPrintCallback = [&mgr](TfmEAGldBerichtZeileD& dlg) { Lauf(dlg, mgr); };
    d.ShowModal();
}

void Lauf(TfmEAGldBerichtZeileD& d, std::unique_ptr<TEAGldAuswResultMgr>& mgr)
{
    const TEAGldBerichtZeileWahl wahl = d.Itm();
    mgr = std::make_unique<TEAGldAuswResultMgr>();
    TSaldoCacheMgr& cache = *mgr->CacheMgr();
    cache.PreLoad(false);
    if (!mgr->Load(wahl.EAGldAuswertung_ID))
        throw Exception(QStringLiteral("Die Auswertung ist nicht vorhanden."));
    auto& zeilen = mgr->Auswertung().Zeilen;
    if (d.IsQuickPrint() == qpSachGld_KST && !zeilen.empty()) {
        // The G/L structure is read by cost type over the chosen cost centres.
        auto& daten = zeilen.front()->ZeilenDaten;
        if (!daten)
            daten = std::make_unique<TEAGldAuswSpalteEx>();
        kstAuswahl(d, *daten);
        mgr->TranslateToKoartMode = true;
    }
    mgr->LoadFromAuswertung();
    // The P&L and the balance sheet check the basis they read; the run goes on whatever the log says.
    if (d.IsQuickPrint() == qpGuV || d.IsQuickPrint() == qpBilanz)
        EAGldAuswAusgabe::GliederungenPruefen(*mgr, false);
    mgr->TranslateSpaltenformelnMatchcodeToGUID();
    mgr->AusgabeUsesFilter = wahl.FilterAktiv;
    const QDate von = DatumIn(d.edVonDatum), bis = DatumIn(d.edBisDatum);
    mgr->Aktuelles_Von_Datum = von;
    mgr->SetAktuelles_Datum(bis);
    mgr->NachBuchungsjahr = true;
    mgr->VonDatumOffen = d.cbVonDatum->isChecked();
    {
        WaitStart();
        const auto ende = qScopeGuard([] { WaitStop(); });
        // The year of the reference date is read once, with its budget, before the columns ask.
        if (d.IsQuickPrint() == qpSachGld_KST)
            cache.PreLoad(true);
        if (const TSCBuchungsjahr* j = bis.isValid() ? cache.JahrByDate(TDateTime::FromDate(bis)) : nullptr)
            cache.PreLoadBJ(j->ID, true);
        mgr->ReCalc(false);
    }
    if (d.isExport) {
        EAGldAuswAusgabe::Exportieren(*mgr, EAGldAuswAusgabe::Seitenueberschriften(*mgr));
        return;
    }
    // The print names the compilation and the evaluation.
    QString bez;
    TBaseEAGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    g.SetKeyID(wahl.EAGliederung_ID);
    g.GetPB()->Curr();
    if (wahl.EAGliederung_ID != 0 && g.GetPB()->status() == 0)
        bez = QString::number(g.fPosIndex) + QStringLiteral(" ") + g.LBezeichnung().trimmed() + QStringLiteral(" | ");
    TEAGldAuswertung a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyID(wahl.EAGldAuswertung_ID);
    a.GetPB()->Curr();
    if (a.GetPB()->status() == 0)
        bez += a.LCombCode() + QStringLiteral(" ") + a.LCombBezeichnung();
    EAGldAuswAusgabe::Drucken(*mgr, bez, von, bis, wahl.Druck_Formular_ID);
}

} // namespace EAGldBerichtQuickPrint
