#pragma once
// One fiscal year of an asset in one depreciation category: its values at the start, in both
// half-years and at the end; the method, useful life, remaining useful life and percentage of
// the year can be changed, and every change is recomputed at once from this year on.

#include "app/assets/AfaManager.h"

#include "base/forms/FBaseDetail.h"

#include <map>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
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
    // The amounts of the year on six pages, one row per value and one column per point of the
    // year; only the start values, corrections, write-up and (individual method) the half-years'
    // depreciation can be entered.
    QTabWidget* pcBetraege = nullptr;
    TMkNumericEdit* Betrag(TAfaBewegBetrag b) const;
    // The year's total disposals of asset value (with its share), depreciation and book value.
    QLabel *lbAnlagewertAbgang0 = nullptr, *lbAbschrAbgang0 = nullptr, *lbBuchwertAbgang0 = nullptr;
    QPushButton *nbOK = nullptr, *nbCancel = nullptr;
    // The amounts in the client's second currency instead of the home currency.
    QCheckBox* cbAlternativWaehrung = nullptr;

private:
    void fuellen(QWidget* fokus);
    void neuRechnen();
    void zurueckschreiben(TAnlagegutBeweg& b);
    void freigeben();
    // An amount of the year as shown: in the home currency or its alternative.
    Currency gezeigt(const TbetragRec& b) const;
    std::map<TAfaBewegBetrag, TMkNumericEdit*> fBetraege;
    bool noEdit = true;
    bool fIstGWG = false;
};
