// Nations, salutations, foreign-language texts, banks and postal codes on a real client, worked
// with keys from the main menu.

#include "StammFenster.h"

#include "app/masterdata/FBank.h"
#include "app/masterdata/FNation.h"
#include "app/masterdata/FZahlungsbedingung.h"
#include "app/shell/FWaehlen.h"

#include "base/controls/MkCtrlsEdits.h"
#include "base/controls/MkCtrlsSpeed.h"
#include "datamodel/records/DMandantKlBank.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlTexte.h"
#include "datamodel/services/SharedMandantKlVorbild.h"

namespace {

using stammtest::StammFenster;

// Fixture for tests that write their starting records straight to the tables, open a list through
// its menu command and work the dialogs with keys. The static helpers insert what a test needs
// beforehand. Results are then checked in the tables as well as on screen, so a dialog that only
// looks right still fails.
class NationBank : public StammFenster {
protected:
    // Inserts a nation and returns its ID, which the other helpers and the dialog checks use to
    // refer to it. The ISO code is cut from the first two characters of the code, so "AT" gives
    // "AT" and "D" gives just "D".
    static int32_t nation(const char* code, const char* bez, bool aktiv = true, const char* vorwahl = "", bool plzZwingend = false)
    {
        TBaseNation n;
        n.Init();
        n.SCode(QString::fromLatin1(code));
        n.SISO_Code(QString::fromLatin1(code).left(2));
        n.SBezeichnung(QString::fromUtf8(bez));
        n.fAktiv = aktiv;
        n.SInt_Telefonvorwahl(QString::fromLatin1(vorwahl));
        n.fPlz_zwingend_anlegen = plzZwingend;
        n.GetPB()->Insert();
        return n.fID;
    }
    static int32_t sprache(const char* kurz, const char* bez)
    {
        TBaseSprache s;
        s.Init();
        s.SSprache(QString::fromLatin1(kurz));
        s.SBezeichnung(QString::fromUtf8(bez));
        s.GetPB()->Insert();
        return s.fID;
    }
    static void plz(int32_t nationID, const char* nr, const char* ort, const char* vorwahl)
    {
        TPostleitzahl p;
        p.Init();
        // nationID must belong to a nation already inserted. n owns the loaded record and lives to
        // the end of the function, so the raw pointer passed to SNation stays valid until the
        // insert is done.
        auto n = StammRecordZuID(TNation::StaticClass(), nationID);
        p.SNation(static_cast<TBaseNation*>(n.get()));
        p.SPlz(QString::fromLatin1(nr));
        p.SOrt(QString::fromUtf8(ort));
        p.STelefon_Vorwahl(QString::fromLatin1(vorwahl));
        p.GetPB()->Insert();
    }
    static void tippeIn(QLineEdit* e, const QString& text) { FeldTippe(e, text); }
    // Returns one text line per bank: nation code, bank code, BIC, town, telephone and fax. An
    // empty field still leaves its separating blank, so a bank with only nation and code ends in
    // four blanks and callers trim before comparing. The sort is by text, which would put "AT 10"
    // before "AT 2".
    static QStringList banken()
    {
        QStringList t;
        TBaseBank b;
        b.GetPB()->SetStatusFilter({9});
        // The loop goes on only while the status is 0, so an empty table yields an empty list.
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            t << QStringLiteral("%1 %2 %3 %4 %5 %6")
                     .arg(b.LNation_Code().trimmed())
                     .arg(b.fCode)
                     .arg(b.LSwiftcode().trimmed(), b.LOrt().trimmed(), b.LTelefon().trimmed(), b.LFax().trimmed());
        t.sort();
        return t;
    }
};

TEST_F(NationBank, TheNationListShowsActiveNationsOrAllByItsOrder)
{
    nation("AT", "Österreich");
    nation("XX", "Alt", false);
    auto* b = Befehl<TfmNationB>("miStammdatenTabellenallgemeinNationen");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(Spalte(b, 0).join(u'|'), QStringLiteral("AT")) << "sorted by the active-nation order";
    QStringList orders;
    for (QAction* a : b->IndexMenu()->actions())
        orders << a->text();
    EXPECT_TRUE(orders.contains(QStringLiteral("ISO-Code"))) << orders.join(u',').toStdString();
    // The inactive nation "XX" was missing under the first order and has to appear under this one.
    b->SetIndex(2);
    EXPECT_EQ(Spalte(b, 0).join(u'|'), QStringLiteral("AT|XX")) << "sorted by code all nations";

    // a new nation: codes in upper case, its language by its short name
    const int32_t de = sprache("DE", "Deutsch");
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmNationD>(b);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->cbAktiv->isChecked());
    Tippe(QStringLiteral("Deutschland"));
    tippeIn(d->edCode, QStringLiteral("de"));
    tippeIn(d->edSprache->edit, QStringLiteral("de"));
    EXPECT_EQ(d->edSprache->beschreibung->text(), QStringLiteral("Deutsch"));
    tippeIn(d->edISOCode, QStringLiteral("de"));
    Ok();
    QApplication::processEvents();
    TBaseNation n;
    n.GetPB()->SetStatusFilter({4});
    // The dialog was given "de" in lower case, while the lookup asks for "DE".
    n.SetKeyAlle_Nationen(QStringLiteral("DE"));
    n.GetPB()->Get(5);
    ASSERT_EQ(n.GetPB()->status(), 0);
    EXPECT_EQ(n.LISO_Code().trimmed(), QStringLiteral("DE"));
    // The nation keeps its language as a record ID, so this shows that the short name typed was
    // resolved to the right record.
    EXPECT_EQ(int(n.fSprache_ID), de);
    EXPECT_TRUE(bool(n.fAktiv));
}

