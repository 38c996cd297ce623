// Record exchange packages against real client databases: the signature and build check, the
// bytes of table and record blocks, a complete package written by one client and read into
// another (look-up by key, update, insert, references set by look-up key, self references in the
// second pass), the merge rules of check fields, and an import that fails leaving nothing behind.

#include "app/exchange/engine/ExImMgr.h"
#include "app/exchange/engine/ExImTableMgr.h"

#include "base/records/SSMkAccEngine.h"
#include "base/schema/CompStream.h"
#include "datamodel/core/DExpImp.h"
#include "datamodel/core/DExpImpKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "base/records/SSMkAccKeys.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/PelkitStrUtils.h"
#include "base/utils/Ziputils.h"
#include "base/values/Validators.h"
#include "tests/MandantTestDb.h"
#include "tests/TestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <utility>

namespace {

// Builds the signature bytes a package begins with, in the order ReadSignature consumes them: the
// text, then for the newer form base version, sub version and length-prefixed sub-signature, and
// the build last. With neu false the build follows the text directly, and base, sub and subSig are
// ignored. Signatur("Veltara ExpImp Version 005", 0, 0, QString(), 1234, false) is thus the text
// followed by 1234.
QByteArray Signatur(const QByteArray& text, int32_t base, int32_t sub, const QString& subSig, int32_t build, bool neu = true)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    WriteStringToStream(text, b);
    if (neu) {
        WriteLongintToStream(base, b);
        WriteLongintToStream(sub, b);
        WriteStringToStreamLen(subSig, b);
    }
    WriteLongintToStream(build, b);
    // The byte array is returned by value, so the result outlives the local buffer.
    return b.data();
}

// The outcome of one signature check as LiesSignatur saw it: whether an exception ended it, the
// messages joined into one string, and the number of errors the manager counted. Exception and
// count are kept apart because an error handler can let an error be counted without ending the
// read.
struct Gelesen {
    bool abgebrochen = false;
    QString meldung;
    int fehler = 0;
};

// Runs the signature check and the build check as one step. If ReadSignature throws, CheckBuild is
// skipped, so an aborted signature yields one error and not a second one about the build. The
// manager belongs to the caller, who can look at fBuild and the versions afterwards.
Gelesen LiesSignatur(TBaseMgr& m, const QByteArray& bytes)
{
    QBuffer b;
    // The data must be set before the buffer is opened; QBuffer ignores setData on an open device.
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    Gelesen g;
    try {
        m.ReadSignature(b);
        m.CheckBuild(true);
    } catch (const EValidationViolation& e) {
        g.abgebrochen = true;
    }
    // Messages and count are collected after a normal end and after an exception alike. Joining
    // with "|" lets one string comparison check the texts and their number: no message gives an
    // empty string, two would show the separator.
    g.meldung = m.fMeldungen.join(QStringLiteral("|"));
    g.fehler = m.fNonRecoverableErrorCount;
    return g;
}

// The signature tests work on byte buffers in memory and open no client database, so the fixture
// needs no set-up.
class ExchangeSignatur : public ::testing::Test { };

} // namespace

TEST_F(ExchangeSignatur, PackagesAreAcceptedOnlyWithTheirFormatSubSignatureAndWhenAskedTheirBuild)
{
    // The program's build is asked for at run time, so the last two cases hold for whatever build
    // runs the test: build itself must pass and build + 1 must fail.
    const int build = ExImProgrammBuild();
    struct Fall {
        const char* was;
        QByteArray bytes;
        QString subSignatur;
        bool gleicherBuild;
        bool abgebrochen;
        QString meldung;
    };
    // A refused signature names format and sub-signature as four digits and a text, so format 8
    // shows as 0008/FIBU. For a foreign file the found text is cut to the length of the expected
    // one: "Veltara ExpImp New" has 18 characters, and the file's first 18 end in the middle of
    // "package". The two format 5 rows set no sub-signature and are measured against the older
    // text. The rows with build 1234 and gleicherBuild false show that the build is not compared
    // unless demanded.
    const Fall faelle[] = {
        {"format 7 of the same kind", Signatur("Veltara ExpImp New", 7, -1, QStringLiteral("FIBU"), 1234), QStringLiteral("FIBU"), false, false, QString()},
        {"another kind", Signatur("Veltara ExpImp New", 7, -1, QStringLiteral("FBWW"), 1234), QStringLiteral("FIBU"), false, true,
         QStringLiteral("Ungültige Signatur\r\nErwartet: 0007/FIBU\r\nGefunden: 0007/FBWW")},
        {"a later format", Signatur("Veltara ExpImp New", 8, -1, QStringLiteral("FIBU"), 1234), QStringLiteral("FIBU"), false, true,
         QStringLiteral("Ungültige Signatur\r\nErwartet: 0007/FIBU\r\nGefunden: 0008/FIBU")},
        {"format 5", Signatur("Veltara ExpImp Version 005", 0, 0, QString(), 1234, false), QString(), false, false, QString()},
        {"format 5 damaged", Signatur("Veltara ExpImp Version 004", 0, 0, QString(), 1234, false), QString(), false, true,
         QStringLiteral("Ungültige Signatur\r\nErwartet: Veltara ExpImp Version 005\r\nGefunden: Veltara ExpImp Version 004")},
        {"foreign file", QByteArray("PK\x03\x04 this is no package at all"), QStringLiteral("FIBU"), false, true,
         QStringLiteral("Ungültige Signatur\r\nErwartet: Veltara ExpImp New\r\nGefunden: PK\x03\x04 this is no pa")},
        {"same build demanded", Signatur("Veltara ExpImp New", 7, -1, QStringLiteral("FIBU"), build), QStringLiteral("FIBU"), true, false, QString()},
        {"other build demanded", Signatur("Veltara ExpImp New", 7, -1, QStringLiteral("FIBU"), build + 1), QStringLiteral("FIBU"), true, true,
         QStringLiteral("Ungültige Version\r\nErwartet: %1\r\nGefunden: %2").arg(build).arg(build + 1)},
    };
    for (const Fall& f : faelle) {
        // A new manager for each case, since messages and the error count gather in the manager
        // and would carry over into the next comparison.
        TImCompMgr m;
        m.fSubSignature = f.subSignatur;
        m.fEqualBuild = f.gleicherBuild;
        const Gelesen g = LiesSignatur(m, f.bytes);
        EXPECT_EQ(g.abgebrochen, f.abgebrochen) << f.was;
        EXPECT_EQ(g.meldung, f.meldung) << f.was;
        EXPECT_EQ(g.fehler, f.abgebrochen ? 1 : 0) << f.was;
        // The build is compared for accepted packages. Where equality was demanded it must be the
        // program's own, otherwise the 1234 from the bytes, which shows that the build is read
        // even when nobody checks it.
        if (!f.abgebrochen)
            EXPECT_EQ(m.fBuild, f.gleicherBuild ? build : 1234) << f.was;
    }
}

TEST_F(ExchangeSignatur, TheWrittenSignatureReadsBackAndTheErrorHandlerDecidesWhatCounts)
{
    TExCompMgr aus;
    aus.fSubSignature = QStringLiteral("FIBU");
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    aus.WriteSignature(b);
    EXPECT_EQ(aus.fBaseVersion, 7);
    // Writer and test helper must agree byte for byte. The expected bytes pin base version 7, sub
    // version -1 and the order of the parts, so a change in WriteSignature shows here even if the
    // reader were changed to match.
    EXPECT_EQ(b.data(), Signatur("Veltara ExpImp New", 7, -1, QStringLiteral("FIBU"), ExImProgrammBuild()));

    // A handler that clears abort turns the fatal signature error into a counted one.
    TImCompMgr weiter;
    weiter.fSubSignature = QStringLiteral("FBWW");
    weiter.fOnError = [](TBaseExImError*, bool&, bool& abort) { abort = false; };
    // The package says FIBU and the manager expects FBWW. With abort cleared, ReadSignature
    // returns normally and CheckBuild still runs; the count of 1 shows that the build check adds
    // no error of its own.
    Gelesen g = LiesSignatur(weiter, b.data());
    EXPECT_FALSE(g.abgebrochen);
    EXPECT_EQ(g.fehler, 1);
    // One that calls a problem recoverable leaves the count as it was.
    TImCompMgr still;
    still.fSubSignature = QStringLiteral("FBWW");
    // The handler answers through its two reference parameters. Recover takes the problem out of
    // the count, abort decides whether an exception follows; the message is recorded in any case,
    // as the check of g.meldung below shows.
    still.fOnError = [](TBaseExImError*, bool& recover, bool& abort) { recover = true, abort = false; };
    g = LiesSignatur(still, b.data());
    EXPECT_FALSE(g.abgebrochen);
    EXPECT_EQ(g.fehler, 0);
    EXPECT_TRUE(g.meldung.startsWith(QStringLiteral("Ungültige Signatur")));

    // A damaged signature let pass is read to its end: the package's build is known afterwards,
    // its format is not, and the data start where they would.
    TImCompMgr beschaedigt;
    beschaedigt.fSubSignature = QStringLiteral("FIBU");
    beschaedigt.fOnError = [](TBaseExImError*, bool&, bool& abort) { abort = false; };
    QBuffer d;
    // "Nev" differs from "New" in one letter and has the same length, so the parts after the text
    // stay where a reader expects them. The appended DATA marks the first byte behind the
    // signature.
    d.setData(Signatur("Veltara ExpImp Nev", 7, -1, QStringLiteral("FIBU"), 1234) + QByteArrayLiteral("DATA"));
    d.open(QIODevice::ReadOnly);
    // ReadSignature is called directly and not through LiesSignatur, because the test needs the
    // stream afterwards to see where reading stopped.
    beschaedigt.ReadSignature(d);
    EXPECT_EQ(beschaedigt.fMeldungen.join(QStringLiteral("|")),
              QStringLiteral("Ungültige Signatur\r\nErwartet: Veltara ExpImp New\r\nGefunden: Veltara ExpImp Nev"));
    EXPECT_EQ(beschaedigt.fNonRecoverableErrorCount, 1);
    EXPECT_EQ(beschaedigt.fBuild, 1234);
    // Both versions stay at -1 although the bytes carry a 7: the format of a package with a
    // damaged text is not taken over, while its build is.
    EXPECT_EQ(beschaedigt.fBaseVersion, -1);
    EXPECT_EQ(beschaedigt.fSubVersion, -1);
    EXPECT_EQ(d.readAll(), QByteArrayLiteral("DATA"));
}

namespace {

// A client database; the exchange's tables are the cost types with their units, the cost centres
// with their allocation cost type, and the asset groups with their predecessor.
class ExchangePaket : public ::testing::Test {
protected:
    // Support infos are registered through free functions and apply to every manager created
    // later, here those inside Exportiere and Importiere. They are cleared before and after each
    // test so that a filter or an excluded field of one test cannot change the next, even when a
    // test ends early.
    void SetUp() override { ClearExImSupportInfos(); }
    void TearDown() override { ClearExImSupportInfos(); }

