#pragma once
// The process-wide store of brand pictures, colours and texts. Packages register one image
// source per numbered group; the store asks the group's source by id and keeps every rendered
// picture per group, image and size for the life of the process.

#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtGui/QPixmap>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

// A colour as the forms store it: 0x00BBGGRR, or a system colour (0xFF000000 | index).
using TColor = int32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;
constexpr TColor clActiveBorder = TColor(0xFF00000A);
constexpr TColor clWindow = TColor(0xFF000005);
constexpr TColor clWindowFrame = TColor(0xFF000006);
constexpr TColor clWindowText = TColor(0xFF000008);
constexpr TColor clBtnFace = TColor(0xFF00000F);
constexpr TColor clBtnShadow = TColor(0xFF000010);
constexpr TColor clBtnText = TColor(0xFF000012);
constexpr TColor clBtnHighlight = TColor(0xFF000014);
constexpr TColor cl3DLight = TColor(0xFF000016);

// The RGB colour of a colour value; system colours come from the application palette.
QColor ColorToQColor(TColor c);
// An RGB colour as a colour value (alpha dropped).
TColor QColorToColor(const QColor& c);

// A set of source images; pictures are rendered from its images at the sizes asked for.
class TImageCollection {
public:
    void Add(const QImage& image) { m_images.push_back(image); }
    int Count() const { return int(m_images.size()); }
    const QImage& Image(int index) const { return m_images.at(size_t(index)); }
    // The image at `index` scaled smoothly to width x height.
    QPixmap Draw(int index, int width, int height) const;

private:
    std::vector<QImage> m_images;
};

using TPicture = QPixmap;

// What a package offers the store for its group.
class IDynImageSource {
public:
    virtual ~IDynImageSource() = default;
    // The collection of an image id, or nil.
    virtual TImageCollection* GetImageByID(uint32_t id) = 0;
    // The colour of a colour id; 0 (black) for an id the source does not know.
    virtual TColor GetColorByID(uint32_t id) = 0;
    virtual QString GetTextByID(uint32_t id) = 0;
};

class TCachedDynImage {
public:
    // Renders the collection's first image at the size; a missing collection is an assertion.
    void Init(uint32_t width, uint32_t height, TImageCollection* collection);
    TPicture* Image() { return &FImage; }

private:
    TPicture FImage;
};

class TDynImageStore {
public:
    // The process-wide store, created on first use.
    static TDynImageStore* GetGlb();
    // Frees the process-wide store (shutdown, tests); the next GetGlb creates a new one.
    static void FreeGlb();

    // Raises EListError for a group that is already registered; the first stays.
    void RegisterGroup(int groupId, IDynImageSource* source);
    // Whether a package registered a source for the group (asking an unregistered one asserts).
    bool HasGroup(int groupId) const { return SourceOf(groupId) != nullptr; }
    // Owned by the store: callers copy the picture, never free it.
    TPicture* GetImageByID(int groupId, uint32_t imageId, uint32_t width, uint32_t height);
    TImageCollection* GetImageCollectionByID(int groupId, uint32_t imageId);
    TColor GetColorByID(int groupId, uint32_t colorId, TColor def);
    QString GetTextByID(int groupId, uint32_t textId, const QString& def);

private:
    IDynImageSource* SourceOf(int groupId) const;

    std::map<QString, std::unique_ptr<TCachedDynImage>> FImageList;
    std::map<int, IDynImageSource*> FDynImageIntfList;
};
