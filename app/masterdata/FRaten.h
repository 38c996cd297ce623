#pragma once
// The instalment-plan dialog: the parameters of an instalment manager, the plan it computes from
// them after every change, the present value at the invoice date and the regular payment of an
// equal annuity. Serves the payment terms (a template), an open item's plan and the calculator.

#include "base/forms/FBaseDetail.h"

#include <memory>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TMkDateEditEx;
class TMkEdit;
class TMkNumericEdit;
class TRatenMgr;

class TfmRaten : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmRaten(QWidget* owner = nullptr);
    ~TfmRaten() override;

    // The manager edited: the caller's (not owned), or one of the dialog's own on first use.
    TRatenMgr* RatenMgr();
    void SetRatenMgr(TRatenMgr* mgr);
    bool IstRatenRechner() const { return fIstRatenRechner; }
    void SetIstRatenRechner(bool value);

    void FormShow() override;
    void Validate() override;
    void DoOk() override;

    // All fields into the manager, the plan recomputed, the manager's state shown.
    void Uebernehmen();
    void NeuBerechnen();
    void Anzeigen();

    void miNeueRateClick();
    void miRateLoeschenClick();
    void cbRatenManuellClick();
    void nbBezahlteUebernehmenClick();
    // Starts editing a column of the selected instalment (1 date, 2 amount, 4 dunning level).
    void ZelleBearbeiten(int spalte);

    TMkNumericEdit *edRechnungssumme = nullptr, *edNettoTage = nullptr, *edAnzahlRaten = nullptr, *edRatenbetrag = nullptr,
                   *edRateInProzent = nullptr, *edErsteRate = nullptr, *edErsteRateInProzent = nullptr, *edLetzteRate = nullptr,
                   *edLetzteRateInProzent = nullptr, *edRateAlleXMonate = nullptr, *edRateAlleXTage = nullptr, *edZinsen = nullptr,
                   *edBarwert = nullptr;
    TMkDateEditEx *edRechnungsdatum = nullptr, *edErsteRateDatum = nullptr;
    TMkEdit *edRechnungsWaehrung = nullptr, *edRechnungsWaehrung2 = nullptr, *edWaehr1 = nullptr, *edWaehr2 = nullptr, *edWaehr3 = nullptr;
    QLabel *lbRechnungsdatum = nullptr, *lbZinsInfo = nullptr, *lbRMZ = nullptr, *lbNegativRate = nullptr;
    QRadioButton *rbAnzahlRaten = nullptr, *rbRatenbetrag = nullptr, *rbErsteRateIstRest = nullptr, *rbLetzteRateIstRest = nullptr;
    QCheckBox *cbDatumErsteRateAktiv = nullptr, *cbRateAmMonatsletzen = nullptr, *cbRatenZuMonatsmitte = nullptr,
              *cbRundungsdiffAufteilen = nullptr, *cbRatenManuell = nullptr;
    QTabWidget* pcOptionen = nullptr;
    QTreeWidget* vtvRaten = nullptr;
    QPushButton *nbOk = nullptr, *nbCancel = nullptr, *nbDrucken = nullptr, *nbBezahlteUebernehmen = nullptr, *nbZinsInfo = nullptr;
    QAction *miNeueRate = nullptr, *miRateLoeschen = nullptr, *miDatumAendern = nullptr, *miBetragAendern = nullptr,
            *miMahnstufeAendern = nullptr, *miOK = nullptr, *miAbbrechen = nullptr;

private:
    // A field handler: nothing while the dialog shows the manager's state.
    void Bei(QObject* sender, const std::function<void()>& vorher);
    void ListeAnzeigen();
    void Freigeben();
    void ZelleGeaendert(QTreeWidgetItem* item, int spalte);
    void ListenAktionen(bool an);

    TRatenMgr* fMgr = nullptr;
    std::unique_ptr<TRatenMgr> fEigenerMgr;
    bool fIstRatenRechner = false;
    bool BarWertIstFix = false;
    int Antirekurs = 0;
    bool fErsteDatumGetippt = false;
    bool fAnzahlLeer = false;
};

// The calculator of the main menu ("Raten/Barwertrechner..."): one window, brought to the front.
void RatenRechnerZeigen();
