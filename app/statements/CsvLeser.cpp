// CSV statements: the layout from "Bankautomatik.cfg", every data line one turnover.

#include "app/statements/CsvLeser.h"
#include "app/statements/ZahlungseingangMgr.h"

#include "base/utils/IniFiles.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringDecoder>

namespace {

// Where a column spec points: the field numbers (0-based) in the order given.
std::vector<int> spalten(const QString& spec, const QStringList& kopf)
{
    // Numbers are tried before headings: with the headings Datum, Betrag, Text, Name the spec "3,
    // name" gives {2, 3}. A number below 1 or an unknown heading adds nothing, so an empty result
    // means the column is not there. Of equal headings the first counts.
    std::vector<int> r;
    for (const QString& teil : spec.split(u',', Qt::SkipEmptyParts)) {
        const QString t = teil.trimmed();
        bool ok = false;
        const int n = t.toInt(&ok);
        if (ok) {
            if (n >= 1)
                r.push_back(n - 1);
            continue;
        }
        for (int i = 0; i < kopf.size(); ++i)
            if (kopf[i].trimmed().compare(t, Qt::CaseInsensitive) == 0) {
                r.push_back(i);
                break;
            }
    }
    return r;
}

// Fields beyond the end of a short line and blank ones are left out, so the separator stands just
// between real values and a missing column gives empty text.
QString feld(const QStringList& felder, const std::vector<int>& sp, const QString& trenner = QStringLiteral(" "))
{
    QStringList teile;
    for (int i : sp)
        if (i < felder.size() && !felder[i].trimmed().isEmpty())
            teile << felder[i].trimmed();
    return teile.join(trenner);
}

QString ohneLeer(QString s) { return s.remove(u' '); }

Currency betragAbs(Currency c) { return c < Currency() ? -c : c; }

} // namespace

QDate StatementDatum(const QString& text, const QString& format)
{
    QDate d = QDate::fromString(text.trimmed(), format);
    // Qt reads a two-digit year as 19xx: "24" arrives as 1924 and becomes 2024, while "85" stays
    // 1985.
    if (d.isValid() && !format.contains(QStringLiteral("yyyy")) && d.year() < 1980)
        d = d.addYears(100);
    return d;
}

// The length test comes first and guards the index accesses. This looks at the shape alone; no
// check digits are computed.
bool SiehtWieIBANAus(const QString& k) { return k.size() > 4 && k[0].isLetter() && k[1].isLetter() && k[2].isDigit(); }

QString StatementText(const QByteArray& bytes)
{
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The result has to be a QString here: decode returns a lazy object, and hasError has a
    // meaning only after the conversion has run. A Windows-1252 "ü" is the single byte FC, which
    // is invalid in UTF-8 and leads to the fallback.
    const QString t = utf8.decode(b);
    return utf8.hasError() ? AnsiToStr(b) : t;
}

TCSVLayout TCSVLayout::AusDatei(const QString& cfg)
{
    TCSVLayout l;
    // Without the file the layout names no columns, and Start then returns no turnovers.
    if (!QFileInfo::exists(cfg))
        return l;
    const TIniFile ini(cfg);
    const QString s = QStringLiteral("Config");
    const auto text = [&](const char* key, const QString& def) { return ini.ReadString(s, QLatin1String(key), def).trimmed(); };
    const QString tr = text("Trennzeichen", QStringLiteral(";"));
    // The tab has to be written as the word TAB, because text() trims its values and a real tab
    // would be lost. Of a longer value the first character counts.
    l.Trennzeichen = tr.compare(QStringLiteral("TAB"), Qt::CaseInsensitive) == 0 ? QChar(u'\t') : tr.isEmpty() ? QChar(u';') : tr[0];
    // Negative counts are raised to 0, since Start uses this number as the first line index.
    l.Kopfzeilen = std::max(0, ini.ReadInteger(s, QStringLiteral("Kopfzeilen"), 1));
    l.Fusszeilen = std::max(0, ini.ReadInteger(s, QStringLiteral("Fusszeilen"), 0));
    l.Datumsformat = text("Datumsformat", l.Datumsformat);
    const QString dz = text("Dezimalzeichen", QStringLiteral(","));
    l.Dezimalzeichen = dz.isEmpty() ? QChar(u',') : dz[0];
    l.Datum = text("SpalteDatum", QString());
    l.Betrag = text("SpalteBetrag", QString());
    l.Soll = text("SpalteSoll", QString());
    l.Haben = text("SpalteHaben", QString());
    l.SollHaben = text("SpalteSollHaben", QString());
    l.Waehrung = text("SpalteWaehrung", QString());
    l.Verwendungszweck = text("SpalteVerwendungszweck", QString());
    l.Name = text("SpalteName", QString());
    l.IBAN = text("SpalteIBAN", QString());
    l.BIC = text("SpalteBIC", QString());
    l.Referenz = text("SpalteReferenz", QString());
    l.Belegnummer = text("SpalteBelegnummer", QString());
    l.Saldo = text("SpalteSaldo", QString());
    l.EigeneIBAN = text("SpalteEigeneIBAN", QString());
    l.EigeneBIC = text("SpalteEigeneBIC", QString());
    return l;
}

