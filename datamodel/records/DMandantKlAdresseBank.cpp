/*
 * Turns address bank connections and VAT ids into display texts and finds the VAT id that fits a
 * country. Before a bank connection is written, its entered account is normalised into a separate
 * field, and validation compares its country with that of its bank. The printed forms build on one
 * another: the description contains the print line, which contains the grouped IBAN. For VAT ids,
 * short-lived records probe one key after another, and the first hit goes to the caller as an
 * owned record. Lookups judge success by the engine status after each read, so a missing row
 * becomes an empty text or no record.
 */
#include "datamodel/records/DMandantKlAdresseBank.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlRel.h"

#include "datamodel/services/VeltaraUtilsBank.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/MinMax.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/Validators.h"

namespace {
const QString adrBankCrLf = QStringLiteral("\r\n");

// a and b with a blank between them, none when either is empty.
QString AdrBankVerbinde(const QString& a, const QString& b)
{
    // When one side is empty, the sum is simply the other side, so a text can be built up from an
    // empty string without a leading blank.
    return a.isEmpty() || b.isEmpty() ? a + b : a + QLatin1Char(' ') + b;
}
// The VAT-id record with this ID; none for 0 or a missing one.
std::unique_ptr<TAdresseUIDNR> AdrUidLesen(int32_t id)
{
    // An id of 0 stands for no reference, so no read is attempted.
    if (id == 0)
        return nullptr;
    auto u = std::make_unique<TAdresseUIDNR>();
    u->SetKeyID(id);
    // Status 4 (key not found) is listed as an expected result, and the status check below turns
    // it into no record.
    u->GetPB()->SetStatusFilter({4});
    u->GetPB()->Curr();
    return u->GetPB()->status() == 0 ? std::move(u) : nullptr;
}

// Reads the VAT id and keeps it if its number starts with praefix; otherwise the record is
// released and the caller gets none. An empty praefix matches any number.
std::unique_ptr<TAdresseUIDNR> AdrUidMitPraefix(int32_t id, const QString& praefix)
{
    auto u = AdrUidLesen(id);
    return u && u->LUID_Nummer().startsWith(praefix) ? std::move(u) : nullptr;
}

// The account number of the customer or vendor read on key setKey with id, empty when there is
// none, with its caption in front.
template <class Rolle, class... Args>
QString AdrBankRolleKtonr(const char* vorsatz, void (Rolle::*setKey)(Args...), int32_t id)
{
    if (id == 0)
        return QString();
    // The role record lives just for this call; its account number is copied into the returned
    // text before it goes out of scope.
    Rolle r;
    r.GetPB()->SetStatusFilter({4});
    (r.*setKey)(id);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0 ? QString::fromUtf8(vorsatz) + r.LKtonr() : QString();
}
} // namespace

// Keeps the normalised account in step with the entered one. How the input is cleaned depends on
// its input kind, so a change of either field takes effect with the next write.
void TAdresseBank::BeforeChange()
{
    TBaseAdresseBank::BeforeChange();
    SBankkontoBereinigt(BankkontoBereinigen(LBankkontoeingabeart_Nr(), LBankkonto()));
}

// A connection without a bank passes this check. With one, both country ids must be equal, because
// the printed forms combine the bank's data with this account.
void TAdresseBank::ValidateEx()
{
    TBaseAdresseBank::ValidateEx();
    TBaseBank* bank = LBank();
    if (bank && bank->fNation_ID != fNation_ID)
        throw EValidationViolation(QStringLiteral("Nation der Bankverbindung stimmt nicht mit Nation der Bank überein!")
                                   + adrBankCrLf + IdText());
}

// Names the address, then the customer and vendor whose records refer to this very connection,
// then its code. Roles that do not use the connection add nothing, as in "Bankverbindung
// Adressnummer: 100 Kunde: 2000 Code: 1". Without an address the base text is used.
QString TAdresseBank::IdText()
{
    TBaseAdresse* adresse = LAdresse();
    if (!adresse)
        return TBaseAdresseBank::IdText();
    return QStringLiteral("Bankverbindung Adressnummer: ") + adresse->LNummer()
        + AdrBankRolleKtonr(" Kunde: ", &TBaseKunde::SetKeyRAdresse_Bank, fID)
        + AdrBankRolleKtonr(" Lieferant: ", &TBaseLieferant::SetKeyRAdresse_Bank, fID) + QStringLiteral(" Code: ")
        + QString::number(fCode);
}

// The comparison is exact and case-sensitive; an empty or other value gives 0.
int32_t TAdresseBank::ACHMode() const
{
    const QString bik = LBIK_Code();
    if (bik == QLatin1String("ACH"))
        return 1;
    if (bik == QLatin1String("WIRE"))
        return 2;
    return bik == QLatin1String("CHK") ? 3 : 0;
}

