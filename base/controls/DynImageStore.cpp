/*
 * Keeps one store, shared by the whole program, that hands out pictures, colours and texts by
 * group and id. Sources are registered per group first; a lookup then finds the source and asks
 * it, and scaled pictures are kept so that the next request for the same size is answered from the
 * cache. The colour conversions beside it translate between TColor and QColor.
 */
#include "base/controls/DynImageStore.h"

#include "base/utils/Rtl.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QPalette>

namespace {

TDynImageStore* gStore = nullptr;

// The low byte selects the palette role; a byte without a case of its own gets the window colour.
QColor SystemColor(uint32_t u)
{
    const QPalette p = QGuiApplication::palette();
    switch (u & 0xFF) {
    case 0x05: return p.color(QPalette::Base);
    case 0x06: return p.color(QPalette::Shadow);
    case 0x08: return p.color(QPalette::Text);
    case 0x0A: return p.color(QPalette::Mid);
    case 0x0F: return p.color(QPalette::Button);
    case 0x10: return p.color(QPalette::Dark);
    case 0x12: return p.color(QPalette::ButtonText);
    case 0x14: return p.color(QPalette::Light);
    case 0x16: return p.color(QPalette::Midlight);
    default: return p.color(QPalette::Window);
    }
}

} // namespace

QColor ColorToQColor(TColor c)
{
    const uint32_t u = uint32_t(c);
    // The top bit marks a system colour, whose value comes from the palette at the time of the
    // call.
    if (u & 0x80000000u)
        return QColor::fromRgb(SystemColor(u).rgb()); // 8 bits per channel, as painted
    return QColor(int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF));
}

// Alpha is dropped, and the result is a plain colour even if the QColor came from a system colour.
TColor QColorToColor(const QColor& c) { return TColor(c.red() | (c.green() << 8) | (c.blue() << 16)); }

QPixmap TImageCollection::Draw(int index, int width, int height) const
{
    return QPixmap::fromImage(Image(index).scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void TCachedDynImage::Init(uint32_t width, uint32_t height, TImageCollection* collection)
{
    Assert(collection && collection->Count() > 0);
    FImage = collection->Draw(0, int(width), int(height));
}

// Made at the first call, so nobody has to create it before use.
TDynImageStore* TDynImageStore::GetGlb()
{
    if (!gStore) {
        gStore = new TDynImageStore;
        // Cached pictures must go before the application object does.
        if (QCoreApplication::instance())
            qAddPostRoutine(&TDynImageStore::FreeGlb);
    }
    return gStore;
}

// Resetting the pointer lets a later GetGlb make a new store, which starts without groups.
void TDynImageStore::FreeGlb()
{
    delete gStore;
    gStore = nullptr;
}

// The store keeps the bare pointer, so the source has to live as long as it can be asked. A second
// source for the same group raises EListError.
void TDynImageStore::RegisterGroup(int groupId, IDynImageSource* source)
{
    if (FDynImageIntfList.count(groupId))
        throw EListError(QStringLiteral("Doppelte Schlüssel nicht zulässig"));
    FDynImageIntfList.emplace(groupId, source);
}

IDynImageSource* TDynImageStore::SourceOf(int groupId) const
{
    const auto it = FDynImageIntfList.find(groupId);
    return it == FDynImageIntfList.end() ? nullptr : it->second;
}

// The size is part of the key: image 2 of group 1 at 16x16 is kept as "1_2_16_16", and at 32x32 as
// an entry of its own. The picture returned belongs to that entry, not to the caller.
TPicture* TDynImageStore::GetImageByID(int groupId, uint32_t imageId, uint32_t width, uint32_t height)
{
    const QString key = QStringLiteral("%1_%2_%3_%4").arg(groupId).arg(imageId).arg(width).arg(height);
    const auto it = FImageList.find(key);
    if (it != FImageList.end())
        return it->second->Image();
    IDynImageSource* source = SourceOf(groupId);
    Assert(source != nullptr);
    auto entry = std::make_unique<TCachedDynImage>();
    entry->Init(width, height, source->GetImageByID(imageId));
    TPicture* picture = entry->Image();
    FImageList.emplace(key, std::move(entry));
    return picture;
}

TImageCollection* TDynImageStore::GetImageCollectionByID(int groupId, uint32_t imageId)
{
    IDynImageSource* source = SourceOf(groupId);
    Assert(source != nullptr);
    return source->GetImageByID(imageId);
}

// The default answers for an unregistered group only; a registered source decides itself what an
// unknown id gives.
TColor TDynImageStore::GetColorByID(int groupId, uint32_t colorId, TColor def)
{
    IDynImageSource* source = SourceOf(groupId);
    return source ? source->GetColorByID(colorId) : def;
}

QString TDynImageStore::GetTextByID(int groupId, uint32_t textId, const QString& def)
{
    IDynImageSource* source = SourceOf(groupId);
    return source ? source->GetTextByID(textId) : def;
}
