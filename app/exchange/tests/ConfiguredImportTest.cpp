// Configured imports and exports against a real client database: per-record transactions, the
// error file, the modes of a line, look-ups that create what they do not find, native exports.

#include "app/exchange/engine/ImpExpBase.h"
#include "app/exchange/engine/ImpExpConfigured.h"
#include "app/exchange/engine/ImpExpReadWrite.h"

#include "app/exchange/tests/KonfigBau.h"
#include "app/exchange/tests/ProgrammFormate.h"

#include "datamodel/services/ImpExpMsg.h"

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include "base/records/SSMkAccEngine.h"
#include "platform/WaitIndicator.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QThread>

#include <gtest/gtest.h>

namespace {

// Cost types "KA" by code and cost centres "KST" by code with their allocation cost type,
// looked up by its code and created when missing.
std::unique_ptr<TImpExporterConfig> KostenConfig()
{
    // The order of the fields is the order of the values in a native line: code, name, allocation,
    // closing date. Tests address them by position, so FieldConfig[2] is Umlage, names[3] is
    // Abschlussdatum, and a field that a test appends takes value 4. TableConfig[0] is KA and
    // TableConfig[1] is KST. A field put in between shifts all of these.
    auto c = std::make_unique<TImpExporterConfig>();
    TImpExporterTableConfig* ka = Table(*c, QStringLiteral("KA"), QStringLiteral("Kostenart"));
    Field(*ka, QStringLiteral("Code"), ieftData, true);
    Field(*ka, QStringLiteral("Bezeichnung"), ieftData);
    TImpExporterTableConfig* kst = Table(*c, QStringLiteral("KST"), QStringLiteral("Kostenstelle"));
    Field(*kst, QStringLiteral("Code"), ieftData, true);
    Field(*kst, QStringLiteral("Bezeichnung"), ieftData);
    // The line carries the code of the cost type, not its ID. The import looks that code up
    // through the KA configuration and stores the ID it finds in UmlageKoart_ID. That is why the
    // same column is called "Umlage.Code" in a format.
    TImpExporterFieldConfig* u = Field(*kst, QStringLiteral("Umlage"), ieftTable);
    u->ImpExporterName = QStringLiteral("KA");
    u->TablePropName = QStringLiteral("UmlageKoart_ID");
    u->CreateIfSimple = true;
    // The value class makes the text convert to a date, so a text such as "kein Datum" fails when
    // the record is written. Several tests use that as their way to spoil one record.
    Field(*kst, QStringLiteral("Abschlussdatum"), ieftData)->ValueClassName = QStringLiteral("TValueDateTimeEx");
    return c;
}

// gtest builds a new fixture object for each test, so database, folder and configuration are set
// up anew each time. The tests count on a cost centre table that starts empty: the expected values
// of Anzahl() are absolute, not differences.
class ConfiguredImport : public ::testing::Test {
protected:
    // The global gets a plain pointer while config stays the owner. The names have to be
    // registered before a reader or writer can resolve "KA" or "KST". A table that a test adds
    // later is not covered by this call and is registered by the test itself.
    void SetUp() override
    {
        config = KostenConfig();
        glbImpExpConfigMain = config.get();
        config->RegisterAll();
    }
    // This runs before the members are destroyed, so the names and the global pointer are gone
    // while config still exists. Without it the global would point to a deleted configuration when
    // the next test starts.
    void TearDown() override
    {
        config->UnregisterAll();
        glbImpExpConfigMain = nullptr;
    }

    // The row of a code table by its code, none when missing.
    template <class T>
    static std::unique_ptr<T> ByCode(const QString& code)
    {
        // A new record object serves as the cursor for one look-up. Any status other than 0 after
        // Curr() gives null, so a caller that uses the result without a check relies on the row
        // being there.
        auto k = std::make_unique<T>();
        k->GetPB()->SetStatusFilter({4});
        k->SetKeyCode(code);
        k->GetPB()->Curr();
        // The move is needed because a conditional expression does not move a local by itself, and
        // a unique_ptr cannot be copied.
        return k->GetPB()->status() == 0 ? std::move(k) : nullptr;
    }
    static std::unique_ptr<TBaseKostenstelle> Kst(const QString& code) { return ByCode<TBaseKostenstelle>(code); }
    static std::unique_ptr<TBaseKostenart> Ka(const QString& code) { return ByCode<TBaseKostenart>(code); }
    // Counts the whole cost centre table, whatever the codes are. It catches a row stored under an
    // unexpected code, which a look-up with Kst() would miss.
    static int Anzahl()
    {
        TBaseKostenstelle k;
        return k.GetPB()->GetRecCount();
    }
    // Builds the text through TDataLine, the class that also parses the exported lines in these
    // tests. Rejected lines can therefore be compared with the very text that went in. The values
    // are taken by position in the field order of the configuration.
    static QString Line(int deep, const QString& name, TDataLineMode mode, const QStringList& values)
    {
        TDataLine l;
        l.Deep = deep;
        l.DataName = name;
        l.Mode = mode;
        l.Data = values;
        return l.AsLine();
    }
    // Imports native lines from memory; the rejected lines come back.
    static QStringList ImportNative(const QStringList& lines)
    {
        // No format is added to the reader, so the lines are read as native ones. Input and error
        // output both live in memory, and err fills while the reader writes to its buffer.
        QByteArray in = StrToAnsiLines(lines);
        QBuffer inBuf(&in);
        inBuf.open(QIODevice::ReadOnly);
        QByteArray err;
        QBuffer errBuf(&err);
        errBuf.open(QIODevice::WriteOnly);
        TImpExporterReadFromStream r(&inBuf, &errBuf);
        r.StartReading();
        // Every import made through this helper also checks that no transaction is left open,
        // whether its records were stored, rejected or stopped.
        EXPECT_FALSE(TransactionActive());
        // An empty list means that nothing was rejected, because Lines() turns empty output into
        // no lines at all.
        return Lines(err);
    }
    static QByteArray StrToAnsiLines(const QStringList& lines)
    {
        QByteArray b;
        for (const QString& l : lines)
            b += l.toLatin1() + "\r\n";
        return b;
    }
    static QStringList Lines(const QByteArray& b)
    {
        // Text that ends in \r\n splits into one empty piece too many: "a\r\nb\r\n" gives "a", "b"
        // and "". That last piece is dropped, while empty lines in the middle stay. Empty input
        // splits into a single empty piece and so ends as an empty list.
        QStringList r = QString::fromLatin1(b).split(QStringLiteral("\r\n"));
        if (!r.isEmpty() && r.last().isEmpty())
            r.removeLast();
        return r;
    }
    // A ";" format of the cost centres: code, name, closing date as DDMMYYYY, allocation code.
    std::unique_ptr<TBaseImpExpFormat> KstFormat()
    {
        // The columns follow the file and not the configuration: here the date comes before the
        // allocation. Readers get the format as a plain pointer, so the caller has to keep the
        // returned object until the reader is done.
        auto f = std::make_unique<TBaseImpExpFormat>(QStringLiteral("KST"));
        f->FormatName = QStringLiteral("STD_Format");
        for (const char* n : {"Code", "Bezeichnung", "Abschlussdatum", "Umlage.Code"})
            f->AddColumn(QString::fromLatin1(n));
        // Index 2 is Abschlussdatum. With this pattern "31122023" reads as 31 December 2023, while
        // "3X122023" cannot be read and spoils its line.
        f->FormatFieldInfoList[2]->FormatString = QStringLiteral("DDMMYYYY");
        return f;
    }

