// Saved value filters in a real client database (by user and name, replaced, removed, applied
// to records) and the building of a filter from field conditions; the line-by-line text writer.

#include "app/services/TextWriter.h"
#include "app/services/ValFilter.h"

#include "tests/MandantTestDb.h"

#include "datamodel/services/FilterProfiles.h"

#include <QtCore/QFile>
#include <QtCore/QLocale>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test gets its own fixture object and so its own db member, and inserts the addresses it
// needs itself.
class ValFilterDbTest : public ::testing::Test {
protected:
    // Bounds are display texts, read as the program's users write them.
    void SetUp() override
    {
        // Set before a filter is built, because makeValFilterX already reads a bound such as
        // 31.12.2020 as a date.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
        InitializeFilterProfiles();
    }
    void TearDown() override
    {
        // One test has already called this itself to take the store away, so a second call must do
        // no harm.
        FinalizeFilterProfiles();
        QLocale::setDefault(QLocale::c());
    }

    static std::unique_ptr<TBaseAdresse> vfAdresse(const QString& nummer, const QString& firma, TDateTime anlage)
    {
        return qktest::MandantTestDb::Insert<TBaseAdresse>([&](TBaseAdresse& r) {
            r.SNummer(nummer);
            r.SFirmenname_1(firma);
            r.SAnlagedatum(anlage);
        });
    }

    qktest::MandantTestDb db;
};

TEST_F(ValFilterDbTest, ASavedFilterBelongsToItsUserAndNameAndTestsRecords)
{
    // Both conditions must hold. Meier GmbH meets both, Meier KG misses the date range by one day,
    // and Huber lies on its first day but fails on the name.
    auto meier2020 = vfAdresse(QStringLiteral("1"), QStringLiteral("Meier GmbH"), TDateTime::EncodeDate(2020, 5, 1));
    auto meier2019 = vfAdresse(QStringLiteral("2"), QStringLiteral("Meier KG"), TDateTime::EncodeDate(2019, 12, 31));
    auto huber2020 = vfAdresse(QStringLiteral("3"), QStringLiteral("Huber"), TDateTime::EncodeDate(2020, 1, 1));

    // A name that was never saved gives a null pointer and no exception.
    EXPECT_EQ(GetValFilterFromDB(7, QStringLiteral("Adressen")), nullptr);
    EXPECT_FALSE(ValFilterVorhanden(7, QStringLiteral("Adressen")));

    // Without wildcards the bounds form a text range: "Meier GmbH" and "Meier KG" both sort
    // between "Meier" and "Meier ZZ".
    auto f = makeValFilterX(TBaseAdresse::StaticClass(),
                            {{QStringLiteral("Firmenname_1"), QStringLiteral("Meier"), QStringLiteral("Meier ZZ")},
                             {QStringLiteral("Anlagedatum"), QStringLiteral("01.01.2020"), QStringLiteral("31.12.2020")}});
    SaveValFilterToDB(7, QStringLiteral("Adressen"), f.get());

    EXPECT_TRUE(ValFilterVorhanden(7, QStringLiteral("Adressen")));
    // User and name together form the key: user 8 does not see the filter of user 7, and user 7
    // finds nothing under another name.
    EXPECT_FALSE(ValFilterVorhanden(8, QStringLiteral("Adressen")));
    EXPECT_EQ(GetValFilterFromDB(8, QStringLiteral("Adressen")), nullptr);
    EXPECT_EQ(GetValFilterFromDB(7, QStringLiteral("Andere")), nullptr);

    const TFilterSpez spez {QStringLiteral("Adressen"), QStringLiteral("Adresse"), TBaseAdresse::StaticClass()};
    auto geladen = GetValFilterFromDB(7, spez);
    // Fatal, because the pointer is used in the lines below.
    ASSERT_NE(geladen, nullptr);
    EXPECT_EQ(geladen->Count(), 2);
    EXPECT_TRUE(geladen->Filter(meier2020.get()));
    EXPECT_FALSE(geladen->Filter(meier2019.get()));
    EXPECT_FALSE(geladen->Filter(huber2020.get()));
}

