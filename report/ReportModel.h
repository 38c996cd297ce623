#pragma once
// The report and its components. Published sizes are in millimetres (the report's unit);
// inside the engine positions are whole thousandths of millimetres (TMicron). A visibility
// expression hides its component only when it evaluates to "0".

#include "report/ReportComponent.h"
#include "report/ReportDevice.h"
#include "report/ReportPipeline.h"

#include <QtCore/QDataStream>
#include <QtCore/QLocale>
#include <QtCore/QString>

#include <array>
#include <optional>
#include <cstdint>

using TMicron = int64_t;
inline TMicron MmToMicron(double mm) { return TMicron(mm * 1000.0 + (mm < 0 ? -0.5 : 0.5)); }
inline double MicronToMm(TMicron um) { return double(um) / 1000.0; }

class TPrintContext; // ReportEngine.h
class TRBand;
class TRGroup;
class TMkReport;

// The report a component belongs to (nullptr outside a report).
TMkReport* ReportOf(const TRComponent* c);
// Published sizes are in the report's Units: utMillimeters (the default), utInches,
// utMMThousandths, utScreenPixels (96 per inch) or utPrinterPixels (600 per inch).
double MicronsPerUnit(const QString& units);
TMicron UnitToMicron(const TRComponent* c, double value);
double MicronToUnit(const TRComponent* c, TMicron um);

// The report: main pipeline, paper and margins, pass setting, page cache, printer setup and the
// names of the archive and text files. Published: DataPipeline (reference), Units,
// PassSetting (psOnePass, psTwoPass), CachePages, PrinterSetup.PaperName, PrinterSetup.PaperWidth,
// PrinterSetup.PaperHeight, PrinterSetup.Orientation (poPortrait, poLandscape),
// PrinterSetup.MarginTop/Bottom/Left/Right, PrinterSetup.Duplex (dpNone, dpHorizontal,
// dpVertical), PrinterSetup.Copies, PrinterSetup.PrinterName, PrinterSetup.BinName (first page),
// PrinterSetup.BinNameFollowing, BinSwitchingUseAbsolutPageNo, ArchiveFileName, TextFileName,
// TextFileType (ftComma, ftTab, ftSemicolon, ftFixed), PDFSettings.Title, PDFSettings.Author,
// PDFSettings.Subject, PDFSettings.Keywords, Publisher, Language (of the print-cancel window),
// Icon (image bytes of that window's icon).
class TMkReport : public TRComponent {
public:
    static const TRClassInfo* StaticClass();
    TMkReport();

    TDataPipeline* DataPipeline() const;
    TRBand* Band(const TRClassInfo* bandClass) const; // first band of that class
    std::vector<TRGroup*> Groups() const;             // outer to inner
    TMicron PaperWidth() const;                       // orientation applied
    TMicron PaperHeight() const;
    TMicron Margin(const char* side) const;           // "Top", "Bottom", "Left", "Right"
    void SetMargins(double top, double bottom, double left, double right);
    void SetPaper(double widthMm, double heightMm, bool landscape = false);
    bool TwoPass() const { return Str(QStringLiteral("PassSetting")) != QLatin1String("psOnePass"); }
    // Tray names of the first and the following pages; setting them calls onBinsChanged.
    void SetBinNames(const QString& first, const QString& following);
    // The PDF document settings of the report (title, author, subject, keywords, publisher).
    TPdfOptions PdfOptions() const;
    std::function<void(TMkReport&)> onBinsChanged;
    void Loaded() override;
    // True while the engine generates pages: components ignore changes of the properties the
    // run reads (see AcceptsChange).
    bool Printing() const { return fPrinting > 0; }
    void BeginPrinting() { ++fPrinting; }
    void EndPrinting() { --fPrinting; }
    // Micrometres per unit of Units, kept as the property changes (sizes are read often).
    double MicronsPerUnitNow() const { return fMicronsPerUnit; }
    void PropChanged(int index) override;
private:
    int fPrinting = 0;
    double fMicronsPerUnit = 1000.0;
};

// Bands. Published: Height (mm), PrintHeight (phStatic, phDynamic), Visible, VisibleExpr,
// NewPage (a page break before the band).
class TRBand : public TRComponent {
public:
    static const TRClassInfo* StaticClass();
    explicit TRBand(const TRClassInfo* info) : TRComponent(info) {}
    TMicron Height() const { return UnitToMicron(this, Real(QStringLiteral("Height"))); }
    bool Dynamic() const { return Str(QStringLiteral("PrintHeight")) == QLatin1String("phDynamic"); }
    TRGroup* Group() const; // the group of a group header or footer band
};
#define QK_REPORT_BAND(Cls) \
    class Cls : public TRBand { public: static const TRClassInfo* StaticClass(); Cls() : TRBand(StaticClass()) {} };