// Cleans the input first, so blanks typed by the user cannot shift the groups of four. A cleaned
// "AB12345678" becomes "AB12 3456 78", the last group taking what is left. Other input kinds give
// an empty text.
QString TAdresseBank::LIBANGruppiert() const
{
    if (LBankkontoeingabeart_Nr() != beIBAN)
        return QString();
    const QString iban = BankkontoBereinigen(beIBAN, LBankkonto());
    QString s;
    for (qsizetype i = 0; i < iban.size(); i += 4)
        s = AdrBankVerbinde(s, iban.mid(i, 4));
    return s;
}

// Builds the bank part from the connection kind and the account part from the input kind,
// independently of each other, and joins them with a blank if both exist.
QString TAdresseBank::Bankverbindung_Druck()
{
    QString bankTeil;
    if (TBaseBank* bank = LBank()) {
        switch (LKontoverbindung_Nr()) {
        case kvBlz:
            bankTeil = QStringLiteral("Blz: ") + bank->LBlz();
            break;
        case kvSwift: {
            const QString bic = bank->LSwiftcode();
            // An entered IBAN makes the BIC superfluous in print, so the BIC appears just for
            // other or empty input. "OHNE" is a placeholder in the BIC field and is not printed
            // either.
            const bool ibanEingegeben = LBankkontoeingabeart_Nr() == beIBAN && !LBankkonto().isEmpty();
            if (!bic.isEmpty() && bic != QLatin1String("OHNE") && !ibanEingegeben)
                bankTeil = QStringLiteral("BIC: ") + bic;
            break;
        }
        case kvCode:
            bankTeil = QStringLiteral("Code: ") + QString::number(bank->fCode);
            break;
        }
    }
    QString kontoTeil;
    switch (LBankkontoeingabeart_Nr()) {
    case beKontonummer: kontoTeil = QStringLiteral("Konto: ") + LBankkonto(); break;
    case beIBAN: kontoTeil = LIBANGruppiert(); break;
    case beBankCode: kontoTeil = LBankkonto(); break;
    }
    return AdrBankVerbinde(bankTeil, kontoTeil);
}

QString TAdresseBank::Beschreibung()
{
    QString s;
    if (TBaseBank* bank = LBank()) {
        s = AdrBankVerbinde(QStringLiteral("Bank:"), bank->LBezeichnung_1());
        // The line break is attached before joining, so the second part is not empty and a blank
        // precedes it even when the second name is missing.
        s = AdrBankVerbinde(s, bank->LBezeichnung_2() + adrBankCrLf);
        s += bank->LNation_Code() + QLatin1Char('-') + bank->LPlz();
        s = AdrBankVerbinde(s, bank->LOrt() + adrBankCrLf);
    }
    s += QStringLiteral("Konto: ") + Bankverbindung_Druck();
    TBaseNation* nation = LNation();
    // Connections in the US get an extra line with the clearing number and the payment kind that
    // ACHMode evaluates.
    if (nation && nation->LISO_Code() == QLatin1String("US"))
        s += adrBankCrLf + LKtonrBeiClearingStel() + QLatin1Char(' ') + LBIK_Code();
    return s;
}

// Finds the customer and vendor through the address id, unlike the bank connection's text, which
// searches by its own id. They are therefore named even when they refer to another VAT id of the
// same address.
QString TAdresseUIDNR::IdText()
{
    TBaseAdresse* adresse = LAdresse();
    const QString s = adresse ? QStringLiteral("Adressnummer: ") + adresse->LNummer()
            + AdrBankRolleKtonr(" Kunde: ", &TBaseKunde::SetKeyAdresseID, adresse->fID)
            + AdrBankRolleKtonr(" Lieferant: ", &TBaseLieferant::SetKeyAdresseID, adresse->fID)
                              : QStringLiteral("Adresse_ID: 0");
    return s + QStringLiteral(" UID-Nummer: ") + InQuotes(LUID_Nummer());
}

// Reads again on each call but reuses one record, so a later call overwrites the row an earlier
// pointer shows. The pointer ends with CleanUp.
THausfinUIDCheck* TAdresseUIDNR::LLetzterUIDCheck()
{
    if (!FLetzterUIDCheck)
        FLetzterUIDCheck = std::make_unique<THausfinUIDCheck>();
    THausfinUIDCheck& c = *FLetzterUIDCheck;
    c.GetPB()->SetStatusFilter({4, 9});
    // Date and time run downward in this key: the newest check comes first.
    c.SetKeyUID_Nummer_Nation(LUID_Nummer(), QStringLiteral("A"), TDateTime(double(MaxDate)), TDateTime(MaxTime));
    // Operation 9 takes the first row at or after the key. With no check for this number it lands
    // on a neighbouring row, hence the comparison of number and country below.
    c.GetPB()->Get(9);
    if (c.GetPB()->status() == 0 && c.LUID_Nummer() == LUID_Nummer() && c.LNation_Code() == QLatin1String("A"))
        return &c;
    return nullptr;
}

