// "Turista Schnittstelle": customers ("Kunde.txt"), vendors ("Lieferant.txt"), the customers as
// vendors ("KundeK.txt"), the travel accounts ("KundeR.txt") and the journal ("Journal.txt").

#include "app/converters/TuristaKonverter.h"

#include "app/converters/CsvFelder.h"
#include "app/converters/JournalKonverter.h"
#include "app/converters/Konverter.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/DivUtils.h"
#include "base/utils/IniFiles.h"
#include "base/utils/NumberSeparators.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <memory>
#include <tuple>

namespace turista {

namespace {

// Splits a comma-separated setting, trims each part and drops the empty ones: "4804, ,4810" gives
// two accounts. An unset value gives an empty list, which matches no account in Journal.
QStringList liste(const QString& text)
{
    QStringList r;
    for (const QString& s : text.split(u','))
        if (const QString t = s.trimmed(); !t.isEmpty())
            r << t;
    return r;
}

// A field error of a line; the reader puts file and line in front.
class ESpaltenFehler : public EConvertError {
public:
    // The column is stored counted from 1, so callers pass their zero-based field index plus one.
    ESpaltenFehler(int spalte, const QString& text) : EConvertError(text), fSpalte(spalte) { }
    int fSpalte;
};

QString ortText(const QString& datei, int zeile) { return QStringLiteral("%1 Zeile %2").arg(QFileInfo(datei).fileName()).arg(zeile); }

// Rethrows a line's error as EConvertError with the place in front. The column appears just for
// ESpaltenFehler, which the dynamic_cast recognises; other exceptions get file name and line.
// Meant for catch handlers, since it never returns.
[[noreturn]] void weiterMitOrt(const QString& datei, int zeile, const Exception& e)
{
    if (const auto* s = dynamic_cast<const ESpaltenFehler*>(&e))
        throw EConvertError(QStringLiteral("%1 Spalte %2: %3").arg(ortText(datei, zeile)).arg(s->fSpalte).arg(e.Message()));
    throw EConvertError(ortText(datei, zeile) + QStringLiteral(": ") + e.Message());
}

// An amount of the booking file in the program's number format, its points thousands points
// unless the point is the program's decimal separator. A text that is no amount is refused
// (counted as 0, or read without its decimal point, it would book a wrong sum).
Currency betrag(const QString& text, int feld)
{
    // Works on a copy so that the error below can quote the text as it stands in the file. With a
    // decimal comma "1.234,56" reaches the parser as "1234,56"; with a decimal point the text goes
    // there unchanged.
    QString t = text;
    if (NumberDecimalSeparator() != u'.')
        t.remove(u'.');
    try {
        return ParseConverterAmount(t);
    } catch (const EConvertError&) {
        // The field index counts from 0, the message from 1: a bad field 9 is reported as "Spalte
        // 10".
        throw ESpaltenFehler(feld + 1, QStringLiteral("\"%1\" ist kein gültiger Betrag").arg(text));
    }
}

// A VAT-return code: a whole number, 0 for the empty text.
int kennzahl(const QString& text, int feld)
{
    if (text.isEmpty())
        return 0;
    // toInt reports trailing letters and numbers beyond the int range through ok, so "12a" is an
    // error and not 12.
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok)
        throw ESpaltenFehler(feld + 1, QStringLiteral("\"%1\" ist keine gültige Kennzahl").arg(text));
    return n;
}

QString ohneTab(QString t) { return t.replace(u'\t', u' '); }

// A partner line's fields after the layout's rebuild; a field the line lacks is an error.
class TPartnerFelder {
public:
    QStringList f;
    QString operator[](int i) const
    {
        // Guards the upper end, so a short line ends in a message naming the missing field instead
        // of an access past the list. Callers must not pass a negative index.
        if (i >= f.size())
            throw EConvertError(QStringLiteral("Feld %1 fehlt (die Zeile hat %2 Felder)").arg(i + 1).arg(f.size()));
        return f[i];
    }
};

// The UID layout's fields in the places of the plain one.
QStringList uidUmbauen(const TPartnerFelder& alt, bool kundenlauf)
{
    // The result has 14 fields: 0 to 5 come from 0 and 2 to 6 of the file, 6 (the former number)
    // stays empty, 7 is the account from field 1, 8 the vendor account, 9 to 13 come from 7 to 11.
    // With field 6 empty, files of this layout never announce a renumbering.
    QStringList n;
    for (const int i : {0, 2, 3, 4, 5, 6})
        n << alt[i];
    // The customer run has no use for the vendor account. In the other runs it is the account with
    // "3" in front: 12345 becomes 312345.
    n << QString() << alt[1] << (kundenlauf ? QString() : QStringLiteral("3") + alt[1]);
    for (int i = 7; i <= 11; ++i)
        n << alt[i];
    return n;
}

bool inland(const QString& nation) { return nation == QLatin1String("A") || nation == QLatin1String("AT"); }

} // namespace

