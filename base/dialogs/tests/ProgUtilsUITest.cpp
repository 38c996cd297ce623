/*
 * Checks helpers of the user interface: dropping files and mail attachments on a control,
 * lightening colours, the order of hooks and access to the spell checker. The drop tests register
 * a callback with TOLEDropTargetHelper, simulate a drop and examine what the callback recorded.
 * The spelling test replaces global state, the installed checker and ClientSpellingSettings, and a
 * guard object resets both at its end.
 */
#include "base/controls/tests/ControlsTestSupport.h"
#include "base/dialogs/ProgUtilsUI.h"
#include "base/utils/Rtl.h"
#include "tests/MailAnhang.h"
#include "tests/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtCore/QUrl>
#include <QtGui/QCursor>
#include <QtGui/QDropEvent>
#include <QtGui/QAction>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListWidget>

namespace {

class ProgUtilsUITest : public ctltest::ControlsFixture {
protected:
    // Records whether content came along, not the content itself: a file from the file system is
    // reported by its path, with a null pointer and size 0.
    struct StoredFile {
        QString name;
        bool hasContent;
        qint64 size;
    };
    static bool DragAndDrop(QWidget* target, QMimeData* data, QPoint pos) { return qktest::ZiehenUndAblegen(target, data, pos); }
    qktest::TempFolder dropFolder;
};

} // namespace

TEST_F(ProgUtilsUITest, FilesDroppedOnAListArriveAsPathsAndTheRowFollows)
{
    auto* list = new QListWidget(host.get());
    list->setGeometry(0, 0, 200, 200);
    list->addItems({QStringLiteral("eins"), QStringLiteral("zwei"), QStringLiteral("drei")});
    list->setCurrentRow(0);
    Focus(list);
    std::vector<StoredFile> stored;
    TOLEDropTargetHelper helper;
    // A null callback is refused by an assertion, and the same helper and list can still be
    // registered afterwards.
    EXPECT_THROW(helper.RegisterDropTarget(list, nullptr), EAssertionFailed);
    helper.RegisterDropTarget(list, [&](const QString& n, const char* c, qint64 s) { stored.push_back({n, c != nullptr, s}); });
    EXPECT_TRUE(list->acceptDrops());

    const QString a = dropFolder.file(QStringLiteral("Rechnung 1.pdf"));
    const QString b = dropFolder.file(QStringLiteral("Beleg.txt"));
    for (const QString& f : {a, b}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
    // Item 2 is the third row while row 0 is current, so the drop has to move the current row to
    // be noticed.
    const QPoint onRow3 = list->visualItemRect(list->item(2)).center();
    EXPECT_TRUE(DragAndDrop(list->viewport(), &files, onRow3));
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].name, a);
    EXPECT_EQ(stored[1].name, b);
    EXPECT_FALSE(stored[0].hasContent);
    EXPECT_EQ(stored[0].size, 0);
    EXPECT_EQ(list->currentRow(), 2) << "the row under the cursor becomes the current row";

    // Text or web addresses are no files; a refusing accept event keeps the files out as well.
    QMimeData text;
    text.setText(QStringLiteral("Hallo"));
    EXPECT_FALSE(DragAndDrop(list->viewport(), &text, onRow3));
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/a.pdf"))});
    EXPECT_FALSE(DragAndDrop(list->viewport(), &web, onRow3));
    helper.OnAcceptDrop = [](const QMimeData*) { return false; };
    EXPECT_FALSE(DragAndDrop(list->viewport(), &files, onRow3));
    // Still the two from the first drop: none of the three refused drops reached the callback.
    EXPECT_EQ(stored.size(), 2u);

    helper.UnregisterDropTarget();
    EXPECT_FALSE(list->acceptDrops());
    // The refusing event is removed first, so that only the unregistering can keep the files out
    // of the last drop.
    helper.OnAcceptDrop = nullptr;
    DragAndDrop(list->viewport(), &files, onRow3);
    EXPECT_EQ(stored.size(), 2u) << "an unregistered control stores nothing";
}

