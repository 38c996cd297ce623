#pragma once
// The choice of the down-payment invoices to reverse into a final invoice: one checked row per
// candidate of the window's own manager.

#include "app/booking/TeilrechnungsMgr.h"

#include "base/forms/FBaseDetail.h"

#include <memory>

class QAction;
class QMenu;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class TCVirtualStringTree;

// The offer after a voucher of an invoicing document type is posted: for the first line's personal
// side (credit, then debit) whose only open-item movement makes a final invoice of a project, the
// down-payment invoices found are shown and reversed on OK.
void TeilrechnungenAnbieten(TJournalHeader& jh);

class TfmTeilrechnungAuswahl : public TFormBaseDetail {
    Q_OBJECT
public:
    explicit TfmTeilrechnungAuswahl(QWidget* owner = nullptr);
    ~TfmTeilrechnungAuswahl() override;

    TTeilrechnungsMgr* mgr() const { return fMgr.get(); }

    void Load() override;
    void OkClick();
    void AbbrechenClick();

    enum Spalte { spNummer, spArt, spDatum, spBetrag, spOffen, spText, spAnzahl };

    TCVirtualStringTree* vtTeilrechnungen;
    QStandardItemModel* fModel;
    QPushButton* btOk;
    QPushButton* btAbbrechen;
    QMenu* pmTeilrechnung;
    QAction* miOk;
    QAction* miAbbrechen;

private:
    void knotenGeaendert(QStandardItem* item);

    std::unique_ptr<TTeilrechnungsMgr> fMgr;
    bool fFuellt = false;
};
