#include "app/update/UpdateSignatur.h"

#include "base/utils/Rtl.h"
#include "base/utils/IniFiles.h"

#include <QtCore/QFile>
#include <QtCore/QSaveFile>

#include <sodium.h>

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

// Feeds the file into the multi-part state in blocks; false when it cannot be read.
bool dateiEinlesen(const QString& pfad, crypto_sign_state& state)
{
    QFile f(pfad);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    std::vector<char> block(1 << 20);
    for (;;) {
        const qint64 n = f.read(block.data(), qint64(block.size()));
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        crypto_sign_update(&state, reinterpret_cast<const unsigned char*>(block.data()), static_cast<unsigned long long>(n));
    }
}

TUpdateSignaturErgebnis abgelehnt(const QString& grund) { return {false, grund}; }

} // namespace

QString UpdateSignaturSchluessel(const QString& iniDatei)
{
    const TIniFile ini(iniDatei);
    const QString wert = ini.ReadString(QString::fromLatin1(kUpdateIniSektion), QString::fromLatin1(kUpdateIniSchluessel), QString()).trimmed();
    return wert.isEmpty() ? QString::fromLatin1(kUpdateSchluesselStandard) : wert;
}

TUpdateSignaturErgebnis UpdatePaketSignaturPruefen(const QString& paket, const QString& signatur, const QString& schluesselBase64)
{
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
    if (!dateiEinlesen(paket, state))
        return abgelehnt(QStringLiteral("Das Aktualisierungspaket %1 kann nicht gelesen werden.").arg(paket));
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
