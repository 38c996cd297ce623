// Format sets held in memory with their options: numbering of new sets, saving the whole set,
// and the format exchange file, written and read back, over a stored set and inside another file.

#include "datamodel/records/tests/MandantFixture.h"

#include "datamodel/posting/RecordExEAFormatierung.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <map>
#include <limits>
#include <vector>

namespace {

// One option as a test wants it, handed to optionDazu. The default of fuer names three parts, so a
// test sets it only for a narrower choice, such as {effSumme}, or {} for an empty set.
struct EAFmtOpt {
    int32_t level;
    TEAFormatOptionType typ;
    QString bedingung;
    QString wert;
    QString resultGuid;
    TEAFormatFuerSet fuer {effUeberschrift, effSumme, effDaten};
};

class RecordExEAFormatierungTest : public MandantFixture {
protected:
    // The load test registers a lambda that refers to a counter on its own stack. Clearing the
    // callback here, which also happens after a failed ASSERT, keeps a Load in a later test from
    // calling into a frame that is gone.
    void TearDown() override { RegisterSyncEAFormat(nullptr); }

    // Adds the option to the set in memory only. The caller decides whether it is saved to the
    // table, written to a file or both.
    static void optionDazu(TEAFormatierungEx& f, const EAFmtOpt& o)
    {
        TEAFormatOptionEx* x = f.FormatOption().Add();
        x->New();
        x->Rec()->fFuerLevel = o.level;
        // The count already includes the option just added, so the options of a fresh set are
        // numbered 1, 2, 3 in the order they are added, whatever their level.
        x->Rec()->fSortierung = f.FormatOption().GetCountAlive();
        x->Rec()->fOption = o.typ;
        x->Rec()->SFormatFuer(o.fuer);
        x->Rec()->SBedingung(o.bedingung);
        x->Rec()->SWert(o.wert);
        x->Rec()->SResultGUID(o.resultGuid);
    }

    // A stored column set with three options.
    static int32_t gespeichertesSet()
    {
        TEAFormatierungEx f;
        f.New(eafSpalte);
        f.Rec()->SMatchcode(QStringLiteral("Spalten"));
        f.Rec()->SBezeichnung(QStringLiteral("Spalten für Übersicht"));
        optionDazu(f, {1, eaftFont_Name, QString(), QStringLiteral("Arial"), QString()});
        optionDazu(f, {1, eaftFont_Bold, QStringLiteral("Wert > 0"), QStringLiteral("Y"), QString(), {effSumme}});
        // Added last, yet first after a load: the key runs by level and then by sort number, so
        // the three options come back as (-1, 3), (1, 1), (1, 2). Tests that use Items(1) for the
        // font name rely on this order.
        optionDazu(f, {-1, eaftAusrichtung, QString(), QStringLiteral("R"), QStringLiteral("{ABC}")});
        f.Save();
        return f.Rec()->fID;
    }

    // The stored options of a set: ID to option line content (level, type, value).
    static std::map<int32_t, QString> gespeicherteOptionen(int32_t setID)
    {
        std::map<int32_t, QString> m;
        TEAFormatOption o;
        o.GetPB()->SetStatusFilter({4, 9});
        // Starts at the smallest possible level and sort number, because levels can be negative. A
        // start at level 0 would miss the option of level -1.
        o.SetKeyEAFormatierungIDFuerLevelSortierungID(setID, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::min(), 0);
        // The key runs on into the next set, so the walk has to compare the set ID itself as well
        // as stop on a nonzero status.
        for (o.GetPB()->Get(9); o.GetPB()->status() == 0 && o.fEAFormatierung_ID == setID; o.GetPB()->Next())
            m[o.fID] = QString::number(o.fFuerLevel) + QLatin1Char('/') + QString::number(o.fOption) + QLatin1Char('/')
                + o.LWert();
        return m;
    }

    // Counts options across the whole table, whatever set they belong to. Together with
    // gespeicherteOptionen it shows rows that a save added or left behind under another set ID.
    static int32_t alleOptionen()
    {
        TEAFormatOption o;
        o.GetPB()->SetStatusFilter({4, 9});
        o.SetKeyID(0);
        int32_t n = 0;
        for (o.GetPB()->Get(9); o.GetPB()->status() == 0; o.GetPB()->Next())
            ++n;
        return n;
    }