    // The insert helpers write into whichever client database is open, that is the MandantTestDb
    // object alive at the call. The returned record carries the ID it got there, which is what
    // references need; an ID of one client means nothing in another.
    static std::unique_ptr<TBaseMengeneinheit> Einheit(int32_t code, const char* kurz)
    {
        return qktest::MandantTestDb::Insert<TBaseMengeneinheit>([&](TBaseMengeneinheit& r) {
            r.fCode = code;
            r.SKurzbezeichnung(QString::fromLatin1(kurz));
        });
    }
    // The name is read as UTF-8 because the tests pass umlauts such as "Löhne"; the codes are
    // plain ASCII. An einheit of 0 means a cost type without a unit.
    static std::unique_ptr<TBaseKostenart> Art(const char* code, const char* bez, int32_t einheit = 0)
    {
        return qktest::MandantTestDb::Insert<TBaseKostenart>([&](TBaseKostenart& r) {
            r.SCode(QString::fromLatin1(code));
            r.SBezeichnung(QString::fromUtf8(bez));
            r.fMengeneinheit_ID = einheit;
        });
    }
    // umlage is the ID of a cost type in the same client, and 0 means no reference. The ID is
    // stored without a look at the cost types: the test of the missing record relies on this when
    // it stores 999.
    static std::unique_ptr<TBaseKostenstelle> Stelle(const char* code, int32_t umlage)
    {
        return qktest::MandantTestDb::Insert<TBaseKostenstelle>([&](TBaseKostenstelle& r) {
            r.SCode(QString::fromLatin1(code));
            r.fUmlageKoart_ID = umlage;
        });
    }
    // The record of a code table by its code, none when missing.
    template <class T, class K>
    static std::unique_ptr<T> ByKeyCode(const K& code)
    {
        auto r = std::make_unique<T>();
        // The status filter is set before the look-up so that a code without a record ends in a
        // status and not in an error. The return statement turns any status other than 0 into
        // nullptr, which the tests use to assert absence.
        r->GetPB()->SetStatusFilter({4});
        r->SetKeyCode(code);
        r->GetPB()->Curr();
        return r->GetPB()->status() == 0 ? std::move(r) : nullptr;
    }
    template <class T>
    static std::unique_ptr<T> Code(const char* code) { return ByKeyCode<T>(QString::fromLatin1(code)); }
    // Units have a number as their code, so they cannot go through Code, which builds a string
    // key.
    static std::unique_ptr<TBaseMengeneinheit> EinheitCode(int32_t code) { return ByKeyCode<TBaseMengeneinheit>(code); }
    template <class T>
    static int Anzahl()
    {
        // Counts the whole table of the open client, including records the test itself put there
        // before an import. Expected numbers are therefore the sum of both.
        T r;
        return r.GetPB()->GetRecCount();
    }
    // Exports the tables of the classes into the package file.
    static void Exportiere(const QString& datei, std::initializer_list<const TRecordClassInfo*> klassen)
    {
        // A manager of its own for each export, so its error count belongs to this package alone.
        // The tables are added in the order given, and the tests name referred tables before those
        // that refer to them. ExportToFile adds the extension if the name has none: "Kosten"
        // becomes Kosten.zdk, while "Strom.zdk" stays as it is.
        TExCompMgr m;
        m.fSubSignature = QStringLiteral("FIBU");
        for (const TRecordClassInfo* k : klassen)
            m.AddTable(k);
        m.ExportToFile(datei);
        EXPECT_EQ(m.fNonRecoverableErrorCount, 0) << m.fMeldungen.join(u'\n').toStdString();
    }
    // Reads a package into the open client and hands back the manager, because success is the
    // caller's to judge: some tests expect fGeschrieben to be false. The one thing checked for all
    // of them is that no transaction stays open, whether the package went in or not.
    static std::unique_ptr<TImCompMgr> Importiere(const QString& datei)
    {
        auto m = std::make_unique<TImCompMgr>();
        m->fSubSignature = QStringLiteral("FIBU");
        m->ImportFromFile(datei);
        EXPECT_FALSE(TransactionActive());
        return m;
    }
    // Every root of the selective package, read into the open client.
    static std::unique_ptr<TImTableMgr> WurzelnEinlesen(const QString& paket)
    {
        // Start, ReadAllRoots and Stop belong together in this order. The result and the
        // transaction are looked at after Stop, when the run has to be finished.
        auto m = std::make_unique<TImTableMgr>();
        m->fSubSignature = QStringLiteral("FIBU");
        m->Start(paket, true);
        m->ReadAllRoots();
        m->Stop();
        EXPECT_TRUE(m->fGeschrieben) << m->fMeldungen.join(u'\n').toStdString();
        EXPECT_FALSE(TransactionActive());
        return m;
    }
    // Gives a path in the test's temporary folder without creating anything there.
    QString Datei(const char* name) const { return tmp.file(QString::fromLatin1(name)); }
    // The package as a writer of another schema would have written it: every alt in its member
    // becomes neu (of the same length).
    void Umschreiben(const QString& paket, const QByteArray& alt, const QByteArray& neu) const
    {
        const QString ordner = paket + QStringLiteral(".entpackt");
        QDir().mkpath(ordner);
        UnzipFile(paket, ordner, false);
        // The member inside the archive bears the package's base name with the extension .tmp:
        // Fremd.zdk holds Fremd.tmp. It must keep this name when it is packed again, since an
        // import looks for the member named after the archive.
        const QString member = QDir(ordner).filePath(QFileInfo(paket).completeBaseName() + QStringLiteral(".tmp"));
        QFile f(member);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        f.close();
        // Without this check a text that does not occur would leave the package unchanged, and the
        // test would pass or fail for the wrong reason. The assertion leaves only this helper, so
        // callers ask HasFatalFailure before they go on.
        ASSERT_TRUE(bytes.contains(alt));
        // Every occurrence is replaced, also one inside a longer name. Equal length matters
        // because lengths and positions elsewhere in the member are not adjusted.
        bytes.replace(alt, neu);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        // The old archive is removed first, so the new one holds nothing but the rewritten member.
        QFile::remove(paket);
        ZipFiles(paket, ordner, QStringList {member}, false, false);
    }
    qktest::TempFolder tmp;
};

} // namespace

TEST_F(ExchangePaket, TheTableBlockNamesTheExchangedFieldsAndRelationsButNoKeyOrForeignKeyFields)
{
    qktest::MandantTestDb db;
    TExCompMgr m;
    TExImDescr* d = m.AddTable(TBaseKostenstelle::StaticClass());
    // Prepare works out from the schema and the support infos which fields and relations travel
    // and which index serves as look-up key. Until it has run, the lists examined below are not
    // filled for this export.
    d->Prepare();
    TTable* t = d->fTable;
    // Looks in d->fFields anew at each call and compares field pointers of the same table, so it
    // can be asked again after the second Prepare at the end of the test.
    auto hat = [&](const char* name) { return std::find(d->fFields.begin(), d->fFields.end(), t->GetFieldByName(QString::fromLatin1(name))) != d->fFields.end(); };
    EXPECT_FALSE(hat("ID")) << "the auto-increment key is the database's own";
    EXPECT_FALSE(hat("UmlageKoart_ID")) << "a foreign key travels as the look-up key of its record";
    EXPECT_FALSE(hat("Hierarchie_Code")) << "a denormalised field comes with its relation";
    EXPECT_TRUE(hat("Code"));
    EXPECT_TRUE(hat("Bezeichnung"));
    ASSERT_NE(d->fLUKIndex, nullptr);
    EXPECT_EQ(d->fLUKIndex->fNo, 1);
    // The key is not exchanged as a field, yet it is listed in fMixFields; being absent from one
    // list does not mean being absent from the other.
    EXPECT_NE(std::find(d->fMixFields.begin(), d->fMixFields.end(), t->GetFieldByName(QStringLiteral("ID"))), d->fMixFields.end());

    QBuffer b;
    b.open(QIODevice::ReadWrite);
    // The block is read back piece by piece: database name, table number, a small integer of 1,
    // the count and numbers of the fields, the count and numbers of the relations, and the count
    // of included properties. Each list is preceded by its length, so a wrong count would shift
    // everything after it, and atEnd would fail.
    d->WriteMeta(b, 7);
    b.seek(0);
    EXPECT_EQ(ReadStringFromStreamLen(b), QStringLiteral("Mandant"));
    EXPECT_EQ(ReadSmallintFromStream(b), t->fId);
    EXPECT_EQ(ReadSmallintFromStream(b), 1);
    ASSERT_EQ(ReadLongintFromStream(b), int32_t(d->fFields.size()));
    for (TField* f : d->fFields)
        EXPECT_EQ(ReadSmallintFromStream(b), f->fId);
    ASSERT_EQ(ReadLongintFromStream(b), int32_t(d->fRelations.size()));
    for (TRelate* r : d->fRelations)
        EXPECT_EQ(ReadSmallintFromStream(b), r->fId);
    EXPECT_EQ(ReadLongintFromStream(b), 0) << "no included properties";
    EXPECT_TRUE(b.atEnd());

    // Excluding the allocation relation still keeps its foreign key out of the fields.
    TExImSupportInfo* s = AddExImSupportInfo(t);
    TRelate* umlage = nullptr;
    // A relation has no telling name here, so it is recognised by the field that forms the first
    // segment of its foreign key index.
    for (TRelate* r : d->fRelations)
        if (r->fDIndex->GetSegment(0)->fField->fName == QLatin1String("UmlageKoart_ID"))
            umlage = r;
    ASSERT_NE(umlage, nullptr);
    s->AddExcludedRel(umlage->fId);
    // The exclusion takes effect with the next Prepare, which rebuilds the lists. The foreign key
    // must not slip in as an ordinary field then: its number would mean another record, or none,
    // in the importing client.
    d->Prepare();
    EXPECT_EQ(std::find(d->fRelations.begin(), d->fRelations.end(), umlage), d->fRelations.end());
    EXPECT_FALSE(hat("UmlageKoart_ID"));
}

