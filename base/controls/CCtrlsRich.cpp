/*
 * Implements the rich text editor control: a speed bar, an indent ruler, the text field and a
 * status bar stacked in one panel. User commands change the text field through merged formats, and
 * the signals of the text field lead back to SelectionChange, which re-reads the caret's formats
 * into buttons, combos and ruler markers. Two flags break the loops this creates: fUpdating
 * silences the bar handlers while the controls are being refreshed, and FInWortPruefen silences
 * the editor signals while spelling marks are painted. Text enters and leaves as RTF, and spelling
 * marks are background colours that GetText strips before writing. Loaded fills the font lists and
 * sets the default font, so it belongs after construction.
 */
#include "base/controls/CCtrlsRich.h"

#include "base/controls/RtfIO.h"
#include "base/forms/UiServices.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QFile>
#include <QtCore/QMimeData>
#include <QtGui/QClipboard>
#include <QtGui/QFontDatabase>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocumentFragment>
#include <QtGui/QTextLayout>
#include <QtGui/QTextList>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QFontDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

// Shared by the paste path of TCRichEdit and by InsertTextAtCursorPos. Both sides must use the
// same type, or text put on the clipboard here would not take the RTF branch when it is pasted.
const QString RtfMimeType = QStringLiteral("text/rtf");

namespace {

const QString kSearchEnded = QStringLiteral("Die Suche wurde beendet.");
// Block formats hold pixels while the indents and tab stops here are whole points, so 12 pt become
// 16 px.
constexpr double kPxPerPt = 4.0 / 3.0;

// Besides the usual blanks this takes the paragraph separator (0x2029) and the line separator
// (0x2028), which QTextDocument delivers instead of a newline, and the no-break space. Without
// them a word at the end of a paragraph would keep its separator.
bool IsWhiteChar(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == QChar(0x2029) || c == QChar(0x2028) ||
           c == QChar(0xA0);
}

// Needed because a word range reaches up to the start of the next word, so the selected text
// usually ends in blanks. A text made only of white space comes back empty.
QString CutTrailingWhite(QString s)
{
    while (!s.isEmpty() && IsWhiteChar(s.back()))
        s.chop(1);
    return s;
}

QPixmap MarkerPixmap(int w, int h, bool down)
{
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.setBrush(Qt::lightGray);
    if (down)
        p.drawPolygon(QPolygon({QPoint(0, 0), QPoint(w - 1, 0), QPoint(w / 2, h - 1)}));
    else
        p.drawPolygon(QPolygon({QPoint(w / 2, 0), QPoint(w - 1, h - 1), QPoint(0, h - 1)}));
    return pm;
}

// The label belongs to the parent widget. The caller still has to install the event filter that
// makes the marker draggable.
QLabel* NewMarker(QWidget* parent, const QString& name, int w, int h, bool down)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setPixmap(MarkerPixmap(w, h, down));
    l->setFixedSize(w, h);
    l->setCursor(Qt::SizeHorCursor);
    // Tab-stop markers are created while the ruler is already on screen, and a child added to a
    // visible parent stays hidden until it is shown explicitly.
    l->show();
    return l;
}

} // namespace

// The ruler: tick marks, the three indent markers and the tab-stop images; a double click adds
// a tab stop.
class TRichEditorRuler : public QFrame {
public:
    explicit TRichEditorRuler(TCustomRichEditor* owner) : QFrame(owner), m_owner(owner)
    {
        setObjectName(QStringLiteral("pnRuler"));
        setFixedHeight(25);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, ColorToQColor(clBtnFace));
        setPalette(p);
    }

protected:
    void mouseDoubleClickEvent(QMouseEvent* e) override { m_owner->RulerDoubleClick(e->position().toPoint().x()); }
    void paintEvent(QPaintEvent* e) override
    {
        QFrame::paintEvent(e);
        QPainter p(this);
        p.setPen(ColorToQColor(clBtnShadow));
        p.drawLine(4, 12, width() - 6, 12); // the bevel line
        p.drawLine(4, 13, width() - 6, 13);
        // The ticks start at the same 8 px origin that PointsToRuler adds, and 48 px are 36 pt, so
        // the second tick at x = 56 stands for 36 pt.
        for (int x = 8; x < width(); x += 48)
            p.drawLine(x, 15, x, 19);
    }

private:
    TCustomRichEditor* m_owner;
};

// The find and replace dialog: downwards only, without the direction choice.
class TRichEditorFindDialog : public QDialog {
public:
    TRichEditorFindDialog(TCustomRichEditor* owner) : QDialog(owner), m_owner(owner)
    {
        setObjectName(QStringLiteral("FindDialog"));
        auto* lay = new QVBoxLayout(this);
        find = new QLineEdit(this);
        replace = new QLineEdit(this);
        wholeWord = new QCheckBox(QStringLiteral("Nur &ganzes Wort suchen"), this);
        matchCase = new QCheckBox(QStringLiteral("&Groß-/Kleinschreibung"), this);
        auto* next = new QPushButton(QStringLiteral("&Weitersuchen"), this);
        replaceOne = new QPushButton(QStringLiteral("&Ersetzen"), this);
        replaceAll = new QPushButton(QStringLiteral("&Alle ersetzen"), this);
        lay->addWidget(new QLabel(QStringLiteral("Suchen nach:"), this));
        lay->addWidget(find);
        replaceLabel = new QLabel(QStringLiteral("Ersetzen durch:"), this);
        lay->addWidget(replaceLabel);
        lay->addWidget(replace);
        lay->addWidget(wholeWord);
        lay->addWidget(matchCase);
        auto* row = new QHBoxLayout;
        row->addWidget(next);
        row->addWidget(replaceOne);
        row->addWidget(replaceAll);
        lay->addLayout(row);
        // The dialog keeps no search state of its own. Each button hands the current field
        // contents to the editor, which remembers the position of the last match.
        QObject::connect(next, &QPushButton::clicked, this, [this] {
            m_owner->FindNext(find->text(), wholeWord->isChecked(), matchCase->isChecked());
        });
        QObject::connect(replaceOne, &QPushButton::clicked, this, [this] {
            m_owner->ReplaceText(find->text(), replace->text(), false, wholeWord->isChecked(), matchCase->isChecked());
        });
        QObject::connect(replaceAll, &QPushButton::clicked, this, [this] {
            m_owner->ReplaceText(find->text(), replace->text(), true, wholeWord->isChecked(), matchCase->isChecked());
        });
    }
    // One dialog serves both search and replace, so the search text and the check boxes survive a
    // switch between the two. raise() brings it to the front if it was already open.
    void ShowAs(bool withReplace)
    {
        for (QWidget* w : std::initializer_list<QWidget*>{replaceLabel, replace, replaceOne, replaceAll})
            w->setVisible(withReplace);
        show();
        raise();
    }

