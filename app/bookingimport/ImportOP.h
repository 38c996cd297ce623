#pragma once
// Open items of imported booking lines: the debit and credit parts of an item number, the match
// of an existing item, the payment terms of a code, and the settlement of an item by an imported
// payment with its discount and tolerance.

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <functional>
#include <optional>
#include <vector>

class TBaseProjekt;
class TKontoBewegung;
class TOPHeader;

namespace ImportOP {

// The open-item values an imported line brings (its "Simple_OP" sub-record), as given in the file:
// a value is given when it is neither empty nor "@E_".
struct TOPImportVorlage {
    QString OPNummer;
    TDateTime SollOPDatum, HabenOPDatum;
    // The item's project by its number: the account's project of that number, made with the
    // description (none given: "autom. angelegt") when the account has none. No number: no project.
    QString Projektnummer, Projektbezeichnung;
    QString Zahlungsbedingung;
    // Terms the line gives itself (each when KonditionenGegeben); without any of them and without
    // a payment-terms code a new item takes the terms of the customer or vendor.
    bool KonditionenGegeben = false;
    int16_t Nettotage = 0, Skontotage1 = 0, Skontotage2 = 0;
    Currency Skontoprozent1, Skontoprozent2;
    TDateTime Valuta;
    Currency Skonto, Toleranz;
    // The same in the home currency, for an item in a foreign currency (none: from the rate).
    std::optional<Currency> SkontoInland, ToleranzInland;
    // The line continues a split booking: an item found is no news.
    bool SplitFortsetzung = false;
    // The run does not want the "existierte bereits" warnings.
    bool OhneOPWarnung = false;
    // An exchange difference posted on the item is said as an import message at level 5
    // ("KursDiff bei OP: <transaction part> <home part>").
    bool KursdiffMelden = false;
    // A booking file's line without the item's date looks for the latest item of its number: an
    // unpaid one of any date, a paid one only of the document date.
    bool RueckwaertsOhneDatum = false;
    // Takes the item movement of an on-account invoice whose item number is not the voucher's
    // document number, for OPBewegungenZusammenfuehren at the end of the import (none: not kept).
    std::vector<int32_t>* Zusammenfuehren = nullptr;
};

// An item number may carry the debit and the credit number joined by "|": the text before the
// first "|" belongs to the debit side, the text after it to the credit side; without "|" both get
// the whole text. Every "@" is removed; the empty value "@E_" stays as it is.
QString OPNummerSollTeil(const QString& nummer);
QString OPNummerHabenTeil(const QString& nummer);
// An "@" in the number lets an item match by the document number of its origin as well.
bool NummerNachBeleg(const QString& nummer);

// Whether the stored item is the one the number names: its own number, or with nachBeleg the
// document number of the movement it arose from.
bool NummerPasst(TOPHeader& vorhanden, const QString& nummer, bool nachBeleg);

// The project of that number of the account (the number as the project list keeps it, in capitals):
// the stored one, or one made now with the description bezeichnung ("autom. angelegt" when none is
// given) in the caller's transaction. A number longer than the list's 20 characters raises.
void ProjektFuerKonto(TBaseProjekt& projekt, int32_t konto, const QString& nummer, const QString& bezeichnung);

// The stored item of the account (project none) with that number: of that date, or with
// rueckwaerts the latest unpaid item of any date or a paid one of that date. nachBeleg also
// matches an item by the document number of its origin. False when there is none.
bool OPSuchen(TOPHeader& op, int32_t konto, const QString& nummer, TDateTime datum, bool nachBeleg, bool rueckwaerts);

// Copies the payment terms with that code (for customers on a customer item, else for vendors)
// into the item; unknown terms raise "<item> Zahlungsbedingung <code> nicht gefunden!".
void ZahlungsbedingungAnwenden(TOPHeader& op, const QString& code);
// The instalments of the stored item after its amount changed: a plan it has is computed again on
// its invoices; without one the plan of the payment terms with that code (none: none) is stored.
void RatenplanNachfuehren(TOPHeader& op, const QString& code);

// Settles the stored item by the imported payment movement zahlung (the movement's open-item
// amount, in its own currency): its discount, plus the rest when the tolerance covers what would
// stay open, posted through the settlement in the caller's transaction. For an item in a foreign
// currency the discount's home part is skontoInland when given, and the rest goes to the discount
// only when toleranzInland, when given, covers its home part too.
void AusgleichBuchen(TOPHeader& op, TKontoBewegung& zahlung, Currency skonto, Currency toleranz,
                     std::optional<Currency> skontoInland = std::nullopt, std::optional<Currency> toleranzInland = std::nullopt);

// The open item of one imported account movement on an account that keeps open items: the item of
// the same account, project, number and date is found or made (a given project number finds or
// makes the account's project first) (another currency fails the line), the payment
// terms applied, and the movement posted on it, as a settlement with discount and tolerance when
// the voucher's document type settles payments. Returns the item's id (0: the account keeps none).
// headerText names the voucher in messages.
// melden takes the warnings (level, text); unset: the import messages.
int32_t OffenenPostenBuchen(TKontoBewegung& m, const TOPImportVorlage& v, const QString& headerText,
                            const std::function<void(int, const QString&)>& melden = {});

// Settles, movement by movement in list order, the item of each open-item movement (by id; one
// that no longer exists is skipped) into the unpaid item of the same account, project, currency
// and date whose number is the document number of the movement's voucher, by the movement's
// amount; then the oldest unpaid item of the first item's number goes into that item with its
// whole open sum. An on-account invoice reversed into a final invoice so ends on the final one.
// Runs in the caller's transaction when one is open, else in its own; raises what the
// settlement raises.
void OPBewegungenZusammenfuehren(const std::vector<int32_t>& opBewegungIDs);

} // namespace ImportOP
