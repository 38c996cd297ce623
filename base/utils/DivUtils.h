#pragma once
// Small helpers every deliverable uses: currency rounding, bounds, guarded division, tick
// differences, texts and paths shortened to a pixel width, starting programs and documents,
// dialling, the user-interface language, IBAN check and construction, the VIES page for a
// VAT id and the hand-off of e-mails to the desktop's mail program (or, without its dialog, to an
// SMTP server).

#include "base/utils/Rtl.h"

#include "platform/SettingsStore.h"

#include <QtCore/QIODevice>
#include <QtCore/QObject>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <functional>
#include <memory>

// ---------------------------------------------------------------- numbers

// Rounds to `digits` decimals (at most 4), halves away from zero; digits below -3 raise.
Currency RoundExtC(Currency value, int digits);
// x * num / den rounded once to `digits` decimals (at most 4), halves away from zero; 0 for a
// zero divisor. No intermediate step at four decimals: 0.00125 * 4 / 1 is 0.01 (not 0.00 after
// a half-to-even step to 0.0012 or 0.0013).
Currency MulDivRound(Currency x, __int128 num, __int128 den, int digits = 2);
int MaxVal(int a, int b);
int MinVal(int a, int b);
// True when value lies between the two bounds inclusive, in whichever order they are given.
bool InRange(int value, int boundA, int boundB);
long double SafeDivision(long double dividend, long double divisor, long double fallback);
// Elapsed milliseconds between two readings of a 32-bit tick counter, across a wrap.
uint32_t TickDiff(uint32_t start, uint32_t stop);

// ---------------------------------------------------------------- texts to a pixel width

// The "canvas": the width in pixels of a text in the font that will show it.
using TTextWidth = std::function<int(const QString&)>;

QString FitInStr(const QString& text, int width, const TTextWidth& canvas);
QString FitInStrMid(const QString& text, int width, const TTextWidth& canvas);
// The folder part's middle replaced by "..."; a width of 0 or less is an assertion failure.
QString FitInPath(const QString& path, int width, const TTextWidth& canvas);

// ---------------------------------------------------------------- coordinates of controls
// Written for QWidget (any type with mapToGlobal, mapFromGlobal, geometry and parentWidget),
// so that this non-visual unit needs no widget library.

// A point in the source control's client coordinates, in the target control's client coordinates.
template <class Control>
QPoint ClientToClient(const Control* source, const Control* target, const QPoint& point)
{
    return target->mapFromGlobal(source->mapToGlobal(point));
}

// The control's bounds (in its parent's client coordinates) in screen coordinates.
template <class Control>
QRect ParentClientToScreen(const Control* control)
{
    const QRect r = control->geometry();
    const auto* parent = control->parentWidget();
    if (!parent)
        return r;
    return QRect(parent->mapToGlobal(r.topLeft()), parent->mapToGlobal(r.bottomRight()));
}

// ---------------------------------------------------------------- programs and documents

// Starts a program (with its parameters split like a command line, never through a shell) or
// hands any other file to the desktop's default application. True when that succeeded.
bool ExecuteAsync(const QString& file);
bool ExecuteAsyncEx(const QString& file, const QString& parameters, const QString& workingDir);
// Starts and optionally waits (timeout -1: without limit). The exit code; 0 when not waited
// for; -1 when it could not be started; 259 (still active) when the time-out passed first.
int ExecuteAndWait(const QString& verb, const QString& file, const QString& parameters,
                   const QString& workingDir, uint16_t showMode, bool wait, int timeoutMs, bool showInfo);
bool OpenDoc(const QString& file);
bool PrintDoc(const QString& file);
// Telephony is not available on this platform: always false.
bool DialEx(const QString& number, const QString& calledParty);

constexpr int STILL_ACTIVE = 259;

// ---------------------------------------------------------------- user-interface language

QString GetLanguageList();
QString GetLanguage();
bool IsEnglish();
QString GetRegistryLanguageOverride();
void SetLanguage(const QString& language);

// ---------------------------------------------------------------- IBAN

bool CheckIBAN(const QString& text);
// Austria ("AT") and Germany ("DE"); empty for other countries and for a bank code or account
// number that does not fit its national field (more digits, or other characters than digits and
// the grouping blank, hyphen, slash and point), with the reason in fehler.
QString CalcIban(const QString& country, const QString& bankCode, const QString& account, QString* fehler = nullptr);
// A SEPA creditor identifier with valid check digits (ISO 7064 modulo 97 over the national id,
// the country and the check digits; the business code is not part of it).
bool CheckGlaeubigerID(const QString& text);

