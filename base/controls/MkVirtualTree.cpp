/*
 * Shows records as tree nodes whose texts, colors and hints come from configurable column sets.
 * The tree view owns a Qt item model that holds the nodes, and each node points to node data
 * supplied by the tree's user. When Qt paints, the model asks the node data, which reads its
 * record by a saved key and caches the results for a whole row. The column settings belong to the
 * tree, hold the header widths common to all sets, and can be merged or streamed. After the
 * settings change, UpdateHeader must run so that the model's column count and the header follow
 * them.
 */
#include "base/controls/MkVirtualTree.h"

#include "base/controls/CCtrlsStyle.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtGui/QFont>
#include <QtGui/QPainter>
#include <QtWidgets/QHeaderView>

#include <array>

// ---------------------------------------------------------------- node data

TMkVTNodeData::TMkVTNodeData(TRecord* dataRec, TMkCVirtualStringTree* virtualTree) : FVirtualTree(virtualTree)
{
    // Without a record the node stays empty: LDataRec then returns null and LID an empty string.
    if (!dataRec)
        return;
    FKeyNo = 0;
    FKeyBuffer = dataRec->ExtractToKeyBuffer(0);
    FRecordClass = dataRec->RecClassType();
    // The node works on its own copy, so its reads do not depend on the record object passed in.
    FDataRec.reset(dataRec->CreateCopy());
    // the first read keeps the values taken now when the record went away in between
    FDataRec->GetPB()->InclStatusFilter({9, 4});
    // Taken now because a deleted record can no longer supply its name for the message in
    // LDataRec.
    FOriginalIDText = FDataRec->IdText();
}

TMkVTNodeData::~TMkVTNodeData() = default;

// Reads the record anew on each call and returns the node's own object, so the pointer must not
// outlive the node data. It returns null for a node without a record and throws when the record is
// gone.
TRecord* TMkVTNodeData::LDataRec()
{
    if (!FDataRec)
        return nullptr;
    TMkPB* pb = FDataRec->GetPB();
    // The saved key is loaded before each read, so nothing here relies on what an earlier use left
    // in the block.
    pb->SetKeyNo(FKeyNo);
    pb->keyBuffer() = FKeyBuffer;
    try {
        pb->Curr();
    } catch (const EMkError& e) {
        if (e.GetStatus() == 4)
            throw EMkVTNodeDataRecGeloeschtViolation(QStringLiteral("%1 existiert nicht mehr!").arg(FOriginalIDText));
        throw;
    }
    return FDataRec.get();
}

void TMkVTNodeData::CleanUp()
{
    if (FDataRec)
        FDataRec->CleanUp();
}

// Forces the next access to read the record again; the row-wide color and hint are reset when
// their caches are rebuilt.
void TMkVTNodeData::ClearLocalCache()
{
    FCellTexts.reset();
    FColorInfos.reset();
    FHintTexts.reset();
    CleanUp();
}

// The first call reads the record once and fills the texts of all columns; later calls answer from
// the list. A column outside the list gives an empty text.
QString TMkVTNodeData::GetCellText(int column)
{
    if (!FCellTexts) {
        FCellTexts = std::make_unique<QStringList>();
        try {
            if (FData) {
                // The columns draw their values from a common data source, so it must be set to
                // this record before Value is asked.
                FData->DataSource()->RefreshWithRec(LDataRec());
                for (int i = 0; i < FData->Count(); ++i) {
                    TMkTreeColumn* col = FData->GetItem(i);
                    TMkCompoData* cd = col->LCompoData();
                    TValue* v = col->Active && cd->DataLink() ? cd->Value() : nullptr;
                    // Inactive or unlinked columns also add an entry, which keeps list index and
                    // column number equal.
                    FCellTexts->append(v ? v->GetAsString() : QString());
                }
            }
        } catch (...) {
            // The cache exists already, so after a failure it is padded with blanks. The first
            // call throws, and later ones return empty cells without reading again until
            // ClearLocalCache.
            while (FCellTexts->size() < ColumnCount())
                FCellTexts->append(QString());
            CleanUp();
            throw;
        }
        CleanUp();
    }
    return column >= 0 && column < FCellTexts->size() ? FCellTexts->at(column) : QString();
}

