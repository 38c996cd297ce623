// The fiscal-year editor on a client with posted vouchers, worked with the mouse and keys: the
// years are rewritten as drawn, the follow-up run puts every voucher into its year and recomputes
// the balances, and a failure in the middle of the rewrite leaves years and vouchers unchanged.

#include "app/services/SicherungsPflicht.h"
#include "app/masterdata/FBuchungsjahrEditorD.h"
#include "app/masterdata/FBuchungsjahrD.h"
#include "app/masterdata/Buchungsjahrregeln.h"
#include "app/masterdata/FibuBuchungsjahrSaver.h"
#include "app/masterdata/StammdatenInstallieren.h"
#include "app/program/Programm.h"
#include "app/services/AfterTransaction.h"
#include "app/settlement/tests/SaldenNeuFixture.h"

#include "base/controls/CCtrls.h"
#include "base/controls/MkCtrlsEdits.h"
#include "base/forms/UiServices.h"
#include "base/records/MkDBAPIW.h"

#include "app/masterdata/tests/StammdatenTasten.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>

#include <dlfcn.h>

#include <functional>

namespace {

class BJEditor : public SaldenNeuFixture {
protected:
    void SetUp() override
    {
        SaldenNeuFixture::SetUp();
        if (HasFatalFailure())
            return;
        GlbAfterTransactionMgr().RegisterDBChangeNotification();
        GlbAfterTransactionMgr().Hooks.logMeldung = [this](const QString& t) { protokoll << t; };
        // What the program's start installs.
        Programm::Installieren();
        // Years as the dialogs store them, with their half-year dates.
        for (int32_t id : {j2023, j2024, j2025}) {
            TBuchungsjahr r;
            r.SetKeyID(id);
            r.GetPB()->Curr();
            r.SHalbjahresdatum(TDateTime::FromDate(QDate(r.LBis_Datum().ToDate().year(), 6, 30)));
            r.SatBJEditor(true);
            gebucht([&] { r.GetPB()->Update(); });
        }
        maerz = zeileBuchen(bank, erloes, "100", datum(2024, 3, 5)).first;
        september = zeileBuchen(bank, erloes, "50", datum(2024, 9, 20)).first;
    }
    void TearDown() override
    {
        EXPECT_EQ(GlbAfterTransactionMgr().QueuedCount(), 0) << "every queued follow-up task ran";
        TBuchungsjahrList::SchrittHook() = nullptr;
        GlbAfterTransactionMgr().UnRegisterDBChangeNotification();
        GlbAfterTransactionMgr().Hooks.logMeldung = nullptr;
        Programm::Entfernen();
        UnregisterBuchungsjahrSaver();
        EXPECT_TRUE(ui.services.Failures().isEmpty()) << ui.services.Failures().join(u'\n').toStdString();
        EXPECT_EQ(ui.services.Pending(), 0);
        SaldenNeuFixture::TearDown();
    }
    // "von-bis" of every stored year, oldest first.
    static QStringList jahre()
    {
        TBuchungsjahrList l;
        l.ReadFromDB();
        QStringList out;
        for (int i = 0; i < l.Count(); ++i)
            out << l.Item(i).Von().toString(QStringLiteral("dd.MM.yyyy")) + u'-' + l.Item(i).Bis().toString(QStringLiteral("dd.MM.yyyy"));
        return out;
    }
    static int32_t jahrID(QDate bis)
    {
        TBuchungsjahr r;
        r.SetKeyBuchungsjahr(TDateTime::FromDate(bis));
        r.GetPB()->SetStatusFilter({4});
        r.GetPB()->Get(5);
        return r.GetPB()->status() == 0 ? r.fID : 0;
    }
    // The fiscal years of a voucher's header, its lines and its movements (all must agree).
    static QList<int32_t> belegJahre(int32_t bewegungID)
    {
        TBaseKontoBewegung b;
        b.SetKeyID(bewegungID);
        b.GetPB()->Curr();
        const int32_t kopfID = b.fJouHead_ID;
        TBaseJournalHeader h;
        h.SetKeyID(kopfID);
        h.GetPB()->Curr();
        QList<int32_t> r {h.fBuchungsjahr_ID};
        TBaseJournalZeile z;
        z.SetKeyRJournal_Header(kopfID);
        z.GetPB()->SetStatusFilter({4, 9});
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == kopfID; z.GetPB()->Next())
            r << z.fBuchungsjahr_ID;
        TBaseKontoBewegung m;
        m.SetKeyRJournal_Header(kopfID);
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fJouHead_ID == kopfID; m.GetPB()->Next())
            r << m.fBuchungsjahr_ID;
        return r;
    }
    static Currency soll(int32_t bj, int32_t kto)
    {
        TBaseSaldoJahr r;
        return jahrSaldo(r, bj, kto) ? Currency(r.fSoll_Umsatz) : Currency();
    }
    static void klick(QWidget* w, QPoint p = QPoint()) { QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, p.isNull() ? w->rect().center() : p); }
    static QPoint bei(TfmBuchungsjahrEditorD* d, QDate tag) { return QPoint(int(d->Liste().CalcPosition(tag)) + 1, 30); }
    // The editor splits 2024 at 1 July with the "Teilen" tool and is confirmed.
    void teileUndBestaetige(int antwort)
    {
        ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrEditorD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmBuchungsjahrEditorD*>(f);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Buchungsjahr Editor"));
            ASSERT_EQ(d->Liste().Count(), 3);
            // the whole period lies between the margins
            EXPECT_GT(d->Liste().StartPos(0), 0);
            EXPECT_LT(d->Liste().StopPos(2), d->ppBuchungsjahre->width());
            klick(d->sbSchere);
            EXPECT_EQ(d->Tool(), TfmBuchungsjahrEditorD::etSchneiden);
            klick(d->ppBuchungsjahre, bei(d, QDate(2024, 6, 20)));
            ASSERT_EQ(d->Liste().Count(), 4);
            EXPECT_FALSE(d->Liste().Item(2).HasPB());
            EXPECT_EQ(d->Liste().Item(2).Von(), QDate(2024, 7, 1));
            ui.services.ExpectMessage(QStringLiteral("Buchungssätze ins neue Buchungsjahr (31.12.2024) verschieben!"), antwort);
            klick(d->nbOk);
        });
        TfmBuchungsjahrEditorD::Zeigen();
    }

    // The editor marks the year under tag with the delete tool and is confirmed; frage is a line
    // of the question the user answers Yes.
    // Removing data asks for a backup first (this fixture has no open client for the program's
    // gate: the hook answers as a user going on without one); its line heads the protocol.
    void loescheMitDaten(QDate tag, const QString& frage)
    {
        QStringList gefragt;
        SicherungVorLaufErsatz() = [&](const QString& werkzeug) {
            gefragt << werkzeug;
            return TSicherungsErgebnis {TSicherungsEntscheid::OhneSicherung, QString(), QStringLiteral("Ohne Sicherung ausgeführt: ") + werkzeug};
        };
        ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrEditorD"), [&](TFormBase* form) {
            auto* d = static_cast<TfmBuchungsjahrEditorD*>(form);
            klick(d->sbLoeschen);
            EXPECT_EQ(d->Tool(), TfmBuchungsjahrEditorD::etLoeschen);
            klick(d->ppBuchungsjahre, bei(d, tag));
            ui.services.ExpectMessage(frage, IDYES);
            klick(d->nbOk);
        });
        TfmBuchungsjahrEditorD::Zeigen();
        SicherungVorLaufErsatz() = nullptr;
        EXPECT_EQ(gefragt, QStringList {QStringLiteral("Buchungsjahr-Editor")});
        // once, at the start of the first task that removes data
        const qsizetype zeile = protokoll.indexOf(QStringLiteral("Ohne Sicherung ausgeführt: Buchungsjahr-Editor"));
        EXPECT_EQ(zeile, 1) << protokoll.join(u'\n').toStdString();
        EXPECT_EQ(protokoll.count(QStringLiteral("Ohne Sicherung ausgeführt: Buchungsjahr-Editor")), 1);
    }

    TScriptedUiScope ui;
    QStringList protokoll;
    int32_t maerz = 0, september = 0;
};

