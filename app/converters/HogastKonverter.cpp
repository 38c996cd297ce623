// "HoGast XML-Import": the XML export of the hotel business system. Each document (ArDokument)
// becomes a group of two-sided postings against one personal account; the VAT of each posting
// is computed here from the document's VAT values, the last posting of a rate takes what is
// left of it and small rounding differences are absorbed. On request the passed-on supplier is
// booked directly (with a vendor file) and each document gives a line of the bank automation.

#include "app/converters/HogastKonverter.h"

#include "app/converters/Konverter.h"
#include "app/converters/KonverterSuche.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"
#include "app/masterdata/FBank.h"
#include "app/masterdata/FBelegart.h"
#include "app/masterdata/Kontoselector.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/dialogs/FilterDialogParts.h"
#include "base/forms/Application.h"
#include "base/forms/UiServices.h"
#include "base/utils/DivUtils.h"
#include "base/utils/IniFiles.h"
#include "base/utils/NumberSeparators.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlUstBereich.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/EBankingOrdner.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace hogast {

namespace {

// The settings group that both Lesen and Schreiben use; a different name in one of them would make
// saved values read back as defaults.
const QString abschnitt = QStringLiteral("Default");

// Reads an attribute as UTF-8, the form in which libxml2 holds text whatever the encoding of the
// file was. A missing attribute and an empty one both give an empty string, so callers cannot tell
// them apart.
QString attr(xmlNodePtr n, const char* name)
{
    xmlChar* v = xmlGetProp(n, BAD_CAST name);
    if (!v)
        return {};
    const QString s = QString::fromUtf8(reinterpret_cast<const char*>(v));
    // xmlGetProp hands out a copy that the caller owns; it has to be freed after the conversion,
    // or each attribute read would leak.
    xmlFree(v);
    return s;
}

// Collects the direct children of that element name in document order, without going deeper. A
// null node gives an empty list. The pointers belong to the parsed document and are valid only as
// long as it lives.
std::vector<xmlNodePtr> kinder(xmlNodePtr n, const char* name)
{
    std::vector<xmlNodePtr> r;
    for (xmlNodePtr c = n ? n->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && xmlStrcmp(c->name, BAD_CAST name) == 0)
            r.push_back(c);
    return r;
}

// The VAT on a net amount, rounded to two decimals: 50.00 at 20 gives 50.00 * 20 / 100 = 10.00.
// Both the rate and the 100 are passed in raw units, so the scale cancels out.
Currency mwstVon(Currency betrag, Currency satz) { return MulDivRound(betrag, satz.Raw(), int64_t(100) * Currency::Scale, 2); }

} // namespace

// Reads the settings of one folder; a key that is missing takes the default given here, such as
// "HO" for Belegart or 4 digits for the G/L accounts. The keys must be spelled as in Schreiben.
THogastEinstellungen THogastEinstellungen::Lesen(const QString& datei)
{
    THogastEinstellungen e;
    const TIniFile ini(datei, TIniFile::TLesen::Einmal);
    e.Belegart = ini.ReadString(abschnitt, QStringLiteral("Belegart"), QStringLiteral("HO"));
    e.SachkontoStellen = ini.ReadInteger(abschnitt, QStringLiteral("Sachkonto_Stellen"), 4);
    e.PersKonto = ini.ReadString(abschnitt, QStringLiteral("PersKonto"), QString());
    e.Praefix = ini.ReadString(abschnitt, QStringLiteral("Praefix"), QString());
    e.Belegarchiv = ini.ReadString(abschnitt, QStringLiteral("Belegarchiv"), QString());
    e.LieferantDirekt = ini.ReadBool(abschnitt, QStringLiteral("LieferantDirekt"), false);
    e.UrsprungInfo = ini.ReadBool(abschnitt, QStringLiteral("UrsprungInfo"), false);
    e.Hausbank = ini.ReadString(abschnitt, QStringLiteral("Hausbank"), QString());
    e.LieferantenNurNeuanlage = ini.ReadBool(abschnitt, QStringLiteral("LieferantenNurNeuanlage"), false);
    e.SkontoBeiBankautomatik = ini.ReadBool(abschnitt, QStringLiteral("SkontoBeiBankautomatik"), false);
    return e;
}

// Counterpart of Lesen, called by the dialog's Save. A new setting has to be added in both methods
// and in the dialog's Load and Save, otherwise saving the dialog would drop it to its default.
void THogastEinstellungen::Schreiben(const QString& datei) const
{
    TIniFile ini(datei);
    ini.WriteString(abschnitt, QStringLiteral("Belegart"), Belegart);
    ini.WriteString(abschnitt, QStringLiteral("Hausbank"), Hausbank);
    ini.WriteInteger(abschnitt, QStringLiteral("Sachkonto_Stellen"), SachkontoStellen);
    ini.WriteString(abschnitt, QStringLiteral("PersKonto"), PersKonto);
    ini.WriteString(abschnitt, QStringLiteral("Praefix"), Praefix);
    ini.WriteBool(abschnitt, QStringLiteral("LieferantDirekt"), LieferantDirekt);
    ini.WriteBool(abschnitt, QStringLiteral("SkontoBeiBankautomatik"), SkontoBeiBankautomatik);
    ini.WriteBool(abschnitt, QStringLiteral("UrsprungInfo"), UrsprungInfo);
    ini.WriteString(abschnitt, QStringLiteral("Belegarchiv"), Belegarchiv);
    ini.WriteBool(abschnitt, QStringLiteral("LieferantenNurNeuanlage"), LieferantenNurNeuanlage);
    ini.UpdateFile();
}