// Color is left as the caller passed it when neither the column nor the row has one, so the
// caller's value serves as the default.
void TMkVTNodeData::GetColor(int column, TColor& color, bool& bold)
{
    if (!FColorInfos) {
        FColorInfos = std::make_unique<std::vector<TColorBold>>();
        FEntireRowColor = -1;
        try {
            if (FData) {
                const TInstance rec(LDataRec());
                for (int i = 0; i < FData->Count(); ++i) {
                    TColor c = -1;
                    bool b = false;
                    bool entireRow = false;
                    if (FData->GetItem(i)->GetColor(rec, c, b, entireRow)) {
                        FColorInfos->push_back(TColorBold {c, b});
                        // The first column that asks for the entire row decides its color; later
                        // ones still color their own cell.
                        if (entireRow && FEntireRowColor == -1)
                            FEntireRowColor = c;
                    } else {
                        FColorInfos->push_back(TColorBold {});
                    }
                }
            }
        } catch (...) {
            while (int(FColorInfos->size()) < ColumnCount())
                FColorInfos->push_back(TColorBold {});
            CleanUp();
            throw;
        }
        CleanUp();
    }
    TColorBold info;
    if (column >= 0 && column < int(FColorInfos->size()))
        info = (*FColorInfos)[size_t(column)];
    // A cell's own color goes before the row color. If column 2 colors the entire row and column 1
    // has its own color, column 0 takes the row color and column 1 keeps its own.
    if (info.Color != -1)
        color = info.Color;
    else if (FEntireRowColor != -1)
        color = FEntireRowColor;
    // Bold is not inherited through the row color: it comes from the column's fixed setting or
    // from the column's own color result.
    const bool columnBold = FData && column >= 0 && column < FData->Count() && FData->GetItem(column)->Bold;
    bold = columnBold || info.Bold;
}

// Works like the other two caches: one read for all columns, kept even after a failure. A column
// without a text of its own shows the hint meant for the entire row.
void TMkVTNodeData::GetHintText(int column, QString& hintText)
{
    if (!FHintTexts) {
        FHintTexts = std::make_unique<std::map<int, QString>>();
        FEntireRowHint.clear();
        try {
            if (FData) {
                const TInstance rec(LDataRec());
                for (int i = 0; i < FData->Count(); ++i) {
                    QString text;
                    bool entireRow = false;
                    if (!FData->GetItem(i)->GetHintText(rec, text, entireRow))
                        text.clear();
                    if (entireRow && FEntireRowHint.isEmpty())
                        FEntireRowHint = text;
                    (*FHintTexts)[i] = text;
                }
            }
        } catch (...) {
            CleanUp();
            throw;
        }
        CleanUp();
    }
    auto it = FHintTexts->find(column);
    hintText = it != FHintTexts->end() && !it->second.isEmpty() ? it->second : FEntireRowHint;
}

// The record is read first, so the removal applies to this node's record and throws if it has
// already gone.
void TMkVTNodeData::Remove()
{
    TRecord* rec = LDataRec();
    if (rec)
        rec->GetPB()->Remove();
}

// Searches only texts already cached and reads nothing, so a node whose cells were never asked for
// answers false. The line break between the cells keeps a match from running across two of them.
bool TMkVTNodeData::StrVorhanden(const QString& str)
{
    return FCellTexts && FCellTexts->join(QLatin1Char('\n')).contains(str, Qt::CaseInsensitive);
}

// Built from the saved key without a read, so it also works when the record is gone. The class
// name keeps equal keys of different record classes apart.
QString TMkVTNodeData::LID() const
{
    if (!FRecordClass)
        return QString();
    return FRecordClass->ClassName() + QLatin1Char('/')
        + AnsiToStr(reinterpret_cast<const char*>(FKeyBuffer.key), qsizetype(FKeyBuffer.len));
}

// Unlike LID this reads the record, so it gives the present text and throws when the record no
// longer exists.
QString TMkVTNodeData::LIdText()
{
    TRecord* rec = LDataRec();
    return rec ? rec->IdText() : QString();
}

// ---------------------------------------------------------------- tree column settings

QK_DEFINE_CLASS(TMkVirtualTreeData, "MkVirtualTree")