void TAdresseUIDNR::CleanUp()
{
    FLetzterUIDCheck.reset();
    TBaseAdresseUIDNR::CleanUp();
}

// Tries from the most specific to the most general: the exact number at this address, the ids
// chosen by customer and then vendor, and last the address's first id with the prefix. For
// "ATU12345678" the later steps look for "AT".
std::unique_ptr<TAdresseUIDNR> TAdresseUIDNR::CreateUIDNRByNation(TBaseAdresse* adresse, TBaseKunde* kunde,
                                                                TBaseLieferant* lieferant, const QString& uidnr)
{
    if (adresse) {
        auto u = std::make_unique<TAdresseUIDNR>();
        u->SetKeyUID_Nummer(adresse->fID, uidnr);
        u->GetPB()->SetStatusFilter({4});
        u->GetPB()->Curr();
        if (u->GetPB()->status() == 0)
            return u;
    }
    const QString praefix = uidnr.left(2);
    if (kunde)
        if (auto u = AdrUidMitPraefix(kunde->fAdresse_UIDNR_ID, praefix))
            return u;
    if (lieferant)
        if (auto u = AdrUidMitPraefix(lieferant->fAdresse_UIDNR_ID, praefix))
            return u;
    if (adresse) {
        auto u = std::make_unique<TAdresseUIDNR>();
        u->SetKeyUID_Nummer(adresse->fID, praefix);
        // The bare prefix sorts before the full numbers that begin with it, so the first row at or
        // after it is a match if the address has one. The test below rejects a row of another
        // address or country.
        u->GetPB()->SetStatusFilter({4, 9});
        u->GetPB()->Get(9);
        if (u->GetPB()->status() == 0 && u->fAdresse_ID == adresse->fID && u->LUID_Nummer().startsWith(praefix))
            return u;
    }
    return nullptr;
}

// Property paths and lists reach the related rows of a bank connection and of a VAT id by these
// names; the to-one references store the related row's id.
QK_DEFINE_CLASS_EX(TAdresseUIDNR, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TBaseAdresseUIDNR, AdresseUIDNR, Kunde_Lieferart),
        QK_PP_ENUM(TBaseAdresseUIDNR, AdresseUIDNR, Lieferant_Lieferart),
        QK_PP_LIST(TBaseAdresseUIDNR, LAAdresse, TBaseAdresse),
        QK_PP_LIST(TBaseAdresseUIDNR, Interessent, TBaseInteressent),
        QK_PP_LIST(TBaseAdresseUIDNR, Kunde, TBaseKunde),
        QK_PP_LIST(TBaseAdresseUIDNR, Lieferant, TBaseLieferant),
        QK_PP_REF(TBaseAdresseUIDNR, Adresse, TBaseAdresse, fAdresse_ID),
        QK_PP_REF(TBaseAdresseUIDNR, Nation, TBaseNation, fNation_ID),
    });
    // This property has no writer, since the check is looked up and not stored in the VAT id
    // record.
    m.AddProp(QStringLiteral("LetzterUIDCheck"), RecPPType<THausfinUIDCheck>(), QK_GETOBJ(TAdresseUIDNR, LLetzterUIDCheck), nullptr);
})
QK_DEFINE_CLASS_EX(TAdresseBank, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TBaseAdresseBank, AdresseBank, Kontoverbindung),
        QK_PP_ENUM(TBaseAdresseBank, AdresseBank, Bankkontoeingabeart),
        QK_PP_REF(TBaseAdresseBank, Adresse, TBaseAdresse, fAdresse_ID),
        QK_PP_REF(TBaseAdresseBank, Bank, TBaseBank, fBank_ID),
        QK_PP_REF(TBaseAdresseBank, Nation, TBaseNation, fNation_ID),
        QK_PP_LIST(TBaseAdresseBank, Kunde, TBaseKunde),
        QK_PP_LIST(TBaseAdresseBank, Lieferant, TBaseLieferant),
        QK_PP_LIST(TBaseAdresseBank, OP_Header, TBaseOPHeader),
        QK_PP_LIST(TBaseAdresseBank, ZahlungsverkehrZeilen, TBaseZahlungsverkehrZeile),
    });
    // The four properties from here on are computed from other fields and therefore have no
    // writer.
    m.AddProp(QStringLiteral("Beschreibung"), GetTypeInfoPP(tikString), QK_GETSTR(TAdresseBank, Beschreibung), nullptr);
    m.AddProp(QStringLiteral("Bankverbindung_Druck"), GetTypeInfoPP(tikString), QK_GETSTR(TAdresseBank, Bankverbindung_Druck), nullptr);
    m.AddProp(QStringLiteral("IBAN_Gruppiert"), GetTypeInfoPP(tikString), QK_GETSTR(TAdresseBank, LIBANGruppiert), nullptr);
    m.AddProp(QStringLiteral("ACHMode"), GetTypeInfoPP(tikInteger), QK_GETORD(TAdresseBank, ACHMode), nullptr);
})
