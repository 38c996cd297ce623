/*
 * Converts between RTF bytes and a QTextDocument, and lists a document as plain text. Reading is
 * one pass over the bytes: braces save and restore state, control words change it, and characters
 * collect into runs that go to the document, or into a cell buffer until the table row ends.
 * Writing walks the frame tree and builds the body first, because the font and colour tables of
 * the header are filled by the runs. A picture's source bytes travel on its image format, so a
 * read followed by a write passes them through. Input without an RTF signature is taken as
 * windows-1252 text.
 */
#include "base/controls/RtfIO.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QStringDecoder>
#include <QtCore/QStringEncoder>
#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextDocumentFragment>
#include <QtGui/QTextFrame>
#include <QtGui/QTextTable>

#include <QtCore/QBuffer>
#include <QtCore/QtEndian>
#include <QtGui/QPixmap>

#include <map>
#include <utility>
#include <vector>

namespace {

// The picture's RTF as read (everything after "\pict" up to its closing brace), kept on the
// image so that writing gives the picture back unchanged, whatever its format.
constexpr int kRtfPictureProperty = QTextFormat::UserProperty + 0x5254;

// A picture of a format Qt cannot draw (metafiles) shows as a framed box of its size.
QImage PlaceholderImage(int w, int h)
{
    // At least 8 by 8 pixels, so that a tiny or zero size still gives an image that can be painted
    // on and seen.
    QImage img(std::max(w, 8), std::max(h, 8), QImage::Format_RGB32);
    img.fill(QColor(240, 240, 240));
    QPainter p(&img);
    p.setPen(QColor(128, 128, 128));
    // The outline is drawn one pixel short of the image size, because a rectangle drawn with a pen
    // reaches one pixel beyond its width and height and would lose its right and bottom edges.
    p.drawRect(0, 0, img.width() - 1, img.height() - 1);
    p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("Grafik"));
    return img;
}

// What a picture group says about itself: format, sizes and data.
struct Picture {
    QByteArray kind;
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
    QByteArray data;

    // Walks the group once. Words and hex digits count at depth 0 only, so that the sizes or
    // digits of a nested group, such as a property list, do not mix with those of the picture
    // itself.
    explicit Picture(const QByteArray& raw)
    {
        QByteArray hex;
        int depth = 0;
        for (int i = 0; i < raw.size();) {
            const char c = raw.at(i);
            if (c == '{' || c == '}') {
                depth += c == '{' ? 1 : -1;
                ++i;
            } else if (c == '\\') {
                int j = i + 1;
                while (j < raw.size() && std::isalpha(uchar(raw.at(j))))
                    ++j;
                const QByteArray word = raw.mid(i + 1, j - i - 1);
                const int ps = j;
                if (j < raw.size() && (raw.at(j) == '-' || std::isdigit(uchar(raw.at(j)))))
                    ++j;
                while (j < raw.size() && std::isdigit(uchar(raw.at(j))))
                    ++j;
                const int param = raw.mid(ps, j - ps).toInt();
                // One space after a control word is its delimiter and belongs to the word, not to
                // the data.
                if (j < raw.size() && raw.at(j) == ' ')
                    ++j;
                // No letters after the backslash means a control symbol such as \*, which is two
                // bytes long.
                if (word.isEmpty())
                    j = i + 2;
                else if (word == "bin") {
                    if (depth == 0)
                        data = raw.mid(j, param);
                    // The bytes after \bin are raw and may hold braces or backslashes, so they are
                    // jumped over and not parsed. The sum is made in 64 bits and cut at the end of
                    // the group, so that an excessive count simply ends the loop.
                    j = int(std::min<qint64>(qint64(j) + std::max(param, 0), raw.size()));
                } else if (depth == 0)
                    Word(word, param);
                i = j;
            } else {
                if (depth == 0 && std::isxdigit(uchar(c)))
                    hex += c;
                ++i;
            }
        }
        // Hex digits are used only if no \bin data was found. Line breaks between them were
        // dropped while collecting.
        if (data.isEmpty())
            data = QByteArray::fromHex(hex);
    }

    // Takes over one control word of the picture; unknown words have no effect. A scale of zero or
    // less is ignored, which leaves the default of 100 percent.
    void Word(const QByteArray& w, int p)
    {
        if (w == "pngblip" || w == "jpegblip" || w == "emfblip" || w == "wmetafile" || w == "dibitmap" ||
            w == "wbitmap" || w == "macpict")
            kind = w;
        else if (w == "picw")
            picw = p;
        else if (w == "pich")
            pich = p;
        else if (w == "picwgoal")
            goalw = p;
        else if (w == "pichgoal")
            goalh = p;
        else if (w == "picscalex" && p > 0)
            scalex = p;
        else if (w == "picscaley" && p > 0)
            scaley = p;
    }

