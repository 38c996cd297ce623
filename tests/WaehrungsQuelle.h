#pragma once

#include "datamodel/services/SharedMandantKl.h"

namespace qktest {

// Book and second currency of the client, nothing else of the company.
class WaehrungsQuelle : public IMandantInlandQuelle {
public:
    int32_t primaer = 0, sekundaer = 0;
    std::optional<TFirmaDaten> Firma() override
    {
        TFirmaDaten f;
        f.Waehrung_Primaer = TMandantInlandDatenbank::Waehrung(primaer);
        f.Waehrung_Sekundaer = TMandantInlandDatenbank::Waehrung(sekundaer);
        return f;
    }
    TEuroUmstellungsLage EuroUmstellung() override { return {}; }
    std::optional<TSpracheDaten> FirmenstammSprache() override { return std::nullopt; }
};

} // namespace qktest