// Walks the line with one state, inside or outside quotes: a;"b;c";"d ""e""" gives the fields a,
// b;c and d "e". The result has at least one field, and a separator at the end adds an empty last
// one, so column positions stay put.
QStringList TEditfactCSVReader::Felder(const QString& zeile, QChar trenner)
{
    QStringList r;
    QString akt;
    bool inAnf = false;
    for (int i = 0; i < zeile.size(); ++i) {
        const QChar c = zeile[i];
        if (inAnf) {
            if (c == u'"') {
                // A doubled quote is one literal quote; the extra step keeps its second half from
                // closing the field.
                if (i + 1 < zeile.size() && zeile[i + 1] == u'"') {
                    akt += u'"';
                    ++i;
                } else {
                    inAnf = false;
                }
            } else {
                akt += c;
            }
        } else if (c == u'"') {
            inAnf = true;
        } else if (c == trenner) {
            r << akt;
            akt.clear();
        } else {
            akt += c;
        }
    }
    r << akt;
    return r;
}

// With a comma as decimal mark "-1.234,56" loses its sign, then the point, and the comma becomes a
// point: 1234.56, returned as -1234.56. On failure out keeps its old value.
bool TEditfactCSVReader::Betrag(QString text, QChar dezimal, Currency& out)
{
    text = text.trimmed();
    text.remove(u' ');
    // The no-break space is removed as well, as it can separate thousands.
    text.remove(QChar(0x00A0));
    if (text.isEmpty())
        return false;
    bool neg = false;
    if (text.endsWith(u'-')) {
        neg = true;
        text.chop(1);
    } else if (text.endsWith(u'+')) {
        text.chop(1);
    }
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        // Signs at both ends combine: "+5-" stays negative, "-5-" becomes positive.
        neg = neg != (text[0] == u'-');
        text.remove(0, 1);
    }
    // Grouping marks go; the decimal mark becomes the point fixed point parsing takes.
    QString s;
    bool dezimalGesehen = false;
    for (const QChar c : text) {
        if (c.isDigit()) {
            s += c;
        } else if (c == dezimal && !dezimalGesehen) {
            s += u'.';
            dezimalGesehen = true;
        } else if (c == u'.' || c == u',' || c == u'\'') {
            // A grouping mark or a second decimal mark after the decimals means the text does not
            // fit the layout. With a point as decimal mark "1.234,56" is refused here instead of
            // being read as a wrong amount.
            if (dezimalGesehen)
                return false;
        } else {
            return false;
        }
    }
    if (s.isEmpty() || s == QStringLiteral("."))
        return false;
    Currency c;
    if (!Currency::TryFromString(s, c))
        return false;
    out = neg ? -c : c;
    return true;
}

