// The year-end tools on the program's start path, from their menu entries in the main window:
// the foreign-currency valuation through its warning and dialog (refused without a key-date
// rate, then posting through the posting engine), and the settlement of cancelling items behind
// its question, the backup gate and with its protocol.

#include "app/program/tests/ErsterMonat.h"

#include "app/services/FProtokollD.h"
#include "app/services/HBBase.h"
#include "app/settlement/OPBerechnungItem.h"
#include "app/yearendtools/FBelegnummernpruefung.h"
#include "app/yearendtools/FFremdwaehrungsbewertung.h"
#include "base/controls/CCtrls.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/LiesID.h"

#include <QtWidgets/QPlainTextEdit>

namespace {

using namespace programmstart;
using erstermonat::menue;
using erstermonat::angeklickt;

// The base data that the tests share: stammdaten() fills usd, kunde and belegart, and
// dollarPosten() and dialogAusfuellen() read them, so stammdaten() has to run first. The helpers
// that only register an expectation have to be called before the menu entry that opens the window.
class JahresWerkzeuge : public ErsterTag {
protected:
    // The text passes through fromLatin1, so amounts are given as plain digits with an optional
    // sign, such as "900" or "-100".
    static Currency C(const char* t) { return Currency::FromString(QString::fromLatin1(t)); }
    static TDateTime tag(int y, int m, int d) { return TDateTime::EncodeDate(y, m, d); }
    // The test's own records written; a record error fails the test with its text.
    static void ohneFehler(const std::function<void()>& f)
    {
        // FAIL() returns from this function only, and it needs a void function to compile. Callers
        // therefore wrap the call in ASSERT_NO_FATAL_FAILURE, which makes the test body stop as
        // well.
        try {
            f();
        } catch (const Exception& e) {
            FAIL() << e.Message().toStdString();
        }
    }

