#include "base/controls/CustomizedListView.h"

#include "base/forms/Application.h"

#include <QtWidgets/QHeaderView>

TColumnEditorHook TCustomizedListView::ColumnEditorHook;
TColumnDetailHook TCustomizedListView::ColumnDetailHook;

namespace {

TCustomizedListViewExportClass g_exportClass;

// Programming errors name the unit of the form framework.
const QString kUnit = QStringLiteral("Assertion fehlgeschlagen (FBase)");

// The form that owns a list: the first form up the parent chain (Qt has no separate owner).
TFormBase* OwnerForm(QWidget* w)
{
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* f = qobject_cast<TFormBase*>(p))
            return f;
    return nullptr;
}

TFormBase* CheckedOwnerForm(TMkCListView* lv)
{
    TFormBase* form = OwnerForm(lv);
    Assert(form != nullptr, kUnit);
    return form;
}

// The field or property a descriptor shows.
QString DataName(const TMkCompoData* d)
{
    if (!d)
        return QString();
    return d->propName().isEmpty() ? d->fieldName() : d->propName();
}

// Windows' MulDiv: rounded.
int MulDivRound(int v, int num, int den)
{
    if (den == 0)
        return v;
    const qint64 p = qint64(v) * num;
    return int((p >= 0 ? p + den / 2 : p - den / 2) / den);
}

void CopyHintSettings(TMkHintCompoDataItem* to, const TMkHintCompoDataItem* from)
{
    to->showHint = from ? from->showHint : false;
    to->hintFormatString = from ? from->hintFormatString : QString();
    to->hintPropList = from ? from->hintPropList : QString();
    to->onGetHintText = from ? from->onGetHintText : TGetHintTextEvent();
}

// Columns inside one update bracket of the list.
class TListUpdate {
public:
    explicit TListUpdate(QWidget* lv) : m_lv(lv), m_was(lv->updatesEnabled()) { lv->setUpdatesEnabled(false); }
    ~TListUpdate() { m_lv->setUpdatesEnabled(m_was); }

private:
    QWidget* m_lv;
    bool m_was;
};

} // namespace

void TCustomizedListView::RegisterCustomizedListViewExportClass(TCustomizedListViewExportClass exportClass)
{
    g_exportClass = std::move(exportClass);
}

TCustomizedListView::TCustomizedListView(TMkCListView* listView, TMkDataSource* dataSource, QAction* miColumnEdit,
                                         bool storeColumns, bool useFormStateToRestoreColumns, QAction* miExport,
                                         QAction* miExportFormated)
    : TBaseCustomizedListView(CheckedOwnerForm(listView), listView->objectName(), storeColumns, useFormStateToRestoreColumns),
      FDataSource(dataSource), FListView(listView), FmiColumnEdit(miColumnEdit), FmiExport(miExport),
      FmiExportFormated(miExportFormated)
{
    TMkCListView* lv = listView;
    lv->onGetTextColumn = [this](int& col) { GetonGetTextColumn(col); };
    lv->onColumnRightClick = [this](QObject* sender, int column, const QPoint& pt) { ColumnRightClick(sender, column, pt); };
    FOrigGetTextColor = lv->onGetTextColor;
    lv->onGetTextColor = [this](QObject* sender, TRecord* rec, int col, int row, TColor& color, bool& bold) {
        GetTextColor(sender, rec, col, row, color, bold);
    };
    FOrigGetHintText = lv->onGetHintText;
    lv->onGetHintText = [this](QObject* sender, TRecord* rec, int col, QString& text) { GetHintText(sender, rec, col, text); };
    lv->ShowHint = true;
    try {
        if (FFamilyFormstate) {
            // The layout is built before the list is first shown.
            Assert(!lv->testAttribute(Qt::WA_WState_Created), kUnit);
            SetupDefaults();
            if (DefaultColumnCount() > 0) {
                if (FFamilyFormstateLVI && !FFamilyFormstateLVI->Columns.empty()) {
                    TListUpdate update(lv);
                    ApplyColumnsSettings(FFamilyFormstateLVI->Columns, StoredWidthsFitDefaults());
                } else if (FStoreColumns) {
                    RestoreColumn();
                }
            }
        }

        if (FmiColumnEdit) {
            const QString name = lv->objectName();
            FpmColumnEdit = new QMenu(FForm);
            FpmColumnEdit->setObjectName(QStringLiteral("pmColumnEdit") + name);
            auto item = [&](const QString& caption, const QString& itemName, void (TCustomizedListView::*handler)()) {
                QAction* a = FpmColumnEdit->addAction(caption);
                a->setObjectName(itemName + name);
                fConnections.push_back(FForm->ConnectGuarded(a, &QAction::triggered, [this, handler] { (this->*handler)(); }));
                return a;
            };
            FmiColumnEditChange = item(QStringLiteral("&Ändern..."), QStringLiteral("miColEditChange"), &TCustomizedListView::ColumnEditChangeClick);
            FmiColumnEditNew = item(QStringLiteral("&Neu..."), QStringLiteral("miColEditNew"), &TCustomizedListView::ColumnEditNewClick);
            FmiColumnEditDelete = item(QStringLiteral("&Löschen"), QStringLiteral("miColEditDelete"), &TCustomizedListView::miColEditDeleteClick);
        }

        if (DataRestrictionsMgr && FDataSource && FDataSource->RecClass()
            && DataRestrictionsMgr->TableHasRestrictions(FDataSource->GetDictName(), FDataSource->GetTableName())) {
            TMkFilter* fi = FDataSource->filter();
            if (fi) {
                FOriginalFilterEvent = fi->onFilter;
            } else {
                fi = FfiDataRestrictions = new TMkFilter(FForm);
                fi->SetDataSource(FDataSource);
            }
            fi->onFilter = [this](TObject* sender, TObject* instance, bool& accept) { fiDataRestrictionsFilter(sender, instance, accept); };
            FHookedFilter = fi;
            // the data source's own record and the list's rows step through the joined filter from now on
            FDataSource->SetFilter(fi);
            FListView->ListPB();
        }
    } catch (...) {
        // a half-made object must not stay hooked into the list
        Unhook();
        throw;
    }
}

