/*
 * Finds or creates the bank connection and the VAT id record of an address. Both entry points
 * normalise the input, answer 0 when four characters or fewer remain, look for the same value
 * among the address's stored records and insert a new one when there is none. For a bank
 * connection the bank is resolved first, and inserted if the caller allows it, because the
 * connection stores its id. No transaction is opened here, so holding the bank and its connection
 * together is up to the caller.
 */
#include "app/masterdata/PartnerBankUID.h"

#include "app/masterdata/FBank.h"
#include "app/masterdata/FBaseStamm.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/services/VeltaraUtilsBank.h"

#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"

#include <algorithm>
#include <climits>

namespace {

// Stands in for an empty BIC, so a connection by BIC still goes through the bank search instead of
// ending without a bank.
const QString kBankOhneBic = QStringLiteral("OHNE");

// The bank of the nation with this code, by its code; none when it is missing.
std::unique_ptr<TBank> partnerBankMitCode(const QString& nation, int32_t code)
{
    auto b = std::make_unique<TBank>();
    b->GetPB()->SetStatusFilter({4});
    b->SetKeyCode(nation, code);
    b->GetPB()->Curr();
    return b->GetPB()->status() == 0 ? std::move(b) : nullptr;
}

void schrittMelden(const std::function<void(const QString&)>& schritt, const char* was)
{
    if (schritt)
        schritt(QString::fromLatin1(was));
}

} // namespace

int32_t BankverbindungSichern(TAdresse& a, const TBankverbindungEingabe& e, bool* neu, const std::function<void(const QString&)>& schritt)
{
    // Cleared before the early returns, so an existing or too short account is not reported as
    // new.
    if (neu)
        *neu = false;
    const QString konto = BankkontoBereinigen(e.eingabeart, e.konto);
    if (konto.size() <= 4)
        return 0;
    // The same account twice on one address would be paid to twice in a run's proposals.
    int32_t code = 1;
    {
        TAdresseBank da;
        da.GetPB()->SetStatusFilter({4, 9});
        da.SetKeyCode(a.fID, INT32_MIN);
        // Starts at the lowest possible code and ends at the first record of another address.
        for (da.GetPB()->Get(9); da.GetPB()->status() == 0 && int32_t(da.fAdresse_ID) == int32_t(a.fID); da.GetPB()->Next()) {
            if (BankkontoBereinigen(da.LBankkontoeingabeart_Nr(), da.LBankkonto()) == konto)
                return da.fID;
            // One above the highest code met: codes 1, 2 and 5 give 6, the gap is not refilled.
            code = std::max(code, int32_t(da.fCode) + 1);
        }
    }
    const int kv = e.kontoverbindung;
    QString text = e.bank.trimmed().toUpper();
    if (text.isEmpty() && kv == kvSwift)
        text = kBankOhneBic;
    const int32_t nationID = e.nationID ? e.nationID : int32_t(a.fNation_ID);
    auto nationRec = StammRecordZuID(TNation::StaticClass(), nationID);
    const QString nation = e.nationID && nationRec ? static_cast<TBaseNation*>(nationRec.get())->LCode().trimmed() : a.LNation_Code().trimmed();
    const QString blz = kv == kvBlz ? text : text == kBankOhneBic ? QString() : e.blz.trimmed();
    std::unique_ptr<TBank> bank;
    // The picked bank is copied, so bank owns and deletes the copy and not the caller's object.
    if (e.gewaehlt)
        bank.reset(static_cast<TBank*>(e.gewaehlt->CreateCopy()));
    else if (kv == kvCode)
        bank = partnerBankMitCode(nation, text.toInt());
    else if (!text.isEmpty()) {
        bool bankNeu = false;
        const QString bic = kv == kvSwift ? text : QString();
        const int32_t bankCode = TBank::SucheBankCodeEx(TKontoverbindung(kv), nation, blz, QString(), QString(), bic, -1, bankNeu);
        // A positive code with bankNeu set has no stored bank yet; it becomes the code of the bank
        // inserted below.
        if (bankCode > 0 && !bankNeu)
            bank = partnerBankMitCode(nation, bankCode);
        if (!bank && e.bankAnlegen) {
            schrittMelden(schritt, "Bank");
            bank = std::make_unique<TBank>();
            bank->Init();
            if (nationRec)
                bank->SNation(static_cast<TBaseNation*>(nationRec.get()));
            bank->fCode = bankCode > 0 ? bankCode : NaechsterBankCode(nation);
            bank->SBlz(blz);
            bank->SSwiftcode(bic);
            bank->SBezeichnung_1(e.bankname.trimmed().isEmpty() ? text : e.bankname.trimmed());
            bank->GetPB()->Insert();
        }
    }
    // Without its bank the connection is useless: nothing of the save is kept.
    if (!bank)
        throw EValidationViolation(QStringLiteral("Bank fehlt bei Bankverbindung! ") + a.IdText());
    schrittMelden(schritt, "Bankverbindung");
    TAdresseBank ab;
    ab.Init();
    ab.fCode = code;
    ab.fAdresse_ID = a.fID;
    // The nation follows the bank, which may lie in another country than the address.
    ab.fNation_ID = bank->fNation_ID;
    ab.fBank_ID = bank->fID;
    ab.SKontoverbindung_Nr(TKontoverbindung(kv));
    ab.SBankkontoeingabeart_Nr(e.eingabeart);
    ab.SBankkonto(konto);
    if (e.mitMandat) {
        ab.SSEPA_MandatDatum(e.mandatDatum);
        ab.SSEPA_Mandatsreferenz(e.mandatsreferenz.trimmed().toUpper());
    }
    ab.GetPB()->Insert();
    if (neu)
        *neu = true;
    return ab.fID;
}

