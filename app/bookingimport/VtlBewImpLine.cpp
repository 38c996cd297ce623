/*
 * Turns the text of a booking line into an array of raw strings and back, and parses amounts and
 * dates out of single fields on demand. Reading goes from FromString to FromFelder, which checks
 * only the record type and the number of fields; a malformed amount or date comes up later, when
 * Betrag or Datum is called for that field. Field numbers start at 1 and the arrays at 0, so
 * feldTabelle must keep the order of the enum Feld.
 */
#include "app/bookingimport/VtlBewImpLine.h"

#include <QtCore/QDate>

namespace {

// The fields of a J line in their order, with their kinds (T text, I integer, B amount, D date).
const TVtlFeld feldTabelle[TVtlBewImpLine::AnzahlFelder] = {
    {"Satzart", 'T'},
    {"Lfnd_Nr", 'I'},
    {"Belegdatum", 'D'},
    {"Belegart", 'T'},
    {"Belegnummer", 'T'},
    {"Beleg_ID", 'T'},
    {"Waehrung", 'T'},
    {"Kurs", 'B'},
    {"Waehrung_Inland", 'T'},
    {"Brutto", 'B'},
    {"Brutto_Inland", 'B'},
    {"Mwst", 'B'},
    {"Mwst_Inland", 'B'},
    {"Mwst_Prozent", 'B'},
    {"Buchungstext", 'T'},
    {"Soll_Konto", 'T'},
    {"Soll_Mwst_Art_Short", 'T'},
    {"Soll_Mwst_Nation", 'T'},
    {"Soll_Mwst_Bereich_Code", 'I'},
    {"Soll_UVA_Details_Code", 'I'},
    {"Soll_UIDNummer", 'T'},
    {"Soll_KU_UID_Lieferart_Short", 'T'},
    {"Soll_LI_UID_Lieferart_Short", 'T'},
    {"Soll_Hausfinanzamt_Code", 'T'},
    {"Haben_Konto", 'T'},
    {"Haben_Mwst_Art_Short", 'T'},
    {"Haben_Mwst_Nation", 'T'},
    {"Haben_Mwst_Bereich_Code", 'I'},
    {"Haben_UVA_Details_Code", 'I'},
    {"Haben_UIDNummer", 'T'},
    {"Haben_KU_UID_Lieferart_Short", 'T'},
    {"Haben_LI_UID_Lieferart_Short", 'T'},
    {"Haben_Hausfinanzamt_Code", 'T'},
    {"Rechnungsnummer", 'T'},
    {"Rechnungsdatum", 'D'},
    {"Valuta", 'D'},
    {"EUST_Entrichtungsdatum", 'D'},
    {"Zahlungsbedingung", 'I'},
    {"Nettotage", 'I'},
    {"Skontotage_1", 'I'},
    {"Skontotage_2", 'I'},
    {"Skontoprozent_1", 'B'},
    {"Skontoprozent_2", 'B'},
    {"Skonto", 'B'},
    {"Skonto_Inland", 'B'},
    {"Skontotoleranz", 'B'},
    {"Skontotoleranz_Inland", 'B'},
    {"KU_Zahlart_Short", 'T'},
    {"Mahnsperre_Short", 'T'},
    {"Kostenstelle", 'T'},
    {"Kore_Zeilen", 'T'},
    {"Kostentraeger", 'T'},
    {"Information_1", 'T'},
};

} // namespace

// Brutto is field 10 and so row 9 of the table; a row in the wrong place would put the wrong field
// name into error messages.
QString TVtlBewImpLine::FeldName(Feld f) { return QString::fromLatin1(feldTabelle[size_t(f) - 1].name); }

std::span<const TVtlFeld> TVtlBewImpLine::FeldTabelle() { return feldTabelle; }

