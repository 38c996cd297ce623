#pragma once
// "OP-Auswahl": the proposal editor's choice of single open items of the other partner kind
// (customers' items in a payment run): the accounts of the kind with their balance, the open
// items of the selected account; the marked items, or the selected one, are handed back.

#include "datamodel/layouts/DMandantBase.h"

#include "base/forms/FBaseDetail.h"

#include <QtCore/QHash>

#include <vector>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class TKonto;
class TKontoselector;
class TMkSpeedEdit;

class TfmOPAuswahl : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmOPAuswahl(QWidget* owner = nullptr);
    void FormShow() override;

    // 0 customer accounts, 1 vendor accounts.
    void SKontoArt(int art);
    // The marked items, or the selected one without marks, in the list's order.
    std::vector<int32_t> Auswahl() const;

    QTreeWidget *lvMaster, *lvOPHeader;
    QCheckBox *cbNurSaldo, *cbNurNegativSaldo;
    TMkSpeedEdit* edKontoSuche;
    QPushButton *nbOK, *nbCancel;

private:
    TKontoart kontoart() const { return FKontoArt == 1 ? kaLieferantenkonto : kaKundenkonto; }
    // The account's last balance in home currency, read once per account number.
    Currency saldo(TKonto& konto);
    void kontenFuellen();
    void postenFuellen();
    void kontoSuchen(const QString& text);
    void ok();

    TKontoselector* fSuche = nullptr;
    int FKontoArt = 0;
    int lvAntirekurs = 0;
    int antirekurs = 0;
    QHash<QString, Currency> sc;
};