void TEditfactCSVReader::Start()
{
    // A reader may be started again, so the turnovers of the previous run go first.
    fResultList.clear();
    QFile f(fFileName);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(fFileName));
    // A layout set by SetLayout takes precedence; the configuration beside the file is then not
    // read.
    const TCSVLayout l = fLayout ? *fLayout : TCSVLayout::AusDatei(QFileInfo(fFileName).dir().filePath(QStringLiteral("Bankautomatik.cfg")));
    if (l.Datum.isEmpty() || (l.Betrag.isEmpty() && l.Soll.isEmpty() && l.Haben.isEmpty()))
        return;
    // The pair \r\n stands first in the pattern so that it counts as one break; otherwise blank
    // lines would appear and shift the line numbers in the error messages.
    QStringList zeilen = StatementText(f.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // Blank lines at the end go before the footer is counted, so Fusszeilen is measured from the
    // last line with content.
    while (!zeilen.isEmpty() && zeilen.back().trimmed().isEmpty())
        zeilen.removeLast();
    // The column headings are in the last of the header lines. Without a header, or in a file
    // shorter than it, columns can be found by number alone.
    const QStringList kopf = l.Kopfzeilen > 0 && zeilen.size() >= l.Kopfzeilen ? Felder(zeilen[l.Kopfzeilen - 1], l.Trennzeichen) : QStringList();
    const auto spDatum = spalten(l.Datum, kopf), spBetrag = spalten(l.Betrag, kopf), spSoll = spalten(l.Soll, kopf),
               spHaben = spalten(l.Haben, kopf), spSH = spalten(l.SollHaben, kopf), spWaehrung = spalten(l.Waehrung, kopf),
               spZweck = spalten(l.Verwendungszweck, kopf), spName = spalten(l.Name, kopf), spIBAN = spalten(l.IBAN, kopf),
               spBIC = spalten(l.BIC, kopf), spRef = spalten(l.Referenz, kopf), spNr = spalten(l.Belegnummer, kopf),
               spSaldo = spalten(l.Saldo, kopf), spEIBAN = spalten(l.EigeneIBAN, kopf), spEBIC = spalten(l.EigeneBIC, kopf);
    // A heading the file does not have: the layout belongs to another export.
    if (spDatum.empty() || (spBetrag.empty() && spSoll.empty() && spHaben.empty()))
        return;
    // Of ten lines with one header and two footer lines, indexes 1 to 7 are read. The size is
    // converted to a signed number first, so a footer longer than the file gives a negative end
    // and the loop does not run.
    const int ende = int(zeilen.size()) - l.Fusszeilen;
    for (int z = l.Kopfzeilen; z < ende; ++z) {
        if (zeilen[z].trimmed().isEmpty())
            continue;
        const QStringList fe = Felder(zeilen[z], l.Trennzeichen);
        // Counted from 1 including the header, as an editor shows it.
        const QString nr = QString::number(z + 1);
        const QString datum = feld(fe, spDatum);
        const QDate d = StatementDatum(datum, l.Datumsformat);
        if (!d.isValid())
            throw EConvertError(QStringLiteral("Zeile %1: '%2' ist kein gültiges Datum").arg(nr, datum));
        TEdifactUmsatz u;
        u.LIN_Datum = TDateTime::FromDate(d);
        Currency b;
        if (!spBetrag.empty()) {
            // Several amount columns are joined without a gap, so a separate sign column works:
            // "12,50" and "-" become "12,50-", which Betrag reads as -12.50.
            if (!Betrag(feld(fe, spBetrag, QString()), l.Dezimalzeichen, b))
                throw EConvertError(QStringLiteral("Zeile %1: '%2' ist kein gültiger Betrag").arg(nr, feld(fe, spBetrag)));
        } else {
            // Separate debit and credit columns: the filled one counts, debits outgoing.
            Currency soll, haben;
            const QString ts = feld(fe, spSoll, QString()), th = feld(fe, spHaben, QString());
            if ((!ts.isEmpty() && !Betrag(ts, l.Dezimalzeichen, soll)) || (!th.isEmpty() && !Betrag(th, l.Dezimalzeichen, haben)))
                throw EConvertError(QStringLiteral("Zeile %1: '%2' ist kein gültiger Betrag").arg(nr, ts.isEmpty() ? th : ts));
            if (ts.isEmpty() && th.isEmpty())
                throw EConvertError(QStringLiteral("Zeile %1: kein Betrag").arg(nr));
            // The columns decide the direction, not the signs in them: a debit of 20 or of -20
            // gives -20. An empty column counts as zero.
            b = betragAbs(haben) - betragAbs(soll);
        }
        if (!spSH.empty()) {
            // A debit/credit mark column: S or D makes the amount outgoing.
            const QString sh = feld(fe, spSH).toUpper();
            // The absolute value is taken first so that an amount already negative is not turned
            // round: -20 marked S stays -20. With another mark or none the amount keeps its sign.
            if (sh.startsWith(u'S') || sh.startsWith(u'D'))
                b = -betragAbs(b);
            else if (sh.startsWith(u'H') || sh.startsWith(u'C'))
                b = betragAbs(b);
        }
        u.Betrag = b;
        u.Waehrung_Bez = feld(fe, spWaehrung).toUpper();
        if (u.Waehrung_Bez.isEmpty())
            u.Waehrung_Bez = QStringLiteral("EUR");
        u.Verwendungszweck = feld(fe, spZweck);
        u.Adresse = feld(fe, spName);
        // IBANs are often printed in groups of four; the spaces go so that the account is one
        // unbroken text for the check below.
        u.BankKtonr = ohneLeer(feld(fe, spIBAN));
        u.BLZ = ohneLeer(feld(fe, spBIC));
        u.Ist_IBAN_BIC = IstIBANUndBIC(u.BLZ, u.BankKtonr);
        u.Kundendaten = feld(fe, spRef);
        // Nine digits fit into 32 bits, so a longer number is cut instead of overflowing. Text
        // without digits gives 0.
        u.Belegnummer = ZiffernOhneNullen(feld(fe, spNr)).left(9).toInt();
        const QString eigene = ohneLeer(feld(fe, spEIBAN));
        // The account in the line comes first, then the IBAN set by the caller, then the account
        // number set by the caller.
        u.Eigene_BankKtonr = !eigene.isEmpty() ? eigene : !fEigeneIBAN.isEmpty() ? ohneLeer(fEigeneIBAN) : ohneLeer(fEigeneKtonr);
        u.Eigene_BLZ = ohneLeer(feld(fe, spEBIC));
        u.Eigene_Ist_IBAN_BIC = SiehtWieIBANAus(u.Eigene_BankKtonr);
        if (!spSaldo.empty()) {
            // The balance after the turnover gives the one before it.
            Currency s;
            // A balance of 1000 after a turnover of -200 means 1200 before it. An unreadable
            // balance is no error, unlike an unreadable amount: SaldoVortrag just stays unset.
            if (Betrag(feld(fe, spSaldo, QString()), l.Dezimalzeichen, s))
                u.SaldoVortrag = s - u.Betrag;
        }
        // The filters come after the parsing, so a malformed line raises even if it would have
        // been filtered out.
        if (fFilterDatum.Value() != 0 && u.LIN_Datum != fFilterDatum)
            continue;
        if (fFilterBelegnummer != 0 && u.Belegnummer != fFilterBelegnummer)
            continue;
        fResultList.push_back(std::move(u));
    }
}
