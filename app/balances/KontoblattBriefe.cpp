#include "app/balances/KontoblattBriefe.h"

#include "app/balances/BilanzDruck.h"
#include "app/balances/BilanzHilfen.h"
#include "app/messenger/FMassMessenger.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/LiesID.h"
#include "report/ReportPipeline.h"

#include <QtCore/QHash>
#include <QtWidgets/QApplication>

namespace {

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
        if (listenId != uint16_t(kKontoblattBriefe) || !po || !po->mmd() || !b)
            return false;
        const bool so = KontoBriefe::SOSetzen(m, po);
        const auto briefe = KontoBriefe::BriefeDesAuftrags<TMassMessageCustomOptionsKontoblatt>(po);
        const bool basis = basisSetzen(m, p, briefe);
        if (!p)
            return so || basis;
        std::vector<int32_t> konten;
        for (auto* o : briefe)
            konten.push_back(o->KontoID());
        Bilanzlisten::KontoblattZeilenSetzen(*p, *b, konten);
        return true;
    }

private:
    // "Basis": the letter whose account the lines print at the moment (the job's first before
    // any line), with its balance and texts.
    static bool basisSetzen(TPipelineMgr* m, TObjectListPipeline* buchungen, const std::vector<TMassMessageCustomOptionsKontoblatt*>& briefe)
    {
        auto* p = dynamic_cast<TObjectPipeline*>(m->PipelineByName(QStringLiteral("Basis")));
        if (!p)
            return false;
        struct Zeilen {
            std::vector<std::vector<KontoBriefe::TBriefZeile>> briefe;
            // The first letter of each account number, built once: the lambda runs on every field read.
            QHash<QString, size_t> nachKonto;
        };
        auto zeilen = std::make_shared<Zeilen>();
        for (auto* o : briefe) {
            const QString konto = o->Konto().LKtonr().trimmed();
            if (!zeilen->nachKonto.contains(konto))
                zeilen->nachKonto.insert(konto, zeilen->briefe.size());
            zeilen->briefe.push_back({{{konto, o->Konto().LKurztext().trimmed(), o->Saldo.ToDouble(), o->Kontoblatt_Kopftext(),
                                        o->Kontoblatt_Fusstext()},
                                       o->Partner()}});
        }
        KontoBriefe::BriefeBinden(*p, kaKundenkonto,
                            {QStringLiteral("Konto"), QStringLiteral("Name"), QStringLiteral("Saldo"), QStringLiteral("Kontoblatt_Kopftext"),
                             QStringLiteral("Kontoblatt_Fusstext")},
                            [zeilen, buchungen]() -> const std::vector<KontoBriefe::TBriefZeile>* {
                                if (zeilen->briefe.empty())
                                    return nullptr;
                                const QString konto = buchungen && !buchungen->Eof() ? buchungen->FieldValue(QStringLiteral("Konto")).toString()
                                                                                       : QString();
                                const auto it = zeilen->nachKonto.constFind(konto);
                                return &zeilen->briefe[it != zeilen->nachKonto.cend() ? *it : 0];
                            });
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

TMassMessageDataProviderKontoblatt* TMassMessageCustomOptionsKontoblatt::anbieter() const
{
    return mMsg() && mMsg()->mm() ? dynamic_cast<TMassMessageDataProviderKontoblatt*>(mMsg()->mm()->DataProvider()) : nullptr;
}

void TMassMessageCustomOptionsKontoblatt::ResetToDefault(bool)
{
    auto* p = anbieter();
    Vorgaben(p ? p->Formular() : nullptr, p && p->StaticKontoData() ? p->StaticKontoData()->StaticData.bisDatum : QDate());
}

void TMassMessageCustomOptionsKontoblatt::BeforeResetToDefault2(TMMAusgabeEmpfaenger*)
{
    auto* p = anbieter();
    if (!p || !p->StaticKontoData() || p->StaticKontoData()->StaticData.BereichCodeFilter.isEmpty()
        || Konto().LKontoart_Nr() != kaKundenkonto)
        return;
    TBaseKunde* kunde = Konto().LKunde();
    TBaseKunde* statistik = kunde ? kunde->LStatistikadresse() : nullptr;
    TBaseAdresse adresse;
    if (!statistik || !LiesID(adresse, int32_t(statistik->fAdresse_ID)))
        return;
    mMsg()->Empfaenger_EMail = adresse.LE_Mail().trimmed();
    mMsg()->Empfaenger_Fax = adresse.LFax().trimmed();
}

// ---------------------------------------------------------------- the provider

void TMassMessageDataProviderKontoblatt::SetFormular(const TFormular* value) { fFormular = KontoBriefe::FormularKopie(value); }

const TMassMessageCustomOptionsClass& TMassMessageDataProviderKontoblatt::GetCustomOptionsClass()
{
    static const TKontoBriefOptionenKlasse<TMassMessageCustomOptionsKontoblatt> k;
    return k;
}

void TMassMessageDataProviderKontoblatt::LoadMessages()
{
    if (!fStaticKontoData)
        return;
    KontoBriefe::BriefeLaden(*mm(), fStaticKontoData->DruckKonten(), [](TMassMessage* m, const TKonto& k) {
        return std::make_unique<TMassMessageCustomOptionsKontoblatt>(m, k);
    });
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

std::unique_ptr<TMassMessengerDruckCustomPrintOptions> TMassMessageDataProviderKontoblatt::CreateCustomPrintOptions(TMassMessengerDruck* mmd)
{
    auto po = std::make_unique<TMassMessengerKontoblattCustomPrintOptions>();
    // The account sheet's page has no grouping by projects.
    KontoBriefe::DruckOptionenSetzen(*po, KontoArt, mmd, false);
    return po;
}

bool TMassMessengerKontoblattCustomPrintOptions::GetEmailTextEx(QObject*, QString& betreff, QString& text)
{
    auto* o = dynamic_cast<TMassMessageCustomOptionsKontoblatt*>(co());
    if (!o || !cm())
        return false;
    const TKontoBlattBerechnung* b = glbKontoBlattBerechnung();
    return BriefTexte::EmailText(fTexte, kBriefStufeKontoblatt, *cm(), o->Konto(), QStringLiteral("Kontoblatt"),
                                 b ? b->StaticData.bisDatum : QDate(), betreff, text);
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
