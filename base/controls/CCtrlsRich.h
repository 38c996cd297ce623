#pragma once
// The self-contained rich-text editor of the forms: tool bar, ruler with indent markers and
// tab stops, the editor, a status bar, context and spelling menus, find and replace. Its text
// is RTF (one 8-bit character per RTF byte); misspelt words get a light red background that
// never reaches the stored text.

#include "base/controls/CCtrlsStyle.h"

#include <QtCore/QPointer>
#include <QtWidgets/QFrame>
#include <QtWidgets/QTextEdit>

#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QMenu;
class QToolButton;
class TRichEditorRuler;
class TRichEditorFindDialog;

// A panel (the base of the editor).
class TCPanel : public QFrame {
    Q_OBJECT
public:
    explicit TCPanel(QWidget* parent = nullptr) : QFrame(parent) { }
};

// The inner editor; pastes "Rich Text Format" clipboard data as RTF.
class TCRichEdit : public QTextEdit {
    Q_OBJECT
public:
    // The formatting rectangle: 6 pixels free on the left and right.
    explicit TCRichEdit(QWidget* parent = nullptr) : QTextEdit(parent) { setViewportMargins(6, 0, 6, 0); }

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};

// The clipboard format of RTF.
extern const QString RtfMimeType;

class TCustomRichEditor : public TCPanel {
    Q_OBJECT
public:
    explicit TCustomRichEditor(QWidget* parent = nullptr);
    ~TCustomRichEditor() override;

    // After reading from a form: font boxes and the default text attribute.
    void Loaded();
    QByteArray GetText();
    void SetText(const QByteArray& rtf);
    void Clear();
    // Pastes RTF at the caret through the clipboard (the user's clipboard content is replaced).
    void InsertTextAtCursorPos(const QByteArray& rtf);
    void InsertPlainTextAtCursorPos(const QString& text);

    bool ToolBar() const;
    void SetToolBar(bool v);
    bool Ruler() const;
    void SetRuler(bool v);
    bool StatusBar() const;
    void SetStatusBar(bool v);
    TCRichEdit* ReEdit() const { return fReEdit; }
    std::shared_ptr<ISpellchecker> Spellchecker() const { return FSpellchecker; }
    void SetSpellchecker(std::shared_ptr<ISpellchecker> v) { FSpellchecker = std::move(v); }
    bool LiveSpellchecking() const { return FLiveSpellchecking; }
    void SetLiveSpellchecking(bool v) { FLiveSpellchecking = v; }

    // Spelling.
    void PruefeText();
    void Spellcheck(const QString& word, int start);
    QString WortFalschgeschrieben(int start);
    QString WortRichtiggeschrieben(int start);
    int GetWortstart() const;
    // The spelling menu for the word at the caret, or nil when the word is correct.
    QMenu* BuildSpellMenu();
    static QColor MarkColor();

    // Ruler: positions are pixels, indents and tab stops points of the caret's paragraph.
    static int PointsToRuler(int points);
    static int RulerToPoints(int pos);
    int FirstIndent() const;
    int LeftIndent() const;
    int RightIndent() const;
    QList<int> TabStops() const;
    void SetTabStop(int index, int value);
    void RulerDoubleClick(int x);
    void DropFirstIndent(int left);
    void DropLeftIndent(int left);
    void DropRightIndent(int left);
    void DropTabStop(int index, int left);
    QWidget* FirstIndMarker() const { return fFirstInd; }
    QWidget* LeftIndMarker() const { return fLeftInd; }
    QWidget* RightIndMarker() const { return fRightInd; }
    const std::vector<QWidget*>& TabStopImages() const { return fTabstopInds; }
    QString RulerCaption() const;
    int EditingWidth() const { return fPtScreen.x(); }

    // Tool bar and status bar.
    void SelectionChange();
    QString StatusPanelText(int panel) const;
    QToolButton* Button(const QString& name) const;
    QComboBox* FontNameBox() const { return fCxFontName; }
    QComboBox* FontSizeBox() const { return fCxFontSize; }
    void FontSizeChanged();
    QMenu* ContextMenu() const { return fPmRight; }
    void UpdateContextMenu();

    // Find and replace from the last find position on; messages when nothing is left.
    bool FindNext(const QString& text, bool wholeWord, bool matchCase);
    void ReplaceText(const QString& find, const QString& replacement, bool all, bool wholeWord, bool matchCase);
    void StartFind();
    int SearchPosition() const { return fSearchPosition; }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual bool ExecuteColorDialog(QColor& color);
    virtual bool ExecuteFontDialog(QFont& font);
    void SetNewSize();
    void MergeCurrent(const QTextCharFormat& f);
    QTextCharFormat CurrentFormat() const;
    void SetParagraphIndents(int first, int left, int right);
    void RefreshTabImages();
    void ReEditChange();
    void ContextPopup(const QPoint& pos);
    void MarkRange(int start, bool wrong);
    int NextWordBreak(int pos) const;
    int PrevWordBreak(int pos) const;
    bool IsWhite(int pos) const;
    QString WordAt(int start, int& end) const;
    void ShowSearchEnded();
    QTextCursor FindFromSearchPosition(const QString& text, bool wholeWord, bool matchCase) const;
    void OpenFile();
    void DragLine(QWidget* marker, bool show);

    std::shared_ptr<ISpellchecker> FSpellchecker;
    bool FInWortPruefen = false;
    bool FInTextPruefen = false;
    bool fFirst = true;
    bool fUpdating = false;
    QWidget* fPnSpeedBar = nullptr;
    TRichEditorRuler* fPnRuler = nullptr;
    TCRichEdit* fReEdit = nullptr;
    QWidget* fStStatusBar = nullptr;
    QLabel* fStatusPanel1 = nullptr;
    QLabel* fStatusPanel2 = nullptr;
    QToolButton *fSbOpen = nullptr, *fSbUndo = nullptr, *fSbCut = nullptr, *fSbCopy = nullptr, *fSbPaste = nullptr;
    QToolButton *fSbBold = nullptr, *fSbItalic = nullptr, *fSbUnderline = nullptr, *fSbColor = nullptr;
    QToolButton *fSbLeftAlign = nullptr, *fSbCenterAlign = nullptr, *fSbRightAlign = nullptr, *fSbBullets = nullptr;
    QComboBox* fCxFontName = nullptr;
    QComboBox* fCxFontSize = nullptr;
    QMenu* fPmRight = nullptr;
    QPointer<QMenu> FPmSpell;
    QAction *fMiUndo = nullptr, *fMiCut = nullptr, *fMiCopy = nullptr, *fMiPaste = nullptr;
    QAction *fMiSpeedBar = nullptr, *fMiRuler = nullptr, *fMiStatusBar = nullptr;
    TRichEditorFindDialog* fFindDialog = nullptr;
    QWidget *fLeftInd = nullptr, *fRightInd = nullptr, *fFirstInd = nullptr;
    std::vector<QWidget*> fTabstopInds;
    QPoint fPtScreen;
    bool FDragging = false;
    int FDragOfs = 0;
    QPointer<QWidget> fDragLine;
    int fSearchPosition = -1;
    int FWortstart = -1;
    bool FLiveSpellchecking = true;
};

class TCRichEditor : public TCustomRichEditor {
    Q_OBJECT
public:
    explicit TCRichEditor(QWidget* parent = nullptr) : TCustomRichEditor(parent) { }
};
