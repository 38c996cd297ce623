// User-defined export definitions in their stored stream and in ZEX files: a text definition
// with its data sources' general filters travels into another definition, files of versions
// 0001 and 0003 read, and damaged or hostile files are refused before anything is stored.

#include "app/accountingreports/ExportDefinitionZEX.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/exchange/engine/ExImTableMgr.h"
#include "datamodel/layouts/DMandantBase.h"

#include "datamodel/records/DMandantKlExport.h"

#include "base/records/FilterMgr.h"
#include "base/schema/MkExport.h"
#include "base/utils/ProfileScope.h"

#include <QtCore/QBuffer>
#include <QtCore/QtEndian>

namespace {

// Writes the number as four bytes with the lowest first, whatever the host's byte order: int32(26)
// gives 1A 00 00 00. Expected files can therefore be compared byte for byte.
QByteArray int32(int32_t v)
{
    char b[4];
    qToLittleEndian(v, b);
    return QByteArray(b, 4);
}
// A length in bytes, then the characters without a closing zero: text("Kunden") is 06 00 00 00 and
// six bytes. The size counts bytes, so the literals passed here stay plain ASCII.
QByteArray text(const char* t) { return int32(int32_t(qstrlen(t))) + QByteArray(t); }

} // namespace

// The helpers pass record ids around, not objects. Each read, import and export starts from a
// freshly read record, so the tests compare what was stored and not what an object still holds in
// memory.
class ExportDefinitionZEX : public BuchenD {
protected:
    // Inserts a definition and returns its record id, which the other helpers expect; the code is
    // a separate number. The file name follows from the code: 26 gives export\26.txt.
    static int32_t definition(int32_t code, const char* name, TExportArt art)
    {
        return qktest::MandantTestDb::Insert<TExport>([&](TExport& e) {
                   e.fCode = code;
                   e.SBezeichnung(QString::fromLatin1(name));
                   e.SDateiname(QStringLiteral("export\\%1.txt").arg(code));
                   e.SArt_Nr(art);
               })
            ->fID;
    }
    // Reads the record into a new object. The status is checked with EXPECT because an ASSERT
    // needs a function returning void; after a failed read the caller still gets the object and
    // the test goes on as failed.
    static std::unique_ptr<TExport> lies(int32_t id)
    {
        auto e = std::make_unique<TExport>();
        e->GetPB()->SetStatusFilter({4});
        e->SetKeyID(id);
        e->GetPB()->Curr();
        EXPECT_EQ(e->GetPB()->status(), 0);
        return e;
    }
    // The general filter data of a definition's data source; empty when there is none.
    static QByteArray filterDaten(int32_t id, int pipeline)
    {
        // The origin string built from id and pipeline picks the profile. The other arguments must
        // match those used for saving in the tests, or a different profile would be looked up.
        std::unique_ptr<TFilterMgr> p = CreateFilterProfile(psCurrent, 2, 0, FExportD::PipelineHerkunft(id, pipeline), QString());
        // No profile, an empty one and one without a stream all come back as empty data, so a
        // caller cannot tell these cases apart.
        if (!p || p->empty() || !p->stream())
            return {};
        // readAll starts at the current position, so the stream is rewound first.
        p->stream()->seek(0);
        return p->stream()->readAll();
    }
    // Loads a file into an existing definition. The header comes first because it sets the kind by
    // which the body's reader is chosen: a target created as compact becomes a text definition
    // when the file says so.
    static void importiere(int32_t id, const QByteArray& datei)
    {
        // QBuffer works on a QByteArray it may change, so the constant input is copied.
        QByteArray d = datei;
        QBuffer b(&d);
        b.open(QIODevice::ReadOnly);
        std::unique_ptr<TExport> e = lies(id);
        gebucht([&] {
            ZEX::LoadHeader(*e, b);
            if (e->LArt_Nr() == eaText)
                ZEX::LoadBody(*e, b);
            else if (e->LArt_Nr() == eaKompakt)
                ZEX::LoadBodyComp(*e, b);
            // Reached only when header and body were read without an exception. A refused file
            // leaves the function before this line, which is why the stored record keeps its old
            // values.
            e->GetPB()->Update();
        });
    }
    // Reads the definition anew and writes it through the buffer straight into d, so the bytes
    // returned reflect the stored state.
    static QByteArray exportiere(int32_t id)
    {
        QByteArray d;
        QBuffer b(&d);
        b.open(QIODevice::WriteOnly);
        std::unique_ptr<TExport> e = lies(id);
        ZEX::SaveAnyExportToStream(b, *e);
        return d;
    }
};

