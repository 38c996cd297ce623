#pragma once
// The collective G/L account on which a customer or vendor account is posted in parallel, per
// fiscal year: the list of the years with their collective account, and the form that changes it
// for one year. The change itself runs after the saving transaction as a task of its own, which
// re-points the year balances and the collective-account twins of that year's movements.

#include "base/controls/FCustBrowse.h"
#include "base/controls/FCustDetail.h"

#include <memory>

class QLineEdit;
class TKonto;
class TKontoselector;
class TMkSpeedEdit;

class TfmPersonenEBKontoD : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TfmPersonenEBKontoD(QWidget* owner = nullptr);
    ~TfmPersonenEBKontoD() override;

    TKonto* FuerKonto() const { return fFuerKonto.get(); }
    // Takes a copy of the personal account; none frees it.
    void SetFuerKonto(TKonto* konto);

    void Validate() override;
    void Save() override;

    QLineEdit* edBuchungsjahr = nullptr;
    QLineEdit* edKonto = nullptr;
    TMkSpeedEdit* edPersSamKonto = nullptr;
    QLineEdit* edPersSamBezeichnung = nullptr;
    TKontoselector* ksPersSam = nullptr;

private:
    void nachLesen();
    std::unique_ptr<TKonto> fFuerKonto;
    // The collective account of the year as read (its G/L account's ID, 0: none).
    int32_t firstPersSam = 0;
};

class TfmPersonenEBKontoB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmPersonenEBKontoB(QWidget* owner = nullptr);
    ~TfmPersonenEBKontoB() override;

    TKonto* FuerKonto() const { return fFuerKonto.get(); }
    void SetFuerKonto(TKonto* konto);

    TFormClass GetDetailClass() override { return TFormClass::Of<TfmPersonenEBKontoD>(); }
    void SetupDetailForm() override;
    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;
    void FormAdjustButtons(QObject* sender) override;

private:
    std::unique_ptr<TKonto> fFuerKonto;
};

// The task queued by the form: parameters are the personal account's ID, the fiscal year's ID and
// the new collective G/L account's ID. Runs in one transaction of its own.
void PersonensammelkontenNeuZuordnen(const QStringList& params);
// Registers the task with the after-transaction manager.
void PersonensammelkontenInstallieren();
// The address form's "Sammelkonten" for one personal account.
void PersonensammelkontenZeigen(QWidget* owner, TKonto* konto);