TEST_F(ProgUtilsUITest, AMailAttachmentArrivesWithItsNameCleanedAndItsBytes)
{
    auto* box = new QLabel(host.get());
    box->setGeometry(0, 0, 200, 200);
    struct Stored {
        QString name;
        QByteArray content;
    };
    std::vector<Stored> stored;
    TOLEDropTargetHelper helper;
    // QByteArray(c, s) copies the bytes, so they can be compared after the callback has returned;
    // a null pointer is recorded as empty content.
    helper.RegisterDropTarget(box, [&](const QString& n, const char* c, qint64 s) { stored.push_back({n, c ? QByteArray(c, s) : QByteArray()}); });

    // taken tells whether the callback is expected to run. Backslashes and slashes in a name each
    // become a comma, so "..\..\Autostart/x.pdf" turns into the single file name
    // "..,..,Autostart,x.pdf". Of two attachments only the first is delivered.
    struct Case {
        const char* what;
        QStringList names;
        QByteArray bytes;
        bool taken;
        const char* name;
    };
    const Case cases[] = {
        {"one attachment", {QStringLiteral("Auszug 12.pdf")}, "%PDF-1.4 A", true, "Auszug 12.pdf"},
        {"a name leading elsewhere", {QStringLiteral("..\\..\\Autostart/x.pdf")}, "%PDF", true, "..,..,Autostart,x.pdf"},
        {"two attachments: the first with its bytes", {QStringLiteral("a.pdf"), QStringLiteral("b.pdf")}, "AAA", true, "a.pdf"},
        {"an empty attachment", {QStringLiteral("leer.pdf")}, QByteArray(), false, ""},
        {"a list of none", {}, "XYZ", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stored.clear();
        auto mime = qktest::MailAnhang(c.names, c.bytes);
        // The drop is accepted in all five cases, even where nothing is stored: an empty
        // attachment or an empty list shows only when the content is read.
        EXPECT_TRUE(DragAndDrop(box, mime.get(), QPoint(20, 20))) << "a mail's drop is offered like files";
        ASSERT_EQ(stored.size(), c.taken ? 1u : 0u);
        if (c.taken) {
            EXPECT_EQ(stored[0].name, QString::fromUtf8(c.name));
            EXPECT_EQ(stored[0].content, c.bytes);
        }
    }

    // A descriptor cut off inside its first record names nothing.
    stored.clear();
    auto cut = qktest::MailAnhang({QStringLiteral("x.pdf")}, "123");
    // The content "123" is left intact, so it is the shortened descriptor alone that keeps the
    // attachment out.
    cut->setData(TOLEDropTargetHelper::FileDescriptorFormat, cut->data(TOLEDropTargetHelper::FileDescriptorFormat).left(100));
    DragAndDrop(box, cut.get(), QPoint(20, 20));
    EXPECT_TRUE(stored.empty());
    // Files of the file system win over a descriptor in the same drop.
    const QString datei = dropFolder.file(QStringLiteral("beides.pdf"));
    // The temporary QFile creates the empty file and closes it again at the end of the statement.
    QFile(datei).open(QIODevice::WriteOnly);
    auto both = qktest::MailAnhang({QStringLiteral("anhang.pdf")}, "123");
    both->setUrls({QUrl::fromLocalFile(datei)});
    DragAndDrop(box, both.get(), QPoint(20, 20));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].name, datei);
    // The bytes "123" belong to the attachment and must not be handed over with the path of the
    // file.
    EXPECT_TRUE(stored[0].content.isEmpty());
    // A refusing accept event keeps the mail's attachment out as well.
    stored.clear();
    helper.OnAcceptDrop = [](const QMimeData*) { return false; };
    auto refused = qktest::MailAnhang({QStringLiteral("a.pdf")}, "AAA");
    EXPECT_FALSE(DragAndDrop(box, refused.get(), QPoint(20, 20)));
    EXPECT_TRUE(stored.empty());
}

