// The survey's lists of stored attribute values and reassignment rows as the menu opens them:
// the current year pre-filled at once, rows entered by keys in their entry windows, typed codes
// kept in upper case, and the year's rows reset or carried forward after the user's answer.

#include "app/extendedreports/FLSEMerkmal.h"
#include "app/extendedreports/LSESaldenliste.h"

#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/extendedreports/tests/ErwFensterHost.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/services/LSESaldenlisteInfos.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QVBoxLayout>

namespace {

// Drives the two attribute lists and their entry windows with keys and menu actions, then compares
// what the list shows with what the database holds. A test opens a list through its registered
// command with oeffnen, adds rows with neu, and reads the outcome through zeilen for the screen
// and merkmalIn or dynZeilen for the stored rows. Opened windows are collected in offen and must
// go before host does. An answer to a question has to be registered with ui.services before the
// key or action that raises it. A last test without a window checks the list of codes on offer.
class LSEMerkmalFenster : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        if (HasFatalFailure())
            return;
        // The pre-fill takes the company name from here, and the first test looks for it in row
        // F1.
        firmenStamm->SName_1(QStringLiteral("Muster GmbH"));
        host = ErwFensterHost();
    }
    void TearDown() override
    {
        // Deleting a list can take its entry window along. The QPointer is then null by the time
        // its turn comes, and deleting null does nothing.
        for (QPointer<QWidget> w : offen)
            delete w.data();
        // Objects handed to deleteLater are freed now, while host still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Cleared before host is destroyed, so that no main form pointer can outlast it.
        Application().SetMainForm(nullptr);
        host.reset();
        BuchenD::TearDown();
    }

    // Runs the command registered under the name, as the menu does, and then looks up the MDI
    // child of class B. It reports a failure and returns null when the command or the window is
    // missing. ASSERT cannot be used in a function that returns a value, so callers check for null
    // themselves.
    template <class B>
    B* oeffnen(const char* befehlName)
    {
        const auto befehl = FMainFibuModulBefehle().value(QString::fromLatin1(befehlName));
        EXPECT_TRUE(befehl) << "installed by the program's start";
        if (!befehl)
            return nullptr;
        befehl(nullptr);
        QApplication::processEvents();
        auto* b = qobject_cast<B*>(TFormBaseBrowse::GetMDIChild(TFormClass::Of<B>()));
        EXPECT_NE(b, nullptr);
        if (b)
            offen << b;
        return b;
    }
    void taste(int key) { buchenDTaste(host.get(), key); }
    void tippen(const QString& text) { buchenDTippen(host.get(), text); }
    void fokus(QWidget* w) { ErwFensterFokus(host.get(), w); }
    // Presses Insert on the focused list and takes the entry window from the list's detailForm. As
    // with oeffnen, the caller has to check the result for null.
    template <class D>
    D* neu(TFormCustomBrowse* b)
    {
        fokus(b->lvData);
        taste(Qt::Key_Insert);
        auto* d = qobject_cast<D*>(b->detailForm());
        EXPECT_NE(d, nullptr) << "Insert opens the entry window";
        if (d)
            offen << d;
        return d;
    }
    // The list's rows: the texts of the columns asked, joined by "|".
    static QStringList zeilen(TFormCustomBrowse* b, std::initializer_list<int> spalten)
    {
        QStringList l;
        for (int i = 0; i < b->lvData->topLevelItemCount(); ++i) {
            QStringList z;
            for (int s : spalten)
                z << b->lvData->topLevelItem(i)->text(s).trimmed();
            l << z.join(u'|');
        }
        return l;
    }
    // Reads the stored value through a manager of its own, so the answer does not depend on what a
    // window shows. "<keine>" means there is no value to read, which differs from a stored empty
    // one.
    static QString merkmalIn(int32_t bj, const char* code)
    {
        TLSEsaldenlisteMgr m;
        QString w;
        return m.LeseMerkmal(QString::fromLatin1(code), bj, w) ? w : QStringLiteral("<keine>");
    }
    // Walks the whole table until the status is no longer 0 and counts the rows of the one year. A
    // comparison that holds adds 1.
    static int dynZeilen(int32_t bj)
    {
        int n = 0;
        TBaseLSEMerkmalDyn d;
        d.GetPB()->SetStatusFilter({4, 9});
        for (d.GetPB()->First(); d.GetPB()->status() == 0; d.GetPB()->Next())
            n += d.fBuchungsjahr_ID == bj;
        return n;
    }
    QString ktonr(int32_t kontoID) const
    {
        TBaseKonto k;
        k.SetKeyKonto_ID(kontoID);
        k.GetPB()->Curr();
        return k.LKtonr().trimmed();
    }
    // Reassignment rows refer to the Sachkonto, while the fixture's ids such as erloes are Konto
    // ids, so they are translated here.
    static int32_t sachVon(int32_t kontoID)
    {
        TBaseKonto k;
        k.SetKeyKonto_ID(kontoID);
        k.GetPB()->Curr();
        return k.fSachkonto_ID;
    }

    std::unique_ptr<TFormBase> host;
    QList<QPointer<QWidget>> offen;
};

