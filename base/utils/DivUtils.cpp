/*
 * Offers free functions that share little state: the guarded VIES host and the EMailToExUseJCL
 * switch live in the process, the language override in the registry. A program or document start
 * is first turned into a program and argument list by resolveVerb, then handed to DesktopLauncher.
 * IBANs and creditor ids are checked by moving their head to the end and asking mod97Rest for 1,
 * and CalcIban finds its check digits by trying them through CheckIBAN. Mails branch twice, by
 * EMailToExUseJCL in EMailToMAPI and then by showDialog, ending either in SendMailSmtp or in a
 * call of xdg-email built by mailArguments.
 */
#include "base/utils/DivUtils.h"

#include "base/utils/GuardedValue.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/Registry.h"
#include "platform/DesktopLauncher.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

#include <QtCore/QDeadlineTimer>
#include <QtCore/QThread>

#include <cerrno>
#include <cmath>
#include <thread>
#include <vector>

#include <sys/wait.h>

// ---------------------------------------------------------------- numbers

Currency RoundExtC(Currency value, int digits)
{
    // Raw() counts ten-thousandths, so with four or more digits there is nothing to round. This
    // exit comes before the range check, so a zero value comes back unchanged even for digits
    // below -3.
    if (digits >= 4 || value.Raw() == 0)
        return value;
    if (digits < -3)
        throw EConvertError(QStringLiteral("RoundCurrency(,%1): invalid arg").arg(digits));
    // The weight of the last kept digit in raw units: digits 2 gives 100, digits 0 gives 10000,
    // and digits -3 gives 10000000, which rounds to whole thousands.
    int64_t step = 1;
    for (int i = 0; i < 4 - digits; ++i)
        step *= 10;
    const int64_t v = value.Raw();
    int64_t shifted;
    // half takes the sign of the value because the division below truncates towards zero. With
    // digits 2, 1.2350 is raw 12350, becomes 12400 and gives 1.24; -1.2350 becomes -12400 and
    // gives -1.24; 1.2345 becomes 12395, is cut to 12300 and gives 1.23.
    const int64_t half = v > 0 ? step / 2 : -(step / 2);
    // Values near the end of the 64-bit range can overflow here. The later multiplication cannot,
    // since truncating and scaling back never exceeds the magnitude of shifted.
    if (__builtin_add_overflow(v, half, &shifted))
        throw EIntOverflow(QStringLiteral("Integer-Überlauf"));
    return Currency::FromRaw((shifted / step) * step);
}

// Works in 128 bits and folds the rounding unit into the divisor, so one division gives the kept
// digits and its remainder decides the rounding. Example: 0.05 * 1 / 3 with digits 2 has n = 500
// and d = 3 * 100 = 300, so q = 1 and r = 200; twice 200 reaches 300, q becomes 2 and the result
// is raw 200, or 0.02.
Currency MulDivRound(Currency x, __int128 num, __int128 den, int digits)
{
    // Comes before the check of digits, so a zero divisor gives 0 even with a digits value that
    // would otherwise raise.
    if (den == 0)
        return Currency();
    if (digits > 4 || digits < -3)
        throw EConvertError(QStringLiteral("MulDivRound(,%1): invalid arg").arg(digits));
    __int128 step = 1;
    for (int i = 0; i < 4 - digits; ++i)
        step *= 10;
    __int128 n = __int128(x.Raw()) * num;
    // Moves the sign into the numerator: d is then positive, which the comparison with the
    // remainder relies on, and the sign of n is the sign of the result.
    if (den < 0) {
        n = -n;
        den = -den;
    }
    const __int128 d = den * step;
    __int128 q = n / d;
    const __int128 r = n % d;
    // Doubling the remainder compares it with half of d without a division. The direction must
    // come from n, not q, because q can be 0 for a negative result: raw -50 with den 1 and digits
    // 2 gives q = 0 and r = -50, and has to become -0.01.
    if (2 * (r < 0 ? -r : r) >= d)
        q += n < 0 ? -1 : 1;
    return CurrencyFromRaw128(q * step);
}

