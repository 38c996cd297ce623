#pragma once
// The dialogs that change the cost budget of the open fiscal year as a whole: the copy from the
// prior year ("Kore-Budget Kopieren") and the increase by a percentage ("Kore-Budgeterhöhung").

#include "app/costtools/KoreBudget.h"

#include "base/forms/FBase.h"

#include <array>
#include <functional>
#include <vector>

class QCheckBox;
class QMenu;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class TMkEdit;
class TMkSpeedEdit;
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
    QMenu* pmCommand = nullptr;
};

// "Kore-Budget Batch": the ranges of cost centres, cost objects, profit centres and cost types that
// choose the combinations a batch change works on.
class TfmKoreBudgetBatchBase : public TFormBase {
    Q_OBJECT
public:
    explicit TfmKoreBudgetBatchBase(QWidget* owner = nullptr);

    // The ranges as the batch functions take them.
    KoreBudget::Filter Filter() const;

    QCheckBox* cbKostenstellen = nullptr;
    QCheckBox* cbKostentraeger = nullptr;
    // Clicking either title runs the cost-object box's handler.
    QLabel *lbProfitcenter = nullptr, *lbKostenart = nullptr;
    TMkSpeedEdit *edKstVon = nullptr, *edKstBis = nullptr, *edKtrVon = nullptr, *edKtrBis = nullptr, *edPrfVon = nullptr,
                 *edPrfBis = nullptr, *edKoartVon = nullptr, *edKoartBis = nullptr;
    QPushButton* nbOk = nullptr;
    QPushButton* nbCancel = nullptr;
    // "&OK" (F12) and "&Abbrechen" (Esc).
    QMenu* pmCommand = nullptr;

    // Beside every range field the name of the record its code names.
    void NamenZeigen();
    QLabel* NameBei(const QLineEdit* feld) const;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

    // The dialog's own controls go here, between the ranges and the buttons.
    QVBoxLayout* FInhalt = nullptr;

private:
    // Keeps one of the two boxes checked and enables the ranges of the checked ones.
    void boxGeklickt(QCheckBox* geklickt, QCheckBox* anderer);

    struct Name {
        QLineEdit* feld;
        QLabel* label;
        std::function<QString(const QString&)> name;
    };
    std::vector<Name> FNamen;
};

class TfmKoreBudgetErhoehung : public TfmKoreBudgetBatchBase {
    Q_OBJECT
public:
    explicit TfmKoreBudgetErhoehung(QWidget* owner = nullptr);
    static void Zeigen();

    void nbOkClick();

    TMkNumericEdit* edProzent = nullptr;
    QRadioButton* rbProMonat = nullptr;
    QRadioButton* rbProJahr = nullptr;
};

// The distribution kind of many budgets at once; those that follow data are then redistributed.
class TfmKoreBudgetAufteilungsart : public TfmKoreBudgetBatchBase {
    Q_OBJECT
public:
    explicit TfmKoreBudgetAufteilungsart(QWidget* owner = nullptr);
    static void Zeigen();

    void nbOkClick();

    std::array<QRadioButton*, 5> rbArt {};
};

namespace CostTools {

// The budget commands of the cost-accounting menu.
void BudgetBefehleInstallieren();
void BudgetBefehleEntfernen();

} // namespace CostTools
