/*
 * Checks words and suggests corrections through the hunspell library, which is loaded only when
 * first needed. Init creates one shared checker and registers it with TSpellchecker; CheckWord and
 * GetSuggestions go through IsReady, which loads the dictionary once and adds the words of the
 * user dictionary. Answers are kept in FWortliste, which IgnoreWord and AddWord also write, so a
 * word the user accepted is answered before the library is asked. Words pass through Encode and
 * Decode because the library works in the dictionary's own encoding.
 */
#include "base/dialogs/Hunspellchecker.h"

#include "base/utils/Rtl.h"
#include "base/values/Validators.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringConverter>

#include <hunspell.hxx>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

std::shared_ptr<THunspellchecker>& GlbHunspellchecker()
{
    static std::shared_ptr<THunspellchecker> checker;
    return checker;
}

// Shows a step of the checker's set-up and tear-down in the wait window.
void ShowWaitText(const QString& text)
{
    TWaitScope scope;
    WaitIndicator().Init(-1, -1, text);
}

} // namespace

THunspellchecker::THunspellchecker(QString affDateiname, QString dicDateiname, QString userDicFolder)
    : FAffDateiname(std::move(affDateiname)), FDicDateiname(std::move(dicDateiname)),
      fUserDicFolder(std::move(userDicFolder))
{
}

THunspellchecker::~THunspellchecker()
{
    // At process exit the wait window is gone with the application.
    if (!fHunspell || !QCoreApplication::instance())
        return;
    // The checker goes as the program ends, when the wait window refuses every further step:
    // that refusal has nothing left to stop and must not leave the destructor.
    try {
        ShowWaitText(QStringLiteral("Finalisiere Rechtschreibprüfung..."));
    } catch (...) {
    }
}

void THunspellchecker::Init(const QString& userDicFolder)
{
    // On a second call the words already read stay as they are; the new folder counts for later
    // calls of UserDicPath, such as the one in AddWord.
    if (GlbHunspellchecker()) {
        GlbHunspellchecker()->SetUserDicFolder(userDicFolder);
        return;
    }
    // The dictionary is looked for on first use, when the program's folder is known.
    GlbHunspellchecker() = std::make_shared<THunspellchecker>(QString(), QString(), userDicFolder);
    TSpellchecker::SetIt(GlbHunspellchecker());
}

void THunspellchecker::Finit()
{
    if (TSpellchecker::GetIt() == GlbHunspellchecker())
        TSpellchecker::SetIt(nullptr);
    GlbHunspellchecker().reset();
}

bool THunspellchecker::FindDictionary(const QString& binFolder, const QStringList& systemFolders, QString& aff,
                                      QString& dic, const QStringList& languages)
{
    // Both files must exist before aff and dic are touched, so a folder with only one of them
    // never yields half a pair.
    auto tryPair = [&](const QString& folder, const QString& base) {
        const QString a = QDir(folder).filePath(base + QStringLiteral(".aff"));
        const QString d = QDir(folder).filePath(base + QStringLiteral(".dic"));
        if (!QFileInfo::exists(a) || !QFileInfo::exists(d))
            return false;
        aff = a;
        dic = d;
        return true;
    };
    if (tryPair(binFolder, QStringLiteral("de_DE_neu")))
        return true;
    // The language is the outer loop: with the order de_DE, de_AT, a de_DE pair in the last folder
    // is chosen over a de_AT pair in the first.
    for (const QString& lang : languages)
        for (const QString& folder : systemFolders)
            if (tryPair(folder, lang))
                return true;
    // The program's own names, so that a missing dictionary leaves the checker unavailable.
    aff = QDir(binFolder).filePath(QStringLiteral("de_DE_neu.aff"));
    dic = QDir(binFolder).filePath(QStringLiteral("de_DE_neu.dic"));
    return false;
}

QString THunspellchecker::UserDicName(const QString& dicDateiname)
{
    const QString name = QFileInfo(dicDateiname).fileName();
    // Without an underscore indexOf gives -1 and the prefix is empty, so german.dic leads to plain
    // user.dic.
    const int us = name.indexOf(u'_');
    return (us < 0 ? QString() : name.left(us + 1)) + QStringLiteral("user.dic");
}

QString THunspellchecker::UserDicPath() const
{
    QString folder = fUserDicFolder;
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(folder);
    }
    return folder.isEmpty() ? QString() : QDir(folder).filePath(UserDicName(FDicDateiname));
}

std::string THunspellchecker::Encode(const QString& s) const
{
    QStringEncoder enc(fEncoding.toLatin1().constData());
    // An encoding name Qt has no converter for falls back to UTF-8, here and in Decode.
    if (!enc.isValid())
        return s.toStdString();
    const QByteArray b = enc.encode(s);
    return std::string(b.constData(), size_t(b.size()));
}

