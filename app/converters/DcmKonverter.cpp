// "DCMAutomotive": customers, placeholders for accounts only the booking file names, single
// bookings and vouchers whose split lines share the head's VAT.

#include "app/converters/DcmKonverter.h"

#include "app/converters/CsvFelder.h"
#include "app/converters/Konverter.h"
#include "app/converters/KonverterRechnen.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"

#include "base/forms/UiServices.h"
#include "base/utils/DivUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>

namespace dcm {

// Turns a fixed-width customer file and a fixed-width booking file into Kunde.txt and Journal.txt.
// ConvertFiles writes the customers first and then scans the booking file for accounts of more
// than four digits that neither the customer file nor the stored accounts know. If there are such
// accounts, it adds placeholders and leaves the bookings for a later run. Otherwise TBuchungen
// takes the booking lines in file order through Zeile and finally Ende, carrying the open
// voucher's remaining gross and VAT from call to call. ImportFiles moves the converted inputs into
// the backup folder after the import.
QString Feld(const QString& zeile, int pos, int len) { return zeile.mid(pos - 1, len).trimmed(); }

namespace {

// "0012300" becomes "12300", and a field of zeros alone becomes empty, so a zero-filled account or
// cost centre counts as not given. Both files go through this, which makes their account numbers
// comparable.
QString ohneNullen(const QString& t)
{
    qsizetype i = 0;
    while (i < t.size() && t[i] == u'0')
        ++i;
    return t.mid(i);
}
QString feldOhneNullen(const QString& z, int pos, int len) { return ohneNullen(Feld(z, pos, len)); }

// An amount in cents with its sign field.
Currency cent(const QString& z, int pos, int len, int vorzeichen, const char* name)
{
    Currency c;
    try {
        c = ParseConverterAmount(Feld(z, pos, len));
    } catch (const EConvertError& e) {
        // Puts the field's name in front of the parser's message; zeilen later adds the file and
        // the line.
        throw EConvertError(QStringLiteral("%1: %2").arg(QString::fromLatin1(name), e.Message()));
    }
    // The digits are parsed as whole units and then divided by 100. Raw counts ten-thousandths:
    // "0000012345" parses to raw 123450000, and a hundredth of that is 1234500, which is 123.45.
    c = Currency::FromRaw(c.Raw() / 100);
    // The sign stands in a column of its own, also counted from 1. Anything but a minus there,
    // including a line that ends before it, leaves the amount as parsed.
    return z.mid(vorzeichen - 1, 1) == u'-' ? -c : c;
}

Currency abs(Currency c) { return c < Currency() ? -c : c; }

// The whole number a rate is taken to, within the given distance (exclusive).
Currency ganz(Currency satz, int64_t abstandRaw)
{
    const int64_t r = satz.Raw(), einheit = 10000;
    // Nearest whole number, halves away from zero; the unit is added or taken off by half first
    // because integer division cuts towards zero.
    const int64_t n = (r >= 0 ? r + einheit / 2 : r - einheit / 2) / einheit;
    const int64_t d = r - n * einheit;
    // With a distance of 1100, 19.9 lies 1000 raw units from 20 and becomes 20, while 19.8 lies
    // 2000 away and stays. With 5000, 19.5 stays as it is because the distance itself is excluded.
    return (d < 0 ? -d : d) < abstandRaw ? Currency::FromRaw(n * einheit) : satz;
}

} // namespace

Currency Satz(Currency brutto, Currency mwst)
{
    const Currency netto = brutto - mwst;
    // Guards the division below against a net amount of zero.
    if (netto == Currency())
        return Currency();
    // Tenths of a percent: mwst * 1000 / netto, halves away from zero.
    const __int128 n = __int128(mwst.Raw()) * 1000, d = netto.Raw();
    const bool negativ = (n < 0) != (d < 0);
    const __int128 an = n < 0 ? -n : n, ad = d < 0 ? -d : d;
    // Works on absolute values so that adding half the divisor rounds away from zero for both
    // signs. Gross 119.00 with VAT 19.00 has a net of 100.00 and gives 190 tenths, which is 19.0
    // percent.
    __int128 z = (an * 2 + ad) / (ad * 2);
    if (negativ)
        z = -z;
    // A tenth of a percent is 1000 raw units. Gross 0.20 with VAT 0.03 gives 17.6 here, and the
    // wide distance for small amounts then turns it into 18.
    const Currency satz = Currency::FromRaw(int64_t(z * 1000));
    // Small amounts cannot express their rate exactly: any rate but a half is the nearest one.
    return abs(brutto) <= Currency(10) ? ganz(satz, 5000) : ganz(satz, 1100);
}

// Names the line it is given through fOrt and the voucher through fBeleg, so it has to be called
// before fBeleg moves on to the next voucher.
[[noreturn]] void TBuchungen::differenz(int nr) const
{
    // A voucher whose lines miss its total would post an unbalanced or wrong VAT; it stops the file.
    throw EConvertError(QStringLiteral("%1: Soll/Haben-Differenz? Bitte überprüfen Sie die Buchung %2").arg(fOrt(nr), fBeleg));
}

// Builds everything of a booking but its accounts, which konten adds afterwards. With split set it
// also changes the open voucher's remainders, so it must run exactly once per split line and in
// file order. Example: a head of 238.00 with 38.00 VAT, then two coded lines of 100.00. The first
// gets 19.00 VAT and 119.00 gross; the second equals the net still open and takes the remaining
// 119.00 and 19.00, which closes the voucher.
TVtlBewImportLine TBuchungen::buchung(const QString& z, bool split)
{
    TVtlBewImportLine l;
    const QString beleg = feldOhneNullen(z, 11, 8), datum = Feld(z, 21, 8);
    l.Set(QStringLiteral("Belegnummer"), beleg);
    // A part that is no number reads as 1, so "202403" without a day becomes the first of March
    // 2024. A part that is a number but impossible, such as month 13, is kept and fails the check
    // below.
    const auto teil = [&](int pos, int len) {
        bool ok = false;
        const int v = datum.mid(pos, len).toInt(&ok);
        return ok ? v : 1;
    };
    const QDate d(teil(0, 4), teil(4, 2), teil(6, 2));
    if (!d.isValid())
        throw EConvertError(QStringLiteral("Datum falsch %1 bei %2").arg(datum, beleg));
    l.SetDatum(QStringLiteral("Belegdatum"), TDateTime::FromDate(d));
    Currency brutto = cent(z, 47, 10, 57, "Betrag");
    const Currency v = cent(z, 60, 10, 70, "Mwst-Betrag");
    const QString code = Feld(z, 58, 2);
    Currency mwst = v;
    // A split line is read as a net amount unless the head has no VAT left and the line brings its
    // own; then the line's amount and VAT are taken as they stand.
    if (split && !(fRestMwst == Currency() && v != Currency())) {
        // Within 0.02 of the net still open, the line counts as the last one and takes over both
        // remainders, so rounding differences of earlier lines vanish and the rest becomes exactly
        // zero.
        if (abs(brutto - (fRestBrutto - fRestMwst)) <= Currency::FromRaw(200)) {
            brutto = fRestBrutto;
            mwst = fRestMwst;
        } else {
            // A net amount: its VAT at the head's own rate (not a rate assumed for every code).
            mwst = Currency();
            // A line without a tax code stays free of VAT. The second condition keeps the head's
            // net amount, the divisor of the share, from being zero.
            if (!code.isEmpty() && fKopfBrutto != fKopfMwst) {
                mwst = KonverterRechnen::Anteil(brutto, fKopfMwst, fKopfBrutto - fKopfMwst);
                // The same tolerance of 0.02 applies to the VAT alone: the last taxed line takes
                // the remaining VAT even if untaxed lines are still to come.
                if (abs(mwst - fRestMwst) <= Currency::FromRaw(200))
                    mwst = fRestMwst;
            }
            brutto = brutto + mwst;
        }
        fRestMwst = fRestMwst - mwst;
    }
    // The gross remainder is what tells Zeile and Ende whether the voucher is still open, so it is
    // reduced for split lines of every form, after the amount has become gross.
    if (split)
        fRestBrutto = fRestBrutto - brutto;
    l.SetBetrag(QStringLiteral("Brutto"), brutto);
    l.SetBetrag(QStringLiteral("Mwst"), mwst);
    // Derived from the final amounts, after any remainder has been taken over, so rate, gross and
    // VAT of the line belong together.
    l.SetMwstProzent(Satz(brutto, mwst));
    // Zeile raises the number at a voucher head and einzel at a single booking, so the split lines
    // of one voucher share a number.
    l.SetInt(QStringLiteral("Lfnd_Nr"), fLfnd);
    QString text = Feld(z, 71, 11);
    text = ConcatWithCRLF(text, Feld(z, 97, 70));
    text = ConcatWithCRLF(text, Feld(z, 167, 70));
    l.Set(QStringLiteral("Buchungstext"), text);
    l.Set(QStringLiteral("Kostenstelle"), feldOhneNullen(z, 82, 7));
    l.Set(QStringLiteral("Kostentraeger"), feldOhneNullen(z, 89, 7));
    static const QHash<QString, QString> arten = {{QStringLiteral("1"), QStringLiteral("AR")}, {QStringLiteral("3"), QStringLiteral("KA")},
                                                  {QStringLiteral("4"), QStringLiteral("BA")}, {QStringLiteral("5"), QStringLiteral("AG")},
                                                  {QStringLiteral("7"), QStringLiteral("WE")}, {QStringLiteral("9"), QStringLiteral("WE")}};
    const QString art = Feld(z, 37, 1);
    // A kind that is not in the table leaves the document type unset and raises no error.
    if (const auto a = arten.constFind(art); a != arten.constEnd()) {
        l.Set(QStringLiteral("Belegart"), *a);
        // Both sides are marked here, before the accounts are known; for tax code 43, konten later
        // sets the mark of one side to U.
        if (*a == u"WE") {
            l.Set(QStringLiteral("Haben_Mwst_Art_Short"), QStringLiteral("K"));
            l.Set(QStringLiteral("Soll_Mwst_Art_Short"), QStringLiteral("K"));
        }
    }
    return l;
}

namespace {

// The accounts by the side mark, then the delivery kinds of tax codes 41 and 43.
void konten(TVtlBewImportLine& l, const QString& z, const QString& personen, const QString& gegen)
{
    // With S, the first account passed in is debited and the second credited; any other mark, or
    // none, swaps them.
    const bool s = Feld(z, 96, 1) == u"S";
    const QString soll = s ? personen : gegen, haben = s ? gegen : personen;
    l.Set(QStringLiteral("Soll_Konto"), soll);
    l.Set(QStringLiteral("Haben_Konto"), haben);
    const QString code = Feld(z, 58, 2);
    if (code == u"41") {
        l.Set(QStringLiteral("Haben_KU_UID_Lieferart_Short"), QStringLiteral("W"));
        l.Set(QStringLiteral("Soll_KU_UID_Lieferart_Short"), QStringLiteral("W"));
    } else if (code == u"43") {
        // The side named first gets the tax fields, the other one the delivery kind.
        const auto seite = [&](const char* eigen, const char* andere) {
            const QString e = QString::fromLatin1(eigen), a = QString::fromLatin1(andere);
            l.Set(a + QStringLiteral("_KU_UID_Lieferart_Short"), QStringLiteral("W"));
            l.Set(e + QStringLiteral("_Hausfinanzamt_Code"), QStringLiteral("A"));
            l.Set(e + QStringLiteral("_UVA_Details_Code"), QStringLiteral("15"));
            l.Set(e + QStringLiteral("_Mwst_Bereich_Code"), QStringLiteral("1"));
            l.Set(e + QStringLiteral("_Mwst_Art_Short"), QStringLiteral("U"));
        };
        // The length is taken without leading zeros, so "0004400" counts as the four-digit 4400.
        // If both accounts have four digits, the debit side wins; if neither has, nothing is set
        // for code 43.
        if (soll.size() == 4)
            seite("Soll", "Haben");
        else if (haben.size() == 4)
            seite("Haben", "Soll");
    }
}

} // namespace

void TBuchungen::einzel(const QString& z, const std::function<void(const TVtlBewImportLine&)>& aus)
{
    // Raised before buchung, which writes the number into the line.
    ++fLfnd;
    TVtlBewImportLine l = buchung(z, false);
    konten(l, z, feldOhneNullen(z, 4, 7), feldOhneNullen(z, 29, 7));
    aus(l);
}

// Sorts by the mark in column 38: 0 is a single booking, 1 a voucher head, 2 a split line, and
// other marks produce no booking. A gross remainder other than zero means that a voucher is open.
// Heads produce no booking themselves; they set the totals that the split lines use up.
void TBuchungen::Zeile(const QString& z, int nr, const std::function<void(const TVtlBewImportLine&)>& aus)
{
    const QString art = Feld(z, 38, 1);
    if (art == u"0") {
        // A single booking inside an open voucher waits until the voucher is complete.
        if (fRestBrutto != Currency()) {
            fAufgeschoben.push_back({z, nr});
            return;
        }
        fBeleg = feldOhneNullen(z, 11, 8) + u' ' + Feld(z, 21, 8);
        einzel(z, aus);
    } else if (art == u"1") {
        // Checked before the fields of the new head are stored, because the error must name the
        // old voucher and the line of its head.
        if (fRestBrutto != Currency())
            differenz(fKopfZeile);
        fBeleg = feldOhneNullen(z, 11, 8) + u' ' + Feld(z, 21, 8);
        fKopfZeile = nr;
        fPersonenkonto = feldOhneNullen(z, 4, 7);
        // The head's values stay unchanged as the basis of the VAT rate, while the remainders
        // count down with each split line.
        fKopfBrutto = fRestBrutto = cent(z, 47, 10, 57, "Betrag");
        fKopfMwst = fRestMwst = cent(z, 60, 10, 70, "Mwst-Betrag");
        ++fLfnd;
    } else if (art == u"2") {
        // Zero means that no head has been seen yet, so there are no totals to share out.
        if (fKopfZeile == 0)
            throw EConvertError(QStringLiteral("%1: Aufteilungszeile ohne Belegkopf").arg(fOrt(nr)));
        TVtlBewImportLine l = buchung(z, true);
        // The accounts are passed the other way round than for a single booking: the side mark of
        // a split line refers to the line's own account in column 29, and the head's account is
        // the counterpart.
        konten(l, z, feldOhneNullen(z, 29, 7), fPersonenkonto);
        aus(l);
    }
    // The waiting single bookings follow the voucher they met.
    if (fRestBrutto == Currency() && !fAufgeschoben.empty()) {
        // Taken out of the member before booking. A moved-from vector has no guaranteed content,
        // hence the explicit clear.
        const auto warten = std::move(fAufgeschoben);
        fAufgeschoben.clear();
        for (const auto& a : warten) {
            try {
                fBeleg = feldOhneNullen(a.z, 11, 8) + u' ' + Feld(a.z, 21, 8);
                einzel(a.z, aus);
            } catch (const EConvertError& e) {
                // The error names the line that waited, not the one just read. zeilen recognises
                // the file name and "Zeile" at the start and passes the message on without a
                // second prefix.
                throw EConvertError(QStringLiteral("%1: %2").arg(fOrt(a.nr), e.Message()));
            }
        }
    }
}

// An open voucher at the end of the file is an error. With the remainder at zero no booking can
// still be waiting, because Zeile books them in the same call that finds the remainder at zero.
void TBuchungen::Ende(const std::function<void(const TVtlBewImportLine&)>&)
{
    if (fRestBrutto != Currency())
        differenz(fKopfZeile);
}

TVtlStammKundeImpLine Kunde(const QString& z)
{
    TVtlStammKundeImpLine k;
    // HERR is tested as a prefix, so "Herrn" matches too; the other forms must match entirely. Any
    // other text leaves the code unset.
    const QString anrede = Feld(z, 11, 50).toUpper();
    if (anrede.startsWith(u"HERR"))
        k.SetInt(QStringLiteral("AnredeCode"), 2);
    else if (anrede == u"FRAU")
        k.SetInt(QStringLiteral("AnredeCode"), 3);
    else if (anrede == u"FIRMA")
        k.SetInt(QStringLiteral("AnredeCode"), 1);
    // Without leading zeros, as the booking file names the account.
    const QString konto = feldOhneNullen(z, 4, 7);
    k.Set(QStringLiteral("Kontonummer"), konto);
    // The first digit after the zeros decides: 12345 gives 1, 23456 gives 2, everything else 3.
    // Platzhalter uses the same rule, so change both together.
    if (!konto.isEmpty())
        k.SetInt(QStringLiteral("Bereich_Code"), konto.startsWith(u'1') ? 1 : konto.startsWith(u'2') ? 2 : 3);
    const QString name1 = Feld(z, 161, 50);
    k.Set(QStringLiteral("Name1"), name1.isEmpty() ? QStringLiteral("automatisch") : name1);
    k.Set(QStringLiteral("Name2"), Feld(z, 211, 50));
    k.Set(QStringLiteral("Name3"), Feld(z, 261, 50));
    k.Set(QStringLiteral("Strasse"), ConcatWithBlank(Feld(z, 311, 50), ConcatWithBlank(Feld(z, 361, 10), Feld(z, 371, 10))));
    k.Set(QStringLiteral("Plz"), Feld(z, 381, 10));
    k.Set(QStringLiteral("Ort"), ConcatWithBlank(Feld(z, 391, 50), Feld(z, 441, 50)));
    const QString match = Feld(z, 541, 50);
    k.Set(QStringLiteral("Matchcode"), match.isEmpty() ? QStringLiteral("*******") : match);
    // The first column wins, and the second is read only if the first is blank; each number is
    // decided for itself.
    const auto oder = [&](int geschaeft, int privat) {
        const QString g = Feld(z, geschaeft, 40);
        return g.isEmpty() ? Feld(z, privat, 40) : g;
    };
    k.Set(QStringLiteral("Telefon1"), oder(711, 591));
    k.Set(QStringLiteral("Telefon2"), oder(751, 631));
    k.Set(QStringLiteral("Fax"), oder(791, 671));
    k.Set(QStringLiteral("Email"), Feld(z, 931, 100));
    const QString uid = Feld(z, 1031, 20);
    k.Set(QStringLiteral("UID_Nummer"), uid);
    k.Set(QStringLiteral("UID_Nation_ISO"), uid.left(2));
    const QString bankkonto = feldOhneNullen(z, 1077, 14), blz = Feld(z, 1141, 30);
    k.Set(QStringLiteral("Bankkontonummer"), bankkonto);
    k.Set(QStringLiteral("Bankbezeichnung"), Feld(z, 1091, 50));
    k.Set(QStringLiteral("Blz"), blz);
    k.SetInt(QStringLiteral("Zahlgruppe_Code"), 1);
    // Needs both the bank code and an account number; one of them alone does not set it.
    if (!blz.isEmpty() && !bankkonto.isEmpty())
        k.SetInt(QStringLiteral("Bank_Code"), 1);
    return k;
}

TVtlStammKundeImpLine Platzhalter(const QString& konto)
{
    TVtlStammKundeImpLine k;
    k.Set(QStringLiteral("Kontonummer"), konto);
    const int bereich = konto.startsWith(u'1') ? 1 : konto.startsWith(u'2') ? 2 : 3;
    k.SetInt(QStringLiteral("Bereich_Code"), bereich);
    // The nation follows the area, since the booking file's account number is all there is to go
    // by.
    k.Set(QStringLiteral("Nation_Code"), bereich == 1 ? QStringLiteral("A") : bereich == 2 ? QStringLiteral("D") : QStringLiteral("CH"));
    k.Set(QStringLiteral("Name1"), QStringLiteral("automatisch angelegt"));
    k.Set(QStringLiteral("Matchcode"), QStringLiteral("*******"));
    k.SetInt(QStringLiteral("Zahlgruppe_Code"), 1);
    return k;
}

QString SicherungsZiel(const QString& ordner, const QString& datei, const QDate& heute)
{
    QString stempel = heute.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("_1");
    const QString name = QFileInfo(datei).fileName();
    QString ziel = QDir(ordner).filePath(stempel + u'_' + name);
    // Counts on until the name is free, so a second backup of the same file on one day does not
    // hit the first.
    while (QFileInfo::exists(ziel)) {
        stempel = IncAlphaStr(stempel, 1);
        ziel = QDir(ordner).filePath(stempel + u'_' + name);
    }
    return ziel;
}

namespace {

// The nation whose name is the country name, case aside: the first name equal to or after it.
QString nationNachName(const QString& name)
{
    if (name.isEmpty())
        return {};
    TNation n;
    n.GetPB()->SetStatusFilter({9});
    n.SetKeyBezeichnung(name, 0);
    n.GetPB()->Get(9);
    // The lookup may deliver the next name instead of the one asked for, so the name is compared
    // before its code is used.
    if (n.GetPB()->status() == 0 && n.LBezeichnung().trimmed().compare(name, Qt::CaseInsensitive) == 0)
        return n.LCode();
    // The key orders by case: a name written in other letters is looked for among all.
    for (n.GetPB()->First(); n.GetPB()->status() == 0; n.GetPB()->Next())
        if (n.LBezeichnung().trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return n.LCode();
    return {};
}

bool kontoBekannt(const QString& nr)
{
    TKonto k;
    k.GetPB()->SetStatusFilter({4});
    k.SetKeyKtonr(nr);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0;
}

// Each line of a file with its number; an error of a line names the file and the line.
void zeilen(const QString& datei, const std::function<void(const QString&, int)>& je)
{
    TVtlTextReader r(datei);
    QString z;
    while (r.ReadLine(z)) {
        // Blank lines are dropped here, but the numbers passed on still come from the reader and
        // match the file.
        if (LeereZeile(z))
            continue;
        try {
            je(z, r.Zeile());
        } catch (const EConvertError& e) {
            if (e.Message().startsWith(QFileInfo(datei).fileName() + QStringLiteral(" Zeile ")))
                throw;
            throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(QFileInfo(datei).fileName()).arg(r.Zeile()).arg(e.Message()));
        }
    }
}

class TVtlImportConverter_DCM : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("DCMAutomotive"); }
    void InitImportFileConfigs() override
    {
        // The order fixes the slot numbers used throughout the class: 0 is the customer file, 1
        // the booking file.
        SlotAnhaengen("Stammdaten-Datei:", "TXT-Datei|amp*.txt", false);
        SlotAnhaengen("Bewegungsdaten-Datei:", "TXT-Datei|amd*.txt", false);
    }

