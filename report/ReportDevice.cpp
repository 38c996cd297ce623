/*
 * Turns report pages, which are lists of draw commands placed in microns, into output: painted
 * through a QPainter, or written as PDF, HTML, text or a compressed archive. A file device takes
 * Start, then Page for each page, then Finish, or Abort to give up; the target file is replaced
 * when Finish succeeds. PaintPage serves both screen and PDF, while the HTML and text devices
 * translate the commands themselves. The archive stores pages encoded by EncodePage inside one
 * zlib stream, and ReadArchiveFile unpacks them and rebuilds each through DecodePage.
 */
#include "report/ReportDevice.h"

#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QBuffer>
#include <QtCore/QDataStream>
#include <QtCore/QFile>
#include <QtCore/QSaveFile>
#include <QtGui/QImage>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPdfWriter>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QTextDocument>

#include <map>
#include <zlib.h>


// An estimate of the memory held: string capacities count two bytes per UTF-16 unit, image bytes
// count singly. Font and bin names are left out, and data shared between commands is counted for
// each of them.
size_t TReportPage::ByteSize() const
{
    size_t n = sizeof(*this) + commands.capacity() * sizeof(TDrawCommand);
    for (const TDrawCommand& c : commands)
        n += size_t(c.text.capacity() + c.link.capacity() + c.linkExtraDev.capacity() + c.anchor.capacity()) * 2
            + size_t(c.image.capacity());
    return n;
}

TReportDevice::~TReportDevice() = default;

// Lays the text out in the units of a 720 dpi device, not in microns; kRichTextMicrons converts
// between the two and has to fit that resolution. A width of 0 or less sets no line width, so
// lines are not wrapped to a column.
std::unique_ptr<QTextDocument> RichTextDocument(const QString& text, const TDrawFont& font, int64_t widthMicrons)
{
    // Point sizes convert to pixels by the layout's device: one of a fixed resolution.
    static const QImage device = [] {
        // 720 / 0.0254 gives 28346 dots per metre, so a 10 point font is 100 units high on any
        // machine. The image is static because the layouts keep a pointer to it and must not
        // outlive it.
        QImage i(1, 1, QImage::Format_Mono);
        i.setDotsPerMeterX(int(720 / 0.0254 + 0.5));
        i.setDotsPerMeterY(int(720 / 0.0254 + 0.5));
        return i;
    }();
    auto doc = std::make_unique<QTextDocument>();
    // Set before font and text, so that the layout measures with this device from the start.
    doc->documentLayout()->setPaintDevice(const_cast<QImage*>(&device));
    doc->setDocumentMargin(0);
    QFont f(font.name);
    // Qt refuses point sizes of 0 or less; such fonts get 10 points.
    f.setPointSizeF(font.size > 0 ? font.size : 10);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    doc->setDefaultFont(f);
    // Text without markup goes in literally, which keeps its line breaks and characters such as &
    // as they are.
    if (Qt::mightBeRichText(text))
        doc->setHtml(text);
    else
        doc->setPlainText(text);
    if (widthMicrons > 0)
        doc->setTextWidth(double(widthMicrons) / kRichTextMicrons);
    return doc;
}

// Strips the markup of rich texts; other texts, and rich ones without markup, come back unchanged.
QString PlainText(const TDrawCommand& c)
{
    if (c.kind != TDrawKind::RichText || !Qt::mightBeRichText(c.text))
        return c.text;
    QTextDocument doc;
    doc.setHtml(c.text);
    return doc.toPlainText();
}

namespace {
// Sets the alpha byte to full, so 0x0000FF becomes an opaque blue.
QColor Rgb(uint32_t c) { return QColor::fromRgb(QRgb(0xFF000000u | c)); }

int QtAlign(const TDrawCommand& c)
{
    int a = c.align == TDrawAlign::Right ? Qt::AlignRight : c.align == TDrawAlign::Center ? Qt::AlignHCenter : Qt::AlignLeft;
    a |= Qt::AlignTop;
    if (c.wordWrap)
        a |= Qt::TextWordWrap;
    return a;
}
} // namespace

