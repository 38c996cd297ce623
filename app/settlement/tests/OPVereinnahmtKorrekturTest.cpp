// The correction run of the tax due on payment: a paid item whose cash-basis tax was never
// transferred gets the transfer posted, a tax line left on the interim account that no item
// accounts for is reversed once, and a run that only resolves assignments posts nothing.

#include "app/settlement/OPVereinnahmtKorrektur.h"

#include "app/exchange/transfer/ZFTImpExporter.h"
#include "app/shell/FMainShared.h"
#include "datamodel/services/ImpExpMsg.h"

#include "app/settlement/tests/OPAusgleichFixture.h"
#include "app/masterdata/FVerreinnahmtKorrektur.h"
#include "app/mainwindow/FMainFibu.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"

#include "datamodel/records/DMandantKlUVAKopf.h"

#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>

#include <optional>

class OPVereinnKorrFix : public OPAusgleichFixture {
protected:
    void SetUp() override
    {
        OPAusgleichFixture::SetUp();
        if (HasFatalFailure())
            return;
        ust = konto("3500");
        zwischen = konto("3509");
        hfaID = qktest::MandantTestDb::Insert<TBaseHausfinanzamt>([&](TBaseHausfinanzamt& h) {
                    h.SNation_Code(QStringLiteral("A"));
                    h.fUST_Zwischenkonto_ID = sachVon(zwischen);
                })->fID;
        TBaseBuchungsjahr bj;
        TBaseHausfinanzamt hf;
        ASSERT_TRUE(OPLiesID(bj, j2024) && OPLiesID(hf, hfaID));
        TUVA::CreateUngedruckteUVA(&bj, &hf, 0);
        korrektur.SbuchenAbDatum(datum(2024, 1, 1));
        korrektur.SBelegart_ID(zahlungArt);
        korrektur.SVereinnahmtRechnungen(true);
        TKonto gegen;
        ASSERT_TRUE(OPLiesID(gegen, bank));
        korrektur.SGegenKonto(&gegen);
    }
    static int32_t sachVon(int32_t kontoID)
    {
        TBaseKonto k;
        EXPECT_TRUE(OPLiesID(k, kontoID));
        return k.fSachkonto_ID;
    }
    // An invoice of 120.00 taxed on receipt, its 20.00 VAT moved onto the interim account, paid
    // on 2 April 2024 by a payment that never transferred the tax; with zftImport the payment is
    // stored while a booking transfer file is read; with automation the program was started
    // for automation and the warning is collected as a message of the run; with sammelnd a run
    // (the import/export dialog's) collects its messages for its log while the payment is stored.
    int32_t bezahlteRechnungOhneUmbuchung(bool zftImport = false, bool automation = false, bool sammelnd = false)
    {
        std::unique_ptr<TKontoBewegung> r;
        const int32_t id = offenerOP(r);
        vereinnahmtZeile(r->fJouHead_ID, zwischen, ust, hfaID);
        gebucht([&] {
            TOPHeader o;
            ASSERT_TRUE(lies(o, id));
            o.SUST_Version_Nr(uvVereinnahmt);
            o.GetPB()->Update();
        });
        TOPBewegung b;
        bewFuellen(b, id, Bew(C("-120"), bvZahlung, opAusgleich, zsGebucht, "Z1", datum(2024, 4, 2)));
        b.fFindIt = TOPBerechnungItem::getNextOPBewFindIt();
        // The payment settles the item but leaves its tax reserved: the user is warned once it is
        // stored, unless a transfer file is read.
        if (!zftImport && !automation && !sammelnd)
            ui.services.ExpectMessage(QStringLiteral(" wurde ausgeglichen. Der Reservierte Steuerbetrag ist aber nicht 0,00!\r\n"
                                                     "Wenden Sie sich bitte an Qxr Dorvent GmbH."),
                                      IDOK);
        glbZFTImportLaeuft = zftImport;
        const bool ohneMeldungen = TSystemProxy::GetNoErrMsg();
        SetAutomationStart(automation);
        {
            std::optional<TIEMsgSammelLauf> lauf;
            if (sammelnd)
                lauf.emplace();
            gebucht([&] { b.GetPB()->Insert(); });
        }
        glbZFTImportLaeuft = false;
        SetAutomationStart(false);
        TSystemProxy::SetNoErrMsg(ohneMeldungen);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(bezahlt(id));
        return id;
    }
    // The vouchers of a source text: their numbers.
    std::vector<QString> belege(const QString& quelle)
    {
        std::vector<QString> r;
        TJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (h.LQuelle() == quelle)
                r.push_back(h.LBelegnummer());
        return r;
    }
    Currency restSteuer(int32_t id)
    {
        TOPHeader o;
        EXPECT_TRUE(lies(o, id));
        TOPBerechnungItem item;
        item.SOPHeader(&o);
        item.StarteBerechnung(false, false);
        return pri(item.LVereinnahmtUstSteuerSumme());
    }