namespace {

// The index in this array is the format version that Read branches on, and Write uses the last
// entry. A new format needs a new entry at the end with the same length.
const std::array<QByteArray, 4> kSignatures {QByteArrayLiteral("MkVirtualTree 000"), QByteArrayLiteral("MkVirtualTree 001"),
                                             QByteArrayLiteral("MkVirtualTree 002"), QByteArrayLiteral("MkVirtualTree 003")};
constexpr int kSignatureLen = 17;

// Checks the byte before it is cast to an enum: a value above max raises a read error instead of
// becoming an undefined enum value.
uint8_t ReadOrdinal(QIODevice& stream, uint8_t max, const char* what)
{
    const uint8_t v = ReadByteFromStream(stream);
    if (v > max)
        throw EReadError(QStringLiteral("Ungültiger Wert %1 für %2 in den Baumspalten").arg(v).arg(QLatin1String(what)));
    return v;
}

} // namespace

TMkVirtualTreeData::TMkVirtualTreeData(QObject* aControl) : FControl(aControl) { }

TMkVirtualTreeData::~TMkVirtualTreeData() = default;

// The set belongs to this object. The returned pointer stays valid while further sets are added
// and ends with Clear, Assign or Read.
TMkTreeColumns* TMkVirtualTreeData::Add(const QString& dictName, const QString& dataRecClass)
{
    FColumns.push_back(std::make_unique<TMkTreeColumns>(FControl, dictName, dataRecClass));
    return FColumns.back().get();
}

void TMkVirtualTreeData::Clear()
{
    FColumns.clear();
}

// Compares the record class alone and returns the first match, whereas SetFor also needs the same
// dictionary name.
int TMkVirtualTreeData::IndexOf(const QString& dataRecClass) const
{
    for (int i = 0; i < GetColumnCount(); ++i) {
        if (GetItems(i)->DataRecClass() == dataRecClass)
            return i;
    }
    return -1;
}

// Gives -1 when there are no sets; ColumnsChanged raises that to at least one column.
int TMkVirtualTreeData::GetMaxHeaderColumns() const
{
    int result = -1;
    for (auto& set : FColumns)
        result = std::max(result, set->Count());
    return result;
}

// Returns one object that is reused, so the next call overwrites the previous result. It is a
// copy: changes to it do not reach the column set.
TMkCListViewColumns* TMkVirtualTreeData::GetAsMkCListViewColumns(int index)
{
    if (!FLVColumns)
        FLVColumns = std::make_unique<TMkCListViewColumns>();
    FLVColumns->Clear();
    TMkTreeColumns* set = GetItems(index);
    for (int i = 0; i < set->Count(); ++i) {
        TMkCListViewColumnDef* c = FLVColumns->Add();
        c->Assign(*set->GetItem(i));
        c->width = i < FHeaderWidths.Count() ? FHeaderWidths.Get(i) : 0;
    }
    return FLVColumns.get();
}

void TMkVirtualTreeData::Assign(TPersistent* source)
{
    auto* src = dynamic_cast<TMkVirtualTreeData*>(source);
    if (!src) {
        TPersistent::Assign(source);
        return;
    }
    // Must come before Clear, which would otherwise empty the very sets to be copied.
    if (src == this)
        return;
    FHeaderWidths.Assign(src->FHeaderWidths);
    // a copy replaces the sets: stale sets would hide the copied ones from IndexOf
    Clear();
    for (auto& set : src->FColumns)
        Add(set->DictName(), set->DataRecClass())->Assign(*set);
}

// Finds the set for both names or adds an empty one, so a merge has a target in any case.
TMkTreeColumns* TMkVirtualTreeData::SetFor(const QString& dictName, const QString& dataRecClass)
{
    for (auto& set : FColumns) {
        if (set->DictName() == dictName && set->DataRecClass() == dataRecClass)
            return set.get();
    }
    return Add(dictName, dataRecClass);
}