void TCustomizedListView::Unhook()
{
    for (const QMetaObject::Connection& c : fConnections)
        QObject::disconnect(c);
    fConnections.clear();
    if (FListView) {
        FListView->onGetTextColumn = nullptr;
        FListView->onColumnRightClick = nullptr;
        FListView->onGetTextColor = FOrigGetTextColor;
        FListView->onGetHintText = FOrigGetHintText;
    }
    // The filter may outlive this object (it belongs to the form): it must not call back here.
    if (FHookedFilter)
        FHookedFilter->onFilter = FOriginalFilterEvent;
    FHookedFilter = nullptr;
}

TCustomizedListView::~TCustomizedListView()
{
    Unhook();
    CleanupDefaults();
    FCLVExport.reset();
}

void TCustomizedListView::AdjustColumns() { TBaseCustomizedListView::AdjustColumns(); }

int TCustomizedListView::FormPercent() const
{
    const int p = FForm ? FForm->ScaledPercent() : 100;
    return p == 0 ? 100 : p;
}

int TCustomizedListView::ScaleToForm(int width) const { return MulDivRound(width, FormPercent(), 100); }

// ---------------------------------------------------------------- designed columns

void TCustomizedListView::SetupDefaults()
{
    TMkCListView* lv = FListView;
    const int count = lv->ActualColumnCount();
    if (count == 0) {
        CleanupDefaults();
    } else {
        // the filler column beyond the actual ones is not a designed column
        FDefaultColumns = std::make_unique<TMkCListViewColumns>();
        lv->GetColumns(*FDefaultColumns);
        FDefaultDatas.clear();
        for (int i = 0; i < count && i < lv->DataCount(); ++i) {
            auto copy = std::make_unique<TMkHintCompoDataItem>(std::make_unique<TMkCDColumn>(lv));
            copy->Assign(*lv->Data(i));
            FDefaultDatas.push_back(std::move(copy));
        }
    }
    const bool haveColumns = count > 0;
    if (FmiColumnEdit) {
        FmiColumnEdit->setEnabled(haveColumns);
        FmiColumnEdit->setVisible(haveColumns);
    }
    if (FmiExport && g_exportClass) {
        FCLVExport = g_exportClass();
        FCLVExport->SetCLV(this);
        const bool canExport = FDataSource && haveColumns;
        FmiExport->setEnabled(canExport);
        FmiExport->setVisible(canExport);
        if (FmiExportFormated) {
            const bool formatted = canExport && FCLVExport->IsExcelRegistered();
            FmiExportFormated->setEnabled(formatted);
            FmiExportFormated->setVisible(formatted);
        }
    }
    if (!fItemsConnected) {
        fItemsConnected = true;
        if (FmiColumnEdit)
            fConnections.push_back(FForm->ConnectGuarded(FmiColumnEdit.data(), &QAction::triggered, [this] { miColumnEditClick(); }));
        if (FmiExport && FCLVExport) {
            fConnections.push_back(FForm->ConnectGuarded(FmiExport.data(), &QAction::triggered, [this] {
                if (FCLVExport)
                    FCLVExport->miExportClick(FmiExport);
            }));
        }
        if (FmiExportFormated && FCLVExport) {
            fConnections.push_back(FForm->ConnectGuarded(FmiExportFormated.data(), &QAction::triggered, [this] {
                if (FCLVExport)
                    FCLVExport->miExportFormatedClick(FmiExportFormated);
            }));
        }
    }
}

