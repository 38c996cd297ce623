#pragma once
// The conversion of a client that kept its profit centres in the first characters of every
// cost-centre code: each distinct prefix becomes a profit centre, each distinct rest one cost
// centre, and every record that named an old cost centre names the new one with its profit
// centre. Every code is checked before anything changes, the user is asked naming the client,
// and the whole conversion runs in one transaction, so a failure leaves the client as it was.

#include "base/forms/FBase.h"

class QPushButton;
class TMkEdit;

class TConvertKstToProfitcenterMgr {
public:
    int AnzahlStellen() const { return FAnzahlStellen; }
    void SetAnzahlStellen(int n) { FAnzahlStellen = n; }
    // Refuses a count of 0 or less and any cost-centre code not longer than it.
    void Pruefen() const;
    void Start();

private:
    int FAnzahlStellen = 0;
};

class TfmConvertKstToProfitcenter : public TFormBase {
    Q_OBJECT
public:
    explicit TfmConvertKstToProfitcenter(QWidget* owner = nullptr);
    void nbOkClick();

    TMkEdit* edAnzahlStellen = nullptr;
    QPushButton *nbOk = nullptr, *nbCancel = nullptr;

private:
    TConvertKstToProfitcenterMgr FMgr;
};

namespace CostTools {

void ProfitcenterUmwandlungInstallieren();
void ProfitcenterUmwandlungEntfernen();

} // namespace CostTools
