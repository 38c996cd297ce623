// The pieces of the in-house administration that work without a client: the fields of a line of
// a version-assignment file, the warnings of the status panel from the record's own flags and
// which notes each quick filter of the note lists shows.

#include "app/invoicing/FEigenverwaltungB.h"
#include "app/invoicing/FPrNotiz.h"

#include <QtCore/QDate>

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
