/*
 * Converts between RTF, plain text and HTML, and finds and replaces marked sections of RTF, with a
 * fresh QTextDocument as the stage in between. The document is filled from RTF or through a
 * cursor, changed, and written out again; nothing stays between calls except picture files on
 * disk. FindRTFSections comes before ReplaceRTFSections: its positions count characters of the
 * document, not RTF bytes, and belong to the RTF it returned, which can differ from the RTF it was
 * given.
 */
#include "base/controls/PelkitRTFUtils.h"

#include "base/controls/RtfIO.h"
#include "base/utils/PelkitIOUtils.h"
#include "base/utils/Rtl.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QUrl>
#include <QtCore/QStringDecoder>
#include <QtCore/QStringEncoder>
#include <QtGui/QImage>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>

#include <unistd.h>

#include <vector>

namespace {

QByteArray ToAnsi(const QString& s) { return QStringEncoder("windows-1252").encode(s); }

// A document with the default attribute for text typed into an empty editor.
std::unique_ptr<QTextDocument> NewDocument()
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    return doc;
}

// Each picture of the document goes to a file "Image<n>.png" of the folder, which the document
// then names as the picture's source. A file is replaced, never written through.
void SavePictures(QTextDocument& doc, const QString& folder)
{
    struct Placed {
        int from, to;
        QTextImageFormat format;
    };
    // Collected before any change, because setting a format rebuilds the fragments the iterator
    // walks over. The positions stay valid meanwhile, since a new format does not alter the text
    // length.
    std::vector<Placed> pictures;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            if (fr.charFormat().isImageFormat())
                pictures.push_back({fr.position(), fr.position() + fr.length(), fr.charFormat().toImageFormat()});
        }
    }
    int n = 0;
    for (Placed& p : pictures) {
        const QImage img = doc.resource(QTextDocument::ImageResource, QUrl(p.format.name())).value<QImage>();
        // The number advances even when a picture is skipped, and starts at 1 in each call, so a
        // later call replaces files of the same number.
        const QString file = folder + QStringLiteral("Image%1.png").arg(++n);
        QSaveFile out(file);
        // A picture that fails at any step keeps its former source name. Without commit()
        // QSaveFile leaves an existing file as it was.
        if (img.isNull() || !out.open(QIODevice::WriteOnly) || !img.save(&out, "PNG") || !out.commit())
            continue;
        p.format.setName(file);
        QTextCursor c(&doc);
        c.setPosition(p.from);
        c.setPosition(p.to, QTextCursor::KeepAnchor);
        c.setCharFormat(p.format);
    }
}

} // namespace

QString RTFToPlainWide(const QByteArray& rtf, bool structure)
{
    if (rtf.isEmpty())
        return {};
    auto doc = NewDocument();
    ReadRtf(rtf, *doc);
    return DocumentToPlain(*doc, structure);
}

QString RTFToPlain(const QByteArray& rtf, bool structure) { return RTFToPlainWide(rtf, structure); }

QByteArray PlainToRTFEx(const QString& plain, const std::optional<QFont>& font)
{
    auto doc = NewDocument();
    QTextCursor c(doc.get());
    QTextCharFormat f;
    if (font) {
        f.setFontFamilies({font->family()});
        // pointSizeF() is -1 for a font set in pixels; such a font gets 10 points.
        f.setFontPointSize(font->pointSizeF() > 0 ? font->pointSizeF() : 10);
        f.setFontWeight(font->bold() ? QFont::Bold : QFont::Normal);
        f.setFontItalic(font->italic());
        f.setFontUnderline(font->underline());
    } else {
        f.setFontFamilies({QStringLiteral("Arial")});
        f.setFontPointSize(10);
    }
    QString t = plain;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QStringList lines = t.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        // A new document already has one block, which takes the first line; a block inserted
        // before it would leave an empty paragraph on top.
        if (i > 0)
            c.insertBlock(QTextBlockFormat(), f);
        c.insertText(lines[i], f);
    }
    return WriteRtf(*doc);
}

QByteArray PlainToRTF(const QString& plain) { return PlainToRTFEx(plain, std::nullopt); }

// Goes through plain text, so all formatting and pictures of the input are lost and one font
// covers the whole result.
QByteArray RTFToRTF(const QByteArray& rtf, int fontSize)
{
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(fontSize);
    return PlainToRTFEx(RTFToPlain(rtf, false), f);
}

QString ConcatRTFPlain(const QByteArray& rtf, const QString& plain)
{
    auto doc = NewDocument();
    ReadRtf(rtf, *doc);
    QTextCursor c(doc.get());
    // A new cursor stands at position 0; without this move the text would land in front.
    c.movePosition(QTextCursor::End);
    QString t = plain;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    c.insertText(t);
    return QString::fromLatin1(WriteRtf(*doc));
}

