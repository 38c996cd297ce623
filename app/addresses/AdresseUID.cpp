/*
 * Checks VAT ids for display, passes them to an online check, and finds or creates the record for
 * a typed id. Display only colours a label and writes nothing. Saving looks the id up under its
 * address first as typed, then cleaned, and inserts only when both miss; the address must
 * therefore be stored already. The online check runs through a replaceable function that has to be
 * set beforehand.
 */
#include "app/addresses/AdresseUID.h"

#include "app/addresses/AdresseRollen.h"
#include "app/masterdata/FBaseStamm.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlKunde.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/UIDNRPruefen.h"

#include <QtWidgets/QLabel>

// Trimming and upper-casing make " moss " match as well.
bool UIDIstOSS(const QString& uid)
{
    const QString u = uid.trimmed().toUpper();
    return u == u"MOSS" || u == u"EUOSS";
}

void UIDPruefungAnzeigen(const QString& uid, QLabel* label)
{
    if (!label)
        return;
    const QString u = uid.trimmed();
    if (u.isEmpty() || UIDIstOSS(u)) {
        // Background and style are reset too, or the colours of the id shown before would remain
        // on the empty label.
        label->clear();
        label->setAutoFillBackground(false);
        label->setStyleSheet(QString());
        return;
    }
    const TUIDNrCheckResult r = CheckUIDNr(u);
    label->setText(UIDNrCheckResultToText(r));
    if (r == uidOK)
        label->setStyleSheet(QStringLiteral("color: green;"));
    else if (r == uidVielleichtRichtig)
        label->setStyleSheet(QStringLiteral("color: purple;"));
    else
        label->setStyleSheet(QStringLiteral("color: white; background-color: #ff3c3c;"));
}

std::function<void(const QString& uid)>& UIDOnlinePruefungHook()
{
    static std::function<void(const QString&)> f;
    return f;
}

void UIDNummerOnlinePruefen(const QString& uid)
{
    if (uid.trimmed().isEmpty())
        throw EValidationViolation(QStringLiteral("Uid-Nummer ist leer."));
    // The call below needs a filled hook: calling an empty std::function throws
    // std::bad_function_call.
    if (!UIDOnlinePruefungHook())
        NichtVerfuegbar(QStringLiteral("Die Online-Prüfung der UID-Nummer"));
    UIDOnlinePruefungHook()(uid.trimmed());
}

namespace {
// Gives the id of the address's record for this number, inserting one if needed. The lookup key
// includes the address id, so the same number at another address is not found here.
int32_t uidNummerSichern(const TAdresse& adresse, const QString& text)
{
    TAdresseUIDNR u;
    u.GetPB()->SetStatusFilter({4});
    u.SetKeyUID_Nummer(adresse.fID, text.trimmed().toUpper());
    u.GetPB()->Curr();
    if (u.GetPB()->status() == 0)
        return u.fID;
    const QString sauber = CleanUpUIDNr(text).toUpper();
    if (sauber.isEmpty())
        throw Exception(QStringLiteral("Ungültige bzw. leere UID-Nummer (") + text + QStringLiteral(") kann nicht gespeichert werden!"));
    // The cleaned number may be stored already, typed before with separators.
    u.SetKeyUID_Nummer(adresse.fID, sauber);
    u.GetPB()->Curr();
    if (u.GetPB()->status() == 0)
        return u.fID;
    // Announced only when a record is really to be inserted; a raise here leaves nothing written.
    if (const auto& s = AdresseSchreibSchritt())
        s(QStringLiteral("UID"));
    u.Init();
    u.fAdresse_ID = adresse.fID;
    u.fNation_ID = adresse.fNation_ID;
    u.SUID_Nummer(sauber);
    // Other numbers keep the kinds that Init left in the record.
    if (sauber == u"MOSS") {
        u.SKunde_Lieferart_Nr(lkReverseCharge);
        u.SLieferant_Lieferart_Nr(llEmpfaenger);
    } else if (sauber == u"EUOSS") {
        u.SKunde_Lieferart_Nr(lkWarenlieferung);
        u.SLieferant_Lieferart_Nr(llErwerb);
    }
    // Status 5 from the insert is handled here: the record under the same address and number is
    // read and its id returned. The filter goes back to 4 for that read.
    u.GetPB()->SetStatusFilter({5});
    u.GetPB()->Insert();
    if (u.GetPB()->status() == 5) {
        u.GetPB()->SetStatusFilter({4});
        u.SetKeyUID_Nummer(adresse.fID, sauber);
        u.GetPB()->Curr();
    }
    return u.fID;
}
} // namespace

// The flag is set only in the caller's object, so the customer must be written afterwards for it
// to be stored. If saving the number raises, the flag stays as it was.
int32_t AdresseUIDNummerSichern(const TAdresse& adresse, const QString& text, TKunde* kunde)
{
    const int32_t id = uidNummerSichern(adresse, text);
    // A customer with a VAT id is a company, as its page then shows it; the one-stop-shop
    // numbers stand for private customers. Left "Privat", its first invoice would be refused.
    if (kunde)
        kunde->fIstFirma = !UIDIstOSS(CleanUpUIDNr(text));
    return id;
}