// Scales the painter so that all drawing below is in microns. At 600 dpi dotsPerMicron is 600 /
// 25400, and a page 210000 wide covers about 4961 dots. Link areas are multiplied out to device
// units by hand, since they are used without the painter; they are appended to links, which may be
// null. The painter's state is restored at the end.
void PaintPage(QPainter& p, const TReportPage& page, double dotsPerMicron, bool screen, std::vector<TLinkArea>* links)
{
    p.save();
    p.scale(dotsPerMicron, dotsPerMicron);
    for (const TDrawCommand& c : page.commands) {
        switch (c.kind) {
        case TDrawKind::Text: {
            if (c.text.isEmpty())
                break;
            p.setFont(ReportQFont(c.font));
            p.setPen(Rgb(c.font.color));
            // Empty boxes are widened to one micron; the text still shows in full because clipping
            // is off.
            const QRectF r(double(c.left), double(c.top), double(std::max<int64_t>(c.width, 1)), double(std::max<int64_t>(c.height, 1)));
            p.drawText(r, QtAlign(c) | Qt::TextDontClip, c.text);
            // Screen and other output have separate link targets.
            const QString& target = screen ? c.link : c.linkExtraDev;
            // Editable texts give an area on screen even without a target, so that they can be
            // found by position.
            if (links && (!target.isEmpty() || (screen && c.editable)))
                links->push_back({r.x() * dotsPerMicron, r.y() * dotsPerMicron, r.width() * dotsPerMicron, r.height() * dotsPerMicron,
                    target, screen && c.editable});
            break;
        }
        case TDrawKind::RichText: {
            if (c.text.isEmpty())
                break;
            auto doc = RichTextDocument(c.text, c.font, c.width);
            // The inner save ends the extra scale and the clip with this command; the following
            // ones draw in microns again.
            p.save();
            // The offset is in microns and so has to come before the scale to layout units.
            p.translate(double(c.left), double(c.top));
            p.scale(kRichTextMicrons, kRichTextMicrons);
            // A height of 0 means no limit: the document's own height is used.
            const double h = c.height > 0 ? double(c.height) / kRichTextMicrons : doc->size().height();
            QAbstractTextDocumentLayout::PaintContext pc;
            pc.palette.setColor(QPalette::Text, Rgb(c.font.color));
            pc.clip = QRectF(0, 0, doc->textWidth() > 0 ? doc->textWidth() : doc->size().width(), h);
            // Intersecting keeps a clip that the caller has already set.
            p.setClipRect(pc.clip, Qt::IntersectClip);
            doc->documentLayout()->draw(&p, pc);
            p.restore();
            // Rich texts report just their editable area, with an empty target.
            if (links && screen && c.editable)
                links->push_back({double(c.left) * dotsPerMicron, double(c.top) * dotsPerMicron, double(c.width) * dotsPerMicron,
                    double(c.height) * dotsPerMicron, QString(), true});
            break;
        }
        case TDrawKind::Line: {
            QPen pen(Rgb(c.penColor));
            // Pen widths are in points: 1 point is 25400 / 72, about 353 microns.
            pen.setWidthF(c.penWidth * 25400.0 / 72.0);
            p.setPen(pen);
            // Width and height are the distance to the end point, so height 0 is a horizontal
            // line.
            const QLineF l(double(c.left), double(c.top), double(c.left + c.width), double(c.top + c.height));
            p.drawLine(l);
            if (c.doubleLine) {
                // The second line lies two pen widths away, which leaves a gap of one pen width.
                // Horizontal lines are doubled downwards, the others to the right.
                const double gap = pen.widthF() * 2;
                p.drawLine(c.height == 0 ? l.translated(0, gap) : l.translated(gap, 0));
            }
            break;
        }
        case TDrawKind::Rect: {
            QPen pen(Rgb(c.penColor));
            pen.setWidthF(c.penWidth * 25400.0 / 72.0);
            p.setPen(pen);
            // A negative brushColor means no filling.
            p.setBrush(c.brushColor < 0 ? QBrush(Qt::NoBrush) : QBrush(Rgb(uint32_t(c.brushColor))));
            p.drawRect(QRectF(double(c.left), double(c.top), double(c.width), double(c.height)));
            // The brush would otherwise stay set for the commands that follow.
            p.setBrush(Qt::NoBrush);
            break;
        }
        case TDrawKind::Image: {
            QImage img;
            // Image data that cannot be decoded is left out together with its link area.
            if (img.loadFromData(c.image)) {
                const QRectF r(double(c.left), double(c.top), double(c.width), double(c.height));
                p.drawImage(r, img);
                const QString& target = screen ? c.link : c.linkExtraDev;
                if (links && !target.isEmpty())
                    links->push_back({r.x() * dotsPerMicron, r.y() * dotsPerMicron, r.width() * dotsPerMicron, r.height() * dotsPerMicron, target});
            }
            break;
        }
        }
    }
    p.restore();
}

