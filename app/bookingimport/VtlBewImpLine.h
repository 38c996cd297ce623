#pragma once
// The text form of one intermediate booking line, record type "J": 53 fields, each followed by a
// TAB, in the order below. The converters write it and the booking-file import reads it; dates
// are "dd.mm.yyyy", amounts decimal numbers with a comma or a point and up to four decimals
// (never in the user's locale), codes of master records and short codes of enumerations as text.
// An empty field is no value; a field keeps no meaning outside its number.

#include "base/utils/Rtl.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <span>

// One field of an intermediate line's text form: its name and its kind ('T' text, 'I' integer,
// 'B' amount, 'D' date, 'L' yes/no). The converters' line classes are built on these tables.
struct TVtlFeld {
    const char* name;
    char art;
};

// An amount of a booking file's field: zero when empty; raises EConvertError naming the field
// (feld) for any other text that is no number, also for grouping or more than four decimals.
Currency VtlBetrag(const QString& text, const QString& feld);
// A date "dd.mm.yyyy" (also "d.m.yyyy") of a booking file's field: false when empty; raises
// EConvertError naming the field for a text that is no date.
bool VtlDatum(const QString& text, TDateTime& wert, const QString& feld);

struct TVtlBewImpLine {
    enum Feld : int {
        Satzart = 1,       // "J"
        Lfnd_Nr,           // running number of the line in its file
        Belegdatum,
        Belegart,          // document type by its description
        Belegnummer,
        Beleg_ID,          // the sender's voucher key: lines of one voucher carry the same one
        Waehrung,          // transaction currency (empty: the client's home currency)
        Kurs,
        Waehrung_Inland,
        Brutto,            // gross amount of the line in the transaction currency
        Brutto_Inland,
        Mwst,              // VAT amount contained in Brutto
        Mwst_Inland,
        Mwst_Prozent,      // 20 for 20 %; empty: the account's own rate
        Buchungstext,      // "\r\n" as four characters stands for a line break
        Soll_Konto,
        Soll_Mwst_Art_Short,
        Soll_Mwst_Nation,
        Soll_Mwst_Bereich_Code,
        Soll_UVA_Details_Code,
        Soll_UIDNummer,
        Soll_KU_UID_Lieferart_Short,
        Soll_LI_UID_Lieferart_Short,
        Soll_Hausfinanzamt_Code,
        Haben_Konto,
        Haben_Mwst_Art_Short,
        Haben_Mwst_Nation,
        Haben_Mwst_Bereich_Code,
        Haben_UVA_Details_Code,
        Haben_UIDNummer,
        Haben_KU_UID_Lieferart_Short,
        Haben_LI_UID_Lieferart_Short,
        Haben_Hausfinanzamt_Code,
        Rechnungsnummer,   // open-item number
        Rechnungsdatum,    // open-item date
        Valuta,
        EUST_Entrichtungsdatum,
        Zahlungsbedingung,
        Nettotage,
        Skontotage_1,
        Skontotage_2,
        Skontoprozent_1,
        Skontoprozent_2,
        Skonto,
        Skonto_Inland,
        Skontotoleranz,
        Skontotoleranz_Inland,
        KU_Zahlart_Short,
        Mahnsperre_Short,
        Kostenstelle,
        Kore_Zeilen,       // "J": cost lines (record type K) follow, "S"/"N"/empty: none
        Kostentraeger,
        Information_1,
    };
    static constexpr int AnzahlFelder = 53;
    static_assert(Information_1 == AnzahlFelder);

    std::array<QString, AnzahlFelder> Felder;
    // The project of each side's open item, as a configured line's item line gives it (number and
    // description as written, "@E_" as empty). No field of the text form carries it.
    struct TProjektAngabe {
        QString Nummer, Bezeichnung;
        // The side has an item line of its own; a side without one takes the other side's project,
        // as it takes the other side's item number.
        bool MitPostenzeile = false;
    };
    TProjektAngabe SollProjekt, HabenProjekt;
    const TProjektAngabe& ProjektFuer(bool soll) const
    {
        const TProjektAngabe& eigene = soll ? SollProjekt : HabenProjekt;
        const TProjektAngabe& andere = soll ? HabenProjekt : SollProjekt;
        return eigene.MitPostenzeile || !andere.MitPostenzeile ? eigene : andere;
    }

    const QString& Wert(Feld f) const { return Felder[size_t(f) - 1]; }
    void Setze(Feld f, const QString& wert) { Felder[size_t(f) - 1] = wert; }
    // An amount field: zero when empty; raises EConvertError naming the field for any other text
    // that is no number.
    Currency Betrag(Feld f) const;
    void SetzeBetrag(Feld f, Currency wert);
    // A date field "dd.mm.yyyy" (also "d.m.yyyy"): false when empty; raises EConvertError for
    // a text that is no date.
    bool Datum(Feld f, TDateTime& wert) const;
    void SetzeDatum(Feld f, TDateTime wert);
    // The booking text with its escaped line breaks resolved.
    QString Text() const;

    // The line as written: every field followed by a TAB.
    QString AsString() const;
    // Reads a line of record type J; raises EConvertError when it has too few fields or another
    // record type. Fields past the 53rd are ignored.
    static TVtlBewImpLine FromString(const QString& zeile);
    // The same from the line's fields (a ".csv" file separates them by ";").
    static TVtlBewImpLine FromFelder(const QStringList& felder);

    static QString FeldName(Feld f);
    // The one definition of the J line's fields, for the converters' booking line too.
    static std::span<const TVtlFeld> FeldTabelle();
};