    // Gives a null image for a format that is not handled here or data that does not load;
    // ReadPicture then puts the placeholder in its place. More than 40 bytes are required of a
    // bitmap before its header fields are read.
    QImage Decode() const
    {
        QImage img;
        if (kind == "pngblip" || kind == "jpegblip")
            img = QImage::fromData(data);
        else if (kind == "dibitmap" && data.size() > 40) {
            // a device-independent bitmap is a BMP file without its 14-byte file header
            const quint32 headerSize = qFromLittleEndian<quint32>(data.constData());
            const quint16 bits = qFromLittleEndian<quint16>(data.constData() + 14);
            const quint32 colours = qFromLittleEndian<quint32>(data.constData() + 32);
            // The file header must say where the pixels begin, which is after the colour table. Up
            // to 8 bits per pixel have one, with four bytes per colour, and a count of 0 means the
            // full number. With a 40-byte header, 24 bits give 14 + 40 + 0 = 54, and 8 bits with
            // count 0 give 14 + 40 + 1024 = 1078.
            const quint32 palette = bits <= 8 ? (colours ? colours : (1u << bits)) * 4 : 0;
            QByteArray bmp("BM");
            char word[4];
            qToLittleEndian<quint32>(quint32(14 + data.size()), word);
            bmp.append(word, 4);
            bmp.append(4, '\0');
            qToLittleEndian<quint32>(14 + headerSize + palette, word);
            bmp.append(word, 4);
            img = QImage::fromData(bmp + data, "BMP");
        }
        return img;
    }

    // Shown size in pixels (96 per inch); the goal sizes are in twips. A damaged text must not
    // ask for a picture larger than any page.
    QSize Size(const QImage& img) const
    {
        // 1440 twips are an inch and so 96 pixels, hence the 15. A goal of 1440 at a scale of 50
        // gives 96 * 50 / 100 = 48 pixels. Without a goal the size of the decoded image counts,
        // and without an image the size stated in the text.
        const qint64 w = qint64(goalw > 0 ? goalw / 15 : (!img.isNull() ? img.width() : picw)) * scalex / 100;
        const qint64 h = qint64(goalh > 0 ? goalh / 15 : (!img.isNull() ? img.height() : pich)) * scaley / 100;
        // A size that comes out as zero or negative becomes 32 pixels, so the picture stays
        // visible; 4000 is the upper limit.
        auto fit = [](qint64 v) { return v > 0 ? int(std::min<qint64>(v, 4000)) : 32; };
        return QSize(fit(w), fit(h));
    }
};

struct CharState {
    int font = 0;
    int halfPoints = 24;
    bool bold = false, italic = false, underline = false, strike = false;
    int color = 0;
    int uc = 1;
    bool skip = false;
};

// Paragraph settings are not saved with the groups: they outlive a closing brace and last until
// \pard or another paragraph word changes them.
struct ParaState {
    Qt::Alignment align = Qt::AlignLeft;
    bool inTable = false;
    bool pageBreakBefore = false;
};

// Content of one table cell, kept back until the row is complete. A picture is a run whose format
// is an image format; EndRow tests for that before it looks at the text.
struct Cell {
    std::vector<std::pair<QString, QTextCharFormat>> runs; // "\n" runs separate paragraphs
};

class Reader {
public:
    // Holds references to the bytes and the document, so both must outlive the reader. Insertion
    // starts at the end of the document, which is also its start once it has been cleared.
    Reader(const QByteArray& rtf, QTextDocument& doc, bool append) : m_in(rtf), m_doc(doc), m_cur(&doc)
    {
        if (!append)
            doc.clear();
        m_cur.movePosition(QTextCursor::End);
        m_first = !append || doc.isEmpty();
    }

    void Run()
    {
        while (m_pos < m_in.size()) {
            const char c = m_in.at(m_pos);
            if (c == '{') {
                ++m_pos;
                // Formatting and destination are pushed and popped together, so testing one of the
                // two stacks for empty is enough.
                m_stack.push_back(m_st);
                m_groupDest.push_back(m_dest);
            } else if (c == '}') {
                ++m_pos;
                // Pending text is written before the state is restored, because a table name or
                // the paragraph state belongs to the group that is just closing. EndDestination
                // likewise needs the destination of the inner group.
                FlushText();
                EndDestination();
                // A closing brace without an opening one ends the reading; what has been collected
                // is still written below.
                if (m_stack.empty())
                    break;
                m_st = m_stack.back();
                m_stack.pop_back();
                m_dest = m_groupDest.back();
                m_groupDest.pop_back();
            } else if (c == '\\') {
                Control();
            } else if (c == '\r' || c == '\n') {
                // Raw line breaks in RTF are only layout of the source; paragraphs come from \par.
                ++m_pos;
            } else {
                Char(Decode(uchar(c)));
                ++m_pos;
            }
        }
        // Text cut off before its closing braces keeps what was read: the last run, a row without
        // its \row, and the empty paragraph that a final \par stands for.
        FlushText();
        if (!m_row.empty())
            EndRow();
        MaterialisePar();
    }

private:
    enum Dest { dText, dFontTbl, dColorTbl, dSkip };

    // Decodes one byte in the current code page. ASCII goes straight through, and a byte that
    // yields no character on its own becomes a question mark.
    QChar Decode(uchar b)
    {
        if (b < 128)
            return QChar(b);
        QString s = m_dec.decode(QByteArray(1, char(b)));
        return s.isEmpty() ? QChar(u'?') : s.at(0);
    }

