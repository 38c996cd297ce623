#pragma once
// Names of the outcomes shared by the client services: where the printer of a print form came from.

#include <QtCore/QString>

#include <array>

enum class TDruckerherkunft : int {
    dhUnbestimmt,
    dhBenutzerFormular,
    dhFormular,
    dhFormulargruppeMandant,
    dhFormulargruppe,
    dhBenutzer,
    dhWinSystemeinstellung,
};

// The display names by ordinal.
extern const std::array<QString, 7> DruckerherkunftBezeichnungen;