    // Public because the editor's "Weitersuchen" menu action reads the fields directly to repeat
    // the last search.
    QLineEdit *find, *replace;
    QCheckBox *wholeWord, *matchCase;
    QPushButton *replaceOne, *replaceAll;
    QLabel* replaceLabel;

private:
    TCustomRichEditor* m_owner;
};

// ---------------------------------------------------------------- TCRichEdit

bool TCRichEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasFormat(RtfMimeType) || QTextEdit::canInsertFromMimeData(source);
}

void TCRichEdit::insertFromMimeData(const QMimeData* source)
{
    // RTF wins when the source offers several formats. It is parsed into a temporary document and
    // inserted as a fragment, so the text around the cursor stays; any other content takes the
    // normal QTextEdit path.
    if (!source->hasFormat(RtfMimeType)) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    QTextDocument tmp;
    ReadRtf(source->data(RtfMimeType), tmp);
    textCursor().insertFragment(QTextDocumentFragment(&tmp));
}

// ---------------------------------------------------------------- TCustomRichEditor

TCustomRichEditor::TCustomRichEditor(QWidget* parent) : TCPanel(parent), FSpellchecker(TSpellchecker::GetIt())
{
    // The parts are created from top to bottom, and the signals are connected only after all
    // widgets exist, because the handlers reach across bar, ruler and text field.
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    fPnSpeedBar = new QWidget(this);
    fPnSpeedBar->setObjectName(QStringLiteral("pnSpeedBar"));
    fPnSpeedBar->setFixedHeight(30);
    auto* bar = new QHBoxLayout(fPnSpeedBar);
    bar->setContentsMargins(2, 2, 2, 2);
    bar->setSpacing(1);
    auto button = [this, bar](const char* name, const QString& caption, const QString& hint, bool checkable) {
        auto* b = new QToolButton(fPnSpeedBar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        // A hint holds a short and a long text split at the bar: "Kopieren|Kopiert die
        // Markierung..." gives the tool tip "Kopieren" and the rest as status tip. Without a bar
        // sep is -1, and left(-1) and mid(0) both yield the whole hint.
        const int sep = int(hint.indexOf(u'|'));
        b->setToolTip(hint.left(sep));
        b->setStatusTip(hint.mid(sep + 1));
        b->setCheckable(checkable);
        // A click on the bar must not take the focus from the text field, so that typing continues
        // there with the new format.
        b->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(b);
        return b;
    };
    fSbOpen = button("sbOpen", QStringLiteral("Ö"), QStringLiteral("Öffnen|Öffnet ein vorhandenes Dokument"), false);
    fSbCut = button("sbCut", QStringLiteral("✂"), QStringLiteral("Ausschneiden|Schneidet die Markierung aus"), false);
    fSbCopy = button("sbCopy", QStringLiteral("⎘"), QStringLiteral("Kopieren|Kopiert die Markierung in die Zwischenablage"), false);
    fSbPaste = button("sbPaste", QStringLiteral("⎗"), QStringLiteral("Einfügen|Fügt den Inhalt der Zwischenablage ein"), false);
    fSbUndo = button("sbUndo", QStringLiteral("↶"), QStringLiteral("Rückgängig|Macht den letzten Vorgang rückgängig"), false);
    auto combo = [this, bar](const char* name, int width, const QString& hint) {
        auto* c = new QComboBox(fPnSpeedBar);
        c->setObjectName(QString::fromLatin1(name));
        // Editable so that a size missing from the list can be typed, and so that SelectionChange
        // can show a font or size that is not among the items.
        c->setEditable(true);
        c->setFixedSize(width, 21);
        QFont f = c->font();
        f.setPointSize(8);
        f.setBold(true);
        c->setFont(f);
        const int sep = int(hint.indexOf(u'|'));
        c->setToolTip(hint.left(sep));
        c->setStatusTip(hint.mid(sep + 1));
        bar->addWidget(c);
        return c;
    };
    fCxFontName = combo("cxFontName", 130, QStringLiteral("Schriftart|Verändert die Schriftart für den markierten Text"));
    fCxFontSize = combo("cxFontSize", 47, QStringLiteral("Schriftgrad|Verändert den Schriftgrad für den markierten Text"));
    fSbBold = button("sbBold", QStringLiteral("F"), QStringLiteral("Fett|Formatiert den markierten Text Fett"), true);
    fSbItalic = button("sbItalic", QStringLiteral("K"), QStringLiteral("Kursiv|Formatiert den markierten Text kursiv"), true);
    fSbUnderline = button("sbUnderline", QStringLiteral("U"), QStringLiteral("Unterstreichen|Unterstreicht den markierten Text"), true);
    fSbColor = button("sbColor", QStringLiteral("A"), QStringLiteral("Farbe|Wählt eine Farbe aus"), false);
    fSbLeftAlign = button("sbLeftAlign", QStringLiteral("⇤"), QStringLiteral("Linksbündig|Richtet den Absatz linksbündig aus"), true);
    fSbCenterAlign = button("sbCenterAlign", QStringLiteral("↔"), QStringLiteral("Zentrieren|Zentriert den Absatz"), true);
    fSbRightAlign = button("sbRightAlign", QStringLiteral("⇥"), QStringLiteral("Rechtsbündig|Richtet den Absatz rechtsbündig aus"), true);
    fSbBullets = button("sbBullets", QStringLiteral("•"), QStringLiteral("Aufzählungszeichen|Fügt in der Zeile ein Aufzählungszeichen ein"), true);
    // Auto-exclusive buttons with the same parent form one group, so checking one alignment
    // releases the other two. Bold, italic, underline and bullets share that parent but stay
    // independent because they are not auto-exclusive.
    fSbLeftAlign->setAutoExclusive(true);
    fSbCenterAlign->setAutoExclusive(true);
    fSbRightAlign->setAutoExclusive(true);
    bar->addStretch();
    lay->addWidget(fPnSpeedBar);

    fPnRuler = new TRichEditorRuler(this);
    lay->addWidget(fPnRuler);
    fFirstInd = NewMarker(fPnRuler, QStringLiteral("FirstInd"), 9, 9, true);
    fLeftInd = NewMarker(fPnRuler, QStringLiteral("LeftInd"), 9, 9, false);
    fRightInd = NewMarker(fPnRuler, QStringLiteral("RightInd"), 9, 9, false);
    fFirstInd->move(8, 2);
    fLeftInd->move(8, 14);
    fRightInd->move(8, 14);
    // The markers are plain labels without drag logic; eventFilter of this class moves them and
    // applies the new indent on release.
    for (QWidget* m : {fFirstInd, fLeftInd, fRightInd})
        m->installEventFilter(this);

    fReEdit = new TCRichEdit(this);
    fReEdit->setObjectName(QStringLiteral("reEdit"));
    fReEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    // The resize of the viewport, not of the whole panel, decides where the right marker belongs
    // and how lines wrap; eventFilter passes it on to SetNewSize.
    fReEdit->viewport()->installEventFilter(this);
    setFocusProxy(fReEdit); // entering the control enters the editor
    lay->addWidget(fReEdit, 1);

    fStStatusBar = new QWidget(this);
    fStStatusBar->setObjectName(QStringLiteral("stStatusBar"));
    fStStatusBar->setFixedHeight(21);
    auto* st = new QHBoxLayout(fStStatusBar);
    st->setContentsMargins(2, 0, 2, 0);
    fStatusPanel1 = new QLabel(fStStatusBar);
    fStatusPanel1->setFixedWidth(120);
    fStatusPanel2 = new QLabel(fStStatusBar);
    QFont sf(QStringLiteral("MS Sans Serif"), 8);
    fStatusPanel1->setFont(sf);
    fStatusPanel2->setFont(sf);
    st->addWidget(fStatusPanel1);
    st->addWidget(fStatusPanel2, 1);
    lay->addWidget(fStStatusBar);

    // Context menu.
    fPmRight = new QMenu(this);
    fPmRight->setObjectName(QStringLiteral("pmRight"));
    fMiUndo = fPmRight->addAction(QStringLiteral("&Rückgängig"), fReEdit, &QTextEdit::undo, QKeySequence(QStringLiteral("Ctrl+Z")));
    fPmRight->addSeparator();
    fMiCut = fPmRight->addAction(QStringLiteral("&Ausschneiden"), fReEdit, &QTextEdit::cut, QKeySequence(QStringLiteral("Ctrl+X")));
    fMiCopy = fPmRight->addAction(QStringLiteral("&Kopieren"), fReEdit, &QTextEdit::copy, QKeySequence(QStringLiteral("Ctrl+C")));
    fMiPaste = fPmRight->addAction(QStringLiteral("&Einfügen"), fReEdit, &QTextEdit::paste, QKeySequence(QStringLiteral("Ctrl+V")));
    fPmRight->addSeparator();
    fPmRight->addAction(QStringLiteral("S&chriftart..."), this, [this] {
        // The dialog starts from the font at the caret, and the chosen font is merged as a whole.
        // When it is cancelled the text keeps its format and only the focus returns to the editor.
        QFont f = CurrentFormat().font();
        if (ExecuteFontDialog(f)) {
            QTextCharFormat cf;
            cf.setFont(f);
            MergeCurrent(cf);
        }
        fReEdit->setFocus();
    });
    fPmRight->addSeparator();
    fPmRight->addAction(QStringLiteral("&Suchen..."), this, [this] { StartFind(); }, QKeySequence(QStringLiteral("Ctrl+F")));
    fPmRight->addAction(QStringLiteral("&Weitersuchen"), this, [this] {
        // F3 has nothing to repeat until the dialog has been created once, so it does nothing
        // before that.
        if (fFindDialog)
            FindNext(fFindDialog->find->text(), fFindDialog->wholeWord->isChecked(), fFindDialog->matchCase->isChecked());
    }, QKeySequence(QStringLiteral("F3")));
    fPmRight->addAction(QStringLiteral("E&rsetzen"), this, [this] {
        // Unlike StartFind this leaves fSearchPosition alone, so replacing goes on from the last
        // match instead of the start of the text.
        if (!fFindDialog)
            fFindDialog = new TRichEditorFindDialog(this);
        fFindDialog->ShowAs(true);
    }, QKeySequence(QStringLiteral("Ctrl+H")));
    fPmRight->addSeparator();
    // The three panel actions invert the real visibility and ignore their own check mark, which
    // UpdateContextMenu sets again each time the menu is about to open.
    fMiSpeedBar = fPmRight->addAction(QStringLiteral("S&ymbolleiste"), this, [this] { SetToolBar(!ToolBar()); });
    fMiRuler = fPmRight->addAction(QStringLiteral("&Lineal"), this, [this] { SetRuler(!Ruler()); });
    fMiStatusBar = fPmRight->addAction(QStringLiteral("S&tatusleiste"), this, [this] { SetStatusBar(!StatusBar()); });
    for (QAction* a : {fMiSpeedBar, fMiRuler, fMiStatusBar})
        a->setCheckable(true);
    QObject::connect(fPmRight, &QMenu::aboutToShow, this, [this] { UpdateContextMenu(); });

    // Tool-bar handlers: none while the bar is brought into line with the selection.
    QObject::connect(fSbOpen, &QToolButton::clicked, this, [this] { OpenFile(); });
    QObject::connect(fSbUndo, &QToolButton::clicked, this, [this] { fReEdit->undo(); });
    QObject::connect(fSbCut, &QToolButton::clicked, fReEdit, &QTextEdit::cut);
    QObject::connect(fSbCopy, &QToolButton::clicked, fReEdit, &QTextEdit::copy);
    QObject::connect(fSbPaste, &QToolButton::clicked, fReEdit, &QTextEdit::paste);
    // Works on toggled, which also fires when SelectionChange calls setChecked. The fUpdating test
    // keeps such a refresh from writing the caret's format back over a mixed selection. The format
    // passed on holds just the one property, so font, size and colour stay as they are.
    auto charToggle = [this](QToolButton* b, std::function<void(QTextCharFormat&, bool)> set) {
        QObject::connect(b, &QToolButton::toggled, this, [this, set](bool down) {
            if (fUpdating)
                return;
            QTextCharFormat f;
            set(f, down);
            MergeCurrent(f);
        });
    };
    charToggle(fSbBold, [](QTextCharFormat& f, bool d) { f.setFontWeight(d ? QFont::Bold : QFont::Normal); });
    charToggle(fSbItalic, [](QTextCharFormat& f, bool d) { f.setFontItalic(d); });
    charToggle(fSbUnderline, [](QTextCharFormat& f, bool d) { f.setFontUnderline(d); });
    QObject::connect(fSbColor, &QToolButton::clicked, this, [this] {
        if (fUpdating)
            return;
        QColor c = CurrentFormat().foreground().color();
        if (ExecuteColorDialog(c)) {
            QTextCharFormat f;
            f.setForeground(c);
            MergeCurrent(f);
        }
    });
    // Uses clicked, which a setChecked from SelectionChange does not emit. AlignAbsolute on the
    // left and right buttons keeps the sides fixed even in right-to-left paragraphs.
    auto align = [this](QToolButton* b, Qt::Alignment a) {
        QObject::connect(b, &QToolButton::clicked, this, [this, a] {
            if (!fUpdating)
                fReEdit->setAlignment(a);
        });
    };
    align(fSbLeftAlign, Qt::AlignLeft | Qt::AlignAbsolute);
    align(fSbCenterAlign, Qt::AlignHCenter);
    align(fSbRightAlign, Qt::AlignRight | Qt::AlignAbsolute);
    QObject::connect(fSbBullets, &QToolButton::toggled, this, [this](bool down) {
        if (fUpdating)
            return;
        QTextCursor c = fReEdit->textCursor();
        if (down) {
            c.createList(QTextListFormat::ListDisc);
        } else if (QTextList* list = c.currentList()) {
            // Taking a block out of a list hands the list's indent to the block, so the indent is
            // set back to 0 afterwards. The block format must be read after the removal, since the
            // earlier one still refers to the list. Only the block holding the cursor leaves the
            // list.
            list->remove(c.block());
            QTextBlockFormat bf = c.blockFormat();
            bf.setIndent(0);
            c.setBlockFormat(bf);
        }
    });
    QObject::connect(fCxFontName, &QComboBox::textActivated, this, [this](const QString& name) {
        if (fUpdating)
            return;
        QTextCharFormat f;
        f.setFontFamilies({name});
        MergeCurrent(f);
    });
    QObject::connect(fCxFontSize, &QComboBox::textActivated, this, [this] { FontSizeChanged(); });

    // Both signals are needed: a plain caret move changes the line, the column and perhaps the
    // format, and a changed selection can alter what the bar has to show.
    QObject::connect(fReEdit, &QTextEdit::cursorPositionChanged, this, [this] { SelectionChange(); });
    QObject::connect(fReEdit, &QTextEdit::selectionChanged, this, [this] { SelectionChange(); });
    QObject::connect(fReEdit, &QTextEdit::textChanged, this, [this] { ReEditChange(); });
    QObject::connect(fReEdit, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) { ContextPopup(p); });
}

