// The year-end tools on the program as its start wires it: the fiscal-year editor removing the
// oldest year with its data behind a backup question, an interrupted removal that runs again, the
// data-protection menu marking and removing master data, and the deletion of paid open items.

#include "app/program/tests/ProgrammFixture.h"

#include "app/masterdata/BuchungsjahrListe.h"
#include "app/masterdata/FBuchungsjahrEditorD.h"
#include "app/masterdata/FibuBuchungsjahrSaver.h"
#include "app/services/AfterTransaction.h"
#include "app/services/HBBase.h"
#include "app/yearend/BuchungsjahrEntfernen.h"
#include "app/yearend/FOPBezahlteLoeschenD.h"
#include "app/yearend/GeloeschteStammdaten.h"

#include "base/controls/CCtrls.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlSachkonto.h"

#include "base/utils/IniFiles.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>

#include <array>
#include <map>

namespace {

// Per fiscal year (by its end's calendar year) and account number: opening balance, debit and
// credit in raw cents.
using TProbebilanz = std::map<std::pair<int, QString>, std::array<int64_t, 3>>;

class Jahresabschluss : public programmtest::ProgrammFixture {
protected:
    void SetUp() override
    {
        ProgrammFixture::SetUp();
        // Service mode makes the hidden entries of the main menu reachable.
        TIniFile ini(ProgOrdnerINST + QStringLiteral("Bravell.ini"));
        ini.WriteString(QStringLiteral("Pfade"), QStringLiteral("INTERN"), QStringLiteral("ein"));
        Erzeugen();
        MandantOeffnen();
        BeginTransaction();
        waehrung = programmtest::EuroAnlegen();
        for (int j : {2022, 2023, 2024}) {
            jahre[j] = programmtest::KalenderjahrAnlegen(j);
        }
        for (const char* nr : {"2800", "4000", "9800"}) {
            const programmtest::TSachkontoIDs k = programmtest::SachkontoOhneSteuerAnlegen(nr, QByteArray(nr) == "4000" ? saAufwand : saBestand);
            sachkonten[nr] = k.sachkonto;
            konten[nr] = k.konto;
        }
        TBaseFirma firma;
        firma.Init();
        firma.fID = 0;
        firma.fWaehrung_Pri_ID = firma.fWaehrung_Sek_ID = waehrung;
        firma.fEB_Konto_ID = sachkonten["9800"];
        firma.GetPB()->Insert();
        ASSERT_EQ(firma.GetPB()->status(), 0);
        TBaseBelegart art;
        art.Init();
        art.fCode = 1;
        art.SBezeichnung(QStringLiteral("AR"));
        art.GetPB()->Insert();
        ASSERT_EQ(art.GetPB()->status(), 0);
        belegart = art.fID;
        EndTransaction();
        mandantInland->NeuLaden();
        FreeFirmenStamm();
        CreateFirmenStamm();
    }
    void TearDown() override
    {
        TBuchungsjahrRemover::SchrittHook() = nullptr;
        ProgrammFixture::TearDown();
    }

    // One voucher of one line through the journal line, which keeps month and year balances.
    int32_t buchen(const char* soll, const char* haben, const char* betrag, QDate d, TJournalart art = jaFibu)
    {
        return programmtest::EinzeilerBuchen({konten[soll], konten[haben], Currency::FromString(QString::fromLatin1(betrag)), d,
                                              jahre[d.year()], belegart, waehrung, QStringLiteral("B%1").arg(++belege), art});
    }

    // Three years of vouchers: revenue into the bank each year, the bank partly paid out.
    void dreiJahreBuchen()
    {
        buchen("2800", "4000", "1000.01", QDate(2022, 3, 5));
        buchen("4000", "2800", "200.50", QDate(2022, 12, 31));
        buchen("2800", "4000", "333.33", QDate(2023, 1, 1));
        buchen("4000", "2800", "0.05", QDate(2023, 7, 15));
        buchen("2800", "4000", "77.70", QDate(2024, 2, 29));
    }

