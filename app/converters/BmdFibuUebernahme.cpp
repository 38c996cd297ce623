/*
 * Turns two BMD list exports into records of the open client. The open-item path parses the whole
 * list into checked lines, asks about missing accounts, resolves document types and currencies,
 * and only then writes line by line. The balance path turns each account row into booking lines,
 * saves them as an intermediate file and hands that file to the booking import. Both paths share
 * the line reader, the field conversion, the account look-up and the error helper that adds file
 * name and line number. The order of checking before writing is what keeps a bad file from being
 * booked in part.
 */
#include "app/converters/BmdFibuUebernahme.h"

#include "app/bookingimport/BuchungsImport.h"
#include "app/bookingimport/VtlBewImpLine.h"
#include "app/converters/framework/BmdSatz.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImporte.h"
#include "base/forms/UiServices.h"
#include "datamodel/posting/OPUtils.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/InTransaction.h"

#include <QtCore/QDate>
#include <QtCore/QFileInfo>

#include <array>
#include <optional>
#include <set>
#include <vector>

namespace {

// The open-item list is read up to index 14, so 15 fields are the least a usable line can have.
// Shorter lines are skipped in both imports. The balance list applies its own, stricter count
// after this one.
constexpr int kMindestFelder = 15;

// The lines of a file as the converters read them, each with its number (from 1).
std::vector<std::pair<int, QString>> zeilenLesen(const QString& datei)
{
    // The file is read completely into memory and the reader ends with this function, so no input
    // file is held open during the transactions that follow.
    TVtlTextReader r(datei);
    std::vector<std::pair<int, QString>> z;
    QString t;
    while (r.ReadLine(t))
        z.emplace_back(r.Zeile(), t);
    return z;
}

// A field of a line read through the BMD record's amount and date rules (decimal comma or point,
// "dd.mm.yyyy" or "yyyymmdd", never the user's locale).
TBuerfBewBuchLine felderAlsSatz(const QStringList& f)
{
    // Fields are stored by their position in the list, so s.B(14) means the fifteenth field of
    // that line. The named columns of the booking file have no meaning for a record filled this
    // way.
    TBuerfBewBuchLine s;
    for (qsizetype i = 0; i < f.size(); ++i)
        s.Set(int(i), f[i]);
    return s;
}

// Never returns, which lets callers use it as the last statement of a failing branch. The text is
// inserted last, so a percent sign in it is not taken for a placeholder.
[[noreturn]] void zeilenFehler(const QString& datei, int zeile, const QString& text)
{
    throw EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(QFileInfo(datei).fileName()).arg(zeile).arg(text));
}

// The account of a number, read past the account cache (the run creates accounts).
std::optional<std::pair<int32_t, TKontoart>> kontoLesen(const QString& nr)
{
    // Gives nothing for an empty or unknown number. The number read back is compared with the one
    // asked for, so a neighbouring record does not count as a hit. Only the stored number is
    // trimmed; callers pass theirs already trimmed.
    if (nr.isEmpty())
        return std::nullopt;
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKtonr(nr);
    k.GetPB()->Curr();
    if (k.GetPB()->status() != 0 || k.LKtonr().trimmed() != nr)
        return std::nullopt;
    return std::pair<int32_t, TKontoart> {k.fID, k.LKontoart_Nr()};
}

// One line of the open-item list, read and checked before anything is written.
struct TOPZeile {
    // The line number is kept for messages raised long after reading. Date and value date stay
    // unset for a line with amount zero, and the amount keeps the sign of the list until the item
    // is written.
    int Zeile = 0;
    QString Konto, Name1, Name2, Name3, Plz, Ort, Strasse, Nummer, Waehrung;
    TDateTime Datum, Valuta;
    Currency Betrag;
};

// Compares the upper-cased name of the record with the argument, so the argument itself has to be
// in capitals, as "AR" and "ER" are. A missing document type ends the run by exception.
int32_t belegartNachMatchcode(const char* matchcode)
{
    TBaseBelegart b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyMatchcode(QString::fromLatin1(matchcode));
    b.GetPB()->Curr();
    if (b.GetPB()->status() != 0 || b.LBezeichnung().trimmed().toUpper() != QLatin1String(matchcode))
        throw EValidationViolation(QStringLiteral("Belegart %1 existiert nicht!").arg(QLatin1String(matchcode)));
    return b.fID;
}

