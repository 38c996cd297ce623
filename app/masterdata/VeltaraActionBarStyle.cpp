/*
 * Gives the menu and tool bars a style of their own, laid over the application's style as a proxy.
 * An event filter on the application sets it on bars and tool-bar buttons when they are polished;
 * polish then colours the bar's palette, and drawComplexControl paints a button in two parts,
 * first its background in the states Hintergrund chooses, then the rest through the base style.
 * Styles are kept in a registry by name. VeltaraActionBarStyleInstallieren ties this together and
 * needs an existing QApplication.
 */
#include "app/masterdata/VeltaraActionBarStyle.h"

#include "base/forms/Application.h"
#include "base/forms/DynImageStore.h"
#include "base/forms/FBase.h"

#include <QtCore/QMap>
#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

#include <memory>

namespace {

constexpr int kFarbGruppe = 2;
constexpr uint32_t kFarbe = 3, kSchriftfarbe = 6;

// The map does not own the styles. QPointer turns an entry to null when its style is destroyed, so
// a lookup never returns a dangling pointer.
QMap<QString, QPointer<QStyle>>& aktionsleistenStile()
{
    static QMap<QString, QPointer<QStyle>> stile;
    return stile;
}

// A palette the theme gives tool bars of their own; invalid when they share the application's.
QColor themaFuellfarbe()
{
    // Qt answers with the application's palette when none is set for the class; equal cache keys
    // show that both are the same palette.
    const QPalette bar = QApplication::palette("QToolBar");
    if (bar.cacheKey() == QApplication::palette().cacheKey())
        return QColor();
    return bar.color(QPalette::Window);
}

// Only the direct parent counts, so a tool button nested in another widget of the bar is not taken
// for a bar button. Null gives false.
bool inLeiste(const QWidget* w) { return w && qobject_cast<const QToolBar*>(w->parentWidget()); }

// Gives the program's bars the style as they are first shown, and the customise pop-up the style
// of its form each time it opens.
class TVeltaraAnwender : public QObject {
public:
    // As a child of qApp the filter lives until the application object goes.
    explicit TVeltaraAnwender(QStyle* stil) : QObject(qApp), fStil(stil) { }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The filter sees the events of every object in the application, so the cheap type test
        // comes first. All paths return false: the events are only watched and still reach their
        // receiver.
        if (e->type() != QEvent::Polish && e->type() != QEvent::Show)
            return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !fStil)
            return false;
        // A widget with a style sheet or a style of its own is left alone. The comparison with the
        // application's style also keeps a widget that already has fStil from being set again.
        if (e->type() == QEvent::Polish && w->styleSheet().isEmpty() && w->style() == QApplication::style()
            && (qobject_cast<QToolBar*>(w) || qobject_cast<QMenuBar*>(w) || (qobject_cast<QToolButton*>(w) && inLeiste(w))))
            w->setStyle(fStil);
        // Asked at every Show, because the form the pop-up belongs to can differ from one opening
        // to the next. A style it already has is not set again, which spares a repolish.
        if (e->type() == QEvent::Show && w->objectName() == QLatin1String("pmStdAktionsleiste"))
            if (QStyle* s = VeltaraCustomizePopupStyle(w->parentWidget()); s && s != w->style() && s != QApplication::style())
                w->setStyle(s);
        return false;
    }

private:
    QPointer<QStyle> fStil;
};

} // namespace

void TVeltaraColorMap::UpdateColors()
{
    TDynImageStore* store = TDynImageStore::GetGlb();
    const bool gruppe = store->HasGroup(kFarbGruppe);
    Color = gruppe ? ColorToQColor(store->GetColorByID(kFarbGruppe, kFarbe, 0)) : QColor(Qt::black);
    FontColor = gruppe ? ColorToQColor(store->GetColorByID(kFarbGruppe, kSchriftfarbe, 0)) : QColor(Qt::black);
    // The theme replaces the background only. Without the store's group but with a theme colour,
    // Color is the theme's, FontColor stays black and HatFarben is true.
    const QColor thema = themaFuellfarbe();
    if (thema.isValid())
        Color = thema;
    fHatFarben = gruppe || thema.isValid();
}

// QProxyStyle takes ownership of a base passed in, so it must not be a style that something else
// owns.
TVeltaraActionBarStyle::TVeltaraActionBarStyle(QStyle* base) : QProxyStyle(base) { setObjectName(GetStyleName()); }

// Tool buttons get the base's polish and stop there; their colours come from the bar, whose
// palette Qt hands down to its children.
void TVeltaraActionBarStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    if (!qobject_cast<QToolBar*>(widget) && !qobject_cast<QMenuBar*>(widget))
        return;
    // Read anew for each bar, so a changed store or theme shows in bars polished later.
    fColorMap.UpdateColors();
    if (!fColorMap.HatFarben())
        return;
    QPalette p = widget->palette();
    p.setColor(QPalette::Window, fColorMap.Color);
    p.setColor(QPalette::Button, fColorMap.Color);
    // Disabled entries keep a dimmed font, halfway to the background.
    const QColor c = fColorMap.Color, f = fColorMap.FontColor;
    // A font of 0 on a background of 240 gives 120 in each channel.
    const QColor gedimmt((c.red() + f.red()) / 2, (c.green() + f.green()) / 2, (c.blue() + f.blue()) / 2);
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        for (QPalette::ColorRole r : {QPalette::WindowText, QPalette::ButtonText})
            p.setColor(g, r, g == QPalette::Disabled ? gedimmt : f);
    widget->setPalette(p);
    // Without this Qt would not fill the bar with the Window colour set above.
    widget->setAutoFillBackground(true);
}

