#pragma once
// The general-ledger accounts as a list to choose from: the lookup of every account field that
// names a ledger account by its number, and the list the main menu opens to maintain them.

#include "datamodel/forms/FBGeloeschtB.h"

#include <functional>

class QAction;
class TKonto;

class TSachkonto;

// The text of a derived column of the list (1 kind, 3 VAT kind, 4 rate, 5 delivery type, 6 input
// tax, 7 cost accounting); the VAT columns stay empty for an account that is not taxable.
QString SachkontoSpalte(const TSachkonto& s, int spalte);

class TfmSachkontoB : public TFormBaseGeloeschtB {
    Q_OBJECT
public:
    explicit TfmSachkontoB(QWidget* owner = nullptr);
    // The account detail (installed at start).
    static TFormClass& DetailKlasse();
    TFormClass GetDetailClass() override { return DetailKlasse(); }
    int ShowDetail(TDetailMode mode) override;
    void InitFormState() override;
    // Creates a ledger account from the account search: its number, empty when cancelled.
    static std::function<QString(QWidget* bei)>& NeuQuick();

    QAction *miOPZusammenfuehren = nullptr, *miVerwaisteOP = nullptr, *miOPZusRueckgaengig = nullptr, *miGleicherBetrag = nullptr, *miKontobewegungen = nullptr,
            *miWortsuche = nullptr, *miOPNummern = nullptr;
    // The movements of an account (the journal's list of them, installed at start).
    static std::function<void(TKonto& konto, TfmSachkontoB* liste)>& Kontobewegungen();
    // Lists only accounts whose opening balance may be entered by hand (the opening-balance lookup).
    bool NurEBVortragKonten() const { return fNurEBVortragKonten; }
    void SetNurEBVortragKonten(bool value);
    // The merge of the account's open items (the open-item windows', installed at start).
    static std::function<void(TKonto& konto, TfmSachkontoB* liste)>& OPZusammenfuehren();
    // The date question before open items are renumbered (the open-item windows' merge warning,
    // installed at start); false when cancelled.
    static std::function<bool(TDateTime& datum)>& OPNummernDatum();

private:
    void miOPZusammenfuehrenClick();
    void miGleicherBetragClick();
    void miVerwaisteOPClick();
    void miOPZusRueckgaengigClick();
    void miKontobewegungenClick();
    void miWortsucheClick();
    void miOPNummernClick();
    // The selected account's TKonto, none without a valid selection.
    TKonto* gewaehltesKonto();
    bool fNurEBVortragKonten = false;
};
