#pragma once
// The standard export definitions the audit medium's tables come from (customers, vendors,
// G/L accounts, the account index, VAT details, account sheets and opening balances). They are
// delivered with the program: a client that lacks one gets it before the medium is written; a
// definition the client already has is left as the user adjusted it.

#include <QtCore/QString>

#include <cstdint>

namespace GDPdUStandardExporte {

// The codes of the definitions.
inline constexpr int32_t kKunde = 902, kLieferant = 903, kSachkonto = 904, kUVADetail = 1005, kKonto = 1500,
                         kKontoblatt = 1501, kEB = 1502, kKontoblattMin = 1503, kEBMin = 1504, kKontoMin = 1505;

// The program's record classes of the definitions' tables made known to the open client's
// dictionary; the definitions' tables are found by them.
void KlassenRegistrieren();
// Adds the missing standard definitions to the open client, in one transaction.
void Anlegen();

} // namespace GDPdUStandardExporte