QByteArray XmlVorbereiten(const QByteArray& datei, int* versatz)
{
    QByteArray text = datei;
    QByteArray kodierung;
    // A byte-order mark or the file's own declaration names the encoding; an export without
    // either is read as ISO-8859-1, as the exporting system writes it.
    if (text.startsWith("\xEF\xBB\xBF")) {
        text = text.mid(3);
        kodierung = "UTF-8";
    } else if (text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF")) {
        // UTF-16 is recoded to UTF-8 two bytes at a time, with the byte-order mark deciding which
        // byte is the high one. A single byte left at the end is ignored by the loop condition.
        const bool le = text.startsWith("\xFF\xFE");
        QString s;
        for (qsizetype i = 2; i + 1 < text.size(); i += 2)
            s += QChar(le ? char16_t(uchar(text[i]) | (uchar(text[i + 1]) << 8)) : char16_t((uchar(text[i]) << 8) | uchar(text[i + 1])));
        text = s.toUtf8();
        kodierung = "UTF-8";
    }
    // Searched only after the recoding above, because in UTF-16 the bytes of the tag would not lie
    // next to each other.
    const qsizetype start = text.indexOf("<Transaction");
    if (kodierung.isEmpty()) {
        static const QRegularExpression decl(QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
        // Only the part before the root is searched for a declaration, or the first 200 bytes when
        // there is no root. Latin-1 maps each byte to one character, so this look is possible
        // before the encoding is known.
        const QRegularExpressionMatch m = decl.match(QString::fromLatin1(text.left(start < 0 ? 200 : start)));
        kodierung = m.hasMatch() ? m.captured(1).toLatin1() : QByteArray("ISO-8859-1");
    }
    if (versatz)
        *versatz = int(text.left(qMax<qsizetype>(start, 0)).count('\n')) - 1;
    // Whatever stands before the root (declarations, comments, a document type) is dropped, so
    // no DTD or entity of the file is ever read.
    return "<?xml version=\"1.0\" encoding=\"" + kodierung + "\"?>\r\n" + (start < 0 ? text : text.mid(start));
}

// Reads an amount with a decimal point; commas are taken as grouping and removed, so "1,234.50"
// gives 1234.50. Blank text counts as a valid zero. Unreadable text also returns zero, and only
// the ok flag shows the difference, which is why zahl passes one.
Currency HogastBetrag(const QString& text, bool* ok)
{
    QString t = text.trimmed();
    t.remove(u',');
    Currency c;
    const bool gelesen = t.isEmpty() || Currency::TryFromString(t, c);
    if (ok)
        *ok = gelesen;
    return gelesen ? c : Currency();
}

// Reads year-month-day; a year below 100 is put into this century, so "24-3-5" becomes 5 March
// 2024. Text without exactly three numeric parts, or with an impossible day or month, gives an
// invalid date, which oderLeer later replaces.
QDate HogastDatum(const QString& text)
{
    const QStringList t = text.trimmed().split(u'-');
    if (t.size() != 3)
        return {};
    bool ok[3];
    int jahr = t[0].toInt(&ok[0]);
    const int monat = t[1].toInt(&ok[1]), tag = t[2].toInt(&ok[2]);
    if (!ok[0] || !ok[1] || !ok[2])
        return {};
    if (jahr < 100)
        jahr += 2000;
    return QDate(jahr, monat, tag);
}

namespace {

// The empty date of the export: 01.01.0001.
QDate leeresDatum() { return QDate(1, 1, 1); }
// Lets date arithmetic and formatting go on with a missing date: an invalid QDate would format as
// an empty string, whereas the output carries 01.01.0001.
QDate oderLeer(const QDate& d) { return d.isValid() ? d : leeresDatum(); }

QString datumText(const QDate& d) { return oderLeer(d).toString(QStringLiteral("dd.MM.yyyy")); }

// "###0.00" with the program's decimal separator.
QString zweiStellen(Currency c)
{
    QString s = RoundExtC(c, 2).ToString(2);
    return s.replace(u'.', NumberDecimalSeparator());
}

// What is still to be posted for one VAT rate of the current document. dokument fills net base and
// VAT from UstWerte and takes each posting off again, so the posting that uses up the base can
// receive the exact remaining VAT.
struct TUstSumme {
    Currency Prozent, Basis, Mwst;
};

// One conversion run over one export file. Konvertieren is the entry and fills the public file
// names, which the converter reads afterwards; the address tables and the tax account cache last
// for the run, while the VAT sums are reset for each document.
class THogastLauf {
public:
    // The settings are kept by reference, so the object passed in must outlive the run.
    THogastLauf(const THogastEinstellungen& e, QString eingabe, QString journal)
        : fE(e), fEingabe(std::move(eingabe)), fJournal(std::move(journal))
    {
    }

    // The vendor file written (empty: none).
    QString Lieferanten;
    // The bank-automation file under its working name and the name it takes after the import.
    QString BankDateiTemp, BankDatei;

    // Reads the addresses first, then writes the vendors if asked for, then converts the
    // documents, which look up vendor numbers and short names in the address tables. An unreadable
    // amount or a document that does not balance ends the whole run with an exception.
    void Konvertieren(const QString& lieferantDatei)
    {
        TVtlTextWriter journal(fJournal, true);
        QFile f(fEingabe);
        if (!f.open(QIODevice::ReadOnly))
            throw EInOutError(QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(QDir::toNativeSeparators(fEingabe)));
        const QByteArray xml = XmlVorbereiten(f.readAll(), &fVersatz);
        f.close();
        // The document is freed by the unique_ptr even when a later step throws; the node pointers
        // used below point into it. XML_PARSE_NONET keeps the parser off the network, and the two
        // other flags keep its messages off the console, as they are reported below.
        std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> doc(
            xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
            xmlFreeDoc);
        if (!doc) {
            // The line in the error is moved by fVersatz, so that it fits the user's file and not
            // the text rebuilt by XmlVorbereiten.
            const xmlError* err = xmlGetLastError();
            throw EConvertError(QStringLiteral("%1: keine lesbare XML-Datei (Zeile %2): %3")
                                    .arg(QFileInfo(fEingabe).fileName())
                                    .arg(err ? err->line + fVersatz : 0)
                                    .arg(err && err->message ? QString::fromUtf8(err->message).trimmed() : QString()));
        }
        xmlNodePtr root = xmlDocGetRootElement(doc.get());
        if (!root || xmlStrcmp(root->name, BAD_CAST "Transaction") != 0)
            throw EConvertError(QStringLiteral("%1: das Element Transaction fehlt.").arg(QFileInfo(fEingabe).fileName()));
        // Addresses are keyed by their reference as a normalised whole number. dokument builds its
        // key the same way, so "0012" here and "12" in a document meet. Addresses of any status
        // are taken; the restriction to vendors applies only to the vendor file.
        for (xmlNodePtr a : kinder(root, "Adresse")) {
            const QString ref = QString::number(ganzzahl(a, "Referenz"));
            if (const QString k = attr(a, "Kurzbez"); !k.isEmpty())
                fKurz[ref] = k;
            if (const QString n = attr(a, "Nummer"); !n.isEmpty())
                fNummer[ref] = n;
        }
        if (fE.LieferantDirekt) {
            lieferantenSchreiben(root, lieferantDatei);
            // Set only when the file has been written completely; the caller adds a vendor import
            // only if this name is filled.
            Lieferanten = lieferantDatei;
        }
        int i = 0;
        // The index also advances for documents that write nothing, so the running numbers in the
        // journal can have gaps but follow the order of the export.
        for (xmlNodePtr d : kinder(root, "ArDokument"))
            dokument(d, i++, journal);
        journal.Close();
        // The bank file exists only if some document asked for a line. It is closed here, still
        // under its working name, so that ImportFiles can rename it later.
        if (fBank) {
            fBank->Close();
            fBank.reset();
        }
    }

private:
    // A number of the export; a non-empty one that does not read names its place.
    Currency zahl(xmlNodePtr n, const char* name) const
    {
        // A missing or blank attribute passes as zero, because HogastBetrag accepts empty text.
        // Anything else that is no number stops the run with the element, the attribute and the
        // line in the user's file.
        bool ok = false;
        const QString t = attr(n, name);
        const Currency c = HogastBetrag(t, &ok);
        if (!ok)
            throw EConvertError(QStringLiteral("%1 Zeile %2: %3 %4=\"%5\" ist keine Zahl.")
                                    .arg(QFileInfo(fEingabe).fileName())
                                    .arg(xmlGetLineNo(n) + fVersatz)
                                    .arg(QString::fromUtf8(reinterpret_cast<const char*>(n->name)), QLatin1String(name), t));
        return c;
    }
    // Cuts off decimals without rounding, so 12.70 becomes 12, and a missing attribute gives 0.
    // dokument relies on that 0 to recognise a document without a vendor reference.
    int64_t ganzzahl(xmlNodePtr n, const char* name) const
    {
        const Currency c = zahl(n, name);
        return c.Raw() / Currency::Scale;
    }

    // Writes one line for each address that has the status LIEFERANT, in any case of letters, and
    // a number. The account number is prefix plus number, put together just as dokument does for
    // direct booking, so postings and master data name the same account.
    void lieferantenSchreiben(xmlNodePtr root, const QString& datei)
    {
        TVtlTextWriter w(datei, true);
        TVtlStammLieferantenImpLine l;
        w.WriteLine(l.GetasString());
        for (xmlNodePtr a : kinder(root, "Adresse")) {
            const QString nummer = attr(a, "Nummer");
            if (attr(a, "Status").toUpper() != QLatin1String("LIEFERANT") || nummer.isEmpty())
                continue;
            const QString ktonr = fE.Praefix + nummer;
            // The same line object serves for all vendors. Each field is set on every pass, even
            // if the attribute is missing, because a field set only sometimes would carry the
            // value of the previous vendor over.
            l.Set(QStringLiteral("KTONR"), ktonr);
            l.Set(QStringLiteral("MATCHCODE"), attr(a, "Kurzbez"));
            l.Set(QStringLiteral("NAM1"), attr(a, "Kurzbez"));
            l.Set(QStringLiteral("NAM2"), attr(a, "Status"));
            l.Set(QStringLiteral("NAT_KZ"), attr(a, "Land"));
            l.Set(QStringLiteral("PLZ"), attr(a, "Postleitzahl"));
            l.Set(QStringLiteral("STRA"), attr(a, "Strasse"));
            l.Set(QStringLiteral("ORT"), attr(a, "Ort"));
            l.Set(QStringLiteral("UIDNRNATION"), attr(a, "Land"));
            l.Set(QStringLiteral("UIDNR"), attr(a, "Uid"));
            l.Set(QStringLiteral("UIDLART_Short"), QStringLiteral("E"));
            l.Set(QStringLiteral("ZAHL_ART_Short"), QStringLiteral("E"));
            // With this setting, vendors that already have an account are left out, so that the
            // import does not touch their master data.
            if (fE.LieferantenNurNeuanlage && KontoVorhanden(ktonr))
                continue;
            w.WriteLine(l.GetasString());
        }
        w.Close();
    }

    // A G/L account that carries VAT collective-account entries is a tax account: the export's
    // tax lines are computed here instead.
    bool istSteuerkonto(const QString& nr)
    {
        // The answer is cached per account number, for the same few accounts come up in document
        // after document and each lookup reads the database.
        const auto it = fSteuerkonto.find(nr);
        if (it != fSteuerkonto.end())
            return it->second;
        bool r = false;
        TSachkonto s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyKontonummer(nr);
        s.GetPB()->Curr();
        // An account that is not found leaves the result at false and so counts as an ordinary
        // account; that answer is cached as well.
        if (s.GetPB()->status() == 0)
            r = KonverterSuche::Steuersammelkonto(s.fID);
        fSteuerkonto[nr] = r;
        return r;
    }

    // Brings an account number to the configured length by filling with zeros on the left and
    // cutting from the left: with 4 digits "400" becomes "0400" and "12345" becomes "2345". A
    // length of 0 or less gives an empty account.
    QString sachkonto(const QString& ktnr) const
    {
        const QString voll = QStringLiteral("00000000") + ktnr;
        return fE.SachkontoStellen <= 0 ? QString() : voll.right(fE.SachkontoStellen);
    }

    // Finds the sum of a rate or adds an empty one, so a posting with a rate that UstWerte does
    // not list still works and gets its VAT by calculation. The reference is into a vector: it
    // must not be used after the next call, which may move the elements.
    TUstSumme& ustSumme(Currency satz)
    {
        for (TUstSumme& s : fUst)
            if (s.Prozent == satz)
                return s;
        fUst.push_back({satz, Currency(), Currency()});
        return fUst.back();
    }

    // Turns one document into postings. Example: an invoice of 120.00 has a line with Haben
    // 120.00, an expense line with Soll 100.00 at 20 and a VAT line with Soll 20.00. The first
    // gives the personal account, the VAT line is skipped, and the expense is posted with 120.00
    // gross and 20.00 VAT, so diff ends at 0.
    void dokument(xmlNodePtr d, int i, TVtlTextWriter& journal)
    {
        fUst.clear();
        const Currency rechnungsbetrag = zahl(d, "Rechnungsbetrag");
        // diff starts with the amount the postings must reach and is reduced by each of them; what
        // is left after the last one is the rounding difference. A document with amount 0 is
        // ignored entirely.
        Currency diff = rechnungsbetrag, skonto, skontoProzent;
        if (diff == Currency())
            return;
        const std::vector<xmlNodePtr> ust = kinder(d, "UstWerte");
        // If the discount is taken at payment, the invoice is posted without it. With 98.00
        // invoiced and 2.00 discount the postings must reach 100.00, and the percentage becomes
        // 2.00 * 100 / 100.00 = 2.00.
        if (fE.SkontoBeiBankautomatik) {
            for (xmlNodePtr u : ust)
                skonto += zahl(u, "Skontobetrag");
            diff += skonto;
            // The second condition also prevents a division by zero when amount and discount
            // cancel each other out.
            if (skonto != Currency() && diff != Currency())
                skontoProzent = MulDivRound(skonto, int64_t(100) * Currency::Scale, diff.Raw(), 2);
        }
        const std::vector<xmlNodePtr> saetze = kinder(d, "Buchungssatz");
        const std::vector<xmlNodePtr> er = kinder(d, "ErDokument");
        QString persKonto;
        bool haben = false;
        std::set<size_t> uebersprungen;
        // First pass: finds the line of the personal account and marks the lines that must not
        // become postings. It has to finish before the second pass, which needs the account, its
        // side and the number of lines left.
        for (size_t k = 0; k < saetze.size(); ++k) {
            xmlNodePtr b = saetze[k];
            if (persKonto.isEmpty()) {
                const Currency h = zahl(b, "Haben"), s = zahl(b, "Soll");
                // The personal account's line is the first one that carries the whole invoice
                // amount. Haben 120.00 on an invoice of 120.00 puts the account on the credit
                // side; a credit note of -50.00 with Soll 50.00 puts it on the debit side.
                const bool habenZeile = h != Currency() && h == rechnungsbetrag;
                if (habenZeile || (s != Currency() && -s == rechnungsbetrag)) {
                    uebersprungen.insert(k);
                    // A fixed account from the settings takes precedence over prefix plus exported
                    // number.
                    persKonto = fE.PersKonto.isEmpty() ? fE.Praefix + attr(b, "KtNr") : fE.PersKonto;
                    haben = habenZeile;
                    // Direct booking replaces the account chosen above by that of the vendor
                    // behind the first ErDokument. Without such an element, or with reference 0,
                    // the choice above stands.
                    if (fE.LieferantDirekt && !er.empty()) {
                        const QString ref = QString::number(ganzzahl(er.front(), "LieferantUrsacheAdresse"));
                        if (ref != QLatin1String("0"))
                            persKonto = fE.Praefix + fNummer.value(ref);
                    }
                    continue;
                }
            }
            // VAT lines are recognised by their account or by the start of their description,
            // since VAT is added to the net postings below and would otherwise be counted twice.
            // Discount income is dropped only if the discount is left to the payment.
            const QString bez = attr(b, "Bezeichnung").toUpper();
            if (istSteuerkonto(sachkonto(attr(b, "KtNr"))) || bez.left(9) == QLatin1String("VORSTEUER") || bez.left(12) == QLatin1String("UMSATZSTEUER")
                || (fE.SkontoBeiBankautomatik && bez.left(12) == QLatin1String("SKONTOERTRAG")))
                uebersprungen.insert(k);
        }
        // Number of postings still to come. It reaches 0 on the last one, which triggers the check
        // of the difference and the bank line, so it must count exactly the lines that the second
        // pass does not skip.
        size_t offen = saetze.size() - uebersprungen.size();
        for (xmlNodePtr u : ust) {
            const Currency satz = zahl(u, "Ustsatz");
            TUstSumme& e = ustSumme(satz);
            // The discount is given gross and has to be taken off the net base, so its VAT is
            // removed first: 12.00 at 20 gives 12.00 * 100 / 120 = 10.00.
            const Currency k = MulDivRound(zahl(u, "Skontobetrag"), int64_t(100) * Currency::Scale, int64_t(100) * Currency::Scale + satz.Raw(), 2);
            e.Basis = zahl(u, "Bemessung") - k;
            e.Mwst = mwstVon(e.Basis, satz);
        }
        const QDate belegdatum = HogastDatum(attr(d, "Belegdatum"));
        const QDate faellig = HogastDatum(attr(d, "Faelligkeitsdatum"));
        const QString belegnummer = attr(d, "Belegnummer");
        // Stays true as long as every posting was 0.00. This decides whether a document that does
        // not balance is only left out with a warning or stops the import.
        bool nurNull = true;
        std::vector<TVtlBewImportLine> zeilen;
        QString buchungstext;
        for (size_t k = 0; k < saetze.size(); ++k) {
            if (uebersprungen.count(k))
                continue;
            xmlNodePtr b = saetze[k];
            TVtlBewImportLine l;
            // All postings of a document carry the same number, which holds them together as a
            // group.
            l.SetInt(QStringLiteral("Lfnd_Nr"), i + 1);
            l.SetDatum(QStringLiteral("Belegdatum"), TDateTime::FromDate(oderLeer(belegdatum)));
            l.Set(QStringLiteral("Belegart"), fE.Belegart);
            l.Set(QStringLiteral("Belegnummer"), belegnummer);
            if (!fE.Belegarchiv.isEmpty())
                l.Set(QStringLiteral("Beleg_ID"), fE.Belegarchiv + belegnummer);
            l.SetInt(QStringLiteral("Nettotage"), int64_t(oderLeer(belegdatum).daysTo(oderLeer(faellig))));
            l.Set(QStringLiteral("Kostenstelle"), attr(b, "Kostenstelle"));
            const QString g = sachkonto(attr(b, "KtNr"));
            const Currency soll = zahl(b, "Soll"), habenBetrag = zahl(b, "Haben");
            Currency brutto;
            // The G/L account takes the side opposite the personal account. An amount exported on
            // the other side is posted with its sign reversed: with the personal account in debit,
            // a line with Soll 30.00 becomes -30.00 in credit.
            if (!haben) {
                l.Set(QStringLiteral("Soll_Konto"), persKonto);
                l.Set(QStringLiteral("Haben_Konto"), g);
                brutto = habenBetrag != Currency() ? habenBetrag : -soll;
            } else {
                l.Set(QStringLiteral("Soll_Konto"), g);
                l.Set(QStringLiteral("Haben_Konto"), persKonto);
                brutto = soll != Currency() ? soll : -habenBetrag;
            }
            const Currency satz = zahl(b, "Ustsatz");
            l.SetMwstProzent(satz);
            Currency mwst;
            if (satz != Currency()) {
                // Until the VAT is added below, brutto holds the net amount, and it has to be
                // compared with and taken off the net base in that state.
                TUstSumme& e = ustSumme(satz);
                // The posting that uses up the base gets the remaining VAT instead of its own.
                // Base 100.00 at 20 has 20.00 VAT; for 33.33, 33.33 and 33.34 the first two get
                // 6.67 each and the last 6.66, although calculated alone it would get 6.67.
                mwst = brutto == e.Basis ? e.Mwst : mwstVon(brutto, satz);
                e.Mwst -= mwst;
                e.Basis -= brutto;
                brutto += mwst;
            }
            if (!er.empty()) {
                // The text starts with the short name of the vendor behind the document. It is
                // built anew for each posting from the same element, and the value of the last
                // posting is passed on to the bank line.
                buchungstext = fKurz.value(QString::number(ganzzahl(er.front(), "LieferantUrsacheAdresse")));
                if (fE.UrsprungInfo)
                    buchungstext += u' ' + datumText(HogastDatum(attr(er.front(), "Belegdatum"))) + u' ' + attr(er.front(), "Belegnummer") + u' '
                                    + attr(er.front(), "Bezugsnummer");
                l.Set(QStringLiteral("Buchungstext"), buchungstext);
            }
            if (brutto != Currency())
                nurNull = false;
            --offen;
            // The sign follows the side: with the personal account in credit the postings are
            // taken off the invoice amount, in debit they are added to an amount that is negative.
            // In both cases a balanced document ends at 0.
            if (!haben)
                diff += brutto;
            else
                diff -= brutto;
            // With discount at payment the terms are fixed at 15 days with discount and 30 days
            // net, which replaces the net days worked out above from the due date.
            if (fE.SkontoBeiBankautomatik) {
                l.SetBetrag(QStringLiteral("Skontoprozent_1"), skontoProzent);
                l.SetInt(QStringLiteral("Skontotage_1"), 15);
                l.SetInt(QStringLiteral("Nettotage"), 30);
            }
            if (offen == 0) {
                // The difference is known only after the last posting. Up to 500 raw units in
                // either direction are absorbed, the limit itself included; if the last posting
                // has no VAT rate, any difference is reported, however small.
                const bool melden = diff > Currency::FromRaw(500) || diff < Currency::FromRaw(-500) || (diff != Currency() && satz == Currency());
                if (melden) {
                    const QString r = fE.Belegart + u' ' + belegnummer + u' ' + datumText(belegdatum) + QStringLiteral(" Diff: ")
                                      + RoundExtC(diff, 4).ToString().replace(u'.', NumberDecimalSeparator()) + QStringLiteral("\r\n");
                    // Real amounts that do not add up mean the file cannot be relied on, so the
                    // exception ends the run for all documents, not just this one.
                    if (!nurNull)
                        throw EConvertError(QStringLiteral("Import abgebrochen: ") + r
                                            + QStringLiteral("Import aufgrund eines fehlerhaften Satzaufbaus nicht möglich. Bitte korrigieren Sie die Import-Datei!"));
                    // Only zero postings: the user is told and the document is left out, while the
                    // run goes on with the next one. As nothing has been written to the journal or
                    // the bank file for it yet, returning here leaves no trace of it.
                    UiServices().MessageDlg(QStringLiteral("Import Warnung: ") + r
                                                + QStringLiteral("Wird nicht Importiert, weil nur Buchungszeilen mit Betrag 0,00 übergeben wurden!"),
                                            mtWarning, MsgBtn(mbOK), 0);
                    return;
                }
                // The last posting takes the difference. In credit, 120.00 expected and 119.99
                // posted leaves 0.01, which raises gross and VAT by 0.01 each, so the net amount
                // stays as exported. In debit diff has the opposite meaning, hence the minus. VAT
                // of 0 is left at 0.
                if (haben) {
                    brutto += diff;
                    if (mwst != Currency())
                        mwst += diff;
                } else {
                    brutto -= diff;
                    if (mwst != Currency())
                        mwst -= diff;
                }
                // Stands in the branch of the last posting and after the check, so a document
                // gives at most one bank line, and one that was rejected gives none.
                if (!nurNull && !fE.Hausbank.isEmpty())
                    bankZeile(rechnungsbetrag, skonto, persKonto, belegdatum, belegnummer, buchungstext);
            }
            l.SetBetrag(QStringLiteral("Mwst"), mwst);
            l.SetBetrag(QStringLiteral("Brutto"), brutto);
            // Tested only after the difference was absorbed; postings of 0.00 are dropped but were
            // counted in offen all the same.
            if (brutto != Currency())
                zeilen.push_back(l);
        }
        // A document is written whole or not at all.
        for (const TVtlBewImportLine& l : zeilen)
            journal.WriteLine(l.GetasString());
    }

    // Adds the payment line of one document to the bank file. The amount is negated, so an invoice
    // of 120.00 is written as -120 with two decimals.
    void bankZeile(Currency betrag, Currency skonto, const QString& persKonto, const QDate& belegdatum, const QString& belegnummer,
                   const QString& buchungstext)
    {
        // The house bank is looked up and the file opened with the first line needed, so a run
        // without payments creates no file. The bank data read here then serve for all later
        // lines.
        if (!fBank) {
            bool ok = false;
            const int code = fE.Hausbank.trimmed().toInt(&ok);
            if (!ok)
                throw EConvertError(QStringLiteral("\"%1\" ist kein gültiger ganzzahliger Wert.").arg(fE.Hausbank));
            THausbank hb;
            hb.GetPB()->SetStatusFilter({4, 9});
            hb.SetKeyCode(code);
            hb.GetPB()->Curr();
            if (hb.GetPB()->status() != 0)
                throw EConvertError(QStringLiteral("Die Hausbank %1 existiert nicht.").arg(code));
            fBankkonto = hb.LBankkonto().trimmed();
            // If the bank record cannot be read, fBlz stays empty and the line is written without
            // it.
            TBank bank;
            if (LiesID(bank, hb.fBank_ID))
                fBlz = bank.LBlz().trimmed();
            const QString pfad = hb.LZahlungseingPfad().trimmed();
            QString ordner = pfad.isEmpty() ? EBankingOrdner::ImportMandant() : EBankingOrdner::VollerPfad(pfad);
            if (!ordner.endsWith(u'/'))
                ordner += u'/';
            ordner += QStringLiteral("TEXT/");
            QDir().mkpath(ordner);
            // The file is named after the export and the date of the first document that gives a
            // bank line; later documents with other dates go into the same file.
            BankDatei = ordner + QFileInfo(fEingabe).completeBaseName() + u'_' + oderLeer(belegdatum).toString(QStringLiteral("yyyy_MM_dd")) + QStringLiteral(".csv");
            // Both names are set before the file is opened, so the caller knows the working name
            // even if a later document throws. The suffix keeps the file apart from finished .csv
            // files until the journal has been imported.
            BankDateiTemp = BankDatei + QStringLiteral(".tmp");
            fBank = std::make_unique<TVtlTextWriter>(BankDateiTemp, true);
            fBank->WriteLine(QStringLiteral("Adresse;BankKtonr;Betrag;"));
            // This date goes into the last field of every bank line, whereas the document's own
            // date appears only in the text.
            fLaufDatum = oderLeer(belegdatum);
        }
        QString text = persKonto + u' ' + datumText(belegdatum) + u' ' + belegnummer + u' ' + buchungstext;
        if (fE.SkontoBeiBankautomatik)
            text += QStringLiteral(" Skonto: ") + zweiStellen(skonto);
        // The position of each field is its meaning, so the empty entries must stay as
        // placeholders. datumText with an invalid date deliberately yields the empty date
        // 01.01.0001 here.
        const QStringList f {QString(), QString(), zweiStellen(-betrag), QString(), fBankkonto, fBlz, belegnummer, datumText(QDate()),
                             QStringLiteral("U"), u'"' + text + u'"', QStringLiteral("EUR"), fLaufDatum.toString(QStringLiteral("yyyyMMdd"))};
        fBank->WriteLine(f.join(u';'));
    }

    const THogastEinstellungen& fE;
    QString fEingabe, fJournal;
    int fVersatz = 0;
    // Short name and number of each address, keyed by the normalised reference. Empty values are
    // not stored, and a reference that is not found gives an empty string.
    QHash<QString, QString> fKurz, fNummer;
    std::map<QString, bool> fSteuerkonto;
    std::vector<TUstSumme> fUst;
    std::unique_ptr<TVtlTextWriter> fBank;
    QString fBankkonto, fBlz;
    QDate fLaufDatum;
};

// "HoGast Import": the settings of a folder of exports.
class TfmVtlImportConverterConfigHogast : public TfmVtlImportConverterConfigBase {
public:
    // Builds the whole dialog in code and links the fields; the values come only with Load. The
    // rules it keeps are that fixed account and prefix exclude each other and that direct booking
    // of vendors excludes a fixed account.
    explicit TfmVtlImportConverterConfigHogast(QWidget* owner) : TfmVtlImportConverterConfigBase(owner)
    {
        setObjectName(QStringLiteral("fmVtlImportConverterConfigHogast"));
        setWindowTitle(QStringLiteral("HoGast Import"));
        auto* haupt = new QVBoxLayout(this);
        auto* f = new QFormLayout;
        haupt->addLayout(f);
        // Adds a row of code field and read-only description. It captures the layout pointer f by
        // reference, so the row goes into whatever layout f points to at the time of the call.
        const auto mitBez = [&](TMkSpeedEdit*& ed, QLineEdit*& bez, const char* name, const char* titel) {
            auto* zeile = new QWidget(this);
            auto* hl = new QHBoxLayout(zeile);
            hl->setContentsMargins(0, 0, 0, 0);
            ed = new TMkSpeedEdit(zeile);
            ed->setObjectName(QString::fromLatin1(name));
            ed->setMaximumWidth(110);
            SetFilterUpperCase(ed, true);
            bez = new QLineEdit(zeile);
            bez->setObjectName(QString::fromLatin1(name) + QStringLiteral("Bez"));
            bez->setReadOnly(true);
            bez->setFocusPolicy(Qt::NoFocus);
            hl->addWidget(ed);
            hl->addWidget(bez, 1);
            auto* l = new QLabel(QString::fromUtf8(titel), this);
            l->setBuddy(ed);
            f->addRow(l, zeile);
        };
        mitBez(edBelegart, edBelegartBez, "edBelegart", "Belegart:");
        edBelegart->onGetRecClass = [](QObject*, TRecordClass& cls) { cls = TBelegart::StaticClass(); };
        edBelegart->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TFormClass::Of<TfmBelegartB>(); };
        edBelegart->onGetKey = [this](QObject*, int8_t& k, TKeyBuffer& key) { TBaseBelegart::MakeKeyMatchcode(k, key, edBelegart->text().trimmed()); };
        // The first function gives the text for the field itself, the second the description
        // beside it. The static casts rely on the record class set in onGetRecClass above.
        verweisZeigen(edBelegart, edBelegartBez, [](TRecord* r) { return static_cast<TBaseBelegart*>(r)->LBezeichnung().trimmed(); },
                      [](TRecord* r) { return static_cast<TBaseBelegart*>(r)->LBeschreibung().trimmed(); });
        {
            auto* zeile = new QWidget(this);
            auto* hl = new QHBoxLayout(zeile);
            hl->setContentsMargins(0, 0, 0, 0);
            edKontenrahmen = new QLineEdit(zeile);
            edKontenrahmen->setObjectName(QStringLiteral("edKontenrahmen"));
            edKontenrahmen->setMaximumWidth(40);
            edKontenrahmen->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}")), edKontenrahmen));
            hl->addWidget(edKontenrahmen);
            hl->addWidget(new QLabel(QStringLiteral("-stellig"), zeile), 1);
            auto* l = new QLabel(QStringLiteral("Sachkonten:"), this);
            l->setBuddy(edKontenrahmen);
            f->addRow(l, zeile);
        }
        mitBez(edPersKonto, edPersKontoBez, "edPersKonto", "Pers-Konto:");
        edPersKonto->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edPersKonto));
        f->addRow(QString(), new QLabel(QStringLiteral("oder"), this));
        edPraefix = new QLineEdit(this);
        edPraefix->setObjectName(QStringLiteral("edPraefix"));
        SetFilterUpperCase(edPraefix, true);
        f->addRow(QStringLiteral("Präfix Pers-Konto:"), edPraefix);
        const auto haken = [&](QCheckBox*& c, const char* name, const char* text) {
            c = new QCheckBox(QString::fromUtf8(text), this);
            c->setObjectName(QString::fromLatin1(name));
            haupt->addWidget(c);
        };
        haken(cbUrsprungBelegnummer, "cbUrsprungBelegnummer", "Ursprüngliche Rechnungsnummer und -datum im Buchungstext");
        haken(cbLieferantenDirekt, "cbLieferantenDirekt", "Ursprünglichen Lieferanten direkt bebuchen (+ Stammdatenimport)");
        haken(cbLieferantNurNeuanlage, "cbLieferantNurNeuanlage", "Lieferanten Stammdatenimport: nur Neuanlage");
        haken(cbSkontoBeiBankautomatik, "cbSkontoBeiBankautomatik", "Skonto bei Rechnungsausgleich");
        auto* f2 = new QFormLayout;
        haupt->addLayout(f2);
        // From here on f is the second form layout. As mitBez holds f by reference, the house bank
        // row lands below the check boxes instead of in the upper block.
        std::swap(f, f2);
        mitBez(edHausbank, edHausbankBez, "edHausbank", "Bankautomatik mit:");
        edHausbank->onGetRecClass = [](QObject*, TRecordClass& cls) { cls = THausbank::StaticClass(); };
        edHausbank->onGetBrowseClass = [](QObject*, TFormClass& cls) { cls = TFormClass::Of<TfmHausbankB>(); };
        edHausbank->onGetKey = [this](QObject*, int8_t& k, TKeyBuffer& key) { TBaseHausbank::MakeKeyCode(k, key, edHausbank->text().trimmed().toInt()); };
        // The field shows the numeric code of the house bank, which is the value that bankZeile
        // later converts back from the setting and searches for.
        verweisZeigen(edHausbank, edHausbankBez, [](TRecord* r) { return QString::number(static_cast<TBaseHausbank*>(r)->fCode); },
                      [](TRecord* r) {
                          TBaseBank* bank = static_cast<THausbank*>(r)->LBank();
                          return bank ? bank->LBezeichnung_1().trimmed() : QString();
                      });
        edBelegarchiv = new QLineEdit(this);
        edBelegarchiv->setObjectName(QStringLiteral("edBelegarchiv"));
        SetFilterUpperCase(edBelegarchiv, true);
        f->addRow(QStringLiteral("Belegarchiv:"), edBelegarchiv);
        auto* knoepfe = new QWidget(this);
        knoepfe->setMinimumHeight(32);
        haupt->addWidget(knoepfe);
        nbOk = new QPushButton(QStringLiteral("&OK"), knoepfe);
        nbOk->setObjectName(QStringLiteral("nbOk"));
        nbCancel = new QPushButton(QStringLiteral("Abbrechen"), knoepfe);
        nbCancel->setObjectName(QStringLiteral("nbCancel"));
        auto* kl = new QHBoxLayout(knoepfe);
        kl->setContentsMargins(0, 0, 0, 0);
        kl->addStretch();
        kl->addWidget(nbOk);
        kl->addWidget(nbCancel);
        ConnectGuarded(nbOk, &QPushButton::clicked, [this] { nbOkClick(); });
        ConnectGuarded(nbCancel, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });

        FKonto = new TKontoselector(this);
        FKonto->SetModus(kmLieferantenkonto);
        FKonto->SetedKonto(edPersKonto);
        FKonto->SetedKontoBez(edPersKontoBez);
        // A chosen account clears the prefix. Clearing by program does not emit textEdited, so the
        // handler of the prefix below does not run and the two fields cannot clear each other in
        // turn.
        FKonto->onKontoChanged = [this](TKontoselector*) {
            if (!edPersKonto->text().trimmed().isEmpty())
                edPraefix->clear();
            freigeben();
        };
        for (QCheckBox* c : {cbLieferantenDirekt, cbSkontoBeiBankautomatik, cbLieferantNurNeuanlage})
            ConnectGuarded(c, &QCheckBox::clicked, [this] {
                // With direct booking the account comes from each document's vendor, so a fixed
                // account is emptied as well as locked. clicked reacts only to the user, not to
                // setChecked in Load.
                if (cbLieferantenDirekt->isChecked())
                    kontoLeeren();
                freigeben();
            });
        ConnectGuarded(edPraefix, &QLineEdit::textEdited, [this] {
            if (!edPraefix->text().isEmpty())
                kontoLeeren();
            freigeben();
        });
    }

    // The settings lie beside the export, so all exports of a folder share them. ConvertFiles
    // builds the same path on its own; the file name must stay the same in both places.
    QString KonfigDatei() const override { return QFileInfo(fDatei).absoluteDir().filePath(QStringLiteral("VeltaraImport.cfg")); }

    void Load() override
    {
        const THogastEinstellungen e = THogastEinstellungen::Lesen(KonfigDatei());
        edBelegart->setText(e.Belegart);
        // The record has to be fetched for the text just set before zeigen asks the field for it,
        // otherwise the description would not fit the code.
        edBelegart->UpdateRecordWoB();
        zeigen(edBelegart);
        edHausbank->setText(e.Hausbank);
        edHausbank->UpdateRecordWoB();
        zeigen(edHausbank);
        edKontenrahmen->setText(QString::number(e.SachkontoStellen));
        // A stored account that is no vendor account any more loads empty.
        TKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKtonr(e.PersKonto);
        k.GetPB()->Curr();
        const bool da = !e.PersKonto.isEmpty() && k.GetPB()->status() == 0 && FKonto->Passt(&k);
        FKonto->SetKonto(da ? &k : nullptr);
        // Filled after SetKonto, because a reported change of account clears the prefix through
        // onKontoChanged.
        edPraefix->setText(e.Praefix);
        cbLieferantenDirekt->setChecked(e.LieferantDirekt);
        cbSkontoBeiBankautomatik->setChecked(e.SkontoBeiBankautomatik);
        cbUrsprungBelegnummer->setChecked(e.UrsprungInfo);
        edBelegarchiv->setText(e.Belegarchiv);
        cbLieferantNurNeuanlage->setChecked(e.LieferantenNurNeuanlage);
        freigeben();
    }

    // Takes over the fields as they stand and writes all settings at once. The codes are trimmed,
    // while prefix and archive keep their blanks, as both are put in front of other text
    // unchanged.
    void Save() override
    {
        THogastEinstellungen e;
        e.Belegart = edBelegart->text().trimmed();
        e.Hausbank = edHausbank->text().trimmed();
        e.SachkontoStellen = edKontenrahmen->text().toInt();
        e.PersKonto = edPersKonto->text().trimmed();
        e.Praefix = edPraefix->text();
        e.LieferantDirekt = cbLieferantenDirekt->isChecked();
        e.SkontoBeiBankautomatik = cbSkontoBeiBankautomatik->isChecked();
        e.UrsprungInfo = cbUrsprungBelegnummer->isChecked();
        e.Belegarchiv = edBelegarchiv->text();
        e.LieferantenNurNeuanlage = cbLieferantNurNeuanlage->isChecked();
        e.Schreiben(KonfigDatei());
    }

    TMkSpeedEdit *edBelegart = nullptr, *edPersKonto = nullptr, *edHausbank = nullptr;
    QLineEdit *edBelegartBez = nullptr, *edKontenrahmen = nullptr, *edPersKontoBez = nullptr, *edPraefix = nullptr, *edHausbankBez = nullptr,
              *edBelegarchiv = nullptr;
    QCheckBox *cbUrsprungBelegnummer = nullptr, *cbLieferantenDirekt = nullptr, *cbLieferantNurNeuanlage = nullptr,
              *cbSkontoBeiBankautomatik = nullptr;
    TKontoselector* FKonto = nullptr;