TEST_F(ExchangePaket, AnEmptyReferenceIsItsForeignKeyAndAnEmptyLookUpKeyAndAFilledOneTheCodeOfItsRecord)
{
    qktest::MandantTestDb db;
    auto art = Art("A1", "Material");
    auto leer = Stelle("K0", 0);
    auto voll = Stelle("K1", art->fID);
    TExCompMgr m;
    TExImDescr* d = m.AddTable(TBaseKostenstelle::StaticClass());
    d->Prepare();
    TRelate* umlage = nullptr;
    for (TRelate* r : d->fRelations)
        if (r->fDIndex->GetSegment(0)->fField->fName == QLatin1String("UmlageKoart_ID"))
            umlage = r;
    ASSERT_NE(umlage, nullptr);
    // Writes the relation part of one record and nothing else, so the offsets below count from the
    // first relation.
    auto block = [&](TRecord* rec) {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        d->WriteRels(rec, b, {});
        return b.data();
    };
    // The relation blocks before the allocation relation are the same for both records.
    const QByteArray a = block(leer.get());
    const QByteArray c = block(voll.get());
    // Adds up the bytes before the allocation relation. Each relation takes a length byte and its
    // foreign key, then a length byte and the look-up key of the referred table. With 4 and 12
    // bytes the allocation relation itself takes 1 + 4 + 1 + 12 = 18.
    int vor = 0;
    for (TRelate* r : d->fRelations) {
        if (r == umlage)
            break;
        vor += 1 + ExImKeyLen(r->fDIndex) + 1 + ExImKeyLen(m.GetLUIndex(r->fPTable));
    }
    const int kd = ExImKeyLen(umlage->fDIndex);
    const int kl = ExImKeyLen(m.GetLUIndex(umlage->fPTable));
    EXPECT_EQ(kd, 4);
    EXPECT_EQ(kl, 12) << "the cost type's code";
    // For an empty reference the foreign key still announces its 4 bytes, followed by four zeros,
    // while the look-up key has length 0 and 12 zero bytes behind it. The block keeps its size
    // either way, so a reader can step over it without looking at the content.
    QByteArray fkLeer(kd + 1, '\0');
    fkLeer[0] = char(kd);
    EXPECT_EQ(a.mid(vor, kd + 1), fkLeer);
    EXPECT_EQ(a.mid(vor + kd + 1, kl + 1), QByteArray(kl + 1, '\0'));
    QByteArray fkVoll = fkLeer;
    // The ID is copied as it lies in memory, so the expected bytes follow the byte order of the
    // machine, as the written ones do.
    std::memcpy(fkVoll.data() + 1, &art->fID, 4);
    EXPECT_EQ(c.mid(vor, kd + 1), fkVoll);
    // The code is filled with blanks to the full key length: length byte 12, then "A1" and ten
    // blanks.
    EXPECT_EQ(c.mid(vor + kd + 1, kl + 1), QByteArray(1, char(kl)) + QByteArray("A1          "));
}

TEST_F(ExchangePaket, WideTextsTravelInHalfTheirSizeCutToItAndLostCharactersAreTold)
{
    qktest::MandantTestDb db;
    auto stelle = Stelle("K1", 0);
    TTable* t = stelle->GetTable();
    // The memory of an existing field of the record serves as room for the test's own field
    // descriptions, which are not part of the schema. The wide field takes 80 bytes from there,
    // that is 40 characters of two bytes, and so travels in 40 bytes.
    const TField* platz = t->GetFieldByName(QStringLiteral("Berechtigung"));
    TField breit(-1, QStringLiteral("Breit"), 25, platz->fOffset, 80);
    TField schmal(-1, QStringLiteral("Schmal"), 0, platz->fOffset + 80, 40);
    breit.fTable = schmal.fTable = t;
    struct Fall {
        QString text;
        QByteArray bytes;
        bool vollstaendig;
    };
    // All expected values are 40 bytes long: "Müller" is 6 plus 34 blanks, the 45 letters are cut
    // to 40, and the third text is 7 plus 33 blanks. Cutting still counts as complete; a character
    // that has no place in the narrow code page becomes "?" and makes the result false.
    const Fall faelle[] = {
        {QStringLiteral("Müller"), QByteArray("M\xfcller") + QByteArray(34, ' '), true},
        {QString(45, u'x'), QByteArray(40, 'x'), true},
        {QStringLiteral("Ā und Ω"), QByteArray("? und ?") + QByteArray(33, ' '), false},
    };
    for (const Fall& f : faelle) {
        // CreateValue hands over an object the caller must delete; the temporary unique_ptr does
        // so at the end of the statement, after the text is in the record.
        std::unique_ptr<TValue>(breit.CreateValue(stelle.get()))->SetAsString(f.text);
        QBuffer b;
        b.open(QIODevice::ReadWrite);
        EXPECT_EQ(ExImWriteFieldValue(&breit, stelle.get(), b), f.vollstaendig) << f.text.toStdString();
        EXPECT_EQ(b.data(), f.bytes) << f.text.toStdString();
        // Read back by the narrowed form the exporting schema declares.
        b.seek(0);
        // Describes the bytes as the exporting side declared them, 40 bytes narrow, while the
        // target is still the wide field. The record holds the original text at this point, so the
        // "?" that come back in the third case show that reading really replaced it.
        TField quelle(-1, QStringLiteral("Breit"), 0, 0, 40);
        ExImReadFieldValue(&breit, &quelle, stelle.get(), b);
        EXPECT_EQ(std::unique_ptr<TValue>(breit.CreateValue(stelle.get()))->GetAsString().trimmed(),
                  AnsiToStr(f.bytes).trimmed());
    }
}

// A caller that lets a package write only some of its tables: the records of the others are
// passed over (once told, as a note), the allowed ones after them come in, and the run counts
// no error for it.
TEST_F(ExchangePaket, ATableTheCallerDoesNotAllowIsPassedOverWithANoteAndTheOthersComeIn)
{
    const QString paket = Datei("Teil.zdk");
    {
        qktest::MandantTestDb a;
        Art("A1", "Material");
        Stelle("K1", 0);
        Exportiere(QDir(tmp.path()).filePath(QStringLiteral("Teil")), {TBaseKostenart::StaticClass(), TBaseKostenstelle::StaticClass()});
    }
    qktest::MandantTestDb b;
    TImCompMgr m;
    m.fSubSignature = QStringLiteral("FIBU");
    // Decides by table name, without regard to case, and allows the cost centres alone. The cost
    // types come first in the package, so their records have to be stepped over correctly before
    // K1 can be read.
    m.fTabelleErlaubt = [](const TTable* t) { return t->fName.compare(QLatin1String("Kostenstelle"), Qt::CaseInsensitive) == 0; };
    m.ImportFromFile(paket);
    EXPECT_FALSE(TransactionActive());
    EXPECT_TRUE(m.fGeschrieben) << m.fMeldungen.join(u'\n').toStdString();
    EXPECT_EQ(m.fNonRecoverableErrorCount, 0);
    EXPECT_EQ(Anzahl<TBaseKostenart>(), 0);
    EXPECT_TRUE(Code<TBaseKostenstelle>("K1"));
    // The note is the entire message list: being passed over is neither an error nor a warning,
    // and the count above stays at 0.
    EXPECT_EQ(m.fMeldungen, QStringList {QStringLiteral("(Hinweis) Die Tabelle Kostenart des Pakets wird hier nicht eingelesen.")});
}

TEST_F(ExchangePaket, ACompletePackageOfOneClientUpdatesAndAddsRecordsOfAnotherFoundByTheirCodes)
{
    // The export below is given "Kosten" without an extension, while this is the name the file
    // must end up with.
    const QString paket = Datei("Kosten.zdk");
    {
        qktest::MandantTestDb a;
        auto stk = Einheit(7, "Stk");
        auto a1 = Art("A1", "Material neu", stk->fID);
        auto a2 = Art("A2", "Löhne");
        Stelle("K1", a2->fID);
        Stelle("K2", 0);
        Exportiere(QDir(tmp.path()).filePath(QStringLiteral("Kosten")),
                   {TBaseMengeneinheit::StaticClass(), TBaseKostenart::StaticClass(), TBaseKostenstelle::StaticClass()});
    }
    ASSERT_TRUE(QFile::exists(paket)) << "the extension is added";
    qktest::MandantTestDb b;
    // Other ids on this side: the references must follow the codes.
    Art("X9", "Fremd");
    Art("X8", "Fremd");
    // A1 is the third cost type here but was the first in the exporting client. An import that
    // copied IDs, or that inserted A1 again, would show in the checks that follow.
    auto alt = Art("A1", "Material alt");
    auto m = Importiere(paket);
    EXPECT_TRUE(m->fGeschrieben) << m->fMeldungen.join(u'\n').toStdString();
    EXPECT_EQ(m->fNonRecoverableErrorCount, 0);
    // Four are X9, X8, the updated A1 and the added A2.
    EXPECT_EQ(Anzahl<TBaseKostenart>(), 4);
    auto a1 = Code<TBaseKostenart>("A1");
    ASSERT_TRUE(a1);
    EXPECT_EQ(a1->fID, alt->fID) << "the existing record keeps its identity";
    EXPECT_EQ(a1->LBezeichnung(), QStringLiteral("Material neu"));
    auto stk = EinheitCode(7);
    ASSERT_TRUE(stk);
    EXPECT_EQ(a1->fMengeneinheit_ID, stk->fID);
    auto a2 = Code<TBaseKostenart>("A2");
    ASSERT_TRUE(a2);
    EXPECT_EQ(a2->LBezeichnung(), QStringLiteral("Löhne"));
    auto k1 = Code<TBaseKostenstelle>("K1");
    auto k2 = Code<TBaseKostenstelle>("K2");
    ASSERT_TRUE(k1 && k2);
    // The reference is compared with the ID that A2 got in this client, which is after three other
    // cost types and so differs from the one in the package's source.
    EXPECT_EQ(k1->fUmlageKoart_ID, a2->fID);
    EXPECT_EQ(k2->fUmlageKoart_ID, 0);

    // Read again: everything is found, nothing is added.
    auto wieder = Importiere(paket);
    EXPECT_TRUE(wieder->fGeschrieben);
    EXPECT_EQ(Anzahl<TBaseKostenart>(), 4);
    EXPECT_EQ(Anzahl<TBaseKostenstelle>(), 2);
}