// Disabled or design mode outranks the rest. Checked with the mouse elsewhere gives zCheckedHot,
// then zPressed; checked under the mouse gives zCheckedHot alone; merely hovered gives zHot.
// Without an action an enabled button stays zNormal.
std::vector<TVeltaraActionBarStyle::TZustand> TVeltaraActionBarStyle::Hintergrund(bool enabled, bool entwurf, bool checked, bool down,
                                                                                  bool mouseOver, bool hatAktion)
{
    if (!enabled || entwurf)
        return {checked ? zPressed : zDisabled};
    if ((mouseOver || checked) && hatAktion) {
        std::vector<TZustand> z {checked || down ? zCheckedHot : zHot};
        // Without the mouse only a checked button gets here, so the pressed look on top is what
        // marks it as checked.
        if (!mouseOver)
            z.push_back(zPressed);
        return z;
    }
    return {zNormal};
}

void TVeltaraActionBarStyle::DrawBackground(QPainter* painter, const QStyleOptionToolButton* option, const QToolButton* button) const
{
    // Flat buttons under a style sheet of the application's own look keep no background at all.
    if (!qApp->styleSheet().isEmpty() && button->autoRaise())
        return;
    const auto* bar = qobject_cast<const QToolBar*>(button->parentWidget());
    const bool checked = button->isChecked();
    const QRect rect = subControlRect(CC_ToolButton, option, SC_ToolButton, button);
    painter->save();
    painter->fillRect(rect, button->palette().brush(button->backgroundRole()));
    // The states that describe the button are stripped, so each pass adds exactly those of its own
    // look.
    const State grund = option->state & ~(State_Sunken | State_On | State_Raised | State_MouseOver | State_Enabled);
    for (TZustand z : Hintergrund(button->isEnabled(), bar && bar->acceptDrops(), checked, button->isDown(),
                                  option->state & State_MouseOver, button->defaultAction() != nullptr)) {
        QStyleOptionToolButton o(*option);
        o.rect = rect;
        // The continue for flat buttons belongs to the loop, not to the switch, so it also skips
        // the drawing below.
        switch (z) {
        case zNormal:
            // A flat button has no panel of its own in its normal state.
            if (button->autoRaise())
                continue;
            o.state = grund | State_Enabled | State_Raised;
            break;
        case zHot:
            o.state = grund | State_Enabled | State_Raised | State_MouseOver;
            break;
        case zCheckedHot:
            o.state = grund | State_Enabled | State_Raised | State_MouseOver | State_On;
            break;
        case zPressed:
            // Disabled checked buttons come here too, so the enabled flag has to follow the
            // button.
            o.state = grund | (button->isEnabled() ? State_Enabled : State_None) | State_Sunken | (checked ? State_On : State_None);
            break;
        case zDisabled:
            o.state = grund;
            break;
        }
        baseStyle()->drawPrimitive(PE_PanelButtonTool, &o, painter, button);
    }
    painter->restore();
}

void TVeltaraActionBarStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                                const QWidget* widget) const
{
    const auto* tb = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    const auto* button = qobject_cast<const QToolButton*>(widget);
    // Anything but a button placed directly in a tool bar is drawn unchanged by the base.
    if (control != CC_ToolButton || !tb || !button || !inLeiste(button)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    DrawBackground(painter, tb, button);
    // Label, menu part and focus as the base draws them, without its own button panel.
    QStyleOptionToolButton rest(*tb);
    // If this flag stayed set, the base could paint its panel over the background just drawn.
    rest.subControls &= ~SC_ToolButton;
    QProxyStyle::drawComplexControl(control, &rest, painter, widget);
}

// Names are compared in lower case; an unknown name gives null.
QStyle* ActionBarStyle(const QString& name) { return aktionsleistenStile().value(name.toLower()).data(); }

void RegisterActionBarStyle(const QString& name, QStyle* style) { aktionsleistenStile().insert(name.toLower(), style); }

void VeltaraActionBarStyleInstallieren()
{
    // A second call finds the registered style and does nothing, so there is only one filter at a
    // time.
    if (!qApp || ActionBarStyle(TVeltaraActionBarStyle::GetStyleName()))
        return;
    auto* stil = new TVeltaraActionBarStyle;
    stil->setParent(qApp);
    RegisterActionBarStyle(TVeltaraActionBarStyle::GetStyleName(), stil);
    // The filter reacts to Polish, so bars polished before this call are not reached by it at that
    // point.
    qApp->installEventFilter(new TVeltaraAnwender(stil));
}

QStyle* VeltaraCustomizePopupStyle(QWidget* owner)
{
    // A null owner fails the cast and falls through to the active form.
    if (auto* mb = qobject_cast<QMenuBar*>(owner))
        return mb->window()->style();
    if (QWidget* aktiv = QApplication::activeWindow())
        return aktiv->style();
    if (QWidget* haupt = TApplication::Instance().MainForm())
        return haupt->style();
    return QApplication::style();
}
