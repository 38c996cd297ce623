#pragma once
// The cost-accounting month balances of one month as a cross table: a row per cost type and
// cost kind, a column per cost centre and per cost object, summed over the booking kinds chosen.

#include "base/forms/FBase.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class TMkEdit;

class TfmKoreSaldoUebersicht : public TFormBase {
    Q_OBJECT
public:
    explicit TfmKoreSaldoUebersicht(QWidget* owner = nullptr);

    // Shown modally, one at a time.
    static void Zeigen();

    void nbStartClick();

    TMkEdit *edMonat = nullptr, *edJahr = nullptr;
    QPushButton* nbStart = nullptr;
    QCheckBox *cbHaendisch = nullptr, *cbBuchh = nullptr, *cbWaelzen = nullptr, *cbUmlegen = nullptr;
    QLabel* lbCount = nullptr;
    QTreeWidget* lvSalden = nullptr;
};

namespace CostTools {

void SaldenUebersichtInstallieren();
void SaldenUebersichtEntfernen();

} // namespace CostTools
