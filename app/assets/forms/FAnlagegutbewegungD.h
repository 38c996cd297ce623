#pragma once
// One fiscal year of an asset in one depreciation category: its values at the start, in both
// half-years and at the end; the method, useful life, remaining useful life and percentage of
// the year can be changed, and every change is recomputed at once from this year on.

#include "app/assets/AfaManager.h"

#include "base/forms/FBaseDetail.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class TMkNumericEdit;

class TfmAnlagegutbewegungD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmAnlagegutbewegungD(QWidget* owner = nullptr);

    void FormShow() override;
    void DoSave() override;

    // The year shown; set by the opener, not owned.
    TAfaAnlagegutBewMgr* fFuerAnlagegutBewMgr = nullptr;

    QLineEdit *edAnlagegut = nullptr, *edBuchungsjahr = nullptr;
    QRadioButton *rbLinear = nullptr, *rbLinearAnlagewert = nullptr, *rbDegressiv = nullptr, *rbLinearProzent = nullptr,
                 *rbIndividuell = nullptr;
    TMkNumericEdit *edRestNutzungsdauer = nullptr, *edNutzungsdauer = nullptr, *edAbschreibungsprozent = nullptr;
    // Page "Abschreibung": asset value, depreciation and book value at the points of the year.
    QTableWidget* grBetraege = nullptr;
    QPushButton *nbOK = nullptr, *nbCancel = nullptr;

private:
    void fuellen(QWidget* fokus);
    void neuRechnen();
    void zurueckschreiben(TAnlagegutBeweg& b);
    bool noEdit = true;
    bool fIstGWG = false;
};
