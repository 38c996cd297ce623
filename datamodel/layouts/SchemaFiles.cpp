/*
 * Runs the schema text through TSQLCompiler until its end and returns the location of the
 * dictionary created on the way. The include callback reads each included file and keeps its text.
 * A compile error gives only a character index, which is turned into line and column within the
 * text it belongs to.
 */
#include "datamodel/layouts/SchemaFiles.h"

#include "base/records/SSMkAccHelperDict.h"
#include "base/schema/SSQLCpl.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>

namespace {

QString ReadAnsiFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("%1: cannot be read").arg(path));
    return AnsiToStr(f.readAll());
}

// pos counts from 1 and the loop walks the characters before it: in "ab\ncd" position 5 gives 2:2.
// A position beyond the end stops at the end of the text.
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

} // namespace

QString CompileSchemaFile(const QString& schemaFile, const QString& baseFolder)
{
    const QString text = ReadAnsiFile(schemaFile);
    const QString schemaDir = QFileInfo(schemaFile).absolutePath();
    QHash<QString, QString> included;
    TSQLCompiler c(text);
    c.SetFilePath(QDir(baseFolder).filePath(QFileInfo(schemaFile).fileName()));
    c.onResolveInclude = [&](TSQLCompiler*, const QString& inc, QString& sql) {
        sql = ReadAnsiFile(QDir(schemaDir).filePath(inc));
        included.insert(inc, sql);
    };
    c.onBeforeDictCreate = [](TSQLCompiler*, const QString& folder) { QDir().mkpath(folder); };
    try {
        c.SetCharIndex(1);
        while (!c.EOS())
            c.ExecuteSQL();
    } catch (const ESQLCompileError& e) {
        QString where = schemaFile;
        QString source = text;
        if (!e.includePath().isEmpty()) {
            where = e.includePath();
            // An include path that was not recorded yields an empty text, so the position reads
            // 1:1.
            source = included.value(where);
        }
        throw Exception(QStringLiteral("%1:%2: %3").arg(where, LineCol(source, e.startIndex()), e.Message()));
    }
    if (!c.helperDict())
        throw Exception(QStringLiteral("%1: no CREATE DICTIONARY").arg(schemaFile));
    return c.helperDict()->fLocation;
}
