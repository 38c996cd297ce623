// The house-bank dialog behind the house-bank list on a real client, worked with keys, and the
// bank key its bank field and the other bank-connection editors share.

#include "AdressenFenster.h"

#include "app/addresses/FBelegrelationB.h"
#include "app/addresses/FHausbankD.h"
#include "app/masterdata/FBank.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "base/controls/FEnumB.h"
#include "base/utils/IniFiles.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlBelegArchiv.h"
#include "datamodel/services/IGenericBelegArchiv.h"
#include "plugins/actions/ActionMgr.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlHausbank.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include <QtCore/QDir>
#include <QtCore/QPointer>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>

namespace {

using adrtest::AdressenFenster;

// Fixture of the tests below. bank() and Ablegen() write records straight into the tables, Neu()
// goes through the list by key to an empty form, and Speichern() saves that form and reads the
// record back, so a test compares what the user sees with what was stored. Keys, window lookup and
// the nation record come from AdressenFenster.
class Hausbanken : public AdressenFenster {
protected:
    // Inserts a bank in the fixture's nation and returns its ID for later comparison. The name
    // comes from the code, so bank(2, ...) is called "Bank 2".
    int32_t bank(int code, const char* blz, const char* bic, const char* plz)
    {
        TBank b;
        b.Init();
        // n owns the nation record, and SNation gets a plain pointer into it, so n has to live as
        // long as that pointer is in use.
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
    // Opens an empty house-bank form with the Insert key of the list. If the list does not open
    // the result is null, which is why callers assert on it before touching a field.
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
        // The focus leaves the field a test edited last before F12 is pressed, so whatever that
        // field does on being left happens ahead of the save.
        Fokus(d->edMatchcode);
        Ok();
        QApplication::processEvents();
        h.GetPB()->SetStatusFilter({9});
        // First() delivers the first house bank of the table. That is the saved one as long as the
        // test has just one; with several stored banks the record has to be read by its code, as
        // Gespeichert() does.
        h.GetPB()->First();
        return h.GetPB()->status() == 0;
    }
    // A stored house bank "HB" with the code, changed by aendern before it is written.
    static int32_t Ablegen(int code, const std::function<void(THausbank&)>& aendern = {})
    {
        // Code and matchcode are set before aendern runs, so a caller may override them as well as
        // add fields. The result is the ID of the inserted record.
        THausbank hb;
        hb.Init();
        hb.fCode = code;
        hb.SMatchcode(QStringLiteral("HB"));
        if (aendern)
            aendern(hb);
        hb.GetPB()->Insert();
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so does
        // not compile in a function that returns one.
        EXPECT_EQ(hb.GetPB()->status(), 0);
        return hb.fID;
    }
    // Opens the page by a click on its tab, as the user does.
    static void Seite(TfmHausbankD* d, QWidget* seite, const char* titel)
    {
        // The tab is found through its page widget, not by a fixed position, so inserting or
        // moving pages does not break the callers; the title check then ties the widget to the
        // caption the user reads.
        QTabBar* reiter = d->pcSeiten->tabBar();
        const int i = d->pcSeiten->indexOf(seite);
        ASSERT_EQ(reiter->tabText(i), QString::fromUtf8(titel));
        // Qt gives a hidden tab a null rectangle, so the click below would miss. A failed ASSERT
        // here leaves just this helper; the calling test is marked as failed but goes on.
        ASSERT_TRUE(d->pcSeiten->isTabVisible(i));
        QTest::mouseClick(reiter, Qt::LeftButton, {}, reiter->tabRect(i).center());
        ASSERT_EQ(d->pcSeiten->currentWidget(), seite);
    }
    // Looks a bank up with the key number and key buffer that BankverbindungGetKey filled, and
    // returns its ID, or 0 when the read ends with a status other than 0. Comparing IDs tells two
    // banks with the same bank code apart.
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

// Both banks share the bank code 12000, and the BIC of the first is the beginning of the second's.
// The text alone is therefore ambiguous: "12000" with Graz as the current bank must lead to Graz
// again, while the same text without a current bank leads to Vienna, the first match.
TEST_F(Hausbanken, TheBankKeyKeepsTheChosenBranchAndOtherwiseFindsTheFirst)
{
    const int32_t wien = bank(1, "12000", "BKAUATWW", "1010");
    const int32_t graz = bank(2, "12000", "BKAUATWWGRZ", "8010");
    // g keeps the Graz record alive for the whole loop, since the cases hold plain pointers into
    // it.
    auto g = StammRecordZuID(TBaseBank::StaticClass(), graz);
    struct Fall {
        int art;
        const char* text;
        TBaseBank* aktuelle;
        int32_t erwartet;
    };
    // The two ambiguous kinds are tried with and without a current bank. A bank's own code is
    // unique here, so "2" finds Graz with no help from a current record.
    for (Fall f : {Fall {kvBlz, "12000", static_cast<TBaseBank*>(g.get()), graz}, Fall {kvBlz, "12000", nullptr, wien},
                   Fall {kvSwift, "BKAUATWWGRZ", static_cast<TBaseBank*>(g.get()), graz}, Fall {kvSwift, "BKAUATWW", nullptr, wien},
                   Fall {kvCode, "2", nullptr, graz}}) {
        // Both are filled by the call. They start empty for each case, so a key left over from the
        // case before cannot make a lookup succeed.
        int8_t k = 0;
        TKeyBuffer key {};
        TfmHausbankD::BankverbindungGetKey(f.art, QStringLiteral("AT"), f.aktuelle, QString::fromLatin1(f.text), k, key);
        EXPECT_EQ(gefunden(k, key), f.erwartet) << f.art << " " << f.text;
    }
}

TEST_F(Hausbanken, ANewHouseBankIsEnteredFromItsList)
{
    // The ID is needed at the end, to show that the saved record points to the bank picked from
    // the list and does not merely show its BIC.
    const int32_t b = bank(1, "12000", "BKAUATWW", "1010");
    auto* l = Befehl<TfmHausbankB>("miStammdatenFirmendatenHausbanken");
    ASSERT_NE(l, nullptr);
    Taste(l->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmHausbankD>(l);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->edCode->GetAsLongint(), 1) << "the next free code";
    FeldTippe(d->edMatchcode, QStringLiteral("hb"));
    FeldTippe(d->edNation->edit, QStringLiteral("AT"));
    // Space on the radio button switches the bank field to BIC. This has to come before the bank
    // is typed, because the text is looked up by the chosen kind, and the kind is stored with the
    // house bank.
    Taste(d->rbBIC, Qt::Key_Space);
    EXPECT_EQ(d->edBank->label->text(), QStringLiteral("&Bank (BIC):"));
    // Without a nation the bank is chosen in the list, and it brings its nation.
    FeldTippe(d->edNation->edit, QString());
    // The handler must be registered before the bank is typed: leaving that field opens the modal
    // list, and control comes back to the test after the handler has closed it. Home and Return
    // take the first row, which is the single bank of this test.
    ui.services.ExpectModal("fmBankB", [](TFormBase* f) {
        auto* b = static_cast<TfmBankB*>(f);
        QApplication::setActiveWindow(b);
        QApplication::processEvents();
        Taste(b->lvData, Qt::Key_Home);
        QTest::keyClick(b->lvData, Qt::Key_Return);
    });
    FeldTippe(d->edBank->edit, QStringLiteral("bkauatww"));
    // Nothing pending proves that the list really opened. Without this check a field that resolved
    // the text by itself would pass unnoticed.
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(d->edBank->edit->text(), QStringLiteral("BKAUATWW"));
    EXPECT_EQ(d->edNation->edit->text(), QStringLiteral("AT")) << "the bank brings its nation";
    FeldTippe(d->edIBAN, QStringLiteral("AT611904300234573201"));
    EXPECT_EQ(d->lbIBANValid->text(), QStringLiteral("IBAN gültig"));
    // The twenty characters are shown in five blocks of four, which is display only; the record is
    // later expected to hold the IBAN without blanks.
    EXPECT_EQ(d->edIBANGruppiert->text(), QStringLiteral("AT61 1904 3002 3457 3201"));
    // Each row departs from the valid twenty-character IBAN in one way: check digits 00 instead of
    // 61, two characters fewer (18), two more (22), hyphens, blanks. The row with hyphens has just
    // 14 characters and is thus short too, so it also shows that a wrong character is reported
    // ahead of a wrong length. Blanks are accepted.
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
        // The expected text decides what the colours must be: a fault fills the label with the
        // highlight colour and turns the grouped IBAN red, while a valid one leaves the label
        // unfilled and the grouped IBAN dark green. std::string makes this a comparison of
        // contents, not of pointers.
        const bool gueltig = std::string(f.text) == "IBAN gültig";
        EXPECT_EQ(d->lbIBANValid->autoFillBackground(), !gueltig) << "a fault stands out";
        if (!gueltig)
            EXPECT_EQ(d->lbIBANValid->palette().color(QPalette::Window), QApplication::palette().color(QPalette::Highlight));
        EXPECT_EQ(d->edIBANGruppiert->palette().color(QPalette::Text), gueltig ? QColor(Qt::darkGreen) : QColor(Qt::red));
    }
    // This relies on the row with blanks being the last of the table, since its text is what still
    // stands in the field.
    EXPECT_EQ(d->edIBAN->text(), QStringLiteral("AT611904300234573201")) << "the blanks go when the field is left";
    FeldTippe(d->edIBAN, QString());
    // isVisibleTo asks whether the label itself was hidden, whatever the state of the windows
    // around it.
    EXPECT_FALSE(d->lbIBANValid->isVisibleTo(d)) << "no IBAN, no label";
    // An empty IBAN counts as not valid for the colour, although no message is shown for it.
    EXPECT_EQ(d->edIBANGruppiert->palette().color(QPalette::Text), QColor(Qt::red));
    // The field was just emptied, so the valid IBAN is typed once more to have something to save.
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
    // Saving must close the transaction it opened, or later writes would run inside it.
    EXPECT_FALSE(TransactionActive());
}

// Checks the home nation twice: as the proposal of a new form, and as what comes back when the
// user empties the nation field.
TEST_F(Hausbanken, ANationLeftEmptyIsTheClientsHomeNation)
{
    TBaseFirma f;
    f.Init();
    f.fID = 0;
    f.fInlandNation_ID = nation;
    // The first currency of the test client serves as the company's main currency. The form is
    // expected to show it as EUR in both currency fields.
    TBaseWaehrung w;
    w.GetPB()->First();
    f.fWaehrung_Pri_ID = w.fID;
    f.GetPB()->Insert();
    TMandantInlandDatenbank quelle;
    // The company record is written first, so that the home data have a nation and a currency to
    // offer when the form asks for them.
    CreateMandantInland(quelle);
    // The guard releases the global home data even when an ASSERT ends the test early. It is
    // declared after quelle and so runs before quelle is destroyed.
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
    // The text alone could be a mere display. The loaded record shows that the field really
    // resolved to the home nation.
    ASSERT_NE(d->edNation->Record(), nullptr);
    EXPECT_EQ(int32_t(static_cast<TBaseNation*>(d->edNation->Record())->fID), nation);
    // Leaving a changed new house bank with Escape asks whether to keep it. The answer has to be
    // registered before the key is pressed; No discards the entry.
    ui.services.ExpectMessage(QStringLiteral("Neuanlage"), mrNo);
    QTest::keyClick(d, Qt::Key_Escape);
    QApplication::processEvents();
}

TEST_F(Hausbanken, TheCountryDecidesOnCurrenciesChargesAndMultiCurrency)
{
    // AT comes with the fixture; the other countries have to exist before their codes can be typed
    // into the nation field.
    for (const char* iso : {"DE", "CH", "LI", "US", "FR"})
        Nation(iso);
    auto* d = Neu();
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edMatchcode, QStringLiteral("hb"));
    // Expected state after the change of country. A free field is enabled and keeps its text, a
    // locked one is disabled and emptied. For CH that means no account currency, the
    // multi-currency box ticked and locked, and charges account and charges currency cleared.
    struct Fall {
        const char* nation;
        bool waehrungFrei, mehrwaehrung, mehrwaehrungFrei, spesenFrei;
    };
    // Each country after an Austrian bank with its currencies and charges account filled in; a
    // country without rules of its own leaves the controls as the one before set them.
    for (Fall f : {Fall {"DE", true, false, false, false}, Fall {"CH", false, true, false, false}, Fall {"LI", false, true, false, false},
                   Fall {"US", false, true, false, false}, Fall {"AT", true, false, true, true}}) {
        SCOPED_TRACE(f.nation);
        // Going back to Austria first unlocks the fields the last country may have locked. After
        // CH the account currency is disabled, for example, and could not be filled for the next
        // round.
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
        // FR has no rules of its own, so the state set by the country before it must stand. The
        // check runs after each country, because a silent reset to some default would match one of
        // them by chance.
        FeldTippe(d->edNation->edit, QStringLiteral("FR"));
        EXPECT_EQ(d->edKontoWaehrung->edit->isEnabled(), f.waehrungFrei) << "unchanged";
        EXPECT_EQ(d->cbMehrwaehrung->isChecked(), f.mehrwaehrung) << "unchanged";
        EXPECT_EQ(d->cbMehrwaehrung->isEnabled(), f.mehrwaehrungFrei) << "unchanged";
        EXPECT_EQ(d->edSpesenKonto->isEnabled(), f.spesenFrei) << "unchanged";
    }
    // An Austrian bank may be multi-currency: then it has no account currency.
    FeldTippe(d->edNation->edit, QStringLiteral("AT"));
    // Space toggles the box three times: on, off and on again. The middle step shows that the
    // account currency becomes available again, the last one leaves the bank multi-currency for
    // saving.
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
    // Charges account and currency are still those typed in the Austrian round of the loop.
    // Multi-currency takes away the account currency but leaves the charges alone.
    EXPECT_NE(int32_t(h.fSpesen_Waehrung_ID), 0);
    EXPECT_EQ(h.LSpesen_Konto().trimmed(), QStringLiteral("4711"));
}

