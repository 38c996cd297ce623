// "ACL CSV" and "ACL55 CSV": BMD's list exports in ";"-separated columns under a few lines of
// report heading: a booking list, a personal-account list (customers and vendors in one file) and
// a G/L account list. The booking list names one account per line and no counter account: each
// line is written against the placeholder "9999", the lines of one receipt are gathered, and the
// single line of one side becomes the counter account of the lines of the other side.

#include "app/converters/CsvFelder.h"
#include "app/converters/Konverter.h"
#include "app/converters/KonverterRechnen.h"
#include "app/converters/KonverterSuche.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"
#include "base/utils/IniFiles.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QMap>

#include <memory>
#include <optional>
#include <vector>

namespace acl {

// What the two list layouts differ in.
struct TVariante {
    // The converter returns this as its friendly name, and AclRegistrieren registers the same
    // text, so the two have to be changed together.
    const char* name;
    // Settings file that ini() looks for in the folder of the input file; it may be missing.
    const char* ini;
    // With 4 (ACL) "4000" becomes "04000"; with 3 (ACL55) "400" becomes "0400". An account of
    // another length stays as it is.
    int auffuellen;           // an account of exactly this length gets a leading "0"
    bool acl55;
};
const TVariante kAcl {"ACL CSV", "ACLImport.cfg", 4, false};
const TVariante kAcl55 {"ACL55 CSV", "ACL55Import.cfg", 3, true};

// Booking accounts and G/L master accounts both go through here, so that a booking finds the
// account the master list creates. Lookups in the client need the padded number too.
QString kontoAuffuellen(const QString& k, const TVariante& v) { return k.size() == v.auffuellen ? u'0' + k : k; }

// The list's own number format: a decimal comma, points grouping thousands.
Currency betrag(const QString& text, const QString& spalte)
{
    Currency c;
    // The message names just the column. File and line are added by TListe::Fehler in the catch
    // blocks of the reading loops, so a caller outside such a loop would lose the place.
    if (!DezimalKommaBetrag(text, c))
        throw EConvertError(QStringLiteral("Spalte %1: \"%2\" ist kein gültiger Betrag").arg(spalte, text.trimmed()));
    return c;
}

// A list file: the lines before the header line are report headings.
class TListe {
public:
    // kopfZeile counts from 1 and is the line with the column names; the lines before it are read
    // and dropped. If the file ends before that line, the constructor returns with fKopf still
    // false and the list behaves as empty instead of raising.
    TListe(const QString& datei, int kopfZeile, bool ohneBlanks, const QString& ersetzen = QString(), const QString& durch = QString())
        : fDatei(datei), fReader(datei)
    {
        fCsv.SetSeperator(u';');
        QString z;
        for (int i = 1; i <= kopfZeile; ++i)
            if (!fReader.ReadLine(z))
                return;
        // Blanks go before the replacement below, so ersetzen must be written without blanks, and
        // so must the column names that callers pass for such a list.
        if (ohneBlanks)
            z.remove(u' ');
        // This lets a caller give a name to a header column that has none in the file; F can then
        // reach the column by that name.
        if (!ersetzen.isEmpty())
            z.replace(ersetzen, durch);
        fCsv.AddHeader(z);
        fKopf = true;
    }
    // The next non-empty line; false at the end.
    bool Naechste()
    {
        // Without a header there are no column names to read by, so no detail line is handed out.
        if (!fKopf)
            return false;
        QString z;
        while (fReader.ReadLine(z)) {
            if (LeereZeile(z))
                continue;
            fCsv.AddDetail(z);
            return true;
        }
        return false;
    }
    // The names are converted from UTF-8 because some hold umlauts or "ß", such as "Straße". The
    // result is trimmed, so a field of blanks counts as empty in the callers' tests.
    QString F(const char* spalte) const { return fCsv.GetField(QString::fromUtf8(spalte)).trimmed(); }
    Currency B(const char* spalte) const { return betrag(F(spalte), QString::fromUtf8(spalte)); }
    int Zeile() const { return fReader.Zeile(); }
    // Gives back the exception instead of throwing it, so the catch blocks write "throw
    // l.Fehler(e)". The line number is that of the reader, meaning the line fetched last by
    // Naechste.
    EConvertError Fehler(const Exception& e) const
    {
        return EConvertError(QStringLiteral("%1 Zeile %2: %3").arg(QFileInfo(fDatei).fileName()).arg(fReader.Zeile()).arg(e.Message()));
    }

private:
    QString fDatei;
    TVtlTextReader fReader;
    TCSVHelper fCsv;
    bool fKopf = false;
};

// One booking line while its receipt is gathered.
struct TBuchung {
    // One of soll and haben is the list's own account, the other a placeholder, until
    // belegAusgeben puts the counter account in. sollLA and habenLA get the same value in
    // lieferartUndUID; a filled habenLA therefore marks a line with a delivery type.
    QString beleg, art, text, re, soll, haben, sollLA, habenLA, uid;
    TDateTime datum, reDatum;
    // Credit amounts are stored with their sign turned, so both sides of a receipt can be compared
    // directly. skonto is a passing value: belegAusgeben moves it into brutto and sets it back to
    // zero.
    Currency brutto, mwst, satz, skonto;
    // Running number in the journal, shared by the lines of a receipt and given when the receipt
    // is written.
    int lfnd = 0;
};

class TVtlImportConverter_BMD_ACL : public TVtlImportConverter_VELTARA_BASE {
public:
    // Keeps a reference, so the variant must outlive the converter; kAcl and kAcl55 are constants
    // of the namespace and do.
    explicit TVtlImportConverter_BMD_ACL(const TVariante& v) : fV(v) { }
    QString GetFriendlyName() const override { return QString::fromLatin1(fV.name); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }

