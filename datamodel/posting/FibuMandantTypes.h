#pragma once
// The contra accounts an open item was booked against (revenue or expense accounts of its invoice,
// with net amount, VAT and cost type), as open-item lists and dunning texts show them.

#include <QtCore/QString>

#include "base/utils/Rtl.h"

#include <memory>
#include <vector>

class TKontoBewegung;

class TOPHeaderGegenKto {
public:
    QString Ktonr;
    // The cost type code of the movement's first cost movement; empty when none.
    QString Koart;
    Currency Netto_Primaer;
    Currency Netto_Inland;
    Currency Mwst_Primaer;
    Currency Mwst_Inland;
    Currency Mwst_Prozent;

    // Fills the entry from one account movement: a gross movement shows its gross amount as net
    // amount, a debit movement is negated.
    void ReadFromKtoBew(TKontoBewegung& kb);

    // Appends the contra accounts of hauptKB's line group (the lines of its voucher with its split
    // number); nothing without hauptKB. With several personal lines and contra lines the list is
    // left empty, as no line pairs with another.
    static void FillList(std::vector<std::unique_ptr<TOPHeaderGegenKto>>& list, TKontoBewegung* hauptKB);

private:
    void lesen(TKontoBewegung& kb, bool soll);
};
