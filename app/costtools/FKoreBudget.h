#pragma once
// "Kore Budget": the cost budget of one combination for the months of the open fiscal year, beside
// the year's actual values and the prior year's budget and actual values; an annual budget is
// spread over the months by one of five kinds. The storage (month balances or budget bookings)
// follows the fiscal year's flag.

#include "app/costtools/KoreBudget.h"

#include "base/forms/FBase.h"

#include <array>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class TBuchungsjahr;
class TMkEdit;
class TMkSpeedEdit;
class TMkNumericEdit;

class QGridLayout;

// An amount field of the budget windows with two decimals; read-only ones take no focus.
TMkNumericEdit* BudgetZahlFeld(QWidget* form, const QString& name, bool nurLesen);
// The month grid both budget windows share: the column headers and twelve rows of month label,
// budget, actual value, prior-year budget and prior-year actual value; row 13 stays free.
QGridLayout* BudgetMonateAnlegen(QWidget* form, std::array<QLabel*, 12>& lb, std::array<TMkNumericEdit*, 12>& budget,
                                 std::array<TMkNumericEdit*, 12>& umsatz, std::array<TMkNumericEdit*, 12>& budgetV,
                                 std::array<TMkNumericEdit*, 12>& umsatzV);

class TfmKoreBudget : public TFormBase {
    Q_OBJECT
public:
    // addieren: the posting mode ("Kore Budget buchen"): the months hold amounts added to the
    // stored budget of a cost centre and, with the opposite sign, of a cost object.
    explicit TfmKoreBudget(QWidget* owner = nullptr, bool addieren = false);
    ~TfmKoreBudget() override;

    // The one open window of its mode, brought to the front, or a new one.
    static TfmKoreBudget* Zeigen(bool addieren = false);
    static TfmKoreBudget* Offen(bool addieren = false);
    const bool IsKoreAdd;

    // Writes the months on screen to the combination they belong to (unless nichtSpeichern),
    // then loads the chosen combination.
    void UpdateBetraege(bool nichtSpeichern = false);
    // Spreads the annual field over the months by the checked kind.
    void JahresbudgetVerteilen();
    void nbOkClick();
    // A closed window lets go of the year it had chosen.
    void FormClose(TCloseAction& action) override;
    // Writes what is on screen, then shows the chosen combination in that fiscal year.
    void JahrWaehlen(std::unique_ptr<TBuchungsjahr> bj);

    TMkSpeedEdit *edProfit = nullptr, *edKst = nullptr, *edKtr = nullptr, *edKoart = nullptr;
    QLabel *lbProfitBez = nullptr, *lbKstBez = nullptr, *lbKtrBez = nullptr, *lbKoartBez = nullptr;
    TMkSpeedEdit* edBuchungsjahr = nullptr;
    std::array<QLabel*, 12> lbBudget {};
    std::array<TMkNumericEdit*, 12> edBudget {}, edUmsatz {}, edBudgetV {}, edUmsatzV {};
    TMkNumericEdit* edJahresBudget = nullptr;
    QLabel* lbJahresBudget = nullptr;
    QRadioButton *rbAufteilungIndividuell = nullptr, *rbAufteilungGleichmaessig = nullptr, *rbAufteilungSaldo = nullptr,
                 *rbAufteilungBudgerVorjahr = nullptr, *rbAufteilungUmsatzVorjahr = nullptr;
    QLabel* lbBelegdatumssperre = nullptr;
    QPushButton *nbBudgetVonVorjahr = nullptr, *nbSaldoVonVorjahr = nullptr;
    // Quantity mode: the months hold budget quantities in the cost type's unit.
    QCheckBox* cbMenge = nullptr;
    QLabel* lbKeineMenge = nullptr;
    TMkEdit* edWaehrung = nullptr;
    QPushButton *nbOk = nullptr, *nbCancel = nullptr;
    QMenu* pmCommand = nullptr;
    int AnzahlMonate = 0;
    // Under the client option TVB the cost type's fourth character ("+" or "-") gives the sign.
    bool tvbModus = false;

private:
    // The fiscal year shown: the one chosen, else the current one.
    TBuchungsjahr* jahr() const;
    std::unique_ptr<TBuchungsjahr> fBuchungsjahr;
    bool FBudgetNeu = false;
    void auswahlGeaendert(QLineEdit* feld);
    void monatGeaendert();
    TKoreBudgetaufteilung art() const;
    void artSetzen(TKoreBudgetaufteilung a);
    KoreBudget::Kombination auswahl() const;
    int32_t kostentraeger() const;
    void budgetBuchen();
    // The prior year's budget (or actual values) into the months, then the kind follows.
    void vomVorjahr(const std::array<TMkNumericEdit*, 12>& quelle, QRadioButton* art);
    void einfaerben();
    // The values on screen of one month as stored: the entered amount by the sign, in the book
    // and, at the buying rate to the cent, the alternative currency.
    KoreBudget::Wert gespeichert(Currency eingabe, Currency zeichen) const;

    int antirekurs = 0;
    Currency vorzeichen = Currency(-1);
    bool tvbMinus = false;
    // The mode the months on screen were entered in.
    bool FSaveMenge = false;
    bool FGespeichert = false;
    KoreBudget::Kombination FSave;
    std::vector<QDate> FMonate;
    std::array<bool, 12> FGesperrt {};
};