TEST_F(BJEditor, SplitYearIsWrittenAsDrawnAndEveryVoucherLandsInItsYear)
{
    const QStringList vorher = jahre();
    teileUndBestaetige(IDYES);
    EXPECT_FALSE(TransactionActive());
    EXPECT_EQ(jahre(), (QStringList {"01.01.2023-31.12.2023", "01.01.2024-30.06.2024", "01.07.2024-31.12.2024", "01.01.2025-31.12.2025"}));
    const int32_t zweiteHaelfte = jahrID(QDate(2024, 12, 31));
    ASSERT_NE(zweiteHaelfte, 0);
    EXPECT_EQ(jahrID(QDate(2024, 6, 30)), j2024) << "the split year keeps its record";
    EXPECT_EQ(belegJahre(maerz), QList<int32_t>(belegJahre(maerz).size(), j2024));
    EXPECT_EQ(belegJahre(september), QList<int32_t>(belegJahre(september).size(), zweiteHaelfte));
    EXPECT_TRUE(protokoll.contains(QStringLiteral("1 Journal-Header verschoben."))) << protokoll.join(u'\n').toStdString();
    // the recomputed balances follow the years
    EXPECT_EQ(soll(j2024, bank), C("100"));
    EXPECT_EQ(soll(zweiteHaelfte, bank), C("50"));
    EXPECT_EQ(eb(zweiteHaelfte, bank), C("100"));
    EXPECT_EQ(eb(j2025, bank), C("150"));
    ASSERT_NE(vorher, jahre());
}

