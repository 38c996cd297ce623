// Letter texts on a real client: what is typed is kept when the level or the language changes and
// on OK, a subject is stored on one line, and the letter kinds above level 900 open from the
// internal menu entries with their own caption.

#include "StammFenster.h"

#include "app/masterdata/FMahnungText.h"

#include "base/controls/CCtrlsRich.h"
#include "base/controls/CCtrlsStyle.h"
#include "base/dialogs/ProgUtilsUI.h"
#include "base/records/SSMkAccPB.h"

#include <QtGui/QClipboard>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabWidget>

namespace {

using stammtest::StammFenster;

// Fixture for the letter-text dialog. It starts from one dunning type with code 1 and two
// languages, DE and EN. The tests reach the dialog through that type, and texte() reads back what
// was stored for it.
class MahnungTexte : public StammFenster {
protected:
    void SetUp() override
    {
        StammFenster::SetUp();
        TBaseMahnart m;
        m.Init();
        m.fCode = 1;
        m.fFuer_Kunde = true;
        m.SBezeichnung(QStringLiteral("Standard"));
        m.GetPB()->Insert();
        // The ID is taken after the insert because the later lookups go by it: SetKeyID in the
        // tests and the key range in texte().
        mahnart = m.fID;
        for (const char* s : {"DE", "EN"}) {
            TBaseSprache sp;
            sp.Init();
            sp.SSprache(QString::fromLatin1(s));
            sp.SBezeichnung(QString::fromLatin1(s) + QStringLiteral("-Sprache"));
            sp.GetPB()->Insert();
        }
    }
    // The stored plain texts of the dunning type: "level language kind=text".
    QStringList texte() const
    {
        QStringList t;
        TBaseMahnungText m;
        // Status 9 is how a read reports that no further record follows. It is an expected result
        // here, so it is passed to the filter and then ends the loop through status().
        m.GetPB()->SetStatusFilter({9});
        // The key starts at level 0 with an empty language, below the levels the tests write, so
        // the first record found is the first text of this dunning type. Records are ordered by
        // dunning type first, which lets the loop stop at the first foreign ID.
        m.SetKeyMahnartIDMahnstufeSpracheCodeMahntextArt(mahnart, 0, QString(), maKopf);
        // A row reads, for example, "1 DE 3=Erste Mahnung": level 1, language DE, text kind 3 and
        // the plain text after the equals sign.
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fMahnart_ID == mahnart; m.GetPB()->Next())
            t << QStringLiteral("%1 %2 %3=%4").arg(m.fMahnstufe).arg(m.LSprache_Code().trimmed()).arg(int(m.LMahntext_Art_Nr())).arg(m.LText_Unf().trimmed());
        return t;
    }
    // Enters the language as a user would, so that the dialog's own reaction to the edit runs. The
    // events are processed before returning because callers look at the text controls right
    // afterwards.
    static void sprache(TfmMahnungText* d, const char* code)
    {
        Fokus(d->edSprache);
        Tippe(QString::fromLatin1(code));
        QApplication::processEvents();
    }
    int32_t mahnart = 0;
};