    void Char(QChar ch)
    {
        if (m_ucSkip > 0) {
            --m_ucSkip;
            return;
        }
        if (m_dest == dFontTbl) {
            if (ch == u';') {
                m_fonts[m_curFont] = m_fontName.trimmed();
                m_fontName.clear();
            } else {
                m_fontName += ch;
            }
            return;
        }
        if (m_dest == dColorTbl) {
            if (ch == u';') {
                // Each semicolon closes one colour entry, even an empty one, because \cf counts
                // entries by position. An entry without components becomes an invalid colour,
                // meaning the default text colour.
                m_colors.push_back(m_haveColor ? QColor(m_r, m_g, m_b) : QColor());
                m_r = m_g = m_b = 0;
                m_haveColor = false;
            }
            return;
        }
        if (m_dest != dText || m_st.skip)
            return;
        // Characters gather in one run while the format stays the same; a changed format first
        // writes out the old run under the old format.
        if (m_text.isEmpty())
            m_textFmt = CurrentFormat();
        else if (CurrentFormat() != m_textFmt) {
            FlushText();
            m_textFmt = CurrentFormat();
        }
        m_text += ch;
    }

    QTextCharFormat CurrentFormat() const
    {
        QTextCharFormat f;
        auto it = m_fonts.find(m_st.font);
        if (it != m_fonts.end() && !it->second.isEmpty())
            f.setFontFamilies({it->second});
        f.setFontPointSize(m_st.halfPoints / 2.0);
        f.setFontWeight(m_st.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(m_st.italic);
        f.setFontUnderline(m_st.underline);
        f.setFontStrikeOut(m_st.strike);
        // Index 0 is the default colour. An index beyond the table or an entry without a colour
        // leaves the foreground unset as well.
        if (m_st.color > 0 && m_st.color < int(m_colors.size()) && m_colors[size_t(m_st.color)].isValid())
            f.setForeground(m_colors[size_t(m_st.color)]);
        return f;
    }

    // Inside a table the run goes to the cell buffer, since the column count is known only at
    // \row. Outside, the order matters: leave the table, create the pending paragraph, then format
    // it; otherwise the alignment would land on the previous block.
    void FlushText()
    {
        if (m_text.isEmpty())
            return;
        if (m_para.inTable) {
            m_cell.runs.emplace_back(m_text, m_textFmt);
        } else {
            EnsureOutsideTable();
            MaterialisePar();
            ApplyBlockFormat();
            m_cur.insertText(m_text, m_textFmt);
        }
        m_text.clear();
    }

    void ApplyBlockFormat()
    {
        QTextBlockFormat bf = m_cur.blockFormat();
        bf.setAlignment(m_para.align);
        if (m_para.pageBreakBefore)
            bf.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        // A page break applies to one paragraph, so the request is used up here.
        m_para.pageBreakBefore = false;
        m_cur.setBlockFormat(bf);
    }

    // A paragraph end becomes a new block only when something follows outside a table: a table
    // right after it takes the place of the new block, as it does in the editor.
    void MaterialisePar()
    {
        if (!m_pendingPar)
            return;
        m_pendingPar = false;
        // The new block starts with an empty block format, so that alignment or a page break of
        // the paragraph before is not inherited.
        m_cur.insertBlock(QTextBlockFormat(), CurrentFormat());
    }

    // After insertTable the cursor stands in the first cell, so text that follows must first move
    // to the end of the document. Forgetting the table also makes the next \row start a new one
    // instead of adding to this one.
    void EnsureOutsideTable()
    {
        if (m_table) {
            m_table = nullptr;
            m_cur.movePosition(QTextCursor::End);
        }
    }

    void Paragraph()
    {
        FlushText();
        if (m_para.inTable) {
            m_cell.runs.emplace_back(QStringLiteral("\n"), CurrentFormat());
            return;
        }
        EnsureOutsideTable();
        // An earlier paragraph end that is still pending becomes a block now. In "a\par\par b" the
        // second \par creates the empty middle paragraph, and b then creates the third.
        MaterialisePar();
        ApplyBlockFormat();
        m_pendingPar = true;
    }

    // A break where a paragraph has only just begun belongs to that paragraph: ending it once more
    // would add an empty paragraph in front of every page break on each save and reload.
    void PageBreak()
    {
        FlushText();
        if (m_para.inTable) {
            Paragraph();
        } else {
            EnsureOutsideTable();
            // A block's length includes its separator, so 1 means empty. The paragraph is ended
            // only if it already holds something and no end is pending.
            if (!m_pendingPar && m_cur.block().length() > 1)
                Paragraph();
        }
        m_para.pageBreakBefore = true;
    }

    // An empty cell is pushed too, otherwise the cells after it would move one column to the left.
    // The buffer is set anew because a moved-from object has no defined content.
    void EndCell()
    {
        FlushText();
        m_row.push_back(std::move(m_cell));
        m_cell = Cell();
    }

    void EndRow()
    {
        FlushText();
        // Text after the last \cell still counts as a cell, so a row that lacks its final \cell
        // keeps it.
        if (!m_cell.runs.empty())
            EndCell();
        if (m_row.empty())
            return;
        const int cols = int(m_row.size());
        if (!m_table) {
            QTextTableFormat tf;
            tf.setCellPadding(2);
            tf.setCellSpacing(0);
            tf.setBorder(1);
            // The paragraph end in front of the table is dropped here, since the table itself
            // begins the new position.
            m_pendingPar = false;
            m_table = m_cur.insertTable(1, cols, tf);
        } else {
            m_table->appendRows(1);
            // A longer row widens the whole table; a shorter one leaves its last cells empty. With
            // rows of 2 and then 3 cells, one column is appended and the first row gets an empty
            // third cell.
            if (m_table->columns() < cols)
                m_table->appendColumns(cols - m_table->columns());
        }
        const int r = m_table->rows() - 1;
        for (int c = 0; c < cols; ++c) {
            QTextCursor cc = m_table->cellAt(r, c).firstCursorPosition();
            for (auto& [text, fmt] : m_row[size_t(c)].runs) {
                if (fmt.isImageFormat())
                    cc.insertImage(fmt.toImageFormat());
                else if (text == QStringLiteral("\n"))
                    cc.insertBlock(QTextBlockFormat(), fmt);
                else
                    cc.insertText(text, fmt);
            }
        }
        m_row.clear();
    }

    void EndDestination()
    {
        // A font name is normally stored at its semicolon. This catches a name whose group closes
        // without one; after a semicolon the name is empty and nothing happens.
        if (m_dest == dFontTbl && !m_fontName.trimmed().isEmpty()) {
            m_fonts[m_curFont] = m_fontName.trimmed().remove(u';');
            m_fontName.clear();
        }
    }

    void Control()
    {
        ++m_pos; // backslash
        if (m_pos >= m_in.size())
            return;
        const char c = m_in.at(m_pos);
        if (!std::isalpha(uchar(c))) {
            ++m_pos;
            switch (c) {
            case '\'': {
                bool ok = false;
                // Two hex digits name a byte of the current code page. Both are passed over even
                // if they are not valid hex, and then no character results.
                const int v = m_in.mid(m_pos, 2).toInt(&ok, 16);
                m_pos += 2;
                if (ok)
                    Char(Decode(uchar(v)));
                break;
            }
            case '*':
                // \* marks a destination that a reader may ignore, so the rest of the group is
                // skipped. The flag lets Word make an exception for the very next control word.
                m_dest = dSkip;
                m_star = true;
                break;
            case '~':
                Char(QChar(0xA0));
                break;
            case '_':
                Char(QChar(0x2011));
                break;
            case '-':
                break;
            case '\r':
            case '\n':
                Paragraph();
                break;
            default:
                // Covers the escaped backslash and braces, which stand for themselves.
                Char(QChar(uchar(c)));
            }
            return;
        }
        const int start = m_pos;
        while (m_pos < m_in.size() && std::isalpha(uchar(m_in.at(m_pos))))
            ++m_pos;
        const QByteArray word = m_in.mid(start, m_pos - start);
        bool hasParam = false;
        int param = 0;
        const int ps = m_pos;
        if (m_pos < m_in.size() && (m_in.at(m_pos) == '-' || std::isdigit(uchar(m_in.at(m_pos))))) {
            ++m_pos;
            while (m_pos < m_in.size() && std::isdigit(uchar(m_in.at(m_pos))))
                ++m_pos;
            // A lone minus or a number too large for an int counts as no parameter, with the value
            // 0.
            param = m_in.mid(ps, m_pos - ps).toInt(&hasParam);
        }
        // Kept from before the delimiting space is swallowed, because ReadPicture starts copying
        // here and must include that space in the stored bytes.
        m_wordEnd = m_pos;
        if (m_pos < m_in.size() && m_in.at(m_pos) == ' ')
            ++m_pos;
        Word(word, hasParam, param);
    }

    // The picture group from here to its closing brace, which then ends the group as usual.
    void ReadPicture()
    {
        int depth = 0;
        int i = m_wordEnd;
        while (i < m_in.size()) {
            const char c = m_in.at(i);
            if (c == '\\') {
                // Binary data is jumped over by its count, since a brace byte inside it would end
                // the group in the wrong place.
                if (m_in.mid(i + 1, 3) == "bin") {
                    int j = i + 4;
                    while (j < m_in.size() && std::isdigit(uchar(m_in.at(j))))
                        ++j;
                    const int n = m_in.mid(i + 4, j - i - 4).toInt();
                    if (j < m_in.size() && m_in.at(j) == ' ')
                        ++j;
                    i = int(std::min<qint64>(qint64(j) + std::max(n, 0), m_in.size()));
                } else {
                    // Stepping over two bytes keeps an escaped brace out of the depth count. For a
                    // control word this passes its first letter, and the other letters go by as
                    // ordinary bytes.
                    i += 2;
                }
                continue;
            }
            if (c == '{')
                ++depth;
            else if (c == '}' && depth-- == 0)
                break;
            ++i;
        }
        // A jump over two bytes can pass the end of a truncated text.
        i = std::min(i, int(m_in.size()));
        const QByteArray raw = m_in.mid(m_wordEnd, i - m_wordEnd);
        // The position is left on the closing brace, so that Run pops the group that \pict opened.
        m_pos = i;
        const Picture pic(raw);
        QImage img = pic.Decode();
        const QSize size = pic.Size(img);
        if (img.isNull())
            img = PlaceholderImage(size.width(), size.height());
        // The name is a hash of the source bytes, so the same picture used twice shares one
        // resource, and different pictures do not overwrite each other.
        const QString name =
            QStringLiteral("rtfpict:") + QString::fromLatin1(QCryptographicHash::hash(raw, QCryptographicHash::Sha1).toHex());
        m_doc.addResource(QTextDocument::ImageResource, QUrl(name), img);
        QTextImageFormat f;
        f.merge(CurrentFormat());
        f.setName(name);
        f.setWidth(size.width());
        f.setHeight(size.height());
        f.setProperty(kRtfPictureProperty, raw);
        if (m_para.inTable) {
            m_cell.runs.emplace_back(QString(QChar::ObjectReplacementCharacter), f);
            return;
        }
        EnsureOutsideTable();
        MaterialisePar();
        ApplyBlockFormat();
        m_cur.insertImage(f);
    }

    void Word(const QByteArray& w, bool hasParam, int p)
    {
        // A switch is on without a parameter or with one other than 0: \b and \b1 turn bold on,
        // \b0 turns it off.
        const bool on = !hasParam || p != 0;
        const bool star = std::exchange(m_star, false);
        if (m_dest == dSkip) {
            // the picture of an optional shape group is the one to show; its alternative
            // (\nonshppict) is skipped
            if (star && w == "shppict" && !m_groupDest.empty() && m_groupDest.back() == dText)
                m_dest = dText;
            return;
        }
        if (w == "pict" && m_dest == dText && !m_st.skip) {
            FlushText();
            ReadPicture();
            return;
        }
        if (m_dest == dColorTbl) {
            if (w == "red")
                m_r = p, m_haveColor = true;
            else if (w == "green")
                m_g = p, m_haveColor = true;
            else if (w == "blue")
                m_b = p, m_haveColor = true;
            // Within the colour table other words have no meaning and must not reach the text
            // formatting below.
            return;
        }
        if (m_dest == dFontTbl) {
            // In the font table \f starts an entry, whereas in the text it selects one. A name
            // still open at this point lacked its semicolon and is stored under the old number
            // first.
            if (w == "f") {
                if (!m_fontName.trimmed().isEmpty())
                    m_fonts[m_curFont] = m_fontName.trimmed();
                m_fontName.clear();
                m_curFont = p;
            }
            return;
        }
        if (w == "fonttbl") {
            FlushText();
            m_dest = dFontTbl;
        } else if (w == "colortbl") {
            FlushText();
            m_dest = dColorTbl;
        } else if (w == "stylesheet" || w == "info" || w == "pict" || w == "nonshppict" || w == "header" || w == "footer" ||
                   w == "headerl" || w == "headerr" || w == "footerl" || w == "footerr" || w == "object" ||
                   w == "listtable" || w == "listoverridetable" || w == "rsidtbl" || w == "generator" ||
                   w == "xmlnstbl" || w == "latentstyles" || w == "themedata" || w == "colorschememapping" ||
                   w == "datastore" || w == "fldinst" || w == "footnote" || w == "bkmkstart" || w == "bkmkend") {
            // The destination returns to that of the outer group at the closing brace, so skipping
            // ends by itself. Of a field only the instruction is skipped; its result has no branch
            // here and is read as ordinary text.
            FlushText();
            m_dest = dSkip;
        } else if (w == "ansicpg" && hasParam) {
            // The decoder is replaced only if the code page is known, otherwise the previous one
            // stays. \ansicpg1250, for example, asks for "windows-1250".
            QStringDecoder d(QStringLiteral("windows-%1").arg(p).toLatin1().constData());
            if (d.isValid())
                m_dec = std::move(d);
        } else if (w == "par") {
            Paragraph();
        } else if (w == "line") {
            Char(QChar(QChar::LineSeparator));
        } else if (w == "tab") {
            Char(u'\t');
        } else if (w == "page") {
            PageBreak();
        } else if (w == "pard") {
            // Written out before the table state changes, or cell text would land outside its
            // table. A requested page break is deliberately left alone, as Writer puts \page in
            // front of \pard.
            FlushText();
            m_para.align = Qt::AlignLeft;
            m_para.inTable = false;
        } else if (w == "intbl") {
            FlushText();
            m_para.inTable = true;
        } else if (w == "cell") {
            EndCell();
        } else if (w == "row") {
            EndRow();
        } else if (w == "qc") {
            m_para.align = Qt::AlignHCenter;
        } else if (w == "qr") {
            m_para.align = Qt::AlignRight;
        } else if (w == "qj") {
            m_para.align = Qt::AlignJustify;
        } else if (w == "ql") {
            m_para.align = Qt::AlignLeft;
        } else if (w == "plain") {
            // \plain resets the look of the text, but the fallback count is not a matter of
            // formatting and is carried over.
            const int uc = m_st.uc;
            const bool skip = m_st.skip;
            m_st = CharState();
            m_st.uc = uc;
            m_st.skip = skip;
        } else if (w == "f") {
            m_st.font = p;
        } else if (w == "fs") {
            m_st.halfPoints = hasParam && p > 0 ? p : 24;
        } else if (w == "b") {
            m_st.bold = on;
        } else if (w == "i") {
            m_st.italic = on;
        } else if (w == "ul") {
            m_st.underline = on;
        } else if (w == "ulnone") {
            m_st.underline = false;
        } else if (w == "strike") {
            m_st.strike = on;
        } else if (w == "cf") {
            m_st.color = p;
        } else if (w == "uc") {
            m_st.uc = p;
        } else if (w == "u") {
            // RTF gives the code unit as a signed 16-bit number: -3913 becomes 65536 - 3913 =
            // 61623. The skip count is set after the call, or the character itself would be
            // swallowed as its own fallback.
            Char(QChar(ushort(int16_t(p))));
            m_ucSkip = m_st.uc;
        } else if (w == "emdash") {
            Char(QChar(0x2014));
        } else if (w == "endash") {
            Char(QChar(0x2013));
        } else if (w == "bullet") {
            Char(QChar(0x2022));
        } else if (w == "lquote") {
            Char(QChar(0x2018));
        } else if (w == "rquote") {
            Char(QChar(0x2019));
        } else if (w == "ldblquote") {
            Char(QChar(0x201C));
        } else if (w == "rdblquote") {
            Char(QChar(0x201D));
        }
    }

    const QByteArray& m_in;
    QTextDocument& m_doc;
    QTextCursor m_cur;
    bool m_first = true;
    int m_pos = 0;
    int m_wordEnd = 0;
    bool m_star = false;
    CharState m_st;
    ParaState m_para;
    std::vector<CharState> m_stack;
    // Destination of each open group's parent, parallel to the saved character states; the last
    // entry is what the current group returns to.
    std::vector<Dest> m_groupDest;
    Dest m_dest = dText;
    QStringDecoder m_dec {"windows-1252"};
    std::map<int, QString> m_fonts;
    int m_curFont = 0;
    QString m_fontName;
    std::vector<QColor> m_colors;
    int m_r = 0, m_g = 0, m_b = 0;
    bool m_haveColor = false;
    int m_ucSkip = 0;
    QString m_text;
    QTextCharFormat m_textFmt;
    Cell m_cell;
    std::vector<Cell> m_row;
    // The table that the next row is added to; null as soon as content outside a table has
    // followed.
    QTextTable* m_table = nullptr;
    // A paragraph end has been read but its new block not yet created.
    bool m_pendingPar = false;
};

// White space before the signature is allowed. Empty input is not RTF and takes the plain-text
// way.
bool IsRtf(const QByteArray& b) { return b.trimmed().startsWith("{\\rtf"); }

// ---------------------------------------------------------------- writer

class Writer {
public:
    explicit Writer(const QTextDocument& doc) : m_doc(doc) { }

