// The house-bank dialog behind the house-bank list on a real client, worked with keys, and the
// bank key its bank field and the other bank-connection editors share.

#include "AdressenFenster.h"

#include "app/addresses/FHausbankD.h"
#include "app/masterdata/FBank.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/services/SharedMandantKl.h"

#include <QtCore/QScopeGuard>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>

namespace {

using adrtest::AdressenFenster;

class Hausbanken : public AdressenFenster {
protected:
    int32_t bank(int code, const char* blz, const char* bic, const char* plz)
    {
        TBank b;
        b.Init();
        auto n = StammRecordZuID(TNation::StaticClass(), nation);
        b.SNation(static_cast<TBaseNation*>(n.get()));
        b.fCode = code;
        b.SBlz(QString::fromLatin1(blz));
        b.SSwiftcode(QString::fromLatin1(bic));
        b.SPlz(QString::fromLatin1(plz));
        b.SBezeichnung_1(QStringLiteral("Bank ") + QString::number(code));
        b.GetPB()->Insert();
        return b.fID;
    }
    static void Nation(const char* iso)
    {
        TBaseNation n;
        n.Init();
        n.SCode(QString::fromLatin1(iso));
        n.SISO_Code(QString::fromLatin1(iso));
        n.fAktiv = true;
        n.GetPB()->Insert();
    }
    TfmHausbankD* Neu()
    {
        auto* l = Befehl<TfmHausbankB>("miStammdatenFirmendatenHausbanken");
        if (!l)
            return nullptr;
        Taste(l->lvData, Qt::Key_Insert);
        return Detail<TfmHausbankD>(l);
    }
    // Saves the form with F12 and reads the house bank it wrote.
    static bool Speichern(TfmHausbankD* d, THausbank& h)
    {
        Fokus(d->edMatchcode);
        Ok();
        QApplication::processEvents();
        h.GetPB()->SetStatusFilter({9});
        h.GetPB()->First();
        return h.GetPB()->status() == 0;
    }
    static int32_t gefunden(int8_t k, const TKeyBuffer& key)
    {
        TBank b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.GetPB()->SetKeyNo(k);
        b.GetPB()->keyBuffer() = key;
        b.GetPB()->Get(9);
        return b.GetPB()->status() == 0 ? int32_t(b.fID) : 0;
    }
};

TEST_F(Hausbanken, TheBankKeyKeepsTheChosenBranchAndOtherwiseFindsTheFirst)
{
    const int32_t wien = bank(1, "12000", "BKAUATWW", "1010");
    const int32_t graz = bank(2, "12000", "BKAUATWWGRZ", "8010");
    auto g = StammRecordZuID(TBaseBank::StaticClass(), graz);
    struct Fall {
        int art;
        const char* text;
        TBaseBank* aktuelle;
        int32_t erwartet;
    };
    for (Fall f : {Fall {kvBlz, "12000", static_cast<TBaseBank*>(g.get()), graz}, Fall {kvBlz, "12000", nullptr, wien},
                   Fall {kvSwift, "BKAUATWWGRZ", static_cast<TBaseBank*>(g.get()), graz}, Fall {kvSwift, "BKAUATWW", nullptr, wien},
                   Fall {kvCode, "2", nullptr, graz}}) {
        int8_t k = 0;
        TKeyBuffer key {};
        TfmHausbankD::BankverbindungGetKey(f.art, QStringLiteral("AT"), f.aktuelle, QString::fromLatin1(f.text), k, key);
        EXPECT_EQ(gefunden(k, key), f.erwartet) << f.art << " " << f.text;
    }
}

TEST_F(Hausbanken, ANewHouseBankIsEnteredFromItsList)
{
    const int32_t b = bank(1, "12000", "BKAUATWW", "1010");
    auto* l = Befehl<TfmHausbankB>("miStammdatenFirmendatenHausbanken");
    ASSERT_NE(l, nullptr);
    Taste(l->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmHausbankD>(l);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edCode->GetAsLongint(), 1) << "the next free code";
    FeldTippe(d->edMatchcode, QStringLiteral("hb"));
    FeldTippe(d->edNation->edit, QStringLiteral("AT"));
    Taste(d->rbBIC, Qt::Key_Space);
    EXPECT_EQ(d->edBank->label->text(), QStringLiteral("&Bank (BIC):"));
    // Without a nation the bank is chosen in the list, and it brings its nation.
    FeldTippe(d->edNation->edit, QString());
    ui.services.ExpectModal("fmBankB", [](TFormBase* f) {
        auto* b = static_cast<TfmBankB*>(f);
        QApplication::setActiveWindow(b);
        QApplication::processEvents();
        Taste(b->lvData, Qt::Key_Home);
        QTest::keyClick(b->lvData, Qt::Key_Return);
    });
    FeldTippe(d->edBank->edit, QStringLiteral("bkauatww"));
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(d->edBank->edit->text(), QStringLiteral("BKAUATWW"));
    EXPECT_EQ(d->edNation->edit->text(), QStringLiteral("AT")) << "the bank brings its nation";
    FeldTippe(d->edIBAN, QStringLiteral("AT611904300234573201"));
    EXPECT_EQ(d->lbIBANValid->text(), QStringLiteral("IBAN gültig"));
    EXPECT_EQ(d->edIBANGruppiert->text(), QStringLiteral("AT61 1904 3002 3457 3201"));
    const struct {
        const char* iban;
        const char* text;
    } faelle[] = {{"AT001904300234573201", "IBAN ungültig"},
                  {"AT6119043002345732", "IBAN zu kurz"},
                  {"AT61190430023457320199", "IBAN zu lang"},
                  {"AT61-1904-3002", "IBAN enthält ungültige Zeichen"},
                  {"AT61 1904 3002 3457 3201", "IBAN gültig"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.iban);
        FeldTippe(d->edIBAN, QString::fromLatin1(f.iban));
        EXPECT_EQ(d->lbIBANValid->text(), QString::fromUtf8(f.text));
        const bool gueltig = std::string(f.text) == "IBAN gültig";
        EXPECT_EQ(d->lbIBANValid->autoFillBackground(), !gueltig) << "a fault stands out";
        if (!gueltig)
            EXPECT_EQ(d->lbIBANValid->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Highlight));
        EXPECT_EQ(d->edIBANGruppiert->palette().color(QPalette::WindowText), gueltig ? QColor(Qt::darkGreen) : QColor(Qt::red));
    }
    EXPECT_EQ(d->edIBAN->text(), QStringLiteral("AT611904300234573201")) << "the blanks go when the field is left";
    FeldTippe(d->edIBAN, QString());
    EXPECT_FALSE(d->lbIBANValid->isVisibleTo(d)) << "no IBAN, no label";
    EXPECT_EQ(d->edIBANGruppiert->palette().color(QPalette::WindowText), QColor(Qt::red));
    FeldTippe(d->edIBAN, QStringLiteral("AT611904300234573201"));
    FeldTippe(d->edKontoWaehrung->edit, QStringLiteral("EUR"));
    THausbank h;
    ASSERT_TRUE(Speichern(d, h));
    EXPECT_EQ(h.LMatchcode().trimmed(), QStringLiteral("HB"));
    EXPECT_EQ(int32_t(h.fBank_ID), b);
    EXPECT_EQ(int32_t(h.fNation_ID), nation);
    EXPECT_EQ(h.LIBAN().trimmed(), QStringLiteral("AT611904300234573201"));
    EXPECT_EQ(h.LKontoverbindung_Nr(), kvSwift);
    EXPECT_NE(int32_t(h.fKonto_Waehrung_ID), 0);
    EXPECT_FALSE(TransactionActive());
}