    // The program's own trial balance: the year balances in the home currency.
    TProbebilanz probebilanz() const
    {
        std::map<int32_t, int> jahrNr;
        for (const auto& [j, id] : jahre)
            jahrNr[id] = j;
        TProbebilanz r;
        TBaseSaldoJahr s;
        s.GetPB()->SetStatusFilter({4, 9});
        for (s.GetPB()->First(); s.GetPB()->status() == 0; s.GetPB()->Next()) {
            if (s.fFremdwaehrung_ID != 0 || !jahrNr.count(s.fBuchungsjahr_ID))
                continue;
            auto& z = r[{jahrNr[s.fBuchungsjahr_ID], ktonr(s.fKonto_ID)}];
            z[0] += Currency(s.fEB).Raw();
            z[1] += Currency(s.fSoll_Umsatz).Raw();
            z[2] += Currency(s.fHaben_Umsatz).Raw();
        }
        std::erase_if(r, [](const auto& e) { return e.second == std::array<int64_t, 3> {}; });
        return r;
    }
    // Worked out apart from the balances, from the movements alone: a year's opening balance is
    // the sum of everything booked before it (debit less credit), its debit and credit what it holds.
    TProbebilanz ausBewegungen(std::initializer_list<int> nurJahre) const
    {
        TProbebilanz r;
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next()) {
            const QDate d = kb.LBelegdatum().ToDate();
            const int64_t b = Currency(kb.fNetto_KB).Raw() + Currency(kb.fMwst_KB).Raw();
            const QString nr = ktonr(kb.fKonto_ID);
            for (int j : nurJahre) {
                // The result of a year before goes to the opening-balance account: the revenue
                // account starts each year at zero.
                if (d.year() < j)
                    r[{j, nr == u"4000" ? QStringLiteral("9800") : nr}][0] += kb.fSollbuchung ? b : -b;
                else if (d.year() == j)
                    r[{j, nr}][kb.fSollbuchung ? 1 : 2] += b;
            }
        }
        std::erase_if(r, [](const auto& e) { return e.second == std::array<int64_t, 3> {}; });
        return r;
    }
    static QString ktonr(int32_t id)
    {
        TBaseKonto k;
        return OPLiesID(k, id) ? k.LKtonr().trimmed() : QStringLiteral("?%1").arg(id);
    }
    static std::vector<int> gespeicherteJahre()
    {
        std::vector<int> r;
        TBaseBuchungsjahr bj;
        bj.GetPB()->SetStatusFilter({4, 9});
        for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
            r.push_back(bj.LBis_Datum().ToDate().year());
        std::sort(r.begin(), r.end());
        return r;
    }
    template <class R>
    static int anzahl()
    {
        int n = 0;
        R r;
        r.GetPB()->SetStatusFilter({4, 9});
        for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
            ++n;
        return n;
    }
    static void klick(QWidget* w, QPoint p = QPoint())
    {
        QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, p.isNull() ? w->rect().center() : p);
    }
    // The editor from the main menu, the oldest year marked for deletion with its data and
    // confirmed; backup is the answer to the backup question.
    void aeltestesJahrEntfernen(int backup, const QString& danach = QString())
    {
        ui.services.ExpectModal(QStringLiteral("fmBuchungsjahrEditorD"), [&](TFormBase* form) {
            auto* d = static_cast<TfmBuchungsjahrEditorD*>(form);
            klick(d->sbLoeschen);
            klick(d->ppBuchungsjahre, QPoint(int(d->Liste().CalcPosition(QDate(2022, 6, 1))) + 1, 30));
            ui.services.ExpectMessage(QStringLiteral("Erstes bzw. letztes Buchungsjahr (31.12.2022) wird gelöscht!"), IDYES);
            ui.services.ExpectMessage(QStringLiteral("„Buchungsjahr-Editor“ ändert oder löscht gebuchte Daten."), backup);
            if (!danach.isEmpty())
                ui.services.ExpectMessage(danach, mrOk);
            klick(d->nbOk);
            // after an error the editor stays open; the user closes it
            if (!danach.isEmpty())
                d->SetModalResult(mrCancel);
        });
        main->Aktion(QStringLiteral("miStammdatenFirmendatenBuchungsjahrEditor"))->trigger();
        QApplication::processEvents();
    }

    // The protocol the logging wait window shows at the end, closed as the user closes it; what
    // it collected arrives at log as well.
    void protokollErwarten()
    {
        ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [](TFormBase* p) { p->SetModalResult(mrCancel); });
    }
    static QString zeilen(const TSammelBroadcastRecv& log) { return log.Texte().join(u'\n'); }

    int32_t waehrung = 0, belegart = 0;
    int belege = 0;
    std::map<int, int32_t> jahre;
    std::map<QByteArray, int32_t> sachkonten, konten;
};

} // namespace

