#pragma once
// The cost-accounting month balances of one month as a cross table: a row per cost type and
// cost kind, a column per cost centre and per cost object, summed over the booking kinds chosen;
// and the list of every ledger account's cost-accounting rows.

#include "base/controls/FCustBrowse.h"
#include "base/forms/FBase.h"

#include <QtCore/QHash>

#include <array>
#include <cstdint>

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

// Every cost-accounting row of every ledger account, by the names of account, cost centre, cost
// type and cost object; a row opens in the account row's detail. A row always belongs to its
// account, so new rows are made in the account's detail, not here.
class TfmSachkontoKstB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmSachkontoKstB(QWidget* owner = nullptr);
    ~TfmSachkontoKstB() override;
    TFormClass GetDetailClass() override;
    void SetupDetailForm() override;
    void FormAdjustButtons(QObject* sender) override;
    void DoNew() override { }
    void DoModel() override { }
    // Reads the names anew with the rows.
    void RefreshData() override;

    // The main window's one list, opened or brought to the front.
    static TfmSachkontoKstB* Zeigen(QWidget* main);
    static TfmSachkontoKstB* Offen();

private:
    // The names shown per column by record id: a paint reads no records.
    std::array<QHash<int32_t, QString>, 4> fNamen;
};

namespace CostTools {

void SaldenUebersichtInstallieren();
void SaldenUebersichtEntfernen();

} // namespace CostTools
