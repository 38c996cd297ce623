#pragma once
// The notes of a customer's programme in the in-house administration: the detail "Notiz" and the
// programme's list "Programm Notizen" (open or done), opened from the administration window.

#include "app/invoicing/EigenverwaltungDaten.h"

#include "base/forms/FBaseDetail.h"

#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class TfmMainFibu;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// Note states by ordinal.
enum TPrNotizArt : int8_t { pnaOffen = 0, pnaWiedervorlage = 1, pnaErledigt = 2 };

// The quick filters of the note lists, in the order of their menu items.
enum TPrNotizFilter : int8_t { pnfVorzulegende, pnfOffene, pnfErledigte, pnfAlle };

class TfmPrNotizD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmPrNotizD(QWidget* owner = nullptr);

    // A new note of the programme, or the stored note to change.
    void FuerProgramm(const TProgramm& programm);
    void SetNotiz(const TPrNotiz& notiz);
    TPrNotiz& Notiz() { return *fNotiz; }

    void Load() override;
    void Validate() override;
    void Save() override;

    QLineEdit* edBetreff = nullptr;
    QRadioButton* rbOffen = nullptr;
    QRadioButton* rbWiedervorlage = nullptr;
    QRadioButton* rbErledigt = nullptr;
    QLineEdit* edVorlageDatum = nullptr;
    QCheckBox* cbPrivat = nullptr;
    QLabel* lbAutor = nullptr;
    QLabel* lbKunde = nullptr;
    QLabel* lbProgramm = nullptr;
    QLabel* lbErstellt = nullptr;
    QLabel* lbGeaendert = nullptr;
    QPlainTextEdit* meText = nullptr;
    // the number of the linked issue-tracker entry; "..." shows its page, "in Mantis eintragen"
    // makes a new entry of the note
    QLineEdit* edMantisBugID = nullptr;
    QPushButton* nbMantisBug = nullptr;
    QPushButton* nbMantis = nullptr;
    // "Anzeigen", offered to a note opened from an overview: the note's customer in the in-house
    // administration. The detail is modal here, so it closes first.
    QPushButton* nbAnzeigen = nullptr;
    void AnzeigenAnbieten() { nbAnzeigen->show(); }
    bool AnzeigenGewaehlt() const { return fAnzeigen; }

private:
    bool fAnzeigen = false;
    void inMantisEintragen();
    // OK on a linked note that has just been done: the entry is closed when the user wants.
    void mantisSchliessenAnbieten();
    int8_t fArtGelesen = 0;
    std::unique_ptr<TPrNotiz> fNotiz;
    std::unique_ptr<TProgramm> fProgramm;
};

// The notes of one programme, newest first, or the overview of all customers' notes by state
// and resubmission date; quick filters "nur &Vorzulegende", "&Offene", "nur &Erledigte",
// "&Alle". Ins adds one (the programme's list only), Enter changes, Del deletes (the internal
// administrator) or closes it (every other user).
class TfmPrNotizB : public TFormBase {
    Q_OBJECT
public:
    TfmPrNotizB(QWidget* owner, const TProgramm& programm, TPrNotizFilter filter);
    // The overview of every customer's notes.
    TfmPrNotizB(QWidget* owner, TPrNotizFilter filter);
    // "&Notizen..." (open notes) and the resubmissions due at start: one window per filter
    // preset, brought to the front when open.
    static TfmPrNotizB* UebersichtZeigen(TfmMainFibu* main, TPrNotizFilter filter);
    void Aufbauen();
    void FilterWaehlen(TPrNotizFilter filter);
    TPrNotizFilter Filter() const { return fFilter; }

    QTreeWidget* lvData = nullptr;
    QAction* miNeu = nullptr;
    QAction* miFilter[4] = {};
    // column of the subject
    static constexpr int kBetreff = 4;

protected:
    // the overviews are windows of the main window and go when closed
    void FormClose(TCloseAction& action) override
    {
        if (!fProgramm)
            action = caFree;
    }

private:
    void aufbauenFenster();
    void neu();
    void aendern();
    void loeschen();
    std::unique_ptr<TProgramm> fProgramm;
    TPrNotizFilter fFilter;
};

namespace Eigenverwaltung {
// Whether the list of the logged-in user shows the note under the quick filter (open: open and
// the resubmissions due; due: the resubmissions due; done: the done ones; all); another user's
// private note never.
bool NotizSichtbar(const TPrNotiz& n, TPrNotizFilter filter, TDateTime heute);
// Whether a resubmission is due today that the logged-in user may see.
bool WiedervorlageFaellig();
}
