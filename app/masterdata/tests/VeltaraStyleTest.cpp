// The program's action-bar style: installed at start for the bars of a real form, bar colours
// from the image store and the theme, and the states a tool-bar button's background is drawn in,
// recorded through the style underneath.

#include "StammFenster.h"

#include "app/masterdata/VeltaraActionBarStyle.h"

#include "base/forms/DynImageStore.h"

#include <QtWidgets/QCommonStyle>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QStyleOption>
#include <QtWidgets/QToolBar>
#include <QtWidgets/QToolButton>

namespace {

using stammtest::StammFenster;
using Z = TVeltaraActionBarStyle::TZustand;

// A form with an action bar and a menu bar, as the program's windows have them.
class LeistenForm : public TFormBase {
public:
    LeistenForm()
    {
        setObjectName(QStringLiteral("fmLeisten"));
        auto* l = new QVBoxLayout(this);
        menu = new QMenuBar(this);
        menu->addMenu(QStringLiteral("&Datei"));
        bar = new QToolBar(this);
        normal = bar->addAction(QStringLiteral("Normal"));
        gecheckt = bar->addAction(QStringLiteral("Gecheckt"));
        gecheckt->setCheckable(true);
        gecheckt->setChecked(true);
        gesperrt = bar->addAction(QStringLiteral("Gesperrt"));
        gesperrt->setEnabled(false);
        l->addWidget(menu);
        l->addWidget(bar);
        resize(300, 80);
    }
    QToolBar* LStdAktionsleiste() override { return bar; }
    QToolButton* knopf(QAction* a) const { return qobject_cast<QToolButton*>(bar->widgetForAction(a)); }
    QMenuBar* menu;
    QToolBar* bar;
    QAction *normal, *gecheckt, *gesperrt;
};

// The colours of group 2 of the image store.
class Farben : public IDynImageSource {
public:
    TImageCollection* GetImageByID(uint32_t) override { return nullptr; }
    TColor GetColorByID(uint32_t id) override { return id == 3 ? QColorToColor(QColor(0x20, 0x40, 0x80)) : id == 6 ? QColorToColor(Qt::white) : 0; }
    QString GetTextByID(uint32_t) override { return QString(); }
};

// Draws as the common style does and notes the state of every button panel per button.
class Aufzeichner : public QCommonStyle {
public:
    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const override
    {
        if (pe == PE_PanelButtonTool)
            panele[w].push_back(zustand(opt->state));
        QCommonStyle::drawPrimitive(pe, opt, p, w);
    }
    static Z zustand(State s)
    {
        if (!(s & State_Enabled) && !(s & State_Sunken))
            return TVeltaraActionBarStyle::zDisabled;
        if (s & State_Sunken)
            return TVeltaraActionBarStyle::zPressed;
        if ((s & State_On) && (s & State_MouseOver))
            return TVeltaraActionBarStyle::zCheckedHot;
        if (s & State_MouseOver)
            return TVeltaraActionBarStyle::zHot;
        return TVeltaraActionBarStyle::zNormal;
    }
    mutable std::map<const QWidget*, std::vector<Z>> panele;
};

TEST(VeltaraStyle, TheBackgroundStatesOfAToolBarButton)
{
    struct Fall {
        const char* name;
        bool enabled, entwurf, checked, down, mouseOver, hatAktion;
        std::vector<Z> zustaende;
    } faelle[] = {
        {"plain", true, false, false, false, false, true, {TVeltaraActionBarStyle::zNormal}},
        {"mouse over", true, false, false, false, true, true, {TVeltaraActionBarStyle::zHot}},
        {"held down under the mouse", true, false, false, true, true, true, {TVeltaraActionBarStyle::zCheckedHot}},
        {"checked under the mouse", true, false, true, false, true, true, {TVeltaraActionBarStyle::zCheckedHot}},
        {"checked, mouse elsewhere", true, false, true, false, false, true,
         {TVeltaraActionBarStyle::zCheckedHot, TVeltaraActionBarStyle::zPressed}},
        {"mouse over without an action", true, false, false, false, true, false, {TVeltaraActionBarStyle::zNormal}},
        {"disabled", false, false, false, false, true, true, {TVeltaraActionBarStyle::zDisabled}},
        {"disabled and checked", false, false, true, false, false, true, {TVeltaraActionBarStyle::zPressed}},
        {"bar being customised", true, true, false, false, true, true, {TVeltaraActionBarStyle::zDisabled}},
        {"checked on a bar being customised", true, true, true, false, true, true, {TVeltaraActionBarStyle::zPressed}},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(TVeltaraActionBarStyle::Hintergrund(f.enabled, f.entwurf, f.checked, f.down, f.mouseOver, f.hatAktion), f.zustaende)
            << f.name;
}

class VeltaraStil : public StammFenster { };

TEST_F(VeltaraStil, TheBarsOfAFormTakeTheStyleAndItsColours)
{
    auto* stil = qobject_cast<TVeltaraActionBarStyle*>(ActionBarStyle(QStringLiteral("Veltara")));
    ASSERT_NE(stil, nullptr) << "registered at start";
    static Farben farben;
    TDynImageStore* store = TDynImageStore::GetGlb();
    if (!store->HasGroup(2))
        store->RegisterGroup(2, &farben);
    LeistenForm f;
    f.show();
    QApplication::processEvents();
    EXPECT_EQ(f.bar->style(), stil);
    EXPECT_EQ(f.menu->style(), stil);
    EXPECT_EQ(f.knopf(f.normal)->style(), stil);
    // the store's background and font colour
    EXPECT_EQ(f.bar->palette().color(QPalette::Window), QColor(0x20, 0x40, 0x80));
    EXPECT_EQ(f.bar->palette().color(QPalette::ButtonText), QColor(Qt::white));
    EXPECT_TRUE(f.bar->autoFillBackground());
    EXPECT_NE(f.bar->palette().color(QPalette::Disabled, QPalette::ButtonText), QColor(Qt::white)) << "disabled entries look disabled";

    // a fill colour the theme gives tool bars replaces the background, not the font colour
    const QPalette vorher = QApplication::palette("QToolBar");
    QPalette thema = QApplication::palette();
    thema.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xD0));
    QApplication::setPalette(thema, "QToolBar");
    TVeltaraColorMap map;
    map.UpdateColors();
    EXPECT_TRUE(map.HatFarben());
    EXPECT_EQ(map.Color, QColor(0xE0, 0xE0, 0xD0));
    EXPECT_EQ(map.FontColor, QColor(Qt::white));
    QApplication::setPalette(vorher, "QToolBar");
}

