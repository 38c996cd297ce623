/*
 * Brings entered account texts into their stored form, checks IBANs, and converts amounts between
 * currencies with exact integer arithmetic. The conversion functions fix direction, date and
 * currencies and end, directly or through one another, in WaehrungUmrechnenAllgemein. That
 * function reads one rate per currency as a decimal fraction and rounds once. Functions that name
 * the home, primary, secondary or alternative currency take it from the open client in
 * mandantInland; the account text functions need no client.
 */
#include "datamodel/services/VeltaraUtilsBank.h"

#include "datamodel/services/SharedMandantKl.h"

#include <QtCore/QHash>
#include <QtCore/QLocale>

#include <cmath>

// ---------------------------------------------------------------- bank account texts

namespace {

// Upper case by the ANSI rules of code page 1252: characters whose upper-case form lies
// outside the code page (µ, ß) stay as they are.
QString veltaraUtilsAnsiUpper(const QString& text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar up = out[i].toUpper();
        // The four listed values are Š, Œ, Ž and Ÿ, the capitals that code page 1252 has beyond
        // Latin-1. So ÿ becomes Ÿ, while µ would become U+039C and is left alone.
        if (up != out[i] && (up.unicode() < 0x100 || up.unicode() == 0x0160 || up.unicode() == 0x0152
                             || up.unicode() == 0x017D || up.unicode() == 0x0178))
            out[i] = up;
    }
    return out;
}

const QHash<QString, int>& veltaraUtilsIbanLaengen()
{
    // Built once on the first call; later calls share the same table.
    static const QHash<QString, int> laengen = [] {
        const struct {
            int len;
            const char* codes;
        } rows[] = {
            {15, "NO"},
            {16, "BE HK"},
            {18, "DK FI FO GL NL"},
            {19, "MK SI"},
            {20, "AT BA EE KZ LT LU"},
            {21, "CH CR HR LI LV"},
            {22, "BG BH DE GB GE IE ME RS"},
            {23, "AE GI IL"},
            {24, "AD CZ ES MA MD PK RO SA SE SK TN VG"},
            {25, "PT"},
            {26, "IS TR"},
            {27, "BL FR GF GP GR IT MC MF MQ MR NC PF PM RE SM TF WF YT"},
            {28, "AL AZ CY DO GT HU LB PL"},
            {29, "BR PS"},
            {30, "KW MU"},
            {31, "MT"},
        };
        QHash<QString, int> h;
        for (const auto& r : rows)
            for (const QString& c : QString::fromLatin1(r.codes).split(u' '))
                h.insert(c, r.len);
        return h;
    }();
    return laengen;
}

// Only ASCII counts, unlike QChar::isDigit, which also accepts digits of other scripts. The letter
// arithmetic in ValidateIBAN relies on this.
bool veltaraUtilsIstZiffer(QChar c) { return c >= u'0' && c <= u'9'; }
bool veltaraUtilsIstGross(QChar c) { return c >= u'A' && c <= u'Z'; }

} // namespace

QString BankkontoBereinigen(TBankkontoeingabeart kind, const QString& text)
{
    QString out;
    switch (kind) {
    case beKontonummer:
        // Zeros are dropped only while nothing has been kept yet: "00 12-030" becomes "12030", and
        // a text of zeros becomes empty.
        for (QChar c : text)
            if (veltaraUtilsIstZiffer(c) && (!out.isEmpty() || c != u'0'))
                out += c;
        return out;
    case beIBAN:
        // Upper-casing comes before the filter; the other way round, the lower-case letters of
        // "de12" would be lost instead of becoming "DE12".
        for (QChar c : veltaraUtilsAnsiUpper(text))
            if (veltaraUtilsIstZiffer(c) || veltaraUtilsIstGross(c))
                out += c;
        return out;
    case beBankCode:
        // Spaces and punctuation stay in a bank code.
        return veltaraUtilsAnsiUpper(text);
    }
    // A kind without a rule keeps the text rather than handing back an empty account.
    return text;
}

int IBANLaenge(const QString& countryCode)
{
    return veltaraUtilsIbanLaengen().value(veltaraUtilsAnsiUpper(countryCode), 0);
}

