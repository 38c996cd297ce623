#include "base/dialogs/FColorD.h"

#include "base/forms/DynImageStore.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QColorDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

QPointer<TfmColorD> g_palette;

struct TPaletteColor {
    const char* name;
    int r, g, b;
};
constexpr TPaletteColor kPaletteColors[] = {
    {"shBrown", 192, 0, 0},     {"shRed", 255, 0, 0},        {"shOrange", 255, 192, 0},    {"shYellow", 255, 255, 0},
    {"shLime", 146, 208, 80},   {"shDarkgreen", 0, 176, 80}, {"shLightblue", 0, 176, 240}, {"shDarkblue", 0, 112, 192},
    {"shBlack", 0, 0, 0},       {"shpurple", 112, 48, 160},
};

// The colour dialog's custom colours, as 0x00BBGGRR.
constexpr TColor kCustomColors[] = {TColor(0x000000A0), TColor(0x0067431F), TColor(0x0092795F)};

} // namespace

TfmColorD::TfmColorD(QWidget* owner) : TFormBaseDetail(owner)
{
    setObjectName(QStringLiteral("fmColorD"));
    setWindowTitle(QStringLiteral("Farbe auswählen"));
    auto* l = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    for (const TPaletteColor& c : kPaletteColors) {
        auto* s = new TColorShape(this);
        s->setObjectName(QLatin1String(c.name));
        s->SetBrushColor(QColorToColor(QColor(c.r, c.g, c.b)));
        s->onMouseUp = [this, s] { Pick(s); };
        shapes << s;
        row->addWidget(s);
    }
    l->addLayout(row);
    auto* bottom = new QHBoxLayout;
    sbMore = new QToolButton(this);
    sbMore->setObjectName(QStringLiteral("sbMore"));
    sbMore->setText(QStringLiteral("Weitere Farben..."));
    btnAbbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnAbbrechen->setObjectName(QStringLiteral("btnAbbrechen"));
    bottom->addWidget(sbMore);
    bottom->addStretch();
    bottom->addWidget(btnAbbrechen);
    l->addLayout(bottom);
    ConnectGuarded(sbMore, &QToolButton::clicked, [this] { MoreColors(); });
    ConnectGuarded(btnAbbrechen, &QPushButton::clicked, [this] { SetModalResult(mrCancel); });
    onChooseMore = [this](TColor& color) {
        for (int i = 0; i < int(std::size(kCustomColors)); ++i)
            QColorDialog::setCustomColor(i, ColorToQColor(kCustomColors[i]));
        const QColor chosen = QColorDialog::getColor(ColorToQColor(color), this, windowTitle());
        if (!chosen.isValid())
            return false;
        color = QColorToColor(chosen);
        return true;
    };
}

TfmColorD* TfmColorD::Instance()
{
    if (!g_palette) {
        g_palette = TFormBase::CreateForm<TfmColorD>();
        // it has no owner: it goes with the application
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, g_palette, [] { delete g_palette.data(); });
    }
    return g_palette;
}

void TfmColorD::Release() { delete g_palette.data(); }

void TfmColorD::Pick(TColorShape* shape)
{
    if (Shape)
        Shape->SetBrushColor(shape->BrushColor());
    SetModalResult(mrOk);
}

void TfmColorD::MoreColors()
{
    TColor color = Shape ? Shape->BrushColor() : clWindowText;
    if (onChooseMore && onChooseMore(color)) {
        if (Shape)
            Shape->SetBrushColor(color);
        SetModalResult(mrOk);
    }
}

void TfmColorD::FormClose(TCloseAction& action)
{
    TFormBaseDetail::FormClose(action);
    action = caHide;
}