TEST_F(LSEMerkmalFenster, TheListShowsTheYearPreFilledAndATypedCodeIsStoredInUpperCase)
{
    auto* b = oeffnen<TfmLSEMerkmalB>("acBWALSEMerkmale");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("LSE Merkmale"));
    // Column 0 holds the code, column 1 the value and column 2 the description.
    const QStringList vorher = zeilen(b, {0, 1});
    EXPECT_TRUE(vorher.contains(QStringLiteral("JAHR|LSE2024"))) << vorher.join(u',').toStdString();
    EXPECT_TRUE(vorher.contains(QStringLiteral("F1|Muster GmbH")));
    EXPECT_FALSE(vorher.contains(QStringLiteral("JAHR|LSE2023"))) << "only the current year's rows";
    EXPECT_EQ(merkmalIn(j2023, "JAHR"), QStringLiteral("LSE2023")) << "the year before is filled where missing";
    const QStringList info = zeilen(b, {0, 2});
    EXPECT_TRUE(info.contains(QStringLiteral("FBNR|Firmenbuchnummer"))) << info.join(u',').toStdString();

    auto* d = neu<TfmLSEMerkmalD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle().left(11), QStringLiteral("LSE Merkmal"));
    // The keys that follow are meant for the focused field, so a wrong starting field ends the
    // test here.
    ASSERT_EQ(QApplication::focusWidget(), d->edCode) << "a new row starts at its code";
    tippen(QStringLiteral("zzfrei"));
    EXPECT_EQ(d->edCode->currentText(), QStringLiteral("ZZFREI"));
    EXPECT_EQ(d->lbLSEMerkmalInfo->text(), QString()) << "a code outside the list has no description";
    taste(Qt::Key_Tab);
    tippen(QStringLiteral("eigener Wert"));
    taste(Qt::Key_F12);
    // F12 has saved the row: the value is found under the upper-case code although "zzfrei" was
    // typed.
    EXPECT_EQ(merkmalIn(j2024, "ZZFREI"), QStringLiteral("eigener Wert"));

    // A known code shows its description while typed; leaving without saving stores nothing.
    auto* d2 = neu<TfmLSEMerkmalD>(b);
    ASSERT_NE(d2, nullptr);
    tippen(QStringLiteral("drittm"));
    EXPECT_EQ(d2->lbLSEMerkmalInfo->text(), QStringLiteral("Drittmelder J/N"));
    taste(Qt::Key_Tab);
    tippen(QStringLiteral("J"));
    // The answer has to wait before Escape is pressed, because the question comes up while that
    // key is handled.
    ui.services.ExpectMessage(QStringLiteral("speichern?"), mrNo);
    taste(Qt::Key_Escape);
    // "N" is the pre-filled default, so the typed "J" has left no trace.
    EXPECT_EQ(merkmalIn(j2024, "DRITTM"), QStringLiteral("N"));
    b->RefreshDataFirst();
    EXPECT_TRUE(zeilen(b, {0, 1}).contains(QStringLiteral("DRITTM|N")));
    EXPECT_FALSE(zeilen(b, {0, 1}).contains(QStringLiteral("DRITTM|J")));
}

