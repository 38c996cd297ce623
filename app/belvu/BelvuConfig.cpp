/*
 * Keeps one user's browser settings in memory between a single read of the ini file and the
 * write-back at program end. The getters and setters defined here first run Lesen, which fills the
 * fields once and returns at once on later calls, so callers need no particular order. Changes
 * made by the setters stay in memory until Schreiben runs, which Freigeben does for the shared
 * instance. Settings are looked up in a section per user; two of them fall back to a section
 * common to all users.
 */
#include "app/belvu/BelvuConfig.h"

#include "base/utils/IniFiles.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

#include <memory>

#include <pwd.h>
#include <unistd.h>

namespace {

// Instance and Freigeben share this one pointer. It is empty before the first use and again after
// Freigeben.
std::unique_ptr<TBelvuConfiguration>& belvuConfigInstanz()
{
    static std::unique_ptr<TBelvuConfiguration> instanz;
    return instanz;
}

// Only the exact capital "J" means yes; "j", "1" or an empty value read as no.
bool belvuConfigJa(const QString& v) { return v == QLatin1String("J"); }
QString belvuConfigJN(bool v) { return v ? QStringLiteral("J") : QStringLiteral("N"); }

} // namespace

TBelvuConfiguration& TBelvuConfiguration::Instance()
{
    auto& i = belvuConfigInstanz();
    if (!i)
        i = std::make_unique<TBelvuConfiguration>(DefaultIniPfad(), BenutzerName());
    return *i;
}

void TBelvuConfiguration::Freigeben()
{
    auto& i = belvuConfigInstanz();
    // Without an earlier Instance call there is nothing to save, so no file is written.
    if (i)
        i->Schreiben();
    // References handed out by Instance are dangling from here on; a later Instance call builds a
    // new object that reads the file again.
    i.reset();
}

QString TBelvuConfiguration::DefaultIniPfad()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.config");
    return dir + QStringLiteral("/veltara/Belvu.ini");
}

QString TBelvuConfiguration::DatenOrdner()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.local/share");
    return dir + QStringLiteral("/veltara");
}

QString TBelvuConfiguration::BenutzerName()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) {
        // USER may be unset, so the password database is asked by user id; getpwuid answers null
        // for an id without an entry.
        if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name)
            user = QString::fromLocal8Bit(pw->pw_name);
    }
    return user.isEmpty() ? QStringLiteral("_") : user;
}

QString TBelvuConfiguration::GeneralSection() { return QStringLiteral("WebBrowser_") + QStringLiteral("Generic") + QStringLiteral("_generell"); }

QString TBelvuConfiguration::UserSection(const QString& user)
{
    // User "u1" gives "WebBrowser_Generic_u1", an empty user "WebBrowser_Generic__".
    return QStringLiteral("WebBrowser_") + QStringLiteral("Generic") + u'_' + (user.isEmpty() ? QStringLiteral("_") : user);
}

TBelvuConfiguration::TBelvuConfiguration(const QString& iniPfad, const QString& user) : fIniPfad(iniPfad), fUser(user) { }

void TBelvuConfiguration::Lesen()
{
    if (fGelesen)
        return;
    fGelesen = true;
    // Asked before Schreiben can create the file and then kept, so ErstStart still answers true
    // after the first write.
    fErstStart = !QFileInfo::exists(fIniPfad);
    const TIniFile ini(fIniPfad, TIniFile::TLesen::Einmal);
    const QString g = GeneralSection();
    const QString u = UserSection(fUser);
    // The common section supplies the defaults for the user's entries: with Logging 1 there and no
    // entry of the user logging is on, while a user's own 0 turns it off.
    const int logging = ini.ReadInteger(g, QStringLiteral("Logging"), 0);
    const int wait = ini.ReadInteger(g, QStringLiteral("ShowWaitAlways"), 0);
    // The point constructor of QRect takes the last coordinate inside, the file holds the first
    // one outside, hence the - 1: Left 0 and Right 560 give right() 559 and a width of 560.
    fRechteck = QRect(QPoint(ini.ReadInteger(u, QStringLiteral("Left"), 0), ini.ReadInteger(u, QStringLiteral("Top"), 0)),
                      QPoint(ini.ReadInteger(u, QStringLiteral("Right"), 560) - 1, ini.ReadInteger(u, QStringLiteral("Bottom"), 460) - 1));
    fMaximized = belvuConfigJa(ini.ReadString(u, QStringLiteral("Maximized"), QStringLiteral("N")));
    fLogging = ini.ReadInteger(u, QStringLiteral("Logging"), logging) != 0;
    fShowWaitAlways = ini.ReadInteger(u, QStringLiteral("ShowWaitAlways"), wait) != 0;
    fDymoToScreen = belvuConfigJa(ini.ReadString(u, QStringLiteral("DymoToScreen"), QStringLiteral("N")));
    fDymoPrinter = ini.ReadString(u, QStringLiteral("DymoPrinter"), QString());
    fKeyHook = belvuConfigJa(ini.ReadString(u, QStringLiteral("KeyHook"), QStringLiteral("J")));
}

bool TBelvuConfiguration::Logging() { Lesen(); return fLogging; }
bool TBelvuConfiguration::ShowWaitAlways() { Lesen(); return fShowWaitAlways; }
bool TBelvuConfiguration::KeyHook() { Lesen(); return fKeyHook; }
QRect TBelvuConfiguration::Rechteck() { Lesen(); return fRechteck; }
void TBelvuConfiguration::SetRechteck(const QRect& r) { Lesen(); fRechteck = r; }
bool TBelvuConfiguration::Maximized() { Lesen(); return fMaximized; }
void TBelvuConfiguration::SetMaximized(bool v) { Lesen(); fMaximized = v; }
bool TBelvuConfiguration::DymoToScreen() { Lesen(); return fDymoToScreen; }
void TBelvuConfiguration::SetDymoToScreen(bool v) { Lesen(); fDymoToScreen = v; }
QString TBelvuConfiguration::DymoPrinter() { Lesen(); return fDymoPrinter; }
void TBelvuConfiguration::SetDymoPrinter(const QString& v) { Lesen(); fDymoPrinter = v; }
bool TBelvuConfiguration::ErstStart() { Lesen(); return fErstStart; }

void TBelvuConfiguration::Schreiben()
{
    // If nothing has been read yet, the fields still hold their initial values, which would
    // overwrite the stored ones.
    Lesen();
    QDir().mkpath(QFileInfo(fIniPfad).absolutePath());
    TIniFile ini(fIniPfad);
    // Logging, ShowWaitAlways and KeyHook are left out, so a value inherited from the common
    // section is not frozen into the user's section.
    const QString u = UserSection(fUser);
    // Right and Bottom are the first coordinates outside the window, as the rectangle's bounds.
    ini.WriteInteger(u, QStringLiteral("Left"), fRechteck.left());
    ini.WriteInteger(u, QStringLiteral("Top"), fRechteck.top());
    // QRect::right() is left + width - 1, so the sum is written instead: left 100 and width 670
    // are stored as Right 770, and Lesen gets the width 670 back.
    ini.WriteInteger(u, QStringLiteral("Right"), fRechteck.left() + fRechteck.width());
    ini.WriteInteger(u, QStringLiteral("Bottom"), fRechteck.top() + fRechteck.height());
    ini.WriteString(u, QStringLiteral("Maximized"), belvuConfigJN(fMaximized));
    ini.WriteString(u, QStringLiteral("DymoToScreen"), belvuConfigJN(fDymoToScreen));
    ini.WriteString(u, QStringLiteral("DymoPrinter"), fDymoPrinter);
}
