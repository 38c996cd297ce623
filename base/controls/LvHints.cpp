/*
 * Builds the tooltip text for a cell of a record list view. OnShowHint finds the column and row
 * under the cursor, narrows the hint's rectangle to that cell and joins two texts: the column's
 * own hint and what the list's event supplies. ColumnHint turns the column's property paths into a
 * value list headed by the format string, and FormatValues renders that list. Nothing is kept
 * between calls; results travel through the reference parameters and the THintInfo.
 */
#include "base/controls/LvHints.h"

#include "base/controls/MkCListView.h"
#include "base/values/CTypInfo.h"
#include "base/values/SysFormat.h"
#include "base/values/Values.h"

#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHeaderView>

#include <climits>

// A backslash takes the next character with it: r or n in either case become a control character,
// and any other character stands for itself, so a doubled backslash yields one. A lone backslash
// at the end is dropped.
QString TLvHints::TranslateFormatString(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        if (++i >= text.size())
            break;
        const QChar n = text[i];
        if (n == QLatin1Char('R') || n == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else if (n == QLatin1Char('N') || n == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else
            out += n;
    }
    return out;
}

QString TLvHints::FormatValues(TValueList& values)
{
    // Slot 0 holds the format and the arguments start at slot 1. An empty list is a valid input
    // and gives an empty text, while a first value that is not a text trips the assertion.
    if (values.Count() == 0)
        return QString();
    auto* format = dynamic_cast<TValueText*>(values.Get(0));
    Assert(format != nullptr, QStringLiteral("LvHints.TLvHints.FuncFormat 1"));
    std::vector<TFormatArg> args;
    for (int i = 1; i < values.Count() && i <= 255; ++i) {
        TValue* v = values.Get(i);
        if (auto* o = dynamic_cast<TValueOrd*>(v)) {
            args.emplace_back(int64_t(o->GetAsLongint()));
        } else if (auto* dt = dynamic_cast<TValueDateTime*>(v)) {
            args.emplace_back(FormatDateTime(QStringLiteral("dd/mm/yyyy"), dt->GetAsDateTime()));
        } else if (auto* d = dynamic_cast<TValueDate*>(v)) {
            args.emplace_back(FormatDateTime(QStringLiteral("dd/mm/yyyy"), d->GetAsDateTime()));
        } else if (auto* f = dynamic_cast<TValueFloat*>(v)) {
            args.emplace_back(f->GetAsExtended());
        } else if (dynamic_cast<TValueText*>(v)) {
            args.emplace_back(v->GetAsString());
        } else {
            Assert(false, QStringLiteral("LvHints.TLvHints.FuncFormat 2"));
        }
    }
    return FormatText(format->GetAsString(), args);
}

// Adds up section widths from the left, each column owning its left edge but not its right one.
// With widths 50 and 80, x = 49 gives 0, x = 50 gives 1 and x = 130 gives -1.
int TLvHints::GetColumn(TMkCListView* lv, int x)
{
    int left = 0;
    for (int i = 0; i < lv->ActualColumnCount(); ++i) {
        const int w = lv->header()->sectionSize(i);
        if (x >= left && x < left + w)
            return i;
        left += w;
    }
    return -1;
}

int TLvHints::GetSubItemRec(TMkCListView* lv, int column, int y, int x, QRect& rect)
{
    rect = QRect();
    TListItem* item = lv->itemAt(QPoint(x, y));
    if (!item)
        return -1;
    int left = 0;
    for (int i = 0; i < column; ++i)
        left += lv->header()->sectionSize(i);
    const QRect row = lv->visualItemRect(item);
    // QRect built from two points includes both, hence the -1: with widths 50 and 80, column 1
    // spans x 50 to 129.
    rect = QRect(QPoint(left, row.top()), QPoint(left + lv->header()->sectionSize(column) - 1, row.bottom()));
    return lv->ItemIndex(item);
}

QRect TLvHints::GetEmptyRec(TMkCListView* lv)
{
    QRect r = lv->viewport()->rect();
    // Without rows the whole viewport counts as empty; otherwise the area starts one pixel below
    // the last row.
    if (lv->ItemCount() > 0)
        r.setTop(lv->visualItemRect(lv->Item(lv->ItemCount() - 1)).bottom() + 1);
    return r;
}

QString TLvHints::ColumnHint(TMkCListView* lv, int column, TRecord* rec)
{
    TMkHintCompoDataItem* item = lv->Data(column);
    TValueList values(TValue::StaticClass());
    // The values are released into the list as raw pointers, so this guard clears them on every
    // way out, including an exception thrown while formatting.
    struct Free {
        TValueList& l;
        ~Free() { l.Clear(); }
    } freeValues {values};
    values.Add(TValueString::StaticClass()->CreateFromStr(TranslateFormatString(item->hintFormatString)).release());
    const QStringList paths = item->hintPropList.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString& raw : paths) {
        const QString path = raw.trimmed();
        TCPropInfoChain chain;
        chain.SetRootClass(rec->ClassType());
        // A path that cannot be resolved still adds a value, so the arguments after it keep their
        // places in the format string.
        if (chain.SetPropNameSafe(path))
            values.Add(chain.CreateValue(TInstance(rec)).release());
        else
            values.Add(TValueString::StaticClass()->CreateFromStr(QStringLiteral("Error: ") + path).release());
    }
    QString text = FormatValues(values);
    if (text.trimmed().isEmpty())
        text.clear();
    return text;
}

void TLvHints::OnShowHint(QString& hintStr, bool& canShow, THintInfo& hintInfo)
{
    Q_UNUSED(canShow);
    auto* lv = qobject_cast<TMkCListView*>(hintInfo.HintControl);
    if (!lv) {
        if (qobject_cast<QAbstractButton*>(hintInfo.HintControl))
            hintInfo.HideTimeout = 10000;
        else if (hintInfo.HintControl && QString::fromLatin1(hintInfo.HintControl->metaObject()->className()) == QLatin1String("TVirtualStringTree"))
            hintInfo.HideTimeout = 7000;
        return;
    }
    try {
        const int column = GetColumn(lv, hintInfo.CursorPos.x());
        if (column < 0) {
            hintInfo.CursorRect = GetEmptyRec(lv);
            return;
        }
        QRect cell;
        const int row = GetSubItemRec(lv, column, hintInfo.CursorPos.y(), hintInfo.CursorPos.x(), cell);
        if (row < 0) {
            hintInfo.CursorRect = GetEmptyRec(lv);
            return;
        }
        // Set before the checks below, so even a cell that ends up without text reports its own
        // rectangle.
        hintInfo.CursorRect = cell;
        if (column >= lv->DataCount() || !lv->Scroll() || row >= lv->Scroll()->GetRecordCount())
            return;
        TRecord* rec = lv->Scroll()->GetRecord(row);
        TMkHintCompoDataItem* item = lv->Data(column);
        QString listText;
        if (lv->ShowHint && lv->onGetHintText)
            lv->onGetHintText(lv, rec, column, listText);
        QString itemText;
        if (item->showHint) {
            itemText = ColumnHint(lv, column, rec);
            // The column's event receives the formatted text and may change or replace it.
            if (item->onGetHintText)
                item->onGetHintText(lv, TInstance(rec), itemText);
        }
        hintStr = itemText;
        // The list's text follows on a new line, or stands alone when the column gave none.
        if (!listText.isEmpty())
            hintStr += (hintStr.isEmpty() ? QString() : QStringLiteral("\n")) + listText;
        hintInfo.HideTimeout = INT_MAX;
    } catch (const Exception& e) {
        hintStr = e.Message();
    }
}