// Upper and lower case are treated alike when the code read is compared. It is called twice per
// item: once in the check before anything is written, where only the exception matters, and once
// in the transaction for the ID.
int32_t waehrungNachCode(const QString& code, const QString& datei, int zeile)
{
    TBaseWaehrung w;
    w.GetPB()->SetStatusFilter({4, 9});
    w.SetKeyWaehrung(code);
    w.GetPB()->Curr();
    if (code.isEmpty() || w.GetPB()->status() != 0 || w.LBezeichnung().trimmed().toUpper() != code.toUpper())
        zeilenFehler(datei, zeile, QStringLiteral("Währung \"%1\" nicht gefunden").arg(code));
    return w.fID;
}

// The customer or vendor of a missing account with its address: the address of that number, or
// a new one with the line's names.
void partnerAnlegen(const TOPZeile& z)
{
    // The first digit alone decides: "20015" becomes a customer, "33001" and every other number a
    // vendor. The import below uses the same test for the sign and the document type, so the
    // places must change together.
    const bool kunde = z.Konto.startsWith(u'2');
    TAdresse a;
    a.GetPB()->SetStatusFilter({4, 9});
    a.SetKeyNummer(z.Konto);
    a.GetPB()->Curr();
    const bool da = a.GetPB()->status() == 0 && a.LNummer().trimmed() == z.Konto;
    // The look-up is allowed to miss, the write that follows is not, so the filter is taken off
    // before Update or Insert.
    a.GetPB()->SetStatusFilter({});
    if (!da) {
        a.Init();
        a.SNummer(z.Konto);
        a.SMatchcode(z.Name1.left(40));
        a.SFirmenname_1(z.Name1);
        a.SFirmenname_2(z.Name2);
        a.SFirmenname_3(z.Name3);
        a.SPlz(z.Plz);
        a.SOrt(z.Ort);
        a.SStrasse(z.Strasse);
    }
    // Only the flag of the new role is raised. An address that already serves as a vendor keeps
    // that role when it becomes a customer too, and its stored names stay as they are.
    if (kunde)
        a.fIst_Kunde = true;
    else
        a.fIst_Lieferant = true;
    if (da)
        a.GetPB()->Update();
    else
        a.GetPB()->Insert();
    // Generic because customer and vendor are separate record types with the same field names. It
    // runs after the address has been written, so the partner is linked to a stored address.
    const auto rolle = [&](auto& p) {
        p.Init();
        VtlImporte::PartnerAdresse(p, a, z.Konto);
        // The area's collective account takes the partner's postings: the template's, else area 1.
        if (p.fBereich_ID == 0) {
            p.fBereich_ID = VtlImporte::BereichID(kunde, 1);
            p.fBereich_Code = 1;
        }
    };
    if (kunde) {
        TKunde p;
        rolle(p);
        p.GetPB()->Insert();
    } else {
        TLieferant p;
        rolle(p);
        p.fPreisliste = 1;
        p.GetPB()->Insert();
    }
}

} // namespace