// The delete tool marks a year at either end; confirmed, the year goes with its vouchers and
// balances, and the years that stay keep their bookings and opening balances. The newest year
// goes first, then the oldest, until one year is left.
TEST_F(BJEditor, AYearDeletedWithItsDataTakesItsVouchersAndBalancesAlong)
{
    struct Fall {
        const char* name;
        QDate klick;          // where the delete tool clicks
        QStringList bleiben;  // the years afterwards
        const char* frage;    // a line of the question
    };
    const Fall faelle[] = {
        {"newest", QDate(2025, 6, 15), {"01.01.2023-31.12.2023", "01.01.2024-31.12.2024"},
         "Erstes bzw. letztes Buchungsjahr (31.12.2025) wird gelöscht!"},
        {"oldest", QDate(2023, 6, 15), {"01.01.2024-31.12.2024"},
         "Erstes bzw. letztes Buchungsjahr (31.12.2023) wird gelöscht!"},
    };
    const auto alt = buchen(bank, erloes, "30", rechnungArt, "A23", datum(2023, 5, 5), j2023);
    const auto neu = buchen(bank, erloes, "70", rechnungArt, "N25", datum(2025, 2, 10), j2025);
    const QMap<QString, int32_t> kopf {{"oldest", alt->fJouHead_ID}, {"newest", neu->fJouHead_ID}};
    const QMap<QString, int32_t> jahr {{"oldest", j2023}, {"newest", j2025}};
    SaldenNeuBerechnen(true);
    ASSERT_EQ(eb(j2024, bank), C("30"));
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        protokoll.clear();
        loescheMitDaten(f.klick, QString::fromUtf8(f.frage));
        EXPECT_FALSE(TransactionActive());
        EXPECT_EQ(jahre(), f.bleiben);
        const int32_t weg = jahr.value(QString::fromLatin1(f.name));
        TBaseJournalHeader h;
        EXPECT_FALSE(OPLiesID(h, kopf.value(QString::fromLatin1(f.name)))) << "the year's voucher went with it";
        for (const auto& [k, s] : saldenJahre())
            EXPECT_NE(std::get<0>(k), weg) << "a year balance of the deleted year stayed";
        const int jahrZahl = f.klick.year();
        for (const auto& [k, s] : saldenMonate())
            EXPECT_NE(std::get<1>(k), jahrZahl) << "a month balance of the deleted year stayed";
        // the bookings of 2024 stay where they were
        EXPECT_EQ(belegJahre(maerz), QList<int32_t>(belegJahre(maerz).size(), j2024));
        EXPECT_EQ(soll(j2024, bank), C("150"));
        EXPECT_TRUE(protokoll.contains(QStringLiteral("Das Buchungsjahr \"%1\" wurde erfolgreich gelöscht.")
                                           .arg(QStringLiteral("01.01.%1 - 31.12.%1").arg(jahrZahl))))
            << protokoll.join(u'\n').toStdString();
    }
    // The oldest year's carry-forward stays in what is now the first year, kept by hand.
    EXPECT_EQ(eb(j2024, bank), C("30"));
    EXPECT_FALSE(TSaldoJahr::IstEBAutomatisch(j2024, bank));
}

