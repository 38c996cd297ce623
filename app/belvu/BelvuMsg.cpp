/*
 * Packs a list of fields into one comma text and splits such a text again, and builds the
 * hand-over message on top of both. ToText and FromText must keep the same order of the four
 * fields, since the text carries no names.
 */
#include "app/belvu/BelvuMsg.h"

namespace {

bool belvuMsgLeer(QChar c) { return c.unicode() >= 1 && c.unicode() <= ' '; }

} // namespace

QString BelvuCommaText(const QStringList& fields)
{
    QStringList teile;
    for (const QString& f : fields) {
        // Blanks, control characters, commas and quotes would split or trim the field on reading,
        // so it is quoted and its quotes are doubled: a,"b" becomes "a,""b""".
        bool quoten = false;
        for (QChar c : f)
            quoten = quoten || c.unicode() <= ' ' || c == u',' || c == u'"';
        if (quoten) {
            QString q = f;
            q.replace(QStringLiteral("\""), QStringLiteral("\"\""));
            teile << u'"' + q + u'"';
        } else {
            teile << f;
        }
    }
    return teile.join(u',');
}

QStringList BelvuCommaFields(const QString& text)
{
    QStringList felder;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && belvuMsgLeer(text[i]))
        ++i;
    while (i < n) {
        QString s;
        // In a quoted field a doubled quote stands for one quote and a single one ends the field;
        // without a closing quote the field takes the rest of the text.
        if (text[i] == u'"') {
            ++i;
            while (i < n) {
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        s += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                s += text[i++];
            }
        } else {
            const qsizetype von = i;
            while (i < n && text[i].unicode() > ' ' && text[i] != u',')
                ++i;
            s = text.mid(von, i - von);
        }
        felder << s;
        while (i < n && belvuMsgLeer(text[i]))
            ++i;
        if (i < n && text[i] == u',') {
            // A comma as the last character announces one more, empty field: "a," gives "a" and
            // "".
            if (i + 1 == n)
                felder << QString();
            do
                ++i;
            while (i < n && belvuMsgLeer(text[i]));
        }
    }
    return felder;
}

QString TBelvuMsg::ToText() const
{
    return BelvuCommaText({URL, QString::number(BringToFront ? 1 : 0), QString::number(CheckIsLoading ? 1 : 0), QString::number(NewMaximized)});
}

TBelvuMsg TBelvuMsg::FromText(const QString& text)
{
    const QStringList f = BelvuCommaFields(text);
    TBelvuMsg m;
    // value() gives an empty string for a missing field and toInt() gives 0 for what is no number,
    // so a short text leads to false and 0.
    m.URL = f.value(0);
    m.BringToFront = f.value(1).toInt() != 0;
    m.CheckIsLoading = f.value(2).toInt() == 1;
    m.NewMaximized = f.value(3).toInt();
    return m;
}