Currency VtlBetrag(const QString& text, const QString& feld)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return Currency();
    Currency c;
    // Grouping or more than four decimals would change the amount silently: refused.
    const qsizetype sep = std::max(t.lastIndexOf(u','), t.lastIndexOf(u'.'));
    // "1.234,50" has two separators and is refused; "1,2345" passes with 6 - 1 - 1 = 4 decimals,
    // "1,23456" has five and fails. Without a separator sep is -1 and the decimals are not
    // checked.
    if (t.count(u',') + t.count(u'.') > 1 || (sep >= 0 && t.size() - sep - 1 > 4) || !Currency::TryFromString(t, c))
        throw EConvertError(QStringLiteral("Feld %1: \"%2\" ist kein gültiger Betrag").arg(feld, t));
    return c;
}

// For empty text wert is left as it was, so the caller must look at the result before using it.
bool VtlDatum(const QString& text, TDateTime& wert, const QString& feld)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    const QStringList teile = t.split(u'.');
    bool ok[3] = {false, false, false};
    // The year needs four characters: "1.2.2024" is read, "1.2.24" is refused rather than put into
    // a guessed century. Each failed check falls through to the one throw below.
    if (teile.size() == 3 && teile[2].size() == 4) {
        const int tag = teile[0].toInt(&ok[0]), monat = teile[1].toInt(&ok[1]), jahr = teile[2].toInt(&ok[2]);
        if (ok[0] && ok[1] && ok[2] && TDateTime::TryEncodeDate(jahr, monat, tag, wert))
            return true;
    }
    throw EConvertError(QStringLiteral("Feld %1: \"%2\" ist kein gültiges Datum").arg(feld, t));
}

namespace {

QString feldText(TVtlBewImpLine::Feld f) { return QStringLiteral("%1 (%2)").arg(int(f)).arg(TVtlBewImpLine::FeldName(f)); }

} // namespace

Currency TVtlBewImpLine::Betrag(Feld f) const { return VtlBetrag(Wert(f), feldText(f)); }

void TVtlBewImpLine::SetzeBetrag(Feld f, Currency wert) { Setze(f, wert.ToString().replace(u'.', u',')); }

bool TVtlBewImpLine::Datum(Feld f, TDateTime& wert) const { return VtlDatum(Wert(f), wert, feldText(f)); }

void TVtlBewImpLine::SetzeDatum(Feld f, TDateTime wert) { Setze(f, wert.ToDate().toString(QStringLiteral("dd.MM.yyyy"))); }

// Works on a copy: the stored field keeps its escaped breaks, so that AsString still writes a
// single line.
QString TVtlBewImpLine::Text() const { return QString(Wert(Buchungstext)).replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n")); }

QString TVtlBewImpLine::AsString() const
{
    QString s;
    // The last field gets its TAB too, so a written line splits into 54 pieces when read again.
    for (const QString& f : Felder)
        s += f + u'\t';
    return s;
}

TVtlBewImpLine TVtlBewImpLine::FromString(const QString& zeile) { return FromFelder(zeile.split(u'\t')); }

TVtlBewImpLine TVtlBewImpLine::FromFelder(const QStringList& teile)
{
    // Blanks and case do not matter here (" j " passes); the stored field is set to a plain "J"
    // below.
    if (teile.isEmpty() || teile[0].trimmed().toUpper() != QLatin1String("J"))
        throw EConvertError(QStringLiteral("Keine Buchungszeile (Satzart J)"));
    // The TAB after the last field leaves one empty piece more; a cut line has fewer.
    if (teile.size() < AnzahlFelder)
        throw EConvertError(QStringLiteral("Die Buchungszeile hat %1 statt %2 Felder (abgeschnitten?)").arg(teile.size()).arg(AnzahlFelder));
    TVtlBewImpLine z;
    // The values are taken over untrimmed; VtlBetrag and VtlDatum trim for themselves.
    for (int i = 0; i < AnzahlFelder; ++i)
        z.Felder[size_t(i)] = teile[i];
    z.Felder[0] = QStringLiteral("J");
    return z;
}
