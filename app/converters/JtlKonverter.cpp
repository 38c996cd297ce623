// "JTL Schnittstelle" and "JTL Schnittstelle (neu)": the merchandise system's ";"-separated
// invoice export becomes revenue bookings, payment and clearing bookings and customer lines;
// revenue, commission, payment and clearing accounts come from "JTL.cfg" by tax-office country,
// rate and payment kind. The new interface also converts the payment file and skips lines an
// earlier import took in, through a key file beside the invoice file; a line's key is kept only
// once its import went through.

#include "app/converters/JtlKonverter.h"

#include "app/converters/CsvFelder.h"
#include "app/converters/Konverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/forms/UiServices.h"
#include "base/utils/DivUtils.h"
#include "base/utils/IniFiles.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>

#include <set>

namespace jtl {

namespace {

const QString standard = QStringLiteral("Default");
// An account configured with this text is no account: it keeps the invoice or payment booking that
// would use it out of the journal.
const QString filter = QStringLiteral("FILTER");

// Reads a number with a decimal comma; blank text is zero. A point is refused before the comma is
// replaced, since afterwards the two could not be told apart.
Currency komma(const QString& text)
{
    const QString t = text.trimmed();
    Currency c;
    if (t.isEmpty())
        return c;
    if (t.count(u',') > 1 || t.contains(u'.') || !Currency::TryFromString(QString(t).replace(u',', u'.'), c))
        throw EConvertError(QStringLiteral("\"%1\" ist kein gültiger Betrag").arg(text));
    return c;
}

} // namespace

// Points count as thousands separators and are dropped: "1.234,56" becomes 1234.56. The result is
// rounded to two decimals.
Currency JtlBetrag(const QString& text) { return RoundExtC(komma(QString(text).remove(u'.')), 2); }

// Stricter than JtlBetrag: "1.234,56" is refused, and nothing is rounded here. It serves for
// voucher totals and tax rates.
Currency JtlZahl(const QString& text) { return komma(text); }

// Builds the rate as it is written in the keys of the configuration: 20 gives "20", 5.5 gives
// "5,5" and 0 gives "0". Changing the form would make the configured accounts unfindable.
QString JtlSatzText(Currency satz)
{
    const Currency r = RoundExtC(satz, 1);
    QString t = r.ToString(1);
    if (t.endsWith(QLatin1String(".0")))
        t.chop(2);
    return t.replace(u'.', u',');
}

// Takes p unless it is empty, "0" or without a digit; then a is used. One pair of nine-character
// numbers also yields a: with p "100001234" and a "100011234" the last four digits agree and only
// the prefix differs, so the result is "100011234".
QString JtlKundenkonto(const QString& p, const QString& a)
{
    static const QRegularExpression ziffer(QStringLiteral("\\d")), neun(QStringLiteral("^\\d{9}$"));
    if (p.isEmpty() || p == QLatin1String("0") || !p.contains(ziffer))
        return a;
    if (p.size() == 9 && a.size() == 9 && neun.match(p).hasMatch() && p.startsWith(QLatin1String("10000")) && a.startsWith(QLatin1String("10001"))
        && p.mid(5, 4) == a.mid(5, 4))
        return a;
    return p;
}

// The second part is the date in both forms, column 7 of an invoice line and column 1 of a payment
// line; schluesselLesen relies on that place. "_Z" keeps payment keys apart from invoice keys.
// Column 10 is the highest one used, so a row split only that far is enough.
QString JtlSchluessel(const QStringList& f, bool zahlung)
{
    const auto c = [&](int i) { return f.value(i); };
    const QString s = QStringLiteral(" ~ ");
    return zahlung ? c(0) + s + c(1) + s + c(2) + QStringLiteral("_Z") + s : c(0) + s + c(7) + s + c(10) + s;
}

namespace {

// The text of an address field: tabs removed, nothing but blanks gives the empty text.
QString sauber(QString t)
{
    t.remove(u'\t');
    return t.trimmed().isEmpty() ? QString() : t;
}

// Converts one file, line by line and in file order, because the rounding remainders and the
// once-per-voucher checks compare with the line before. Invoice bookings go straight to the
// journal, payment and clearing bookings wait in fOffen until Abschliessen.
class TJtlLauf {
public:
    TJtlLauf(const TJtlPass& pass, const TIniFile* ini, TVtlTextWriter& journal, TVtlTextWriter* kunden)
        : fPass(pass), fIni(ini), fJournal(journal), fKunden(kunden)
    {
        // Without a configuration file lies returns the default given, so these switches are off
        // and the accounts are empty.
        fBonFilter = lies(standard, QStringLiteral("BONFilter"), QStringLiteral("N")).toUpper() == QLatin1String("J");
        fAmazonKonto = lies(standard, QStringLiteral("AmazonKonto"), QString());
        fAmazonBelegart = lies(standard, QStringLiteral("AmazonBelegart"), QString());
        const QString ab = lies(standard, QStringLiteral("AbDatum"), QString()).trimmed();
        // An empty start date leaves fAbDatum at zero, which ab takes as no limit.
        if (!ab.isEmpty())
            fAbDatum = ParseConverterDate(ab);
        // "J" means that payments come from their own file; invoice lines then produce no payment
        // or clearing bookings.
        fZahlungsdatei = lies(standard, QStringLiteral("Zahlungsdatei"), QStringLiteral("N")).toUpper() == QLatin1String("J");
    }

