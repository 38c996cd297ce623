#pragma once
// The dialog that attaches a file to a ticket of a customer: the ticket list of the account,
// buttons for the related accounts of the same customer, and the file line.

#include "base/forms/FBaseDetail.h"

class QAction;
class QLineEdit;
class QPushButton;
class TfrmOTRSBrowser;

class TfmOTRSB : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmOTRSB(QWidget* owner = nullptr);
    ~TfmOTRSB() override;

    void Create() override;

    // Opens the dialog for the customer of the account with the subject and file proposed.
    static void SendFileToOTRS(const QString& ktonr, const QString& subject, const QString& fileName);

    // A related account: ignored when empty or the shown one; the first one shows the panel.
    void AlternativeHinzufuegen(const QString& ktonr);
    void nbAltClick(int k);
    void nbAddClick();

    QString FDateiBezeichnung;
    QStringList FAltList;
    TfrmOTRSBrowser* frmOTRSBrowser = nullptr;
    QWidget* pnAlternativ = nullptr;
    QPushButton* nbAlt[5] = {};
    QLineEdit* edFileName = nullptr;
    QPushButton* nbDatei = nullptr;
    QPushButton* nbAdd = nullptr;
    QAction* miCLose = nullptr;

    // The dealer's account of the customer's in-house administration record; unset: none.
    static std::function<QString(const QString& ktonr)> HaendlerKtonr;
};
