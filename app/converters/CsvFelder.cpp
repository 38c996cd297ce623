/*
 * Turns delimited text into booking lines: the reading loop splits each data line, hands it to a
 * callback through one TKonfigurierteZeile kept for the whole file, and the booking functions pull
 * their fields from it by name. A look-up through GetConfiguredField has a side effect: it applies
 * the field's keep and drop rules and may mark the line as dropped, a mark that stays until Neu.
 * So a caller reads the fields whose rules should count first and asks Verworfen afterwards. The
 * parsers raise errors that name only the value; the loop adds file and line.
 */
#include "app/converters/CsvFelder.h"

#include "app/converters/FDatevOptionen.h"
#include "app/converters/Kostenzeilen.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/IniFiles.h"
#include "base/utils/NumberSeparators.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <algorithm>

// The header list is held by reference and the settings by pointer, neither owned: both must
// outlive this object, so no temporary list may be passed.
TKonfigurierteZeile::TKonfigurierteZeile(const QStringList& kopf, const TIniFile* ini, bool trimmen) : fKopf(kopf), fIni(ini), fTrimmen(trimmen) { }

void TKonfigurierteZeile::Neu(const QStringList& zellen)
{
    // The cached rules stay: they depend on the header and the settings alone, not on the cells.
    fZellen = zellen;
    fWeg = false;
}

// The result refers into the hash, and a later insert may move its entries, so use it up before
// looking up another field.
const TKonfigurierteZeile::TRegel& TKonfigurierteZeile::regel(const QString& feld)
{
    auto it = fRegeln.constFind(feld);
    if (it != fRegeln.constEnd())
        return *it;
    TRegel r;
    r.abschnitt = fIni && fIni->SectionExists(feld);
    const auto lesen = [&](const QString& schluessel, const QString& def) { return r.abschnitt ? fIni->ReadString(feld, schluessel, def) : def; };
    // The header is upper case and indexOf compares exactly, hence toUpper: "@@=Kst" finds the
    // column "KST". A missing column gives -1, and of two columns with the same name the first is
    // taken.
    r.spalte = int(fKopf.indexOf(lesen(QStringLiteral("@@"), feld).toUpper()));
    r.nur = lesen(QStringLiteral("@+"), QString());
    r.ohne = lesen(QStringLiteral("@-"), QString());
    return *fRegeln.insert(feld, r);
}

QString TKonfigurierteZeile::GetConfiguredField(const QString& feld, const QString& standard)
{
    const TRegel& r = regel(feld);
    // The default stands in for a missing column only. With the default "AR", a file without the
    // column gives "AR", but a line too short to reach an existing column gives the empty text.
    QString wert = r.spalte < 0 ? standard : (r.spalte < fZellen.size() ? fZellen[r.spalte] : QString());
    if (fTrimmen)
        wert = wert.trimmed();
    // The default is translated like a cell, so settings can supply a value for a column the file
    // lacks. A value without a key of its own comes back unchanged.
    if (r.abschnitt)
        wert = fIni->ReadString(feld, wert.isEmpty() ? QStringLiteral("@_") : wert, wert);
    // Whole items of the rule's list: "R" is not in "AR,ER", nor the empty value in any.
    if (!fWeg && !r.nur.isEmpty() && !InKommaListe(r.nur, wert))
        fWeg = true;
    // Both lists see the translated value. An empty value fails a keep list but matches no drop
    // list, and once the line is dropped no later field brings it back.
    if (!fWeg && !r.ohne.isEmpty() && InKommaListe(r.ohne, wert))
        fWeg = true;
    return wert;
}

// Leaves the drop flag alone, so a cell can be looked at without its rules taking effect; it is
// not trimmed either.
QString TKonfigurierteZeile::Zelle(const QString& feld)
{
    const TRegel& r = regel(feld);
    return r.spalte >= 0 && r.spalte < fZellen.size() ? fZellen[r.spalte] : QString();
}

bool LeereZeile(const QString& zeile)
{
    return std::all_of(zeile.begin(), zeile.end(), [](QChar c) { return c.unicode() <= u' '; });
}

Currency ParseConverterAmount(const QString& text)
{
    if (text.isEmpty())
        return Currency();
    const QChar dez = NumberDecimalSeparator();
    QString t = text.trimmed();
    // Checked before the separator is replaced, as a foreign "." would otherwise pass as the
    // decimal point. With a decimal comma "-12,50" becomes "-12.50", while "1.234,56" fails at its
    // point. Text of blanks only is refused here, unlike the empty text.
    bool ok = !t.isEmpty() && t.count(dez) <= 1;
    for (qsizetype i = 0; ok && i < t.size(); ++i)
        ok = t[i].isDigit() || t[i] == dez || (i == 0 && (t[i] == u'-' || t[i] == u'+'));
    Currency c;
    if (ok) {
        t.replace(dez, u'.');
        ok = Currency::TryFromString(t, c);
    }
    if (!ok)
        throw EConvertError(QStringLiteral("\"%1\" ist kein gültiger Betrag").arg(text));
    return c;
}

