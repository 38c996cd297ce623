#pragma once
// The tooltip of a cell of a record list view: values of the row's record composed from the
// column's hint format and property paths, plus the texts the list view's and the column's
// events add. One object serves as the application's hint handler.

#include "base/forms/ChainMgr.h"

#include <QtCore/QRect>
#include <QtCore/QString>

class TMkCListView;
class TValueList;
class TRecord;

class TLvHints {
public:
    // The application hint handler.
    void OnShowHint(QString& hintStr, bool& canShow, THintInfo& hintInfo);
    static QString FormatValues(TValueList& values);
    static QString TranslateFormatString(const QString& text);
    // The column under x (client coordinates), or -1.
    static int GetColumn(TMkCListView* lv, int x);
    // The row under (x, y) in the column, or -1; rect receives the cell.
    static int GetSubItemRec(TMkCListView* lv, int column, int y, int x, QRect& rect);
    // The client area below the last row.
    static QRect GetEmptyRec(TMkCListView* lv);
    // The formatted hint of a column's hint data for a record.
    static QString ColumnHint(TMkCListView* lv, int column, TRecord* rec);
};
