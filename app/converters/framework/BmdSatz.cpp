/*
 * Turns the lines of a BMD export into records addressed by field number, and records back into
 * lines. A TBuerfBewVarSort is built from the header first; its column list decides by position
 * where Parse puts each piece of a line and where Zeile takes it from. Values stay text, and I, B
 * and D convert them when asked, so a bad value raises at its use and not while parsing. Kopfzeile
 * extends the layout itself, so it has to run before Zeile if the added fields are to be written.
 */
#include "app/converters/framework/BmdSatz.h"

#include "app/converters/framework/VtlImportLines.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QDate>
#include <QtCore/QFile>
#include <span>

namespace {

// One heading and the field numbers it fills; -1 marks an unused second place.
struct TSpaltenName {
    const char* name;
    int felder[2];
};

// The columns of BMD's booking export, as its header names them (the field numbers of both the
// NTCS and the classic names).
const TSpaltenName kBuchung[] = {
    {"satzart", {0, -1}}, {"konto", {1, -1}}, {"buchdatum", {2, -1}}, {"buchdat", {2, -1}}, {"gkonto", {3, -1}},
    {"gkto", {3, -1}}, {"belegnr", {4, -1}}, {"belegdatum", {5, -1}}, {"belegdat", {5, -1}}, {"kost", {6, -1}},
    {"kostenstelle", {6, -1}}, {"kotraeger", {8, -1}}, {"kostentraeger", {8, -1}}, {"prozent", {14, -1}},
    {"mwst", {14, -1}}, {"steuercode", {15, -1}}, {"steucod", {15, -1}}, {"buchcode", {17, -1}}, {"bucod", {17, -1}},
    {"betrag", {18, -1}}, {"steuer", {19, -1}}, {"hauptzeile", {21, -1}}, {"text", {33, -1}}, {"buchsymbol", {34, -1}},
    {"symbol", {34, -1}}, {"extbelegnr", {35, -1}}, {"zziel", {37, -1}}, {"skontopz", {38, -1}}, {"skontotage", {39, -1}},
    {"skontopz2", {40, -1}}, {"skontotage2", {41, -1}}, {"valuta", {42, -1}}, {"valutadatum", {42, -1}},
    {"eucode", {48, -1}}, {"periode", {56, -1}}, {"uidnr", {57, -1}}, {"gegenbuchkz", {66, -1}}, {"verbuchkz", {67, -1}},
    {"kore-kost", {73, -1}}, {"kore-betrag", {74, -1}}, {"rechnungsnr", {77, -1}}, {"dokument", {78, -1}},
};

// The columns of the master-data file: an account number fills the personal account's and the
// G/L account's field, the file's kind of record decides which one is used.
const TSpaltenName kStamm[] = {
    {"konto", {80, 169}}, {"konto-nr", {80, 169}}, {"kontonummer", {80, 169}}, {"name", {81, 170}},
    {"bezeichnung", {81, 170}}, {"name2", {172, -1}}, {"matchcode", {82, 171}}, {"suchbegriff", {82, 171}},
    {"nachname", {75, -1}}, {"vorname", {76, -1}}, {"isonation", {79, -1}}, {"strasse", {85, -1}}, {"plz", {86, -1}},
    {"ort", {87, -1}}, {"land", {91, -1}}, {"nation", {91, -1}}, {"telefon", {93, -1}}, {"fax", {94, -1}},
    {"email", {95, -1}}, {"e-mail", {95, -1}}, {"homepage", {96, -1}}, {"bankkonto", {97, -1}}, {"blz", {98, -1}},
    {"iban", {99, -1}}, {"bic", {100, -1}}, {"banknation", {101, -1}}, {"uidnr", {102, -1}}, {"einzug", {111, -1}},
    {"anrede", {136, -1}}, {"steuerart", {174, -1}}, {"ust-pz", {175, -1}}, {"prozent", {175, -1}},
    {"klassifizierung", {195, -1}}, {"nation2", {284, -1}},
};

// BMD's files carry no quoting: a field runs to the next separator, quotes and all (the booking
// text's quotes are the conversion's business).
QStringList teilen(const QString& zeile, QChar sep) { return zeile.split(sep); }

QString feldName(int feld) { return QStringLiteral("Feld %1").arg(feld); }

} // namespace