private:
    using TText = std::function<QString(TRecord*)>;

    // A look-up field shows what it found as its code, with the description beside it; the
    // browse opens from its button or F4, a typed text is looked up on leaving.
    void verweisZeigen(TMkSpeedEdit* ed, QLineEdit* bez, TText code, TText name)
    {
        // Registers the field for zeigen, which looks it up with at() and would throw for a field
        // that was not registered here.
        fTexte[ed] = {bez, std::move(code), std::move(name)};
        ed->onSelect = TNotifyEvent(this, this, [this, ed](QObject*) {
            Application().Guard(this, [this, ed] {
                ed->SelectRecord(srSelectCombo);
                zeigen(ed);
            });
        });
        ed->OnExit = TNotifyEvent(this, this, [this, ed](QObject*) {
            Application().Guard(this, [this, ed] {
                ed->UpdateRecord(srSelectCombo);
                zeigen(ed);
            });
        });
    }

    void zeigen(TMkSpeedEdit* ed)
    {
        const auto& [bez, code, name] = fTexte.at(ed);
        // An emptied field must not show the record found earlier, so its record is not even asked
        // for. If nothing was found, the typed text stays and only the description is cleared.
        TRecord* r = ed->text().trimmed().isEmpty() ? nullptr : ed->SelectedRecord();
        if (r)
            ed->setText(code(r));
        bez->setText(r ? name(r) : QString());
    }

    void kontoLeeren() { FKonto->SetKonto(nullptr); }

    // Only the account field depends on a setting. Load calls this too, because setChecked does
    // not trigger the click handlers.
    void freigeben() { edPersKonto->setEnabled(!cbLieferantenDirekt->isChecked()); }

    struct TVerweis {
        QLineEdit* bez;
        TText code, name;
    };
    std::map<TMkSpeedEdit*, TVerweis> fTexte;
};

