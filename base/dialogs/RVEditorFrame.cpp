/*
 * Builds a complete RTF editor around a TCRichEditor: menu, tool bars, font, size, zoom and unit
 * boxes, and a status line. The constructor creates the widgets, Init adds the commands once,
 * AfterInit empties the document and fills the font list, and BeforeShow places the caret. User
 * choices flow from actions and boxes through MergeFormat or ApplyAlignment into the text; caret
 * and format signals flow back through CurrentFormatChanged and UpdateStatus. The flag fUpdating
 * separates the two directions, so that a box set by the program is not taken for a choice of the
 * user.
 */
#include "base/dialogs/RVEditorFrame.h"

#include "base/controls/CCtrls.h"
#include "base/controls/RtfIO.h"
#include "base/forms/FBase.h"
#include "base/forms/UiServices.h"

#include <QtCore/QFile>
#include <QtGui/QFontDatabase>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocumentFragment>
#include <QtGui/QTextTable>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QVBoxLayout>

namespace {

// The last two entries are no percentages and are recognised by their distance from the end of the
// list, in ZoomBoxChosen as well as in SetZoom. They have to stay last and in this order; a new
// percentage belongs before them.
const QStringList kRVZoomEntries{QStringLiteral("25"),  QStringLiteral("50"),  QStringLiteral("75"),
                                 QStringLiteral("100"), QStringLiteral("150"), QStringLiteral("200"),
                                 QStringLiteral("500"), QStringLiteral("Seitenbreite"), QStringLiteral("Ganze Seite")};
// The chosen unit is kept as this very text in fUnits, so the "cm" set elsewhere must match an
// entry exactly.
const QStringList kRVUnits{QStringLiteral("Zoll"),  QStringLiteral("cm"),    QStringLiteral("mm"),
                           QStringLiteral("Pica"), QStringLiteral("Pixel"), QStringLiteral("Punkt")};

QComboBox* RVBox(QWidget* parent, const QString& name, bool editable, int width)
{
    auto* b = new QComboBox(parent);
    b->setObjectName(name);
    b->setEditable(editable);
    // Typed text is not added to the list, which keeps the entries to those the program filled in.
    b->setInsertPolicy(QComboBox::NoInsert);
    b->setMinimumWidth(width);
    return b;
}

} // namespace

