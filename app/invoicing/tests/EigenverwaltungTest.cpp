// The pieces of the in-house administration that work without a client: the fields of a line of
// a version-assignment file, the warnings of the status panel from the record's own flags and
// which notes each quick filter of the note lists shows.

#include "app/invoicing/EvTelefon.h"
#include "app/invoicing/FEigenverwaltungB.h"
#include "app/invoicing/FPrNotiz.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>

#include <gtest/gtest.h>

namespace {

TEST(VersionsZeile, SplitsLikeCommaSeparatedTextWithTabsAndBlanksAsSeparators)
{
    const struct {
        const char* zeile;
        QStringList felder;
    } faelle[] = {
        {"200001,FIBU,1", {"200001", "FIBU", "1"}},
        // the quotation marks go, the fields are the same
        {"\"200001\",\"FIBU\",\"1\"", {"200001", "FIBU", "1"}},
        {"\"200001\"\t\"FIBU\"\t\"1\"", {"200001", "FIBU", "1"}},
        // two tabs in a row give an empty field, like two commas
        {"200001\t\tFIBU", {"200001", "", "FIBU"}},
        {"200001,,FIBU", {"200001", "", "FIBU"}},
        // blanks separate as well; further fields are read and ignored by the caller
        {"200001 FIBU 1 alt", {"200001", "FIBU", "1", "alt"}},
        {"", {""}},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(Eigenverwaltung::VersionsZeile(QString::fromLatin1(f.zeile)), f.felder) << f.zeile;
}

TEST(Wartungsstatus, TheRecordsOwnLocksComeFirst)
{
    // a record not stored yet has no programmes
    TEigenverwaltung ev;
    ev.ReInit();
    EXPECT_EQ(Eigenverwaltung::Wartungsstatus(ev), QStringList {QStringLiteral("kein Programm")});
    ev.fDownloadSperre = true;
    ev.fSperrKennung = true;
    ev.fSperrGrund = 3;
    EXPECT_EQ(Eigenverwaltung::Wartungsstatus(ev),
              (QStringList {QStringLiteral("Downloadsperre"), QStringLiteral("Steuerberater"), QStringLiteral("kein Programm")}));
}

TEST(NotizFilter, EachQuickFilterShowsItsStatesAndTheResubmissionsDueByToday)
{
    const TDateTime heute = TDateTime::FromDate(QDate(2026, 3, 10));
    const TDateTime gestern = TDateTime::FromDate(QDate(2026, 3, 9));
    const TDateTime morgen = TDateTime::FromDate(QDate(2026, 3, 11));
    // per note: visible under due, open, done, all
    const struct {
        TPrNotizArt art;
        TDateTime vorlage;
        bool zeigt[4];
    } faelle[] = {
        {pnaOffen, TDateTime(0), {false, true, false, true}},
        {pnaWiedervorlage, gestern, {true, true, false, true}},
        {pnaWiedervorlage, heute, {true, true, false, true}},
        {pnaWiedervorlage, morgen, {false, false, false, true}},
        {pnaErledigt, TDateTime(0), {false, false, true, true}},
        {pnaErledigt, gestern, {false, false, true, true}},
    };
    for (const auto& f : faelle) {
        TPrNotiz n;
        n.ReInit();
        n.fPrNotiz_Art = f.art;
        n.SVorlageDatum(f.vorlage);
        for (const TPrNotizFilter filter : {pnfVorzulegende, pnfOffene, pnfErledigte, pnfAlle})
            EXPECT_EQ(Eigenverwaltung::NotizSichtbar(n, filter, heute), f.zeigt[filter])
                << "state " << int(f.art) << ", date " << f.vorlage.Value() << ", filter " << int(filter);
        // another user's private note under no filter
        n.fPrivat = true;
        n.fBenutzer_ID = 4711;
        for (const TPrNotizFilter filter : {pnfVorzulegende, pnfOffene, pnfErledigte, pnfAlle})
            EXPECT_FALSE(Eigenverwaltung::NotizSichtbar(n, filter, heute)) << int(filter);
    }
}

} // namespace

namespace {

// The caller's number as the hotline desk shows it: Austrian unless said otherwise, a bare local
// number in 512 unless it begins with 1, extensions of three characters as they are.
TEST(EvTelefonNummer, ANumberIsShownWithCountryAndAreaCodeAndAnExtensionAsItIs)
{
    const struct {
        const char* gemeldet;
        const char* gezeigt;
    } faelle[] = {
        {"123", "123"},
        {"55", "55"},
        {"0512 345678", "+43 (0512) 345678"},
        {"345678", "+43 (0512) 345678"},
        {"+43 1 2345678", "+43 (01) 2345678"},
        {"1234567", "+43 (01) 234567"},
        {"(0316) 12345", "+43 (0316) 12345"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(EvTelefon::NummerAnzeige(QString::fromLatin1(f.gemeldet)), QString::fromLatin1(f.gezeigt)) << f.gemeldet;
}

// A call takes three lines in front; of the old list two calls (six lines) stay; the field holds
// 200 characters.
TEST(EvTelefonAnrufliste, TheNewCallComesFirstAndTheTwoNewestOldCallsStay)
{
    const QDateTime zeit(QDate(2027, 1, 3), QTime(9, 5, 7));
    const QString erster = EvTelefon::AnruflisteErgaenzen(QString(), QStringLiteral("anna"), zeit, QStringLiteral("0512 1"));
    EXPECT_EQ(erster, QStringLiteral("anna\r\n   03.01.2027 09:05:07\r\n   0512 1"));
    QString liste = erster;
    for (int i = 2; i <= 3; ++i)
        liste = EvTelefon::AnruflisteErgaenzen(liste, QStringLiteral("u%1").arg(i), zeit.addSecs(i), QStringLiteral("%1").arg(i));
    ASSERT_EQ(liste.split(QStringLiteral("\r\n")).size(), 9);
    const QString vierter = EvTelefon::AnruflisteErgaenzen(liste, QStringLiteral("u4"), zeit.addSecs(4), QStringLiteral("4"));
    EXPECT_EQ(vierter.split(QStringLiteral("\r\n")),
              (QStringList {"u4", "   03.01.2027 09:05:11", "   4", "u3", "   03.01.2027 09:05:10", "   3", "u2",
                            "   03.01.2027 09:05:09", "   2"}));
    const QString lang = EvTelefon::AnruflisteErgaenzen(QString(), QString(150, u'x'), zeit, QString(100, u'9'));
    EXPECT_EQ(lang.size(), 200);
    EXPECT_TRUE(lang.startsWith(QString(150, u'x') + QStringLiteral("\r\n   03.01.2027")));
}

} // namespace