// Merges another tree's adjustments into this one: only columns marked as changed or inserted are
// carried over, and columns are matched by property name.
void TMkVirtualTreeData::AddVirtualTreeData(TPersistent* aVirtualTreeData)
{
    auto* src = dynamic_cast<TMkVirtualTreeData*>(aVirtualTreeData);
    Assert(src != nullptr);
    for (auto& srcSet : src->FColumns) {
        TMkTreeColumns* target = SetFor(srcSet->DictName(), srcSet->DataRecClass());
        for (int i = 0; i < srcSet->Count(); ++i) {
            TMkTreeColumn* col = srcSet->GetItem(i);
            const QString name = col->LPropName();
            const QString prevName = i > 0 ? srcSet->GetItem(i - 1)->LPropName() : QString();
            const int width = i < src->FHeaderWidths.Count() ? src->FHeaderWidths.Get(i) : 0;
            if (col->Status != csGeaendert && col->Status != csEingefuegt)
                continue;
            int found = -1;
            int noted = -1;
            for (int j = 0; j < target->Count(); ++j) {
                const QString targetName = target->GetItem(j)->LPropName();
                if (targetName == name) {
                    found = j;
                    break;
                }
                // Remembers the place behind the source column's predecessor, in case the column
                // itself is not found.
                if (!prevName.isEmpty() && targetName == prevName)
                    noted = j + 1;
            }
            if (found >= 0) {
                // A changed column overwrites its counterpart; an inserted one that already exists
                // here is left as it is.
                if (col->Status == csGeaendert)
                    target->GetItem(found)->Assign(*col);
                continue;
            }
            // With A, X, B in the source and A, B here, X goes to position 1, giving A, X, B.
            // Without a named predecessor it goes to the front, and with one that is missing here
            // to the end.
            const int pos = noted >= 0 ? noted : (prevName.isEmpty() ? 0 : target->Count());
            target->Insert(pos)->Assign(*col);
            // Widths are kept by position, so the list must shift along with the columns. The
            // position is capped because fewer widths than columns may be stored.
            FHeaderWidths.Insert(std::min(pos, FHeaderWidths.Count()), width);
        }
    }
}

// Replaces all settings by those in the stream. The order of the fields must match Write exactly,
// since the stream carries no field names.
void TMkVirtualTreeData::Read(QIODevice& stream)
{
    FHeaderWidths.Clear();
    Clear();
    const QByteArray signature = ReadStringFromStreamAnsi(stream, kSignatureLen);
    int version = -1;
    for (int v = 0; v < int(kSignatures.size()); ++v) {
        if (signature == kSignatures[size_t(v)])
            version = v;
    }
    // An unknown signature leaves the settings empty and raises no error; the stream has then been
    // read past the signature only.
    if (version < 0)
        return;
    const int32_t h = ReadLongintFromStream(stream);
    for (int32_t i = 0; i < h; ++i)
        FHeaderWidths.Add(ReadLongintFromStream(stream));
    const int32_t s = ReadLongintFromStream(stream);
    for (int32_t i = 0; i < s; ++i) {
        const QString dictName = ReadStringFromStreamLen(stream);
        const QString recClass = ReadStringFromStreamLen(stream);
        TMkTreeColumns* set = Add(dictName, recClass);
        const int32_t c = ReadLongintFromStream(stream);
        for (int32_t k = 0; k < c; ++k) {
            TMkTreeColumn* col = set->Add();
            col->Status = TMkColumnStatus(ReadOrdinal(stream, csVerschoben, "Status"));
            col->Caption = ReadStringFromStreamLen(stream);
            col->Alignment = TAlignment(ReadOrdinal(stream, taCenter, "Ausrichtung"));
            col->SPropName(ReadStringFromStreamLen(stream));
            col->SFormatStr(ReadStringFromStreamLen(stream));
            // Older versions lack later fields, and reading them regardless would shift everything
            // after them. Version 1 brought Active and the color entries, version 2 Bold, version
            // 3 the hint and entire-row fields. Fields not read keep the values a new column
            // starts with.
            if (version >= 1)
                col->Active = ReadBooleanFromStream(stream);
            if (version >= 2)
                col->Bold = ReadBooleanFromStream(stream);
            // A version 0 column ends here, without a count of color entries.
            if (version < 1)
                continue;
            const int32_t r = ReadLongintFromStream(stream);
            for (int32_t n = 0; n < r; ++n) {
                TMkColumnColorEntry& e = col->AddColorEntry();
                e.SCondition(ReadStringFromStreamLen(stream));
                e.SColor(ReadLongintFromStream(stream));
                e.SBold(ReadBooleanFromStream(stream));
                if (version >= 3) {
                    e.SHintText(ReadStringFromStreamLen(stream));
                    e.SEntireRow(ReadBooleanFromStream(stream));
                }
            }
        }
    }
}

