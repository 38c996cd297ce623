#include "app/balances/Saldenbestaetigung.h"

#include "app/balances/BilanzHilfen.h"
#include "app/balances/KontoPosten.h"
#include "app/messenger/FMassMessenger.h"

#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/LiesID.h"
#include "report/ReportPipeline.h"

#include "base/values/SysFormat.h"

#include <QtCore/QScopeGuard>

namespace {

bool istSaldenListe(uint16_t id) { return id == uint16_t(kSaldenbestaetigungKunden) || id == uint16_t(kSaldenbestaetigungLieferanten); }

QString saldoText(Currency c) { return FormatFloat(QStringLiteral("#,##0.00"), c.ToDouble()); }

// The letters of the job: one row per open item of each letter's account (a letter without open
// items gets one row without item), each row with the letter's head data, so that the form
// groups the rows by account into one letter each.
class TSaldenbestaetigungFabrik : public IPipelineFactory {
public:
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t, TObject*) override { return nullptr; }
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject* cpo) override
    {
        if (!istSaldenListe(listenId))
            return false;
        auto* po = dynamic_cast<TMassMessengerSaldenbestaetigungCustomPrintOptions*>(cpo);
        const auto briefe = KontoBriefe::BriefeDesAuftrags<TMassMessageCustomOptionsSaldenbestaetigung>(po);
        const QString stichtag = po && po->Stichtag.isValid() ? po->Stichtag.toString(QStringLiteral("dd.MM.yyyy")) : QString();
        QStringList kopf = {QStringLiteral("Konto"), QStringLiteral("Name"), QStringLiteral("Saldo"), QStringLiteral("Datum")};
        for (int i = 1; i <= 4; ++i)
            kopf << QStringLiteral("SummeWEH%1").arg(i) << QStringLiteral("SummeBetrag%1").arg(i);
        kopf << QStringLiteral("Summen") << QStringLiteral("Saldenbestaetigung_Kopftext") << QStringLiteral("Saldenbestaetigung_Fusstext");
        auto kopfZeile = [&](TMassMessageCustomOptionsSaldenbestaetigung& o) {
            QVariantList r = {o.Konto().LKtonr().trimmed(), o.Konto().LKurztext().trimmed(), o.Saldo.ToDouble(), stichtag};
            for (int i = 1; i <= 4; ++i)
                r << o.SummeWEH(i) << o.SummeBetrag(i).ToDouble();
            // Every currency, also beyond the four slots.
            QStringList summen;
            for (const auto& [weh, b] : o.Summen())
                summen << weh + u' ' + saldoText(b);
            r << summen.join(QStringLiteral("\n")) << o.Saldenbestaetigung_Kopftext() << o.Saldenbestaetigung_Fusstext();
            return r;
        };
        bool gefuellt = false;
        if (auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("Base")))) {
            std::vector<QVariantList> rows;
            for (auto* o : briefe)
                rows.push_back(kopfZeile(*o));
            p->SetList(kopf, rows);
            gefuellt = true;
        }
        if (auto* p = dynamic_cast<TObjectListPipeline*>(m->PipelineByName(QStringLiteral("OP_Header")))) {
            QStringList felder = kopf;
            felder << QStringLiteral("OP_Nummer") << QStringLiteral("OP_Datum") << QStringLiteral("Waehrung") << QStringLiteral("Offen");
            std::vector<QVariantList> rows;
            for (auto* o : briefe) {
                const QVariantList k = kopfZeile(*o);
                if (o->Posten().empty())
                    rows.push_back(k + QVariantList {QString(), QVariant(), QString(), QVariant()});
                for (const TSaldenbestaetigungPosten& op : o->Posten())
                    rows.push_back(k + QVariantList {op.Nummer, op.Datum.toString(QStringLiteral("dd.MM.yyyy")), op.Waehrung,
                                                     op.Offen.ToDouble()});
            }
            p->SetList(felder, rows);
            gefuellt = true;
        }
        return gefuellt;
    }
};

