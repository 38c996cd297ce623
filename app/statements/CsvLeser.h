#pragma once
// The reader of CSV statements: one turnover per line, the columns named by the folder's
// "Bankautomatik.cfg" (section Config), because every bank exports its own layout.

#include "app/statements/FibuUmsatz.h"

#include <vector>

// The column mapping of a CSV folder. A column is given by its number (1 = first) or by the
// text of its heading; several columns joined by "," are read one after the other.
struct TCSVLayout {
    QChar Trennzeichen = u';';
    int Kopfzeilen = 1;
    int Fusszeilen = 0;
    QString Datumsformat = QStringLiteral("dd.MM.yyyy");
    QChar Dezimalzeichen = u',';
    QString Datum, Betrag, Soll, Haben, SollHaben, Waehrung, Verwendungszweck, Name, IBAN, BIC, Referenz,
        Belegnummer, Saldo, EigeneIBAN, EigeneBIC;

    // The layout of section Config of the file; the defaults where a key is missing.
    static TCSVLayout AusDatei(const QString& cfg);
};

class TEditfactCSVReader {
public:
    void SetFileName(const QString& name) { fFileName = name; }
    void SetLayout(const TCSVLayout& l) { fLayout = l; }
    // Only turnovers of this booking date (none: all).
    void SetFilterDatum(TDateTime d) { fFilterDatum = d; }
    // Only turnovers of this statement number (0: all).
    void SetFilterBelegnummer(int32_t n) { fFilterBelegnummer = n; }
    // The house bank's account, when the file does not name it.
    void SetEigeneIBAN(const QString& s) { fEigeneIBAN = s; }
    void SetEigeneKtonr(const QString& s) { fEigeneKtonr = s; }

    // Reads the file with the layout (by default that of "Bankautomatik.cfg" beside it); raises
    // with the line number on a malformed date or amount. A layout without date or amount
    // column, or a file without such lines, yields no turnovers.
    void Start();
    const std::vector<TEdifactUmsatz>& GetResultList() const { return fResultList; }

    // The fields of one CSV line: quoted fields may hold the separator, "" is one quote.
    static QStringList Felder(const QString& zeile, QChar trenner);
    // An amount of a bank export ("-1.234,56", "1234,56-", "+12,5") straight into fixed point;
    // false when the text is none.
    static bool Betrag(QString text, QChar dezimal, Currency& out);

private:
    QString fFileName;
    std::optional<TCSVLayout> fLayout;
    TDateTime fFilterDatum;
    int32_t fFilterBelegnummer = 0;
    QString fEigeneIBAN, fEigeneKtonr;
    std::vector<TEdifactUmsatz> fResultList;
};

// A date of a statement in the format; two-digit years count from 1980 to 2079.
QDate StatementDatum(const QString& text, const QString& format);

// Whether an own account as a statement names it is an IBAN (two letters, then digits).
bool SiehtWieIBANAus(const QString& konto);

// The text of a statement file: UTF-8 when it is valid UTF-8 (a byte-order mark dropped), else
// Windows-1252 as older bank software writes.
QString StatementText(const QByteArray& bytes);
