#pragma once
// The data selection of classic balance-sheet and P&L prints: which value columns (balances and
// budgets of the previous, current and next year, monthly and opening values) a print form
// shows. The selection is kept in the form's own pipeline manager, so each form has its own.

#include "base/forms/FBase.h"

#include <memory>

class QCheckBox;
class QPushButton;
class TFormular;
class TPipelineMgr;

// The eight switches as the structure print reads them.
struct TGuvBilanzDatenauswahl {
    bool DruckenBudgetVJ = true;
    bool DruckenBudgetLJ = true;
    bool DruckenBudgetNJ = true;
    bool DruckenSaldoVJ = true;
    bool DruckenSaldoLJ = true;
    bool DruckenSaldoNJ = true;
    bool DruckenMonatswerte = false;
    bool DruckenAnfangswerte = false;
};

class TfmGuvBilanzDatenauswahl : public TFormBase {
    Q_OBJECT
public:
    static constexpr const char* ProfilName = "GuvBilanzDatenauswahl";

    explicit TfmGuvBilanzDatenauswahl(QWidget* owner = nullptr);
    ~TfmGuvBilanzDatenauswahl() override;

    // Keeps a copy of the form; none clears it.
    void SetFormular(TFormular* form);
    // Without a form the selection is read from and written to this manager (not owned).
    void SetPManager(TPipelineMgr* mgr) { fPManager = mgr; }
    void LoadPropcoll();
    // With a form its body is written back to the database.
    void SavePropcoll();
    // The selection can be seen but not changed.
    void DisableAll();
    TGuvBilanzDatenauswahl Auswahl() const;

    QCheckBox* cbSaldoVJ;
    QCheckBox* cbSaldoLJ;
    QCheckBox* cbSaldoNJ;
    QCheckBox* cbBudgetVJ;
    QCheckBox* cbBudgetLJ;
    QCheckBox* cbBudgetNJ;
    QCheckBox* cbMonatswerte;
    QCheckBox* cbAnfangswerte;
    QPushButton* nbOk;
    QPushButton* nbCancel;

private:
    // The property collector's stream: one "name.Checked=0|1" line per check box under the
    // profile's section.
    QString ZustaendeSchreiben() const;
    void ZustaendeLesen(const QString& text);
    std::vector<QCheckBox*> Kaestchen() const;

    std::unique_ptr<TFormular> fFormular;
    TPipelineMgr* fPManager = nullptr;
};

// The selection stored in a form, without showing the dialog; the defaults for a form that
// has none.
TGuvBilanzDatenauswahl GuvBilanzDatenauswahlLesen(TFormular* form);
// The same from a form already loaded.
TGuvBilanzDatenauswahl GuvBilanzDatenauswahlLesen(TPipelineMgr& mgr);
// Opens the dialog for a print form: the program's standard forms show their selection only
// (unless standardAendern); OK stores a changed selection in the form. True on OK.
bool GuvBilanzDatenauswahlBearbeiten(TFormular& form, bool standardAendern = false);