    void ValidateFiles() override
    {
        const QString kunden = QDir(ProgImportOrdnerUSR).filePath(QStringLiteral("ampkonten31.txt"));
        const QString buchungen = QDir(ProgImportOrdnerUSR).filePath(QStringLiteral("amdebsol31.txt"));
        const bool keine = !QFileInfo::exists(kunden) && !QFileInfo::exists(buchungen);
        // An empty slot gets its default name if that file exists, or if neither default exists.
        // If just the other file is there, the slot stays empty and the run goes on with one file.
        if (GetInputFileName(0).isEmpty() && (keine || QFileInfo::exists(kunden)))
            SetInputFileName(0, kunden);
        if (GetInputFileName(1).isEmpty() && (keine || QFileInfo::exists(buchungen)))
            SetInputFileName(1, buchungen);
        // The working folder depends on the booking file, so this must come after its default name
        // is set.
        const QString journal = arbeitsordner() + QStringLiteral("Journal.txt");
        if (!GetInputFileName(1).isEmpty() && QFileInfo::exists(journal)
            && UiServices().MessageDlg(QStringLiteral("Die Datei %1 existiert bereits!\r\nDiese enthält vermutlich noch nicht importierte "
                                                      "(fehlerhafte) Buchungen!\r\nWollen Sie dennoch fortfahren, und die Datei überschreiben?")
                                           .arg(QDir::toNativeSeparators(journal)),
                                       mtConfirmation, mbYesNo, 0)
                   != mrYes)
            throw ESilentRIViolation(QStringLiteral("Abbruch"));
        // The customer file is optional: a name without a file is cleared before the base class
        // validates, and ConvertFiles then skips the customers.
        if (!QFileInfo::exists(GetInputFileName(0)))
            SetInputFileName(0, QString());
        TVtlImportConverter_VELTARA_BASE::ValidateFiles();
    }