// Removing the oldest year takes the items settled within it; an item paid only later stays with
// its payment, and so does a user's current year, which moves on to the next one.
TEST_F(BJEditor, TheOldestYearTakesOnlyTheItemsSettledWithinIt)
{
    // An item of 120 invoiced and, when bezahlt is valid, paid.
    auto kundenOP = [&](const char* nr, TDateTime am, int32_t bjR, TDateTime bezahlt, int32_t bjZ) {
        const auto rechnung = buchen(kundeKto, erloes, "120", rechnungArt, nr, am, bjR);
        const int32_t id = op(kundeKto, nr, am);
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        auto b = betrag("120");
        gebucht([&] { ErstelleOPBewegungenDirekt(o, rechnung.get(), &b, nullptr, nullptr, nullptr); });
        if (BJRegeln::Leer(bezahlt))
            return id;
        const QByteArray znr = QByteArray("Z") + nr;
        const auto zahlung = buchen(bank, kundeKto, "120", zahlungArt, znr.constData(), bezahlt, bjZ);
        TOPHeader p;
        EXPECT_TRUE(lies(p, id));
        auto minus = betrag("120");
        minus.Multiplikation(-1.0, false);
        gebucht([&] { ErstelleOPBewegungenDirekt(p, zahlung.get(), &minus, nullptr, nullptr, nullptr); });
        return id;
    };
    const int32_t erledigt = kundenOP("R1", datum(2023, 6, 1), j2023, datum(2023, 7, 1), j2023);
    const int32_t spaeter = kundenOP("R2", datum(2023, 9, 1), j2023, datum(2024, 2, 1), j2024);
    const int32_t offen = kundenOP("R3", datum(2023, 10, 1), j2023, TDateTime(), 0);
    {
        TOPHeader o;
        ASSERT_TRUE(lies(o, erledigt));
        ASSERT_TRUE(o.fBezahlt);
    }
    gebucht([&] {
        TBaseMBenutzer u;
        u.Init();
        u.fSBenutzer_ID = 4711;
        u.fAktbuchungsjahr_ID = j2023;
        u.GetPB()->Insert();
    });
    SaldenNeuBerechnen(true);
    loescheMitDaten(QDate(2023, 3, 1), QStringLiteral("Erstes bzw. letztes Buchungsjahr (31.12.2023) wird gelöscht!"));
    EXPECT_EQ(jahre(), (QStringList {"01.01.2024-31.12.2024", "01.01.2025-31.12.2025"}));
    TOPHeader o;
    EXPECT_FALSE(lies(o, erledigt)) << "settled within the year";
    ASSERT_TRUE(lies(o, spaeter)) << "paid in the next year";
    EXPECT_TRUE(o.fBezahlt);
    ASSERT_TRUE(lies(o, offen)) << "still open";
    EXPECT_FALSE(o.fBezahlt);
    EXPECT_TRUE(protokoll.contains(QStringLiteral("Es wurden 1 von 3 OPs gelöscht."))) << protokoll.join(u'\n').toStdString();
    // what the customer owes is carried into the new first year
    EXPECT_EQ(eb(j2024, kundeKto), C("240"));
    TBaseMBenutzer u;
    u.SetKeySBenutzerID(4711);
    u.GetPB()->SetStatusFilter({4});
    u.GetPB()->Curr();
    ASSERT_EQ(u.GetPB()->status(), 0);
    EXPECT_EQ(u.fAktbuchungsjahr_ID, j2024);
}