    void InitImportFileConfigs() override
    {
        // The order fixes the index for GetInputFileName: 0 bookings, 1 personal accounts, 2 G/L
        // accounts.
        SlotAnhaengen("Bewegungsdaten-Datei:", "CSV-Datei|*.csv;*.ASC");
        SlotAnhaengen("Kunden-Datei:", "CSV-Datei|*.csv;*.ASC");
        SlotAnhaengen("Sachkonto-Datei:", "CSV-Datei|*.csv;*.ASC");
    }

    void ConvertFiles() override
    {
        const QString ordner = GetTmpOutputDir();
        // Each input is optional. Master data is queued ahead of the bookings that refer to it.
        // The personal-account list is read twice, once for the customers and once for the
        // vendors, because each goes to its own import file.
        if (!GetInputFileName(1).isEmpty()) {
            personen(GetInputFileName(1), ordner + QStringLiteral("Kunde.txt"), true);
            ImporterAnhaengen(QStringLiteral("VTL_KUNDE"), ordner + QStringLiteral("Kunde.txt"), GetInputFileName(1));
            personen(GetInputFileName(1), ordner + QStringLiteral("Lieferant.txt"), false);
            ImporterAnhaengen(QStringLiteral("VTL_LIEFERANT"), ordner + QStringLiteral("Lieferant.txt"), GetInputFileName(1));
        }
        if (!GetInputFileName(2).isEmpty()) {
            sachkonten(GetInputFileName(2), ordner + QStringLiteral("Sachkonto.txt"));
            ImporterAnhaengen(QStringLiteral("VTL_SACHKONTO"), ordner + QStringLiteral("Sachkonto.txt"), GetInputFileName(2));
        }
        if (!GetInputFileName(0).isEmpty())
            ImporterAnhaengen(QStringLiteral("VTL_BEW"), ConvertBuchungen(), GetInputFileName(0));
    }

private:
    std::unique_ptr<TIniFile> ini(const QString& datei) const
    {
        // The settings lie beside the input file, so every client folder can have its own. Null
        // means there is no such file, and callers must test for it before reading a value.
        const QString pfad = QFileInfo(datei).absoluteDir().filePath(QLatin1String(fV.ini));
        return QFileInfo::exists(pfad) ? std::make_unique<TIniFile>(pfad) : nullptr;
    }

    // ------------------------------------------------------------------ master data

    void personen(const QString& ein, const QString& aus, bool kunden) const
    {
        TVtlTextWriter w(aus, true);
        w.WriteLine(kunden ? TVtlStammKundeImpLine().GetasString() : TVtlStammLieferantenImpLine().GetasString());
        TListe l(ein, fV.acl55 ? 7 : 4, fV.acl55);
        const char* konto = fV.acl55 ? "KTO-NR" : "Konto";
        while (l.Naechste()) {
            const QString k = l.F(konto);
            // The first digit tells the two kinds apart: 2 is a customer, 3 a vendor. Accounts
            // with another first digit end up in neither file.
            if (!k.startsWith(kunden ? u'2' : u'3'))
                continue;
            QString name = l.F(fV.acl55 ? "NAME" : "Nachname");
            // An account without a name still gets a filled name and matchcode.
            if (name.isEmpty())
                name = QStringLiteral("*");
            const QString uid = l.F("UID-Nummer");
            const QString strasse = l.F(fV.acl55 ? "STRASSE" : "Straße"), plz = l.F(fV.acl55 ? "PLZ" : "Postleitzahl"), ort = l.F(fV.acl55 ? "ORT" : "Ort");
            if (kunden) {
                TVtlStammKundeImpLine z;
                z.Set(QStringLiteral("Kontonummer"), k);
                z.Set(QStringLiteral("Name1"), name);
                z.Set(QStringLiteral("Matchcode"), name);
                z.Set(QStringLiteral("UID_Nummer"), uid);
                // The nation is cut from the front of the VAT id, "ATU12345678" giving "AT"; an
                // empty id gives an empty nation.
                z.Set(QStringLiteral("UID_Nation_ISO"), uid.left(2));
                z.Set(QStringLiteral("Strasse"), strasse);
                z.Set(QStringLiteral("Plz"), plz);
                z.Set(QStringLiteral("Ort"), ort);
                if (!fV.acl55)
                    z.Set(QStringLiteral("Nation_Code"), l.F("Land"));
                w.WriteLine(z.GetasString());
            } else {
                TVtlStammLieferantenImpLine z;
                z.Set(QStringLiteral("KTONR"), kontoAuffuellen(k, fV));
                z.Set(QStringLiteral("NAM1"), name);
                z.Set(QStringLiteral("MATCHCODE"), name);
                z.Set(QStringLiteral("UIDNR"), uid);
                z.Set(QStringLiteral("UIDNRNATION"), uid.left(2));
                z.Set(QStringLiteral("STRA"), strasse);
                z.Set(QStringLiteral("PLZ"), plz);
                z.Set(QStringLiteral("ORT"), ort);
                w.WriteLine(z.GetasString());
            }
        }
        w.Close();
    }

