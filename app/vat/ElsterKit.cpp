#include "app/vat/ElsterKit.h"

#include "base/utils/IniFiles.h"
#include "base/utils/Rtl.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QFile>
#include <QtCore/QLibrary>

#include <cstdint>
#include <cstring>
#include <memory>

namespace {

using FnInit2 = void (*)(int32_t*, char*, int32_t, const char*, const char*);
using FnMake = char* (*)(int32_t*, char*, int32_t, const char*, const char*, const char*, const char*, const char*,
                         const char*, const char*, const char*);
using FnTransfer = char* (*)(int32_t*, char*, int32_t, const char*, int32_t, const char*, const char*);
using FnVersion = char* (*)();
using FnFree = void (*)(char**);

// The bound kit for the rest of the process; unloaded when the program ends.
struct TKit {
    std::unique_ptr<QLibrary> lib;
    FnInit2 init2 = nullptr;
    FnMake make = nullptr;
    FnTransfer transfer = nullptr;
    FnVersion version = nullptr;
    FnFree freeMemory = nullptr;
    ~TKit()
    {
        if (lib)
            lib->unload();
    }
};
TKit& kit()
{
    static TKit k;
    return k;
}

void binden()
{
    TKit& k = kit();
    if (k.lib)
        return;
    auto lib = std::make_unique<QLibrary>(ElsterKitBibliothek());
    // Without the outside kit nothing is sent; the manual file written before stays for the upload by hand.
    if (!lib->load())
        throw Exception(QStringLiteral("Die Übermittlung an ELSTER ist in dieser Version noch nicht verfügbar: das "
                                       "Übermittlungsmodul fehlt. Die Datei für den manuellen Upload wurde geschrieben.\r\n")
                        + lib->errorString());
    static const char* const noetig[] = {"CoalaInit", "CoalaInit2", "CoalaMakeElsterXML", "CoalaTransfer",
                                         "CoalaDecodeElsterXML", "ETIN", "FreeMemory", "GetFAXMLVersion"};
    for (const char* n : noetig)
        if (!lib->resolve(n)) {
            lib->unload();
            throw Exception(QStringLiteral("Assertion fehlgeschlagen"));
        }
    k.init2 = reinterpret_cast<FnInit2>(lib->resolve("CoalaInit2"));
    k.make = reinterpret_cast<FnMake>(lib->resolve("CoalaMakeElsterXML"));
    k.transfer = reinterpret_cast<FnTransfer>(lib->resolve("CoalaTransfer"));
    k.version = reinterpret_cast<FnVersion>(lib->resolve("GetFAXMLVersion"));
    k.freeMemory = reinterpret_cast<FnFree>(lib->resolve("FreeMemory"));
    k.lib = std::move(lib);
}

// The kit's error arguments: a code and a text buffer of 999 blanks, terminated.
struct TFehler {
    int32_t code = 0;
    char text[1000];
    TFehler()
    {
        std::memset(text, ' ', 999);
        text[999] = 0;
    }
    QString meld() const { return QString::number(code) + QStringLiteral(" - ") + QString::fromLocal8Bit(text).trimmed(); }
};

// Copies a buffer of the kit and gives it back.
QByteArray uebernehmen(char* p)
{
    if (!p)
        return {};
    QByteArray r(p);
    kit().freeMemory(&p);
    return r;
}

} // namespace

QString ElsterKitBibliothek()
{
    const std::unique_ptr<TIniFile> ini = CreateProgIni(QString());
    const QString v = ini->ReadString(QStringLiteral("ELSTER"), QStringLiteral("Bibliothek"), QString()).trimmed();
    return v.isEmpty() ? QStringLiteral("VUDE_VAZ") : v;
}

TFaXML::TFaXML() { binden(); }

bool TFaXML::SetLogFile(const QString& logFile, QString& meld)
{
    TFehler f;
    const QByteArray datei = QFile::encodeName(logFile);
    kit().init2(&f.code, f.text, 999, "TraceFile", datei.constData());
    if (f.code == 0)
        return true;
    meld = f.meld() + QStringLiteral(" - ") + logFile;
    return false;
}

bool TFaXML::MakeElsterXmL(const QByteArray& testMerker, const QByteArray& transportSchl, QString& meld, QByteArray& xml)
{
    TFehler f;
    const QByteArray r = uebernehmen(kit().make(&f.code, f.text, 999, xml.constData(), "ElsterAnmeldung", "UStVA", "send-Auth",
                                                testMerker.constData(), QK_ELSTER_HERSTELLER, QK_ELSTER_HERSTELLERNAME,
                                                transportSchl.constData()));
    if (f.code != 0) {
        meld = f.meld();
        return false;
    }
    xml = r;
    return true;
}

bool TFaXML::CoalaTransfer(QByteArray& xml, QString& meld)
{
    TFehler f;
    const QByteArray r = uebernehmen(
        kit().transfer(&f.code, f.text, 999, xml.constData(), 0, FilenameOfPfx.constData(), PasswortOfPfx.constData()));
    if (f.code != 0) {
        meld = f.meld();
        return false;
    }
    xml = r;
    return true;
}

QString TFaXML::GetVersion() { return QString::fromLocal8Bit(uebernehmen(kit().version())); }

TElsterPasswortAbfrage& ElsterPasswortHook()
{
    static TElsterPasswortAbfrage f;
    return f;
}