Currency ParseKommaOderPunkt(const QString& text)
{
    QString t = text.trimmed();
    Currency c;
    if (t.isEmpty())
        return c;
    // "1.234,56" turns into "1.234.56" and is refused for its two points; "1.234" has one and
    // reads as a little over one, not as a thousand.
    t.replace(u',', u'.');
    if (t.count(u'.') > 1 || !Currency::TryFromString(t, c))
        throw EConvertError(QStringLiteral("\"%1\" ist kein gültiger Betrag").arg(text));
    return c;
}

namespace {
// jahrVorn matters only for the form without points: "20240315" with it and "15032024" without it
// are both 15 March 2024.
TDateTime converterDatum(const QString& text, bool jahrVorn)
{
    TDateTime d;
    if (text.contains(u'.')) {
        const QStringList teile = text.trimmed().split(u'.');
        bool ok[3] = {false, false, false};
        // The year needs four digits: "1.2.2024" reads, "01.02.24" is refused rather than given a
        // century.
        if (teile.size() == 3 && teile[2].size() == 4) {
            const int tag = teile[0].toInt(&ok[0]), monat = teile[1].toInt(&ok[1]), jahr = teile[2].toInt(&ok[2]);
            if (ok[0] && ok[1] && ok[2] && TDateTime::TryEncodeDate(jahr, monat, tag, d))
                return d;
        }
        throw EConvertError(QStringLiteral("\"%1\" ist kein gültiges Datum").arg(text));
    }
    // The length is taken untrimmed, so the empty text or a surrounding blank ends here.
    if (text.size() != 8)
        throw EConvertError(QStringLiteral("Fehler: %1 ist kein Datum!").arg(text));
    // A part that is no number counts as 0, which no date has.
    const int jahr = text.mid(jahrVorn ? 0 : 4, 4).toInt(), monat = text.mid(jahrVorn ? 4 : 2, 2).toInt(), tag = text.mid(jahrVorn ? 6 : 0, 2).toInt();
    if (!TDateTime::TryEncodeDate(jahr, monat, tag, d))
        throw EConvertError(QStringLiteral("\"%1\" ist kein gültiges Datum").arg(text));
    return d;
}
} // namespace

TDateTime ParseConverterDate(const QString& text) { return converterDatum(text, true); }
TDateTime ParseConverterDateTagVorn(const QString& text) { return converterDatum(text, false); }

void KonfigurierteDateiLesen(const QString& ein, const QString& einstellungen, const std::function<void(TKonfigurierteZeile&)>& zeile)
{
    KonfigurierteDateiLesen(ein, TKonfigurierteDatei {QDir(QFileInfo(ein).absolutePath()).filePath(einstellungen), QChar(), {}}, zeile);
}

void KonfigurierteDateiLesen(const QString& ein, const TKonfigurierteDatei& art, const std::function<void(TKonfigurierteZeile&)>& zeile)
{
    const QFileInfo fi(ein);
    const QChar sep = !art.sep.isNull() ? art.sep : fi.suffix() == QLatin1String("txt") ? u'\t' : u';';
    TVtlTextReader r(ein);
    const std::unique_ptr<TIniFile> ini = QFileInfo::exists(art.einstellungen) ? std::make_unique<TIniFile>(art.einstellungen, TIniFile::TLesen::Einmal) : nullptr;
    QString z;
    QStringList kopf = art.spalten;
    if (kopf.isEmpty()) {
        // An empty file ends the reading without an error and without a call of zeile.
        if (!r.ReadLine(z))
            return;
        if (art.kopf)
            art.kopf(z);
        kopf = CsvTeilen(z.toUpper(), sep, u'"');
    }
    // One object for all lines, so each field's rule is resolved once; kopf and ini are declared
    // before it and therefore outlive it.
    TKonfigurierteZeile k(kopf, ini.get());
    while (r.ReadLine(z)) {
        QString weiter;
        // An odd number of quotes means one is still open: a;"b and c";d join to a;"b c";d.
        // Doubled quotes inside a field keep the count even, and the end of the file ends the
        // joining.
        while (art.mehrzeilig && z.count(u'"') % 2 != 0 && r.ReadLine(weiter))
            z += u' ' + weiter;
        if (LeereZeile(z) || (art.mindestLaenge > 0 && z.trimmed().size() <= art.mindestLaenge))
            continue;
        k.Neu(CsvTeilen(art.oem ? OemToAnsiStr(z) : z, sep, u'"'));
        try {
            zeile(k);
        } catch (const Exception& e) {
            throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(fi.fileName()).arg(r.Zeile()).arg(e.Message()));
        }
    }
}

namespace {
TKostenanteil kostenLesen(TKonfigurierteZeile& zeile, const QString& suffix = QString())
{
    TKostenanteil k;
    k.kostenstelle = zeile.GetConfiguredField(QStringLiteral("KOSTENSTELLE") + suffix);
    k.kostentraeger = zeile.GetConfiguredField(QStringLiteral("KOSTENTRAEGER") + suffix);
    k.kostenart = zeile.GetConfiguredField(QStringLiteral("KOSTENART") + suffix);
    k.profitcenter = zeile.GetConfiguredField(QStringLiteral("PROFITCENTER") + suffix);
    return k;
}
} // namespace