// A full round trip: store a definition and a filter, export, delete the source, import into a
// definition with another id, code, name and kind, and export again. The last comparison would
// show a field lost on either way.
TEST_F(ExportDefinitionZEX, ATextDefinitionTravelsWithItsGeneralFiltersAsVersion0002)
{
    const int32_t quelle = definition(26, "Kunden", eaText);
    {
        TExportMgr mgr;
        mgr.seperator = u',';
        mgr.colNames = true;
        mgr.paramNames = QStringList {QStringLiteral("Stichtag")};
        mgr.paramValues = QStringList {QStringLiteral("31.12.2024")};
        TExportField* f = mgr.fields.Add();
        f->name = QStringLiteral("Nummer");
        f->expr = QStringLiteral("Liste.Ktonr");
        f->len = 12;
        // The constructor enters the new source into the manager it is given; nothing else adds
        // it. The order of construction gives the pipeline numbers 1 and 2, because number 0 is
        // the system pipeline.
        auto* liste = new TObjectListExport(&mgr);
        liste->instanceName = QStringLiteral("Liste");
        auto* zweite = new TObjectListExport(&mgr);
        zweite->instanceName = QStringLiteral("Zweite");
        std::unique_ptr<TExport> e = lies(quelle);
        gebucht([&] { FExportD::SpeichereExportMgr(mgr, *e); });
    }
    // The first data source has a general filter, the second none.
    {
        std::unique_ptr<TFilterMgr> p = CreateFilterProfile(psCurrent, 2, 0, FExportD::PipelineHerkunft(quelle, 1), QString());
        ASSERT_NE(p, nullptr) << "the program's start installs the profile store";
        p->CreateStream();
        p->stream()->write("FILTERDATEN");
        // The profile has to be marked as filled besides having data, since filterDaten treats an
        // empty profile as no filter.
        p->SetEmpty(false);
        p->SetActive(true);
        gebucht([&] { p->Save(); });
    }
    // Proves that the filter was stored before the export runs, so a later mismatch points to the
    // file and not to this preparation.
    ASSERT_EQ(filterDaten(quelle, 1), QByteArray("FILTERDATEN"));

    const QByteArray datei = exportiere(quelle);
    ASSERT_TRUE(datei.startsWith("ZEX version 0002"));
    // The header up to the kind byte is 48 bytes: 16 for the signature, 4 for the code, 4 + 6 for
    // the name, 4 + 13 for the file name and 1 for the kind, where 0 stands for a text definition.
    const QByteArray kopf = QByteArray("ZEX version 0002") + int32(26) + text("Kunden") + text("export\\26.txt") + QByteArray(1, '\0');
    EXPECT_TRUE(datei.startsWith(kopf));
    // Two data sources: the filter of the first, size 0 for the second, then the stream.
    EXPECT_EQ(datei.mid(kopf.size(), 4 + 4 + 11 + 4), int32(2) + int32(11) + QByteArray("FILTERDATEN") + int32(0));
    // 23 is the length of the filter block compared above: 4 for the count, 4 + 11 for the first
    // filter and 4 for the second one's size.
    EXPECT_TRUE(datei.mid(kopf.size() + 23).startsWith("Exportversion 0001"));

    // The source goes, with its filters; the file brings them into another definition under
    // that one's own id.
    {
        std::unique_ptr<TExport> weg = lies(quelle);
        gebucht([&] { weg->GetPB()->Remove(); });
    }
    // Removing the record took its filter along. What turns up under the target's id later must
    // therefore have come from the file.
    EXPECT_TRUE(filterDaten(quelle, 1).isEmpty());
    // Code, name and kind all differ from the file's, so each of them has to be overwritten for
    // the checks below to hold.
    const int32_t ziel = definition(99, "alt", eaKompakt);
    importiere(ziel, datei);
    std::unique_ptr<TExport> e = lies(ziel);
    EXPECT_EQ(e->fCode, 26);
    EXPECT_EQ(e->LBezeichnung().trimmed(), QStringLiteral("Kunden"));
    EXPECT_EQ(e->LDateiname().trimmed(), QStringLiteral("export\\26.txt"));
    EXPECT_EQ(e->LArt_Nr(), eaText);
    std::unique_ptr<TExportMgr> m = FExportD::LadeExportMgr(*e);
    EXPECT_EQ(m->seperator, u',');
    EXPECT_TRUE(m->colNames);
    EXPECT_EQ(m->paramValues, QStringList {QStringLiteral("31.12.2024")});
    // Stops here when the count is wrong, because the next lines access the first field by index.
    ASSERT_EQ(m->fields.Count(), 1);
    EXPECT_EQ(m->fields.Items(0)->expr, QStringLiteral("Liste.Ktonr"));
    EXPECT_EQ(m->fields.Items(0)->len, 12);
    EXPECT_EQ(m->GetPipelineCount(), 3) << "the system pipeline and the two data sources";
    EXPECT_EQ(filterDaten(ziel, 1), QByteArray("FILTERDATEN"));
    EXPECT_TRUE(filterDaten(ziel, 2).isEmpty());
    // Written again it is the same file under the same code.
    EXPECT_EQ(exportiere(ziel), datei);
}