TEinstellungen TEinstellungen::Lesen(const QString& datei)
{
    TEinstellungen e;
    // Without the file the empty defaults stay: no account counts as a reverse-charge or
    // intermediate one, and Journal goes by the booking lines alone.
    if (!QFileInfo::exists(datei))
        return e;
    const TIniFile ini(datei, TIniFile::TLesen::Einmal);
    const QString abschnitt = QStringLiteral("Default");
    e.revChg = liste(ini.ReadString(abschnitt, QStringLiteral("RevChgSachkonto"), QString()));
    e.zmTurista = liste(ini.ReadString(abschnitt, QStringLiteral("ZMSachkontoTurista"), QString()));
    e.zmFibu = ini.ReadString(abschnitt, QStringLiteral("ZMSachkontoFIBU"), QString()).trimmed();
    return e;
}

// Must run before Partner, Reisekonten and Journal, which work on what it collects. It drops the
// bookings, caches and renumberings of an earlier run first, so that an empty file name leaves
// none behind; Partner then writes its partners without filtering by bookings.
void TTurista::Beginnen(const QString& buchungsdatei)
{
    fBuchungsdatei = buchungsdatei;
    fBuchungen.clear();
    fGebucht.clear();
    fVorhanden.clear();
    fLieferanten.clear();
    fUmnummerierungen.clear();
    fEinstellungen = {};
    if (buchungsdatei.isEmpty())
        return;
    // The settings are looked for in the folder of the booking file, not in that of the program.
    fEinstellungen = TEinstellungen::Lesen(QDir(QFileInfo(buchungsdatei).absolutePath()).filePath(QStringLiteral("TURISTA.cfg")));
    // One read serves the booked accounts, the travel accounts and the journal.
    TVtlTextReader r(buchungsdatei);
    QString z;
    while (r.ReadLine(z)) {
        if (LeereZeile(z))
            continue;
        // The line number is kept with the fields because Journal reports its errors long after
        // the reader is gone.
        TBuchungsZeile b;
        b.zeile = r.Zeile();
        b.f = CsvTeilen(z, u'\t', u'"');
        for (QString& s : b.f)
            s = s.trimmed();
        // Fields 15 and 24 are the debit and credit account. Partner uses this set to leave out
        // partners that the file does not book on.
        fGebucht.insert(b.feld(15));
        fGebucht.insert(b.feld(24));
        fBuchungen.push_back(std::move(b));
    }
    // Lines lacking one of the two accounts put the empty text into the set; left there, a partner
    // without a number would count as booked.
    fGebucht.remove(QString());
}

// Tells whether an account is booked in the file or exists in the client. The file's own accounts
// are tried first, then the cache, and the client last. Negative answers are cached too; this
// holds because the conversion ends before the importers change the client.
bool TTurista::bekannt(const QString& nr)
{
    if (fGebucht.contains(nr))
        return true;
    if (auto it = fVorhanden.constFind(nr); it != fVorhanden.constEnd())
        return *it;
    // An empty number is unknown without asking the client.
    const bool da = !nr.isEmpty() && fAbfrage.vorhanden(nr);
    fVorhanden.insert(nr, da);
    return da;
}

// Appends "@" and the former number unless it is already there as a whole word, so repeated
// imports do not pile up marks. With the former number 123, a line "Nord @1234" still gets its
// "@123", because the words are compared in full.
QString TUmnummerierung::MitMarke(const QString& dritteZeile) const
{
    const QString marke = QStringLiteral("@") + frueher;
    const QString t = dritteZeile.trimmed();
    return t.split(u' ').contains(marke) ? t : ConcatWithBlank(t, marke);
}

// The answer has three states: nullopt for no such vendor, the empty text for a vendor with a VAT
// id, and the vendor's description for one without. Callers must test both the optional and the
// text. All three are cached, so the client is asked once per number.
std::optional<QString> TTurista::lieferantOhneUid(const QString& nr)
{
    if (auto it = fLieferanten.constFind(nr); it != fLieferanten.constEnd())
        return *it;
    const std::optional<QString> r = fAbfrage.lieferantOhneUid(nr);
    fLieferanten.insert(nr, r);
    return r;
}

