#pragma once
// The cost formulas ("Kalk. Buchungsregel"): their list by month, the editor of one formula with
// its variables, and the editor of one variable. A formula of a locked month is opened for
// viewing only and is neither saved nor deleted.

#include "base/forms/FBase.h"

#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QToolButton;
class TMkDateEdit;
class TMkEdit;
class TMkSpeedEdit;

namespace CostTools {
class TDetailLeiste;
class TStrukturFeld;
struct TBelegFeld;
}

class TfmKoreFormelVariable : public TFormBase {
    Q_OBJECT
public:
    explicit TfmKoreFormelVariable(QWidget* owner = nullptr);
    ~TfmKoreFormelVariable() override;

    // Loads a variable (0: a new one of the formula, its period the formula's month; a formula
    // not yet stored names its month and year).
    void Laden(int32_t formelID, int32_t id, int monat = 0, int jahr = 0);
    void nbOkClick();
    // The name without the characters the formula language cannot take, and without blanks.
    static QString NameBereinigen(const QString& name);

    // Called before the variable is written: answers the id of the formula it belongs to, which
    // the formula window stores first when it has not yet done so.
    std::function<int32_t()> OnParentSave;

    int32_t FormelID = 0, VariableID = 0;
    TMkEdit* edVariablenname = nullptr;
    TMkDateEdit *edVonDatum = nullptr, *edBiSDatum = nullptr;
    TMkSpeedEdit* edKoart = nullptr;
    CostTools::TStrukturFeld* stKoart = nullptr;
    QCheckBox* cbBasisgliederung = nullptr;
    QPushButton *nbOk = nullptr, *nbCancel = nullptr;
};

class TfmKoreFormelD : public TFormBase {
    Q_OBJECT
public:
    explicit TfmKoreFormelD(QWidget* owner = nullptr);
    ~TfmKoreFormelD() override;

    // Loads a formula (0: a new one, dated in aktMonat/aktJahr when given, else after the last
    // formula of the open fiscal year).
    void Laden(int32_t id, bool nurAnsehen = false, int aktMonat = 0, int aktJahr = 0);
    // A new formula with the fields of formula vorbild; written, it takes that formula's
    // variables along.
    void LadenAlsVorbild(int32_t vorbild);
    // Checks and writes the formula; answers its id.
    // Without schreiben only the fields are checked.
    int32_t Speichern(bool pruefen = true, bool schreiben = true);
    void nbOkClick();
    void FormelBearbeiten();
    void VariableNeu();
    void VariableAendern();
    void VariableLoeschen();
    void VariablenZeigen();
    void DebugClick();

    int32_t FormelID = 0;
    bool NurAnsehen = false;
    // The formula whose variables a model copy takes along when it is first written (0 when not
    // a model copy).
    int32_t VorbildID = 0;
    QString Formel;
    TMkEdit *edBezeichnung = nullptr, *edMonat = nullptr, *edJahr = nullptr, *edKoartTyp = nullptr, *edFormel = nullptr;
    TMkSpeedEdit *edZielKostenart = nullptr, *edProfitcenter = nullptr, *edKostenstelle = nullptr, *edKostentraeger = nullptr,
                 *edUmbuchungsKst = nullptr;
    CostTools::TStrukturFeld *stProfit = nullptr, *stKst = nullptr, *stKtr = nullptr;
    std::unique_ptr<CostTools::TBelegFeld> Beleg;
    QToolButton* btFormel = nullptr;
    QCheckBox* cbMitDirektWaelzen = nullptr;
    QPlainTextEdit* edBuchungstext = nullptr;
    QTableWidget* lvVariablen = nullptr;
    QLabel* lbBelegdatumssperre = nullptr;
    QPushButton *nbNeu = nullptr, *nbAendern = nullptr, *nbLoeschen = nullptr, *nbOk = nullptr, *nbCancel = nullptr;
    QAction* miDebug = nullptr;
    // Steps through the list the formula was opened from, deletes it, its attributes.
    CostTools::TDetailLeiste* Leiste = nullptr;

private:
    void monatVerlassen();
    void kostentraegerFreigeben();
    int32_t formelFuerVariable();
    void sperreZeigen();
    // A model copy is written before its variables or expression are worked on; answers the
    // formula whose variables the form shows.
    int32_t vorbildSpeichern();
    int32_t variablenFormel() const { return FormelID != 0 ? FormelID : VorbildID; }
    int FOrigMonat = 0, FOrigJahr = 0;
};

class TfmKoreFormelB : public TFormBase {
    Q_OBJECT
public:
    explicit TfmKoreFormelB(QWidget* owner = nullptr);
    static TfmKoreFormelB* Zeigen();
    static TfmKoreFormelB* Offen();

    void RefreshData();
    void New();
    void Change();
    void DoDelete();
    // A new formula made from the selected one, with its variables.
    void DoModel();
    // Swaps the sort numbers of the selected formula and its neighbour in the same month.
    void Verschieben(bool nachOben);
    int32_t AktuelleID() const;

    QTableWidget* lvData = nullptr;
    QCheckBox* cbAlleAnzeigen = nullptr;
    QPushButton *nbNeu = nullptr, *nbAendern = nullptr, *nbVorbild = nullptr, *nbLoeschen = nullptr;
    QAction *miVorbild = nullptr, *miNachOben = nullptr, *miNachUnten = nullptr;

    bool FormShortCut(QKeyEvent* key) override;

protected:
    // A change of the current fiscal year is let through and then shows that year's formulas.
    bool event(QEvent* e) override;

private:
    // Month and year of the formula saved last from this list (0 before any).
    int fAktMonat = 0, fAktJahr = 0;
    void zeigen(TfmKoreFormelD& d);
};

namespace CostTools {

void FormelBefehleInstallieren();
void FormelBefehleEntfernen();

} // namespace CostTools