// Two picked accounts must arrive as record IDs, and a text of several lines must keep its line
// break.
TEST_F(Hausbanken, ChequeAndDirectDebitAccountsAndTheAssignmentTextAreSaved)
{
    // The returned IDs are compared with the saved references, so that swapping the two accounts
    // would be noticed; their descriptions alone would not show what was stored.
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
    // In this field Return starts a new line, which is stored as a single "\n" between the two
    // parts, while Tab moves on to the next control.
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
    Seite(d, d->pgBuchungstexte, "Buchungstexte");
    // A new house bank already brings both texts. The placeholder between percent signs is shown
    // as it is and is also stored unresolved, as the saved values below show.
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
    Seite(d, d->pgBankautomatik, "Bankautomatik");
    EXPECT_TRUE(d->cbZECAMT->isChecked()) << "a new house bank reads CAMT only";
    // The file selection is chosen first on purpose: ticking the archive then has to move the
    // choice to the document number, not just lock the other two buttons.
    Taste(d->rbFilterDatei, Qt::Key_Space);
    EXPECT_TRUE(d->rbFilterDatei->isChecked());
    Taste(d->cbMitBelegarchiv, Qt::Key_Space);
    EXPECT_TRUE(d->rbFilterBeleg->isChecked());
    EXPECT_FALSE(d->rbFilterDatum->isEnabled());
    EXPECT_FALSE(d->rbFilterDatei->isEnabled());
    // Unticking frees both buttons again. It also leaves the archive off for the save, where the
    // record is expected to say so.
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
    // The date selection made last is stored as 0; in the next test a stored 2 stands for the
    // whole file.
    EXPECT_EQ(int32_t(h.fZahlungseingFilter), 0);
    EXPECT_TRUE(h.fZESplitEinzelnBuchen);
    EXPECT_FALSE(h.fMitBelegarchiv);
    EXPECT_TRUE(h.fZahlungseingCAMT);
    // The box was toggled once and the record holds its negation, so the stored value equals the
    // box's first state. A box that began ticked meant false in the record; unticked it means
    // true, which is rueckVorher.
    EXPECT_EQ(bool(h.fBankautomKeineRueck), rueckVorher);
}

