// The archive browser's parts without a window: the hand-over message's comma text, the settings
// file with its sections and defaults, the log line, and the A4 width of the first start.

#include "app/belvu/BelvuConfig.h"
#include "app/belvu/BelvuLog.h"
#include "app/belvu/BelvuMsg.h"
#include "app/belvu/FBelegArchivBrowser.h"

#include "base/utils/IniFiles.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimeZone>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each case is checked in both directions. A field is put in quotes when it holds a blank, a
// comma, a quote or a tab, and quotes inside are doubled. An empty field is written as nothing
// between its commas, so the trailing comma in the fourth case carries the last field.
TEST(BelvuMsg, CommaTextQuotesBlanksCommasAndQuotesAndReadsBack)
{
    struct Fall {
        QStringList felder;
        QString text;
    };
    const Fall faelle[] = {
        {{"http://h/a?b=1", "1", "0", "0"}, "http://h/a?b=1,1,0,0"},
        {{"http://h/a b", "0", "1", "2"}, "\"http://h/a b\",0,1,2"},
        {{"x,y", "1"}, "\"x,y\",1"},
        {{"sag \"hallo\"", ""}, "\"sag \"\"hallo\"\"\","},
        {{"", "1"}, ",1"},
        {{"tab\there"}, "\"tab\there\""},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(KommaText(f.felder), f.text) << f.text.toStdString();
        EXPECT_EQ(KommaTextLesen(f.text), f.felder) << f.text.toStdString();
    }
}

