#pragma once
// The mass-sending settings of customers or vendors: the tree of the list-level output settings
// (per list and per output medium) with the frame that edits the chosen one, the general option
// of the letterhead, and the editors of the mass-sending texts.

#include "app/messenger/MassMessengerAusgabe.h"

#include "base/forms/FBaseDetail.h"

#include <QtCore/QHash>

class QCheckBox;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TfrmAusgabe;

class TfmAusgabeTree : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmAusgabeTree(QWidget* owner = nullptr);
    ~TfmAusgabeTree() override;

    void SetFuerKunden(bool kunden);
    void SetFocusListenID(int16_t id) { fFocusListenID = id; }

    // Loads (and stores once) the list-level settings and fills the tree.
    void DoLoad() override;
    void DoSave() override;
    void DoOk() override;
    void DoCancel() override;

    // The dunning-text editor of the given text number (dunning type with code 1).
    static void ShowMassenversandTexte(int textNummer);

    QTabWidget* pcSeiten;
    QTreeWidget* tvAusgabe;
    TfrmAusgabe* frmAusgabeDetail;
    QCheckBox* cbBriefkopfLinks;
    QPushButton* nbOk;
    QPushButton* nbCancel;

private:
    void knotenGewaehlt(QTreeWidgetItem* item);
    void texteAendern();
    void briefkopfLinksGeklickt();
    bool geaendert();
    // Writes the frame back into the setting shown when the user changed it.
    void zurueckschreiben();
    TMMAusgabe* knoten(QTreeWidgetItem* item) const;
    QString titel() const;

    TMMAusgabeMgr FMgr;
    TMMAusgabe* FAktuelleAusgabe = nullptr;
    // The shown setting as the frame writes it back untouched: what counts as no change.
    std::unique_ptr<TAusgabe> fBasis;
    bool fGeaendert = false;
    bool FFuerKunden = true;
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
