#pragma once
// The general-ledger accounts as a list to choose from: the lookup of every account field that
// names a ledger account by its number. Maintaining the accounts is the address subsystem's.

#include "datamodel/forms/FBGeloeschtB.h"

class TfmSachkontoB : public TFormBaseGeloeschtB {
    Q_OBJECT
public:
    explicit TfmSachkontoB(QWidget* owner = nullptr);
    // The account detail of the address subsystem; none while it is missing.
    static TFormClass& DetailKlasse();
    TFormClass GetDetailClass() override { return DetailKlasse(); }
    int ShowDetail(TDetailMode mode) override;
};
