// Document types on a real client, worked with keys from the main menu: the rules of the detail,
// the switch to numerically sorted numbers that stores every voucher's number again with the type
// in one transaction, and the renumbering of a type's unprocessed vouchers.

#include "StammFenster.h"

#include "app/masterdata/FBelegart.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlKore.h"
#include "tests/MandantTestDb.h"

#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QTabWidget>

namespace {

using stammtest::StammFenster;

class Belegarten : public StammFenster {
protected:
    void TearDown() override
    {
        AktBuchungsJahr = nullptr;
        StammFenster::TearDown();
    }
    static int32_t belegart(const char* bez, int code, bool numerisch = false)
    {
        return qktest::MandantTestDb::Insert<TBaseBelegart>([&](TBaseBelegart& b) {
                   b.fCode = code;
                   b.SBezeichnung(QString::fromLatin1(bez));
                   b.fBelegnummerNumerisch = numerisch;
               })->fID;
    }
    static int32_t beleg(int32_t art, const char* nr, TDateTime datum, bool verarbeitet = false)
    {
        return qktest::MandantTestDb::Insert<TBaseJournalHeader>([&](TBaseJournalHeader& h) {
                   h.fBelegart_ID = art;
                   h.SBelegnummer_Alt(QString::fromLatin1(nr));
                   h.SBelegdatum(datum);
                   h.SJournalart_Nr(jaFibu);
                   h.fVerarbeitet = verarbeitet;
               })->fID;
    }
    static QString nummer(int32_t id)
    {
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4});
        h.SetKeyID(id);
        h.GetPB()->Curr();
        return h.GetPB()->status() == 0 ? h.LBelegnummer_Alt() : QStringLiteral("?");
    }
    static std::unique_ptr<TBaseBelegart> gespeichert(const char* bez)
    {
        auto b = std::make_unique<TBaseBelegart>();
        b->GetPB()->SetStatusFilter({4});
        b->SetKeyMatchcode(QString::fromLatin1(bez));
        b->GetPB()->Get(5);
        return b->GetPB()->status() == 0 ? std::move(b) : nullptr;
    }
    static TDateTime tag(int j, int m, int t) { return TDateTime::EncodeDate(j, m, t); }
};

TEST_F(Belegarten, ANewTypeKeepsItsRulesAndAWorkflowTypeNamesOneArchiveType)
{
    belegart("AR", 1);
    auto* b = Befehl<TfmBelegartB>("miStammdatenTabellenallgemeinBelegarten");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmBelegartD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edCode->text().trimmed(), QStringLiteral("2")) << "the next free code";
    EXPECT_EQ(QApplication::focusWidget(), d->edBezeichnung);
    Tippe(QStringLiteral("za"));
    EXPECT_EQ(d->edBezeichnung->text(), QStringLiteral("ZA"));
    Taste(d->bgOPBearbeitung->button(2), Qt::Key_Space);
    Taste(d->cbMitWarengruppe, Qt::Key_Space);
    EXPECT_TRUE(d->cbMitWarengruppe->isChecked());
    EXPECT_FALSE(d->gbSoll->isEnabled());
    Taste(d->cbSollFilter, Qt::Key_Space);
    EXPECT_TRUE(d->gbSoll->isEnabled()) << "the debit restriction follows its box";
    Taste(d->bgSoll->button(1), Qt::Key_Space);
    Fokus(d->cbSteuerUndEA);
    QTest::keyClick(d->cbSteuerUndEA, Qt::Key_Down);
    EXPECT_TRUE(d->cbAkonto->isChecked()) << "tax at payment: an invoice for a down payment";
    EXPECT_FALSE(d->cbAkonto->isEnabled());
    Taste(d->cbWorkflow, Qt::Key_Space);
    FeldTippe(d->edArchivBelegarten, QStringLiteral("er,ka"));
    ui.services.ExpectMessage(QStringLiteral("Mit Workflow darf nur eine Belegart für Archivierung ausgewählt sein."), mrOk);
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(gespeichert("ZA"), nullptr) << "refused: nothing saved";
    FeldTippe(d->edArchivBelegarten, QStringLiteral("er"));
    Ok();
    QApplication::processEvents();
    auto z = gespeichert("ZA");
    ASSERT_NE(z, nullptr);
    EXPECT_EQ(int32_t(z->fCode), 2);
    EXPECT_EQ(z->LOP_Bearbeitung_Nr(), opAusgleich);
    EXPECT_FALSE(bool(z->fMit_Warengruppe)) << "a payment never keeps a product group";
    EXPECT_TRUE(bool(z->fSoll_Kontoartfilter));
    EXPECT_EQ(z->LSoll_Kontoart_Nr(), kaLieferantenkonto);
    EXPECT_EQ(z->LSteuerUndEA_Nr(), seaBeiZahlung);
    EXPECT_TRUE(bool(z->fAkontoRechnung));
    EXPECT_EQ(z->LBelegarchBelegarten().trimmed(), QStringLiteral("ER"));
    EXPECT_EQ(Spalte(b, 1).join(u'|'), QStringLiteral("AR|ZA"));
    EXPECT_EQ(Spalte(b, 3).join(u'|'), QStringLiteral("Rechnung|Zahlung"));
}

