// The journal search's internal exports: the listed vouchers, the selected one or those whose open
// items did not move after the fiscal year, written into the export folder's transfer file as
// they are or re-dated and reversed, and read back by the booking import.

#include "app/booking/FJournalSucheD.h"
#include "app/exchange/transfer/BuchungsjahrKopie.h"
#include "app/exchange/transfer/ZFTImpExporter.h"
#include "app/exchange/tests/TransferSaetze.h"
#include "app/kore/JournalSucheExport.h"
#include "app/kore/tests/KoreFixture.h"
#include "app/shell/BravellStart.h"
#include "base/values/SysFormatZustand.h"

#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QRadioButton>

namespace {

class JournalSucheExportTest : public KoreBuchung {
protected:
    void SetUp() override
    {
        KoreBuchung::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(ordner.isValid());
        ordnerVorher = ProgExportOrdner;
        ProgExportOrdner = ordner.path() + u'/';
        InternerAdmin = true;
        // The transfer file's dates and amounts in the formats the program's start fixes.
        FormateFestlegen();
        aufwand = konto("6000", saAufwand);
        // The import makes the importing user the owner; the client knows him as it knows every
        // user who works in it.
        const int32_t wer = FibuInfo->SBenutzer()->fID;
        bool bekannt = false;
        TBaseMBenutzer b;
        b.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            bekannt = bekannt || b.fSBenutzer_ID == wer;
        if (!bekannt)
            qktest::MandantTestDb::Insert<TBaseMBenutzer>([&](TBaseMBenutzer& m) { m.fSBenutzer_ID = wer; });
    }
    void TearDown() override
    {
        InternerAdmin = false;
        ProgExportOrdner = ordnerVorher;
        if (formateFixiertVorher)
            SetFormatSettings(formateVorher);
        else
            FollowLocaleFormatSettings();
        KoreBuchung::TearDown();
    }

    // A voucher of one line on 6000 against the bank: its account movements' ids.
    std::pair<int32_t, int32_t> beleg(const char* nr, TDateTime datum, const char* betrag)
    {
        return belegBuchen(rechnungArt, nr, datum, 0, {{aufwand, bank, betrag}})[0];
    }
    static int32_t kopfVon(int32_t kbID) { return kbLesen(kbID)->fJouHead_ID; }

    // The vouchers of the movements in the result window; the driver works it, Esc closes it.
    void imFenster(const std::vector<int32_t>& kbIDs, const std::function<void(TfmJournalSucheD*)>& driver)
    {
        ui.services.ExpectModal(QStringLiteral("fmJournalSucheD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmJournalSucheD*>(f);
            QApplication::setActiveWindow(d);
            d->bxDaten->setFocus();
            driver(d);
            QTest::keyClick(d->bxDaten, Qt::Key_Escape);
        });
        TfmJournalSucheD::ShowSingleKBList(kbIDs);
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    // The date dialog answered by keys: the date typed (none: left empty), "Storno" chosen by
    // the arrow key, then F12 or Esc.
    void datumAntworten(const QString& datum, bool storno, Qt::Key taste = Qt::Key_F12)
    {
        ui.services.ExpectModal(QStringLiteral("fmDatumAuswahl"), [=](TFormBase* f) {
            QApplication::setActiveWindow(f);
            EXPECT_EQ(f->windowTitle(), QStringLiteral("Eingabe"));
            auto* normal = f->findChild<QRadioButton*>(QStringLiteral("rbDurchfuehrungsArt1"));
            auto* rb2 = f->findChild<QRadioButton*>(QStringLiteral("rbDurchfuehrungsArt2"));
            EXPECT_EQ(normal->text(), QStringLiteral("Normal"));
            EXPECT_EQ(rb2->text(), QStringLiteral("Storno"));
            EXPECT_TRUE(normal->isChecked());
            if (storno) {
                normal->setFocus();
                QTest::keyClick(normal, Qt::Key_Down);
                EXPECT_TRUE(rb2->isChecked());
            }
            QWidget* edDatum = f->findChild<QWidget*>(QStringLiteral("edDatum"));
            edDatum->setFocus();
            if (!datum.isEmpty())
                QTest::keyClicks(edDatum, datum);
            QTest::keyClick(QApplication::focusWidget(), taste);
        });
    }
    // Imports the transfer file; answers the new vouchers with their date and signed 6000 total.
    std::vector<std::pair<TDateTime, Currency>> zurueckLesen(const std::vector<int32_t>& bisher)
    {
        TBuchungsjahrKopie::ImportBuchungen(JournalSucheExport::Datei());
        std::vector<std::pair<TDateTime, Currency>> r;
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        std::vector<int32_t> neu;
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (std::find(bisher.begin(), bisher.end(), int32_t(h.fID)) == bisher.end())
                neu.push_back(h.fID);
        for (int32_t id : neu) {
            TJournalHeader k;
            EXPECT_TRUE(OPLiesID(k, id));
            Currency s;
            TBaseKontoBewegung m;
            m.GetPB()->SetStatusFilter({4, 9});
            for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next())
                if (m.fJouHead_ID == id && m.fKonto_ID == aufwand)
                    s += m.fSollbuchung ? Currency(m.fNetto_KB) : -Currency(m.fNetto_KB);
            r.emplace_back(k.LBelegdatum().DatePart(), s);
        }
        return r;
    }
    static std::vector<int32_t> alleKoepfe()
    {
        std::vector<int32_t> r;
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            r.push_back(h.fID);
        return r;
    }

