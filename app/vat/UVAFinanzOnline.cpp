/*
 * Builds the Austrian VAT return U30 and the repayment and transfer requests as XML for
 * FinanzOnline, checks them against the authority's schemas and writes them to the client's export
 * folder. ErstelleExportFiles drives the run: it has the texts built, passes them to UVAXMLPruefen
 * and stores them with UVADateiSchreiben. The results of the checks and the paths of the files
 * stay in members of the calculation object; a failed check is recorded there and does not stop
 * the writing. The XML builders here start with UVAInfoDaten, which leaves the outermost element
 * open for them to close.
 */
#include "app/vat/UVAFinanzOnline.h"

#include "app/vat/UVABerechnung.h"
#include "app/vat/UVAXmlSchreiber.h"

#include "base/forms/UiServices.h"
#include "base/values/Validators.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QSet>
#include <QtCore/QTime>
#include <QtCore/QDateTime>
#include <QtCore/QScopeGuard>

#include <libxml/xmlschemas.h>

#include <memory>

// Returns a reference to the static, so a caller can point the checks at another folder. An empty
// value is replaced by the default at the next call.
QString& UVASchemaOrdner()
{
    static QString ordner;
    if (ordner.isEmpty())
        ordner = ProgOrdnerINST + QStringLiteral("Schemas/");
    return ordner;
}