TEST_F(Hausbanken, ANationLeftEmptyIsTheClientsHomeNation)
{
    TBaseFirma f;
    f.Init();
    f.fID = 0;
    f.fInlandNation_ID = nation;
    TBaseWaehrung w;
    w.GetPB()->First();
    f.fWaehrung_Pri_ID = w.fID;
    f.GetPB()->Insert();
    TMandantInlandDatenbank quelle;
    CreateMandantInland(quelle);
    const auto frei = qScopeGuard([] { FreeMandantInland(); });
    auto* l = Befehl<TfmHausbankB>("miStammdatenFirmendatenHausbanken");
    ASSERT_NE(l, nullptr);
    Taste(l->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmHausbankD>(l);
    ASSERT_NE(d, nullptr);
    // A new house bank starts in the home nation and currency, keyed by BIC.
    EXPECT_EQ(d->edNation->edit->text(), QStringLiteral("AT"));
    EXPECT_EQ(d->edKontoWaehrung->edit->text(), QStringLiteral("EUR"));
    EXPECT_EQ(d->edSpesenWaehrung->edit->text(), QStringLiteral("EUR"));
    EXPECT_TRUE(d->rbBIC->isChecked());
    FeldTippe(d->edMatchcode, QStringLiteral("hb"));
    FeldTippe(d->edNation->edit, QString());
    EXPECT_EQ(d->edNation->edit->text(), QStringLiteral("AT"));
    ASSERT_NE(d->edNation->Record(), nullptr);
    EXPECT_EQ(int32_t(static_cast<TBaseNation*>(d->edNation->Record())->fID), nation);
    ui.services.ExpectMessage(QStringLiteral("Neuanlage"), mrNo);
    QTest::keyClick(d, Qt::Key_Escape);
    QApplication::processEvents();
}

TEST_F(Hausbanken, TheCountryDecidesOnCurrenciesChargesAndMultiCurrency)
{
    for (const char* iso : {"DE", "CH", "LI", "US", "FR"})
        Nation(iso);
    auto* d = Neu();
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edMatchcode, QStringLiteral("hb"));
    struct Fall {
        const char* nation;
        bool waehrungFrei, mehrwaehrung, mehrwaehrungFrei, spesenFrei;
    };
    // Each country after an Austrian bank with its currencies and charges account filled in; a
    // country without rules of its own leaves the controls as the one before set them.
    for (Fall f : {Fall {"DE", true, false, false, false}, Fall {"CH", false, true, false, false}, Fall {"LI", false, true, false, false},
                   Fall {"US", false, true, false, false}, Fall {"AT", true, false, true, true}}) {
        SCOPED_TRACE(f.nation);
        FeldTippe(d->edNation->edit, QStringLiteral("AT"));
        FeldTippe(d->edKontoWaehrung->edit, QStringLiteral("EUR"));
        FeldTippe(d->edSpesenWaehrung->edit, QStringLiteral("EUR"));
        FeldTippe(d->edSpesenKonto, QStringLiteral("4711"));
        FeldTippe(d->edNation->edit, QString::fromLatin1(f.nation));
        EXPECT_EQ(d->edKontoWaehrung->edit->isEnabled(), f.waehrungFrei);
        EXPECT_EQ(d->edKontoWaehrung->edit->text().isEmpty(), !f.waehrungFrei);
        EXPECT_EQ(d->cbMehrwaehrung->isChecked(), f.mehrwaehrung);
        EXPECT_EQ(d->cbMehrwaehrung->isEnabled(), f.mehrwaehrungFrei);
        EXPECT_EQ(d->edSpesenKonto->isEnabled(), f.spesenFrei);
        EXPECT_EQ(d->edSpesenWaehrung->edit->isEnabled(), f.spesenFrei);
        EXPECT_EQ(d->edSpesenKonto->text().isEmpty(), !f.spesenFrei);
        EXPECT_EQ(d->edSpesenWaehrung->edit->text().isEmpty(), !f.spesenFrei);
        FeldTippe(d->edNation->edit, QStringLiteral("FR"));
        EXPECT_EQ(d->edKontoWaehrung->edit->isEnabled(), f.waehrungFrei) << "unchanged";
        EXPECT_EQ(d->cbMehrwaehrung->isChecked(), f.mehrwaehrung) << "unchanged";
        EXPECT_EQ(d->cbMehrwaehrung->isEnabled(), f.mehrwaehrungFrei) << "unchanged";
        EXPECT_EQ(d->edSpesenKonto->isEnabled(), f.spesenFrei) << "unchanged";
    }
    // An Austrian bank may be multi-currency: then it has no account currency.
    FeldTippe(d->edNation->edit, QStringLiteral("AT"));
    Taste(d->cbMehrwaehrung, Qt::Key_Space);
    EXPECT_TRUE(d->cbMehrwaehrung->isChecked());
    EXPECT_FALSE(d->edKontoWaehrung->edit->isEnabled());
    EXPECT_TRUE(d->edKontoWaehrung->edit->text().isEmpty());
    Taste(d->cbMehrwaehrung, Qt::Key_Space);
    EXPECT_TRUE(d->edKontoWaehrung->edit->isEnabled());
    Taste(d->cbMehrwaehrung, Qt::Key_Space);
    THausbank h;
    ASSERT_TRUE(Speichern(d, h));
    EXPECT_TRUE(h.fMehrwaehrungsfaehig);
    EXPECT_EQ(int32_t(h.fKonto_Waehrung_ID), 0);
    EXPECT_NE(int32_t(h.fSpesen_Waehrung_ID), 0);
    EXPECT_EQ(h.LSpesen_Konto().trimmed(), QStringLiteral("4711"));
}

