#pragma once
// The record tree: every node stands for one record through a node-data object that keeps the
// record's key and an own copy of it; each record class has its own column set (property paths,
// formats, colour rules) with its own data source, so different levels may show different
// tables. Cell texts, colours and hints are computed once per node and cached until the node is
// refreshed. The column settings travel in the user's form profile in a stream of their own.
//
// Qt mapping: the tree owns a model whose nodes carry one node-data pointer each (not owned);
// a node is the model index of its column 0. The model asks the node data for texts (display),
// colours (foreground), boldness (font), hints (tool tip) and images (decoration, column 0).

#include "base/controls/CCtrlsLists.h"
#include "base/controls/MkColumns.h"

#include <QtCore/QAbstractItemModel>
#include <QtGui/QPixmap>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class TMkCVirtualStringTree;
class TMkVTNodeData;

// What a node's data area holds.
using TVTData = TMkVTNodeData*;

// A node's record no longer exists.
QK_DECLARE_EXCEPTION(EMkVTNodeDataRecGeloeschtViolation, EValidationViolation);

// The rule colour of one cell (-1 = none) and the rule's boldness.
struct TColorBold {
    TColor Color = -1;
    bool Bold = false;
};

class TMkVTNodeData : public TObject {
public:
    // Without a record only the tree is kept.
    TMkVTNodeData(TRecord* dataRec, TMkCVirtualStringTree* virtualTree);
    ~TMkVTNodeData() override;
    TMkVTNodeData(const TMkVTNodeData&) = delete;
    TMkVTNodeData& operator=(const TMkVTNodeData&) = delete;

    // All cell texts are computed on the first call after a cache clear; empty for a column
    // without text.
    virtual QString GetCellText(int column);
    virtual int GetImageIndex() = 0;
    virtual int LImageIndexSelected() { return GetImageIndex(); }
    // Pictures drawn in front of the text (none here).
    virtual std::unique_ptr<TIntList> LAttributeImageIndices() { return nullptr; }
    virtual QString LIdText();
    virtual QString LCaption() { return QString(); }
    // Reads the record again by its stored key; a record deleted meanwhile raises
    // EMkVTNodeDataRecGeloeschtViolation.
    virtual TRecord* LDataRec();
    virtual void ClearLocalCache();
    // Deletes the record from its table.
    virtual void Remove();
    // Whether the cached cell texts contain str, ignoring case; false before they were computed.
    virtual bool StrVorhanden(const QString& str);

    // Colour unchanged when neither the cell nor the row has a rule that applies.
    void GetColor(int column, TColor& color, bool& bold);
    void GetHintText(int column, QString& hintText);
    // Releases what the record copy holds between reads (its private position block).
    void CleanUp();
    // Record class name, "/" and the stored key; empty without record.
    QString LID() const;

    TMkTreeColumns* LData() const { return FData; }
    void SData(TMkTreeColumns* value) { FData = value; }
    TMkCVirtualStringTree* VirtualTree() const { return FVirtualTree; }
    TRecordClass RecordClass() const { return FRecordClass; }
    int8_t KeyNo() const { return FKeyNo; }
    const TKeyBuffer& KeyBuffer() const { return FKeyBuffer; }
    QString OriginalIDText() const { return FOriginalIDText; }
    bool HasCellTexts() const { return FCellTexts != nullptr; }

protected:
    int8_t FKeyNo = 0;
    TKeyBuffer FKeyBuffer {};
    TRecordClass FRecordClass = nullptr;
    std::unique_ptr<TRecord> FDataRec;
    TMkTreeColumns* FData = nullptr;
    TMkCVirtualStringTree* FVirtualTree = nullptr;
    QString FOriginalIDText;
    std::unique_ptr<std::vector<TColorBold>> FColorInfos;
    std::unique_ptr<std::map<int, QString>> FHintTexts;
    TColor FEntireRowColor = -1;
    QString FEntireRowHint;
    std::unique_ptr<QStringList> FCellTexts;

private:
    int ColumnCount() const { return FData ? FData->Count() : 0; }
};

// The column settings of a tree: one column set per record class and the header widths.
class TMkVirtualTreeData : public TPersistent {
    QK_OBJECT(TMkVirtualTreeData, TPersistent, TClassInfo)
public:
    // aControl owns the data sources of the column sets (none allowed).
    explicit TMkVirtualTreeData(QObject* aControl);
    ~TMkVirtualTreeData() override;
    TMkVirtualTreeData(const TMkVirtualTreeData&) = delete;
    TMkVirtualTreeData& operator=(const TMkVirtualTreeData&) = delete;

    TMkTreeColumns* Add(const QString& dictName, const QString& dataRecClass);
    void Clear();
    int GetColumnCount() const { return int(FColumns.size()); }
    TMkTreeColumns* GetItems(int index) const { return FColumns.at(size_t(index)).get(); }
    // The first set whose record class has that name, else -1.
    int IndexOf(const QString& dataRecClass) const;
    // The most columns of any set; -1 without sets.
    int GetMaxHeaderColumns() const;
    TIntList& HeaderWidths() { return FHeaderWidths; }
    const TIntList& HeaderWidths() const { return FHeaderWidths; }
    QObject* Control() const { return FControl; }