std::shared_ptr<IPipelineFactory>& saldenFabrik()
{
    static std::shared_ptr<IPipelineFactory> f;
    return f;
}

} // namespace

// ---------------------------------------------------------------- options of one letter

TMassMessageDataProviderSaldenbestaetigung* TMassMessageCustomOptionsSaldenbestaetigung::provider() const
{
    return mMsg() && mMsg()->mm() ? dynamic_cast<TMassMessageDataProviderSaldenbestaetigung*>(mMsg()->mm()->DataProvider())
                                  : nullptr;
}

void TMassMessageCustomOptionsSaldenbestaetigung::ResetToDefault(bool)
{
    TMassMessageDataProviderSaldenbestaetigung* p = provider();
    Vorgaben(p ? p->Formular() : nullptr, p ? p->Stichtag() : QDate());
    FOPSummenBerechnet = false;
}

void TMassMessageCustomOptionsSaldenbestaetigung::postenLesen()
{
    if (FOPSummenBerechnet)
        return;
    FOPSummenBerechnet = true;
    fPosten.clear();
    fSummen.clear();
    TMassMessageDataProviderSaldenbestaetigung* p = provider();
    const int32_t kontoID = KontoID();
    if (!p || kontoID == 0)
        return;
    const QDate stichtag = p->Stichtag();
    // The item sums as they stood at the key date.
    const TDateTime vorher = OPListeDatum;
    const auto zurueck = qScopeGuard([vorher] { OPListeDatum = vorher; });
    OPListeDatum = Bilanzlisten::Tdt(stichtag);
    for (int32_t id : Bilanzlisten::PostenDesKontos(kontoID)) {
        TOPHeader h;
        if (!LiesID(h, id) || h.LOP_Datum().ToDate() > stichtag)
            continue;
        const TbetragRec* offen = h.LSummeOffenAm();
        const Currency b = offen ? offen->LBetragPrimaer() : Currency();
        if (b == Currency())
            continue;
        TBaseWaehrung w;
        const QString weh = LiesID(w, h.fWaehrung_ID) ? w.LBezeichnung().trimmed() : QString();
        fPosten.push_back({h.LOP_Nummer().trimmed(), weh, h.LOP_Datum().ToDate(), b});
        auto it = std::find_if(fSummen.begin(), fSummen.end(), [&](const auto& s) { return s.first == weh; });
        if (it == fSummen.end())
            fSummen.emplace_back(weh, b);
        else
            it->second += b;
    }
}

const std::vector<TSaldenbestaetigungPosten>& TMassMessageCustomOptionsSaldenbestaetigung::Posten()
{
    postenLesen();
    return fPosten;
}

const std::vector<std::pair<QString, Currency>>& TMassMessageCustomOptionsSaldenbestaetigung::Summen()
{
    postenLesen();
    return fSummen;
}

QString TMassMessageCustomOptionsSaldenbestaetigung::SummeWEH(int index)
{
    const auto& s = Summen();
    return index >= 1 && index <= 4 && size_t(index) <= s.size() ? s[size_t(index - 1)].first : QString();
}

Currency TMassMessageCustomOptionsSaldenbestaetigung::SummeBetrag(int index)
{
    const auto& s = Summen();
    return index >= 1 && index <= 4 && size_t(index) <= s.size() ? s[size_t(index - 1)].second : Currency();
}

int16_t TMassMessageCustomOptionsSaldenbestaetigung::TextStufe()
{
    return Konto().LKontoart_Nr() == kaLieferantenkonto ? kBriefStufeSaldenbestaetigungLieferant : kBriefStufeSaldenbestaetigungKunde;
}

QString TMassMessageCustomOptionsSaldenbestaetigung::Saldenbestaetigung_Kopftext()
{
    return mMsg() ? fTexte.Text(TextStufe(), maKopf, mMsg()->Sprache_Sprache.trimmed()) : QString();
}