TEST_F(ExportDefinitionZEX, FilesOfVersion0001And0003ReadByTheirLayout)
{
    // Version 0001 has no kind byte: a text definition whose body follows the file name.
    const int32_t a = definition(1, "a", eaKompakt);
    // The target was created as compact and the file names no kind, so the text kind found
    // afterwards comes from the version alone.
    importiere(a, QByteArray("ZEX version 0001") + int32(7) + text("Alt") + text("alt.txt") + int32(0));
    std::unique_ptr<TExport> e = lies(a);
    EXPECT_EQ(e->LArt_Nr(), eaText);
    EXPECT_EQ(e->fCode, 7);
    // The one pipeline left is the system pipeline, number 0.
    EXPECT_EQ(FExportD::LadeExportMgr(*e)->GetPipelineCount(), 1) << "an empty definition";
    EXPECT_TRUE(FExportD::LadeDefinitionsstrom(*e).isEmpty());

    // Version 0003 of a compact definition: the stream to the end of the file.
    QByteArray komponente;
    {
        // The component bytes come from the program's own writer, so the test does not fix their
        // inner layout.
        TExCompMgr m;
        m.AddTable(TBaseMengeneinheit::StaticClass());
        QBuffer puffer(&komponente);
        puffer.open(QIODevice::WriteOnly);
        m.WriteComponent(puffer);
    }
    // A stored stream is the 18 characters of the signature, the component's size in four bytes
    // and the component itself.
    const QByteArray strom = QByteArray("Exportversion 0001") + int32(int32_t(komponente.size())) + komponente;
    const int32_t b = definition(2, "b", eaText);
    importiere(b, QByteArray("ZEX version 0003") + int32(8) + text("Kompakt") + text("k.zdk") + QByteArray(1, '\1') + strom);
    e = lies(b);
    EXPECT_EQ(e->LArt_Nr(), eaKompakt);
    // The stream is stored byte for byte, with signature and size, and not rebuilt from the
    // manager that was read.
    EXPECT_EQ(FExportD::LadeDefinitionsstrom(*e), strom);
    EXPECT_TRUE(exportiere(b).startsWith("ZEX version 0002")) << "the writer always writes version 0002";
    EXPECT_TRUE(exportiere(b).endsWith(strom));
    // A compact body that is no exchange manager of ours is refused; the stored one stays.
    const QByteArray fremd = QByteArray("Exportversion 0001") + int32(5) + QByteArray("12345");
    EXPECT_THROW(importiere(b, QByteArray("ZEX version 0002") + int32(8) + text("Kompakt") + text("k.zdk") + QByteArray(1, '\1') + fremd), Exception);
    EXPECT_EQ(FExportD::LadeDefinitionsstrom(*lies(b)), strom);
    EXPECT_EQ(FExportD::LadeExCompMgr(*lies(b))->fDescrs.size(), 1u);
}

