// Plain-text statements. Only a text with an account in its head counts as a statement, so
// that any other text file with a date and an amount in a line is not read as one.

#include "app/statements/TextLeser.h"
#include "app/statements/CsvLeser.h"
#include "app/statements/ZahlungseingangMgr.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

namespace {

// Turns the text of a bank statement into turnover records, line by line. Start reads the whole
// file and hands its text to LiesText, which does the parsing. Head lines fill local state
// (account, bank code, currency, statement number, running balance) that is copied into each
// turnover as it is met, so they must stand above the turnovers they apply to. Indented lines
// complete the turnover above them. The filters are applied last, and malformed dates or amounts
// raise.
bool textDatum(const QString& t, QDate& d)
{
    d = StatementDatum(t, t.size() == 10 ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("dd.MM.yy"));
    return d.isValid();
}

// "1.234,56", "-1.234,56", "1.234,56-", "1.234,56 S" into a signed amount.
Currency betragText(const QString& zahl, const QString& zeichen)
{
    Currency b;
    if (!TEditfactCSVReader::Betrag(zahl, u',', b))
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Betrag").arg(zahl));
    const QString z = zeichen.trimmed().toUpper();
    // The sign arrives with its leading blanks, hence the trim: "1.234,56 S" comes in as
    // "1.234,56" and " S" and gives -1234.56. "H", "+" or nothing leaves the amount as parsed.
    if (z == QStringLiteral("-") || z == QStringLiteral("S"))
        b = -b;
    return b;
}

QString ohneBlanks(QString s) { return s.remove(u' '); }

} // namespace

void TEditfactTextreader::Start()
{
    QFile f(fFileName);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(fFileName));
    LiesText(StatementText(f.readAll()));
}