int32_t UIDNummerAnlegen(const TAdresse& a, const QString& uid, int32_t nationID, int32_t kundeArt, int32_t lieferantArt, bool* neu,
                         const std::function<void(const QString&)>& schritt)
{
    if (neu)
        *neu = false;
    // For example " de 123 456" becomes "DE123456", the form in which the number is compared and
    // stored.
    const QString nr = uid.trimmed().toUpper().remove(u' ');
    if (nr.size() <= 4)
        return 0;
    TAdresseUIDNR u;
    u.GetPB()->SetStatusFilter({4, 9});
    u.SetKeyUID_Nummer(a.fID, nr);
    u.GetPB()->Curr();
    // Status 0 alone is not taken as a match: address and number of the record read are compared
    // again.
    if (u.GetPB()->status() == 0 && int32_t(u.fAdresse_ID) == int32_t(a.fID) && u.LUID_Nummer().trimmed().toUpper() == nr)
        return u.fID;
    // The object of the search is reused for the insert, so its status filter is cleared first.
    u.GetPB()->SetStatusFilter({});
    schrittMelden(schritt, "UID");
    u.Init();
    u.fAdresse_ID = a.fID;
    u.SUID_Nummer(nr);
    u.fNation_ID = nationID ? nationID : int32_t(a.fNation_ID);
    // The delivery kinds the company's home tax office gives, else goods on both sides.
    TKUUIDLieferart ku = lkWarenlieferung;
    TLIUIDLieferart li = llErwerb;
    if (const auto firma = TFirma::CreateAndInit())
        if (TBaseHausfinanzamt* hf = firma->LHausfinanzamt()) {
            ku = hf->LKunde_Lieferart_Nr();
            li = hf->LLieferant_Lieferart_Nr();
        }
    // 0 is a given kind too; a negative value takes the default.
    u.SKunde_Lieferart_Nr(kundeArt >= 0 ? TKUUIDLieferart(kundeArt) : ku);
    u.SLieferant_Lieferart_Nr(lieferantArt >= 0 ? TLIUIDLieferart(lieferantArt) : li);
    u.GetPB()->Insert();
    if (neu)
        *neu = true;
    return u.fID;
}