TEST_F(VeltaraStil, AButtonsBackgroundIsDrawnInItsStatesThroughTheStyleBeneath)
{
    auto* unten = new Aufzeichner; // owned by the proxy
    TVeltaraActionBarStyle stil(unten);
    LeistenForm f;
    for (QAction* a : {f.normal, f.gecheckt, f.gesperrt})
        f.knopf(a)->setStyle(&stil);
    f.show();
    QApplication::processEvents();
    const auto zeichne = [&](QAction* a) {
        unten->panele.clear();
        f.knopf(a)->grab();
        return unten->panele[f.knopf(a)];
    };
    // a flat button draws no panel in its normal state, a raised one its normal panel
    EXPECT_EQ(zeichne(f.normal), std::vector<Z> {});
    f.knopf(f.normal)->setAutoRaise(false);
    EXPECT_EQ(zeichne(f.normal), std::vector<Z> {TVeltaraActionBarStyle::zNormal});
    // checked with the mouse elsewhere: pressed over checked-hot
    EXPECT_EQ(zeichne(f.gecheckt), (std::vector<Z> {TVeltaraActionBarStyle::zCheckedHot, TVeltaraActionBarStyle::zPressed}));
    EXPECT_EQ(zeichne(f.gesperrt), std::vector<Z> {TVeltaraActionBarStyle::zDisabled});
    // while the bar is being customised it takes no hover or checked look
    f.bar->setAcceptDrops(true);
    EXPECT_EQ(zeichne(f.gecheckt), std::vector<Z> {TVeltaraActionBarStyle::zPressed});
    EXPECT_EQ(zeichne(f.normal), std::vector<Z> {TVeltaraActionBarStyle::zDisabled});
    for (QAction* a : {f.normal, f.gecheckt, f.gesperrt})
        f.knopf(a)->setStyle(nullptr);
}

TEST_F(VeltaraStil, TheCustomisePopupTakesTheStyleOfItsForm)
{
    Aufzeichner menueStil, formStil;
    LeistenForm menueForm, aktiv;
    menueForm.setStyle(&menueStil);
    aktiv.setStyle(&formStil);
    // owned by a main-menu bar: the bar's form
    EXPECT_EQ(VeltaraCustomizePopupStyle(menueForm.menu), &menueStil);
    // otherwise the active form
    aktiv.show();
    QApplication::setActiveWindow(&aktiv);
    QApplication::processEvents();
    EXPECT_EQ(VeltaraCustomizePopupStyle(aktiv.bar), &formStil);
    // with no active form: the main form
    aktiv.hide();
    QApplication::setActiveWindow(nullptr);
    QApplication::processEvents();
    EXPECT_EQ(VeltaraCustomizePopupStyle(nullptr), host->style());
    menueForm.setStyle(nullptr);
    aktiv.setStyle(nullptr);
}

} // namespace
