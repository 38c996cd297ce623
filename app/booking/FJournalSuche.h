#pragma once
// The criteria window of the journal search: copies its fields into its TJournalList, runs the
// search and hands the list to the result window.

#include "app/booking/JournalSuche.h"

#include "base/forms/FBase.h"

#include <array>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TFormular;
class TSpeedEdit;

class TfmJournalSuche;

// Shows the result of a search (the result window of the journal search lives elsewhere; without
// it nothing is shown).
std::function<void(TfmJournalSuche*, TJournalList*)>& JournalSucheErgebnisAnzeigen();

class TfmJournalSuche : public TFormBase {
    Q_OBJECT
public:
    explicit TfmJournalSuche(QWidget* owner = nullptr);
    ~TfmJournalSuche() override;
    // The one criteria window ("&Journalsuche..."), created on first use and brought to the front.
    static TfmJournalSuche* Oeffnen(QWidget* owner = nullptr);
    static TfmJournalSuche* Instanz();

    void nbCalcClick();
    TJournalList* jl() const { return fJl.get(); }

    QLineEdit *edKontoVon, *edKontoBis;
    QLineEdit *edBelegdatumVon, *edBelegdatumBis;
    QLineEdit *edBelegnummerVon, *edBelegnummerBis;
    QLineEdit *edBelegartVon, *edBelegartBis;
    QRadioButton *rbNumerisch, *rbAlfa, *rbStamm;
    QLineEdit *edBetragVon, *edBetragBis;
    QCheckBox *cbNetto, *cbMwst, *cbBrutto, *cbAbsolut;
    QLineEdit *edExterneUIDVon, *edExterneUIDBis;
    QRadioButton *rbVerarbeitete, *rbNichtVerarbeitete, *rbAlle;
    QCheckBox *cbKontoPlatzhalter, *cbBelgdatumSort;
    QLineEdit *edBuchungstext, *edUIDNr;
    QLineEdit *edKostenstelle, *edKostentraeger, *edKostenart;
    QLineEdit *edOPNummerVon, *edOPNummerBis;
    QLineEdit *edOPDatumVon, *edOPDatumBis;
    QCheckBox *cbBezahlteOP, *cbOffeneOP, *cbOPPlatzhalter;
    // One check box per saved value filter (index 1..7), enabled while its filter is available.
    std::array<QCheckBox*, TJournalList::FilterAnzahl> cbFilter {};
    void FilterCheckBoxenAktualisieren();
    QPushButton* nbCalc;
    QPushButton* btAlleLoeschen;
    // Deletes every saved filter of the search after the confirmation.
    void btAlleLoeschenClick();
    // "Editieren" beside each filter's check box (index 1..7), and the editor of all seven.
    std::array<QPushButton*, TJournalList::FilterAnzahl> nbEditieren {};
    QPushButton* nbAlleEditieren;
    // Kept hidden and disabled: the standard filters are made on request only.
    QPushButton* btStdFilter;
    void nbEditierenClick(int index);
    void nbAlleEditierenClick();
    void btStdFilterClick();
    QAction* miBerechnen;
    QString EnterText;

    // The print form of the search list: the client's form proposed on showing, a code typed in
    // or a form chosen (F4); edFormularBez shows its variant.
    TSpeedEdit* edFormular = nullptr;
    QLabel* edFormularBez = nullptr;
    // The form with the code, else the list's proposed one; without a client form the program's
    // standard form is shown.
    void InitFormularVorschlag(int32_t code);
    void edFormularExit();
    void edFormularSelect();
    // A copy of the chosen client form; none when the list's own form prints.
    std::unique_ptr<TFormular> FormularKopie() const;
    void FormShow() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The window is freed when closed (and its result window with it).
    void FormClose(TCloseAction& action) override;

private:
    void FeldVerlassen(QLineEdit* feld);
    void formularNehmen(std::unique_ptr<TFormular> f);
    std::unique_ptr<TJournalList> fJl;
    std::unique_ptr<TFormular> fFormular;
    int32_t fStandardCode = 0;
};