QString THunspellchecker::Decode(const std::string& s) const
{
    QStringDecoder dec(fEncoding.toLatin1().constData());
    if (!dec.isValid())
        return QString::fromStdString(s);
    return dec.decode(QByteArrayView(s.data(), qsizetype(s.size())));
}

bool THunspellchecker::Laden()
{
    if (FAffDateiname.isEmpty() && FDicDateiname.isEmpty())
        FindDictionary(QCoreApplication::applicationDirPath(), {QStringLiteral("/usr/share/hunspell")}, FAffDateiname,
                       FDicDateiname);
    if (!QFileInfo::exists(FAffDateiname) || !QFileInfo::exists(FDicDateiname))
        return false;
    fHunspell = std::make_unique<Hunspell>(QFile::encodeName(FAffDateiname).constData(),
                                           QFile::encodeName(FDicDateiname).constData());
    fEncoding = QString::fromStdString(fHunspell->get_dict_encoding());
    if (fEncoding.compare(QStringLiteral("ISO8859-1"), Qt::CaseInsensitive) == 0)
        fEncoding = QStringLiteral("ISO-8859-1");
    return true;
}

void THunspellchecker::WoerterLaden(const QByteArray& data, char separator)
{
    // Each stored word ends with the separator: Haus, tab, Baum, tab splits into Haus, Baum and an
    // empty last piece, which the check below drops.
    for (const QByteArray& w : data.split(separator)) {
        // Words are stored in the 8-bit code page; a line break after a word is no part of it.
        const QString word = QString::fromLatin1(w).trimmed();
        if (!word.isEmpty())
            fHunspell->add(Encode(word));
    }
}

bool THunspellchecker::IsReady()
{
    if (FInitZustand == hsNichtGeprueft) {
        ShowWaitText(QStringLiteral("Initialisiere Rechtschreibprüfung..."));
        // Set before loading, so that a failure, even an exception from Laden, is not followed by
        // a new attempt at every word; success overwrites it below.
        FInitZustand = hsNichtVerfuegbar;
        if (Laden()) {
            // The path is asked for after Laden, since the user file's name is derived from the
            // dictionary name that Laden may just have filled in. If the user file cannot be
            // opened, the checker is still ready.
            QFile user(UserDicPath());
            if (!UserDicPath().isEmpty() && user.open(QIODevice::ReadOnly))
                WoerterLaden(user.readAll(), '\t');
            FInitZustand = hsVerfuegbar;
        }
    }
    return FInitZustand == hsVerfuegbar;
}

bool THunspellchecker::CheckWord(const QString& word)
{
    if (!IsReady())
        return false;
    // Empty and one-character words pass without a look at the cache or the library.
    if (word.length() <= 1)
        return true;
    auto it = FWortliste.constFind(word);
    if (it != FWortliste.constEnd())
        return it.value();
    ++fLibraryChecks;
    const bool ok = fHunspell->spell(Encode(word));
    FWortliste.insert(word, ok);
    return ok;
}

void THunspellchecker::IgnoreWord(const QString& word)
{
    // A word never asked about is taken as well: the user chose it from the text.
    FWortliste.insert(word, true);
}

// The file is written first: if a step there fails, the exception leaves the library and the cache
// as they were.
void THunspellchecker::AddWord(const QString& word)
{
    const QString path = UserDicPath();
    const QString unreachable = QStringLiteral(
        "Benutzerbezogenes Wörterbuch ist vorübergehend nicht erreichbar. Versuchen Sie es in einigen Sekunden nochmals.");
    if (path.isEmpty())
        throw EValidationViolation(unreachable);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        throw EValidationViolation(unreachable);
    // Another program writing the dictionary holds it exclusively; it is not waited for.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        throw EValidationViolation(unreachable);
    }
    const QByteArray line = word.toLatin1() + '\t';
    // Closing the descriptor releases the lock, so that happens before the result is looked at; a
    // short write counts as a failure.
    const bool written = ::write(fd, line.constData(), size_t(line.size())) == line.size();
    ::close(fd);
    if (!written)
        throw EValidationViolation(unreachable);
    // fHunspell is null until a dictionary was loaded. The IgnoreWord after it overwrites a false
    // cached for this word earlier, which CheckWord would otherwise keep returning.
    if (fHunspell)
        fHunspell->add(Encode(word));
    IgnoreWord(word);
}

// Suggestions are appended, so entries already in the list stay; without a dictionary the list is
// left unchanged.
void THunspellchecker::GetSuggestions(const QString& word, QStringList& suggestions)
{
    if (!IsReady())
        return;
    for (const std::string& s : fHunspell->suggest(Encode(word)))
        suggestions << Decode(s);
}
