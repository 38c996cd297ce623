#include "app/balances/KontoblattBriefe.h"

#include "app/balances/BilanzDruck.h"
#include "app/balances/BilanzHilfen.h"
#include "app/messenger/FMassMessenger.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "report/ReportPipeline.h"

#include "base/values/SysFormat.h"

#include <QtWidgets/QApplication>

namespace {

class TKontoblattOptionenKlasse : public TMassMessageCustomOptionsClass {
public:
    // Messages are made by the provider with their account; the window never creates one itself.
    std::unique_ptr<TMassMessageCustomOptions> Create(TMassMessage* msg) const override
    {
        return std::make_unique<TMassMessageCustomOptionsKontoblatt>(msg, TKonto());
    }
    int CompareForSort(TMassMessage* a, TMassMessage* b, int spalte) const override
    {
        auto* oa = dynamic_cast<TMassMessageCustomOptionsKontoblatt*>(a->CustomOptions());
        auto* ob = dynamic_cast<TMassMessageCustomOptionsKontoblatt*>(b->CustomOptions());
        if (spalte != 0 || !oa || !ob)
            return 0;
        return oa->Saldo < ob->Saldo ? -1 : ob->Saldo < oa->Saldo ? 1 : 0;
    }
    int GetCount() const override { return 1; }
    QString GetHeaderText(int index) const override { return index == 0 ? QStringLiteral("Saldo") : QString(); }
    int GetHeaderWidth(int index) const override { return index == 0 ? -100 : -1; }
    TfrmMassMessengerCustomOptionsFrame* CreateFrame(QWidget*) const override { return nullptr; }
};

// The lines of each letter's own account: a job with several letters lists their accounts one
// after the other, a letter alone only its own.
class TKontoblattBriefFabrik : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t, TObject*) override { return nullptr; }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject* cpo) override
    {
        auto* po = dynamic_cast<TMassMessengerKontoblattCustomPrintOptions*>(cpo);
        TKontoBlattBerechnung* b = glbKontoBlattBerechnung();
        auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Buchungen")));
        if (listenId != uint16_t(kKontoblattBriefe) || !po || !po->mmd() || !b || !p)
            return false;
        std::vector<int32_t> konten;
        for (TMassMessage* msg : po->mmd()->MessagesToPrint())
            if (auto* o = dynamic_cast<TMassMessageCustomOptionsKontoblatt*>(msg->CustomOptions()))
                konten.push_back(o->KontoID());
        Bilanzlisten::KontoblattZeilenSetzen(*p, *b, konten);
        return true;
    }
};

std::shared_ptr<IPipelineFactory>& fabrik()
{
    static std::shared_ptr<IPipelineFactory> f;
    return f;
}

} // namespace

// ---------------------------------------------------------------- options of one letter

TMassMessageCustomOptionsKontoblatt::TMassMessageCustomOptionsKontoblatt(TMassMessage* msg, const TKonto& konto)
    : TMassMessageCustomOptions(msg)
{
    if (konto.fID != 0) {
        fKonto.GetPB()->SetStatusFilter({4, 9});
        fKonto.SetKeyKonto_ID(int32_t(konto.fID));
        fKonto.GetPB()->Curr();
    }
}

TMassMessageDataProviderKontoblatt* TMassMessageCustomOptionsKontoblatt::provider() const
{
    return mMsg() && mMsg()->mm() ? dynamic_cast<TMassMessageDataProviderKontoblatt*>(mMsg()->mm()->DataProvider()) : nullptr;
}

QString TMassMessageCustomOptionsKontoblatt::GetValue(int index)
{
    return index == 0 ? FormatFloat(QStringLiteral("#,##0.00"), Saldo.ToDouble()) : QString();
}

void TMassMessageCustomOptionsKontoblatt::ResetToDefault(bool)
{
    TMassMessageDataProviderKontoblatt* p = provider();
    if (p && p->Formular())
        mMsg()->SetFormular(p->Formular());
    Saldo = Currency();
    const QDate stichtag = p && p->StaticKontoData() ? p->StaticKontoData()->StaticData.bisDatum : QDate();
    if (fKonto.fID != 0 && stichtag.isValid()) {
        const TWaehrungDaten* w = Bilanzlisten::HeimWaehrung();
        TbetragRec eb, soll, haben, budget, budgetJahr;
        fKonto.Saldo_Am(Bilanzlisten::Tdt(stichtag), 0, w, eb, soll, haben, budget, budgetJahr, false, false);
        Saldo = eb.CurrencyFromWEH(w) + soll.CurrencyFromWEH(w) - haben.CurrencyFromWEH(w);
        if (fKonto.LKontoart_Nr() == kaLieferantenkonto)
            Saldo = Currency() - Saldo;
    }
    TAnsprechpartner* ap = mMsg()->OrigAnsprechpartner();
    FEmpfaengerID = ap ? int32_t(ap->fID) : 0;
}