QByteArray ConcatRTFRTF(const QByteArray& rtf1, const QByteArray& rtf2)
{
    // With one side empty the other comes back byte for byte, without a pass through the document.
    if (rtf1.isEmpty())
        return rtf2;
    if (rtf2.isEmpty())
        return rtf1;
    auto doc = NewDocument();
    ReadRtf(rtf1, *doc);
    AppendRtf(rtf2, *doc);
    return WriteRtf(*doc);
}

// Positions come in pairs, opening then closing marker. Example with marker # and efText set:
// "a##b#c#" collapses to "a#b#c#", giving positions 3 and 5 and the text "c".
QByteArray FindRTFSections(const QByteArray& rtf, QChar marker, std::vector<int>& positions, QStringList& texts,
                           TSectionEscapeFlags flags)
{
    positions.clear();
    texts.clear();
    auto doc = NewDocument();
    ReadRtf(rtf, *doc);
    bool changed = false;
    bool inSection = false;
    const QString m(marker);
    // Finds the next boundary marker from `from`, collapsing escapes as the flags say.
    auto nextBoundary = [&](int from) -> int {
        for (;;) {
            const QTextCursor f = doc->find(m, from, QTextDocument::FindCaseSensitively);
            if (f.isNull())
                return -1;
            const int p = f.selectionStart();
            const QTextCursor g = doc->find(m, p + 1, QTextDocument::FindCaseSensitively);
            // Two adjacent markers are an escape, never an empty section. Without the matching
            // flag both stay in the text and are stepped over.
            if (!g.isNull() && g.selectionStart() == p + 1) {
                if ((inSection && (flags & EscFlag(efSection))) || (!inSection && (flags & EscFlag(efText)))) {
                    QTextCursor del(doc.get());
                    del.setPosition(p + 1);
                    del.setPosition(p + 2, QTextCursor::KeepAnchor);
                    del.removeSelectedText();
                    if (!inSection)
                        changed = true;
                    // Steps over the marker that remains, which would otherwise be taken for a
                    // boundary.
                    from = p + 1;
                } else {
                    from = p + 2;
                }
                continue;
            }
            return p;
        }
    };
    int from = 0;
    for (;;) {
        const int open = nextBoundary(from);
        if (open < 0)
            break;
        // nextBoundary reads this by reference to choose between efSection and efText.
        inSection = true;
        const int close = nextBoundary(open + 1);
        inSection = false;
        // An opening marker without a partner yields no section.
        if (close < 0)
            break;
        positions.push_back(open);
        positions.push_back(close);
        QTextCursor sel(doc.get());
        sel.setPosition(open + 1);
        sel.setPosition(close, QTextCursor::KeepAnchor);
        // selectedText() separates paragraphs with U+2029 instead of a line feed.
        texts << sel.selectedText().replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
        from = close + 1;
    }
    if (!positions.empty() || changed)
        return WriteRtf(*doc);
    return rtf;
}

QByteArray ReplaceRTFSections(const QByteArray& rtf, const std::vector<int>& positions, const QStringList& texts)
{
    if (size_t(texts.size()) * 2 != positions.size())
        throw EAssertionFailed(QStringLiteral("Assertion fehlgeschlagen (PelkitRTFUtils.cpp)"));
    if (texts.isEmpty())
        return rtf;
    auto doc = NewDocument();
    ReadRtf(rtf, *doc);
    int offset = 0;
    for (int i = 0; i < texts.size(); ++i) {
        QTextCursor c(doc.get());
        const int a = positions[size_t(2 * i)] + offset;
        const int b = positions[size_t(2 * i + 1)] + offset;
        c.setPosition(a);
        // The selection includes both markers, so they vanish together with the old text.
        c.setPosition(b + 1, QTextCursor::KeepAnchor);
        const int selLen = b + 1 - a;
        c.insertText(texts[i]);
        // Later positions shift by the change in length: markers at 2 and 5 select 4 characters,
        // and "XY" in their place makes the offset -2, so a marker stored as 7 is then sought at
        // 5.
        offset += int(texts[i].length()) - selLen;
    }
    return WriteRtf(*doc);
}

QString ConvertStringToHTML(const QString& text, bool textIsRTF, QString& imageFolder)
{
    imageFolder.clear();
    auto doc = NewDocument();
    if (textIsRTF)
        ReadRtf(ToAnsi(text), *doc);
    else
        QTextCursor(doc.get()).insertText(text);
    imageFolder = GetTempDir() + QStringLiteral("RichViewImages/");
    QDir().mkpath(imageFolder);
    // the folder's name is fixed: one planted by someone else (or a link to elsewhere) gets no files
    const QFileInfo folder(QDir::cleanPath(imageFolder));
    // cleanPath dropped the trailing slash, so isSymLink tests the entry itself and not its
    // target. If the check fails, the HTML is still produced, with the pictures' former names.
    if (folder.isDir() && !folder.isSymLink() && folder.ownerId() == ::getuid())
        SavePictures(*doc, imageFolder);
    return doc->toHtml();
}