void TCustomizedListView::CleanupDefaults()
{
    FDefaultColumns.reset();
    FDefaultDatas.clear();
}

TMkCListViewColumn TCustomizedListView::DefaultEntry(int j) const
{
    TMkCListViewColumn entry = FDefaultColumns->GetItem(j)->ToStored();
    entry.Status = csOriginal;
    entry.OrigColumn = j;
    return entry;
}

// ---------------------------------------------------------------- widths

bool TCustomizedListView::StoredWidthsFitDefaults() const
{
    if (!FStoreColumns || !FFormStateLVI || !FFamilyFormstateLVI)
        return false;
    int inserted = 0, hidden = 0;
    for (const TMkCListViewColumn& c : FFamilyFormstateLVI->Columns) {
        inserted += c.Status == csEingefuegt ? 1 : 0;
        hidden += c.Status == csGeloescht ? 1 : 0;
    }
    return FFormStateLVI->GetColCount() - inserted + hidden == DefaultColumnCount();
}

void TCustomizedListView::RestoreColumn()
{
    if (!FFormState || !FListView)
        return;
    const int actual = FListView->ActualColumnCount();
    bool apply = false;
    if (FFamilyFormstateLVI && FFamilyFormstateLVI->GetColCount() == int(FFamilyFormstateLVI->Columns.size()))
        apply = true;
    else if (FFormStateLVI && FFormStateLVI->GetColCount() == actual)
        apply = true;
    TMkCListViewInfo* source = FUseFormStateToRestoreColumns ? FFormStateLVI : FFamilyFormstateLVI;
    if (!apply || !source)
        return;
    for (int i = 0; i < actual; ++i) {
        int w = 0;
        // stored at 100 %: the form scales them when it is shown
        if (source->GetFormColWidth(i, w) && w >= 0)
            FListView->header()->resizeSection(i, w);
    }
}

void TCustomizedListView::StoreColumn()
{
    if (!FFormState || !FFormStateLVI || !FListView || FListView->ActualColumnCount() == 0 || !FStoreColumns)
        return;
    FFormStateLVI->ClearColWidths();
    const int percent = FForm ? FForm->ScaledPercent() : 100;
    for (int i = 0; i < FListView->ActualColumnCount(); ++i) {
        int w = FListView->header()->sectionSize(i);
        if (percent != 0 && percent != 100)
            w = MulDivRound(w, 100, percent);
        FFormStateLVI->SetFormColWidth(i, w);
    }
}

int TCustomizedListView::WidthFor(int i, int entryWidth, bool useStoredWidths) const
{
    int w = entryWidth;
    int stored = 0;
    if (useStoredWidths && FFormStateLVI && FFormStateLVI->GetFormColWidth(i, stored) && stored >= 0)
        w = stored;
    return ScaleToForm(w);
}

// ---------------------------------------------------------------- layout

void TCustomizedListView::AddDefaultColumn(int j, const TMkCListViewColumn& entry, int i, bool useStoredWidths)
{
    TMkCListView* lv = FListView;
    TMkCListViewColumnDef def;
    def.Assign(*FDefaultColumns->GetItem(j));
    def.OrigColumn = j;
    def.width = WidthFor(i, entry.Width, useStoredWidths);
    const TMkHintCompoDataItem* data = j < int(FDefaultDatas.size()) ? FDefaultDatas[size_t(j)].get() : nullptr;
    TMkDataSource* ds = data ? data->compoData()->dataSource() : FDataSource.data();
    lv->InsertColumn(i, def, entry.Active ? ds : nullptr);
    CopyHintSettings(lv->Data(i), data);
}

