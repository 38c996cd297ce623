#pragma once
// The reconciliation tree of a computed VAT return: the computation's reconciliation entries
// regrouped by form field (base or tax), then by rate, down to the single movements, with the
// deviation of the booked tax from the tax that base and rate give. A movement that reaches no
// field of the return stands under the pseudo field "NOTB".

#include "app/vat/UVAVerpDaten.h"
#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <memory>
#include <vector>

class TUVABerechnung;
class TUVAVerprobungNeuKennz;
class TUVAVerprobungNeuProz;

// One movement in a rate group, with the sign it counts with there.
class TUVAVerprobungNeuDetail {
public:
    TUVAVerpDaten* UVAVerpDaten = nullptr;
    const TUVAVerpDatenDetail* UVAVerpDatenDetail = nullptr;
    // +1 for a debit booking of input tax or a credit booking of any other entry, else -1.
    int VZ = 1;
    TUVAVerprobungNeuProz* Owner = nullptr;
    // The movement's base and tax with that sign.
    Currency Netto() const;
    Currency Mwst() const;
    // Booked tax less base times rate in cents, with the sign.
    Currency Abw() const;
};

// Held by value: a return may have hundreds of thousands of movements, each under several fields.
class TUVAVerprobungNeuDetailList : public std::vector<TUVAVerprobungNeuDetail> { };

// One rate group of a field: -1 all rates, -2 other rates (or a field off the totals). The
// group knows the entries it takes its movements from; their nodes are made when first asked.
class TUVAVerprobungNeuProz {
public:
    Currency Mwst_Prozent;
    Currency Netto, Mwst;
    // The number of movements in the group.
    int Anzahl = 0;
    TUVAVerprobungNeuKennz* Owner = nullptr;
    // Tax less base times rate in cents; none for the two markers.
    Currency Abw() const;
    const TUVAVerprobungNeuDetailList& Detail() const;
    // Takes the entry's movements, whose signed sums and number the caller has counted.
    void AddQuelle(TUVAVerpDaten& e, Currency netto, Currency mwst, int anzahl);

private:
    std::vector<TUVAVerpDaten*> FQuellen;
    mutable TUVAVerprobungNeuDetailList FDetail;
    mutable bool FDetailDa = false;
};

class TUVAVerprobungNeuProzList : public std::vector<std::unique_ptr<TUVAVerprobungNeuProz>> {
public:
    TUVAVerprobungNeuProz& FindOrCreate(TUVAVerprobungNeuKennz* owner, Currency prozent);
};

// One form field with its kind, e.g. "22B" (base of field 22) or "22S" (its tax).
class TUVAVerprobungNeuKennz {
public:
    QString UVA_Kennzeichen;
    TUVAVerprobungNeuProzList Proz;
    Currency SummeNetto, SummeMwst, SummeAbw;
};

class TUVAVerprobungNeuKennzList : public std::vector<std::unique_ptr<TUVAVerprobungNeuKennz>> {
public:
    TUVAVerprobungNeuKennz& FindOrCreate(const QString& kennzeichen);
};

class TUVAVerprobungNeuMgr {
public:
    // The computation belongs to the caller and must outlive the manager's tree.
    TUVABerechnung* UVABerechnung = nullptr;
    // Builds the tree from the computation's reconciliation entries; reads no movement.
    void Start();
    const TUVAVerprobungNeuKennzList& Kennzeichen() const { return FKennz; }

private:
    TUVAVerprobungNeuKennzList FKennz;
};

// The field key of one token of an entry's field list: up to and including its first "B", else
// up to and including its first "S"; empty when it has neither.
QString UVAVerprobungFeld(QStringView token);
// The field as the tree shows it: "022 Ba", "NOT Ba", "060 St".
QString UVAVerprobungFeldText(const QString& kennzeichen);
// The short code of a tax-account kind ("V", "VE" ... "UI").
QString UVASteuerArtKurz(int steuerArt);