// A record may hold a combination that the form itself does not let the user choose. Loading it
// must apply the same rule as ticking the archive box, without any key being pressed on the page.
TEST_F(Hausbanken, AStoredWholeFileSelectionShowsAsDocumentNumberWithTheArchive)
{
    THausbank hb;
    hb.Init();
    hb.fCode = 7;
    hb.SMatchcode(QStringLiteral("HB"));
    hb.fMitBelegarchiv = true;
    // Whole file together with the archive: the form has to show the document number instead, with
    // the file button locked.
    hb.fZahlungseingFilter = 2;
    // True in the record means an unticked box, because the form shows the negation.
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

namespace {

// The payment pages: a client with the foreign nations, payment-text option 1 and a document
// type; the program's ini and export folders in a folder of the test's own.
class HausbankZahlungsverkehr : public Hausbanken {
protected:
    // The base fixture comes first, since the records written here need its open client. The
    // folder variables are program-wide and are therefore saved before they are redirected.
    void SetUp() override
    {
        Hausbanken::SetUp();
        for (const char* iso : {"DE", "CH", "LI", "US", "FR"})
            Nation(iso);
        TBaseVZOptionen vz;
        vz.Init();
        vz.fCode = 1;
        vz.SBezeichnung(QStringLiteral("Rechnungsnummer"));
        vz.GetPB()->SetStatusFilter({5});
        vz.GetPB()->Insert();
        TBaseBelegart b;
        b.Init();
        b.fCode = 40;
        b.SBezeichnung(QStringLiteral("ZE"));
        b.SBeschreibung(QStringLiteral("Zahlungseingang"));
        b.GetPB()->Insert();
        belegart = b.fID;
        ASSERT_TRUE(ordner.isValid());
        // The old values are kept so that TearDown can put them back; otherwise later tests in the
        // same process would work in a folder that no longer exists.
        instVorher = ProgOrdnerINST;
        basisVorher = ProgBasisOrdnerINST;
        exportVorher = ProgExportOrdner;
        // Each folder ends with a slash, because file names are appended to it directly, as
        // iniDatei() does.
        ProgOrdnerINST = ordner.filePath(QStringLiteral("inst")) + u'/';
        ProgBasisOrdnerINST = ordner.path() + u'/';
        ProgExportOrdner = ordner.filePath(QStringLiteral("export")) + u'/';
        // The folder for the ini must exist before a test or the form writes to it. The export
        // folder is not created here, as the tests just compare names below it.
        QDir().mkpath(ProgOrdnerINST);
    }
    void TearDown() override
    {
        // The program's folders are restored before the base fixture is taken down and before the
        // temporary folder disappears with the fixture object.
        ProgOrdnerINST = instVorher;
        ProgBasisOrdnerINST = basisVorher;
        ProgExportOrdner = exportVorher;
        Hausbanken::TearDown();
    }
    // Client number as it appears in the export path, "0" when no client is set. The test thus
    // expects the same folder whichever client the fixture runs with.
    static QString mandant() { return QString::number(FibuInfo && FibuInfo->Mandant() ? int32_t(FibuInfo->Mandant()->fCode) : 0); }
    // The client's bank files lie in the installation's export folder (here "export" below it),
    // named relative to the installation.
    static QString export_(const char* datei) { return QStringLiteral("./export/EBanking/") + mandant() + u'/' + QString::fromUtf8(datei); }
    // Asks the tab, not the page widget: a page that is not in front is hidden as a widget even
    // when its tab can be clicked.
    static bool sichtbar(TfmHausbankD* d, QWidget* seite) { return d->pcSeiten->isTabVisible(d->pcSeiten->indexOf(seite)); }
    // Opens the stored house bank of the code from the list.
    TfmHausbankD* Oeffnen(int code)
    {
        auto* l = Befehl<TfmHausbankB>("miStammdatenFirmendatenHausbanken");
        if (!l)
            return nullptr;
        // The row is reached by counting: Home, then Down code - 1 times, so code 2 takes one
        // Down. This works as long as the stored codes run from 1 without gaps and the list shows
        // them in that order.
        Taste(l->lvData, Qt::Key_Home);
        for (int i = 1; i < code; ++i)
            Taste(l->lvData, Qt::Key_Down);
        Taste(l->lvData, Qt::Key_Return);
        return Detail<TfmHausbankD>(l);
    }
    // Reads one house bank by its code, for tests in which the first record of the table need not
    // be the one just saved. A failed read is reported with the code, and the record object is
    // still returned.
    static std::unique_ptr<THausbank> Gespeichert(int code)
    {
        auto h = std::make_unique<THausbank>();
        h->GetPB()->SetStatusFilter({4});
        h->SetKeyCode(code);
        h->GetPB()->Get(5);
        EXPECT_EQ(h->GetPB()->status(), 0) << code;
        return h;
    }
    QString iniDatei() const { return ProgOrdnerINST + QStringLiteral("Bankautomatik.ini"); }
    // The ini holds the negative: 0 goes with a ticked box for future open items, 1 with an
    // unticked one. A missing entry reads as 1.
    int iniWert() const { return TIniFile(iniDatei()).ReadInteger(QStringLiteral("Default"), QStringLiteral("KeineZukuenftigenOP"), 1); }

    // The folder and its contents are deleted when the fixture object is destroyed.
    QTemporaryDir ordner;
    // ID of the document type written in SetUp, for comparison with the saved reference.
    int32_t belegart = 0;

private:
    QString instVorher, basisVorher, exportVorher;
};

TEST_F(HausbankZahlungsverkehr, EachCountryGetsItsFormatIdentifiersAndFileNames)
{
    auto* d = Neu();
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edMatchcode, QStringLiteral("hb"));
    // What a new house bank brings besides its country.
    EXPECT_EQ(d->edUebVZ->edit->text(), QStringLiteral("1"));
    EXPECT_EQ(d->edEinzVZ->edit->text(), QStringLiteral("1"));
    EXPECT_EQ(d->edUebVZ->beschreibung->text(), QStringLiteral("Rechnungsnummer"));
    EXPECT_TRUE(d->cbNurMitHausbank->isChecked());
    EXPECT_TRUE(d->cbSEPAUeb->isChecked());
    EXPECT_FALSE(d->cbSEPAUeb->isEnabled());
    EXPECT_FALSE(d->edEinzAuslandZeilen->isVisibleTo(d));
    // Expected state of the payment pages after a change of country. The rows build on each other:
    // ABC is typed as sender under AT, is gone after DE, where the field is locked, and so CH
    // names its file "DTALSV  ." with nothing behind the dot. ABC typed under CH then gives
    // "DTALSV  .ABC" for LI. The order of the rows is part of the test.
    struct Fall {
        const char* nation;
        bool seite;
        const char* format;
        bool formatFrei, schweiz, senderFrei, empfaengerFrei;
        int senderLaenge;
        const char *sender, *empfaenger, *datei, *dateiAusland;
    };
    // One house bank moved from country to country: each country's rules on top of the last.
    for (Fall f : {Fall {"AT", true, "1", true, false, true, true, 35, "&Sender-Kennung:", "&Empfänger-Kennung:", "Inland_1.V3", "Ausland_1.V3"},
                   Fall {"DE", true, "3", false, false, false, false, 35, "&Sender-Kennung:", "&Empfänger-Kennung:", "DTAUS1.TXT", "DTAUS1.TXT"},
                   Fall {"CH", true, "4", false, true, true, false, 5, "&Sender-Kennung:", "&Empfänger-Kennung:", "DTALSV  .", "DTALSV  ."},
                   Fall {"LI", true, "4", false, true, true, false, 5, "&Sender-Kennung:", "&Empfänger-Kennung:", "DTALSV  .ABC", "DTALSV  .ABC"},
                   Fall {"US", true, "4", false, true, true, true, 35, "Sender ID", "Routing No:", "ACH.csv", "ACH.csv"},
                   Fall {"AT", true, "1", true, false, true, true, 35, "&Sender-Kennung:", "&Empfänger-Kennung:", "Inland_1.V3", "Ausland_1.V3"},
                   Fall {"FR", false, "1", true, false, true, true, 35, "&Sender-Kennung:", "&Empfänger-Kennung:", "Inland_1.V3", "Ausland_1.V3"}}) {
        SCOPED_TRACE(f.nation);
        FeldTippe(d->edNation->edit, QString::fromLatin1(f.nation));
        // FR hides the payment page but leaves format, identifiers and file names as AT set them,
        // so its row repeats the AT values except for this one.
        EXPECT_EQ(sichtbar(d, d->pgZahlungsverkehr), f.seite);
        EXPECT_EQ(d->edDatentraeger->text(), QString::fromLatin1(f.format));
        EXPECT_EQ(d->edDatentraeger->isEnabled(), f.formatFrei);
        EXPECT_EQ(sichtbar(d, d->pgSchweiz), f.schweiz);
        EXPECT_EQ(d->edSenderID->isEnabled(), f.senderFrei);
        EXPECT_EQ(d->edEmpfaengerID->isEnabled(), f.empfaengerFrei);
        EXPECT_EQ(d->edSenderID->maxLength(), f.senderLaenge);
        EXPECT_EQ(d->lbSenderID->text(), QString::fromUtf8(f.sender));
        EXPECT_EQ(d->lbEmpfaengerID->text(), QString::fromUtf8(f.empfaenger));
        EXPECT_EQ(d->edDateiUebInland->text(), export_(f.datei));
        EXPECT_EQ(d->edDateiUebAusland->text(), export_(f.dateiAusland));
        // Seite() asserts that the tab is visible, so the page is opened just for the countries
        // that have one.
        if (f.seite)
            Seite(d, d->pgZahlungsverkehr, "Zahlungsverkehr");
        // An identifier typed here is what the next country finds.
        if (f.senderFrei)
            FeldTippe(d->edSenderID, QStringLiteral("ABC"));
        if (f.empfaengerFrei)
            FeldTippe(d->edEmpfaengerID, QStringLiteral("021000021"));
    }
    // The remaining names are checked once, after the last change of country. Back from the Swiss
    // and American rules, they must again be those of an Austrian bank.
    EXPECT_EQ(d->edDateiEinzInland->text(), export_("Einzieher_1.V3"));
    EXPECT_EQ(d->edDatentraegerText->text(), QStringLiteral("V3/Edifact-Österreich"));
    EXPECT_EQ(d->edDateiUebSEPA->text(), export_("SEPA_Ueberweisung_1.XML"));
    EXPECT_EQ(d->edDateiEinzSEPA->text(), export_("SEPA_Lastschrift_1.XML"));
    THausbank h;
    ASSERT_TRUE(Speichern(d, h));
    EXPECT_EQ(h.LDatentraegerformat_Nr(), dtV3);
    // The inland name is stored although it was only proposed. The SEPA name below is treated
    // differently: its field shows a proposal, but the record stays empty.
    EXPECT_EQ(h.LDatei_Ueb_Inland().trimmed(), export_("Inland_1.V3"));
    EXPECT_EQ(h.LEB_Sender_ID().trimmed(), QStringLiteral("ABC"));
    EXPECT_EQ(h.LEB_Empfaenger_ID().trimmed(), QStringLiteral("021000021"));
    EXPECT_NE(int32_t(h.fUeb_VZ_Optionen_ID), 0);
    // Both payment-text options were proposed from the same option 1 and must therefore point to
    // the same record.
    EXPECT_EQ(h.fEinz_VZ_Optionen_ID, h.fUeb_VZ_Optionen_ID);
    EXPECT_TRUE(h.fSEPA_Verwenden);
    EXPECT_TRUE(h.LDatei_Ueb_SEPA().trimmed().isEmpty()) << "the default name is not stored";
}

TEST_F(HausbankZahlungsverkehr, ASwissSenderIdHasFiveLettersWithoutUmlautsAndNamesTheLegacyFiles)
{
    auto* d = Neu();
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edMatchcode, QStringLiteral("hb"));
    FeldTippe(d->edNation->edit, QStringLiteral("CH"));
    Seite(d, d->pgZahlungsverkehr, "Zahlungsverkehr");
    // Typed key by key: the test library's key names know no umlauts.
    Fokus(d->edSenderID);
    // Selecting the whole text makes the first typed letter replace it.
    QTest::keyClick(d->edSenderID, Qt::Key_A, Qt::ControlModifier);
    // Each event carries the character as text beside its key code, so the field receives a real
    // "ü" just as from a German keyboard.
    for (QChar c : QStringLiteral("Zürich"))
        QTest::sendKeyEvent(QTest::Click, d->edSenderID, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    QTest::keyClick(d->edSenderID, Qt::Key_Tab);
    // The umlaut is written out and the result cut at five letters: "Zürich" becomes "Zuerich", of
    // which "Zueri" is left.
    EXPECT_EQ(d->edSenderID->text(), QStringLiteral("Zueri"));
    EXPECT_EQ(d->edLfdNummer->text(), QStringLiteral("Zueri")) << "the reference number follows the sender";
    // The three legacy files take the first three letters of the sender as their extension, here
    // "Zue".
    for (TMkEdit* e : {d->edDateiUebInland, d->edDateiUebAusland, d->edDateiEinzInland})
        EXPECT_EQ(e->text(), export_("DTALSV  .Zue"));
    // A reference that does not begin with the sender is replaced by the sender when the field is
    // left, while "Zueri-4711" below is kept, because it begins with it.
    FeldTippe(d->edLfdNummer, QStringLiteral("XY"));
    EXPECT_EQ(d->edLfdNummer->text(), QStringLiteral("Zueri"));
    FeldTippe(d->edLfdNummer, QStringLiteral("Zueri-4711"));
    EXPECT_EQ(d->edLfdNummer->text(), QStringLiteral("Zueri-4711")) << "it may go on behind the sender";
    Seite(d, d->pgSchweiz, "-> Schweiz");
    FeldTippe(d->edIDLSV, QStringLiteral("LSV12345"));
    // Eight characters were typed and seven remain. The cut is visible in the field, so the user
    // sees what the record will hold.
    EXPECT_EQ(d->edIDLSV->text(), QStringLiteral("LSV1234")) << "as much as is stored";
    FeldTippe(d->edIDIZV, QStringLiteral("IZV1"));
    THausbank h;
    ASSERT_TRUE(Speichern(d, h));
    EXPECT_EQ(h.LDatentraegerformat_Nr(), dtCH);
    EXPECT_EQ(h.LEB_Sender_ID().trimmed(), QStringLiteral("Zueri"));
    EXPECT_EQ(h.LLfd_Nummer().trimmed(), QStringLiteral("Zueri-4711"));
    EXPECT_EQ(h.LDatei_Ueb_Ausland().trimmed(), export_("DTALSV  .Zue"));
    EXPECT_EQ(h.LID_LSV().trimmed(), QStringLiteral("LSV1234"));
    EXPECT_EQ(h.LID_IZV().trimmed(), QStringLiteral("IZV1"));
    // In Liechtenstein the reference number is free.
    auto* l = Neu();
    ASSERT_NE(l, nullptr);
    FeldTippe(l->edMatchcode, QStringLiteral("li"));
    FeldTippe(l->edNation->edit, QStringLiteral("LI"));
    Seite(l, l->pgZahlungsverkehr, "Zahlungsverkehr");
    FeldTippe(l->edSenderID, QStringLiteral("VADUZ"));
    // "R1" does not begin with the sender "VADUZ". Under the Swiss rule above it would have been
    // replaced.
    FeldTippe(l->edLfdNummer, QStringLiteral("R1"));
    EXPECT_EQ(l->edLfdNummer->text(), QStringLiteral("R1"));
    // The second form is given up without saving; its prompt has to be expected before Escape is
    // sent.
    ui.services.ExpectMessage(QStringLiteral("Neuanlage"), mrNo);
    QTest::keyClick(l, Qt::Key_Escape);
    QApplication::processEvents();
}

TEST_F(HausbankZahlungsverkehr, AnAustrianBankWritesOneOfTheTwoAustrianFormats)
{
    auto* d = Neu();
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edMatchcode, QStringLiteral("hb"));
    FeldTippe(d->edNation->edit, QStringLiteral("AT"));
    Seite(d, d->pgZahlungsverkehr, "Zahlungsverkehr");
    // Reference and sender are filled while the first format is active, so that the change to
    // format 2 has something to clear.
    FeldTippe(d->edLfdNummer, QStringLiteral("123456789012"));
    FeldTippe(d->edSenderID, QStringLiteral("SENDER"));
    FeldTippe(d->edDatentraeger, QStringLiteral("2"));
    EXPECT_EQ(d->edDatentraegerText->text(), QStringLiteral("V2-Österreich"));
    // Twelve digits do not fit into the eight of V2. The value is dropped whole, not cut to
    // "12345678", which would be a different reference.
    EXPECT_TRUE(d->edLfdNummer->text().isEmpty()) << "longer than V2 allows";
    EXPECT_EQ(d->edLfdNummer->maxLength(), 8);
    EXPECT_FALSE(d->edSenderID->isEnabled());
    EXPECT_TRUE(d->edSenderID->text().isEmpty());
    EXPECT_FALSE(d->edEmpfaengerID->isEnabled());
    // A format of another country is not taken: the list offers the two Austrian ones.
    ui.services.ExpectModal(QStringLiteral("fmEnumB"), [](TFormBase* f) {
        auto* b = static_cast<TfmEnumB*>(f);
        QApplication::setActiveWindow(b);
        QApplication::processEvents();
        EXPECT_EQ(b->lvData->ItemCount(), 2);
        Taste(b->lvData, Qt::Key_End);
        QTest::keyClick(b->lvData, Qt::Key_Return);
    });
    // Leaving the field with a format of another country opens the list expected above. End and
    // Return take its second row, so the field ends at 2, the value it had before.
    FeldTippe(d->edDatentraeger, QStringLiteral("4"));
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(d->edDatentraeger->text(), QStringLiteral("2"));
    // This time the list is closed with Escape. The field then falls back to format 1 and does not
    // return to the 2 that stood there before.
    ui.services.ExpectModal(QStringLiteral("fmEnumB"), [](TFormBase* f) {
        QApplication::setActiveWindow(f);
        QTest::keyClick(static_cast<TfmEnumB*>(f)->lvData, Qt::Key_Escape);
    });
    FeldTippe(d->edDatentraeger, QStringLiteral("3"));
    EXPECT_EQ(d->edDatentraeger->text(), QStringLiteral("1")) << "nothing chosen is the standard format";
    EXPECT_TRUE(d->edSenderID->isEnabled());
    EXPECT_FALSE(sichtbar(d, d->pgSchweiz));
    // The format is set to 2 first, so that the return to 1 after emptying the field is visible as
    // a change.
    FeldTippe(d->edDatentraeger, QStringLiteral("2"));
    FeldTippe(d->edDatentraeger, QString());
    EXPECT_EQ(d->edDatentraeger->text(), QStringLiteral("1"));
    // F4 opens the list as well.
    ui.services.ExpectModal(QStringLiteral("fmEnumB"), [](TFormBase* f) {
        auto* b = static_cast<TfmEnumB*>(f);
        QApplication::setActiveWindow(b);
        QApplication::processEvents();
        Taste(b->lvData, Qt::Key_End);
        QTest::keyClick(b->lvData, Qt::Key_Return);
    });
    Taste(d->edDatentraeger, Qt::Key_F4);
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_EQ(d->edDatentraeger->text(), QStringLiteral("2"));
    THausbank h;
    ASSERT_TRUE(Speichern(d, h));
    EXPECT_EQ(h.LDatentraegerformat_Nr(), dtV2);
}

