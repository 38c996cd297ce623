#include "app/update/UpdateSignatur.h"

#include "base/utils/Rtl.h"
#include "base/utils/IniFiles.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QScopeGuard>

#include <openssl/evp.h>
#include <openssl/sha.h>
#include <sodium.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace {

bool sodiumBereit()
{
    static const bool bereit = sodium_init() >= 0;
    return bereit;
}

std::vector<unsigned char> ausBase64(const QString& text, size_t laenge)
{
    const QByteArray b64 = text.trimmed().toLatin1();
    std::vector<unsigned char> bin(laenge);
    size_t gelesen = 0;
    if (sodium_base642bin(bin.data(), bin.size(), b64.constData(), size_t(b64.size()), nullptr, &gelesen, nullptr,
                          sodium_base64_VARIANT_ORIGINAL)
            != 0
        || gelesen != laenge)
        return {};
    return bin;
}

// The crypto library's SHA-512 context is read field by field to hand its running state on; only
// its older interface has one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

// The crypto library's SHA-512 is about 1.7 times the signature library's portable one. Its
// running state becomes the Ed25519ph state's, so the verification that follows is the
// signature library's own over the same prehash. Whether the two states agree is checked once
// against the signature library's own digest; if not, its own SHA-512 does the work.
void zustandUebertragen(const SHA512_CTX& c, crypto_hash_sha512_state& s)
{
    static_assert(sizeof(s.buf) == SHA512_CBLOCK);
    for (int i = 0; i < 8; ++i)
        s.state[i] = c.h[i];
    s.count[0] = c.Nh;
    s.count[1] = c.Nl;
    std::memset(s.buf, 0, sizeof s.buf);
    std::memcpy(s.buf, c.u.p, c.num);
}

bool schnellesSha512()
{
    static const bool gleich = [] {
        unsigned char text[300];
        for (size_t i = 0; i < sizeof text; ++i)
            text[i] = static_cast<unsigned char>(i * 7 + 3);
        // Handed on inside a block and at a block's end, then continued and finished there.
        for (size_t teil : {size_t(200), size_t(256), size_t(0)}) {
            SHA512_CTX c;
            crypto_hash_sha512_state s;
            unsigned char a[crypto_hash_sha512_BYTES], b[crypto_hash_sha512_BYTES];
            if (SHA512_Init(&c) != 1 || SHA512_Update(&c, text, teil) != 1)
                return false;
            zustandUebertragen(c, s);
            crypto_hash_sha512_update(&s, text + teil, sizeof text - teil);
            crypto_hash_sha512_final(&s, a);
            crypto_hash_sha512(b, text, sizeof text);
            if (std::memcmp(a, b, sizeof a) != 0)
                return false;
        }
        return true;
    }();
    return gleich;
}

// The SHA-256 of the same blocks on a thread of its own: each block is hashed there while the
// signature's SHA-512 takes it here; the next block is read into the other buffer meanwhile.
class TSha256Nebenher {
public:
    TSha256Nebenher() : fThread([this] { laufen(); }) { }
    ~TSha256Nebenher()
    {
        {
            std::lock_guard lock(fMutex);
            fEnde = true;
        }
        fCv.notify_all();
        fThread.join();
        EVP_MD_CTX_free(fCtx);
    }
    // Waits until the previous block is hashed, then hands on this one (valid until the next call).
    void block(const unsigned char* p, size_t n)
    {
        std::unique_lock lock(fMutex);
        fCv.wait(lock, [this] { return !fBlock; });
        fBlock = p;
        fLaenge = n;
        lock.unlock();
        fCv.notify_all();
    }
    // Until the block handed on last is hashed: its buffer may go after that.
    void warten()
    {
        std::unique_lock lock(fMutex);
        fCv.wait(lock, [this] { return !fBlock; });
    }
    // The digest in base64 once every block is hashed; empty after a failure of the library.
    QString ergebnis()
    {
        warten();
        unsigned char d[EVP_MAX_MD_SIZE];
        unsigned int n = 0;
        if (!fOk || EVP_DigestFinal_ex(fCtx, d, &n) != 1)
            return QString();
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(d), int(n)).toBase64());
    }

private:
    void laufen()
    {
        std::unique_lock lock(fMutex);
        for (;;) {
            fCv.wait(lock, [this] { return fBlock || fEnde; });
            if (!fBlock)
                return;
            const unsigned char* p = fBlock;
            const size_t n = fLaenge;
            lock.unlock();
            const bool ok = EVP_DigestUpdate(fCtx, p, n) == 1;
            lock.lock();
            fOk = fOk && ok;
            fBlock = nullptr;
            fCv.notify_all();
        }
    }

    EVP_MD_CTX* fCtx = EVP_MD_CTX_new();
    bool fOk = fCtx && EVP_DigestInit_ex(fCtx, EVP_sha256(), nullptr) == 1;
    std::mutex fMutex;
    std::condition_variable fCv;
    const unsigned char* fBlock = nullptr;
    size_t fLaenge = 0;
    bool fEnde = false;
    std::thread fThread;
};