void TMkVirtualTreeData::Write(QIODevice& stream) const
{
    // Data is written in the newest format whatever version it was read from.
    WriteStringToStream(kSignatures.back(), stream);
    WriteLongintToStream(FHeaderWidths.Count(), stream);
    for (int32_t w : FHeaderWidths)
        WriteLongintToStream(w, stream);
    WriteLongintToStream(GetColumnCount(), stream);
    for (auto& set : FColumns) {
        WriteStringToStreamLen(set->DictName(), stream);
        WriteStringToStreamLen(set->DataRecClass(), stream);
        // Each count goes before its items, because Read uses it to know how many follow.
        WriteLongintToStream(set->Count(), stream);
        for (int k = 0; k < set->Count(); ++k) {
            const TMkTreeColumn* col = set->GetItem(k);
            WriteByteToStream(uint8_t(col->Status), stream);
            WriteStringToStreamLen(col->Caption, stream);
            WriteByteToStream(uint8_t(col->Alignment), stream);
            WriteStringToStreamLen(col->LPropName(), stream);
            WriteStringToStreamLen(col->LFormatStr(), stream);
            WriteBooleanToStream(col->Active, stream);
            WriteBooleanToStream(col->Bold, stream);
            WriteLongintToStream(int32_t(col->ColorList().size()), stream);
            for (const TMkColumnColorEntry& e : col->ColorList()) {
                WriteStringToStreamLen(e.LCondition(), stream);
                WriteLongintToStream(e.LColor(), stream);
                WriteBooleanToStream(e.LBold(), stream);
                WriteStringToStreamLen(e.LHintText(), stream);
                WriteBooleanToStream(e.LEntireRow(), stream);
            }
        }
    }
}

// ---------------------------------------------------------------- model

int TMkVTModel::TNode::Row() const
{
    if (!Parent)
        return 0;
    for (size_t i = 0; i < Parent->Children.size(); ++i) {
        if (Parent->Children[i].get() == this)
            return int(i);
    }
    return 0;
}

TMkVTModel::TMkVTModel(TMkCVirtualStringTree* tree) : QAbstractItemModel(tree), fTree(tree) { }

TMkVTModel::~TMkVTModel() = default;

// An invalid index stands for the invisible root, so callers treat top-level nodes like any
// others. Valid indexes carry the node's address, which stays the same while the child list grows
// because the nodes are held by pointer.
TMkVTModel::TNode* TMkVTModel::NodeOf(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<TNode*>(index.internalPointer()) : const_cast<TNode*>(&fRoot);
}

QModelIndex TMkVTModel::index(int row, int column, const QModelIndex& parent) const
{
    TNode* p = NodeOf(parent);
    if (row < 0 || column < 0 || column >= fColumns || row >= int(p->Children.size()))
        return QModelIndex();
    return createIndex(row, column, p->Children[size_t(row)].get());
}

QModelIndex TMkVTModel::parent(const QModelIndex& child) const
{
    TNode* n = NodeOf(child);
    // The validity test has to come first: for an invalid index the node is the root, which has no
    // parent. Top-level nodes answer with an invalid index, so the root never becomes visible to
    // Qt.
    if (!child.isValid() || n->Parent == &fRoot)
        return QModelIndex();
    return createIndex(n->Parent->Row(), 0, n->Parent);
}

int TMkVTModel::rowCount(const QModelIndex& parent) const
{
    // Children hang on column 0 only, as Qt's tree views expect.
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(NodeOf(parent)->Children.size());
}

int TMkVTModel::columnCount(const QModelIndex&) const
{
    return fColumns;
}

QVariant TMkVTModel::data(const QModelIndex& index, int role) const
{
    TVTData nd = index.isValid() ? NodeOf(index)->Data : nullptr;
    if (!nd)
        return QVariant();
    const int column = index.column();
    // a node whose record went away shows empty cells instead of stopping the painting
    try {
        switch (role) {
        case Qt::DisplayRole:
            return nd->GetCellText(column);
        case Qt::ForegroundRole: {
            // GetColor leaves clNone untouched when no color applies, and the view then uses its
            // default text color.
            TColor color = clNone;
            bool bold = false;
            nd->GetColor(column, color, bold);
            return color == clNone ? QVariant() : QVariant(QBrush(ColorToQColor(color)));
        }
        case Qt::FontRole: {
            TColor color = clNone;
            bool bold = false;
            // Foreground and font share the node's color cache, so asking for both costs one
            // record read.
            nd->GetColor(column, color, bold);
            if (!bold)
                return QVariant();
            QFont f = fTree->font();
            f.setBold(true);
            return f;
        }
        case Qt::ToolTipRole: {
            QString hint;
            nd->GetHintText(column, hint);
            return hint.isEmpty() ? QVariant() : QVariant(hint);
        }
        case Qt::DecorationRole: {
            // The node image appears in the first column only. An index outside the image list,
            // such as -1, means no image.
            if (column != 0 || !fTree->Images())
                return QVariant();
            const bool selected = fTree->selectionModel() && fTree->selectionModel()->isSelected(index);
            const int image = selected ? nd->LImageIndexSelected() : nd->GetImageIndex();
            TCustomImageList* images = fTree->Images();
            if (image < 0 || image >= images->Count())
                return QVariant();
            QPixmap pm(images->Width(), images->Height());
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            images->Draw(p, 0, 0, image);
            return pm;
        }
        default:
            return QVariant();
        }
    } catch (const Exception&) {
        return QVariant();
    }
}