// ------------------------------------------------------------------ page encoding

namespace {
constexpr quint32 kPageMagic = 0x5A445031; // "ZDP1"
}

// The fields and their order are a contract with DecodePage: a change here needs the same change
// there, and pages already stored no longer fit it.
QByteArray EncodePage(const TReportPage& page)
{
    QByteArray b;
    QDataStream out(&b, QIODevice::WriteOnly);
    // Fixed, so that strings, doubles and byte arrays keep one layout whatever Qt version runs;
    // DecodePage sets the same.
    out.setVersion(QDataStream::Qt_6_0);
    out << kPageMagic << qint32(page.absolutePageNo) << qint32(page.pageCount) << qint64(page.paperWidth)
        << qint64(page.paperHeight) << page.binName << page.duplexSwap << quint32(page.commands.size());
    for (const TDrawCommand& c : page.commands) {
        out << quint8(c.kind) << qint64(c.left) << qint64(c.top) << qint64(c.width) << qint64(c.height) << c.text
            << c.font.name << c.font.size << c.font.bold << c.font.italic << c.font.underline << c.font.strikeOut
            << quint32(c.font.color) << quint8(c.align) << c.wordWrap << c.penWidth << c.doubleLine << quint32(c.penColor)
            << qint64(c.brushColor) << c.image << c.link << c.linkExtraDev << c.anchor << quint8(c.anchorPos)
            << qint32(c.textColumn) << qint32(c.textWidth) << c.editable;
    }
    return b;
}

// Returns false on a wrong mark, a short stream or values out of range. The page may then be
// partly filled and must not be used.
bool DecodePage(const QByteArray& bytes, TReportPage& page)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, count = 0;
    qint32 no = 0, pc = 0;
    qint64 w = 0, h = 0;
    in >> magic;
    if (magic != kPageMagic)
        return false;
    in >> no >> pc >> w >> h >> page.binName >> page.duplexSwap >> count;
    // Each command takes more than one byte, so a count above the number of bytes cannot be right.
    // Checking it first keeps a damaged count from reserving a huge amount of memory.
    if (in.status() != QDataStream::Ok || count > quint32(bytes.size()))
        return false;
    page.absolutePageNo = no;
    page.pageCount = pc;
    page.paperWidth = w;
    page.paperHeight = h;
    page.commands.clear();
    page.commands.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        TDrawCommand c;
        quint8 kind = 0, align = 0, apos = 0;
        qint64 l = 0, t = 0, cw = 0, ch = 0, brush = 0;
        quint32 color = 0, pen = 0;
        qint32 col = 0, tw = 0;
        in >> kind >> l >> t >> cw >> ch >> c.text >> c.font.name >> c.font.size >> c.font.bold >> c.font.italic
            >> c.font.underline >> c.font.strikeOut >> color >> align >> c.wordWrap >> c.penWidth >> c.doubleLine >> pen
            >> brush >> c.image >> c.link >> c.linkExtraDev >> c.anchor >> apos >> col >> tw >> c.editable;
        // The numbers are checked before they are cast to enums. RichText serves as the highest
        // kind, so a kind added behind it would be rejected until this bound is raised.
        if (in.status() != QDataStream::Ok || kind > quint8(TDrawKind::RichText) || align > 2 || apos > 2)
            return false;
        c.kind = TDrawKind(kind);
        c.left = l; c.top = t; c.width = cw; c.height = ch;
        c.font.color = color;
        c.align = TDrawAlign(align);
        c.penColor = pen;
        c.brushColor = brush;
        c.anchorPos = TAnchorVerticalPosition(apos);
        c.textColumn = col;
        c.textWidth = tw;
        page.commands.push_back(std::move(c));
    }
    // An empty page skips the loop, so the state of the stream is checked once more here.
    return in.status() == QDataStream::Ok;
}

// ------------------------------------------------------------------ file devices

