// Copy and reversal of a voucher from the journal search: the line editor gives date, number and
// text; the reversal negates every amount with its cost movements and "Storno: " texts, the copy
// of an invoice gets its own open item under the new number with the dates moved.

#include "app/booking/FJournalSucheD.h"
#include "app/kore/BelegKopie.h"
#include "app/kore/tests/KoreFixture.h"
#include "app/masterdata/FJournalZeileD.h"

#include "base/controls/CCtrls.h"
#include "base/controls/MkCtrlsEdits.h"

#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTreeWidget>

class BelegKopie : public KoreBuchung {
protected:
    // The movements of a voucher: account row → signed net (debit positive), and their cost total.
    struct Summen {
        std::map<int32_t, Currency> konten;
        Currency kore;
        QStringList texte;
        int mwstPeriode = 0;
    };
    static Summen summen(int32_t jh)
    {
        Summen s;
        TBaseKontoBewegung m;
        m.GetPB()->SetStatusFilter({4, 9});
        for (m.GetPB()->First(); m.GetPB()->status() == 0; m.GetPB()->Next()) {
            if (m.fJouHead_ID != jh || m.LBuchungstyp_Nr() != btHaupt)
                continue;
            s.konten[m.fKonto_ID] += m.fSollbuchung ? Currency(m.fNetto_KB) : -Currency(m.fNetto_KB);
            s.kore += summe(bewegungen(m.fID));
            s.mwstPeriode = m.fMwst_Periode;
        }
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
            if (z.fJouHead_ID == jh)
                s.texte << z.LBuchungstext();
        return s;
    }
    // Runs a command of the result window on its only voucher, answering the line editor.
    int32_t befehl(int32_t jh, const char* aktion, const char* datumText, const char* nummer)
    {
        TJournalHeader h;
        EXPECT_TRUE(OPLiesID(h, jh));
        int32_t neu = 0;
        // The voucher in a window of its own: a click on its header row, then the command.
        ui.services.ExpectModal(QStringLiteral("fmJournalSucheD"), [&](TFormBase* f) {
            auto* fenster = static_cast<TfmJournalSucheD*>(f);
            ui.services.ExpectModal(QStringLiteral("fmJournalZeileD"), [&](TFormBase* f) {
                auto* d = static_cast<TfmJournalZeileD*>(f);
                auto tippe = [](QWidget* e, const QString& text) {
                    QApplication::setActiveWindow(e->window());
                    e->setFocus(Qt::OtherFocusReason);
                    QApplication::processEvents();
                    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
                    QTest::keyClicks(e, text);
                    QTest::keyClick(e, Qt::Key_Tab);
                };
                tippe(d->edBelegdatum, QString::fromLatin1(datumText));
                tippe(d->edBelegnummer, QString::fromLatin1(nummer));
                d->edBuchungstext->setPlainText(QStringLiteral("Miete"));
                d->nbOk->click();
            });
            const QRect r = fenster->bxDaten->visualItemRect(fenster->bxDaten->item(0));
            QTest::mouseClick(fenster->bxDaten->viewport(), Qt::LeftButton, {}, QPoint(10, r.center().y()));
            EXPECT_EQ(fenster->tmpJHID, jh);
            fenster->findChild<QAction*>(QString::fromLatin1(aktion))->trigger();
            for (int32_t id : fenster->Belege())
                if (id != jh)
                    neu = id;
            QTest::keyClick(fenster->bxDaten, Qt::Key_Escape);
        });
        TfmJournalSucheD::ShowSingleJH(h);
        EXPECT_EQ(ui.services.Pending(), 0);
        return neu;
    }
};