TCustomRichEditor::~TCustomRichEditor() = default;

void TCustomRichEditor::Loaded()
{
    // Both combos are cleared before they are filled, so a second call does not duplicate the
    // entries. fUpdating stays set meanwhile so that no handler takes the changing combo text for
    // a user's choice.
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    fUpdating = true;
    fCxFontName->clear();
    fCxFontName->addItems(families);
    fCxFontSize->clear();
    fCxFontSize->addItems({QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("10"), QStringLiteral("11"),
                           QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"), QStringLiteral("18"),
                           QStringLiteral("20"), QStringLiteral("22"), QStringLiteral("24"), QStringLiteral("26"),
                           QStringLiteral("28"), QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72")});
    fUpdating = false;
    const TTextAttr* attr = GetDefRETextAttr();
    QFont f(attr->fName, attr->fSize);
    f.setBold(attr->fStyle.Contains(fsBold));
    f.setItalic(attr->fStyle.Contains(fsItalic));
    f.setUnderline(attr->fStyle.Contains(fsUnderline));
    f.setStrikeOut(attr->fStyle.Contains(fsStrikeOut));
    // The font goes to the document and not into the character formats, so text without a font of
    // its own follows it. SelectionChange falls back to the same default font and shows it in the
    // combos at once.
    fReEdit->document()->setDefaultFont(f);
    SelectionChange();
}

// ---------------------------------------------------------------- text in and out

QByteArray TCustomRichEditor::GetText()
{
    // Drops the selection and puts the caret at the start. This happens before FInWortPruefen is
    // set, so SelectionChange still runs, refreshes the bar and checks a word that was waiting for
    // its spell check.
    QTextCursor c = fReEdit->textCursor();
    c.setPosition(0);
    fReEdit->setTextCursor(c);
    // The spelling marks belong to the screen only.
    FInWortPruefen = true;
    struct Span {
        int from, to;
        QTextCharFormat format;
    };
    // The ranges are collected first and changed in a second pass, because a new character format
    // can split or join fragments and would upset the iteration. Any background brush counts, so
    // no background colour reaches the RTF.
    std::vector<Span> marked;
    for (QTextBlock b = fReEdit->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            if (fr.isValid() && fr.charFormat().hasProperty(QTextFormat::BackgroundBrush))
                marked.push_back({fr.position(), fr.position() + fr.length(), fr.charFormat()});
        }
    for (Span& s : marked) {
        // The property has to be cleared in a full copy of the format and written with
        // setCharFormat; a merge can add or change properties but cannot remove one.
        s.format.clearBackground();
        QTextCursor fc(fReEdit->document());
        fc.setPosition(s.from);
        fc.setPosition(s.to, QTextCursor::KeepAnchor);
        fc.setCharFormat(s.format);
    }
    // Until here the flag kept ReEditChange quiet, since QTextEdit reports a mere format change as
    // textChanged too.
    FInWortPruefen = false;
    QByteArray rtf = WriteRtf(*fReEdit->document());
    // Bullet-symbol groups in front of paragraphs that end a list.
    for (qsizetype at = rtf.indexOf("B7\\tab}\\pard"); at >= 0; at = rtf.indexOf("B7\\tab}\\pard")) {
        // From the match the code goes back to the opening brace of the group and removes
        // everything up to its closing brace, so {\pntext\'B7\tab}\pard shrinks to \pard. The
        // search then starts over until no such group is left.
        const qsizetype open = rtf.lastIndexOf('{', at);
        const qsizetype close = open < 0 ? -1 : rtf.indexOf('}', open);
        // Without a complete pair of braces nothing could be removed, and the loop would find the
        // same place forever.
        if (open < 0 || close < 0)
            break;
        rtf.remove(open, close - open + 1);
    }
    return rtf;
}

void TCustomRichEditor::SetText(const QByteArray& rtf)
{
    // The whole text is checked once after loading, but only with live checking on; the marks are
    // then set word by word by PruefeText.
    ReadRtf(rtf, *fReEdit->document());
    if (FLiveSpellchecking)
        PruefeText();
}

void TCustomRichEditor::Clear() { fReEdit->clear(); }

void TCustomRichEditor::InsertTextAtCursorPos(const QByteArray& rtf)
{
    // The insertion runs over the system clipboard, so the previous clipboard contents are lost.
    // Empty input clears the clipboard and leaves the text unchanged. The clipboard takes
    // ownership of the mime data, so it must not be deleted here; paste() then reaches the RTF
    // branch of insertFromMimeData.
    QClipboard* cb = QGuiApplication::clipboard();
    if (rtf.isEmpty()) {
        cb->clear();
        return;
    }
    auto* data = new QMimeData;
    data->setData(RtfMimeType, rtf);
    cb->setMimeData(data);
    fReEdit->paste();
}

void TCustomRichEditor::InsertPlainTextAtCursorPos(const QString& text)
{
    // The text takes on the format at the cursor. The check that follows does not depend on live
    // checking, only on a spell checker being present.
    fReEdit->textCursor().insertText(text);
    PruefeText();
}

// ---------------------------------------------------------------- panels

bool TCustomRichEditor::ToolBar() const { return !fPnSpeedBar->isHidden(); }
void TCustomRichEditor::SetToolBar(bool v) { fPnSpeedBar->setVisible(v); }
// The three panel getters ask isHidden and not isVisible, because isVisible is false for every
// child while the form itself is not shown, which would make a panel look switched off.
bool TCustomRichEditor::Ruler() const { return !fPnRuler->isHidden(); }
void TCustomRichEditor::SetRuler(bool v) { fPnRuler->setVisible(v); }
bool TCustomRichEditor::StatusBar() const { return !fStStatusBar->isHidden(); }
void TCustomRichEditor::SetStatusBar(bool v) { fStStatusBar->setVisible(v); }

void TCustomRichEditor::UpdateContextMenu()
{
    fMiSpeedBar->setChecked(ToolBar());
    fMiRuler->setChecked(Ruler());
    fMiStatusBar->setChecked(StatusBar());
    // canPaste asks TCRichEdit::canInsertFromMimeData, so a clipboard holding nothing but RTF
    // enables the entry as well.
    fMiPaste->setEnabled(fReEdit->canPaste());
    const bool selected = fReEdit->textCursor().hasSelection();
    fMiCut->setEnabled(selected);
    fMiCopy->setEnabled(selected);
    fMiUndo->setEnabled(fReEdit->document()->isUndoAvailable());
}

QToolButton* TCustomRichEditor::Button(const QString& name) const { return fPnSpeedBar->findChild<QToolButton*>(name); }

bool TCustomRichEditor::event(QEvent* e)
{
    // A widget under the mouse sends its status tip up through its parents. It is caught here and
    // shown in the second panel, and an empty tip on leaving clears the panel. Returning true
    // keeps the event from travelling on to the main window.
    if (e->type() == QEvent::StatusTip) {
        fStatusPanel2->setText(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return TCPanel::event(e);
}

// ---------------------------------------------------------------- formatting

QTextCharFormat TCustomRichEditor::CurrentFormat() const { return fReEdit->currentCharFormat(); }

void TCustomRichEditor::MergeCurrent(const QTextCharFormat& f)
{
    // The selection when there is one, else the attributes of what is typed next.
    fReEdit->mergeCurrentCharFormat(f);
}

void TCustomRichEditor::FontSizeChanged()
{
    if (fUpdating)
        return;
    bool ok = false;
    // Text that is not a whole number counts as 10, while a number outside 1 to 999 is ignored:
    // "14" sets 14, "abc" and "10.5" set 10, and "0" changes nothing.
    int size = fCxFontSize->currentText().trimmed().toInt(&ok);
    if (!ok)
        size = 10;
    if (size < 1 || size > 999)
        return;
    QTextCharFormat f;
    f.setFontPointSize(size);
    MergeCurrent(f);
}

bool TCustomRichEditor::ExecuteColorDialog(QColor& color)
{
    // A cancelled dialog returns an invalid colour. The caller's colour is then left untouched,
    // just as ExecuteFontDialog writes its font only when ok is set.
    const QColor c = QColorDialog::getColor(color, this);
    if (!c.isValid())
        return false;
    color = c;
    return true;
}

bool TCustomRichEditor::ExecuteFontDialog(QFont& font)
{
    bool ok = false;
    const QFont f = QFontDialog::getFont(&ok, font, this);
    if (ok)
        font = f;
    return ok;
}

void TCustomRichEditor::OpenFile()
{
    TFileDialogRequest r;
    r.filter = QStringLiteral("Rich Text Files (*.RTF)|*.RTF|Text Files (*.TXT)|*.TXT");
    // A cancelled dialog or a file that cannot be opened leaves the present text as it was,
    // because SetText is reached only with an open file.
    if (!UiServices().FileDialog(r))
        return;
    QFile f(r.fileName);
    if (!f.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Datei %1 kann nicht geöffnet werden.").arg(r.fileName));
    SetText(f.readAll());
    fReEdit->setFocus();
    // Has to come last: loading the text and painting the spelling marks both count as
    // modifications of the document.
    fReEdit->document()->setModified(false);
}

// ---------------------------------------------------------------- ruler

int TCustomRichEditor::PointsToRuler(int points) { return int(std::lround(points * kPxPerPt)) + 8; }
// Inverse of PointsToRuler, with the same 8 px origin: 36 pt lie at 48 + 8 = 56, and 56 leads back
// to 36. Whole points survive the round trip, since rounding to a pixel shifts them by less than
// half a point.
int TCustomRichEditor::RulerToPoints(int pos) { return int(std::lround((pos - 8) / kPxPerPt)); }

namespace {
int PxToPt(qreal px) { return int(std::lround(px / kPxPerPt)); }
} // namespace

int TCustomRichEditor::FirstIndent() const
{
    // The left margin is where the continuation lines start, and the text indent is the offset of
    // the first line from there, so the sum gives the first line's position.
    const QTextBlockFormat b = fReEdit->textCursor().blockFormat();
    return PxToPt(b.leftMargin() + b.textIndent());
}

// Measured from the first line and not from the margin: a positive value is a hanging indent,
// where the continuation lines start further right than the first.
int TCustomRichEditor::LeftIndent() const { return PxToPt(-fReEdit->textCursor().blockFormat().textIndent()); }
int TCustomRichEditor::RightIndent() const { return PxToPt(fReEdit->textCursor().blockFormat().rightMargin()); }

void TCustomRichEditor::SetParagraphIndents(int first, int left, int right)
{
    // With first = 36 and left = 18 the margin becomes 54 pt (72 px) and the text indent -18 pt
    // (-24 px), so the first line starts at 48 px, which FirstIndent reads back as 36. Merging
    // applies this to every selected paragraph and keeps alignment and tab stops.
    QTextBlockFormat b;
    b.setLeftMargin((first + left) * kPxPerPt);
    b.setTextIndent(-left * kPxPerPt);
    b.setRightMargin(right * kPxPerPt);
    fReEdit->textCursor().mergeBlockFormat(b);
}

// The left indent is relative to the first line and is passed on unchanged, so moving the
// first-line marker carries the continuation lines along.
void TCustomRichEditor::DropFirstIndent(int left) { SetParagraphIndents(RulerToPoints(left), LeftIndent(), RightIndent()); }

void TCustomRichEditor::DropLeftIndent(int left)
{
    // The drop position is absolute, but the left indent is stored relative to the first line.
    // With the first line at 36 pt, a drop at x = 80 means 54 pt and gives a left indent of 18.
    const int first = FirstIndent();
    SetParagraphIndents(first, RulerToPoints(left) - first, RightIndent());
}

void TCustomRichEditor::DropRightIndent(int left)
{
    // The right indent counts from the right edge, mirroring the placement in SelectionChange. At
    // an editing width of 400 an indent of 36 pt puts the marker at 344, and dropping it there
    // gives RulerToPoints(56) = 36 again.
    SetParagraphIndents(FirstIndent(), LeftIndent(), RulerToPoints(EditingWidth() - left));
}

QList<int> TCustomRichEditor::TabStops() const
{
    QList<int> out;
    for (const QTextOption::Tab& t : fReEdit->textCursor().blockFormat().tabPositions())
        out << PxToPt(t.position);
    return out;
}

void TCustomRichEditor::SetTabStop(int index, int value)
{
    // An index outside the list adds a stop, a valid one moves the existing stop. The list is
    // sorted afterwards, so indexes can change: moving the first of 36 and 72 to 108 leaves 72 and
    // 108.
    QList<int> tabs = TabStops();
    if (index >= 0 && index < tabs.size())
        tabs[index] = value;
    else
        tabs << value;
    std::sort(tabs.begin(), tabs.end());
    // After the sort all values of zero or less stand at the front, so it is enough to cut from
    // there.
    while (!tabs.isEmpty() && tabs.first() <= 0)
        tabs.removeFirst(); // dragged to the ruler's origin: removed
    QList<QTextOption::Tab> positions;
    for (int t : tabs)
        positions << QTextOption::Tab(t * kPxPerPt, QTextOption::LeftTab);
    QTextBlockFormat b;
    b.setTabPositions(positions);
    fReEdit->textCursor().mergeBlockFormat(b);
    RefreshTabImages();
}

// The current count is one past the last valid index, which makes SetTabStop append a stop.
void TCustomRichEditor::RulerDoubleClick(int x) { SetTabStop(int(TabStops().size()), RulerToPoints(x)); }

// A drop at or left of the ruler's origin at x = 8 is limited to 0, which SetTabStop treats as
// removal.
void TCustomRichEditor::DropTabStop(int index, int left) { SetTabStop(index, std::max(0, RulerToPoints(left))); }

void TCustomRichEditor::RefreshTabImages()
{
    const QList<int> tabs = TabStops();
    // Existing labels are reused, and only the difference in number is deleted or created. Which
    // label stands for which stop is therefore not fixed, and tag and position are assigned again
    // for all of them.
    while (int(fTabstopInds.size()) > tabs.size()) {
        delete fTabstopInds.back();
        fTabstopInds.pop_back();
    }
    while (int(fTabstopInds.size()) < tabs.size()) {
        QLabel* l = NewMarker(fPnRuler, QStringLiteral("TabStop"), 6, 6, false);
        l->installEventFilter(this);
        fTabstopInds.push_back(l);
    }
    for (int i = 0; i < tabs.size(); ++i) {
        // eventFilter reads this index on release to learn which stop was dragged, so it has to
        // match the order that TabStops returns.
        fTabstopInds[size_t(i)]->setProperty("tag", i);
        fTabstopInds[size_t(i)]->move(PointsToRuler(tabs[i]), 17);
    }
}

QString TCustomRichEditor::RulerCaption() const
{
    QString s;
    for (int i = 0; i < 100; ++i)
        s += QStringLiteral("\t|");
    return s;
}

void TCustomRichEditor::DragLine(QWidget* marker, bool show)
{
    // The line is rebuilt for every step of a drag, so the old one goes first. Deleting a null
    // pointer does nothing, which covers the first call.
    delete fDragLine.data();
    if (!show)
        return;
    auto* line = new QWidget(fReEdit->viewport());
    // The line lies over the text, and without this attribute it would catch the mouse events
    // meant for the editor.
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, Qt::darkGray);
    line->setPalette(p);
    // Marker and viewport have different parents, so the marker's centre is converted through
    // global coordinates.
    const int x = fReEdit->viewport()->mapFromGlobal(marker->mapToGlobal(QPoint(marker->width() / 2, 0))).x();
    line->setGeometry(x, 0, 1, fReEdit->viewport()->height());
    line->show();
    fDragLine = line;
}

bool TCustomRichEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == fReEdit->viewport() && event->type() == QEvent::Resize) {
        SetNewSize();
        // Only observed, not consumed: the viewport still has to handle its own resize.
        return false;
    }
    auto* marker = qobject_cast<QWidget*>(watched);
    const bool isTab = std::find(fTabstopInds.begin(), fTabstopInds.end(), marker) != fTabstopInds.end();
    if (!marker || !(marker == fFirstInd || marker == fLeftInd || marker == fRightInd || isTab))
        return TCPanel::eventFilter(watched, event);
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseMove &&
        event->type() != QEvent::MouseButtonRelease)
        return TCPanel::eventFilter(watched, event);
    auto* me = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        FDragging = true;
        // Remembers where the marker was grabbed, so that this point stays under the mouse. For a
        // marker at 56 pressed at 4, a move to local x = 10 gives 56 + 10 - 4 = 62.
        FDragOfs = -me->position().toPoint().x();
        DragLine(marker, true);
        return true;
    case QEvent::MouseMove:
        if (FDragging) {
            const int left = marker->x() + me->position().toPoint().x() + FDragOfs;
            if (left < EditingWidth()) {
                marker->move(left, marker->y());
                DragLine(marker, true);
            }
        }
        return true;
    case QEvent::MouseButtonRelease:
        if (!FDragging)
            return true;
        FDragging = false;
        DragLine(marker, false);
        // Only the release changes the paragraph; until then just the marker and the line move.
        // SelectionChange afterwards puts all markers at the positions of the rounded values
        // actually stored.
        if (marker == fFirstInd)
            DropFirstIndent(marker->x());
        else if (marker == fLeftInd)
            DropLeftIndent(marker->x());
        else if (marker == fRightInd)
            DropRightIndent(marker->x());
        else
            DropTabStop(marker->property("tag").toInt(), marker->x());
        SelectionChange();
        return true;
    default:
        return TCPanel::eventFilter(watched, event);
    }
}