void TCustomizedListView::ApplyColumnsSettings(std::vector<TMkCListViewColumn>& entries, bool useStoredWidths)
{
    TMkCListView* lv = FListView;
    if (!lv)
        return;
    lv->ClearAll();
    const int defaults = DefaultColumnCount();
    int inserted = 0;
    for (const TMkCListViewColumn& e : entries)
        inserted += e.Status == csEingefuegt ? 1 : 0;
    const int missing = defaults + inserted - int(entries.size());
    // designed columns the stored layout does not know yet (a newer program version)
    for (int j = defaults - missing; missing > 0 && j < defaults; ++j)
        entries.push_back(DefaultEntry(j));
    const bool resync = missing != 0;

    std::vector<size_t> toDelete;
    int i = 0, j = 0;
    for (size_t n = 0; n < entries.size(); ++n) {
        TMkCListViewColumn& e = entries[n];
        if (e.Status == csEingefuegt) {
            const int before = lv->ActualColumnCount();
            try {
                TMkCListViewColumnDef def;
                def.FromStored(e);
                def.width = WidthFor(i, e.Width, useStoredWidths);
                lv->InsertColumn(i, def, e.Active ? FDataSource.data() : nullptr);
                ++i;
            } catch (std::exception& ex) {
                // the column is skipped, not left half-bound in the list
                if (lv->ActualColumnCount() > before)
                    lv->DeleteColumn(i);
                TApplication::Instance().HandleException(FForm, ex);
            }
            continue;
        }
        if (resync) {
            if (j < defaults) {
                e = DefaultEntry(j);
                AddDefaultColumn(j, e, i, useStoredWidths);
                ++i;
                ++j;
            } else {
                toDelete.push_back(n);
            }
            continue;
        }
        switch (e.Status) {
        case csOriginal:
            if (j < defaults) {
                AddDefaultColumn(j, e, i, useStoredWidths);
                ++i;
            }
            ++j;
            break;
        case csGeaendert:
        case csVerschoben:
            if (j < defaults) {
                AddDefaultColumn(j, e, i, useStoredWidths);
                const int at = i;
                ++i;
                TApplication::Instance().Guard(FForm, [&] {
                    TMkCListViewColumnDef def;
                    def.FromStored(e);
                    lv->ChangeColumn(at, def);
                    // the hint belongs to the designed column of the property shown
                    const int orig = e.OrigColumn;
                    const TMkHintCompoDataItem* data =
                        orig >= 0 && orig < int(FDefaultDatas.size()) ? FDefaultDatas[size_t(orig)].get() : nullptr;
                    CopyHintSettings(lv->Data(at), data && DataName(data->compoData()) == e.PropName ? data : nullptr);
                });
            }
            ++j;
            break;
        case csGeloescht:
            ++j;
            break;
        default:
            break;
        }
    }
    for (auto it = toDelete.rbegin(); it != toDelete.rend(); ++it)
        entries.erase(entries.begin() + std::ptrdiff_t(*it));
    lv->FixupColumns();
}

void TCustomizedListView::DisableDefaultColumns(const QList<int>& indexes)
{
    if (!FDefaultColumns || !FFamilyFormstateLVI)
        return;
    std::vector<TMkCListViewColumn>& entries = FFamilyFormstateLVI->Columns;
    if (entries.empty()) {
        for (int j = 0; j < DefaultColumnCount(); ++j)
            entries.push_back(DefaultEntry(j));
    }
    bool marked = false;
    for (int index : indexes) {
        if (index >= 0 && index < int(entries.size()) && entries[size_t(index)].Status == csOriginal) {
            entries[size_t(index)].Status = csGeloescht;
            marked = true;
        }
    }
    if (marked) {
        TListUpdate update(FListView);
        ApplyColumnsSettings(entries, StoredWidthsFitDefaults());
    }
}

int TCustomizedListView::ColumnIndexToStateIndex(int column) const
{
    Assert(column >= 0, kUnit);
    if (!FFamilyFormstateLVI)
        return -1;
    int n = 0;
    const auto& entries = FFamilyFormstateLVI->Columns;
    for (size_t k = 0; k < entries.size(); ++k) {
        if (entries[k].Status == csGeloescht)
            continue;
        if (n == column)
            return int(k);
        ++n;
    }
    return -1;
}