// Converts one partner file for one of three runs. The customer file passes through twice, first
// as customers and then as vendors under the account in field 8. Along the way it collects the
// renumberings that Umnummerieren carries out later.
void TTurista::Partner(const QString& ein, TPartnerLauf lauf, TVtlTextWriter& w)
{
    const bool kunden = lauf == TPartnerLauf::Kunden;
    const bool mitBuchungen = !fBuchungsdatei.isEmpty();
    // The header line the master-data import reads its columns by (a line "Kopfzeile" would
    // make a partner of that name).
    if (kunden)
        w.WriteLine(TVtlStammKundeImpLine().GetasString());
    else
        w.WriteLine(TVtlStammLieferantenImpLine().GetasString());
    TVtlTextReader r(ein);
    QString z;
    // The customer file is read by two runs and so has to satisfy both markers.
    // "Debitor_Kreditor_neu" contains "Kreditor_neu" and does so; a header with "UID" passes in
    // each run as well.
    const QString marke = kunden ? QStringLiteral("Kreditor_neu") : QStringLiteral("Debitor_Kreditor_neu");
    bool uid = false;
    // The marker is tested first: a header that has it is read in the plain layout even if "UID"
    // occurs too, because the assignment to uid is then not reached. An empty file fails like one
    // with a foreign header.
    if (!r.ReadLine(z) || !(z.contains(marke, Qt::CaseInsensitive) || (uid = z.contains(QStringLiteral("UID"), Qt::CaseInsensitive))))
        throw EConvertError(QStringLiteral("Falsches Format?! ") + ein);
    while (r.ReadLine(z)) {
        if (LeereZeile(z))
            continue;
        // Everything done with a line lies inside the try, so a missing field is also reported
        // with file and line.
        try {
            // The vendor passes read lines short of their last fields as empty.
            TPartnerFelder f {CsvTeilen(kunden ? z : z + QStringLiteral(";;;;;;;;"), u';')};
            // Done before any field is used; from here on the indices are the same for both
            // layouts.
            if (uid)
                f.f = uidUmbauen(f, kunden);
            const QString frueher = f[6], konto = f[7];
            QString ktonr = konto;
            // As a vendor the customer goes by its own account in field 8; konto keeps the
            // customer account for the filter and for NUMMER.
            if (lauf == TPartnerLauf::KundenAlsLieferanten)
                ktonr = f[8];
            // The third name line the import writes: the partner's own with the mark of its
            // former number, which the renumbering gives it (else the import would clear it).
            std::optional<QString> dritte;
            // The run of customers as vendors is left out because it reads the customer file again
            // and would record each renumbering twice.
            if (lauf != TPartnerLauf::KundenAlsLieferanten && !frueher.isEmpty() && !konto.isEmpty()) {
                const TUmnummerierung u {kunden, frueher, konto};
                fUmnummerierungen.push_back(u);
                // The renumbering has not happened yet, so the partner is normally found under its
                // old number. Under the new one it is found if an earlier import has already
                // renumbered it. If neither exists, dritte stays empty and no third name line is
                // set.
                dritte = fAbfrage.dritteZeile(kunden, u.AlteNummer());
                if (!dritte)
                    dritte = fAbfrage.dritteZeile(kunden, konto);
                if (dritte)
                    dritte = u.MitMarke(*dritte);
            }
            // A customer without an entry in field 8 has no vendor account and is passed over here
            // in the third run.
            if (ktonr.isEmpty())
                continue;
            // With a booking file, a partner is kept if its account is booked or exists in the
            // client, if it announces a former number, or, for customers as vendors, if the vendor
            // account is known. Without a booking file this test drops no one.
            if (mitBuchungen && !bekannt(konto) && frueher.isEmpty() && !(lauf == TPartnerLauf::KundenAlsLieferanten && bekannt(ktonr)))
                continue;
            const QString nation = f[3].isEmpty() ? QStringLiteral("A") : f[3];
            const QString uidNr = f[9].trimmed(), bic = f[12].trimmed(), iban = f[13].trimmed();
            // Bank data are written if both BIC and IBAN are there; one without the other is
            // ignored.
            const bool bank = !bic.isEmpty() && !iban.isEmpty();
            if (kunden) {
                TVtlStammKundeImpLine k;
                k.Set(QStringLiteral("Kontonummer"), ktonr);
                k.Set(QStringLiteral("Name1"), ohneTab(f[1]));
                if (dritte)
                    k.Set(QStringLiteral("Name3"), *dritte);
                k.SetInt(QStringLiteral("AnzeigeKennzeichen"), 1);
                k.Set(QStringLiteral("Matchcode"), ohneTab(f[1]));
                k.Set(QStringLiteral("Strasse"), ohneTab(f[2]));
                k.Set(QStringLiteral("Nation_Code"), nation);
                k.SetInt(QStringLiteral("Bereich_Code"), inland(nation) ? 1 : 2);
                k.Set(QStringLiteral("Plz"), f[4]);
                k.Set(QStringLiteral("Ort"), ohneTab(f[5]));
                k.SetInt(QStringLiteral("Preisliste_Code"), 1);
                k.Set(QStringLiteral("UID_Nummer"), uidNr);
                // The country is taken from the first two letters of the VAT id, "DE" for one
                // beginning with DE; an empty id gives an empty country. The bank's country below
                // comes from the IBAN in the same way.
                k.Set(QStringLiteral("UID_Nation_ISO"), uidNr.left(2));
                if (bank) {
                    k.SetInt(QStringLiteral("AdresseBank_Code"), 1);
                    k.Set(QStringLiteral("Bankkontonummer"), ohneTab(iban));
                    k.Set(QStringLiteral("Banknation_Code"), iban.left(2));
                    k.Set(QStringLiteral("Bankbezeichnung"), ohneTab(f[11]));
                    k.Set(QStringLiteral("SwiftCode"), ohneTab(bic));
                    k.Set(QStringLiteral("Bankverbindungsart_Short"), QStringLiteral("S"));
                    k.Set(QStringLiteral("Bankkontoeingabeart_Short"), QStringLiteral("I"));
                }
                w.WriteLine(k.GetasString());
                // Customers end here; what follows serves the two vendor runs.
                continue;
            }
            TVtlStammLieferantenImpLine l;
            // For vendors both numbers are the same. For customers as vendors KTONR is the vendor
            // account from field 8 and NUMMER the customer account.
            l.Set(QStringLiteral("KTONR"), ktonr);
            l.Set(QStringLiteral("NUMMER"), konto);
            l.Set(QStringLiteral("NAM1"), ohneTab(f[1]));
            if (dritte)
                l.Set(QStringLiteral("NAM3"), *dritte);
            l.SetInt(QStringLiteral("ANZKZ"), 1);
            l.Set(QStringLiteral("MATCHCODE"), ohneTab(f[1]));
            l.Set(QStringLiteral("STRA"), ohneTab(f[2]));
            l.Set(QStringLiteral("NAT_KZ"), nation);
            l.SetInt(QStringLiteral("BEREICH_CODE"), inland(nation) ? 1 : 2);
            l.Set(QStringLiteral("PLZ"), f[4]);
            l.Set(QStringLiteral("ORT"), ohneTab(f[5]));
            l.SetInt(QStringLiteral("PREISLISTE_Code"), 1);
            l.Set(QStringLiteral("UIDLART_Short"), QStringLiteral("R"));
            l.Set(QStringLiteral("UIDNR"), uidNr);
            l.Set(QStringLiteral("UIDNRNATION"), uidNr.left(2));
            if (bank) {
                l.SetInt(QStringLiteral("ADRESSE_BANK_Code"), 1);
                l.Set(QStringLiteral("BANKKONTONUMMER"), ohneTab(iban));
                l.Set(QStringLiteral("BANKNATION"), iban.left(2));
                l.Set(QStringLiteral("BANKBEZEICHNUNG"), ohneTab(f[11]));
                l.Set(QStringLiteral("SWIFTCODE"), ohneTab(bic));
                l.Set(QStringLiteral("KONTOVERBINDUNG_Short"), QStringLiteral("S"));
                l.Set(QStringLiteral("BANKKONTO_EINGABEART_Short"), QStringLiteral("I"));
            }
            w.WriteLine(l.GetasString());
        } catch (const Exception& e) {
            weiterMitOrt(ein, r.Zeile(), e);
        }
    }
}