// The record kind picks the table because one heading can mean different fields: "uidnr" is field
// 57 in a booking file and 102 in a master-data file. Any satzart but 99 takes the booking table.
TBuerfBewVarSort::TBuerfBewVarSort(const QString& kopfzeile, int satzart) : fKopf(kopfzeile), fSatzart(satzart)
{
    fTrenner = kopfzeile.contains(u'\t') ? QChar(u'\t') : QChar(u';');
    const std::span<const TSpaltenName> tabelle = satzart == 99 ? std::span<const TSpaltenName>(kStamm) : std::span<const TSpaltenName>(kBuchung);
    for (const QString& spalte : teilen(kopfzeile, fTrenner)) {
        std::vector<int> f;
        const QString n = spalte.trimmed();
        for (const TSpaltenName& s : tabelle)
            if (n.compare(QLatin1String(s.name), Qt::CaseInsensitive) == 0)
                for (int x : s.felder)
                    if (x >= 0)
                        f.push_back(x);
        // An unknown heading is entered too, with an empty list: the index in fSpalten must stay
        // the column's position in the data lines.
        fSpalten.push_back(std::move(f));
    }
}

// Second numbers count as well: a master-data header with "konto" has both 80 and 169.
bool TBuerfBewVarSort::HatFeld(int feld) const
{
    for (const std::vector<int>& s : fSpalten)
        for (int f : s)
            if (f == feld)
                return true;
    return false;
}

// Changes the layout as well as returning the text: with "konto;betrag" and field 56 the result is
// "konto;betrag;periode". Only a table entry's first number is compared, so a field that stands
// second, such as 169, gets no column.
QString TBuerfBewVarSort::Kopfzeile(const std::vector<int>& dazu)
{
    QString k = fKopf;
    const std::span<const TSpaltenName> tabelle = fSatzart == 99 ? std::span<const TSpaltenName>(kStamm) : std::span<const TSpaltenName>(kBuchung);
    for (int feld : dazu) {
        if (HatFeld(feld))
            continue;
        for (const TSpaltenName& s : tabelle)
            if (s.felder[0] == feld) {
                k += fTrenner + QLatin1String(s.name);
                // The column joins the layout at the place its heading has in the text, so lines
                // from Zeile match the new header. HatFeld then finds it, which keeps a number
                // repeated in dazu from being added twice.
                fSpalten.push_back({feld});
                break;
            }
    }
    fKopf = k;
    return k;
}

// A column with two numbers is written from the first one: a master-data "konto" comes from field
// 80, whatever 169 holds. Unknown columns are taken from fRoh by position, so the record must have
// been parsed with the same column order.
QString TBuerfBewBuchLine::Zeile(const TBuerfBewVarSort& layout) const
{
    QStringList w;
    const auto& spalten = layout.Spalten();
    for (size_t i = 0; i < spalten.size(); ++i)
        w << (spalten[i].empty() ? fRoh.value(qsizetype(i)) : fWerte.value(spalten[i].front()));
    return w.join(layout.Trenner());
}

// Overwrites the layout's fields and leaves others in fWerte as they are; Reset clears those of an
// earlier record. When two columns fill one field, the one further right wins.
void TBuerfBewBuchLine::Parse(const QString& zeile, const TBuerfBewVarSort& layout)
{
    const QStringList w = teilen(zeile, layout.Trenner());
    fRoh = w;
    const auto& spalten = layout.Spalten();
    // A line shorter than the header gives empty text for its missing columns, so Has is true for
    // them and the typed getters return their zero value.
    for (size_t i = 0; i < spalten.size(); ++i)
        for (int f : spalten[i])
            fWerte.insert(f, i < size_t(w.size()) ? w[qsizetype(i)] : QString());
}

// Works on the trimmed text, so blanks alone count as empty; "12,5" is refused, not cut to 12.
int64_t TBuerfBewBuchLine::I(int feld) const
{
    const QString t = S(feld);
    if (t.isEmpty())
        return 0;
    bool ok = false;
    const int64_t v = t.toLongLong(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("%1: \"%2\" ist keine Zahl").arg(feldName(feld), t));
    return v;
}

