#pragma once
// The mass-sending settings of customers or vendors: the tree of the list-level output settings
// (per list and per output medium) with the frame that edits the chosen one, the general option
// of the letterhead, and the editors of the mass-sending texts.

#include "app/messenger/MassMessengerAusgabe.h"

#include "base/forms/FBaseDetail.h"

#include <QtCore/QHash>

#include <functional>

class QCheckBox;
class QComboBox;
class QAction;
class QLabel;
class QMenu;
class QLineEdit;
class QPushButton;
class QTimer;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmAusgabe;
class TBaseKonto;
class TPropCollector;

class TfmAusgabeTree : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmAusgabeTree(QWidget* owner = nullptr);
    ~TfmAusgabeTree() override;

    void SetFuerKunden(bool kunden);
    void SetFocusListenID(int16_t id) { fFocusListenID = id; }
    // Only the recipients of this account's address (none: all of the side).
    void SetFuerKonto(const TBaseKonto* konto);
    const TBaseKonto* FuerKonto() const { return FFuerKonto.get(); }

    // Loads (and stores once) the list-level settings and fills the tree.
    void DoLoad() override;
    // The state (the recipients' column widths) is kept apart for customers and vendors.
    QString GetFormStateKey() override;
    void DoSave() override;
    void DoOk() override;
    void DoCancel() override;

    // The dunning-text editor of the given text number (dunning type with code 1).
    static void ShowMassenversandTexte(int textNummer);

    QTabWidget* pcSeiten;
    QTreeWidget* tvAusgabe;
    TfrmAusgabe* frmAusgabeDetail;
    QCheckBox* cbBriefkopfLinks;
    // The recipients page.
    QComboBox* cbListe;
    // The filters of the recipients page, hidden for one account.
    QWidget* pnFilter;
    QCheckBox* cbAdresse;
    QCheckBox* cbAnsprechpartner;
    QLineEdit* edTextteil;
    QCheckBox* cbGeloescht;
    QLineEdit* edAbteilung;
    QCheckBox* cbEMailFilter;
    QComboBox* cbEMailWahl;
    QCheckBox* cbFaxFilter;
    QComboBox* cbFaxWahl;
    QComboBox* cbMediumFilter;
    QLabel* lbLampe;
    QLabel* lbAdressenAngezeigt;
    QLabel* lbAnsprechpartnerAngezeigt;
    QLabel* lbAusgewaehlt;
    QTreeWidget* lvEmpfaenger;
    QComboBox* cbAusgabemedium;
    QComboBox* cbFormular;
    QCheckBox* cbAnsprechpartnerAktiv;
    QPushButton* nbDetails;
    QTimer* tmFilter;
    QPushButton* nbOk;
    QPushButton* nbCancel;
    // The pop-up menu: "&OK" (F12) and "&Schließen" (Esc).
    QMenu* pmMenu;
    QAction* miOk;
    QAction* miSchliessen;

private:
    void knotenGewaehlt(QTreeWidgetItem* item);
    void texteAendern();
    void briefkopfLinksGeklickt();
    bool geaendert();
    // Writes the frame back into the setting shown when the user changed it.
    void zurueckschreiben();
    TMMAusgabe* knoten(QTreeWidgetItem* item) const;
    QString titel() const;
    void empfaengerSeite();
    void filtern();
    void kopfGeklickt(int spalte);
    bool zeigen(TMMAusgabeEmpfaenger& e, const QString& text);
    void zeileFuellen(QTreeWidgetItem* item);
    void auswahlGeaendert();
    void mediumGewaehlt();
    void formularGewaehlt();
    void ansprechpartnerAktivGeklickt();
    void formulareLaden();
    // Fills the box with the selection's common value, or "Diverse" when the values differ.
    void gemeinsamZeigen(QComboBox* box, const QSet<int32_t>& werte);
    void details();
    // The address form of the one selected recipient, which is read again after it was saved.
    void adresseOeffnen();
    // The recipients' filter state kept for the next opening (not in the one-account window).
    TPropCollector filterProfil();
    bool fFilterProfilGeladen = false;
    bool fZustandGelesen = false;
    int16_t gewaehlteListe() const;
    TMMAusgabeEmpfaenger* empfaenger(QTreeWidgetItem* item) const;

    TMMAusgabeMgr FMgr;
    TMMAusgabe* FAktuelleAusgabe = nullptr;
    // The shown setting as the frame writes it back untouched: what counts as no change.
    std::unique_ptr<TAusgabe> fBasis;
    bool fGeaendert = false;
    bool fEmpfaengerGeladen = false;
    bool fAntirekurs = false;
    qint64 fVollTextNextUpdate = 0;
    int fSortSpalte = -1;
    bool fSortAbsteigend = false;
    bool FFuerKunden = true;
    std::unique_ptr<TBaseKonto> FFuerKonto;
    int16_t fFocusListenID = 0;
};

// "Texte für Rechnungen:" and the other texts of invoice-like lists.
class TfmRechnungstexteD : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmRechnungstexteD(QWidget* owner = nullptr);
    void DoLoad() override { }
    void DoSave() override { }
    QPushButton* nbSchliessen;
    QList<QPushButton*> nbAendern;
};

// Opens the settings window of customers (true) or vendors.
void MassenversandEinstellungen(bool kunden, int16_t listenId = 0);
// The settings of one customer's or vendor's account, below the control that asked for them.
void MassenversandEinstellungenKonto(bool kunden, const TBaseKonto& konto, QWidget* bei);

// Opens the address form for the address; true when it was saved. The program's start installs it.
std::function<bool(int32_t adresseID, QWidget* owner)>& AusgabeAdresseZeigenHook();