    static QStringList zeilen(TEAFormatierungEx& f)
    {
        QStringList l;
        f.SaveToFile(l, false);
        return l;
    }

    QString datei(const QString& name) const { return tmp.filePath(name); }

    // A failed ASSERT in a helper returns from the helper only, and the calling test carries on
    // without the file. The helper must return void for ASSERT to compile. The file is closed when
    // d goes out of scope.
    static void schreibeDatei(const QString& pfad, const QByteArray& bytes)
    {
        QFile d(pfad);
        ASSERT_TRUE(d.open(QIODevice::WriteOnly));
        d.write(bytes);
    }

    // Deleted with its contents when the fixture is destroyed. Each test gets a fixture of its
    // own, so file names need to differ only within one test.
    QTemporaryDir tmp;
};

TEST_F(RecordExEAFormatierungTest, NewSetsAreNumberedWithinTheirGroup)
{
    // A new set gets the highest code of its group plus one: column codes 3 and 7 give 8, and the
    // row set with 20 does not count. An empty group starts at 1. For eafKeine there is no
    // counting; the code is 99999 even when a 4 is stored.
    const struct {
        TEAFormatgruppe gruppe;
        std::vector<std::pair<TEAFormatgruppe, int32_t>> vorhanden;
        int32_t code;
    } faelle[] = {
        {eafSpalte, {}, 1},
        {eafSpalte, {{eafSpalte, 3}, {eafSpalte, 7}, {eafReihe, 20}}, 8},
        // Codes above 90000 are outside the numbering.
        {eafSpalte, {{eafSpalte, 5}, {eafSpalte, 90001}, {eafSpalte, 99999}}, 6},
        {eafReihe, {{eafSpalte, 12}}, 1},
        {eafKeine, {{eafKeine, 4}}, 99999},
    };
    for (const auto& f : faelle) {
        TEAFormatierung alt;
        alt.GetPB()->SetStatusFilter({4, 9});
        // Empties the table so that sets of the previous case do not affect the numbering. The
        // position is set anew from ID 0 after each Remove, since the current row is gone, and the
        // loop ends once nothing is found.
        for (alt.SetKeyID(0), alt.GetPB()->Get(9); alt.GetPB()->status() == 0; alt.SetKeyID(0), alt.GetPB()->Get(9))
            alt.GetPB()->Remove();
        // The names g and c are structured bindings, which a lambda cannot capture by default in
        // C++17. The captures g = g and c = c therefore make named copies.
        for (const auto& [g, c] : f.vorhanden)
            qktest::MandantTestDb::Insert<TEAFormatierung>([&, g = g, c = c](TEAFormatierung& r) {
                r.SFormatGruppe_Nr(g);
                r.fCode = c;
            });
        TEAFormatierungEx x;
        x.New(f.gruppe);
        EXPECT_EQ(int32_t(x.Rec()->fCode), f.code) << int(f.gruppe) << " with " << f.vorhanden.size() << " sets";
        EXPECT_TRUE(x.Rec()->LGUID().startsWith(QLatin1Char('{')));
    }
}

TEST_F(RecordExEAFormatierungTest, SaveWritesTheSetAndItsOptionsAndLoadReadsThemInKeyOrder)
{
    const int32_t id = gespeichertesSet();
    TEAFormatierungEx f;
    int synchronisiert = 0;
    // The callback checks the number of options itself, which proves that they are already loaded
    // when it runs and not filled in afterwards.
    RegisterSyncEAFormat([&](TEAFormatierungEx& s) {
        ++synchronisiert;
        EXPECT_EQ(s.FormatOption().Count(), 3);
    });
    f.Load(id);
    EXPECT_EQ(synchronisiert, 1);
    ASSERT_EQ(f.FormatOption().Count(), 3);
    EXPECT_EQ(int32_t(f.FormatOption().Items(0)->Rec()->fFuerLevel), -1);
    EXPECT_EQ(int32_t(f.FormatOption().Items(1)->Rec()->fOption), int32_t(eaftFont_Name));
    EXPECT_TRUE(f.FormatOption().Items(2)->Rec()->LFormatFuer() == TEAFormatFuerSet {effSumme});
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(int32_t(f.FormatOption().Items(i)->Rec()->fEAFormatierung_ID), id);

    // A removed option goes with the next save; the others stay.
    f.FormatOption().Items(1)->Delete();
    f.Save();
    EXPECT_EQ(gespeicherteOptionen(id).size(), 2u);
    // The removed option must leave the list in memory too, not just the table.
    EXPECT_EQ(f.FormatOption().Count(), 2);
}

TEST_F(RecordExEAFormatierungTest, FileWrittenAndReadBackIsUnchanged)
{
    TEAFormatierungEx f;
    f.New(eafReihe);
    f.Rec()->SMatchcode(QStringLiteral("ZEILEN"));
    f.Rec()->SBezeichnung(QStringLiteral("Größe und Farbe"));
    // The texts of these options contain the characters that separate fields and lines in the
    // file: CR LF, tab, and a lone LF and CR. They survive the round trip only if they are escaped
    // on writing and restored on reading. Levels 95 and -4 and the empty set of parts are covered
    // as well.
    optionDazu(f, {2, eaftFont_Color, QStringLiteral("Zeile1\r\nZeile2\tmit Tab"), QStringLiteral("$00FF00"), QString()});
    optionDazu(f, {95, eaftZusatztext, QString(), QStringLiteral("Summe:\tgesamt"), QStringLiteral("{R-1}"), {effDaten}});
    optionDazu(f, {-4, eaftSeitenumbruch, QStringLiteral("nur\nLF und nur\rCR"), QStringLiteral("Y"), QString(), {}});
    f.Save();
    const QString pfad = datei(QStringLiteral("format.txt"));
    f.SaveToFile(pfad);

    QFile d(pfad);
    ASSERT_TRUE(d.open(QIODevice::ReadOnly));
    // Read as raw bytes, so that the encoding itself is tested: ö is F6 and ß is DF. The expected
    // literal below is split after \xdf because a hex escape takes in all hex digits that follow,
    // and the e of "und" after "Größe" starts with one.
    const QByteArray bytes = d.readAll();
    d.close();
    // Windows-1252, lines ending in CR LF, four lines (header and three options).
    EXPECT_TRUE(bytes.contains("Gr\xf6\xdf" "e und Farbe"));
    // Equal counts of CR LF and LF mean that no bare LF is in the file, so the one in the
    // condition of the third option was escaped.
    EXPECT_EQ(bytes.count("\r\n"), 4);
    EXPECT_EQ(bytes.count('\n'), 4);
    EXPECT_TRUE(bytes.contains("Zeile1@@CRLF@@Zeile2@@TAB@@mit Tab"));

    TEAFormatierungEx g;
    g.New(eafReihe);
    g.LoadFromFile(pfad);
    EXPECT_EQ(g.Rec()->LBezeichnung(), f.Rec()->LBezeichnung());
    EXPECT_EQ(g.Rec()->LMatchcode(), f.Rec()->LMatchcode());
    ASSERT_EQ(g.FormatOption().GetCountAlive(), 3);
    // Compared by position, so the options must also come back in the order in which they were
    // written.
    for (int i = 0; i < 3; ++i) {
        TEAFormatOption* a = f.FormatOption().GetItemAlive(i)->Rec();
        TEAFormatOption* b = g.FormatOption().GetItemAlive(i)->Rec();
        EXPECT_EQ(b->LBedingung(), a->LBedingung()) << i;
        EXPECT_EQ(b->LWert(), a->LWert()) << i;
        EXPECT_EQ(b->LResultGUID(), a->LResultGUID()) << i;
        EXPECT_EQ(int32_t(b->fFuerLevel), int32_t(a->fFuerLevel)) << i;
        EXPECT_EQ(int32_t(b->fOption), int32_t(a->fOption)) << i;
        EXPECT_TRUE(b->LFormatFuer() == a->LFormatFuer()) << i;
        EXPECT_TRUE(b->LFormatFuer2() == a->LFormatFuer2()) << i;
    }
    // The set read back writes the same option lines again (the header keeps its own GUID).
    EXPECT_EQ(zeilen(g).mid(1), zeilen(f).mid(1));
}

TEST_F(RecordExEAFormatierungTest, ReadingOverAStoredSetKeepsTheOptionIDs)
{
    const int32_t id = gespeichertesSet();
    // Keyed by option ID, so equality after the save means that the same rows are still there.
    // Options deleted and inserted again with equal content would have new IDs and fail.
    const auto vorher = gespeicherteOptionen(id);
    const int32_t anzahlVorher = alleOptionen();
    const QString pfad = datei(QStringLiteral("gleich.txt"));
    {
        TEAFormatierungEx f;
        f.Load(id);
        f.SaveToFile(pfad);
    }
    TEAFormatierungEx f;
    f.Load(id);
    f.LoadFromFile(pfad);
    f.Save();
    EXPECT_EQ(gespeicherteOptionen(id), vorher);
    EXPECT_EQ(alleOptionen(), anzahlVorher);
}

TEST_F(RecordExEAFormatierungTest, ReadingAChangedValueRevivesTheOptionOfTheSameLevelAndType)
{
    const int32_t id = gespeichertesSet();
    auto vorher = gespeicherteOptionen(id);
    const QString pfad = datei(QStringLiteral("geaendert.txt"));
    {
        TEAFormatierungEx f;
        f.Load(id);
        // Changes the font name in memory only. This object is never saved, so the table still
        // holds Arial when the second one loads the set, and Courier arrives through the file
        // alone.
        f.FormatOption().Items(1)->Rec()->SWert(QStringLiteral("Courier"));
        f.SaveToFile(pfad);
    }
    TEAFormatierungEx f;
    f.Load(id);
    f.LoadFromFile(pfad);
    f.Save();
    // The expected result is the old map with one value exchanged under its old ID. The option
    // must therefore be changed in place, and the other two must stay untouched.
    for (auto& [optionID, inhalt] : vorher)
        if (inhalt == QStringLiteral("1/%1/Arial").arg(int(eaftFont_Name)))
            inhalt = QStringLiteral("1/%1/Courier").arg(int(eaftFont_Name));
    EXPECT_EQ(gespeicherteOptionen(id), vorher);
}

TEST_F(RecordExEAFormatierungTest, DamagedFileIsRefusedAndLeavesTheSetAsItWas)
{
    const int32_t id = gespeichertesSet();
    // The header differs from the stored column set in group and names. A reader that applied it
    // before finding the damage further down would be caught by the checks after the catch.
    const QByteArray kopf = "{G}\tR\t5\tNEU\tNeu\t1\r\n";
    // A complete option line with eleven fields. In the first two cases it precedes the bad line,
    // so the reading fails when one option has already been accepted.
    const QByteArray gut = "1\t1\t3\tY\tY\tY\tY\tY\t\t12\t\r\n";
    const struct {
        const char* name;
        QByteArray inhalt;
    } faelle[] = {
        {"short option line", kopf + gut + "1\t2\t3\tY\tY\r\n"},
        {"level no number", kopf + gut + "x\t2\t3\tY\tY\tY\tY\tY\t\t12\t\r\n"},
        {"type no number", kopf + "1\t1\t3.5\tY\tY\tY\tY\tY\t\t12\t\r\n"},
        {"short header", QByteArray("{G}\tR\t5\tNEU\r\n") + gut},
    };
    for (const auto& f : faelle) {
        const QString pfad = datei(QString::fromLatin1(f.name));
        schreibeDatei(pfad, f.inhalt);
        TEAFormatierungEx x;
        x.Load(id);
        const QStringList vorher = zeilen(x);
        const int anzahl = x.FormatOption().Count();
        try {
            x.LoadFromFile(pfad);
            // A non-fatal failure, so the checks below and the remaining cases still run. An
            // exception of another type is not caught here and ends the whole test.
            ADD_FAILURE() << f.name << ": read without error";
        } catch (const EEAFormatDatei& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Formatdatei: "))) << f.name;
        }
        EXPECT_EQ(zeilen(x), vorher) << f.name;
        EXPECT_EQ(x.FormatOption().Count(), anzahl) << f.name;
        EXPECT_EQ(x.Rec()->LFormatGruppe_Nr(), eafSpalte) << f.name;
    }
}

TEST_F(RecordExEAFormatierungTest, HeaderLineSetsGroupAndNamesOnly)
{
    // The highest column code is 4, which makes 5 the next one in the first case.
    qktest::MandantTestDb::Insert<TEAFormatierung>([](TEAFormatierung& r) {
        r.SFormatGruppe_Nr(eafSpalte);
        r.fCode = 4;
    });
    // The code in the line is never taken over. A new code is given only when a set with 99999
    // joins a numbered group. The row set with code 2 keeps it on becoming a column set, although
    // the line says 17, and the set that moves to eafKeine keeps its 9.
    const struct {
        TEAFormatgruppe gruppe;
        int32_t code;
        QString zeile;
        TEAFormatgruppe neueGruppe;
        int32_t neuerCode;
    } faelle[] = {
        // A set outside the numbering that becomes a column set gets the next column code.
        {eafKeine, 99999, QStringLiteral("{X}\tS\t99999\tM\tB\t3"), eafSpalte, 5},
        {eafReihe, 2, QStringLiteral("{X}\tS\t17\tM\tB\t3"), eafSpalte, 2},
        // An unknown letter leaves the group.
        {eafReihe, 2, QStringLiteral("{X}\tQ\t17\tM\tB\t3"), eafReihe, 2},
        {eafSpalte, 9, QStringLiteral("{X}\tK\t1\tM\tB\t3"), eafKeine, 9},
    };
    for (const auto& f : faelle) {
        TEAFormatierungEx x;
        x.New(f.gruppe);
        // Replaces the code that New has just assigned, so that each case starts from a known one.
        x.Rec()->fCode = f.code;
        const QString guid = x.Rec()->LGUID();
        x.SetAsString(f.zeile);
        EXPECT_EQ(x.Rec()->LFormatGruppe_Nr(), f.neueGruppe) << f.zeile.toStdString();
        EXPECT_EQ(int32_t(x.Rec()->fCode), f.neuerCode) << f.zeile.toStdString();
        EXPECT_EQ(x.Rec()->LMatchcode(), QStringLiteral("M"));
        EXPECT_EQ(x.Rec()->LBezeichnung(), QStringLiteral("B"));
        EXPECT_EQ(x.Rec()->LGUID(), guid);
    }
}

TEST_F(RecordExEAFormatierungTest, SetInsideAnotherFileEndsAtItsEndMark)
{
    TEAFormatierungEx f;
    f.New(eafSpalte);
    optionDazu(f, {1, eaftFont_Size, QString(), QStringLiteral("10"), QString()});
    optionDazu(f, {2, eaftFont_Size, QString(), QStringLiteral("12"), QString()});
    QStringList lines = {QStringLiteral("Vorher")};
    f.SaveToFile(lines, true);
    lines << QStringLiteral("Nachher");
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[1], QStringLiteral("@Start-CustomFormat"));
    EXPECT_EQ(lines[5], QStringLiteral("@End-CustomFormat"));
    // The fields begin with level, sort number and type; the second option has level 2 and sort
    // number 2.
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("2\t2\t%1\t").arg(int(eaftFont_Size))));

    // Leaves out Vorher and the start mark. The reader is handed over standing on the header, so
    // whoever reads the enclosing file must have consumed the start mark.
    TEAFormatLeser leser(lines.mid(2));
    TEAFormatierungEx g;
    g.New(eafSpalte);
    g.LoadFromFile(leser);
    EXPECT_EQ(g.FormatOption().GetCountAlive(), 2);
    QString naechste;
    // LoadFromFile stops before the end mark without consuming it. The enclosing reader still gets
    // the mark as its next line and can go on to Nachher from there.
    ASSERT_TRUE(leser.ReadLine(naechste));
    EXPECT_EQ(naechste, QStringLiteral("@End-CustomFormat"));
}

TEST_F(RecordExEAFormatierungTest, PreparedCopyIsASetOfItsOwn)
{
    TEAFormatierungEx f;
    f.New(eafSpalte);
    const QString guid = f.Rec()->LGUID();
    f.Rec()->SBase_GUID(QStringLiteral("{VORLAGE}"));
    f.Rec()->fBase_Version = 3;
    f.Rec()->SBase_Info(QStringLiteral("Vorlage"));
    // The base fields were filled above so that their clearing can be seen. The copy gets a new
    // GUID and loses its link to the template: GUID, version and info.
    f.PrepareModel();
    EXPECT_NE(f.Rec()->LGUID(), guid);
    EXPECT_TRUE(f.Rec()->LBase_GUID().isEmpty());
    EXPECT_EQ(int32_t(f.Rec()->fBase_Version), 0);
    EXPECT_TRUE(f.Rec()->LBase_Info().isEmpty());
}

} // namespace
