#pragma once
// The transfer of an asset to another G/L account: the dialog that asks for the fiscal year from
// which the asset moves and for the new account, and the list of the accounts an asset may be on.

#include "app/masterdata/FSachkontoB.h"

#include "base/forms/FBaseDetail.h"
#include "base/records/SSMkAcc.h"

#include <memory>

class QLabel;
class QPushButton;
class TAfaManager;
class TBaseBuchungsjahr;
class TBuchungsjahr;
class TMkSpeedEdit;

// The key a list over the G/L accounts opens at for a typed number: that account when it is an
// asset account, else the start of the account numbers.
void AfaSachkontoKey(const QString& nr, int8_t& keyNo, TKeyBuffer& keyBuffer);

// The G/L accounts an asset may be kept on.
class TfmAFASachkontoB : public TfmSachkontoB {
    Q_OBJECT
public:
    explicit TfmAFASachkontoB(QWidget* owner = nullptr);
};

class TfmAfaUmbuchenBuchungsjahr : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmAfaUmbuchenBuchungsjahr(QWidget* owner = nullptr);
    ~TfmAfaUmbuchenBuchungsjahr() override;

    void FormShow() override;

    // The asset's manager; set by the opener, not owned.
    TAfaManager* AfaManager = nullptr;
    // What the user chose; none while nothing is chosen.
    TBuchungsjahr* Buchungsjahr() const { return fBuchungsjahr.get(); }
    TSachkonto* Sachkonto() const { return fSachkonto.get(); }

    // A fiscal year the asset may move in: its main category has a year with the same end, and no
    // additional investment was acquired after that end.
    bool JahrErlaubt(const TBaseBuchungsjahr& bj) const;

    TMkSpeedEdit *edBuchungsjahr = nullptr, *edSachkonto = nullptr;
    QLabel* lbSachkontoBezeichnung = nullptr;
    QPushButton *nbOK = nullptr, *nbCancel = nullptr;

private:
    // The end of the year the year edit starts at: the chosen one, else the asset's year in the
    // client's current fiscal year, else its first year.
    TDateTime startBis() const;
    void sachkontoUebernehmen();

    std::unique_ptr<TBuchungsjahr> fBuchungsjahr;
    std::unique_ptr<TSachkonto> fSachkonto;
};
