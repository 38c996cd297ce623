#pragma once
// "Konsolidierung": the member clients of the open consolidation client with their suffixes, the
// options of the run and its start; the detail of one definition; and the main menu's command
// "&Konsolidierung berechnen..." that runs it.

#include "app/masterdata/FBaseStamm.h"

#include "base/controls/FCustBrowse.h"

class QCheckBox;
class QLabel;
class QPushButton;
class TMkEdit;
class TMkNumericEdit;
class TMkCheckBox;
class TfmMainFibu;
class TKonsolidierung;

class TfmKonsolidierungD : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TfmKonsolidierungD(QWidget* owner = nullptr);

    // Shows the client of the typed code beside the field (nothing when none matches).
    void MandantZeigen();

    TMkNumericEdit* edMandantCode = nullptr;
    QLabel* lbMandantBez = nullptr;
    TMkEdit *edSachkontoPostfix = nullptr, *edKostenartPostfix = nullptr;
    TMkCheckBox *cbSachkontoBezErweiten = nullptr, *cbKostenartBezErweiten = nullptr;

private:
    TKonsolidierung* Definition() const;
};

class TfmKonsolidierungB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmKonsolidierungB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmKonsolidierungD>(); }
    void FormShow() override;
    void FormClose(TCloseAction& action) override;

    // "S&tarten" closed the list.
    bool Gestartet() const { return FGestartet; }

    QCheckBox *cbMitKostenrechnung = nullptr, *cbBuchenErlauben = nullptr, *cbSachkontoCleanup = nullptr, *cbKonzernKtonr = nullptr;
    QPushButton* nbStart = nullptr;

private:
    void profilLaden();
    void profilSpeichern() const;
    bool FGestartet = false;
};

namespace Konsolidierung {

// "&Konsolidierung berechnen...": the definitions, then, when started, a quick backup of the
// consolidation client and the run under the logging wait window; the client is opened again
// in every case, and "Konsolidierung abgeschlossen." is shown only after a run without error.
void Berechnen(TfmMainFibu& main);

// Registers the main menu's commands of the consolidation.
void Installieren();

} // namespace Konsolidierung
