/*
 * Puts a picture above the content of the standard wait window and supplies that picture. DoStart
 * lets the base class start first, then hides the animation and calls SplashLaden, which prefers
 * the stored image and otherwise paints a banner of the same size limits. WarteFensterKlasse picks
 * between this window and the plain one.
 */
#include "app/shell/FSplashFibu.h"

#include "app/shell/FdmDynImageFibu.h"
#include "base/forms/DynImageStore.h"
#include "base/utils/VersionUtils.h"
#include "datamodel/services/VeltaraConst.h"

#include <QtGui/QPainter>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

namespace {

constexpr int SplashBreite = 420;
constexpr int SplashBannerHoehe = 150;

} // namespace

TfmSplashFibu::TfmSplashFibu(QWidget* owner) : TfmStdWait(owner)
{
    setObjectName(QStringLiteral("fmSplashFibu"));
    imSplash = new QLabel(fInhalt);
    imSplash->setObjectName(QStringLiteral("imSplash"));
    imSplash->setAlignment(Qt::AlignCenter);
    // Index 0 places the picture above everything the base class has already put into this layout.
    if (auto* inhalt = qobject_cast<QVBoxLayout*>(fInhalt->layout()))
        inhalt->insertWidget(0, imSplash);
    // The animation of the standard wait window stays out of the splash.
    imWait->hide();
    // The bar appears once a step gives its range.
    pbWait->hide();
    resize(SplashBreite + 24, SplashBannerHoehe + 110);
}

void TfmSplashFibu::SplashLaden()
{
    TDynImageStore* store = TDynImageStore::GetGlb();
    TImageCollection* c =
        store->HasGroup(DynImageGroup_Fibu) ? store->GetImageCollectionByID(DynImageGroup_Fibu, diFibuSplash) : nullptr;
    // Image(0) needs at least one entry, so an empty collection falls through to the painted
    // banner like a missing one.
    if (c && c->Count() > 0) {
        // The size is a limit, not a target: an 840 x 150 picture becomes 420 x 75.
        imSplash->setPixmap(
            QPixmap::fromImage(c->Image(0).scaled(SplashBreite, SplashBannerHoehe, Qt::KeepAspectRatio,
                                                  Qt::SmoothTransformation)));
        return;
    }
    const QColor grund = ColorToQColor(store->GetColorByID(DynImageGroup_Fibu, 2, TColor(9323541)));
    const QColor schrift = ColorToQColor(store->GetColorByID(DynImageGroup_Fibu, 1, TColor(0xFFFFFF)));
    QPixmap banner(SplashBreite, SplashBannerHoehe);
    banner.fill(grund);
    QPainter p(&banner);
    p.setPen(schrift);
    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.8);
    p.setFont(f);
    // The name is centred in the upper 114 of the 150 pixels, which leaves the lower strip to the
    // version line.
    p.drawText(QRect(0, 0, SplashBreite, SplashBannerHoehe - 36), Qt::AlignCenter | Qt::TextWordWrap,
               VeltaraConst::ProductName());
    // A build without version information names none.
    const TFileVersionInfo& v = EXEVersionInfo();
    if (v.major() > 0 || v.minor() > 0) {
        p.setFont(font());
        p.drawText(QRect(0, SplashBannerHoehe - 40, SplashBreite, 30), Qt::AlignCenter,
                   QStringLiteral("Version ") + v.infoLong());
    }
    // Painting has to end before the label takes the pixmap.
    p.end();
    imSplash->setPixmap(banner);
}

void TfmSplashFibu::DoStart()
{
    TfmStdWait::DoStart();
    imWait->hide();
    SplashLaden();
}

namespace FSplashFibu {

TFormClass WarteFensterKlasse(bool dbSichern)
{
    return dbSichern ? TFormClass::Of<TfmStdWait>() : TFormClass::Of<TfmSplashFibu>();
}

} // namespace FSplashFibu
