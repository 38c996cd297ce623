/*
 * Turns the browser messages into one line of comma text and back, and sends them over a channel
 * to the running browser. The two request functions fill a message, write it with AsString and
 * compare the reply with one fixed word. SetAsString is the receiving side and relies on
 * KommaTextLesen undoing the quoting of KommaText.
 */
#include "app/services/BABMsg.h"

#include "app/services/MutexComMgr.h"

#include "base/utils/Rtl.h"

namespace {

bool babBraucheQuotes(const QString& s)
{
    for (const QChar c : s)
        if (c.unicode() <= u' ' || c == u',' || c == u'"')
            return true;
    return false;
}

int babZahl(const QString& s)
{
    // Blanks around the number are accepted, but the error text shows the item as it came in.
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(s));
    return v;
}

} // namespace

QString KommaText(const QStringList& items)
{
    // A list of one empty string would otherwise give the same empty text as an empty list, and
    // the item would be lost on reading.
    if (items.size() == 1 && items.first().isEmpty())
        return QStringLiteral("\"\"");
    QStringList out;
    for (const QString& s : items) {
        if (babBraucheQuotes(s)) {
            QString q = s;
            // Inner quotes are doubled before the outer ones go on: a"b turns into "a""b".
            q.replace(u'"', QStringLiteral("\"\""));
            out << u'"' + q + u'"';
        } else {
            out << s;
        }
    }
    return out.join(u',');
}

QStringList KommaTextLesen(const QString& text)
{
    QStringList out;
    const qsizetype n = text.size();
    qsizetype p = 0;
    auto leer = [&](qsizetype i) { return i < n && text[i].unicode() >= 1 && text[i].unicode() <= u' '; };
    while (leer(p))
        ++p;
    while (p < n) {
        QString s;
        if (text[p] == u'"') {
            ++p;
            while (p < n) {
                if (text[p] == u'"') {
                    // A doubled quote is one quote of the content, a single one ends the item. If
                    // no closing quote comes, the rest of the text belongs to the item.
                    if (p + 1 < n && text[p + 1] == u'"') {
                        s += u'"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                s += text[p++];
            }
        } else {
            const qsizetype start = p;
            while (p < n && text[p].unicode() > u' ' && text[p] != u',')
                ++p;
            s = text.mid(start, p - start);
        }
        out << s;
        while (leer(p))
            ++p;
        if (p < n && text[p] == u',') {
            // A comma at the very end stands for one more empty item: "a," reads as a and an empty
            // string.
            if (p + 1 == n)
                out << QString();
            do
                ++p;
            while (leer(p));
        }
    }
    return out;
}

QString TBABMsg::AsString() const
{
    // An empty URL stays unquoted among several items, so a plain loading query reads ,0,1,0.
    return KommaText({URL, QString::number(BringToFrontInt()), QString::number(CheckIsLoadingInt()), QString::number(NewMaximized)});
}

void TBABMsg::SetAsString(const QString& text)
{
    const QStringList items = KommaTextLesen(text);
    if (items.isEmpty())
        return;
    if (items.size() < 3)
        throw EListError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(items.size() < 2 ? 1 : 2));
    // The window state travels along but nobody acts on it.
    const int vorne = babZahl(items.at(1));
    // Both flags are converted before the first assignment, so a text with a bad number leaves the
    // message unchanged.
    const int laden = babZahl(items.at(2));
    URL = items.at(0);
    SetBringToFrontInt(vorne);
    SetCheckIsLoadingInt(laden);
}

bool BelvuLaedt(const TMutexComMgr& kanal)
{
    if (!kanal.GetMainAppStatus())
        return false;
    TBABMsg m;
    m.CheckIsLoading = true;
    // Any other reply, an empty one included, counts as not loading.
    return kanal.QuickSend(m.AsString()) == u"LOAD";
}

bool BelvuNavigieren(const TMutexComMgr& kanal, const QString& url, bool bringToFront)
{
    if (!kanal.GetMainAppStatus())
        return false;
    TBABMsg m;
    m.URL = url;
    m.BringToFront = bringToFront;
    return kanal.QuickSend(m.AsString()) == u"OK";
}
