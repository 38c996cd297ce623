/*
 * Tests the German spell checker, first alone and then inside the rich text editor. MakeChecker
 * looks for a dictionary in the test's temporary folder and in the system folder; tests that need
 * a real one skip themselves when it finds none. Words a checker learns go to a user dictionary in
 * the temporary folder, so two checkers made in one test share them while other tests start
 * without them. The shutdown test also swaps in a wait window that records its texts, and must set
 * the global application state back afterwards.
 */
#include "base/controls/CCtrlsRich.h"
#include "base/controls/PelkitRTFUtils.h"
#include "base/controls/tests/ControlsTestSupport.h"
#include "base/dialogs/EditorDialogs.h"
#include "base/dialogs/Hunspellchecker.h"
#include "base/forms/Application.h"
#include "base/forms/FBaseWait.h"
#include "base/forms/WaitProxy.h"
#include "base/values/Validators.h"
#include "tests/TestSupport.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtGui/QTextCursor>
#include <QtWidgets/QMenu>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QStringList kHunspellSystemFolders{QStringLiteral("/usr/share/hunspell")};

// A wait window that keeps the texts it was asked to show.
class TWarteTexte : public TfmBaseWait {
public:
    explicit TWarteTexte(QWidget* owner = nullptr) : TfmBaseWait(owner) { }
    // Static because the window is created from its class and the test holds no pointer to it; the
    // texts also remain after the window is gone.
    static QStringList& Texte()
    {
        static QStringList t;
        return t;
    }

protected:
    void DoStart() override { }
    void DoStop() override { }
    // Texts from the start of a wait and from its progress reports go into one list, so a test
    // need not know which call brought them.
    void DoInit(int32_t, int32_t, const QString& text) override { Texte() << text; }
    void DoInfo(int32_t, const QString& text) override { Texte() << text; }
    void DoStepIt() override { }
    void DoEnableAbort() override { }
    void DoDisableAbort() override { }
    void DoEnableBorder() override { }
    void DoDisableBorder() override { }
};

class HunspellcheckerTest : public ctltest::ControlsFixture {
protected:
    // Returns null when no dictionary is found, which callers must check before use. Each call
    // builds a new checker that reads the user dictionary afresh from the same folder.
    std::shared_ptr<THunspellchecker> MakeChecker()
    {
        QString aff, dic;
        if (!THunspellchecker::FindDictionary(folder.path(), kHunspellSystemFolders, aff, dic))
            return nullptr;
        return std::make_shared<THunspellchecker>(aff, dic, folder.path());
    }
    static QList<int> HunspellMarked(TCustomRichEditor* e)
    {
        QList<int> out;
        QTextCursor c(e->ReEdit()->document());
        // characterCount includes the paragraph separator that ends every document, hence the
        // minus one.
        const int len = e->ReEdit()->document()->characterCount() - 1;
        for (int i = 0; i < len; ++i) {
            // QTextCursor::charFormat describes the character before the cursor, so the cursor has
            // to stand at i + 1 to read character i.
            c.setPosition(i + 1);
            // The style is tested first because a character without a background still reports a
            // brush colour, which means nothing then.
            if (c.charFormat().background().style() != Qt::NoBrush &&
                c.charFormat().background().color() == TCustomRichEditor::MarkColor())
                out << i;
        }
        return out;
    }
    qktest::TempFolder folder;
};

} // namespace

TEST_F(HunspellcheckerTest, UserDictionaryNameAndMissingDictionary)
{
    // The name keeps just the language before the first underscore, so de_DE_neu and de_AT share
    // one user dictionary, and a leading path is dropped.
    EXPECT_EQ(THunspellchecker::UserDicName(QStringLiteral("de_DE_neu.dic")), QStringLiteral("de_user.dic"));
    EXPECT_EQ(THunspellchecker::UserDicName(QStringLiteral("/usr/share/hunspell/de_AT.dic")), QStringLiteral("de_user.dic"));

    // Without dictionary files nothing is accepted, nothing marked, and no error shows.
    THunspellchecker none(folder.path() + QStringLiteral("/x.aff"), folder.path() + QStringLiteral("/x.dic"), folder.path());
    EXPECT_FALSE(none.IsReady());
    EXPECT_EQ(none.InitZustand(), THunspellchecker::hsNichtVerfuegbar);
    EXPECT_FALSE(none.CheckWord(QStringLiteral("Haus")));
    QStringList s;
    none.GetSuggestions(QStringLiteral("Hauss"), s);
    EXPECT_TRUE(s.isEmpty());

    // An installation that ships its own dictionary beside the program uses it.
    for (const char* ext : {".aff", ".dic"}) {
        // Opening for writing creates an empty file, which is enough here: the lookup is tested,
        // not the loading.
        QFile f(folder.path() + QStringLiteral("/de_DE_neu") + QLatin1String(ext));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QString aff, dic;
    EXPECT_TRUE(THunspellchecker::FindDictionary(folder.path(), kHunspellSystemFolders, aff, dic));
    EXPECT_EQ(dic, folder.path() + QStringLiteral("/de_DE_neu.dic"));
}

TEST_F(HunspellcheckerTest, ChecksCachesSuggestsAndLearns)
{
    auto checker = MakeChecker();
    if (!checker)
        GTEST_SKIP() << "no German hunspell dictionary installed";
    ASSERT_TRUE(checker->IsReady());
    EXPECT_TRUE(checker->CheckWord(QStringLiteral("Haus")));
    EXPECT_TRUE(checker->CheckWord(QStringLiteral("Straße")));
    EXPECT_FALSE(checker->CheckWord(QStringLiteral("Hauss")));
    // Three different words, three questions to the library. The count must stay at 3 below, which
    // shows that a rejected word is remembered as well as an accepted one.
    EXPECT_EQ(checker->LibraryChecks(), 3);
    EXPECT_FALSE(checker->CheckWord(QStringLiteral("Hauss")));
    EXPECT_TRUE(checker->CheckWord(QStringLiteral("x")));
    EXPECT_EQ(checker->LibraryChecks(), 3) << "a repeated word and a one-letter word never reach the library";

    QStringList s;
    checker->GetSuggestions(QStringLiteral("Strase"), s);
    EXPECT_TRUE(s.contains(QStringLiteral("Straße"))) << s.join(u',').toStdString();

    // A word added goes to the user dictionary and is known to the next checker as well.
    checker->AddWord(QStringLiteral("Kontierungsmaske"));
    EXPECT_TRUE(checker->CheckWord(QStringLiteral("Kontierungsmaske")));
    QFile user(checker->UserDicPath());
    ASSERT_TRUE(user.open(QIODevice::ReadOnly));
    // Each word is followed by a tab, and the file holds nothing but the learned word.
    EXPECT_EQ(user.readAll(), QByteArray("Kontierungsmaske\t"));
    user.close();
    auto next = MakeChecker();
    EXPECT_TRUE(next->CheckWord(QStringLiteral("Kontierungsmaske")));
    // The near miss shows that the learned word is matched as a whole and that the new checker
    // does not simply accept everything.
    EXPECT_FALSE(next->CheckWord(QStringLiteral("Kontierungsmaskee")));

    // While another program holds the user dictionary the word is refused with a message.
    const int fd = ::open(QFile::encodeName(checker->UserDicPath()).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    // A flock lock belongs to the open file description, so this second open of the file conflicts
    // with the checker's own even within one process and stands in for another program.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    try {
        next->AddWord(QStringLiteral("Buchungsmaske"));
        ADD_FAILURE() << "a held user dictionary must refuse the word";
    } catch (const EValidationViolation& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("vorübergehend nicht erreichbar")));
    }
    ::close(fd);
    // The refused word must have left the file unchanged, without even a partial write.
    ASSERT_TRUE(user.open(QIODevice::ReadOnly));
    EXPECT_EQ(user.readAll(), QByteArray("Kontierungsmaske\t"));
}