    void sachkonten(const QString& ein, const QString& aus) const
    {
        // May be null. The settings count for ACL alone here: the rate table for percentages other
        // than 20 and 10, and the default country.
        const auto cfg = ini(ein);
        TVtlTextWriter w(aus, true);
        w.WriteLine(TVtlSachImpLine().GetasString());
        TListe l(ein, fV.acl55 ? 6 : 4, fV.acl55);
        while (l.Naechste()) {
            try {
                TVtlSachImpLine z;
                z.Set(QStringLiteral("Kontonummer"), kontoAuffuellen(l.F(fV.acl55 ? "Konto-Nr" : "Konto"), fV));
                z.Set(QStringLiteral("Bezeichnung"), l.F("Bezeichnung"));
                const QString code = l.F(fV.acl55 ? "StCode" : "USt-Steuercode"), prozent = l.F(fV.acl55 ? "USTP" : "USt-Prozentsatz");
                const QString klasse = l.F(fV.acl55 ? "Kl" : "Kontoklasse");
                // Tax fields are written when the list has a tax code or a rate; otherwise they
                // stay unset and the account goes out without tax details.
                if (!code.isEmpty() || !prozent.isEmpty()) {
                    int satzCode = 1, bereich = 1;
                    if (fV.acl55) {
                        // ACL55 compares the rate as a number, so "20" and "20,00" both give code
                        // 3. Rates other than 20 and 10 keep code 1.
                        const Currency p = betrag(prozent, QStringLiteral("USTP"));
                        if (p == Currency(20))
                            satzCode = 3;
                        else if (p == Currency(10)) {
                            // ACL55 alone also changes the tax area for 10 percent; in ACL the
                            // area stays 1 for every rate.
                            satzCode = 2;
                            bereich = 2;
                        }
                    } else if (prozent == QLatin1String("20")) {
                        // ACL compares the text itself. "20,00" does not match here and is looked
                        // up as a key in the section MWST of the settings, with 1 as the result if
                        // the key or the file is missing.
                        satzCode = 3;
                    } else if (prozent == QLatin1String("10")) {
                        satzCode = 2;
                    } else {
                        satzCode = cfg ? cfg->ReadInteger(QStringLiteral("MWST"), prozent, 1) : 1;
                    }
                    z.SetInt(QStringLiteral("Mwst_Prozent_Code"), satzCode);
                    // The list's codes are crossed over: its 1 becomes 2 and its 2 becomes 1.
                    // Without a code the account class decides, class 4 giving 2 and the others 1.
                    // A code other than 1 and 2 leaves the field unset.
                    if (code == QLatin1String("1"))
                        z.Set(QStringLiteral("MwSt_Art_short"), QStringLiteral("2"));
                    else if (code == QLatin1String("2"))
                        z.Set(QStringLiteral("MwSt_Art_short"), QStringLiteral("1"));
                    else if (code.isEmpty())
                        z.Set(QStringLiteral("MwSt_Art_short"), klasse == QLatin1String("4") ? QStringLiteral("2") : QStringLiteral("1"));
                    z.Set(QStringLiteral("Hausfinanzamt_Nation"),
                          fV.acl55 || !cfg ? QStringLiteral("A") : cfg->ReadString(QStringLiteral("Default"), QStringLiteral("Land"), QStringLiteral("A")));
                    z.SetInt(QStringLiteral("Mwst_Bereich_Code"), bereich);
                }
                // Classes 0 to 3 and 9 count as balance-sheet accounts and get kind 0, the others
                // kind 1. An ACL55 account without a class is taken as a balance-sheet account as
                // well.
                static const QStringList bilanz = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("9")};
                const bool bestand = bilanz.contains(klasse) || (fV.acl55 && klasse.isEmpty());
                z.Set(QStringLiteral("Kontoart_short"), bestand ? QStringLiteral("0") : QStringLiteral("1"));
                z.Set(QStringLiteral("Waehrung"), QStringLiteral("EUR"));
                w.WriteLine(z.GetasString());
            } catch (const Exception& e) {
                throw l.Fehler(e);
            }
        }
        w.Close();
    }

    // ------------------------------------------------------------------ bookings

    // A G/L account of the client that collects personal or tax postings (looked up once).
    bool sammelkonto(const QString& nr)
    {
        // The answer is kept for negative results too, so an account that is missing or collects
        // nothing is not searched again for each of its lines.
        if (auto it = fSammel.constFind(nr); it != fSammel.constEnd())
            return *it;
        bool r = false;
        TSachkonto s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyKontonummer(nr);
        s.GetPB()->Curr();
        if (s.GetPB()->status() == 0) {
            r = s.LIstPersSammelkonto() || KonverterSuche::Steuersammelkonto(s.fID);
        }
        fSammel.insert(nr, r);
        return r;
    }

    // The delivery type of a G/L account with one, and the VAT id of a customer or vendor.
    struct TKontoInfo {
        bool vorhanden = false, sachkonto = false;
        QString lieferart, uid;
    };
    // The reference points into fKonten. A later call may insert an entry and move the others, so
    // do not hold a result across another call. An unknown account is stored as well, with
    // vorhanden false.
    const TKontoInfo& kontoInfo(const QString& nr)
    {
        if (auto it = fKonten.constFind(nr); it != fKonten.constEnd())
            return *it;
        TKontoInfo r;
        TKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKtonr(nr);
        k.GetPB()->Curr();
        // An empty number never counts as found, whatever the lookup returned.
        r.vorhanden = !nr.isEmpty() && k.GetPB()->status() == 0;
        if (r.vorhanden) {
            r.sachkonto = k.LKontoart_Nr() == kaSachkonto;
            if (r.sachkonto) {
                TSachkonto s;
                s.GetPB()->SetStatusFilter({4, 9});
                s.SetKeyKontonummer(nr);
                s.GetPB()->Curr();
                TBaseLieferart la;
                if (s.GetPB()->status() == 0 && s.fLieferart_ID > 0 && LiesID(la, s.fLieferart_ID))
                    r.lieferart = la.LCode().trimmed();
            } else {
                const int32_t adresse = k.LKontoart_Nr() == kaKundenkonto ? int32_t(k.fKunde_Adresse_ID) : int32_t(k.fLieferant_Adresse_ID);
                TBaseAdresseUIDNR u;
                u.GetPB()->SetStatusFilter({4, 9});
                // The key holds the address with an empty VAT id, so the record found may belong
                // to another address. The comparison below drops such a hit and leaves uid empty.
                u.SetKeyUID_Nummer(adresse, QString());
                u.GetPB()->Get(9);
                if (u.GetPB()->status() == 0 && int32_t(u.fAdresse_ID) == adresse)
                    r.uid = u.LUID_Nummer().trimmed();
            }
        }
        return *fKonten.insert(nr, r);
    }