TEST_F(Hausbanken, ChequeAndDirectDebitAccountsAndTheAssignmentTextAreSaved)
{
    const int32_t scheck = Sachkonto("2800"), einzug = Sachkonto("2810");
    auto* d = Neu();
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edMatchcode, QStringLiteral("hb"));
    FeldTippe(d->edScheckkonto->edit, QStringLiteral("2800"));
    EXPECT_EQ(d->edScheckkonto->beschreibung->text(), QStringLiteral("Konto 2800"));
    FeldTippe(d->edEinziehkonto->edit, QStringLiteral("2810"));
    EXPECT_EQ(d->edEinziehkonto->beschreibung->text(), QStringLiteral("Konto 2810"));
    Fokus(d->meZessionstext);
    QTest::keyClicks(d->meZessionstext, QStringLiteral("Abgetreten an"));
    QTest::keyClick(d->meZessionstext, Qt::Key_Return);
    QTest::keyClicks(d->meZessionstext, QStringLiteral("die Factoringbank"));
    QTest::keyClick(d->meZessionstext, Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), d->meZessionstext) << "Tab leaves the text";
    THausbank h;
    ASSERT_TRUE(Speichern(d, h));
    EXPECT_EQ(int32_t(h.fScheckverrech_ID), scheck);
    EXPECT_EQ(int32_t(h.fEinziehkonto_ID), einzug);
    EXPECT_EQ(h.LZessionstext().trimmed(), QStringLiteral("Abgetreten an\ndie Factoringbank"));
}

