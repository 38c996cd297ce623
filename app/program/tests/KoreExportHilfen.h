#pragma once
// What the tests of the cost, demo and BMD 5.x exports share: the amount as those files write it
// and the toner the bookkeeper buys on a cost centre after the month.

#include "app/program/tests/ErsterMonat.h"

namespace koreexport {

// An amount with a decimal comma and no trailing zeros ("1010,63", "88,5", "-100").
inline QString ohneNullen(Currency c)
{
    QString t = cent(c).ToString(2);
    if (t.endsWith(QStringLiteral(".00")))
        t.chop(3);
    else if (t.endsWith(u'0'))
        t.chop(1);
    return t.replace(u'.', u',');
}

// 7600 set up for cost centre A1 and cost type KA1 as the bookkeeper does it, then a cash
// expense of 120 with that text typed into the booking entry on 23.01.2026 as "KA26002".
inline void tonerGekauft(TfmMainFibu& main, const QString& kassa, const QString& text, const std::function<void()>& vorher = {})
{
    kostenstellenKonto(QStringLiteral("7600"), QStringLiteral("A1"), QStringLiteral("KA1"), true);
    if (vorher)
        vorher();
    ganzVerteilt(QStringLiteral("7600"));
    TfmBuchenD* bd = buchungserfassungOeffnen(main);
    ASSERT_NE(bd, nullptr);
    ASSERT_NO_FATAL_FAILURE(
        belegTippen(bd, {QStringLiteral("23012026"), QStringLiteral("3"), QStringLiteral("KA26002"), QStringLiteral("7600"), kassa, QStringLiteral("120"), QString(), text}));
    bd->close();
    zurueckInDerHauptschleife();
}

} // namespace koreexport