int MaxVal(int a, int b) { return a > b ? a : b; }
int MinVal(int a, int b) { return a < b ? a : b; }

bool InRange(int value, int boundA, int boundB)
{
    return boundA <= boundB ? (value >= boundA && value <= boundB) : (value >= boundB && value <= boundA);
}

long double SafeDivision(long double dividend, long double divisor, long double fallback)
{
    if (divisor == 0)
        return fallback;
    // A nonzero divisor can still give no usable number: a huge dividend over a tiny divisor
    // overflows to infinity, and a NaN operand stays NaN. Both end in the fallback as well.
    const long double r = dividend / divisor;
    return std::isfinite(r) ? r : fallback;
}

// Unsigned subtraction wraps modulo 2^32, so start 0xFFFFFFF0 and stop 0x00000010 give 32. The
// result is right as long as less than one full turn of the counter lies between the readings.
uint32_t TickDiff(uint32_t start, uint32_t stop) { return stop - start; }

// ---------------------------------------------------------------- texts to a pixel width

QString FitInStr(const QString& text, int width, const TTextWidth& canvas)
{
    // Four pixels of the width are kept free as a margin, so nothing can be shown in a width of 4
    // or less.
    if (width <= 4)
        return QString();
    const int usable = width - 4;
    if (canvas(text) <= usable)
        return text;
    QString s = text;
    QString dots = QStringLiteral("...");
    // The text gives way first, down to one character, and the dots after it. At 10 pixels per
    // character, "Rechnung" in a width of 64 has 60 usable and becomes "Rec..."; in a width of 34
    // it becomes "R..".
    while (s.length() > 1 && canvas(s + dots) > usable)
        s.chop(1);
    if (canvas(s + dots) > usable) {
        while (!dots.isEmpty() && canvas(s + dots) > usable)
            dots.chop(1);
        // Reached without dots when not even one character fits beside a point; if that character
        // is too wide by itself, the result is empty.
        if (dots.isEmpty() && canvas(s) > usable)
            s.chop(1);
    }
    return s + dots;
}

QString FitInStrMid(const QString& text, int width, const TTextWidth& canvas)
{
    if (canvas(text) <= width)
        return text;
    QString s = text;
    // Room left for the text once the dots are in. Unlike FitInStr, no margin is taken off the
    // width.
    const int limit = width - canvas(QStringLiteral("..."));
    // Takes out the character just left of the middle each time, so both ends survive longest. At
    // 10 pixels per character and width 70, "ABCDEFGH" shrinks to "AFGH" and the dots then give
    // "A...FGH". The loop stops at one character, which also keeps the index from going below 0.
    while (s.length() / 2 > 0 && canvas(s) > limit)
        s.remove(s.length() / 2 - 1, 1);
    s.insert(qMax(0, int(s.length() / 2) - 1), QStringLiteral("..."));
    return s;
}

QString FitInPath(const QString& path, int width, const TTextWidth& canvas)
{
    Assert(width > 0, QStringLiteral("DivUtils.FitInPath"));
    if (canvas(path) <= width)
        return path;
    const QChar sep = u'/';
    QString name, folder;
    // A path ending in a slash names a folder: the slash stays with the last part, so
    // "/home/docs/" splits into "/home/" and "docs/" and not into a folder with an empty name.
    if (path.endsWith(sep)) {
        const QString trimmed = path.left(path.length() - 1);
        const int idx = trimmed.lastIndexOf(sep);
        name = trimmed.mid(idx + 1) + sep;
        folder = trimmed.left(idx + 1);
    } else {
        const int idx = path.lastIndexOf(sep);
        name = path.mid(idx + 1);
        folder = path.left(idx + 1);
    }
    const QString tail = QStringLiteral("...") + sep + name;
    // No folder, or just the root slash, leaves nothing to shorten, so the dots go straight before
    // the name.
    if (folder.length() < 2)
        return QStringLiteral("...") + name;
    folder.chop(1);
    const int w = canvas(tail);
    if (width - w <= 0)
        return tail;
    // At least one character goes, since the dots must stand for something. At 10 pixels per
    // character and width 180, "/home/docs/brief.txt" has a tail ".../brief.txt" of 130, leaving
    // 50 for the folder, which gives "/home.../brief.txt". If no folder text fits, the tail stands
    // alone.
    do
        folder.chop(1);
    while (!folder.isEmpty() && canvas(folder) > width - w);
    return folder + tail;
}

