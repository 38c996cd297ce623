#pragma once
// A vendor created by the program itself for an office the client pays (the service centre of
// the company master, a tax office): its address, the vendor and the one bank account.

#include <QtCore/QString>

#include <cstdint>
#include <memory>

class TAdresse;
class TAdresseBank;
class TBaseSprache;

// The language whose name is code (upper case); none when the client has no such language.
std::unique_ptr<TBaseSprache> StammSpracheZuCode(const QString& code);

// Inside the caller's transaction: stores the address (filled by the caller, without a number) as
// a vendor address, the vendor with the next free account number (price list 1, VAT nation as
// given or, given none, the client model's, first currency as given, no automatic currency, bank
// transfer), gives the address that number, stores the bank account (filled by the caller) and
// names it the vendor's. Every record is validated; a failure raises and the caller's transaction
// takes everything back. Returns the vendor's account number.
QString LieferantMitBankAnlegen(TAdresse& a, int32_t mwstNationID, int32_t waehrungID, TAdresseBank& ab);