    void lieferartUndUID(TBuchung& b)
    {
        // A delivery type stored at the G/L account wins over the one from the list; the debit
        // account is asked first, then the credit account. d is used up before the next call of
        // kontoInfo for p, as that call may move the entries.
        const TKontoInfo* d = &kontoInfo(b.soll);
        if (!d->vorhanden || !d->sachkonto || d->lieferart.isEmpty())
            d = &kontoInfo(b.haben);
        QString la = b.sollLA;
        if (d->vorhanden && d->sachkonto && !d->lieferart.isEmpty())
            la = d->lieferart;
        // Without a VAT id from a personal account the bare country code stands in. That is enough
        // for zeile, which takes the nation from the first two characters.
        QString uid = la == QLatin1String("B") || la == QLatin1String("X") ? QStringLiteral("AT") : QStringLiteral("DE");
        const TKontoInfo* p = &kontoInfo(b.soll);
        if (!p->vorhanden || p->sachkonto)
            p = &kontoInfo(b.haben);
        if (p->vorhanden && !p->sachkonto && !p->uid.isEmpty())
            uid = p->uid;
        // Both sides get the same type; belegAusgeben later tests habenLA to see whether the tax
        // must be taken out of the amount.
        b.sollLA = b.habenLA = la;
        b.uid = uid;
    }

