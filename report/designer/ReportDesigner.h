#pragma once
// The report designer: the bands of a print form's report one below the other, its components
// on them, a palette to place new ones, and an inspector of the published properties of the
// selected component. Components are selected, moved and resized with the mouse or the keys;
// the form is saved as its body (the component stream) or as a print-form file.

#include "report/ReportFormFile.h"
#include "report/ReportModel.h"

#include <QtWidgets/QMainWindow>

#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QTableWidget;
class QTableWidgetItem;
class TDesignSurface;

// The designer's translation hook: the component and the formula text of a property in, the
// new formula text out (no value: the formula stays as it is).
using TMKPrintUebersetzungSelect = std::function<std::optional<QString>(TRComponent& comp, const QString& formula)>;
void RegisterMKPrintUebersetzungSelect(TMKPrintUebersetzungSelect hook);
const TMKPrintUebersetzungSelect& MKPrintUebersetzungSelect();

// Where a designer keeps its own settings (window, palette and inspector placement, the
// inspector's column) unless told otherwise: an ini file in the user's data folder.
QString DefaultDesignerStorageName();

// The component classes of the palette, in their order: class, hint.
struct TPaletteEntry {
    const TRClassInfo* cls;
    QString hint;
};
const std::vector<TPaletteEntry>& DesignerPalette();

class TMkDesigner : public QMainWindow {
    Q_OBJECT
public:
    explicit TMkDesigner(QWidget* parent = nullptr);
    ~TMkDesigner() override;

    // The form to design: a body (the designer keeps its own manager) or a print-form file.
    // false with the reason when it cannot be read; the designer then stays as it was.
    bool OpenBody(const QByteArray& body, QString* error = nullptr);
    bool OpenFile(const QString& fileName, QString* error = nullptr);
    // The form as it stands: its body, and the print-form file with that body.
    QByteArray Body() const;
    bool SaveFile(const QString& fileName, QString* error = nullptr);
    // "Speichern": hands the body to the save hook when one is set, else writes the opened file.
    bool Save(QString* error = nullptr);
    std::function<bool(const QByteArray& body, QString& error)> onSave;

    // The ini file of the designer's settings: read at once, written when the window closes.
    // Empty: none is kept.
    void SetStorageName(const QString& fileName);
    const QString& StorageName() const { return fStorageName; }

    TPipelineMgr* Manager() const { return fMgr.get(); }
    TRComponent* Selected() const { return fSelected; }
    void Select(TRComponent* comp);
    bool Modified() const { return fModified; }
    // Arms a palette class: the next click on a band places a new component of it there.
    void ArmPalette(const TRClassInfo* cls);
    const TRClassInfo* ArmedClass() const { return fArmed; }
    // A new component of a class on a band (or region) at a position in the report's units.
    TRComponent* AddComponent(const TRClassInfo* cls, TRComponent* parent, double left, double top);
    // Deletes the selected component, or the selected band with its components (asked first).
    void DeleteSelected();
    // A band of the report (the one there is, or a new one of 10 mm) and a new innermost group
    // with header and footer band breaking on a field.
    TRBand* AddBand(const TRClassInfo* bandClass);
    TRGroup* AddGroup(const QString& breakName);
    void MoveToBand(TRComponent* comp, TRBand* band, double top);
    // Sets a property of the selected component from its inspector text; false with a reason.
    bool SetSelectedProp(const QString& prop, const QString& text, QString* error = nullptr);
    // The inspector's text of a property value.
    static QString PropText(const TRComponent& c, int index);

    TDesignSurface* Surface() const { return fSurface; }
    QTableWidget* Inspector() const { return fInspector; }
    QString StatusText() const;

    // Opens the options dialog of the selected component (subtotal, grid, cross table) or the
    // expression editor of one of its text properties.
    void EditOptions();
    void EditExpression(const QString& prop);
    // The data selection of the form's pipelines (TfmDataEd), below at when given; true after OK.
    bool EditData(QWidget* at = nullptr);
    // Shrinks the selected grid to a narrow strip, or gives it its width back.
    void ToggleCollapsed();
    // The report whose bands the surface shows: the form's own, or a sub-report's report opened
    // for editing (Enter on the sub-report, or its tab). Bands and groups are added to it.
    TMkReport* EditedReport() const;
    // Opens a report of the form (the form's own when r is none or not one of the form's).
    void EditReport(TMkReport* r);
    // The reports there are to edit, in tab order: the form's own, then its sub-reports' (nested
    // ones after the report they stand in).
    std::vector<TMkReport*> Reports() const;
    class QTabBar* ReportTabs() const { return fReportTabs; }

signals:
    void SelectionChanged();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    friend class TDesignSurface;
    void Changed();
    void FillInspector();
    void InspectorEdited(QTableWidgetItem* item);
    void InspectorActivated(int row);
    QString UniqueName(const TRClassInfo* cls) const;
    void Take(std::unique_ptr<TPipelineMgr> mgr);
    void StoreSettings() const;

    std::unique_ptr<TPipelineMgr> fMgr;
    QString fStorageName;
    TFormFile fFile;
    QString fFileName;
    bool fHasFile = false;
    TRComponent* fSelected = nullptr;
    const TRClassInfo* fArmed = nullptr;
    bool fModified = false;
    bool fFilling = false;
    TDesignSurface* fSurface = nullptr;
    QTableWidget* fInspector = nullptr;
    QLabel* fStatus = nullptr;
    std::vector<QAction*> fPaletteActions;
    TMkReport* fEdited = nullptr;
    class QTabBar* fReportTabs = nullptr;
    bool fFillingTabs = false;
    void FillReportTabs();
};

// The drawing of the bands and components, and the mouse and keys on them.
class TDesignSurface : public QWidget {
    Q_OBJECT
public:
    explicit TDesignSurface(TMkDesigner* owner);
    void Rebuild(); // after the report's bands changed
    // Screen pixels per micrometre.
    static constexpr double kZoom = 96.0 / 25400.0;
    // Where a component is drawn, in pixels of the surface (nullopt when it is not drawn).
    std::optional<QRect> RectOf(const TRComponent* c) const;
    // The band drawn at a point (nullptr between bands or below them) and the point's offset in
    // it, in micrometres.
    TRBand* BandAt(QPoint p, QPoint* offset = nullptr) const;
    QRect BandRect(const TRBand* b) const;
    QSize sizeHint() const override;
    // The text a component shows on the band.
    static QString DesignText(const TRComponent& c);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct TBandRow { TRBand* band; int top; int height; QString caption; };
    TRComponent* ComponentAt(QPoint p) const;
    QPoint OriginOf(const TRComponent* c) const; // pixel origin of a component's parent area
    void PaintComponent(QPainter& p, const TRPrintable* c, QPoint origin) const;
    TMkDesigner* fOwner;
    std::vector<TBandRow> fRows;
    int fWidth = 0;
    enum class TDrag { None, Move, Resize } fDrag = TDrag::None;
    QPoint fDragStart;
    double fStartLeft = 0, fStartTop = 0, fStartWidth = 0, fStartHeight = 0;
};
