#pragma once
// List and tree controls of the unit: the list box with fixed heading lines, the string grid
// with per-cell formats and inline editors built from the unit's edits, the scroll box that
// reports scrolling, and the tree that draws attribute images in front of a node's text.

#include "base/controls/CCtrls.h"
#include "base/controls/CCtrlsListView.h"
#include "base/forms/DynImageStore.h"
#include "base/utils/Collect.h"

#include <QtWidgets/QListWidget>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QTreeView>

#include <functional>
#include <map>
#include <memory>

class QPainter;

// The horizontal counterpart of the list view's scroll notification (TWMScroll, SB_* there).
using TWMHScrollEvent = std::function<void(TWMScroll& msg)>;

// A list of equally sized pictures, drawn by index.
class TCustomImageList {
public:
    TCustomImageList(int width = 16, int height = 16) : m_width(width), m_height(height) { }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int Count() const { return int(m_images.size()); }
    int Add(const QPixmap& image);
    void Draw(QPainter& p, int x, int y, int index) const;

private:
    int m_width, m_height;
    std::vector<QPixmap> m_images;
};

// ---------------------------------------------------------------- list box

class TCustomCListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TCustomCListBox(QWidget* parent = nullptr);
    int headerLines() const { return fHeaderLines; }
    void SetHeaderLines(int value) { fHeaderLines = value; }
    int ItemIndex() const { return currentRow(); }
    // An index inside the heading lines selects the first line after them.
    void SetItemIndex(int value);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    bool HeaderClick(QMouseEvent* e);

    int fEraseHeight = -1;
    int fHeaderLines = 1;
};

class TCListBox : public TCustomCListBox {
    Q_OBJECT
public:
    explicit TCListBox(QWidget* parent = nullptr) : TCustomCListBox(parent) { }
};

// ---------------------------------------------------------------- string grid

class TCStringGrid;
using TCellEditedEvent = std::function<void(QObject* sender, int ACol, int ARow)>;
// The class of an inline editor: creates one with the given parent.
using TEditClass = TCustomEditEx* (*)(QWidget* parent);
template <class T>
TCustomEditEx* EditClassOf(QWidget* parent)
{
    return new T(parent);
}

class TCellSpecification {
public:
    TCellSpecification(QObject* owner, int col, int row) : FOwner(owner), FCol(col), FRow(row) { }
    ~TCellSpecification();
    // From another cell specification only the alignment is taken.
    void Assign(const TCellSpecification* source);

    Qt::Alignment FAlignment = Qt::AlignLeft;
    TColor FBrushColor = clNone; // the grid's colour
    uint8_t FFontStyles = 0; // bit i: font style of ordinal i (fsBold, fsItalic, fsUnderline, fsStrikeOut)
    TColor FFontColor = clNone; // unchanged
    TEditClass FEditType = nullptr;

    int Col() const { return FCol; }
    int Row() const { return FRow; }
    void SetEditType(TEditClass value) { FEditType = value; }
    TEditClass EditType() const { return FEditType; }
    // The inline editor, created on first use; a cell without an editor class is an assertion.
    TCustomEditEx* LEditControl();
    TCStringGrid* LStringGrid() const;
    TCustomEditEx* EditControlIfCreated() const { return FEditControl; }
    void EditExitEvent();
    // key = 0 drops the key.
    void EditKeyDownEvent(int& key, Qt::KeyboardModifiers shift);

private:
    QObject* FOwner;
    int FCol, FRow;
    QPointer<TCustomEditEx> FEditControl;
    bool fInExit = false;
};

class TCStringGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TCStringGrid(QWidget* parent = nullptr);
    ~TCStringGrid() override;

    int ColCount() const { return columnCount(); }
    void SetColCount(int n) { setColumnCount(n); }
    int RowCount() const { return rowCount(); }
    void SetRowCount(int n) { setRowCount(n); }
    int FixedCols() const { return fFixedCols; }
    void SetFixedCols(int n);
    int FixedRows() const { return fFixedRows; }
    void SetFixedRows(int n);
    QString Cells(int col, int row) const;
    void SetCells(int col, int row, const QString& text);
    int Col() const { return currentColumn(); }
    int Row() const { return currentRow(); }
    // Moves the current cell; SelectCell runs for the new cell (also when it does not change).
    void MoveTo(int col, int row);
    bool DefaultDrawing() const { return fDefaultDrawing; }
    void SetDefaultDrawing(bool v);
    int CellsPerRow() const { return FCellsPerRow; }
    void SetCellsPerRow(int v) { FCellsPerRow = v < 1 ? 1 : v; }
    QColor FixedColor() const;

    TCellSpecification* GetCellSpecifications(int col, int row);
    void SetCellSpecifications(int col, int row, const TCellSpecification* info);
    virtual bool SelectCell(int col, int row);
    // Draws one cell the grid's own way (when default drawing is off).
    virtual void DrawCell(QPainter& p, int col, int row, const QRect& rect, bool focused);

    TCellEditedEvent OnCellEdited;