// The oldest year goes with its vouchers; the two years left keep their opening balances, debits
// and credits to the cent, as summed from the movements before the removal.
TEST_F(Jahresabschluss, RemovingTheOldestYearKeepsTheTrialBalanceOfTheYearsLeft)
{
    dreiJahreBuchen();
    const TProbebilanz erwartet = ausBewegungen({2023, 2024});
    ASSERT_EQ((erwartet.at({2023, QStringLiteral("2800")})), (std::array<int64_t, 3> {Currency::FromString(QStringLiteral("799.51")).Raw(), Currency::FromString(QStringLiteral("333.33")).Raw(), Currency::FromString(QStringLiteral("0.05")).Raw()}));
    TProbebilanz vorher = probebilanz();
    std::erase_if(vorher, [](const auto& e) { return e.first.first == 2022; });
    ASSERT_EQ(vorher, erwartet) << "the books agree with their movements before the removal";

    // Cancelled at the backup question: nothing changes.
    aeltestesJahrEntfernen(mrCancel);
    EXPECT_EQ(gespeicherteJahre(), (std::vector<int> {2022, 2023, 2024}));
    EXPECT_EQ(anzahl<TBaseJournalHeader>(), 5);

    aeltestesJahrEntfernen(mrNo);
    EXPECT_EQ(gespeicherteJahre(), (std::vector<int> {2023, 2024}));
    EXPECT_EQ(anzahl<TBaseJournalHeader>(), 3) << "the two vouchers of 2022 went with their year";
    EXPECT_EQ(probebilanz(), erwartet);
    EXPECT_EQ(GlbAfterTransactionMgr().QueuedCount(), 0);
}

// A removal that fails in the middle leaves the year whole, its task waits, and its next run
// finishes it with the same books.
TEST_F(Jahresabschluss, AnInterruptedRemovalLeavesTheYearWholeAndItsNextRunFinishesIt)
{
    dreiJahreBuchen();
    const TProbebilanz vorher = probebilanz();
    const TProbebilanz erwartet = ausBewegungen({2023, 2024});
    TBuchungsjahrRemover::SchrittHook() = [](const QString& schritt) {
        if (schritt == QStringLiteral("Löschen der EB-/Saldo-Datensätze"))
            throw Exception(QStringLiteral("Stromausfall"));
    };
    aeltestesJahrEntfernen(mrNo, QStringLiteral("Stromausfall"));
    EXPECT_EQ(gespeicherteJahre(), (std::vector<int> {2022, 2023, 2024})) << "the year stays whole";
    EXPECT_EQ(anzahl<TBaseJournalHeader>(), 5);
    EXPECT_EQ(probebilanz(), vorher);
    Application().ResetTerminated();

    TBuchungsjahrRemover::SchrittHook() = nullptr;
    GlbAfterTransactionMgr().ExecuteLoggedAfterTransaction(false);
    EXPECT_EQ(gespeicherteJahre(), (std::vector<int> {2023, 2024}));
    EXPECT_EQ(probebilanz(), erwartet);
}

// A border moved between two years takes every kind of header dated beyond it along, a
// cost-accounting header too, so a later removal of the old year cannot take it.
TEST_F(Jahresabschluss, ABorderMoveReYearsEveryKindOfHeader)
{
    const int32_t fibu = buchen("2800", "4000", "10.00", QDate(2023, 12, 20));
    const int32_t kore = buchen("2800", "4000", "20.00", QDate(2023, 12, 21), jaKore);
    TBuchungsjahr alt, neu;
    ASSERT_TRUE(OPLiesID(alt, jahre[2024]));
    neu.Assign(&alt);
    neu.SVon_Datum(TDateTime::EncodeDate(2023, 12, 1));
    BeginTransaction();
    TBuchungsjahr j2023;
    ASSERT_TRUE(OPLiesID(j2023, jahre[2023]));
    j2023.SBis_Datum(TDateTime::EncodeDate(2023, 11, 30));
    j2023.SatBJEditor(true);
    j2023.GetPB()->Update();
    TBuchungsjahr j2024;
    ASSERT_TRUE(OPLiesID(j2024, jahre[2024]));
    j2024.SVon_Datum(TDateTime::EncodeDate(2023, 12, 1));
    j2024.SatBJEditor(true);
    j2024.GetPB()->Update();
    EndTransaction();
    EXPECT_EQ(MoveBJData(TBuchungsjahrList::BJToString(&alt), TBuchungsjahrList::BJToString(&neu)), 2);
    for (int32_t id : {fibu, kore}) {
        TBaseJournalHeader h;
        ASSERT_TRUE(OPLiesID(h, id));
        EXPECT_EQ(h.fBuchungsjahr_ID, jahre[2024]) << id;
    }
}