// The fixed-asset records of a deleted year go with it; an asset that only had depreciation in
// that year goes whole, one with earlier years keeps them.
TEST_F(BJEditor, ADeletedYearTakesItsDepreciationAndTheAssetsThatLivedOnlyInIt)
{
    const int32_t kategorie = qktest::MandantTestDb::Insert<TBaseAFAKategorie>([](TBaseAFAKategorie& k) { k.fCode = 1; })->fID;
    // An asset in the category with a depreciation record in each of the given years.
    auto anlage = [&](int32_t code, std::initializer_list<int32_t> jahre) {
        const int32_t a = qktest::MandantTestDb::Insert<TBaseAnlagegut>([&](TBaseAnlagegut& g) {
            g.fCode = code;
            g.fAnlagegut_UID = code;
            g.SInventarnummer(QString::number(code));
        })->fID;
        const int32_t k = qktest::MandantTestDb::Insert<TBaseAnlagegutKateg>([&](TBaseAnlagegutKateg& r) {
                              r.fAnlagegut_ID = a;
                              r.fAFA_Kategorie_ID = kategorie;
                          })->fID;
        for (int32_t bj : jahre)
            qktest::MandantTestDb::Insert<TBaseAnlagegutBeweg>([&](TBaseAnlagegutBeweg& b) {
                b.fAnlagegut_Kateg_ID = k;
                b.fBuchungsjahr_ID = bj;
            });
        return std::pair {a, k};
    };
    const auto [alt, altKateg] = anlage(1, {j2024, j2025});
    const auto [neu, neuKateg] = anlage(2, {j2025});
    // The older asset has a second category (tax depreciation) that began only in the deleted
    // year: that category goes, the asset stays with its first one.
    const int32_t steuer = qktest::MandantTestDb::Insert<TBaseAFAKategorie>([](TBaseAFAKategorie& k) { k.fCode = 2; })->fID;
    const int32_t zweiteKateg = qktest::MandantTestDb::Insert<TBaseAnlagegutKateg>([&](TBaseAnlagegutKateg& r) {
                                    r.fAnlagegut_ID = alt;
                                    r.fAFA_Kategorie_ID = steuer;
                                })->fID;
    qktest::MandantTestDb::Insert<TBaseAnlagegutBeweg>([&](TBaseAnlagegutBeweg& b) {
        b.fAnlagegut_Kateg_ID = zweiteKateg;
        b.fBuchungsjahr_ID = j2025;
    });
    loescheMitDaten(QDate(2025, 8, 1), QStringLiteral("Erstes bzw. letztes Buchungsjahr (31.12.2025) wird gelöscht! (Afa-Datensätze)"));
    EXPECT_EQ(jahre(), (QStringList {"01.01.2023-31.12.2023", "01.01.2024-31.12.2024"}));
    TBaseAnlagegut g;
    EXPECT_TRUE(OPLiesID(g, alt));
    EXPECT_FALSE(OPLiesID(g, neu)) << "depreciated only in the deleted year";
    TBaseAnlagegutKateg k;
    EXPECT_FALSE(OPLiesID(k, neuKateg));
    EXPECT_FALSE(OPLiesID(k, zweiteKateg)) << "the category without movements left";
    EXPECT_TRUE(OPLiesID(k, altKateg));
    int bleiben = 0;
    TBaseAnlagegutBeweg b;
    b.GetPB()->SetStatusFilter({4, 9});
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
        EXPECT_EQ(b.fBuchungsjahr_ID, j2024);
        EXPECT_EQ(b.fAnlagegut_Kateg_ID, altKateg);
        ++bleiben;
    }
    EXPECT_EQ(bleiben, 1);
}

// Merging a year away and adding one in the same edit: the merged year's depreciation records go,
// and one recomputation starts from the earliest year whose dates changed.
TEST_F(BJEditor, TheAssetWorkDropsAMergedYearAndRecomputesOnceFromTheEarliestChange)
{
    TBuchungsjahrList l;
    l.ReadFromDB();
    l.Kill(1, false);
    ASSERT_EQ(l.Count(), 2);
    l.AddNewWithAutocreate();
    l.WriteToDB();
    QStringList afa;
    for (const auto& a : l.Actions())
        if (a.procName.startsWith(u"Afa"))
            afa << a.procName + u':' + a.description;
    EXPECT_EQ(afa, (QStringList {"AfaLoeschen:Afa-Datensätze des Buchungsjahres (31.12.2024) löschen (wegen zusammenführung)!",
                                 "AfaAnlegen:Afa-Datensätze werden neu berechnet/angelegt ab Buchungsjahr (31.12.2024)!"}));
}

