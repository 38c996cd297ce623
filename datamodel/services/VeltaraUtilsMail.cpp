#include "datamodel/services/VeltaraUtilsMail.h"

#include "datamodel/services/SharedExcLogger.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/utils/DivUtils.h"
#include "base/utils/DivUtilsSmtp.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/values/Validators.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QMimeDatabase>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringConverter>
#include <QtCore/QUrl>
#include <QtCore/QUuid>

#include <curl/curl.h>

#include <mutex>

namespace {

std::function<TSMTPSystemSettings()>& MailSettingsHook()
{
    static std::function<TSMTPSystemSettings()> hook;
    return hook;
}

std::function<bool()>& MailOutlookHook()
{
    static std::function<bool()> hook;
    return hook;
}

const QString kMailConnectFailed = QStringLiteral("Verbindung zu SMTP-Server(%1) fehlgeschlagen:\r\n%2");
const QString kMailServerReply = QStringLiteral("SMTP-Server(%1) meldete:%2 %3");

// Addresses reach the envelope and the headers only when they hold nothing that could end a
// line or an address.
bool MailAddressUsable(const QString& address)
{
    if (!IsEmailAddress(address))
        return false;
    for (QChar c : address)
        if (c.unicode() <= 0x20 || c == u'<' || c == u'>' || c == u',' || c == u';' || c == u'"' || c.unicode() == 0x7f)
            return false;
    return true;
}

QByteArray MailMailbox(const TEMailAddressItem& item)
{
    const QByteArray address = item.Address.trimmed().toUtf8();
    if (item.Name.trimmed().isEmpty())
        return address;
    QByteArray name = SmtpHeaderText(item.Name.trimmed());
    if (!name.startsWith("=?"))
        name = '"' + name.replace('\\', "\\\\").replace('"', "\\\"") + '"';
    return name + " <" + address + '>';
}

QByteArray MailMailboxList(const QList<TEMailAddressItem>& items)
{
    QList<QByteArray> parts;
    for (const TEMailAddressItem& i : items)
        parts.append(MailMailbox(i));
    return parts.join(", ");
}

// The body in its character set; a set the system does not know is replaced by UTF-8.
QByteArray MailEncodeBody(const QString& text, QByteArray& charset)
{
    QStringEncoder enc(charset.constData());
    if (charset.isEmpty() || !enc.isValid()) {
        charset = "UTF-8";
        return text.toUtf8();
    }
    return enc.encode(text);
}

// The server's last error reply, from the protocol trace: the library says goodbye after an
// error, so the last line of all would be the answer to that.
int MailTrace(CURL*, curl_infotype type, char* data, size_t size, void* userdata)
{
    if (type == CURLINFO_HEADER_IN && size > 0 && (data[0] == '4' || data[0] == '5')) {
        const QString line = QString::fromUtf8(data, qsizetype(size)).trimmed();
        if (!line.isEmpty())
            *static_cast<QString*>(userdata) = line;
    }
    return 0;
}

} // namespace

void SetSMTPSystemSettingsHook(std::function<TSMTPSystemSettings()> hook) { MailSettingsHook() = std::move(hook); }

void SetMailMitOutlookHook(std::function<bool()> hook) { MailOutlookHook() = std::move(hook); }

// ---------------------------------------------------------------- inline images

bool MailInlineImage(const QString& fileName, QString& body, QString& mimeType, QString& contentId)
{
    contentId = QString::fromLatin1(QUuid::createUuid().toRfc4122().toBase64()) + fileName
                + QStringLiteral("@mail.fibu.invalid");
    mimeType.clear();
    const qsizetype dot = fileName.indexOf(u'.');
    if (dot < 0)
        return false;
    const QString ext = fileName.mid(dot + 1).toLower();
    if (ext == QLatin1String("jpg"))
        mimeType = QStringLiteral("image/jpeg");
    else if (ext == QLatin1String("gif"))
        mimeType = QStringLiteral("image/gif");
    else if (ext == QLatin1String("png"))
        mimeType = QStringLiteral("image/png");
    bool result = false;
    qsizetype from = 0;
    qsizetype at;
    while (!fileName.isEmpty() && (at = body.indexOf(fileName, from)) >= 0) {
        from = at + fileName.size();
        // the opening quote of the attribute value, then "=" and the attribute name before it
        qsizetype quote = at - 1;
        while (quote >= 0 && body[quote] != u'"' && body[quote] != u'\'' && body[quote] != u'>' && body[quote] != u'<')
            --quote;
        if (quote < 0 || (body[quote] != u'"' && body[quote] != u'\''))
            continue;
        qsizetype p = quote - 1;
        while (p >= 0 && body[p].isSpace())
            --p;
        if (p < 0 || body[p] != u'=')
            continue;
        --p;
        while (p >= 0 && body[p].isSpace())
            --p;
        if (p < 2 || body.mid(p - 2, 3).compare(QLatin1String("SRC"), Qt::CaseInsensitive) != 0)
            continue;
        qsizetype tag = p - 3;
        while (tag >= 0 && body[tag] != u'<' && body[tag] != u'>')
            --tag;
        if (tag < 0 || body[tag] != u'<' || body.mid(tag, 4).compare(QLatin1String("<IMG"), Qt::CaseInsensitive) != 0)
            continue;
        const qsizetype close = body.indexOf(body[quote], from);
        if (close < 0)
            continue;
        const QString value = QStringLiteral("cid:") + contentId;
        body.replace(quote + 1, close - quote - 1, value);
        from = quote + 1 + value.size() + 1;
        result = true;
    }
    return result;
}