// Writes a customer line for every travel account on either side of a booking, so that the journal
// finds it. Beginnen must have read the bookings; without a hit just the header line is written.
void TTurista::Reisekonten(TVtlTextWriter& w) const
{
    w.WriteLine(TVtlStammKundeImpLine().GetasString());
    for (const TBuchungsZeile& b : fBuchungen)
        for (const int i : {15, 24}) {
            const QString konto = b.feld(i);
            // A travel account begins with 5 and has six to eight characters: 512345 counts, 51234
            // does not. An account booked several times yields as many equal lines.
            if (!konto.startsWith(u'5') || konto.size() < 6 || konto.size() > 8)
                continue;
            TVtlStammKundeImpLine k;
            k.Set(QStringLiteral("Kontonummer"), konto);
            k.Set(QStringLiteral("Name1"), QStringLiteral("Reisekonto"));
            k.Set(QStringLiteral("Matchcode"), QStringLiteral("Reisekonto"));
            k.Set(QStringLiteral("Nation_Code"), QStringLiteral("A"));
            k.SetInt(QStringLiteral("Bereich_Code"), 9);
            k.SetInt(QStringLiteral("Preisliste_Code"), 1);
            w.WriteLine(k.GetasString());
        }
}

// Gives each use of an invoice number its own letter: the first "R7" becomes "R7_a", the second
// "R7_b". The letters follow the order of the calls, hence the order of the booking lines.
QString TTurista::NummerierteRechnung(const QString& nr)
{
    auto it = fRechNr.find(nr);
    if (it == fRechNr.end())
        it = fRechNr.insert(nr, 0);
    else
        ++*it;
    // Past "z" the letters go on as the columns of a spreadsheet do, so no suffix repeats.
    QString s;
    // Base 26 without a zero, hence the n - 1 in both places. The 26th use has n = 26 and gives
    // "z". The 27th has n = 27: 26 % 26 gives "a", 26 / 26 leaves 1 and gives another "a",
    // together "aa".
    for (int n = *it + 1; n > 0; n = (n - 1) / 26)
        s.prepend(QChar(u'a' + (n - 1) % 26));
    return nr + u'_' + s;
}