    // The client's master data a dollar customer needs: the currency, a customer on an area whose
    // exchange-difference account is 7890, the document type the valuation posts with.
    void stammdaten()
    {
        // An ASSERT in this lambda leaves the lambda only, not the test. The caller has to check
        // for the fatal failure, otherwise it would go on with usd, kunde or belegart unset.
        gebucht([&] {
            TBaseWaehrung w;
            w.GetPB()->SetStatusFilter({4, 9});
            // The walk ends at the first status other than 0. If no record is called USD, usd
            // keeps its initial 0, and the next step takes that as "not there".
            for (w.GetPB()->First(); w.GetPB()->status() == 0; w.GetPB()->Next())
                if (w.LBezeichnung().trimmed() == QLatin1String("USD"))
                    usd = w.fID;
            // Inserting only when nothing was found keeps a second USD out of the data. Either way
            // usd holds the ID of a stored currency afterwards.
            if (usd == 0)
                usd = einfuegen<TWaehrung>([](TWaehrung& n) {
                    n.fCode = 8840;
                    n.SBezeichnung(QStringLiteral("USD"));
                    // This rate in the currency record does not stand in for a rate on the key
                    // date: the first valuation is expected to be refused even when 1.1 has been
                    // entered here.
                    n.fAnkaufskurs = n.fVerkaufskurs = 1.1;
                    n.SFaktor_Nr(wfEins);
                });
            // The chart of the standard data may hold the number already.
            TSachkonto sk;
            // The same record object serves for the search and for the result. The search runs to
            // the end and leaves sk on no particular account, so the match is remembered by its ID
            // in da.
            sk.GetPB()->SetStatusFilter({4, 9});
            int32_t da = 0;
            for (sk.GetPB()->First(); sk.GetPB()->status() == 0; sk.GetPB()->Next())
                if (sk.LKtonr().trimmed() == QLatin1String("7890"))
                    da = sk.fID;
            if (da) {
                // Reads the account found back into sk, because sk.fID is needed for the customer
                // area further down.
                ASSERT_TRUE(LiesID(sk, da));
            } else {
                sk.Init();
                sk.SKtonr(QStringLiteral("7890"));
                sk.SBezeichnung(QStringLiteral("Kursdifferenzen"));
                sk.SArt_Nr(saAufwand);
                sk.SMwst_Art_Nr(maKeine);
                sk.GetPB()->Insert();
                ASSERT_EQ(sk.GetPB()->status(), 0);
            }
            // Whichever branch ran, sk must now hold 7890. With another account the differences
            // would be posted elsewhere and the balance check on 7890 would fail.
            ASSERT_EQ(sk.LKtonr().trimmed(), QStringLiteral("7890"));
            // The collective account of the standard data's customer area.
            int32_t sammel = 0;
            TBaseBereich vorhanden;
            vorhanden.GetPB()->SetStatusFilter({4, 9});
            // Stops at the first customer area that has a collective account. An area with none
            // leaves sammel at 0, so the search goes on past it.
            for (vorhanden.GetPB()->First(); vorhanden.GetPB()->status() == 0 && sammel == 0; vorhanden.GetPB()->Next())
                if (vorhanden.fFuer_Kunde)
                    sammel = vorhanden.fSammelkonto_ID;
            ASSERT_NE(sammel, 0);
            // The area ties the two accounts together and the customer points to the area, so both
            // account IDs have to be known before this insert, and the area has to exist before
            // the customer.
            const int32_t bereich = einfuegen<TBaseBereich>([&](TBaseBereich& b) {
                b.fCode = 977;
                b.SBezeichnung(QStringLiteral("Ausland"));
                b.fFuer_Kunde = true;
                b.fKursdiffkonto_ID = sk.fID;
                b.fSammelkonto_ID = sammel;
            });
            const int32_t adresse = einfuegen<TBaseAdresse>([](TBaseAdresse& a) {
                a.SFirmenname_1(QStringLiteral("Dollar Inc."));
                a.SNummer(QStringLiteral("D1"));
            });
            // The number 29001 is entered twice, here and in the account record below. Both
            // records also refer to the same address, so the three have to agree.
            einfuegen<TBaseKunde>([&](TBaseKunde& k) {
                k.fAdresse_ID = adresse;
                k.fBereich_ID = bereich;
                k.SKtonr(QStringLiteral("29001"));
            });
            TKonto k;
            k.Init();
            k.SKtonr(QStringLiteral("29001"));
            k.SKontoart_Nr(kaKundenkonto);
            k.fKunde_Adresse_ID = adresse;
            k.GetPB()->Insert();
            ASSERT_EQ(k.GetPB()->status(), 0);
            // kunde is the ID of the account, not of the customer or the address record.
            // dollarPosten() and the settlement test load a TKonto with it.
            kunde = k.fID;
            TBaseBelegart a;
            a.GetPB()->SetStatusFilter({4, 9});
            a.GetPB()->First();
            ASSERT_EQ(a.GetPB()->status(), 0) << "the standard data bring document types";
            // The first document type in reading order will do. Its trimmed name is kept because
            // dialogAusfuellen() types it into the dialog like a user.
            belegart = a.LBezeichnung().trimmed();
        });
    }
    // A dollar item of the customer over fremd, booked at heim.
    int32_t dollarPosten(const char* nr, const char* fremd, const char* heim)
    {
        // Stays 0 if the lambda leaves early at an assertion, so a caller would then get an ID of
        // 0.
        int32_t id = 0;
        gebucht([&] {
            TKonto k;
            ASSERT_TRUE(OPLiesID(k, kunde));
            TOPHeader o;
            o.Init();
            o.SKonto(&k);
            o.SOP_Nummer(QString::fromLatin1(nr));
            o.SOP_Datum(tag(2026, 6, 1));
            o.fWaehrung_ID = usd;
            o.GetPB()->Insert();
            // The ID is taken after the insert, since the movement below has to point to the
            // stored header.
            id = o.fID;
            TOPBewegung m;
            m.Init();
            m.fOPHeader_ID = id;
            m.fWaehrung_1_ID = usd;
            m.SWaehrung_Auto_Nr(aeNicht);
            // The book-currency value goes into both of these fields and the dollars into
            // fBetrag_Fremd. For "1000" and "900" the item is 1,000 dollars carried at 900.00, an
            // implied rate of about 1.11.
            m.fBetrag = m.fBetrag_Euro = C(heim);
            m.fBetrag_Fremd = C(fremd);
            m.SBuchvorgang_Nr(bvOhneZahlung);
            m.SOP_Bearbeitung_Nr(opBildung);
            m.SZahlungsstatus_Nr(zsGebucht);
            m.SBelegnummer(QString::fromLatin1(nr));
            m.SBelegdatum(tag(2026, 6, 1));
            m.fFindIt = TOPBerechnungItem::getNextOPBewFindIt();
            m.GetPB()->Insert();
        });
        return id;
    }
    // What the exchange differences of an item amount to in the book currency.
    static Currency kursdifferenz(int32_t opID)
    {
        Currency s;
        TBaseOPBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyKonto(opID, 0, 0);
        // Starts at the item's first key and ends at the first movement of another item, which
        // relies on the key keeping the movements of one item together. Other kinds of movement,
        // such as the one that formed the item, are passed over.
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fOPHeader_ID == opID; b.GetPB()->Next())
            if (b.LBuchvorgang_Nr() == bvKursdifferenz)
                s += Currency(b.fBetrag);
        // An item without exchange differences gives the default Currency(), which is what the
        // refused valuation is checked against.
        return s;
    }
    // The dialog filled as the user does: type, number, OK.
    void dialogAusfuellen(TfmFremdwaehrungsbewertung* d, const QString& nummer)
    {
        // Runs while the dialog is open. A message that the OK click is to bring up has to be
        // expected before this call, because the click comes at its end.
        aktiv(d);
        EXPECT_EQ(d->edStichtag->GetAsDateTime(), tag(2026, 12, 31)) << "the end of the current fiscal year";
        EXPECT_TRUE(d->cbKunden->isChecked());
        EXPECT_TRUE(d->cbLieferanten->isChecked());
        EXPECT_EQ(d->cbEURBestandskonten->text(), QStringLiteral("auch Bestandskonten mit EUR in den Stammdaten"));
        setzeFokus(d->edBelegart);
        // Needs the name that stammdaten() stored; an empty belegart would leave the field without
        // a type.
        tippe(belegart);
        setzeFokus(d->edBelegnummer);
        tippe(nummer);
        QTest::mouseClick(d->nbOk, Qt::LeftButton);
    }
    // Only registers the handler; the checks in it run when the warning appears. Each valuation
    // needs its own call, placed before the expectation for the dialog because the warning comes
    // first.
    void warnungBestaetigen()
    {
        ui.services.ExpectModal(QStringLiteral("fmFremwBewertungWarnung"), [](TFormBase* f) {
            auto* w = static_cast<TfmFremwBewertungWarnung*>(f);
            aktiv(w);
            EXPECT_EQ(w->windowTitle(), QStringLiteral("Hinweis"));
            // split() counts the pieces between line breaks, so 14 means 13 breaks; a break at the
            // end of the text would count as a further, empty line.
            EXPECT_EQ(w->meText->toPlainText().split(u'\n').size(), 14);
            QTest::mouseClick(w->nbOk, Qt::LeftButton);
        });
    }