    TOPVereinnahmtNichtNullKorrektur korrektur;
    int32_t ust = 0, zwischen = 0, hfaID = 0;
};

// Started for automation, or while a run collects its messages for its log, the warning is a
// message of the run at the warning level, no dialog.
TEST_F(OPVereinnKorrFix, WithoutAUserTheWarningIsAMessageOfTheRun)
{
    for (const bool automation : {true, false}) {
        SCOPED_TRACE(automation ? "automation" : "collecting run");
        std::vector<std::pair<int, QString>> meldungen;
        TIEMsgSink vorher = SetIEMsgSink([&](const TIEMsg& m) { meldungen.emplace_back(m.Level(), m.Text()); });
        bezahlteRechnungOhneUmbuchung(false, automation, !automation);
        SetIEMsgSink(std::move(vorher));
        EXPECT_FALSE(IEMsgLaufSammelt());
        ASSERT_EQ(meldungen.size(), 1u);
        EXPECT_EQ(meldungen[0].first, IEMsgLevelWarning);
        EXPECT_TRUE(meldungen[0].second.endsWith(QStringLiteral(" wurde ausgeglichen. Der Reservierte Steuerbetrag ist aber nicht 0,00!\r\n"
                                                                "Wenden Sie sich bitte an Qxr Dorvent GmbH.")))
            << meldungen[0].second.toStdString();
    }
}

// While a booking transfer file is read, the settled item's check stays silent.
TEST_F(OPVereinnKorrFix, NoWarningForAnItemSettledWhileATransferFileIsRead)
{
    const int32_t id = bezahlteRechnungOhneUmbuchung(true);
    EXPECT_FALSE(ui.services.Log().join(u'\n').contains(QStringLiteral(" wurde ausgeglichen."))) << ui.services.Log().join(u'\n').toStdString();
    EXPECT_EQ(restSteuer(id), C("-20"));
}

TEST_F(OPVereinnKorrFix, APaidItemGetsItsMissingCashBasisTransferPostedOnce)
{
    const int32_t id = bezahlteRechnungOhneUmbuchung();
    {
        TOPHeader o;
        ASSERT_TRUE(lies(o, id));
        EXPECT_TRUE(ui.services.Log().join(u'\n').contains(o.IdText() + QStringLiteral(" wurde ausgeglichen.")))
            << ui.services.Log().join(u'\n').toStdString();
    }
    ASSERT_EQ(restSteuer(id), C("-20"));
    korrektur.Start();
    EXPECT_EQ(belege(QStringLiteral("OP-Zus. Korr V")), std::vector<QString>({QStringLiteral("202404")}));
    const auto seiten = zeilenSeiten(QStringLiteral("autom. Steuer nach verreinn. Entgelt"));
    ASSERT_EQ(seiten.size(), 2u);
    for (const Seite& s : seiten)
        EXPECT_EQ(s.steuer, C("20"));
    EXPECT_EQ(restSteuer(id), C("0"));
    // The item's own transfer is accounted for and stays; a second run finds nothing to do.
    EXPECT_TRUE(belege(QStringLiteral("OP-Zus. Korr V2")).empty());
    korrektur.Start();
    EXPECT_EQ(belege(QStringLiteral("OP-Zus. Korr V")).size(), 1u);
    EXPECT_TRUE(belege(QStringLiteral("OP-Zus. Korr V2")).empty());
}

TEST_F(OPVereinnKorrFix, ATaxLineNoItemAccountsForIsReversedOnceOnTheInterimAccount)
{
    const auto ids = belegBuchen(zahlungArt, "X1", datum(2023, 11, 5), j2023, {{bank, erloes, "100"}});
    TBaseKontoBewegung bankSeite;
    ASSERT_TRUE(OPLiesID(bankSeite, ids[0].first));
    vereinnahmtZeile(bankSeite.fJouHead_ID, zwischen, ust, hfaID);
    korrektur.SBJEnde(true);
    for (int lauf = 0; lauf < 2; ++lauf)
        korrektur.Start();
    // Posted at the end of the fiscal year of the earliest posting date, never twice.
    EXPECT_EQ(belege(QStringLiteral("OP-Zus. Korr V2")), std::vector<QString>({QStringLiteral("202412")}));
    const auto storno = zeilenSeiten(QStringLiteral("STO autom. Ust auf Zwischenkonto"));
    ASSERT_EQ(storno.size(), 2u);
    for (const Seite& s : storno)
        EXPECT_EQ(s.steuer, C("20"));
}

