/*
 * Connects the repair and check routines of TJournalKorrektur with the rest of the program.
 * Installieren fills callback hooks that the posting, balance and fiscal-year code can call, and a
 * command table whose handlers are keyed by the main window's component names. Handlers that
 * change data ask the backup question before they start, mostly through reparatur, which also runs
 * the routine and logs how it ended. Routines for the current fiscal year read the global
 * AktBuchungsJahr when the command runs, so nothing about a year is fixed at installation.
 * Entfernen empties the hooks again but leaves the command table as it is.
 */
#include "app/journalcheck/JournalpruefungInstallieren.h"

#include "app/journalcheck/FFehlendeOP.h"
#include "app/journalcheck/FJHStatistic.h"
#include "app/journalcheck/JournalKorrektur.h"
#include "app/mainwindow/FMainFibu.h"
#include "app/masterdata/FibuBuchungsjahrSaver.h"
#include "app/services/FSTDWaitLog.h"
#include "app/services/ProtokollBroadcast.h"
#include "app/services/SicherungsPflicht.h"
#include "app/settlement/OPAusgleich.h"
#include "app/settlement/SaldenNeuBerechnen.h"
#include "base/forms/UiServices.h"
#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlPersonenkonto.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/LiesID.h"
#include "platform/WaitIndicator.h"

#include <functional>

#include <memory>

