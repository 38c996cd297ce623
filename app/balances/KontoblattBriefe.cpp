/*
 * Prints account sheets as letters: each account the selection yields becomes one message, and a
 * pipeline factory feeds the report forms with that letter's lines, balance and texts. Zeigen
 * hands the computation to a data provider, which loads the messages and publishes the computation
 * globally for the length of a print job. The factory works only between BeforePrintJob and
 * AfterPrintJob, because it finds the computation through that global pointer. It must also be
 * registered once with Installieren and taken out again with Entfernen.
 */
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

// The lines of each letter's own account: for a form over the lines a job with several letters
// lists their accounts one after the other, a letter alone only its own; a form over the letters
// ("Basis") lists each letter's below it.
class TKontoblattBriefFabrik : public IPipelineFactory {
public:
    // Makes no manager of its own; the factory only extends one that exists, in ModifyPipelineMgr.
    TPipelineMgr* CreatePipelineMgr(QObject*, uint16_t, TObject*) override { return nullptr; }
    // Answers true when something was bound. A form without a lines pipeline can still get the
    // letter's data and options, so a missing p does not end the work early.
    bool ModifyPipelineMgr(TPipelineMgr* m, uint16_t listenId, TObject* cpo) override
    {
        auto* po = dynamic_cast<TMassMessengerKontoblattCustomPrintOptions*>(cpo);
        TKontoBlattBerechnung* b = glbKontoBlattBerechnung();
        auto* p = dynamic_cast<TObjectPipeline*>(m->PipelineByName(QStringLiteral("Buchungen")));
        if (!p)
            p = dynamic_cast<TObjectPipeline*>(m->PipelineByName(QStringLiteral("KontoBewegung")));
        if (listenId != uint16_t(kKontoblattBriefe) || !po || !po->mmd() || !b)
            return false;
        const bool so = KontoBriefe::SOSetzen(m, po);
        const auto briefe = KontoBriefe::BriefeDesAuftrags<TMassMessageCustomOptionsKontoblatt>(po);
        // The letter whose account the lines print at the moment: the first letter of that account,
        // the job's first before any line. The first letter of each number is found once: this
        // runs at every field read.
        auto nachKonto = std::make_shared<QHash<QString, size_t>>();
        // The first letter of an account number wins: for letters on 1000, 2000, 1000 the table
        // holds 1000 -> 0 and 2000 -> 1, and lines of 1000 lead to letter 0.
        for (size_t i = 0; i < briefe.size(); ++i)
            if (!nachKonto->contains(briefe[i]->Konto().LKtonr().trimmed()))
                nachKonto->insert(briefe[i]->Konto().LKtonr().trimmed(), i);
        // Captures p and the table by value, since the function is called while the report runs,
        // after this method has returned. An unknown number or the end of the lines gives 0, so
        // callers must test for an empty letter list before they index with it.
        std::function<size_t()> aktuell = [nachKonto, p]() -> size_t {
            const QString konto = p && !p->Eof() ? p->FieldValue(QStringLiteral("Konto")).toString() : QString();
            const auto it = nachKonto->constFind(konto);
            return it != nachKonto->cend() ? *it : 0;
        };
        // A form over the letters ("Basis") prints each letter's own lines below it.
        auto* basisListe = dynamic_cast<TObjectPipeline*>(m->PipelineByName(QStringLiteral("Basis")));
        const bool unterBrief = KontoBriefe::DetailUnterBrief(*m, basisListe, p);
        // Here the row of the letters pipeline is itself the index into briefe, so two letters on
        // the same account stay apart.
        if (unterBrief)
            aktuell = [basisListe, anzahl = briefe.size()]() -> size_t {
                const int r = basisListe->Eof() ? -1 : basisListe->Bookmark();
                return r >= 0 && size_t(r) < anzahl ? size_t(r) : 0;
            };
        // The results are kept in constants instead of being chained with ||, so that one
        // successful binding does not skip the next.
        const bool basis = basisSetzen(m, briefe, aktuell, unterBrief);
        // The static casts in the getters hold because the letter function only gives out elements
        // of briefe, which are all of the account sheet's type.
        const bool optionen = KontoBriefe::OptionenBinden(
            m, po, [briefe, aktuell]() -> TKontoBriefOptionen* { return briefe.empty() ? nullptr : briefe[aktuell()]; },
            {{QStringLiteral("Kontoblatt_Kopftext"),
              [](TKontoBriefOptionen& o) { return QVariant(static_cast<TMassMessageCustomOptionsKontoblatt&>(o).Kontoblatt_Kopftext()); }},
             {QStringLiteral("Kontoblatt_Fusstext"),
              [](TKontoBriefOptionen& o) { return QVariant(static_cast<TMassMessageCustomOptionsKontoblatt&>(o).Kontoblatt_Fusstext()); }}});
        if (!p)
            return so || basis || optionen;
        if (unterBrief) {
            // Evaluated at each request, so the lines follow the letter being printed. The end of
            // the letters must answer 0 here: aktuell falls back to index 0 there and would
            // otherwise bring up the first letter's account again.
            const std::function<int32_t()> konto = [briefe, aktuell, basisListe]() -> int32_t {
                return briefe.empty() || basisListe->Eof() ? 0 : briefe[aktuell()]->KontoID();
            };
            Bilanzlisten::KontoblattZeilenDesKontos(*p, *b, konto);
            Bilanzlisten::KontoblattDruckInfoSetzen(*m, *b, konto);
        } else {
            std::vector<int32_t> konten;
            for (auto* o : briefe)
                konten.push_back(o->KontoID());
            // The lines are set first, as the print info takes the result of that call to know the
            // current account.
            Bilanzlisten::KontoblattDruckInfoSetzen(*m, *b, Bilanzlisten::KontoblattZeilenSetzen(*p, *b, konten));
        }
        Bilanzlisten::KontoblattBeziehungenSetzen(*m, *p);
        return true;
    }

private:
    // "Basis": the letter that prints at the moment, with its balance and texts; all the job's
    // letters for a form over the letters.
    static bool basisSetzen(TPipelineMgr* m, const std::vector<TMassMessageCustomOptionsKontoblatt*>& briefe,
                            const std::function<size_t()>& aktuell, bool alle)
    {
        auto* p = dynamic_cast<TObjectPipeline*>(m->PipelineByName(QStringLiteral("Basis")));
        if (!p)
            return false;
        // With alle there is one list of all letters; otherwise each letter has a list of a single
        // row, picked by aktuell. Three letters give one list of three rows or three lists of one
        // row. Shared pointers keep the rows alive for the lambda after this method returns.
        auto zeilen = std::make_shared<std::vector<std::vector<KontoBriefe::TBriefZeile>>>();
        auto alleZeilen = std::make_shared<std::vector<KontoBriefe::TBriefZeile>>();
        for (auto* o : briefe) {
            // The values stand in the order of the field names passed to BriefeBinden below; a new
            // field has to be added at the same place in both.
            KontoBriefe::TBriefZeile z {{o->Konto().LKtonr().trimmed(), o->Konto().LKurztext().trimmed(), o->Saldo.ToDouble(),
                                         o->Kontoblatt_Kopftext(), o->Kontoblatt_Fusstext()},
                                        o->Partner()};
            (alle ? *alleZeilen : zeilen->emplace_back()).push_back(std::move(z));
        }
        KontoBriefe::BriefeBinden(*p, kaKundenkonto,
                            {QStringLiteral("Konto"), QStringLiteral("Name"), QStringLiteral("Saldo"), QStringLiteral("Kontoblatt_Kopftext"),
                             QStringLiteral("Kontoblatt_Fusstext")},
                            [zeilen, alleZeilen, alle, aktuell]() -> const std::vector<KontoBriefe::TBriefZeile>* {
                                if (alle)
                                    return alleZeilen.get();
                                return zeilen->empty() ? nullptr : &(*zeilen)[aktuell()];
                            });
        return true;
    }
};