TEST_F(BelegKopie, AReversalNegatesEveryAmountWithItsCostMovementsAndMarksTheTexts)
{
    ASSERT_TRUE(bool(JournalSucheKopieren())) << "installed by the program's start";
    const int32_t aufwand = konto("6000", saAufwand);
    koreVerteilung(aufwand, {"33.3333", "33.3333", "33.3334"});
    const auto ids = belegBuchen(rechnungArt, "B7", datum(2024, 3, 5), 0, {{aufwand, bank, "100"}});
    gebucht([&] { ExtRemoteKoreBuchung2(kbLesen(ids[0].first).get(), true); });
    const int32_t jh = kbLesen(ids[0].first)->fJouHead_ID;
    const Summen vorher = summen(jh);

    const int32_t storno = befehl(jh, "miStornieren", "20042024", "S7");
    ASSERT_NE(storno, 0) << "the reversal joins the list";
    const Summen s = summen(storno);
    EXPECT_EQ(s.konten.at(aufwand), -vorher.konten.at(aufwand));
    EXPECT_EQ(s.konten.at(bank), -vorher.konten.at(bank));
    EXPECT_EQ(s.kore, -vorher.kore) << "the cost split reversed to the cent";
    EXPECT_EQ(s.texte, QStringList {QStringLiteral("Storno: Miete")});
    EXPECT_EQ(s.mwstPeriode, 202404) << "the VAT month of the new date";
    TJournalHeader h;
    ASSERT_TRUE(OPLiesID(h, storno));
    EXPECT_EQ(h.LBelegnummer().trimmed(), QStringLiteral("S7"));
    EXPECT_EQ(h.LBelegdatum(), datum(2024, 4, 20));
    EXPECT_NO_THROW(h.PruefeAusgeglichen());
    EXPECT_EQ(summen(jh).konten, vorher.konten) << "the original stays as it was";
}

TEST_F(BelegKopie, ACopiedInvoiceGetsItsOwnOpenItemUnderTheNewNumber)
{
    std::unique_ptr<TKontoBewegung> rechnung;
    const int32_t op = rechnungMitOP(kundeKto, "R1", "120", rechnung);
    const int32_t jh = rechnung->fJouHead_ID;
    const int32_t kopie = befehl(jh, "miKopieren", "15042024", "R2");
    ASSERT_NE(kopie, 0);
    const Summen s = summen(kopie);
    EXPECT_EQ(s.konten, summen(jh).konten) << "a copy books the same amounts";
    EXPECT_EQ(s.texte, QStringList {QStringLiteral("Miete")});
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    int32_t neuesOP = 0;
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
        TBaseKontoBewegung kb;
        if (OPLiesID(kb, b.fKontoBew_ID) && kb.fJouHead_ID == kopie)
            neuesOP = b.fOPHeader_ID;
    }
    ASSERT_NE(neuesOP, 0) << "the copy's customer movement has its open-item movement";
    EXPECT_NE(neuesOP, op);
    TBaseOPHeader o;
    ASSERT_TRUE(OPLiesID(o, neuesOP));
    EXPECT_EQ(o.LOP_Nummer().trimmed(), QStringLiteral("R2"));
    TBaseOPHeader alt;
    ASSERT_TRUE(OPLiesID(alt, op));
    EXPECT_EQ(o.LOP_Datum().Value() - alt.LOP_Datum().Value(), datum(2024, 4, 15).Value() - datum(2024, 3, 1).Value());
}

TEST_F(BelegKopie, NoFiscalYearForTheNewDateIsRefusedBeforeAnythingIsWritten)
{
    const auto ids = belegBuchen(rechnungArt, "B8", datum(2024, 3, 5), 0, {{erloes, bank, "50"}});
    const int32_t jh = kbLesen(ids[0].first)->fJouHead_ID;
    Kore::TBelegKopieVorgabe v;
    v.belegnummer = QStringLiteral("X");
    v.belegdatum = datum(2031, 1, 1);
    v.mwstDatum = datum(2031, 1, 31);
    try {
        Kore::BelegKopieren(jh, Kore::TBelegKopieArt::Stornieren, v);
        ADD_FAILURE() << "accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Für Belegdatum 01.01.2031 existiert kein Buchungsjahr!"));
    }
    int n = 0;
    TBaseJournalHeader h;
    h.GetPB()->SetStatusFilter({4, 9});
    for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
        n += h.LBelegnummer_Alt().trimmed() == QStringLiteral("X");
    EXPECT_EQ(n, 0);
}