Currency TBuerfBewBuchLine::B(int feld) const
{
    QString t = S(feld);
    if (t.isEmpty())
        return Currency();
    // The file fixes its decimal mark, never the user's locale: a comma is the decimal mark and
    // points group thousands; without a comma the point is the decimal mark.
    if (t.contains(u',')) {
        // Points go first, then the comma becomes the point: "1.234,56" turns into "1234.56". In
        // the other order the decimal mark would be removed too.
        t.remove(u'.');
        t.replace(u',', u'.');
    }
    Currency c;
    // More than one point left means the text is ambiguous: "1.234.567" without a comma is
    // refused, while "1.234" is read as 1.234. The message takes S(feld) again because t may have
    // been rewritten.
    if (t.count(u'.') > 1 || !Currency::TryFromString(t, c))
        throw EConvertError(QStringLiteral("%1: \"%2\" ist kein gültiger Betrag").arg(feldName(feld), S(feld)));
    return c;
}

TDateTime TBuerfBewBuchLine::D(int feld) const
{
    const QString t = S(feld);
    if (t.isEmpty())
        return TDateTime();
    // The day-first reading is tried before the compact one, which is left to texts of exactly
    // eight characters, such as "20240131".
    QDate d = DatumTMJ(t);
    if (!d.isValid() && t.size() == 8)
        d = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
    if (!d.isValid())
        throw EConvertError(QStringLiteral("%1: \"%2\" ist kein gültiges Datum").arg(feldName(feld), t));
    return TDateTime::FromDate(d);
}

QStringList BmdZeilenLesen(const QString& datei, bool utf8, bool windows)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        throw EInOutError(QStringLiteral("Die Datei %1 kann nicht gelesen werden: %2").arg(datei, f.errorString()));
    QByteArray d = f.readAll();
    QStringList r;
    // Splitting the raw bytes before decoding is sound for UTF-8, where a line feed byte never
    // occurs inside a longer character.
    for (QByteArray z : d.split('\n')) {
        if (z.endsWith('\r'))
            z.chop(1);
        if (utf8) {
            if (z.startsWith("\xEF\xBB\xBF"))
                z.remove(0, 3);
            r << QString::fromUtf8(z);
        } else {
            r << AnsiToStr(windows ? z : OemToAnsiStr(z));
        }
    }
    // The last line end leaves no line.
    if (!r.isEmpty() && r.last().isEmpty())
        r.removeLast();
    return r;
}

// Case and outer blanks don't matter for the lookup: " aut " gives "AT". An unknown code comes
// back trimmed but in its own case.
QString ISO3To2(const QString& iso3)
{
    static const QHash<QString, QString> t = {
        {"AUT", "AT"}, {"DEU", "DE"}, {"CHE", "CH"}, {"LIE", "LI"}, {"ITA", "IT"}, {"FRA", "FR"}, {"ESP", "ES"},
        {"PRT", "PT"}, {"NLD", "NL"}, {"BEL", "BE"}, {"LUX", "LU"}, {"DNK", "DK"}, {"SWE", "SE"}, {"FIN", "FI"},
        {"NOR", "NO"}, {"ISL", "IS"}, {"IRL", "IE"}, {"GBR", "GB"}, {"POL", "PL"}, {"CZE", "CZ"}, {"SVK", "SK"},
        {"HUN", "HU"}, {"SVN", "SI"}, {"HRV", "HR"}, {"ROU", "RO"}, {"BGR", "BG"}, {"GRC", "GR"}, {"CYP", "CY"},
        {"MLT", "MT"}, {"EST", "EE"}, {"LVA", "LV"}, {"LTU", "LT"}, {"SRB", "RS"}, {"BIH", "BA"}, {"MNE", "ME"},
        {"MKD", "MK"}, {"ALB", "AL"}, {"TUR", "TR"}, {"UKR", "UA"}, {"RUS", "RU"}, {"USA", "US"}, {"CAN", "CA"},
        {"CHN", "CN"}, {"JPN", "JP"}, {"AUS", "AU"}, {"MCO", "MC"}, {"SMR", "SM"}, {"AND", "AD"},
    };
    const QString k = iso3.trimmed().toUpper();
    return t.value(k, iso3.trimmed());
}