namespace BmdFibu {

// Scans once from left to right; any character up to the blank counts as a blank, tabs included.
// For example a b,"c ""d""", gives the four fields a, b, c "d" and an empty one. An empty line
// gives an empty list.
QStringList KommaText(const QString& zeile)
{
    QStringList r;
    qsizetype i = 0;
    const qsizetype n = zeile.size();
    const auto leer = [&] {
        while (i < n && zeile[i] <= QChar(u' '))
            ++i;
    };
    leer();
    while (i < n) {
        QString feld;
        if (zeile[i] == u'"') {
            ++i;
            // Without a closing quote the field runs to the end of the line, separators included.
            while (i < n) {
                if (zeile[i] == u'"') {
                    if (i + 1 < n && zeile[i + 1] == u'"') {
                        feld += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                feld += zeile[i++];
            }
            // Whatever follows the closing quote up to the next separator belongs to the field.
            while (i < n && zeile[i] > QChar(u' ') && zeile[i] != u',')
                feld += zeile[i++];
        } else {
            // Takes no character when the scan stands on a comma, which is how "a,,b" gets its
            // empty middle field. The comma is consumed further down, so the outer loop still
            // moves on.
            while (i < n && zeile[i] > QChar(u' ') && zeile[i] != u',')
                feld += zeile[i++];
        }
        r << feld;
        // Blanks are passed over before looking for the comma, so "a ,b" gives two fields and not
        // three.
        leer();
        if (i < n && zeile[i] == u',') {
            ++i;
            leer();
            // A comma at the end still ends a field: the one after it is empty.
            if (i >= n)
                r << QString();
        }
    }
    return r;
}

TOPErgebnis LegeOPAusBMDFibuAn(const QString& datei)
{
    // The whole file is read and checked first: an unreadable line stops the run before anything
    // is written.
    std::vector<TOPZeile> zeilen;
    // Lines that are too short drop out without a message, which also lets blank lines pass.
    // Everything else must parse completely.
    for (const auto& [nr, text] : zeilenLesen(datei)) {
        const QStringList f = KommaText(text);
        if (f.size() < kMindestFelder)
            continue;
        TOPZeile z;
        z.Zeile = nr;
        z.Konto = f[0].trimmed();
        z.Name1 = f[1].trimmed();
        z.Name2 = f[2].trimmed();
        z.Name3 = f[3].trimmed();
        z.Plz = f[4].trimmed();
        z.Ort = f[5].trimmed();
        z.Strasse = f[6].trimmed();
        z.Nummer = f[7].trimmed();
        z.Waehrung = f[12].trimmed();
        try {
            const TBuerfBewBuchLine s = felderAlsSatz(f);
            // The amount is read first because it decides whether the dates matter. A line with
            // amount zero serves only to create its account and may have unusable dates.
            z.Betrag = s.B(14);
            if (z.Betrag != Currency()) {
                z.Datum = s.D(8);
                z.Valuta = s.D(9);
                // Thrown into the handler just below, which adds file name and line number to the
                // text.
                if (z.Datum == TDateTime())
                    throw EConvertError(QStringLiteral("Feld 8: das OP-Datum fehlt"));
            }
        } catch (const EConvertError& e) {
            zeilenFehler(datei, nr, e.Message());
        }
        if (z.Konto.isEmpty())
            zeilenFehler(datei, nr, QStringLiteral("Die Kontonummer fehlt"));
        zeilen.push_back(z);
    }

    // The missing accounts, each once, ten to a line.
    QString fehlend;
    // Holds missing accounts only, since the insert is not reached for an account that exists. Its
    // size therefore counts the missing ones, and the line break comes after the 10th, the 20th
    // and so on.
    std::set<QString> gesehen;
    for (const TOPZeile& z : zeilen) {
        if (kontoLesen(z.Konto) || !gesehen.insert(z.Konto).second)
            continue;
        fehlend += z.Konto + u',';
        if (gesehen.size() % 10 == 0)
            fehlend += QStringLiteral("\r\n");
    }
    if (!fehlend.isEmpty()
        && UiServices().MessageDlg(fehlend + QStringLiteral("\r\nFehlende Anlegen?"), mtConfirmation, mbYesNo, 0) != mrYes)
        throw Exception(QStringLiteral("Nicht gefundenen Konton: ") + fehlend);

    // A list without amounts needs neither "AR" nor "ER" in the client, so these are looked up
    // only when at least one item will be written.
    bool mitPosten = false;
    for (const TOPZeile& z : zeilen)
        mitPosten = mitPosten || z.Betrag != Currency();
    const int32_t ar = mitPosten ? belegartNachMatchcode("AR") : 0;
    const int32_t er = mitPosten ? belegartNachMatchcode("ER") : 0;
    // The IDs are thrown away here. The pass exists so that an unknown currency on the last line
    // stops the run before the first line is written.
    for (const TOPZeile& z : zeilen)
        if (z.Betrag != Currency())
            waehrungNachCode(z.Waehrung, datei, z.Zeile);

    TOPErgebnis erg;
    // An item that was in the client before the run is left alone: a second run of the same
    // list doubles nothing. Lines of one item within the file add their movements to it.
    std::set<int32_t> neuePosten;
    for (const TOPZeile& z : zeilen) {
        try {
            // Partner, item header and movements of one line share a transaction. When a later
            // line fails, the lines before it stay written; a repeated run then counts their items
            // as already present.
            RunInTransaction([&] {
                if (!kontoLesen(z.Konto)) {
                    partnerAnlegen(z);
                    ++erg.Konten;
                }
                // Read again because creating the partner returns no account ID. A line with
                // amount zero has done its work at this point.
                const auto k = kontoLesen(z.Konto);
                if (!k || z.Betrag == Currency())
                    return;
                const int32_t kontoID = k->first;
                const bool kunde = z.Konto.startsWith(u'2');
                // Vendor items are stored with the opposite sign: 100 in the list becomes -100 on
                // account 33001 and stays 100 on account 20015.
                const Currency betrag = kunde ? z.Betrag : -z.Betrag;
                const int32_t waehrung = waehrungNachCode(z.Waehrung, datei, z.Zeile);
                TOPHeader o;
                o.GetPB()->SetStatusFilter({4, 9});
                o.SetKeyOP_Konto_nach_Datum(kontoID, QString(), waehrung, z.Datum, z.Nummer);
                o.GetPB()->Get(5);
                // The record found may be a neighbour of the key, so account, currency, empty
                // project number, day and item number are each compared. The time of day is left
                // out of the comparison.
                const bool da = o.GetPB()->status() == 0 && o.fKonto_ID == kontoID && o.fWaehrung_ID == waehrung
                                && o.LProjektnummer().trimmed().isEmpty() && o.LOP_Datum().DatePart() == z.Datum.DatePart()
                                && o.LOP_Nummer().trimmed() == z.Nummer;
                o.GetPB()->SetStatusFilter({});
                // Separates two kinds of hit. An item not in neuePosten existed before the run and
                // is skipped; one created by an earlier line of this file goes on and receives a
                // further movement.
                if (da && !neuePosten.contains(o.fID)) {
                    ++erg.Vorhanden;
                    return;
                }
                if (!da) {
                    o.Init();
                    o.fKonto_ID = kontoID;
                    o.SKontoart_Nr(k->second);
                    o.fBelegart_ID = kunde ? ar : er;
                    o.SMahnsperre_Nr(msKeineSperre);
                    o.SOP_Datum(z.Datum);
                    o.SValuta(z.Valuta);
                    o.SOP_Nummer(z.Nummer);
                    o.fWaehrung_ID = waehrung;
                    o.SArt_Nr(opRechnung);
                    o.SProjektnummer(QString());
                    o.GetPB()->Insert();
                    // The ID is taken after the insert, and later lines of the same item are
                    // recognised by it.
                    neuePosten.insert(o.fID);
                    ++erg.Posten;
                }
                TWaehrung* w = WehForBetragRec(waehrung);
                if (!w)
                    zeilenFehler(datei, z.Zeile, QStringLiteral("Währung \"%1\" nicht gefunden").arg(z.Waehrung));
                const TWaehrungDaten d = w->Daten();
                TbetragRec b(&d, Currency(), Currency(), Currency(), aeNicht);
                double kurs = 0;
                // Puts the signed amount into b in the currency of the item, with the item's date.
                // The movements below are made from b and not from the header.
                b.SchreibeBetraege(&d, nullptr, betrag, Currency(), kurs, false, z.Datum);
                TBaseBelegart art;
                art.GetPB()->SetStatusFilter({4, 9});
                art.SetKeyID(kunde ? ar : er);
                art.GetPB()->Curr();
                int32_t id1 = 0, id2 = 0, id3 = 0, id4 = 0;
                // A result of 0 means that no movement was created. The exception then leaves the
                // transaction, so no header without movements is kept.
                if (ErstelleOPBewegungen(o, &b, nullptr, nullptr, nullptr, z.Datum, z.Nummer, &art, nullptr, id1, id2, id3, id4, false,
                                         false)
                    == 0)
                    throw Exception(QStringLiteral("Der OP %1 konnte nicht angelegt werden").arg(z.Nummer));
            });
        } catch (const EConvertError&) {
            // These errors already name file and line. They pass unchanged so that the handler
            // below does not add the position a second time.
            throw;
        } catch (const Exception& e) {
            zeilenFehler(datei, z.Zeile, e.Message());
        }
    }
    return erg;
}

// Only builds the text lines and writes nothing, so a caller can inspect the result before
// booking. Amounts stand at field 2 + 2 * month, plus 1 for credit: March is in fields 8 and 9,
// December credit in field 27.
QStringList SaldenBuchungen(const QString& datei, int32_t buchungsjahrID)
{
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    bj.SetKeyID(buchungsjahrID);
    bj.GetPB()->Curr();
    if (buchungsjahrID == 0 || bj.GetPB()->status() != 0)
        throw Exception(QStringLiteral("Es ist kein Buchungsjahr gewählt."));
    const QDate von = bj.LVon_Datum().ToDateTime().date();
    // Month m is taken as calendar month m of the year in which the fiscal year ends, while the
    // opening balance is dated on its first day.
    const int jahr = bj.LBis_Datum().ToDateTime().date().year();
    // No company record and no configured account both end in the same message, because either
    // leaves the pointer null.
    TKonto* eb = firmenStamm ? KontoWoPBSachkontoID(firmenStamm->fEB_Konto_ID) : nullptr;
    if (!eb)
        throw Exception(QStringLiteral("Das EB-Konto ist in den Firmeneinstellungen nicht hinterlegt."));
    const QString ebKonto = eb->LKtonr().trimmed();

    using F = TVtlBewImpLine;
    QStringList aus;
    int lfnd = 0;
    // Numbers the lines consecutively through the captured counter, so the order of the calls is
    // the order in the import file.
    const auto buchung = [&](const char* art, TDateTime datum, const QString& soll, const QString& haben, Currency betrag) {
        TVtlBewImpLine l;
        l.Setze(F::Satzart, QStringLiteral("J"));
        l.Setze(F::Lfnd_Nr, QString::number(++lfnd));
        l.Setze(F::Belegart, QString::fromLatin1(art));
        l.Setze(F::Soll_Konto, soll);
        l.Setze(F::Haben_Konto, haben);
        l.Setze(F::Belegnummer, QStringLiteral("1"));
        l.SetzeDatum(F::Belegdatum, datum);
        l.SetzeBetrag(F::Brutto, betrag);
        l.Setze(F::Waehrung, QStringLiteral("EUR"));
        // Balances carry no tax: the turnovers of a revenue account are taken over as they stand.
        l.Setze(F::Soll_Mwst_Art_Short, QStringLiteral("K"));
        l.Setze(F::Haben_Mwst_Art_Short, QStringLiteral("K"));
        aus << l.AsString();
    };
    // Every line is read before the file is written: a short line or a text that is no amount
    // stops the run with nothing booked.
    for (const auto& [nr, text] : zeilenLesen(datei)) {
        const QStringList f = text.split(u';');
        if (f.size() < kMindestFelder)
            continue;
        // A line of 15 to 27 fields is taken for a damaged balance line and stops the run, whereas
        // one below 15 was passed over as no balance line at all.
        if (f.size() < 28)
            zeilenFehler(datei, nr, QStringLiteral("Die Zeile hat %1 statt 28 Felder").arg(f.size()));
        // Blanks inside a field are removed as well, so "1 234,50" becomes "1234,50" before it is
        // read as an amount.
        QStringList ohneLeer;
        for (const QString& w : f)
            ohneLeer << QString(w).remove(u' ');
        const TBuerfBewBuchLine s = felderAlsSatz(ohneLeer);
        // BMDSaldoWert: debit (or credit) of month m, 0 the opening balance.
        const auto wert = [&](int m, bool haben) {
            try {
                return s.B(2 + 2 * m + (haben ? 1 : 0));
            } catch (const EConvertError& e) {
                zeilenFehler(datei, nr, e.Message());
            }
        };
        // Even places hold debit, odd places credit: March is at 6 and 7. All 26 amounts are read
        // before the account is looked up, so an unreadable amount stops the run even on an
        // account that gives no lines.
        std::array<Currency, 26> werte {};
        for (int m = 0; m <= 12; ++m) {
            werte[size_t(2 * m)] = wert(m, false);
            werte[size_t(2 * m + 1)] = wert(m, true);
        }
        const QString nummer = ohneLeer[0];
        QString konto;
        // The longest spelling is tried first: for "2800" that is "002800", then "02800", then
        // "2800". The first one that exists is used.
        for (const QString& k : {QStringLiteral("00") + nummer, QStringLiteral("0") + nummer, nummer})
            if (konto.isEmpty() && kontoLesen(k))
                konto = k;
        // The test for an empty number is needed in addition, because an empty field would still
        // have been tried as "00" and "0".
        if (nummer.isEmpty() || konto.isEmpty())
            continue;
        // The opening balance is debit less credit on the account, against the opening-balance
        // account; a credit turnover credits the account.
        if (const Currency e = werte[0] - werte[1]; e != Currency())
            buchung("EB", TDateTime::FromDate(von), konto, ebKonto, e);
        // Turnovers are not netted as the opening balance is. Opening figures of 500 debit and 200
        // credit give one line of 300; a month with 100 debit and 40 credit gives two lines, so
        // both turnovers stay visible on the account.
        for (int m = 1; m <= 12; ++m) {
            // First of the month, one month on, one day back: this gives the 29th for February of
            // a leap year and needs no table of month lengths.
            const TDateTime ultimo = TDateTime::FromDate(QDate(jahr, m, 1).addMonths(1).addDays(-1));
            if (const Currency soll = werte[size_t(2 * m)]; soll != Currency())
                buchung("UB", ultimo, konto, QStringLiteral("9999"), soll);
            if (const Currency haben = werte[size_t(2 * m + 1)]; haben != Currency())
                buchung("UB", ultimo, QStringLiteral("9999"), konto, haben);
        }
    }
    return aus;
}

void ImportiereSaldenAusBMDFibu(const QString& datei, int32_t buchungsjahrID)
{
    // All lines exist before the output file is opened, so an error in the list leaves no
    // half-written ".imp" behind.
    const QStringList zeilen = SaldenBuchungen(datei, buchungsjahrID);
    const QFileInfo fi(datei);
    const QString imp = fi.path() + u'/' + fi.completeBaseName() + QStringLiteral(".imp");
    {
        // Closed explicitly and gone at the end of the block, before the import opens the same
        // file.
        TVtlTextWriter w(imp, true);
        for (const QString& z : zeilen)
            w.WriteLine(z);
        w.Close();
    }
    BuchungsImport::ImportiereDateiMitErgebnis(imp, QStringLiteral("Import Salden aus BMD-Fibu"));
}

namespace {

// An empty result stands for a cancelled dialog, and both callers then end without a message. A
// name typed without an extension gets ".txt".
QString dateiWaehlen(const QString& titel)
{
    TFileDialogRequest r;
    r.title = titel;
    r.filter = QStringLiteral("OP Datei|*.txt;*.csv|Alle Files|*.*");
    if (!UiServices().FileDialog(r) || r.fileName.isEmpty())
        return QString();
    QString name = r.fileName;
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".txt");
    return name;
}

} // namespace

void OPImportOeffnen()
{
    const QString datei = dateiWaehlen(QStringLiteral("Import OP aus BMD-Fibu"));
    if (datei.isEmpty())
        return;
    const TOPErgebnis e = LegeOPAusBMDFibuAn(datei);
    QString text = QStringLiteral("%1 offene Posten angelegt").arg(e.Posten);
    // The created and skipped counts are mentioned only when they are above zero; the number of
    // items is shown even when it is 0.
    if (e.Konten > 0)
        text += QStringLiteral(", %1 Konten angelegt").arg(e.Konten);
    if (e.Vorhanden > 0)
        text += QStringLiteral(", %1 bereits vorhandene Posten übersprungen").arg(e.Vorhanden);
    UiServices().MessageDlg(text + u'.', mtInformation, mbOKOnly, 0);
}

void SaldenImportOeffnen(int32_t buchungsjahrID)
{
    const QString datei = dateiWaehlen(QStringLiteral("Import Salden aus BMD-Fibu"));
    if (!datei.isEmpty())
        ImportiereSaldenAusBMDFibu(datei, buchungsjahrID);
}

} // namespace BmdFibu
