#pragma once
// The column period simulator ("SpaltenSimulator"): for a chosen current date it shows the period
// an evaluation column would read and the fiscal years around that date as the balance cache
// knows them; a year can be made a month longer or shorter there, in the cache's memory only.

#include "base/forms/FBase.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TEAGldAuswResultMgr;
class TEAGldAuswSpalteEx;
class TSaldoCacheBJBase;

// The period settings of one evaluation column, as the column dialog's date frame keeps them:
// year offset, first and last month offsets with their bases, quarters, dates outside the year.
class TfrmEAGldSpaltenZeit : public QWidget {
    Q_OBJECT
public:
    explicit TfrmEAGldSpaltenZeit(QWidget* parent = nullptr);
    void SetSpalte(TEAGldAuswSpalteEx* spalte);
    // The whole fiscal year of the column's year offset.
    void GesamtesJahr();
    // Writes the fields into the column.
    void FormToSpalte();
    // Runs after every change of a field, the column already written.
    std::function<void()> OnBerechneVonBis;

    QSpinBox* edRelJahr = nullptr;
    QSpinBox* edRelMonatVon = nullptr;
    QSpinBox* edRelMonatBis = nullptr;
    QComboBox* cbModusVon = nullptr;
    QComboBox* cbModusBis = nullptr;
    QCheckBox* cbQuartalsweise = nullptr;
    QCheckBox* cbZeitAusserhalbJahr = nullptr;
    QCheckBox* cbVorjahrRelJahresanf = nullptr;

private:
    void zeigen();
    TEAGldAuswSpalteEx* fSpalte = nullptr;
    bool fZeigt = false;
};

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
    TfrmEAGldSpaltenZeit* frmEAGldSpaltenDatum = nullptr;
    QPushButton* nbCalc = nullptr;

private:
    QDate aktBis() const;
    TSaldoCacheBJBase* jahrVon(const QDate& d) const;
    std::unique_ptr<TEAGldAuswResultMgr> FMgr;
    TEAGldAuswSpalteEx* FSpalte = nullptr;
};
