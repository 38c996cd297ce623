#pragma once
// "Suchbegriffe erneuern": removes every movement of the open client (journal, account and cost
// movements, open items, payment runs, VAT returns) after a question naming the client, all in
// one transaction, so that a failure leaves the data as it was and is shown.

#include "base/forms/FBase.h"

class QLabel;
class QPushButton;

class TfmKontoSucheStatus : public TFormBase {
    Q_OBJECT
public:
    explicit TfmKontoSucheStatus(QWidget* owner = nullptr);

    // Shown modally, one at a time.
    static void Zeigen();

    void nbBewLoeschenClick();
    void nbAbbruchClick();
    void FormCloseQuery(bool& canClose) override;

    bool Abbruch = true;
    bool Running = false;
    QLabel *lbLoeschen = nullptr, *lbNeu = nullptr;
    QPushButton *nbAbbruch = nullptr, *nbBewLoeschen = nullptr;
};

namespace CostTools {

void BewegungenLoeschenInstallieren();
void BewegungenLoeschenEntfernen();

} // namespace CostTools
