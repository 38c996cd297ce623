#pragma once
// The VAT ids of the address windows: the check state shown beside a VAT-id field, the online
// check behind its button, and the VAT-id record a typed number becomes when its role is saved.

#include <QtCore/QString>

#include <cstdint>
#include <functional>

class QLabel;
class TAdresse;
class TKunde;

// The format check of the VAT id in the label: green for a sound id, purple for one that cannot
// be checked, white on red for a faulty one; an empty id and the one-stop-shop pseudo numbers
// "MOSS" and "EUOSS" clear the label.
void UIDPruefungAnzeigen(const QString& uid, QLabel* label);

// The online check of one VAT id ("Uid-Nummer ist leer." for an empty one); the check and its
// result window come with the VAT-return subsystem, which fills the hook.
std::function<void(const QString& uid)>& UIDOnlinePruefungHook();
void UIDNummerOnlinePruefen(const QString& uid);

// The one-stop-shop pseudo numbers stand for private customers abroad.
bool UIDIstOSS(const QString& uid);

// The VAT-id record of the stored address with the typed number: the one it has, else a new one
// with the address's nation, stored without separators. "MOSS" and "EUOSS" take the kinds of
// their scheme and make the customer (when given) private; any other number makes it a company.
// An id of separators only raises.
// Answers the record's id.
int32_t AdresseUIDNummerSichern(const TAdresse& adresse, const QString& text, TKunde* kunde);
