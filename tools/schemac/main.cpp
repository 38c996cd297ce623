// schemac [COMMAND] ARGS...: the developer tool of the schema language. Commands (the first
// argument; without a known command name the arguments are those of "compile"):
//   compile [--check] SCHEMA-FILE [BASE-FOLDER]: compiles a schema text statement by statement
//   into engine files and catalogue files and prints every message with the line and column where
//   it arose. A relative dictionary folder is taken relative to BASE-FOLDER (default: the folder
//   of the schema file). With --check nothing is created. On an error the files made by this run
//   are removed again, each named. The exit code is 0 when the text compiled without error.
//   describe FOLDER: prints a created database as JSON (Describe.h).
// A new command is one function and one row of the command table.

#include "base/schema/SSQLCpl.h"
#include "tools/schemac/Describe.h"
#include "base/records/SSMkAccEngine.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QTextStream>

namespace {

// Line and column (both from 1) of a 1-based character position.
QString LineCol(const QString& text, int pos)
{
    int line = 1, col = 1;
    for (int i = 0; i < pos - 1 && i < text.size(); ++i) {
        if (text[i] == u'\n') {
            ++line;
            col = 1;
        } else
            ++col;
    }
    return QStringLiteral("%1:%2").arg(line).arg(col);
}

QString ReadAnsi(const QString& path, bool& ok)
{
    QFile f(path);
    ok = f.open(QIODevice::ReadOnly);
    return ok ? AnsiToStr(f.readAll()) : QString();
}

// A command gets the arguments behind its name; answers the exit code (2: wrong usage).
struct TCommand {
    const char* name;
    const char* usage;
    int (*run)(QStringList args, QTextStream& out, QTextStream& err);
};

int Compile(QStringList args, QTextStream& out, QTextStream& err);

const TCommand Commands[] = {
    {"compile", "[--check] SCHEMA-FILE [BASE-FOLDER]", Compile},
    {"describe", "FOLDER", [](QStringList a, QTextStream& o, QTextStream& e) { return DescribeCommand(a, o, e); }},
};

void Usage(QTextStream& err)
{
    err << "usage:\n";
    for (const TCommand& c : Commands)
        err << "  schemac " << c.name << ' ' << c.usage << '\n';
    err << "  schemac " << Commands[0].usage << "   (the same as " << Commands[0].name << ")\n";
}

int Compile(QStringList args, QTextStream& out, QTextStream& err)
{
    const bool check = args.removeAll(QStringLiteral("--check")) > 0;
    if (args.size() < 1 || args.size() > 2) {
        Usage(err);
        return 2;
    }
    const QString path = args[0];
    bool ok = false;
    const QString text = ReadAnsi(path, ok);
    if (!ok) {
        err << path << ": cannot be read\n";
        return 2;
    }
    const QString schemaDir = QFileInfo(path).absolutePath();
    const QString base = args.size() > 1 ? QFileInfo(args[1]).absoluteFilePath() : schemaDir;
    int result = 0;
    QStringList created;
    {
        TSQLCompiler c(text);
        c.SetFilePath(QDir(base).filePath(QFileInfo(path).fileName()));
        QHash<QString, QString> included; // include path as written -> its text, for positions
        c.onResolveInclude = [&](TSQLCompiler*, const QString& inc, QString& sql) {
            const QString file = QFileInfo(QDir(schemaDir).filePath(inc)).absoluteFilePath();
            bool found = false;
            sql = ReadAnsi(file, found);
            if (!found)
                throw EFOpenError(QStringLiteral("%1: cannot be read").arg(file));
            included.insert(inc, sql);
        };
        // The dictionary folder is made when missing (only when files are to be written).
        c.onBeforeDictCreate = [&](TSQLCompiler*, const QString& folder) {
            if (!check)
                QDir().mkpath(folder);
        };
        try {
            c.SetCharIndex(1);
            while (!c.EOS()) {
                if (check)
                    c.CheckSQL();
                else
                    c.ExecuteSQL();
            }
            if (THelperDictionary* d = c.helperDict()) {
                out << "dictionary " << d->fLocation << '\n';
                for (int i = 0; i < d->GetDDTableCount(); ++i) {
                    const TDDTable* t = d->GetDDTable(i);
                    if (t->d.Flags & DDFileFlagDictionary)
                        continue;
                    int fields = 0, segments = 0;
                    for (int k = 0; k < d->GetDDFieldCount(); ++k)
                        fields += d->GetDDField(k)->d.File == t->d.Id;
                    for (int k = 0; k < d->GetDDIndexCount(); ++k)
                        segments += d->GetDDIndex(k)->d.File == t->d.Id;
                    out << "table " << t->GetName() << " (" << t->GetLocation() << "): " << fields << " fields, "
                        << segments << " key segments\n";
                }
                out << d->GetDDDomainCount() << " domains\n";
            }
            for (const QString& w : c.warnings())
                err << path << ": " << w << '\n';
        } catch (const ESQLCompileError& e) {
            // An error inside an included text has its positions there; the innermost path is
            // the first one named in the message.
            QString where = path;
            QString source = text;
            if (!e.includePath().isEmpty()) {
                const int in = int(e.Message().indexOf(QStringLiteral(" in ")));
                const QString inner =
                    in >= 0 ? e.Message().mid(in + 4).section(QStringLiteral(" in "), 0, 0) : e.includePath();
                where = inner;
                source = included.value(inner);
            }
            err << where << ':' << LineCol(source, e.startIndex()) << '-' << LineCol(source, e.endIndex()) << ": "
                << e.Message() << '\n';
            result = 1;
        } catch (const Exception& e) {
            err << path << ": " << e.Message() << '\n';
            result = 1;
        }
        created = c.createdFiles();
    }
    // The engine's files are closed before the tool ends, whether or not the compile went through.
    AbortAnyTransaction();
    Dictionaries()->Clear();
    if (result != 0) {
        // Nothing half-built stays behind.
        for (const QString& f : created)
            if (QFile::remove(f))
                err << "removed " << f << '\n';
            else if (QFile::exists(f))
                err << "left " << f << '\n';
    }
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    for (const TCommand& c : Commands)
        if (!args.isEmpty() && args.first() == QLatin1String(c.name))
            return c.run(args.mid(1), out, err);
    return Commands[0].run(args, out, err);
}