QVariant TMkVTModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return fTree->HeaderCaption(section);
}

Qt::ItemFlags TMkVTModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the area outside the nodes, which therefore accepts drops as
    // well.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
}

// Reports children before their parent, so a handler that frees the parent's data does so after
// the whole subtree has been reported.
void TMkVTModel::FreeNodes(TNode* node, const QModelIndex& index)
{
    for (size_t i = 0; i < node->Children.size(); ++i)
        FreeNodes(node->Children[i].get(), this->index(int(i), 0, index));
    if (fTree->OnFreeNode)
        fTree->OnFreeNode(fTree, index);
}

bool TMkVTModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // The parent is brought to column 0 because child nodes belong to that column, whichever cell
    // the caller had.
    TNode* p = NodeOf(parent.siblingAtColumn(0));
    if (row < 0 || count <= 0 || row + count > int(p->Children.size()))
        return false;
    const QModelIndex par = parent.siblingAtColumn(0);
    // The handler runs while the nodes are still in place, so it can fetch the data through the
    // index. It must not add or remove rows under this parent, as the range has already been
    // checked.
    for (int i = row; i < row + count; ++i)
        FreeNodes(p->Children[size_t(i)].get(), index(i, 0, par));
    beginRemoveRows(par, row, row + count - 1);
    p->Children.erase(p->Children.begin() + row, p->Children.begin() + row + count);
    endRemoveRows();
    return true;
}

QModelIndex TMkVTModel::AddChild(const QModelIndex& parent, TVTData data)
{
    const QModelIndex par = parent.siblingAtColumn(0);
    TNode* p = NodeOf(par);
    const int row = int(p->Children.size());
    // Qt requires the change to lie between the begin and end calls, with the rows announced
    // beforehand; views and persistent indexes would otherwise go out of step.
    beginInsertRows(par, row, row);
    auto node = std::make_unique<TNode>();
    node->Parent = p;
    // Only the pointer is stored. Its owner has to keep the data alive until OnFreeNode reports
    // the node.
    node->Data = data;
    p->Children.push_back(std::move(node));
    endInsertRows();
    return index(row, 0, par);
}

TVTData TMkVTModel::GetData(const QModelIndex& node) const
{
    return node.isValid() ? NodeOf(node)->Data : nullptr;
}

// The previous data is not freed here, so the caller must keep track of it.
void TMkVTModel::SetData(const QModelIndex& node, TVTData data)
{
    if (!node.isValid())
        return;
    NodeOf(node)->Data = data;
    NodeChanged(node);
}

void TMkVTModel::NodeChanged(const QModelIndex& node)
{
    if (node.isValid())
        emit dataChanged(node.siblingAtColumn(0), node.sibling(node.row(), fColumns - 1));
}

// Fits the column count to the settings: sets with 3 and 5 columns and 4 stored widths give 5. At
// least one column is kept, since the nodes hang on column 0.
void TMkVTModel::ColumnsChanged()
{
    const int wanted = std::max({1, fTree->LData()->GetMaxHeaderColumns(), fTree->LData()->HeaderWidths().Count()});
    if (wanted > fColumns) {
        // The range is inclusive: growing from 3 to 5 columns announces 3 to 4. The count itself
        // may change only between the begin and end calls.
        beginInsertColumns(QModelIndex(), fColumns, wanted - 1);
        fColumns = wanted;
        endInsertColumns();
    } else if (wanted < fColumns) {
        beginRemoveColumns(QModelIndex(), wanted, fColumns - 1);
        fColumns = wanted;
        endRemoveColumns();
    }
    // Sent even when the count is unchanged, because the captions may have changed.
    emit headerDataChanged(Qt::Horizontal, 0, fColumns - 1);
}