// Drives the dialog twice over the same dunning type. The first round types texts under three
// level and language pairs and confirms them; the second changes one of them and cancels, and the
// stored texts are compared after each.
TEST_F(MahnungTexte, TypedTextsAreKeptAcrossLevelsAndLanguagesAndOnOk)
{
    TBaseMahnart m;
    m.SetKeyID(mahnart);
    m.GetPB()->Curr();
    // The driver has to be registered before ShowModal, since ShowModal returns only when the
    // dialog has ended. The lambda works the open dialog and ends it with a key.
    ui.services.ExpectModal(QStringLiteral("fmMahnungText"), [&](TFormBase* f) {
        auto* d = static_cast<TfmMahnungText*>(f);
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("MahnungsText"));
        EXPECT_TRUE(d->edMahnstufe->isVisible());
        EXPECT_EQ(d->edMahnartCode->text(), QStringLiteral("1"));
        EXPECT_FALSE(d->edEmailText->isEnabled()) << "nothing to edit without a language";
        // Typed in small letters on purpose: the edit turns "de" into "DE", and a known language
        // is what enables the text controls.
        sprache(d, "de");
        EXPECT_EQ(d->edSprache->text(), QStringLiteral("DE"));
        ASSERT_TRUE(d->edEmailText->isEnabled());
        Fokus(d->edEmailText);
        QTest::keyClicks(d->edEmailText, QStringLiteral("Erste Mahnung"));
        Fokus(d->edMahnstufe);
        // The level starts at 1, so Up leads to level 2 and the Down further on leads back. Both
        // switches have to store the text of the level being left before the other level's text is
        // loaded.
        QTest::keyClick(d->edMahnstufe, Qt::Key_Up);
        EXPECT_TRUE(d->edEmailText->toPlainText().isEmpty()) << "level 2 has no text yet";
        Fokus(d->edEmailText);
        QTest::keyClicks(d->edEmailText, QStringLiteral("Zweite"));
        Fokus(d->edMahnstufe);
        QTest::keyClick(d->edMahnstufe, Qt::Key_Down);
        EXPECT_EQ(d->edEmailText->toPlainText(), QStringLiteral("Erste Mahnung")) << "saved on the switch";
        sprache(d, "EN");
        EXPECT_TRUE(d->edEmailText->toPlainText().isEmpty());
        d->pcMahnungText->setCurrentIndex(2);
        Fokus(d->edBetreff);
        // The clipboard text holds a line break that plain typing could not bring into the
        // subject. The break is dropped without a blank in its place, so "Reminder\r\nsecond line"
        // is stored as "Remindersecond line".
        QApplication::clipboard()->setText(QStringLiteral("Reminder\r\nsecond line"));
        QTest::keyClick(d->edBetreff, Qt::Key_V, Qt::ControlModifier);
        // F12 stands for OK. At this moment the EN subject exists only in the control, so this
        // also checks that OK stores the text that is still open.
        QTest::keyClick(d, Qt::Key_F12);
    });
    // The dunning type is handed over by address. It is declared before both dialogs and therefore
    // outlives them.
    std::unique_ptr<TfmMahnungText> d(TFormBase::CreateForm<TfmMahnungText>());
    d->SetfuerMahnart(&m);
    d->SetfuerMahnstufe(1);
    EXPECT_EQ(d->ShowModal(), mrOk);
    const QStringList t = texte();
    EXPECT_TRUE(t.contains(QStringLiteral("1 DE 3=Erste Mahnung"))) << t.join(u'|').toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("2 DE 3=Zweite"))) << t.join(u'|').toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("1 EN 2=Remindersecond line"))) << "the subject is one line: " << t.join(u'|').toStdString();
    // Three records are expected: the DE texts of levels 1 and 2 and the EN subject of level 1.
    // Level 2 was never opened in EN, and controls left empty add no record.
    EXPECT_EQ(t.size(), 3) << "texts never typed are not stored";

    // cancelling keeps what is still in the controls out of the books
    ui.services.ExpectModal(QStringLiteral("fmMahnungText"), [&](TFormBase* f) {
        auto* d = static_cast<TfmMahnungText*>(f);
        QApplication::setActiveWindow(d);
        sprache(d, "DE");
        EXPECT_EQ(d->edEmailText->toPlainText(), QStringLiteral("Erste Mahnung"));
        Fokus(d->edEmailText);
        QTest::keyClicks(d->edEmailText, QStringLiteral(" verworfen"));
        // Escape ends the dialog while " verworfen" is still in the control. The check after it
        // looks for the exact old text, so a stored addition would make it fail.
        QTest::keyClick(d, Qt::Key_Escape);
    });
    std::unique_ptr<TfmMahnungText> d2(TFormBase::CreateForm<TfmMahnungText>());
    d2->SetfuerMahnart(&m);
    d2->SetfuerMahnstufe(1);
    EXPECT_EQ(d2->ShowModal(), mrCancel);
    EXPECT_TRUE(texte().contains(QStringLiteral("1 DE 3=Erste Mahnung")));
}

namespace {
// Spell checker that logs the words it is asked about and rejects just "Fehlr". The log shows
// whether checking took place and at which moment.
class ProtokollPruefer : public ISpellchecker {
public:
    QStringList geprueft;
    bool IsReady() override { return true; }
    bool CheckWord(const QString& word) override
    {
        geprueft << word;
        return word != QStringLiteral("Fehlr");
    }
    void IgnoreWord(const QString&) override { }
    void AddWord(const QString&) override { }
    void GetSuggestions(const QString&, QStringList&) override { }
};
} // namespace

