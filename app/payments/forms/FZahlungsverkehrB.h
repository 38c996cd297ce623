#pragma once
// The list of the payment, collection or dunning runs of one mode: new runs and changes open the
// proposal editor; a run is deleted with its lines, reset from issued to proposal, written as a
// bank file and posted; a dunning run's letters are printed and a printed one taken back.

#include "datamodel/layouts/DMandantBase.h"

#include "base/forms/FBaseDetail.h"

#include <QtCore/QPointer>

#include <functional>

class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class TZahlungsverkehr;

class TfmZahlungsverkehrB : public TFormBaseDetail {
    Q_OBJECT
public:
    TfmZahlungsverkehrB(QWidget* owner, TZVModus modus);

    void FormShow() override;
    // A dependent window (the advices' mass mailing) reports a change: the rows are read again.
    void ChangeDependent(TFormBase* form) override;
    // Recomputes the totals of the mode's recent runs unless another user works on this kind of
    // runs, then fills the list again when asked.
    void ReCalc(bool refresh);
    // Every open run list recomputes and repaints; the open dunning lists repaint their rows.
    static void ReCalcAllBrowser();
    static void RefreshMahnungSummen();
    // Raises "Folgender Benutzer ist gerade aktiv: " with the holder when another user works on
    // this kind of runs.
    void PruefeTaetigkeit();
    // The client-wide activity of this kind of runs under the current user's name.
    void LockTaetigkeit();
    void UnLockTaetigkeit();
    // While the mass mailing opened from this list is open it comes to the front and new,
    // change, delete, the prints and the dunning undo raise "Der Mahndruck muss zuerst
    // abgeschlossen werden!".
    void PruefeMassenversandOffen();
    // The list opened from the booking window: under the proposals' order it leaves out the
    // runs that are still proposals.
    void SBuchungsModus(bool value);
    bool BuchungsModus() const { return FBuchungsModus; }
    // The booking window's voucher a run is posted into in booking mode; its external document
    // number comes back changed when the posting gave the voucher an archive document.
    struct TBuchungsBeleg {
        int32_t belegartID = 0;
        TDateTime belegdatum;
        QString belegnummer, externeUID;
        // The document pending in the file-system archive for external id "EBELEG".
        QString belegDatei;
    };
    TBuchungsBeleg Beleg;
    // The order of the list: 1 "Vorschläge" (status, then newest first), 2 "Vorschläge nach
    // Datum", any other the runs' own order (newest first).
    void SKeyNr(int keyNr);
    int KeyNr() const { return fKeyNr; }
    void Fuellen();
    // The run of the current row; 0 without one.
    int32_t AktuellerLauf() const;

    void DoNeu();
    void DoAendern();
    void DoLoeschen();
    void DoBezahlen();
    void DoElectronicBanking();
    void DoZuruecksetzen();
    // "Mahnung &zurücksetzen": the levels and blocks of the printed dunning run taken back.
    void DoMahnungZuruecksetzen();
    // "&Mahnungen...": the letters of the dunning run.
    void DoMahnungen();
    // "&Ausgeben...": the output menu under the button.
    void DoAusgeben();
    // The list print, the forms print and the advices of the current run.
    void DoListe();
    void DoAuswertung();
    void DoMitteilung();
    // "Buchungen löschen...": the run's vouchers removed, run, lines and items back to proposal.
    void DoBuchungenLoeschen();
    // "Prüfen": each line's payment compared with the items it settled.
    void DoPruefen();
    // "In Journalsuche anzeigen..." (Ctrl+J): the vouchers that posted the run.
    void DoJournalsuche();
    // The quick search on the run date: the first run dated on or before the typed date (the
    // list runs newest first); nothing moves while the text is no date.
    void Schnellsuche(const QString& text);
    // A dunning run in status proposal exists.
    static bool OffenerMahnvorschlagVorhanden();
    // The commands the current run allows.
    void AktualisiereMenue();
    // The entries of the output menu by the current run.
    void AktualisiereDruckMenue();

    TZVModus fBrowserMode = zvZahlung;
    TTaetigkeit fTaetigkeit = taZahlung;
    QComboBox* cbSortierung;
    QTreeWidget* lvData;
    QLineEdit* edFind;
    QPushButton *nbNeu, *nbAendern, *nbLoeschen, *nbBezahlen, *nbElectronicBanking, *nbZuruecksetzen, *nbMAUndo, *nbMahnungen,
        *nbBuchungenLoeschen, *nbPruefen, *nbJournalsuche, *nbDrucken, *nbSchliessen;
    QMenu* pmDruck;
    QAction *miListe, *miAuswertung, *miMitteilung;

private:
    // Runs f under this kind's activity lock, released also when f fails.
    template <class F>
    void mitTaetigkeit(F&& f);
    bool FBuchungsModus = false;
    int fKeyNr = 2;
};

class TfmZahlungsvorschlagB : public TfmZahlungsverkehrB {
    Q_OBJECT
public:
    explicit TfmZahlungsvorschlagB(QWidget* owner = nullptr) : TfmZahlungsverkehrB(owner, zvZahlung) { }
};

class TfmEinziehungsvorschlagB : public TfmZahlungsverkehrB {
    Q_OBJECT
public:
    explicit TfmEinziehungsvorschlagB(QWidget* owner = nullptr) : TfmZahlungsverkehrB(owner, zvEinziehung) { }
};

class TfmMahnungB : public TfmZahlungsverkehrB {
    Q_OBJECT
public:
    explicit TfmMahnungB(QWidget* owner = nullptr) : TfmZahlungsverkehrB(owner, zvMahnung) { }
};

// The proposal list of a run (payment, collection or dunning list of the evaluations) and the
// advices or dunning letters of its lines through the mass mailing; the program's start installs
// them.
extern std::function<void(TZahlungsverkehr& run)> ZVListeDrucken;
// The mailing's window is a dependent of the run list that opened it (none: of no list).
extern std::function<void(TZahlungsverkehr& run, TFormBase* liste)> ZVMitteilungDrucken;
// The journal search's result window on the vouchers of a run; the program's start installs it.
extern std::function<void(int32_t laufID)> ZVJournalsucheZeigen;

namespace Zahlungsverkehr {
// Raises "Es existiert keine Hausbank!" when the client has no house bank.
void CheckHausbankExistiert();
// The payment or collection proposals opened from the booking window, modal below the control
// unter, the issued runs first: "&Bezahlen" (Enter, double click) posts the current run into
// the voucher (its external document number in and out) and closes the list.
// With the file-system archive, belegDatei is the document pending for the voucher.
void ImBuchungsmodusVerbuchen(TZVModus modus, QWidget* unter, int32_t belegartID, TDateTime belegdatum, const QString& belegnummer,
                              QString& externeUID, const QString& belegDatei = QString());
// The list of the mode as a child window (brought to the front when open already).
TfmZahlungsverkehrB* BrowseOeffnen(TZVModus modus);
// The open list of the mode, if any, switched to all runs ("Alle") and positioned on the run.
void BrowseAufAlleLaeufe(TZVModus modus, int32_t laufID);
// The main menu's commands of the runs.
void Installieren();
void Entfernen();
} // namespace Zahlungsverkehr
