#pragma once
// Shared routines beside the records: bank account texts and the IBAN check, and the conversion
// of amounts between currencies at buying, selling, dated or given rates.

#include "datamodel/layouts/DMandantBase.h"

#include "base/utils/Rtl.h"

#include <QtCore/QString>

#include <cstdint>
#include <functional>
#include <optional>

// ---------------------------------------------------------------- bank account texts

enum TIBANCheckResult : int32_t {
    ibanOk = 0,
    ibanZuKurz = 1,
    ibanZuLang = 2,
    ibanUngueltig = 3,
    ibanZeichenUngueltig = 4,
};

// The stored form of an entered account text of the given kind.
QString BankkontoBereinigen(TBankkontoeingabeart kind, const QString& text);
TIBANCheckResult ValidateIBAN(const QString& text);
// The IBAN length of a country code (compared in upper case); 0 when the country has no rule.
int IBANLaenge(const QString& countryCode);
// The text with the separator inserted after every full group of groupLength characters.
QString StrGrp(const QString& text, int groupLength, const QString& separator);

// ---------------------------------------------------------------- currencies

// The buying and selling rate of a dated rate record.
struct TWaehrungKursDaten {
    double Ankaufskurs = 0;
    double Verkaufskurs = 0;
};

// What a conversion reads of a currency record (table Waehrung). Rates are the amount of the
// currency that corresponds to one unit of the common reference currency.
struct TWaehrungDaten {
    int32_t ID = 0;
    QString Bezeichnung; // the short code ("EUR") that messages name
    bool EU_Waehrung = false;
    double Ankaufskurs = 0;
    double Verkaufskurs = 0;
    double Eurokurs = 0;
    TWEHFaktor Faktor = wfEins;
    // The rate record with the latest Ab_Datum on or before the date, or none. Empty: no rate
    // records are looked up.
    std::function<std::optional<TWaehrungKursDaten>(TDateTime)> KursNachDatum;
};

// A currency without a usable rate: converting through it would turn every amount into 0.
QK_DECLARE_EXCEPTION(EWaehrungKursFehlt, Exception);

// The date that stands for "no date": the currency's current rates apply.
inline constexpr TDateTime WaehrungLeeresDatum {};

const TWaehrungDaten* AlternativWaehrungID(int32_t waehrungID);
const TWaehrungDaten* AlternativWaehrung(const TWaehrungDaten* waehrung);

Currency WaehrungUmrechnenAllgemein(Currency betrag, const TWaehrungDaten* quelle, const TWaehrungDaten* ziel,
                                    bool ankauf, bool mitKurs, double kurs, TDateTime datum);
Currency WaehrungUmrechnenAnkauf(Currency betrag, const TWaehrungDaten* quelle, const TWaehrungDaten* ziel,
                                 TDateTime datum = WaehrungLeeresDatum);
Currency WaehrungUmrechnenVerkauf(Currency betrag, const TWaehrungDaten* quelle, const TWaehrungDaten* ziel,
                                  TDateTime datum = WaehrungLeeresDatum);
Currency WaehrungUmrechnenAnkaufMitKurs(Currency betrag, const TWaehrungDaten* quelle, const TWaehrungDaten* ziel,
                                        double kurs);
Currency WaehrungUmrechnenVerkaufMitKurs(Currency betrag, const TWaehrungDaten* quelle, const TWaehrungDaten* ziel,
                                         double kurs);

Currency BetragAufInland(Currency betrag, const TWaehrungDaten* waehrung);
Currency BetragAufAlternativ(Currency betrag, const TWaehrungDaten* waehrung);
Currency BetragInlandAufAlternativ(Currency betrag);
Currency BetragAlternativAufInland(Currency betrag);
Currency BetragAlternativ(Currency betrag);
Currency RechneBetragAufAlternativ(Currency betrag, const TWaehrungDaten* betragWaehrung,
                                   const TWaehrungDaten* alternativWaehrung);
Currency InlandUmrechnenAnkauf(Currency betrag, const TWaehrungDaten* waehrung);
Currency InlandUmrechnenVerkauf(Currency betrag, const TWaehrungDaten* waehrung);
Currency WaehrungUmrechnenAufInlandAnkauf(Currency betrag, const TWaehrungDaten* waehrung);
Currency WaehrungUmrechnenAufInlandVerkauf(Currency betrag, const TWaehrungDaten* waehrung);
Currency WaehrungUmrechnenAufAlternativAnkauf(Currency betrag, const TWaehrungDaten* waehrung);
Currency WaehrungUmrechnenAufAlternativVerkauf(Currency betrag, const TWaehrungDaten* waehrung);
Currency WaehrungUmrechnenAufATSAnkauf(Currency betrag, const TWaehrungDaten* waehrung);
Currency WaehrungUmrechnenAufATSVerkauf(Currency betrag, const TWaehrungDaten* waehrung);
Currency WaehrungUmrechnenAufEUROAnkauf(Currency betrag, const TWaehrungDaten* waehrung);
Currency WaehrungUmrechnenAufEUROVerkauf(Currency betrag, const TWaehrungDaten* waehrung);
