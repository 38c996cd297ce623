// The full copy on a real engine, with the replication database itself as the copied database:
// the body's bytes against the format (read apart by their offsets), the receiving database that
// opens with the sender's rows once its state swapped the files in, and the bodies it refuses
// before any state changes: a table it does not have, a file name that leaves its folder, a file
// that is no engine file, a body cut short.

#include "plugins/mirrax/core/DReplication.h"
#include "plugins/mirrax/core/DReplicationKl.h"
#include "plugins/mirrax/core/RepFullCopy.h"

#include "datamodel/core/DataModelUnits.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccSchema.h"
#include "base/schema/DBUtils.h"
#include "base/utils/PelkitIOUtils.h"
#include "platform/SettingsStore.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QtEndian>

using namespace DReplicationKl;

namespace {

QByteArray DateiInhalt(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ReplikationsErstkopie : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("MKENGINE_SYNC", "0");
        TSettingsStore::SetFolder(tmp.file(QStringLiteral("settings")));
        InitializeDataModelUnits();
        sender = DReplication::RepFolder(tmp.file(QStringLiteral("sender")));
        empfaenger = DReplication::RepFolder(tmp.file(QStringLiteral("empfaenger")));
        // The receiver's own database, with a row the copy does not have.
        DReplication::OpenDB(empfaenger);
        NewSubscriber(QStringLiteral("eigene"));
        DReplication::CloseDB();
        DReplication::OpenDB(sender);
        for (const char* q : {"filiale", "zentrale", "lager"})
            NewSubscriber(QString::fromLatin1(q));
        kopie = Beschreibung();
        TDictionary* d = Dictionaries()->GetDictByName(DReplication::DictName);
        for (int i = 0; i < d->GetTableCount() && katalog.isEmpty(); ++i)
            if (d->GetTableI(i)->GetDictionary())
                katalog = d->GetTableI(i)->fName;
        DReplication::CloseDB();
    }
    void TearDown() override
    {
        AbortAnyTransaction();
        DReplication::CloseDB();
        FinalizeDataModelUnits();
    }
    static void NewSubscriber(const QString& queue)
    {
        TSubscriber s;
        s.Init();
        s.SRep_Queue(queue);
        ::BeginTransaction();
        s.GetPB()->Insert();
        ::EndTransaction();
    }
    // The open database as the plug-in describes it before its application closes it.
    static TFullCopyDict Beschreibung()
    {
        TDictionary* d = Dictionaries()->GetDictByName(DReplication::DictName);
        TFullCopyDict c {d->fName, d->fLocation, {}};
        for (int i = 0; i < d->GetTableCount(); ++i)
            if (!d->GetTableI(i)->GetDictionary())
                c.tables.push_back({d->GetTableI(i)->fName, d->GetTableI(i)->fLocation});
        return c;
    }
    static QStringList Queues()
    {
        QStringList v;
        TSubscriber s;
        s.GetPB()->SetStatusFilter({4, 9});
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next())
            v << s.LRep_Queue().trimmed();
        return v;
    }
    QByteArray Koerper() const
    {
        QByteArray body;
        RepFullCopy::Write([&](const char* data, qint64 len) { body.append(data, qsizetype(len)); }, {kopie});
        return body;
    }
    // Applies a body to the open receiving database.
    static void Anwenden(QByteArray body)
    {
        QBuffer b(&body);
        b.open(QIODevice::ReadOnly);
        RepFullCopy::Apply(b, QStringLiteral("T#00000009"), [](const QString& name) {
            return Dictionaries()->GetDictByName(name);
        });
    }
    qktest::TempFolder tmp;
    QString sender, empfaenger;
    TFullCopyDict kopie;
    // A table of the engine's catalogue.
    QString katalog;
};

TEST_F(ReplikationsErstkopie, TheBodyHoldsEachTableFileAsItLiesInTheFolder)
{
    const QByteArray b = Koerper();
    qsizetype at = 0;
    const auto int32 = [&] {
        const int32_t v = qFromLittleEndian<qint32>(b.constData() + at);
        at += 4;
        return v;
    };
    ASSERT_EQ(int32(), 1);
    const int32_t n = int32();
    ASSERT_EQ(b.mid(at, n), QByteArray("Replication"));
    at += n;
    int32_t tabellen = 0;
    for (const TFullCopyDict::Table& t : kopie.tables)
        tabellen += QFileInfo::exists(sender + t.file) ? 1 : 0;
    ASSERT_GT(tabellen, 2);
    ASSERT_EQ(int32(), tabellen);
    for (int32_t i = 0; i < tabellen; ++i) {
        const int32_t len = int32();
        const QString name = QString::fromLatin1(b.mid(at, len));
        at += len;
        const auto t = std::find_if(kopie.tables.begin(), kopie.tables.end(), [&](const auto& x) { return x.name == name; });
        ASSERT_NE(t, kopie.tables.end()) << name.toStdString();
        const int64_t size = qFromLittleEndian<qint64>(b.constData() + at);
        at += 8;
        EXPECT_EQ(b.mid(at, qsizetype(size)), DateiInhalt(sender + t->file)) << name.toStdString();
        at += qsizetype(size);
        EXPECT_EQ(int32(), 0) << "no extension segments";
    }
    EXPECT_EQ(at, b.size());
}

