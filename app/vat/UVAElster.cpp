// The German advance VAT return as the ELSTER user data for manual upload and, with a certificate
// in the client's folder, as the data part the transfer kit signs and sends: the codes of the
// German form computed from the return's items, in the namespace of the return's year.
#include "app/vat/UVABerechnung.h"
#include "app/vat/UVAXmlSchreiber.h"
#include "app/vat/ElsterKit.h"
#include "app/vat/UVAFinanzOnline.h"

#include "base/forms/UiServices.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QXmlStreamReader>
#include <QtCore/QDir>
#include <QtCore/QFile>


#include <map>
#include <memory>


// Years before 2021 share one namespace; from then on it carries the year, so 2023 ends in v2023.
// ElsterAnmeldungSchreiben changes its layout at the same year, so the two limits move together.
QString ElsterNamensraum(int jahr)
{
    if (jahr < 2021)
        return QStringLiteral("http://www.elster.de/2002/XMLSchema");
    return QStringLiteral("http://finkonsens.de/elster/elsteranmeldung/ustva/v%1").arg(jahr);
}

namespace {

// Rounds to whole euros, half away from zero. Integer division cuts toward zero, so the half is
// added with the sign of the amount: 12.50 gives 13 and -12.50 gives -13.
QString ganz(Currency c)
{
    const int64_t raw = c.Raw();
    const int64_t e = Currency::Scale;
    return QString::number((raw >= 0 ? raw + e / 2 : raw - e / 2) / e);
}

} // namespace

// Maps an item to the lines of the form: netto is the number its base goes to, steuer the number
// its tax goes to, and 0 means that this amount is not reported. Several codes may share a line,
// which ElsterKennzahlen then adds up. An unlisted code or another kind of tax yields an empty
// result.
TElsterKz ElsterKzZu(TMwstart art, int code, Currency satz, int jahrVon, int jahrBis)
{
    const bool bis2018 = jahrBis <= 2018;
    const bool ab2023 = jahrVon >= 2023;
    if (art == maVorsteuer) {
        switch (code) {
        case 39: return {0, 39};
        case 21: return {0, 59};
        case 10: return {0, 61};
        case 5: return {0, 62};
        case 20: return {0, 63};
        case 30: return {0, 64};
        case 1:
        case 16: return {0, 66};
        case 36:
        case 45:
        case 34:
        case 78:
        case 15: return {0, 67};
        default: return {};
        }
    }
    if (art != maUmsatzsteuer)
        return {};
    // The general rates have lines of their own; every other rate shares one line of its kind.
    const auto nachSatz = [&](int normal, int ermaessigt, int null, TElsterKz andere) -> TElsterKz {
        // At 19 and 7 percent the tax slot stays 0, so the base alone is reported, while the
        // shared line takes both amounts: code 1 gives 81 at 19 percent, but 35 and 36 at 16
        // percent.
        if (satz == Currency(19))
            return {normal, 0};
        if (satz == Currency(7))
            return {ermaessigt, 0};
        // Before 2023 the zero rate has no line of its own, and code 1 at 0 percent ends up in 35
        // and 36.
        if (ab2023 && satz == Currency(0))
            return {null, 0};
        return andere;
    };
    switch (code) {
    case 1: return nachSatz(81, 86, 87, {35, 36});
    case 40: return nachSatz(89, 93, 90, {95, 98});
    case 52: return {21, 0};
    case 10: return {41, 0};
    case 51: return {42, 0};
    case 5: return {43, 0};
    case 15: return {44, 0};
    case 50: return {45, 0};
    case 46: return {46, 47};
    case 48: return {48, 0};
    case 20: return {49, 0};
    case 30: return bis2018 ? TElsterKz {52, 53} : TElsterKz {84, 85};
    case 32: return {60, 0};
    case 68: return bis2018 ? TElsterKz {68, 0} : TElsterKz {60, 0};
    case 37:
    case 31: return {0, 69};
    case 34: return {73, 74};
    case 26: return {76, 80};
    case 25: return {77, 0};
    case 78: return bis2018 ? TElsterKz {78, 79} : TElsterKz {84, 85};
    case 36:
    case 38: return {84, 85};
    case 35: return {91, 0};
    case 41: return {94, 96};
    default: return {};
    }
}

