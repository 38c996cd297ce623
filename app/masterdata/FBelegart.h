#pragma once
// Document types: their numbering, open-item handling, sign, account-kind restrictions and tax
// timing, and the renumbering of the unprocessed bookings of one type in the current fiscal year.
// A switch of the numbering and the renumbering each change every affected voucher in one
// transaction, so an error leaves the numbers as they were.

#include "app/masterdata/FBaseStamm.h"

#include "base/controls/FCustBrowse.h"
#include "datamodel/layouts/DMandantBase.h"

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QTabWidget;
class TMkCheckBox;
class TMkEdit;
class TMkNumericEdit;
class TBelegart;

class TfmBelegartD : public TFormBaseCode {
    Q_OBJECT
public:
    explicit TfmBelegartD(QWidget* owner = nullptr);
    void DoSave() override;
    void FormShow() override;
    // The workflow server's address from the program's settings (empty without a server); the
    // program's start fills it.
    static std::function<QString()>& WorkflowServerAdresse();

    TMkNumericEdit* edCode = nullptr;
    TMkEdit *edBezeichnung = nullptr, *edBeschreibung = nullptr, *edArchivBelegarten = nullptr;
    TStammVerweis* edSachkonto = nullptr;
    QComboBox *cbArt = nullptr, *cbSteuerUndEA = nullptr;
    QButtonGroup *bgOPBearbeitung = nullptr, *bgVorzeichen = nullptr, *bgSoll = nullptr, *bgHaben = nullptr;
    QGroupBox *gbSoll = nullptr, *gbHaben = nullptr;
    TMkCheckBox *cbBuchenMitRechnr = nullptr, *cbKUUmsatz = nullptr, *cbLIUmsatz = nullptr, *cbUmNachbuchung = nullptr,
                *cbNumerisch = nullptr, *cbOPSofortFaellig = nullptr, *cbNichtSteuerbar = nullptr, *cbAkonto = nullptr,
                *cbSollFilter = nullptr, *cbHabenFilter = nullptr, *cbMitWarengruppe = nullptr, *cbSimpleMode = nullptr,
                *cbAutoBelegnummer = nullptr, *cbWorkflow = nullptr;
    QTabWidget* pcSeiten = nullptr;
    // Page "Bilanzierungsoptionen".
    TStammVerweis *edBILOeNBLeistungsart = nullptr, *edBILProfitcenter = nullptr, *edBILKostenstelle = nullptr,
                  *edBILKostenart = nullptr, *edBILKostentraeger = nullptr;
    QLabel* lbInternerAdmin = nullptr;
    // Page "Fakturierung".
    TMkEdit *edLetzteBelegnummer = nullptr, *edLetzteVorlageNr = nullptr;
    QLabel* lbLetzteVorlageNr = nullptr;
    QComboBox* cbFakturierungArt = nullptr;
    // Page "Archivierung && Import"; "&Getränkesteuer" is kept hidden on the first page.
    QComboBox *cbArchivModus = nullptr, *cbImportModus = nullptr;
    TMkEdit* edBarcodeBelegart = nullptr;
    TMkCheckBox *cbMehrfachBuchung = nullptr, *cbVertraulich = nullptr, *cbImpIgnErr = nullptr, *cbGetraenkesteuer = nullptr;
    QCheckBox* cbRechnungsnummer = nullptr;
    QLabel* lbImportHinweis = nullptr;

private:
    // Whether "Belegnummer = &Rechnungsnummer ..." was clicked since the record was read.
    bool fRechnungsnummerGeklickt = false;
    void fakturierungArtZeigen(TFakturierungArt art);
    void regeln();
    void vorRestore(QObject*);
    void nachRestore(QObject*);
};

class TfmBelegartB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmBelegartB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmBelegartD>(); }
    // Only document types that require a document (archive mode "M" or the workflow flag).
    void SetFilterNurMitBelegzwang(bool value);
    bool FilterNurMitBelegzwang() const { return FFilterNurMitBelegzwang; }
    void miNummerierenClick();

    QAction* miNummerieren = nullptr;

private:
    bool FFilterNurMitBelegzwang = false;
};

// Gives the unprocessed bookings of one document type in the current fiscal year new provisional
// document numbers, from the first one on or after the start date.
class TfmBelgartBuchungenNummerieren : public TFormWerkzeugD {
    Q_OBJECT
public:
    explicit TfmBelgartBuchungenNummerieren(QWidget* owner = nullptr);
    void SetFuerBelegart(TBelegart* value);
    TBelegart* FuerBelegart() const { return FFuerBelegart; }
    void FormShow() override;

    QLineEdit *edStartdatum = nullptr, *edErsteNummer = nullptr;

protected:
    void Ausfuehren() override;

private:
    TBelegart* FFuerBelegart = nullptr;
};

// Renumbers the unprocessed financial-journal vouchers of the type dated from `ab` to the end of
// the current fiscal year, all in one transaction: each gets character 1 + its ID as "0000000",
// which sorts before every typed number. Answers how many were renumbered.
int BelegartBuchungenNummerieren(int32_t belegartID, TDateTime ab, TDateTime bis);
// Stores every voucher number of the type again in its current encoding, in one transaction.
void BelegartBelegnummernNeuSchreiben(TBelegart& art);

// The document types that require a document, offered in their short names' order as a modal
// choice under the control unter; the chosen type's ID, 0 when the user cancelled.
int32_t BelegartMitBelegzwangWaehlen(QWidget* unter);

class TMkSpeedEdit;
// A field naming a document type by its short name: typed text is looked up (the list opens on
// F4 or the button), and on leaving the field shows the found type's short name or nothing.
// Answers the type the field names now; none when it names none.
void BelegartKurznameFeld(TMkSpeedEdit* edit, QWidget* form);
std::unique_ptr<TBelegart> BelegartZuKurzname(const QString& text);