    // 0 means "not set yet". googletest builds a new fixture object for each test, so no ID
    // carries over from one test to the next.
    int32_t usd = 0, kunde = 0;
    QString belegart;
};

// Runs the same valuation twice on one item: first without a rate on the key date, which must
// leave the item untouched, then with one. The second result is only meaningful because the first
// run posted nothing.
TEST_F(JahresWerkzeuge, TheValuationFromTheMenuIsRefusedWithoutRateThenPostsTheDifference)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    // The lambda is the user's session in the main window. Its assertions end the session only, so
    // the exit code and the pending expectations are still checked afterwards.
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NO_FATAL_FAILURE(ohneFehler([&] { stammdaten(); }));
                  const int32_t op = dollarPosten("USD-1", "1000", "900");
                  // No rate on the key date: the dialog says which currency lacks one, nothing is posted.
                  warnungBestaetigen();
                  ui.services.ExpectModal(QStringLiteral("fmFremdwaehrungsbewertung"), [&](TFormBase* f) {
                      auto* d = static_cast<TfmFremdwaehrungsbewertung*>(f);
                      // Registered inside the dialog's handler, before the OK click that triggers
                      // it. The text has to name USD, the currency without a rate.
                      ui.services.ExpectMessage(QStringLiteral("kein An- bzw. Verkaufskurs eingetragen:\r\nUSD"), mrOk);
                      dialogAusfuellen(d, QStringLiteral("FW1"));
                      // Checked while the dialog is still open, so the message must have come from
                      // the OK click itself and not from closing the dialog.
                      EXPECT_EQ(ui.services.Pending(), 0);
                      // The refusal leaves the dialog open, so it has to be cancelled here for the
                      // menu call to return.
                      QTest::mouseClick(d->nbAbbrechen, Qt::LeftButton);
                  });
                  menue(main, {QStringLiteral("&Buchen"), QStringLiteral("Fremd&währungsbewertung...")});
                  EXPECT_EQ(kursdifferenz(op), Currency());

                  // With the rate of the key date (1 EUR = 1.25 USD) the item is worth 800.00.
                  gebucht([&] {
                      einfuegen<TBaseWaehrungKurs>([&](TBaseWaehrungKurs& k) {
                          k.fWaehrung_ID = usd;
                          // The date equals the key date that the dialog proposes, 31.12.2026, so
                          // the rate applies to exactly that day.
                          k.SAb_Datum(tag(2026, 12, 31));
                          k.SFaktor_Nr(wfEins);
                          k.fAnkaufskurs = k.fVerkaufskurs = 1.25;
                      });
                  });
                  warnungBestaetigen();
                  ui.services.ExpectModal(QStringLiteral("fmFremdwaehrungsbewertung"), [&](TFormBase* f) {
                      dialogAusfuellen(static_cast<TfmFremdwaehrungsbewertung*>(f), QStringLiteral("FW2"));
                  });
                  menue(main, {QStringLiteral("&Buchen"), QStringLiteral("Fremd&währungsbewertung...")});
                  // 1,000 dollars / 1.25 = 800.00, less the 900.00 booked, gives -100.00.
                  EXPECT_EQ(kursdifferenz(op), C("-100"));
                  EXPECT_EQ(saldo("7890"), C("100")) << "the loss debited to the exchange-difference account";
                  // Just the difference, not 800.00: dollarPosten() writes the open item directly
                  // and makes no posting of 900.00 to the account.
                  EXPECT_EQ(saldo("29001"), C("-100"));
                  TOPHeader o;
                  ASSERT_TRUE(OPLiesID(o, op));
                  // 900.00 - 100.00. The valuation changes the book value only, so the dollar
                  // amount checked next stays as it was.
                  EXPECT_EQ(o.LSummeOffen()->InternBetragPri(), C("800"));
                  EXPECT_EQ(o.LSummeOffen()->LBetragPrimaer(), C("1000")) << "still 1,000 dollars open";
              }),
              0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// Two items of the same customer that add up to zero are first left alone after "Nein", then
