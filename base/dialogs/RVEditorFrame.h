#pragma once
// The word-processor frame a form embeds for full document editing: a main menu and tool bars
// of editing commands, font, size, zoom and unit boxes, the editor with live spelling, a status
// bar with line and column, and RTF in and out. Only formatting that the system's RTF stores
// is offered, so that nothing typed is lost on saving.

#include <QtCore/QPointer>
#include <QtGui/QKeySequence>
#include <QtWidgets/QFrame>

#include <functional>
#include <memory>

class ISpellchecker;
class QAction;
class QComboBox;
class QLabel;
class QMenuBar;
class QTextCharFormat;
class QTextEdit;
class QMenu;
class QToolBar;
class TCRichEditor;

class TfrRVEditor : public QFrame {
    Q_OBJECT
public:
    enum TZoomMode { zmPercent, zmPageWidth, zmFullPage };

    explicit TfrRVEditor(QWidget* parent = nullptr);
    ~TfrRVEditor() override;

    // The calling order of a host: Init, AfterInit, RTF (or text), BeforeShow, read RTF.
    void Init(bool WithInsertPicture);
    void AfterInit();
    void BeforeShow();

    QByteArray GetRTF();
    void SetRTF(const QByteArray& rtf);
    bool LiveSpellchecking() const;
    void SetLiveSpellchecking(bool value);
    // True when the editor holds no text.
    bool Leer() const;

    // Starts the spelling check of the whole document.
    void Rechtschreibpruefung();
    void SeitenwechselEinfuegen();
    void TextEinfuegen(const QString& nText);
    // Inserts RTF at the caret as one undoable step; nothing for an empty text.
    void RTFEinfuegen(const QByteArray& rtf);

    QTextEdit* SRichViewEdit1() const;
    TCRichEditor* Editor() const { return fEditor; }
    QMenuBar* MainMenu() const { return fMainMenu; }
    QToolBar* ToolBar(const QString& name) const;
    QAction* Action(const QString& name) const;
    QComboBox* FontBox() const { return fCbFont; }
    QComboBox* SizeBox() const { return fCbSize; }
    QComboBox* ZoomBox() const { return fCbZoom; }
    QComboBox* UnitsBox() const { return fCbUnits; }
    QString StatusPanelText(int panel) const;

    // The page margins in centimetres (left, top, right, bottom).
    QList<double> PageMargins() const { return fPageMargins; }
    TZoomMode ZoomMode() const { return fZoomMode; }
    int ZoomPercent() const { return fZoomPercent; }
    // The editor's zoom changed: the zoom box follows.
    void SetZoom(TZoomMode mode, int percent);
    QString Units() const { return fUnits; }

    // The box handlers: click, leaving the box or Enter.
    void FontBoxChosen();
    void SizeBoxChosen();
    void ZoomBoxChosen();
    void UnitsBoxChosen();

    // The colour picker of the font-colour command (replaceable by the host).
    std::function<bool(QColor& color)> ExecuteColorDialog;

private:
    QAction* AddAction(QToolBar* bar, QMenu* menu, const QString& name, const QString& text,
                       std::function<void()> run, const QKeySequence& key = {}, bool checkable = false);
    void BuildCommands(bool withInsertPicture);
    void CurrentFormatChanged();
    void UpdateStatus();
    void MergeFormat(const QTextCharFormat& f);
    void ApplyAlignment(Qt::Alignment a);
    void TableCommand(const QString& what);
    void Open();
    void SaveAs();

    TCRichEditor* fEditor = nullptr;
    QMenuBar* fMainMenu = nullptr;
    QList<QToolBar*> fToolBars;
    QComboBox* fCbFont = nullptr;
    QComboBox* fCbSize = nullptr;
    QComboBox* fCbZoom = nullptr;
    QComboBox* fCbUnits = nullptr;
    QLabel* fStatus[3] = {nullptr, nullptr, nullptr};
    bool fUpdating = false;
    bool fInitialized = false;
    QList<double> fPageMargins{0.2, 0.2, 0.2, 0.2};
    TZoomMode fZoomMode = zmPercent;
    int fZoomPercent = 100;
    QString fUnits;
};