// The package deflated while it is written is the one of the way through a file (a filtered
// table takes that way): the same member bytes, the same archive size; a filter that refuses
// records leaves them out and counts only the others.
TEST_F(ExchangePaket, APackageStreamedWhileWrittenEqualsTheOneThroughAFileAndAFilterCountsWhatItKeeps)
{
    ClearExImSupportInfos();
    const auto klassen = {static_cast<const TRecordClassInfo*>(TBaseKostenart::StaticClass()), TBaseKostenstelle::StaticClass()};
    {
        qktest::MandantTestDb a;
        auto a1 = Art("A1", "Material");
        // The number is padded to five digits, so K00000 to K02999 sort as texts in numerical
        // order, which the filter below depends on. Odd numbers refer to A1, even ones to nothing,
        // so both kinds of reference go through the comparison.
        for (int i = 0; i < 3000; ++i)
            Stelle(QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0')).toLatin1().constData(), i % 2 ? a1->fID : 0);
        // This first export runs before a filter is registered and therefore takes the streamed
        // way.
        Exportiere(Datei("Strom.zdk"), klassen);
        TExImSupportInfo* s = AddExImSupportInfo(TBaseKostenstelle::StaticClass()->GetTable());
        bool behalte = true;
        // The handler holds behalte by reference. While it is true every record is accepted, and
        // the mere presence of the filter forces the way through a file. Set to false, it keeps
        // the codes below K01000, that is K00000 to K00999: 1000 records.
        s->fOnFilter = [&](TExImSupportInfo*, TRecord* r, bool& accept) {
            accept = behalte || static_cast<TBaseKostenstelle*>(r)->LCode() < QStringLiteral("K01000");
        };
        Exportiere(Datei("Datei.zdk"), klassen);
        behalte = false;
        Exportiere(Datei("Teil.zdk"), klassen);
        // The handler refers to a variable of this block and must be gone before the block ends.
        ClearExImSupportInfos();
    }
    const auto member = [&](const char* paket) {
        const QString aus = Datei("aus");
        // The folder is emptied first; a member left from the previous call would otherwise appear
        // in the list beside the new one.
        QDir(aus).removeRecursively();
        UnzipFile(Datei(paket), aus, false);
        const QStringList namen = QDir(aus).entryList(QDir::Files);
        EXPECT_EQ(namen, QStringList {QFileInfo(Datei(paket)).completeBaseName() + QStringLiteral(".tmp")});
        return namen.isEmpty() ? QByteArray() : qktest::readAll(aus + u'/' + namen.first());
    };
    const QByteArray strom = member("Strom.zdk");
    // Guards the comparison that follows: two empty results would be equal as well. 3000 records
    // of at least ten bytes are a low bound that any real package exceeds.
    EXPECT_GT(strom.size(), 3000 * 10);
    // The arrays are compared inside EXPECT_TRUE so that a difference does not print tens of
    // thousands of bytes.
    EXPECT_TRUE(strom == member("Datei.zdk"));
    EXPECT_EQ(QFileInfo(Datei("Strom.zdk")).size(), QFileInfo(Datei("Datei.zdk")).size());

    for (const auto& [paket, anzahl] : {std::pair {"Teil.zdk", 1000}, std::pair {"Strom.zdk", 3000}}) {
        SCOPED_TRACE(paket);
        qktest::MandantTestDb b;
        auto m = Importiere(Datei(paket));
        EXPECT_TRUE(m->fGeschrieben) << m->fMeldungen.join(u'\n').toStdString();
        EXPECT_EQ(Anzahl<TBaseKostenstelle>(), anzahl);
        // K00001 is odd and below K01000, so it is in both packages and must refer to A1 in both.
        auto k1 = Code<TBaseKostenstelle>("K00001");
        auto a1 = Code<TBaseKostenart>("A1");
        ASSERT_TRUE(k1 && a1);
        EXPECT_EQ(k1->fUmlageKoart_ID, a1->fID);
    }
}

// A table that grows while the package is deflated (another writer of the books) no longer has
// the count written ahead of its records: the package goes the way through a file and carries
// every record the walk found, with the count that says so, and reads back whole.
TEST_F(ExchangePaket, ATableThatGrowsWhileItIsStreamedGoesTheWayThroughAFileAndReadsBackWhole)
{
    ClearExImSupportInfos();
    const auto klassen = {static_cast<const TRecordClassInfo*>(TBaseKostenart::StaticClass()), TBaseKostenstelle::StaticClass()};
    // Counts how often a cost type is written, as a record of its table or as the look-up of a
    // cost centre. It lives outside the block because it is checked after the exporting client is
    // closed.
    int geschrieben = 0;
    {
        qktest::MandantTestDb a;
        auto a1 = Art("A1", "Material");
        for (int i = 0; i < 50; ++i)
            Stelle(QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0')).toLatin1().constData(), a1->fID);
        // The table holds two cost types when the export starts, so 2 is the count that goes out
        // ahead of the records.
        Art("A2", "Personal");
        // While the first cost type is written, a cost type comes in behind the walk's place.
        TExImSupportInfo* s = AddExImSupportInfo(TBaseKostenart::StaticClass()->GetTable());
        bool einmal = true;
        s->fOnCustomLUWrite = [&](TBaseMgr*, TRecord*, QIODevice&) {
            ++geschrieben;
            // The exchange makes the insert happen at the first call alone. A3 sorts behind A1 and
            // A2, so the walk that is under way still reaches it and finds three records where two
            // were announced.
            if (std::exchange(einmal, false))
                Art("A3", "Neu");
        };
        Exportiere(Datei("Wachsend.zdk"), klassen);
        ClearExImSupportInfos();
        EXPECT_EQ(Anzahl<TBaseKostenart>(), 3);
    }
    // the streamed walk stops after the cost types' table; the file's walk writes them again and
    // A1 as the look-up of each of the 50 cost centres
    EXPECT_EQ(geschrieben, 3 + 3 + 50);
    qktest::MandantTestDb b;
    auto m = Importiere(Datei("Wachsend.zdk"));
    EXPECT_TRUE(m->fGeschrieben) << m->fMeldungen.join(u'\n').toStdString();
    // Going over to the other way is no fault of the package: the import has nothing to tell.
    EXPECT_TRUE(m->fMeldungen.isEmpty()) << m->fMeldungen.join(u'\n').toStdString();
    EXPECT_EQ(Anzahl<TBaseKostenart>(), 3);
    EXPECT_EQ(Anzahl<TBaseKostenstelle>(), 50);
    EXPECT_TRUE(Code<TBaseKostenart>("A3"));
    auto k49 = Code<TBaseKostenstelle>("K00049");
    auto a1 = Code<TBaseKostenart>("A1");
    ASSERT_TRUE(k49 && a1);
    EXPECT_EQ(k49->fUmlageKoart_ID, a1->fID);
}

// A reference to a record that is gone stops the export with the relation's message; the earlier
// package stays as it was and no working file is left. An error handler that lets it pass gets a
// package whose empty table counts 0 records.
TEST_F(ExchangePaket, AReferenceToAMissingRecordStopsTheExportAndKeepsTheEarlierPackage)
{
    const QString paket = Datei("Stellen.zdk");
    ClearExImSupportInfos();
    QByteArray vorher;
    {
        qktest::MandantTestDb a;
        Stelle("K1", 0);
        Exportiere(paket, {TBaseKostenstelle::StaticClass()});
        // The bytes of the good package are kept to show afterwards that the failed export did not
        // touch it.
        vorher = qktest::readAll(paket);
        ASSERT_FALSE(vorher.isEmpty());
        // This client has no cost types at all, so 999 refers to nothing and its look-up key
        // cannot be written.
        Stelle("K2", 999);
        {
            TExCompMgr m;
            m.fSubSignature = QStringLiteral("FIBU");
            m.AddTable(TBaseKostenstelle::StaticClass());
            try {
                m.ExportToFile(paket);
                ADD_FAILURE() << "the export went on";
            } catch (const EValidationViolation& e) {
                EXPECT_TRUE(e.Message().contains(QStringLiteral("nicht gefunden."))) << e.Message().toStdString();
            }
            EXPECT_EQ(m.fNonRecoverableErrorCount, 1);
        }
        EXPECT_EQ(qktest::readAll(paket), vorher);
        // The folder is listed in full, so a leftover working file would show beside the package.
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files), QStringList {QStringLiteral("Stellen.zdk")});

        TExCompMgr m;
        m.fSubSignature = QStringLiteral("FIBU");
        // This client has no units, so the table stands in the package with a count of 0. The cost
        // centres after it must still be found at the right place on import.
        m.AddTable(TBaseMengeneinheit::StaticClass());
        m.AddTable(TBaseKostenstelle::StaticClass());
        // With abort cleared the export goes on past K2: the error is counted once, the package is
        // replaced, and the import below finds both cost centres.
        m.fOnError = [](TBaseExImError*, bool&, bool& abort) { abort = false; };
        m.ExportToFile(paket);
        EXPECT_EQ(m.fNonRecoverableErrorCount, 1);
    }
    EXPECT_NE(qktest::readAll(paket), vorher);
    qktest::MandantTestDb b;
    auto im = Importiere(paket);
    EXPECT_TRUE(im->fGeschrieben) << im->fMeldungen.join(u'\n').toStdString();
    EXPECT_EQ(Anzahl<TBaseMengeneinheit>(), 0);
    EXPECT_EQ(Anzahl<TBaseKostenstelle>(), 2);
}

TEST_F(ExchangePaket, AReferenceToARecordLaterInItsOwnTableIsSetInTheSecondPass)
{
    const QString paket = Datei("Gruppen.zdk");
    {
        qktest::MandantTestDb a;
        // The first group is stored before its predecessor exists, so the reference is added with
        // an Update. The record thus comes first in the package and names one that has not been
        // read yet when it is imported.
        auto g1 = qktest::MandantTestDb::Insert<TBaseAnlageGruppe>([](TBaseAnlageGruppe& r) { r.fCode = 1; });
        auto g2 = qktest::MandantTestDb::Insert<TBaseAnlageGruppe>([](TBaseAnlageGruppe& r) { r.fCode = 2; });
        g1->fVorgaenger_ID = g2->fID;
        g1->GetPB()->Update();
        Exportiere(paket, {TBaseAnlageGruppe::StaticClass()});
    }
    qktest::MandantTestDb b;
    auto m = Importiere(paket);
    EXPECT_TRUE(m->fGeschrieben) << m->fMeldungen.join(u'\n').toStdString();
    TBaseAnlageGruppe g;
    g.GetPB()->SetStatusFilter({9});
    g.GetPB()->First();
    std::map<int32_t, TBaseAnlageGruppe*> gruppen;
    std::vector<std::unique_ptr<TBaseAnlageGruppe>> alle;
    for (; g.GetPB()->status() == 0; g.GetPB()->Next()) {
        // The walking record is overwritten by each Next, so every group found is copied. The
        // vector owns the copies and the map points to them by code; both have to live until the
        // checks at the end.
        alle.push_back(std::unique_ptr<TBaseAnlageGruppe>(static_cast<TBaseAnlageGruppe*>(g.CreateCopy())));
        gruppen[alle.back()->fCode] = alle.back().get();
    }
    ASSERT_EQ(gruppen.size(), size_t(2));
    ASSERT_TRUE(gruppen.count(1) && gruppen.count(2));
    // Compares with the ID of this client's group 2, and the line after it makes sure that the
    // second pass sets nothing on a group that had no predecessor.
    EXPECT_EQ(gruppen[1]->fVorgaenger_ID, gruppen[2]->fID);
    EXPECT_EQ(gruppen[2]->fVorgaenger_ID, 0);
}