    // f: the split line (thirty empty columns appended); naechster: the next line's voucher number.
    void Zeile(const QStringList& f, const QString& naechster)
    {
        const int n = int(f.size());
        const auto c = [&](int i) { return f.value(i); };
        // Only the exact text "0" in column 2 drops the line here; "0,00" goes on and is caught by
        // the amount test before writing.
        if (c(0).isEmpty() || c(2) == QLatin1String("0"))
            return;
        TVtlBewImportLine l;
        // A payment line has its own column order and needs only date, customer account and
        // voucher number before zahlungsteil. None of the revenue logic below applies to it.
        if (fPass.zahlung) {
            l.SetDatum(QStringLiteral("Belegdatum"), ParseConverterDate(c(1).trimmed()));
            l.Set(QStringLiteral("Soll_Konto"), JtlKundenkonto(c(3), c(2)));
            l.Set(QStringLiteral("Waehrung"), QStringLiteral("EUR"));
            l.Set(QStringLiteral("Belegart"), QStringLiteral("AR"));
            l.Set(QStringLiteral("Belegnummer"), c(0));
            const bool mitArt = !c(5).isEmpty();
            zahlungsteil(l, mitArt ? c(5) : QString(), c(8), c(30), n >= 32 ? c(31) : QString(), mitArt ? JtlBetrag(c(7)) : Currency());
            return;
        }
        // At a new voucher number the remainders start at the voucher's totals from columns 5 and
        // 6. Each line then takes its own amounts off them.
        if (c(0) != fBeleg) {
            fBeleg = c(0);
            fRestBrutto = JtlZahl(c(5));
            fRestNetto = JtlZahl(c(6));
        }
        const TDateTime datum = ParseConverterDate(c(7).trimmed());
        const QString uid = c(11);
        // The first two letters of the VAT id name the country, and membership is asked for the
        // voucher's date, not for today.
        const bool eu = uid.size() >= 2 && fPass.eu(uid.left(2).toUpper(), datum);
        bool euLieferung = false;
        l.SetDatum(QStringLiteral("Belegdatum"), datum);
        QString hfa;
        if (n >= 34)
            hfa = c(33).left(2);
        const Currency satz = JtlZahl(c(4));
        QString nation;
        // A taxed line takes its nation from the tax-office country. Only an untaxed line with an
        // EU VAT id becomes an EU delivery, and it is moved to tax office AT whatever column 33
        // says.
        if (satz != Currency()) {
            l.Set(QStringLiteral("Soll_UIDNummer"), uid.toUpper());
            nation = hfa;
        } else {
            if (eu) {
                l.Set(QStringLiteral("Soll_UIDNummer"), uid.toUpper());
                euLieferung = true;
                hfa = QStringLiteral("AT");
            }
            nation = n >= 33 ? c(32).toUpper() : uid.left(2).toUpper();
        }
        l.Set(QStringLiteral("Soll_Hausfinanzamt_Code"), hfa);
        l.Set(QStringLiteral("Soll_Mwst_Nation"), nation);
        const QString kunde = JtlKundenkonto(c(23), c(10));
        l.Set(QStringLiteral("Soll_Konto"), kunde);
        // The revenue account is narrowed step by step, each lookup using the previous result as
        // its default. At tax office AT and rate 20 it starts with 4020, then tries "INLAND", "20"
        // and "20§AT" in section AT. A missing entry thus keeps the more general account.
        QString haben = satz == Currency(20) ? QStringLiteral("4020") : satz == Currency(10) ? QStringLiteral("4010") : QStringLiteral("4000");
        // A tax-free intra-community delivery only where the customer is in the EU with a VAT id:
        // a German 19 % or 7 % invoice is no such delivery.
        if (euLieferung && !uid.trimmed().isEmpty())
            l.Set(QStringLiteral("Soll_KU_UID_Lieferart_Short"), QStringLiteral("W"));
        const QString satzText = JtlSatzText(satz);
        haben = lies(hfa, QStringLiteral("INLAND"), haben);
        haben = lies(hfa, satzText, haben);
        if (n >= 34) {
            // The last part of the key is a four-character code from column 33 if there is one,
            // otherwise EU, AT or DRITT, tested in this order.
            const QString art = c(33).size() == 4 ? c(33).toUpper()
                                : euLieferung   ? QStringLiteral("EU")
                                : c(32) == QLatin1String("AT") ? c(32)
                                                                : QStringLiteral("DRITT");
            haben = lies(hfa, satzText + QStringLiteral("§") + art, haben);
        }
        // Copied from the debit side, so it has to stay behind the branches that set or leave out
        // the VAT id there.
        l.Set(QStringLiteral("Haben_UIDNummer"), l.Get(QStringLiteral("Soll_UIDNummer")));
        l.Set(QStringLiteral("Haben_Mwst_Nation"), nation);
        l.Set(QStringLiteral("Haben_Hausfinanzamt_Code"), hfa);
        l.Set(QStringLiteral("Waehrung"), c(9));
        if (!c(8).isEmpty() && c(8) != QLatin1String("0"))
            l.SetInt(QStringLiteral("Nettotage"), c(8).trimmed().toInt());
        // On the file's last line naechster is empty and differs from any voucher number that got
        // this far, so that line closes its voucher too.
        const bool letzte = naechster != c(0);
        Currency brutto = JtlBetrag(c(2));
        // Done before the filters below, so the remainder also counts lines that are not written.
        restAufnehmen(fRestBrutto, brutto, letzte);
        Currency netto = JtlBetrag(c(1));
        restAufnehmen(fRestNetto, netto, letzte);
        l.SetBetrag(QStringLiteral("Brutto"), brutto);
        // The tax is the difference of the two corrected amounts, so gross, net and tax still add
        // up after the rounding rest was moved.
        l.SetBetrag(QStringLiteral("Mwst"), brutto - netto);
        l.Set(QStringLiteral("Belegart"), QStringLiteral("AR"));
        l.Set(QStringLiteral("Belegnummer"), c(0));
        l.SetMwstProzent(satz);
        // Vouchers starting with "P-" look for a commission account and keep the revenue account
        // if none is configured. An untaxed line with a foreign VAT id at tax office AT reads
        // "UID_0" in section "Provision_AT", then the same key with "§" and column 33 added.
        if (c(0).startsWith(QLatin1String("P-"))) {
            const QString s = (satz == Currency() && !uid.isEmpty() && !uid.startsWith(QLatin1String("AT")) ? QStringLiteral("UID_") : QString()) + satzText;
            const QString abschnitt = QStringLiteral("Provision_") + hfa;
            haben = lies(abschnitt, s, haben);
            if (n >= 34)
                haben = lies(abschnitt, s + QStringLiteral("§") + c(33), haben);
        }
        l.Set(QStringLiteral("Haben_Konto"), haben);
        // A filtered receipt ends here and leaves no booking, no payment and no customer line.
        if (fBonFilter && c(0).startsWith(QLatin1String("BON")))
            return;
        const bool mitArt = n >= 35 && !c(34).isEmpty();
        const QString kanal = c(29);
        // Set before zahlungsteil, which reuses the same line, so the payment and clearing
        // bookings carry this text as well.
        if (kanal.toUpper().startsWith(QLatin1String("AMAZON")))
            l.Set(QStringLiteral("Buchungstext"), ConcatWithBlank(l.Get(QStringLiteral("Buchungstext")), c(28)));
        // Written only when neither account is the filter text, the date is not before the start
        // date, and gross or tax is not zero.
        if (haben != filter && kunde != filter && ab(datum) && (brutto != Currency() || brutto - netto != Currency()))
            fJournal.WriteLine(l.GetasString());
        // Has to follow the writing of the invoice booking, because zahlungsteil overwrites
        // accounts and tax in the same line object.
        if (!fZahlungsdatei)
            zahlungsteil(l, mitArt ? c(34) : QString(), kanal, c(30), c(31), mitArt ? JtlBetrag(c(36)) : Currency());
        // The account filter does not apply here: a customer is written even if the booking was
        // held back.
        if (fKunden && ab(datum))
            kundenzeile(c, kunde, eu);
    }