TEST_F(ReplikationsErstkopie, TheReceivingDatabaseOpensWithTheSendersRowsAfterTheSwap)
{
    const QByteArray body = Koerper();
    DReplication::OpenDB(empfaenger);
    ASSERT_EQ(Queues(), QStringList {QStringLiteral("eigene")});
    Anwenden(body);
    // Prepared, not done: the open database keeps its rows until it opens again.
    EXPECT_EQ(Queues(), QStringList {QStringLiteral("eigene")});
    EXPECT_TRUE(QFileInfo::exists(empfaenger + QStringLiteral("Backup/Subscrib.300")));
    DReplication::CloseDB();
    DReplication::OpenDB(empfaenger);
    EXPECT_EQ(Queues(), (QStringList {QStringLiteral("filiale"), QStringLiteral("zentrale"), QStringLiteral("lager")}));
    DReplication::CloseDB();
    TDBState state(empfaenger);
    state.Read();
    EXPECT_TRUE(state.complete());
    EXPECT_TRUE(state.FilesInBackup().isEmpty());
}

// A body is refused before the receiving database's state changes, which then opens as it was.
TEST_F(ReplikationsErstkopie, ABodyWithForeignNamesOrFilesChangesNothing)
{
    const QByteArray gut = Koerper();
    // The body's parts, rebuilt with one thing changed.
    const auto bauen = [&](const QString& tabelle, const QByteArray& datei, const QString& segment) {
        QByteArray b;
        QBuffer s(&b);
        s.open(QIODevice::WriteOnly);
        WriteLongintToStream(1, s);
        WriteStringToStreamLen(DReplication::DictName, s);
        WriteLongintToStream(1, s);
        WriteStringToStreamLen(tabelle, s);
        WriteInt64ToStream(datei.size(), s);
        s.write(datei);
        WriteLongintToStream(segment.isEmpty() ? 0 : 1, s);
        if (!segment.isEmpty()) {
            WriteStringToStreamLen(segment, s);
            WriteInt64ToStream(4, s);
            s.write("XXXX");
        }
        return b;
    };
    const QByteArray echt = DateiInhalt(sender + QStringLiteral("Subscrib.300"));
    ASSERT_FALSE(echt.isEmpty());
    ASSERT_FALSE(katalog.isEmpty());
    const std::vector<std::pair<const char*, QByteArray>> faelle {
        {"a table the database does not have", bauen(QStringLiteral("Fremd"), echt, {})},
        {"a catalogue file", bauen(katalog, echt, {})},
        {"a segment leaving the folder", bauen(QStringLiteral("Subscriber"), echt, QStringLiteral("../Subscrib.^01"))},
        {"a segment of another table", bauen(QStringLiteral("Subscriber"), echt, QStringLiteral("Transact.^01"))},
        {"a file that is no engine file", bauen(QStringLiteral("Subscriber"), QByteArray(4096, 'x'), {})},
        {"a body cut short", gut.left(gut.size() - 100)},
        {"a body with more behind it", gut + QByteArray(3, '\0')},
    };
    DReplication::OpenDB(empfaenger);
    for (const auto& [fall, body] : faelle) {
        EXPECT_ANY_THROW(Anwenden(body)) << fall;
        TDBState state(empfaenger);
        state.Read();
        EXPECT_TRUE(state.complete()) << fall;
        EXPECT_TRUE(state.FilesInBackup().isEmpty()) << fall;
        EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("empfaenger/Subscrib.^01")))) << fall;
    }
    DReplication::CloseDB();
    DReplication::OpenDB(empfaenger);
    EXPECT_EQ(Queues(), QStringList {QStringLiteral("eigene")});
}

// The Backup folder of a database whose state records an unfinished change holds what that change
// still needs: a copy is refused there, and the folder is left as it is.
TEST_F(ReplikationsErstkopie, ACopyIsRefusedWhileTheDatabaseHasAnUnfinishedChange)
{
    const QByteArray body = Koerper();
    DReplication::OpenDB(empfaenger);
    ASSERT_TRUE(QDir().mkpath(empfaenger + QStringLiteral("Backup")));
    {
        QFile f(empfaenger + QStringLiteral("Backup/Subscrib.300"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("noch gebraucht");
    }
    {
        TDBState state(empfaenger);
        state.Read();
        state.Lock();
        state.AddInBackup(QStringLiteral("Subscrib.300"));
        state.Write();
    }
    EXPECT_ANY_THROW(Anwenden(body));
    EXPECT_EQ(DateiInhalt(empfaenger + QStringLiteral("Backup/Subscrib.300")), QByteArray("noch gebraucht"));
    TDBState state(empfaenger);
    state.Read();
    EXPECT_EQ(state.FilesInBackup(), QStringList {QStringLiteral("Subscrib.300")});
    EXPECT_TRUE(state.FilesToDelete().isEmpty());
}

} // namespace
