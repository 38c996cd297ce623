// The fiscal years as the editor reshapes them: the comma text the follow-up work receives, the
// checks before writing, the follow-up actions of a shape, and the rewrite of the years, which
// either happens whole or not at all.

#include "app/masterdata/BuchungsjahrListe.h"
#include "app/shell/tests/ShellDatabases.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccEngine.h"
#include "base/values/Validators.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Fixture over the shell's test databases. The step hook and the saver registrations are global
// and hold lambdas that capture a test's locals by reference, so TearDown resets them even when a
// test stops early. Dialogs are scripted through ui: an answer must be queued before the call that
// asks, and TearDown fails the test on a recorded script failure or an unused answer.
class BJListe : public shelltest::ShellDatabases {
protected:
    void TearDown() override
    {
        TBuchungsjahrList::SchrittHook() = nullptr;
        UnregisterBuchungsjahrSaver();
        ShellDatabases::TearDown();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    static int32_t bjListeJahr(QDate von, QDate bis)
    {
        TBuchungsjahr r;
        r.Init();
        r.SVon_Datum(TDateTime::FromDate(von));
        r.SBis_Datum(TDateTime::FromDate(bis));
        // Six months on and one day back: a start of 01.01.2021 gives 01.07.2021 and so
        // 30.06.2021; 01.03.2021 gives 31.08.2021.
        r.SHalbjahresdatum(TDateTime::FromDate(von.addMonths(6).addDays(-1)));
        r.SatBJEditor(true);
        r.GetPB()->Insert();
        return r.fID;
    }
    // "von-bis" of every stored year, oldest first, with its id.
    static QStringList bjListeGespeichert()
    {
        TBuchungsjahrList l;
        l.ReadFromDB();
        QStringList out;
        for (int i = 0; i < l.Count(); ++i)
            out << QStringLiteral("%1:%2-%3")
                       .arg(l.Item(i).Buchungsjahr().fID)
                       .arg(l.Item(i).Von().toString(QStringLiteral("dd.MM.yyyy")), l.Item(i).Bis().toString(QStringLiteral("dd.MM.yyyy")));
        return out;
    }
    TScriptedUiScope ui;
};

TEST_F(BJListe, CommaTextCarriesTheTenFieldsBothWays)
{
    TBuchungsjahr bj;
    bj.Init();
    bj.fID = 7;
    bj.SVon_Datum(TDateTime::FromDate(QDate(2021, 1, 1)));
    bj.SBis_Datum(TDateTime::FromDate(QDate(2021, 12, 31)));
    bj.SUVA_Druckdatum(TDateTime::FromDate(QDate(2021, 12, 31)));
    bj.SAbschlussdatum(TDateTime::FromDate(QDate(2021, 12, 31)));
    bj.SHalbjahresdatum(TDateTime::FromDate(QDate(2021, 6, 30)));
    bj.fAfa_Halbjaehrig = false;
    // A null date still fills its place in the text, as 01.01.0001, so the fields behind it keep
    // their positions.
    bj.SBelegdatum_Sperre(TDateTime(NullDateTime));
    bj.fAnz_Buchungszeilen = 1520;
    bj.SAfaModus_Nr(amGanzjaehrig);
    const QString text = TBuchungsjahrList::BJToString(&bj);
    EXPECT_EQ(text, QStringLiteral("7,01.01.2021,31.12.2021,31.12.2021,31.12.2021,30.06.2021,0,01.01.0001,1520,2"));
    auto zurueck = TBuchungsjahrList::CreateBJFromString(text);
    ASSERT_TRUE(zurueck);
    EXPECT_EQ(TBuchungsjahrList::BJToString(zurueck.get()), text);
    EXPECT_EQ(TBuchungsjahrList::BJToString(nullptr), QString());
    EXPECT_FALSE(TBuchungsjahrList::CreateBJFromString(QString()));
    // A year not yet stored is found by its end date, else starts from the defaults.
    const int32_t id = bjListeJahr(QDate(2022, 1, 1), QDate(2022, 12, 31));
    // With id 0 the end date 31.12.2022 decides, and the id of the stored year is taken over. The
    // seventh field, 1, sets the half-year flag and the tenth field, 1, the mode amHalbjaehrig.
    auto gefunden = TBuchungsjahrList::CreateBJFromString(QStringLiteral("0,01.01.2022,31.12.2022,31.12.2022,31.12.2022,30.06.2022,1,01.01.0001,0,1"));
    EXPECT_EQ(gefunden->fID, id);
    EXPECT_TRUE(gefunden->fAfa_Halbjaehrig);
    EXPECT_EQ(gefunden->LAfaModus_Nr(), amHalbjaehrig);
    auto neu = TBuchungsjahrList::CreateBJFromString(QStringLiteral("0,01.01.2030,31.12.2030,31.12.2030,31.12.2030,30.06.2030,0,01.01.0001,0,2"));
    EXPECT_EQ(neu->fID, 0);
    EXPECT_THROW(TBuchungsjahrList::CreateBJFromString(QStringLiteral("0,01.01.2030,31.12.2030,x,31.12.2030,30.06.2030,0,01.01.0001,0,2")), Exception);
    EXPECT_THROW(TBuchungsjahrList::CreateBJFromString(QStringLiteral("0,01.01.2030")), Exception);
}

TEST_F(BJListe, ChecksBeforeWritingRefuseLongYearsAndDeletingEverything)
{
    bjListeJahr(QDate(2021, 1, 1), QDate(2021, 12, 31));
    bjListeJahr(QDate(2022, 1, 1), QDate(2022, 12, 31));
    TBuchungsjahrList l;
    l.ReadFromDB();
    ASSERT_EQ(l.Count(), 2);
    EXPECT_NO_THROW(l.BJPruefen());
    // a year and a day is more than 12 months, in the editor as in the detail
    l.Item(0).Buchungsjahr().SBis_Datum(TDateTime::FromDate(QDate(2022, 1, 1)));
    EXPECT_THROW(l.BJPruefen(), EValidationViolation);
    l.Item(0).Buchungsjahr().SBis_Datum(TDateTime::FromDate(QDate(2021, 12, 31)));
    // marking the last year alone, then a middle-or-first year marks the older ones too
    l.Kill(1, true);
    // With true as second argument Kill marks the year and leaves it in the list, so Item(1) is
    // still there to ask.
    EXPECT_TRUE(l.Item(1).LoeschenMitDaten());
    EXPECT_FALSE(l.Item(0).LoeschenMitDaten());
    EXPECT_NO_THROW(l.BJPruefen());
    l.Kill(0, true);
    try {
        l.BJPruefen();
        ADD_FAILURE() << "every year marked";
    } catch (const EValidationViolation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Es können nicht alle Buchungsjahre gelöscht werden!"));
    }
    // clearing the first clears every newer mark
    l.Kill(0, true);
    // The repeated call on a marked year acts as a toggle: 2021 loses its mark, and 2022 with it.
    EXPECT_FALSE(l.Item(1).LoeschenMitDaten());
    // only one new year at a time
    l.AddNewWithAutocreate();
    ASSERT_EQ(l.Count(), 3);
    EXPECT_EQ(l.Item(2).Von(), QDate(2023, 1, 1));
    EXPECT_EQ(l.Item(2).Bis(), QDate(2023, 12, 31));
    EXPECT_THROW(l.AddNewWithAutocreate(), EValidationViolation);
}

// Follows one split through the whole sequence: reshape the list, check it, let WriteToDB queue
// the follow-up actions, and only ExecuteAction, once confirmed, changes the stored years.
TEST_F(BJListe, SplitYearIsWrittenAsDrawnAfterTheUserAgrees)
{
    const int32_t a = bjListeJahr(QDate(2021, 1, 1), QDate(2021, 12, 31));
    const int32_t b = bjListeJahr(QDate(2022, 1, 1), QDate(2022, 12, 31));
    TBuchungsjahrList l;
    l.ReadFromDB();
    // the 14th splits at the first of its month, the 15th at the next; a border does nothing
    EXPECT_FALSE(l.SplitBuchungsjahrAt(1, QDate(2022, 1, 10)));
    // 20.06. lies past the 14th, so the cut moves to 01.07.2022. The 10.01. above rounds down to
    // 01.01.2022, which is already the start of the year, so there was nothing to split.
    ASSERT_TRUE(l.SplitBuchungsjahrAt(1, QDate(2022, 6, 20)));
    ASSERT_EQ(l.Count(), 3);
    EXPECT_EQ(l.Item(1).Bis(), QDate(2022, 6, 30));
    EXPECT_EQ(l.Item(2).Von(), QDate(2022, 7, 1));
    EXPECT_EQ(l.Item(2).Bis(), QDate(2022, 12, 31));
    // The second half has no stored record behind it, which is why it is queued as InsertBJ while
    // the first half goes out as ChangeBJ.
    EXPECT_FALSE(l.Item(2).HasPB());
    l.BJPruefen();
    l.WriteToDB();
    EXPECT_EQ(l.HighChangeState(), csDate);
    QStringList namen;
    for (const TActionListItem& act : l.Actions())
        namen << act.procName;
    // Each stored year gets its ChangeBJ, the untouched 2021 included, and the insert is queued
    // behind the changes.
    EXPECT_EQ(namen, (QStringList{"SetBJToNull", "ChangeBJ", "ChangeBJ", "InsertBJ"}));
    // The text names the year by its stored end, 31.12.2022, although in the list it now ends on
    // 30.06.2022.
    EXPECT_EQ(l.Actions().at(2).description, QStringLiteral("Buchungsjahrdatensatz 31.12.2022 Speichern: (Datum geändert)"));
    EXPECT_EQ(l.Actions().at(1).description, QStringLiteral("Buchungsjahrdatensatz 31.12.2021 Speichern: (keine Änderung)"));

    // No: nothing changes.
    ui.services.ExpectMessage(QStringLiteral("Wollen Sie nun folgende Funktionen ausführen?"), IDNO);
    // Declining returns false but keeps the queue, so the second ExecuteAction below works without
    // another WriteToDB.
    EXPECT_FALSE(l.ExecuteAction());
    const QStringList vorher = bjListeGespeichert();
    EXPECT_EQ(vorher, (QStringList{QStringLiteral("%1:01.01.2021-31.12.2021").arg(a), QStringLiteral("%1:01.01.2022-31.12.2022").arg(b)}));

    ui.services.ExpectMessage(QStringLiteral("Buchungsjahrdatensatz 31.12.2022 anlegen!"), IDYES);
    EXPECT_TRUE(l.ExecuteAction());
    EXPECT_FALSE(TransactionActive());
    const QStringList nachher = bjListeGespeichert();
    ASSERT_EQ(nachher.size(), 3);
    EXPECT_EQ(nachher.at(0), QStringLiteral("%1:01.01.2021-31.12.2021").arg(a));
    EXPECT_EQ(nachher.at(1), QStringLiteral("%1:01.01.2022-30.06.2022").arg(b));
    EXPECT_TRUE(nachher.at(2).endsWith(QStringLiteral(":01.07.2022-31.12.2022")));
}

// A failure at any step of the rewrite leaves the years exactly as they were.
TEST_F(BJListe, FailureInTheMiddleOfTheRewriteLeavesTheYearsAsTheyWere)
{
    // Three years are needed to make all four kinds of step occur in one rewrite: 2022 is removed,
    // 2021 is changed by the split, and its second half is inserted.
    bjListeJahr(QDate(2020, 1, 1), QDate(2020, 12, 31));
    bjListeJahr(QDate(2021, 1, 1), QDate(2021, 12, 31));
    bjListeJahr(QDate(2022, 1, 1), QDate(2022, 12, 31));
    const QStringList vorher = bjListeGespeichert();
    // Each pass starts from the same three years without inserting them again, which holds only
    // because the pass before it left the database as it was.
    for (const char* schritt : {"SetBJToNull", "ChangeBJ", "InsertBJ", "RemoveBJ"}) {
        SCOPED_TRACE(schritt);
        TBuchungsjahrList l;
        l.ReadFromDB();
        l.Kill(2, false); // the last year leaves: one removed
        ASSERT_EQ(l.Count(), 2);
        ASSERT_TRUE(l.SplitBuchungsjahrAt(1, QDate(2021, 7, 1))); // one changed, one inserted
        l.BJPruefen();
        l.WriteToDB();
        int gerufen = 0;
        // The hook is called with the name of a step. The count rises only for the step under
        // test, since the name is compared first, and the first match throws. ChangeBJ is queued
        // twice, for 2020 and 2021, so there the first of two fails.
        TBuchungsjahrList::SchrittHook() = [&](const QString& s) {
            if (s == QString::fromLatin1(schritt) && ++gerufen == 1)
                throw Exception(QStringLiteral("Festplatte voll"));
        };
        ui.services.ExpectMessage(QStringLiteral("Wollen Sie nun folgende Funktionen ausführen?"), IDYES);
        EXPECT_THROW(l.ExecuteAction(), Exception);
        // Exactly one call also shows that the rewrite stopped at the exception: running on,
        // ChangeBJ would have been counted twice.
        EXPECT_EQ(gerufen, 1);
        EXPECT_FALSE(TransactionActive());
        EXPECT_EQ(bjListeGespeichert(), vorher);
        TBuchungsjahrList::SchrittHook() = nullptr;
    }
}

// Even an untouched list queues its steps, so the number of actions cannot tell whether there is
// work. The change state tells it, and with csNothing a plain notice comes in place of the
// question.
TEST_F(BJListe, ConfirmingWithoutChangesQueuesNothing)
{
    bjListeJahr(QDate(2021, 1, 1), QDate(2021, 12, 31));
    TBuchungsjahrList l;
    l.ReadFromDB();
    l.WriteToDB();
    EXPECT_EQ(l.Actions().size(), 2u) << "SetBJToNull and one ChangeBJ";
    EXPECT_EQ(l.HighChangeState(), csNothing);
    ui.services.ExpectMessage(QStringLiteral("Es wurden keine Änderungen durchgeführt!"), IDOK);
    EXPECT_FALSE(l.ExecuteAction());
}

// The savers are asked in their order: the one of higher priority first going forward, last
// going backward.
TEST_F(BJListe, SaversAreAskedInPriorityOrder)
{
    QStringList protokoll;
    struct ProtokollSaver : TBuchungsjahrSaver {
        ProtokollSaver(TBuchungsjahrList& o, QString n, QStringList& p) : TBuchungsjahrSaver(o), name(std::move(n)), prot(p) { }
        void BeginWrite() override { prot << name + ":Begin"; }
        void EndWrite() override { prot << name + ":End"; }
        void WriteBJ(TBuchungsjahr* von, TBuchungsjahr* nach) override
        {
            prot << name + (von ? ":alt" : ":-") + (nach ? "+neu" : "+-");
        }
        // Invalid dates mean no bookings. Only fibu reports a period, which checks that the empty
        // answer of afa neither hides nor shifts it.
        void GetMinMaxDate(QDate& a, QDate& b) override
        {
            a = name == u"fibu" ? QDate(2021, 3, 1) : QDate();
            b = name == u"fibu" ? QDate(2021, 9, 1) : QDate();
        }
        QString name;
        QStringList& prot;
    };
    RegisterBuchungsjahrSaver([&](TBuchungsjahrList& o) { return std::make_unique<ProtokollSaver>(o, QStringLiteral("fibu"), protokoll); }, 1);
    RegisterBuchungsjahrSaver([&](TBuchungsjahrList& o) { return std::make_unique<ProtokollSaver>(o, QStringLiteral("afa"), protokoll); }, 2);
    bjListeJahr(QDate(2021, 1, 1), QDate(2021, 12, 31));
    TBuchungsjahrList l;
    EXPECT_EQ(l.FirstBuchungsDate(), QDate(2021, 3, 1));
    EXPECT_EQ(l.LastBuchungsDate(), QDate(2021, 9, 1));
    l.ReadFromDB();
    l.AddNewWithAutocreate();
    l.WriteToDB();
    // The higher priority, afa with 2, opens first and closes last, so its Begin and End enclose
    // those of fibu. In between the years go through one by one, each offered to fibu and then to
    // afa: 2021 with old and new record, then the added 2022 with a new one only.
    EXPECT_EQ(protokoll, (QStringList{"afa:Begin", "fibu:Begin", "fibu:alt+neu", "afa:alt+neu", "fibu:-+neu", "afa:-+neu", "fibu:End", "afa:End"}));
    // the only year with bookings cannot leave the booked period
    l.Kill(0, false);
    EXPECT_EQ(l.Count(), 2);
}

// Reshaping with the mouse, on years 2021 to 2023 at one pixel per day from 01.01.2021: each row
// is one gesture and the years it leaves. Refused gestures leave the years as they were.
TEST_F(BJListe, GesturesReshapeTheYearsOrAreRefused)
{
    // geste must return true in every row. Calls that report success are returned as they are,
    // calls expected to do nothing are negated, and the SetStartPos and SetStopPos rows return
    // true themselves, so there the years alone decide.
    struct Fall {
        const char* name;
        QDate erste, letzte; // booking dates the savers report; invalid: none
        std::function<bool(TBuchungsjahrList&)> geste;
        const char* ergebnis; // the years after it, "von-bis" joined by " "
    };
    const double tag = 1.0;
    // Turns a date into the pixel a mouse would hit, through the list's own scale: 21.01.2022 lies
    // 385 days after the left edge, 365 for 2021 and 20 more.
    auto pos = [](TBuchungsjahrList& l, QDate d) { return l.CalcPosition(d); };
    const char* unveraendert = "01.01.2021-31.12.2021 01.01.2022-31.12.2022 01.01.2023-31.12.2023";
    // Some rows with their numbers: a start dropped on 22.02.2022 snaps to 01.02.2022, and 2021
    // then ends on 31.01.2022. An end dropped on 10.03.2022 falls back to 28.02.2022, and the next
    // year starts on 01.03.2022. A move by 25 days becomes a whole month for both borders of 2022.
    // The neighbour's border moves along each time, so no gap or overlap appears. The first start
    // follows to the day, but a booking on 05.01.2021 forbids a start on 09.01.2021.
    const Fall faelle[] = {
        {"start of a middle year dragged 20 days stays", {}, {},
         [&](TBuchungsjahrList& l) { l.SetStartPos(1, pos(l, QDate(2022, 1, 21))); return true; }, unveraendert},
        {"a longer drag snaps to the first of the month reached", {}, {},
         [&](TBuchungsjahrList& l) { l.SetStartPos(1, pos(l, QDate(2022, 2, 22))); return true; },
         "01.01.2021-31.01.2022 01.02.2022-31.12.2022 01.01.2023-31.12.2023"},
        {"the first year's start follows to the day", {}, {},
         [&](TBuchungsjahrList& l) { l.SetStartPos(0, pos(l, QDate(2021, 1, 9))); return true; },
         "09.01.2021-31.12.2021 01.01.2022-31.12.2022 01.01.2023-31.12.2023"},
        {"the first year cannot start after the first booking", QDate(2021, 1, 5), QDate(2023, 6, 1),
         [&](TBuchungsjahrList& l) { l.SetStartPos(0, pos(l, QDate(2021, 1, 9))); return true; }, unveraendert},
        {"the end of a middle year moves the next start", {}, {},
         [&](TBuchungsjahrList& l) { l.SetStopPos(0, pos(l, QDate(2022, 3, 10))); return true; },
         "01.01.2021-28.02.2022 01.03.2022-31.12.2022 01.01.2023-31.12.2023"},
        {"the last year cannot end before the last booking", QDate(2021, 1, 5), QDate(2023, 12, 20),
         [&](TBuchungsjahrList& l) { l.SetStopPos(2, pos(l, QDate(2023, 12, 10))); return true; }, unveraendert},
        {"a move of 20 days does nothing", QDate(2021, 1, 5), QDate(2023, 12, 20),
         [&](TBuchungsjahrList& l) { return !l.MoveBuchungsjahr(1, 20 * tag); }, unveraendert},
        {"a longer move shifts the year by a month, its neighbours following", QDate(2021, 1, 5), QDate(2023, 12, 20),
         [&](TBuchungsjahrList& l) { return l.MoveBuchungsjahr(1, 25 * tag); },
         "01.01.2021-31.01.2022 01.02.2022-31.01.2023 01.02.2023-31.12.2023"},
        {"first and last year cannot move without booking dates", {}, {},
         [&](TBuchungsjahrList& l) { return !l.MoveBuchungsjahr(0, 40 * tag) && !l.MoveBuchungsjahr(2, -40 * tag); }, unveraendert},
        {"a click on the later half merges with the next year", {}, {},
         [&](TBuchungsjahrList& l) { return l.ConcatAT(0, pos(l, QDate(2021, 10, 1))); },
         "01.01.2021-31.12.2022 01.01.2023-31.12.2023"},
        {"a click on the earlier half merges with the previous year", {}, {},
         [&](TBuchungsjahrList& l) { return l.ConcatAT(2, pos(l, QDate(2023, 2, 1))); },
         "01.01.2021-31.12.2021 01.01.2022-31.12.2023"},
        {"merging at the far ends does nothing", {}, {},
         [&](TBuchungsjahrList& l) { return !l.ConcatAT(2, pos(l, QDate(2023, 12, 1))) && !l.ConcatAT(0, pos(l, QDate(2021, 1, 20))); },
         unveraendert},
        {"splitting on the 14th splits at the first of that month", {}, {},
         [&](TBuchungsjahrList& l) { return l.SplitBuchungsjahrAtPos(1, pos(l, QDate(2022, 5, 14))); },
         "01.01.2021-31.12.2021 01.01.2022-30.04.2022 01.05.2022-31.12.2022 01.01.2023-31.12.2023"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        UnregisterBuchungsjahrSaver();
        struct DatumSaver : TBuchungsjahrSaver {
            DatumSaver(TBuchungsjahrList& o, QDate a, QDate b) : TBuchungsjahrSaver(o), erste(a), letzte(b) { }
            void WriteBJ(TBuchungsjahr*, TBuchungsjahr*) override { }
            void GetMinMaxDate(QDate& a, QDate& b) override { a = erste; b = letzte; }
            QDate erste, letzte;
        };
        RegisterBuchungsjahrSaver([&](TBuchungsjahrList& o) { return std::make_unique<DatumSaver>(o, f.erste, f.letzte); }, 1);
        TBuchungsjahrList l;
        l.LeftDateTime = QDate(2021, 1, 1);
        l.Scale = tag;
        // The years are built in memory and handed over to the list without being inserted, so a
        // reshaping in one row cannot carry over into the next.
        for (int y = 2021; y <= 2023; ++y) {
            auto it = std::make_unique<TBuchungsjahr>();
            it->Init();
            it->SVon_Datum(TDateTime::FromDate(QDate(y, 1, 1)));
            it->SBis_Datum(TDateTime::FromDate(QDate(y, 12, 31)));
            it->SHalbjahresdatum(TDateTime::FromDate(QDate(y, 6, 30)));
            l.AddForTest(std::move(it));
        }
        EXPECT_TRUE(f.geste(l));
        QStringList jahre;
        for (int i = 0; i < l.Count(); ++i)
            jahre << l.Item(i).Von().toString(QStringLiteral("dd.MM.yyyy")) + u'-' + l.Item(i).Bis().toString(QStringLiteral("dd.MM.yyyy"));
        EXPECT_EQ(jahre.join(u' '), QString::fromLatin1(f.ergebnis));
    }
}

// A year ending on the last of February moved forward ends on the last of March; the detail
// fields of a year that is not the last take its end to the end of the month.
TEST_F(BJListe, MonthEndsStayMonthEnds)
{
    bjListeJahr(QDate(2021, 3, 1), QDate(2022, 2, 28));
    bjListeJahr(QDate(2022, 3, 1), QDate(2023, 2, 28));
    bjListeJahr(QDate(2023, 3, 1), QDate(2024, 2, 29));
    TBuchungsjahrList l;
    l.ReadFromDB();
    l.LeftDateTime = QDate(2021, 3, 1);
    // Two pixels per day, so the 60 pixels below are 30 days, enough for a move by one month.
    l.Scale = 2.0;
    // the middle year, without booking dates its neighbours may follow
    ASSERT_TRUE(l.MoveBuchungsjahr(1, 60));
    EXPECT_EQ(l.Item(1).Von(), QDate(2022, 4, 1));
    // 28.02.2023 was the last of its month and so becomes 31.03.2023; adding a plain month would
    // give 28.03.2023.
    EXPECT_EQ(l.Item(1).Bis(), QDate(2023, 3, 31));
    EXPECT_EQ(l.Item(0).Bis(), QDate(2022, 3, 31));
    EXPECT_EQ(l.Item(2).Von(), QDate(2023, 4, 1));

    TBuchungsjahr bj;
    bj.Assign(&l.Item(1).Buchungsjahr());
    bj.SBis_Datum(TDateTime::FromDate(QDate(2023, 6, 10)));
    l.SetBuchungsjahr(1, bj);
    // 10.06. is stretched to 30.06.2023 and the next year starts the day after. 01.04.2022 to
    // 30.06.2023 is 15 months and still accepted here; the limit of 12 months is applied by
    // BJPruefen.
    EXPECT_EQ(l.Item(1).Bis(), QDate(2023, 6, 30));
    EXPECT_EQ(l.Item(2).Von(), QDate(2023, 7, 1));
    // The next year ends on 29.02.2024, so an end on 10.03.2024 would leave nothing of it.
    bj.SBis_Datum(TDateTime::FromDate(QDate(2024, 3, 10)));
    try {
        l.SetBuchungsjahr(1, bj);
        ADD_FAILURE() << "end beyond the next year's end";
    } catch (const EValidationViolation& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Bis-Datum zu groß!"));
    }
    EXPECT_EQ(l.Item(1).Bis(), QDate(2023, 6, 30)) << "a refused take-over changes nothing";
}

} // namespace
