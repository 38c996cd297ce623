#pragma once
// The address list "Adressen" of every address whatever its roles, and the customer list
// "Kunden" of the customer records with their addresses; both open the address dialog.

#include "datamodel/forms/FBGeloeschtB.h"

#include <functional>

class TBaseKonto;

class TfmAdresseB : public TFormBaseGeloeschtB {
    Q_OBJECT
public:
    explicit TfmAdresseB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override;
    // An address another user removed meanwhile goes from the list without an error, a marked
    // one as well: found gone before the removal (DoDelete) or during it (Delete).
    void DoDelete() override;
    void Delete() override;
    // The list starts in its search field.
    void FormShow() override;
};

class TfmKundeB : public TFormBaseGeloeschtB {
    Q_OBJECT
public:
    explicit TfmKundeB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override;
    void SetupDetailForm() override;
    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;
    TRecord* GetAlignDataRec() override;
    QString DeleteMessage() override;

    void FormShow() override;

    void miOPBearbeitenClick();
    // "&Wortsuche": the account search over the customers, started with the find text; the list
    // goes to the customer chosen, in account-number order.
    void miWortsucheClick();
    void miKontobewegungenClick();
    // "KBBelegdatum <> OPBelegdatum" (internal administrators): the open-item movements of the
    // selected customer take the document date of their account movement.
    void miKBBelegdatumClick();
    QAction *miOPBearbeiten = nullptr, *miWortsuche = nullptr, *miKontobewegungen = nullptr, *miKBBelegdatum = nullptr;
    QAction* N4 = nullptr;
    class QToolButton* sbAdresssuche = nullptr;

    // The account movements of a customer or vendor account from a window of it (over ort when
    // shown modally; vorhandene: one already open beside the window is reused); set by the
    // subsystem of the movement list.
    static std::function<void(const TBaseKonto& konto, TFormBase* aufrufer, const QRect& ort, bool vorhandene)>& Kontobewegungen();
};

// Gives every open-item movement of the account's movements whose document date differs from its
// account movement's that date, each with its open item in a transaction of its own; the wait
// window counts the movements by thousands. Answers the number of movements written.
int KundeOPBelegdatumAngleichen(int32_t kontoID);