    QTemporaryDir ordner;
    QString ordnerVorher;
    const TFormatSettings formateVorher = FormatSettings();
    const bool formateFixiertVorher = FormatSettingsFixed();
    int32_t aufwand = 0;
};

TEST_F(JournalSucheExportTest, TheSelectedVoucherIsWrittenReDatedAndReversedAndReadsBackAsItsCounterpart)
{
    ASSERT_TRUE(bool(JournalSucheExportieren())) << "installed by the program's start";
    const auto e1 = beleg("E1", datum(2024, 3, 5), "100");
    const auto e2 = beleg("E2", datum(2024, 3, 6), "40");
    imFenster({e1.first, e2.first}, [&](TfmJournalSucheD* d) {
        emit d->pmCommand->aboutToShow();
        for (QAction* a : {d->miExportieren, d->miExportierenEine, d->miExportierenOPDatum})
            EXPECT_TRUE(a->isVisible()) << a->text().toStdString();
        // E1's header row selected; Esc in the date dialog writes nothing.
        const QRect r = d->bxDaten->visualItemRect(d->bxDaten->item(0));
        QTest::mouseClick(d->bxDaten->viewport(), Qt::LeftButton, {}, QPoint(10, r.center().y()));
        ASSERT_EQ(d->tmpJHID, kopfVon(e1.first));
        datumAntworten(QString(), false, Qt::Key_Escape);
        d->miExportierenEine->trigger();
        EXPECT_FALSE(QFileInfo::exists(JournalSucheExport::Datei()));
        // A date in the past stays as typed.
        datumAntworten(QStringLiteral("20042024"), true);
        d->miExportierenEine->trigger();
    });
    ASSERT_TRUE(QFileInfo::exists(JournalSucheExport::Datei())) << JournalSucheExport::Datei().toStdString();
    EXPECT_EQ(double(glbZFTExportDatum), NullDateTime) << "the settings go with the run";
    EXPECT_EQ(glbZFTStornoKontoBewID, 0);
    const auto neu = zurueckLesen(alleKoepfe());
    ASSERT_EQ(neu.size(), 1u) << "only the selected voucher";
    EXPECT_EQ(neu[0].first, datum(2024, 4, 20).DatePart());
    EXPECT_EQ(neu[0].second, Currency(-100)) << "reversed to the cent";
}

TEST_F(JournalSucheExportTest, EveryListedVoucherOrOnlyThoseWhoseOpenItemsStayedInTheYearIsWritten)
{
    const auto e1 = beleg("E1", datum(2024, 3, 5), "100");
    const auto e2 = beleg("E2", datum(2024, 3, 6), "40");
    // E2's open item was last moved after the end of 2024. Its movements keep the currency of
    // the bank movement, as every booked open-item movement does.
    const int32_t waehrung = kbLesen(e2.second)->fWaehrung_1_ID;
    ASSERT_NE(waehrung, 0);
    gebucht([&] {
        const int32_t op = qktest::MandantTestDb::Insert<TBaseOPHeader>([&](TBaseOPHeader& h) {
                               h.fKonto_ID = bank;
                               h.SOP_Nummer(QStringLiteral("E2"));
                               h.SOP_Datum(datum(2024, 3, 6));
                               h.fWaehrung_ID = waehrung;
                               // No sums kept yet: they are computed from the movements.
                               h.fCAnzBewegungen = -1;
                           })->fID;
        int findIt = 900;
        for (const auto& [kb, tag] : {std::pair {e2.second, datum(2024, 3, 6)}, std::pair {0, datum(2025, 1, 15)}})
            qktest::MandantTestDb::Insert<TBaseOPBewegung>([&](TBaseOPBewegung& o) {
                o.fOPHeader_ID = op;
                o.fFindIt = ++findIt;
                o.SZahlungsstatus_Nr(zsGebucht);
                o.fKontoBew_ID = kb;
                o.fWaehrung_1_ID = waehrung;
                o.SBelegdatum(tag);
            });
    });
    EXPECT_TRUE(JournalSucheExport::OPVorBuchungsjahrEnde(kopfVon(e1.first)));
    EXPECT_FALSE(JournalSucheExport::OPVorBuchungsjahrEnde(kopfVon(e2.first)));

    const auto vorher = alleKoepfe();
    imFenster({e1.first, e2.first}, [&](TfmJournalSucheD* d) {
        datumAntworten(QString(), false);
        d->miExportierenOPDatum->trigger();
    });
    auto neu = zurueckLesen(vorher);
    ASSERT_EQ(neu.size(), 1u) << "E2 stays out";
    EXPECT_EQ(neu[0].first, datum(2024, 3, 5).DatePart()) << "no date: the voucher keeps its own";
    EXPECT_EQ(neu[0].second, Currency(100));

    QFile::remove(JournalSucheExport::Datei());
    const auto danach = alleKoepfe();
    imFenster({e1.first, e2.first}, [&](TfmJournalSucheD* d) {
        datumAntworten(QString(), false);
        d->miExportieren->trigger();
    });
    neu = zurueckLesen(danach);
    std::sort(neu.begin(), neu.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    ASSERT_EQ(neu.size(), 2u) << "every listed voucher";
    EXPECT_EQ(neu[0].second, Currency(40));
    EXPECT_EQ(neu[1].second, Currency(100));
}

// Each export run writes the file anew: a run after an earlier one leaves none of the earlier
// documents in it, and the version record and the master data stand once before the documents.
TEST_F(JournalSucheExportTest, AnExportRunReplacesTheFileOfTheRunBefore)
{
    const auto e1 = beleg("E1", datum(2024, 3, 5), "100");
    const auto e2 = beleg("E2", datum(2024, 3, 6), "40");
    const auto saetze = [] { return TransferSaetze(JournalSucheExport::Datei()); };
    imFenster({e1.first, e2.first}, [&](TfmJournalSucheD* d) {
        const QRect r = d->bxDaten->visualItemRect(d->bxDaten->item(0));
        QTest::mouseClick(d->bxDaten->viewport(), Qt::LeftButton, {}, QPoint(10, r.center().y()));
        datumAntworten(QString(), false);
        d->miExportierenEine->trigger();
    });
    EXPECT_EQ(saetze().count(QStringLiteral("ZFT_Journal_Header")), 1);

    const auto vorher = alleKoepfe();
    imFenster({e1.first, e2.first}, [&](TfmJournalSucheD* d) {
        datumAntworten(QString(), false);
        d->miExportieren->trigger();
    });
    const QStringList s = saetze();
    EXPECT_EQ(s.count(QStringLiteral("ZFT_Versionskontrolle")), 1) << s.join(u',').toStdString();
    EXPECT_EQ(s.count(QStringLiteral("ZFT_Belegart")), 1);
    EXPECT_EQ(s.count(QStringLiteral("ZFT_Journal_Header")), 2);
    EXPECT_EQ(s.indexOf(QStringLiteral("ZFT_Journal_Header")), s.size() - 2) << "the master data before the documents";
    EXPECT_EQ(zurueckLesen(vorher).size(), 2u) << "E1 is read once, not again from the run before";
}

} // namespace
