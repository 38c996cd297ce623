#include "app/journalcheck/JournalpruefungInstallieren.h"

#include "app/journalcheck/FFehlendeOP.h"
#include "app/journalcheck/FJHStatistic.h"
#include "app/journalcheck/JournalKorrektur.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FibuBuchungsjahrSaver.h"
#include "app/services/ProtokollBroadcast.h"
#include "app/services/SicherungsPflicht.h"
#include "app/settlement/SaldenNeuBerechnen.h"
#include "base/forms/UiServices.h"
#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlPersonenkonto.h"
#include "datamodel/records/LiesID.h"
#include "platform/WaitIndicator.h"

#include <memory>

namespace Journalpruefung {

namespace {

// A repair of the maintenance menu: asked through the backup gate first, run under the wait
// window; its end or its error goes to the protocol.
void reparaturAusfuehren(TfmMainFibu* main, const QString& werkzeug, const std::function<void()>& lauf)
{
    const TSicherungsErgebnis s = SicherungVorLauf(main, werkzeug);
    if (s.Entscheid == TSicherungsEntscheid::Abgebrochen)
        return;
    ProtokollLogMeldung(s.ProtokollZeile, ProtokollStufeHoeher);
    try {
        TWaitScope warten;
        lauf();
    } catch (const Exception& e) {
        ProtokollLogMeldung(werkzeug + QStringLiteral(": ") + e.Message(), ProtokollStufeHoeher);
        UiServices().MessageDlg(e.Message(), mtError, mbOKOnly, 0);
        return;
    }
    ProtokollLogMeldung(werkzeug + QStringLiteral(" abgeschlossen."), ProtokollStufeHoeher);
}

} // namespace

void Installieren()
{
    // A new customer or vendor account: its area's collective accounts are checked before the
    // account's opening-balance data are set up.
    KontoNeuesPersonenkonto = [](TKonto& konto, int32_t bereichID) {
        TBaseBereich bereich;
        bereich.SetKeyID(bereichID);
        bereich.GetPB()->SetStatusFilter({4});
        bereich.GetPB()->Get(5);
        JournalKorrekturService().CheckNeueSammelkonten(bereich.GetPB()->status() == 0 ? &bereich : nullptr);
        JournalKorrekturService().InitOnePersEBKonto(&konto, nullptr, false);
    };
    BuchungsjahrCheckNeueSammelkonten = [] { JournalKorrekturService().CheckNeueSammelkonten(nullptr); };
    // A customer or vendor written while its stored record has no area: its account's
    // opening-balance data are set up, without a collective-account check; the record being
    // written is left to its writer.
    PersonenkontoOhneBereichAktualisiert = [](TKonto& konto) { TJournalKorrektur::PersEBKontoEinrichten(konto, nullptr, false, false); };
    // The opening balances of the balance recomputation, the fiscal-year tasks and the imports.
    TSaldenWartung::LoescheFirstNullBJ = [] { TJournalKorrektur::loescheFirstNullBJ(); };
    TSaldenWartung::EBNeuRechnen = [] { TJournalKorrektur::intEBNeuRechnen(false); };
    TBJWartung::PersonenSammelEBInit = [](int32_t bjID) {
        TBuchungsjahr bj;
        const bool da = bjID != 0 && LiesID(bj, bjID);
        TJournalKorrektur::InitPersEBKonto(da ? &bj : nullptr, false);
    };
    auto& befehle = FMainFibuModulBefehle();
    befehle.insert(QStringLiteral("ebneurechnen1"), [](TfmMainFibu* main) {
        reparaturAusfuehren(main, QStringLiteral("eb_neurechnen"), [] { TJournalKorrektur::intEBNeuRechnen(false); });
    });
    befehle.insert(QStringLiteral("miOPBUmbuchung"), [](TfmMainFibu* main) {
        reparaturAusfuehren(main, QStringLiteral("OPB Umbuchung -1"), [] { TJournalKorrektur::OPUmbuchungIDgleichID(); });
    });
    befehle.insert(QStringLiteral("miDoppelteOP"), [](TfmMainFibu* main) {
        reparaturAusfuehren(main, QStringLiteral("Doppelte OP"), [] { TJournalKorrektur::KontobewMitDoppeltemOP(); });
    });
    befehle.insert(QStringLiteral("miPersoneneEBKontoinitialisieren"), [](TfmMainFibu* main) {
        reparaturAusfuehren(main, QStringLiteral("PersoneneEBKonto initialisieren"),
                            [] { TJournalKorrektur::InitPersEBKonto(nullptr, false); });
    });
    befehle.insert(QStringLiteral("JHStatistik1"), [](TfmMainFibu* main) { JHStatistikZeigen(main); });
    befehle.insert(QStringLiteral("miSaldoJahrmitSaldoMonatprfen"), [](TfmMainFibu*) { TJournalKorrektur::JahresSaldenPruefen(); });
    befehle.insert(QStringLiteral("miInternIstLieferantKundenachtragen"), [](TfmMainFibu* main) {
        const TSicherungsErgebnis s = SicherungVorLauf(main, QStringLiteral("IstLieferant/Kunde nachtragen"));
        if (s.Entscheid == TSicherungsEntscheid::Abgebrochen)
            return;
        ProtokollLogMeldung(s.ProtokollZeile, ProtokollStufeHoeher);
        const int n = TJournalKorrektur::IstKundeIstLieferantUdpate();
        ProtokollLogMeldung(QStringLiteral("IstLieferant/Kunde nachgetragen: %1 Adressen geändert.").arg(n), ProtokollStufeHoeher);
    });
    befehle.insert(QStringLiteral("miFehlendeOP"), [](TfmMainFibu* main) {
        std::unique_ptr<TfmFehlendeOP> d(TFormBase::CreateForm<TfmFehlendeOP>(main));
        d->ShowModal();
    });
}

void Entfernen()
{
    KontoNeuesPersonenkonto = nullptr;
    BuchungsjahrCheckNeueSammelkonten = nullptr;
    PersonenkontoOhneBereichAktualisiert = nullptr;
    TSaldenWartung::LoescheFirstNullBJ = nullptr;
    TSaldenWartung::EBNeuRechnen = nullptr;
    TBJWartung::PersonenSammelEBInit = nullptr;
}

} // namespace Journalpruefung
