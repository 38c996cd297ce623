#pragma once
// The window of a mass-mailing run ("Massenversand"): the messages of the run with their done
// state, medium, addressing, form and addressee, additional addressees added and removed, and
// print runs of all or the selected messages, as output or as trial print. The calling window
// sets the run's data provider and base list id and shows it in change mode.

#include "app/messenger/MassMessenger.h"

#include "base/forms/FBaseDetail.h"

#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class TDivDruckerMgr;
class TDivDruckerMgrList;
class TMkSpeedEdit;
class TfrmMassMessengerCustomOptionsFrame;

class TfmMassMessenger : public TFormBaseDetail {
    Q_OBJECT
public:
    // Posted to itself after the first showing; its handler loads the run.
    static constexpr int MsgErstesLaden = 36332;

    explicit TfmMassMessenger(QWidget* owner = nullptr);
    ~TfmMassMessenger() override;

    TMassMessenger* mm() const { return Fmm.get(); }
    // Only trial prints: "&Alle drucken" and "Auswahl drucken" stay disabled.
    void SetPrevOnlyMode(bool value);

    void FormShow() override;
    // Every kind of run keeps its own size and column widths.
    QString GetFormStateKey() override;
    bool RememberPosSize() override { return true; }
    void DoOk() override;
    void Save() override;
    void FormCloseQuery(bool& canClose) override;
    void FormClose(TCloseAction& action) override;

    // The handler of the private message: loads the run under the wait indication.
    void Laden();
    void ListeAktualisieren();
    // The buttons: the run's parameters, then DoOk.
    void Drucken(bool nurAuswahl, bool vorschau, bool mitDialog);
    // The menu command "&Alle drucken": asks first.
    void AlleDruckenBefehl();
    void ZusatzEmpfaengerHinzufuegen();
    void ZusatzEmpfaengerLoeschen();

    // The options of the selected messages ("Optionen" shows or hides them): what they share is
    // shown, what differs reads "Diverse" and is left as it is when the controls are stored.
    void OptionenUmschalten();
    void AuswahlAnzeigen();
    void AuswahlSpeichern();
    // Stores the controls and shows the list and the controls again.
    void Uebernehmen();
    void MediumGeaendert();
    // A typed form code, language or contact person ("department/code") for the selection.
    void FormularGeaendert();
    void SpracheGeaendert();
    void AnsprechpartnerGeaendert();
    void AufStammdatenZuruecksetzen();
    // A click on a column's header: sorts by it ascending, then descending, then not at all.
    void SpalteGeklickt(int spalte);
    // The messages in the order the list shows them.
    const std::vector<TMassMessage*>& Anzeige() const { return fAnzeige; }

    QTreeWidget* vtvData = nullptr;
    QPushButton* nbOptionen = nullptr;
    QWidget* pnOptionen = nullptr;
    QStackedWidget* nxAlleOptionen = nullptr; // "Vorgabe", "KeinAuswahl"
    QCheckBox* cbErledigt = nullptr;
    QLineEdit* edAusgabemedium = nullptr;
    QLabel* lbAusgabemedium = nullptr;
    QLineEdit* edFormular = nullptr;
    QLabel* lbFormular = nullptr;
    QLineEdit* edSprache = nullptr;
    QLabel* lbSprache = nullptr;
    QLineEdit* edAnsprechpartner = nullptr;
    QLabel* lbAnsprechpartner = nullptr;
    // Printer and trays go through the printer editor: chosen among the installed printers and
    // the printer's trays, with the red "X" for a printer whose driver is gone.
    TMkSpeedEdit* edDrucker = nullptr;
    TMkSpeedEdit* edSchacht1 = nullptr;
    TMkSpeedEdit* edSchacht2 = nullptr;
    QPushButton* nbDruckerLoeschen = nullptr;
    QCheckBox* cbSeparaterDruckjob = nullptr;
    QPushButton* nbZuruecksetzen = nullptr;
    QStackedWidget* nxMedium = nullptr; // printer, fax, e-mail, file, mixed
    QLineEdit* edFax = nullptr;
    QLineEdit* edEMail = nullptr;
    QLineEdit* edDateiname = nullptr;
    // The ellipsis of the file name: the save dialog for the one selected message.
    QAction* acDateiname = nullptr;
    QLabel* lbDateinameEff = nullptr;
    QWidget* pnCustomOptions = nullptr;
    // The kind's option frame, or none.
    TfrmMassMessengerCustomOptionsFrame* frmCustomOptions() const { return FfrmCustomOptions; }
    QLabel* lbAnzahl = nullptr;
    QCheckBox* cbAlle = nullptr;
    QCheckBox* cbKeine = nullptr;
    QLabel* lbHinweis1 = nullptr;
    QLabel* lbHinweis2 = nullptr;
    QPushButton* nbAuswahlDrucken = nullptr;
    QPushButton* nbProbedruck = nullptr;
    QPushButton* nbProbedruckDlg = nullptr;
    QPushButton* nbAlleDrucken = nullptr;
    QPushButton* nbSchliessen = nullptr;
    QMenu* pmMenu = nullptr;
    QAction* miZusatzHinzufuegen = nullptr;
    QAction* miZusatzLoeschen = nullptr;
    QAction* miAlleDrucken = nullptr;
    QAction* miSchliessen = nullptr;

protected:
    void customEvent(QEvent* e) override;

private:
    // F4 on form, medium, language and contact person opens their lists.
    void nachschlagenEinrichten();
    void formularWaehlen();
    void mediumWaehlen();
    void spracheWaehlen();
    void ansprechpartnerWaehlen();
    void dateiWaehlen();
    int vergleiche(TMassMessage* a, TMassMessage* b) const;
    static QString anText(TMassMessage* m);
    void auswahlGeaendert();
    void zeileFuellen(int zeile);
    TPDFSchutz pdfVerschluesseln() const;
    void druckerAnzeigen(TMassMessage* erste);
    void spaltenbreitenLesen();
    void spaltenbreitenSpeichern();
    // A newly chosen form brings its own printer when the list's output names none.
    void formularDruckerUebernehmen(TFormular* form);

    std::unique_ptr<TMassMessenger> Fmm;
    bool FOrigAlleErledigt = false;
    bool FPrevOnlyMode = false;
    bool FGeladen = false;
    bool FOnlySelected = false, FPrintPreview = false, FPrintPreviewToPrinter = false;
    bool FAlleDrucken = false;
    int fSperreAuswahl = 0;
    int fAntirekurs = 0;
    TfrmMassMessengerCustomOptionsFrame* FfrmCustomOptions = nullptr;
    std::unique_ptr<TDivDruckerMgrList> Fddm;
    TDivDruckerMgr* fDruckerMgr = nullptr;
    int fSortSpalte = -1;
    bool fAbsteigend = false;
    std::vector<TMassMessage*> fAnzeige;
    bool fDiverseFormular = false, fDiverseSprache = false;
    bool fDiverseMedium = false, fDiverseDrucker = false, fDiverseSchacht1 = false, fDiverseSchacht2 = false,
         fDiverseDateinamen = false;
};

class TFormState;
// The column widths of a window's list in its form state; widths stored for another set of
// columns are not taken.
void SpaltenbreitenLesen(TFormState* zustand, QTreeWidget* liste);
void SpaltenbreitenSpeichern(TFormState* zustand, QTreeWidget* liste);