TEST_F(ExchangePaket, AnOptionalReferenceNeitherInTheBooksNorInThePackageStaysEmptyWithoutAMessage)
{
    const QString paket = Datei("Stellen.zdk");
    {
        qktest::MandantTestDb a;
        auto a9 = Art("A9", "Nur dort");
        Stelle("K1", a9->fID);
        // The cost centres are exported alone, so A9 is in the package merely as the look-up key
        // inside K1's relation, with no record behind it.
        Exportiere(paket, {TBaseKostenstelle::StaticClass()});
    }
    qktest::MandantTestDb b;
    auto m = Importiere(paket);
    EXPECT_TRUE(m->fGeschrieben);
    EXPECT_TRUE(m->fMeldungen.isEmpty()) << m->fMeldungen.join(u'\n').toStdString();
    auto k1 = Code<TBaseKostenstelle>("K1");
    ASSERT_TRUE(k1);
    EXPECT_EQ(k1->fUmlageKoart_ID, 0);
}

TEST_F(ExchangePaket, CheckFieldsAndUpdateRightsDecideHowAnExistingRecordMeetsTheImportedOne)
{
    const QString paket = Datei("Arten.zdk");
    {
        qktest::MandantTestDb a;
        // Both texts differ from what the importing client will have. The name becomes the check
        // field; the short name has no check and so shows whether the record was updated at all.
        qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) {
            r.SCode(QStringLiteral("A1"));
            r.SBezeichnung(QStringLiteral("Neu"));
            r.SKurzbezeichnung(QStringLiteral("kurz neu"));
        });
        Art("A2", "Zweite");
        Exportiere(paket, {TBaseKostenart::StaticClass()});
    }
    struct Fall {
        const char* was;
        TExImCheckMode modus;
        bool keinUpdate;
        bool geschrieben;
        const char* bezeichnung;
        const char* kurz;
        const char* meldungBeginn;
    };
    // The existing record says "Alt" and "kurz alt", the package "Neu" and "kurz neu". With
    // moNewLog the name stays "Alt" and a warning is given, yet the short name becomes "kurz neu":
    // the check protects its own field and not the record. With moEqualStop nothing is stored.
    // Without the right to update, A1 stays as it was in both fields, while A2 is still added.
    const Fall faelle[] = {
        {"must be equal", moEqualStop, false, false, "Alt", "kurz alt", "Ungleiche Datenfelder\r\nKostenart: "},
        {"noted, imported wins", moEqualLog, false, true, "Neu", "kurz neu", "(Hinweis) Ungleiche Datenfelder"},
        {"existing value stays, told", moNewLog, false, true, "Alt", "kurz neu", "(Warnung) Ungleiche Datenfelder"},
        {"existing value stays", moNewOnly, false, true, "Alt", "kurz neu", ""},
        {"ignored", moIgnore, false, true, "Alt", "kurz neu", ""},
        {"no updates", moIgnore, true, true, "Alt", "kurz alt", ""},
    };
    for (const Fall& f : faelle) {
        // Cleared within the loop, because the check mode and the restricted operations of the
        // previous case would otherwise still apply.
        ClearExImSupportInfos();
        qktest::MandantTestDb b;
        qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) {
            r.SCode(QStringLiteral("A1"));
            r.SBezeichnung(QStringLiteral("Alt"));
            r.SKurzbezeichnung(QStringLiteral("kurz alt"));
        });
        TExImSupportInfo* s = AddExImSupportInfo(TBaseKostenart::StaticClass()->GetTable());
        s->AddCheckField(s->fTable->GetFieldByName(QStringLiteral("Bezeichnung"))->fId, f.modus);
        if (f.keinUpdate)
            s->fImportOps = ImportOp(ioInsert);
        auto m = Importiere(paket);
        EXPECT_EQ(m->fGeschrieben, f.geschrieben) << f.was;
        EXPECT_EQ(m->fNonRecoverableErrorCount, f.geschrieben ? 0 : 1) << f.was;
        const QString meldungen = m->fMeldungen.join(u'|');
        // An empty beginning stands for no message at all, which is stricter than comparing with
        // an empty prefix, as any text starts with that.
        if (*f.meldungBeginn) {
            EXPECT_TRUE(meldungen.startsWith(QString::fromUtf8(f.meldungBeginn))) << f.was << ": " << meldungen.toStdString();
            EXPECT_TRUE(meldungen.contains(QStringLiteral("Datenfeld: Bezeichnung\r\nInhalt bisher: Alt\r\nInhalt neu: Neu"))) << f.was;
        } else {
            EXPECT_TRUE(meldungen.isEmpty()) << f.was << ": " << meldungen.toStdString();
        }
        auto a1 = Code<TBaseKostenart>("A1");
        ASSERT_TRUE(a1) << f.was;
        EXPECT_EQ(a1->LBezeichnung(), QString::fromLatin1(f.bezeichnung)) << f.was;
        EXPECT_EQ(a1->LKurzbezeichnung(), QString::fromLatin1(f.kurz)) << f.was;
        // A2 conflicts with nothing, so it tells whether the package was stored: it must be
        // missing exactly when A1 stopped the import.
        EXPECT_EQ(bool(Code<TBaseKostenart>("A2")), f.geschrieben) << f.was << ": the package goes in whole or not at all";
    }
}

// A differing check field of an enumeration is told by the enumeration's texts, not its numbers.
TEST_F(ExchangePaket, ADifferingEnumerationCheckFieldIsToldByItsTexts)
{
    const QString paket = Datei("Arten.zdk");
    // Stores cost type A1 with the given kind in the open client. It is used once per client, so
    // the two records have the same code and differ in the checked field.
    const auto art = [](TKoarttyp typ) {
        qktest::MandantTestDb::Insert<TBaseKostenart>([typ](TBaseKostenart& r) {
            r.SCode(QStringLiteral("A1"));
            r.SArt_Nr(typ);
        });
    };
    {
        qktest::MandantTestDb a;
        art(kaVariabel);
        Exportiere(paket, {TBaseKostenart::StaticClass()});
    }
    qktest::MandantTestDb b;
    art(kaFix);
    TExImSupportInfo* s = AddExImSupportInfo(TBaseKostenart::StaticClass()->GetTable());
    s->AddCheckField(s->fTable->GetFieldByName(QStringLiteral("Art"))->fId, moNewLog);
    auto m = Importiere(paket);
    ClearExImSupportInfos();
    EXPECT_TRUE(m->fGeschrieben);
    ASSERT_EQ(m->fMeldungen.size(), 1);
    // The values appear as "Fixkosten" and "Variable Kosten". The end of the message is compared
    // because its beginning also names the record.
    EXPECT_TRUE(m->fMeldungen[0].endsWith(QStringLiteral("Datenfeld: Art\r\nInhalt bisher: Fixkosten\r\nInhalt neu: Variable Kosten")))
        << m->fMeldungen[0].toStdString();
    EXPECT_EQ(Code<TBaseKostenart>("A1")->LArt_Nr(), kaFix) << "the existing value stays";
}

TEST_F(ExchangePaket, ARecordTheBooksRefuseLeavesNothingOfThePackageAndSaysWhy)
{
    const QString paket = Datei("Einheiten.zdk");
    {
        qktest::MandantTestDb a;
        Einheit(2, "qm");
        Einheit(3, "kg");
        auto l = Einheit(4, "l");
        Art("A1", "Wasser", l->fID);
        Exportiere(paket, {TBaseMengeneinheit::StaticClass(), TBaseKostenart::StaticClass()});
    }
    qktest::MandantTestDb b;
    // Another code with the same unique short name: the package's unit 2 cannot be stored.
    Einheit(9, "qm");
    // Unit 2 is looked up by its code, is not found and goes in as a new record, which the
    // existing "qm" of unit 9 prevents.
    auto m = Importiere(paket);
    EXPECT_FALSE(m->fGeschrieben);
    EXPECT_EQ(m->fNonRecoverableErrorCount, 1);
    // The first message names the record and the reason, the second closes the run and says that
    // nothing was stored.
    ASSERT_EQ(m->fMeldungen.size(), 2);
    EXPECT_TRUE(m->fMeldungen[0].startsWith(QStringLiteral("Datensatz existiert bereits.\r\nMengeneinheit: "))) << m->fMeldungen[0].toStdString();
    EXPECT_EQ(m->fMeldungen[1], QStringLiteral("Das Paket wurde nicht eingelesen: 1 Fehler. Es wurde nichts gespeichert."));
    // The one unit left is the 9 that was here before. Units 3 and 4 and the cost type would have
    // been storable by themselves, but they fall with the package.
    EXPECT_EQ(Anzahl<TBaseMengeneinheit>(), 1);
    EXPECT_EQ(Anzahl<TBaseKostenart>(), 0);
    EXPECT_FALSE(EinheitCode(3));
}

TEST_F(ExchangePaket, APackageIsReadOnlyFromTheMemberNamedAfterItsFile)
{
    const QString paket = Datei("Original.zdk");
    {
        qktest::MandantTestDb a;
        Art("A1", "Eins");
        Exportiere(paket, {TBaseKostenart::StaticClass()});
    }
    const QString umbenannt = Datei("Anders.zdk");
    // Renaming the archive leaves the member inside as Original.tmp, whereas the import of
    // Anders.zdk looks for Anders.tmp.
    ASSERT_TRUE(QFile::rename(paket, umbenannt));
    qktest::MandantTestDb b;
    TImCompMgr m;
    m.fSubSignature = QStringLiteral("FIBU");
    EXPECT_THROW(m.ImportFromFile(umbenannt), EInOutError);
    EXPECT_FALSE(TransactionActive());
    EXPECT_EQ(Anzahl<TBaseKostenart>(), 0);
    // A damaged stream ends the import with an error and nothing written.
    QFile kaputt(Datei("Kaputt.tmp"));
    ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
    // The signature is valid, so it is the -5 behind it that ends the reading. The member is named
    // Kaputt.tmp to match its archive; with another name the import would fail earlier and for the
    // reason tested above.
    kaputt.write(Signatur("Veltara ExpImp New", 7, -1, QStringLiteral("FIBU"), ExImProgrammBuild()));
    WriteLongintToStream(-5, kaputt);
    // Closed before packing, so that all bytes are in the file when ZipFiles reads it.
    kaputt.close();
    ZipFiles(Datei("Kaputt.zdk"), tmp.path(), QStringList {kaputt.fileName()}, false, false);
    EXPECT_THROW(m.ImportFromFile(Datei("Kaputt.zdk")), EReadError);
    EXPECT_FALSE(TransactionActive());
}