bool IsLinkedAsImage(const QString& fileName, const QString& html)
{
    QString copy = html;
    QString type, id;
    return MailInlineImage(fileName, copy, type, id);
}

// ---------------------------------------------------------------- the SMTP connection

// One libcurl handle: the connection stays open from one message to the next.
class TSMTPMailMgr::TSession {
public:
    explicit TSession(const TSMTPMailMgr& mgr)
        : fHost(mgr.Host.trimmed())
    {
        static CURLcode initResult = curl_global_init(CURL_GLOBAL_DEFAULT);
        if (initResult != CURLE_OK)
            throw EValidationViolation(QStringLiteral("OpenSSL konnte nicht initialisiert weden:\r\n%1")
                                           .arg(QString::fromUtf8(curl_easy_strerror(initResult))));
        if (fHost.isEmpty())
            throw EValidationViolation(kMailConnectFailed.arg(QString(), QStringLiteral("Hostname fehlt!\r\n")
                                                                         + QString::fromUtf8(curl_easy_strerror(CURLE_URL_MALFORMAT))));
        const bool login = !mgr.Username.isEmpty();
        // The password never travels in the clear: a login needs TLS, offered or not.
        if (login && mgr.FEncryption == smNoEncryption)
            throw EValidationViolation(kMailConnectFailed.arg(
                fHost, QStringLiteral("Eine Anmeldung am Mailserver ist nur über eine verschlüsselte Verbindung möglich.")));
        fCurl = curl_easy_init();
        if (!fCurl)
            throw EValidationViolation(kMailConnectFailed.arg(fHost, QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT))));
        const bool implicitTls = mgr.FEncryption == smAutoEncryptionOLD;
        fUrl = QByteArray(implicitTls ? "smtps://" : "smtp://") + QUrl::toPercentEncoding(fHost, ":[]") + ':'
               + QByteArray::number(mgr.FPort);
        fUser = mgr.Username.toUtf8();
        fPassword = mgr.Password.toUtf8();
        curl_easy_setopt(fCurl, CURLOPT_URL, fUrl.constData());
        curl_easy_setopt(fCurl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
        switch (mgr.FEncryption) {
        case smNoEncryption: break;
        case smAutoEncryption:
            curl_easy_setopt(fCurl, CURLOPT_USE_SSL, long(login ? CURLUSESSL_ALL : CURLUSESSL_TRY));
            break;
        case smMandatoryEncryption: curl_easy_setopt(fCurl, CURLOPT_USE_SSL, long(CURLUSESSL_ALL)); break;
        case smAutoEncryptionOLD: break;
        }
        if (!implicitTls)
            curl_easy_setopt(fCurl, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
        curl_easy_setopt(fCurl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(fCurl, CURLOPT_SSL_VERIFYHOST, 2L);
        if (login) {
            curl_easy_setopt(fCurl, CURLOPT_USERNAME, fUser.constData());
            curl_easy_setopt(fCurl, CURLOPT_PASSWORD, fPassword.constData());
            // With SASL the library takes the strongest mechanism the server offers.
            curl_easy_setopt(fCurl, CURLOPT_LOGIN_OPTIONS, mgr.FUseSASL ? "AUTH=*" : "AUTH=LOGIN");
        }
        curl_easy_setopt(fCurl, CURLOPT_READFUNCTION, SmtpReadUpload);
        curl_easy_setopt(fCurl, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(fCurl, CURLOPT_CONNECTTIMEOUT, 30L);
        curl_easy_setopt(fCurl, CURLOPT_TIMEOUT, 300L);
        curl_easy_setopt(fCurl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(fCurl, CURLOPT_ERRORBUFFER, fError);
        curl_easy_setopt(fCurl, CURLOPT_DEBUGFUNCTION, MailTrace);
        curl_easy_setopt(fCurl, CURLOPT_DEBUGDATA, &fLastReply);
        curl_easy_setopt(fCurl, CURLOPT_VERBOSE, 1L);
    }
    ~TSession()
    {
        if (fCurl)
            curl_easy_cleanup(fCurl);
    }
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    // Sends one message. An error reply of the server comes back as "'code' text" (true); a
    // failure of the connection raises.
    bool Send(const QByteArray& from, const QList<QByteArray>& envelope, const QByteArray& message, QString& reply)
    {
        curl_slist* rcpt = nullptr;
        for (const QByteArray& r : envelope)
            rcpt = curl_slist_append(rcpt, ('<' + r + '>').constData());
        std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> rcptList(rcpt, curl_slist_free_all);
        const QByteArray mailFrom = '<' + from + '>';
        TSmtpUpload upload{message};
        curl_easy_setopt(fCurl, CURLOPT_MAIL_FROM, mailFrom.constData());
        curl_easy_setopt(fCurl, CURLOPT_MAIL_RCPT, rcpt);
        curl_easy_setopt(fCurl, CURLOPT_READDATA, &upload);
        curl_easy_setopt(fCurl, CURLOPT_INFILESIZE_LARGE, curl_off_t(message.size()));
        fError[0] = 0;
        fLastReply.clear();
        const CURLcode rc = curl_easy_perform(fCurl);
        curl_easy_setopt(fCurl, CURLOPT_MAIL_RCPT, nullptr);
        if (rc == CURLE_OK)
            return false;
        long code = 0;
        curl_easy_getinfo(fCurl, CURLINFO_RESPONSE_CODE, &code);
        if (code >= 400 && rc != CURLE_USE_SSL_FAILED) {
            QString text = fLastReply;
            if (text.startsWith(QString::number(code)))
                text = text.mid(4);
            reply = QStringLiteral("'%1' %2").arg(code).arg(text);
            return true;
        }
        QString detail = QString::fromUtf8(fError).trimmed();
        if (detail.isEmpty())
            detail = QString::fromUtf8(curl_easy_strerror(rc));
        throw EValidationViolation(kMailConnectFailed.arg(fHost, QStringLiteral("ECurlError%1: %2").arg(int(rc)).arg(detail)));
    }

    const QString& Host() const { return fHost; }

private:
    CURL* fCurl = nullptr;
    QString fHost;
    QByteArray fUrl;
    QByteArray fUser;
    QByteArray fPassword;
    QString fLastReply;
    char fError[CURL_ERROR_SIZE] = {};
};

// ---------------------------------------------------------------- TSMTPMailMgr

TSMTPMailMgr::TSMTPMailMgr() { SetupFromSystemSettings(); }

TSMTPMailMgr::~TSMTPMailMgr() = default;

void TSMTPMailMgr::SetupFromSystemSettings()
{
    const TSMTPSystemSettings s = MailSettingsHook() ? MailSettingsHook()() : TSMTPSystemSettings();
    Host = s.SMTPHost;
    Username = s.SMTPUsername;
    Password = s.SMTPPassword;
    SetPort(s.SMTPPort);
    FEncryption = s.SMTPEncryption;
}

void TSMTPMailMgr::SetPort(uint16_t value) { FPort = value == 0 ? 25 : value; }

void TSMTPMailMgr::SetUseSASL(bool value) { FUseSASL = value; }

void TSMTPMailMgr::AddRecipient(const QString& Address, const QString& Name) { Recipients.append({Address, Name}); }

void TSMTPMailMgr::AddCCListItem(const QString& Address, const QString& Name) { CCList.append({Address, Name}); }

void TSMTPMailMgr::AddBCCListItem(const QString& Address, const QString& Name) { BCCList.append({Address, Name}); }

void TSMTPMailMgr::AddAttachment(const QString& Path, const QString& Name)
{
    const QString abs = MakeAbsPath(ProgBasisOrdnerINST, Path);
    if (!QFileInfo(abs).isFile())
        throw EValidationViolation(QStringLiteral("Datei '%1' nicht gefunden.").arg(abs));
    Attachments.push_back({abs, Name});
}

void TSMTPMailMgr::Clear()
{
    FromAddress.clear();
    FromName.clear();
    ReplyToAddress.clear();
    ReplyToName.clear();
    Subject.clear();
    if (fBody)
        fBody->clear();
    Recipients.clear();
    CCList.clear();
    BCCList.clear();
    Attachments.clear();
}

QByteArray TSMTPMailMgr::PrepareMessage(const QList<TEMailAddressItem>& to, const QList<TEMailAddressItem>& cc) const
{
    QString body = fBody ? fBody->join(QStringLiteral("\r\n")) : QString();
    struct Piece {
        const TEMailAttachmentItem* item;
        QString type;
        QString contentId;
    };
    QList<Piece> inlineParts, attached;
    const QMimeDatabase mimes;
    for (const TEMailAttachmentItem& a : Attachments) {
        Piece p{&a, QString(), QString()};
        if (MailInlineImage(QFileInfo(a.Path).fileName(), body, p.type, p.contentId))
            inlineParts.append(p);
        else {
            p.type = mimes.mimeTypeForFile(a.Path, QMimeDatabase::MatchExtension).name();
            attached.append(p);
        }
    }
    // The system's own encoding is named "Locale" by Qt, which no mail reader knows: plain text goes as UTF-8.
    QByteArray charset = BodyIsHTML ? BodyCharSet.toLatin1() : QByteArrayLiteral("UTF-8");
    const QByteArray text = MailEncodeBody(body, charset);

    auto fileContent = [](const TEMailAttachmentItem& a) {
        QFile f(a.Path);
        if (!f.open(QIODevice::ReadOnly))
            throw EValidationViolation(QStringLiteral("Datei '%1' nicht gefunden.").arg(a.Path));
        return f.readAll();
    };
    auto displayName = [](const TEMailAttachmentItem& a) {
        return a.Name.isEmpty() ? QFileInfo(a.Path).fileName() : a.Name;
    };
    const QByteArray mixed = "=_qk_m_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    const QByteArray related = "=_qk_r_" + QUuid::createUuid().toByteArray(QUuid::Id128);
    QByteArray m;
    m += "From: " + MailMailbox({FromAddress, FromName}) + "\r\n";
    if (!ReplyToAddress.isEmpty())
        m += "Reply-To: " + MailMailbox({ReplyToAddress, ReplyToName}) + "\r\n";
    m += "To: " + MailMailboxList(to) + "\r\n";
    if (!cc.isEmpty())
        m += "Cc: " + MailMailboxList(cc) + "\r\n";
    m += "Subject: " + SmtpHeaderText(Subject) + "\r\n";
    m += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    m += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::Id128) + "@mail.fibu.invalid>\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/mixed; boundary=\"" + mixed + "\"\r\n\r\n";
    m += "--" + mixed + "\r\n";
    if (!inlineParts.isEmpty())
        m += "Content-Type: multipart/related; boundary=\"" + related + "\"\r\n\r\n--" + related + "\r\n";
    m += QByteArray("Content-Type: ") + (BodyIsHTML ? "text/html" : "text/plain") + "; charset=" + charset + "\r\n";
    m += "Content-Transfer-Encoding: base64\r\n\r\n";
    m += SmtpBase64Lines(text);
    for (const Piece& p : std::as_const(inlineParts)) {
        m += "--" + related + "\r\n";
        if (!p.type.isEmpty())
            m += "Content-Type: " + p.type.toLatin1() + "\r\n";
        m += "Content-Transfer-Encoding: base64\r\n";
        m += "Content-ID: <" + p.contentId.toUtf8() + ">\r\n";
        m += "Content-Disposition: inline; filename*=UTF-8''" + QUrl::toPercentEncoding(displayName(*p.item)) + "\r\n\r\n";
        m += SmtpBase64Lines(fileContent(*p.item));
    }
    if (!inlineParts.isEmpty())
        m += "--" + related + "--\r\n";
    for (const Piece& p : std::as_const(attached)) {
        const QString name = displayName(*p.item);
        m += "--" + mixed + "\r\n";
        m += "Content-Type: " + p.type.toLatin1() + "; name=\"" + SmtpHeaderText(name) + "\"\r\n";
        m += "Content-Transfer-Encoding: base64\r\n";
        m += "Content-Disposition: attachment; filename*=UTF-8''" + QUrl::toPercentEncoding(name) + "\r\n\r\n";
        m += SmtpBase64Lines(fileContent(*p.item));
    }
    m += "--" + mixed + "--\r\n";
    return m;
}

void TSMTPMailMgr::Send()
{
    QList<TEMailAddressItem> to, cc;
    QList<QByteArray> envelope;
    auto take = [&](const QList<TEMailAddressItem>& list, QList<TEMailAddressItem>* header) {
        for (const TEMailAddressItem& i : list) {
            if (!MailAddressUsable(i.Address.trimmed())) {
                if (OnInvalidEmailadressSend)
                    OnInvalidEmailadressSend(i.Address, i.Name);
                continue;
            }
            if (header)
                header->append(i);
            envelope.append(i.Address.trimmed().toUtf8());
        }
    };
    take(Recipients, &to);
    take(CCList, &cc);
    take(BCCList, nullptr);
    const QByteArray message = PrepareMessage(to, cc);
    if (to.isEmpty())
        return;
    WaitIndicator().Info(-1, QStringLiteral("Verbinde zum Mailserver..."));
    TSession session(*this);
    WaitIndicator().Info(-1, QStringLiteral("Versende Mails ..."));
    QString reply;
    const bool refused = session.Send(FromAddress.trimmed().toUtf8(), envelope, message, reply);
    WaitIndicator().Info(-1, QStringLiteral("Beende die Verbindung zum Mailserver..."));
    if (refused) {
        if (!OnSMTPReplyError)
            throw EValidationViolation(kMailServerReply.arg(Host, QStringLiteral("\r\n"), reply));
        OnSMTPReplyError(QString(), QString(), reply);
    }
    if (OnSend)
        for (const QList<TEMailAddressItem>* list : {&Recipients, &CCList, &BCCList})
            for (const TEMailAddressItem& i : *list)
                OnSend(i.Address, i.Name);
}

void TSMTPMailMgr::SendSeperateMails()
{
    if (Recipients.isEmpty() && CCList.isEmpty() && BCCList.isEmpty())
        return;
    WaitIndicator().Info(-1, QStringLiteral("Verbinde zum Mailserver..."));
    TSession session(*this);
    QString errors;
    for (const QList<TEMailAddressItem>* list : {&Recipients, &CCList, &BCCList})
        for (const TEMailAddressItem& i : *list) {
            const QString address = i.Address.trimmed();
            if (address.isEmpty())
                continue;
            if (!MailAddressUsable(address)) {
                if (OnInvalidEmailadressSend)
                    OnInvalidEmailadressSend(i.Address, i.Name);
                continue;
            }
            WaitIndicator().Info(-1, QStringLiteral("Sende an %1 ...").arg(address));
            QString reply;
            if (session.Send(FromAddress.trimmed().toUtf8(), {address.toUtf8()}, PrepareMessage({i}, {}), reply)) {
                if (OnSMTPReplyError)
                    OnSMTPReplyError(i.Address, i.Name, reply);
                else
                    errors += QStringLiteral("Bei versenden von '%1 (%2)': '%3', ").arg(i.Address, i.Name, reply);
            }
            if (OnSend)
                OnSend(i.Address, i.Name);
        }
    WaitIndicator().Info(-1, QStringLiteral("Beende die Verbindung zum Mailserver..."));
    if (!errors.isEmpty())
        throw EValidationViolation(kMailServerReply.arg(Host, QStringLiteral("\r\n"), errors));
}

// ---------------------------------------------------------------- mail program

namespace {
// The mail program's compose window takes plain text only.
QString MailHtmlToPlain(QString html)
{
    static const QRegularExpression lineBreak(QStringLiteral("<br\\s*/?>|</p>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    html.replace(lineBreak, QStringLiteral("\n")).remove(tag);
    return html.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&#39;"), QLatin1String("'"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"))
        .trimmed();
}
} // namespace

bool EMailToOutlook(const QString& recipients, const QString& subject, const QString& htmlBody,
                    const QStringList* files, const QStringList* names, bool show, bool modal)
{
    try {
        const bool withFiles = files && names;
        if (show)
            return EMailToExLegacy(recipients, subject, MailHtmlToPlain(htmlBody), withFiles ? files : nullptr,
                                   withFiles ? names : nullptr, true, modal);
        return EMailToExJCL(recipients, subject, htmlBody, withFiles ? files : nullptr, withFiles ? names : nullptr,
                            false, modal, true);
    } catch (const std::exception& e) {
        LogException(&e);
        return false;
    }
}

bool EmailTo(const QString& recipients, const QString& subject, const QString& body, const QStringList* files,
             const QStringList* names, bool show, bool modal)
{
    if (MailOutlookHook() && MailOutlookHook()()) {
        QString html = body.toHtmlEscaped();
        html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>")).replace(u'\n', QStringLiteral("<br>"));
        if (EMailToOutlook(recipients, subject, QStringLiteral("<html><body>") + html + QStringLiteral("</body></html>"),
                           files, names, show, modal))
            return true;
    }
    return EMailToMAPI(recipients, subject, body, files, names, show, modal);
}
