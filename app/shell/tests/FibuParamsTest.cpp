// The main program's command line: each switch into its value, the validity of the combination,
// the usage text with the command line used and never a password in clear text.

#include "app/shell/FibuParams.h"

#include "datamodel/services/VeltaraConst.h"

#include "base/forms/UiServices.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Parses argument lists into a fresh TFibuParams and checks the result from outside. The first two
// tests are tables: a row holds the arguments and either a predicate over the parsed object or the
// expected state of Hilfe, which is set for a wrong command line as well as for a call for help.
// They and the usage test read their arguments through fpLesen, so no row sees values left by an
// earlier one. Two tests call PrefixWert, CodeMitStd and StopAtLesen directly, and the last one
// follows a single command line into the message box and its text.
TFibuParams fpLesen(const QStringList& args)
{
    TFibuParams p;
    p.ParameterLesen(args);
    return p;
}

TEST(FibuParams, EachSwitchSetsItsValue)
{
    // A predicate instead of an expected value lets one table cover fields of different types. A
    // failed predicate says only "false", so was and the joined arguments have to name the row.
    struct Fall {
        QStringList args;
        std::function<bool(const TFibuParams&)> pruefen;
        const char* was;
    };
    // Names match with "-" or "/" and in any case, while values keep their case except for
    // CHECKFLAGS. A STD: number is held as its negative, so STD:12 becomes -12. A value that can't
    // be used leaves the former one alone: 7 stays after EXPORT=abc, and 2 stays after ELEVATION=5
    // without setting Hilfe. ALLEBEENDEN takes 10 when it has no readable number, even with other
    // letters directly behind the name.
    const std::vector<Fall> faelle = {
        {{"/fullcheck"}, [](const TFibuParams& p) { return p.CheckFlags == QLatin1String("FULL"); }, "FULLCHECK"},
        {{"-FULLCHECK"}, [](const TFibuParams& p) { return p.CheckFlags == QLatin1String("FULL"); }, "FULLCHECK"},
        {{"-checkflags=ri,full"}, [](const TFibuParams& p) { return p.CheckFlags == QLatin1String("RI,FULL"); }, "CHECKFLAGS upper case"},
        {{"-Check=/daten/Mandant", "-CHECK=/x/"},
         [](const TFibuParams& p) { return p.Check == QStringList {"/daten/Mandant/", "/x/"}; }, "CHECK per occurrence"},
        {{"-Check=C:\\Daten"}, [](const TFibuParams& p) { return p.Check == QStringList {"C:\\Daten/"}; }, "CHECK keeps case"},
        {{"-EXPORT=STD:12"}, [](const TFibuParams& p) { return p.Export == -12; }, "EXPORT standard"},
        {{"-EXPORT=12"}, [](const TFibuParams& p) { return p.Export == 12; }, "EXPORT"},
        {{"-EXPORT=7", "-EXPORT=abc"}, [](const TFibuParams& p) { return p.Export == 7; }, "EXPORT no number"},
        {{"-IMPORT=std:3"}, [](const TFibuParams& p) { return p.Import == -3; }, "IMPORT standard"},
        {{"-ALLEBEENDEN"}, [](const TFibuParams& p) { return p.AlleBeenden == 10; }, "ALLEBEENDEN"},
        {{"-ALLEBEENDEN=30"}, [](const TFibuParams& p) { return p.AlleBeenden == 30; }, "ALLEBEENDEN=30"},
        {{"-ALLEBEENDEN=x"}, [](const TFibuParams& p) { return p.AlleBeenden == 10; }, "ALLEBEENDEN=x"},
        {{"-alleBeendenJETZT"}, [](const TFibuParams& p) { return p.AlleBeenden == 10; }, "ALLEBEENDEN prefix"},
        {{}, [](const TFibuParams& p) { return !p.AlleBeendenGegeben(); }, "ALLEBEENDEN not given"},
        {{"-ELEVATION=2"}, [](const TFibuParams& p) { return p.Elevation == 2; }, "ELEVATION"},
        {{"-ELEVATION=2", "-ELEVATION=5"}, [](const TFibuParams& p) { return p.Elevation == 2 && !p.Hilfe; }, "ELEVATION out of range"},
        {{"-RXTO=900", "-RXMAX=4", "-TXTO=x", "-RXQ=q", "a", "1"},
         [](const TFibuParams& p) { return p.RxTimeout == 900 && p.RxMax == 4 && p.TxTimeout == 60000 && p.RxGegeben && p.TxGegeben; },
         "timeouts"},
        {{"-TXQ=Sende", "a", "1"}, [](const TFibuParams& p) { return p.Queue == QLatin1String("Sende"); }, "TXQ"},
        {{"-UPDATE=/tmp/Neu.tar"},
         [](const TFibuParams& p) { return p.Update && p.File == QLatin1String("/tmp/Neu.tar"); }, "UPDATE="},
        {{"-UPDATE"}, [](const TFibuParams& p) { return p.Update && p.File.isEmpty(); }, "UPDATE"},
        {{"-OEMGUI=Marke"}, [](const TFibuParams& p) { return p.OEMGUI && p.OEM == QLatin1String("Marke"); }, "OEMGUI"},
        {{"-oem=Marke"}, [](const TFibuParams& p) { return !p.OEMGUI && p.OEM == QLatin1String("Marke"); }, "OEM"},
        {{"-passwort=GeHeim"}, [](const TFibuParams& p) { return p.Passwort == QLatin1String("GeHeim"); }, "PASSWORT case kept"},
        {{"-vclstyle=Dunkel", "-DRUCKEN=Liste"},
         [](const TFibuParams& p) { return p.VCLStyle == QLatin1String("Dunkel") && p.Drucken == QLatin1String("Liste"); }, "texts"},
        {{"-RUNLOCAL", "-runremote", "-IsLaunched"}, [](const TFibuParams& p) { return !p.Hilfe; }, "launcher switches"},
        {{"-fremdwaehrungskurseimportieren", "-WORKFLOWENTERMAINTENANCEMODE"},
         [](const TFibuParams& p) { return p.KurseImportieren && p.WorkflowEnterMaintenanceMode; }, "switch names any case"},
        {{"-PUBLISHER"}, [](const TFibuParams& p) { return p.Publisher && !p.Hilfe; }, "PUBLISHER"},
        {{"-DBINSPECT"}, [](const TFibuParams& p) { return p.DBInspect && !p.Hilfe; }, "DBINSPECT"},
        {{"", "ADMIN", "", "3"}, [](const TFibuParams& p) { return p.Anmeldename == QLatin1String("ADMIN") && p.Mandant == 3 && !p.Hilfe; }, "empty arguments"},
        {{"ADMIN", "abc", "12"}, [](const TFibuParams& p) { return p.Mandant == 12 && !p.Hilfe; }, "client after a word"},
        {{"-STOPAT=+01:30"}, [](const TFibuParams& p) {
             // Both values count in days, so 1:30 hours is 1.5 / 24. The window from 1.4 to 1.6
             // hours leaves six minutes on either side for the time that passes between parsing
             // and this second reading of the clock.
             const double d = double(p.StopAt) - double(TDateTime::Now());
             return !p.Hilfe && d > 1.4 / 24 && d < 1.6 / 24;
         }, "STOPAT duration"},
        {{"-STOPAT=24.12.2026 18:30"},
         [](const TFibuParams& p) { return TDateTime(p.StopAt).ToDateTime() == QDateTime(QDate(2026, 12, 24), QTime(18, 30)); },
         "STOPAT date-time"},
        {{}, [](const TFibuParams& p) { return double(p.StopAt) == NullDateTime; }, "STOPAT not given"},
    };
    for (const Fall& f : faelle) {
        const TFibuParams p = fpLesen(f.args);
        // The arguments are printed too because two rows share the name FULLCHECK. EXPECT rather
        // than ASSERT lets the remaining rows run after a failure.
        EXPECT_TRUE(f.pruefen(p)) << f.was << ": " << f.args.join(u' ').toStdString();
    }
}

