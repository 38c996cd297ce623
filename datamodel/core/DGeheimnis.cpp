/*
 * Encrypts and decrypts stored credentials with AES-256-GCM through OpenSSL and looks after the
 * 32-byte key file they depend on. Encryption reads the key, or creates it when there is none,
 * draws a fresh nonce and hands everything to one cipher routine. Decryption reads the current key
 * and, where its path differs, the older per-user key, and tries them in that order. Choosing the
 * path and reading or creating the file happen under one mutex; the cipher work runs outside it.
 * No key is kept between calls.
 */
#include "datamodel/core/DGeheimnis.h"

#include "platform/SettingsStore.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>

#include <openssl/evp.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <mutex>
#include <optional>

namespace DGeheimnis {

namespace {

constexpr int SchluesselLaenge = 32;

QString& DGeheimnisPfad()
{
    static QString pfad;
    return pfad;
}

std::mutex& DGeheimnisSperre()
{
    static std::mutex sperre;
    return sperre;
}

// Fills whole 32-bit words, so n must be a multiple of 4: the key takes 8 words, the 12-byte nonce
// 3. With n = 14 the last two bytes would stay zero.
QByteArray DGeheimnisZufall(int n)
{
    QByteArray b(n, '\0');
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(b.data()),
                                         reinterpret_cast<quint32*>(b.data() + (n / 4) * 4));
    return b;
}

// The key of the file, none when it does not exist; read each time, so that a key that went
// missing is noticed at once. A key that others may write protects nothing: whoever replaced it
// would read every credential stored after.
std::optional<QByteArray> DGeheimnisLesen(const QString& datei)
{
    const QByteArray name = QFile::encodeName(datei);
    struct stat st {};
    // Any failure of stat counts as "no key", which lets Verschluesseln go on to create one; the
    // exclusive create there keeps a file that does exist from being overwritten.
    if (::stat(name.constData(), &st) != 0)
        return std::nullopt;
    // Only the write bits of group and others matter: mode 0644 passes, 0664 raises.
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        throw Exception(QStringLiteral("Der Schlüssel der gespeicherten Kennwörter %1 darf nur sein Eigentümer ändern "
                                       "können.")
                            .arg(datei));
    QFile f(datei);
    QByteArray key;
    // Asking for one byte more than the key length exposes a file that is too long: it yields 33
    // bytes and fails the size check, just as a short or unopenable one does.
    if (f.open(QIODevice::ReadOnly))
        key = f.read(SchluesselLaenge + 1);
    if (key.size() != SchluesselLaenge)
        throw Exception(QStringLiteral("Der Schlüssel der gespeicherten Kennwörter ist nicht lesbar: %1").arg(datei));
    return key;
}

// Creates the key file: readable as far as its folder is (the users of the installation),
// writable by its creator only. The key of earlier versions is taken over, so that what this
// user stored with it stays readable, now for every user.
QByteArray DGeheimnisAnlegen(const QString& datei)
{
    const QString ordner = QFileInfo(datei).absolutePath();
    QDir().mkpath(ordner);
    // The per-user file of earlier versions stays its user's alone.
    const QString alt = AlteSchluesselDatei();
    struct stat ost {};
    mode_t modus = S_IRUSR | S_IWUSR;
    const bool ordnerDa = alt != datei && ::stat(QFile::encodeName(ordner).constData(), &ost) == 0;
    // Only the folder's read bits are copied: a folder with 0755 gives the file 0644, one with
    // 0750 gives 0640. When the key file is the per-user one, it stays at 0600.
    if (ordnerDa)
        modus |= ost.st_mode & (S_IRGRP | S_IROTH);
    QByteArray neu;
    // An older key is taken over only at exactly 32 bytes; otherwise neu is emptied and a random
    // key takes its place.
    if (alt != datei) {
        QFile f(alt);
        if (f.open(QIODevice::ReadOnly))
            neu = f.read(SchluesselLaenge + 1);
        if (neu.size() != SchluesselLaenge)
            neu.clear();
    }
    if (neu.isEmpty())
        neu = DGeheimnisZufall(SchluesselLaenge);
    const QByteArray name = QFile::encodeName(datei);
    // O_EXCL makes creation the point where one of several programs wins. A plain O_CREAT would
    // let the loser write over a key that may already have encrypted something.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, modus);
    if (fd < 0) {
        // Another program created it meanwhile: that key holds.
        if (errno == EEXIST)
            if (std::optional<QByteArray> da = DGeheimnisLesen(datei))
                return *da;
        throw Exception(QStringLiteral("Der Schlüssel der gespeicherten Kennwörter kann nicht angelegt werden: %1").arg(datei));
    }
    // The group of the program folder reads it; the umask must not take the read bits away.
    if (ordnerDa && ::fchown(fd, uid_t(-1), ost.st_gid) != 0) {
        // A group the creator is no member of: the file keeps his own.
    }
    ::fchmod(fd, modus);
    const bool ok = ::write(fd, neu.constData(), size_t(neu.size())) == neu.size();
    ::close(fd);
    // A partly written key would make each later read raise, so the file is removed and the next
    // call can create it again.
    if (!ok) {
        ::unlink(name.constData());
        throw Exception(QStringLiteral("Der Schlüssel der gespeicherten Kennwörter kann nicht geschrieben werden: %1").arg(datei));
    }
    return neu;
}

// One routine for both directions: tag is written when encrypting and read when decrypting. After
// a false result aus can still hold bytes that no tag has confirmed, so callers must use it only
// on true.
bool DGeheimnisGcm(bool verschluesseln, const QByteArray& key, const QByteArray& nonce, const QByteArray& aad,
                   const QByteArray& ein, QByteArray& aus, QByteArray& tag)
{
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx || key.size() != SchluesselLaenge || nonce.size() != NonceLaenge)
        return false;
    int len = 0;
    aus.resize(ein.size());
    auto* out = reinterpret_cast<unsigned char*>(aus.data());
    const auto* in = reinterpret_cast<const unsigned char*>(ein.constData());
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* iv = reinterpret_cast<const unsigned char*>(nonce.constData());
    const auto* a = reinterpret_cast<const unsigned char*>(aad.constData());
    if (verschluesseln) {
        // The order is fixed: choose the cipher, set the nonce length, then give key and nonce.
        // The additional data goes in before the text, with a null output, because it is
        // authenticated but not encrypted.
        if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1
            || EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, NonceLaenge, nullptr) != 1
            || EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, k, iv) != 1
            || EVP_EncryptUpdate(ctx.get(), nullptr, &len, a, int(aad.size())) != 1
            || EVP_EncryptUpdate(ctx.get(), out, &len, in, int(ein.size())) != 1
            || EVP_EncryptFinal_ex(ctx.get(), out + len, &len) != 1)
            return false;
        tag.resize(TagLaenge);
        return EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, TagLaenge, tag.data()) == 1;
    }
    // GCM also works with shorter tags; demanding all 12 bytes keeps a truncated one from being
    // checked on fewer.
    if (tag.size() != TagLaenge)
        return false;
    QByteArray t = tag;
    return EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, NonceLaenge, nullptr) == 1
        && EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, k, iv) == 1
        && EVP_DecryptUpdate(ctx.get(), nullptr, &len, a, int(aad.size())) == 1
        && EVP_DecryptUpdate(ctx.get(), out, &len, in, int(ein.size())) == 1
        && EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, TagLaenge, t.data()) == 1
        && EVP_DecryptFinal_ex(ctx.get(), out + len, &len) == 1;
}

} // namespace

