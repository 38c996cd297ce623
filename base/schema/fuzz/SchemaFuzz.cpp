// libFuzzer target: any schema text must end in a compiled dictionary or in an exception of the
// system, never in a crash, undefined behaviour or a hang; and no table file it names may lie
// outside the dictionary folder. With QK_FUZZ_WRITE=1 in the environment the text is compiled
// into files (the writing stage) in a fresh folder per input, otherwise only checked.

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/schema/SSQLCpl.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "SchemaFuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static const bool localeSet = [] {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        return true;
    }();
    (void)localeSet;
    // Bytes as the resources hold them: Windows-1252, read here as Latin-1 (same code points
    // below 0x80, the range the reader cares about).
    const QString text = QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size));
    static const bool write = qgetenv("QK_FUZZ_WRITE") == "1";
    QTemporaryDir scratch;
    TSQLCompiler c(text);
    if (write)
        c.SetFilePath(scratch.filePath(QStringLiteral("main.sql")));
    int includes = 0;
    c.onResolveInclude = [&](TSQLCompiler*, const QString& path, QString& sql) {
        // An include resolves to the input again, so nesting and macros meet themselves. When
        // writing, each nesting may create a whole dictionary again: a few levels are enough.
        if (++includes > (write ? 3 : 64))
            return;
        sql = path.size() % 2 ? text : QStringLiteral("MACRO I INLINE \"{I}\";");
    };
    QString folder;
    c.onBeforeDictCreate = [&](TSQLCompiler*, const QString& dir) {
        folder = dir;
        if (!write)
            return;
        // Folders outside the scratch folder are refused, so a fuzzed text writes nowhere else.
        const QString rel = QDir(scratch.path()).relativeFilePath(dir);
        if (rel.startsWith(QStringLiteral("..")) || QDir::isAbsolutePath(rel))
            throw Exception(QStringLiteral("outside the scratch folder"));
        QDir().mkpath(dir);
    };
    c.onBeforeTableCreate = [&](TSQLCompiler*, const QString& location) {
        // The writing stage puts the file at folder + location: it must stay inside.
        const QString file = QDir::cleanPath(folder + location);
        if (!TSQLCompiler::IsValidFilename(location) || !file.startsWith(QDir::cleanPath(folder) + u'/'))
            std::abort();
    };
    try {
        c.SetCharIndex(1);
        for (int n = 0; !c.EOS() && n < 10000; ++n)
            write ? c.ExecuteSQL() : c.CheckSQL();
    } catch (const Exception&) {
        // Every refusal of the language is an exception of the system.
    }
    if (write) {
        AbortAnyTransaction();
        if (TDictList* list = Dictionaries())
            list->CloseUnused();
    }
    return 0;
}
