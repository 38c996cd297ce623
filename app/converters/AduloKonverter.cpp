// "Adulo Schnittstelle": the order export of the Adulo system. Every order gives a customer line
// and, with a revenue account and an amount, one revenue booking with its payment terms; at the
// end the user learns how many vouchers come and which were left out. Values are attributes of
// elements found by dotted paths below the order ("[n]" the n-th of equal elements).

#include "app/converters/AduloKonverter.h"

#include "app/converters/CsvFelder.h"
#include "app/converters/Konverter.h"
#include "app/converters/KonverterRechnen.h"
#include "app/converters/XmlEingabe.h"
#include "app/converters/framework/TextDateien.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/forms/UiServices.h"
#include "datamodel/records/DMandantKlKontakt.h"

#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>

namespace adulo {

using namespace xmleingabe;

// Walks the path one name at a time, so each step searches just the children of the element found
// before. The index is counted per step and from 1: for "FreiesFeld[2]" the first child of that
// name lowers nr to 1, the second to 0 and is taken. A name without an index means the first
// match, and "[0]" finds nothing.
xmlNodePtr AduloElement(xmlNodePtr auftrag, const QString& pfad)
{
    static const QRegularExpression index(QStringLiteral("^(.*)\\[(\\d+)\\]$"));
    xmlNodePtr n = auftrag;
    // A name with a trailing blank names the element without it (no XML name has one).
    for (const QString& roh : pfad.split(u'.')) {
        QString name = roh.trimmed();
        int nr = 1;
        const QRegularExpressionMatch m = index.match(name);
        if (m.hasMatch()) {
            name = m.captured(1);
            nr = m.captured(2).toInt();
        }
        xmlNodePtr gefunden = nullptr;
        for (xmlNodePtr c : Elemente(n))
            if (Name(c) == name && --nr == 0) {
                gefunden = c;
                break;
            }
        // One missing step ends the whole search; a later name is not tried on a higher element.
        if (!gefunden)
            return nullptr;
        n = gefunden;
    }
    return n;
}

QString AduloWert(xmlNodePtr auftrag, const QString& pfad, const char* attribut) { return Attribut(AduloElement(auftrag, pfad), attribut); }

Currency AduloBetrag(const QString& text) { return ParseKommaOderPunkt(text); }

namespace {

const QString auftragsDaten = QStringLiteral("AuftragsDaten");
// Ends in a dot so that the element name can be appended directly; auftragsDaten has none, and its
// users add their own.
const QString anschrift = QStringLiteral("AuftragsDaten.Kunde.KundenDaten.Anschrift.");

// The customer's salutation code by its text; 0 without such a salutation.
int32_t anredeCode(const QString& text)
{
    // Without this exit an empty text would match a record whose salutation is blank.
    if (text.isEmpty())
        return 0;
    TAnrede a;
    a.GetPB()->SetStatusFilter({4, 9});
    // The whole text is compared, and the first matching record wins.
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
        if (a.LAnrede() == text)
            return a.fCode;
    return 0;
}

} // namespace

// Treats each order by itself: the customer line is written first and in any case, the booking
// line only when it passes the check at the end of the loop. A customer with three orders
// therefore appears three times in the customer file. An amount that cannot be read raises an
// exception and ends the run for all remaining orders.
void AduloLauf(const QString& datei, TVtlTextWriter& kunden, TVtlTextWriter& journal, const std::function<int32_t(const QString&)>& anrede, TAduloBericht& bericht)
{
    const TXmlDok doc = Lesen(datei);
    // Column names for the customer import, written once before the first order.
    kunden.WriteLine(TVtlStammKundeImpLine().GetasString());
    for (xmlNodePtr o : Elemente(Wurzel(doc))) {
        const auto w = [&](const QString& pfad, const char* a) { return AduloWert(o, pfad, a); };
        const QString konto = w(QStringLiteral("AuftragsDaten.ExtKundenNr"), "i");
        TVtlStammKundeImpLine k;
        k.Set(QStringLiteral("Kontonummer"), konto);
        QString gruss = w(anschrift + QStringLiteral("AdrAnrede"), "s");
        // Must come before the lookup, which compares the whole text and would not take the short
        // form for "Firma".
        if (gruss == QLatin1String("Fa.") || gruss == QLatin1String("FA."))
            gruss = QStringLiteral("Firma");
        // An empty function is allowed and counts as code 0; the field then stays unset.
        if (const int32_t code = anrede ? anrede(gruss) : 0)
            k.SetInt(QStringLiteral("AnredeCode"), code);
        const QString name = w(anschrift + QStringLiteral("AdrName"), "s");
        k.Set(QStringLiteral("Matchcode"), name);
        QString n1 = w(anschrift + QStringLiteral("AdrVorname1"), "s");
        // First name and name are joined by a blank, "Anna" and "Berg" to "Anna Berg"; if one is
        // empty the other stands alone, without a stray blank.
        n1 = n1.isEmpty() ? name : name.isEmpty() ? n1 : n1 + u' ' + name;
        k.Set(QStringLiteral("Name1"), n1);
        k.Set(QStringLiteral("Name2"), w(anschrift + QStringLiteral("AdrVorname2"), "s"));
        k.Set(QStringLiteral("Strasse"), w(anschrift + QStringLiteral("AdrStrasse"), "s"));
        k.Set(QStringLiteral("Nation_Code"), w(anschrift + QStringLiteral("AdrLand"), "s"));
        k.Set(QStringLiteral("Plz"), w(anschrift + QStringLiteral("AdrPlz"), "s"));
        k.Set(QStringLiteral("Ort"), w(anschrift + QStringLiteral("AdrStadt"), "s"));
        k.Set(QStringLiteral("Telefon1"), w(anschrift + QStringLiteral("AdrTel1"), "s"));
        k.Set(QStringLiteral("Telefon2"), w(anschrift + QStringLiteral("AdrTel2"), "s"));
        k.Set(QStringLiteral("Fax"), w(anschrift + QStringLiteral("AdrTelefax"), "s"));
        k.Set(QStringLiteral("Waehrung"), QStringLiteral("EUR"));
        xmlNodePtr frei = AduloElement(o, QStringLiteral("AuftragsDaten.Kunde.FreiesFeld[1]"));
        // Only the customer's first free field is looked at, and only when its number is 1. The
        // attribute of a missing element is empty, so Text is not called with null.
        const QString uid = Attribut(frei, "FeldNr") == QLatin1String("1") ? Text(frei).trimmed() : QString();
        if (!uid.isEmpty()) {
            k.Set(QStringLiteral("UID_Nummer"), uid);
            // The country is taken from the start of the VAT id: "ATU12345678" gives "AT".
            k.Set(QStringLiteral("UID_Nation_ISO"), uid.left(2));
            k.Set(QStringLiteral("UID_Lieferart_Short"), QStringLiteral("W"));
        }
        kunden.WriteLine(k.GetasString());

        QString kst, lieferart = QStringLiteral("W");
        // These are free fields directly below the order, not the customer's field read above.
        // Field 9 gives the cost centre; field 10 turns the kind of supply from "W" to "B" when
        // its Bool is "1". If field 9 occurs twice, the last one counts.
        for (xmlNodePtr f : Elemente(o)) {
            if (Name(f) != QLatin1String("FreiesFeld"))
                continue;
            if (Attribut(f, "FeldNr") == QLatin1String("9"))
                kst = Text(f).trimmed();
            else if (Attribut(f, "FeldNr") == QLatin1String("10") && Attribut(f, "Bool") == QLatin1String("1"))
                lieferart = QStringLiteral("B");
        }
        TVtlBewImportLine l;
        const QString beleg = w(QStringLiteral("AuftragsDaten.ExtAufNr"), "i");
        l.Set(QStringLiteral("Belegnummer"), beleg);
        const QString datumText = w(QStringLiteral("AuftragsDaten.BelegDatum"), "Tag") + u'.' + w(QStringLiteral("AuftragsDaten.BelegDatum"), "Monat") + u'.'
                                  + w(QStringLiteral("AuftragsDaten.BelegDatum"), "Jahr");
        const TDateTime datum = ParseConverterDate(datumText);
        l.SetDatum(QStringLiteral("Belegdatum"), datum);
        QString satzText = w(QStringLiteral("AuftragsDaten.Mwst"), "f");
        // The customer's rate stands in only when the order's is blank. An explicit "0" is not
        // blank and stays in force.
        if (satzText.trimmed().isEmpty())
            satzText = w(QStringLiteral("AuftragsDaten.Kunde.KundenDaten.Mwst"), "f");
        // For "B" the rate is 0 whatever the file says, and the text is not even parsed, so an
        // unreadable rate cannot stop the run there.
        const Currency satz = lieferart == QLatin1String("B") ? Currency() : AduloBetrag(satzText);
        l.SetMwstProzent(satz);
        l.Set(QStringLiteral("Buchungstext"), w(QStringLiteral("AuftragsDaten.Kommission"), "s"));
        const Currency brutto = AduloBetrag(w(QStringLiteral("AuftragsDaten.RestBetrag"), "f"));
        l.SetBetrag(QStringLiteral("Brutto"), brutto);
        l.SetBetrag(QStringLiteral("Mwst"), KonverterRechnen::SteuerInBrutto(brutto, satz));
        l.Set(QStringLiteral("Waehrung"), QStringLiteral("EUR"));
        l.Set(QStringLiteral("Belegart"), QStringLiteral("AR"));
        l.Set(QStringLiteral("Kostenstelle"), kst);
        l.Set(QStringLiteral("Soll_KU_UID_Lieferart_Short"), lieferart);
        l.Set(QStringLiteral("Soll_UIDNummer"), uid);
        // The country is written only together with a VAT id; the target country goes before the
        // customer's country.
        if (!uid.isEmpty()) {
            QString land = w(QStringLiteral("AuftragsDaten.Zielland"), "s");
            if (land.isEmpty())
                land = w(QStringLiteral("AuftragsDaten.KundenLand "), "s");
            l.Set(QStringLiteral("Soll_Mwst_Nation"), land);
        }
        l.Set(QStringLiteral("Soll_Konto"), konto);
        const QString erloes = w(QStringLiteral("AuftragsDaten.ErloesKonto"), "i");
        l.Set(QStringLiteral("Haben_Konto"), erloes);
        // The customer's terms are read first and the order's second, so the order's values
        // replace them. A field the order does not give keeps the customer's value, so the
        // sequence of the two prefixes matters.
        for (const QString& praefix : {auftragsDaten + QStringLiteral(".Kunde"), auftragsDaten}) {
            if (!w(praefix + QStringLiteral(".ZahlBedingungen.Index[1]"), "Wert").isEmpty())
                l.SetInt(QStringLiteral("Nettotage"), 0);
            bool erstes = true;
            for (int n = 1; n <= 3; ++n) {
                const Currency p = AduloBetrag(w(praefix + QStringLiteral(".ZahlBedingungen.Proz[%1]").arg(n), "Wert"));
                // The days are read as an amount and rounded to a whole number, so "14,0" gives
                // 14. A missing element also gives 0 and is skipped below.
                const int64_t d = RoundExtC(AduloBetrag(w(praefix + QStringLiteral(".ZahlBedingungen.Tage[%1]").arg(n), "Wert")), 0).Raw() / Currency::Scale;
                if (d == 0)
                    continue;
                // A term without a percentage is the net term, one with a percentage a cash
                // discount. 3 % for 10 days, 2 % for 20 and 0 % for 30 give discount 1 with 10
                // days, discount 2 with 20 and 30 net days. A third discount would replace the
                // second.
                if (p == Currency()) {
                    l.SetInt(QStringLiteral("Nettotage"), d);
                } else {
                    const QString nr = erstes ? QStringLiteral("1") : QStringLiteral("2");
                    l.SetInt(QStringLiteral("Skontotage_") + nr, d);
                    l.SetBetrag(QStringLiteral("Skontoprozent_") + nr, p);
                    erstes = false;
                }
            }
        }
        // Negative amounts pass too; only exactly 0 is left out.
        if (!erloes.isEmpty() && brutto != Currency()) {
            journal.WriteLine(l.GetasString());
            ++bericht.anzahl;
        } else {
            // If both account and amount are missing, only the account is reported.
            bericht.Zeile((erloes.isEmpty() ? QStringLiteral("Min. ein Erlöskonto fehlt bei:") : QStringLiteral("Keine Betrag bei: ")) + konto + QStringLiteral(", ") + beleg
                          + QStringLiteral(", ") + datum.ToDate().toString(QStringLiteral("dd.MM.yyyy")));
        }
    }
}

void TAduloBericht::Zeile(const QString& z)
{
    text = text.isEmpty() ? z : text + QStringLiteral("\r\n") + z;
    // Once the text is full, further lines are cut off again at once, while anzahl in the run goes
    // on counting bookings.
    text = text.left(2048);
}

QString TAduloBericht::Meldung() const
{
    QString r = text;
    // The text itself never exceeds 2048 characters, so reaching that length is taken as the sign
    // of a cut.
    if (r.size() >= 2048)
        r += QStringLiteral("...");
    if (!r.isEmpty())
        r = QStringLiteral("Folgende Belege werden nicht importier:\r\n") + r;
    // The count is filled in before the report is appended; a "%1" inside a voucher number is thus
    // not taken for a placeholder.
    return QStringLiteral("Es werden %1 Belege importiert!\r\n\r\n").arg(anzahl) + r;
}

namespace {

class TVtlImportConverter_Adulo : public TVtlImportConverter_VELTARA_BASE {
public:
    QString GetFriendlyName() const override { return QStringLiteral("Adulo Schnittstelle"); }
    bool AskJournalImportOrig() override { return VtlImportConverter::AddJournalImport(*this, GetInputFileName(0), QString()); }
    void InitImportFileConfigs() override { SlotAnhaengen("Adulo-Datei:", "Adulo-Datei|*.reb;*.xml|Alle Dateien|*.*"); }
    void ConvertFiles() override
    {
        const QString ein = GetInputFileName(0);
        if (ein.isEmpty())
            return;
        const QString kunden = GetTmpOutputDir() + QStringLiteral("Kunde.txt"), journal = GetTmpOutputDir() + QStringLiteral("Journal.txt");
        TAduloBericht bericht;
        {
            // Both writers live in their own block and are closed before the files are handed to
            // the importers.
            TVtlTextWriter k(kunden, true), j(journal, true);
            try {
                AduloLauf(ein, k, j, anredeCode, bericht);
            } catch (const Exception& e) {
                // Adds the file name to the message. Since the exception leaves the method,
                // neither importer is appended and no summary appears.
                throw EConvertError(QFileInfo(ein).fileName() + QStringLiteral(": ") + e.Message());
            }
            k.Close();
            j.Close();
        }
        // Customers are queued before the bookings that refer to their accounts.
        ImporterAnhaengen(QStringLiteral("VTL_KUNDE"), kunden);
        ImporterAnhaengen(QStringLiteral("VTL_BEW"), journal);
        UiServices().MessageDlg(bericht.Meldung(), mtInformation, MsgBtn(mbOK), 0);
    }
};

} // namespace

} // namespace adulo

namespace Konverter {
void AduloRegistrieren()
{
    VtlImpCreatorMgr::RegisterImportConverter(QStringLiteral("Adulo Schnittstelle"), [] { return std::make_unique<adulo::TVtlImportConverter_Adulo>(); });
}
} // namespace Konverter