// ---------------------------------------------------------------- spreadsheet automation

// No spreadsheet automation exists on this platform: false.
bool IsExcelRegistered();

// ---------------------------------------------------------------- VAT id on the VIES page

// Opens the EU's VIES query page for the VAT id in the browser.
void UIDNummerPruefen(const QString& vatId);
// The address UIDNummerPruefen opens; the host is a setting (default "ec.europa.eu").
QString UIDNummerPruefenUrl(const QString& vatId);
QString GetVIESHost();
void SetVIESHost(const QString& host);

// ---------------------------------------------------------------- e-mail hand-off

QK_DECLARE_EXCEPTION(EMailError, Exception);

// Process-wide choice of the alternative road; false at start.
extern bool EMailToExUseJCL;

// A mail sent without the dialog (dunning and invoice runs) does not open the mail program: it
// goes straight to the SMTP server of these settings, which the main program fills from its
// configuration. The password is handed to the SMTP library only; it is never logged or shown.
enum class TSmtpSecurity { None, StartTls, Tls };
struct TSmtpSettings {
    QString Host;
    int Port = 587;
    TSmtpSecurity Security = TSmtpSecurity::StartTls;
    QString User;
    QString Password;
    QString Sender;
    int TimeoutSec = 60;
};
TSmtpSettings GetSmtpSettings();
void SetSmtpSettings(const TSmtpSettings& settings);
// Sends one mail (an HTML or plain-text body and the attachments under their display names)
// through the SMTP settings; raises EMailError with the server's answer when it is not sent.
void SendMailSmtp(const QStringList& recipients, const QString& subject, const QString& body, bool htmlBody,
                  const QStringList* files, const QStringList* names);

bool EMailToMAPI(const QString& address, const QString& subject, const QString& body,
                 const QStringList* files, const QStringList* names, bool showDialog, bool useActiveWindow);
bool EMailToExLegacy(const QString& address, const QString& subject, const QString& body,
                     const QStringList* files, const QStringList* names, bool showDialog, bool useActiveWindow);
bool EMailToExJCL(const QString& address, const QString& subject, const QString& body,
                  const QStringList* files, const QStringList* names, bool showDialog, bool useActiveWindow,
                  bool htmlBody);

// ---------------------------------------------------------------- property persistence
// Settings objects publish their values as Qt properties (declared after QObject's own);
// integer, character, enumeration, set and boolean properties are ordinals, float and double
// properties floating values, QString properties texts. Other property types are skipped.

// Ordinals as 4-byte integers, floating values as 10-byte 80-bit extended values, texts with
// a 4-byte length in Windows-1252, in the order the properties are declared.
void WriteObjectToStream(QIODevice& stream, const QObject& object);
void ReadObjectFromStream(QIODevice& stream, QObject& object);

// Creates a settings object and runs its InitValues, which a constructor cannot call.
template <class T, class... Args>
std::unique_ptr<T> CreatePersistent(Args&&... args)
{
    auto p = std::make_unique<T>(std::forward<Args>(args)...);
    p->InitValues();
    return p;
}

// Keeps the properties as values of one registry key (InitValues sets base key, root key and
// defaults).
class TRegPersistent : public QObject {
    Q_OBJECT
public:
    virtual void InitValues() = 0;
    virtual void Read();
    virtual void Write();
    virtual bool Exists();

protected:
    TRegRoot fRootKey = TRegRoot::CurrentUser;
    QString fBaseKey;
};

// Keeps the properties as keys of one section of an ini file (by default the program's path
// with ".ini" appended).
class TIniPersistent : public QObject {
    Q_OBJECT
public:
    TIniPersistent();
    virtual void InitValues() = 0;
    virtual void Read();
    virtual void Write();

protected:
    QString fIniFile;
    QString fSection;
};

// Writes and reads the values of property paths ("Name", "Adresse.Ort") of one object as
// delimited text lines.
class TImportExport {
public:
    TImportExport(QIODevice& stream, QObject& persistent);
    QStringList& PcList() { return fPcList; }
    QChar SepChar() const { return fSepChar; }
    void SetSepChar(QChar c) { fSepChar = c; }

    void HeaderStart();
    void Header();
    void HeaderNewLine();
    void ExportStart();
    void Export();
    void ExportNewLine();
    void NewLine();
    void SkipNewLine();
    // One value per path, each up to the next '|'; conversion errors raise EConvertError.
    void Import();

    // The text form of a path's value (texts and characters in single quotes).
    QString ValueText(const QString& path) const;

private:
    QIODevice& fStream;
    QObject& fPersistent;
    QStringList fPcList;
    QChar fSepChar = u';';
};
