/*
 * Speaks the upload protocol of the support server and sends the notification request, reporting
 * to its caller through callbacks only. An upload is a chain of form posts: init_async yields a
 * reference and a first code, each push_async sends one chunk under the current code and receives
 * the next, and end_async turns the last code into the parts of the download link. Each answer
 * passes through SupportUploadAntwort, which raises on errors, so the chain stops at the first bad
 * one. The notification is a separate request that reports failure as false instead of raising.
 */
#include "app/services/FDBSicherungFTPDUpload.h"
#include "base/utils/ZugangsdatenAdresse.h"

#include "app/services/FHttpFileDownloadClient.h"

#include "base/records/SSMkAccRecord.h"
#include "base/utils/IniFiles.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QUrl>

namespace {

const QByteArray supportUploadAgent = "Mozilla/3.0 (compatible; Indy Library)";

// A plain form field: file name and content type stay empty, unlike the "data" part of a chunk,
// which fills both.
THttpFormTeil supportUploadFeld(const char* name, const QByteArray& wert)
{
    return { name, wert, QString(), QByteArray() };
}

} // namespace

QStringList SupportUploadAntwort(const THttpClientAntwort& antwort)
{
    return SupportUploadAntwort(antwort.Status, antwort.Body);
}

TSupportUploadEinstellungen SupportUploadEinstellungenLesen(const TIniFile& ini)
{
    TSupportUploadEinstellungen e;
    const QString abschnitt = QStringLiteral("Support");
    // Passes the member's present value as the default, so a missing key leaves what the struct
    // was initialised with.
    const auto lesen = [&](const char* schluessel, QString& wert) {
        wert = ini.ReadString(abschnitt, QString::fromLatin1(schluessel), wert).trimmed();
    };
    lesen("UploadAdresse", e.UploadBasisAdresse);
    // Script names are appended directly, so "/upl" has to become "/upl/". An empty address stays
    // empty, because Hochladen recognises the missing setting by that.
    if (!e.UploadBasisAdresse.isEmpty() && !e.UploadBasisAdresse.endsWith(u'/'))
        e.UploadBasisAdresse += u'/';
    lesen("UploadPasswort", e.UploadPasswort);
    lesen("BenachrichtigungsAdresse", e.BenachrichtigungsAdresse);
    lesen("DatenschutzAdresse", e.DatenschutzAdresse);
    lesen("EMail", e.SupportEMail);
    lesen("Name", e.SupportName);
    lesen("Kundennummer", e.Kundennummer);
    lesen("Kundenname", e.Kundenname);
    return e;
}

TSupportUploadEinstellungen& SupportUploadEinstellungen()
{
    // Read at the first call and then kept for the life of the process; later changes to the ini
    // file are not noticed.
    static TSupportUploadEinstellungen e = SupportUploadEinstellungenLesen(*CreateProgIni(QStringLiteral("Bravell.ini")));
    return e;
}

QStringList SupportUploadAntwort(long status, const QByteArray& body)
{
    // An error page of the server is no answer of its scripts, whatever it says.
    if (status < 200 || status >= 300)
        throw Exception(QStringLiteral("HTTP-Fehler %1").arg(status));
    if (body.isEmpty())
        throw Exception(QStringLiteral("Unerwarteter Fehler"));
    // Windows line ends are reduced as well. A final line break yields an extra empty entry:
    // "a\r\nb\r\n" becomes "a", "b", "". The list has at least one entry, so first() is valid
    // here; callers fetch lines with value(), which gives an empty string for a missing one.
    QStringList lines = QString::fromUtf8(body).split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    if (lines.first().contains(QLatin1String("ERROR"), Qt::CaseInsensitive))
        throw Exception(lines.first());
    return lines;
}

// Only a reference is kept: the settings must outlive this object, so no temporary may be passed.
TSupportUploadHttps::TSupportUploadHttps(const TSupportUploadEinstellungen& einstellungen) : fE(einstellungen) { }