void TMassMessageCustomOptionsKontoblatt::AssignFrom(TMassMessageCustomOptions* source)
{
    auto* o = dynamic_cast<TMassMessageCustomOptionsKontoblatt*>(source);
    if (!o)
        return;
    fKonto.GetPB()->SetStatusFilter({4, 9});
    fKonto.SetKeyKonto_ID(o->KontoID());
    fKonto.GetPB()->Curr();
    Saldo = o->Saldo;
}

// ---------------------------------------------------------------- the provider

void TMassMessageDataProviderKontoblatt::SetFormular(const TFormular* value)
{
    fFormular.reset();
    if (!value)
        return;
    fFormular = std::make_unique<TFormular>();
    fFormular->Assign(const_cast<TFormular*>(value));
}

const TMassMessageCustomOptionsClass& TMassMessageDataProviderKontoblatt::GetCustomOptionsClass()
{
    static const TKontoblattOptionenKlasse k;
    return k;
}

void TMassMessageDataProviderKontoblatt::LoadMessages()
{
    if (!fStaticKontoData)
        return;
    for (int32_t id : fStaticKontoData->Konten()) {
        TKonto konto;
        konto.GetPB()->SetStatusFilter({4, 9});
        konto.SetKeyKonto_ID(id);
        konto.GetPB()->Curr();
        if (konto.GetPB()->status() != 0)
            continue;
        const int32_t adresseID = konto.LKontoart_Nr() == kaLieferantenkonto ? konto.fLieferant_Adresse_ID : konto.fKunde_Adresse_ID;
        TAdresse a;
        a.GetPB()->SetStatusFilter({4, 9});
        a.SetKeyID(adresseID);
        a.GetPB()->Get(5);
        if (adresseID == 0 || a.GetPB()->status() != 0)
            continue;
        auto m = std::make_unique<TMassMessage>(&mm()->Messages());
        m->SetAdresse(&a);
        m->SetCustomOptions(std::make_unique<TMassMessageCustomOptionsKontoblatt>(m.get(), konto));
        m->ResetToDefault(true, false);
        mm()->Messages().Add(std::move(m));
    }
}

void TMassMessageDataProviderKontoblatt::BeforePrintJob()
{
    fVorher = glbKontoBlattBerechnung();
    glbKontoBlattBerechnung() = fStaticKontoData.get();
}

void TMassMessageDataProviderKontoblatt::AfterPrintJob(const TSelectedMassMessageList&)
{
    glbKontoBlattBerechnung() = fVorher;
    fVorher = nullptr;
}

std::unique_ptr<TMassMessengerDruckCustomPrintOptions> TMassMessageDataProviderKontoblatt::CreateCustomPrintOptions(TMassMessengerDruck*)
{
    auto po = std::make_unique<TMassMessengerKontoblattCustomPrintOptions>();
    po->Kontoart = KontoArt;
    return po;
}

// ---------------------------------------------------------------- start and installation

namespace KontoblattBriefe {

TfmMassMessenger* Zeigen(QWidget* owner, std::unique_ptr<TKontoBlattBerechnung> daten, const TFormular* formular, TKontoart art)
{
    auto* f = TFormBaseDetail::CreateModless<TfmMassMessenger>(owner, nullptr);
    auto p = std::make_unique<TMassMessageDataProviderKontoblatt>();
    p->SetStaticKontoData(std::move(daten));
    p->SetFormular(formular);
    p->KontoArt = art;
    f->mm()->SetDataProvider(std::move(p));
    f->mm()->Basis_ListenID = kKontoblattBriefe;
    f->ShowData(dmChange);
    return f;
}

void Installieren()
{
    if (fabrik())
        return;
    fabrik() = std::make_shared<TKontoblattBriefFabrik>();
    TPipelineFactory::AddFactory(fabrik());
}

void Entfernen()
{
    if (!fabrik())
        return;
    TPipelineFactory::RemoveFactory(fabrik());
    fabrik().reset();
}

} // namespace KontoblattBriefe
