#pragma once
// The option dialogs of the program's own report components, opened from the designer's
// inspector: the page-break options of the carry-over subtotal, the line editor of the
// background grid and the settings of the cross table; and the expression editor of text
// properties with the designer's translation hook.

#include "report/ReportModel.h"

#include <QtWidgets/QDialog>

#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;

// By the component's class: the subtotal's page-break options, the grid's line editor, the
// cross table's settings. true when the dialog ended with OK (the component may have changed).
bool EditComponentOptions(QWidget* parent, TRComponent& comp);
// The expression editor of a text property; nullopt when cancelled.
std::optional<QString> EditExpressionText(QWidget* parent, TRComponent& comp, const QString& prop, const QString& text);
// Gives a component a new name that is a valid identifier not used in the form; references to
// the old name follow. false with the reason otherwise.
bool RenameComponent(TRComponent& root, TRComponent& comp, const QString& name, QString* error = nullptr);
// Every reference property naming a component (by its last name part) names another instead;
// an empty name clears them.
void ReplaceReferences(TRComponent& root, const QString& from, const QString& to);

class TfmSeitenwechselOptionen : public QDialog {
    Q_OBJECT
public:
    TfmSeitenwechselOptionen(TCppSubtotal& subtotal, QWidget* parent = nullptr);
    void Save(); // OK: the fields into the subtotal
    QDoubleSpinBox* edBreakAt = nullptr;
    QDoubleSpinBox* edBreak2At = nullptr;
    QCheckBox* cbSeite2 = nullptr;
    QCheckBox* cbFirstLine = nullptr;

private:
    void FirstLineClick();
    void Seite2Click();
    TCppSubtotal& fSubtotal;
};

class TfmCTSettings : public QDialog {
    Q_OBJECT
public:
    TfmCTSettings(TCppRegionCT& region, QWidget* parent = nullptr);
    void Save();
    // MainCT, SummeXDrucken, SummeYDrucken, ZwischensummeXDrucken, ZwischensummeYDrucken,
    // UebertragXDrucken, UebertragYDrucken.
    std::array<QCheckBox*, 7> boxes{};
    static const std::array<const char*, 7>& Props();

private:
    TCppRegionCT& fRegion;
};

class TGridSegmentShape;

class TfmCppGridLineSelect : public QDialog {
    Q_OBJECT
public:
    TfmCppGridLineSelect(TCppBGGrid& grid, QWidget* parent = nullptr);
    void LoadFromGrid();
    void SaveToGrid();
    void InsertColumn(int col); // "^"
    void DeleteColumn(int col); // "X"
    TGridSegmentShape* VertShape(int row, int pos) const { return fVert[size_t(row - 1)][size_t(pos - 1)]; }
    TGridSegmentShape* HorizShape(int col, int line) const { return fHoriz[size_t(col - 1)][size_t(line - 1)]; }
    QDoubleSpinBox* WidthEdit(int col) const { return fWidths[size_t(col - 1)]; }
    QDoubleSpinBox* HeightEdit(int row) const { return fHeights[size_t(row - 1)]; }
    QLineEdit* edName = nullptr;
    QComboBox* cxMaster = nullptr;
    // The colour and fill of the last left click, painted by a right click.
    TCppBGGrid::TSegment lastClick{TCppBGGrid::ltSinge, false};

private:
    TCppBGGrid& fGrid;
    std::array<std::array<TGridSegmentShape*, 14>, 3> fVert{};
    std::array<std::array<TGridSegmentShape*, 4>, 13> fHoriz{};
    std::array<QDoubleSpinBox*, 12> fWidths{};
    std::array<QDoubleSpinBox*, 2> fHeights{};
};

// One segment of the grid line editor: white none, black single, red fat, green double; hatched
// when switched by the grid's second visibility expression.
class TGridSegmentShape : public QWidget {
    Q_OBJECT
public:
    TGridSegmentShape(TfmCppGridLineSelect* owner, QWidget* parent);
    TCppBGGrid::TSegment segment;
    QColor Colour() const;
    bool Hatched() const { return segment.useVisibleExpr2 && segment.style != TCppBGGrid::ltInvisible; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    TfmCppGridLineSelect* fOwner;
};
