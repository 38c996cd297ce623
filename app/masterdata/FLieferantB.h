#pragma once
// The client's vendors: the deleted-flag list of the vendor records with their addresses, from
// which the user reaches a vendor's open items, its account movements and the word search.

#include "datamodel/forms/FBGeloeschtB.h"

#include <QtCore/QPointer>

#include <functional>

class TBaseKonto;

// The deletion question of a customer's or vendor's list names an account with bookings and what
// the deletion does to it: it is only flagged deleted, its bookings and open items stay, and the
// list still shows it under "Gelöschte anzeigen". Other accounts keep the plain question.
QString PersonenkontoLoeschText(const TBaseKonto* konto, const QString& idText);

class TfmLieferantB : public TFormBaseGeloeschtB {
    Q_OBJECT
public:
    explicit TfmLieferantB(QWidget* owner = nullptr);

    // The windows of other subsystems the list opens; unset while they are missing.
    struct THooks {
        TFormClass adresseDetail;                     // the address dialog, with its vendor part
        std::function<void(QWidget* detail)> vendorPart; // switches the dialog's vendor part on
        std::function<void(const TBaseKonto& konto)> opBearbeiten;
        std::function<void(const TBaseKonto& konto, TfmLieferantB* liste)> kontobewegungen;
        // The vendor record of an address dialog (none, or one without address, while it holds none).
        std::function<TRecord*(QWidget* detail)> lieferantDesDialogs;
    };
    static THooks& Hooks();

    TFormClass GetDetailClass() override;
    int ShowDetail(TDetailMode mode) override;
    void SetupDetailForm() override;
    void IndexName(int keyNo, QString& name, bool& skip, bool& isDefault) override;
    void Delete() override;
    QString DeleteMessage() override;
    void FormShow() override;
    TRecord* GetAlignDataRec() override;
    void SetIndex(int indexNo) override;

    void miOPBearbeitenClick();
    void miKontobewegungenClick();
    void sbAdresssucheClick();

    QAction* miOPBearbeiten = nullptr;
    QAction* miKontobewegungen = nullptr;
    QAction* miWortsuche = nullptr;

protected:
    bool PrivateMessage(TPrivateMessage* msg) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool konto(TBaseKonto& k);
    QPointer<QLineEdit> fFindHooked;
};