// Answering No to the list of follow-up work leaves everything as it was.
TEST_F(BJEditor, DecliningTheFollowUpWorkChangesNothing)
{
    const QStringList vorher = jahre();
    teileUndBestaetige(IDNO);
    EXPECT_EQ(jahre(), vorher);
    EXPECT_EQ(belegJahre(september).first(), j2024);
}

// The record manager refuses a write in the middle of the rewrite: the years, the vouchers and
// the follow-up queue stay as they were, and the user sees why.
TEST_F(BJEditor, EngineFailureInTheMiddleLeavesYearsAndVouchersUnchanged)
{
    using Inject = void (*)(int16_t, int16_t, int32_t);
    auto inject = reinterpret_cast<Inject>(dlsym(GetGlueDLLHandle(), "MkEngineInjectStatus"));
    ASSERT_NE(inject, nullptr);
    struct Fall {
        const char* schritt;
        int16_t op; // 2 insert, 3 update
    };
    for (const Fall& f : {Fall {"ChangeBJ", 3}, Fall {"InsertBJ", 2}}) {
        SCOPED_TRACE(f.schritt);
        const QStringList vorher = jahre();
        int gerufen = 0;
        TBuchungsjahrList::SchrittHook() = [&](const QString& s) {
            if (s == QString::fromLatin1(f.schritt) && ++gerufen == 2 - (f.op == 2))
                inject(f.op, 5, 1);
        };
        ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrEditorD"), [&](TFormBase* form) {
            auto* d = static_cast<TfmBuchungsjahrEditorD*>(form);
            klick(d->sbSchere);
            klick(d->ppBuchungsjahre, bei(d, QDate(2024, 6, 20)));
            ui.services.ExpectMessage(QStringLiteral("Wollen Sie nun folgende Funktionen ausführen?"), IDYES);
            ui.services.ExpectModal(QStringLiteral("fmMkDBError"), [](TFormBase* fehler) { fehler->close(); });
            klick(d->nbOk);
            EXPECT_TRUE(d->isVisible()) << "the editor stays open after the failure";
            klick(d->nbCancel);
        });
        TfmBuchungsjahrEditorD::Zeigen();
        EXPECT_GE(gerufen, 1);
        EXPECT_FALSE(TransactionActive());
        EXPECT_EQ(jahre(), vorher);
        EXPECT_EQ(belegJahre(september).first(), j2024);
        EXPECT_EQ(GlbAfterTransactionMgr().QueuedCount(), 0);
        TBuchungsjahrList::SchrittHook() = nullptr;
    }
}