    QByteArray Run()
    {
        QByteArray body;
        // The body must be built first: FontIndex and ColorIndex number the fonts and colours as
        // the runs use them, and the header below lists them in that order.
        WriteFrame(m_doc.rootFrame(), body);
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl";
        for (int i = 0; i < int(m_fonts.size()); ++i)
            out += "{\\f" + QByteArray::number(i) + "\\fnil " + Escape(m_fonts[size_t(i)]) + ";}";
        out += "}{\\colortbl;";
        for (const QColor& c : m_colors)
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
                   QByteArray::number(c.blue()) + ";";
        out += "}\r\n" + body + "}";
        return out;
    }

private:
    int FontIndex(const QString& family)
    {
        // A run without a family is written as Arial. The position in the list is the number used
        // with \f, so entries are only ever appended.
        const QString f = family.isEmpty() ? QStringLiteral("Arial") : family;
        for (size_t i = 0; i < m_fonts.size(); ++i)
            if (m_fonts[i] == f)
                return int(i);
        m_fonts.push_back(f);
        return int(m_fonts.size() - 1);
    }

    int ColorIndex(const QColor& c)
    {
        for (size_t i = 0; i < m_colors.size(); ++i)
            if (m_colors[i] == c)
                return int(i + 1);
        // Numbers start at 1, because the header opens the colour table with an empty entry for
        // the default colour. The first colour used is therefore \cf1.
        m_colors.push_back(c);
        return int(m_colors.size());
    }

