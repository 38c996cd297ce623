#pragma once
// "BMD Schnittstelle NTCS": the booking lines of BMD NTCS's CSV export, each read into a line
// that knows its main account's side and whether it names its counter account, then grouped
// into vouchers whose counter accounts come from the voucher's counter line.

#include "app/converters/framework/VtlImportLines.h"

#include <functional>
#include <memory>
#include <vector>

enum class TVtlBewgegenbuchkz { obgkzNurHauptkonto, obgkzBeide };
enum class TVtlBewHauptKontoArt { obhkSoll, obhkHaben };
enum class TVtlBewgverbuchkz { obvkzAutomatisch, obvkzNeueZeile };

class TVtlBewImpLineExt : public TVtlBewImportLine {
public:
    TVtlBewgegenbuchkz gegenbuchkz = TVtlBewgegenbuchkz::obgkzBeide;
    TVtlBewHauptKontoArt HauptKontoArt = TVtlBewHauptKontoArt::obhkSoll;
    bool mitGegenMwst = false;
    TVtlBewgverbuchkz verbuchkz = TVtlBewgverbuchkz::obvkzAutomatisch;
    // The document type kept while the line carries the opening-balance marker "E@".
    QString OrigBelegart;
    // The booking line has no field for it: written as a cost line after the booking.
    QString Profitcenter;

    QString HauptKonto() const;
    QString GegenKonto() const;
    // Sets the account of the side opposite the main account.
    void SetGegenKonto(const QString& konto);
    // 0 for a line with both accounts; else the gross amount (less the tax when the tax belongs to
    // the other side), negative for a main account on the credit side: BMD's own signed amount.
    Currency Betrag() const;
    // The key by which the lines of one voucher find each other, from the debit (soll) or the
    // credit side.
    QString SplittKennung(bool soll) const;
};

using TVtlBewImpLineExtList = std::vector<std::unique_ptr<TVtlBewImpLineExt>>;

namespace BmdNtcs {
// The kind of an account of the client: 0 none, 1 G/L account, 2 personal collective account,
// 3 G/L account with VAT collective entries, 4 customer, 5 vendor.
using TKontoArt = std::function<int(const QString&)>;
// Regroups the lines in place into vouchers, each with its running number, and resolves their
// counter accounts.
void BelegeZusammenfassen(TVtlBewImpLineExtList& lst, const TKontoArt& kontoArt);
} // namespace BmdNtcs