QK_REPORT_BAND(TRTitleBand)
QK_REPORT_BAND(TRHeaderBand)
QK_REPORT_BAND(TRDetailBand)
QK_REPORT_BAND(TRFooterBand)
QK_REPORT_BAND(TRSummaryBand)
QK_REPORT_BAND(TRGroupHeaderBand)
QK_REPORT_BAND(TRGroupFooterBand)
#undef QK_REPORT_BAND

// A group of the report: breaks when the value of BreakName (a field of DataPipeline, or of the
// report's pipeline) changes. Its header and footer bands are its children. Published:
// BreakName, DataPipeline (reference), NewPage, ResetPageNo (a group starting a page starts a
// document of its own: its relative page numbers, and the trays with relative switching, begin
// again).
class TRGroup : public TRComponent {
public:
    static const TRClassInfo* StaticClass();
    TRGroup();
    TRGroupHeaderBand* HeaderBand() const;
    TRGroupFooterBand* FooterBand() const;
    TDataPipeline* DataPipeline() const;
    bool NewPage() const { return fNewPageOverride >= 0 ? fNewPageOverride == 1 : Bool(QStringLiteral("NewPage")); }
    void SetNewPageOverride(int v) { fNewPageOverride = v; } // -1 none; set by TCppCustomNewPageAfterGroup
private:
    int fNewPageOverride = -1;
};

// Base of everything placed on a band or a region. Published: Left, Top, Width, Height (mm),
// Visible, VisibleExpr, Font.Name, Font.Size, Font.Style (fsBold, fsItalic, fsUnderline,
// fsStrikeOut), Font.Color, Alignment (taLeftJustify, taRightJustify, taCenter), Transparent,
// Color (the background when not Transparent), OnPrint (event name), Tag, and for the text
// device Save, SaveOrder and SaveLength (the component is a column of the records written).
class TRPrintable : public TRComponent {
public:
    static const TRClassInfo* StaticClass();
    explicit TRPrintable(const TRClassInfo* info) : TRComponent(info) {}

    TMicron Left() const { return UnitToMicron(this, Real(QStringLiteral("Left"))); }
    TMicron Top() const { return UnitToMicron(this, Real(QStringLiteral("Top"))); }
    TMicron Width() const { return UnitToMicron(this, Real(QStringLiteral("Width"))); }
    TMicron Height() const { return UnitToMicron(this, Real(QStringLiteral("Height"))); }
    void SetBounds(double left, double top, double width, double height);
    TRBand* Band() const;

    // The engine asks each component in band order: is it visible, how high is it now (grows
    // for stretching memos), and to emit its draw commands at the given origin.
    virtual bool VisibleNow(TPrintContext& ctx) const;
    virtual TMicron HeightNow(TPrintContext& ctx) const { return Height(); }
    virtual void Print(TPrintContext& ctx, TMicron x, TMicron y) const;
    // The background rectangle of a component that is not transparent.
    void PrintBackground(TPrintContext& ctx, TMicron x, TMicron y) const;
    // The text a data-bound component shows for the current record.
    virtual QString TextNow(TPrintContext& ctx) const { return {}; }
    // The per-page state the page cache saves and restores (run-time fields only).
    virtual void SaveState(QDataStream& out) const {}
    virtual void RestoreState(QDataStream& in) {}
    // Before a print run: back to the initial run-time state.
    virtual void Init() {}
    // At the start of every page, before anything of it is printed.
    virtual void PageStart(TPrintContext& ctx) {}
};