    // The payment and clearing bookings follow every invoice booking of the pass.
    void Abschliessen()
    {
        for (const QString& z : fOffen)
            fJournal.WriteLine(z);
        fOffen.clear();
    }

private:
    QString lies(const QString& s, const QString& k, const QString& d) const { return fIni ? fIni->ReadString(s, k, d) : d; }
    // The start date itself is included.
    bool ab(TDateTime d) const { return double(fAbDatum) == 0 || !(d < fAbDatum); }

    // The voucher's last line takes the rounding rest below 0.50 of its total.
    static void restAufnehmen(Currency& rest, Currency& betrag, bool letzte)
    {
        rest -= betrag;
        const Currency halb = Currency::FromRaw(Currency::Scale / 2);
        // A total of 100.00 over three lines of 33.33 leaves 0.01, and the last line becomes
        // 33.34. The test covers both signs. A rest of exactly 0.50 or more is left out of the
        // booking, as it is no rounding difference.
        if (letzte && rest < halb && -rest < halb) {
            betrag += rest;
            rest = Currency();
        }
    }

    // Builds up to two bookings out of the line passed in: the payment, then the clearing. The
    // line is changed in place, so the payment part puts accounts and gross back before the
    // clearing part reads them.
    void zahlungsteil(TVtlBewImportLine& l, const QString& art, const QString& kanal, const QString& ausgleichArt, const QString& ausgleich, Currency betrag)
    {
        const TDateTime datum = l.GetDatum(QStringLiteral("Belegdatum"));
        const QString beleg = l.Get(QStringLiteral("Belegnummer"));
        if (!art.isEmpty()) {
            // The section for payment kind and channel, joined by "§", comes before the one for
            // the kind alone. Account and document type are taken from the same section, so the
            // type is read again when the account falls back.
            QString konto = lies(art + QStringLiteral("§") + kanal, QStringLiteral("Konto"), QString());
            QString belegart = lies(art + QStringLiteral("§") + kanal, QStringLiteral("Belegart"), QString());
            if (konto.isEmpty()) {
                // In the payment pass a kind without an account still gets a booking, with "----"
                // in the account's place. In the invoice pass the empty text means no payment
                // booking.
                konto = lies(art, QStringLiteral("Konto"), fPass.zahlung ? QStringLiteral("----") : QString());
                belegart = lies(art, QStringLiteral("Belegart"), QString());
            }
            // An invoice repeats its payment data on each line, so the invoice pass books it once
            // per voucher. In the payment pass each line is a payment of its own.
            if (!konto.isEmpty() && (fPass.zahlung || beleg != fLetzteZahlung)) {
                const QString soll = l.Get(QStringLiteral("Soll_Konto")), haben = l.Get(QStringLiteral("Haben_Konto"));
                const Currency brutto = l.GetBetrag(QStringLiteral("Brutto"));
                // The payment account is debited and the customer credited, the reverse side of
                // the invoice, without tax.
                l.Set(QStringLiteral("Soll_Konto"), konto);
                l.Set(QStringLiteral("Haben_Konto"), soll);
                l.SetBetrag(QStringLiteral("Mwst"), Currency());
                l.SetMwstProzent(Currency());
                l.Set(QStringLiteral("Soll_KU_UID_Lieferart_Short"), QString());
                if (!belegart.isEmpty())
                    l.Set(QStringLiteral("Belegart"), belegart);
                l.SetBetrag(QStringLiteral("Brutto"), betrag);
                // Kept back instead of written, so that the journal has the invoices before their
                // payments.
                if (konto != filter && soll != filter && ab(datum))
                    fOffen << l.GetasString();
                l.Set(QStringLiteral("Soll_Konto"), soll);
                l.Set(QStringLiteral("Haben_Konto"), haben);
                l.SetBetrag(QStringLiteral("Brutto"), brutto);
                fLetzteZahlung = beleg;
            }
        }
        QString konto, belegart;
        bool folgt = false;
        // The mark "Y" selects the clearing account by kind and channel, like the payment above.
        // Without it only the Amazon channel has a clearing booking, with the account from the
        // "Default" section.
        if (ausgleich == QLatin1String("Y")) {
            konto = lies(ausgleichArt + QStringLiteral("§") + kanal, QStringLiteral("Konto"), QString());
            belegart = lies(ausgleichArt + QStringLiteral("§") + kanal, QStringLiteral("Belegart"), QString());
            if (konto.isEmpty()) {
                konto = lies(ausgleichArt, QStringLiteral("Konto"), QString());
                belegart = lies(ausgleichArt, QStringLiteral("Belegart"), QString());
            }
            folgt = !konto.isEmpty();
        } else if (kanal.toUpper().startsWith(QLatin1String("AMAZON"))) {
            konto = fAmazonKonto;
            belegart = fAmazonBelegart;
            // Without a clearing account the booking would have no debit side.
            folgt = !konto.isEmpty();
        }
        if (folgt && (fPass.zahlung || beleg != fLetzterAusgleich)) {
            // The customer account has to move to the credit side before the debit side is
            // overwritten.
            l.Set(QStringLiteral("Haben_Konto"), l.Get(QStringLiteral("Soll_Konto")));
            l.Set(QStringLiteral("Soll_Konto"), konto);
            l.SetBetrag(QStringLiteral("Mwst"), Currency());
            l.SetMwstProzent(Currency());
            l.Set(QStringLiteral("Soll_KU_UID_Lieferart_Short"), QString());
            if (!belegart.isEmpty())
                l.Set(QStringLiteral("Belegart"), belegart);
            if (ab(datum))
                fOffen << l.GetasString();
            fLetzterAusgleich = beleg;
        }
    }