namespace {

// Entries of records in the export/import database of a folder.
int Datensatzeintraege(const QString& ordner)
{
    DExpImp::OpenDB(ordner);
    int n = 0;
    {
        DExpImpKl::TExpImpKopf k;
        k.GetPB()->SetStatusFilter({9});
        for (k.GetPB()->First(); k.GetPB()->status() == 0; k.GetPB()->Next())
            n += k.LExportart_Nr() == DExpImpBase::eaDaten ? 1 : 0;
    }
    DExpImp::CloseDB();
    return n;
}

} // namespace

TEST_F(ExchangePaket, ASelectivePackageCarriesItsRootsWithWhatTheyReferToOnceAndIsExtendedWhileItsBuildStays)
{
    const QString ordner = Datei("zds") + u'/';
    const QString paket = Datei("Auswahl.zds");
    {
        qktest::MandantTestDb a;
        auto stk = Einheit(7, "Stk");
        auto a1 = Art("A1", "Material", stk->fID);
        auto a2 = Art("A2", "Löhne");
        auto k1 = Stelle("K1", a1->fID);
        auto k2 = Stelle("K2", a2->fID);
        auto k3 = Stelle("K3", a1->fID);
        Stelle("K4", a2->fID);
        {
            TExTableMgr m;
            m.fSubSignature = QStringLiteral("FIBU");
            for (const TRecordClassInfo* k : {static_cast<const TRecordClassInfo*>(TBaseMengeneinheit::StaticClass()),
                                              TBaseKostenart::StaticClass(), TBaseKostenstelle::StaticClass()})
                m.AddTable(k);
            m.Start(ordner);
            // K1 brings what it refers to: the cost type A1, and through it the unit. K3 refers to
            // the same cost type and adds just itself.
            m.WriteRoot(k1.get(), nullptr);
            m.WriteRoot(k3.get(), nullptr);
            // Already written as a dependant: no second entry.
            m.WriteRoot(a1.get(), nullptr);
            m.Stop();
            EXPECT_EQ(m.fNonRecoverableErrorCount, 0) << m.fMeldungen.join(u'\n').toStdString();
        }
        EXPECT_EQ(Datensatzeintraege(ordner), 4) << "K1, K3, the cost type A1 once and its unit";
        {
            // The same build: the package is extended.
            TExTableMgr m;
            m.fSubSignature = QStringLiteral("FIBU");
            m.AddTable(TBaseMengeneinheit::StaticClass());
            m.AddTable(TBaseKostenart::StaticClass());
            m.AddTable(TBaseKostenstelle::StaticClass());
            m.Start(ordner);
            // K2 brings A2, which the package does not have yet, so the entries grow from 4 to 6.
            // The earlier ones must stay, as the folder is the same.
            m.WriteRoot(k2.get(), nullptr);
            m.Zip(paket);
        }
        EXPECT_EQ(Datensatzeintraege(ordner), 6);
    }
    ASSERT_TRUE(QFile::exists(paket));
    qktest::MandantTestDb b;
    // Takes an ID here first, so that the IDs of the package do not fit by chance.
    Art("X1", "Andere Nummern");
    WurzelnEinlesen(paket);
    EXPECT_EQ(Anzahl<TBaseKostenstelle>(), 3) << "K1, K3 and K2; K4 was no root";
    // Three are X1, A1 and A2; the cost types arrive as dependants, no one exported them as roots
    // here except A1.
    EXPECT_EQ(Anzahl<TBaseKostenart>(), 3);
    auto a1 = Code<TBaseKostenart>("A1");
    auto a2 = Code<TBaseKostenart>("A2");
    auto stk = EinheitCode(7);
    ASSERT_TRUE(a1 && a2 && stk);
    EXPECT_EQ(a1->fMengeneinheit_ID, stk->fID);
    for (const char* code : {"K1", "K3"}) {
        auto k = Code<TBaseKostenstelle>(code);
        ASSERT_TRUE(k) << code;
        EXPECT_EQ(k->fUmlageKoart_ID, a1->fID) << code;
    }
    auto k2 = Code<TBaseKostenstelle>("K2");
    ASSERT_TRUE(k2);
    EXPECT_EQ(k2->fUmlageKoart_ID, a2->fID);
    EXPECT_FALSE(Code<TBaseKostenstelle>("K4"));
}

TEST_F(ExchangePaket, ADescriptorComesBackByItsNamesAndAnExcludedFieldTravelsOnlyAsAnIncludedProperty)
{
    const QString mitEigenschaft = Datei("Mit.zdk");
    const QString ohne = Datei("Ohne.zdk");
    {
        qktest::MandantTestDb a;
        TExCompMgr m;
        TExImDescr* d = m.AddTable(TBaseKostenart::StaticClass());
        // A descriptor made empty and filled by names alone must find the same table and class as
        // one made by AddTable. An unknown class name clears the table and does not keep the old
        // one.
        TExImDescr wieder(&m);
        wieder.SetDictName(d->DictName());
        wieder.SetRecClassName(d->RecClassName());
        EXPECT_EQ(wieder.fTable, d->fTable);
        EXPECT_EQ(wieder.RecordClass(), TBaseKostenart::StaticClass());
        wieder.SetRecClassName(QStringLiteral("TGibtEsNicht"));
        EXPECT_EQ(wieder.fTable, nullptr);

        Art("A1", "Über die Eigenschaft");
        TExImSupportInfo* s = AddExImSupportInfo(TBaseKostenart::StaticClass()->GetTable());
        s->AddExcludedField(s->fTable->GetFieldByName(QStringLiteral("Bezeichnung"))->fId);
        // First export: the field is excluded and no property is named, so the name of the cost
        // type is nowhere in the package.
        Exportiere(ohne, {TBaseKostenart::StaticClass()});
        s->AddInclProp(QStringLiteral("Bezeichnung"));
        s->AddInclProp(QStringLiteral("bezeichnung"));
        EXPECT_EQ(s->fInclProps.size(), 1) << "names are kept once, in any case";
        // Second export: the field is still excluded, but its content now travels as a property.
        Exportiere(mitEigenschaft, {TBaseKostenart::StaticClass()});
        ClearExImSupportInfos();
    }
    {
        // The package without the name meets an existing A1 here and an empty client in the next
        // block. The two together tell "not carried" from "carried as empty", which would have
        // erased "Bleibt".
        qktest::MandantTestDb b;
        Art("A1", "Bleibt");
        auto m = Importiere(ohne);
        EXPECT_TRUE(m->fGeschrieben);
        EXPECT_EQ(Code<TBaseKostenart>("A1")->LBezeichnung(), QStringLiteral("Bleibt")) << "an excluded field keeps the existing value";
    }
    {
        qktest::MandantTestDb b;
        auto m = Importiere(ohne);
        EXPECT_EQ(Code<TBaseKostenart>("A1")->LBezeichnung(), QString()) << "and stays empty on insert";
    }
    qktest::MandantTestDb b;
    // The support infos were cleared with the exporting client, so the import learns from the
    // package alone that a property has to be read.
    auto m = Importiere(mitEigenschaft);
    EXPECT_TRUE(m->fGeschrieben) << m->fMeldungen.join(u'\n').toStdString();
    EXPECT_EQ(Code<TBaseKostenart>("A1")->LBezeichnung(), QStringLiteral("Über die Eigenschaft"));
}

// A stored manager carries every published property of the exchange: its descriptors, the build
// and versions of its last package and its sub-signature come back; the error count of that run
// does not, so the next run is judged by its own errors.
TEST_F(ExchangePaket, AStoredManagerWithAllItsPublishedPropertiesComesBackAndCountsAfresh)
{
    const QString paket = Datei("Gespeichert.zdk");
    {
        qktest::MandantTestDb a;
        QByteArray strom;
        // The buffer writes straight into strom, which is read again below; it is closed before
        // that.
        QBuffer aus(&strom);
        aus.open(QIODevice::WriteOnly);
        // The stream is written by hand, property by property, so the test does not depend on the
        // manager's own way of storing itself.
        TCompWriter w(aus);
        w.WriteSignature();
        w.WriteObjectBegin(QStringLiteral("TExCompMgr"), QString());
        w.WritePropName(QStringLiteral("descrs"));
        // The collection holds one item. The item's list is opened here and closed by the first
        // WriteListEnd after the two names; the second one closes the collection. At the end of
        // the object two more follow, for its properties and for its list of children.
        w.WriteCollectionBegin();
        w.WriteListBegin();
        {
            // This manager serves to get the descriptor's two names right; nothing else of it goes
            // into the stream.
            TExCompMgr m;
            TExImDescr* d = m.AddTable(TBaseKostenart::StaticClass());
            w.WriteStringProp("dictName", d->DictName());
            w.WriteStringProp("recClassName", d->RecClassName());
        }
        w.WriteListEnd();
        w.WriteListEnd();
        for (const auto& [name, wert] : {std::pair {"build", 2270}, std::pair {"baseVersion", 7}, std::pair {"subVersion", 0},
                                         std::pair {"nonRecoverableErrorCount", 3}}) {
            w.WritePropName(QString::fromLatin1(name));
            w.WriteInteger(wert);
        }
        w.WriteStringProp("subSignature", QStringLiteral("FIBU"));
        w.WriteBooleanProp("equalBuild", false);
        w.WriteListEnd();
        w.WriteListEnd();
        aus.close();
        Art("A1", "Material");
        TExCompMgr m;
        QBuffer b(&strom);
        b.open(QIODevice::ReadOnly);
        // The manager starts without tables and without sub-signature, so all it exports below
        // comes from what was read.
        m.ReadComponent(b);
        ASSERT_EQ(m.fDescrs.size(), 1u);
        EXPECT_EQ(m.fDescrs[0]->RecordClass(), TBaseKostenart::StaticClass());
        EXPECT_EQ(m.fSubSignature, QStringLiteral("FIBU"));
        EXPECT_EQ(m.fBuild, 2270);
        EXPECT_EQ(m.fBaseVersion, 7);
        // The stream says 3. Taking that over would make the following export look faulty although
        // it made no error.
        EXPECT_EQ(m.fNonRecoverableErrorCount, 0);
        m.ExportToFile(paket);
        EXPECT_EQ(m.fNonRecoverableErrorCount, 0) << m.fMeldungen.join(u'\n').toStdString();
    }
    qktest::MandantTestDb b;
    auto m = Importiere(paket);
    EXPECT_TRUE(m->fGeschrieben) << m->fMeldungen.join(u'\n').toStdString();
    EXPECT_TRUE(Code<TBaseKostenart>("A1"));
}