// "Personenkonten als gelöscht markieren (ohne Buchungen)" asks, then for the backup, and marks
// only an account opened before the seven-year cut-off: one opened yesterday stays in use.
TEST_F(Jahresabschluss, MarkingUnpostedAccountsSparesAnAccountOpenedYesterday)
{
    std::map<QByteArray, int32_t> adressen;
    BeginTransaction();
    for (const auto& [nr, angelegt] : {std::pair {"20001", QDate(2010, 5, 1)}, std::pair {"20002", QDate::currentDate().addDays(-1)}}) {
        TBaseAdresse a;
        a.Init();
        a.SMatchcode(QString::fromLatin1(nr));
        a.SNummer(QString::fromLatin1(nr));
        a.SAnlagedatum(TDateTime::FromDate(angelegt));
        a.fIst_Kunde = true;
        a.GetPB()->Insert();
        ASSERT_EQ(a.GetPB()->status(), 0);
        TBaseKunde k;
        k.Init();
        k.fAdresse_ID = a.fID;
        k.SKtonr(QString::fromLatin1(nr));
        k.GetPB()->Insert();
        ASSERT_EQ(k.GetPB()->status(), 0);
        TKonto konto;
        konto.Init();
        konto.SKtonr(QString::fromLatin1(nr));
        konto.SKontoart_Nr(kaKundenkonto);
        konto.fKunde_Adresse_ID = a.fID;
        konto.GetPB()->Insert();
        ASSERT_EQ(konto.GetPB()->status(), 0);
        adressen[nr] = a.fID;
    }
    EndTransaction();
    const auto geloescht = [&](const char* nr) {
        TBaseKunde k;
        k.SetKeyAdresseID(adressen[nr]);
        k.GetPB()->SetStatusFilter({4});
        k.GetPB()->Curr();
        return k.GetPB()->status() == 0 && k.fGeloescht;
    };
    ui.services.ExpectMessage(QStringLiteral("Alle Personenkonten, die nicht bebucht wurden"), mrYes)
        .ExpectMessage(QStringLiteral("„Nicht bebuchte Konten als Gelöscht markieren“ ändert oder löscht gebuchte Daten."), mrCancel);
    main->Aktion(QStringLiteral("miExtrasDSGVOPersonenkontenalsgelschtmarkierenOhne"))->trigger();
    EXPECT_FALSE(geloescht("20001")) << "cancelled at the backup question";

    ui.services.ExpectMessage(QStringLiteral("Alle Personenkonten, die nicht bebucht wurden"), mrYes)
        .ExpectMessage(QStringLiteral("„Nicht bebuchte Konten als Gelöscht markieren“ ändert oder löscht gebuchte Daten."), mrNo);
    TSammelBroadcastRecv log(TLogMessage::Klasse, TLogMessage::StandardLevel);
    protokollErwarten();
    main->Aktion(QStringLiteral("miExtrasDSGVOPersonenkontenalsgelschtmarkierenOhne"))->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(zeilen(log).contains(QStringLiteral("Ohne Sicherung ausgeführt: Nicht bebuchte Konten als Gelöscht markieren")))
        << zeilen(log).toStdString();
    EXPECT_TRUE(geloescht("20001"));
    EXPECT_FALSE(geloescht("20002")) << "opened yesterday";
    EXPECT_EQ(ui.services.Pending(), 0);
}

