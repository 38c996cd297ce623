/*
 * Answers requests for a brand's pictures, colours and texts by id, for whichever brand table the
 * constructor was given. Colours and texts come straight from the table, while pictures are loaded
 * on first request and then kept in the module. A missing picture file falls back to the colour
 * look-up, so GetImageByID depends on GetColorByID.
 */
#include "datamodel/forms/FdmDynImage_Shared_Veltara.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace {

// A null text and an empty one differ: id 4 answers with the web address, ids 5 to 9 with an empty
// text.
const std::array<TdmDynImageSharedBrand::TEintrag, DynImageSharedCount> kDynImageSharedVeltara = {{
    {DynImageSharedRGB(160, 0, 0), "Veltara"},
    {DynImageSharedRGB(31, 67, 103), "Veltara Finanzbuchhaltung"},
    {DynImageSharedRGB(160, 0, 0), "Veltara FIBU"},
    {DynImageSharedRGB(233, 236, 241), nullptr},
    {DynImageSharedRGB(95, 121, 146), ""},
    {DynImageSharedRGB(210, 210, 210), ""},
    {DynImageSharedRGB(95, 121, 146), ""},
    {DynImageSharedRGB(31, 67, 103), ""},
    {0, ""},
}};

} // namespace

QString DynImageSharedDefaultFolder(const QString& brand)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Bilder/") + brand);
}

// The table is kept by reference, so it must outlive the module; the brand tables are static for
// that reason.
TdmDynImageSharedBrand::TdmDynImageSharedBrand(const std::array<TEintrag, DynImageSharedCount>& tabelle,
                                               const QString& bildOrdner, const QString& webAdresse, QObject* owner)
    : TdmDynImageBase(owner)
    , m_tabelle(tabelle)
    , m_bildOrdner(bildOrdner)
    , m_webAdresse(webAdresse)
{
}

TImageCollection* TdmDynImageSharedBrand::GetImageByID(uint32_t id)
{
    // The id is unsigned, so 0 must be refused here: id - 1 would wrap round to a huge index.
    if (id < 1 || id > uint32_t(DynImageSharedCount))
        return nullptr;
    auto& slot = m_bilder[id - 1];
    if (!slot) {
        slot = std::make_unique<TImageCollection>();
        QImage bild(QDir(m_bildOrdner).filePath(QStringLiteral("%1.png").arg(id)));
        if (bild.isNull()) {
            // Without the installed picture the place shows the brand's colour of the id.
            bild = QImage(16, 16, QImage::Format_ARGB32_Premultiplied);
            bild.fill(ColorToQColor(GetColorByID(id)));
        }
        slot->Add(bild);
    }
    // The module keeps ownership; the pointer is valid only as long as the module exists.
    return slot.get();
}

TColor TdmDynImageSharedBrand::GetColorByID(uint32_t id)
{
    return id >= 1 && id <= uint32_t(DynImageSharedCount) ? m_tabelle[id - 1].farbe : 0;
}

QString TdmDynImageSharedBrand::GetTextByID(uint32_t id)
{
    if (id < 1 || id > uint32_t(DynImageSharedCount))
        return QString();
    const char* text = m_tabelle[id - 1].text;
    return text ? QString::fromUtf8(text) : m_webAdresse;
}

TdmDynImage_Shared_Veltara::TdmDynImage_Shared_Veltara(QObject* owner)
    : TdmDynImageSharedModule(kDynImageSharedVeltara, BildOrdner(QStringLiteral("Veltara")), WebAdresse(), owner)
{
    setObjectName(QStringLiteral("dmDynImage_Shared_Veltara"));
}