    void ConvertFiles() override
    {
        fNurStamm = false;
        fSichern.clear();
        const QString ordner = arbeitsordner();
        QDir().mkpath(ordner);
        const QString kunden = GetInputFileName(0), buchungen = GetInputFileName(1);
        if (!kunden.isEmpty()) {
            const QString aus = ordner + QStringLiteral("Kunde.txt");
            {
                TVtlTextWriter w(aus, true);
                // The field-name line the master-data import reads its columns by.
                w.WriteLine(TVtlStammKundeImpLine().GetasString());
                QSet<QString> bekannt;
                zeilen(kunden, [&](const QString& z, int) {
                    TVtlStammKundeImpLine k = Kunde(z);
                    // Stored without leading zeros, the form in which the booking scan below looks
                    // accounts up.
                    bekannt.insert(k.Get(QStringLiteral("Kontonummer")));
                    if (const QString code = nationNachName(Feld(z, 491, 50)); !code.isEmpty())
                        k.Set(QStringLiteral("Nation_Code"), code);
                    w.WriteLine(k.GetasString());
                });
                if (!buchungen.isEmpty())
                    zeilen(buchungen, [&](const QString& z, int) {
                        const QString konto = feldOhneNullen(z, 4, 7);
                        // Accounts of up to four digits get no placeholder. The stored accounts
                        // are asked last, when the customer file does not have the number.
                        if (konto.size() > 4 && !bekannt.contains(konto) && !kontoBekannt(konto)) {
                            fNurStamm = true;
                            w.WriteLine(Platzhalter(konto).GetasString());
                        }
                    });
                w.Close();
            }
            ImporterAnhaengen(QStringLiteral("VTL_KUNDE"), aus);
            // With placeholders the customer file stays in place, because the import has to be
            // repeated with it.
            if (!fNurStamm)
                fSichern << kunden;
        }
        if (fNurStamm) {
            UiServices().MessageDlg(QStringLiteral("Es werden nur Stammdaten (Kunden) importiert!\r\nFehlende Personenkonten wurden automatisch "
                                                   "angelegt und müssen ergänzt werden,\r\nvor allem die UID-Nummer bei EU-Ausländern!\r\n"
                                                   "Wiederholen Sie danach den Import."),
                                    mtInformation, MsgBtn(mbOK), 0);
            fSichern.clear();
            return;
        }
        if (!buchungen.isEmpty()) {
            const QString aus = ordner + QStringLiteral("Journal.txt");
            {
                TVtlTextWriter w(aus, true);
                const QString name = QFileInfo(buchungen).fileName();
                // Must begin with the file name and " Zeile ", the prefix by which zeilen knows a
                // message that is already complete.
                TBuchungen b([&](int nr) { return QStringLiteral("%1 Zeile %2").arg(name).arg(nr); });
                const auto schreiben = [&](const TVtlBewImportLine& l) { w.WriteLine(l.GetasString()); };
                zeilen(buchungen, [&](const QString& z, int nr) { b.Zeile(z, nr, schreiben); });
                // Without this call, a voucher left incomplete by the last line would pass
                // unnoticed.
                b.Ende(schreiben);
                w.Close();
            }
            ImporterAnhaengen(QStringLiteral("VTL_BEW_OHNE"), aus);
            fSichern << buchungen;
        }
    }