TEST_F(NationBank, SalutationsAreNumberedPerLanguage)
{
    sprache("DE", "Deutsch");
    sprache("EN", "Englisch");
    // DE gets codes 1 to 4 and EN 1 to 9, so the next codes are 5 and 10. With equal counts,
    // numbering across all languages could not be told from numbering per language.
    for (auto [kurz, n] : {std::pair {"DE", 4}, std::pair {"EN", 9}})
        for (int c = 1; c <= n; ++c) {
            TBaseAnrede a;
            a.Init();
            a.SSprache_Sprache(QString::fromLatin1(kurz));
            a.fCode = c;
            a.SAnrede(QStringLiteral("A%1").arg(c));
            a.GetPB()->Insert();
        }
    auto* b = Befehl<TfmAnredeB>("miStammdatenTabellenallgemeinAnreden");
    ASSERT_NE(b, nullptr);
    struct Fall {
        const char* sprache;
        int code;
    };
    // EN comes first on purpose: once its code 10 is stored, DE must still propose 5 and not 11.
    for (Fall f : {Fall {"EN", 10}, Fall {"DE", 5}}) {
        Taste(b->lvData, Qt::Key_Insert);
        auto* d = Detail<TfmAnredeD>(b);
        ASSERT_NE(d, nullptr);
        tippeIn(d->edSprache->edit, QString::fromLatin1(f.sprache));
        EXPECT_EQ(d->edCode->GetAsLongint(), f.code) << f.sprache;
        tippeIn(d->edAnrede, QStringLiteral("Neu"));
        Ok();
        QApplication::processEvents();
        TBaseAnrede a;
        a.GetPB()->SetStatusFilter({4});
        a.SetKeyCode(QString::fromLatin1(f.sprache), f.code);
        a.GetPB()->Get(5);
        EXPECT_EQ(a.GetPB()->status(), 0) << f.sprache;
        EXPECT_EQ(a.LAnrede().trimmed(), QStringLiteral("Neu"));
        // The dialog is still open after saving, so it is cancelled here before the next round
        // opens one for the other language.
        d->nbCancel->click();
        QApplication::processEvents();
    }
}