// settled after "Ja". Using the same items for both answers shows that the answer alone makes the
// difference.
TEST_F(JahresWerkzeuge, CancellingItemsAreSettledAfterTheQuestionAndTheGateWithAProtocol)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    // Only this test switches this mode, and only this test goes through the "Intern" menu. The
    // renewed login is expected once before this step and once more before the session itself.
    ASSERT_EQ(serviceModusEinschalten(false), 0);
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  ASSERT_NO_FATAL_FAILURE(ohneFehler([&] { stammdaten(); }));
                  ASSERT_NO_FATAL_FAILURE(ohneFehler([&] { gebucht([&] {
                      TBaseBelegart bb;
                      bb.GetPB()->SetStatusFilter({4, 9});
                      bb.SetKeyMatchcode(QStringLiteral("BB"));
                      bb.GetPB()->Curr();
                      // Inserted only if the lookup by matchcode fails, so a BB that the standard
                      // data already have is used and not doubled.
                      if (bb.GetPB()->status() != 0)
                          einfuegen<TBaseBelegart>([](TBaseBelegart& a) {
                              a.fCode = 977;
                              a.SBezeichnung(QStringLiteral("BB"));
                              a.SOP_Bearbeitung_Nr(opAusgleich);
                          });
                  }); }));
                  // Filled through the pointers in the tuples below, so that both items can be
                  // read again after the settlement.
                  int32_t r = 0, g = 0;
                  ASSERT_NO_FATAL_FAILURE(ohneFehler([&] { gebucht([&] {
                      TKonto k;
                      ASSERT_TRUE(OPLiesID(k, kunde));
                      // 250.00 and -250.00 on the same account cancel to 0.00, which is what makes
                      // the pair a case for the settlement.
                      for (const auto& [nr, betrag, id] : {std::tuple {"R1", "250", &r}, std::tuple {"G1", "-250", &g}}) {
                          TOPHeader o;
                          o.Init();
                          o.SKonto(&k);
                          o.SOP_Nummer(QString::fromLatin1(nr));
                          o.SOP_Datum(tag(2026, 3, 1));
                          o.fWaehrung_ID = mandantInland->Waehrung_Inland()->ID;
                          o.GetPB()->Insert();
                          *id = o.fID;
                          TOPBewegung m;
                          m.Init();
                          m.fOPHeader_ID = o.fID;
                          m.fWaehrung_1_ID = o.fWaehrung_ID;
                          m.SWaehrung_Auto_Nr(aeNicht);
                          // The items are in the home currency, so the foreign amount equals the
                          // book amount, unlike in dollarPosten().
                          m.fBetrag = m.fBetrag_Euro = m.fBetrag_Fremd = C(betrag);
                          m.SBuchvorgang_Nr(bvOhneZahlung);
                          m.SOP_Bearbeitung_Nr(opBildung);
                          m.SZahlungsstatus_Nr(zsGebucht);
                          m.SBelegnummer(QString::fromLatin1(nr));
                          m.SBelegdatum(tag(2026, 3, 1));
                          m.fFindIt = TOPBerechnungItem::getNextOPBewFindIt();
                          m.GetPB()->Insert();
                      }
                  }); }));
                  // "Nein" to the question: nothing happens.
                  ui.services.ExpectMessage(QStringLiteral("Fortfahren?"), mrNo);
                  angeklickt(main, {QStringLiteral("Intern"), QStringLiteral("Hilfsprogramme"), QStringLiteral("OPSumme0 Ausgleichen...")});
                  TOPHeader o;
                  ASSERT_TRUE(OPLiesID(o, r));
                  // Still unpaid after "Nein", which also makes the later check for paid items
                  // meaningful.
                  EXPECT_FALSE(o.fBezahlt);
                  // "Ja", then on without a backup: the protocol names that and the settled items.
                  ui.services.ExpectMessage(QStringLiteral("Fortfahren?"), mrYes);
                  // The backup question follows the "Ja". Declining it is what puts the "Ohne
                  // Sicherung" line at the top of the protocol.
                  ui.services.ExpectMessage(QStringLiteral("Soll der Mandant vorher gesichert werden?"), mrNo);
                  // The lines the protocol collects, heard beside it; the protocol window is shown.
                  TSammelBroadcastRecv zeilen(TBroadcastKlasse::Log, 5);
                  // Set by the handler, to show that the protocol window really opened; the
                  // collected lines alone would not prove that.
                  bool gezeigt = false;
                  ui.services.ExpectModal(QStringLiteral("fmProtokollD"), [&](TFormBase* f) {
                      gezeigt = true;
                      aktiv(f);
                      taste(Qt::Key_Escape);
                  });
                  angeklickt(main, {QStringLiteral("Intern"), QStringLiteral("Hilfsprogramme"), QStringLiteral("OPSumme0 Ausgleichen...")});
                  EXPECT_TRUE(gezeigt);
                  const QString protokoll = zeilen.Texte().join(u'\n');
                  EXPECT_TRUE(protokoll.startsWith(QStringLiteral("Ohne Sicherung ausgeführt: OPSumme0 Ausgleichen, Benutzer ADMIN")))
                      << protokoll.toStdString();
                  // The settlement carries the date of the items, 01.03.2026, and names both with
                  // their own dates.
                  EXPECT_TRUE(protokoll.contains(QStringLiteral("Konto 29001: ausgeglichen am 01.03.2026: R1 (01.03.2026), G1 (01.03.2026)")))
                      << protokoll.toStdString();
                  // Both sides have to be closed: each is marked as paid and has nothing left
                  // open, so neither 250.00 nor -250.00 remains.
                  for (const int32_t id : {r, g}) {
                      TOPHeader p;
                      ASSERT_TRUE(OPLiesID(p, id));
                      EXPECT_TRUE(p.fBezahlt);
                      EXPECT_EQ(p.LSummeOffen()->InternBetragPri(), Currency());
                  }
              }),
              0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

