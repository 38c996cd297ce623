#pragma once
// The notes of a customer's programme in the in-house administration: the detail "Notiz" and the
// programme's list "Programm Notizen" (open or done), opened from the administration window.

#include "app/invoicing/EigenverwaltungDaten.h"

#include "base/forms/FBaseDetail.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTreeWidget;

// Note states by ordinal.
enum TPrNotizArt : int8_t { pnaOffen = 0, pnaWiedervorlage = 1, pnaErledigt = 2 };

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
    QPlainTextEdit* meText = nullptr;

private:
    std::unique_ptr<TPrNotiz> fNotiz;
    std::unique_ptr<TProgramm> fProgramm;
};

// The notes of one programme, newest first: "&Offene" (open and resubmissions due) or
// "nur &Erledigte"; Ins adds one, Enter changes, Del deletes (the internal administrator) or
// closes it (every other user).
class TfmPrNotizB : public TFormBase {
    Q_OBJECT
public:
    TfmPrNotizB(QWidget* owner, const TProgramm& programm, bool erledigte);
    void Aufbauen();

    QTreeWidget* lvData = nullptr;

private:
    void neu();
    void aendern();
    void loeschen();
    std::unique_ptr<TProgramm> fProgramm;
    bool fErledigte;
};

namespace Eigenverwaltung {
// Whether the list of the logged-in user shows the note under the filter (open: open and the
// resubmissions due; done: the done ones); another user's private note never.
bool NotizSichtbar(const TPrNotiz& n, bool erledigte, TDateTime heute);
}
