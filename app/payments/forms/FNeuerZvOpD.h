#pragma once
// "Neue Zahlungsvorschlagszeile": account, currency and document type of an on-account payment
// that the proposal editor adds to its run. OK hands them to the open-item editor, which stores
// the new item with its proposal movements; the item and their group number are handed back.

#include "datamodel/layouts/DMandantBase.h"

#include "base/forms/FBaseDetail.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TBaseBelegart;
class TKontoselector;
class TMkSpeedEdit;
class TOPHeader;
class TWaehrung;

class TfmNeuerZvOpD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmNeuerZvOpD(QWidget* owner = nullptr);
    ~TfmNeuerZvOpD() override;

    // The run's mode: vendors are paid in payment mode, customers otherwise.
    void SzMode(TZVModus modus);
    TZVModus zMode() const { return fzMode; }
    // The open item created (owned by the dialog) and the group number of its movements.
    TOPHeader* neuerOP() const { return fNeuerOP.get(); }
    int32_t findIt() const { return fFindIt; }

    void FormShow() override;
    void FormClose(TCloseAction& action) override;
    void Save() override;

    TMkSpeedEdit *edKonto, *edWeh, *edBelegart;
    QLineEdit *edKontoBez, *edWehBez, *edBelegartBez;
    QCheckBox* cbNeueZeile;
    QPushButton *nbOK, *nbCancel;

private:
    // The currency by its code (a number other than 0) or its name; the name shown beside it.
    void waehrungAufloesen();
    void belegartAufloesen();
    TWaehrung* waehrung() const;
    TBaseBelegart* belegart() const;
    void ok();

    TZVModus fzMode = zvZahlung;
    TKontoselector* fKonto = nullptr;
    std::unique_ptr<TOPHeader> fNeuerOP;
    int32_t fFindIt = 0;
    bool fAbbruch = false;
};