namespace Journalpruefung {

namespace {

// A repair of the menu: the backup question first, then the routine under the wait window; the
// records it changed (or, for a routine that counts none, its end) or its error go to the protocol.
void reparatur(TfmMainFibu* main, const QString& werkzeug, const QString& warten, const std::function<int()>& routine)
{
    const TSicherungsErgebnis s = SicherungVorLauf(main, werkzeug);
    // Cancelling ends the command before anything is logged or run.
    if (s.Entscheid == TSicherungsEntscheid::Abgebrochen)
        return;
    // Logged before the routine starts, so the protocol holds the backup decision even when the
    // routine fails.
    ProtokollLogMeldung(s.ProtokollZeile, ProtokollStufeHoeher);
    int n = 0;
    try {
        // The wait scope lives only inside the try block. When the routine throws, it is destroyed
        // before the catch block runs, so the error dialog does not open under the wait window.
        TWaitScope scope;
        if (!warten.isEmpty())
            WaitIndicator().Init(-1, -1, warten);
        // Only errors of type Exception are turned into a protocol line and a dialog; anything
        // else passes on to the caller of the command.
        n = routine();
    } catch (const Exception& e) {
        ProtokollLogMeldung(werkzeug + QStringLiteral(": ") + e.Message(), ProtokollStufeHoeher);
        UiServices().MessageDlg(e.Message(), mtError, mbOKOnly, 0);
        return;
    }
    // A negative result means the routine has no count. With the tool name "X", -1 logs "X
    // abgeschlossen." and 12 logs "X: 12 Datensätze geändert."; 0 counts as a real result and is
    // logged as a number. arg() is applied to the literal alone, so a percent sign in a tool name
    // such as "Mwst 5% und 15% korr" is not touched.
    ProtokollLogMeldung(n < 0 ? werkzeug + QStringLiteral(" abgeschlossen.") : werkzeug + QStringLiteral(": %1 Datensätze geändert.").arg(n),
                        ProtokollStufeHoeher);
}

} // namespace

void Installieren()
{
    // A new customer or vendor account: its area's collective accounts are checked before the
    // account's opening-balance data are set up.
    KontoNeuesPersonenkonto = [](TKonto& konto, int32_t bereichID) {
        TBaseBereich bereich;
        // The key has to be in the record before Get reads by it.
        bereich.SetKeyID(bereichID);
        bereich.GetPB()->SetStatusFilter({4});
        bereich.GetPB()->Get(5);
        // An area that could not be read is passed as null rather than as a half-filled record;
        // null is also what the fiscal-year hook below passes.
        JournalKorrekturService().CheckNeueSammelkonten(bereich.GetPB()->status() == 0 ? &bereich : nullptr);
        // Runs whether or not the area was found, since it works on the account alone.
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
        // LiesID is tried only for a non-zero ID. Both 0 and an ID without a record end in
        // nullptr, the same argument the menu command "miPersoneneEBKontoinitialisieren" passes
        // further down.
        const bool da = bjID != 0 && LiesID(bj, bjID);
        TJournalKorrektur::InitPersEBKonto(da ? &bj : nullptr, false);
    };
    // A reference, because the handlers must go into the shared table itself and not into a copy.
    auto& befehle = FMainFibuModulBefehle();
    befehle.insert(QStringLiteral("ebneurechnen1"), [](TfmMainFibu* main) {
        // The empty wait text makes reparatur skip its own WaitIndicator().Init. The lambda
        // returns -1 because the routine delivers no count, so the protocol gets the plain closing
        // line.
        reparatur(main, QStringLiteral("eb_neurechnen"), QString(), [] {
            TJournalKorrektur::intEBNeuRechnen(false);
            return -1;
        });
    });
    befehle.insert(QStringLiteral("miOPBUmbuchung"), [](TfmMainFibu* main) {
        reparatur(main, QStringLiteral("OPB Umbuchung -1"), QString(), [] {
            TJournalKorrektur::OPUmbuchungIDgleichID();
            return -1;
        });
    });
    befehle.insert(QStringLiteral("miDoppelteOP"), [](TfmMainFibu* main) {
        reparatur(main, QStringLiteral("Doppelte OP"), QString(), [] {
            TJournalKorrektur::KontobewMitDoppeltemOP();
            return -1;
        });
    });
    // open items
    const std::pair<const char*, std::pair<QString, void (*)()>> opReparaturen[] = {
        {"miSucheExtremeOP", {QStringLiteral("Suche extreme OP"), [] { TJournalKorrektur::SucheExtremeOP(false, nullptr); }}},
        {"miOPKorrektur", {QStringLiteral("opkorrektur"), [] { TJournalKorrektur::opKorrekturen(false, false); }}},
        {"miOPKorrekturKBUnveraendert", {QStringLiteral("opkorrektur (KB unverändert)"), [] { TJournalKorrektur::opKorrekturen(false, true); }}},
        {"miOPKorrekturSachkonto", {QStringLiteral("opkorrektur Sachkonto"), &TJournalKorrektur::opKorrekturenSachkonto}},
        {"miOPBKursBeiFremdwaehrung", {QStringLiteral("OPB Kurs=1 bei Fremdwährung"), [] {
             // the movements stored at rate 1 split again, then the exchange differences that leaves
             TOPZusammenfuehrung::OPBMitFalschemKursNeuAufteilen();
             // The order matters: the movements are split anew first, and the exchange differences
             // are computed last from what that leaves.
             TOPHeader::UpdateBezahltFlags();
             TJournalKorrektur::opKorrekturenKursdiffNurUpdate();
         }}},
        {"miOPBFalscheWaehrung", {QStringLiteral("OP-Bewegung mit falscher Währung korrigieren"), [] {
             TJournalKorrektur k;
             k.PruefeOPMitFalscherDosKursdiff(true);
         }}},
    };
    // The table rows differ only in command, tool name and routine, so one loop wraps them all.
    // The routines are plain function pointers, which a lambda converts to only if it captures
    // nothing; a routine that needs captured values has to be registered separately.
    for (const auto& [befehl, r] : opReparaturen) {
        // Copied out of the table and captured by value below, because the array is local to
        // Installieren and no longer exists when the command is chosen.
        const QString werkzeug = r.first;
        void (*routine)() = r.second;
        befehle.insert(QString::fromLatin1(befehl), [werkzeug, routine](TfmMainFibu* main) {
            reparatur(main, werkzeug, QString(), [routine] {
                routine();
                return -1;
            });
        });
    }
    befehle.insert(QStringLiteral("miPersoneneEBKontoinitialisieren"), [](TfmMainFibu* main) {
        reparatur(main, QStringLiteral("PersoneneEBKonto initialisieren"), QString(), [] {
            TJournalKorrektur::InitPersEBKonto(nullptr, false);
            return -1;
        });
    });
    // The statistics window and the yearly balance check below are called directly, without the
    // backup question and without a closing line from here.
    befehle.insert(QStringLiteral("JHStatistik1"), [](TfmMainFibu* main) { JHStatistikZeigen(main); });
    befehle.insert(QStringLiteral("miSaldoJahrmitSaldoMonatprfen"), [](TfmMainFibu*) { TJournalKorrektur::JahresSaldenPruefen(); });
    befehle.insert(QStringLiteral("miInternIstLieferantKundenachtragen"), [](TfmMainFibu* main) {
        // The same sequence as in reparatur, written out because the closing line counts addresses
        // instead of records. There is no wait window and no catch here, so an exception goes on
        // to the caller of the command.
        const TSicherungsErgebnis s = SicherungVorLauf(main, QStringLiteral("IstLieferant/Kunde nachtragen"));
        if (s.Entscheid == TSicherungsEntscheid::Abgebrochen)
            return;
        ProtokollLogMeldung(s.ProtokollZeile, ProtokollStufeHoeher);
        const int n = TJournalKorrektur::IstKundeIstLieferantUdpate();
        ProtokollLogMeldung(QStringLiteral("IstLieferant/Kunde nachgetragen: %1 Adressen geändert.").arg(n), ProtokollStufeHoeher);
    });
    // VAT lines
    befehle.insert(QStringLiteral("miinternMWst5Und13"), [](TfmMainFibu* main) {
        // The routine itself returns the number of changed records, so it is handed over directly
        // without a wrapping lambda.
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
        // Tested before the backup question, so the user is not asked about a command that could
        // not run. The routine dereferences the pointer, which makes this test its precondition.
        if (!AktBuchungsJahr)
            return;
        reparatur(main, QStringLiteral("Umsatzliste Korrigieren (akt. BJ)"), QStringLiteral("Überprüfe Umsatzliste..."),
                  [] { return TJournalKorrektur::UmsatzlisteKorrigieren(*AktBuchungsJahr); });
    });
    befehle.insert(QStringLiteral("miINternUN50aufRevChg"), [](TfmMainFibu* main) {
        if (!AktBuchungsJahr)
            return;
        reparatur(main, QStringLiteral("UN50 auf RevChg akt BJ"), QStringLiteral("Bitte warten..."),
                  [] { return TJournalKorrektur::AlleUE50AufRevCh(*AktBuchungsJahr); });
    });
    // The VAT data from 2014 on: the check writes nothing; the repair asks for the backup first.
    // Both collect their findings into the protocol "B852".
    befehle.insert(QStringLiteral("miInternSucheB852V1Suchen"), [](TfmMainFibu*) {
        // Both the check and its closing line run inside the wrapper, so they belong to the same
        // protocol.
        FSTDWaitLog::ProzedurMitProtokollAusfuehren(
            [] {
                TJournalKorrektur::UVA_V1_in_2014_pruefen(false, true);
                ProtokollLogMeldung(QStringLiteral("Suche B852 V1 (Prüfen) abgeschlossen."), ProtokollStufeHoeher);
            },
            QStringLiteral("B852"));
    });
    befehle.insert(QStringLiteral("miInternSucheB852VKorr"), [](TfmMainFibu* main) {
        const QString werkzeug = QStringLiteral("Suche B852 V1 (Korrigieren)");
        const TSicherungsErgebnis s = SicherungVorLauf(main, werkzeug);
        if (s.Entscheid == TSicherungsEntscheid::Abgebrochen)
            return;
        // The backup question comes before the wrapper, so cancelling starts no "B852" protocol,
        // while the answer is logged inside it. The lambda captures s and werkzeug by reference
        // and therefore relies on being run before the wrapper returns.
        FSTDWaitLog::ProzedurMitProtokollAusfuehren(
            [&] {
                ProtokollLogMeldung(s.ProtokollZeile, ProtokollStufeHoeher);
                const int n = TJournalKorrektur::UVA_V1_in_2014_pruefen(true, true);
                ProtokollLogMeldung(werkzeug + QStringLiteral(": %1 Buchungsseiten korrigiert.").arg(n), ProtokollStufeHoeher);
            },
            QStringLiteral("B852"));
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
            // The routine returns its findings as one text, which is written to the file and also
            // used for the count.
            const QString liste = TJournalKorrektur::AfaZweiteKategorieLeer();
            TJournalKorrektur::AfaKategorieListeSchreiben(liste);
            ProtokollLogMeldung(QStringLiteral("AFA 2. Kategorie leer: Liste in ") + TJournalKorrektur::AfaKategorieDatei(), ProtokollStufeHoeher);
            // Counts line ends, so "A\r\nB\r\n" reports 2 and an empty list reports 0; a last line
            // without "\r\n" would not be counted.
            return int(liste.count(QStringLiteral("\r\n")));
        });
    });
    // cost accounting
    befehle.insert(QStringLiteral("miKoreSaldoNeu"), [](TfmMainFibu* main) {
        // False rebuilds the balances of all years; the command below passes true for the current
        // year only. The number in the protocol is that of the cost movements replayed.
        reparatur(main, QStringLiteral("Koresaldo"), QStringLiteral("Koresaldo neu berechnen..."), [] { return TJournalKorrektur::KoreSaldoNeurechnen(false); });
    });
    befehle.insert(QStringLiteral("miKoresaldoAktBJ"), [](TfmMainFibu* main) {
        reparatur(main, QStringLiteral("Koresaldo (akt BJ)"), QStringLiteral("Koresaldo neu berechnen..."), [] { return TJournalKorrektur::KoreSaldoNeurechnen(true); });
    });
    befehle.insert(QStringLiteral("miKoreBudgetNeuneurechnen"), [](TfmMainFibu* main) {
        // The null test must stand first, as the second condition reads through the pointer. The
        // refusal comes before the backup question.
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
        // The unique_ptr deletes the form once ShowModal has returned, instead of leaving it to
        // the main window until the program ends.
        std::unique_ptr<TfmFehlendeOP> d(TFormBase::CreateForm<TfmFehlendeOP>(main));
        d->ShowModal();
    });
}

void Entfernen()
{
    // Every hook set in Installieren is emptied here; a new hook needs a line in both functions.
    KontoNeuesPersonenkonto = nullptr;
    BuchungsjahrCheckNeueSammelkonten = nullptr;
    PersonenkontoOhneBereichAktualisiert = nullptr;
    TSaldenWartung::LoescheFirstNullBJ = nullptr;
    TSaldenWartung::EBNeuRechnen = nullptr;
    TBJWartung::PersonenSammelEBInit = nullptr;
}

} // namespace Journalpruefung