TKonfigurierteBuchung KonfigurierteBelegLesen(TKonfigurierteZeile& zeile, const QString& suffix, const std::function<TDateTime(const QString&)>& datum,
                                              const std::function<Currency(const QString&)>& betrag)
{
    const auto feld = [&](const char* name, const QString& standard = QString()) { return zeile.GetConfiguredField(QLatin1String(name) + suffix, standard); };
    const auto summe = [&](const QString& t) { return betrag ? betrag(t) : ParseConverterAmount(t); };
    TKonfigurierteBuchung b;
    b.belegnummer = feld("RECHNUNGSNUMMER");
    // The default serves a file without the column; an empty cell in an existing column reaches
    // the parser, and ParseConverterDate raises on it.
    const QString d = feld("RECHNUNGSDATUM", QStringLiteral("01.01.0001"));
    b.datum = datum ? datum(d) : ParseConverterDate(d);
    // Read before the gross, which may need it: net 100 and VAT 19 without a gross column give
    // 119.
    b.mwst = summe(feld("MWSTBETRAG", QStringLiteral("0")));
    // Without a gross column (nor a translation for it) the gross is net plus VAT.
    if (feld("BRUTTOBETRAG", QStringLiteral("@")) != QLatin1String("@"))
        b.brutto = summe(feld("BRUTTOBETRAG", QStringLiteral("0")));
    else
        b.brutto = summe(feld("NETTOBETRAG", QStringLiteral("0"))) + b.mwst;
    b.satz = summe(feld("MWSTPROZENT", QStringLiteral("0")));
    b.waehrung = feld("WAEHRUNG", QStringLiteral("EUR"));
    b.belegart = feld("BELEGART", QStringLiteral("AR"));
    b.text = feld("BUCHUNGSTEXT");
    return b;
}

// A dropped line is still read and returned in full, so the caller checks Verworfen before writing
// the result.
TKonfigurierteBuchung KonfigurierteBuchungLesen(TKonfigurierteZeile& zeile, const QString& suffix, const std::function<TDateTime(const QString&)>& datum)
{
    const auto feld = [&](const char* name, const QString& standard = QString()) { return zeile.GetConfiguredField(QLatin1String(name) + suffix, standard); };
    TKonfigurierteBuchung b = KonfigurierteBelegLesen(zeile, suffix, datum);
    b.kosten = kostenLesen(zeile, suffix);
    if (!PartnerKonten([&](const char* name) { return feld(name); }, b.soll, b.haben)) {
        b.soll = feld("SOLLKONTO");
        b.haben = feld("HABENKONTO");
    }
    return b;
}

// A customer wins over a vendor when both are filled. On false soll and haben are untouched, for
// the caller to set.
bool PartnerKonten(const std::function<QString(const char*)>& feld, QString& soll, QString& haben)
{
    // The field of the branch not taken is not read, so its rules do not apply.
    if (const QString kunde = feld("KUNDE"); !kunde.isEmpty()) {
        soll = kunde;
        haben = feld("SACHKONTO");
        return true;
    }
    if (const QString lieferant = feld("LIEFERANT"); !lieferant.isEmpty()) {
        soll = feld("SACHKONTO");
        haben = lieferant;
        return true;
    }
    return false;
}

TVtlBewImportLine TKonfigurierteBuchung::Zeile() const
{
    TVtlBewImportLine l;
    l.Set(QStringLiteral("Belegnummer"), belegnummer);
    l.SetDatum(QStringLiteral("Belegdatum"), datum);
    l.SetBetrag(QStringLiteral("Mwst"), mwst);
    l.SetBetrag(QStringLiteral("Brutto"), brutto);
    // A VAT amount without a rate (a file with no rate column) leaves the rate to the
    // accounts: 0 % would contradict the amount and the import refuse the booking.
    l.SetMwstProzent(satz == Currency() && mwst != Currency() ? Currency(-1) : satz);
    l.Set(QStringLiteral("Waehrung"), waehrung);
    l.Set(QStringLiteral("Belegart"), belegart);
    l.Set(QStringLiteral("Buchungstext"), text);
    l.Set(QStringLiteral("Soll_Konto"), soll);
    l.Set(QStringLiteral("Haben_Konto"), haben);
    return l;
}

void TKonfigurierteBuchung::Schreiben(TVtlTextWriter& w) const
{
    TVtlBewImportLine l = Zeile();
    Kostenzeilen::BuchungMitKosten(w, l, kosten);
}

void KonfigurierteBuchungSchreiben(TKonfigurierteZeile& zeile, TVtlBewImportLine& l, TVtlTextWriter& w)
{
    // Read before the drop test, since a rule on a cost field may still drop the line.
    const TKostenanteil k = kostenLesen(zeile);
    if (!zeile.Verworfen())
        Kostenzeilen::BuchungMitKosten(w, l, k);
}
