// The tax-effective on-account payment of the open-item detail, worked with keys on the real form:
// the switch, the refusal for vendors whose invoices are not taxable, the order of the checks, the
// proposed collective account, rate and detail, and the tax booked beside a saved payment.

#include "app/booking/openitems/FOPHeaderD.h"

#include "app/booking/openitems/OPAuswahl.h"
#include "app/booking/openitems/tests/OPHeaderDFixture.h"

#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlUstBereich.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/forms/UiServices.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

namespace {

// The form is modal, so a test hands its key strokes to akontoOeffnen as a script. The script is
// registered first and runs inside ShowData; results are read from dialog after that call returns.
// An ASSERT that fails inside a script leaves the script only, not the test.
class OPHeaderDAkonto : public OPHeaderDFixture {
protected:
    // tippe is not told a widget, so the target needs the focus before anything is typed.
    static void akontoTippe(QWidget* w, const QString& text)
    {
        w->setFocus(Qt::TabFocusReason);
        tippe(text);
    }
    // The space key toggles, so the same call checks and unchecks the box. The caller has to know
    // its state.
    static void akontoKreuz(TfmOPHeaderD* d)
    {
        d->cbAkonto->setFocus(Qt::TabFocusReason);
        QTest::keyClick(d->cbAkonto, Qt::Key_Space);
    }

    // Opens a new item for the account kontoID in saving mode; returns the modal result.
    int akontoOeffnen(int32_t kontoID, const std::function<void(TfmOPHeaderD*)>& script, bool ohneAkonto = false,
                      TfmOPHeaderD** form = nullptr)
    {
        // The form is given the addresses of k, w and ba. They live until this method returns,
        // which is long enough because ShowData blocks until the form has closed. Afterwards a
        // test may read the form's results, but must not follow those three pointers.
        TKonto k;
        EXPECT_TRUE(OPLiesID(k, kontoID));
        TWaehrung w;
        EXPECT_TRUE(OPLiesID(w, eur));
        TBaseBelegart ba;
        // neuArt 0 stands for the invoice type.
        EXPECT_TRUE(OPLiesID(ba, neuArt ? neuArt : rechnungArt));
        // Replaces and frees the form of an earlier call, so a test that loops over cases gets a
        // fresh one each time.
        dialog.reset(TFormBaseDetail::CreateForParent<TfmOPHeaderD>(nullptr, nullptr));
        dialog->FuerKonto = &k;
        dialog->FuerWaehrung = &w;
        dialog->FuerBelegart = &ba;
        dialog->OhneAkonto = ohneAkonto;
        dialog->OP_Vorzeichen = neuVorzeichen;
        dialog->SetBetrag(betrag(neuBetrag));
        // Has to come before ShowData, which does not return until the script has closed the form.
        ui.ExpectModal(QStringLiteral("fmOPHeaderD"), [&](TFormBase* f) {
            auto* d = static_cast<TfmOPHeaderD*>(f);
            aktiv(d);
            script(d);
        });
        if (form)
            *form = dialog.get();
        return dialog->ShowData(dmNewAndGoBack);
    }

