#include "app/journalcheck/JournalpruefungInstallieren.h"

#include "app/journalcheck/FFehlendeOP.h"
#include "app/journalcheck/FJHStatistic.h"
#include "app/journalcheck/JournalKorrektur.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/services/ProtokollBroadcast.h"
#include "app/services/SicherungsPflicht.h"
#include "base/forms/UiServices.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "platform/WaitIndicator.h"

#include <functional>

#include <memory>

namespace Journalpruefung {

namespace {

// A repair of the menu: the backup question first, then the routine under the wait indicator,
// its count into the protocol.
void reparatur(TfmMainFibu* main, const QString& werkzeug, const QString& warten, const std::function<int()>& routine)
{
    const TSicherungsErgebnis s = SicherungVorLauf(main, werkzeug);
    if (s.Entscheid == TSicherungsEntscheid::Abgebrochen)
        return;
    ProtokollLogMeldung(s.ProtokollZeile, ProtokollStufeHoeher);
    int n = 0;
    {
        TWaitScope scope;
        WaitIndicator().Init(-1, -1, warten);
        n = routine();
    }
    ProtokollLogMeldung(werkzeug + QStringLiteral(": %1 Datensätze geändert.").arg(n), ProtokollStufeHoeher);
}

} // namespace

void Installieren()
{
    auto& befehle = FMainFibuModulBefehle();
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
    // VAT lines
    befehle.insert(QStringLiteral("miinternMWst5Und13"), [](TfmMainFibu* main) {
        reparatur(main, QStringLiteral("Mwst 5% und 15% korr"), QStringLiteral("Bitte warten..."), &TJournalKorrektur::Mwst5und13Prozent);
    });
    befehle.insert(QStringLiteral("miUVADetailohneMwstBereich"), [](TfmMainFibu* main) {
        reparatur(main, QStringLiteral("UVA_Detail ohne Mwst_Bereich"), QStringLiteral("Prüfe..."),
                  &TJournalKorrektur::UVADetailOhneMwstBereichKorrigieren);
    });
    befehle.insert(QStringLiteral("miInternKorr3MwstNationfehltfrZM"), [](TfmMainFibu* main) {
        reparatur(main, QStringLiteral("Mwst_Nation fehlt für ZM"), QStringLiteral("Bitte warten..."), &TJournalKorrektur::Mwst_Nation_Fehlt_fuerZM);
    });
    befehle.insert(QStringLiteral("miInternUSTUVAKontoGegenKtoKorr"), [](TfmMainFibu* main) {
        reparatur(main, QStringLiteral("UST - UVA-Konto GegenKto Korr"), QStringLiteral("..."), &TJournalKorrektur::USTUVAKontoGegenkontoKorr);
    });
    befehle.insert(QStringLiteral("miUmsatzlisteKorrigierenaktBJ1"), [](TfmMainFibu* main) {
        if (!AktBuchungsJahr)
            return;
        reparatur(main, QStringLiteral("Umsatzliste Korrigieren (akt. BJ)"), QStringLiteral("Überprüfe Umsatzliste..."),
                  [] { return TJournalKorrektur::UmsatzlisteKorrigieren(*AktBuchungsJahr); });
    });
    // account links and numbers
    befehle.insert(QStringLiteral("miInternDubioseKtonrbereinigen"), [](TfmMainFibu* main) {
        reparatur(main, QStringLiteral("Dubiose Ktonr bereinigen"), QStringLiteral("Bitte warten..."), &TJournalKorrektur::DubioseKtonrBereinigen);
    });
    befehle.insert(QStringLiteral("miInternKontofehltbeiKundeLieferantSachkonto"), [](TfmMainFibu* main) {
        reparatur(main, QStringLiteral("Konto fehlt bei Kunde/Lieferant/Sachkonto"), QStringLiteral("Prüfe..."),
                  [] { return TJournalKorrektur::KundeLieferantKontoKorrektur(false); });
    });
    // fixed assets
    befehle.insert(QStringLiteral("miInternAFA2Kategorieleer"), [](TfmMainFibu* main) {
        reparatur(main, QStringLiteral("AFA 2. Kategorie leer"), QStringLiteral("Bitte warten..."), [] {
            const QString liste = TJournalKorrektur::AfaZweiteKategorieLeer();
            TJournalKorrektur::AfaKategorieListeSchreiben(liste);
            ProtokollLogMeldung(QStringLiteral("AFA 2. Kategorie leer: Liste in ") + TJournalKorrektur::AfaKategorieDatei(), ProtokollStufeHoeher);
            return int(liste.count(QStringLiteral("\r\n")));
        });
    });
    // cost accounting
    befehle.insert(QStringLiteral("miKoreSaldoNeu"), [](TfmMainFibu* main) {
        reparatur(main, QStringLiteral("Koresaldo"), QStringLiteral("Koresaldo neu berechnen..."), [] { return TJournalKorrektur::KoreSaldoNeurechnen(false); });
    });
    befehle.insert(QStringLiteral("miKoresaldoAktBJ"), [](TfmMainFibu* main) {
        reparatur(main, QStringLiteral("Koresaldo (akt BJ)"), QStringLiteral("Koresaldo neu berechnen..."), [] { return TJournalKorrektur::KoreSaldoNeurechnen(true); });
    });
    befehle.insert(QStringLiteral("miKoreBudgetNeuneurechnen"), [](TfmMainFibu* main) {
        if (!AktBuchungsJahr || !AktBuchungsJahr->fKoreBudgetNeu) {
            UiServices().MessageDlg(QStringLiteral("Das aktuelle Buchungsjahr verwendet das neue Kore-Budget nicht."), mtError, mbOKOnly, 0);
            return;
        }
        reparatur(main, QStringLiteral("KoreBudget Neu -> neu rechnen"), QStringLiteral("Koresaldo neu berechnen..."),
                  [] { return TJournalKorrektur::KoreBudgetNeuNeurechnen(*AktBuchungsJahr); });
    });
    befehle.insert(QStringLiteral("miHndischebuchungenvor1buchungsjahrlschen"), [](TfmMainFibu* main) {
        reparatur(main, QStringLiteral("Händische buchungen vor 1. buchungsjahr löschen"), QStringLiteral("Bitte warten..."),
                  &TJournalKorrektur::KoreHaendischVorBJ1Loeschen);
    });
    befehle.insert(QStringLiteral("miFehlendeOP"), [](TfmMainFibu* main) {
        std::unique_ptr<TfmFehlendeOP> d(TFormBase::CreateForm<TfmFehlendeOP>(main));
        d->ShowModal();
    });
}

} // namespace Journalpruefung
