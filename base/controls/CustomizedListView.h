#pragma once
// A record list the user customises: hidden designed columns, columns added for further
// properties, changed captions and formats, colour rules and hints per column, widths kept per
// user and form, an optional export of the list, and the record permissions of the table.
// The column layout lives in the list's entry of the form family's state, the widths in the
// form's own state.

#include "base/controls/MkCListView.h"
#include "base/forms/FBase.h"
#include "base/forms/FBaseDetail.h"

#include <QtCore/QPointer>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>

#include <functional>
#include <memory>
#include <vector>

class TCustomizedListView;

// The list export the main program registers.
class TCustomizedListViewExport {
public:
    virtual ~TCustomizedListViewExport() = default;
    void SetCLV(TCustomizedListView* clv) { FCLV = clv; }
    TCustomizedListView* CLV() const { return FCLV; }
    // Whether the spreadsheet export is available.
    virtual bool IsExcelRegistered() = 0;
    virtual void miExportClick(QObject* sender) = 0;
    virtual void miExportFormatedClick(QObject* sender) = 0;

protected:
    TCustomizedListView* FCLV = nullptr;
};

// A class reference of an export: makes a new export object.
using TCustomizedListViewExportClass = std::function<std::unique_ptr<TCustomizedListViewExport>()>;

// The column editor browse and the column detail dialog live in a module above this one; it
// installs them here. Both edit the family entry in place and answer their modal result; the
// anchor is the list header's rectangle on the screen.
using TColumnEditorHook = std::function<int(TCustomizedListView* clv, TMkCListViewInfo& entry, TRecordClass recClass,
                                            const QRect& anchor)>;
using TColumnDetailHook = std::function<int(TCustomizedListView* clv, TMkCListViewInfo& entry, TRecordClass recClass,
                                            int entryIndex, TDetailMode mode, const QRect& anchor)>;

class TCustomizedListView : public TBaseCustomizedListView {
public:
    TCustomizedListView(TMkCListView* listView, TMkDataSource* dataSource, QAction* miColumnEdit, bool storeColumns,
                        bool useFormStateToRestoreColumns, QAction* miExport = nullptr, QAction* miExportFormated = nullptr);
    ~TCustomizedListView() override;

    static void RegisterCustomizedListViewExportClass(TCustomizedListViewExportClass exportClass);
    static TColumnEditorHook ColumnEditorHook;
    static TColumnDetailHook ColumnDetailHook;

    void AdjustColumns() override;
    void StoreColumn() override;
    virtual void RestoreColumn();

    void SetupDefaults();
    void CleanupDefaults();
    // Rebuilds the list from the entries (appending new designed columns to them).
    void ApplyColumnsSettings(std::vector<TMkCListViewColumn>& entries, bool useStoredWidths);
    void miColumnEditClick();
    void ColumnRightClick(QObject* sender, int column, const QPoint& globalPt);
    void ColumnEditChangeClick() { DirectColEdit(false); }
    void ColumnEditNewClick() { DirectColEdit(true); }
    void miColEditDeleteClick();
    // Hides designed columns by program (indexes of the designed columns).
    void DisableDefaultColumns(const QList<int>& indexes);
    int ColumnIndexToStateIndex(int column) const;
    int VisibleColumnStateCount() const;
    bool PrepareForColEdit();
    void FinalizeColEdit(int modalResult);
    void SetpmColumnEditAllowed(bool value) { FpmColumnEditAllowed = value; }

    TMkCListView* ListView() const { return FListView; }
    TMkDataSource* DataSource() const { return FDataSource; }
    QMenu* pmColumnEdit() const { return FpmColumnEdit; }
    QAction* miColumnEditChange() const { return FmiColumnEditChange; }
    QAction* miColumnEditNew() const { return FmiColumnEditNew; }
    QAction* miColumnEditDelete() const { return FmiColumnEditDelete; }
    TCustomizedListViewExport* CLVExport() const { return FCLVExport.get(); }
    TMkFilter* DataRestrictionsFilter() const { return FfiDataRestrictions; }
    int DefaultColumnCount() const { return FDefaultColumns ? FDefaultColumns->Count() : 0; }
    const TMkCListViewColumns* DefaultColumns() const { return FDefaultColumns.get(); }
    // The list column the pop-up menu was opened for.
    int PopupColumn() const { return FPopupColumn; }

    std::function<void(TCustomizedListView* sender)> FOnFinalizeColEdit;

protected:
    void GetonGetTextColumn(int& col);
    void GetTextColor(QObject* sender, TRecord* rec, int col, int row, TColor& color, bool& bold);
    void GetHintText(QObject* sender, TRecord* rec, int col, QString& text);
    void fiDataRestrictionsFilter(TObject* sender, TObject* instance, bool& accept);
    void DirectColEdit(bool newColumn);
    // Gives the list, its filter and the menu items back their previous handlers.
    void Unhook();
    // The family entry that list column col shows, or -1.
    int EntryOfListColumn(int col) const;
    QRect EditorAnchor() const;
    int ScaleToForm(int width) const;
    int FormPercent() const;
    // The stored widths of the form's entry fit the designed columns and the entries.
    bool StoredWidthsFitDefaults() const;
    // Appends designed column j at list position i for the entry.
    void AddDefaultColumn(int j, const TMkCListViewColumn& entry, int i, bool useStoredWidths);
    int WidthFor(int i, int entryWidth, bool useStoredWidths) const;
    // The entries of the designed columns, as a profile keeps them.
    TMkCListViewColumn DefaultEntry(int j) const;

    QPointer<TMkDataSource> FDataSource;
    QPointer<TMkCListView> FListView;
    std::unique_ptr<TMkCListViewColumns> FDefaultColumns;
    std::vector<std::unique_ptr<TMkHintCompoDataItem>> FDefaultDatas;
    QPointer<QAction> FmiColumnEdit;
    QPointer<QMenu> FpmColumnEdit;
    QPointer<QAction> FmiColumnEditChange;
    QPointer<QAction> FmiColumnEditNew;
    QPointer<QAction> FmiColumnEditDelete;
    QPointer<QAction> FmiExport;
    QPointer<QAction> FmiExportFormated;
    std::vector<TMkCListViewColumn> FOriginalColumns;
    QPointer<TMkFilter> FfiDataRestrictions;
    TFilterEvent FOriginalFilterEvent;
    QPointer<TMkFilter> FHookedFilter;
    bool FpmColumnEditAllowed = true;
    TGetTextColorEvent FOrigGetTextColor;
    TGetListViewHintTextEvent FOrigGetHintText;
    std::unique_ptr<TCustomizedListViewExport> FCLVExport;
    int FPopupColumn = -1;
    std::vector<QMetaObject::Connection> fConnections;
    bool fItemsConnected = false;
};

// A class reference of a customised list view: makes one for a list.
using TCustomizedListViewClass = std::function<std::unique_ptr<TCustomizedListView>(
    TMkCListView* listView, TMkDataSource* dataSource, QAction* miColumnEdit, bool storeColumns,
    bool useFormStateToRestoreColumns, QAction* miExport, QAction* miExportFormated)>;

template <class T>
TCustomizedListViewClass CustomizedListViewClassOf()
{
    return [](TMkCListView* lv, TMkDataSource* ds, QAction* edit, bool store, bool useFormState, QAction* ex, QAction* exf) {
        return std::unique_ptr<TCustomizedListView>(new T(lv, ds, edit, store, useFormState, ex, exf));
    };
}