    // A member and not a local, so that the form outlives akontoOeffnen and its results can still
    // be asked for.
    std::unique_ptr<TfmOPHeaderD> dialog;
    // The document type, amount and display sign of the new item akontoOeffnen opens.
    int32_t neuArt = 0;
    const char* neuBetrag = "120";
    // With -1 the form turns the sign for display: an amount of -120 appears as 120.
    double neuVorzeichen = 1;
};

// Three refusals in a row fix the order of the checks: number, rate, collective account. Each step
// mends just the fault reported before, so the next message proves that the earlier check now
// passes.
TEST_F(OPHeaderDAkonto, TheChecksComeInTheirOrderAndUncheckingClearsTheOnAccountPayment)
{
    const int r = akontoOeffnen(kundeKto, [&](TfmOPHeaderD* d) {
        EXPECT_TRUE(d->cbAkonto->isEnabled());
        EXPECT_FALSE(d->cbAkonto->isChecked());
        EXPECT_FALSE(d->edAkontoMwstProzent->isEnabled());
        akontoKreuz(d);
        ASSERT_TRUE(d->cbAkonto->isChecked());
        EXPECT_TRUE(d->edAkontoMwstProzent->isEnabled());
        // the number is checked before the on-account payment
        akontoTippe(d->edOP_Nummer, QString());
        // The rate is still 0 at this point as well, but only the missing number is reported.
        ui.ExpectMessage(QStringLiteral("OP-Nummer darf nicht leer sein!"), 1);
        ok();
        akontoTippe(d->edOP_Nummer, QStringLiteral("A1"));
        ui.ExpectMessage(QStringLiteral("Akonto: Mwst-Prozentsatz darf nicht 0 sein!"), 1);
        ok();
        // The refusal also puts the focus into the field that needs correcting.
        EXPECT_EQ(QApplication::focusWidget(), d->edAkontoMwstProzent);
        akontoTippe(d->edAkontoMwstProzent, QStringLiteral("20"));
        ui.ExpectMessage(QStringLiteral("Akonto: Mwst-Sammelkonto nicht ausgewählt!"), 1);
        ok();
        EXPECT_EQ(ui.Pending(), 0);
        // The refused attempts leave the entries standing: the payment is still switched on and
        // the 20 is kept.
        EXPECT_TRUE(d->istMitAkonto());
        EXPECT_DOUBLE_EQ(d->AkontoMwstProzent(), 20.0);
        // unchecking takes the percentage back and saving goes through
        akontoKreuz(d);
        EXPECT_FALSE(d->cbAkonto->isChecked());
        EXPECT_EQ(d->edAkontoMwstProzent->GetAsCurrency(), Currency());
        EXPECT_FALSE(d->edAkontoMwstProzent->isEnabled());
        // The collective account is still missing, but with the box unchecked it is no longer
        // asked for.
        ok();
    });
    ASSERT_EQ(r, mrOk);
    // The cleared values must also be what a caller reads after the form has closed.
    EXPECT_FALSE(dialog->istMitAkonto());
    EXPECT_DOUBLE_EQ(dialog->AkontoMwstProzent(), 0.0);
    EXPECT_EQ(dialog->AkontoMwstSammelkonto(), 0);
    EXPECT_EQ(dialog->AkontoUvaDetail(), 0);
    TOPHeader o;
    ASSERT_TRUE(lies(o, dialog->OP_Header()->fID));
    EXPECT_EQ(o.LOP_Nummer(), QStringLiteral("A1"));
}

TEST_F(OPHeaderDAkonto, NothingIsWrittenWhileTheOnAccountPaymentIsIncomplete)
{
    const int r = akontoOeffnen(kundeKto, [&](TfmOPHeaderD* d) {
        akontoTippe(d->edOP_Nummer, QStringLiteral("A2"));
        akontoKreuz(d);
        akontoTippe(d->edAkontoMwstProzent, QStringLiteral("20"));
        ui.ExpectMessage(QStringLiteral("Akonto: Mwst-Sammelkonto nicht ausgewählt!"), 1);
        ok();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
    // Escape after the refused OK has to give a result other than mrOk.
    EXPECT_NE(r, mrOk);
    TOPHeader o;
    o.GetPB()->SetStatusFilter({4});
    // A refused item has no ID to read it by, so it is looked for under its key: account, project
    // number, number and date, the last taken from the form's own header.
    o.SetKeyKontoIDProjektnummerOPNummerOPDatum(kundeKto, dialog->OP_Header()->LProjektnummer(), QStringLiteral("A2"),
                                           dialog->OP_Header()->LOP_Datum());
    o.GetPB()->Curr();
    // A status other than 0 means that no record was found under the key.
    EXPECT_NE(o.GetPB()->status(), 0) << "the refused item is not written";
}

TEST_F(OPHeaderDAkonto, TheSwitchFollowsTheAccount)
{
    // aktiv says whether the box can be operated at all, bleibtAn whether it is still checked
    // after the click. They differ for the vendor that is not taxable: the box can be clicked, but
    // the message takes the check back.
    struct Fall {
        const char* name;
        bool lieferant;
        bool nichtSteuerbar;
        bool ohneAkonto;
        bool aktiv;
        bool bleibtAn;
    };
    const Fall faelle[] = {
        {"customer", false, false, false, true, true},
        {"taxable vendor", true, false, false, true, true},
        {"vendor not taxable", true, true, false, true, false},
        {"not offered", false, false, true, false, false},
    };
    int nr = 0;
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        int32_t kto = kundeKto;
        if (f.lieferant) {
            // The number grows with each vendor case, giving 33001 and 33002, so the two accounts
            // do not collide.
            kto = lieferant(QString::number(33001 + nr++).toLatin1().constData());
            TBaseKonto k;
            ASSERT_TRUE(OPLiesID(k, kto));
            TBaseLieferant l;
            // The vendor record is reached through the account: its vendor address ID is the key.
            // The flag has to be stored before the form opens.
            l.SetKeyAdresseID(k.fLieferant_Adresse_ID);
            l.GetPB()->Curr();
            ASSERT_EQ(l.GetPB()->status(), 0);
            l.fGgktoNichtSteuerbar = f.nichtSteuerbar;
            l.GetPB()->Update();
            ASSERT_EQ(l.GetPB()->status(), 0);
        }
        akontoOeffnen(
            kto,
            [&](TfmOPHeaderD* d) {
                EXPECT_EQ(d->cbAkonto->isEnabled(), f.aktiv);
                // A disabled box is not clicked; the case then only checks that it stays
                // unchecked.
                if (f.aktiv) {
                    if (f.nichtSteuerbar)
                        ui.ExpectMessage(QStringLiteral("Rechnung/Gutschrift nicht steuerbar\" hinterlegt.\r\nDeshalb können "
                                                        "keine steuerwirksamen Akontozahlungen angelegt werden!"),
                                         1);
                    akontoKreuz(d);
                }
                EXPECT_EQ(d->cbAkonto->isChecked(), f.bleibtAn);
                EXPECT_EQ(d->edAkontoMwstProzent->isEnabled(), f.bleibtAn);
                EXPECT_EQ(ui.Pending(), 0);
                // Every case ends with Escape, so no item is left behind for the next one.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            },
            f.ohneAkonto);
    }
}

TEST_F(OPHeaderDAkonto, AGeneralLedgerMovementOffersNoOnAccountPayment)
{
    // The form is built here directly because it gets its account from a movement, which
    // akontoOeffnen does not pass.
    for (bool sachkonto : {true, false}) {
        SCOPED_TRACE(sachkonto);
        auto bew = sachkonto ? buchen(erloes, bank, "50", rechnungArt, "S1", datum(2024, 3, 4))
                             : buchen(kundeKto, erloes, "50", rechnungArt, "S2", datum(2024, 3, 4));
        // Makes sure that the movement returned really is of the account kind the case is about;
        // otherwise the check of the box would prove nothing.
        ASSERT_EQ(bew->LKontoart_Nr() == kaSachkonto, sachkonto);
        std::unique_ptr<TfmOPHeaderD> d(TFormBaseDetail::CreateForParent<TfmOPHeaderD>(nullptr, nullptr));
        d->FuerKtoBew = bew.get();
        d->SetBetrag(betrag("50"));
        ui.ExpectModal(QStringLiteral("fmOPHeaderD"), [&](TFormBase* f) {
            auto* fd = static_cast<TfmOPHeaderD*>(f);
            aktiv(fd);
            EXPECT_EQ(fd->cbAkonto->isEnabled(), !sachkonto);
            EXPECT_FALSE(fd->cbAkonto->isChecked());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        EXPECT_NE(d->ShowData(dmNewAndGoBack), mrOk);
    }
}

TEST_F(OPHeaderDAkonto, TheAdditionalFieldsAreSavedWithTheItemWithinTheirLengths)
{
    // The limits in field order; fields 3 and 4 hold 30 characters, the others 50. The 60 typed
    // characters exceed them all, so every field has to cut.
    const int laenge[8] = {50, 50, 30, 30, 50, 50, 50, 50};
    const QString lang(60, QLatin1Char('x'));
    const int r = akontoOeffnen(kundeKto, [&](TfmOPHeaderD* d) {
        akontoTippe(d->edOP_Nummer, QStringLiteral("Z1"));
        for (TMkEdit* e : d->edInformation)
            akontoTippe(e, lang);
        akontoTippe(d->edNumerisch[0], QStringLiteral("1234"));
        akontoTippe(d->edNumerisch[1], QStringLiteral("-7"));
        akontoTippe(d->edBelegkennzeichen, QStringLiteral("KX"));
        ok();
    });
    ASSERT_EQ(r, mrOk);
    TOPHeader o;
    ASSERT_TRUE(lies(o, dialog->OP_Header()->fID));
    const QString gespeichert[8] = {o.LInformation_1(), o.LInformation_2(), o.LInformation_3(), o.LInformation_4(),
                                    o.LInformation_5(), o.LInformation_6(), o.LInformation_7(), o.LInformation_8()};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(gespeichert[i], lang.left(laenge[i])) << "Information_" << i + 1;
    EXPECT_EQ(Currency(o.fNumerisch_1), C("1234"));
    EXPECT_EQ(Currency(o.fNumerisch_2), C("-7"));
    // Two characters were typed and one is kept.
    EXPECT_EQ(o.LBelegkennzeichen(), QStringLiteral("K"));
}

// The VAT of the on-account payment: the collective account, rate and VAT-return detail the form
// proposes for the account, and the tax booking beside a payment saved in saving mode.
class OPHeaderDAkontoSteuer : public OPHeaderDAkonto {
protected:
    void SetUp() override
    {
        OPHeaderDAkonto::SetUp();
        // A failed ASSERT in the base set-up returns from that method only. Without this check the
        // inserts below would run on a fixture that is not ready.
        if (HasFatalFailure())
            return;
        // The company, its tax office and all tax records below belong to XA. XB serves as the
        // residence of a vendor abroad.
        nation = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) {
            n.SCode(QStringLiteral("XA"));
            n.SISO_Code(QStringLiteral("XA"));
        })->fID;
        ausland = qktest::MandantTestDb::Insert<TBaseNation>([](TBaseNation& n) {
            n.SCode(QStringLiteral("XB"));
            n.SISO_Code(QStringLiteral("XB"));
        })->fID;
        firmenStamm->fNation_ID = nation;
        // This is the ID of a general ledger account; kontoVon turns it into the account ID that
        // movements carry.
        ustZwischen = sachkonto("3509");
        hfa = qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
                  h.fNation_ID = nation;
                  h.fUST_Zwischenkonto_ID = ustZwischen;
                  h.fVST_Zwischenkonto_ID = sachkonto("2509");
              })->fID;
        // The rate of the highest key counts without a leading rate of the tax office.
        for (auto [code, satz] : {std::pair {2, "20"}, std::pair {1, "10"}, std::pair {3, "13"}})
            qktest::MandantTestDb::Insert<TBaseMwstProzent>([&](TBaseMwstProzent& p) {
                p.fNation_ID = nation;
                p.SNation_Code(QStringLiteral("XA"));
                // Code 3 has 13, which is neither the highest nor the lowest of the three rates. A
                // proposed 13 therefore shows that the code decides and not the rate.
                p.fCode = code;
                p.fProzentsatz = C(satz);
            });
        // Key order decides among the accounts that pass: a tax-free one never does.
        sammelFrei = sammel("3500", maUmsatzsteuer, suSteuerfrei);
        // 3500 comes before 3501 in key order, so proposing 3501 to a customer shows that the
        // tax-free account was passed over.
        sammelUst = sammel("3501", maUmsatzsteuer, suUmsatzsteuer);
        sammelVst = sammel("2501", maVorsteuer, svVorsteuer);
        sammelBau = sammel("2502", maVorsteuer, svBauleistung);
        sammelErwerb = sammel("2503", maVorsteuer, svErwerb);
        // Details: the first in key order of the collective account's nation, VAT kind and tax kind
        // (or tax-free).
        detail(11, maUmsatzsteuer, suErwerb, "Erwerb");
        // Code 11 comes first, but it is for acquisitions and does not fit the output-tax account,
        // so 12 is the detail to expect.
        detailUst = detail(12, maUmsatzsteuer, suUmsatzsteuer, "Normalsteuersatz");
        detailVst = detail(21, maVorsteuer, svVorsteuer, "Vorsteuer");
        // For ordinary input tax both 21 and 22 would fit, and 21 wins by order. Building services
        // and acquisitions have no input-tax detail of their own kind, so 22 is what remains for
        // them.
        detailVstFrei = detail(22, maVorsteuer, suSteuerfrei, "steuerfrei");
    }

    int32_t sammel(const char* nr, TMwstart mwst, TSteuerkontoart art)
    {
        const int32_t sach = sachkonto(nr);
        // Returns the ID of the collective account, not that of the ledger account behind it. The
        // two are linked by fSachkonto_ID, which the booking test uses to recognise the tax side.
        return qktest::MandantTestDb::Insert<TBaseMwstSammelkonto>([&](TBaseMwstSammelkonto& s) {
                   s.fNation_ID = nation;
                   s.SNation_Code(QStringLiteral("XA"));
                   // Nation code and area code open the text the form shows, as in "XA 1 V 2501".
                   s.fMwst_Bereich_Code = 1;
                   s.fSachkonto_ID = sach;
                   s.SMwst_Art_Nr(mwst);
                   s.SSteuer_Art_Nr(art);
               })->fID;
    }
    int32_t detail(int32_t code, TMwstart mwst, TSteuerkontoart art, const char* name)
    {
        return qktest::MandantTestDb::Insert<TBaseUVADetail>([&](TBaseUVADetail& d) {
                   d.fNation_ID = nation;
                   d.SNation_Code(QStringLiteral("XA"));
                   // The code is what a user types into the detail field; the form's getter
                   // returns the record ID instead.
                   d.fCode = code;
                   d.SMwst_Art_Nr(mwst);
                   d.SSteuer_Art_Nr(art);
                   d.SBezeichnung(QString::fromLatin1(name));
               })->fID;
    }
    // A vendor with a VAT id of the delivery kind, living in the nation given.
    int32_t lieferantMitUID(const char* nr, TLIUIDLieferart art, int32_t wohnsitz)
    {
        const int32_t kto = lieferant(nr);
        TBaseKonto k;
        EXPECT_TRUE(OPLiesID(k, kto));
        // The VAT id refers to the address and the vendor refers to the VAT id, so it has to be
        // inserted before the vendor can be updated.
        const int32_t uid = qktest::MandantTestDb::Insert<TBaseAdresseUIDNR>([&](TBaseAdresseUIDNR& u) {
                                u.fAdresse_ID = k.fLieferant_Adresse_ID;
                                u.SUID_Nummer(QStringLiteral("XB123"));
                                u.fLieferant_Lieferart_ID = qklayout::SEnum(int32_t(art), EIDTLIUIDLieferart);
                            })->fID;
        TBaseLieferant l;
        EXPECT_TRUE(OPLiesID(l, k.fLieferant_Adresse_ID));
        l.fAdresse_UIDNR_ID = uid;
        gebucht([&] { l.GetPB()->Update(); });
        TBaseAdresse a;
        EXPECT_TRUE(OPLiesID(a, k.fLieferant_Adresse_ID));
        // The residence decides how an acquisition is treated: abroad it leads to the acquisition
        // account, at home to ordinary input tax.
        a.fNation_ID = wohnsitz;
        gebucht([&] { a.GetPB()->Update(); });
        return kto;
    }
    // The main movements of the lines with the booking text: account, debit, net and tax.
    struct Seite {
        int32_t konto;
        bool soll;
        Currency netto, steuer;
        int32_t akontoOP, uvaKonto;
    };
    // Goes through all journal lines and picks those with the automatic booking text, then
    // collects their main movements. Lines from earlier bookings are included, so a caller notes
    // the count beforehand and compares.
    static std::vector<Seite> steuerSeiten()
    {
        std::vector<Seite> r;
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next()) {
            if (z.LBuchungstext() != QStringLiteral("Autobuchung: Steuer für Akontozahlung"))
                continue;
            // A record object of its own keeps the inner scan from moving the position of the
            // outer one.
            TBaseKontoBewegung kb;
            kb.GetPB()->SetStatusFilter({4, 9});
            for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
                if (kb.fJouZeile_ID == z.fID && kb.LBuchungstyp_Nr() == btHaupt)
                    r.push_back({int32_t(kb.fKonto_ID), bool(kb.fSollbuchung), Currency(kb.fNetto_KB), Currency(kb.fMwst_KB),
                                 int32_t(kb.fAkonto_OP_Header_ID), int32_t(kb.fUVA_Konto_ID)});
        }
        return r;
    }

