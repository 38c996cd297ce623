/*
 * Holds one record line of an intermediate file as text values parallel to a table of field names,
 * so a value's position is its column. Named access goes through Index, whose hashes are shared by
 * all lines; the typed setters and getters only convert numbers, amounts, dates and flags to and
 * from text. GetasString and SetasString handle the whole TAB-separated line by position. Customer
 * and supplier lines can also refill their address fields from the open client, and the J line
 * keeps its record type in its first field.
 */
#include "app/converters/framework/VtlImportLines.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"

#include <QtCore/QDate>
#include <QtCore/QHash>

namespace {

// The order of the entries is the column order of the file, since lines are written and read by
// position: inserting or moving an entry changes the format. The code here works with the names
// alone; the type letter is not checked when a value is set.
const TVtlFeld kundeFelder[] = {
    {"Kontonummer", 'T'}, {"Adressnummer", 'T'}, {"Matchcode", 'T'}, {"Name1", 'T'}, {"Name2", 'T'}, {"Name3", 'T'},
    {"Strasse", 'T'}, {"Plz", 'T'}, {"Ort", 'T'}, {"Nation_Code", 'T'}, {"Nation_Bezeichnung", 'T'}, {"Telefon1", 'T'},
    {"Telefon2", 'T'}, {"Fax", 'T'}, {"Telex", 'T'}, {"Email", 'T'}, {"Homepage", 'T'}, {"Sprache", 'T'},
    {"AnredeCode", 'I'}, {"AnzeigeKennzeichen", 'I'}, {"Bereich_Code", 'I'}, {"Branche_code", 'I'}, {"Gebiet_Code", 'I'},
    {"Gruppe_Code", 'I'}, {"Tour_Code", 'I'}, {"Lieferbedingung_Code", 'I'}, {"Preisliste_Code", 'I'},
    {"Versandart_Code", 'I'}, {"Vertreter1_Code", 'I'}, {"Vertreter2_Code", 'I'}, {"Zahlgruppe_Code", 'I'},
    {"Zahlungsbedingung_Code", 'I'}, {"AdresseBank_Code", 'I'}, {"Bank_Code", 'I'}, {"Kreditlimit", 'B'},
    {"Provision_1", 'B'}, {"Provision_2", 'B'}, {"Rabatt1", 'B'}, {"Rabatt2", 'B'}, {"Einziehungssperre", 'L'},
    {"Geloescht", 'L'}, {"ABC_Kennzeichen", 'T'}, {"EIgeneKundennummer", 'T'}, {"Liefersperre_short", 'T'},
    {"Mahnsperre_Short", 'T'}, {"Zahlart_Short", 'T'}, {"Waehrung", 'T'}, {"Bestimmungsland_ISO", 'T'},
    {"UID_Nummer", 'T'}, {"UID_Nation_ISO", 'T'}, {"UID_Lieferart_Short", 'T'}, {"Bankbezeichnung", 'T'},
    {"Bankkontonummer", 'T'}, {"Bankkontoeingabeart_Short", 'T'}, {"Banknation_Code", 'T'},
    {"Bankverbindungsart_Short", 'T'}, {"Blz", 'T'}, {"SwiftCode", 'T'},
};

const TVtlFeld lieferantFelder[] = {
    {"KTONR", 'T'}, {"NUMMER", 'T'}, {"MATCHCODE", 'T'}, {"NAM1", 'T'}, {"NAM2", 'T'}, {"NAM3", 'T'}, {"STRA", 'T'},
    {"PLZ", 'T'}, {"ORT", 'T'}, {"NAT_KZ", 'T'}, {"NATION", 'T'}, {"TELEFON", 'T'}, {"TELEFON_2", 'T'},
    {"TELEFAX", 'T'}, {"TELEX", 'T'}, {"EMAIL", 'T'}, {"HOMEPAGE", 'T'}, {"SPRACHE", 'T'}, {"ANREDE_Code", 'I'},
    {"ANZKZ", 'I'}, {"BEREICH_CODE", 'I'}, {"BRANCHE_Code", 'I'}, {"GEBIET_Code", 'I'}, {"GRUPPE_Code", 'I'},
    {"TOUR_Code", 'I'}, {"LIEFERBEDINGUNG_Code", 'I'}, {"PREISLISTE_Code", 'I'}, {"VERSANDART_Code", 'I'},
    {"ZAHLGRUPPE_Code", 'I'}, {"ZAHL_KOND_Code", 'I'}, {"ADRESSE_BANK_Code", 'I'}, {"KREDITLIMIT", 'B'},
    {"UEBERWEISUNGSSPERRE", 'L'}, {"ABC_KENNZEICHEN", 'T'}, {"LI_KTONR", 'T'}, {"ZAHL_ART_Short", 'T'},
    {"FW_CODE", 'T'}, {"NATION_BESTIMMUNGSLAND", 'T'}, {"UIDNR", 'T'}, {"UIDNRNATION", 'T'}, {"UIDLART_Short", 'T'},
    {"BANKBEZEICHNUNG", 'T'}, {"BANKKONTONUMMER", 'T'}, {"BANKKONTO_EINGABEART_Short", 'T'}, {"BANKLEITZAHL", 'T'},
    {"BANKNATION", 'T'}, {"KONTOVERBINDUNG_Short", 'T'}, {"SWIFTCODE", 'T'},
};

const TVtlFeld sachFelder[] = {
    {"Kontonummer", 'T'}, {"Bezeichnung", 'T'}, {"Matchcode", 'T'}, {"Kontoart_short", 'T'}, {"MwSt_Art_short", 'T'},
    {"Mwst_Prozent_Code", 'I'}, {"Mwst_Bereich_Code", 'I'}, {"UVADetail_Code", 'I'}, {"Prozentsatz", 'B'},
    {"Waehrung", 'T'}, {"Hausfinanzamt_Nation", 'T'},
};

// Reads an amount as the intermediate files write it (decimal comma or point, no grouping).
bool betragLesen(const QString& text, Currency& wert)
{
    // Empty text counts as zero. "1234,56" becomes "1234.56" and is read; "1.234,56" becomes
    // "1.234.56" with two points and is refused. A lone "1.234" has one point and is taken as a
    // decimal, not as a thousand.
    QString t = text.trimmed();
    if (t.isEmpty()) {
        wert = Currency();
        return true;
    }
    t.replace(u',', u'.');
    return t.count(u'.') <= 1 && Currency::TryFromString(t, wert);
}

} // namespace