    // A template because c is the column lambda of Zeile, which has no type name to write here.
    template <class C>
    void kundenzeile(const C& c, const QString& konto, bool eu)
    {
        TVtlStammKundeImpLine k;
        k.Set(QStringLiteral("Kontonummer"), konto);
        if (eu) {
            k.Set(QStringLiteral("UID_Nummer"), c(11));
            k.Set(QStringLiteral("UID_Nation_ISO"), c(11).left(2));
        }
        k.Set(QStringLiteral("Name1"), sauber(c(12)));
        k.Set(QStringLiteral("Name2"), sauber(c(13)));
        // Columns 14 to 17 are joined with blanks, empty ones left out, and the result goes to the
        // first free name field: Name2 if only column 12 is filled, Name3 if 12 and 13 are.
        QStringList person;
        for (int i = 14; i <= 17; ++i)
            if (!sauber(c(i)).isEmpty())
                person << sauber(c(i));
        const QString name = person.join(u' ');
        for (const char* feld : {"Name1", "Name2", "Name3"})
            if (!name.isEmpty() && k.Get(QLatin1String(feld)).isEmpty()) {
                k.Set(QLatin1String(feld), name);
                break;
            }
        // A customer without any name gets the account number as Name1, so the field is not empty.
        if (k.Get(QStringLiteral("Name1")).isEmpty())
            k.Set(QStringLiteral("Name1"), konto);
        k.Set(QStringLiteral("Strasse"), sauber(c(18)));
        k.Set(QStringLiteral("Plz"), sauber(c(19)));
        k.Set(QStringLiteral("Ort"), sauber(c(20)));
        const QString zusatz = sauber(c(21));
        const QString n3 = k.Get(QStringLiteral("Name3"));
        // Appends the address addition to a name already in Name3 instead of replacing it,
        // separated by a comma.
        k.Set(QStringLiteral("Name3"), n3.isEmpty() ? zusatz : zusatz.isEmpty() ? n3 : n3 + QStringLiteral(", ") + zusatz);
        const QString land = c(22);
        k.Set(QStringLiteral("Nation_Code"), land);
        k.Set(QStringLiteral("Telefon1"), c(24));
        k.Set(QStringLiteral("Fax"), c(25));
        k.Set(QStringLiteral("Telefon2"), c(26));
        k.Set(QStringLiteral("Email"), c(27));
        const QString uidIso = k.Get(QStringLiteral("UID_Nation_ISO"));
        const bool mitUid = !k.Get(QStringLiteral("UID_Nummer")).isEmpty();
        // The first match decides: AT as country, then the country of the VAT id, then the address
        // country for a taxed line. An untaxed line without an EU VAT id ends with an empty value.
        k.Set(QStringLiteral("Bestimmungsland_ISO"), land == QLatin1String("AT")                                  ? land
                                                     : mitUid                                                     ? uidIso
                                                     : !c(4).isEmpty() && c(4) != QLatin1String("0") ? land
                                                                                                                    : uidIso);
        if (mitUid)
            k.Set(QStringLiteral("UID_Lieferart_Short"), QStringLiteral("W"));
        fKunden->WriteLine(k.GetasString());
    }