QString TSupportUploadHttps::Hochladen(const QString& datei)
{
    THttpClientCurl http(supportUploadAgent);
    http.VerbindungsTimeout = fE.VerbindungsTimeout;
    http.LeseTimeout = fE.LeseTimeout;
    http.OnStatus = OnStatus;
    // The callbacks are optional; without OnFortschritt the request simply continues.
    http.OnUpload = [this](int64_t gesendet) { return !OnFortschritt || OnFortschritt(gesendet); };
    if (fE.UploadBasisAdresse.isEmpty())
        throw Exception(QStringLiteral("Die Adresse des Support-Servers ist nicht eingerichtet "
                                       "(Bravell.ini, Abschnitt [Support], UploadAdresse)."));
    const QString script = fE.UploadBasisAdresse + QStringLiteral("script.php?");
    const QString name = QFileInfo(datei).fileName();
    // The upload password goes with the first request.
    ZugangsdatenAdressePruefen(script, QStringLiteral("Der Upload an den Support"));

    AktFilePos = -2;
    if (OnStatus)
        OnStatus(QStringLiteral("Connecting"));
    THttpFormTeil dateiname{ "filename", name.toUtf8(), QString(), QByteArray() };
    QStringList a = SupportUploadAntwort(http.PostForm(script + QStringLiteral("init_async"),
                                                       { dateiname, supportUploadFeld("type", "ZIP"),
                                                         supportUploadFeld("key", "pfvq"),
                                                         supportUploadFeld("upload_password", fE.UploadPasswort.toUtf8()),
                                                         supportUploadFeld("time", "week") }));
    const QByteArray ref = a.value(0).toUtf8();
    QByteArray code = a.value(1).toUtf8();

    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(datei));
    const int64_t groesse = f.size();
    AktFilePos = 0;
    if (OnStart)
        OnStart(groesse);
    // The loop body runs at least once, so an empty file is sent as one empty chunk. 10 MiB go as
    // 4, 4 and 2 MiB; exactly 8 MiB go as two chunks, because a rest equal to the chunk size
    // already counts as the last.
    bool letzter = false;
    do {
        const int64_t rest = groesse - AktFilePos;
        letzter = rest <= SupportUploadChunk;
        const QByteArray daten = f.read(std::min(rest, SupportUploadChunk));
        // A short read, for example because the file shrank meanwhile, ends the upload instead of
        // sending fewer bytes than OnStart announced.
        if (daten.size() != std::min(rest, SupportUploadChunk))
            throw Exception(QStringLiteral("Die Datei %1 kann nicht gelesen werden.").arg(datei));
        const std::vector<THttpFormTeil> teile{ supportUploadFeld("ref", ref), supportUploadFeld("code", code),
                                                { "data", daten, name, "application/octet-stream" } };
        THttpClientAntwort antwort;
        // A connection that broke during the chunk is resumed by sending the chunk again under
        // the same code; the server answers a repeated code as before.
        for (int versuch = 0;; ++versuch) {
            try {
                antwort = http.PostForm(script + QStringLiteral("push_async"), teile);
                break;
            } catch (const EHttpClientFehler&) {
                // With three repetitions a chunk is tried up to four times. Only EHttpClientFehler
                // leads to a repetition; an error status or an "ERROR" line is judged after this
                // loop and ends the upload at once.
                if (versuch >= fE.Wiederholungen)
                    throw;
            }
        }
        // Advances by a full chunk even after a shorter last one; that does no harm, as `letzter`
        // was settled before and the position is not used for reading again.
        AktFilePos += SupportUploadChunk;
        // Also asked after the last chunk, so an abort at that point still prevents end_async.
        if (Abgebrochen && Abgebrochen())
            throw Exception(QStringLiteral("Übertragung abgebrochen"));
        // The code for the next chunk, or for end_async after the last one.
        code = SupportUploadAntwort(antwort).value(0).toUtf8();
    } while (!letzter);

    AktFilePos = -1;
    a = SupportUploadAntwort(
        http.PostForm(script + QStringLiteral("end_async"), { supportUploadFeld("ref", ref), supportUploadFeld("code", code) }));
    QString link = fE.UploadBasisAdresse + QStringLiteral("f.php?h=") + a.value(0);
    // The third line of the answer, if present and not empty, becomes a further parameter: "abc",
    // "x", "d=1" ends the link with "h=abc&d=1".
    if (a.size() > 2 && !a.at(2).isEmpty())
        link += u'&' + a.at(2);
    return link;
}

bool SupportBenachrichtigen(const TSupportUploadEinstellungen& e, const QString& betreff, const QString& text)
{
    // Encoding keeps "&", spaces and line breaks of the text from splitting the query: "A & B"
    // becomes "A%20%26%20B". The result is pure ASCII, so fromLatin1 loses nothing.
    auto enc = [](const QString& s) { return QString::fromLatin1(QUrl::toPercentEncoding(s)); };
    try {
        THttpClientCurl http(supportUploadAgent);
        http.VerbindungsTimeout = e.VerbindungsTimeout;
        http.LeseTimeout = e.LeseTimeout;
        const THttpClientAntwort a = http.Get(e.BenachrichtigungsAdresse + QStringLiteral("?email=") + enc(e.SupportEMail) +
                                              QStringLiteral("&subject=") + enc(betreff) + QStringLiteral("&info=") + enc(text));
        // The comparison is exact: even "OK" followed by a line break counts as failure, and the
        // window then falls back to the e-mail.
        return a.Status == 200 && a.Body == "OK";
    } catch (const std::exception&) {
        return false;
    }
}