// ---------------------------------------------------------------- selection change, size

QString TCustomRichEditor::StatusPanelText(int panel) const
{
    return panel == 0 ? fStatusPanel1->text() : fStatusPanel2->text();
}

void TCustomRichEditor::SelectionChange()
{
    // Painting marks and stripping them in GetText are internal format changes that must not
    // disturb the bar or start another spell check.
    if (FInWortPruefen)
        return;
    // The setChecked calls below emit toggled, and without this flag each would merge a format
    // into the text.
    fUpdating = true;
    const int first = FirstIndent();
    fFirstInd->move(PointsToRuler(first), fFirstInd->y());
    fLeftInd->move(PointsToRuler(first + LeftIndent()), fLeftInd->y());
    // A negative right indent can push the marker beyond the edge: -9 pt give a ruler position of
    // -4, hence width + 4, and the marker is held at 5 px inside the edge instead.
    int right = EditingWidth() - PointsToRuler(RightIndent());
    if (right > EditingWidth())
        right = EditingWidth() - 5;
    fRightInd->move(right, fRightInd->y());
    RefreshTabImages();
    const QTextCursor c = fReEdit->textCursor();
    const QTextCharFormat f = fReEdit->currentCharFormat();
    fSbBold->setChecked(f.fontWeight() >= QFont::Bold);
    fSbItalic->setChecked(f.fontItalic());
    fSbUnderline->setChecked(f.fontUnderline());
    fSbBullets->setChecked(c.currentList() != nullptr);
    const QFont font = f.font();
    // The point size is not positive when the format gives none, for example for a font sized in
    // pixels; the document's default size is shown then.
    fCxFontSize->setEditText(QString::number(font.pointSize() > 0 ? font.pointSize() : fReEdit->document()->defaultFont().pointSize()));
    const QStringList fam = f.fontFamilies().toStringList();
    fCxFontName->setEditText(fam.isEmpty() ? fReEdit->document()->defaultFont().family() : fam.first());
    // The first call skips the caret position and the pending spell check; fFirst is cleared at
    // the end of the function.
    if (!fFirst) {
        const QTextBlock block = c.block();
        int line = 0;
        for (QTextBlock b = fReEdit->document()->begin(); b.isValid() && b != block; b = b.next())
            line += b.layout() && b.layout()->lineCount() > 0 ? b.layout()->lineCount() : 1;
        int lineStart = block.position();
        if (QTextLayout* lay = block.layout(); lay && lay->lineCount() > 0) {
            const QTextLine tl = lay->lineForTextPosition(c.positionInBlock());
            if (tl.isValid()) {
                line += tl.lineNumber();
                lineStart = block.position() + tl.textStart();
            }
        }
        fStatusPanel1->setText(QString::asprintf("Zeile: %3d   Spalte: %3d", line + 1, c.position() - lineStart + 1));
        // ReEditChange leaves the start of the word being typed in FWortstart. Once the caret
        // belongs to another word, that word is finished and gets checked. FWortstart is reset
        // first, so the word is checked only once.
        if (FLiveSpellchecking && FSpellchecker && FWortstart >= 0 && GetWortstart() != FWortstart) {
            int end = 0;
            const int start = FWortstart;
            FWortstart = -1;
            Spellcheck(WordAt(start, end), start);
        }
    }
    // Anything that is neither centred nor right-aligned, justified text included, shows as left.
    // Checking one button releases the other two through their exclusive group.
    const Qt::Alignment a = c.blockFormat().alignment();
    (a & Qt::AlignHCenter ? fSbCenterAlign : a & Qt::AlignRight ? fSbRightAlign : fSbLeftAlign)->setChecked(true);
    fUpdating = false;
    fFirst = false;
}

