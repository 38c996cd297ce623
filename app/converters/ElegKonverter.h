#pragma once
// The bookings and balance follow-up of the "ELEG Schnittstelle XML" without a client: the
// turnovers of a statement file, the adjustments where the statement's balance differs from the
// booked one, the vendor lines of the bank accounts and the report of what still differs.

#include "app/converters/framework/VtlImportLines.h"
#include "app/statements/FibuUmsatz.h"

#include <QtCore/QHash>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <functional>
#include <map>
#include <vector>

class TVtlTextWriter;

namespace eleg {

// "B" and the last eleven characters of the own account number.
QString ElegBankkonto(const QString& eigeneKtonr);
// The date a statement's name ends in before its extension ("…20240301.xml"); empty when none.
TDateTime ElegDateiDatum(const QString& name);

struct TSaldoCheckItem {
    QString Ktonr;
    TDateTime Datum;
    Currency XMLBetrag, BuchBetrag, IstBetrag;
};

// The bank accounts' balances followed through a conversion and compared after the import;
// saldo: the booked credit balance of an account at a date (0 without the account).
class TElegSaldenCheck {
public:
    using TSaldo = std::function<Currency(const QString& ktonr, TDateTime datum)>;
    explicit TElegSaldenCheck(TSaldo saldo) : fSaldo(std::move(saldo)) { }
    // One turnover: an adjusting booking (the line with its amount, text and accounts changed and
    // put back) where the stated balance before it differs from the booked one.
    void Pruefen(const TEdifactUmsatz& u, TVtlBewImportLine& l, const QString& ktonr, TVtlTextWriter& journal);
    // The lines of the accounts whose booked balance differs from the statements, by account.
    QStringList Bericht();

private:
    TSaldo fSaldo;
    std::map<QString, TSaldoCheckItem> fListe;
};

class TElegLauf {
public:
    // Writes the vendor file's header line. A re-import books only files dated on or after its date.
    TElegLauf(TElegSaldenCheck& check, TVtlTextWriter& journal, TVtlTextWriter& lieferanten, bool reimport, TDateTime reimportDatum);
    // The turnovers of one statement file; ausDB fills a vendor line from the client.
    void Datei(const QString& name, const std::vector<TEdifactUmsatz>& umsaetze, const std::function<void(TVtlStammLieferantenImpLine&)>& ausDB);

private:
    TElegSaldenCheck& fCheck;
    TVtlTextWriter& fJournal;
    TVtlTextWriter& fLieferanten;
    bool fReimport;
    TDateTime fReimportDatum;
    QSet<QString> fSchluessel;
    QHash<QString, TVtlStammLieferantenImpLine> fAusDB;
};

} // namespace eleg