// Keeps a view of the table, not a copy, so the table must outlive the line. Each field starts
// with an empty value.
TVtlImportBaseLine::TVtlImportBaseLine(std::span<const TVtlFeld> felder) : fFelder(felder), fWerte(felder.size()) { }

int TVtlImportBaseLine::Index(const QString& name) const
{
    // Converters set every field of every line by name: one hash per field table, made once,
    // instead of comparing the names one by one.
    // The names as the table spells them are found without upper-casing the name asked for.
    static QHash<const TVtlFeld*, QHash<QString, int>> tabellen;
    // The table's address is the key, so a table needs static storage: a reused address would find
    // another table's names.
    auto it = tabellen.find(fFelder.data());
    if (it == tabellen.end()) {
        QHash<QString, int> t;
        for (size_t i = 0; i < fFelder.size(); ++i) {
            // Both spellings are stored: "Name1" is found directly, "name1" only by the second
            // look-up as "NAME1". Index gives -1 when neither fits.
            t.insert(QString::fromLatin1(fFelder[i].name).toUpper(), int(i));
            t.insert(QString::fromLatin1(fFelder[i].name), int(i));
        }
        it = tabellen.insert(fFelder.data(), t);
    }
    const auto genau = it->constFind(name);
    return genau != it->constEnd() ? *genau : it->value(name.toUpper(), -1);
}

void TVtlImportBaseLine::Set(const QString& name, const QString& wert)
{
    const int i = Index(name);
    if (i < 0)
        throw EConvertError(QStringLiteral("Die Importzeile kennt kein Feld %1").arg(name));
    // The files are TAB separated and one line a record: neither may stand in a value.
    // Most values hold none of them: taken as they are, without a copy per replacement.
    if (!wert.contains(u'\t') && !wert.contains(u'\r') && !wert.contains(u'\n')) {
        fWerte[size_t(i)] = wert;
        return;
    }
    QString w = wert;
    w.replace(u'\t', QStringLiteral(", "));
    // A CR LF pair becomes the visible text \r\n. This has to run before the next line, which
    // turns single CR and LF characters into spaces and would make two spaces of the pair.
    w.replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
    w.replace(u'\r', u' ').replace(u'\n', u' ');
    fWerte[size_t(i)] = w;
}

QString TVtlImportBaseLine::Get(const QString& name) const
{
    const int i = Index(name);
    if (i < 0)
        throw EConvertError(QStringLiteral("Die Importzeile kennt kein Feld %1").arg(name));
    return fWerte[size_t(i)];
}

void TVtlImportBaseLine::SetInt(const QString& name, int64_t wert) { Set(name, QString::number(wert)); }
// Empty or non-numeric text gives 0 without an error, whereas GetBetrag and GetDatum raise on text
// they can't read.
int64_t TVtlImportBaseLine::GetInt(const QString& name) const { return Get(name).trimmed().toLongLong(); }

QString TVtlImportBaseLine::BetragText(Currency wert)
{
    QString s = wert.ToString();
    return s.replace(u'.', u',');
}