// Tests run from characters to form, length and remainder, and the first failure decides the
// result. Lower-case letters count as invalid characters, so a typed text should pass through
// BankkontoBereinigen first.
TIBANCheckResult ValidateIBAN(const QString& text)
{
    QString iban = text;
    iban.remove(u' ');
    for (QChar c : iban)
        if (!veltaraUtilsIstZiffer(c) && !veltaraUtilsIstGross(c))
            return ibanZeichenUngueltig;
    // Country code, check digits and at least one more character; this also makes the indexing of
    // the first four characters below valid.
    if (iban.size() < 5)
        return ibanUngueltig;
    if (!veltaraUtilsIstGross(iban[0]) || !veltaraUtilsIstGross(iban[1]) || !veltaraUtilsIstZiffer(iban[2])
        || !veltaraUtilsIstZiffer(iban[3]))
        return ibanUngueltig;
    // A country without an entry yields 0, which leaves only the general maximum of 34 characters
    // to apply.
    const int laenge = IBANLaenge(iban.left(2));
    if (laenge > 0 && iban.size() < laenge)
        return ibanZuKurz;
    if (iban.size() > 34 || (laenge > 0 && iban.size() > laenge))
        return ibanZuLang;

    // The first four characters go to the end and each letter becomes two digits, A = 10 to Z =
    // 35: "XX12345" turns into "345XX12" and then "345333312".
    const QString umgestellt = iban.mid(4) + iban.left(4);
    QString ziffern;
    for (QChar c : umgestellt) {
        if (veltaraUtilsIstZiffer(c))
            ziffern += c;
        else
            ziffern += QString::number(c.unicode() - u'A' + 10);
    }
    // Seven digits at a time behind the remainder keep every step far inside 64 bits.
    int64_t rest = 0;
    // Writing the remainder in front of the next piece carries it over whatever the piece's
    // length, so the last may be shorter. For "345333312", 3453333 leaves 36, then 3612 leaves 23,
    // which is not 1, so the IBAN is invalid.
    for (qsizetype i = 0; i < ziffern.size(); i += 7) {
        const QString teil = QString::number(rest) + ziffern.mid(i, 7);
        rest = teil.toLongLong() % 97;
    }
    return rest == 1 ? ibanOk : ibanUngueltig;
}

QString StrGrp(const QString& text, int groupLength, const QString& separator)
{
    // Also keeps the division below from dividing by zero.
    if (groupLength <= 0)
        return text;
    QString out = text;
    const int gruppen = int(text.size()) / groupLength;
    for (int i = 1; i <= gruppen; ++i) {
        // Each step counts one character for the separators already inserted, so the separator has
        // to be one character long. With groups of 4 the positions are 4 and 9: "12345678" becomes
        // "1234 5678 ", with a separator at the end too.
        const int pos = (groupLength + 1) * i - 1; // zero-based index of position (groupLength + 1) * i
        out.insert(qMin<qsizetype>(pos, out.size()), separator);
    }
    return out;
}

// ---------------------------------------------------------------- currency conversion