// ---------------------------------------------------------------- programs and documents

namespace {

// An address the desktop opens itself ("https://...", "mailto:..."), not a file.
bool isAddress(const QString& file)
{
    // The scheme needs at least two characters before the colon, so a drive letter as in "C:\x" is
    // not taken for an address.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(file).hasMatch();
}

// What the shell's verb means here: the program and its arguments. A file is resolved to one
// absolute path, so the file that was checked is the one that runs (a bare name in the current
// folder never starts a namesake from the search path). False when there is nothing to start.
bool resolveVerb(const QString& verb, const QString& file, const QString& parameters,
                 QString& program, QStringList& args)
{
    const QFileInfo fi(file);
    QString path;
    // An existing file wins over a program of the same name. Just a name without a slash is looked
    // up on the search path; "bin/tool" that does not exist stays unresolved.
    if (fi.exists())
        path = fi.absoluteFilePath();
    else if (!file.contains(u'/'))
        path = QStandardPaths::findExecutable(file);
    // Without a path an address can still be opened, but not printed, because lp is given a file.
    if (path.isEmpty() && !(isAddress(file) && verb.compare(QLatin1String("print"), Qt::CaseInsensitive) != 0))
        return false;
    if (verb.compare(QLatin1String("print"), Qt::CaseInsensitive) == 0) {
        program = QStringLiteral("lp");
        args = {QStringLiteral("--"), path};
    } else if (!path.isEmpty() && QFileInfo(path).isFile() && QFileInfo(path).isExecutable()) {
        // isFile comes first because folders usually carry the executable bit too; they go to
        // xdg-open instead. The parameters count in this branch alone, as the other two build
        // their own argument list.
        program = path;
        args = QProcess::splitCommand(parameters);
    } else {
        program = QStringLiteral("xdg-open");
        args = {path.isEmpty() ? file : path};
    }
    return true;
}

} // namespace

bool ExecuteAsync(const QString& file)
{
    // The program starts in the folder that holds the file. For a relative name without a folder
    // this is the current one.
    return ExecuteAsyncEx(file, QString(), QFileInfo(file).absolutePath());
}

bool ExecuteAsyncEx(const QString& file, const QString& parameters, const QString& workingDir)
{
    QString program;
    QStringList args;
    return resolveVerb(QString(), file, parameters, program, args)
           && DesktopLauncher().StartDetached(program, args, workingDir);
}

