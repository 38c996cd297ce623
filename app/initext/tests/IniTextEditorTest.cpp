// The pieces of the user-description editor that decide what is written: fixed-width cutting,
// the checks before saving, the ranges of added fields and the written description.

#include "app/initext/FImportExportIniConfig.h"

#include <gtest/gtest.h>

using namespace IniText;

TEST(IniTextEditor, FixedWidthLinesAreCutByTheRangesWithTheGapsAsPieces)
{
    EXPECT_EQ(ZeileInSpaltenTeilen(QStringLiteral("ABCDEFGHIJ"), {QStringLiteral("003-004"), QStringLiteral("008-009")}),
              (QStringList{QStringLiteral("AB"), QStringLiteral("CD"), QStringLiteral("EFG"), QStringLiteral("HI"), QStringLiteral("J")}));
    EXPECT_EQ(ZeileInSpaltenTeilen(QStringLiteral("ABCDEFGHIJ"), {}), QStringList{QStringLiteral("ABCDEFGHIJ")});
    // A line shorter than the ranges gives what it has.
    EXPECT_EQ(ZeileInSpaltenTeilen(QStringLiteral("ABC"), {QStringLiteral("001-002"), QStringLiteral("003-010")}),
              (QStringList{QStringLiteral("AB"), QStringLiteral("C")}));
}

TEST(IniTextEditor, AddedFieldsGetTenCharactersAfterTheLastRange)
{
    const QStringList drei = BereicheAnhaengen({}, 3);
    EXPECT_EQ(drei, (QStringList{QStringLiteral("001-010"), QStringLiteral("011-020"), QStringLiteral("021-030")}));
    EXPECT_EQ(BereicheAnhaengen(drei, 2), (QStringList{QStringLiteral("031-040"), QStringLiteral("041-050")}));
    EXPECT_EQ(BereicheAnhaengen({QStringLiteral("005-007")}, 1), QStringList{QStringLiteral("008-017")});
}

TEST(IniTextEditor, ChecksBeforeSaving)
{
    const QString ueberlappt = QStringLiteral("Die Spalten überlappen sich oder die Anfangsspalte ist größer als die Endspalte!");
    struct Fall {
        QStringList bereiche;
        QString fehler;
    };
    for (const Fall& f : {Fall{{QStringLiteral("001-010"), QStringLiteral("010-020")}, ueberlappt},
                          Fall{{QStringLiteral("005-003")}, ueberlappt},
                          Fall{{QStringLiteral("000-003")}, ueberlappt},
                          Fall{{QStringLiteral("001-00x")}, QStringLiteral("Die Spalten sind nicht numerisch!")},
                          Fall{{QStringLiteral("001-010"), QStringLiteral("011-020"), QStringLiteral("030-031")}, QString()}})
        EXPECT_EQ(SpaltenPruefen(f.bereiche), f.fehler) << f.bereiche.join(u',').toStdString();
    EXPECT_EQ(SpaltenformPruefen({QStringLiteral("01"), QStringLiteral("001-010")}, false),
              QStringLiteral("Die Spalten-Nummer ist nicht numerisch!\r\nDie benutzerdefinierte Ini-Datei ist inkonsistent."));
    EXPECT_EQ(SpaltenformPruefen({QStringLiteral("001-010"), QStringLiteral("02")}, true),
              QStringLiteral("Die Spalten-Nummer ist rein numerisch!\r\nDie benutzerdefinierte Ini-Datei ist inkonsistent."));
    EXPECT_EQ(SpaltenformPruefen({QStringLiteral("01"), QStringLiteral("02")}, false), QString());
}

