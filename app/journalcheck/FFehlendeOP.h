#pragma once
// "Fehlende OP": the customer and vendor main movements of the current fiscal year whose account
// keeps open items but which made none. "&Suchen" lists them; "&Korrektur" lists them, creates
// each missing open item (or settles the item of the same number and date with the movement)
// and closes the dialog.

#include "base/forms/FBase.h"

#include <QtCore/QString>

#include <functional>

class QPlainTextEdit;
class QPushButton;

class TfmFehlendeOP : public TFormBase {
    Q_OBJECT
public:
    explicit TfmFehlendeOP(QWidget* owner = nullptr);
    ~TfmFehlendeOP() override;

    void DoSearch() { suchen(false); }
    void DoKorr() { suchen(true); }

    QPlainTextEdit* edResult = nullptr;
    QPushButton* nbSearch = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;

private:
    void suchen(bool mitKorr);
};

// The scan itself: one text of three lines per movement found; with mitKorr also the repair.
QString FehlendeOPSuchen(bool mitKorr, const std::function<void(const QString&)>& zeigen = {});