namespace {

// A rate as the exact decimal number that its user typed: mantisse / 10^stellen. A rate is
// stored as a binary floating-point number; its shortest decimal form reads back as the same
// number and is what was entered, so the conversion stays exact to the cent.
struct VeltaraUtilsDezimal {
    // Holds the digits without the decimal point; 13.7603 is 137603 with stellen 4.
    __int128 mantisse = 0;
    int stellen = 0;
};

[[noreturn]] void veltaraUtilsBereich()
{
    throw ERangeError(QStringLiteral("Fehler bei Bereichsprüfung"));
}

__int128 veltaraUtilsMal(__int128 a, __int128 b)
{
    __int128 r;
    // The builtin reports overflow instead of wrapping, so an oversized product raises ERangeError
    // rather than yielding a wrong amount.
    if (__builtin_mul_overflow(a, b, &r))
        veltaraUtilsBereich();
    return r;
}

__int128 veltaraUtilsZehnHoch(int n)
{
    __int128 r = 1;
    for (int i = 0; i < n; ++i)
        r = veltaraUtilsMal(r, 10);
    return r;
}

VeltaraUtilsDezimal veltaraUtilsAlsDezimal(double kurs)
{
    // Infinity and NaN would print as letters, which the digit loop below would take for digits.
    if (!std::isfinite(kurs))
        veltaraUtilsBereich();
    // The 'f' format has no exponent and number() ignores the user's locale, so only digits, a
    // minus sign and a point can appear.
    const QString text = QString::number(kurs, 'f', QLocale::FloatingPointShortest);
    VeltaraUtilsDezimal d;
    bool negativ = false;
    bool nachKomma = false;
    for (QChar c : text) {
        if (c == u'-')
            negativ = true;
        else if (c == u'.')
            nachKomma = true;
        else {
            d.mantisse = veltaraUtilsMal(d.mantisse, 10) + (c.unicode() - u'0');
            if (nachKomma)
                ++d.stellen;
        }
    }
    if (negativ)
        d.mantisse = -d.mantisse;
    return d;
}

// The rate of a currency on the listed paths: a euro-area currency's euro rate and a given rate
// as they are; else the buying or selling rate, dated when a date is given, per unit.
VeltaraUtilsDezimal veltaraUtilsKurs(const TWaehrungDaten& w, bool ankauf, const double* gegeben, TDateTime datum)
{
    // Comes first, so a euro-area currency ignores a given rate, the date and the buying or
    // selling choice.
    if (w.EU_Waehrung)
        return veltaraUtilsAlsDezimal(w.Eurokurs);
    // A given rate is used per single unit; Faktor is not applied to it.
    if (gegeben)
        return veltaraUtilsAlsDezimal(*gegeben);
    double kurs = ankauf ? w.Ankaufskurs : w.Verkaufskurs;
    if (datum.Value() != WaehrungLeeresDatum.Value() && w.KursNachDatum) {
        // Without a rate record for that date, the current rate read above stays in force.
        if (const std::optional<TWaehrungKursDaten> k = w.KursNachDatum(datum))
            kurs = ankauf ? k->Ankaufskurs : k->Verkaufskurs;
    }
    VeltaraUtilsDezimal d = veltaraUtilsAlsDezimal(kurs);
    // The rate is meant for a hundred units. Two more decimal places divide it exactly: 14.2 is
    // 142 with stellen 1, and with stellen 3 it is 0.142.
    if (w.Faktor == wfHundert)
        d.stellen += 2;
    return d;
}

void veltaraUtilsKursPruefen(const VeltaraUtilsDezimal& kurs, const TWaehrungDaten& w)
{
    // A zero source rate would moreover make the divisor of the conversion 0. The message falls
    // back to the ID when the currency has no short code.
    if (kurs.mantisse == 0)
        throw EWaehrungKursFehlt(QStringLiteral("Für die Währung %1 ist kein Kurs erfasst.")
                                     .arg(w.Bezeichnung.isEmpty() ? QString::number(w.ID) : w.Bezeichnung));
}

const TMandantInland& veltaraUtilsKontext()
{
    Assert(mandantInland != nullptr, QStringLiteral("VeltaraUtils: kein Mandant geöffnet"));
    return *mandantInland;
}

} // namespace

const TWaehrungDaten* AlternativWaehrungID(int32_t waehrungID)
{
    // Answered before the client is touched, so 0 works without an open one.
    if (waehrungID == 0)
        return nullptr;
    const TMandantInland& k = veltaraUtilsKontext();
    // Only the secondary currency maps to the primary one. Any other, including a third currency,
    // maps to the secondary, which may be null.
    if (k.Waehrung_Sekundaer() && waehrungID == k.Waehrung_Sekundaer()->ID)
        return k.Waehrung_Primaer();
    return k.Waehrung_Sekundaer();
}

const TWaehrungDaten* AlternativWaehrung(const TWaehrungDaten* waehrung)
{
    return waehrung ? AlternativWaehrungID(waehrung->ID) : nullptr;
}

