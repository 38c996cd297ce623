/*
 * Paints the base style's small pictures at run time and answers its colours by id. The
 * constructor puts one painted picture into each of the four collections, tinted with the brand
 * colour or a fixed red, and the lookups afterwards only read what it stored. Picture ids count
 * from 1, so the order in which the collections are filled is part of the contract with the id
 * constants.
 */
#include "base/controls/DynImageConsts_Pelkit.h"

#include <QtCore/QtMath>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

QImage PelkitStar(const QColor& c)
{
    QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Ten corners, 36 degrees apart, alternate between radius 7.5 and 3.2. The start angle of -90
    // degrees points up because y grows downwards: corner 0 lies at (8, 0.5).
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 ? 3.2 : 7.5;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(8 + r * std::cos(a), 8 + r * std::sin(a));
        i ? path.lineTo(pt) : path.moveTo(pt);
    }
    path.closeSubpath();
    p.fillPath(path, c);
    return img;
}

QImage PelkitMenuMark(const QColor& c)
{
    QImage img(16, 16, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.fillRect(5, 4, 6, 8, c);
    return img;
}

QImage PelkitSeparator(const QColor& c)
{
    QImage img(6, 37, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(c);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(0.5, 15.5, 5, 5));
    return img;
}

TdmDynImagePelkitStyle::TdmDynImagePelkitStyle(TColor brand, TColor menuPanel, QObject* owner)
    : TdmDynImageBase(owner), m_brand(brand), m_menuPanel(menuPanel)
{
    // Index 0 answers id 1, index 3 answers id 4.
    m_collections[0].Add(PelkitStar(ColorToQColor(brand)));
    m_collections[1].Add(PelkitStar(ColorToQColor(0x0000A0)));
    m_collections[2].Add(PelkitMenuMark(ColorToQColor(brand)));
    m_collections[3].Add(PelkitSeparator(ColorToQColor(brand)));
}

TImageCollection* TdmDynImagePelkitStyle::GetImageByID(uint32_t id)
{
    // The id is unsigned, so 0 has to be excluded before 1 is subtracted.
    return id >= 1 && id <= m_collections.size() ? &m_collections[id - 1] : nullptr;
}

QString TdmDynImagePelkitStyle::GetTextByID(uint32_t) { return QString(); }

TColor TdmDynImagePelkitStyle::GetColorByID(uint32_t id)
{
    // The values carry red in the lowest byte: 0x0000A0 is red 160 without green or blue.
    switch (id) {
    case dcVeltaraRot: return 0x0000A0;
    case dcVeltaraBlauDunkel: return m_brand;
    case dcVeltaraBlauHell: return 0x92795F;
    case dcVeltaraZeileHell: return clWindow;
    case dcVeltaraZeileDunkel: return 0xF8F6F5;
    case dcVeltaraFensterHintergrund: return 0xE1DAD1;
    case dcVeltaraProgressbarBackground: return cl3DLight;
    case dcVeltaraProgressbarBorder: return clActiveBorder;
    case dcVeltaraGruen: return 0x2DDBCE;
    case dcVeltaraBlau: return 0xE2A10B;
    case dcVeltaraPink: return 0x870995;
    case dcVeltaraRot2: return 0x2419C3;
    case dcVeltaraGelb: return 0x22D5EF;
    case dcVeltaraSuchen: return 0xDAC199;
    case dcVeltaraSuchenFocused: return 0x00FFFF;
    case dcSecEnabled: return 0x008000;
    case dcSecDisabled: return 0x00C0FF;
    case dcSecHidden: return 0x0000FF;
    case dcMenuTreeTopNode: return m_brand;
    case dcMenuPanel: return m_menuPanel;
    default: return 0;
    }
}

