#pragma once
// Mail sending: straight to the client's SMTP server (TSMTPMailMgr, for runs that send without
// the user), or handed to the desktop's mail program (EmailTo). Authentication is only ever
// sent over TLS.

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// Stored as one byte in the client settings.
enum TSMTPEncryption : uint8_t { smNoEncryption, smAutoEncryption, smMandatoryEncryption, smAutoEncryptionOLD };

// The SMTP fields of the client's system settings.
struct TSMTPSystemSettings {
    QString SMTPHost;
    QString SMTPUsername;
    QString SMTPPassword;
    uint16_t SMTPPort = 0;
    TSMTPEncryption SMTPEncryption = smAutoEncryption;
};
// Supplies the open client's SMTP settings; filled by the client's settings records. Unset, a
// new manager starts without a server.
void SetSMTPSystemSettingsHook(std::function<TSMTPSystemSettings()> hook);
// Whether the user wants mails prepared in the mail program with an HTML body; filled by the
// per-user client settings. Unset: no.
void SetMailMitOutlookHook(std::function<bool()> hook);

struct TEMailAddressItem {
    QString Address;
    QString Name;
};

struct TEMailAttachmentItem {
    QString Path; // absolute
    QString Name;
};

using TSMTPMailSendEvent = std::function<void(const QString& emailAddress, const QString& Name)>;
using TSMTPReplyErrorEvent =
    std::function<void(const QString& emailAddress, const QString& Name, const QString& SMTPReply)>;

class TSMTPMailMgr {
public:
    TSMTPMailMgr();
    ~TSMTPMailMgr();
    TSMTPMailMgr(const TSMTPMailMgr&) = delete;
    TSMTPMailMgr& operator=(const TSMTPMailMgr&) = delete;

    void SetupFromSystemSettings();

    void AddRecipient(const QString& Address, const QString& Name);
    void AddCCListItem(const QString& Address, const QString& Name);
    void AddBCCListItem(const QString& Address, const QString& Name);
    // Relative paths count from the installation's base folder; a missing file raises
    // EValidationViolation at once.
    void AddAttachment(const QString& Path, const QString& Name);
    void Clear();

    // One message to all recipients.
    void Send();
    // One message per address, over one connection; every address is tried.
    void SendSeperateMails();

    // The body's lines belong to the caller.
    void SetBody(QStringList* body) { fBody = body; }
    QStringList* Body() const { return fBody; }

    uint16_t Port() const { return FPort; }
    // 0 means 25.
    void SetPort(uint16_t value);
    bool UseSASL() const { return FUseSASL; }
    void SetUseSASL(bool value);
    TSMTPEncryption Encryption() const { return FEncryption; }
    void SetEncryption(TSMTPEncryption value) { FEncryption = value; }

    TSMTPMailSendEvent OnSend;
    TSMTPMailSendEvent OnInvalidEmailadressSend;
    TSMTPReplyErrorEvent OnSMTPReplyError;
    QString FromAddress;
    QString FromName;
    QString ReplyToAddress;
    QString ReplyToName;
    QString Subject;
    bool BodyIsHTML = false;
    QString BodyCharSet;
    QList<TEMailAddressItem> Recipients;
    QList<TEMailAddressItem> CCList;
    QList<TEMailAddressItem> BCCList;
    std::vector<TEMailAttachmentItem> Attachments;
    QString Host;
    QString Username;
    // Handed to the SMTP library only; never logged or shown.
    QString Password;

private:
    class TSession;
    // The message with the given header recipients; bodies and attachments as set.
    QByteArray PrepareMessage(const QList<TEMailAddressItem>& to, const QList<TEMailAddressItem>& cc) const;

    QStringList* fBody = nullptr;
    uint16_t FPort = 25;
    TSMTPEncryption FEncryption = smAutoEncryption;
    bool FUseSASL = false;
};

// Whether the HTML references the file as the source of an image.
bool IsLinkedAsImage(const QString& fileName, const QString& html);
// The inline-image rule: replaces every image source naming the file by "cid:" + the content
// id; true when any was replaced. mimeType is empty for a type other than jpg, gif or png.
bool MailInlineImage(const QString& fileName, QString& body, QString& mimeType, QString& contentId);

// Prepares the mail with an HTML body in the mail program (show) or sends it without the user;
// false after any error, which goes to the exception log.
bool EMailToOutlook(const QString& recipients, const QString& subject, const QString& htmlBody,
                    const QStringList* files, const QStringList* names, bool show, bool modal);
// Through the mail program with an HTML body when the user asked for it, else (or when that
// fails) the standard road with the plain body.
bool EmailTo(const QString& recipients, const QString& subject, const QString& body, const QStringList* files,
             const QStringList* names, bool show, bool modal);
