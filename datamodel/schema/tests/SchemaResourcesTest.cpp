// The schema resources of the four databases, created from the resource files the way the program
// creates a database, compared table by table with the layouts their design states
// (data/ExpectedLayouts.json: record and fixed length, page size, keys with their segments and
// relation slots in order).

#include "base/records/SSMkAccEngine.h"
#include "base/schema/DBInfo.h"
#include "base/schema/DBUtils.h"
#include "tests/TestSupport.h"
#include "tools/schemac/Describe.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>

namespace {

constexpr const char* SchemaModule = ":/datamodel/schema";

struct Database {
    const char* name;
    int build;
};

const Database Databases[] = {{"System", 55}, {"Fibu", 50}, {"ExpImp", 9}, {"Mandant", 2270}};

QJsonArray ExpectedTables()
{
    QFile f(QStringLiteral(QK_EXPECTED_LAYOUTS));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(f.readAll()).object().value(QStringLiteral("tables")).toArray();
}

QString Text(const QJsonValue& v)
{
    return QString::fromUtf8(QJsonDocument(v.isArray() ? QJsonDocument(v.toArray()) : QJsonDocument(v.toObject()))
                                 .toJson(QJsonDocument::Compact));
}

// A segment as the design states it: field, offset, length, schema words, null value.
QJsonObject Designed(const QJsonObject& seg)
{
    QJsonObject o;
    for (const char* k : {"field", "offset", "length", "options", "nullValue"})
        if (seg.contains(QLatin1String(k)))
            o.insert(QLatin1String(k), seg.value(QLatin1String(k)));
    return o;
}

// Every difference between the designed and the created table, each in one line.
QStringList Differences(const QJsonObject& want, const QJsonObject& got)
{
    QStringList out;
    for (const char* k : {"file", "recordLength", "fixedLength", "pageSize"})
        if (want.value(QLatin1String(k)) != got.value(QLatin1String(k)))
            out << QStringLiteral("%1: designed %2, created %3")
                       .arg(QLatin1String(k), want.value(QLatin1String(k)).toVariant().toString(),
                            got.value(QLatin1String(k)).toVariant().toString());
    const QJsonArray wk = want.value(QStringLiteral("keys")).toArray();
    const QJsonArray gk = got.value(QStringLiteral("keys")).toArray();
    if (wk.size() != gk.size())
        out << QStringLiteral("key count: designed %1, created %2").arg(wk.size()).arg(gk.size());
    for (qsizetype i = 0; i < std::min(wk.size(), gk.size()); ++i) {
        const QJsonObject w = wk[i].toObject();
        const QJsonObject g = gk[i].toObject();
        QJsonArray ws, gs;
        for (const QJsonValue& s : w.value(QStringLiteral("segments")).toArray())
            ws.append(Designed(s.toObject()));
        for (const QJsonValue& s : g.value(QStringLiteral("segments")).toArray())
            gs.append(Designed(s.toObject()));
        if (w.value(QStringLiteral("number")) != g.value(QStringLiteral("number")) || ws != gs)
            out << QStringLiteral("key %1: designed %2, created key %3 %4")
                       .arg(w.value(QStringLiteral("number")).toInt())
                       .arg(Text(ws))
                       .arg(g.value(QStringLiteral("number")).toInt())
                       .arg(Text(gs));
    }
    if (want.value(QStringLiteral("slots")) != got.value(QStringLiteral("slots")))
        out << QStringLiteral("relation slots: designed %1, created %2")
                   .arg(Text(want.value(QStringLiteral("slots"))), Text(got.value(QStringLiteral("slots"))));
    return out;
}

class SchemaResourcesTest : public ::testing::TestWithParam<Database> {
protected:
    // The layouts do not depend on durable writes; syncing every catalogue write to disk makes
    // creating the client database take minutes.
    static void SetUpTestSuite() { qputenv("MKENGINE_SYNC", "0"); }
    static void TearDownTestSuite() { qunsetenv("MKENGINE_SYNC"); }
    void TearDown() override { AbortAnyTransaction(); }
    qktest::TempFolder tmp;
};

TEST_P(SchemaResourcesTest, CreatedDatabaseHasTheDesignedLayouts)
{
    const Database db = GetParam();
    const QString name = QLatin1String(db.name);
    const QString dir = tmp.path() + u'/' + name + u'/';
    MakeDict(SchemaModule, name, dir);
    SetBuildCount(dir, db.build);
    EXPECT_EQ(GetBuildCount(dir), db.build);

    QHash<QString, QJsonObject> created;
    const QJsonArray tables = DescribeDatabase(dir).value(QStringLiteral("tables")).toArray();
    for (const QJsonValue& t : tables)
        created.insert(t.toObject().value(QStringLiteral("name")).toString(), t.toObject());

    int designed = 0;
    for (const QJsonValue& v : ExpectedTables()) {
        const QJsonObject want = v.toObject();
        if (want.value(QStringLiteral("database")).toString() != name)
            continue;
        ++designed;
        const QString table = want.value(QStringLiteral("name")).toString();
        if (!created.contains(table)) {
            ADD_FAILURE() << qPrintable(name) << ": table " << qPrintable(table) << " was not created";
            continue;
        }
        for (const QString& d : Differences(want, created.take(table)))
            ADD_FAILURE() << qPrintable(name) << ": table " << qPrintable(table) << ": " << qPrintable(d);
    }
    EXPECT_GT(designed, 0) << "no designed table of " << qPrintable(name) << " in " << QK_EXPECTED_LAYOUTS;
    // Only the catalogue's own tables may come on top of the designed ones.
    for (auto it = created.cbegin(); it != created.cend(); ++it)
        if (!it.value().value(QStringLiteral("file")).toString().endsWith(QLatin1String(".ddd")))
            ADD_FAILURE() << qPrintable(name) << ": table " << qPrintable(it.key()) << " is not designed";
}

INSTANTIATE_TEST_SUITE_P(Databases, SchemaResourcesTest, ::testing::ValuesIn(Databases),
                         [](const auto& info) { return std::string(info.param.name); });

// The database creation replaces a resource's first line by the target folder's definition, so
// a resource that began with a statement would lose it.
TEST(SchemaResourceTextTest, EveryResourceBeginsWithACommentLine)
{
    const QDir dir {QString::fromLatin1(SchemaModule)};
    const QStringList names = dir.entryList(QDir::Files);
    EXPECT_EQ(names.size(), 10);
    for (const QString& name : names) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(name);
        EXPECT_TRUE(f.readLine().startsWith("--")) << qPrintable(name) << " does not begin with a comment line";
    }
}

TEST(KeyOptionWordsTest, NamesEachEngineKeyFlagInSchemaWords)
{
    const struct {
        uint16_t flags;
        QStringList words;
    } cases[] = {
        {0x0101, {}},
        {0x0100, {QStringLiteral("UNIQUE")}},
        {0x0112, {QStringLiteral("UNIQUE"), QStringLiteral("MOD"), QStringLiteral("SEG")}},
        {0x0343, {QStringLiteral("MOD"), QStringLiteral("DESC"), QStringLiteral("ANYNULL")}},
        {0x0529, {QStringLiteral("CASE"), QStringLiteral("NULL")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyOptionWords(c.flags), c.words) << "flags 0x" << std::hex << c.flags;
}

} // namespace