void TVtlImportBaseLine::SetBetrag(const QString& name, Currency wert) { Set(name, BetragText(wert)); }

Currency TVtlImportBaseLine::GetBetrag(const QString& name) const
{
    Currency c;
    if (!betragLesen(Get(name), c))
        throw EConvertError(QStringLiteral("Feld %1: \"%2\" ist kein gültiger Betrag").arg(name, Get(name)));
    return c;
}

void TVtlImportBaseLine::SetDatum(const QString& name, TDateTime wert)
{
    if (double(wert) == 0) {
        Set(name, QString());
        return;
    }
    // Written by hand: a date format is parsed anew at every toString.
    const QDate d = wert.ToDate();
    Set(name, QStringLiteral("%1.%2.%3").arg(d.day(), 2, 10, QChar(u'0')).arg(d.month(), 2, 10, QChar(u'0')).arg(d.year(), 4, 10, QChar(u'0')));
}

QDate DatumTMJ(const QString& t)
{
    // Every journal line carries dates in this form: reading them by hand spares the format parser.
    const qsizetype p1 = t.indexOf(u'.'), p2 = p1 < 0 ? -1 : t.indexOf(u'.', p1 + 1);
    const auto zahl = [&](qsizetype von, qsizetype bis, int& r) {
        r = 0;
        for (qsizetype i = von; i < bis; ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            r = r * 10 + (c - u'0');
        }
        return true;
    };
    int tag = 0, monat = 0, jahr = 0;
    // The dots' positions give the digit counts: "5.11.2023" has p1 = 1, p2 = 4 and size 9, so one
    // digit for the day, two for the month (4 - 1 = 3 with the dot) and four for the year (9 - 4 =
    // 5). With four digits at most, r can't overflow. An impossible day such as 31.2.2023 gives an
    // invalid QDate, which GetDatum reports.
    if (p1 >= 1 && p1 <= 2 && p2 - p1 >= 2 && p2 - p1 <= 3 && t.size() - p2 == 5 && zahl(0, p1, tag) && zahl(p1 + 1, p2, monat) && zahl(p2 + 1, t.size(), jahr))
        return QDate(jahr, monat, tag);
    return QDate::fromString(t, QStringLiteral("d.M.yyyy"));
}

TDateTime TVtlImportBaseLine::GetDatum(const QString& name) const
{
    const QString t = Get(name).trimmed();
    if (t.isEmpty())
        return {};
    const QDate d = DatumTMJ(t);
    if (!d.isValid())
        throw EConvertError(QStringLiteral("Feld %1: \"%2\" ist kein gültiges Datum").arg(name, t));
    return TDateTime::FromDate(d);
}

void TVtlImportBaseLine::SetBool(const QString& name, bool wert) { Set(name, wert ? QStringLiteral("J") : QStringLiteral("N")); }
// Only "J", in either case and with or without spaces around it, is true; empty text and anything
// else is false.
bool TVtlImportBaseLine::GetBool(const QString& name) const { return Get(name).trimmed().toUpper() == QLatin1String("J"); }

void TVtlImportBaseLine::Clean0()
{
    for (QString& w : fWerte)
        w.clear();
}

bool TVtlImportBaseLine::Leer() const
{
    return std::all_of(fWerte.begin(), fWerte.end(), [](const QString& w) { return w.isEmpty(); });
}

// Each name is followed by a TAB, the last one too, just as GetasString does with the values, so
// header and data columns line up.
QString TVtlImportBaseLine::Kopfzeile() const
{
    QString s = Satzbeginn();
    for (const TVtlFeld& f : fFelder)
        s += QLatin1String(f.name) + u'\t';
    return s;
}

QString TVtlImportBaseLine::GetasString() const
{
    // A line without any value yields the header, so a fresh line can start a file; a cleared one
    // written among the data would put a header there.
    if (Leer())
        return Kopfzeile();
    QString s = Satzbeginn();
    qsizetype n = s.size();
    for (const QString& w : fWerte)
        n += w.size() + 1;
    s.reserve(n);
    for (const QString& w : fWerte) {
        s += w;
        s += u'\t';
    }
    return s;
}

void TVtlImportBaseLine::SetasString(const QString& zeile)
{
    QStringList teile = zeile.split(u'\t');
    if (!Satzbeginn().isEmpty())
        teile.removeFirst();
    // A line from GetasString ends in a TAB, so split gives one empty piece more than there are
    // fields; extra pieces are therefore accepted and only missing ones raise. The check precedes
    // the copying, so a short line leaves the old values in place.
    if (teile.size() < qsizetype(fFelder.size()))
        throw EConvertError(QStringLiteral("Die Zeile hat %1 statt %2 Felder (abgeschnitten?)").arg(teile.size()).arg(fFelder.size()));
    for (size_t i = 0; i < fFelder.size(); ++i)
        fWerte[i] = teile[qsizetype(i)];
}