TEST_F(HausbankZahlungsverkehr, AStoredHouseBankShowsItsCountrysRulesAndKeepsItsFileNames)
{
    // The stored banks need the nation's ID, which is looked up here by the ISO code.
    TBaseNation de;
    de.GetPB()->SetStatusFilter({4});
    de.SetKeyISOCode(QStringLiteral("DE"));
    de.GetPB()->Get(5);
    ASSERT_EQ(de.GetPB()->status(), 0);
    struct Fall {
        // Stored reference and what the form shows for it. "12A" contains a letter, which a German
        // reference may not have, and comes up empty; ten digits are the longest allowed and are
        // shown unchanged.
        const char *referenz, *angezeigt;
    };
    const Fall faelle[] = {{"12A", ""}, {"1234567890", "1234567890"}};
    int code = 0;
    for (const Fall& f : faelle) {
        THausbank hb;
        hb.Init();
        // The codes run 1, 2 in insertion order, as Oeffnen() finds a house bank by counting rows.
        hb.fCode = ++code;
        hb.SMatchcode(QStringLiteral("H") + QString::number(code));
        hb.fNation_ID = de.fID;
        hb.SDatentraegerformat_Nr(dtDE);
        hb.SLfd_Nummer(QString::fromLatin1(f.referenz));
        // The paths need not exist, as just their text is compared. They differ from any proposed
        // name, so a proposal written over them would show.
        hb.SDatei_Ueb_Inland(QStringLiteral("/bank/ueberweisung.dat"));
        hb.SDatei_Ueb_SEPA(QStringLiteral("/bank/sepa.xml"));
        hb.fUeb_Inland_Zeilen = 0;
        hb.fUeb_SEPA_Zeilen = 250;
        hb.GetPB()->Insert();
    }
    // The first bank is looked at and left with Escape; the second is also edited and saved. The
    // first form has to be closed before the list is used again.
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(faelle[i].referenz);
        auto* d = Oeffnen(i + 1);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->edLfdNummer->text(), QString::fromLatin1(faelle[i].angezeigt));
        EXPECT_EQ(d->edLfdNummer->maxLength(), 10);
        EXPECT_EQ(d->edDatentraeger->text(), QStringLiteral("3"));
        EXPECT_FALSE(d->edDatentraeger->isEnabled());
        EXPECT_EQ(d->edDateiUebInland->text(), QStringLiteral("/bank/ueberweisung.dat")) << "no proposal for a stored bank";
        EXPECT_EQ(d->edDateiUebSEPA->text(), QStringLiteral("/bank/sepa.xml"));
        // No name is stored for the SEPA direct debit, so the form proposes one with the house
        // bank's code: SEPA_Lastschrift_2.XML for the second bank.
        EXPECT_EQ(d->edDateiEinzSEPA->text(), export_("SEPA_Lastschrift_") + QString::number(i + 1) + QStringLiteral(".XML"));
        EXPECT_TRUE(d->edUebInlandZeilen->text().isEmpty()) << "zero shows empty";
        EXPECT_EQ(d->edUebSEPAZeilen->text(), QStringLiteral("250"));
        Seite(d, d->pgZahlungsverkehr, "Zahlungsverkehr");
        if (i == 1) {
            // Only digits go into a German reference number.
            Fokus(d->edLfdNummer);
            QTest::keyClick(d->edLfdNummer, Qt::Key_End);
            // Backspace makes room in the full field: 1234567890 becomes 123456789, the X is
            // refused and the 7 is appended, giving 1234567897.
            QTest::keyClick(d->edLfdNummer, Qt::Key_Backspace);
            QTest::keyClicks(d->edLfdNummer, QStringLiteral("X7"));
            EXPECT_EQ(d->edLfdNummer->text(), QStringLiteral("1234567897"));
            FeldTippe(d->edUebInlandZeilen, QStringLiteral("99"));
            THausbank h;
            ASSERT_TRUE(Speichern(d, h));
            // Two house banks exist here, and the record read by Speichern() may be the other one.
            // The changed one is therefore read by its code.
            const auto g = Gespeichert(2);
            EXPECT_EQ(g->LLfd_Nummer().trimmed(), QStringLiteral("1234567897"));
            EXPECT_EQ(int32_t(g->fUeb_Inland_Zeilen), 99);
            EXPECT_EQ(g->LDatei_Ueb_SEPA().trimmed(), QStringLiteral("/bank/sepa.xml"));
            // The proposed name was shown but not typed, so saving must leave the stored name
            // empty.
            EXPECT_TRUE(g->LDatei_Einz_SEPA().trimmed().isEmpty());
        } else {
            QTest::keyClick(d, Qt::Key_Escape);
            QApplication::processEvents();
        }
    }
}

