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
class QLineEdit;
class QPushButton;
class QRadioButton;

class TfmJournalSuche;

// Shows the result of a search (the result window of the journal search lives elsewhere; without
// it nothing is shown).
std::function<void(TfmJournalSuche*, TJournalList*)>& JournalSucheErgebnisAnzeigen();

class TfmJournalSuche : public TFormBase {
    Q_OBJECT
public:
    explicit TfmJournalSuche(QWidget* owner = nullptr);
    ~TfmJournalSuche() override;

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The window is freed when closed (and its result window with it).
    void FormClose(TCloseAction& action) override;

private:
    void FeldVerlassen(QLineEdit* feld);
    std::unique_ptr<TJournalList> fJl;
};