class TRLabel : public TRPrintable { // Caption, WordWrap, AutoSize
public:
    static const TRClassInfo* StaticClass();
    TRLabel();
    explicit TRLabel(const TRClassInfo* info) : TRPrintable(info) {}
    QString TextNow(TPrintContext& ctx) const override { return Str(QStringLiteral("Caption")); }
};
// System variables. VarType: vtPageNo, vtPageCount, vtPageNoDesc ("Seite x von y"),
// vtPageSetDesc ("x/y"), vtPrintDateTime, vtDate, vtTime, vtDocumentName; DisplayFormat.
class TRSystemVariable : public TRPrintable {
public:
    static const TRClassInfo* StaticClass();
    TRSystemVariable();
    QString TextNow(TPrintContext& ctx) const override;
    void Print(TPrintContext& ctx, TMicron x, TMicron y) const override;
    // The variable shows the report's page total (vtPageCount, vtPageNoDesc, vtPageSetDesc).
    bool ShowsPageTotal() const;
};
// A line. Position (lpTop, lpBottom, lpLeft, lpRight), Weight (points), Style (lsSingle,
// lsDouble), Pen.Color.
class TRLine : public TRPrintable {
public:
    static const TRClassInfo* StaticClass();
    TRLine();
    explicit TRLine(const TRClassInfo* info) : TRPrintable(info) {}
    void Print(TPrintContext& ctx, TMicron x, TMicron y) const override;
};
// A rectangle. Pen.Color, Pen.Width (points), Brush.Color (-1 = none).
class TRShape : public TRPrintable {
public:
    static const TRClassInfo* StaticClass();
    TRShape();
    void Print(TPrintContext& ctx, TMicron x, TMicron y) const override;
};
// A static image. Picture (binary: PNG, JPEG or BMP bytes), Stretch.
class TRImage : public TRPrintable {
public:
    static const TRClassInfo* StaticClass();
    TRImage();
    explicit TRImage(const TRClassInfo* info) : TRPrintable(info) {}
    void Print(TPrintContext& ctx, TMicron x, TMicron y) const override;
protected:
    void EmitImage(TPrintContext& ctx, TMicron x, TMicron y, const QByteArray& bytes) const;
};

// Data-bound text: DataPipeline (reference), DataField, DisplayFormat (a number format like
// "#,##0.00" with German separators, or a date format), BlankWhenZero.
class TCppDBText : public TRLabel {
public:
    static const TRClassInfo* StaticClass();
    TCppDBText();
    explicit TCppDBText(const TRClassInfo* info) : TRLabel(info) {}
    QString TextNow(TPrintContext& ctx) const override;
};
// Data-bound memo: word-wrapped text that stretches its band (Stretch), Lines for static text.
class TCppDBMemo : public TRPrintable {
public:
    static const TRClassInfo* StaticClass();
    TCppDBMemo();
    explicit TCppDBMemo(const TRClassInfo* info) : TRPrintable(info) {}
    QString TextNow(TPrintContext& ctx) const override;
    TMicron HeightNow(TPrintContext& ctx) const override;
    void Print(TPrintContext& ctx, TMicron x, TMicron y) const override;
    // The height a text needs at the memo's width and font, in the report's units (whole
    // micrometres).
    double CalcPrintHeight(const QString& text) const;
    // A band taller than a page: prints the lines of the text from character index from that
    // fit into maxHeight and answers their height; next is where the next page goes on (-1 when
    // the text is complete). At least one line is printed.
    TMicron PrintPart(TPrintContext& ctx, TMicron x, TMicron y, int from, TMicron maxHeight, int& next) const;
};
// Calculated field: CalcType (dcSum, dcCount, dcMin, dcMax, dcAverage) over DataField of its
// pipeline, reset by ResetGroup (reference to a group; none = the whole report); DisplayFormat.
// An exact decimal of twelve places: a print sum of amounts adds their decimal values (each
// double read as the shortest decimal that gives it back), so 0.1 + 0.2 is 0.3 and a thousand
// times 1.005 is 1005.000, where a double sum drifts off the cent.
class TDezimal {
public:
    TDezimal() = default;
    static TDezimal AusDouble(double v);
    TDezimal& operator+=(TDezimal o) { fRoh += o.fRoh; return *this; }
    double ToDouble() const;
    bool operator<(TDezimal o) const { return fRoh < o.fRoh; }
    static constexpr int kStellen = 12;
    __int128 Roh() const { return fRoh; }
    static TDezimal AusRoh(__int128 r) { TDezimal d; d.fRoh = r; return d; }
private:
    __int128 fRoh = 0;
};

