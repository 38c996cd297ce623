#pragma once
// One row of an evaluation ("Kennzahlenauswertung Zeile"): the form layout it evaluates, chosen by
// its number. The dialog edits a private copy of the row; the caller reads it back through itm
// after OK, so cancelling leaves the caller's row as it was.

#include "app/evaluation/EAGldAuswResult.h"

#include "base/forms/FBaseDetail.h"

#include <memory>

class QLineEdit;
class QPushButton;
class TCustomSpeedEdit;

class TfmEAGldAuswZeilenD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmEAGldAuswZeilenD(QWidget* owner = nullptr);
    ~TfmEAGldAuswZeilenD() override;

    // The edited copy; a new empty row on first use.
    TEAGldAuswZeileEx* Getitm();
    // Copies the row into the dialog's own copy; none frees the copy.
    void Setitm(const TEAGldAuswZeileEx* zeile);

    // The list of form layouts the number edit chooses from; the evaluations' installation sets
    // it at start (none: the choice is not available).
    static TFormClass& AuswahlBrowse();

    void Load() override;
    void Save() override;
    void DoOk() override;

    TCustomSpeedEdit* edKennzahl = nullptr;
    QLineEdit* edKennzahlBez = nullptr;
    QPushButton *nbOk = nullptr, *nbCancel = nullptr;

private:
    // The structure's number and name in the edits (both empty without one).
    void KennzahlZeigen();
    // Takes a typed number; false (after telling the user) when it names no form layout.
    bool KennzahlUebernehmen();
    void KennzahlAuswaehlen();

    std::unique_ptr<TEAGldAuswZeileEx> fItm;
    // The structure the edits show, written into the copy on save.
    int32_t fEAGliederung_ID = 0;
    bool fPrueft = false;
    bool fAbgelehnt = false;
};
