#pragma once
// The list of the payment or collection runs of one mode: new runs and changes open the proposal
// editor; a run is deleted with its lines, reset from issued to proposal, written as a bank file
// and posted.

#include "datamodel/layouts/DMandantBase.h"

#include "base/forms/FBaseDetail.h"

#include <QtCore/QPointer>

class QPushButton;
class QTreeWidget;

class TfmZahlungsverkehrB : public TFormBaseDetail {
    Q_OBJECT
public:
    TfmZahlungsverkehrB(QWidget* owner, TZVModus modus);

    void FormShow() override;
    // Recomputes the totals of the mode's recent runs and fills the list again.
    void ReCalc(bool refresh);
    void Fuellen();
    // The run of the current row; 0 without one.
    int32_t AktuellerLauf() const;

    void DoNeu();
    void DoAendern();
    void DoLoeschen();
    void DoBezahlen();
    void DoElectronicBanking();
    void DoZuruecksetzen();
    // The commands the current run allows.
    void AktualisiereMenue();

    TZVModus fBrowserMode = zvZahlung;
    QTreeWidget* lvData;
    QPushButton *nbNeu, *nbAendern, *nbLoeschen, *nbBezahlen, *nbElectronicBanking, *nbZuruecksetzen, *nbSchliessen;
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

namespace Zahlungsverkehr {
// Raises "Es existiert keine Hausbank!" when the client has no house bank.
void CheckHausbankExistiert();
// The list of the mode as a child window (brought to the front when open already).
TfmZahlungsverkehrB* BrowseOeffnen(TZVModus modus);
// The main menu's commands of the runs.
void Installieren();
void Entfernen();
} // namespace Zahlungsverkehr