TEST_F(Hausbanken, ThePostingTextsOfAutomaticRunsHaveTheirOwnPage)
{
    auto* d = Neu();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->pcSeiten->currentWidget(), d->pgAllgemein);
    FeldTippe(d->edMatchcode, QStringLiteral("hb"));
    QTabBar* reiter = d->pcSeiten->tabBar();
    ASSERT_EQ(reiter->tabText(2), QStringLiteral("Buchungstexte"));
    QTest::mouseClick(reiter, Qt::LeftButton, {}, reiter->tabRect(2).center());
    ASSERT_EQ(d->pcSeiten->currentWidget(), d->pgBuchungstexte);
    EXPECT_EQ(d->edAutomUebText->text(), QStringLiteral("autom. Zahlungsvorschlag %Bezeichnung%"));
    EXPECT_EQ(d->edAutomEinzText->text(), QStringLiteral("autom. Einziehungsvorschlag %Bezeichnung%"));
    FeldTippe(d->edAutomUebText, QStringLiteral("Überweisung %Datum%"));
    FeldTippe(d->edAutomEinzText, QStringLiteral("Einzug %Bezeichnung%"));
    THausbank h;
    ASSERT_TRUE(Speichern(d, h));
    EXPECT_EQ(h.LAutom_Ueb_Text().trimmed(), QStringLiteral("Überweisung %Datum%"));
    EXPECT_EQ(h.LAutom_Einz_Text().trimmed(), QStringLiteral("Einzug %Bezeichnung%"));
}

