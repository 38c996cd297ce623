#pragma once
// The registry entry of a configured record import/exporter class of this folder: its name, the
// configured import/exporter as its base, how one is made and which fields it offers.

#include "app/exchange/engine/ImpExpConfigured.h"

template <class T>
const TImpExporterClassInfo* KonfigurierteKlasse(const QString& name)
{
    static const TImpExporterClassInfo info {name, TConfiguratedMKImpexporter::StaticClass(),
        [](TBaseImpExporter* m, TDataLineMode mode, const QString& n, int32_t d) -> TBaseImpExporter* { return new T(m, mode, n, d); },
        ConfiguredFieldNameList};
    return &info;
}
