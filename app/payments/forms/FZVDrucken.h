#pragma once
// The print dialog of one run: the transfer or cheque form of a payment run (the row of its
// payment kind) and the dunning letters of a dunning run with their selection; a collection run
// can only be closed here.

#include "datamodel/layouts/DMandantBase.h"

#include "base/forms/FBaseDetail.h"

#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TFormular;
class TSpeedEdit;
class TZahlungsverkehr;

class TfmZVDrucken : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmZVDrucken(QWidget* owner = nullptr);
    ~TfmZVDrucken() override;

    // Keeps an own copy of the run, read again by its id; none frees it.
    void SfuerZV(const TZahlungsverkehr* run);
    TZahlungsverkehr* fuerZV() const { return fFuerZV.get(); }
    void FormShow() override;

    // One row of the page "Zahlung": a form list with its form edit, name and print button.
    struct TFormularZeile {
        uint16_t listenId = 0;
        QLabel* label = nullptr;
        TSpeedEdit* edit = nullptr;
        QLabel* name = nullptr;
        QPushButton* drucken = nullptr;
        std::unique_ptr<TFormular> formular;
        // The program's standard form when the client has none (0: none).
        int32_t standardCode = 0;
    };
    TFormularZeile* Zeile(uint16_t listenId);

    // "&Drucken" of a row, "&Probedruck" and "Mahnungen &ausgeben".
    void FormularDrucken(TFormularZeile& z);
    void MahnungenDrucken(bool probedruck);

    QStackedWidget* nbSeiten;
    QWidget *tsMahnung, *tsZahlung, *tsEinzieher;
    TFormularZeile fMahnung;
    std::array<TFormularZeile, 4> fZahlung;
    QLabel *lbAbMahnstufe, *lbVon, *lbBis, *lbVertreterMatchcode;
    QLineEdit* edAbMahnstufe;
    // F4 or the arrow chooses in the account search (customers) and the representatives.
    TSpeedEdit *edVonKonto, *edBisKonto, *edVertreter;
    QRadioButton *rbKontonummer, *rbMatchcode;
    QCheckBox *cbOptimiert, *cbIgnoriereStammformular, *cbOPNachProjekten;
    QPushButton *nbProbedruck, *nbMahnen, *nbSchliessen;

private:
    // The form with the code (0: the list's proposed form), else the standard form.
    void formularVorschlagen(TFormularZeile& z, int32_t code);
    void formularEditVerlassen(TFormularZeile& z);
    // The forms of the row's list (the dunning letters' only without a language), chosen in
    // the list of print forms.
    void formularWaehlen(TFormularZeile& z);
    void kontoWaehlen(TSpeedEdit* e);
    void vertreterWaehlen();
    // The account's number or matchcode of a customer account found by either; empty when none.
    static QString kontoUmsetzen(const QString& text, bool zuMatchcode);
    void vertreterVerlassen();

    std::unique_ptr<TZahlungsverkehr> fFuerZV;
    int32_t fVertreterID = 0;
};

namespace ZVDrucken {
// The dialog for the run, modal; the caller refreshes afterwards.
void Zeigen(TZahlungsverkehr& run, QWidget* owner);
} // namespace ZVDrucken
