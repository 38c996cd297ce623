#include "app/bookingimport/VtlBewImpLine.h"

#include <QtCore/QDate>

namespace {

const char* const feldNamen[TVtlBewImpLine::AnzahlFelder] = {
    "Satzart", "Lfnd_Nr", "Belegdatum", "Belegart", "Belegnummer", "Beleg_ID", "Waehrung", "Kurs", "Waehrung_Inland",
    "Brutto", "Brutto_Inland", "Mwst", "Mwst_Inland", "Mwst_Prozent", "Buchungstext", "Soll_Konto",
    "Soll_Mwst_Art_Short", "Soll_Mwst_Nation", "Soll_Mwst_Bereich_Code", "Soll_UVA_Details_Code", "Soll_UIDNummer",
    "Soll_KU_UID_Lieferart_Short", "Soll_LI_UID_Lieferart_Short", "Soll_Hausfinanzamt_Code", "Haben_Konto",
    "Haben_Mwst_Art_Short", "Haben_Mwst_Nation", "Haben_Mwst_Bereich_Code", "Haben_UVA_Details_Code",
    "Haben_UIDNummer", "Haben_KU_UID_Lieferart_Short", "Haben_LI_UID_Lieferart_Short", "Haben_Hausfinanzamt_Code",
    "Rechnungsnummer", "Rechnungsdatum", "Valuta", "EUST_Entrichtungsdatum", "Zahlungsbedingung", "Nettotage",
    "Skontotage_1", "Skontotage_2", "Skontoprozent_1", "Skontoprozent_2", "Skonto", "Skonto_Inland", "Skontotoleranz",
    "Skontotoleranz_Inland", "KU_Zahlart_Short", "Mahnsperre_Short", "Kostenstelle", "Kore_Zeilen", "Kostentraeger",
    "Information_1"};

} // namespace

QString TVtlBewImpLine::FeldName(Feld f) { return QString::fromLatin1(feldNamen[size_t(f) - 1]); }

Currency TVtlBewImpLine::Betrag(Feld f) const
{
    const QString t = Wert(f).trimmed();
    if (t.isEmpty())
        return Currency();
    Currency c;
    // Grouping or more than four decimals would change the amount silently: refused.
    const qsizetype sep = std::max(t.lastIndexOf(u','), t.lastIndexOf(u'.'));
    if (t.count(u',') + t.count(u'.') > 1 || (sep >= 0 && t.size() - sep - 1 > 4) || !Currency::TryFromString(t, c))
        throw EConvertError(QStringLiteral("Feld %1 (%2): \"%3\" ist kein gültiger Betrag").arg(int(f)).arg(FeldName(f), t));
    return c;
}

void TVtlBewImpLine::SetzeBetrag(Feld f, Currency wert) { Setze(f, wert.ToString().replace(u'.', u',')); }

bool TVtlBewImpLine::Datum(Feld f, TDateTime& wert) const
{
    const QString t = Wert(f).trimmed();
    if (t.isEmpty())
        return false;
    const QStringList teile = t.split(u'.');
    bool ok[3] = {false, false, false};
    if (teile.size() == 3 && teile[2].size() == 4) {
        const int tag = teile[0].toInt(&ok[0]), monat = teile[1].toInt(&ok[1]), jahr = teile[2].toInt(&ok[2]);
        if (ok[0] && ok[1] && ok[2] && TDateTime::TryEncodeDate(jahr, monat, tag, wert))
            return true;
    }
    throw EConvertError(QStringLiteral("Feld %1 (%2): \"%3\" ist kein gültiges Datum").arg(int(f)).arg(FeldName(f), t));
}

void TVtlBewImpLine::SetzeDatum(Feld f, TDateTime wert) { Setze(f, wert.ToDate().toString(QStringLiteral("dd.MM.yyyy"))); }

QString TVtlBewImpLine::Text() const { return QString(Wert(Buchungstext)).replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n")); }

QString TVtlBewImpLine::AsString() const
{
    QString s;
    for (const QString& f : Felder)
        s += f + u'\t';
    return s;
}

TVtlBewImpLine TVtlBewImpLine::FromString(const QString& zeile) { return FromFelder(zeile.split(u'\t')); }

TVtlBewImpLine TVtlBewImpLine::FromFelder(const QStringList& teile)
{
    if (teile.isEmpty() || teile[0].trimmed().toUpper() != QLatin1String("J"))
        throw EConvertError(QStringLiteral("Keine Buchungszeile (Satzart J)"));
    // The TAB after the last field leaves one empty piece more; a cut line has fewer.
    if (teile.size() < AnzahlFelder)
        throw EConvertError(QStringLiteral("Die Buchungszeile hat %1 statt %2 Felder (abgeschnitten?)").arg(teile.size()).arg(AnzahlFelder));
    TVtlBewImpLine z;
    for (int i = 0; i < AnzahlFelder; ++i)
        z.Felder[size_t(i)] = teile[i];
    z.Felder[0] = QStringLiteral("J");
    return z;
}