TEST_F(ExportDefinitionZEX, DamagedOrHostileFilesAreRefusedBeforeAnythingIsStored)
{
    // A valid start for the cases after the signature. Its code 5 differs from the stored 3, so a
    // header saved too early would show in the checks after the import.
    const QByteArray ok = QByteArray("ZEX version 0002") + int32(5);
    // Each file breaks one rule and keeps the others, so the message identifies the check. The
    // name of length 400 has its 400 bytes present and can fail only on the field's size, while
    // the filter of length 50 is followed by two bytes.
    struct Fall {
        const char* name;
        QByteArray datei;
        const char* meldung;
    } const faelle[] = {
        {"signature", QByteArray("ZEX version 0004") + int32(1), "Die Signatur 'ZEX version 0004' der Exportdatei ist ungültig."},
        {"file name longer than the file", ok + text("n") + int32(200) + "kurz", "reicht über das Ende"},
        {"negative name length", ok + int32(-4), "hat die Länge -4"},
        {"name longer than its field", ok + int32(400) + QByteArray(400, 'x'), "hat die Länge 400"},
        {"kind", ok + text("n") + text("d") + QByteArray(1, '\7'), "die Art 7"},
        {"filter count", ok + text("n") + text("d") + QByteArray(1, '\0') + int32(100000), "Filter passen nicht"},
        {"filter longer than the file", ok + text("n") + text("d") + QByteArray(1, '\0') + int32(1) + int32(50) + "xy",
         "reicht über das Ende"},
        {"stream signature", ok + text("n") + text("d") + QByteArray(1, '\0') + int32(0) + "Irgendwas anderes....",
         "beginnt nicht mit"},
        {"stream length", ok + text("n") + text("d") + QByteArray(1, '\0') + int32(0) + "Exportversion 0001" + int32(9999) + "ab",
         "kürzer als angegeben"},
    };
    const int32_t id = definition(3, "bleibt", eaText);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Caught by hand because the message is checked too. An exception of an unrelated type is
        // not caught here and fails the test.
        try {
            importiere(id, f.datei);
            ADD_FAILURE() << "read";
        } catch (const EZEXDatei& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(f.meldung))) << e.Message().toStdString();
        }
        // The same record serves for all cases and is read again after each, so a change is
        // reported under the case that caused it.
        std::unique_ptr<TExport> e = lies(id);
        EXPECT_EQ(e->fCode, 3);
        EXPECT_EQ(e->LBezeichnung().trimmed(), QStringLiteral("bleibt"));
    }
    // A component stream may only name the export manager's own classes.
    const QByteArray fremd = QByteArray("TPF0\x0bTFremdKlasse\x00\x00\x00", 20);
    try {
        importiere(id, ok + text("n") + text("d") + QByteArray(1, '\0') + int32(0) + "Exportversion 0001" + int32(int32_t(fremd.size())) + fremd);
        ADD_FAILURE() << "a foreign class was read";
    } catch (const Exception&) {
    }
    EXPECT_EQ(lies(id)->fCode, 3);
    // A file that ends before its signature aborts without a message.
    EXPECT_THROW(importiere(id, QByteArray()), EZEXAbbruch);
}

