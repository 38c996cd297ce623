/*
 * Sends one e-mail through libcurl's SMTP client. SendMailSmtp takes a copy of the process-wide
 * settings, checks them and the addresses, has the whole MIME message built in memory and then
 * lets libcurl pull it through the read callback. Bad addresses and unreadable attachments throw
 * EMailError before a connection is opened. The call blocks until the transfer ends or times out.
 */
#include "base/utils/DivUtils.h"
#include "base/utils/DivUtilsSmtp.h"

#include "base/utils/GuardedValue.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>
#include <QtCore/QUrl>
#include <QtCore/QUuid>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

TGuardedValue<TSmtpSettings> g_smtp;

// An address as the SMTP envelope and the headers take it; nothing that could end a line or
// an address.
QByteArray checkedAddress(const QString& address)
{
    const QString a = address.trimmed();
    // Spaces around the address are dropped, but one inside it fails: "a@b " passes as "a@b",
    // while "Shop <a@b>" is refused. Comma and semicolon are refused too, since the To header
    // joins the recipients with commas.
    bool ok = !a.isEmpty() && a.contains(u'@');
    for (QChar c : a)
        if (c.unicode() <= 0x20 || c == u'<' || c == u'>' || c == u',' || c == u';' || c.unicode() == 0x7f)
            ok = false;
    if (!ok)
        throw EMailError(QStringLiteral("Die E-Mail-Adresse \"%1\" ist ungültig.").arg(a));
    return a.toUtf8();
}

QByteArray buildMessage(const QByteArray& sender, const QList<QByteArray>& recipients, const QString& subject,
                        const QString& body, bool htmlBody, const QStringList* files, const QStringList* names)
{
    // Base64 text has neither "-" nor "_", so this boundary cannot turn up inside an encoded part.
    const QByteArray boundary = "=_qk_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray m;
    m += "From: " + sender + "\r\n";
    m += "To: " + recipients.join(", ") + "\r\n";
    m += "Subject: " + SmtpHeaderText(subject) + "\r\n";
    m += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    m += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::Id128) + "@" + sender.mid(sender.indexOf('@') + 1) + ">\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    m += "--" + boundary + "\r\n";
    m += QByteArray("Content-Type: ") + (htmlBody ? "text/html" : "text/plain") + "; charset=UTF-8\r\n";
    m += "Content-Transfer-Encoding: base64\r\n\r\n";
    m += SmtpBase64Lines(body.toUtf8());
    if (files) {
        const QMimeDatabase mimes;
        for (int i = 0; i < files->size(); ++i) {
            const QString file = files->at(i);
            // names runs parallel to files by index; a missing or empty entry falls back to the
            // file's own name without its folder.
            const QString name = names && i < names->size() && !names->at(i).isEmpty() ? names->at(i)
                                                                                         : QFileInfo(file).fileName();
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly))
                throw EMailError(QStringLiteral("Die Datei %1 kann nicht angehängt werden.").arg(file));
            // The type comes from the extension of the shown name, not from the content or the
            // path, so a temporary file sent as "a.pdf" goes out as a PDF.
            const QByteArray type = mimes.mimeTypeForFile(name, QMimeDatabase::MatchExtension).name().toLatin1();
            m += "--" + boundary + "\r\n";
            m += "Content-Type: " + type + "; name=\"" + SmtpHeaderText(name) + "\"\r\n";
            m += "Content-Transfer-Encoding: base64\r\n";
            m += "Content-Disposition: attachment; filename*=UTF-8''" + QUrl::toPercentEncoding(name) + "\r\n\r\n";
            m += SmtpBase64Lines(f.readAll());
        }
    }
    m += "--" + boundary + "--\r\n";
    return m;
}

} // namespace

QByteArray SmtpHeaderText(const QString& text)
{
    bool plain = true;
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            plain = false;
    // Text that already contains "=?" is encoded as well, or a mail reader could take it for an
    // encoded word and decode it.
    if (plain && !text.contains(QLatin1String("=?")))
        return text.toLatin1();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

QByteArray SmtpBase64Lines(const QByteArray& data)
{
    const QByteArray b = data.toBase64();
    QByteArray out;
    // Room for the text plus its line ends: 100 bytes give 136 characters in lines of 76 and 60,
    // so 136 + 2 + 2 = 140. Empty data gives no line at all.
    out.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76)
        out += b.mid(i, 76) + "\r\n";
    return out;
}

