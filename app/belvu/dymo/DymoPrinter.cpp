/*
 * Downloads the print data of a label and the template it names, puts the values into the template
 * and prints or previews the result. The requests go through holen(), which stays on the server of
 * the first address, and one THttpClientCurl serves both downloads. PrintDymoXML() runs the steps
 * in a fixed order and leaves by an exception at the first fault, so cleaning up rests on
 * destructors: a local guard disconnects the label print, then TVorlage removes the temporary
 * files. The printer's name is answered only after Print() has reported success.
 */
#include "app/belvu/dymo/DymoPrinter.h"

#include "app/belvu/dymo/DymoDruck.h"
#include "app/belvu/dymo/DymoXml.h"
#include "app/belvu/dymo/FDymoPrinterSelect.h"
#include "app/services/FHttpFileDownloadClient.h"
#include "base/utils/PelkitDebugUtils.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QFile>
#include <QtCore/QUrl>
#include <QtCore/QXmlStreamReader>

namespace {

void debug(const QString& text) { DebugOutput().WriteLn(text); }

QString jaNein(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

// Only the web's own schemes: the client would read "file:" and other local addresses as well.
void webAdressePruefen(const QUrl& url, const QString& text)
{
    // An address without a host is refused too. standardPort() relies on this check, as it takes
    // everything but https for port 80.
    const QString s = url.scheme().toLower();
    if (!url.isValid() || (s != QLatin1String("http") && s != QLatin1String("https")) || url.host().isEmpty())
        throw Exception(QStringLiteral("Die Adresse \"%1\" ist keine HTTP-Adresse.").arg(text));
}

int standardPort(const QUrl& u) { return u.scheme().toLower() == QLatin1String("https") ? 443 : 80; }

bool gleicherServer(const QUrl& a, const QUrl& b)
{
    // A port left out counts as the scheme's own, so http without a port equals http with port 80.
    // Http and https on one host are two servers, which makes a redirect from one to the other an
    // error.
    return a.scheme().toLower() == b.scheme().toLower() && a.host().toLower() == b.host().toLower()
           && a.port(standardPort(a)) == b.port(standardPort(b));
}

// A GET that follows redirects only on the server of the print data: the archive names what is
// printed, no other server. The body goes to `ziel` when given.
THttpClientAntwort holen(THttpClientCurl& http, const QUrl& server, QUrl url, QFile* ziel)
{
    http.UmleitungenFolgen = false;
    for (int umleitungen = 0;; ++umleitungen) {
        // Emptied in each round, since the reply to a redirect can have a body of its own that
        // must not stay in the file with the template.
        if (ziel && (!ziel->seek(0) || !ziel->resize(0)))
            throw EInOutError(ziel->errorString() + QStringLiteral(": ") + ziel->fileName());
        THttpClientAntwort a = http.Get(url.toString(), ziel);
        // Only a 3xx with a target goes on. Anything below 300 is the answer; the rest, a 3xx
        // without a target included, is an error with the server's status line.
        if (a.Status < 300 || a.Status >= 400 || a.Umleitung.isEmpty()) {
            if (a.Status >= 300)
                throw EHttpClientFehler(QString::fromLatin1(a.Statuszeile.trimmed()));
            return a;
        }
        const QUrl weiter = url.resolved(QUrl(QString::fromUtf8(a.Umleitung)));
        if (!gleicherServer(weiter, server))
            throw Exception(QStringLiteral("Die Umleitung nach \"%1\" verlässt den Server der Druckdaten.").arg(weiter.toString()));
        // The count starts at 0, so ten redirects are followed and an eleventh is an error. A
        // circle of redirects ends here.
        if (umleitungen >= 10)
            throw EHttpClientFehler(QString::fromLatin1(a.Statuszeile.trimmed()));
        url = weiter;
    }
}

[[noreturn]] void ladeFehler(const QString& xml, const TDymoXmlFehler& f)
{
    // The reader counts lines from 1, the list from 0. A number outside the text leaves the last
    // part of the message empty.
    const QStringList zeilen = xml.split(QLatin1Char('\n'));
    const QString zeile = f.Zeile >= 1 && f.Zeile <= zeilen.size() ? zeilen.at(int(f.Zeile - 1)).trimmed() : QString();
    // One arg() call fills all five places in a single pass, so a "%1" within the server's line
    // stays as it is.
    throw Exception(QStringLiteral("Error loading XML document.\rError number: %1\rReason: %2\rLine: %3\rColumn: %4\rText: %5")
                        .arg(QString::number(f.Nummer), f.Grund, QString::number(f.Zeile), QString::number(f.Spalte), zeile));
}

// The name reserved for the template and the template file beside it; both go at the end.
struct TVorlage {
    QString Reserviert;
    QString Datei;
    ~TVorlage()
    {
        for (const QString& d : { Datei, Reserviert })
            if (!d.isEmpty() && QFile::exists(d))
                QFile::remove(d);
    }
};

} // namespace

TDymoPrinter::TDymoPrinter()
    : IdHTTPClient(std::make_unique<THttpClientCurl>(QByteArrayLiteral("Belvu Etikettendruck")))
{
}

// Defined here, where THttpClientCurl is a complete type; with the header's forward declaration
// alone, unique_ptr could not delete it.
TDymoPrinter::~TDymoPrinter() = default;

QString TDymoPrinter::PrintDymoXML(const QString& url, bool toScreen, const QString& defaultPrinter)
{
    QString result;
    TWaitScope warten;
    WaitIndicator().Init(0, 5, QStringLiteral("Etikettendruck..."));

    WaitIndicator().Info(1, QStringLiteral("Hole Druckdaten"));
    const QUrl druckUrl(url);
    webAdressePruefen(druckUrl, url);
    const THttpClientAntwort antwort = holen(*IdHTTPClient, druckUrl, druckUrl, nullptr);
    // Decoded before parsing: given a QString, the reader does not go by the encoding named in the
    // XML declaration. ladeFehler() needs the same text for its line.
    const QString xml = AnsiToStr(antwort.Body);

    WaitIndicator().Info(2, QStringLiteral("Druckdaten aufbereiten"));
    TDymoXmlKnoten dok;
    TDymoXmlFehler fehler;
    QXmlStreamReader leser(xml);
    if (!DymoXmlLesen(leser, dok, fehler))
        ladeFehler(xml, fehler);
    // The path starts at the document node, so the root element is its first part. Only the first
    // barcode element is used, and the pointers taken from it live as long as `dok`.
    const TDymoXmlKnoten* barcode = dok.Pfad(QStringLiteral("antwort/meldung/barcode"));
    if (!barcode)
        throw Exception(QStringLiteral("BarcodeNode not found!"));
    const QString* vorlageUrl = barcode->Attribut(QStringLiteral("template"));
    if (!vorlageUrl)
        throw Exception(QStringLiteral("Template Attribute not found!"));
    // The print data may name only a template of the server that answered it.
    const QUrl vorlage = druckUrl.resolved(QUrl(*vorlageUrl));
    webAdressePruefen(vorlage, *vorlageUrl);
    if (!gleicherServer(vorlage, druckUrl))
        throw Exception(QStringLiteral("Die Vorlage \"%1\" liegt nicht auf dem Server der Druckdaten.").arg(*vorlageUrl));

    WaitIndicator().Info(3, QStringLiteral("Vorlage holen"));
    // Declared before `druck`, so its files are removed after the label print is disconnected.
    TVorlage datei;
    datei.Reserviert = BuildTempFilePath(QStringLiteral("lwl"));
    datei.Datei = datei.Reserviert + QStringLiteral(".lwl");
    {
        QFile f(datei.Datei);
        // NewOnly lets the open fail when the name is already taken, instead of writing over that
        // file.
        if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            throw EInOutError(f.errorString() + QStringLiteral(": ") + datei.Datei);
        holen(*IdHTTPClient, druckUrl, vorlage, &f);
        if (!f.flush())
            throw EInOutError(f.errorString() + QStringLiteral(": ") + datei.Datei);
    }

    const TDymoXmlKnoten* werte = barcode->Kind(QStringLiteral("print_values"));
    if (!werte)
        throw Exception(QStringLiteral("print_values not found!"));
    if (werte->Attribute.isEmpty())
        throw Exception(QStringLiteral("print_values attributes not found!"));

    WaitIndicator().Info(4, QStringLiteral("Werte einsetzen"));
    TDymoLabelDruck druck;
    // Disconnects on every way out from here, a failed Connect() included.
    struct TTrennen {
        TDymoLabelDruck& d;
        ~TTrennen() { d.Disconnect(); }
    } trennen { druck };
    if (!druck.Connect())
        throw TNoDymoInstalledException(QStringLiteral("Auf diesem System ist kein Etikettendrucker installiert!"));
    if (druck.Open(datei.Datei))
        debug(QStringLiteral("open ok"));
    else {
        debug(QStringLiteral("open failed"));
        // A label not read would print blank and be reported as printed.
        throw Exception(QStringLiteral("Die Etikettenvorlage konnte nicht geöffnet werden (%1).").arg(druck.Label().Fehler()));
    }
    for (const auto& [name, wert] : werte->Attribute) {
        debug(QStringLiteral("SetField(") + name + QStringLiteral(", ") + wert + u')');
        druck.SetField(name, wert);
    }

    if (toScreen) {
        debug(QStringLiteral("Show()"));
        druck.Show();
        return result;
    }
    debug(QStringLiteral("GetPrinters()"));
    const QString drucker = druck.GetDymoPrinters();
    debug(QStringLiteral("printers: ") + drucker);
    if (drucker.isEmpty()) {
        debug(QStringLiteral("no printer"));
        throw Exception(QStringLiteral("Es wurde kein DYMO Drucker gefunden!"));
    }
    // May open a modal dialog while the wait indication still runs. The name can be one typed by
    // the user, so SelectPrinter() below has to confirm it.
    result = TfrmDymoPrinterSelect::SelectPrinter(drucker, defaultPrinter);
    debug(QStringLiteral("selected printer: ") + result);
    debug(QStringLiteral("SelectPrinter(") + result + u')');
    const bool gewaehlt = druck.SelectPrinter(result);
    debug(QStringLiteral("SelectPrinter() Result: ") + jaNein(gewaehlt));
    if (!gewaehlt)
        throw Exception(QStringLiteral("Der Drucker \"%1\" wurde nicht gefunden.").arg(result));
    debug(QStringLiteral("Print()"));
    const bool gedruckt = druck.Print(1, true);
    debug(QStringLiteral("Print() Result: ") + jaNein(gedruckt));
    if (!gedruckt)
        throw Exception(QStringLiteral("Das Etikett konnte nicht auf \"%1\" gedruckt werden.").arg(result));
    return result;
}