    int32_t nation = 0, ausland = 0, ustZwischen = 0, hfa = 0;
    int32_t sammelFrei = 0, sammelUst = 0, sammelVst = 0, sammelBau = 0, sammelErwerb = 0;
    int32_t detailUst = 0, detailVstFrei = 0, detailVst = 0;
};

// Each case opens the form for another kind of account, checks the box and compares the proposal
// with the records of SetUp. Nothing is typed, so all values come from the form.
TEST_F(OPHeaderDAkontoSteuer, CheckingTheBoxProposesTheCollectiveAccountRateAndDetailOfTheAccount)
{
    struct Fall {
        const char* name;
        // A function, so that the vendor is created when its case runs and not while the table is
        // built.
        std::function<int32_t()> konto;
        int32_t* sammel;
        const char* text;
        int32_t* detail;
        bool mitSatz;
    };
    int nr = 0;
    auto vendor = [&](TLIUIDLieferart art, int32_t* wohnsitz) {
        // art and wohnsitz are copied because they end with the outer call, while the returned
        // function runs later. The counter is shared and gives the three vendors the numbers 33101
        // to 33103.
        return [&, art, wohnsitz] { return lieferantMitUID(QByteArray::number(33100 + ++nr).constData(), art, *wohnsitz); };
    };
    const Fall faelle[] = {
        {"customer: output tax, not the tax-free account", [&] { return kundeKto; }, &sammelUst, "XA 1 U 3501", &detailUst, true},
        {"vendor without VAT id: input tax", [&] { return lieferant("33001"); }, &sammelVst, "XA 1 V 2501", &detailVst, true},
        {"vendor building services", vendor(llBauleistung, &nation), &sammelBau, "XA 1 VB 2502", &detailVstFrei, false},
        {"foreign vendor acquisition", vendor(llErwerb, &ausland), &sammelErwerb, "XA 1 VE 2503", &detailVstFrei, false},
        {"domestic vendor acquisition", vendor(llErwerb, &nation), &sammelVst, "XA 1 V 2501", &detailVst, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const int32_t kto = f.konto();
        akontoOeffnen(kto, [&](TfmOPHeaderD* d) {
            akontoKreuz(d);
            ASSERT_TRUE(d->cbAkonto->isChecked());
            EXPECT_EQ(d->edAkontoSammelkonto->text(), QString::fromLatin1(f.text));
            EXPECT_EQ(d->AkontoMwstSammelkonto(), *f.sammel);
            EXPECT_EQ(d->AkontoUvaDetail(), *f.detail);
            EXPECT_EQ(d->edAkontoUvaDetail->isEnabled(), true);
            // A detail of a kind without tax takes the rate away.
            EXPECT_EQ(d->edAkontoMwstProzent->isEnabled(), f.mitSatz);
            // 13 is the rate with the highest code. Where the detail carries no tax, the field is
            // empty as well as disabled.
            EXPECT_EQ(d->edAkontoMwstProzent->GetAsCurrency(), f.mitSatz ? C("13") : Currency());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
    }
}

TEST_F(OPHeaderDAkontoSteuer, TheListsOfferOnlyWhatTheRulesAllowAndAnUnknownDetailCodeIsNotTaken)
{
    const int32_t kto = lieferant("33050");
    // Announces a selection window and what to do in it, so it must be called before the key that
    // opens the window. The action is copied, because it runs after this helper has returned.
    auto liste = [&](const char* name, const std::function<void(TfmOPAuswahlB*)>& was) {
        ui.ExpectModal(QString::fromLatin1(name), [&, was](TFormBase* f) {
            auto* b = static_cast<TfmOPAuswahlB*>(f);
            QApplication::setActiveWindow(b);
            QApplication::processEvents();
            was(b);
        });
    };
    auto zeilen = [](TfmOPAuswahlB* b) {
        QStringList s;
        for (int i = 0; i < b->lvData->ItemCount(); ++i)
            s << b->lvData->Item(i)->text(0);
        return s;
    };
    akontoOeffnen(kto, [&](TfmOPHeaderD* d) {
        akontoKreuz(d);
        ASSERT_EQ(d->AkontoMwstSammelkonto(), sammelVst);
        // F4 on the collective account: the vendor's input-tax accounts; the last one is taken.
        liste("fmOPMwstSammelkontoAuswahlB", [&](TfmOPAuswahlB* b) {
            // The output-tax accounts 3500 and 3501 are missing from a vendor's list.
            EXPECT_EQ(zeilen(b), (QStringList {QStringLiteral("XA 1 V 2501"), QStringLiteral("XA 1 VB 2502"),
                                               QStringLiteral("XA 1 VE 2503")}));
            b->lvData->setFocus();
            // End and Return take the last row, 2503, which differs from the proposed 2501, so the
            // change can be seen.
            QTest::keyClick(b->lvData, Qt::Key_End);
            QTest::keyClick(b->lvData, Qt::Key_Return);
        });
        d->edAkontoSammelkonto->setFocus(Qt::TabFocusReason);
        QTest::keyClick(d->edAkontoSammelkonto, Qt::Key_F4);
        // The list had made itself the active window, so the form is made active again before its
        // fields are used.
        aktiv(d);
        EXPECT_EQ(d->AkontoMwstSammelkonto(), sammelErwerb);
        EXPECT_EQ(d->edAkontoSammelkonto->text(), QStringLiteral("XA 1 VE 2503"));
        // Its detail is proposed anew: acquisitions have only the tax-free one, without a rate.
        EXPECT_EQ(d->AkontoUvaDetail(), detailVstFrei);
        EXPECT_EQ(d->lbAkontoUvaDetail->text(), QStringLiteral("steuerfrei"));
        EXPECT_FALSE(d->edAkontoMwstProzent->isEnabled());
        // The input-tax detail does not belong to acquisitions: the list opens, Esc keeps the shown one.
        liste("fmOPUVADetailAuswahlB", [&](TfmOPAuswahlB* b) {
            EXPECT_EQ(zeilen(b), QStringList {QStringLiteral("22")});
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        });
        // Code 21 exists, but for ordinary input tax. Leaving the field with it opens the list
        // announced above, which offers 22 alone.
        akontoTippe(d->edAkontoUvaDetail, QStringLiteral("21"));
        QTest::keyClick(d->edAkontoUvaDetail, Qt::Key_Tab);
        aktiv(d);
        // The ID and the text must both be the old ones; the typed 21 leaves no trace in either.
        EXPECT_EQ(d->AkontoUvaDetail(), detailVstFrei);
        EXPECT_EQ(d->edAkontoUvaDetail->text(), QStringLiteral("22"));
        // Both announced lists were really opened.
        EXPECT_EQ(ui.Pending(), 0);
        // Unchecking forgets the choice.
        akontoKreuz(d);
        EXPECT_EQ(d->AkontoMwstSammelkonto(), 0);
        EXPECT_TRUE(d->edAkontoSammelkonto->text().isEmpty());
        EXPECT_FALSE(d->edAkontoSammelkonto->isEnabled());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    });
}

TEST_F(OPHeaderDAkontoSteuer, ASavedOnAccountPaymentBooksItsTaxBesideThePaymentAndAFailureWritesNothing)
{
    // The customer pays 120.00; the item shows the payment with its sign turned.
    auto zahlung = buchen(bank, kundeKto, "120", zahlungArt, "Z7", datum(2024, 4, 2));
    // The payment stands on the credit side; the sides of the tax booking below are measured
    // against it.
    ASSERT_FALSE(zahlung->fSollbuchung);
    TBaseHausfinanzamt h;
    ASSERT_TRUE(OPLiesID(h, hfa));
    // Takes the interim account away so that the first OK fails while booking the tax. The record
    // h is kept, because the script puts the account back through it.
    h.fUST_Zwischenkonto_ID = 0;
    gebucht([&] { h.GetPB()->Update(); });
    // steuerSeiten returns every tax movement in the journal, so only the growth beyond this count
    // belongs to this test.
    const int vorher = int(steuerSeiten().size());

    dialog.reset(TFormBaseDetail::CreateForParent<TfmOPHeaderD>(nullptr, nullptr));
    dialog->FuerKtoBew = zahlung.get();
    dialog->OP_Vorzeichen = -1;
    dialog->SetBetrag(betrag("-120"));
    ui.ExpectModal(QStringLiteral("fmOPHeaderD"), [&](TFormBase* f) {
        auto* d = static_cast<TfmOPHeaderD*>(f);
        aktiv(d);
        EXPECT_EQ(d->edBetrag->GetAsCurrency(), C("120"));
        akontoKreuz(d);
        // Replaces the proposed 13 with 20, which gives round figures for 120.
        akontoTippe(d->edAkontoMwstProzent, QStringLiteral("20"));
        // Without the tax office's interim account nothing is written and the form stays open.
        ui.ExpectMessage(QStringLiteral("Steuerzwischenkonto im Hausfinanzamt fehlt!"), 1);
        ok();
        // A failed booking must keep the form open with its entries, since the second OK saves
        // from the same form.
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(int(steuerSeiten().size()), vorher);
        TOPHeader o;
        o.GetPB()->SetStatusFilter({4});
        // The number Z7 was not typed; the form took it from the movement it was opened for.
        o.SetKeyKontoIDProjektnummerOPNummerOPDatum(kundeKto, QString(), QStringLiteral("Z7"), datum(2024, 4, 2));
        o.GetPB()->Curr();
        EXPECT_NE(o.GetPB()->status(), 0) << "the item went with the failed booking";
        // Mended meanwhile: the second OK writes the item afresh with its tax.
        h.fUST_Zwischenkonto_ID = ustZwischen;
        gebucht([&] { h.GetPB()->Update(); });
        ok();
    });
    ASSERT_EQ(dialog->ShowData(dmNewAndGoBack), mrOk);
    TOPHeader oph;
    ASSERT_TRUE(lies(oph, dialog->OP_Header()->fID));
    EXPECT_EQ(oph.LOP_Nummer(), QStringLiteral("Z7"));
    const auto seiten = steuerSeiten();
    // One booking line with two sides: the collective account and the interim account of the tax
    // office.
    ASSERT_EQ(int(seiten.size()), vorher + 2);
    TBaseMwstSammelkonto s;
    ASSERT_TRUE(OPLiesID(s, sammelUst));
    const int32_t zwischenKto = kontoVon(ustZwischen);
    // The two sides may come in either order; each is recognised by its account.
    for (const Seite& st : {seiten[size_t(vorher)], seiten[size_t(vorher) + 1]}) {
        // 120.00 with 20 %: 20.00 tax on 100.00 net, the tax on the payment's side.
        EXPECT_EQ(st.steuer, C("20"));
        EXPECT_EQ(st.netto, C("100"));
        // Both sides name the item, so the tax can be traced back to the payment.
        EXPECT_EQ(st.akontoOP, oph.fID);
        // The collective account takes the tax on the credit side and names the interim account in
        // its UVA field. The interim account takes the debit side and leaves that field at 0.
        if (st.konto == kontoVon(s.fSachkonto_ID)) {
            EXPECT_FALSE(st.soll);
            EXPECT_EQ(st.uvaKonto, zwischenKto);
        } else {
            EXPECT_EQ(st.konto, zwischenKto);
            EXPECT_TRUE(st.soll);
            EXPECT_EQ(st.uvaKonto, 0);
        }
    }
}

TEST_F(OPHeaderDAkontoSteuer, AnItemWithoutMovementKeepsTheOnAccountTaxOnItsPaymentMovement)
{
    // Read by akontoOeffnen, so these have to be set before the call. -60 with the sign -1 appears
    // as 60 in the form.
    neuArt = zahlungArt;
    neuBetrag = "-60";
    neuVorzeichen = -1;
    const int r = akontoOeffnen(kundeKto, [&](TfmOPHeaderD* d) {
        akontoTippe(d->edOP_Nummer, QStringLiteral("AK9"));
        // Only the box is checked; rate, collective account and detail are left as proposed.
        akontoKreuz(d);
        ok();
    });
    ASSERT_EQ(r, mrOk);
    // The movement is found through this value and the kind of transaction, so 0 would leave
    // nothing to look for.
    ASSERT_NE(dialog->resultFindIt, 0);
    TBaseOPBewegung b;
    b.GetPB()->SetStatusFilter({4});
    b.SetKeyFindItBuchvorgang(dialog->resultFindIt, bvZahlung);
    b.GetPB()->Curr();
    ASSERT_EQ(b.GetPB()->status(), 0);
    EXPECT_EQ(int32_t(b.fOPHeader_ID), dialog->OP_Header()->fID);
    // The movement carries the proposals for a customer: collective account 3501, detail 12 and
    // the rate 13.
    EXPECT_EQ(int32_t(b.fAkonto_Mwst_SKto_ID), sammelUst);
    EXPECT_EQ(int32_t(b.fAkonto_UVA_Detail_ID), detailUst);
    EXPECT_EQ(Currency(b.fAkonto_Mwst_Prozent), C("13"));
}

} // namespace
