#pragma once
// The text of a PDF as an outside reader sees it (pdftotext, page layout kept unless told). Fonts
// that join letters ("ff", "fi") give their ligature characters; the text has them split again,
// so that what a test looks for does not depend on the fonts of the machine.

#include <QtCore/QProcess>
#include <QtCore/QString>

namespace qktest {

inline QString PdfText(const QString& datei, bool layout = true)
{
    QProcess p;
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    args << datei << QStringLiteral("-");
    p.start(QStringLiteral("pdftotext"), args);
    if (!p.waitForFinished(30000))
        return QString();
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() >= 0xFB00 && c.unicode() <= 0xFB06)
            out += QString(c).normalized(QString::NormalizationForm_KC);
        else
            out += c;
    }
    return out;
}

} // namespace qktest
