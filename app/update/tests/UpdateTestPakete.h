#pragma once
// Test material of the update: a release key pair of the test's own, real Debian packages of
// the program built with dpkg-deb and signed with that key, and an install command that records
// its arguments instead of installing.

#include "app/update/UpdatePaket.h"
#include "app/update/UpdateSignatur.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>
#include <sodium.h>

#include <vector>

namespace updatetest {

inline QString base64(const unsigned char* p, size_t n)
{
    std::vector<char> b(sodium_base64_ENCODED_LEN(n, sodium_base64_VARIANT_ORIGINAL));
    sodium_bin2base64(b.data(), b.size(), p, n, sodium_base64_VARIANT_ORIGINAL);
    return QString::fromLatin1(b.data());
}

struct Schluessel {
    QString oeffentlich, geheim;
    Schluessel()
    {
        EXPECT_GE(sodium_init(), 0);
        unsigned char pk[crypto_sign_PUBLICKEYBYTES], sk[crypto_sign_SECRETKEYBYTES];
        crypto_sign_keypair(pk, sk);
        oeffentlich = base64(pk, sizeof pk);
        geheim = base64(sk, sizeof sk);
    }
};

inline void schreiben(const QString& pfad, const QByteArray& daten)
{
    QDir().mkpath(QFileInfo(pfad).absolutePath());
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << pfad.toStdString();
    ASSERT_EQ(f.write(daten), daten.size());
}

inline QByteArray lesen(const QString& pfad)
{
    QFile f(pfad);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A Debian package named name in version version at ziel; signed with geheim unless empty.
inline void paketBauen(const QString& ziel, const QString& version, const QString& geheim,
                       const QString& name = QString::fromLatin1(kUpdatePaketName))
{
    QTemporaryDir baum;
    ASSERT_TRUE(baum.isValid());
    schreiben(baum.filePath(QStringLiteral("DEBIAN/control")),
              QStringLiteral("Package: %1\nVersion: %2\nArchitecture: all\nMaintainer: Test <test@example.org>\n"
                             "Description: Testpaket\n")
                  .arg(name, version)
                  .toUtf8());
    schreiben(baum.filePath(QStringLiteral("opt/test/inhalt.txt")), "Version " + version.toUtf8() + '\n');
    QDir().mkpath(QFileInfo(ziel).absolutePath());
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("dpkg-deb"), {QStringLiteral("--root-owner-group"), QStringLiteral("--build"), baum.path(), ziel});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAll().toStdString();
    if (!geheim.isEmpty())
        UpdatePaketSignieren(ziel, geheim);
}

// A shell script standing for the system's package installer: it writes each argument on a line
// of protokoll and ends with exitCode.
inline QString installationsSkript(const QString& ordner, const QString& protokoll, int exitCode)
{
    const QString skript = ordner + QStringLiteral("/installieren.sh");
    schreiben(skript, QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '%1'; done\nexit %2\n")
                          .arg(protokoll)
                          .arg(exitCode)
                          .toUtf8());
    QFile::setPermissions(skript, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return skript;
}

} // namespace updatetest