void TCustomRichEditor::SetNewSize()
{
    fPtScreen = QPoint(fReEdit->viewport()->width() - 6, fReEdit->viewport()->height());
    // A new width moves the right marker and rewraps the text, which can also change the line and
    // column of the caret.
    SelectionChange();
}

// ---------------------------------------------------------------- find and replace

void TCustomRichEditor::StartFind()
{
    // From the start of the text: a match at its very first character counts too.
    fSearchPosition = -1;
    if (!fFindDialog)
        fFindDialog = new TRichEditorFindDialog(this);
    fFindDialog->ShowAs(false);
}

void TCustomRichEditor::ShowSearchEnded() { UiServices().MessageDlg(kSearchEnded, mtInformation, mbOKOnly, 0); }

QTextCursor TCustomRichEditor::FindFromSearchPosition(const QString& text, bool wholeWord, bool matchCase) const
{
    QTextDocument::FindFlags flags;
    if (wholeWord)
        flags |= QTextDocument::FindWholeWords;
    if (matchCase)
        flags |= QTextDocument::FindCaseSensitively;
    // The search starts one character after the start of the last match, so overlapping matches
    // are found too: "aa" in "aaaa" matches at 0, then at 1. A start value of -1 searches from
    // position 0. An empty search text gives a null cursor, which callers take as not found.
    return text.isEmpty() ? QTextCursor() : fReEdit->document()->find(text, fSearchPosition + 1, flags);
}