class TCppDBCalc : public TCppDBText {
public:
    static const TRClassInfo* StaticClass();
    TCppDBCalc();
    QString TextNow(TPrintContext& ctx) const override;
    void Init() override;
    void Accumulate(TPrintContext& ctx);
    void Reset();
    double Value() const;
    void SaveState(QDataStream& out) const override;
    void RestoreState(QDataStream& in) override;
private:
    TDezimal fSum;
    double fMin = 0, fMax = 0;
    int64_t fCount = 0;
};
class TCppDBImage : public TRImage { // DataField holds image bytes or a file name
public:
    static const TRClassInfo* StaticClass();
    TCppDBImage();
    explicit TCppDBImage(const TRClassInfo* info) : TRImage(info) {}
    void Print(TPrintContext& ctx, TMicron x, TMicron y) const override;
};
// Rich text (HTML, or plain text) printed with its formatting; TextNow is its plain text.
class TCppDBRichText : public TCppDBMemo {
public:
    static const TRClassInfo* StaticClass();
    TCppDBRichText();
    explicit TCppDBRichText(const TRClassInfo* info) : TCppDBMemo(info) {}
    QString TextNow(TPrintContext& ctx) const override;
    TMicron HeightNow(TPrintContext& ctx) const override;
    void Print(TPrintContext& ctx, TMicron x, TMicron y) const override;
    QString RichTextNow(TPrintContext& ctx) const; // the stored text, HTML when it is rich text
};

// A region: a container with its own pipeline (DataPipeline) and children placed relative to
// its own top-left corner. Published: DataPipeline, VisibleExpr.
class TCppRegion : public TRPrintable {
public:
    static const TRClassInfo* StaticClass();
    TCppRegion();
    explicit TCppRegion(const TRClassInfo* info) : TRPrintable(info) {}
    void Print(TPrintContext& ctx, TMicron x, TMicron y) const override;
};

// A sub-report: a report of its own (its child TMkReport, with its own pipeline, bands and
// printer setup) placed on a band. As a section (PrintBehavior pbSection, the default), once
// the band holding it has printed, the child report prints on pages of its own, as many times
// as its PrinterSetup.Copies, and the report goes on on the next page. As a child (pbChild),
// and always in a page header or footer, the child report's title, group, detail and summary
// bands print inside the band at the sub-report's place, and the band grows to hold them.
// The placeholder itself prints nothing.
class TRSubReport : public TRPrintable {
public:
    static const TRClassInfo* StaticClass();
    TRSubReport();
    TMkReport* ChildReport() const;
    int Copies() const; // of the child report, at least 1
    bool IsChild() const { return Str(QStringLiteral("PrintBehavior")) == QLatin1String("pbChild"); }
    // Whether it prints inside its band: as a child, or standing in a page header or footer.
    bool PrintsInBand() const;
    // Not shown while its report's pipeline skips when empty and has no record.
    bool VisibleNow(TPrintContext& ctx) const override;
    void Print(TPrintContext&, TMicron, TMicron) const override {}
};

// The carry-over subtotal: MaxTop, MaxTop2 (mm), AtFirstLine, VisibleExpr, ResetGroup, Optionen;
// read-only SubPageNo, SubPageCount. See ReportEngine.cpp for the page-break mechanics.
class TCppSubtotal : public TCppRegion {
public:
    static const TRClassInfo* StaticClass();
    TCppSubtotal();
    ~TCppSubtotal() override;
    bool AtFirstLine() const { return Bool(QStringLiteral("AtFirstLine")); }
    TCppSubtotal* Partner() const { return fUebertrag; }
    void Loaded() override;
    void Init() override;
    int SubPageNo(int absolutePage) const;
    int SubPageCount(int absolutePage) const;
    void SaveState(QDataStream& out) const override;
    void RestoreState(QDataStream& in) override;
    // The process-wide current subtotal (the last loaded one that is not a carry-over).
    static TCppSubtotal* Current();
    // MaxTop, MaxTop2 and VisibleExpr stay as they are while the report prints.
    bool AcceptsChange(int index) const override;
    void PropChanged(int index) override;

    // Run-time state, driven by the engine.
    struct TPageItem { int subSeiteID = 0; bool counted = false; int subSeite = 0; int subSeiteCount = 0; };
    TPageItem& PageItem(int absolutePage);
    void GroupBreak();
    void RecordForcedBreak(int absolutePage);
    bool rePrint = false;
    bool intLastBand = false;
    int subSeiteCount = 1;
    int subSeiteID = 1;
    int fDrawUebertrag = -1;
    int fLastBookmark = -1;
    std::vector<TPageItem> fUebertragsListe;
    TCppSubtotal* fUebertrag = nullptr;
};