// Sums the items by form line and returns code and text pairs ready to be written as Kz elements.
// Bases and taxes have separate maps because they are formatted differently. ElsterKzZu uses no
// number for both a base and a tax, so joining the maps overwrites nothing.
std::vector<std::pair<QString, QString>> TUVABerechnung::ElsterKennzahlen()
{
    TUVAData& d = FUVAData;
    const QString nation = d.Hausfinanzamt() ? d.Hausfinanzamt()->LNation_Code().trimmed() : QString();
    // The sums of the codes: a base is reported in whole euros, a tax to the cent.
    std::map<int, Currency> netto, steuer;
    for (TMwstart art : {maUmsatzsteuer, maVorsteuer})
        for (const auto& it : UmbuchungList(ulaAlle, art)) {
            // ElsterKzZu sees just the code number and could not tell another nation's codes
            // apart, so such items are dropped here.
            if (!it->UVA_Detail || it->UVA_Detail->LNation_Code().trimmed() != nation)
                continue;
            const TElsterKz kz = ElsterKzZu(art, it->UVA_Detail->fCode, it->MwstProzent, d.von / 100, d.bis / 100);
            if (kz.netto != 0)
                netto[kz.netto] += UVAWert(it->Basis);
            if (kz.steuer != 0)
                steuer[kz.steuer] += UVAWert(it->MwstBerechnet);
        }
    // These two are marks, not amounts. They go through the base map so that ganz writes them as a
    // plain 1.
    if (d.Berichtigte_UVA)
        netto[10] = Currency(1);
    if (d.ichUebermittleRechnungen)
        netto[22] = Currency(1);
    std::map<int, QString> kz;
    // The test looks at the sum before rounding: a base of 0.40 is kept and sent as 0, while one
    // that cancels out exactly is left out.
    for (const auto& [code, wert] : netto)
        if (wert != Currency())
            kz[code] = ganz(wert);
    for (const auto& [code, wert] : steuer)
        if (wert != Currency())
            kz[code] = UVAKzText(wert);
    // Set outside the loops, so the total is sent even when it is zero, as 0.00.
    kz[83] = UVAKzText(UVAWert(d.Summe()));
    // The maker's number first, then the codes in the order of their numbers.
    std::vector<std::pair<QString, QString>> r {{QStringLiteral("09"), QStringLiteral(QK_ELSTER_HERSTELLER)}};
    for (const auto& [code, wert] : kz)
        r.emplace_back(QStringLiteral("%1").arg(code, 2, 10, QLatin1Char('0')), wert);
    return r;
}