    QString ConvertBuchungen()
    {
        // Lines are gathered in beleg as long as their key stays the same. When the key changes,
        // the gathered receipt is resolved and written, and the new line starts the next one. This
        // relies on the lines of a receipt standing together in the list.
        const QString ein = GetInputFileName(0);
        const QString journal = GetTmpOutputDir() + QStringLiteral("Journal.txt");
        const auto cfg = ini(ein);
        TVtlTextWriter w(journal, true);
        // The ACL55 header has a nameless column between "Haben" and "MW"; it is named "Sy" here
        // so that the tax mark can be read by name. ACL passes an empty search text and its header
        // stays unchanged.
        TListe l(ein, fV.acl55 ? 4 : 6, fV.acl55, fV.acl55 ? QStringLiteral("Haben;;MW;") : QString(), QStringLiteral("Haben;Sy;MW;"));
        std::vector<TBuchung> beleg;
        QStringList neueBelegarten;
        QMap<QString, TMwstart> steuerSetzen;
        QString vorKey, vorSuffix;
        // The converter object may convert more than once, so the running numbers start again with
        // each journal.
        fZaehler = 0;
        int umbuchungen = 0;
        // Opening balances (EB) are booked against this account instead of "9999". belegAusgeben
        // treats only "9999" as a placeholder, so these lines keep the account unless acl55Daten
        // turns it into "9999".
        const QString platzEB = fV.acl55 ? QStringLiteral("9800") : QStringLiteral("98000");
        // Without a current fiscal year both dates stay empty, and acl55Daten then moves no
        // receipt date.
        const TDateTime jahrVon = AktBuchungsJahr ? AktBuchungsJahr->LVon_Datum() : TDateTime();
        const TDateTime jahrBis = AktBuchungsJahr ? AktBuchungsJahr->LBis_Datum() : TDateTime();
        while (l.Naechste()) {
            try {
                if (fV.acl55 && l.F("Lfd.Nr.").isEmpty()) {
                    // A continuation line: its text belongs to the line before.
                    if (!beleg.empty())
                        beleg.back().text += l.F("Text");
                    continue;
                }
                const QString gkto = l.F(fV.acl55 ? "Gkto" : "GKto-Nr"), kto = l.F("Kto-Nr");
                const QString art = l.F(fV.acl55 ? "BA" : "Buchungssymbol");
                // ACL55: a document type the client lacks is made once the list is converted.
                if (fV.acl55 && !art.isEmpty() && !fBelegarten.contains(art)) {
                    // The result is stored before it is tested, so a missing type enters
                    // neueBelegarten once, however many lines use it.
                    fBelegarten.insert(art, KonverterSuche::BelegartVorhanden(art));
                    if (!fBelegarten.value(art))
                        neueBelegarten << art;
                }
                // Skips the line of a short account without counter account if it is of type BB or
                // the account is a collective one. This comes before date and amounts are read, so
                // unreadable values in such a line do not stop the run.
                if (gkto.isEmpty() && kto.size() <= (fV.acl55 ? 4 : 5) && (art == QLatin1String("BB") || sammelkonto(kto)))
                    continue;
                TBuchung b;
                b.beleg = l.F("Beleg");
                b.art = art;
                b.text = l.F(fV.acl55 ? "Text" : "Buchungstext");
                b.datum = datum(l.F(fV.acl55 ? "Be-Dat" : "Beleg-Dat"));
                // The invoice number is the first word of the text: "4711 Papier" gives "4711". In
                // ACL55 the type must be ER plus two more characters.
                if (fV.acl55 ? art.startsWith(QLatin1String("ER")) && art.size() == 4 : art == QLatin1String("ER"))
                    b.re = b.text.section(u' ', 0, 0);
                const QString sollSpalte = fV.acl55 ? QStringLiteral("Soll") : QStringLiteral("Buchung-Soll");
                // A filled debit column decides the side, even if it holds a zero.
                const bool sollSeite = !l.F(fV.acl55 ? "Soll" : "Buchung-Soll").isEmpty();
                const QString platz = art == QLatin1String("EB") ? platzEB : QStringLiteral("9999");
                const Currency steuer = l.B(fV.acl55 ? "Skto/Steu" : "GW-Skonto/Steuer");
                if (sollSeite) {
                    b.soll = kontoAuffuellen(kto, fV);
                    b.haben = platz;
                    b.brutto = betrag(l.F(fV.acl55 ? "Soll" : "Buchung-Soll"), sollSpalte);
                    b.mwst = steuer;
                } else {
                    b.haben = kontoAuffuellen(kto, fV);
                    b.soll = platz;
                    // The sign is turned so that credits match debits: -100,00 in the list becomes
                    // 100. The tax is turned along with it.
                    b.brutto = -l.B(fV.acl55 ? "Haben" : "Buchung-Haben");
                    b.mwst = -steuer;
                }
                // Must run before schluessel, because the receipt date is part of the key and may
                // be moved here.
                if (fV.acl55)
                    acl55Daten(b, l, cfg.get(), jahrVon, jahrBis);
                if (fV.acl55 || b.mwst != Currency())
                    b.satz = l.B(fV.acl55 ? "MW" : "Proz");
                // The key is built before acl55Steuer, which can clear the rate: the key of an
                // ACL55 line of type UB may contain the rate as the list gives it.
                const QString key = schluessel(b, vorSuffix, umbuchungen, l);
                const bool neu = key != vorKey;
                vorKey = key;
                if (fV.acl55)
                    acl55Steuer(b, kto, gkto);
                const QString sy = l.F("Sy");
                // With these marks the tax column holds a cash discount, not a tax. It moves to
                // skonto, and tax and rate are cleared so that bruttoMitSteuer does not add it to
                // the amount.
                if (sy == QLatin1String("S") || sy == QLatin1String("e") || sy == QLatin1String("b")) {
                    b.skonto = sollSeite ? -b.mwst : b.mwst;
                    b.mwst = Currency();
                    b.satz = Currency();
                } else if (sy == QLatin1String("E") || sy == QLatin1String("B") || sy == QLatin1String("R") || sy == QLatin1String("X")) {
                    // Here the mark is itself the delivery type, and the tax takes the opposite
                    // sign.
                    b.sollLA = sy;
                    b.mwst = -b.mwst;
                }
                if (fV.acl55 && b.mwst != Currency() && b.sollLA.isEmpty()) {
                    // The tax gets the sign of the amount; otherwise bruttoMitSteuer could not
                    // match it with the tax computed from the rate.
                    if ((b.mwst < Currency()) != (b.brutto < Currency()))
                        b.mwst = -b.mwst;
                    // A four-digit G/L account taxed in the list but not in the client gets the
                    // company's tax set-up once the list is converted.
                    const QString nr = kontoAuffuellen(kto, fV);
                    // The first such line of an account decides its tax kind, "V" giving input tax
                    // and any other mark sales tax. Later lines do not change it.
                    if (nr.size() == 4 && !steuerSetzen.contains(nr) && steuerlos(nr))
                        steuerSetzen.insert(nr, sy == QLatin1String("V") ? maVorsteuer : maUmsatzsteuer);
                }
                if (!b.sollLA.isEmpty())
                    lieferartUndUID(b);
                // Comes after all changes to tax, rate and delivery type, since it folds the final
                // tax into the amount.
                b.brutto = bruttoMitSteuer(b);
                // The old receipt goes out before the new line is added. For the first line of the
                // list beleg is still empty and nothing is written.
                if (neu)
                    belegAusgeben(beleg, w);
                beleg.push_back(std::move(b));
            } catch (const Exception& e) {
                throw l.Fehler(e);
            }
        }
        // The last receipt has no following key change to trigger it.
        belegAusgeben(beleg, w);
        w.Close();
        // Document types and account taxes are changed after the whole list has been read, so an
        // unreadable line stops the run before these changes to the client.
        for (const QString& art : neueBelegarten)
            if (KonverterSuche::BelegartAnlegen(art))
                VtlImportConverter::Melden(6, QStringLiteral("Belegart %1 angelegt").arg(art));
        if (!steuerSetzen.isEmpty())
            RunInTransaction([&] {
                // All accounts share one transaction, so an exception at one of them is not meant
                // to leave others changed.
                for (auto it = steuerSetzen.cbegin(); it != steuerSetzen.cend(); ++it)
                    SachkontoSteuerSetzen(it.key(), it.value());
            });
        return journal;
    }

    // A G/L account of the client without tax kind.
    bool steuerlos(const QString& nr)
    {
        if (auto it = fSteuerlos.constFind(nr); it != fSteuerlos.constEnd())
            return *it;
        TSachkonto s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyKontonummer(nr);
        s.GetPB()->Curr();
        const bool r = s.GetPB()->status() == 0 && s.LMwst_Art_Nr() == maKeine;
        fSteuerlos.insert(nr, r);
        return r;
    }

