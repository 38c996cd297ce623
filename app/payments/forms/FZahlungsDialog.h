#pragma once
// The amount dialog of a run's item ("Zahlungsvorschlag", "Einziehungsvorschlag"): how much of one
// open item the run pays or collects, with how much discount, and what stays open. Payment B,
// discount S and total G = B + S keep G x share x rate / 100 = S; the amount edited last leads.

#include "datamodel/layouts/DMandantBase.h"

#include "base/forms/FBase.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class TbetragRec;
class TOPBerechnungItem;

class TfmZahlen : public TFormBase {
    Q_OBJECT
public:
    explicit TfmZahlen(QWidget* owner = nullptr);
    ~TfmZahlen() override;

    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;

    // Set by the opener before showing; Betrag, Skonto and SonderZahlung are read back after OK.
    std::unique_ptr<TbetragRec> Betrag, Skonto, SonderZahlung;
    TOPBerechnungItem* fOPB = nullptr;
    // The movement group of the detail being changed (0: a new entry).
    int32_t OPBFindIt = 0;
    QString EditKtnr;
    double BetragFaktor = -1;
    bool fSkontoErlaubt = true;
    bool fPlusSkonto = true;
    bool EuroUmst_Enabled = true;
    int32_t SonderZKontoID = 0;
    bool okClick = false;

    // The handlers of the amount controls, as the user's edits reach them.
    void BetragGeaendert();
    void SkontoGeaendert();
    void GesamtGeaendert();
    void ProzentGeaendert();
    // "Aus Zahlungsverkehr &löschen" on the selected movement.
    void AusZahlungsverkehrLoeschen();

    QLabel *lbOPNummer, *lbOPDatum, *lbKontoart, *lbKontonr, *lbBezeichnung, *lbWaehrung, *lbSkonto1, *lbSkonto2, *lbNetto;
    QLineEdit *edSkontierbar, *edMaxSkonto, *edNewMax, *edMinus, *edMinusSkonto, *edErgebnis, *edRateFaellig;
    QLineEdit *beBetrag, *beSkonto, *beGesamt, *beGesamtSkontierbar, *edSkontoProzent;
    QLabel *lbGesamtSkontierbar, *lbRateFaellig;
    QTreeWidget* lvOPBewegung;
    QCheckBox* cbNeueZeile;
    QRadioButton *rbPrimaer, *rbSekundaer;
    QPushButton *nbOK, *nbAbbrechen;

private:
    enum TLastControl { lcBetrag, lcGesamt };
    void setzeLastControl(TLastControl c);
    void alleAnzeigen();
    void summenAnzeigen();
    void ergebnisBerechnen();
    void restAusgleichen();
    void gesamtAufOffenSetzen(bool mitProzent);
    void vollausgleichRegel();
    void skontoAusBetrag();
    void bewegungenFuellen();
    // The open sum without the detail's own movements (what this entry may settle).
    Currency offenOhneEigene() const;
    // The amount of the item with the primary value wert.
    std::unique_ptr<TbetragRec> betragMit(Currency wert) const;
    void betraegeUebernehmen();

    std::unique_ptr<TbetragRec> EditBetrag, EditSkonto;
    TLastControl LastControl = lcGesamt;
    // The conversion mode of the payment when the dialog was shown.
    TAutoEuro StartAutoEuro = aeAutomatisch;
    bool AntiRekurs = false;
    bool AntiRekursKursDiff = false;
    // Primary values of payment, discount, special deduction, total and discountable total;
    // the discount rate in percent and the discountable share.
    Currency fB, fS, fD, fG, fGS;
    double fP = 0, fF = 1;
    Currency fRechnung, fZahlungen, fSkontoSumme;
};
