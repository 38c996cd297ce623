// "WinSped": customers from the address file, outgoing invoices from the invoice file. Accounts,
// cost centres and cost units carry a one-letter kind prefix that is dropped; the tax code gives
// the delivery kind (1 "R", 2 "B") or a rate of 10 % (3) or 20 % (4, 5) contained in the gross.

#include "app/converters/WinSpedKonverter.h"

#include "app/converters/CsvFelder.h"
#include "app/converters/Konverter.h"
#include "app/converters/KundenJournalKonverter.h"
#include "app/converters/KonverterRechnen.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"

#include <QtCore/QDate>
#include <QtCore/QFileInfo>

namespace winsped {

namespace {
int ganzzahl(const QString& t)
{
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    return ok ? n : 0;
}
QString feld(const QStringList& f, int i) { return i < f.size() ? f[i] : QString(); }
// A field the invoice line must have.
const QString& pflicht(const QStringList& f, int i)
{
    if (i >= f.size())
        throw EConvertError(QStringLiteral("Feld %1 fehlt (die Zeile hat %2 Felder)").arg(i + 1).arg(f.size()));
    return f[i];
}
// A lone "0" after the prefix means no cost centre or cost unit: "K0" becomes empty and "K120"
// becomes "120". An empty field stays empty, because mid(1) of an empty text is empty.
QString ohnePraefix(const QString& t)
{
    const QString r = t.mid(1);
    return r == QLatin1String("0") ? QString() : r;
}
} // namespace

// "5.3.24" becomes 5 March 2024, while "5.3.1999" keeps its year. An unreadable day or month turns
// into 0, which QDate rejects, so the result is the empty date and not an exception.
TDateTime Datum(const QString& text)
{
    const QStringList t = text.split(u'.');
    if (t.size() != 3)
        return TDateTime();
    int jahr = ganzzahl(t[2]);
    if (jahr < 100)
        jahr += 2000;
    const QDate d(jahr, ganzzahl(t[1]), ganzzahl(t[0]));
    return d.isValid() ? TDateTime::FromDate(d) : TDateTime();
}

// "1.234,50" is parsed as "1234,50". A point is never a decimal sign here, so "12.50" reads as
// 1250.
Currency Betrag(const QString& text)
{
    try {
        return ParseConverterAmount(QString(text).remove(u'.'));
    } catch (const EConvertError&) {
        // Thrown anew so that the message shows the text with its points, as it stands in the
        // file.
        throw EConvertError(QStringLiteral("\"%1\" ist kein gültiger Betrag").arg(text));
    }
}

std::optional<TVtlStammKundeImpLine> Kunde(const QStringList& f)
{
    // This check covers the direct accesses below, the highest being f[17]. Whoever reads a later
    // field must raise the limit too. A "D" line that is too short is skipped without a message.
    if (f.size() <= 17 || f[0] != QLatin1String("D"))
        return std::nullopt;
    TVtlStammKundeImpLine k;
    static const struct {
        int i;
        const char* name;
    } spalten[] = {{2, "Kontonummer"}, {4, "Matchcode"}, {5, "Name1"},  {6, "Name2"}, {7, "Strasse"}, {8, "Nation_Code"},
                   {9, "Plz"},         {10, "Ort"},      {13, "Telefon1"}, {14, "Fax"}, {16, "Waehrung"}};
    for (const auto& s : spalten)
        k.Set(QString::fromLatin1(s.name), f[s.i]);
    // A second address (a post-office box) when the first has neither postal code nor town.
    if (f[9].isEmpty() && f[10].isEmpty()) {
        // Has to come after the loop, since it replaces the empty values the loop has just set.
        k.Set(QStringLiteral("Plz"), f[11]);
        k.Set(QStringLiteral("Ort"), f[12]);
    }
    const QString& uid = f[17];
    k.Set(QStringLiteral("UID_Nummer"), uid);
    // The first two characters of the VAT number serve as the country, for example "AT" from
    // "ATU12345678".
    k.Set(QStringLiteral("UID_Nation_ISO"), uid.left(2));
    if (!uid.isEmpty())
        k.Set(QStringLiteral("UID_Lieferart_Short"), QStringLiteral("R"));
    return k;
}

// A line of up to 7 fields is passed over, but one of 8 to 23 raises an exception, because field
// index 23 is required. The reads through feld cannot hide a missing field: indexes up to 7 are
// covered by the first check, and 10 and 17 are read only after index 23 was found.
std::optional<TVtlBewImportLine> Rechnung(const QStringList& f)
{
    if (f.size() <= 7)
        return std::nullopt;
    TVtlBewImportLine l;
    l.Set(QStringLiteral("Belegart"), QStringLiteral("AR"));
    const TDateTime datum = Datum(feld(f, 1));
    l.SetDatum(QStringLiteral("Rechnungsdatum"), datum);
    l.SetDatum(QStringLiteral("Belegdatum"), datum);
    l.Set(QStringLiteral("Rechnungsnummer"), feld(f, 2));
    l.Set(QStringLiteral("Belegnummer"), feld(f, 2));
    l.Set(QStringLiteral("Buchungstext"), pflicht(f, 3));
    // Kept with its prefix, because the letter is needed again below to tell on which side the
    // customer stands.
    const QString& soll = pflicht(f, 4);
    l.Set(QStringLiteral("Soll_Konto"), soll.mid(1));
    l.Set(QStringLiteral("Haben_Konto"), pflicht(f, 5).mid(1));
    // An amount that does not read stops the file: booked as 0 it would hide the invoice or its
    // cash discount. Fields are named from 1, as the file's author counts them.
    const auto betrag = [&](int i) {
        // The inner message knows only the text; the field number is added here, and zeilenLesen
        // puts the file and line in front. Index 6 is reported as "Feld 7".
        try {
            return Betrag(feld(f, i));
        } catch (const EConvertError& e) {
            throw EConvertError(QStringLiteral("%1 (Feld %2)").arg(e.Message()).arg(i + 1));
        }
    };
    const Currency brutto = betrag(6);
    l.SetBetrag(QStringLiteral("Brutto"), brutto);
    l.Set(QStringLiteral("Waehrung"), pflicht(f, 7));
    l.Set(QStringLiteral("Kostenstelle"), ohnePraefix(pflicht(f, 12)));
    l.Set(QStringLiteral("Kostentraeger"), ohnePraefix(pflicht(f, 23)));
    l.SetInt(QStringLiteral("Nettotage"), ganzzahl(pflicht(f, 15)));
    l.SetInt(QStringLiteral("Skontotage_1"), ganzzahl(pflicht(f, 16)));
    l.SetBetrag(QStringLiteral("Skontoprozent_1"), betrag(17));
    // "D" in front of the debit account puts the customer on the debit side; otherwise the
    // delivery kind goes to the credit side.
    const bool kundeSoll = soll.startsWith(u'D');
    switch (ganzzahl(feld(f, 10))) {
    case 1:
    case 2: {
        const QString art = ganzzahl(feld(f, 10)) == 1 ? QStringLiteral("R") : QStringLiteral("B");
        l.Set(kundeSoll ? QStringLiteral("Soll_KU_UID_Lieferart_Short") : QStringLiteral("Haben_KU_UID_Lieferart_Short"), art);
        break;
    }
    case 3:
        l.SetMwstProzent(Currency(10));
        // The tax is taken out of the gross, not added to it: 110 at 10 % contains 10, and 120 at
        // 20 % contains 20.
        l.SetBetrag(QStringLiteral("Mwst"), KonverterRechnen::SteuerInBrutto(brutto, Currency(10)));
        break;
    case 4:
    case 5:
        l.SetMwstProzent(Currency(20));
        l.SetBetrag(QStringLiteral("Mwst"), KonverterRechnen::SteuerInBrutto(brutto, Currency(20)));
        break;
    default:
        // An empty or unreadable code arrives here as 0, and the booking then carries neither a
        // rate nor a tax amount.
        break;
    }
    return l;
}

} // namespace winsped

