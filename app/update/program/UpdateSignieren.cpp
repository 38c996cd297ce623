// The release process's signing step: signs an update package with the release key's secret
// half into the package's ".sig" beside it, which the wizard and Setup check before anything.
//   UpdateSignieren KEYFILE PACKAGE...
// The key file holds the base64 text of the secret key; it is read only when no one but its
// owner can read it, and the key is never printed.
#include "app/update/UpdateSignatur.h"

#include "base/utils/Rtl.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: UpdateSignieren KEYFILE PACKAGE...\n");
        return 2;
    }
    QFile schluessel(args[0]);
    const QFileDevice::Permissions fremd = QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (!QFileInfo::exists(args[0]) || (schluessel.permissions() & fremd)) {
        std::fprintf(stderr, "UpdateSignieren: %s is missing or readable by others (chmod 600)\n", qPrintable(args[0]));
        return 1;
    }
    if (!schluessel.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "UpdateSignieren: %s cannot be read\n", qPrintable(args[0]));
        return 1;
    }
    QByteArray text = schluessel.read(4096);
    const QString geheim = QString::fromLatin1(text).trimmed();
    text.fill('\0');
    for (const QString& paket : args.mid(1)) {
        try {
            UpdatePaketSignieren(paket, geheim);
        } catch (const Exception& e) {
            std::fprintf(stderr, "UpdateSignieren: %s\n", qPrintable(e.Message()));
            return 1;
        }
        std::printf("%s%s\n", qPrintable(paket), kSignaturEndung);
    }
    return 0;
}