bool TCustomRichEditor::FindNext(const QString& text, bool wholeWord, bool matchCase)
{
    const QTextCursor found = FindFromSearchPosition(text, wholeWord, matchCase);
    if (found.isNull()) {
        ShowSearchEnded();
        return false;
    }
    // The position advances only on success, so repeating a search that has ended reports the end
    // again. The match becomes the selection, which is what ReplaceText replaces next.
    fSearchPosition = found.selectionStart();
    fReEdit->setTextCursor(found);
    fReEdit->setFocus();
    return true;
}

void TCustomRichEditor::ReplaceText(const QString& find, const QString& replacement, bool all, bool wholeWord,
                                    bool matchCase)
{
    auto replaceSelected = [&] {
        QTextCursor c = fReEdit->textCursor();
        // Only a selection that equals the search text is replaced; other text the user has
        // selected stays.
        if (c.hasSelection() && c.selectedText().compare(find, Qt::CaseInsensitive) == 0) {
            c.insertText(replacement);
            fReEdit->setTextCursor(c);
            // The next search begins one further, directly behind the inserted text, so a
            // replacement that contains the search text is not searched again. If "a" at 4 becomes
            // "aa", the cursor stands at 6, this is 5, and the search goes on at 6.
            fSearchPosition = c.position() - 1;
        }
    };
    auto findNextQuiet = [&] {
        const QTextCursor found = FindFromSearchPosition(find, wholeWord, matchCase);
        if (found.isNull())
            return false;
        fSearchPosition = found.selectionStart();
        fReEdit->setTextCursor(found);
        return true;
    };
    // The current match is replaced first and the next one selected afterwards. With no match
    // selected, a single replace therefore only selects the first one, so the user sees it before
    // it is changed.
    replaceSelected();
    bool more = findNextQuiet();
    if (all) {
        while (more) {
            replaceSelected();
            more = findNextQuiet();
        }
    } else if (!more) {
        ShowSearchEnded();
    }
}