// Converts through the common reference currency: divides by the source rate and multiplies by the
// target rate. The flag ankauf selects buying or selling for both currencies alike.
Currency WaehrungUmrechnenAllgemein(Currency betrag, const TWaehrungDaten* quelle, const TWaehrungDaten* ziel,
                                    bool ankauf, bool mitKurs, double kurs, TDateTime datum)
{
    Assert(quelle != nullptr && ziel != nullptr, QStringLiteral("WaehrungUmrechnenAllgemein: Währung nicht angegeben."));
    // Returned before any rate is read, so a currency without a rate still converts to itself.
    if (quelle->ID == ziel->ID)
        return betrag;
    // A given rate replaces that of the source only; the target below always uses its own.
    const VeltaraUtilsDezimal q = veltaraUtilsKurs(*quelle, ankauf, mitKurs ? &kurs : nullptr, datum);
    const VeltaraUtilsDezimal z = veltaraUtilsKurs(*ziel, ankauf, nullptr, datum);
    // A missing rate would turn every amount into 0 without a word: refuse instead.
    veltaraUtilsKursPruefen(q, *quelle);
    veltaraUtilsKursPruefen(z, *ziel);
    // betrag / (q.m / 10^q.s) * (z.m / 10^z.s), rounded once at the fourth decimal.
    const int gemeinsam = std::min(q.stellen, z.stellen);
    // Only the difference in decimal places is multiplied in, which keeps the products small.
    // Converting 100.00 from rate 13.7603 to rate 1: 1000000 * 1 * 10^4 / 137603 is about 72672.8,
    // rounded to 72673, that is 7.2673.
    const __int128 zaehler = veltaraUtilsMal(veltaraUtilsMal(betrag.Raw(), z.mantisse),
                                             veltaraUtilsZehnHoch(q.stellen - gemeinsam));
    const __int128 nenner = veltaraUtilsMal(q.mantisse, veltaraUtilsZehnHoch(z.stellen - gemeinsam));
    // An exact tie goes to the even neighbour.
    return CurrencyFromRaw128(DivRoundHalfEven(zaehler, nenner));
}

Currency WaehrungUmrechnenAnkauf(Currency betrag, const TWaehrungDaten* quelle, const TWaehrungDaten* ziel, TDateTime datum)
{
    // The 0 is a placeholder that is not read, because mitKurs is false.
    return WaehrungUmrechnenAllgemein(betrag, quelle, ziel, true, false, 0, datum);
}

Currency WaehrungUmrechnenVerkauf(Currency betrag, const TWaehrungDaten* quelle, const TWaehrungDaten* ziel, TDateTime datum)
{
    return WaehrungUmrechnenAllgemein(betrag, quelle, ziel, false, false, 0, datum);
}

Currency WaehrungUmrechnenAnkaufMitKurs(Currency betrag, const TWaehrungDaten* quelle, const TWaehrungDaten* ziel, double kurs)
{
    // With the empty date, the target is converted at its current rate.
    return WaehrungUmrechnenAllgemein(betrag, quelle, ziel, true, true, kurs, WaehrungLeeresDatum);
}

Currency WaehrungUmrechnenVerkaufMitKurs(Currency betrag, const TWaehrungDaten* quelle, const TWaehrungDaten* ziel, double kurs)
{
    return WaehrungUmrechnenAllgemein(betrag, quelle, ziel, false, true, kurs, WaehrungLeeresDatum);
}

Currency BetragAufInland(Currency betrag, const TWaehrungDaten* waehrung)
{
    Assert(waehrung != nullptr, QStringLiteral("VeltaraUtils.BetragAufInland"));
    return WaehrungUmrechnenAnkauf(betrag, waehrung, veltaraUtilsKontext().Waehrung_Inland());
}

Currency BetragAufAlternativ(Currency betrag, const TWaehrungDaten* waehrung)
{
    Assert(waehrung != nullptr, QStringLiteral("VeltaraUtils.BetragAufAlternativ"));
    // The target follows from the amount's own currency. If there is none, the assertion in
    // WaehrungUmrechnenAllgemein reports it.
    return WaehrungUmrechnenAnkauf(betrag, waehrung, AlternativWaehrung(waehrung));
}

Currency BetragInlandAufAlternativ(Currency betrag)
{
    return BetragAufAlternativ(betrag, veltaraUtilsKontext().Waehrung_Inland());
}

