// The on-account payment as the user meets it: in the proposal editor opened from the menu,
// Ctrl+N on the candidates (or "AZ") asks for account, currency and document type in "Neue
// Zahlungsvorschlagszeile", the open-item editor takes number and amount, and the run pays the
// new item by its own proposal. Leaving or refusing on the way writes no line and no proposal.

#include "app/payments/forms/tests/ZahlungsvorschlagFenster.h"

#include "app/booking/openitems/FOPHeaderD.h"
#include "app/payments/forms/FNeuerZvOpD.h"
#include "app/payments/forms/FZVBuchungsDialog.h"


#include <functional>
#include <utility>

namespace {

class AkontoZahlungFenster : public ZahlungsvorschlagFenster {
protected:
    // The proposal movements of the items of the account, with their amounts.
    std::vector<Currency> vorschlaege(int32_t kto)
    {
        std::vector<Currency> r;
        TBaseOPBewegung mv;
        mv.GetPB()->SetStatusFilter({4, 9});
        for (mv.GetPB()->First(); mv.GetPB()->status() == 0; mv.GetPB()->Next()) {
            TBaseOPHeader o;
            if (mv.LZahlungsstatus_Nr() == zsVorschlag && OPLiesID(o, mv.fOPHeader_ID) && int32_t(o.fKonto_ID) == kto)
                r.push_back(TbetragRec::CreateFromRecord(mv, QStringLiteral("Waehrung"), QStringLiteral("Betrag"))->LBetragPrimaer());
        }
        return r;
    }
    // The fixture's vendor changed and stored.
    void lieferantAendern(const std::function<void(TBaseLieferant&)>& f)
    {
        TBaseKonto k;
        ASSERT_TRUE(OPLiesID(k, lief));
        TBaseLieferant l;
        ASSERT_TRUE(OPLiesID(l, k.fLieferant_Adresse_ID));
        f(l);
        gebucht([&] { l.GetPB()->Update(); });
    }
    static int zeilen()
    {
        TZahlungsverkehrZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        int n = 0;
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
            ++n;
        return n;
    }
    // In the editor of the run opened by Enter from the list of the mode, on its candidates.
    void imEditor(const char* befehl, const char* editor, int32_t laufID, const std::function<void(TfmZahlungsverkehrD*)>& was)
    {
        TfmZahlungsverkehrB* b = menue(befehl);
        ASSERT_TRUE(b && b->AktuellerLauf() == laufID);
        ui.services.ExpectModal(QString::fromLatin1(editor), [&](TFormBase* f) {
            auto* d = static_cast<TfmZahlungsverkehrD*>(f);
            // A stored run opens on its candidates.
            if (d->nbFilters->currentWidget() != d->pgListe)
                taste(d->edBezeichnung, Qt::Key_F11);
            was(d);
            taste(d->lvZahlOP, Qt::Key_F12);
        });
        taste(b->lvData, Qt::Key_Return);
        EXPECT_EQ(ui.services.Pending(), 0);
    }
    // "Neue Zahlungsvorschlagszeile" filled by keys (an empty currency: the one proposed);
    // imOP: what the open-item editor then meets (none: it is not expected); schluss: the key
    // that closes the dialog after vorOK, F12 unless told.
    void neueZeile(const QString& konto, const QString& weh, const QString& art, bool neueZeile,
                   const std::function<void(TfmOPHeaderD*)>& imOP, const std::function<void(TfmNeuerZvOpD*)>& vorOK = nullptr,
                   int schluss = Qt::Key_F12)
    {
        ui.services.ExpectModal(QStringLiteral("fmNeuerZvOpD"), [=, this](TFormBase* f) {
            auto* n = static_cast<TfmNeuerZvOpD*>(f);
            QApplication::setActiveWindow(n);
            if (vorKonto)
                std::exchange(vorKonto, nullptr)();
            tippe(n->edKonto, konto);
            if (!weh.isEmpty())
                tippe(n->edWeh, weh);
            tippe(n->edBelegart, art);
            if (neueZeile)
                taste(n->cbNeueZeile, Qt::Key_Space);
            if (vorOK)
                vorOK(n);
            if (imOP)
                ui.services.ExpectModal(QStringLiteral("fmOPHeaderD"), [imOP](TFormBase* h) {
                    QApplication::setActiveWindow(h);
                    QApplication::processEvents();
                    imOP(static_cast<TfmOPHeaderD*>(h));
                });
            taste(n->edBelegart, schluss);
        });
    }
    // What typing the account brings, registered just before (used once).
    std::function<void()> vorKonto;
    // The open-item editor: number, amount and (for a vendor) the transfer kind entered, danach
    // registered, F12.
    static std::function<void(TfmOPHeaderD*)> opMit(const QString& nummer, const QString& betrag,
                                                    const std::function<void()>& danach = nullptr)
    {
        return [=](TfmOPHeaderD* h) {
            tippe(h->edOP_Nummer, nummer);
            tippe(h->edBetrag, betrag);
            if (h->cbLI_Zahlart->isVisibleTo(h))
                h->cbLI_Zahlart->setCurrentIndex(int(zlUeberweisung));
            if (danach)
                danach();
            taste(h->edBetrag, Qt::Key_F12);
        };
    }
};

TEST_F(AkontoZahlungFenster, AnOnAccountPaymentIsPaidOnItsOwnLineByItsProposal)
{
    lieferantAendern([this](TBaseLieferant& l) { l.fWaehrung_1_ID = eur; });
    const int32_t laufID = neuerLauf(fensterTag(3, 10));
    imEditor("miAuswertungenLieferantenZahlungsvorschlaege", "fmZahlungsverkehrD", laufID, [&](TfmZahlungsverkehrD* d) {
        ASSERT_TRUE(d->sbAddNeuerOP->isVisible() && d->sbAddNeuerOP->isEnabled());
        neueZeile(QStringLiteral("33001"), QStringLiteral("EUR"), QStringLiteral("2"), true, opMit(QStringLiteral("AK1"), QStringLiteral("250,40")),
                  [](TfmNeuerZvOpD* n) { EXPECT_EQ(n->edBelegartBez->text(), QStringLiteral("BA")); });
        taste(d->lvJournalOP, Qt::Key_N, Qt::ControlModifier);
        EXPECT_EQ(spalte(d->lvZahlOP, 0), QStringList {QStringLiteral("33001")});
        EXPECT_EQ(spalte(d->lvZahlOP, 2), QStringList {zahl("250.40")});
        EXPECT_EQ(d->lbSumme->text(), zahl("250.40"));
        // "AZ" again without "Neue Zeile": the vendor's line takes the second payment; the
        // document type of the last new line is proposed.
        neueZeile(QStringLiteral("33001"), QString(), QString(), false, opMit(QStringLiteral("AK2"), QStringLiteral("10")),
                  [](TfmNeuerZvOpD* n) {
                      EXPECT_EQ(n->edBelegart->text(), QStringLiteral("2"));
                      EXPECT_EQ(n->edWeh->text(), QStringLiteral("EUR")) << "the account's currency";
                  });
        taste(d->sbAddNeuerOP, Qt::Key_Space);
        EXPECT_EQ(spalte(d->lvZahlOP, 2), QStringList {zahl("260.40")});
    });
    // Each payment is its item's one movement, a proposal of the amount entered.
    EXPECT_EQ(vorschlaege(lief), (std::vector<Currency> {C("-250.40"), C("-10")}));
    TZahlungsverkehrZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.GetPB()->First();
    ASSERT_EQ(z.GetPB()->status(), 0);
    EXPECT_EQ(int32_t(z.fZahlungsverkehr_ID), laufID);
    EXPECT_EQ(ZVLauf::DetailIDs(z.fID).size(), 2u);
}

TEST_F(AkontoZahlungFenster, APostedOnAccountPaymentIsBookedToTheCent)
{
    const int32_t laufID = neuerLauf(fensterTag(3, 10));
    imEditor("miAuswertungenLieferantenZahlungsvorschlaege", "fmZahlungsverkehrD", laufID, [&](TfmZahlungsverkehrD* d) {
        neueZeile(QStringLiteral("33001"), QStringLiteral("EUR"), QStringLiteral("2"), true, opMit(QStringLiteral("AK1"), QStringLiteral("250,40")));
        taste(d->sbAddNeuerOP, Qt::Key_Space);
        EXPECT_EQ(d->lvZahlOP->topLevelItemCount(), 1);
    });
    TfmZahlungsverkehrB* b = menue("miAuswertungenLieferantenZahlungsvorschlaege");
    ASSERT_TRUE(b && b->AktuellerLauf() == laufID);
    const Currency bankVorher = saldo(bankKto), liefVorher = saldo(lief);
    ui.services.ExpectModal(QStringLiteral("fmZVBuchungsDialog"), [&](TFormBase* f) {
        auto* p = static_cast<TfmZVBuchungsDialog*>(f);
        EXPECT_EQ(p->edBuchGesamtBetrag->text(), zahl("250.40"));
        tippe(p->edBelegdatum, QStringLiteral("12.03.2024"));
        tippe(p->edBelegnummer, QStringLiteral("ZV10"));
        taste(p->edBelegnummer, Qt::Key_F12);
    });
    taste(b->nbBezahlen, Qt::Key_Space);
    EXPECT_EQ(ui.services.Pending(), 0);
    // The bank pays out what was entered; the vendor owes it back until an invoice comes.
    EXPECT_EQ(saldo(bankKto) - bankVorher, C("-250.40"));
    EXPECT_EQ(saldo(lief) - liefVorher, C("250.40"));
    EXPECT_TRUE(vorschlaege(lief).empty()) << "the proposal is booked";
    TBaseOPHeader o;
    o.GetPB()->SetStatusFilter({4, 9});
    o.GetPB()->Last();
    ASSERT_EQ(o.GetPB()->status(), 0);
    EXPECT_EQ(o.LOP_Nummer().trimmed(), QStringLiteral("AK1"));
    EXPECT_EQ(offenerBetrag(o.fID), C("-250.40")) << "open on account until an invoice takes it";
    EXPECT_EQ(spalte(b->lvData, 4), QStringList {QStringLiteral("Gebucht")});
}

TEST_F(AkontoZahlungFenster, LeavingOrRefusingOnTheWayAddsNothing)
{
    const int32_t laufID = neuerLauf(fensterTag(3, 10));
    const auto opZahl = [] {
        TBaseOPHeader o;
        o.GetPB()->SetStatusFilter({4, 9});
        int n = 0;
        for (o.GetPB()->First(); o.GetPB()->status() == 0; o.GetPB()->Next())
            ++n;
        return n;
    };
    const int vorher = opZahl();
    imEditor("miAuswertungenLieferantenZahlungsvorschlaege", "fmZahlungsverkehrD", laufID, [&](TfmZahlungsverkehrD* d) {
        struct Fall {
            const char* was;
            std::function<void()> erwartet;
        };
        const std::vector<Fall> faelle {
            // Without a document type the dialog stays open with its entries; Esc leaves it.
            {"no document type",
             [&] {
                 neueZeile(QStringLiteral("33001"), QStringLiteral("EUR"), QString(), false, nullptr,
                           [this](TfmNeuerZvOpD* n) {
                               ui.services.ExpectMessage(QStringLiteral("Konto, Währung und Belegart darf nicht leer sein!"), mrOk);
                               taste(n->edBelegart, Qt::Key_F12);
                               EXPECT_TRUE(n->isVisible());
                               EXPECT_EQ(n->edKonto->text(), QStringLiteral("33001"));
                           },
                           Qt::Key_Escape);
             }},
            // An account that is none goes to the account search; left there, the field is emptied.
            {"unknown account",
             [&] {
                 vorKonto = [this] {
                     ui.services.ExpectModal(QStringLiteral("fmKontoSucheB"), [](TFormBase* f) {
                         QApplication::setActiveWindow(f);
                         QApplication::processEvents();
                         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                     });
                 };
                 neueZeile(QStringLiteral("99999"), QStringLiteral("EUR"), QStringLiteral("2"), false, nullptr,
                           [this](TfmNeuerZvOpD* n) {
                               EXPECT_TRUE(n->edKonto->text().isEmpty());
                               ui.services.ExpectMessage(QStringLiteral("Konto, Währung und Belegart darf nicht leer sein!"), mrOk);
                               taste(n->edBelegart, Qt::Key_F12);
                           },
                           Qt::Key_Escape);
             }},
            // Leaving the open-item editor ends the command without a message.
            {"open-item editor left",
             [&] {
                 neueZeile(QStringLiteral("33001"), QStringLiteral("EUR"), QStringLiteral("2"), false,
                           [](TfmOPHeaderD* h) { taste(h->edOP_Nummer, Qt::Key_Escape); });
             }},
        };
        for (const Fall& c : faelle) {
            c.erwartet();
            taste(d->lvJournalOP, Qt::Key_N, Qt::ControlModifier);
            QApplication::processEvents();
            EXPECT_EQ(ui.services.Pending(), 0) << c.was;
            EXPECT_EQ(d->lvZahlOP->topLevelItemCount(), 0) << c.was;
        }
    });
    EXPECT_EQ(opZahl(), vorher);
    EXPECT_TRUE(vorschlaege(lief).empty());
    EXPECT_EQ(zeilen(), 0);
}

TEST_F(AkontoZahlungFenster, AnItemTheRunCannotTakeKeepsNoProposal)
{
    // A vendor abroad whose kind the run refuses, and no new run wanted: the item stays, its
    // proposal goes.
    const int32_t ohneBank = weitererLieferant("33002");
    const int32_t laufID = neuerLauf(fensterTag(3, 10));
    imEditor("miAuswertungenLieferantenZahlungsvorschlaege", "fmZahlungsverkehrD", laufID, [&](TfmZahlungsverkehrD* d) {
        neueZeile(QStringLiteral("33002"), QStringLiteral("EUR"), QStringLiteral("2"), true,
                  opMit(QStringLiteral("AK1"), QStringLiteral("40"),
                        [this] { ui.services.ExpectMessage(QStringLiteral("Die Zahlart des OP (Auslandsüberweisung"), stammtest::kNein); }));
        taste(d->sbAddNeuerOP, Qt::Key_Space);
        EXPECT_EQ(d->lvZahlOP->topLevelItemCount(), 0);
    });
    EXPECT_TRUE(vorschlaege(ohneBank).empty());
    EXPECT_EQ(zeilen(), 0);
    TBaseOPHeader o;
    o.GetPB()->SetStatusFilter({4, 9});
    o.GetPB()->Last();
    ASSERT_EQ(o.GetPB()->status(), 0);
    EXPECT_EQ(int32_t(o.fKonto_ID), ohneBank);
    EXPECT_EQ(o.LOP_Nummer().trimmed(), QStringLiteral("AK1"));
}

TEST_F(AkontoZahlungFenster, ABlockedVendorIsAddedOnlyWhenTheUserSaysSo)
{
    lieferantAendern([](TBaseLieferant& l) { l.fUeberweisungssperre = true; });
    const int32_t laufID = neuerLauf(fensterTag(3, 10));
    imEditor("miAuswertungenLieferantenZahlungsvorschlaege", "fmZahlungsverkehrD", laufID, [&](TfmZahlungsverkehrD* d) {
        for (const auto& [antwort, nummer, zeilenDanach] : {std::tuple {stammtest::kNein, "AK1", 0}, std::tuple {stammtest::kJa, "AK2", 1}}) {
            const int a = antwort;
            neueZeile(QStringLiteral("33001"), QStringLiteral("EUR"), QStringLiteral("2"), false,
                      opMit(QString::fromLatin1(nummer), QStringLiteral("40"),
                            [this, a] { ui.services.ExpectMessage(QStringLiteral("Überweisungssperre! Trotzdem hinzufügen?"), a); }));
            taste(d->sbAddNeuerOP, Qt::Key_Space);
            EXPECT_EQ(d->lvZahlOP->topLevelItemCount(), zeilenDanach) << nummer;
        }
    });
    // The refused item keeps no proposal.
    EXPECT_EQ(vorschlaege(lief), std::vector<Currency> {C("-40")});
}

TEST_F(AkontoZahlungFenster, CollectionsTakeCustomersAndDunningOffersNoOnAccountPayment)
{
    kundeEinziehbar();
    const int32_t laufID = neuerLauf(fensterTag(3, 10), zvEinziehung, zzSEPAEinzug);
    TBaseKonto k;
    ASSERT_TRUE(OPLiesID(k, kundeKto));
    imEditor("miAuswertungenKundenEinziehungsvorschlaege", "fmZahlungsverkehrEinziehungD", laufID, [&](TfmZahlungsverkehrD* d) {
        neueZeile(k.LKtonr().trimmed(), QStringLiteral("EUR"), QStringLiteral("2"), true, opMit(QStringLiteral("AK1"), QStringLiteral("75")));
        taste(d->sbAddNeuerOP, Qt::Key_Space);
        ASSERT_EQ(d->lvZahlOP->topLevelItemCount(), 1);
        EXPECT_TRUE(d->lvZahlOP->topLevelItem(0)->text(0).startsWith(k.LKtonr().trimmed()));
        // The customer has no mandate yet: closing asks.
        ui.services.ExpectMessage(QStringLiteral("Bei den Rot markierten Zeilen"), stammtest::kJa);
    });
    EXPECT_EQ(vorschlaege(kundeKto), std::vector<Currency> {C("-75")});

    TfmZahlungsverkehrB* l = menue("miAuswertungenKundenMahnwesen");
    ASSERT_NE(l, nullptr);
    ui.services.ExpectModal(QStringLiteral("fmZahlungsverkehrMahnungD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmZahlungsverkehrD*>(f);
        EXPECT_FALSE(d->sbAddNeuerOP->isVisibleTo(d));
        EXPECT_FALSE(d->miNeuerOP->isEnabled());
        taste(d->edBezeichnung, Qt::Key_Escape);
    });
    taste(l->lvData, Qt::Key_Insert);
    EXPECT_EQ(ui.services.Pending(), 0);
}

} // namespace
