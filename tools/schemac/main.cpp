// schemac FILE: reads a schema text statement by statement and prints every message with the
// line and column where it arose; the exit code is 0 when the text compiled without error.

#include "base/schema/SSQLCpl.h"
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1) {
        err << "usage: schemac SCHEMA-FILE\n";
        return 2;
    }
    const QString path = args[0];
    bool ok = false;
    const QString text = ReadAnsi(path, ok);
    if (!ok) {
        err << path << ": cannot be read\n";
        return 2;
    }
    TSQLCompiler c(text);
    c.SetFilePath(QFileInfo(path).absoluteFilePath());
    QHash<QString, QString> included; // include path as written -> its text, for positions
    c.onResolveInclude = [&](TSQLCompiler*, const QString& inc, QString& sql) {
        const QString file = QFileInfo(QFileInfo(path).absoluteDir().filePath(inc)).absoluteFilePath();
        bool found = false;
        sql = ReadAnsi(file, found);
        if (!found)
            throw EFOpenError(QStringLiteral("%1: cannot be read").arg(file));
        included.insert(inc, sql);
    };
    try {
        c.SetCharIndex(1);
        while (!c.EOS())
            c.CheckSQL();
    } catch (const ESQLCompileError& e) {
        // An error inside an included text has its positions there; the innermost path is
        // the first one named in the message.
        QString where = path;
        QString source = text;
        if (!e.includePath().isEmpty()) {
            const int in = int(e.Message().indexOf(QStringLiteral(" in ")));
            const QString inner = in >= 0 ? e.Message().mid(in + 4).section(QStringLiteral(" in "), 0, 0) : e.includePath();
            where = inner;
            source = included.value(inner);
        }
        err << where << ':' << LineCol(source, e.startIndex()) << '-' << LineCol(source, e.endIndex()) << ": "
            << e.Message() << '\n';
        return 1;
    } catch (const Exception& e) {
        err << path << ": " << e.Message() << '\n';
        return 1;
    }
    if (const TSchemaModel* m = c.schema()) {
        out << "dictionary " << m->location << '\n';
        for (const TSchemaTable& t : m->tables)
            out << "table " << t.name << " (" << t.location << "): " << t.fields.size() << " fields, "
                << t.IndexCount() << " indexes, record length " << t.RecordLength() << '\n';
        out << m->domains.size() << " domains, " << m->attributes.size() << " attributes, " << m->relations.size()
            << " relations\n";
    }
    return 0;
}