TEST_F(HausbankZahlungsverkehr, ThePickersPutTheChosenFolderBeforeTheFileName)
{
    const QString bank = ordner.filePath(QStringLiteral("bank"));
    ASSERT_TRUE(QDir().mkpath(bank));
    auto* d = Neu();
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edMatchcode, QStringLiteral("hb"));
    FeldTippe(d->edNation->edit, QStringLiteral("AT"));
    Seite(d, d->pgDateien, "Dateien");
    // A null getippt leaves the proposed name in place, "" empties the field, and anything else is
    // typed. An empty field gets its proposed file name back from the picker. From
    // "/anderswo/ausland.dat" just the file name is kept and put behind the chosen folder.
    struct Fall {
        TMkEdit* edit;
        const char *getippt, *titel, *ergebnis;
    };
    for (Fall f : {Fall {d->edDateiUebInland, nullptr, "FolderDialog: EB-Datei", "/Inland_1.V3"},
                   Fall {d->edDateiEinzInland, "", "FolderDialog: EB-Datei", "/Einzieher_1.V3"},
                   Fall {d->edDateiUebAusland, "/anderswo/ausland.dat", "FolderDialog: EB-Datei", "/ausland.dat"},
                   Fall {d->edDateiUebSEPA, nullptr, "FolderDialog: SEPA-Datei", "/SEPA_Ueberweisung_1.XML"},
                   Fall {d->edDateiEinzSEPA, "", "FolderDialog: SEPA-Datei", "/SEPA_Lastschrift_1.XML"}}) {
        SCOPED_TRACE(f.titel + std::string(" ") + f.ergebnis);
        if (f.getippt)
            FeldTippe(f.edit, QString::fromLatin1(f.getippt));
        // The log is cleared for each case, so the title found below belongs to this dialog and
        // not to one before it.
        ui.services.ClearLog();
        ui.services.ExpectFileDialog(bank);
        Taste(f.edit, Qt::Key_F4);
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_TRUE(ui.services.Log().contains(QString::fromLatin1(f.titel)));
        EXPECT_EQ(f.edit->text(), bank + QString::fromLatin1(f.ergebnis));
    }
    // A cancelled dialog changes nothing.
    ui.services.ExpectFileDialog(ordner.path(), false);
    Taste(d->edDateiUebInland, Qt::Key_F4);
    EXPECT_EQ(d->edDateiUebInland->text(), bank + QStringLiteral("/Inland_1.V3"));
    Seite(d, d->pgBankautomatik, "Bankautomatik");
    ui.services.ClearLog();
    ui.services.ExpectFileDialog(bank);
    Taste(d->edZahlungseingPfad, Qt::Key_F4);
    EXPECT_TRUE(ui.services.Log().contains(QStringLiteral("FolderDialog: Verzeichnis")));
    // This field holds a folder and no file name, so the picked path is closed with a slash.
    EXPECT_EQ(d->edZahlungseingPfad->text(), bank + u'/');
    THausbank h;
    ASSERT_TRUE(Speichern(d, h));
    EXPECT_EQ(h.LDatei_Ueb_Ausland().trimmed(), bank + QStringLiteral("/ausland.dat"));
    EXPECT_EQ(h.LDatei_Einz_SEPA().trimmed(), bank + QStringLiteral("/SEPA_Lastschrift_1.XML"));
    EXPECT_EQ(h.LZahlungseingPfad().trimmed(), bank + u'/');
}