Currency BetragAlternativAufInland(Currency betrag)
{
    return BetragAufInland(betrag, veltaraUtilsKontext().Waehrung_Alternativ());
}

Currency BetragAlternativ(Currency betrag)
{
    // Takes the alternative currency the client names, whereas BetragInlandAufAlternativ derives
    // it from the primary and secondary pair.
    const TMandantInland& k = veltaraUtilsKontext();
    return WaehrungUmrechnenAnkauf(betrag, k.Waehrung_Inland(), k.Waehrung_Alternativ());
}

Currency RechneBetragAufAlternativ(Currency betrag, const TWaehrungDaten* betragWaehrung,
                                   const TWaehrungDaten* alternativWaehrung)
{
    Assert(betragWaehrung != nullptr, QStringLiteral("RechenBetragAufAlternativ: betragWaehrung nicht angegeben."));
    Assert(alternativWaehrung != nullptr,
           QStringLiteral("RechenBetragAufAlternativ: alternativWaehrung nicht angegeben."));
    // Both currencies come from the caller, so this works without an open client.
    return WaehrungUmrechnenAnkauf(betrag, betragWaehrung, alternativWaehrung);
}

Currency InlandUmrechnenAnkauf(Currency betrag, const TWaehrungDaten* waehrung)
{
    return WaehrungUmrechnenAnkauf(betrag, veltaraUtilsKontext().Waehrung_Inland(), waehrung);
}

Currency InlandUmrechnenVerkauf(Currency betrag, const TWaehrungDaten* waehrung)
{
    return WaehrungUmrechnenVerkauf(betrag, veltaraUtilsKontext().Waehrung_Inland(), waehrung);
}

Currency WaehrungUmrechnenAufInlandAnkauf(Currency betrag, const TWaehrungDaten* waehrung)
{
    // Same path as BetragAufInland, but a null currency is reported only by the general
    // conversion.
    return WaehrungUmrechnenAnkauf(betrag, waehrung, veltaraUtilsKontext().Waehrung_Inland());
}

Currency WaehrungUmrechnenAufInlandVerkauf(Currency betrag, const TWaehrungDaten* waehrung)
{
    return WaehrungUmrechnenVerkauf(betrag, waehrung, veltaraUtilsKontext().Waehrung_Inland());
}

Currency WaehrungUmrechnenAufAlternativAnkauf(Currency betrag, const TWaehrungDaten* waehrung)
{
    return WaehrungUmrechnenAnkauf(betrag, waehrung, veltaraUtilsKontext().Waehrung_Alternativ());
}

Currency WaehrungUmrechnenAufAlternativVerkauf(Currency betrag, const TWaehrungDaten* waehrung)
{
    return WaehrungUmrechnenVerkauf(betrag, waehrung, veltaraUtilsKontext().Waehrung_Alternativ());
}

Currency WaehrungUmrechnenAufATSAnkauf(Currency betrag, const TWaehrungDaten* waehrung)
{
    // The target is whatever currency the client holds as primary; no currency code is compared.
    return WaehrungUmrechnenAnkauf(betrag, waehrung, veltaraUtilsKontext().Waehrung_Primaer());
}

Currency WaehrungUmrechnenAufATSVerkauf(Currency betrag, const TWaehrungDaten* waehrung)
{
    return WaehrungUmrechnenVerkauf(betrag, waehrung, veltaraUtilsKontext().Waehrung_Primaer());
}

Currency WaehrungUmrechnenAufEUROAnkauf(Currency betrag, const TWaehrungDaten* waehrung)
{
    // Likewise the client's secondary currency; a client without one ends in the assertion of the
    // general conversion.
    return WaehrungUmrechnenAnkauf(betrag, waehrung, veltaraUtilsKontext().Waehrung_Sekundaer());
}

Currency WaehrungUmrechnenAufEUROVerkauf(Currency betrag, const TWaehrungDaten* waehrung)
{
    return WaehrungUmrechnenVerkauf(betrag, waehrung, veltaraUtilsKontext().Waehrung_Sekundaer());
}
