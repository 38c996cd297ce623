#pragma once
// The column period simulator ("SpaltenSimulator"): for a chosen current date it shows the period
// an evaluation column would read and the fiscal years around that date as the balance cache
// knows them; a year can be made a month longer or shorter there, in the cache's memory only.

#include "base/forms/FBase.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TEAGldAuswResultMgr;
class TEAGldAuswSpalteEx;
class TSaldoCacheBJBase;
class TfrmEAGldSpaltenDatum;

class TfmEAGldSpaltenSimulator : public TFormBase {
    Q_OBJECT
public:
    explicit TfmEAGldSpaltenSimulator(QWidget* owner = nullptr);
    ~TfmEAGldSpaltenSimulator() override;
    // The one window, opened modeless or brought to the front.
    static TfmEAGldSpaltenSimulator* Oeffnen();

    void FormShow() override;
    void Berechnen();
    void JahreZeigen();
    // The year of the button with the tag (0 current, 1 next, -1 previous, -2 the one before)
    // one month longer (+1) or shorter (-1).
    void edPlusMinusClick(int tag, int richtung);

    QLineEdit *edAktBJVon = nullptr, *edAktBJBis = nullptr, *edAktBJBisGes = nullptr;
    QLineEdit *edVJ1Von = nullptr, *edVJ1Bis = nullptr, *edVJ1BisGes = nullptr;
    QLineEdit *edVJ2Von = nullptr, *edVJ2Bis = nullptr, *edVJ2BisGes = nullptr;
    QLineEdit *edNJVon = nullptr, *edNJBis = nullptr, *edNJBisGes = nullptr;
    QCheckBox* cbKalenderjahr = nullptr;
    QSpinBox *edAktuellPlusMinus = nullptr, *edVorjahrPlusMinus = nullptr, *edVorVorjahrPlusMinus = nullptr,
             *edNaechstesjahrPlusMinus = nullptr;
    QLineEdit *edResultVon = nullptr, *edResultBis = nullptr;
    TfrmEAGldSpaltenDatum* frmEAGldSpaltenDatum = nullptr;
    QPushButton* nbCalc = nullptr;

private:
    QDate aktBis() const;
    TSaldoCacheBJBase* jahrVon(const QDate& d) const;
    std::unique_ptr<TEAGldAuswResultMgr> FMgr;
    TEAGldAuswSpalteEx* FSpalte = nullptr;
};