// Collects what both ELSTER texts need besides the codes. It throws without a tax office, and
// since the manual text is built first, that happens before the export has written a file.
TUVABerechnung::TElsterAngaben TUVABerechnung::ElsterAngaben()
{
    TUVAData& d = FUVAData;
    THausfinanzamt* hf = d.Hausfinanzamt();
    TBaseFinanzamt* fa = hf->LFinanzamt();
    if (!fa || hf->fFinanzamt_ID == 0)
        throw Exception(QStringLiteral("Die Finanzamtnummer im Hausfinanzamt fehlt!"));
    TElsterAngaben a;
    a.jahr = d.von / 100;
    a.bufa = NurZiffern(fa->LFA_Nummer() + fa->LFA_Nummer_Neu());
    // Keeps the last eight digits. The return later puts the office number and a 0 in front:
    // office 1234 and 12345678 become 1234012345678.
    a.stnr = NurZiffern(hf->LSteuernummer()).right(8);
    // One month is sent as two digits, 202403 as 03. A longer period is taken as a quarter by its
    // last month: 202404 to 202406 gives 6 / 3 + 40 = 42. This works for periods that end with a
    // quarter.
    a.zeitraum = d.von == d.bis ? QStringLiteral("%1").arg(d.bis % 100, 2, 10, QLatin1Char('0'))
                                            : QString::number((d.bis % 100) / 3 + 40);
    if (firmenStamm) {
        QStringList namen;
        for (const QString& n : {firmenStamm->LName_1(), firmenStamm->LName_2(), firmenStamm->LName_3()})
            if (!n.trimmed().isEmpty())
                namen << n.trimmed();
        a.firma = namen.join(u' ');
        a.strasse = firmenStamm->LStrasse().trimmed();
        a.plz = firmenStamm->LPlz().trimmed();
        a.ort = firmenStamm->LOrt().trimmed();
        a.telefon = firmenStamm->LTelefon().trimmed();
        a.email = firmenStamm->LE_Mail().trimmed();
        TBaseNation n;
        n.GetPB()->SetStatusFilter({4, 9});
        n.SetKeyID(firmenStamm->fNation_ID);
        n.GetPB()->Curr();
        // Country and the German flag are set just when the nation was read. The flag later
        // decides whether the postcode goes into PLZ or AuslandsPLZ.
        if (n.GetPB()->status() == 0) {
            a.land = n.LBezeichnung().trimmed().left(20);
            a.deutsch = n.LInterne_Zuordnung_Nr() == lrDeutschland;
        }
    }
    a.anmeldename = FibuInfo && FibuInfo->SBenutzer() ? FibuInfo->SBenutzer()->LName().trimmed() : QString();
    return a;
}

// The return's element, for the manual file (namespace always, no creation date from 2021, where
// it would precede the sender) or for the kit's data part.
void TUVABerechnung::ElsterAnmeldungSchreiben(TUVAXmlSchreiber& x, const TElsterAngaben& a, bool datenteil)
{
    const QString heute = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    x.start("Anmeldungssteuern");
    if (a.jahr >= 2021 || !datenteil)
        x.attribut("xmlns", ElsterNamensraum(a.jahr));
    // Before 2021 the version is the year followed by 01, such as 202001; after that it is the
    // bare year. Attributes belong to the start tag, so they precede the first child element.
    if (a.jahr < 2021) {
        x.attribut("art", QStringLiteral("UStVA"));
        x.attribut("version", QString::number(a.jahr) + QStringLiteral("01"));
    } else {
        x.attribut("version", QString::number(a.jahr));
        if (datenteil)
            x.element("Erstellungsdatum", heute);
    }
    x.start("DatenLieferant");
    x.element("Name", a.anmeldename);
    x.element("Strasse", a.strasse);
    x.element("PLZ", a.plz);
    x.element("Ort", a.ort);
    x.element("Telefon", a.telefon);
    x.element("Email", a.email);
    x.ende();
    if (a.jahr < 2021)
        x.element("Erstellungsdatum", heute);
    x.start("Steuerfall");
    x.start("Unternehmer");
    x.element("Bezeichnung", a.firma);
    x.element("Str", a.strasse);
    x.element("Ort", a.ort);
    x.element(a.deutsch ? "PLZ" : "AuslandsPLZ", a.plz);
    x.element("Land", a.land);
    x.element("Telefon", a.telefon);
    x.element("Email", a.email);
    x.ende();
    x.start("Umsatzsteuervoranmeldung");
    x.element("Jahr", QString::number(a.jahr));
    x.element("Zeitraum", a.zeitraum);
    x.element("Steuernummer", a.bufa + u'0' + a.stnr);
    for (const auto& [code, wert] : ElsterKennzahlen()) {
        const QByteArray name = "Kz" + code.toLatin1();
        x.element(name.constData(), wert);
    }
    x.ende();
    x.ende();
    x.ende();
}