TEST_F(LSEMerkmalFenster, AChangedFiscalYearShowsTheNewYearsRowsFromTheFirst)
{
    // Each year gets a code the other lacks, so the code on screen tells which year the list is
    // showing.
    for (auto [jahr, code] : {std::pair {j2023, "EBERG"}, std::pair {j2024, "ELAND"}})
        qktest::MandantTestDb::Insert<TBaseLSEMerkmalDyn>([&](TBaseLSEMerkmalDyn& r) {
            r.fBuchungsjahr_ID = jahr;
            r.SCode(QString::fromLatin1(code));
            r.fSachkonto_ID = sachVon(erloes);
        });
    ErwJahrWechsel vorjahr(j2023);
    ASSERT_TRUE(vorjahr.Gelesen());
    // Both lists, each with the columns shown and a row only the current and only the other year has.
    struct Fall {
        // Both list classes share this base, which lets one loop test them.
        TfmLSEMerkmalJahrB* liste;
        std::initializer_list<int> spalten;
        const char *jetzt, *danach;
    };
    // Both lists are opened while the table is being built, so they show the current year before
    // any change. The value list must turn from LSE2024 to LSE2023, and the reassignment list from
    // ELAND to EBERG.
    const Fall faelle[] = {{oeffnen<TfmLSEMerkmalB>("acBWALSEMerkmale"), {0, 1}, "JAHR|LSE2024", "JAHR|LSE2023"},
                           {oeffnen<TfmLSEMerkmalDynB>("acBWALSEMerkmaleDyn"), {3}, "ELAND", "EBERG"}};
    for (const Fall& f : faelle) {
        // oeffnen may have put null into the table, and the loop uses the list right away.
        ASSERT_NE(f.liste, nullptr);
        const QStringList vorher = zeilen(f.liste, f.spalten);
        EXPECT_TRUE(vorjahr.Wechseln(f.liste)) << "the list lets the year change";
        const QStringList nachher = zeilen(f.liste, f.spalten);
        EXPECT_TRUE(vorher.contains(QString::fromLatin1(f.jetzt))) << vorher.join(u',').toStdString();
        EXPECT_TRUE(nachher.contains(QString::fromLatin1(f.danach))) << nachher.join(u',').toStdString();
        EXPECT_FALSE(nachher.contains(QString::fromLatin1(f.jetzt)));
        EXPECT_EQ(f.liste->lvData->currentItem(), f.liste->lvData->topLevelItem(0)) << "at the first row";
    }
}

TEST_F(LSEMerkmalFenster, EnterOpensTheCurrentRowForChangeAtItsValue)
{
    auto* b = oeffnen<TfmLSEMerkmalB>("acBWALSEMerkmale");
    ASSERT_NE(b, nullptr);
    ASSERT_GT(b->lvData->topLevelItemCount(), 0);
    // The code is taken from the row itself, so the test holds for whichever code comes first.
    const QString code = b->lvData->topLevelItem(0)->text(0).trimmed();
    fokus(b->lvData);
    // Enter acts on the current row, so the row is chosen before the key is sent.
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    taste(Qt::Key_Return);
    auto* d = qobject_cast<TfmLSEMerkmalD*>(b->detailForm());
    ASSERT_NE(d, nullptr) << "Enter opens the entry window";
    offen << d;
    EXPECT_EQ(d->edCode->currentText(), code);
    EXPECT_EQ(d->lbLSEMerkmalInfo->text(), TLSEsaldenlisteInfos::MerkmalInfo(code));
    ASSERT_EQ(QApplication::focusWidget(), d->edWert) << "a change starts at the value";
    // With the old value selected, typing replaces it instead of adding to it.
    d->edWert->selectAll();
    tippen(QStringLiteral("Ringstrasse 5"));
    taste(Qt::Key_F12);
    EXPECT_EQ(merkmalIn(j2024, code.toLatin1().constData()), QStringLiteral("Ringstrasse 5"));
    b->RefreshDataFirst();
    EXPECT_EQ(b->lvData->topLevelItem(0)->text(1).trimmed(), QStringLiteral("Ringstrasse 5"));
}