    // The inputs go into the backup folder only once their import went through, so a refused
    // import leaves them where the next run finds them.
    void ImportFiles() override
    {
        // Comes first: an exception from the base class skips the moving below.
        TVtlImportConverter_VELTARA_BASE::ImportFiles();
        // Cuts the trailing slash, so "DCM/" turns into the sibling folder "DCMBAK"; arbeitsordner
        // must keep ending in a separator.
        const QString bak = arbeitsordner().chopped(1) + QStringLiteral("BAK");
        for (const QString& d : std::as_const(fSichern)) {
            QDir().mkpath(bak);
            const QString ziel = SicherungsZiel(bak, d, QDate::currentDate());
            if (!QFile::rename(d, ziel))
                throw EInOutError(QStringLiteral("Die Datei %1 konnte nicht nach %2 verschoben werden").arg(d, ziel));
        }
        fSichern.clear();
    }

private:
    // "DCM/" beside the booking file; without one the run's temporary folder.
    QString arbeitsordner() const
    {
        const QString b = GetInputFileName(1);
        return b.isEmpty() ? GetTmpOutputDir() : QFileInfo(b).absolutePath() + QStringLiteral("/DCM/");
    }

    // Set when a placeholder was written; ConvertFiles then stops before the bookings.
    bool fNurStamm = false;
    // The inputs to be moved after the import; emptied at the start of a conversion and after the
    // move.
    QStringList fSichern;
};

} // namespace

} // namespace dcm

namespace Konverter {
void DcmRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("DCMAutomotive"), [] { return std::make_unique<dcm::TVtlImportConverter_DCM>(); });
}
} // namespace Konverter