    // The company's home tax office, its nation's rate of code 2, VAT area 1 and the tax kind.
    static void SachkontoSteuerSetzen(const QString& nr, TMwstart art)
    {
        TBaseHausfinanzamt* fa = firmenStamm ? firmenStamm->LHausfinanzamt() : nullptr;
        TBaseNation* nation = firmenStamm ? firmenStamm->LNation() : nullptr;
        if (!fa || !nation)
            throw EValidationViolation(QStringLiteral("Sachkonto %1: Das Hausfinanzamt oder die Nation der Firma fehlt; die Steuer kann nicht gesetzt werden.").arg(nr));
        TBaseMwstProzent p;
        p.GetPB()->SetStatusFilter({4, 9});
        p.SetKeyNation(nation->LCode(), 2);
        p.GetPB()->Curr();
        TBaseMwstBereich b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyCode(1);
        b.GetPB()->Curr();
        if (p.GetPB()->status() != 0 || b.GetPB()->status() != 0)
            throw EValidationViolation(QStringLiteral("Sachkonto %1: Der Steuersatz 2 der Nation %2 oder der Steuerbereich 1 fehlt.").arg(nr, nation->LCode().trimmed()));
        TSachkonto s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyKontonummer(nr);
        s.GetPB()->Curr();
        // An account that can no longer be read is passed over without a message.
        if (s.GetPB()->status() != 0)
            return;
        s.fHausfinanzamt_ID = fa->fID;
        s.fMwst_Prozent_ID = p.fID;
        s.fMwst_Bereich_ID = b.fID;
        s.SMwst_Art_Nr(art);
        s.GetPB()->SetStatusFilter({});
        s.GetPB()->Update();
        VtlImportConverter::Melden(6, QStringLiteral("Sachkonto %1: Steuer gesetzt").arg(nr));
    }

    TDateTime datum(const QString& t) const
    {
        if (fV.acl55) {
            // Six digits yymmdd of this century.
            bool ok = t.size() == 6;
            for (QChar c : t)
                ok = ok && c.isDigit();
            TDateTime d;
            if (!ok || !TDateTime::TryEncodeDate(2000 + t.left(2).toInt(), t.mid(2, 2).toInt(), t.mid(4, 2).toInt(), d))
                throw EConvertError(QStringLiteral("\"%1\" ist kein gültiges Datum").arg(t));
            return d;
        }
        const QDate d = QDate::fromString(t, QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid())
            throw EConvertError(QStringLiteral("\"%1\" ist kein gültiges Datum").arg(t));
        return TDateTime::FromDate(d);
    }

    // ACL55: receipt dates outside the fiscal year move to its bounds, the own date becoming the
    // invoice date; opening balances of personal accounts as the settings say.
    void acl55Daten(TBuchung& b, const TListe& l, const TIniFile* cfg, TDateTime von, TDateTime bis) const
    {
        if (von != TDateTime() && b.datum.ToDate() < von.ToDate()) {
            // The own date has to be saved before it is overwritten. With a year starting on
            // 01.01.2024, a receipt of 15.12.2023 is booked on 01.01.2024 and keeps 15.12.2023 as
            // invoice date.
            b.reDatum = b.datum;
            b.datum = von;
        } else if (bis != TDateTime() && b.datum.ToDate() > bis.ToDate()) {
            b.reDatum = b.datum;
            b.datum = bis;
        }
        Q_UNUSED(l);
        // More than four characters mark a personal account in ACL55; the placeholder "9800"
        // itself has four and does not trigger this.
        if (b.art == QLatin1String("EB") && (b.soll.size() > 4 || b.haben.size() > 4)) {
            if (cfg && cfg->ReadString(QStringLiteral("Default"), QStringLiteral("PersEB"), QString()) == QLatin1String("J")) {
                b.reDatum = b.datum;
                // The booking moves to the day before the fiscal year, for example from 01.01.2024
                // to 31.12.2023.
                if (von != TDateTime())
                    b.datum = TDateTime::FromDate(von.ToDate().addDays(-1));
                // With "9999" the line takes part in the search for a counter account in
                // belegAusgeben.
                if (b.soll == QLatin1String("9800"))
                    b.soll = QStringLiteral("9999");
                if (b.haben == QLatin1String("9800"))
                    b.haben = QStringLiteral("9999");
            } else {
                // Without the setting, or without a settings file, the line is still written but
                // with zero amounts.
                b.brutto = Currency();
                b.mwst = Currency();
            }
        }
    }

    // ACL55: a tax the list leaves out is computed from the rate.
    static void acl55Steuer(TBuchung& b, const QString& kto, const QString& gkto)
    {
        // A tax given in the list is kept, and without a rate there is nothing to compute.
        if (b.mwst != Currency() || b.satz == Currency())
            return;
        // For these two types the rate is dropped as well, so the line goes out without tax.
        if (b.art == QLatin1String("UB") || b.art == QLatin1String("BU")) {
            b.satz = Currency();
            return;
        }
        // Applies to G/L accounts of three or four characters, three counting as four because they
        // are padded. A four-character counter account means the amount includes the tax: 120 at
        // 20 percent gives 20. Otherwise the tax comes on top: 100 gives 20.
        if (kto.size() + (kto.size() == 3 ? 1 : 0) == 4)
            b.mwst = gkto.size() == 4 ? KonverterRechnen::SteuerInBrutto(b.brutto, b.satz) : KonverterRechnen::SteuerAufNetto(b.brutto, b.satz);
    }