// Raw counts ten-thousandths, so 12.345 is 123450, and (123450 + 50) / 100 gives 1235 cents, or
// 12.35. The sign is written separately because -0.05 has 0 whole units and would lose it. It is
// taken from the rounded cents, so -0.004 becomes 0.00 without a minus.
QString UVAKzText(Currency betrag)
{
    const int64_t raw = betrag.Raw();
    // Whole cents, half away from zero, then the digits with a point.
    const int64_t cents = (raw >= 0 ? raw + 50 : raw - 50) / 100;
    const int64_t a = cents < 0 ? -cents : cents;
    return (cents < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) + u'.'
           + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

namespace {

struct SchemaFehler {
    QString text;
};

// Callback for libxml2, which passes back the SchemaFehler registered as context. Messages from
// reading the schema and from validating gather in the same text, one below the other.
void fehlerSammeln(void* ctx, xmlErrorPtr e)
{
    auto* f = static_cast<SchemaFehler*>(ctx);
    if (!e || !e->message)
        return;
    if (!f->text.isEmpty())
        f->text += u'\n';
    f->text += QStringLiteral("Zeile %1: ").arg(e->line) + QString::fromUtf8(e->message).trimmed();
}

// Looks in the schema folder itself first, then in its subfolders, where the first hit is taken.
// An empty result means that the schema is missing.
QString schemaDatei(const QString& name)
{
    const QString ordner = UVASchemaOrdner();
    if (QFile::exists(ordner + name))
        return ordner + name;
    QDirIterator it(ordner, {name}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

} // namespace

// Tells three outcomes apart. If the schema is missing or unreadable, Status keeps its initial
// value and the message says that nothing was checked. XML that cannot be parsed is Ungueltig, and
// otherwise the validation decides. Problems come back in the result, not as exceptions.
TXMLPruefErgebnis UVAXMLPruefen(const QByteArray& xml, const QString& schemaName)
{
    TXMLPruefErgebnis r;
    const QString datei = schemaDatei(schemaName);
    if (datei.isEmpty()) {
        r.Meldung = QStringLiteral("ungeprüft: das Schema ") + schemaName + QStringLiteral(" fehlt im Schemaordner ")
                    + QDir::toNativeSeparators(UVASchemaOrdner());
        return r;
    }
    // Declared before the two contexts because they keep its address; locals are destroyed in
    // reverse order, so it outlives them.
    SchemaFehler fehler;
    const QByteArray pfad = QFile::encodeName(datei);
    std::unique_ptr<xmlSchemaParserCtxt, decltype(&xmlSchemaFreeParserCtxt)> pctx(xmlSchemaNewParserCtxt(pfad.constData()),
                                                                                 xmlSchemaFreeParserCtxt);
    xmlSchemaSetParserStructuredErrors(pctx.get(), fehlerSammeln, &fehler);
    std::unique_ptr<xmlSchema, decltype(&xmlSchemaFree)> schema(xmlSchemaParse(pctx.get()), xmlSchemaFree);
    if (!schema) {
        r.Meldung = QStringLiteral("ungeprüft: das Schema ") + datei + QStringLiteral(" ist nicht lesbar\n") + fehler.text;
        return r;
    }
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(xml.constData(), int(xml.size()), "uva.xml", nullptr, XML_PARSE_NONET), xmlFreeDoc);
    if (!doc) {
        r.Status = TXMLPruefung::Ungueltig;
        r.Meldung = QStringLiteral("Die Datei ist kein wohlgeformtes XML.");
        return r;
    }
    // The validation context refers to the schema, so it is created after it and thereby freed
    // before it.
    std::unique_ptr<xmlSchemaValidCtxt, decltype(&xmlSchemaFreeValidCtxt)> vctx(xmlSchemaNewValidCtxt(schema.get()),
                                                                               xmlSchemaFreeValidCtxt);
    xmlSchemaSetValidStructuredErrors(vctx.get(), fehlerSammeln, &fehler);
    // libxml2 returns 0 for a valid document, a positive code for an invalid one and -1 for an
    // internal error; the last two both count as Ungueltig.
    const int ok = xmlSchemaValidateDoc(vctx.get(), doc.get());
    r.Status = ok == 0 ? TXMLPruefung::Gueltig : TXMLPruefung::Ungueltig;
    r.Meldung = fehler.text;
    return r;
}

// Turns 202403 into 2024-03. The fixed position 4 relies on UVAPeriodeText padding the year to
// four digits.
QString UVAJahrMonat(int32_t periode) { return UVAPeriodeText(periode).insert(4, u'-'); }

QString UVAPeriodeText(int32_t periode)
{
    return QStringLiteral("%1%2").arg(periode / 100, 4, 10, QLatin1Char('0')).arg(periode % 100, 2, 10, QLatin1Char('0'));
}

QString mandantCode()
{
    DFibuKl::TMandant* mandant = FibuInfo ? FibuInfo->Mandant() : nullptr;
    return mandant ? QString::number(mandant->fCode) : QString();
}

// Creates the folder on demand. mkpath also succeeds when the folder is already there, so repeated
// calls do no harm.
QString UVAFinanzOnlineOrdner()
{
    const QString ordner = ProgExportOrdner + QStringLiteral("FBFON/") + mandantCode() + u'/';
    if (!QDir().mkpath(ordner))
        throw Exception(QStringLiteral("Der Ordner ") + ordner + QStringLiteral(" kann nicht angelegt werden!"));
    return ordner;
}

// Keeps one generation of backup. The old .bak has to go first because QFile::rename does not
// overwrite. A missing file is no error, so callers need not test for it.
void UVADateiSichern(const QString& datei)
{
    if (!QFile::exists(datei))
        return;
    const QString sicherung = datei + QStringLiteral(".bak");
    QFile::remove(sicherung);
    if (!QFile::rename(datei, sicherung))
        throw Exception(QStringLiteral("Die Datei ") + datei + QStringLiteral(" kann nicht gesichert werden!"));
}

// Writes the new text completely to a .neu file before the present file is touched, so a full disk
// leaves the old one in place. The old file must then move to .bak, since the final rename would
// fail on an existing target.
void UVADateiSchreiben(const QString& datei, const QByteArray& text)
{
    QSaveFile neu(datei + QStringLiteral(".neu"));
    if (!neu.open(QIODevice::WriteOnly) || neu.write(text) != text.size() || !neu.commit())
        throw Exception(QStringLiteral("Die Datei ") + datei + QStringLiteral(" kann nicht geschrieben werden!"));
    UVADateiSichern(datei);
    if (!QFile::rename(datei + QStringLiteral(".neu"), datei))
        throw Exception(QStringLiteral("Die Datei ") + datei + QStringLiteral(" kann nicht geschrieben werden!"));
}

namespace {


} // namespace

// Closes INFO_DATEN but leaves ERKLAERUNGS_UEBERMITTLUNG open, so the caller needs one more ende
// than it has starts. Date and time come from the same jetzt and thus cannot fall on two sides of
// midnight.
void UVAInfoDaten(TUVAXmlSchreiber& x, const QString& ident, TDateTime jetzt)
{
    x.start("ERKLAERUNGS_UEBERMITTLUNG");
    x.start("INFO_DATEN");
    x.element("ART_IDENTIFIKATIONSBEGRIFF", QStringLiteral("FASTNR"));
    x.element("IDENTIFIKATIONSBEGRIFF", ident);
    x.element("PAKET_NR", QStringLiteral("1"));
    x.element("DATUM_ERSTELLUNG", jetzt.ToDate().toString(QStringLiteral("yyyy-MM-dd")), "type", "datum");
    x.element("UHRZEIT_ERSTELLUNG", jetzt.ToDateTime().time().toString(QStringLiteral("HH:mm:ss")), "type", "uhrzeit");
    x.element("ANZAHL_ERKLAERUNGEN", QStringLiteral("1"));
    x.ende();
}

namespace {

// The form fields of the U30 in the order and grouping of the authority's schema from 2022.
struct Gruppe {
    const char* name;
    std::vector<int> felder;
};

} // namespace

// The start of the period chooses the schema. ErstelleU30XML uses the same limit, 202607, to add
// fields 124 and 125, so both places have to change together.
QString TUVABerechnung::U30SchemaName() const
{
    return FUVAData.von >= 202607 ? QStringLiteral("BMF_ERKLAERUNGS_UEBERMITTLUNG_U30_07_2026.xsd")
                                  : QStringLiteral("BMF_ERKLAERUNGS_UEBERMITTLUNG_U30_01_2022.xsd");
}

// The first number, built from office and tax number, goes into FASTNR of the declaration; the
// second identifies the sender in INFO_DATEN. The client's settings can replace the second one,
// and the first stays as it is. Throws when the tax office is missing.
std::pair<QString, QString> TUVABerechnung::FinanzOnlineNummern()
{
    THausfinanzamt* hf = FUVAData.Hausfinanzamt();
    TBaseFinanzamt* fa = hf->LFinanzamt();
    if (!fa || hf->fFinanzamt_ID == 0)
        throw Exception(QStringLiteral("Die Finanzamtnummer im Hausfinanzamt fehlt!"));
    const QString fastnr2 = NurZiffern(fa->LFA_Nummer_Neu() + hf->LSteuernummer());
    auto einst = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
    const QString ident = einst->LSteuernummerFuerFinanzOnlineImXML() ? NurZiffern(einst->LSteuernummerFuerFinanzOnline()) : fastnr2;
    return {fastnr2, ident};
}

QByteArray TUVABerechnung::ErstelleRZXML(TDateTime jetzt)
{
    TUVAData& d = FUVAData;
    const auto [fastnr2, ident] = FinanzOnlineNummern();
    TUVAXmlSchreiber x("ISO-8859-1");
    UVAInfoDaten(x, ident, jetzt);
    x.start("ERKLAERUNG");
    x.attribut("art", QStringLiteral("RZ"));
    x.start("ALLGEMEINE_DATEN");
    x.element("SATZNR", QStringLiteral("1"));
    x.element("ANBRINGEN", QStringLiteral("RZ"));
    x.element("ART_RZ", QStringLiteral("I"));
    x.element("FASTNR", fastnr2);
    x.element("KUNDENINFO", (QStringLiteral("Mandant ") + mandantCode()).left(50));
    x.ende();
    x.start("EMPFAENGER");
    x.element("NAMEE", d.Rueckzahlung_Name.trimmed());
    x.element("BETRAG", UVAKzText(d.Rueckzahlungsbetrag), "type", "kz");
    x.start("UNBAR");
    // Since 17 November 2009, 17:00, repayments go by IBAN and BIC only.
    if (jetzt.ToDateTime() < QDateTime(QDate(2009, 11, 17), QTime(17, 0))) {
        x.element("BLZ", d.RueckzahlungBank_BLZ.trimmed());
        x.element("GIRO", NurZiffern(d.RueckzahlungBank_Ktonr));
    } else {
        // remove changes the string in place, so it works on a copy and the stored IBAN keeps its
        // blanks.
        x.element("IBAN", QString(d.RueckzahlungBank_IBAN).remove(u' '));
        x.element("BIC", d.RueckzahlungBank_BIC.trimmed());
    }
    // Closes UNBAR, EMPFAENGER, ERKLAERUNG and the outer element that UVAInfoDaten opened.
    x.ende();
    x.ende();
    x.ende();
    x.ende();
    return x.fertig();
}

QByteArray TUVABerechnung::ErstelleUEBXML(TDateTime jetzt)
{
    TUVAData& d = FUVAData;
    const auto [fastnr2, ident] = FinanzOnlineNummern();
    TUVAXmlSchreiber x("ISO-8859-1");
    UVAInfoDaten(x, ident, jetzt);
    x.start("ERKLAERUNG");
    x.attribut("art", QStringLiteral("UEB"));
    x.start("ALLGEMEINE_DATEN");
    x.element("SATZNR", QStringLiteral("1"));
    x.element("ANBRINGEN", QStringLiteral("UEB"));
    x.element("FASTNR", fastnr2);
    // The receiving account comes from the transfer data of the return, while FASTNR above is the
    // client's own number.
    x.element("FASTNR_ZU", d.UmbuchungFASTNR_ZU.trimmed());
    x.element("KUNDENINFO", (QStringLiteral("Mandant ") + mandantCode()).left(50));
    x.ende();
    x.start("UEBERTRAGENDER_BETRAG");
    x.element("BETRAG_UEB", UVAKzText(d.Umbuchungsbetrag), "type", "kz");
    x.ende();
    x.ende();
    x.ende();
    return x.fertig();
}

QByteArray TUVABerechnung::ErstelleU30XML(TDateTime jetzt)
{
    TUVAData& d = FUVAData;
    const auto [fastnr2, ident] = FinanzOnlineNummern();
    auto einst = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
    DFibuKl::TMandant* mandant = FibuInfo ? FibuInfo->Mandant() : nullptr;
    const QString code = mandantCode();
    const QString matchcode = mandant ? mandant->LMatchcode().trimmed() : QString();

    // Fields in the set are asked for as tax, all others as base, so a new tax field must be added
    // there or its base would be sent. Five of the tax fields are turned round: a computed -10 is
    // reported as 10.
    auto wert = [&](int kz) -> Currency {
        static const QSet<int> steuer{56, 57, 32, 48, 44, 60, 61, 83, 65, 66, 89, 82, 87, 64, 90, 62, 63, 67, 27, 28};
        const bool netto = !steuer.contains(kz);
        Currency v = d.BerechneUVAKennzeichen(netto, kz, ulaAlle);
        if (kz == 62 || kz == 63 || kz == 67 || kz == 27 || kz == 28)
            v = -v;
        return v;
    };
    // Every field is computed, also those the form no longer has: a value there cannot be sent.
    static const int alleFelder[] = {0,  1,  5,  21, 11, 12, 15, 17, 18, 19, 16, 20, 6,  7,  9,  22, 29, 25,
                                     35, 37, 52, 38, 70, 71, 8,  72, 73, 75, 88, 10, 76, 77, 56, 57, 32, 48,
                                     44, 60, 61, 83, 65, 66, 89, 82, 87, 64, 90, 62, 63, 67, 27, 28};
    const bool ab2026 = d.von >= 202607;
    const std::vector<Gruppe> lieferungen = {{"", {0, 1, 21}}};
    const Gruppe steuerfrei{"STEUERFREI", {11, 12, 15, 17, 18, 19, 16}};
    const Gruppe versteuert{"VERSTEUERT", ab2026 ? std::vector<int>{22, 124, 29, 6, 37, 52, 7, 56, 57, 48, 44, 32}
                                                 : std::vector<int>{22, 29, 6, 37, 52, 7, 56, 57, 48, 44, 32}};
    const Gruppe ige{"VERSTEUERT_IGE", ab2026 ? std::vector<int>{72, 125, 73, 8, 88, 76, 77} : std::vector<int>{72, 73, 8, 88, 76, 77}};
    const Gruppe vorsteuer{"VORSTEUER", {60, 61, 83, 65, 66, 82, 87, 89, 64, 62, 63, 67, 90}};
    // Starts with the fields written one by one below; the groups add the rest. A field that is
    // written but not entered here would make the next loop throw as soon as it has a value, if
    // alleFelder lists it.
    QSet<int> imFormular{0, 1, 21, 20, 70, 71};
    for (const Gruppe* g : {&steuerfrei, &versteuert, &ige, &vorsteuer})
        for (int f : g->felder)
            imFormular.insert(f);
    for (int f : alleFelder) {
        // Field 5 from October 2003 and fields 27 and 28 before 2008 pass without a check. Any
        // other field outside the form must be zero: in 202403 an amount in field 25 stops the
        // return with KZ025. This happens before the XML is begun.
        if (imFormular.contains(f) || (f == 5 && d.von >= 200310) || ((f == 27 || f == 28) && d.bis / 100 < 2008))
            continue;
        if (wert(f) != Currency())
            throw Exception(QStringLiteral("KZ%1 ist im Formular U30 dieses Zeitraums nicht mehr vorgesehen und kann nicht übermittelt werden!")
                                .arg(f, 3, 10, QLatin1Char('0')));
    }

    TUVAXmlSchreiber x("ISO-8859-1");
    UVAInfoDaten(x, ident, jetzt);
    x.start("ERKLAERUNG");
    x.attribut("art", QStringLiteral("U30"));
    x.element("SATZNR", QStringLiteral("1"));
    x.start("ALLGEMEINE_DATEN");
    x.element("ANBRINGEN", QStringLiteral("U30"));
    x.element("ZRVON", UVAJahrMonat(d.von), "type", "jahrmonat");
    x.element("ZRBIS", UVAJahrMonat(d.bis), "type", "jahrmonat");
    x.element("FASTNR", fastnr2);
    // The fixed words and the two periods fill 37 of the 50 characters, so client code, blank and
    // matchcode share the remaining 13 and a long matchcode is cut.
    const QString info = QStringLiteral("UVA  von ") + UVAJahrMonat(d.von) + QStringLiteral(" bis ") + UVAJahrMonat(d.bis)
                         + QStringLiteral(" Mandant ") + code + u' ' + NurBuchstabenUndZiffern(matchcode);
    x.element("KUNDENINFO", info.left(50));
    x.ende();
    // Leaves out zero fields unless immer is set. The number is padded to three digits, so 22
    // becomes KZ022 and 124 stays KZ124.
    auto kz = [&](int f, bool immer = false) {
        const Currency v = wert(f);
        if (v == Currency() && !immer)
            return;
        const QByteArray name = QByteArray("KZ") + QByteArray::number(f).rightJustified(3, '0');
        x.element(name.constData(), UVAKzText(v), "type", "kz");
    };
    // The group's own element is written even if all its fields are zero and it ends up empty.
    auto gruppe = [&](const Gruppe& g) {
        x.start(g.name);
        for (int f : g.felder)
            kz(f);
        x.ende();
    };
    x.start("LIEFERUNGEN_LEISTUNGEN_EIGENVERBRAUCH");
    // Sent even at zero, unlike the other fields.
    kz(0, true);
    kz(1);
    kz(21);
    // Written by hand instead of through gruppe, because VST and field 20 must still go inside the
    // element before it is closed.
    x.start("STEUERFREI");
    for (int f : steuerfrei.felder)
        kz(f);
    if (wert(20) != Currency()) {
        // Field 20 needs the paragraph code in VST in front of it. Without one the return stops,
        // except with EAUebernahme, where field 20 is sent alone.
        const QString vst = einst->LUVA_VST_Kennzeichen().trimmed();
        if (vst.isEmpty() && !EAUebernahme)
            throw Exception(QStringLiteral("Für KZ20: Ziffer des §6 Abs. 1 im Hausfinanzamt fehlt!"));
        if (!vst.isEmpty())
            x.element("VST", vst);
        kz(20);
    }
    x.ende();
    gruppe(versteuert);
    x.ende();
    x.start("INNERGEMEINSCHAFTLICHE_ERWERBE");
    kz(70);
    kz(71);
    gruppe(ige);
    x.ende();
    // Kept open after its fields as well, since ARE and REPO belong inside. ARE is set just when a
    // U31 goes along and the total is negative.
    x.start("VORSTEUER");
    for (int f : vorsteuer.felder)
        kz(f);
    if (d.mitU31 && UVAWert(d.Summe()) < Currency())
        x.element("ARE", QStringLiteral("J"));
    if (d.ichUebermittleRechnungen)
        x.element("REPO", QStringLiteral("J"));
    x.ende();
    x.ende();
    x.ende();
    // 095 is computed last, as the reconciliation wants every field touched.
    d.BerechneUVAKennzeichen(true, 95, ulaAlle);
    return x.fertig();
}

// Lists the single items behind the return, negative lists first, one line per item and without
// summing. Items of another nation or without a detail are skipped, so the file covers the codes
// of the tax office's country.
QByteArray TUVABerechnung::ErstelleKennzahlenCSV()
{
    TUVAData& d = FUVAData;
    const QString nation = d.Hausfinanzamt()->LNation_Code().trimmed();
    QByteArray csv = "Mwst_Art;UVA_Detail_Code;Basis;Steuer;Ktonr;Prozent\r\n";
    auto zahl = [](Currency c) { return c.ToString().toLatin1(); };
    for (TUmbListArt ula : {ulaNegativ, ulaPositiv})
        for (TMwstart art : {maVorsteuer, maUmsatzsteuer})
            for (const auto& it : FListen[ula][art]) {
                if (!it->UVA_Detail || it->UVA_Detail->LNation_Code().trimmed() != nation)
                    continue;
                csv += QByteArray(art == maVorsteuer ? "V" : "U") + ';' + QByteArray::number(it->UVA_Detail->fCode) + ';'
                       + zahl(UVAWert(it->Basis)) + ';' + zahl(UVAWert(it->Betrag)) + ';'
                       + it->Ktonr.toLatin1() + ';' + zahl(it->MwstProzent) + "\r\n";
            }
    // The chamber levy does not come from the items, so it gets a closing line of its own with
    // kind X, code 0 and no account.
    csv += "X;0;" + zahl(UVAWert(d.KammerumlageFuerUVA())) + ";0;;0\r\n";
    return csv;
}

// Builds and checks the return before writing anything, so an exception from ErstelleU30XML leaves
// the files of the period untouched. A trial run ends after that and still has its check result in
// UVAXMLPruefung. A real run writes the return and its CSV, then the offsetting files, then the
// requests for repayment and transfer.
bool TUVABerechnung::ErstelleExportFiles()
{
    TUVAData& d = FUVAData;
    // The object of an EU sales list writes that list's files only.
    if (d.isZM) {
        d.ErstelleZMFiles(false);
        return true;
    }
    // A repayment FinanzOnline would refuse stops before any file of the period is written.
    if (d.Rueckzahlung && !d.IstVerprobung)
        if (const QString fehler = UVARueckzahlungNameFehler(d.Rueckzahlung_Name); !fehler.isEmpty())
            throw EValidationViolation(fehler);
    const QByteArray xml = ErstelleU30XML(TDateTime::Now());
    UVAXMLPruefung = UVAXMLPruefen(xml, U30SchemaName());
    bool sbNoetig = false;
    QString sbMeldungen;
    const QByteArray sb = ErstelleSBXML(TDateTime::Now(), sbNoetig, sbMeldungen);
    // The codes FinanzOnline does not take are named also when nothing is written.
    const auto hinweis = qScopeGuard([&] {
        // Runs on each way out from here, including the early return and exceptions. It reads
        // sbMeldungen by reference, so that string has to be declared before the guard.
        if (!sbMeldungen.isEmpty())
            UiServices().MessageDlg(sbMeldungen, mtInformation, MsgBtn(mbOK), 0);
    });
    if (d.IstVerprobung)
        return true;
    const QString name = UVAFinanzOnlineOrdner() + QStringLiteral("UV") + UVAPeriodeText(d.bis);
    UVADateiSchreiben(name + QStringLiteral(".xml"), xml);
    UVAXMLFileName = name + QStringLiteral(".xml");
    UVADateiSchreiben(name + QStringLiteral(".csv"), ErstelleKennzahlenCSV());
    // The repayment and transfer requests of the period are made anew each time, or go.
    const QString periode = UVAPeriodeText(d.bis);
    const QString ordner = UVAFinanzOnlineOrdner();
    // Cleared first, so that a repeated run on the same object does not show the path and result
    // of the previous one when no offsetting file is needed.
    UVASBXMLFileName.clear();
    SBPruefung = TXMLPruefErgebnis();
    if (sbNoetig) {
        SBPruefung = UVAXMLPruefen(sb, QStringLiteral("BMF_XSD_Schema_Buchung_SB.xsd"));
        UVASBXMLFileName = ordner + QStringLiteral("SB") + periode + QStringLiteral(".xml");
        UVADateiSchreiben(UVASBXMLFileName, sb);
    } else {
        // An offsetting file of this period no longer wanted must not be uploaded: it stays only as backup.
        UVADateiSichern(ordner + QStringLiteral("SB") + periode + QStringLiteral(".xml"));
    }
    UVADateiSchreiben(ordner + QStringLiteral("SB") + periode + QStringLiteral(".csv"), ErstelleSBCSV());
    UVARZXMLFileName.clear();
    UVAUMBXMLFileName.clear();
    // Removed before it is known whether they are wanted: a request withdrawn since the last run
    // leaves no file behind, and one made again finds no predecessor to keep as .bak.
    QFile::remove(ordner + QStringLiteral("RZ") + periode + QStringLiteral(".xml"));
    QFile::remove(ordner + QStringLiteral("UM") + periode + QStringLiteral(".xml"));
    if (d.Rueckzahlung) {
        const QByteArray rz = ErstelleRZXML(TDateTime::Now());
        RZPruefung = UVAXMLPruefen(rz, QStringLiteral("BMF_XSD_Schema_Rueckzahlung.xsd"));
        UVARZXMLFileName = ordner + QStringLiteral("RZ") + periode + QStringLiteral(".xml");
        UVADateiSchreiben(UVARZXMLFileName, rz);
    }
    if (d.Umbuchung) {
        const QByteArray ueb = ErstelleUEBXML(TDateTime::Now());
        UEBPruefung = UVAXMLPruefen(ueb, QStringLiteral("BMF_XSD_Schema_Uebertragung.xsd"));
        UVAUMBXMLFileName = ordner + QStringLiteral("UM") + periode + QStringLiteral(".xml");
        UVADateiSchreiben(UVAUMBXMLFileName, ueb);
    }
    return true;
}