namespace {

class TVtlImportConverter_WinSped : public TKundenJournalKonverter {
public:
    QString GetFriendlyName() const override { return QStringLiteral("WinSped"); }
    void InitImportFileConfigs() override
    {
        SlotAnhaengen("Stammdaten-Datei:", "ASC-Datei|AD*.asc", false);
        SlotAnhaengen("Bewegungsdaten-Datei:", "ASC-Datei|FI*.asc", false);
    }

protected:
    std::optional<TVtlStammKundeImpLine> kunde(const QStringList& f) const override { return winsped::Kunde(f); }
    // A booking is written only once Rechnung has built it completely, so an exception leaves no
    // partial line.
    void buchung(const QStringList& f, TVtlTextWriter& w) override
    {
        if (const auto l = winsped::Rechnung(f))
            w.WriteLine(l->GetasString());
    }
    // Every line split at ";".
    void zeilenLesen(const QString& datei, const std::function<void(const QStringList&)>& je) const override
    {
        TVtlTextReader r(datei);
        QString z;
        while (r.ReadLine(z)) {
            try {
                // An empty line becomes one empty field, which both Kunde and Rechnung pass over.
                // There is no header to skip, so the first line is handed on as well.
                je(z.split(u';'));
            } catch (const EConvertError& e) {
                throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(QFileInfo(datei).fileName()).arg(r.Zeile()).arg(e.Message()));
            }
        }
    }
};

} // namespace

namespace Konverter {
void WinSpedRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("WinSped"), [] { return std::make_unique<TVtlImportConverter_WinSped>(); });
}
} // namespace Konverter
