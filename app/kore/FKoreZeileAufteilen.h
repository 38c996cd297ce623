#pragma once
// Spreads one cost-accounting movement over up to thirteen consecutive months by percentages or
// amounts; on OK the movement (or every line of its account movement) is replaced by one movement
// per month with a share.

#include "base/forms/FBase.h"
#include "base/utils/Rtl.h"

#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TKoreBewegung;

class TfmKoreZeileAufteilen : public TFormBase {
    Q_OBJECT
public:
    explicit TfmKoreZeileAufteilen(QWidget* owner = nullptr);
    ~TfmKoreZeileAufteilen() override;

    static constexpr int Zeilen = 13;
    // Reads the movement anew; vorzeichen is the booking form's sign factor.
    void Laden(int32_t koreBewegungID, int vorzeichen);
    // Writes the split (one transaction); raises when the rows do not add up.
    void Ausfuehren();

    Currency Gesamt() const { return fGesamt; }
    Currency Prozent(int zeile) const;
    Currency Betrag(int zeile) const;

    QLineEdit* edStartDatum;
    std::array<QLabel*, Zeilen> lbDatum {};
    std::array<QLineEdit*, Zeilen> edProzent {};
    std::array<QLineEdit*, Zeilen> edBetrag {};
    std::array<QCheckBox*, Zeilen> cbBetrag {};
    QLineEdit* edProzentRest;
    QLineEdit* edBetragRest;
    QCheckBox* cbAlleZeilen;
    QPushButton *nbJahr, *nbHalbjahr1, *nbHalbjahr2, *nbMonat, *nbBuchungsjahr, *nbOk, *nbCancel;
    std::array<QPushButton*, 4> nbQuartal {};

private:
    void beschriften();
    void gleichVerteilen();
    void betraegeAusProzent();
    void prozentAusBetraegen();
    void resteZeigen();
    void knopf(TDateTime start, int von, int bis);
    void setzeProzent(int zeile, Currency p);
    void setzeBetrag(int zeile, Currency b);

    std::unique_ptr<TKoreBewegung> fKoreBewegung;
    int fKoreVorzeichen = 1;
    Currency fGesamt;
    TDateTime fStart;
    bool antirekurs = false;
};
