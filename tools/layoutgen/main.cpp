// layoutgen --unit UNIT --dict VARIABLE [--namespace NS] [--base CLASS] [--no-dict-definition]
//           SCHEMA-FILE OUT-FOLDER
// Compiles a database's schema resources into a scratch folder, reads the dictionary back and
// writes the layout unit UNIT.h / UNIT.cpp (and its key functions in UNITKeys1.cpp ...) into
// OUT-FOLDER (files whose text is unchanged are
// left alone, so the build recompiles only what changed).

#include "tools/layoutgen/LayoutGen.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccHelperDict.h"
#include "datamodel/layouts/SchemaFiles.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>

namespace {

bool WriteIfChanged(const QString& path, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    QFile old(path);
    if (old.open(QIODevice::ReadOnly) && old.readAll() == bytes)
        return true;
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

} // namespace

int main(int argc, char** argv)
{
    // The scratch database is thrown away: no need to wait for the disk.
    qputenv("MKENGINE_SYNC", "0");
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    TLayoutGenOptions o;
    o.recordBase = QStringLiteral("TRecord");
    QStringList positional;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        auto next = [&]() { return i + 1 < args.size() ? args[++i] : QString(); };
        if (a == QLatin1String("--unit"))
            o.unit = next();
        else if (a == QLatin1String("--dict"))
            o.dictVar = next();
        else if (a == QLatin1String("--namespace"))
            o.nameSpace = next();
        else if (a == QLatin1String("--base"))
            o.recordBase = next();
        else if (a == QLatin1String("--no-dict-definition"))
            o.defineDict = false;
        else
            positional << a;
    }
    if (positional.size() != 2 || o.unit.isEmpty() || o.dictVar.isEmpty()) {
        err << "usage: layoutgen --unit UNIT --dict VARIABLE [--namespace NS] [--base CLASS] "
               "[--no-dict-definition] SCHEMA-FILE OUT-FOLDER\n";
        return 2;
    }
    QTemporaryDir scratch;
    int result = 0;
    try {
        const QString folder = CompileSchemaFile(positional[0], scratch.path());
        {
            std::unique_ptr<THelperDictionary> rows(THelperDictionary::CreateEx(QStringLiteral("LayoutRows"), folder, 0, false, 0));
            for (int i = 0; i < rows->GetDDTableCount(); ++i)
                o.owners.insert(rows->GetDDTable(i)->GetName(), rows->GetOwnerNamesById(rows->GetDDTable(i)->d.Id));
        }
        std::unique_ptr<TDictionary> dict(TDictionary::CreateEx(QStringLiteral("Layouts"), folder, 0, false, true));
        const TLayoutGenOutput out = GenerateLayouts(dict.get(), o);
        QDir().mkpath(positional[1]);
        const QDir dir(positional[1]);
        bool written = WriteIfChanged(dir.filePath(o.unit + QStringLiteral(".h")), out.header)
                       && WriteIfChanged(dir.filePath(o.unit + QStringLiteral(".cpp")), out.source);
        for (int i = 0; i < out.keySources.size(); ++i)
            written = written
                      && WriteIfChanged(dir.filePath(o.unit + QStringLiteral("Keys%1.cpp").arg(i + 1)), out.keySources[i]);
        if (!written) {
            err << positional[1] << ": cannot write the layout unit\n";
            result = 1;
        }
    } catch (const Exception& e) {
        err << e.Message() << '\n';
        result = 1;
    }
    AbortAnyTransaction();
    Dictionaries()->Clear();
    return result;
}