    Currency bruttoMitSteuer(const TBuchung& b) const
    {
        // ACL amounts are net, so the tax is added. ACL55 mixes net and gross amounts, and the
        // steps below find out which one this is by recomputing the tax.
        if (!fV.acl55 || b.mwst == Currency())
            return b.brutto + b.mwst;
        const Currency toleranz = Currency::FromString(QStringLiteral("0.1"));
        const auto nah = [&](Currency a, Currency c) { return (a - c < Currency() ? c - a : a - c) <= toleranz; };
        // At 20 percent, 100 with tax 20 fits a net amount and gives 120. For 120 with tax 20 a
        // net amount would need 24, so the gross test below fits and 120 stays. If both fit, as
        // can happen with small amounts, the net reading wins because it is tested first.
        if (nah(b.mwst, KonverterRechnen::SteuerAufNetto(b.brutto, b.satz)))
            return b.brutto + b.mwst;
        if (nah(b.mwst, KonverterRechnen::SteuerInBrutto(b.brutto, b.satz)))
            return b.brutto;
        // A tax that fits neither reading is treated as coming on top.
        return b.brutto + b.mwst;
    }

    // Lines with equal keys form one receipt. Type, receipt number and date are the base; some
    // types need a suffix because one number covers several bookings. vorSuffix and umbuchungen
    // carry state from line to line, so this must be called exactly once per line and in list
    // order.
    QString schluessel(const TBuchung& b, QString& vorSuffix, int& umbuchungen, const TListe& l) const
    {
        QString suffix;
        const QString& a = b.art;
        if (a == QLatin1String("UB")) {
            if (b.soll.size() >= 5)
                suffix = u'&' + b.soll + u'&' + b.text + u'&' + QString::number(umbuchungen);
            else if (b.haben.size() >= 5)
                suffix = u'&' + b.haben + u'&' + b.text + u'&' + QString::number(umbuchungen);
            else {
                // A transfer line without a long account raises the counter. A later line with the
                // same long account and text then ends in "&1" instead of "&0" and starts a new
                // receipt.
                ++umbuchungen;
                // ACL reuses the previous suffix, so the line stays with the receipt before it if
                // type, number and date agree as well.
                suffix = fV.acl55 ? u'&' + b.text + u'&' + b.satz.ToString(2) : vorSuffix;
            }
        } else if (a == QLatin1String("KA") || a == QLatin1String("BK") || a == QLatin1String("UM") || (fV.acl55 && a == QLatin1String("EB"))) {
            // ACL55 separates these types by the list's running number, ACL by the booking text.
            suffix = u'&' + (fV.acl55 ? l.F("Lfd.Nr.") : b.text);
        } else if (a == QLatin1String("LGXXXX")) {
            // Each line on credit account "9900" flips the suffix between "&X" and "&Y" and so
            // opens a new receipt; the lines after it keep the suffix.
            suffix = b.haben == QLatin1String("9900") ? (vorSuffix == QLatin1String("&X") ? QStringLiteral("&Y") : QStringLiteral("&X")) : vorSuffix;
        } else if (a == QLatin1String("BB")) {
            // The stored suffix also holds the text of the line before, so "&XMiete" is cut back
            // to "&X" before it is flipped or reused.
            suffix = vorSuffix.left(2);
            if (b.haben == QLatin1String("3520"))
                suffix = suffix == QLatin1String("&X") ? QStringLiteral("&Y") : QStringLiteral("&X");
            suffix += b.text;
        }
        // Stored for types without a suffix too, which resets it to empty.
        vorSuffix = suffix;
        return a + u'&' + b.beleg + u'&' + b.datum.ToDate().toString(QStringLiteral("yyyyMMdd")) + suffix;
    }