    QByteArray Escape(const QString& s)
    {
        QByteArray out;
        for (QChar ch : s) {
            const ushort u = ch.unicode();
            if (ch == u'\\' || ch == u'{' || ch == u'}') {
                out += '\\';
                out += char(u);
            } else if (u == '\t') {
                out += "\\tab ";
            } else if (u == QChar::LineSeparator) {
                out += "\\line ";
            } else if (u >= 32 && u < 128) {
                out += char(u);
            } else {
                const QByteArray b = m_enc.encode(QString(ch));
                if (!m_enc.hasError() && b.size() == 1 && m_back.decode(b) == QString(ch)) {
                    out += "\\'" + QByteArray::number(uchar(b.at(0)), 16).rightJustified(2, '0');
                } else {
                    out += "\\u" + QByteArray::number(int16_t(u)) + "?";
                }
                m_enc.resetState();
            }
        }
        return out;
    }

    QByteArray CharFmt(const QTextCharFormat& f)
    {
        // \plain comes first because it resets everything after which the run states its full
        // format. Sizes are in half points, so 10.5 point gives \fs21; a format without a point
        // size is written as 10 point.
        QByteArray o = "\\plain\\f" + QByteArray::number(FontIndex(f.fontFamilies().toStringList().value(0))) + "\\fs" +
                       QByteArray::number(f.fontPointSize() > 0 ? qRound(f.fontPointSize() * 2) : 20);
        if (f.fontWeight() >= QFont::Bold)
            o += "\\b";
        if (f.fontItalic())
            o += "\\i";
        if (f.fontUnderline())
            o += "\\ul";
        if (f.fontStrikeOut())
            o += "\\strike";
        if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
            o += "\\cf" + QByteArray::number(ColorIndex(f.foreground().color()));
        // The space ends the last control word, otherwise a text beginning with a digit would be
        // read as its parameter.
        return o + " ";
    }