TEST_F(ProgUtilsUITest, LighterColoursAndHookLists)
{
    // Lightness grows by 0.1 and stops at 1: QColor(128, 0, 0) has 64 / 255 = 0.251 and gets
    // 0.351, while 235 grey has 0.922 and would pass 1. The hue stays; for greys Qt reports it as
    // -1 before and after.
    struct Case {
        QColor in;
        float lightness;
    } cases[] = {
        {QColor(0, 0, 0), 0.1f}, {QColor(128, 0, 0), 0.351f}, {QColor(235, 235, 235), 1.0f}, {QColor(255, 255, 255), 1.0f}};
    for (const Case& c : cases) {
        const QColor out = ColorToQColor(FarbeAufhellen(QColorToColor(c.in)));
        EXPECT_NEAR(out.lightnessF(), c.lightness, 0.01) << c.in.name().toStdString();
        EXPECT_NEAR(out.hslHueF(), c.in.hslHueF(), 0.01) << c.in.name().toStdString();
    }

    THookInterfaces<QString> hooks;
    auto a = std::make_shared<QString>(QStringLiteral("a")), b = std::make_shared<QString>(QStringLiteral("b")),
         c = std::make_shared<QString>(QStringLiteral("c")), d = std::make_shared<QString>(QStringLiteral("d"));
    hooks.AddInterface(a, false, THooks::phNormal);
    hooks.AddInterface(b, false, THooks::phEarly);
    // The true puts c ahead of a, which was added earlier in the same phase. Phases come first, so
    // the order is b, c, a, d.
    hooks.AddInterface(c, true, THooks::phNormal);
    hooks.AddInterface(d, false, THooks::phLate);
    QStringList order;
    hooks.DispatchEventToAll([&](QString& s) { order << s; });
    EXPECT_EQ(order, (QStringList{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("a"), QStringLiteral("d")}));
    QStringList visited;
    // The walk ends at the first hook for which the callback returns true, so a and d are not
    // visited.
    hooks.DispatchEventUntil([&](QString& s) {
        visited << s;
        return s == QStringLiteral("c");
    });
    EXPECT_EQ(visited, (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
    hooks.RemoveInterface(c);
    // The normal phase held a and c, so only a is left.
    EXPECT_EQ(hooks.GetCount(THooks::phNormal), 1);
}

namespace {
// Only ready matters here; the other methods merely satisfy the interface.
class SettingsProbeChecker : public ISpellchecker {
public:
    bool ready = true;
    bool IsReady() override { return ready; }
    bool CheckWord(const QString&) override { return true; }
    void IgnoreWord(const QString&) override { }
    void AddWord(const QString&) override { }
    void GetSuggestions(const QString&, QStringList&) override { }
};
} // namespace

TEST_F(ProgUtilsUITest, SpellingFollowsTheClientSettings)
{
    auto checker = std::make_shared<SettingsProbeChecker>();
    TSpellchecker::SetIt(checker);
    // The destructor resets both globals however the test ends, so no later test meets this
    // checker or these settings.
    struct Restore {
        ~Restore()
        {
            TSpellchecker::SetIt(nullptr);
            ClientSpellingSettings = nullptr;
        }
    } restore;
    // Without an open client spelling is off.
    EXPECT_EQ(RechtschreibpruefungHolen(), nullptr);
    EXPECT_FALSE(RechtschreibungAutomatisch(1));

    // enabled decides whether a checker is handed out at all, and automatic chooses between
    // automatic and manual. Kind 4 gets neither mode although the checker is available, and
    // automatic has no effect once enabled is false.
    struct Case {
        bool enabled, automatic;
        int kind;
        bool isAutomatic, isManual, hasChecker;
    } cases[] = {
        {true, true, 1, true, false, true},
        {true, false, 1, false, true, true},
        {true, true, 4, false, false, true},
        {false, true, 1, false, false, false},
    };
    for (const Case& c : cases) {
        ClientSpellingSettings = [c] { return TSpellingSettings{c.enabled, c.automatic}; };
        EXPECT_EQ(RechtschreibungAutomatisch(c.kind), c.isAutomatic) << c.enabled << c.automatic << c.kind;
        EXPECT_EQ(RechtschreibungManuell(c.kind), c.isManual) << c.enabled << c.automatic << c.kind;
        EXPECT_EQ(RechtschreibpruefungHolen() != nullptr, c.hasChecker) << c.enabled << c.automatic;
    }
    checker->ready = false;
    EXPECT_EQ(RechtschreibpruefungHolen(), nullptr) << "a checker without dictionary is not handed out";
}
