/*
 * Looks up the bank that fits a sort code or BIC and, when none fits, works out the code that a
 * new bank can take. SucheBankCodeEx drives this: it runs BankScan for each wanted code and BIC
 * form, first with postcode and place and then without, and only afterwards turns to
 * BankCodeVergeben or BankNeuerCode. The scans use record objects of their own, so a TBank held by
 * a caller keeps its data. The remaining code builds the display texts, the links to country and
 * postcode, and the properties published by name.
 */
#include "datamodel/records/DMandantKlBank.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlRel.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"

#include <limits>
#include <optional>
#include <vector>

namespace {
constexpr int32_t bankCodeMax = 99999;

// The BIC as given, then the other form of the same bank's BIC (8 characters <-> with "XXX").
std::vector<QString> BankSwiftVarianten(const QString& swift)
{
    // The given form stands first, so an exact hit wins. "ABCDDEFF" also yields "ABCDDEFFXXX" and
    // the reverse, while an 11-character BIC with another branch ending, or an empty one, stays
    // alone.
    std::vector<QString> v{swift};
    if (swift.size() == 8)
        v.push_back(swift + QStringLiteral("XXX"));
    else if (swift.size() == 11 && swift.endsWith(QStringLiteral("XXX")))
        v.push_back(swift.left(8));
    return v;
}

// An empty text or a missing code switches its comparison off, which is how the caller drops
// postcode and place from a second attempt.
bool BankPasst(const TBank& b, const QString& blz, const QString& swift, std::optional<int32_t> code,
               const QString& plz, const QString& ort)
{
    return (blz.isEmpty() || blz == b.LBlz()) && (swift.isEmpty() || swift == b.LSwiftcode())
        && (!code || *code == b.fCode) && (plz.isEmpty() || plz == b.LPlz()) && (ort.isEmpty() || ort == b.LOrt());
}

// Scans the banks of the nation with the sort code (or BIC); the code of the first that matches.
std::optional<int32_t> BankScan(bool perSwift, const QString& nation, const QString& blz, const QString& swift,
                                std::optional<int32_t> code, const QString& plz, const QString& ort)
{
    TBank b;
    // The trailing key parts stay empty or 0, so the read starts at the first bank of this nation
    // with the wanted sort code or BIC.
    if (perSwift)
        b.SetKeySwiftcode(nation, swift, QString(), 0);
    else
        b.SetKeyBankleitzahl(nation, blz, QString(), QString(), 0);
    b.GetPB()->SetStatusFilter({9});
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0; b.GetPB()->Next()) {
        // Rows with the same nation and search value lie together in the index; the first
        // different one ends the scan.
        if (b.LNation_Code() != nation || (perSwift ? b.LSwiftcode() != swift : b.LBlz() != blz))
            break;
        if (BankPasst(b, blz, swift, code, plz, ort))
            return b.fCode;
    }
    return std::nullopt;
}

bool BankCodeVergeben(const QString& nation, int32_t code)
{
    TBank b;
    b.SetKeyCode(nation, code);
    b.GetPB()->SetStatusFilter({4});
    b.GetPB()->Curr();
    return b.GetPB()->status() == 0;
}

// The next code of the nation: one above its highest, else the highest free code below the limit.
int32_t BankNeuerCode(const QString& nation)
{
    TBank b;
    // Starting from the largest possible number finds the nation's highest code. No row, or a row
    // of another nation, means the nation has no bank yet and numbering begins at 1.
    b.SetKeyCode(nation, std::numeric_limits<int32_t>::max());
    b.GetPB()->SetStatusFilter({9});
    b.GetPB()->Get(11);
    if (b.GetPB()->status() != 0 || b.LNation_Code() != nation)
        return 1;
    int32_t code = b.fCode + 1;
    if (code <= bankCodeMax)
        return code;
    // If the highest code is 99999, the next would be 100000 and exceed the limit, so the codes
    // from 99998 downwards are read one by one until a gap appears; with no gap the result is -1.
    for (code = bankCodeMax - 1; code > 0; --code)
        if (!BankCodeVergeben(nation, code))
            return code;
    return -1;
}
} // namespace