TEST_F(HausbankZahlungsverkehr, AutomaticFileNamesReplaceTheTypedOnes)
{
    const QString basis = ordner.filePath(QStringLiteral("basis"));
    ASSERT_TRUE(QDir().mkpath(basis));
    auto* d = Neu();
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edMatchcode, QStringLiteral("hb"));
    // The IBAN supplies the parts of the automatic name: AT611904300234573201 is split into AT61,
    // the bank number 19043 and the account number 00234573201, joined by underscores.
    FeldTippe(d->edIBAN, QStringLiteral("AT611904300234573201"));
    Seite(d, d->pgDateien, "Dateien");
    EXPECT_EQ(d->edAutoStandard->text(), ProgExportOrdner + QStringLiteral("EBanking/") + mandant());
    // Without automatic names the choice of the base folder has no effect and is locked.
    EXPECT_FALSE(d->rbAutoFilenamesBasisIsVeltara->isEnabled());
    EXPECT_TRUE(d->edDateiUebSEPA->isEnabled());
    Taste(d->cbAutoAktiv, Qt::Key_Space);
    for (TMkEdit* e : {d->edDateiUebInland, d->edDateiUebAusland, d->edDateiEinzInland, d->edDateiUebSEPA, d->edDateiEinzSEPA})
        EXPECT_FALSE(e->isEnabled()) << e->objectName().toStdString();
    EXPECT_TRUE(d->rbAutoFilenamesBasisIsVeltara->isEnabled());
    EXPECT_TRUE(d->rbAutoFilenamesBasisIsVeltara->isChecked());
    EXPECT_FALSE(d->edAutoBasis->isEnabled()) << "the user folder only with its choice";
    Taste(d->rbAutoFilenamesBasisIsUser, Qt::Key_Space);
    ASSERT_TRUE(d->rbAutoFilenamesBasisIsUser->isChecked());
    EXPECT_TRUE(d->edAutoBasis->isEnabled());
    // With the user folder chosen but empty, the example lies directly in EBanking. The program's
    // own choice adds the client number below it, so the two paths differ.
    EXPECT_EQ(d->edAutoBeispiel->text().toStdString(), (ProgExportOrdner + QStringLiteral("EBanking/U_AT61_19043_00234573201_0987.xml")).toStdString())
        << "an empty user folder is the program's one";
    ui.services.ClearLog();
    ui.services.ExpectFileDialog(basis);
    Taste(d->edAutoBasis, Qt::Key_F4);
    EXPECT_TRUE(ui.services.Log().contains(QStringLiteral("FolderDialog: Basisordner")));
    EXPECT_EQ(d->edAutoBasis->text(), basis + u'/');
    EXPECT_EQ(d->edAutoBeispiel->text().toStdString(), (basis + QStringLiteral("/U_AT61_19043_00234573201_0987.xml")).toStdString());
    Taste(d->rbAutoFilenamesBasisIsVeltara, Qt::Key_Space);
    EXPECT_FALSE(d->edAutoBasis->isEnabled());
    EXPECT_EQ(d->edAutoBeispiel->text().toStdString(), (d->edAutoStandard->text() + QStringLiteral("/U_AT61_19043_00234573201_0987.xml")).toStdString());
    // The user folder is chosen again before the feature is switched off, to show that this choice
    // and the folder survive switching off and on.
    Taste(d->rbAutoFilenamesBasisIsUser, Qt::Key_Space);
    // Switched off, the typed names count again.
    Taste(d->cbAutoAktiv, Qt::Key_Space);
    EXPECT_TRUE(d->edDateiUebInland->isEnabled());
    EXPECT_FALSE(d->rbAutoFilenamesBasisIsUser->isEnabled());
    EXPECT_FALSE(d->edAutoBasis->isEnabled());
    Taste(d->cbAutoAktiv, Qt::Key_Space);
    EXPECT_TRUE(d->edAutoBasis->isEnabled());
    // The example is taken from the form before saving, because it is compared afterwards with the
    // name computed from the saved record.
    const std::string beispiel = d->edAutoBeispiel->text().toStdString();
    THausbank h;
    ASSERT_TRUE(Speichern(d, h));
    EXPECT_TRUE(h.fAutoDateiname_Aktiv);
    EXPECT_TRUE(h.fAutoDateiname_BenDef);
    // The test never touched this setting; a new house bank brings it switched on.
    EXPECT_TRUE(h.fAutoDateiname_BKNr);
    EXPECT_EQ(h.LAutoDateiname_Basis().trimmed(), basis + u'/');
    // The payment runs name their files the same way.
    EXPECT_EQ(THausbank::CalcAutoDateiname(h, QStringLiteral("0987"), zvdtUebSEPA, QString()).toStdString(), beispiel);
}