    void WriteBlockRuns(const QTextBlock& b, QByteArray& out)
    {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment fr = it.fragment();
            if (!fr.isValid())
                continue;
            if (fr.charFormat().isImageFormat()) {
                // Neighbouring pictures of equal format can share one fragment, with one
                // placeholder character for each, so the picture is written once per character.
                for (int i = 0; i < fr.text().count(QChar::ObjectReplacementCharacter); ++i)
                    out += PictureRtf(fr.charFormat().toImageFormat());
                continue;
            }
            QString text = fr.text();
            text.remove(QChar::ObjectReplacementCharacter);
            if (text.isEmpty())
                continue;
            out += "{" + CharFmt(fr.charFormat()) + Escape(text) + "}";
        }
    }

    // A picture read from RTF goes back as it came; any other as PNG.
    QByteArray PictureRtf(const QTextImageFormat& f)
    {
        const QByteArray raw = f.property(kRtfPictureProperty).toByteArray();
        if (!raw.isEmpty())
            return "{\\pict" + raw + "}";
        const QVariant res = m_doc.resource(QTextDocument::ImageResource, QUrl(f.name()));
        // The resource may be held as a pixmap or as an image. If neither gives a picture, nothing
        // is written for it.
        const QImage img = res.typeId() == QMetaType::QPixmap ? res.value<QPixmap>().toImage() : res.value<QImage>();
        if (img.isNull())
            return {};
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "PNG");
        const int w = f.width() > 0 ? qRound(f.width()) : img.width();
        const int h = f.height() > 0 ? qRound(f.height()) : img.height();
        QByteArray o = "{\\pict\\picw" + QByteArray::number(img.width()) + "\\pich" + QByteArray::number(img.height()) +
                       "\\picwgoal" + QByteArray::number(w * 15) + "\\pichgoal" + QByteArray::number(h * 15) +
                       "\\pngblip\r\n";
        const QByteArray hex = png.toHex();
        for (int i = 0; i < hex.size(); i += 128)
            o += hex.mid(i, 128) + "\r\n";
        return o + "}";
    }

    // Left needs no word of its own, since \pard already resets the alignment to left.
    QByteArray ParaFmt(const QTextBlock& b)
    {
        QByteArray o = "\\pard";
        const Qt::Alignment a = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter)
            o += "\\qc";
        else if (a & Qt::AlignRight)
            o += "\\qr";
        else if (a & Qt::AlignJustify)
            o += "\\qj";
        return o;
    }

    void WriteFrame(QTextFrame* frame, QByteArray& out)
    {
        bool firstBlock = true;
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            if (QTextFrame* child = it.currentFrame()) {
                if (auto* table = qobject_cast<QTextTable*>(child))
                    WriteTable(table, out);
                else
                    WriteFrame(child, out);
                continue;
            }
            const QTextBlock b = it.currentBlock();
            // \par separates blocks and does not end them: blocks a and b give one \par, so
            // reading back adds no empty paragraph. Behind a table it is left out, as the block
            // after \row is already a new one.
            if (!firstBlock && !m_afterTable)
                out += "\\par\r\n";
            m_afterTable = false;
            firstBlock = false;
            if (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)
                out += "\\page\r\n";
            out += ParaFmt(b) + " ";
            WriteBlockRuns(b, out);
        }
    }

    void WriteTable(QTextTable* t, QByteArray& out)
    {
        // Ends the block in front of the table. On reading, EndRow drops this pending end, so the
        // table does not gain an empty paragraph before it on each save.
        out += "\\par\r\n";
        for (int r = 0; r < t->rows(); ++r) {
            out += "\\trowd";
            // \cellx gives the right edge of a column from the margin, here 2000, 4000, 6000 twips
            // and so on; the table's own column widths are not carried over.
            for (int c = 0; c < t->columns(); ++c)
                out += "\\cellx" + QByteArray::number((c + 1) * 2000);
            out += "\r\n";
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                // \pard clears the table state, so \intbl has to follow it in each cell.
                out += "\\pard\\intbl ";
                bool first = true;
                for (auto it = cell.begin(); !it.atEnd(); ++it) {
                    if (!first)
                        out += "\\par ";
                    first = false;
                    WriteBlockRuns(it.currentBlock(), out);
                }
                out += "\\cell ";
            }
            out += "\\row\r\n";
        }
        // Leaves the table state, otherwise the text that follows would be read as another cell.
        out += "\\pard ";
        m_afterTable = true;
    }

    const QTextDocument& m_doc;
    std::vector<QString> m_fonts;
    std::vector<QColor> m_colors;
    QStringEncoder m_enc {"windows-1252"};
    QStringDecoder m_back {"windows-1252"};
    // A member and not a local, because WriteTable sets it and the next block written uses it up,
    // in whichever frame that block lies.
    bool m_afterTable = false;
};