TEST_F(LSEMerkmalFenster, ResettingTheYearAsksAndTakesTheDefaultsOrLastYearsValues)
{
    auto* b = oeffnen<TfmLSEMerkmalB>("acBWALSEMerkmale");
    ASSERT_NE(b, nullptr);
    gebucht([&] {
        // The two years get different values, so the result shows where a reset took its value
        // from. Update needs existing rows, and opening the list has already filled both years.
        for (auto [bj, wert] : {std::pair {j2023, "Herr Alt"}, std::pair {j2024, "Frau Neu"}}) {
            TBaseLSEMerkmal r;
            r.SetKeyMerkmal(bj, QStringLiteral("UEBPERS"));
            r.GetPB()->Curr();
            r.SWert(QString::fromUtf8(wert));
            r.GetPB()->Update();
        }
    });
    const QString jahr = AktBuchungsJahr->LBuchungsjahrVonBis();
    struct Fall {
        QAction* befehl;
        int antwort;
        const char* erwartet;
        const char* frage;
    };
    // The cases build on one another. "No" leaves "Frau Neu", "Yes" brings in "Herr Alt" from
    // 2023, and the plain reset then replaces that with the empty default.
    const Fall faelle[] = {
        {b->miZuruecksetzenVJ, mrNo, "Frau Neu", " werden aus dem Vorjahr übernommen."},
        {b->miZuruecksetzenVJ, mrYes, "Herr Alt", " werden aus dem Vorjahr übernommen."},
        {b->miZuruecksetzen, mrYes, "", " werden zurückgesetzt."},
    };
    for (const Fall& f : faelle) {
        // The full text, including the year's date range, is expected before the action is
        // triggered, since the answer is needed while it runs.
        ui.services.ExpectMessage(QStringLiteral("Achtung! Alle LSE Merkmale des ") + jahr + QString::fromUtf8(f.frage), f.antwort);
        f.befehl->trigger();
        EXPECT_EQ(merkmalIn(j2024, "UEBPERS"), QString::fromUtf8(f.erwartet)) << f.befehl->text().toStdString() << f.antwort;
        // Holds for the carry-forward too: the year before stores LSE2023, and that value must not
        // be copied.
        EXPECT_EQ(merkmalIn(j2024, "JAHR"), QStringLiteral("LSE2024")) << "the year's own dates are filled again";
    }
    // The list shows the year afresh: its first row is the first code.
    ASSERT_GT(b->lvData->topLevelItemCount(), 0);
    EXPECT_EQ(zeilen(b, {0}).front(), QStringLiteral("ADRESSE"));
}

