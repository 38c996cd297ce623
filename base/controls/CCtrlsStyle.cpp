#include "base/controls/CCtrlsStyle.h"

#include "base/controls/DynImageConsts_Pelkit.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QPainter>

int bmTSpeedEdit1ID = 23;
int bmTSpeedEdit2ID = 24;
QPixmap* bmpVeltaraStyleTreeMenue = nullptr;
QPixmap* bmpVeltaraStyleTreeSternBlau = nullptr;
QPixmap* bmpVeltaraStyleTreeSternRot = nullptr;
QPixmap* bmpVeltaraSeparator = nullptr;
QPixmap* bmpVeltaraStyleTreePlus = nullptr;
QPixmap* bmpVeltaraStyleTreeMinus = nullptr;
QPointer<QAction> CalculatorAction;
QPointer<QAction> PrintAction;
QPointer<QAction> SC_MinimizeAction;
QPointer<QAction> SC_RestoreAction;
QPointer<QAction> SC_CloseAction;

namespace {

TColor StyleColor(uint32_t id, TColor def) { return TDynImageStore::GetGlb()->GetColorByID(DynImageGroup_Pelkit, id, def); }

QPixmap* gOverlays[3] = {nullptr, nullptr, nullptr};
bool gInitialized = false;

void Finalize()
{
    for (QPixmap*& p : gOverlays) {
        delete p;
        p = nullptr;
    }
    for (QPixmap** p : {&bmpVeltaraStyleTreeMenue, &bmpVeltaraStyleTreeSternBlau, &bmpVeltaraStyleTreeSternRot,
                        &bmpVeltaraSeparator, &bmpVeltaraStyleTreePlus, &bmpVeltaraStyleTreeMinus}) {
        delete *p;
        *p = nullptr;
    }
    gInitialized = false;
}

QPixmap Canvas(int w, int h)
{
    QPixmap pm(w, h);
    pm.fill(Qt::transparent);
    return pm;
}

// A 10x10 glyph: a filled triangle pointing down, three dots, or a plus or minus in a box.
QPixmap Glyph(int kind, const QColor& c)
{
    QPixmap pm = Canvas(kind >= 2 ? 9 : 10, kind >= 2 ? 9 : 10);
    QPainter p(&pm);
    p.setPen(c);
    p.setBrush(c);
    switch (kind) {
    case 0:
        p.drawPolygon(QPolygon({QPoint(1, 3), QPoint(8, 3), QPoint(4, 7)}));
        break;
    case 1:
        for (int x : {1, 4, 7})
            p.fillRect(x, 6, 2, 2, c);
        break;
    default:
        p.setBrush(Qt::NoBrush);
        p.drawRect(0, 0, 8, 8);
        p.drawLine(2, 4, 6, 4);
        if (kind == 2)
            p.drawLine(4, 2, 4, 6);
    }
    return pm;
}

QPixmap Overlay(const QColor& c)
{
    QPixmap pm = Canvas(8, 8);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(c);
    p.setPen(Qt::white);
    p.drawEllipse(QRectF(0.5, 0.5, 7, 7));
    return pm;
}

} // namespace

TColor clVeltaraRot() { return StyleColor(dcVeltaraRot, 0x0000A0); }
TColor clVeltaraBlauDunkel() { return StyleColor(dcVeltaraBlauDunkel, 0x67431F); }
TColor clVeltaraBlauHell() { return StyleColor(dcVeltaraBlauHell, 0x92795F); }
TColor clVeltaraZeileHell() { return StyleColor(dcVeltaraZeileHell, clWindow); }
TColor clVeltaraZeileDunkel() { return StyleColor(dcVeltaraZeileDunkel, 0xF8F6F5); }
TColor clVeltaraFensterHintergrund() { return StyleColor(dcVeltaraFensterHintergrund, 0xE1DAD1); }
TColor clVeltaraProgressbarBackground() { return StyleColor(dcVeltaraProgressbarBackground, cl3DLight); }
TColor clVeltaraProgressbarBorder() { return StyleColor(dcVeltaraProgressbarBorder, clActiveBorder); }
TColor clVeltaraGruen() { return StyleColor(dcVeltaraGruen, 0x2DDBCE); }
TColor clVeltaraBlau() { return StyleColor(dcVeltaraBlau, 0xE2A10B); }
TColor clVeltaraPink() { return StyleColor(dcVeltaraPink, 0x870995); }
TColor clVeltaraRot2() { return StyleColor(dcVeltaraRot2, 0x2419C3); }
TColor clVeltaraGelb() { return StyleColor(dcVeltaraGelb, 0x22D5EF); }
TColor clVeltaraSuchen() { return StyleColor(dcVeltaraSuchen, 0xDAC199); }
TColor clVeltaraSuchenFocused() { return StyleColor(dcVeltaraSuchenFocused, 0x00FFFF); }
TColor clSecEnabled() { return StyleColor(dcSecEnabled, 0x008000); }
TColor clSecDisabled() { return StyleColor(dcSecDisabled, 0x00C0FF); }
TColor clSecHidden() { return StyleColor(dcSecHidden, 0x0000FF); }

QPixmap CCtrlsResourceBitmap(int resourceId)
{
    const QColor brand = ColorToQColor(0x67431F);
    switch (resourceId) {
    case 17: return Overlay(ColorToQColor(0x008000));
    case 18: return Overlay(ColorToQColor(0x00C0FF));
    case 19: return Overlay(ColorToQColor(0x0000FF));
    case 22: {
        QPixmap pm = Canvas(16, 16);
        QPainter p(&pm);
        p.fillRect(0, 7, 16, 2, Qt::black);
        return pm;
    }
    case 23: return Glyph(0, Qt::black);
    case 24: return Glyph(1, Qt::black);
    case 27: return Glyph(2, brand);
    case 28: return Glyph(3, brand);
    case 29: return QPixmap::fromImage(PelkitMenuMark(brand));
    case 30: return QPixmap::fromImage(PelkitStar(brand));
    case 31: return QPixmap::fromImage(PelkitStar(ColorToQColor(0x0000A0)));
    case 32: return QPixmap::fromImage(PelkitSeparator(brand));
    default: return QPixmap();
    }
}

void CCtrlsInitialize()
{
    if (gInitialized)
        return;
    gInitialized = true;
    for (int i = 0; i < 3; ++i)
        gOverlays[i] = new QPixmap(CCtrlsResourceBitmap(17 + i));
    bmTSpeedEdit1ID = 23;
    bmTSpeedEdit2ID = 24;
    bmpVeltaraStyleTreeSternBlau = new QPixmap(CCtrlsResourceBitmap(30));
    bmpVeltaraStyleTreeSternRot = new QPixmap(CCtrlsResourceBitmap(31));
    bmpVeltaraStyleTreeMenue = new QPixmap(CCtrlsResourceBitmap(29));
    bmpVeltaraSeparator = new QPixmap(CCtrlsResourceBitmap(32));
    if (QCoreApplication::instance())
        qAddPostRoutine(&Finalize);
}

void InitVeltaraStyleImages()
{
    CCtrlsInitialize();
    if (!bmpVeltaraStyleTreePlus)
        bmpVeltaraStyleTreePlus = new QPixmap(CCtrlsResourceBitmap(27));
    if (!bmpVeltaraStyleTreeMinus)
        bmpVeltaraStyleTreeMinus = new QPixmap(CCtrlsResourceBitmap(28));
}

QPixmap* CCtrlsRestrictionOverlay(int restriction)
{
    CCtrlsInitialize();
    return restriction >= 0 && restriction < 3 ? gOverlays[restriction] : nullptr;
}
