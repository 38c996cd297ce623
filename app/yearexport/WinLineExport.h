#pragma once
// The bookings of a period for the accounting system WinLine: the processed journal lines of the
// current fiscal year with their cost lines, invoices and payments as four ";"-separated tables
// beside the database file "WinLine/VeltaraEXIM_<client>.mdb" below the export folder.

#include "base/utils/Rtl.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <memory>

class TIniFile;
class TKontoBewegung;
class TJournalZeile;
class TBaseJournalHeader;
class QSaveFile;

QK_DECLARE_EXCEPTION(EWinLineExport, Exception);

class TEximMDBExport {
public:
    TEximMDBExport();
    ~TEximMDBExport();

    void SetDateiname(const QString& datei);
    void SetVonDatum(TDateTime d) { FVonDatum = d; }
    void SetBisDatum(TDateTime d) { FBisDatum = d; }
    QString Dateiname() const { return FDateiname; }
    TDateTime VonDatum() const { return FVonDatum; }
    TDateTime BisDatum() const { return FBisDatum; }

    // Writes the four tables (each replaced whole, none on an error) and raises EWinLineExport
    // on an error. The tables are the whole result: filling the Access database needs a driver
    // that writes Access files, and none exists here.
    void Start();

    // The table files: the database file's name with ".Buchungstabelle.csv" and so on.
    QStringList Tabellen() const;
    // The number of journal lines written.
    int Buchungen() const { return FBuchungen; }

    // A field list joined with ";" and quoted with '"' where a reader would split or misread it.
    static QString CsvZeile(const QStringList& felder);
    // "#0.00" (mindestens 2: "#00.00") with the decimal comma.
    static QString Betrag(Currency c, int mindestens = 1);

private:
    struct TSeite;
    void zeileExportieren(TJournalZeile& z, TBaseJournalHeader& kopf, const QString& buchungsart);
    void buchungSchreiben(TJournalZeile& z, TBaseJournalHeader& kopf, const QString& buchungsart, TSeite* soll, TSeite* haben);
    void koreSchreiben(TJournalZeile& z, TSeite& seite, TSeite* gegen, int64_t nummer, int zeile);
    void opSchreiben(TSeite& seite, int64_t nummer);
    QString steuerzeile(TJournalZeile& z, TKontoBewegung& kb);
    QString waehrungsCode(const QString& name) const;
    void schreiben(int tabelle, const QStringList& felder);

    QString FDateiname;
    TDateTime FVonDatum, FBisDatum;
    QString FMandant;
    std::unique_ptr<TIniFile> FIni;
    TDateTime FDatumAb;
    bool FNurVerarbeitete = true;
    std::unique_ptr<QSaveFile> FDateien[4];
    QHash<int64_t, int> FZeilennummern;
    QSet<int32_t> FSkontoVerwendet;
    int FBuchungen = 0;
};

namespace WinLineExport {
// The main menu's "Extras > Export > WinLine".
void Installieren();
void Entfernen();
} // namespace WinLineExport
