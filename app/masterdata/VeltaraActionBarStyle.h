#pragma once
// The program's own style of its menu and tool bars: bar colours from the image store, the
// customise pop-up of an action bar in the style of the form it belongs to, and tool-bar buttons
// that show a checked state also while the mouse is elsewhere.

#include <QtGui/QColor>
#include <QtWidgets/QProxyStyle>

#include <vector>

class QStyleOptionToolButton;
class QToolButton;

// The bar colours: background and font from the image store (group 2, ids 3 and 6); a fill
// colour the unstyled theme gives tool bars replaces the background.
class TVeltaraColorMap {
public:
    void UpdateColors();
    // False while neither the store's group nor the theme has colours for bars: bars keep theirs.
    bool HatFarben() const { return fHatFarben; }
    QColor Color = Qt::black;
    QColor FontColor = Qt::black;

private:
    bool fHatFarben = false;
};

class TVeltaraActionBarStyle : public QProxyStyle {
    Q_OBJECT
public:
    // base: the style drawn through (none: the application's style).
    explicit TVeltaraActionBarStyle(QStyle* base = nullptr);

    static QString GetStyleName() { return QStringLiteral("Veltara"); }
    TVeltaraColorMap& ColorMap() { return fColorMap; }

    void polish(QWidget* widget) override;
    using QProxyStyle::polish;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;

    // The themed states a tool-bar button's background is drawn in, bottom first.
    enum TZustand { zNormal, zHot, zCheckedHot, zPressed, zDisabled };
    static std::vector<TZustand> Hintergrund(bool enabled, bool entwurf, bool checked, bool down, bool mouseOver, bool hatAktion);
    // The background of a button of a tool bar: the rectangle in the button's background brush,
    // then its states through the base style.
    void DrawBackground(QPainter* painter, const QStyleOptionToolButton* option, const QToolButton* button) const;

private:
    TVeltaraColorMap fColorMap;
};

// The action-bar styles by name; the program's bars take "Veltara".
QStyle* ActionBarStyle(const QString& name);
void RegisterActionBarStyle(const QString& name, QStyle* style);

// Program start: creates and registers the style and gives it to every menu and tool bar.
void VeltaraActionBarStyleInstallieren();

// The style whose look the customise pop-up of an action bar takes: the form of its owner when
// that is a main-menu bar, else the active form, else the main form.
QStyle* VeltaraCustomizePopupStyle(QWidget* owner);