// Holds the registered factory; empty means not installed. Installieren and Entfernen both rely on
// this one pointer.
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
    // Without a provider or computation the defaults are set with no form and an invalid date.
    auto* p = anbieter();
    Vorgaben(p ? p->Formular() : nullptr, p && p->StaticKontoData() ? p->StaticKontoData()->StaticData.bisDatum : QDate());
}

// With an area code filter, a customer's letter goes to the mail and fax of the customer's
// statistics address. Once that address is read both values are replaced, even by empty ones; in
// all other cases the recipient stays as it was.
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

// The static object outlives every caller, so the returned reference stays valid.
const TMassMessageCustomOptionsClass& TMassMessageDataProviderKontoblatt::GetCustomOptionsClass()
{
    static const TKontoBriefOptionenKlasse<TMassMessageCustomOptionsKontoblatt> k;
    return k;
}

void TMassMessageDataProviderKontoblatt::LoadMessages()
{
    if (!fStaticKontoData)
        return;
    // DruckKonten applies the whole filter, so the conditions that give an account a sheet, such
    // as Mindestbetrag, also decide whether it gets a letter.
    KontoBriefe::BriefeLaden(*mm(), fStaticKontoData->DruckKonten(), [](TMassMessage* m, const TKonto& k) {
        return std::make_unique<TMassMessageCustomOptionsKontoblatt>(m, k);
    });
}

// Lends the computation to the global pointer while the provider keeps ownership. Only one
// previous pointer is remembered, so each call needs its AfterPrintJob before the next one.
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

// Answers false, leaving both texts untouched, when the current options are not an account sheet's
// or there is no current message. The date comes from the global computation and is invalid
// outside a print job.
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

// Takes over the computation and passes it on to the provider. The provider is filled completely
// before SetDataProvider, since p is empty after the move. The list id must be the one
// ModifyPipelineMgr tests, or the factory ignores the form's pipelines; ShowData comes last, when
// everything is in place.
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

// A repeated call does nothing, so the factory is never registered twice.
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
    // Removal needs the same pointer that was added, so the reset follows it; afterwards
    // Installieren can register a new factory.
    TPipelineFactory::RemoveFactory(fabrik());
    fabrik().reset();
}

} // namespace KontoblattBriefe
