// Removing entered vouchers by line range on a real form: the user types the range, tabs to
// "Löschen", confirms, and exactly the unprocessed vouchers of that user in the current fiscal
// year within the range go with their lines and movements.

#include "BuchenTasten.h"

#include "app/booking/FBuchungszeilenLoeschen.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include "base/forms/Application.h"
#include "base/forms/UiServices.h"

#include <QtGui/QWindow>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>

#include <vector>

namespace {

// One voucher to be inserted by nummerierterBeleg(). Its date is the 15th of the given month,
// which the date lock test relies on.
struct BzlBeleg {
    const char* name;
    int32_t zeilennummer;
    int32_t benutzer;
    bool verarbeitet;
    int jahr;
    int monat;
};

class BuchungszeilenLoeschenTest : public BuchenFormFixture {
protected:
    void SetUp() override
    {
        BuchenFormFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The current fiscal year is a global pointer, here to a member of the fixture. It is
        // loaded and checked before it is published, so the dialog never meets a year that was not
        // found.
        jahr.GetPB()->SetStatusFilter({4});
        jahr.SetKeyID(j2024);
        jahr.GetPB()->Curr();
        ASSERT_EQ(jahr.GetPB()->status(), 0);
        AktBuchungsJahr = &jahr;
        // L1 to L4 are the vouchers that may go. P2, U2 and J2 share line number 2 with L2, but
        // one is processed, one belongs to user 43 and one lies in 2023, so a removal by number
        // alone would take them too.
        const BzlBeleg belege[] = {
            {"L1", 1, 42, false, 2024, 1}, {"L2", 2, 42, false, 2024, 2}, {"L3", 3, 42, false, 2024, 3},
            {"L4", 4, 42, false, 2024, 4}, {"P2", 2, 42, true, 2024, 2},  {"U2", 2, 43, false, 2024, 2},
            {"J2", 2, 42, false, 2023, 6},
        };
        for (const BzlBeleg& b : belege)
            nummerierterBeleg(b);
    }
    void TearDown() override
    {
        // Cleared before the fixture and its member jahr are destroyed, so the global pointer
        // never outlives the record.
        AktBuchungsJahr = nullptr;
        BuchenFormFixture::TearDown();
    }

    void nummerierterBeleg(const BzlBeleg& b)
    {
        const TDateTime datum = TDateTime::EncodeDate(b.jahr, b.monat, 15);
        // Any year other than 2023 falls to 2024, so a further year in the table would need its
        // own branch here.
        const int32_t jahrID = b.jahr == 2023 ? j2023 : j2024;
        const int32_t kopf = qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
                                 h.fBelegart_ID = ar;
                                 h.fBuchungsjahr_ID = jahrID;
                                 h.SBelegdatum(datum);
                                 h.fZeilennummer = b.zeilennummer;
                                 h.fVerarbeitet = b.verarbeitet;
                                 h.fBenutzer_ID = b.benutzer;
                             })->fID;
        // Entering the voucher in namen is what makes uebrig() look for it later.
        namen[kopf] = QString::fromLatin1(b.name);
        const int32_t zeile = qktest::MandantTestDb::Insert<TBaseJournalZeile>([&](TBaseJournalZeile& l) {
                                  // Ties the line to its header. anzahl() counts by this same ID,
                                  // so the rows can still be found after the header has gone.
                                  l.fJouHead_ID = kopf;
                                  l.fhauptZeileSort = 1;
                                  l.finSplitt_Nummer = 1;
                                  l.fBuchungsjahr_ID = jahrID;
                                  l.fBenutzer_ID = b.benutzer;
                                  l.fVerarbeitet = b.verarbeitet;
                              })->fID;
        // Two movements of 10 and -10 balance each other. uebrig() expects exactly these two for a
        // voucher that is still there.
        bewegung(JsBew {"1200", "10"}, true, kopf, zeile, datum);
        bewegung(JsBew {"4000", "-10"}, false, kopf, zeile, datum);
    }

    // The numbered vouchers still there, and whether each still has its line and movements.
    QStringList uebrig()
    {
        QStringList r;
        for (auto it = namen.cbegin(); it != namen.cend(); ++it) {
            // namen also holds the vouchers of the base fixture, such as V1 and X1, which have
            // other numbers of lines and movements. Only the four initials used by this fixture
            // are checked.
            if (!it.value().startsWith(u'L') && !it.value().startsWith(u'P') && !it.value().startsWith(u'U')
                && !it.value().startsWith(u'J'))
                continue;
            TBaseJournalHeader h;
            h.GetPB()->SetStatusFilter({4});
            h.SetKeyID(it.key());
            h.GetPB()->Get(5);
            // Status 0 means the header was found. It then decides what the other two tables must
            // hold: one line and two movements, or nothing at all.
            const bool kopf = h.GetPB()->status() == 0;
            const int zeilen = anzahl<TBaseJournalZeile>(it.key());
            const int bewegungen = anzahl<TBaseKontoBewegung>(it.key());
            // A voucher either stays whole or goes whole.
            EXPECT_EQ(zeilen, kopf ? 1 : 0) << it.value().toStdString();
            EXPECT_EQ(bewegungen, kopf ? 2 : 0) << it.value().toStdString();
            if (kopf)
                r << it.value();
        }
        // Sorted by name, so the result does not depend on the order of namen. Expected lists have
        // to be written alphabetically, with J2 first.
        r.sort();
        return r;
    }
    // Walks the whole table and counts the rows with this header ID. It works for any record type
    // that has fJouHead_ID, and the loop ends at the first status other than 0.
    template <class R>
    static int anzahl(int32_t kopf)
    {
        int n = 0;
        R r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.GetPB()->First();
        while (r.GetPB()->status() == 0) {
            n += r.fJouHead_ID == kopf ? 1 : 0;
            r.GetPB()->Next();
        }
        return n;
    }

    // Takes the form as an argument, because the dialog is created inside Ausfuehren() and is
    // known only to the callback that drives it.
    static void taste(QWidget* form, int k, const QString& text = QString()) { BuchenTaste(form, k, text); }
    // Types the range as the user does: from, Enter, to, Tab to "Löschen", Enter.
    void bereichLoeschen(TfmBuchungszeilenLoeschen* f, const QString& von, const QString& bis)
    {
        BuchenZeigen(f);
        // The focus is checked at each step, since a key sent to the wrong field would type a
        // different range and perhaps still remove something.
        ASSERT_EQ(QApplication::focusWidget(), f->edVonZeilenNr);
        if (!von.isEmpty())
            BuchenTippen(f, von);
        taste(f, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), f->edBisZeilenNr);
        if (!bis.isEmpty())
            BuchenTippen(f, bis);
        taste(f, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), f->nbLoeschen);
        // The question and the messages after it are shown while this key is handled, so callers
        // must have announced them all before calling this method.
        taste(f, Qt::Key_Return);
    }

    TBuchungsjahr jahr;
};

