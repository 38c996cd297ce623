#pragma once
// The shared pictures, colours and texts of a product brand (image group 2): menu banner, menu
// pictures, wait animation, update icon, calendar and special-import pictures. The pictures and
// the brand's web address are settings of the installation; each brand module answers the rest
// from its fixed table.

#include "base/forms/FdmDynImageBase.h"

#include <array>
#include <memory>

constexpr int DynImageGroup_Shared = 2;

constexpr uint32_t diSharedMenuBanner = 1;
constexpr uint32_t diSharedMenuClose = 2;
constexpr uint32_t diSharedMenuOpen = 3;
constexpr uint32_t diSharedWaitAnimation = 4;
constexpr uint32_t diSharedUpdate = 5;
constexpr uint32_t diSharedMenuCloseShort = 6;
constexpr uint32_t diSharedMenuOpenShort = 7;
constexpr uint32_t diSharedCalendar = 8;
constexpr uint32_t diSharedSpecialImport = 9;

constexpr int DynImageSharedCount = 9;

constexpr TColor DynImageSharedRGB(int r, int g, int b) { return TColor(r | (g << 8) | (b << 16)); }

// What the two brands share: the picture collections (loaded once from the brand's picture
// folder, file "<id>.png") and the table look-ups. An id outside 1 to 9 gives no picture,
// colour 0 and an empty text.
class TdmDynImageSharedBrand : public TdmDynImageBase {
    Q_OBJECT
public:
    struct TEintrag {
        TColor farbe;
        const char* text; // null: the brand's web address
    };
    TdmDynImageSharedBrand(const std::array<TEintrag, DynImageSharedCount>& tabelle, const QString& bildOrdner,
                           const QString& webAdresse, QObject* owner);

    TImageCollection* GetImageByID(uint32_t id) override;
    TColor GetColorByID(uint32_t id) override;
    QString GetTextByID(uint32_t id) override;

private:
    const std::array<TEintrag, DynImageSharedCount>& m_tabelle;
    QString m_bildOrdner;
    QString m_webAdresse;
    std::array<std::unique_ptr<TImageCollection>, DynImageSharedCount> m_bilder;
};

// The picture folder of a brand when the installation names none: "Bilder/<brand>" beside the program.
QString DynImageSharedDefaultFolder(const QString& brand);

// The one module of a brand and the installation's settings for it.
template <class Derived>
class TdmDynImageSharedModule : public TdmDynImageSharedBrand {
public:
    using TdmDynImageSharedBrand::TdmDynImageSharedBrand;
    // Where the installation keeps the brand's pictures and its web address; read when the
    // module is created.
    static void SetInstallation(const QString& bildOrdner, const QString& webAdresse)
    {
        s_bildOrdner = bildOrdner;
        s_webAdresse = webAdresse;
    }
    // Creates the module on first call and registers it for group 2.
    static void RegisterMe()
    {
        if (s_instance)
            return;
        s_instance = std::make_unique<Derived>();
        TDynImageStore::GetGlb()->RegisterGroup(DynImageGroup_Shared, s_instance.get());
    }
    // Package unload.
    static void FreeMe() { s_instance.reset(); }

protected:
    static QString BildOrdner(const QString& brand)
    {
        return s_bildOrdner.isEmpty() ? DynImageSharedDefaultFolder(brand) : s_bildOrdner;
    }
    static QString WebAdresse() { return s_webAdresse; }

private:
    static inline QString s_bildOrdner;
    static inline QString s_webAdresse;
    static inline std::unique_ptr<Derived> s_instance;
};

class TdmDynImage_Shared_Veltara : public TdmDynImageSharedModule<TdmDynImage_Shared_Veltara> {
    Q_OBJECT
public:
    explicit TdmDynImage_Shared_Veltara(QObject* owner = nullptr);
};