// Texts that KommaText would not write itself. Blanks separate fields like commas do, but blanks
// around a comma add no empty fields: "  a ,  b  " gives two. A comma at the end opens one more,
// empty field, an unclosed quote takes the rest of the text, and an empty text has no fields at
// all.
TEST(BelvuMsg, ReadingSplitsAtBlanksOutsideQuotesAndKeepsEmptyFields)
{
    const struct {
        QString text;
        QStringList felder;
    } faelle[] = {
        {"a b,c", {"a", "b", "c"}},
        {"  a ,  b  ", {"a", "b"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"\"a b\" c", {"a b", "c"}},
        {"\"offen", {"offen"}},
        {"", {}},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(KommaTextLesen(f.text), f.felder) << f.text.toStdString();
}

TEST(BelvuMsg, TheFourFieldsRoundTripAndStatusQueryIsOnlyOne)
{
    TBelvuMsg m;
    // The address holds a blank, a comma and quotes, so it must be quoted as a whole; unquoted it
    // would fall apart into several fields and shift the numbers behind it.
    m.URL = QStringLiteral("http://127.0.0.1:8080/perl/avclient?ArchivID=A B,\"C\"");
    m.BringToFront = false;
    m.CheckIsLoading = true;
    m.NewMaximized = 7;
    EXPECT_EQ(m.AsString(), QStringLiteral("\"http://127.0.0.1:8080/perl/avclient?ArchivID=A B,\"\"C\"\"\",0,1,7"));
    TBelvuMsg r;
    r.SetAsString(m.AsString());
    EXPECT_EQ(r.URL, m.URL);
    EXPECT_FALSE(r.BringToFront);
    EXPECT_TRUE(r.CheckIsLoading);
    // Bring to front is any non-zero number, the status query exactly 1; the fourth is not read.
    TBelvuMsg z;
    z.SetAsString(QStringLiteral("u,5,2,9"));
    EXPECT_TRUE(z.BringToFront);
    EXPECT_FALSE(z.CheckIsLoading);
    EXPECT_EQ(z.NewMaximized, 0);
    // A text of fewer than three fields is no message (the window answers it with nothing).
    TBelvuMsg kurz;
    EXPECT_THROW(kurz.SetAsString(QStringLiteral("u")), Exception);
    // Three fields, but the second is not a number; that is refused as well and not read as 0.
    EXPECT_THROW(kurz.SetAsString(QStringLiteral("u,x,0")), Exception);
}

class BelvuKonfig : public ::testing::Test {
protected:
    QString ini() const { return tmp.filePath(QStringLiteral("veltara/Belvu.ini")); }
    // Writes the complete file, so whatever an earlier call or the configuration put there is
    // gone.
    void schreiben(const QByteArray& text)
    {
        QDir().mkpath(tmp.filePath(QStringLiteral("veltara")));
        QFile f(ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QTemporaryDir tmp;
};

TEST_F(BelvuKonfig, SectionNamesAndDefaultsWithoutAFile)
{
    EXPECT_EQ(TBelvuConfiguration::GeneralSection(), QStringLiteral("WebBrowser_Generic_generell"));
    EXPECT_EQ(TBelvuConfiguration::UserSection(QStringLiteral("anna")), QStringLiteral("WebBrowser_Generic_anna"));
    // An empty user name is replaced by an underscore, which gives two in a row and keeps the
    // section apart from the others.
    EXPECT_EQ(TBelvuConfiguration::UserSection(QString()), QStringLiteral("WebBrowser_Generic__"));
    TBelvuConfiguration c(ini(), QStringLiteral("anna"));
    EXPECT_TRUE(c.ErstStart());
    EXPECT_FALSE(c.Logging());
    EXPECT_FALSE(c.ShowWaitAlways());
    EXPECT_TRUE(c.KeyHook());
    EXPECT_FALSE(c.Maximized());
    EXPECT_FALSE(c.DymoToScreen());
    EXPECT_EQ(c.DymoPrinter(), QString());
    const QRect r = c.Rechteck();
    EXPECT_EQ(r.left(), 0);
    EXPECT_EQ(r.top(), 0);
    // The edges are checked as left plus width and top plus height, the way the file stores them;
    // QRect::right() would give 559 here.
    EXPECT_EQ(r.left() + r.width(), 560);
    EXPECT_EQ(r.top() + r.height(), 460);
    // Reading made no file.
    EXPECT_FALSE(QFile::exists(ini()));
}

TEST_F(BelvuKonfig, TheUserSectionOverridesTheGeneralOneAndOnlyJMeansYes)
{
    // The user's Logging=0 wins over the general 1, while ShowWaitAlways, missing in the user's
    // section, comes from the general one. "ja" and a small "j" both count as no, so KeyHook turns
    // false although its default is true. Right and Bottom are edges: 710 - 10 gives the width
    // 700, 820 - 20 the height 800.
    schreiben("[WebBrowser_Generic_generell]\nLogging=1\nShowWaitAlways=1\n"
              "[WebBrowser_Generic_anna]\nLogging=0\nKeyHook=ja\nMaximized=J\nDymoToScreen=j\nLeft=10\nTop=20\nRight=710\nBottom=820\n");
    TBelvuConfiguration anna(ini(), QStringLiteral("anna"));
    EXPECT_FALSE(anna.ErstStart());
    EXPECT_FALSE(anna.Logging());
    EXPECT_TRUE(anna.ShowWaitAlways());
    EXPECT_FALSE(anna.KeyHook());
    EXPECT_TRUE(anna.Maximized());
    EXPECT_FALSE(anna.DymoToScreen());
    EXPECT_EQ(anna.Rechteck(), QRect(10, 20, 700, 800));
    // A user without a section of his own gets the general values.
    TBelvuConfiguration bert(ini(), QStringLiteral("bert"));
    EXPECT_TRUE(bert.Logging());
    EXPECT_TRUE(bert.ShowWaitAlways());
}

TEST_F(BelvuKonfig, ReadOnceWrittenBackAndReadAgainAtTheNextStart)
{
    schreiben("[WebBrowser_Generic_anna]\nDymoToScreen=N\nKeyHook=N\n");
    {
        // The block ends this object's life before the file is checked, so the checks below rest
        // on the file alone.
        TBelvuConfiguration c(ini(), QStringLiteral("anna"));
        EXPECT_FALSE(c.DymoToScreen());
        // A change of the file after the first access is not seen: the settings are read once.
        schreiben("[WebBrowser_Generic_anna]\nDymoToScreen=J\nKeyHook=N\n");
        EXPECT_FALSE(c.DymoToScreen());
        c.SetDymoToScreen(true);
        c.SetDymoPrinter(QStringLiteral("LabelWriter 450 Büro"));
        c.SetRechteck(QRect(5, 6, 981, 1190));
        c.SetMaximized(false);
        c.Schreiben();
    }
    // Read with the plain file class, so that the test sees the stored keys and not merely that
    // the configuration understands its own output.
    const TIniFile f(ini());
    const QString u = QStringLiteral("WebBrowser_Generic_anna");
    EXPECT_EQ(f.ReadString(u, QStringLiteral("DymoToScreen"), QString()), QStringLiteral("J"));
    EXPECT_EQ(f.ReadString(u, QStringLiteral("DymoPrinter"), QString()), QStringLiteral("LabelWriter 450 Büro"));
    EXPECT_EQ(f.ReadString(u, QStringLiteral("Maximized"), QString()), QStringLiteral("N"));
    EXPECT_EQ(f.ReadInteger(u, QStringLiteral("Left"), -1), 5);
    EXPECT_EQ(f.ReadInteger(u, QStringLiteral("Top"), -1), 6);
    // The edge is stored, not the width: 986 for a window of 981 at 5. The object read back below
    // has to turn it into the same rectangle.
    EXPECT_EQ(f.ReadInteger(u, QStringLiteral("Right"), -1), 5 + 981);
    EXPECT_EQ(f.ReadInteger(u, QStringLiteral("Bottom"), -1), 6 + 1190);
    // Keys the program only reads stay as they were.
    EXPECT_EQ(f.ReadString(u, QStringLiteral("KeyHook"), QString()), QStringLiteral("N"));
    TBelvuConfiguration wieder(ini(), QStringLiteral("anna"));
    EXPECT_TRUE(wieder.DymoToScreen());
    EXPECT_EQ(wieder.DymoPrinter(), QStringLiteral("LabelWriter 450 Büro"));
    EXPECT_EQ(wieder.Rechteck(), QRect(5, 6, 981, 1190));
    EXPECT_FALSE(wieder.ErstStart());
}

TEST(BelvuFenster, IdealWidthShowsAnA4PageAtTheHeight)
{
    // For 600 the page area is 543 high, its width 383.9 is rounded to 384, and with the frame the
    // result is 564. Adding 0.5 before floor rounds to the nearest whole number; cutting off would
    // give 563.
    for (int h : {600, 660, 1000, 1190, 2150}) {
        // The page area is the height less 57, its width 210/297 of that; 180 for the frame.
        const double seite = (h - 57) * 210.0 / 297.0;
        const int erwartet = int(std::floor(seite + 0.5)) + 180;
        EXPECT_EQ(TfmBelegArchivBrowser::GetIdealWidthByHeight(h), erwartet) << h;
    }
    EXPECT_EQ(TfmBelegArchivBrowser::GetIdealWidthByHeight(1190), 981);
}

// Origins are compared as texts, so equal ones must come out equal: the host is put in small
// letters and the default port of the scheme is filled in, 80 for http and 443 for https. An
// address without a host, such as a file or the word null, has an empty origin.
TEST(BelvuFenster, OriginsCompareSchemeHostAndPort)
{
    EXPECT_EQ(TfmBelegArchivBrowser::Origin(QUrl(QStringLiteral("http://Archiv.example/perl/x"))), QStringLiteral("http://archiv.example:80"));
    EXPECT_EQ(TfmBelegArchivBrowser::Origin(QUrl(QStringLiteral("http://archiv.example:80/y"))), QStringLiteral("http://archiv.example:80"));
    EXPECT_EQ(TfmBelegArchivBrowser::Origin(QUrl(QStringLiteral("https://archiv.example/y"))), QStringLiteral("https://archiv.example:443"));
    EXPECT_NE(TfmBelegArchivBrowser::Origin(QUrl(QStringLiteral("http://archiv.example:8080/"))), QStringLiteral("http://archiv.example:80"));
    EXPECT_EQ(TfmBelegArchivBrowser::Origin(QUrl(QStringLiteral("file:///etc/passwd"))), QString());
    EXPECT_EQ(TfmBelegArchivBrowser::Origin(QUrl(QStringLiteral("null"))), QString());
}

// The level is padded on the left to five characters, so the messages begin in the same column.
// Day, time and milliseconds keep their leading zeros; the program tests cut the time stamp off by
// its fixed length. An empty message still leaves the blank behind the level.
TEST(BelvuLog, LinePatternDayMonthYearTimeMillisAndPaddedLevel)
{
    const QDateTime t(QDate(2027, 3, 4), QTime(9, 5, 1, 7));
    EXPECT_EQ(BelvuLogZeile(t, TBelvuLogLevel::Debug, QStringLiteral("TfmBelegArchivBrowser.FMShowURL")),
              QStringLiteral("04 Mar 2027 09:05:01:007 [DEBUG] TfmBelegArchivBrowser.FMShowURL"));
    EXPECT_EQ(BelvuLogZeile(t, TBelvuLogLevel::Info, QStringLiteral("x")), QStringLiteral("04 Mar 2027 09:05:01:007 [ INFO] x"));
    EXPECT_EQ(BelvuLogZeile(t, TBelvuLogLevel::Warn, QStringLiteral("x")), QStringLiteral("04 Mar 2027 09:05:01:007 [ WARN] x"));
    EXPECT_EQ(BelvuLogZeile(QDateTime(QDate(2027, 12, 31), QTime(23, 59, 59, 999)), TBelvuLogLevel::Error, QString()),
              QStringLiteral("31 Dec 2027 23:59:59:999 [ERROR] "));
}

TEST(BelvuLog, OffWritesNothingOnAppendsToTheUsersFile)
{
    QTemporaryDir tmp;
    const QByteArray vorher = qgetenv("XDG_DATA_HOME");
    // Has to be set before the log is set up, since the log's path is formed from this folder.
    qputenv("XDG_DATA_HOME", tmp.path().toUtf8());
    EXPECT_EQ(BelvuLogEinrichten(false, QStringLiteral("anna")), QString());
    BelvuLogDebug(QStringLiteral("nicht"));
    // Switched off, the log does not even create its folder.
    EXPECT_FALSE(QDir(tmp.filePath(QStringLiteral("veltara/Belvu_log"))).exists());
    const QString datei = BelvuLogEinrichten(true, QStringLiteral("anna"));
    EXPECT_EQ(datei, tmp.filePath(QStringLiteral("veltara/Belvu_log/anna.log")));
    BelvuLogDebug(QStringLiteral("eins"));
    // Setting up the same log again, as the next start does, must continue the file: the line
    // "eins" has to be still there below.
    BelvuLogEinrichten(true, QStringLiteral("anna"));
    BelvuLog(TBelvuLogLevel::Warn, QStringLiteral("zwei"));
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList zeilen = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(zeilen.size(), 2);
    EXPECT_TRUE(zeilen[0].endsWith(QStringLiteral(" [DEBUG] eins"))) << zeilen[0].toStdString();
    EXPECT_TRUE(zeilen[1].endsWith(QStringLiteral(" [ WARN] zwei"))) << zeilen[1].toStdString();
    // Switches the log off before the temporary folder goes, so that later tests in this process
    // do not write to it.
    BelvuLogEinrichten(false, QString());
    qputenv("XDG_DATA_HOME", vorher);
}

} // namespace