namespace {

// Writes through a temporary file; the target appears only when everything was written.
class TFileDevice : public TReportDevice {
public:
    explicit TFileDevice(QString fileName) : fFile(std::move(fileName)) {}
    // The name is stored before StartFile runs, because the HTML and archive devices write it into
    // their head.
    bool Start(const QString& documentName) override
    {
        fDocName = documentName;
        if (!fFile.open(QIODevice::WriteOnly))
            return Fail(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(fFile.fileName(), fFile.errorString()));
        return StartFile();
    }
    // An error from an earlier call is enough to discard everything. FinishFile is then not called
    // at all, so a device has to release its resources in its destructor as well.
    bool Finish() override
    {
        if (!fError.isEmpty() || !FinishFile()) {
            fFile.cancelWriting();
            return Fail(QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.").arg(fFile.fileName()));
        }
        if (!fFile.commit())
            return Fail(QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: %2").arg(fFile.fileName(), fFile.errorString()));
        return true;
    }
    void Abort() override { fFile.cancelWriting(); }

protected:
    // Hooks for what stands before the first and after the last page; returning false makes Start
    // or Finish fail.
    virtual bool StartFile() { return true; }
    virtual bool FinishFile() { return true; }
    bool Write(const QByteArray& b)
    {
        // A short write counts as a failure too.
        if (fFile.write(b) != b.size())
            return Fail(QStringLiteral("Die Datei %1 kann nicht geschrieben werden: %2").arg(fFile.fileName(), fFile.errorString()));
        return true;
    }
    QSaveFile fFile;
    QString fDocName;
};

// Paints each page through PaintPage into one QPdfWriter. The writer is created with the first
// page, since its paper size has to be known before painting begins.
class TPdfDevice : public TFileDevice {
public:
    TPdfDevice(const QString& fn, const TPdfOptions& o) : TFileDevice(fn), fOpt(o) {}
    bool Page(const TReportPage& page) override
    {
        // Microns to millimetres: 210000 becomes 210.
        const QPageSize size(QSizeF(double(page.paperWidth) / 1000.0, double(page.paperHeight) / 1000.0), QPageSize::Millimeter);
        if (!fWriter) {
            fWriter = std::make_unique<QPdfWriter>(&fFile);
            fWriter->setResolution(fOpt.resolution);
            fWriter->setTitle(fOpt.title.isEmpty() ? fDocName : fOpt.title);
            fWriter->setCreator(fOpt.creator);
            // Without margins the positions count from the edge of the paper, as in the draw
            // commands.
            fWriter->setPageMargins(QMarginsF(0, 0, 0, 0));
            fWriter->setPageSize(size);
            if (!fPainter.begin(fWriter.get()))
                return Fail(QStringLiteral("Die PDF-Datei %1 kann nicht begonnen werden.").arg(fFile.fileName()));
        } else {
            // The size takes effect with the next page and so has to be set before newPage.
            fWriter->setPageSize(size);
            if (!fWriter->newPage())
                return Fail(QStringLiteral("Die PDF-Datei %1: neue Seite fehlgeschlagen.").arg(fFile.fileName()));
        }
        // Resolution over 25400 gives dots per micron. The false selects the link targets for
        // output other than the screen.
        PaintPage(fPainter, page, fOpt.resolution / 25400.0, false);
        // Counted before the links are collected, so the first page is number 1.
        ++fPages;
        // The options are copied but links is the caller's own list; it has to live as long as the
        // device. Positions go in as millimetres, and an entry with an anchor carries an empty
        // target.
        if (fOpt.links)
            for (const TDrawCommand& c : page.commands)
                if (!c.linkExtraDev.isEmpty() || !c.anchor.isEmpty())
                    fOpt.links->push_back({fPages, double(c.left) / 1000.0, double(c.top) / 1000.0, double(c.width) / 1000.0,
                        double(c.height) / 1000.0, c.anchor.isEmpty() ? c.linkExtraDev : QString(), c.anchor});
        return true;
    }
    bool FinishFile() override
    {
        // No writer means that no page ever came, and there would be no PDF to commit.
        if (!fWriter)
            return Fail(QStringLiteral("Der Bericht hat keine Seiten."));
        // Ending the painter writes the rest of the PDF into fFile, so it must happen before
        // Finish commits the file.
        return fPainter.end();
    }
    // The painter is ended first, while the file it writes to is still open.
    void Abort() override
    {
        if (fPainter.isActive())
            fPainter.end();
        TFileDevice::Abort();
    }

private:
    TPdfOptions fOpt;
    int fPages = 0;
    // Writer before painter: members are destroyed in reverse, so the painter goes first, then the
    // writer, and fFile of the base class last.
    std::unique_ptr<QPdfWriter> fWriter;
    QPainter fPainter;
};

QString Esc(const QString& s) { return s.toHtmlEscaped(); }

// Makes each page a box of paper size with its commands as absolutely placed elements inside,
// measured in millimetres.
class THtmlDevice : public TFileDevice {
public:
    THtmlDevice(const QString& fn, const TPdfOptions& o) : TFileDevice(fn), fOpt(o) {}
    // The title falls back to the document name, and author and creator appear just when set.
    bool StartFile() override
    {
        QByteArray meta;
        if (!fOpt.author.isEmpty())
            meta += "<meta name=\"author\" content=\"" + Esc(fOpt.author).toUtf8() + "\">";
        if (!fOpt.creator.isEmpty())
            meta += "<meta name=\"generator\" content=\"" + Esc(fOpt.creator).toUtf8() + "\">";
        return Write("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">" + meta + "<title>"
            + Esc(fOpt.title.isEmpty() ? fDocName : fOpt.title).toUtf8() + "</title>\n<style>.page{position:relative;border:1px solid #ccc;margin:8px auto;background:#fff}"
              ".page div{position:absolute;white-space:pre;overflow:visible}</style></head><body>\n");
    }
    bool Page(const TReportPage& page) override
    {
        // 12500 microns become 12.50mm; the format C is used, so the decimal sign is a point as
        // CSS requires.
        auto mm = [](int64_t um) { return QString::number(double(um) / 1000.0, 'f', 2) + QStringLiteral("mm"); };
        QString h = QStringLiteral("<div class=\"page\" id=\"page%1\" style=\"width:%2;height:%3\">\n")
                        .arg(page.absolutePageNo).arg(mm(page.paperWidth), mm(page.paperHeight));
        for (const TDrawCommand& c : page.commands) {
            if (c.kind == TDrawKind::Text && !c.text.isEmpty()) {
                // Colours are padded to six hex digits: 255 becomes 0000ff.
                QString style = QStringLiteral("left:%1;top:%2;width:%3;font-family:'%4';font-size:%5pt;color:#%6;text-align:%7")
                                    .arg(mm(c.left), mm(c.top), mm(c.width), Esc(c.font.name)).arg(c.font.size)
                                    .arg(c.font.color, 6, 16, QLatin1Char('0'))
                                    .arg(c.align == TDrawAlign::Right ? QStringLiteral("right") : c.align == TDrawAlign::Center ? QStringLiteral("center") : QStringLiteral("left"));
                if (c.font.bold) style += QStringLiteral(";font-weight:bold");
                if (c.font.italic) style += QStringLiteral(";font-style:italic");
                // Replaces the white-space:pre of the page style, which would not wrap.
                if (c.wordWrap) style += QStringLiteral(";white-space:pre-wrap");
                // Escaped first, because the link and anchor tags added below must stay markup.
                QString body = Esc(c.text);
                if (!c.linkExtraDev.isEmpty())
                    body = QStringLiteral("<a href=\"%1\">%2</a>").arg(Esc(c.linkExtraDev), body);
                if (!c.anchor.isEmpty())
                    body = QStringLiteral("<a id=\"%1\"></a>").arg(Esc(c.anchor)) + body;
                // Both values go in with one arg call, so a %1 or %2 inside the text is left
                // alone.
                h += QStringLiteral("<div style=\"%1\">%2</div>\n").arg(style, body);
            } else if (c.kind == TDrawKind::RichText && !c.text.isEmpty()) {
                // The layout's own HTML: only the formatting it understood, never scripts of the data.
                auto doc = RichTextDocument(c.text, c.font, c.width);
                QString body = doc->toHtml();
                // toHtml delivers a whole document; just the part between the body tags can stand
                // inside the page. If the tags are not found, the text stays as it is.
                const qsizetype from = body.indexOf(QLatin1String("<body"));
                const qsizetype open = from < 0 ? -1 : body.indexOf(QLatin1Char('>'), from);
                const qsizetype close = body.lastIndexOf(QLatin1String("</body>"));
                if (open >= 0 && close > open)
                    body = body.mid(open + 1, close - open - 1);
                h += QStringLiteral("<div style=\"left:%1;top:%2;width:%3;white-space:normal\">%4</div>\n")
                         .arg(mm(c.left), mm(c.top), mm(c.width), body);
            } else if (c.kind == TDrawKind::Line) {
                h += QStringLiteral("<div style=\"left:%1;top:%2;width:%3;height:%4;border-top:%5 %6 #%7\"></div>\n")
                         .arg(mm(c.left), mm(c.top), mm(std::max<int64_t>(c.width, 0)), mm(c.height))
                         .arg(QString::number(c.penWidth, 'f', 2) + QStringLiteral("pt"), c.doubleLine ? QStringLiteral("double") : QStringLiteral("solid"))
                         .arg(c.penColor, 6, 16, QLatin1Char('0'));
            } else if (c.kind == TDrawKind::Rect) {
                h += QStringLiteral("<div style=\"left:%1;top:%2;width:%3;height:%4;border:1px solid #%5\"></div>\n")
                         .arg(mm(c.left), mm(c.top), mm(c.width), mm(c.height)).arg(c.penColor, 6, 16, QLatin1Char('0'));
            } else if (c.kind == TDrawKind::Image) {
                // Images are embedded as base64, so the page needs no further files.
                h += QStringLiteral("<div style=\"left:%1;top:%2\"><img style=\"width:%3;height:%4\" src=\"data:image;base64,%5\"></div>\n")
                         .arg(mm(c.left), mm(c.top), mm(c.width), mm(c.height), QString::fromLatin1(c.image.toBase64()));
            }
        }
        h += QStringLiteral("</div>\n");
        return Write(h.toUtf8());
    }
    bool FinishFile() override { return Write("</body></html>\n"); }

private:
    TPdfOptions fOpt;
};

// Works in two ways. Normally it rebuilds lines from the positions on the page; as soon as a
// command with a textColumn of 0 or more appears, it writes records of those commands alone. In
// both, a delimiter of 0 means fixed widths and any other character separates the fields.
class TTextDevice : public TFileDevice {
public:
    TTextDevice(const QString& fn, char delim) : TFileDevice(fn), fDelim(delim) {}
    bool Page(const TReportPage& in) override
    {
        // Rich texts are written as their plain text.
        TReportPage plain;
        // The page is copied just when it holds rich texts; otherwise the original is read
        // directly.
        const bool rich = std::any_of(in.commands.begin(), in.commands.end(), [](const TDrawCommand& c) { return c.kind == TDrawKind::RichText; });
        if (rich) {
            plain = in;
            for (TDrawCommand& c : plain.commands)
                if (c.kind == TDrawKind::RichText) {
                    c.text = PlainText(c);
                    c.kind = TDrawKind::Text;
                }
        }
        const TReportPage& page = rich ? plain : in;
        // Stays set for the rest of the file, so a later page without such commands writes nothing
        // instead of falling back to page layout.
        if (std::any_of(page.commands.begin(), page.commands.end(), [](const TDrawCommand& c) { return c.textColumn >= 0; }))
            fRecords = true;
        if (fRecords)
            return RecordLines(page);
        // Texts on one baseline form one line, left to right.
        std::map<int64_t, std::vector<const TDrawCommand*>> rows;
        // Positions are grouped in steps of 500 microns: tops 10100 and 10400 both give 20 and
        // share a line, 10600 gives 21. The map keeps the lines in order from top to bottom.
        for (const TDrawCommand& c : page.commands)
            if (c.kind == TDrawKind::Text && !c.text.isEmpty())
                rows[c.top / 500].push_back(&c);
        for (auto& [key, items] : rows) {
            std::sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->left < b->left; });
            QString line;
            if (fDelim) {
                QStringList parts;
                for (const TDrawCommand* c : items) {
                    QString t = c->text;
                    // A line break inside a text would split the record.
                    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
                    parts << t;
                }
                line = parts.join(QChar::fromLatin1(fDelim));
            } else {
                for (const TDrawCommand* c : items) {
                    // One character stands for 2540 microns, ten to the inch: a left of 25400 is
                    // column 10, a width of 50800 is 20 characters.
                    const int col = int(c->left / 2540);
                    const int width = std::max(1, int(c->width / 2540));
                    // Longer texts are cut to their box, which keeps them out of the next column.
                    QString t = c->text.simplified().left(width);
                    if (c->align == TDrawAlign::Right)
                        t = t.rightJustified(width);
                    const int at = c->align == TDrawAlign::Right ? col : col;
                    // Pads up to the text's column. If the line already reaches that far, one
                    // blank separates the texts and this one moves to the right.
                    if (line.size() < at)
                        line = line.leftJustified(at);
                    else if (!line.isEmpty())
                        line += QLatin1Char(' ');
                    line += t;
                }
                while (line.endsWith(QLatin1Char(' ')))
                    line.chop(1);
            }
            if (!Write(StrToAnsi(line) + "\r\n"))
                return false;
        }
        // A form feed ends each page; records are written without one.
        return Write("\f\r\n");
    }

private:
    // The saved components only: one record per row, in their save order.
    bool RecordLines(const TReportPage& page)
    {
        // Grouped into lines by position as in Page, but with unselected commands left out.
        std::map<int64_t, std::vector<const TDrawCommand*>> rows;
        for (const TDrawCommand& c : page.commands)
            if (c.kind == TDrawKind::Text && c.textColumn >= 0)
                rows[c.top / 500].push_back(&c);
        for (auto& [key, items] : rows) {
            // Stable, so commands with the same textColumn keep the order in which they were
            // printed.
            std::stable_sort(items.begin(), items.end(), [](auto* a, auto* b) { return a->textColumn < b->textColumn; });
            QString line;
            for (size_t i = 0; i < items.size(); ++i) {
                QString t = items[i]->text;
                t.replace(QLatin1Char('\n'), QLatin1Char(' '));
                if (fDelim) {
                    // Goes before each field except the first, so a record does not end with a
                    // delimiter.
                    if (i)
                        line += QChar::fromLatin1(fDelim);
                    line += t;
                } else {
                    // Without a textWidth the field is as wide as its text. With width 8, a
                    // right-aligned 12.50 gets three blanks in front; longer texts keep their
                    // first 8 characters.
                    const int w = items[i]->textWidth > 0 ? items[i]->textWidth : int(t.size());
                    line += items[i]->align == TDrawAlign::Right ? t.left(w).rightJustified(w) : t.left(w).leftJustified(w);
                }
            }
            if (!Write(StrToAnsi(line) + "\r\n"))
                return false;
        }
        return true;
    }
    char fDelim;
    // Changes once, from false to true, and then applies to all further pages.
    bool fRecords = false;
};

// Writes one zlib stream over the whole file: the mark, the document name, then each page as a
// length and its encoded bytes, and a length of 0 as the end. ReadArchiveFile depends on this
// layout.
class TArchiveDevice : public TFileDevice {
public:
    using TFileDevice::TFileDevice;
    bool StartFile() override
    {
        // Cleared fields make zlib use its own memory functions.
        fStream = {};
        if (deflateInit(&fStream, Z_DEFAULT_COMPRESSION) != Z_OK)
            return Fail(QStringLiteral("zlib kann nicht beginnen."));
        // Set after deflateInit has succeeded, so that the destructor releases just what was
        // really opened.
        fOpen = true;
        QByteArray head("ZDA1");
        // Append places the name behind the four bytes of the mark.
        QDataStream out(&head, QIODevice::Append);
        out << fDocName;
        return Deflate(head, Z_NO_FLUSH);
    }
    bool Page(const TReportPage& page) override
    {
        const QByteArray p = EncodePage(page);
        QByteArray rec;
        QDataStream out(&rec, QIODevice::WriteOnly);
        out << quint32(p.size());
        // Added as raw bytes, because streaming the array would write a second length in front of
        // it.
        rec += p;
        return Deflate(rec, Z_NO_FLUSH);
    }
    // The 0 tells the reader that the archive is complete. Z_FINISH drives out what zlib still
    // holds, and its memory is released whether or not that worked.
    bool FinishFile() override
    {
        QByteArray end;
        QDataStream out(&end, QIODevice::WriteOnly);
        out << quint32(0);
        const bool ok = Deflate(end, Z_FINISH);
        deflateEnd(&fStream);
        fOpen = false;
        return ok;
    }
    // Covers Abort and a Finish that stopped before FinishFile.
    ~TArchiveDevice() override
    {
        if (fOpen)
            deflateEnd(&fStream);
    }

private:
    // Takes in all of the input and writes what zlib gives out; output may lag behind until
    // Z_FINISH.
    bool Deflate(const QByteArray& in, int flush)
    {
        fStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        fStream.avail_in = uInt(in.size());
        char buf[16384];
        int rc;
        do {
            fStream.next_out = reinterpret_cast<Bytef*>(buf);
            fStream.avail_out = sizeof(buf);
            rc = deflate(&fStream, flush);
            // Other results are no failure here: if the output had exactly filled the buffer, the
            // next round finds nothing to do, reports Z_BUF_ERROR and ends the loop.
            if (rc == Z_STREAM_ERROR)
                return Fail(QStringLiteral("zlib-Fehler beim Schreiben des Archivs."));
            // A full buffer may mean that more is waiting, so the loop repeats. With Z_FINISH it
            // goes on until zlib reports the end.
            if (!Write(QByteArray(buf, int(sizeof(buf) - fStream.avail_out))))
                return false;
        } while (fStream.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
        return true;
    }
    z_stream fStream{};
    bool fOpen = false;
};

} // namespace

// Like the other factories it just builds the device; the file is opened by Start.
std::unique_ptr<TReportDevice> CreatePdfDevice(const QString& fileName, const TPdfOptions& options)
{
    return std::make_unique<TPdfDevice>(fileName, options);
}
std::unique_ptr<TReportDevice> CreateHtmlDevice(const QString& fileName, const TPdfOptions& options)
{
    return std::make_unique<THtmlDevice>(fileName, options);
}
// Pass 0 as the delimiter for fixed column positions.
std::unique_ptr<TReportDevice> CreateTextDevice(const QString& fileName, char delimiter)
{
    return std::make_unique<TTextDevice>(fileName, delimiter);
}
std::unique_ptr<TReportDevice> CreateArchiveDevice(const QString& fileName) { return std::make_unique<TArchiveDevice>(fileName); }

// Unpacks the whole file into memory and then reads record by record. On false, error holds the
// reason, and pages may already contain those read before the damaged place.
bool ReadArchiveFile(const QString& fileName, std::vector<TReportPage>& pages, QString& error)
{
    pages.clear();
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Die Archivdatei %1 kann nicht gelesen werden: %2").arg(fileName, f.errorString());
        return false;
    }
    const QByteArray z = f.readAll();
    z_stream s{};
    if (inflateInit(&s) != Z_OK) {
        error = QStringLiteral("zlib kann nicht beginnen.");
        return false;
    }
    QByteArray raw;
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.constData()));
    s.avail_in = uInt(z.size());
    char buf[16384];
    int rc = Z_OK;
    // Ends at the end of the stream or at the first error. A file cut short runs out of input, and
    // inflate then reports Z_BUF_ERROR instead of looping.
    while (rc == Z_OK) {
        s.next_out = reinterpret_cast<Bytef*>(buf);
        s.avail_out = sizeof(buf);
        rc = inflate(&s, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        raw.append(buf, int(sizeof(buf) - s.avail_out));
        // Stops above 1 GiB of unpacked data, so a small file cannot fill the memory; the file is
        // then reported as damaged.
        if (raw.size() > (1 << 30))
            break;
    }
    inflateEnd(&s);
    if (rc != Z_STREAM_END) {
        error = QStringLiteral("Die Archivdatei %1 ist beschädigt.").arg(fileName);
        return false;
    }
    if (!raw.startsWith("ZDA1")) {
        error = QStringLiteral("Die Datei %1 ist keine Archivdatei.").arg(fileName);
        return false;
    }
    QDataStream in(raw);
    // The mark was written as plain bytes without a length, so it is skipped and not streamed.
    in.skipRawData(4);
    QString doc;
    in >> doc;
    for (;;) {
        quint32 n = 0;
        in >> n;
        // Data that runs out before the closing 0 counts as damage, even if all pages so far were
        // readable.
        if (in.status() != QDataStream::Ok) {
            error = QStringLiteral("Die Archivdatei %1 ist beschädigt.").arg(fileName);
            return false;
        }
        if (n == 0)
            return true;
        // Checked before the buffer is allocated, so a damaged length cannot request more than the
        // file holds.
        if (n > quint32(raw.size())) {
            error = QStringLiteral("Die Archivdatei %1 ist beschädigt.").arg(fileName);
            return false;
        }
        QByteArray p(int(n), '\0');
        if (in.readRawData(p.data(), int(n)) != int(n)) {
            error = QStringLiteral("Die Archivdatei %1 ist beschädigt.").arg(fileName);
            return false;
        }
        TReportPage page;
        if (!DecodePage(p, page)) {
            error = QStringLiteral("Die Archivdatei %1 enthält eine beschädigte Seite.").arg(fileName);
            return false;
        }
        pages.push_back(std::move(page));
    }
}