TEST_F(HunspellcheckerTest, ALoadedCheckerTakesItsLeaveQuietlyAsTheProgramEnds)
{
    auto checker = MakeChecker();
    if (!checker)
        GTEST_SKIP() << "no German dictionary installed";
    // Checking a word first makes sure there is a loaded dictionary for the destructor to take
    // leave of.
    ASSERT_FALSE(checker->CheckWord(QStringLiteral("Buchhaltnug"))) << "the dictionary is loaded";
    // The program is ending: its wait window refuses every further step, and the checker's
    // farewell in it must not escape the checker's destructor.
    PlugInWaitFormClass(TFormClass::Of<TWarteTexte>());
    // The list is static and may hold texts from an earlier window, which would satisfy the check
    // below for the wrong reason.
    TWarteTexte::Texte().clear();
    Application().Terminate();
    // This is the last reference, so the destructor runs right here, between Terminate and
    // ResetTerminated. An exception leaving it would end the whole test program, since destructors
    // are noexcept by default.
    checker.reset();
    // The application object is shared, so later tests would otherwise run in a program that
    // counts as terminating.
    Application().ResetTerminated();
    PlugOutWaitFormClass(TFormClass::Of<TWarteTexte>());
    EXPECT_TRUE(TWarteTexte::Texte().contains(QStringLiteral("Finalisiere Rechtschreibprüfung...")))
        << TWarteTexte::Texte().join(u'|').toStdString();
}

TEST_F(HunspellcheckerTest, TypedMisspeltWordIsMarkedAndReplacedFromSuggestions)
{
    auto checker = MakeChecker();
    if (!checker)
        GTEST_SKIP() << "no German hunspell dictionary installed";
    auto* e = new TCRichEditor(host.get());
    e->setGeometry(0, 0, 390, 290);
    e->Loaded();
    e->SetSpellchecker(checker);
    Focus(e->ReEdit());
    // The blank at the end completes the word "steht", so no half-typed word is left when the
    // marks are read.
    Type(e->ReEdit(), QStringLiteral("Das Hauss steht "));
    EXPECT_EQ(HunspellMarked(e), (QList<int>{4, 5, 6, 7, 8})) << "the letters of the word, not the blank";

    QTextCursor c = e->ReEdit()->textCursor();
    // "Hauss" covers positions 4 to 8, so 6 puts the caret inside the marked word, from which the
    // menu takes its suggestions.
    c.setPosition(6);
    e->ReEdit()->setTextCursor(c);
    QMenu* m = e->BuildSpellMenu();
    ASSERT_NE(m, nullptr);
    QAction* haus = nullptr;
    // The suggestion is looked up by its text, as its place in the menu depends on the installed
    // dictionary.
    for (QAction* a : m->actions())
        if (a->text() == QStringLiteral("Haus"))
            haus = a;
    ASSERT_NE(haus, nullptr);
    haus->trigger();
    EXPECT_EQ(e->ReEdit()->toPlainText(), QStringLiteral("Das Haus steht "));
    EXPECT_TRUE(HunspellMarked(e).isEmpty());

    // Loaded text is checked as a whole; the stored RTF never carries the marks.
    e->SetText(PlainToRTF(QStringLiteral("Eine Rechnung mit Fehlrn.")));
    // "Fehlrn" starts after the 18 characters of "Eine Rechnung mit " and ends at 23; the full
    // stop at 24 stays unmarked.
    EXPECT_EQ(HunspellMarked(e), (QList<int>{18, 19, 20, 21, 22, 23}));
    EXPECT_FALSE(e->GetText().contains("\\highlight"));
}