// Turns the bookings collected by Beginnen into import lines, one each, and two more where an
// intermediate client account is credited. The order of the lines matters: the last vendor and the
// invoice letters carry over from line to line.
void TTurista::Journal(TVtlTextWriter& w)
{
    // An empty account belongs to no list.
    const auto inListe = [](const QStringList& l, const QString& konto) { return !konto.isEmpty() && l.contains(konto); };
    QString letzterLieferant;
    for (const TBuchungsZeile& b : fBuchungen) {
        try {
            const auto f = [&](int i) { return b.feld(i); };
            TVtlBewImportLine l;
            if (f(2).isEmpty())
                throw EConvertError(QStringLiteral("Das Belegdatum fehlt"));
            l.SetDatum(QStringLiteral("Belegdatum"), ParseConverterDateTagVorn(f(2)));
            l.Set(QStringLiteral("Belegnummer"), f(3));
            l.Set(QStringLiteral("Belegart"), f(4));
            // A currency in field 7 makes the line a foreign one: fields 10 and 12 then hold gross
            // and VAT in that currency, 9 and 11 the euro amounts. Otherwise 9 and 11 are the
            // booking's own amounts and the domestic ones stay 0.
            const bool fremd = !f(7).isEmpty();
            Currency brutto, bruttoInland, mwst, mwstInland;
            if (fremd) {
                l.Set(QStringLiteral("Waehrung"), f(7));
                l.Set(QStringLiteral("Waehrung_Inland"), QStringLiteral("EUR"));
                brutto = betrag(f(10), 10);
                bruttoInland = betrag(f(9), 9);
                mwst = betrag(f(12), 12);
                mwstInland = betrag(f(11), 11);
            } else {
                l.Set(QStringLiteral("Waehrung"), f(6));
                brutto = betrag(f(9), 9);
                mwst = betrag(f(11), 11);
            }
            Currency satz = betrag(f(13), 13);
            const QString soll = f(15), haben = f(24);
            l.Set(QStringLiteral("Soll_Konto"), soll);
            l.Set(QStringLiteral("Haben_Konto"), haben);
            // Reverse charge: the file's amounts are net, the VAT at 20 % is added once per line
            // (both sides qualifying would otherwise raise it twice).
            bool umgerechnet = false;
            // Sets the delivery kind of one side and, if there is one and the line states no rate,
            // turns the net amounts into gross ones: 100.00 becomes 120.00 with 20.00 VAT. A
            // stated rate, even 0, leaves the amounts alone. The VAT has to be computed before it
            // is added to the gross.
            const auto umkehr = [&](const QString& seite, const QString& art, const QString& konto) {
                l.Set(seite + QStringLiteral("_LI_UID_Lieferart_Short"), art);
                if (art.isEmpty() || !f(13).isEmpty())
                    return;
                if (!umgerechnet) {
                    satz = Currency(20);
                    mwst = MulDivRound(brutto, 20, 100);
                    mwstInland = MulDivRound(bruttoInland, 20, 100);
                    brutto += mwst;
                    bruttoInland += mwstInland;
                    umgerechnet = true;
                }
                if (konto.isEmpty())
                    return;
                // Stops at a vendor of the client that has no VAT id. An account that is no vendor
                // there gives nullopt and passes.
                if (const std::optional<QString> ohne = lieferantOhneUid(konto); ohne && !ohne->isEmpty())
                    throw EConvertError(QStringLiteral("UID-Nummer für Rev.Charge Buchung fehlt bei: ") + *ohne);
            };
            // The lists work crosswise: a debit account in RevChgSachkonto makes the credit side
            // the reverse-charge partner, and the other way round below. If the account is not
            // listed, the kind stated in the file for that side applies.
            umkehr(QStringLiteral("Haben"), inListe(fEinstellungen.revChg, soll) ? QStringLiteral("R") : f(31), haben);
            umkehr(QStringLiteral("Soll"), inListe(fEinstellungen.revChg, haben) ? QStringLiteral("R") : f(22), soll);
            // Index 0 is the debit side, 1 the credit side. An empty field sets nothing; a written
            // 0 sets the code but none of the tax-office fields.
            int uva[2] = {0, 0};
            for (const auto& [seite, feld, k] : {std::tuple {QStringLiteral("Soll"), 19, 0}, std::tuple {QStringLiteral("Haben"), 28, 1}}) {
                if (f(feld).isEmpty())
                    continue;
                uva[k] = kennzahl(f(feld), feld);
                l.SetInt(seite + QStringLiteral("_UVA_Details_Code"), uva[k]);
                if (uva[k] != 0) {
                    l.Set(seite + QStringLiteral("_Hausfinanzamt_Code"), QStringLiteral("A"));
                    l.SetInt(seite + QStringLiteral("_Mwst_Bereich_Code"), 1);
                    l.Set(seite + QStringLiteral("_Mwst_Art_Short"), QStringLiteral("V"));
                }
            }
            const QString text = f(14);
            l.Set(QStringLiteral("Buchungstext"), text);
            QString rechnung = f(3);
            const auto gutschriftKonto = [](const QString& k) { return k == QLatin1String("3300") || k == QLatin1String("3751"); };
            if ((gutschriftKonto(soll) || gutschriftKonto(haben)) && text.startsWith(QLatin1String("GS")) && text.contains(u'/')) {
                // For "GS 4711/24" the slash is at 7, and the four characters from position 3 give
                // "4711". A slash at position 3 or before gives an empty invoice number. If the
                // part contains a blank it is no number, and the voucher number is used again.
                const qsizetype schraeg = text.indexOf(u'/');
                rechnung = schraeg > 3 ? text.mid(3, schraeg - 3) : QString();
                if (rechnung.contains(u' '))
                    rechnung = f(3);
            }
            const auto reisebuero = [](const QString& k) { return k.size() == 6 && k.startsWith(QLatin1String("395")); };
            if (reisebuero(soll) || reisebuero(haben)) {
                // Needs the final invoice number, so it comes after the credit-note case. The
                // voucher number set above is overwritten with the same lettered text.
                rechnung = NummerierteRechnung(rechnung);
                l.Set(QStringLiteral("Belegnummer"), rechnung);
            }
            l.Set(QStringLiteral("Rechnungsnummer"), rechnung);
            // A vendor without VAT id books a tax-free purchase where the line carries no VAT.
            const auto ohneSteuer = [&](const QString& konto, const QString& andere, int andereUva) {
                // Runs after the reverse-charge step, which sets the rate to 20 and so keeps such
                // lines out. The test of the other side's code keeps the "V" set above from being
                // replaced by "K".
                if (satz != Currency() || andereUva != 0)
                    return;
                if (const std::optional<QString> ohne = lieferantOhneUid(konto); ohne && !ohne->isEmpty())
                    l.Set(andere + QStringLiteral("_Mwst_Art_Short"), QStringLiteral("K"));
            };
            const auto lieferant = [](const QString& k) { return k.size() == 6 && k.startsWith(u'3'); };
            if (lieferant(soll)) {
                letzterLieferant = soll;
                ohneSteuer(soll, QStringLiteral("Haben"), uva[1]);
            }
            // Comes after the debit side, so with vendors on both sides the credit account is the
            // one remembered.
            if (lieferant(haben)) {
                letzterLieferant = haben;
                ohneSteuer(haben, QStringLiteral("Soll"), uva[0]);
            }
            // The amounts are set this late because the reverse-charge step may have raised them.
            l.SetBetrag(QStringLiteral("Brutto"), brutto);
            l.SetBetrag(QStringLiteral("Mwst"), mwst);
            if (fremd) {
                l.SetBetrag(QStringLiteral("Brutto_Inland"), bruttoInland);
                l.SetBetrag(QStringLiteral("Mwst_Inland"), mwstInland);
            }
            // A VAT amount without a rate leaves the rate to the accounts.
            l.SetMwstProzent(satz == Currency() && mwst != Currency() ? Currency(-1) : satz);
            w.WriteLine(l.GetasString());
            if (inListe(fEinstellungen.zmTurista, haben)) {
                // The intermediate client account: booked on to the last vendor and from there to
                // the client's own account; without either there is no account to book on.
                if (letzterLieferant.isEmpty())
                    throw EConvertError(QStringLiteral("Gegenbuchung des Kontos %1 ohne vorangehenden Lieferanten").arg(haben));
                if (fEinstellungen.zmFibu.isEmpty())
                    throw EConvertError(QStringLiteral("ZMSachkontoFIBU fehlt in TURISTA.cfg"));
                // The same line object is written twice more with new accounts; date, text and
                // amounts stay. With the last vendor 312345, the credited account is booked on to
                // 2312345, and 2312345 on to the account from ZMSachkontoFIBU. The vendor may come
                // from this very line or from an earlier one.
                l.Set(QStringLiteral("Soll_Konto"), haben);
                l.Set(QStringLiteral("Haben_Konto"), QStringLiteral("2") + letzterLieferant);
                w.WriteLine(l.GetasString());
                l.Set(QStringLiteral("Soll_Konto"), QStringLiteral("2") + letzterLieferant);
                l.Set(QStringLiteral("Soll_KU_UID_Lieferart_Short"), QStringLiteral("R"));
                l.Set(QStringLiteral("Haben_Konto"), fEinstellungen.zmFibu);
                w.WriteLine(l.GetasString());
            }
        } catch (const Exception& e) {
            weiterMitOrt(fBuchungsdatei, b.zeile, e);
        }
    }
}