TEST_F(HausbankZahlungsverkehr, TheStatementSettingsOutsideTheHouseBankAreKeptWhereTheyLive)
{
    {
        // The ini is written before the form opens, and the block ends the writer's life here, so
        // the form reads a finished file.
        TIniFile ini(iniDatei());
        ini.WriteInteger(QStringLiteral("Default"), QStringLiteral("KeineZukuenftigenOP"), 0);
    }
    // The client's setting starts as false. The ticked box of the new house bank then differs from
    // it, and saving has something to write.
    MandantDivEinstellung->SMT940NurMitHausbank(false);
    auto* d = Neu();
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edMatchcode, QStringLiteral("hb"));
    Seite(d, d->pgBankautomatik, "Bankautomatik");
    EXPECT_TRUE(d->cbZukuenftigeOP->isChecked()) << "the program's ini says so";
    EXPECT_TRUE(d->cbNurMitHausbank->isChecked()) << "a new house bank proposes it";
    FeldTippe(d->edZEBelegart->edit, QStringLiteral("ze"));
    EXPECT_EQ(d->edZEBelegart->beschreibung->text(), QStringLiteral("Zahlungseingang"));
    THausbank h;
    ASSERT_TRUE(Speichern(d, h));
    EXPECT_EQ(int32_t(h.fZE_Belegart_ID), belegart);
    EXPECT_EQ(iniWert(), 0) << "an unchanged box leaves the ini as it was";
    // The setting is checked twice: in a record read fresh from the database, and in the copy the
    // running program shares.
    auto neu = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
    EXPECT_TRUE(neu->LMT940NurMitHausbank());
    EXPECT_TRUE(MandantDivEinstellung->LMT940NurMitHausbank()) << "the program's copy is read again";
    // The form is closed before the list is used to open the stored house bank.
    QTest::keyClick(d, Qt::Key_Escape);
    QApplication::processEvents();
    // Both boxes cleared on the stored house bank.
    QPointer<TfmHausbankD> g = Oeffnen(1);
    ASSERT_NE(g, nullptr);
    Seite(g, g->pgBankautomatik, "Bankautomatik");
    EXPECT_TRUE(g->cbZukuenftigeOP->isChecked());
    EXPECT_TRUE(g->cbNurMitHausbank->isChecked());
    Taste(g->cbZukuenftigeOP, Qt::Key_Space);
    Taste(g->cbNurMitHausbank, Qt::Key_Space);
    ASSERT_TRUE(Speichern(g, h));
    // The cleared box is written as 1, the opposite of the 0 the test started with.
    EXPECT_EQ(iniWert(), 1);
    EXPECT_FALSE(TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>()->LMT940NurMitHausbank());
    EXPECT_FALSE(TransactionActive());
    // Saving the opened house bank must change its record and not add a second one.
    EXPECT_EQ(anzahl<THausbank>(), 1);
    if (g && g->isVisible()) {
        QTest::keyClick(g, Qt::Key_Escape);
        QApplication::processEvents();
    }
    // A newly opened form has to load both cleared settings from where they are kept; the form
    // before could still have shown its own state.
    auto* w = Oeffnen(1);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->cbZukuenftigeOP->isChecked());
    EXPECT_FALSE(w->cbNurMitHausbank->isChecked());
    EXPECT_EQ(w->edZEBelegart->edit->text(), QStringLiteral("ZE"));
}

TEST_F(HausbankZahlungsverkehr, NamesWithAWayUpOutOfTheirFolderAreRefused)
{
    auto* d = Neu();
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edMatchcode, QStringLiteral("hb"));
    // Field to fill, the page it is on with its caption, the typed text, and the message expected
    // on saving.
    struct Fall {
        TMkEdit* edit;
        QWidget* seite;
        const char *seitenTitel, *text, *meldung;
    };
    // The rows cover a way up at the start, a path that ends in a slash and so names no file, a
    // way up in the middle of a path with backslashes, and a folder with a way up at its end. The
    // folder field has a message of its own.
    for (Fall f : {Fall {d->edDateiUebInland, d->pgDateien, "Dateien", "../../etc/passwd", "Ungültiger Dateiname: ../../etc/passwd"},
                   Fall {d->edDateiUebSEPA, d->pgDateien, "Dateien", "/tmp/bank/", "Ungültiger Dateiname: /tmp/bank/"},
                   Fall {d->edDateiEinzSEPA, d->pgDateien, "Dateien", "C:\\bank\\..\\x.xml", "Ungültiger Dateiname"},
                   Fall {d->edZahlungseingPfad, d->pgBankautomatik, "Bankautomatik", "/daten/../..", "Ungültiges Verzeichnis: /daten/../.."}}) {
        SCOPED_TRACE(f.text);
        Seite(d, f.seite, f.seitenTitel);
        FeldTippe(f.edit, QString::fromLatin1(f.text));
        // Read back after typing, so that the later comparison holds even if the field changes its
        // text when it is left.
        const QString vorher = f.edit->text();
        // Another page is brought to the front first. Only then does the check below show that a
        // refused save turns back to the page with the faulty field.
        Seite(d, d->pgAllgemein, "Allgemein");
        ui.services.ExpectMessage(QString::fromUtf8(f.meldung), mrOk);
        Fokus(d->edMatchcode);
        Ok();
        QApplication::processEvents();
        EXPECT_EQ(ui.services.Pending(), 0);
        EXPECT_EQ(anzahl<THausbank>(), 0) << "nothing is stored";
        EXPECT_EQ(d->pcSeiten->currentWidget(), f.seite) << "the field is shown";
        EXPECT_EQ(QApplication::focusWidget(), f.edit);
        EXPECT_EQ(f.edit->text(), vorher) << "the typed text stays to be corrected";
        // The field is emptied so that the next round fails because of its own field and not
        // because of this one. An empty name is allowed, which the successful save after the loop
        // confirms.
        FeldTippe(f.edit, QString());
    }
    THausbank h;
    ASSERT_TRUE(Speichern(d, h));
}

} // namespace