TEST_F(Belegarten, SwitchingToNumericOrderStoresEveryNumberAgainOrNothing)
{
    const int32_t art = belegart("ER", 1);
    const int32_t a = beleg(art, "12", tag(2024, 3, 1));
    const int32_t c = beleg(art, "3", tag(2024, 3, 2));
    auto* b = Befehl<TfmBelegartB>("miStammdatenTabellenallgemeinBelegarten");
    ASSERT_NE(b, nullptr);
    for (bool ja : {false, true}) {
        SCOPED_TRACE(ja ? "confirmed" : "declined");
        Taste(b->lvData, Qt::Key_Home);
        Taste(b->lvData, Qt::Key_Return);
        auto* d = Detail<TfmBelegartD>(b);
        ASSERT_NE(d, nullptr);
        Taste(d->cbNumerisch, Qt::Key_Space);
        ui.services.ExpectMessage(QStringLiteral("Wollen Sie das Feld 'Belegnummer numerisch sortiert' wirklich ändern?"), ja ? mrYes : mrNo);
        if (!ja)
            ui.services.ExpectMessage(QStringLiteral("Datensatz wurde nicht gespeichert"), mrOk);
        Ok();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        if (!ja) {
            EXPECT_FALSE(bool(gespeichert("ER")->fBelegnummerNumerisch));
            EXPECT_EQ(nummer(a), QStringLiteral("12"));
            ui.services.ExpectMessage(QStringLiteral("speichern?"), mrNo);
            d->close();
            QApplication::processEvents();
        }
    }
    EXPECT_TRUE(bool(gespeichert("ER")->fBelegnummerNumerisch));
    EXPECT_EQ(nummer(a), QString(18, u'#') + QStringLiteral("12"));
    EXPECT_EQ(nummer(c), QString(19, u'#') + QStringLiteral("3"));
    EXPECT_LT(nummer(c), nummer(a)) << "3 sorts before 12";
}