    // The lines of one receipt: the single line of one side becomes the counter account of the
    // other side's lines; a receipt that cannot be resolved keeps its placeholders.
    void belegAusgeben(std::vector<TBuchung>& L, TVtlTextWriter& w)
    {
        // Called for the very first line as well, when nothing has been gathered yet.
        if (L.empty())
            return;
        const QString p = QStringLiteral("9999");
        // A line with a cash discount makes a discount line; a later line of its amount is the
        // one it settles (the last such line counts).
        std::optional<TBuchung> rabatt;
        // Index of the line that settles the discount, -1 for none. That line is left out of the
        // sums and written last under its own number.
        int gematcht = -1;
        for (size_t i = 0; i < L.size(); ++i) {
            TBuchung& b = L[i];
            if (b.skonto != Currency()) {
                // The copy is not written itself; it keeps account and amount of the discount for
                // the comparison with later lines. Example: a debit of 100 with 2 in the tax
                // column has skonto -2, so the line grows to 102 and the discount amount is 2.
                TBuchung r = b;
                r.brutto = -b.skonto;
                r.mwst = Currency();
                r.satz = Currency();
                r.skonto = Currency();
                if (b.soll != p) {
                    b.brutto -= b.skonto;
                    std::swap(r.soll, r.haben);
                } else {
                    b.brutto += b.skonto;
                }
                b.skonto = Currency();
                rabatt = r;
                // The line that carries the discount must not be compared with its own discount.
                continue;
            }
            if (!rabatt)
                continue;
            const bool rSoll = rabatt->soll != p;
            if (b.habenLA.isEmpty()) {
                if (b.brutto == rabatt->brutto) {
                    (rSoll ? b.soll : b.haben) = rSoll ? rabatt->soll : rabatt->haben;
                    gematcht = int(i);
                } else if (b.brutto == -rabatt->brutto) {
                    if (rSoll)
                        b.haben = rabatt->soll;
                    else
                        b.soll = rabatt->haben;
                    gematcht = int(i);
                }
            } else if (b.brutto - b.mwst == rabatt->brutto) {
                (rSoll ? b.soll : b.haben) = rSoll ? rabatt->soll : rabatt->haben;
                gematcht = int(i);
            }
        }
        int j = 0, i2 = 0;
        Currency d, c;
        QString sollKonto, habenKonto;
        bool sollSteuer = false, habenSteuer = false;
        for (size_t k = 0; k < L.size(); ++k) {
            if (int(k) == gematcht)
                continue;
            const TBuchung& b = L[k];
            // For a line with a delivery type the tax is taken out again, so that the sums compare
            // what the list books on the accounts.
            const Currency wert = b.habenLA.isEmpty() ? b.brutto : b.brutto - b.mwst;
            if (b.soll != p) {
                ++j;
                d += wert;
                // Overwritten by each line of the side, so the account is meaningful only if the
                // side has a single line; the choice below makes sure of that before it is used.
                sollKonto = b.soll;
                sollSteuer = sollSteuer || b.mwst != Currency();
            } else {
                ++i2;
                c += wert;
                habenKonto = b.haben;
                habenSteuer = habenSteuer || b.mwst != Currency();
            }
        }
        // Which side's lines are written: 'S' debit lines, 'H' credit lines, none: unresolved.
        QChar behalten;
        const int n = j + i2;
        // Credit amounts come negative in the list, so a balanced receipt has equal sums.
        const bool anders = fV.acl55 ? d != c && L.size() != 2 : d != c;
        if (!anders) {
            if (j == 1 && i2 == 1)
                behalten = !sollSteuer && (habenSteuer || habenKonto.size() < sollKonto.size()) ? u'H' : u'S';
            else if (j == n - 1 && n > 1)
                behalten = u'S';
            else if (i2 == n - 1 && n > 1)
                behalten = u'H';
        }
        // One number per receipt, resolved or not, so that its lines stay recognisable as
        // belonging together.
        ++fZaehler;
        const auto schreiben = [&](TBuchung& b) {
            // ACL55: a placeholder line against a personal account carries no tax.
            if (fV.acl55 && ((b.soll == p && b.haben.size() > 4) || (b.haben == p && b.soll.size() > 4))) {
                b.mwst = Currency();
                b.satz = Currency();
            }
            w.WriteLine(zeile(b).GetasString());
        };
        if (!behalten.isNull()) {
            for (size_t k = 0; k < L.size(); ++k) {
                if (int(k) == gematcht)
                    continue;
                TBuchung& b = L[k];
                b.lfnd = fZaehler;
                if (behalten == u'S' && b.soll != p) {
                    // The single line of the other side is not written; its account lives on here
                    // as counter account.
                    b.haben = habenKonto;
                    schreiben(b);
                } else if (behalten == u'H' && b.soll == p) {
                    b.soll = sollKonto;
                    schreiben(b);
                }
            }
            if (gematcht >= 0) {
                // The discount is a booking of its own and gets the next number.
                ++fZaehler;
                L[size_t(gematcht)].lfnd = fZaehler;
                schreiben(L[size_t(gematcht)]);
            }
        } else {
            if (rabatt)
                L.front().brutto += rabatt->soll != p ? -rabatt->brutto : rabatt->brutto;
            for (TBuchung& b : L) {
                b.lfnd = fZaehler;
                schreiben(b);
            }
        }
        // The caller goes on filling the same vector with the next receipt.
        L.clear();
    }

    static TVtlBewImportLine zeile(const TBuchung& b)
    {
        TVtlBewImportLine l;
        l.Set(QStringLiteral("Belegnummer"), b.beleg);
        l.Set(QStringLiteral("Belegart"), b.art);
        l.Set(QStringLiteral("Buchungstext"), b.text);
        l.SetDatum(QStringLiteral("Belegdatum"), b.datum);
        // Filled only where acl55Daten set an invoice date; an empty date is left out of the line.
        if (b.reDatum != TDateTime())
            l.SetDatum(QStringLiteral("Rechnungsdatum"), b.reDatum);
        l.Set(QStringLiteral("Rechnungsnummer"), b.re);
        l.Set(QStringLiteral("Soll_Konto"), b.soll);
        l.Set(QStringLiteral("Haben_Konto"), b.haben);
        l.SetBetrag(QStringLiteral("Brutto"), b.brutto);
        l.SetBetrag(QStringLiteral("Mwst"), b.mwst);
        l.SetMwstProzent(b.satz);
        l.SetBetrag(QStringLiteral("Skonto"), b.skonto);
        l.Set(QStringLiteral("Soll_LI_UID_Lieferart_Short"), b.sollLA);
        l.Set(QStringLiteral("Haben_LI_UID_Lieferart_Short"), b.habenLA);
        // uid is filled only for lines with a delivery type. It is written to both sides, as the
        // line does not say which of them is the personal account.
        if (!b.uid.isEmpty())
            for (const char* s : {"Soll", "Haben"}) {
                l.Set(QLatin1String(s) + QStringLiteral("_UIDNummer"), b.uid);
                l.Set(QLatin1String(s) + QStringLiteral("_Mwst_Nation"), b.uid.left(2));
            }
        l.SetInt(QStringLiteral("Lfnd_Nr"), b.lfnd);
        l.Set(QStringLiteral("Waehrung"), QStringLiteral("EUR"));
        return l;
    }

    const TVariante& fV;
    int fZaehler = 0;
    // Answers from the client's database, kept as long as the converter lives. Changes made to
    // accounts or document types after the first question are not seen.
    QHash<QString, bool> fSammel, fBelegarten, fSteuerlos;
    QHash<QString, TKontoInfo> fKonten;
};

} // namespace acl

namespace Konverter {
void AclRegistrieren()
{
    // Each call of the factory makes a new converter, so the caches of one import do not reach the
    // next.
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("ACL CSV"), [] { return std::make_unique<acl::TVtlImportConverter_BMD_ACL>(acl::kAcl); });
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("ACL55 CSV"), [] { return std::make_unique<acl::TVtlImportConverter_BMD_ACL>(acl::kAcl55); });
}
} // namespace Konverter