    // The pass and the writers are held by reference and the configuration by plain pointer, so
    // they must outlive the run; JtlDatei keeps them for the whole loop.
    const TJtlPass& fPass;
    const TIniFile* fIni;
    TVtlTextWriter& fJournal;
    TVtlTextWriter* fKunden;
    bool fBonFilter = false, fZahlungsdatei = false;
    QString fAmazonKonto, fAmazonBelegart;
    TDateTime fAbDatum;
    // Only the number of the preceding voucher is remembered, so the lines of a voucher must stand
    // together. If they were scattered, its remainder would start again at the full total and its
    // payment would be booked twice.
    QString fBeleg, fLetzteZahlung, fLetzterAusgleich;
    Currency fRestBrutto, fRestNetto;
    QStringList fOffen;
};

// The voucher number a line begins with, for the look-ahead: up to its first ";" within the
// first 100 characters, quotes removed.
QString belegnummer(const QString& zeile)
{
    // Without a ";" in that range the result is empty, and the current line then counts as the
    // last of its voucher.
    const qsizetype p = zeile.left(100).indexOf(u';');
    return p < 0 ? QString() : zeile.left(p).remove(u'"');
}

} // namespace

void JtlDatei(const QString& datei, const TJtlPass& pass, const TIniFile* ini, TVtlTextWriter& journal, TVtlTextWriter* kunden)
{
    // The customer file begins with its header line, whatever follows.
    if (kunden)
        kunden->WriteLine(TVtlStammKundeImpLine().GetasString());
    TVtlTextReader r(datei);
    // The whole file is read first because each line needs the voucher number of the one after it.
    QStringList zeilen;
    QString z;
    while (r.ReadLine(z))
        zeilen << z;
    if (zeilen.isEmpty())
        return;
    TJtlLauf lauf(pass, ini, journal, kunden);
    // Thirty extra separators make sure that short lines also have the columns that are asked for
    // by number.
    const QString leer(30, u';');
    // Index 0 is the heading line of the export and is not converted.
    for (qsizetype i = 1; i < zeilen.size(); ++i) {
        try {
            const QString z = zeilen[i] + leer;
            // A line an earlier run took is known by its leading columns: it is not split whole.
            if (pass.bereits && pass.bereits(CsvTeilen(z, u';', u'"', JtlSchluesselSpalten)))
                continue;
            lauf.Zeile(CsvTeilen(z, u';', u'"'), i + 1 < zeilen.size() ? belegnummer(zeilen[i + 1]) : QString());
        } catch (const Exception& e) {
            // The index counts from 0, so i + 1 is the line number a user sees in an editor.
            throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(QFileInfo(datei).fileName()).arg(i + 1).arg(e.Message()));
        }
    }
    // Reached only when every line was converted. After an error the waiting payment bookings are
    // not written.
    lauf.Abschliessen();
}