QString TBank::GetBezeichnung() const
{
    const QString b1 = LBezeichnung_1();
    const QString b2 = LBezeichnung_2();
    if (b1.isEmpty())
        return b2;
    return b2.isEmpty() ? b1 : b1 + QLatin1Char(' ') + b2;
}

void TBank::SNation(TBaseNation* value)
{
    fNation_ID = value ? value->fID : 0;
    SNation_Code(value ? value->LCode() : QString());
}

TBasePostleitzahl* TBank::LPostleitzahl() { return GeoPostleitzahl(FPostleitzahl, LNation_Code(), LPlz(), LOrt()); }

void TBank::SPostleitzahl(TBasePostleitzahl* value) { GeoPostleitzahlKopieren(*this, value); }

QString TBank::IdText()
{
    // A bank made for a BIC alone (the nation's "OHNE" bank among them) is known by that BIC.
    const QString name = LBezeichnung_1().trimmed().isEmpty() ? LSwiftcode().trimmed() : LBezeichnung_1();
    return QStringLiteral("Bank %1/%2 %3").arg(LNation_Code()).arg(fCode).arg(InQuotes(name));
}

int32_t TBank::SucheBankCodeEx(TKontoverbindung kontoVerbindung, const QString& nation, const QString& blz,
                               const QString& plz, const QString& ort, const QString& swiftCode,
                               int32_t bankCode, bool& neuanlage)
{
    neuanlage = false;
    const bool perSwift = kontoVerbindung == kvSwift;
    // Without a value to search by, the answer is -1 with neuanlage still false.
    if (perSwift ? swiftCode.isEmpty() : blz.isEmpty())
        return -1;
    // With bankCode 7 the first pass accepts only code 7 and the second any code; with -1 there is
    // just the open pass.
    std::vector<std::optional<int32_t>> durchgaenge;
    if (bankCode != -1)
        durchgaenge.emplace_back(bankCode);
    durchgaenge.emplace_back(std::nullopt);
    for (const auto& code : durchgaenge)
        for (const QString& swift : BankSwiftVarianten(swiftCode)) {
            if (auto c = BankScan(perSwift, nation, blz, swift, code, plz, ort))
                return *c;
            if (auto c = BankScan(perSwift, nation, blz, swift, code, QString(), QString()))
                return *c;
        }
    if (bankCode != -1) {
        // No bank matched, so a taken code belongs to a different bank and must not be offered for
        // the new one.
        if (BankCodeVergeben(nation, bankCode))
            return -1;
        neuanlage = true;
        return bankCode;
    }
    const int32_t code = BankNeuerCode(nation);
    neuanlage = code != -1;
    return code;
}

QK_REL_RANGE(TBank, Adresse_Banken_BankkontoBereinigt_ID, TBaseAdresseBank, rBankAdresse_Banken,
             MakeKeyBankIDBankkontoBereinigtID, 0, QString(), 0)

QK_DEFINE_CLASS_EX(TBank, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        {"Nation", RecPPType<TBaseNation>(), QK_GETOBJ(TBaseBank, LNation), QK_SETOBJ(TBank, TBaseNation, SNation)},
        {"Postleitzahl", RecPPType<TBasePostleitzahl>(), QK_GETOBJ(TBank, LPostleitzahl),
         QK_SETOBJ(TBank, TBasePostleitzahl, SPostleitzahl)},
        QK_PP_LIST(TBaseBank, Adresse_Banken, TBaseAdresseBank),
        QK_PP_LIST(TBank, Adresse_Banken_BankkontoBereinigt_ID, TBaseAdresseBank),
        QK_PP_LIST(TBaseBank, Finanzaemter, TBaseFinanzamt),
        QK_PP_LIST(TBaseBank, Hausbanken, TBaseHausbank),
        QK_PP_LIST(TBaseBank, UVAs, TBaseUVA),
    });
    m.AddProp(QStringLiteral("Bezeichnung"), GetTypeInfoPP(tikString), QK_GETSTR(TBank, GetBezeichnung), nullptr);
})