// Background grid: BGGridData (the 178-character text form), MasterBGGrid (reference),
// VisibleExpr, VisibleExpr2, Collapsed, OrigParentWidth, OrigWidth2, Optionen, Weight,
// ParentWidth.
class TCppBGGrid : public TRLine {
public:
    enum TLineStyle : uint8_t { ltInvisible, ltSinge, ltFat, ltDouble };
    struct TSegment { TLineStyle style = ltInvisible; bool useVisibleExpr2 = false; };
    static const TRClassInfo* StaticClass();
    TCppBGGrid();
    void ParseGridData(const QString& text);
    QString GridData() const;
    double ColumnWidth(int col) const; // 1..12, from the master grid when one is set
    void SetColumnWidth(int col, double mm);
    double RowHeight(int row) const { return fHeights[size_t(row - 1)]; }
    void SetRowHeight(int row, double mm) { fHeights[size_t(row - 1)] = mm; }
    void InsertColumn(int col);
    void DeleteColumn(int col);
    TSegment& Vert(int pos, int row) { return fVert[size_t(row - 1)][size_t(pos - 1)]; }
    TSegment& Horiz(int col, int line) { return fHoriz[size_t(line - 1)][size_t(col - 1)]; }
    void Loaded() override;
    void Print(TPrintContext& ctx, TMicron x, TMicron y) const override;
    // The part of the grid (at the given height) from clipTop to clipBottom on this page, the
    // grid's origin shifted up by the height of the band printed on earlier pages; the bottom
    // line is left out while the band continues on the next page.
    void PrintPart(TPrintContext& ctx, TMicron x, TMicron y, TMicron height, TMicron clipTop, TMicron clipBottom,
                   bool continues) const;
    QVariant Computed(const QString& name) const override;
    bool AcceptsChange(int index) const override;
    // Collapsed: the width is kept (OrigWidth2, OrigParentWidth) and set to 2, and given back
    // when expanded; the grids that take this one as master follow, and so do they for column
    // inserts and deletes. ParentWidth: the grid runs to the right margin.
    void PropChanged(int index) override;
    // VisibleExpr2 is evaluated once per print run: at the grid's first print, kept with the pages.
    void Init() override;
    void SaveState(QDataStream& out) const override;
    void RestoreState(QDataStream& in) override;

private:
    void ApplyCollapsed(int depth);
    void FollowColumnChange(const std::function<void(TCppBGGrid&)>& fn);
    void ForEachFollower(int depth, const std::function<void(TCppBGGrid&)>& fn);
    std::array<double, 12> fWidths{};
    std::array<double, 2> fHeights{};
    std::array<std::array<TSegment, 14>, 3> fVert{};
    std::array<std::array<TSegment, 13>, 4> fHoriz{};
    mutable TMicron fPrintTop = 0;
    mutable std::optional<bool> fVisible2;
};

// Link label: PrintData, URL, URLExtraDev (field names of its pipeline).
class TCppDBURLLabel : public TCppDBText {
public:
    static const TRClassInfo* StaticClass();
    TCppDBURLLabel();
    bool AcceptsChange(int index) const override;
    void PropChanged(int index) override;
    QString TextNow(TPrintContext& ctx) const override;
    void Print(TPrintContext& ctx, TMicron x, TMicron y) const override;
};
// Link image: URL, URLExtraDev, VisibleExpr.
class TCppDBURLImage : public TCppDBImage {
public:
    static const TRClassInfo* StaticClass();
    TCppDBURLImage();
    bool AcceptsChange(int index) const override;
    void PropChanged(int index) override;
    void Print(TPrintContext& ctx, TMicron x, TMicron y) const override;
};
// Anchor label: AnchorName (field name), PageVerticalPosition (vpTop, vpCenter, vpBottom).
class TCppDBAnchorLabel : public TCppDBText {
public:
    static const TRClassInfo* StaticClass();
    TCppDBAnchorLabel();
    bool AcceptsChange(int index) const override;
    void PropChanged(int index) override;
    void Print(TPrintContext& ctx, TMicron x, TMicron y) const override;
};
class TCppDBEditableRichText : public TCppDBRichText {
public:
    static const TRClassInfo* StaticClass();
    TCppDBEditableRichText();
    bool AcceptsChange(int index) const override;
    void PropChanged(int index) override;
    void Print(TPrintContext& ctx, TMicron x, TMicron y) const override;
};
// Mirrors the page margins on even pages; never printed.
class TCppBorderXChange : public TRLabel {
public:
    static const TRClassInfo* StaticClass();
    TCppBorderXChange();
    bool AcceptsChange(int index) const override;
    void PropChanged(int index) override;
    bool VisibleNow(TPrintContext&) const override { return false; }
};
// Sets the new-page setting of its group by NewPageExpr at every page start; never printed.
class TCppCustomNewPageAfterGroup : public TRLabel {
public:
    static const TRClassInfo* StaticClass();
    TCppCustomNewPageAfterGroup();
    bool AcceptsChange(int index) const override;
    void PropChanged(int index) override;
    bool VisibleNow(TPrintContext&) const override { return false; }
};
// Memo that reports its print height: Print_Height (read-only, CalcPrintHeight of its own text).
class TppQxrMemo : public TCppDBMemo {
public:
    static const TRClassInfo* StaticClass();
    TppQxrMemo();
    QVariant Computed(const QString& name) const override;
    bool AcceptsChange(int index) const override;
    void PropChanged(int index) override;
};

