#pragma once
// The customers and vendors that belong to the client's group of companies, so that turnover
// with them can be shown apart: one list for the customers ("Konzernkunden Umsatz..."), one for
// the vendors ("Konzernlieferanten Umsatz..."), over the same table, and the detail of an entry.

#include "app/masterdata/FBaseStamm.h"

#include "base/controls/FCustBrowse.h"

#include "datamodel/layouts/DMandantBase.h"

class QLineEdit;
class TKontoselector;
class TMkSpeedEdit;
class TKonzernkontoUmsatz;

class TfmKonzernkontoUmsatzD : public TFormCustomDetail {
    Q_OBJECT
public:
    explicit TfmKonzernkontoUmsatzD(QWidget* owner = nullptr);

    // Customers or vendors: the caption and the accounts the field offers.
    void SetKontoart(TKontoart art);
    TKontoart Kontoart() const { return FKontoart; }

    TMkSpeedEdit* edKonto = nullptr;
    QLineEdit* edKontoBez = nullptr;
    TKontoselector* Kontoselector() const { return FSelector; }

private:
    TKonzernkontoUmsatz* Eintrag() const;
    TKontoselector* FSelector = nullptr;
    TKontoart FKontoart = kaKundenkonto;
};

class TfmKonzernkontoUmsatzB : public TFormCustomBrowse {
    Q_OBJECT
public:
    explicit TfmKonzernkontoUmsatzB(QWidget* owner = nullptr);
    TFormClass GetDetailClass() override { return TFormClass::Of<TfmKonzernkontoUmsatzD>(); }
    void SetupDetailForm() override;
    // The kind of account the list shows.
    virtual TKontoart GetFuerKontoart_Nr() const = 0;

protected:
    // Caption and filter follow the kind; called by the subclasses' constructors.
    void einrichten();
};

class TfmKonzernKundenUmsatzB : public TfmKonzernkontoUmsatzB {
    Q_OBJECT
public:
    explicit TfmKonzernKundenUmsatzB(QWidget* owner = nullptr);
    TKontoart GetFuerKontoart_Nr() const override { return kaKundenkonto; }
};

class TfmKonzernLieferantenUmsatzB : public TfmKonzernkontoUmsatzB {
    Q_OBJECT
public:
    explicit TfmKonzernLieferantenUmsatzB(QWidget* owner = nullptr);
    TKontoart GetFuerKontoart_Nr() const override { return kaLieferantenkonto; }
};
