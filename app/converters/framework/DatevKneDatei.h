#pragma once
// The older DATEV data-file group: a control file ("DV01" on a data carrier, "EV01" for mail
// dispatch) lists its data files ("DE001"..., "ED00001"...). A data file is a row of 256-byte
// blocks: the feed line (kind of data, year, period), a version record, then the records, each
// a row of fields that start with their label character and end with "y"; a booking file ends
// with the client total and "z". The model gives every header value and field under a number of
// its own: 305 kind of data ("11" bookings, "13" master data), 311 year; in a booking record 501/
// 502 sign and amount in hundredths, 506 contra account, 508 document number, 512 date DDMM, 514
// account, 516 cost centre, 524 text, 526 VAT id, 530 currency, 531/532 sign and amount in the
// home currency, 534 home currency, 536 exchange rate with six implied decimals. A master-data
// file (kind "13") gives one record per item: 902 its number (101 opens an account), 904 its
// value with the file's bytes kept (as Latin-1); it ends with "z".

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <map>
#include <vector>

namespace DatevKne {

struct TSatz {
    int Nummer = 0; // from 1 within its file
    std::map<int, QString> Felder;
    bool Hat(int id) const { return Felder.count(id) != 0; }
    QString Wert(int id) const;
    // The value as a whole number: digits give their number, anything else -1.
    long long Zahl(int id) const;
};

struct TDatei {
    QString Name;
    std::map<int, QString> Kopf;
    std::vector<TSatz> Saetze;
    QString Art() const;
};

struct TGruppe {
    std::vector<TDatei> Dateien;
    // Data files the control file marks as done ("*"), with their names.
    QStringList Uebergangen;
};

// Reads the control file and every data file it lists from its folder (names compared without
// regard to case). A damaged file raises EConvertError naming the file and the record; a file cut
// short (no client total, or a total that is not the sum of its amounts) is refused as a whole.
TGruppe CreateAndReadDATEV(const QString& steuerdatei);

// One data file; files of other kinds than bookings and master data keep only their header.
TDatei DateiLesen(const QString& datei);

} // namespace DatevKne
