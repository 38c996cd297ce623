#pragma once
// The dialogs that change the cost budget of the open fiscal year as a whole: the copy from the
// prior year ("Kore-Budget Kopieren") and the increase by a percentage ("Kore-Budgeterhöhung").

#include "base/forms/FBase.h"

class QCheckBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TMkEdit;
class TMkNumericEdit;

class TfmKoreBudgetKopieren : public TFormBase {
    Q_OBJECT
public:
    explicit TfmKoreBudgetKopieren(QWidget* owner = nullptr);
    static void Zeigen();

    // Asks before the year's budget is replaced, then copies and closes.
    void nbOkClick();
    void InfoAktualisieren();

    QRadioButton* rbUseBudget = nullptr;
    QRadioButton* rbUseSaldo = nullptr;
    QCheckBox* cbJahrDiv12 = nullptr;
    QCheckBox* cbNurKst = nullptr;
    QCheckBox* cbNurKtr = nullptr;
    QCheckBox* cbAltAufNeu = nullptr;
    QPlainTextEdit* edInfo = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;
};

class TfmKoreBudgetErhoehung : public TFormBase {
    Q_OBJECT
public:
    explicit TfmKoreBudgetErhoehung(QWidget* owner = nullptr);
    static void Zeigen();

    void nbOkClick();

    QCheckBox* cbKostenstellen = nullptr;
    QCheckBox* cbKostentraeger = nullptr;
    TMkEdit *edKstVon = nullptr, *edKstBis = nullptr, *edKtrVon = nullptr, *edKtrBis = nullptr, *edPrfVon = nullptr,
            *edPrfBis = nullptr, *edKoartVon = nullptr, *edKoartBis = nullptr;
    TMkNumericEdit* edProzent = nullptr;
    QRadioButton* rbProMonat = nullptr;
    QRadioButton* rbProJahr = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;
};

namespace CostTools {

// The budget commands of the cost-accounting menu.
void BudgetBefehleInstallieren();
void BudgetBefehleEntfernen();

} // namespace CostTools