namespace {

// Any status other than 0 after the lookup counts as no EU country, so an unknown prefix in a VAT
// id leads to no EU delivery.
bool euLand(const QString& iso, TDateTime datum)
{
    TNation n;
    n.GetPB()->SetStatusFilter({4, 9});
    n.SetKeyISOCode(iso);
    n.GetPB()->Curr();
    return n.GetPB()->status() == 0 && n.EU_LandDatum(datum);
}

// Serves both interfaces through fNeu. The old one ignores the payment slot and the key file. The
// new one runs invoices and payments into one journal and remembers their keys, reading them in
// ConvertFiles and storing them in ImportFiles.
class TVtlImportConverter_JTL : public TVtlImportConverter_VELTARA_BASE {
public:
    explicit TVtlImportConverter_JTL(bool neu = false) : fNeu(neu) { }
    QString GetFriendlyName() const override { return fNeu ? QStringLiteral("JTL Schnittstelle (neu)") : QStringLiteral("JTL Schnittstelle"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }
    void InitImportFileConfigs() override
    {
        SlotAnhaengen("JTL-Datei:", "JTL-Datei|*.csv|Alle-Datein|*.*");
        SlotAnhaengen("JTL-Zahlungs-Datei:", "JTL-Zahlungs-Datei|*.csv|Alle-Datein|*.*", false);
    }

    void ConvertFiles() override
    {
        const QString rech = GetInputFileName(0), zahl = fNeu ? GetInputFileName(1) : QString();
        if (rech.isEmpty() && zahl.isEmpty())
            return;
        const QString journal = GetTmpOutputDir() + QStringLiteral("Journal.txt"), kunden = GetTmpOutputDir() + QStringLiteral("Kunde.txt");
        // The key file lies beside the invoice file, or beside the payment file when it comes alone.
        fSchluesselDatei = (rech.isEmpty() ? zahl : rech) + QStringLiteral(".imp");
        // Clears what an earlier run of the same object left behind, so its keys cannot be stored
        // under the new file's name.
        fBekannt.clear();
        fNeueSchluessel.clear();
        fZahlung = false;
        if (fNeu)
            schluesselLesen();
        TJtlPass pass;
        pass.eu = euLand;
        // For the old interface the function stays unset, and JtlDatei then converts each line
        // without asking for keys.
        if (fNeu)
            pass.bereits = [this](const QStringList& f) { return bereits(f); };
        {
            TVtlTextWriter j(journal, true);
            if (!rech.isEmpty()) {
                TVtlTextWriter k(kunden, true);
                lesen(rech, pass, j, &k);
                k.Close();
            }
            if (!zahl.isEmpty()) {
                // Both flags change together: the one in the pass selects the column order, the
                // member selects the form of the key in bereits.
                pass.zahlung = true;
                fZahlung = true;
                lesen(zahl, pass, j, nullptr);
            }
            j.Close();
        }
        fImporte.clear();
        // The pointers refer to importers that ImporterAnhaengen returned; ImportFiles asks each
        // of them for its result.
        if (!rech.isEmpty()) {
            // The invoice file goes (when asked) only with the bookings' import, not already with
            // its customers': a refused booking would otherwise lose its source.
            fImporte.push_back(&ImporterAnhaengen(QStringLiteral("VTL_KUNDE"), kunden));
            fImporte.push_back(&ImporterAnhaengen(QStringLiteral("VTL_BEW"), journal, fNeu ? QString() : rech));
        } else {
            // Only the payment file: its bookings are imported on their own.
            fImporte.push_back(&ImporterAnhaengen(QStringLiteral("VTL_BEW"), journal));
        }
    }

    // The keys of the lines taken in are kept only once every import went through.
    void ImportFiles() override
    {
        TVtlImportConverter_VELTARA_BASE::ImportFiles();
        if (!fNeu || fImporte.empty())
            return;
        for (IVtlImport* i : fImporte)
            if (!i->Erfolgreich())
                return;
        // Joining through a set removes duplicates, since the lines of one voucher share a key.
        // Sorting afterwards gives the file a fixed order, which a hash set does not have.
        QSet<QString> menge = fBekannt;
        for (const QString& s : fNeueSchluessel)
            menge.insert(s);
        QStringList alle(menge.begin(), menge.end());
        alle.sort();
        TVtlTextWriter w(fSchluesselDatei, true);
        for (const QString& s : alle)
            w.WriteLine(s);
        w.Close();
    }

private:
    void lesen(const QString& datei, const TJtlPass& pass, TVtlTextWriter& j, TVtlTextWriter* k)
    {
        // A "JTL.cfg" in the input file's own folder comes before the one in the program folder.
        // It is looked up for each file, so invoices and payments from different folders may use
        // different accounts. With neither present the built-in defaults apply.
        const QString cfgDaneben = QDir(QFileInfo(datei).absolutePath()).filePath(QStringLiteral("JTL.cfg"));
        const QString cfg = QFileInfo::exists(cfgDaneben) ? cfgDaneben : ProgOrdnerINST + QStringLiteral("JTL.cfg");
        std::unique_ptr<TIniFile> ini = QFileInfo::exists(cfg) ? std::make_unique<TIniFile>(cfg, TIniFile::TLesen::Einmal) : nullptr;
        JtlDatei(datei, pass, ini.get(), j, k);
    }

    bool bereits(const QStringList& f)
    {
        if (!fNeu)
            return false;
        const QString s = JtlSchluessel(f, fZahlung);
        if (fBekannt.contains(s))
            return true;
        // New keys are not added to fBekannt during the run. The second line of a voucher has the
        // same key as the first and would otherwise be skipped as already imported.
        fNeueSchluessel << s;
        return false;
    }

    // Keys whose date is later than the program's clock less 60 days; lines of another form are
    // dropped.
    void schluesselLesen()
    {
        if (!QFileInfo::exists(fSchluesselDatei))
            return;
        const QDateTime grenze = UiServices().Now().addDays(-60);
        TVtlTextReader r(fSchluesselDatei);
        QString z;
        const QString sep = QStringLiteral(" ~ ");
        // The keys of a file share few dates: each date text is read once.
        QHash<QString, bool> frisch;
        while (r.ReadLine(z)) {
            const qsizetype a = z.indexOf(sep);
            // The separator has three characters, hence a + 3. In "4711 ~ D ~ 10001 ~ " the first
            // one is at 4, so the date text starts at 7 and ends before the second one.
            const qsizetype b = a < 0 ? -1 : z.indexOf(sep, a + 3);
            if (b < 0)
                continue;
            const QString datum = z.mid(a + 3, b - a - 3).trimmed();
            auto it = frisch.constFind(datum);
            if (it == frisch.constEnd()) {
                // Stays false when the date cannot be read, so such a key is dropped and does not
                // stop the run.
                bool gilt = false;
                try {
                    // The date counts from midnight, so a key dated exactly 60 days back is no
                    // longer later than the limit.
                    gilt = QDateTime(ParseConverterDate(datum).ToDate(), QTime(0, 0)) > grenze;
                } catch (const Exception&) {
                }
                it = frisch.insert(datum, gilt);
            }
            if (*it)
                fBekannt.insert(z);
        }
    }

    bool fNeu;
    bool fZahlung = false;
    QString fSchluesselDatei;
    // Holds the keys that make a line be skipped, while the list after it holds those of lines
    // converted in this run.
    QSet<QString> fBekannt;
    QStringList fNeueSchluessel;
    std::vector<IVtlImport*> fImporte;
};

} // namespace

} // namespace jtl

namespace Konverter {
// Both names create the same class; the flag alone decides which interface it is.
void JtlRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("JTL Schnittstelle (neu)"), [] { return std::make_unique<jtl::TVtlImportConverter_JTL>(true); });
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("JTL Schnittstelle"), [] { return std::make_unique<jtl::TVtlImportConverter_JTL>(false); });
}
} // namespace Konverter