TEST(IniTextEditor, SavingOneTableKeepsTheUsersOtherSectionsAndLeavesOutFieldsWithoutColumn)
{
    const QStringList standard = QString::fromUtf8(
                                     "[common]\nOEM2Ansi=n\n\n[Nation]\nDateiName=Nation\nFelder=Code:1,Bezeichnung:2,ISO_Code:3\n\n"
                                     "[Mahnart]\nDateiName=Mahnart\nFelder=Code:1,Text:2\n\n"
                                     "[Waehrung]\nDateiName=Waehrung\nFelder=Code:1,Bezeichnung:2\n\n"
                                     "[Mahnart]\nDateiName=Mahnart#\nFelder=Code:1,Text:2")
                                     .split(u'\n');
    const QStringList user = QString::fromUtf8("[common]\nOEM2Ansi=j\n\n[Mahnart]\nDateiName=Mahnart\nFelder=Text:1\n\n"
                                               "[Mahnart]\nDateiName=Mahnart#\nFelder=Code:2\n\n[Nation]\nDateiName=Nation\nFelder=Code:5")
                                 .split(u'\n');
    TIECommon c;
    c.Del = QChar(0);
    c.DPCh = QStringLiteral(".");
    const QStringList r = UserBeschreibung(standard, user, c, QStringLiteral("Nation"), false,
                                           {{QStringLiteral("ISO_Code"), QStringLiteral("001-002")}, {QStringLiteral("Code"), QStringLiteral("003-005")}});
    EXPECT_EQ(r, (QStringList{QStringLiteral("[common]"), QStringLiteral("OEM2Ansi=n"), QStringLiteral("MitKopfZeile=n"),
                              QStringLiteral("FeldTrennZeichen=Kein"), QStringLiteral("DezimalZeichen=."), QStringLiteral("TausenderTrennZeichen=,"),
                              QString(), QStringLiteral("[Nation]"), QStringLiteral("DateiName=Nation"), QStringLiteral("Felder=Code:3-5,ISO_Code:1-2"),
                              QString(), QStringLiteral("[Mahnart]"), QStringLiteral("DateiName=Mahnart"), QStringLiteral("Felder=Text=1"), QString(),
                              QStringLiteral("[Mahnart]"), QStringLiteral("DateiName=Mahnart#"), QStringLiteral("Felder=Code=2")}));
    // The copied sections read back as they were.
    const QList<TSektion> s = Sektionen(r);
    EXPECT_EQ(s.at(2).felder, QStringLiteral("Text=1"));
    EXPECT_EQ(s.at(3).felder, QStringLiteral("Code=2"));
    EXPECT_TRUE(s.at(3).zweite());
    // Editing the vendors' dunning types leaves the customers' section as it was.
    const QStringList m = UserBeschreibung(standard, user, TIECommon(), QStringLiteral("Mahnart"), true, {{QStringLiteral("Text"), QStringLiteral("04")}});
    const QList<TSektion> ms = Sektionen(m);
    ASSERT_EQ(ms.size(), 4);
    EXPECT_EQ(ms.at(1).name, QStringLiteral("Nation"));
    EXPECT_EQ(ms.at(2).felder, QStringLiteral("Text=1"));
    EXPECT_EQ(ms.at(3).felder, QStringLiteral("Text=4"));
    EXPECT_TRUE(ms.at(3).zweite());
}

// The column edits and arrow keys of a fixed-width description, on three fields 001-010,
// 011-020, 021-030 of a 40-character line (and of a 25-character one where the line bounds them).
TEST(IniTextEditor, TheColumnEditsAndArrowKeysMoveTheFieldsWithinTheLine)
{
    const QStringList drei {QStringLiteral("001-010"), QStringLiteral("011-020"), QStringLiteral("021-030")};
    const QList<TBereich> b = BereicheLesen(drei);
    ASSERT_EQ(BereicheText(b), drei);
    const auto text = [](const std::optional<QList<TBereich>>& r) { return r ? BereicheText(*r) : QStringList {QStringLiteral("unverändert")}; };
    const struct {
        const char* was;
        int gewaehlt, start, laenge;
        QStringList erwartet;
    } starts[] = {
        // the third field to 31: nothing there, it keeps its width
        {"after the last field", 2, 31, 40, {"001-010", "011-020", "031-040"}},
        // the third to 11, where the second starts: the second and every later one move right by
        // the moved field's width, the moved one stays where it is put
        {"onto a field's start", 2, 11, 40, {"001-010", "021-030", "011-020"}},
        // the first to 5: inside itself, the next field (11) ends it before
        {"shortened before the next", 0, 5, 40, {"005-010", "011-020", "021-030"}},
        {"inside another field", 0, 15, 40, {"unverändert"}},
        // bounded by the line
        {"beyond the line", 2, 35, 33, {"001-010", "011-020", "033-033"}},
    };
    for (const auto& f : starts) {
        SCOPED_TRACE(f.was);
        EXPECT_EQ(text(StartVerschieben(b, f.gewaehlt, f.start, f.laenge)), f.erwartet);
    }
    // the end: a longer field pushes the later ones right, a shorter one leaves a gap, never
    // before its start and never beyond the line
    EXPECT_EQ(BereicheText(EndeSetzen(b, 0, 15, 40)), (QStringList {"001-015", "016-025", "026-035"}));
    EXPECT_EQ(BereicheText(EndeSetzen(b, 0, 5, 40)), (QStringList {"001-005", "011-020", "021-030"}));
    EXPECT_EQ(BereicheText(EndeSetzen(b, 1, 3, 40)), (QStringList {"001-010", "011-011", "021-030"}));
    EXPECT_EQ(BereicheText(EndeSetzen(b, 1, 99, 25)), (QStringList {"001-010", "011-025", "026-026"}));
    // the arrow keys: the end by 1 or 10, the later fields with it; the line and the fields
    // after it bound the end
    EXPECT_EQ(BereicheText(EndeSchieben(b, 0, 1, 40)), (QStringList {"001-011", "012-021", "022-031"}));
    EXPECT_EQ(BereicheText(EndeSchieben(b, 1, -10, 40)), (QStringList {"001-010", "011-011", "012-021"})) << "not before its start";
    EXPECT_EQ(BereicheText(EndeSchieben(b, 0, 10, 25)), (QStringList {"001-020", "021-025", "031-031"}))
        << "the later fields are bounded by the line";
}