TEST_F(Belegarten, RenumberingGivesTheUnprocessedVouchersOfTheYearProvisionalNumbers)
{
    TBuchungsjahr jahr;
    jahr.SVon_Datum(tag(2024, 1, 1));
    jahr.SBis_Datum(tag(2024, 12, 31));
    AktBuchungsJahr = &jahr;
    const int32_t art = belegart("ER", 1);
    const int32_t andere = belegart("AR", 2);
    const int32_t vorjahr = beleg(art, "V1", tag(2023, 12, 31));
    const int32_t erster = beleg(art, "A7", tag(2024, 2, 1));
    const int32_t zweiter = beleg(art, "A2", tag(2024, 6, 1));
    const int32_t verarbeitet = beleg(art, "P1", tag(2024, 3, 1), true);
    const int32_t fremd = beleg(andere, "X1", tag(2024, 3, 1));
    const int32_t folgejahr = beleg(art, "N1", tag(2025, 1, 2));
    auto* b = Befehl<TfmBelegartB>("miStammdatenTabellenallgemeinBelegarten");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_End);
    ui.services.ExpectModal(QStringLiteral("fmBelgartBuchungenNummerieren"), [](TFormBase* f) {
        auto* n = static_cast<TfmBelgartBuchungenNummerieren*>(f);
        EXPECT_EQ(n->edStartdatum->text(), QStringLiteral("01.02.2024"));
        EXPECT_EQ(n->edErsteNummer->text(), QStringLiteral("A7"));
        QApplication::setActiveWindow(n);
        n->nbOk->setFocus();
        QApplication::processEvents();
        QTest::keyClick(n->nbOk, Qt::Key_F12);
    });
    b->miNummerieren->trigger();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);
    const auto vorlaeufig = [](int32_t id) { return QChar(1) + QStringLiteral("%1").arg(id, 7, 10, QLatin1Char('0')); };
    EXPECT_EQ(nummer(erster), vorlaeufig(erster));
    EXPECT_EQ(nummer(zweiter), vorlaeufig(zweiter));
    EXPECT_EQ(nummer(vorjahr), QStringLiteral("V1")) << "before the fiscal year";
    EXPECT_EQ(nummer(verarbeitet), QStringLiteral("P1")) << "processed";
    EXPECT_EQ(nummer(fremd), QStringLiteral("X1")) << "another type";
    EXPECT_EQ(nummer(folgejahr), QStringLiteral("N1")) << "after the fiscal year";

    // nothing left to renumber in the year: the window says so and renumbers nothing
    const int32_t leer = belegart("KA", 3);
    Q_UNUSED(leer);
    ui.services.ExpectMessage(QStringLiteral("Im Aktuellen Buchungsjahr sind keine nicht verarbeiteten Buchungen mit der Belegart KA vorhanden!"), mrOk);
    TBelegart ka;
    ka.GetPB()->SetStatusFilter({4});
    ka.SetKeyMatchcode(QStringLiteral("KA"));
    ka.GetPB()->Get(5);
    std::unique_ptr<TfmBelgartBuchungenNummerieren> n(TFormBase::CreateForm<TfmBelgartBuchungenNummerieren>());
    n->SetFuerBelegart(&ka);
    Application().Guard(n.get(), [&] { n->FormShow(); });
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(n->edStartdatum->text().isEmpty());
}

} // namespace

