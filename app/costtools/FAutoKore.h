#pragma once
// "Umlegen / Wälzen berechnen": the period of the automatic cost bookings, recomputed or only
// removed. The public function runs it without showing it.

#include "base/forms/FBase.h"

class QAction;
class QPushButton;
class TMkDateEdit;

class TfmAutoKore : public TFormBase {
    Q_OBJECT
public:
    explicit TfmAutoKore(QWidget* owner = nullptr);

    // Opens the dialog modally with the proposed period of the open fiscal year.
    static void Zeigen();

    // "&Neu berechnen": removes and recomputes the period in one transaction, then closes.
    void nbNeuRechnenClick();
    // "Nur &löschen": removes the period's automatic bookings, then closes.
    void nbLoeschenClick();

    TMkDateEdit* edVon = nullptr;
    TMkDateEdit* edBis = nullptr;
    QPushButton* nbNeuRechnen = nullptr;
    QPushButton* nbLoeschen = nullptr;
    QPushButton* nbCancel = nullptr;
    QAction *miOK = nullptr, *miCancel = nullptr;

private:
    void fertig();
};

namespace CostTools {

// The menu command, the public function "KOREUmlegenWaelzenBerechnen" (first parameter "B"
// recomputes, "L" only removes; then the first and last month) and their removal.
void Installieren();
void Entfernen();

} // namespace CostTools
