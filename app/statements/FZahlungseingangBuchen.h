#pragma once
// The working window of the statement automation: every turnover of the chosen statements with
// the booking the matching proposes and its state; the user releases or rejects them, and
// "&Buchen" posts the accepted ones in one run and keeps the rest stored.

#include "app/statements/ZahlungseingangMgr.h"

#include "base/forms/FBaseDetail.h"

#include <QtCore/QPointer>

#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class TfmZahlungseingangBuchen : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmZahlungseingangBuchen(QWidget* owner = nullptr);
    ~TfmZahlungseingangBuchen() override;

    void SLastFilterMode(int mode) { FLastFilterMode = mode; }
    TZahlungseingangMgr& mgr();

    void Validate() override;
    void Save() override;
    void DoOk() override;
    void DoCancel() override;
    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;
    void FormClose(TCloseAction& action) override;

    // Binds the rows again to the turnovers and recomputes the footer.
    void RefreshList();
    // The turnover a row shows.
    TFibuUmsatz* Umsatz(int zeile) const;
    // After each open-item search: the items that split instructions name but the books lack
    // become new items of the turnovers' lines.
    void neueOPsDerAnweisungen();

    QTreeWidget* vtResult;
    QPushButton* nbUserOK;
    QPushButton* nbUserNotOK;
    QPushButton* nbBuchen;
    QPushButton* nbCancel;
    QPushButton* nbReUpdateUmsatz;
    QCheckBox* cbBuchenNichtAnzeigen;
    QMenu* pmResult;
    QAction* miVorlagebetrag;
    QAction* miFreigeben;
    QAction* miNichtBuchen;
    QAction* miLoeschen;
    QAction* miUnbearbeitet;
    QAction* miBuchungserfassung;
    QAction* miDrucken;
    QAction* miBearbeiten;
    QAction* miAufteilen;
    QAction* miOK;
    QAction* miAbbrechen;
    // The footer: rows "Bankauszug:", "Freigabe:", "Differenz:"; columns old balance, credit,
    // debit, total, new balance.
    QLabel* lbSumme[3][5];

protected:
    bool PrivateMessage(TPrivateMessage* msg) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void zeileFuellen(QTreeWidgetItem* z, int zeile);
    static QString spaltenText(const TFibuUmsatz& u, int spalte);
    void sortieren(int spalte);
    void summenBerechnen();
    std::vector<TFibuUmsatz*> markierte() const;
    void freigeben();
    void nichtBuchen();
    void neuSuchen();
    // Each selected turnover posted through the booking entry; a saved one is posted by hand.
    void mitBuchungserfassungVerbuchen();
    // Turnovers posted by hand whose stored record does not say so yet are stored.
    void vonHandGebuchteSpeichern();
    // After the start-up search: the open-item settlement of every assignment that needs one.
    void manuellerOPAusgleich();

    std::unique_ptr<TZahlungseingangMgr> fMgr;
    bool hasCanceled = false;
    bool overrideCancel = false;
    int FLastFilterMode = 1;
    int fSortSpalte = -1;
    bool fAbsteigend = false;
};

// The open booking window, while there is one.
extern QPointer<TfmZahlungseingangBuchen> fmZahlungseingangBuchen;

// The status picture of the booking window's list (index 0 to 16).
QPixmap ZahlungseingangStatusBild(int index);
int ZahlungseingangStatusBildIndex(TFibuUmsatzStatus s);
