/*
 * Defines the display texts in the order of TDruckerherkunft, so dhFormular, ordinal 2, reads
 * "Formular"; keep both in step.
 */
#include "datamodel/services/SharedMandantTypes.h"

const std::array<QString, 7> DruckerherkunftBezeichnungen = {
    QStringLiteral("Unbestimmt"),
    QStringLiteral("Benutzer und Formular"),
    QStringLiteral("Formular"),
    QStringLiteral("Formulargruppe und Mandant"),
    QStringLiteral("Formulargruppe"),
    QStringLiteral("Benutzer"),
    QStringLiteral("Windows Systemeinstellung"),
};