TfrRVEditor::TfrRVEditor(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("frRVEditor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    fMainMenu = new QMenuBar(this);
    fMainMenu->setObjectName(QStringLiteral("MainMenu"));
    fMainMenu->setNativeMenuBar(false);
    layout->addWidget(fMainMenu);
    auto* bars = new QWidget(this);
    bars->setObjectName(QStringLiteral("pnTop"));
    auto* barLayout = new QHBoxLayout(bars);
    barLayout->setContentsMargins(0, 0, 0, 0);
    // These object names are the keys ToolBar searches by; BuildCommands and the boxes below use
    // its result without a null check, so renaming one means changing both places.
    for (const char* name : {"Main", "Formatting", "Table", "Font"}) {
        auto* bar = new QToolBar(QString::fromLatin1(name), bars);
        bar->setObjectName(QString::fromLatin1(name));
        barLayout->addWidget(bar);
        fToolBars << bar;
    }
    barLayout->addStretch();
    layout->addWidget(bars);

    fEditor = new TCRichEditor(this);
    fEditor->SetToolBar(false);
    fEditor->SetRuler(false);
    fEditor->SetStatusBar(false);
    // No checker until Init installs the shared one.
    fEditor->SetSpellchecker(nullptr);
    SRichViewEdit1()->setObjectName(QStringLiteral("SRichViewEdit1"));
    layout->addWidget(fEditor, 1);

    auto* status = new QWidget(this);
    status->setObjectName(QStringLiteral("StatusBar"));
    auto* statusLayout = new QHBoxLayout(status);
    statusLayout->setContentsMargins(4, 1, 4, 1);
    for (QLabel*& l : fStatus) {
        l = new QLabel(status);
        statusLayout->addWidget(l);
    }
    statusLayout->addStretch();
    layout->addWidget(status);

    fCbFont = RVBox(this, QStringLiteral("cbFont"), true, 150);
    fCbSize = RVBox(this, QStringLiteral("cbFontSize"), true, 50);
    fCbZoom = RVBox(this, QStringLiteral("cbZoom"), false, 90);
    fCbUnits = RVBox(this, QStringLiteral("cbUnits"), false, 60);
    // Filled before the signals are connected: adding the first item makes it current, and with
    // the connections in place that would overwrite the unit and zoom with the first entry.
    fCbZoom->addItems(kRVZoomEntries);
    fCbUnits->addItems(kRVUnits);
    fUnits = QStringLiteral("cm");
    for (QComboBox* b : {fCbFont, fCbSize, fCbZoom, fCbUnits})
        ToolBar(QStringLiteral("Font"))->addWidget(b);
    // The editable boxes report twice over, by a pick from the list and by the end of typing, and
    // both lead to the same handler.
    connect(fCbFont, &QComboBox::activated, this, [this] { FontBoxChosen(); });
    connect(fCbFont->lineEdit(), &QLineEdit::editingFinished, this, [this] { FontBoxChosen(); });
    connect(fCbSize, &QComboBox::activated, this, [this] { SizeBoxChosen(); });
    connect(fCbSize->lineEdit(), &QLineEdit::editingFinished, this, [this] { SizeBoxChosen(); });
    connect(fCbZoom, &QComboBox::currentIndexChanged, this, [this] { ZoomBoxChosen(); });
    connect(fCbUnits, &QComboBox::currentIndexChanged, this, [this] { UnitsBoxChosen(); });

    QTextEdit* ed = SRichViewEdit1();
    connect(ed, &QTextEdit::currentCharFormatChanged, this, [this] { CurrentFormatChanged(); });
    connect(ed, &QTextEdit::cursorPositionChanged, this, [this] { UpdateStatus(); });
    // Held as a replaceable function, so the colour question can be answered without this dialog.
    // The colour passed in is the start value and is changed only when the result is true.
    ExecuteColorDialog = [this](QColor& c) {
        const QColor chosen = QColorDialog::getColor(c, this);
        if (!chosen.isValid())
            return false;
        c = chosen;
        return true;
    };
}

TfrRVEditor::~TfrRVEditor() = default;

QTextEdit* TfrRVEditor::SRichViewEdit1() const { return fEditor->ReEdit(); }

QToolBar* TfrRVEditor::ToolBar(const QString& name) const
{
    for (QToolBar* b : fToolBars)
        if (b->objectName() == name)
            return b;
    return nullptr;
}

// Finds an action by its object name; AddAction makes the frame their parent. Before Init there
// are none, so the result is null.
QAction* TfrRVEditor::Action(const QString& name) const { return findChild<QAction*>(name); }

QString TfrRVEditor::StatusPanelText(int panel) const
{
    // Any panel outside 0 to 2 gives an empty text.
    return panel >= 0 && panel < 3 ? fStatus[panel]->text() : QString();
}

// Creates one command and hangs it into whichever of tool bar and menu is given; either may be
// null. The frame owns the action.
QAction* TfrRVEditor::AddAction(QToolBar* bar, QMenu* menu, const QString& name, const QString& text,
                                std::function<void()> run, const QKeySequence& key, bool checkable)
{
    auto* a = new QAction(text, this);
    a->setObjectName(name);
    a->setCheckable(checkable);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // The shortcut works only while the focus is in this frame or a child of it, so two
        // editors in one window do not compete for a key. That context needs the action added to
        // the frame itself, not just to a menu.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(a);
    }
    // An empty function leaves the action unconnected, for callers that need the checked state and
    // connect it themselves.
    if (run)
        connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
    if (bar)
        bar->addAction(a);
    if (menu)
        menu->addAction(a);
    return a;
}

void TfrRVEditor::Init(bool WithInsertPicture)
{
    // A second call would add every menu and button again.
    if (fInitialized)
        return;
    fInitialized = true;
    BuildCommands(WithInsertPicture);
    fEditor->SetSpellchecker(TSpellchecker::GetIt());
    // The box still shows its first entry, "Zoll", while fUnits is already "cm"; this brings the
    // two together.
    fCbUnits->setCurrentText(fUnits);
}