namespace {

TEST_F(HausbankZahlungsverkehr, WhatThePaymentPagesHoldIsSaved)
{
    auto* d = Neu();
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edMatchcode, QStringLiteral("hb"));
    FeldTippe(d->edNation->edit, QStringLiteral("AT"));
    Seite(d, d->pgZahlungsverkehr, "Zahlungsverkehr");
    EXPECT_FALSE(d->cbBegleitzettel->isChecked()) << "a new house bank prints no cover note";
    // One press per box. The save is expected to find the five switched on, so each has to start
    // unticked.
    for (TMkCheckBox* c : {d->cbSummendruckUeb, d->cbSummendruckScheck, d->cbUebSEPATrennen, d->cbEinzSEPATrennen, d->cbBegleitzettel})
        Taste(c, Qt::Key_Space);
    // The start value is read, not assumed; what counts is that one press stores the opposite.
    const bool liste = d->cbZahlungsliste->isChecked();
    Taste(d->cbZahlungsliste, Qt::Key_Space);
    struct Feld {
        QLineEdit* edit;
        const char* text;
    };
    // Each numeric field gets a different number, so two mixed-up fields cannot pass. The empty
    // text for the payment-text option removes the option a new house bank proposes.
    for (Feld f : {Feld {d->edSachbearbeiter, "Frau Berger"}, Feld {d->edUebAuslandZeilen, "12"}, Feld {d->edEinzInlandZeilen, "13"},
                   Feld {d->edScheckInlandZeilen, "14"}, Feld {d->edScheckAuslZeilen, "15"}, Feld {d->edEinzSEPAZeilen, "16"},
                   Feld {d->edEBSachbearbeiter, "Herr Novak"}, Feld {d->edLfdNummer, "REF-77"}, Feld {d->edUebVZ->edit, ""}})
        FeldTippe(f.edit, QString::fromUtf8(f.text));
    Seite(d, d->pgDateien, "Dateien");
    FeldTippe(d->edUebSEPAVersion, QStringLiteral("VK2345678901"));
    // Twelve characters were typed and ten remain, cut in the field already.
    EXPECT_EQ(d->edUebSEPAVersion->text(), QStringLiteral("VK23456789")) << "as much as is stored";
    EXPECT_TRUE(d->edEinzSEPAVersion->toolTip().contains(QStringLiteral("1 = COR1 Einzieher (verkürzte Fristen)")));
    Taste(d->cbSEPABIC, Qt::Key_Space);
    THausbank h;
    ASSERT_TRUE(Speichern(d, h));
    EXPECT_TRUE(h.fSummendruck_Ueb && h.fSummmendruck_Scheck && h.fUeb_SEPA_Trennen && h.fEinz_SEPA_Trennen && h.fBegleitzettel_Ueb);
    EXPECT_EQ(bool(h.fZahlungsliste_Ueb), !liste);
    EXPECT_EQ(h.LSachbearbeiter().trimmed(), QStringLiteral("Frau Berger"));
    // Two fields are checked in one comparison: 12 * 1000 + 13 is 12013. As both values are below
    // 1000, neither can hide an error in the other.
    EXPECT_EQ(int32_t(h.fUeb_Ausland_Zeilen) * 1000 + int32_t(h.fEinz_Inland_Zeilen), 12013);
    EXPECT_EQ(int32_t(h.fScheck_Inland_Zeilen) * 1000 + int32_t(h.fScheck_Ausl_Zeilen), 14015);
    EXPECT_EQ(int32_t(h.fEinz_SEPA_Zeilen), 16);
    EXPECT_EQ(h.LEB_Sachbearbeiter().trimmed(), QStringLiteral("Herr Novak"));
    EXPECT_EQ(h.LLfd_Nummer().trimmed(), QStringLiteral("REF-77"));
    EXPECT_EQ(int32_t(h.fUeb_VZ_Optionen_ID), 0) << "the text option was emptied";
    EXPECT_NE(int32_t(h.fEinz_VZ_Optionen_ID), 0);
    EXPECT_EQ(h.LUeb_SEPA_Version().trimmed(), QStringLiteral("VK23456789"));
    EXPECT_TRUE(h.fSEPA_BIC_Verwenden);
}

} // namespace

namespace {

TEST_F(Hausbanken, TheArchiveButtonCountsTheHouseBanksDocuments)
{
    // The documents belong to the first house bank. The second stays without any, so that the mark
    // in the list can be seen to differ.
    const int32_t hausbank = Ablegen(1);
    Ablegen(2);
    for (const char* uid : {"KONTOVERTRAG", "VOLLMACHT"}) {
        TBaseBelegArchivRelation r;
        r.Init();
        // A document is tied to its house bank by table name and record ID, so both have to match
        // for it to be counted.
        r.STabelle_Name(QStringLiteral("Hausbank"));
        r.fRow_ID = hausbank;
        r.SExterneUID(QString::fromLatin1(uid));
        r.GetPB()->Insert();
    }
    // The action, the plugin and the switch have to be in place before a list or form is opened,
    // since these look for the archive when they build their controls.
    TCustomActionListEx archiv;
    archiv.AddAction()->SetName(QStringLiteral("PPBelegByExterneUID"));
    adrtest::StammdatenArchiv plugin;
    glbBelegArchivAktiv = true;
    // The switch is global and is turned off again even if an assertion ends the test early.
    const auto aus = qScopeGuard([] { glbBelegArchivAktiv = false; });
    auto* d = Neu();
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->nbBelegarchiv, nullptr);
    EXPECT_FALSE(d->nbBelegarchiv->isVisible()) << "a new house bank has no documents yet";
    d->close();
    QApplication::processEvents();
    auto* l = Befehl<TfmHausbankB>("miStammdatenFirmendatenHausbanken");
    ASSERT_NE(l, nullptr);
    // The list marks the house bank with documents and opens them with Alt+B.
    l->lvData->grab();
    ASSERT_EQ(l->lvData->topLevelItemCount(), 2);
    EXPECT_FALSE(l->lvData->topLevelItem(0)->icon(0).isNull());
    EXPECT_TRUE(l->lvData->topLevelItem(1)->icon(0).isNull());
    Taste(l->lvData, Qt::Key_Home);
    // The two document IDs are expected in the order they were stored. Escape then closes the
    // list, so that the waiting Alt+B returns.
    ui.services.ExpectModal("fmBelegrelationB", [&](TFormBase* f) {
        auto* rb = static_cast<TfmBelegrelationB*>(f);
        QApplication::setActiveWindow(rb);
        QApplication::processEvents();
        EXPECT_EQ(Spalte(rb, 2), (QStringList {QStringLiteral("KONTOVERTRAG"), QStringLiteral("VOLLMACHT")}));
        rb->lvData->setFocus();
        QTest::keyClick(rb->lvData, Qt::Key_Escape);
    });
    Taste(l->lvData, Qt::Key_B, Qt::AltModifier);
    EXPECT_EQ(ui.services.Pending(), 0);
    Taste(l->lvData, Qt::Key_Return);
    d = Detail<TfmHausbankD>(l);
    ASSERT_NE(d, nullptr);
    // For a stored house bank the button appears and carries the number of its documents, here the
    // two inserted above.
    EXPECT_TRUE(d->nbBelegarchiv->isVisible());
    EXPECT_EQ(d->nbBelegarchiv->text(), QStringLiteral("2"));
}

} // namespace

namespace {

TEST_F(HausbankZahlungsverkehr, AHouseBankOpenedForViewingOnlyCannotBeChangedThroughItsPickers)
{
    Ablegen(1, [](THausbank& hb) { hb.SDatei_Ueb_Inland(QStringLiteral("/bank/inland.dat")); });
    auto* l = Befehl<TfmHausbankB>("miStammdatenFirmendatenHausbanken");
    ASSERT_NE(l, nullptr);
    Taste(l->lvData, Qt::Key_Home);
    // The view mode is requested directly from the list, since Return would open the house bank
    // for editing.
    l->ShowDetail(dmViewDis);
    auto* d = Detail<TfmHausbankD>(l);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->edDateiUebInland->isReadOnly());
    EXPECT_FALSE(d->cbAutoAktiv->isEnabled());
    EXPECT_FALSE(d->rbAutoFilenamesBasisIsVeltara->isEnabled());
    EXPECT_FALSE(d->cbMehrwaehrung->isEnabled());
    // No folder dialog is expected: a pick would change the shown name.
    d->acDateiUebInland->trigger();
    d->acZahlungseingPfad->trigger();
    EXPECT_EQ(d->edDateiUebInland->text(), QStringLiteral("/bank/inland.dat"));
}

} // namespace