void TMkVTModel::Clear()
{
    if (fRoot.Children.empty())
        return;
    removeRows(0, int(fRoot.Children.size()));
}

// ---------------------------------------------------------------- tree

TMkCVirtualStringTree::TMkCVirtualStringTree(QWidget* parent) : TCVirtualStringTree(parent)
{
    FImages = std::make_unique<TCustomImageList>(16, 16);
    FInsertImage = CCtrlsResourceBitmap(22);
    FInsertImageIndex = FImages->Add(FInsertImage);
    fModel = new TMkVTModel(this);
    setModel(fModel);
    setUniformRowHeights(false);
    // columns keep the widths the user gave them; a stretched last column would overwrite them
    header()->setStretchLastSection(false);
    connect(header(), &QHeaderView::sectionResized, this, [this](int section, int, int newSize) {
        // Resizing done by UpdateHeader must not be written back as if the user had dragged a
        // section.
        if (fUpdatingHeader || section < 0)
            return;
        TIntList& widths = LData()->HeaderWidths();
        // Sections without a stored width are filled up with 0, which UpdateHeader takes as not
        // set.
        while (widths.Count() <= section)
            widths.Add(0);
        widths.Put(section, newSize);
    });
}

TMkCVirtualStringTree::~TMkCVirtualStringTree()
{
    // the node data belongs to the tree's user, who frees it while the nodes go
    fModel->Clear();
}

// Created on first use. HeaderCaption looks at FData directly, since it is const and must cope
// with settings that do not exist yet.
TMkVirtualTreeData* TMkCVirtualStringTree::LData()
{
    if (!FData)
        FData = std::make_unique<TMkVirtualTreeData>(this);
    return FData.get();
}

QModelIndex TMkCVirtualStringTree::AddChild(const QModelIndex& parent, TVTData data)
{
    return fModel->AddChild(parent, data);
}

// Removes the node with its whole subtree, and OnFreeNode runs for each node in it.
void TMkCVirtualStringTree::DeleteNode(const QModelIndex& node)
{
    const QModelIndex n = node.siblingAtColumn(0);
    if (n.isValid())
        fModel->removeRows(n.row(), 1, n.parent());
}

// Walks the tree depth first, regardless of which nodes are expanded: first child, then next
// sibling, then the next sibling of the nearest ancestor that has one. With A holding A1 and A2,
// followed by B, the order is A, A1, A2, B, and then an invalid index.
QModelIndex TMkCVirtualStringTree::GetNext(const QModelIndex& node) const
{
    QModelIndex n = node.siblingAtColumn(0);
    if (!n.isValid())
        return QModelIndex();
    if (fModel->rowCount(n) > 0)
        return fModel->index(0, 0, n);
    while (n.isValid()) {
        const QModelIndex next = n.siblingAtRow(n.row() + 1);
        if (next.isValid())
            return next;
        n = n.parent();
    }
    return QModelIndex();
}

// Top-level nodes have level 0 and an invalid index has -1.
int TMkCVirtualStringTree::GetNodeLevel(const QModelIndex& node) const
{
    int level = -1;
    for (QModelIndex n = node; n.isValid(); n = n.parent())
        ++level;
    return level;
}

QString TMkCVirtualStringTree::HeaderCaption(int column) const
{
    if (!FData)
        return QString();
    // The header is common to all sets, so the first set long enough supplies the caption. With
    // sets of 2 and 4 columns, column 3 takes it from the second.
    for (int i = 0; i < FData->GetColumnCount(); ++i) {
        TMkTreeColumns* set = FData->GetItems(i);
        if (column < set->Count())
            return set->GetItem(column)->Caption;
    }
    return QString();
}

void TMkCVirtualStringTree::UpdateHeader()
{
    // Covers the column change as well as the resizing, as both can make the header report new
    // section sizes.
    fUpdatingHeader = true;
    fModel->ColumnsChanged();
    const TIntList& widths = LData()->HeaderWidths();
    for (int i = 0; i < widths.Count() && i < fModel->columnCount(); ++i) {
        if (widths.Get(i) > 0)
            header()->resizeSection(i, widths.Get(i));
    }
    fUpdatingHeader = false;
}