// The text of a block; a picture gives the "Grafik" box with structure and nothing without.
QString BlockText(const QTextBlock& b, bool structure)
{
    QString text;
    for (auto fi = b.begin(); !fi.atEnd(); ++fi) {
        const QTextFragment fr = fi.fragment();
        if (fr.charFormat().isImageFormat()) {
            if (structure) {
                for (int i = 0; i < fr.text().count(QChar::ObjectReplacementCharacter); ++i)
                    text += QStringLiteral(" ______\r\n|  Grafik  |\r\n ¯¯¯¯¯¯");
            }
            continue;
        }
        text += fr.text();
    }
    return text;
}

// Appends to the caller's list, so nested frames come out in document order. Each table row is one
// entry; a block is one entry too, even if line separators make it several lines of output.
void PlainFrame(QTextFrame* frame, bool structure, QStringList& lines)
{
    bool lastEmptyBlock = false;
    for (auto it = frame->begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            if (lastEmptyBlock && !lines.isEmpty())
                lines.removeLast(); // the editor's empty block in front of a table
            lastEmptyBlock = false;
            if (auto* t = qobject_cast<QTextTable*>(child)) {
                for (int r = 0; r < t->rows(); ++r) {
                    QStringList cells;
                    for (int c = 0; c < t->columns(); ++c) {
                        const QTextTableCell cell = t->cellAt(r, c);
                        QStringList paragraphs;
                        for (auto ci = cell.begin(); !ci.atEnd(); ++ci)
                            paragraphs << BlockText(ci.currentBlock(), structure);
                        // Paragraphs of a cell are joined by a space to keep the row on one line.
                        // Cells "a" and "b" give "a | b" with structure and a tab between them
                        // without.
                        cells << paragraphs.join(u' ');
                    }
                    lines << cells.join(structure ? QStringLiteral(" | ") : QStringLiteral("\t"));
                }
            } else {
                PlainFrame(child, structure, lines);
            }
            continue;
        }
        const QTextBlock b = it.currentBlock();
        if (structure && (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore)) {
            const QString dots(30, QChar(0x00B7));
            lines << dots + QStringLiteral("  Seitenwechsel  ") + dots;
        }
        QString text = BlockText(b, structure);
        text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
        // An empty block has length 1, its separator. It is remembered only until the next item,
        // so blank lines further up are kept when a table follows.
        lastEmptyBlock = b.length() <= 1;
        lines << text;
    }
}

} // namespace