int TCustomizedListView::VisibleColumnStateCount() const
{
    if (!FFamilyFormstateLVI)
        return 0;
    int n = 0;
    for (const TMkCListViewColumn& c : FFamilyFormstateLVI->Columns)
        n += c.Status != csGeloescht ? 1 : 0;
    return n;
}

// ---------------------------------------------------------------- column editing

bool TCustomizedListView::PrepareForColEdit()
{
    if (!FFamilyFormstate || !FFamilyFormstateLVI || !FListView)
        return false;
    std::vector<TMkCListViewColumn>& entries = FFamilyFormstateLVI->Columns;
    if (entries.empty()) {
        for (int j = 0; j < DefaultColumnCount(); ++j)
            entries.push_back(DefaultEntry(j));
    }
    FOriginalColumns.clear();
    if (FFormStateLVI) {
        int position = 0;
        for (const TMkCListViewColumn& c : FFormStateLVI->Columns) {
            if (c.Status == csGeloescht)
                continue;
            TMkCListViewColumn copy = c;
            if (position < FListView->ActualColumnCount())
                copy.Width = FListView->header()->sectionSize(position);
            FOriginalColumns.push_back(copy);
            ++position;
        }
    }
    return true;
}

void TCustomizedListView::FinalizeColEdit(int modalResult)
{
    Assert(FFamilyFormstateLVI != nullptr, kUnit);
    std::vector<TMkCListViewColumn>& entries = FFamilyFormstateLVI->Columns;
    if (modalResult != 2 && entries.empty())
        return;
    TMkCListView* lv = FListView;
    if (!lv)
        return;
    if (!FOriginalColumns.empty() && FFormStateLVI && !FFormStateLVI->Columns.empty()) {
        // the widths the user saw stay with their columns in the new arrangement
        const int percent = FormPercent();
        std::vector<int> widths;
        for (const TMkCListViewColumn& c : FFormStateLVI->Columns) {
            if (c.Status == csGeloescht)
                continue;
            int w = c.Width;
            for (const TMkCListViewColumn& o : FOriginalColumns) {
                if (o.PropName == c.PropName && o.OrigColumn == c.OrigColumn) {
                    w = MulDivRound(o.Width, 100, percent);
                    break;
                }
            }
            widths.push_back(w);
        }
        FFormStateLVI->ClearColWidths();
        for (size_t k = 0; k < widths.size(); ++k)
            FFormStateLVI->SetFormColWidth(int(k), widths[k]);
    }
    {
        TListUpdate update(lv);
        if (entries.empty()) {
            // back to the designed layout
            lv->ClearAll();
            for (int j = 0; j < DefaultColumnCount(); ++j)
                AddDefaultColumn(j, DefaultEntry(j), j, false);
            lv->FixupColumns();
        } else {
            FFamilyFormstateLVI->SetTouched(true);
            const bool useStored = FFormStateLVI && FFormStateLVI->GetColCount() == VisibleColumnStateCount();
            ApplyColumnsSettings(entries, useStored);
        }
    }
    StoreColumn();
    AdjustColumns();
    if (FOnFinalizeColEdit)
        FOnFinalizeColEdit(this);
    lv->UpdateList();
    // the filler column takes the width the new columns leave
    if (lv->isVisible()) {
        bool overflowed = false;
        lv->AdjustToSize(overflowed, -1, -1, lv->width(), lv->height(), true);
        lv->AdjustScrollbarPos(overflowed);
    }
}

QRect TCustomizedListView::EditorAnchor() const
{
    TMkCListView* lv = FListView;
    const QPoint topLeft = lv->mapToGlobal(QPoint(0, 0));
    return QRect(topLeft, QSize(lv->width(), lv->header()->height()));
}

void TCustomizedListView::miColumnEditClick()
{
    if (!ColumnEditorHook || !PrepareForColEdit())
        return;
    const int result = ColumnEditorHook(this, *FFamilyFormstateLVI, FDataSource ? FDataSource->RecClass() : nullptr, EditorAnchor());
    FinalizeColEdit(result);
}

