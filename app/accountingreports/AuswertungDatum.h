#pragma once
// The date edits of the evaluation pages: empty while their mask holds no digit.

#include "app/balances/BilanzHilfen.h"
#include "base/controls/CCtrls.h"

#include <QtCore/QDate>
#include <QtCore/QRegularExpression>

namespace Auswertung {

// The date of a date edit (of a month edit its first day); none while it is empty.
inline QDate datum(TDateEdit* e)
{
    if (!e->text().contains(QRegularExpression(QStringLiteral("[0-9]"))))
        return QDate();
    const TDateTime d = e->GetAsDateTime();
    return d.DatePart() == 0 ? QDate() : Bilanzlisten::Qd(d);
}
inline void setzeDatum(TDateEdit* e, const QDate& d) { e->SetAsDateTime(d.isValid() ? Bilanzlisten::Tdt(d) : TDateTime(0)); }

} // namespace Auswertung