int ExecuteAndWait(const QString& verb, const QString& file, const QString& parameters,
                   const QString& workingDir, uint16_t showMode, bool wait, int timeoutMs, bool showInfo)
{
    QString program;
    QStringList args;
    if (!resolveVerb(verb, file, parameters, program, args))
        return -1;
    if (!wait)
        return DesktopLauncher().StartDetached(program, args, workingDir) ? 0 : -1;
    // The pid is needed from here on, because this function itself must collect the child and read
    // its exit status.
    const long long spawned = DesktopLauncher().Spawn(program, args, workingDir);
    if (spawned <= 0)
        return -1;
    const pid_t pid = pid_t(spawned);

    TWaitScope waitScope;
    if (showInfo) {
        WaitIndicator().Init(-1, -1, QStringLiteral("Ausführen"));
        WaitIndicator().Info(-1, file);
    }
    int status = 0;
    // Looks at the child about every 5 ms for up to ms milliseconds and tells whether the wait is
    // over. The child is asked before the deadline, so a limit of 0 still gives one look.
    auto poll = [&](int ms) {
        QDeadlineTimer deadline(ms);
        for (;;) {
            const pid_t r = waitpid(pid, &status, WNOHANG);
            if (r == pid)
                return true;
            // Errors other than an interrupted call end the wait, since asking again would bring
            // the same answer and the unlimited wait would never return.
            if (r < 0 && errno != EINTR)
                return true;
            if (deadline.hasExpired())
                return false;
            QThread::msleep(5);
        }
    };
    bool finished;
    if (timeoutMs == -1) {
        QString dots;
        // The unlimited wait is cut into slices of 250 ms so the display can move: one, two, three
        // points, then none, a full cycle in about a second.
        while (!(finished = poll(250))) {
            dots += u'.';
            if (dots.length() >= 4)
                dots.clear();
            if (showInfo)
                WaitIndicator().Info(-1, file + dots);
        }
    } else {
        // Negative limits other than -1 count as 0 and do not mean an endless wait.
        finished = poll(qMax(0, timeoutMs));
    }
    // The thread takes the pid by value because this call returns while the child is still
    // running. Its blocking waitpid keeps the ended child from staying a zombie.
    if (!finished) {
        // Like the system, a process that outlives the wait keeps running; it is reaped later.
        std::thread([pid] { int st; waitpid(pid, &st, 0); }).detach();
        return STILL_ACTIVE;
    }
    // A child ended by a signal has no exit code and gives -1, like a failed start. Real exit
    // codes lie between 0 and 255, so none can be mistaken for STILL_ACTIVE.
    if (!WIFEXITED(status))
        return -1;
    // exec failures inside the child show up as exit code 127
    return WEXITSTATUS(status);
}

bool OpenDoc(const QString& file)
{
    // The name goes on as it stands, without resolveVerb, so addresses work here, and an
    // executable file is passed to the desktop instead of being run.
    return DesktopLauncher().StartDetached(QStringLiteral("xdg-open"), {file}, QString());
}

bool PrintDoc(const QString& file)
{
    // The "--" ends the options of lp, so a file name starting with a hyphen is still read as a
    // file.
    return DesktopLauncher().StartDetached(QStringLiteral("lp"), {QStringLiteral("--"), file}, QString());
}

bool DialEx(const QString&, const QString&) { return false; }

// ---------------------------------------------------------------- user-interface language