// Ties the run to the import framework in two stages: ConvertFiles writes the files and queues
// their imports, ImportFiles carries them out and then releases the bank file. Between the two,
// fBankTemp holds the file that is still waiting.
class TVtlImportConverter_HoGast : public TVtlImportConverter_VELTARA_BASE {
public:
    ~TVtlImportConverter_HoGast() override
    {
        // A bank file whose import did not go through is never left for the bank automation.
        if (!fBankTemp.isEmpty())
            QFile::remove(fBankTemp);
    }

    QString GetFriendlyName() const override { return QStringLiteral("HoGast XML-Import"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }
    void InitImportFileConfigs() override
    {
        SlotAnhaengen("Bewegungsdaten-Datei:", "XML-Datei|*.XML");
        GetVtlImportFileConfigList().back().SetFileMustExist(false);
    }
    TVtlConfigFormFactory GetConfigFormClass() const override
    {
        return [](QWidget* owner) -> std::unique_ptr<TfmVtlImportConverterConfigBase> { return std::make_unique<TfmVtlImportConverterConfigHogast>(owner); };
    }

    void ConvertFiles() override
    {
        const QString ein = GetInputFileName(0);
        if (ein.isEmpty())
            return;
        const QString journal = GetTmpOutputDir() + QStringLiteral("Journal.txt");
        const QString cfg = QFileInfo(ein).absoluteDir().filePath(QStringLiteral("VeltaraImport.cfg"));
        if (!QFileInfo::exists(cfg)) {
            // An empty journal is written before the error is raised, so the output file exists in
            // this case too.
            TVtlTextWriter leer(journal, true);
            leer.Close();
            throw EConvertError(QStringLiteral("Konfigurationsdatei Fehlt: ") + QDir::toNativeSeparators(cfg)
                                + QStringLiteral("\r\nBitte zuerst die Konfiguration durchführen!"));
        }
        // Declared before the run object, which refers to it, and so destroyed after it.
        const THogastEinstellungen e = THogastEinstellungen::Lesen(cfg);
        THogastLauf lauf(e, ein, journal);
        try {
            lauf.Konvertieren(GetTmpOutputDir() + QStringLiteral("Lieferant.txt"));
        } catch (...) {
            if (!lauf.BankDateiTemp.isEmpty())
                QFile::remove(lauf.BankDateiTemp);
            throw;
        }
        // Set only when the run went through. From here on this object is responsible for the
        // working file: ImportFiles renames or removes it, and failing that the destructor removes
        // it.
        fBankTemp = lauf.BankDateiTemp;
        fBank = lauf.BankDatei;
        // The vendors are queued ahead of the journal, since its postings can name accounts that
        // come from the vendor file.
        if (!lauf.Lieferanten.isEmpty())
            ImporterAnhaengen(QStringLiteral("VTL_LIEFERANT"), lauf.Lieferanten);
        ImporterAnhaengen(QStringLiteral("VTL_BEW"), journal, GetDeleteFiles() ? ein : QString());
    }

    // The bank automation gets its file only once the journal went through: a payment must
    // never be posted for an invoice that was not booked.
    void ImportFiles() override
    {
        // If this throws, fBankTemp is still set and the destructor removes the working file, so
        // no payment file remains.
        TVtlImportConverter_VELTARA_BASE::ImportFiles();
        if (fBankTemp.isEmpty())
            return;
        // A single import that was not successful is enough to withhold the bank file, even if it
        // was the one for the vendors.
        bool ok = true;
        for (const std::unique_ptr<IVtlImport>& i : GetVtlImportList())
            ok = ok && i->Erfolgreich();
        if (!ok) {
            QFile::remove(fBankTemp);
            VtlImportConverter::Melden(7, QStringLiteral("Die Datei der Bankautomatik %1 wurde nicht geschrieben, weil der Import nicht vollständig war.")
                          .arg(QDir::toNativeSeparators(fBank)));
        } else {
            // QFile::rename does not overwrite, so a file left by an earlier run of the same
            // export has to go first. If renaming fails, the exception leaves fBankTemp set and
            // the destructor clears the working file away.
            QFile::remove(fBank);
            if (!QFile::rename(fBankTemp, fBank))
                throw EInOutError(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(QDir::toNativeSeparators(fBank)));
            VtlImportConverter::Melden(6, QStringLiteral("Bankautomatik: %1").arg(QDir::toNativeSeparators(fBank)));
        }
        // Marks the bank file as dealt with: a second call of ImportFiles stops at the check
        // above, and the destructor has nothing left to remove.
        fBankTemp.clear();
    }

private:
    QString fBankTemp, fBank;
};

} // namespace

} // namespace hogast

namespace Konverter {
// Makes the converter known under the same text that GetFriendlyName returns. The factory creates
// a new object on each call, so no bank file name is carried from one import to another.
void HogastRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("HoGast XML-Import"), [] { return std::make_unique<hogast::TVtlImportConverter_HoGast>(); });
}
} // namespace Konverter