    // Members are built from top to bottom and destroyed the other way round: config goes first,
    // then the folder, then the database, and formate last.
    ProgrammFormate formate;
    qktest::MandantTestDb db;
    qktest::TempFolder tmp;
    std::unique_ptr<TImpExporterConfig> config;
};

TEST_F(ConfiguredImport, TheFieldListFollowsTheConfiguration)
{
    // The reference shows up as "Umlage.Code", the key field of the KA configuration; its
    // Bezeichnung is not listed. The order is that of the configuration, with the date last,
    // although KstFormat() puts it third.
    TImpExportFieldInfoList names = ConfiguredFieldNameList(QStringLiteral("KST"));
    QStringList n;
    for (const auto& f : names)
        n << f.FieldName;
    EXPECT_EQ(n, (QStringList {QStringLiteral("Code"), QStringLiteral("Bezeichnung"), QStringLiteral("Umlage.Code"),
                               QStringLiteral("Abschlussdatum")}));
    EXPECT_EQ(names[3].ValueClassName, QStringLiteral("TValueDateTimeEx"));
}

TEST_F(ConfiguredImport, ADamagedLineGoesToTheErrorFileWhichReimportsIt)
{
    const QString file = tmp.file(QStringLiteral("kst.txt"));
    // The damaged line stands between two good ones, so K3 shows that the import goes on after an
    // error. K3 also has no date and names a cost type of its own, U2.
    qktest::writeAll(file, "K1;Vertrieb;31122023;U1\r\nK2;Verwaltung;3X122023;U1\r\nK3;Lager;;U2\r\n");
    // The directory is noted because an import from a file has to leave the working directory of
    // the process as it found it.
    const QString before = QDir::currentPath();
    auto format = KstFormat();
    {
        // The reader lives in a block of its own, so it is gone and its files are closed before
        // the error file is read and rewritten below.
        auto r = TImpExporterReadFromFile::CreateForInput(file);
        r->AddImpExpFormat(QString(), 1, format.get());
        r->StartReading();
        EXPECT_EQ(r->ErrFileCount, 1);
    }
    EXPECT_EQ(QDir::currentPath(), before);
    EXPECT_FALSE(TransactionActive());
    EXPECT_EQ(Anzahl(), 2);
    auto k1 = Kst(QStringLiteral("K1"));
    ASSERT_TRUE(k1);
    EXPECT_EQ(k1->LBezeichnung(), QStringLiteral("Vertrieb"));
    EXPECT_EQ(QDate(k1->LAbschlussdatum().ToDate()), QDate(2023, 12, 31));
    auto u1 = Ka(QStringLiteral("U1"));
    ASSERT_TRUE(u1);
    // Equal IDs prove that the cost centre points to the cost type the look-up created. The casts
    // turn the field objects into plain integers that gtest can compare and print.
    EXPECT_EQ(int32_t(k1->fUmlageKoart_ID), int32_t(u1->fID));
    EXPECT_EQ(int32_t(Kst(QStringLiteral("K3"))->fUmlageKoart_ID), int32_t(Ka(QStringLiteral("U2"))->fID));

    const QString errFile = tmp.file(QStringLiteral("kst.ERR"));
    // The rejected line comes back byte for byte in the format of the input, without a message in
    // it. That is what allows the same format to read the error file again.
    EXPECT_EQ(qktest::readAll(errFile), QByteArray("K2;Verwaltung;3X122023;U1\r\n"));
    EXPECT_FALSE(QFile::exists(tmp.file(QStringLiteral("kst.E01"))));

    // Corrected, the error file imports what was missing, and nothing else.
    qktest::writeAll(errFile, "K2;Verwaltung;30122023;U1\r\n");
    {
        // The error file is now the input itself, read with the same format object.
        auto r = TImpExporterReadFromFile::CreateForInput(errFile);
        r->AddImpExpFormat(QString(), 1, format.get());
        r->StartReading();
        EXPECT_EQ(r->ErrFileCount, 0);
    }
    EXPECT_EQ(Anzahl(), 3);
    // u1 was loaded before the second import. The same ID shows that the existing U1 was found
    // again and no second cost type was made for K2.
    EXPECT_EQ(int32_t(Kst(QStringLiteral("K2"))->fUmlageKoart_ID), int32_t(u1->fID));
}

namespace {

// The user pressing the wait window's cancel button once the import reports the given record.
class TAbbruchBei : public TWaitIndicator {
public:
    explicit TAbbruchBei(int64_t satz) : fSatz(satz) { fVorher = SetWaitIndicator(this); }
    ~TAbbruchBei() override { SetWaitIndicator(fVorher); }
    void InfoLazy(const QString&, int64_t position) override
    {
        // The position is the number of records reported so far. With 1 the stop comes when the
        // first record is stored and the second not yet begun, so K1 of K1, K2, K3 is kept.
        if (position == fSatz)
            AbortWithTransaction(QString());
    }

private:
    int64_t fSatz;
    TWaitIndicator* fVorher = nullptr;
};

} // namespace

// A user who stops an import keeps the records read so far; the rest, from the record not yet
// begun, goes to the error file, which imports it later.
TEST_F(ConfiguredImport, AnImportTheUserStopsKeepsWhatWasReadAndLeavesTheRestInTheErrorFile)
{
    const QString file = tmp.file(QStringLiteral("kst.txt"));
    qktest::writeAll(file, "K1;Vertrieb;31122023;U1\r\nK2;Verwaltung;30122023;U1\r\nK3;Lager;;U2\r\n");
    auto format = KstFormat();
    {
        // All three lines are good, so what lands in the error file is there because of the stop
        // alone: K1 is stored, K2 and K3 make the count of 2.
        TAbbruchBei abbruch(1);
        auto r = TImpExporterReadFromFile::CreateForInput(file);
        r->AddImpExpFormat(QString(), 1, format.get());
        r->StartReading();
        EXPECT_EQ(r->ErrFileCount, 2);
    }
    EXPECT_FALSE(TransactionActive());
    EXPECT_EQ(Anzahl(), 1);
    EXPECT_TRUE(Kst(QStringLiteral("K1")));
    const QString errFile = tmp.file(QStringLiteral("kst.ERR"));
    // Lines that were not reached are copied unchanged, empty date of K3 included, so the second
    // run below can complete the import to three records.
    EXPECT_EQ(qktest::readAll(errFile), QByteArray("K2;Verwaltung;30122023;U1\r\nK3;Lager;;U2\r\n"));
    {
        auto r = TImpExporterReadFromFile::CreateForInput(errFile);
        r->AddImpExpFormat(QString(), 1, format.get());
        r->StartReading();
        EXPECT_EQ(r->ErrFileCount, 0);
    }
    EXPECT_EQ(Anzahl(), 3);
}

// A value that does not convert while its record is written is an unexpected error of the record
// and goes to the exception log with the import's caption; a record the user stops and a clean
// import leave nothing there.
TEST_F(ConfiguredImport, AnUnexpectedErrorOfARecordGoesToTheExceptionLogAnAbortDoesNot)
{
    QStringList protokoll;
    // ImpExpExceptionLogger() gives access to the logger itself, so it can be assigned to; plain
    // auto takes a copy of the former one.
    const auto vorher = ImpExpExceptionLogger();
    ImpExpExceptionLogger() = [&](const std::exception& e, const QString& caption) {
        // Exception carries its text as a QString. Other exceptions have just what(), which is
        // taken as text in the local 8-bit encoding.
        const auto* x = dynamic_cast<const Exception*>(&e);
        protokoll << caption + QStringLiteral(": ") + (x ? x->Message() : QString::fromLocal8Bit(e.what()));
    };
    // The logger holds a reference to protokoll. The guard is declared after that list and so runs
    // before the list is destroyed, also when an ASSERT leaves the test early.
    const auto zurueck = qScopeGuard([&] { ImpExpExceptionLogger() = vorher; });
    const QString kst = QStringLiteral("KST");
    // Values in native order: code, name, allocation, date. Code and date vary; an empty date is
    // accepted, "kein Datum" is not.
    const auto zeile = [&](const char* code, const char* datum) {
        return Line(1, kst, dlmCreate, {QString::fromLatin1(code), QStringLiteral("Stelle"), QStringLiteral("U1"), QString::fromLatin1(datum)});
    };

    // K1 is stored and leaves no entry, K2 fails on its date and leaves exactly one. The entry
    // starts with the caption "Import", to which the logger above adds the colon.
    ImportNative({zeile("K1", ""), zeile("K2", "kein Datum")});
    ASSERT_EQ(protokoll.size(), 1);
    EXPECT_TRUE(protokoll[0].startsWith(QStringLiteral("Import: "))) << protokoll[0].toStdString();
    EXPECT_TRUE(Kst(QStringLiteral("K1")));

    protokoll.clear();
    {
        // The stop comes after K3. It ends the run by way of an abort, which must not be logged as
        // an error, and K4 is not stored.
        TAbbruchBei abbruch(1);
        ImportNative({zeile("K3", ""), zeile("K4", "")});
    }
    EXPECT_TRUE(protokoll.isEmpty()) << protokoll.join(u'\n').toStdString();
    EXPECT_TRUE(Kst(QStringLiteral("K3")));
    EXPECT_FALSE(Kst(QStringLiteral("K4")));
    ImportNative({zeile("K5", "")});
    EXPECT_TRUE(protokoll.isEmpty()) << protokoll.join(u'\n').toStdString();
}

TEST_F(ConfiguredImport, AFailedRecordTakesItsLookupsAlong)
{
    const QString kst = QStringLiteral("KST");
    // In the second line the allocation U9 stands before the bad date, and no other line uses U9.
    // The good lines around it share U1, which has to survive the failure between them.
    const QStringList rejected = ImportNative({
        Line(1, kst, dlmCreate, {QStringLiteral("K1"), QStringLiteral("Eins"), QStringLiteral("U1"), QString()}),
        Line(1, kst, dlmCreate, {QStringLiteral("K2"), QStringLiteral("Zwei"), QStringLiteral("U9"), QStringLiteral("kein Datum")}),
        Line(1, kst, dlmCreate, {QStringLiteral("K3"), QStringLiteral("Drei"), QStringLiteral("U1"), QString()}),
    });
    EXPECT_EQ(rejected, QStringList {Line(1, kst, dlmCreate, {QStringLiteral("K2"), QStringLiteral("Zwei"), QStringLiteral("U9"), QStringLiteral("kein Datum")})});
    EXPECT_TRUE(Kst(QStringLiteral("K1")));
    EXPECT_FALSE(Kst(QStringLiteral("K2")));
    EXPECT_TRUE(Kst(QStringLiteral("K3")));
    // The cost type made for K2 belongs to the transaction of that record and is undone with it.
    // Were look-ups committed on their own, U9 would be left over with nothing pointing to it.
    EXPECT_FALSE(Ka(QStringLiteral("U9")));
}

// A value longer than its field is not cut into a value that names another record: its line is
// rejected with the message, nothing of it is stored, and a look-up it holds creates nothing.
TEST_F(ConfiguredImport, AValueLongerThanItsFieldRejectsItsLineInsteadOfBeingCut)
{
    const QString kst = QStringLiteral("KST");
    const QString name50(50, u'N'), name51(51, u'N');
    // Each row breaks one limit: a code of 13 characters, a name of 51, a looked-up code of 13.
    // Cut to 12 characters, "K123456789012" would become "K12345678901", which is the code of the
    // valid first line.
    const QStringList zuLang[] = {
        {QStringLiteral("K123456789012"), QStringLiteral("Code mit 13 Zeichen"), QStringLiteral("U1"), QString()},
        {QStringLiteral("K2"), name51, QStringLiteral("U1"), QString()},
        {QStringLiteral("K3"), QStringLiteral("Umlage zu lang"), QStringLiteral("U12345678901X"), QString()},
    };
    // The valid line sits exactly on both limits, with 12 characters of code and 50 of name, so a
    // check that is too strict by one would show up too.
    QStringList lines {Line(1, kst, dlmCreate, {QStringLiteral("K12345678901"), name50, QStringLiteral("U1"), QString()})};
    for (const QStringList& l : zuLang)
        lines << Line(1, kst, dlmCreate, l);
    QStringList meldungen;
    // SetIEMsgSink returns the sink it replaces. The guard puts that one back before meldungen,
    // which the new sink refers to, goes out of scope.
    const TIEMsgSink vorher = SetIEMsgSink([&](const TIEMsg& m) { meldungen << m.Text(); });
    const auto zurueck = qScopeGuard([&] { SetIEMsgSink(vorher); });
    const QStringList rejected = ImportNative(lines);
    // mid(1) is everything but the valid first line, so all three long lines come back whole and
    // in their order.
    EXPECT_EQ(rejected, lines.mid(1));
    ASSERT_TRUE(Kst(QStringLiteral("K12345678901"))) << "twelve characters fit the code";
    EXPECT_EQ(Kst(QStringLiteral("K12345678901"))->LBezeichnung().trimmed(), name50);
    EXPECT_EQ(Anzahl(), 1) << "no cost centre under a cut code or with a cut name";
    EXPECT_FALSE(Ka(QStringLiteral("U12345678901"))) << "the look-up created no cost type under the cut code";
    EXPECT_EQ(meldungen.filter(QStringLiteral("'K123456789012' ist zu lang für das Feld Code (höchstens 12 Zeichen)")).size(), 1)
        << meldungen.join(u'\n').toStdString();
    EXPECT_EQ(meldungen.filter(QStringLiteral("ist zu lang für das Feld Bezeichnung (höchstens 50 Zeichen)")).size(), 1);
    EXPECT_EQ(meldungen.filter(QStringLiteral("'U12345678901X' ist zu lang für das Feld Code")).size(), 1);
}

TEST_F(ConfiguredImport, ModesOfALine)
{
    const QString kst = QStringLiteral("KST");
    // The allocation and the date are ieEmpty in each of these lines, so the modes are compared on
    // code and name alone.
    auto line = [&](TDataLineMode m, const char* code, const char* name) {
        return Line(1, kst, m, {QString::fromLatin1(code), QString::fromLatin1(name), ieEmpty, ieEmpty});
    };
    // dlmCreate stores K1 as it does not exist yet. The same mode with "Neu" then finds K1 and
    // leaves the name at "Alt"; it takes dlmUpdate to change it.
    EXPECT_TRUE(ImportNative({line(dlmCreate, "K1", "Alt")}).isEmpty());
    ImportNative({line(dlmCreate, "K1", "Neu")});
    EXPECT_EQ(Kst(QStringLiteral("K1"))->LBezeichnung(), QStringLiteral("Alt"));
    ImportNative({line(dlmUpdate, "K1", "Neu")});
    EXPECT_EQ(Kst(QStringLiteral("K1"))->LBezeichnung(), QStringLiteral("Neu"));
    // Neither searching nor deleting a code that does not exist may create it. The count of 1 is
    // K1 alone.
    ImportNative({line(dlmSearch, "K7", "Gesucht"), line(dlmDelete, "K8", "Fehlt")});
    EXPECT_EQ(Anzahl(), 1);
    // A line without a single value adds no record, although its mode is dlmCreate.
    ImportNative({Line(1, kst, dlmCreate, {ieEmpty, ieEmpty, ieEmpty, ieEmpty})});
    EXPECT_EQ(Anzahl(), 1);
    // Deleting needs the key alone; the empty name does not keep K1 from being found.
    ImportNative({line(dlmDelete, "K1", "")});
    EXPECT_EQ(Anzahl(), 0);
}

TEST_F(ConfiguredImport, ALineWithoutDepthFailsAlone)
{
    const QString kst = QStringLiteral("KST");
    const QString bad = QStringLiteral("x\u00AB\u00BBKST\u00AB\u00BBC\u00AB\u00BBK2");
    EXPECT_EQ(ImportNative({Line(1, kst, dlmCreate, {QStringLiteral("K1"), QStringLiteral("Eins"), ieEmpty, ieEmpty}), bad,
                            Line(1, kst, dlmCreate, {QStringLiteral("K3"), QStringLiteral("Drei"), ieEmpty, ieEmpty})}),
              QStringList {bad});
    EXPECT_TRUE(Kst(QStringLiteral("K1")));
    EXPECT_TRUE(Kst(QStringLiteral("K3")));
    EXPECT_EQ(Anzahl(), 2);
}

TEST_F(ConfiguredImport, AnUnknownKindIsRejected)
{
    // No configuration is registered under "Nirgends". The line comes back unchanged and the good
    // one after it is still imported.
    const QString bad = Line(1, QStringLiteral("Nirgends"), dlmCreate, {QStringLiteral("x")});
    const QString good = Line(1, QStringLiteral("KST"), dlmCreate, {QStringLiteral("K1"), QStringLiteral("Eins"), ieEmpty, ieEmpty});
    EXPECT_EQ(ImportNative({bad, good}), QStringList {bad});
    EXPECT_TRUE(Kst(QStringLiteral("K1")));
}

TEST_F(ConfiguredImport, ANativeExportReimportsIntoAnEmptyTable)
{
    ImportNative({
        Line(1, QStringLiteral("KST"), dlmCreate, {QStringLiteral("K1"), QStringLiteral("a;b \u00AB c \u00BB"), QStringLiteral("U1"), QStringLiteral("31.12.2023")}),
        Line(1, QStringLiteral("KST"), dlmCreate, {QStringLiteral("K2"), QStringLiteral("Zwei"), ieEmpty, ieEmpty}),
    });
    ASSERT_EQ(Anzahl(), 2);
    const QString file = tmp.file(QStringLiteral("export/kst.txt"));
    QDir().mkpath(tmp.file(QStringLiteral("export")));
    {
        // WriteMany goes through the records by way of this cursor, along the key chosen here. The
        // writer is gone at the end of the block, so the file is complete when it is read below.
        TBaseKostenstelle cursor;
        cursor.GetPB()->SetKeyNo(1);
        auto w = TImpExporterWriteToFile::CreateForOutput(file, true);
        w->WriteMany(QStringLiteral("KST"), &cursor, true);
    }
    const QStringList lines = Lines(qktest::readAll(file));
    ASSERT_EQ(lines.size(), 2);
    TDataLine first;
    first.SetAsLine(QString::fromLatin1(lines[0].toLatin1()));
    EXPECT_EQ(first.DataName, QStringLiteral("KST"));

    // Just the cost centres are removed. Cost type U1 stays, so the import finds it again and the
    // link of K1 is compared with its ID.
    for (const char* c : {"K1", "K2"})
        Kst(QString::fromLatin1(c))->GetPB()->Remove();
    ASSERT_EQ(Anzahl(), 0);
    {
        auto r = TImpExporterReadFromFile::CreateForInput(file);
        r->StartReading();
    }
    auto k1 = Kst(QStringLiteral("K1"));
    ASSERT_TRUE(k1);
    EXPECT_EQ(k1->LBezeichnung(), QStringLiteral("a;b \u00AB c \u00BB"));
    EXPECT_EQ(int32_t(k1->fUmlageKoart_ID), int32_t(Ka(QStringLiteral("U1"))->fID));
    EXPECT_EQ(QDate(k1->LAbschlussdatum().ToDate()), QDate(2023, 12, 31));
    // A cost centre without allocation goes out with an empty reference and must come back with 0,
    // not with the U1 of the record before it.
    EXPECT_EQ(int32_t(Kst(QStringLiteral("K2"))->fUmlageKoart_ID), int32_t(0));
}

// A table exchanged one way only: its records are written out as any other's, and a line of it
// in an import is refused with its message and goes back to the error file; nothing is stored.
TEST_F(ConfiguredImport, AnExportOnlyTableIsWrittenOutButItsLinesAreNotStored)
{
    ImportNative({Line(1, QStringLiteral("KST"), dlmCreate, {QStringLiteral("K1"), QStringLiteral("Eins"), ieEmpty, ieEmpty})});
    // A second configuration on the same table, kept beside the main one through
    // glbImpExpConfigSecond. InternalInfo and the data name make up the start of the message
    // expected below: "Kostenstellen (KST_NUR)".
    TImpExporterConfig nur;
    TImpExporterTableConfig* t = Table(nur, QStringLiteral("KST_NUR"), QStringLiteral("Kostenstelle"));
    t->ImpExporterFriendlyClassName = QStringLiteral("Nur Export");
    t->InternalInfo = QStringLiteral("Kostenstellen");
    Field(*t, QStringLiteral("Code"), ieftData, true);
    Field(*t, QStringLiteral("Bezeichnung"), ieftData);
    glbImpExpConfigSecond = &nur;
    nur.RegisterAll();
    // nur is a local object, so its names and the global pointer to it have to go before it does.
    // The guard is declared after it and so runs first.
    const auto weg = qScopeGuard([&nur] {
        nur.UnregisterAll();
        glbImpExpConfigSecond = nullptr;
    });
    QByteArray aus;
    {
        QBuffer b(&aus);
        b.open(QIODevice::WriteOnly);
        TBaseKostenstelle cursor;
        cursor.GetPB()->SetKeyNo(1);
        TImpExporterWriteToStream w(&b);
        w.WriteMany(QStringLiteral("KST_NUR"), &cursor, true);
    }
    const QStringList zeilen = Lines(aus);
    ASSERT_EQ(zeilen.size(), 1);
    // An exported record is written with mode dlmCreate, the same text that Line() builds, so an
    // exported line can be compared directly.
    EXPECT_EQ(zeilen[0], Line(1, QStringLiteral("KST_NUR"), dlmCreate, {QStringLiteral("K1"), QStringLiteral("Eins")}));
    QStringList meldungen;
    TIEMsgSink vorher = SetIEMsgSink([&meldungen](const TIEMsg& m) { meldungen << m.Text(); });
    // The line is well formed and its name is known, so the refusal comes from the kind of table
    // and not from a damaged line.
    const QStringList abgelehnt = ImportNative({Line(1, QStringLiteral("KST_NUR"), dlmCreate, {QStringLiteral("K9"), QStringLiteral("Neun")})});
    SetIEMsgSink(std::move(vorher));
    EXPECT_EQ(abgelehnt, QStringList {Line(1, QStringLiteral("KST_NUR"), dlmCreate, {QStringLiteral("K9"), QStringLiteral("Neun")})});
    EXPECT_FALSE(Kst(QStringLiteral("K9")));
    EXPECT_EQ(meldungen.filter(QStringLiteral("Kostenstellen (KST_NUR) werden nur exportiert und nicht eingelesen.")).size(), 1)
        << meldungen.join(u'\n').toStdString();
}

TEST_F(ConfiguredImport, ExternalFilesStayInsideTheImportFolder)
{
    // The field is added to the live configuration, which was registered in SetUp(). It becomes
    // the fifth field, so the lines below need a fifth value for it.
    TImpExporterFieldConfig* ext = Field(*FindTableConfig(QStringLiteral("KST")), QStringLiteral("Text_1"), ieftExternal);
    ext->FileName = QStringLiteral("Text");
    ext->Extension = QStringLiteral(".txt");
    // This file exists and can be read, but it lies one folder above the import file. A rejected
    // line is thus due to the place of the file and not to a missing one.
    const QString secret = tmp.file(QStringLiteral("geheim.txt"));
    qktest::writeAll(secret, "geheim");
    QDir().mkpath(tmp.file(QStringLiteral("imp")));
    qktest::writeAll(tmp.file(QStringLiteral("imp/Text0000.txt")), "Notiz");
    const QString kst = QStringLiteral("KST");
    // "@B_" marks the value as the name of a file. K1 names one beside the import file, K2 gives
    // an absolute path and K3 climbs out with "..". The last two are rejected as whole records,
    // not stored with an empty text.
    const QStringList lines {
        Line(1, kst, dlmCreate, {QStringLiteral("K1"), QStringLiteral("Eins"), ieEmpty, ieEmpty, QStringLiteral("@B_Text0000.txt")}),
        Line(1, kst, dlmCreate, {QStringLiteral("K2"), QStringLiteral("Zwei"), ieEmpty, ieEmpty, QStringLiteral("@B_") + secret}),
        Line(1, kst, dlmCreate, {QStringLiteral("K3"), QStringLiteral("Drei"), ieEmpty, ieEmpty, QStringLiteral("@B_../geheim.txt")}),
    };
    const QString file = tmp.file(QStringLiteral("imp/kst.txt"));
    qktest::writeAll(file, StrToAnsiLines(lines));
    {
        auto r = TImpExporterReadFromFile::CreateForInput(file);
        r->StartReading();
        EXPECT_EQ(r->ErrFileCount, 2);
    }
    ASSERT_TRUE(Kst(QStringLiteral("K1")));
    // The field holds the content of the file, not its name.
    EXPECT_EQ(Kst(QStringLiteral("K1"))->LText_1(), QStringLiteral("Notiz"));
    EXPECT_FALSE(Kst(QStringLiteral("K2")));
    EXPECT_FALSE(Kst(QStringLiteral("K3")));
    EXPECT_EQ(Lines(qktest::readAll(tmp.file(QStringLiteral("imp/kst.ERR")))), lines.mid(1));

    // The export writes the text beside its file and re-imports it.
    const QString out = tmp.file(QStringLiteral("out/kst.txt"));
    QDir().mkpath(tmp.file(QStringLiteral("out")));
    {
        TBaseKostenstelle cursor;
        cursor.GetPB()->SetKeyNo(1);
        auto w = TImpExporterWriteToFile::CreateForOutput(out, true);
        w->WriteMany(kst, &cursor, true);
    }
    // The writer makes the file name from FileName, a four-digit number starting at 0000, and
    // Extension.
    EXPECT_EQ(qktest::readAll(tmp.file(QStringLiteral("out/Text0000.txt"))), QByteArray("Notiz"));
}

TEST_F(ConfiguredImport, DependentRecordsTravelAsSubLinesAndLinkToTheirParent)
{
    // The sub-table lists those cost centres below a cost type whose UmlageKoart_ID holds its ID.
    // ReversePropName is needed both ways: to find the records on export and to set their link on
    // import.
    TImpExporterFieldConfig* stellen = Field(*FindTableConfig(QStringLiteral("KA")), QStringLiteral("Stellen"), ieftSubTable);
    stellen->ImpExporterName = QStringLiteral("KST");
    stellen->ReversePropName = QStringLiteral("UmlageKoart_ID");
    stellen->ExportMode = dlmSubCreate;
    const QString kst = QStringLiteral("KST");
    ImportNative({
        Line(1, kst, dlmCreate, {QStringLiteral("K1"), QStringLiteral("Eins"), QStringLiteral("U1"), ieEmpty}),
        Line(1, kst, dlmCreate, {QStringLiteral("K2"), QStringLiteral("Zwei"), QStringLiteral("U1"), ieEmpty}),
        Line(1, kst, dlmCreate, {QStringLiteral("K3"), QStringLiteral("Drei"), QStringLiteral("U2"), ieEmpty}),
    });
    const QString file = tmp.file(QStringLiteral("ka.txt"));
    {
        TBaseKostenart cursor;
        cursor.GetPB()->SetKeyNo(1);
        auto w = TImpExporterWriteToFile::CreateForOutput(file, true);
        w->WriteMany(QStringLiteral("KA"), &cursor, true);
    }
    QStringList shape;
    for (const QString& l : Lines(qktest::readAll(file))) {
        TDataLine d;
        d.SetAsLine(l);
        // The depth is filled in first, then the three texts in a single call. Qt replaces those
        // in one pass, so a % sign in a value would not be taken for a place marker.
        shape << QStringLiteral("%1 %2 %3 %4").arg(d.Deep).arg(d.DataName, TDataLine::DataLineModeToStr(d.Mode), d.GetData(0));
    }
    // Every cost type is followed directly by its own cost centres at depth 2: U1 with K1 and K2,
    // then U2 with K3. The import relies on this order, as a sub-line belongs to the record above
    // it.
    EXPECT_EQ(shape, (QStringList {QStringLiteral("1 KA C U1"), QStringLiteral("2 KST SC K1"), QStringLiteral("2 KST SC K2"),
                                   QStringLiteral("1 KA C U2"), QStringLiteral("2 KST SC K3")}));

    // Both tables are emptied, so the links below cannot be left over from the first import. The
    // IDs they are compared with are read again from the new rows.
    for (const char* c : {"K1", "K2", "K3"})
        Kst(QString::fromLatin1(c))->GetPB()->Remove();
    for (const char* c : {"U1", "U2"})
        Ka(QString::fromLatin1(c))->GetPB()->Remove();
    {
        auto r = TImpExporterReadFromFile::CreateForInput(file);
        r->StartReading();
        EXPECT_EQ(r->ErrFileCount, 0);
    }
    const int32_t u1 = Ka(QStringLiteral("U1"))->fID;
    const int32_t u2 = Ka(QStringLiteral("U2"))->fID;
    EXPECT_EQ(int32_t(Kst(QStringLiteral("K1"))->fUmlageKoart_ID), u1);
    EXPECT_EQ(int32_t(Kst(QStringLiteral("K2"))->fUmlageKoart_ID), u1);
    EXPECT_EQ(int32_t(Kst(QStringLiteral("K3"))->fUmlageKoart_ID), u2);
    EXPECT_EQ(Kst(QStringLiteral("K3"))->LBezeichnung(), QStringLiteral("Drei"));
}

// One import/exporter reads every record of a run: nothing of a record's references, extended
// lines or external files reaches the next one.
TEST_F(ConfiguredImport, EachRecordOfAnExportRunCarriesOnlyItsOwnReferencesAndExternalFiles)
{
    TImpExporterTableConfig* kstConfig = FindTableConfig(QStringLiteral("KST"));
    TImpExporterFieldConfig* ext = Field(*kstConfig, QStringLiteral("Text_1"), ieftExternal);
    ext->FileName = QStringLiteral("Text");
    ext->Extension = QStringLiteral(".txt");
    const QString kst = QStringLiteral("KST");
    // The record in the middle has no allocation. A reference kept from K1 would therefore show up
    // in the line of K2.
    ImportNative({
        Line(1, kst, dlmCreate, {QStringLiteral("K1"), QStringLiteral("Eins"), QStringLiteral("U1"), ieEmpty}),
        Line(1, kst, dlmCreate, {QStringLiteral("K2"), QStringLiteral("Zwei"), ieEmpty, ieEmpty}),
        Line(1, kst, dlmCreate, {QStringLiteral("K3"), QStringLiteral("Drei"), QStringLiteral("U2"), ieEmpty}),
    });
    ASSERT_EQ(Anzahl(), 3);
    // The texts are written straight to the records, and each one differs, so a text exported with
    // the wrong record can be recognised.
    for (const char* c : {"K1", "K2", "K3"}) {
        auto k = Kst(QString::fromLatin1(c));
        k->SText_1(QStringLiteral("Notiz ") + QString::fromLatin1(c));
        k->GetPB()->Update();
    }
    struct Fall {
        const char* name;
        bool extended;
        QStringList shape; // depth, name, first value, reference value of every line
    };
    // As look-up values the reference holds the code, or "@E_" for none. As extended lines it
    // holds "@#_" and the index of a sub-line, with -1 for none. K3 has index 0 again, since the
    // count starts anew with each record.
    const Fall faelle[] = {
        {"look-up values", false,
         {QStringLiteral("1 KST K1 U1"), QStringLiteral("1 KST K2 @E_"), QStringLiteral("1 KST K3 U2")}},
        {"extended lines", true,
         {QStringLiteral("1 KST K1 @#_0"), QStringLiteral("2 KA U1 "), QStringLiteral("1 KST K2 @#_-1"), QStringLiteral("1 KST K3 @#_0"),
          QStringLiteral("2 KA U2 ")}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Switches the Umlage field of the live configuration, so the same records are exported in
        // two ways.
        kstConfig->FieldConfig[2]->ExportExtended = f.extended;
        // Each case gets its own folder, since both write files of the same names: kst.txt and
        // Text0000.txt to Text0002.txt.
        const QString dir = tmp.file(QString::fromLatin1(f.name));
        QDir().mkpath(dir);
        const QString file = dir + QStringLiteral("/kst.txt");
        {
            TBaseKostenstelle cursor;
            cursor.GetPB()->SetKeyNo(1);
            auto w = TImpExporterWriteToFile::CreateForOutput(file, true);
            w->WriteMany(kst, &cursor, true);
        }
        QStringList shape;
        QStringList externals;
        for (const QString& l : Lines(qktest::readAll(file))) {
            TDataLine d;
            d.SetAsLine(l);
            // The reference value is value 2 of a cost centre line. For the KA lines at depth 2 an
            // empty text is put in its place, which is why the expected "2 KA U1 " ends in a
            // blank.
            shape << QStringLiteral("%1 %2 %3 %4").arg(d.Deep).arg(d.DataName, d.GetData(0), d.Deep == 1 ? d.GetData(2) : QString());
            if (d.Deep == 1)
                externals << d.GetData(4);
        }
        EXPECT_EQ(shape, f.shape);
        // The second record gets 0001 and not 0000, so the number goes on through the run and no
        // text overwrites an earlier one.
        EXPECT_EQ(externals, (QStringList {QStringLiteral("@B_Text0000.txt"), QStringLiteral("@B_Text0001.txt"), QStringLiteral("@B_Text0002.txt")}));
        EXPECT_EQ(qktest::readAll(dir + QStringLiteral("/Text0000.txt")), QByteArray("Notiz K1"));
        EXPECT_EQ(qktest::readAll(dir + QStringLiteral("/Text0001.txt")), QByteArray("Notiz K2"));
        EXPECT_EQ(qktest::readAll(dir + QStringLiteral("/Text0002.txt")), QByteArray("Notiz K3"));
    }
}

namespace {

// The wait window of an export: its caption and every text it shows for a record.
class TWarteProtokoll : public TWaitIndicator {
public:
    TWarteProtokoll() { fVorher = SetWaitIndicator(this); }
    ~TWarteProtokoll() override { SetWaitIndicator(fVorher); }
    void Init(int64_t, int64_t, const QString& text) override { titel << text; }
    void InfoLazy(const QString& text, int64_t position) override { infos.emplace_back(text, position); }
    QStringList titel;
    std::vector<std::pair<QString, int64_t>> infos;

private:
    TWaitIndicator* fVorher = nullptr;
};

} // namespace

// A short export shows no rate; once an export has run a second, the wait window says "Export..."
// and, for every record, how many went and how many a minute.
TEST_F(ConfiguredImport, AnExportLongerThanASecondShowsHowFarItGotAndHowFast)
{
    const QString kst = QStringLiteral("KST");
    ImportNative({
        Line(1, kst, dlmCreate, {QStringLiteral("K1"), QStringLiteral("Eins"), ieEmpty, ieEmpty}),
        Line(1, kst, dlmCreate, {QStringLiteral("K2"), QStringLiteral("Zwei"), ieEmpty, ieEmpty}),
        Line(1, kst, dlmCreate, {QStringLiteral("K3"), QStringLiteral("Drei"), ieEmpty, ieEmpty}),
    });
    // Exports the same three records, with or without a delay. Everything is made anew in each
    // call, so the second export starts its own count and clock.
    const auto exportiere = [&](bool langsam) {
        TBaseKostenstelle cursor;
        cursor.GetPB()->SetKeyNo(1);
        auto w = TImpExporterWriteToFile::CreateForOutput(tmp.file(QStringLiteral("kst.txt")), true);
        // The first record takes more than a second.
        bool erster = langsam;
        // The hook sees each object before it is written and hands it back unchanged; it serves to
        // slow the run down. The 1100 ms fall on the first record, so the limit of one second has
        // passed from the first report on.
        w->OnGetRealObject = [&](const TImpExpObject& o) {
            if (erster)
                QThread::msleep(1100);
            erster = false;
            return o;
        };
        w->WriteMany(kst, &cursor, false);
        // Destroying the writer closes the file; the lines are counted after that.
        w.reset();
        EXPECT_EQ(Lines(qktest::readAll(tmp.file(QStringLiteral("kst.txt")))).size(), 3);
    };
    {
        // The block ends the first recorder before the second is created, so the entries of the
        // two exports stay apart.
        TWarteProtokoll warten;
        exportiere(false);
        EXPECT_TRUE(warten.titel.isEmpty());
        EXPECT_TRUE(warten.infos.empty());
    }
    TWarteProtokoll warten;
    exportiere(true);
    EXPECT_EQ(warten.titel, QStringList {QStringLiteral("Export...")});
    // Three records give two reports, at 1 and at 2 records; the last record brings none of its
    // own.
    ASSERT_EQ(warten.infos.size(), size_t(2));
    // Matches texts such as "1 (54.55/min)": the count, then the rate with two decimals.
    const QRegularExpression form(QStringLiteral("^(\\d+) \\((\\d+\\.\\d\\d)/min\\)$"));
    for (size_t k = 0; k < warten.infos.size(); ++k) {
        const auto& [text, position] = warten.infos[k];
        const QRegularExpressionMatch m = form.match(text);
        ASSERT_TRUE(m.hasMatch()) << text.toStdString();
        EXPECT_EQ(m.captured(1).toInt(), int(k + 1));
        EXPECT_EQ(position, int64_t(k + 1));
        // k + 1 records in more than a second: fewer than 60 (k + 1) a minute, but some.
        const double rate = m.captured(2).toDouble();
        EXPECT_GT(rate, 0.0);
        // The sleep of 1.1 seconds sets the bound: one record gives at most about 54.5 a minute,
        // below 60, and two give at most about 109, below 120. The test thus holds on a slow
        // machine as well.
        EXPECT_LT(rate, 60.0 * double(k + 1));
    }
}

TEST_F(ConfiguredImport, MixedFormatsAreToldApartByTheirIdentification)
{
    auto ka = std::make_unique<TBaseImpExpFormat>(QStringLiteral("KA"));
    ka->FormatName = QStringLiteral("Arten");
    // The first KA line, "KA;Code;Name", is therefore taken as the headings of this format and not
    // as a record.
    ka->ColumnNames = true;
    // The identification stays in the line as its first column. The dummy column takes it up, so
    // that Code starts at the second one.
    ka->AddColumn(QStringLiteral("Platzhalter"))->DummyField = true;
    ka->AddColumn(QStringLiteral("Code"));
    ka->AddColumn(QStringLiteral("Bezeichnung"));
    auto st = KstFormat();
    // The same shift for the cost centres. It has to come after KstFormat(), which sets the date
    // pattern by index 2; from here on the date is column 3.
    st->FormatFieldInfoList.insert(st->FormatFieldInfoList.begin(), std::make_unique<TImpExportFormatFieldInfo>());
    st->FormatFieldInfoList.front()->DummyField = true;
    const QString file = tmp.file(QStringLiteral("mix.txt"));
    // The kinds are mixed on purpose: a KA record follows the ST line, so each line has to find
    // its format anew. S1 has an empty date and refers to A1, which an earlier line of the same
    // file created.
    qktest::writeAll(file, "KA;Code;Name\r\nKA;A1;Material\r\nXX;irgendwas\r\nST;S1;Stelle;;A1\r\nKA;A2;Personal\r\n");
    {
        auto r = TImpExporterReadFromFile::CreateForInput(file);
        r->AddImpExpFormat(QStringLiteral("KA"), 1, ka.get());
        r->AddImpExpFormat(QStringLiteral("ST"), 1, st.get());
        r->StartReading();
    }
    EXPECT_EQ(Ka(QStringLiteral("A1"))->LBezeichnung(), QStringLiteral("Material"));
    EXPECT_EQ(Ka(QStringLiteral("A2"))->LBezeichnung(), QStringLiteral("Personal"));
    EXPECT_EQ(int32_t(Kst(QStringLiteral("S1"))->fUmlageKoart_ID), int32_t(Ka(QStringLiteral("A1"))->fID));
    // The line of no known kind was not imported: it is in the error file.
    EXPECT_EQ(qktest::readAll(tmp.file(QStringLiteral("mix.ERR"))), QByteArray("XX;irgendwas\r\n"));
}

// A blank line between records ends nothing: the records after it are imported, and after a
// stop they are in the error file.
TEST_F(ConfiguredImport, ABlankLineBetweenRecordsEndsNothing)
{
    const QString kst = QStringLiteral("KST");
    const auto zeile = [&](const char* code) {
        return Line(1, kst, dlmCreate, {QString::fromLatin1(code), QStringLiteral("Stelle"), ieEmpty, ieEmpty});
    };
    // An empty line and one of two blanks are passed over. They are neither records nor errors, so
    // nothing comes back.
    EXPECT_TRUE(ImportNative({zeile("K1"), QString(), QStringLiteral("  "), zeile("K2")}).isEmpty());
    EXPECT_TRUE(Kst(QStringLiteral("K1")));
    EXPECT_TRUE(Kst(QStringLiteral("K2")));
    {
        TAbbruchBei abbruch(1);
        // The stop comes after K3. K4 and K5 are handed back without the blank line between them,
        // so a blank line does not end the copying of the rest either.
        EXPECT_EQ(ImportNative({zeile("K3"), zeile("K4"), QString(), zeile("K5")}), (QStringList {zeile("K4"), zeile("K5")}));
    }
    EXPECT_FALSE(Kst(QStringLiteral("K5")));

    // Lines told apart by their identification.
    auto ka = std::make_unique<TBaseImpExpFormat>(QStringLiteral("KA"));
    ka->FormatName = QStringLiteral("Arten");
    // The identification is the first column here too. ColumnNames is not set, so the first KA
    // line is already a record.
    ka->AddColumn(QStringLiteral("Platzhalter"))->DummyField = true;
    ka->AddColumn(QStringLiteral("Code"));
    ka->AddColumn(QStringLiteral("Bezeichnung"));
    const QString file = tmp.file(QStringLiteral("arten.txt"));
    qktest::writeAll(file, "KA;A1;Material\r\n\r\nKA;A2;Personal\r\n");
    {
        auto r = TImpExporterReadFromFile::CreateForInput(file);
        r->AddImpExpFormat(QStringLiteral("KA"), 1, ka.get());
        r->StartReading();
        EXPECT_EQ(r->ErrFileCount, 0);
    }
    EXPECT_TRUE(Ka(QStringLiteral("A1")));
    EXPECT_TRUE(Ka(QStringLiteral("A2")));
    // Without a rejected line no error file is left behind, so its mere existence tells that
    // something was refused.
    EXPECT_FALSE(QFile::exists(tmp.file(QStringLiteral("arten.ERR"))));
}

// A format of fixed record length whose columns have no lengths cannot read a record: the run
// ends at once, says why and stores nothing.
TEST_F(ConfiguredImport, AFixedRecordLengthWithoutFieldLengthsEndsTheRunAtOnce)
{
    auto f = KstFormat();
    // The columns of KstFormat() have no lengths, so no length of a record can be worked out from
    // them. Reading on in steps of no length would not get any further, hence the demand that the
    // run ends with a message.
    f->FixeFeldlaenge = true;
    f->FixeZeilenlaenge = true;
    QByteArray in("K1       Vertrieb  ");
    QBuffer inBuf(&in);
    inBuf.open(QIODevice::ReadOnly);
    QStringList meldungen;
    const TIEMsgSink vorher = SetIEMsgSink([&](const TIEMsg& m) { meldungen << m.Text(); });
    const auto zurueck = qScopeGuard([&] { SetIEMsgSink(vorher); });
    // A reader can do without an error output; the null pointer stands for that.
    TImpExporterReadFromStream r(&inBuf, nullptr);
    r.AddImpExpFormat(QString(), 1, f.get());
    r.StartReading();
    EXPECT_EQ(Anzahl(), 0);
    // The comparison with a list of one checks that the message comes a single time. "Datensatz:
    // 0" tells that no record had been read yet.
    EXPECT_EQ(meldungen.filter(QStringLiteral("Feldlängen")),
              QStringList {QStringLiteral("Datensatz: 0: Das Format STD_Format hat eine fixe Zeilenlänge, aber keine Feldlängen!")});
}

// After a stop the error file holds the whole rest of the input, also a line of it that could
// not be read in its format, and the lines after that one.
TEST_F(ConfiguredImport, TheRestAfterAStopReachesTheErrorFileAlsoPastALineThatCannotBeRead)
{
    const QString file = tmp.file(QStringLiteral("kst.txt"));
    // K2 and K4 are good and K3 has a date that cannot be read. A normal run would reject K3
    // alone; after the stop at K1 all three count as rest, in their old order and byte for byte.
    const QByteArray rest("K2;Verwaltung;30122023;U1\r\nK3;Lager;3X122023;U2\r\nK4;Kantine;;U2\r\n");
    qktest::writeAll(file, "K1;Vertrieb;31122023;U1\r\n" + rest);
    auto format = KstFormat();
    {
        TAbbruchBei abbruch(1);
        auto r = TImpExporterReadFromFile::CreateForInput(file);
        r->AddImpExpFormat(QString(), 1, format.get());
        r->StartReading();
        EXPECT_EQ(r->ErrFileCount, 3);
    }
    EXPECT_EQ(Anzahl(), 1);
    EXPECT_EQ(qktest::readAll(tmp.file(QStringLiteral("kst.ERR"))), rest);
}

// What the import says of a record or of a line it cannot read names the line of the input.
TEST_F(ConfiguredImport, TheMessagesOfAnImportNameTheLineTheyConcern)
{
    QStringList meldungen;
    const TIEMsgSink vorher = SetIEMsgSink([&](const TIEMsg& m) {
        // Messages below level 5 are left out, so that the list holds the ones this test is about.
        if (m.Level() >= 5)
            meldungen << m.Text();
    });
    const auto zurueck = qScopeGuard([&] { SetIEMsgSink(vorher); });
    const QString kst = QStringLiteral("KST");
    ImportNative({Line(1, kst, dlmCreate, {QStringLiteral("K1"), QStringLiteral("Eins"), ieEmpty, ieEmpty}), QString(),
                  Line(1, kst, dlmCreate, {QStringLiteral("K2"), QStringLiteral("Zwei"), ieEmpty, QStringLiteral("kein Datum")}),
                  Line(1, kst, dlmCreate, {QStringLiteral("K3"), QStringLiteral("Drei"), ieEmpty, ieEmpty})});
    EXPECT_EQ(meldungen.filter(QStringLiteral("Ausnahmefehler")).size(), 1) << meldungen.join(u'\n').toStdString();
    // value(0) gives an empty text when the list is empty, and the check before it does not stop
    // the test. Indexing would fail hard in that case.
    EXPECT_TRUE(meldungen.filter(QStringLiteral("Ausnahmefehler")).value(0).startsWith(QStringLiteral("Zeile: 3 Import: Ausnahmefehler! Datensatz: 2 : ")))
        << meldungen.join(u'\n').toStdString();
    EXPECT_EQ(meldungen.filter(QStringLiteral("Falsche Zeilen")), QStringList {QStringLiteral("Zeile: 3 Falsche Zeilen: 1")});
    EXPECT_TRUE(Kst(QStringLiteral("K3")));

    meldungen.clear();
    const QString file = tmp.file(QStringLiteral("kst.txt"));
    qktest::writeAll(file, "K4;Vier;31122023;U1\r\nK5;Fuenf;3X122023;U1\r\n");
    auto format = KstFormat();
    {
        auto r = TImpExporterReadFromFile::CreateForInput(file);
        r->AddImpExpFormat(QString(), 1, format.get());
        r->StartReading();
    }
    EXPECT_EQ(meldungen.filter(QStringLiteral("konnte nicht richtig interpretiert werden")),
              QStringList {QStringLiteral("Zeile: 2 konnte nicht richtig interpretiert werden!! '3X122023' ist kein gültiges Datum (DDMMYYYY)")})
        << meldungen.join(u'\n').toStdString();
    // Outside an import nothing is put in front.
    meldungen.clear();
    // The line number in front belongs to a running import. Once the reader is gone, a message
    // passes through as it is.
    ImpExpMsg(5, QStringLiteral("danach"));
    EXPECT_EQ(meldungen, QStringList {QStringLiteral("danach")});
}

TEST_F(ConfiguredImport, LeadingSegmentsFindARecordWhenTheWholeKeyDoesNot)
{
    // Index 2 of the cost centres: short name, then code.
    TImpExporterTableConfig* t = Table(*config, QStringLiteral("KSTK"), QStringLiteral("Kostenstelle"));
    t->IndexNo = 2;
    // The look-up may match on both segments of the index or, failing that, on the first one
    // alone.
    t->MinExactIndexSeg = 1;
    t->MaxExactIndexSeg = 2;
    Field(*t, QStringLiteral("Kurzbezeichnung"), ieftData, true);
    Field(*t, QStringLiteral("Code"), ieftData, true);
    Field(*t, QStringLiteral("Bezeichnung"), ieftData);
    t->RegisterConfig();
    const QString kstk = QStringLiteral("KSTK");
    ImportNative({Line(1, kstk, dlmCreate, {QStringLiteral("KB"), QStringLiteral("K1"), QStringLiteral("Eins")})});
    // A record that agrees on the short name only is found: no second one is made.
    ImportNative({Line(1, kstk, dlmCreate, {QStringLiteral("KB"), QStringLiteral("K2"), QStringLiteral("Zwei")}),
                  Line(1, kstk, dlmCreate, {QStringLiteral("KC"), QStringLiteral("K3"), QStringLiteral("Drei")})});
    // KB/K2 matches KB/K1 on the short name, and dlmCreate leaves a found record as it is. KC/K3
    // matches nothing and is stored. That makes two records, and none with the code K2.
    EXPECT_EQ(Anzahl(), 2);
    EXPECT_FALSE(Kst(QStringLiteral("K2")));
    // The IDs are kept to tell later whether a record was changed or replaced.
    const int32_t k1 = Kst(QStringLiteral("K1"))->fID;
    const int32_t k3 = Kst(QStringLiteral("K3"))->fID;
    // Both segments agree: that record is updated.
    ImportNative({Line(1, kstk, dlmUpdate, {QStringLiteral("KC"), QStringLiteral("K3"), QStringLiteral("Drei neu")})});
    EXPECT_EQ(Kst(QStringLiteral("K3"))->LBezeichnung(), QStringLiteral("Drei neu"));
    EXPECT_EQ(Kst(QStringLiteral("K1"))->LBezeichnung(), QStringLiteral("Eins"));
    // Only the short name agrees: that record takes the new code.
    ImportNative({Line(1, kstk, dlmUpdate, {QStringLiteral("KB"), QStringLiteral("K7"), QStringLiteral("Sieben")})});
    EXPECT_EQ(Anzahl(), 2);
    ASSERT_TRUE(Kst(QStringLiteral("K7")));
    // K7 has the ID that K1 had, so the record was given a new code and was not deleted and
    // created again. K3 keeps its own ID.
    EXPECT_EQ(int32_t(Kst(QStringLiteral("K7"))->fID), k1);
    EXPECT_EQ(int32_t(Kst(QStringLiteral("K3"))->fID), k3);
    // Nothing agrees: a new record.
    ImportNative({Line(1, kstk, dlmUpdate, {QStringLiteral("XY"), QStringLiteral("K8"), QStringLiteral("Acht")})});
    // dlmUpdate creates the record when not even the first segment matches.
    EXPECT_EQ(Anzahl(), 3);
    t->UnregisterConfig();
}

TEST_F(ConfiguredImport, ConstantsAndOverridesOfALookup)
{
    // The cost type a cost centre looks up gets its name from the reference field's override,
    // and every cost centre the constant text of its own static field.
    TImpExporterTableConfig* kst = FindTableConfig(QStringLiteral("KST"));
    // The override is attached to the reference field of KST, not to the KA configuration, so it
    // applies to cost types reached through this look-up.
    auto* o = new TImpExporterStaticDataOverride;
    o->Name = QStringLiteral("Bezeichnung");
    o->Data = QStringLiteral("Umlage aus Import");
    kst->FieldConfig[2]->AddStaticOverride(o);
    // A static field takes its text from the configuration and no value from the line, so the four
    // values below are still complete.
    TImpExporterFieldConfig* k = Field(*kst, QStringLiteral("Verantwortlicher"), ieftStatic);
    k->StaticData = QStringLiteral("Import");
    ImportNative({Line(1, QStringLiteral("KST"), dlmCreate, {QStringLiteral("K1"), QStringLiteral("Eins"), QStringLiteral("U5"), ieEmpty})});
    auto k1 = Kst(QStringLiteral("K1"));
    ASSERT_TRUE(k1);
    EXPECT_EQ(k1->LVerantwortlicher(), QStringLiteral("Import"));
    auto u5 = Ka(QStringLiteral("U5"));
    ASSERT_TRUE(u5);
    EXPECT_EQ(int32_t(k1->fUmlageKoart_ID), int32_t(u5->fID));
    // The line gives just the code U5 for the new cost type; the name can come from nowhere but
    // the override.
    EXPECT_EQ(u5->LBezeichnung(), QStringLiteral("Umlage aus Import"));
}

TEST_F(ConfiguredImport, TheErrorFileCanTakeThePlaceOfTheInput)
{
    const QString kst = QStringLiteral("KST");
    const QString bad = Line(1, kst, dlmCreate, {QStringLiteral("K2"), QStringLiteral("Zwei"), ieEmpty, QStringLiteral("kein Datum")});
    const QByteArray content = StrToAnsiLines({Line(1, kst, dlmCreate, {QStringLiteral("K1"), QStringLiteral("Eins"), ieEmpty, ieEmpty}), bad});
    const QString file = tmp.file(QStringLiteral("kst.txt"));
    qktest::writeAll(file, content);
    // A file of that name with old content is already there. The result below holds the rejected
    // line alone, so "alt" is replaced and not added to.
    qktest::writeAll(tmp.file(QStringLiteral("kst.E01")), "alt");
    {
        auto r = TImpExporterReadFromFile::CreateForInput(file);
        EXPECT_EQ(r->ErrFileName, tmp.file(QStringLiteral("kst.E01")));
        r->RenameErrorFileToTextFile = true;
        r->StartReading();
    }
    // The two files change places: the input is kept under .BAK with its full content, and the
    // error file takes over the name of the input. That is why kst.E01 is gone afterwards.
    EXPECT_EQ(qktest::readAll(tmp.file(QStringLiteral("kst.BAK"))), content);
    EXPECT_EQ(Lines(qktest::readAll(file)), QStringList {bad});
    EXPECT_FALSE(QFile::exists(tmp.file(QStringLiteral("kst.E01"))));
    EXPECT_TRUE(Kst(QStringLiteral("K1")));

    // Nothing rejected: the input stays as it is and no error file remains.
    const QString good = tmp.file(QStringLiteral("gut.txt"));
    // With no rejected line there is nothing to put in the place of the input, so neither a rename
    // nor a backup may happen.
    qktest::writeAll(good, StrToAnsiLines({Line(1, kst, dlmCreate, {QStringLiteral("K3"), QStringLiteral("Drei"), ieEmpty, ieEmpty})}));
    {
        auto r = TImpExporterReadFromFile::CreateForInput(good);
        r->RenameErrorFileToTextFile = true;
        r->StartReading();
    }
    EXPECT_TRUE(QFile::exists(good));
    EXPECT_FALSE(QFile::exists(tmp.file(QStringLiteral("gut.BAK"))));
    EXPECT_FALSE(QFile::exists(tmp.file(QStringLiteral("gut.E01"))));
}

TEST_F(ConfiguredImport, AMemoryReaderRefusesExternalFiles)
{
    Field(*FindTableConfig(QStringLiteral("KST")), QStringLiteral("Text_1"), ieftExternal);
    // A stream has no folder in which the named file could be looked up. The whole line comes
    // back, and K1 is not stored without its text.
    const QString line = Line(1, QStringLiteral("KST"), dlmCreate, {QStringLiteral("K1"), QStringLiteral("Eins"), ieEmpty, ieEmpty, QStringLiteral("@B_x.txt")});
    EXPECT_EQ(ImportNative({line}), QStringList {line});
    EXPECT_FALSE(Kst(QStringLiteral("K1")));
}

TEST(ImpExpConfigModel, ConfigurationsRoundTripAndRemoveOnlyTheirOwnNames)
{
    // This test does without the fixture, so it needs its own folder and has to set and clear the
    // global configuration pointer itself.
    qktest::TempFolder tmp;
    std::unique_ptr<TImpExporterConfig> c = KostenConfig();
    auto* o = new TImpExporterStaticDataOverride;
    o->Name = QStringLiteral("Bezeichnung");
    o->Data = QStringLiteral("Umlage");
    c->TableConfig[1]->FieldConfig[2]->AddStaticOverride(o);
    c->TableConfig[1]->MinExactIndexSeg = 1;
    c->TableConfig[1]->ExportMode = dlmUpdate;
    const QString file = tmp.file(QStringLiteral("ImpExp.cfg"));
    {
        auto w = TImpExporterWriteToFile::CreateForOutput(file, true);
        // A configuration is written by the same exporter as the data. Here the object goes into
        // the second place of the pair, while records are passed in the first.
        w->WriteOne(QStringLiteral("ImpExporterConfig"), {nullptr, c.get()}, true);
    }
    // The loaded configuration is a new object that shares nothing with c, so the values checked
    // below can have come from the file alone.
    std::unique_ptr<TImpExporterConfig> back = LoadImpExpObject<TImpExporterConfig>(file);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->TableConfig.size(), 2u);
    const TImpExporterTableConfig& kst = *back->TableConfig[1];
    EXPECT_EQ(kst.DataName, QStringLiteral("KST"));
    EXPECT_EQ(kst.IndexNo, 1);
    EXPECT_EQ(kst.MinExactIndexSeg, 1);
    EXPECT_EQ(kst.ExportMode, dlmUpdate);
    ASSERT_EQ(kst.FieldConfig.size(), 4u);
    EXPECT_EQ(int32_t(kst.FieldConfig[2]->fTyp), int32_t(ieftTable));
    EXPECT_TRUE(kst.FieldConfig[2]->CreateIfSimple);
    EXPECT_EQ(kst.FieldConfig[2]->ImpExporterName, QStringLiteral("KA"));
    ASSERT_EQ(kst.FieldConfig[2]->StaticDataOverride.size(), 1u);
    EXPECT_EQ(kst.FieldConfig[2]->StaticDataOverride[0]->Data, QStringLiteral("Umlage"));
    EXPECT_EQ(kst.FieldConfig[3]->ValueClassName, QStringLiteral("TValueDateTimeEx"));

    // A name the built-in configuration holds resolves to it and stays registered when the
    // main configuration goes.
    TImpExporterTableConfig* builtInKa = Table(*glbImpExpConfigBuiltIn(), QStringLiteral("KA"), QStringLiteral("Kostenart"));
    glbImpExpConfigBuiltIn()->RegisterAll();
    glbImpExpConfigMain = back.get();
    // The built-in configuration is asked first, so its KA wins; KST is found in the main one.
    EXPECT_EQ(FindTableConfig(QStringLiteral("KA")), builtInKa);
    EXPECT_EQ(FindTableConfig(QStringLiteral("KST")), back->TableConfig[1].get());
    back->RegisterAll();
    back->UnregisterAll();
    // Taking back the loaded configuration removes KST but leaves KA, whose name the built-in
    // configuration had registered before.
    EXPECT_NE(FindImpExporterClass(QStringLiteral("KA")), nullptr);
    EXPECT_EQ(FindImpExporterClass(QStringLiteral("KST")), nullptr);
    // The pointer is cleared before back is destroyed. The built-in configuration is global and
    // outlives this test, so the KA table added to it has to be taken out again, or later tests
    // would find it.
    glbImpExpConfigMain = nullptr;
    glbImpExpConfigBuiltIn()->UnregisterAll();
    glbImpExpConfigBuiltIn()->RemoveTableConfig(QStringLiteral("KA"));
    EXPECT_EQ(FindImpExporterClass(QStringLiteral("KA")), nullptr);

    // The names of the types are matched with their exact case. A name that is not recognised,
    // such as "datei", counts as ieftData.
    EXPECT_EQ(StrToImpExpFieldTyp(QStringLiteral("Datei")), ieftExternal);
    EXPECT_EQ(StrToImpExpFieldTyp(QStringLiteral("datei")), ieftData);
}

TEST_F(ConfiguredImport, SearchDataReadsIndexValuesOfTheLine)
{
    // The importer is made without a reader, and its data line is filled by hand.
    TConfiguratedMKImpexporter ie(nullptr, dlmCreate, QStringLiteral("KST"), 1);
    ie.DataLine.Data = {QStringLiteral("K9"), QStringLiteral("Name")};
    // A leading @ names an index field, whatever its case, and gives the value from the line.
    // Bezeichnung is no index field, so it gives an empty text although the line holds "Name".
    // Text without @ is returned as it is.
    EXPECT_EQ(ie.SearchData(QStringLiteral("@code")), QStringLiteral("K9"));
    EXPECT_EQ(ie.SearchData(QStringLiteral("@Bezeichnung")), QString());
    EXPECT_EQ(ie.SearchData(QStringLiteral("fest")), QStringLiteral("fest"));
}

} // namespace