TEST_F(ValFilterDbTest, SavingAgainReplacesAndAnEmptyFilterOrDeletingRemoves)
{
    auto meier = vfAdresse(QStringLiteral("1"), QStringLiteral("Meier"), TDateTime::EncodeDate(2020, 5, 1));
    auto huber = vfAdresse(QStringLiteral("2"), QStringLiteral("Huber"), TDateTime::EncodeDate(2020, 5, 1));
    const QString name = QStringLiteral("Journalsuche-Konto-Filter");

    auto erster = makeValFilterX(TBaseAdresse::StaticClass(), {{QStringLiteral("Firmenname_1"), QStringLiteral("M"), QStringLiteral("MZ")}});
    SaveValFilterToDB(3, name, erster.get());
    auto zweiter = makeValFilterX(TBaseAdresse::StaticClass(), {{QStringLiteral("Firmenname_1"), QStringLiteral("H"), QStringLiteral("HZ")}});
    SaveValFilterToDB(3, name, zweiter.get());

    auto geladen = GetValFilterFromDB(3, name, TBaseAdresse::StaticClass());
    ASSERT_NE(geladen, nullptr);
    // One condition and not two: the second save has replaced the first and was not added to it.
    // Meier, whom the first filter let through, is now kept out.
    EXPECT_EQ(geladen->Count(), 1);
    EXPECT_FALSE(geladen->Filter(meier.get()));
    EXPECT_TRUE(geladen->Filter(huber.get()));

    ValFilterLoeschen(3, name);
    EXPECT_FALSE(ValFilterVorhanden(3, name));
    EXPECT_EQ(GetValFilterFromDB(3, name), nullptr);
    // Deleting a name that is already gone is no error.
    EXPECT_NO_THROW(ValFilterLoeschen(3, name));

    // Stored again first, so that the empty filter below has an entry to remove.
    SaveValFilterToDB(3, name, erster.get());
    ASSERT_TRUE(ValFilterVorhanden(3, name));
    // No condition is ever added, and saving such a filter removes the entry instead of storing an
    // empty one.
    TValueFilter leer;
    SaveValFilterToDB(3, name, &leer);
    EXPECT_FALSE(ValFilterVorhanden(3, name));
}

TEST_F(ValFilterDbTest, TextBoundsWithWildcardsArePatternsAlsoWhenSavedAndLoaded)
{
    std::vector<std::unique_ptr<TBaseAdresse>> adressen;
    // "M" shows that * may also stand for no character, and "Mal*?" carries both wildcards in the
    // record itself.
    const QStringList firmen {QStringLiteral("Meier"), QStringLiteral("Müller"), QStringLiteral("Huber"), QStringLiteral("Nagel"),
                              QStringLiteral("M"), QStringLiteral("Mal*?")};
    for (int i = 0; i < firmen.size(); ++i)
        adressen.push_back(vfAdresse(QString::number(i + 1), firmen[i], TDateTime::EncodeDate(2020, 1, 1)));
    // As an upper bound, M* reaches past every name that begins with M: from "A" to "M*", Müller
    // is still in and Nagel is out. M?ier needs exactly one character after the M, so Müller does
    // not match.
    const struct {
        const char* von;
        const char* bis;
        const char* treffer;
    } faelle[] = {
        // every name that begins with M; a record's own * and ? are plain characters
        {"M*", "M*", "Meier,Müller,M,Mal*?"},
        {"*", "*", "Meier,Müller,Huber,Nagel,M,Mal*?"}, // the journal search's standard filter: everything
        {"A", "M*", "Meier,Müller,Huber,M,Mal*?"},      // up to the last name beginning with M
        {"M?ier", "M?ier", "Meier"},          // one character free
        {"Meier", "Meier", "Meier"},          // no pattern: that name only
    };
    for (const auto& fall : faelle) {
        // The std::string in the middle makes this a joining of texts; two char pointers cannot be
        // added.
        SCOPED_TRACE(fall.von + std::string(" .. ") + fall.bis);
        auto f = makeValFilterX(TBaseAdresse::StaticClass(), {{QStringLiteral("Firmenname_1"), QString::fromUtf8(fall.von),
                                                                QString::fromUtf8(fall.bis)}});
        SaveValFilterToDB(4, QStringLiteral("Muster"), f.get());
        auto geladen = GetValFilterFromDB(4, QStringLiteral("Muster"), TBaseAdresse::StaticClass());
        ASSERT_NE(geladen, nullptr);
        // The built and the loaded filter must agree, so a pattern that lost its meaning on the
        // way through the database would show here. Hits are collected in the order of the
        // records, which is the order of the expected lists.
        for (TValueFilter* filter : {f.get(), geladen.get()}) {
            QStringList gefunden;
            for (const auto& a : adressen)
                if (filter->Filter(a.get()))
                    gefunden << a->LFirmenname_1();
            EXPECT_EQ(gefunden.join(QLatin1Char(',')), QString::fromUtf8(fall.treffer)) << (filter == f.get() ? "built" : "loaded");
        }
    }
}

TEST_F(ValFilterDbTest, WithoutAClientStoreNothingIsLoadedAndSavingFails)
{
    // Takes the store away while the test database is still there. Reading then answers as if
    // nothing had been saved, whereas saving throws, so a filter that was not stored cannot go
    // unnoticed.
    FinalizeFilterProfiles();
    auto f = makeValFilterX(TBaseAdresse::StaticClass(), {{QStringLiteral("Firmenname_1"), QStringLiteral("A"), QStringLiteral("Z")}});
    EXPECT_EQ(GetValFilterFromDB(1, QStringLiteral("X")), nullptr);
    EXPECT_FALSE(ValFilterVorhanden(1, QStringLiteral("X")));
    EXPECT_THROW(SaveValFilterToDB(1, QStringLiteral("X"), f.get()), EValFilterFehler);
    EXPECT_THROW(SaveValFilterToDB(1, QStringLiteral(" "), f.get()), EValFilterFehler);
}