protected:
    void wheelEvent(QWheelEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    friend class TCellSpecification;

    std::map<std::pair<int, int>, std::unique_ptr<TCellSpecification>> FCols;
    int FCellsPerRow = 1;
    int fFixedCols = 1;
    int fFixedRows = 1;
    bool fDefaultDrawing = true;
    bool fInMove = false;
};

// ---------------------------------------------------------------- scroll box

class TCScrollBox : public QScrollArea {
    Q_OBJECT
public:
    explicit TCScrollBox(QWidget* parent = nullptr);
    TWMVScrollEvent onWMVScroll;
    TWMHScrollEvent onWMHScroll;

protected:
    void scrollContentsBy(int dx, int dy) override;
    int fLastVAction = SB_ENDSCROLL;
    int fLastHAction = SB_ENDSCROLL;
};

// ---------------------------------------------------------------- trees

class TCVirtualStringTree;
// What a node's paint step sees: the painter, the node, its column and the cell's rectangles.
struct TVTPaintInfo {
    QPainter* Canvas = nullptr;
    QModelIndex Node;
    int Column = 0;
    QRect CellRect;
    QRect ContentRect;
};
using TCVTDrawNodeEvent = std::function<void(QTreeView* sender, TVTPaintInfo& paintInfo)>;
// Fills `indices` (or leaves it nil) and answers the image list to draw them from.
using TCVTAttributeImageIndicesEvent =
    std::function<TCustomImageList*(TCVirtualStringTree* sender, const QModelIndex& node, int column,
                                    std::unique_ptr<TIntList>& indices)>;

class TCVirtualStringTree : public QTreeView {
    Q_OBJECT
public:
    explicit TCVirtualStringTree(QWidget* parent = nullptr);
    ~TCVirtualStringTree() override;
    // Owned by the tree, created on first use.
    TCustomImageList* GetAttributeImages();
    // Without a handler: no list and no images.
    virtual TCustomImageList* DoGetAttributeImageIndices(const QModelIndex& node, int column,
                                                         std::unique_ptr<TIntList>& indices);
    // The node's painting: OnDrawNode, then the attribute images, then the text after them.
    virtual void DoPaintNode(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index);

    TCVTDrawNodeEvent OnDrawNode;
    TCVTAttributeImageIndicesEvent OnGetAttributeImageIndices;

    // Where a drop lands relative to the node under the mouse.
    enum TDropMode { dmNowhere, dmAbove, dmOnNode, dmBelow };
    // Removes the node's children so that they are built again.
    virtual void ResetNode(const QModelIndex& node);
    // The height the text s needs in the column's width, wrapped at word boundaries.
    virtual int ComputeNodeHeight(QPainter* canvas, const QModelIndex& node, int column, const QString& s);
    // Runs the drag of the selected nodes; p is the mouse position in the viewport.
    virtual void DoDragging(const QPoint& p);
    // Upper quarter of the node above it, lower quarter below it, else on it.
    virtual TDropMode DetermineDropMode(const QPoint& p, const QModelIndex& hitNode, const QRect& nodeRect);
    // The mode of the last drag movement over the tree.
    TDropMode LastDropMode() const { return fLastDropMode; }

protected:
    void startDrag(Qt::DropActions supportedActions) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    std::unique_ptr<TCustomImageList> FAttributeImages;
    Qt::DropActions fDragActions = Qt::MoveAction;
    TDropMode fLastDropMode = dmNowhere;
};

class TCVirtualDrawTree : public QTreeView {
    Q_OBJECT
public:
    explicit TCVirtualDrawTree(QWidget* parent = nullptr) : QTreeView(parent) { }
};