// Both variants of the document-number check open inside the main window from their menus, count
// the current year's entries and show the chart only in the Benford variant.
TEST_F(JahresWerkzeuge, TheDocumentNumberCheckAndItsBenfordVariantOpenFromTheirMenus)
{
    ASSERT_NO_FATAL_FAILURE(mandantAngelegt());
    wiederAnmeldenErwarten();
    EXPECT_EQ(starten([&](TfmMainFibu& main) {
                  // One case per variant: the menu path, whether the chart is expected, and the
                  // window title. Both open the same window class, so the title, MitBenford() and
                  // the chart's visibility tell them apart.
                  struct Fall {
                      QStringList pfad;
                      bool benford;
                      const char* titel;
                  };
                  for (const Fall& f : {Fall {{QStringLiteral("&Auswertungen"), QStringLiteral("&Journale"), QStringLiteral("Belegnummernprüfung...")},
                                               false, "Belegnummernprüfung"},
                                        Fall {{QStringLiteral("&Betriebswirtschaftliche Auswertungen"), QStringLiteral("Auswertungen"),
                                               QStringLiteral("Benfordanalyse...")},
                                              true, "Benfordanalyse"}}) {
                      // Names the variant in any failure message, since both cases run through the
                      // same checks.
                      SCOPED_TRACE(f.titel);
                      // Alt+B opens "&Buchen": the evaluations' menu is reached with the mouse.
                      if (f.benford)
                          angeklickt(main, f.pfad);
                      else
                          menue(main, f.pfad);
                      QMdiSubWindow* sub = main.MdiArea->activeSubWindow();
                      // Null both when no window is active and when the active one is of another
                      // class, so the one assertion below covers both cases.
                      auto* fenster = sub ? qobject_cast<TfmBelegnummernpruefung*>(sub->widget()) : nullptr;
                      ASSERT_NE(fenster, nullptr) << "the window did not open";
                      // The title contains an umlaut and is held as a narrow string, hence
                      // fromUtf8 and not fromLatin1.
                      EXPECT_EQ(fenster->windowTitle(), QString::fromUtf8(f.titel));
                      EXPECT_EQ(fenster->MitBenford(), f.benford);
                      EXPECT_EQ(fenster->ctBenford->isVisible(), f.benford);
                      EXPECT_EQ(fenster->edGesamt->text(), QStringLiteral("0")) << "a new client has no entries";
                      // Benford's law gives the leading digit d a share of log10(1 + 1/d): 30.1 %
                      // for 1 and 4.6 % for 9, rounded to one decimal. The index is the digit
                      // itself. These values are checked in both variants, even where the chart is
                      // hidden.
                      EXPECT_DOUBLE_EQ(fenster->ctBenford->ErwartetErste[1], 30.1);
                      EXPECT_DOUBLE_EQ(fenster->ctBenford->ErwartetErste[9], 4.6);
                      // Last digits are expected to be evenly spread, so each of the ten, 0
                      // included, gets 100 / 10 = 10.0 %.
                      EXPECT_DOUBLE_EQ(fenster->ctBenford->ErwartetLetzte[0], 10.0);
                      // Closed before the next case, so that the active window found there is the
                      // one its own menu entry opened.
                      QTest::mouseClick(fenster->nbSchliessen, Qt::LeftButton);
                      erstermonat::zurueckInDerHauptschleife();
                  }
              }),
              0);
    EXPECT_EQ(ui.services.Pending(), 0);
}

} // namespace