// Runs without the fixture: building a filter takes the record class and the locale, but no saved
// profiles. The locale is therefore set and put back here.
TEST(ValFilterBau, ConditionsThatCannotBeBuiltAreRefusedWithTheirField)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria));
    // One bad bound is enough, be it the lower or the upper one, and "eins" is no number for
    // Exportzaehler.
    const struct {
        const char* feld;
        const char* von;
        const char* bis;
    } faelle[] = {
        {"Gibtsnicht", "1", "2"},
        {"Anlagedatum", "32.13.2020", "31.12.2020"},
        {"Anlagedatum", "01.01.2020", "kein Datum"},
        {"Exportzaehler", "eins", "9"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.feld);
        // Caught by hand instead of with EXPECT_THROW, because the message must also name the
        // field. ADD_FAILURE is reached only if nothing was thrown, and the loop then goes on with
        // the next case.
        try {
            makeValFilterX(TBaseAdresse::StaticClass(), {{QString::fromLatin1(f.feld), QString::fromLatin1(f.von), QString::fromLatin1(f.bis)}});
            ADD_FAILURE() << "accepted";
        } catch (const EValFilterFehler& e) {
            EXPECT_TRUE(e.Message().contains(QString::fromLatin1(f.feld))) << e.Message().toStdString();
        }
    }
    // With true as the last argument an unknown field is skipped, which leaves one of the two
    // conditions. A known field with an unreadable bound is still refused, as the next check
    // shows.
    auto ohneUnbekannte = makeValFilterX(TBaseAdresse::StaticClass(),
                                         {{QStringLiteral("Gibtsnicht"), QStringLiteral("1"), QStringLiteral("2")},
                                          {QStringLiteral("Exportzaehler"), QStringLiteral("1"), QStringLiteral("2")}},
                                         true);
    EXPECT_EQ(ohneUnbekannte->Count(), 1);
    EXPECT_THROW(makeValFilterX(TBaseAdresse::StaticClass(), {{QStringLiteral("Anlagedatum"), QStringLiteral("x"), QStringLiteral("y")}}, true),
                 EValFilterFehler);
    // A missing class is refused even without conditions, whereas a class with no conditions gives
    // a valid, empty filter.
    EXPECT_THROW(makeValFilterX(nullptr, {}), EValFilterFehler);
    auto leer = makeValFilterX(TBaseAdresse::StaticClass(), {});
    EXPECT_TRUE(leer->GetIsEmpty());
    QLocale::setDefault(QLocale::c());
}

QByteArray twInhalt(const QString& pfad)
{
    QFile f(pfad);
    // Opened without text mode, so that \r\n arrives as written. The marker tells a missing file
    // from an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
}

TEST(TextWriterTest, NewFilesReplaceAppendedLinesFollowInTheEncoding)
{
    QTemporaryDir dir;
    const QString pfad = dir.filePath(QStringLiteral("log.txt"));
    {
        // True starts the file anew and false appends to it. The writer lives in a block of its
        // own, so it is destroyed before the file is read.
        TTextWriter w(pfad, true);
        w.WriteLine(QStringLiteral("Größe"));
        // Write adds no line end, so "a;" and "b" share one line.
        w.Write(QStringLiteral("a;"));
        w.WriteLine(QStringLiteral("b"));
    }
    // Without a given encoding, ö and ß take one byte each. The literal is split before the "e",
    // which would otherwise be read as a further hex digit of \xdf.
    EXPECT_EQ(twInhalt(pfad), QByteArray("Gr\xf6\xdf" "e\r\na;b\r\n"));
    {
        TTextWriter w(pfad, false);
        w.WriteLine(QStringLiteral("dazu"));
        // The file is read while the writer is still open, so the line must have reached it
        // through Flush alone.
        w.Flush();
        EXPECT_EQ(twInhalt(pfad), QByteArray("Gr\xf6\xdf" "e\r\na;b\r\ndazu\r\n"));
    }
    {
        TTextWriter w(pfad, true);
        w.WriteLine(QStringLiteral("neu"));
    }
    EXPECT_EQ(twInhalt(pfad), QByteArray("neu\r\n"));

    const QString utf8 = dir.filePath(QStringLiteral("utf8.txt"));
    {
        TTextWriter w(utf8, true, TTextEncoding::UTF8());
        w.WriteLine(QStringLiteral("ä"));
    }
    {
        // Appending must not write the byte order mark again: EF BB BF stands once at the start,
        // then C3 A4 for ä and, after the line end, E2 82 AC for €.
        TTextWriter w(utf8, false, TTextEncoding::UTF8());
        w.WriteLine(QStringLiteral("€"));
    }
    EXPECT_EQ(twInhalt(utf8), QByteArray("\xef\xbb\xbf\xc3\xa4\r\n\xe2\x82\xac\r\n"));
}

TEST(TextWriterTest, AFileThatCannotBeOpenedIsAnError)
{
    QTemporaryDir dir;
    // The missing folder is not created. The second case names a folder instead of a file, so both
    // the replacing and the appending mode are seen to fail in the constructor.
    EXPECT_THROW(TTextWriter(dir.filePath(QStringLiteral("fehlt/log.txt")), true), EFCreateError);
    EXPECT_THROW(TTextWriter(dir.path(), false), EFCreateError);
}

} // namespace
