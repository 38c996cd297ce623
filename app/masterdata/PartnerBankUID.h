#pragma once
// The bank connection and the VAT id of a partner, stored on its address: the quick address form
// and the special imports' own master-data import write them the same way.

#include "base/utils/Rtl.h"
#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QString>

#include <cstdint>
#include <functional>

class TAdresse;
class TBank;

// A bank connection as it is entered.
struct TBankverbindungEingabe {
    TKontoverbindung kontoverbindung = kvSwift;
    TBankkontoeingabeart eingabeart = beIBAN;
    // The account as entered (cleaned here by its kind).
    QString konto;
    // The bank by the kind of connection: sort code, BIC or code; "OHNE" an IBAN without BIC.
    QString bank;
    // The sort code of a bank entered by its BIC (taken from the IBAN).
    QString blz;
    // The bank's nation; 0: the address's.
    int32_t nationID = 0;
    // The name of a bank entered new; its BIC or sort code when empty.
    QString bankname;
    // A bank the directory lacks is entered with the connection (by BIC or sort code).
    bool bankAnlegen = false;
    // The bank the user picked already; it is taken as it is.
    TBank* gewaehlt = nullptr;
    bool mitMandat = false;
    TDateTime mandatDatum;
    QString mandatsreferenz;
};

// The address's connection of that account: the one it has with the same account (cleaned), else
// a new one with the address's next free code. Answers its id, 0 for an account of four
// characters or less. Without its bank it raises "Bank fehlt bei Bankverbindung! ...".
// schritt (when set) is told of each record before it is written.
int32_t BankverbindungSichern(TAdresse& a, const TBankverbindungEingabe& e, bool* neu = nullptr,
                              const std::function<void(const QString&)>& schritt = {});

// The address's VAT-id record of that number (blanks removed, upper case): the one it has, else a
// new one in nationID (0: the address's nation) with the delivery kinds given (-1: those of the
// company's home tax office, else goods on both sides). Answers its id, 0 for a number of four
// characters or less.
int32_t UIDNummerAnlegen(const TAdresse& a, const QString& uid, int32_t nationID = 0, int32_t kundeArt = -1, int32_t lieferantArt = -1,
                         bool* neu = nullptr, const std::function<void(const QString&)>& schritt = {});
