#pragma once
// The intermediate lines every converter fills: bookings (the J line of the booking-file
// import), customers, vendors and G/L accounts. Each class is a table of named fields; its text
// form is the fields in table order, each followed by a TAB. A line with no value at all gives
// its file's header line (the field names), which the master-data imports read their columns by.
// Amounts are written with a decimal comma and up to four decimals, dates as "dd.mm.yyyy",
// yes/no as "J"/"N" — never in the user's locale.

#include "app/bookingimport/VtlBewImpLine.h"

#include "base/utils/Rtl.h"

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <span>
#include <vector>

// A date written "d.M.yyyy" (day and month of one or two digits); invalid when it is none. The
// plain digit form is read directly, every other text as QDate::fromString reads it.
QDate DatumTMJ(const QString& t);

class TVtlImportBaseLine {
public:
    explicit TVtlImportBaseLine(std::span<const TVtlFeld> felder);
    virtual ~TVtlImportBaseLine() = default;

    std::span<const TVtlFeld> Felder() const { return fFelder; }
    // The index of a field by its name (case-insensitive); -1 when the line has none.
    int Index(const QString& name) const;

    // Setters and getters by field name; an unknown name raises EConvertError (a converter fault).
    void Set(const QString& name, const QString& wert);
    QString Get(const QString& name) const;
    void SetInt(const QString& name, int64_t wert);
    int64_t GetInt(const QString& name) const;
    void SetBetrag(const QString& name, Currency wert);
    Currency GetBetrag(const QString& name) const;
    void SetDatum(const QString& name, TDateTime wert); // 0: empty
    TDateTime GetDatum(const QString& name) const;
    void SetBool(const QString& name, bool wert);
    bool GetBool(const QString& name) const;

    // Empties every field.
    virtual void Clean0();
    bool Leer() const;
    // The text form (no line end); an empty line gives the header line.
    QString GetasString() const;
    // Reads a text line of this class; raises EConvertError when it has fewer fields.
    void SetasString(const QString& zeile);
    // The header line of this class.
    QString Kopfzeile() const;

    // An amount as the files write it: decimal comma, no grouping, at most four decimals.
    static QString BetragText(Currency wert);

protected:
    virtual QString Satzbeginn() const { return {}; }
    std::span<const TVtlFeld> fFelder;
    std::vector<QString> fWerte;
};

// The booking line, on the J line's own field table: what it writes the booking import reads.
class TVtlBewImportLine : public TVtlImportBaseLine {
public:
    TVtlBewImportLine();
    void Clean0() override;
    // Mwst_Prozent -1: no rate given, the accounts decide (the field stays empty).
    void SetMwstProzent(Currency satz);
    Currency GetMwstProzent() const;
    TVtlBewImpLine AlsJZeile() const;
};

class TVtlStammKundeImpLine : public TVtlImportBaseLine {
public:
    TVtlStammKundeImpLine();
    static std::span<const TVtlFeld> Tabelle();
    // Fills the line from the client's customer of the line's Kontonummer; false (the line left
    // as it is) when there is none.
    bool RestoreFromDB();
};

class TVtlStammLieferantenImpLine : public TVtlImportBaseLine {
public:
    TVtlStammLieferantenImpLine();
    static std::span<const TVtlFeld> Tabelle();
    bool RestoreFromDB();
};

class TVtlSachImpLine : public TVtlImportBaseLine {
public:
    TVtlSachImpLine();
    static std::span<const TVtlFeld> Tabelle();
};

// Whether the open client has an account (G/L, customer or vendor) of that number.
bool KontoVorhanden(const QString& ktonr);