namespace {

// Moves one customer or vendor to its new number, in the partner record, its account and its
// address. It expects to run inside the transaction of Umnummerieren, since an error may come
// after the first update.
template <class P>
void partnerUmnummerieren(const TUmnummerierung& u)
{
    P p;
    p.GetPB()->SetStatusFilter({4, 9});
    p.SetKeyKtonr(u.AlteNummer());
    p.GetPB()->Curr();
    // The number is compared because the record found need not carry the one searched for. A
    // partner missing under the old number is no error: importing the same file again finds it
    // renumbered and changes nothing.
    if (p.GetPB()->status() != 0 || p.LKtonr().trimmed() != u.AlteNummer())
        return;
    // The new number is looked for among all accounts, not just among partners of the same kind,
    // so a customer cannot take over a vendor's number.
    TBaseKonto belegt;
    belegt.GetPB()->SetStatusFilter({4, 9});
    belegt.SetKeyKtonr(u.neu);
    belegt.GetPB()->Curr();
    if (belegt.GetPB()->status() == 0 && belegt.LKtonr().trimmed() == u.neu)
        throw EConvertError(QStringLiteral("%1 kann die Nummer %2 nicht erhalten: sie ist schon vergeben").arg(p.IdText(), u.neu));
    TKonto* konto = p.LKonto();
    p.GetPB()->SetStatusFilter({});
    p.SKtonr(u.neu);
    p.GetPB()->Update();
    if (konto) {
        konto->GetPB()->SetStatusFilter({});
        konto->SKtonr(u.neu);
        konto->GetPB()->Update();
        konto->McUpdateKtonr();
    }
    TAdresse a;
    if (LiesID(a, int32_t(p.fAdresse_ID))) {
        a.GetPB()->SetStatusFilter({});
        // The same MitMarke as in Partner, so the third name line in the import file and the one
        // stored here agree. If the address cannot be read, the new number stands without a mark.
        a.SFirmenname_3(u.MitMarke(a.LFirmenname_3()));
        a.SNummer(u.neu);
        a.GetPB()->Update();
    }
}

// Connects TTurista to the client's records through three lookups, each by exact account number:
// the record found is accepted if its trimmed number equals the one asked for.
TKontenAbfrage mandantAbfrage()
{
    TKontenAbfrage a;
    a.vorhanden = [](const QString& nr) {
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKtonr(nr);
        k.GetPB()->Curr();
        return k.GetPB()->status() == 0 && k.LKtonr().trimmed() == nr;
    };
    a.lieferantOhneUid = [](const QString& nr) -> std::optional<QString> {
        TLieferant l;
        l.GetPB()->SetStatusFilter({4, 9});
        l.SetKeyKtonr(nr);
        l.GetPB()->Curr();
        if (l.GetPB()->status() != 0 || l.LKtonr().trimmed() != nr)
            return std::nullopt;
        TBaseAdresseUIDNR* u = l.LUIDNR();
        // A vendor without a VAT record and one whose id is blank are treated alike: the
        // description comes back, for use in error messages.
        return u && !u->LUID_Nummer().trimmed().isEmpty() ? QString() : l.IdText();
    };
    a.dritteZeile = [](bool kunde, const QString& nr) -> std::optional<QString> {
        const auto lesen = [&](auto& p) -> std::optional<QString> {
            p.GetPB()->SetStatusFilter({4, 9});
            p.SetKeyKtonr(nr);
            p.GetPB()->Curr();
            if (p.GetPB()->status() != 0 || p.LKtonr().trimmed() != nr)
                return std::nullopt;
            TAdresse adr;
            // An existing partner whose address cannot be read yields the empty text, not nullopt,
            // so Partner still writes the mark of the former number.
            return LiesID(adr, int32_t(p.fAdresse_ID)) ? adr.LFirmenname_3().trimmed() : QString();
        };
        if (kunde) {
            TKunde k;
            return lesen(k);
        }
        TLieferant l;
        return lesen(l);
    };
    return a;
}

class TVtlImportConverter_Turista : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("Turista Schnittstelle"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(2), QString()); }
    void InitImportFileConfigs() override
    {
        // The order of the slots fixes the indices of GetInputFileName: 0 customers, 1 vendors, 2
        // bookings.
        SlotAnhaengen("Kunden-Datei", "Kunden-Datei|*.csv|Alle-Datein|*.*", false);
        SlotAnhaengen("Lieferanten-Datei", "Lieferanten-Datei|*.csv|Alle-Datein|*.*", false);
        SlotAnhaengen("Bewegungsdaten-Datei:", "Bewegungsdaten-Datei|*.txt|Alle-Datein|*.*", false);
    }
    // Every file is converted before the first importer runs: an error leaves the client as it was.
    void ConvertFiles() override
    {
        const QString kunden = GetInputFileName(0), lieferanten = GetInputFileName(1), buchungen = GetInputFileName(2);
        // Called without a booking file too, as it also clears the renumberings of an earlier
        // conversion. It must precede the partner files, whose filter needs the booked accounts.
        fTurista.Beginnen(buchungen);
        const auto partner = [&](const QString& ein, TPartnerLauf lauf, const char* name) {
            return ZwischendateiSchreiben(*this, QString::fromLatin1(name), [&](TVtlTextWriter& w) { fTurista.Partner(ein, lauf, w); });
        };
        // Accounts are added before the journal that books on them: customers, vendors, customers
        // as vendors, travel accounts, bookings.
        if (!kunden.isEmpty())
            ImporterAnhaengen(QStringLiteral("VTL_KUNDE_SPEZ"), partner(kunden, TPartnerLauf::Kunden, "Kunde.txt"), kunden);
        if (!lieferanten.isEmpty())
            ImporterAnhaengen(QStringLiteral("VTL_LIEFERANT_SPEZ"), partner(lieferanten, TPartnerLauf::Lieferanten, "Lieferant.txt"), lieferanten);
        if (!kunden.isEmpty())
            ImporterAnhaengen(QStringLiteral("VTL_LIEFERANT_SPEZ"), partner(kunden, TPartnerLauf::KundenAlsLieferanten, "KundeK.txt"));
        if (!buchungen.isEmpty()) {
            ImporterAnhaengen(QStringLiteral("VTL_KUNDE_SPEZ"),
                              ZwischendateiSchreiben(*this, QStringLiteral("KundeR.txt"), [&](TVtlTextWriter& w) { fTurista.Reisekonten(w); }));
            ImporterAnhaengen(QStringLiteral("VTL_BEW_OHNE"),
                              ZwischendateiSchreiben(*this, QStringLiteral("Journal.txt"), [&](TVtlTextWriter& w) { fTurista.Journal(w); }), buchungen);
        }
    }
    // The renumberings the files announce, in one transaction before the first importer.
    void ImportFiles() override
    {
        // Has to precede the importers: the partner files carry the new numbers and would
        // otherwise meet partners still stored under the old ones. If it throws, no importer
        // starts.
        Umnummerieren(fTurista.Umnummerierungen());
        TVtlImportConverter_VELTARA_BASE::ImportFiles();
    }

private:
    TTurista fTurista {mandantAbfrage()};
};

} // namespace

// Works through the list in its order, which matters when numbers move up: 200 to 300 has to come
// before 100 to 200, or 200 is still taken. The first error ends the whole list.
void Umnummerieren(const std::vector<TUmnummerierung>& liste)
{
    if (liste.empty())
        return;
    RunInTransaction([&] {
        for (const TUmnummerierung& u : liste) {
            try {
                if (u.kunde)
                    partnerUmnummerieren<TKunde>(u);
                else
                    partnerUmnummerieren<TLieferant>(u);
            } catch (const EConvertError&) {
                // These errors already name the partner or the number, so they pass unchanged;
                // others are wrapped below with the old and the new number.
                throw;
            } catch (const std::exception& e) {
                throw EConvertError(QStringLiteral("%1 kann nicht die Nummer %2 erhalten: %3").arg(u.AlteNummer(), u.neu, QString::fromUtf8(e.what())));
            }
        }
    });
}

} // namespace turista

namespace Konverter {
void TuristaRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("Turista Schnittstelle"), [] { return std::make_unique<turista::TVtlImportConverter_Turista>(); });
}
} // namespace Konverter
