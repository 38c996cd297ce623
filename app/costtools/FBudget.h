#pragma once
// "Budget Sachkonten": the G/L accounts of one kind with their annual budget of the open fiscal
// year and the batch functions over all of them; "Budget" shows one account's twelve months
// beside its actual and prior-year values and spreads an annual budget over the months;
// "Budgeterhöhung" raises the budgets of a range of accounts by a percentage.

#include "datamodel/forms/FBGeloeschtB.h"
#include "datamodel/layouts/DMandantBase.h"

#include "base/forms/FBase.h"

#include <QtCore/QHash>

#include <array>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TBuchungsjahr;
class TMkEdit;
class TMkSpeedEdit;
class TMkNumericEdit;

// The account's marker under the client option TVB: -1 an income account (fourth character "+"),
// +1 an expense account ("-"), 0 every other account or without the option.
int BudgetKennzeichen(const QString& ktonr);

class TfmBudgetB : public TFormBaseGeloeschtB {
    Q_OBJECT
public:
    explicit TfmBudgetB(QWidget* owner = nullptr, bool guv = true);
    const bool IstGuV;

    // The budget window is opened by the list itself, for the chosen account.
    TFormClass GetDetailClass() override { return TFormClass(); }
    int ShowDetail(TDetailMode mode) override;
    void RefreshData() override;
    void FormAdjustButtons(QObject* sender) override;
    void FormShow() override;
    // The main window's change of the fiscal year: let through, then the new year's budgets.
    bool event(QEvent* e) override;
    // Whether the budget of P&L accounts is taken over from cost accounting automatically.
    bool UebernahmeAktiv() const;
    // Drops the cached annual budget of an account.
    void CacheEntfernen(const QString& ktonr) { BudgetCache.remove(ktonr); }

    QAction *miVorjahresbudget = nullptr, *miVorjahresumsatz = nullptr, *miVorjahresumsatzMonatlich = nullptr,
            *miKostenstellenbudget = nullptr, *miErhoehen = nullptr;

private:
    // Offers the takeover from cost accounting while it is in force.
    void uebernahmeAnbieten();
    void vomVorjahr(QAction* quelle);
    void vomKostenstellenbudget();
    // Takes the cost-accounting budget of the current fiscal year over under the wait window.
    void koreBudgetUebernehmen();
    void erhoehen();
    QHash<QString, QString> BudgetCache;
};

class TfmBudgetBestandB : public TfmBudgetB {
    Q_OBJECT
public:
    explicit TfmBudgetBestandB(QWidget* owner = nullptr) : TfmBudgetB(owner, false) {}
};

class TfmBudgetD : public TFormBase {
    Q_OBJECT
public:
    explicit TfmBudgetD(QWidget* owner = nullptr);
    ~TfmBudgetD() override;
    // Shows the account's budget of the open fiscal year.
    void KontoZeigen(int32_t kontoID, TfmBudgetB* liste = nullptr);
    // Writes the year record and the months.
    void Speichern();
    // Writes the budget shown, then shows the account's budget of that fiscal year.
    void JahrWaehlen(std::unique_ptr<TBuchungsjahr> bj);

    TMkEdit *edKtonr = nullptr, *edBezeichnung = nullptr, *edMatchcode = nullptr, *edWaehrung = nullptr;
    TMkSpeedEdit* edBuchungsjahr = nullptr;
    std::array<QLabel*, 12> lbBudget {};
    std::array<TMkNumericEdit*, 12> edBudget {}, edUmsatz {}, edBudgetV {}, edUmsatzV {};
    TMkNumericEdit *edUmsatzSumme = nullptr, *edBudgetVSumme = nullptr, *edUmsatzVSumme = nullptr, *edJahresBudget = nullptr,
                   *edRunden = nullptr;
    QLabel *lbJahresBudget = nullptr, *lbBelegdatumssperre = nullptr;
    QRadioButton *rbVorjahr = nullptr, *rbZwoelftel = nullptr, *rbHaendisch = nullptr;
    QPushButton *nbRunden = nullptr, *nbBudgetVonVorjahr = nullptr, *nbSaldoVonVorjahr = nullptr, *nbOk = nullptr, *nbCancel = nullptr;
    int AnzahlMonate = 0;

private:
    void laden();
    void monatGeaendert(int i);
    void jahrGeaendert();
    void aufteilungGeklickt();
    void einfaerben();
    void prozenteBerechnen();
    void runden();
    void budgetVonVorjahr();
    void saldoVonVorjahr();
    Currency markerRegel(Currency v) const;
    void aufteilungZeigen(TBudgetaufteilung a);

    // The fiscal year shown: the one chosen, else the current one.
    TBuchungsjahr* jahr() const;
    std::unique_ptr<TBuchungsjahr> fBuchungsjahr;
    int32_t kontoID = 0;
    bool guv = true;
    int kennzeichen = 0;
    bool mustSave = false, AntiRekursMonat = false, AntiRekursJahr = false, AntirekursAufteilung = false;
    Currency SummeVorjahr;
    std::array<Currency, 12> vorjahresBudgets {}, vorjahresSalden {};
    std::array<double, 12> BudgetProzent {};
    std::array<QDate, 12> monate {};
    TBudgetaufteilung aufteilung = baZwoelftel;
    TfmBudgetB* FListe = nullptr;
};

class TfmBudgetErhoehung : public TFormBase {
    Q_OBJECT
public:
    explicit TfmBudgetErhoehung(QWidget* owner = nullptr, bool guv = true);
    static int Zeigen(bool guv);
    void nbOkClick();

    TMkNumericEdit *edProzent = nullptr, *edRunden = nullptr;
    QRadioButton *rbProMonat = nullptr, *rbProJahr = nullptr;
    TMkSpeedEdit *edKtoVon = nullptr, *edKtoBis = nullptr;
    QLabel *lbKtoVon = nullptr, *lbKtoBis = nullptr;
    QCheckBox* cbMonateRunden = nullptr;
    QPushButton *nbOk = nullptr, *nbCancel = nullptr;
    // 0 balance-sheet accounts, 1 P&L accounts.
    const int FSachkontoart;
};

namespace CostTools {
void SachkontoBudgetBefehleInstallieren();
void SachkontoBudgetBefehleEntfernen();
} // namespace CostTools