// The J line's first field is its record type, which the table holds as its first field.
TVtlBewImportLine::TVtlBewImportLine() : TVtlImportBaseLine(TVtlBewImpLine::FeldTabelle()) { fWerte[0] = QStringLiteral("J"); }

// The base class treats the record type as an ordinary value and wipes it with the rest, so it is
// put back. The base Leer() is therefore false even for a cleared J line.
void TVtlBewImportLine::Clean0()
{
    TVtlImportBaseLine::Clean0();
    fWerte[0] = QStringLiteral("J");
}

void TVtlBewImportLine::SetMwstProzent(Currency satz)
{
    // -1 stands for no rate and is stored as empty text, which keeps it apart from a real rate of
    // 0. GetMwstProzent turns empty back into -1, where GetBetrag would give 0.
    if (satz == Currency(-1))
        Set(QStringLiteral("Mwst_Prozent"), QString());
    else
        SetBetrag(QStringLiteral("Mwst_Prozent"), satz);
}

Currency TVtlBewImportLine::GetMwstProzent() const
{
    return Get(QStringLiteral("Mwst_Prozent")).trimmed().isEmpty() ? Currency(-1) : GetBetrag(QStringLiteral("Mwst_Prozent"));
}

TVtlBewImpLine TVtlBewImportLine::AlsJZeile() const
{
    TVtlBewImpLine z;
    for (size_t i = 0; i < fWerte.size(); ++i)
        z.Felder[i] = fWerte[i];
    z.Felder[0] = QStringLiteral("J");
    return z;
}

TVtlStammKundeImpLine::TVtlStammKundeImpLine() : TVtlImportBaseLine(Tabelle()) { }
std::span<const TVtlFeld> TVtlStammKundeImpLine::Tabelle() { return kundeFelder; }
TVtlStammLieferantenImpLine::TVtlStammLieferantenImpLine() : TVtlImportBaseLine(Tabelle()) { }
std::span<const TVtlFeld> TVtlStammLieferantenImpLine::Tabelle() { return lieferantFelder; }
TVtlSachImpLine::TVtlSachImpLine() : TVtlImportBaseLine(Tabelle()) { }
std::span<const TVtlFeld> TVtlSachImpLine::Tabelle() { return sachFelder; }

namespace {

// The address fields both partner lines take over, by their own field names.
template <class T>
bool partnerLesen(TVtlImportBaseLine& l, const QString& ktonr, const char* const namen[12])
{
    T p;
    p.GetPB()->SetStatusFilter({4, 9});
    p.SetKeyKtonr(ktonr.trimmed());
    p.GetPB()->Curr();
    // When the account isn't found, the line keeps its values. A record without an address returns
    // true below, also with the line unchanged.
    if (p.GetPB()->status() != 0)
        return false;
    TBaseAdresse* a = p.LAdresse();
    if (!a)
        return true;
    // The order must match the namen lists of both callers: index 8, for instance, is the nation
    // code, "Nation_Code" for customers and "NAT_KZ" for suppliers. Empty values are written too
    // and replace what the line held.
    const QString werte[12] = {a->LNummer(),  a->LMatchcode(), a->LFirmenname_1(), a->LFirmenname_2(),
                               a->LFirmenname_3(), a->LStrasse(), a->LPlz(), a->LOrt(),
                               a->LNation_Code(), a->LTelefon_1(), a->LE_Mail(), a->LFax()};
    for (int i = 0; i < 12; ++i)
        l.Set(QLatin1String(namen[i]), werte[i].trimmed());
    return true;
}

} // namespace

// The account number must already be in the line, since it is the search key. It stays as it is,
// and so do the fields not listed in namen.
bool TVtlStammKundeImpLine::RestoreFromDB()
{
    static const char* const namen[12] = {"Adressnummer", "Matchcode", "Name1", "Name2", "Name3", "Strasse",
                                          "Plz", "Ort", "Nation_Code", "Telefon1", "Email", "Fax"};
    return partnerLesen<TKunde>(*this, Get(QStringLiteral("Kontonummer")), namen);
}

bool TVtlStammLieferantenImpLine::RestoreFromDB()
{
    static const char* const namen[12] = {"NUMMER", "MATCHCODE", "NAM1", "NAM2", "NAM3", "STRA",
                                          "PLZ", "ORT", "NAT_KZ", "TELEFON", "EMAIL", "TELEFAX"};
    return partnerLesen<TLieferant>(*this, Get(QStringLiteral("KTONR")), namen);
}

// Uses the same status filter as partnerLesen, but ktonr goes into the key as given, without
// trimming.
bool KontoVorhanden(const QString& ktonr)
{
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(ktonr);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0;
}