QString SchluesselDateiName() { return QStringLiteral("Kennwoerter.key"); }

QString AlteSchluesselDatei() { return TSettingsStore::Folder() + QStringLiteral("/Mandantenkennwoerter.key"); }

// Takes no lock, because Verschluesseln and Entschluesseln call it while holding the mutex, which
// the same thread cannot lock twice.
QString SchluesselDatei()
{
    const QString& p = DGeheimnisPfad();
    return p.isEmpty() ? AlteSchluesselDatei() : p;
}

void SetSchluesselDatei(const QString& file)
{
    const std::lock_guard<std::mutex> lock(DGeheimnisSperre());
    DGeheimnisPfad() = file;
}

void Verschluesseln(const QByteArray& klar, const QByteArray& aad, QByteArray& nonce, QByteArray& geheim, QByteArray& tag)
{
    QByteArray key;
    {
        // Reading and creating form one step under the lock, so two threads that both find no key
        // do not both try to create it.
        const std::lock_guard<std::mutex> lock(DGeheimnisSperre());
        const QString datei = SchluesselDatei();
        std::optional<QByteArray> da = DGeheimnisLesen(datei);
        key = da ? *da : DGeheimnisAnlegen(datei);
    }
    // Draws again only if all 12 bytes are zero; a single other byte is enough.
    do
        nonce = DGeheimnisZufall(NonceLaenge);
    while (nonce.count('\0') == nonce.size());
    if (!DGeheimnisGcm(true, key, nonce, aad, klar, geheim, tag))
        throw Exception(QStringLiteral("Das Kennwort kann nicht verschlüsselt werden."));
}

QByteArray Entschluesseln(const QByteArray& nonce, const QByteArray& geheim, const QByteArray& tag, const QByteArray& aad,
                          const QString& was)
{
    QString datei;
    std::optional<QByteArray> key, alt;
    {
        const std::lock_guard<std::mutex> lock(DGeheimnisSperre());
        datei = SchluesselDatei();
        key = DGeheimnisLesen(datei);
        if (AlteSchluesselDatei() != datei)
            alt = DGeheimnisLesen(AlteSchluesselDatei());
    }
    QByteArray klar;
    QByteArray t = tag;
    // A wrong key shows itself by a failed tag check, so trying the keys in turn is enough to find
    // the right one. What a failed try left in klar is not returned.
    for (const std::optional<QByteArray>& k : {key, alt})
        if (k && DGeheimnisGcm(false, *k, nonce, aad, geheim, klar, t))
            return klar;
    throw EGeheimnisUnlesbar(
        key ? QStringLiteral("%1 kann mit dem Schlüssel %2 dieser Installation nicht gelesen werden: es wurde mit einem "
                             "anderen Schlüssel gespeichert oder ist beschädigt.\r\nBitte das Kennwort neu eingeben.")
                  .arg(was, datei)
            : QStringLiteral("%1 kann nicht gelesen werden: der Schlüssel %2 dieser Installation fehlt.\r\n"
                             "Bitte das Kennwort neu eingeben.")
                  .arg(was, datei));
}

} // namespace DGeheimnis