// Header and footer are checked as the client's settings say: while typing, on the button, or not.
TEST_F(MahnungTexte, SpellingOfHeaderAndFooterFollowsTheClientSettings)
{
    auto pruefer = std::make_shared<ProtokollPruefer>();
    TSpellchecker::SetIt(pruefer);
    // The checker and the settings callback are global. Resetting them in a destructor also covers
    // an early return from a failed assertion, so later tests don't inherit them.
    struct Zurueck {
        ~Zurueck()
        {
            TSpellchecker::SetIt(nullptr);
            ClientSpellingSettings = nullptr;
        }
    } zurueck;
    TBaseMahnart m;
    m.SetKeyID(mahnart);
    m.GetPB()->Curr();
    struct Fall {
        bool ein, automatisch;
    };
    // The three cases are: checking off, checking while typing, and checking on the button. They
    // show up in a failure trace as 0, 11 and 10.
    for (Fall f : {Fall {false, false}, Fall {true, true}, Fall {true, false}}) {
        SCOPED_TRACE(int(f.ein) * 10 + int(f.automatisch));
        // The case is captured by value because the callback is global and stays set after the
        // loop variable has ended.
        ClientSpellingSettings = [f] { return TSpellingSettings {f.ein, f.automatisch}; };
        // One checker serves all three cases. Without the clearing, the words logged in the second
        // case would break the third case's check that nothing was checked while typing.
        pruefer->geprueft.clear();
        ui.services.ExpectModal(QStringLiteral("fmMahnungText"), [&](TFormBase* form) {
            auto* d = static_cast<TfmMahnungText*>(form);
            QApplication::setActiveWindow(d);
            QApplication::processEvents();
            sprache(d, "DE");
            for (TCRichEditor* r : {d->reKopf, d->reFuss}) {
                EXPECT_EQ(r->Spellchecker() != nullptr, f.ein);
                EXPECT_EQ(r->LiveSpellchecking(), f.ein && f.automatisch);
            }
            EXPECT_EQ(d->reEmailHTML->Spellchecker(), nullptr) << "only header and footer are checked";
            // The button makes sense just where checking is on but not done while typing, which is
            // the third case.
            const bool knopf = f.ein && !f.automatisch;
            EXPECT_EQ(d->nbRechtschreibpruefung->isVisible(), knopf);
            d->pcMahnungText->setCurrentIndex(0);
            Fokus(d->reKopf->ReEdit());
            // The blank after "Fehlr" completes the word, so a live check has a finished word to
            // look at.
            QTest::keyClicks(d->reKopf->ReEdit(), QStringLiteral("Fehlr im Brief "));
            if (knopf) {
                EXPECT_TRUE(d->nbRechtschreibpruefung->isEnabled());
                EXPECT_TRUE(pruefer->geprueft.isEmpty()) << "nothing checked while typing";
                d->nbRechtschreibpruefung->click();
                EXPECT_TRUE(pruefer->geprueft.contains(QStringLiteral("Fehlr"))) << pruefer->geprueft.join(u'|').toStdString();
                d->pcMahnungText->setCurrentIndex(2);
                EXPECT_FALSE(d->nbRechtschreibpruefung->isEnabled()) << "only the two letter pages are checked";
            } else {
                // Covers the two cases without the button: with live checking "Fehlr" has been
                // logged, with checking off it has not.
                EXPECT_EQ(pruefer->geprueft.contains(QStringLiteral("Fehlr")), f.ein) << pruefer->geprueft.join(u'|').toStdString();
            }
            QTest::keyClick(d, Qt::Key_Escape);
        });
        std::unique_ptr<TfmMahnungText> d(TFormBase::CreateForm<TfmMahnungText>());
        d->SetfuerMahnart(&m);
        d->SetfuerMahnstufe(1);
        d->ShowModal();
    }
}

// Runs three menu commands, each of which opens the same dialog for a fixed level: 999, 998 or
// 997. Level and dunning type are hidden there, yet the texts are read back under the fixture's
// dunning type.
TEST_F(MahnungTexte, LetterKindsOpenFromTheInternalMenuWithTheirCaption)
{
    struct Fall {
        const char* befehl;
        int stufe;
        const char* caption;
    };
    for (Fall f : {Fall {"miStammdatenKundenTextefuerSaldenbestaetigung", 999, "Texte für Saldenbestätigung"},
                   Fall {"miStammdatenKundenTextefuerBankeinzugsmitteilung", 998, "Texte für Bankeinzugsmitteilung"},
                   Fall {"miStammdatenLieferantenTextefuerUeberweisungsmitt", 997, "Texte für Überweisungssmitteilung"}}) {
        ui.services.ExpectModal(QStringLiteral("fmMahnungText"), [&](TFormBase* form) {
            auto* d = static_cast<TfmMahnungText*>(form);
            QApplication::setActiveWindow(d);
            QApplication::processEvents();
            // The captions contain umlauts, so they are read as UTF-8; fromLatin1 would garble
            // them.
            EXPECT_EQ(d->windowTitle(), QString::fromUtf8(f.caption));
            EXPECT_FALSE(d->edMahnstufe->isVisible());
            EXPECT_FALSE(d->edMahnartCode->isVisible());
            sprache(d, "DE");
            Fokus(d->edEmailText);
            QTest::keyClicks(d->edEmailText, QStringLiteral("Text %1").arg(f.stufe));
            QTest::keyClick(d, Qt::Key_F12);
        });
        // An unknown command name yields an empty entry, which the assertion catches before the
        // call.
        const auto befehl = FMainFibuModulBefehle().value(QString::fromLatin1(f.befehl));
        ASSERT_TRUE(befehl) << f.befehl;
        befehl(main);
        EXPECT_TRUE(texte().contains(QStringLiteral("%1 DE 3=Text %1").arg(f.stufe))) << texte().join(u'|').toStdString();
    }
    // Levels above 900 without a caption of their own, such as 950 and 1000, fall back to "Texte".
    // An ordinary dunning level such as 9 gives an empty caption.
    EXPECT_EQ(TfmMahnungText::ArtCaption(950), QStringLiteral("Texte"));
    EXPECT_EQ(TfmMahnungText::ArtCaption(1000), QStringLiteral("Texte"));
    EXPECT_TRUE(TfmMahnungText::ArtCaption(9).isEmpty());
}

} // namespace