// Feeds the file into the Ed25519ph state in blocks, and into sha256 when given; false when it
// cannot be read.
bool dateiEinlesen(const QString& pfad, crypto_sign_state& state, TSha256Nebenher* sha256 = nullptr)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const bool schnell = schnellesSha512();
    SHA512_CTX c;
    if (schnell && SHA512_Init(&c) != 1)
        return false;
    std::vector<unsigned char> puffer[2] {std::vector<unsigned char>(1 << 20), std::vector<unsigned char>(1 << 20)};
    const auto fertig = qScopeGuard([sha256] {
        if (sha256)
            sha256->warten();
    });
    for (int k = 0;; k ^= 1) {
        const qint64 n = f.read(reinterpret_cast<char*>(puffer[k].data()), qint64(puffer[k].size()));
        if (n < 0)
            return false;
        if (n == 0)
            break;
        if (sha256)
            sha256->block(puffer[k].data(), size_t(n));
        if (!schnell)
            crypto_sign_update(&state, puffer[k].data(), static_cast<unsigned long long>(n));
        else if (SHA512_Update(&c, puffer[k].data(), size_t(n)) != 1)
            return false;
    }
    if (schnell)
        zustandUebertragen(c, state.hs);
    return true;
}

#pragma GCC diagnostic pop

TUpdateSignaturErgebnis abgelehnt(const QString& grund) { return {false, grund}; }

} // namespace

QString UpdateSignaturSchluessel(const QString& iniDatei)
{
    const TIniFile ini(iniDatei);
    const QString wert = ini.ReadString(QString::fromLatin1(kUpdateIniSektion), QString::fromLatin1(kUpdateIniSchluessel), QString()).trimmed();
    return wert.isEmpty() ? QString::fromLatin1(kUpdateSchluesselStandard) : wert;
}

TUpdateSignaturErgebnis UpdatePaketSignaturPruefen(const QString& paket, const QString& signatur, const QString& schluesselBase64,
                                                   QString* sha256Base64)
{
    if (sha256Base64)
        sha256Base64->clear();
    if (!sodiumBereit())
        return abgelehnt(QStringLiteral("Die Signaturprüfung ist nicht verfügbar."));
    const std::vector<unsigned char> schluessel = ausBase64(schluesselBase64, crypto_sign_PUBLICKEYBYTES);
    if (schluessel.empty())
        return abgelehnt(QStringLiteral("Der Signaturschlüssel der Aktualisierung ist ungültig."));
    const QString sigPfad = signatur.isEmpty() ? paket + QString::fromLatin1(kSignaturEndung) : signatur;
    QFile sigDatei(sigPfad);
    if (!sigDatei.open(QIODevice::ReadOnly))
        return abgelehnt(QStringLiteral("Zum Aktualisierungspaket gibt es keine Signatur (%1).").arg(sigPfad));
    // The file holds the signature's base64 text; more than one line is no signature of ours.
    const std::vector<unsigned char> sig = ausBase64(QString::fromLatin1(sigDatei.read(4096)), crypto_sign_BYTES);
    if (sig.empty())
        return abgelehnt(QStringLiteral("Die Signatur des Aktualisierungspakets ist unlesbar."));
    crypto_sign_state state;
    crypto_sign_init(&state);
    std::optional<TSha256Nebenher> sha256;
    if (sha256Base64)
        sha256.emplace();
    if (!dateiEinlesen(paket, state, sha256 ? &*sha256 : nullptr))
        return abgelehnt(QStringLiteral("Das Aktualisierungspaket %1 kann nicht gelesen werden.").arg(paket));
    if (sha256Base64)
        *sha256Base64 = sha256->ergebnis();
    std::vector<unsigned char> s = sig;
    if (crypto_sign_final_verify(&state, s.data(), schluessel.data()) != 0)
        return abgelehnt(QStringLiteral("Die Signatur des Aktualisierungspakets ist ungültig: das Paket wurde verändert oder "
                                        "stammt nicht vom Hersteller."));
    return {true, QString()};
}

void UpdatePaketSignieren(const QString& paket, const QString& geheimerSchluesselBase64)
{
    if (!sodiumBereit())
        throw Exception(QStringLiteral("Die Signaturprüfung ist nicht verfügbar."));
    std::vector<unsigned char> geheim = ausBase64(geheimerSchluesselBase64, crypto_sign_SECRETKEYBYTES);
    if (geheim.empty())
        throw Exception(QStringLiteral("Der geheime Schlüssel ist ungültig."));
    crypto_sign_state state;
    crypto_sign_init(&state);
    if (!dateiEinlesen(paket, state))
        throw Exception(QStringLiteral("Das Aktualisierungspaket %1 kann nicht gelesen werden.").arg(paket));
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_final_create(&state, sig, nullptr, geheim.data());
    sodium_memzero(geheim.data(), geheim.size());
    char b64[sodium_base64_ENCODED_LEN(crypto_sign_BYTES, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(b64, sizeof b64, sig, sizeof sig, sodium_base64_VARIANT_ORIGINAL);
    QSaveFile out(paket + QString::fromLatin1(kSignaturEndung));
    if (!out.open(QIODevice::WriteOnly) || out.write(b64) < 0 || out.write("\n") < 0 || !out.commit())
        throw Exception(QStringLiteral("Die Signatur von %1 kann nicht geschrieben werden.").arg(paket));
}
