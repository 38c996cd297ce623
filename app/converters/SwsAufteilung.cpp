// The client-free parts of the SWS takeover: year folders, amounts and dates of the files, the
// payment split over the archived open items, the short codes of document symbols and the
// comparison of account names over the years.

#include "app/converters/SwsKonverter.h"

#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

#include <algorithm>

namespace Sws {

QStringList JahresOrdner(const QString& exportOrdner)
{
    // Only four digits make a year folder: "Alt1" or "tmp_" beside them are no fiscal years.
    static const QRegularExpression jahr(QStringLiteral("^\\d{4}$"));
    QStringList r;
    const QDir d(exportOrdner);
    for (const QString& e : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (jahr.match(e).hasMatch())
            r << d.filePath(e);
    // Sorting as text is enough for chronological order: the paths share their parent folder and
    // end in four digits.
    std::sort(r.begin(), r.end());
    return r;
}

// Finds the file whatever its upper and lower case. Without a match the path with the name as
// asked for is returned, so the caller has to test whether it exists.
QString DateiIn(const QString& ordner, const QString& name)
{
    const QDir d(ordner);
    for (const QString& e : d.entryList(QDir::Files))
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return d.filePath(e);
    return d.filePath(name);
}

namespace {

bool betragLesen(QString t, Currency& wert)
{
    t = t.trimmed();
    // An empty text counts as zero and as readable; callers that need an amount must test for it
    // themselves.
    if (t.isEmpty()) {
        wert = Currency();
        return true;
    }
    // The files fix their own separator: a point, or a comma where no point is given.
    if (!t.contains(u'.'))
        t.replace(u',', u'.');
    // "1234,56" arrives here as 1234.56. "1.234,56" already has a point, keeps its comma and is
    // refused, so thousands separators are never guessed at.
    static const QRegularExpression zahl(QStringLiteral("^[-+]?\\d+(\\.\\d+)?$"));
    if (!zahl.match(t).hasMatch())
        return false;
    return Currency::TryFromString(t, wert);
}

// Rounds a * b / c to cents, half away from zero (a, b, c in raw four-decimal units).
Currency anteilGerundet(Currency a, Currency b, Currency c)
{
    // The product of two raw values can exceed 64 bits, hence the wider type. c must not be zero;
    // Aufteilen rules out a zero sum beforehand and otherwise passes a positive rate plus 100.
    const __int128 n = __int128(a.Raw()) * b.Raw();
    const __int128 d = __int128(c.Raw()) * 100; // result in cents
    const bool negativ = (n < 0) != (d < 0);
    const __int128 an = n < 0 ? -n : n, ad = d < 0 ? -d : d;
    // Rounds on the absolute values and restores the sign afterwards, so -0.005 becomes -0.01 just
    // as 0.005 becomes 0.01. For 10.00 * 10.00 / 30.00 the quotient is 333.33 cents, giving 3.33.
    __int128 cents = (an * 2 + ad) / (ad * 2);
    if (negativ)
        cents = -cents;
    return Currency::FromRaw(int64_t(cents * 100));
}

} // namespace

// An unreadable text raises with the field name, unlike in BetragOderNull, where it becomes zero.
// An empty text is zero in both.
Currency Betrag(const QString& text, const QString& feld)
{
    Currency c;
    if (!betragLesen(text, c))
        throw EConvertError(QStringLiteral("\"%1\" ist kein gültiger Betrag (Feld %2)").arg(text, feld));
    return c;
}

Currency BetragOderNull(const QString& text)
{
    Currency c;
    return betragLesen(text, c) ? c : Currency();
}

TDateTime Datum(const QString& text, const QString& feld)
{
    // Only the part before the first blank is read, so "31.12.2023 00:00:00" is taken as
    // 31.12.2023.
    const QString t = text.trimmed().section(u' ', 0, 0);
    if (t.isEmpty())
        return TDateTime();
    // The first format that yields a valid date wins; "1.5.2023" is covered by the second one.
    for (const char* f : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid())
            return TDateTime::FromDate(d);
    }
    throw EConvertError(QStringLiteral("\"%1\" ist kein gültiges Datum (Feld %2)").arg(text, feld));
}

void TZahlungsAufteilung::ArchivLesen(const QString& datei)
{
    // Cleared before the file is looked for, so a missing archive leaves no items of an earlier
    // one. Aufteilen then passes every line on unchanged.
    fOPs.clear();
    if (!QFileInfo::exists(datei))
        return;
    TCSVHelper h;
    h.SetSeperator(u'\t');
    h.UseFile(datei);
    QString z;
    while (h.NextLine(z)) {
        if (z.trimmed().isEmpty())
            continue;
        TSWSOPInfo i;
        i.opkey = h.GetField(QStringLiteral("ZABuchungsnummer")).trimmed();
        i.ktonr = h.GetField(QStringLiteral("Kontonummer")).trimmed();
        i.datum = Datum(h.GetField(QStringLiteral("Belegdatum")), QStringLiteral("Belegdatum"));
        i.nummer = h.GetField(QStringLiteral("Belegnummer")).trimmed();
        const QString b = h.GetField(QStringLiteral("BetragOPLand"));
        // Tested here because Betrag would turn the empty field into a zero item.
        if (b.trimmed().isEmpty())
            throw EConvertError(QStringLiteral("%1: BetragOPLand fehlt (ZABuchungsnummer %2)").arg(datei, i.opkey));
        i.betrag = Betrag(b, QStringLiteral("BetragOPLand"));
        // A payment can settle several items. They keep the order of the file, which decides which
        // one takes the rounding difference later.
        fOPs[i.opkey].push_back(i);
    }
}

std::vector<TVtlBewImportLine> TZahlungsAufteilung::Aufteilen(const QString& buchungsnummer, const TVtlBewImportLine& l,
                                                              int q, QString& meldung)
{
    std::vector<TVtlBewImportLine> r;
    auto it = fOPs.find(buchungsnummer);
    // A booking number the archive does not know is no archived payment; its line goes through as
    // it is.
    if (it == fOPs.end()) {
        r.push_back(l);
        return r;
    }
    std::vector<TSWSOPInfo>& items = it->second;
    // q goes in twice, once when an item's amount is turned into a share and again when the share
    // is taken off the item. The items come out settled only for a q of 1 or -1, where the two
    // cancel.
    const Currency Q = Currency::FromRaw(int64_t(q) * Currency::Scale);
    // A supply type on either side means that a single item is settled by the amount without VAT.
    const bool eu = !l.Get(QStringLiteral("Haben_LI_UID_Lieferart_Short")).isEmpty()
                    || !l.Get(QStringLiteral("Soll_LI_UID_Lieferart_Short")).isEmpty();
    const Currency brutto = l.GetBetrag(QStringLiteral("Brutto"));
    const Currency mwst = l.GetBetrag(QStringLiteral("Mwst"));
    if (items.size() == 1) {
        TVtlBewImportLine t = l;
        t.SetDatum(QStringLiteral("Rechnungsdatum"), items[0].datum);
        t.Set(QStringLiteral("Rechnungsnummer"), items[0].nummer);
        Currency erledigt = eu ? brutto - mwst : brutto;
        items[0].betrag -= erledigt * Q;
        // The list is emptied but its key stays, which tells a settled payment from an unknown
        // number when another line of it follows.
        if (items[0].betrag == Currency())
            items.clear();
        r.push_back(t);
        return r;
    }
    Currency summe;
    for (const TSWSOPInfo& i : items)
        summe += Q * i.betrag;
    // A later line of a payment whose items are settled already, or items that cancel, give no
    // shares: the line goes in whole rather than being lost.
    if (items.empty() || summe == Currency()) {
        meldung = items.empty() ? QStringLiteral("Buchung %1: die Posten der Zahlung sind schon ausgeglichen, Zeile ungeteilt übernommen")
                                      .arg(buchungsnummer)
                                : QStringLiteral("Buchung %1: die offenen Posten der Zahlung ergeben 0, Zeile ungeteilt übernommen")
                                      .arg(buchungsnummer);
        r.push_back(l);
        return r;
    }
    const Currency satz = l.GetMwstProzent();
    // What has not been handed out yet, of the gross amount and of the VAT.
    Currency rest = brutto, steuerRest = mwst;
    for (size_t n = 0; n < items.size(); ++n) {
        TSWSOPInfo& i = items[n];
        TVtlBewImportLine t = l;
        t.SetDatum(QStringLiteral("Rechnungsdatum"), i.datum);
        t.Set(QStringLiteral("Rechnungsnummer"), i.nummer);
        // Shares follow the item amounts: items of 30.00 and 70.00 with q of 1 split a gross of
        // 50.00 into 15.00 and 35.00.
        Currency teil = anteilGerundet(Q * i.betrag, brutto, summe);
        rest -= teil;
        Currency steuer;
        if (satz > Currency()) {
            // The VAT contained in a gross share: 120.00 at 20 percent gives 120.00 * 20 / 120 =
            // 20.00. Without a rate the parts get no VAT and the last one takes the line's whole
            // VAT.
            steuer = anteilGerundet(teil, satz, satz + Currency::FromRaw(100 * Currency::Scale));
            steuerRest -= steuer;
        }
        // With three equal items and a gross of 100.00 the shares are 33.33 each and 0.01 is left,
        // so the last becomes 33.34. At 20 percent and 16.67 VAT each part gets 5.56, which is
        // 0.01 too much in all, and the last drops to 5.55.
        if (n + 1 == items.size()) {
            // The last part takes what rounding left, so the parts add up to the line.
            steuer += steuerRest;
            teil += rest;
        }
        t.SetBetrag(QStringLiteral("Brutto"), teil);
        t.SetBetrag(QStringLiteral("Mwst"), steuer);
        i.betrag -= teil * Q;
        r.push_back(t);
    }
    Currency offen;
    for (const TSWSOPInfo& i : items)
        offen += Q * i.betrag;
    // The sum decides, not the single items, so remainders that cancel each other count as
    // settled.
    if (offen == Currency())
        items.clear();
    return r;
}

// Lists the items that still have an amount. Those whose booking number is not in buchungsnummern
// are marked "gelöscht".
void TZahlungsAufteilung::LogSchreiben(const QString& datei, const QSet<QString>& buchungsnummern) const
{
    TVtlTextWriter w(datei, true);
    for (const auto& [key, items] : fOPs)
        for (const TSWSOPInfo& i : items) {
            if (i.betrag == Currency())
                continue;
            const QString z = QStringList({i.opkey, i.ktonr, i.nummer, i.datum.ToDate().toString(QStringLiteral("dd.MM.yyyy")),
                                           i.betrag.ToString(2)})
                                  .join(u' ');
            w.WriteLine(buchungsnummern.contains(key) ? z : QStringLiteral("gelöscht ") + z);
        }
    w.Close();
}

QString BelegartKurzErmitteln(QHash<QString, QString>& baKurzList, const QString& kurz)
{
    // The list serves as memory and as the record of codes in use, so a symbol keeps its code for
    // as long as the same list is passed in.
    if (auto it = baKurzList.constFind(kurz); it != baKurzList.constEnd())
        return *it;
    QString c = kurz;
    // Drops a zero in third place so that the last digit survives the cut to three characters:
    // "AR01" becomes "AR1".
    if (c.size() == 4 && c[2] == u'0')
        c.remove(2, 1);
    c = c.left(3);
    const auto vergeben = [&](const QString& code) {
        // The list is keyed by the full symbol, so codes in use have to be searched among its
        // values.
        for (auto it = baKurzList.cbegin(); it != baKurzList.cend(); ++it)
            if (it.value() == code)
                return true;
        return false;
    };
    QChar suffix = u'A';
    while (vergeben(c)) {
        // The third character gives way while the first two stay: if "AR1" is taken, "AR12"
        // becomes "ARA", then "ARB", and after Z it goes on with 0.
        c = c.left(2) + suffix;
        suffix = suffix == u'Z' ? u'0' : QChar(suffix.unicode() + 1);
    }
    baKurzList.insert(kurz, c);
    return c;
}

QString SachkontoCompare(const QString& rootDir)
{
    struct TSachInfo {
        QStringList bezeichnungen, zeilen;
    };
    const QDir root(rootDir);
    const QString datei = root.filePath(QStringLiteral("SachComp.txt"));
    std::map<QString, TSachInfo> konten;
    // All subfolders count here, not just year folders. Their order by name fixes the order of an
    // account's lines in the result.
    for (const QString& sub : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString sach = DateiIn(root.filePath(sub), QStringLiteral("Sachkonten.txt"));
        if (!QFileInfo::exists(sach))
            continue;
        // Each line is marked with the last six characters of its folder's name.
        const QString label = sub.right(6) + u' ';
        TCSVHelper h;
        h.SetSeperator(u'\t');
        h.UseFile(sach);
        QString z;
        while (h.NextLine(z)) {
            if (z.trimmed().isEmpty())
                continue;
            const QString nr = h.GetField(QStringLiteral("Kontonummer")).trimmed();
            const QString name = h.GetField(QStringLiteral("Bezeichnung1")).trimmed();
            TSachInfo& i = konten[nr];
            // A line is kept only for the first appearance of each spelling, so a name that
            // returns in a later year adds nothing. The comparison is exact, and a difference in
            // case counts as another name.
            if (!i.bezeichnungen.contains(name)) {
                i.bezeichnungen << name;
                i.zeilen << label + z;
            }
        }
    }
    TVtlTextWriter w(datei, true);
    for (const auto& [nr, i] : konten) {
        // An account with one name throughout is consistent and is left out. The file is written
        // even if this applies to all accounts.
        if (i.bezeichnungen.size() < 2)
            continue;
        for (const QString& z : i.zeilen)
            w.WriteLine(z);
        w.WriteLine(QString());
    }
    w.Close();
    return datei;
}

} // namespace Sws
