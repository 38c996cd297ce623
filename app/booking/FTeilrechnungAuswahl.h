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