// "Als gelöscht markierte Datensätze löschen" removes a flagged record nothing refers to, keeps
// the unflagged one, and the editor's task "DeleteGeloeschte" does the same work.
TEST_F(Jahresabschluss, FlaggedMasterDataGoesFromTheMenuAndAsTheEditorsTask)
{
    std::vector<int32_t> branchen;
    BeginTransaction();
    for (const auto& [code, geloescht] : {std::pair {1, true}, std::pair {2, false}, std::pair {3, true}}) {
        TBaseBranche b;
        b.Init();
        b.fCode = code;
        b.SBezeichnung(QStringLiteral("Branche %1").arg(code));
        b.fGeloescht = geloescht;
        b.GetPB()->Insert();
        ASSERT_EQ(b.GetPB()->status(), 0);
        branchen.push_back(b.fID);
    }
    EndTransaction();
    const auto da = [](int32_t id) {
        TBaseBranche b;
        return OPLiesID(b, id);
    };
    ui.services.ExpectMessage(QStringLiteral("Alle Stammdaten die als gelöscht markiert sind"), mrYes)
        .ExpectMessage(QStringLiteral("„Löschen der als gelöscht markierten Datensätze“ ändert oder löscht gebuchte Daten."), mrNo);
    TSammelBroadcastRecv log(TLogMessage::Klasse, TLogMessage::StandardLevel);
    protokollErwarten();
    main->Aktion(QStringLiteral("miExtrasDSGVOAlsgelschtmarkierteDatenstzelschen"))->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(zeilen(log).contains(QStringLiteral("Von      3 Datensätzen sind      2 als gelöscht markiert, davon wurden      2 gelöscht!")))
        << zeilen(log).toStdString();
    EXPECT_FALSE(da(branchen[0]));
    EXPECT_TRUE(da(branchen[1]));
    EXPECT_FALSE(da(branchen[2]));

    BeginTransaction();
    TBaseBranche b;
    ASSERT_TRUE(OPLiesID(b, branchen[1]));
    b.fGeloescht = true;
    b.GetPB()->Update();
    EndTransaction();
    ASSERT_TRUE(GlbAfterTransactionMgr().Verfuegbar(QStringLiteral("DeleteGeloeschte"))) << "registered with its work";
    BeginTransaction();
    GlbAfterTransactionMgr().AddAfterTransaction(QStringLiteral("DeleteGeloeschte"), {QString()});
    EndTransaction();
    EXPECT_FALSE(da(branchen[1]));
}

// "Bezahlte OP löschen..." from the service menu: the backup question first; cancelled, nothing
// goes; answered, a paid item of the year goes and an item paid after the year's end stays.
TEST_F(Jahresabschluss, PaidItemsGoUpToTheYearsEndAfterTheBackupQuestion)
{
    ui.services.ExpectModal(QStringLiteral("fmOPBezahlteLoeschenD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmOPBezahlteLoeschenD*>(f);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Bezahlte OP löschen"));
        EXPECT_TRUE(d->cbGeloeschteLoeschen->isChecked());
        EXPECT_FALSE(d->cbReorg->isChecked());
        EXPECT_EQ(!d->edBisDatum->isHidden(), InternerAdmin) << "the other reference date is for service staff";
        TBuchungsjahr bj;
        ASSERT_TRUE(OPLiesID(bj, jahre[2023]));
        auto kopie = std::make_unique<TBuchungsjahr>();
        kopie->Assign(&bj);
        d->SetBuchungsjahr(std::move(kopie));
        EXPECT_EQ(d->edBuchungsjahr->text(), QStringLiteral("bis 31.12.2023"));
        auto* loeschen = d->findChild<QPushButton*>(QStringLiteral("nbOk"));
        ASSERT_NE(loeschen, nullptr);
        EXPECT_EQ(loeschen->text(), QStringLiteral("&Löschen"));
        ui.services.ExpectMessage(QStringLiteral("„Bezahlte OP löschen“ ändert oder löscht gebuchte Daten."), mrCancel);
        loeschen->click();
        EXPECT_TRUE(d->isVisible()) << "cancelled: the dialog stays open";
        ui.services.ExpectMessage(QStringLiteral("„Bezahlte OP löschen“ ändert oder löscht gebuchte Daten."), mrNo);
        loeschen->click();
        EXPECT_EQ(d->Geprueft(), 0) << "no open item in these books";
    });
    main->Aktion(QStringLiteral("miBezahlteOPLschen"))->trigger();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
}
