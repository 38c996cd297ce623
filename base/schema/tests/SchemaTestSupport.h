#pragma once
// Compiling schema texts into a fresh folder per test, and catching what a compilation raises.

#include "base/records/SSMkAccDictRead.h"
#include "base/records/SSMkAccEngine.h"
#include "base/schema/SSQLCpl.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QHash>

#include <memory>

// The first error of a compilation, with its positions.
struct Outcome {
    QString message;
    int start = -1;
    int end = -1;
    QString includePath;
    bool rangeError = false;
    bool engineError = false;
};

// Runs the whole text (check: in memory only) and reports the first error, if any.
inline Outcome CompileAll(TSQLCompiler& c, bool check)
{
    Outcome o;
    try {
        c.SetCharIndex(1);
        while (!c.EOS()) {
            if (check)
                c.CheckSQL();
            else
                c.ExecuteSQL();
        }
    } catch (const ESQLCompileError& e) {
        o.message = e.Message();
        o.start = e.startIndex();
        o.end = e.endIndex();
        o.includePath = e.includePath();
    } catch (const ERangeError& e) {
        o.message = e.Message();
        o.rangeError = true;
    } catch (const EMkError& e) {
        o.message = e.Message();
        o.engineError = true;
    }
    return o;
}

// The text with its two backticks removed, and the positions they marked (1-based).
inline QString Unmark(const QString& marked, int& start, int& end)
{
    QString text = marked;
    start = int(text.indexOf(u'`'));
    text.remove(start, 1);
    end = int(text.indexOf(u'`'));
    text.remove(end, 1);
    ++start;
    ++end;
    return text;
}

class SchemaFolderTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        compiler.reset();
        AbortAnyTransaction();
    }

    // The folder a text's "CREATE DICTIONARY USING 'db'" makes.
    QString Folder() const { return tmp.path() + QStringLiteral("/db/"); }

    // A compiler for text whose relative folders and includes resolve inside the test's folder.
    std::unique_ptr<TSQLCompiler> Make(const QString& text, const QHash<QString, QString>& includes = {})
    {
        auto c = std::make_unique<TSQLCompiler>(text);
        c->SetFilePath(tmp.file(QStringLiteral("main.sql")));
        c->onBeforeDictCreate = [](TSQLCompiler*, const QString& folder) { QDir().mkpath(folder); };
        c->onResolveInclude = [includes](TSQLCompiler*, const QString& path, QString& sql) {
            sql = includes.value(path);
        };
        return c;
    }

    // Compiles text into files; the test fails on any error.
    void Compile(const QString& text, const QHash<QString, QString>& includes = {})
    {
        compiler = Make(text, includes);
        const Outcome o = CompileAll(*compiler, false);
        ASSERT_TRUE(o.message.isEmpty()) << o.message.toStdString();
    }

    qktest::TempFolder tmp;
    std::unique_ptr<TSQLCompiler> compiler;
};
