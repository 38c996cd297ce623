/*
 * Resolves a caller on the first question and keeps the result until SetNummer resets the status.
 * The getters for address, contact person and exactness all go through Lookup, which tries the
 * account number from the display text first and the number index second. Setting the display text
 * resets nothing, so it must be there before the first question.
 */
#include "datamodel/services/DMandantExTAPI.h"

#include "datamodel/services/PhoneLookup.h"

#include "base/records/SSMkAccPB.h"
#include "base/values/SysFormat.h"

namespace {

// Reads rec by the key that setKey selects, tolerating a missing record.
template <class Layout, class SetKey>
std::unique_ptr<Layout> tapiNummerLesen(SetKey setKey)
{
    auto rec = std::make_unique<Layout>();
    TMkPB* pb = rec->GetPB(); // initialises the record before its key is filled in
    setKey(*rec);
    pb->SetStatusFilter({4});
    pb->Get(5);
    // Status 4 is filtered and does not raise; it ends here as null, and the callers test the
    // pointer.
    if (pb->status() != 0)
        return nullptr;
    return rec;
}

} // namespace

void TTAPINummer::SetNummer(const QString& value)
{
    FStatus = tnsUnknown;
    FAdresse.reset();
    FAnsprechpartner.reset();
    FNummer = value;
}

TBaseAdresse* TTAPINummer::GetAdresse() { return Lookup() ? FAdresse.get() : nullptr; }

TBaseAnsprechpartner* TTAPINummer::GetAnsprechpartner() { return Lookup() ? FAnsprechpartner.get() : nullptr; }

bool TTAPINummer::GetGenauerTreffer()
{
    Lookup();
    return FGenauerTreffer;
}

bool TTAPINummer::Lookup()
{
    if (FStatus != tnsUnknown)
        return FStatus == tnsFound;
    // Set before the work, so a lookup that raises is not repeated for the same number.
    FStatus = tnsNotFound;
    FGenauerTreffer = false;

    const qsizetype star = FAnzeigename.indexOf(u'*');
    // "Meyer*10023" has its asterisk at 5, so mid(6) gives 10023; a text without one skips this
    // step.
    const QString ktonr = star >= 0 ? FAnzeigename.mid(star + 1) : QString();
    if (!ktonr.isEmpty()) {
        if (auto kunde = tapiNummerLesen<TBaseKunde>([&](TBaseKunde& k) { k.SetKeyKtonr(ktonr); })) {
            const int32_t adresseID = kunde->fAdresse_ID;
            FAdresse = tapiNummerLesen<TBaseAdresse>([adresseID](TBaseAdresse& a) { a.SetKeyID(adresseID); });
            if (FAdresse) {
                FGenauerTreffer = true;
                FStatus = tnsFound;
            }
        }
    }

    bool exact = false;
    if (TPhoneLookupItem* item = glbPhoneLookup()->FindNumber(FNummer, exact)) {
        const int32_t adresseID = StrToInt(item->Info1());
        auto adresse = tapiNummerLesen<TBaseAdresse>([adresseID](TBaseAdresse& a) { a.SetKeyID(adresseID); });
        // An address found by account number wins; the index can then only add the contact person.
        if (adresse && !FAdresse) {
            FAdresse = std::move(adresse);
            FGenauerTreffer = exact;
            FStatus = tnsFound;
        }
        if (!item->Info2().isEmpty()) {
            const int32_t anspID = StrToInt(item->Info2());
            auto ansp = tapiNummerLesen<TBaseAnsprechpartner>([anspID](TBaseAnsprechpartner& a) { a.SetKeyID(anspID); });
            // A contact person of another address than the chosen one is dropped.
            if (ansp && !FAnsprechpartner && FAdresse && ansp->fAdresse_ID == FAdresse->fID)
                FAnsprechpartner = std::move(ansp);
        }
    }
    return FStatus == tnsFound;
}