    // The columns of set index as list-view column definitions with the header widths; the
    // result stays owned by this object and is refilled by the next call.
    TMkCListViewColumns* GetAsMkCListViewColumns(int index);
    // From another tree data: header widths and a copy of every column set.
    void Assign(TPersistent* source) override;
    // Brings the changed and inserted columns of aVirtualTreeData into these settings.
    void AddVirtualTreeData(TPersistent* aVirtualTreeData);
    // Unknown signature: empty settings; a stream that ends early raises EReadError.
    void Read(QIODevice& stream);
    void Write(QIODevice& stream) const;

private:
    // The set of this object for that dictionary and class, added when missing.
    TMkTreeColumns* SetFor(const QString& dictName, const QString& dataRecClass);

    std::vector<std::unique_ptr<TMkTreeColumns>> FColumns;
    QPointer<QObject> FControl;
    TIntList FHeaderWidths;
    std::unique_ptr<TMkCListViewColumns> FLVColumns;
};

using TComputeNodeHeightEvent =
    std::function<void(QPainter* canvas, const QModelIndex& node, int column, const QString& s, int& nodeHeight)>;
using TVTRefreshNodeEvent = std::function<void(const QModelIndex& node)>;
using TVTDraggingEvent = std::function<void(QObject* sender, const QPoint& p)>;
// A node is about to be deleted: the tree's user frees its node data here.
using TVTFreeNodeEvent = std::function<void(TMkCVirtualStringTree* sender, const QModelIndex& node)>;

// The nodes of the record tree for the view.
class TMkVTModel : public QAbstractItemModel {
public:
    explicit TMkVTModel(TMkCVirtualStringTree* tree);
    ~TMkVTModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    QModelIndex AddChild(const QModelIndex& parent, TVTData data);
    TVTData GetData(const QModelIndex& node) const;
    void SetData(const QModelIndex& node, TVTData data);
    void NodeChanged(const QModelIndex& node);
    void ColumnsChanged();
    void Clear();

private:
    struct TNode {
        TNode* Parent = nullptr;
        std::vector<std::unique_ptr<TNode>> Children;
        TVTData Data = nullptr;
        int Row() const;
    };
    TNode* NodeOf(const QModelIndex& index) const;
    // Tells the tree's user about every node of the subtree, deepest first.
    void FreeNodes(TNode* node, const QModelIndex& index);

    TMkCVirtualStringTree* fTree;
    TNode fRoot;
    int fColumns = 1;
};

class TMkCVirtualStringTree : public TCVirtualStringTree {
    Q_OBJECT
public:
    explicit TMkCVirtualStringTree(QWidget* parent = nullptr);
    ~TMkCVirtualStringTree() override;

    // The column settings, created on first use.
    TMkVirtualTreeData* LData();
    TCustomImageList* Images() { return FImages.get(); }
    const QPixmap& InsertImage() const { return FInsertImage; }
    int InsertImageIndex() const { return FInsertImageIndex; }
    TMkVTModel* Model() const { return fModel; }

    // Nodes (a node is the model index of its column 0).
    QModelIndex AddChild(const QModelIndex& parent, TVTData data = nullptr);
    TVTData GetNodeData(const QModelIndex& node) const { return fModel->GetData(node); }
    void SetNodeData(const QModelIndex& node, TVTData data) { fModel->SetData(node, data); }
    void DeleteNode(const QModelIndex& node);
    void Clear() { fModel->Clear(); }
    int RootNodeCount() const { return fModel->rowCount(); }
    int ChildCount(const QModelIndex& node) const { return fModel->rowCount(node.siblingAtColumn(0)); }
    QModelIndex GetFirst() const { return fModel->index(0, 0); }
    // The node after node in tree order (children first), invalid after the last.
    QModelIndex GetNext(const QModelIndex& node) const;
    int GetNodeLevel(const QModelIndex& node) const;
    void InvalidateNode(const QModelIndex& node) { fModel->NodeChanged(node); }

    // Header columns from the column settings: count, captions and widths.
    void UpdateHeader();
    // A form rescales from oldPercent to percent: the stored widths follow and are shown.
    void ScaleHeaderWidths(int percent, int oldPercent);
    // A form scaled to scaledPercent closes: the shown widths are stored at 100 %, so that the
    // next session's scaling starts from the designed size.
    void StoreUnscaledHeaderWidths(int scaledPercent);
    // The caption of header column i: of the first column set that has such a column.
    QString HeaderCaption(int column) const;

    void RefreshNode(const QModelIndex& node);
    void RefreshChildren(const QModelIndex& node);
    void RefreshNodeAndChildren(const QModelIndex& node);
    void RefreshTree();
    void ResetNode(const QModelIndex& node) override;
    int ComputeNodeHeight(QPainter* canvas, const QModelIndex& node, int column, const QString& s) override;
    void DoDragging(const QPoint& p) override;
    TDropMode DetermineDropMode(const QPoint& p, const QModelIndex& hitNode, const QRect& nodeRect) override;
    // Without a handler: the node data's attribute pictures from the tree's attribute list.
    TCustomImageList* DoGetAttributeImageIndices(const QModelIndex& node, int column,
                                                 std::unique_ptr<TIntList>& indices) override;

    TComputeNodeHeightEvent OnComputeNodeHeight;
    TVTRefreshNodeEvent OnRefreshNode;
    TVTDraggingEvent OnDragging;
    TVTFreeNodeEvent OnFreeNode;

private:
    std::unique_ptr<TMkVirtualTreeData> FData;
    QPixmap FInsertImage;
    int FInsertImageIndex = -1;
    std::unique_ptr<TCustomImageList> FImages;
    TMkVTModel* fModel = nullptr;
    bool fUpdatingHeader = false;
};