TEST_F(ExchangePaket, ATableTheCurrentSchemaLacksIsPassedOverAndTheTablesAfterItAreRead)
{
    const QString paket = Datei("Fremd.zdk");
    {
        qktest::MandantTestDb a;
        auto l = Einheit(4, "l");
        Art("A1", "Wasser", l->fID);
        Exportiere(paket, {TBaseMengeneinheit::StaticClass(), TBaseKostenart::StaticClass()});
    }
    // The exporting side's schema names the unit table otherwise: this program has no such table.
    Umschreiben(paket, "Mengeneinheit", "Mengeneinhxit");
    // A failed assertion in Umschreiben ends that function alone; without this return the test
    // would go on with an unchanged or missing package.
    if (HasFatalFailure())
        return;

    qktest::MandantTestDb b;
    auto m = Importiere(paket);
    EXPECT_TRUE(m->fGeschrieben) << m->fMeldungen.join(u'\n').toStdString();
    EXPECT_EQ(Anzahl<TBaseMengeneinheit>(), 0);
    auto a1 = Code<TBaseKostenart>("A1");
    ASSERT_TRUE(a1);
    EXPECT_EQ(a1->LBezeichnung(), QStringLiteral("Wasser"));
    // The unit of A1 is neither in the books nor readable from the package, so the reference is
    // left empty while the rest of the record arrives.
    EXPECT_EQ(a1->fMengeneinheit_ID, 0);
}

TEST_F(ExchangePaket, RootsAreHandedOutOneByOneWithTheirExtraBytesAndTheCallersStreamComesBack)
{
    const QString ordner = Datei("naechste") + u'/';
    const QString paket = Datei("Naechste.zds");
    {
        qktest::MandantTestDb a;
        auto a1 = Art("A1", "Material");
        auto k1 = Stelle("K1", a1->fID);
        auto k2 = Stelle("K2", 0);
        TExTableMgr m;
        m.fSubSignature = QStringLiteral("FIBU");
        m.AddTable(TBaseKostenart::StaticClass());
        m.AddTable(TBaseKostenstelle::StaticClass());
        // The count before Start is remembered and compared relatively, so the test does not
        // depend on snapshots others may hold.
        const int32_t vorher = MkDBEngine()->fSnapshotCnt;
        m.Start(ordner);
        // The records go into the package from one state of the books, until Stop.
        EXPECT_EQ(MkDBEngine()->fSnapshotCnt, vorher + 1);
        {
            // A stream of the caller's own inside the package, found again by number and name. It
            // is released at the end of this block, before the package is packed.
            std::unique_ptr<QIODevice> eigen = m.CreateStreamExtra(3, QStringLiteral("Lauf"));
            eigen->write("Eigene Daten");
        }
        QBuffer zusatz;
        zusatz.setData("Zusatz zu K1");
        zusatz.open(QIODevice::ReadOnly);
        // A1 is written as a root of its own before K1 refers to it. It is therefore one of the
        // roots in the package and has to be skipped when the reader asks for cost centres.
        m.WriteRoot(a1.get(), nullptr);
        m.WriteRoot(k1.get(), &zusatz);
        m.WriteRoot(k2.get(), nullptr);
        EXPECT_EQ(MkDBEngine()->fSnapshotCnt, vorher + 1) << "writing keeps it open";
        m.Zip(paket);
        EXPECT_EQ(MkDBEngine()->fSnapshotCnt, vorher) << "packing stops the export and ends its snapshot";
        m.Stop();
        EXPECT_EQ(MkDBEngine()->fSnapshotCnt, vorher) << "ended once";
    }
    qktest::MandantTestDb b;
    TImTableMgr m;
    m.fSubSignature = QStringLiteral("FIBU");
    m.Start(paket, true);
    std::unique_ptr<QIODevice> eigen = m.CreateStreamExtra(3, QStringLiteral("Lauf"));
    ASSERT_TRUE(eigen);
    EXPECT_EQ(eigen->readAll(), QByteArray("Eigene Daten"));
    // The same name with another number is another stream, and asking for one that does not exist
    // gives nullptr.
    EXPECT_FALSE(m.CreateStreamExtra(4, QStringLiteral("Lauf")));
    // A record of the package by its look-up key, the cost type's code.
    {
        TBaseKostenart a;
        a.Init();
        a.SCode(QStringLiteral("A1"));
        TKeyBuffer luk;
        // The key is taken from a record that has nothing but its code set; index 1 is the look-up
        // index of the cost types.
        a.ExtractToKeyBuffer(1, luk);
        EXPECT_TRUE(m.ReadRecByLUK(&a, luk));
        a.SCode(QStringLiteral("A9"));
        a.ExtractToKeyBuffer(1, luk);
        EXPECT_FALSE(m.ReadRecByLUK(&a, luk));
    }
    // ReadRecByLUK has not only filled the record, it has also put A1 into the books of this
    // client.
    ASSERT_TRUE(Code<TBaseKostenart>("A1"));
    EXPECT_EQ(Code<TBaseKostenart>("A1")->LBezeichnung(), QStringLiteral("Material"));
    QBuffer extra;
    extra.open(QIODevice::ReadWrite);
    bool ok = false;
    std::vector<QString> codes;
    std::vector<QByteArray> zusaetze;
    // The returned record belongs to the caller, here to the unique_ptr of the loop condition. A
    // null pointer ends the loop and leaves ok false, so ok has to be looked at inside the loop
    // for the records and after it for the end.
    while (std::unique_ptr<TRecord> r {m.CreateNextRec(ok, &extra, TBaseKostenstelle::StaticClass())}) {
        EXPECT_TRUE(ok);
        auto* k = static_cast<TBaseKostenstelle*>(r.get());
        codes.push_back(k->LCode());
        // The extra bytes are read from where the stream stands after the call, without a seek.
        // For K2, written without extra bytes, the result must be empty and not the bytes of K1
        // again.
        zusaetze.push_back(extra.readAll());
        if (k->LCode() == QLatin1String("K1")) {
            auto a1 = Code<TBaseKostenart>("A1");
            ASSERT_TRUE(a1) << "the record a root refers to is in the books";
            EXPECT_EQ(k->fUmlageKoart_ID, a1->fID);
        }
    }
    EXPECT_FALSE(ok);
    m.Stop();
    EXPECT_EQ(codes, (std::vector<QString> {QStringLiteral("K1"), QStringLiteral("K2")})) << "the cost type root is passed over";
    EXPECT_EQ(zusaetze, (std::vector<QByteArray> {QByteArray("Zusatz zu K1"), QByteArray()}));
    EXPECT_EQ(Anzahl<TBaseKostenstelle>(), 0) << "the roots themselves are not written";
    EXPECT_FALSE(TransactionActive());
}