TEST_F(NationBank, TheTextsOfARecordAreKeptPerLanguage)
{
    sprache("EN", "Englisch");
    TBaseZahlungsbedingung andere;
    andere.Init();
    andere.fCode = 2;
    andere.fFuer_Kunde = true;
    andere.GetPB()->Insert();
    {
        // a text of another term stays out of the list
        TFremdsprachenText t;
        t.Init();
        t.SArt_Nr(fsZahlungsbedingungBez);
        // Ties the text to the other term by its ID, which is why that term is inserted first.
        // Kind and language are the same as those of the text entered later, so only this ID keeps
        // the two apart.
        t.fTab_ID = andere.fID;
        t.SSprache_Sprache(QStringLiteral("EN"));
        t.SText(QStringLiteral("Other"));
        t.GetPB()->Insert();
    }
    TBaseZahlungsbedingung z;
    z.Init();
    // The test opens the first row of the list and later looks for the text under z.fID, so this
    // term must be listed first. It has code 1 against the other's 2, although it is inserted
    // second.
    z.fCode = 1;
    z.fFuer_Kunde = true;
    z.SBezeichnung(QStringLiteral("Sofort"));
    z.GetPB()->Insert();
    auto* b = Befehl<TfmKUZahlungsbedingungB>("miStammdatenKundenZahlungsbedingungen");
    ASSERT_NE(b, nullptr);
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmZahlungsbedingungD>(b);
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->nbSprachen, nullptr);
    // The handler is registered before the button is clicked, because the click runs the modal
    // list and the test cannot act on it from outside. The dialog for a single text opens from
    // within that list, so its handler is registered inside this one.
    ui.services.ExpectModal("fmFremdsprachenTextB", [this](TFormBase* f) {
        auto* tb = static_cast<TfmFremdsprachenTextB*>(f);
        EXPECT_EQ(tb->lvData->topLevelItemCount(), 0) << "only the texts of this term";
        ui.services.ExpectModal("fmFremdsprachenTextD", [](TFormBase* df) {
            auto* td = static_cast<TfmFremdsprachenTextD*>(df);
            // Makes the dialog the active window so that focus and key presses go to it and not to
            // the list behind.
            QApplication::setActiveWindow(td);
            FeldTippe(td->edSprache->edit, QStringLiteral("en"));
            EXPECT_EQ(td->edSprache->beschreibung->text(), QStringLiteral("Englisch"));
            FeldTippe(td->edText[0], QStringLiteral("Immediately"));
            QTest::keyClick(td->edText[0], Qt::Key_F12);
            // a new text in the list's own window: the dialog stays for the next language
            EXPECT_TRUE(td->edSprache->edit->text().isEmpty());
            QTest::keyClick(td->edText[0], Qt::Key_Escape);
        });
        // This key press runs the whole inner handler, so by the next line the text has been
        // saved, the dialog closed, and the list can be checked for the new row.
        Taste(tb->lvData, Qt::Key_Insert);
        EXPECT_EQ(Spalte(tb, 1).join(u'|'), QStringLiteral("Immediately"));
        QTest::keyClick(tb->lvData, Qt::Key_Escape);
    });
    d->nbSprachen->click();
    TFremdsprachenText t;
    t.GetPB()->SetStatusFilter({4});
    // Looks the text up by kind, term ID and language, which proves it was stored for the term
    // whose dialog was open and not for the other one.
    t.SetKeyArtTabIDSpracheSprache(fsZahlungsbedingungBez, z.fID, QStringLiteral("EN"));
    t.GetPB()->Get(5);
    ASSERT_EQ(t.GetPB()->status(), 0);
    EXPECT_EQ(t.LText().trimmed(), QStringLiteral("Immediately"));
    // After both modal windows have closed, no transaction may be left open.
    EXPECT_FALSE(TransactionActive());
}