// ---------------------------------------------------------------- spelling

QColor TCustomRichEditor::MarkColor() { return ColorToQColor(0xBBBEFD); }

int TCustomRichEditor::NextWordBreak(int pos) const
{
    QTextCursor c(fReEdit->document());
    c.setPosition(pos);
    // At the end of the document the cursor cannot move and pos comes back unchanged; WordAt
    // relies on this to notice the last word.
    c.movePosition(QTextCursor::NextWord);
    return c.position();
}

int TCustomRichEditor::PrevWordBreak(int pos) const
{
    QTextCursor c(fReEdit->document());
    c.setPosition(pos);
    c.movePosition(QTextCursor::PreviousWord);
    return c.position();
}

bool TCustomRichEditor::IsWhite(int pos) const
{
    const QChar c = fReEdit->document()->characterAt(pos);
    return IsWhiteChar(c);
}

QString TCustomRichEditor::WordAt(int start, int& end) const
{
    // end is the start of the next word, while the returned text is cut at its last letter: for
    // "Haus  und" from 0, end is 6 and the result "Haus". Callers use end to move on and the text
    // length to mark.
    end = NextWordBreak(start);
    // characterCount includes the closing paragraph separator, which is not a valid end for a
    // word.
    const int len = fReEdit->document()->characterCount() - 1;
    if (end <= start)
        end = len;
    QTextCursor c(fReEdit->document());
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    return CutTrailingWhite(c.selectedText());
}

// Looks strictly to the left of the caret: in "eins zwei" a caret at 7 gives 5, but a caret at 5,
// directly before "zwei", gives 0.
int TCustomRichEditor::GetWortstart() const { return PrevWordBreak(fReEdit->textCursor().position()); }