void TCustomizedListView::DirectColEdit(bool newColumn)
{
    if (!ColumnDetailHook || !PrepareForColEdit())
        return;
    const int index = FPopupColumn >= 0 ? ColumnIndexToStateIndex(FPopupColumn) : -1;
    const int result = ColumnDetailHook(this, *FFamilyFormstateLVI, FDataSource ? FDataSource->RecClass() : nullptr, index,
                                        newColumn ? dmNewAndGoBack : dmChange, EditorAnchor());
    FinalizeColEdit(result);
}

void TCustomizedListView::miColEditDeleteClick()
{
    if (!PrepareForColEdit())
        return;
    const int index = FPopupColumn >= 0 ? ColumnIndexToStateIndex(FPopupColumn) : -1;
    if (index < 0)
        return;
    std::vector<TMkCListViewColumn>& entries = FFamilyFormstateLVI->Columns;
    if (entries[size_t(index)].Status == csEingefuegt)
        entries.erase(entries.begin() + index);
    else
        entries[size_t(index)].Status = csGeloescht;
    FinalizeColEdit(2);
}

void TCustomizedListView::ColumnRightClick(QObject*, int column, const QPoint& globalPt)
{
    if (!FpmColumnEditAllowed || !FpmColumnEdit || !FListView)
        return;
    FPopupColumn = column;
    FpmColumnEdit->setProperty("Tag", column);
    const bool editEnabled = FmiColumnEdit && FmiColumnEdit->isEnabled();
    const bool realColumn = column >= 0 && column < FListView->ActualColumnCount();
    FmiColumnEditChange->setEnabled(realColumn && editEnabled);
    FmiColumnEditDelete->setEnabled(realColumn && editEnabled);
    FmiColumnEditNew->setEnabled(editEnabled);
    FpmColumnEdit->popup(globalPt);
}

// ---------------------------------------------------------------- hooks into the list

void TCustomizedListView::GetonGetTextColumn(int& col)
{
    Assert(col >= 0, kUnit);
    TMkCListView* lv = FListView;
    col = lv && col < lv->DataCount() ? lv->Descriptor(col)->fOrigColumn : -1;
}

int TCustomizedListView::EntryOfListColumn(int col) const
{
    TMkCListView* lv = FListView;
    if (!FFamilyFormstateLVI || !lv || col < 0 || col >= lv->DataCount())
        return -1;
    const TMkCDCListView* d = lv->Descriptor(col);
    const QString name = DataName(d);
    const auto& entries = FFamilyFormstateLVI->Columns;
    for (size_t k = size_t(col); k < entries.size(); ++k)
        if (entries[k].PropName == name && entries[k].OrigColumn == d->fOrigColumn)
            return int(k);
    return -1;
}

void TCustomizedListView::GetTextColor(QObject* sender, TRecord* rec, int col, int row, TColor& color, bool& bold)
{
    if (FOrigGetTextColor) {
        int mapped = col;
        GetonGetTextColumn(mapped);
        if (mapped >= 0)
            FOrigGetTextColor(sender, rec, mapped, row, color, bold);
    }
    const int entry = EntryOfListColumn(col);
    if (entry < 0)
        return;
    TColor ruleColor = color;
    bool ruleBold = false;
    if (FFamilyFormstateLVI->GetColor(TInstance(rec), entry, ruleColor, ruleBold))
        color = ruleColor;
    bold = bold || ruleBold || FFamilyFormstateLVI->Columns[size_t(entry)].Bold;
}

void TCustomizedListView::GetHintText(QObject* sender, TRecord* rec, int col, QString& text)
{
    if (FOrigGetHintText) {
        int mapped = col;
        GetonGetTextColumn(mapped);
        if (mapped >= 0)
            FOrigGetHintText(sender, rec, mapped, text);
    }
    const int entry = EntryOfListColumn(col);
    if (entry >= 0)
        FFamilyFormstateLVI->GetHintText(TInstance(rec), entry, text);
}

void TCustomizedListView::fiDataRestrictionsFilter(TObject* sender, TObject* instance, bool& accept)
{
    Assert(DataRestrictionsMgr != nullptr, kUnit);
    auto* rec = dynamic_cast<TRecord*>(instance);
    Assert(rec != nullptr, kUnit);
    if (FOriginalFilterEvent)
        FOriginalFilterEvent(sender, instance, accept);
    if (!accept)
        return;
    bool hidden = false;
    bool readOnly = false;
    DataRestrictionsMgr->GetRecordRestriction(rec, hidden, readOnly);
    accept = !hidden;
}
