#pragma once
// Goods groups: the general-ledger accounts on which a group's revenue or expense is booked for
// customers and vendors (domestic, EU, third country); lists for both partner kinds or one.

#include "app/masterdata/FBaseStamm.h"

#include <array>

class QMenu;
class TKontoselector;
class TMkCheckBox;
class TMkEdit;
class TMkNumericEdit;
class TMkSpeedEdit;
class TWarengruppe;

class TfmWarengruppeD : public TFormBaseGeloeschtCodeD {
    Q_OBJECT
public:
    explicit TfmWarengruppeD(QWidget* owner = nullptr);

    // The account kind of the list that opened the detail (0 customers, 1 vendors, 2 both).
    int Kontoart = 2;
    TWarengruppe* FormWarengruppe() const;
    void Validate() override;

    TMkNumericEdit* edCode = nullptr;
    TMkEdit* edBezeichnung = nullptr;
    TMkCheckBox* cbFuerKunden = nullptr;
    TMkCheckBox* cbFuerLieferanten = nullptr;
    TMkCheckBox* cbWareneingangsbuch = nullptr;
    // Domestic, EU, third country: customers first, then vendors.
    std::array<TMkSpeedEdit*, 6> edKonto {};
    std::array<TKontoselector*, 6> FKs {};
    QAction* miAusgabenKunden = nullptr;
    QAction* miEinnahmenLieferanten = nullptr;

protected:
    void CodeVorschlagen() override;

private:
    void nachInit(QObject*);
    void nachRefresh(QObject*);
    void freigeben();
    void kontenSchreiben();
};

class TfmWarengruppeB : public TFormBaseGeloeschtB {
    Q_OBJECT
public:
    explicit TfmWarengruppeB(QWidget* owner = nullptr);

    TFormClass GetDetailClass() override { return TFormClass::Of<TfmWarengruppeD>(); }
    virtual int GetKontoart() const { return 2; }
    void IndexInfo(int keyNo, int& startSeg, TKeyBuffer& keyBuffer) override;
    int ShowModalEx(const QRect& rect, bool byKey, bool covered) override;
    void SetupDetailForm() override;
    void Delete() override;

protected:
    void schluesselFilter(int keyNo);
};

class TfmWarengruppeKUB : public TfmWarengruppeB {
    Q_OBJECT
public:
    explicit TfmWarengruppeKUB(QWidget* owner = nullptr);
    int GetKontoart() const override { return 0; }
};

class TfmWarengruppeLIB : public TfmWarengruppeB {
    Q_OBJECT
public:
    explicit TfmWarengruppeLIB(QWidget* owner = nullptr);
    int GetKontoart() const override { return 1; }
};

// The type-ahead of a partner kind's list: the group of that code when it is for the kind, else a
// key that finds nothing.
void WarengruppeSpeedSelectKey(int kontoart, const QString& text, int8_t& keyNo, TKeyBuffer& key);
// The goods-group field of other forms: typed as the group's number (of a group for that partner
// kind), chosen from that kind's list, the group's name beside it.
TStammVerweis::TDef WarengruppeVerweis(int kontoart);