TEST_F(NationBank, BanksAreNumberedPerNationAndTakeTownAndPrefixesFromThePostalCode)
{
    const int32_t at = nation("AT", "Österreich", true, "+43");
    const int32_t de = nation("DE", "Deutschland", true, "+49");
    plz(at, "1010", "Wien", "01");
    plz(de, "8010", "Deutschstadt", "0800");
    {
        TBank b;
        b.Init();
        auto n = StammRecordZuID(TNation::StaticClass(), de);
        b.SNation(static_cast<TBaseNation*>(n.get()));
        // Code 7 in DE shows that numbering is per nation: AT must still start at 1, where a count
        // over all banks would propose 8.
        b.fCode = 7;
        b.GetPB()->Insert();
    }
    auto* b = Befehl<TfmBankB>("miStammdatenTabellenallgemeinBanken");
    ASSERT_NE(b, nullptr);
    struct Fall {
        const char* plz;
        const char* telefon; // typed before
        const char* bic;
        const char* erwartet;
    };
    // The expected text has the layout of banken(). In the first case postal code 1010 brings the
    // town Wien and fills telephone and fax with "+43/01/", the nation's prefix and the town's,
    // each followed by a slash. In the second the typed telephone "0664 1" is kept and only the
    // empty fax is filled. In the third 8010 exists for DE alone, so town and numbers stay empty.
    // The BICs lose their blank.
    const Fall faelle[] = {
        {"1010", "", "BKAU ATWW", "AT 1 BKAUATWW Wien +43/01/ +43/01/"},
        {"1010", "0664 1", "OBK ATWW", "AT 2 OBKATWW Wien 0664 1 +43/01/"},
        {"8010", "", "X", "AT 3 X   "}, // the postal code of another nation is not taken
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.erwartet);
        Taste(b->lvData, Qt::Key_Insert);
        auto* d = Detail<TfmBankD>(b);
        ASSERT_NE(d, nullptr);
        FeldTippe(d->edNation->edit, QStringLiteral("at"));
        EXPECT_EQ(d->edNation->beschreibung->text(), QStringLiteral("Österreich"));
        // The second word of the expected text is the bank code, so the cases need 1, 2 and 3 in
        // this order, each building on the bank saved before it.
        EXPECT_EQ(d->edCode->GetAsLongint(), QByteArray(f.erwartet).split(' ')[1].toInt()) << "next code of the nation";
        // The telephone is typed before the postal code, because entering the postal code is what
        // fills in the prefixes; the other way round would not show that a typed number is kept.
        if (*f.telefon)
            FeldTippe(d->edTelefon, QString::fromLatin1(f.telefon));
        FeldTippe(d->edPlz, QString::fromLatin1(f.plz));
        FeldTippe(d->edBIC, QString::fromLatin1(f.bic));
        Ok();
        QApplication::processEvents();
        d->nbCancel->click();
        QApplication::processEvents();
    }
    QStringList erwartet;
    for (const Fall& f : faelle)
        erwartet << QString::fromUtf8(f.erwartet).trimmed();
    erwartet << QStringLiteral("DE 7");
    erwartet.sort();
    QStringList ist = banken();
    for (QString& s : ist)
        s = s.trimmed();
    EXPECT_EQ(ist.join(u'|').toStdString(), erwartet.join(u'|').toStdString());

    // an existing bank keeps its code; its number is dialled with the client's prefix
    b->lvData->setCurrentItem(b->lvData->topLevelItem(0));
    Taste(b->lvData, Qt::Key_Return);
    auto* d = Detail<TfmBankD>(b);
    ASSERT_NE(d, nullptr);
    const int32_t code = int32_t(d->edCode->GetAsLongint());
    FeldTippe(d->edNation->edit, QStringLiteral("de"));
    // For a new bank the change to DE would propose 8, the code after its bank 7.
    EXPECT_EQ(d->edCode->GetAsLongint(), code) << "change mode proposes no code";
    QString gewaehlt;
    // The dialling function is shared beyond this test, so the old one is kept and put back after
    // the click. The replacement refers to the local gewaehlt and must not outlive it.
    const auto vorher = FWaehlen::Waehlen();
    FWaehlen::Waehlen() = [&gewaehlt](const QString& n) -> std::unique_ptr<TRLTapiCall> {
        gewaehlt = n;
        return nullptr;
    };
    FeldTippe(d->edTelefon, QStringLiteral("01 234"));
    ASSERT_TRUE(d->nbWaehlen->isEnabled());
    ui.services.ExpectMessage(QString(), mrOk);
    d->nbWaehlen->click();
    FWaehlen::Waehlen() = vorher;
    // The number typed as "01 234" reaches the dialling function without its blank.
    EXPECT_EQ(gewaehlt, QStringLiteral("01234"));
    // Nation and telephone were changed but not saved, so cancelling asks whether to save.
    // Answering no drops the changes and lets the dialog close.
    ui.services.ExpectMessage(QStringLiteral("speichern?"), mrNo);
    d->nbCancel->click();
}