QByteArray TUVABerechnung::ErstelleElsterManuell()
{
    const TElsterAngaben a = ElsterAngaben();
    TUVAXmlSchreiber x("ISO-8859-15", "no");
    ElsterAnmeldungSchreiben(x, a, false);
    return x.fertig();
}

// Wraps the return in the envelope for the kit, then adjusts the finished text. The adjustments
// search for tags and line breaks, so they depend on how the writer lays out its lines.
QByteArray TUVABerechnung::ErstelleElsterDatenteil()
{
    const TElsterAngaben a = ElsterAngaben();
    const QDateTime jetzt = QDateTime::currentDateTime();
    TUVAXmlSchreiber x("ISO-8859-15");
    x.start("DatenTeil");
    x.start("Nutzdatenblock");
    x.start("NutzdatenHeader");
    x.attribut("version", QStringLiteral("11"));
    x.element("NutzdatenTicket", QStringLiteral("T") + jetzt.toString(QStringLiteral("yyyyMMddHHmmss")));
    x.element("Empfaenger", a.bufa, "id", "F");
    x.start("Hersteller");
    x.element("ProduktName", QStringLiteral("Veltara Finazbuchhaltung"));
    x.element("ProduktVersion", QStringLiteral("2012"));
    x.ende();
    x.element("DatenLieferant", a.firma + u';' + a.email);
    x.start("Zusatz");
    x.element("Info", QStringLiteral("Mandant ") + mandantCode());
    x.ende();
    x.ende();
    x.start("Nutzdaten");
    x.kommentar("die Version gibt Auskunft ueber das Jahr und die derzeit gueltige Versionsnummer");
    ElsterAnmeldungSchreiben(x, a, true);
    x.ende();
    x.ende();
    x.ende();
    // The kit takes the data part without a declaration, indented as the authority's template:
    // the part by three blanks, the return's sender by a blank and five TABs.
    QByteArray t = x.fertig();
    if (t.startsWith("<?xml")) {
        const qsizetype ende = t.indexOf('\n');
        t = ende < 0 ? QByteArray() : t.mid(ende + 1);
    }
    t.prepend("   ");
    // DatenLieferant occurs twice, first in the header above and then as the return's sender. What
    // stands before the second tag on its line is replaced; the line break and the tag stay.
    const qsizetype erster = t.indexOf("<DatenLieferant>");
    const qsizetype zweiter = erster < 0 ? -1 : t.indexOf("<DatenLieferant>", erster + 1);
    if (zweiter > 0) {
        const qsizetype zeile = t.lastIndexOf('\n', zweiter) + 1;
        t.replace(zeile, zweiter - zeile, " \t\t\t\t\t");
    }
    return t;
}

namespace {

// The code and text of the tax authority's answer, below its document element.
std::pair<QString, QString> ElsterRueckgabe(const QByteArray& antwort)
{
    // pfad holds the names of the open elements, so its size is the depth. A malformed answer ends
    // the loop, because atEnd is true after an error, and whatever was read until then is
    // returned, possibly two empty texts.
    QXmlStreamReader r(antwort);
    QStringList pfad;
    QString code, text;
    bool codeDa = false, textDa = false;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            pfad << r.name().toString();
            if (pfad.size() == 5 && pfad.mid(1, 3) == QStringList{"TransferHeader", "RC", "Rueckgabe"}) {
                if (pfad[4] == u"Code" && !codeDa) {
                    code = r.readElementText(QXmlStreamReader::IncludeChildElements);
                    codeDa = true;
                    // readElementText has already consumed the end tag, so the branch for end
                    // elements will not see it. If the name stayed, the path would be one level
                    // too deep and Text would not be found after Code.
                    pfad.removeLast();
                } else if (pfad[4] == u"Text" && !textDa) {
                    text = r.readElementText(QXmlStreamReader::IncludeChildElements);
                    textDa = true;
                    pfad.removeLast();
                }
            }
        } else if (r.isEndElement()) {
            pfad.removeLast();
        }
    }
    return {code, text};
}