// The detail fields below the bars: a double click edits the shown year; its end is taken to the
// end of its month; a date beyond the next year is refused and edit mode stays on.
TEST_F(BJEditor, DetailFieldsReshapeTheShownYear)
{
    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrEditorD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmBuchungsjahrEditorD*>(f);
        EXPECT_FALSE(d->edBisDatum->isEnabled());
        const QPoint p = bei(d, QDate(2024, 5, 1));
        QTest::mouseMove(d->ppBuchungsjahre, p);
        QTest::mouseDClick(d->ppBuchungsjahre, Qt::LeftButton, Qt::NoModifier, p);
        ASSERT_TRUE(d->EditModus());
        EXPECT_EQ(d->AktJahr(), 1);
        EXPECT_FALSE(d->nbOk->isEnabled());
        EXPECT_EQ(d->edBisDatum->text(), QStringLiteral("31.12.2024"));
        stammtest::Tippe(d->edBisDatum, QStringLiteral("10.01.2026"));
        ui.services.ExpectMessage(QStringLiteral("Bis-Datum zu groß!"), IDOK);
        klick(d->nbUebernehmen);
        EXPECT_TRUE(d->EditModus());
        EXPECT_EQ(d->Liste().Item(1).Bis(), QDate(2024, 12, 31));
        stammtest::Tippe(d->edBisDatum, QStringLiteral("10.10.2024"));
        klick(d->nbUebernehmen);
        EXPECT_FALSE(d->EditModus());
        EXPECT_EQ(d->Liste().Item(1).Bis(), QDate(2024, 10, 31));
        EXPECT_EQ(d->Liste().Item(2).Von(), QDate(2024, 11, 1));
        // half-yearly depreciation ties the half-year date to the end
        QTest::mouseDClick(d->ppBuchungsjahre, Qt::LeftButton, Qt::NoModifier, p);
        klick(d->cbHalbjaehrig);
        EXPECT_FALSE(d->edHalbjahresdatumAFA->isEnabled());
        EXPECT_EQ(d->edHalbjahresdatumAFA->text(), QStringLiteral("31.10.2024"));
        klick(d->nbAbbruch2);
        EXPECT_FALSE(d->EditModus());
        // only one new year at a time
        klick(d->nbNeu);
        EXPECT_EQ(d->Liste().Count(), 4);
        ui.services.ExpectMessage(QStringLiteral("Es kann nur ein Buchungsjahr angelegt werden!"), IDOK);
        klick(d->nbNeu);
        EXPECT_EQ(d->Liste().Count(), 4);
        klick(d->nbCancel);
    });
    const QStringList vorher = jahre();
    EXPECT_EQ(TfmBuchungsjahrEditorD::Zeigen(), mrCancel);
    EXPECT_EQ(jahre(), vorher) << "cancel writes nothing";
}

// A year of more than 12 months is refused on OK and the editor stays open.
TEST_F(BJEditor, OkRefusesAYearOfMoreThanTwelveMonths)
{
    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrEditorD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmBuchungsjahrEditorD*>(f);
        // the first year's start follows the border to the day
        QTest::mousePress(d->ppBuchungsjahre, Qt::LeftButton, Qt::NoModifier, bei(d, QDate(2023, 1, 1)));
        QTest::mouseMove(d->ppBuchungsjahre, bei(d, QDate(2022, 12, 1)));
        QTest::mouseRelease(d->ppBuchungsjahre, Qt::LeftButton, Qt::NoModifier, bei(d, QDate(2022, 12, 1)));
        ASSERT_LT(d->Liste().Item(0).Von(), QDate(2023, 1, 1));
        ui.services.ExpectMessage(QStringLiteral("hat mehr als 12 Monate!"), IDOK);
        klick(d->nbOk);
        EXPECT_TRUE(d->isVisible());
        klick(d->nbCancel);
    });
    const QStringList vorher = jahre();
    TfmBuchungsjahrEditorD::Zeigen();
    EXPECT_EQ(jahre(), vorher);
}

// A new year behind the latest one, made in the fiscal-year dialog: after its transaction the
// opening balances are carried forward into it.
TEST_F(BJEditor, NewYearGetsItsOpeningBalancesCarriedForward)
{
    ASSERT_EQ(eb(j2025, bank), C("150"));
    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmBuchungsjahrD*>(f);
        EXPECT_EQ(d->edVonDatum->text(), QStringLiteral("01.01.2026"));
        stammtest::Ok(d->edBisDatum);
    });
    ASSERT_TRUE(BuchungsjahrDetailZeigen(0, QDate(2026, 1, 1), false, false));
    const int32_t j2026 = jahrID(QDate(2026, 12, 31));
    ASSERT_NE(j2026, 0);
    EXPECT_EQ(eb(j2026, bank), C("150"));
    EXPECT_EQ(GlbAfterTransactionMgr().QueuedCount(), 0);
}

// The document-date lock of a year refuses vouchers dated on or before it.
TEST_F(BJEditor, DocumentDateLockRefusesEarlierVouchers)
{
    ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmBuchungsjahrD*>(f);
        EXPECT_FALSE(d->edVonDatum->isEnabled());
        stammtest::Tippe(d->edBelegdatumssperre, QStringLiteral("30.06.2024"));
        stammtest::Ok(d->edBelegdatumssperre);
    });
    ASSERT_TRUE(BuchungsjahrDetailZeigen(j2024, QDate(), false, true));
    EXPECT_THROW(zeileBuchen(bank, erloes, "10", datum(2024, 6, 30)), EValidationViolation);
    EXPECT_FALSE(TransactionActive());
    EXPECT_NO_THROW(zeileBuchen(bank, erloes, "10", datum(2024, 7, 1)));
    EXPECT_EQ(soll(j2024, bank), C("160"));
}