// A code already given is refused with the name of the bank that holds it, not the one typed:
// here the bank a bank connection made for its IBAN alone, known by its BIC "OHNE".
TEST_F(NationBank, ACodeAlreadyGivenNamesTheBankThatHoldsIt)
{
    const int32_t de = nation("D", "Deutschland");
    {
        TBank ohne;
        ohne.Init();
        auto n = StammRecordZuID(TNation::StaticClass(), de);
        ohne.SNation(static_cast<TBaseNation*>(n.get()));
        ohne.fCode = 1;
        // Only the BIC is set and the name stays empty, so the message has nothing but "OHNE" to
        // name this bank by.
        ohne.SSwiftcode(QStringLiteral("OHNE"));
        ohne.GetPB()->Insert();
        ASSERT_EQ(ohne.GetPB()->status(), 0);
    }
    auto* b = Befehl<TfmBankB>("miStammdatenTabellenallgemeinBanken");
    ASSERT_NE(b, nullptr);
    Taste(b->lvData, Qt::Key_Insert);
    auto* d = Detail<TfmBankD>(b);
    ASSERT_NE(d, nullptr);
    FeldTippe(d->edNation->edit, QStringLiteral("d"));
    // Overwrites the code the dialog proposed with the one already taken, to force the clash.
    FeldTippe(d->edCode, QStringLiteral("1"));
    FeldTippe(d->edBezeichnung, QStringLiteral("Deutsche Kreditbank"));
    FeldTippe(d->edBIC, QStringLiteral("BYLADEM1001"));
    ui.services.ExpectMessage(QStringLiteral("Bank D/1 'OHNE' existiert bereits."), mrOk);
    Ok();
    QApplication::processEvents();
    // Nothing pending means the expected message really was shown; without this check a missing
    // refusal could pass unnoticed.
    EXPECT_EQ(ui.services.Pending(), 0);
    // The refused bank must not have been written. Trimming the joined text is enough here because
    // there is a single bank.
    EXPECT_EQ(banken().join(u'|').trimmed(), QStringLiteral("D 1 OHNE"));
    // With the next code the bank is stored.
    FeldTippe(d->edCode, QStringLiteral("2"));
    // Only the code was retyped after the refusal, so the stored BIC shows that the dialog kept
    // the other entries.
    Ok();
    QApplication::processEvents();
    QStringList ist = banken();
    for (QString& s : ist)
        s = s.trimmed();
    EXPECT_EQ(ist.join(u'|'), QStringLiteral("D 1 OHNE|D 2 BYLADEM1001"));
    d->nbCancel->click();
    QApplication::processEvents();
}

TEST_F(NationBank, TheBankSearchTakesTheNationInUpperCase)
{
    const int32_t at = nation("AT", "Österreich");
    // The bank searched for is the second one, with postal code 8010, so a search that merely
    // stays on the first row fails.
    for (auto [code, plzNr] : {std::pair {1, "1010"}, std::pair {2, "8010"}}) {
        TBank bank;
        bank.Init();
        auto n = StammRecordZuID(TNation::StaticClass(), at);
        bank.SNation(static_cast<TBaseNation*>(n.get()));
        bank.fCode = code;
        bank.SPlz(QString::fromLatin1(plzNr));
        bank.SBezeichnung_1(QStringLiteral("Bank %1").arg(code));
        bank.GetPB()->Insert();
    }
    auto* b = Befehl<TfmBankB>("miStammdatenTabellenallgemeinBanken");
    ASSERT_NE(b, nullptr);
    b->SetIndex(4);
    Fokus(b->FindEdit());
    // The search text joins the nation and the start of the postal code with a slash; "8" is
    // enough to reach 8010.
    QTest::keyClicks(b->FindEdit(), QStringLiteral("at/8"));
    QTest::keyClick(b->FindEdit(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(b->FindEdit()->text(), QStringLiteral("AT/8"));
    // Stops the test if the search selected nothing, since the next line reads from the selected
    // record.
    ASSERT_NE(b->lvData->GetSelectedRec(), nullptr);
    EXPECT_EQ(static_cast<TBaseBank*>(b->lvData->GetSelectedRec())->LPlz().trimmed(), QStringLiteral("8010"));
}

} // namespace