TEST_F(LSEMerkmalFenster, AReassignmentRowIsEnteredByKeysAndTheYearIsCopiedOrEmptied)
{
    auto* b = oeffnen<TfmLSEMerkmalDynB>("acBWALSEMerkmaleDyn");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("LSE Merkmale dynamisch"));
    EXPECT_EQ(b->lvData->topLevelItemCount(), 0);
    EXPECT_EQ(merkmalIn(j2024, "JAHR"), QStringLiteral("LSE2024")) << "opening pre-fills the stored values";

    auto* d = neu<TfmLSEMerkmalDynD>(b);
    ASSERT_NE(d, nullptr);
    tippen(QStringLiteral("eland"));
    taste(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), d->edWert);
    tippen(QStringLiteral("25"));
    taste(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), d->cbIstProzentwert);
    EXPECT_NE(d->lbEUR->text(), QStringLiteral("%"));
    // Space ticks the box, and the unit beside the amount changes to a percent sign at once.
    taste(Qt::Key_Space);
    EXPECT_EQ(d->lbEUR->text(), QStringLiteral("%"));
    taste(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), d->edSachkonto);
    // The user types the account number. The stored row holds the Sachkonto id instead, which is
    // compared further down.
    tippen(ktonr(erloes));
    taste(Qt::Key_Tab);
    EXPECT_FALSE(d->edSachkontoBez->text().isEmpty()) << "the account's name shows beside its number";
    taste(Qt::Key_F12);
    taste(Qt::Key_Escape);
    b->RefreshDataFirst();
    ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
    // The expected text is built with FormatCurr rather than written out, so the check does not
    // fix the separators.
    const QString wert = FormatCurr(QStringLiteral("#,##0.00"), Currency::FromString(QStringLiteral("25"))) + QStringLiteral(" %");
    EXPECT_EQ(zeilen(b, {0, 2, 3}), QStringList {ktonr(erloes) + u'|' + wert + QStringLiteral("|ELAND")});
    EXPECT_EQ(zeilen(b, {4}), QStringList {TLSEsaldenlisteInfos::MerkmalInfo(QStringLiteral("ELAND"))});
    {
        // Reads the row back from the database, since the list shows the account number and
        // formatted text but not the stored id, flag and amount.
        TBaseLSEMerkmalDyn r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyMerkmal(j2024, QStringLiteral("ELAND"), 0);
        r.GetPB()->Get(9);
        ASSERT_EQ(r.GetPB()->status(), 0);
        EXPECT_EQ(r.fSachkonto_ID, sachVon(erloes));
        EXPECT_TRUE(r.fIstProzentwert);
        EXPECT_EQ(Currency(r.fWert), Currency::FromString(QStringLiteral("25")));
    }

    // A row of the year before is copied once, however often asked; No copies nothing.
    qktest::MandantTestDb::Insert<TBaseLSEMerkmalDyn>([&](TBaseLSEMerkmalDyn& r) {
        // This row goes straight into the year before, so the open list for 2024 must not count it
        // until it is copied.
        r.fBuchungsjahr_ID = j2023;
        r.SCode(QStringLiteral("EBERG"));
        r.fWert = Currency::FromString(QStringLiteral("100"));
        r.fSachkonto_ID = sachVon(erloes);
    });
    const QString jahr = AktBuchungsJahr->LBuchungsjahrVonBis();
    const QString kopieren = QStringLiteral("Alle dynamischen LSE Merkmale des Vorjahres werden in das ") + jahr + QStringLiteral(" kopiert.");
    // One row exists for 2024. "No" leaves 1, the first "Yes" makes 2, and the second "Yes" stays
    // at 2 because the copy is already there. The int casts give all pairs one type, which the
    // braced list needs.
    for (auto [antwort, erwartet] : {std::pair {int(mrNo), 1}, std::pair {int(mrYes), 2}, std::pair {int(mrYes), 2}}) {
        ui.services.ExpectMessage(kopieren, antwort);
        b->nbAusVorjahr->trigger();
        EXPECT_EQ(dynZeilen(j2024), erwartet) << antwort;
        // No refresh is called here, so the list has to reload itself after the action.
        EXPECT_EQ(b->lvData->topLevelItemCount(), erwartet);
    }
    ui.services.ExpectMessage(QStringLiteral("Achtung! Alle dynamischen LSE Merkmale des ") + jahr + QStringLiteral(" werden gelöscht."), mrYes);
    b->miZuruecksetzen->trigger();
    EXPECT_EQ(dynZeilen(j2024), 0);
    EXPECT_EQ(dynZeilen(j2023), 1) << "the year before keeps its rows";
    EXPECT_EQ(b->lvData->topLevelItemCount(), 0);
}

TEST(LSEMerkmalCodes, TheChoiceHoldsTheDocumentsCodesSortedInUpperCase)
{
    const QStringList& c = TLSEsaldenlisteMgr::MerkmalCodes();
    // Sorting works in place, so it is done on a copy and the shared list stays as it is.
    QStringList sortiert = c;
    sortiert.sort();
    EXPECT_EQ(c, sortiert);
    // KONTENBEZEICHNUNG and KONTOBETRAG appear in the document in mixed case but are listed in
    // upper case like the rest.
    for (const char* code : {"JAHR", "HTBJLSE", "ELAND", "ISOFT1", "AMGV5A", "ABEZLGV5B", "SBI", "ARBANZ", "ASADR", "ASUMS",
                             "KONTENBEZEICHNUNG", "KONTOBETRAG"})
        EXPECT_TRUE(c.contains(QString::fromLatin1(code))) << code;
    for (const QString& code : c)
        EXPECT_EQ(code, code.toUpper());
    // A set drops duplicates, so a repeated code would make it smaller than the list.
    EXPECT_EQ(c.size(), QSet<QString>(c.begin(), c.end()).size()) << "no code twice";
    // Adding or removing a code means changing this number as well.
    EXPECT_EQ(c.size(), 260) << "every code of the document once, and the two of the individual accounts";
}

} // namespace