// Id and pipeline take eight hex digits each: 26 is 1a, 255 is ff and 16 is 10. The fixed width
// keeps the pairs apart; without padding, 1 with 17 and 17 with 1 would both read 111.
TEST(ExportDefinitionHerkunft, TheOriginNamesDefinitionAndPipelineInLowerCaseHex)
{
    EXPECT_EQ(FExportD::PipelineHerkunft(26, 1), QStringLiteral("0000001a00000001"));
    EXPECT_EQ(FExportD::PipelineHerkunft(255, 16), QStringLiteral("000000ff00000010"));
}

TEST_F(ExportDefinitionZEX, AUsersOwnFiltersWinInTheirRunsAndTheResetKeepsTheGeneralOnes)
{
    const int32_t id = definition(40, "Filter", eaText);
    std::unique_ptr<TExport> d = lies(id);
    // A new manager with two sources and no filters, so an expression found after loading can only
    // come from the store. The sources are pipelines 1 and 2.
    const auto neu = [] {
        auto m = std::make_unique<TExportMgr>();
        new TObjectListExport(m.get());
        new TObjectListExport(m.get());
        return m;
    };
    const auto setze = [](TExportMgr& m, int i, const char* ausdruck) {
        m.GetPipeline(i)->GetValueFilter()->Clear();
        m.GetPipeline(i)->GetValueFilter()->Expression = QString::fromLatin1(ausdruck);
    };
    const auto ausdruck = [](TExportMgr& m, int i) { return m.GetPipeline(i)->GetValueFilter()->Expression; };
    // The general filter of the first source, a user's own of both.
    std::unique_ptr<TExportMgr> m = neu();
    setze(*m, 1, "Ktonr > '1000'");
    // User 0 stands for the general filters. The second source has no expression yet, so only the
    // first gets a general one; the same manager is then changed and saved again for user 7.
    FExportD::SpeicherePipelineFilter(*m, *d, 0);
    setze(*m, 1, "Ktonr > '2000'");
    setze(*m, 2, "Betrag > 5");
    FExportD::SpeicherePipelineFilter(*m, *d, 7);

    // User 7 gets both of his own filters. User 8 has none and falls back to the general one for
    // the first source, while the second stays empty because user 7's filter must not show up in
    // another user's run.
    struct Fall {
        int32_t benutzer;
        const char* erster;
        const char* zweiter;
    } const faelle[] = {{0, "Ktonr > '1000'", ""}, {7, "Ktonr > '2000'", "Betrag > 5"}, {8, "Ktonr > '1000'", ""}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.benutzer);
        std::unique_ptr<TExportMgr> r = neu();
        FExportD::LadePipelineFilter(*r, *d, f.benutzer);
        EXPECT_EQ(ausdruck(*r, 1), QString::fromLatin1(f.erster));
        EXPECT_EQ(ausdruck(*r, 2), QString::fromLatin1(f.zweiter));
    }
    // The reset of every user's filters leaves the general ones.
    FExportD::LoeschePipelineFilter(*d, -1);
    std::unique_ptr<TExportMgr> r = neu();
    FExportD::LadePipelineFilter(*r, *d, 7);
    EXPECT_EQ(ausdruck(*r, 1), QStringLiteral("Ktonr > '1000'"));
    EXPECT_TRUE(ausdruck(*r, 2).isEmpty());
    FExportD::LoeschePipelineFilter(*d, 0);
    std::unique_ptr<TExportMgr> leer = neu();
    FExportD::LadePipelineFilter(*leer, *d, 0);
    EXPECT_TRUE(ausdruck(*leer, 1).isEmpty());
}