size_t SmtpReadUpload(char* buffer, size_t size, size_t count, void* userdata)
{
    auto* u = static_cast<TSmtpUpload*>(userdata);
    // At most one buffer full is handed out per call. Once pos has reached the end, n is 0, which
    // libcurl takes as the end of the message.
    const size_t n = qMin<size_t>(size * count, size_t(u->data.size() - u->pos));
    memcpy(buffer, u->data.constData() + u->pos, n);
    u->pos += qsizetype(n);
    return n;
}

TSmtpSettings GetSmtpSettings() { return g_smtp.Get(); }

void SetSmtpSettings(const TSmtpSettings& settings) { g_smtp.Set(settings); }

void SendMailSmtp(const QStringList& recipients, const QString& subject, const QString& body, bool htmlBody,
                  const QStringList* files, const QStringList* names)
{
    // One copy serves the whole call, so a SetSmtpSettings from another thread affects the next
    // mail and not half of this one.
    const TSmtpSettings s = GetSmtpSettings();
    if (s.Host.trimmed().isEmpty())
        throw EMailError(QStringLiteral("Die E-Mail konnte nicht gesendet werden!\r\nEs ist kein SMTP-Server eingestellt."));
    // A log-in over a plain connection would hand the password to anyone on the way.
    if (!s.User.isEmpty() && s.Security == TSmtpSecurity::None)
        throw EMailError(QStringLiteral("Die E-Mail konnte nicht gesendet werden!\r\n"
                                        "Eine Anmeldung am SMTP-Server ist nur über eine verschlüsselte Verbindung möglich."));
    const QByteArray sender = checkedAddress(s.Sender);
    QList<QByteArray> to;
    for (const QString& r : recipients)
        if (!r.trimmed().isEmpty())
            to.append(checkedAddress(r));
    if (to.isEmpty())
        throw EMailError(QStringLiteral("Die E-Mail konnte nicht gesendet werden!\r\nEs ist kein Empfänger angegeben."));
    TSmtpUpload upload{buildMessage(sender, to, subject, body, htmlBody, files, names)};

    static std::once_flag once;
    // curl_global_init has to run before the first handle is made; call_once also makes other
    // threads wait until it is done.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl)
        throw EMailError(QStringLiteral("Die E-Mail konnte nicht gesendet werden!"));
    CURL* c = curl.get();
    const QByteArray url = QByteArray(s.Security == TSmtpSecurity::Tls ? "smtps://" : "smtp://")
                           + QUrl::toPercentEncoding(s.Host.trimmed(), ":[]") + ':' + QByteArray::number(s.Port);
    const QByteArray from = '<' + sender + '>';
    const QByteArray user = s.User.toUtf8();
    const QByteArray password = s.Password.toUtf8();
    curl_slist* rcpt = nullptr;
    for (const QByteArray& r : std::as_const(to))
        rcpt = curl_slist_append(rcpt, ('<' + r + '>').constData());
    // libcurl keeps just the pointer to this list, so it has to live until curl_easy_perform
    // returns; the same goes for upload.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> rcptList(rcpt, curl_slist_free_all);
    char error[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // CURLUSESSL_ALL makes the transfer fail if the server does not offer the upgrade, instead of
    // going on unencrypted.
    if (s.Security == TSmtpSecurity::StartTls)
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, SmtpReadUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.data.size()));
    // A TimeoutSec of 30 allows 30 seconds to connect and 150 for the whole transfer. Zero or less
    // counts as 1, because libcurl gives 0 a special meaning.
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(qMax(1, s.TimeoutSec)));
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(qMax(1, s.TimeoutSec) * 5));
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    const CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK) {
        QString detail = QString::fromUtf8(error).trimmed();
        if (detail.isEmpty())
            detail = QString::fromUtf8(curl_easy_strerror(rc));
        long answer = 0;
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer);
        // The server's reply code is added unless the text already has it: 550 appends " (550)".
        if (answer > 0 && !detail.contains(QString::number(answer)))
            detail += QStringLiteral(" (%1)").arg(answer);
        throw EMailError(QStringLiteral("Die E-Mail konnte nicht gesendet werden!\r\n%1").arg(detail));
    }
}