void TCustomRichEditor::MarkRange(int start, bool wrong)
{
    if (FInWortPruefen)
        return;
    int end = 0;
    const QString word = WordAt(start, end);
    if (word.isEmpty())
        return;
    // Merging a format fires textChanged, so without this flag every mark would start a new check
    // through ReEditChange.
    FInWortPruefen = true;
    QTextCursor c(fReEdit->document());
    QTextCharFormat white;
    white.setBackground(Qt::white);
    if (wrong) {
        QTextCharFormat mark;
        mark.setBackground(MarkColor());
        // Only the letters are coloured, and the blanks up to the next word turn white, so that
        // text typed behind the word does not inherit the mark. For "Huas und" the mark covers 0
        // to 4 and white 4 to 5.
        c.setPosition(start);
        c.setPosition(start + int(word.length()), QTextCursor::KeepAnchor);
        c.mergeCharFormat(mark);
        c.setPosition(start + int(word.length()));
    } else {
        // A correct word is whitened together with its trailing blanks, which removes any earlier
        // mark.
        c.setPosition(start);
    }
    c.setPosition(end, QTextCursor::KeepAnchor);
    // Nothing remains to whiten when a wrong word ends exactly at the end of the text.
    if (c.hasSelection())
        c.mergeCharFormat(white);
    FInWortPruefen = false;
}

QString TCustomRichEditor::WortFalschgeschrieben(int start)
{
    int end = 0;
    const QString w = WordAt(start, end);
    MarkRange(start, true);
    return w;
}

QString TCustomRichEditor::WortRichtiggeschrieben(int start)
{
    int end = 0;
    const QString w = WordAt(start, end);
    MarkRange(start, false);
    return w;
}

void TCustomRichEditor::Spellcheck(const QString& word, int start)
{
    if (!FSpellchecker || word.isEmpty())
        return;
    if (FSpellchecker->CheckWord(word))
        WortRichtiggeschrieben(start);
    else
        WortFalschgeschrieben(start);
}

void TCustomRichEditor::PruefeText()
{
    if (!FSpellchecker)
        return;
    // While this is set, a text change makes ReEditChange only forget the pending word instead of
    // checking it.
    FInTextPruefen = true;
    const int len = fReEdit->document()->characterCount() - 1;
    for (int pos = 0; pos < len;) {
        int end = 0;
        const QString word = WordAt(pos, end);
        Spellcheck(word, pos);
        // Each step starts where the last word range ended. If a range did not advance, the jump
        // to len ends the loop.
        pos = end > pos ? end : len;
    }
    FInTextPruefen = false;
}

void TCustomRichEditor::ReEditChange()
{
    if (FInWortPruefen)
        return;
    // Without live checking no word may stay pending, or a later caret move could check a position
    // that no longer fits the text.
    if (!FLiveSpellchecking || !FSpellchecker || FInTextPruefen) {
        FWortstart = -1;
        return;
    }
    const int caret = fReEdit->textCursor().position();
    int end = 0;
    // White space before the caret means a word was just completed or split. Both neighbours are
    // checked: a blank typed into "Hausboot" gives "Haus boot" with the caret at 5, so "Haus" at 0
    // is checked first and then "boot" at 5.
    if (caret > 0 && IsWhite(caret - 1)) {
        int s = PrevWordBreak(caret);
        // Several blanks or an empty paragraph can make the previous break itself white space, so
        // one more step back leads to the word.
        if (IsWhite(s))
            s = PrevWordBreak(s);
        Spellcheck(WordAt(s, end), s);
        const int r = NextWordBreak(caret);
        const int l = PrevWordBreak(r);
        Spellcheck(WordAt(l, end), l);
        return;
    }
    const int start = PrevWordBreak(caret);
    // Inside a word nothing is checked yet, so a half-typed word is not marked; its start is only
    // noted. If the change falls in another word, the noted word is checked, and otherwise
    // SelectionChange does it when the caret leaves.
    if (FWortstart == -1) {
        FWortstart = start;
    } else if (FWortstart != start) {
        const int old = FWortstart;
        FWortstart = -1;
        Spellcheck(WordAt(old, end), old);
    }
}

QMenu* TCustomRichEditor::BuildSpellMenu()
{
    if (!FSpellchecker)
        return nullptr;
    // The word is found from the caret, not from the mouse position. A null result, for a correct
    // or empty word or without a spell checker, makes ContextPopup show the normal menu.
    const int start = GetWortstart();
    int end = 0;
    const QString word = WordAt(start, end);
    if (word.isEmpty() || FSpellchecker->CheckWord(word))
        return nullptr;
    if (!FPmSpell) {
        FPmSpell = new QMenu(this);
        FPmSpell->setObjectName(QStringLiteral("pmSpell"));
    }
    FPmSpell->clear();
    // Packs position and length into one number that span takes apart again: start 123 and length
    // 7 give 1230007, where / 10000 is 123 and % 10000 is 7. The length has to stay below 10000.
    const int tag = start * 10000 + int(word.length());
    auto tagged = [this](QAction* a, int t) {
        a->setData(t);
        return a;
    };
    QStringList suggestions;
    FSpellchecker->GetSuggestions(word, suggestions);
    auto span = [this](int t) {
        QTextCursor c(fReEdit->document());
        c.setPosition(t / 10000);
        c.setPosition(t / 10000 + t % 10000, QTextCursor::KeepAnchor);
        return c;
    };
    for (const QString& s : suggestions)
        tagged(FPmSpell->addAction(s, this, [this, span, tag, s] {
            QTextCursor c = span(tag);
            // Inserting replaces the selected word but inherits its mark. The start stays valid
            // whatever the suggestion's length, so the word is measured again from there and
            // whitened.
            c.insertText(s);
            WortRichtiggeschrieben(tag / 10000);
        }), tag);
    FPmSpell->addSeparator();
    tagged(FPmSpell->addAction(QStringLiteral("Alle ignorieren"), this, [this, span, tag] {
        // The whole text is checked again, because other places may hold the same word and have to
        // lose their marks too. Adding to the dictionary does the same.
        FSpellchecker->IgnoreWord(span(tag).selectedText());
        PruefeText();
    }), tag);
    FPmSpell->addSeparator();
    tagged(FPmSpell->addAction(QStringLiteral("Hinzufügen zum Wörterbuch"), this, [this, span, tag] {
        FSpellchecker->AddWord(span(tag).selectedText());
        PruefeText();
    }), tag);
    return FPmSpell;
}

void TCustomRichEditor::ContextPopup(const QPoint& pos)
{
    const QPoint global = fReEdit->viewport()->mapToGlobal(pos);
    if (QMenu* spell = BuildSpellMenu()) {
        spell->popup(global);
        return;
    }
    // Brings the check marks and enabled states up to date before the menu is laid out and shown.
    UpdateContextMenu();
    fPmRight->popup(global);
}