void TEditfactTextreader::LiesText(const QString& text)
{
    // Cleared first and refilled only at the end, so an exception or the early return leaves an
    // empty list, not the previous result.
    fResultList.clear();
    static const QRegularExpression kopfRe(QStringLiteral("^\\s*([A-Za-zÄÖÜäöüß .]+?)\\s*:\\s*(.*?)\\s*$"));
    // The amount is anchored to the line end, so amounts inside the text stay there: "01.02.24
    // Rechnung 12,50 vom Mai 100,00-" gives the text "Rechnung 12,50 vom Mai" and the amount
    // "100,00" with "-".
    static const QRegularExpression umsatzRe(QStringLiteral(
        "^(\\d\\d\\.\\d\\d\\.\\d{2,4})\\s+(?:(\\d\\d\\.\\d\\d\\.\\d{2,4})\\s+)?(.*?)\\s+([+-]?\\d[\\d.]*,\\d\\d)(-|\\+|\\s+[SHsh])?\\s*$"));
    static const QRegularExpression saldoRe(QStringLiteral("^([+-]?\\d[\\d.]*,\\d\\d)(-|\\+|\\s+[SHsh])?$"));
    QString konto, blz, waehrung = QStringLiteral("EUR");
    int32_t nummer = 0;
    std::optional<Currency> saldo;
    std::vector<TEdifactUmsatz> liste;
    TEdifactUmsatz* letzter = nullptr;
    const QStringList zeilen = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (int z = 0; z < zeilen.size(); ++z) {
        const QString& zeile = zeilen[z];
        // A blank line does not end a turnover: indented lines after it still belong to the one
        // above.
        if (zeile.trimmed().isEmpty())
            continue;
        const bool eingerueckt = zeile[0].isSpace();
        if (!eingerueckt) {
            if (const auto m = umsatzRe.match(zeile); m.hasMatch()) {
                // Tested before the date is checked, so a foreign text yields nothing instead of
                // an error.
                if (konto.isEmpty())
                    return;
                QDate d;
                if (!textDatum(m.captured(1), d))
                    throw EConvertError(QStringLiteral("Zeile %1: '%2' ist kein gültiges Datum").arg(z + 1).arg(m.captured(1)));
                TEdifactUmsatz u;
                u.LIN_Datum = TDateTime::FromDate(d);
                u.Betrag = betragText(m.captured(4), m.captured(5));
                u.Verwendungszweck = m.captured(3).simplified();
                u.Waehrung_Bez = waehrung;
                u.Belegnummer = nummer;
                u.Eigene_BankKtonr = konto;
                u.Eigene_BLZ = blz;
                u.Eigene_Ist_IBAN_BIC = SiehtWieIBANAus(konto);
                // Holds the balance before this turnover: with an opening 1.000,00 and a turnover
                // of 250,00-, this one gets 1000 and the next 750.
                u.SaldoVortrag = saldo;
                if (saldo)
                    *saldo += u.Betrag;
                liste.push_back(std::move(u));
                // push_back may move the elements, so the pointer is taken anew after each one.
                letzter = &liste.back();
                continue;
            }
            letzter = nullptr;
        }
        const auto k = kopfRe.match(zeile);
        if (!k.hasMatch()) {
            // Further text of the turnover above.
            if (letzter && eingerueckt)
                letzter->Verwendungszweck += u' ' + zeile.simplified();
            continue;
        }
        const QString schluessel = k.captured(1).simplified().toLower(), wert = k.captured(2);
        // The same keys mean the other party's account here and the statement's own account in the
        // head; only indentation below a turnover tells them apart.
        if (letzter && eingerueckt) {
            if (schluessel == QStringLiteral("iban") || schluessel == QStringLiteral("konto"))
                letzter->BankKtonr = ohneBlanks(wert);
            else if (schluessel == QStringLiteral("bic") || schluessel == QStringLiteral("blz"))
                letzter->BLZ = ohneBlanks(wert);
            else if (schluessel == QStringLiteral("name"))
                letzter->Adresse = wert.simplified();
            else if (schluessel == QStringLiteral("referenz"))
                letzter->Kundendaten = wert.simplified();
            else
                letzter->Verwendungszweck += u' ' + zeile.simplified();
            // Worked out again after each detail line, because account and bank code may come in
            // either order.
            letzter->Ist_IBAN_BIC = IstIBANUndBIC(letzter->BLZ, letzter->BankKtonr);
            continue;
        }
        if (schluessel == QStringLiteral("konto") || schluessel == QStringLiteral("iban")) {
            konto = ohneBlanks(wert).toUpper();
        } else if (schluessel == QStringLiteral("blz") || schluessel == QStringLiteral("bic")) {
            blz = ohneBlanks(wert).toUpper();
        } else if (schluessel == QStringLiteral("auszug") || schluessel == QStringLiteral("auszugsnummer")) {
            // "12/2024" counts as 12. Nine digits at most keep the number within 32 bits; without
            // digits it becomes 0.
            nummer = ZiffernOhneNullen(wert.section(u'/', 0, 0)).left(9).toInt();
        } else if (schluessel == QStringLiteral("währung")) {
            waehrung = wert.trimmed().toUpper();
        } else if (schluessel == QStringLiteral("alter saldo") || schluessel == QStringLiteral("anfangssaldo")
                   || schluessel == QStringLiteral("neuer saldo") || schluessel == QStringLiteral("endsaldo")) {
            const auto m = saldoRe.match(wert.simplified());
            if (!m.hasMatch())
                throw EConvertError(QStringLiteral("Zeile %1: '%2' ist kein gültiger Saldo").arg(z + 1).arg(wert));
            const Currency s = betragText(m.captured(1), m.captured(2));
            // Without an opening balance there is nothing to compare, and a closing balance is
            // accepted unchecked.
            if (schluessel == QStringLiteral("alter saldo") || schluessel == QStringLiteral("anfangssaldo"))
                saldo = s;
            else if (saldo && s != *saldo)
                // A stated closing balance must follow from the turnovers, else a line was misread.
                throw EConvertError(QStringLiteral("Der Endsaldo %1 stimmt nicht mit der Summe der Umsätze (%2) überein.")
                                        .arg(s.ToString(2), saldo->ToString(2)));
        }
    }
    // Filtering waits until here so that the running balance and the closing check cover the
    // turnovers left out as well.
    for (TEdifactUmsatz& u : liste) {
        if (fFilterDatum.Value() != 0 && u.LIN_Datum != fFilterDatum)
            continue;
        if (fFilterBelegnummer != 0 && u.Belegnummer != fFilterBelegnummer)
            continue;
        fResultList.push_back(std::move(u));
    }
}
