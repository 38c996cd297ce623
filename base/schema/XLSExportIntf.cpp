/*
 * Holds one process-wide spreadsheet factory in a function-local static; the getter returns null
 * until one is registered.
 */
#include "base/schema/XLSExportIntf.h"

namespace {
std::shared_ptr<IXLSExportFactory>& Factory()
{
    static std::shared_ptr<IXLSExportFactory> f;
    return f;
}
} // namespace

void registerXLSExportFactory(std::shared_ptr<IXLSExportFactory> factory) { Factory() = std::move(factory); }

IXLSExportFactory* glbXLSExportFactory() { return Factory().get(); }