QString TMassMessageCustomOptionsSaldenbestaetigung::Saldenbestaetigung_Fusstext()
{
    return mMsg() ? fTexte.Text(TextStufe(), maFuss, mMsg()->Sprache_Sprache.trimmed()) : QString();
}

bool TMassMessengerSaldenbestaetigungCustomPrintOptions::GetEmailTextEx(QObject*, QString& betreff, QString& text)
{
    auto* o = dynamic_cast<TMassMessageCustomOptionsSaldenbestaetigung*>(co());
    if (!o || !cm())
        return false;
    return BriefTexte::EmailText(fTexte, o->TextStufe(), *cm(), o->Konto(), QStringLiteral("Saldenbestätigung"), OPAm, betreff, text);
}

// ---------------------------------------------------------------- the provider

TMassMessageDataProviderSaldenbestaetigung::TMassMessageDataProviderSaldenbestaetigung() = default;
TMassMessageDataProviderSaldenbestaetigung::~TMassMessageDataProviderSaldenbestaetigung() = default;

void TMassMessageDataProviderSaldenbestaetigung::SetFormular(const TFormular* value) { fFormular = KontoBriefe::FormularKopie(value); }

const TMassMessageCustomOptionsClass& TMassMessageDataProviderSaldenbestaetigung::GetCustomOptionsClass()
{
    static const TKontoBriefOptionenKlasse<TMassMessageCustomOptionsSaldenbestaetigung> k;
    return k;
}

void TMassMessageDataProviderSaldenbestaetigung::LoadMessages()
{
    const TKontoart art = fAuswahl.KontoArt;
    std::vector<int32_t> konten;
    {
        TKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKontoart(art, fAuswahl.VonKtoNr);
        for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.LKontoart_Nr() == art; k.GetPB()->Next()) {
            if (!fAuswahl.BisKtoNr.isEmpty() && QString::compare(k.LKtonr().trimmed(), fAuswahl.BisKtoNr, Qt::CaseInsensitive) > 0)
                break;
            konten.push_back(k.fID);
        }
    }
    KontoBriefe::BriefeLaden(*mm(), konten, [](TMassMessage* m, const TKonto& k) {
        return std::make_unique<TMassMessageCustomOptionsSaldenbestaetigung>(m, k);
    });
}

std::unique_ptr<TMassMessengerDruckCustomPrintOptions> TMassMessageDataProviderSaldenbestaetigung::CreateCustomPrintOptions(TMassMessengerDruck*)
{
    auto po = std::make_unique<TMassMessengerSaldenbestaetigungCustomPrintOptions>();
    po->Kontoart = fAuswahl.KontoArt;
    po->OPAm = fAuswahl.OPAm;
    po->Stichtag = Stichtag();
    return po;
}

// ---------------------------------------------------------------- start and installation

namespace Saldenbestaetigung {

TfmMassMessenger* Zeigen(QWidget* owner, const TSaldenbestaetigungAuswahl& auswahl, const TFormular* formular)
{
    auto* f = TFormBaseDetail::CreateModless<TfmMassMessenger>(owner, nullptr);
    auto p = std::make_unique<TMassMessageDataProviderSaldenbestaetigung>();
    p->SetAuswahl(auswahl);
    p->SetFormular(formular);
    f->mm()->SetDataProvider(std::move(p));
    f->mm()->Basis_ListenID = auswahl.KontoArt == kaLieferantenkonto ? kSaldenbestaetigungLieferanten : kSaldenbestaetigungKunden;
    f->ShowData(dmChange);
    return f;
}

void Installieren()
{
    if (saldenFabrik())
        return;
    saldenFabrik() = std::make_shared<TSaldenbestaetigungFabrik>();
    TPipelineFactory::AddFactory(saldenFabrik());
}

void Entfernen()
{
    if (!saldenFabrik())
        return;
    TPipelineFactory::RemoveFactory(saldenFabrik());
    saldenFabrik().reset();
}

} // namespace Saldenbestaetigung
