#pragma once
// One save of an address with its customer, vendor and prospect roles, inside the caller's
// transaction: the address first (a new one gets its id), then each role written, given up or
// left alone. A role that other records still refer to is flagged deleted by a plain update in
// the same transaction, so a refused removal never throws away the writes before it.

#include <QtCore/QString>

#include "base/records/SSMkAccPB.h"

#include <cstdint>
#include <functional>
#include <memory>

class TAdresse;
class TKunde;
class TLieferant;
class TInteressent;
class TRecord;

struct TAdresseRolle {
    TRecord* rec = nullptr; // the form's role record (its fields as entered)
    bool gewaehlt = false;  // the role box is ticked
    bool neu = true;        // the record is inserted, not updated
    // Runs before the role is written, the address already stored (its VAT id from the form).
    std::function<void(TRecord* rolle)> vorSchreiben;
};

struct TAdresseRollen {
    TAdresse* adresse = nullptr;
    bool adresseNeu = true;
    TAdresseRolle kunde, lieferant, interessent;
    // Runs after the address was written, before its roles; may update the address again.
    std::function<void(TAdresse* adresse)> nachAdresse;
};

// Writes address and roles; raises on the first failing write, leaving the rollback to the
// caller's transaction. Afterwards the "neu" flags of the roles written are cleared.
void AdresseRollenSchreiben(TAdresseRollen& r);

// Whether other records refer to the role record (or its account), so that removing it would be
// refused; the refusal's text in grund.
bool AdresseRolleBlockiert(TRecord* rolle, QString* grund = nullptr);

// The stored role record of an address (R: TKunde, TLieferant, TInteressent); none without one.
template <class R>
std::unique_ptr<R> AdresseRolleLesen(int32_t adresseID)
{
    auto r = std::make_unique<R>();
    r->GetPB()->SetStatusFilter({4});
    r->SetKeyAdresseID(adresseID);
    r->GetPB()->Curr();
    return r->GetPB()->status() == 0 ? std::move(r) : nullptr;
}

// Run before every write of a save with the write's name ("Adresse", "Kunde", "Lieferadresse",
// "Lieferant", "Interessent", "Bank", "UID"); a raise there stands for a failing write. Unset: nothing runs.
std::function<void(const QString& schritt)>& AdresseSchreibSchritt();