// A configuration listed as sub-table under a parent links back through the reverse field the
// parent names, also when it sits under parents of other configurations; another reference of
// it to the parent's configuration stays a look-up by key.
TEST_F(ConfiguredImport, ASubRecordLinksBackThroughItsParentsReverseFieldOnly)
{
    const auto tabelle = [&](const char* name, const char* table, int index) {
        TImpExporterTableConfig* t = Table(*config, QString::fromLatin1(name), QString::fromLatin1(table));
        t->IndexNo = index;
        return t;
    };
    // These references do not set CreateIfSimple, so the records they name have to exist or come
    // earlier in the file.
    const auto verweis = [](TImpExporterTableConfig& t, const char* name, const char* ziel, const char* prop) {
        TImpExporterFieldConfig* f = Field(t, QString::fromLatin1(name), ieftTable);
        f->ImpExporterName = QString::fromLatin1(ziel);
        f->TablePropName = QString::fromLatin1(prop);
    };
    const auto unter = [](TImpExporterTableConfig& t, const char* name, const char* ziel, const char* rueck) {
        TImpExporterFieldConfig* f = Field(t, QString::fromLatin1(name), ieftSubTable);
        f->ImpExporterName = QString::fromLatin1(ziel);
        f->ReversePropName = QString::fromLatin1(rueck);
        f->ExportMode = dlmSubCreate;
    };
    // A main asset by account and code, its additional investments by number below it, each with
    // a category record; the G/L account looked up by its number.
    TImpExporterTableConfig* sk = tabelle("SK", "Sachkonto", 1);
    Field(*sk, QStringLiteral("Ktonr"), ieftData, true);
    TImpExporterTableConfig* afa = tabelle("AFAKAT", "AFA_Kategorie", 1);
    Field(*afa, QStringLiteral("Code"), ieftData, true);
    TImpExporterTableConfig* haupt = tabelle("HAUPT", "Anlagegut", 1);
    for (const char* n : {"Sachkonto_Ktonr", "Code", "Zusatzinvestition"})
        Field(*haupt, QString::fromLatin1(n), ieftData, true);
    for (const char* n : {"Bezeichnung1", "Inventarnummer"})
        Field(*haupt, QString::fromLatin1(n), ieftData);
    verweis(*haupt, "Sachkonto", "SK", "Sachkonto_ID");
    unter(*haupt, "Zusatz", "ZUSATZ", "Hauptanlagegut_ID");
    // ZUSATZ uses the same table as HAUPT, but with another index and its own field list. An asset
    // can so be written as a main line or as a sub-line.
    TImpExporterTableConfig* zusatz = tabelle("ZUSATZ", "Anlagegut", 2);
    // Both references point to HAUPT, the configuration of the parent. The parent names
    // Hauptanlagegut_ID as its reverse field, so just the first is set by the position below the
    // parent; the predecessor has to be looked up by its key.
    verweis(*zusatz, "Haupt", "HAUPT", "Hauptanlagegut_ID");
    verweis(*zusatz, "Vorgaenger", "HAUPT", "Vorgaenger_ID");
    for (const char* n : {"Zusatzinv_Nummer", "Zusatzinvestition", "Sachkonto_Ktonr", "Code", "Bezeichnung1", "Inventarnummer"})
        Field(*zusatz, QString::fromLatin1(n), ieftData);
    verweis(*zusatz, "Sachkonto", "SK", "Sachkonto_ID");
    unter(*zusatz, "Kategorien", "ZKAT", "Anlagegut_ID");
    TImpExporterTableConfig* kat = tabelle("ZKAT", "Anlagegut_Kateg", 1);
    // This reference names HAUPT, while the records sit below ZUSATZ. The link therefore has to
    // follow the reverse field Anlagegut_ID and cannot depend on the configuration the reference
    // names.
    verweis(*kat, "Anlagegut", "HAUPT", "Anlagegut_ID");
    verweis(*kat, "Kategorie", "AFAKAT", "AFA_Kategorie_ID");
    Field(*kat, QStringLiteral("GWG"), ieftData);
    for (TImpExporterTableConfig* t : {sk, afa, haupt, zusatz, kat})
        t->RegisterConfig();
    TBaseAFAKategorie kategorie;
    kategorie.Init();
    kategorie.fCode = 1;
    kategorie.GetPB()->Insert();
    ASSERT_EQ(kategorie.GetPB()->status(), 0);
    TSachkonto konto;
    konto.Init();
    konto.SKtonr(QStringLiteral("0410"));
    konto.GetPB()->Insert();
    ASSERT_EQ(konto.GetPB()->status(), 0);

    // Stores one asset and returns its ID, which is read after the insert. A main asset has 0 for
    // haupt, and the flag for additional investments follows from that. The name carries both
    // numbers: code 2 with number 1 gives "A2-1".
    const auto anlage = [&konto](int32_t code, int32_t haupt, int32_t nummer, int32_t vorgaenger) {
        TBaseAnlagegut a;
        a.Init();
        a.SSachkonto_Ktonr(QStringLiteral("0410"));
        a.fSachkonto_ID = konto.fID;
        a.fCode = code;
        a.fHauptanlagegut_ID = haupt;
        a.fZusatzinvestition = haupt != 0;
        a.fZusatzinv_Nummer = nummer;
        a.fVorgaenger_ID = vorgaenger;
        a.SBezeichnung1(QStringLiteral("A%1-%2").arg(code).arg(nummer));
        a.SInventarnummer(a.LBezeichnung1());
        a.GetPB()->Insert();
        EXPECT_EQ(a.GetPB()->status(), 0);
        return int32_t(a.fID);
    };
    // The data are A1-0 and A2-0 as main assets, with A2-1 and A2-2 below A2-0. A2-2 alone has a
    // predecessor, A1-0, which is not its parent, so a mix-up of the two links would show.
    const int32_t m1 = anlage(1, 0, 0, 0);
    const int32_t m2 = anlage(2, 0, 0, 0);
    for (const int nummer : {1, 2}) {
        TBaseAnlagegutKateg k;
        k.Init();
        k.fAnlagegut_ID = anlage(2, m2, nummer, nummer == 2 ? m1 : 0);
        k.fAFA_Kategorie_ID = kategorie.fID;
        // The flag differs between the two category records, which shows later whether each one
        // came back to its own asset.
        k.fGWG = nummer == 2;
        k.GetPB()->Insert();
        ASSERT_EQ(k.GetPB()->status(), 0);
    }
    const QString file = tmp.file(QStringLiteral("anlagen.txt"));
    {
        TBaseAnlagegut cursor;
        cursor.GetPB()->SetKeyNo(1);
        auto w = TImpExporterWriteToFile::CreateForOutput(file, true);
        TBaseAnlagegut h;
        // Just the main assets are written by name. The additional investments and their category
        // records follow as sub-lines at depths 2 and 3.
        for (const int32_t id : {m1, m2}) {
            h.GetPB()->SetStatusFilter({4});
            h.SetKeyID(id);
            h.GetPB()->Curr();
            w->WriteOne(QStringLiteral("HAUPT"), {&h, nullptr}, true);
        }
    }
    // A run of single records leaves its referenced records behind, as the program's callers
    // clear them after their runs.
    TConfiguratedMKImpexporter::ExportRefCache().clear();
    // every record of both tables goes and comes back from the file; the later ones refer to the
    // earlier ones and go first
    const auto leeren = [](TRecord& rec) {
        rec.GetPB()->SetStatusFilter({4, 9});
        for (rec.GetPB()->Last(); rec.GetPB()->status() == 0; rec.GetPB()->Last())
            rec.GetPB()->Remove();
    };
    // The category records refer to the assets, so they are removed before them.
    TBaseAnlagegutKateg kategorien;
    leeren(kategorien);
    TBaseAnlagegut anlagenLeeren;
    leeren(anlagenLeeren);
    {
        auto r = TImpExporterReadFromFile::CreateForInput(file);
        r->StartReading();
        EXPECT_EQ(r->ErrFileCount, 0);
    }
    std::map<QString, std::pair<int32_t, QString>> anlagen; // name -> (ID, "main/predecessor")
    std::map<int32_t, QString> namen;
    {
        TBaseAnlagegut a;
        a.GetPB()->SetStatusFilter({4, 9});
        // The names are collected in a pass of their own, because the second pass needs the name
        // of a main asset or predecessor that may come later in the order of reading.
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            namen[a.fID] = a.LBezeichnung1().trimmed();
        // An ID of 0 has no entry in namen, and the map then supplies an empty text. An asset
        // without predecessor so ends in a bare slash, as in "A2-0/".
        for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
            anlagen[a.LBezeichnung1().trimmed()] = {a.fID, namen[a.fHauptanlagegut_ID] + u'/' + namen[a.fVorgaenger_ID]};
    }
    // Two main assets and two additional ones. A sub-line stored a second time as a main asset
    // would raise this number.
    EXPECT_EQ(anlagen.size(), 4u);
    EXPECT_EQ(anlagen[QStringLiteral("A2-1")].second, QStringLiteral("A2-0/")) << "below its main asset, without predecessor";
    EXPECT_EQ(anlagen[QStringLiteral("A2-2")].second, QStringLiteral("A2-0/A1-0")) << "its predecessor looked up by key";
    std::map<QString, bool> gwg;
    TBaseAnlagegutKateg k;
    k.GetPB()->SetStatusFilter({4, 9});
    for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
        gwg[namen[k.fAnlagegut_ID]] = k.fGWG;
    EXPECT_EQ(gwg, (std::map<QString, bool> {{QStringLiteral("A2-1"), false}, {QStringLiteral("A2-2"), true}}))
        << "each category record with its own additional investment";
}

