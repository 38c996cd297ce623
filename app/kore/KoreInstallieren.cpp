#include "app/kore/AbgrenzungMgr.h"
#include "app/kore/BelegKopie.h"
#include "app/kore/FAbgrenzungsoption.h"
#include "app/kore/FKoreJournalD.h"
#include "app/kore/FKontoBewegungB.h"
#include "app/kore/FSixSuche.h"
#include "app/kore/JournalSucheDruck.h"
#include "app/kore/JournalSucheExport.h"
#include "app/kore/KoreBuchung.h"
#include "app/kore/KoreSaldo.h"

#include "app/booking/FJournalSucheD.h"
#include "app/booking/dialog/FBuchenD.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FKoreJournalB.h"
#include "app/masterdata/FibuBuchungsjahrSaver.h"
#include "app/settlement/OPBerechnungItem.h"

#include "datamodel/posting/StKumuliert.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlOP.h"

#include "base/forms/UiServices.h"

namespace Kore {

namespace {

template <class R>
std::unique_ptr<R> codeSatz(const QString& code)
{
    const QString c = code.trimmed();
    if (c.isEmpty())
        return nullptr;
    auto r = std::make_unique<R>();
    r->GetPB()->SetStatusFilter({4, 9});
    r->SetKeyCode(c);
    r->GetPB()->Curr();
    return r->GetPB()->status() == 0 && r->LCode().trimmed() == c ? std::move(r) : nullptr;
}

// Vouchers written from the journal search show at once in the open booking dialog's journal.
void buchungsjournalAktualisieren()
{
    if (TfmBuchenD* d = TfmBuchenD::Instanz())
        d->JournalAktualisieren();
}

// The booking dialog's cost entry of a stored line: the split from the account's distribution,
// with the fixed or document-type codes in place of the distribution's.
bool buchenDKoreErfassen(TBaseKontoBewegung& kb, const TBuchenDKoreVorgabe& v)
{
    auto kst = codeSatz<TBaseKostenstelle>(v.Kostenstelle);
    auto ktr = codeSatz<TBaseKostentraeger>(v.Kostentraeger);
    auto pc = codeSatz<TBaseProfitcenter>(v.Profitcenter);
    auto koart = codeSatz<TBaseKostenart>(v.Kostenart);
    auto z1 = codeSatz<TBaseKoreZusatzfeld1>(v.Zusatzfeld1);
    auto z2 = codeSatz<TBaseKoreZusatzfeld2>(v.Zusatzfeld2);
    TErsatz e;
    e.Kst = kst.get();
    e.Ktr = ktr.get();
    e.Profit = pc.get();
    e.Koart = koart.get();
    e.Zusatz1 = z1.get();
    e.Zusatz2 = z2.get();
    // The form opens when asked to, or when the written split still lacks something.
    std::unique_ptr<TfmKoreJournalD> form(TFormBase::CreateForm<TfmKoreJournalD>());
    form->fBeiAllesOKNichtOeffnen = !v.Oeffnen;
    // A corrected line's kept split is scaled to the line's new total before the form shows.
    form->FKoreKorrListe = v.KorrListe;
    form->FZFlowBuchungZeile = v.ZFlowZeile;
    form->FZFlowKoartAusSachkonto = v.KoartAusSachkontoErlaubt;
    // Anything but a written booking (deleted by the user, or an error shown) cancels the line.
    return RemoteKoreBuchung3Formular(*form, kb, e, true, v.KorrListe, v.KorrListe != nullptr) == 1;
}

} // namespace

void Installieren()
{
    JournalSucheDruck::Installieren();
    ExtRemoteKoreBuchung = [](QStringList& von, QStringList& nach) { RemoteKoreBuchung(von, nach, true, true); };
    ExtRemoteKoreBuchung2 = [](TBaseKontoBewegung* kb, bool bjCheck) { RemoteKoreBuchung2(*kb, bjCheck); };
    ExtRemoteKoreBuchung3 = [](TBaseKontoBewegung* kb, TBaseKostenstelle* kst, bool bjCheck) {
        TErsatz e;
        e.Kst = kst;
        RemoteKoreBuchung3(*kb, e, bjCheck);
    };
    // Scaling to the full total belongs to the booking form; the silent posting needs none.
    ExtRemoteKoreBuchung3Ext = [](TBaseKontoBewegung* kb, TBaseKostenstelle* kst, TBaseKostentraeger* ktr,
                                  TBaseKostenart* koart, TBaseProfitcenter* pc, TBaseKoreZusatzfeld1* z1,
                                  TBaseKoreZusatzfeld2* z2, TBaseKostenstelle* umlNachKst, bool, bool bjCheck,
                                  Extended menge, TDateTime datum) {
        RemoteKoreBuchung3(*kb, TErsatz {kst, ktr, koart, pc, z1, z2, umlNachKst}, bjCheck, menge, datum);
    };
    OPSkontoKoreBuchung = [](TBaseKontoBewegung& skonto, TBaseKontoBewegung* rechnung) {
        SkontoWieRechnung(skonto, rechnung);
    };
    BuchenDDialoge().KoreErfassen = buchenDKoreErfassen;
    // The booking entry's lists of earlier bookings of an account, as a popup at the field: the
    // account's movements from the last one it names, with up to eight earlier ones above it;
    // or the counter bookings of the counter account, the newest at the bottom.
    BuchenDDialoge().BuchungAuswaehlen = [](const TBuchenDBuchungsliste& l) -> int32_t {
        TKonto konto;
        if (!OPLiesID(konto, l.KontoID))
            return 0;
        if (l.Gegen) {
            std::unique_ptr<TFormBaseBrowse> browser(
                TFormBaseBrowse::CreateAsSelect(TFormClass::Of<TfmGKontoBewegungB>(), nullptr, bsSelectCombo));
            auto* g = static_cast<TfmGKontoBewegungB*>(browser.get());
            g->SetFuerKonto(&konto);
            g->SetBewegungen(l.Bewegungen);
            g->FirstSelectID = l.StartID;
            g->SetMustBrowseLast(true);
            return g->ShowModalByKeySelect(l.Bereich) == mrOk ? g->SelektierteID() : 0;
        }
        std::unique_ptr<TFormBaseBrowse> browser(TFormBaseBrowse::CreateAsSelect(TFormClass::Of<TfmKontoBewegungB>(), nullptr, bsSelectCombo));
        auto* b = static_cast<TfmKontoBewegungB*>(browser.get());
        b->SetFuerKonto(&konto);
        b->SetMustBrowseLast(l.AmEnde);
        b->AbBewegung(l.StartID, 8);
        if (b->ShowModalByKeySelect(l.Bereich) != mrOk)
            return 0;
        const auto rec = b->CreateSelectedRec();
        auto* gewaehlt = dynamic_cast<TBaseKontoBewegung*>(rec.get());
        return gewaehlt ? int32_t(gewaehlt->fID) : 0;
    };
    // The account lists open the movements of an account.
    KontoBewegungBInstallieren();
    // The cost-accounting journal opens a movement's booking in the form.
    TfmKoreJournalB::Detail() = [](int32_t koreBewegungID) {
        // Id 0: a new calculatory booking.
        std::unique_ptr<TfmKoreJournalD> form(TFormBase::CreateForm<TfmKoreJournalD>());
        form->fVonBrowse = true;
        if (koreBewegungID == 0)
            form->NeuKalkulatorisch();
        else
            form->LadenKoreBewegung(koreBewegungID);
        form->ShowModal();
        // A new entry closed without OK goes to the cost journal's delete, which asks first.
        if (form->NeuerBeleg() && !form->Bestaetigt() && !form->Zeilen().empty())
            TfmKoreJournalB::LoeschenFragen(form->Zeilen().front());
    };
    // The journal search spreads a voucher in the accrual dialog; the vouchers written go back.
    JournalSucheAbgrenzen() = [](int32_t jhID, int16_t split) {
        std::vector<int32_t> neu;
        std::unique_ptr<TfmAbgrenzungsoptionJournalD> d(TFormBaseDetail::CreateForParent<TfmAbgrenzungsoptionJournalD>(nullptr, nullptr));
        d->Laden(jhID, split);
        if (d->ShowData(dmNewAndGoBack) != mrOk)
            return neu;
        for (TAbgrenzungZeilen* t : d->Mgr().AlleStornoUndAbgrenzungsbuchungen())
            if (t->JournalHeader)
                neu.push_back(t->JournalHeader->fID);
        buchungsjournalAktualisieren();
        return neu;
    };
    JournalSucheKopieren() = [](int32_t jhID, int art) {
        int32_t neu = 0;
        try {
            neu = BelegKopierenDialog(jhID, art == 0   ? TBelegKopieArt::Kopieren
                                            : art == 2 ? TBelegKopieArt::StornierenUst11
                                                       : TBelegKopieArt::Stornieren);
        } catch (const ESilentRIViolation&) {
            return int32_t(0);
        }
        if (neu != 0)
            buchungsjournalAktualisieren();
        return neu;
    };
    JournalSucheExportieren() = [](const std::vector<int32_t>& belege, bool nurOPVorBJEnde) {
        JournalSucheExport::Exportieren(belege, nurOPVorBJEnde);
    };
    FMainFibuModulBefehle().insert(QStringLiteral("miExtrasSonstigesSixSuche"), [](TfmMainFibu*) { TfmSixSuche::Start(); });
    FMainFibuModulBefehle().insert(QStringLiteral("acAbgrenzungsoptionen"), [](TfmMainFibu* main) {
        TFormBaseBrowse::CreateOrShowMDIChild(TFormClass::Of<TfmAbgrenzungsoptionB>(), main);
    });
    // A template is typed by its code (0 for what is no number).
    RegisterSpeedSelectKey(TFormClass::Of<TfmAbgrenzungsoptionB>(), TfmAbgrenzungsoptionB::SpeedSelectKey);
    // A new fiscal year completes the accruals whose periods fall into it.
    TBJWartung::AbgrenzungNachbuchen = [](int32_t bjID) { TAbgrenzungMgr::AbgrenzungNachbuchen(bjID); };
    // The internal menu's check of the stored cost balances, with its repair and report.
    FMainFibuModulBefehle().insert(QStringLiteral("miKoreSaldoCheck"), [](TfmMainFibu*) {
        TKoreSaldoCheck check;
        check.Start();
        UiServices().MessageDlg(check.ResultLog.isEmpty() ? QStringLiteral("Kore-Saldo Check: keine Differenzen.") : check.ResultLog,
                                mtInformation, mbOKOnly, 0);
    });
}

void Entfernen()
{
    JournalSucheDruck::Entfernen();
    KontoBewegungBEntfernen();
    ExtRemoteKoreBuchung = nullptr;
    ExtRemoteKoreBuchung2 = nullptr;
    ExtRemoteKoreBuchung3 = nullptr;
    ExtRemoteKoreBuchung3Ext = nullptr;
    OPSkontoKoreBuchung = nullptr;
    BuchenDDialoge().KoreErfassen = nullptr;
    BuchenDDialoge().BuchungAuswaehlen = nullptr;
    TfmKoreJournalB::Detail() = nullptr;
    TBJWartung::AbgrenzungNachbuchen = nullptr;
    JournalSucheAbgrenzen() = nullptr;
    JournalSucheKopieren() = nullptr;
    JournalSucheExportieren() = nullptr;
    FMainFibuModulBefehle().remove(QStringLiteral("acAbgrenzungsoptionen"));
    FMainFibuModulBefehle().remove(QStringLiteral("miExtrasSonstigesSixSuche"));
    FMainFibuModulBefehle().remove(QStringLiteral("miKoreSaldoCheck"));
}

} // namespace Kore
