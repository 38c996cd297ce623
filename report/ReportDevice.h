#pragma once
// Generated pages and the devices that receive them. A page is a list of draw commands in
// thousandths of millimetres from the paper's top-left corner; devices paint or write them.
// A device that fails reports an error and leaves no output behind (files are written to a
// temporary name and renamed only when the whole job succeeded).

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class QFont;
class QPainter;
class QTextDocument;

struct TDrawFont {
    QString name = QStringLiteral("Arial");
    double size = 10; // points
    bool bold = false, italic = false, underline = false, strikeOut = false;
    uint32_t color = 0; // 0xRRGGBB
    bool operator==(const TDrawFont&) const = default;
};

// RichText: text is HTML (or plain text), laid out by RichTextDocument.
enum class TDrawKind : uint8_t { Text, Line, Rect, Image, RichText };
enum class TDrawAlign : uint8_t { Left, Right, Center };
enum class TAnchorVerticalPosition : uint8_t { vpTop, vpCenter, vpBottom };

struct TDrawCommand {
    TDrawKind kind = TDrawKind::Text;
    int64_t left = 0, top = 0, width = 0, height = 0; // micrometres; lines: from (left,top) by (width,height)
    QString text;
    TDrawFont font;
    TDrawAlign align = TDrawAlign::Left;
    bool wordWrap = false;
    double penWidth = 0.75; // points (lines and rectangles)
    bool doubleLine = false;
    uint32_t penColor = 0;
    int64_t brushColor = -1; // -1 none
    QByteArray image;        // encoded image bytes
    // Links: the target on the screen, the target on file devices, an anchor name.
    QString link, linkExtraDev, anchor;
    TAnchorVerticalPosition anchorPos = TAnchorVerticalPosition::vpTop;
    // Part of a text device's record layout: column index of the text (-1 = not a data column)
    // and its width in characters for fixed columns (0 = the text's own length).
    int textColumn = -1;
    int textWidth = 0;
    // An editable text: a click in the preview regenerates the report's pages.
    bool editable = false;
    // The text ends in the "?" of a page total not known yet (a run of one pass): the engine
    // puts the run's total in its place before the page reaches a device. Never stored.
    bool pageTotalPending = false;
};

struct TReportPage {
    int absolutePageNo = 0; // 1-based
    int pageCount = 0;      // 0 while unknown (one-pass)
    int relativePageNo = 0; // 1-based within its document: a group with ResetPageNo starts one
    int64_t paperWidth = 210000, paperHeight = 297000;
    QString binName;        // tray of this page (first or following)
    bool duplexSwap = false;
    std::vector<TDrawCommand> commands;
    size_t ByteSize() const; // approximate memory of the page
};

// Receives a job's pages in order. Errors: Error() is set and Finish() answers false.
class TReportDevice {
public:
    virtual ~TReportDevice();
    virtual bool Start(const QString& documentName) = 0;
    virtual bool Page(const TReportPage& page) = 0;
    virtual bool Finish() = 0;      // commit the output; false when it failed
    virtual void Abort() {}         // drop a started output
    virtual bool IsScreen() const { return false; }
    virtual bool IsFile() const { return true; }
    QString Error() const { return fError; }

protected:
    bool Fail(const QString& message) { if (fError.isEmpty()) fError = message; return false; }
    QString fError;
};

// The font of a draw command, sized in micrometres (the unit of PaintPage's coordinates).
QFont ReportQFont(const TDrawFont& f);
// A rich text laid out at a width in micrometres on a fixed 720-dpi measuring device, so that
// point sizes in the text come out the same everywhere; its units are kRichTextMicrons each.
constexpr double kRichTextMicrons = 25400.0 / 720.0;
std::unique_ptr<QTextDocument> RichTextDocument(const QString& text, const TDrawFont& font, int64_t widthMicrons);
// The plain text of a draw command (rich text without its formatting).
QString PlainText(const struct TDrawCommand& c);

// Paints one page on any painter (preview, printers, PDF), scaled from micrometres to the
// painter's device; links are collected with their device rectangles when rects is given.
struct TLinkArea { double x, y, w, h; QString link; bool editable = false; };
void PaintPage(QPainter& p, const TReportPage& page, double dotsPerMicron, bool screen,
               std::vector<TLinkArea>* links = nullptr);

// File devices. All write to fileName through a temporary file.
// A link or anchor of a written PDF, for the post-processing that adds link annotations and
// named destinations (QPdfWriter writes neither). Millimetres from the page's top-left corner.
struct TPageLinkRect {
    int page = 0; // 1-based page of the written file
    double left = 0, top = 0, width = 0, height = 0;
    QString uri;    // the link for file devices; empty for an anchor
    QString anchor; // the anchor name; empty for a link
};
struct TPdfOptions {
    QString title, author, subject, creator, keywords;
    int resolution = 1200; // the 300-dpi device of archived documents passes 300
    std::vector<TPageLinkRect>* links = nullptr; // filled when given
};
std::unique_ptr<TReportDevice> CreatePdfDevice(const QString& fileName, const TPdfOptions& options = {});
// Title, author and creator of the options go into the page's head.
std::unique_ptr<TReportDevice> CreateHtmlDevice(const QString& fileName, const TPdfOptions& options = {});
// Text: when the report marks components to be saved (Save, SaveOrder, SaveLength), one line
// per printed row of them in their order, joined by the delimiter or, when delimiter is 0, in
// fixed columns of SaveLength characters, with no page breaks. Otherwise one line per text row
// of each page (fixed: one character per 2,54 mm) and a form feed after each page.
// Windows-1252, CR LF.
std::unique_ptr<TReportDevice> CreateTextDevice(const QString& fileName, char delimiter = ';');
// The archive page file: zlib-compressed pages in the engine's own page format.
std::unique_ptr<TReportDevice> CreateArchiveDevice(const QString& fileName);
// Reads an archive page file back (page viewer, tests); raises nothing: false with a reason.
bool ReadArchiveFile(const QString& fileName, std::vector<TReportPage>& pages, QString& error);
// A device that keeps every page in memory (tests and the bench's baseline).
class TMemoryDevice : public TReportDevice {
public:
    bool Start(const QString&) override { return true; }
    bool Page(const TReportPage& page) override { pages.push_back(page); return true; }
    bool Finish() override { return true; }
    bool IsFile() const override { return false; }
    std::vector<TReportPage> pages;
};
// Serialises a page (archive file format, page cache on disk).
QByteArray EncodePage(const TReportPage& page);
bool DecodePage(const QByteArray& bytes, TReportPage& page);