TEST_F(OPVereinnKorrFix, ResolvingAssignmentsOnlyPostsNothing)
{
    const int32_t id = bezahlteRechnungOhneUmbuchung();
    const int32_t zwischenSeite = [&] {
        TBaseKontoBewegung kb;
        kb.GetPB()->SetStatusFilter({4, 9});
        for (kb.GetPB()->First(); kb.GetPB()->status() == 0; kb.GetPB()->Next())
            if (kb.fKonto_ID == zwischen)
                return int32_t(kb.fID);
        return 0;
    }();
    ASSERT_NE(zwischenSeite, 0);
    korrektur.SNurZuweisungenAufloesen(true);
    korrektur.Start();
    EXPECT_TRUE(belege(QStringLiteral("OP-Zus. Korr V")).empty());
    EXPECT_TRUE(belege(QStringLiteral("OP-Zus. Korr V2")).empty());
    // The transfer now belongs to the invoice's item, whose tax is still to be transferred.
    TBaseKontoBewegung kb;
    ASSERT_TRUE(OPLiesID(kb, zwischenSeite));
    EXPECT_EQ(int32_t(kb.fVereinnahmt_OPH_ID), id);
    EXPECT_EQ(restSteuer(id), C("-20"));
}

TEST_F(OPVereinnKorrFix, TheCorrectionDateIsTheLaterOfLastMovementAndEarliestDateOrItsYearsEnd)
{
    const struct {
        TDateTime letzte;
        bool bjEnde;
        TDateTime erwartet;
    } faelle[] = {
        {datum(2023, 5, 10), false, datum(2024, 1, 1)},
        {datum(2023, 5, 10), true, datum(2024, 12, 31)},
        {datum(2024, 3, 7), false, datum(2024, 3, 7)},
    };
    for (const auto& f : faelle) {
        korrektur.SBJEnde(f.bjEnde);
        EXPECT_EQ(korrektur.KorrekturDatum(f.letzte).Value(), f.erwartet.Value());
    }
}

// The administration's dialog from the hidden correction menu: the options typed and ticked with
// keys go into the run; all boxes start ticked, so out of the box it only resolves assignments.
TEST_F(OPVereinnKorrFix, TheCorrectionDialogRunsWithTheChosenOptions)
{
    const int32_t id = bezahlteRechnungOhneUmbuchung();
    const auto befehl = FMainFibuModulBefehle().value(QStringLiteral("miVereinnahmtKorrektur"));
    ASSERT_TRUE(befehl);
    auto lauf = [&](bool nurAufloesen) {
        ui.services.ExpectModal(QStringLiteral("fmVerreinnahmtKorrektur"), [&](TFormBase* f) {
            auto* d = static_cast<TfmVerreinnahmtKorrektur*>(f);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Vereinnahmt Korrigieren"));
            for (QCheckBox* c : {d->cbBJEnde, d->cbAnzahlungsrechnung, d->cbVereinnahmt, d->cbNurOPZusAufloesen})
                EXPECT_TRUE(c->isChecked()) << c->text().toStdString();
            auto tippe = [](QWidget* w, const QString& t) {
                QApplication::setActiveWindow(w->window());
                w->setFocus(Qt::OtherFocusReason);
                QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(w, Qt::Key_Delete);
                QTest::keyClicks(w, t);
                QTest::keyClick(w, Qt::Key_Tab);
            };
            tippe(d->edAbDatum, QStringLiteral("01012024"));
            tippe(d->edBelegart, QStringLiteral("ba"));
            EXPECT_EQ(d->edBelegart->text(), QStringLiteral("BA"));
            tippe(d->edKonto, QStringLiteral("2800"));
            for (QCheckBox* c : {d->cbBJEnde, d->cbAnzahlungsrechnung})
                QTest::keyClick(c, Qt::Key_Space);
            if (!nurAufloesen)
                QTest::keyClick(d->cbNurOPZusAufloesen, Qt::Key_Space);
            QTest::keyClick(d->edKonto, Qt::Key_F12);
        });
        befehl(nullptr);
        QApplication::processEvents();
    };
    lauf(true);
    EXPECT_TRUE(belege(QStringLiteral("OP-Zus. Korr V")).empty()) << "resolving assignments posts nothing";
    EXPECT_EQ(restSteuer(id), C("-20"));
    lauf(false);
    EXPECT_EQ(belege(QStringLiteral("OP-Zus. Korr V")), std::vector<QString>({QStringLiteral("202404")}));
    EXPECT_EQ(restSteuer(id), C("0"));
}