// A look-up line holds the index fields of the looked-up record only, also when its configuration
// has a reference before them: the line reads back as the record it names.
TEST_F(ConfiguredImport, ALookupLineHoldsOnlyTheIndexFieldsOfTheRecordItNames)
{
    TImpExporterTableConfig* kak = Table(*config, QStringLiteral("KAK"), QStringLiteral("Kostenart"));
    // The reference comes before Code on purpose. A look-up value that simply took the first field
    // of the configuration would pick up the group K9 instead of the cost type's own code U1.
    TImpExporterFieldConfig* konz = Field(*kak, QStringLiteral("Konzern"), ieftTable);
    konz->ImpExporterName = QStringLiteral("KA");
    konz->TablePropName = QStringLiteral("KonzKostenart_ID");
    Field(*kak, QStringLiteral("Code"), ieftData, true);
    TImpExporterTableConfig* kstk = Table(*config, QStringLiteral("KSTK"), QStringLiteral("Kostenstelle"));
    Field(*kstk, QStringLiteral("Code"), ieftData, true);
    TImpExporterFieldConfig* umlage = Field(*kstk, QStringLiteral("Umlage"), ieftTable);
    umlage->ImpExporterName = QStringLiteral("KAK");
    umlage->TablePropName = QStringLiteral("UmlageKoart_ID");
    for (TImpExporterTableConfig* t : {kak, kstk})
        t->RegisterConfig();
    ImportNative({Line(1, QStringLiteral("KA"), dlmCreate, {QStringLiteral("K9"), QStringLiteral("Konzern")}),
                  Line(1, QStringLiteral("KA"), dlmCreate, {QStringLiteral("U1"), QStringLiteral("Umlage")}),
                  Line(1, QStringLiteral("KST"), dlmCreate, {QStringLiteral("S1"), QStringLiteral("Stelle"), QStringLiteral("U1"), ieEmpty})});
    {
        std::unique_ptr<TBaseKostenart> u1 = Ka(QStringLiteral("U1"));
        // The group is set on the record itself, since the KA configuration has no field for it.
        u1->fKonzKostenart_ID = Ka(QStringLiteral("K9"))->fID;
        u1->GetPB()->Update();
        ASSERT_EQ(u1->GetPB()->status(), 0);
    }
    const QString file = tmp.file(QStringLiteral("kst.txt"));
    {
        auto w = TImpExporterWriteToFile::CreateForOutput(file, true);
        // The temporary record lives until the end of this statement, so the pointer to it stays
        // valid for the whole of WriteOne.
        w->WriteOne(QStringLiteral("KSTK"), {Kst(QStringLiteral("S1")).get(), nullptr}, true);
    }
    TConfiguratedMKImpexporter::ExportRefCache().clear();
    const QStringList zeilen = Lines(qktest::readAll(file));
    ASSERT_EQ(zeilen.size(), 1);
    TDataLine d;
    d.SetAsLine(zeilen[0]);
    // Two values are expected: the cost centre's code and one for the look-up. A third value, or
    // K9 in the second place, would make the line name another record when it is read.
    EXPECT_EQ(d.Data, (QStringList {QStringLiteral("S1"), QStringLiteral("U1")})) << "the cost type's code, not its group's";

    // Cost type U1 stays in the table, so the import has to find it by the code in the line for
    // the link to be restored.
    Kst(QStringLiteral("S1"))->GetPB()->Remove();
    {
        auto r = TImpExporterReadFromFile::CreateForInput(file);
        r->StartReading();
        EXPECT_EQ(r->ErrFileCount, 0);
    }
    ASSERT_TRUE(Kst(QStringLiteral("S1")));
    EXPECT_EQ(int32_t(Kst(QStringLiteral("S1"))->fUmlageKoart_ID), int32_t(Ka(QStringLiteral("U1"))->fID));
}