// Replaces the content of the document in both cases, whether the input is RTF or plain text.
void ReadRtf(const QByteArray& rtf, QTextDocument& doc)
{
    if (!IsRtf(rtf)) {
        doc.setPlainText(QStringDecoder("windows-1252").decode(rtf));
        return;
    }
    Reader(rtf, doc, false).Run();
}

// Plain text continues the last paragraph of the document, while RTF begins a new one.
void AppendRtf(const QByteArray& rtf, QTextDocument& doc)
{
    if (!IsRtf(rtf)) {
        QTextCursor c(&doc);
        c.movePosition(QTextCursor::End);
        c.insertText(QStringDecoder("windows-1252").decode(rtf));
        return;
    }
    // Without this block the first appended paragraph would run on in the last existing one. An
    // empty document is left as it is, so that it does not start with a blank paragraph.
    if (!doc.isEmpty()) {
        QTextCursor c(&doc);
        c.movePosition(QTextCursor::End);
        c.insertBlock();
    }
    Reader(rtf, doc, true).Run();
}

QByteArray WriteRtf(const QTextDocument& doc) { return Writer(doc).Run(); }

QString DocumentToPlain(const QTextDocument& doc, bool structure)
{
    QStringList lines;
    PlainFrame(doc.rootFrame(), structure, lines);
    // Line ends stand between the entries only, so the result has none at its end, and an empty
    // document gives an empty string.
    return lines.join(QStringLiteral("\r\n"));
}
