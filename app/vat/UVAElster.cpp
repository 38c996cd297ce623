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


#include <memory>


QString ElsterNamensraum(int jahr)
{
    if (jahr < 2021)
        return QStringLiteral("http://www.elster.de/2002/XMLSchema");
    return QStringLiteral("http://finkonsens.de/elster/elsteranmeldung/ustva/v%1").arg(jahr);
}

namespace {

QString ganz(Currency c)
{
    const int64_t raw = c.Raw();
    const int64_t e = Currency::Scale;
    return QString::number((raw >= 0 ? raw + e / 2 : raw - e / 2) / e);
}

} // namespace

std::vector<std::pair<QString, QString>> TUVABerechnung::ElsterKennzahlen()
{
    TUVAData& d = FUVAData;
    const int jahrVon = d.von / 100;
    const int jahrBis = d.bis / 100;
    auto net = [&](int code, int rate = -1) { return d.SummeUVADetail(true, ulaAlle, Currency(rate), code, maUmsatzsteuer); };
    auto taxOut = [&](int code, int rate = -1) { return d.SummeUVADetail(false, ulaAlle, Currency(rate), code, maUmsatzsteuer); };
    auto taxIn = [&](int code) { return d.SummeUVADetail(false, ulaAlle, Currency(-1), code, maVorsteuer); };
    std::vector<std::pair<QString, QString>> kz;
    auto ganzKz = [&](const char* k, Currency v) {
        if (v != Currency())
            kz.emplace_back(QString::fromLatin1(k), ganz(v));
    };
    auto centKz = [&](const char* k, Currency v, bool immer = false) {
        if (v != Currency() || immer)
            kz.emplace_back(QString::fromLatin1(k), UVAKzText(v));
    };
    kz.emplace_back(QStringLiteral("09"), QStringLiteral(QK_ELSTER_HERSTELLER));
    if (d.Berichtigte_UVA)
        ganzKz("10", Currency(1));
    ganzKz("21", net(52));
    if (d.ichUebermittleRechnungen)
        ganzKz("22", Currency(1));
    ganzKz("35", net(1) - net(1, 19) - net(1, 7) - (jahrVon >= 2023 ? net(1, 0) : Currency()));
    centKz("36", taxOut(1) - taxOut(1, 19) - taxOut(1, 7));
    centKz("39", taxIn(39));
    const struct {
        const char* k;
        int code;
    } netto41[] = {{"41", 10}, {"42", 51}, {"43", 5}, {"44", 15}, {"45", 50}, {"46", 46}};
    for (const auto& n : netto41)
        ganzKz(n.k, net(n.code));
    centKz("47", taxOut(46));
    ganzKz("48", net(48));
    ganzKz("49", net(20));
    if (jahrBis <= 2018) {
        ganzKz("52", net(30));
        centKz("53", taxOut(30));
    }
    centKz("59", taxIn(21));
    ganzKz("60", net(32) + (jahrBis > 2018 ? net(68) : Currency()));
    centKz("61", taxIn(10));
    centKz("62", taxIn(5));
    centKz("63", taxIn(20));
    centKz("64", taxIn(30));
    centKz("66", taxIn(1) + taxIn(16));
    centKz("67", taxIn(36) + taxIn(45) + taxIn(34) + taxIn(78) + taxIn(15));
    if (jahrBis <= 2018)
        ganzKz("68", net(68));
    centKz("69", taxOut(37) + taxOut(31));
    ganzKz("73", net(34));
    centKz("74", taxOut(34));
    ganzKz("76", net(26));
    ganzKz("77", net(25));
    if (jahrBis <= 2018) {
        ganzKz("78", net(78));
        centKz("79", taxOut(78));
    }
    centKz("80", taxOut(26));
    ganzKz("81", net(1, 19));
    centKz("83", UVAWert(d.Summe()), true);
    ganzKz("84", net(36) + net(38) + (jahrBis > 2018 ? net(30) + net(78) : Currency()));
    centKz("85", taxOut(36) + taxOut(38) + (jahrBis > 2018 ? taxOut(30) + taxOut(78) : Currency()));
    ganzKz("86", net(1, 7));
    if (jahrVon >= 2023)
        ganzKz("87", net(1, 0));
    ganzKz("89", net(40, 19));
    if (jahrVon >= 2023)
        ganzKz("90", net(40, 0));
    ganzKz("91", net(35));
    ganzKz("93", net(40, 7));
    ganzKz("94", net(41));
    ganzKz("95", net(40) - net(40, 7) - net(40, 19) - (jahrVon >= 2023 ? net(40, 0) : Currency()));
    centKz("96", taxOut(41));
    centKz("98", taxOut(40) - taxOut(40, 7) - taxOut(40, 19));
    // The codes go in the order of their numbers.
    std::stable_sort(kz.begin(), kz.end(), [](const auto& a, const auto& b) { return a.first.toInt() < b.first.toInt(); });
    return kz;
}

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
    a.stnr = NurZiffern(hf->LSteuernummer()).right(8);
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

void DateiErsetzen(const QString& datei, const QByteArray& text)
{
    QFile::remove(datei);
    QFile f(datei);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        throw Exception(QStringLiteral("Die Datei %1 kann nicht geschrieben werden.").arg(QDir::toNativeSeparators(datei)));
}

} // namespace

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
    if (!kit.SetLogFile(name + QStringLiteral(".log"), meld))
        UiServices().MessageDlg(meld, mtError, MsgBtn(mbOK), 0);

    QByteArray xml = ErstelleElsterDatenteil();
    if (!kit.MakeElsterXmL(test ? QByteArrayLiteral("700000004") : QByteArrayLiteral("000000000"), QByteArray(), meld, xml))
        throw Exception(meld);
    DateiErsetzen(name + QStringLiteral(".xml"), xml);
    UVAXMLFileName = name + QStringLiteral(".xml");

    if (!kit.CoalaTransfer(xml, meld))
        throw Exception(meld);
    const QString antwortDatei = ordner + QStringLiteral("UVDERES%1%2").arg(d.bis / 100, 4, 10, QLatin1Char('0')).arg(d.bis % 100, 2, 10, QLatin1Char('0'))
                                 + QStringLiteral(".xml");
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