namespace {

// The balance-sheet defaults of a type name cost-accounting codes and a service kind; invoicing's
// page keeps the last numbers and offers invoice, offer and none, a new type starting on none.
TEST_F(Belegarten, TheBalanceSheetDefaultsAndTheInvoicingPageAreStoredWithTheType)
{
    const int32_t kst = qktest::MandantTestDb::Insert<TBaseKostenstelle>([](TBaseKostenstelle& k) {
                            k.SCode(QStringLiteral("K1"));
                            k.SBezeichnung(QStringLiteral("Verwaltung"));
                        })->fID;
    const int32_t pc = qktest::MandantTestDb::Insert<TBaseProfitcenter>([](TBaseProfitcenter& p) {
                           p.SCode(QStringLiteral("P1"));
                           p.SBezeichnung(QStringLiteral("Zentrale"));
                       })->fID;
    const int32_t leistung = qktest::MandantTestDb::Insert<TBaseOeNBLeistungsart>([](TBaseOeNBLeistungsart& l) {
                                 l.fCode = 205;
                                 l.SBezeichnung(QStringLiteral("Transport"));
                             })->fID;
    auto* b = Befehl<TfmBelegartB>("miStammdatenTabellenallgemeinBelegarten");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmBelegartD>(b);
    ASSERT_NE(d, nullptr);
    Tippe(QStringLiteral("ER"));
    QStringList seiten;
    for (int i = 0; i < d->pcSeiten->count(); ++i)
        seiten << d->pcSeiten->tabText(i);
    EXPECT_TRUE(seiten.contains(QStringLiteral("Bilanzierungsoptionen"))) << seiten.join(u',').toStdString();
    EXPECT_TRUE(seiten.contains(QStringLiteral("Fakturierung")));
    EXPECT_EQ(d->cbFakturierungArt->currentText(), QStringLiteral("K  Keine")) << "a new type starts on none";
    EXPECT_EQ(d->cbFakturierungArt->count(), 3) << "invoice, offer and none";

    d->pcSeiten->setCurrentIndex(int(seiten.indexOf(QStringLiteral("Bilanzierungsoptionen"))));
    QApplication::processEvents();
    EXPECT_FALSE(d->lbInternerAdmin->isVisibleTo(d)) << "outside the internal administration";
    FeldTippe(d->edBILOeNBLeistungsart->edit, QStringLiteral("2x05"));
    EXPECT_EQ(d->edBILOeNBLeistungsart->beschreibung->text(), QStringLiteral("Transport")) << "digits only";
    FeldTippe(d->edBILProfitcenter->edit, QStringLiteral("p1"));
    EXPECT_EQ(d->edBILProfitcenter->beschreibung->text(), QStringLiteral("Zentrale"));
    FeldTippe(d->edBILKostenstelle->edit, QStringLiteral("k1"));
    EXPECT_EQ(d->edBILKostenstelle->beschreibung->text(), QStringLiteral("Verwaltung"));

    d->pcSeiten->setCurrentIndex(int(seiten.indexOf(QStringLiteral("Fakturierung"))));
    QApplication::processEvents();
    FeldTippe(d->edLetzteBelegnummer, QStringLiteral("re2024-17"));
    EXPECT_EQ(d->edLetzteBelegnummer->text(), QStringLiteral("RE2024-17"));
    // An offer counts offer numbers: the label says so and the last invoice number rests.
    Fokus(d->cbFakturierungArt);
    QTest::keyClick(d->cbFakturierungArt, Qt::Key_Up);
    EXPECT_EQ(d->cbFakturierungArt->currentText(), QStringLiteral("A  Angebot"));
    EXPECT_EQ(d->lbLetzteVorlageNr->text(), QStringLiteral("Letzte Angebotsnummer:"));
    EXPECT_FALSE(d->edLetzteBelegnummer->isEnabled());
    FeldTippe(d->edLetzteVorlageNr, QStringLiteral("an-5"));
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(ui.services.Pending(), 0);

    auto t = gespeichert("ER");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(int32_t(t->fBIL_OeNB_Leistart_ID), leistung);
    EXPECT_EQ(int32_t(t->fBIL_Profitcenter_ID), pc);
    EXPECT_EQ(int32_t(t->fBIL_Kostenstelle_ID), kst);
    EXPECT_EQ(int32_t(t->fBIL_Kostenart_ID), 0);
    EXPECT_EQ(t->LFakturierungArt_Nr(), faAngebot);
    EXPECT_EQ(t->LLetzteBelegnummer().trimmed(), QStringLiteral("RE2024-17"));
    EXPECT_EQ(t->LLetzteVorlageNr().trimmed(), QStringLiteral("AN-5"));

    // Opened again, the offer's label stays; back to an invoice the label is the template's.
    d->close();
    QApplication::processEvents();
    b->RefreshData();
    Taste(b->lvData, Qt::Key_Home);
    Taste(b->lvData, Qt::Key_Return);
    d = Detail<TfmBelegartD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edBILKostenstelle->edit->text(), QStringLiteral("K1"));
    EXPECT_EQ(d->lbLetzteVorlageNr->text(), QStringLiteral("Letzte Angebotsnummer:"));
    d->pcSeiten->setCurrentIndex(int(seiten.indexOf(QStringLiteral("Fakturierung"))));
    QApplication::processEvents();
    Fokus(d->cbFakturierungArt);
    QTest::keyClick(d->cbFakturierungArt, Qt::Key_Home);
    EXPECT_EQ(d->lbLetzteVorlageNr->text(), QStringLiteral("Letzte Vorlagenummer:"));
    EXPECT_TRUE(d->edLetzteBelegnummer->isEnabled());
    Ok();
    QApplication::processEvents();
    EXPECT_EQ(gespeichert("ER")->LFakturierungArt_Nr(), faRechnung);
}

} // namespace

namespace {

// A typed number other than 0 finds a document type by its code, any other text by its short name.
TEST_F(Belegarten, ATypedTextFindsTheTypeByCodeOrShortName)
{
    struct Fall {
        const char* text;
        bool code;
    };
    for (const Fall& f : {Fall {"12", true}, Fall {" 7 ", true}, Fall {"0", false}, Fall {"ar", false}, Fall {"1a", false}}) {
        SCOPED_TRACE(f.text);
        int8_t k = 0, erwartetK = 0;
        TKeyBuffer key {}, erwartet {};
        GetSpeedSelectKey(TFormClass::Of<TfmBelegartB>(), QString::fromLatin1(f.text), k, key);
        const QString t = QString::fromLatin1(f.text).trimmed();
        if (f.code)
            TBaseBelegart::MakeKeyCode(erwartetK, erwartet, t.toInt());
        else
            TBaseBelegart::MakeKeyMatchcode(erwartetK, erwartet, t.toUpper());
        EXPECT_EQ(k, erwartetK);
        ASSERT_EQ(key.len, erwartet.len);
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(key.key), key.len), QByteArray(reinterpret_cast<const char*>(erwartet.key), erwartet.len));
    }
}

} // namespace
