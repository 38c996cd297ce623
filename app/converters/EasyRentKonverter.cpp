// "EasyRent Schnittstelle XML": the cash-desk journals of the rental system. Every XML file of
// the chosen file's folder that was not imported before goes into one journal in the import
// folder's "EasyRent" folder; revenue entries and payment types become postings, mapped through
// "EasyRentImport.cfg" there (every mapping per cash desk and by wildcard). A file is listed in
// "already.txt" only once its import went through, so a failed run converts it again.

#include "app/converters/EasyRentKonverter.h"

#include "app/converters/CsvFelder.h"
#include "app/converters/JournalKonverter.h"
#include "app/converters/Konverter.h"
#include "app/converters/Kostenzeilen.h"
#include "app/converters/XmlEingabe.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/IniFiles.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSet>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <set>

namespace easyrent {

namespace {

const QString standard = QStringLiteral("Default");
// Stands for "no mapping". In a cash desk's own section it sends the look-up on to the general
// section; as the default of a look-up it lets the caller tell that nothing was found.
const QString sterne = QStringLiteral("**");

using namespace xmleingabe;

// The text of a child element the record must have.
QString pflicht(xmlNodePtr n, const char* name)
{
    // Only a missing element raises. An empty one passes as an empty text, and it is left to the
    // amount and date readers to refuse it.
    xmlNodePtr c = Kind(n, name);
    if (!c)
        throw EConvertError(QStringLiteral("Zeile %1: <%2> ohne <%3>").arg(xmlGetLineNo(n)).arg(Name(n), QLatin1String(name)));
    return Text(c).trimmed();
}

} // namespace

TEasyRentEinstellungen::TEasyRentEinstellungen(const QString& datei)
{
    // Without the file fIni stays null, and both look-ups then answer with the caller's default.
    if (QFileInfo::exists(datei))
        fIni = std::make_unique<TIniFile>(datei, TIniFile::TLesen::Einmal);
}

// Defined here because the header only forward-declares TIniFile, and unique_ptr needs the
// complete type to delete it.
TEasyRentEinstellungen::~TEasyRentEinstellungen() = default;

QString TEasyRentEinstellungen::Direkt(const QString& key, const QString& def) const { return fIni ? fIni->ReadString(standard, key, def) : def; }

QString TEasyRentEinstellungen::Lesen(const QString& s, const QString& k, const QString& d, const QString& kasse) const
{
    if (!fIni)
        return d;
    // Section names carry the desk without blanks: desk "Kasse 1" and section Bankkonto look in
    // "Bankkonto_Kasse1".
    const QString c = QString(kasse).remove(u' ');
    const QString eigeneWild = s + u'_' + c + QStringLiteral("_wildcards");
    // A desk's own wildcard section replaces the general one and does not add to it, so general
    // wildcards no longer apply to that desk.
    const QString wild = fIni->SectionExists(eigeneWild) ? eigeneWild : s + QStringLiteral("_wildcards");
    const QString eigene = s + u'_' + c;
    const QString exakt = fIni->ValueExists(eigene, k) && fIni->ReadString(eigene, k, QString()) != sterne ? eigene : s;
    QStringList namen;
    fIni->ReadSection(wild, namen);
    const QString gross = k.toUpper();
    // The order of the entries in the file decides, not the length of the match. For the key "Ski
    // Kinder" with the entries SKI=4000 and KINDER=4010 in this order, the result is 4000.
    for (const QString& n : namen)
        if (!n.isEmpty() && gross.contains(n.toUpper())) {
            const QString v = fIni->ReadString(wild, n, QString());
            if (!v.isEmpty())
                return v;
            // A first match with an empty value ends the wildcard search; later entries are not
            // tried, and the exact look-up below answers. An empty wildcard can so exempt a group
            // of names from a broader one after it.
            break;
        }
    return fIni->ReadString(exakt, k, d);
}

Currency EasyRentBetrag(const QString& t)
{
    // Every amount the record names must be there.
    if (t.trimmed().isEmpty())
        throw EConvertError(QStringLiteral("\"%1\" ist kein gültiger Betrag").arg(t));
    return ParseKommaOderPunkt(t);
}

TDateTime EasyRentDatum(const QString& t)
{
    // The separators are not looked at, so "2024-03-15T10:20" and "2024/03/15" both give 15 March
    // 2024. A text that is too short leaves a part empty, which fails as a number and raises
    // below.
    bool ok[3] = {};
    const int j = t.mid(0, 4).toInt(&ok[0]), m = t.mid(5, 2).toInt(&ok[1]), d = t.mid(8, 2).toInt(&ok[2]);
    TDateTime r;
    if (!ok[0] || !ok[1] || !ok[2] || !TDateTime::TryEncodeDate(j, m, d, r))
        throw EConvertError(QStringLiteral("\"%1\" ist kein gültiges Datum").arg(t));
    return r;
}

QString EasyRentSatz(Currency satz)
{
    // Rounded to a whole number, a half to the even neighbour.
    const int64_t raw = satz.Raw(), s = Currency::Scale;
    // Currency is a scaled integer, so this splits it without floating point. Division truncates
    // towards zero; for a negative rate the correction below makes the remainder positive and the
    // whole part the next lower number.
    int64_t ganz = raw / s, rest = raw % s;
    if (rest < 0) {
        rest += s;
        --ganz;
    }
    // Rates of 7.7, 2.5 and 3.5 give "8", "2" and "4". The keys in the cfg file must use these
    // rounded numbers.
    if (rest * 2 > s || (rest * 2 == s && (ganz % 2 != 0)))
        ++ganz;
    return QString::number(ganz);
}

// Keeps references to the settings and the writer, so both must outlive the run.
TEasyRentLauf::TEasyRentLauf(const TEasyRentEinstellungen& e, TVtlTextWriter& w) : fE(e), fW(w)
{
    bool ok = false;
    const int start = e.Direkt(QStringLiteral("Belegnummer"), QStringLiteral("1")).trimmed().toInt(&ok);
    // One below the configured start, because satz counts up before it uses the number: with
    // Belegnummer=100 the first posting gets 100. A value that is no number counts as 1.
    fN = (ok ? start : 1) - 1;
    fRevert = e.Direkt(QStringLiteral("Revert"), QStringLiteral("N")).trimmed().toUpper() == QLatin1String("J");
}

void TEasyRentLauf::Datei(const QString& datei)
{
    // The nodes below belong to this document, so it has to stay alive until the last record is
    // posted.
    const TXmlDok doc = Lesen(datei);
    const std::vector<xmlNodePtr> saetze = Elemente(Wurzel(doc));
    const int n = int(saetze.size());
    // Revert turns round the records within one file; the order of the files is not affected.
    for (int r = 0; r < n; ++r)
        satz(saetze[size_t(fRevert ? n - 1 - r : r)]);
}

// Turns one cash-desk record into postings, entry by entry. Revenue entries credit a revenue
// account against the desk's bank account, payments debit the payment account against it, so the
// bank account links the two sides.
void TEasyRentLauf::satz(xmlNodePtr s)
{
    const QString kasse = pflicht(s, "er_cashdeskid");
    // Binds the look-up to this record's cash desk, so that every mapping below can be overridden
    // for that desk.
    const auto lies = [&](const QString& abschnitt, const QString& k, const QString& d) { return fE.Lesen(abschnitt, k, d, kasse); };
    const TDateTime datum = EasyRentDatum(pflicht(s, "dateto"));
    const QString journalnummer = pflicht(s, "journalnumber"), waehrung = pflicht(s, "currency");
    const bool proTag = lies(standard, QStringLiteral("BelegnummerProTag"), QStringLiteral("N")).toUpper() == QLatin1String("J");
    const bool ausXml = lies(standard, QStringLiteral("BelegnummerAusXML"), QStringLiteral("N")).toUpper() == QLatin1String("J");
    const bool summe = lies(standard, QStringLiteral("Sum"), QStringLiteral("N")).toUpper() == QLatin1String("J");
    const QString belegart = lies(standard, QStringLiteral("Belegart"), QStringLiteral("KA"));
    const QString umbZahlart = lies(standard, QStringLiteral("BarUMB_PaymentType"), sterne);
    // An unmapped desk shows up in the journal as "er_cashdeskid_" and its number in place of an
    // account.
    const QString bankkonto = lies(QStringLiteral("Bankkonto"), kasse, QStringLiteral("er_cashdeskid_") + kasse);
    const std::vector<xmlNodePtr> eintraege = Elemente(s);
    // Entries already dealt with. A payment that was added to an earlier one is in here and must
    // not be posted a second time.
    std::set<xmlNodePtr> erledigt;
    for (xmlNodePtr e : eintraege) {
        if (!erledigt.insert(e).second)
            continue;
        const bool erloes = xmlStrcmp(e->name, BAD_CAST "er_account") == 0;
        if (!erloes && xmlStrcmp(e->name, BAD_CAST "paymenttype") != 0)
            continue;
        TVtlBewImportLine l;
        TKostenanteil kore;
        l.SetDatum(QStringLiteral("Belegdatum"), datum);
        // With one number per day, the counter moves only when the date differs from that of the
        // entry before, also across records and files. Dates in the order 1, 2, 1 March thus take
        // three numbers. Otherwise each entry gets its own, including a revenue entry that is then
        // filtered out.
        if (!(proTag && datum == fLetztesDatum)) {
            ++fN;
            fLetztesDatum = datum;
        }
        // The counter runs on even when the document number comes from the XML.
        l.Set(QStringLiteral("Belegnummer"), ausXml ? journalnummer : QString::number(fN));
        l.Set(QStringLiteral("Belegart"), belegart);
        l.Set(QStringLiteral("Waehrung"), waehrung);
        l.SetInt(QStringLiteral("Lfnd_Nr"), 1);
        l.SetMwstProzent(Currency());
        QString zahlart;
        if (erloes) {
            const QString a = pflicht(e, "accountname");
            l.Set(QStringLiteral("Buchungstext"), lies(QStringLiteral("er_account_Buchungstext"), a, a));
            l.Set(QStringLiteral("Soll_Konto"), bankkonto);
            // A collective account takes all revenue entries of the desk in place of the mapping
            // by name. The value FILTER drops them, so only the payments are posted.
            const QString sammel = lies(QStringLiteral("er_account_Konto"), QStringLiteral("Sammelkonto"), sterne);
            if (sammel == QLatin1String("FILTER"))
                continue;
            // Stays "0" with a collective account, where no VAT is read; the cost centre look-up
            // below then tries the name with "_0".
            QString satzText = QStringLiteral("0");
            if (sammel != sterne) {
                l.Set(QStringLiteral("Haben_Konto"), sammel);
                l.SetBetrag(QStringLiteral("Brutto"), EasyRentBetrag(pflicht(e, "total_incltax")));
            } else {
                const Currency prozent = EasyRentBetrag(pflicht(e, "tax1percent"));
                satzText = EasyRentSatz(prozent);
                // Looks up the plain name first, then the name with the rounded rate, and falls
                // back to the name itself. "Verleih" at 7.7 percent tries "Verleih", then
                // "Verleih_8", and is otherwise posted to an account called "Verleih".
                QString konto = lies(QStringLiteral("er_account_Konto"), a, sterne);
                if (konto == sterne)
                    konto = lies(QStringLiteral("er_account_Konto"), a + u'_' + satzText, a);
                l.Set(QStringLiteral("Haben_Konto"), konto);
                l.SetMwstProzent(prozent);
                l.SetBetrag(QStringLiteral("Brutto"), EasyRentBetrag(pflicht(e, "total_incltax")));
                l.SetBetrag(QStringLiteral("Mwst"), EasyRentBetrag(pflicht(e, "tax1amount")));
                kore.profitcenter = lies(QStringLiteral("Profitcenter"), kasse, QString());
            }
            // The same two steps as for the account, so a cost centre can also depend on the VAT
            // rate; without a mapping the account name is used.
            QString kst = lies(QStringLiteral("er_account_Kst"), a, sterne);
            if (kst == sterne)
                kst = lies(QStringLiteral("er_account_Kst"), a + u'_' + satzText, a);
            kore.kostenstelle = kst;
        } else {
            zahlart = pflicht(e, "paymenttypename");
            // A payment type can have its own document type under "Belegart_" and its name;
            // otherwise the desk's general one stays.
            l.Set(QStringLiteral("Belegart"), lies(standard, QStringLiteral("Belegart_") + zahlart, belegart));
            l.Set(QStringLiteral("Buchungstext"), ConcatWithBlank(lies(QStringLiteral("er_cashdeskid_Buchungstext"), kasse, QString()),
                                                                  lies(QStringLiteral("paymenttypename_Buchungstext"), zahlart, zahlart)));
            const QString konto = lies(QStringLiteral("paymenttypename_Konto"), zahlart, zahlart);
            l.Set(QStringLiteral("Soll_Konto"), konto);
            l.Set(QStringLiteral("Haben_Konto"), bankkonto);
            Currency brutto = EasyRentBetrag(pflicht(e, "amount"));
            // Adds the later payments of this record that map to the same account. 100 by one card
            // and 50 by another, both mapped to 1020, give one posting of 150 with the text and
            // document type of the first. Accounts are compared, not names.
            if (summe)
                for (xmlNodePtr w : eintraege) {
                    if (erledigt.count(w) || xmlStrcmp(w->name, BAD_CAST "paymenttype") != 0)
                        continue;
                    const QString andere = pflicht(w, "paymenttypename");
                    if (lies(QStringLiteral("paymenttypename_Konto"), andere, andere) != konto)
                        continue;
                    // Marked so that the outer loop skips it; without this the 50 would be posted
                    // again on its own.
                    erledigt.insert(w);
                    brutto += EasyRentBetrag(pflicht(w, "amount"));
                }
            l.SetBetrag(QStringLiteral("Brutto"), brutto);
        }
        // Put in front last, so that a text set for the desk precedes both revenue and payment
        // texts.
        l.Set(QStringLiteral("Buchungstext"), ConcatWithBlank(lies(QStringLiteral("Buchungstext"), kasse, QString()), l.Get(QStringLiteral("Buchungstext"))));
        schreiben(l, kore);
        // Payments of the configured type get a second posting that moves the amount on from the
        // payment account to BarUMB_Konto. It reuses the line just written, so date, text and
        // amount, with any payments added above, are the same.
        if (!erloes && umbZahlart == zahlart) {
            if (!proTag)
                ++fN;
            l.Set(QStringLiteral("Belegnummer"), ausXml ? journalnummer : QString::number(fN));
            // Must come before the debit account is overwritten: the account debited by the first
            // posting is credited by the second.
            l.Set(QStringLiteral("Haben_Konto"), l.Get(QStringLiteral("Soll_Konto")));
            l.Set(QStringLiteral("Soll_Konto"), lies(standard, QStringLiteral("BarUMB_Konto"), sterne));
            l.Set(QStringLiteral("Belegart"), lies(standard, QStringLiteral("BarUMB_Belegart"), sterne));
            schreiben(l, kore);
        }
    }
}

// The booking line has no profit-centre field: a profit centre comes with a cost line over the
// revenue's net amount, which then carries the cost centre too.
void TEasyRentLauf::schreiben(TVtlBewImportLine& l, TKostenanteil k)
{
    // The cost share is a copy, so filling it in below does not touch the caller's, which may be
    // written twice.
    if (k.profitcenter.isEmpty()) {
        l.Set(QStringLiteral("Kostenstelle"), k.kostenstelle);
        fW.WriteLine(l.GetasString());
        return;
    }
    k.datum = l.GetDatum(QStringLiteral("Belegdatum"));
    // Net is gross less VAT: 107.70 with 7.70 VAT gives 100.00 for the cost line.
    k.betrag = l.GetBetrag(QStringLiteral("Brutto")) - l.GetBetrag(QStringLiteral("Mwst"));
    k.waehrung = l.Get(QStringLiteral("Waehrung"));
    // Tells that a cost line follows, so it has to be set before the booking line is written, and
    // the cost line must come directly after it.
    l.Set(QStringLiteral("Kore_Zeilen"), QStringLiteral("J"));
    fW.WriteLine(l.GetasString());
    fW.WriteLine(Kostenzeilen::Text(k));
}

namespace {

// Ends in a slash, so file names can be appended directly.
QString ordner() { return QDir(ProgImportOrdnerUSR).filePath(QStringLiteral("EasyRent")) + u'/'; }

class TVtlImportConverter_EasyRent : public TListenKonverter {
public:
    QString GetFriendlyName() const override { return QStringLiteral("EasyRent Schnittstelle XML"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }
    void InitImportFileConfigs() override { SlotAnhaengen("Bewegungsdaten-Datei:", "Alle-Datein|*.XML", false); }

    void ConvertFiles() override
    {
        const QString ein = GetInputFileName(0);
        // Without a chosen file nothing is converted and no folder is created.
        if (ein.isEmpty())
            return;
        const QString o = ordner();
        if (!QDir().mkpath(o))
            throw EInOutError(QStringLiteral("Der Ordner %1 kann nicht angelegt werden").arg(o));
        const QString journal = o + QStringLiteral("Journal.txt");
        // Has to come before Bereits is asked below, otherwise files imported earlier would count
        // as new.
        ListeLesen(o + QStringLiteral("already.txt"));
        const TEasyRentEinstellungen e(o + QStringLiteral("EasyRentImport.cfg"));
        {
            TVtlTextWriter w(journal, true);
            // One run object serves all files, which keeps the document numbers and the last date
            // going from file to file.
            TEasyRentLauf lauf(e, w);
            // The chosen file only points to the folder. If it is already in the list it is not
            // converted again, while new files beside it are.
            for (const QString& name : EasyRentNeueDateien(QFileInfo(ein).absolutePath(), Bereits())) {
                try {
                    lauf.Datei(QDir(QFileInfo(ein).absolutePath()).filePath(name));
                } catch (const Exception& f) {
                    // The reader's messages know the line but not the file, so the name is put in
                    // front. The exception also skips the import below, so no partial journal is
                    // handed on.
                    throw EConvertError(name + QStringLiteral(": ") + f.Message());
                }
                Konvertiert(name);
            }
            // The journal must be complete and closed before JournalImporter reads it.
            w.Close();
        }
        JournalImporter(journal);
    }
};

} // namespace

QStringList EasyRentNeueDateien(const QString& ordner, const QStringList& bereits)
{
    QSet<TDateiname> schon;
    // Compared through TDateiname, so an entry "A.XML" in the list also covers a file now called
    // "a.xml".
    for (const QString& b : bereits)
        schon.insert({b});
    QStringList r;
    // Files only, by name without regard to case: the listing order of the file system is no order.
    const QFileInfoList l = QDir(ordner).entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& fi : l)
        if (fi.suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0 && !schon.contains({fi.fileName()}))
            r << fi.fileName();
    // Bare names without a folder, the form in which ConvertFiles notes them as converted; it adds
    // the path itself when opening them.
    return r;
}

} // namespace easyrent

namespace Konverter {
void EasyRentRegistrieren()
{
    // The name repeats the text GetFriendlyName returns; change both together.
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("EasyRent Schnittstelle XML"), [] { return std::make_unique<easyrent::TVtlImportConverter_EasyRent>(); });
}
} // namespace Konverter
