#pragma once
// Everything the client holds about people and organisations it deals with, for requests under
// the data-protection regulation: addresses, contact persons, sales representatives, banks, tax
// offices and donors, each record an item that answers the same questions whatever its table.
// "Stammdaten > DSGVO..." collects them.

#include <QtCore/QString>

#include <memory>
#include <vector>

class TRecord;
class TAdresse;
class TAnsprechpartner;
class TVertreter;
class TBank;
class TFinanzamt;
class TSpender;

enum TDSGVOItemType { dtAdresse, dtAnsprechpartner, dtVertreter, dtBank, dtFinanzamt, dtSpender };
constexpr int DSGVOItemTypeCount = 6;

class TDSGVOItem {
public:
    TDSGVOItem(std::unique_ptr<TRecord> record, TDSGVOItemType type);
    ~TDSGVOItem();

    TRecord* BaseRecord() const { return FBaseRecord.get(); }
    void SetBaseRecord(std::unique_ptr<TRecord> r) { FBaseRecord = std::move(r); }
    TDSGVOItemType ItemType() const { return FItemType; }
    void SetItemType(TDSGVOItemType t) { FItemType = t; }

    // The record as the class of the item's own type; none for an item of another type.
    TAdresse* GetAdresse() const;
    TAnsprechpartner* GetAnsprechpartner() const;
    TVertreter* GetVertreter() const;
    TBank* GetBank() const;
    TFinanzamt* GetFinanzamt() const;
    TSpender* GetSpender() const;

    // A contact person's addresses joined by single blanks; the others' one address.
    QString GetEMail() const;
    // An address's first name line, a representative's name; empty for banks and tax offices.
    QString GetVorname() const;
    // Not kept apart in any of the tables yet: empty for every type.
    QString GetNachname() const { return QString(); }
    QString GetStrasse() const { return QString(); }
    QString GetNationUndOrt() const { return QString(); }
    QString GetTelefonnummer() const { return QString(); }

private:
    std::unique_ptr<TRecord> FBaseRecord;
    TDSGVOItemType FItemType;
};

using TDSGVOItemList = std::vector<std::unique_ptr<TDSGVOItem>>;

class TDSGVOMgr {
public:
    TDSGVOMgr();
    ~TDSGVOMgr();
    const TDSGVOItemList& GetItems() const { return FItems; }
    // Every record of the six tables in their first key's order, the tables in the order of the
    // item types.
    void ReadAllFromDatabase();

private:
    TDSGVOItemList FItems;
};

namespace DSGVO {
void Installieren();
} // namespace DSGVO