TEST(FibuParams, WrongParametersAndCombinationsAreInvalid)
{
    struct Fall {
        QStringList args;
        // The expected value of Hilfe. The flag doesn't tell a wrong switch from a request for
        // help, so -H counts as true here as well.
        bool ungueltig;
    };
    // Neighbouring rows differ by one argument to show which part decides. A queue needs both user
    // and client: "-RXQ=q ADMIN" fails and "-RXQ=q ADMIN 4" passes. -XML fails alone and passes
    // beside such a queue. FULLCHECK must match as a whole, unlike ALLEBEENDEN, so FULLCHECKX is
    // an unknown switch. -CHECK goes with -FULLCHECK but not with -XML, -TXTO or -DISTRIBUTOR.
    const std::vector<Fall> faelle = {
        {{"ADMIN", "12"}, false},
        {{"ADMIN", "12", "extra"}, true},
        {{"-H"}, true},
        {{"-?"}, true},
        {{"-GIBTESNICHT"}, true},
        {{"-FULLCHECKX"}, true},
        {{"-STOPAT=bald"}, true},
        {{"-RXQ=q"}, true},
        {{"-RXQ=q", "ADMIN"}, true},
        {{"-RXQ=q", "ADMIN", "4"}, false},
        {{"-RXQ=q", "ADMIN", "4", "-PUBLISHER"}, true},
        {{"-RXQ=q", "ADMIN", "4", "-UPDCONTINUE"}, true},
        {{"-XML"}, true},
        {{"-XML", "-RXQ=q", "ADMIN", "4"}, false},
        {{"-CHECK=/d", "-XML"}, true},
        {{"-CHECK=/d", "-TXTO=5"}, true},
        {{"-CHECK=/d", "-DISTRIBUTOR=x"}, true},
        {{"-CHECK=/d", "-FULLCHECK"}, false},
        {{"-PUBLISHER", "-SUBSCRIBER"}, true},
        {{"-SUBSCRIBER", "-DBINSPECT"}, true},
        {{"-AUTOMATION"}, false},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(fpLesen(f.args).Hilfe, f.ungueltig) << f.args.join(u' ').toStdString();
}

TEST(FibuParams, PrefixWertAndCodeMitStd)
{
    // Starts with a text so that the first check proves a match overwrites it. The prefix matches
    // in any case, but the rest keeps its spelling.
    QString wert = QStringLiteral("alt");
    EXPECT_TRUE(PrefixWert(QStringLiteral("log=Datei.TXT"), QStringLiteral("LOG="), wert));
    EXPECT_EQ(wert, QStringLiteral("Datei.TXT"));
    // The text is shorter than the prefix, so there is no match. The output is emptied all the
    // same, which means a caller can't keep a default in that variable across a failed call.
    EXPECT_FALSE(PrefixWert(QStringLiteral("LO"), QStringLiteral("LOG="), wert));
    EXPECT_EQ(wert, QString());
    struct Fall {
        const char* text;
        int32_t def;
        int32_t erwartet;
    };
    // The sign is applied after the default has been chosen: "x" with default 4 gives 4, while
    // "STD:x" with the same default gives -4.
    for (const Fall& f : {Fall {"12", 0, 12}, Fall {"STD:12", 0, -12}, Fall {"std:5", 1, -5}, Fall {"x", 4, 4}, Fall {"STD:x", 4, -4}})
        EXPECT_EQ(CodeMitStd(QString::fromLatin1(f.text), f.def), f.erwartet) << f.text;
}

TEST(FibuParams, ATimeAloneIsItsNextComing)
{
    // The current time is passed in, so the choice between today and tomorrow doesn't depend on
    // when the test runs.
    const QDateTime jetzt(QDate(2026, 3, 10), QTime(14, 0));
    TDateTime t;
    ASSERT_TRUE(StopAtLesen(QStringLiteral("15:15"), jetzt, t));
    EXPECT_EQ(t.ToDateTime(), QDateTime(QDate(2026, 3, 10), QTime(15, 15)));
    // 13:00:30 has already passed at 14:00 and therefore moves to 11 March, while 15:15 above is
    // still ahead and stays on 10 March.
    ASSERT_TRUE(StopAtLesen(QStringLiteral("13:00:30"), jetzt, t));
    EXPECT_EQ(t.ToDateTime(), QDateTime(QDate(2026, 3, 11), QTime(13, 0, 30)));
    // A leading plus makes the text a duration: 14:00 plus 2:00 is 16:00 on the same day.
    ASSERT_TRUE(StopAtLesen(QStringLiteral("+2:00"), jetzt, t));
    EXPECT_EQ(t.ToDateTime(), QDateTime(QDate(2026, 3, 10), QTime(16, 0)));
    EXPECT_FALSE(StopAtLesen(QStringLiteral("+morgen"), jetzt, t));
}

TEST(FibuParams, UsageTextListsTheOptionsAndMasksThePassword)
{
    const TFibuParams p = fpLesen({QStringLiteral("ADMIN"), QStringLiteral("-PASSWORT=Geheim42"), QStringLiteral("-H")});
    ASSERT_TRUE(p.Hilfe);
    const QString programm = QCoreApplication::applicationFilePath();
    // The scripted services must be in place, with their answer queued, before ParameterHilfe
    // shows its message.
    TScriptedUiScope ui;
    ui.services.ExpectMessage(QStringLiteral("Kommandozeilenparameter für"), mrOk);
    p.ParameterHilfe(programm);
    EXPECT_EQ(ui.services.Pending(), 0);
    // The text is built a second time and compared with the logged message, so the checks on
    // single lines below also hold for what the box showed.
    const QString gezeigt = p.Verwendung(programm);
    EXPECT_EQ(ui.services.Log(), QStringList {MsgDlgTypeName(mtWarning) + QStringLiteral(": ") + gezeigt + QStringLiteral(" [")
                                              + MsgDlgButtonsText(mbOKOnly) + QStringLiteral("]")});

    const QStringList zeilen = gezeigt.split(QStringLiteral("\r\n"));
    // Stops here on a short text, because the fixed indexes and those counted from the end would
    // otherwise reach outside the list.
    ASSERT_GE(zeilen.size(), 8);
    EXPECT_EQ(zeilen[0], QStringLiteral("Kommandozeilenparameter für"));
    EXPECT_TRUE(zeilen[1].startsWith(VeltaraConst::ProductName())) << zeilen[1].toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\d+\\.\\d\\d \\(Release \\d+ Build \\d+\\)$")).match(zeilen[1]).hasMatch())
        << zeilen[1].toStdString();
    EXPECT_EQ(zeilen[2], QString());
    // Only the bare program name appears here, so this line depends on the test executable being
    // called test_appshell. The full path comes in the last line.
    EXPECT_EQ(zeilen[3], QStringLiteral("Syntax: test_appshell [Benutzer] [Mandant] [Optionen]"));
    EXPECT_EQ(zeilen[4], QStringLiteral("Optionen:"));
    EXPECT_EQ(zeilen[5], QStringLiteral("-H, -?\t\t\t\t\t\tdiese Hilfe"));
    EXPECT_TRUE(zeilen.contains(QStringLiteral("-RXQ=\"Queuename\" -ACKQ=\"Queuename\"\tNamen der Empangs- und Bestätigungs-MSMQ")));
    EXPECT_TRUE(zeilen.contains(QStringLiteral("-OEM=\"Parameter\t\t\t\t\tOEM spezifische Parameter")));
    EXPECT_TRUE(zeilen.contains(QStringLiteral("-FREMDWAEHRUNGSKURSEIMPORTIEREN\t\t\t\t\tÜbernahme der Fremdwährungskurse der EZB")));
    // Counted from the end, so further options in the list don't move the expected positions.
    EXPECT_EQ(zeilen[zeilen.size() - 3], QString());
    EXPECT_EQ(zeilen[zeilen.size() - 2], QStringLiteral("Verwendete Kommandozeile:"));
    // A blank follows each argument, the last one included. The eight characters of the password
    // become five stars, so its length doesn't show either.
    EXPECT_EQ(zeilen.last(), programm + QStringLiteral(" ADMIN -PASSWORT=***** -H "));
    EXPECT_FALSE(gezeigt.contains(QStringLiteral("Geheim42")));
}

} // namespace
