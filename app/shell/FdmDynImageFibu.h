#pragma once
// The accounting program's own pictures, colours and texts (image group 3): splash picture,
// background logo, logo, report logo and eye symbol, the brand's two colours and the maker's web
// address. The pictures and the address are settings of the installation; the program registers
// the module at start together with the base library's and the data model's groups.

#include "base/forms/FdmDynImageBase.h"

#include <array>
#include <memory>

class TIniFile;

constexpr int DynImageGroup_Fibu = 3;

constexpr uint32_t diFibuSplash = 1;
constexpr uint32_t diFibuHintergrundLogo = 2;
constexpr uint32_t diFibuLogo = 3;
constexpr uint32_t diFibuReportLogo = 4;
constexpr uint32_t diFibuAuge = 5;

class TdmDynImage_FIBU_MEROA : public TdmDynImageBase {
    Q_OBJECT
public:
    // Pictures are the files "<id>.png" of the folder; webAdresse is the maker's address with its
    // scheme (text 1); text 2 is the same address without it.
    TdmDynImage_FIBU_MEROA(const QString& bildOrdner, const QString& webAdresse, QObject* owner = nullptr);

    // A missing picture gives no collection, so every place that shows one keeps its own look.
    TImageCollection* GetImageByID(uint32_t id) override;
    TColor GetColorByID(uint32_t id) override;
    QString GetTextByID(uint32_t id) override;

    // Creates the module once and registers it as group 3.
    static void RegisterMe(const QString& bildOrdner, const QString& webAdresse);
    static void FreeMe();

private:
    QString m_bildOrdner;
    QString m_webAdresse;
    std::array<std::unique_ptr<TImageCollection>, 5> m_bilder;
    std::array<bool, 5> m_gelesen {};
};

namespace FdmDynImageFibu {

// The installation's picture folder ([Bilder] Ordner of the program's ini, relative names against
// the program folder; default "Bilder/MEROA" beside the program) and the maker's web address
// ([Hersteller] WebAdresse; no built-in address).
QString BildOrdner(const TIniFile& ini);
QString WebAdresse(const TIniFile& ini);

// The image groups of the start: the base library's (1), the data model's shared brand (2) and
// this program's own (3, from the subfolder "Fibu" of the picture folder). A group already
// registered (a second call) is left as it is.
void BildgruppenRegistrieren(const TIniFile& ini);

} // namespace FdmDynImageFibu