// Converts the stored widths from the old scale to the new one and applies them: 120 at 100
// percent becomes 180 at 150 percent.
void TMkCVirtualStringTree::ScaleHeaderWidths(int percent, int oldPercent)
{
    TIntList& widths = LData()->HeaderWidths();
    for (int i = 0; i < widths.Count(); ++i)
        widths.Put(i, CCtrlsMulDiv(widths.Get(i), percent, oldPercent));
    UpdateHeader();
}

// Brings the widths on screen back to 100 percent for storing. At 100 percent the resize handler
// has already recorded them, and with a differing number of sections the positions would not
// match.
void TMkCVirtualStringTree::StoreUnscaledHeaderWidths(int scaledPercent)
{
    TIntList& widths = LData()->HeaderWidths();
    if (scaledPercent == 100 || widths.Count() != header()->count())
        return;
    for (int i = 0; i < widths.Count(); ++i)
        widths.Put(i, CCtrlsMulDiv(header()->sectionSize(i), 100, scaledPercent));
}

// The cache is dropped before the repaint is requested, so the painting reads the record again.
void TMkCVirtualStringTree::RefreshNode(const QModelIndex& node)
{
    if (TVTData nd = GetNodeData(node))
        nd->ClearLocalCache();
    InvalidateNode(node);
    if (OnRefreshNode)
        OnRefreshNode(node);
}

void TMkCVirtualStringTree::RefreshChildren(const QModelIndex& node)
{
    const int level = GetNodeLevel(node);
    // In depth-first order a subtree is contiguous, so the first node at the start node's level or
    // above ends the loop.
    for (QModelIndex n = GetNext(node); n.isValid() && GetNodeLevel(n) > level; n = GetNext(n))
        RefreshNode(n);
}

void TMkCVirtualStringTree::RefreshNodeAndChildren(const QModelIndex& node)
{
    RefreshNode(node);
    RefreshChildren(node);
}

void TMkCVirtualStringTree::RefreshTree()
{
    for (QModelIndex n = GetFirst(); n.isValid(); n = GetNext(n))
        RefreshNode(n);
}

void TMkCVirtualStringTree::ResetNode(const QModelIndex& node)
{
    if (TVTData nd = GetNodeData(node))
        nd->ClearLocalCache();
    // The cache is cleared first, so whatever the base class asks for again comes from a fresh
    // read.
    TCVirtualStringTree::ResetNode(node);
}

int TMkCVirtualStringTree::ComputeNodeHeight(QPainter* canvas, const QModelIndex& node, int column, const QString& s)
{
    int height = TCVirtualStringTree::ComputeNodeHeight(canvas, node, column, s);
    // The handler gets the height computed by the base class by reference and may replace it.
    if (OnComputeNodeHeight)
        OnComputeNodeHeight(canvas, node, column, s, height);
    return height;
}

void TMkCVirtualStringTree::DoDragging(const QPoint& p)
{
    TCVirtualStringTree::DoDragging(p);
    if (OnDragging)
        OnDragging(this, p);
}

TCVirtualStringTree::TDropMode TMkCVirtualStringTree::DetermineDropMode(const QPoint& p, const QModelIndex& hitNode,
                                                                        const QRect& nodeRect)
{
    const TDropMode mode = TCVirtualStringTree::DetermineDropMode(p, hitNode, nodeRect);
    // Drops between nodes are turned into drops on the node, so handlers never have to deal with a
    // position among siblings.
    return mode == dmAbove || mode == dmBelow ? dmOnNode : mode;
}

TCustomImageList* TMkCVirtualStringTree::DoGetAttributeImageIndices(const QModelIndex& node, int column,
                                                                    std::unique_ptr<TIntList>& indices)
{
    // An assigned handler has priority and is served by the base class. Without one the node data
    // supplies the indices, for the first column only.
    if (OnGetAttributeImageIndices)
        return TCVirtualStringTree::DoGetAttributeImageIndices(node, column, indices);
    indices.reset();
    TVTData nd = column == 0 ? GetNodeData(node) : nullptr;
    if (nd)
        indices = nd->LAttributeImageIndices();
    // The image list is returned only along with indices; null tells the caller that there is
    // nothing to draw.
    return indices ? GetAttributeImages() : nullptr;
}