// Cross-table region: DataPipeline (columns), MasterDataPipeline (rows), MainCT, SummeXDrucken,
// SummeYDrucken, ZwischensummeXDrucken, ZwischensummeYDrucken, UebertragXDrucken,
// UebertragYDrucken, Optionen, and LabelFieldX / LabelFieldY: the column field shown in the
// label row and the row field shown in the label column.
class TCppRegionCT : public TCppRegion {
public:
    static const TRClassInfo* StaticClass();
    TCppRegionCT();
    void Init() override;
    TMicron HeightNow(TPrintContext& ctx) const override;
    void Print(TPrintContext& ctx, TMicron x, TMicron y) const override;
    void PageStart(TPrintContext& ctx) override { fNextTimeOutOfSpace = false; }
    void SaveState(QDataStream& out) const override;
    void RestoreState(QDataStream& in) override;

    // Column sums: one row of values (per child) per horizontal position.
    mutable std::vector<std::vector<TDezimal>> fVertData;
    mutable int fLastSumme = 0;
    mutable bool fNextTimeOutOfSpace = false;
    mutable bool fNextTimeUebertrag = false;
    mutable bool fStartedOnPage = false;
};

// The process-wide manager of the horizontal passes of cross tables.
class TCppRegionCTMgr {
public:
    static TCppRegionCTMgr& Instance();
    void Reset();
    void AddSumme(int row, const std::vector<TDezimal>& sums);
    void SummenToStartSummen();
    bool NextPage();

    int XOffset = 0;
    bool Optimized = false;
    int letzteAnzahlX = -1;
    bool istSummeX = false, istSummeY = false, istZwischensummeX = false, istZwischensummeY = false;
    bool istUebertragX = false, istUebertragY = false, istBezeichnungX = false, istBezeichnungY = false;
    int SeitenNummer = 1;
    int fLastSummeAdded = -1;
    int fOptimizedBmk = -1;
    std::vector<std::vector<TDezimal>> fSummen, fStartSummen;
};

// The separators of printed numbers and the patterns of dates without a format of their own
// (the pattern language of FormatDateTime): the per-print format settings, by default the
// program's fixed formats (decimal comma, thousands point, "dd.mm.yyyy").
struct TNumberFormat {
    QChar decimal = QLatin1Char(',');
    QChar thousands = QLatin1Char('.');
    QString datePattern = QStringLiteral("dd.mm.yyyy");
    QString timePattern = QStringLiteral("hh:nn");
    static TNumberFormat FromLocale(const QLocale& locale); // its separators; the patterns stay
    // The process's format settings as they are now (the user's own while a print runs).
    static TNumberFormat Current();
};
// A cell text of a cross table as a number: digits, signs, "E", the decimal and thousands
// separators of the print; a sign may trail ("1.234,00-"). false for anything else (the cell
// counts as 0).
bool ParseCellNumber(const QString& text, double& value, const TNumberFormat& separators = {});

// The process's number and date formats: the program runs with its fixed formats, a print
// with the user's regional settings. Switches nest; the outermost reset restores.
class TFormatSettingsMgr {
public:
    static void RestoreToOriginal(); // the user's regional settings, for a print
    static void ResetToVeltara();    // back to the program's fixed formats
    // Both around a scope, also when it ends by an exception.
    struct TForPrint {
        TForPrint() { RestoreToOriginal(); }
        ~TForPrint() { ResetToVeltara(); }
        TForPrint(const TForPrint&) = delete;
        TForPrint& operator=(const TForPrint&) = delete;
    };
};
// "#,##0.00"-style formatting ("1.234,56"; "-1.234,56" with the default separators), rounded
// once from the value's decimal form, half away from zero (1.005 is "1.01").
QString FormatNumber(double value, const QString& format);
QString FormatNumber(double value, const QString& format, const TNumberFormat& separators);
