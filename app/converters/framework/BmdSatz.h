#pragma once
// Records of BMD's export files (booking files BUERF/BUERFKA and the master-data file STAMMERF)
// by field number. A file either starts with a header line that names its columns, from which a
// column layout maps each column to its field numbers, or has BMD's fixed layout; only the header
// layout is read here (the fixed layout's character positions are not known to this system and a
// fixed-layout file is refused with a message naming it).

#include "base/utils/Rtl.h"

#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <vector>

namespace BuerfFeld {
// Booking records (record kind 0 and its cost lines of kind 1).
enum : int {
    Satzart = 0, Konto = 1, Buchdatum = 2, GKonto = 3, Belegnr = 4, Belegdatum = 5, Kost = 6, Kotraeger = 8,
    Prozent = 14, Steuercode = 15, Buchcode = 17, Betrag = 18, Steuer = 19, Hauptzeile = 21, Text = 33,
    Buchsymbol = 34, Extbelegnr = 35, Zziel = 37, Skontopz = 38, Skontotage = 39, Skontopz2 = 40, Skontotage2 = 41,
    Valuta = 42, EuCode = 48, Periode = 56, Uidnr = 57, Gegenbuchkz = 66, Verbuchkz = 67, KoreKost = 73, KoreBetrag = 74,
    Rechnungsnr = 77, Dokument = 78,
};
// Master-data records (record kind 99).
enum : int {
    Nachname = 75, Vorname = 76, IsoNation = 79, PKonto = 80, Name = 81, Matchcode = 82, Strasse = 85, Plz = 86,
    Ort = 87, Nation = 91, Telefon = 93, Fax = 94, Email = 95, Homepage = 96, Bankkonto = 97, Blz = 98, Iban = 99,
    Bic = 100, Banknation = 101, Uid = 102, Einzug = 111, Anrede = 136, SKonto = 169, SName = 170, SMatchcode = 171,
    SName2 = 172, Steuerart = 174, SProzent = 175, Klassifizierung = 195, Nation2 = 284,
};
} // namespace BuerfFeld

// The column layout of a header line: per column the field numbers it fills. Column names are
// compared case-insensitively; columns of other names are read over. The separator is a TAB
// when the header holds one, else ";".
class TBuerfBewVarSort {
public:
    // satzart 0: booking file, 99: master-data file.
    TBuerfBewVarSort(const QString& kopfzeile, int satzart);
    int Satzart() const { return fSatzart; }
    QChar Trenner() const { return fTrenner; }
    const std::vector<std::vector<int>>& Spalten() const { return fSpalten; }
    // Whether a column of the header fills field feld.
    bool HatFeld(int feld) const;
    // The header line with a column more for each of the fields not in it yet (by their first
    // name in the column table), for files written back in this layout.
    QString Kopfzeile(const std::vector<int>& dazu);
    const QString& Original() const { return fKopf; }

private:
    QString fKopf;
    int fSatzart;
    QChar fTrenner;
    std::vector<std::vector<int>> fSpalten;
};

class TBuerfBewBuchLine {
public:
    void Reset()
    {
        fWerte.clear();
        fRoh.clear();
    }
    // Fills the record from a line of a header-layout file, split at the layout's separator.
    void Parse(const QString& zeile, const TBuerfBewVarSort& layout);
    bool Has(int feld) const { return fWerte.contains(feld); }
    QString S(int feld) const { return fWerte.value(feld).trimmed(); }
    void Set(int feld, const QString& wert) { fWerte.insert(feld, wert); }
    // A whole number; 0 for an empty field; raises EConvertError naming the field otherwise.
    int64_t I(int feld) const;
    // An amount with a decimal comma ("1.234,56") or point ("1234.56"); 0 when empty; raises
    // EConvertError for any other text.
    Currency B(int feld) const;
    // A date "dd.mm.yyyy" or "yyyymmdd"; 0 when empty; raises EConvertError for any other text.
    TDateTime D(int feld) const;

    // The line in the layout: a column that fills a field gives that field's value, another its
    // text as read.
    QString Zeile(const TBuerfBewVarSort& layout) const;

private:
    QHash<int, QString> fWerte;
    QStringList fRoh;
};

// The lines of a BMD file: UTF-8 when utf8, else Windows-1252 when windows, else the DOS code
// page (converted). Line ends CR LF or LF.
QStringList BmdZeilenLesen(const QString& datei, bool utf8, bool windows);

// A three-letter ISO country code as the two-letter one ("AUT" gives "AT"); the text itself when
// it is no known three-letter code.
QString ISO3To2(const QString& iso3);