TEST_F(ExchangePaket, AnUnpackedPackageIsExtendedInTheWorkingFolderAndAnOpenedOneIsPackedAgain)
{
    // Remembers the two program folders, which are global, and restores them on every way out,
    // including a failed assertion. The members take their values when the object is created, so
    // it has to stand before the assignments below.
    struct Zurueck {
        QString vorher = ProgExportOrdner, basisVorher = ProgBasisOrdnerINST;
        ~Zurueck()
        {
            ProgExportOrdner = vorher;
            ProgBasisOrdnerINST = basisVorher;
        }
    } zurueck;
    // The folder names end with a slash, because further parts such as "Temp/" are simply
    // appended.
    ProgExportOrdner = Datei("Export") + u'/';
    ProgBasisOrdnerINST = Datei("Basis") + u'/';
    ASSERT_TRUE(QDir().mkpath(ProgBasisOrdnerINST));
    const QString erstes = Datei("Erstes.zds");
    const QString zweites = Datei("Zweites.zds");
    const QString drittes = Datei("Drittes.zds");
    {
        qktest::MandantTestDb a;
        auto k1 = Stelle("K1", 0);
        auto k2 = Stelle("K2", 0);
        TExTableMgr m;
        m.fSubSignature = QStringLiteral("FIBU");
        m.AddTable(TBaseKostenstelle::StaticClass());
        m.Start(QString());
        EXPECT_EQ(m.fDBPath, ProgExportOrdner + QStringLiteral("Temp/"));
        m.WriteRoot(k1.get(), nullptr);
        m.Zip(erstes);
        // Clear removes the working folder, so K1 exists only in the first archive from here on.
        // Unzip brings it back, and the next Start extends that state: the second package holds K1
        // and K2, though K2 alone was written after it.
        m.Clear();
        EXPECT_FALSE(QFileInfo::exists(ProgExportOrdner + QStringLiteral("Temp")));
        m.Unzip(erstes);
        m.Start(QString());
        m.WriteRoot(k2.get(), nullptr);
        m.Zip(zweites);
        // A relative name without extension: a ".zds" in the program base folder, its two data
        // files without folders.
        m.Zip(QStringLiteral("Relativ"));
        const QString aus = Datei("Relativ");
        UnzipFile(ProgBasisOrdnerINST + QStringLiteral("Relativ.zds"), aus, false);
        EXPECT_EQ(QDir(aus).entryList(QDir::Files).size(), 2);
        EXPECT_TRUE(QDir(aus).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
    }
    {
        qktest::MandantTestDb b;
        TImTableMgr m;
        m.fSubSignature = QStringLiteral("FIBU");
        m.Start(zweites, true);
        // Packs a package that was opened for reading. Neither record is read into this client;
        // the third archive must have the content of the second, which the last client checks by
        // importing it.
        m.Zip(drittes);
        m.Stop();
    }
    qktest::MandantTestDb c;
    TImTableMgr m;
    m.fSubSignature = QStringLiteral("FIBU");
    m.Start(drittes, true);
    m.ReadAllRoots();
    m.Stop();
    EXPECT_TRUE(m.fGeschrieben) << m.fMeldungen.join(u'\n').toStdString();
    EXPECT_TRUE(Code<TBaseKostenstelle>("K1"));
    EXPECT_TRUE(Code<TBaseKostenstelle>("K2"));
}

// Two purpose-text options that name each other as the shorter one: the selective package holds
// each once, and its import writes each once with both references set, the circle ending where
// it meets the record under import.
TEST_F(ExchangePaket, RecordsThatReferToEachOtherInACircleAreEachImportedOnceWithTheirReferences)
{
    const QString ordner = Datei("kreis") + u'/';
    const QString paket = Datei("Kreis.zds");
    const auto option = [](int32_t code, const char* bez) {
        return qktest::MandantTestDb::Insert<TBaseVZOptionen>([&](TBaseVZOptionen& r) {
            r.fCode = code;
            r.SBezeichnung(QString::fromLatin1(bez));
        });
    };
    const auto lies = [](int32_t code) { return ByKeyCode<TBaseVZOptionen>(code); };
    {
        qktest::MandantTestDb a;
        auto o1 = option(1, "Lang");
        auto o2 = option(2, "Kurz");
        // Each option needs the other's ID, so both are stored first and then updated.
        o1->fKuerzereOption_ID = o2->fID;
        o1->GetPB()->Update();
        o2->fKuerzereOption_ID = o1->fID;
        o2->GetPB()->Update();
        TExTableMgr m;
        m.fSubSignature = QStringLiteral("FIBU");
        m.AddTable(TBaseVZOptionen::StaticClass());
        m.Start(ordner);
        // Writing the first option brings the second as its dependant, and that one refers back to
        // the first. The 2 entries counted below show that the way round the circle ends there.
        m.WriteRoot(o1.get(), nullptr);
        m.Zip(paket);
        EXPECT_EQ(m.fNonRecoverableErrorCount, 0) << m.fMeldungen.join(u'\n').toStdString();
        EXPECT_EQ(Datensatzeintraege(ordner), 2);
    }
    qktest::MandantTestDb b;
    // Occupies an ID, so both references have to be translated; it also makes the expected number
    // of options three.
    option(7, "Schon da");
    EXPECT_EQ(WurzelnEinlesen(paket)->fNonRecoverableErrorCount, 0);
    EXPECT_EQ(Anzahl<TBaseVZOptionen>(), 3);
    auto o1 = lies(1);
    auto o2 = lies(2);
    ASSERT_TRUE(o1 && o2);
    EXPECT_EQ(o1->fKuerzereOption_ID, o2->fID);
    EXPECT_EQ(o2->fKuerzereOption_ID, o1->fID);
}

// How an existing cost centre's allocation cost type meets the package's: exchanged, the package
// wins; recessive on the importing side, an existing reference wins and only an empty one takes
// the package's; left out of the package, the existing reference stays and a new record gets none.
TEST_F(ExchangePaket, ARecessiveReferenceKeepsAnExistingOneAndOneLeftOutOfThePackageIsNeverTaken)
{
    const auto umlageRelation = [](TExImSupportInfo* s, bool rezessiv) {
        // The table's relations are limited to those in which it holds the foreign key itself, and
        // among them the one with the allocation field is marked, as recessive or as excluded.
        for (TRelate* r : s->fTable->fRelations)
            if (r->fDTable == s->fTable && r->fDIndex->GetSegment(0)->fField->fName == QLatin1String("UmlageKoart_ID"))
                rezessiv ? s->AddRecessiveRel(r->fId) : s->AddExcludedRel(r->fId);
    };
    const QString paket = Datei("Umlage.zdk"), ohne = Datei("OhneUmlage.zdk");
    {
        qktest::MandantTestDb a;
        auto a1 = Art("A1", "Material");
        auto a2 = Art("A2", "Löhne");
        Stelle("K1", a1->fID);
        Stelle("K2", a2->fID);
        Stelle("K3", a1->fID);
        Exportiere(paket, {TBaseKostenart::StaticClass(), TBaseKostenstelle::StaticClass()});
        // Registered after the first export, so the first package contains the relation and the
        // second does not.
        umlageRelation(AddExImSupportInfo(TBaseKostenstelle::StaticClass()->GetTable()), false);
        Exportiere(ohne, {TBaseKostenart::StaticClass(), TBaseKostenstelle::StaticClass()});
    }
    const struct {
        const char* was;
        const QString& datei;
        bool rezessiv;
        const char *k1, *k2, *k3;  // the allocation cost types' codes after the import
    } faelle[] = {
        {"exchanged", paket, false, "A1", "A2", "A1"},
        {"recessive", paket, true, "A3", "A2", "A1"},
        {"left out", ohne, false, "A3", "", ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        // Also removes the exclusion used for the second export, so that "left out" is an effect
        // of the package and not of a setting on this side.
        ClearExImSupportInfos();
        qktest::MandantTestDb b;
        Art("X9", "Andere Nummern");
        auto a3 = Art("A3", "Hier");
        Stelle("K1", a3->fID);
        Stelle("K2", 0);
        if (f.rezessiv)
            umlageRelation(AddExImSupportInfo(TBaseKostenstelle::StaticClass()->GetTable()), true);
        auto m = Importiere(f.datei);
        EXPECT_TRUE(m->fGeschrieben) << m->fMeldungen.join(u'\n').toStdString();
        // Translates the stored ID back to a code, since IDs differ between clients. A missing
        // cost centre gives "?", so it cannot be mistaken for one without a reference, which gives
        // an empty text.
        const auto umlage = [](const char* stelle) {
            auto k = Code<TBaseKostenstelle>(stelle);
            if (!k)
                return QStringLiteral("?");
            TBaseKostenart a;
            a.GetPB()->SetStatusFilter({4});
            a.SetKeyID(k->fUmlageKoart_ID);
            a.GetPB()->Curr();
            return k->fUmlageKoart_ID != 0 && a.GetPB()->status() == 0 ? a.LCode().trimmed() : QString();
        };
        EXPECT_EQ(umlage("K1"), QString::fromLatin1(f.k1));
        EXPECT_EQ(umlage("K2"), QString::fromLatin1(f.k2));
        EXPECT_EQ(umlage("K3"), QString::fromLatin1(f.k3));
    }
}

// The exporting side's schema names a field otherwise: its bytes are passed over and the fields
// after it are read right; a new record keeps its default for the field, an existing one its value.
TEST_F(ExchangePaket, AFieldTheCurrentSchemaNamesOtherwiseIsPassedOverAndKeepsTheRecordsValue)
{
    const QString paket = Datei("Umbenannt.zdk");
    {
        qktest::MandantTestDb a;
        for (const auto& [code, bez, kurz] : {std::tuple {"A1", "Material neu", "kurz neu"}, std::tuple {"A2", "Löhne", "kurz zwei"}})
            qktest::MandantTestDb::Insert<TBaseKostenart>([&](TBaseKostenart& r) {
                r.SCode(QString::fromLatin1(code));
                r.SBezeichnung(QString::fromUtf8(bez));
                r.SKurzbezeichnung(QString::fromLatin1(kurz));
            });
        Exportiere(paket, {TBaseKostenart::StaticClass()});
    }
    // The search respects case, so the field "Bezeichnung" is not touched; its values below show
    // that reading finds its place again around the unknown field.
    Umschreiben(paket, "Kurzbezeichnung", "Kurzbezeichnxng");
    if (HasFatalFailure())
        return;

    qktest::MandantTestDb b;
    qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& r) {
        r.SCode(QStringLiteral("A1"));
        r.SBezeichnung(QStringLiteral("Material alt"));
        r.SKurzbezeichnung(QStringLiteral("kurz alt"));
    });
    auto m = Importiere(paket);
    EXPECT_TRUE(m->fGeschrieben) << m->fMeldungen.join(u'\n').toStdString();
    auto a1 = Code<TBaseKostenart>("A1");
    auto a2 = Code<TBaseKostenart>("A2");
    ASSERT_TRUE(a1 && a2);
    EXPECT_EQ(a1->LBezeichnung(), QStringLiteral("Material neu"));
    // The package's "kurz neu" is dropped. The existing record keeps its text, and the new A2
    // below has none although the package carried "kurz zwei".
    EXPECT_EQ(a1->LKurzbezeichnung().trimmed(), QStringLiteral("kurz alt"));
    EXPECT_EQ(a2->LBezeichnung(), QStringLiteral("Löhne"));
    EXPECT_EQ(a2->LKurzbezeichnung().trimmed(), QString());
}

// The client user table has no look-up index: its key is the system user's ID, which both
// clients share. A user the other client has already is that user (updated, not a second one
// that the engine refuses), a new one is added, and records naming them find them by that key.
TEST_F(ExchangePaket, RecordsOfATableWithoutLookUpIndexAreFoundByTheirOwnKeyAndNotInsertedTwice)
{
    const QString paket = Datei("Benutzer.zdk");
    {
        qktest::MandantTestDb a;
        // The colour is 100 plus the ID, so 105 and 106 tell after the import which user a value
        // came from.
        for (int32_t id : {5, 6})
            qktest::MandantTestDb::Insert<TBaseMBenutzer>([&](TBaseMBenutzer& r) {
                r.fSBenutzer_ID = id;
                r.fStatusBarFarbe = 100 + id;
            });
        // The addresses refer to a nation and a language, and neither table is exported. The
        // importing client therefore gets its own records with the same codes before the import.
        const int32_t nat = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) { n.SCode(QStringLiteral("A")); })->fID;
        const int32_t spr = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& n) { n.SSprache(QStringLiteral("D")); })->fID;
        for (auto [nr, benutzer] : {std::pair {"12", 5}, std::pair {"13", 6}})
            qktest::MandantTestDb::Insert<TBaseAdresse>([&](TBaseAdresse& r) {
                r.SNummer(QString::fromLatin1(nr));
                r.SMatchcode(QStringLiteral("M") + QString::fromLatin1(nr));
                r.SFirmenname_1(QStringLiteral("Firma ") + QString::fromLatin1(nr));
                r.fBenutzer_ID = benutzer;
                r.fNation_ID = nat;
                r.fSprache_ID = spr;
            });
        Exportiere(paket, {TBaseMBenutzer::StaticClass(), TBaseAdresse::StaticClass()});
    }
    qktest::MandantTestDb b;
    // User 5 exists with colour 1, user 6 does not. The same package thus tests the update and the
    // insert.
    qktest::MandantTestDb::Insert<TBaseMBenutzer>([](TBaseMBenutzer& r) {
        r.fSBenutzer_ID = 5;
        r.fStatusBarFarbe = 1;
    });
    qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) { n.SCode(QStringLiteral("A")); });
    qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& n) { n.SSprache(QStringLiteral("D")); });
    auto m = Importiere(paket);
    EXPECT_TRUE(m->fGeschrieben) << m->fMeldungen.join(u'\n').toStdString();
    EXPECT_EQ(m->fNonRecoverableErrorCount, 0);
    std::map<int32_t, int32_t> farben;
    {
        TBaseMBenutzer r;
        r.GetPB()->SetStatusFilter({9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            farben[r.fSBenutzer_ID] = r.fStatusBarFarbe;
    }
    EXPECT_EQ(farben, (std::map<int32_t, int32_t> {{5, 105}, {6, 106}})) << "user 5 updated, user 6 added";
    std::map<QString, int32_t> adressen;
    TBaseAdresse a;
    a.GetPB()->SetStatusFilter({9});
    for (a.GetPB()->First(); a.GetPB()->status() == 0; a.GetPB()->Next())
        adressen[a.LNummer().trimmed()] = a.fBenutzer_ID;
    // The addresses keep 5 and 6, because this key is the same number in both clients and is not
    // replaced by another ID.
    EXPECT_EQ(adressen, (std::map<QString, int32_t> {{QStringLiteral("12"), 5}, {QStringLiteral("13"), 6}}));

    // Read again: nothing is added.
    EXPECT_TRUE(Importiere(paket)->fGeschrieben);
    TBaseMBenutzer r;
    // After the second import there are still two users: both were found by their key and updated.
    EXPECT_EQ(r.GetPB()->GetRecCount(), 2);
}