// The exchange managers of compact and database definitions come back from their stored streams:
// tables in their order, the build check and the database manager's folder; a stream of the
// other manager's class, and a table this program does not know, are not taken.
TEST_F(ExportDefinitionZEX, TheExchangeManagersComeBackFromTheirStoredStreams)
{
    const int32_t k = definition(41, "kompakt", eaKompakt);
    const int32_t t = definition(42, "tabellen", eaDB);
    gebucht([&] {
        TExCompMgr m;
        m.AddTable(TBaseKostenart::StaticClass());
        m.AddTable(TBaseMengeneinheit::StaticClass());
        m.fEqualBuild = true;
        FExportD::SpeichereExCompMgr(m, *lies(k));
        TExTableMgr d;
        d.AddTable(TBaseMengeneinheit::StaticClass());
        d.fDBName = QStringLiteral("Weitergabe");
        d.fDBPath = QStringLiteral("/tmp/weitergabe/");
        FExportD::SpeichereExTableMgr(d, *lies(t));
    });
    std::unique_ptr<TExCompMgr> m = FExportD::LadeExCompMgr(*lies(k));
    ASSERT_EQ(m->fDescrs.size(), 2u);
    EXPECT_EQ(m->fDescrs[0]->RecClassName(), QStringLiteral("TBaseKostenart"));
    EXPECT_EQ(m->fDescrs[1]->RecClassName(), QStringLiteral("TBaseMengeneinheit"));
    // Reading looks the table up again from the stored class name, so the line refers to the same
    // table as the class itself.
    EXPECT_EQ(m->fDescrs[1]->fTable, TBaseMengeneinheit::StaticClass()->GetTable());
    EXPECT_TRUE(m->fEqualBuild);
    std::unique_ptr<TExTableMgr> d = FExportD::LadeExTableMgr(*lies(t));
    ASSERT_EQ(d->fDescrs.size(), 1u);
    EXPECT_EQ(d->fDBName, QStringLiteral("Weitergabe"));
    EXPECT_EQ(d->fDBPath, QStringLiteral("/tmp/weitergabe/"));
    EXPECT_FALSE(d->fEqualBuild);
    // Both definitions hold well-formed streams; the class named in them decides. Each loader is
    // given the other's stream, so neither manager can pass for the other.
    EXPECT_THROW(FExportD::LadeExTableMgr(*lies(k)), EReadError);
    EXPECT_THROW(FExportD::LadeExCompMgr(*lies(t)), EReadError);
    // An empty stream: the manager as constructed.
    EXPECT_TRUE(FExportD::LadeExCompMgr(*lies(definition(43, "leer", eaKompakt)))->fDescrs.empty());

    // A class of a database that is not open, or not of the dictionary, leaves its line without a table.
    QByteArray komponente;
    {
        // This is the bare component without signature and size, the form that ReadComponent takes
        // directly.
        QBuffer b(&komponente);
        b.open(QIODevice::WriteOnly);
        TExCompMgr fremd;
        fremd.AddTable(TBaseMengeneinheit::StaticClass());
        fremd.WriteComponent(b);
    }
    // Each replacement is as long as the text it replaces, 18 and 7 characters, so lengths
    // recorded in the stream still fit and only the lookup of the table can fail.
    for (const auto& [alt, neu] : {std::pair {QByteArray("TBaseMengeneinheit"), QByteArray("TBaseUnbekannt000x")},
                                   std::pair {QByteArray("Mandant"), QByteArray("Fremdes")}}) {
        QByteArray geaendert = komponente;
        geaendert.replace(alt, neu);
        QBuffer b(&geaendert);
        b.open(QIODevice::ReadOnly);
        TExCompMgr n;
        n.ReadComponent(b);
        // The line itself is kept although its table is unknown. Code that walks the lines
        // therefore has to expect a null table.
        ASSERT_EQ(n.fDescrs.size(), 1u) << neu.constData();
        EXPECT_EQ(n.fDescrs[0]->fTable, nullptr) << neu.constData();
    }
}