// The follow-up work the program's own savers queue for a shape of the years, before anything is
// written: each row is one edit of 2023-2025 and the names of the actions it gives, in order.
TEST_F(BJEditor, TheSaversQueueTheFollowUpWorkOfEachShape)
{
    struct Fall {
        const char* name;
        std::function<void(TBuchungsjahrList&)> edit;
        QStringList aktionen;
        TBJEditorChangeState stand;
    };
    const Fall faelle[] = {
        {"only the depreciation mode of 2024: no balances are recomputed",
         [](TBuchungsjahrList& l) { l.Item(1).Buchungsjahr().SAfaModus_Nr(amHalbjaehrig); },
         {"SetBJToNull", "ChangeBJ", "ChangeBJ", "ChangeBJ", "AfaAnlegen"}, csAfaOnly},
        {"2024 merged into 2023", [](TBuchungsjahrList& l) { ASSERT_TRUE(l.ConcatWithNext(0)); },
         {"SetBJToNull", "ChangeBJ", "MoveBJData", "ChangeBJ", "DeleteBJData", "AfaLoeschen", "RemoveBJ", "SaldenNeuRechnen", "AfaAnlegen"},
         csDate},
        {"a year before the first", [](TBuchungsjahrList& l) { l.AddNewWithAutocreateVorher(); },
         {"SetBJToNull", "InsertBJ", "BJNeuanlageEBCopy", "MoveBJData", "ChangeBJ", "ChangeBJ", "ChangeBJ", "EBNeuRechnen", "AfaAnlegen"},
         csInsertDelete},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TBuchungsjahrList l;
        l.ReadFromDB();
        ASSERT_EQ(l.Count(), 3);
        f.edit(l);
        l.WriteToDB();
        QStringList namen;
        for (const TActionListItem& a : l.Actions())
            namen << a.procName;
        EXPECT_EQ(namen, f.aktionen);
        EXPECT_EQ(l.HighChangeState(), f.stand);
        const auto aktion = [&](const char* name) {
            for (const TActionListItem& a : l.Actions())
                if (a.procName == QLatin1String(name))
                    return a;
            return TActionListItem();
        };
        if (f.stand == csAfaOnly)
            EXPECT_EQ(l.Actions().at(2).description, QStringLiteral("Buchungsjahrdatensatz 31.12.2024 Speichern: (Afa-Modus geändert!)"));
        if (f.stand == csDate) {
            // the year merged away reaches the savers and its removal with its start on its end
            const QStringList felder = aktion("RemoveBJ").param.value(0).split(u',');
            EXPECT_EQ(felder.value(0), QString::number(j2024));
            EXPECT_EQ(felder.value(1), QStringLiteral("31.12.2024"));
            EXPECT_EQ(felder.value(2), QStringLiteral("31.12.2024"));
            EXPECT_EQ(aktion("DeleteBJData").param, aktion("RemoveBJ").param);
            EXPECT_EQ(aktion("AfaAnlegen").param.value(0).split(u',').value(2), QStringLiteral("31.12.2024"));
        }
        if (f.stand == csInsertDelete) {
            EXPECT_EQ(l.ColorIndexInc(), -1);
            EXPECT_EQ(l.Item(0).Von(), QDate(2022, 1, 1));
            EXPECT_EQ(l.Item(0).Bis(), QDate(2022, 12, 31));
            const TActionListItem kopie = aktion("BJNeuanlageEBCopy");
            EXPECT_EQ(kopie.param.value(1), QString::number(j2023)) << "the oldest stored year";
            EXPECT_EQ(kopie.param.value(0).split(u',').value(2), QStringLiteral("31.12.2022"));
            EXPECT_EQ(aktion("MoveBJData").param.value(0), QString());
        }
    }
    EXPECT_EQ(jahre(), (QStringList {"01.01.2023-31.12.2023", "01.01.2024-31.12.2024", "01.01.2025-31.12.2025"})) << "nothing written";
}

} // namespace