// Replaces the file directly, without the .neu and .bak steps of UVADateiSchreiben. An incomplete
// write counts as a failure and throws.
void DateiErsetzen(const QString& datei, const QByteArray& text)
{
    QFile::remove(datei);
    QFile f(datei);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        throw Exception(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(QDir::toNativeSeparators(datei)));
}

} // namespace

// Writes the manual file first and sends the return through the kit if there is a certificate and
// the password hook agrees. It returns true after the transfer and false when it ends with the
// manual file. UVAXMLFileName moves along with the steps, so after an exception it names the last
// file reached.
bool TUVABerechnung::ErstelleExportFilesDE()
{
    TUVAData& d = FUVAData;
    const QByteArray manuell = ErstelleElsterManuell();
    const QString ordner = UVAFinanzOnlineOrdner();
    const QString name = ordner + QStringLiteral("UVDE%1%2").arg(d.bis / 100, 4, 10, QLatin1Char('0')).arg(d.bis % 100, 2, 10, QLatin1Char('0'));
    UVADateiSchreiben(name + QStringLiteral("_ONLINE.xml"), manuell);
    UVAXMLFileName = name + QStringLiteral("_ONLINE.xml");
    const QString zertifikat = ordner + QStringLiteral("CERT.pfx");
    if (!QFile::exists(zertifikat))
        return false;

    TFaXML kit;
    if (!ElsterPasswortHook())
        throw Exception(QStringLiteral("Die Abfrage des Zertifikat-Passworts ist in dieser Version noch nicht verfügbar."));
    QString passwort;
    bool test = false;
    if (!ElsterPasswortHook()(passwort, test))
        return false;
    kit.FilenameOfPfx = QFile::encodeName(zertifikat);
    kit.PasswortOfPfx = passwort.toLocal8Bit();
    QString meld;
    // A log file that cannot be set up is reported but does not stop the sending.
    if (!kit.SetLogFile(name + QStringLiteral(".log"), meld))
        UiServices().MessageDlg(meld, mtError, MsgBtn(mbOK), 0);

    // One buffer serves the whole exchange: it enters MakeElsterXmL as the data part, is stored
    // and sent as the result of that call, and after CoalaTransfer is read as the answer.
    QByteArray xml = ErstelleElsterDatenteil();
    if (!kit.MakeElsterXmL(test ? QByteArrayLiteral("700000004") : QByteArrayLiteral("000000000"), QByteArray(), meld, xml))
        throw Exception(meld);
    // Stored before sending, so the message remains on disk if the transfer throws.
    DateiErsetzen(name + QStringLiteral(".xml"), xml);
    UVAXMLFileName = name + QStringLiteral(".xml");

    if (!kit.CoalaTransfer(xml, meld))
        throw Exception(meld);
    const QString antwortDatei = ordner + QStringLiteral("UVDERES%1%2").arg(d.bis / 100, 4, 10, QLatin1Char('0')).arg(d.bis % 100, 2, 10, QLatin1Char('0'))
                                 + QStringLiteral(".xml");
    // An answer from an earlier run goes first, so that it is not taken for the new one if this
    // transfer brings back an empty answer.
    QFile::remove(antwortDatei);
    UVAXMLFileName = antwortDatei;
    if (!xml.isEmpty()) {
        auto [code, text] = ElsterRueckgabe(xml);
        if (code == u"0")
            code = QStringLiteral("Kein Fehler");
        UiServices().MessageDlg(code + QStringLiteral(": ") + text, mtInformation, MsgBtn(mbOK), 0);
        DateiErsetzen(antwortDatei, xml);
    }
    return true;
}