struct BzlFall {
    // Also becomes the last part of the test's name, so it has to be unique and made of letters
    // and digits.
    const char* name;
    int32_t vorgabeVon; // the caller's "from" line number (0: none)
    const char* von;    // typed over the "from" field; empty keeps it
    const char* bis;    // typed over the "to" field; empty keeps it
    const char* frage;  // the range as the question names it
    int geloescht;
    // Names in alphabetical order, as uebrig() returns them.
    QStringList uebrig;
};

// The fixture is already a testing::Test, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class BzlBereichTest : public BuchungszeilenLoeschenTest, public ::testing::WithParamInterface<BzlFall> { };

TEST_P(BzlBereichTest, RemovesOnlyTheUsersUnprocessedVouchersOfTheYearInTheRange)
{
    const BzlFall& fall = GetParam();
    // The callback is only stored here and runs when Ausfuehren() shows the dialog. Its references
    // to fall and ui hold because that happens within this test.
    ui.ExpectModal(QStringLiteral("fmBuchungszeilenLoeschen"), [&](TFormBase* form) {
        auto* f = static_cast<TfmBuchungszeilenLoeschen*>(form);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Buchungszeilen löschen"));
        EXPECT_EQ(f->edUser->text(), QStringLiteral("HUBER"));
        EXPECT_TRUE(f->edUser->isReadOnly());
        ui.ExpectMessage(QStringLiteral("Wollen sie wirklich alle erfassten Buchungen von Zeilennummer %1 des Benutzers: HUBER löschen?")
                             .arg(QString::fromLatin1(fall.frage)),
                         mrYes);
        ui.ExpectMessage(QStringLiteral("Es wurden %1 Buchungsvorgänge gelöscht. (0 nicht)").arg(fall.geloescht), IDOK);
        bereichLoeschen(f, QString::fromLatin1(fall.von), QString::fromLatin1(fall.bis));
        // Read after both messages have been answered, so the counters are final and must agree
        // with the number in the summary.
        EXPECT_EQ(f->Geloescht(), fall.geloescht);
        EXPECT_EQ(f->NichtGeloescht(), 0);
    });
    // True says that the removal was carried out, not that anything went: the range 5 to 3 removes
    // nothing and still returns true.
    EXPECT_TRUE(FBuchungszeilenLoeschen::Ausfuehren(42, QStringLiteral("HUBER"), fall.vorgabeVon));
    EXPECT_TRUE(ui.Log().contains(QStringLiteral("MessageBox: Hinweis Es wurden %1 Buchungsvorgänge gelöscht. (0 nicht)").arg(fall.geloescht)))
        << ui.Log().join(u'\n').toStdString();
    EXPECT_EQ(uebrig(), fall.uebrig);
}

