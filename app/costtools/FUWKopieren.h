#pragma once
// "Umlage/Wälzschlüssel und Kalk. Buchungsregeln kopieren": the allocation keys, charge-off keys
// and cost formulas of a month copied into the following months, in one transaction; locked
// target months are refused.

#include "base/forms/FBase.h"

#include <QtCore/QDate>

#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class TMkDateEdit;
class TMkSpeedEdit;

namespace Umlage {

struct KopierZaehler {
    int umlegen = 0, waelzen = 0, formeln = 0;
};
struct KopierAuftrag {
    QDate von, nach; // first days of the source and target month
    int anzahl = 1;
    QString kstVon, kstBis;
    bool umlegen = true, waelzen = true, formeln = true;
};
KopierZaehler SchluesselKopieren(const KopierAuftrag& a);

// Inserts a copy of the key quelleID with every field and every target, in the month of jahr and
// monat; sortierung replaces the key's sort number when given. Runs inside the caller's
// transaction and answers the copy's id.
int32_t SchluesselKopie(int32_t quelleID, int jahr, int monat, std::optional<int32_t> sortierung = std::nullopt);
// The ids of the key's targets.
std::vector<int32_t> SchluesselZiele(int32_t id);

} // namespace Umlage

class TfmUWKopieren : public TFormBase {
    Q_OBJECT
public:
    explicit TfmUWKopieren(QWidget* owner = nullptr);
    static void Zeigen();
    void nbKopierenClick();
    // A closed window frees itself.
    void FormClose(TCloseAction& action) override;

    TMkDateEdit *edVonMonat = nullptr, *edNachMonat = nullptr;
    QSpinBox* edAnzMonate = nullptr;
    TMkSpeedEdit *edFiltervonKst = nullptr, *edFilterBisKst = nullptr;
    QLabel *lbFiltervonKst = nullptr, *lbFilterBisKst = nullptr;
    QCheckBox *cbUmlegen = nullptr, *cbWaelzen = nullptr, *cbFormlen = nullptr;
    QPushButton *nbKopieren = nullptr, *BitBtn2 = nullptr;
};