namespace {

const QString kLocalesKey = QStringLiteral("Software\\Embarcadero\\Locales");

QString programFile()
{
    // The path names the registry value that holds this program's language, so each installed copy
    // has its own setting. Qt can give the path only once the application object exists.
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

} // namespace

QString GetRegistryLanguageOverride()
{
    TRegistry reg(HKEY_CURRENT_USER);
    if (!reg.OpenKeyReadOnly(kLocalesKey))
        return QString();
    return reg.ReadString(programFile());
}

QString GetLanguageList() { return GetRegistryLanguageOverride(); }

// The first two characters are the language without its region, so "de-AT" gives "de" and
// IsEnglish accepts "en-US" as well as "EN". With no override stored the text is empty and
// IsEnglish is false.
QString GetLanguage() { return GetLanguageList().left(2); }

bool IsEnglish() { return GetLanguage().compare(QLatin1String("en"), Qt::CaseInsensitive) == 0; }

void SetLanguage(const QString& language)
{
    TRegistry reg(HKEY_CURRENT_USER);
    if (!reg.OpenKey(kLocalesKey, true))
        throw ERegistryException(QStringLiteral("Failed to create key %1").arg(kLocalesKey));
    // An empty language removes the override instead of storing an empty one.
    if (language.isEmpty())
        reg.DeleteValue(programFile());
    else
        reg.WriteString(programFile(), language);
}

// ---------------------------------------------------------------- IBAN

namespace {

// The rest of ISO 7064 MOD 97-10 over digits and letters (A = 10 ... Z = 35), blanks skipped; -1
// for any other character or nothing to check. IBANs and creditor ids share it.
int mod97Rest(const QString& s)
{
    int rest = 0;
    bool etwas = false;
    for (QChar c : s) {
        int wert = 0;
        if (c >= u'0' && c <= u'9')
            wert = c.unicode() - u'0';
        else if (c >= u'A' && c <= u'Z')
            wert = c.unicode() - u'A' + 10;
        else if (c == u' ')
            continue;
        else
            return -1;
        // A letter stands for two decimal digits and therefore shifts by 100: "A1" goes from 10 to
        // 101 and leaves 4. Reducing at each step keeps the number below 10000, however long the
        // text is.
        rest = ((wert >= 10 ? rest * 100 : rest * 10) + wert) % 97;
        etwas = true;
    }
    return etwas ? rest : -1;
}

} // namespace

bool CheckIBAN(const QString& text)
{
    QString s = text.toUpper();
    const int pos = s.indexOf(QLatin1String("IBAN"));
    if (pos >= 0)
        s.remove(pos, 4);
    // Country and check digits move behind the account part before the rest is taken:
    // DE89370400440532013000 is checked as 370400440532013000DE89 and leaves 1. The length and the
    // country are not looked at.
    return mod97Rest(s.mid(4) + s.left(4)) == 1;
}

namespace {

// The digits of a bank code or account number; blanks, hyphens, slashes and points group it.
// Leading zeros beyond the field's width are dropped; anything else that does not fit is an error,
// never cut off, since the rest would still give a valid IBAN, but of another account.
bool ibanFeld(const QString& text, int n, const QString& was, QString& ziffern, QString* fehler)
{
    const auto melden = [&](const QString& grund) {
        if (fehler)
            *fehler = grund;
        return false;
    };
    ziffern.clear();
    for (QChar c : text.trimmed()) {
        if (c >= u'0' && c <= u'9')
            ziffern += c;
        else if (c != u' ' && c != u'-' && c != u'/' && c != u'.')
            return melden(QStringLiteral("%1 \"%2\" enthält andere Zeichen als Ziffern.").arg(was, text.trimmed()));
    }
    // Text made of grouping characters alone counts as missing, just like empty text.
    if (ziffern.isEmpty())
        return melden(QStringLiteral("%1 fehlt.").arg(was));
    // Stops as soon as the field fits, so zeros that belong to it stay: with n = 8, "0012345678"
    // becomes "12345678".
    while (ziffern.length() > n && ziffern.startsWith(u'0'))
        ziffern.remove(0, 1);
    if (ziffern.length() > n)
        return melden(QStringLiteral("%1 \"%2\" hat mehr als %3 Stellen.").arg(was, text.trimmed()).arg(n));
    // Short numbers are filled from the left, so the account "532013000" with n = 10 becomes
    // "0532013000". Without this the account digits would stand in the wrong places.
    ziffern = QString(n - ziffern.length(), u'0') + ziffern;
    return true;
}

} // namespace

QString CalcIban(const QString& country, const QString& bankCode, const QString& account, QString* fehler)
{
    int blzStellen = 0, kontoStellen = 0;
    // The comparison is exact, so "de" is refused. The two widths give 20 characters for an
    // Austrian and 22 for a German IBAN, with country and check digits.
    if (country == QLatin1String("AT")) {
        blzStellen = 5;
        kontoStellen = 11;
    } else if (country == QLatin1String("DE")) {
        blzStellen = 8;
        kontoStellen = 10;
    } else {
        if (fehler)
            *fehler = QStringLiteral("Die IBAN kann nur für Österreich und Deutschland berechnet werden.");
        return QString();
    }
    QString blz, konto;
    if (!ibanFeld(bankCode, blzStellen, QStringLiteral("Die Bankleitzahl"), blz, fehler)
        || !ibanFeld(account, kontoStellen, QStringLiteral("Die Kontonummer"), konto, fehler))
        return QString();
    const QString basic = blz + konto;
    // These are 97 consecutive numbers in the last two digits of the checked value, so their rests
    // all differ and exactly one n gives 1. Bank code 37040044 with account 532013000 stops at 89.
    // The return after the loop is therefore not reached.
    for (int n = 2; n <= 98; ++n) {
        const QString iban = country + QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')) + basic;
        if (CheckIBAN(iban))
            return iban;
    }
    return QString();
}

bool CheckGlaeubigerID(const QString& text)
{
    const QString s = text.trimmed().remove(u' ').toUpper();
    // Country, check digits, a business code of three that the check leaves out, the national id.
    if (s.length() < 8 || s.length() > 35)
        return false;
    // mod97Rest takes letters and digits anywhere, so the places of country and check digits have
    // to be tested here.
    for (int i = 0; i < s.length(); ++i) {
        const QChar c = s[i];
        const bool ziffer = c >= u'0' && c <= u'9', buchstabe = c >= u'A' && c <= u'Z';
        if ((i < 2 && !buchstabe) || (i >= 2 && i < 4 && !ziffer) || (i >= 4 && !ziffer && !buchstabe))
            return false;
    }
    // Skips the business code at positions 4 to 6: DE98ZZZ09999999999 is checked as
    // 09999999999DE98 and leaves 1. The minimum length of 8 ensures that at least one character of
    // the national id remains.
    return mod97Rest(s.mid(7) + s.left(4)) == 1;
}

bool IsExcelRegistered() { return false; }

// ---------------------------------------------------------------- VAT id on the VIES page

namespace {

TGuardedValue<QString> g_viesHost(QStringLiteral("ec.europa.eu"));

} // namespace

QString GetVIESHost() { return g_viesHost.Get(); }

void SetVIESHost(const QString& host) { g_viesHost.Set(host); }

QString UIDNummerPruefenUrl(const QString& vatId)
{
    // The first two characters are the country and go into two query items; the rest is the
    // number: "ATU12345678" gives AT and U12345678.
    const QString country = vatId.left(2);
    const QString number = vatId.mid(2);
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(GetVIESHost());
    url.setPath(QStringLiteral("/taxation_customs/vies/viesquer.do"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("lang"), QStringLiteral("DE"));
    query.addQueryItem(QStringLiteral("iso"), country);
    query.addQueryItem(QStringLiteral("ms"), country);
    query.addQueryItem(QStringLiteral("vat"), number);
    url.setQuery(query);
    return url.toString(QUrl::FullyEncoded);
}

void UIDNummerPruefen(const QString& vatId) { OpenDoc(UIDNummerPruefenUrl(vatId)); }

// ---------------------------------------------------------------- e-mail hand-off

bool EMailToExUseJCL = false;

namespace {

// The path handed to the mail program: the file itself, or a copy under its display name. The
// copy lies in the process's private temporary folder and goes when the process ends: the mail
// program may read it any time after the hand-off.
QString attachmentPath(const QString& file, const QString& displayName)
{
    // A copy is needed because the call of the mail program carries just a path, whose last part
    // becomes the attachment's name.
    if (displayName.isEmpty() || displayName == QFileInfo(file).fileName())
        return file;
    const QString dir = PrivateTempDir().isEmpty() ? QString() : BuildTempSubDir(PrivateTempDir(), QStringLiteral("Mail"));
    if (dir.isEmpty())
        throw EMailError(QStringLiteral("Die Datei %1 kann nicht angehängt werden.").arg(file));
    const QString copy = QDir(dir).filePath(CleanFilename(displayName));
    // QFile::copy does not overwrite, so a file already lying under that name raises as well.
    if (!QFile::copy(file, copy))
        throw EMailError(QStringLiteral("Die Datei %1 kann nicht angehängt werden.").arg(file));
    return copy;
}

QStringList mailArguments(const QStringList& recipients, const QString& subject, const QString& body,
                          const QStringList* files, const QStringList* names, bool byIndex)
{
    QStringList args{QStringLiteral("--utf8")};
    if (!subject.isEmpty())
        args << QStringLiteral("--subject") << subject;
    if (!body.isEmpty())
        args << QStringLiteral("--body") << body;
    if (files) {
        for (int i = 0; i < files->size(); ++i) {
            const QString file = files->at(i);
            QString display;
            // names may be null or shorter than files; the attachments beyond it keep their own
            // file names.
            if (names && i < names->size())
                display = names->at(i);
            else if (byIndex)
                display = QString();
            args << QStringLiteral("--attach") << attachmentPath(file, display);
        }
    }
    // An address that looks like an option would change the call; it cannot be a mail address.
    for (const QString& r : recipients)
        if (!r.startsWith(u'-'))
            args << r;
    return args;
}

// Without the dialog the mail goes out by SMTP, one recipient per address of the list.
bool sendWithoutDialog(const QString& address, const QString& subject, const QString& body, bool htmlBody,
                       const QStringList* files, const QStringList* names)
{
    // Here semicolons and commas both separate addresses, whereas the dialog path of
    // EMailToExLegacy splits at semicolons alone. Failure is reported by the exception from
    // SendMailSmtp, so the result is true whenever this returns.
    static const QRegularExpression separators(QStringLiteral("[;,]"));
    SendMailSmtp(address.split(separators, Qt::SkipEmptyParts), subject, body, htmlBody, files, names);
    return true;
}

} // namespace

bool EMailToMAPI(const QString& address, const QString& subject, const QString& body,
                 const QStringList* files, const QStringList* names, bool showDialog, bool useActiveWindow)
{
    // The two ways report a failed dialog differently: EMailToExJCL returns false, EMailToExLegacy
    // raises EMailError. Callers must be ready for both, as the switch can change at run time.
    if (EMailToExUseJCL)
        return EMailToExJCL(address, subject, body, files, names, showDialog, useActiveWindow, false);
    return EMailToExLegacy(address, subject, body, files, names, showDialog, useActiveWindow);
}

bool EMailToExLegacy(const QString& address, const QString& subject, const QString& body,
                     const QStringList* files, const QStringList* names, bool showDialog, bool useActiveWindow)
{
    if (!showDialog)
        return sendWithoutDialog(address, subject, body, false, files, names);
    QStringList recipients;
    for (const QString& a : address.split(u';'))
        if (!a.trimmed().isEmpty())
            recipients.append(a.trimmed());
    // Attachments are copied while the arguments are built, so a file that cannot be attached
    // raises before the mail program starts.
    const QStringList args = mailArguments(recipients, subject, body, files, names, false);
    const int rc = DesktopLauncher().Run(QStringLiteral("xdg-email"), args, QString());
    if (rc == 0)
        return true;
    throw EMailError(QStringLiteral("Die E-Mail konnte nicht erstellt werden!\r\nMAPI Fehler.(%1)").arg(rc));
}

bool EMailToExJCL(const QString& address, const QString& subject, const QString& body,
                  const QStringList* files, const QStringList* names, bool showDialog, bool useActiveWindow,
                  bool htmlBody)
{
    if (!showDialog)
        return sendWithoutDialog(address, subject, body, htmlBody, files, names);
    QStringList recipients;
    // The address text stays one single recipient, with no splitting or trimming. htmlBody has no
    // effect from here on, since it matters just for the mail sent without the dialog.
    if (!address.isEmpty())
        recipients.append(address);
    const QStringList args = mailArguments(recipients, subject, body, files, names, true);
    return DesktopLauncher().Run(QStringLiteral("xdg-email"), args, QString()) == 0;
}