// Expects the four tool bars and the menu bar from the constructor and must run only once, which
// Init ensures. The names given to the actions are also used by CurrentFormatChanged and
// TableCommand.
void TfrRVEditor::BuildCommands(bool)
{
    QTextEdit* ed = SRichViewEdit1();
    QToolBar* main = ToolBar(QStringLiteral("Main"));
    QToolBar* fmt = ToolBar(QStringLiteral("Formatting"));
    QToolBar* table = ToolBar(QStringLiteral("Table"));
    QMenu* file = fMainMenu->addMenu(QStringLiteral("&Datei"));
    QMenu* edit = fMainMenu->addMenu(QStringLiteral("&Bearbeiten"));
    QMenu* font = fMainMenu->addMenu(QStringLiteral("&Schrift"));
    QMenu* para = fMainMenu->addMenu(QStringLiteral("&Absatz"));
    QMenu* format = fMainMenu->addMenu(QStringLiteral("F&ormat"));
    QMenu* insert = fMainMenu->addMenu(QStringLiteral("&Einfügen"));
    QMenu* tab = fMainMenu->addMenu(QStringLiteral("&Tabelle"));

    AddAction(main, file, QStringLiteral("acFileOpen"), QStringLiteral("Öffnen..."), [this] { Open(); }, QKeySequence::Open);
    AddAction(main, file, QStringLiteral("acFileSaveAs"), QStringLiteral("Speichern unter..."), [this] { SaveAs(); },
              QKeySequence::Save);
    file->addSeparator();
    // The window is looked up when the command runs, so the frame can be placed in another one
    // after construction. A TFormBase is closed through its own Close, any other window through
    // Qt.
    AddAction(nullptr, file, QStringLiteral("acExit"), QStringLiteral("Beenden"), [this] {
        if (auto* form = qobject_cast<TFormBase*>(window()))
            form->Close();
        else
            window()->close();
    });
    AddAction(main, edit, QStringLiteral("acFind"), QStringLiteral("Suchen..."), [this] { fEditor->StartFind(); },
              QKeySequence::Find);
    AddAction(main, edit, QStringLiteral("acCut"), QStringLiteral("Ausschneiden"), [ed] { ed->cut(); });
    AddAction(main, edit, QStringLiteral("acCopy"), QStringLiteral("Kopieren"), [ed] { ed->copy(); });
    AddAction(main, edit, QStringLiteral("acPaste"), QStringLiteral("Einfügen"), [ed] { ed->paste(); });
    AddAction(main, edit, QStringLiteral("acUndo"), QStringLiteral("Rückgängig"), [ed] { ed->undo(); });
    AddAction(main, edit, QStringLiteral("acRedo"), QStringLiteral("Wiederherstellen"), [ed] { ed->redo(); });
    AddAction(main, insert, QStringLiteral("acInsertTable"), QStringLiteral("Tabelle einfügen"), [ed] {
        QTextTableFormat tf;
        tf.setBorder(1);
        tf.setCellPadding(2);
        QTextTable* t = ed->textCursor().insertTable(2, 2, tf);
        // Puts the caret into the first cell of the new 2 by 2 table, ready for typing.
        ed->setTextCursor(t->cellAt(0, 0).firstCursorPosition());
    });
    AddAction(nullptr, insert, QStringLiteral("acInsertPageBreak"), QStringLiteral("Seitenwechsel"),
              [this] { SeitenwechselEinfuegen(); });
    AddAction(main, format, QStringLiteral("acShowSpecialCharacters"), QStringLiteral("Sonderzeichen anzeigen"), [ed] {
        QTextOption o = ed->document()->defaultTextOption();
        // The exclusive or flips both flags: the first use turns the marks on, the second off, in
        // step with the checkable action. The option is a copy and takes effect only when set back
        // on the document.
        o.setFlags(o.flags() ^ (QTextOption::ShowTabsAndSpaces | QTextOption::ShowLineAndParagraphSeparators));
        ed->document()->setDefaultTextOption(o);
    }, {}, true);

    // For on/off attributes of characters. The format starts empty and receives one property, so
    // merging it leaves font, size and the other attributes of the text alone. The handler follows
    // triggered, which setChecked does not emit; CurrentFormatChanged can thus update the buttons
    // without formatting the text.
    auto charToggle = [this, font](const QString& name, const QString& text, const QKeySequence& key,
                                   std::function<void(QTextCharFormat&, bool)> set) {
        QAction* a = AddAction(ToolBar(QStringLiteral("Formatting")), font, name, text, {}, key, true);
        connect(a, &QAction::triggered, this, [this, set](bool on) {
            QTextCharFormat f;
            set(f, on);
            MergeFormat(f);
        });
    };
    charToggle(QStringLiteral("acFontBold"), QStringLiteral("Fett"), QKeySequence::Bold,
               [](QTextCharFormat& f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    charToggle(QStringLiteral("acFontItalic"), QStringLiteral("Kursiv"), QKeySequence::Italic,
               [](QTextCharFormat& f, bool on) { f.setFontItalic(on); });
    charToggle(QStringLiteral("acFontUnderline"), QStringLiteral("Unterstrichen"), QKeySequence::Underline,
               [](QTextCharFormat& f, bool on) { f.setFontUnderline(on); });
    charToggle(QStringLiteral("acFontStrikeout"), QStringLiteral("Durchgestrichen"), {},
               [](QTextCharFormat& f, bool on) { f.setFontStrikeOut(on); });
    auto grow = [this](int delta) {
        const qreal size = SRichViewEdit1()->currentCharFormat().fontPointSize();
        QTextCharFormat f;
        // Text without an explicit size reports 0, and then the editor's own font size counts: 0
        // with a font of 10 points grows to 11. Shrinking stops at 1. One size is read and applied
        // to the whole selection, so mixed sizes become equal.
        f.setFontPointSize(std::max<qreal>(1, (size > 0 ? size : SRichViewEdit1()->font().pointSizeF()) + delta));
        MergeFormat(f);
    };
    AddAction(fmt, font, QStringLiteral("acFontSizeGrow"), QStringLiteral("Schrift vergrößern"), [grow] { grow(1); });
    AddAction(fmt, font, QStringLiteral("acFontSizeShrink"), QStringLiteral("Schrift verkleinern"), [grow] { grow(-1); });
    AddAction(fmt, font, QStringLiteral("acFontColor"), QStringLiteral("Schriftfarbe..."), [this] {
        QColor c = SRichViewEdit1()->currentCharFormat().foreground().color();
        // When the dialog returns false, the text keeps its colour.
        if (ExecuteColorDialog && ExecuteColorDialog(c)) {
            QTextCharFormat f;
            f.setForeground(c);
            MergeFormat(f);
        }
    });
    AddAction(fmt, para, QStringLiteral("acAlignLeft"), QStringLiteral("Linksbündig"),
              [this] { ApplyAlignment(Qt::AlignLeft); });
    AddAction(fmt, para, QStringLiteral("acAlignCenter"), QStringLiteral("Zentriert"),
              [this] { ApplyAlignment(Qt::AlignHCenter); });
    AddAction(fmt, para, QStringLiteral("acAlignRight"), QStringLiteral("Rechtsbündig"),
              [this] { ApplyAlignment(Qt::AlignRight); });
    AddAction(fmt, para, QStringLiteral("acAlignJustify"), QStringLiteral("Blocksatz"),
              [this] { ApplyAlignment(Qt::AlignJustify); });

    // Each name here needs its branch in TableCommand; a name without one does nothing when
    // chosen.
    const std::pair<const char*, const char*> tableCommands[] = {
        {"acTableInsertColLeft", "Spalte links einfügen"},  {"acTableInsertColRight", "Spalte rechts einfügen"},
        {"acTableInsertRowAbove", "Zeile oberhalb einfügen"}, {"acTableInsertRowBelow", "Zeile unterhalb einfügen"},
        {"acTableDeleteRows", "Zeilen löschen"},             {"acTableDeleteCols", "Spalten löschen"},
        {"acTableDeleteTable", "Tabelle löschen"},           {"acTableMergeCells", "Zellen verbinden"},
        {"acTableSplitCells", "Zellen teilen"},
    };
    for (const auto& [name, text] : tableCommands) {
        const QString n = QString::fromLatin1(name);
        // The labels contain umlauts and are decoded as UTF-8, whereas the names are plain ASCII.
        // The name is captured by value because the loop variable is gone when the command runs.
        AddAction(table, tab, n, QString::fromUtf8(text), [this, n] { TableCommand(n); });
    }
}

// Works on the cell that holds the caret; outside a table nothing happens.
void TfrRVEditor::TableCommand(const QString& what)
{
    QTextCursor c = SRichViewEdit1()->textCursor();
    QTextTable* t = c.currentTable();
    if (!t)
        return;
    const QTextTableCell cell = t->cellAt(c);
    const int row = cell.row(), col = cell.column();
    if (what == QStringLiteral("acTableInsertColLeft"))
        t->insertColumns(col, 1);
    else if (what == QStringLiteral("acTableInsertColRight"))
        t->insertColumns(col + cell.columnSpan(), 1);
    else if (what == QStringLiteral("acTableInsertRowAbove"))
        t->insertRows(row, 1);
    else if (what == QStringLiteral("acTableInsertRowBelow"))
        t->insertRows(row + cell.rowSpan(), 1);
    else if (what == QStringLiteral("acTableDeleteRows"))
        t->removeRows(row, cell.rowSpan());
    else if (what == QStringLiteral("acTableDeleteCols"))
        t->removeColumns(col, cell.columnSpan());
    else if (what == QStringLiteral("acTableDeleteTable"))
        t->removeRows(0, t->rows());
    else if (what == QStringLiteral("acTableMergeCells"))
        t->mergeCells(c);
    else if (what == QStringLiteral("acTableSplitCells"))
        t->splitCell(row, col, 1, 1);
}

// Without a selection the word at the caret is formatted. It is selected in a copy of the cursor,
// so the user sees no selection appear.
void TfrRVEditor::MergeFormat(const QTextCharFormat& f)
{
    QTextCursor c = SRichViewEdit1()->textCursor();
    if (!c.hasSelection())
        c.select(QTextCursor::WordUnderCursor);
    c.mergeCharFormat(f);
    // Also sets the format for text typed next, which matters where there is no word under the
    // caret.
    SRichViewEdit1()->mergeCurrentCharFormat(f);
}

// Only the alignment is set in the format, so merging keeps margins and other paragraph
// properties. It applies to each paragraph the selection touches, or to the one with the caret.
void TfrRVEditor::ApplyAlignment(Qt::Alignment a)
{
    QTextBlockFormat f;
    f.setAlignment(a);
    SRichViewEdit1()->textCursor().mergeBlockFormat(f);
}

// Discards the current text, so it belongs before SetRTF.
void TfrRVEditor::AfterInit()
{
    fEditor->Clear();
    // The default text attribute of the program becomes the style of the whole document.
    fEditor->Loaded();
    // Refilling the list does not reach FontBoxChosen, which listens to activated and
    // editingFinished, signals that changes made by the program do not emit.
    fCbFont->clear();
    QStringList families = QFontDatabase::families();
    families.sort(Qt::CaseInsensitive);
    fCbFont->addItems(families);
    CurrentFormatChanged();
}

void TfrRVEditor::BeforeShow()
{
    QTextCursor c = SRichViewEdit1()->textCursor();
    c.movePosition(QTextCursor::End);
    SRichViewEdit1()->setTextCursor(c);
    // Called directly because a caret already at the end, as in an empty document, does not move
    // and emits no signal.
    CurrentFormatChanged();
    UpdateStatus();
}

QByteArray TfrRVEditor::GetRTF()
{
    // Storing the document must not move the user's caret or selection.
    const QTextCursor keep = SRichViewEdit1()->textCursor();
    const QByteArray rtf = fEditor->GetText();
    SRichViewEdit1()->setTextCursor(keep);
    return rtf;
}

// Replaces the whole document and puts unit and margins back to their defaults. The zoom is kept:
// passing the current values to SetZoom only brings the box back in line.
void TfrRVEditor::SetRTF(const QByteArray& rtf)
{
    fEditor->Clear();
    fEditor->SetText(rtf);
    fUnits = QStringLiteral("cm");
    fCbUnits->setCurrentText(fUnits);
    fPageMargins = {0.2, 0.2, 0.2, 0.2};
    SetZoom(fZoomMode, fZoomPercent);
}

bool TfrRVEditor::LiveSpellchecking() const { return fEditor->LiveSpellchecking(); }
void TfrRVEditor::SetLiveSpellchecking(bool value) { fEditor->SetLiveSpellchecking(value); }
bool TfrRVEditor::Leer() const { return SRichViewEdit1()->document()->isEmpty(); }
void TfrRVEditor::Rechtschreibpruefung() { fEditor->PruefeText(); }

void TfrRVEditor::SeitenwechselEinfuegen()
{
    QTextCursor c = SRichViewEdit1()->textCursor();
    // Starts from the format of the current paragraph, so its alignment and indents carry over to
    // the new one. Text behind the caret moves along to the new page.
    QTextBlockFormat f = c.blockFormat();
    f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    c.insertBlock(f);
    // Only the new paragraph starts a page; the one after it flows on.
    SRichViewEdit1()->setTextCursor(c);
}

// The text takes the character format at the caret and replaces a selection.
void TfrRVEditor::TextEinfuegen(const QString& nText) { SRichViewEdit1()->textCursor().insertText(nText); }

// Reads the text into a temporary document and copies its content to the caret, so the rest of the
// editor's document stays. Empty input is ignored and leaves a selection untouched.
void TfrRVEditor::RTFEinfuegen(const QByteArray& rtf)
{
    if (rtf.isEmpty())
        return;
    QTextDocument inserted;
    ReadRtf(rtf, inserted);
    QTextCursor all(&inserted);
    all.select(QTextCursor::Document);
    // The paragraph end a read document closes with is no part of the inserted text.
    if (all.selectedText().endsWith(QChar::ParagraphSeparator))
        all.setPosition(all.selectionEnd() - 1, QTextCursor::KeepAnchor);
    QTextCursor c = SRichViewEdit1()->textCursor();
    // The edit block makes the insertion one step for undo.
    c.beginEditBlock();
    c.insertFragment(all.selection());
    c.endEditBlock();
    SRichViewEdit1()->setTextCursor(c);
}

void TfrRVEditor::CurrentFormatChanged()
{
    // Keeps handlers triggered by the changes below from writing the displayed format back into
    // the text.
    fUpdating = true;
    const QTextCharFormat f = SRichViewEdit1()->currentCharFormat();
    const QStringList fam = f.fontFamilies().toStringList();
    // Text without a family of its own shows the editor's font.
    const QString family = fam.isEmpty() ? SRichViewEdit1()->font().family() : fam.first();
    fCbFont->setCurrentIndex(fCbFont->findText(family, Qt::MatchFixedString));
    // Set after the index, because a family not installed here gives index -1 and would otherwise
    // leave the box blank.
    fCbFont->setEditText(family);
    fCbSize->clear();
    for (int s : QFontDatabase::pointSizes(family))
        fCbSize->addItem(QString::number(s));
    const qreal size = f.fontPointSize() > 0 ? f.fontPointSize() : SRichViewEdit1()->font().pointSizeF();
    // Must follow the filling of the list, since the first added item puts its own text into the
    // edit field. The value is rounded to whole points.
    fCbSize->setEditText(QString::number(qRound(size)));
    const std::pair<const char*, bool> states[] = {
        {"acFontBold", f.fontWeight() >= QFont::Bold}, {"acFontItalic", f.fontItalic()},
        {"acFontUnderline", f.fontUnderline()},        {"acFontStrikeout", f.fontStrikeOut()}};
    for (const auto& [name, on] : states)
        if (QAction* a = Action(QString::fromLatin1(name)))
            a->setChecked(on);
    fUpdating = false;
}

// Blocks and positions count from 0 and are shown from 1, so the start of the text reads "Zeile:
// 1" and "Spalte: 1". A line here is a paragraph: wrapping does not raise the number. Panel 0 is
// not written here.
void TfrRVEditor::UpdateStatus()
{
    const QTextCursor c = SRichViewEdit1()->textCursor();
    fStatus[1]->setText(QStringLiteral("Zeile: %1").arg(c.blockNumber() + 1));
    fStatus[2]->setText(QStringLiteral("Spalte: %1").arg(c.positionInBlock() + 1));
}

void TfrRVEditor::FontBoxChosen()
{
    if (fUpdating)
        return;
    const QString typed = fCbFont->currentText();
    // The comparison ignores case, so a typed "arial" finds "Arial", and the spelling of the list
    // goes into the text. An unknown name leaves the format alone and only beeps while the frame
    // is visible.
    const int idx = fCbFont->findText(typed, Qt::MatchFixedString);
    if (idx < 0) {
        if (isVisible())
            CCtrlsBeep();
    } else {
        fCbFont->setCurrentIndex(idx);
        QTextCharFormat f;
        f.setFontFamilies({fCbFont->itemText(idx)});
        MergeFormat(f);
    }
    SRichViewEdit1()->setFocus();
}

// Takes whole numbers above 0: " 12 " gives 12, while "0", "10.5" and an empty box are refused and
// change nothing.
void TfrRVEditor::SizeBoxChosen()
{
    if (fUpdating)
        return;
    bool ok = false;
    const int size = fCbSize->currentText().trimmed().toInt(&ok);
    if (!ok || size <= 0) {
        if (isVisible())
            CCtrlsBeep();
    } else {
        QTextCharFormat f;
        f.setFontPointSize(size);
        MergeFormat(f);
    }
    SRichViewEdit1()->setFocus();
}

void TfrRVEditor::ZoomBoxChosen()
{
    if (fUpdating)
        return;
    const int idx = fCbZoom->currentIndex();
    // With nine entries, index 8 is the full page, index 7 the page width, and index 4 gives 150
    // percent. The two page modes leave fZoomPercent as it was.
    if (idx == fCbZoom->count() - 1)
        fZoomMode = zmFullPage;
    else if (idx == fCbZoom->count() - 2)
        fZoomMode = zmPageWidth;
    else {
        fZoomMode = zmPercent;
        // Index -1, no selection, gives 0 percent.
        fZoomPercent = idx < 0 ? 0 : fCbZoom->itemText(idx).toInt();
    }
}

// The percentage counts only in mode zmPercent; in the other modes the former one is kept.
void TfrRVEditor::SetZoom(TZoomMode mode, int percent)
{
    fZoomMode = mode;
    if (mode == zmPercent)
        fZoomPercent = percent;
    fUpdating = true;
    if (mode == zmFullPage)
        fCbZoom->setCurrentIndex(fCbZoom->count() - 1);
    else if (mode == zmPageWidth)
        fCbZoom->setCurrentIndex(fCbZoom->count() - 2);
    else
        fCbZoom->setCurrentIndex(fCbZoom->findText(QString::number(percent)));
    fUpdating = false;
}

void TfrRVEditor::UnitsBoxChosen() { fUnits = fCbUnits->currentText(); }

// The current document is replaced only after the file could be opened; a dialog that returns
// false or an unreadable file leaves it as it is.
void TfrRVEditor::Open()
{
    TFileDialogRequest r;
    r.title = QStringLiteral("Öffnen");
    r.filter = QStringLiteral("RTF-Dateien (*.rtf)|*.rtf");
    if (!UiServices().FileDialog(r))
        return;
    QFile f(r.fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        UiServices().MessageDlg(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(r.fileName), mtError,
                                mbOKOnly, 0);
        return;
    }
    SetRTF(f.readAll());
}

void TfrRVEditor::SaveAs()
{
    TFileDialogRequest r;
    r.save = true;
    r.title = QStringLiteral("Speichern unter");
    r.filter = QStringLiteral("RTF-Dateien (*.rtf)|*.rtf");
    r.fileName = QStringLiteral("Untitled.rtf");
    if (!UiServices().FileDialog(r))
        return;
    const QByteArray rtf = GetRTF();
    // Written beside and renamed over, so a failed save never leaves half a document.
    QFile tmp(r.fileName + QStringLiteral(".tmp"));
    // Opening, writing the full length and flushing must all succeed. The condition below tests
    // this first, so a full disk is noticed before the existing file is touched.
    const bool ok = tmp.open(QIODevice::WriteOnly) && tmp.write(rtf) == rtf.size() && tmp.flush();
    tmp.close();
    if (!ok || (QFile::exists(r.fileName) && !QFile::remove(r.fileName)) || !tmp.rename(r.fileName)) {
        tmp.remove();
        UiServices().MessageDlg(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(r.fileName),
                                mtError, mbOKOnly, 0);
    }
}