// From 2 to 3 takes L2 and L3 and leaves the three others numbered 2. A range turned round is
// empty. Untouched fields mean 1 to 999999999 and take all four. A preset of 3 takes L3 and L4,
// and 4 to 9 finds only L4.
INSTANTIATE_TEST_SUITE_P(Bereiche, BzlBereichTest,
                         ::testing::Values(BzlFall {"TwoToThree", 0, "2", "3", "2 bis 3", 2, {"J2", "L1", "L4", "P2", "U2"}},
                                           BzlFall {"FiveToThree", 0, "5", "3", "5 bis 3", 0, {"J2", "L1", "L2", "L3", "L4", "P2", "U2"}},
                                           BzlFall {"Defaults", 0, "", "", "1 bis 999999999", 4, {"J2", "P2", "U2"}},
                                           BzlFall {"CallersFrom", 3, "", "", "3 bis 999999999", 2, {"J2", "L1", "L2", "P2", "U2"}},
                                           BzlFall {"BeyondTheLast", 0, "4", "9", "4 bis 9", 1, {"J2", "L1", "L2", "L3", "P2", "U2"}}),
                         [](const ::testing::TestParamInfo<BzlFall>& info) { return std::string(info.param.name); });

TEST_F(BuchungszeilenLoeschenTest, NoAtTheQuestionRemovesNothingAndEscapeCloses)
{
    ui.ExpectModal(QStringLiteral("fmBuchungszeilenLoeschen"), [&](TFormBase* form) {
        auto* f = static_cast<TfmBuchungszeilenLoeschen*>(form);
        ui.ExpectMessage(QStringLiteral("von Zeilennummer 1 bis 999999999"), mrNo);
        bereichLoeschen(f, QString(), QString());
        // Answering No gives no modal result, so the dialog stays open and the user can correct
        // the range. Only Escape then ends it, and Ausfuehren() returns false.
        EXPECT_EQ(f->ModalResult(), mrNone);
        taste(f, Qt::Key_Escape);
        EXPECT_EQ(f->ModalResult(), mrCancel);
    });
    EXPECT_FALSE(FBuchungszeilenLoeschen::Ausfuehren(42, QStringLiteral("HUBER"), 0));
    EXPECT_EQ(uebrig(), QStringList({"J2", "L1", "L2", "L3", "L4", "P2", "U2"}));
}

// Vouchers dated on or before the fiscal year's document-date lock cannot go: each stays whole,
// the others still go, only the first failure is shown and the summary counts both.
TEST_F(BuchungszeilenLoeschenTest, AFailedRemovalKeepsThatVoucherWholeAndTheOthersStillGo)
{
    TBaseBuchungsjahr bj;
    bj.SetKeyID(j2024);
    bj.GetPB()->Get(5);
    // With the lock at 28 February, L1 of 15 January and L2 of 15 February are held back, while L3
    // of 15 March and L4 of 15 April can go.
    bj.SBelegdatum_Sperre(TDateTime::EncodeDate(2024, 2, 28));
    // Stored in the database before the dialog opens; setting the field alone would change only
    // this object.
    bj.GetPB()->Update();
    ui.ExpectModal(QStringLiteral("fmBuchungszeilenLoeschen"), [&](TFormBase* form) {
        auto* f = static_cast<TfmBuchungszeilenLoeschen*>(form);
        ui.ExpectMessage(QStringLiteral("von Zeilennummer 1 bis 999999999"), mrYes);
        ui.ExpectMessage(QStringLiteral("(Belegdatumssperre) nicht möglich!"), mrOk);
        // The two not removed are L1 and L2. P2, U2 and J2 are dated before the lock as well, but
        // they are never selected and so do not count as failures.
        ui.ExpectMessage(QStringLiteral("Es wurden 2 Buchungsvorgänge gelöscht. (2 nicht)"), IDOK);
        bereichLoeschen(f, QString(), QString());
        // A partly failed removal still ends the dialog with OK, unlike a No at the question.
        EXPECT_EQ(f->ModalResult(), mrOk);
    });
    EXPECT_TRUE(FBuchungszeilenLoeschen::Ausfuehren(42, QStringLiteral("HUBER"), 0));
    EXPECT_EQ(uebrig(), QStringList({"J2", "L1", "L2", "P2", "U2"}));
}

} // namespace