TEST_F(Hausbanken, WithTheDocumentArchiveTransactionsAreChosenByDocumentNumber)
{
    auto* d = Neu();
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edMatchcode, QStringLiteral("hb"));
    QTabBar* reiter = d->pcSeiten->tabBar();
    ASSERT_EQ(reiter->tabText(1), QStringLiteral("Bankautomatik"));
    QTest::mouseClick(reiter, Qt::LeftButton, {}, reiter->tabRect(1).center());
    ASSERT_EQ(d->pcSeiten->currentWidget(), d->pgBankautomatik);
    EXPECT_TRUE(d->cbZECAMT->isChecked()) << "a new house bank reads CAMT only";
    Taste(d->rbFilterDatei, Qt::Key_Space);
    EXPECT_TRUE(d->rbFilterDatei->isChecked());
    Taste(d->cbMitBelegarchiv, Qt::Key_Space);
    EXPECT_TRUE(d->rbFilterBeleg->isChecked());
    EXPECT_FALSE(d->rbFilterDatum->isEnabled());
    EXPECT_FALSE(d->rbFilterDatei->isEnabled());
    Taste(d->cbMitBelegarchiv, Qt::Key_Space);
    EXPECT_TRUE(d->rbFilterDatum->isEnabled());
    EXPECT_TRUE(d->rbFilterDatei->isEnabled());
    Taste(d->rbFilterDatum, Qt::Key_Space);
    // The box shows the negation of the record's "no returned transfers", both ways.
    const bool rueckVorher = d->cbRueckueberweisung->isChecked();
    EXPECT_EQ(rueckVorher, !static_cast<THausbank*>(d->dsDataSource->GetDataRec())->fBankautomKeineRueck);
    Taste(d->cbRueckueberweisung, Qt::Key_Space);
    Taste(d->cbZESplit, Qt::Key_Space);
    THausbank h;
    ASSERT_TRUE(Speichern(d, h));
    EXPECT_EQ(int32_t(h.fZahlungseingFilter), 0);
    EXPECT_TRUE(h.fZESplitEinzelnBuchen);
    EXPECT_FALSE(h.fMitBelegarchiv);
    EXPECT_TRUE(h.fZahlungseingCAMT);
    EXPECT_EQ(bool(h.fBankautomKeineRueck), rueckVorher);
}

TEST_F(Hausbanken, AStoredWholeFileSelectionShowsAsDocumentNumberWithTheArchive)
{
    THausbank hb;
    hb.Init();
    hb.fCode = 7;
    hb.SMatchcode(QStringLiteral("HB"));
    hb.fMitBelegarchiv = true;
    hb.fZahlungseingFilter = 2;
    hb.fBankautomKeineRueck = true;
    hb.GetPB()->Insert();
    auto* l = Befehl<TfmHausbankB>("miStammdatenFirmendatenHausbanken");
    ASSERT_NE(l, nullptr);
    Taste(l->lvData, Qt::Key_Home);
    Taste(l->lvData, Qt::Key_Return);
    auto* d = Detail<TfmHausbankD>(l);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->rbFilterBeleg->isChecked());
    EXPECT_FALSE(d->rbFilterDatei->isEnabled());
    EXPECT_FALSE(d->cbRueckueberweisung->isChecked());
}

} // namespace
